// core/ppStrtch.cpp
#include "core/ppStrtch.h"

#include "core/ppBands.h"
#include "core/ppClassUtils.h"
#include "core/ppCompIntf.h"
#include "core/ppEngine.h"
#include "core/ppForms.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintRunIntf.h"
#include "core/ppProd.h"
#include "core/ppReport.h"
#include "core/ppReportIntf.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"

#include <QSet>
#include <memory>

namespace {
/// Where aStretchable stops on the page while its report prints (0: nowhere).
int stopPositionInPrint(const TppStretchable *aStretchable)
{
    if (auto *run = dynamic_cast<const TppPrintRunIntf *>(aStretchable))
        return run->mmStopPositionInPrint();
    return aStretchable->mmStopPosition();
}
} // namespace

VCL_DEFINE_CLASS(TppStretchable)

namespace {
// UI texts.
constexpr int kShiftRelativeToText = 336;
constexpr int kStretchText = 243;
constexpr int kCyclicShiftText = 342;
constexpr int kNoneText = 343;

// The default size of a new stretchable, in screen pixels.
constexpr int kDefaultStretchableWidth = 185;
constexpr int kDefaultStretchableHeight = 89;

TppBandLayoutIntf *layoutOf(TppBand *aBand) { return dynamic_cast<TppBandLayoutIntf *>(aBand); }

/// How far a band running over (not part-way) moved up what it holds: where it went on part-way
/// before it ran over, its components going on stand where they stood on that page.
int overFlowShift(const TppBandLayoutIntf &aBand, int aBandHeight)
{
    const int adjustment = aBand.PartialAdjustment();
    return aBand.OverFlow() && !aBand.PartialGeneration() && adjustment > 0 && adjustment != aBandHeight ? adjustment : 0;
}

} // namespace

bool ppIsNotShiftedRelativeTo(TppComponent *aComponent, TppComponent *aCandidate)
{
    if (!aCandidate)
        return true;
    // A region cannot print below one of its own children: the child is laid out by the region.
    if (auto *region = dynamic_cast<TppRegionIntf *>(aComponent); region && region->IndexOfObject(aCandidate) >= 0)
        return false;
    // Nor can a child print below its own region: it would be laid out by the region and again as
    // the region's shifter.
    if (aComponent && aComponent->Region() && aComponent->Region() == aCandidate)
        return false;
    QSet<const TppComponent *> seen;
    for (const TppComponent *c = aCandidate; c && !seen.contains(c);) {
        if (c == aComponent)
            return false;
        seen.insert(c);
        auto *stretchable = dynamic_cast<const TppStretchable *>(c);
        c = stretchable ? stretchable->ShiftRelativeTo() : nullptr;
    }
    return true;
}

void TppStretchable::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetAutoSizeValue(false);
    storeBounds(mmLeft(), mmTop(), ppUnitsToMMThousandths(utScreenPixels, axHorizontal, nullptr, kDefaultStretchableWidth),
                ppUnitsToMMThousandths(utScreenPixels, axVertical, nullptr, kDefaultStretchableHeight));
}

void TppStretchable::destroy()
{
    destroying();
    if (m_shiftRelativeTo) {
        TppStretchable *target = m_shiftRelativeTo;
        m_shiftRelativeTo = nullptr;
        target->RemoveShifter(this);
    }
    const QList<TppStretchable *> shifters = m_shifters;
    m_shifters.clear();
    for (TppStretchable *shifter : shifters)
        if (shifter->m_shiftRelativeTo == this)
            shifter->m_shiftRelativeTo = nullptr;
    m_printedShifters.clear();
    inherited::destroy();
}

// ---- properties --------------------------------------------------------------------------------------

void TppStretchable::SetStretch(bool aValue)
{
    if (aValue == m_stretch)
        return;
    // Shifters print below the component's grown bottom: it keeps stretching while it has any.
    if (!aValue && !m_shifters.isEmpty())
        return;
    m_stretch = aValue;
    if (isReadingOrLoading())
        return;
    if (aValue) {
        TppPrintable::SetReprintOnOverFlow(false);
        TppPrintable::SetShiftWithParent(false);
        TppPrintable::SetStretchWithParent(false);
        TppStretchable *region = Region();
        if (region && !region->Stretch())
            region->SetStretch(true);
        else if (Band() && Band()->PrintHeight() == phStatic)
            Band()->SetPrintHeight(phDynamic);
    }
    LayoutChanged();
    PropertyChange();
}

