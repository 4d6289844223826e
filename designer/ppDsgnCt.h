// designer/ppDsgnCt.h
#pragma once
#include "core/ppDesignCtrlIntf.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TppBand;
class TppComponent;
class TppSizingHandles;

// The pieces of the design surface. The designer window puts a control per component, a bar under
// each band's area and a vertical ruler beside it on its workspace when a report makes its design
// controls (designer messages 1136 and 1137); the report object that asked for one owns it and
// deletes it when its design controls go. The selection marks (outlines, sizing handles, corner
// marks) belong to the design surface (ppDsgnSurface.h), which decides when they show.
//
// The editing rules themselves are the pure functions below, on plain rectangles in workspace
// pixels, so that every rule is tested as a table without widgets.

// ---- editing rules ---------------------------------------------------------------------------------

/// Height of a band's bar under its area, in pixels.
constexpr int kppBandBarHeight = 16;
/// Side of a sizing handle and of a corner mark, in pixels.
constexpr int kppHandleSize = 5;

/// Top left corners of the eight sizing handles around an outline: 0 top left, 1 top middle, 2 top
/// right, 3 middle left, 4 middle right, 5 bottom left, 6 bottom middle, 7 bottom right. Each square
/// is centred on its corner or edge midpoint.
std::array<QPoint, 8> ppSizingHandlePositions(const QRect &aOutline);
/// Top left corners of the four corner marks of a multiple selection, inside the outline: 0 top
/// left, 1 top right, 2 bottom left, 3 bottom right.
std::array<QPoint, 4> ppCornerMarkPositions(const QRect &aOutline);

/// A band as the design surface lays it out: its area from top to top + height, its bar below.
struct TppBandSpan
{
    int top = 0;
    int height = 0;
    bool hasBar = true;
};
/// The band under workspace row y: index into aBands, or -1. Each band with a bar owns the rows from
/// the top of the bar above it to the top of its own bar. A band of height 0 cannot be hit: the
/// nearest band before it with a height stands in, else the nearest after it, else the first.
int ppBandAtPosition(const QList<TppBandSpan> &aBands, int y);
/// The band areas' tops from their heights, in band order, each area followed by its bar.
QList<int> ppBandTops(const QList<int> &aBandHeights);

/// aValue snapped to the nearer multiple of aGrid (down on a tie). Band-relative snapping
/// (aBandHeights given) counts y from the top of the band area that holds it.
int ppSnapPosition(int aValue, int aGrid, const QList<int> *aBandHeights = nullptr);

/// The outline while sizing handle aHandle (0 to 7) is dragged to (x, y): aAnchor is the component's
/// rectangle when the drag began, aOutline the outline as it stands (its locked edges stay). Dragging
/// past the opposite edge flips the outline; neither side goes below 1. aLocks: TppFixedEdge bits.
QRect ppSizeAnchor(const QRect &aAnchor, const QRect &aOutline, int aHandle, int x, int y, int aLocks);

/// What a move of the selection needs to know.
struct TppMoveRequest
{
    QRect anchorOutline;        ///< where the dragged outline stands
    QPoint mouse;               ///< the mouse, workspace pixels
    QPoint mouseDownOffset;     ///< the press point inside the pressed control
    QRect selectionBounds;      ///< the union of the selection, pixels
    int locks = 0;              ///< the OR of the selection's TppFixedEdge bits
    int bottomLimit = 0;        ///< the top of the last band's bar
    bool snapToGrid = false;
    int xGrid = 8;
    int yGrid = 8;
    QList<int> bandHeights;     ///< for band-relative snapping of y
};
/// The shift the whole selection makes: the anchor's outline follows the mouse, kept inside the
/// workspace (left, top, last bar) and off the locked axes, then snapped to the grid when asked.
QPoint ppMoveSelectionShift(const TppMoveRequest &aRequest);

