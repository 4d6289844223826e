// tests/components/ppCtrlsTest.cpp
// The component base: the class table, placement on the page inside a band (fixed and dynamic
// height, partial generation, shifting and stretching with the parent), the generate cycle with
// OnPrint and ReprintOnOverFlow, the one-byte page-state record and the obsolete stored Booleans.
#include "components/ppCtrls.h"

#include "core/ppCache.h"
#include "core/ppStrtch.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace comptest;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

TEST(ComponentClassTable, EveryComponentClassWithItsDrawCommandRecordAndEditor)
{
    // The row count is pinned, so adding a class to the table or taking one out means changing
    // this number as well. The lookup ignores case: the all-lowercase name asked for below still
    // finds its row. The ASSERT on the found row stops the test before the pointer is used.
    const auto table = ppComponentClassTable();
    ASSERT_EQ(table.size(), 27u);
    const TppComponentClassRow *dbText = ppFindComponentClassRow(QStringLiteral("tppdbtext"));
    ASSERT_NE(dbText, nullptr);
    EXPECT_STREQ(dbText->ParentName, "TppCustomText");
    EXPECT_EQ(dbText->CacheRecordSize, 12);
    EXPECT_STREQ(dbText->DefaultPropName, "DataField");
    EXPECT_EQ(dbText->DefaultPropEditType, 2);
    EXPECT_EQ(ppDrawCommandClassOf(*dbText), &TppDrawText::staticClassInfo());
    const TppComponentClassRow *variable = ppFindComponentClassRow(QStringLiteral("TppVariable"));
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->CacheRecordSize, 56);
    EXPECT_EQ(ppDrawCommandClassOf(*variable), &TppDrawVariable::staticClassInfo());
    // A class can have a row and still no draw command class, which comes back as null, so callers
    // of ppDrawCommandClassOf must expect null. An unknown class name gives null one step earlier,
    // from the lookup itself.
    EXPECT_EQ(ppDrawCommandClassOf(*ppFindComponentClassRow(QStringLiteral("TppSubReport"))), nullptr);
    EXPECT_EQ(ppFindComponentClassRow(QStringLiteral("TppNothing")), nullptr);
}

TEST_F(ReportFixture, ConstructionTakesRecordSizeDrawCommandAndEditorFromTheTable)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    EXPECT_EQ(label->CacheRecordSize(), 1);
    EXPECT_EQ(label->DrawCommandClass(), &TppDrawText::staticClassInfo());
    EXPECT_EQ(label->DefaultPropName(), QStringLiteral("Caption"));
    EXPECT_EQ(label->DefaultPropEditType(), 0);
    EXPECT_TRUE(label->AutoSize());
    auto *dbText = add<TppDBText>(QStringLiteral("ppDBText1"));
    EXPECT_EQ(dbText->CacheRecordSize(), 12);
    EXPECT_EQ(dbText->DefaultPropName(), QStringLiteral("DataField"));
    EXPECT_EQ(dbText->DefaultPropEditType(), 2);
    EXPECT_FALSE(dbText->AutoSize());
    // A DB text listens to the engine's traversal event from its construction on. The DB text
    // tests depend on this: they send that event from the engine to announce each new record.
    EXPECT_TRUE(dbText->EventSet().test(ciEngineTraversal));
}

// ---- placement ----------------------------------------------------------------------------------------------

struct PlacementCase
{
    const char *name;
    TppPrintHeightType printHeight;
    int mmTop;
    int mmHeight;
    bool shiftWithParent;
    bool stretchWithParent;
    // The edge a stretching component reaches down to. With its top at 12000, a value of 40000
    // gives a bottom of 40000, while 11000 lies above that top and leaves the designed height of
    // 4000, so the bottom is 16000.
    int currentPosition;
    // Limits a dynamic band with a tolerance of one: a bottom of 16000 still fits at 15999 and is
    // out of space at 15998. A static band ignores it and prints down to 16000 even at 12000. A
    // stretching component is cut off here, at 30000 instead of 40000.
    int pageBottom;
    bool partial;
    // Taken off the top in a partial generation: 10000 for the band plus 8000 for the component
    // less 5000 gives 13000.
    int partialAdjustment;
    // With 26000 used by a band 20000 high the growth is 6000, which moves a shifting component
    // from 12000 to 18000. Zero leaves the component in place; it is not taken as shrinking by
    // 20000.
    int bandSpaceUsed; // the band's growth is this less its height (0: no growth)
    // expected
    bool outOfSpace;
    // Both edges are measured on the page, not inside the band. They stay 0 in the out-of-space
    // case, where the test returns before comparing them.
    int top;
    int bottom;
};

