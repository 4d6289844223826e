// output/ppPrnDev.cpp
// The printer device (unit ppPrnDev): jobs, copies, progress texts and the drawing of text, line,
// shape and image commands in printer pixels.
#include "output/ppPrnDev.h"

#include "core/ppForms.h"
#include "core/ppPlainText.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/OutputUnits.h"
#include "output/ppDevCanvas.h"
#include "output/ppDrwCmd.h"
#include "output/ppDrwCmd_BarCode.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "core/ppRTTITable.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

#include <algorithm>
#include <exception>

VCL_DEFINE_CLASS(TppPrinterDevice)

void TppPrinterDevice::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_printer = std::make_unique<TppPrinter>();
}

void TppPrinterDevice::destroy()
{
    // A job the user cancelled after its last page keeps what was sent, as any cancelled print
    // does; a job still open for any other reason failed half-way and is aborted (the printer
    // does that when it goes), so that it does not look finished.
    if (Busy() && m_printer->Printing() && jobCancelled()) {
        try {
            m_printer->EndDoc();
        } catch (const std::exception &) {
            // Nobody is left to tell; the printer aborts the job below.
        }
    }
    m_canvas = nullptr;
    m_printer.reset();
    inherited::destroy();
}

// ---- job ----------------------------------------------------------------------------------------

void TppPrinterDevice::StartJob()
{
    if (Busy())
        return;
    inherited::StartJob();
    m_firstPage = true;
    m_collatedCopiesLeft = 1;
    showProgress(nullptr);
    if (m_beginDoc) {
        try {
            m_printer->BeginDoc();
        } catch (...) {
            m_busy = false;
            throw;
        }
    }
    m_canvas = m_printer->GetCanvas();
}

bool TppPrinterDevice::jobCancelled() const
{
    if (Cancelled())
        return true;
    // The producer that runs the print hears of the user's cancel first; its devices only at the
    // end of the job, which for collated copies is where the further copies are made.
    auto *producer = dynamic_cast<TppProducer *>(owner());
    return producer && producer->JobCancelled();
}

void TppPrinterDevice::EndJob()
{
    if (!Busy())
        return;
    // The end of a further copy's request: the document stays open for the copies still due.
    if (m_makingCopies)
        return;
    m_makingCopies = true;
    try {
        while (!jobCancelled() && !NextCopy()) {
        }
    } catch (...) {
        m_makingCopies = false;
        throw;
    }
    m_makingCopies = false;
    // A job the printing system refuses still ends here, and the refusal goes on to the user.
    std::exception_ptr refused;
    if (m_endDoc) {
        try {
            m_printer->EndDoc();
        } catch (...) {
            refused = std::current_exception();
        }
    }
    m_canvas = nullptr;
    inherited::EndJob();
    if (refused)
        std::rethrow_exception(refused);
}

void TppPrinterDevice::CancelJob()
{
    std::exception_ptr refused;
    try {
        m_printer->EndDoc();
    } catch (...) {
        refused = std::current_exception();
    }
    m_canvas = nullptr;
    inherited::CancelJob();
    if (refused)
        std::rethrow_exception(refused);
}

bool TppPrinterDevice::NextCopy()
{
    if (m_collatedCopiesLeft <= 1)
        return true;
    --m_collatedCopiesLeft;
    RequestPage();
    return false;
}

void TppPrinterDevice::showProgress(TppPage *aPage)
{
    if (!dynamic_cast<TppCustomCancelDialog *>(CancelDialog()))
        return;
    QString text;
    const bool lastPageKnown = !Publisher() || Publisher()->LastPageKnown();
    if (!aPage) {
        text = ppLoadStr(2);
    } else if (SkipPage() && !lastPageKnown) {
        return;
    } else {
        text = ppPageProgressText(aPage, lastPageKnown, m_printer->GetPrinterName());
    }
    ppShowDeviceProgress(this, text);
}

