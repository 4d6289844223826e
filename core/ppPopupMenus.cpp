// core/ppPopupMenus.cpp
#include "core/ppPopupMenus.h"

#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"

#include <QAction>
#include <QMenu>

// Keeps design menus as a model of items and mirrors them in Qt actions once Menu() has built the
// QMenu. Until then the setters only store state; afterwards syncAction() pushes each change to
// the item's action. BindComponent() reads the component's Boolean properties into check marks,
// and a chosen action runs Click(), which for those items ends in toggle() writing the property
// back. The menu deletes the QMenu itself, while Qt parenting disposes of the actions and
// submenus.
VCL_DEFINE_CLASS(TppMenuItem)
VCL_DEFINE_CLASS(TppPopupMenu)
VCL_DEFINE_CLASS(TppBandPopupMenu)

// ---- TppMenuItem -----------------------------------------------------------------------------------

void TppMenuItem::SetCaption(const QString &aCaption)
{
    m_caption = aCaption;
    syncAction();
}

void TppMenuItem::SetChecked(bool aChecked)
{
    m_checked = aChecked;
    m_checkable = true;
    syncAction();
}

void TppMenuItem::SetEnabled(bool aEnabled)
{
    m_enabled = aEnabled;
    syncAction();
}

void TppMenuItem::SetVisible(bool aVisible)
{
    m_visible = aVisible;
    syncAction();
}

// Does not look at m_enabled, so code can run the handler of a disabled item.
void TppMenuItem::Click()
{
    if (m_onClick)
        m_onClick(this);
}

void TppMenuItem::syncAction()
{
    if (!m_action)
        return;
    m_action->setSeparator(IsSeparator());
    // A separator draws a line only: its "-" caption would be drawn beside it.
    m_action->setText(IsSeparator() ? QString() : m_caption);
    // Comes before setChecked(), since a check state shows only on a checkable action.
    m_action->setCheckable(m_checkable);
    m_action->setChecked(m_checked);
    m_action->setEnabled(m_enabled);
    m_action->setVisible(m_visible);
}

// ---- TppPopupMenu ----------------------------------------------------------------------------------

void TppPopupMenu::destroy()
{
    if (m_component) {
        m_component->removeFreeNotification(this);
        m_component = nullptr;
    }
    // Goes while the items still exist: the actions' handlers hold plain item pointers.
    delete m_menu;
    m_menu = nullptr;
    m_items.clear();
    inherited::destroy();
}

TppMenuItem *TppPopupMenu::AddItem(int aGroup, const QString &aName, int aStringId, const QString &aCaption)
{
    if (findComponent(aName))
        return nullptr;
    // Ordered by group, then by name without regard to case, whatever the order of the calls. The
    // group is written in eight places as the stored keys were, so groups compare by number.
    const QString key = QString::asprintf("%8d", aGroup) + aName;
    // A space sorts before a digit, so group 5 comes before group 10, although "5" alone would
    // sort after "10".
    int index = 0;
    while (index < m_items.size() && QString::compare(m_items.at(index).key, key, Qt::CaseInsensitive) <= 0)
        ++index;
    auto *item = vcl::make<TppMenuItem>(this);
    // Name and tag are set before insertAction(), as makeAction() copies them to the action only
    // once.
    item->setName(aName);
    item->setTag(aStringId);
    item->SetCaption(!aCaption.isEmpty() || aStringId == 0 ? aCaption : ppLoadStr(aStringId));
    m_items.insert(index, Entry{key, item});
    if (m_menu)
        insertAction(index);
    return item;
}