/// The Align commands 0 to 5 (left, vertical centres, right, top, horizontal centres, bottom edges)
/// on aRects, the first being the reference that stays; 8 and 9 centre the whole selection (its
/// union aBounds) in aBand horizontally or vertically. Other kinds leave the rectangles.
QList<QRect> ppAlignRects(int aKind, const QList<QRect> &aRects, const QRect &aBounds, const QRect &aBand);
/// Space commands 6 (horizontally) and 7 (vertically): with more than two rectangles the first and
/// last along the axis keep their place and the others are spread evenly between them.
QList<QRect> ppSpaceRects(int aKind, const QList<QRect> &aRects);
/// Size commands 0 to 3 (shrink width, grow width, shrink height, grow height) to the smallest or
/// largest of the selection; with fewer than two nothing changes.
QList<QRect> ppSizeRects(int aKind, const QList<QRect> &aRects);
/// Nudge 0 to 3 (up, down, left, right): one pixel.
QRect ppNudgeRect(int aKind, const QRect &aRect);
/// Keyboard sizing: Shift with Up or Left shrinks (never below 1), with Down or Right grows.
QRect ppKeySizeRect(int aKey, const QRect &aRect);
/// Whether a control and the selection rectangle share a point (edges touching count); aMarquee
/// may be given with its corners in any order.
bool ppTouchesMarquee(const QRect &aControl, const QRect &aMarquee);
/// The top of a band's bar while it is dragged to aWantedTop: not above the lowest bottom of the
/// band's controls (aMaxControlBottom, -1 without controls), nor, for an empty band, above the
/// bottom of the previous band's bar (aPreviousBarBottom; 0 for the first band).
int ppBandResizeTop(int aWantedTop, int aMaxControlBottom, int aPreviousBarBottom);

// ---- the report's controls ---------------------------------------------------------------------------

/// A component's control: it paints the component through the paint hook the component sets.
/// Bounds are workspace pixels. Its fixed edges are the locks the design surface obeys.
class TppDesignControl : public QWidget, public TppDesignControlIntf
{
    Q_OBJECT
    VCL_CLASS(TppDesignControl, TppDesignControlIntf)
public:
    explicit TppDesignControl(QWidget *aWorkspace);

    vcl::Component *Component() const override { return m_component; }
    void SetComponent(vcl::Component *aComponent) override { m_component = aComponent; }
    void SetPaintHook(PaintHook aHook) override { m_paintHook = std::move(aHook); }
    int FixedEdges() const override { return m_fixedEdges; }
    void SetFixedEdges(int aEdges) override { m_fixedEdges = aEdges; }
    /// TppFixedEdge bits: 1 no horizontal move, 2 no vertical move, 4 fixed width, 8 fixed height.
    int Locks() const { return m_fixedEdges; }
    void Invalidate() override { update(); }
    QRect BoundsRect() const override { return geometry(); }
    void SetBounds(int aLeft, int aTop, int aWidth, int aHeight) override { setGeometry(aLeft, aTop, aWidth, aHeight); }
    bool Visible() const override { return !isHidden(); }
    void SetVisible(bool aVisible) override { setVisible(aVisible); }
    void SetPopupMenu(TppPopupMenu *aMenu) override { m_popupMenu = aMenu; }
    TppPopupMenu *PopupMenu() const { return m_popupMenu; }
    void BringToFront() override;
    void SendToBack() override;

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    vcl::Component *m_component = nullptr;
    PaintHook m_paintHook;
    int m_fixedEdges = 0;
    TppPopupMenu *m_popupMenu = nullptr;
};

/// The bar under a band's area: 16 pixels high, at the workspace's left, "  ^  " and the band's
/// caption in "MS SANS SERIF" 8 points. Its top is the bottom of the band's area; dragging it
/// changes the band's height.
class TppDesignBand : public QWidget, public TppDesignBandIntf
{
    Q_OBJECT
public:
    static constexpr int kHeight = kppBandBarHeight;
    /// The bar for aBand, named after it, its top at the band's height.
    TppDesignBand(QWidget *aWorkspace, TppBand *aBand);

