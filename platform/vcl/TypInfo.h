// platform/vcl/TypInfo.h
#pragma once
#include <QString>
#include <QVariant>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace vcl {

class Object;
class Persistent;
class Component;
class ClassInfo;

/// The kinds of published values. The order and names are what script descriptors report.
enum class TypeKind { Unknown, Integer, Char, Enumeration, Float, String, Set, Class, Method, WChar, LString, WString, Variant, Int64 };
enum class FloatType { Single, Double, Extended, Comp, Currency };

/// Integer values that have names in stored templates: colours (clWhite), character sets
/// (GB2312_CHARSET), cursors. A value with a name is written as the name, any other as a number.
struct IdentMap
{
    std::vector<std::pair<int32_t, QString>> entries;
    bool toIdent(int32_t value, QString &ident) const;
    /// Case-insensitive.
    bool toInt(const QString &ident, int32_t &value) const;
};

/// A parameter of an event type, for the script descriptors.
struct MethodParam
{
    QString name;
    QString typeName;
    bool isVar = false;
    bool isConst = false;
};

/// The description of one published type: an enumeration with its value names, a set and its
/// element type, an integer with its identifier map, a float with its precision, a class, an event.
/// Type names are stored names ("TppTextAlignment", "Boolean", "TColor", "TFontStyles").
struct TypeInfo
{
    TypeKind kind = TypeKind::Unknown;
    QString name;
    // Enumeration: value names in ordinal order.
    std::vector<QString> enumNames;
    // Set: the element type (an enumeration).
    const TypeInfo *elementType = nullptr;
    // Integer: names of some values.
    const IdentMap *identMap = nullptr;
    FloatType floatType = FloatType::Double;
    // Class: the class.
    const ClassInfo *classType = nullptr;
    // Method: the parameters of the handler.
    std::vector<MethodParam> params;

    /// The ordinal of a value name of this enumeration, compared case-insensitively; -1 if none.
    int enumValue(const QString &valueName) const;
    /// The name of an ordinal, or "" when out of range.
    QString enumName(int value) const;
    int minValue() const { return 0; }
    int maxValue() const { return int(enumNames.size()) - 1; }
    bool isOrdinal() const
    {
        return kind == TypeKind::Integer || kind == TypeKind::Char || kind == TypeKind::Enumeration ||
               kind == TypeKind::Set || kind == TypeKind::WChar;
    }
};

