// platform/vcl/Filer.cpp
#include "platform/vcl/Filer.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Streams.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vcl {

namespace {
const QString kInvalidValue = QStringLiteral("Invalid property value");
const QString kInvalidFormat = QStringLiteral("Invalid stream format");
const QString kPropertyMissing = QStringLiteral("Property %1 does not exist");
const QString kInvalidPath = QStringLiteral("Invalid property path");
const QString kClassNotFound = QStringLiteral("Class %1 not found");

// Gives the bytes of a number in little-endian order whatever the byte order of the host, so a
// stream reads the same on every machine: littleEndian<int16_t>(300), which is 0x012C, gives the
// bytes 2C 01.
template <class T>
QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
} // namespace

// ---- Component's default stream state --------------------------------------------------------

void Component::readState(Reader &reader) { reader.readData(this); }
void Component::writeState(Writer &writer) { writer.writeData(this); }

// ---- Writer ----------------------------------------------------------------------------------

void Writer::writeBuffer(const void *data, qint64 size) { m_stream.writeBuffer(data, size); }

void Writer::writeValue(ValueType value)
{
    const uint8_t b = value;
    writeBuffer(&b, 1);
}

void Writer::writeSignature() { writeBuffer(kFilerSignature, 4); }

void Writer::writeListBegin() { writeValue(vaList); }
void Writer::writeListEnd() { writeValue(vaNull); }

// Writes the signature and then the whole tree below `root`. The ancestor is ignored, so values
// are left out by comparing them with the defaults in writeProperty, not with an inherited
// component. The root must be set before anything is written, because writeData hands it to
// getChildren.
void Writer::writeDescendent(Component *root, Component *ancestor)
{
    Q_UNUSED(ancestor);
    setRoot(root);
    writeSignature();
    writeComponent(root);
}

// Marks the component as being written for the length of its writeState. The flag is cleared only
// by the call that set it, on success and on failure alike, so a nested call for a component that
// is already being written does not end the outer one's state early.
void Writer::writeComponent(Component *component)
{
    const bool wasWriting = component->hasState(csWriting);
    component->setStateFlag(csWriting);
    try {
        component->writeState(*this);
    } catch (...) {
        if (!wasWriting)
            component->clearStateFlag(csWriting);
        throw;
    }
    if (!wasWriting)
        component->clearStateFlag(csWriting);
}

// The layout of a component: class name, name, properties, end mark, children, end mark.
// Reader::readData and Reader::skipComponent rely on this exact order. Both end marks are needed
// even when a list is empty, since the reader finds the end of a list by its mark and not by a
// count.
void Writer::writeData(Component *instance)
{
    writeStr(instance->className());
    writeStr(instance->name());
    writeProperties(instance);
    writeListEnd();
    instance->getChildren([this](Component *child) { writeComponent(child); }, m_root);
    writeListEnd();
}

// Published properties go first, then whatever the class adds through defineProperties, which
// calls back into defineProperty and defineBinaryProperty of this writer. A property without a
// setter is passed over together with its sub-properties, as the path into it is never opened.
void Writer::writeProperties(Persistent *instance)
{
    for (const PropInfo *prop : instance->classInfo().properties()) {
        // A value nobody can set back is not stored.
        if (!prop->hasSetter || !prop->isStored(instance))
            continue;
        writeProperty(instance, *prop);
    }
    instance->defineProperties(*this);
}

// The prefix in m_propPath makes names of sub-objects complete: with the path "Title.Font." the
// name "Size" is stored as "Title.Font.Size", which Reader::readProperty splits at the dots again.
void Writer::writePropName(const QString &name) { writeStr(m_propPath + name); }