    TppBand *Band() const { return m_band; }
    QString Text() const override { return m_text; }
    void SetText(const QString &aText) override;
    int Top() const override { return y(); }
    void SetTop(int aTop) override { move(x(), aTop); }
    int Height() const override { return height(); }
    int Width() const override { return width(); }
    void SetWidth(int aWidth) override { resize(aWidth, height()); }
    void SetPopupMenu(TppPopupMenu *aMenu) override { m_popupMenu = aMenu; }
    TppPopupMenu *PopupMenu() const { return m_popupMenu; }
    int MapTopToRulerParent(int aTop, const TppRulerIntf &aRuler) const override;
    /// Raised after the bar painted (the window keeps the rulers in step with the scroll).
    std::function<void()> AfterPaint;

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    TppBand *m_band = nullptr;
    QString m_text;
    TppPopupMenu *m_popupMenu = nullptr;
};

// ---- selection marks --------------------------------------------------------------------------------

/// An outline on the workspace: the rectangle a selected component will take while it is dragged
/// or sized (pen of width 2 in the shadow colour, no fill), or, never shown, the union of the
/// selection in thousandths of a millimetre. Hidden when made.
class TppBoundsRect : public QWidget
{
    Q_OBJECT
public:
    explicit TppBoundsRect(QWidget *aWorkspace);
    /// Stores the bounds in thousandths of a millimetre and takes their screen pixels.
    void SetmmBounds(int aLeft, int aTop, int aWidth, int aHeight);
    int mmLeft() const { return m_mm.left(); }
    int mmTop() const { return m_mm.top(); }
    int mmWidth() const { return m_mm.width(); }
    int mmHeight() const { return m_mm.height(); }
    /// TppFixedEdge bits.
    int Locks() const { return m_locks; }
    void SetLocks(int aLocks) { m_locks = aLocks; }

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    QRect m_mm;
    int m_locks = 0;
};

/// The eight black squares around the single selected component. One per designer window, handed
/// from selection to selection; the squares are its children on the workspace.
class TppSizingHandles
{
public:
    explicit TppSizingHandles(QWidget *aWorkspace = nullptr);
    ~TppSizingHandles();
    TppSizingHandles(const TppSizingHandles &) = delete;
    TppSizingHandles &operator=(const TppSizingHandles &) = delete;

    void SetWorkspace(QWidget *aWorkspace);
    QWidget *Workspace() const { return m_workspace; }
    void SetColour(const QColor &aColour);
    /// Places the squares around aOutline, in front, and shows them; nothing for null.
    void ShowOn(const QWidget *aOutline);
    void Hide();
    QWidget *Handle(int aIndex) const { return m_handles[size_t(aIndex)]; }
    /// The index of a square of this set, -1 for any other widget.
    int IndexOf(const QObject *aWidget) const;
    bool Showing() const;

private:
    QPointer<QWidget> m_workspace;
    // Guarded: a workspace freed first takes its child squares with it.
    std::array<QPointer<QWidget>, 8> m_handles{};
};

class TppSelectionLayer;

/// The four silver corner marks of a component in a multiple selection. The marks are drawn by the
/// workspace's selection layer while they show; they go with this object (a selection leaves
/// nothing behind on the workspace).
class TppSelectionHandles
{
public:
    explicit TppSelectionHandles(QWidget *aWorkspace = nullptr);
    ~TppSelectionHandles();
    TppSelectionHandles(const TppSelectionHandles &) = delete;
    TppSelectionHandles &operator=(const TppSelectionHandles &) = delete;

    void SetWorkspace(QWidget *aWorkspace);
    void ShowOn(const QWidget *aOutline);
    void Hide();
    bool Showing() const;

private:
    QPointer<TppSelectionLayer> m_layer;
    bool m_showing = false;
};