/// A set of up to 32 elements of an enumeration, stored by element ordinal as a bit mask.
template <class E>
class Set
{
public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> elements)
    {
        for (E e : elements)
            m_bits |= bit(e);
    }
    static constexpr Set fromBits(uint32_t bits)
    {
        Set s;
        s.m_bits = bits;
        return s;
    }
    constexpr uint32_t bits() const { return m_bits; }
    constexpr bool contains(E e) const { return (m_bits & bit(e)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr Set &operator+=(E e) { m_bits |= bit(e); return *this; }
    constexpr Set &operator-=(E e) { m_bits &= ~bit(e); return *this; }
    constexpr Set operator+(Set o) const { return fromBits(m_bits | o.m_bits); }
    constexpr Set operator-(Set o) const { return fromBits(m_bits & ~o.m_bits); }
    constexpr Set operator*(Set o) const { return fromBits(m_bits & o.m_bits); }
    constexpr bool operator==(const Set &) const = default;

private:
    static constexpr uint32_t bit(E e) { return uint32_t(1) << uint32_t(e); }
    uint32_t m_bits = 0;
};

/// A published method of a class: the handlers that stored templates name ("ppReport1BeforePrint").
struct PublishedMethod
{
    QString name;
    /// std::function<R(Object *self, A...)> of the handler's signature.
    std::any invoker;
    /// Identity of the member function, to find the name of a handler bound in code.
    QByteArray codeKey;
};

/// What an event property holds as far as streaming is concerned: the object whose published
/// method handles it, and that method.
struct MethodRef
{
    Object *data = nullptr;
    const PublishedMethod *code = nullptr;
    /// A handler name read from a template but not bound (not a handler this program lets stored
    /// templates run). Kept so that the template is written back with the name it had.
    QString storedName;
    bool isAssigned() const { return code != nullptr; }
    bool operator==(const MethodRef &) const = default;
};

/// The streaming face of an event field (see Event.h).
class EventBase
{
public:
    virtual ~EventBase() = default;
    virtual bool isAssigned() const = 0;
    virtual MethodRef method() const = 0;
    /// Binds a published method. False when its signature does not fit this event.
    virtual bool setMethod(const MethodRef &ref) = 0;
    virtual void clear() = 0;
};

/// Whether a class-typed property refers to another component (stored as its name) or holds an
/// object that belongs to the instance (stored as its properties with a path: "Font.Name").
enum class ClassRole { Reference, SubObject };

/// One published property with type-erased access. Only the accessors of its kind are set.
struct PropInfo
{
    QString name;
    const TypeInfo *type = nullptr;
    ClassRole role = ClassRole::Reference;
    /// Ordinal default (enumeration ordinal, set bit mask, integer, 0/1 for Boolean); none means
    /// the value is always written.
    std::optional<int64_t> defaultOrd;
    /// Null: always stored. Otherwise asked before writing.
    std::function<bool(const Object *)> stored;
    bool hasSetter = false;
    /// A string whose characters stand for single bytes (0 to 255) rather than text: written as
    /// those bytes and read back byte for byte, whatever the code page. Bar code data needs it:
    /// a function character followed by a letter is also a valid double-byte character, and the
    /// code page would merge the two or lose a byte that opens no character.
    bool byteString = false;
    /// With byteString: bytes that are no text of the code page go as a wide string of one
    /// character per byte, which reads back as the same bytes. A layout's text form then stays text,
    /// which a text column of a server database takes; stored pages keep their bytes as they are.
    bool byteStringAsText = false;

    std::function<int64_t(const Object *)> getOrd;
    std::function<void(Object *, int64_t)> setOrd;
    std::function<long double(const Object *)> getFloat;
    std::function<void(Object *, long double)> setFloat;
    std::function<QString(const Object *)> getStr;
    std::function<void(Object *, const QString &)> setStr;
    std::function<Persistent *(const Object *)> getObject;
    std::function<void(Object *, Persistent *)> setObject;
    std::function<MethodRef(const Object *)> getMethod;
    std::function<bool(Object *, const MethodRef &)> setMethod;
    std::function<QVariant(const Object *)> getVariant;
    std::function<void(Object *, const QVariant &)> setVariant;

    bool isStored(const Object *instance) const { return !stored || stored(instance); }
};

/// Everything the program knows of a class at run time: its name and ancestor, how to make an
/// instance, its published properties in stored order and its published methods.
class ClassInfo
{
public:
    using Factory = Object *(*)();
    /// `cppType` is the C++ class described (VCL_DEFINE_CLASS gives it); `replacesNotification`
    /// tells whether that class or an ancestor overrides Component::notification.
    ClassInfo(const QString &name, ClassInfo *parent, Factory factory, std::function<void(ClassInfo &)> describer,
              const std::type_info *cppType = nullptr, bool replacesNotification = false);
    ClassInfo(const ClassInfo &) = delete;
    ClassInfo &operator=(const ClassInfo &) = delete;

    const QString &name() const { return m_name; }
    const ClassInfo *parent() const { return m_parent; }
    bool inheritsFrom(const ClassInfo &other) const;
    bool isAbstract() const { return m_factory == nullptr; }
    bool isComponent() const;
    /// The type description used by class-typed properties of this class.
    const TypeInfo &typeInfo() const { return m_typeInfo; }
    /// The C++ class described; null when not given. A C++ class without a VCL_CLASS of its own
    /// answers its ancestor's description, whose C++ class is then not its own.
    const std::type_info *cppType() const { return m_cppType; }
    /// Whether the C++ class described overrides Component::notification (itself or an ancestor).
    bool replacesNotification() const { return m_replacesNotification; }

    /// Two-phase creation: the C++ object with zeroed members, then the virtual create chain, then
    /// afterConstruction. If any step throws, the destroy chain runs, the memory goes and the
    /// exception goes on. `owner` is ignored for classes that are not components.
    Object *newInstance(Component *owner) const;

    /// Published properties in the order they are stored: the ancestor's first, a redeclared one
    /// in its ancestor's place, new ones after.
    const std::vector<const PropInfo *> &properties() const;
    /// Case-insensitive.
    const PropInfo *findProperty(const QString &name) const;
    /// Walks to the ancestors; case-insensitive.
    const PublishedMethod *findMethod(const QString &name) const;
    const PublishedMethod *findMethodByCode(const QByteArray &codeKey) const;

    // Used by ClassBuilder while describing.
    PropInfo &declare(const QString &name);
    PropInfo &redeclare(const QString &name);
    PublishedMethod &declareMethod(const QString &name);

private:
    void ensureDescribed() const;

    QString m_name;
    ClassInfo *m_parent;
    Factory m_factory;
    std::function<void(ClassInfo &)> m_describer;
    const std::type_info *m_cppType = nullptr;
    bool m_replacesNotification = false;
    TypeInfo m_typeInfo;
    mutable bool m_described = false;
    mutable bool m_describing = false;
    std::vector<std::unique_ptr<PropInfo>> m_declared;
    std::vector<std::unique_ptr<PublishedMethod>> m_methods;
    mutable std::vector<const PropInfo *> m_properties;
    mutable bool m_propertiesBuilt = false;
};

/// Streamable classes by name: what a template may create. Filled by the units' start-up code.
namespace ClassRegistry {
/// Raises EFilerError "A class named %s already exists" when another class has the name.
void registerClass(const ClassInfo &info);
void unregisterClass(const ClassInfo &info);
/// Null when no class of that name is registered (case-insensitive).
const ClassInfo *getClass(const QString &name);
/// Raises EClassNotFound "Class %s not found".
const ClassInfo &findClass(const QString &name);
} // namespace ClassRegistry

/// Published types by name (enumerations, sets, identifier-mapped integers), for the enumeration
/// look-ups of script descriptors and property editors.
namespace TypeRegistry {
void registerType(const TypeInfo &info);
void unregisterType(const TypeInfo &info);
const TypeInfo *findType(const QString &name);
} // namespace TypeRegistry

// ---- Mapping C++ value types to their type descriptions ---------------------------------------

template <class T>
struct TypeSlot
{
    static inline const TypeInfo *info = nullptr;
};

namespace types {
const TypeInfo &boolean();
const TypeInfo &integer();
const TypeInfo &int64();
const TypeInfo &character();
const TypeInfo &wideChar();
const TypeInfo &string();
const TypeInfo &wideString();
const TypeInfo &single();
const TypeInfo &doubleType();
const TypeInfo &extended();
const TypeInfo &currency();
const TypeInfo &dateTime();
const TypeInfo &variant();
} // namespace types

/// Describes enumeration E under its stored name with its value names in ordinal order, once.
template <class E>
const TypeInfo &defineEnum(const QString &name, std::initializer_list<const char *> valueNames)
{
    static_assert(std::is_enum_v<E>);
    if (!TypeSlot<E>::info) {
        auto *t = new TypeInfo; // type descriptions live as long as the program
        t->kind = TypeKind::Enumeration;
        t->name = name;
        for (const char *n : valueNames)
            t->enumNames.push_back(QString::fromLatin1(n));
        TypeSlot<E>::info = t;
    }
    TypeRegistry::registerType(*TypeSlot<E>::info);
    return *TypeSlot<E>::info;
}

/// Describes Set<E> under its stored name; E must be described first.
template <class E>
const TypeInfo &defineSet(const QString &name)
{
    if (!TypeSlot<Set<E>>::info) {
        auto *t = new TypeInfo;
        t->kind = TypeKind::Set;
        t->name = name;
        t->elementType = TypeSlot<E>::info;
        TypeSlot<Set<E>>::info = t;
    }
    TypeRegistry::registerType(*TypeSlot<Set<E>>::info);
    return *TypeSlot<Set<E>>::info;
}

/// Describes an integer type whose values may have names (an open enum such as TColor).
template <class T>
const TypeInfo &defineIdentInteger(const QString &name, const IdentMap *map)
{
    if (!TypeSlot<T>::info) {
        auto *t = new TypeInfo;
        t->kind = TypeKind::Integer;
        t->name = name;
        t->identMap = map;
        TypeSlot<T>::info = t;
    }
    TypeRegistry::registerType(*TypeSlot<T>::info);
    return *TypeSlot<T>::info;
}

template <class T>
const TypeInfo *typeInfoOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return &types::boolean();
    else if constexpr (std::is_same_v<T, QString>)
        return &types::string();
    else if constexpr (std::is_same_v<T, QChar>)
        return &types::wideChar();
    else if constexpr (std::is_same_v<T, char>)
        return &types::character();
    else if constexpr (std::is_same_v<T, float>)
        return &types::single();
    else if constexpr (std::is_same_v<T, double>)
        return &types::doubleType();
    else if constexpr (std::is_same_v<T, long double>)
        return &types::extended();
    else if constexpr (std::is_same_v<T, QVariant>)
        return &types::variant();
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
        return &types::int64();
    else if constexpr (std::is_integral_v<T>)
        return &types::integer();
    else if constexpr (std::is_pointer_v<T>)
        return &std::remove_pointer_t<T>::staticClassInfo().typeInfo();
    else
        return TypeSlot<T>::info;
}

