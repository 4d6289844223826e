// core/ppPrintr_Printer.cpp
// The printer object, its canvas and its font dialog.
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>
#include <cmath>

namespace {
/// "The printer <printername> did not take the print job: <message>".
constexpr int kJobRefusedText = 2006;
} // namespace

// ---- Printer canvas -------------------------------------------------------------------------------

void TppPrinterCanvas::UpdateFont()
{
    if (!m_printer)
        return;
    // The font is written only when something differs, so repeated calls settle. The resolution
    // query may itself make the context through GetDC, which calls updateCanvasDevice and so this
    // method again. The inner call converts the font first, and the outer one then finds the
    // resolutions equal.
    vcl::Font *f = font();
    const int ppi = m_printer->GetPixelsPerInch().height();
    if (ppi > 0 && f->pixelsPerInch() != ppi) {
        // The same point size at the printer's resolution: text has its size on paper.
        const int size = f->size();
        // The point size is read before the resolution changes and written back after it, so the
        // points stay and the pixels follow: 10 points are about 13 pixels at 96 dpi and 83 at 600
        // dpi.
        f->setPixelsPerInch(ppi);
        f->setSize(size);
    }
    if (!m_printer->IsColor()) {
        // System colours are resolved to RGB before the comparison, so one that stands for black
        // or white keeps its stored value. White stays white; red, for instance, becomes black.
        // The font itself is changed, so the former colour is not kept here.
        const vcl::TColor rgb = vcl::colorToRGB(f->color());
        if (rgb != vcl::clBlack && rgb != vcl::clWhite)
            f->setColor(vcl::clBlack);
    }
}

void TppPrinterCanvas::createHandle()
{
    // UpdateFont normally makes the context already, by asking for the resolution. GetDC then
    // returns at once, and it is updateCanvasDevice, called from GetDC, that gives the canvas its
    // device.
    UpdateFont();
    if (m_printer)
        m_printer->GetDC();
}

// The printer's context may have been replaced since the font was last fitted, so resolution and
// colour are checked again here.
void TppPrinterCanvas::changing() { UpdateFont(); }

// ---- Custom printer -------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TppCustomPrinter)
VCL_DEFINE_CLASS(TppPrinter)

TppCustomPrinter::TppCustomPrinter() = default;

TppCustomPrinter::~TppCustomPrinter()
{
    // A job still running is aborted, not ended: EndDoc can throw, which a destructor must not do.
    if (m_printing && m_context)
        m_context->abortDoc();
    // The canvas works on the device and painter that the context handed out, so it must let go of
    // them before the context is destroyed.
    if (m_canvas)
        m_canvas->releaseDevice();
    m_context.reset();
    m_canvas.reset();
}

QString TppCustomPrinter::GetPrinterName() const
{
    // Resolved anew at each call, so the answer follows a change of the system's default printer.
    // The text can be empty when the list finds no entry for that default.
    if (m_printerName.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0)
        return ppPrinterList()->GetDefaultPrinterName();
    return m_printerName;
}

TppPrinterInfo *TppCustomPrinter::GetPrinterInfo()
{
    TppPrinterList *list = ppPrinterList();
    // The list owns its entries, so the cached pointer may be used only within the generation it
    // was found in. The cache starts at -1 and the list at 0 or later, so the first call looks the
    // name up. A null result is cached too, until the next Refresh.
    if (m_printerInfoGeneration != list->Generation()) {
        m_printerInfo = list->GetPrinterInfo(m_printerName);
        m_printerInfoGeneration = list->Generation();
    }
    return m_printerInfo;
}

TppPrinterCapabilities *TppCustomPrinter::GetCapabilities()
{
    TppPrinterInfo *info = GetPrinterInfo();
    return info ? info->GetCapabilities() : nullptr;
}

void TppCustomPrinter::SetPrinterName(const QString &aName)
{
    if (m_printing)
        return;
    TppPrinterList *list = ppPrinterList();
    TppPrinterInfo *info = list->GetPrinterInfo(aName);
    // An entry that is already selected changes nothing, even under another of its names, so the
    // context and the driver settings survive.
    if (!info || info == GetPrinterInfo())
        return;
    releaseDC();
    releaseDevMode();
    // "Default" is stored as the word itself so that it goes on following the system. Other names
    // are stored as the entry's own: an unknown name ends up as the name of the printer found in
    // its place.
    m_printerName = aName.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Default") : info->Name;
    m_printerInfo = info;
    m_printerInfoGeneration = list->Generation();
}

