// designer/ppDsgnSurface.cpp
#include "designer/ppDsgnSurface.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppClassUtils.h"
#include "core/ppCompIntf.h"
#include "core/ppStrtch.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrnabl.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgner.h"
#include "designer/ppRuler.h"
#include "designer/ppTBMgr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Graphics.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <cmath>

namespace {

// Ids that StatusTexts passes to ppLoadStr: the first for an empty selection, the next two for one
// selected object and for several.
constexpr int kSurfaceReadyText = 180;
constexpr int kObjectText = 269;
constexpr int kObjectsText = 270;
// StatusTexts adds its loop index to this id, so the four texts must stay consecutive and in this
// order.
constexpr int kSurfaceFirstBoundsText = 181; // left, top, width, height: 181 to 184

// Screen pixels to thousandths of a millimetre. No printer is passed, since the conversion is for
// the screen.
int toMM(int aPixels, TppAxis aAxis) { return ppUnitsToMMThousandths(utScreenPixels, aAxis, nullptr, float(aPixels)); }
// The way back from toMM. It rounds to the nearest pixel instead of cutting off, so 99.7 becomes
// 100 and a stored position does not creep left or up when it is converted.
int surfaceToPixels(int aMM, TppAxis aAxis) { return int(std::lround(ppMMThousandthsToUnits(aMM, utScreenPixels, aAxis, nullptr))); }

// Gives the rectangle in workspace pixels. Position and size are rounded separately, each on its
// own axis.
QRect pixelsOf(const TppBoundsRect &aRect)
{
    return QRect(surfaceToPixels(aRect.mmLeft(), axHorizontal), surfaceToPixels(aRect.mmTop(), axVertical),
                 surfaceToPixels(aRect.mmWidth(), axHorizontal), surfaceToPixels(aRect.mmHeight(), axVertical));
}

} // namespace

// The bounds, the band outline and the sizing handles all live on the workspace. One set of eight
// handles is shared: it is lent to the selection object of a lone selected component and taken
// back when a second one joins.
TppDesignSurface::TppDesignSurface(TppDesignerWindow *aWindow, TppWorkspace *aWorkspace)
    : m_window(aWindow), m_workspace(aWorkspace), m_selectionBounds(std::make_unique<TppBoundsRect>(aWorkspace)),
      m_bandResizeOutline(std::make_unique<TppBoundsRect>(aWorkspace)),
      m_sizingHandles(std::make_unique<TppSizingHandles>(aWorkspace))
{
    m_selectionBounds->setObjectName(QStringLiteral("SelectionBounds"));
    m_bandResizeOutline->setObjectName(QStringLiteral("BandResizeOutline"));
    // The surface handles no events of its own; input on the workspace, the handles, the controls
    // and the band bars comes in through eventFilter.
    aWorkspace->installEventFilter(this);
    aWorkspace->setAcceptDrops(true);
    // Without tracking, Qt sends moves only while a button is down, and the ruler guides could not
    // follow an idle mouse.
    aWorkspace->setMouseTracking(true);
    // A click on the surface gives the workspace the keyboard, so the arrow keys reach the
    // selection rather than scrolling the box around it; keys it does not use go on to the window.
    aWorkspace->setFocusPolicy(Qt::ClickFocus);
    for (int i = 0; i < 8; ++i)
        m_sizingHandles->Handle(i)->installEventFilter(this);
}

TppDesignSurface::~TppDesignSurface()
{
    // endSizing normally gives the mouse back. A surface destroyed in the middle of a sizing has
    // to do it here, or the workspace would keep the grab.
    if (QWidget::mouseGrabber() == m_workspace)
        m_workspace->releaseMouse();
    // The components keep their selection objects; they must not call back into a freed surface.
    for (TppComponent *component : std::as_const(m_selection))
        if (TppSelectionObject *selection = selectionOf(component)) {
            // The callback captures this surface, and the handles belong to it through
            // m_sizingHandles, so both links are cut before the members go.
            selection->OnDestroyed = nullptr;
            selection->SetSizingHandles(nullptr);
        }
}

// Returns the band under the mouse or of the last pressed bar, or null once that band has been
// freed. The serial is compared as well as the pointer, because a new object may get the address
// of a freed one.
TppBand *TppDesignSurface::CurrentBand() const
{
    return m_currentBand && vcl::Component::isAlive(m_currentBand, m_currentBandSerial) ? m_currentBand : nullptr;
}

// Stores the serial next to the pointer; CurrentBand needs the two to belong together, so change
// them only through here.
void TppDesignSurface::SetCurrentBand(TppBand *aBand)
{
    m_currentBand = aBand;
    m_currentBandSerial = aBand ? aBand->serial() : 0;
}

TppCustomReport *TppDesignSurface::report() const { return m_window->CurrentReport(); }

// Null when the component is null, has no selection object, or has one of another type. Callers
// test the result, since a component can lose its selection object while it is still in a list
// being walked.
TppSelectionObject *TppDesignSurface::selectionOf(const TppComponent *aComponent) const
{
    return aComponent ? dynamic_cast<TppSelectionObject *>(aComponent->SelectionObject()) : nullptr;
}

// ---- the selection

void TppDesignSurface::SelectComponent(TppComponent *aComponent)
{
    // A component already selected is left as it is, so m_selection holds no duplicates and
    // m_selected stays its exact counterpart for quick lookups.
    if (!report() || !aComponent || IsSelected(aComponent))
        return;
    // The outline and handles sit around the design control, so a component without one, or with a
    // hidden one, cannot be selected.
    auto *control = dynamic_cast<TppDesignControl *>(aComponent->DesignControl());
    if (!control || control->isHidden())
        return;
    // An edit still in progress is committed while the selection it belongs to is unchanged.
    if (OnCommitPendingEdit)
        OnCommitPendingEdit();
    m_anchor = nullptr;
    m_selection.append(aComponent);
    m_selected.insert(aComponent);
    auto *selection = new TppSelectionObject(m_workspace);
    // Called when the selection object goes away by itself. The deselecting methods clear this
    // callback before they delete the object, so a normal deselect does not come through
    // forgetSelection.
    selection->OnDestroyed = [this](TppSelectionObject *aGone) { forgetSelection(aGone); };
    // The component must be known before the bounds are worked out below: extendSelectionBounds
    // reads it back from the selection object and returns at once when there is none.
    selection->SetComponent(aComponent);
    aComponent->SetSelectionObject(selection);
    // The first component sets the bounds and gets the sizing handles. Further ones only widen the
    // bounds, and the second takes the handles away from the first, because sizing with the mouse
    // works on a single component.
    if (m_selection.size() == 1) {
        recalcSelectionBounds();
        selection->SetSizingHandles(m_sizingHandles.get());
    } else {
        extendSelectionBounds(selection);
        if (m_selection.size() == 2)
            if (TppSelectionObject *first = selectionOf(m_selection.first()))
                first->SetSizingHandles(nullptr);
    }
    selection->ShowHandles(true);
    // The component selected last becomes the anchor, the one whose outline moveSelection, endMove
    // and sizeAnchor measure by.
    m_anchor = aComponent;
    selectionChanged();
    if (m_workspace->isVisible())
        m_workspace->setFocus();
}

