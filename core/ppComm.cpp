// core/ppComm.cpp
#include "core/ppComm.h"

#include "core/ppUtils.h"
#include "platform/vcl/CaseKey.h"
#include "platform/vcl/ClassBuilder.h"

#include <QCollator>
#include <QMultiHash>
#include <algorithm>
#include <vector>

VCL_DEFINE_CLASS(TppCommunicator)
VCL_DEFINE_CLASS(TppCommunicatorPickList)

namespace {
TppCommunicator *parentCommunicator(const vcl::Component *c)
{
    return dynamic_cast<TppCommunicator *>(c->getParentComponent());
}

// User names are keyed by their case-folded form (vcl::caseKey), the way the case-insensitive
// comparison of user names compares them.
QMultiHash<QString, TppCommunicator *> &userNameIndex()
{
    static QMultiHash<QString, TppCommunicator *> index;
    return index;
}
} // namespace

QList<TppCommunicator *> ppUserNameHolders(const QString &aUserName)
{
    if (aUserName.isEmpty())
        return {};
    return userNameIndex().values(vcl::caseKey(aUserName));
}

int ppVarEventToEventID(TppVarEventType aVarEvent)
{
    switch (aVarEvent) {
    case veTraversal: return ciEngineTraversal;
    case veDataPipelineTraversal: return ciPipelineTraversal;
    case vePageStart: return ciReportStartPage;
    case vePageEnd: return ciReportEndPage;
    case veColumnStart: return ciReportStartColumn;
    case veColumnEnd: return ciReportEndColumn;
    case veReportStart: return ciEngineReportStart;
    case veReportEnd: return ciEngineReportEnd;
    case veGroupStart: return ciGroupBeforeGroupBreak;
    case veGroupEnd: return ciGroupAfterGroupBreak;
    case veGroupBeforeHeader: return ciGroupBeforeHeader;
    case veGroupBeforeFooter: return ciGroupBeforeFooter;
    }
    return ciEngineTraversal;
}

// ---- life ----------------------------------------------------------------------------------------

TppCommunicator::~TppCommunicator()
{
    // Normally gone from the index at the end of destroy; an object deleted without it must not
    // stay there as a dangling entry.
    unindexUserName();
}

void TppCommunicator::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    indexUserName();
}

void TppCommunicator::destroy()
{
    SendNotify(this, ppopRemove);
    // A receiver whose Notify override forgot to call the base still must not keep this object.
    for (TppCommunicator *other : std::as_const(m_notifyLinks))
        other->forget(this);
    m_notifyLinks.clear();
    m_eventSubscribers.clear();
    inherited::destroy();
    unindexUserName();
}

void TppCommunicator::indexUserName()
{
    const QString name = GetUserName();
    if (name == m_indexedUserName)
        return;
    unindexUserName();
    if (name.isEmpty())
        return;
    userNameIndex().insert(vcl::caseKey(name), this);
    m_indexedUserName = name;
}

void TppCommunicator::unindexUserName()
{
    if (m_indexedUserName.isEmpty())
        return;
    userNameIndex().remove(vcl::caseKey(m_indexedUserName), this);
    m_indexedUserName.clear();
}

void TppCommunicator::storeUserName(const QString &aUserName)
{
    m_userName = aUserName;
    indexUserName();
}

// ---- notify links --------------------------------------------------------------------------------

int TppCommunicator::AddNotify(TppCommunicator *aCommunicator)
{
    if (!aCommunicator)
        return -1;
    qsizetype index = m_notifyLinks.indexOf(aCommunicator);
    if (index < 0) {
        m_notifyLinks.append(aCommunicator);
        index = m_notifyLinks.size() - 1;
    }
    if (!aCommunicator->m_notifyLinks.contains(this))
        aCommunicator->m_notifyLinks.append(this);
    return int(index);
}

