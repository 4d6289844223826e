// output/ppViewr.cpp
// The viewer: its window, zoom, paging, printing from the preview and drill-down clicks (unit
// ppViewr), and the unit's start-up.
#include "output/ppViewr.h"

#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppReport.h"
#include "output/OutputUnits.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/TypInfo.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDynamicPropertyChangeEvent>
#include <QMenu>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

// Shows a report's pages in a preview panel: a screen device renders the current page to a bitmap,
// and the paint box inside the scroll box draws that bitmap pixel for pixel. Qt events reach two
// widget classes, which forward them to the viewer; the viewer then turns them into paging, zoom,
// clicks and its own events. Rendering waits until the device has started its first job, and the
// inner controls are built once, outside form reading and loading. Printing detaches the screen
// device from the report's publisher, runs the report on the printer device and attaches the
// screen device again. The Qt panel and the report may each go before the viewer, so their
// pointers are cleared when that is announced.
VCL_DEFINE_CLASS(TppViewer)

namespace {
// Upper bound applied by SetZoomPercentage: a request for 400 is stored as 250.
constexpr int kMaxZoomPercentage = 250;
// Has to equal TppPrinterDevice::ClassDeviceName(), because Print selects the output device by
// this name and then compares the report's device type with it.
const QString kPrinterDevice = QStringLiteral("Printer");

/// The viewer's panel. Deleted by its Qt parent before the viewer goes, it tells the viewer,
/// which then works without a window.
class ViewerPanel : public QWidget
{
public:
    // The serial is taken while the viewer surely exists, so that the destructor can ask whether
    // it still does without touching it.
    explicit ViewerPanel(TppViewer *aViewer) : m_viewer(aViewer), m_serial(aViewer->serial()) {}
    ~ViewerPanel() override
    {
        if (vcl::Component::isAlive(m_viewer, m_serial))
            m_viewer->ControlDeleted();
    }

protected:
    void resizeEvent(QResizeEvent *aEvent) override
    {
        QWidget::resizeEvent(aEvent);
        // Calls that can run handlers go through vcl::guarded, since Qt does not support
        // exceptions leaving an event handler, and viewer methods such as PaintBoxClick do throw.
        vcl::guarded([this] { m_viewer->PanelResized(); });
    }
    void paintEvent(QPaintEvent *) override
    {
        vcl::guarded([this] {
            QPainter painter(this);
            m_viewer->PaintFrame(painter);
        });
    }
    void contextMenuEvent(QContextMenuEvent *aEvent) override
    {
        // A right click anywhere on the page or its surround ends here: the page and the scroll
        // box pass it on.
        bool shown = false;
        vcl::guarded([&] { shown = m_viewer->ShowPopupMenu(aEvent->globalPos()); });
        if (shown)
            aEvent->accept();
        else
            aEvent->ignore();
    }
    bool event(QEvent *aEvent) override
    {
        // An aligned or anchored panel follows its parent's size, and takes the parent's settings.
        if (aEvent->type() == QEvent::ParentAboutToChange && parentWidget())
            parentWidget()->removeEventFilter(this);
        // ParentAboutToChange arrives while parentWidget() is still the old parent, and
        // ParentChange once it is the new one. Removing the filter in the first and installing it
        // in the second keeps the panel watching one parent at a time; otherwise a former parent's
        // resizes would still move it.
        if (aEvent->type() == QEvent::ParentChange && parentWidget()) {
            parentWidget()->installEventFilter(this);
            vcl::guarded([this] { m_viewer->ParentChanged(); });
        }
        // Reporting the tooltip event as handled, without showing anything, is what suppresses the
        // hint.
        if (aEvent->type() == QEvent::ToolTip && !m_viewer->ShowHint())
            return true;
        return QWidget::event(aEvent);
    }
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // By the time the filter sees the resize, the parent's size() is already the new one. The
        // event's old size is the only record of the size that the panel's current geometry
        // belongs to, and ParentResized needs it for anchoring.
        if (aWatched == parentWidget() && aEvent->type() == QEvent::Resize) {
            const QSize before = static_cast<QResizeEvent *>(aEvent)->oldSize();
            vcl::guarded([this, before] { m_viewer->ParentResized(before); });
        }
        // Hosts carry these two settings as dynamic Qt properties, so a later change on the direct
        // parent arrives as this event and is taken over at once.
        if (aWatched == parentWidget() && aEvent->type() == QEvent::DynamicPropertyChange) {
            const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(aEvent)->propertyName();
            if (name == "ShowHint" || name == "Ctl3D")
                vcl::guarded([this] { m_viewer->TakeParentSettings(); });
        }
        return QWidget::eventFilter(aWatched, aEvent);
    }

private:
    TppViewer *m_viewer;
    uint64_t m_serial;
};

