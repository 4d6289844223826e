// core/ppTmplat.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/Classes.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>

class TppCommunicator;
class TppRelative;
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

namespace vcl {
class Form;
class Reader;
class Stream;
struct FileDialogRequest;
}
class TppCustomReport;

/// Loads its owner from a file, a stream or a database row and saves it back, in binary or text
/// form, at `Offset` bytes from where the template starts (the stream's position when the load or
/// save begins; 0 for files and rows).
///
/// Every load binds stored event handler names only to declared report event handlers. A read
/// error is offered to the read-error dialog (Ignore, Cancel, Ignore All). A save never reports
/// success having written nothing: a file is replaced through a temporary file renamed over it, a
/// row is written in one transaction and cancelled when the write fails. The bytes before
/// `Offset` are kept as the file or row held them (zeros where there were none).
class TppTemplate : public TppCustomTemplate
{
    VCL_CLASS(TppTemplate, TppCustomTemplate)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    /// Owns everything read and is the root the owner is written against; the owner's owner.
    vcl::Component *Root() const { return m_root; }
    void SetRoot(vcl::Component *aRoot) { m_root = aRoot; }
    QString FileExtension() const { return m_fileExtension; }
    void SetFileExtension(const QString &aValue) { m_fileExtension = aValue; }
    QString FileFilter() const { return m_fileFilter; }
    void SetFileFilter(const QString &aValue) { m_fileFilter = aValue; }
    int LanguageIndex() const { return m_languageIndex; }
    void SetLanguageIndex(int aValue) { m_languageIndex = aValue; }

    /// Stores, then FileNameChanged.
    void SetFileName(const QString &aFileName) override;
    /// False when incomplete; raises ETemplateSaveError (53) when the template column can hold
    /// no template.
    bool IsDatabaseSettingsValid() const override;
    /// The file exists and is not writable.
    bool ReadOnly() const;
    /// Why the ReadOnly file is not written, as the user reads it: UI text 51 for a file marked
    /// read-only; the file's name and the cause for one on a read-only file system, which marks
    /// nothing.
    QString ReadOnlyMessage() const;
    /// The other template's settings and hooks, keeping this one's FileName and database Name.
    void InheritSettings(TppTemplate *aTemplate);

    void Load();
    void LoadFromDatabase();
    void LoadFromFile();
    virtual void LoadFromStream(vcl::Stream &aStream);
    void Save();
    void SaveToDatabase();
    void SaveToFile();
    void SaveToStream(vcl::Stream &aStream);
    virtual void New();

    /// Where to open a template from: the file-open dialog when stored in files, else the database
    /// template dialog listing the rows of the template table. True when the user chose one.
    bool ShowOpenDialog();
    /// Where to save: the file-save dialog or the database template dialog. True when chosen.
    bool ShowSaveDialog();
    /// The file dialogs through the platform's modal runner; true when the user chose a file.
    bool ShowOpenFileDialog();
    bool ShowSaveFileDialog();
    /// The dialog registered for TppCustomTemplateDialog over the settings' pipeline and name
    /// column, opening on the settings' Name; on OK the chosen name becomes the settings' Name.
    /// False when cancelled, and when no such dialog is part of the program.
    bool ShowDatabaseDialog(bool aSave);

