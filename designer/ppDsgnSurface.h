// designer/ppDsgnSurface.h
#pragma once
#include "designer/ppClipboard.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class QKeyEvent;
class QMimeData;
class QMouseEvent;
class TppBand;
class TppBoundsRect;
class TppComponent;
class TppCustomReport;
class TppDataTreeWindow;
class TppDesignBand;
class TppDesignControl;
class TppDesignerSelectionList;
class TppDesignerWindow;
class TppRuler;
class TppSelectionObject;
class TppSizingHandles;
class TppWorkspace;

/// The design page's editing: the selection, and what the mouse and keys do with it on the
/// workspace (select, toggle, move, size with a handle, draw a selection rectangle, drag a band's
/// bar), the Align, Space, Size and Nudge commands, and making a component from the palette.
/// The designer window owns one and hands it every design control and bar it makes.
///
/// The selection is an ordered list of components, first selected first (the reference of the
/// Align and Size commands). Every selected component holds a TppSelectionObject (its outline and
/// marks); the only one selected also holds the window's sizing handles. Changes made together go
/// inside BeginSelectionUpdate / EndSelectionUpdate, so that OnSelectionChanged runs once.
/// It is the window's one selection: the clipboard and the Edit commands work on it through
/// TppDesignSelection.
class TppDesignSurface : public QObject, public TppDesignSelection
{
public:
    TppDesignSurface(TppDesignerWindow *aWindow, TppWorkspace *aWorkspace);
    ~TppDesignSurface() override;

    // ---- the selection
    void SelectComponent(TppComponent *aComponent) override;
    void DeselectComponent(TppComponent *aComponent);
    void DeselectAll(bool aNotify);
    void DeselectAll() override { DeselectAll(true); }
    QList<TppComponent *> SelectedComponents() const override { return m_selection; }
    /// The marks follow the components again after they moved in z-order.
    void ShowSelectionHandles() override;
    /// The union of the selection taken again from the components' present geometry.
    void RecalcSelectionBounds() { recalcSelectionBounds(); }
    bool IsSelected(const TppComponent *aComponent) const;
    const QList<TppComponent *> &Selection() const { return m_selection; }
    int SelectionCount() const { return int(m_selection.size()); }
    /// Selects the components of a list given from outside (the report tree, the program), in list
    /// order; other entries are passed over.
    void SetSelection(TppDesignerSelectionList *aList);
    void BeginSelectionUpdate() override { ++m_updateLock; }
    void EndSelectionUpdate() override;
    /// A component's property changed (designer message 1131). Inside an update the union of the
    /// selection and what follows the selection are renewed once, at its end: a command on
    /// thousands of selected components changes each of them. Returns whether it waits for the end.
    bool DeferPropertyChange();
    /// The union of the selection (thousandths of a millimetre, top counted from the workspace's)
    /// and the OR of its locks.
    TppBoundsRect *SelectionBounds() const { return m_selectionBounds.get(); }
    TppComponent *Anchor() const { return m_anchor; }
    TppSizingHandles *SizingHandles() const { return m_sizingHandles.get(); }
    /// The band last under the mouse or chosen elsewhere.
    TppBand *CurrentBand() const;
    void SetCurrentBand(TppBand *aBand);
    /// The five status bar panels for the selection: what is selected, then left, top, width and
    /// height in the report's units.
    QStringList StatusTexts() const;

    // ---- lookups
    TppBand *BandAtPosition(int y) const;
    TppBand *BandForOutline(const QRect &aOutline) const;
    /// The frontmost region of aBand whose control holds aPoint (edges included), aExcept passed
    /// over (a region never goes into itself); null when none.
    TppComponent *RegionAtPoint(TppBand *aBand, const QPoint &aPoint, const TppComponent *aExcept = nullptr) const;

    // ---- commands
    void AlignSelection(int aKind);
    void SpaceSelection(int aKind);
    void SizeSelection(int aKind);
    void NudgeSelection(int aKind);
    /// The arrow keys: Ctrl nudges, Shift sizes (Shift wins); true when the key was used.
    bool KeyDown(QKeyEvent *aEvent);
    /// Makes a component of the current palette class at workspace point (x, y): the band under it
    /// takes it, it is selected, and the palette returns to selecting. Nothing without a class.
    TppComponent *CreateComponentAt(int x, int y);
    /// Whether a drag carrying aData may drop at workspace point (x, y): fields of the data tree
    /// over a band.
    bool CanDropFields(const QMimeData *aData, int x, int y) const;
    /// Fields of the data tree dropped at workspace point (x, y): the data tree window creates and
    /// arranges their components from there in the band under it; they become the selection.
    QList<TppComponent *> DropFieldsAt(const QMimeData *aData, int x, int y);
    /// The palette's component button: a registered report component class name, or empty for the
    /// selection button (clicks select).
    QString CurrentComponentClass() const { return m_currentClass; }
    void SetCurrentComponentClass(const QString &aClassName) { m_currentClass = aClassName; }