/// The paint box inside the scroll box: paints the device's bitmap, passes clicks and moves on.
class ViewerPaintBox : public QWidget
{
public:
    explicit ViewerPaintBox(TppViewer *aViewer) : m_viewer(aViewer)
    {
        // Without tracking, Qt reports moves only while a button is held, and the hand cursor over
        // clickable commands would not follow the mouse.
        setMouseTracking(true);
        // Qt then skips erasing the background, which avoids flicker; in return PaintBoxPaint has
        // to fill the clip itself before it draws the bitmap.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAcceptDrops(true);
    }

protected:
    void paintEvent(QPaintEvent *aEvent) override
    {
        vcl::guarded([this, aEvent] {
            QPainter painter(this);
            m_viewer->PaintBoxPaint(painter, aEvent->rect());
        });
    }
    void mousePressEvent(QMouseEvent *aEvent) override
    {
        // Pressing another button clears the flag, so a left press followed by a right press no
        // longer ends in a click.
        m_pressed = aEvent->button() == Qt::LeftButton;
        vcl::guarded([this, aEvent] { m_viewer->PaintBoxMouseDown(aEvent); });
    }
    void mouseReleaseEvent(QMouseEvent *aEvent) override
    {
        // A click is a press and a release of the left button inside the box.
        const bool click = m_pressed && aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint());
        // Cleared before the click runs: a handler may open a dialog with its own event loop, and
        // a release delivered there must not count as a second click.
        m_pressed = false;
        const QPoint pos = aEvent->position().toPoint();
        // As a panel does: the click first, then the button's release.
        if (click)
            vcl::guarded([this, pos] { m_viewer->PaintBoxClick(pos); });
        vcl::guarded([this, aEvent] { m_viewer->PaintBoxMouseUp(aEvent); });
    }
    // Qt sends press, release, double click, release. Since the flag is cleared here, the last
    // release makes no second click, and the handlers see OnMouseDown, OnClick, OnMouseUp,
    // OnDblClick, OnMouseDown (marked as double), OnMouseUp.
    void mouseDoubleClickEvent(QMouseEvent *aEvent) override
    {
        m_pressed = false;
        vcl::guarded([this] { m_viewer->PaintBoxDblClick(); });
        vcl::guarded([this, aEvent] { m_viewer->PaintBoxMouseDown(aEvent); });
    }
    void mouseMoveEvent(QMouseEvent *aEvent) override
    {
        const QPoint pos = aEvent->position().toPoint();
        vcl::guarded([this, pos] { m_viewer->PaintBoxMouseMove(pos); });
        vcl::guarded([this, aEvent, pos] {
            m_viewer->OnMouseMove(m_viewer, vcl::shiftStateOf(aEvent->modifiers(), aEvent->buttons()), pos.x(), pos.y());
        });
    }
    void dragEnterEvent(QDragEnterEvent *aEvent) override { dragOver(aEvent, vcl::dsDragEnter); }
    void dragMoveEvent(QDragMoveEvent *aEvent) override { dragOver(aEvent, vcl::dsDragMove); }
    // A leave event carries no position, so the last one noted by dragOver is passed on.
    void dragLeaveEvent(QDragLeaveEvent *) override
    {
        vcl::guarded([this] { m_viewer->PaintBoxDragOver(m_lastDrag, vcl::dsDragLeave); });
    }
    void dropEvent(QDropEvent *aEvent) override
    {
        const QPoint pos = aEvent->position().toPoint();
        aEvent->acceptProposedAction();
        vcl::guarded([this, pos] { m_viewer->PaintBoxDragDrop(pos); });
    }
    bool event(QEvent *aEvent) override
    {
        if (aEvent->type() == QEvent::ToolTip && !m_viewer->ShowHint())
            return true;
        return QWidget::event(aEvent);
    }

private:
    // Serves both enter and move, as QDragEnterEvent derives from QDragMoveEvent. The answer
    // starts as false, so the drag is refused unless the viewer returns an acceptance.
    void dragOver(QDragMoveEvent *aEvent, vcl::DragState aState)
    {
        m_lastDrag = aEvent->position().toPoint();
        bool accept = false;
        vcl::guarded([&] { accept = m_viewer->PaintBoxDragOver(m_lastDrag, aState); });
        if (accept)
            aEvent->acceptProposedAction();
        else
            aEvent->ignore();
    }

    TppViewer *m_viewer;
    bool m_pressed = false;
    QPoint m_lastDrag;
};

QColor btnFace() { return vcl::toQColor(vcl::clBtnFace); }
} // namespace

