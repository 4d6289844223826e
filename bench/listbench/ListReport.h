// bench/listbench/ListReport.h
#pragma once
#include <QString>

#include <memory>

namespace listbench {

struct Result
{
    qint64 rows = 0;
    int pages = 0;
    /// Draw commands on the drawn pages.
    qint64 texts = 0;
};

/// The list report of the yardstick over the "customers" table of an SQLite file: its components,
/// report, pipeline and counting device live as long as this object.
class ListReport
{
public:
    explicit ListReport(const QString &aDatabaseFile);
    ~ListReport();
    ListReport(const ListReport &) = delete;
    ListReport &operator=(const ListReport &) = delete;

    /// Both passes of every page, through the engine to the counting device.
    Result generate();
    /// Every row read through the pipeline, four fields each; no page.
    Result readRows();

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

} // namespace listbench