// Takes one component out and rebuilds the bounds from those left, since a union cannot be shrunk
// by subtracting a member. If one component remains, it gets the sizing handles and becomes the
// anchor; if more remain, there is no anchor until a press or a new selection sets one.
void TppDesignSurface::DeselectComponent(TppComponent *aComponent)
{
    if (!report() || !IsSelected(aComponent))
        return;
    if (OnCommitPendingEdit)
        OnCommitPendingEdit();
    m_anchor = nullptr;
    TppSelectionObject *selection = selectionOf(aComponent);
    // The component lets go of the selection object before it is deleted, so it never points at
    // freed memory.
    aComponent->SetSelectionObject(nullptr);
    m_selection.removeOne(aComponent);
    m_selected.remove(aComponent);
    if (selection) {
        selection->OnDestroyed = nullptr;
        delete selection;
    }
    recalcSelectionBounds();
    if (m_selection.size() == 1) {
        if (TppSelectionObject *only = selectionOf(m_selection.first()))
            only->SetSizingHandles(m_sizingHandles.get());
        m_anchor = m_selection.first();
    }
    selectionChanged();
}

// Empties the selection. Callers that go on to select something else, or report the change
// themselves, pass false for aNotify so that listeners do not see the empty state in between.
void TppDesignSurface::DeselectAll(bool aNotify)
{
    if (!m_selection.isEmpty() && OnCommitPendingEdit)
        OnCommitPendingEdit();
    m_anchor = nullptr;
    // Works on a copy and empties the lists first, so code reached while the outlines are deleted
    // already finds nothing selected.
    const QList<TppComponent *> selected = m_selection;
    m_selection.clear();
    m_selected.clear();
    // Last selected first: each outline then leaves from the end of its layer's children, so the
    // outlines after it need not move down each time.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        TppComponent *component = *it;
        TppSelectionObject *selection = selectionOf(component);
        component->SetSelectionObject(nullptr);
        if (selection) {
            selection->OnDestroyed = nullptr;
            delete selection;
        }
    }
    m_sizingHandles->Hide();
    m_selectionBounds->SetmmBounds(0, 0, 0, 0);
    m_selectionBounds->SetLocks(0);
    if (aNotify)
        selectionChanged();
}

// Runs while the selection object is being destroyed, so it removes the list entries and the
// anchor but does not delete the object or touch its outline.
void TppDesignSurface::forgetSelection(TppSelectionObject *aSelection)
{
    // The component freed its design control and, with it, its selection object.
    for (qsizetype i = 0; i < m_selection.size(); ++i)
        if (m_selection.at(i)->SelectionObject() == aSelection) {
            if (m_anchor == m_selection.at(i))
                m_anchor = nullptr;
            m_selected.remove(m_selection.at(i));
            m_selection.removeAt(i);
            break;
        }
    // A move or a sizing cannot go on without its outline. A marquee and a band being resized do
    // not depend on a selected component and carry on.
    if (m_drag != Drag::None && m_drag != Drag::Marquee && m_drag != Drag::BandResizing)
        m_drag = Drag::None;
}

bool TppDesignSurface::IsSelected(const TppComponent *aComponent) const
{
    return aComponent && m_selected.contains(aComponent);
}

// Ends one BeginSelectionUpdate. Calls may nest: after two begins, the first end only lowers the
// lock from 2 to 1 and the second sends a single notification. An end without a begin does
// nothing, so the lock cannot become negative.
void TppDesignSurface::EndSelectionUpdate()
{
    if (m_updateLock > 0 && --m_updateLock == 0) {
        if (m_propertiesChanged) {
            // Cleared before the bounds are rebuilt, so a property change reported from then on is
            // noted afresh.
            m_propertiesChanged = false;
            recalcSelectionBounds();
        }
        selectionChanged();
    }
}

// Tells the caller whether its property change will be dealt with later. True means an update is
// open and EndSelectionUpdate will rebuild the bounds once; false means the caller has to act now.
bool TppDesignSurface::DeferPropertyChange()
{
    if (m_updateLock == 0)
        return false;
    m_propertiesChanged = true;
    return true;
}

// Sends out the current selection. It stays silent while an update is open, because
// EndSelectionUpdate calls it again when the last lock is gone.
void TppDesignSurface::selectionChanged()
{
    if (m_updateLock > 0)
        return;
    if (OnSelectionChanged)
        OnSelectionChanged();
    // When the window itself set the selection, OnSelectionChanged is still called but the window
    // is not told again, which would send its own change back to it.
    if (m_selectingFromOutside || !report())
        return;
    // The list is a local, so the pointer given to the window is good only for the length of the
    // call.
    TppDesignerSelectionList list;
    for (TppComponent *component : std::as_const(m_selection))
        list.Add(component);
    // With nothing selected, the current band stands in, or the report if there is no live current
    // band, so the list handed over has an entry either way.
    if (m_selection.isEmpty())
        list.Add(CurrentBand() ? static_cast<vcl::Component *>(CurrentBand()) : report());
    m_window->DoSelectionChanged(&list);
}

// Takes over a selection made outside the surface. Entries that are not components, or whose band
// belongs to another report, are dropped. A call during an open update is ignored, which also
// keeps a listener from changing the selection while it is being built.
void TppDesignSurface::SetSelection(TppDesignerSelectionList *aList)
{
    if (!aList || !report() || m_updateLock > 0 || m_window->HasState(ppdsDestroying))
        return;
    QList<TppComponent *> wanted;
    for (int i = 0; i < aList->Count(); ++i)
        if (auto *component = dynamic_cast<TppComponent *>(aList->GetItem(i));
            component && component->Band() && component->Band()->Report() == report())
            wanted << component;
    // The comparison includes the order, so the same components in another order are selected
    // again; the last one then becomes the anchor.
    if (wanted == m_selection)
        return;
    m_selectingFromOutside = true;
    BeginSelectionUpdate();
    if (!m_selection.isEmpty())
        DeselectAll(false);
    for (TppComponent *component : std::as_const(wanted))
        SelectComponent(component);
    EndSelectionUpdate();
    // Reset only now, because the notification that has to be held back is sent from within
    // EndSelectionUpdate.
    m_selectingFromOutside = false;
}