void TppViewer::describe(vcl::ClassBuilder<TppViewer> &b)
{
    b.prop("PageColor", &TppViewer::PageColor, &TppViewer::SetPageColor).defaultValue(vcl::clWindow);
    b.prop("Report", &TppViewer::Report, &TppViewer::SetReport);
    b.prop("ZoomPercentage", &TppViewer::ZoomPercentage, &TppViewer::SetZoomPercentage).defaultValue(100);
    // SetZoomPercentage switches the setting to zsPercentage, so whoever assigns both has to
    // assign ZoomSetting last to keep another setting.
    b.prop("ZoomSetting", &TppViewer::ZoomSetting, &TppViewer::SetZoomSetting).defaultValue(zsWholePage);
    b.event(QStringLiteral("OnPageChange"), &TppViewer::OnPageChange);
    b.event(QStringLiteral("OnPrintStateChange"), &TppViewer::OnPrintStateChange);
    b.event(QStringLiteral("OnStatusChange"), &TppViewer::OnStatusChange);
    // The panel's.
    b.prop("Align", &TppViewer::Align, &TppViewer::SetAlign).defaultValue(vcl::alNone);
    b.prop("Alignment", &TppViewer::Alignment, &TppViewer::SetAlignment).defaultValue(taCenter);
    b.prop("Anchors", &TppViewer::Anchors, &TppViewer::SetAnchors).defaultValue(vcl::Anchors{vcl::akLeft, vcl::akTop});
    b.prop("BevelInner", &TppViewer::BevelInner, &TppViewer::SetBevelInner).defaultValue(vcl::bvNone);
    b.prop("BevelOuter", &TppViewer::BevelOuter, &TppViewer::SetBevelOuter).defaultValue(vcl::bvNone);
    b.prop("BevelWidth", &TppViewer::BevelWidth, &TppViewer::SetBevelWidth).defaultValue(1);
    b.prop("BorderStyle", &TppViewer::BorderStyle, &TppViewer::SetBorderStyle).defaultValue(vcl::pbsNone);
    b.prop("BorderWidth", &TppViewer::BorderWidth, &TppViewer::SetBorderWidth).defaultValue(0);
    // Ctl3D and ShowHint are written only where the viewer does not take them from its parent, and
    // then always, so that a False reads back as False.
    b.prop("Ctl3D", &TppViewer::Ctl3D, &TppViewer::SetCtl3D).stored(&TppViewer::IsCtl3DStored);
    // Assigning Ctl3D or ShowHint directly turns the matching Parent flag off, while setting a
    // Parent flag to true replaces the viewer's own value with the parent's, if there is one.
    b.prop("ParentCtl3D", &TppViewer::ParentCtl3D, &TppViewer::SetParentCtl3D).defaultValue(true);
    b.prop("ParentShowHint", &TppViewer::ParentShowHint, &TppViewer::SetParentShowHint).defaultValue(true);
    b.prop("PopupMenu", &TppViewer::PopupMenu, &TppViewer::SetPopupMenu);
    b.prop("ShowHint", &TppViewer::ShowHint, &TppViewer::SetShowHint).stored(&TppViewer::IsShowHintStored);
    b.prop("Visible", &TppViewer::Visible, &TppViewer::SetVisible).defaultValue(true);
    b.event(QStringLiteral("OnClick"), &TppViewer::OnClick);
    b.event(QStringLiteral("OnDblClick"), &TppViewer::OnDblClick);
    b.event(QStringLiteral("OnDragDrop"), &TppViewer::OnDragDrop);
    b.event(QStringLiteral("OnDragOver"), &TppViewer::OnDragOver);
    b.event(QStringLiteral("OnMouseDown"), &TppViewer::OnMouseDown);
    b.event(QStringLiteral("OnMouseMove"), &TppViewer::OnMouseMove);
    b.event(QStringLiteral("OnMouseUp"), &TppViewer::OnMouseUp);
    b.event(QStringLiteral("OnResize"), &TppViewer::OnResize);
}

void TppViewer::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // The viewer owns the device, so it is freed by inherited::destroy() and needs no delete here.
    m_screenDevice = vcl::make<TppScreenDevice>(this);
    // The start of a job does more than report a state: it opens the gate that IsReady checks.
    // Ending and cancelling only pass the news on.
    m_screenDevice->OnStartJob = [this](TppDevice *) { deviceStartJob(); };
    m_screenDevice->OnEndJob = [this](TppDevice *) { devicePrintState(); };
    m_screenDevice->OnCancelJob = [this](TppDevice *) { devicePrintState(); };
    // The panel starts without a parent or contents. CreateControls adds the scroll box and paint
    // box later, when the frame settings that decide the layout margins have been read.
    auto *panel = new ViewerPanel(this);
    panel->setObjectName(QStringLiteral("ppViewer"));
    panel->setFont(QFont(vcl::mapFontFamily(QStringLiteral("MS Sans Serif")), 8));
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, btnFace());
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    panel->resize(320, 120);
    m_baseCursor = panel->cursor().shape();
    m_panel = panel;
}

void TppViewer::destroy()
{
    if (m_report) {
        // The report outlives the viewer, so it has to drop its reference to the screen device
        // before that device is freed below.
        m_report->RemoveEventNotify(m_screenDevice);
        removeFreeNotification(m_report);
        m_report = nullptr;
    }
    if (m_popupMenu)
        removeFreeNotification(m_popupMenu);
    m_popupMenu = nullptr;
    // The members are cleared before the delete, because deleting the panel runs ~ViewerPanel,
    // which may call back into the viewer. Code reached on the way then finds null pointers rather
    // than half-destroyed widgets.
    QWidget *panel = m_panel;
    m_panel = nullptr;
    m_scrollBox = nullptr;
    m_paintBox = nullptr;
    delete panel;
    inherited::destroy(); // frees the screen device
    m_screenDevice = nullptr;
}

void TppViewer::loaded()
{
    inherited::loaded();
    CreateControls();
}

// Called from ~ViewerPanel, before Qt deletes the panel's children. The scroll box and paint box
// go with the panel, so all three pointers are cleared together and the other methods carry on
// without a window.
void TppViewer::ControlDeleted()
{
    m_panel = nullptr;
    m_scrollBox = nullptr;
    m_paintBox = nullptr;
}

// Answers the freeNotification calls made in SetReport and SetPopupMenu. A report freed during a
// print is noticed this way: reattachAfterPrint tests m_report for null.
void TppViewer::notification(vcl::Component *aComponent, vcl::Operation aOperation)
{
    inherited::notification(aComponent, aOperation);
    if (aOperation == vcl::Operation::opRemove && aComponent && aComponent == m_report)
        m_report = nullptr;
    if (aOperation == vcl::Operation::opRemove && aComponent && aComponent == m_popupMenu)
        m_popupMenu = nullptr;
}

