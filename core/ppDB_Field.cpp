// core/ppDB_Field.cpp
// Fields of a pipeline and the autosearch criteria built on them.
#include "core/ppDB.h"

#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/FormatSettings.h"

#include <cmath>

// Publishes the settings of a field and of the search criterion built on it, and turns a
// criterion's text into typed values and readable wording. A field stores no data: its value
// getters pass FieldName to the pipeline that is its Parent and give an empty result when there is
// none. The criterion's setters store through the inherited version where one exists and then
// raise OnChange. SearchExpression is one comma-separated string, which SplitSearchExpression cuts
// into items and ConvertSearchText turns into values according to DataType. JoinSearchValues works
// the other way and builds such a string from separate values.
VCL_DEFINE_CLASS(TppField)
VCL_DEFINE_CLASS(TppAutoSearchField)

// ---- TppField ------------------------------------------------------------------------------------------

void TppField::describe(vcl::ClassBuilder<TppField> &b)
{
    b.prop("Alignment", &TppField::Alignment, &TppField::SetAlignment).defaultValue(taLeftJustify);
    b.prop("DataType", &TppField::DataType, &TppField::SetDataType).defaultValue(dtString);
    b.prop("DisplayFormat", &TppField::DisplayFormat, &TppField::SetDisplayFormat);
    b.prop("DisplayWidth", &TppField::DisplayWidth, &TppField::SetDisplayWidth).defaultValue(10);
    b.prop("FieldAlias", &TppField::FieldAlias, &TppField::SetFieldAlias);
    b.prop("FieldLength", &TppField::FieldLength, &TppField::SetFieldLength).defaultValue(10);
    b.prop("FieldName", &TppField::FieldName, &TppField::SetFieldName);
    b.prop("GroupOrder", &TppField::GroupOrder, &TppField::SetGroupOrder).defaultValue(-1);
    b.prop("IsDetail", &TppField::IsDetail, &TppField::SetIsDetail).defaultValue(false);
    b.prop("Linkable", &TppField::Linkable, &TppField::SetLinkable).defaultValue(true);
    b.prop("Mandatory", &TppField::Mandatory, &TppField::SetMandatory).defaultValue(false);
    // The accessors of Position belong to TppRelative, so the member pointers name that class
    // instead of TppField.
    b.prop("Position", &TppRelative::Position, &TppRelative::SetPosition).defaultValue(-1);
    b.prop("Selectable", &TppField::Selectable, &TppField::SetSelectable).defaultValue(true);
    b.prop("SelectOrder", &TppField::SelectOrder, &TppField::SetSelectOrder).defaultValue(-1);
    b.prop("Searchable", &TppField::Searchable, &TppField::SetSearchable).defaultValue(true);
    b.prop("Search", &TppField::Search, &TppField::SetSearch).defaultValue(false);
    b.prop("SearchExpression", &TppField::SearchExpression, &TppField::SetSearchExpression);
    b.prop("SearchOrder", &TppField::SearchOrder, &TppField::SetSearchOrder).defaultValue(-1);
    b.prop("ShowAllValues", &TppField::ShowAllValues, &TppField::SetShowAllValues).defaultValue(false);
    b.prop("Sortable", &TppField::Sortable, &TppField::SetSortable).defaultValue(true);
    b.prop("Sort", &TppField::Sort, &TppField::SetSort).defaultValue(false);
    b.prop("SortOrder", &TppField::SortOrder, &TppField::SetSortOrder).defaultValue(-1);
    b.prop("SortType", &TppField::SortType, &TppField::SetSortType).defaultValue(soAscending);
    b.prop("SortExpression", &TppField::SortExpression, &TppField::SetSortExpression);
    b.prop("TableAlias", &TppField::TableAlias, &TppField::SetTableAlias);
    b.prop("TableName", &TppField::TableName, &TppField::SetTableName);
}

