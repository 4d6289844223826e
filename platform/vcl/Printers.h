// platform/vcl/Printers.h
#pragma once
#include "platform/vcl/Canvas.h"

#include <QElapsedTimer>
#include <QList>
#include <QMargins>
#include <QPageSize>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QPicture;
class QPrinter;
class QWidget;

namespace vcl {

// ---- Device mode ----------------------------------------------------------------------------------

/// Bits of DeviceMode::fields: which settings the record carries.
enum DeviceModeField : uint32_t {
    DM_ORIENTATION = 0x1,
    DM_PAPERSIZE = 0x2,
    DM_PAPERLENGTH = 0x4,
    DM_PAPERWIDTH = 0x8,
    DM_COPIES = 0x100,
    DM_DEFAULTSOURCE = 0x200,
    DM_DUPLEX = 0x1000,
    DM_COLLATE = 0x8000,
    DM_FORMNAME = 0x10000,
};
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;
/// The paper code of a size given by paperWidth and paperLength.
constexpr int DMPAPER_USER = 256;
/// The bin the printer chooses itself.
constexpr int DMBIN_AUTO = 7;
constexpr int DMDUP_SIMPLEX = 1;
/// Both sides, bound at the long edge.
constexpr int DMDUP_VERTICAL = 2;
/// Both sides, bound at the short edge.
constexpr int DMDUP_HORIZONTAL = 3;

/// A printer driver's settings for one job, in the terms of the Windows device mode that stored
/// templates were made with: paper codes are Windows paper codes, sizes tenths of a millimetre in
/// portrait order.
struct DeviceMode
{
    uint32_t fields = 0;
    int orientation = DMORIENT_PORTRAIT;
    int paperSize = 0;
    /// Tenths of a millimetre, portrait order; used with DMPAPER_USER.
    int paperLength = 0;
    int paperWidth = 0;
    int copies = 1;
    int defaultSource = DMBIN_AUTO;
    int duplex = DMDUP_SIMPLEX;
    bool collate = false;
    QString formName;

    bool operator==(const DeviceMode &) const = default;
    /// The sheet this record asks for: the Windows paper code through Qt's table, or the given
    /// width and length for DMPAPER_USER and for codes Qt does not know. Invalid when neither.
    QPageSize pageSize() const;
    /// Puts the fields that `fields` names into `printer`: page size and orientation, copies,
    /// duplex. The margins become the printer's minimum margins, so that the painter's origin is
    /// the start of the printable area, as on the original platform.
    void apply(QPrinter &printer) const;
    /// The settings `printer` holds (after its dialog), with orientation, paper size (and length
    /// and width), copies and duplex.
    static DeviceMode fromPrinter(const QPrinter &printer);
};

// ---- Backends -------------------------------------------------------------------------------------

/// An installed printer as the system lists it.
struct PrinterEntry
{
    QString name;
    /// Where the printer is attached; empty when the system does not say.
    QString port;
    bool remote = false;
};

/// What a driver reports about its papers and bins, as separate lists that need not line up
/// (the printer layer normalises them). Sizes are tenths of a millimetre, portrait order.
struct DriverCapabilities
{
    QStringList paperNames;
    QList<int> paperCodes;
    QList<QSize> paperSizes;
    QStringList binNames;
    QList<int> binCodes;
    /// The most copies the driver makes itself.
    int copies = 1;
};

/// A device context of one printer: an information context for measuring until startDoc, a
/// printing context from startDoc to endDoc.
class PrinterContext
{
public:
    virtual ~PrinterContext() = default;
    virtual const DeviceCaps &caps() const = 0;
    virtual bool isColor() const = 0;
    /// The device to measure on (and, during a page, the one the painter paints on).
    virtual QPaintDevice *device() = 0;
    /// Starts a job; false when the printer refuses it.
    virtual bool startDoc(const QString &docName, const QString &outputFile) = 0;
    /// Opens the next page and answers the painter for it (null on failure). Settings given to
    /// reset() since the last page take effect on this page.
    virtual QPainter *startPage() = 0;
    virtual void endPage() = 0;
    /// Ends the job and hands it to the printing system: answers why the system did not take it
    /// (the file could not be written, the queue refuses jobs ...), empty when it did.
    virtual QString endDoc() = 0;
    virtual void abortDoc() = 0;
    /// Why the job's output file could not be made or written since startDoc, as the user reads it
    /// ("无法写入文件 "<file>": <cause>."); empty while it is fine or the job has no file. A failed
    /// startPage or endDoc of a printer that writes files says it here.
    virtual QString fileError() const { return QString(); }
    /// New settings for the pages that follow; the caps are read again.
    virtual void reset(const DeviceMode &mode) = 0;
};

/// Where printers come from: the system's printers (CUPS through Qt), a PDF printer that writes
/// files, or a table in tests. One backend is installed for the program.
class PrinterBackend
{
public:
    virtual ~PrinterBackend() = default;
    /// The installed printers, in the system's order.
    virtual QList<PrinterEntry> printers() = 0;
    /// Empty when the system has no default printer.
    virtual QString defaultPrinterName() = 0;
    virtual DriverCapabilities capabilities(const QString &printer) = 0;
    /// The driver's current settings; false when the driver gives none.
    virtual bool deviceMode(const QString &printer, DeviceMode &mode) = 0;
    /// Null when no context can be made for the printer.
    virtual std::unique_ptr<PrinterContext> createContext(const QString &printer, const DeviceMode &mode) = 0;
    /// The driver's settings dialog on `mode`; true (and `mode` changed) when accepted.
    virtual bool propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *parent) = 0;
};