const vcl::DeviceMode *TppCustomPrinter::GetDevMode()
{
    if (!m_devModeRead) {
        // Marked as read before the driver is asked, so a driver that gives no settings is asked
        // once and not at each call. releaseDevMode clears the mark for the next printer.
        m_devModeRead = true;
        TppPrinterInfo *info = GetPrinterInfo();
        vcl::DeviceMode mode;
        if (info && !info->DeviceName().isEmpty() && !dynamic_cast<TppScreenPrinterInfo *>(info) &&
            vcl::printerBackend().deviceMode(info->DeviceName(), mode)) {
            m_devMode = mode;
            // Kept apart from the settings because SetDevMode can later put another bin into them.
            // SetupToDevMode and DevModeToSetup use this code as the meaning of the "Default" bin.
            m_defaultBinCode = mode.defaultSource;
        }
    }
    return m_devMode ? &*m_devMode : nullptr;
}

std::optional<vcl::DeviceMode> TppCustomPrinter::CopyDevMode()
{
    const vcl::DeviceMode *m = GetDevMode();
    if (!m)
        return std::nullopt;
    return *m;
}

void TppCustomPrinter::SetDevMode(const vcl::DeviceMode &aDevMode)
{
    m_devMode = aDevMode;
    m_devModeRead = true;
    // A running job lives in its context, so that context cannot be thrown away here; NewPage
    // applies the settings with reset. Outside a job, dropping the context is enough, as the next
    // GetDC makes one from the new settings.
    if (m_printing)
        m_devModePending = true;
    else
        releaseDC();
}

void TppCustomPrinter::releaseDevMode()
{
    m_devMode.reset();
    m_devModeRead = false;
    m_defaultBinCode = kPPDefaultBinCode;
}

void TppCustomPrinter::releaseDC()
{
    // The order matters: canvas first, then the page painter, then the context that both depend
    // on. A job is not ended here, so EndDoc has to finish it beforehand.
    if (m_canvas)
        m_canvas->releaseDevice();
    m_pagePainter = nullptr;
    m_context.reset();
    m_screenDC = false;
}

void TppCustomPrinter::updateCanvasDevice()
{
    if (!m_canvas)
        return;
    // An open page has a painter and is drawn on. Between pages and outside a job the context only
    // serves for measuring.
    if (m_screenDC)
        m_canvas->setMeasuringDevice(&m_screenImage, vcl::DeviceCaps::screen());
    else if (m_context && m_pagePainter)
        m_canvas->setPainter(m_pagePainter, m_context->device(), m_context->caps());
    else if (m_context)
        m_canvas->setMeasuringDevice(m_context->device(), m_context->caps());
    // With no context yet, this call can make one through GetPixelsPerInch and GetDC, which comes
    // back here. The recursion ends because GetDC sets m_context or m_screenDC before calling this
    // method.
    m_canvas->UpdateFont();
}

bool TppCustomPrinter::GetDC()
{
    if (m_context || m_screenDC)
        return true;
    TppPrinterInfo *info = GetPrinterInfo();
    if (!info || !info->Usable || info->DeviceName().isEmpty())
        return false;
    if (dynamic_cast<TppScreenPrinterInfo *>(info)) {
        // BeginDoc sets m_printing before it calls GetDC, which is how a job on the screen entry
        // is told apart from mere measuring.
        if (m_printing)
            throw EPrintError(QStringLiteral("Screen printer does not support printing."));
        // Set before the canvas is updated: updateCanvasDevice reads the flag, and its font update
        // calls GetDC again, which must then return at once.
        m_screenDC = true;
        updateCanvasDevice();
        return true;
    }
    const vcl::DeviceMode *mode = GetDevMode();
    m_context = vcl::printerBackend().createContext(info->DeviceName(), mode ? *mode : vcl::DeviceMode{});
    if (!m_context) {
        // This printer gives no context from now on; measuring falls back to the screen.
        info->Usable = false;
        return false;
    }
    updateCanvasDevice();
    return true;
}

