// components/ppRegion.cpp
// The region: its children and their order, moving them with it, generating them by category,
// keeping them together on one page, its rectangle and its design picture.
#include "components/ppRegion.h"

#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppDesignerMessages.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintRunIntf.h"
#include <QAction>
#include "core/ppReport.h"
#include "core/ppReportIntf.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Streams.h"

#include <algorithm>
#include <cstddef>

// Implements a container that moves, generates and prints other report components as one block.
// Init sorts the children into categories; LayoutContent then runs through these in order, and
// generateCategory generates the children, notes which took up space and remembers the first one
// left unfinished, where the next page goes on. PrintToPage draws the box first and then the noted
// children, so it relies on a layout made before it. When the block must stay on one page, the
// children's states and the page are saved before the try and put back if it overflows. The list
// of children also drives their place in the band, their moves with the box and their destruction.
VCL_DEFINE_CLASS(TppCustomRegion)
VCL_DEFINE_CLASS(TppRegion)

namespace {

// The values of these four keys set the order of generation, because buildCategories collects the
// children in a map sorted by key: static children first, then the stretching ones, then those
// that stretch or shift with the region and so need its height.
constexpr int kStaticCategory = 1;
constexpr int kStretchingCategory = 2;
constexpr int kStretchWithParentCategory = 3;
constexpr int kShiftWithParentCategory = 4;

constexpr int kStretchWithParentText = 244;
constexpr int kParentHeightText = 370;

/// The per-page record of a region (20 bytes).
struct RegionRecord
{
    uint8_t DrawComponent = 0;
    uint8_t ShiftersActive = 0;
    uint8_t KeptTogether = 0;
    uint8_t Reserved1 = 0;
    // The four single bytes before this field put it at offset 4 without hidden padding; the two
    // reserved bytes further down do the same for the next integer at offset 12.
    int32_t ContinuationChild = 0;
    uint8_t OverFlow = 0;
    uint8_t PartialGeneration = 0;
    uint8_t Reserved2[2] = {};
    int32_t ContinuationCategory = 0;
    int32_t PartialAdjustment = 0;
};
// WriteCacheRecord and ReadCacheRecord get just the address of a record, so its size and offsets
// must not drift: 4 flag bytes, 4 for the child, 4 more bytes of flags and reserve, then two
// integers of 4 make 20.
static_assert(sizeof(RegionRecord) == 20);
static_assert(offsetof(RegionRecord, ContinuationChild) == 4);
static_assert(offsetof(RegionRecord, OverFlow) == 8);
static_assert(offsetof(RegionRecord, ContinuationCategory) == 12);
static_assert(offsetof(RegionRecord, PartialAdjustment) == 16);

/// A child's state saved into, or taken back from, a stream of its own: the keep-together try.
void withPrivateCache(TppComponent *aChild, vcl::MemoryStream *aStream, bool aSave)
{
    // The child's own cache settings are put aside, its normal SaveToCache or RestoreFromCache is
    // pointed at aStream as if that held a single page 0, and the settings are put back
    // afterwards. The child's real page cache is thus not written by the try.
    vcl::Stream *stream = aChild->CacheStream();
    const int position = aChild->CachePosition();
    const int count = aChild->CacheCount();
    const int pages = aChild->CachePageCount();
    aChild->SetCacheStream(aStream);
    aChild->SetCachePosition(0);
    aChild->SetCacheCount(1);
    if (aSave)
        aChild->SaveToCache(0);
    else
        aChild->RestoreFromCache(0);
    aChild->SetCacheStream(stream);
    aChild->SetCachePosition(position);
    aChild->SetCacheCount(count);
    // The page count is not changed above, but the save may change it, so it is put back with the
    // rest.
    aChild->SetCachePageCount(pages);
}

} // namespace

// ---- TppCustomRegion ----------------------------------------------------------------------------------

void TppCustomRegion::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_pen = vcl::make<vcl::PenObject>();
    m_brush = vcl::make<vcl::BrushObject>();
    // Changes made directly on the pen or brush object, not through SetPen or SetBrush, reach the
    // region by these handlers.
    m_pen->onChange.bind([this](vcl::Object *) { penOrBrushChanged(); });
    m_brush->onChange.bind([this](vcl::Object *) { penOrBrushChanged(); });
    if (const TppComponentClassRow *row = ppFindComponentClassRow(QStringLiteral("TppCustomRegion"))) {
        SetCacheRecordSize(row->CacheRecordSize);
        SetDrawCommandClass(ppDrawCommandClassOf(*row));
    }
}

