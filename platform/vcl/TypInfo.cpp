// platform/vcl/TypInfo.cpp
#include "platform/vcl/TypInfo.h"
#include "platform/vcl/CaseKey.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Exceptions.h"

#include <QHash>

namespace vcl {

// Describes classes, properties and types at run time and gives access to them by name. A
// ClassInfo fills itself on first need: ensureDescribed runs the parent's describer, then its own,
// which adds entries through declare, redeclare and declareMethod; properties and findProperty
// build lasting lists from these. The registries map lower-cased names to descriptions they only
// point to, so a description must stay alive while registered. The rtti functions find a PropInfo
// through the object's class and call its accessors, where a missing accessor marks a wrong type
// or a read-only property.
bool IdentMap::toIdent(int32_t value, QString &ident) const
{
    for (const auto &[v, n] : entries)
        if (v == value) {
            ident = n;
            return true;
        }
    return false;
}

// Ignores case. The first matching entry wins, and a miss leaves value untouched.
bool IdentMap::toInt(const QString &ident, int32_t &value) const
{
    for (const auto &[v, n] : entries)
        if (n.compare(ident, Qt::CaseInsensitive) == 0) {
            value = v;
            return true;
        }
    return false;
}

// The position in enumNames is the value, so the names must stand in the order of their numbers:
// "true" among False, True gives 1. A miss gives -1, which setEnumProp rejects.
int TypeInfo::enumValue(const QString &valueName) const
{
    for (size_t i = 0; i < enumNames.size(); ++i)
        if (enumNames[i].compare(valueName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TypeInfo::enumName(int value) const
{
    if (value < 0 || size_t(value) >= enumNames.size())
        return {};
    return enumNames[size_t(value)];
}

// ---- ClassInfo -------------------------------------------------------------------------------

ClassInfo::ClassInfo(const QString &name, ClassInfo *parent, Factory factory, std::function<void(ClassInfo &)> describer,
                     const std::type_info *cppType, bool replacesNotification)
    : m_name(name), m_parent(parent), m_factory(factory), m_describer(std::move(describer)), m_cppType(cppType),
      m_replacesNotification(replacesNotification)
{
    m_typeInfo.kind = TypeKind::Class;
    m_typeInfo.name = name;
    // The type entry points back to this object, so a copied ClassInfo would still name the
    // original as its class.
    m_typeInfo.classType = this;
}

// The walk starts with the class itself, so a class inherits from itself. Addresses are compared,
// which needs a single ClassInfo per class.
bool ClassInfo::inheritsFrom(const ClassInfo &other) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent)
        if (c == &other)
            return true;
    return false;
}

bool ClassInfo::isComponent() const { return inheritsFrom(Component::staticClassInfo()); }

// Builds in stages: the factory makes the bare object, create sets it up, and afterConstruction
// runs last. The owner matters only for components and is ignored for other classes.
Object *ClassInfo::newInstance(Component *owner) const
{
    if (!m_factory)
        throw EInvalidOperation(QStringLiteral("Cannot create an instance of the abstract class %1").arg(m_name));
    Object *obj = m_factory();
    try {
        if (isComponent())
            static_cast<Component *>(obj)->create(owner);
        else
            obj->create();
        obj->afterConstruction();
    } catch (...) {
        // As a failed constructor does: the destructor body runs on what was built.
        try {
            // An exception from destroy is swallowed so that the object is still deleted and the
            // caller sees the first error.
            obj->destroy();
        } catch (...) {
        }
        delete obj;
        throw;
    }
    return obj;
}

void ClassInfo::ensureDescribed() const
{
    // m_describing stops the recursion when a describer asks about its own class. Such a call sees
    // only what has been declared so far, and properties() or findProperty() would keep that
    // partial list for good, so a describer must not call them on its own class.
    if (m_described || m_describing)
        return;
    // redeclare looks properties up in the parent, so the parent's entries must be complete first.
    if (m_parent)
        m_parent->ensureDescribed();
    m_describing = true;
    if (m_describer)
        m_describer(const_cast<ClassInfo &>(*this));
    m_describing = false;
    m_described = true;
}

const std::vector<const PropInfo *> &ClassInfo::properties() const
{
    ensureDescribed();
    if (!m_propertiesBuilt) {
        m_properties = m_parent ? m_parent->properties() : std::vector<const PropInfo *>{};
        // With A and B from the parent and B and C declared here, the result is A, the new B, C.
        // The parent's list is not touched, as this one started as a copy.
        for (const auto &p : m_declared) {
            auto same = std::find_if(m_properties.begin(), m_properties.end(), [&](const PropInfo *q) {
                return q->name.compare(p->name, Qt::CaseInsensitive) == 0;
            });
            if (same != m_properties.end())
                *same = p.get(); // a redeclared property keeps its ancestor's place
            else
                m_properties.push_back(p.get());
        }
        m_propertiesBuilt = true;
    }
    return m_properties;
}

namespace {
/// The published properties of a class by name: those named in ASCII by their case key, the
/// others (never seen in practice) apart.
struct PropertyIndex
{
    QHash<QString, const PropInfo *> ascii;
    std::vector<const PropInfo *> others;
};
} // namespace

const PropInfo *ClassInfo::findProperty(const QString &name) const
{
    // Every stored value of every component is looked up here, so the names are keyed once per
    // class. Class descriptions live as long as the program, and so does their index (never
    // freed, as it may be asked while the program ends).
    static auto *indexes = new QHash<const ClassInfo *, PropertyIndex>;
    auto index = indexes->find(this);
    if (index == indexes->end()) {
        PropertyIndex byName;
        for (const PropInfo *p : properties()) {
            if (isAsciiName(p->name))
                byName.ascii.insert(caseKey(p->name), p);
            else
                byName.others.push_back(p);
        }
        // Describing a class inside properties() can index its parent through redeclare and so
        // change this hash. The iterator from the search above may be stale by now, so it is taken
        // anew from insert.
        index = indexes->insert(this, std::move(byName));
    }
    if (!isAsciiName(name)) {
        // A name outside ASCII may still equal a published name without folding to the same text
        // (a sign that folds to a Latin letter): compared one by one.
        for (const PropInfo *p : properties())
            if (p->name.compare(name, Qt::CaseInsensitive) == 0)
                return p;
        return nullptr;
    }
    // Published names are unique regardless of case, and ASCII names equal regardless of case
    // have one key.
    if (const PropInfo *p = index->ascii.value(caseKey(name)))
        return p;
    // An ASCII name can still equal a published name outside ASCII, as k equals the Kelvin sign
    // when case is ignored.
    for (const PropInfo *p : index->others)
        if (p->name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

// Searches from this class upwards, so a method declared again in a descendant hides the
// ancestor's.
const PublishedMethod *ClassInfo::findMethod(const QString &name) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        c->ensureDescribed();
        for (const auto &m : c->m_methods)
            if (m->name.compare(name, Qt::CaseInsensitive) == 0)
                return m.get();
    }
    return nullptr;
}

const PublishedMethod *ClassInfo::findMethodByCode(const QByteArray &codeKey) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        c->ensureDescribed();
        for (const auto &m : c->m_methods)
            if (m->codeKey == codeKey)
                return m.get();
    }
    return nullptr;
}

