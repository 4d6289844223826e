// output/ppFilDev.cpp
// The file device base, the text file export and the unit's registration (unit ppFilDev).
#include "output/ppFilDev.h"

#include "core/ppForms.h"
#include "core/ppUtils.h"
#include "output/OutputUnits.h"
#include "output/ppDrwCmd.h"
#include "output/ppPrnDev.h"
#include "platform/vcl/AnsiCodec.h"
#include "core/ppRTTITable.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Path.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

VCL_DEFINE_CLASS(TppFileDevice)
VCL_DEFINE_CLASS(TppTextFileDevice)

namespace {
const QString kTextFilter = QStringLiteral("Text files|*.TXT|All files|*.*");
// Asked before a file chosen in the print dialog replaces one that exists.
constexpr int kReplaceFileText = 2010;
constexpr int kNoPageOfTheReportText = 2731; // "所输入的页码中没有本报表的页."

QString cannotOpen(const QString &aFileName)
{
    return ppLoadStrFmt(67, {aFileName}, {QStringLiteral("<filename>")});
}
} // namespace

// ---- TppFileDevice --------------------------------------------------------------------------------

void TppFileDevice::destroy()
{
    if (m_file) {
        // A cancelled job keeps what it wrote, as a cancelled print keeps its pages; a failure to
        // finish it here has nobody left to tell.
        try {
            closeFile();
        } catch (const std::exception &) {
            m_file.reset();
        }
    }
    inherited::destroy();
}

void TppFileDevice::SetFileName(const QString &aFileName)
{
    if (!Busy())
        m_fileName = aFileName;
}

void TppFileDevice::StartJob()
{
    if (Busy())
        return;
    inherited::StartJob();
    m_wantedPages = 0;
    ShowProgress(nullptr);
    if (!m_openAtStart)
        return;
    try {
        openFile();
    } catch (...) {
        m_busy = false;
        throw;
    }
}

void TppFileDevice::EndJob()
{
    inherited::EndJob();
    // Pages the user named of which the report has none: an existing file is not replaced with
    // nothing, and the print does not end as if it had written something.
    if (m_file && m_wantedPages == 0 && PageRequest() && PageRequest()->PageSetting() == psPageList) {
        DiscardFile();
        throw EPrintError(ppLoadStr(kNoPageOfTheReportText));
    }
    closeFile();
}

void TppFileDevice::ReceivePage(TppPage *aPage)
{
    // The file devices do not ask whether the job runs: a page reaches the file while it is open.
    inherited::ReceivePage(aPage);
    if (!PageWanted())
        return;
    ++m_wantedPages;
    ShowProgress(aPage);
    if (!SkipPage() && m_file) {
        try {
            WritePage(aPage);
        } catch (...) {
            // A page that did not reach the file fails the job: the half-written file must not
            // replace the old one when the job ends.
            DiscardFile();
            throw;
        }
    }
}

void TppFileDevice::DiscardFile()
{
    if (!m_file)
        return;
    m_file.reset(); // not committed: an existing file stays as it was
    FileClosed();
}

vcl::EWriteError TppFileDevice::WriteError(const QString &aFileName, const QString &aReason)
{
    return vcl::EWriteError(vcl::cannotWriteFile(aFileName, aReason));
}

