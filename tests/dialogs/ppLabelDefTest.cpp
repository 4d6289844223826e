// tests/dialogs/ppLabelDefTest.cpp
// Label stocks: the sets and their product lists, parsing definitions (also malformed ones and
// under a ',' locale), and what applying a stock leaves in a report.
#include "core/ppBands.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils_Units.h"
#include "dialogs/ppLabelDef.h"
#include "platform/vcl/StringList.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/TestSupport.h"

#include <QLocale>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QStringList names(const vcl::StringList &aList) { return aList.toStringList(); }

// The false and true arguments choose between the laser and the dot-matrix sets. "Avery Standard"
// exists for both, so a set name identifies a set only together with that flag, and the attached
// object tells which one was meant.
TEST(LabelSets, ListedPerPrinterKindInRegistrationOrder)
{
    auto *list = vcl::make<vcl::StringList>();
    ppGetLabelSets(false, list);
    EXPECT_EQ(names(*list), (QStringList{"Avery Standard", "Avery A4 and A5 sizes"}));
    EXPECT_EQ(list->object(0), TppAveryStdLaserJetLabels());
    // The list still holds the two laser sets here. The exact comparison below therefore also
    // checks that a fill replaces earlier entries instead of appending to them.
    ppGetLabelSets(true, list);
    EXPECT_EQ(names(*list),
              (QStringList{"Avery Standard", "Avery International (UK)", "Avery International (France)"}));
    EXPECT_EQ(list->object(0), TppAveryStdDotMatrixLabels());
    // The list is freed by hand at the end. The checks before it use EXPECT, not ASSERT, so a
    // failed comparison still reaches this call.
    list->free();
}

// What one label set must contain. The counts and end codes pin the order of the table, because
// other tests here address products by their index.
struct SetCase
{
    const char *name;
    const TppLabelSet *set;
    int count;
    const char *first;
    const char *last;
    int known; // products with measurements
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
    // The set name is passed in upper case to check that the lookup ignores case. The dot-matrix
    // flag has to go with it, since two sets share the name "Avery Standard".
    ppGetLabelNames(c.set->GetName().toUpper(), c.set->IsDotMatrix(), list);
    EXPECT_EQ(list->count(), c.count);
    // An entry of the name list carries its set as the object, so a caller can get from a chosen
    // description back to the set.
    EXPECT_EQ(list->object(0), c.set);
    list->free();
    // A listed product may lack measurements, so the known ones are counted apart from the total:
    // 127 of 158 in the standard laser set.
    int known = 0;
    for (int i = 0; i < c.set->GetCount(); ++i)
        known += c.set->IsKnown(i) ? 1 : 0;
    EXPECT_EQ(known, c.known);
}

