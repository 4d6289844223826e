// bench/listbench/ListReport.h
#pragma once
#include <QString>

#include <memory>

class TppReport;

namespace listbench {

struct Result
{
    qint64 rows = 0;
    int pages = 0;
    /// Draw commands on the drawn pages.
    qint64 texts = 0;
};

/// The list report of the yardstick over the "customers" table of a database: its components,
/// report, pipeline and counting device live as long as this object.
class ListReport
{
public:
    /// With `aPdfFile` the pages print through the printer device on the PDF printer into that
    /// file; without, they go to a device that counts them and keeps none.
    /// `aConnectionString` is what the report's connection opens: an initialization string or
    /// "File Name=<data link file>".
    explicit ListReport(const QString &aConnectionString, const QString &aPdfFile = {});
    ~ListReport();
    ListReport(const ListReport &) = delete;
    ListReport &operator=(const ListReport &) = delete;

    /// Both passes of every page, through the engine to the printer device or the counting device.
    Result generate();
    /// The report (the preview shows its pages).
    TppReport *report() const;
    /// Takes the counting device off the report: another device (the screen) alone asks for pages.
    void removeCounter();
    /// Every row read through the pipeline, four fields each; no page.
    Result readRows();

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

/// Opens the preview window on the report and paints its first page; `aScreenshot` (when named)
/// gets a picture of the window then. Timed: prints the time from the start of the preview to
/// the first page painted and the time to page to the last page once the report is generated,
/// then closes the window; otherwise the window stays until it is closed.
int runPreview(ListReport &aList, bool aTimed, const QString &aScreenshot);

} // namespace listbench
