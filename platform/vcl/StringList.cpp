// platform/vcl/StringList.cpp
#include "platform/vcl/StringList.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"

#include <algorithm>

namespace vcl {

// Keeps strings with their object pointers in one array, in the order of the edits or, once
// sorted, in the order given by compare, which find relies on. Edits report through changed, which
// calls onChange at once or, between beginUpdate and endUpdate, only notes the change so that the
// outermost endUpdate sends a single call. Bulk loaders such as setText, setStrings and the stream
// reader wrap clear and add in such a pair, so the sorting and duplicate rules apply to loaded
// lines too.
VCL_DEFINE_CLASS_NAMED(Strings, "TStrings")
VCL_DEFINE_CLASS_NAMED(StringList, "TStringList")

void StringList::checkIndex(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QString StringList::string(int index) const
{
    checkIndex(index);
    return m_items.at(index).text;
}

void StringList::setString(int index, const QString &text)
{
    if (m_sorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    checkIndex(index);
    m_items[index].text = text;
    changed();
}

Object *StringList::object(int index) const
{
    checkIndex(index);
    return m_items.at(index).object;
}

void StringList::setObject(int index, Object *object)
{
    checkIndex(index);
    m_items[index].object = object;
    changed();
}

int StringList::compare(const QString &a, const QString &b) const
{
    return a.compare(b, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Binary search, valid only while the items are in compare order. On a miss, index is the
// insertion point: "c" in a, b, d gives 2.
bool StringList::find(const QString &text, int &index) const
{
    int lo = 0, hi = int(m_items.size()) - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compare(m_items.at(mid).text, text);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // With hi already at mid - 1, this ends the loop and makes mid the result. Under
                // Accept the search goes on to the left, so index ends at the first of the equal
                // items: "b" in a, b, b, b tries 1, then 0, and gives 1.
                if (m_duplicates != Duplicates::Accept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int StringList::add(const QString &text, Object *object)
{
    int index = int(m_items.size());
    // An unsorted list appends and does not consult m_duplicates; a sorted one takes the position
    // from find.
    if (m_sorted) {
        if (find(text, index)) {
            // The index of the entry already there is returned; nothing is inserted and onChange
            // is not called.
            if (m_duplicates == Duplicates::Ignore)
                return index;
            if (m_duplicates == Duplicates::Error)
                throw EListError(QStringLiteral("String list does not allow duplicates"));
        }
    }
    m_items.insert(index, Item{text, object});
    changed();
    return index;
}

void StringList::addStrings(const QStringList &lines)
{
    beginUpdate();
    for (const QString &line : lines)
        add(line);
    endUpdate();
}

void StringList::insert(int index, const QString &text, Object *object)
{
    if (m_sorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index > m_items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_items.insert(index, Item{text, object});
    changed();
}

void StringList::deleteAt(int index)
{
    checkIndex(index);
    m_items.removeAt(index);
    changed();
}

void StringList::move(int from, int to)
{
    checkIndex(from);
    checkIndex(to);
    m_items.move(from, to);
    changed();
}

void StringList::exchange(int a, int b)
{
    checkIndex(a);
    checkIndex(b);
    m_items.swapItemsAt(a, b);
    changed();
}

void StringList::clear()
{
    if (m_items.isEmpty())
        return;
    m_items.clear();
    changed();
}

int StringList::indexOf(const QString &text) const
{
    if (m_sorted) {
        int index = 0;
        return find(text, index) ? index : -1;
    }
    for (int i = 0; i < m_items.size(); ++i)
        if (compare(m_items.at(i).text, text) == 0)
            return i;
    return -1;
}

int StringList::indexOfObject(const Object *object) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).object == object)
            return i;
    return -1;
}

void StringList::setSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    // Turning sorting on must order the items first, because find assumes the order once m_sorted
    // is true. Turning it off leaves them where they are.
    if (sorted)
        sort();
    m_sorted = sorted;
}

void StringList::sort()
{
    // A stable sort, so items whose texts compare equal keep their relative order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const Item &a, const Item &b) { return compare(a.text, b.text) < 0; });
    changed();
}

void StringList::setCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == m_caseSensitive)
        return;
    m_caseSensitive = caseSensitive;
    // The order depends on case sensitivity; without a new sort, find could miss items that are
    // there.
    if (m_sorted)
        sort();
}

QString StringList::text() const
{
    QString out;
    for (const Item &item : m_items) {
        out += item.text;
        out += QStringLiteral("\r\n");
    }
    return out;
}

// A break at the very end starts no further line, so a, CR LF, CR LF, b, CR LF gives three lines:
// "a", an empty one and "b".
void StringList::setText(const QString &text)
{
    beginUpdate();
    clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        add(text.mid(start, end - start));
        // CR with LF right after it is skipped as one break; LF followed by CR counts as two.
        if (end < n && text[end] == u'\r')
            ++end;
        if (end < n && text[end] == u'\n')
            ++end;
        start = end;
    }
    endUpdate();
}

QStringList StringList::toStringList() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const Item &item : m_items)
        out << item.text;
    return out;
}