void TppCommunicator::RemoveNotify(TppCommunicator *aCommunicator)
{
    if (!aCommunicator)
        return;
    if (m_notifyLinks.removeAll(aCommunicator) > 0)
        ++m_removals;
    if (aCommunicator->m_notifyLinks.removeAll(this) > 0)
        ++aCommunicator->m_removals;
}

TppCommunicator *TppCommunicator::GetNotifyLink(int aIndex) const
{
    return aIndex >= 0 && aIndex < m_notifyLinks.size() ? m_notifyLinks.at(aIndex) : nullptr;
}

void TppCommunicator::SendNotify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    // A receiver may free other linked objects, which then leave this list while it is walked:
    // walk a copy and skip whoever is gone, so nobody is told twice and no freed object is told.
    const QList<TppCommunicator *> links = m_notifyLinks;
    const uint64_t removals = m_removals;
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        TppCommunicator *link = links.at(i);
        if (m_removals != removals && !m_notifyLinks.contains(link))
            continue;
        link->Notify(aCommunicator, aOperation);
    }
}

void TppCommunicator::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    if (OnNotify)
        OnNotify(this, aCommunicator, aOperation);
    if (aOperation == ppopRemove)
        forget(aCommunicator);
}

void TppCommunicator::forget(TppCommunicator *aCommunicator)
{
    const qsizetype removed = m_notifyLinks.removeAll(aCommunicator) + m_eventSubscribers.removeAll(aCommunicator);
    if (removed > 0)
        ++m_removals;
}

// ---- event subscriptions -------------------------------------------------------------------------

void TppCommunicator::AddEventNotify(TppCommunicator *aSubscriber)
{
    if (!aSubscriber)
        return;
    if (!m_eventSubscribers.contains(aSubscriber)) {
        m_eventSubscribers.append(aSubscriber);
        if (!aSubscriber->GetNotifySortKey().isEmpty()) {
            // Variables subscribe with "%8d" keys so that they calculate in band order, then in
            // calculation order; subscribers without a key come first.
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::vector<std::pair<QString, TppCommunicator *>> keyed;
            keyed.reserve(size_t(m_eventSubscribers.size()));
            for (TppCommunicator *s : std::as_const(m_eventSubscribers))
                keyed.emplace_back(s->GetNotifySortKey(), s);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
            for (size_t i = 0; i < keyed.size(); ++i)
                m_eventSubscribers[qsizetype(i)] = keyed[i].second;
        }
    }
    AddNotify(aSubscriber);
}

void TppCommunicator::RemoveEventNotify(TppCommunicator *aSubscriber)
{
    if (!aSubscriber)
        return;
    if (m_eventSubscribers.removeAll(aSubscriber) > 0)
        ++m_removals;
    RemoveNotify(aSubscriber);
}

void TppCommunicator::ListenTo(TppCommunicator *&aSource, TppCommunicator *aNew)
{
    if (aSource == aNew)
        return;
    // The slot changes first: a source going away never finds itself still named here.
    TppCommunicator *old = aSource;
    aSource = aNew;
    if (old)
        old->RemoveEventNotify(this);
    if (aNew)
        aNew->AddEventNotify(this);
}

TppCommunicator *TppCommunicator::GetEventSubscriber(int aIndex) const
{
    return aIndex >= 0 && aIndex < m_eventSubscribers.size() ? m_eventSubscribers.at(aIndex) : nullptr;
}

bool TppCommunicator::HasEventSubscriber(int aEventID) const
{
    if (aEventID < 0 || aEventID > 255)
        return false;
    // The subscribers SendEventNotify tells, no other links: a receiver that only hears notices
    // is not waiting for the event.
    return std::any_of(m_eventSubscribers.begin(), m_eventSubscribers.end(),
                       [aEventID](const TppCommunicator *c) { return c->m_eventSet.test(size_t(aEventID)); });
}

