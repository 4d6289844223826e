// core/ppDB_Custom.cpp
// The pipeline with fields and master field links: child routing, field queries, automatic fields
// and linked traversal over a record source sorted by the link fields.
#include "core/ppDB.h"

#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FloatText.h"
#include "platform/vcl/FormatSettings.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>

// Keeps fields and master field links as two separate child lists and answers field queries from
// the fields, building them from the record source the first time one is asked for. For a linked
// detail, a move of the master ends in a walk to the run of records whose keys equal the master's.
// The walk steers by the sign of CompareMasterKeys, which rereads keys only after a record number
// has changed, so the detail must be sorted by its links in link order. The optional range index
// remembers by master record number where runs begin and end, and FinishLinkedMove closes the walk
// by settling whether there are records.
VCL_DEFINE_CLASS(TppCustomDataPipeline)

namespace {

bool isEmptyValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

int sign(qint64 n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

// Needs only operator<. Two values of which neither is less count as equal.
template <class T>
int compareOrdered(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isText(const QVariant &v) { return v.metaType().id() == QMetaType::QString; }

bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isDateTime(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

// Date and time values as days since the platform's day zero, the time of day as the fraction, so
// that they compare with each other and with numbers as the original variants did.
double dateTimeDays(const QVariant &v)
{
    // A time alone is placed on this day, so 12:00 becomes 0.5. A UTC value of 1900-01-01 06:00
    // lies two days and a quarter later and becomes 2.25.
    static const QDate kDayZero(1899, 12, 30);
    QDateTime dt;
    switch (v.metaType().id()) {
    case QMetaType::QDate: dt = QDateTime(v.toDate(), QTime(0, 0)); break;
    case QMetaType::QTime: dt = QDateTime(kDayZero, v.toTime()); break;
    default: dt = v.toDateTime(); break;
    }
    // Day zero is taken in the value's own time specification, so that a UTC value is not shifted
    // by the local offset.
    const QDateTime zero(kDayZero, QTime(0, 0), dt.timeSpec());
    return double(zero.msecsTo(dt)) / 86400000.0;
}

double numberOf(const QVariant &v) { return isDateTime(v) ? dateTimeDays(v) : v.toDouble(); }

// Tries the plain number format first and the locale's format second. On failure the output is
// left as it was, so callers must look at the result before using it.
bool textAsNumber(const QString &text, double &value)
{
    long double d = 0;
    if (vcl::textToFloat(text, d) || vcl::localeStrToFloat(text.trimmed(), d)) {
        value = double(d);
        return true;
    }
    return false;
}

/// Key values that are not both text. Numbers compare by value (integers exactly), dates by their
/// moment and with numbers as day counts, text against a number by the number the text reads as;
/// anything else by its text, ordinally. A key against a null master key lies after it.
int compareValues(const QVariant &d, const QVariant &m)
{
    // CompareKeyValues handles an empty detail key before it calls here, so only the master's key
    // can still be empty.
    if (isEmptyValue(m))
        return 1;
    // Kept apart from the floating comparison because a double cannot tell neighbouring integers
    // beyond 2^53 apart: 9007199254740993 and 9007199254740992 would compare as equal.
    if (isIntegral(d) && isIntegral(m))
        return compareOrdered(d.toLongLong(), m.toLongLong());
    const bool dNumeric = isIntegral(d) || isFloating(d) || isDateTime(d);
    const bool mNumeric = isIntegral(m) || isFloating(m) || isDateTime(m);
    if (dNumeric && mNumeric)
        return compareOrdered(numberOf(d), numberOf(m));
    double number = 0;
    // A detail key of 10 against the master text "9.5" gives 1 here; compared as text, "10" would
    // come before "9.5". Text that does not read as a number falls through to the text comparison
    // at the end.
    if (dNumeric && isText(m) && textAsNumber(m.toString(), number))
        return compareOrdered(numberOf(d), number);
    if (mNumeric && isText(d) && textAsNumber(d.toString(), number))
        return compareOrdered(number, numberOf(m));
    if (d.metaType().id() == QMetaType::QByteArray && m.metaType().id() == QMetaType::QByteArray)
        return compareOrdered(d.toByteArray(), m.toByteArray());
    // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return sign(QString::compare(d.toString(), m.toString(), Qt::CaseSensitive));
}

// ASCII letters folded to lower case, every other code unit as it is: the same order as SQLite's
// NOCASE collation, so a detail sorted "COLLATE NOCASE" follows its master.
int compareAsciiIgnoringCase(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a[i].unicode();
        char16_t cb = b[i].unicode();
        // Folding goes to lower case, not upper, and this decides where the characters between the
        // two alphabets fall: "_" (95) sorts before "A", which is compared as "a" (97). Accented
        // letters are not folded, so "Ä" and "ä" stay different.
        if (ca >= u'A' && ca <= u'Z')
            ca = char16_t(ca + 32);
        if (cb >= u'A' && cb <= u'Z')
            cb = char16_t(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With the common part equal, the shorter text comes first: "ab" before "ABC".
    return compareOrdered(a.size(), b.size());
}

int compareLocaleIgnoringCase(const QString &a, const QString &b)
{
    // Making a collator is costly and linked traversal compares many times per record.
    static QString localeName;
    static std::unique_ptr<QCollator> collator;
    const QLocale locale;
    // The cached collator is replaced when the name of the default locale changes, so a later
    // change of locale takes effect at the next comparison.
    if (!collator || localeName != locale.name()) {
        collator = std::make_unique<QCollator>(locale);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
        localeName = locale.name();
    }
    return sign(collator->compare(a, b));
}

bool rightJustified(TppDataType aType) { return aType == dtInteger || aType == dtDouble || aType == dtLongint; }

} // namespace

void TppCustomDataPipeline::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    SetOrderedChildren(true);
}

void TppCustomDataPipeline::destroy()
{
    // Marks the component as being destroyed before the links go. CreateAutoFields and FreeFields
    // do nothing in that state, so a field query caused by freeing a link cannot build new fields.
    destroying();
    FreeMasterFieldLinks();
    inherited::destroy();
}

// SetAutoCreateFields raises the rebuild flag on every call. It is lowered here only if there are
// children already; without them it stays up and the first field query after loading builds the
// fields.
void TppCustomDataPipeline::loaded()
{
    inherited::loaded();
    // Fields stored with the template stay until the record source changes.
    if (m_autoCreateFields && ChildCount() > 0)
        m_fieldsNeedRebuild = false;
}

// ---- children ------------------------------------------------------------------------------------------

vcl::Component *TppCustomDataPipeline::ChildOwner() const
{
    // The cast is needed only because getChildOwner is not const. A pipeline that names itself
    // there, as TppChildDBPipeline does, owns its fields and links; otherwise they go to the
    // pipeline's own owner.
    vcl::Component *childOwner = const_cast<TppCustomDataPipeline *>(this)->getChildOwner();
    return childOwner ? childOwner : owner();
}

void TppCustomDataPipeline::RouteChild(TppRelative *aChild)
{
    vcl::Component *childOwner = ChildOwner();
    if (aChild->owner() != childOwner)
        aChild->ChangeOwner(childOwner);
}

// Links are kept in m_links and never reach the inherited child list, so ChildCount and the field
// indexes count no links. A link already present is not entered twice, but linking is still reset,
// because the key lists are indexed by link position.
void TppCustomDataPipeline::AddChild(TppRelative *aChild)
{
    RouteChild(aChild);
    if (auto *link = dynamic_cast<TppMasterFieldLink *>(aChild)) {
        if (!m_links.contains(link))
            m_links.append(link);
        ResetLinking();
    } else {
        inherited::AddChild(aChild);
    }
    DataChanged();
}

void TppCustomDataPipeline::InsertChild(int aIndex, TppRelative *aChild)
{
    RouteChild(aChild);
    if (auto *link = dynamic_cast<TppMasterFieldLink *>(aChild)) {
        // The index counts links only and is clamped to the list: with two links, -1 inserts at 0
        // and 9 at the end. The position matters, since earlier links take precedence when keys
        // are compared.
        if (!m_links.contains(link))
            m_links.insert(qBound(0, aIndex, int(m_links.size())), link);
        ResetLinking();
    } else {
        inherited::InsertChild(aIndex, aChild);
    }
    DataChanged();
}

// Links and other children are numbered separately, so a link and a field can both have index 0.
int TppCustomDataPipeline::IndexOfChild(const TppRelative *aChild) const
{
    if (auto *link = dynamic_cast<const TppMasterFieldLink *>(aChild))
        return int(m_links.indexOf(const_cast<TppMasterFieldLink *>(link)));
    return inherited::IndexOfChild(aChild);
}

// Something that is not a child here returns early, without a reset or a change notice.
void TppCustomDataPipeline::RemoveChild(TppRelative *aChild)
{
    if (auto *link = dynamic_cast<TppMasterFieldLink *>(aChild)) {
        if (m_links.removeAll(link) == 0)
            return;
        ResetLinking();
    } else {
        if (inherited::IndexOfChild(aChild) < 0)
            return;
        inherited::RemoveChild(aChild);
        // The field may be freed after its removal, and the current field must not be left
        // pointing at it.
        if (aChild == m_currentField)
            m_currentField = nullptr;
    }
    DataChanged();
}

void TppCustomDataPipeline::GetExtraChildren(const std::function<void(vcl::Component *)> &aProc)
{
    // Works on a copy, so the loop stays valid if the procedure adds or removes links.
    const QList<TppMasterFieldLink *> links = m_links;
    for (TppMasterFieldLink *link : links)
        aProc(link);
}

TppMasterFieldLink *TppCustomDataPipeline::GetLink(int aIndex) const
{
    return aIndex >= 0 && aIndex < m_links.size() ? m_links.at(aIndex) : nullptr;
}

// ---- fields --------------------------------------------------------------------------------------------

void TppCustomDataPipeline::SetAutoCreateFields(bool aValue)
{
    m_autoCreateFields = aValue;
    m_fieldsNeedRebuild = true;
}

int TppCustomDataPipeline::GetFieldCount()
{
    CreateAutoFields();
    return ChildCount();
}

TppField *TppCustomDataPipeline::GetField(int aIndex)
{
    CreateAutoFields();
    return dynamic_cast<TppField *>(GetChild(aIndex));
}

// Lists the names of the existing fields. CreateAutoFields calls this method virtually to learn
// the record source's columns, so a pipeline with a real source overrides it, as TppDBPipeline
// does. Without an override, the call made during a build finds the fields just freed and returns
// false.
bool TppCustomDataPipeline::GetFieldNames(vcl::StringList &aList)
{
    aList.clear();
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i)
        if (TppField *field = GetField(i))
            aList.add(field->FieldName());
    return aList.count() > 0;
}

bool TppCustomDataPipeline::GetFieldAliases(vcl::StringList &aList)
{
    aList.clear();
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i)
        if (TppField *field = GetField(i))
            aList.add(field->FieldAlias());
    return aList.count() > 0;
}

// Returns the first match in field order, or null, so a second field of the same name cannot be
// reached this way.
TppField *TppCustomDataPipeline::GetFieldForName(const QString &aFieldName)
{
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i)
        if (TppField *field = GetField(i); field && ppTextEqual(field->FieldName(), aFieldName))
            return field;
    return nullptr;
}