void TppStretchable::SetKeepTogether(bool aValue)
{
    if (aValue == m_keepTogether)
        return;
    m_keepTogether = aValue;
    LayoutChanged();
    PropertyChange();
}

TppStretchable *TppStretchable::GetShiftRelativeTo() const
{
    // A target moved to another band cannot be printed below: it is forgotten when next asked. The
    // writer asks too, and must see what is stored.
    if (!hasState(vcl::csWriting) && m_shiftRelativeTo && m_shiftRelativeTo->Band() != Band())
        const_cast<TppStretchable *>(this)->SetShiftRelativeTo(nullptr);
    return m_shiftRelativeTo;
}

void TppStretchable::SetShiftRelativeTo(TppStretchable *aTarget)
{
    if (aTarget == m_shiftRelativeTo)
        return;
    if (aTarget && !ppIsNotShiftedRelativeTo(this, aTarget))
        throw EInvalidPropertyError(ppLoadStr(kCyclicShiftText));
    if (TppStretchable *old = m_shiftRelativeTo) {
        m_shiftRelativeTo = nullptr;
        old->RemoveShifter(this);
    }
    m_shiftRelativeTo = aTarget;
    PropertyChange();
    LayoutChanged();
    if (aTarget)
        aTarget->AddShifter(this);
    TppPrintable::SetReprintOnOverFlow(false);
    TppPrintable::SetShiftWithParent(false);
    TppPrintable::SetStretchWithParent(false);
}

void TppStretchable::AddShifter(TppStretchable *aComponent)
{
    if (!aComponent || m_shifters.contains(aComponent))
        return;
    m_shifters.append(aComponent);
    if (!m_stretch)
        SetStretch(true);
    AddNotify(aComponent);
}

void TppStretchable::RemoveShifter(TppStretchable *aComponent)
{
    if (!m_shifters.removeOne(aComponent))
        return;
    RemoveNotify(aComponent);
    if (m_shifters.isEmpty())
        LastShifterLeft();
}

void TppStretchable::SetmmBottomOffset(int aValue)
{
    m_mmBottomOffset = aValue;
    PropertyChange();
    LayoutChanged();
}

void TppStretchable::SetmmOverFlowOffset(int aValue)
{
    m_mmOverFlowOffset = aValue;
    PropertyChange();
    LayoutChanged();
}

void TppStretchable::SetmmStopPosition(int aValue)
{
    m_mmStopPosition = aValue;
    PropertyChange();
    LayoutChanged();
}

float TppStretchable::BottomOffset() const { return MMToUnits(m_mmBottomOffset, Units(), true); }
void TppStretchable::SetBottomOffset(float aValue) { SetmmBottomOffset(UnitsToMM(Units(), true, aValue)); }
float TppStretchable::OverFlowOffset() const { return MMToUnits(m_mmOverFlowOffset, Units(), true); }
void TppStretchable::SetOverFlowOffset(float aValue) { SetmmOverFlowOffset(UnitsToMM(Units(), true, aValue)); }
float TppStretchable::StopPosition() const { return MMToUnits(m_mmStopPosition, Units(), true); }
void TppStretchable::SetStopPosition(float aValue) { SetmmStopPosition(UnitsToMM(Units(), true, aValue)); }

void TppStretchable::SetReprintOnOverFlow(bool aValue)
{
    inherited::SetReprintOnOverFlow(aValue);
    if (!isReadingOrLoading() && ReprintOnOverFlow()) {
        SetShiftRelativeTo(nullptr);
        SetStretch(false);
    }
}

void TppStretchable::SetShiftWithParent(bool aValue)
{
    inherited::SetShiftWithParent(aValue);
    if (!isReadingOrLoading() && ShiftWithParent()) {
        SetShiftRelativeTo(nullptr);
        SetStretch(false);
    }
}

