// output/ppFilDev.h
#pragma once
#include "core/ppDevice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <QSaveFile>

class QFile;
namespace vcl {
class EWriteError;
class Stream;
}

// The file devices (unit ppFilDev): the text file export, the report text file (a page as a
// character grid) and the archive of generated pages. Text is written in the program's code page
// (GBK unless configured), as every stored byte of the program is; fixed widths count its bytes, so a
// Chinese character takes two columns, as it does on a line printer.

/// A device that writes one file per job. The file is made at the job's start and replaces an
/// existing one only when the job's end commits it: a job that fails before leaves the old file
/// whole. The name is used exactly as given: an empty name, a folder that does not exist or a file
/// that cannot be made is an EPrintError at the start, and no folder is ever created. A job whose
/// page list named no page of the report keeps the old file too and ends with the EPrintError
/// "所输入的页码中没有本报表的页.". With
/// ConfirmOverwrite (the user chose the file in the print dialog) an existing file is replaced
/// only when the user agrees; "No" ends the print silently (EAbort).
class TppFileDevice : public TppDevice, public TppFileDeviceIntf
{
    VCL_CLASS(TppFileDevice, TppDevice)
public:
    /// A file still open is finished as the job's end would finish it.
    void destroy() override;

    QString FileName() const override { return m_fileName; }
    /// Ignored while busy.
    void SetFileName(const QString &aFileName) override;
    bool ConfirmOverwrite() const { return m_confirmOverwrite; }
    void SetConfirmOverwrite(bool aValue) override { m_confirmOverwrite = aValue; }
    /// Whether StartJob makes the file (on by default).
    bool OpenFileAtStart() const { return m_openAtStart; }
    void SetOpenFileAtStart(bool aValue) { m_openAtStart = aValue; }
    bool FileOpen() const { return m_file != nullptr; }

    /// What the print dialog shows of the class: the default extension ("txt"), the save dialog's
    /// filter ("Text files|*.TXT|All files|*.*") and the description in the given language.
    virtual QString DefaultExt() const { return QString(); }
    virtual QString DefaultFilter() const { return QString(); }
    virtual QString Description(int aLanguageIndex) const { return QString(); }

    void StartJob() override;
    void EndJob() override;
    /// A wanted page shows its progress and, unless skipped, goes into the open file (WritePage).
    void ReceivePage(TppPage *aPage) override;

    /// Writes the bytes; a short write raises EWriteError, which names the file and the cause in
    /// the user's words (vcl::cannotWriteFile: "磁盘已满", "没有权限" ...).
    void WriteBuffer(const QByteArray &aBytes);
    /// Writes the text in the program's code page.
    void WriteText(const QString &aText);

protected:
    /// The job's progress in the cancel dialog: the file's name stands where the printer's would.
    void ShowProgress(TppPage *aPage);
    /// Puts a wanted, final page into the open file; nothing here.
    virtual void WritePage(TppPage *aPage) {}
    QSaveFile *File() const { return m_file.get(); }
    /// Runs before the file is committed (the archive appends its pages and writes its index).
    virtual void FinishFile() {}
    /// Runs after the file is gone, committed or not (the archive drops its temporary file).
    virtual void FileClosed() {}
    /// Drops the file being written without replacing the old one: the job failed.
    void DiscardFile();
    /// The platform's stream write error: "无法写入文件 \"<file>\": <reason>.".
    static vcl::EWriteError WriteError(const QString &aFileName, const QString &aReason);

private:
    void openFile();
    void closeFile();

    QString m_fileName;
    int m_wantedPages = 0;
    bool m_openAtStart = true;
    bool m_confirmOverwrite = false;
    std::unique_ptr<QSaveFile> m_file;
};

/// Exports the texts the report marks for saving (BandSave and ComponentSave): one line per saved
/// band occurrence, its fields in save order, joined by commas or tabs, padded to SaveLength bytes,
/// or left wholly to the report's OnSaveText (custom). A tab file writes every text as it is; a
/// comma file encloses in double quotes only a text holding a comma, its quotes doubled so that a
/// reader does not split it there (a text holding a quote or a line break but no comma is written
/// as it is). Lines end with CR LF; the file's last line has none, and a custom export writes no
/// line ends at all.
class TppTextFileDevice : public TppFileDevice, public TppTextFileDeviceIntf
{
    VCL_CLASS(TppTextFileDevice, TppFileDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("TextFile"); }
    QString DeviceName() const override { return ClassDeviceName(); }
    QString DefaultExt() const override { return QStringLiteral("txt"); }
    QString DefaultFilter() const override;
    QString Description(int aLanguageIndex) const override;

    TppFileType FileType() const { return m_fileType; }
    /// Ignored while busy.
    void SetFileType(TppFileType aFileType) override;
    /// Each field passes through the hook (the producer's SaveTextCallback), which may change it.
    void SetOnSaveText(std::function<void(vcl::Object *aSender, QString &aText)> aHook) override;

