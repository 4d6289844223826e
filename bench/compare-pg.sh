#!/usr/bin/env bash
# bench/compare-pg.sh [-r ROUNDS] [-p] [N ...]
#
# The list report (folionex-listbench) over PostgreSQL against the same report over SQLite, on
# databases of N rows (10000 100000 1000000 by default). Builds the benchmark in Release in
# build-bench/ (as compare.sh does), makes the SQLite file with the yardstick's make_db.py, starts a
# throw-away PostgreSQL server (scripts/testdb.sh: a private socket folder, no TCP port), copies the
# table into a database of its own per N (listbench_N, the same columns, primary key and indexes),
# writes a data link file for it (UTF-16LE with its byte order mark, as Windows writes one) and runs
# the report through `--udl`. Each round runs SQLite and PostgreSQL alternately, without output
# (--rows-only) and into the PDF, under /usr/bin/time -v; after a warm-up round (FOLIONEX_BENCH_WARMUP=0
# leaves it out), ROUNDS rounds (3 by default). Prints the median wall time and peak resident size of
# each and the median of the rounds' ratios PostgreSQL/SQLite. The peak is the report's process; the
# server's processes are not in it. With -p, each round also opens the preview on each database
# (--preview --first-page-ms) and prints its paging times: to the last page, back to the first, and
# to the last again. The PDFs are checked with checkpdf.py.
#
# FOLIONEX_SHARED_BENCH names the yardstick's folder (make_db.py) when it is not ../shared/bench
# beside the checkout; FOLIONEX_BENCH_BUILD the build folder.
set -euo pipefail

ROUNDS=3
PREVIEW=0
while getopts "r:p" opt; do
    case $opt in
    r) ROUNDS=$OPTARG ;;
    p) PREVIEW=1 ;;
    *) echo "usage: bench/compare-pg.sh [-r ROUNDS] [-p] [N ...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(10000 100000 1000000)
WARMUP=${FOLIONEX_BENCH_WARMUP:-1}

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
. "$here/yardstick.sh"
folionex_yardstick "$root" compare-pg.sh
build=${FOLIONEX_BENCH_BUILD:-$root/build-bench}
export LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC

echo "building in Release ($build) ..." >&2
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLIONEX_TESTS=OFF -DFOLIONEX_BENCH=ON >/dev/null
fi
cmake --build "$build" -j"${FOLIONEX_JOBS:-3}" --target folionex_listbench >/dev/null
engine_bin="$build/bin/folionex-listbench"

data="$build/bench-data"
mkdir -p "$data"

# The server: started here, stopped however the script ends.
# shellcheck source=../scripts/testdb.sh
source "$root/scripts/testdb.sh"
trap folionex_stop_test_postgres EXIT
folionex_start_test_postgres "$build" >&2 || { echo "compare-pg.sh: PostgreSQL could not be started" >&2; exit 1; }
pg_run=()
[ "$(id -u)" -eq 0 ] && pg_run=(runuser -u postgres --)
psql_to() { psql -X -q -v ON_ERROR_STOP=1 -h "$FOLIONEX_PG_DIR" -U folionex -d "$1" "${@:2}"; }

# load N DB: the customers table of DB into the database listbench_N, with the yardstick's
# columns, primary key and indexes.
load() {
    local n=$1 db=$2 name="listbench_$1"
    "${pg_run[@]}" "$FOLIONEX_PG_BIN/createdb" -h "$FOLIONEX_PG_DIR" -U folionex "$name"
    psql_to "$name" <<'SQL'
CREATE TABLE customers (
  CustomerID TEXT PRIMARY KEY NOT NULL default '',
  CompanyName TEXT NOT NULL default '',
  ContactName TEXT,
  ContactTitle TEXT,
  Address TEXT,
  City TEXT,
  Region TEXT,
  PostalCode TEXT,
  Country TEXT,
  Phone TEXT,
  Fax TEXT
);
SQL
    python3 -c '
import csv, sqlite3, sys
out = csv.writer(sys.stdout, lineterminator="\n")
for row in sqlite3.connect(sys.argv[1]).execute("select * from customers order by rowid"):
    out.writerow(["\\N" if v is None else v for v in row])
' "$db" | psql_to "$name" -c "\\copy customers from pstdin with (format csv, null '\\N')"
    psql_to "$name" <<'SQL'
CREATE INDEX city ON customers (City ASC);
CREATE INDEX address ON customers (Address ASC);
CREATE INDEX contact ON customers (ContactName ASC);
VACUUM ANALYZE customers;
SQL
    echo "listbench_$n: $(psql_to "$name" -At -c 'select count(*) from customers') rows" >&2
}