// Rebuilds the bounds from the components, in workspace coordinates: the band's top is added, as a
// component's own top is measured from its band. With a band at 20000 and a component at 5000, the
// bounds start at 25000. The locks are gathered again from the selection objects.
void TppDesignSurface::recalcSelectionBounds()
{
    m_selectionBounds->SetLocks(0);
    if (m_selection.isEmpty())
        return;
    TppComponent *first = m_selection.first();
    const int bandTop = first->Band() ? first->Band()->mmTop() : 0;
    m_selectionBounds->SetmmBounds(first->mmLeft(), bandTop + first->mmTop(), first->mmWidth(), first->mmHeight());
    if (TppSelectionObject *selection = selectionOf(first))
        m_selectionBounds->SetLocks(selection->GetLocks());
    for (qsizetype i = 1; i < m_selection.size(); ++i)
        if (TppSelectionObject *selection = selectionOf(m_selection.at(i)))
            extendSelectionBounds(selection);
}

// Widens the bounds to take in one more component. Bounds from 1000 to 5000 and a component from
// 3000 to 9000 give a left of 1000 and a width of 8000. It needs valid bounds to start from, which
// recalcSelectionBounds sets from the first component.
void TppDesignSurface::extendSelectionBounds(TppSelectionObject *aSelection)
{
    TppComponent *c = aSelection->Component();
    if (!report() || !c)
        return;
    const int top = (c->Band() ? c->Band()->mmTop() : 0) + c->mmTop();
    const int bottom = top + c->mmHeight();
    const int right = c->mmLeft() + c->mmWidth();
    // This refers to the live bounds, not a copy, so all four edges are worked out before
    // SetmmBounds changes them.
    const TppBoundsRect &b = *m_selectionBounds;
    const int left = std::min(b.mmLeft(), c->mmLeft());
    const int newTop = std::min(b.mmTop(), top);
    const int newRight = std::max(b.mmLeft() + b.mmWidth(), right);
    const int newBottom = std::max(b.mmTop() + b.mmHeight(), bottom);
    m_selectionBounds->SetmmBounds(left, newTop, newRight - left, newBottom - newTop);
    // Locks add up: what one selected component locks is locked for the whole group.
    m_selectionBounds->SetLocks(b.Locks() | aSelection->GetLocks());
}

void TppDesignSurface::showSelectionHandles(bool aShow)
{
    if (!report())
        return;
    for (TppComponent *component : std::as_const(m_selection))
        if (TppSelectionObject *selection = selectionOf(component))
            selection->ShowHandles(aShow);
}

void TppDesignSurface::ShowSelectionHandles()
{
    recalcSelectionBounds();
    showSelectionHandles(true);
}

void TppDesignSurface::showSelectionOutlines(bool aShow)
{
    for (TppComponent *component : std::as_const(m_selection))
        if (TppSelectionObject *selection = selectionOf(component))
            selection->ShowOutline(aShow);
}

// Builds five texts in a fixed order: what is selected, then left, top, width and height in the
// report's units. Without a report the units are inches and no printer is passed.
QStringList TppDesignSurface::StatusTexts() const
{
    QStringList texts;
    if (m_selection.isEmpty())
        texts << ppLoadStr(kSurfaceReadyText);
    else if (m_selection.size() == 1)
        texts << ppLoadStr(kObjectText) + QStringLiteral(": ") + m_selection.first()->GetUserName();
    else
        texts << ppLoadStr(kObjectsText) + QStringLiteral(": ") + QString::number(m_selection.size());
    TppCustomReport *r = report();
    const TppUnitType units = r ? r->GetUnits() : utInches;
    TppPrinter *printer = r ? r->Printer() : nullptr;
    const TppBoundsRect &b = *m_selectionBounds;
    int top = 0;
    // The bounds hold the top from the workspace's edge, while the reader expects it from the
    // band. Bounds at 25000 over a band at 20000 show 5000. With no selection or no band there,
    // the top is 0.
    if (!m_selection.isEmpty())
        if (TppBand *band = BandAtPosition(surfaceToPixels(b.mmTop(), axVertical)))
            top = b.mmTop() - band->mmTop();
    const int values[4] = {b.mmLeft(), top, b.mmWidth(), b.mmHeight()};
    const TppAxis axes[4] = {axHorizontal, axVertical, axHorizontal, axVertical};
    for (int i = 0; i < 4; ++i)
        texts << ppLoadStr(kSurfaceFirstBoundsText + i) + QStringLiteral(": ") +
                     QString::number(double(ppMMThousandthsToUnits(values[i], units, axes[i], printer)), 'g', 7);
    return texts;
}

// ---- lookups

TppBand *TppDesignSurface::BandAtPosition(int y) const
{
    TppCustomReport *r = report();
    if (!r)
        return nullptr;
    QList<TppBandSpan> spans;
    for (int i = 0; i < r->BandCount(); ++i) {
        TppBand *band = r->Bands(i);
        // A band without a design band still gets an entry, marked as such, so that the index
        // coming back fits r->Bands.
        spans << TppBandSpan{band->spTop(), band->spHeight(), band->DesignBand() != nullptr};
    }
    const int index = ppBandAtPosition(spans, y);
    return index >= 0 ? r->Bands(index) : nullptr;
}

// The top edge decides which band an outline belongs to. The bottom edge is tried only when the
// top lies on no band, for example when the outline has been dragged partly off the upper end.
TppBand *TppDesignSurface::BandForOutline(const QRect &aOutline) const
{
    TppBand *band = BandAtPosition(aOutline.top());
    return band ? band : BandAtPosition(aOutline.top() + aOutline.height());
}

// Finds the region holding the point, in workspace pixels. aExcept is the component being placed,
// so a region is not put into itself.
TppComponent *TppDesignSurface::RegionAtPoint(TppBand *aBand, const QPoint &aPoint, const TppComponent *aExcept) const
{
    if (!aBand)
        return nullptr;
    // Searched from the end, so where regions overlap, the one later in the band's list wins.
    for (int i = aBand->ObjectCount() - 1; i >= 0; --i) {
        TppComponent *c = aBand->Objects(i);
        if (c == aExcept || !dynamic_cast<TppRegionIntf *>(c) || !c->DesignControl())
            continue;
        const QRect r = c->DesignControl()->BoundsRect();
        // The right and bottom edges count as inside: a region at 10 with a width of 50 takes x
        // from 10 to 60. QRect::right() would give 59, which is why the sums are written out.
        if (aPoint.x() >= r.left() && aPoint.x() <= r.left() + r.width() && aPoint.y() >= r.top() &&
            aPoint.y() <= r.top() + r.height())
            return c;
    }
    return nullptr;
}

