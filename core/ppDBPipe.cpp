// core/ppDBPipe.cpp
#include "core/ppDBPipe.h"

#include "core/CoreUnits.h"
#include "core/ppUtils.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Streams.h"

// Feeds report pipelines from a dataset reached through a data source. The data link reports
// changes in the dataset's state and rows, and the pipeline answers by closing itself, announcing
// new data or having its field list rebuilt. Reads and moves look the dataset up afresh through
// DataSet(), while m_openedDataSet remembers the one last handled by OpenDataSet() so that its
// closing or destruction can be recognised. Field queries prefer the pipeline's own field
// definitions when automatic creation is off and fall back to the dataset's columns. Writing
// covers plain values and templates held in blob, memo or binary columns.
VCL_DEFINE_CLASS(TppDBPipeline)
VCL_DEFINE_CLASS(TppChildDBPipeline)
VCL_DEFINE_CLASS(TppChildDataSource)

using vcl::db::BlobField;
using vcl::db::Field;

namespace {

// One list serves both registration and unregistration, so a class added here is covered by both.
const vcl::ClassInfo *const kPipelineStreamedClasses[] = {&TppDBPipeline::staticClassInfo(),
                                                  &TppChildDBPipeline::staticClassInfo(),
                                                  &TppChildDataSource::staticClassInfo()};

// ConvertFieldType() reports these two types as dtBLOB, yet such a field need not be a BlobField.
// The stream methods use this test to move its bytes through the field's value instead.
bool isBinary(const Field *aField)
{
    return aField->dataType() == vcl::db::ftBytes || aField->dataType() == vcl::db::ftVarBytes;
}

// Being noreturn, it lets callers use the field pointer straight after their null check.
[[noreturn]] void fieldNotFound(const QString &aFieldName)
{
    throw EDataError(QStringLiteral("Field '%1' not found").arg(aFieldName));
}

/// A class-typed published property of a dataset, or null when it has none.
vcl::Persistent *publishedObject(const vcl::Object *aInstance, const QString &aName)
{
    const vcl::PropInfo *prop = vcl::rtti::findProperty(aInstance, aName);
    return prop && prop->getObject ? prop->getObject(aInstance) : nullptr;
}

} // namespace

void ppDBPipeInitialize()
{
    for (const vcl::ClassInfo *c : kPipelineStreamedClasses)
        vcl::ClassRegistry::registerClass(*c);
}

void ppDBPipeFinalize()
{
    for (const vcl::ClassInfo *c : kPipelineStreamedClasses)
        vcl::ClassRegistry::unregisterClass(*c);
}

// ---- data link -----------------------------------------------------------------------------------------

void TppDBDataLink::activeChanged()
{
    if (OnActiveChange)
        OnActiveChange();
}

void TppDBDataLink::dataSetChanged()
{
    if (OnDataSetChange)
        OnDataSetChange();
}

void TppDBDataLink::layoutChanged()
{
    // create() connects the other two handlers but not this one, so a layout change has no effect
    // until something assigns it.
    if (OnLayoutChange)
        OnLayoutChange();
}

// Treated like a change of data, so the pipeline's DataChanged() runs for this too.
void TppDBDataLink::checkBrowseMode() { dataSetChanged(); }

// ---- life ----------------------------------------------------------------------------------------------

