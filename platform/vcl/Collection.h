// platform/vcl/Collection.h
#pragma once
#include "platform/vcl/Classes.h"

#include <QList>

namespace vcl {

class Collection;

/// One item of a Collection. Stored inside its collection's value in a component stream as an
/// "item ... end" block of its published properties.
class CollectionItem : public Persistent
{
    VCL_CLASS(CollectionItem, Persistent)
public:
    Collection *collection() const { return m_collection; }
    /// Moves the item into another collection (or out of any when null).
    void setCollection(Collection *collection);
    int index() const;
    void setIndex(int index);
    virtual QString displayName() const { return className(); }
    Persistent *getOwner() const override;
    void destroy() override;

private:
    friend class Collection;
    Collection *m_collection = nullptr;
};

/// An owned list of items of one class (a sub-object property, stored as <item ... end>).
class Collection : public Persistent
{
    VCL_CLASS(Collection, Persistent)
public:
    /// The class of the items that add() makes; set it right after creation.
    void setItemClass(const ClassInfo &itemClass) { m_itemClass = &itemClass; }
    const ClassInfo *itemClass() const { return m_itemClass; }
    void setOwnerObject(Persistent *owner) { m_ownerObject = owner; }
    Persistent *getOwner() const override { return m_ownerObject; }

    int count() const { return int(m_items.size()); }
    CollectionItem *item(int index) const { return m_items.at(index); }
    /// Makes a new item of the item class at the end.
    CollectionItem *add();
    CollectionItem *insert(int index);
    void deleteItem(int index);
    void clear();
    void assign(Persistent *source) override;
    void beginUpdate() { ++m_updateCount; }
    void endUpdate();
    void destroy() override;

protected:
    /// Called after the items changed (item null: several changed).
    virtual void update(CollectionItem *item) {}

private:
    friend class CollectionItem;
    void insertItem(CollectionItem *item);
    void removeItem(CollectionItem *item);
    void changed();

    const ClassInfo *m_itemClass = nullptr;
    Persistent *m_ownerObject = nullptr;
    QList<CollectionItem *> m_items;
    int m_updateCount = 0;
};

} // namespace vcl
