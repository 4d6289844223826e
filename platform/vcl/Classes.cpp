// platform/vcl/Classes.cpp
#include "platform/vcl/Classes.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/CaseKey.h"
#include "platform/vcl/Exceptions.h"

#include <QHash>
#include <typeinfo>

namespace vcl {

// ---- Object ----------------------------------------------------------------------------------

ClassInfo &Object::staticClassInfo()
{
    // The root has no ancestor, factory or description. Being a function-local static, it is built
    // when first asked for, so a descendant's class info can name it as ancestor whatever the
    // initialization order of the .cpp files.
    static ClassInfo info(QStringLiteral("TObject"), nullptr, nullptr, nullptr);
    return info;
}

QString Object::className() const { return classInfo().name(); }

bool Object::inheritsFrom(const ClassInfo &info) const { return classInfo().inheritsFrom(info); }

namespace {
FreeTakeOver g_freeTakeOver = nullptr;
}
void setFreeTakeOver(FreeTakeOver aTaker) { g_freeTakeOver = aTaker; }

void Object::free()
{
    // Asked before beforeDestruction, so an object that is taken over has not yet been marked or
    // torn down.
    if (g_freeTakeOver && g_freeTakeOver(this))
        return;
    // Both virtual calls must come before delete: inside a C++ destructor they would no longer
    // reach the derived overrides.
    beforeDestruction();
    destroy();
    delete this;
}

// ---- Persistent ------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Persistent, "TPersistent")

void Persistent::assign(Persistent *source)
{
    // The receiver gets the first chance by overriding assign; falling through to here hands the
    // copy to the source's assignTo, whose default raises the error.
    if (source) {
        source->assignTo(this);
        return;
    }
    // Assigning nothing to an object that does not know what that means is the same error.
    throw EConvertError(QStringLiteral("Cannot assign a nil to a %1").arg(className()));
}

void Persistent::assignTo(Persistent *dest)
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(className(), dest->className()));
}

QString Persistent::getNamePath() const { return className(); }

// ---- Component -------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Component, "TComponent")

void Component::describe(ClassBuilder<Component> &b)
{
    b.prop("Name", &Component::name, &Component::setName).stored(false);
    // defaultValue accepts only the getter's exact type, so this must stay a plain int; 0u would
    // not compile.
    b.prop("Tag", &Component::tag, &Component::setTag).defaultValue(0);
}

namespace {
// Maps the address of each component between create and the end of destroy to its serial.
QHash<const Component *, uint64_t> &liveComponents()
{
    static QHash<const Component *, uint64_t> live;
    return live;
}
// Starts at 1, so the 0 that a component holds before create matches no live entry.
uint64_t g_nextSerial = 1;
} // namespace