TppPrinterCanvas *TppCustomPrinter::GetCanvas()
{
    if (!m_canvas) {
        // Stored in m_canvas before the device is set, because updateCanvasDevice does nothing
        // while the member is empty.
        m_canvas = std::make_unique<TppPrinterCanvas>(this);
        updateCanvasDevice();
    }
    return m_canvas.get();
}

QSize TppCustomPrinter::GetPixelsPerInch()
{
    // Both tests are needed: for the screen entry GetDC succeeds while m_context stays null, and
    // the screen's resolution below applies.
    if (GetDC() && m_context)
        return QSize(m_context->caps().logPixelsX, m_context->caps().logPixelsY);
    const int ppi = vcl::Application::screenPixelsPerInch();
    return QSize(ppi, ppi);
}

QMargins TppCustomPrinter::GetUnprintableMargins()
{
    if (!GetDC() || !m_context)
        return {};
    const vcl::DeviceCaps &c = m_context->caps();
    // Example: a sheet 4960 pixels wide with an offset of 100 and 4700 printable pixels leaves
    // 4960 - 100 - 4700 = 160 on the right. Without a printer context all four margins are zero.
    return QMargins(c.physicalOffsetX, c.physicalOffsetY, c.physicalWidth - c.physicalOffsetX - c.horzRes,
                    c.physicalHeight - c.physicalOffsetY - c.vertRes);
}

bool TppCustomPrinter::IsColor()
{
    GetDC();
    // Without a context the answer is colour, so UpdateFont leaves colours alone when measuring on
    // the screen.
    return m_context ? m_context->isColor() : true;
}

void TppCustomPrinter::BeginDoc()
{
    if (m_printing)
        return;
    // Set before GetDC so that the screen entry refuses the job. The measuring context is then
    // dropped, and the job gets a fresh one made from the current settings, which is why none are
    // pending any more.
    m_printing = true;
    m_pageCount = 0;
    m_pageOpen = false;
    m_devModePending = false;
    releaseDC();
    try {
        // A job that cannot start must not look as if it printed.
        if (!GetDC() || !m_context)
            throw EPrintError(QStringLiteral("The printer %1 cannot print.").arg(GetPrinterName()));
        if (!m_context->startDoc(DocumentName, OutputFileName))
            throw EPrintError(QStringLiteral("The printer %1 refused the print job.").arg(GetPrinterName()));
    } catch (...) {
        // Whatever was thrown, the printer goes back to its idle state before the error travels
        // on, so it can measure again and BeginDoc can be retried.
        m_printing = false;
        releaseDC();
        throw;
    }
}

void TppCustomPrinter::NewPage()
{
    // A second call while a page is open is ignored, so EndPage has to come between two pages.
    if (!m_printing || m_pageOpen || !m_context)
        return;
    if (m_devModePending && m_devMode) {
        // New settings can only take effect between pages, so the reset must come before
        // startPage.
        m_context->reset(*m_devMode);
        m_devModePending = false;
    }
    QPainter *painter = m_context->startPage();
    // On this error the job stays open without a page, and the page is not counted. The caller
    // still has to end the job with EndDoc.
    if (!painter) {
        // A printer that writes a file says which file and why, as the file devices do.
        const QString fileError = m_context->fileError();
        throw EPrintError(fileError.isEmpty() ? QStringLiteral("The printer %1 cannot start a page.").arg(GetPrinterName())
                                              : fileError);
    }
    // Must be set before updateCanvasDevice, which moves the canvas from measuring to drawing once
    // it finds a painter.
    m_pagePainter = painter;
    m_pageOpen = true;
    ++m_pageCount;
    updateCanvasDevice();
}

void TppCustomPrinter::EndPage()
{
    if (!m_printing || !m_pageOpen)
        return;
    // What the canvas still holds back has to reach the page before the page is closed.
    if (m_canvas)
        m_canvas->flush();
    m_context->endPage();
    m_pageOpen = false;
    // Cleared before the canvas is updated, so that it returns to measuring on the context instead
    // of keeping the finished page's painter.
    m_pagePainter = nullptr;
    updateCanvasDevice();
}

