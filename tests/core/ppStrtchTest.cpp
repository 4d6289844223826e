// tests/core/ppStrtchTest.cpp
// Stretchable components: the property rules (Stretch, ShiftRelativeTo and its cycles), the
// queries the band loop asks, the placement on the page with overflow, stop position and
// offsets, generating and printing shifters, the design menu and shift dialog, the stored form.
#include "core/ppStrtch.h"

#include "core/ppDevice.h"
#include "core/ppPopupMenus.h"
#include "core/ppUtils.h"
#include "tests/core/ReportStandIns.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace standins;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME


class Stretchables : public ReportFixture
{
protected:
    // Three memos sit directly in the band and a fourth sits in the region, so a test can set up
    // links between siblings as well as links that cross the region's edge. Base setup has to run
    // first because it provides the report and band that the components are added to.
    void SetUp() override
    {
        ReportFixture::SetUp();
        a = add<TstMemo>(QStringLiteral("MemoA"));
        b = add<TstMemo>(QStringLiteral("MemoB"));
        c = add<TstMemo>(QStringLiteral("MemoC"));
        region = add<TstRegion>(QStringLiteral("Region1"));
        child = add<TstMemo>(QStringLiteral("MemoInRegion"));
        child->SetRegion(region);
    }
    // Maps the one-letter names used in the case tables to components. An unlisted letter gives
    // nullptr, and the table tests dereference the result without a check, so a new letter in a
    // table needs a case here first.
    TstMemo *memo(char aName)
    {
        switch (aName) {
        case 'A':
            return a;
        case 'B':
            return b;
        case 'C':
            return c;
        case 'M':
            return child;
        default:
            return nullptr;
        }
    }
    // Widens the lookup to the region, which is no TstMemo and so cannot come out of memo(). The
    // '-' of a table row is not handled here; the test turns it into nullptr itself.
    TppStretchable *stretchable(char aName)
    {
        if (aName == 'R')
            return region;
        return memo(aName);
    }
    TstMemo *a = nullptr;
    TstMemo *b = nullptr;
    TstMemo *c = nullptr;
    TstRegion *region = nullptr;
    TstMemo *child = nullptr;
};

// ---- ShiftRelativeTo ---------------------------------------------------------------------------------

struct ShiftCase
{
    const char *name;
    // Links are made from left to right before the assignment under test, so each of them must be
    // legal on its own. "CB BA" first hangs C on B and then B on A.
    const char *chain;  // existing links "XY" = X shifts relative to Y, separated by blanks
    char component;
    char target;        // '-' for nil
    bool accepted;
};
// With "CB BA" in place, the attempt A to C would close the ring A, C, B, A, which only a walk
// along the whole chain can find. The two region rows have no links at all: there the parent
// relation alone makes the pair cyclic, in either direction.
const ShiftCase kShifts[] = {
    {"SelfIsRefused", "", 'A', 'A', false},
    {"DirectCycleIsRefused", "BA", 'A', 'B', false},
    {"CycleThroughThreeIsRefused", "CB BA", 'A', 'C', false},
    {"ChainIsAccepted", "BA", 'C', 'B', true},
    {"RegionBelowItsOwnChildIsRefused", "", 'R', 'M', false},
    {"ChildBelowItsOwnRegionIsRefused", "", 'M', 'R', false},
    {"NilIsAlwaysAccepted", "BA", 'A', '-', true},
    {"SecondTargetReplacesTheFirst", "BA", 'B', 'C', true},
};
class ShiftRelativeTo : public Stretchables, public ::testing::WithParamInterface<ShiftCase> {};
TEST_P(ShiftRelativeTo, RefusesEveryCycleAndKeepsTheOldTarget)
{
    const ShiftCase &sc = GetParam();
    // Skipping empty parts matters for rows with an empty chain, which would otherwise yield one
    // empty link and an index outside the string.
    for (const QString &link : QString::fromLatin1(sc.chain).split(u' ', Qt::SkipEmptyParts))
        stretchable(link[0].toLatin1())->SetShiftRelativeTo(stretchable(link[1].toLatin1()));
    TppStretchable *component = stretchable(sc.component);
    TppStretchable *target = sc.target == '-' ? nullptr : stretchable(sc.target);
    // Taken before the assignment, so that a refused target can be shown to leave the old link
    // untouched and a replaced one can be checked for a leftover shifter.
    TppStretchable *before = component->ShiftRelativeTo();
    if (sc.accepted) {
        component->SetShiftRelativeTo(target);
        EXPECT_EQ(component->ShiftRelativeTo(), target);
        // Expecting zero works because no row gives the old target a second shifter. In
        // SecondTargetReplacesTheFirst, B leaves A for C and A is left with none.
        if (before && before != target) {
            EXPECT_EQ(before->ShifterCount(), 0);
        }
        if (target) {
            // A new shifter is appended, so it is found at the last index of its target's list.
            EXPECT_EQ(target->Shifter(target->ShifterCount() - 1), component);
        }
    } else {
        try {
            component->SetShiftRelativeTo(target);
            ADD_FAILURE() << "a cyclic target was accepted";
        } catch (const EInvalidPropertyError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cyclic assignment of ShiftRelativeTo property."));
        }
        EXPECT_EQ(component->ShiftRelativeTo(), before);
    }
}
// The row's name becomes the last part of the test name, so it must be unique within the table and
// consist of characters GoogleTest accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stretchable, ShiftRelativeTo, ::testing::ValuesIn(kShifts),
                         [](const auto &i) { return std::string(i.param.name); });

