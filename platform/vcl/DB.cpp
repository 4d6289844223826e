// platform/vcl/DB.cpp
#include "platform/vcl/DB.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FloatText.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/Streams.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

namespace vcl::db {

namespace {

const char *const kFieldTypeNames[] = {
    "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date", "Time",
    "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle", "dBaseOle",
    "TypedBinary", "Cursor", "FixedChar", "WideString", "Largeint", "ADT", "Array", "Reference", "DataSet",
    "OraBlob", "OraClob", "Variant", "Interface", "IDispatch", "Guid"};
static_assert(std::size(kFieldTypeNames) == ftGuid + 1);

bool isIntegerType(FieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
bool isFloatType(FieldType t) { return t == ftFloat || t == ftCurrency || t == ftBCD; }
bool isBytesType(FieldType t) { return t == ftBytes || t == ftVarBytes || (isBlobType(t) && !isTextType(t)); }

[[noreturn]] void notEditing() { throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode")); }

// A value as text that tells types and null apart, so that rows can be matched after a refresh.
QString identityText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("\x01");
    if (v.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("b") + QString::fromLatin1(v.toByteArray().toHex());
    return QStringLiteral("v") + v.toString();
}

void chopTrailingBlanks(QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    text.truncate(n);
}

// A time alone is a time on the platform's day zero.
const QDate kDayZero(1899, 12, 30);

QDateTime toDateTime(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(kDayZero, v.toTime());
    default:
        return v.toDateTime();
    }
}

} // namespace

bool isTextType(FieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftFmtMemo || t == ftOraClob ||
           t == ftGuid;
}

bool isBlobType(FieldType type)
{
    switch (type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
        return true;
    default:
        return false;
    }
}

QString fieldTypeName(FieldType type)
{
    if (type < ftUnknown || type > ftGuid)
        return QString();
    return QString::fromLatin1(kFieldTypeNames[type]);
}

// ---- Field ---------------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Field, "TField")

void Field::bind(DataSet *dataSet, int index, const QString &name, FieldType type, int size)
{
    m_dataSet = dataSet;
    m_index = index;
    m_fieldName = name;
    m_dataType = type;
    m_size = size;
    m_alignment = (isIntegerType(type) || isFloatType(type)) ? taRightJustify : taLeftJustify;
}

int Field::displayWidth() const
{
    if (m_displayWidth >= 0)
        return m_displayWidth;
    switch (m_dataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        return m_size > 0 ? m_size : 20;
    case ftSmallint:
        return 6;
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return 11;
    case ftLargeint:
        return 15;
    case ftBoolean:
        return 5;
    case ftDateTime:
        return 18;
    default:
        return 10;
    }
}

QVariant Field::normalized(const QVariant &value, bool strict) const
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int id = value.metaType().id();
    auto fail = [&](const char *what) -> QVariant {
        if (strict)
            throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(value.toString(), QLatin1String(what)));
        return value;
    };
    if (isTextType(m_dataType)) {
        if (id == QMetaType::QByteArray) {
            // A database that keeps each value in its own storage class (SQLite) can hold bytes in a
            // text column: they stay bytes, so that a binary template written there comes back and
            // goes back byte for byte. Text given as bytes by a caller is code-page text.
            // Bytes that are no code-page text (a template in its binary form) stay bytes as well:
            // decoding would turn every byte the code page has no character for into '?', and the
            // template could never be read again. A server that takes no bytes in a text column
            // refuses the row when it is posted, and the old row stays.
            if (!strict)
                return value;
            if (!AnsiCodec::current().isText(value.toByteArray()))
                return value;
            return AnsiCodec::current().decode(value.toByteArray());
        }
        // Text read as text, the common case, is kept as it is (shared, not copied).
        if (id == QMetaType::QString)
            return value;
        return value.toString();
    }
    if (isBytesType(m_dataType)) {
        if (id == QMetaType::QByteArray)
            return value;
        return AnsiCodec::current().encode(value.toString());
    }
    if (isIntegerType(m_dataType)) {
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = value.toDouble();
            if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.2e18)
                return QVariant(qlonglong(d));
            return fail("integer value");
        }
        bool ok = false;
        const qlonglong n = id == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        return ok ? QVariant(n) : fail("integer value");
    }
    if (isFloatType(m_dataType)) {
        if (id == QMetaType::QString) {
            long double d = 0;
            const QString text = value.toString().trimmed();
            if (localeStrToFloat(text, d) || textToFloat(text, d))
                return QVariant(double(d));
            return fail("floating point value");
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? QVariant(d) : fail("floating point value");
    }
    if (m_dataType == ftBoolean) {
        if (id == QMetaType::Bool)
            return value;
        if (id == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            const QStringList names = m_displayValues.split(u';');
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                (!m_displayValues.isEmpty() && text.compare(names.value(0), Qt::CaseInsensitive) == 0))
                return true;
            if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
                (names.size() > 1 && text.compare(names.value(1), Qt::CaseInsensitive) == 0))
                return false;
            bool ok = false;
            const qlonglong n = text.toLongLong(&ok);
            return ok ? QVariant(n != 0) : fail("boolean value");
        }
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        return ok ? QVariant(n != 0) : fail("boolean value");
    }
    if (m_dataType == ftDate || m_dataType == ftTime || m_dataType == ftDateTime) {
        QDateTime dt;
        if (id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime) {
            dt = toDateTime(value);
        } else if (id == QMetaType::QString) {
            // Databases without date types (SQLite) keep ISO text; people type the local style.
            const QString text = value.toString().trimmed();
            dt = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!dt.isValid())
                dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(text, Qt::ISODate);
                if (d.isValid())
                    dt = QDateTime(d, QTime(0, 0));
            }
            if (!dt.isValid()) {
                const QTime t = QTime::fromString(text, Qt::ISODateWithMs);
                if (t.isValid())
                    dt = QDateTime(kDayZero, t);
            }
            if (!dt.isValid() && !strToDateTime(text, dt)) {
                QDate d;
                QTime t;
                if (strToDate(text, d))
                    dt = QDateTime(d, QTime(0, 0));
                else if (strToTime(text, t))
                    dt = QDateTime(kDayZero, t);
            }
        }
        if (!dt.isValid())
            return fail("date and time");
        if (m_dataType == ftDate)
            return dt.date();
        if (m_dataType == ftTime)
            return dt.time();
        return dt;
    }
    return value;
}

bool Field::isNull() const { return value().isNull(); }

QVariant Field::value() const
{
    if (!m_dataSet)
        return QVariant();
    const DataSet::Values *values = m_dataSet->activeValues();
    if (!values || m_index < 0 || m_index >= int(values->size()))
        return QVariant();
    return (*values)[m_index];
}

void Field::setValue(const QVariant &value)
{
    if (!m_dataSet)
        notEditing();
    m_dataSet->setFieldValue(this, value);
}

QString Field::asString() const { return textOf(value(), false); }

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    const int id = v.metaType().id();
    if (id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime) {
        // Days since the platform's day zero, with the time of day as the fraction.
        const QDateTime dt = toDateTime(v);
        const QDateTime zero(kDayZero, QTime(0, 0), dt.timeSpec());
        return double(zero.msecsTo(dt)) / 86400000.0;
    }
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    return v.toLongLong();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    return !v.isNull() && v.toBool();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.isNull() ? QDateTime() : toDateTime(v);
}