void TppCustomRegion::destroy()
{
    // Set before anything is taken down: RemoveObject then posts no designer message and SetBand
    // no longer passes a band on to the children.
    m_destroyingRegion = true;
    m_keepStates.clear();
    vcl::freeAndNil(m_pageSnapshot);
    m_categories.clear();
    m_printed.clear();
    // The children go with the region, last first; each takes itself off the list as it goes.
    while (!m_objects.isEmpty()) {
        // The child leaves the list before it is freed, so a RemoveObject call coming from its
        // destruction finds nothing to remove and returns at once.
        TppComponent *child = m_objects.takeLast();
        // A child already being destroyed is merely dropped from the list; freeing it here would
        // destroy it twice.
        if (!child->hasState(vcl::csDestroying))
            child->free();
    }
    inherited::destroy();
    vcl::freeAndNil(m_pen);
    vcl::freeAndNil(m_brush);
}

// ---- children -----------------------------------------------------------------------------------------------

void TppCustomRegion::AddObject(TppComponent *aComponent)
{
    if (!aComponent || aComponent == this || m_objects.contains(aComponent))
        return;
    // The child needs the region's band before BringObjectToFront below looks for its place there.
    if (Band() && aComponent->Band() != Band())
        aComponent->SetBand(Band());
    m_objects.append(aComponent);
    AddNotify(aComponent);
    // While a layout is read the children keep the order in which they arrive, and the region
    // keeps the Stretch setting it was read with.
    if (isReadingOrLoading() || aComponent->hasState(vcl::csReading) || aComponent->hasState(vcl::csLoading))
        return;
    BringObjectToFront(aComponent);
    auto *stretchable = dynamic_cast<TppStretchable *>(aComponent);
    // generateCategory lets the region grow only when Stretch is on, so a stretching child
    // switches it on for its container.
    if (stretchable && stretchable->Stretch() && !Stretch())
        SetStretch(true);
}

void TppCustomRegion::RemoveObject(TppComponent *aComponent)
{
    // The child is off the list before anyone is told, so a nested call for the same child ends
    // here.
    if (!aComponent || !m_objects.removeOne(aComponent))
        return;
    // Entries are matched by pointer, not by key: the key is the child's index at the time it was
    // generated, and removals since then may have shifted the indexes.
    for (auto it = m_printed.begin(); it != m_printed.end();)
        it = it->second == aComponent ? m_printed.erase(it) : std::next(it);
    if (m_maxStretchable == aComponent)
        m_maxStretchable = nullptr;
    // A child in destruction is not called back through SetRegion, and no order change is posted
    // to the designer for it.
    const bool childGoes = aComponent->hasState(vcl::csDestroying);
    // A child still naming the region (the region let it go) is told to forget it.
    if (!childGoes && aComponent->RegionIntf() == this)
        aComponent->SetRegion(nullptr);
    RemoveNotify(aComponent);
    LayoutChanged();
    if (!childGoes && !m_destroyingRegion && Band())
        Band()->PostDesignerMessage(PPM_ORDERCHANGE, aComponent);
}

int TppCustomRegion::IndexOfObject(const TppComponent *aComponent) const
{
    return int(m_objects.indexOf(const_cast<TppComponent *>(aComponent)));
}

TppBand *TppCustomRegion::takeChildForZOrder(TppComponent *aComponent)
{
    // On success the child has a band but is missing from m_objects, and the caller must insert it
    // again at the end it wants. A null result means that the list was left as it was.
    TppBand *band = Band();
    if (!band || !m_objects.contains(aComponent))
        return nullptr;
    if (!aComponent->Band())
        aComponent->SetBand(band);
    m_objects.removeOne(aComponent);
    return band;
}

void TppCustomRegion::BringObjectToFront(TppComponent *aComponent)
{
    TppBand *band = takeChildForZOrder(aComponent);
    if (!band)
        return;
    m_objects.append(aComponent);
    // The place is counted without the child, so that one standing behind the region does not
    // land one place too far forward.
    const int current = band->IndexOfObject(aComponent);
    // Without a place in the band the child still keeps its new place in the region's own list.
    if (current < 0)
        return;
    auto without = [current](int aIndex) { return aIndex > current ? aIndex - 1 : aIndex; };
    // The child goes in front of the region and of the frontmost sibling. With the child at 0, the
    // region at 2 and siblings at 3 and 5, the places without the child are 1, 2 and 4, so it
    // moves to 5.
    int last = without(band->IndexOfObject(this));
    for (TppComponent *child : std::as_const(m_objects))
        if (child != aComponent)
            last = qMax(last, without(band->IndexOfObject(child)));
    band->MoveObject(current, last + 1);
}