// The band prints at 10000 on the page; it is 20000 high; components are 5000 wide at left 3000.
const PlacementCase kPlacementCases[] = {
    {"StaticPlacedBelowTheBand", phStatic, 2000, 4000, false, false, 10000, 250000, false, 0, 0, false, 12000, 16000},
    {"DynamicFitsExactlyAtPageBottomPlusOne", phDynamic, 2000, 4000, false, false, 10000, 15999, false, 0, 0, false,
     12000, 16000},
    {"DynamicOneBeyondTheToleranceIsOutOfSpace", phDynamic, 2000, 4000, false, false, 10000, 15998, false, 0, 0, true,
     0, 0},
    {"StaticPlacedEvenBelowPageBottom", phStatic, 2000, 4000, false, false, 10000, 12000, false, 0, 0, false, 12000,
     16000},
    {"PartialGenerationMovesUp", phDynamic, 8000, 4000, false, false, 10000, 250000, true, 5000, 0, false, 13000,
     17000},
    {"ShiftWithParentWithoutGrowthStays", phDynamic, 2000, 4000, true, false, 10000, 250000, false, 0, 0, false, 12000,
     16000},
    {"ShiftWithParentMovesByTheGrowth", phDynamic, 2000, 4000, true, false, 10000, 250000, false, 0, 26000, false,
     18000, 22000},
    {"StretchWithParentStartingBelowKeepsItsHeight", phDynamic, 2000, 4000, false, true, 11000, 250000, false, 0, 0,
     false, 12000, 16000},
    {"StretchWithParentReachesDownToTheParent", phDynamic, 2000, 4000, false, true, 40000, 250000, false, 0, 0, false,
     12000, 40000},
    {"StretchWithParentNeverPastPageBottom", phDynamic, 2000, 4000, false, true, 40000, 30000, false, 0, 0, false,
     12000, 30000},
};

class Placement : public ReportFixture, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(Placement, RectangleAndSpaceOnThePage)
{
    const PlacementCase &c = GetParam();
    band->SetPrintHeight(c.printHeight);
    band->SetmmHeight(20000);
    band->printRect = QRect(QPoint(0, 10000), QPoint(200000, 30000));
    band->currentPosition = c.currentPosition;
    band->pageBottom = c.pageBottom;
    band->partialGeneration = c.partial;
    band->partialAdjustment = c.partialAdjustment;
    band->spaceUsed = c.bandSpaceUsed;
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    // A label is built with AutoSize on, so it is switched off here to let the bounds on the next
    // line, not the caption, decide the size.
    label->SetAutoSize(false);
    label->SetmmBounds(3000, c.mmTop, 5000, c.mmHeight);
    label->SetShiftWithParent(c.shiftWithParent);
    label->SetStretchWithParent(c.stretchWithParent);
    label->SetCaption(QStringLiteral("A"));

    band->Generate();

    EXPECT_EQ(label->OutOfSpace(), c.outOfSpace);
    EXPECT_EQ(label->GenerationComplete(), !c.outOfSpace);
    // Running out of space must leave the component as if untouched: no space used, no draw
    // command, and DrawComponent still set so that a later generation tries again. There is no
    // rectangle to compare.
    if (c.outOfSpace) {
        EXPECT_EQ(label->SpaceUsed(), 0);
        EXPECT_TRUE(label->DrawComponent()) << "an incomplete component is still to draw";
        EXPECT_TRUE(texts().isEmpty());
        return;
    }
    EXPECT_EQ(label->PrintRect(), ppMakeRect(3000, c.top, 8000, c.bottom));
    EXPECT_EQ(label->SpaceUsed(), c.bottom - c.top);
    ASSERT_EQ(texts().size(), 1);
    // The draw command must carry the same top and height as the component's own rectangle, since
    // the two are kept separately.
    EXPECT_EQ(texts()[0]->Top(), c.top);
    EXPECT_EQ(texts()[0]->Height(), c.bottom - c.top);
    EXPECT_FALSE(label->DrawComponent()) << "a completed component is not drawn again in a continuation";
}

INSTANTIATE_TEST_SUITE_P(Components, Placement, ::testing::ValuesIn(kPlacementCases));

TEST_F(ReportFixture, ShiftWithParentKeepsItsDistanceBelowTheLowestStretchingComponent)
{
    band->SetmmHeight(20000);
    band->SetPrintHeight(phDynamic);
    // This makes the band grow by 20000, but the label must not simply move by that amount: with a
    // stretched component named in maxStretchable, its place is worked out from that component
    // instead.
    band->spaceUsed = 40000;
    auto *memo = vcl::make<TppStretchable>(form); // stands for a memo that grew
    memo->setName(QStringLiteral("ppMemo1"));
    memo->SetmmBounds(0, 1000, 5000, 3000);
    // The printed rectangle and the space used are set by hand instead of being generated.
    // Designed from 1000 to 4000, the memo now ends at 41000 on the page, and the label designed
    // at 6000 goes to 41000 + (6000 - 4000) = 43000.
    memo->SetPrintPosition(0, 11000, 5000, 41000);
    memo->SetSpaceUsed(30000);
    band->maxStretchable = memo;
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetAutoSize(false);
    label->SetmmBounds(0, 6000, 5000, 2000);
    label->SetShiftWithParent(true);
    band->Generate();
    // 2000 below the memo's designed bottom (4000) stays 2000 below its printed bottom (41000).
    EXPECT_EQ(label->PrintTop(), 43000);
    // The band's pointer is cleared before the memo is freed, so the band never refers to a
    // deleted component.
    band->maxStretchable = nullptr;
    memo->free();
}

