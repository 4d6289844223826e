// core/ppRelatv.h
#pragma once
#include "core/ppComm.h"

#include <QList>
#include <functional>

/// A communicator in a tree of its own, independent of component ownership: one parent and an
/// ordered list of children. Pipelines hold their fields this way and reports their report modules;
/// the producer, the report classes and the page-state cacheable objects inherit the mechanics.
///
/// The tree is what templates store: the children are written inside their parent and read back
/// into it. A parent with OrderedChildren puts its children back at their stored Position once it
/// has been read. A parent frees its children (last first) when it is freed; a child that is freed
/// leaves its parent's list. Children are not owned by their parent as components.
class TppRelative : public TppCommunicator
{
    VCL_CLASS(TppRelative, TppCommunicator)
public:
    /// Leaves the parent, frees the children, then the communicator's part.
    void destroy() override;

    TppRelative *Parent() const { return m_parent; }
    /// Leaves the current parent (if any) and is appended to aParent's children; null detaches.
    virtual void SetParent(TppRelative *aParent);

    int ChildCount() const { return int(m_children.size()); }
    /// The number of children, or of all descendants where a class counts grandchildren too.
    virtual int GetAllChildCount() const { return ChildCount(); }
    virtual TppRelative *GetChild(int aIndex) const;
    /// Lets a descendant store further objects after its children.
    virtual void GetExtraChildren(const std::function<void(vcl::Component *)> &aProc) {}
    virtual void AddChild(TppRelative *aChild);
    virtual void InsertChild(int aIndex, TppRelative *aChild);
    /// -1 when aChild is not a child.
    virtual int IndexOfChild(const TppRelative *aChild) const;
    virtual void RemoveChild(TppRelative *aChild);

    /// The index among the parent's children; -1 without parent.
    int Index() const;
    int Position() const { return Index(); }
    /// While being read, only remembered until the parent has been read. Otherwise moves the object
    /// to aPosition among its parent's children, clamped to the list, and reports PropertyChange.
    void SetPosition(int aPosition);

    /// The kind number old templates store as "ChildType".
    int32_t ChildType() const { return m_childType; }
    /// Stores the value; a child is taken out of its parent and added again.
    void SetChildType(int32_t aChildType);

    bool OrderedChildren() const { return m_orderedChildren; }
    void SetOrderedChildren(bool aOrderedChildren) { m_orderedChildren = aOrderedChildren; }
    /// True while this object frees its children.
    bool FreeingChildren() const { return m_freeingChildren; }
    /// Frees the children, last first. If freeing one raises, the others are detached and the
    /// error goes on.
    void FreeChildren();

    /// Whether the platform's own design information of the component is stored; false here.
    virtual bool StoresDesignInfo() const { return false; }
    /// The base change report, then the parent's, then AfterPropertyChange: a change anywhere in a
    /// tree reaches its root.
    void PropertyChange() override;
    virtual void AfterPropertyChange() {}

    /// The owner change, then the same for every child that had the old owner.
    void ChangeOwner(vcl::Component *aNewOwner) override;
    /// Takes aSource's OrderedChildren and place under its parent, frees this object's children and
    /// takes over aSource's children in their order; children of aSource's owner move to this
    /// object's owner. Descendants copy their own settings too.
    virtual void Transfer(TppRelative *aSource);

    // Streaming
    void defineProperties(vcl::Filer &filer) override;
    void readState(vcl::Reader &reader) override;
    bool hasParent() const override { return true; }
    vcl::Component *getParentComponent() const override { return m_parent; }
    void setParentComponent(vcl::Component *parent) override;
    void getChildren(const std::function<void(vcl::Component *)> &proc, vcl::Component *root) override;

private:
    void moveTo(int aPosition);

    QList<TppRelative *> m_children;
    TppRelative *m_parent = nullptr;
    int32_t m_childType = 0;
    int m_pendingPosition = -1;
    bool m_freeingChildren = false;
    bool m_orderedChildren = false;
};