void TppCustomRegion::SendObjectToBack(TppComponent *aComponent)
{
    TppBand *band = takeChildForZOrder(aComponent);
    if (!band)
        return;
    m_objects.prepend(aComponent);
    const int current = band->IndexOfObject(aComponent);
    if (current < 0)
        return;
    // The child lands directly in front of the region, behind its siblings. With the child at 2
    // and the region at 4, taking the child out moves the region to 3, so the child goes to 4.
    int region = band->IndexOfObject(this);
    if (region > current)
        --region;
    band->MoveObject(current, region + 1);
}

void TppCustomRegion::BringToFront()
{
    inherited::BringToFront();
    // A copy is walked because BringObjectToFront reorders m_objects. Going forwards keeps the
    // order: A B C becomes B C A, then C A B, then A B C again.
    const QList<TppComponent *> children = m_objects;
    for (TppComponent *child : children)
        BringObjectToFront(child);
    PropertyChange();
}

void TppCustomRegion::SendToBack()
{
    inherited::SendToBack();
    const QList<TppComponent *> children = m_objects;
    // Backwards here, since each call puts its child first: A B C becomes C A B, then B C A, then
    // A B C. Walking forwards would reverse the children.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        SendObjectToBack(*it);
    PropertyChange();
}

void TppCustomRegion::SetBand(TppBand *aBand)
{
    inherited::SetBand(aBand);
    // A region being destroyed leaves its children's bands alone; destroy deals with the children
    // itself.
    if (hasState(vcl::csDestroying) || m_destroyingRegion)
        return;
    const QList<TppComponent *> children = m_objects;
    for (TppComponent *child : children)
        if (child->Band() != aBand)
            child->SetBand(aBand);
}

TppComponent *TppCustomRegion::GetNextSibling() const
{
    TppBand *band = Band();
    if (!band)
        return nullptr;
    // The children stand in the band's list in their own right, so they are skipped to find the
    // next component that does not belong to the region; null when there is none.
    for (int i = band->IndexOfObject(this) + 1; i < band->ObjectCount(); ++i)
        if (!m_objects.contains(band->Objects(i)))
            return band->Objects(i);
    return nullptr;
}

void TppCustomRegion::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    for (TppComponent *child : std::as_const(m_objects))
        aProc(child);
}

void TppCustomRegion::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation == ppopRemove)
        if (auto *child = dynamic_cast<TppComponent *>(aCommunicator); child && m_objects.contains(child))
            RemoveObject(child);
}

// ---- look ------------------------------------------------------------------------------------------------

void TppCustomRegion::SetPen(vcl::PenObject *aPen)
{
    // The values are copied into the region's own pen, so the caller keeps aPen. With null or the
    // region's own pen nothing is copied, but the repaint and the change notice still follow.
    if (aPen && aPen != m_pen)
        m_pen->assign(aPen);
    penOrBrushChanged();
}

void TppCustomRegion::SetBrush(vcl::BrushObject *aBrush)
{
    if (aBrush && aBrush != m_brush)
        m_brush->assign(aBrush);
    penOrBrushChanged();
}

void TppCustomRegion::penOrBrushChanged()
{
    // Transparent follows the brush: a clear brush means transparent. The printable's setter is
    // called directly because this class's override would go on to set the brush style again.
    const bool clear = m_brush->style() == vcl::bsClear;
    if (clear != Transparent())
        TppPrintable::SetTransparent(clear);
    InvalidateDesignControl();
    PropertyChange();
}

void TppCustomRegion::SetTransparent(bool aValue)
{
    TppPrintable::SetTransparent(aValue);
    // During reading the brush keeps the style it was read with, whatever Transparent says.
    if (isReadingOrLoading())
        return;
    // The flag is already set at this point, so when the style change comes back through
    // penOrBrushChanged the two agree and the round ends. A patterned brush made clear returns as
    // a solid one, as its pattern is not remembered.
    if (aValue && m_brush->style() != vcl::bsClear)
        m_brush->setStyle(vcl::bsClear);
    else if (!aValue && m_brush->style() == vcl::bsClear)
        m_brush->setStyle(vcl::bsSolid);
}

void TppCustomRegion::SetBackgroundColor(vcl::TColor aColor, bool aTransparent)
{
    // Clearing leaves the brush colour untouched. In the other case only a clear brush is made
    // solid, so a pattern survives a change of colour.
    if (aTransparent) {
        m_brush->setStyle(vcl::bsClear);
        return;
    }
    m_brush->setColor(aColor);
    if (m_brush->style() == vcl::bsClear)
        m_brush->setStyle(vcl::bsSolid);
}

