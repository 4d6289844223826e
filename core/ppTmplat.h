// core/ppTmplat.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/Classes.h"

#include <QString>
#include <functional>

class TppCommunicator;
class TppDataPipeline;

/// Where in a database a template lives: the pipeline over the table of templates, the column that
/// names each template, the column that holds it and the name of this one. Owned by its template.
///
/// The pipeline is a reference, not owned. The object it belongs to (the report) is linked with
/// the pipeline and clears it when the pipeline goes (ClearDataPipeline). The two hooks belong to
/// the owning template: the pipeline hook runs before the new pipeline is stored, so the old one is
/// still in place; the name hook after the name is stored.
class TppTemplateDBSettings : public vcl::Persistent
{
    VCL_CLASS(TppTemplateDBSettings, vcl::Persistent)
public:
    static void describe(vcl::ClassBuilder<TppTemplateDBSettings> &b);

    /// From another settings object through the setters (both hooks fire, pipeline first); any
    /// other source raises the platform's EConvertError.
    void assign(vcl::Persistent *aSource) override;

    TppDataPipeline *DataPipeline() const { return m_dataPipeline; }
    /// The pipeline hook with aPipeline, then stores it.
    void SetDataPipeline(TppDataPipeline *aPipeline);
    /// Forgets the pipeline without any hook: it is being destroyed.
    void ClearDataPipeline() { m_dataPipeline = nullptr; }
    QString Name() const { return m_name; }
    /// Stores, then the name hook.
    void SetName(const QString &aName);
    QString NameField() const { return m_nameField; }
    void SetNameField(const QString &aValue) { m_nameField = aValue; }
    QString TemplateField() const { return m_templateField; }
    void SetTemplateField(const QString &aValue) { m_templateField = aValue; }

    std::function<void(TppTemplateDBSettings *aSender)> OnNameChange;
    std::function<void(TppDataPipeline *aNewPipeline)> OnPipelineChange;

private:
    TppDataPipeline *m_dataPipeline = nullptr;
    QString m_name;
    QString m_nameField;
    QString m_templateField;
};

/// The storage settings every template carries: database settings, file name, storage target
/// (SaveTo), format (binary component stream or its text form), offset of the template in its
/// file or column and whether the busy cursor shows. Loading and saving are built on it.
///
/// A template is stored as the sub-properties of its owner's Template property
/// (Template.SaveTo = stDatabase); values at their defaults are not written. It owns its database
/// settings; its owner (a report) owns it.
class TppCustomTemplate : public vcl::Persistent
{
    VCL_CLASS(TppCustomTemplate, vcl::Persistent)
public:
    static void describe(vcl::ClassBuilder<TppCustomTemplate> &b);
    /// Creates the database settings; aOwner is the object the template belongs to.
    virtual void create(vcl::Component *aOwner);
    void create() override { create(nullptr); }
    void destroy() override;
    vcl::Persistent *getOwner() const override;

    /// From another template: the database settings (Assign), the file name (SetFileName), then
    /// Offset, SaveTo, Format and ShowBusyCursor; any other source raises EConvertError.
    void assign(vcl::Persistent *aSource) override;

    vcl::Component *Owner() const { return m_owner; }
    TppTemplateDBSettings *DatabaseSettings() const { return m_databaseSettings; }
    /// Assigns aSettings into the owned settings.
    virtual void SetDatabaseSettings(TppTemplateDBSettings *aSettings);
    QString FileName() const { return m_fileName; }
    virtual void SetFileName(const QString &aFileName);
    TppFormatType Format() const { return m_format; }
    void SetFormat(TppFormatType aValue) { m_format = aValue; }
    int Offset() const { return m_offset; }
    void SetOffset(int aValue) { m_offset = aValue; }
    TppSaveToType SaveTo() const { return m_saveTo; }
    void SetSaveTo(TppSaveToType aValue) { m_saveTo = aValue; }
    bool ShowBusyCursor() const { return m_showBusyCursor; }
    void SetShowBusyCursor(bool aValue) { m_showBusyCursor = aValue; }

    /// FileName when stored in a file, else the database settings' Name.
    virtual QString GetDescription() const;
    /// In a file: FileName is set directly, without notification. In a database: the settings'
    /// SetName (which fires the name hook).
    virtual void SetDescription(const QString &aText);
    /// A pipeline and both column names are given.
    virtual bool IsDatabaseSettingsValid() const;

protected:
    /// The pipeline hook of the database settings: the owner, when it is a report object, is linked
    /// with the new pipeline so that it hears of its destruction and clears the setting.
    virtual void DataPipelineChanging(TppDataPipeline *aNewPipeline);
    /// The name hook of the database settings; nothing here.
    virtual void NameChanged(TppTemplateDBSettings *) {}

private:
    vcl::Component *m_owner = nullptr;
    TppTemplateDBSettings *m_databaseSettings = nullptr;
    QString m_fileName;
    TppFormatType m_format = ftBinary;
    int m_offset = 0;
    TppSaveToType m_saveTo = stFile;
    bool m_showBusyCursor = true;
};
