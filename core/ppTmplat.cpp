// core/ppTmplat.cpp
#include "core/ppTmplat.h"

#include "core/ppComm.h"
#include "core/ppDB.h"
#include "core/ppDesignerMessages.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppBands.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Path.h"
#include "platform/vcl/Streams.h"

#include <QFileInfo>

#include <cerrno>

namespace {
constexpr int kNotSavedToDatabaseText = 2732; // "报表没有保存到数据库:\n<message>"
} // namespace

VCL_DEFINE_CLASS(TppTemplateDBSettings)
VCL_DEFINE_CLASS(TppCustomTemplate)
VCL_DEFINE_CLASS(TppTemplate)
VCL_DEFINE_CLASS(TppReportTemplate)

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

// Pipeline and name go through their setters, so the owning template's callbacks run for the
// copied values too. The two field names have no listener and are copied straight. A source of
// another class is left to the inherited assign.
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

// The callback runs before the new pipeline is stored. Its listener relies on that order:
// TppReportTemplate::DataPipelineChanging reads the old pipeline back from these settings to
// unlink it, and after the store it would find only the new one. The callback also runs for null
// and for the pipeline already set.
void TppTemplateDBSettings::SetDataPipeline(TppDataPipeline *aPipeline)
{
    if (OnPipelineChange)
        OnPipelineChange(aPipeline);
    m_dataPipeline = aPipeline;
}

// Here the store comes first, so a listener that reads Name() from the settings it is handed gets
// the new name.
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

// The owner is kept in m_owner and handed out by getOwner, as the inherited create takes none. The
// settings object belongs to this template, and both callbacks capture this, so the settings must
// not outlive it.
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

// Copies the values only: the owner stays, and the settings are copied into this template's own
// settings object, so its callbacks remain connected.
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

// Copies the values and keeps the object made in create. Replacing the pointer instead would lose
// the two callbacks set there and leave the ownership unclear.
void TppCustomTemplate::SetDatabaseSettings(TppTemplateDBSettings *aSettings)
{
    m_databaseSettings->assign(aSettings);
}

void TppCustomTemplate::SetFileName(const QString &aFileName) { m_fileName = aFileName; }

// The description is whatever names the template in its current storage place, so the same
// template can show two different texts when SaveTo changes.
QString TppCustomTemplate::GetDescription() const
{
    return m_saveTo == stFile ? m_fileName : m_databaseSettings->Name();
}

// The file name is stored directly, without SetFileName and therefore without FileNameChanged. The
// database name goes through its setter and does run OnNameChange.
void TppCustomTemplate::SetDescription(const QString &aText)
{
    if (m_saveTo == stFile)
        m_fileName = aText;
    else
        m_databaseSettings->SetName(aText);
}

// Checks only that the settings are filled in. The template name is not part of the test, and
// whether the template field can hold a template is checked by TppTemplate's version.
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

// ---- TppTemplate ----------------------------------------------------------------------------------------

namespace {

const QByteArray kBinarySignature = QByteArrayLiteral("TPF0");
// The longer of the two signatures: six bytes against four. The checks below read this many bytes
// once and compare both signatures with them.
const QByteArray kTextSignature = QByteArrayLiteral("object");

/// Shows the hourglass while it lives when asked to, and puts back the cursor it found (or the
/// default cursor, as a save does).
class BusyCursor
{
public:
    // The cursor to restore is taken in the initializer list, before the body sets the hourglass;
    // read any later, it would be the hourglass itself. A load passes false and gets back the
    // cursor it found, a save passes true and ends on the default cursor.
    BusyCursor(bool aShow, bool aRestoreDefault)
        : m_show(aShow), m_previous(aRestoreDefault ? vcl::crDefault : vcl::Screen::cursor())
    {
        if (m_show)
            vcl::Screen::setCursor(vcl::crHourGlass);
    }
    // Runs on every way out of the scope, so a load or save that throws does not leave the
    // hourglass showing.
    ~BusyCursor()
    {
        if (m_show)
            vcl::Screen::setCursor(m_previous);
    }

private:
    bool m_show;
    vcl::TCursor m_previous;
};

} // namespace

// The root is the component that owns the template's owner, typically the form a report sits on.
// It is the root for both reading and writing. It can be null here; TppReportTemplate::BeforeLoad
// fills it in before a load.
void TppTemplate::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_root = aOwner ? aOwner->owner() : nullptr;
}

// A settings backup can still exist here: when a descendant's BeforeLoad refuses the load after
// the inherited step made the backup, no AfterLoad follows to free it.
void TppTemplate::destroy()
{
    vcl::freeAndNil(m_settingsBackup);
    inherited::destroy();
}

// The announcement follows the store, so whoever reacts to it reads the new name. It is made on
// each call, even when the name is the same.
void TppTemplate::SetFileName(const QString &aFileName)
{
    inherited::SetFileName(aFileName);
    FileNameChanged();
}