void Writer::writeProperty(Persistent *instance, const PropInfo &prop)
{
    const TypeInfo &type = *prop.type;
    switch (type.kind) {
    case TypeKind::Integer:
    case TypeKind::Char:
    case TypeKind::WChar:
    case TypeKind::Enumeration:
    case TypeKind::Set: {
        const int64_t value = prop.getOrd(instance);
        // A value is left out only when the property declares a default and the value equals it.
        // Without a declared default even 0 is written. Nothing may be written before this test,
        // because a property name without a value after it would put the reader out of step.
        if (prop.defaultOrd && *prop.defaultOrd == value)
            return;
        writePropName(prop.name);
        if (type.kind == TypeKind::Integer) {
            QString ident;
            if (type.identMap && type.identMap->toIdent(int32_t(value), ident))
                writeIdent(ident);
            else
                writeInteger(value);
        } else if (type.kind == TypeKind::Char || type.kind == TypeKind::WChar) {
            writeChar(QChar(char16_t(value)));
        } else if (type.kind == TypeKind::Enumeration) {
            if (&type == &types::boolean())
                writeBoolean(value != 0);
            else
                writeIdent(type.enumName(int(value)));
        } else {
            writeSet(type, uint32_t(value));
        }
        return;
    }
    case TypeKind::Int64: {
        const int64_t value = prop.getOrd(instance);
        // Unlike the ordinal kinds above, zero itself is the default here and defaultOrd is not
        // consulted. Float treats zero the same way, and the string kinds treat the empty string
        // so.
        if (value == 0)
            return;
        writePropName(prop.name);
        writeInteger(value);
        return;
    }
    case TypeKind::Float: {
        const long double value = prop.getFloat(instance);
        if (value == 0)
            return;
        writePropName(prop.name);
        writeFloat(value);
        return;
    }
    case TypeKind::String:
    case TypeKind::LString:
    case TypeKind::WString: {
        const QString value = prop.getStr(instance);
        if (value.isEmpty())
            return;
        writePropName(prop.name);
        // Three forms: a wide property is stored as UTF-16, a byte string as its raw bytes, and
        // other text in the code page where that can hold it. A byte string with a character above
        // 0xFF cannot be one character per byte and is therefore stored as ordinary text.
        if (type.kind == TypeKind::WString) {
            writeWideString(value);
        } else if (prop.byteString && std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() <= 0xFF; })) {
            // A layout's bytes that are no text of the code page (a Latin-1 letter alone is half a
            // GBK character) go as the wide string of one character per byte, which reads back as
            // the same bytes: raw, they would leave the text form no text, which a text column of
            // a server database refuses. Stored pages keep their bytes as they are.
            const QByteArray bytes = value.toLatin1();
            if (!prop.byteStringAsText || AnsiCodec::current().isText(bytes))
                writeAnsiBytes(bytes);
            else
                writeWideString(value);
        } else {
            writeString(value);
        }
        return;
    }
    case TypeKind::Variant: {
        const QVariant value = prop.getVariant(instance);
        if (!value.isValid())
            return;
        writePropName(prop.name);
        writeVariant(value);
        return;
    }
    case TypeKind::Method: {
        const MethodRef ref = prop.getMethod(instance);
        // Events are stored by the name their method has from the lookup root. An event bound to a
        // plain callable has neither a method nor a stored name (Event::bind empties its
        // MethodRef), so the name stays empty and nothing is written.
        QString name = rtti::methodName(m_lookupRoot, ref);
        if (name.isEmpty() && !ref.code)
            name = ref.storedName; // read from a template but never bound: written back as it was
        if (name.isEmpty())
            return;
        writePropName(prop.name);
        writeIdent(name);
        return;
    }
    case TypeKind::Class: {
        Persistent *value = prop.getObject(instance);
        if (!value)
            return;
        // A reference stores only the name of the other component, which the reader looks up after
        // the whole tree is read. An object that is not a component, or a component without a
        // usable name, cannot be found again and is left out.
        if (prop.role == ClassRole::Reference) {
            auto *component = dynamic_cast<Component *>(value);
            const QString ref = component ? componentReference(component) : QString();
            if (ref.isEmpty())
                return;
            writePropName(prop.name);
            writeIdent(ref);
            return;
        }
        // A sub-object has no value of its own in the stream; its properties are written in the
        // owner's list with a longer path. The old path comes back on failure too, otherwise later
        // names would carry a prefix that is not theirs.
        const QString saved = m_propPath;
        m_propPath += prop.name + u'.';
        try {
            writeProperties(value);
        } catch (...) {
            m_propPath = saved;
            throw;
        }
        m_propPath = saved;
        // A collection is written in two parts: its own properties above under the dotted path,
        // then its items as one value under the plain name. The path must be restored before this
        // point, or the items would be stored under "Columns.Columns" instead of "Columns".
        if (auto *collection = dynamic_cast<Collection *>(value)) {
            writePropName(prop.name);
            writeCollection(collection);
        }
        return;
    }
    case TypeKind::Unknown:
        return;
    }
}

// Builds the name that Reader::resolveReference can follow back. A component owned by the lookup
// root needs just its name, the root itself becomes "Owner", and one owned elsewhere gets its
// owner's name in front, as in "Data1.Table1". An empty answer makes writeProperty leave the
// reference out.
QString Writer::componentReference(Component *component) const
{
    if (component->owner() && component->owner() == m_lookupRoot)
        return component->name();
    if (component == m_lookupRoot)
        return QStringLiteral("Owner");
    if (component->owner() && !component->owner()->name().isEmpty() && !component->name().isEmpty())
        return component->owner()->name() + u'.' + component->name();
    // A component without an owner is referred to by its name and found again by name.
    return component->name();
}

// Takes the narrowest form that holds the value: 127 becomes a tag and one byte, 128 a tag and the
// two bytes 80 00, and 40000 needs vaInt32. The reader goes by the tag, so the width carries no
// meaning, except that Reader::readInteger refuses vaInt64.
void Writer::writeInteger(int64_t value)
{
    if (value >= -128 && value <= 127) {
        writeValue(vaInt8);
        const int8_t v = int8_t(value);
        writeBuffer(&v, 1);
    } else if (value >= -32768 && value <= 32767) {
        writeValue(vaInt16);
        writeBytes(littleEndian<int16_t>(int16_t(value)));
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        writeValue(vaInt32);
        writeBytes(littleEndian<int32_t>(int32_t(value)));
    } else {
        writeValue(vaInt64);
        writeBytes(littleEndian<int64_t>(value));
    }
}

void Writer::writeFloat(long double value)
{
    writeValue(vaExtended);
    writeBytes(extendedToBytes(value));
}

void Writer::writeSingle(float value)
{
    writeValue(vaSingle);
    writeBytes(littleEndian<float>(value));
}

// Currency is a whole number of ten-thousandths, so digits beyond the fourth decimal are rounded
// away: 1.23456 is stored as 12346 and reads back as 1.2346.
void Writer::writeCurrency(long double value)
{
    writeValue(vaCurrency);
    writeBytes(littleEndian<int64_t>(int64_t(std::llround(value * 10000.0L))));
}

void Writer::writeDate(double value)
{
    writeValue(vaDate);
    writeBytes(littleEndian<double>(value));
}

// Text that the current code page cannot hold goes as a wide string instead of losing characters.
// Reader::readString picks the decoding by the tag, so callers need not know which form was taken.
// The vaString and vaLString forms must be read under the same code page they were written with.
void Writer::writeString(const QString &value)
{
    const AnsiCodec &codec = AnsiCodec::current();
    if (!codec.canEncode(value)) {
        writeWideString(value);
        return;
    }
    writeAnsiBytes(codec.encode(value));
}

