// platform/vcl/Printers.cpp
#include "platform/vcl/Printers.h"

#include "platform/vcl/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cups/cups.h>
#include <vector>

namespace vcl {

// ---- Device mode ----------------------------------------------------------------------------------

QPageSize DeviceMode::pageSize() const
{
    if (paperSize > 0 && paperSize != DMPAPER_USER) {
        const QPageSize::PageSizeId id = QPageSize::id(paperSize);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    if (paperWidth > 0 && paperLength > 0)
        // Exactly the size asked for: a size the user chose must not snap to a neighbouring one.
        return QPageSize(QSizeF(paperWidth / 10.0, paperLength / 10.0), QPageSize::Millimeter,
                         formName.isEmpty() ? QStringLiteral("Custom") : formName, QPageSize::ExactMatch);
    return QPageSize();
}

void DeviceMode::apply(QPrinter &printer) const
{
    if (fields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH)) {
        const QPageSize ps = pageSize();
        if (ps.isValid())
            printer.setPageSize(ps);
    }
    if (fields & DM_ORIENTATION)
        printer.setPageOrientation(orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (fields & DM_COPIES)
        printer.setCopyCount(std::max(1, copies));
    if (fields & DM_COLLATE)
        printer.setCollateCopies(collate);
    if (fields & DM_DUPLEX)
        printer.setDuplex(duplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                          : duplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                       : QPrinter::DuplexNone);
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

DeviceMode DeviceMode::fromPrinter(const QPrinter &printer)
{
    DeviceMode m;
    m.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX | DM_COLLATE;
    const QPageLayout layout = printer.pageLayout();
    m.orientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    const QPageSize ps = layout.pageSize();
    const QSizeF mm = ps.size(QPageSize::Millimeter);
    m.paperWidth = int(std::lround(mm.width() * 10));
    m.paperLength = int(std::lround(mm.height() * 10));
    m.paperSize = ps.windowsId();
    if (m.paperSize <= 0 || ps.id() == QPageSize::Custom) {
        m.paperSize = DMPAPER_USER;
        m.fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
        m.formName = ps.name();
    }
    m.copies = printer.copyCount();
    m.collate = printer.collateCopies();
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
        m.duplex = DMDUP_VERTICAL;
        break;
    case QPrinter::DuplexShortSide:
        m.duplex = DMDUP_HORIZONTAL;
        break;
    default:
        m.duplex = DMDUP_SIMPLEX;
        break;
    }
    return m;
}

// ---- Qt printer contexts -----------------------------------------------------------------------

namespace {

DeviceCaps capsOf(QPrinter &printer, bool color)
{
    DeviceCaps c;
    c.logPixelsX = printer.logicalDpiX();
    c.logPixelsY = printer.logicalDpiY();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    c.physicalWidth = paper.width();
    c.physicalHeight = paper.height();
    c.physicalOffsetX = page.left() - paper.left();
    c.physicalOffsetY = page.top() - paper.top();
    c.horzRes = page.width();
    c.vertRes = page.height();
    c.bitsPixel = 24;
    c.numColors = color ? -1 : 2;
    return c;
}

/// Paper codes a driver invented (above the custom code) carry no size that Qt knows: look the
/// size up in the driver's own list.
void resolveDriverPaper(DeviceMode &mode, const DriverCapabilities &caps)
{
    if (mode.paperSize <= DMPAPER_USER || QPageSize::id(mode.paperSize) != QPageSize::Custom)
        return;
    const qsizetype i = caps.paperCodes.indexOf(mode.paperSize);
    if (i >= 0 && i < caps.paperSizes.size()) {
        mode.paperWidth = caps.paperSizes[i].width();
        mode.paperLength = caps.paperSizes[i].height();
        if (i < caps.paperNames.size())
            mode.formName = caps.paperNames[i];
    }
}

// ---- Handing a job to CUPS ----

/// What the print server says about a printer or a job: the attributes asked for, as text.
QHash<QByteArray, QString> ippAttributes(ipp_op_t operation, const QByteArray &uriName, const QByteArray &uri,
                                         std::initializer_list<const char *> names)
{
    QHash<QByteArray, QString> values;
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName.constData(), nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    std::vector<const char *> list(names);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(list.size()), nullptr,
                  list.data());
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return values;
    for (ipp_attribute_t *a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char *name = ippGetName(a);
        if (!name)
            continue;
        QStringList texts;
        for (int i = 0; i < ippGetCount(a); ++i) {
            if (ippGetValueTag(a) == IPP_TAG_ENUM || ippGetValueTag(a) == IPP_TAG_INTEGER)
                texts << QString::number(ippGetInteger(a, i));
            else if (const char *text = ippGetString(a, i, nullptr))
                texts << QString::fromUtf8(text);
        }
        values.insert(name, texts.join(u','));
    }
    ippDelete(response);
    return values;
}

/// Why the print server's printer `queue` takes no jobs, in the words its keeper gave (cupsreject
/// -r, cupsdisable -r), or empty.
QString printerStateMessage(const QByteArray &queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.constData());
    return ippAttributes(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", uri, {"printer-state-message"})
        .value("printer-state-message")
        .trimmed();
}

/// Hands the print file `file` to the CUPS queue `printer` ("queue" or "queue/instance") with the
/// settings the printer holds, as Qt's own CUPS engine would, and answers what went wrong: empty
/// when the server took the job and has not stopped it.
QString submitCupsJob(const QPrinter &printer, const QString &queueName, const QString &file)
{
    const QByteArray queue = queueName.section(u'/', 0, 0).toLocal8Bit();
    const QPageLayout layout = printer.pageLayout();
    cups_option_t *options = nullptr;
    int count = 0;
    count = cupsAddOption("media", layout.pageSize().key().toLocal8Bit().constData(), count, &options);
    const int copies = printer.copyCount();
    if (copies > 1) {
        count = cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
        if (printer.collateCopies())
            count = cupsAddOption("Collate", "True", count, &options);
    }
    const char *sides = "one-sided";
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        break;
    case QPrinter::DuplexAuto:
        sides = layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge";
        break;
    case QPrinter::DuplexLongSide:
        sides = "two-sided-long-edge";
        break;
    case QPrinter::DuplexShortSide:
        sides = "two-sided-short-edge";
        break;
    }
    count = cupsAddOption("sides", sides, count, &options);
    if (layout.orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(file).constData(),
                                   printer.docName().toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        QString reason = QString::fromUtf8(cupsLastErrorString()).trimmed();
        const QString keeper = printerStateMessage(queue);
        // A server or queue that went away while the pages were made leaves CUPS with nothing
        // but the system's "No such file or directory": the question about the printer just
        // asked tells which of them went, and the user reads it in the program's words.
        const ipp_status_t asked = cupsLastError();
        if (asked == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            return QStringLiteral("无法连接打印服务器 %1, 它可能已经停止").arg(QString::fromLocal8Bit(cupsServer()));
        if (asked == IPP_STATUS_ERROR_NOT_FOUND)
            return QStringLiteral("打印服务器上已没有打印机 %1").arg(QString::fromLocal8Bit(queue));
        if (!keeper.isEmpty() && !reason.contains(keeper))
            reason = reason.isEmpty() ? keeper : reason + QStringLiteral(" (") + keeper + u')';
        return reason.isEmpty() ? QStringLiteral("打印服务器没有说明原因") : reason;
    }
    // A job the server took may still be stopped at once (a filter that cannot read it, a queue
    // that cancels what it gets); one held because the queue is paused waits there and is fine.
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    const QHash<QByteArray, QString> state =
        ippAttributes(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", uri,
                      {"job-state", "job-state-message", "job-printer-state-message", "job-state-reasons"});
    const int jobState = state.value("job-state").toInt();
    if (jobState == IPP_JSTATE_CANCELED || jobState == IPP_JSTATE_ABORTED) {
        for (const char *key : {"job-state-message", "job-printer-state-message", "job-state-reasons"})
            if (!state.value(key).trimmed().isEmpty())
                return state.value(key).trimmed();
        return QStringLiteral("the print server stopped the job");
    }
    return QString();
}

class QtPrinterContext : public PrinterContext
{
public:
    /// `cupsQueue` names the CUPS printer the jobs go to; empty for a printer that only writes
    /// files.
    QtPrinterContext(std::unique_ptr<QPrinter> printer, bool color, QString pdfFolder, QString *lastFile,
                     QString cupsQueue = {})
        : m_printer(std::move(printer)), m_color(color), m_pdfFolder(std::move(pdfFolder)), m_lastFile(lastFile),
          m_cupsQueue(std::move(cupsQueue))
    {
        m_caps = capsOf(*m_printer, m_color);
    }
    ~QtPrinterContext() override
    {
        if (m_painter.isActive())
            m_painter.end();
        removeWorkFile();
        removeJobFile();
    }
    const DeviceCaps &caps() const override { return m_caps; }
    bool isColor() const override { return m_color; }
    QPaintDevice *device() override { return m_printer.get(); }

    bool startDoc(const QString &docName, const QString &outputFile) override
    {
        m_printer->setDocName(docName);
        QString file = outputFile;
        if (file.isEmpty() && !m_pdfFolder.isEmpty())
            file = uniquePdfName(docName);
        removeWorkFile();
        m_target = file;
        if (file.isEmpty() && !m_cupsQueue.isEmpty()) {
            // Qt hands its print file to CUPS and never says whether CUPS took it; the job goes
            // through a file of ours instead (not named .pdf, so that Qt keeps the printer's own
            // engine, resolution and margins), which endDoc hands over and checks.
            QTemporaryFile job(QDir::temp().filePath(QStringLiteral("folionex-job-XXXXXX.prn")));
            job.setAutoRemove(false);
            if (!job.open())
                return false;
            m_jobFile = job.fileName();
            m_printer->setOutputFileName(m_jobFile);
        }
        if (m_lastFile)
            *m_lastFile = file;
        m_pages = 0;
        m_fileError.clear();
        return true;
    }
    QPainter *startPage() override
    {
        if (m_pages == 0) {
            // The pages go to a file beside the one asked for, which takes its place only when it
            // is whole: a job that fails half-way leaves an existing file as it was.
            if (!m_target.isEmpty()) {
                if (!openWorkFile())
                    return nullptr;
                m_printer->setOutputFileName(m_workFile);
            }
            // Beginning the painter starts the first page, and opens the file.
            if (!m_painter.begin(m_printer.get())) {
                if (!m_target.isEmpty())
                    m_fileError = cannotWriteFile(m_target, whyNotWritten());
                removeWorkFile();
                return nullptr;
            }
            // Pictures go to the page as they are: barcodes and logos must not blur into JPEG
            // artefacts on their way into a PDF (the system's printers get PDF from Qt as well).
            m_painter.setRenderHint(QPainter::LosslessImageRendering);
        } else if (fileGone() || !m_printer->newPage()) {
            // Qt's writer refuses a new page once a write into its file failed (a full disk).
            if (m_fileError.isEmpty() && !m_target.isEmpty())
                m_fileError = cannotWriteFile(m_target, whyNotWritten());
            return nullptr;
        }
        ++m_pages;
        m_caps = capsOf(*m_printer, m_color);
        return &m_painter;
    }
    void endPage() override {}
    QString endDoc() override
    {
        const bool painted = m_painter.isActive();
        // The painter's end writes the rest of the file: a full disk or a vanished folder shows here.
        const bool written = !painted || m_painter.end();
        m_pages = 0;
        QString failure;
        if (painted && !m_target.isEmpty()) {
            // A job that failed on the way never takes the target's place, whatever its end says.
            if (!written)
                m_fileError = cannotWriteFile(m_target, whyNotWritten());
            else if (m_fileError.isEmpty() && !fileGone())
                replaceTarget();
            failure = m_fileError;
        } else if (!written || (painted && fileGone())) {
            failure = m_fileError.isEmpty() ? QStringLiteral("the print file could not be written") : m_fileError;
        } else if (painted && !m_jobFile.isEmpty()) {
            failure = submitCupsJob(*m_printer, m_cupsQueue, m_jobFile);
        }
        removeWorkFile();
        removeJobFile();
        return failure;
    }
    void abortDoc() override
    {
        m_printer->abort();
        if (m_painter.isActive())
            m_painter.end();
        m_pages = 0;
        removeWorkFile();
        removeJobFile();
    }
    void reset(const DeviceMode &mode) override
    {
        // Between pages Qt takes a new layout for the page that comes next.
        mode.apply(*m_printer);
        m_caps = capsOf(*m_printer, m_color);
    }

    QString fileError() const override { return m_fileError; }

private:
    /// The file the pages are written into: the work file beside the target, or the CUPS job file.
    QString writtenFile() const { return m_workFile.isEmpty() ? m_jobFile : m_workFile; }

    /// Whether the file the pages go to has gone from its place (its folder was removed while the
    /// job ran): Qt's writer goes on writing into the file it holds open, which nobody can reach,
    /// and ends without an error. Says why in m_fileError, naming the file asked for.
    bool fileGone()
    {
        const QString file = writtenFile();
        if (file.isEmpty() || QFileInfo::exists(file))
            return false;
        m_fileError = cannotWriteFile(m_target.isEmpty() ? file : m_target, fileErrorText(ENOENT));
        return true;
    }

    /// Why the printer could not write its file, in the user's words: what the PDF printer's
    /// writes answered, else what the file and its folder tell now.
    QString whyNotWritten() const
    {
        const QString failure = pdfFileFailure(*m_printer);
        if (!failure.isEmpty())
            return failure;
        return fileErrorText(QFile(m_workFile.isEmpty() ? m_target : m_workFile));
    }

    /// Makes the work file beside the target, as QSaveFile would: a new file (with the rights a new
    /// file gets) named after the target, "report.x7Kq2P.pdf" for "report.pdf". A target that
    /// cannot be replaced (a folder, a file this program may not write) is refused here.
    bool openWorkFile()
    {
        const QFileInfo target(m_target);
        if (target.isDir()) {
            m_fileError = cannotWriteFile(m_target, fileErrorText(EISDIR));
            return false;
        }
        if (target.exists() && !target.isWritable()) {
            m_fileError = cannotWriteFile(m_target, fileErrorText(EACCES));
            return false;
        }
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        const QString suffix = target.suffix();
        const QString base = target.absolutePath() + u'/' + (suffix.isEmpty() ? target.fileName() : target.completeBaseName());
        for (int attempt = 0;; ++attempt) {
            QString letters;
            for (int i = 0; i < 6; ++i)
                letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
            const QString name = base + u'.' + letters + (suffix.isEmpty() ? QString() : u'.' + suffix);
            QFile work(name);
            if (work.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                m_workFile = name;
                return true;
            }
            if (QFileInfo::exists(name) && attempt < 100)
                continue;
            m_fileError = cannotWriteFile(m_target, fileErrorText(work));
            return false;
        }
    }

    /// Puts the whole work file in the target's place, with the rights the old file had.
    void replaceTarget()
    {
        if (QFileInfo::exists(m_target))
            QFile::setPermissions(m_workFile, QFile::permissions(m_target));
        if (::rename(QFile::encodeName(m_workFile).constData(), QFile::encodeName(m_target).constData()) != 0) {
            m_fileError = cannotWriteFile(m_target, fileErrorText(errno));
            return;
        }
        m_workFile.clear();
    }

    void removeWorkFile()
    {
        if (m_workFile.isEmpty())
            return;
        QFile::remove(m_workFile);
        m_workFile.clear();
    }

    QString uniquePdfName(const QString &docName) const
    {
        QString base = docName.trimmed();
        for (QChar &ch : base)
            if (ch == u'/' || ch == u'\\' || ch == u':' || ch.unicode() < 32)
                ch = u'_';
        if (base.isEmpty() || base.startsWith(u'.'))
            base = QStringLiteral("Report");
        QDir().mkpath(m_pdfFolder);
        const QDir dir(m_pdfFolder);
        QString name = dir.filePath(base + QStringLiteral(".pdf"));
        for (int n = 2; QFileInfo::exists(name); ++n)
            name = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
        return name;
    }

    void removeJobFile()
    {
        if (m_jobFile.isEmpty())
            return;
        QFile::remove(m_jobFile);
        m_jobFile.clear();
        // The next job of this context goes to CUPS again, not to the file just removed.
        m_printer->setOutputFileName(QString());
    }

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    DeviceCaps m_caps;
    bool m_color;
    QString m_pdfFolder;
    QString *m_lastFile;
    QString m_cupsQueue;
    QString m_jobFile;
    QString m_target;   // the file the job is to give, empty for a job that goes to CUPS
    QString m_workFile; // the file beside it that the pages are written into
    QString m_fileError;
    int m_pages = 0;
};

bool runPageSetupDialog(QPrinter &printer, DeviceMode &mode, QWidget *parent)
{
    mode.apply(printer);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int source = mode.defaultSource;
    mode = DeviceMode::fromPrinter(printer);
    mode.defaultSource = source;
    return true;
}

} // namespace

// ---- Qt (CUPS) backend ----------------------------------------------------------------------------

QList<PrinterEntry> QtPrinterBackend::printers()
{
    QList<PrinterEntry> list;
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        list.append({name, QString(), QPrinterInfo::printerInfo(name).isRemote()});
    return list;
}

QString QtPrinterBackend::defaultPrinterName()
{
    // A default changed in the system's settings is seen within a second.
    constexpr qint64 kFreshMs = 1000;
    if (!m_defaultAsked.isValid() || m_defaultAsked.elapsed() >= kFreshMs) {
        m_defaultName = QPrinterInfo::defaultPrinterName();
        m_defaultAsked.start();
    }
    return m_defaultName;
}

DriverCapabilities QtPrinterBackend::capabilities(const QString &printer)
{
    DriverCapabilities caps;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    int driverCode = DMPAPER_USER;
    for (const QPageSize &ps : info.supportedPageSizes()) {
        int code = ps.windowsId();
        if (code <= 0)
            code = ++driverCode; // sizes Windows has no code for get driver codes above the custom one
        const QSizeF mm = ps.size(QPageSize::Millimeter);
        caps.paperNames << ps.name();
        caps.paperCodes << code;
        caps.paperSizes << QSize(int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10)));
    }
    caps.copies = 1;
    return caps;
}