// The last number of each row feeds a total used elsewhere: 127 + 12 + 89 + 1 + 1 = 230, the
// figure EveryKnownStockFitsItsPaper expects. Adding measurements for a stock means changing both
// places.
INSTANTIATE_TEST_SUITE_P(
    All, LabelSetContents,
    ::testing::Values(SetCase{"StdLaser", TppAveryStdLaserJetLabels(), 158, "2160 - Mini", "Work Saver Inserts One Fifth Cut", 127},
                      SetCase{"StdDotMatrix", TppAveryStdDotMatrixLabels(), 40, "4010", "4612", 12},
                      SetCase{"A4A5", TppAveryA4A5LaserJetLabels(), 102, "L2160", "J400VS", 89},
                      SetCase{"UK", TppAveryUKDotMatrixLabels(), 10, "EAL04", "OML203", 1},
                      SetCase{"France", TppAveryFranceDotMatrixLabels(), 12, "EXPE 120.74", "Tab2 107.23", 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LabelSets, CodesKeepTheirTrailingBlankAndInchMark)
{
    // The trailing blank is part of the code as GetCode returns it. Code that compares against a
    // product number has to trim for itself, as the search in SourcedStock does.
    EXPECT_EQ(TppAveryA4A5LaserJetLabels()->GetCode(60), QStringLiteral("L7702 "));
    EXPECT_EQ(TppAveryStdLaserJetLabels()->GetCode(145), QStringLiteral("Ready Index Spine 1\" "));
    EXPECT_EQ(TppAveryStdLaserJetLabels()->GetCode(153), QStringLiteral("Title Frame Spine 1.5\" "));
}

TEST(LabelSets, DescriptionsAreCodeThenKind)
{
    auto *list = vcl::make<vcl::StringList>();
    ppGetLabelNames(QStringLiteral("Avery Standard"), false, list);
    // This code contains " - " itself, so a description cannot be split at the first separator to
    // recover the code; the entry's index is the reliable key.
    EXPECT_EQ(list->string(0), QStringLiteral("2160 - Mini - Address"));
    EXPECT_EQ(list->string(13), QStringLiteral("5160 - Address"));
    ppGetLabelNames(QStringLiteral("Avery Standard"), true, list);
    EXPECT_EQ(list->string(0), QStringLiteral("4010 - Address"));
    // A stock whose sheet is not known shows its kind where a source names one, else that its
    // size is unknown.
    ppGetLabelNames(QStringLiteral("Avery A4 and A5 sizes"), false, list);
    EXPECT_EQ(list->string(96), QStringLiteral("J40063 - Address"));
    ppGetLabelNames(QStringLiteral("Avery International (UK)"), true, list);
    EXPECT_EQ(list->string(2), QStringLiteral("OML099 - 尺寸未知"));
    // The list still holds the UK products at this point. An unknown set name must empty it and
    // raise no error.
    ppGetLabelNames(QStringLiteral("No such set"), true, list);
    EXPECT_EQ(list->count(), 0);
    list->free();
}

TEST(LabelSets, IndexOutOfRangeAndUnknownStocksRaiseAndLeaveTheDefinition)
{
    TppLabelDefinition d;
    // A marker value: the three failing calls below share this record, and finding the marker
    // intact afterwards shows that a failed parse did not overwrite the code.
    d.Code = QStringLiteral("kept");
    EXPECT_THROW(ppParseLabelDefinition(TppAveryStdLaserJetLabels(), -1, d), EppLabelDefinitionError);
    // The set has 158 products, so 157 is the last valid index and 158 is the first one past the
    // end.
    EXPECT_THROW(ppParseLabelDefinition(TppAveryStdLaserJetLabels(), 158, d), EppLabelDefinitionError);
    // 5097 is listed, but its sheet layout is not known: the user is told so in Chinese.
    EXPECT_FALSE(TppAveryStdLaserJetLabels()->IsKnown(12));
    // Written as try and catch instead of EXPECT_THROW because the message text is checked too.
    // ADD_FAILURE covers the case where the call returns normally.
    try {
        ppParseLabelDefinition(TppAveryStdLaserJetLabels(), 12, d);
        ADD_FAILURE() << "5097 parsed";
    } catch (const EppLabelDefinitionError &e) {
        // The message has to name both the product code and its set, since the same number can
        // occur in more than one range.
        EXPECT_EQ(e.message(), QStringLiteral("标签 5097 (Avery Standard) 的尺寸未知, 请另选一种标签."));
    }
    EXPECT_EQ(d.Code, QStringLiteral("kept"));
    // Another maker's A4 sheets carry the numbers 5097 and 4612 too: they are other products.
    EXPECT_FALSE(TppAveryStdDotMatrixLabels()->IsKnown(39));
    EXPECT_EQ(TppAveryStdDotMatrixLabels()->GetCode(39), QStringLiteral("4612"));
}

// Every known stock parses, fits its paper (labels within the margins, columns increasing and
// apart, a label and its gap above the bottom margin) and applies to a report without an error.
TEST(LabelSets, EveryKnownStockFitsItsPaper)
{
    // One report serves all the stocks in turn, so applying a definition must also replace the
    // columns left by the previous stock, for example going from seven columns back to one.
    auto *report = vcl::make<TppReport>(nullptr);
    report->CreateDefaultBands();
    int known = 0;
    for (const TppLabelSet *set : ppLabelSetList())
        for (int i = 0; i < set->GetCount(); ++i) {
            if (!set->IsKnown(i))
                continue;
            ++known;
            TppLabelDefinition d;
            ppParseLabelDefinition(set, i, d);
            // Adds the product code to any failure message in this pass; without it a failure
            // among 230 stocks would not say which one is wrong.
            SCOPED_TRACE(d.Code.toStdString());
            // Slightly more than a hundredth of an inch, which is the last digit of measurements
            // such as 2.63 and 0.81. Sums of such rounded figures may overrun the paper by that
            // much.
            const float eps = 0.011f;
            EXPECT_EQ(d.Code, set->GetCode(i));
            EXPECT_LE(d.LabelWidth, d.PaperWidth + eps);
            EXPECT_LE(d.MarginTop + d.LabelHeight, d.PaperHeight + eps);
            for (int c = 0; c < d.ColumnCount; ++c) {
                EXPECT_LE(d.ColumnPositions[c] + d.LabelWidth, d.PaperWidth + eps);
                if (c > 0) {
                    // Neighbouring columns must be at least one label width apart or the labels
                    // would overlap. The note card 5315 has columns at 0.25 and 5.75, a distance
                    // of 5.5 for labels 5 wide.
                    EXPECT_GE(d.ColumnPositions[c] - d.ColumnPositions[c - 1], d.LabelWidth - eps);
                }
            }
            // A column count of 0 means a single column without stored positions. Its left edge is
            // then the left margin, and reading the last position would index before the start of
            // the array.
            const float lastLeft = d.ColumnCount > 0 ? d.ColumnPositions[d.ColumnCount - 1] : d.MarginLeft;
            if (d.ColumnCount > 0) {
                EXPECT_FLOAT_EQ(d.ColumnPositions[0], d.MarginLeft);
            }
            // Checks the right edge of the last column. For the note card this is 5.75 + 5 + 0 =
            // 10.75 on paper 11 wide.
            EXPECT_LE(lastLeft + d.LabelWidth + d.MarginRight, d.PaperWidth + eps);
            EXPECT_GE(d.RowSpacing, 0);
            // The first row fits in thousandths of a millimetre, as the page is laid out.
            const auto mm = [](float v) { return ppUnitsToMMThousandths(utInches, axVertical, nullptr, v); };
            // Compared without a tolerance, because one unit too much is already a row that does
            // not fit. The note card needs 6350 + 95250 + 12700 = 114300 of the 215900 its 8.5
            // inch paper offers. Each value is converted by itself, so the sum can differ from
            // converting the total.
            EXPECT_LE(mm(d.MarginTop) + mm(d.LabelHeight) + mm(d.RowSpacing), mm(d.PaperHeight) - mm(d.MarginBottom));
            EXPECT_NO_THROW(ppApplyLabelDefinition(d, report));
            // A definition with 0 columns still leaves the report with one column, hence the lower
            // bound of 1.
            EXPECT_EQ(report->Columns(), std::max(d.ColumnCount, 1));
        }
    // Guards against a loop that skips stocks unnoticed: if IsKnown turned false for a product,
    // the checks above would simply not run for it.
    EXPECT_EQ(known, 230);
    report->free();
}

// ---- stocks carried over from the glabels-data label templates

/// A sheet as the templates give it, in the template's own unit (inches per unit in toInches):
/// label size, columns and rows, the first label's corner and the pitch across and down.
struct SourcedCase
{
    const char *name;
    const TppLabelSet *set;
    const char *code;
    const char *kind;
    // Factor from the row's unit to inches. It applies to the label size, corner and pitch, but
    // not to the paper size, which is given in inches already.
    double toInches;
    double paperWidth, paperHeight; // inches
    double width, height;
    int nx, ny;
    // The pitch runs from one label's edge to the same edge of the next, so it includes the gap.
    // It may be 0 where there is one column or row, since the test then uses the label's size
    // instead.
    double x0, y0, dx, dy;
    bool continuous = false; // a form one row long: dy is its length
};

// Shared by two instantiations, Templates and LabelsXml, which differ in the unit and source of
// their numbers but go through the same comparison.
class SourcedStock : public ::testing::TestWithParam<SourcedCase>
{
};

TEST_P(SourcedStock, CarriesItsSourcesNumbers)
{
    const SourcedCase &c = GetParam();
    // Products are found by code rather than by index, so these rows survive an insertion into the
    // table. There is no early exit: if two codes matched, the later one would be used.
    int index = -1;
    for (int i = 0; i < c.set->GetCount(); ++i)
        if (c.set->GetCode(i).trimmed() == QString::fromUtf8(c.code))
            index = i;
    // ASSERT ends the test here when the code is missing, so the parse is not called with -1.
    ASSERT_GE(index, 0);
    TppLabelDefinition d;
    ppParseLabelDefinition(c.set, index, d);
    const double k = c.toInches;
    const double eps = 0.00002; // the table holds inches to 1/100000
    // A one-row sheet gives no pitch; a pitch a hair below the label (the templates' rounding)
    // wins over the label's size.
    const double pitchX = c.nx > 1 ? c.dx * k : c.width * k;
    // A continuous form has one row but still a pitch, because the next form follows directly. For
    // 4013 the pitch is 2540 and the label 2381, which leaves 159/2540, about 0.0626 inch, as row
    // spacing.
    const double pitchY = c.ny > 1 || c.continuous ? c.dy * k : c.height * k;
    const double width = std::min(c.width * k, pitchX);
    // For L7161 the label is 132.6 pt high but the pitch is 132.5 pt. The expected height is
    // therefore 132.5/72 = 1.84028 inches, and the row spacing becomes 0 instead of negative.
    const double height = std::min(c.height * k, pitchY);
    EXPECT_EQ(d.Kind, QString::fromUtf8(c.kind));
    EXPECT_EQ(d.Code, c.set->GetCode(index));
    EXPECT_EQ(d.Units, utInches);
    // 1 stands for landscape and is expected when the paper is wider than high. This holds for
    // forms as well: 4013 is about 4.25 wide and 1 high.
    EXPECT_EQ(d.Orientation, c.paperWidth > c.paperHeight ? 1 : 0);
    EXPECT_NEAR(d.PaperWidth, c.paperWidth, eps);
    EXPECT_NEAR(d.PaperHeight, c.paperHeight, eps);
    EXPECT_NEAR(d.LabelWidth, width, eps);
    EXPECT_NEAR(d.LabelHeight, height, eps);
    EXPECT_NEAR(d.MarginLeft, c.x0 * k, eps);
    EXPECT_NEAR(d.MarginTop, c.y0 * k, eps);
    EXPECT_NEAR(d.RowSpacing, pitchY - height, eps);
    // What is left to the right of the last column. For 5160: 8.5 - (0.15625 + 2 * 2.78125 +
    // 2.625) = 0.15625, equal to the left margin.
    EXPECT_NEAR(d.MarginRight, c.paperWidth - (c.x0 * k + (c.nx - 1) * pitchX + width), eps);
    // What the rows leave below, lowered at most a thousandth where rounding needs it.
    const double below = c.paperHeight - c.y0 * k - c.ny * pitchY;
    // The rows are counted with their full pitch, so the gap under the last row is not part of
    // this margin. For 5096: 11 - 0.5 - 3 * 3 = 1.5, with a further 0.25 of gap above it.
    EXPECT_LE(d.MarginBottom, below + eps);
    // The lower bound keeps that rounding allowance small. The need for it comes from the exact
    // comparison in thousandths of a millimetre in EveryKnownStockFitsItsPaper.
    EXPECT_GE(d.MarginBottom, below - 0.001);
    // These stocks store a single column as count 0 with no position. ASSERT is needed because the
    // loop below indexes the positions by this count.
    ASSERT_EQ(d.ColumnCount, c.nx > 1 ? c.nx : 0);
    // Positions are measured from the left paper edge, not from the margin. The second column of
    // L7160 lies at (21.2 + 187.2)/72 = 2.89444 inches.
    for (int i = 0; i < d.ColumnCount; ++i)
        EXPECT_NEAR(d.ColumnPositions[size_t(i)], (c.x0 + i * c.dx) * k, eps) << "column " << i;
}

constexpr double kIn = 1;
constexpr double kPt = 1.0 / 72;
constexpr double kMm = 1.0 / 25.4;
constexpr double kA4W = 210 * kMm, kA4H = 297 * kMm;

// The unit differs from row to row, so it has to be read before the numbers. Paper sizes stay in
// inches whatever the unit is.
INSTANTIATE_TEST_SUITE_P(
    Templates, SourcedStock,
    ::testing::Values(
        SourcedCase{"Address5160", TppAveryStdLaserJetLabels(), "5160", "Address", kIn, 8.5, 11, 2.625, 1, 3, 10, 0.15625, 0.5, 2.78125, 1},
        SourcedCase{"Shipping5163", TppAveryStdLaserJetLabels(), "5163", "Shipping", kIn, 8.5, 11, 4, 2, 2, 5, 0.1625, 0.5, 4.1875, 2},
        // listed as the same sheet as 5160
        SourcedCase{"Equiv8160", TppAveryStdLaserJetLabels(), "8160", "Address", kIn, 8.5, 11, 2.625, 1, 3, 10, 0.15625, 0.5, 2.78125, 1},
        SourcedCase{"TwoColumnCards5371", TppAveryStdLaserJetLabels(), "5371", "Business Card", kIn, 8.5, 11, 3.5, 2, 2, 5, 0.75, 0.5, 3.5, 2},
        SourcedCase{"ThirdsHigh5162", TppAveryStdLaserJetLabels(), "5162", "Address", kIn, 8.5, 11, 4, 1.333333333, 2, 7, 0.15625, 0.833333333, 4.1875, 1.333333333},
        SourcedCase{"Gapped5096", TppAveryStdLaserJetLabels(), "5096", "Diskette", kIn, 8.5, 11, 2.75, 2.75, 3, 3, 0.125, 0.5, 2.75, 3},
        SourcedCase{"FullSheet5165", TppAveryStdLaserJetLabels(), "5165", "Full Sheet", kIn, 8.5, 11, 8.5, 11, 1, 1, 0, 0, 0, 0},
        // 5199-F and 5199-S: face and spine sheets, in points, one column for the spines
        SourcedCase{"VideoFace5199F", TppAveryStdLaserJetLabels(), "5199-F", "F-Video Face", kPt, 8.5, 11, 220, 133, 2, 5, 80, 60.5, 236, 133},
        SourcedCase{"VideoSpine5199S", TppAveryStdLaserJetLabels(), "5199-S", "S-Video Spine", kPt, 8.5, 11, 414, 48, 1, 15, 99, 36, 0, 48},
        SourcedCase{"A4L7160", TppAveryA4A5LaserJetLabels(), "L7160", "Address", kPt, kA4W, kA4H, 181.4, 108, 3, 7, 21.2, 43.9, 187.2, 108},
        SourcedCase{"A4J8160", TppAveryA4A5LaserJetLabels(), "J8160", "Address", kPt, kA4W, kA4H, 181.4, 108, 3, 7, 21.2, 43.9, 187.2, 108},
        SourcedCase{"A4L7163", TppAveryA4A5LaserJetLabels(), "L7163", "Address", kPt, kA4W, kA4H, 280.9, 108, 2, 7, 9.5, 43, 292, 108},
        // the pitch down (132.5 pt) is a hair below the label (132.6 pt)
        SourcedCase{"A4L7161", TppAveryA4A5LaserJetLabels(), "L7161", "Address", kPt, kA4W, kA4H, 180.2, 132.6, 3, 6, 21, 23, 186.9, 132.5},
        SourcedCase{"A4MillimetresL7664", TppAveryA4A5LaserJetLabels(), "L7664", "Diskette", kMm, kA4W, kA4H, 70, 71.9, 2, 4, 17, 5, 104.5, 72},
        SourcedCase{"A4FiveAcrossJ8651", TppAveryA4A5LaserJetLabels(), "J8651", "Mini-Address", kPt, kA4W, kA4H, 108, 60.09, 5, 13, 13.32, 30.90, 115.09, 60.09}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- stocks the templates lack, carried over from LibreOffice's labels.xml: its measure in
// 1/100 mm ("C|S;pitch across;pitch down;width;height;left;top;columns;rows;paper width;height")

constexpr double kHmm = 1.0 / 2540;

// The fields stand in another order than in labels.xml, which puts the pitch first. The line
// C;8890;2540;8890;2381;953;0;... becomes 8890, 2381, 1, 1, 953, 0, 8890, 2540 here. Paper sizes
// need the factor written out because they are expected in inches. Landscape stocks are given by
// swapping the A4 or A5 sides.
INSTANTIATE_TEST_SUITE_P(
    LabelsXml, SourcedStock,
    ::testing::Values(
        // continuous dot-matrix forms, one row of labels each: C;8890;2540;8890;2381;953;0;1;1;10796;2540
        SourcedCase{"Continuous4013", TppAveryStdDotMatrixLabels(), "4013", "Address", kHmm, 10796 * kHmm, 1, 8890, 2381, 1, 1, 953, 0, 8890, 2540, true},
        // C;6604;2540;6350;2381;2159;0;3;1;23876;2540
        SourcedCase{"ContinuousThreeAcross4144", TppAveryStdDotMatrixLabels(), "4144", "Address", kHmm, 9.4, 1, 6350, 2381, 3, 1, 2159, 0, 6604, 2540, true},
        // C;10160;7620;10160;7461;953;0;1;1;12066;7620
        SourcedCase{"ContinuousShipping4161", TppAveryStdDotMatrixLabels(), "4161", "Shipping", kHmm, 12066 * kHmm, 3, 10160, 7461, 1, 1, 953, 0, 10160, 7620, true},
        // Letter: the templates' tent card sheet runs off the paper; labels.xml's fits
        SourcedCase{"TentCards5305", TppAveryStdLaserJetLabels(), "5305", "Tent Card", kHmm, 8.5, 11, 19685, 10795, 1, 2, 953, 2223, 21590, 12700},
        // a product named rather than numbered: "Hidden Tab 5 Tab"
        SourcedCase{"NamedHiddenTab5", TppAveryStdLaserJetLabels(), "Hidden Tab 5", "Tabs", kHmm, 8.5, 11, 7620, 4763, 1, 5, 12700, 1588, 7620, 5080},
        // the divider among the two stocks numbered 5836
        SourcedCase{"Divider5836D", TppAveryStdLaserJetLabels(), "5836-D", "Divider - Mtg.Creator", kHmm, 8.5, 11, 4445, 1270, 4, 20, 762, 1270, 5207, 1270},
        // A4 and A5
        SourcedCase{"A4L7173", TppAveryA4A5LaserJetLabels(), "L7173", "Shipping", kHmm, kA4W, kA4H, 9906, 5700, 2, 5, 467, 600, 10160, 5700},
        SourcedCase{"A4IndexMakerLabelsL7410", TppAveryA4A5LaserJetLabels(), "L7410-5M_C - Index Maker Labels", "Tabs", kHmm, kA4W, kA4H, 5502, 1270, 2, 10, 2540, 4690, 10419, 2117},
        SourcedCase{"A4LandscapeJ8171", TppAveryA4A5LaserJetLabels(), "J8171", "Lever Arch", kHmm, kA4H, kA4W, 6000, 20000, 4, 1, 2850, 500, 6000, 20000},
        SourcedCase{"A5LandscapeL30065", TppAveryA4A5LaserJetLabels(), "L30065", "Parcel", kHmm, kA4W, 148 * kMm, 9910, 6770, 2, 1, 590, 4040, 9910, 6770}),
    [](const auto &info) { return std::string(info.param.name); });

// The whole record expected for one product, filled by position. The four margins run top, bottom,
// left, right, so a swapped pair would compile without a warning.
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
    // Also gives the expected column count. Empty means 0, while a single entry means 1, so the
    // two ways of describing one column stay distinguishable.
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
    // Compared untrimmed, so the blank at the end of "L7702 " counts.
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
    // ASSERT, because the loop below reads as many positions as the row lists.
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
        ParseCase{"FranceEXPE", TppAveryFranceDotMatrixLabels(), 0, "Shipping", "EXPE 120.74", 4.73f, 2.91f, 5.51f, 3, 0, 0, 0.39f, 0, 1, 0, {}}),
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
    // The exception type matters: a different one, such as an allocation or range error raised by
    // a bad column count, fails the test.
    EXPECT_THROW(ppParseLabelDefinitionString(QString::fromUtf8(GetParam().definition)), EppLabelDefinitionError);
}

// A definition has fourteen fixed items, the last being the column count, followed by that many
// positions. MissingPositions announces 3 columns and gives 2. TwelveColumns is complete, with
// twelve positions for its count of 12, so it is the number of columns itself that must be
// refused; seven are accepted, as L7702 shows.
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
    // The comma at the end produces a sixteenth, empty item after the one position. It must be
    // dropped and not be read as a second position or as a bad number. The blanks around the kind
    // and code stay because blanks can belong to a code.
    const TppLabelDefinition d =
        ppParseLabelDefinitionString(QStringLiteral(" Address ,5160 ,2.625,1,8.5,11,0.5,0,0.1875,0,0,0,1,1,0.1875,"));
    EXPECT_EQ(d.Kind, QStringLiteral(" Address "));
    EXPECT_EQ(d.Code, QStringLiteral("5160 "));
    EXPECT_EQ(d.ColumnCount, 1);
}

TEST(LabelParse, ReadsPointDecimalsUnderACommaLocale)
{
    // A default-constructed QLocale takes on the current default, so this copy is what has to be
    // put back. The default is shared by the whole process and would otherwise carry over into
    // later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TppLabelDefinition d;
    ppParseLabelDefinition(TppAveryStdLaserJetLabels(), 0, d);
    EXPECT_FLOAT_EQ(d.LabelWidth, 2.63f);
    // Confirms that the comma locale was really in force and that the parser did not reach its
    // result by changing the default itself.
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    QLocale::setDefault(previous);
}

// ---- applying

class LabelApply : public dlgtest::DialogFixture
{
protected:
    // Returns the record by value, so a test can hand it straight to ppApplyLabelDefinition. An
    // unknown product or bad index would raise here, before the report is touched.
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
    // Applied under the comma locale because the report keeps its column positions as text.
    // Formatting them with the default locale would give "0,25" where "0.25" is expected below.
    ppApplyLabelDefinition(parse(TppAveryStdLaserJetLabels(), 34), report);
    // Restored before the first check, so an ASSERT that ends the test early cannot leave the
    // German locale behind.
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
    // ASSERT, since the next lines dereference the band.
    ASSERT_TRUE(report->GetDetailBand());
    EXPECT_NEAR(report->GetDetailBand()->Height(), 3.75, 0.001);
    // The row spacing ends up as the detail band's bottom offset, not in its height. Together they
    // give the row pitch: 3.75 + 0.5 = 4.25.
    EXPECT_NEAR(report->GetDetailBand()->BottomOffset(), 0.5, 0.001);
    // Labels are positioned from the paper's margins, so a header or footer band would take up
    // height that the stock needs for its rows.
    EXPECT_FALSE(report->GetBand(btHeader, 0));
    EXPECT_FALSE(report->GetBand(btFooter, 0));
}

TEST_F(LabelApply, MiniAddressLeavesOneColumnWithoutPositions)
{
    ppApplyLabelDefinition(parse(TppAveryStdLaserJetLabels(), 0), report);
    EXPECT_EQ(report->Columns(), 1);
    // The definition has count 0, so the report gets one column and an empty position list; the
    // left margin alone places the labels.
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
    // With the sides swapped, the form would come out 1 wide and 4.25 high, and the 3.5 inch label
    // would no longer fit across it.
    EXPECT_NEAR(report->PrinterSetup()->PaperWidth(), 4.25, 0.001);
    EXPECT_NEAR(report->PrinterSetup()->PaperHeight(), 1, 0.001);
}

TEST_F(LabelApply, SevenColumnA4StockKeepsEveryPosition)
{
    ppApplyLabelDefinition(parse(TppAveryA4A5LaserJetLabels(), 60), report);
    EXPECT_EQ(report->Columns(), 7);
    // The positions are held as floats but must come out as short text: "8.2", without padding
    // zeros or the digits of the nearest binary value.
    EXPECT_EQ(report->ColumnPositions()->toStringList(),
              (QStringList{"0.5", "2.04", "3.58", "5.12", "6.66", "8.2", "9.74"}));
    EXPECT_NEAR(report->ColumnWidth(), 1.54, 0.001);
}

} // namespace