void TppDBPipeline::describe(vcl::ClassBuilder<TppDBPipeline> &b)
{
    b.prop("AutoCreateFields", &TppDBPipeline::GetAutoCreateFields, &TppDBPipeline::SetAutoCreateFields)
        .defaultValue(true);
    b.prop("CloseDataSource", &TppDBPipeline::CloseDataSource, &TppDBPipeline::SetCloseDataSource).defaultValue(false);
    b.prop("DataSource", &TppDBPipeline::DataSource, &TppDBPipeline::SetDataSource);
    b.prop("MasterDataPipeline", &TppDataPipeline::MasterDataPipeline, &TppDataPipeline::SetMasterDataPipeline)
        .stored(&TppDBPipeline::StoresMasterDataPipeline);
    b.prop("MasterFieldLinks", &TppDBPipeline::MasterFieldLinks, &TppDBPipeline::SetMasterFieldLinks);
    b.prop("MoveBy", &TppDataPipeline::MoveBy, &TppDataPipeline::SetMoveBy).defaultValue(1);
    b.prop("OpenDataSource", &TppDBPipeline::OpenDataSource, &TppDBPipeline::SetOpenDataSource).defaultValue(true);
    b.prop("RangeBegin", &TppDataPipeline::RangeBegin, &TppDataPipeline::SetRangeBegin).defaultValue(rbFirstRecord);
    b.prop("RangeEnd", &TppDataPipeline::RangeEnd, &TppDataPipeline::SetRangeEnd).defaultValue(reLastRecord);
    b.prop("RangeEndCount", &TppDataPipeline::RangeEndCount, &TppDataPipeline::SetRangeEndCount).defaultValue(0);
    b.prop("RefreshAfterPost", &TppDBPipeline::RefreshAfterPost, &TppDBPipeline::SetRefreshAfterPost).defaultValue(false);
    b.prop("SkipWhenNoRecords", &TppDataPipeline::SkipWhenNoRecords, &TppDataPipeline::SetSkipWhenNoRecords)
        .defaultValue(true);
    b.prop("UserName", &TppCommunicator::GetUserName, &TppCommunicator::SetUserName);
    b.prop("Visible", &TppDataPipeline::Visible, &TppDataPipeline::SetVisible).defaultValue(true);
    b.event<vcl::NotifyEvent>("OnClose", &TppDataPipeline::OnClose);
    b.event<vcl::NotifyEvent>("OnDataChange", &TppDataPipeline::OnDataChange);
    b.event<vcl::NotifyEvent>("OnFirst", &TppDataPipeline::OnFirst);
    b.event<vcl::NotifyEvent>("OnGotoBookmark", &TppDataPipeline::OnGotoBookmark);
    b.event<vcl::NotifyEvent>("OnLast", &TppDataPipeline::OnLast);
    b.event<vcl::NotifyEvent>("OnMasterRecordPositionChange", &TppDataPipeline::OnMasterRecordPositionChange);
    b.event<vcl::NotifyEvent>("OnNext", &TppDataPipeline::OnNext);
    b.event<vcl::NotifyEvent>("OnOpen", &TppDataPipeline::OnOpen);
    b.event<vcl::NotifyEvent>("OnPrior", &TppDataPipeline::OnPrior);
    b.event<vcl::NotifyEvent>("OnRecordPositionChange", &TppDataPipeline::OnRecordPositionChange);
    b.event<vcl::NotifyEvent>("OnTraversal", &TppDataPipeline::OnTraversal);
}

void TppDBPipeline::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_dataLink = std::make_unique<TppDBDataLink>();
    // The handlers capture this without owning it. That holds because the pipeline owns the link
    // and drops it in destroy().
    m_dataLink->OnActiveChange = [this] { DataLinkActiveChanged(); };
    m_dataLink->OnDataSetChange = [this] { DataLinkDataSetChanged(); };
}

void TppDBPipeline::destroy()
{
    // The order matters: the destroying state is set first so that DataLinkActiveChanged() leaves
    // the fields alone, and Close() runs while the data link still exists, since GetActive()
    // answers through it.
    destroying();
    Close();
    m_dataLink.reset();
    inherited::destroy();
}

void TppDBPipeline::SetDataSource(vcl::db::DataSource *aDataSource)
{
    m_dataSource = aDataSource;
    // The link exists only between create() and destroy(), hence the test here and in GetActive().
    if (m_dataLink)
        m_dataLink->setDataSource(aDataSource);
    // Asks to be told when the source is destroyed; notification() then clears the pointer, which
    // would otherwise dangle.
    if (aDataSource)
        aDataSource->freeNotification(this);
    // Another source can bring other columns, so the field list built from the old one no longer
    // counts.
    SetFieldsNeedRebuild(true);
}

// Looked up on each call, so a data source given another dataset takes effect at once. Until the
// next OpenDataSet() the result can therefore differ from m_openedDataSet.
vcl::db::DataSet *TppDBPipeline::DataSet() const { return m_dataSource ? m_dataSource->dataSet() : nullptr; }

void TppDBPipeline::notification(vcl::Component *aComponent, vcl::Operation aOperation)
{
    inherited::notification(aComponent, aOperation);
    if (aOperation != vcl::Operation::opRemove || !aComponent)
        return;
    // The data link has already closed the pipeline when the dataset went inactive; closing again
    // would announce the close twice.
    const bool open = GetActive() || !PositionFlags().isEmpty();
    // Close() comes before the pointers are cleared, so that code run by it can still reach the
    // dataset through DataSet().
    if (aComponent == m_dataSource) {
        if (open)
            Close();
        m_dataSource = nullptr;
        if (m_dataLink)
            m_dataLink->setDataSource(nullptr);
        m_openedDataSet = nullptr;
    } else if (aComponent == m_openedDataSet) {
        // The dataset can go while its data source stays, so only the remembered dataset is
        // forgotten here.
        if (open)
            Close();
        m_openedDataSet = nullptr;
    }
}

