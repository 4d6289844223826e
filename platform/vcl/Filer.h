// platform/vcl/Filer.h
#pragma once
#include "platform/vcl/Classes.h"
#include "platform/vcl/StreamFormat.h"

#include <functional>
#include <vector>

namespace vcl {

class Stream;
class MemoryStream;
class Collection;

/// What readers and writers of the binary component stream share: the stream, the root that
/// names and references are relative to, and the hooks through which a class stores values that
/// are not published properties (defineProperty, defineBinaryProperty).
class Filer
{
public:
    explicit Filer(Stream &stream) : m_stream(stream) {}
    virtual ~Filer() = default;

    Stream &stream() const { return m_stream; }
    Component *root() const { return m_root; }
    void setRoot(Component *root)
    {
        m_root = root;
        m_lookupRoot = root;
    }
    Component *lookupRoot() const { return m_lookupRoot; }
    /// Nothing in this program writes against an ancestor: templates, clipboard blocks and pages
    /// are always written whole.
    Persistent *ancestor() const { return nullptr; }

    /// A value stored by the class's own code under `name`. The writer calls `writeProc` when
    /// `hasData`; the reader calls `readProc` when the stream holds a property of that name.
    virtual void defineProperty(const QString &name, const std::function<void(Reader &)> &readProc,
                                const std::function<void(Writer &)> &writeProc, bool hasData) = 0;
    /// The same for raw bytes (pictures, rich text); stored with their length.
    virtual void defineBinaryProperty(const QString &name, const std::function<void(Stream &)> &readProc,
                                      const std::function<void(Stream &)> &writeProc, bool hasData) = 0;

protected:
    Stream &m_stream;
    Component *m_root = nullptr;
    Component *m_lookupRoot = nullptr;
};

/// Writes components and values in the binary component stream format.
///
/// A component is written as its class name, its name, its stored published properties in
/// published order (skipping values at their default, read-only and not-stored ones), the values
/// of its defineProperties, an end marker, its stored children and another end marker.
class Writer : public Filer
{
public:
    explicit Writer(Stream &stream) : Filer(stream) {}

    void writeSignature();
    /// "TPF0" and `root` written as the root of its own tree.
    void writeDescendent(Component *root, Component *ancestor = nullptr);
    void writeRootComponent(Component *root) { writeDescendent(root, nullptr); }
    void writeComponent(Component *component);
    /// Class name, name, properties, children: what Component::writeState writes by default.
    void writeData(Component *instance);
    void writeProperties(Persistent *instance);

    void writeListBegin();
    void writeListEnd();
    void writeValue(ValueType value);
    /// The smallest of vaInt8, vaInt16, vaInt32, vaInt64 that holds `value`.
    void writeInteger(int64_t value);
    void writeFloat(long double value);
    void writeSingle(float value);
    /// `value` in currency units (stored scaled by 10000).
    void writeCurrency(long double value);
    void writeDate(double value);
    /// In the program's code page (vaString up to 255 bytes, vaLString beyond), or as a wide
    /// string when the code page cannot hold the text.
    void writeString(const QString &value);
    void writeWideString(const QString &value);
    /// Bytes already in the code page, as vaString up to 255 bytes, else vaLString.
    void writeAnsiBytes(const QByteArray &bytes);
    /// "False", "True", "nil" and "Null" become their own tags.
    void writeIdent(const QString &ident);
    void writeBoolean(bool value);
    void writeChar(QChar value);
    void writeCollection(Collection *collection);
    /// A raw short string (names, property paths). Raises EWriteError above 255 bytes.
    void writeStr(const QString &value);

    void defineProperty(const QString &name, const std::function<void(Reader &)> &readProc,
                        const std::function<void(Writer &)> &writeProc, bool hasData) override;
    void defineBinaryProperty(const QString &name, const std::function<void(Stream &)> &readProc,
                              const std::function<void(Stream &)> &writeProc, bool hasData) override;

private:
    void writeProperty(Persistent *instance, const PropInfo &prop);
    void writePropName(const QString &name);
    void writeSet(const TypeInfo &type, uint32_t bits);
    void writeVariant(const QVariant &value);
    QString componentReference(Component *component) const;
    void writeBuffer(const void *data, qint64 size);
    void writeBytes(const QByteArray &bytes) { writeBuffer(bytes.constData(), bytes.size()); }

