// platform/vcl/Menus.h
#pragma once
#include "platform/vcl/Classes.h"

#include <QList>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;

namespace vcl {

/// A form's main menu as a component, so that another form can take its menus in (a designer
/// placed beside it merges them into its own menu bar). Each top-level menu carries a group index;
/// merging puts a menu among the bar's menus by group index and hides the bar's menus of the same
/// group while it is merged.
class MainMenu : public Component
{
    VCL_CLASS(MainMenu, Component)
public:
    void destroy() override;
    /// A new top-level menu of group aGroupIndex; owned by the main menu.
    QMenu *addMenu(const QString &aTitle, int aGroupIndex);
    QList<QMenu *> menus() const;

private:
    QList<QPointer<QMenu>> m_menus;
};

/// The group index of a top-level menu (its menu action); 0 when none was given.
int menuGroupIndex(const QAction *aMenuAction);
void setMenuGroupIndex(QAction *aMenuAction, int aGroupIndex);

/// Puts aMenu's menus into aBar: each after the last of the bar's menus of a group index not above
/// its own, the bar's menus of its group hidden. Nothing for a null menu.
void mergeMenu(QMenuBar *aBar, MainMenu *aMenu);
/// Takes aMenu's menus out of aBar again and shows the menus they hid.
void unmergeMenu(QMenuBar *aBar, MainMenu *aMenu);

} // namespace vcl
