// output/ppViewr_Device.cpp
// The screen device: pages received, paging, status texts, rendering and zoom (unit ppViewr).
// Drawing the single commands is in ppViewr_Draw.cpp.
#include "output/ppViewr.h"

#include "core/ppComm.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDevCanvas.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

VCL_DEFINE_CLASS(TppScreenDevice)

int TppScreenDevice::screenPixels(int aMMThousandths, TppAxis aAxis)
{
    return int(std::trunc(ppMMThousandthsToUnits(aMMThousandths, utScreenPixels, aAxis, nullptr)));
}

TppZoomGeometry ppCalcZoom(TppZoomSettingType aSetting, int aPercentage, int aPixelsPerInch, QSize aPage100,
                           QSize aBox, bool aHasViewer)
{
    TppZoomGeometry g;
    const int p = aPixelsPerInch;
    const int w100 = aPage100.width();
    const int h100 = aPage100.height();
    if (w100 <= 0 || h100 <= 0)
        return g;
    const double ratio = double(w100) / double(h100);
    const int q = ppRoundEven(p * 0.25);
    const int bw = aBox.width();
    const int bh = aBox.height();
    if (!aHasViewer || aSetting == zs100Percent) {
        g.PageHeight = h100;
        g.PageWidth = w100;
        g.Bitmap = QSize(w100 + 2 * q, h100 + 2 * q);
    } else if (aSetting == zsWholePage) {
        g.Bitmap = QSize(bw, bh);
        g.PageHeight = bh - q;
        g.PageWidth = ppRoundEven(g.PageHeight * ratio);
        const int half = ppRoundEven(p * 0.5);
        if (bw > half && bh > half)
            while (bw <= g.PageWidth) {
                g.PageHeight -= q;
                g.PageWidth = ppRoundEven(g.PageHeight * ratio);
            }
    } else if (aSetting == zsPageWidth) {
        const int e = ppRoundEven(p * 0.125);
        g.PageWidth = bw - 2 * e - ppRoundEven(p * 0.1458);
        g.PageHeight = ppRoundEven(g.PageWidth / ratio);
        g.Bitmap = QSize(g.PageWidth + 2 * e, std::max(g.PageHeight + 2 * e, bh));
    } else {
        const double z = aPercentage / 100.0;
        g.PageHeight = ppRoundEven(h100 * z);
        g.PageWidth = ppRoundEven(w100 * z);
        g.Bitmap = QSize(std::max(bw, g.PageWidth + 2 * q), std::max(bh, g.PageHeight + 2 * q));
    }
    // A window smaller than the surround would give an empty or negative page: the page keeps one
    // pixel and the bitmap holds it, so the zoom shown stays a number and drawing has a target.
    g.PageWidth = std::max(g.PageWidth, 1);
    g.PageHeight = std::max(g.PageHeight, 1);
    g.Bitmap = g.Bitmap.expandedTo(QSize(g.PageWidth, g.PageHeight));
    g.CalculatedZoom = ppRoundEven(double(g.PageHeight) / h100 * 100);
    return g;
}

// ---- TppScreenDevice ----------------------------------------------------------------------------

void TppScreenDevice::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_viewer = dynamic_cast<TppViewer *>(aOwner);
    m_page = vcl::make<TppPage>();
    PageRequest()->setPageSetting(psFirstPage);
    PageRequest()->setPageRequested(1);
    EventSet().set(ciReportNoData);
}

void TppScreenDevice::destroy()
{
    m_canvas.releaseDevice();
    inherited::destroy();
    vcl::freeAndNil(m_page);
}

void TppScreenDevice::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    const bool publisherGoes = aOperation == ppopRemove && aCommunicator && aCommunicator == Publisher();
    // The base forgets the publisher first, so that the viewer's detaching does not reach back
    // into the publisher while it is being freed.
    inherited::Notify(aCommunicator, aOperation);
    if (publisherGoes && m_viewer && !m_viewer->hasState(vcl::csDestroying)) {
        m_viewer->SetReport(nullptr);
        m_viewer->Reset();
    }
}

