// core/ppDB_Pipeline.cpp
// The abstract data pipeline: range rules, traversal, position flags, detail skipping, master
// subscription, numbered events and the stored master name.
#include "core/ppDB.h"

#include "core/daDataView.h"
#include "core/ppComm_Events.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"

// Walks a range of records without knowing where they are stored. PrepareTraversal sets up linking
// and the list of details; First, Next, Prior and Last then move through the record access
// methods, refresh the position flags and fire their events. GetBOF and GetEOF turn the range
// settings into limits, and for a linked detail these limits come from the records that belong to
// the master's current one. A detail subscribes to its master's events, so a move of the master
// arrives through EventNotify. The record number, the traversal count and the traversed flag are
// shared by the moves and the limit tests, so their order of update matters.
VCL_DEFINE_CLASS(TppDataPipeline)

namespace {
bool isEmptyFieldValue(const QVariant &v) { return !v.isValid() || v.isNull(); }
} // namespace

void TppDataPipeline::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // A detail repositions itself whenever its master's record changes.
    EventSet().set(ciPipelineRecordPositionChange);
}

void TppDataPipeline::destroy()
{
    // Marks the component as being destroyed before the master is released, so that
    // SetMasterDataPipeline does not free the field links and DataChanged stays silent during the
    // teardown.
    destroying();
    SetMasterDataPipeline(nullptr);
    m_detailPipelines.reset();
    m_linkRangeIndex.reset();
    inherited::destroy();
}

// ---- published settings ----------------------------------------------------------------------------

void TppDataPipeline::SetMasterDataPipeline(TppDataPipeline *aValue)
{
    // Ignores a pipeline set as its own master and any choice that would close a circle: if A has
    // B as its master, giving B the master A changes nothing. HasMaster follows the chain until it
    // ends and would loop forever in a circle.
    if (aValue == this || (aValue && aValue->HasMaster(this)))
        return;
    if (m_masterDataPipeline) {
        // The unsubscription ends the notify link through which the master would hear of this
        // pipeline's removal: it must not keep checking a detail that left it (or is being freed).
        m_masterDataPipeline->forgetDetailPipeline(this);
        m_masterDataPipeline->RemoveEventNotify(this);
    }
    m_masterDataPipeline = aValue;
    // Field links go only when the master is really cleared. They stay when one master replaces
    // another, while the pipeline is being read, and during destruction.
    if (!aValue && !BeingRead() && !hasState(vcl::csDestroying))
        FreeMasterFieldLinks();
    // This subscription is what brings the master's position changes to EventNotify.
    if (aValue)
        aValue->AddEventNotify(this);
}

// The sign gives the direction of the traversal and the size gives the step. A later change of
// RangeBegin or RangeEnd replaces the value with 1 or -1.
void TppDataPipeline::SetMoveBy(int aValue)
{
    m_moveBy = aValue;
    DataChanged();
}

void TppDataPipeline::RecomputeMoveBy()
{
    // Backwards means ending at the first record, or starting at the last without also ending
    // there. Last to first and last to count give -1; first to last, first to count and last to
    // last give 1.
    const bool backwards = m_rangeEnd == reFirstRecord || (m_rangeBegin == rbLastRecord && m_rangeEnd != reLastRecord);
    m_moveBy = backwards ? -1 : 1;
}

void TppDataPipeline::SetRangeBegin(TppRangeBeginType aValue)
{
    m_rangeBegin = aValue;
    // A stored MoveBy is read as it was written; only a change made afterwards sets the direction.
    if (!BeingRead()) {
        RecomputeMoveBy();
        DataChanged();
    }
}

void TppDataPipeline::SetRangeEnd(TppRangeEndType aValue)
{
    m_rangeEnd = aValue;
    // Same rule as in SetRangeBegin: while reading, the stored MoveBy must not be replaced.
    if (!BeingRead()) {
        RecomputeMoveBy();
        DataChanged();
    }
}

void TppDataPipeline::SetRangeEndCount(int aValue)
{
    m_rangeEndCount = aValue;
    DataChanged();
}

void TppDataPipeline::SetSkipWhenNoRecords(bool aValue)
{
    m_skipWhenNoRecords = aValue;
    DataChanged();
}

