// core/ppTmplat.cpp
#include "core/ppTmplat.h"

#include "core/ppComm.h"
#include "core/ppDB.h"
#include "platform/vcl/ClassBuilder.h"

VCL_DEFINE_CLASS(TppTemplateDBSettings)
VCL_DEFINE_CLASS(TppCustomTemplate)

// ---- TppTemplateDBSettings -----------------------------------------------------------------------

void TppTemplateDBSettings::describe(vcl::ClassBuilder<TppTemplateDBSettings> &b)
{
    b.prop(QStringLiteral("DataPipeline"), &TppTemplateDBSettings::DataPipeline,
           &TppTemplateDBSettings::SetDataPipeline);
    b.prop(QStringLiteral("Name"), &TppTemplateDBSettings::Name, &TppTemplateDBSettings::SetName);
    b.prop(QStringLiteral("NameField"), &TppTemplateDBSettings::NameField, &TppTemplateDBSettings::SetNameField);
    b.prop(QStringLiteral("TemplateField"), &TppTemplateDBSettings::TemplateField,
           &TppTemplateDBSettings::SetTemplateField);
}

void TppTemplateDBSettings::assign(vcl::Persistent *aSource)
{
    auto *source = dynamic_cast<TppTemplateDBSettings *>(aSource);
    if (!source) {
        inherited::assign(aSource);
        return;
    }
    SetDataPipeline(source->m_dataPipeline);
    SetName(source->m_name);
    m_nameField = source->m_nameField;
    m_templateField = source->m_templateField;
}

void TppTemplateDBSettings::SetDataPipeline(TppDataPipeline *aPipeline)
{
    if (OnPipelineChange)
        OnPipelineChange(aPipeline);
    m_dataPipeline = aPipeline;
}

void TppTemplateDBSettings::SetName(const QString &aName)
{
    m_name = aName;
    if (OnNameChange)
        OnNameChange(this);
}

// ---- TppCustomTemplate ------------------------------------------------------------------------------

void TppCustomTemplate::describe(vcl::ClassBuilder<TppCustomTemplate> &b)
{
    b.subObject(QStringLiteral("DatabaseSettings"), &TppCustomTemplate::DatabaseSettings,
                &TppCustomTemplate::SetDatabaseSettings);
    b.prop(QStringLiteral("FileName"), &TppCustomTemplate::FileName, &TppCustomTemplate::SetFileName);
    b.prop(QStringLiteral("Format"), &TppCustomTemplate::Format, &TppCustomTemplate::SetFormat)
        .defaultValue(ftBinary);
    b.prop(QStringLiteral("Offset"), &TppCustomTemplate::Offset, &TppCustomTemplate::SetOffset).defaultValue(0);
    b.prop(QStringLiteral("SaveTo"), &TppCustomTemplate::SaveTo, &TppCustomTemplate::SetSaveTo).defaultValue(stFile);
    b.prop(QStringLiteral("ShowBusyCursor"), &TppCustomTemplate::ShowBusyCursor,
           &TppCustomTemplate::SetShowBusyCursor)
        .defaultValue(true);
}

void TppCustomTemplate::create(vcl::Component *aOwner)
{
    inherited::create();
    m_owner = aOwner;
    m_databaseSettings = vcl::make<TppTemplateDBSettings>();
    m_databaseSettings->OnPipelineChange = [this](TppDataPipeline *p) { DataPipelineChanging(p); };
    m_databaseSettings->OnNameChange = [this](TppTemplateDBSettings *s) { NameChanged(s); };
}

void TppCustomTemplate::destroy()
{
    vcl::freeAndNil(m_databaseSettings);
    inherited::destroy();
}

vcl::Persistent *TppCustomTemplate::getOwner() const { return m_owner; }

void TppCustomTemplate::assign(vcl::Persistent *aSource)
{
    auto *source = dynamic_cast<TppCustomTemplate *>(aSource);
    if (!source) {
        inherited::assign(aSource);
        return;
    }
    m_databaseSettings->assign(source->m_databaseSettings);
    SetFileName(source->m_fileName);
    m_offset = source->m_offset;
    m_saveTo = source->m_saveTo;
    m_format = source->m_format;
    m_showBusyCursor = source->m_showBusyCursor;
}

void TppCustomTemplate::SetDatabaseSettings(TppTemplateDBSettings *aSettings)
{
    m_databaseSettings->assign(aSettings);
}

void TppCustomTemplate::SetFileName(const QString &aFileName) { m_fileName = aFileName; }

QString TppCustomTemplate::GetDescription() const
{
    return m_saveTo == stFile ? m_fileName : m_databaseSettings->Name();
}

void TppCustomTemplate::SetDescription(const QString &aText)
{
    if (m_saveTo == stFile)
        m_fileName = aText;
    else
        m_databaseSettings->SetName(aText);
}

bool TppCustomTemplate::IsDatabaseSettingsValid() const
{
    return m_databaseSettings->DataPipeline() && !m_databaseSettings->NameField().isEmpty() &&
           !m_databaseSettings->TemplateField().isEmpty();
}

void TppCustomTemplate::DataPipelineChanging(TppDataPipeline *aNewPipeline)
{
    // The old pipeline stays linked: the report may still use it as its own data.
    if (auto *owner = dynamic_cast<TppCommunicator *>(m_owner); owner && aNewPipeline)
        owner->AddNotify(aNewPipeline);
}