// ---- Access by name (the helpers report objects and dialogs use) -------------------------------

namespace rtti {
bool hasProperty(const Object *instance, const QString &name);
const PropInfo *findProperty(const Object *instance, const QString &name);
/// These raise EPropertyError "Property %s does not exist" for an unknown name, and
/// "Invalid property type" when the property is not of the asked kind.
int64_t getOrdProp(const Object *instance, const QString &name);
void setOrdProp(Object *instance, const QString &name, int64_t value);
QString getEnumProp(const Object *instance, const QString &name);
void setEnumProp(Object *instance, const QString &name, const QString &valueName);
QString getStrProp(const Object *instance, const QString &name);
void setStrProp(Object *instance, const QString &name, const QString &value);
long double getFloatProp(const Object *instance, const QString &name);
void setFloatProp(Object *instance, const QString &name, long double value);
Persistent *getObjectProp(const Object *instance, const QString &name);
void setObjectProp(Object *instance, const QString &name, Persistent *value);
MethodRef getMethodProp(const Object *instance, const QString &name);
void setMethodProp(Object *instance, const QString &name, const MethodRef &value);
/// The published method `name` of `instance`'s class, bound to `instance`; unassigned if none.
MethodRef methodByName(Object *instance, const QString &name);
/// The name of the method of `root`'s class that `ref` names, or "" when `ref` is not one of
/// `root`'s published methods bound to `root`.
QString methodName(const Object *root, const MethodRef &ref);
} // namespace rtti

} // namespace vcl