// Has two ways to fail: missing settings return false, while a template field that is neither BLOB
// nor memo throws. The inherited check must come first, as the type lookup uses the pipeline
// without testing it for null.
bool TppTemplate::IsDatabaseSettingsValid() const
{
    if (!inherited::IsDatabaseSettingsValid())
        return false;
    TppDataPipeline *pipeline = DatabaseSettings()->DataPipeline();
    const TppDataType type = pipeline->GetFieldDataType(DatabaseSettings()->TemplateField());
    if (type != dtBLOB && type != dtMemo)
        throw ETemplateSaveError(ppLoadStr(53));
    return true;
}

// No file name counts as writable, so a template that has not been named yet is not refused.
// SaveToFile and the save dialog both rely on this answer.
bool TppTemplate::ReadOnly() const
{
    if (FileName().isEmpty())
        return false;
    return vcl::Path::isMarkedReadOnly(FileName());
}

// Meant to be called after ReadOnly has said yes: it only picks the text. A read-only file system
// gets the system's own EROFS wording, any other case the general message.
QString TppTemplate::ReadOnlyMessage() const
{
    if (vcl::Path::isOnReadOnlyFileSystem(FileName()))
        return vcl::cannotWriteFile(FileName(), vcl::fileErrorText(EROFS));
    return ppLoadStr(51);
}

// Takes over another template's storage settings and handlers while this one keeps its own
// identity, the file name and the database name. Both are saved first because assign overwrites
// them. The file name goes back through the inherited setter, so the restore itself announces
// nothing, whereas SetName still runs OnNameChange. A null template changes nothing.
void TppTemplate::InheritSettings(TppTemplate *aTemplate)
{
    if (!aTemplate)
        return;
    const QString fileName = FileName();
    const QString name = DatabaseSettings()->Name();
    assign(aTemplate);
    inherited::SetFileName(fileName);
    DatabaseSettings()->SetName(name);
    OnCreateDialog = aTemplate->OnCreateDialog;
    OnLoadEnd = aTemplate->OnLoadEnd;
    OnLoadStart = aTemplate->OnLoadStart;
    OnLocateRecord = aTemplate->OnLocateRecord;
    OnNew = aTemplate->OnNew;
    OnSaveEnd = aTemplate->OnSaveEnd;
    OnSaveStart = aTemplate->OnSaveStart;
    OnInternalCreateDialog = aTemplate->OnInternalCreateDialog;
    OnInternalNew = aTemplate->OnInternalNew;
    OnInternalLoadEnd = aTemplate->OnInternalLoadEnd;
    OnInternalLocateRecord = aTemplate->OnInternalLocateRecord;
    OnInternalSaveEnd = aTemplate->OnInternalSaveEnd;
}

void TppTemplate::Load()
{
    if (SaveTo() == stDatabase)
        LoadFromDatabase();
    else
        LoadFromFile();
}

void TppTemplate::Save()
{
    if (SaveTo() == stDatabase)
        SaveToDatabase();
    else
        SaveToFile();
}

// Does nothing without a pipeline or when it is already active, so it can be called before every
// database access.
void TppTemplate::OpenPipeline()
{
    TppDataPipeline *pipeline = DatabaseSettings()->DataPipeline();
    if (pipeline && !pipeline->GetActive())
        pipeline->Open();
}

// Leaves the pipeline on the row that holds the template: the caller then reads or edits the
// current row without naming it again. A handler that replaces the search has to position the
// pipeline likewise.
bool TppTemplate::LocateRecord(bool aExactOnly)
{
    const QString name = DatabaseSettings()->Name();
    // Once either handler is set, the built-in search is skipped, even if the handler finds
    // nothing. With both set, both run and the internal one decides: true from the first and false
    // from the second gives false. The handlers are not told about aExactOnly.
    if (OnLocateRecord || OnInternalLocateRecord) {
        bool found = false;
        if (OnLocateRecord)
            found = OnLocateRecord(this, name);
        if (OnInternalLocateRecord)
            found = OnInternalLocateRecord(this, name);
        return found;
    }
    TppDataPipeline *pipeline = DatabaseSettings()->DataPipeline();
    if (!pipeline)
        return false;
    // A load finds names ignoring case, but a row of exactly that name comes first: "abc" must not
    // load the "ABC" row above it. A save writes only into a row of exactly its name (else a new
    // row), so it never overwrites another template.
    const QString field = DatabaseSettings()->NameField();
    if (pipeline->Locate(field, name, {}))
        return true;
    return !aExactOnly && pipeline->Locate(field, name, {vcl::db::loCaseInsensitive});
}

