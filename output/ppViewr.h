// output/ppViewr.h
#pragma once
#include "core/ppDevice.h"
#include "core/ppTypes.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Event.h"
#include "platform/vcl/Graphics.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QScrollArea;
class TppDrawBarCode;
class TppDrawImage;
class TppDrawLine;
class TppDrawShape;
class TppDrawText;
class TppPopupMenu;
class TppProducer;
class TppViewer;

/// How the viewer fits the page: the whole page in the window, the page's width in the window,
/// the page at its real size, or at ZoomPercentage.
enum TppZoomSettingType { zsWholePage, zsPageWidth, zs100Percent, zsPercentage };

/// What a zoom setting makes of a page in a window, in screen pixels: the bitmap the page is drawn
/// on (page and grey surround) and the page inside it.
struct TppZoomGeometry
{
    QSize Bitmap;
    int PageWidth = 0;
    int PageHeight = 0;
    /// Round(page height / page height at 100 % × 100).
    int CalculatedZoom = 0;
};

/// The zoom arithmetic of the screen device. `aPixelsPerInch` is the screen's resolution,
/// `aPage100` the page at 100 %, `aBox` the outer size of the viewer's scroll box (ignored without
/// a viewer, which renders at 100 %). The page never shrinks below one pixel, however small the
/// window. Zero page sizes are the caller's to refuse.
TppZoomGeometry ppCalcZoom(TppZoomSettingType aSetting, int aPercentage, int aPixelsPerInch, QSize aPage100,
                           QSize aBox, bool aHasViewer);

/// The device that shows generated pages on screen. It keeps a copy of the page on show and renders
/// it, with a grey surround, into a bitmap at the zoom its viewer asks for; the viewer paints and
/// scrolls that bitmap. It turns job progress into status texts, asks the publisher for other
/// pages when the user pages, redraws texts whose value arrives after generation (page counts) and
/// finds the clickable command under the mouse.
///
/// Owned by its viewer (when the owner is one; any other owner makes it render at 100 % with no
/// window). Coordinates of drawn commands are bitmap pixels.
class TppScreenDevice : public TppRasterDevice
{
    VCL_CLASS(TppScreenDevice, TppRasterDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("Screen"); }

    void create(vcl::Component *aOwner) override;
    void destroy() override;
    /// When the publisher goes, the viewer forgets its report and resets.
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    /// The report's no-data event renders the bitmap again.
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override;
    /// Stores the text, tells the viewer and lets pending messages run, so that the status shows and
    /// the user can cancel during long generation.
    void SetStatus(const QString &aText) override;
    void CancelJob() override;
    /// Texts, shapes, lines and images; other commands draw themselves.
    bool Draw(TppDrawCommand *aCommand) override;
    /// Draws a deferred text again over its old one and copies it straight to the window.
    bool RedrawCommand(TppDrawCommand *aCommand) override;
    void EndJob() override;
    bool SkipsNonFinalPages() const override { return false; }
    void ReceivePage(TppPage *aPage) override;
    /// Clears the page and the bitmap; the next request starts at the first page.
    void Reset() override;
    void StartJob() override;

    TppViewer *Viewer() const { return m_viewer; }
    /// The page on show (never null; empty before the first page).
    TppPage *GetPage() const { return m_page; }
    /// 0 before the first page.
    int GetAbsolutePageNo() const;

    /// Paging: nothing while busy or cancelled, or when the wanted page is the one on show.
    void FirstPage();
    void LastPage();
    void GotoPage(int aPageNo);
    /// The viewer's report cancels its job.
    void CancelReport();
    /// Empties the page and the bitmap and renders the empty page frame.
    void Clear();
    /// Renders the page on show at the viewer's zoom; nothing while its page size is zero.
    void RenderPage();
    /// Sizes the bitmap and the page rectangle for the viewer's zoom.
    void CalcZoom();
    /// Computes and stores the command's rectangle in bitmap pixels.
    void CalcDrawRect(TppDrawCommand *aCommand);
    /// The first clickable command of the page whose rectangle holds (aX, aY), edges included,
    /// among those the page on show drew, where (aX, aY) lies on the paper: what the page shows
    /// under the pointer.
    bool FindClickableCommand(int aX, int aY, TppDrawCommand *&aCommand) const;
    /// The face a font named in a template is drawn in on screen (old bitmap faces map to
    /// TrueType ones); case-sensitive, other names unchanged.
    static QString GetScreenFontName(const QString &aName);