void TppCustomRegion::SetLineColor(vcl::TColor aColor, bool aNone)
{
    // Handled like the background: no line means a clear pen with its colour kept, and a dashed
    // pen stays dashed when it gets a new colour.
    if (aNone) {
        m_pen->setStyle(vcl::psClear);
        return;
    }
    m_pen->setColor(aColor);
    if (m_pen->style() == vcl::psClear)
        m_pen->setStyle(vcl::psSolid);
}

void TppCustomRegion::SetFontColor(vcl::TColor aColor, bool aClear) { SetLineColor(aColor, aClear); }

void TppCustomRegion::SetLineWidth(int aWidth) { m_pen->setWidth(aWidth); }

// ---- geometry --------------------------------------------------------------------------------------------

void TppCustomRegion::BoundsChanged()
{
    inherited::BoundsChanged();
    moveChildren();
    // moveChildren returns early while reading or when no size was recorded yet; the bounds are
    // noted here for those cases too, so the next move is measured from the right place.
    m_lastBounds = QRect(mmLeft(), mmTop(), mmWidth(), mmHeight());
}

void TppCustomRegion::loaded()
{
    inherited::loaded();
    // The children were read with their own positions, so the loaded place is recorded without
    // moving them.
    m_lastBounds = QRect(mmLeft(), mmTop(), mmWidth(), mmHeight());
}

void TppCustomRegion::moveChildren()
{
    // With a recorded width or height of zero there is no earlier place to measure a move from.
    if (isReadingOrLoading() || m_lastBounds.width() == 0 || m_lastBounds.height() == 0)
        return;
    const QRect now(mmLeft(), mmTop(), mmWidth(), mmHeight());
    if (now == m_lastBounds)
        return;
    // The children's positions are measured like the region's own, not from its corner, so they
    // must move by the same distance: a region going from 10000 to 12500 takes a child at 15000 to
    // 17500.
    const int dx = now.left() - m_lastBounds.left();
    const int dy = now.top() - m_lastBounds.top();
    const bool resized = now.size() != m_lastBounds.size();
    m_lastBounds = now; // the children's own bounds changes read the new place
    const QList<TppComponent *> children = m_objects;
    for (TppComponent *child : children) {
        child->SetmmBounds(child->mmLeft() + dx, child->mmTop() + dy, child->mmWidth(), child->mmHeight());
        // Fitting to the parent comes after the shift and only on a change of size; a plain move
        // leaves the child's size alone.
        if (resized && (child->ParentWidth() || child->ParentHeight()))
            child->SizeToParent();
    }
}

// ---- generation ------------------------------------------------------------------------------------------

QList<TppComponent *> TppCustomRegion::Category(int aKey) const
{
    // aKey is one of the category keys, not an index into m_categories. A category without
    // children is not in the list and gives an empty result.
    for (const auto &category : m_categories)
        if (category.first == aKey)
            return category.second;
    return {};
}

void TppCustomRegion::Init()
{
    inherited::Init();
    for (TppComponent *child : std::as_const(m_objects))
        child->Init();
    // Starts at the full height because generateCategory only ever lowers it, to the top of the
    // highest unfinished child.
    SetPartialAdjustment(mmHeight());
    m_continuationCategory = 0;
    m_continuationChild = 0;
    buildCategories();
}

void TppCustomRegion::buildCategories()
{
    // Only categories with children get an entry, so index and key differ: with static and
    // shifting children alone, indexes 0 and 1 stand for keys 1 and 4. The continuation category
    // is such an index and holds only as long as this list is not rebuilt differently.
    std::map<int, QList<TppComponent *>> categories;
    for (int i = 0; i < m_objects.size(); ++i) {
        TppComponent *child = m_objects.at(i);
        child->SetZOrder(i);
        int key = kStaticCategory;
        if (auto *stretchable = dynamic_cast<TppStretchable *>(child)) {
            // A child shifted relative to another is generated by the one it follows.
            if (stretchable->GetShiftRelativeTo())
                continue;
            // Stretching in print takes precedence: such a child goes here even if it also
            // stretches or shifts with its parent.
            if (ppStretchesInPrint(stretchable)) {
                categories[kStretchingCategory].append(child);
                continue;
            }
        } else if (!dynamic_cast<TppCustomComponent *>(child))
            continue;
        // When both settings are on, stretching with the parent wins over shifting with it.
        if (child->StretchWithParent())
            key = kStretchWithParentCategory;
        else if (child->ShiftWithParent())
            key = kShiftWithParentCategory;
        categories[key].append(child);
    }
    m_categories.assign(categories.begin(), categories.end());
}