// The caller fills in the rest through the returned reference. It stays valid while more
// properties are added, since each entry is allocated on its own and only its pointer moves.
PropInfo &ClassInfo::declare(const QString &name)
{
    Q_ASSERT_X(m_describing, "ClassInfo::declare", "properties are declared only inside describe()");
    auto p = std::make_unique<PropInfo>();
    p->name = name;
    m_declared.push_back(std::move(p));
    return *m_declared.back();
}

PropInfo &ClassInfo::redeclare(const QString &name)
{
    const PropInfo *base = m_parent ? m_parent->findProperty(name) : nullptr;
    Q_ASSERT_X(base, "ClassInfo::redeclare", "only an ancestor's published property can be redeclared");
    // A full copy, accessors included: the caller changes just what differs, and the ancestor's
    // entry stays as it was.
    auto p = std::make_unique<PropInfo>(*base);
    m_declared.push_back(std::move(p));
    return *m_declared.back();
}

PublishedMethod &ClassInfo::declareMethod(const QString &name)
{
    auto m = std::make_unique<PublishedMethod>();
    m->name = name;
    m_methods.push_back(std::move(m));
    return *m_methods.back();
}

// ---- Registries ------------------------------------------------------------------------------

namespace {
// The map is created at the first call, so registration during static initialisation works in
// whatever order that runs.
QHash<QString, const ClassInfo *> &classes()
{
    static QHash<QString, const ClassInfo *> map;
    return map;
}
QHash<QString, const TypeInfo *> &typesByName()
{
    static QHash<QString, const TypeInfo *> map;
    return map;
}
} // namespace