QString ppPageProgressText(TppPage *aPage, bool aWithPageCount, const QString &aOutputName)
{
    const QString page = QString::number(aPage->AbsolutePageNo());
    if (aWithPageCount)
        return ppLoadStrFmt(28, {page, QString::number(aPage->AbsolutePageCount()), aPage->DocumentName(), aOutputName},
                            {QStringLiteral("<page>"), QStringLiteral("<pagecount>"), QStringLiteral("<documentname>"),
                             QStringLiteral("<printername>")});
    return ppLoadStrFmt(27, {page, aPage->DocumentName(), aOutputName},
                        {QStringLiteral("<page>"), QStringLiteral("<documentname>"), QStringLiteral("<printername>")});
}

void ppShowDeviceProgress(TppDevice *aDevice, const QString &aText)
{
    auto *dialog = dynamic_cast<TppCustomCancelDialog *>(aDevice->CancelDialog());
    if (!dialog || aText == dialog->PrintProgress())
        return;
    dialog->SetPrintProgress(aText);
    vcl::Application::processMessages();
}

void TppPrinterDevice::ReceivePage(TppPage *aPage)
{
    inherited::ReceivePage(aPage);
    if (!Busy() || !PageWanted())
        return;
    showProgress(aPage);
    if (SkipPage())
        return;
    // The driver is never asked for copies (it would make one on most printers and report
    // success), so uncollated copies of each page are made here.
    int copies = 1;
    const TppPrinterSetup *printerSetup = m_printer->PrinterSetup();
    if (printerSetup && !printerSetup->Collation() && aPage->PrinterSetup())
        copies = std::max(1, aPage->PrinterSetup()->Copies());
    for (int i = 0; i < copies; ++i) {
        startPage(aPage);
        DrawPage(aPage);
        endPage(aPage);
    }
}

void TppPrinterDevice::startPage(TppPage *aPage)
{
    if (m_firstPage) {
        const TppPrinterSetup *setup = m_printer->PrinterSetup();
        if (setup && setup->Collation())
            m_collatedCopiesLeft = std::max(1, setup->Copies());
        m_firstPage = false;
    }
    if (aPage->PrinterSetup())
        m_printer->SetPrinterSetup(aPage->PrinterSetup());
    m_printer->NewPage();
    const QMargins margins = m_printer->GetUnprintableMargins();
    m_pageOffset = QPoint(-margins.left(), -margins.top());
    m_canvas = m_printer->GetCanvas();
    for (std::vector<QRect> &strip : m_inked)
        strip.clear();
    m_inkedCount = 0;
    m_inkUnknown = bool(OnStartPage);
    if (OnStartPage)
        OnStartPage(this, aPage);
}

namespace {
/// The height of the strips that the page's drawn rectangles are filed by, in printer pixels:
/// a text is compared only with what was drawn in the strips it touches. Whatever lies below the
/// last strip (far below any paper) shares it.
constexpr int kInkStrip = 256;
constexpr int kLastInkStrip = 1023;
int inkStrip(int aY) { return std::clamp(aY / kInkStrip, 0, kLastInkStrip); }
} // namespace

bool TppPrinterDevice::blankBelow(const QRect &aRect) const
{
    if (m_inkUnknown)
        return false;
    const QRect rect = aRect.normalized();
    const int last = std::min(inkStrip(rect.bottom()), int(m_inked.size()) - 1);
    for (int strip = inkStrip(rect.top()); strip <= last; ++strip)
        for (const QRect &r : m_inked[size_t(strip)])
            if (r.intersects(rect))
                return false;
    return true;
}