void TppCustomPrinter::EndDoc()
{
    if (!m_printing)
        return;
    if (m_pageOpen)
        EndPage();
    if (m_canvas)
        m_canvas->releaseDevice();
    // Both texts are fetched before releaseDC destroys the context, and thrown only after the
    // state is reset, so a failed job still leaves the printer ready for the next BeginDoc. When
    // both are present, the file error is the one reported.
    const QString failure = m_context ? m_context->endDoc() : QString();
    const QString fileError = m_context ? m_context->fileError() : QString();
    m_printing = false;
    m_pageOpen = false;
    m_pageCount = 0;
    releaseDC();
    // A file that could not be written is named with its cause, as the file devices name theirs.
    if (!fileError.isEmpty())
        throw EPrintError(fileError);
    // A job the printing system did not take is lost: the user must hear of it, with its reason.
    if (!failure.isEmpty())
        throw EPrintError(ppLoadStrFmt(kJobRefusedText, {GetPrinterName(), failure},
                                       {QStringLiteral("<printername>"), QStringLiteral("<message>")}));
}

bool TppCustomPrinter::ShowPropertiesDialog()
{
    QWidget *parent = QApplication::activeWindow();
    TppPrinterInfo *info = GetPrinterInfo();
    if (!parent || !info)
        return false;
    // The dialog edits a copy, so cancelling leaves the printer's settings as they were. Accepted
    // settings reach the printer only; a TppPrinter's setup follows when DevModeToSetup is called.
    std::optional<vcl::DeviceMode> copy = CopyDevMode();
    if (!copy)
        return false;
    if (!vcl::printerBackend().propertiesDialog(info->DeviceName(), *copy, parent))
        return false;
    SetDevMode(*copy);
    return true;
}

// ---- Printer --------------------------------------------------------------------------------------

TppPrinter::TppPrinter() : m_setup(vcl::make<TppPrinterSetup>())
{
    // The hooks hold a plain pointer to this printer, which owns the setup and frees it in its
    // destructor. OnGetPrinter makes the setup convert printer pixels with this printer rather
    // than the shared one.
    m_setup->OnPageDefChange.bind([this](vcl::Object *s) { setupChanged(s); });
    m_setup->OnChange.bind([this](vcl::Object *s) { setupChanged(s); });
    m_setup->OnGetPrinter.bind([this](vcl::Object *, TppPrinter *&aPrinter) { aPrinter = this; });
}

TppPrinter::~TppPrinter() { vcl::freeAndNil(m_setup); }

// SetupToDevMode mutes the setup while it works, so its own changes do not lead back here.
void TppPrinter::setupChanged(vcl::Object *) { SetupToDevMode(); }

void TppPrinter::SetPrinterSetup(TppPrinterSetup *aSetup)
{
    if (!aSetup)
        return;
    TppPrinterInfo *info = GetPrinterInfo();
    // Equal setups are not enough: both may say "Default" while the selected entry is no longer
    // the default printer, so the names are compared as well.
    if (m_setup->IsEqual(aSetup) && (!info || info->Name == aSetup->PrinterDescription()))
        return;
    // Muted so that the values do not reach the driver one by one through setupChanged; a single
    // SetupToDevMode at the end maps them together.
    m_setup->setActive(false);
    if (!Printing() && m_setup->PrinterName() != aSetup->PrinterName())
        m_setup->setPrinterName(aSetup->PrinterName());
    m_setup->assign(aSetup);
    m_setup->setActive(true);
    SetupToDevMode();
}

void TppPrinter::GetPaperSizeTenths(int &aWidth, int &aLength)
{
    // Straight from the stored thousandths: the driver gets the size the user chose, not one
    // rounded through whole millimetres or screen pixels.
    const TppPageDef *p = m_setup->PageDef();
    // The page stores its sides as laid out, the driver wants them in portrait order. Landscape A4
    // is stored as 297000 by 210000, so w is 210000 and l is 297000, giving 2100 and 2970.
    const bool landscape = m_setup->Orientation() == poLandscape;
    const int w = landscape ? p->mmHeight() : p->mmWidth();
    const int l = landscape ? p->mmWidth() : p->mmHeight();
    aWidth = int(std::lround(w / 100.0));
    aLength = int(std::lround(l / 100.0));
}