void TppFileDevice::openFile()
{
    // A template or a dialog can hand over an empty name; it must not turn into a hidden file in
    // whatever folder the program runs in.
    if (m_fileName.trimmed().isEmpty())
        throw EPrintError(ppLoadStr(33));
    const QFileInfo info(m_fileName);
    if (!info.absoluteDir().exists())
        throw EPrintError(cannotOpen(m_fileName) + QStringLiteral("\n") +
                          QStringLiteral("文件夹 \"%1\" 不存在.").arg(QDir::toNativeSeparators(info.absolutePath())));
    if (info.isDir())
        throw EPrintError(cannotOpen(m_fileName) + QStringLiteral("\n") +
                          QStringLiteral("\"%1\" 是一个文件夹.").arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    if (m_confirmOverwrite && info.exists()) {
        const int answer = vcl::messageDlg(ppLoadStrFmt(kReplaceFileText, {QDir::toNativeSeparators(info.absoluteFilePath())},
                                                        {QStringLiteral("<filename>")}),
                                           vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo});
        if (answer != vcl::mrYes)
            throw vcl::EAbort(QStringLiteral("Operation aborted"));
    }
    auto file = std::make_unique<QSaveFile>(m_fileName);
    // Without a writable folder the file is not made at all: never write into the old file in
    // place, where a failure would leave it half replaced.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly))
        throw EPrintError(cannotOpen(m_fileName) + QStringLiteral("\n") + vcl::fileErrorText(*file) + u'.');
    m_file = std::move(file);
}

void TppFileDevice::closeFile()
{
    if (!m_file)
        return;
    std::unique_ptr<QSaveFile> file;
    try {
        FinishFile();
    } catch (...) {
        DiscardFile();
        throw;
    }
    file.swap(m_file);
    // A full disk must fail the export, not put a cut-off file in place of the one it replaces.
    const bool committed = vcl::commitWhole(*file);
    const QString why = committed ? QString() : vcl::fileErrorText(*file);
    file.reset();
    FileClosed();
    if (!committed)
        throw WriteError(m_fileName, why);
}

void TppFileDevice::WriteBuffer(const QByteArray &aBytes)
{
    if (aBytes.isEmpty() || !m_file)
        return;
    if (m_file->write(aBytes) != aBytes.size())
        throw WriteError(m_fileName, vcl::fileErrorText(*m_file, aBytes.size()));
}

void TppFileDevice::WriteText(const QString &aText)
{
    WriteBuffer(vcl::AnsiCodec::current().encode(aText));
}

void TppFileDevice::ShowProgress(TppPage *aPage)
{
    if (!dynamic_cast<TppCustomCancelDialog *>(CancelDialog()))
        return;
    if (!aPage) {
        ppShowDeviceProgress(this, ppLoadStr(2));
        return;
    }
    const bool lastPageKnown = !Publisher() || Publisher()->LastPageKnown();
    if (SkipPage() && !lastPageKnown)
        return;
    const bool withCount = PageRequest()->PageSetting() == psAll && aPage->PassSetting() == psTwoPass;
    ppShowDeviceProgress(this, ppPageProgressText(aPage, withCount, m_fileName));
}

// ---- TppTextFileDevice ------------------------------------------------------------------------------

QString TppTextFileDevice::DefaultFilter() const { return kTextFilter; }

QString TppTextFileDevice::Description(int) const { return ppLoadStr(37); }

void TppTextFileDevice::SetFileType(TppFileType aFileType)
{
    if (!Busy())
        m_fileType = aFileType;
}

void TppTextFileDevice::SetOnSaveText(std::function<void(vcl::Object *, QString &)> aHook)
{
    m_onSaveText = std::move(aHook);
}

void TppTextFileDevice::clearLineState()
{
    m_fieldIndex = 0;
    m_linesWritten = 0;
    m_lastField = false;
    m_lastLineOfPage = false;
    m_lastLineOfReport = false;
}

void TppTextFileDevice::StartJob()
{
    if (Busy())
        return;
    inherited::StartJob();
    clearLineState();
}

void TppTextFileDevice::EndJob()
{
    clearLineState();
    inherited::EndJob();
}