// The order matters: the pipeline is opened before its field type is asked for, and LocateRecord,
// run only with valid settings, moves to the row whose field is read next.
void TppTemplate::LoadFromDatabase()
{
    OpenPipeline();
    if (!IsDatabaseSettingsValid() || !LocateRecord(false))
        throw ETemplateLoadError(ppLoadStr(45) + u' ' + DatabaseSettings()->Name());
    vcl::MemoryStream stream;
    {
        BusyCursor cursor(ShowBusyCursor(), false);
        // Only the reading of the field is covered, so a failure there becomes a load error with
        // its own text. What LoadFromStream throws keeps its type and message.
        try {
            DatabaseSettings()->DataPipeline()->GetFieldAsStream(DatabaseSettings()->TemplateField(), stream);
        } catch (const vcl::Exception &) {
            throw ETemplateLoadError(ppLoadStr(47));
        }
        // LoadFromStream takes the current position as the origin that Offset counts from, so the
        // stream has to stand at its start.
        stream.setPosition(0);
        LoadFromStream(stream);
    }
}

void TppTemplate::LoadFromFile()
{
    // The path is normalized for the existence test only; the message shows the name as the user
    // gave it.
    if (FileName().isEmpty() || !QFileInfo::exists(vcl::Path::normalize(FileName())))
        throw ETemplateLoadError(ppLoadStr(46) + u' ' + FileName());
    BusyCursor cursor(ShowBusyCursor(), false);
    vcl::MemoryStream stream;
    stream.loadFromFile(FileName());
    stream.setPosition(0);
    LoadFromStream(stream);
}

// Moves the stream, so callers set the position again afterwards. A position outside the stream is
// a plain no. Fewer than six bytes may be left: a binary signature is still recognized from four.
bool TppTemplate::HasSignature(vcl::Stream &aStream, qint64 aPos)
{
    if (aPos < 0 || aPos >= aStream.size())
        return false;
    aStream.setPosition(aPos);
    const QByteArray head = aStream.readBytes(kTextSignature.size());
    return head.startsWith(kTextSignature) || head.startsWith(kBinarySignature);
}

// Besides returning the format, this may change Offset, and LoadFromStream then uses the new value
// to find the template. Example: Offset is 0, the stream begins with the bytes 16, 0, 0, 0 and
// "TPF0" stands at byte 16. Neither the stored offset nor the start has a signature, the pointer
// is 16, Offset becomes 16 and the result is ftBinary.
TppFormatType TppTemplate::DetectFormat(vcl::Stream &aStream, qint64 aOrigin)
{
    const qint64 position = aStream.position();
    struct Restore
    {
        vcl::Stream &stream;
        qint64 position;
        // The position is put back on the throwing way out as well, since the checks in between
        // move the stream several times.
        ~Restore() { stream.setPosition(position); }
    } restore{aStream, position};

    // The offset finder: the stored Offset, else the start, else the start's 32-bit little-endian
    // pointer. A negative Offset points nowhere: it counts as not pointing at a template.
    if (Offset() < 0 || !HasSignature(aStream, aOrigin + Offset())) {
        if (HasSignature(aStream, aOrigin)) {
            SetOffset(0);
        } else {
            aStream.setPosition(aOrigin);
            const QByteArray word = aStream.readBytes(4);
            qint32 pointer = 0;
            // Lowest byte first: 16, 1, 0, 0 gives 16 + 256 = 272. Each byte is made unsigned so
            // that values from 128 up are not sign-extended into the higher bytes. The top byte is
            // shifted as 32-bit unsigned; a result with its highest bit set turns negative and is
            // refused by the test for a positive pointer.
            if (word.size() == 4)
                pointer = qint32(quint8(word[0]) | quint8(word[1]) << 8 | quint8(word[2]) << 16 | quint32(quint8(word[3])) << 24);
            if (pointer > 0 && HasSignature(aStream, aOrigin + pointer))
                SetOffset(pointer);
        }
    }
    // Looks again because the search may have found nothing and left Offset as it was. Text needs
    // all six bytes of its signature, so a stream cut off within the word "object" ends in the
    // exception.
    if (Offset() >= 0 && aOrigin + Offset() < aStream.size()) {
        aStream.setPosition(aOrigin + Offset());
        const QByteArray head = aStream.readBytes(kTextSignature.size());
        if (head == kTextSignature)
            return ftASCII;
        if (head.startsWith(kBinarySignature))
            return ftBinary;
    }
    throw EInvalidTemplateError(ppLoadStr(49));
}