    const QImage &Bitmap() const { return m_bitmap; }
    /// The canvas on the bitmap; null before the first render.
    vcl::Canvas *Canvas() { return m_rendered ? &m_canvas : nullptr; }
    int PageWidth() const { return m_pageWidth; }
    int PageHeight() const { return m_pageHeight; }
    int OriginX() const { return m_originX; }
    int OriginY() const { return m_originY; }
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    int CalculatedZoom() const { return m_calculatedZoom; }

private:
    QString progressText(TppPage *aPage) const;
    bool lastPageKnown() const;
    void replaceBitmap(QSize aSize);
    /// Thousandths of a millimetre in whole screen pixels at 100 %, cut toward zero.
    static int screenPixels(int aMMThousandths, TppAxis aAxis);
    void drawText(TppDrawText *aText);
    void drawLine(TppDrawLine *aLine);
    void drawShape(TppDrawShape *aShape);
    void drawImage(TppDrawImage *aImage);
    void drawBarCode(TppDrawBarCode *aBarCode);
    /// Whether aCommand was drawn at the page's last rendering.
    bool shows(const TppDrawCommand *aCommand) const;

    TppViewer *m_viewer = nullptr;
    TppPage *m_page = nullptr;
    QImage m_bitmap;
    vcl::Canvas m_canvas;
    bool m_rendered = false;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    double m_scaleX = 1;
    double m_scaleY = 1;
    int m_originX = 0;
    int m_originY = 0;
    int m_calculatedZoom = 0;
    // The commands drawn at the last rendering of the page on show, with their serials (a command
    // freed with its page leaves its address to others). A command the page did not draw (it
    // begins past the paper) keeps the rectangle it had, none or another device's: it is no place
    // on the screen.
    QHash<const TppDrawCommand *, uint64_t> m_drawn;
};