    // The line state a save-text handler can consult while a field passes through it.
    int FieldIndex() const { return m_fieldIndex; }
    int LinesWritten() const { return m_linesWritten; }
    bool FirstFieldOfLine() const { return m_fieldIndex == 0; }
    bool LastFieldOfLine() const { return m_lastField; }
    bool FirstLineOfFile() const { return m_linesWritten == 0; }
    bool LastLineOfPage() const { return m_lastLineOfPage; }
    bool LastLineOfReport() const { return m_lastLineOfReport; }

    void StartJob() override;
    void EndJob() override;

    /// The field as a comma file holds it: a text holding the separator is enclosed in double quotes,
    /// its own quotes doubled; any other text (one holding only a quote too) stays as it is. A tab
    /// file writes every text as it is.
    static QString QuoteField(const QString &aText, QChar aSeparator);

protected:
    void WritePage(TppPage *aPage) override;

private:
    void clearLineState();

    TppFileType m_fileType = ftComma;
    std::function<void(vcl::Object *, QString &)> m_onSaveText;
    int m_fieldIndex = 0;
    int m_linesWritten = 0;
    bool m_lastField = false;
    bool m_lastLineOfPage = false;
    bool m_lastLineOfReport = false;
};

/// Renders each page as a grid of characters, the way a line printer prints it: every text is put
/// at the row and column its position falls into (a wrapped text one row per line, each line in a
/// row of its own even where its font is smaller than the grid's), other commands
/// are left out, and each page becomes exactly LinesPerPage lines with their trailing blanks cut.
/// The grid comes from the width and height of "0" in "Courier New" at a size chosen to match the
/// page's first text (AutoGrid, AutoFontSize), or from CharsPerLine and LinesPerPage. A text above
/// the page goes into the first row; a text below the last row is left out. A page without texts
/// writes nothing.
class TppReportTextFileDevice : public TppFileDevice
{
    VCL_CLASS(TppReportTextFileDevice, TppFileDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("ReportTextFile"); }
    QString DeviceName() const override { return ClassDeviceName(); }
    QString DefaultExt() const override { return QStringLiteral("txt"); }
    QString DefaultFilter() const override;
    QString Description(int aLanguageIndex) const override;

    int CharsPerLine() const { return m_charsPerLine; }
    void SetCharsPerLine(int aValue) { m_charsPerLine = aValue; }
    int LinesPerPage() const { return m_linesPerPage; }
    void SetLinesPerPage(int aValue) { m_linesPerPage = aValue; }
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int aValue) { m_fontSize = aValue; }
    bool AutoGrid() const { return m_autoGrid; }
    void SetAutoGrid(bool aValue) { m_autoGrid = aValue; }
    bool AutoFontSize() const { return m_autoFontSize; }
    void SetAutoFontSize(bool aValue) { m_autoFontSize = aValue; }
    /// The grid of the last page written: a character's width and a line's height in thousandths
    /// of a millimetre.
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }

    void StartJob() override;

protected:
    void WritePage(TppPage *aPage) override;

private:

    int m_charsPerLine = 80;
    int m_linesPerPage = 66;
    int m_fontSize = 12;
    bool m_autoGrid = true;
    bool m_autoFontSize = true;
    int m_charWidth = 0;
    int m_lineHeight = 0;
    bool m_anyLine = false;
};

/// Stores the generated pages themselves: a 32-bit index size D, an index of (offset in the data
/// area, AbsolutePageNo) pairs in delivery order, then each page streamed as a component ("TPF0",
/// the page, its draw commands as children). All integers are 32-bit little-endian. Pages go to a
/// temporary "arc" file first, appended at the job's end; an archive whose data would pass 2 GiB is
/// refused, since its offsets could not say where the pages are. The archive itself is written
/// beside its target and replaces an existing one only when it is whole: a temporary folder that
/// refuses the file or runs full fails the job with an error naming the file, and the old archive
/// stays as it was.
class TppArchiveDevice : public TppFileDevice
{
    VCL_CLASS(TppArchiveDevice, TppFileDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("ArchiveFile"); }
    QString DeviceName() const override { return ClassDeviceName(); }
    QString DefaultExt() const override { return QStringLiteral("raf"); }
    QString DefaultFilter() const override;
    QString Description(int aLanguageIndex) const override;

    void destroy() override;
    void StartJob() override;
    /// The temporary file the pages go to while the job runs; empty otherwise.
    QString TemporaryFileName() const { return m_tempName; }

protected:
    void WritePage(TppPage *aPage) override;
    void FinishFile() override;
    void FileClosed() override;
    /// Opens the temporary file the pages go to (made, empty, by the time it is called).
    virtual std::unique_ptr<vcl::Stream> NewDataStream(const QString &aFileName);

private:
    void dropTemporaryFile();

    std::unique_ptr<vcl::Stream> m_data;
    QString m_tempName;
    qint64 m_dataSize = 0; // the bytes of pages written to the temporary file
};

/// One file device class as the print dialog offers it.
struct TppFileDeviceClassInfo
{
    const vcl::ClassInfo *Class = nullptr;
    QString DeviceName;
    QString DefaultExt;
    QString DefaultFilter;
    QString Description;
    bool IsArchive = false;
};
/// The registered device classes that are file devices, in registration order, described in the
/// given language.
QList<TppFileDeviceClassInfo> ppGetFileDeviceClasses(int aLanguageIndex);