void TppCustomRegion::StartBandPrint()
{
    inherited::StartBandPrint();
    // The list gathers children over several generateCategory calls, so it has to be emptied
    // before a new band print; otherwise PrintToPage would print the earlier ones again.
    m_printed.clear();
    m_continuedWithNothingNew = false;
    m_noLaterRoom = false;
}

bool TppCustomRegion::engineInSection() const
{
    TppReportIntf *report = GetReport();
    auto *producer = dynamic_cast<TppCustomReport *>(report ? report->ReportProducer() : nullptr);
    TppCustomEngine *engine = producer ? producer->Engine() : nullptr;
    // True when at least one of the three subreport bits is set; false as well when there is no
    // report, producer or engine.
    return engine && (engine->EngineState() & (esSubReportStart | esSubReportPrint | esSubReportContinue));
}

TppPage *TppCustomRegion::enginePage() const
{
    TppReportIntf *report = GetReport();
    auto *producer = dynamic_cast<TppCustomReport *>(report ? report->ReportProducer() : nullptr);
    return producer && producer->Engine() ? producer->Engine()->Page() : nullptr;
}

void TppCustomRegion::generateCategory(int aIndex, int aStart, bool &aUnfinishedSeen, bool &aFirstUnfinishedStretching)
{
    // A copy, so that a handler changing the categories during the loop does not disturb the
    // iteration.
    const QList<TppComponent *> children = m_categories.at(aIndex).second;
    const bool canGrow = Stretch() && ParentHasDynamicHeight();
    // The position grows to the lowest bottom edge among the children generated here, and only for
    // a region that may stretch inside a parent of dynamic height.
    int running = CurrentPosition();
    int lowest = INT_MIN;
    const uint64_t serial = this->serial();
    for (int i = qMax(aStart, 0); i < children.size(); ++i) {
        TppComponent *child = children.at(i);
        // A handler of an earlier child may have freed this one; one of this child its child or
        // the region itself, which then generates no more.
        if (!m_objects.contains(child))
            continue;
        // Read before Generate, since afterwards the child may no longer exist to be asked.
        const uint64_t childSerial = child->serial();
        child->Generate();
        if (!vcl::Component::isAlive(this, serial))
            return;
        if (!vcl::Component::isAlive(child, childSerial))
            continue;
        // Children that took no space are not printed. The index as key puts the printed ones in
        // the region's order, though they are generated category by category.
        if (child->SpaceUsed() > 0)
            m_printed.emplace(int(m_objects.indexOf(child)), child);
        auto *stretchable = dynamic_cast<TppStretchable *>(child);
        if (!child->GenerationComplete()) {
            // Only the first unfinished child sets the continuation point. The flag belongs to the
            // caller and is carried across categories, so a later category cannot move the point
            // forward past a child still waiting.
            if (!aUnfinishedSeen) {
                aUnfinishedSeen = true;
                m_continuationCategory = aIndex;
                m_continuationChild = i;
                aFirstUnfinishedStretching = ppStretchesInPrint(stretchable);
            }
            // The distance from the region's top to the highest unfinished child: with the region
            // at 10000, 30000 high, and such a child at 22000, it falls from 30000 to 12000.
            SetPartialAdjustment(qMin(PartialAdjustment(), child->mmTop() - mmTop()));
        }
        // The first stretchable serves as a default; below, one that reaches further down replaces
        // it.
        if (stretchable && !m_maxStretchable)
            m_maxStretchable = stretchable;
        if (canGrow) {
            const int bottom = child->PrintTop() + child->SpaceUsed();
            if (child->SpaceUsed() > 0 && bottom > running) {
                running = bottom;
                if (stretchable && bottom > lowest) {
                    lowest = bottom;
                    m_maxStretchable = stretchable;
                }
            }
        }
        // In a subreport state the first unfinished child ends the pass, so the children after it
        // are not generated on this page.
        if (engineInSection() && !child->GenerationComplete()) {
            if (i != children.size() - 1)
                SetGenerationComplete(true);
            break;
        }
        ProcessMessages();
    }
    // The region only grows here. With its top at 10000, its position at 20000 and a child ending
    // at 23000, the space used becomes 13000.
    if (running > CurrentPosition()) {
        SetCurrentPosition(running);
        SetSpaceUsed(running - PrintTop());
    }
}