/// The control that shows a report's pages: a panel holding a scroll box with a paint box, over a
/// screen device it owns. It wires the device to the report, paints and scrolls the device's
/// bitmap, pages through the report, prints it from the preview and passes clicks on clickable
/// commands to them (drill-down).
///
/// The viewer is a panel: a component (its owner frees it) whose window is Control(), which the
/// host puts where the viewer shows. It publishes the panel's placement (Align, Anchors), frame
/// (bevels, border, Ctl3D), hints, popup menu and Visible, and its mouse, drag and resize events,
/// which fire from the real events of the page under the mouse (coordinates in page-bitmap
/// pixels). ParentShowHint and ParentCtl3D take the setting of the window the panel is put in, where
/// that window has one (see vcl::inheritedControlFlag). Freeing the viewer deletes the window; a
/// window deleted by its Qt parent frees the viewer. Neither the report nor the popup menu is owned.
class TppViewer : public vcl::Component
{
    VCL_CLASS(TppViewer, vcl::Component)
public:
    static void describe(vcl::ClassBuilder<TppViewer> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void loaded() override;

    TppProducer *Report() const { return m_report; }
    /// Attaches the screen device to the report's publisher (or detaches it for null), subscribes
    /// it to the report's events and copies the paper size.
    void SetReport(TppProducer *aReport);
    TppZoomSettingType ZoomSetting() const { return m_zoomSetting; }
    void SetZoomSetting(TppZoomSettingType aValue);
    int ZoomPercentage() const { return m_zoomPercentage; }
    /// Kept within 1..250, then the zoom setting becomes zsPercentage.
    void SetZoomPercentage(int aValue);
    vcl::TColor PageColor() const { return m_pageColor; }
    void SetPageColor(vcl::TColor aValue);

    TppScreenDevice *ScreenDevice() const { return m_screenDevice; }
    /// The panel; made with the viewer, without a parent.
    QWidget *Control() const { return m_panel; }
    QScrollArea *ScrollBox() const { return m_scrollBox; }
    QWidget *PaintBox() const { return m_paintBox; }

    void CopyPaperSize();
    void Reset();
    void Cancel();
    void GotoPage(int aPageNo);
    void FirstPage();
    void LastPage();
    void NextPage();
    void PriorPage();
    int GetAbsolutePageNo() const;
    int GetCalculatedZoom() const;
    QString GetStatus() const;
    bool IsBusy() const;
    /// Ignored while busy; regenerates when the report's autosearch dialog was confirmed.
    void DisplayAutoSearchDialog();
    /// Ignored while busy: drops the publisher's cached pages and asks for the pages again.
    void RegenerateReport();
    /// Prints the report on the printer from the preview; the preview is attached to its publisher
    /// again afterwards, also when the print fails.
    void Print();
    /// 0 up, 1 down by the scroll box's height; 2 left, 3 right by its width.
    void Scroll(int aDirection);

    /// Makes the scroll box and the paint box, once.
    void CreateControls();
    /// Pages have started, and the device is not copying to the window.
    bool IsReady();
    void UpdateScrollBars();
    /// The outer size of the scroll box (the size the zoom fits the page into).
    QSize ScrollBoxSize() const;
    /// A click at `aPos` (paint box pixels): drill-down on a clickable command, then OnClick.
    void PaintBoxClick(QPoint aPos);
    /// The hand over a clickable command, the base cursor elsewhere.
    void PaintBoxMouseMove(QPoint aPos);
    /// Shows the right cursor for what is under the mouse now.
    void RefreshCursor();
    Qt::CursorShape BaseCursor() const { return m_baseCursor; }
    void SetBaseCursor(Qt::CursorShape aCursor);

    // The panel.
    vcl::Align Align() const { return m_align; }
    /// Places the panel in its parent now and whenever the parent is resized.
    void SetAlign(vcl::Align aValue);
    /// Where the panel's caption would sit across it. The viewer shows no caption (the page fills
    /// the panel), so the value is only kept and stored.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment aValue) { m_alignment = aValue; }
    vcl::Anchors Anchors() const { return m_anchors; }
    /// The edges of its parent whose distances the panel keeps when the parent is resized; counted
    /// from where the panel is now. Align, when set, goes first.
    void SetAnchors(vcl::Anchors aValue);
    vcl::BevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(vcl::BevelCut aValue);
    vcl::BevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(vcl::BevelCut aValue);
    int BevelWidth() const { return m_bevelWidth; }
    /// At least 1.
    void SetBevelWidth(int aValue);
    int BorderWidth() const { return m_borderWidth; }
    /// At least 0.
    void SetBorderWidth(int aValue);
    vcl::PanelBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(vcl::PanelBorderStyle aValue);
    /// Off: the panel and the page show no tooltips.
    bool ShowHint() const { return m_showHint; }
    /// The viewer's own setting from now on: it no longer follows its parent's.
    void SetShowHint(bool aValue);
    bool ParentShowHint() const { return m_parentShowHint; }
    /// On: ShowHint is the parent window's, now and whenever the parent's changes.
    void SetParentShowHint(bool aValue);
    /// On (the default): a single border is a sunken edge; off: a flat line.
    bool Ctl3D() const { return m_ctl3D; }
    /// The viewer's own setting from now on: it no longer follows its parent's.
    void SetCtl3D(bool aValue);
    bool ParentCtl3D() const { return m_parentCtl3D; }
    /// On: Ctl3D is the parent window's, now and whenever the parent's changes.
    void SetParentCtl3D(bool aValue);
    /// Shown where the user asks for a context menu in the viewer (a right click on the page or
    /// its frame).
    TppPopupMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TppPopupMenu *aMenu);
    /// Shows the popup menu at aGlobalPos; false, and nothing shown, without one.
    bool ShowPopupMenu(QPoint aGlobalPos);
    bool Visible() const { return m_visible; }
    void SetVisible(bool aValue);
    /// Moves the panel to the place Align gives it in its parent's client area.
    void AlignToParent();
    /// The parent was resized from aParentBefore (its old size): the panel follows Align, or
    /// else its anchors.
    void ParentResized(QSize aParentBefore);
    /// The panel was put into another window: it aligns itself there and takes the window's
    /// ShowHint and Ctl3D where it follows them.
    void ParentChanged();
    /// Takes the parent window's ShowHint and Ctl3D where the viewer follows them.
    void TakeParentSettings();
    /// The width the bevels and the border take on each side.
    int FrameWidth() const;
    /// Paints the bevels and the border.
    void PaintFrame(QPainter &aPainter);