// Runs a whole load: BeforeLoad sets the owner's content aside, the template is found, copied and
// read, and AfterLoad takes the result or puts the old content back. When BeforeLoad refuses, the
// method returns without an exception and without any load event. After that point the load-end
// handlers are run on success and on failure.
void TppTemplate::LoadFromStream(vcl::Stream &aStream)
{
    m_ignoreAll = false;
    if (!BeforeLoad())
        return;
    bool success = false;
    try {
        DoLoadStart(aStream);
        // Taken after the load-start handlers, which receive the stream and may move it. Offset
        // counts from here, not from the beginning of the stream.
        const qint64 origin = aStream.position();
        SetFormat(DetectFormat(aStream, origin));
        aStream.setPosition(origin + Offset());
        vcl::MemoryStream copy;
        // Everything from the signature to the end of the stream is copied, so the rest of the
        // load works on a private stream that starts with the template.
        if (aStream.remaining() > 0)
            copy.copyFrom(aStream, aStream.remaining());
        copy.setPosition(0);
        StreamCopied(copy);
        // StreamCopied was handed the copy and may have moved its position; the next reader must
        // start at the signature again.
        copy.setPosition(0);
        // The reader below handles the binary form only, so a text template is converted and its
        // binary form replaces the copy. TextStreamRead gets to see the text before that.
        if (Format() == ftASCII) {
            TextStreamRead(copy);
            copy.setPosition(0);
            vcl::MemoryStream binary;
            vcl::objectTextToStoredBinary(copy, binary);
            copy.setBytes(binary.bytes());
        }
        vcl::Reader reader(copy);
        reader.onSetName = [this](vcl::Reader &r, vcl::Component *c, QString &n) { OnSetName(r, c, n); };
        reader.onError = [this](vcl::Reader &r, const QString &m, bool &h) { OnError(r, m, h); };
        ppRestrictStoredHandlers(reader);
        // The reader creates the components under m_root and hands them to the callback, which
        // picks out the owner's kind and keeps the others as strays.
        reader.readComponents(m_root, nullptr, [this](vcl::Component *c) { ReadComponentsCallback(c); });
        success = true;
    } catch (...) {
        // The strays go before AfterLoad brings the old content back, since they may hold names
        // that content needs. The exception passed on at the end is the one that broke the load.
        FreeStrays();
        AfterLoad(false);
        DoLoadEnd();
        throw;
    }
    FreeStrays();
    // AfterLoad can fail even after a clean read, for instance when the stream held nothing of the
    // owner's kind. This separate try runs the load-end handlers for that case without calling
    // AfterLoad a second time.
    try {
        AfterLoad(success);
    } catch (...) {
        DoLoadEnd();
        throw;
    }
    DoLoadEnd();
}

void TppTemplate::DoLoadStart(vcl::Stream &aStream)
{
    if (OnLoadStart)
        OnLoadStart(this, aStream);
}

// Also called after a failed load, and the handlers are not told which it was.
void TppTemplate::DoLoadEnd()
{
    if (OnLoadEnd)
        OnLoadEnd(Owner());
    if (OnInternalLoadEnd)
        OnInternalLoadEnd(Owner());
}

// SaveToFile and SaveToDatabase call this while the template is still in memory, so what a handler
// changes in the stream is what gets stored. SaveToStream passes the target stream itself, already
// written.
void TppTemplate::DoSaveEnd(vcl::Stream &aStream)
{
    if (OnSaveEnd)
        OnSaveEnd(this, aStream);
    if (OnInternalSaveEnd)
        OnInternalSaveEnd(this, aStream);
}

// One of the two arguments is null: the database dialog passes its form, the file dialogs pass
// their request. It is called after the caller has filled in its values and before the dialog
// shows, so a handler can still change them.
void TppTemplate::DoCreateDialog(vcl::Form *aForm, vcl::FileDialogRequest *aFileDialog)
{
    if (OnCreateDialog)
        OnCreateDialog(this, aForm, aFileDialog);
    if (OnInternalCreateDialog)
        OnInternalCreateDialog(this, aForm, aFileDialog);
}

// The serial is taken while the component is known to be alive. FreeStrays needs it besides the
// address, because an address can be used again by another object.
void TppTemplate::KeepStray(vcl::Component *aComponent) { m_strays.append({aComponent, aComponent->serial()}); }

void TppTemplate::FreeStrays()
{
    // Whatever else the stream held is no part of the owner; it must not stay in the window.
    const auto strays = std::exchange(m_strays, {});
    // Freeing one stray can free others that belong to it, so each is checked just before its
    // turn. The list was emptied beforehand and is not touched while destructors run.
    for (const auto &[stray, serial] : strays)
        if (vcl::Component::isAlive(stray, serial))
            stray->free();
}

void TppTemplate::OnSetName(vcl::Reader &, vcl::Component *aComponent, QString &)
{
    m_lastNamedComponent = aComponent;
}

// Returns the failure instead of throwing it, so that the caller can finish its own restoring
// first and rethrow at the end. It frees both aRead and aBackup, whatever happens, and the caller
// must clear its pointers. aSuccess is turned to false when the read result could not be taken.
std::exception_ptr TppTemplate::TakeReadOrBackup(TppRelative *aTarget, TppRelative *aRead, TppRelative *aBackup,
                                                  bool &aSuccess, const std::function<void()> &aAfterTake)
{
    // A stream with a signature but nothing of the owner's kind in it is no template of it: the
    // owner keeps its content and the load fails.
    std::exception_ptr failure;
    if (aSuccess && !aRead) {
        aSuccess = false;
        failure = std::make_exception_ptr(EInvalidTemplateError(ppLoadStr(49)));
    }
    if (aSuccess) {
        // aAfterTake belongs to the same attempt: if it throws after the transfer worked, the
        // backup is still put back and the target does not keep half-finished content.
        try {
            aTarget->Transfer(aRead);
            if (aAfterTake)
                aAfterTake();
        } catch (...) {
            aSuccess = false;
            failure = std::current_exception();
        }
    }
    // The object read goes before the backup comes back, as its children carry the stored names
    // the backup's children take back.
    if (aRead)
        aRead->free();
    if (!aSuccess && aBackup)
        aTarget->Transfer(aBackup);
    if (aBackup)
        aBackup->free();
    return failure;
}