TppField *TppCustomDataPipeline::GetFieldForAlias(const QString &aFieldAlias)
{
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i)
        if (TppField *field = GetField(i); field && ppTextEqual(field->FieldAlias(), aFieldAlias))
            return field;
    return nullptr;
}

int TppCustomDataPipeline::IndexOfFieldName(const QString &aFieldName)
{
    TppField *field = GetFieldForName(aFieldName);
    return field ? IndexOfFieldObject(field) : -1;
}

int TppCustomDataPipeline::IndexOfFieldObject(const TppField *aField)
{
    CreateAutoFields();
    // Asks the inherited list directly, as fields are never in m_links.
    return inherited::IndexOfChild(aField);
}

QString TppCustomDataPipeline::GetFieldAliasForName(const QString &aFieldName)
{
    // Automatic fields get their name as alias, so while the source is closed the name is already
    // the answer and no build is started.
    if (!GetActive() && m_autoCreateFields)
        return aFieldName;
    TppField *field = GetFieldForName(aFieldName);
    return field ? field->FieldAlias() : aFieldName;
}

// An unknown alias gives an empty string, unlike GetFieldAliasForName, which hands an unknown name
// back.
QString TppCustomDataPipeline::GetFieldNameForAlias(const QString &aFieldAlias)
{
    TppField *field = GetFieldForAlias(aFieldAlias);
    return field ? field->FieldName() : QString();
}