    // Hooks for programs that embed the report; nothing in this program sets them. Each hook of
    // the second set (the Internal ones) fires after the first set's hook of the same kind.
    /// A dialog is about to show: the database template dialog (aForm), or a file dialog's request
    /// (aFileDialog), which the hook may change.
    using DialogHook = std::function<void(TppTemplate *, vcl::Form *aForm, vcl::FileDialogRequest *aFileDialog)>;
    DialogHook OnCreateDialog;
    std::function<void(vcl::Component *aOwner)> OnLoadEnd;
    std::function<void(TppTemplate *, vcl::Stream &)> OnLoadStart;
    /// When set, answers whether the template's row was found (and moves there) instead of the
    /// pipeline's search; the Internal hook's answer wins when both are set.
    std::function<bool(TppTemplate *, const QString &aName)> OnLocateRecord;
    std::function<void(TppTemplate *)> OnNew;
    std::function<void(TppTemplate *, vcl::Stream &)> OnSaveEnd;
    std::function<void(vcl::Component *aOwner)> OnSaveStart;
    DialogHook OnInternalCreateDialog;
    std::function<void(TppTemplate *)> OnInternalNew;
    std::function<void(vcl::Component *aOwner)> OnInternalLoadEnd;
    std::function<bool(TppTemplate *, const QString &aName)> OnInternalLocateRecord;
    std::function<void(TppTemplate *, vcl::Stream &)> OnInternalSaveEnd;

protected:
    /// Called with the copy of the stored template before any conversion; nothing here.
    virtual void StreamCopied(vcl::Stream &) {}
    /// Called with a text template before it is converted to the binary form; nothing here.
    virtual void TextStreamRead(vcl::Stream &) {}
    /// Fires the load-start hook.
    virtual void DoLoadStart(vcl::Stream &aStream);
    /// Fires both save-end hooks.
    virtual void DoSaveEnd(vcl::Stream &aStream);
    /// Fires both dialog hooks.
    void DoCreateDialog(vcl::Form *aForm, vcl::FileDialogRequest *aFileDialog);
    /// Called for every top-level component read; nothing here.
    virtual void ReadComponentsCallback(vcl::Component *) {}
    /// A top-level component read that is no part of the owner: freed when the load ends, before
    /// AfterLoad, so that nothing stays in the window.
    void KeepStray(vcl::Component *aComponent);
    /// Remembers the component as the last one named.
    virtual void OnSetName(vcl::Reader &aReader, vcl::Component *aComponent, QString &aName);
    /// The end of a load into aTarget, whose content waits in aBackup: on success the content of
    /// aRead moves into aTarget, then aAfterTake; when nothing was read, or that fails, aSuccess
    /// turns false and the backup comes back. Frees aRead and aBackup; answers the failure to
    /// raise once the load is wound up (null when none).
    static std::exception_ptr TakeReadOrBackup(TppRelative *aTarget, TppRelative *aRead, TppRelative *aBackup,
                                               bool &aSuccess, const std::function<void()> &aAfterTake);
    /// A component read into aNamer's owner (the reader's root) under a name that another
    /// component there holds gets a new name from aNamer.
    static void RenameClash(TppCommunicator *aNamer, vcl::Reader &aReader, vcl::Component *aComponent, QString &aName);
    /// The read-error dialog: Cancel fails the load, Ignore goes on, Ignore All goes on without
    /// asking again for the rest of this load.
    virtual void OnError(vcl::Reader &aReader, const QString &aMessage, bool &aHandled);
    /// Keeps a copy of the storage settings until AfterLoad; false refuses the load.
    virtual bool BeforeLoad();
    /// Puts the storage settings back as they were before the load.
    virtual void AfterLoad(bool aSuccess);
    virtual bool BeforeSave() { return true; }
    virtual void AfterSave(bool) {}
    virtual void FileNameChanged() {}
    void NameChanged(TppTemplateDBSettings *) override { FileNameChanged(); }

    QString m_fileExtension;
    QString m_fileFilter;
    vcl::Component *m_lastNamedComponent = nullptr;

private:
    /// Moves to the template's row; true when found.
    bool LocateRecord(bool aExactOnly);
    void OpenPipeline();
    void DoLoadEnd();
    void FreeStrays();
    /// Signature test at aPos: true for "object" or "TPF0" there.
    static bool HasSignature(vcl::Stream &aStream, qint64 aPos);
    /// Where the template starts, as an offset from aOrigin; raises EInvalidTemplateError (49).
    TppFormatType DetectFormat(vcl::Stream &aStream, qint64 aOrigin);
    /// The owner written as a template in Format, without any prefix.
    QByteArray WriteTemplate();
    /// aPrefix cut or padded with zeros to Offset bytes, then aTemplate.
    QByteArray WithPrefix(const QByteArray &aPrefix, const QByteArray &aTemplate) const;

    vcl::Component *m_root = nullptr;
    int m_languageIndex = 0;
    bool m_ignoreAll = false;
    TppCustomTemplate *m_settingsBackup = nullptr;
    QList<std::pair<vcl::Component *, uint64_t>> m_strays;
};

/// The template every report owns. Around a load the report's content waits in a backup report:
/// the content read replaces it on success, the backup comes back on any failure (a stream that
/// holds no report is one), so a broken template never empties a report.
class TppReportTemplate : public TppTemplate
{
    VCL_CLASS(TppReportTemplate, TppTemplate)
public:
    void create(vcl::Component *aOwner) override;
    TppCustomReport *Report() const { return m_report; }

protected:
    void ReadComponentsCallback(vcl::Component *aComponent) override;
    void OnSetName(vcl::Reader &aReader, vcl::Component *aComponent, QString &aName) override;
    bool BeforeLoad() override;
    void AfterLoad(bool aSuccess) override;
    bool BeforeSave() override;
    void AfterSave(bool aSuccess) override;
    void FileNameChanged() override;
    void DataPipelineChanging(TppDataPipeline *aNewPipeline) override;

public:
    /// Starts a new report: the report's bands and groups give way to its default bands, the
    /// report keeps its data pipeline, the template forgets where it was stored (file name or
    /// database name), then the new hooks.
    void New() override;

private:
    TppCustomReport *m_report = nullptr;
    TppCustomReport *m_readReport = nullptr;
    TppCustomReport *m_backupReport = nullptr;
    /// The object holding a child report (its subreport) during a load.
    TppRelative *m_reportParent = nullptr;
};