void TppPrinter::SetupToDevMode()
{
    // The former state is put back on both ways out, since a caller may have muted the setup
    // itself.
    const bool wasActive = m_setup->Active();
    m_setup->setActive(false);
    // The printer comes first, because the settings copied below must be those of the printer the
    // setup names.
    SetPrinterName(m_setup->PrinterName());
    DocumentName = m_setup->DocumentName();
    std::optional<vcl::DeviceMode> mode = CopyDevMode();
    if (!mode) {
        m_setup->setActive(wasActive);
        return;
    }
    // The mask is replaced, not extended: it names the members the driver is to heed, and the
    // branches below add size and bin only when they fill them.
    mode->fields = vcl::DM_ORIENTATION | vcl::DM_PAPERSIZE | vcl::DM_COPIES | vcl::DM_DUPLEX;
    // Copies and collation are made by the printer device, page by page.
    mode->copies = 1;
    // The driver counts duplex modes from 1, the setup from 0; DevModeToSetup takes the 1 off
    // again.
    mode->duplex = int(m_setup->Duplex()) + 1;
    mode->orientation = m_setup->Orientation() == poLandscape ? vcl::DMORIENT_LANDSCAPE : vcl::DMORIENT_PORTRAIT;
    mode->paperSize = m_setup->GetPaperCode();
    // A paper that the driver lists under code 0 or a code of its own (the PDF printer's B5 and
    // Executive) is only found by its size: without it the driver would print on its default sheet
    // while the report lays out on the chosen one.
    int tableWidth = 0;
    int tableHeight = 0;
    ppPaperSizeOfCode(mode->paperSize, tableWidth, tableHeight);
    // Code 9 (A4) has a table size and goes out alone. Codes 0 and 48 give 0 × 0 in the table, so
    // they carry the size and name, as the custom code does.
    if (mode->paperSize == kPPCustomPaperCode || tableWidth <= 0 || tableHeight <= 0) {
        mode->fields |= vcl::DM_PAPERLENGTH | vcl::DM_PAPERWIDTH;
        GetPaperSizeTenths(mode->paperWidth, mode->paperLength);
        mode->formName = m_setup->PaperName();
    }
    if (const TppPrinterCapabilities *caps = GetCapabilities()) {
        qsizetype found = -1;
        for (qsizetype k = 0; k < caps->BinNames.size(); ++k)
            if (caps->BinNames[k].compare(m_setup->BinName(), Qt::CaseInsensitive) == 0) {
                found = k;
                break;
            }
        if (found >= 0 && found < caps->BinCodes.size()) {
            // BinNames and BinCodes are parallel, so the index of the first matching name gives
            // the code. For "Default" the bin the driver reported at first is used instead of the
            // listed code. A bin this printer lacks leaves the source unflagged.
            mode->defaultSource = caps->BinNames[found] == QStringLiteral("Default") ? DefaultBinCode()
                                                                                      : caps->BinCodes[found].toInt();
            mode->fields |= vcl::DM_DEFAULTSOURCE;
        }
    }
    // Outside a job this drops the context, so the next measurement uses the new paper; during a
    // job the settings wait for the next page.
    SetDevMode(*mode);
    m_setup->setActive(wasActive);
}