QString Field::textOf(const QVariant &value, bool display) const
{
    if (display && isBlob()) {
        const QString text = QStringLiteral("(%1)").arg(fieldTypeName(m_dataType));
        return value.isNull() ? text : text.toUpper();
    }
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool: {
        if (m_displayValues.isEmpty())
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        const QStringList names = m_displayValues.split(u';');
        return value.toBool() ? names.value(0) : names.value(1);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToLocaleStr(value.toDouble());
    case QMetaType::QDate:
        return dateToStr(value.toDate());
    case QMetaType::QTime:
        return timeToStr(value.toTime());
    case QMetaType::QDateTime:
        return dateTimeToStr(value.toDateTime());
    case QMetaType::QByteArray:
        // Bytes read as text are code-page text, as the platform's string fields hold them.
        return AnsiCodec::current().decode(value.toByteArray());
    default:
        return value.toString();
    }
}

// ---- BlobField -----------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(BlobField, "TBlobField")

QByteArray BlobField::bytes() const
{
    const QVariant v = value();
    if (v.isNull())
        return QByteArray();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return AnsiCodec::current().encode(v.toString());
}

void BlobField::saveToStream(Stream &stream) const { stream.writeBytes(bytes()); }

void BlobField::loadFromStream(Stream &stream)
{
    stream.setPosition(0);
    setBytes(stream.readBytes(stream.size()));
}

void BlobField::setBytes(const QByteArray &bytes)
{
    // A text column takes them as code-page text, or as bytes where they are no such text or the
    // column already holds bytes (see normalized and DataSet::setFieldValue).
    setValue(bytes);
}

// ---- DataSet -------------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(DataSet, "TDataSet")

void DataSet::describe(ClassBuilder<DataSet> &b)
{
    b.prop("Active", &DataSet::active, &DataSet::setActive).defaultValue(false);
}

void DataSet::destroy()
{
    destroying();
    close();
    while (!m_dataSources.isEmpty())
        removeDataSource(m_dataSources.last());
    Component::destroy();
}

void DataSet::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

void DataSet::open()
{
    if (active())
        return;
    std::vector<FieldDef> defs;
    std::vector<RowData> rows;
    internalOpen(defs, rows);
    createFields(defs);
    startWindow(std::move(rows));
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    setState(dsBrowse);
    dataEvent(deDataSetChange, 0);
}

// Takes the rows internalOpen() read. When they reached its limit the table is larger than the
// window, and the dataset reads the rest on demand.
void DataSet::startWindow(std::vector<RowData> &&rows)
{
    m_viewPages.clear();
    m_marks.clear();
    m_markOfIdentity.clear();
    m_insertedIdentities.clear();
    m_identityKey = keyFieldIndexes();
    const int limit = openFetchLimit();
    m_windowed = limit > 0 && int(rows.size()) >= limit;
    m_moreRows = m_windowed;
    m_windowStart = 0;
    m_rowCount = -1;
    m_rows.clear();
    appendRows(rows, 0, false);
}

void DataSet::appendRows(std::vector<RowData> &rows, qint64 firstPosition, bool atFront)
{
    // The window is read again, the current row with it: its values are the database's anew.
    valuesChanged();
    std::vector<std::unique_ptr<Row>> made;
    made.reserve(rows.size());
    // A row added while the window was open is shown where it was added; when the reader meets
    // it again while it is still in the window, it is not shown twice.
    QSet<QString> inWindow;
    if (!m_insertedIdentities.isEmpty())
        for (const auto &row : m_rows)
            inWindow.insert(identityOf(row->original, row->rowId));
    qint64 position = firstPosition;
    for (RowData &data : rows) {
        QString identity;
        if (!m_marks.isEmpty() || !m_insertedIdentities.isEmpty())
            identity = identityOf(data.values, data.rowId);
        if (!m_insertedIdentities.isEmpty() && m_insertedIdentities.contains(identity) && inWindow.contains(identity))
            continue;
        auto row = std::make_unique<Row>();
        const auto byIdentity = m_markOfIdentity.constFind(identity);
        const auto mark = byIdentity != m_markOfIdentity.constEnd() ? m_marks.find(*byIdentity) : m_marks.end();
        if (!identity.isEmpty() && mark != m_marks.end()) {
            row->serial = mark.key();
            mark->position = position;
        } else {
            row->serial = m_nextSerial++;
        }
        takeRow(*row, std::move(data));
        made.push_back(std::move(row));
        ++position;
    }
    if (atFront)
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            m_rows.push_front(std::move(*it));
    else
        for (auto &row : made)
            m_rows.push_back(std::move(row));
    m_serialIndexValid = false;
}

void DataSet::loadWindowAt(qint64 start)
{
    Q_ASSERT_X(m_windowed, "DataSet::loadWindowAt", "only a windowed dataset moves its window");
    // The old window goes before the new one is read: both at once would hold twice the rows (a
    // few MiB for 4,096 rows). A read that fails leaves the dataset on no row; First reads again.
    m_rows.clear();
    m_serialIndexValid = false;
    m_windowStart = start;
    std::vector<RowData> rows;
    try {
        internalSeek(start);
        internalFetch(rows, m_windowSize);
    } catch (...) {
        m_current = -1;
        m_bof = m_eof = true;
        m_moreRows = false;
        valuesChanged();
        throw;
    }
    m_moreRows = int(rows.size()) >= m_windowSize;
    appendRows(rows, start, false);
    if (!m_moreRows)
        m_rowCount = start + qint64(m_rows.size());
}

int DataSet::loadWindowAround(const RowData &anchor, qint64 position)
{
    Q_ASSERT_X(m_windowed && canSeekByIdentity(), "DataSet::loadWindowAround",
               "a windowed dataset that seeks by identity");
    // Half a window before the row and the rest from the row on: Prior and Next around a
    // bookmark stay in the window.
    const int half = m_windowSize / 2;
    std::vector<RowData> before;
    internalFetchBefore(&anchor, half, before);
    std::vector<RowData> after;
    internalSeekAfter(anchor, true);
    const int wanted = m_windowSize - int(before.size());
    internalFetch(after, wanted);
    m_moreRows = int(after.size()) >= wanted;
    const QString identity = identityOf(anchor.values, anchor.rowId);
    const bool found = !after.empty() && identityOf(after.front().values, after.front().rowId) == identity;
    // Fewer rows than asked for before it: the window starts at the first row, whatever the
    // position last seen says (other users may have added or deleted rows meanwhile).
    // A full half before it keeps the window off row 0, so that Prior still reads further back.
    m_windowStart = int(before.size()) < half ? 0 : std::max<qint64>(1, position - qint64(before.size()));
    const int index = found ? int(before.size()) : -1;
    m_rows.clear();
    appendRows(before, m_windowStart, false);
    appendRows(after, m_windowStart + qint64(m_rows.size()), false);
    if (!m_moreRows)
        m_rowCount = m_windowStart + qint64(m_rows.size());
    return index;
}