// Names have to be unique within one owner, so this acts only when the component, the namer and
// the reader's root share that owner. Example: the form already has a ppLabel1 and the stream
// brings another; aName is handed to the namer to be replaced before the reader applies it.
// Finding the component itself under the name is no clash.
void TppTemplate::RenameClash(TppCommunicator *aNamer, vcl::Reader &aReader, vcl::Component *aComponent,
                              QString &aName)
{
    if (!aNamer)
        return;
    vcl::Component *owner = aNamer->owner();
    if (owner && aComponent->owner() == owner && owner == aReader.root()) {
        vcl::Component *holder = owner->findComponent(aName);
        if (holder && holder != aComponent)
            aNamer->GetNewComponentName(aComponent, aName);
    }
}

// Asks the user about one read error. Leaving aHandled true makes the reader go on with the next
// item. "Ignore all" lasts for the current load, as LoadFromStream clears m_ignoreAll at its
// start.
void TppTemplate::OnError(vcl::Reader &, const QString &aMessage, bool &aHandled)
{
    aHandled = true;
    if (m_ignoreAll)
        return;
    const QString text = aMessage + QStringLiteral("\r\n") + ppLoadStr(50);
    int result = vcl::mrIgnore;
    // The form is null when none is registered. It is freed on both ways out, also when showing it
    // throws.
    if (auto *dialog = ppMakeForm<TppCustomTemplateErrorDialog>(nullptr)) {
        try {
            dialog->SetLanguageIndex(m_languageIndex);
            dialog->SetMessageText(text);
            result = dialog->showModal();
        } catch (...) {
            dialog->free();
            throw;
        }
        dialog->free();
    } else {
        // Without a registered dialog form the same question goes through the platform's message
        // box, with the dialog's own captions and answers.
        vcl::MessageRequest request;
        request.title = QStringLiteral("读模板错误");
        request.text = text;
        request.type = vcl::mtError;
        // Buttons, captions and results are parallel lists: the third button shows the third
        // caption and answers mrAll. Change them together.
        request.buttons = {vcl::mbIgnore, vcl::mbCancel, vcl::mbAll};
        request.captions = {QStringLiteral("忽略(&I)"), QStringLiteral("取消"), QStringLiteral("忽略所有的((&A)")};
        request.results = {vcl::mrIgnore, vcl::mrCancel, vcl::mrAll};
        result = vcl::ModalRunner::current().messageBox(request);
    }
    // With aHandled false the reader raises the error, which ends in the catch of LoadFromStream
    // and so brings back the old content. Any answer other than cancel continues the load.
    if (result == vcl::mrCancel)
        aHandled = false;
    else if (result == vcl::mrAll)
        m_ignoreAll = true;
}

bool TppTemplate::BeforeLoad()
{
    // A backup can be left from a load that was refused after this step, so it is dropped before a
    // new one is made.
    vcl::freeAndNil(m_settingsBackup);
    m_settingsBackup = vcl::make<TppCustomTemplate>();
    m_settingsBackup->assign(this);
    return true;
}

// The flag is ignored because the settings go back after a failed load too. This also undoes the
// Format and Offset that the load detected for itself: a text template read into a template set to
// ftBinary is saved as binary again.
void TppTemplate::AfterLoad(bool)
{
    if (!m_settingsBackup)
        return;
    // A stored template carries the settings of wherever it was saved from; the template keeps
    // its own storage place and form.
    assign(m_settingsBackup);
    vcl::freeAndNil(m_settingsBackup);
}

// The components are written in binary first; the text form is made from that by conversion, so
// both formats hold the same content. It touches no storage, which lets the saves call it before
// they change anything.
QByteArray TppTemplate::WriteTemplate()
{
    vcl::MemoryStream binary;
    {
        vcl::Writer writer(binary);
        writer.setRoot(m_root);
        writer.writeSignature();
        writer.writeComponent(Owner());
        // Ends the list of top-level components, which a load reads until this mark. The writer's
        // scope closes right after, before the bytes are taken from the stream.
        writer.writeListEnd();
    }
    if (Format() != ftASCII)
        return binary.bytes();
    binary.setPosition(0);
    vcl::MemoryStream text;
    vcl::objectBinaryToText(binary, text);
    return text.bytes();
}

// Puts the template at Offset behind the old leading bytes. Example: with Offset 8 and an old
// content of 5 bytes, those 5 are kept, 3 zeros follow and the template starts at byte 8. Of a
// longer old content only the first 8 bytes are used. An Offset of zero or less gives the template
// alone.
QByteArray TppTemplate::WithPrefix(const QByteArray &aPrefix, const QByteArray &aTemplate) const
{
    const int offset = qMax(0, Offset());
    QByteArray bytes = aPrefix.left(offset);
    bytes.append(QByteArray(offset - bytes.size(), '\0'));
    return bytes + aTemplate;
}