// Being a target forces Stretch on. While b hangs on a, switching Stretch off has no effect; once
// b is detached the same call succeeds. The lock therefore depends on the shifter list and not on
// a flag that stays behind.
TEST_F(Stretchables, ATargetStretchesAndCannotStopWhileItHasShifters)
{
    b->SetReprintOnOverFlow(true);
    b->SetShiftRelativeTo(a);
    EXPECT_TRUE(a->Stretch());
    EXPECT_FALSE(b->ReprintOnOverFlow()); // a shifter neither reprints nor moves with its parent
    a->SetStretch(false);
    EXPECT_TRUE(a->Stretch());
    b->SetShiftRelativeTo(nullptr);
    a->SetStretch(false);
    EXPECT_FALSE(a->Stretch());
}

// Shifting with the parent and shifting relative to a sibling exclude each other, and the later
// setting wins. The link has to vanish on both sides: b loses its target and a loses its list
// entry.
TEST_F(Stretchables, ShiftWithParentDropsTheTargetAndStretch)
{
    b->SetShiftRelativeTo(a);
    b->SetStretch(true);
    b->SetShiftWithParent(true);
    EXPECT_EQ(b->ShiftRelativeTo(), nullptr);
    EXPECT_FALSE(b->Stretch());
    EXPECT_EQ(a->ShifterCount(), 0);
}

// Moving a to another band does not touch the link at once. ShiftRelativeTo() reads the stored
// pointer as it is, while GetShiftRelativeTo() checks it and clears it when the bands differ. The
// plain read must therefore come first in this test; after the checking one the link is gone.
TEST_F(Stretchables, TargetMovedToAnotherBandIsDroppedWhenNextAsked)
{
    b->SetShiftRelativeTo(a);
    TstBand *other = addBand(QStringLiteral("Band2"));
    a->SetBand(other);
    EXPECT_EQ(b->ShiftRelativeTo(), a);
    EXPECT_EQ(b->GetShiftRelativeTo(), nullptr);
    EXPECT_EQ(a->ShifterCount(), 0);
}

// Covers both directions of the link: a freed shifter leaves its target's list, and a freed target
// resets the pointer in the shifters that remain. After the two calls a and c dangle, so only b
// may still be asked.
TEST_F(Stretchables, FreedTargetAndFreedShifterAreForgotten)
{
    b->SetShiftRelativeTo(a);
    c->SetShiftRelativeTo(a);
    c->free();
    EXPECT_EQ(a->ShifterCount(), 1);
    a->free();
    EXPECT_EQ(b->ShiftRelativeTo(), nullptr);
}