// Reads the next rows after the window and drops as many from its front, never the current row.
bool DataSet::fetchMore()
{
    if (!m_moreRows)
        return false;
    const int chunk = std::max(1, m_windowSize / 4);
    std::vector<RowData> rows;
    internalFetch(rows, chunk);
    m_moreRows = int(rows.size()) >= chunk;
    const size_t before = m_rows.size();
    // Reading on is the common move while printing: the bookmark index follows the window
    // instead of being built again for every chunk.
    const bool indexValid = m_serialIndexValid;
    appendRows(rows, m_windowStart + qint64(m_rows.size()), false);
    if (indexValid) {
        for (size_t i = before; i < m_rows.size(); ++i)
            m_serialIndex.insert(m_rows[i]->serial, qint64(i) + m_serialBase);
    }
    while (int(m_rows.size()) > m_windowSize && m_current != 0) {
        if (indexValid) {
            // A serial met twice in the window maps to its last row, which is not this one.
            const auto found = m_serialIndex.constFind(m_rows.front()->serial);
            if (found != m_serialIndex.constEnd() && *found == m_serialBase)
                m_serialIndex.erase(found);
            ++m_serialBase;
        }
        m_rows.pop_front();
        ++m_windowStart;
        if (m_current > 0)
            --m_current;
    }
    if (!m_moreRows)
        m_rowCount = m_windowStart + qint64(m_rows.size());
    m_serialIndexValid = indexValid;
    return m_rows.size() > before || !rows.empty();
}

// Reads the rows before the window's first row by its identity and drops as many from the
// window's back, never the current row; the reader then reads on after the new last row.
bool DataSet::fetchBefore()
{
    if (m_rows.empty())
        return false;
    const int chunk = std::max(1, m_windowSize / 4);
    const RowData first{m_rows.front()->original, m_rows.front()->rowId};
    std::vector<RowData> rows;
    internalFetchBefore(&first, chunk, rows);
    if (int(rows.size()) < chunk && m_windowStart != qint64(rows.size())) {
        // The first row is nearer than the window's numbering said: number from the true start.
        m_windowStart = qint64(rows.size());
    }
    if (rows.empty())
        return false;
    m_windowStart -= qint64(rows.size());
    const int added = int(rows.size());
    appendRows(rows, m_windowStart, true);
    if (m_current >= 0)
        m_current += added;
    bool dropped = false;
    while (int(m_rows.size()) > m_windowSize && m_current != int(m_rows.size()) - 1) {
        m_rows.pop_back();
        dropped = true;
    }
    if (dropped) {
        m_moreRows = true;
        const Row &last = *m_rows.back();
        internalSeekAfter(RowData{last.original, last.rowId}, false);
    }
    m_serialIndexValid = false;
    return true;
}

bool DataSet::bringIntoWindow(qint64 row)
{
    if (row < 0)
        return false;
    if (row >= m_windowStart && row < m_windowStart + qint64(m_rows.size()))
        return true;
    if (!m_windowed)
        return false;
    // Rows just after the window are read on (and just before it, by identity where rows have
    // one); any other row reloads the window so that it ends at the row when going back and
    // starts at it when going forward.
    const qint64 end = m_windowStart + qint64(m_rows.size());
    if (row >= end && row < end + m_windowSize) {
        while (row >= m_windowStart + qint64(m_rows.size()))
            if (!fetchMore())
                return false;
        return true;
    }
    if (canSeekByIdentity() && row < m_windowStart && row >= m_windowStart - m_windowSize) {
        while (row < m_windowStart)
            if (!fetchBefore())
                return false;
        return row < m_windowStart + qint64(m_rows.size());
    }
    loadWindowAt(row < m_windowStart ? std::max<qint64>(0, row - m_windowSize + 1) : row);
    return row < m_windowStart + qint64(m_rows.size());
}

bool DataSet::hasKey(const Values &original) const
{
    return !m_identityKey.empty() && std::all_of(m_identityKey.begin(), m_identityKey.end(), [&](int i) {
        return i < int(original.size()) && !original[size_t(i)].isNull();
    });
}

QString DataSet::identityOf(const Values &original, const QVariant &rowId) const
{
    // The key as read where the row has one, else the database's own identity of the row, else
    // every value that is not binary: a memo is text like any other (SQLite gives its TEXT
    // columns as memos), and rows told apart by memos alone must not share one bookmark.
    // Worked out for every row read while bookmarks are held.
    QString identity;
    identity.reserve(32);
    if (hasKey(original)) {
        identity += u'k';
        for (int i : m_identityKey) {
            identity += identityText(original[size_t(i)]);
            identity += QChar(0x1f);
        }
        return identity;
    }
    if (!rowId.isNull())
        return QStringLiteral("r") + identityText(rowId);
    identity += u'v';
    for (Field *f : m_fields)
        if (!f->isBlob() || isTextType(f->dataType())) {
            identity += f->index() < int(original.size()) ? identityText(original[size_t(f->index())]) : QString();
            identity += QChar(0x1f);
        }
    return identity;
}

DataSet::RowData DataSet::anchorOf(const Values &original, const QVariant &rowId) const
{
    // What finds the row again, and no more: a mark lives as long as its holders keep it.
    if (hasKey(original)) {
        Values key(size_t(*std::max_element(m_identityKey.begin(), m_identityKey.end())) + 1);
        for (int i : m_identityKey)
            key[size_t(i)] = original[size_t(i)];
        return RowData{std::move(key), rowId};
    }
    if (!rowId.isNull())
        return RowData{Values(), rowId};
    return RowData{original, rowId};
}

DataSet::Mark *DataSet::markOf(quint64 serial) const
{
    const auto it = m_marks.find(serial);
    return it == m_marks.end() ? nullptr : &*it;
}

quint64 DataSet::holdMark(int index) const
{
    const Row &row = *m_rows[size_t(index)];
    Mark &mark = m_marks[row.serial];
    if (mark.holders == 0) {
        mark.anchor = anchorOf(row.original, row.rowId);
        mark.identity = identityOf(row.original, row.rowId);
        m_markOfIdentity.insert(mark.identity, row.serial);
    }
    mark.position = m_windowStart + index;
    ++mark.holders;
    return row.serial;
}

void DataSet::releaseMark(quint64 serial) const
{
    const auto it = m_marks.find(serial);
    if (it == m_marks.end() || --it->holders > 0)
        return;
    const auto byIdentity = m_markOfIdentity.find(it->identity);
    if (byIdentity != m_markOfIdentity.end() && *byIdentity == serial)
        m_markOfIdentity.erase(byIdentity);
    m_marks.erase(it);
}

void DataSet::shiftMarks(qint64 position, int delta)
{
    for (Mark &mark : m_marks)
        if (mark.position > position || (delta > 0 && mark.position == position))
            mark.position += delta;
}

bool DataSet::returnToMark(quint64 serial)
{
    const Mark *mark = markOf(serial);
    if (!mark || mark->gone)
        return false;
    const RowData anchor = mark->anchor;
    const QString identity = mark->identity;
    const qint64 position = mark->position;
    if (!canSeekByIdentity()) {
        // By row number, around where the row was last seen: rows added or deleted before it
        // meanwhile move it by less than half a window. The rows there are looked at first, so
        // that a row no longer there leaves the window as it was.
        const qint64 start = std::max<qint64>(0, position - m_windowSize / 2);
        std::vector<RowData> probe;
        internalReadAt(start, m_windowSize, probe);
        const auto it = std::find_if(probe.begin(), probe.end(),
                                     [&](const RowData &r) { return identityOf(r.values, r.rowId) == identity; });
        if (it == probe.end())
            return false;
        const int found = int(it - probe.begin());
        m_current = -1;
        loadWindowAt(start);
        const int index = indexOfSerial(serial);
        m_current = index >= 0 ? index : std::min(found, int(m_rows.size()) - 1);
        return m_current >= 0;
    }
    // The current row is held meanwhile, so that the window can come back to it.
    const quint64 here = m_current >= 0 ? holdMark(m_current) : 0;
    const qint64 herePosition = absoluteCurrent();
    struct Release
    {
        const DataSet *ds;
        quint64 serial;
        ~Release()
        {
            if (serial)
                ds->releaseMark(serial);
        }
    } release{this, here};
    m_current = -1;
    const int index = loadWindowAround(anchor, position);
    if (index >= 0) {
        m_current = index;
        return true;
    }
    if (here) {
        const Mark &held = m_marks[here];
        const RowData backAnchor = held.anchor;
        const qint64 backPosition = held.position;
        int at = loadWindowAround(backAnchor, backPosition);
        if (at < 0) {
            // The current row went too (another user deleted it): the window stands where it was.
            loadWindowAt(std::max<qint64>(0, herePosition - m_windowSize / 2));
            at = int(std::clamp<qint64>(herePosition - m_windowStart, 0, qint64(m_rows.size()) - 1));
        }
        m_current = at;
    } else {
        m_current = m_rows.empty() ? -1 : 0;
    }
    return false;
}