// Replaces the current field even when the name is not found, leaving it null. The field queries
// below therefore read m_currentField only after a true result and otherwise return a default.
bool TppCustomDataPipeline::SetCurrentFieldByName(const QString &aFieldName)
{
    m_currentField = GetFieldForName(aFieldName);
    return m_currentField != nullptr;
}

TAlignment TppCustomDataPipeline::GetFieldAlignment(const QString &aFieldName)
{
    return SetCurrentFieldByName(aFieldName) ? m_currentField->Alignment() : taLeftJustify;
}

TppDataType TppCustomDataPipeline::GetFieldDataType(const QString &aFieldName)
{
    return SetCurrentFieldByName(aFieldName) ? m_currentField->DataType() : dtNotKnown;
}

int TppCustomDataPipeline::GetFieldDisplayWidth(const QString &aFieldName)
{
    return SetCurrentFieldByName(aFieldName) ? m_currentField->DisplayWidth() : 0;
}

int TppCustomDataPipeline::GetFieldSize(const QString &aFieldName)
{
    return SetCurrentFieldByName(aFieldName) ? m_currentField->FieldLength() : 0;
}

QString TppCustomDataPipeline::NewFieldName(vcl::Component *aOwner, const vcl::Component *aField) const
{
    const QString base = name() + ppGetClassBaseName(aField->classInfo());
    // Takes the lowest free number: with 1 and 3 in use the result ends in 2. A name the field
    // itself already holds counts as free. Without an owner there is nothing to collide with, and
    // number 1 is returned.
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        vcl::Component *holder = aOwner ? aOwner->findComponent(candidate) : nullptr;
        if (!holder || holder == aField)
            return candidate;
    }
}