void TppStretchable::SetStretchWithParent(bool aValue)
{
    inherited::SetStretchWithParent(aValue);
    if (!isReadingOrLoading() && StretchWithParent()) {
        SetShiftRelativeTo(nullptr);
        SetStretch(false);
    }
}

void TppStretchable::SetRegion(TppComponent *aRegion)
{
    if (aRegion && !dynamic_cast<TppRegionIntf *>(aRegion))
        return;
    inherited::SetRegion(aRegion);
    SetShiftRelativeTo(nullptr);
    if (TppStretchable *region = Region(); region && region->ShiftRelativeTo() == this)
        region->SetShiftRelativeTo(nullptr);
}

void TppStretchable::SetUserName(const QString &aUserName)
{
    const QString oldName = GetUserName();
    inherited::SetUserName(aUserName);
    const QString newName = GetUserName();
    if (newName == oldName || hasState(vcl::csReading))
        return;
    if (hasState(vcl::csLoading) && !(State() & ppcsPastedRename))
        return;
    const QString caption = CaptionValue();
    if (caption.isEmpty() || caption == oldName)
        SetCaption(newName);
}

void TppStretchable::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation != ppopRemove || !aCommunicator || hasState(vcl::csDestroying))
        return;
    if (aCommunicator == m_shiftRelativeTo)
        m_shiftRelativeTo = nullptr;
    const bool wasShifter = m_shifters.removeAll(static_cast<TppStretchable *>(aCommunicator)) > 0;
    std::erase_if(m_printedShifters, [aCommunicator](const auto &entry) { return entry.second == aCommunicator; });
    if (wasShifter && m_shifters.isEmpty())
        LastShifterLeft();
}

void TppStretchable::BoundsChanged()
{
    inherited::BoundsChanged();
    if (m_stretch && isDesigning() && Band() && Band()->DesignBand())
        LayoutChanged();
}

// ---- queries -----------------------------------------------------------------------------------------

bool TppStretchable::ParentHasDynamicHeight() const
{
    const bool dynamicBand = ppBandGrowsInPrint(Band());
    if (TppStretchable *region = Region())
        return ppStretchesInPrint(region) && dynamicBand;
    return dynamicBand;
}

bool TppStretchable::HasDynamicHeight() const
{
    return (ParentHasDynamicHeight() && ppStretchesInPrint(this)) || stopPositionInPrint(this) != 0 ||
           ppGrowsStaticBand(this);
}

bool ppStretchesInPrint(const TppStretchable *aStretchable)
{
    if (!aStretchable)
        return false;
    if (aStretchable->Stretch())
        return true;
    auto *run = dynamic_cast<const TppPrintRunIntf *>(aStretchable);
    return run && run->StretchesInPrint();
}

namespace {
/// The fixed subreport whose box is aReport's page, or null: aReport is not the child report of one.
TppStretchable *ownFixedBox(TppReportIntf *aReport)
{
    auto *child = dynamic_cast<TppChildReport *>(customReportOf(aReport));
    TppSubReportIntf *sub = child ? child->SubReport() : nullptr;
    TppStretchable *box = sub && sub->SubReportComponent() ? sub->SubReportComponent()->AsStretchable() : nullptr;
    return box && !sub->PrintsSection() && !sub->HidesPageBands() && !box->Stretch() ? box : nullptr;
}
} // namespace

bool ppInFixedBox(TppReportIntf *aReport) { return ownFixedBox(aReport) != nullptr; }

namespace {
/// The report whose page is the page aReport prints on: the main report, or the child report of
/// the nearest fixed subreport around it (its page is the box).
TppCustomReport *pageReportOf(TppReportIntf *aReport)
{
    TppCustomReport *report = customReportOf(aReport);
    for (TppCustomReport *r = report; r; r = r->ParentReport())
        if (ownFixedBox(r))
            return r;
    return nullptr;
}
} // namespace

bool ppInBoxOverAllItsData(TppReportIntf *aReport)
{
    TppStretchable *box = ownFixedBox(aReport);
    return box && ppStretchesInPrint(box);
}