void TppDBPipeline::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // The pointer is only ever compared, but a stale one could match a new pipeline created at the
    // same address, and StoresMasterDataPipeline() would then answer wrongly.
    if (aOperation == ppopRemove && aCommunicator == m_masterSetFromDataSet)
        m_masterSetFromDataSet = nullptr;
    // Only this pipeline's own change counts; notices about other communicators leave its fields
    // as they are.
    if (aOperation == ppopDataChange && aCommunicator == this)
        CreateAutoFields();
}

// ---- reactions to the dataset ----------------------------------------------------------------------------

void TppDBPipeline::DataLinkActiveChanged()
{
    // A source or dataset in the middle of its destruction counts as closed, whatever its active
    // state still says.
    const bool sourceGoing = m_dataSource && m_dataSource->hasState(vcl::csDestroying);
    const bool dataSetGoing = m_openedDataSet && m_openedDataSet->hasState(vcl::csDestroying);
    // Closed by someone else (not by this pipeline's own CloseDataSet): the pipeline closes too.
    const bool closedOutside = !hasState(vcl::csDestroying) && !m_closingDataSet && m_openedDataSet &&
                               !m_openedDataSet->active();
    // If a user closes the remembered dataset, m_closingDataSet is false and the pipeline closes
    // with it. If CloseDataSet() did it, the flag is true and only DataChanged() runs, so the
    // close is not started a second time.
    if (sourceGoing || dataSetGoing || closedOutside)
        Close();
    else
        DataChanged();
    if (hasState(vcl::csDestroying))
        return;
    // Only automatic fields follow the dataset: opening marks them for rebuilding, as the columns
    // may have changed, and closing frees them. Fields defined by hand survive both.
    if (GetAutoCreateFields()) {
        if (GetActive())
            SetFieldsNeedRebuild(true);
        else
            FreeFields();
    }
    ActiveChanged();
}

void TppDBPipeline::DataLinkDataSetChanged() { DataChanged(); }

// ---- record access -------------------------------------------------------------------------------------

bool TppDBPipeline::GetActive() const { return m_dataLink && m_dataLink->active(); }

bool TppDBPipeline::GetDataBOF()
{
    // Without a dataset both GetDataBOF() and GetDataEOF() answer true, as for an empty one, so a
    // loop running until the end stops at once.
    vcl::db::DataSet *ds = DataSet();
    return !ds || ds->bof();
}

bool TppDBPipeline::GetDataEOF()
{
    vcl::db::DataSet *ds = DataSet();
    return !ds || ds->eof();
}

void TppDBPipeline::OpenDataSet()
{
    // A late request must not reopen a dataset that is being destroyed, nor replace the remembered
    // pointer before notification() has dealt with it.
    if (m_openedDataSet && m_openedDataSet->hasState(vcl::csDestroying))
        return;
    vcl::db::DataSet *ds = DataSet();
    // Remembered even when OpenDataSource is off, because notification(), DataLinkActiveChanged()
    // and FreeBookmark() rely on it for datasets opened elsewhere too.
    if (ds != m_openedDataSet) {
        m_openedDataSet = ds;
        if (ds)
            ds->freeNotification(this);
    }
    if (!m_openDataSource || !ds)
        return;
    // Failures derived from vcl::Exception or std::exception leave as EDataError, so callers need
    // to handle one type. An EDataError passes through unchanged, and the others keep only their
    // message text.
    try {
        ds->open();
    } catch (const EDataError &) {
        throw;
    } catch (const vcl::Exception &e) {
        throw EDataError(e.message());
    } catch (const std::exception &e) {
        throw EDataError(QString::fromUtf8(e.what()));
    }
}

void TppDBPipeline::CloseDataSet()
{
    vcl::db::DataSet *ds = DataSet();
    // With CloseDataSource off, the dataset stays open after the pipeline has closed.
    if (!m_closeDataSource || !ds)
        return;
    // Tells DataLinkActiveChanged() that this close is the pipeline's own. It must be reset on the
    // failing path as well, or later closes by others would go unnoticed.
    m_closingDataSet = true;
    try {
        ds->close();
    } catch (...) {
        m_closingDataSet = false;
        throw;
    }
    m_closingDataSet = false;
}