    // ---- settings
    bool SnapToGrid() const { return m_snapToGrid; }
    void SetSnapToGrid(bool aValue) { m_snapToGrid = aValue; }
    /// The top of the last band's bar: moves stop there.
    int BottomLimit() const { return m_bottomLimit; }
    void SetBottomLimit(int aValue) { m_bottomLimit = aValue; }

    // ---- the controls the window makes
    void AttachControl(TppDesignControl *aControl);
    void AttachBar(TppDesignBand *aBar);
    void SetHorizontalRuler(TppRuler *aRuler) { m_horizontalRuler = aRuler; }
    /// Ruler guides for a workspace rectangle: two on the horizontal ruler, and on the band rulers.
    void ShowRulerGuides(const QRect &aRect);
    void ClearRulerGuides();
    void SetAllDualGuides(bool aValue);

    /// Runs once per change of the selection (not while the update lock is held).
    std::function<void()> OnSelectionChanged;
    /// Runs before the selection changes, so a pending edit of the old selection is kept.
    std::function<void()> OnCommitPendingEdit;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    enum class Drag { None, PendingMove, Moving, Sizing, PendingBandResize, BandResizing, Marquee };

    TppCustomReport *report() const;
    TppDataTreeWindow *dataTree() const;
    bool acceptsFields(const QMimeData *aData) const;
    TppSelectionObject *selectionOf(const TppComponent *aComponent) const;
    void selectionChanged();
    void recalcSelectionBounds();
    void extendSelectionBounds(TppSelectionObject *aSelection);
    void showSelectionHandles(bool aShow);
    void showSelectionOutlines(bool aShow);
    void forgetSelection(TppSelectionObject *aSelection);
    void beginMarquee(const QPoint &aPoint, bool aAdds);
    void endMarquee();
    void toggleInRect(const QRect &aRect);
    void moveSelection(const QPoint &aPoint);
    void endMove();
    void sizeAnchor(const QPoint &aPoint);
    void endSizing();
    void bandResizeDragOver(int y);
    void endBandResize();
    void applyOutlines(const QList<QRect> &aRects, bool aRebandVertical);
    void workspaceMouseMove(const QPoint &aPoint);
    bool controlMouseDown(TppDesignControl *aControl, QMouseEvent *aEvent, const QPoint &aPoint);
    bool mouseRelease(const QPoint &aPoint);

    TppDesignerWindow *m_window;
    TppWorkspace *m_workspace; // the window's, which outlives the surface
    TppRuler *m_horizontalRuler = nullptr;
    std::unique_ptr<TppBoundsRect> m_selectionBounds;
    std::unique_ptr<TppBoundsRect> m_bandResizeOutline;
    std::unique_ptr<TppSizingHandles> m_sizingHandles;
    QList<TppComponent *> m_selection;
    // The same components for the question "is it selected?", asked for each of them when
    // thousands are selected together.
    QSet<const TppComponent *> m_selected;
    TppComponent *m_anchor = nullptr;
    // Bands may go while the surface remembers them (a report read, a band removed): both are
    // used only while their serial says they are alive.
    TppBand *m_currentBand = nullptr;
    uint64_t m_currentBandSerial = 0;
    TppBand *m_resizingBand = nullptr;
    uint64_t m_resizingBandSerial = 0;
    int m_updateLock = 0;
    bool m_propertiesChanged = false;
    Drag m_drag = Drag::None;
    bool m_marqueeAdds = false;
    QRect m_marquee;
    QPoint m_pressPoint;
    QPoint m_mouseDownOffset;
    QPoint m_dragStart;
    QRect m_sizeStart;
    int m_sizingHandleIndex = -1;
    bool m_snapToGrid = false;
    int m_bottomLimit = 0;
    QString m_currentClass;
    bool m_selectingFromOutside = false;
};
