// tests/core/ppClassTest.cpp
// A component on a band or in a region: band type and group number, limits of its geometry inside
// its parent, the band's pipeline, the reset group, its design control and popup menu, the
// position dialog and what it stores.
#include "core/ppClass.h"

#include "core/ppPopupMenus.h"
#include "platform/vcl/ClassBuilder.h"
#include "tests/core/ReportStandIns.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace standins;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME


// Band classes by the names templates give them; never registered, only made.
#define BAND_KIND(Cls, stored)                                                                   \
    class Cls : public TstBand                                                                   \
    {                                                                                            \
        VCL_CLASS(Cls, TstBand)                                                                  \
    };                                                                                           \
    VCL_DEFINE_CLASS_NAMED(Cls, stored)
BAND_KIND(KindHeader, "TppHeaderBand")
BAND_KIND(KindTitle, "TppTitleBand")
BAND_KIND(KindColumnHeader, "TppColumnHeaderBand")
BAND_KIND(KindGroupHeader, "TppGroupHeaderBand")
BAND_KIND(KindDetail, "TppDetailBand")
BAND_KIND(KindGroupFooter, "TppGroupFooterBand")
BAND_KIND(KindColumnFooter, "TppColumnFooterBand")
BAND_KIND(KindSummary, "TppSummaryBand")
BAND_KIND(KindFooter, "TppFooterBand")
BAND_KIND(KindPageStyle, "TppPageStyle")
/// A kind the component does not know keeps the number it had.
BAND_KIND(KindOther, "TppCrossTabBand")
#undef BAND_KIND

class OnBand : public ReportFixture {};

TEST_F(OnBand, ComponentMadeInCodeIsADetailComponentOfNoGroupUntilPlaced)
{
    // The component is made with the form as owner but is not put on a band, so BandType 4 and
    // GroupNo -1 are its starting values. The first is written to the stream and the second is
    // left out.
    auto *c = vcl::make<TstComponent>(form);
    c->setName(QStringLiteral("C1"));
    EXPECT_EQ(c->BandType(), btDetail);
    EXPECT_EQ(c->GroupNo(), -1);
    EXPECT_FALSE(textOf(c).contains(QStringLiteral("GroupNo")));
    EXPECT_TRUE(textOf(c).contains(QStringLiteral("  BandType = 4\r\n")));
}

TEST_F(OnBand, GroupBandGivesItsGroupNumberWhichIsThenStored)
{
    // Set before the component is added, so the group number is already there when the component
    // is placed on the band.
    band->groupIndex = 2;
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    EXPECT_EQ(c->GroupNo(), 2);
    EXPECT_TRUE(textOf(c).contains(QStringLiteral("  GroupNo = 2\r\n")));
}