int TppStretchable::ShiftOnBand() const
{
    const TppBandLayoutIntf *band = layoutOf(Band());
    if (!band)
        return 0;
    if (band->PartialGeneration())
        return band->PartialAdjustment();
    return OverFlow() ? overFlowShift(*band, Band()->mmHeight()) : 0;
}

bool ppGrowsStaticBand(const TppStretchable *aStretchable)
{
    auto *run = dynamic_cast<const TppPrintRunIntf *>(aStretchable);
    return run && run->GrowsStaticBand();
}

bool ppBandGrowsInPrint(const TppBand *aBand)
{
    if (!aBand || aBand->PrintHeight() != phDynamic)
        return false;
    if (!aBand->HasSubReports())
        return true;
    // A band turns dynamic when a subreport is dropped on it (a child stretches). Made a fixed box
    // afterwards, the subreport leaves nothing on the band that grows: the band keeps the height it
    // was given rather than ending at the box's or a label's bottom. A child, a section or any
    // other stretching component lets it grow as before.
    bool grows = false;
    for (int i = 0; i < aBand->ObjectCount(); ++i) {
        TppComponent *c = aBand->Objects(i);
        if (auto *run = dynamic_cast<const TppPrintRunIntf *>(c); run && run->KeepsBandStatic())
            return false;
        const TppSubReportIntf *sub = c->AsSubReport();
        if ((sub && sub->PrintsSection()) || ppStretchesInPrint(c->AsStretchable()))
            grows = true;
    }
    return grows;
}

bool TppStretchable::IsKeepTogetherNeeded() const
{
    if (!m_keepTogether || m_keptTogether)
        return false;
    // Where no later page gives more room (the page style starts whole on every page), a component
    // giving up its page to be kept together would give up every page and print on none.
    if (TppBandLayoutIntf *band = layoutOf(Band()); band && band->StartsWholeOnEveryPage())
        return false;
    // Nor does the page header's: it heads every page, and what it placed above the component is
    // that page's frame. Given up, the page would hold nothing but the header's own texts, the
    // header going on on the next without them; and the header starts again on every page, so
    // every page of the report would take one such page before it.
    if (TppBandLayoutIntf *band = layoutOf(Band()); band && band->HeadsEveryPage())
        return false;
    if (m_shiftRelativeTo) {
        int used = 0;
        QSet<const TppStretchable *> seen;
        for (const TppStretchable *t = m_shiftRelativeTo; t && !seen.contains(t); t = t->m_shiftRelativeTo) {
            seen.insert(t);
            used += t->SpaceUsed();
        }
        return used != 0;
    }
    // The page is the box of a fixed subreport around the component, made again on every
    // printing: what the page around the box holds is not on it.
    if (TppCustomReport *box = Band() ? pageReportOf(Band()->Report()) : nullptr) {
        if (box->Engine() && box->Engine()->GetPageHasContent())
            return true;
    } else if (TppReportIntf *main = GetMainReport(); main && main->PageHasContent())
        return true;
    TppBandLayoutIntf *band = layoutOf(Band());
    return band && band->SpaceUsed() != 0;
}

bool TppStretchable::NoLaterPageHasMoreRoom() const
{
    // At the top of its band, or below nothing the band placed: the band goes on from there on
    // the next page, which puts the component at the same place below the same frame.
    TppBandLayoutIntf *band = layoutOf(Band());
    return band && band->PageAsFreshAsItGets() && (PrintTop() <= band->PrintRect().top() || band->PlacedNothingYet());
}

bool TppStretchable::IsParentOverFlow() const
{
    if (TppStretchable *region = Region())
        return region->OverFlow();
    TppBandLayoutIntf *band = layoutOf(Band());
    return band && band->OverFlow();
}

QList<TppStretchable *> TppStretchable::PrintedShifters() const
{
    QList<TppStretchable *> list;
    for (const auto &entry : m_printedShifters)
        list.append(entry.second);
    return list;
}

// ---- generation -------------------------------------------------------------------------------------

