// core/ppRTTITable.h
// The member tables that script descriptors are made of, and the builder that fills them with typed
// accessors. A descriptor lists its members once, in the order a script sees them; the generic
// operations of TraRTTI answer every descriptor question from the table.
#pragma once
#include "core/ppRTTI.h"

#include "platform/vcl/Classes.h"
#include "platform/vcl/Exceptions.h"

#include <functional>
#include <type_traits>

enum class TraMemberKind : uint8_t { Property, Indexed, Method, Event };

/// How a script may use a property: r (read only), rw (written through the setter), r-written (the
/// record says read-only, yet a write goes through) and rw-not-written (the record allows a write
/// that only a published property of the object's actual class can take).
enum class TraAccess : uint8_t { R, RW, RWritten, RWNotWritten };

/// One parameter of a method or event as scripts see it. The tables list most parameters by name,
/// kind and class only, so the constructor gives the rest their usual values.
struct TraParamSpec
{
    TraParamSpec() = default;
    TraParamSpec(QString aName, TraDataKind aKind = dkUnsupported, const vcl::ClassInfo *aClass = nullptr,
                 QString aTypeName = QString(), bool aConst = false, bool aVar = false)
        : name(std::move(aName)), kind(aKind), classType(aClass), typeName(std::move(aTypeName)),
          isConst(aConst), isVar(aVar)
    {
    }
    QString name;
    TraDataKind kind = dkUnsupported;
    const vcl::ClassInfo *classType = nullptr;
    QString typeName;
    bool isConst = false;
    bool isVar = false;
};

struct TraMember
{
    QString name;
    TraMemberKind kind = TraMemberKind::Property;
    TraDataKind dataKind = dkUnsupported;
    const vcl::ClassInfo *classType = nullptr;
    /// The class of a member whose class lives in a layer above the descriptor's (a device, a
    /// design control), found by name among the classes those layers enter (ppRegisterRTTIClass).
    QString className;
    QString typeName;
    TraAccess access = TraAccess::R;
    int eventId = -1;
    std::vector<TraParamSpec> params; ///< with "Result" last where the member answers one
    std::function<QVariant(vcl::Object *)> get;
    std::function<void(vcl::Object *, const QVariant &)> set;
    std::function<void(vcl::Object *, TraParamList &)> call;
    /// Answered by GetPropValue only: GetPropRec does not describe it.
    bool undescribed = false;
    /// GetPropRec leaves the parameters out of the record (GetParams still builds them).
    bool paramsInRecord = true;

    bool readOnly() const { return kind != TraMemberKind::Property || access == TraAccess::R || access == TraAccess::RWritten; }
    /// The member's class: its own reference, else the one entered under its class name.
    const vcl::ClassInfo *resolvedClass() const;
};

struct TraMemberTable
{
    std::vector<TraMember> members;
    QStringList appended;      ///< what GetPropList adds after the parent's names
    QStringList removedEvents; ///< what GetEventList takes out of the parent's names
    /// The member an empty name stands for (a default indexed property), -1 for none.
    int defaultIndex = -1;
    const TraMember *find(const QString &aName) const;
};

/// Enters a class that a descriptor of a lower layer names by its class name only (the devices of
/// the print flow, the design controls). Entered by the owning layer's start-up, removed at its
/// shut-down.
void ppRegisterRTTIClass(const vcl::ClassInfo &aClass);
void ppUnRegisterRTTIClass(const vcl::ClassInfo &aClass);
/// The class entered under that name (case-insensitive), or null.
const vcl::ClassInfo *ppFindRTTIClass(const QString &aName);

// ---- Value cells -------------------------------------------------------------------------------

namespace tra {

/// Raised when a written cell cannot become the property's type (an object of another class).
VCL_EXCEPTION(ETraValueError, vcl::Exception)

template <class T>
QVariant toCell(const T &v)
{
    if constexpr (std::is_pointer_v<T>)
        return QVariant::fromValue<vcl::Object *>(const_cast<vcl::Object *>(static_cast<const vcl::Object *>(v)));
    else if constexpr (std::is_enum_v<T>)
        return QVariant(int(v));
    else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                       std::is_same_v<T, QString> || std::is_same_v<T, QVariant> || std::is_same_v<T, qint64>)
        return QVariant::fromValue(v);
    else if constexpr (std::is_integral_v<T>)
        return QVariant(int(v));
    else
        return QVariant::fromValue(v);
}

vcl::Object *cellObject(const QVariant &v);