// ---- report and settings ------------------------------------------------------------------------

void TppViewer::SetReport(TppProducer *aReport)
{
    // The old report is detached while m_report still points to it. Assigning the same report
    // again skips this, but its publisher and paper size are still taken afresh below.
    if (m_report && m_report != aReport) {
        m_report->RemoveEventNotify(m_screenDevice);
        removeFreeNotification(m_report);
    }
    m_report = aReport;
    if (m_report) {
        freeNotification(m_report);
        m_screenDevice->SetPublisher(m_report->Publisher());
        m_report->AddEventNotify(m_screenDevice);
    } else {
        m_screenDevice->SetPublisher(nullptr);
    }
    CopyPaperSize();
}

// Copies only the height and width, in millimetres, into the screen device's page; the other
// printer settings stay as they are. Without a report, a printer setup or either page definition,
// the old size remains.
void TppViewer::CopyPaperSize()
{
    if (!m_report || !m_report->PrinterSetup())
        return;
    const TppPageDef *from = m_report->PrinterSetup()->PageDef();
    TppPageDef *to = m_screenDevice->GetPage()->PageDef();
    if (!from || !to)
        return;
    to->setmmHeight(from->mmHeight());
    to->setmmWidth(from->mmWidth());
}

void TppViewer::SetZoomSetting(TppZoomSettingType aValue)
{
    // Stored before the early return, so a setting read from a form or chosen before the first
    // page is not lost, although nothing is rendered for it yet.
    m_zoomSetting = aValue;
    if (hasState(vcl::csReading) || !IsReady())
        return;
    // The box is hidden while the bitmap and the box size are out of step, and shown again only if
    // the panel was visible to begin with.
    const bool visible = m_panel && m_panel->isVisible();
    if (visible && m_paintBox)
        m_paintBox->hide();
    // Rendered also while hidden, so that the zoom figures are current for whoever asks.
    m_screenDevice->RenderPage();
    m_scrollReset = true;
    UpdateScrollBars();
    if (visible && m_paintBox)
        m_paintBox->show();
    if (m_paintBox)
        m_paintBox->update();
}

// Choosing a percentage also changes the mode to zsPercentage, even when the number stays the
// same. Out-of-range values are pulled to the nearest bound: 0 becomes 1 and 300 becomes 250.
void TppViewer::SetZoomPercentage(int aValue)
{
    // A zoom of 0 % would make a page of no pixels.
    m_zoomPercentage = std::clamp(aValue, 1, kMaxZoomPercentage);
    SetZoomSetting(zsPercentage);
}

void TppViewer::SetPageColor(vcl::TColor aValue)
{
    m_pageColor = aValue;
    if (m_paintBox)
        m_paintBox->update();
}

// ---- operations ---------------------------------------------------------------------------------

void TppViewer::Reset()
{
    // Only prepares the device: the paper size is refreshed and the device reset, but no page is
    // asked for. A caller that wants one shown follows with RequestPage, as reattachAfterPrint
    // does.
    CopyPaperSize();
    m_screenDevice->Reset();
}

void TppViewer::Cancel() { m_screenDevice->CancelReport(); }
void TppViewer::GotoPage(int aPageNo) { m_screenDevice->GotoPage(aPageNo); }
void TppViewer::FirstPage() { m_screenDevice->FirstPage(); }
void TppViewer::LastPage() { m_screenDevice->LastPage(); }

void TppViewer::NextPage()
{
    const TppPage *page = m_screenDevice->GetPage();
    // Before the first page arrives there is nothing to page from.
    if (page->AbsolutePageNo() > 0 && !page->LastPage())
        GotoPage(page->AbsolutePageNo() + 1);
}

// Page 0 (nothing received yet) and page 1 both leave the preview where it is; from page 5 it goes
// to page 4.
void TppViewer::PriorPage()
{
    const TppPage *page = m_screenDevice->GetPage();
    if (page->AbsolutePageNo() > 1)
        GotoPage(page->AbsolutePageNo() - 1);
}

int TppViewer::GetAbsolutePageNo() const { return m_screenDevice->GetAbsolutePageNo(); }
int TppViewer::GetCalculatedZoom() const { return m_screenDevice->CalculatedZoom(); }
QString TppViewer::GetStatus() const { return m_screenDevice->Status(); }
bool TppViewer::IsBusy() const { return m_screenDevice->Busy(); }

void TppViewer::DisplayAutoSearchDialog()
{
    if (IsBusy() || !m_report)
        return;
    // The pages are made again only when the dialog answers true; otherwise the preview keeps its
    // current ones.
    if (m_report->DisplayAutoSearchDialog())
        RegenerateReport();
}

void TppViewer::RegenerateReport()
{
    if (IsBusy() || !m_report)
        return;
    // The publisher is reset as well as the device, and both before the request, so that the new
    // page comes from a new run rather than from pages already made.
    m_report->Publisher()->Reset();
    m_screenDevice->Reset();
    m_screenDevice->RequestPage();
}