void TppStretchable::Generate()
{
    if (ReprintOnOverFlow() && IsParentOverFlow())
        PrepareToDraw();
    // A handler of OnPrint may free the component: its band goes on without it.
    const uint64_t serial = this->serial();
    DoOnPrint();
    if (!vcl::Component::isAlive(this, serial))
        return;
    placement();
    // What it holds (a subreport's child report, a region's components) ran handlers that may
    // have freed it.
    if (!vcl::Component::isAlive(this, serial) || OutOfSpace())
        return;
    if (DrawComponent() && !OverFlow() && !m_shiftersActive) {
        m_shiftersActive = true;
        for (TppStretchable *shifter : std::as_const(m_shifters))
            shifter->SetDrawComponent(true);
    }
    if (m_shiftersActive) {
        generateShifters(m_shifterRestartIndex);
        if (!vcl::Component::isAlive(this, serial))
            return;
    }
    // The component is done only with its shifters: content that fitted does not end a component
    // whose shifters continue on the next page.
    SetGenerationComplete(!OverFlow() && !m_partialGeneration);
}

namespace {
/// Whether anything shifted below aComponent, directly or below another shifter, lays something
/// out on this print: a drill-down not opened, or a child or box over all its data that finds no
/// rows for the record, takes no room, and neither does a hidden one. (Whether a shifter drew in
/// the band's last print is no part of this one: the component sets them drawing as it begins.)
bool shiftersLayOutSomething(const TppStretchable *aComponent, int aDepth = 0)
{
    // Shifting is kept free of cycles; the depth only bounds a broken template's chain.
    if (aDepth > 64)
        return true;
    for (int i = 0; i < aComponent->ShifterCount(); ++i) {
        const TppStretchable *shifter = aComponent->Shifter(i);
        const auto *sub = dynamic_cast<const TppSubReportIntf *>(shifter);
        if (shifter->Visible() && !(sub && sub->LaysOutNothing()))
            return true;
        if (shiftersLayOutSomething(shifter, aDepth + 1))
            return true;
    }
    return false;
}

/// What the placement reads of the component's parent (its band or region) or its target.
struct ParentState
{
    int base = 0;
    int running = 0;
    int pageBottom = 0;
    bool partial = false;
    int partialAdjustment = 0;
    // How far the band running over moved up what it holds (see overFlowShift).
    int overFlowShift = 0;
    int growth = 0;
    TppStretchable *grew = nullptr;
};
} // namespace

int TppStretchable::startPosition(int &aParentRunning)
{
    ParentState p;
    TppStretchable *target = GetShiftRelativeTo();
    TppBandLayoutIntf *band = layoutOf(Band());
    if (target) {
        p.base = target->CurrentPosition();
        p.running = p.base;
        p.pageBottom = band ? band->PageBottom() : 0;
    } else if (TppStretchable *region = Region()) {
        p.base = mmTop() + region->PrintTop() - region->mmTop();
        p.running = region->CurrentPosition();
        p.pageBottom = region->PageBottom();
        p.partial = region->PartialGeneration();
        p.partialAdjustment = region->PartialAdjustment();
        if (region->SpaceUsed() != 0) {
            p.growth = region->SpaceUsed() - region->mmHeight();
            p.grew = RegionIntf()->MaxStretchable();
        }
    } else if (band) {
        p.base = band->PrintRect().top() + mmTop();
        p.running = band->CurrentPosition();
        p.pageBottom = band->PageBottom();
        p.partial = band->PartialGeneration();
        p.partialAdjustment = band->PartialAdjustment();
        p.overFlowShift = overFlowShift(*band, Band()->mmHeight());
        if (band->SpaceUsed() != 0) {
            p.growth = band->SpaceUsed() - Band()->mmHeight();
            p.grew = band->MaxStretchable();
        }
    }

    int position;
    if (p.partial)
        position = p.base - p.partialAdjustment;
    else if (!OverFlow() || stopPositionInPrint(this) != 0) {
        // Going on at its own place on every page: the place it had where its band went on part-way.
        position = p.base - (OverFlow() ? p.overFlowShift : 0);
        if (ShiftWithParent() && !target) {
            if (p.grew && p.grew != this)
                position = p.grew->PrintTop() + p.grew->SpaceUsed() + (mmTop() - p.grew->mmTop() - p.grew->mmHeight());
            else
                position = p.base + p.growth;
        }
    } else
        position = target ? target->CurrentPosition() : p.running + m_mmOverFlowOffset;

    m_currentPosition = position;
    int pageBottom = p.pageBottom;
    if (const int stop = stopPositionInPrint(this); stop != 0 && stop < pageBottom)
        pageBottom = stop;
    m_pageBottom = pageBottom - m_mmBottomOffset;
    aParentRunning = p.running;
    return position;
}

