// tests/core/ppBandsTest.cpp
// Bands: their lists in z-order, save order and calculation order, the validating height setter,
// widths by columns, design bands and control bottoms, the band menu and dialogs, the stored form of
// a band with components (written back byte for byte) and the conversion of older templates,
// including the replacement of obsolete calc components.
#include "core/ppBands.h"

#include "core/ppClassUtils.h"
#include "core/ppPopupMenus.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "tests/core/ReportStandIns.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace standins;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME


/// Collects the texts of the message boxes shown meanwhile (each answered with OK).
class Warnings
{
public:
    // The presenter lambda captures this object, so it must stay in place until the destructor
    // removes the lambda. Create it before the call under test: a box shown earlier would not be
    // in the list.
    Warnings()
    {
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            texts << r.text;
            return int(vcl::mrOk);
        });
    }
    // Sets the presenter to null instead of restoring an earlier one, so two of these objects must
    // not overlap: the end of the inner one would leave the outer one collecting nothing.
    ~Warnings() { vcl::setMessagePresenter(nullptr); }
    QStringList texts;
};

// Base fixture for the band tests. It turns component lists into lists of names, so a failed
// comparison prints readable names rather than pointers.
class Bands : public ReportFixture
{
protected:
    QStringList namesOf(const QList<TppComponent *> &aList) const
    {
        QStringList names;
        for (TppComponent *c : aList)
            names << c->name();
        return names;
    }
    // Walks the band's object list by index. Index 0 is the back of the z-order and the last index
    // the front, as BringToFront and SendToBack show further down.
    QStringList objectNames() const
    {
        QStringList names;
        for (int i = 0; i < band->ObjectCount(); ++i)
            names << band->Objects(i)->name();
        return names;
    }
};

TEST_F(Bands, NewBandIsHalfAnInchHighStaticVisibleInInches)
{
    auto *fresh = vcl::make<TstBand>(form);
    // 13229 thousandths of a millimetre is 0.5208 inch (13229 / 25400), which is 50 pixels at 96
    // per inch and so slightly more than an exact half inch of 12700.
    EXPECT_EQ(fresh->mmHeight(), 13229);
    EXPECT_EQ(fresh->PrintHeight(), phStatic);
    EXPECT_TRUE(fresh->Visible());
    EXPECT_EQ(fresh->Units(), utInches);
    EXPECT_EQ(fresh->PrintCountKind(), pckOnce);
    // A band without a report has no position, hence -1. After SetReport the index is 1, because
    // the fixture's own band already holds index 0.
    EXPECT_EQ(fresh->GetIndex(), -1);
    fresh->SetReport(report);
    EXPECT_EQ(fresh->Caption(), QStringLiteral("Detail"));
    EXPECT_EQ(fresh->GetIndex(), 1);
    // Attaching a band counts as a change to the report, so the modified flag has to be set by
    // SetReport itself.
    EXPECT_TRUE(report->modified);
}

// ---- validating height setter ----------------------------------------------------------------------

