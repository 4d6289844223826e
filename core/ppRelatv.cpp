// core/ppRelatv.cpp
#include "core/ppRelatv.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"

#include <vector>

// Maintains a tree of components in which each node holds a parent pointer and an ordered child
// list. SetParent keeps both sides in agreement, and moving, transferring and freeing build on it.
// Property changes travel up through the parents, while a change of owner travels down to the
// children. During template reading, positions are only noted, and readState applies them once the
// children are present.
VCL_DEFINE_CLASS(TppRelative)

void TppRelative::destroy()
{
    destroying();
    // Leaves the parent's list first, so the parent keeps no pointer to a dying child. The
    // children go next, while this object's list is still usable.
    SetParent(nullptr);
    FreeChildren();
    inherited::destroy();
}

// ---- tree ----------------------------------------------------------------------------------------

void TppRelative::SetParent(TppRelative *aParent)
{
    // Setting the same parent again is not a no-op: the child is removed and appended, so it ends
    // up last.
    if (m_parent)
        m_parent->RemoveChild(this);
    m_parent = aParent;
    if (m_parent)
        m_parent->AddChild(this);
}

TppRelative *TppRelative::GetChild(int aIndex) const
{
    return aIndex >= 0 && aIndex < m_children.size() ? m_children.at(aIndex) : nullptr;
}

// Touches the list only. The child's m_parent is set by SetParent, so a direct call leaves the two
// sides out of step.
void TppRelative::AddChild(TppRelative *aChild) { m_children.append(aChild); }

void TppRelative::InsertChild(int aIndex, TppRelative *aChild)
{
    // Out-of-range indexes are clamped: with three children, 9 inserts at 3, the end, and -2
    // inserts at 0.
    m_children.insert(qBound(0, aIndex, int(m_children.size())), aChild);
}

int TppRelative::IndexOfChild(const TppRelative *aChild) const
{
    return int(m_children.indexOf(const_cast<TppRelative *>(aChild)));
}

void TppRelative::RemoveChild(TppRelative *aChild) { m_children.removeOne(aChild); }

int TppRelative::Index() const { return m_parent ? m_parent->IndexOfChild(this) : -1; }

void TppRelative::moveTo(int aPosition)
{
    if (!m_parent)
        return;
    // The limit is the last index after removal. With A, B, C, moving A to 2 first leaves B, C and
    // then inserts at 2, giving B, C, A.
    int position = qMax(aPosition, 0);
    if (m_parent->ChildCount() > 0)
        position = qMin(position, m_parent->ChildCount() - 1);
    const int current = Index();
    if (position == current)
        return;
    if (current >= 0)
        m_parent->RemoveChild(this);
    m_parent->InsertChild(position, this);
}

void TppRelative::SetPosition(int aPosition)
{
    // While a template is read the siblings after this one do not exist yet; the parent puts the
    // children in place once it has been read.
    if (hasState(vcl::csReading)) {
        m_pendingPosition = aPosition;
        return;
    }
    moveTo(aPosition);
    PropertyChange();
}

void TppRelative::SetChildType(int32_t aChildType)
{
    // Taken off the list while the type changes and then added again, so AddChild sees the new
    // type. The child goes to the end of the list, and its index may change.
    TppRelative *parent = m_parent;
    if (parent)
        parent->RemoveChild(this);
    m_childType = aChildType;
    if (parent)
        parent->AddChild(this);
}

void TppRelative::FreeChildren()
{
    m_freeingChildren = true;
    // Runs on success and on failure. Any child still listed loses its parent pointer, so it
    // cannot later call back into this object.
    auto detachRest = [this] {
        for (TppRelative *child : std::as_const(m_children))
            child->m_parent = nullptr;
        m_children.clear();
        m_freeingChildren = false;
    };
    try {
        // Each child leaves the list as it goes; clamp in case one takes others with it.
        for (qsizetype i = m_children.size() - 1; i >= 0; i = qMin(i - 1, m_children.size() - 1))
            m_children.at(i)->free();
    } catch (...) {
        detachRest();
        throw;
    }
    detachRest();
}

// The parent is notified before AfterPropertyChange runs here, so the hook runs on the topmost
// ancestor first and on this node last.
void TppRelative::PropertyChange()
{
    inherited::PropertyChange();
    if (m_parent)
        m_parent->PropertyChange();
    AfterPropertyChange();
}

void TppRelative::ChangeOwner(vcl::Component *aNewOwner)
{
    vcl::Component *oldOwner = owner();
    if (oldOwner == aNewOwner)
        return;
    inherited::ChangeOwner(aNewOwner);
    // Iterates over a copy, so changes to the list during the calls do no harm. Children with a
    // different owner keep it, and the walk does not descend below them.
    const QList<TppRelative *> children = m_children;
    for (TppRelative *child : children)
        if (child->owner() == oldOwner)
            child->ChangeOwner(aNewOwner);
}

void TppRelative::Transfer(TppRelative *aSource)
{
    if (!aSource || aSource == this)
        return;
    m_orderedChildren = aSource->m_orderedChildren;
    SetParent(aSource->m_parent);
    FreeChildren();
    vcl::Component *sourceOwner = aSource->owner();
    // A copy is needed because each SetParent below removes a child from the source's own list.
    // Going from front to back keeps the children's order.
    const QList<TppRelative *> children = aSource->m_children;
    for (TppRelative *child : children) {
        child->SetParent(this);
        if (child->owner() == sourceOwner)
            child->ChangeOwner(owner());
    }
}

// ---- streaming -----------------------------------------------------------------------------------

void TppRelative::defineProperties(vcl::Filer &filer)
{
    // The condition covers the inherited entries only; ChildType below does not depend on it.
    if (StoresDesignInfo())
        inherited::defineProperties(filer);
    // Old templates store the kind number of a child; it is read for them and never written.
    if (!classInfo().findProperty(QStringLiteral("ChildType")))
        filer.defineProperty(
            QStringLiteral("ChildType"), [this](vcl::Reader &reader) { SetChildType(reader.readInteger()); }, nullptr,
            false);
}

void TppRelative::readState(vcl::Reader &reader)
{
    inherited::readState(reader);
    if (!m_orderedChildren || m_children.isEmpty())
        return;
    // One slot per child; a stored position outside the list leaves its child where reading put
    // it, and of two children with one position the later wins.
    const int count = int(m_children.size());
    std::vector<TppRelative *> places(size_t(count), nullptr);
    for (TppRelative *child : std::as_const(m_children))
        if (child->m_pendingPosition >= 0 && child->m_pendingPosition < count)
            places[size_t(child->m_pendingPosition)] = child;
    // With A, B, C wanting 2, 0, 1, the slots are B, C, A. Moving B to 0 gives B, A, C, then C to
    // 1 gives B, C, A. When every slot is filled, ascending order means a later move leaves the
    // places already settled alone.
    for (int i = 0; i < count; ++i)
        if (places[size_t(i)])
            places[size_t(i)]->moveTo(i);
}

void TppRelative::setParentComponent(vcl::Component *parent)
{
    // A parent of another kind is ignored, and the current parent stays.
    if (auto *relative = dynamic_cast<TppRelative *>(parent))
        SetParent(relative);
}

void TppRelative::getChildren(const std::function<void(vcl::Component *)> &proc, vcl::Component *)
{
    // The copy lets proc add or remove children during the walk. Extra children are reported after
    // the listed ones.
    const QList<TppRelative *> children = m_children;
    for (TppRelative *child : children)
        proc(child);
    GetExtraChildren(proc);
}