void TppDataPipeline::SetRecordNo(int aValue)
{
    // A linked detail standing on its last record keeps its number. The moving methods write
    // m_recordNo directly and so are not held back by this test.
    if (IsLinked() && LastRecord())
        return;
    m_recordNo = aValue;
}

QList<TppDataPipeline *> TppDataPipeline::DetailPipelines() const
{
    // Returns a copy, so a caller's loop is not disturbed when a detail is removed meanwhile. The
    // list is also empty when details exist but do not all ask for skipping.
    return m_detailPipelines ? *m_detailPipelines : QList<TppDataPipeline *>();
}

// ---- events ------------------------------------------------------------------------------------------

void TppDataPipeline::FireEvent(const vcl::NotifyEvent &aEvent, int aEventID)
{
    ppFireEvent(*this, [this, &aEvent] { aEvent(this); }, aEventID);
}

void TppDataPipeline::DataChanged()
{
    // m_movingRecords holds back changes reported while MoveRecords is at work; MoveRecords clears
    // it and then calls this method itself, so one move gives one announcement.
    if (BeingRead() || hasState(vcl::csDestroying) || FreeingChildren() || IsCreatingFields() || m_movingRecords)
        return;
    // The flags are refreshed before anyone is told, so that listeners read the position that
    // belongs to the change.
    UpdatePositionFlags();
    SendNotify(this, ppopDataChange);
    SendEventNotify(this, ciPipelineDataChange, nullptr);
    OnDataChange(this);
}

void TppDataPipeline::ActiveChanged()
{
    if (BeingRead() || hasState(vcl::csDestroying) || FreeingChildren() || IsCreatingFields())
        return;
    SendNotify(this, ppopDataActiveChange);
    SendEventNotify(this, ciPipelineActiveChange, nullptr);
}

void TppDataPipeline::DoOnTraversal() { FireEvent(OnTraversal, ciPipelineTraversal); }

void TppDataPipeline::DoOnGotoBookmark()
{
    // The handler may free this pipeline. The serial is taken beforehand, because afterwards the
    // object can no longer be asked for it, and the position is announced only if the pipeline
    // still lives.
    const uint64_t serial = this->serial();
    FireEvent(OnGotoBookmark, ciPipelineGotoBookmark);
    if (vcl::Component::isAlive(this, serial))
        RecordPositionChanged();
}

void TppDataPipeline::RecordPositionChanged()
{
    // Keeps a linked pipeline quiet while InitLinking positions it, as its key values and range
    // index are not set up at that moment.
    if (IsLinked() && !m_linkingReady)
        return;
    FireEvent(OnRecordPositionChange, ciPipelineRecordPositionChange);
}

void TppDataPipeline::MasterRecordPositionChanged()
{
    FireEvent(OnMasterRecordPositionChange, ciPipelineMasterRecordPositionChange);
}

void TppDataPipeline::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation != ppopRemove)
        return;
    // The master is going away, so the pointer is simply dropped, without unsubscribing. Left in
    // place it would dangle, and the field links have no meaning without it.
    if (aCommunicator == m_masterDataPipeline) {
        m_masterDataPipeline = nullptr;
        if (!hasState(vcl::csDestroying))
            FreeMasterFieldLinks();
    }
    // Called for each removal, whether or not the sender is a detail; for one not in the list it
    // does nothing.
    forgetDetailPipeline(aCommunicator);
}

void TppDataPipeline::forgetDetailPipeline(const TppCommunicator *aDetail)
{
    if (!m_detailPipelines || m_detailPipelines->removeAll(aDetail) == 0)
        return;
    // No detail left to ask: the master's records are no longer skipped.
    if (m_detailPipelines->isEmpty()) {
        m_detailPipelines.reset();
        m_checkDetailRecords = false;
    }
}

void TppDataPipeline::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    // Reacts only to a position change of its own master. The null test matters because a null
    // sender would otherwise equal the null master of a pipeline without one.
    if (aEventID == ciPipelineRecordPositionChange && aCommunicator && aCommunicator == m_masterDataPipeline)
        MasterRecordPositionChanged();
}

// ---- open and close ----------------------------------------------------------------------------------

void TppDataPipeline::Open()
{
    // The flags are worked out once the data is open and before OnOpen fires, so that the handler
    // can already rely on them.
    OpenDataSet();
    UpdatePositionFlags();
    FireEvent(OnOpen, ciPipelineOpen);
}