void ClassRegistry::registerClass(const ClassInfo &info)
{
    const QString key = info.name().toLower();
    const ClassInfo *existing = classes().value(key);
    // Registering the same description again does nothing; a different one under the same name,
    // case ignored, is an error.
    if (existing == &info)
        return;
    if (existing)
        throw EFilerError(QStringLiteral("A class named %1 already exists").arg(info.name()));
    classes().insert(key, &info);
}

void ClassRegistry::unregisterClass(const ClassInfo &info)
{
    const QString key = info.name().toLower();
    // A class whose registration was refused must not remove the one that holds the name.
    if (classes().value(key) == &info)
        classes().remove(key);
}

const ClassInfo *ClassRegistry::getClass(const QString &name) { return classes().value(name.toLower()); }

const ClassInfo &ClassRegistry::findClass(const QString &name)
{
    const ClassInfo *info = getClass(name);
    if (!info)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
    return *info;
}

// Unlike a class, a type whose name is already taken replaces the earlier entry without an error.
void TypeRegistry::registerType(const TypeInfo &info) { typesByName().insert(info.name.toLower(), &info); }

void TypeRegistry::unregisterType(const TypeInfo &info)
{
    const QString key = info.name.toLower();
    // If B has replaced A under one name, unregistering A must leave B in place.
    if (typesByName().value(key) == &info)
        typesByName().remove(key);
}

const TypeInfo *TypeRegistry::findType(const QString &name) { return typesByName().value(name.toLower()); }

// ---- Basic types -----------------------------------------------------------------------------

namespace {
TypeInfo makeType(TypeKind kind, const char *name)
{
    TypeInfo t;
    t.kind = kind;
    t.name = QString::fromLatin1(name);
    return t;
}
TypeInfo makeFloat(const char *name, FloatType ft)
{
    TypeInfo t = makeType(TypeKind::Float, name);
    t.floatType = ft;
    return t;
}
} // namespace

namespace types {
// Described as an enumeration, so that getEnumProp and setEnumProp accept it; the order of the
// names makes False 0 and True 1.
const TypeInfo &boolean()
{
    static const TypeInfo t = [] {
        TypeInfo b = makeType(TypeKind::Enumeration, "Boolean");
        b.enumNames = {QStringLiteral("False"), QStringLiteral("True")};
        return b;
    }();
    return t;
}
const TypeInfo &integer()
{
    static const TypeInfo t = makeType(TypeKind::Integer, "Integer");
    return t;
}
const TypeInfo &int64()
{
    static const TypeInfo t = makeType(TypeKind::Int64, "Int64");
    return t;
}
const TypeInfo &character()
{
    static const TypeInfo t = makeType(TypeKind::Char, "Char");
    return t;
}
const TypeInfo &wideChar()
{
    static const TypeInfo t = makeType(TypeKind::WChar, "WideChar");
    return t;
}
const TypeInfo &string()
{
    static const TypeInfo t = makeType(TypeKind::LString, "String");
    return t;
}
const TypeInfo &wideString()
{
    static const TypeInfo t = makeType(TypeKind::WString, "WideString");
    return t;
}
const TypeInfo &single()
{
    static const TypeInfo t = makeFloat("Single", FloatType::Single);
    return t;
}
const TypeInfo &doubleType()
{
    static const TypeInfo t = makeFloat("Double", FloatType::Double);
    return t;
}
const TypeInfo &extended()
{
    static const TypeInfo t = makeFloat("Extended", FloatType::Extended);
    return t;
}
const TypeInfo &currency()
{
    static const TypeInfo t = makeFloat("Currency", FloatType::Currency);
    return t;
}
const TypeInfo &dateTime()
{
    // Stored as Double is; the name is what sets the two apart.
    static const TypeInfo t = makeFloat("TDateTime", FloatType::Double);
    return t;
}
const TypeInfo &variant()
{
    static const TypeInfo t = makeType(TypeKind::Variant, "Variant");
    return t;
}
} // namespace types

// ---- Access by name --------------------------------------------------------------------------

namespace rtti {

namespace {
// A null instance and an unknown name raise the same error, so callers use the result without a
// check.
const PropInfo &need(const Object *instance, const QString &name)
{
    const PropInfo *p = instance ? instance->classInfo().findProperty(name) : nullptr;
    if (!p)
        throw EPropertyError(QStringLiteral("Property %1 does not exist").arg(name));
    return *p;
}
[[noreturn]] void badType() { throw EPropertyError(QStringLiteral("Invalid property type")); }
[[noreturn]] void readOnly(const QString &name)
{
    throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(name));
}
} // namespace

bool hasProperty(const Object *instance, const QString &name) { return findProperty(instance, name) != nullptr; }

