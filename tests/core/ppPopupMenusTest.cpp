// tests/core/ppPopupMenusTest.cpp
// Design popup menus: items ordered by group and name whatever the order they were added in,
// captions from UI texts, Boolean published properties as check items that toggle, and the Qt
// menu that shows them.
#include "core/ppPopupMenus.h"

#include "tests/core/ReportStandIns.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace standins;

/// A label that counts the times a menu item asked it to show its dialog.
class TstClickedLabel : public TstLabel
{
    VCL_CLASS(TstClickedLabel, TstLabel)
public:
    void ShowDialog() { ++shown; }
    int shown = 0;
};
VCL_DEFINE_CLASS_NAMED(TstClickedLabel, "TstClickedLabel")

namespace {

struct FreeLater
{
    // Objects here come from vcl::make and are released through free(), so the smart pointers need
    // this deleter; the default one would call delete.
    void operator()(vcl::Object *aObject) const { aObject->free(); }
};
using Menu = std::unique_ptr<TppPopupMenu, FreeLater>;

QStringList itemNames(const TppPopupMenu &aMenu)
{
    // Read by index, the list shows the order the menu itself keeps, which is what the ordering
    // test compares.
    QStringList names;
    for (int i = 0; i < aMenu.ItemCount(); ++i)
        names << aMenu.Item(i)->name();
    return names;
}

TEST(PopupMenu, ItemsAreOrderedByGroupThenNameIgnoringCase)
{
    // The data tells wrong orderings apart: groups compared as text would put 100 before 20, and
    // names compared by character code would put "Visible" before "stretch".
    Menu menu(vcl::make<TppPopupMenu>());
    menu->AddItem(30, QStringLiteral("Visible"), 247);
    menu->AddItem(30, QStringLiteral("stretch"), 243);
    menu->AddItem(10, QStringLiteral("SendToBack"), 177);
    menu->AddItem(20, QStringLiteral("mniLine1"), 0, QStringLiteral("-"));
    menu->AddItem(30, QStringLiteral("Position"), 386);
    menu->AddItem(10, QStringLiteral("BringToFront"), 161);
    menu->AddItem(100, QStringLiteral("Aardvark"), 0); // a group of three digits still sorts after 30
    EXPECT_EQ(itemNames(*menu),
              QStringList({"BringToFront", "SendToBack", "mniLine1", "Position", "stretch", "Visible", "Aardvark"}));
}

TEST(PopupMenu, DuplicateNameIsRefusedWhateverItsCase)
{
    Menu menu(vcl::make<TppPopupMenu>());
    EXPECT_NE(menu->AddItem(10, QStringLiteral("Visible"), 247), nullptr);
    // A name is unique across the whole menu, not just within its group: group 30 is refused
    // because group 10 already holds the name. The refusal is a null result, so a caller that
    // chains on AddItem must be sure the name is new.
    EXPECT_EQ(menu->AddItem(30, QStringLiteral("VISIBLE"), 247), nullptr);
    EXPECT_EQ(menu->ItemCount(), 1);
    EXPECT_EQ(menu->FindItem(QStringLiteral("visible")), menu->Item(0));
    EXPECT_EQ(menu->FindItem(QStringLiteral("Other")), nullptr);
}

TEST(PopupMenu, CaptionComesFromTheUITextUnlessGiven)
{
    Menu menu(vcl::make<TppPopupMenu>());
    // The third argument selects the UI text and is also kept as the item's tag. A caption passed
    // in wins over it, and 0 without a caption leaves the caption empty.
    EXPECT_EQ(menu->AddItem(10, QStringLiteral("Visible"), 247)->Caption(), QStringLiteral("可见的"));
    EXPECT_EQ(menu->AddItem(10, QStringLiteral("Own"), 247, QStringLiteral("Mine"))->Caption(), QStringLiteral("Mine"));
    EXPECT_EQ(menu->AddItem(10, QStringLiteral("Blank"), 0)->Caption(), QString());
    // A caption of "-" is what turns an item into a separator.
    TppMenuItem *line = menu->AddItem(20, QStringLiteral("mniLine1"), 0, QStringLiteral("-"));
    EXPECT_TRUE(line->IsSeparator());
    EXPECT_EQ(line->tag(), 0);
    EXPECT_EQ(menu->FindItem(QStringLiteral("Visible"))->tag(), 247);
}

TEST(PopupMenu, BooleanPropertiesBecomeCheckItemsThatToggle)
{
    Menu menu(vcl::make<TppPopupMenu>());
    TppMenuItem *visible = menu->AddItem(30, QStringLiteral("Visible"), 247);
    TppMenuItem *caption = menu->AddItem(30, QStringLiteral("Caption"), 0); // a text property
    TppMenuItem *order = menu->AddItem(30, QStringLiteral("SaveOrder"), 0); // an integer property
    std::unique_ptr<TstLabel, FreeLater> label(vcl::make<TstLabel>());
    // Binding matches item names with the component's published properties. Of the three only
    // Visible is Boolean, so only that item gets a tick and a click handler.
    menu->BindComponent(label.get());
    EXPECT_TRUE(visible->Checked());
    EXPECT_TRUE(visible->HasOnClick());
    EXPECT_FALSE(caption->HasOnClick());
    EXPECT_FALSE(order->HasOnClick());
    visible->Click();
    EXPECT_FALSE(label->Visible());
    // Binding the same component again must read the property afresh: the click left Visible
    // false, and the tick has to show it.
    menu->BindComponent(label.get());
    EXPECT_FALSE(visible->Checked());
}

TEST(PopupMenu, FreedBoundComponentIsForgotten)
{
    Menu menu(vcl::make<TppPopupMenu>());
    TppMenuItem *visible = menu->AddItem(30, QStringLiteral("Visible"), 247);
    // A plain pointer, because the test itself frees the label while the menu is still bound to
    // it.
    auto *label = vcl::make<TstLabel>();
    menu->BindComponent(label);
    label->free();
    EXPECT_EQ(menu->BoundComponent(), nullptr);
    visible->Click(); // nothing to toggle: no crash
}

TEST(PopupMenu, QtMenuShowsTheItemsInOrderAndFollowsThem)
{
    Menu menu(vcl::make<TppPopupMenu>());
    menu->AddItem(30, QStringLiteral("Visible"), 247);
    menu->AddItem(10, QStringLiteral("BringToFront"), 161);
    QMenu *qmenu = menu->Menu();
    menu->AddItem(20, QStringLiteral("mniLine1"), 0, QStringLiteral("-")); // added after the menu exists
    // This is a copy of the list, but it holds the menu's own actions. The checks below need those
    // same objects to stay in use through binding, clicking and disabling.
    const QList<QAction *> actions = qmenu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("BringToFront"));
    EXPECT_EQ(actions[0]->text(), QStringLiteral("置前"));
    EXPECT_EQ(actions[0]->data().toInt(), 161);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->objectName(), QStringLiteral("Visible"));

    std::unique_ptr<TstLabel, FreeLater> label(vcl::make<TstLabel>());
    menu->BindComponent(label.get());
    EXPECT_TRUE(actions[2]->isCheckable());
    EXPECT_TRUE(actions[2]->isChecked());
    // A checkable QAction flips its own tick when triggered, so the item's handler must leave tick
    // and property in agreement: both go from true to false.
    actions[2]->trigger();
    EXPECT_FALSE(label->Visible());
    EXPECT_FALSE(actions[2]->isChecked());
    menu->FindItem(QStringLiteral("BringToFront"))->SetEnabled(false);
    EXPECT_FALSE(actions[0]->isEnabled());
}