void TppDataPipeline::Close()
{
    // Closing is announced while the data is still open, and OnClose fires only when the data, the
    // flags and the linked state have been cleared.
    SendEventNotify(this, ciPipelineClosing, nullptr);
    CloseDataSet();
    m_positionFlags = {};
    // Reopened, a detail must not go on taking the master record it last stood on for one without
    // details: it would have no records until its master moved again, and a report on it none.
    forgetLinkedRecords();
    DataChanged();
    FireEvent(OnClose, ciPipelineClose);
}

// ---- record access defaults ------------------------------------------------------------------------

void TppDataPipeline::DataFirst() { RecordPositionChanged(); }

void TppDataPipeline::DataLast() { RecordPositionChanged(); }

void TppDataPipeline::GotoBookmark(TppBookmark) { DoOnGotoBookmark(); }

int TppDataPipeline::CompareBookmarks(TppBookmark aBookmark1, TppBookmark aBookmark2)
{
    // Bookmarks are compared as plain values. GetBOF and GetEOF take the result as record order,
    // so a pipeline whose bookmarks do not grow with the position needs its own comparison.
    return aBookmark1 == aBookmark2 ? 0 : (aBookmark1 < aBookmark2 ? -1 : 1);
}

QByteArray TppDataPipeline::GetBookmarkData(TppBookmark) { return {}; }

// Zero stands for no bookmark: First and Last skip GotoBookmark when the stored one is zero.
TppBookmark TppDataPipeline::BookmarkFromData(const QByteArray &) { return 0; }

bool TppDataPipeline::Locate(const QString &, const QVariant &, vcl::db::LocateOptions) { return false; }

// ---- moving --------------------------------------------------------------------------------------------

void TppDataPipeline::MoveRecords(int aDistance)
{
    // Set for the whole move, so that a change reported by the record source on the way does not
    // cause an early DataChanged.
    m_movingRecords = true;
    try {
        // A move by nothing from record 0 places the record source on its first record.
        if (aDistance == 0 && m_recordNo == 0)
            DataFirst();
        // RecordNo follows the distance really covered, not the one asked for: a request for 5
        // that moves 2 changes the number by 2.
        const int moved = std::abs(DataMoveBy(aDistance));
        // RecordNo counts in the traversal's direction, so a backward traversal still counts up.
        int delta = aDistance > 0 ? moved : -moved;
        // With MoveBy at -1, Next passes -1 and moved is 1, so delta is first -1 and then 1, and
        // record 4 becomes 5. Prior passes 1 and ends with -1.
        if (m_moveBy < 0)
            delta = -delta;
        m_recordNo += delta;
    } catch (...) {
        // Even after a failed move the position is announced, so that whoever follows this
        // pipeline sees where the record source really stands.
        m_movingRecords = false;
        // The flag has to be cleared before this call, as DataChanged would otherwise return at
        // once. The same holds after a successful move.
        DataChanged();
        RecordPositionChanged();
        throw;
    }
    m_movingRecords = false;
    DataChanged();
    RecordPositionChanged();
}

bool TppDataPipeline::GetBOF()
{
    // Limits are meant in the direction of the traversal: a range that begins at the last record
    // has its BOF behind the end of the data.
    if (IsLinked()) {
        if (m_noLinkRecords)
            return true;
        switch (m_rangeBegin) {
        case rbFirstRecord: return IsBeforeLinkRange();
        case rbLastRecord: return IsAfterLinkRange();
        case rbCurrentRecord: return !m_dataTraversed;
        }
        return true;
    }
    switch (m_rangeBegin) {
    case rbFirstRecord: return GetDataBOF();
    case rbLastRecord: return GetDataEOF();
    case rbCurrentRecord:
        // Until the first step is counted, the range begins at the stored bookmark. With that at 5
        // and a forward traversal, a position of 5 or 3 is at the beginning and 7 is not;
        // backwards it is the other way round. The bookmark taken for the comparison has to be
        // freed again.
        if (!m_dataTraversed && m_rangeEnd != reCurrentRecord && !GetDataBOF()) {
            const TppBookmark current = GetBookmark();
            const int comparison = CompareBookmarks(current, m_currentRecordBookmark);
            FreeBookmark(current);
            return m_moveBy > 0 ? comparison <= 0 : comparison >= 0;
        }
        return !m_dataTraversed;
    }
    return true;
}