void TppPrinter::DevModeToSetup()
{
    std::optional<vcl::DeviceMode> mode = CopyDevMode();
    if (!mode)
        return;
    const bool wasActive = m_setup->Active();
    // Muted because each setter below would otherwise run SetupToDevMode and write a half-read
    // setup back to the driver.
    m_setup->setActive(false);
    if (m_setup->PrinterName() != GetPrinterName())
        m_setup->setPrinterName(GetPrinterName());
    if (mode->fields & vcl::DM_DUPLEX)
        m_setup->setDuplex(TppDuplexType(std::clamp(mode->duplex - 1, 0, 2)));
    if (mode->fields & vcl::DM_ORIENTATION)
        m_setup->setOrientation(mode->orientation == vcl::DMORIENT_LANDSCAPE ? poLandscape : poPortrait);
    // Read after the orientation has been taken over, since takeSize swaps the sides by it.
    const bool landscape = m_setup->Orientation() == poLandscape;
    const TppUnitType units = m_setup->Units();
    // Takes the driver's size in tenths unless the page already has it: converting it into whole
    // millimetres or screen pixels would change a size the user chose (215.9 mm Letter to 216).
    auto takeSize = [&](int tenthsW, int tenthsL) {
        const TppPageDef *p = m_setup->PageDef();
        const int curW = int(std::lround((landscape ? p->mmHeight() : p->mmWidth()) / 100.0));
        const int curL = int(std::lround((landscape ? p->mmWidth() : p->mmHeight()) / 100.0));
        // One tenth of a millimetre of rounding is let through: a page of 215.9 mm gives 2159, and
        // a driver reporting 2160 leaves it alone.
        if (std::abs(curW - tenthsW) <= 1 && std::abs(curL - tenthsL) <= 1)
            return;
        // Back from portrait order to the page's own: 2100 by 2970 in landscape makes a page 2970
        // wide, and times 100 that is 297000 thousandths.
        const int pageW = landscape ? tenthsL : tenthsW;
        const int pageH = landscape ? tenthsW : tenthsL;
        m_setup->setPaperWidth(ppMMThousandthsToUnits(pageW * 100, units, axHorizontal, this));
        m_setup->setPaperHeight(ppMMThousandthsToUnits(pageH * 100, units, axVertical, this));
    };
    const TppPrinterCapabilities *caps = GetCapabilities();
    if ((mode->fields & vcl::DM_PAPERSIZE) && caps) {
        const QString code = QString::number(mode->paperSize);
        qsizetype i = caps->PaperCodes.indexOf(code);
        // Papers a driver lists under one code (0 for those the paper table lacks) are told apart
        // by the size that comes with them.
        if (mode->paperSize != kPPCustomPaperCode && (mode->fields & (vcl::DM_PAPERWIDTH | vcl::DM_PAPERLENGTH)) &&
            mode->paperWidth > 0 && mode->paperLength > 0) {
            // The tolerance is 10 tenths, or 1 mm. With papers of 1820 × 2570 and 1841 × 2667 both
            // under code 0, a reported 1840 × 2670 picks the second. If no size fits, the first
            // paper with the code stands.
            for (qsizetype k = 0; k < caps->PaperCodes.size() && k < caps->PaperWidths.size(); ++k)
                if (caps->PaperCodes[k] == code && std::abs(caps->PaperWidths[k].toInt() - mode->paperWidth) <= 10 &&
                    std::abs(caps->PaperHeights[k].toInt() - mode->paperLength) <= 10) {
                    i = k;
                    break;
                }
        }
        if (i >= 0) {
            m_setup->setPaperName(caps->PaperNames[i]);
            // The size follows the name, so that it has the last word on the page. The custom
            // paper is left out here because its list entry does not hold the chosen size; the
            // settings do, and they are used below.
            if (i < caps->PaperWidths.size() && mode->paperSize != kPPCustomPaperCode)
                takeSize(caps->PaperWidths[i].toInt(), caps->PaperHeights[i].toInt());
        }
    }
    if (mode->paperSize == kPPCustomPaperCode && mode->paperWidth > 0 && mode->paperLength > 0)
        takeSize(mode->paperWidth, mode->paperLength);
    if ((mode->fields & vcl::DM_DEFAULTSOURCE) && caps) {
        // Tested before the list is searched, so the driver's own default bin comes back as
        // "Default" and not under its listed name. A code the list lacks leaves the setup's bin
        // unchanged.
        if (mode->defaultSource == DefaultBinCode())
            m_setup->setBinName(QStringLiteral("Default"));
        else {
            const qsizetype b = caps->BinCodes.indexOf(QString::number(mode->defaultSource));
            if (b >= 0 && b < caps->BinNames.size())
                m_setup->setBinName(caps->BinNames[b]);
        }
    }
    m_setup->setActive(wasActive);
}

// ---- Printer font dialog --------------------------------------------------------------------------

TppPrinterFontDialog::TppPrinterFontDialog() : m_font(vcl::make<vcl::Font>()) {}