// ---- rulers

void TppDesignSurface::ClearRulerGuides()
{
    if (m_horizontalRuler)
        m_horizontalRuler->ClearGuides();
    if (TppCustomReport *r = report())
        for (int i = 0; i < r->BandCount(); ++i)
            if (auto *ruler = dynamic_cast<TppRuler *>(r->Bands(i)->Ruler()))
                ruler->ClearGuides();
}

// Sets one or two guides per ruler, on the horizontal ruler and on those of all bands. Moving and
// sizing switch to two, for both edges of the rectangle, and back to one when they end.
void TppDesignSurface::SetAllDualGuides(bool aValue)
{
    if (m_horizontalRuler)
        m_horizontalRuler->SetDualGuides(aValue);
    if (TppCustomReport *r = report())
        for (int i = 0; i < r->BandCount(); ++i)
            if (auto *ruler = dynamic_cast<TppRuler *>(r->Bands(i)->Ruler()))
                ruler->SetDualGuides(aValue);
}

// Marks the edges of a rectangle given in workspace pixels. The horizontal ruler takes the
// positions as they are; a band's ruler counts from the top of its band, so the band's top is
// subtracted.
void TppDesignSurface::ShowRulerGuides(const QRect &aRect)
{
    TppCustomReport *r = report();
    if (!r)
        return;
    if (m_horizontalRuler)
        m_horizontalRuler->ShowGuides(aRect.left(), aRect.left() + aRect.width());
    // The rectangle may have left a band since the last call, and that band's ruler would
    // otherwise keep its old guides.
    for (int i = 0; i < r->BandCount(); ++i)
        if (auto *ruler = dynamic_cast<TppRuler *>(r->Bands(i)->Ruler()))
            ruler->ClearGuides();
    TppBand *b1 = BandAtPosition(aRect.top());
    TppBand *b2 = BandAtPosition(aRect.top() + aRect.height());
    if (!b1 || !b2)
        return;
    auto *r1 = dynamic_cast<TppRuler *>(b1->Ruler());
    auto *r2 = dynamic_cast<TppRuler *>(b2->Ruler());
    // Both edges lie in one band: a top of 120 and a height of 30 over a band starting at 100 give
    // guides at 20 and 50.
    if (b1 == b2 && r1) {
        r1->SetDualGuides(true);
        r1->ShowGuides(aRect.top() - b1->spTop(), aRect.top() + aRect.height() - b1->spTop());
    } else {
        // The rectangle spans two bands, so the upper band's ruler shows only the top edge and the
        // lower band's only the bottom edge, each with a single guide.
        if (r1) {
            r1->SetDualGuides(false);
            r1->ShowGuides(aRect.top() - b1->spTop(), 0);
        }
        if (r2) {
            r2->SetDualGuides(false);
            r2->ShowGuides(aRect.top() + aRect.height() - b2->spTop(), 0);
        }
    }
}

// ---- commands

void TppDesignSurface::applyOutlines(const QList<QRect> &aRects, bool aRebandVertical)
{
    BeginSelectionUpdate();
    // Changing a band can make a component lose its selection object and so leave m_selection. The
    // copy keeps the index in step with aRects, which was built in the same order.
    const QList<TppComponent *> selected = m_selection;
    for (qsizetype i = 0; i < selected.size(); ++i) {
        TppComponent *c = selected.at(i);
        TppSelectionObject *selection = selectionOf(c);
        if (!selection)
            continue;
        selection->Outline()->setGeometry(aRects.at(i));
        if (aRebandVertical)
            if (TppBand *band = BandForOutline(aRects.at(i)); band && band != c->Band()) {
                // Tracking is off while the band changes, and the bounds are applied afterwards,
                // when the band that the new top is measured from is settled.
                selection->SetTracking(false);
                c->SetBand(band);
                selection->SetTracking(true);
            }
        selection->ApplyBounds();
    }
    recalcSelectionBounds();
    showSelectionHandles(true);
    EndSelectionUpdate();
}

namespace {
// One rectangle per component, in the order given, with the band's top added so that components of
// different bands can be compared. applyOutlines relies on that order and on the equal count.
QList<QRect> controlRects(const QList<TppComponent *> &aSelection)
{
    QList<QRect> rects;
    for (TppComponent *c : aSelection) {
        const int bandTop = c->Band() ? c->Band()->spTop() : 0;
        rects << QRect(c->spLeft(), bandTop + c->spTop(), c->spWidth(), c->spHeight());
    }
    return rects;
}
} // namespace

// Moves the selection by the rectangles ppAlignRects returns. The bounds of the whole selection
// and the band of the first selected component are passed along as references for the kinds that
// need them.
void TppDesignSurface::AlignSelection(int aKind)
{
    if (m_selection.isEmpty() || !report())
        return;
    if (aKind == 6 || aKind == 7) {
        SpaceSelection(aKind);
        return;
    }
    TppBand *band = m_selection.first()->Band();
    const QRect bandRect = band ? QRect(0, band->spTop(), band->spWidth(), band->spHeight()) : QRect();
    const QList<QRect> rects = ppAlignRects(aKind, controlRects(m_selection), pixelsOf(*m_selectionBounds), bandRect);
    // These kinds may move a component up or down into another band, so the band is looked up
    // again for them; the others leave it alone.
    applyOutlines(rects, aKind == 3 || aKind == 4 || aKind == 5 || aKind == 9);
}

// Needs at least three components. Kind 7 may carry them into another band, so it asks for the
// band to be looked up again.
void TppDesignSurface::SpaceSelection(int aKind)
{
    if (m_selection.size() <= 2 || !report())
        return;
    applyOutlines(ppSpaceRects(aKind, controlRects(m_selection)), aKind == 7);
}

// Needs at least two components, since one has nothing to be matched with. The bands stay as they
// are.
void TppDesignSurface::SizeSelection(int aKind)
{
    if (m_selection.size() < 2 || !report())
        return;
    applyOutlines(ppSizeRects(aKind, controlRects(m_selection)), false);
}

// Works straight on the components, relative to their bands, so a nudge does not change the band.
// Setters are called only for a coordinate that really changed.
void TppDesignSurface::NudgeSelection(int aKind)
{
    if (m_selection.isEmpty() || !report())
        return;
    BeginSelectionUpdate();
    for (TppComponent *c : std::as_const(m_selection)) {
        const QRect r = ppNudgeRect(aKind, QRect(c->spLeft(), c->spTop(), c->spWidth(), c->spHeight()));
        if (r.left() != c->spLeft())
            c->SetspLeft(r.left());
        if (r.top() != c->spTop())
            c->SetspTop(r.top());
    }
    recalcSelectionBounds();
    EndSelectionUpdate();
}