bool TppDataPipeline::GetEOF()
{
    bool result = true;
    const bool linked = IsLinked();
    if (linked) {
        // True here and in GetBOF, so UpdatePositionFlags sees both limits at once and reports
        // NoRecords.
        if (m_noLinkRecords)
            return true;
        switch (m_rangeEnd) {
        case reFirstRecord: result = IsBeforeLinkRange(); break;
        case reLastRecord: result = IsAfterLinkRange(); break;
        // A linked range that ends at the current record is finished after one Next.
        case reCurrentRecord: result = m_traversalCount == 1; break;
        case reCount:
            // At or beyond the count, not only at it: a stored count may be negative.
            result = m_traversalCount >= m_rangeEndCount || (m_moveBy > 0 && IsAfterLinkRange()) ||
                     (m_moveBy < 0 && IsBeforeLinkRange());
            break;
        }
        return result;
    }
    switch (m_rangeEnd) {
    case reFirstRecord: result = GetDataBOF(); break;
    case reLastRecord: result = GetDataEOF(); break;
    case reCurrentRecord:
        // The current record must be delivered once, so the end is not reached before the first
        // Next. A range from current to current then ends without having moved.
        if (!m_dataTraversed)
            result = false;
        else if (m_rangeBegin == rbCurrentRecord || GetDataEOF())
            result = true;
        else {
            // The end lies beyond the bookmarked record, which still belongs to the range: going
            // forward with the bookmark at 5, record 5 is not the end and record 6 is.
            const TppBookmark current = GetBookmark();
            const int comparison = CompareBookmarks(current, m_currentRecordBookmark);
            FreeBookmark(current);
            result = m_moveBy > 0 ? comparison > 0 : comparison < 0;
        }
        break;
    case reCount:
        // The data may run out before the count is reached, so the data limit in the direction of
        // travel ends the range as well.
        result = m_traversalCount >= m_rangeEndCount || (m_moveBy > 0 && GetDataEOF()) || (m_moveBy < 0 && GetDataBOF());
        break;
    }
    // Remembers the record number where the range first ended, so that Last can restore it without
    // counting again. PrepareTraversal sets it back to -1, meaning not yet known.
    if (result && m_endRecordNo < 0)
        m_endRecordNo = m_recordNo;
    return result;
}

void TppDataPipeline::UpdatePositionFlags()
{
    // Starts from an empty set each time, so at most one flag results and an inactive pipeline has
    // none. Flags added through IncludePositionFlags last only until the next call.
    m_positionFlags = {};
    if (hasState(vcl::csDestroying) || !GetActive())
        return;
    const bool bof = GetBOF();
    const bool eof = GetEOF();
    if (bof && eof)
        m_positionFlags = {TppPositionFlag::NoRecords};
    else if (bof)
        m_positionFlags = {TppPositionFlag::FirstRecord};
    else if (eof)
        m_positionFlags = {TppPositionFlag::LastRecord};
}

// ---- detail skipping -----------------------------------------------------------------------------------

bool TppDataPipeline::HasDetailRecords() const
{
    // Without details to check the answer is true, which keeps the skip loops from running.
    // Otherwise one detail with records is enough to keep the master's record.
    if (!m_detailPipelines || !m_checkDetailRecords)
        return true;
    for (const TppDataPipeline *detail : std::as_const(*m_detailPipelines))
        if (!detail->NoRecords())
            return true;
    return false;
}

void TppDataPipeline::StepForward()
{
    // A current to current range holds a single record, so there is nothing to step to. The
    // traversal count is left alone here: records passed over by skipping do not use up a
    // RangeEndCount.
    if (!CurrentToCurrentRange()) {
        if (IsLinked())
            LinkedMoveBy(m_moveBy);
        else
            MoveRecords(m_moveBy);
    }
    UpdatePositionFlags();
}

void TppDataPipeline::StepBackward()
{
    if (!CurrentToCurrentRange()) {
        if (IsLinked())
            LinkedMoveBy(-m_moveBy);
        else
            MoveRecords(-m_moveBy);
    }
    UpdatePositionFlags();
}

void TppDataPipeline::SkipForward()
{
    // Each step announces the master's new position, to which the details react, so
    // HasDetailRecords is asked afresh for every record.
    while (!HasDetailRecords() && !GetEOF()) {
        const int before = m_recordNo;
        StepForward();
        m_dataTraversed = true;
        // A step that moves nothing (a current-record range, MoveBy 0) would be repeated forever.
        if (m_recordNo == before)
            break;
    }
}