void TppCommunicator::SendEventNotify(TppCommunicator *aSender, int aEventID, TraParamList *aParams)
{
    if (aEventID < 0 || aEventID > 255)
        return;
    // Receivers subscribe and unsubscribe while they are told (a variable subscribing another, a
    // listener leaving once its value is final). Walking the live list would then tell some twice
    // and skip others, and variables that sum on these events would total wrongly. So the receivers
    // are those present at the start, each told once, minus any that left meanwhile.
    // A receiver may also free this object (a handler freeing the band or pipeline that tells
    // it): its list went with it, and nobody after is told.
    const QList<TppCommunicator *> subscribers = m_eventSubscribers;
    const uint64_t removals = m_removals;
    const uint64_t serial = this->serial();
    for (TppCommunicator *s : subscribers) {
        if (!vcl::Component::isAlive(this, serial))
            return;
        if (m_removals != removals && !m_eventSubscribers.contains(s))
            continue;
        if (s->m_eventSet.test(size_t(aEventID)))
            s->EventNotify(aSender, aEventID, aParams);
    }
}

void TppCommunicator::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    if (OnEventNotify)
        OnEventNotify(this, aCommunicator, aEventID, aParams);
}

// ---- state word ----------------------------------------------------------------------------------

void TppCommunicator::IncludeState(uint16_t aStates)
{
    if ((aStates & ~m_state) == 0)
        return;
    m_state |= aStates;
    StateChange(aStates);
}

void TppCommunicator::ExcludeState(uint16_t aStates)
{
    if ((aStates & m_state) == 0)
        return;
    m_state &= uint16_t(~aStates);
    StateChange(aStates);
}

// ---- user names ----------------------------------------------------------------------------------

void TppCommunicator::SetUserName(const QString &aUserName)
{
    if (!vcl::isValidIdent(aUserName))
        return;
    if (IsValidUserName(aUserName)) {
        storeUserName(aUserName);
        SendNotify(this, ppopUserNameChange);
        return;
    }
    // A taken name that already ends in a number is left alone rather than numbered again;
    // stored templates carry the names this rule produced ("Label10" taken gives "Label101").
    const QChar last = aUserName.back();
    if (last >= u'1' && last <= u'9')
        return;
    for (int n = 1;; ++n) {
        const QString candidate = aUserName + QString::number(n);
        TppCommunicator *holder = FindUserName(candidate);
        if (!holder || holder == this) {
            storeUserName(candidate);
            SendNotify(this, ppopUserNameChange);
            return;
        }
    }
}

bool TppCommunicator::IsValidUserName(const QString &aUserName) const
{
    if (!vcl::isValidIdent(aUserName))
        return false;
    const TppCommunicator *holder = FindUserName(aUserName);
    return !holder || holder == this;
}

TppCommunicator *TppCommunicator::FindUserName(const QString &aUserName) const
{
    if (TppCommunicator *parent = parentCommunicator(this))
        return parent->FindUserName(aUserName);
    vcl::Component *scope = owner();
    if (!scope)
        return nullptr;
    // The first holder among the owner's components, in their order.
    TppCommunicator *found = nullptr;
    qsizetype foundAt = -1;
    for (TppCommunicator *holder : ppUserNameHolders(aUserName)) {
        if (holder->owner() != scope || !ppTextEqual(holder->GetUserName(), aUserName))
            continue;
        if (!found) {
            found = holder;
            continue;
        }
        if (foundAt < 0)
            foundAt = scope->components().indexOf(found);
        if (const qsizetype at = scope->components().indexOf(holder); at < foundAt) {
            found = holder;
            foundAt = at;
        }
    }
    return found;
}

void TppCommunicator::GetNewUserName(vcl::Component *aComponent, QString &aName) const
{
    if (TppCommunicator *parent = parentCommunicator(this)) {
        parent->GetNewUserName(aComponent, aName);
        return;
    }
    aName = ppGetUniqueName(owner(), ppGetShortClassName(aComponent), aComponent);
}