void TppCustomRegion::LayoutContent()
{
    // The states must be saved before the first child is generated, or there would be nothing to
    // go back to if the region does not fit.
    const bool keepTogether = IsKeepTogetherNeeded();
    if (keepTogether)
        saveKeepTogether();
    m_maxStretchable = nullptr;
    bool unfinished = false;
    bool firstStretching = false;
    const uint64_t serial = this->serial();
    // Kept in locals because generateCategory overwrites both members as soon as it meets an
    // unfinished child, even while the static children are repeated below.
    const int startCategory = m_continuationCategory;
    const int startChild = m_continuationChild;
    const bool continuing = OverFlow() || PartialGeneration();
    // A region continuing after a stretching child overflowed shows its static children again.
    if (OverFlow() && !PartialGeneration() && startCategory != 0 && !m_categories.empty() &&
        m_categories.front().first == kStaticCategory) {
        // The results of the repeat go into throwaway flags, so a static child unfinished here
        // does not count as the region's own unfinished work.
        bool ignored = false;
        bool ignoredStretching = false;
        for (TppComponent *child : std::as_const(m_categories.front().second))
            child->SetDrawComponent(true);
        generateCategory(0, 0, ignored, ignoredStretching);
        if (!vcl::Component::isAlive(this, serial))
            return;
    }
    // Separates the repeated static children from those the loop adds, for the test for new output
    // further down.
    const std::size_t reprinted = m_printed.size();
    // Asked here, while the band's page is as it was when the region was placed (the band's end
    // makes the page hold content).
    m_noLaterRoom = NoLaterPageHasMoreRoom();
    m_continuationCategory = 0;
    m_continuationChild = 0;
    // Only the first category starts in the middle: continuing at category 1, child 2 skips
    // children 0 and 1 there, while category 2 starts at its first child.
    for (int i = startCategory; i < int(m_categories.size()); ++i) {
        generateCategory(i, i == startCategory ? startChild : 0, unfinished, firstStretching);
        // A child's handler freed the region.
        if (!vcl::Component::isAlive(this, serial))
            return;
        if (engineInSection())
            break;
        // If the region has used no space once its stretching children are done, the categories
        // that depend on its height are not generated.
        if (m_categories.at(i).first == kStretchingCategory && SpaceUsed() == 0)
            break;
    }
    // A box drawn again around children that placed nothing (no room below the static ones, or
    // the box cut at the page bottom above them) takes the region no further.
    m_continuedWithNothingNew = continuing && unfinished && m_printed.size() == reprinted;
    // The kind of the first unfinished child decides: a stretching one gives overflow alone, any
    // other gives partial generation, to which overflow is added below. The next call tells the
    // two cases apart by this pair.
    SetOverFlow(unfinished && firstStretching);
    SetPartialGeneration(unfinished && !firstStretching);
    // With no child printed, nothing of the region's height counts as done.
    if (PartialGeneration() && m_printed.empty())
        SetPartialAdjustment(0);
    if (!PartialGeneration())
        SetPartialAdjustment(mmHeight());
    if (!unfinished) {
        m_continuationCategory = 0;
        m_continuationChild = 0;
    }
    if (PartialGeneration())
        SetOverFlow(true);
    // A failed try is undone completely and the region marked as moved; the mark goes once a later
    // layout ends without overflow.
    if (keepTogether && OverFlow())
        undoKeepTogether();
    else if (KeptTogether() && !OverFlow())
        SetKeptTogether(false);
}

void TppCustomRegion::saveKeepTogether()
{
    if (TppPage *page = enginePage()) {
        // The snapshot page is created once and filled anew for later tries; destroy frees it.
        if (!m_pageSnapshot)
            m_pageSnapshot = vcl::make<TppPage>(nullptr);
        m_pageSnapshot->assign(page);
    }
    // One stream per child in the order of m_objects; undoKeepTogether pairs them by index, so the
    // list must keep its order between the two.
    m_keepStates.clear();
    for (TppComponent *child : std::as_const(m_objects)) {
        m_keepStates.push_back(std::make_unique<vcl::MemoryStream>());
        withPrivateCache(child, m_keepStates.back().get(), true);
    }
}

void TppCustomRegion::undoKeepTogether()
{
    for (int i = 0; i < m_objects.size() && i < int(m_keepStates.size()); ++i)
        withPrivateCache(m_objects.at(i), m_keepStates.at(size_t(i)).get(), false);
    TppReportIntf *report = GetReport();
    auto *producer = dynamic_cast<TppCustomReport *>(report ? report->ReportProducer() : nullptr);
    TppCustomEngine *engine = producer ? producer->Engine() : nullptr;
    if (engine && m_pageSnapshot && engine->Page())
        engine->PutPageBack(m_pageSnapshot);
    // The children noted during the try are forgotten, or PrintToPage would print them on the page
    // the region is leaving.
    m_printed.clear();
    SetSpaceUsed(0);
    SetKeptTogether(true);
    // Set after the states are restored, so that every child is generated and drawn anew whatever
    // its saved state said.
    for (TppComponent *child : std::as_const(m_objects)) {
        child->SetDrawComponent(true);
        child->SetGenerationComplete(false);
    }
    m_continuationCategory = 0;
    m_continuationChild = 0;
    SetPartialGeneration(false);
    SetPartialAdjustment(mmHeight());
    // Moving the data back fires its handlers (a pipeline's OnTraversal), and one may free this
    // region: it moves last, when nothing of the region is read any more.
    if (engine)
        engine->RestorePipelinePositions();
}