void TppScreenDevice::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    if (aEventID == ciReportNoData && m_viewer && aCommunicator &&
        aCommunicator == static_cast<TppCommunicator *>(m_viewer->Report())) {
        // The page of a run that had data is no page of this one.
        m_page->Clear();
        RenderPage();
    }
}

void TppScreenDevice::SetStatus(const QString &aText)
{
    inherited::SetStatus(aText);
    if (m_viewer)
        m_viewer->DoStatusChange();
    if (m_viewer && m_viewer->Report())
        m_viewer->Report()->ProcessMessages();
    else
        vcl::Application::processMessages();
}

bool TppScreenDevice::lastPageKnown() const
{
    return Publisher() && Publisher()->LastPageKnown();
}

int TppScreenDevice::GetAbsolutePageNo() const { return m_page->AbsolutePageNo(); }

QString TppScreenDevice::progressText(TppPage *aPage) const
{
    const int n = lastPageKnown() ? 10 : 4;
    return ppLoadStrFmt(n,
                        {QString::number(aPage->AbsolutePageNo()), QString::number(aPage->AbsolutePageCount()),
                         aPage->DocumentName()},
                        {QStringLiteral("<page>"), QStringLiteral("<pagecount>"), QStringLiteral("<documentname>")});
}

void TppScreenDevice::StartJob()
{
    inherited::StartJob();
    SetStatus(ppLoadStr(2));
    // The page on show stays until a page replaces it: a job that stops before its page comes (the
    // report stops with an error, or is cancelled), or another device's job, leaves the page the
    // bitmap still shows, and the user pages on from there. A new run starts from the viewer's
    // Reset, which empties it, and a report without data shows no page (EventNotify).
}

void TppScreenDevice::ReceivePage(TppPage *aPage)
{
    inherited::ReceivePage(aPage);
    if (PageWanted()) {
        SetStatus(progressText(aPage));
        if (SkipPage())
            return;
        m_page->assign(aPage);
        RenderPage();
        if (m_viewer) {
            m_viewer->UpdateScrollBars();
            SetStatus(lastPageKnown() ? m_page->GetPageOfPagesText() : m_page->GetPageNoText());
            if (QWidget *box = m_viewer->PaintBox())
                box->update();
            m_viewer->DoPageChange();
        }
    } else if (aPage->Calculation()) {
        // The first pass of a two-pass report counts the pages; the page on show learns the count
        // as it grows and redraws its page-count texts.
        SetStatus(progressText(aPage));
        if (m_page->AbsolutePageCount() != aPage->AbsolutePageCount()) {
            m_page->setAbsolutePageCount(aPage->AbsolutePageCount());
            if (m_page->ControlGroupBreakNo() == aPage->ControlGroupBreakNo())
                m_page->setPageCount(aPage->PageCount());
            if (m_page->HasDeferredCommands())
                m_page->UpdateDeferredCommands(this);
        }
        if (m_viewer && m_viewer->Report())
            m_viewer->Report()->ProcessMessages();
    }
}

void TppScreenDevice::EndJob()
{
    SetStatus(lastPageKnown() ? m_page->GetPageOfPagesText() : m_page->GetPageNoText());
    inherited::EndJob();
}

void TppScreenDevice::CancelJob()
{
    SetStatus(m_page->GetPageNoText());
    inherited::CancelJob();
}

void TppScreenDevice::Reset()
{
    inherited::Reset();
    Clear();
    PageRequest()->setPageSetting(psFirstPage);
    PageRequest()->setPageRequested(1);
}

void TppScreenDevice::FirstPage()
{
    if (Busy() || Cancelled() || m_page->AbsolutePageNo() == 1)
        return;
    PageRequest()->setPageSetting(psFirstPage);
    PageRequest()->setPageRequested(1);
    RequestPage();
}

void TppScreenDevice::LastPage()
{
    if (Busy() || Cancelled() || m_page->LastPage())
        return;
    PageRequest()->setPageSetting(psLastPage);
    RequestPage();
}

void TppScreenDevice::GotoPage(int aPageNo)
{
    if (Busy() || Cancelled() || m_page->AbsolutePageNo() == aPageNo)
        return;
    PageRequest()->setPageSetting(psSinglePage);
    PageRequest()->setPageRequested(aPageNo);
    RequestPage();
}