bool QtPrinterBackend::deviceMode(const QString &printer, DeviceMode &mode)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return false;
    QPrinter p(info, QPrinter::HighResolution);
    mode = DeviceMode::fromPrinter(p);
    return true;
}

std::unique_ptr<PrinterContext> QtPrinterBackend::createContext(const QString &printer, const DeviceMode &mode)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return nullptr;
    auto p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!p->isValid())
        return nullptr;
    DeviceMode m = mode;
    resolveDriverPaper(m, capabilities(printer));
    m.apply(*p);
    const QList<QPrinter::ColorMode> modes = info.supportedColorModes();
    const bool color = modes.isEmpty() || modes.contains(QPrinter::Color);
    return std::make_unique<QtPrinterContext>(std::move(p), color, QString(), nullptr, printer);
}

bool QtPrinterBackend::propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *parent)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return false;
    QPrinter p(info, QPrinter::HighResolution);
    return runPageSetupDialog(p, mode, parent);
}

// ---- PDF backend ----------------------------------------------------------------------------------

namespace {
QString &pdfFolderSetting()
{
    static QString folder;
    return folder;
}
} // namespace

QString pdfOutputFolder()
{
    if (!pdfFolderSetting().isEmpty())
        return pdfFolderSetting();
    const QString env = qEnvironmentVariable("FOLIONEX_PDF_FOLDER");
    if (!env.isEmpty())
        return env;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

void setPdfOutputFolder(const QString &folder) { pdfFolderSetting() = folder; }

PdfPrinterBackend::PdfPrinterBackend(QString folder, QString name) : m_folder(std::move(folder)), m_name(std::move(name)) {}

QList<PrinterEntry> PdfPrinterBackend::printers() { return {{m_name, QString(), false}}; }

DriverCapabilities PdfPrinterBackend::capabilities(const QString &)
{
    // The common sheets by their Windows codes; any other size goes through the custom paper.
    static const QPageSize::PageSizeId ids[] = {
        QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid, QPageSize::A3,
        QPageSize::A4,     QPageSize::A5,    QPageSize::B4,        QPageSize::B5,      QPageSize::Envelope10,
        QPageSize::DLE,    QPageSize::C5E,
    };
    DriverCapabilities caps;
    for (QPageSize::PageSizeId id : ids) {
        const QPageSize ps(id);
        const QSizeF mm = ps.size(QPageSize::Millimeter);
        caps.paperNames << ps.name();
        caps.paperCodes << ps.windowsId();
        caps.paperSizes << QSize(int(std::lround(mm.width() * 10)), int(std::lround(mm.height() * 10)));
    }
    caps.copies = 1;
    return caps;
}

bool PdfPrinterBackend::deviceMode(const QString &printer, DeviceMode &mode)
{
    if (printer.compare(m_name, Qt::CaseInsensitive) != 0)
        return false;
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    mode = DeviceMode::fromPrinter(p);
    return true;
}

std::unique_ptr<PrinterContext> PdfPrinterBackend::createContext(const QString &printer, const DeviceMode &mode)
{
    if (printer.compare(m_name, Qt::CaseInsensitive) != 0)
        return nullptr;
    std::unique_ptr<QPrinter> p = newPdfFilePrinter();
    DeviceMode m = mode;
    resolveDriverPaper(m, capabilities(printer));
    m.apply(*p);
    const QString folder = m_folder.isEmpty() ? pdfOutputFolder() : m_folder;
    return std::make_unique<QtPrinterContext>(std::move(p), true, folder, &m_lastFile);
}

bool PdfPrinterBackend::propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *parent)
{
    if (printer.compare(m_name, Qt::CaseInsensitive) != 0)
        return false;
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    return runPageSetupDialog(p, mode, parent);
}