void TppCustomRegion::PrintToPage(TppPage *aPage)
{
    inherited::PrintToPage(aPage);
    // The children in front of the region, in the region's order. A region cut at the page bottom
    // (taller than any page, or in a band cut there) leaves out what does not fit above the cut, as
    // the band does with its own components: printed, it would run on into the page footer. What
    // stretches splits itself at the cut.
    for (const auto &[index, child] : m_printed) {
        if (belowTheCut(child))
            continue;
        child->PrintToPage(aPage);
        ProcessMessages();
    }
}

bool TppCustomRegion::belowTheCut(const TppComponent *aChild) const
{
    const int cut = PageBottom();
    // Something that starts at the cut or lower is out; a child that cannot split is also out if
    // it ends more than one unit past it. With the cut at 250000, a bottom of 250001 still prints
    // and 250002 does not.
    return aChild->PrintTop() >= cut || (!dynamic_cast<const TppStretchable *>(aChild) && aChild->PrintBottom() > cut + 1);
}

bool TppCustomRegion::LeavesOutAllBelowItsCut() const
{
    // The test for an empty list is needed because all_of is true for one, and a region that
    // printed no child has not left any out.
    return m_noLaterRoom && !m_printed.empty() &&
           std::all_of(m_printed.begin(), m_printed.end(), [this](const auto &aEntry) { return belowTheCut(aEntry.second); });
}

void TppCustomRegion::PrepareToDraw()
{
    inherited::PrepareToDraw();
    for (TppComponent *child : std::as_const(m_objects))
        child->PrepareToDraw();
}

void TppCustomRegion::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    auto *shape = dynamic_cast<TppDrawShape *>(aDrawCommand);
    if (!shape)
        return;
    shape->SetBrush(m_brush);
    shape->SetPen(m_pen);
    // The pen is drawn centred on the outline: half its width (screen pixels, as the designer
    // shows it) comes inside on every side.
    const int inset = ppUnitsToMMThousandths(utScreenPixels, axHorizontal, nullptr, float(m_pen->width())) / 2;
    // A pen 300 thousandths of a millimetre wide gives an inset of 150, so a box 50000 wide is
    // drawn 49700 wide and its outer edge stays within the region. A box smaller than its pen gets
    // size 0 instead of a negative one.
    const int left = PrintLeft() + inset;
    const int top = PrintTop() + inset;
    const int width = qMax(0, PrintRight() - PrintLeft() - 2 * inset);
    const int height = qMax(0, PrintBottom() - PrintTop() - 2 * inset);
    shape->setLeft(left);
    shape->setTop(top);
    shape->setWidth(width);
    shape->setHeight(height);
    shape->setShapeType(stRectangle);
    // A quarter of the shorter side, taken from the full box before the inset: 40000 by 20000
    // gives 5000.
    const int corner = qMin(PrintRight() - PrintLeft(), PrintBottom() - PrintTop()) / 4;
    shape->setXCornerRound(corner);
    shape->setYCornerRound(corner);
}

void TppCustomRegion::SaveToCache(int aPageNo)
{
    RegionRecord record;
    FillStretchRecord(record);
    record.ContinuationChild = m_continuationChild;
    record.ContinuationCategory = m_continuationCategory;
    record.PartialAdjustment = PartialAdjustment();
    WriteCacheRecord(aPageNo, &record);
}

void TppCustomRegion::RestoreFromCache(int aPageNo)
{
    RegionRecord record;
    // The record starts with the current state, so if the read leaves it untouched, taking it back
    // changes nothing.
    FillStretchRecord(record);
    record.ContinuationChild = m_continuationChild;
    record.ContinuationCategory = m_continuationCategory;
    record.PartialAdjustment = PartialAdjustment();
    ReadCacheRecord(aPageNo, &record);
    TakeStretchRecord(record);
    m_continuationChild = record.ContinuationChild;
    m_continuationCategory = record.ContinuationCategory;
    SetPartialAdjustment(record.PartialAdjustment);
}

void TppCustomRegion::ResetCache(int aPageNo)
{
    inherited::ResetCache(aPageNo);
    SetKeptTogether(false);
}

// ---- design time ----------------------------------------------------------------------------------------