QString TppTextFileDevice::QuoteField(const QString &aText, QChar aSeparator)
{
    if (!aText.contains(aSeparator))
        return aText;
    // Inside the quotes a quote of the text is doubled: a single one would end the field there, and
    // a reader would split the rest of it at the separator.
    QString quoted = aText;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void TppTextFileDevice::WritePage(TppPage *aPage)
{
    QList<TppDrawText *> texts;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i)
        if (auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i)))
            if (text->BandSave() && text->ComponentSave())
                texts << text;
    if (texts.isEmpty())
        return;
    // By band occurrence, then save order; texts of equal numbers stay in page order.
    std::stable_sort(texts.begin(), texts.end(), [](const TppDrawText *a, const TppDrawText *b) {
        if (a->BandSaveNo() != b->BandSaveNo())
            return a->BandSaveNo() < b->BandSaveNo();
        return a->ComponentSaveNo() < b->ComponentSaveNo();
    });

    QChar separator;
    if (m_fileType == ftComma)
        separator = u',';
    else if (m_fileType == ftTab)
        separator = u'\t';

    qsizetype start = 0;
    while (start < texts.size()) {
        qsizetype end = start;
        while (end < texts.size() && texts[end]->BandSaveNo() == texts[start]->BandSaveNo())
            ++end;
        m_lastLineOfPage = end == texts.size();
        m_lastLineOfReport = m_lastLineOfPage && aPage->LastPage();
        QString line;
        for (qsizetype k = start; k < end; ++k) {
            const TppDrawText *text = texts[k];
            m_fieldIndex = int(k - start);
            m_lastField = k + 1 == end;
            QString field = text->Text();
            if (m_fileType == ftFixedLength)
                field = ppPadString(field, text->SaveLength(), int(text->Alignment()));
            else if (m_fileType == ftComma)
                field = QuoteField(field, separator);
            if (m_onSaveText)
                m_onSaveText(this, field);
            if (m_fieldIndex > 0 && !separator.isNull())
                line += separator;
            line += field;
        }
        // Line ends go between lines, so the file's last line has none whichever page ends it.
        if (m_linesWritten > 0 && m_fileType != ftCustom)
            WriteText(QStringLiteral("\r\n"));
        WriteText(line);
        ++m_linesWritten;
        start = end;
    }
    m_fieldIndex = 0;
    m_lastField = false;
}

// ---- the classes the print dialog offers -------------------------------------------------------------

QList<TppFileDeviceClassInfo> ppGetFileDeviceClasses(int aLanguageIndex)
{
    QList<TppFileDeviceClassInfo> result;
    for (const TppDeviceClassEntry &entry : ppGetDeviceClasses()) {
        if (!entry.Class || !entry.Class->inheritsFrom(TppFileDevice::staticClassInfo()) || entry.Class->isAbstract())
            continue;
        // The descriptions are the class's own answers; asking an instance is how the class tells.
        vcl::Object *object = entry.Class->newInstance(nullptr);
        auto *device = dynamic_cast<TppFileDevice *>(object);
        if (!device) {
            object->free();
            continue;
        }
        TppFileDeviceClassInfo info;
        info.Class = entry.Class;
        info.DeviceName = entry.DeviceName;
        info.DefaultExt = device->DefaultExt();
        info.DefaultFilter = device->DefaultFilter();
        info.Description = device->Description(aLanguageIndex);
        info.IsArchive = entry.Class->inheritsFrom(TppArchiveDevice::staticClassInfo());
        device->free();
        result << info;
    }
    return result;
}

void ppFilDevInitialize()
{
    ppRegisterDeviceClass<TppTextFileDevice>();
    ppRegisterDeviceClass<TppReportTextFileDevice>();
    ppRegisterDeviceClass<TppArchiveDevice>();
    // The producer's descriptor names the file devices' base class.
    ppRegisterRTTIClass(TppFileDevice::staticClassInfo());
}

void ppFilDevFinalize()
{
    ppUnRegisterRTTIClass(TppFileDevice::staticClassInfo());
    ppUnRegisterDeviceClass(&TppArchiveDevice::staticClassInfo());
    ppUnRegisterDeviceClass(&TppReportTextFileDevice::staticClassInfo());
    ppUnRegisterDeviceClass(&TppTextFileDevice::staticClassInfo());
}