// Shift with an arrow changes the size, Ctrl with an arrow moves the selection. Shift is tested
// first and wins when both are held. A plain arrow, another key or an empty selection returns
// false, and the event goes on.
bool TppDesignSurface::KeyDown(QKeyEvent *aEvent)
{
    // Indexed by the distance from Qt::Key_Left, as Qt numbers the four arrows in a row. The Up
    // key, at distance 1, gives kind 0.
    static constexpr int kNudgeOf[] = {2, 0, 3, 1}; // Left, Up, Right, Down
    const int key = aEvent->key();
    if (key < Qt::Key_Left || key > Qt::Key_Down || m_selection.isEmpty())
        return false;
    if (aEvent->modifiers() & Qt::ShiftModifier) {
        BeginSelectionUpdate();
        for (TppComponent *c : std::as_const(m_selection)) {
            const QRect r = ppKeySizeRect(key, QRect(c->spLeft(), c->spTop(), c->spWidth(), c->spHeight()));
            if (r.width() != c->spWidth())
                c->SetspWidth(r.width());
            if (r.height() != c->spHeight())
                c->SetspHeight(r.height());
        }
        recalcSelectionBounds();
        EndSelectionUpdate();
        return true;
    }
    if (aEvent->modifiers() & Qt::ControlModifier) {
        NudgeSelection(kNudgeOf[key - Qt::Key_Left]);
        return true;
    }
    return false;
}

// Makes a component of the chosen class at a point in workspace pixels and selects it. Null means
// nothing was made, or the component was turned down or freed by a handler on the way.
TppComponent *TppDesignSurface::CreateComponentAt(int x, int y)
{
    TppCustomReport *r = report();
    // Components join the main report's owner: without one there is nowhere to put them.
    if (!r || m_currentClass.isEmpty() || !m_window->MainReport() || !m_window->MainReport()->owner())
        return nullptr;
    // A component made here ends the offer to undo the last delete.
    m_window->ExcludeDesignerState(ppdsUndoAvailable);
    DeselectAll(false);
    TppBand *band = BandAtPosition(y);
    if (!band)
        return nullptr;
    const vcl::ClassInfo *info = vcl::ClassRegistry::getClass(m_currentClass);
    if (!info || !info->inheritsFrom(TppComponent::staticClassInfo()))
        return nullptr;
    BeginSelectionUpdate();
    // A component the validation turns down leaves no trace, not even a modified report.
    const bool wasModified = r->Modified();
    TppComponent *c = ppCreateReportComponent(r, *info);
    if (!c) {
        EndSelectionUpdate();
        return nullptr;
    }
    // Taken before any handler runs, because a handler may free the component. Later checks
    // compare pointer and serial, so a freed component is neither used nor freed twice.
    const uint64_t serial = c->serial();
    try {
        c->IncludeState(ppcsDropping);
        c->SetBand(band);
        c->SetspLeft(x);
        // The top is stored relative to the band: a click at 250 in a band starting at 200 gives
        // 50.
        c->SetspTop(y - band->spTop());
        // Text takes the font, style, colour and alignment the Format toolbar shows: the ones set
        // there, or those of the text component selected last.
        // The font goes through the component's setter: one that keeps a face of its own while it
        // is dropped (a bar code's "Courier New") refuses it there.
        if (c->HasFontColor()) {
            if (c->Font()) {
                if (TppDesignerToolbars *toolbars = m_window->Toolbars()) {
                    c->SetFont(toolbars->DefaultFontObject());
                    c->SetTextAlignment(toolbars->DefaultTextAlignment());
                } else {
                    auto *font = vcl::make<vcl::Font>();
                    const auto freeFont = qScopeGuard([font] { font->free(); });
                    font->assign(c->Font());
                    font->setName(m_window->DefaultFontName());
                    font->setSize(m_window->DefaultFontSize());
                    c->SetFont(font);
                }
            }
            c->SetTransparent(true);
        }
        if (c->IsDataAware())
            c->SetDataPipeline(band->GetDataPipeline());
        // The new component is left out of the search, as it already belongs to the band and could
        // be a region itself.
        if (TppComponent *region = RegionAtPoint(band, QPoint(x, y), c))
            c->SetRegion(region);
        c->CreatedInDesigner();
        m_window->OnCreateComponent(m_window, c);
        bool valid = true;
        m_window->OnValidateComponent(m_window, c, valid);
        if (!vcl::Component::isAlive(c, serial)) {
            EndSelectionUpdate();
            return nullptr;
        }
        c->ExcludeState(ppcsDropping);
        if (valid) {
            m_window->Modified();
            SelectComponent(c);
            // The class is used up by one successful placement, so the next click selects again. A
            // component turned down leaves it set, and the next click tries once more.
            m_currentClass.clear();
        } else {
            c->free();
            c = nullptr;
            r->SetModified(wasModified);
        }
    } catch (...) {
        if (vcl::Component::isAlive(c, serial))
            c->free();
        // The lock is released before the exception goes on; left in place, it would silence
        // selection notifications from then on.
        EndSelectionUpdate();
        throw;
    }
    EndSelectionUpdate();
    return c;
}

// ---- fields dropped from the data tree

TppDataTreeWindow *TppDesignSurface::dataTree() const
{
    TppDesignerToolbars *toolbars = m_window->Toolbars();
    if (!toolbars || !toolbars->Manager())
        return nullptr;
    return dynamic_cast<TppDataTreeWindow *>(toolbars->Manager()->FindWindow(QStringLiteral("DataTree")));
}

bool TppDesignSurface::acceptsFields(const QMimeData *aData) const
{
    // Components join the main report's owner: without one there is nowhere to put them.
    return aData && aData->hasFormat(QString::fromLatin1(kppDataTreeMimeType)) && report() && m_window->MainReport()
        && m_window->MainReport()->owner() && dataTree();
}

bool TppDesignSurface::CanDropFields(const QMimeData *aData, int x, int y) const
{
    return x >= 0 && acceptsFields(aData) && BandAtPosition(y);
}