void TppPrinterDevice::noteInked(const QRect &aRect, int aMargin)
{
    // Past this many a page is taken as drawn everywhere: the strips would cost more to search
    // than the backgrounds they save.
    constexpr size_t kMostRemembered = 4096;
    if (m_inkUnknown)
        return;
    if (m_inkedCount >= kMostRemembered) {
        m_inkUnknown = true;
        return;
    }
    const QRect rect = aRect.normalized().adjusted(-aMargin, -aMargin, aMargin, aMargin);
    const int last = inkStrip(rect.bottom());
    if (size_t(last) >= m_inked.size())
        m_inked.resize(size_t(last) + 1);
    for (int strip = inkStrip(rect.top()); strip <= last; ++strip)
        m_inked[size_t(strip)].push_back(rect);
    ++m_inkedCount;
}

void TppPrinterDevice::endPage(TppPage *aPage)
{
    m_printer->EndPage();
    if (OnEndPage)
        OnEndPage(this, aPage);
}

// ---- drawing --------------------------------------------------------------------------------------

int TppPrinterDevice::ToPixels(int aMMThousandths, TppAxis aAxis) const
{
    return int(ppMMThousandthsToUnits(aMMThousandths, utPrinterPixels, aAxis, m_printer.get()));
}

int TppPrinterDevice::ScreenToPixels(int aScreenPixels, TppAxis aAxis) const
{
    return int(ppScreenPixelsToUnits(aScreenPixels, utPrinterPixels, aAxis, m_printer.get()));
}

QRect TppPrinterDevice::CalcDrawRect(TppDrawCommand *aCommand)
{
    const int left = ToPixels(aCommand->Left(), axHorizontal) + m_pageOffset.x();
    const int top = ToPixels(aCommand->Top(), axVertical) + m_pageOffset.y();
    const int right = ToPixels(aCommand->Left() + aCommand->Width(), axHorizontal) + m_pageOffset.x();
    const int bottom = ToPixels(aCommand->Top() + aCommand->Height(), axVertical) + m_pageOffset.y();
    const QRect rect = ppMakeRect(left, top, right, bottom);
    aCommand->SetDrawRect(rect);
    return rect;
}

bool TppPrinterDevice::Draw(TppDrawCommand *aCommand)
{
    const QRect box = CalcDrawRect(aCommand);
    if (!m_canvas)
        return false;
    // Every command stays inside its rectangle (texts and pictures are clipped to it, lines drawn
    // inward) except a shape's outline, which is centred on its edge.
    int inkMargin = 1;
    if (auto *text = dynamic_cast<TppDrawText *>(aCommand))
        DrawText(text);
    else if (auto *shape = dynamic_cast<TppDrawShape *>(aCommand)) {
        DrawShape(shape);
        inkMargin += ScreenToPixels(std::max(1, shape->Pen()->width()), axHorizontal);
    } else if (auto *line = dynamic_cast<TppDrawLine *>(aCommand))
        DrawLine(line);
    else if (auto *image = dynamic_cast<TppDrawImage *>(aCommand))
        DrawImage(image);
    else if (auto *barCode = dynamic_cast<TppDrawBarCode *>(aCommand))
        DrawBarCode(barCode);
    else if (auto *richText = dynamic_cast<TppDrawRichText *>(aCommand))
        // Laid out in twips from the command's own size, so the printer breaks lines where the
        // preview does; only the rectangle it is scaled into is the printer's.
        richText->DrawRange(*m_canvas, CalcDrawRect(richText));
    else
        return false;
    // Drawing may move or resize the command's rectangle (an auto-sized text takes its lines', a
    // bar code its symbol's): both count.
    noteInked(box.united(aCommand->GetDrawRect()), inkMargin);
    return true;
}

void TppPrinterDevice::DrawLine(TppDrawLine *aLine)
{
    const bool vertical = aLine->LinePosition() == lpLeft || aLine->LinePosition() == lpRight;
    const QSize ppi = m_printer->GetPixelsPerInch();
    const int resolution = vertical ? ppi.width() : ppi.height();
    const int thickness = std::max(1, ppRoundEven(aLine->Weight() * resolution / 72.0));
    // A hairline pen keeps its second stroke two screen pixels away, as the screen shows it.
    const int second = aLine->Pen()->width() != 0 ? 2 * thickness
                                                  : ScreenToPixels(2, vertical ? axVertical : axHorizontal);
    ppDrawLine(*m_canvas, *aLine, thickness, second);
}