/// The layer over the workspace's design controls that holds every selected component's outline
/// and draws their corner marks: a label sheet selected whole marks thousands of components, and
/// one layer that paints them is repainted once, where a widget per mark would each be laid over
/// all the others. It covers the workspace, takes no mouse events, and lives while any selection
/// object of the workspace uses it.
class TppSelectionLayer : public QWidget
{
    Q_OBJECT
public:
    /// The workspace's layer, made on first use; every Acquire is matched by a Release.
    static TppSelectionLayer *Acquire(QWidget *aWorkspace);
    static void Release(TppSelectionLayer *aLayer);

    void ShowMarks(const TppSelectionHandles *aOwner, const std::array<QPoint, 4> &aPositions);
    void HideMarks(const TppSelectionHandles *aOwner);
    /// In front of the design controls, which are made and raised after it.
    void BringToFront();

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
    void paintEvent(QPaintEvent *aEvent) override;

private:
    explicit TppSelectionLayer(QWidget *aWorkspace);
    void invalidate(const std::array<QPoint, 4> &aPositions);

    int m_users = 0;
    QHash<const TppSelectionHandles *, std::array<QPoint, 4>> m_marks;
    // What changed since the last paint, as one rectangle: a region of thousands of small
    // squares would cost more to gather than the marks do to draw.
    QRect m_dirty;
};

/// Ties one selected component to its outline, its corner marks and, while it is the only one
/// selected, the window's sizing handles. The component holds it (TppSelectionIntf) and frees it
/// with its design control; the design surface frees it on deselection.
class TppSelectionObject : public TppSelectionIntf
{
    VCL_CLASS(TppSelectionObject, TppSelectionIntf)
public:
    explicit TppSelectionObject(QWidget *aWorkspace);
    ~TppSelectionObject() override;

    void SetComponent(TppComponent *aComponent);
    TppComponent *Component() const { return m_component; }
    TppDesignControl *DesignControl() const;
    TppBoundsRect *Outline() const { return m_outline; }
    TppSelectionHandles *CornerMarks() const { return m_cornerMarks.get(); }
    TppSizingHandles *SizingHandles() const { return m_sizingHandles; }
    /// Takes the window's sizing handles (the only selection) or gives them back (null): the
    /// corner marks show instead.
    void SetSizingHandles(TppSizingHandles *aHandles);
    /// While false, UpdateBounds and ApplyBounds do nothing.
    bool Tracking() const { return m_tracking; }
    void SetTracking(bool aValue) { m_tracking = aValue; }

    void ShowHandles(bool aShow) override;
    void ShowOutline(bool aShow);
    /// The design control's locks; 0 without one.
    int GetLocks() const;
    /// The component takes the outline's place and size.
    void ApplyBounds();
    /// The outline goes back to the component's design control.
    void UpdateBounds() override;

    /// Called from the destructor, so the design surface forgets a selection its component freed.
    std::function<void(TppSelectionObject *)> OnDestroyed;

private:
    QPointer<QWidget> m_workspace;
    // Guarded: a workspace freed first takes its layer, and the outline in it, with it.
    QPointer<TppSelectionLayer> m_layer;
    QPointer<TppBoundsRect> m_outline;
    std::unique_ptr<TppSelectionHandles> m_cornerMarks;
    TppSizingHandles *m_sizingHandles = nullptr;
    TppComponent *m_component = nullptr;
    bool m_tracking = true;
};

// ---- the workspace ----------------------------------------------------------------------------------

/// The panel the bands, bars and design controls lie on. It draws the grid in every band's area
/// (rows from the top of each area, as band-relative snapping counts them) and shades the column
/// area of a report with several columns.
class TppWorkspace : public QWidget
{
    Q_OBJECT
public:
    explicit TppWorkspace(QWidget *aParent = nullptr);