void TppTemplate::SaveToStream(vcl::Stream &aStream)
{
    if (!BeforeSave())
        return;
    if (OnSaveStart)
        OnSaveStart(Owner());
    try {
        const QByteArray bytes = WriteTemplate();
        // Offset counts from the stream's current position, so a template can be saved into a
        // larger stream: position 100 and Offset 16 start it at 116.
        const qint64 start = aStream.position() + qMax(0, Offset());
        // The bytes skipped are not the template's: kept where they exist, zeros where not.
        if (aStream.size() < start)
            aStream.setSize(start);
        aStream.setPosition(start);
        aStream.writeBytes(bytes);
        DoSaveEnd(aStream);
    } catch (...) {
        AfterSave(false);
        throw;
    }
    AfterSave(true);
}

// The file is written in the last step only. If writing the components, a save-end handler or the
// read-only check fails, the old file is still as it was.
void TppTemplate::SaveToFile()
{
    if (!BeforeSave())
        return;
    if (OnSaveStart)
        OnSaveStart(Owner());
    BusyCursor cursor(ShowBusyCursor(), true);
    try {
        const QByteArray bytes = WriteTemplate();
        QByteArray prefix;
        // The old content matters only for the bytes in front of Offset, so it is not read when
        // there are none to keep.
        if (Offset() > 0 && QFileInfo::exists(vcl::Path::normalize(FileName()))) {
            vcl::MemoryStream old;
            old.loadFromFile(FileName());
            prefix = old.bytes();
        }
        vcl::MemoryStream stream(WithPrefix(prefix, bytes));
        DoSaveEnd(stream);
        if (ReadOnly())
            throw ETemplateSaveError(ReadOnlyMessage());
        stream.saveToFile(FileName());
    } catch (...) {
        AfterSave(false);
        throw;
    }
    AfterSave(true);
}

void TppTemplate::SaveToDatabase()
{
    // Incomplete settings save nothing; saying nothing would let the caller take it for a save.
    if (!IsDatabaseSettingsValid())
        throw ETemplateSaveError(ppLoadStr(45) + u' ' + DatabaseSettings()->Name());
    if (!BeforeSave())
        return;
    if (OnSaveStart)
        OnSaveStart(Owner());
    BusyCursor cursor(ShowBusyCursor(), true);
    TppDataPipeline *pipeline = DatabaseSettings()->DataPipeline();
    bool editing = false;
    try {
        // Made before the pipeline is opened or a row is changed, so a component that fails to
        // write leaves the table alone.
        const QByteArray bytes = WriteTemplate();
        OpenPipeline();
        QByteArray prefix;
        if (LocateRecord(true)) {
            if (Offset() > 0) {
                vcl::MemoryStream old;
                pipeline->GetFieldAsStream(DatabaseSettings()->TemplateField(), old);
                prefix = old.bytes();
            }
            // Set before Edit, and likewise before Insert, so that a failure inside the call
            // itself is cancelled too.
            editing = true;
            pipeline->Edit();
        } else {
            editing = true;
            pipeline->Insert();
            // A new row gets its name here, by which LocateRecord finds it at the next load or
            // save. An existing row was found by exactly this name and needs no change.
            pipeline->SetFieldValue(DatabaseSettings()->NameField(), DatabaseSettings()->Name());
        }
        vcl::MemoryStream stream(WithPrefix(prefix, bytes));
        DoSaveEnd(stream);
        // A save-end handler may have moved the stream; the field is to receive it from the first
        // byte.
        stream.setPosition(0);
        pipeline->SetFieldFromStream(DatabaseSettings()->TemplateField(), stream);
        pipeline->Post();
    } catch (...) {
        // The row that failed is dropped, or the next move would try to post it again.
        if (editing) {
            // An error from Cancel is swallowed, as it would otherwise replace the one that says
            // why the save failed.
            try {
                pipeline->Cancel();
            } catch (...) {
            }
        }
        AfterSave(false);
        try {
            // The inner handler has ended, so this rethrows the exception of the save, not one
            // from Cancel. It does so only to sort by type: a database error is wrapped in
            // ETemplateSaveError, any other leaves unchanged.
            throw;
        } catch (const vcl::db::EDatabaseError &e) {
            // The database's own words (a constraint the row breaks, a lost connection) say why;
            // the user also reads that the report was not saved, as the connection test says that
            // it failed.
            throw ETemplateSaveError(
                ppLoadStrFmt(kNotSavedToDatabaseText, {e.message()}, {QStringLiteral("<message>")}));
        }
    }
    AfterSave(true);
}

// The base clears nothing itself and only runs the handlers. TppReportTemplate calls it after its
// new bands exist.
void TppTemplate::New()
{
    if (OnNew)
        OnNew(this);
    if (OnInternalNew)
        OnInternalNew(this);
}