void TppDBPipeline::DataFirst()
{
    // The dataset moves before the inherited call, so whatever that call sets off already sees the
    // new row.
    if (vcl::db::DataSet *ds = DataSet())
        ds->first();
    inherited::DataFirst();
}

void TppDBPipeline::DataLast()
{
    if (vcl::db::DataSet *ds = DataSet())
        ds->last();
    inherited::DataLast();
}

int TppDBPipeline::DataMoveBy(int aDistance)
{
    vcl::db::DataSet *ds = DataSet();
    // Passes on the dataset's own count of the move, or 0 when there is no dataset.
    return ds ? ds->moveBy(aDistance) : 0;
}

TppBookmark TppDBPipeline::GetBookmark()
{
    vcl::db::DataSet *ds = DataSet();
    // Bookmarks travel through the pipeline as plain serial numbers and are wrapped again for each
    // dataset call. 0 stands for no bookmark.
    return ds ? ds->getBookmark().serial : 0;
}

void TppDBPipeline::FreeBookmark(TppBookmark aBookmark)
{
    // Uses the remembered dataset rather than DataSet(), so pointing the data source elsewhere
    // does not send the release to a dataset that never issued the bookmark.
    if (m_openedDataSet)
        m_openedDataSet->freeBookmark(vcl::db::Bookmark{aBookmark});
}

bool TppDBPipeline::IsBookmarkValid(TppBookmark aBookmark)
{
    vcl::db::DataSet *ds = DataSet();
    if (!ds)
        return false;
    if (ds->bookmarkValid(vcl::db::Bookmark{aBookmark}))
        return true;
    // That dataset family answers "invalid" for bookmarks that are good.
    if (aBookmark) {
        // The class is looked up by name, so this unit needs no link to it. If it is not
        // registered, the dataset's own answer stands.
        const vcl::ClassInfo *ib = vcl::ClassRegistry::getClass(QStringLiteral("TIBCustomDataSet"));
        if (ib && ds->inheritsFrom(*ib))
            return true;
    }
    return false;
}

void TppDBPipeline::GotoBookmark(TppBookmark aBookmark)
{
    vcl::db::DataSet *ds = DataSet();
    if (!ds)
        return;
    // Without a usable bookmark the position is rebuilt by counting: a traversal count of 5 means
    // first() and then moveBy(5). If the count is 0 as well, the dataset stays where it is, but
    // the inherited call and DoOnTraversal() still run.
    if (aBookmark && IsBookmarkValid(aBookmark)) {
        ds->gotoBookmark(vcl::db::Bookmark{aBookmark});
    } else if (m_traversalCount != 0) {
        ds->first();
        ds->moveBy(m_traversalCount);
    }
    inherited::GotoBookmark(aBookmark);
    DoOnTraversal();
}

int TppDBPipeline::CompareBookmarks(TppBookmark aBookmark1, TppBookmark aBookmark2)
{
    vcl::db::DataSet *ds = DataSet();
    if (!ds)
        return inherited::CompareBookmarks(aBookmark1, aBookmark2);
    return ds->compareBookmarks(vcl::db::Bookmark{aBookmark1}, vcl::db::Bookmark{aBookmark2});
}

QByteArray TppDBPipeline::GetBookmarkData(TppBookmark aBookmark)
{
    vcl::db::DataSet *ds = DataSet();
    // The byte form can be turned back into a bookmark by BookmarkFromData(), which answers 0
    // without a dataset.
    return ds ? ds->bookmarkData(vcl::db::Bookmark{aBookmark}) : QByteArray();
}

TppBookmark TppDBPipeline::BookmarkFromData(const QByteArray &aData)
{
    vcl::db::DataSet *ds = DataSet();
    return ds ? ds->bookmarkFromData(aData).serial : 0;
}

QString TppDBPipeline::GetDataSetName() const
{
    vcl::db::DataSet *ds = DataSet();
    return ds ? ds->name() : QString();
}