// ---- the generate cycle ---------------------------------------------------------------------------------

TEST_F(ReportFixture, OnPrintMayShowAHiddenComponentForThisPrint)
{
    auto *shown = add<TppLabel>(QStringLiteral("ppLabel1"));
    shown->SetVisible(false);
    // The handler runs inside Generate before visibility is decided, so a component it makes
    // visible still prints in the same pass. The second label's handler leaves it hidden: it is
    // called once and the label completes, but no text is drawn.
    shown->OnPrint.bind([shown](vcl::Object *) { shown->SetVisible(true); });
    auto *hidden = add<TppLabel>(QStringLiteral("ppLabel2"));
    hidden->SetVisible(false);
    int prints = 0;
    hidden->OnPrint.bind([&prints](vcl::Object *) { ++prints; });
    band->Generate();
    EXPECT_EQ(prints, 1) << "a hidden component is generated";
    EXPECT_TRUE(hidden->GenerationComplete());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts()[0]->TextComponent(), shown);
}

TEST_F(ReportFixture, OnlyReprintOnOverFlowComponentsDrawAgainOnTheContinuationPage)
{
    auto *again = add<TppLabel>(QStringLiteral("ppLabel1"));
    again->SetReprintOnOverFlow(true);
    auto *once = add<TppLabel>(QStringLiteral("ppLabel2"));
    band->Generate();
    EXPECT_EQ(texts().size(), 2);

    startPage(2);
    // The overflow is played by setting the two flags on the band; nothing really runs out of
    // space. Both labels completed on page 1, and only ReprintOnOverFlow makes one of them draw
    // again.
    band->continuing = true;
    band->overFlow = true;
    band->Generate();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts()[0]->TextComponent(), again);
    EXPECT_FALSE(once->DrawComponent());
}

TEST_F(ReportFixture, TheRecordOfEachPageBringsBackWhetherTheComponentIsStillToDraw)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    vcl::MemoryStream stream;
    label->SetCacheStream(&stream);
    label->SetCachePosition(0);
    label->SetCacheCount(1);
    // The two pages get opposite values, so a restore that read the wrong page's byte would show
    // at once.
    label->SetDrawComponent(true);
    label->SaveToCache(1);
    label->SetDrawComponent(false);
    label->SaveToCache(2);
    EXPECT_EQ(label->CacheRecordOffset(2) - label->CacheRecordOffset(1), 1) << "one byte per page";
    label->RestoreFromCache(1);
    EXPECT_TRUE(label->DrawComponent());
    label->RestoreFromCache(2);
    EXPECT_FALSE(label->DrawComponent());
    // The stream is a local that ends with this test, while the label lives on until the fixture
    // is torn down, so the label must let go of it here.
    label->SetCacheStream(nullptr);
}

// ---- obsolete stored properties -------------------------------------------------------------------------

TEST_F(ReportFixture, ObsoleteShiftWithBandAndStretchWithBandAreReadIntoTheirSuccessors)
{
    const QString text = QStringLiteral("object ppLabel1: TppLabel\r\n"
                                        "  Caption = 'A'\r\n"
                                        "  ShiftWithBand = True\r\n"
                                        "end\r\n"
                                        "object ppLabel2: TppLabel\r\n"
                                        "  Caption = 'B'\r\n"
                                        "  StretchWithBand = True\r\n"
                                        "end\r\n");
    QList<TppLabel *> read;
    // Each object is read as a root of its own. Splitting removes the closing line of the object,
    // so it is put back before the conversion.
    for (const QString &part : text.split(QStringLiteral("end\r\n"), Qt::SkipEmptyParts)) {
        vcl::MemoryStream source((part + QStringLiteral("end\r\n")).toUtf8());
        vcl::MemoryStream binary;
        vcl::objectTextToBinary(source, binary);
        // readComponents reads components until it meets an end-of-list mark. The converted text
        // holds a single object without one, so a zero byte is appended and the stream rewound
        // before reading.
        const char end = 0;
        binary.write(&end, 1);
        binary.setPosition(0);
        vcl::Reader reader(binary);
        reader.readComponents(form, nullptr, [&read](vcl::Component *c) { read.append(dynamic_cast<TppLabel *>(c)); });
    }
    ASSERT_EQ(read.size(), 2);
    ASSERT_TRUE(read[0] && read[1]);
    EXPECT_TRUE(read[0]->ShiftWithParent());
    EXPECT_TRUE(read[1]->StretchWithParent());

    vcl::MemoryStream binary;
    vcl::Writer writer(binary);
    // Writing the component back shows that the old name is only read: the value comes out under
    // the new property name.
    writer.writeRootComponent(read[0]);
    binary.setPosition(0);
    vcl::MemoryStream out;
    vcl::objectBinaryToText(binary, out);
    const QString written = QString::fromUtf8(out.bytes());
    EXPECT_TRUE(written.contains(QStringLiteral("ShiftWithParent = True"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("ShiftWithBand"))) << written.toStdString();
}

} // namespace