void TppStretchable::placement()
{
    TppBandLayoutIntf *band = layoutOf(Band());
    const bool shown = DrawComponent() && Visible();
    const bool dynamic = HasDynamicHeight();
    const int left = (band ? band->PrintRect().left() : 0) + (shown ? mmLeft() : 0);
    int parentRunning = 0;
    int top = startPosition(parentRunning);

    int height = 0;
    if (shown) {
        height = dynamic ? 0 : mmHeight();
        if (StretchWithParent()) {
            if (top < parentRunning)
                height = parentRunning - top;
            if (m_pageBottom > top && m_pageBottom < top + height)
                height = m_pageBottom - top;
        }
    }
    SetPrintPosition(left, top, left + mmWidth(), dynamic ? m_pageBottom : top + height);
    // A section prints on pages of its own: the room at its place on the band does not concern
    // it, started or not (not started, unless its band left something before it unfinished on the
    // page, which goes on first on a page of the report's own). Refused there, one cut by its stop position or bottom
    // offset in the page footer would never start (its rows lost without a word), nor one below
    // the cut of a band printed cut at every page's bottom; and one its band's place leaves too
    // little room would send the band on to a page of the report's own, whose frame (a group
    // header printed again, taller than the page) may fill that page before the band comes back
    // to the section. Where the page is not fresh for it, it waits for the next one, begun for it.
    auto *run = dynamic_cast<const TppPrintRunIntf *>(this);
    auto *sub = dynamic_cast<const TppSubReportIntf *>(this);
    // A drill-down not opened for this record prints nothing: it needs no room, and below the
    // page's bottom (after a section that took the page, at the foot of a full page) it sends its
    // band on to no fresh page of its own.
    const bool laysOutNothing = sub && sub->LaysOutNothing();
    // What shifts below it still starts where it ends, though: standing below the page's bottom
    // and not begun, it leaves them no room on this page either. It waits for the next page, where
    // the band goes on from it; begun here, it would carry them over as going on, keep its place
    // below the page's bottom on the next page too, and leave that page holding nothing of its record.
    // Only where one of them lays something out: shifters that take no room either (a child
    // without rows for the record below an empty box) need none on the next page, which would
    // hold nothing of the record.
    const bool carriesShifters = laysOutNothing && !OverFlow() && top >= m_pageBottom && shiftersLayOutSomething(this);
    // A box over all its data runs its rows down to its own bottom edge: standing at the page's
    // foot with no room at all, it holds none of them here, and laid out it would end its run
    // there as if its rows were printed. It goes on to the next page, as its band does.
    const bool boxWithoutRoom = run && run->KeepsBandStatic() && top >= m_pageBottom;
    if (shown && (!laysOutNothing || carriesShifters) && (m_pageBottom + 1 < top + height || boxWithoutRoom) &&
        !(run && run->TakesPagesOfItsOwn())) {
        // A component of fixed height that starts at the top of a page as fresh as pages get
        // finds no more room on any later page: it prints here, cut at the page bottom.
        const bool cut = !dynamic && top < m_pageBottom && NoLaterPageHasMoreRoom();
        if (!cut) {
            // In the page header, at its own place, a component its stop position (less the room
            // kept below it) ends above where it stands finds that place as low on every page:
            // it never prints there. Sent on, the header would go on with it on a page of nothing,
            // and then move it up over its own texts; the run stops as one that never fits.
            const int stop = stopPositionInPrint(this);
            if (dynamic && stop != 0 && !GetShiftRelativeTo() && !Region() && band && band->HeadsEveryPage() &&
                !band->PartialGeneration() && !OverFlow() && top >= stop - m_mmBottomOffset &&
                band->PageAsFreshAsItGets())
                if (TppCustomReport *report = customReportOf(Band()->Report()); report && report->Engine())
                    report->Engine()->StopNeverFits(Band());
            SetOutOfSpace(true);
            return;
        }
        height = cut ? m_pageBottom - top : 0;
        SetPrintBottom(top + height);
    }
    if (shown) {
        if (!dynamic)
            SetSpaceUsed(height);
        // What the component holds runs handlers (a subreport's child report, a region's
        // components) that may free it: Generate sees it gone.
        const uint64_t serial = this->serial();
        const int bandTop = band ? band->PrintRect().top() : 0;
        LayoutContent();
        if (!vcl::Component::isAlive(this, serial))
            return;
        // A section that printed nothing gave the page it waited for back to the report: the
        // band was placed again below the page's top (page style, title, header). The component
        // stands where the band stands now, and its shifters follow below it there, not over the
        // header at the top of the page.
        if (band && band->PrintRect().top() != bandTop) {
            top += band->PrintRect().top() - bandTop;
            SetPrintPosition(left, top, left + mmWidth(), top + SpaceUsed());
        }
    }
    SetPrintBottom(top + SpaceUsed());
    if (shown && SpaceUsed() > 0)
        SetSpaceUsed(SpaceUsed() + m_mmBottomOffset);
}