// The item is not entered in m_items, so ItemCount(), Item() and the loop in BindComponent() pass
// it by.
TppMenuItem *TppPopupMenu::AddSubItem(TppMenuItem *aParent, const QString &aName, const QString &aCaption)
{
    if (!aParent || findComponent(aName))
        return nullptr;
    auto *item = vcl::make<TppMenuItem>(this);
    item->setName(aName);
    item->SetCaption(aCaption);
    item->m_parentItem = aParent;
    aParent->m_subItems.append(item);
    // With no action yet there is nothing to extend: makeAction() builds the whole submenu
    // together with the parent's action.
    if (QAction *parent = aParent->m_action) {
        QMenu *sub = parent->menu();
        if (!sub) {
            sub = new QMenu(m_menu);
            sub->setObjectName(aParent->name());
            parent->setMenu(sub);
        }
        makeAction(item, sub, nullptr);
    }
    return item;
}

TppMenuItem *TppPopupMenu::FindItem(const QString &aName) const
{
    return dynamic_cast<TppMenuItem *>(findComponent(aName));
}

void TppPopupMenu::BindComponent(vcl::Component *aComponent)
{
    // Binding the same component again keeps the notification but reads its properties anew.
    if (m_component != aComponent) {
        if (m_component)
            m_component->removeFreeNotification(this);
        m_component = aComponent;
        if (m_component)
            m_component->freeNotification(this);
    }
    if (!m_component)
        return;
    for (const Entry &entry : std::as_const(m_items)) {
        const vcl::PropInfo *prop = vcl::rtti::findProperty(m_component, entry.item->name());
        if (!prop || !prop->type || prop->type->name != QLatin1String("Boolean") || !prop->getOrd)
            continue;
        entry.item->SetChecked(prop->getOrd(m_component) != 0);
        // Replaces any click handler the item had, so a different one must be set after binding.
        entry.item->SetOnClick([this](TppMenuItem *aItem) { toggle(aItem); });
    }
}

void TppPopupMenu::toggle(TppMenuItem *aItem)
{
    if (!m_component)
        return;
    const vcl::PropInfo *prop = vcl::rtti::findProperty(m_component, aItem->name());
    if (!prop || !prop->getOrd || !prop->setOrd)
        return;
    // Read from the property, not the check mark, because the component may have changed since
    // binding.
    const bool value = prop->getOrd(m_component) == 0;
    prop->setOrd(m_component, value ? 1 : 0);
    aItem->SetChecked(value);
}

void TppPopupMenu::notification(vcl::Component *aComponent, vcl::Operation aOperation)
{
    inherited::notification(aComponent, aOperation);
    if (aOperation == vcl::Operation::opRemove && aComponent == m_component)
        m_component = nullptr;
}

void TppPopupMenu::insertAction(int aIndex)
{
    // Stays null when no later item has an action, which appends; with A and C shown, a new B goes
    // before C.
    QAction *before = nullptr;
    for (int i = aIndex + 1; i < m_items.size() && !before; ++i)
        before = m_items.at(i).item->m_action;
    makeAction(m_items.at(aIndex).item, m_menu, before);
}

QAction *TppPopupMenu::makeAction(TppMenuItem *aItem, QMenu *aMenu, QAction *aBefore)
{
    auto *action = new QAction(aMenu);
    action->setObjectName(aItem->name());
    action->setData(aItem->tag());
    aMenu->insertAction(aBefore, action);
    aItem->m_action = action;
    aItem->syncAction();
    if (!aItem->m_subItems.isEmpty()) {
        auto *sub = new QMenu(m_menu);
        sub->setObjectName(aItem->name());
        action->setMenu(sub);
        for (TppMenuItem *child : std::as_const(aItem->m_subItems))
            makeAction(child, sub, nullptr);
    }
    // setChecked() does not emit triggered, so syncAction() cannot run the click handler again.
    QObject::connect(action, &QAction::triggered, action, [aItem] { vcl::guarded([aItem] { aItem->Click(); }); });
    return action;
}

QMenu *TppPopupMenu::Menu()
{
    if (!m_menu) {
        m_menu = new QMenu;
        m_menu->setObjectName(name());
        for (int i = 0; i < m_items.size(); ++i)
            insertAction(i);
    }
    return m_menu;
}
