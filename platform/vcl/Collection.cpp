// platform/vcl/Collection.cpp
#include "platform/vcl/Collection.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"

namespace vcl {

// Keeps an ordered list of items that belong to it and reports changes through one update hook.
// Membership goes through setCollection(), which uses removeItem() and insertItem() so that the
// list and the item's back pointer change together. Freeing an item takes it out of its list, and
// the loops that empty a collection rely on this to end. Notices are held back while the update
// count is above zero.
VCL_DEFINE_CLASS_NAMED(CollectionItem, "TCollectionItem")
VCL_DEFINE_CLASS_NAMED(Collection, "TCollection")

void CollectionItem::setCollection(Collection *collection)
{
    if (collection == m_collection)
        return;
    // Leaving comes first: removeItem() nulls the back pointer, which would wipe out the new
    // collection if it ran after insertItem().
    if (m_collection)
        m_collection->removeItem(this);
    if (collection)
        collection->insertItem(this);
}

int CollectionItem::index() const { return m_collection ? int(m_collection->m_items.indexOf(this)) : -1; }

void CollectionItem::setIndex(int index)
{
    const int current = this->index();
    if (current < 0 || index < 0 || index == current)
        return;
    // Past the end means last: with 3 items, setIndex(7) moves the item to 2.
    index = qMin(index, m_collection->count() - 1);
    m_collection->m_items.move(current, index);
    m_collection->changed();
}

Persistent *CollectionItem::getOwner() const { return m_collection; }

void CollectionItem::destroy()
{
    setCollection(nullptr);
    Persistent::destroy();
}

CollectionItem *Collection::add()
{
    if (!m_itemClass || !m_itemClass->inheritsFrom(CollectionItem::staticClassInfo()))
        throw EInvalidOperation(QStringLiteral("Collection of %1 has no item class").arg(className()));
    auto *item = static_cast<CollectionItem *>(m_itemClass->newInstance(nullptr));
    item->setCollection(this);
    return item;
}

CollectionItem *Collection::insert(int index)
{
    CollectionItem *item = add();
    // add() has put the item last, so a negative index leaves it there.
    item->setIndex(index);
    return item;
}

void Collection::deleteItem(int index)
{
    if (index < 0 || index >= count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_items.at(index)->free();
}

void Collection::clear()
{
    if (m_items.isEmpty())
        return;
    beginUpdate();
    while (!m_items.isEmpty())
        m_items.last()->free();
    endUpdate();
}

void Collection::assign(Persistent *source)
{
    auto *other = dynamic_cast<Collection *>(source);
    if (!other) {
        Persistent::assign(source);
        return;
    }
    beginUpdate();
    try {
        // clear() raises the count from 1 to 2 and back, so its own endUpdate() sends nothing.
        clear();
        for (CollectionItem *src : std::as_const(other->m_items))
            add()->assign(src);
    } catch (...) {
        // Without this a failed copy would leave the count raised and silence later notices.
        endUpdate();
        throw;
    }
    endUpdate();
}

void Collection::endUpdate()
{
    if (--m_updateCount == 0)
        changed();
}

void Collection::destroy()
{
    m_updateCount = 1; // no change notices while the items go
    while (!m_items.isEmpty())
        m_items.last()->free();
    Persistent::destroy();
}

void Collection::insertItem(CollectionItem *item)
{
    m_items.append(item);
    item->m_collection = this;
    changed();
}

void Collection::removeItem(CollectionItem *item)
{
    m_items.removeOne(item);
    item->m_collection = nullptr;
    changed();
}

void Collection::changed()
{
    if (m_updateCount == 0)
        update(nullptr);
}

} // namespace vcl