# udl N: a data link file for listbench_N, as Windows writes one (UTF-16LE with a byte order mark).
udl() {
    local file="$data/listbench-$1.udl"
    printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=PostgreSQL;Data Source=%s;Initial Catalog=listbench_%s;User ID=folionex\r\n' \
        "$FOLIONEX_PG_DIR" "$1" | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$file"
    echo "$file"
}

# run NAME COMMAND...: one run under /usr/bin/time; appends "wall-seconds peak-kib cpu-seconds" to
# $data/NAME.runs (the CPU time is the report's process alone: the rest of the wall time over
# PostgreSQL is mostly waiting for the server).
run() {
    local name=$1 log
    shift
    log="$data/$name.time"
    /usr/bin/time -v "$@" >"$data/$name.stdout" 2>"$log" || { cat "$log" >&2; exit 1; }
    grep -E '^folionex-listbench:' "$log" | sed "s/^/$name: /" >&2 || true
    awk -F': ' '
        /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; wall = s }
        /Maximum resident set size/ { rss = $2 }
        /(User|System) time \(seconds\)/ { cpu += $2 }
        END { printf "%.3f %d %.2f\n", wall, rss, cpu }' "$log" >>"$data/$name.runs"
}

middle=$(((ROUNDS + 1) / 2))
median() { tail -n "$ROUNDS" "$1" | awk -v col="$2" '{ print $col }' | sort -g | sed -n "${middle}p"; }
# ratio A B [COLUMN]: the median of the measured rounds' ratios of A's wall time (or peak, column 2;
# CPU time, column 3) to B's.
ratio() { paste -d' ' "$data/$1.runs" "$data/$2.runs" | tail -n "$ROUNDS" | awk -v c="${3:-1}" '{ printf "%.3f\n", $c / $(c + 3) }' | sort -g | sed -n "${middle}p"; }

for n in "${SIZES[@]}"; do
    db="$data/customers-$n.db"
    [ -f "$db" ] || python3 "$shared/make_db.py" "$n" "$db" >&2
    load "$n" "$db"
    link=$(udl "$n")
    out="$data/out-$n"
    mkdir -p "$out"
    rm -f "$data"/{sqlite,pg}-{rows,pdf}.runs
    rounds=$(seq "$ROUNDS")
    [ "$WARMUP" = 0 ] || rounds="warmup $rounds"
    for round in $rounds; do
        echo "rows $n, round $round, load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
        run sqlite-rows "$engine_bin" "$db" "$out/sqlite-rows.pdf" --rows-only
        run pg-rows "$engine_bin" --udl "$link" "$out/pg-rows.pdf" --rows-only
        run sqlite-pdf "$engine_bin" "$db" "$out/sqlite.pdf"
        run pg-pdf "$engine_bin" --udl "$link" "$out/pg.pdf"
        if [ "$PREVIEW" = 1 ]; then
            for source in sqlite pg; do
                if [ $source = sqlite ]; then args=("$db"); else args=(--udl "$link"); fi
                "$engine_bin" "${args[@]}" "$out/$source-preview.png" --preview --first-page-ms 2>&1 |
                    sed "s/^/$source-preview: /" >&2
            done
        fi
    done
    echo "rows $n (medians of $ROUNDS rounds)"
    for name in sqlite-rows pg-rows sqlite-pdf pg-pdf; do
        printf '%-12s %s s (CPU %s s), %d MiB peak\n' "$name:" "$(median "$data/$name.runs" 1)" \
            "$(median "$data/$name.runs" 3)" $(($(median "$data/$name.runs" 2) / 1024))
    done
    echo "PostgreSQL/SQLite wall time, no output: $(ratio pg-rows sqlite-rows); PDF: $(ratio pg-pdf sqlite-pdf)"
    echo "PostgreSQL/SQLite CPU time of the report's process, no output: $(ratio pg-rows sqlite-rows 3); PDF: $(ratio pg-pdf sqlite-pdf 3)"
    python3 "$here/checkpdf.py" "$db" "$out/sqlite.pdf" || true
    python3 "$here/checkpdf.py" "$db" "$out/pg.pdf" || true
    # The next size's database takes the server's memory and disk; this one is done with.
    "${pg_run[@]}" "$FOLIONEX_PG_BIN/dropdb" -h "$FOLIONEX_PG_DIR" -U folionex "listbench_$n"
done
