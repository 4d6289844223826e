// tests/dialogs/ppLabelDefTest.cpp
// Label stocks: the sets and their product lists, parsing definitions (also malformed ones and
// under a ',' locale), and what applying a stock leaves in a report.
#include "core/ppBands.h"
#include "core/ppPrintr.h"
#include "dialogs/ppLabelDef.h"
#include "platform/vcl/StringList.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/TestSupport.h"

#include <QLocale>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QStringList names(const vcl::StringList &aList) { return aList.toStringList(); }

TEST(LabelSets, ListedPerPrinterKindInRegistrationOrder)
{
    auto *list = vcl::make<vcl::StringList>();
    ppGetLabelSets(false, list);
    EXPECT_EQ(names(*list), (QStringList{"Avery Standard", "Avery A4 and A5 sizes"}));
    EXPECT_EQ(list->object(0), TppAveryStdLaserJetLabels());
    ppGetLabelSets(true, list);
    EXPECT_EQ(names(*list),
              (QStringList{"Avery Standard", "Avery International (UK)", "Avery International (France)"}));
    EXPECT_EQ(list->object(0), TppAveryStdDotMatrixLabels());
    list->free();
}

struct SetCase
{
    const char *name;
    const TppLabelSet *set;
    int count;
    const char *first;
    const char *last;
};

class LabelSetContents : public ::testing::TestWithParam<SetCase>
{
};

TEST_P(LabelSetContents, CountFirstAndLastCode)
{
    const SetCase &c = GetParam();
    EXPECT_EQ(c.set->GetCount(), c.count);
    EXPECT_EQ(c.set->GetCode(0), QString::fromUtf8(c.first));
    EXPECT_EQ(c.set->GetCode(c.count - 1), QString::fromUtf8(c.last));
    auto *list = vcl::make<vcl::StringList>();
    ppGetLabelNames(c.set->GetName().toUpper(), c.set->IsDotMatrix(), list);
    EXPECT_EQ(list->count(), c.count);
    EXPECT_EQ(list->object(0), c.set);
    list->free();
}

