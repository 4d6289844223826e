// platform/vcl/ClassBuilder.h
#pragma once
#include "platform/vcl/Classes.h"

#include <concepts>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>

namespace vcl {

/// Defines T::staticClassInfo(). Put it in T's .cpp file. The class's stored name is its C++ name.
#define VCL_DEFINE_CLASS(T) VCL_DEFINE_CLASS_NAMED(T, #T)
/// The same for a platform class whose stored name differs from its C++ name
/// (vcl::StringList is stored as "TStringList").
/// Whether T overrides Component::notification is asked inside T's own member, where an override
/// declared protected is visible.
#define VCL_DEFINE_CLASS_NAMED(T, storedName)                                                     \
    vcl::ClassInfo &T::staticClassInfo()                                                          \
    {                                                                                             \
        static vcl::ClassInfo info(                                                               \
            QStringLiteral(storedName), &T::inherited::staticClassInfo(), vcl::detail::factoryFor<T>(), \
            vcl::detail::describerFor<T>(), &typeid(T), [](auto type) {                          \
                using U = typename decltype(type)::type;                                          \
                if constexpr (std::is_base_of_v<vcl::Component, U>)                               \
                    return vcl::detail::replacesNotification(&U::notification);                   \
                else                                                                              \
                    return false;                                                                 \
            }(std::type_identity<T>{}));                                                          \
        return info;                                                                              \
    }

template <class T>
class ClassBuilder;

namespace detail {
/// True when the notification named is not Component's own.
template <class C>
constexpr bool replacesNotification(void (C::*)(Component *, Operation))
{
    return !std::is_same_v<C, Component>;
}

template <class T>
ClassInfo::Factory factoryFor()
{
    // Only a class with a constructor of no arguments can be made by its class reference.
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
        return nullptr;
    else
        return []() -> Object * { return new T; };
}

template <class T>
concept HasOwnDescribe = requires(ClassBuilder<T> &b) { T::describe(b); };

template <class T>
std::function<void(ClassInfo &)> describerFor()
{
    if constexpr (HasOwnDescribe<T>)
        return [](ClassInfo &info) {
            ClassBuilder<T> b(info);
            T::describe(b);
        };
    else
        return nullptr;
}

template <class M>
QByteArray codeKeyOf(M member)
{
    QByteArray key(sizeof(M), '\0');
    std::memcpy(key.data(), &member, sizeof(M));
    return key;
}

template <class V>
constexpr bool isOrdinalValue = std::is_same_v<V, bool> || std::is_integral_v<V> || std::is_enum_v<V> ||
                                std::is_same_v<V, QChar>;
template <class V>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<Set<E>> : std::true_type {};

template <class V>
int64_t toOrd(const V &v)
{
    if constexpr (IsSet<V>::value)
        return int64_t(v.bits());
    else if constexpr (std::is_same_v<V, QChar>)
        return int64_t(v.unicode());
    else
        return int64_t(v);
}

template <class V>
V fromOrd(int64_t n)
{
    if constexpr (IsSet<V>::value)
        return V::fromBits(uint32_t(n));
    else if constexpr (std::is_same_v<V, QChar>)
        return QChar(char16_t(n));
    else if constexpr (std::is_same_v<V, bool>)
        return n != 0;
    else
        return static_cast<V>(n);
}
} // namespace detail

/// Chains the optional parts of a property declaration: its default, its stored specifier.
template <class T, class V>
class PropBuilder
{
public:
    explicit PropBuilder(PropInfo &info) : m_info(info) {}
    /// The value at which the property is not written. Takes exactly V, so that a "yes" never
    /// becomes a bool default by accident.
    template <std::same_as<V> U>
    PropBuilder &defaultValue(U value)
    {
        static_assert(detail::isOrdinalValue<V> || detail::IsSet<V>::value, "only ordinal properties have a default");
        m_info.defaultOrd = detail::toOrd(value);
        return *this;
    }
    /// Always written, also where the ancestor declared a default.
    PropBuilder &noDefault()
    {
        m_info.defaultOrd.reset();
        return *this;
    }
    /// A string property whose characters are bytes (see PropInfo::byteString and
    /// byteStringAsText).
    PropBuilder &byteString(bool asText = false)
    {
        static_assert(std::is_same_v<V, QString>, "only string properties hold bytes");
        m_info.byteString = true;
        m_info.byteStringAsText = asText;
        return *this;
    }
    PropBuilder &stored(bool isStored)
    {
        if (isStored)
            m_info.stored = nullptr;
        else
            m_info.stored = [](const Object *) { return false; };
        return *this;
    }
    template <class Pred>
        requires std::is_member_function_pointer_v<Pred>
    PropBuilder &stored(Pred predicate)
    {
        m_info.stored = [predicate](const Object *o) { return std::invoke(predicate, static_cast<const T *>(o)); };
        return *this;
    }
    /// Replaces the type deduced from V (a Double that is stored as a TDateTime, say).
    PropBuilder &type(const TypeInfo &type)
    {
        m_info.type = &type;
        return *this;
    }

private:
    PropInfo &m_info;
};

/// Fills a class's published properties and methods. Used in T::describe, which runs once, the
/// first time the class's properties are asked for:
///     b.prop("AutoSize", &TppLabel::autoSize, &TppLabel::setAutoSize).defaultValue(true);
///     b.subObject("Font", &TppLabel::font);
///     b.event("OnPrint", &TppLabel::m_onPrint);
///     b.redeclare("Height").stored(false);
template <class T>
class ClassBuilder
{
public:
    explicit ClassBuilder(ClassInfo &info) : m_info(info) {}