void TppDataPipeline::SkipBackward()
{
    while (!HasDetailRecords() && !GetBOF()) {
        const int before = m_recordNo;
        StepBackward();
        m_dataTraversed = true;
        if (m_recordNo == before)
            break;
    }
}

// ---- traversal -----------------------------------------------------------------------------------------

void TppDataPipeline::First()
{
    m_dataTraversed = false;
    m_traversalCount = 0;
    const bool linked = IsLinked();
    // A linked detail keeps its number, because the link range tests compare it with begin and end
    // record numbers that run on from one master record to the next.
    if (!linked)
        m_recordNo = 0;
    // Nothing is positioned and OnFirst does not fire when there are no records.
    if (NoRecords())
        return;
    switch (m_rangeBegin) {
    case rbFirstRecord:
        linked ? LinkedFirst() : DataFirst();
        SkipForward();
        break;
    case rbLastRecord:
        linked ? LinkedLast() : DataLast();
        SkipBackward();
        break;
    case rbCurrentRecord:
        // Without a stored bookmark the traversal starts wherever the record source stands.
        if (m_currentRecordBookmark)
            GotoBookmark(m_currentRecordBookmark);
        break;
    }
    if (linked) {
        // If no master record with details was found, the range counts as empty even though this
        // pipeline has records.
        if (!NoRecords())
            IncludePositionFlags({HasDetailRecords() ? TppPositionFlag::FirstRecord : TppPositionFlag::NoRecords});
    } else if (GetEOF()) {
        IncludePositionFlags({TppPositionFlag::NoRecords});
    } else {
        UpdatePositionFlags();
        IncludePositionFlags({TppPositionFlag::FirstRecord});
    }
    FireEvent(OnFirst, ciPipelineFirst);
}

void TppDataPipeline::Next()
{
    // At the end nothing moves, yet the call is still counted and marked as traversed below.
    // GetEOF needs this for ranges that end at the current record or at a count.
    if (!GetEOF() && !CurrentToCurrentRange()) {
        if (IsLinked())
            LinkedMoveBy(m_moveBy);
        else
            MoveRecords(m_moveBy);
    }
    m_dataTraversed = true;
    ++m_traversalCount;
    SkipForward();
    UpdatePositionFlags();
    FireEvent(OnNext, ciPipelineNext);
}

void TppDataPipeline::Prior()
{
    if (!GetBOF() && !CurrentToCurrentRange()) {
        if (IsLinked())
            LinkedMoveBy(-m_moveBy);
        else
            MoveRecords(-m_moveBy);
    }
    // Takes back one counted Next, so three calls of Next and one of Prior leave the count at 2.
    --m_traversalCount;
    SkipBackward();
    UpdatePositionFlags();
    FireEvent(OnPrior, ciPipelinePrior);
}

void TppDataPipeline::Last()
{
    const bool linked = IsLinked();
    // Uses the number recorded by GetEOF in an earlier pass, if there was one.
    if (!linked && m_endRecordNo > 0)
        m_recordNo = m_endRecordNo;
    if (NoRecords())
        return;
    switch (m_rangeEnd) {
    case reFirstRecord:
        linked ? LinkedFirst() : DataFirst();
        SkipForward();
        break;
    case reLastRecord:
        linked ? LinkedLast() : DataLast();
        SkipBackward();
        break;
    case reCurrentRecord:
        if (m_currentRecordBookmark)
            GotoBookmark(m_currentRecordBookmark);
        break;
    // No direct jump to a count exists, so the range is walked again from its beginning: with
    // RangeEndCount at 3, Next runs until the count is 3, and OnFirst and OnNext fire on the way.
    case reCount: {
        // A handler of OnFirst or OnNext may free the pipeline: it moves no further then.
        const uint64_t serial = this->serial();
        First();
        // Every Next counts, so the loop ends; a count of zero or less asks for no Next at all.
        while (vcl::Component::isAlive(this, serial) && m_traversalCount < m_rangeEndCount)
            Next();
        if (!vcl::Component::isAlive(this, serial))
            return;
        break;
    }
    }
    UpdatePositionFlags();
    // Must follow UpdatePositionFlags, which replaces the whole set.
    IncludePositionFlags({TppPositionFlag::LastRecord});
    FireEvent(OnLast, ciPipelineLast);
}

