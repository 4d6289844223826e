// platform/vcl/Menus.cpp
#include "platform/vcl/Menus.h"

#include "platform/vcl/ClassBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vcl {

// Builds top-level menus and moves their actions into and out of a menu bar. The group number is
// stored as a dynamic property on the menu's action, so a merge can compare it with whatever
// actions the bar already holds; an action without the property reads as 0. A merge marks the
// actions it hides with a second property, and the unmerge finds them again by that mark.
VCL_DEFINE_CLASS_NAMED(MainMenu, "TMainMenu")

namespace {
const char kGroupIndex[] = "GroupIndex";
// A bar's menu hidden by a merged menu of its group: shown again when that menu leaves.
const char kHiddenByMerge[] = "HiddenByMerge";
} // namespace

void MainMenu::destroy()
{
    for (const QPointer<QMenu> &menu : std::as_const(m_menus))
        delete menu.data();
    m_menus.clear();
    inherited::destroy();
}

QMenu *MainMenu::addMenu(const QString &aTitle, int aGroupIndex)
{
    auto *menu = new QMenu(aTitle);
    setMenuGroupIndex(menu->menuAction(), aGroupIndex);
    m_menus.append(menu);
    return menu;
}

QList<QMenu *> MainMenu::menus() const
{
    // A menu deleted elsewhere has turned its QPointer null and is left out here.
    QList<QMenu *> result;
    for (const QPointer<QMenu> &menu : m_menus)
        if (menu)
            result.append(menu);
    return result;
}

int menuGroupIndex(const QAction *aMenuAction) { return aMenuAction ? aMenuAction->property(kGroupIndex).toInt() : 0; }

void setMenuGroupIndex(QAction *aMenuAction, int aGroupIndex)
{
    if (aMenuAction)
        aMenuAction->setProperty(kGroupIndex, aGroupIndex);
}

void mergeMenu(QMenuBar *aBar, MainMenu *aMenu)
{
    if (!aBar || !aMenu)
        return;
    for (QMenu *menu : aMenu->menus()) {
        QAction *merged = menu->menuAction();
        const int group = menuGroupIndex(merged);
        QAction *before = nullptr;
        for (QAction *existing : aBar->actions()) {
            if (menuGroupIndex(existing) == group && existing->isVisible()) {
                existing->setVisible(false);
                existing->setProperty(kHiddenByMerge, true);
            }
            if (!before && menuGroupIndex(existing) > group)
                before = existing;
        }
        // With bar groups 0, 3 and 5 and a new menu of group 2, `before` is the action of group 3;
        // with no higher group it stays null, and insertAction then appends.
        aBar->insertAction(before, merged);
    }
}

void unmergeMenu(QMenuBar *aBar, MainMenu *aMenu)
{
    if (!aBar || !aMenu)
        return;
    for (QMenu *menu : aMenu->menus())
        aBar->removeAction(menu->menuAction());
    for (QAction *existing : aBar->actions())
        if (existing->property(kHiddenByMerge).toBool()) {
            existing->setProperty(kHiddenByMerge, QVariant());
            existing->setVisible(true);
        }
}

} // namespace vcl