    /// A read-write property. The stored kind follows the getter's value type.
    template <class G, class S>
    auto prop(const QString &name, G getter, S setter)
    {
        using V = std::decay_t<std::invoke_result_t<G, const T &>>;
        PropInfo &p = m_info.declare(name);
        bind<V>(p, getter, setter);
        return PropBuilder<T, V>(p);
    }
    /// A read-only property: listed, never written.
    template <class G>
    auto prop(const QString &name, G getter)
    {
        using V = std::decay_t<std::invoke_result_t<G, const T &>>;
        PropInfo &p = m_info.declare(name);
        bind<V>(p, getter, nullptr);
        return PropBuilder<T, V>(p);
    }
    /// An object that belongs to the instance and is stored through its own properties
    /// ("Font.Name"). `setter`, when given, is used by assignments by name.
    template <class G, class S = std::nullptr_t>
    auto subObject(const QString &name, G getter, S setter = nullptr)
    {
        using P = std::remove_pointer_t<std::decay_t<std::invoke_result_t<G, const T &>>>;
        PropInfo &p = m_info.declare(name);
        bind<P *>(p, getter, setter);
        p.role = ClassRole::SubObject;
        p.hasSetter = true; // an owned object is always written through its own properties
        return PropBuilder<T, P *>(p);
    }
    /// An event: a field of type Event<...> (anything derived from EventBase).
    template <class E>
        requires std::derived_from<E, EventBase>
    auto event(const QString &name, E T::*field, const TypeInfo *type = nullptr)
    {
        PropInfo &p = m_info.declare(name);
        static const TypeInfo genericMethod = [] {
            TypeInfo t;
            t.kind = TypeKind::Method;
            t.name = QStringLiteral("TNotifyEvent");
            return t;
        }();
        p.type = type ? type : (TypeSlot<E>::info ? TypeSlot<E>::info : &genericMethod);
        p.hasSetter = true;
        p.getMethod = [field](const Object *o) { return (static_cast<const T *>(o)->*field).method(); };
        p.setMethod = [field](Object *o, const MethodRef &r) { return (static_cast<T *>(o)->*field).setMethod(r); };
        return PropBuilder<T, MethodRef>(p);
    }
    /// A property of an ancestor declared again here: it keeps its place in the stored order and
    /// takes this class's default and stored specifier.
    template <class V>
    PropBuilder<T, V> redeclare(const QString &name)
    {
        return PropBuilder<T, V>(m_info.redeclare(name));
    }
    /// A published method, which stored event properties may name.
    template <class R, class C, class... A>
    void method(const QString &name, R (C::*member)(A...))
    {
        static_assert(std::is_base_of_v<C, T>);
        PublishedMethod &m = m_info.declareMethod(name);
        m.invoker = std::function<R(Object *, A...)>(
            [member](Object *self, A... args) -> R { return (static_cast<T *>(self)->*member)(args...); });
        m.codeKey = detail::codeKeyOf(member);
    }

private:
    template <class V, class G, class S>
    void bind(PropInfo &p, G getter, S setter)
    {
        p.type = typeInfoOf<V>();
        Q_ASSERT_X(p.type, "ClassBuilder::prop", "the property's value type has no type description");
        constexpr bool hasSetter = !std::is_same_v<S, std::nullptr_t>;
        p.hasSetter = hasSetter;
        auto get = [getter](const Object *o) -> V { return std::invoke(getter, static_cast<const T *>(o)); };
        if constexpr (detail::isOrdinalValue<V> || detail::IsSet<V>::value) {
            p.getOrd = [get](const Object *o) { return detail::toOrd<V>(get(o)); };
            if constexpr (hasSetter)
                p.setOrd = [setter](Object *o, int64_t n) { std::invoke(setter, static_cast<T *>(o), detail::fromOrd<V>(n)); };
        } else if constexpr (std::is_floating_point_v<V>) {
            p.getFloat = [get](const Object *o) { return static_cast<long double>(get(o)); };
            if constexpr (hasSetter)
                p.setFloat = [setter](Object *o, long double v) { std::invoke(setter, static_cast<T *>(o), static_cast<V>(v)); };
        } else if constexpr (std::is_same_v<V, QString>) {
            p.getStr = get;
            if constexpr (hasSetter)
                p.setStr = [setter](Object *o, const QString &v) { std::invoke(setter, static_cast<T *>(o), v); };
        } else if constexpr (std::is_same_v<V, QVariant>) {
            p.getVariant = get;
            if constexpr (hasSetter)
                p.setVariant = [setter](Object *o, const QVariant &v) { std::invoke(setter, static_cast<T *>(o), v); };
        } else if constexpr (std::is_pointer_v<V>) {
            using P = std::remove_pointer_t<V>;
            static_assert(std::is_base_of_v<Persistent, P>, "class-typed properties hold persistents");
            p.getObject = [get](const Object *o) -> Persistent * { return get(o); };
            if constexpr (hasSetter)
                p.setObject = [setter](Object *o, Persistent *v) {
                    std::invoke(setter, static_cast<T *>(o), static_cast<P *>(v));
                };
        } else {
            static_assert(sizeof(V) == 0, "unsupported published property type");
        }
    }

    ClassInfo &m_info;
};

} // namespace vcl