// ---- preparing a traversal -----------------------------------------------------------------------------

void TppDataPipeline::CollectDetailPipelines(const QList<TppDataPipeline *> &aPipelines)
{
    // Expects m_detailPipelines to exist, as PrepareTraversal ensures. Pipelines with another
    // master, null entries and repeated ones are passed over.
    for (TppDataPipeline *p : aPipelines)
        if (p && p != this && p->MasterDataPipeline() == this && !m_detailPipelines->contains(p))
            m_detailPipelines->append(p);
}

void TppDataPipeline::PrepareTraversal(const QList<TppDataPipeline *> &aPipelines)
{
    // Linking is prepared first, which gives a linked pipeline a fresh position and empty key
    // values for the new traversal.
    InitLinking();
    m_dataTraversed = false;
    m_endRecordNo = -1;
    m_checkDetailRecords = false;
    if (m_detailPipelines)
        m_detailPipelines->clear();
    else
        m_detailPipelines = std::make_unique<QList<TppDataPipeline *>>();
    CollectDetailPipelines(aPipelines);
    // Skipping applies only when every detail asks for it.
    for (const TppDataPipeline *detail : std::as_const(*m_detailPipelines))
        if (!detail->SkipWhenNoRecords()) {
            // One detail with SkipWhenNoRecords off empties the list, so with two details of which
            // one asks for skipping, the master delivers all its records.
            m_detailPipelines->clear();
            break;
        }
    if (m_detailPipelines->isEmpty())
        m_detailPipelines.reset();
    else
        m_checkDetailRecords = true;
}

void TppDataPipeline::ForgetDetailPipelines()
{
    m_detailPipelines.reset();
    m_checkDetailRecords = false;
}

bool TppDataPipeline::HasMaster(const TppDataPipeline *aPipeline) const
{
    // Follows the chain of masters upwards, starting above this pipeline, so a pipeline is not its
    // own master here.
    for (const TppDataPipeline *m = m_masterDataPipeline; m; m = m->m_masterDataPipeline)
        if (m == aPipeline)
            return true;
    return false;
}

void TppDataPipeline::ResolveMasterDataPipeline(const TppDataPipelineList &aList)
{
    // A master that is already set wins over the stored name. A name found in the list goes
    // through the setter and so gets the circle test and the subscription.
    if (m_masterDataPipeline || m_masterDataPipelineName.isEmpty())
        return;
    SetMasterDataPipeline(aList.FindByName(m_masterDataPipelineName));
}

// ---- field helpers -------------------------------------------------------------------------------------

int TppDataPipeline::GetFieldNameIndex(const QString &aName)
{
    vcl::StringList names;
    if (!GetFieldNames(names))
        return -1;
    return names.indexOf(aName);
}

// Replaces an empty value by the neutral one of its type, so that callers can go on calculating.
// An empty date or time comes back as the number 0, not as a date, and a type not listed gives an
// invalid QVariant.
QVariant TppDataPipeline::GetFieldValues(const QString &aAlias)
{
    const QString fieldName = GetFieldNameForAlias(aAlias);
    const QVariant value = GetFieldValue(fieldName);
    if (!isEmptyFieldValue(value))
        return value;
    switch (GetFieldDataType(fieldName)) {
    case dtBoolean:
        return false;
    case dtDate:
    case dtTime:
    case dtDateTime:
    case dtInteger:
    case dtSingle:
    case dtDouble:
    case dtExtended:
    case dtCurrency:
    case dtLongint:
        return 0;
    case dtChar:
    case dtString:
    case dtMemo:
        return QString(QLatin1String(""));
    default:
        return QVariant();
    }
}

// ---- linked traversal state ------------------------------------------------------------------------------

void TppDataPipeline::InitLinking()
{
    // Cleared first so that the DataFirst below stays unannounced, and set at the end for unlinked
    // pipelines as well.
    m_linkingReady = false;
    if (IsLinked()) {
        if (GetActive())
            DataFirst();
        // Follows DataFirst, so that the number 0 belongs to the first record of the data.
        m_recordNo = 0;
        forgetLinkedRecords();
        // One slot per link, empty until keys are read. An existing range index is kept and was
        // emptied just above.
        m_masterKeyValues = QVariantList(GetLinkCount());
        m_detailKeyValues = QVariantList(GetLinkCount());
        if (!m_linkRangeIndex)
            m_linkRangeIndex = std::make_unique<TppLinkRangeIndex>();
    }
    m_linkingReady = true;
}