void TppDBPipeline::CollectDetailPipelines(const QList<TppDataPipeline *> &aPipelines)
{
    inherited::CollectDetailPipelines(aPipelines);
    if (!m_dataSource)
        return;
    for (TppDataPipeline *p : aPipelines) {
        auto *detail = dynamic_cast<TppDBPipeline *>(p);
        // The inherited call may already have listed some details, so the contains test prevents
        // duplicates.
        if (!detail || detail == this || m_detailPipelines->contains(detail))
            continue;
        vcl::db::DataSet *ds = detail->DataSet();
        if (!ds)
            continue;
        // Queries usually name their master in DataSource and tables in MasterSource, so the
        // second is asked only when the first is missing or empty.
        vcl::Persistent *masterSource = publishedObject(ds, QStringLiteral("DataSource"));
        if (!masterSource)
            masterSource = publishedObject(ds, QStringLiteral("MasterSource"));
        // m_dataSource is not null at this point, so a dataset with neither property set never
        // matches.
        if (masterSource != m_dataSource)
            continue;
        if (detail->MasterDataPipeline() != this) {
            detail->SetMasterDataPipeline(this);
            if (detail->MasterDataPipeline() != this)
                continue; // refused: it would close a cycle
            // Marked only once the link has been accepted. A detail that already had this master
            // is not marked here, so a choice made by hand is still stored.
            detail->m_masterSetFromDataSet = this;
        }
        m_detailPipelines->append(detail);
    }
}

bool TppDBPipeline::StoresMasterDataPipeline() const
{
    // A master derived from the datasets is left out of storage, because CollectDetailPipelines()
    // finds it again. If another master is chosen later, the two pointers differ and it is stored.
    return !m_masterDataPipeline || m_masterDataPipeline != m_masterSetFromDataSet;
}

// ---- fields ----------------------------------------------------------------------------------------------

TppDataType TppDBPipeline::ConvertFieldType(vcl::db::FieldType aFieldType)
{
    using namespace vcl::db;
    // The result steers GetFieldValue() and CheckTemplateField(). Types not listed count as text,
    // and ftFmtMemo goes with the blobs, so only ftMemo gives dtMemo.
    switch (aFieldType) {
    case ftSmallint:
    case ftInteger:
        return dtInteger;
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return dtLongint;
    case ftBoolean:
        return dtBoolean;
    case ftFloat:
    case ftBCD:
        return dtDouble;
    case ftCurrency:
        return dtCurrency;
    case ftDate:
        return dtDate;
    case ftTime:
        return dtTime;
    case ftDateTime:
        return dtDateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
        return dtBLOB;
    case ftMemo:
        return dtMemo;
    case ftGraphic:
        return dtGraphic;
    default:
        return dtString;
    }
}

vcl::db::Field *TppDBPipeline::FindDataSetField(const QString &aFieldName) const
{
    vcl::db::DataSet *ds = DataSet();
    return ds && !aFieldName.isEmpty() ? ds->findField(aFieldName) : nullptr;
}

bool TppDBPipeline::GetFieldNames(vcl::StringList &aList)
{
    // Outside field creation the names come from the pipeline's own fields. Only while fields are
    // being created is the dataset itself read.
    if (!IsCreatingFields())
        return inherited::GetFieldNames(aList);
    aList.clear();
    vcl::db::DataSet *ds = DataSet();
    // A closed dataset has no field list yet; answering False lets the next query try again.
    if (!ds || !ds->active())
        return false;
    try {
        for (const Field *f : ds->fields())
            aList.add(f->fieldName());
    } catch (const vcl::db::EDatabaseError &) {
        // Drops the names gathered before the failure, so callers never get half a list.
        aList.clear();
        return false;
    }
    return true;
}

TAlignment TppDBPipeline::GetFieldAlignment(const QString &aFieldName)
{
    if (const Field *f = FindDataSetField(aFieldName)) {
        // The two enumerations are separate types, so the values are matched by name and not cast.
        switch (f->alignment()) {
        case vcl::db::taRightJustify: return taRightJustify;
        case vcl::db::taCenter: return taCenter;
        default: return taLeftJustify;
        }
    }
    return inherited::GetFieldAlignment(aFieldName);
}

TppDataType TppDBPipeline::GetFieldDataType(const QString &aFieldName)
{
    TppDataType type = dtNotKnown;
    // Fields defined by hand have the first word on their type. The dataset is asked only if they
    // do not know it, or if fields are created automatically.
    if (!GetAutoCreateFields())
        type = inherited::GetFieldDataType(aFieldName);
    if (type != dtNotKnown)
        return type;
    if (!GetActive()) {
        try {
            // Does nothing when OpenDataSource is off, so a type query cannot override that
            // setting.
            OpenDataSet();
        } catch (const std::exception &) {
            // Only a look: the field is then simply not known.
        }
    }
    const Field *f = FindDataSetField(aFieldName);
    return f ? ConvertFieldType(f->dataType()) : dtNotKnown;
}