struct HeightCase
{
    const char *name;
    // Puts one component on the band first, because a height of zero is accepted on an empty band
    // but refused on one that holds components.
    bool withComponent;
    TppPrintHeightType printHeight;
    // Attaches the designer before the height is set. The same refusal is silent without it and
    // shows a message with it.
    bool designing;
    int value;
    // The height expected afterwards. For a refused value this is the starting height of 13229, so
    // a refusal must leave the old value untouched rather than clamp to the limit.
    int stored;
    int warning; // UI text shown, 0 for none
};
// The page limit in these cases is 284300. A static band accepts exactly that and refuses 284301,
// while a dynamic band takes 300000. A negative height such as -50 becomes 0 on an empty band
// instead of being refused.
const HeightCase kHeights[] = {
    {"ZeroOnABandWithComponentsIsRefused", true, phStatic, false, 0, 13229, 0},
    {"ZeroRefusedWithAWarningInTheDesigner", true, phStatic, true, 0, 13229, 296},
    {"ZeroOnAnEmptyBand", false, phStatic, false, 0, 0, 0},
    {"NegativeOnAnEmptyBandIsZero", false, phStatic, false, -50, 0, 0},
    {"StaticBandHigherThanThePageIsRefused", false, phStatic, false, 284301, 13229, 0},
    {"StaticRefusedWithAWarningInTheDesigner", false, phStatic, true, 300000, 13229, 297},
    {"StaticExactlyThePageHeight", false, phStatic, false, 284300, 284300, 0},
    {"DynamicBandHigherThanThePage", false, phDynamic, false, 300000, 300000, 0},
};
class BandHeight : public Bands, public ::testing::WithParamInterface<HeightCase> {};
TEST_P(BandHeight, IsValidatedAgainstComponentsAndPage)
{
    const HeightCase &c = GetParam();
    Warnings warnings;
    if (c.withComponent)
        add<TstComponent>(QStringLiteral("C1"));
    // The height kind has to be in place before SetmmHeight, since the page limit is applied
    // according to the kind the band has at that moment.
    band->SetPrintHeight(c.printHeight);
    if (c.designing)
        design();
    band->SetmmHeight(c.value);
    EXPECT_EQ(band->mmHeight(), c.stored);
    // Compares the whole list, so a second message or a different text fails as well. The other
    // branch makes an unexpected message fail a case that should be silent.
    if (c.warning)
        EXPECT_EQ(warnings.texts, QStringList{ppLoadStr(c.warning)});
    else
        EXPECT_TRUE(warnings.texts.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Band, BandHeight, ::testing::ValuesIn(kHeights),
                         [](const auto &i) { return std::string(i.param.name); });

// Lowers the band from 13229 to 12000 under three components: one that sticks out but fits when
// moved, one taller than the new height, and one that already lies inside.
TEST_F(Bands, LoweringTheHeightMovesComponentsUpToTheBandsBottomExactly)
{
    auto *sticking = add<TstComponent>(QStringLiteral("C1"));
    auto *taller = add<TstComponent>(QStringLiteral("C2"));
    auto *inside = add<TstComponent>(QStringLiteral("C3"));
    // Its bottom is at 13001, which is 1001 below the new height, so its top has to move from
    // 10000 to 8999. The odd height of 3001 would expose rounding, for instance a detour through
    // pixels.
    sticking->SetmmBounds(0, 10000, 1000, 3001);
    taller->SetmmBounds(0, 1000, 1000, 12500);
    inside->SetmmBounds(0, 1000, 1000, 1000);
    band->SetmmHeight(12000);
    EXPECT_EQ(sticking->mmTop() + sticking->mmHeight(), 12000);
    // At 12500 high it cannot fit into 12000. The top stops at 0 instead of going to -500, so the
    // component still reaches beyond the band.
    EXPECT_EQ(taller->mmTop(), 0);
    // It ends at 2000, well inside the lowered band, and must not be touched.
    EXPECT_EQ(inside->mmTop(), 1000);
}

TEST_F(Bands, PublishedHeightConvertsInUnitsButOnlyStoresWhileReading)
{
    band->SetHeight(1.0f);
    EXPECT_EQ(band->mmHeight(), 25400);
    EXPECT_FLOAT_EQ(band->Height(), 1.0f);
    // With the reading flag set, the published setter takes the number as it stands: 50.9 is
    // stored as 50, cut off rather than rounded to 51 or converted from inches. Older templates
    // depend on this, as their raw number is converted later.
    band->setStateFlag(vcl::csReading);
    band->SetHeight(50.9f);
    band->clearStateFlag(vcl::csReading);
    EXPECT_EQ(band->mmHeight(), 50);
    // The flag is cleared by now, so the offset is converted from inches again: 0.5 * 25400 =
    // 12700.
    band->SetBottomOffset(0.5f);
    EXPECT_EQ(band->mmBottomOffset(), 12700);
}

// ---- component lists -----------------------------------------------------------------------------------

struct MoveCase
{
    const char *name;
    int from;
    int to;
    const char *order;
};
// Each case starts from C1 C2 C3. An index below 0 counts as 0 and one past the end as 2, so
// moving 0 to 99 is moving 0 to 2 and gives C2 C3 C1, and moving 7 to 0 takes C3 to the front of
// the list.
const MoveCase kMoves[] = {
    {"FirstToBeyondTheEnd", 0, 99, "C2 C3 C1"},
    {"NegativeTargetIsTheFront", 2, -4, "C3 C1 C2"},
    {"NegativeSourceIsTheFirst", -1, 1, "C2 C1 C3"},
    {"SourceBeyondTheEndIsTheLast", 7, 0, "C3 C1 C2"},
    {"SamePlace", 1, 1, "C1 C2 C3"},
};
class MoveObject : public Bands, public ::testing::WithParamInterface<MoveCase> {};
TEST_P(MoveObject, ClampsBothIndexesToTheList)
{
    add<TstComponent>(QStringLiteral("C1"));
    add<TstComponent>(QStringLiteral("C2"));
    add<TstComponent>(QStringLiteral("C3"));
    band->MoveObject(GetParam().from, GetParam().to);
    EXPECT_EQ(objectNames().join(u' '), QLatin1String(GetParam().order));
}
INSTANTIATE_TEST_SUITE_P(Band, MoveObject, ::testing::ValuesIn(kMoves),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(Bands, MovingByIndexPostsTheComponentNowThereAndBringsControlsForward)
{
    design();
    add<TstComponent>(QStringLiteral("C1"));
    add<TstComponent>(QStringLiteral("C2"));
    add<TstComponent>(QStringLiteral("C3"));
    // The list becomes C2 C3 C1, so the component at the target index 2 is C1, the one the message
    // must name.
    band->MoveObject(0, 2);
    // The order message is posted, not sent, so the designer has nothing until the event queue is
    // processed. A test that checks it without sendPostedEvents would see an empty list.
    EXPECT_TRUE(designer->messages(PPM_ORDERCHANGE).isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(designer->messages(PPM_ORDERCHANGE), QStringList{QStringLiteral("C1")});
}

TEST_F(Bands, AddingGivesAUserNameMakesStretchersDynamicAndTellsTheDesigner)
{
    design();
    auto *memo = vcl::make<TstMemo>(form);
    memo->setName(QStringLiteral("Memo7"));
    // The order matters: stretching is set while the memo has no band, so it is the later SetBand
    // that has to turn the static band dynamic.
    memo->SetStretch(true); // not on a band yet: nothing else to change
    memo->SetBand(band);
    // The user name was not set here. Adding the memo to the band derives it from the component
    // name.
    EXPECT_EQ(memo->GetUserName(), QStringLiteral("Memo7"));
    EXPECT_EQ(band->PrintHeight(), phDynamic);
    EXPECT_EQ(designer->messages(PPM_COMPONENTADDED), QStringList{QStringLiteral("Memo7")});
    // Taking the memo off the band reports the removal but leaves the object alive, so the test
    // can still compare its name and has to free it itself.
    memo->SetBand(nullptr);
    EXPECT_EQ(designer->messages(PPM_COMPONENTREMOVED), QStringList{QStringLiteral("Memo7")});
    memo->free();
}

TEST_F(Bands, FrontAndBackMoveInTheListAndTheControls)
{
    design();
    auto *c1 = add<TstComponent>(QStringLiteral("C1"));
    auto *c2 = add<TstComponent>(QStringLiteral("C2"));
    // Remembers the count before the moves, so the check further down does not depend on how many
    // resets the set-up and the two additions caused.
    const int resets = report->resetCount;
    c1->BringToFront();
    // The front component is the last in the list, so bringing C1 to the front moves it behind C2
    // here.
    EXPECT_EQ(objectNames(), QStringList({"C2", "C1"}));
    c1->SendToBack();
    EXPECT_EQ(objectNames(), QStringList({"C1", "C2"}));
    // One message for each move, both naming C1. They are there without processing the event
    // queue, unlike the message that MoveObject posts.
    EXPECT_EQ(designer->messages(PPM_ORDERCHANGE), QStringList({"C1", "C1"}));
    EXPECT_GT(report->resetCount, resets);
    Q_UNUSED(c2);
}

// Including and excluding a state on the band is passed on to the components it holds at the time
// of the call.
TEST_F(Bands, StatesReachTheComponentsInTheirOrder)
{
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    band->IncludeState(ppcsDesignLiveData);
    EXPECT_TRUE(c->State() & ppcsDesignLiveData);
    band->ExcludeState(ppcsDesignLiveData);
    EXPECT_FALSE(c->State() & ppcsDesignLiveData);
    // Added after the state was cleared, so the next IncludeState must reach a component that was
    // not there for the first round.
    auto *later = add<TstComponent>(QStringLiteral("C2"));
    band->IncludeState(ppcsDesignLiveData);
    EXPECT_TRUE(later->State() & ppcsDesignLiveData);
}

TEST_F(Bands, FreedBandFreesItsComponentsAndLeavesItsReport)
{
    design();
    add<TstComponent>(QStringLiteral("C1"));
    add<TstComponent>(QStringLiteral("C2"));
    band->free();
    EXPECT_EQ(report->BandCount(), 0);
    // The form owns the components by name, so a failed lookup shows that the band really freed C1
    // and did not merely drop it from its list.
    EXPECT_EQ(form->findComponent(QStringLiteral("C1")), nullptr);
    EXPECT_EQ(designer->messages(PPM_BANDDESTROY), QStringList{QStringLiteral("Band1")});
    // The fixture's member still points to the freed band; clearing it keeps later code from using
    // a dangling pointer.
    band = nullptr;
}

// ---- geometry -------------------------------------------------------------------------------------------

TEST_F(Bands, WidthIsTheColumnWidthForAColumnWideBandOfSeveralColumns)
{
    // With a single column the band has the full printable width of 197300. The column width is
    // used once the report has more than one column.
    EXPECT_EQ(band->mmWidth(), 197300);
    report->columns = 2;
    report->columnWidth = 90000;
    EXPECT_EQ(band->mmWidth(), 90000);
    // This kind of band spans all columns, so it keeps 197300 although the report now has two
    // columns of 90000.
    auto *title = vcl::make<TstWideBand>(form);
    title->SetReport(report);
    EXPECT_EQ(title->mmWidth(), 197300);
    // Without a report there is no page to take a width from, and the answer is 0 rather than a
    // failure.
    auto *alone = vcl::make<TstBand>(form);
    EXPECT_EQ(alone->mmWidth(), 0);
}

TEST_F(Bands, DesignBandAndControlsFollowTheBandsTopOnTheSurface)
{
    design();
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    c->SetspBounds(5, 10, 20, 15);
    // Gives the designer and the design band different ruler offsets, so the expected ruler
    // position shows which of the two is used.
    designer->rulerOffset = 0;
    auto *designBand = dynamic_cast<TstDesignBand *>(band->DesignBand());
    ASSERT_NE(designBand, nullptr);
    designBand->rulerOffset = 7;
    band->SetspTop(100);
    // The design band sits below the band's area: its top is the band's top of 100 plus the band's
    // height in screen pixels.
    EXPECT_EQ(designBand->top, band->spHeight() + 100);
    EXPECT_EQ(band->spTop(), 100);
    // The ruler follows at 100 + 7, with the offset taken from the design band and not from the
    // designer, whose offset is 0.
    EXPECT_EQ(dynamic_cast<TstRuler *>(band->Ruler())->top, 107);
    // The component's own top stays relative to the band, while its control is placed on the
    // surface: 100 + 10 = 110. With a height of 15 its bottom is at 125, which is the largest one
    // here.
    EXPECT_EQ(c->DesignControl()->BoundsRect().top(), 110);
    EXPECT_EQ(band->GetMaxControlBottom(), 125);
}

TEST_F(Bands, ControlBottomsAboveTheWorkspaceOriginCompareAsNumbers)
{
    design();
    auto *low = add<TstComponent>(QStringLiteral("C1"));
    auto *high = add<TstComponent>(QStringLiteral("C2"));
    low->SetspBounds(0, 40, 10, 10);
    high->SetspBounds(0, 2, 10, 10);
    // Scrolled far up: every bottom is negative; the lowest is still the largest number.
    band->SetspTop(-500);
    // The bottoms are -450 for C1 and -488 for C2. A comparison by magnitude, or a maximum that
    // starts from 0, would give a different result.
    EXPECT_EQ(band->GetMaxControlBottom(), -500 + 40 + 10);
}

TEST_F(Bands, DesignBandIsMadeOnlyOnceADesignerIsThere)
{
    auto *c = add<TstComponent>(QStringLiteral("C1"));
    // Calling this without a designer must do nothing, neither create a design band nor fail.
    band->CreateDesignControl();
    EXPECT_EQ(band->DesignBand(), nullptr);
    design();
    ASSERT_NE(band->DesignBand(), nullptr);
    // Attaching the designer also creates the controls of components that were added before it
    // came. FreeDesignControl below removes both kinds again.
    EXPECT_NE(c->DesignControl(), nullptr);
    EXPECT_EQ(band->DesignBand()->Text(), QStringLiteral("  ^  Detail"));
    band->FreeDesignControl();
    EXPECT_EQ(band->DesignBand(), nullptr);
    EXPECT_EQ(c->DesignControl(), nullptr);
}

// ---- menu and dialogs -------------------------------------------------------------------------------

TEST_F(Bands, MenuSwitchesHeightKindAndOpensTheDialogsForItsBand)
{
    // The dialogs are opened by the menu through their registration, so this object has to live
    // until the last click of the test.
    DialogRegistration dialogs;
    design();
    auto *menu = dynamic_cast<TppBandPopupMenu *>(dynamic_cast<TstDesignBand *>(band->DesignBand())->menu);
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (int i = 0; i < menu->ItemCount(); ++i)
        captions << menu->Item(i)->Caption();
    // Checks the text and the order together, including the separator, which is an item with the
    // caption "-".
    EXPECT_EQ(captions, QStringList({"动态高度", "静态高度", "-", "计算顺序&C...", "位置...", "可见的"}));

    // The band starts static, so it is switched to dynamic first. Otherwise the click on
    // StaticHeight would change nothing and prove nothing.
    band->SetPrintHeight(phDynamic);
    band->UpdatePopupMenu(menu);
    EXPECT_TRUE(menu->FindItem(QStringLiteral("DynamicHeight"))->Checked());
    menu->FindItem(QStringLiteral("StaticHeight"))->Click();
    EXPECT_EQ(band->PrintHeight(), phStatic);
    // The item toggles: the band is visible by default, so one click hides it.
    menu->FindItem(QStringLiteral("Visible"))->Click();
    EXPECT_FALSE(band->Visible());

    TppBand *ordered = nullptr;
    // The script runs in place of a user and notes the band the dialog was given. The static cast
    // holds only while the registered calculation order dialog is a TstCalcOrderDialog.
    setDialogScript([&](TppForm *aForm) { ordered = static_cast<TstCalcOrderDialog *>(aForm)->band; });
    menu->FindItem(QStringLiteral("CalcOrder"))->Click();
    EXPECT_EQ(ordered, band);
}

TEST_F(Bands, PositionDialogAppliesHeightOffsetsAndPrintCount)
{
    DialogRegistration dialogs;
    // Checks inside the script see the dialog as it opens, before any edit: the height arrives in
    // the band's units, 13229 / 25400 = 0.5208 inch.
    setDialogScript([](TppForm *aForm) {
        auto *dialog = static_cast<TppCustomBandPositionDialog *>(aForm);
        EXPECT_NEAR(dialog->Height, 0.5208, 1e-4);
        dialog->Height = 1;
        dialog->BottomOffset = 0.25;
        dialog->PrintPosition = 2;
        dialog->PrintCount = 3;
        dialog->DoApply();
    });
    band->ShowPositionDialog();
    // The values return through the same units: 1 inch is 25400, 0.25 is 6350 and 2 is 50800
    // thousandths of a millimetre.
    EXPECT_EQ(band->mmHeight(), 25400);
    EXPECT_EQ(band->mmBottomOffset(), 6350);
    EXPECT_EQ(band->mmPrintPosition(), 50800);
    EXPECT_EQ(band->PrintCount(), 3);
    // The kind was pckOnce before. Entering a count of 3 must also switch it to pckLimited.
    EXPECT_EQ(band->PrintCountKind(), pckLimited);
}

// ---- stored form -----------------------------------------------------------------------------------

class BandStreams : public Bands
{
protected:
    // The template gets an owner separate from the fixture's form, so names read from the text
    // cannot collide with components that are already there.
    void SetUp() override
    {
        Bands::SetUp();
        store = vcl::make<vcl::Component>();
        store->setName(QStringLiteral("Form2"));
    }
    // Frees the store, and with it what was read, before the base fixture goes. The registration
    // is a member and so outlives this method, which keeps the classes registered while their
    // objects are destroyed.
    void TearDown() override
    {
        vcl::freeAndNil(store);
        Bands::TearDown();
    }
    /// Reads a template text into a form of its own as the template does; the report read.
    TstReport *load(const QString &aText) { return dynamic_cast<TstReport *>(readTextInto(aText, store)); }
    // Takes the raw bytes of a data file, so nothing is decoded on the way. The result is null if
    // the root object is not a TstReport, which is why tests assert on it first.
    TstReport *load(const QByteArray &aText) { return dynamic_cast<TstReport *>(readTextInto(aText, store)); }
    TppComponent *find(const QString &aName) const
    {
        return dynamic_cast<TppComponent *>(store->findComponent(aName));
    }
    QString written(TstReport *aReport) const { return textOf(aReport, store); }
    StreamRegistration registration;
    vcl::Component *store = nullptr;
};

// Compares bytes rather than parsed values, so property order, line ends, number format and
// omitted defaults are all part of the contract. A change to any published property of these
// classes can show up here.
TEST_F(BandStreams, TemplateReadsAndWritesBackByteForByte)
{
    const QByteArray stored = testsupport::readData(QStringLiteral("bands/report-band-components.txt"));
    TstReport *read = load(stored);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(textBytesOf(read, store), stored);
}

TEST_F(BandStreams, TemplateOfVersion5ConvertsToTheCurrentForm)
{
    TstReport *read = load(testsupport::readData(QStringLiteral("bands/report-band-components-v5.0.txt")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Version(), QStringLiteral("6.02"));
    // The expected text is the same file the round trip uses, so an older template must end up
    // indistinguishable from one saved in the current form.
    EXPECT_EQ(textBytesOf(read, store), testsupport::readData(QStringLiteral("bands/report-band-components.txt")));
}

TEST_F(BandStreams, ReadingRebuildsSaveAndCalculationOrders)
{
    TstReport *read = load(testsupport::readData(QStringLiteral("bands/report-band-components.txt")));
    ASSERT_NE(read, nullptr);
    TppBand *detail = read->GetBand(0);
    // The save order comes from the stored values and not from the order of the objects, so Label2
    // comes before Label1.
    EXPECT_EQ(namesOf({detail->Saves(0), detail->Saves(1)}), QStringList({"Label2", "Label1"}));
    EXPECT_EQ(detail->VariableCount(), 1);
    auto *memo2 = dynamic_cast<TstMemo *>(find(QStringLiteral("Memo2")));
    ASSERT_NE(memo2, nullptr);
    // The stored reference is a name. Comparing pointers shows that it was resolved to the Memo1
    // of this load.
    EXPECT_EQ(memo2->ShiftRelativeTo(), find(QStringLiteral("Memo1")));
}

// L2 and L1 have the valid orders 0 and 1 and come first. L3 has no order and L4 has 40, past the
// end; both follow in reading order. L5 carries an order but is not marked for saving, so it stays
// out.
TEST_F(BandStreams, SavedTextWithoutAValidOrderStaysInTheSaveListOnce)
{
    TstReport *read = load(QStringLiteral("object R: TstReport\r\n"
                                          "  Version = '6.02'\r\n"
                                          "  object B: TstBand\r\n"
                                          "    object L1: TstLabel\r\n      Save = True\r\n      SaveOrder = 1\r\n    end\r\n"
                                          "    object L2: TstLabel\r\n      Save = True\r\n      SaveOrder = 0\r\n    end\r\n"
                                          "    object L3: TstLabel\r\n      Save = True\r\n    end\r\n"
                                          "    object L4: TstLabel\r\n      Save = True\r\n      SaveOrder = 40\r\n    end\r\n"
                                          "    object L5: TstLabel\r\n      SaveOrder = 2\r\n    end\r\n"
                                          "  end\r\n"
                                          "end\r\n"));
    ASSERT_NE(read, nullptr);
    TppBand *b = read->GetBand(0);
    QList<TppComponent *> saves;
    for (int i = 0; i < b->SaveCount(); ++i)
        saves << b->Saves(i);
    EXPECT_EQ(namesOf(saves), QStringList({"L2", "L1", "L3", "L4"}));
}

// The orders 2, 0, 1 and 9 give V2, V3, V1 and then V4: a number past the end puts the variable
// last instead of losing it or leaving a gap.
TEST_F(BandStreams, VariablesTakeTheirStoredCalculationOrder)
{
    TstReport *read = load(QStringLiteral("object R: TstReport\r\n"
                                          "  Version = '6.02'\r\n"
                                          "  object B: TstBand\r\n"
                                          "    object V1: TstVariable\r\n      CalcOrder = 2\r\n    end\r\n"
                                          "    object V2: TstVariable\r\n      CalcOrder = 0\r\n    end\r\n"
                                          "    object V3: TstVariable\r\n      CalcOrder = 1\r\n    end\r\n"
                                          "    object V4: TstVariable\r\n      CalcOrder = 9\r\n    end\r\n"
                                          "  end\r\n"
                                          "end\r\n"));
    ASSERT_NE(read, nullptr);
    TppBand *b = read->GetBand(0);
    QList<TppComponent *> variables;
    for (int i = 0; i < b->VariableCount(); ++i)
        variables << b->Variables(i);
    EXPECT_EQ(namesOf(variables), QStringList({"V2", "V3", "V1", "V4"}));
}

// The old event and position properties must not stop the load, even though the store has no
// handlers of those names.
TEST_F(BandStreams, ObsoleteBandPropertiesAreReadAndDropped)
{
    TstReport *read = load(QStringLiteral("object R: TstReport\r\n"
                                          "  Version = '6.02'\r\n"
                                          "  object B: TstBand\r\n"
                                          "    OnSaveLineEnd = FormLineEnd\r\n"
                                          "    OnSaveLineStart = FormLineStart\r\n"
                                          "    Left = 3.5\r\n"
                                          "    Top = 12\r\n"
                                          "    mmHeight = 20000.7\r\n"
                                          "  end\r\n"
                                          "end\r\n"));
    ASSERT_NE(read, nullptr);
    TppBand *b = read->GetBand(0);
    // A fractional height is cut to a whole number, 20000.7 to 20000, not rounded up.
    EXPECT_EQ(b->mmHeight(), 20000);
    const QString text = written(read);
    EXPECT_FALSE(text.contains(QStringLiteral("OnSaveLine")));
    // The search matches any part of the text, so this also rules out mmLeft and not just the old
    // Left property.
    EXPECT_FALSE(text.contains(QStringLiteral("Left")));
}

TEST_F(BandStreams, TemplateOfVersion2ConvertsPixelHeightsAndClampsTheBottomOffset)
{
    TstReport *read = load(QStringLiteral("object R: TstReport\r\n"
                                          "  Version = '2.0'\r\n"
                                          "  object B: TstPublishingBand\r\n"
                                          "    PrintHeight = phDynamic\r\n"
                                          "    mmHeight = 50\r\n"
                                          "    object M: TstMemo\r\n"
                                          "      mmHeight = 30\r\n"
                                          "      mmTop = 30\r\n"
                                          "    end\r\n"
                                          "  end\r\n"
                                          "end\r\n"));
    ASSERT_NE(read, nullptr);
    TppBand *b = read->GetBand(0);
    // In a template this old the numbers are pixels: 50 / 96 * 25400 = 13229.
    EXPECT_EQ(b->mmHeight(), 13229);
    // The memo reaches 60 pixels, below the 50-pixel band: no negative offset below the band.
    EXPECT_EQ(b->mmBottomOffset(), 0);
    // 30 pixels are 7937.5, rounded up to 7938. Components are therefore converted along with
    // their band.
    EXPECT_EQ(b->Objects(0)->mmTop(), 7938);
}

// These numbers are already thousandths of a millimetre. The memo ends at 10000 + 5000 = 15000,
// and the 20000 high band keeps the remaining 5000 as its bottom offset.
TEST_F(BandStreams, TemplateOlderThan3000GivesADynamicBandItsBottomOffset)
{
    TstReport *read = load(QStringLiteral("object R: TstReport\r\n"
                                          "  Version = '2.5'\r\n"
                                          "  object B: TstPublishingBand\r\n"
                                          "    PrintHeight = phDynamic\r\n"
                                          "    mmHeight = 20000\r\n"
                                          "    object M: TstMemo\r\n"
                                          "      mmHeight = 5000\r\n"
                                          "      mmTop = 10000\r\n"
                                          "    end\r\n"
                                          "  end\r\n"
                                          "end\r\n"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetBand(0)->mmBottomOffset(), 5000);
}

// ---- the obsolete calc component ---------------------------------------------------------------------

/// The calc component of older templates, and the two components that replace it, by the class
/// names templates and the band use.
class StandInCalc : public TppComponent
{
    VCL_CLASS(StandInCalc, TppComponent)
public:
    static void describe(vcl::ClassBuilder<StandInCalc> &b)
    {
        // The defaults given here must match the initial values of the members below. A template
        // may leave out a property that has its default, and then the member's own value is what
        // remains.
        b.prop("CalcType", &StandInCalc::calcType, &StandInCalc::setCalcType).defaultValue(ctDate);
        b.prop("CustomType", &StandInCalc::customType, &StandInCalc::setCustomType).defaultValue(dtString);
        b.prop("DisplayFormat", &StandInCalc::displayFormat, &StandInCalc::setDisplayFormat);
        b.prop("Visible", &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
        // Left and Top are accepted when reading an old template but are not written again.
        b.prop("Left", &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
        b.prop("Top", &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    }
    void Generate() override {}
    TppCalcType calcType() const { return m_calcType; }
    void setCalcType(TppCalcType v) { m_calcType = v; }
    TppDataType customType() const { return m_customType; }
    void setCustomType(TppDataType v) { m_customType = v; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &v) { m_displayFormat = v; }

private:
    TppCalcType m_calcType = ctDate;
    TppDataType m_customType = dtString;
    QString m_displayFormat;
};
// Registers under the name found in templates, not under the C++ name, so that "object ppCalc1:
// TppCalc" creates this class.
VCL_DEFINE_CLASS_NAMED(StandInCalc, "TppCalc")

class StandInVariable : public TppComponent
{
    VCL_CLASS(StandInVariable, TppComponent)
public:
    static void describe(vcl::ClassBuilder<StandInVariable> &b)
    {
        // Receives the calc's CustomType when a custom calc is replaced, so both use the same data
        // type enumeration.
        b.prop("DataType", &StandInVariable::dataType, &StandInVariable::setDataType).defaultValue(dtString);
        b.prop("DisplayFormat", &StandInVariable::displayFormat, &StandInVariable::setDisplayFormat);
    }
    void Generate() override {}
    TppDataType dataType() const { return m_dataType; }
    void setDataType(TppDataType v) { m_dataType = v; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &v) { m_displayFormat = v; }

private:
    TppDataType m_dataType = dtString;
    QString m_displayFormat;
};
VCL_DEFINE_CLASS_NAMED(StandInVariable, "TppVariable")

class StandInSystemVariable : public TppComponent
{
    VCL_CLASS(StandInSystemVariable, TppComponent)
public:
    static void describe(vcl::ClassBuilder<StandInSystemVariable> &b)
    {
        // Receives the counterpart of the calc's CalcType, for example vtPageNo for ctPageNo.
        b.prop("VarType", &StandInSystemVariable::varType, &StandInSystemVariable::setVarType).defaultValue(vtDate);
    }
    void Generate() override {}
    TppVarType varType() const { return m_varType; }
    void setVarType(TppVarType v) { m_varType = v; }

private:
    TppVarType m_varType = vtDate;
};
VCL_DEFINE_CLASS_NAMED(StandInSystemVariable, "TppSystemVariable")

class CalcReplacement : public BandStreams
{
protected:
    void SetUp() override
    {
        BandStreams::SetUp();
        // The stand-ins take the places of the classes of those names for the test, whoever
        // registered them (the components layer does when it runs in this process).
        for (const vcl::ClassInfo *c : kCalcClasses) {
            // The registry is looked up by name, so a class already holding the name has to be
            // removed before the one for this test can take its place.
            const vcl::ClassInfo *previous = vcl::ClassRegistry::getClass(c->name());
            if (previous && previous != c)
                vcl::ClassRegistry::unregisterClass(*previous);
            // Appends an entry even when there is nothing to restore. The list has to stay
            // parallel to kCalcClasses, because TearDown pairs the two by index.
            replaced.append(previous != c ? previous : nullptr);
            vcl::ClassRegistry::registerClass(*c);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < replaced.size(); ++i) {
            // The test's class leaves first, since the restored class uses the same name. Without
            // this step later tests in the process would create the wrong class.
            vcl::ClassRegistry::unregisterClass(*kCalcClasses[i]);
            if (replaced.at(i))
                vcl::ClassRegistry::registerClass(*replaced.at(i));
        }
        BandStreams::TearDown();
    }
    static inline const vcl::ClassInfo *const kCalcClasses[] = {&StandInCalc::staticClassInfo(),
                                                                  &StandInVariable::staticClassInfo(),
                                                                  &StandInSystemVariable::staticClassInfo()};
    QList<const vcl::ClassInfo *> replaced;
};

// One calc of each kind: a ctCustom calc becomes a TppVariable and a ctPageNo calc becomes a
// TppSystemVariable. Both must keep their name, user name and common properties.
TEST_F(CalcReplacement, CalcsAreReplacedWhenTheLoadEndsNotOnATimer)
{
    TstReport *read = load(QStringLiteral("object R: TstReport\r\n"
                                          "  Version = '3.6'\r\n"
                                          "  object B: TstBand\r\n"
                                          "    object ppCalc1: TppCalc\r\n"
                                          "      UserName = 'Total'\r\n"
                                          "      CalcType = ctCustom\r\n"
                                          "      CustomType = dtInteger\r\n"
                                          "      DisplayFormat = '#,##0'\r\n"
                                          "      mmLeft = 1000\r\n"
                                          "      mmTop = 2000\r\n"
                                          "    end\r\n"
                                          "    object ppCalc2: TppCalc\r\n"
                                          "      UserName = 'Page'\r\n"
                                          "      CalcType = ctPageNo\r\n"
                                          "      Visible = False\r\n"
                                          "    end\r\n"
                                          "  end\r\n"
                                          "end\r\n"));
    ASSERT_NE(read, nullptr);
    // No message loop has run: the band already holds the replacements, so a print or save that
    // follows the load at once sees the converted layout.
    TppBand *b = read->GetBand(0);
    // Exactly two objects: the replacements have taken the place of the calcs instead of being
    // added next to them.
    ASSERT_EQ(b->ObjectCount(), 2);
    // The component name now leads to the new object, so references by name in a template still
    // find their target. The cast proves that the class has changed.
    auto *variable = dynamic_cast<StandInVariable *>(find(QStringLiteral("ppCalc1")));
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->Band(), b);
    EXPECT_EQ(variable->dataType(), dtInteger);
    EXPECT_EQ(variable->displayFormat(), QStringLiteral("#,##0"));
    EXPECT_EQ(variable->mmLeft(), 1000);
    EXPECT_EQ(variable->mmTop(), 2000);
    EXPECT_EQ(variable->GetUserName(), QStringLiteral("Total"));
    auto *system = dynamic_cast<StandInSystemVariable *>(find(QStringLiteral("ppCalc2")));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->varType(), vtPageNo);
    // The calc was hidden in the template, and its replacement must not suddenly appear in print.
    EXPECT_FALSE(system->Visible());
    EXPECT_EQ(system->GetUserName(), QStringLiteral("Page"));
}

// ---- a legacy OnPrint handler ---------------------------------------------------------------------------

/// A window that publishes a declared report event handler and a command handler of its own.
class TstWindow : public vcl::Component
{
    VCL_CLASS(TstWindow, vcl::Component)
public:
    static void describe(vcl::ClassBuilder<TstWindow> &b)
    {
        // Both methods are published and can therefore be found by name. Only Band1Print is also
        // declared as a report event handler, and the tests depend on that difference.
        b.method("Band1Print", &TstWindow::bandPrint);
        b.method("ExitClick", &TstWindow::exitClick);
    }
    void bandPrint(vcl::Object *) { ++prints; }
    void exitClick(vcl::Object *) { ++exits; }
    int prints = 0;
    int exits = 0;
};
VCL_DEFINE_CLASS(TstWindow)

struct OnPrintCase
{
    const char *name;
    const char *handler;
    // Passed to ConvertVersion directly. The text itself says 6.02, so the case and not the
    // template header decides which conversion applies.
    int version;
    int prints;
    int exits;
};
// At version 1000 the old OnPrint name is turned into a BeforePrint handler, but only if it is
// declared. An undeclared or unknown name leaves the band without a handler, and at 1270 the old
// name is not converted at all.
const OnPrintCase kOnPrints[] = {
    {"DeclaredHandlerBecomesBeforePrint", "Band1Print", 1000, 1, 0},
    {"CommandHandlerIsNeverBound", "ExitClick", 1000, 0, 0},
    {"MissingHandlerLeavesNoHandler", "Nothing", 1000, 0, 0},
    {"NewerTemplateKeepsItsOwnEvent", "Band1Print", 1270, 0, 0},
};
class LegacyOnPrint : public ::testing::TestWithParam<OnPrintCase>
{
protected:
    // The declaration is made for one class and one method name and is withdrawn in TearDown, so
    // it does not carry over into other tests.
    void SetUp() override { ppRegisterEventHandler(TstWindow::staticClassInfo(), QStringLiteral("Band1Print")); }
    void TearDown() override { ppUnRegisterEventHandler(TstWindow::staticClassInfo(), QStringLiteral("Band1Print")); }
};
TEST_P(LegacyOnPrint, BindsOnlyADeclaredReportEventHandler)
{
    const OnPrintCase &c = GetParam();
    StreamRegistration registration;
    auto *window = vcl::make<TstWindow>();
    window->setName(QStringLiteral("Form1"));
    // The window is the owner for the load, so the handler name is looked up among its published
    // methods. An unknown name such as "Nothing" must still let the report load.
    auto *read = dynamic_cast<TstReport *>(readTextInto(QStringLiteral("object R: TstReport\r\n"
                                                                       "  Version = '6.02'\r\n"
                                                                       "  object B: TstBand\r\n"
                                                                       "    OnPrint = %1\r\n"
                                                                       "  end\r\n"
                                                                       "end\r\n")
                                                            .arg(QLatin1String(c.handler)),
                                                        window));
    ASSERT_NE(read, nullptr);
    TppBand *b = read->GetBand(0);
    b->ConvertVersion(c.version);
    // Fires the event once. The counters then tell whether a handler was bound and which one, and
    // both are compared so that a wrongly bound command handler is noticed.
    b->DoBeforePrint();
    EXPECT_EQ(window->prints, c.prints);
    EXPECT_EQ(window->exits, c.exits);
    window->free();
}
INSTANTIATE_TEST_SUITE_P(Band, LegacyOnPrint, ::testing::ValuesIn(kOnPrints),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