void DataSet::takeRow(Row &row, RowData &&data) const
{
    data.values.resize(m_fields.size());
    row.values.clear();
    row.values.reserve(data.values.size());
    for (Field *f : m_fields)
        row.values.push_back(f->normalized(data.values[f->index()], false));
    row.original = std::move(data.values);
    row.rowId = std::move(data.rowId);
}

void DataSet::checkCanModify() const
{
    if (!canModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::close()
{
    if (!active())
        return;
    m_editBuffer.clear();
    m_changed.clear();
    m_insertPosition = -1;
    // The links hear that the dataset went inactive while its fields still exist, so that nobody
    // keeps a field past this call.
    setState(dsInactive);
    internalClose();
    m_viewPages.clear();
    destroyFields();
    m_rows.clear();
    m_serialIndexValid = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_windowed = m_moreRows = false;
    m_windowStart = 0;
    m_rowCount = -1;
    m_marks.clear();
    m_markOfIdentity.clear();
    m_insertedIdentities.clear();
}

void DataSet::createFields(const std::vector<FieldDef> &defs)
{
    destroyFields();
    for (const FieldDef &def : defs) {
        Field *f = isBlobType(def.type) ? make<BlobField>(this) : make<Field>(this);
        f->bind(this, int(m_fields.size()), def.name, def.type, def.size);
        m_fields.append(f);
    }
}

void DataSet::destroyFields()
{
    const QList<Field *> fields = m_fields;
    m_fields.clear();
    for (Field *f : fields)
        f->free();
}

void DataSet::checkActive() const
{
    if (!active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_modified = false;
    dataEvent(deUpdateState, 0);
}

void DataSet::valuesChanged()
{
    // One sequence for all datasets: a figure from a freed dataset never matches a new one's.
    static std::atomic<quint64> lastVersion{0};
    m_valuesVersion = ++lastVersion;
}

void DataSet::dataEvent(DataEvent event, intptr_t info)
{
    // Every change of the current values ends in a data event, sent or (controls disabled) not.
    valuesChanged();
    if (m_disableCount == 0) {
        const QList<DataSource *> sources = m_dataSources;
        for (DataSource *s : sources)
            if (m_dataSources.contains(s))
                s->dataEvent(event, info);
    } else if ((event == deUpdateState && m_state == dsInactive) || event == deLayoutChange) {
        m_enableEvent = deLayoutChange;
    }
}

void DataSet::disableControls()
{
    if (m_disableCount == 0) {
        m_disableState = m_state;
        m_enableEvent = deDataSetChange;
    }
    ++m_disableCount;
}

void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        if (m_disableState != m_state)
            dataEvent(deUpdateState, 0);
        if (m_disableState != dsInactive && m_state != dsInactive)
            dataEvent(m_enableEvent, 0);
    }
}

void DataSet::checkBrowseMode()
{
    checkActive();
    dataEvent(deCheckBrowseMode, 0);
    if (m_state == dsEdit || m_state == dsInsert) {
        dataEvent(deUpdateRecord, 0);
        if (m_modified)
            post();
        else
            cancel();
    }
}

void DataSet::first()
{
    checkBrowseMode();
    // An empty window is read again too: a read that failed left it so.
    if (m_windowed && (m_windowStart > 0 || m_rows.empty()))
        loadWindowAt(0);
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    dataEvent(deDataSetChange, 0);
}

void DataSet::last()
{
    checkBrowseMode();
    loadLastWindow();
    m_current = int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    dataEvent(deDataSetChange, 0);
}

void DataSet::loadLastWindow()
{
    if (!m_windowed || (!m_moreRows && !m_rows.empty()))
        return;
    if (canSeekByIdentity()) {
        // The last rows are read backwards from the end by identity; a count numbers them.
        std::vector<RowData> rows;
        internalFetchBefore(nullptr, m_windowSize, rows);
        const qint64 count = internalRecordCount();
        m_rows.clear();
        m_windowStart = std::max<qint64>(0, count - qint64(rows.size()));
        appendRows(rows, m_windowStart, false);
        m_moreRows = !m_rows.empty();
        if (m_moreRows) {
            // Rows added after the last one meanwhile are read on.
            const Row &lastRow = *m_rows.back();
            internalSeekAfter(RowData{lastRow.original, lastRow.rowId}, false);
        }
        m_current = -1;
        while (fetchMore()) {
        }
        m_rowCount = m_windowStart + qint64(m_rows.size());
    } else {
        // A count tells where the last window starts; reading on from there finds the true end
        // even when rows were added meanwhile.
        const qint64 count = internalRecordCount();
        if (count > m_windowStart + qint64(m_rows.size()) + m_windowSize || m_rows.empty())
            loadWindowAt(std::max<qint64>(0, count - m_windowSize));
        m_current = -1;
        while (fetchMore()) {
        }
    }
}

int DataSet::moveBy(int distance)
{
    checkBrowseMode();
    int moved = 0;
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        if (distance > 0 && m_windowed && m_moreRows && int(m_rows.size()) - 1 - m_current < distance) {
            // The window moves on to the row (or reloads there when it is far), holding no more
            // than the window on the way; past the end the move stops at the last row.
            const qint64 from = absoluteCurrent();
            const qint64 target = from + distance;
            m_current = -1;
            if (bringIntoWindow(target)) {
                m_current = int(target - m_windowStart);
                moved = distance;
            } else {
                loadLastWindow();
                m_current = int(m_rows.size()) - 1;
                moved = int(std::clamp<qint64>(m_windowStart + m_current - from, 0, distance));
                m_eof = true;
            }
            dataEvent(deDataSetScroll, moved);
            return moved;
        }
        if (distance > 0) {
            while (m_moreRows && int(m_rows.size()) - 1 - m_current < distance)
                if (!fetchMore())
                    break;
            const int room = int(m_rows.size()) - 1 - m_current;
            moved = std::min(distance, room);
            if (distance > room)
                m_eof = true;
        } else {
            if (m_windowed && m_windowStart > 0 && -distance > m_current) {
                const quint64 here = m_rows[m_current]->serial;
                const qint64 from = absoluteCurrent();
                bringIntoWindow(std::max<qint64>(0, from + distance));
                // Reading back by identity may have found the first row nearer than the numbering
                // said: the move counts from where the current row now stands.
                const int hereIndex = indexOfSerial(here);
                const qint64 now = hereIndex >= 0 ? m_windowStart + hereIndex : from;
                const qint64 target = std::clamp<qint64>(now + distance, m_windowStart,
                                                         m_windowStart + qint64(m_rows.size()) - 1);
                const int moved = int(target - now);
                if (now + distance < target)
                    m_bof = true;
                m_current = int(target - m_windowStart);
                dataEvent(deDataSetScroll, moved);
                return moved;
            }
            const int room = m_current;
            moved = std::max(distance, -room);
            if (-distance > room)
                m_bof = true;
        }
        m_current += moved;
        dataEvent(deDataSetScroll, moved);
    }
    return moved;
}