    // Called by the page under the mouse, in its pixels.
    void PaintBoxMouseDown(QMouseEvent *aEvent);
    void PaintBoxMouseUp(QMouseEvent *aEvent);
    void PaintBoxDblClick();
    /// A drag over the page: the OnDragOver handler's answer (false without a handler).
    bool PaintBoxDragOver(QPoint aPos, vcl::DragState aState);
    void PaintBoxDragDrop(QPoint aPos);
    /// The panel's size changed: OnResize, then Resized.
    void PanelResized();

    bool InDesigner() const { return m_inDesigner; }
    void SetInDesigner(bool aValue) { m_inDesigner = aValue; }
    bool Copying() const { return m_copying; }
    void SetCopying(bool aValue) { m_copying = aValue; }
    bool PagesStarted() const { return m_pagesStarted; }

    // Called by the screen device.
    void DoPageChange() { OnPageChange(this); }
    void DoStatusChange() { OnStatusChange(this); }
    /// After the panel was resized: re-render, scroll bars, OnPageChange, repaint.
    void Resized();
    /// The paint box's paint: the clip rectangle from the device's bitmap.
    void PaintBoxPaint(QPainter &aPainter, const QRect &aClip);
    /// Forgets the window (its Qt parent deleted it).
    void ControlDeleted();

    vcl::NotifyEvent OnPageChange;
    vcl::NotifyEvent OnPrintStateChange;
    vcl::NotifyEvent OnStatusChange;
    vcl::NotifyEvent OnClick;
    vcl::NotifyEvent OnDblClick;
    vcl::NotifyEvent OnResize;
    vcl::MouseEvent OnMouseDown;
    vcl::MouseEvent OnMouseUp;
    vcl::MouseMoveEvent OnMouseMove;
    vcl::DragOverEvent OnDragOver;
    vcl::DragDropEvent OnDragDrop;

protected:
    void notification(vcl::Component *aComponent, vcl::Operation aOperation) override;

private:
    void deviceStartJob();
    void devicePrintState();
    void reattachAfterPrint(class TppPrinterSetup *aSavedSetup, bool aPrinted);

    TppProducer *m_report = nullptr;
    TppScreenDevice *m_screenDevice = nullptr;
    TppZoomSettingType m_zoomSetting = zsWholePage;
    int m_zoomPercentage = 100;
    vcl::TColor m_pageColor = vcl::clWindow;
    QPointer<QWidget> m_panel;
    QScrollArea *m_scrollBox = nullptr;
    QWidget *m_paintBox = nullptr;
    bool m_controlsCreated = false;
    bool m_pagesStarted = false;
    bool m_copying = false;
    bool m_scrollReset = true;
    bool m_inMouseMove = false;
    bool m_inDesigner = false;
    Qt::CursorShape m_baseCursor = Qt::ArrowCursor;
    vcl::Align m_align = vcl::alNone;
    vcl::BevelCut m_bevelInner = vcl::bvNone;
    vcl::BevelCut m_bevelOuter = vcl::bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    vcl::PanelBorderStyle m_borderStyle = vcl::pbsNone;
    TAlignment m_alignment = taCenter;
    vcl::Anchors m_anchors{vcl::akLeft, vcl::akTop};
    /// Where the panel was, and its parent's size then, when the anchors last took over: what
    /// anchoring is counted from. m_anchoredRect is where anchoring put it last; a panel found
    /// anywhere else was moved by its host and is counted from there.
    QRect m_anchorRules;
    QSize m_anchorParentSize;
    QRect m_anchoredRect;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    bool m_ctl3D = true;
    bool m_parentCtl3D = true;
    TppPopupMenu *m_popupMenu = nullptr;
    bool m_visible = true;
    bool IsShowHintStored() const { return !m_parentShowHint; }
    bool IsCtl3DStored() const { return !m_parentCtl3D; }
    /// The frame changed: the page's area inside it follows.
    void frameChanged();
};

/// Registers the viewer and the screen device ("Screen", after the printer and file devices).
void ppViewrInitialize();
void ppViewrFinalize();