// ---- System backend -------------------------------------------------------------------------------

SystemPrinterBackend::SystemPrinterBackend() = default;

PrinterBackend &SystemPrinterBackend::route(const QString &printer)
{
    if (printer.compare(m_pdf.name(), Qt::CaseInsensitive) == 0)
        return m_pdf;
    return m_qt;
}

QList<PrinterEntry> SystemPrinterBackend::printers() { return m_qt.printers() + m_pdf.printers(); }

QString SystemPrinterBackend::defaultPrinterName()
{
    const QString name = m_qt.defaultPrinterName();
    return name.isEmpty() ? m_pdf.name() : name;
}

DriverCapabilities SystemPrinterBackend::capabilities(const QString &printer) { return route(printer).capabilities(printer); }
bool SystemPrinterBackend::deviceMode(const QString &printer, DeviceMode &mode) { return route(printer).deviceMode(printer, mode); }
std::unique_ptr<PrinterContext> SystemPrinterBackend::createContext(const QString &printer, const DeviceMode &mode)
{
    return route(printer).createContext(printer, mode);
}
bool SystemPrinterBackend::propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *parent)
{
    return route(printer).propertiesDialog(printer, mode, parent);
}

namespace {
std::unique_ptr<PrinterBackend> &installedBackend()
{
    static std::unique_ptr<PrinterBackend> backend;
    return backend;
}
} // namespace