template <class T>
T fromCell(const QVariant &v)
{
    if constexpr (std::is_pointer_v<T>) {
        vcl::Object *o = cellObject(v);
        if (!o)
            return nullptr;
        auto *typed = dynamic_cast<T>(o);
        if (!typed)
            throw ETraValueError(QStringLiteral("%1 is not of the property's class").arg(o->classInfo().name()));
        return typed;
    } else if constexpr (std::is_enum_v<T>)
        return T(v.toInt());
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else if constexpr (std::is_same_v<T, float>)
        return v.toFloat();
    else if constexpr (std::is_same_v<T, double>)
        return v.toDouble();
    else if constexpr (std::is_same_v<T, QString>)
        return v.toString();
    else if constexpr (std::is_same_v<T, QVariant>)
        return v;
    else if constexpr (std::is_integral_v<T>)
        return T(v.toLongLong());
    else
        return v.value<T>();
}

template <class S>
struct SetterArg;
template <class C, class A>
struct SetterArg<void (C::*)(A)>
{
    using type = std::decay_t<A>;
};
template <class L, class C, class A>
struct SetterArg<void (L::*)(C *, A) const>
{
    using type = std::decay_t<A>;
};
template <class S>
    requires requires { &S::operator(); }
struct SetterArg<S> : SetterArg<decltype(&S::operator())>
{
};

/// The argument of parameter aIndex (zero when unset); "Index" parameters are int32.
int32_t argInt(const TraParamList &aList, int aIndex);
QString argString(const TraParamList &aList, int aIndex);
bool argBool(const TraParamList &aList, int aIndex);
vcl::Object *argObject(const TraParamList &aList, int aIndex);

/// Indexed properties answer an element or raise the list error a script can catch.
inline void checkIndex(int aIndex, int aCount)
{
    if (aIndex < 0 || aIndex >= aCount)
        throw vcl::EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

/// Stores a result into parameter aIndex through the variable type its kind stands for.
void setResult(TraParamList &aList, int aIndex, TraDataKind aKind, const QVariant &aValue);

/// Builds a descriptor's member table for class C with typed getters, setters and calls.
template <class C>
class TableBuilder
{
public:
    explicit TableBuilder(TraMemberTable &aTable) : m_table(aTable) {}

    /// A property read through aGetter (callable on C *) and, when given, written through aSetter
    /// (a member function or a callable taking C * and the value).
    template <class G, class S = std::nullptr_t>
    TableBuilder &prop(const QString &aName, TraDataKind aKind, TraAccess aAccess, G aGetter, S aSetter = nullptr)
    {
        TraMember &m = add(aName, TraMemberKind::Property, aKind);
        m.access = aAccess;
        m.get = [aGetter](vcl::Object *o) { return toCell(std::invoke(aGetter, static_cast<C *>(o))); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using A = typename SetterArg<S>::type;
            m.set = [aSetter](vcl::Object *o, const QVariant &v) { std::invoke(aSetter, static_cast<C *>(o), fromCell<A>(v)); };
        }
        return *this;
    }
    /// A dkClass property of class aClass.
    template <class G, class S = std::nullptr_t>
    TableBuilder &classProp(const QString &aName, const vcl::ClassInfo &aClass, TraAccess aAccess, G aGetter,
                            S aSetter = nullptr)
    {
        prop(aName, dkClass, aAccess, aGetter, aSetter);
        m_table.members.back().classType = &aClass;
        return *this;
    }
    /// A dkClass property whose class is entered by a higher layer under aClassName.
    template <class G, class S = std::nullptr_t>
    TableBuilder &classPropNamed(const QString &aName, const QString &aClassName, TraAccess aAccess, G aGetter,
                                 S aSetter = nullptr)
    {
        prop(aName, dkClass, aAccess, aGetter, aSetter);
        m_table.members.back().className = aClassName;
        return *this;
    }
    /// A dkEnum property of the enumeration type aTypeName.
    template <class G, class S = std::nullptr_t>
    TableBuilder &enumProp(const QString &aName, const QString &aTypeName, TraAccess aAccess, G aGetter,
                           S aSetter = nullptr)
    {
        prop(aName, dkEnum, aAccess, aGetter, aSetter);
        m_table.members.back().typeName = aTypeName;
        return *this;
    }
    /// Names the member last added as written through another descriptor or nowhere (the record alone).
    TableBuilder &described(const QString &aName, TraDataKind aKind, TraAccess aAccess,
                            const vcl::ClassInfo *aClass = nullptr, const QString &aTypeName = QString())
    {
        TraMember &m = add(aName, TraMemberKind::Property, aKind);
        m.access = aAccess;
        m.classType = aClass;
        m.typeName = aTypeName;
        return *this;
    }
    /// An indexed property: "Index" (dkInteger) then "Result" of aKind; aGetter(C *, int) answers
    /// the element and raises vcl::EListError for an index outside the list.
    template <class G>
    TableBuilder &indexed(const QString &aName, TraDataKind aKind, const vcl::ClassInfo *aClass, G aGetter,
                          const QString &aIndexName = QStringLiteral("Index"), TraDataKind aIndexKind = dkInteger)
    {
        TraMember &m = add(aName, TraMemberKind::Indexed, aKind);
        m.classType = aClass;
        m.params = {{aIndexName, aIndexKind}, {QStringLiteral("Result"), aKind, aClass}};
        m.call = [aGetter, aKind](vcl::Object *o, TraParamList &p) {
            QVariant value;
            if constexpr (std::is_invocable_v<G, C *, QString>)
                value = toCell(std::invoke(aGetter, static_cast<C *>(o), argString(p, 0)));
            else
                value = toCell(std::invoke(aGetter, static_cast<C *>(o), argInt(p, 0)));
            setResult(p, 1, aKind, value);
        };
        return *this;
    }
    /// A method with the parameters aParams; aCall(C *, TraParamList &) reads and stores them.
    template <class F>
    TableBuilder &method(const QString &aName, std::vector<TraParamSpec> aParams, F aCall)
    {
        TraMember &m = add(aName, TraMemberKind::Method, dkMethod);
        m.params = std::move(aParams);
        m.call = [aCall](vcl::Object *o, TraParamList &p) { std::invoke(aCall, static_cast<C *>(o), p); };
        return *this;
    }
    /// A method without parameters.
    template <class F>
    TableBuilder &method(const QString &aName, F aCall)
    {
        return method(aName, {}, [aCall](C *c, TraParamList &) { std::invoke(aCall, c); });
    }
    /// An event sent under notification number aEventId, with the parameters it carries.
    TableBuilder &event(const QString &aName, int aEventId, std::vector<TraParamSpec> aParams = {})
    {
        TraMember &m = add(aName, TraMemberKind::Event, dkMethod);
        m.eventId = aEventId;
        m.params = std::move(aParams);
        return *this;
    }
    /// Makes the member last added the one an empty member name stands for.
    TableBuilder &isDefault()
    {
        m_table.defaultIndex = int(m_table.members.size()) - 1;
        return *this;
    }
    /// Makes the member last added one that is read but not described.
    TableBuilder &undescribed()
    {
        m_table.members.back().undescribed = true;
        return *this;
    }
    /// Makes the method last added one whose record carries no parameter list.
    TableBuilder &paramsNotInRecord()
    {
        m_table.members.back().paramsInRecord = false;
        return *this;
    }
    TableBuilder &appends(const QStringList &aNames)
    {
        m_table.appended = aNames;
        return *this;
    }
    TableBuilder &removesEvents(const QStringList &aNames)
    {
        m_table.removedEvents = aNames;
        return *this;
    }

private:
    TraMember &add(const QString &aName, TraMemberKind aKind, TraDataKind aDataKind)
    {
        TraMember m;
        m.name = aName;
        m.kind = aKind;
        m.dataKind = aDataKind;
        m_table.members.push_back(std::move(m));
        return m_table.members.back();
    }
    TraMemberTable &m_table;
};

} // namespace tra