int TppDBPipeline::GetFieldDisplayWidth(const QString &aFieldName)
{
    // 0 means not known and sends the question on to the dataset; GetFieldSize() works the same
    // way.
    int width = GetAutoCreateFields() ? 0 : inherited::GetFieldDisplayWidth(aFieldName);
    if (width == 0)
        if (const Field *f = FindDataSetField(aFieldName))
            width = f->displayWidth();
    return width;
}

int TppDBPipeline::GetFieldSize(const QString &aFieldName)
{
    int size = GetAutoCreateFields() ? 0 : inherited::GetFieldSize(aFieldName);
    if (size == 0)
        if (const Field *f = FindDataSetField(aFieldName))
            size = f->size();
    return size;
}

bool TppDBPipeline::GetFieldIsCalculated(const QString &aFieldName)
{
    const Field *f = FindDataSetField(aFieldName);
    return f && f->calculated();
}

bool TppDBPipeline::GetFieldIsNull(const QString &aFieldName)
{
    const Field *f = FindDataSetField(aFieldName);
    // A missing field and an empty pipeline both read as null. The value getters below match this
    // with 0, an empty string or an invalid QVariant.
    return !f || NoRecords() || f->isNull();
}

double TppDBPipeline::GetFieldAsDouble(const QString &aFieldName)
{
    const Field *f = FindDataSetField(aFieldName);
    return !f || NoRecords() ? 0 : f->asFloat();
}

QString TppDBPipeline::GetFieldAsString(const QString &aFieldName)
{
    const Field *f = FindDataSetField(aFieldName);
    return !f || NoRecords() ? QString() : f->asString();
}

vcl::Object *TppDBPipeline::GetFieldAsPicture(const QString &aFieldName)
{
    Field *f = FindDataSetField(aFieldName);
    // Hands out the dataset's own field, not a picture made for the caller, so it must not be
    // freed and it follows the current record.
    return f && f->isBlob() && !NoRecords() ? f : nullptr;
}

TppDataType TppDBPipeline::dataTypeOf(const QString &aFieldName, const Field &aField)
{
    // GetFieldDataType for a field the open dataset has: no need to try opening it.
    if (!GetAutoCreateFields()) {
        const TppDataType type = inherited::GetFieldDataType(aFieldName);
        if (type != dtNotKnown)
            return type;
    }
    return ConvertFieldType(aField.dataType());
}

quint64 TppDBPipeline::ValueVersion() const
{
    // Without records every value reads as null whatever the dataset holds.
    const vcl::db::DataSet *ds = DataSet();
    return ds && !NoRecords() ? ds->valuesVersion() : 0;
}

QVariant TppDBPipeline::GetFieldValue(const QString &aFieldName)
{
    const Field *f = FindDataSetField(aFieldName);
    if (!f || NoRecords())
        return QVariant();
    // Every DB text reads its value several times a record: the value is read once, and text
    // (most of what reports print) goes straight through the field's conversion of it.
    const QVariant value = f->value();
    // Leaves before any conversion, so a null number stays an empty QVariant and does not turn
    // into 0.
    if (value.isNull())
        return QVariant();
    // The pipeline's type decides, not the column's: an integer column defined by hand as dtString
    // comes back as text.
    switch (dataTypeOf(aFieldName, *f)) {
    case dtBoolean:
        // With display texts set, a boolean field yields its text, so callers can receive a string
        // for dtBoolean.
        if (f->dataType() == vcl::db::ftBoolean && !f->displayValues().isEmpty())
            return f->asString();
        return f->asBoolean();
    case dtDate:
    case dtTime:
    case dtDateTime:
        return f->asDateTime();
    case dtInteger:
    case dtLongint:
        return qlonglong(f->asInteger());
    case dtSingle:
    case dtDouble:
    case dtExtended:
    case dtCurrency:
        return f->asFloat();
    case dtChar:
    case dtString:
    case dtMemo:
        return f->textOf(value, false); // Field::asString of the value read
    default:
        // Blobs and graphics have no plain value here; GetFieldAsStream() and GetFieldAsPicture()
        // deliver them.
        return QVariant();
    }
}