void TppField::defineProperties(vcl::Filer &filer)
{
    inherited::defineProperties(filer);
    // A stored Visible is read and thrown away. The read itself is needed, because it moves the
    // reader past the value to the next property. With no writer and a false last argument the
    // property is not written back.
    filer.defineProperty(QStringLiteral("Visible"), [](vcl::Reader &reader) { reader.readBoolean(); }, nullptr, false);
    // A criterion names the pipeline it searches, not a reference: whatever pipeline goes by that
    // name when the report prints, and the report finds its criteria by it.
    if (auto *criterion = dynamic_cast<TppAutoSearchField *>(this))
        filer.defineProperty(
            QStringLiteral("DataPipelineName"),
            [criterion](vcl::Reader &reader) { criterion->SetDataPipelineName(reader.readString()); },
            [criterion](vcl::Writer &writer) { writer.writeString(criterion->DataPipelineName()); },
            !criterion->DataPipelineName().isEmpty());
}

// Null both without a parent and with a parent of another type, so each caller has to test the
// result.
TppDataPipeline *TppField::DataPipeline() const { return dynamic_cast<TppDataPipeline *>(Parent()); }

void TppField::SetDataPipeline(TppDataPipeline *aPipeline) { SetParent(aPipeline); }

// Only an attached field can be checked, so a type set before the field has its pipeline is
// accepted as it is. The throw comes before the assignment, so a refused type leaves the old one
// in place.
void TppField::SetDataType(TppDataType aValue)
{
    if (TppDataPipeline *pipeline = DataPipeline(); pipeline && !pipeline->IsDataTypeSupported(aValue))
        throw EInvalidPropertyError(QStringLiteral("DataType not supported by ") + pipeline->className());
    m_dataType = aValue;
}

void TppField::SetFieldName(const QString &aValue)
{
    // The alias follows the name as long as the two are equal. With both at "Qty", renaming to
    // "Amount" changes both; with the alias at "Quantity" only the name changes. The test must run
    // before m_fieldName is overwritten. Two empty strings are equal too, so the first name given
    // also fills an empty alias.
    if (m_fieldAlias == m_fieldName)
        m_fieldAlias = aValue;
    m_fieldName = aValue;
    PropertyChange();
}

// Mandatory and ShowAllValues exclude each other: switching one on clears the other, while
// switching one off leaves the other alone, so both may be false. The other member is written
// directly, so its setter and the notification there do not run.
void TppField::SetMandatory(bool aValue)
{
    m_mandatory = aValue;
    if (aValue)
        m_showAllValues = false;
}

void TppField::SetShowAllValues(bool aValue)
{
    m_showAllValues = aValue;
    if (aValue)
        m_mandatory = false;
}

void TppField::SetSearchExpression(const QString &aValue)
{
    m_searchExpression = aValue;
    PropertyChange();
}

// Without a pipeline the result is 0, which looks like a real zero; IsNull tells the two apart.
double TppField::AsDouble() const
{
    TppDataPipeline *pipeline = DataPipeline();
    return pipeline ? pipeline->GetFieldAsDouble(m_fieldName) : 0;
}

vcl::Object *TppField::AsPicture() const
{
    TppDataPipeline *pipeline = DataPipeline();
    return pipeline ? pipeline->GetFieldAsPicture(m_fieldName) : nullptr;
}

QString TppField::AsString() const
{
    TppDataPipeline *pipeline = DataPipeline();
    return pipeline ? pipeline->GetFieldAsString(m_fieldName) : QString();
}

// A field without a pipeline counts as null, in keeping with the invalid QVariant that Value
// returns then.
bool TppField::IsNull() const
{
    TppDataPipeline *pipeline = DataPipeline();
    return pipeline ? pipeline->GetFieldIsNull(m_fieldName) : true;
}

QVariant TppField::Value() const
{
    TppDataPipeline *pipeline = DataPipeline();
    return pipeline ? pipeline->GetFieldValue(m_fieldName) : QVariant();
}

// ---- TppAutoSearchField --------------------------------------------------------------------------------

void TppAutoSearchField::describe(vcl::ClassBuilder<TppAutoSearchField> &b)
{
    b.prop("SearchOperator", &TppAutoSearchField::SearchOperator, &TppAutoSearchField::SetSearchOperator)
        .defaultValue(soEqual);
    b.prop("WildCard", &TppAutoSearchField::WildCard, &TppAutoSearchField::SetWildCard);
    b.prop("Delimiter", &TppAutoSearchField::Delimiter, &TppAutoSearchField::SetDelimiter);
}