int TppCustomDataPipeline::CreateField(const QString &aFieldName, TppDataType aDataType, int aSize)
{
    // Checked before the field is made, so a refused type leaves nothing to free.
    if (!IsDataTypeSupported(aDataType))
        throw EInvalidPropertyError(QStringLiteral("DataType not supported by ") + className());
    auto *field = vcl::make<TppField>(owner());
    try {
        field->setName(NewFieldName(owner(), field));
        field->SetFieldName(aFieldName);
        field->SetDataType(aDataType);
        field->SetFieldLength(aSize);
        field->SetDisplayWidth(aSize);
        field->SetAlignment(rightJustified(aDataType) ? taRightJustify : taLeftJustify);
        // Becomes a child last, when its properties are set, so the pipeline never lists a
        // half-filled field.
        field->SetParent(this);
    } catch (...) {
        field->free();
        throw;
    }
    return IndexOfFieldObject(field);
}

// Runs at the start of the field queries and returns at once unless a rebuild is due. The field
// getters called below may be the inherited ones, which query fields again; m_isCreatingFields
// stops them from starting a second build. If a column fails, the rebuild flag is still up, so the
// next query frees the fields made so far and begins again.
void TppCustomDataPipeline::CreateAutoFields()
{
    if (m_isCreatingFields || !m_autoCreateFields || !m_fieldsNeedRebuild || BeingRead() || hasState(vcl::csDestroying))
        return;
    m_isCreatingFields = true;
    try {
        FreeFields();
        vcl::StringList names;
        if (!GetFieldNames(names)) {
            // The next field query tries again.
            m_isCreatingFields = false;
            return;
        }
        for (int i = 0; i < names.count(); ++i) {
            const QString fieldName = names[i];
            // Made without an owner, which is why the name is checked against ChildOwner(), the
            // owner the field will have once it is a child.
            auto *field = vcl::make<TppField>(nullptr);
            TppDataType type = dtNotKnown;
            try {
                field->setName(NewFieldName(ChildOwner(), field));
                field->SetFieldName(fieldName);
                field->SetFieldLength(GetFieldSize(fieldName));
                field->SetDisplayWidth(GetFieldDisplayWidth(fieldName));
                type = GetFieldDataType(fieldName);
                // One column of an unsupported type ends the whole build with an exception; it is
                // not skipped.
                if (!IsDataTypeSupported(type))
                    throw EInvalidPropertyError(QStringLiteral("DataType not supported by ") + className());
                field->SetDataType(type);
                if (rightJustified(type))
                    field->SetAlignment(taRightJustify);
                // Appended, so field order is the record source's order; becoming a child also gives
                // the field its owner, so the next field's number counts it.
                field->SetParent(this);
            } catch (...) {
                field->free();
                throw;
            }
            // From here on the field belongs to the pipeline, so it is set up outside the block
            // that frees it on failure.
            field->SetFieldAlias(fieldName);
            // Large-content columns and those of unknown type are offered for neither searching
            // nor sorting.
            const bool searchable = type != dtBLOB && type != dtMemo && type != dtGraphic && type != dtNotKnown;
            field->SetSearchable(searchable);
            field->SetSortable(searchable);
        }
    } catch (...) {
        m_isCreatingFields = false;
        throw;
    }
    // Both flags are settled before DataChanged, so a listener that asks for fields gets the new
    // ones and does not start another build.
    m_fieldsNeedRebuild = false;
    m_isCreatingFields = false;
    DataChanged();
}