// Borrows the report for a print: device type and search dialog flag are changed for the run and
// put back on both the normal and the failing route. Nothing happens while the device is busy or
// when there is no report.
void TppViewer::Print()
{
    if (IsBusy() || !m_report)
        return;
    TppProducer *report = m_report;
    // With no publisher, the screen device does not take the pages of the print run for its own.
    m_screenDevice->SetPublisher(nullptr);
    report->setCurrentPage(GetAbsolutePageNo() > 0 ? GetAbsolutePageNo() : 1);
    const QString savedDeviceType = report->DeviceType();
    const bool savedAutoSearch = report->ShowAutoSearchDialog();
    // A copy of the printer setup from before the print, for reattachAfterPrint to compare with.
    // That method also frees it, so both routes out of the try block have to call it exactly once.
    auto *savedSetup = vcl::make<TppPrinterSetup>();
    try {
        savedSetup->assign(report->PrinterSetup());
        // Printing must not ask for the search values again; it uses those the preview was made
        // with.
        report->setShowAutoSearchDialog(false);
        report->SetDeviceType(kPrinterDevice);
        // Without a printer device the report would still name the screen and open a second
        // preview instead of printing.
        if (report->DeviceType() != kPrinterDevice)
            throw EPrintError(QStringLiteral("No output device is registered under the name \"%1\"").arg(kPrinterDevice));
        report->Print();
    } catch (...) {
        report->SetDeviceType(savedDeviceType);
        report->setShowAutoSearchDialog(savedAutoSearch);
        // A failed print must not leave the preview detached: it could no longer page.
        reattachAfterPrint(savedSetup, false);
        throw;
    }
    report->SetDeviceType(savedDeviceType);
    report->setShowAutoSearchDialog(savedAutoSearch);
    reattachAfterPrint(savedSetup, true);
}

// Takes ownership of aSavedSetup and frees it on both routes, after the comparison where there is
// one. The publisher is taken from m_report again, which restores the link that Print cut.
void TppViewer::reattachAfterPrint(TppPrinterSetup *aSavedSetup, bool aPrinted)
{
    // The report may have gone while the print ran (its designer closed it).
    if (!m_report) {
        aSavedSetup->free();
        return;
    }
    m_screenDevice->SetPublisher(m_report->Publisher());
    const bool changed = !m_report->PrinterSetup()->IsEqual(aSavedSetup);
    aSavedSetup->free();
    // A new paper size makes new pages. After a failure the error is what the user must see:
    // the preview keeps its page and pages again on the next request.
    if (changed && aPrinted) {
        Reset();
        m_screenDevice->RequestPage();
    }
}

// Moves by one full scroll box: 0 up, 1 down, 2 left, 3 right; other values do nothing. Qt keeps
// the bar within its range, so with a height of 600 and a position of 200, direction 0 asks for
// -400 and ends at 0.
void TppViewer::Scroll(int aDirection)
{
    if (!m_scrollBox)
        return;
    QScrollBar *v = m_scrollBox->verticalScrollBar();
    QScrollBar *h = m_scrollBox->horizontalScrollBar();
    switch (aDirection) {
    case 0:
        v->setValue(v->value() - m_scrollBox->height());
        break;
    case 1:
        v->setValue(v->value() + m_scrollBox->height());
        break;
    case 2:
        h->setValue(h->value() - m_scrollBox->width());
        break;
    case 3:
        h->setValue(h->value() + m_scrollBox->width());
        break;
    default:
        break;
    }
}

// ---- the window ---------------------------------------------------------------------------------

void TppViewer::CreateControls()
{
    // Runs its body once. It is tried from loaded() and again from each IsReady() until it
    // succeeds, so a viewer made in code, which is never loaded from a form, gets its controls
    // too.
    if (m_controlsCreated || !m_panel || hasState(vcl::csReading) || hasState(vcl::csLoading))
        return;
    m_controlsCreated = true;
    auto *layout = new QVBoxLayout(m_panel);
    const int frame = FrameWidth();
    layout->setContentsMargins(frame, frame, frame, frame);
    m_scrollBox = new QScrollArea(m_panel);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    // UpdateScrollBars sizes the paint box to the bitmap; a resizable widget would be stretched to
    // the viewport instead.
    m_scrollBox->setWidgetResizable(false);
    m_scrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = m_scrollBox->palette();
    palette.setColor(QPalette::Window, btnFace());
    m_scrollBox->setPalette(palette);
    // The viewport is a widget of its own that covers the scroll area, so it needs the colour and
    // the automatic fill itself.
    m_scrollBox->viewport()->setPalette(palette);
    m_scrollBox->viewport()->setAutoFillBackground(true);
    layout->addWidget(m_scrollBox);
    auto *paintBox = new ViewerPaintBox(this);
    paintBox->setObjectName(QStringLiteral("PaintBox"));
    paintBox->setPalette(palette);
    // The scroll area takes ownership of the paint box, which is why no code here deletes it
    // separately.
    m_scrollBox->setWidget(paintBox);
    paintBox->hide(); // shown by the first render
    paintBox->setCursor(m_baseCursor);
    m_paintBox = paintBox;
    m_panel->update();
}

// More than a query: it also builds the controls when they are still missing. It answers false
// until the device has started a job, so zooming, resizing and painting before then render
// nothing.
bool TppViewer::IsReady()
{
    if (!m_controlsCreated)
        CreateControls();
    return m_pagesStarted && !m_copying;
}

// Before the scroll box exists the panel's size stands in for it; without a panel the result is an
// invalid QSize, which callers have to expect.
QSize TppViewer::ScrollBoxSize() const
{
    if (m_scrollBox)
        return m_scrollBox->size();
    return m_panel ? m_panel->size() : QSize();
}