// ---- Stretch and the parent ------------------------------------------------------------------------

TEST_F(Stretchables, StretchMakesAStaticBandDynamic)
{
    // Guards the premise: with a band that is dynamic from the start the check below would pass
    // without any effect of SetStretch.
    ASSERT_EQ(band->PrintHeight(), phStatic);
    a->SetStretch(true);
    EXPECT_EQ(band->PrintHeight(), phDynamic);
}

// The request travels upwards in two steps, from the child to its region and from the region to
// the band, since a growing child needs room in both.
TEST_F(Stretchables, StretchInsideARegionStretchesTheRegionWhichMakesTheBandDynamic)
{
    child->SetStretch(true);
    EXPECT_TRUE(region->Stretch());
    EXPECT_EQ(band->PrintHeight(), phDynamic);
}

TEST_F(Stretchables, StretchInsideAStretchingRegionMakesTheBandDynamic)
{
    region->SetStretch(true);
    // Puts the band back to static after the region's own stretch. The region then has nothing
    // left to change when the child stretches, and the band must still become dynamic; stopping at
    // an already stretching region would leave it static.
    band->SetPrintHeight(phStatic);
    child->SetStretch(true);
    EXPECT_TRUE(region->Stretch());
    EXPECT_EQ(band->PrintHeight(), phDynamic);
}

// The caption is replaced on a rename only if it still equals the previous user name. "Notes"
// turns into "Remarks" in both places, but once the caption reads "Own text" a further rename
// leaves it alone.
TEST_F(Stretchables, UserNameCaptionFollowsOnlyWhileItWasTheUserName)
{
    a->SetUserName(QStringLiteral("Notes"));
    EXPECT_EQ(a->GetCaption(), QStringLiteral("Notes"));
    a->SetUserName(QStringLiteral("Remarks"));
    EXPECT_EQ(a->GetCaption(), QStringLiteral("Remarks"));
    a->SetCaption(QStringLiteral("Own text"));
    a->SetUserName(QStringLiteral("Other"));
    EXPECT_EQ(a->GetCaption(), QStringLiteral("Own text"));
}

// ---- queries -----------------------------------------------------------------------------------------

struct DynamicCase
{
    const char *name;
    TppPrintHeightType band;
    bool inRegion;
    bool regionStretches;
    bool stretch;
    int stopPosition;
    bool dynamic;
};
// Stretch counts only if everything around the memo can grow too: the band must be dynamic and an
// enclosing region must stretch. A stop position is enough by itself, even on a static band with
// Stretch off, as the row with 1000 shows.
const DynamicCase kDynamic[] = {
    {"StretchOnDynamicBand", phDynamic, false, false, true, 0, true},
    {"NoStretchOnDynamicBand", phDynamic, false, false, false, 0, false},
    {"StretchOnStaticBand", phStatic, false, false, true, 0, false},
    {"StopPositionAlone", phStatic, false, false, false, 1000, true},
    {"StretchInStretchingRegion", phDynamic, true, true, true, 0, true},
    {"StretchInRigidRegion", phDynamic, true, false, true, 0, false},
};
class DynamicHeight : public Stretchables, public ::testing::WithParamInterface<DynamicCase> {};
TEST_P(DynamicHeight, FollowsBandRegionStretchAndStop)
{
    const DynamicCase &dc = GetParam();
    TstMemo *m = dc.inRegion ? child : a;
    // Stored as a template would leave them: the setters' own follow-ups are not wanted here.
    readText(QStringLiteral("object X: TstMemo\r\n  Stretch = %1\r\n  mmStopPosition = %2\r\nend\r\n")
                 .arg(dc.stretch ? QStringLiteral("True") : QStringLiteral("False"))
                 .arg(dc.stopPosition),
             m);
    readText(QStringLiteral("object R: TstRegion\r\n  Stretch = %1\r\nend\r\n")
                 .arg(dc.regionStretches ? QStringLiteral("True") : QStringLiteral("False")),
             region);
    // Comes after both reads so that the row's band type is the one in force, whatever reading
    // Stretch did to the band.
    band->SetPrintHeight(dc.band);
    EXPECT_EQ(m->HasDynamicHeight(), dc.dynamic);
}
INSTANTIATE_TEST_SUITE_P(Stretchable, DynamicHeight, ::testing::ValuesIn(kDynamic),
                         [](const auto &i) { return std::string(i.param.name); });