void TppCustomDataPipeline::FreeFields()
{
    // Fields read from a template are the template's; they are only replaced outside reading.
    if (BeingRead() || hasState(vcl::csDestroying))
        return;
    FreeChildren();
    // The current field was one of the children just freed.
    m_currentField = nullptr;
    m_fieldsNeedRebuild = true;
}

// ---- linked traversal ----------------------------------------------------------------------------------

bool TppCustomDataPipeline::IsLinked() const { return m_masterDataPipeline && !m_links.isEmpty(); }

void TppCustomDataPipeline::FreeMasterFieldLinks()
{
    const QList<TppMasterFieldLink *> links = m_links;
    // Goes backwards over a copy and checks each link against the live list first, since freeing
    // one link may take others out of it, and those must not be touched again.
    for (qsizetype i = links.size() - 1; i >= 0; --i)
        if (m_links.contains(links.at(i)))
            links.at(i)->free();
    m_links.clear();
    ResetLinking();
}

// Tells where the detail record lies relative to the master's key in the detail's sort order:
// negative before it, 0 on it, positive after it. It also returns 0 when no comparison is
// possible, for instance with a closed pipeline or a master at record -1, so 0 alone does not
// prove a match.
int TppCustomDataPipeline::CompareMasterKeys()
{
    TppDataPipeline *master = m_masterDataPipeline;
    if (!master || !GetActive() || !master->GetActive() || !m_detailKeyValues || !m_masterKeyValues ||
        master->RecordNo() == -1)
        return 0;
    // A pipeline with NoRecords answers null for every field, so the flags are put aside while the
    // keys are read.
    auto readKeys = [](TppDataPipeline *pipeline, QVariantList &values, auto fieldNameOf, int linkCount,
                       const TppCustomDataPipeline *links) {
        const TppPositionFlags flags = pipeline->PositionFlags();
        // The same flags are put back on both ways out, also when reading a field raises;
        // otherwise the pipeline would lose its position state.
        pipeline->ExcludePositionFlags(flags);
        try {
            for (int i = 0; i < linkCount && i < values.size(); ++i)
                values[i] = pipeline->GetFieldValue(fieldNameOf(links->GetLink(i)));
        } catch (...) {
            pipeline->IncludePositionFlags(flags);
            throw;
        }
        pipeline->IncludePositionFlags(flags);
    };
    bool reread = false;
    // Keys are kept as long as the record number stays the same. Record 0 is read every time,
    // because its number does not show that the record beneath it is unchanged.
    if (m_recordNo != m_detailKeysRecordNo || m_recordNo == 0) {
        m_detailKeysRecordNo = m_recordNo;
        readKeys(this, *m_detailKeyValues, [](const TppMasterFieldLink *l) { return l->DetailFieldName(); },
                 GetLinkCount(), this);
        reread = true;
    }
    if (master->RecordNo() != m_masterKeysRecordNo || master->RecordNo() == 0) {
        m_masterKeysRecordNo = master->RecordNo();
        readKeys(master, *m_masterKeyValues, [](const TppMasterFieldLink *l) { return l->MasterFieldName(); },
                 GetLinkCount(), this);
        reread = true;
    }
    if (reread)
        m_keyComparison = CompareKeyValues();
    // With neither side reread, the result of the previous comparison still holds.
    return m_keyComparison;
}

