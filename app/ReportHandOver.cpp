// app/ReportHandOver.cpp
#include "app/ReportHandOver.h"

#include "core/ppDBPipe.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"

namespace {

/// The window's pipeline over its open table and its report, whose template is stored in the
/// table's rows in text form. Loading moves the window's dataset (and its grid) to the row of
/// that name. Until the designer is part of the build, showing it is the last step and does
/// nothing.
class DesignerReportHandOver : public ReportHandOver
{
public:
    DesignerReportHandOver(vcl::Component *owner, vcl::db::DataSource *dataSource)
    {
        m_pipeline = vcl::make<TppDBPipeline>(owner);
        m_pipeline->setName(QStringLiteral("ppDBPipeline1"));
        m_pipeline->SetDataSource(dataSource);
        m_report = vcl::make<TppReport>(owner);
        m_report->setName(QStringLiteral("ppReport1"));
        TppCustomTemplate *settings = m_report->Template();
        settings->SetSaveTo(stDatabase);
        settings->SetFormat(ftASCII);
        settings->DatabaseSettings()->SetDataPipeline(m_pipeline);
    }
    void setTemplateColumns(const QString &nameField, const QString &templateField) override
    {
        m_report->Template()->DatabaseSettings()->SetNameField(nameField);
        m_report->Template()->DatabaseSettings()->SetTemplateField(templateField);
    }
    void setTemplateName(const QString &name) override { m_report->Template()->DatabaseSettings()->SetName(name); }
    void loadTemplateFromDatabase() override { static_cast<TppTemplate *>(m_report->Template())->LoadFromDatabase(); }
    void setAllowPrintToFile(bool allow) override { m_report->setAllowPrintToFile(allow); }
    void showDesignerModal() override {}

private:
    // Owned by the window.
    TppDBPipeline *m_pipeline = nullptr;
    TppReport *m_report = nullptr;
};

} // namespace

std::unique_ptr<ReportHandOver> createReportHandOver(vcl::Component *owner, vcl::db::DataSource *dataSource)
{
    return std::make_unique<DesignerReportHandOver>(owner, dataSource);
}