// Lets the data tree make the components for the dropped fields, then selects them in place of the
// old selection. CanDropFields has already established that the report, the band and the data tree
// are there, so they are used without another test.
QList<TppComponent *> TppDesignSurface::DropFieldsAt(const QMimeData *aData, int x, int y)
{
    QList<TppComponent *> created;
    if (!CanDropFields(aData, x, y))
        return created;
    TppBand *band = BandAtPosition(y);
    m_window->ExcludeDesignerState(ppdsUndoAvailable);
    BeginSelectionUpdate();
    try {
        dataTree()->DropFields(band, x, y - band->spTop(), created);
        DeselectAll(false);
        for (TppComponent *c : created) {
            // The band is read from the component and not taken from the drop point, and its top
            // turns the component's position into workspace pixels for RegionAtPoint.
            if (TppBand *b = c->Band())
                if (TppComponent *region = RegionAtPoint(b, QPoint(c->spLeft(), b->spTop() + c->spTop()), c))
                    c->SetRegion(region);
            SelectComponent(c);
        }
        if (!created.isEmpty())
            m_window->Modified();
    } catch (...) {
        EndSelectionUpdate();
        throw;
    }
    EndSelectionUpdate();
    return created;
}

// ---- the mouse

void TppDesignSurface::AttachControl(TppDesignControl *aControl)
{
    aControl->installEventFilter(this);
    aControl->setMouseTracking(true);
}

void TppDesignSurface::AttachBar(TppDesignBand *aBar)
{
    aBar->installEventFilter(this);
    aBar->setMouseTracking(true);
}

// Starts as a rectangle with both corners on the press. A press on the empty surface without a
// move therefore ends as a tiny marquee, which clears the selection.
void TppDesignSurface::beginMarquee(const QPoint &aPoint, bool aAdds)
{
    m_drag = Drag::Marquee;
    m_marqueeAdds = aAdds;
    m_marquee = QRect(aPoint, aPoint);
}

// Without aAdds the selection is emptied first, so the toggling that follows can only select. With
// it, touched components that were selected are dropped and the others join. The update lock turns
// all this into one notification.
void TppDesignSurface::endMarquee()
{
    if (m_drag != Drag::Marquee)
        return;
    m_drag = Drag::None;
    BeginSelectionUpdate();
    if (!m_marqueeAdds)
        DeselectAll(false);
    m_marqueeAdds = false;
    toggleInRect(QRect(m_marquee.topLeft(), m_marquee.bottomRight()));
    if (m_selection.isEmpty())
        DeselectAll(true);
    EndSelectionUpdate();
    if (m_workspace)
        m_workspace->SetMarquee(QRect());
}

// Reverses the selected state of the components whose controls ppTouchesMarquee accepts, over all
// bands of the report.
void TppDesignSurface::toggleInRect(const QRect &aRect)
{
    TppCustomReport *r = report();
    if (!r)
        return;
    for (int i = 0; i < r->BandCount(); ++i) {
        TppBand *band = r->Bands(i);
        for (int j = 0; j < band->ObjectCount(); ++j) {
            TppComponent *c = band->Objects(j);
            auto *control = dynamic_cast<TppDesignControl *>(c->DesignControl());
            if (!control || !ppTouchesMarquee(control->geometry(), aRect))
                continue;
            if (IsSelected(c))
                DeselectComponent(c);
            else
                SelectComponent(c);
        }
    }
}

// Moves outlines only; the components keep their places until endMove. One shift is worked out
// from the anchor's outline and applied to all, so the distances within the group stay the same.
void TppDesignSurface::moveSelection(const QPoint &aPoint)
{
    TppSelectionObject *anchor = selectionOf(m_anchor);
    if (!anchor)
        return;
    TppMoveRequest request;
    request.anchorOutline = anchor->Outline()->geometry();
    request.mouse = aPoint;
    request.mouseDownOffset = m_mouseDownOffset;
    request.selectionBounds = pixelsOf(*m_selectionBounds);
    request.locks = m_selectionBounds->Locks();
    request.bottomLimit = m_bottomLimit;
    request.snapToGrid = m_snapToGrid;
    if (m_workspace) {
        request.xGrid = m_workspace->XGridSpace();
        request.yGrid = m_workspace->YGridSpace();
        request.bandHeights = m_workspace->BandHeights();
    }
    const QPoint shift = ppMoveSelectionShift(request);
    for (TppComponent *c : std::as_const(m_selection))
        if (TppSelectionObject *selection = selectionOf(c))
            selection->Outline()->move(selection->Outline()->pos() + shift);
    const QRect b = request.selectionBounds.translated(shift);
    // The bounds move along because the next mouse move reads them back as its starting point.
    // Width and height keep their stored values, so repeated conversion to pixels cannot change
    // them.
    m_selectionBounds->SetmmBounds(toMM(b.left(), axHorizontal), toMM(b.top(), axVertical), m_selectionBounds->mmWidth(),
                                   m_selectionBounds->mmHeight());
    if (anchor->Outline()->isHidden())
        showSelectionOutlines(true);
    ShowRulerGuides(b);
}

// Writes the moved outlines back to the components, finding band and region anew for each. If the
// anchor's outline is where the drag began, nothing is written and the report is not touched.
void TppDesignSurface::endMove()
{
    m_drag = Drag::None;
    SetAllDualGuides(false);
    TppSelectionObject *anchor = selectionOf(m_anchor);
    if (anchor && anchor->Outline()->pos() != m_dragStart) {
        BeginSelectionUpdate();
        const QList<TppComponent *> selected = m_selection;
        for (TppComponent *p : selected) {
            TppSelectionObject *s = selectionOf(p);
            if (!s)
                continue;
            s->SetTracking(false);
            // The outline is read before the band changes, as it holds the place where the
            // component was dropped.
            const QRect outline = s->Outline()->geometry();
            // Remembered so that a change of parent can be noticed below, after the band and the
            // region have been set.
            const vcl::Component *parent = p->GetParent();
            TppBand *band = BandForOutline(outline);
            if (band && band != p->Band())
                p->SetBand(band);
            TppComponent *region = RegionAtPoint(p->Band(), outline.topLeft(), p);
            if (region != static_cast<TppComponent *>(p->Region()))
                p->SetRegion(region);
            s->SetTracking(true);
            s = selectionOf(p);
            if (!s)
                continue;
            // A component that takes its parent's width or height took the new parent's.
            if (p->GetParent() != parent && p->ParentWidth())
                s->Outline()->move(p->spLeft(), s->Outline()->y());
            if (p->GetParent() != parent && p->ParentHeight() && p->Band())
                s->Outline()->move(s->Outline()->x(), p->Band()->spTop() + p->spTop());
            // The component's own size is put on the outline before ApplyBounds, so a size it took
            // over from its new parent is kept.
            s->Outline()->resize(p->spWidth(), p->spHeight());
            s->ApplyBounds();
        }
        recalcSelectionBounds();
        EndSelectionUpdate();
    }
    showSelectionHandles(true);
}

