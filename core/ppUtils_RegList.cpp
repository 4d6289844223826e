// core/ppUtils_RegList.cpp
// Registration lists and their subscribers.
#include "core/ppUtils.h"

#include "platform/vcl/ClassBuilder.h"

VCL_DEFINE_CLASS(TppRegListSubscriber)
VCL_DEFINE_CLASS(TppRegList)

void TppRegListSubscriber::changed() { onChange(this); }

void TppRegList::destroy()
{
    m_subscribers.reset();
    vcl::StringList::destroy();
}

void TppRegList::addSubscriber(TppRegListSubscriber *aSubscriber)
{
    if (!m_subscribers)
        m_subscribers = std::make_unique<QList<TppRegListSubscriber *>>();
    if (aSubscriber && !m_subscribers->contains(aSubscriber))
        m_subscribers->append(aSubscriber);
}

void TppRegList::removeSubscriber(TppRegListSubscriber *aSubscriber)
{
    if (!m_subscribers)
        return;
    m_subscribers->removeOne(aSubscriber);
    if (m_subscribers->isEmpty())
        m_subscribers.reset();
}

int TppRegList::addObject(const QString &aName, vcl::Object *aObject)
{
    const int index = add(aName, aObject); // fires the list's own change event
    announce();
    return index;
}

void TppRegList::deleteAt(int index)
{
    vcl::StringList::deleteAt(index); // fires the list's own change event
    announce();
}

void TppRegList::announce()
{
    if (!m_subscribers)
        return;
    // A subscriber may leave (or make another leave) while it is told; each one still subscribed
    // when its turn comes is told once.
    const QList<TppRegListSubscriber *> snapshot = *m_subscribers;
    for (TppRegListSubscriber *s : snapshot)
        if (m_subscribers && m_subscribers->contains(s))
            s->changed();
}
