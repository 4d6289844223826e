// app/ReportHandOver.cpp
#include "app/ReportHandOver.h"

#include "core/ppDBPipe.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppEndUsr.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"

namespace {

/// The report and the designer as the main window's form stores them. Reading them (not setting
/// them one by one) gives them what a stored form gives: the report runs its after-load step,
/// which converts its stored version "5.0", and the designer's data settings keep the values read.
const char *const kStoredComponents[] = {
    R"(object ppReport1: TppReport
  PrinterSetup.BinName = 'Default'
  PrinterSetup.DocumentName = 'Report'
  PrinterSetup.PaperName = #20449#32440
  PrinterSetup.PrinterName = 'Default'
  PrinterSetup.mmMarginBottom = 6350
  PrinterSetup.mmMarginLeft = 6350
  PrinterSetup.mmMarginRight = 6350
  PrinterSetup.mmMarginTop = 6350
  PrinterSetup.mmPaperHeight = 279401
  PrinterSetup.mmPaperWidth = 215900
  Template.DatabaseSettings.DataPipeline = ppDBPipeline1
  Template.Format = ftASCII
  Template.SaveTo = stDatabase
  UserName = 'Report'
  DeviceType = 'Screen'
  Version = '5.0'
  mmColumnWidth = 0
end
)",
    R"(object ppDesigner1: TppDesigner
  Caption = 'Folionex'
  DataSettings.SessionType = 'BDESession'
  DataSettings.AllowEditSQL = False
  DataSettings.SQLType = sqBDELocal
  Position = poScreenCenter
  Report = ppReport1
  WindowHeight = 400
  WindowLeft = 100
  WindowTop = 50
  WindowWidth = 600
end
)",
};

/// Reads the stored components into `owner`, which already holds the pipeline they refer to.
void readStoredComponents(vcl::Component *owner)
{
    vcl::MemoryStream binary;
    for (const char *text : kStoredComponents) {
        vcl::MemoryStream in{QByteArray(text)};
        vcl::objectTextToBinary(in, binary);
    }
    const char listEnd = 0;
    binary.write(&listEnd, 1);
    binary.setPosition(0);
    vcl::Reader(binary).readComponents(owner, nullptr, nullptr);
}

class DesignerReportHandOver : public ReportHandOver
{
public:
    DesignerReportHandOver(vcl::Component *owner, vcl::db::DataSource *dataSource)
    {
        m_pipeline = vcl::make<TppDBPipeline>(owner);
        m_pipeline->setName(QStringLiteral("ppDBPipeline1"));
        m_pipeline->SetDataSource(dataSource);
        readStoredComponents(owner);
        m_report = dynamic_cast<TppReport *>(owner->findComponent(QStringLiteral("ppReport1")));
        m_designer = dynamic_cast<TppDesigner *>(owner->findComponent(QStringLiteral("ppDesigner1")));
        Q_ASSERT_X(m_report && m_designer, "DesignerReportHandOver", "the stored form holds the report and the designer");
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