// ---- writing ---------------------------------------------------------------------------------------------

void TppDBPipeline::CheckTemplateField(const QString &aFieldName)
{
    // May open the dataset to learn the type. Byte columns pass as dtBLOB, while ordinary text and
    // graphic columns are refused.
    const TppDataType type = GetFieldDataType(aFieldName);
    if (type != dtBLOB && type != dtMemo)
        throw ETemplateSaveError(ppLoadStr(53));
}

void TppDBPipeline::SetFieldValue(const QString &aFieldName, const QVariant &aValue)
{
    Field *f = FindDataSetField(aFieldName);
    // Writing to an unknown field raises an error, whereas the reading methods quietly return
    // nothing.
    if (!f)
        fieldNotFound(aFieldName);
    f->setValue(aValue);
}

void TppDBPipeline::GetFieldAsStream(const QString &aFieldName, vcl::Stream &aStream)
{
    const Field *f = FindDataSetField(aFieldName);
    if (!f)
        return;
    // The field's class is tested first, so a blob streams its own content and only other fields
    // are sorted by data type.
    if (const auto *blob = dynamic_cast<const BlobField *>(f)) {
        blob->saveToStream(aStream);
    } else if (isBinary(f)) {
        aStream.writeBytes(f->value().toByteArray());
    } else {
        // Text ends with one zero byte, where the template reader stops.
        QByteArray bytes = vcl::AnsiCodec::current().encode(f->asString());
        bytes.append('\0');
        aStream.writeBytes(bytes);
    }
}

void TppDBPipeline::SetFieldFromStream(const QString &aFieldName, vcl::Stream &aStream)
{
    Field *f = FindDataSetField(aFieldName);
    if (!f)
        fieldNotFound(aFieldName);
    if (auto *blob = dynamic_cast<BlobField *>(f)) {
        // Loading comes before the check because the check depends on what the field made of the
        // data: raw bytes in a text type are refused unless the dataset keeps them, while a
        // template in text form passes.
        blob->loadFromStream(aStream);
        // A template in its binary form is no text: a text column of a server database would
        // take its bytes as some other text, and the row could never be read back as a template.
        if (vcl::db::isTextType(f->dataType()) && f->value().metaType().id() == QMetaType::QByteArray &&
            !f->dataSet()->keepsBytesInTextFields())
            throw ETemplateSaveError(ppLoadStr(53));
        return;
    }
    // Binary columns pass as blobs in the type check, so they must really take the bytes.
    if (isBinary(f)) {
        // Rewinds so that the whole stream is stored, wherever an earlier write left the position.
        aStream.setPosition(0);
        f->setValue(aStream.readBytes(aStream.size()));
        return;
    }
    // Whatever is neither blob nor binary cannot hold a template and gets the same message as in
    // CheckTemplateField().
    throw ETemplateSaveError(ppLoadStr(53));
}

void TppDBPipeline::Edit()
{
    if (vcl::db::DataSet *ds = DataSet())
        ds->edit();
}

void TppDBPipeline::Insert()
{
    if (vcl::db::DataSet *ds = DataSet())
        ds->insert();
}

void TppDBPipeline::Delete()
{
    if (vcl::db::DataSet *ds = DataSet())
        ds->deleteRecord();
}

void TppDBPipeline::Post()
{
    vcl::db::DataSet *ds = DataSet();
    if (!ds)
        return;
    // If posting throws, the refresh is skipped.
    ds->post();
    if (m_refreshAfterPost)
        ds->refresh();
}

void TppDBPipeline::Cancel()
{
    if (vcl::db::DataSet *ds = DataSet())
        ds->cancel();
}

bool TppDBPipeline::Locate(const QString &aFieldName, const QVariant &aValue, vcl::db::LocateOptions aOptions)
{
    vcl::db::DataSet *ds = DataSet();
    if (!ds)
        return false;
    // Opens the dataset directly and not through OpenDataSet(), so the OpenDataSource setting
    // plays no part and errors arrive in their original type.
    if (!ds->active())
        ds->open();
    // Tested before the cursor moves, so an unknown field name leaves the current row alone.
    if (!ds->findField(aFieldName))
        return false;
    // The search starts from the first record whatever row was current. The old position is not
    // restored here when nothing is found.
    ds->first();
    return ds->locate(aFieldName, aValue, aOptions);
}