PrinterBackend &printerBackend()
{
    auto &b = installedBackend();
    if (!b)
        b = std::make_unique<SystemPrinterBackend>();
    return *b;
}

void setPrinterBackend(std::unique_ptr<PrinterBackend> backend) { installedBackend() = std::move(backend); }

// ---- Fake backend ---------------------------------------------------------------------------------

namespace {

class FakeContext : public PrinterContext
{
public:
    FakeContext(FakePrinterBackend &backend, FakePrinterBackend::Printer printer, const DeviceMode &mode)
        : m_backend(backend), m_printer(std::move(printer)), m_mode(mode), m_measure(8, 8, QImage::Format_RGB32)
    {
        m_measure.setDotsPerMeterX(int(std::lround(m_printer.dpiX / 0.0254)));
        m_measure.setDotsPerMeterY(int(std::lround(m_printer.dpiY / 0.0254)));
        computeCaps();
    }
    ~FakeContext() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    const DeviceCaps &caps() const override { return m_caps; }
    bool isColor() const override { return m_printer.color; }
    QPaintDevice *device() override
    {
        if (m_painter.isActive())
            return m_picture.get();
        return &m_measure;
    }
    bool startDoc(const QString &docName, const QString &outputFile) override
    {
        FakePrinterBackend::Job job;
        job.printer = m_printer.name;
        job.docName = docName;
        job.outputFile = outputFile;
        m_backend.jobs.append(job);
        m_job = int(m_backend.jobs.size()) - 1;
        return true;
    }
    QPainter *startPage() override
    {
        if (m_job < 0)
            return nullptr;
        if (m_painter.isActive())
            m_painter.end();
        m_picture = std::make_shared<QPicture>();
        m_painter.begin(m_picture.get());
        m_backend.jobs[m_job].pages.append({m_mode, m_caps, m_picture});
        return &m_painter;
    }
    void endPage() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    QString endDoc() override
    {
        endPage();
        QString failure;
        if (m_job >= 0) {
            m_backend.jobs[m_job].ended = true;
            failure = m_printer.refuseJobs;
        }
        m_job = -1;
        return failure;
    }
    void abortDoc() override
    {
        endPage();
        if (m_job >= 0)
            m_backend.jobs[m_job].aborted = true;
        m_job = -1;
    }
    void reset(const DeviceMode &mode) override
    {
        m_mode = mode;
        computeCaps();
    }

private:
    void computeCaps()
    {
        DeviceMode m = m_mode;
        resolveDriverPaper(m, m_printer.caps);
        QSizeF tenths;
        const qsizetype i = m_printer.caps.paperCodes.indexOf(m.paperSize);
        if (m.paperSize != DMPAPER_USER && i >= 0 && i < m_printer.caps.paperSizes.size())
            tenths = m_printer.caps.paperSizes[i];
        else if (m.pageSize().isValid())
            tenths = m.pageSize().size(QPageSize::Millimeter) * 10;
        else
            tenths = QSizeF(2100, 2970);
        if (m.orientation == DMORIENT_LANDSCAPE)
            tenths.transpose();
        DeviceCaps c;
        c.logPixelsX = m_printer.dpiX;
        c.logPixelsY = m_printer.dpiY;
        c.physicalWidth = int(std::lround(tenths.width() / 254.0 * m_printer.dpiX));
        c.physicalHeight = int(std::lround(tenths.height() / 254.0 * m_printer.dpiY));
        c.physicalOffsetX = m_printer.offsets.left();
        c.physicalOffsetY = m_printer.offsets.top();
        c.horzRes = c.physicalWidth - m_printer.offsets.left() - m_printer.offsets.right();
        c.vertRes = c.physicalHeight - m_printer.offsets.top() - m_printer.offsets.bottom();
        c.bitsPixel = m_printer.color ? 24 : 1;
        c.numColors = m_printer.color ? -1 : 2;
        m_caps = c;
    }