bool isValidIdent(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Tests ASCII ranges rather than Unicode letter classes: "Label_1" passes, while "1Label" and
    // "Größe" are refused.
    auto alpha = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    if (!alpha(text[0]))
        return false;
    for (QChar c : text)
        if (!alpha(c) && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

std::shared_mutex &globalNameSpace()
{
    static std::shared_mutex lock;
    return lock;
}

bool Component::isAlive(const Component *component, uint64_t serial)
{
    // The pointer serves only as a hash key and is not dereferenced, so it may dangle. The serial
    // catches a new component allocated at the old address.
    auto it = liveComponents().constFind(component);
    return it != liveComponents().constEnd() && it.value() == serial;
}

void Component::create(Component *owner)
{
    Persistent::create();
    // Serial and registration come before joining the owner, because insertion sends opInsert to
    // listeners, who may already ask for either.
    m_serial = g_nextSerial++;
    liveComponents().insert(this, m_serial);
    if (owner)
        owner->insertComponent(this);
}

void Component::beforeDestruction()
{
    // Marks the whole owned tree before the destroy chain starts, so derived destroy overrides,
    // which run ahead of Component's, already see csDestroying.
    if (!hasState(csDestroying))
        destroying();
}

void Component::destroy()
{
    destroying();
    // Everyone who asked to be told hears it while this object is still whole, last asker first.
    // A subscriber may unsubscribe others while it is told, so re-check the list each step.
    for (int i = int(m_freeNotifies.size()) - 1; i >= 0; --i) {
        if (i >= m_freeNotifies.size()) {
            // The loop's --i follows the continue: with i at 4 and 2 entries left, i becomes 2,
            // then 1, the new last entry. An empty list ends the loop.
            i = int(m_freeNotifies.size());
            continue;
        }
        Component *subscriber = m_freeNotifies[i];
        // Both halves of the link go before the call, so the removeFreeNotification made in the
        // subscriber's notification finds nothing and does not come back here.
        m_freeNotifies.removeAt(i);
        subscriber->m_freeNotifies.removeAll(this);
        subscriber->notification(this, Operation::opRemove);
    }
    destroyComponents();
    if (m_owner)
        m_owner->removeComponent(this);
    // Stays registered until all notices are out, so isAlive is still true for those who hear
    // them.
    liveComponents().remove(this);
    Persistent::destroy();
}

void Component::destroying()
{
    if (hasState(csDestroying))
        return;
    setStateFlag(csDestroying);
    for (Component *c : std::as_const(m_components))
        c->destroying();
}

void Component::destroyComponents()
{
    while (!m_components.isEmpty()) {
        // Takes the last entry afresh each round, since freeing one component may free others. It
        // leaves the list before free, which both ends the loop and leaves it without an owner to
        // report to in its own destroy.
        Component *instance = m_components.last();
        // A component that others watch leaves with a notice to its siblings; the rest leave quietly.
        if (instance->hasState(csFreeNotification))
            removeComponent(instance);
        else
            remove(instance);
        instance->free();
    }
}

int Component::componentIndex() const { return m_owner ? int(m_owner->m_components.indexOf(this)) : -1; }

void Component::setComponentIndex(int index)
{
    if (!m_owner)
        return;
    QList<Component *> &list = m_owner->m_components;
    const int current = int(list.indexOf(this));
    if (current < 0)
        return;
    // Out-of-range positions are clamped: among 3 components, 7 becomes 2 and -1 becomes 0. The
    // listeners are then rebuilt because they must follow the order of m_components.
    index = qBound(0, index, int(list.size()) - 1);
    list.move(current, index);
    if (m_listening)
        m_owner->rebuildListeners();
}

Component *Component::findComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    return m_nameIndex.value(caseKey(name), nullptr);
}

void Component::changeName(const QString &newName)
{
    if (m_owner) {
        // The old key comes from m_name, so it must be removed before the name is replaced. The
        // entry is dropped only if it points to this component. Without an owner only the name
        // changes; insert indexes it later.
        const QString oldKey = caseKey(m_name);
        if (!m_name.isEmpty() && m_owner->m_nameIndex.value(oldKey) == this)
            m_owner->m_nameIndex.remove(oldKey);
        if (!newName.isEmpty())
            m_owner->m_nameIndex.insert(caseKey(newName), this);
    }
    m_name = newName;
}

void Component::setName(const QString &newName)
{
    // An exact comparison, so "label1" to "Label1" still goes through; validateRename lets a
    // change of case alone pass.
    if (m_name == newName)
        return;
    if (!newName.isEmpty() && !isValidIdent(newName))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(newName));
    if (m_owner)
        m_owner->validateRename(this, m_name, newName);
    else
        validateRename(nullptr, m_name, newName);
    changeName(newName);
}

void Component::validateRename(Component *component, const QString &currentName, const QString &newName)
{
    // Checked also when a component joins this owner, so that names stay unique per owner.
    if (!component || currentName.compare(newName, Qt::CaseInsensitive) == 0)
        return;
    // Insertion passes an empty current name, so a named newcomer is looked up here, while an
    // unnamed one has already returned above.
    Component *other = findComponent(newName);
    if (other && other != component)
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(newName));
}