/// The installed backend; the system backend unless replaced.
PrinterBackend &printerBackend();
/// Replaces the backend (tests install a fake); null restores the system backend.
void setPrinterBackend(std::unique_ptr<PrinterBackend> backend);
/// Where the PDF printer writes its files: FOLIONEX_PDF_FOLDER, else the user's documents folder.
QString pdfOutputFolder();
void setPdfOutputFolder(const QString &folder);

/// The CUPS printers, through QPrinterInfo and QPrinter at the driver's resolution. Bins: Qt has
/// no tray list on Linux, so none are reported (the printer layer adds its "Default" bin), and the
/// driver makes no copies itself.
class QtPrinterBackend : public PrinterBackend
{
public:
    QList<PrinterEntry> printers() override;
    /// Asked again at most once a second: report texts ask for their printer for every text they
    /// print, and each question is a round trip to the print server.
    QString defaultPrinterName() override;
    DriverCapabilities capabilities(const QString &printer) override;
    bool deviceMode(const QString &printer, DeviceMode &mode) override;
    std::unique_ptr<PrinterContext> createContext(const QString &printer, const DeviceMode &mode) override;
    bool propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *parent) override;

private:
    QString m_defaultName;
    QElapsedTimer m_defaultAsked;
};

/// One printer that writes each job as a PDF file into a folder, at 1200 dpi, so that measuring
/// and printing work on machines without printers. A job given an output file name writes there.
/// The file is written beside its place first and takes it only when it is whole: a job that
/// fails (a full disk) leaves an existing file as it was and no new one.
class PdfPrinterBackend : public PrinterBackend
{
public:
    static constexpr const char *kDefaultName = "Folionex PDF";
    explicit PdfPrinterBackend(QString folder = {}, QString name = QString::fromLatin1(kDefaultName));
    const QString &name() const { return m_name; }
    /// The file the last job wrote.
    const QString &lastFile() const { return m_lastFile; }

    QList<PrinterEntry> printers() override;
    QString defaultPrinterName() override { return m_name; }
    DriverCapabilities capabilities(const QString &printer) override;
    bool deviceMode(const QString &printer, DeviceMode &mode) override;
    std::unique_ptr<PrinterContext> createContext(const QString &printer, const DeviceMode &mode) override;
    bool propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *parent) override;

private:
    QString m_folder;
    QString m_name;
    QString m_lastFile;
};

/// A Qt printer at 1200 dpi that writes a PDF file (to its output file name) whose text can be
/// searched and copied as it was drawn: each embedded font's text map says, for every glyph, the
/// characters it was drawn for, not the first code point the font happens to map to that glyph.
std::unique_ptr<QPrinter> newPdfFilePrinter();
/// Why the current or last job of a printer made by newPdfFilePrinter could not write its file
/// whole, in the user's words ("磁盘已满" ...): Qt's writer goes on past a failed write and ends as
/// if the file were whole. Empty while every byte reached the file, and for any other printer.
QString pdfFileFailure(const QPrinter &printer);

/// The program's backend: the CUPS printers and then the PDF printer; the default is the
/// system's default printer, else the PDF printer.
class SystemPrinterBackend : public PrinterBackend
{
public:
    SystemPrinterBackend();
    QList<PrinterEntry> printers() override;
    QString defaultPrinterName() override;
    DriverCapabilities capabilities(const QString &printer) override;
    bool deviceMode(const QString &printer, DeviceMode &mode) override;
    std::unique_ptr<PrinterContext> createContext(const QString &printer, const DeviceMode &mode) override;
    bool propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *parent) override;

private:
    PrinterBackend &route(const QString &printer);
    QtPrinterBackend m_qt;
    PdfPrinterBackend m_pdf;
};

/// Printers from a table, for tests: capabilities, resolution and driver settings as given; each
/// job, with its pages (as pictures) and the settings of each page, is recorded.
class FakePrinterBackend : public PrinterBackend
{
public:
    struct Printer
    {
        QString name;
        QString port;
        bool remote = false;
        DriverCapabilities caps;
        DeviceMode driverMode = a4Portrait();
        int dpiX = 600;
        int dpiY = 600;
        /// Unprintable margins in device pixels (left, top, right, bottom).
        QMargins offsets;
        bool color = true;
        bool refuseDeviceMode = false;
        /// When set, the printing system refuses every job at its end with this reason.
        QString refuseJobs;
        bool refuseContext = false;
    };
    struct Page
    {
        DeviceMode mode;
        DeviceCaps caps;
        std::shared_ptr<QPicture> picture;
    };
    struct Job
    {
        QString printer;
        QString docName;
        QString outputFile;
        QList<Page> pages;
        bool ended = false;
        bool aborted = false;
    };

    static DeviceMode a4Portrait()
    {
        DeviceMode m;
        m.fields = DM_ORIENTATION | DM_PAPERSIZE;
        m.paperSize = 9;
        return m;
    }

    QList<Printer> table;
    QString defaultName;
    QList<Job> jobs;
    /// Stands for the user in the properties dialog: changes the settings and answers accepted.
    std::function<bool(DeviceMode &)> dialog;

    const Printer *find(const QString &name) const;
    QList<PrinterEntry> printers() override;
    QString defaultPrinterName() override { return defaultName; }
    DriverCapabilities capabilities(const QString &printer) override;
    bool deviceMode(const QString &printer, DeviceMode &mode) override;
    std::unique_ptr<PrinterContext> createContext(const QString &printer, const DeviceMode &mode) override;
    bool propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *parent) override;
};

} // namespace vcl