void TppStretchable::generateShifters(int aStartIndex)
{
    m_currentPosition = PrintTop() + SpaceUsed();
    m_pageBottom += m_mmBottomOffset;
    int lowest = m_currentPosition;
    const uint64_t serial = this->serial();
    for (int i = qMax(aStartIndex, 0); i < m_shifters.size(); ++i) {
        TppStretchable *shifter = m_shifters.at(i);
        const uint64_t shifterSerial = shifter->serial();
        shifter->Generate();
        // A handler freed this component or the shifter (which has left the list then).
        if (!vcl::Component::isAlive(this, serial))
            return;
        if (!vcl::Component::isAlive(shifter, shifterSerial)) {
            if (i < m_shifters.size() && m_shifters.at(i) != shifter)
                --i;
            continue;
        }
        if (shifter->SpaceUsed() > 0) {
            m_printedShifters.emplace(shifter->ZOrder(), shifter);
            lowest = qMax(lowest, shifter->PrintTop() + shifter->SpaceUsed());
        }
        if (!shifter->GenerationComplete()) {
            if (!m_unfinishedShifterSeen) {
                m_unfinishedShifterSeen = true;
                m_shifterRestartIndex = i;
                m_nextShifterOverFlows = ppStretchesInPrint(shifter);
                m_partialAdjustment = shifter->mmTop();
            } else
                m_partialAdjustment = qMin(m_partialAdjustment, shifter->mmTop());
            m_shiftersComplete = false;
        }
        ProcessMessages();
        // A message handled meanwhile may have taken shifters away.
        if (i >= m_shifters.size())
            break;
    }
    if (lowest > m_currentPosition) {
        m_currentPosition = lowest;
        SetSpaceUsed(lowest - PrintTop());
    }
    SetOverFlow(m_nextShifterOverFlows);
    m_partialGeneration = !(m_shiftersComplete || m_nextShifterOverFlows);
}

void TppStretchable::PrintToPage(TppPage *aPage)
{
    inherited::PrintToPage(aPage);
    const QList<TppStretchable *> printed = PrintedShifters();
    for (TppStretchable *shifter : printed) {
        shifter->PrintToPage(aPage);
        ProcessMessages();
    }
}

void TppStretchable::Init()
{
    inherited::Init();
    m_shiftersActive = false;
    m_keptTogether = false;
    m_shifterRestartIndex = 0;
    m_partialAdjustment = 0;
    m_partialGeneration = false;
}

void TppStretchable::StartBandPrint()
{
    inherited::StartBandPrint();
    m_shiftersComplete = true;
    m_currentPosition = 0;
    m_pageBottom = 0;
    m_nextShifterOverFlows = false;
    m_unfinishedShifterSeen = false;
    m_printedShifters.clear();
}

