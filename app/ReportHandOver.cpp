// app/ReportHandOver.cpp
#include "app/ReportHandOver.h"
#include "platform/vcl/Exceptions.h"

namespace {

/// Keeps the column names and the template name, and refuses to load: this build has no report,
/// template or designer yet, so the design action ends in its failure message.
class UnavailableReportHandOver : public ReportHandOver
{
public:
    void setTemplateColumns(const QString &nameField, const QString &templateField) override
    {
        m_nameField = nameField;
        m_templateField = templateField;
    }
    void setTemplateName(const QString &name) override { m_name = name; }
    void loadTemplateFromDatabase() override
    {
        throw vcl::EInvalidOperation(QStringLiteral("The report designer is not part of this build"));
    }
    void setAllowPrintToFile(bool) override {}
    void showDesignerModal() override
    {
        throw vcl::EInvalidOperation(QStringLiteral("The report designer is not part of this build"));
    }

private:
    QString m_nameField;
    QString m_templateField;
    QString m_name;
};

} // namespace

std::unique_ptr<ReportHandOver> createReportHandOver(vcl::Component *, vcl::db::DataSource *)
{
    return std::make_unique<UnavailableReportHandOver>();
}