bool DataSet::isEmpty() const { return !active() || (m_rows.empty() && m_state != dsInsert); }

int DataSet::recordCount() const
{
    if (!active())
        return 0;
    if (!m_windowed)
        return int(m_rows.size());
    if (m_rowCount < 0)
        m_rowCount = const_cast<DataSet *>(this)->internalRecordCount();
    if (m_rowCount < 0)
        return int(m_windowStart + qint64(m_rows.size()));
    return int(std::min<qint64>(m_rowCount, INT_MAX));
}

int DataSet::recNo() const
{
    if (!active())
        return 0;
    if (m_state == dsInsert)
        return int(m_windowStart) + m_insertPosition + 1;
    return int(m_windowStart) + m_current + 1;
}

Field *DataSet::findField(const QString &fieldName) const
{
    // Every DB text of a report asks for its field several times a record. Names that differ in
    // length never match case-insensitively (case folding keeps each character in its plane), and
    // a name given as stored compares without folding.
    for (Field *f : m_fields)
        if (f->fieldName().size() == fieldName.size() &&
            (f->fieldName() == fieldName || f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0))
            return f;
    return nullptr;
}

Field *DataSet::fieldByName(const QString &fieldName) const
{
    Field *f = findField(fieldName);
    if (!f)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return f;
}

int DataSet::indexOfSerial(quint64 serial) const
{
    if (!m_serialIndexValid) {
        m_serialIndex.clear();
        m_serialBase = 0;
        for (int i = 0; i < int(m_rows.size()); ++i)
            m_serialIndex.insert(m_rows[i]->serial, i);
        m_serialIndexValid = true;
    }
    const auto found = m_serialIndex.constFind(serial);
    return found == m_serialIndex.constEnd() ? -1 : int(*found - m_serialBase);
}

Bookmark DataSet::getBookmark() const
{
    if (!active() || m_state == dsInsert || m_current < 0)
        return {};
    if (m_windowed)
        return Bookmark{holdMark(m_current)};
    return Bookmark{m_rows[m_current]->serial};
}

void DataSet::freeBookmark(Bookmark bookmark) const
{
    if (bookmark && m_windowed)
        releaseMark(bookmark.serial);
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    if (!bookmark || !active())
        return false;
    if (indexOfSerial(bookmark.serial) >= 0)
        return true;
    const Mark *mark = markOf(bookmark.serial);
    return mark && !mark->gone;
}

void DataSet::gotoBookmark(Bookmark bookmark)
{
    checkBrowseMode();
    int index = bookmark ? indexOfSerial(bookmark.serial) : -1;
    // A row the window has left is read again by what identifies it.
    if (index < 0 && bookmark && m_windowed && returnToMark(bookmark.serial))
        index = m_current;
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    m_current = index;
    m_bof = m_eof = false;
    dataEvent(deDataSetChange, 0);
}

namespace {
// The kinds of bookmark data: a row serial (every row in memory) or what finds a row again.
constexpr quint8 kSerialData = 'S';
constexpr quint8 kMarkData = 'M';
// The bytes live only as long as the process (never in a file another version reads).
constexpr QDataStream::Version kBookmarkDataVersion = QDataStream::Qt_6_4;

void writeValue(QDataStream &s, const QVariant &v)
{
    // A key's anchor leaves the other fields invalid: told apart from a typed null.
    s << quint8(v.isValid());
    if (v.isValid())
        s << v;
}

QVariant readValue(QDataStream &s)
{
    quint8 valid = 0;
    s >> valid;
    QVariant v;
    if (valid)
        s >> v;
    return v;
}
} // namespace

QByteArray DataSet::bookmarkData(Bookmark bookmark) const
{
    if (!bookmark || !active())
        return {};
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setVersion(kBookmarkDataVersion);
    if (!m_windowed) {
        if (indexOfSerial(bookmark.serial) < 0)
            return {};
        s << kSerialData << quint64(bookmark.serial);
        return data;
    }
    const Mark *mark = markOf(bookmark.serial);
    RowData anchor;
    qint64 position = 0;
    if (mark) {
        if (mark->gone)
            return {};
        anchor = mark->anchor;
        position = mark->position;
    } else {
        const int index = indexOfSerial(bookmark.serial);
        if (index < 0)
            return {};
        const Row &row = *m_rows[size_t(index)];
        anchor = anchorOf(row.original, row.rowId);
        position = m_windowStart + index;
    }
    s << kMarkData << position;
    writeValue(s, anchor.rowId);
    s << quint32(anchor.values.size());
    for (const QVariant &v : anchor.values)
        writeValue(s, v);
    // A value of a type without a byte form: the caller keeps the bookmark instead.
    return s.status() == QDataStream::Ok ? data : QByteArray();
}

Bookmark DataSet::bookmarkFromData(const QByteArray &data)
{
    if (data.isEmpty() || !active())
        return {};
    QDataStream s(data);
    s.setVersion(kBookmarkDataVersion);
    quint8 kind = 0;
    s >> kind;
    if (kind == kSerialData) {
        quint64 serial = 0;
        s >> serial;
        if (s.status() != QDataStream::Ok || m_windowed || indexOfSerial(serial) < 0)
            return {};
        return Bookmark{serial};
    }
    if (kind != kMarkData || !m_windowed)
        return {};
    qint64 position = 0;
    s >> position;
    RowData anchor;
    anchor.rowId = readValue(s);
    quint32 count = 0;
    s >> count;
    // As many values as the row has fields, never more: the count is checked before anything is made.
    if (s.status() != QDataStream::Ok || count > quint32(m_fields.size()))
        return {};
    anchor.values.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        anchor.values.push_back(readValue(s));
    if (s.status() != QDataStream::Ok)
        return {};
    const QString identity = identityOf(anchor.values, anchor.rowId);
    // One row has one bookmark: the mark another holder keeps, else the row where it was seen.
    if (const auto held = m_markOfIdentity.constFind(identity); held != m_markOfIdentity.constEnd()) {
        Mark *mark = markOf(*held);
        if (mark && !mark->gone) {
            ++mark->holders;
            return Bookmark{*held};
        }
    }
    const qint64 index = position - m_windowStart;
    if (index >= 0 && index < qint64(m_rows.size())) {
        const Row &row = *m_rows[size_t(index)];
        if (identityOf(row.original, row.rowId) == identity)
            return Bookmark{holdMark(int(index))};
    }
    // Not in the window: a mark that the window gives to the row when it reads the row again.
    const quint64 serial = m_nextSerial++;
    Mark &mark = m_marks[serial];
    mark.anchor = std::move(anchor);
    mark.identity = identity;
    mark.position = position;
    mark.holders = 1;
    m_markOfIdentity.insert(identity, serial);
    return Bookmark{serial};
}

