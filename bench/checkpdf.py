#!/usr/bin/env python3
"""bench/checkpdf.py DB PDF: checks the list report's PDF against its database.

Prints the page count and page size (pdfinfo) and how many rows pdftotext finds: a row is found
when its phone number and the first word of its company name and of its address are in the text
(a text wider than its cell is wrapped and its second line clipped, so only its start is sure to
print). Rows with Chinese are counted apart. Exit status 1 when a row is missing."""
import re
import sqlite3
import subprocess
import sys


def main():
    db, pdf = sys.argv[1], sys.argv[2]
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    pages = re.search(r"Pages:\s+(\d+)", info).group(1)
    size = re.search(r"Page size:\s+(.*)", info).group(1).strip()
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
    words = set(text.split())
    rows = found = chinese = chinese_found = 0
    missing = []
    for company, address, phone in sqlite3.connect(db).execute(
            "select CompanyName, Address, Phone from customers"):
        rows += 1
        is_chinese = any(ord(c) > 0x2e80 for c in company + address)
        chinese += is_chinese
        needed = [w for w in ((company or "").split()[:1] + (address or "").split()[:1] + (phone or "").split()) if w]
        if all(w in words for w in needed):
            found += 1
            chinese_found += is_chinese
        elif len(missing) < 5:
            missing.append(needed)
    print(f"{pdf}: {pages} pages, {size}; rows found {found} of {rows} (Chinese {chinese_found} of {chinese})")
    for m in missing:
        print("  missing:", m)
    return 0 if found == rows else 1


if __name__ == "__main__":
    sys.exit(main())