void TppViewer::UpdateScrollBars()
{
    if (hasState(vcl::csReading) || hasState(vcl::csLoading) || !IsReady() || !m_scrollBox || !m_paintBox)
        return;
    const QSize bitmap = m_screenDevice->Bitmap().size();
    // With the box exactly as large as the bitmap, a position in the box is also a bitmap pixel.
    // Painting and the search for clickable commands both count on that.
    m_paintBox->resize(bitmap);
    // Each bar is decided by its own direction: a box of 400 by 300 with a bitmap of 300 by 500
    // gets the vertical bar only.
    m_scrollBox->setHorizontalScrollBarPolicy(m_scrollBox->width() < bitmap.width() ? Qt::ScrollBarAlwaysOn
                                                                                    : Qt::ScrollBarAlwaysOff);
    m_scrollBox->setVerticalScrollBarPolicy(m_scrollBox->height() < bitmap.height() ? Qt::ScrollBarAlwaysOn
                                                                                    : Qt::ScrollBarAlwaysOff);
    // Only a zoom change asks for this return to the top left corner. A plain resize leaves the
    // flag down, so the reader keeps the place on the page.
    if (m_scrollReset) {
        m_scrollBox->horizontalScrollBar()->setValue(0);
        m_scrollBox->verticalScrollBar()->setValue(0);
        m_scrollReset = false;
    }
}

void TppViewer::Resized()
{
    if (hasState(vcl::csDestroying) || hasState(vcl::csReading) || !IsReady())
        return;
    // Rendering comes first, because UpdateScrollBars takes its measurements from the new bitmap.
    m_screenDevice->RenderPage();
    UpdateScrollBars();
    if (!hasState(vcl::csLoading))
        DoPageChange();
    if (m_paintBox)
        m_paintBox->update();
}

void TppViewer::PaintBoxPaint(QPainter &aPainter, const QRect &aClip)
{
    if (!IsReady())
        return;
    const QImage &bitmap = m_screenDevice->Bitmap();
    // The fill covers whatever the bitmap does not, including the whole clip while there is no
    // bitmap. Only the clip is copied, from the same coordinates in the bitmap, so nothing is
    // scaled.
    aPainter.fillRect(aClip, btnFace());
    if (!bitmap.isNull())
        aPainter.drawImage(aClip.topLeft(), bitmap, aClip);
}

void TppViewer::PaintBoxClick(QPoint aPos)
{
    TppDrawCommand *command = nullptr;
    if (m_screenDevice->FindClickableCommand(aPos.x(), aPos.y(), command)) {
        // Read before DoClick, since the handler may free the command and its serial could not be
        // read afterwards.
        const uint64_t commandSerial = command->serial();
        command->DoClick();
        // A handler that made the pages again (a drill-through click printing anew, a template
        // loaded) freed the page shown and its commands: the new run has shown its own page.
        if (!vcl::Component::isAlive(command, commandSerial)) {
            RefreshCursor();
        } else if (command->RedrawPage()) {
            // The hook changed what the page shows (a drill-down opened): the page is made again.
            command->setRedrawPage(false);
            // Asks for just the page on show, by its absolute number, so that the reader stays on
            // it while its contents are made anew.
            m_screenDevice->PageRequest()->setPageSetting(psSinglePage);
            m_screenDevice->PageRequest()->setPageRequested(GetAbsolutePageNo());
            // With page 7 on show and a run that stops after 4 pages, 0 < 4 < 7 holds and the
            // preview goes to page 4. When the run made no page, or got at least as far as page 7,
            // the preview is not moved.
            try {
                m_screenDevice->RequestPage();
            } catch (const EPrintError &) {
                // The run the click made stopped before the page on show, which was made before
                // the click and is no page of this run: the preview goes to the last page the run
                // made (asked again, it comes before the stop), then the error is shown.
                if (auto *report = dynamic_cast<TppReport *>(m_report);
                    report && report->PagesBeforeStop() > 0 && report->PagesBeforeStop() < GetAbsolutePageNo())
                    GotoPage(report->PagesBeforeStop());
                throw;
            }
            RefreshCursor();
        }
    }
    // Raised for clicks beside any command too, and after the command's own handler. An exception
    // from the page request above skips it.
    OnClick(this);
}

void TppViewer::PaintBoxMouseMove(QPoint aPos)
{
    if (!m_paintBox)
        return;
    TppDrawCommand *command = nullptr;
    // While the flag is up, SetBaseCursor leaves m_baseCursor alone, so the hand cannot become the
    // shape that later moves return to.
    m_inMouseMove = true;
    m_paintBox->setCursor(m_screenDevice->FindClickableCommand(aPos.x(), aPos.y(), command) ? Qt::PointingHandCursor
                                                                                            : m_baseCursor);
    m_inMouseMove = false;
}

// ---- the panel ----------------------------------------------------------------------------------

void TppViewer::SetAlign(vcl::Align aValue)
{
    m_align = aValue;
    AlignToParent();
}