void StringList::setStrings(const QStringList &lines)
{
    beginUpdate();
    clear();
    addStrings(lines);
    endUpdate();
}

QString StringList::name(int index) const
{
    const QString &s = m_items.at(index).text;
    const qsizetype eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.left(eq);
}

int StringList::indexOfName(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        const QString &s = m_items.at(i).text;
        const qsizetype eq = s.indexOf(u'=');
        if (eq >= 0 && compare(s.left(eq), name) == 0)
            return i;
    }
    return -1;
}

QString StringList::value(const QString &name) const
{
    const int i = indexOfName(name);
    // A name that compares equal has the same length as the one asked for, so "width" finds
    // "Width=10" and mid(6) gives "10".
    return i < 0 ? QString() : m_items.at(i).text.mid(name.size() + 1);
}

void StringList::setValue(const QString &name, const QString &value)
{
    const int i = indexOfName(name);
    // An empty value removes the line, so this method stores no name with an empty value.
    if (value.isEmpty()) {
        if (i >= 0)
            deleteAt(i);
        return;
    }
    const QString line = name + u'=' + value;
    if (i < 0)
        add(line);
    else if (m_sorted) {
        // The new value may belong at another place in the order, and setString refuses sorted
        // lists.
        deleteAt(i);
        add(line);
    } else
        setString(i, line);
}

QString StringList::commaText() const
{
    QStringList parts;
    for (const Item &item : m_items) {
        const QString &s = item.text;
        // An empty item is quoted so that a list holding just one differs from an empty list,
        // which gives no text.
        const bool needsQuotes = s.isEmpty() || std::any_of(s.begin(), s.end(), [](QChar c) {
                                     return c <= u' ' || c == u',' || c == u'"';
                                 });
        if (needsQuotes) {
            QString q = s;
            // Inner quotes are doubled: say "hi" becomes "say ""hi""".
            q.replace(u'"', QStringLiteral("\"\""));
            parts << u'"' + q + u'"';
        } else {
            parts << s;
        }
    }
    return parts.join(u',');
}

void StringList::endUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0 && m_changedWhileUpdating) {
        // Cleared before the call, so that a handler opening its own update starts with no change
        // noted.
        m_changedWhileUpdating = false;
        onChange(this);
    }
}

void StringList::changed()
{
    if (m_updateCount > 0) {
        m_changedWhileUpdating = true;
        return;
    }
    onChange(this);
}

void StringList::assign(Persistent *source)
{
    if (auto *other = dynamic_cast<StringList *>(source)) {
        beginUpdate();
        m_items = other->m_items;
        // The items arrive in the source's order, while this list keeps its own sort settings and
        // must restore its order.
        if (m_sorted)
            sort();
        // Set directly, so that onChange follows even when no sort ran.
        m_changedWhileUpdating = true;
        endUpdate();
        return;
    }
    Persistent::assign(source);
}

bool StringList::equals(const StringList &other) const
{
    // Compares the exact texts in order; objects, sort settings and m_caseSensitive play no part.
    if (count() != other.count())
        return false;
    for (int i = 0; i < count(); ++i)
        if (m_items.at(i).text != other.m_items.at(i).text)
            return false;
    return true;
}

void StringList::defineProperties(Filer &filer)
{
    filer.defineProperty(
        QStringLiteral("Strings"),
        [this](Reader &reader) {
            beginUpdate();
            clear();
            reader.readListBegin();
            while (!reader.endOfList())
                add(reader.readString());
            reader.readListEnd();
            endUpdate();
        },
        [this](Writer &writer) {
            // Only the texts are stored, so items read back have null objects.
            writer.writeListBegin();
            for (const Item &item : std::as_const(m_items))
                writer.writeString(item.text);
            writer.writeListEnd();
        },
        count() > 0);
}

} // namespace vcl