    FakePrinterBackend &m_backend;
    FakePrinterBackend::Printer m_printer;
    DeviceMode m_mode;
    DeviceCaps m_caps;
    QImage m_measure;
    QPainter m_painter;
    std::shared_ptr<QPicture> m_picture;
    int m_job = -1;
};

} // namespace

const FakePrinterBackend::Printer *FakePrinterBackend::find(const QString &name) const
{
    for (const Printer &p : table)
        if (p.name == name)
            return &p;
    return nullptr;
}

QList<PrinterEntry> FakePrinterBackend::printers()
{
    QList<PrinterEntry> list;
    for (const Printer &p : std::as_const(table))
        list.append({p.name, p.port, p.remote});
    return list;
}

DriverCapabilities FakePrinterBackend::capabilities(const QString &printer)
{
    const Printer *p = find(printer);
    return p ? p->caps : DriverCapabilities{};
}

bool FakePrinterBackend::deviceMode(const QString &printer, DeviceMode &mode)
{
    const Printer *p = find(printer);
    if (!p || p->refuseDeviceMode)
        return false;
    mode = p->driverMode;
    return true;
}

std::unique_ptr<PrinterContext> FakePrinterBackend::createContext(const QString &printer, const DeviceMode &mode)
{
    const Printer *p = find(printer);
    if (!p || p->refuseContext)
        return nullptr;
    return std::make_unique<FakeContext>(*this, *p, mode);
}

bool FakePrinterBackend::propertiesDialog(const QString &printer, DeviceMode &mode, QWidget *)
{
    if (!find(printer) || !dialog)
        return false;
    return dialog(mode);
}

} // namespace vcl