// One row of the band kind test: the class to make and the BandType the component must report once
// it sits on such a band.
struct KindCase
{
    const char *name;
    // A pointer to the accessor, not the class info itself, so filling the table asks for no class
    // info; the test calls it when it runs.
    vcl::ClassInfo &(*cls)();
    int bandType;
};
// The ten known kinds map to 0 through 9 in table order. The last row expects 7 because the test
// has the component on a summary band first and an unknown kind leaves that number alone.
const KindCase kKinds[] = {
    {"Header", &KindHeader::staticClassInfo, 0},
    {"Title", &KindTitle::staticClassInfo, 1},
    {"ColumnHeader", &KindColumnHeader::staticClassInfo, 2},
    {"GroupHeader", &KindGroupHeader::staticClassInfo, 3},
    {"Detail", &KindDetail::staticClassInfo, 4},
    {"GroupFooter", &KindGroupFooter::staticClassInfo, 5},
    {"ColumnFooter", &KindColumnFooter::staticClassInfo, 6},
    {"Summary", &KindSummary::staticClassInfo, 7},
    {"Footer", &KindFooter::staticClassInfo, 8},
    {"PageStyle", &KindPageStyle::staticClassInfo, 9},
    {"UnknownKindKeepsTheOldNumber", &KindOther::staticClassInfo, 7},
};
class BandTypeOfKind : public OnBand, public ::testing::WithParamInterface<KindCase> {};
TEST_P(BandTypeOfKind, FollowsTheBandsClass)
{
    // The kinds are not registered under their names, so the instances are made straight from the
    // class info.
    auto *summary = static_cast<TppBand *>(KindSummary::staticClassInfo().newInstance(report));
    auto *kind = static_cast<TppBand *>(GetParam().cls().newInstance(report));
    summary->SetReport(report);
    kind->SetReport(report);
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    // Starting from the summary band gives a known old number of 7. The PageStyle row must then go
    // from 7 to 9, while the unknown kind must stay at 7 and not fall back to the 4 of a component
    // made in code.
    c->SetBand(summary);
    c->SetBand(kind);
    EXPECT_EQ(c->BandType(), GetParam().bandType);
}
INSTANTIATE_TEST_SUITE_P(Component, BandTypeOfKind, ::testing::ValuesIn(kKinds),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- geometry inside the parent --------------------------------------------------------------------

TEST_F(OnBand, ParentWidthTakesTheBandsWidthFromItsLeftEdge)
{
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    // A left edge other than 0 makes it visible that SetParentWidth moves the component as well as
    // widening it.
    c->SetmmLeft(5000);
    c->SetParentWidth(true);
    EXPECT_EQ(c->mmLeft(), 0);
    // 210000 less twice 6350 is 197300, the number the next width check and the left limit in
    // kLimits use too.
    EXPECT_EQ(c->mmWidth(), 210000 - 2 * 6350);
    c->SetmmWidth(10); // ignored while the width follows the band
    EXPECT_EQ(c->mmWidth(), 197300);
}

TEST_F(OnBand, ParentHeightTakesTheBandsHeight)
{
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    c->SetParentHeight(true);
    EXPECT_EQ(c->mmTop(), 0);
    // 13229 is the height of the fixture's band; the design time limits for the top edge below
    // come out at the same number.
    EXPECT_EQ(c->mmHeight(), 13229);
}

// One row of the limit test: `left` chooses between SetmmLeft and SetmmTop, `value` is what is set
// and `stored` is what must be read back.
struct LimitCase
{
    const char *name;
    bool designing;
    bool left;
    int value;
    int stored;
};
// The left edge is held between 0 and the band width of 197300 even outside design. The top edge
// loses negative values there too, but 50000 stays 50000 until the design state is on, when it is
// cut to the band height of 13229.
const LimitCase kLimits[] = {
    {"LeftBeyondTheBandWidth", false, true, 999999, 197300},
    {"LeftNegative", false, true, -5, 0},
    {"TopBelowTheBandOnlyLimitedWhenDesigning", false, false, 50000, 50000},
    {"TopBelowTheBandWhenDesigning", true, false, 50000, 13229},
    {"TopNegative", false, false, -1, 0},
};
class GeometryLimits : public OnBand, public ::testing::WithParamInterface<LimitCase> {};
TEST_P(GeometryLimits, KeepTheComponentOnItsBand)
{
    const LimitCase &c = GetParam();
    auto *component = add<TstComponent>(QStringLiteral("C1"));
    // The state has to be set before the setter runs, since the setter decides at the time of the
    // call whether to limit the value.
    if (c.designing)
        component->IncludeState(ppcsDesignControls);
    if (c.left) {
        component->SetmmLeft(c.value);
        EXPECT_EQ(component->mmLeft(), c.stored);
    } else {
        component->SetmmTop(c.value);
        EXPECT_EQ(component->mmTop(), c.stored);
    }
}
INSTANTIATE_TEST_SUITE_P(Component, GeometryLimits, ::testing::ValuesIn(kLimits),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(OnBand, BoundsAreLimitedToTheBandOnlyWhileDesigning)
{
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    // Outside design SetmmBounds stores what it is given, unlike SetmmLeft, which turns -5 into 0
    // in the table above. Code that needs the limits at run time can't swap one for the other.
    c->SetmmBounds(-10, 99999, 5, 6);
    EXPECT_EQ(c->mmLeft(), -10);
    EXPECT_EQ(c->mmTop(), 99999);
    c->IncludeState(ppcsDesignControls);
    // The same arguments again, so the state alone makes the difference: -10 becomes 0 and 99999
    // becomes 13229, while the width of 5 is not touched.
    c->SetmmBounds(-10, 99999, 5, 6);
    EXPECT_EQ(c->mmLeft(), 0);
    EXPECT_EQ(c->mmTop(), 13229);
    EXPECT_EQ(c->mmWidth(), 5);
}

// ---- pipeline, reset group ---------------------------------------------------------------------------

TEST_F(OnBand, AnotherPipelineLeavesTheBandsAndParentDataPipelineBringsItBack)
{
    auto *bandPipeline = vcl::make<TstPipeline>(form);
    auto *other = vcl::make<TstPipeline>(form);
    report->pipeline = bandPipeline;
    auto *text = add<TstDBText>(QStringLiteral("DBText1"));
    // The flag makes the text take the pipeline of its band, which here is the one given to the
    // report.
    text->SetParentDataPipeline(true);
    EXPECT_EQ(text->DataPipeline(), bandPipeline);
    // Choosing a pipeline by hand clears ParentDataPipeline; if the flag stayed on, it would
    // contradict the pipeline just chosen.
    text->SetDataPipeline(other);
    EXPECT_FALSE(text->ParentDataPipeline());
    // Turning the flag on again replaces `other` at once, with no need to set the pipeline a
    // second time.
    text->SetParentDataPipeline(true);
    EXPECT_EQ(text->DataPipeline(), bandPipeline);
    EXPECT_TRUE(text->ParentDataPipeline());
}

TEST_F(OnBand, FreedResetGroupIsForgotten)
{
    auto *group = vcl::make<TstComponent>(form);
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    // One call does two things that must be undone together: it subscribes the component to the
    // group and adds the group break event to the component's EventSet.
    c->SetResetGroup(group);
    EXPECT_TRUE(c->EventSet().test(ciGroupAfterGroupBreak));
    EXPECT_EQ(group->GetEventSubscriberCount(), 1);
    // The component outlives its group here. It must drop the pointer, which would otherwise
    // dangle, and stop asking for the group break event.
    group->free();
    EXPECT_EQ(c->ResetGroup(), nullptr);
    EXPECT_FALSE(c->EventSet().test(ciGroupAfterGroupBreak));
}

// ---- design time -------------------------------------------------------------------------------------

TEST_F(OnBand, DesignControlCutByItsRegionIsThreePixelsNarrowerThanWhatShows)
{
    // The design time tests call this before they add components, which then have a design control
    // to look at.
    design();
    auto *region = add<TstRegion>(QStringLiteral("Region1"));
    region->SetspBounds(0, 0, 96, 50);
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    c->SetRegion(region);
    // The component spans 48 to 144 across and the region ends at 96, so 48 pixels show and the
    // control gets 48 - 3 = 45. Down the page it spans 10 to 30 inside a height of 50, so the full
    // 20 stay.
    c->SetspBounds(48, 10, 96, 20);
    auto *control = dynamic_cast<TstDesignControl *>(c->DesignControl());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->bounds.width(), 48 - 3);
    EXPECT_EQ(control->bounds.height(), 20); // not cut: nothing taken off
    c->SetspBounds(200, 10, 96, 20);         // wholly outside: hidden
    EXPECT_FALSE(control->visible);
}

TEST_F(OnBand, ParentSizeFlagsFixTheControlsEdgesAndTellTheDesigner)
{
    design();
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    c->SetParentWidth(true);
    // The flags are looked at together, not one by one: width alone fixes left and right, both fix
    // width and height, and height alone fixes top and bottom.
    EXPECT_EQ(c->DesignControl()->FixedEdges(), ppfeLeft | ppfeRight);
    c->SetParentHeight(true);
    EXPECT_EQ(c->DesignControl()->FixedEdges(), ppfeWidth | ppfeHeight);
    c->SetParentWidth(false);
    EXPECT_EQ(c->DesignControl()->FixedEdges(), ppfeTop | ppfeBottom);
    // Three calls each changed a flag, so the designer hears of this component three times,
    // including when a flag is turned off.
    EXPECT_EQ(designer->messages(PPM_PARENTSIZECHANGE), QStringList(3, QStringLiteral("C1")));
}

TEST_F(OnBand, ComponentsOfOneClassShareTheReportsMenu)
{
    design();
    auto *a = add<TstComponent>(QStringLiteral("C1"));
    auto *b = add<TstComponent>(QStringLiteral("C2"));
    // The menu is taken from the first component's control and compared by pointer with the
    // second's, so an equal copy would not pass.
    auto *menuA = dynamic_cast<TstDesignControl *>(a->DesignControl())->menu;
    ASSERT_NE(menuA, nullptr);
    EXPECT_EQ(dynamic_cast<TstDesignControl *>(b->DesignControl())->menu, menuA);
    QStringList names;
    for (int i = 0; i < menuA->ItemCount(); ++i)
        names << menuA->Item(i)->name();
    EXPECT_EQ(names, QStringList({"BringToFront", "SendToBack", "mniLine1", "Position", "Visible"}));
    // Items are found by their fixed name, while the caption is the translated text shown to the
    // user; lookups must not use the caption.
    EXPECT_EQ(menuA->FindItem(QStringLiteral("BringToFront"))->Caption(), QStringLiteral("置前"));
}

TEST_F(OnBand, MenuActsOnTheComponentItIsBoundTo)
{
    design();
    auto *a = add<TstComponent>(QStringLiteral("C1"));
    auto *b = add<TstComponent>(QStringLiteral("C2"));
    TppPopupMenu *menu = report->FindPopupMenu(TstComponent::staticClassInfo());
    // The menu belongs to the class and not to one component, so it has to be bound before a
    // click. Without this call the click would not be aimed at b.
    b->UpdatePopupMenu(menu);
    menu->FindItem(QStringLiteral("SendToBack"))->Click();
    EXPECT_EQ(band->Objects(0), b);
    // The first click put b at index 0 and so a behind it. Binding the same menu to a and clicking
    // again must bring a back to 0, which shows that the old binding is gone.
    a->UpdatePopupMenu(menu);
    menu->FindItem(QStringLiteral("SendToBack"))->Click();
    EXPECT_EQ(band->Objects(0), a);
}

TEST_F(OnBand, PositionDialogShowsUnitsAndAppliesWhatTheUserTyped)
{
    DialogRegistration dialogs;
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    // The dialog works in units of 25400 here: a left of 25400 is shown as 1.0, a typed 2 is
    // stored as 50800 and a typed height of 1 as 25400.
    c->SetmmBounds(25400, 12700, 50800, 6350);
    // Starts at a value other than the expected 1.0, so the test fails if the script is not run.
    double shownLeft = 0;
    // The script stands for the user: it runs on the dialog that ShowPositionDialog opens, reads
    // the shown value before changing it, and hands the edits over with DoApply.
    setDialogScript([&](TppForm *aForm) {
        auto *dialog = static_cast<TppCustomPositionDialog *>(aForm);
        shownLeft = dialog->Left;
        dialog->Left = 2;
        dialog->Height = 1;
        dialog->DoApply();
    });
    c->ShowPositionDialog();
    EXPECT_DOUBLE_EQ(shownLeft, 1.0);
    EXPECT_EQ(c->mmLeft(), 50800);
    // The top was not typed, so applying the other fields must leave its 12700 as it was.
    EXPECT_EQ(c->mmTop(), 12700);
    EXPECT_EQ(c->mmHeight(), 25400);
}

TEST_F(OnBand, DestructionTellsTheDesignerAndLeavesBandAndRegion)
{
    design();
    auto *region = add<TstRegion>(QStringLiteral("Region1"));
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    c->SetRegion(region);
    c->free();
    // The message carries the component's name, so it has to go out while the dying component can
    // still be asked for it.
    EXPECT_EQ(designer->messages(PPM_COMPONENTDESTROY), QStringList{QStringLiteral("C1")});
    // The one object left is the region; the freed child has gone from the band's list as well as
    // from the region's children.
    EXPECT_EQ(band->ObjectCount(), 1);
    EXPECT_TRUE(region->children.isEmpty());
}

TEST_F(OnBand, FreedRegionLeavesItsChildOnTheBand)
{
    auto *region = add<TstRegion>(QStringLiteral("Region1"));
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    c->SetRegion(region);
    EXPECT_EQ(c->GetParent(), region);
    // Freeing the region must not take the child with it: the child's Region becomes null and its
    // parent falls back from the region to the band it is still on.
    region->free();
    EXPECT_EQ(c->Region(), nullptr);
    EXPECT_EQ(c->GetParent(), band);
}

TEST_F(OnBand, RenamePostsANameChangeThatArrivesAfterTheCaller)
{
    design();
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    c->setName(QStringLiteral("C9"));
    c->SetUserName(QStringLiteral("Nine"));
    // Nothing may arrive inside the calls that change the names; the notices wait in Qt's event
    // queue until it is emptied.
    EXPECT_TRUE(designer->messages(PPM_NAMECHANGE).isEmpty());
    QCoreApplication::sendPostedEvents();
    // The user name followed the old name, so the rename renamed it too: each change posts.
    EXPECT_EQ(designer->messages(PPM_NAMECHANGE), QStringList({"C9", "C9", "C9"}));
}

TEST_F(OnBand, NoMessageReachesTheDesignerWhileTheReportLoadsOrPrints)
{
    design();
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    // Drops what adding the component may have logged, so that the checks below see the later
    // changes alone.
    designer->log.clear();
    // Visible goes to false while loading and back to true while printing, so both calls are real
    // changes and the silence comes from the two states. It also leaves Visible true, so the last
    // SetVisible(false) is a change again and is reported.
    c->IncludeState(ppcsTemplateLoading);
    c->SetVisible(false);
    c->ExcludeState(ppcsTemplateLoading);
    report->SetPrinting(true);
    c->SetVisible(true);
    report->SetPrinting(false);
    EXPECT_TRUE(designer->messages(PPM_PROPERTYCHANGE).isEmpty());
    c->SetVisible(false);
    EXPECT_EQ(designer->messages(PPM_PROPERTYCHANGE), QStringList{QStringLiteral("C1")});
}

// ---- streaming ---------------------------------------------------------------------------------------

class ComponentStreams : public OnBand
{
protected:
    // A member, so the registration is there for the whole of each test, both for the reading and
    // for the writing.
    StreamRegistration registration;
};

TEST_F(ComponentStreams, StoredBandTypeIsIgnoredOnceTheComponentIsOnABand)
{
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    // The component already sits on a detail band, so the stored 7 gives way to the band's own 4.
    // The group number is taken from the text, as 3 shows.
    readText(QStringLiteral("object C1: TstComponent\r\n  BandType = 7\r\n  GroupNo = 3\r\nend\r\n"), c);
    EXPECT_EQ(c->BandType(), btDetail);
    EXPECT_EQ(c->GroupNo(), 3);
}

TEST_F(ComponentStreams, ComponentWrittenWithUserNameThenDefinedValuesInOrder)
{
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    c->SetUserName(QStringLiteral("Box"));
    c->setTag(3);
    // The arguments are left, top, width and height, while the stream writes height, left, top and
    // width; four different numbers show up any mix-up. GroupNo is missing from the text because
    // it is still -1.
    c->SetmmBounds(10, 20, 30, 40);
    EXPECT_EQ(textOf(c), QStringLiteral("object C1: TstComponent\r\n"
                                        "  Tag = 3\r\n"
                                        "  UserName = 'Box'\r\n"
                                        "  mmHeight = 40\r\n"
                                        "  mmLeft = 10\r\n"
                                        "  mmTop = 20\r\n"
                                        "  mmWidth = 30\r\n"
                                        "  BandType = 4\r\n"
                                        "end\r\n"));
}

} // namespace