    bool DisplayGrid() const { return m_displayGrid; }
    void SetDisplayGrid(bool aValue);
    int XGridSpace() const { return m_xGridSpace; }
    void SetXGridSpace(int aValue);
    int YGridSpace() const { return m_yGridSpace; }
    void SetYGridSpace(int aValue);
    /// The height in pixels of every band, in band order.
    const QList<int> &BandHeights() const { return m_bandHeights; }
    void SetBandHeights(const QList<int> &aHeights);
    bool ShadeColumns() const { return m_shadeColumns; }
    void SetShadeColumns(bool aValue);
    QRect ColumnArea() const { return m_columnArea; }
    void SetColumnArea(const QRect &aArea);
    /// Whether the report shown has a page footer band (the Report menu's Footer and the page
    /// layout keep it).
    bool FooterMark() const { return m_footerMark; }
    void SetFooterMark(bool aValue) { m_footerMark = aValue; }
    /// Raised after the workspace painted.
    std::function<void()> AfterPaint;
    /// Paints the marquee, a dotted rectangle over the controls (empty: none).
    void SetMarquee(const QRect &aRect);

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    bool m_displayGrid = true;
    int m_xGridSpace = 8;
    int m_yGridSpace = 8;
    QList<int> m_bandHeights;
    bool m_shadeColumns = false;
    QRect m_columnArea;
    bool m_footerMark = false;
    QWidget *m_marquee = nullptr;
};

// ---- recent reports ---------------------------------------------------------------------------------

/// The recently used reports at the end of the File menu ("&1 name" ...), newest first, kept in the
/// designer's settings (section "Last Reports Accessed": "Max", then "R0", "R1" ... each the entry's
/// fields: its name, where it was saved and its offset). Fields holding a comma or a quote are
/// quoted, so any report name comes back whole.
class TppDocHistory
{
public:
    /// Entries go after the last item of aParentMenu, below a separator; the list loads at once.
    explicit TppDocHistory(QMenu *aParentMenu);
    /// Saves the list; a refusal is shown unless it is the one shown already (SetShownRefusal).
    ~TppDocHistory();
    TppDocHistory(const TppDocHistory &) = delete;
    TppDocHistory &operator=(const TppDocHistory &) = delete;

    /// Puts a report at the top: a later entry of that name moves up and takes the new fields; the
    /// oldest goes beyond MaxCount.
    void AddItem(const QString &aName, const QStringList &aFields);
    void DeleteItem(int aIndex);
    int Count() const { return int(m_entries.size()); }
    int MaxCount() const { return m_maxCount; }
    QString Name(int aIndex) const { return m_entries.at(aIndex).name; }
    QAction *GetMenuItem(int aIndex) const { return m_entries.at(aIndex).item; }
    /// The stored fields of the entry with this menu item; empty for another item.
    QStringList GetItemFields(const QAction *aItem) const;
    /// Given every entry's menu item: the entry's fields.
    void SetOnItemClick(std::function<void(const QStringList &aFields)> aHandler);
    void LoadHistory();
    void SaveHistory();
    /// A refusal to store the settings that the user has been shown when the window closed (empty
    /// after a close that stored them): saving the list when it is freed does not show the same
    /// refusal again.
    void SetShownRefusal(const QString &aMessage) { m_shownRefusal = aMessage; }

    /// The stored form of an entry's fields, and back. Plain fields are written as they are.
    static QString JoinFields(const QStringList &aFields);
    static QStringList SplitFields(const QString &aText);
    /// "Max" is read within these bounds.
    static constexpr int kMaxCountLimit = 50;

private:
    struct Entry
    {
        QString name;
        QStringList fields;
        QAction *item = nullptr;
    };
    void insertItem(const QString &aName, const QStringList &aFields);
    void refreshCaptions();

    QPointer<QMenu> m_parentMenu;
    QAction *m_separator = nullptr;
    QList<Entry> m_entries;
    int m_maxCount = 5;
    std::function<void(const QStringList &)> m_onItemClick;
    QString m_shownRefusal;
};