const PropInfo *findProperty(const Object *instance, const QString &name)
{
    return instance ? instance->classInfo().findProperty(name) : nullptr;
}

int64_t getOrdProp(const Object *instance, const QString &name)
{
    const PropInfo &p = need(instance, name);
    // A property without getOrd is not ordinal. The string, float, object and method getters test
    // their own accessor in the same way.
    if (!p.getOrd)
        badType();
    return p.getOrd(instance);
}

void setOrdProp(Object *instance, const QString &name, int64_t value)
{
    const PropInfo &p = need(instance, name);
    // The getter is tested first: without it the property is of another type, while with it but
    // without setOrd the property is merely read-only. This order decides which error the caller
    // sees.
    if (!p.getOrd)
        badType();
    if (!p.setOrd)
        readOnly(name);
    p.setOrd(instance, value);
}

QString getEnumProp(const Object *instance, const QString &name)
{
    const PropInfo &p = need(instance, name);
    if (p.type->kind != TypeKind::Enumeration)
        badType();
    // A stored number outside the range of the names gives an empty string, not an error.
    return p.type->enumName(int(p.getOrd(instance)));
}

void setEnumProp(Object *instance, const QString &name, const QString &valueName)
{
    const PropInfo &p = need(instance, name);
    if (p.type->kind != TypeKind::Enumeration)
        badType();
    const int v = p.type->enumValue(valueName);
    if (v < 0)
        throw EPropertyError(QStringLiteral("Invalid property value"));
    // Going through setOrdProp adds the read-only check. For a Boolean property "true" arrives
    // here as 1.
    setOrdProp(instance, name, v);
}

QString getStrProp(const Object *instance, const QString &name)
{
    const PropInfo &p = need(instance, name);
    if (!p.getStr)
        badType();
    return p.getStr(instance);
}

void setStrProp(Object *instance, const QString &name, const QString &value)
{
    const PropInfo &p = need(instance, name);
    if (!p.getStr)
        badType();
    if (!p.setStr)
        readOnly(name);
    p.setStr(instance, value);
}

long double getFloatProp(const Object *instance, const QString &name)
{
    const PropInfo &p = need(instance, name);
    if (!p.getFloat)
        badType();
    return p.getFloat(instance);
}

void setFloatProp(Object *instance, const QString &name, long double value)
{
    const PropInfo &p = need(instance, name);
    if (!p.getFloat)
        badType();
    if (!p.setFloat)
        readOnly(name);
    p.setFloat(instance, value);
}

Persistent *getObjectProp(const Object *instance, const QString &name)
{
    const PropInfo &p = need(instance, name);
    if (!p.getObject)
        badType();
    return p.getObject(instance);
}

void setObjectProp(Object *instance, const QString &name, Persistent *value)
{
    const PropInfo &p = need(instance, name);
    if (!p.getObject)
        badType();
    // Null passes, so a reference can be cleared; another value must be of the property's class or
    // a descendant before the setter gets it.
    if (value && !value->inheritsFrom(*p.type->classType))
        badType();
    if (!p.setObject)
        readOnly(name);
    p.setObject(instance, value);
}

MethodRef getMethodProp(const Object *instance, const QString &name)
{
    const PropInfo &p = need(instance, name);
    if (!p.getMethod)
        badType();
    return p.getMethod(instance);
}

void setMethodProp(Object *instance, const QString &name, const MethodRef &value)
{
    const PropInfo &p = need(instance, name);
    if (!p.setMethod)
        badType();
    // The accessor itself decides whether the method fits and returns false to refuse it.
    if (!p.setMethod(instance, value))
        throw EPropertyError(QStringLiteral("Invalid property value"));
}

// Binds the method found to the instance. A null instance or an unknown name gives an empty
// reference, not an exception.
MethodRef methodByName(Object *instance, const QString &name)
{
    if (!instance)
        return {};
    const PublishedMethod *m = instance->classInfo().findMethod(name);
    return m ? MethodRef{instance, m, {}} : MethodRef{};
}

QString methodName(const Object *root, const MethodRef &ref)
{
    // Only a method bound to root itself is named; an empty reference or one to another object
    // gives an empty string.
    if (!root || !ref.code || ref.data != root)
        return {};
    // Looked up again because a descendant may declare the same name. The name would then lead
    // methodByName to that other method, so the result is empty instead.
    const PublishedMethod *m = root->classInfo().findMethod(ref.code->name);
    return m == ref.code ? m->name : QString();
}

} // namespace rtti
} // namespace vcl