TEST(PopupMenu, ItemClickReachesTheBoundComponentOnlyWhenItIsOfTheClassAsked)
{
    Menu menu(vcl::make<TppPopupMenu>());
    TppMenuItem *dialog = menu->AddItem(30, QStringLiteral("Dialog"), 0);
    // The item is found by name whatever its case, and the found item is returned. A missing name
    // gives null and adds nothing to the menu.
    EXPECT_EQ(ppOnMenuClick<TstClickedLabel>(menu.get(), QStringLiteral("dialog"), &TstClickedLabel::ShowDialog), dialog);
    EXPECT_EQ(ppOnMenuClick<TstClickedLabel>(menu.get(), QStringLiteral("Missing"), &TstClickedLabel::ShowDialog),
              nullptr);
    EXPECT_EQ(menu->ItemCount(), 1);
    dialog->Click(); // not bound yet: nothing to call

    std::unique_ptr<TstLabel, FreeLater> plain(vcl::make<TstLabel>());
    menu->BindComponent(plain.get());
    // The look-up goes from the item to its menu and on to the bound component, then tests the
    // class. A plain TstLabel is not a TstClickedLabel, so the second call gives null.
    EXPECT_EQ(ppBoundComponent<TstLabel>(dialog), plain.get());
    EXPECT_EQ(ppBoundComponent<TstClickedLabel>(dialog), nullptr);
    dialog->Click(); // a label of another class: not called

    std::unique_ptr<TstClickedLabel, FreeLater> clicked(vcl::make<TstClickedLabel>());
    menu->BindComponent(clicked.get());
    // The handler attached before the first binding is still there after two bindings, and now the
    // class matches.
    dialog->Click();
    EXPECT_EQ(clicked->shown, 1);

    std::unique_ptr<TppMenuItem, FreeLater> loose(vcl::make<TppMenuItem>());
    EXPECT_EQ(ppBoundComponent<TstLabel>(loose.get()), nullptr); // an item no menu owns
    EXPECT_EQ(ppBoundComponent<TstLabel>(nullptr), nullptr);
}

TEST(PopupMenu, BandMenusAreTheirOwnClass)
{
    Menu menu(vcl::make<TppBandPopupMenu>());
    // is<> also accepts base classes, so a band menu passes both checks and can be used wherever a
    // TppPopupMenu is expected.
    EXPECT_TRUE(menu->is<TppPopupMenu>());
    EXPECT_TRUE(menu->is<TppBandPopupMenu>());
}

} // namespace