void TppCustomRegion::PaintDesignControl(vcl::Canvas &aCanvas)
{
    QRect rect = GetspClientRect();
    aCanvas.pen() = m_pen->value();
    aCanvas.brush() = m_brush->value();
    aCanvas.rectangle(rect);
    // A sunken edge, two pixels deep.
    for (int i = 0; i < 2; ++i) {
        const int l = rect.left() + i;
        const int t = rect.top() + i;
        // The last pixel inside the rectangle is left plus width less one: a width of 100 from 0
        // ends at 99, and at 98 on the second round.
        const int r = rect.left() + rect.width() - 1 - i;
        const int b = rect.top() + rect.height() - 1 - i;
        aCanvas.pen() = vcl::Pen();
        aCanvas.pen().color = vcl::TColor(0x808080);
        // One path round the box: up the left side and along the top in dark grey, then down the
        // right side and back along the bottom in light grey, which makes the surface look sunken.
        aCanvas.moveTo(l, b);
        aCanvas.lineTo(l, t);
        aCanvas.lineTo(r, t);
        aCanvas.pen().color = vcl::TColor(0xC0C0C0);
        aCanvas.lineTo(r, b);
        aCanvas.lineTo(l, b);
    }
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    // The caption is written without a background of its own, over the fill already painted, and
    // clipped so that long text does not run over the edge.
    aCanvas.brush().style = vcl::bsClear;
    aCanvas.setFont(Font());
    aCanvas.setClipRect(inner);
    aCanvas.textOut(inner.left(), inner.top(), GetCaption());
    aCanvas.clearClipRect();
}

void TppCustomRegion::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    // The inherited call must come first: aMenu is used right after it without a check, so it has
    // to point to a menu by then.
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("KeepTogether"), kKeepTogetherText);
    aMenu->AddItem(30, QStringLiteral("ParentWidth"), kParentWidthText);
    aMenu->AddItem(30, QStringLiteral("ParentHeight"), kParentHeightText);
    aMenu->AddItem(30, QStringLiteral("StretchWithParent"), kStretchWithParentText);
    aMenu->AddItem(30, QStringLiteral("Transparent"), kTransparentText);
}

// ---- TppRegion ----------------------------------------------------------------------------------------------

void TppRegion::describe(vcl::ClassBuilder<TppRegion> &b)
{
    // Measures such as Left, Width and BottomOffset are published but marked as not stored. The
    // accessors named from TppCustomRegion are those of the region; the others come from the base
    // classes.
    b.prop(QStringLiteral("KeepTogether"), &TppStretchable::KeepTogether, &TppStretchable::SetKeepTogether)
        .defaultValue(false);
    b.prop(QStringLiteral("BottomOffset"), &TppStretchable::BottomOffset, &TppStretchable::SetBottomOffset)
        .stored(false);
    b.subObject(QStringLiteral("Brush"), &TppCustomRegion::Brush, &TppCustomRegion::SetBrush);
    b.prop(QStringLiteral("Caption"), &TppPrintable::GetCaption, &TppPrintable::SetCaption);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    // A pointer to a member inherited from TppPrintable has that class in its type; the cast turns
    // it into one of TppRegion, the class this builder describes.
    b.event(QStringLiteral("OnDrawCommandClick"),
            static_cast<TppDrawCommandEvent TppRegion::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent TppRegion::*>(&TppPrintable::OnDrawCommandCreate));
    b.prop(QStringLiteral("OverFlowOffset"), &TppStretchable::OverFlowOffset, &TppStretchable::SetOverFlowOffset)
        .stored(false);
    b.prop(QStringLiteral("ParentHeight"), &TppPrintable::ParentHeight, &TppPrintable::SetParentHeight)
        .defaultValue(false);
    b.prop(QStringLiteral("ParentWidth"), &TppPrintable::ParentWidth, &TppPrintable::SetParentWidth)
        .defaultValue(false);
    b.subObject(QStringLiteral("Pen"), &TppCustomRegion::Pen, &TppCustomRegion::SetPen);
    b.prop(QStringLiteral("ReprintOnOverFlow"), &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow)
        .defaultValue(false);
    b.prop(QStringLiteral("ShiftRelativeTo"), &TppStretchable::GetShiftRelativeTo, &TppStretchable::SetShiftRelativeTo);
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("Stretch"), &TppStretchable::Stretch, &TppStretchable::SetStretch).defaultValue(false);
    b.prop(QStringLiteral("StretchWithParent"), &TppPrintable::StretchWithParent, &TppPrintable::SetStretchWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
}

void TppRegion::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetDefaultPropName(QStringLiteral("Caption"));
    SetDefaultPropEditType(0);
}