// The short form has a single length byte, so 255 bytes is its limit; 256 bytes or more take
// vaLString with a four-byte length. The length counts encoded bytes, not characters.
void Writer::writeAnsiBytes(const QByteArray &bytes)
{
    if (bytes.size() <= 255) {
        writeValue(vaString);
        const uint8_t n = uint8_t(bytes.size());
        writeBuffer(&n, 1);
    } else {
        writeValue(vaLString);
        writeBytes(littleEndian<int32_t>(int32_t(bytes.size())));
    }
    writeBytes(bytes);
}

// The length counts UTF-16 units, not bytes: "AB" is stored as the length 2 followed by the four
// bytes 41 00 42 00. Readers must double it to find the end of the value, as readString and
// skipValue do.
void Writer::writeWideString(const QString &value)
{
    writeValue(vaWString);
    writeBytes(littleEndian<int32_t>(int32_t(value.size())));
    QByteArray bytes(value.size() * 2, '\0');
    for (qsizetype i = 0; i < value.size(); ++i)
        qToLittleEndian<quint16>(value[i].unicode(), bytes.data() + 2 * i);
    writeBytes(bytes);
}

// These four words have tags of their own and are stored without text, whatever their case.
// Reader::readIdent gives them back in one fixed spelling, so "TRUE" returns as "True".
void Writer::writeIdent(const QString &ident)
{
    if (ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        writeValue(vaFalse);
    else if (ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        writeValue(vaTrue);
    else if (ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        writeValue(vaNil);
    else if (ident.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        writeValue(vaNull);
    else {
        writeValue(vaIdent);
        writeStr(ident);
    }
}

void Writer::writeBoolean(bool value) { writeValue(value ? vaTrue : vaFalse); }

// Outside ASCII the character goes as a wide string, so it does not depend on the code page.
// Either way the value holds one character, as Reader::readChar demands.
void Writer::writeChar(QChar value)
{
    if (value.unicode() < 0x80)
        writeString(QString(value));
    else
        writeWideString(QString(value));
}

// Stores a set as the names of its members, closed by an empty name. Bit i stands for element i,
// so the bits 5 (binary 101) write the names of elements 0 and 2. An empty set is just the tag and
// the closing empty name.
void Writer::writeSet(const TypeInfo &type, uint32_t bits)
{
    writeValue(vaSet);
    const TypeInfo *element = type.elementType;
    for (int i = 0; i < 32; ++i)
        if (bits & (uint32_t(1) << i))
            writeStr(element ? element->enumName(i) : QString::number(i));
    writeStr(QString());
}

// Several Qt types share one stored form, so a value may come back with another type: an Int read
// into a property returns as a qlonglong and a Float as a double. A type not listed is stored as
// its text, or as vaNull when it is null.
void Writer::writeVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: writeBoolean(value.toBool()); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: writeInteger(value.toLongLong()); break;
    case QMetaType::Float: writeSingle(value.toFloat()); break;
    case QMetaType::Double: writeFloat(value.toDouble()); break;
    case QMetaType::QString: writeString(value.toString()); break;
    case QMetaType::Nullptr: writeValue(vaNull); break;
    default:
        if (value.isNull())
            writeValue(vaNull);
        else
            writeString(value.toString());
    }
}

void Writer::writeCollection(Collection *collection)
{
    writeValue(vaCollection);
    if (collection) {
        for (int i = 0; i < collection->count(); ++i) {
            writeListBegin();
            // Property names inside an item start afresh from the item, because the reader applies
            // them to the item and not to the object that owns the collection. The path is put
            // back before the next item.
            const QString saved = m_propPath;
            m_propPath.clear();
            writeProperties(collection->item(i));
            m_propPath = saved;
            writeListEnd();
        }
    }
    writeListEnd();
}

void Writer::writeStr(const QString &value)
{
    // The limit applies to the encoded bytes because the length is a single byte: 200 characters
    // of two bytes each make 400 bytes and are refused. Throwing before the first byte is written
    // keeps a cut-off length out of the stream.
    const QByteArray bytes = AnsiCodec::current().encode(value);
    if (bytes.size() > 255)
        throw EWriteError(QStringLiteral("Name too long to store: %1").arg(value.left(64)));
    const uint8_t n = uint8_t(bytes.size());
    writeBuffer(&n, 1);
    writeBytes(bytes);
}

// The counterpart of Reader::defineProperty. A class describes the property once with both
// callbacks, and the filer it is given uses just its own one. `hasData` plays the part that the
// default comparison plays for published properties.
void Writer::defineProperty(const QString &name, const std::function<void(Reader &)> &,
                            const std::function<void(Writer &)> &writeProc, bool hasData)
{
    if (!hasData || !writeProc)
        return;
    writePropName(name);
    writeProc(*this);
}

void Writer::defineBinaryProperty(const QString &name, const std::function<void(Stream &)> &,
                                  const std::function<void(Stream &)> &writeProc, bool hasData)
{
    if (!hasData || !writeProc)
        return;
    // The byte count stands in front of the data, so the data is collected in memory first. If
    // `writeProc` throws, not even the name has reached the stream.
    MemoryStream data;
    writeProc(data);
    writePropName(name);
    writeValue(vaBinary);
    writeBytes(littleEndian<int32_t>(int32_t(data.size())));
    writeBytes(data.bytes());
}

// ---- Reader ----------------------------------------------------------------------------------

Reader::~Reader() = default;

qint64 Reader::position() const { return m_stream.position(); }
void Reader::setPosition(qint64 pos) { m_stream.setPosition(pos); }

void Reader::invalidValue() const { throw EReadError(kInvalidValue); }
void Reader::invalidFormat() const { throw EReadError(kInvalidFormat); }

uint8_t Reader::readByte()
{
    uint8_t b = 0;
    m_stream.readBuffer(&b, 1);
    return b;
}

QByteArray Reader::readBytes(qint64 count)
{
    // The check comes before the buffer is made, so a damaged length fails with its offset instead
    // of asking for a huge allocation. It also catches the negative counts that readLength can
    // return.
    if (count < 0 || count > m_stream.remaining())
        throw EReadError(QStringLiteral("Stream read error: %1 bytes asked at offset %2, %3 left")
                             .arg(count)
                             .arg(m_stream.position())
                             .arg(m_stream.remaining()));
    QByteArray bytes(count, Qt::Uninitialized);
    m_stream.readBuffer(bytes.data(), count);
    return bytes;
}

void Reader::skipBytes(qint64 count)
{
    if (count < 0 || count > m_stream.remaining())
        throw EReadError(QStringLiteral("Stream read error: %1 bytes to skip at offset %2, %3 left")
                             .arg(count)
                             .arg(m_stream.position())
                             .arg(m_stream.remaining()));
    m_stream.setPosition(m_stream.position() + count);
}

int32_t Reader::readLength()
{
    const QByteArray b = readBytes(4);
    return qFromLittleEndian<int32_t>(b.constData());
}

void Reader::enter()
{
    // The count is taken back before throwing, because the caller has not yet come to the point
    // where it calls leave. Without a limit, a stream of endlessly nested lists or components
    // would exhaust the call stack.
    if (++m_depth > kMaxDepth) {
        --m_depth;
        throw EReadError(QStringLiteral("Stream nested deeper than %1 levels at offset %2").arg(kMaxDepth).arg(position()));
    }
}

// Asks the hook whether the failure may be passed over. Without a hook the answer is false and the
// callers throw the error on.
bool Reader::error(const QString &message)
{
    bool handled = false;
    if (onError)
        onError(*this, message, handled);
    return handled;
}

uint8_t Reader::peekByte()
{
    const uint8_t b = readByte();
    m_stream.setPosition(m_stream.position() - 1);
    return b;
}

// Looks at the next tag without consuming it, so the typed readers, which consume their own tag,
// can be called afterwards. Use it only where a tag must stand, since an unknown byte throws;
// where a name or a prefix may come next, peekByte is the right one.
ValueType Reader::nextValue()
{
    const ValueType v = readValue();
    m_stream.setPosition(m_stream.position() - 1);
    return v;
}

ValueType Reader::readValue()
{
    const uint8_t b = readByte();
    if (b > vaLast)
        throw EReadError(QStringLiteral("Invalid stream format: unknown value tag %1 at offset %2").arg(b).arg(position() - 1));
    return ValueType(b);
}

// Uses peekByte and not nextValue because in a property list the next byte may be the length of a
// name, which may lie above the last known tag. The mark is left in place for readListEnd.
bool Reader::endOfList() { return peekByte() == vaNull; }

void Reader::readListBegin()
{
    if (readValue() != vaList)
        invalidValue();
}

void Reader::readListEnd()
{
    if (readValue() != vaNull)
        invalidValue();
}

void Reader::readSignature()
{
    const QByteArray sig = readBytes(4);
    if (std::memcmp(sig.constData(), kFilerSignature, 4) != 0)
        invalidFormat();
}

// Accepts any integer width and keeps the sign: the byte FF under vaInt8 gives -1, while the bytes
// FF 00 under vaInt16 give 255.
int64_t Reader::readInt64()
{
    switch (readValue()) {
    case vaInt8: return int8_t(readByte());
    case vaInt16: return qFromLittleEndian<int16_t>(readBytes(2).constData());
    case vaInt32: return qFromLittleEndian<int32_t>(readBytes(4).constData());
    case vaInt64: return qFromLittleEndian<int64_t>(readBytes(8).constData());
    default: invalidValue();
    }
}

int32_t Reader::readInteger()
{
    const ValueType tag = nextValue();
    // The width is judged by the tag and not by the value, so a small number stored as vaInt64 is
    // refused too. That way the cast below cannot cut anything off.
    if (tag == vaInt64)
        invalidValue();
    return int32_t(readInt64());
}

// The tag is only peeked at, because readSingle, readCurrency, readDate and readInt64 check and
// consume it themselves; vaExtended has no such reader and is consumed here. Integers are accepted
// as well, so a number stored without a fraction can fill a floating-point property.
long double Reader::readFloat()
{
    switch (nextValue()) {
    case vaExtended:
        readValue();
        return extendedFromBytes(readBytes(10).constData());
    case vaSingle: return readSingle();
    case vaCurrency: return readCurrency();
    case vaDate: return readDate();
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: return static_cast<long double>(readInt64());
    default: readValue(); invalidValue();
    }
}

float Reader::readSingle()
{
    if (readValue() != vaSingle)
        invalidValue();
    return qFromLittleEndian<float>(readBytes(4).constData());
}

long double Reader::readCurrency()
{
    if (readValue() != vaCurrency)
        invalidValue();
    return static_cast<long double>(qFromLittleEndian<int64_t>(readBytes(8).constData())) / 10000.0L;
}

double Reader::readDate()
{
    if (readValue() != vaDate)
        invalidValue();
    return qFromLittleEndian<double>(readBytes(8).constData());
}

QString Reader::readString()
{
    switch (readValue()) {
    case vaString: return AnsiCodec::current().decode(readBytes(readByte()));
    case vaLString: return AnsiCodec::current().decode(readBytes(readLength()));
    case vaWString: {
        const int32_t n = readLength();
        // The product is formed in 64 bits: 1,500,000,000 characters are 3,000,000,000 bytes, more
        // than a 32-bit integer holds. Testing it first means neither buffer is allocated for a
        // length the stream cannot satisfy.
        if (n < 0 || qint64(n) * 2 > m_stream.remaining())
            throw EReadError(QStringLiteral("Stream read error: wide string of %1 characters at offset %2, %3 bytes left")
                                 .arg(n)
                                 .arg(position())
                                 .arg(m_stream.remaining()));
        const QByteArray bytes = readBytes(qint64(n) * 2);
        QString s(n, Qt::Uninitialized);
        for (int32_t i = 0; i < n; ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
        return s;
    }
    case vaUTF8String: return QString::fromUtf8(readBytes(readLength()));
    default: invalidValue();
    }
}

// The tag in the stream decides the decoding, so a wide property also accepts text stored in the
// code page or as UTF-8.
QString Reader::readWideString() { return readString(); }

QString Reader::readIdent()
{
    switch (readValue()) {
    case vaIdent: return readStr();
    case vaFalse: return QStringLiteral("False");
    case vaTrue: return QStringLiteral("True");
    case vaNil: return QStringLiteral("nil");
    case vaNull: return QStringLiteral("Null");
    default: invalidValue();
    }
}

bool Reader::readBoolean()
{
    switch (readValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: invalidValue();
    }
}

QChar Reader::readChar()
{
    const QString s = readString();
    if (s.size() != 1)
        invalidValue();
    return s[0];
}

// Reads a bare name: a length byte and the text, with no tag in front. Class names, component
// names, property names and set members are stored this way, while readString expects a tag.
QString Reader::readStr()
{
    const uint8_t n = readByte();
    return AnsiCodec::current().decode(readBytes(n));
}

void Reader::skipSetBody()
{
    // The loop condition consumes the closing zero. Any other byte was the length of a member
    // name, so the position goes back by one and the byte is read again as the count to skip.
    while (readByte() != 0) {
        m_stream.setPosition(m_stream.position() - 1);
        skipBytes(readByte());
    }
}

void Reader::skipValue()
{
    switch (readValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: return;
    case vaList:
        enter();
        while (!endOfList())
            skipValue();
        readListEnd();
        leave();
        return;
    case vaInt8: skipBytes(1); return;
    case vaInt16: skipBytes(2); return;
    case vaInt32: skipBytes(4); return;
    case vaExtended: skipBytes(10); return;
    case vaString:
    case vaIdent: skipBytes(readByte()); return;
    case vaBinary:
    case vaLString:
    case vaUTF8String: skipBytes(readLength()); return;
    case vaWString: {
        const int32_t n = readLength();
        if (n < 0)
            invalidValue();
        skipBytes(qint64(n) * 2);
        return;
    }
    case vaSet: skipSetBody(); return;
    case vaCollection:
        enter();
        while (!endOfList()) {
            const ValueType v = nextValue();
            if (v == vaInt8 || v == vaInt16 || v == vaInt32)
                readInteger();
            readListBegin();
            while (!endOfList())
                skipValue(); // property name is a raw string, value follows
            readListEnd();
        }
        readListEnd();
        leave();
        return;
    case vaSingle: skipBytes(4); return;
    case vaCurrency:
    case vaDate:
    case vaInt64: skipBytes(8); return;
    }
}

uint32_t Reader::readSet(const TypeInfo &type)
{
    if (readValue() != vaSet)
        invalidValue();
    uint32_t bits = 0;
    for (;;) {
        const QString name = readStr();
        if (name.isEmpty())
            break;
        // A set property without an element type, or a name that the type does not know, gives -1
        // and fails the value. The upper limit keeps the shift within 32 bits. Members numbered 1
        // and 3 give 2 + 8 = 10.
        const int v = type.elementType ? type.elementType->enumValue(name) : -1;
        if (v < 0 || v > 31)
            invalidValue();
        bits |= uint32_t(1) << v;
    }
    return bits;
}

// Expects the vaCollection tag to be consumed already. The stored items replace those the
// collection has, rather than adding to them. The catch branch repeats endUpdate and leave, so a
// failing item leaves neither the update lock nor the depth count behind.
void Reader::readCollection(Collection *collection)
{
    enter();
    collection->beginUpdate();
    try {
        collection->clear();
        while (!endOfList()) {
            const ValueType v = nextValue();
            if (v == vaInt8 || v == vaInt16 || v == vaInt32)
                readInteger(); // the item's stored order is not used when reading
            CollectionItem *item = collection->add();
            readListBegin();
            const QString saved = m_propPath;
            while (!endOfList())
                readProperty(item);
            m_propPath = saved;
            readListEnd();
        }
        readListEnd();
    } catch (...) {
        collection->endUpdate();
        leave();
        throw;
    }
    collection->endUpdate();
    leave();
}

const ClassInfo *Reader::findComponentClass(const QString &className)
{
    const ClassInfo *info = ClassRegistry::getClass(className);
    if (!info && onFindComponentClass)
        onFindComponentClass(*this, className, info);
    // Callers cast the new instance to Component without a check, so a class that is registered
    // but is no component must be refused here, including one supplied by the hook.
    if (!info || !info->isComponent())
        throw EClassNotFound(kClassNotFound.arg(className));
    return info;
}

// Reads a list of components, each with its own signature, up to the end mark. `proc` gets each
// one as soon as it is read, when its references are still open and loaded() has not run. A
// component that the error hook let pass is null and is not reported.
void Reader::readComponents(Component *owner, Component *parent, const std::function<void(Component *)> &proc)
{
    setRoot(owner);
    m_owner = owner;
    m_parent = parent;
    m_fixups.clear();
    m_loaded.clear();
    while (!endOfList()) {
        readSignature();
        Component *c = readComponent(nullptr);
        if (c && proc)
            proc(c);
    }
    readListEnd();
    // References are filled in before the first loaded() runs, so that call can already use the
    // components its object points to.
    fixupReferences();
    // Children were appended before their parents, so every component's loaded() sees its
    // children already loaded.
    const std::vector<Component *> loaded = std::move(m_loaded);
    m_loaded.clear();
    for (Component *c : loaded)
        c->loaded();
}

Component *Reader::readRootComponent(Component *root)
{
    readSignature();
    // The class and the name come first: the root is made before its properties are read.
    const uint8_t prefix = peekByte();
    // A byte of F0 or more is a prefix with flags in its low four bits; a lower one is already the
    // length of the class name and must stay unread. A root has no siblings, so a stored child
    // position is read just to get past it.
    if ((prefix & 0xF0) == 0xF0) {
        readByte();
        if (prefix & ffChildPos)
            readInteger();
    }
    const QString className = readStr();
    const QString name = readStr();
    bool created = false;
    // With a root passed in, the stored class name is not compared with its class; the stream is
    // simply applied to that object. Its name is replaced by the stored one either way.
    if (!root) {
        root = static_cast<Component *>(findComponentClass(className)->newInstance(nullptr));
        created = true;
    }
    try {
        setRoot(root);
        m_owner = root->getChildOwner() ? root->getChildOwner() : root;
        m_parent = nullptr;
        m_fixups.clear();
        m_loaded.clear();
        root->setStateFlag(csLoading);
        root->setStateFlag(csReading);
        root->setName(name);
        root->readState(*this);
        root->clearStateFlag(csReading);
        // The root joins the list after its children, which readComponent added during readState,
        // so its loaded() runs last.
        m_loaded.push_back(root);
        fixupReferences();
        const std::vector<Component *> loaded = std::move(m_loaded);
        m_loaded.clear();
        for (Component *c : loaded)
            c->loaded();
    } catch (...) {
        // A root made here is freed on failure, since the caller never receives it. A root that
        // was passed in still belongs to the caller and stays, with whatever had been read into
        // it.
        if (created)
            root->free();
        throw;
    }
    return root;
}

Component *Reader::readComponent(Component *component)
{
    enter();
    // Undoes enter on every way out, including the early return for a skipped component and
    // exceptions.
    struct Leave
    {
        Reader *r;
        ~Leave() { r->leave(); }
    } leaveGuard{this};

    uint8_t flags = 0;
    int childPos = 0;
    if ((peekByte() & 0xF0) == 0xF0) {
        flags = readByte() & 0x0F;
        if (flags & ffChildPos)
            childPos = readInteger();
    }
    const QString className = readStr();
    QString name = readStr();

    Component *result = component;
    bool created = false;
    // Everything this component and its children add to the pending references and to the loaded
    // list comes after these marks, as the lists only grow while it is read.
    const size_t fixupMark = m_fixups.size();
    const size_t loadedMark = m_loaded.size();
    if (!result) {
        try {
            result = static_cast<Component *>(findComponentClass(className)->newInstance(m_owner));
            created = true;
        } catch (const Exception &e) {
            // This covers an unknown class and a constructor that throws. The header has been read
            // by now, so skipComponent is told not to expect one. The null result tells the caller
            // that the component was passed over.
            if (!error(e.message()))
                throw;
            // Skip the whole component with its properties and children.
            skipComponent(false);
            return nullptr;
        }
    }

    try {
        result->setStateFlag(csLoading);
        // The parent is set before the name and the properties, so the component is already in its
        // place when readState runs. The hook gets the name before setName and can thus substitute
        // another one.
        result->setParentComponent(m_parent);
        if (onSetName)
            onSetName(*this, result, name);
        result->setName(name);
        result->setStateFlag(csReading);
        result->readState(*this);
        result->clearStateFlag(csReading);
        // The stored position is applied once the component is complete, and only if the stream
        // gave one and there is a parent to order it in.
        if ((flags & ffChildPos) && m_parent)
            m_parent->setChildOrder(result, childPos);
        // A component that was passed in may already be on the list (it is read into twice).
        if (created || std::find(m_loaded.begin(), m_loaded.end(), result) == m_loaded.end())
            m_loaded.push_back(result);
    } catch (...) {
        if (created) {
            // The failed component takes with it what was read into it (a band frees its
            // components, though the window owns them). Its entries and those of its children
            // leave the lists first, by position and without looking at them: an outer failure
            // must never see a component that is already freed.
            m_fixups.erase(m_fixups.begin() + qsizetype(std::min(fixupMark, m_fixups.size())), m_fixups.end());
            m_loaded.erase(m_loaded.begin() + qsizetype(std::min(loadedMark, m_loaded.size())), m_loaded.end());
            result->free();
        }
        throw;
    }
    return result;
}

// The mirror of Writer::writeData after its two names: properties, then children. Children are
// read with this component's own parent and owner in force, the root serving as owner when the
// component names none. Both are restored on success and on failure, so the next sibling is
// attached to the right parent.
void Reader::readData(Component *instance)
{
    while (!endOfList())
        readProperty(instance);
    readListEnd();
    Component *oldParent = m_parent;
    Component *oldOwner = m_owner;
    m_parent = instance->getChildParent();
    m_owner = instance->getChildOwner();
    if (!m_owner)
        m_owner = m_root;
    try {
        while (!endOfList())
            readComponent(nullptr);
        readListEnd();
    } catch (...) {
        m_parent = oldParent;
        m_owner = oldOwner;
        throw;
    }
    m_parent = oldParent;
    m_owner = oldOwner;
}

namespace {
/// A failure inside a class's own reading code: the stream is at an unknown place, so the value
/// cannot be skipped and the error is not offered to the error hook.
class EUnrecoverableRead : public EReadError
{
public:
    using EReadError::EReadError;
};
} // namespace

void Reader::readProperty(Persistent *instance)
{
    const QString path = readStr();
    m_propPath = path;
    const qint64 valueStart = position();
    try {
        const QStringList parts = path.split(u'.');
        Persistent *target = instance;
        // Walks all parts but the last: for "Title.Font.Size" it goes from the instance to Title
        // and on to Font, and "Size" is then set on the Font object. A step that is not an object
        // property, or whose object is null, ends in an error.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const PropInfo *p = target->classInfo().findProperty(parts[i]);
            if (!p)
                throw EReadError(kPropertyMissing.arg(path));
            Persistent *next = p->type->kind == TypeKind::Class && p->getObject ? p->getObject(target) : nullptr;
            if (!next)
                throw EReadError(kInvalidPath);
            target = next;
        }
        // m_propName is the signal between this method and defineProperty. defineProperties offers
        // every extra property the class has, and the one that matches clears the name. If the
        // name is still there afterwards, nobody took it and the property does not exist.
        m_propName = parts.last();
        if (const PropInfo *p = target->classInfo().findProperty(m_propName)) {
            readPropValue(target, *p);
        } else {
            try {
                target->defineProperties(*this);
            } catch (const std::exception &e) {
                throw EUnrecoverableRead(QString::fromUtf8(e.what()));
            }
            if (!m_propName.isEmpty())
                throw EReadError(kPropertyMissing.arg(path));
        }
    } catch (const EUnrecoverableRead &) {
        // This handler must stand before the one for Exception, which is a base class and would
        // otherwise catch the error and offer it to the hook.
        m_propName.clear();
        throw;
    } catch (const Exception &e) {
        m_propName.clear();
        if (!error(e.message()))
            throw;
        // Handled: step over the value that failed and go on with the next property.
        setPosition(valueStart);
        skipValue();
    }
    m_propName.clear();
}

// Passes over a component without creating anything, following the order writeData uses.
// `withHeader` is false when the caller has already read the prefix and both names; children are
// met with their headers still ahead.
void Reader::skipComponent(bool withHeader)
{
    enter();
    if (withHeader) {
        // The prefix byte is consumed only when the first test holds. Otherwise it is the length
        // of the class name, which readStr below needs.
        if ((peekByte() & 0xF0) == 0xF0 && (readByte() & ffChildPos))
            readInteger();
        readStr();
        readStr();
    }
    while (!endOfList()) {
        readStr();
        skipValue();
    }
    readListEnd();
    while (!endOfList())
        skipComponent(true);
    readListEnd();
    leave();
}

void Reader::readPropValue(Persistent *instance, const PropInfo &prop)
{
    const TypeInfo &type = *prop.type;
    // Object properties are exempt because a sub-object is filled in place and needs no setter.
    // References are checked separately further down through setObject.
    if (!prop.hasSetter && type.kind != TypeKind::Class)
        throw EReadError(kInvalidValue);
    switch (type.kind) {
    case TypeKind::Integer: {
        int64_t v = 0;
        // An integer may be stored as a name when its type has an identifier map, the reverse of
        // what Writer::writeProperty does. A name the map does not know is an invalid value, not
        // 0.
        if (nextValue() == vaIdent) {
            const QString ident = readIdent();
            int32_t n = 0;
            if (!type.identMap || !type.identMap->toInt(ident, n))
                invalidValue();
            v = n;
        } else {
            v = readInt64();
        }
        prop.setOrd(instance, v);
        return;
    }
    case TypeKind::Char:
    case TypeKind::WChar: prop.setOrd(instance, readChar().unicode()); return;
    case TypeKind::Enumeration: {
        int v = -1;
        // nextValue consumes nothing, so it may be asked twice. The tags for False and True give 0
        // and 1 for any enumeration; the others go by name, and an unknown name fails the check
        // below.
        if (nextValue() == vaFalse || nextValue() == vaTrue)
            v = readBoolean() ? 1 : 0;
        else
            v = type.enumValue(readIdent());
        if (v < 0 || (&type == &types::boolean() && v > 1))
            invalidValue();
        prop.setOrd(instance, v);
        return;
    }
    case TypeKind::Set: prop.setOrd(instance, readSet(type)); return;
    case TypeKind::Int64: prop.setOrd(instance, readInt64()); return;
    case TypeKind::Float: {
        // An infinity or a NaN, or a value that becomes one in the property's type (only a
        // damaged binary stream holds such) is no value of any property, and the text form could
        // not carry it back: refused like any invalid value.
        const long double v = readFloat();
        // The test is made in the type the property really has: 1e300 is finite as a double but
        // becomes infinite as a float, so it is refused for a Single property and accepted for a
        // Double one.
        const bool fits = type.floatType == FloatType::Single ? std::isfinite(float(v))
                          : type.floatType == FloatType::Extended ? std::isfinite(v)
                                                                   : std::isfinite(double(v));
        if (!fits)
            invalidValue();
        prop.setFloat(instance, v);
        return;
    }
    case TypeKind::String:
    case TypeKind::LString:
    case TypeKind::WString:
        // Raw bytes become one character each without going through the code page, so the byte B0
        // arrives as the character 0xB0. The wide form, which the writer uses for bytes that are
        // no text, goes through readString and yields the same characters.
        if (prop.byteString && (nextValue() == vaString || nextValue() == vaLString)) {
            const ValueType tag = readValue();
            prop.setStr(instance, QString::fromLatin1(readBytes(tag == vaString ? readByte() : readLength())));
        } else
            prop.setStr(instance, readString());
        return;
    case TypeKind::Variant: {
        QVariant v;
        switch (nextValue()) {
        // vaNull and vaNil must stay apart: the first gives a valid variant holding a null
        // pointer, which the writer stores as vaNull again, while the second leaves the variant
        // invalid, which the writer does not store at all.
        case vaNull: readValue(); v = QVariant::fromValue(nullptr); break;
        case vaNil: readValue(); break;
        case vaFalse:
        case vaTrue: v = readBoolean(); break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64: v = qlonglong(readInt64()); break;
        case vaExtended:
        case vaSingle:
        case vaCurrency:
        case vaDate: {
            const long double f = readFloat();
            if (!std::isfinite(double(f)))
                invalidValue();
            v = double(f);
            break;
        }
        default: v = readString();
        }
        prop.setVariant(instance, v);
        return;
    }
    case TypeKind::Method: {
        if (nextValue() == vaNil) {
            readValue();
            prop.setMethod(instance, MethodRef{});
            return;
        }
        const QString name = readIdent();
        // The method is sought in the root by name, and the hook then has the last word, whether
        // the lookup succeeded or not. It runs for found methods as well.
        MethodRef ref = rtti::methodByName(m_root, name);
        bool failed = !ref.isAssigned();
        if (onFindMethod)
            onFindMethod(*this, name, ref, failed);
        if (failed)
            invalidValue();
        if (ref.isAssigned()) {
            // An event refuses a method whose signature differs from its own: Event::setMethod
            // finds no matching invoker and returns false.
            if (!prop.setMethod(instance, ref))
                invalidValue();
        } else {
            // The hook let the name pass without a handler: keep it as text for writing back.
            MethodRef unbound;
            // Event::setMethod keeps the name of a reference without code, and
            // Writer::writeProperty stores that name again, so the event survives loading and
            // saving even though it has no handler.
            unbound.storedName = name;
            prop.setMethod(instance, unbound);
        }
        return;
    }
    case TypeKind::Class: {
        // The ordinary properties of a sub-object arrive under dotted names, so the one value that
        // may stand under its own name is the item list of a collection. Anything else is invalid.
        if (prop.role == ClassRole::SubObject) {
            Persistent *owned = prop.getObject(instance);
            auto *collection = dynamic_cast<Collection *>(owned);
            if (nextValue() == vaCollection && collection) {
                readValue();
                readCollection(collection);
                return;
            }
            invalidValue();
        }
        if (!prop.setObject)
            invalidValue();
        if (nextValue() == vaNil) {
            readValue();
            prop.setObject(instance, nullptr);
            return;
        }
        const QString ref = readIdent();
        // The component named here may come later in the stream, so the assignment waits for
        // fixupReferences. The entry holds plain pointers to the instance and the property; that
        // is why readComponent drops the entries of a component it frees.
        m_fixups.push_back(Fixup{instance, &prop, ref, m_root});
        return;
    }
    case TypeKind::Unknown: invalidValue();
    }
}

// Follows a dotted name one part at a time. For "Data1.Table1" the first part is sought among the
// root's components and then among the global ones, and Table1 is sought inside what was found. A
// part that is not found ends the search with null.
Component *Reader::resolveReference(const QString &reference, Component *root) const
{
    const QStringList parts = reference.split(u'.');
    Component *current = nullptr;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (i == 0) {
            // The order settles clashes: a component inside the root wins over the root's own
            // name, and that wins over a global component. The root's own name counts only when it
            // is the whole reference. The assignment in the second condition leaves `current` null
            // on a miss, and the next cases then set it.
            if (part.compare(QLatin1String("Owner"), Qt::CaseInsensitive) == 0)
                current = root;
            else if (root && (current = root->findComponent(part)))
                ;
            else if (root && parts.size() == 1 && root->name().compare(part, Qt::CaseInsensitive) == 0)
                current = root;
            else
                current = Application::findGlobalComponent(part);
        } else if (part.compare(QLatin1String("Owner"), Qt::CaseInsensitive) == 0) {
            current = current->owner();
        } else {
            current = current->findComponent(part);
        }
        if (!current)
            return nullptr;
    }
    return current;
}

void Reader::fixupReferences()
{
    // The list is emptied before any setter runs, so the loop works on a copy that a setter
    // starting another read cannot disturb.
    std::vector<Fixup> fixups = std::move(m_fixups);
    m_fixups.clear();
    for (const Fixup &f : fixups) {
        // An unresolved name leaves the reference empty; report objects resolve some of them
        // by stored name later.
        Component *target = resolveReference(f.reference, f.root);
        if (!target)
            continue;
        // A name may lead to a component of another class than the property holds. The property is
        // then left untouched instead of handing its setter an object of the wrong type.
        if (f.prop->type->classType && !target->inheritsFrom(*f.prop->type->classType))
            continue;
        f.prop->setObject(f.instance, target);
    }
}

void Reader::defineProperty(const QString &name, const std::function<void(Reader &)> &readProc,
                            const std::function<void(Writer &)> &, bool)
{
    if (m_propName.isEmpty() || !readProc || name.compare(m_propName, Qt::CaseInsensitive) != 0)
        return;
    // Clearing the name tells readProperty that the property was taken. It happens before the
    // callback, because that may read further properties through this reader, and they use the
    // same field.
    m_propName.clear();
    readProc(*this);
}

void Reader::defineBinaryProperty(const QString &name, const std::function<void(Stream &)> &readProc,
                                  const std::function<void(Stream &)> &, bool)
{
    if (m_propName.isEmpty() || !readProc || name.compare(m_propName, Qt::CaseInsensitive) != 0)
        return;
    m_propName.clear();
    if (readValue() != vaBinary)
        invalidValue();
    // The callback works on its own copy of exactly the stored bytes. However much of it is read,
    // the reader itself already stands behind the value.
    MemoryStream data(readBytes(readLength()));
    readProc(data);
}

} // namespace vcl