INSTANTIATE_TEST_SUITE_P(
    All, LabelSetContents,
    ::testing::Values(SetCase{"StdLaser", TppAveryStdLaserJetLabels(), 158, "2160 - Mini", "Work Saver Inserts One Fifth Cut"},
                      SetCase{"StdDotMatrix", TppAveryStdDotMatrixLabels(), 40, "4010", "4612"},
                      SetCase{"A4A5", TppAveryA4A5LaserJetLabels(), 102, "L2160", "J400VS"},
                      SetCase{"UK", TppAveryUKDotMatrixLabels(), 10, "EAL04", "OML203"},
                      SetCase{"France", TppAveryFranceDotMatrixLabels(), 12, "EXPE 120.74", "Tab2 107.23"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LabelSets, CodesKeepTheirTrailingBlankAndInchMark)
{
    EXPECT_EQ(TppAveryA4A5LaserJetLabels()->GetCode(60), QStringLiteral("L7702 "));
    EXPECT_EQ(TppAveryStdLaserJetLabels()->GetCode(145), QStringLiteral("Ready Index Spine 1\" "));
    EXPECT_EQ(TppAveryStdLaserJetLabels()->GetCode(153), QStringLiteral("Title Frame Spine 1.5\" "));
}

TEST(LabelSets, DescriptionsAreCodeThenKind)
{
    auto *list = vcl::make<vcl::StringList>();
    ppGetLabelNames(QStringLiteral("Avery Standard"), false, list);
    EXPECT_EQ(list->string(0), QStringLiteral("2160 - Mini - Address"));
    EXPECT_EQ(list->string(13), QStringLiteral("5160 - Address"));
    ppGetLabelNames(QStringLiteral("Avery Standard"), true, list);
    EXPECT_EQ(list->string(0), QStringLiteral("4010 - Address"));
    ppGetLabelNames(QStringLiteral("No such set"), true, list);
    EXPECT_EQ(list->count(), 0);
    list->free();
}

TEST(LabelSets, IndexOutOfRangeAndUnknownStocksRaiseAndLeaveTheDefinition)
{
    TppLabelDefinition d;
    d.Code = QStringLiteral("kept");
    EXPECT_THROW(ppParseLabelDefinition(TppAveryStdLaserJetLabels(), -1, d), EppLabelDefinitionError);
    EXPECT_THROW(ppParseLabelDefinition(TppAveryStdLaserJetLabels(), 158, d), EppLabelDefinitionError);
    // 5066 is listed, but its sheet layout is not recorded.
    EXPECT_FALSE(TppAveryStdLaserJetLabels()->IsKnown(10));
    EXPECT_THROW(ppParseLabelDefinition(TppAveryStdLaserJetLabels(), 10, d), EppLabelDefinitionError);
    EXPECT_EQ(d.Code, QStringLiteral("kept"));
}

// Every recorded stock fits its paper: labels within the margins, columns increasing and apart.
TEST(LabelSets, EveryKnownStockFitsItsPaper)
{
    int known = 0;
    for (const TppLabelSet *set : ppLabelSetList())
        for (int i = 0; i < set->GetCount(); ++i) {
            if (!set->IsKnown(i))
                continue;
            ++known;
            TppLabelDefinition d;
            ppParseLabelDefinition(set, i, d);
            SCOPED_TRACE(d.Code.toStdString());
            const float eps = 0.011f;
            EXPECT_EQ(d.Code, set->GetCode(i));
            EXPECT_LE(d.LabelWidth, d.PaperWidth + eps);
            EXPECT_LE(d.MarginTop + d.LabelHeight, d.PaperHeight + eps);
            for (int c = 0; c < d.ColumnCount; ++c) {
                EXPECT_LE(d.ColumnPositions[c] + d.LabelWidth, d.PaperWidth + eps);
                if (c > 0)
                    EXPECT_GE(d.ColumnPositions[c] - d.ColumnPositions[c - 1], d.LabelWidth - eps);
            }
        }
    EXPECT_EQ(known, 22);
}

struct ParseCase
{
    const char *name;
    const TppLabelSet *set;
    int index;
    const char *kind;
    const char *code;
    float labelWidth, labelHeight, paperWidth, paperHeight, top, bottom, left, right;
    int orientation;
    float rowSpacing;
    std::vector<float> positions;
};

class LabelParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(LabelParse, GivesTheFullRecord)
{
    const ParseCase &c = GetParam();
    TppLabelDefinition d;
    ppParseLabelDefinition(c.set, c.index, d);
    EXPECT_EQ(d.SetName, c.set->GetName());
    EXPECT_EQ(d.IsDotMatrix, c.set->IsDotMatrix());
    EXPECT_EQ(d.Kind, QString::fromUtf8(c.kind));
    EXPECT_EQ(d.Code, QString::fromUtf8(c.code));
    EXPECT_FLOAT_EQ(d.LabelWidth, c.labelWidth);
    EXPECT_FLOAT_EQ(d.LabelHeight, c.labelHeight);
    EXPECT_FLOAT_EQ(d.PaperWidth, c.paperWidth);
    EXPECT_FLOAT_EQ(d.PaperHeight, c.paperHeight);
    EXPECT_FLOAT_EQ(d.MarginTop, c.top);
    EXPECT_FLOAT_EQ(d.MarginBottom, c.bottom);
    EXPECT_FLOAT_EQ(d.MarginLeft, c.left);
    EXPECT_FLOAT_EQ(d.MarginRight, c.right);
    EXPECT_EQ(d.Orientation, c.orientation);
    EXPECT_FLOAT_EQ(d.RowSpacing, c.rowSpacing);
    EXPECT_EQ(d.Units, utInches);
    ASSERT_EQ(d.ColumnCount, int(c.positions.size()));
    for (size_t i = 0; i < c.positions.size(); ++i)
        EXPECT_FLOAT_EQ(d.ColumnPositions[i], c.positions[i]);
}

INSTANTIATE_TEST_SUITE_P(
    GivenRows, LabelParse,
    ::testing::Values(
        ParseCase{"Mini2160", TppAveryStdLaserJetLabels(), 0, "Address", "2160 - Mini", 2.63f, 1, 4.5f, 5, 0.5f, 0, 0.81f, 0, 0, 0, {}},
        ParseCase{"TentCard5309", TppAveryStdLaserJetLabels(), 33, "Tent Card", "5309", 10, 2.5f, 11, 8.5f, 1.63f, 3, 0.5f, 0, 1, 0, {0.5f}},
        ParseCase{"NoteCard5315", TppAveryStdLaserJetLabels(), 34, "Note Card", "5315", 5, 3.75f, 11, 8.5f, 0.25f, 0, 0.25f, 0, 1, 0.5f, {0.25f, 5.75f}},
        ParseCase{"DotMatrix4010", TppAveryStdDotMatrixLabels(), 0, "Address", "4010", 3.5f, 0.94f, 4.25f, 1, 0, 0, 0.38f, 0, 1, 0.06f, {}},
        ParseCase{"Price4609", TppAveryStdDotMatrixLabels(), 36, "Price Marking", "4609", 1.5f, 0.38f, 8.9f, 12, 0, 0, 0.5f, 0, 0, 0.12f, {0.5f, 2.1f, 3.7f, 5.3f, 6.9f}},
        ParseCase{"LevelArchL7702", TppAveryA4A5LaserJetLabels(), 60, "Level Arch", "L7702 ", 1.54f, 7.56f, 11.6979f, 8.2708f, 0.35f, 0, 0.5f, 0, 1, 0, {0.5f, 2.04f, 3.58f, 5.12f, 6.66f, 8.2f, 9.74f}},
        ParseCase{"UkEAL04", TppAveryUKDotMatrixLabels(), 0, "Address", "EAL04", 3.5f, 1.44f, 4.48f, 1.55f, 0, 0, 0.49f, 0, 1, 0, {}},
        ParseCase{"FranceEXPE", TppAveryFranceDotMatrixLabels(), 0, "Shipping", "EXPE 120.74", 4.73f, 2.91f, 5.51f, 3, 0, 0, 0.39f, 0, 1, 0, {}},
        ParseCase{"Letter5160", TppAveryStdLaserJetLabels(), 13, "Address", "5160", 2.625f, 1, 8.5f, 11, 0.5f, 0, 0.1875f, 0, 0, 0, {0.1875f, 2.9375f, 5.6875f}}),
    [](const auto &info) { return std::string(info.param.name); });

struct BadCase
{
    const char *name;
    const char *definition;
};

class LabelParseErrors : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(LabelParseErrors, RaiseAClearError)
{
    EXPECT_THROW(ppParseLabelDefinitionString(QString::fromUtf8(GetParam().definition)), EppLabelDefinitionError);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, LabelParseErrors,
    ::testing::Values(BadCase{"TooFewFields", "Address,5160,2.625,1,8.5,11"},
                      BadCase{"Empty", ""},
                      BadCase{"NotANumber", "Address,X,wide,1,4.5,5,0.5,0,0.81,0,0,0,1,0"},
                      BadCase{"HugeColumnCount", "Address,X,1,1,4.5,5,0,0,0,0,0,0,1,1000000,0.5"},
                      BadCase{"NegativeColumnCount", "Address,X,1,1,4.5,5,0,0,0,0,0,0,1,-1"},
                      BadCase{"MissingPositions", "Address,X,1,1,4.5,5,0,0,0,0,0,0,1,3,0.5,1.5"},
                      BadCase{"TwelveColumns", "A,X,0.1,0.1,8,8,0,0,0,0,0,0,1,12,0,0.5,1,1.5,2,2.5,3,3.5,4,4.5,5,5.5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LabelParse, EmptyLastItemIsDroppedAndBlanksAreKept)
{
    const TppLabelDefinition d =
        ppParseLabelDefinitionString(QStringLiteral(" Address ,5160 ,2.625,1,8.5,11,0.5,0,0.1875,0,0,0,1,1,0.1875,"));
    EXPECT_EQ(d.Kind, QStringLiteral(" Address "));
    EXPECT_EQ(d.Code, QStringLiteral("5160 "));
    EXPECT_EQ(d.ColumnCount, 1);
}

TEST(LabelParse, ReadsPointDecimalsUnderACommaLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TppLabelDefinition d;
    ppParseLabelDefinition(TppAveryStdLaserJetLabels(), 0, d);
    EXPECT_FLOAT_EQ(d.LabelWidth, 2.63f);
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    QLocale::setDefault(previous);
}

// ---- applying

class LabelApply : public dlgtest::DialogFixture
{
protected:
    TppLabelDefinition parse(const TppLabelSet *aSet, int aIndex)
    {
        TppLabelDefinition d;
        ppParseLabelDefinition(aSet, aIndex, d);
        return d;
    }
};

TEST_F(LabelApply, NoteCardGivesTwoColumnsAtItsPositions)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ppApplyLabelDefinition(parse(TppAveryStdLaserJetLabels(), 34), report);
    QLocale::setDefault(previous);
    EXPECT_EQ(report->Units(), utInches);
    TppPrinterSetup *setup = report->PrinterSetup();
    EXPECT_EQ(setup->Orientation(), poLandscape);
    EXPECT_NEAR(setup->PaperWidth(), 11, 0.001);
    EXPECT_NEAR(setup->PaperHeight(), 8.5, 0.001);
    EXPECT_NEAR(setup->MarginTop(), 0.25, 0.001);
    EXPECT_NEAR(setup->MarginLeft(), 0.25, 0.001);
    EXPECT_EQ(report->Columns(), 2);
    EXPECT_EQ(report->ColumnPositions()->toStringList(), (QStringList{"0.25", "5.75"}));
    EXPECT_NEAR(report->ColumnWidth(), 5, 0.001);
    ASSERT_TRUE(report->GetDetailBand());
    EXPECT_NEAR(report->GetDetailBand()->Height(), 3.75, 0.001);
    EXPECT_NEAR(report->GetDetailBand()->BottomOffset(), 0.5, 0.001);
    EXPECT_FALSE(report->GetBand(btHeader, 0));
    EXPECT_FALSE(report->GetBand(btFooter, 0));
}

TEST_F(LabelApply, MiniAddressLeavesOneColumnWithoutPositions)
{
    ppApplyLabelDefinition(parse(TppAveryStdLaserJetLabels(), 0), report);
    EXPECT_EQ(report->Columns(), 1);
    EXPECT_EQ(report->ColumnPositions()->count(), 0);
    EXPECT_EQ(report->PrinterSetup()->Orientation(), poPortrait);
    EXPECT_NEAR(report->PrinterSetup()->PaperWidth(), 4.5, 0.001);
    EXPECT_NEAR(report->PrinterSetup()->PaperHeight(), 5, 0.001);
    EXPECT_NEAR(report->ColumnWidth(), 2.63, 0.001);
}

// The orientation goes first: set after the paper it would swap the sheet's sides.
TEST_F(LabelApply, LandscapeDotMatrixFormKeepsItsSides)
{
    ppApplyLabelDefinition(parse(TppAveryStdDotMatrixLabels(), 0), report);
    EXPECT_EQ(report->PrinterSetup()->Orientation(), poLandscape);
    EXPECT_NEAR(report->PrinterSetup()->PaperWidth(), 4.25, 0.001);
    EXPECT_NEAR(report->PrinterSetup()->PaperHeight(), 1, 0.001);
}

TEST_F(LabelApply, SevenColumnA4StockKeepsEveryPosition)
{
    ppApplyLabelDefinition(parse(TppAveryA4A5LaserJetLabels(), 60), report);
    EXPECT_EQ(report->Columns(), 7);
    EXPECT_EQ(report->ColumnPositions()->toStringList(),
              (QStringList{"0.5", "2.04", "3.58", "5.12", "6.66", "8.2", "9.74"}));
    EXPECT_NEAR(report->ColumnWidth(), 1.54, 0.001);
}

} // namespace