void TppPrinterDevice::DrawShape(TppDrawShape *aShape)
{
    ppDrawShape(*m_canvas, *aShape,
                aShape->Pen()->width() != 0 ? ScreenToPixels(aShape->Pen()->width(), axHorizontal) : 1,
                ToPixels(aShape->XCornerRound(), axHorizontal), ToPixels(aShape->YCornerRound(), axVertical));
}

void TppPrinterDevice::DrawImage(TppDrawImage *aImage)
{
    vcl::Picture *picture = aImage->Picture();
    vcl::Graphic *graphic = picture ? picture->graphic() : nullptr;
    if (!graphic || graphic->empty())
        return;
    const QRect box = aImage->GetDrawRect();
    // The picture's own size on paper: its screen pixels at the printer's resolution, each side on
    // its own axis.
    const QSize size(ScreenToPixels(graphic->width(), axHorizontal), ScreenToPixels(graphic->height(), axVertical));
    auto *bitmap = dynamic_cast<vcl::Bitmap *>(graphic);
    if (bitmap)
        ppDrawImagePicture(*m_canvas, *aImage, box, size, !(bitmap->monochrome() && aImage->DirectDraw()));
    else if (aImage->DirectDraw())
        ppDrawImagePicture(*m_canvas, *aImage, box, size, false);
    else if (aImage->GetAsBitmap())
        ppDrawImagePicture(*m_canvas, *aImage, box, size, true);
    else
        ppDrawImageInMemory(*m_canvas, *aImage, box, box.size(), size);
}

void TppPrinterDevice::DrawBarCode(TppDrawBarCode *aBarCode)
{
    // Bars are encoded at the printer's own resolution, so every module is a whole number of
    // printer pixels; the command then takes the size the symbol really has on paper.
    struct Printing
    {
        TppDrawBarCode *c;
        explicit Printing(TppDrawBarCode *b) : c(b) { c->SetPrinting(true); }
        ~Printing() { c->SetPrinting(false); }
    } printing(aBarCode);
    const QSize ppi = m_printer->GetPixelsPerInch();
    aBarCode->SizeForDevice(m_canvas, QPoint(ppi.width(), ppi.height()), utPrinterPixels, m_printer.get());
    const QRect rect = CalcDrawRect(aBarCode);
    aBarCode->Render(m_canvas, rect.left(), rect.top(), QPoint(ppi.width(), ppi.height()), true);
}

void TppPrinterDevice::DrawText(TppDrawText *aText)
{
    TppTextOptions options;
    if (aText->IsMemo() && aText->TabStopPositions() && aText->TabStopPositions()->count() > 0)
        TppPlainText::GetTabStopPositions(utPrinterPixels, aText->TabStopPositions()->toStringList(), m_printer.get(),
                                          options.TabStops);
    if (aText->IsMemo())
        options.MemoLeading = ToPixels(aText->Leading(), axVertical);
    // An auto-sized text may grow past its rectangle while it is drawn: it keeps its background.
    options.BlankBelow = !aText->Transparent() && !aText->AutoSize() && blankBelow(aText->GetDrawRect());
    m_canvas->setFont(aText->Font());
    ppDrawText(*m_canvas, *aText, options);
}

// ---- unit -------------------------------------------------------------------------------------------

void ppPrnDevInitialize()
{
    ppRegisterDeviceClass<TppPrinterDevice>();
    // The producer's descriptor names the printer device's class.
    ppRegisterRTTIClass(TppPrinterDevice::staticClassInfo());
}

void ppPrnDevFinalize()
{
    ppUnRegisterRTTIClass(TppPrinterDevice::staticClassInfo());
    ppUnRegisterDeviceClass(&TppPrinterDevice::staticClassInfo());
}