int DataSet::compareBookmarks(Bookmark a, Bookmark b) const
{
    if (!a || !b)
        return !a && !b ? 0 : (!a ? 1 : -1);
    // Rows in the window compare by their place in it; a row the window has left by where it
    // was last seen.
    auto positionOf = [&](quint64 serial) -> qint64 {
        const int index = indexOfSerial(serial);
        if (index >= 0)
            return m_windowStart + index;
        const Mark *mark = m_windowed ? markOf(serial) : nullptr;
        if (!mark || mark->gone)
            throw EDatabaseError(QStringLiteral("Record not found"));
        return mark->position;
    };
    if (a.serial == b.serial)
        return 0;
    const qint64 pa = positionOf(a.serial);
    const qint64 pb = positionOf(b.serial);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

bool DataSet::rowMatches(const Values &values, const std::vector<Field *> &fields, const QVariantList &keys,
                         LocateOptions options) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field *f = fields[i];
        const QVariant &v = values[f->index()];
        const QVariant &key = keys[int(i)];
        if (key.isNull() || v.isNull()) {
            if (key.isNull() != v.isNull())
                return false;
            continue;
        }
        const FieldType t = f->dataType();
        if (isIntegerType(t) || isFloatType(t)) {
            bool ok = false;
            const double k = key.metaType().id() == QMetaType::QString ? key.toString().trimmed().toDouble(&ok)
                                                                        : key.toDouble(&ok);
            if (!ok || k != v.toDouble())
                return false;
            continue;
        }
        if (isBytesType(t)) {
            if (f->normalized(key, false) != v)
                return false;
            continue;
        }
        QString text = f->textOf(v, false);
        QString wanted = key.metaType().id() == QMetaType::QString ? key.toString()
                                                                    : f->textOf(f->normalized(key, false), false);
        if (t == ftFixedChar && !options.contains(loPartialKey)) {
            // A fixed-width column gives its values padded with blanks to the width; the database
            // itself compares them without the padding, and so does Locate.
            chopTrailingBlanks(text);
            chopTrailingBlanks(wanted);
        }
        if (options.contains(loCaseInsensitive)) {
            text = text.toCaseFolded();
            wanted = wanted.toCaseFolded();
        }
        const Qt::CaseSensitivity cs = options.contains(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const bool match = options.contains(loPartialKey) ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
        if (!match)
            return false;
    }
    return true;
}

bool DataSet::locate(const QString &keyFields, const QVariant &values, LocateOptions options)
{
    checkBrowseMode();
    std::vector<Field *> fields;
    for (const QString &name : keyFields.split(u';', Qt::SkipEmptyParts))
        fields.push_back(fieldByName(name.trimmed()));
    if (fields.empty())
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(keyFields));
    QVariantList keys;
    if (fields.size() == 1)
        keys.append(values);
    else
        keys = values.toList();
    if (keys.size() != int(fields.size()))
        throw EDatabaseError(QStringLiteral("Locate needs one value for each of the fields %1").arg(keyFields));
    // The window is searched first only where it starts at the first row.
    for (int i = 0; m_windowStart == 0 && i < int(m_rows.size()); ++i) {
        if (rowMatches(m_rows[i]->values, fields, keys, options)) {
            m_current = i;
            m_bof = m_eof = false;
            dataEvent(deDataSetChange, 0);
            return true;
        }
    }
    if (!m_windowed || (m_windowStart == 0 && !m_moreRows))
        return false;
    if (canSeekByIdentity()) {
        // The database finds the first match; the window is read around it.
        std::vector<LocateTerm> terms;
        for (size_t i = 0; i < fields.size(); ++i)
        {
            const QVariant &key = keys[int(i)];
            const QString text = key.metaType().id() == QMetaType::QString
                                     ? key.toString()
                                     : fields[i]->textOf(fields[i]->normalized(key, false), false);
            terms.push_back(LocateTerm{fields[i], key, text});
        }
        const auto matches = [&](const RowData &data) {
            Row row;
            takeRow(row, RowData(data));
            return rowMatches(row.values, fields, keys, options);
        };
        RowData found;
        if (!internalLocate(terms, options, matches, found))
            return false;
        const qint64 position = std::max<qint64>(0, internalCountBefore(found));
        const quint64 here = m_current >= 0 ? holdMark(m_current) : 0;
        m_current = -1;
        const int index = loadWindowAround(found, position);
        const bool located = index >= 0 || !here;
        if (located)
            m_current = index;
        else
            returnToMark(here);
        if (here)
            releaseMark(here);
        if (m_current < 0 && !m_rows.empty())
            m_current = 0;
        if (!located || index < 0)
            return false;
        m_bof = m_eof = false;
        dataEvent(deDataSetChange, 0);
        return true;
    }
    // The first match may lie outside the window: the rows are read from the first on, the
    // window moving with the search; without a match the window goes back to the current row.
    const qint64 from = absoluteCurrent();
    const int savedCurrent = m_current;
    m_current = -1;
    qint64 checkedUpTo = 0;
    if (m_windowStart != 0)
        loadWindowAt(0);
    else
        checkedUpTo = qint64(m_rows.size());
    while (true) {
        for (qint64 r = std::max(checkedUpTo, m_windowStart); r < m_windowStart + qint64(m_rows.size()); ++r)
            if (rowMatches(m_rows[int(r - m_windowStart)]->values, fields, keys, options)) {
                m_current = int(r - m_windowStart);
                m_bof = m_eof = false;
                dataEvent(deDataSetChange, 0);
                return true;
            }
        checkedUpTo = m_windowStart + qint64(m_rows.size());
        if (!fetchMore())
            break;
    }
    m_current = savedCurrent;
    if (!bringIntoWindow(from))
        loadWindowAt(std::max<qint64>(0, from - m_windowSize / 2));
    m_current = int(from - m_windowStart);
    return false;
}

const DataSet::Values *DataSet::activeValues() const
{
    if (m_state == dsEdit || m_state == dsInsert)
        return &m_editBuffer;
    if (!active() || m_current < 0 || m_current >= int(m_rows.size()))
        return nullptr;
    return &m_rows[m_current]->values;
}

void DataSet::setFieldValue(Field *field, const QVariant &value)
{
    if (m_state != dsEdit && m_state != dsInsert)
        notEditing();
    const int i = field->index();
    // Bytes given to a text column that holds bytes stay bytes: its value keeps the storage class
    // it has in the database.
    const bool keepBytes = isTextType(field->dataType()) && value.metaType().id() == QMetaType::QByteArray &&
                           m_editBuffer[i].metaType().id() == QMetaType::QByteArray;
    m_editBuffer[i] = keepBytes ? value : field->normalized(value, true);
    m_changed[i] = true;
    m_modified = true;
    dataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
}

void DataSet::edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    if (m_rows.empty()) {
        insert();
        return;
    }
    checkBrowseMode();
    checkCanModify();
    m_editBuffer = m_rows[m_current]->values;
    m_changed.assign(m_fields.size(), false);
    setState(dsEdit);
    dataEvent(deRecordChange, 0);
}

void DataSet::beginInsert(int position)
{
    checkBrowseMode();
    checkCanModify();
    m_editBuffer.assign(m_fields.size(), QVariant());
    m_changed.assign(m_fields.size(), false);
    m_insertPosition = std::clamp(position, 0, int(m_rows.size()));
    setState(dsInsert);
    dataEvent(deDataSetChange, 0);
}

void DataSet::insert()
{
    checkActive();
    beginInsert(m_current < 0 ? 0 : m_current);
}