TppPrinterFontDialog::~TppPrinterFontDialog() { vcl::freeAndNil(m_font); }

void TppPrinterFontDialog::SetFont(const vcl::Font *aFont) { m_font->assign(const_cast<vcl::Font *>(aFont)); }

QPoint TppPrinterFontDialog::placement(const QRect &aScreen, const QSize &aSize)
{
    // Example: a 600 × 480 dialog on a 1920 × 1080 screen at the origin goes to x = 660 and y =
    // 600 / 3 = 200. Adding left and top keeps it on a screen that does not start at the origin.
    return QPoint(aScreen.left() + (aScreen.width() - aSize.width()) / 2,
                  aScreen.top() + (aScreen.height() - aSize.height()) / 3);
}

vcl::TFontCharset TppPrinterFontDialog::charsetOfFace(const QString &aFamily)
{
    // The script a Chinese system chooses first for a face: its own Chinese, Japanese or Korean
    // set when the face has one, else the Western set, else that of the face's alphabet.
    static const struct
    {
        QFontDatabase::WritingSystem system;
        int charset;
    } kOrder[] = {
        {QFontDatabase::SimplifiedChinese, 134}, {QFontDatabase::TraditionalChinese, 136},
        {QFontDatabase::Japanese, 128},          {QFontDatabase::Korean, 129},
        {QFontDatabase::Latin, 0},               {QFontDatabase::Greek, 161},
        {QFontDatabase::Cyrillic, 204},          {QFontDatabase::Hebrew, 177},
        {QFontDatabase::Arabic, 178},            {QFontDatabase::Thai, 222},
        {QFontDatabase::Vietnamese, 163},        {QFontDatabase::Symbol, 2},
    };
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(aFamily);
    // The first row that fits wins, so the order of the table decides: a face with both Japanese
    // and Latin gives 128, one with Latin and Cyrillic gives 0. A family the font database does
    // not know has no writing systems and falls through to the default.
    for (const auto &o : kOrder)
        if (systems.contains(o.system))
            return vcl::TFontCharset(o.charset);
    return vcl::DEFAULT_CHARSET;
}

bool TppPrinterFontDialog::Execute()
{
    if (!m_printer)
        return false;
    vcl::FontDialogRequest request;
    request.font = m_font->toQFont(vcl::Application::screenPixelsPerInch());
    // Set in points so that the dialog shows the stored size itself; Qt accepts only sizes above
    // zero, hence the minimum of 1.
    request.font.setPointSize(std::max(1, m_font->size()));
    request.color = vcl::toQColor(m_font->color());
    request.placement = &TppPrinterFontDialog::placement;
    vcl::FontDialogResult result;
    // Nothing has been written to m_font up to here, so cancelling leaves it as it was.
    if (!vcl::ModalRunner::current().fontDialog(request, result))
        return false;
    const QFont &chosen = result.font;
    // Only a new face takes the dialog's family and its character set: the same face chosen again
    // keeps the set the template stored, which Chinese templates rely on.
    if (chosen.family().compare(m_font->name(), Qt::CaseInsensitive) != 0 &&
        chosen.family().compare(vcl::mapFontFamily(m_font->name()), Qt::CaseInsensitive) != 0) {
        m_font->setCharset(charsetOfFace(chosen.family()));
        m_font->setName(chosen.family());
    }
    // A colour left as it was keeps its stored value, which may be a system colour.
    if (result.color.isValid() && result.color.rgb() != request.color.rgb())
        m_font->setColor(vcl::fromQColor(result.color));
    // Sizes become whole points, halves rounding up: 10.5 becomes 11. Qt reports -1 for a font
    // sized in pixels, which the minimum turns into 1.
    m_font->setSize(std::max(1, int(std::lround(chosen.pointSizeF()))));
    vcl::TFontStyles style;
    // The stored style knows only bold or not, so weights between normal and bold, such as medium,
    // come back as bold.
    if (chosen.weight() > QFont::Normal)
        style += vcl::fsBold;
    if (chosen.italic())
        style += vcl::fsItalic;
    if (chosen.underline())
        style += vcl::fsUnderline;
    if (chosen.strikeOut())
        style += vcl::fsStrikeOut;
    m_font->setStyle(style);
    return true;
}