bool TppTemplate::ShowOpenDialog() { return SaveTo() == stFile ? ShowOpenFileDialog() : ShowDatabaseDialog(false); }

bool TppTemplate::ShowSaveDialog() { return SaveTo() == stFile ? ShowSaveFileDialog() : ShowDatabaseDialog(true); }

// Returns false both for a cancelled dialog and when no dialog form is registered. Pipeline and
// name field are only given to the dialog; the template name is the one value taken back, and only
// on OK.
bool TppTemplate::ShowDatabaseDialog(bool aSave)
{
    auto *dialog = ppMakeForm<TppCustomTemplateDialog>(nullptr);
    if (!dialog)
        return false;
    bool chosen = false;
    try {
        dialog->SetLanguageIndex(m_languageIndex);
        dialog->DialogMode = aSave ? TppCustomTemplateDialog::tmSave : TppCustomTemplateDialog::tmOpen;
        dialog->SetDataPipeline(DatabaseSettings()->DataPipeline());
        dialog->NameField = DatabaseSettings()->NameField();
        dialog->SetTemplateName(DatabaseSettings()->Name());
        DoCreateDialog(dialog, nullptr);
        if (dialog->showModal() == vcl::mrOk) {
            DatabaseSettings()->SetName(dialog->GetTemplateName());
            chosen = true;
        }
    } catch (...) {
        dialog->free();
        throw;
    }
    dialog->free();
    return chosen;
}

bool TppTemplate::ShowOpenFileDialog()
{
    vcl::FileDialogRequest request;
    request.defaultExt = m_fileExtension;
    request.fileName = FileName();
    request.filter = m_fileFilter;
    request.options = {vcl::ofHideReadOnly, vcl::ofFileMustExist};
    DoCreateDialog(nullptr, &request);
    vcl::FileDialogResult result;
    if (!vcl::ModalRunner::current().fileDialog(request, result))
        return false;
    SetFileName(result.fileName);
    return true;
}

// Asks until the user picks a file that can be written or cancels. The chosen name has to be set
// before the test, because ReadOnly judges the current FileName.
bool TppTemplate::ShowSaveFileDialog()
{
    const QString before = FileName();
    vcl::FileDialogRequest request;
    request.save = true;
    request.defaultExt = m_fileExtension;
    request.filter = m_fileFilter;
    request.options = {vcl::ofOverwritePrompt, vcl::ofHideReadOnly, vcl::ofPathMustExist};
    request.fileName = FileName();
    DoCreateDialog(nullptr, &request);
    for (;;) {
        vcl::FileDialogResult result;
        if (!vcl::ModalRunner::current().fileDialog(request, result)) {
            // Needed because an earlier round may have set a refused name. Example: the name was
            // a.rtm, the user picks the read-only b.rtm, reads the warning and cancels; the
            // template is a.rtm again.
            SetFileName(before);
            return false;
        }
        SetFileName(result.fileName);
        if (!ReadOnly())
            return true;
        vcl::messageDlg(ReadOnlyMessage(), vcl::mtWarning, {vcl::mbOK});
        request.fileName = FileName();
    }
}

// ---- TppReportTemplate ----------------------------------------------------------------------------------

void TppReportTemplate::create(vcl::Component *aOwner)
{
    // m_report stays null when the owner is no report, so the methods that use it check it first.
    inherited::create(aOwner);
    m_report = dynamic_cast<TppCustomReport *>(aOwner);
    m_fileExtension = QStringLiteral("rtm");
    m_fileFilter = QStringLiteral("Report file (*.rtm)|*.rtm");
}

void TppReportTemplate::ReadComponentsCallback(vcl::Component *aComponent)
{
    // Only the first report in the stream is taken; a second one is a stray like any other
    // component. This relies on BeforeLoad having cleared m_readReport.
    if (auto *report = dynamic_cast<TppCustomReport *>(aComponent); report && !m_readReport) {
        m_readReport = report;
        // Set before the read report's loaded(): it must not load its own template again.
        report->IncludeState(ppcsTemplateLoading);
    } else {
        KeepStray(aComponent);
    }
}

void TppReportTemplate::OnSetName(vcl::Reader &aReader, vcl::Component *aComponent, QString &aName)
{
    inherited::OnSetName(aReader, aComponent, aName);
    RenameClash(m_report, aReader, aComponent, aName);
}