int TppCustomDataPipeline::CompareKeyValues()
{
    TppDataPipeline *master = m_masterDataPipeline;
    if (!master || !GetActive() || !master->GetActive() || !m_detailKeyValues || !m_masterKeyValues)
        return 0;
    // Links are compared in order and the first difference decides: keys (5, "B") against (5, "C")
    // tie on the first link and give -1 on the second.
    for (int i = 0; i < GetLinkCount(); ++i) {
        const TppMasterFieldLink *link = GetLink(i);
        const QVariant d = m_detailKeyValues->value(i);
        const QVariant m = m_masterKeyValues->value(i);
        int result = 0;
        // An empty key comes before any value and equals another empty key, so records without a
        // key match a master without one.
        if (isEmptyValue(d)) {
            result = isEmptyValue(m) ? 0 : -1;
        } else if (isText(d) && isText(m)) {
            const QString a = d.toString();
            const QString b = m.toString();
            if (link->IsCaseSensitive())
                result = link->CollationType() == ctANSI ? sign(QString::localeAwareCompare(a, b))
                                                         : sign(QString::compare(a, b, Qt::CaseSensitive));
            else
                result = link->CollationType() == ctANSI ? compareLocaleIgnoringCase(a, b) : compareAsciiIgnoringCase(a, b);
        } else {
            result = compareValues(d, m);
        }
        // Reversed for a descending link, so that negative still means "further on in the data".
        // In a detail sorted 9, 7, 5 with master key 7, record 9 compares as 1 and is returned as
        // -1, and the walk goes forward.
        if (result != 0)
            return link->DetailSortOrder() == soDescending ? -result : result;
    }
    return 0;
}

// After a linked First or Last: whether the detail has records for the master's current record,
// then the position announcement that linking held back.
void TppCustomDataPipeline::FinishLinkedMove(TppDataPipeline *master)
{
    // A walk that found no match leaves the detail on a record of another key, so the final
    // comparison decides, not the position reached.
    m_noLinkRecords = CompareMasterKeys() != 0 || master->NoRecords();
    if (m_noLinkRecords)
        UpdatePositionFlags();
    // Set before the announcement, because LinkedFirst returns at once while it is false.
    m_linkingReady = true;
    if (!m_noLinkRecords)
        RecordPositionChanged();
}

void TppCustomDataPipeline::LinkedFirst()
{
    // Also stops a nested call while a linked move is still under way.
    if (!m_linkingReady || !m_masterDataPipeline)
        return;
    m_linkingReady = false;
    TppDataPipeline *master = m_masterDataPipeline;
    if (!master->NoRecords()) {
        const int masterNo = master->RecordNo();
        int begin = 0;
        if (m_linkRangeIndex && m_linkRangeIndex->GetBeginRecordNo(masterNo, begin)) {
            // Moves by the difference: a run beginning at record 12, seen from record 40, is a
            // move by -28.
            MoveRecords(begin - m_recordNo);
        } else if (!(m_linkRangeIndex && m_linkRangeIndex->IsRangeEmpty(masterNo))) {
            // From before the key, the first record met that is not smaller is the start of the
            // run. A master record already known to have no details skips the walk, and
            // FinishLinkedMove then finds no match.
            if (CompareMasterKeys() < 0) {
                while (!GetDataEOF() && CompareMasterKeys() < 0)
                    MoveRecords(1);
            } else {
                // On the key or after it, the walk backs out of the run and steps in again. With
                // keys 1, 2, 2, 3 and master key 2, it goes from 3 back to 1, then one forward to
                // the first 2. If the run starts the data, GetDataBOF ends the loop and no step
                // forward is taken.
                while (!GetDataBOF() && CompareMasterKeys() >= 0)
                    MoveRecords(-1);
                if (CompareMasterKeys() < 0)
                    MoveRecords(1);
                // The key does not exist: with keys 1, 3 and master key 2, the step forward landed
                // on 3, so the detail returns to 1, before the gap.
                if (CompareMasterKeys() > 0)
                    MoveRecords(-1);
            }
            if (m_linkRangeIndex) {
                // Remembers the outcome, also an empty one, so that coming back to this master
                // record needs no second walk.
                if (CompareMasterKeys() != 0)
                    m_linkRangeIndex->SetRangeEmpty(masterNo);
                else
                    m_linkRangeIndex->SetBeginRecordNo(masterNo, m_recordNo);
            }
        }
    }
    FinishLinkedMove(master);
}