struct KeepCase
{
    const char *name;
    bool keepTogether;
    bool keptTogether;
    bool withTarget;
    // Applied only when withTarget is set; in the other rows the value has no effect.
    int targetSpaceUsed;
    bool pageHasContent;
    int bandSpaceUsed;
    bool needed;
};
// Without a target, content on the page or space used in the band is enough to ask for keeping
// together. With a target only the target's used space decides: the last row has a filled page and
// 500 used in the band, yet the answer is no because the target used 0. A component that was
// already kept is not kept again, which prevents endless moves to the next page.
const KeepCase kKeeps[] = {
    {"Off", false, false, false, 0, true, 100, false},
    {"AlreadyKept", true, true, false, 0, true, 100, false},
    {"EmptyPageAndBand", true, false, false, 0, false, 0, false},
    {"PageHasContent", true, false, false, 0, true, 0, true},
    {"BandUsedSpace", true, false, false, 0, false, 500, true},
    {"TargetUsedSpace", true, false, true, 300, false, 0, true},
    {"TargetUsedNothingWhateverThePage", true, false, true, 0, true, 500, false},
};
class KeepTogether : public Stretchables, public ::testing::WithParamInterface<KeepCase> {};
// b is the component under test because a serves as its target in the rows that need one.
TEST_P(KeepTogether, IsNeededOnlyWhenSomethingAlreadyStandsAbove)
{
    const KeepCase &k = GetParam();
    b->SetKeepTogether(k.keepTogether);
    b->SetKeptTogether(k.keptTogether);
    if (k.withTarget) {
        b->SetShiftRelativeTo(a);
        a->SetSpaceUsed(k.targetSpaceUsed);
    }
    report->pageHasContent = k.pageHasContent;
    band->spaceUsed = k.bandSpaceUsed;
    EXPECT_EQ(b->IsKeepTogetherNeeded(), k.needed);
}
INSTANTIATE_TEST_SUITE_P(Stretchable, KeepTogether, ::testing::ValuesIn(kKeeps),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- placement and overflow --------------------------------------------------------------------

/// A dynamic band printing at 100000 on a page whose body ends at 200000; the memo A stretches and
/// starts 1000 below the band's top.
class Placement : public Stretchables
{
protected:
    void SetUp() override
    {
        Stretchables::SetUp();
        band->SetPrintHeight(phDynamic);
        a->SetStretch(true);
        a->SetmmTop(1000);
        a->SetmmLeft(2000);
        pagePosition(100000, 200000);
    }
    // Places the band at aTop on a page ending at aBottom. The rectangle, the current position and
    // the page bottom are set together because the placement draws on them jointly; calling it
    // again with other values stands for a new page.
    void pagePosition(int aTop, int aBottom)
    {
        band->printRect = ppMakeRect(6350, aTop, 203650, aBottom);
        band->currentPosition = aTop;
        band->pageBottom = aBottom;
    }
    // One pass on one page, in the order the steps depend on: reset for the band, work out the
    // position, then lay out the content. Init is left to the tests because it begins a new print
    // run and would discard what is still to be continued; EndBandPrint is called only where its
    // result matters.
    void print(TppStretchable *aComponent)
    {
        aComponent->StartBandPrint();
        aComponent->PrepareToDraw();
        aComponent->Generate();
    }
};

// The memo starts at 100000 + 1000 and has 200000 - 101000 = 99000 to fill, so 150000 - 99000 =
// 51000 is left for the second page. There the overflow offset of 2000 replaces the memo's own top
// of 1000: it starts at 6350 + 2000.
TEST_F(Placement, ContentTallerThanThePageOverflowsAndContinuesBelowTheOverflowOffset)
{
    a->contentHeight = 150000;
    a->SetmmOverFlowOffset(2000);
    a->Init();
    print(a);
    EXPECT_EQ(a->PrintTop(), 101000);
    EXPECT_EQ(a->PrintLeft(), 6350 + 2000);
    EXPECT_EQ(a->SpaceUsed(), 99000);
    EXPECT_EQ(a->PrintBottom(), 200000);
    EXPECT_TRUE(a->OverFlow());
    EXPECT_FALSE(a->GenerationComplete());
    a->EndBandPrint();
    EXPECT_TRUE(a->DrawComponent()); // it draws again on the next page

    pagePosition(6350, 290650);
    // Printed without another Init, so the memo goes on with the rest of its content instead of
    // starting over.
    print(a);
    EXPECT_EQ(a->PrintTop(), 6350 + 2000);
    EXPECT_EQ(a->SpaceUsed(), 51000);
    EXPECT_FALSE(a->OverFlow());
    EXPECT_TRUE(a->GenerationComplete());
}

// The offset works twice. It is taken off the page bottom before the layout, so the content cannot
// run into it, and added to the used space afterwards: 10000 + 500. PrintBottom marks the end of
// the content alone and leaves the offset out.
TEST_F(Placement, BottomOffsetIsKeptBelowTheContentAndAddedToTheSpaceUsed)
{
    a->contentHeight = 10000;
    a->SetmmBottomOffset(500);
    a->Init();
    print(a);
    EXPECT_EQ(a->layoutPageBottom, 200000 - 500);
    EXPECT_EQ(a->PrintBottom(), 101000 + 10000);
    EXPECT_EQ(a->SpaceUsed(), 10500);
}

// Two inches are 2 x 25400 = 50800, measured from the top of the page and not from the band at
// 10000. Less the offset of 400 the layout may reach 50400; starting at 11000, the memo fills
// 39400 and reports 39800 with the offset added. The page itself would have allowed 200000.
TEST_F(Placement, StopPositionLimitsThePageBottomEvenWhenTheBandReachesFurther)
{
    report->units = utInches;
    // The units must be set before the stop position, whose 2.0 is converted with the units in
    // force at that moment.
    a->SetUnits(utInches);
    a->SetStopPosition(2.0f);
    a->SetmmBottomOffset(400);
    a->contentHeight = 500000;
    pagePosition(10000, 200000);
    a->Init();
    print(a);
    EXPECT_EQ(a->mmStopPosition(), 50800);
    EXPECT_EQ(a->layoutPageBottom, 50800 - 400);
    EXPECT_EQ(a->SpaceUsed(), 50400 - 11000 + 400);
    EXPECT_TRUE(a->OverFlow());
}

// A component without Stretch cannot be split. From 100000 it would end at 250000, past the page
// bottom of 200000, so it is reported as out of space and stays incomplete instead of overflowing.
TEST_F(Placement, StaticComponentThatDoesNotFitIsOutOfSpace)
{
    band->SetPrintHeight(phStatic);
    b->SetmmTop(0);
    b->SetmmHeight(150000);
    b->Init();
    print(b);
    EXPECT_TRUE(b->OutOfSpace());
    EXPECT_FALSE(b->GenerationComplete());
}

TEST_F(Placement, ShifterStartsWhereItsTargetEndedAndTheTargetGrowsOverIt)
{
    b->SetShiftRelativeTo(a);
    a->contentHeight = 10000;
    b->contentHeight = 20000;
    a->Init();
    b->Init();
    // The shifter only gets its band start here. Its position and content are worked out while its
    // target generates, so print() is called for a alone.
    b->StartBandPrint();
    print(a);
    EXPECT_EQ(b->PrintTop(), 101000 + 10000);
    // The target's used space takes in what its shifters used, and so does its current position:
    // 101000 + 10000 + 20000 = 131000. That is how the band learns how far the whole group
    // reaches.
    EXPECT_EQ(a->SpaceUsed(), 10000 + 20000);
    EXPECT_EQ(a->CurrentPosition(), 101000 + 30000);
    EXPECT_EQ(a->PrintedShifters(), QList<TppStretchable *>{b});
    EXPECT_TRUE(a->GenerationComplete());
}

// After a's 10000 the page has 200000 - 111000 = 89000 left, far less than b's 500000. Whether b
// stretches then decides how a carries on: by printing its remaining shifters only, or by
// overflowing itself.
TEST_F(Placement, UnfinishedShifterMakesTheTargetOverflowAndRestartThere)
{
    b->SetShiftRelativeTo(a);
    c->SetShiftRelativeTo(a);
    a->contentHeight = 10000;
    b->contentHeight = 500000;
    c->contentHeight = 1000;
    for (TstMemo *m : {a, b, c}) {
        m->Init();
        m->StartBandPrint();
    }
    print(a);
    EXPECT_TRUE(b->OverFlow());
    // The unfinished shifter does not stretch: the target does not overflow, its shifters are
    // generated partly and continue from the first unfinished one.
    EXPECT_FALSE(a->OverFlow());
    EXPECT_TRUE(a->PartialGeneration());
    // Index 0 is b, which was attached first. The next page resumes there, and the adjustment
    // equals b's top so that b moves up to the start of the continued part.
    EXPECT_EQ(a->ShifterRestartIndex(), 0);
    EXPECT_EQ(a->PartialAdjustment(), b->mmTop());
    EXPECT_FALSE(a->GenerationComplete());
    a->EndBandPrint();
    EXPECT_FALSE(a->DrawComponent()); // printed once; only its shifters continue
    EXPECT_TRUE(a->ShiftersActive());

    // A shifter that stretches makes its target overflow instead.
    b->SetStretch(true);
    b->contentHeight = 500000;
    for (TstMemo *m : {a, b, c}) {
        m->Init();
        m->StartBandPrint();
    }
    print(a);
    EXPECT_TRUE(a->OverFlow());
    EXPECT_FALSE(a->PartialGeneration());
}

TEST_F(Placement, PrintedShiftersDrawInZOrderAndEqualZOrdersBothDraw)
{
    // The page has no owner and VCL-style objects are released through free(), so the smart
    // pointer gets a deleter that calls it, even when an assertion ends the test early.
    auto page = std::unique_ptr<TppPage, void (*)(TppPage *)>(vcl::make<TppPage>(), [](TppPage *p) { p->free(); });
    QList<TstMemo *> drawn;
    // The child is hooked as well although it is no shifter of a: it would show up in the list if
    // printing a drew components outside the group. The lambda copies m, since the loop variable
    // is gone by the time the event fires.
    for (TstMemo *m : {a, b, c, child}) {
        m->SetDrawCommandClass(&TppDrawCommand::staticClassInfo());
        m->OnDrawCommandCreate.bind([&drawn, m](vcl::Object *, vcl::Object *) { drawn << m; });
    }
    b->SetShiftRelativeTo(a);
    c->SetShiftRelativeTo(a);
    b->SetZOrder(5);
    c->SetZOrder(2);
    a->contentHeight = 1000;
    b->contentHeight = 1000;
    c->contentHeight = 1000;
    for (TstMemo *m : {a, b, c}) {
        m->Init();
        m->StartBandPrint();
    }
    print(a);
    a->PrintToPage(page.get());
    // The target draws first, then its shifters by rising ZOrder: c with 2 before b with 5,
    // although b was attached earlier.
    EXPECT_EQ(drawn, QList<TstMemo *>({a, c, b}));

    // A band component and a region child can carry the same ZOrder: neither is dropped.
    drawn.clear();
    c->SetZOrder(5);
    for (TstMemo *m : {a, b, c}) {
        m->Init();
        m->StartBandPrint();
    }
    print(a);
    a->PrintToPage(page.get());
    // Only the number is checked, because the order among equal ZOrders is not fixed here. A
    // container keyed by ZOrder would keep one of the two shifters and give 2.
    EXPECT_EQ(drawn.size(), 3);
    // The page was not cleared between the passes, so it holds the three commands of each.
    EXPECT_EQ(page->GetDrawCommandCount(), 6);
}

// ---- design time --------------------------------------------------------------------------------

TEST_F(Stretchables, MenuAddsItsItemsInGroupAndNameOrder)
{
    design();
    auto *menu = dynamic_cast<TstDesignControl *>(a->DesignControl())->menu;
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (int i = 0; i < menu->ItemCount(); ++i)
        names << menu->Item(i)->name();
    EXPECT_EQ(names, QStringList({"BringToFront", "SendToBack", "mniLine1", "Position", "ReprintOnOverFlow",
                                  "ShiftRelativeTo", "ShiftWithParent", "Stretch", "Visible"}));
    EXPECT_EQ(menu->FindItem(QStringLiteral("Stretch"))->Caption(), QStringLiteral("伸展"));
}

// The menu belongs to the class, not to one memo, so a single instance is refreshed for b, a and
// child in turn. Each group of checks holds only for the component passed last to UpdatePopupMenu.
TEST_F(Stretchables, MenuShowsTheTargetAndLocksWhatATargetExcludes)
{
    design();
    TppPopupMenu *menu = report->FindPopupMenu(TstMemo::staticClassInfo());
    b->SetShiftRelativeTo(a);
    b->UpdatePopupMenu(menu);
    EXPECT_TRUE(menu->FindItem(QStringLiteral("ShiftRelativeTo"))->Checked());
    EXPECT_FALSE(menu->FindItem(QStringLiteral("ShiftWithParent"))->Enabled());
    EXPECT_FALSE(menu->FindItem(QStringLiteral("Stretch"))->Checked()); // a Boolean property: a check item
    a->UpdatePopupMenu(menu);
    EXPECT_TRUE(menu->FindItem(QStringLiteral("Stretch"))->Checked()); // the target stretches
    EXPECT_FALSE(menu->FindItem(QStringLiteral("ShiftRelativeTo"))->Checked());
    EXPECT_FALSE(menu->FindItem(QStringLiteral("ReprintOnOverFlow"))->Enabled());
    child->UpdatePopupMenu(menu);
    // A region's child cannot choose a target, so the item is disabled, and the check mark must
    // not linger from an earlier component either.
    EXPECT_FALSE(menu->FindItem(QStringLiteral("ShiftRelativeTo"))->Enabled());
    EXPECT_FALSE(menu->FindItem(QStringLiteral("ShiftRelativeTo"))->Checked());
    EXPECT_TRUE(menu->FindItem(QStringLiteral("ReprintOnOverFlow"))->Enabled());
}

// The list offers "<None>" first and then every component that could serve as target. b itself and
// c are left out, as either would make a cycle; the region and its child remain, because b lies
// outside the region.
TEST_F(Stretchables, ShiftDialogOffersNoneAndTheCandidatesAndSetsTheChoice)
{
    DialogRegistration dialogs;
    a->SetUserName(QStringLiteral("Notes"));
    b->SetUserName(QStringLiteral("Remarks"));
    c->SetUserName(QStringLiteral("Terms"));
    c->SetShiftRelativeTo(b); // b cannot print below c then
    QStringList offered;
    QString preselected;
    // The script acts as the user while the dialog is shown: it records what was offered and then
    // puts its choice into SelectedComponentName, which is read back after the dialog closes.
    setDialogScript([&](TppForm *aForm) {
        auto *dialog = static_cast<TstShiftDialog *>(aForm);
        offered = dialog->names.toStringList();
        preselected = dialog->SelectedComponentName;
        dialog->SelectedComponentName = QStringLiteral("Notes");
    });
    b->ShowShiftDialog();
    EXPECT_EQ(offered, QStringList({"<None>", "Notes", region->GetUserName(), child->GetUserName()}));
    EXPECT_EQ(preselected, QStringLiteral("<None>"));
    EXPECT_EQ(b->ShiftRelativeTo(), a);

    setDialogScript([](TppForm *aForm) { static_cast<TstShiftDialog *>(aForm)->SelectedComponentName = "<None>"; });
    b->ShowShiftDialog();
    EXPECT_EQ(b->ShiftRelativeTo(), nullptr);
}

// Offsets are stored in thousandths of a millimetre and shown in inches, so 25400 appears as 1.0,
// and the entered 0.5 and 3 come back as 12700 and 76200. The edited values reach the component
// through DoApply.
TEST_F(Stretchables, PositionDialogCarriesTheOffsets)
{
    DialogRegistration dialogs;
    a->SetmmBottomOffset(25400);
    setDialogScript([](TppForm *aForm) {
        auto *dialog = static_cast<TppCustomPositionDialog *>(aForm);
        EXPECT_DOUBLE_EQ(dialog->BottomOffset, 1.0);
        dialog->OverFlowOffset = 0.5;
        dialog->StopPosition = 3;
        dialog->DoApply();
    });
    a->ShowPositionDialog();
    EXPECT_EQ(a->mmOverFlowOffset(), 12700);
    EXPECT_EQ(a->mmStopPosition(), 76200);
}

// ---- stored form -------------------------------------------------------------------------------------

class StretchableStreams : public Stretchables
{
protected:
    StreamRegistration registration;
};

// Pins the exact text, since stored templates depend on the property names and their order. The
// three offsets are written last, after the bounds and BandType. The target is stored as the plain
// name MemoA, so it can be resolved only among the components of the form. The bounds 1, 2, 3, 4
// are left, top, width and height.
TEST_F(StretchableStreams, OffsetsFollowTheComponentsValuesAndTheTargetIsANameReference)
{
    b->SetShiftRelativeTo(a);
    b->SetStretch(true);
    b->SetKeepTogether(true);
    b->SetmmBottomOffset(100);
    b->SetmmOverFlowOffset(200);
    b->SetmmStopPosition(300);
    b->SetmmBounds(1, 2, 3, 4);
    b->SetUserName(QStringLiteral("Remarks"));
    EXPECT_EQ(textOf(b, form), QStringLiteral("object MemoB: TstMemo\r\n"
                                              "  UserName = 'Remarks'\r\n"
                                              "  KeepTogether = True\r\n"
                                              "  ShiftRelativeTo = MemoA\r\n"
                                              "  Stretch = True\r\n"
                                              "  mmHeight = 4\r\n"
                                              "  mmLeft = 1\r\n"
                                              "  mmTop = 2\r\n"
                                              "  mmWidth = 3\r\n"
                                              "  BandType = 4\r\n"
                                              "  mmBottomOffset = 100\r\n"
                                              "  mmOverFlowOffset = 200\r\n"
                                              "  mmStopPosition = 300\r\n"
                                              "end\r\n"));
}

// The negative value tells cutting from flooring: -1.5 becomes -1, where flooring would give -2.
// Likewise 2.9 becomes 2 and not the rounded 3.
TEST_F(StretchableStreams, StoredFloatOffsetsAreCutTowardZero)
{
    readText(QStringLiteral("object MemoA: TstMemo\r\n  mmBottomOffset = 2.9\r\n  mmStopPosition = -1.5\r\nend\r\n"), a);
    EXPECT_EQ(a->mmBottomOffset(), 2);
    EXPECT_EQ(a->mmStopPosition(), -1);
}

} // namespace
