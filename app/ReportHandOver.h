// app/ReportHandOver.h
#pragma once
#include <QString>
#include <memory>

namespace vcl {
class Component;
}
namespace vcl::db {
class DataSource;
}

/// What the main window's design action asks of the report and its designer, in the order it asks
/// it: the two column names of the template's database settings, the template's name from the
/// current row, loading the template from its row, allowing print to file, and the designer shown
/// modally. The window knows nothing else of the report, so the report, template and designer
/// plug in here without touching the window. Any step may raise; the window then shows its failure
/// message.
class ReportHandOver
{
public:
    virtual ~ReportHandOver() = default;
    /// NameField and TemplateField of the template's database settings, as the user typed them.
    virtual void setTemplateColumns(const QString &nameField, const QString &templateField) = 0;
    /// The template's Name, taken from the name column of the current row.
    virtual void setTemplateName(const QString &name) = 0;
    /// Finds the row of that name, reads its template column and loads it into the report.
    virtual void loadTemplateFromDatabase() = 0;
    virtual void setAllowPrintToFile(bool allow) = 0;
    /// Returns when the user closes the designer.
    virtual void showDesignerModal() = 0;
};

/// The hand-over of this build, made by the main window after its data source: the pipeline
/// "ppDBPipeline1" over the data source, the report "ppReport1", whose template lives in the open
/// table's rows in text form, and the designer "ppDesigner1" on that report (its window is made on
/// the first request and kept for the next). Components it makes are owned by `owner` and are made
/// in that order;
/// the hand-over object itself must not free them. `dataSource` is the window's data source over
/// the open table.
std::unique_ptr<ReportHandOver> createReportHandOver(vcl::Component *owner, vcl::db::DataSource *dataSource);