void TppDataPipeline::forgetLinkedRecords()
{
    m_noLinkRecords = false;
    // A record number of -1 marks the key values as belonging to no record.
    m_masterKeysRecordNo = m_detailKeysRecordNo = -1;
    if (m_linkRangeIndex)
        m_linkRangeIndex->Clear();
}

void TppDataPipeline::ResetLinking()
{
    // Undoes InitLinking and releases the key values and the index. A linked pipeline announces no
    // position again until InitLinking has run.
    m_recordNo = -1;
    m_linkingReady = false;
    if (IsLinked()) {
        m_noLinkRecords = false;
        m_masterKeysRecordNo = m_detailKeysRecordNo = -1;
        m_masterKeyValues.reset();
        m_detailKeyValues.reset();
        m_linkRangeIndex.reset();
    }
}

bool TppDataPipeline::IsBeforeLinkRange()
{
    // A missing or empty master puts the detail both before and after its range, so both limits
    // are true and it has no records.
    TppDataPipeline *master = m_masterDataPipeline;
    if (!master || master->NoRecords())
        return true;
    int begin = 0;
    // Once the index knows where the range of this master record begins, record numbers decide:
    // with begin at 12, record 11 lies before the range and 12 does not. Otherwise the keys are
    // compared, a negative result meaning before.
    if (m_linkRangeIndex && m_linkRangeIndex->GetBeginRecordNo(master->RecordNo(), begin))
        return GetDataBOF() || m_noLinkRecords || m_recordNo < begin;
    return GetDataBOF() || m_noLinkRecords || CompareMasterKeys() < 0;
}

bool TppDataPipeline::IsAfterLinkRange()
{
    TppDataPipeline *master = m_masterDataPipeline;
    if (!master || master->NoRecords())
        return true;
    int end = 0;
    // The end number still belongs to the range: with end at 15, record 15 is inside and 16 is
    // after it.
    if (m_linkRangeIndex && m_linkRangeIndex->GetEndRecordNo(master->RecordNo(), end))
        return GetDataEOF() || m_noLinkRecords || m_recordNo > end;
    return GetDataEOF() || m_noLinkRecords || CompareMasterKeys() > 0;
}

// ---- streaming -----------------------------------------------------------------------------------------

void TppDataPipeline::defineProperties(vcl::Filer &filer)
{
    // In the property defined below, the writer uses the master without a test, because the last
    // argument is false when there is none.
    inherited::defineProperties(filer);
    // The master by component name, so that a master outside the stream (on another form) is
    // found again by name after loading.
    filer.defineProperty(
        QStringLiteral("MasterDataPipelineName"),
        [this](vcl::Reader &reader) { m_masterDataPipelineName = reader.readString(); },
        [this](vcl::Writer &writer) { writer.writeString(m_masterDataPipeline->name()); },
        m_masterDataPipeline && StoresMasterDataPipeline());
}

void TppDataPipeline::readState(vcl::Reader &reader)
{
    // A stored reference to a master that is not in the stream would be dropped by the reader;
    // its name is kept for ResolveMasterDataPipeline.
    const QString masterName = ppReadIdentProperty(reader, QStringLiteral("MasterDataPipeline"));
    // An empty result must not wipe out a name that is already known.
    if (!masterName.isEmpty())
        m_masterDataPipelineName = masterName;
    // A pipeline stored inside a data view is one of the view's pipelines.
    if (auto *view = dynamic_cast<TdaDataView *>(reader.parent()))
        SetDataView(view);
    // Comes last, so that the pipeline already has its data view as parent when its own properties
    // are read.
    inherited::readState(reader);
}

TdaDataView *TppDataPipeline::GetDataView() const { return dynamic_cast<TdaDataView *>(Parent()); }

void TppDataPipeline::SetDataView(TdaDataView *aView)
{
    // Passing null detaches the pipeline only from a data view; a parent of another kind stays.
    if (aView)
        SetParent(aView);
    else if (GetDataView())
        SetParent(nullptr);
}