void TppScreenDevice::CancelReport()
{
    if (m_viewer && m_viewer->Report())
        m_viewer->Report()->Cancel();
}

void TppScreenDevice::replaceBitmap(QSize aSize)
{
    m_canvas.releaseDevice();
    m_bitmap = QImage(aSize.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
}

void TppScreenDevice::Clear()
{
    m_page->Clear();
    replaceBitmap(QSize());
    m_rendered = false;
    if (!m_viewer)
        return;
    if (m_viewer->Report())
        m_page->setPrinterSetup(m_viewer->Report()->PrinterSetup());
    if (QWidget *panel = m_viewer->Control())
        replaceBitmap(panel->size());
    RenderPage();
    if (QWidget *box = m_viewer->PaintBox())
        box->update();
}

void TppScreenDevice::CalcZoom()
{
    const TppPageDef *def = m_page->PageDef();
    const QSize page100(screenPixels(def->mmWidth(), axHorizontal), screenPixels(def->mmHeight(), axVertical));
    const TppZoomGeometry g =
        ppCalcZoom(m_viewer ? m_viewer->ZoomSetting() : zs100Percent, m_viewer ? m_viewer->ZoomPercentage() : 100,
                   vcl::Application::screenPixelsPerInch(), page100, m_viewer ? m_viewer->ScrollBoxSize() : QSize(),
                   m_viewer != nullptr);
    replaceBitmap(g.Bitmap);
    m_pageWidth = g.PageWidth;
    m_pageHeight = g.PageHeight;
    m_calculatedZoom = g.CalculatedZoom;
}

void TppScreenDevice::RenderPage()
{
    m_drawn.clear();
    const TppPageDef *def = m_page->PageDef();
    if (!def || def->mmWidth() <= 0 || def->mmHeight() <= 0)
        return;
    const int w100 = screenPixels(def->mmWidth(), axHorizontal);
    const int h100 = screenPixels(def->mmHeight(), axVertical);
    if (w100 <= 0 || h100 <= 0)
        return;
    CalcZoom();
    if (m_bitmap.isNull())
        return;
    m_bitmap.fill(vcl::toQColor(vcl::clBtnFace));
    m_canvas.setDevice(&m_bitmap, vcl::imageDeviceCaps(m_bitmap));
    m_rendered = true;
    m_canvas.clearClipRect();
    m_canvas.setCopyMode(vcl::cmSrcCopy);
    m_originX = (m_bitmap.width() - m_pageWidth) / 2;
    m_originY = (m_bitmap.height() - m_pageHeight) / 2;
    m_canvas.pen() = vcl::Pen();
    m_canvas.brush().style = vcl::bsSolid;
    m_canvas.brush().color = m_viewer ? m_viewer->PageColor() : vcl::clWhite;
    m_canvas.rectangle(m_originX, m_originY, m_originX + m_pageWidth, m_originY + m_pageHeight);
    m_scaleX = double(m_pageWidth) / w100;
    m_scaleY = double(m_pageHeight) / h100;
    // Positions are compared with the paper in thousandths, as every device does: the page's pixel
    // size at this zoom is another unit.
    DrawPage(m_page);
    // What sticks out past the paper is cut off, as the printer cuts it: the desk around the page
    // is painted again, and the paper's edge over what reached it.
    m_canvas.clearClipRect();
    m_canvas.setCopyMode(vcl::cmSrcCopy);
    m_canvas.brush().style = vcl::bsSolid;
    m_canvas.brush().color = vcl::clBtnFace;
    const QRect paper(m_originX, m_originY, m_pageWidth, m_pageHeight);
    const QRect desk = m_bitmap.rect();
    for (const QRect &part : {QRect(desk.left(), desk.top(), desk.width(), paper.top() - desk.top()),
                              QRect(desk.left(), paper.bottom() + 1, desk.width(), desk.bottom() - paper.bottom()),
                              QRect(desk.left(), paper.top(), paper.left() - desk.left(), paper.height()),
                              QRect(paper.right() + 1, paper.top(), desk.right() - paper.right(), paper.height())})
        if (part.isValid())
            m_canvas.fillRect(part);
    m_canvas.pen() = vcl::Pen();
    m_canvas.brush().style = vcl::bsClear;
    m_canvas.rectangle(m_originX, m_originY, m_originX + m_pageWidth, m_originY + m_pageHeight);
    m_canvas.flush();
    if (m_viewer && m_viewer->PaintBox() && m_viewer->PaintBox()->isHidden() && m_viewer->PagesStarted())
        m_viewer->PaintBox()->show();
}

void TppScreenDevice::CalcDrawRect(TppDrawCommand *aCommand)
{
    const int x1 = screenPixels(aCommand->Left(), axHorizontal);
    const int y1 = screenPixels(aCommand->Top(), axVertical);
    const int w = screenPixels(aCommand->Width(), axHorizontal);
    const int h = screenPixels(aCommand->Height(), axVertical);
    const int l = ppRoundEven(x1 * m_scaleX) + m_originX;
    const int t = ppRoundEven(y1 * m_scaleY) + m_originY;
    const int r = ppRoundEven((x1 + w) * m_scaleX) + m_originX;
    const int b = ppRoundEven((y1 + h) * m_scaleY) + m_originY;
    // Stored as (left, top, width, height) with width = right − left, the device rectangle's own
    // edges: left() + width() is its right edge.
    aCommand->SetDrawRect(QRect(l, t, r - l, b - t));
}

bool TppScreenDevice::shows(const TppDrawCommand *aCommand) const
{
    const auto drawn = m_drawn.constFind(aCommand);
    return drawn != m_drawn.cend() && *drawn == aCommand->serial();
}

bool TppScreenDevice::FindClickableCommand(int aX, int aY, TppDrawCommand *&aCommand) const
{
    aCommand = nullptr;
    // What sticks out past the paper is cut off on the screen (RenderPage): the desk shows nothing
    // to click.
    if (!m_rendered || !QRect(m_originX, m_originY, m_pageWidth, m_pageHeight).contains(aX, aY))
        return false;
    for (int i = 0; i < m_page->GetClickableCommandCount(); ++i) {
        TppDrawCommand *c = m_page->GetClickableCommand(i);
        if (!shows(c))
            continue;
        const QRect r = c->GetDrawRect();
        // Edges included on all four sides.
        if (c->Clickable() && aX >= r.left() && aX <= r.left() + r.width() && aY >= r.top() &&
            aY <= r.top() + r.height()) {
            aCommand = c;
            return true;
        }
    }
    return false;
}

QString TppScreenDevice::GetScreenFontName(const QString &aName)
{
    static const struct
    {
        const char *from;
        const char *to;
    } kSubstitutes[] = {
        {"Courier", "Courier New"}, {"MS Serif", "Courier New"},  {"Fixedsys", "Arial"},
        {"Modern", "Arial"},        {"MS Sans Serif", "Arial"},   {"Small Fonts", "Arial"},
        {"System", "Arial"},        {"Terminal", "Arial"},
    };
    for (const auto &s : kSubstitutes)
        if (aName == QLatin1String(s.from))
            return QLatin1String(s.to);
    return aName;
}

bool TppScreenDevice::RedrawCommand(TppDrawCommand *aCommand)
{
    if (!m_rendered)
        return true;
    auto *text = dynamic_cast<TppDrawText *>(aCommand);
    // A text the page did not draw (it begins past the paper) has no old value on the screen to
    // cover: drawn now, it would show on the desk beside the page.
    if (!text || !shows(text))
        return false;
    // Drawn opaque, so that the new value covers the old one.
    const bool transparent = text->Transparent();
    text->setTransparent(false);
    bool drawn = false;
    try {
        drawn = Draw(text);
    } catch (...) {
        text->setTransparent(transparent);
        m_canvas.flush();
        throw;
    }
    text->setTransparent(transparent);
    m_canvas.flush();
    if (drawn && m_viewer && m_viewer->PaintBox()) {
        m_viewer->SetCopying(true);
        m_viewer->PaintBox()->update(text->GetDrawRect().adjusted(0, 0, 1, 1));
        m_viewer->SetCopying(false);
    }
    return drawn;
}
