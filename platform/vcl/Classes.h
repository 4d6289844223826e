// platform/vcl/Classes.h
#pragma once
#include "platform/vcl/TypInfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <shared_mutex>

namespace vcl {

class Filer;
class Reader;
class Writer;
template <class T>
class ClassBuilder;

/// Declares the run-time class of a report or platform class. Put it first in the class body:
///     class TppLabel : public TppCustomText { VCL_CLASS(TppLabel, TppCustomText) public: ... };
/// and VCL_DEFINE_CLASS(TppLabel) in its .cpp. A class that publishes properties or methods also
/// declares `static void describe(vcl::ClassBuilder<TppLabel> &b);`.
#define VCL_CLASS(T, Base)                                                                        \
public:                                                                                           \
    using inherited = Base;                                                                       \
    static vcl::ClassInfo &staticClassInfo();                                                     \
    const vcl::ClassInfo &classInfo() const override { return T::staticClassInfo(); }             \
                                                                                                  \
private:

/// The root of everything that is made through a class reference and freed with free().
///
/// Creation and destruction run in two phases, so that virtual calls made while an object is set
/// up or torn down reach the most derived overrides: the C++ constructor only gives members their
/// zero values; `create` is the real constructor body (each override calls its base first);
/// `destroy` is the real destructor body (each override calls its base last). C++ destructors
/// release memory only and never call into other objects.
class Object
{
public:
    Object() = default;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;
    virtual ~Object() = default;

    static ClassInfo &staticClassInfo();
    virtual const ClassInfo &classInfo() const { return staticClassInfo(); }
    QString className() const;
    bool inheritsFrom(const ClassInfo &info) const;
    template <class T>
    bool is() const
    {
        return inheritsFrom(T::staticClassInfo());
    }

    /// Runs beforeDestruction, the destroy chain, then releases the memory.
    void free();

    virtual void afterConstruction() {}
    virtual void beforeDestruction() {}
    /// The constructor body of classes that are not components.
    virtual void create() {}
    /// The destructor body.
    virtual void destroy() {}
};

/// Asked first by Object::free: an object whose work is on the stack below the caller (a child
/// report whose run fired the handler freeing it) is kept whole by the taker, which frees it once
/// that work is back. True when it was taken over; free then does nothing more. One taker at a
/// time; null removes it.
using FreeTakeOver = bool (*)(Object *);
void setFreeTakeOver(FreeTakeOver aTaker);

/// Frees `obj` if it is not null.
inline void freeObject(Object *obj)
{
    if (obj)
        obj->free();
}
/// Frees `ptr` and sets it to null first, so that notifications during the free see no dangling
/// pointer.
template <class T>
void freeAndNil(T *&ptr)
{
    T *p = ptr;
    ptr = nullptr;
    freeObject(p);
}

/// Makes an instance of T with the two-phase creation of ClassInfo::newInstance.
template <class T>
T *make(Component *owner = nullptr)
{
    return static_cast<T *>(T::staticClassInfo().newInstance(owner));
}

/// An object that can copy itself from another and store custom data in a component stream.
class Persistent : public Object
{
    VCL_CLASS(Persistent, Object)
public:
    /// Copies `source` into this object. The default asks `source` to assignTo this object and
    /// raises EConvertError "Cannot assign a %s to a %s" when neither knows how.
    virtual void assign(Persistent *source);
    /// The object a name path is built from (a component's owner, a sub-object's holder).
    virtual Persistent *getOwner() const { return nullptr; }
    /// "Owner.Name.Sub" path used in error texts.
    virtual QString getNamePath() const;
    /// Declares the values that are stored by custom code rather than as published properties.
    virtual void defineProperties(Filer &filer) {}

protected:
    virtual void assignTo(Persistent *dest);
};

enum ComponentStateFlag : uint32_t {
    csLoading = 1,
    csReading = 2,
    csWriting = 4,
    csDestroying = 8,
    csDesigning = 16,
    csAncestor = 32,
    csUpdating = 64,
    csFixups = 128,
    csFreeNotification = 256,
    csInline = 512,
};
enum class Operation { opInsert, opRemove };

/// A named object that can own other components, stream itself and be told when components it
/// refers to go away.
///
/// Ownership: an owner frees the components it owns, last created first, when it is destroyed.
/// References between components are plain pointers kept valid by notifications: whoever keeps a
/// pointer to a component of another owner asks for freeNotification and clears the pointer in
/// notification(..., opRemove).
class Component : public Persistent
{
    VCL_CLASS(Component, Persistent)
public:
    /// Name (stored in the component's header, not as a property) and Tag (default 0).
    static void describe(ClassBuilder<Component> &b);
    /// The constructor body: joins `owner`'s list of owned components.
    virtual void create(Component *owner);
    void create() final { create(nullptr); }
    /// Destroying, free notifications (last subscriber first), owned components (last created
    /// first), then leaves the owner, which tells its other components.
    void destroy() override;
    void beforeDestruction() override;