// The mirror of LinkedFirst, searching for the end of the run. Unlike LinkedFirst it does not
// return when linking is not ready.
void TppCustomDataPipeline::LinkedLast()
{
    m_linkingReady = false;
    TppDataPipeline *master = m_masterDataPipeline;
    if (!master)
        return;
    if (!master->NoRecords()) {
        const int masterNo = master->RecordNo();
        int end = 0;
        if (m_linkRangeIndex && m_linkRangeIndex->GetEndRecordNo(masterNo, end)) {
            MoveRecords(end - m_recordNo);
        } else if (!(m_linkRangeIndex && m_linkRangeIndex->IsRangeEmpty(masterNo))) {
            // Coming from behind the key, the first record met that is not greater is already the
            // last of the run.
            if (CompareMasterKeys() > 0) {
                while (!GetDataBOF() && CompareMasterKeys() > 0)
                    MoveRecords(-1);
            } else {
                // Passes the run and steps back: with keys 1, 2, 2, 3 and master key 2, it goes
                // from the first record to 3, then back to the second 2. A run that reaches the
                // end of the data is ended by GetDataEOF with the keys still equal, and no step
                // back follows.
                while (!GetDataEOF() && CompareMasterKeys() <= 0)
                    MoveRecords(1);
                if (CompareMasterKeys() > 0)
                    MoveRecords(-1);
                if (CompareMasterKeys() < 0)
                    MoveRecords(1);
            }
            if (m_linkRangeIndex) {
                if (CompareMasterKeys() != 0)
                    m_linkRangeIndex->SetRangeEmpty(masterNo);
                else
                    m_linkRangeIndex->SetEndRecordNo(masterNo, m_recordNo);
            }
        }
    }
    FinishLinkedMove(master);
}

void TppCustomDataPipeline::LinkedMoveBy(int aDistance)
{
    TppDataPipeline *master = m_masterDataPipeline;
    const int steps = std::abs(aDistance);
    // Goes record by record, since the end can be reached at any step. Steps left over after that
    // do nothing: moving by 5 with two steps available makes two.
    for (int i = 0; i < steps; ++i) {
        if (aDistance > 0) {
            if (GetEOF())
                continue;
            MoveRecords(1);
            if (GetEOF() && m_linkRangeIndex && master)
                m_linkRangeIndex->SetEndRecordNo(master->RecordNo(), GetDataEOF() ? m_recordNo : m_recordNo - 1);
        } else {
            if (GetBOF())
                continue;
            MoveRecords(-1);
            if (GetBOF() && m_linkRangeIndex && master)
                m_linkRangeIndex->SetBeginRecordNo(master->RecordNo(), GetDataBOF() ? m_recordNo : m_recordNo + 1);
        }
    }
}

void TppCustomDataPipeline::MasterRecordPositionChanged()
{
    inherited::MasterRecordPositionChanged();
    if (IsLinked() && GetActive()) {
        // Clears what the previous master record left behind before First runs, so that an earlier
        // result of no records does not carry over to the new key.
        m_positionFlags = {};
        m_noLinkRecords = false;
        First();
    } else if (m_masterDataPipeline) {
        // A detail with a master but without links, or one that is closed, is not moved here; only
        // its flags are brought up to date.
        UpdatePositionFlags();
    }
}