// Setters also run while stored properties are read in. The state test keeps those assignments
// from reaching the OnChange handler.
void TppAutoSearchField::DoOnChange()
{
    if (!hasState(vcl::csReading) && !hasState(vcl::csLoading))
        OnChange(this);
}

// The new value is not compared with the old one, so assigning the same operator again raises
// OnChange again. The other criterion setters behave alike.
void TppAutoSearchField::SetSearchOperator(TppSearchOperatorType aValue)
{
    m_searchOperator = aValue;
    DoOnChange();
}

void TppAutoSearchField::SetDataPipelineName(const QString &aValue)
{
    m_dataPipelineName = aValue;
    DoOnChange();
}

// Clears only the enabled flag; operator, expression and the other settings keep their values.
void TppAutoSearchField::DisableCriteria()
{
    m_criteriaEnabled = false;
    DoOnChange();
}

// The inherited setter goes first, so that the handler of OnChange already finds the new name and,
// where it follows, the new alias.
void TppAutoSearchField::SetFieldName(const QString &aValue)
{
    inherited::SetFieldName(aValue);
    DoOnChange();
}

void TppAutoSearchField::SetMandatory(bool aValue)
{
    inherited::SetMandatory(aValue);
    DoOnChange();
}

void TppAutoSearchField::SetSearchExpression(const QString &aValue)
{
    inherited::SetSearchExpression(aValue);
    DoOnChange();
}

void TppAutoSearchField::SetShowAllValues(bool aValue)
{
    inherited::SetShowAllValues(aValue);
    DoOnChange();
}

// Cuts the expression at commas, except inside an item that starts with a quote: a,"b,c",d gives a
// then b,c then d. An empty expression gives no items. Blanks are kept, so in a, "b" the second
// item starts with a blank and its quotes are plain characters.
QStringList TppAutoSearchField::SplitSearchExpression(const QString &aExpression)
{
    QStringList items;
    const qsizetype n = aExpression.size();
    qsizetype i = 0;
    while (i < n) {
        if (aExpression[i] == u'"') {
            // A quoted item ends at a lone quote that is followed by ',' or the end; anything else
            // after it means the quote was part of a plain value, which is then read as one.
            QString item;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (aExpression[j] == u'"') {
                    // Two quotes in a row inside a quoted item stand for one quote character, so
                    // "say ""hi""" yields say "hi".
                    if (j + 1 < n && aExpression[j + 1] == u'"') {
                        item += u'"';
                        j += 2;
                        continue;
                    }
                    closed = j + 1 == n || aExpression[j + 1] == u',';
                    break;
                }
                item += aExpression[j++];
            }
            if (closed) {
                items << item;
                // Steps over the closing quote and the comma after it. When the quote is the last
                // character, i becomes n + 1 and the loop ends.
                i = j + 2;
                continue;
            }
        }
        // Also reached when a leading quote was not closed properly. As i still stands on that
        // quote, the characters are taken again as they are: "a"b,c gives "a"b and c, and the text
        // gathered in item is dropped.
        qsizetype end = aExpression.indexOf(u',', i);
        if (end < 0)
            end = n;
        items << aExpression.mid(i, end - i);
        i = end + 1;
    }
    // "a,,b" keeps its empty middle item; a comma at the very end adds none.
    return items;
}

QString TppAutoSearchField::JoinSearchValues(const QStringList &aValues)
{
    QStringList parts;
    parts.reserve(aValues.size());
    for (const QString &value : aValues) {
        // Quotes are needed only where SplitSearchExpression would misread the value: at a comma,
        // or at a quote in first place. A quote further in, as in 5" pipe, stays plain. The value
        // "x" becomes """x""" because its own quotes are doubled before the outer pair is added.
        if (value.contains(u',') || value.startsWith(u'"')) {
            QString quoted = value;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts << u'"' + quoted + u'"';
        } else {
            parts << value;
        }
    }
    return parts.join(u',');
}

int TppAutoSearchField::GetValueCount() const { return int(SplitSearchExpression(m_searchExpression).size()); }

QVariant TppAutoSearchField::GetSearchValue() const { return GetSearchValues(0); }