// Works out the new rectangle from the one stored at the press, the present outline and the
// pressed handle, keeping to the anchor's locks. Only the outline changes until endSizing.
void TppDesignSurface::sizeAnchor(const QPoint &aPoint)
{
    TppSelectionObject *anchor = selectionOf(m_anchor);
    if (!anchor)
        return;
    const QRect r = ppSizeAnchor(m_sizeStart, anchor->Outline()->geometry(), m_sizingHandleIndex, aPoint.x(), aPoint.y(),
                                 anchor->GetLocks());
    anchor->Outline()->setGeometry(r);
    ShowRulerGuides(r);
}

// The grab, the guides and the outlines are put back before the anchor is checked, so they are
// restored even when the component has gone meanwhile.
void TppDesignSurface::endSizing()
{
    m_drag = Drag::None;
    if (QWidget::mouseGrabber() == m_workspace)
        m_workspace->releaseMouse();
    SetAllDualGuides(false);
    showSelectionOutlines(false);
    TppSelectionObject *anchor = selectionOf(m_anchor);
    if (!anchor || !m_anchor->Band())
        return;
    const QRect r = anchor->Outline()->geometry();
    // The outline is in workspace pixels, the component's top counts from its band: an outline at
    // 260 over a band at 200 is stored as 60.
    m_anchor->SetspBounds(r.left(), r.top() - m_anchor->Band()->spTop(), r.width(), r.height());
    recalcSelectionBounds();
    showSelectionHandles(true);
    selectionChanged();
}

// Moves the outline of the band's bar; the band keeps its height until endBandResize. The serial
// check ends the work quietly if the band was freed during the drag.
void TppDesignSurface::bandResizeDragOver(int y)
{
    TppCustomReport *r = report();
    if (!r || !m_resizingBand || !vcl::Component::isAlive(m_resizingBand, m_resizingBandSerial))
        return;
    int previousBarBottom = 0;
    const int index = r->BandCount() > 0 ? [&] {
        for (int i = 0; i < r->BandCount(); ++i)
            if (r->Bands(i) == m_resizingBand)
                return i;
        return -1;
    }() : -1;
    // For a band below another one, its own top is the limit handed on, as the bar of the band
    // before ends there. The first band keeps 0.
    if (index > 0)
        previousBarBottom = m_resizingBand->spTop();
    // Subtracting the offset of the press keeps the bar under the same spot of the mouse: a press
    // 4 pixels into the bar and a mouse at 304 ask for a top of 300.
    const int top = ppBandResizeTop(y - m_mouseDownOffset.y(), m_resizingBand->GetMaxControlBottom(), previousBarBottom);
    m_bandResizeOutline->move(m_bandResizeOutline->x(), top);
    if (m_bandResizeOutline->isHidden()) {
        m_bandResizeOutline->raise();
        m_bandResizeOutline->show();
    }
    ShowRulerGuides(m_bandResizeOutline->geometry());
}

void TppDesignSurface::endBandResize()
{
    m_drag = Drag::None;
    m_bandResizeOutline->hide();
    TppBand *band = m_resizingBand;
    m_resizingBand = nullptr;
    // A band's bar lies below its content, so the bar's top less the band's top is the height: 300
    // less 200 gives 100.
    if (band && vcl::Component::isAlive(band, m_resizingBandSerial))
        band->SetspHeight(m_bandResizeOutline->y() - band->spTop());
    showSelectionHandles(true);
}

// Carries on the drag in progress, or shows the guides when there is none. Points are workspace
// pixels, whichever widget the event came from.
void TppDesignSurface::workspaceMouseMove(const QPoint &aPoint)
{
    if (!report())
        return;
    const int distance = (aPoint - m_pressPoint).manhattanLength();
    switch (m_drag) {
    case Drag::Marquee:
        m_marquee.setBottomRight(aPoint);
        if (m_workspace)
            m_workspace->SetMarquee(QRect(m_marquee.topLeft(), m_marquee.bottomRight()));
        return;
    case Drag::PendingMove:
        // A press becomes a move only after some distance, so a slightly shaky click does not
        // shift anything. From (100, 100) to (104, 103) counts as 7, which is too short if the
        // start distance is 10.
        if (distance < QApplication::startDragDistance())
            return;
        m_drag = Drag::Moving;
        SetAllDualGuides(true);
        showSelectionOutlines(true);
        // The move that starts the drag is also its first step, so the outline catches up at once.
        [[fallthrough]];
    case Drag::Moving:
        moveSelection(aPoint);
        return;
    case Drag::Sizing:
        sizeAnchor(aPoint);
        return;
    case Drag::PendingBandResize:
        if (distance < QApplication::startDragDistance())
            return;
        m_drag = Drag::BandResizing;
        [[fallthrough]];
    case Drag::BandResizing:
        bandResizeDragOver(aPoint.y());
        return;
    case Drag::None:
        break;
    }
    // No drag is on: a single guide follows the mouse on the horizontal ruler and on the ruler of
    // the band beneath it.
    if (m_horizontalRuler) {
        m_horizontalRuler->SetDualGuides(false);
        m_horizontalRuler->ShowGuides(aPoint.x(), 0);
    }
    TppBand *band = BandAtPosition(aPoint.y());
    // The band left behind loses its guide; this has to happen before SetCurrentBand forgets which
    // one it was.
    if (TppBand *current = CurrentBand(); current && current != band)
        if (auto *ruler = dynamic_cast<TppRuler *>(current->Ruler()))
            ruler->ClearGuides();
    if (band)
        if (auto *ruler = dynamic_cast<TppRuler *>(band->Ruler())) {
            ruler->SetDualGuides(false);
            ruler->ShowGuides(aPoint.y() - band->spTop(), 0);
        }
    SetCurrentBand(band);
}