void TppCommunicator::GetNewComponentName(vcl::Component *aComponent, QString &aName) const
{
    const vcl::Component *scope = owner() ? owner() : this;
    const QString base = ppGetClassBaseName(aComponent->classInfo());
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        vcl::Component *holder = scope->findComponent(candidate);
        if (!holder || holder == aComponent) {
            aName = candidate;
            return;
        }
    }
}

QString TppCommunicator::DefaultUserName() const
{
    const QString &componentName = name();
    const QString cls = className();
    if (componentName.size() >= 2 && cls.size() >= 3 && componentName.left(2) == cls.mid(1, 2))
        return componentName.mid(2);
    return componentName;
}

void TppCommunicator::setName(const QString &aNewName)
{
    const QString oldName = name();
    const bool followsName = m_userName.isEmpty() || m_userName == oldName || m_userName == oldName.mid(2);
    inherited::setName(aNewName);
    const bool beingRead = hasState(vcl::csReading) || hasState(vcl::csLoading);
    if (followsName && (!beingRead || (m_state & ppcsPastedRename)))
        SetUserName(DefaultUserName());
}

void TppCommunicator::loaded()
{
    inherited::loaded();
    if (m_userName.isEmpty() && classInfo().findProperty(QStringLiteral("UserName")))
        SetUserName(DefaultUserName());
}

// ---- owner ---------------------------------------------------------------------------------------

QString TppCommunicator::newUserNameIn(vcl::Component *aOwner) const
{
    // The short class name with the smallest number that neither a component name of this class
    // (the rule of new user names) nor a user name already in aOwner takes: a number that only the
    // component names leave free would give this object the very user name it must give up.
    const QString base = ppGetShortClassName(this);
    const QString first = ppGetUniqueName(aOwner, base, const_cast<TppCommunicator *>(this));
    int n = first.mid(base.size()).toInt();
    auto taken = [&](const QString &candidate) {
        for (vcl::Component *c : aOwner->components()) {
            if (c == this)
                continue;
            if (auto *comm = dynamic_cast<TppCommunicator *>(c); comm && ppTextEqual(comm->GetUserName(), candidate))
                return true;
            if (c->inheritsFrom(classInfo()) && ppTextEqual(c->name(), candidate))
                return true;
        }
        return false;
    };
    while (taken(base + QString::number(n)))
        ++n;
    return base + QString::number(n);
}

void TppCommunicator::ChangeOwner(vcl::Component *aNewOwner)
{
    vcl::Component *oldOwner = owner();
    if (oldOwner == aNewOwner)
        return;
    const QString oldUserName = m_userName;
    if (oldOwner)
        oldOwner->removeComponent(this);
    if (!aNewOwner)
        return;
    for (TppCommunicator *comm : ppUserNameHolders(m_userName)) {
        if (comm != this && comm->owner() == aNewOwner && ppTextEqual(comm->GetUserName(), m_userName)) {
            storeUserName(newUserNameIn(aNewOwner));
            break;
        }
    }
    try {
        aNewOwner->insertComponent(this);
    } catch (...) {
        // A component name that clashes in the new owner: stay where the object was.
        storeUserName(oldUserName);
        if (oldOwner)
            oldOwner->insertComponent(this);
        throw;
    }
}

// ---- pick list -----------------------------------------------------------------------------------

TppCommunicatorPickList::TppCommunicatorPickList(TppCommunicator *aCommunicator, const vcl::ClassInfo &aComponentClass)
    : m_communicator(aCommunicator), m_componentClass(&aComponentClass)
{
    fill();
}

void TppCommunicatorPickList::SetCommunicator(TppCommunicator *aCommunicator)
{
    m_communicator = aCommunicator;
    fill();
}

void TppCommunicatorPickList::fill()
{
    clear();
    if (!m_communicator || !m_componentClass || !m_communicator->owner())
        return;
    // The application's data modules would follow; this program has none.
    for (vcl::Component *c : m_communicator->owner()->components())
        if (auto *comm = dynamic_cast<TppCommunicator *>(c); comm && c->inheritsFrom(*m_componentClass))
            add(comm->GetUserName(), comm);
}