    Component *owner() const { return m_owner; }
    int componentCount() const { return int(m_components.size()); }
    Component *component(int index) const { return m_components.at(index); }
    const QList<Component *> &components() const { return m_components; }
    int componentIndex() const;
    void setComponentIndex(int index);
    /// The owned component of that name, compared case-insensitively; null if none.
    Component *findComponent(const QString &name) const;

    const QString &name() const { return m_name; }
    /// Raises EComponentError "'%s' is not a valid component name" for a name that is not an
    /// identifier (empty is allowed), and "A component named %s already exists" when another
    /// component of the same owner has it (case-insensitive).
    virtual void setName(const QString &newName);
    int32_t tag() const { return m_tag; }
    void setTag(int32_t tag) { m_tag = tag; }

    uint32_t componentState() const { return m_state; }
    bool hasState(ComponentStateFlag flag) const { return (m_state & flag) != 0; }
    void setStateFlag(ComponentStateFlag flag) { m_state |= flag; }
    void clearStateFlag(ComponentStateFlag flag) { m_state &= ~uint32_t(flag); }
    /// Sets csDestroying on this component and every component it owns.
    void destroying();

    /// Asks to be told (through `other`->notification(this, opRemove)) when this component goes,
    /// and tells this component when `other` goes. Components of the same owner need no list
    /// entry: the owner tells all of them.
    void freeNotification(Component *other);
    void removeFreeNotification(Component *other);
    /// Told when `component` is inserted into or removed from the owner tree or freed. The default
    /// forwards the notice to every owned component that hears notices (see hearsNotices), last
    /// first; to the others the default would do nothing.
    virtual void notification(Component *component, Operation operation);
    /// Whether a notice to the owner must reach this component: its class overrides notification
    /// (or has no VCL_CLASS of its own, so that an override cannot be ruled out), it owns
    /// components that hear notices, or it keeps free-notification links that a removal drops.
    bool hearsNotices() const;

    void insertComponent(Component *component);
    void removeComponent(Component *component);
    void destroyComponents();

    /// Called once the component and everything it owns has been read and references are fixed.
    /// Clears csLoading.
    virtual void loaded();
    virtual void readState(Reader &reader);
    virtual void writeState(Writer &writer);

    // The parent of a component in the stored tree, which need not be its owner (a band is the
    // stored parent of its components; the form owns them all).
    virtual bool hasParent() const { return false; }
    virtual Component *getParentComponent() const { return nullptr; }
    virtual void setParentComponent(Component *parent) {}
    /// Calls `proc` for each component that is stored as a child of this one.
    virtual void getChildren(const std::function<void(Component *)> &proc, Component *root) {}
    virtual Component *getChildOwner() { return nullptr; }
    virtual Component *getChildParent() { return this; }
    virtual void setChildOrder(Component *child, int order) {}

    Persistent *getOwner() const override { return m_owner; }
    QString getNamePath() const override { return m_name; }

    /// Serial number given at creation; with isAlive() it tells whether a pointer kept across a
    /// posted message still names the same live component.
    uint64_t serial() const { return m_serial; }
    static bool isAlive(const Component *component, uint64_t serial);

protected:
    /// Called on the owner before a child is renamed or inserted; raises on a clash.
    virtual void validateRename(Component *component, const QString &currentName, const QString &newName);
    /// Stores the name without checks (the reader and setName have checked it).
    void changeName(const QString &newName);

private:
    void insert(Component *component);
    void remove(Component *component);
    /// Puts this component among its owner's listeners once it hears notices.
    void joinListeners();
    void rebuildListeners();

    Component *m_owner = nullptr;
    QList<Component *> m_components;
    // The owned components that hear notices, in the order of m_components. A form of thousands of
    // labels tells each arrival and departure to the few that listen instead of to every label.
    // Once in, a component stays until it leaves the owner.
    QList<Component *> m_listeners;
    bool m_listening = false;
    // Owned components by case-folded name: a template with thousands of components checks every
    // name it reads for a clash.
    QHash<QString, Component *> m_nameIndex;
    QList<Component *> m_freeNotifies;
    QString m_name;
    int32_t m_tag = 0;
    uint32_t m_state = 0;
    uint64_t m_serial = 0;
};

/// True for an identifier: a letter or '_' first, then letters, digits and '_' (ASCII).
bool isValidIdent(const QString &text);

/// The lock held while templates are read, standing for the platform's component-name lock. The
/// program has one thread; the lock is kept so that readers take it where they always did.
std::shared_mutex &globalNameSpace();

} // namespace vcl
