// app/ReportHandOver.cpp
#include "app/ReportHandOver.h"

#include "core/ppDBPipe.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppEndUsr.h"

namespace {

/// The window's pipeline over its open table, its report, whose template is stored in the table's
/// rows in text form, and the designer on that report. Loading moves the window's dataset (and its
/// grid) to the row of that name; the designer then shows what was loaded.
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
        m_designer = vcl::make<TppDesigner>(owner);
        m_designer->setName(QStringLiteral("ppDesigner1"));
        m_designer->SetCaption(QStringLiteral("Folionex"));
        m_designer->SetPosition(vcl::poScreenCenter);
        m_designer->SetReport(m_report);
        m_designer->SetWindowLeft(100);
        m_designer->SetWindowTop(50);
        m_designer->SetWindowWidth(600);
        m_designer->SetWindowHeight(400);
    }
    void setTemplateColumns(const QString &nameField, const QString &templateField) override
    {
        m_report->Template()->DatabaseSettings()->SetNameField(nameField);
        m_report->Template()->DatabaseSettings()->SetTemplateField(templateField);
    }
    void setTemplateName(const QString &name) override { m_report->Template()->DatabaseSettings()->SetName(name); }
    void loadTemplateFromDatabase() override { static_cast<TppTemplate *>(m_report->Template())->LoadFromDatabase(); }
    void setAllowPrintToFile(bool allow) override { m_report->setAllowPrintToFile(allow); }
    void showDesignerModal() override { m_designer->ShowModal(); }

private:
    // Owned by the window.
    TppDBPipeline *m_pipeline = nullptr;
    TppReport *m_report = nullptr;
    TppDesigner *m_designer = nullptr;
};

} // namespace

std::unique_ptr<ReportHandOver> createReportHandOver(vcl::Component *owner, vcl::db::DataSource *dataSource)
{
    return std::make_unique<DesignerReportHandOver>(owner, dataSource);
}