void TppViewer::AlignToParent()
{
    if (m_align == vcl::alNone || !m_panel || !m_panel->parentWidget())
        return;
    const QRect area = m_panel->parentWidget()->contentsRect();
    QRect r = m_panel->geometry();
    switch (m_align) {
    case vcl::alTop: r = QRect(area.left(), area.top(), area.width(), r.height()); break;
    // QRect's bottom() is the last row inside, hence the + 1: in an area with rows 0 to 299, a
    // panel 50 high starts at 299 + 1 - 50 = 250 and ends on row 299. alRight does the same with
    // columns.
    case vcl::alBottom: r = QRect(area.left(), area.bottom() + 1 - r.height(), area.width(), r.height()); break;
    case vcl::alLeft: r = QRect(area.left(), area.top(), r.width(), area.height()); break;
    case vcl::alRight: r = QRect(area.right() + 1 - r.width(), area.top(), r.width(), area.height()); break;
    case vcl::alClient: r = area; break;
    case vcl::alNone: break;
    }
    m_panel->setGeometry(r);
}

void TppViewer::SetAnchors(vcl::Anchors aValue)
{
    m_anchors = aValue;
    // Counted afresh from where the panel is now.
    m_anchoredRect = QRect();
}

// Alignment wins over anchors. Otherwise the panel's place is computed from a remembered rectangle
// and the parent size belonging to it, not from the previous result, so rounding does not add up
// over many small resizes.
void TppViewer::ParentResized(QSize aParentBefore)
{
    if (m_align != vcl::alNone) {
        AlignToParent();
        return;
    }
    // Held at the top left, the panel stays where its host (or the host's layout) puts it.
    if (m_anchors == vcl::Anchors{vcl::akLeft, vcl::akTop} || !m_panel || !m_panel->parentWidget() ||
        !aParentBefore.isValid())
        return;
    const QSize now = m_panel->parentWidget()->size();
    // A panel its host has moved or sized since the anchors last placed it is counted from there.
    if (m_panel->geometry() != m_anchoredRect || !m_anchorParentSize.isValid()) {
        m_anchorRules = m_panel->geometry();
        m_anchorParentSize = aParentBefore;
    }
    // The result is remembered as well as applied: if the geometry differs from it at the next
    // resize, someone else has moved the panel and the starting rectangle is taken afresh.
    m_anchoredRect = vcl::anchoredRect(m_anchorRules, m_anchorParentSize, now, m_anchors);
    m_panel->setGeometry(m_anchoredRect);
}

// Forgetting the anchor data makes the first resize under the new parent count from the panel's
// place there, not from sizes measured in the old one.
void TppViewer::ParentChanged()
{
    m_anchoredRect = QRect();
    m_anchorParentSize = QSize();
    AlignToParent();
    TakeParentSettings();
}

// Takes a value only where the matching Parent flag is on and a value is found; otherwise the
// viewer's own stays. The members are written directly, because SetShowHint and SetCtl3D would
// turn the Parent flags off and end the following.
void TppViewer::TakeParentSettings()
{
    if (!m_panel || !m_panel->parentWidget())
        return;
    if (m_parentShowHint)
        if (const std::optional<bool> parent = vcl::inheritedControlFlag(m_panel->parentWidget(), "ShowHint"))
            m_showHint = *parent;
    if (m_parentCtl3D)
        if (const std::optional<bool> parent = vcl::inheritedControlFlag(m_panel->parentWidget(), "Ctl3D");
            parent && *parent != m_ctl3D) {
            m_ctl3D = *parent;
            frameChanged();
        }
}

void TppViewer::SetShowHint(bool aValue)
{
    m_showHint = aValue;
    m_parentShowHint = false;
}

// Switching this off keeps the value last taken from the parent; switching it on takes the
// parent's at once.
void TppViewer::SetParentShowHint(bool aValue)
{
    m_parentShowHint = aValue;
    if (aValue)
        TakeParentSettings();
}

void TppViewer::SetCtl3D(bool aValue)
{
    m_ctl3D = aValue;
    m_parentCtl3D = false;
    frameChanged();
}

void TppViewer::SetParentCtl3D(bool aValue)
{
    m_parentCtl3D = aValue;
    if (aValue)
        TakeParentSettings();
}

void TppViewer::SetPopupMenu(TppPopupMenu *aMenu)
{
    if (m_popupMenu == aMenu)
        return;
    if (m_popupMenu)
        removeFreeNotification(m_popupMenu);
    m_popupMenu = aMenu;
    if (m_popupMenu)
        freeNotification(m_popupMenu);
}

// The answer tells the panel whether to accept the right click; without a menu the event goes on
// to the panel's parent. popup() returns at once, without waiting for a choice.
bool TppViewer::ShowPopupMenu(QPoint aGlobalPos)
{
    if (!m_popupMenu)
        return false;
    m_popupMenu->Menu()->popup(aGlobalPos);
    return true;
}

void TppViewer::SetBevelInner(vcl::BevelCut aValue)
{
    m_bevelInner = aValue;
    frameChanged();
}

void TppViewer::SetBevelOuter(vcl::BevelCut aValue)
{
    m_bevelOuter = aValue;
    frameChanged();
}

// At least 1, so 0 and negative widths become 1; a bevel is switched off through its style
// instead.
void TppViewer::SetBevelWidth(int aValue)
{
    m_bevelWidth = std::max(1, aValue);
    frameChanged();
}

void TppViewer::SetBorderWidth(int aValue)
{
    m_borderWidth = std::max(0, aValue);
    frameChanged();
}

void TppViewer::SetBorderStyle(vcl::PanelBorderStyle aValue)
{
    m_borderStyle = aValue;
    frameChanged();
}