// An index out of range gives an empty string for whatever DataType, so GetSearchValue on an empty
// expression does not throw. An item that exists but does not fit its type can raise
// EConvertError.
QVariant TppAutoSearchField::GetSearchValues(int aIndex) const
{
    const QStringList items = SplitSearchExpression(m_searchExpression);
    if (aIndex < 0 || aIndex >= items.size())
        return QString(QLatin1String(""));
    return ConvertSearchText(items[aIndex]);
}

QVariant TppAutoSearchField::ConvertSearchText(const QString &aText) const
{
    // Blanks around the number are ignored when parsing, while the error message quotes the text
    // as it was entered.
    auto readFloat = [&aText]() {
        long double value = 0;
        if (!vcl::localeStrToFloat(aText.trimmed(), value))
            throw vcl::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(aText));
        return double(value);
    };
    switch (m_dataType) {
    case dtTime: {
        // A time criterion holds a time alone, which the date-time reading refuses.
        QTime time;
        // A plain time is placed on 30 December 1899, day zero of the VCL date-time, so its date
        // part counts as nothing. Text that is not a plain time goes on to the date-time reading.
        if (vcl::strToTime(aText, time))
            return QDateTime(QDate(1899, 12, 30), time);
        return ppStrToDateTime(aText);
    }
    case dtDate:
    case dtDateTime:
        return ppStrToDateTime(aText);
    // Both integer types are read as 64-bit values. Text such as 12.5, an empty item or a number
    // beyond that range throws.
    case dtInteger:
    case dtLongint: {
        bool ok = false;
        const qlonglong value = aText.trimmed().toLongLong(&ok);
        if (!ok)
            throw vcl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aText));
        return value;
    }
    case dtSingle:
    case dtDouble:
    case dtExtended:
        return readFloat();
    // Scaling, rounding and scaling back does this: 1.23456 becomes 12345.6, then 12346, then
    // 1.2346.
    case dtCurrency:
        // Currency keeps four decimals.
        return std::round(readFloat() * 10000.0) / 10000.0;
    case dtChar:
    case dtString:
    case dtMemo:
        // The wildcard is appended only when the text has none of its own. With % as the wildcard,
        // Sm becomes Sm% while %Sm stays as it is, and an empty text becomes % alone.
        if (!m_wildCard.isEmpty() && !aText.contains(m_wildCard))
            return aText + m_wildCard;
        return aText;
    default:
        return QString(QLatin1String(""));
    }
}

QString TppAutoSearchField::GetOperatorText() const
{
    // Only the six comparison operators have a separate wording for dates and times; the others
    // share one string for every type. The string numbers follow no formula, so each case names
    // its own.
    const bool dateWording = m_dataType == dtDate || m_dataType == dtTime || m_dataType == dtDateTime;
    switch (m_searchOperator) {
    case soEqual: return ppLoadStr(dateWording ? 92 : 93);
    case soNotEqual: return ppLoadStr(dateWording ? 94 : 95);
    case soLessThan: return ppLoadStr(dateWording ? 96 : 97);
    case soLessThanOrEqualTo: return ppLoadStr(dateWording ? 98 : 99);
    case soGreaterThan: return ppLoadStr(dateWording ? 100 : 1000);
    case soGreaterThanOrEqualTo: return ppLoadStr(dateWording ? 1001 : 1002);
    case soLike: return ppLoadStr(1003);
    case soNotLike: return ppLoadStr(1004);
    case soBetween: return ppLoadStr(1005);
    case soNotBetween: return ppLoadStr(1006);
    case soInList: return ppLoadStr(1007);
    case soNotInList: return ppLoadStr(1027);
    case soBlank: return ppLoadStr(1008);
    case soNotBlank: return ppLoadStr(1009);
    }
    return QString();
}

QString TppAutoSearchField::GetDescription() const
{
    // The expression is shown as entered, before it is split or given a wildcard. With
    // ShowAllValues on, the operator and expression are left out in favour of one fixed text.
    QString text = ppLoadStr(m_firstField ? 54 : 55) + u' ' + m_fieldAlias;
    if (m_showAllValues)
        text += u' ' + ppLoadStr(1036);
    else
        text += u' ' + GetOperatorText() + u' ' + m_searchExpression;
    return text;
}