/// Declares a descriptor class Tra<Class>RTTI for class C with parent descriptor P. Its table and
/// RefClass are defined with TRA_DEFINE_DESCRIPTOR in the layer's descriptor unit.
#define TRA_DECLARE_DESCRIPTOR(Name, P)                                                           \
    class Name : public P                                                                         \
    {                                                                                             \
    public:                                                                                       \
        static const Name &instance();                                                            \
        const vcl::ClassInfo &RefClass() const override;                                          \
        const TraMemberTable *OwnMembers() const override;                                        \
        const TraRTTI *ParentDescriptor() const override { return &P::instance(); }               \
    };

/// Defines the descriptor Name of class C; the block after it fills `b`, a tra::TableBuilder<C>.
#define TRA_DEFINE_DESCRIPTOR(Name, C)                                                            \
    const Name &Name::instance()                                                                  \
    {                                                                                             \
        static const Name descriptor;                                                             \
        return descriptor;                                                                        \
    }                                                                                             \
    const vcl::ClassInfo &Name::RefClass() const { return C::staticClassInfo(); }                 \
    static void Name##_fill(tra::TableBuilder<C> &b);                                             \
    const TraMemberTable *Name::OwnMembers() const                                                \
    {                                                                                             \
        static const TraMemberTable table = [] {                                                  \
            TraMemberTable t;                                                                     \
            tra::TableBuilder<C> b(t);                                                            \
            Name##_fill(b);                                                                       \
            return t;                                                                             \
        }();                                                                                      \
        return &table;                                                                            \
    }                                                                                             \
    static void Name##_fill(tra::TableBuilder<C> &b)