void TppStretchable::EndBandPrint()
{
    inherited::EndBandPrint();
    if (DrawComponent() && m_shiftersActive)
        SetDrawComponent(false);
    if (m_shiftersActive && !OverFlow() && !m_partialGeneration)
        m_shiftersActive = false;
    if (m_shiftersComplete)
        m_shifterRestartIndex = 0;
}

// ---- design time -------------------------------------------------------------------------------------

void TppStretchable::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("ReprintOnOverFlow"), kReprintOnOverFlowText);
    aMenu->AddItem(30, QStringLiteral("ShiftWithParent"), kShiftWithParentText);
    aMenu->AddItem(30, QStringLiteral("ShiftRelativeTo"), kShiftRelativeToText);
    aMenu->AddItem(30, QStringLiteral("Stretch"), kStretchText);
}

void TppStretchable::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    const bool hasTarget = m_shiftRelativeTo != nullptr;
    if (TppMenuItem *item = ppOnMenuClick<TppStretchable>(aMenu, QStringLiteral("ShiftRelativeTo"),
                                                          &TppStretchable::ShowShiftDialog)) {
        item->SetChecked(hasTarget);
        item->SetEnabled(Region() == nullptr);
    }
    for (const char *name : {"ReprintOnOverFlow", "ShiftWithParent"})
        if (TppMenuItem *item = aMenu->FindItem(QLatin1String(name)))
            item->SetEnabled(!hasTarget && !m_stretch);
}

void TppStretchable::ShowShiftDialog()
{
    TppFormHolder<TppCustomShiftDialog> dialog(ppMakeForm<TppCustomShiftDialog>(nullptr));
    if (!dialog)
        return;
    const QString none = ppLoadStr(kNoneText);
    dialog->SetLanguageIndex(GetLanguageIndex());
    vcl::StringList names;
    names.add(none);
    ppGetShiftRelativeToCandidates(this, &names, true);
    dialog->SetComponentNames(names);
    dialog->SelectedComponentName = m_shiftRelativeTo ? m_shiftRelativeTo->GetUserName() : none;
    if (dialog->showModal() != vcl::mrOk)
        return;
    const QString chosen = dialog->SelectedComponentName;
    TppStretchable *target = nullptr;
    if (chosen != none)
        if (TppReportIntf *report = GetReport())
            target = dynamic_cast<TppStretchable *>(report->ReportProducer()->FindUserName(chosen));
    SetShiftRelativeTo(target);
}

TppCustomPositionDialog *TppStretchable::CreatePositionDialog()
{
    TppCustomPositionDialog *dialog = inherited::CreatePositionDialog();
    if (dialog) {
        dialog->BottomOffset = MMToUnits(m_mmBottomOffset, dialog->Units, true);
        dialog->OverFlowOffset = MMToUnits(m_mmOverFlowOffset, dialog->Units, true);
        dialog->StopPosition = MMToUnits(m_mmStopPosition, dialog->Units, true);
    }
    return dialog;
}

void TppStretchable::ApplyPositionDialog(vcl::Object *aDialog)
{
    inherited::ApplyPositionDialog(aDialog);
    auto *dialog = dynamic_cast<TppCustomPositionDialog *>(aDialog);
    if (!dialog)
        return;
    SetmmBottomOffset(UnitsToMM(dialog->Units, true, float(dialog->BottomOffset)));
    SetmmOverFlowOffset(UnitsToMM(dialog->Units, true, float(dialog->OverFlowOffset)));
    SetmmStopPosition(UnitsToMM(dialog->Units, true, float(dialog->StopPosition)));
}

// ---- streaming ---------------------------------------------------------------------------------------

void TppStretchable::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    auto integer = [&aFiler](const QString &aName, int &aField) {
        aFiler.defineProperty(
            aName, [&aField](vcl::Reader &r) { aField = ppReadIntegerValue(r); },
            [&aField](vcl::Writer &w) { w.writeInteger(aField); }, true);
    };
    integer(QStringLiteral("mmBottomOffset"), m_mmBottomOffset);
    integer(QStringLiteral("mmOverFlowOffset"), m_mmOverFlowOffset);
    integer(QStringLiteral("mmStopPosition"), m_mmStopPosition);
}