// Moves the report's content into a backup of its own, so the report is empty while the stored one
// is read. Without a report, or while it is printing, the load is refused and nothing of the
// report has been changed yet.
bool TppReportTemplate::BeforeLoad()
{
    inherited::BeforeLoad();
    if (!m_report)
        return false;
    // Without a form around the report there is no owner's owner to read into, so the report's
    // owner takes that part, or the report itself.
    if (!Root())
        SetRoot(m_report->owner() ? m_report->owner() : m_report);
    if (m_report->Printing())
        return false;
    m_readReport = nullptr;
    // A child report leaves the subreport that holds it while the load runs: the copies from and
    // to the backup and the read report take their places under those objects' parents, and the
    // backup must never become the subreport's child report.
    m_reportParent = m_report->Parent();
    if (m_reportParent)
        m_report->SetParent(nullptr);
    // The backup has the report's own class, so it can take over what that class holds. It gets no
    // owner and so takes no name in the window.
    m_backupReport = static_cast<TppCustomReport *>(m_report->classInfo().newInstance(nullptr));
    m_backupReport->IncludeState(ppcsTemplateLoading);
    m_backupReport->Transfer(m_report);
    // The content leaves the window, so the stored content can take its names.
    for (int i = 0; i < m_backupReport->GroupCount(); ++i)
        m_backupReport->Groups(i)->ChangeOwner(nullptr);
    for (int i = 0; i < m_backupReport->BandCount(); ++i)
        m_backupReport->Bands(i)->ChangeOwner(nullptr);
    // The report modules went with the relative's step and left the window with the owner-less
    // backup too: they come back when the load fails, and go with the backup when it succeeds.
    m_report->IncludeState(ppcsTemplateLoading);
    m_report->SendDesignerMessage(PPM_LOADSTART, m_report);
    return true;
}

// Runs after good and failed loads alike. The report gets its content first, then its parent, then
// leaves the loading state; the failure is rethrown last, so the report is complete again when the
// caller sees the exception.
void TppReportTemplate::AfterLoad(bool aSuccess)
{
    std::exception_ptr failure = TakeReadOrBackup(m_report, m_readReport, m_backupReport, aSuccess, [this] {
        // True for a child report only. It runs as part of taking the read content, so a failure
        // here brings the backup back.
        if (m_report->MainReport() != m_report)
            m_report->ResolveDataPipelines();
    });
    // Both objects were freed by TakeReadOrBackup; the pointers must not survive into the next
    // load.
    m_readReport = nullptr;
    m_backupReport = nullptr;
    if (m_reportParent) {
        m_report->SetParent(m_reportParent);
        m_reportParent = nullptr;
    }
    m_report->ExcludeState(ppcsTemplateLoading);
    m_report->SendDesignerMessage(PPM_LOADEND, m_report);
    inherited::AfterLoad(aSuccess);
    m_report->Reset();
    m_report->SetModified(false);
    if (failure)
        std::rethrow_exception(failure);
}

// Puts the report in the saving state, which AfterSave takes back. The save methods therefore call
// AfterSave from their failure paths as well.
bool TppReportTemplate::BeforeSave()
{
    if (m_report) {
        m_report->IncludeState(ppcsTemplateSaving);
        m_report->SendDesignerMessage(PPM_SAVESTART, m_report);
    }
    return true;
}

void TppReportTemplate::AfterSave(bool aSuccess)
{
    if (!m_report)
        return;
    // After a failed save the report still counts as changed, so the unsaved work is not taken for
    // stored.
    if (aSuccess)
        m_report->SetModified(false);
    m_report->ExcludeState(ppcsTemplateSaving);
}

void TppReportTemplate::FileNameChanged()
{
    if (m_report)
        m_report->SendDesignerMessage(PPM_NAMECHANGE, intptr_t(0));
}

// Called before the settings store the new pipeline, so the old one can still be read from them.
// It is unlinked unless the report uses it as its own data or it is being set again; null as the
// new pipeline just drops the old link.
void TppReportTemplate::DataPipelineChanging(TppDataPipeline *aNewPipeline)
{
    if (!m_report)
        return;
    TppDataPipeline *old = DatabaseSettings()->DataPipeline();
    if (old && old != m_report->DataPipeline() && old != aNewPipeline)
        m_report->RemoveNotify(old);
    if (aNewPipeline)
        m_report->AddNotify(aNewPipeline);
}

void TppReportTemplate::New()
{
    if (!m_report)
        return;
    m_report->SendDesignerMessage(PPM_NEWSTART, m_report);
    m_report->SendNotify(m_report, ppopReportNew);
    auto *banded = dynamic_cast<TppBandedReport *>(m_report);
    TppBand *detail = banded ? banded->GetDetailBand() : m_report->FindDetailBand();
    // Remembered now because the detail band is freed below. The detail band's pipeline comes
    // before the report's own, and the emptied report gets it back once its default bands exist.
    TppDataPipeline *pipeline = detail ? detail->GetDataPipeline() : m_report->DataPipeline();
    // A group takes its two bands along; the other bands go one by one.
    while (m_report->GroupCount() > 0)
        m_report->Groups(m_report->GroupCount() - 1)->free();
    while (m_report->BandCount() > 0)
        m_report->Bands(m_report->BandCount() - 1)->free();
    m_report->CreateDefaultBands();
    if (m_report->DataPipeline() != pipeline)
        m_report->SetDataPipeline(pipeline);
    // Clears the file name or the database name, depending on SaveTo, so the new report is not
    // saved over the template it replaces. The name in the other storage place stays.
    SetDescription(QString());
    inherited::New();
    m_report->SendDesignerMessage(PPM_NEWEND, m_report);
}