    QString m_propPath;
};

/// Reads the binary component stream back into components.
///
/// Bad input never crashes: every length is checked against what is left, nesting is capped and
/// each failure raises EReadError (or EClassNotFound) with the text the template error dialog
/// shows. Errors in published properties and unknown classes go through onError first: when the
/// hook says handled, the value (or the whole component) is skipped and reading goes on.
class Reader : public Filer
{
public:
    explicit Reader(Stream &stream) : Filer(stream) {}
    ~Reader() override;

    /// Asked before a read component takes its name; may change the name (clash renaming).
    std::function<void(Reader &, Component *, QString &name)> onSetName;
    /// Asked for every event handler name; `error` starts true when the root has no such published
    /// method. Clearing it makes the missing method no error (the event stays unassigned).
    std::function<void(Reader &, const QString &methodName, MethodRef &method, bool &error)> onFindMethod;
    /// Asked for every recoverable error; `handled` starts false. Handled skips what failed.
    std::function<void(Reader &, const QString &message, bool &handled)> onError;
    /// Asked when a class name is not registered; may supply the class.
    std::function<void(Reader &, const QString &className, const ClassInfo *&info)> onFindComponentClass;

    /// Reads components introduced by their signatures until the end marker, each owned by
    /// `owner` (also the root) with stored parent `parent`, then fixes references and calls
    /// loaded() on every component read, children before their parent. `proc` gets each
    /// top-level component as it is read.
    void readComponents(Component *owner, Component *parent, const std::function<void(Component *)> &proc);
    /// Reads "TPF0" and one component into `root` (made from the stream's class when null).
    Component *readRootComponent(Component *root);
    /// Reads one component (made from the stream's class when `component` is null). Null when its
    /// class was unknown and the error hook skipped it.
    Component *readComponent(Component *component);
    /// What Component::readState does by default: properties, then stored children.
    void readData(Component *instance);
    void readProperty(Persistent *instance);
    void readSignature();
    void fixupReferences();

    ValueType nextValue();
    ValueType readValue();
    bool endOfList();
    void readListBegin();
    void readListEnd();
    int32_t readInteger();
    int64_t readInt64();
    long double readFloat();
    float readSingle();
    /// In currency units.
    long double readCurrency();
    double readDate();
    QString readString();
    QString readWideString();
    QString readIdent();
    bool readBoolean();
    QChar readChar();
    /// A raw short string (names, property paths).
    QString readStr();
    /// Skips one value of any kind.
    void skipValue();
    void readCollection(Collection *collection);

    qint64 position() const;
    void setPosition(qint64 pos);
    Component *owner() const { return m_owner; }
    void setOwner(Component *owner) { m_owner = owner; }
    Component *parent() const { return m_parent; }
    void setParent(Component *parent) { m_parent = parent; }
    /// The path of the property being read ("Font.Name").
    const QString &propPath() const { return m_propPath; }
    /// Offers `message` to onError; true when it was handled.
    bool error(const QString &message);

    void defineProperty(const QString &name, const std::function<void(Reader &)> &readProc,
                        const std::function<void(Writer &)> &writeProc, bool hasData) override;
    void defineBinaryProperty(const QString &name, const std::function<void(Stream &)> &readProc,
                              const std::function<void(Stream &)> &writeProc, bool hasData) override;

    /// Nesting limit for components, lists and collections.
    static constexpr int kMaxDepth = 200;

private:
    struct Fixup
    {
        Persistent *instance;
        const PropInfo *prop;
        QString reference;
        Component *root;
    };
    void readPropValue(Persistent *instance, const PropInfo &prop);
    uint32_t readSet(const TypeInfo &type);
    void skipSetBody();
    void skipComponent(bool withHeader);
    void skipBytes(qint64 count);
    QByteArray readBytes(qint64 count);
    int32_t readLength();
    uint8_t readByte();
    uint8_t peekByte();
    [[noreturn]] void invalidValue() const;
    [[noreturn]] void invalidFormat() const;
    const ClassInfo *findComponentClass(const QString &className);
    Component *resolveReference(const QString &reference, Component *root) const;
    void enter();
    void leave() { --m_depth; }

    Component *m_owner = nullptr;
    Component *m_parent = nullptr;
    QString m_propPath;
    QString m_propName; // the last part of the path, matched by defineProperty
    std::vector<Fixup> m_fixups;
    std::vector<Component *> m_loaded;
    int m_depth = 0;
};

} // namespace vcl