void DataSet::append()
{
    checkActive();
    beginInsert(int(m_rows.size()));
}

void DataSet::post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        notEditing();
    dataEvent(deUpdateRecord, 0);
    dataEvent(deCheckBrowseMode, 0);
    m_viewPages.clear();
    Values values = m_editBuffer;
    if (m_state == dsInsert) {
        Values none(m_fields.size());
        QVariant rowId;
        applyUpdate(UpdateKind::Insert, values, none, rowId, m_changed);
        auto row = std::make_unique<Row>();
        row->serial = m_nextSerial++;
        takeRow(*row, RowData{std::move(values), std::move(rowId)});
        if (m_windowed) {
            // The row shows where it was added; bookmarks of the rows after it move down by one.
            shiftMarks(m_windowStart + m_insertPosition, 1);
            m_insertedIdentities.insert(identityOf(row->original, row->rowId));
            if (m_rowCount >= 0)
                ++m_rowCount;
        }
        m_rows.insert(m_rows.begin() + m_insertPosition, std::move(row));
        m_serialIndexValid = false;
        m_current = m_insertPosition;
        m_insertPosition = -1;
    } else {
        Row &row = *m_rows[m_current];
        QVariant rowId = row.rowId;
        const bool written = std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end();
        if (written && applyUpdate(UpdateKind::Modify, values, row.original, rowId, m_changed)) {
            takeRow(row, RowData{std::move(values), std::move(rowId)});
        } else {
            for (size_t i = 0; i < m_changed.size(); ++i)
                if (m_changed[i])
                    row.original[i] = values[i];
            row.values = std::move(values);
        }
        if (Mark *mark = m_windowed ? markOf(row.serial) : nullptr) {
            // The write may have changed what identifies the row (its key, PostgreSQL's ctid):
            // its bookmarks find it by what it is now.
            const auto byIdentity = m_markOfIdentity.find(mark->identity);
            if (byIdentity != m_markOfIdentity.end() && *byIdentity == row.serial)
                m_markOfIdentity.erase(byIdentity);
            mark->anchor = anchorOf(row.original, row.rowId);
            mark->identity = identityOf(row.original, row.rowId);
            m_markOfIdentity.insert(mark->identity, row.serial);
        }
    }
    m_bof = m_eof = false;
    m_editBuffer.clear();
    m_changed.clear();
    setState(dsBrowse);
    dataEvent(deDataSetChange, 0);
}

void DataSet::cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    dataEvent(deCheckBrowseMode, 0);
    m_editBuffer.clear();
    m_changed.clear();
    m_insertPosition = -1;
    setState(dsBrowse);
    dataEvent(deDataSetChange, 0);
}