void TppViewer::SetVisible(bool aValue)
{
    // Qt shows a widget without a parent as a window of its own, so for such a panel a true value
    // is only remembered, while hiding is applied at once.
    m_visible = aValue;
    // A panel not yet put into a window stays hidden until its host shows it.
    if (m_panel && (!aValue || m_panel->parentWidget()))
        m_panel->setVisible(aValue);
}

// Uses the same six settings as PaintFrame, so the margins left for the frame match what is
// painted; a new frame setting has to go into both.
int TppViewer::FrameWidth() const
{
    return vcl::panelFrameWidth(m_bevelOuter, m_bevelInner, m_bevelWidth, m_borderWidth, m_borderStyle, m_ctl3D);
}

void TppViewer::frameChanged()
{
    if (!m_panel)
        return;
    // The page's scroll box fills what the frame leaves.
    const int frame = FrameWidth();
    // Before CreateControls there is no layout to adjust, and the margins are then set there.
    if (QLayout *layout = m_panel->layout())
        layout->setContentsMargins(frame, frame, frame, frame);
    m_panel->update();
}

void TppViewer::PaintFrame(QPainter &aPainter)
{
    if (m_panel)
        vcl::paintPanelFrame(aPainter, m_panel->rect(), m_panel->palette(), m_bevelOuter, m_bevelInner, m_bevelWidth,
                             m_borderWidth, m_borderStyle, m_ctl3D);
}

void TppViewer::PaintBoxMouseDown(QMouseEvent *aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    const bool doubleClick = aEvent->type() == QEvent::MouseButtonDblClick;
    OnMouseDown(this, vcl::mouseButtonOf(aEvent->button()), vcl::shiftStateOf(aEvent->modifiers(), aEvent->buttons(), doubleClick),
                pos.x(), pos.y());
}

// Qt's buttons() no longer contains the button being released, so the shift state lists only those
// still held; the released one is passed separately.
void TppViewer::PaintBoxMouseUp(QMouseEvent *aEvent)
{
    const QPoint pos = aEvent->position().toPoint();
    OnMouseUp(this, vcl::mouseButtonOf(aEvent->button()), vcl::shiftStateOf(aEvent->modifiers(), aEvent->buttons()),
              pos.x(), pos.y());
}

void TppViewer::PaintBoxDblClick() { OnDblClick(this); }

bool TppViewer::PaintBoxDragOver(QPoint aPos, vcl::DragState aState)
{
    // Without a handler nothing may be dropped; with one, it decides (yes unless it says no).
    if (!OnDragOver)
        return false;
    bool accept = true;
    OnDragOver(this, nullptr, aPos.x(), aPos.y(), aState, accept);
    return accept;
}

void TppViewer::PaintBoxDragDrop(QPoint aPos) { OnDragDrop(this, nullptr, aPos.x(), aPos.y()); }

void TppViewer::PanelResized()
{
    if (hasState(vcl::csDestroying))
        return;
    // The handler runs before the page is rendered, so settings it changes already count for this
    // rendering.
    OnResize(this);
    Resized();
}

// Needed after a click has changed the page under a mouse that stands still, when no move event
// comes to correct the cursor.
void TppViewer::RefreshCursor()
{
    // The shape under the mouse is worked out again where the mouse is now; the pointer itself is
    // never moved.
    if (m_paintBox)
        PaintBoxMouseMove(m_paintBox->mapFromGlobal(QCursor::pos()));
}

// Sets the shape for places without a clickable command, on the panel and the paint box alike.
void TppViewer::SetBaseCursor(Qt::CursorShape aCursor)
{
    if (m_panel)
        m_panel->setCursor(aCursor);
    if (m_paintBox)
        m_paintBox->setCursor(aCursor);
    if (!m_inMouseMove)
        m_baseCursor = aCursor;
}

void TppViewer::deviceStartJob()
{
    // Set before the event is raised, so that a handler calling back into the viewer already finds
    // it ready.
    m_pagesStarted = true;
    OnPrintStateChange(this);
}

void TppViewer::devicePrintState() { OnPrintStateChange(this); }

// ---- unit ppViewr -------------------------------------------------------------------------------

namespace {
// Kept from start-up so that ppViewrFinalize can unregister the same type objects.
const vcl::TypeInfo *g_zoomSettingType = nullptr;
QList<const vcl::TypeInfo *> g_controlTypes;
}

// Has to run before a form containing a viewer is read; the types are defined ahead of the viewer
// class whose properties use them.
void ppViewrInitialize()
{
    g_zoomSettingType = &vcl::defineEnum<TppZoomSettingType>("TppZoomSettingType", {"zsWholePage", "zsPageWidth", "zs100Percent", "zsPercentage"});
    g_controlTypes = vcl::defineControlTypes();
    vcl::ClassRegistry::registerClass(TppViewer::staticClassInfo());
    ppRegisterDeviceClass<TppScreenDevice>();
}

// Undoes the start-up in the opposite order: classes first, then the types their properties refer
// to. The globals are emptied, so a second call does not unregister the types twice.
void ppViewrFinalize()
{
    ppUnRegisterDeviceClass(&TppScreenDevice::staticClassInfo());
    vcl::ClassRegistry::unregisterClass(TppViewer::staticClassInfo());
    if (g_zoomSettingType)
        vcl::TypeRegistry::unregisterType(*g_zoomSettingType);
    g_zoomSettingType = nullptr;
    for (const vcl::TypeInfo *type : std::as_const(g_controlTypes))
        vcl::TypeRegistry::unregisterType(*type);
    g_controlTypes.clear();
}