// Ctrl starts a marquee on top of a control, Shift toggles the control, and a plain press selects
// it and prepares a move. While a class is chosen it returns false, so that the release can create
// a component here.
bool TppDesignSurface::controlMouseDown(TppDesignControl *aControl, QMouseEvent *aEvent, const QPoint &aPoint)
{
    auto *c = dynamic_cast<TppComponent *>(aControl->Component());
    if (!c || !m_currentClass.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = aEvent->modifiers();
    m_pressPoint = aPoint;
    if (mods & Qt::ControlModifier) {
        beginMarquee(aPoint, mods & Qt::ShiftModifier);
    } else if (mods & Qt::ShiftModifier) {
        if (IsSelected(c))
            DeselectComponent(c);
        else
            SelectComponent(c);
    } else if (m_selection.size() > 1 && IsSelected(c)) {
        m_anchor = c;
    } else if (!IsSelected(c)) {
        BeginSelectionUpdate();
        DeselectAll(false);
        SelectComponent(c);
        EndSelectionUpdate();
    }
    // Ctrl has already set the drag to a marquee and Shift is excluded, so only a plain press gets
    // ready to move. The outline's place is kept for endMove to tell whether it moved at all.
    if (m_drag == Drag::None && m_anchor && !(mods & Qt::ShiftModifier)) {
        if (TppSelectionObject *anchor = selectionOf(m_anchor))
            m_dragStart = anchor->Outline()->pos();
        m_mouseDownOffset = aEvent->position().toPoint();
        m_drag = Drag::PendingMove;
    }
    return true;
}

// Ends the drag in progress. A new component is created on the release, and only when the press
// began no drag.
bool TppDesignSurface::mouseRelease(const QPoint &aPoint)
{
    switch (m_drag) {
    case Drag::Marquee:
        endMarquee();
        return true;
    case Drag::Moving:
        endMove();
        return true;
    case Drag::Sizing:
        endSizing();
        return true;
    case Drag::BandResizing:
        endBandResize();
        return true;
    // The mouse never went far enough, so this was a click: nothing is moved or resized.
    case Drag::PendingMove:
    case Drag::PendingBandResize:
        m_drag = Drag::None;
        m_resizingBand = nullptr;
        showSelectionHandles(true);
        return true;
    case Drag::None:
        break;
    }
    if (!m_currentClass.isEmpty()) {
        CreateComponentAt(aPoint.x(), aPoint.y());
        return true;
    }
    return false;
}

// Returning true stops an event from reaching its widget. Handlers run inside vcl::guarded and
// report through a captured flag, which stays false if they stop before setting it.
bool TppDesignSurface::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    const QEvent::Type type = aEvent->type();
    if (type == QEvent::KeyPress && aWatched == m_workspace) {
        bool used = false;
        vcl::guarded([&] { used = KeyDown(static_cast<QKeyEvent *>(aEvent)); });
        return used;
    }
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && aWatched == m_workspace) {
        auto *drop = static_cast<QDropEvent *>(aEvent);
        const QPoint point = drop->position().toPoint();
        vcl::guarded([&] {
            // Entering takes the fields anywhere, so that the drag goes on to reach a band;
            // moving and dropping need a band under the point.
            if (type == QEvent::DragEnter ? !acceptsFields(drop->mimeData())
                                          : !CanDropFields(drop->mimeData(), point.x(), point.y())) {
                drop->ignore();
                return;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (type == QEvent::Drop)
                DropFieldsAt(drop->mimeData(), point.x(), point.y());
        });
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(aWatched);
    if (!widget || !m_workspace || !report())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(aEvent);
    // Events of controls, bars and handles arrive in their own coordinates. All drags count in
    // workspace pixels: a point (5, 6) in a control at (30, 40) on the workspace becomes (35, 46).
    const QPoint point = widget == m_workspace ? mouse->position().toPoint()
                                                      : widget->mapTo(m_workspace, mouse->position().toPoint());
    bool used = false;
    vcl::guarded([&] {
        if (type == QEvent::MouseMove) {
            workspaceMouseMove(point);
            // While no drag is on, the move is passed on to the widget as well.
            used = m_drag != Drag::None;
            return;
        }
        if (type == QEvent::MouseButtonRelease) {
            if (mouse->button() == Qt::LeftButton)
                used = mouseRelease(point);
            return;
        }
        // A press.
        if (mouse->button() == Qt::RightButton) {
            TppPopupMenu *menu = nullptr;
            vcl::Component *owner = nullptr;
            if (auto *control = dynamic_cast<TppDesignControl *>(widget)) {
                menu = control->PopupMenu();
                owner = control->Component();
            } else if (auto *bar = dynamic_cast<TppDesignBand *>(widget)) {
                menu = bar->PopupMenu();
                owner = bar->Band();
            } else if (widget == m_workspace) {
                // A right press on the open surface brings up the menu of the band at that height,
                // as if its bar had been pressed.
                if (TppBand *band = BandAtPosition(point.y()); band && band->DesignBand()) {
                    menu = static_cast<TppDesignBand *>(band->DesignBand())->PopupMenu();
                    owner = band;
                }
            }
            if (menu && owner) {
                m_window->SetPopupComponent(owner);
                // The menu is shared by the class: the object binds every item to itself before it
                // shows (dialogs, z-order, check marks).
                if (auto *printable = dynamic_cast<TppPrintable *>(owner))
                    printable->UpdatePopupMenu(menu);
                else if (auto *band = dynamic_cast<TppBand *>(owner))
                    band->UpdatePopupMenu(menu);
                else
                    menu->BindComponent(owner);
                menu->Menu()->popup(mouse->globalPosition().toPoint());
                used = true;
            }
            return;
        }
        if (mouse->button() != Qt::LeftButton)
            return;
        // The handles are tested first; they serve only a lone selected component, which is also
        // the anchor.
        if (const int handle = m_sizingHandles->IndexOf(widget); handle >= 0) {
            TppSelectionObject *anchor = selectionOf(m_anchor);
            if (!anchor)
                return;
            m_drag = Drag::Sizing;
            m_sizingHandleIndex = handle;
            const int bandTop = m_anchor->Band() ? m_anchor->Band()->spTop() : 0;
            // Taken from the component and not from the outline, with the band's top added, as the
            // fixed start that ppSizeAnchor gets on each move.
            m_sizeStart = QRect(m_anchor->spLeft(), bandTop + m_anchor->spTop(), m_anchor->spWidth(), m_anchor->spHeight());
            // The pressed handle hides with the others, and a hidden widget loses the mouse: the
            // workspace holds it until the release, so the outline follows and the release ends
            // the sizing wherever it happens.
            m_sizingHandles->Hide();
            m_workspace->grabMouse();
            showSelectionOutlines(true);
            SetAllDualGuides(true);
            used = true;
        } else if (auto *control = dynamic_cast<TppDesignControl *>(widget)) {
            used = controlMouseDown(control, mouse, point);
        } else if (auto *bar = dynamic_cast<TppDesignBand *>(widget)) {
            SetCurrentBand(bar->Band());
            m_resizingBand = bar->Band();
            // The serial is kept because events are handled between press and release, and the
            // band could be freed in that time.
            m_resizingBandSerial = bar->Band()->serial();
            m_bandResizeOutline->setGeometry(bar->geometry());
            m_mouseDownOffset = mouse->position().toPoint();
            m_pressPoint = point;
            m_drag = Drag::PendingBandResize;
            // With a component class chosen, a press on the bar still goes to resizing, while a
            // press on the open surface is left alone until the release creates the component.
            used = true;
        } else if (widget == m_workspace && m_currentClass.isEmpty()) {
            m_pressPoint = point;
            beginMarquee(point, mouse->modifiers() & Qt::ShiftModifier);
            used = true;
        }
    });
    return used;
}