void DataSet::deleteRecord()
{
    checkActive();
    if (m_state == dsInsert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    dataEvent(deCheckBrowseMode, 0);
    checkCanModify();
    Row &row = *m_rows[m_current];
    Values values = row.values;
    QVariant rowId = row.rowId;
    applyUpdate(UpdateKind::Delete, values, row.original, rowId, {});
    m_viewPages.clear();
    if (m_windowed) {
        // Bookmarks of the deleted row are no longer valid; those of the rows after it move up.
        if (Mark *mark = markOf(row.serial)) {
            mark->gone = true;
            const auto byIdentity = m_markOfIdentity.find(mark->identity);
            if (byIdentity != m_markOfIdentity.end() && *byIdentity == row.serial)
                m_markOfIdentity.erase(byIdentity);
        }
        shiftMarks(absoluteCurrent(), -1);
    }
    m_rows.erase(m_rows.begin() + m_current);
    m_serialIndexValid = false;
    if (m_windowed) {
        if (m_rowCount > 0)
            --m_rowCount;
        // The rows after the window moved up by one in the database: a reader by row number reads
        // on from the row that followed the window (a reader by identity reads on after the
        // window's last row as it was).
        if (m_moreRows && !canSeekByIdentity())
            internalSeek(m_windowStart + qint64(m_rows.size()));
    }
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    m_bof = m_eof = m_rows.empty();
    m_editBuffer.clear();
    m_changed.clear();
    setState(dsBrowse);
    dataEvent(deDataSetChange, 0);
}

void DataSet::refresh()
{
    checkBrowseMode();
    m_viewPages.clear();
    if (m_windowed && canSeekByIdentity() && m_current >= 0) {
        // The window is read again around the current row; rows keep their serials by identity.
        m_rowCount = -1;
        const quint64 here = holdMark(m_current);
        const bool back = returnToMark(here);
        releaseMark(here);
        if (!back && m_current < 0 && !m_rows.empty())
            m_current = 0;
        m_bof = m_eof = m_rows.empty();
        dataEvent(deDataSetChange, 0);
        return;
    }
    if (m_windowed) {
        // The window is read again where it stands; rows that have bookmarks keep their serials.
        const qint64 from = std::max<qint64>(0, absoluteCurrent());
        m_current = -1;
        m_rowCount = -1;
        loadWindowAt(std::max<qint64>(0, from - m_windowSize / 2));
        m_current = m_rows.empty() ? -1 : int(std::min<qint64>(from - m_windowStart, qint64(m_rows.size()) - 1));
        m_bof = m_eof = m_rows.empty();
        dataEvent(deDataSetChange, 0);
        return;
    }
    std::vector<FieldDef> defs;
    std::vector<RowData> rows;
    internalOpen(defs, rows);
    bool sameLayout = defs.size() == size_t(m_fields.size());
    for (size_t i = 0; sameLayout && i < defs.size(); ++i)
        sameLayout = defs[i].name == m_fields[int(i)]->fieldName() && defs[i].type == m_fields[int(i)]->dataType();
    if (!sameLayout) {
        // The columns changed under the dataset: the fields that links hold would no longer fit,
        // so the dataset opens afresh.
        close();
        open();
        return;
    }
    if (openFetchLimit() > 0 && int(rows.size()) >= openFetchLimit()) {
        // The table outgrew the window: from now on the dataset reads it on demand.
        const int current = m_current;
        startWindow(std::move(rows));
        m_current = m_rows.empty() ? -1 : std::clamp(current, 0, int(m_rows.size()) - 1);
        m_bof = m_eof = m_rows.empty();
        dataEvent(deDataSetChange, 0);
        return;
    }
    std::vector<int> key = keyFieldIndexes();
    if (key.empty())
        for (Field *f : std::as_const(m_fields))
            if (!f->isBlob())
                key.push_back(f->index());
    // Without a key the database's own row identity tells rows apart, where it has one.
    const bool byRowId = keyFieldIndexes().empty() && !rows.empty() && !rows.front().rowId.isNull();
    auto keyOf = [&](const Row &row) {
        if (byRowId)
            return identityText(row.rowId);
        QStringList parts;
        for (int i : key)
            parts.append(identityText(row.values[i]));
        return parts.join(QChar(0x1f));
    };
    // Rows with equal keys keep their serials in their old order.
    QHash<QString, QList<quint64>> serials;
    for (const auto &row : m_rows)
        serials[keyOf(*row)].append(row->serial);
    const quint64 currentSerial = m_current >= 0 ? m_rows[m_current]->serial : 0;
    std::deque<std::unique_ptr<Row>> fresh;
    int newCurrent = -1;
    for (RowData &data : rows) {
        auto row = std::make_unique<Row>();
        takeRow(*row, std::move(data));
        auto it = serials.find(keyOf(*row));
        if (it != serials.end() && !it->isEmpty())
            row->serial = it->takeFirst();
        else
            row->serial = m_nextSerial++;
        if (row->serial == currentSerial)
            newCurrent = int(fresh.size());
        fresh.push_back(std::move(row));
    }
    m_rows = std::move(fresh);
    m_serialIndexValid = false;
    if (newCurrent < 0)
        newCurrent = std::min(std::max(m_current, 0), int(m_rows.size()) - 1);
    m_current = newCurrent;
    m_bof = m_eof = m_rows.empty();
    dataEvent(deDataSetChange, 0);
}

int DataSet::bufferCount() const
{
    if (!active())
        return 0;
    return int(m_rows.size()) + (m_state == dsInsert ? 1 : 0);
}

QVariant DataSet::bufferValue(int row, int fieldIndex) const
{
    if (!active() || fieldIndex < 0 || fieldIndex >= m_fields.size())
        return QVariant();
    if (m_state == dsInsert) {
        if (row == m_insertPosition)
            return m_editBuffer[fieldIndex];
        if (row > m_insertPosition)
            --row;
    } else if (m_state == dsEdit && row == m_current) {
        return m_editBuffer[fieldIndex];
    }
    if (row < 0 || row >= int(m_rows.size()))
        return QVariant();
    return m_rows[row]->values[fieldIndex];
}

int DataSet::viewRowCount() const
{
    if (!m_windowed)
        return bufferCount();
    return recordCount() + (m_state == dsInsert ? 1 : 0);
}

int DataSet::viewActiveRow() const
{
    const int buffer = activeBuffer();
    return buffer < 0 || !m_windowed ? buffer : int(m_windowStart) + buffer;
}

QVariant DataSet::viewValue(int row, int fieldIndex) const
{
    if (!m_windowed)
        return bufferValue(row, fieldIndex);
    if (!active() || row < 0 || fieldIndex < 0 || fieldIndex >= m_fields.size())
        return QVariant();
    const qint64 buffer = qint64(row) - m_windowStart;
    if (buffer >= 0 && buffer < bufferCount())
        return bufferValue(int(buffer), fieldIndex);
    // A row after the one being inserted is one further down in the table.
    qint64 tableRow = row;
    if (m_state == dsInsert && row > m_windowStart + m_insertPosition)
        --tableRow;
    constexpr int kPageRows = 256;
    constexpr size_t kPages = 4;
    const qint64 first = tableRow / kPageRows * kPageRows;
    auto it = std::find_if(m_viewPages.begin(), m_viewPages.end(), [&](const ViewPage &p) { return p.first == first; });
    if (it == m_viewPages.end()) {
        std::vector<RowData> rows;
        const_cast<DataSet *>(this)->internalReadAt(first, kPageRows, rows);
        ViewPage page;
        page.first = first;
        for (RowData &data : rows) {
            Row r;
            takeRow(r, std::move(data));
            page.rows.push_back(std::move(r.values));
        }
        if (m_viewPages.size() >= kPages)
            m_viewPages.pop_back();
        m_viewPages.push_front(std::move(page));
        it = m_viewPages.begin();
    }
    const qint64 index = tableRow - it->first;
    return index < qint64(it->rows.size()) ? it->rows[size_t(index)][size_t(fieldIndex)] : QVariant();
}

int DataSet::activeBuffer() const
{
    if (!active())
        return -1;
    return m_state == dsInsert ? m_insertPosition : m_current;
}

void DataSet::addDataSource(DataSource *source)
{
    m_dataSources.append(source);
    source->m_dataSet = this;
    source->dataEvent(deUpdateState, 0);
}

void DataSet::removeDataSource(DataSource *source)
{
    source->m_dataSet = nullptr;
    m_dataSources.removeAll(source);
    source->dataEvent(deUpdateState, 0);
}

// ---- DataSource ----------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(DataSource, "TDataSource")

void DataSource::describe(ClassBuilder<DataSource> &b)
{
    b.prop("AutoEdit", &DataSource::autoEdit, &DataSource::setAutoEdit).defaultValue(true);
    b.prop("DataSet", &DataSource::dataSet, &DataSource::setDataSet);
    b.prop("Enabled", &DataSource::enabled, &DataSource::setEnabled).defaultValue(true);
}

void DataSource::destroy()
{
    destroying();
    setDataSet(nullptr);
    while (!m_links.isEmpty()) {
        DataLink *link = m_links.takeLast();
        link->m_dataSource = nullptr;
        link->updateState();
    }
    Component::destroy();
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
    if (dataSet)
        dataSet->addDataSource(this);
}

void DataSource::setEnabled(bool enabled)
{
    m_enabled = enabled;
    updateState();
}

void DataSource::dataEvent(DataEvent event, intptr_t info)
{
    if (event == deUpdateState)
        updateState();
    else if (m_state != dsInactive)
        notifyDataLinks(event, info);
}

void DataSource::updateState()
{
    const DataSetState state = (m_enabled && m_dataSet) ? m_dataSet->state() : dsInactive;
    if (state == m_state)
        return;
    m_state = state;
    notifyDataLinks(deUpdateState, 0);
}

void DataSource::notifyDataLinks(DataEvent event, intptr_t info)
{
    // A link may leave (or free another) while it is told.
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links)
        if (m_links.contains(link))
            link->dataEvent(event, info);
}

// ---- DataLink ------------------------------------------------------------------------------------

DataLink::~DataLink()
{
    if (m_dataSource)
        m_dataSource->m_links.removeAll(this);
}

void DataLink::setDataSource(DataSource *source)
{
    if (m_dataSource == source)
        return;
    if (m_dataSource) {
        m_dataSource->m_links.removeAll(this);
        m_dataSource = nullptr;
        updateState();
    }
    if (source) {
        source->m_links.append(this);
        m_dataSource = source;
        updateState();
    }
}

DataSet *DataLink::dataSet() const { return m_dataSource ? m_dataSource->dataSet() : nullptr; }

void DataLink::updateState()
{
    const bool active = m_dataSource && m_dataSource->state() != dsInactive;
    if (active != m_active) {
        m_active = active;
        activeChanged();
    }
    const DataSetState s = m_dataSource ? m_dataSource->state() : dsInactive;
    const bool editing = s == dsEdit || s == dsInsert || s == dsSetKey;
    if (editing != m_editing) {
        m_editing = editing;
        editingChanged();
    }
}

void DataLink::dataEvent(DataEvent event, intptr_t info)
{
    if (event == deUpdateState) {
        updateState();
        return;
    }
    if (!m_active)
        return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!m_updating)
            recordChanged(event == deFieldChange ? reinterpret_cast<Field *>(info) : nullptr);
        break;
    case deDataSetChange:
        dataSetChanged();
        break;
    case deDataSetScroll:
        dataSetScrolled(int(info));
        break;
    case deLayoutChange:
        layoutChanged();
        break;
    case deUpdateRecord: {
        m_updating = true;
        struct Reset
        {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{m_updating};
        updateData();
        break;
    }
    case deCheckBrowseMode:
        checkBrowseMode();
        break;
    default:
        break;
    }
}

// ---- FieldDataLink -------------------------------------------------------------------------------

void FieldDataLink::setFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    updateField();
}

void FieldDataLink::updateField()
{
    m_field = nullptr;
    if (active() && !m_fieldName.isEmpty())
        m_field = dataSet()->fieldByName(m_fieldName);
}

} // namespace vcl::db