void Component::freeNotification(Component *other)
{
    if (!other)
        return;
    // Links are mutual: each side appends the other, and the contains test stops the recursion on
    // the way back. With a shared owner only the flag is set, which makes destroyComponents send a
    // notice for this component.
    if (!m_owner || other->m_owner != m_owner) {
        if (!m_freeNotifies.contains(other)) {
            m_freeNotifies.append(other);
            // From now on an opRemove has a link to drop here, so the owner's notices must reach
            // this component.
            joinListeners();
            other->freeNotification(this);
        }
    }
    setStateFlag(csFreeNotification);
}

void Component::removeFreeNotification(Component *other)
{
    // Undoes both sides; the recursion ends when a side has nothing left to remove.
    if (m_freeNotifies.removeAll(other) > 0)
        other->removeFreeNotification(this);
}

void Component::notification(Component *component, Operation operation)
{
    if (operation == Operation::opRemove && component)
        removeFreeNotification(component);
    // Walk down from the end; a receiver may free siblings, so clamp the index after each call.
    int i = int(m_listeners.size()) - 1;
    // Example for the clamp: if the call at index 4 leaves 2 listeners, i drops to 3, then to 1.
    while (i >= 0) {
        m_listeners[i]->notification(component, operation);
        --i;
        if (i >= m_listeners.size())
            i = int(m_listeners.size()) - 1;
    }
}

bool Component::hearsNotices() const
{
    const ClassInfo &info = classInfo();
    if (info.replacesNotification() || !m_listeners.isEmpty() || !m_freeNotifies.isEmpty())
        return true;
    // A differing typeid means classInfo describes an ancestor, whose answer says nothing about
    // the actual class, so it counts as listening.
    return !info.cppType() || *info.cppType() != typeid(*this);
}

void Component::joinListeners()
{
    if (m_listening || !m_owner)
        return;
    // Set before the rebuild below, which collects flagged components only. Without an owner the
    // flag stays clear, and insert asks again on joining one.
    m_listening = true;
    // Mostly the newest component of its owner, whose place is the end.
    if (m_owner->m_components.last() == this)
        m_owner->m_listeners.append(this);
    else
        m_owner->rebuildListeners();
    // The owner now has someone to pass notices on to.
    m_owner->joinListeners();
}

void Component::rebuildListeners()
{
    m_listeners.clear();
    for (Component *c : std::as_const(m_components))
        if (c->m_listening)
            m_listeners.append(c);
}

void Component::insertComponent(Component *component)
{
    validateRename(component, QString(), component->m_name);
    // The check above may throw and must leave the lists untouched. The notice follows insertion,
    // so the newcomer hears of its own arrival if it listens.
    insert(component);
    notification(component, Operation::opInsert);
}

void Component::removeComponent(Component *component)
{
    // Sent while the component is still in the lists, so it and its siblings can hear it with the
    // owner still set.
    notification(component, Operation::opRemove);
    remove(component);
}

void Component::insert(Component *component)
{
    m_components.append(component);
    component->m_owner = this;
    if (!component->m_name.isEmpty())
        m_nameIndex.insert(caseKey(component->m_name), component);
    // Needs m_owner set above, since joinListeners returns at once without one.
    if (component->hearsNotices())
        component->joinListeners();
}

void Component::remove(Component *component)
{
    // Components usually leave last-created first: search from the end.
    const qsizetype i = m_components.lastIndexOf(component);
    if (i >= 0)
        m_components.removeAt(i);
    if (component->m_listening) {
        m_listeners.removeAt(m_listeners.lastIndexOf(component));
        // Cleared so that the component can join the listeners of a later owner.
        component->m_listening = false;
    }
    component->m_owner = nullptr;
    const QString key = caseKey(component->m_name);
    // The key may meanwhile belong to another component, whose entry must stay.
    if (!component->m_name.isEmpty() && m_nameIndex.value(key) == component)
        m_nameIndex.remove(key);
}

void Component::loaded() { clearStateFlag(csLoading); }

} // namespace vcl
