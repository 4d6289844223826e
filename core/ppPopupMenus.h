// core/ppPopupMenus.h
#pragma once
#include "platform/vcl/Classes.h"

#include <QAction>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

// UI texts of the menu items that several components' and bands' menus offer.
inline constexpr int kAutoSizeText = 226;
inline constexpr int kDisplayFormatText = 230;
inline constexpr int kReprintOnOverFlowText = 238;
inline constexpr int kShiftWithParentText = 240;
inline constexpr int kTransparentText = 246;
inline constexpr int kVisibleText = 247;
inline constexpr int kParentWidthText = 371;
inline constexpr int kPositionText = 386;
inline constexpr int kKeepTogetherText = 1130;

class QMenu;
class TppPopupMenu;

/// One item of a design popup menu: its name (the menu's key for it), the UI text number in Tag,
/// its caption ("-" makes a separator, '&' marks the mnemonic), check mark, enabled state and the
/// click handler. Owned by its menu.
class TppMenuItem : public vcl::Component
{
    VCL_CLASS(TppMenuItem, vcl::Component)
public:
    using ClickHandler = std::function<void(TppMenuItem *aItem)>;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &aCaption);
    bool Checked() const { return m_checked; }
    /// Makes it a check item (an item given a check state once is one): its box shows also while
    /// it is off.
    void SetChecked(bool aChecked);
    bool Checkable() const { return m_checkable; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool aEnabled);
    bool Visible() const { return m_visible; }
    void SetVisible(bool aVisible);
    bool IsSeparator() const { return m_caption == QLatin1String("-"); }
    void SetOnClick(ClickHandler aHandler) { m_onClick = std::move(aHandler); }
    bool HasOnClick() const { return bool(m_onClick); }
    /// Runs the click handler (what choosing the item in the menu does).
    void Click();
    /// The menu's Qt action while its Qt menu exists; null otherwise.
    QAction *Action() const { return m_action; }
    /// The items shown in this item's submenu, in the order added.
    const QList<TppMenuItem *> &SubItems() const { return m_subItems; }
    /// The item whose submenu holds this one; null for a top-level item.
    TppMenuItem *ParentItem() const { return m_parentItem; }

private:
    friend class TppPopupMenu;
    void syncAction();

    QList<TppMenuItem *> m_subItems;
    TppMenuItem *m_parentItem = nullptr;

    QString m_caption;
    bool m_checked = false;
    bool m_checkable = false;
    bool m_enabled = true;
    bool m_visible = true;
    ClickHandler m_onClick;
    QPointer<QAction> m_action;
};

/// The design popup menu that a component or band class builds once and its objects share: the
/// items sorted by group number and then by name (case ignored), whatever the order they were added
/// in, and bound to one object at a time. Binding makes every item named after a Boolean published
/// property of the object a check item that toggles it; the owners bind the other items' clicks.
///
/// The menu is a component that owns its items; the Qt menu the designer shows is made on demand
/// and follows the items (QMenu needs a running QApplication, the model does not).
class TppPopupMenu : public vcl::Component
{
    VCL_CLASS(TppPopupMenu, vcl::Component)
public:
    void destroy() override;

    int LanguageIndex() const { return m_languageIndex; }
    virtual void SetLanguageIndex(int aIndex) { m_languageIndex = aIndex; }
    /// The object the menu is bound to; null before the first binding.
    vcl::Component *BoundComponent() const { return m_component; }

    /// Adds an item of group aGroup; its caption is aCaption when given or aStringId is 0, else UI
    /// text aStringId. Null, and nothing added, when the menu already has an item of that name
    /// (case ignored).
    TppMenuItem *AddItem(int aGroup, const QString &aName, int aStringId, const QString &aCaption = QString());
    /// Adds an item to aParent's submenu (after those added before) with aCaption; the menu owns it
    /// and finds it by name. Null, and nothing added, when the name is taken.
    TppMenuItem *AddSubItem(TppMenuItem *aParent, const QString &aName, const QString &aCaption);
    /// The item of that name (case ignored), also one of a submenu; null when none.
    TppMenuItem *FindItem(const QString &aName) const;
    int ItemCount() const { return int(m_items.size()); }
    /// Items in menu order.
    TppMenuItem *Item(int aIndex) const { return m_items.at(aIndex).item; }
    /// Binds the menu to aComponent: items named after its Boolean published properties show and
    /// toggle them.
    void BindComponent(vcl::Component *aComponent);

    /// The Qt menu that shows the items, made on first use; the menu owns it.
    QMenu *Menu();

    void notification(vcl::Component *aComponent, vcl::Operation aOperation) override;

private:
    struct Entry
    {
        QString key;
        TppMenuItem *item;
    };
    void toggle(TppMenuItem *aItem);
    void insertAction(int aIndex);
    /// Makes aItem's Qt action in aMenu before aBefore, with its submenu when it has sub-items.
    QAction *makeAction(TppMenuItem *aItem, QMenu *aMenu, QAction *aBefore);

    int m_languageIndex = 0;
    QList<Entry> m_items;
    vcl::Component *m_component = nullptr;
    QMenu *m_menu = nullptr;
};

/// The object the menu that holds aItem is bound to, when it is a T; null otherwise. Item click
/// handlers use it to reach the component the menu was shown for.
template <class T>
T *ppBoundComponent(TppMenuItem *aItem)
{
    auto *menu = aItem ? dynamic_cast<TppPopupMenu *>(aItem->owner()) : nullptr;
    return menu ? dynamic_cast<T *>(menu->BoundComponent()) : nullptr;
}

/// Makes the item named aName, when aMenu has one, call aMethod on the component the menu is bound
/// to (nothing when that is not a T). The item, or null when the menu has none of that name.
template <class T>
TppMenuItem *ppOnMenuClick(TppPopupMenu *aMenu, const QString &aName, void (T::*aMethod)())
{
    TppMenuItem *item = aMenu->FindItem(aName);
    if (item)
        item->SetOnClick([aMethod](TppMenuItem *aItem) {
            if (T *component = ppBoundComponent<T>(aItem))
                (component->*aMethod)();
        });
    return item;
}

/// The design popup menu of bands; the designer tells band menus from component menus by class.
class TppBandPopupMenu : public TppPopupMenu
{
    VCL_CLASS(TppBandPopupMenu, TppPopupMenu)
};
