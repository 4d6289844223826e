// platform/vcl/StringList.h
#pragma once
#include "platform/vcl/Classes.h"
#include "platform/vcl/Event.h"

#include <QList>
#include <QStringList>

namespace vcl {

/// The abstract list of strings ("TStrings"): the class that script descriptors name for a list a
/// script reads and fills, whichever kind of list the object hands out. Nothing makes one itself.
class Strings : public Persistent
{
    VCL_CLASS(Strings, Persistent)
protected:
    Strings() = default;
};

/// A list of strings, each with an optional object pointer (not owned), optionally kept sorted.
/// Memo lines, tab stops, column positions and the many "%8d"-keyed ordering lists of the report
/// use it. Stored in a component stream as the defined value "Strings", a list of strings, written
/// only when the list is not empty.
class StringList : public Strings
{
    VCL_CLASS(StringList, Strings)
public:
    enum class Duplicates { Ignore, Accept, Error };

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QString &operator[](int index) const { return m_items.at(index).text; }
    QString string(int index) const;
    void setString(int index, const QString &text);
    Object *object(int index) const;
    void setObject(int index, Object *object);

    /// Appends, or inserts in order when sorted. Returns the index.
    int add(const QString &text, Object *object = nullptr);
    void addStrings(const QStringList &lines);
    void insert(int index, const QString &text, Object *object = nullptr);
    void deleteAt(int index);
    void move(int from, int to);
    void exchange(int a, int b);
    void clear();
    /// Case-insensitive unless caseSensitive(); binary search when sorted.
    int indexOf(const QString &text) const;
    int indexOfObject(const Object *object) const;
    /// Sorted lists: the index of `text`, or where it would go, and whether it is there.
    bool find(const QString &text, int &index) const;

    bool sorted() const { return m_sorted; }
    void setSorted(bool sorted);
    void sort();
    Duplicates duplicates() const { return m_duplicates; }
    void setDuplicates(Duplicates duplicates) { m_duplicates = duplicates; }
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool caseSensitive);

    /// Lines joined with CR LF, each line ended (the classic Text property).
    QString text() const;
    /// Splits at CR LF, LF or CR.
    void setText(const QString &text);
    QStringList toStringList() const;
    void setStrings(const QStringList &lines);
    /// "Name=Value" lines.
    QString name(int index) const;
    QString value(const QString &name) const;
    void setValue(const QString &name, const QString &value);
    int indexOfName(const QString &name) const;
    QString commaText() const;

    void beginUpdate() { ++m_updateCount; }
    void endUpdate();
    NotifyEvent onChange;

    void assign(Persistent *source) override;
    void defineProperties(Filer &filer) override;
    bool equals(const StringList &other) const;

private:
    struct Item
    {
        QString text;
        Object *object = nullptr;
    };
    int compare(const QString &a, const QString &b) const;
    void changed();
    void checkIndex(int index) const;

    QList<Item> m_items;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    Duplicates m_duplicates = Duplicates::Ignore;
    int m_updateCount = 0;
    bool m_changedWhileUpdating = false;
};

} // namespace vcl
