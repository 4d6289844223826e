// tests/designer/ppDsgnCtTest.cpp
// The design surface's rules as tables on plain rectangles (handle and mark positions, the band
// under a point, snapping, sizing with a handle, move limits and locks, Align/Space/Size/Nudge,
// the selection rectangle, band resizing), the selection marks' own behaviour, the workspace grid
// rendered to an image, and the recent-reports list with its stored form.
#include "designer/ppDsgnCt.h"

#include "designer/ppIniStorage.h"
#include "platform/vcl/ConfigFolder.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the design surface's geometry mostly as tables: a row holds a name, the input and the
// expected result, and a parameterised test passes each row to a free function working on plain
// numbers and rectangles. The selection marks, the bounds rectangle and the grid need real
// widgets, which live on a workspace local to the test and are read back by geometry or from a
// rendered image. The recent-reports tests share a fixture that points the configuration folder at
// a temporary one, because the list keeps its entries in storage from one object to the next.
FOLIONEX_PRINT_CASES_BY_NAME

constexpr auto kByName = [](const auto &aInfo) { return std::string(aInfo.param.name); };

// ---- handles and marks -------------------------------------------------------------------------------

struct HandleCase
{
    // Becomes the end of the test's name through kByName, so within a table it must be unique and
    // made of letters, digits and underscores only, as GoogleTest requires. The same holds for the
    // other tables.
    const char *name;
    QRect outline;
    // Order: top left, top middle, top right, middle left, middle right, then the bottom three.
    // SizeCase::handle counts in the same order, from 0 to 7.
    std::array<QPoint, 8> handles;
};

// A handle starts 2 up and left of its point, and the far edge counts as left + width. For the
// square, x is 10 - 2 = 8, 10 + 15 - 2 = 23 and 10 + 30 - 2 = 38. Halves are cut: width 5 gives 0
// + 2 - 2 = 0.
const HandleCase kHandles[] = {
    {"Square", QRect(10, 20, 30, 40),
     {QPoint(8, 18), QPoint(23, 18), QPoint(38, 18), QPoint(8, 38), QPoint(38, 38), QPoint(8, 58), QPoint(23, 58),
      QPoint(38, 58)}},
    {"OddSizesDropTheRemainder", QRect(0, 0, 5, 7),
     {QPoint(-2, -2), QPoint(0, -2), QPoint(3, -2), QPoint(-2, 1), QPoint(3, 1), QPoint(-2, 5), QPoint(0, 5),
      QPoint(3, 5)}},
    {"WidthOneTopMiddleSharesTheLeftColumn", QRect(50, 50, 1, 10),
     {QPoint(48, 48), QPoint(48, 48), QPoint(49, 48), QPoint(48, 53), QPoint(49, 53), QPoint(48, 58), QPoint(48, 58),
      QPoint(49, 58)}},
};

class SizingHandlePositions : public ::testing::TestWithParam<HandleCase> {};

TEST_P(SizingHandlePositions, CentreEachSquareOnItsCornerOrMidpoint)
{
    EXPECT_EQ(ppSizingHandlePositions(GetParam().outline), GetParam().handles);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, SizingHandlePositions, ::testing::ValuesIn(kHandles), kByName);

// Corner marks don't straddle the outline as the handles do: the far ones start 5 before the edge,
// at 10 + 30 - 5 = 35 and 20 + 40 - 5 = 55.
TEST(CornerMarks, LieInsideTheOutlineCorners)
{
    const std::array<QPoint, 4> expected{QPoint(10, 20), QPoint(35, 20), QPoint(10, 55), QPoint(35, 55)};
    EXPECT_EQ(ppCornerMarkPositions(QRect(10, 20, 30, 40)), expected);
}

// ---- the band under a point -----------------------------------------------------------------------------

struct BandCase
{
    const char *name;
    QList<TppBandSpan> bands;
    int y;
    int band;
};

// Three bands of 40, 0 and 30 pixels: areas 0-40, 56-56, 72-102; bars below each.
const QList<TppBandSpan> kThree{{0, 40, true}, {56, 0, true}, {72, 30, true}};
// A band's zone runs from 16 above its top, where the previous bar lies, to the end of its area.
// For the third band that is 56 to 101, so 102, its own bar, is already none. If the zone's band
// is empty, the one before it stands in (40 gives 0); at the start it is the next one with a
// height, and if all are empty, the first.
const BandCase kBands[] = {
    {"AboveTheFirstAreaBelongsToTheFirst", kThree, -16, 0},
    {"FarAboveIsNone", kThree, -17, -1},
    {"InsideTheFirstArea", kThree, 39, 0},
    {"TheFirstBarBelongsToTheNextBandWhichIsEmptySoThePreviousStandsIn", kThree, 40, 0},
    {"TheEmptyBandsBarBelongsToTheThird", kThree, 56, 2},
    {"InsideTheThirdArea", kThree, 101, 2},
    {"BelowTheLastAreaIsNone", kThree, 102, -1},
    {"AFirstEmptyBandTakesTheNextWithAHeight", {{0, 0, true}, {16, 20, true}}, 0 - 5, 1},
    {"OnlyEmptyBandsGiveTheFirst", {{0, 0, true}, {16, 0, true}}, 10, 0},
    {"BandsWithoutABarAreSkipped", {{0, 40, false}, {0, 40, true}}, 10, 1},
};

class BandAtPosition : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandAtPosition, FindsTheBandWhoseZoneHoldsTheRow)
{
    EXPECT_EQ(ppBandAtPosition(GetParam().bands, GetParam().y), GetParam().band);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, BandAtPosition, ::testing::ValuesIn(kBands), kByName);

// ---- snapping ---------------------------------------------------------------------------------------------

struct SnapCase
{
    const char *name;
    int value;
    int grid;
    bool bandRelative;
    int expected;
};

// Bands of 40 and 30 pixels: the second area starts at 56.
const QList<int> kSnapBands{40, 30};
// A value goes up only when past the middle: with grid 8, 4 goes to 0 and 5 to 8. With grid 5 no
// whole number is halfway, so 2 goes down and 3 up. In the second band the distance counts from
// 56: 61 is 5 below, giving 56 + 8 = 64. Grid 0 returns the value as it is.
const SnapCase kSnaps[] = {
    {"ThreeGoesDown", 3, 8, false, 0},
    {"FourTiesGoDown", 4, 8, false, 0},
    {"FiveGoesUp", 5, 8, false, 8},
    {"OnTheLineStays", 16, 8, false, 16},
    {"NegativeKeepsTheSign", -3, 8, false, 0},
    {"OddGridHalfRoundsToEven", 2, 5, false, 0},
    {"OddGridPastHalf", 3, 5, false, 5},
    {"SecondBandCountsFromItsTop", 59, 8, true, 56},
    {"SecondBandFiveBelowItsTop", 61, 8, true, 64},
    {"SecondBandTopStays", 56, 8, true, 56},
    {"WorkspaceGridWouldDiffer", 59, 8, false, 56},
    {"WorkspaceGridAt61", 61, 8, false, 64},
    {"NoGridNoSnap", 13, 0, false, 13},
};

class SnapPosition : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapPosition, GoesToTheNearerGridLine)
{
    const SnapCase &c = GetParam();
    EXPECT_EQ(ppSnapPosition(c.value, c.grid, c.bandRelative ? &kSnapBands : nullptr), c.expected);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, SnapPosition, ::testing::ValuesIn(kSnaps), kByName);

// Tops add up as area plus a bar of 16: 40 + 16 = 56, 56 + 30 + 16 = 102. Since 102 is no multiple
// of 8, this case tells the two grids apart: 105 goes to 102, while a grid counted from the
// workspace's top would give 104.
TEST(SnapPositionBands, ThirdBandStartsAfterTwoAreasAndTwoBars)
{
    const QList<int> heights{40, 30, 50};
    EXPECT_EQ(ppBandTops(heights), (QList<int>{0, 56, 102}));
    EXPECT_EQ(ppSnapPosition(102 + 3, 8, &heights), 102);
}

// ---- sizing with a handle ---------------------------------------------------------------------------------

struct SizeCase
{
    const char *name;
    int handle;
    QPoint to;
    int locks;
    QRect expected;
};

// The component: left 100, top 50, 40 × 20 (right edge 140, bottom 70).
const QRect kAnchor(100, 50, 40, 20);
// While an edge keeps to its side, the size is the plain difference: 150 - 100 = 50. Dragged past
// the opposite edge, the outline flips and still includes that edge's own pixel: the top at 75
// against a bottom of 70 spans rows 69 to 75, 7 high, and the right edge at 90 gives 100 - 90 + 1
// = 11. A middle handle ignores the other coordinate, here 999.
const SizeCase kSizes[] = {
    {"BottomRightGrows", 7, QPoint(150, 80), 0, QRect(100, 50, 50, 30)},
    {"TopLeftGrowsUpAndLeft", 0, QPoint(90, 40), 0, QRect(90, 40, 50, 30)},
    {"TopDraggedBelowTheBottomFlips", 1, QPoint(0, 75), 0, QRect(100, 69, 40, 7)},
    {"BottomDraggedAboveTheTopFlips", 6, QPoint(0, 45), 0, QRect(100, 45, 40, 6)},
    {"LeftDraggedPastTheRightFlips", 3, QPoint(150, 0), 0, QRect(139, 50, 11, 20)},
    {"RightDraggedPastTheLeftFlips", 4, QPoint(90, 0), 0, QRect(90, 50, 11, 20)},
    {"MiddleHandlesKeepTheOtherAxis", 4, QPoint(130, 999), 0, QRect(100, 50, 30, 20)},
    {"NeverBelowOne", 7, QPoint(100, 50), 0, QRect(100, 50, 1, 1)},
    {"FixedWidthKeepsTheOutlinesLeftAndWidth", 7, QPoint(160, 90), ppfeWidth, QRect(100, 50, 40, 40)},
    {"FixedHeightKeepsTheOutlinesTopAndHeight", 7, QPoint(160, 90), ppfeHeight, QRect(100, 50, 60, 20)},
};

class SizeAnchor : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeAnchor, GivesTheOutline)
{
    const SizeCase &c = GetParam();
    // Both rectangle arguments are the same, so the locked rows show that a size is kept, but not
    // which of the two it is taken from.
    EXPECT_EQ(ppSizeAnchor(kAnchor, kAnchor, c.handle, c.to.x(), c.to.y(), c.locks), c.expected);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, SizeAnchor, ::testing::ValuesIn(kSizes), kByName);

// ---- moving ---------------------------------------------------------------------------------------------

struct MoveCase
{
    const char *name;
    QPoint mouse;
    int locks;
    bool snap;
    QPoint shift;
};

// The anchor at (20, 30) pressed at (5, 5) inside it; the selection spans (10, 30)-(60, 80); the last
// bar's top at 200; bands of 100 and 84 pixels (second area from 116).
const MoveCase kMoves[] = {
    {"FollowsTheMouse", QPoint(45, 55), 0, false, QPoint(20, 20)},
    {"StopsAtTheLeftEdge", QPoint(-50, 35), 0, false, QPoint(-10, 0)},
    {"StopsAtTheTop", QPoint(25, -40), 0, false, QPoint(0, -30)},
    {"StopsAtTheLastBar", QPoint(25, 500), 0, false, QPoint(0, 120)},
    {"ParentWidthBlocksHorizontalMoves", QPoint(85, 55), ppfeLeft | ppfeRight, false, QPoint(0, 20)},
    {"ParentHeightBlocksVerticalMoves", QPoint(45, 95), ppfeTop | ppfeBottom, false, QPoint(20, 0)},
    {"SnapsTheAnchor", QPoint(28, 38), 0, true, QPoint(4, 2)},
    {"SnapsTheAnchorToItsBandsTop", QPoint(25, 124), 0, true, QPoint(-4, 86)},
};

class MoveSelection : public ::testing::TestWithParam<MoveCase> {};

// Without limits the shift is mouse - press offset - anchor corner: 45 - 5 - 20 = 20. The
// selection's bounds, not the anchor's, then limit it to 10 left, 30 up and 200 - 80 = 120 down. A
// pair of locks sets its axis to 0. Snapping acts on the anchor's target: x 23 goes to 24, a shift
// of 4; y 119 goes to 116, the second band's top, where the workspace grid would give 120.
TEST_P(MoveSelection, ShiftsWithinTheLimits)
{
    const MoveCase &c = GetParam();
    TppMoveRequest r;
    r.anchorOutline = QRect(20, 30, 10, 10);
    r.mouse = c.mouse;
    r.mouseDownOffset = QPoint(5, 5);
    r.selectionBounds = QRect(10, 30, 50, 50);
    r.locks = c.locks;
    r.bottomLimit = 200;
    r.snapToGrid = c.snap;
    r.bandHeights = {100, 84};
    EXPECT_EQ(ppMoveSelectionShift(r), c.shift);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, MoveSelection, ::testing::ValuesIn(kMoves), kByName);

TEST(MoveSelectionSnap, NeverCrossesALimitByHalfAGrid)
{
    // Another selected component sits at x 1: the anchor at x 5 may go 1 to the left, to 4, which
    // snaps down to 0 and would put the other at -4; it takes the next line, 8, instead.
    TppMoveRequest r;
    // mouseDownOffset keeps its default; the results need it to be zero, so that mouse is directly
    // where the anchor's top left wants to go.
    r.anchorOutline = QRect(5, 40, 10, 10);
    r.mouse = QPoint(0, 40);
    r.selectionBounds = QRect(1, 40, 50, 10);
    r.bottomLimit = 54;
    r.snapToGrid = true;
    r.bandHeights = {100};
    EXPECT_EQ(ppMoveSelectionShift(r), QPoint(3, 0));
    // Down to the last bar: the anchor's top 44 would snap to 48 and push the bottom past 54.
    r.anchorOutline = QRect(5, 40, 10, 10);
    r.selectionBounds = QRect(5, 40, 10, 10);
    r.mouse = QPoint(5, 44);
    EXPECT_EQ(ppMoveSelectionShift(r), QPoint(3, 0)) << "x 5 snaps to 8; y 44 ties down to 40";
    r.mouse = QPoint(5, 45);
    r.bottomLimit = 55;
    EXPECT_EQ(ppMoveSelectionShift(r).y(), 0) << "45 would go to 48 and end at 58: back to 40";
}

// ---- Align, Space, Size, Nudge ---------------------------------------------------------------------------

struct RectsCase
{
    const char *name;
    // Align and Space share one numbering: 0 to 5 align, 6 and 7 space, 8 and 9 centre in the
    // band. The Size table has its own, 0 to 3.
    int kind;
    QList<QRect> rects;
    QList<QRect> expected;
};

const QRect kRef(10, 10, 40, 20);
const QRect kOther(100, 50, 10, 6);
// The first rectangle is the reference and stays put for kinds 0 to 5. Centres: 10 + 20 - 5 = 25
// across and 10 + 10 - 3 = 17 down. Kinds 8 and 9 move the whole group by one amount, reference
// included: the union is 100 wide in a band of 300, so its left goes to 100 and both shift by 90.
const RectsCase kAligns[] = {
    {"LeftEdges", 0, {kRef, kOther}, {kRef, QRect(10, 50, 10, 6)}},
    {"VerticalCentres", 1, {kRef, kOther}, {kRef, QRect(25, 50, 10, 6)}},
    {"RightEdges", 2, {kRef, kOther}, {kRef, QRect(40, 50, 10, 6)}},
    {"TopEdges", 3, {kRef, kOther}, {kRef, QRect(100, 10, 10, 6)}},
    {"HorizontalCentres", 4, {kRef, kOther}, {kRef, QRect(100, 17, 10, 6)}},
    {"BottomEdges", 5, {kRef, kOther}, {kRef, QRect(100, 24, 10, 6)}},
    // The union spans (10, 10)-(110, 56); the band is 300 wide, from 0 to 100 high.
    {"CentreInBandHorizontally", 8, {kRef, kOther}, {QRect(100, 10, 40, 20), QRect(190, 50, 10, 6)}},
    {"CentreInBandVertically", 9, {kRef, kOther}, {QRect(10, 27, 40, 20), QRect(100, 67, 10, 6)}},
    {"SpaceKindsAreNotAligns", 6, {kRef, kOther}, {kRef, kOther}},
};

class AlignRects : public ::testing::TestWithParam<RectsCase> {};

TEST_P(AlignRects, MoveAllButTheReference)
{
    const RectsCase &c = GetParam();
    // The union is written out for kRef and kOther, so a row with other rectangles would need
    // another value here.
    EXPECT_EQ(ppAlignRects(c.kind, c.rects, QRect(10, 10, 100, 46), QRect(0, 0, 300, 100)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, AlignRects, ::testing::ValuesIn(kAligns), kByName);

// Fractions are cut: from 0 to 100 in three steps gives 33 and 66. The middle ones are taken by
// position, not by place in the list (11 goes to 33, 13 to 66), yet the result keeps the list's
// order. The other coordinate is untouched, and two rectangles have no middle one to move.
const RectsCase kSpaces[] = {
    {"HorizontallyBetweenFirstAndLast", 6,
     {QRect(100, 0, 5, 5), QRect(0, 9, 5, 5), QRect(13, 7, 5, 5), QRect(11, 3, 5, 5)},
     {QRect(100, 0, 5, 5), QRect(0, 9, 5, 5), QRect(66, 7, 5, 5), QRect(33, 3, 5, 5)}},
    {"Vertically", 7,
     {QRect(0, 0, 5, 5), QRect(0, 90, 5, 5), QRect(7, 2, 5, 5)},
     {QRect(0, 0, 5, 5), QRect(0, 90, 5, 5), QRect(7, 45, 5, 5)}},
    {"TwoDoNothing", 6, {QRect(0, 0, 5, 5), QRect(50, 0, 5, 5)}, {QRect(0, 0, 5, 5), QRect(50, 0, 5, 5)}},
};

class SpaceRects : public ::testing::TestWithParam<RectsCase> {};

TEST_P(SpaceRects, SpreadTheMiddleOnesEvenly)
{
    EXPECT_EQ(ppSpaceRects(GetParam().kind, GetParam().rects), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, SpaceRects, ::testing::ValuesIn(kSpaces), kByName);

// Each is smaller in one direction, 10 wide against 40 and 8 high against 30, so a mix-up of width
// and height or of smallest and largest shows.
const QRect kSmall(0, 0, 10, 30);
const QRect kLarge(50, 50, 40, 8);
const RectsCase kSizesTable[] = {
    {"ShrinkWidth", 0, {kSmall, kLarge}, {QRect(0, 0, 10, 30), QRect(50, 50, 10, 8)}},
    {"GrowWidth", 1, {kSmall, kLarge}, {QRect(0, 0, 40, 30), QRect(50, 50, 40, 8)}},
    {"ShrinkHeight", 2, {kSmall, kLarge}, {QRect(0, 0, 10, 8), QRect(50, 50, 40, 8)}},
    {"GrowHeight", 3, {kSmall, kLarge}, {QRect(0, 0, 10, 30), QRect(50, 50, 40, 30)}},
    {"OneDoesNothing", 1, {kSmall}, {kSmall}},
};

class SizeRects : public ::testing::TestWithParam<RectsCase> {};

TEST_P(SizeRects, TakeTheSmallestOrLargest)
{
    EXPECT_EQ(ppSizeRects(GetParam().kind, GetParam().rects), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, SizeRects, ::testing::ValuesIn(kSizesTable), kByName);

// Kinds run 0 up, 1 down, 2 left, 3 right; 4 lies outside and gives the rectangle back unchanged.
TEST(NudgeRect, MovesOnePixelUpDownLeftRight)
{
    const QRect r(10, 10, 5, 5);
    EXPECT_EQ(ppNudgeRect(0, r).topLeft(), QPoint(10, 9));
    EXPECT_EQ(ppNudgeRect(1, r).topLeft(), QPoint(10, 11));
    EXPECT_EQ(ppNudgeRect(2, r).topLeft(), QPoint(9, 10));
    EXPECT_EQ(ppNudgeRect(3, r).topLeft(), QPoint(11, 10));
    EXPECT_EQ(ppNudgeRect(4, r), r);
}

// Left and Up shrink, Right and Down grow, at the far edge, as the corner stays at 0, 0. A width
// of 1 stays 1 under Left, so a component can't vanish.
TEST(KeySizeRect, ShrinksNeverBelowOne)
{
    EXPECT_EQ(ppKeySizeRect(Qt::Key_Left, QRect(0, 0, 1, 1)), QRect(0, 0, 1, 1));
    EXPECT_EQ(ppKeySizeRect(Qt::Key_Right, QRect(0, 0, 1, 1)), QRect(0, 0, 2, 1));
    EXPECT_EQ(ppKeySizeRect(Qt::Key_Down, QRect(0, 0, 1, 1)), QRect(0, 0, 1, 2));
    EXPECT_EQ(ppKeySizeRect(Qt::Key_Up, QRect(0, 0, 3, 3)), QRect(0, 0, 3, 2));
}

struct MarqueeCase
{
    const char *name;
    QRect marquee;
    bool touches;
};

// The control spans x 10 to 30 and y 10 to 20 (left + width, top + height).
const MarqueeCase kMarquees[] = {
    {"Inside", QRect(QPoint(12, 12), QPoint(14, 14)), true},
    {"TouchingTheRightEdge", QRect(QPoint(30, 0), QPoint(40, 40)), true},
    {"OnePastTheRightEdge", QRect(QPoint(31, 0), QPoint(40, 40)), false},
    {"TouchingTheTopEdgeDrawnUpwards", QRect(QPoint(0, 10), QPoint(40, 0)), true},
    {"Above", QRect(QPoint(0, 0), QPoint(40, 9)), false},
};

class TouchesMarquee : public ::testing::TestWithParam<MarqueeCase> {};

// The control's edges are 30 and 20, one more than QRect::right() and bottom() give, so a marquee
// starting at 30 still touches and one at 31 doesn't. The one drawn upwards has its bottom, 0,
// above its top, 10, and must count as if drawn downwards.
TEST_P(TouchesMarquee, EdgesCount)
{
    EXPECT_EQ(ppTouchesMarquee(QRect(10, 10, 20, 10), GetParam().marquee), GetParam().touches);
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, TouchesMarquee, ::testing::ValuesIn(kMarquees), kByName);

// In each row the result is the largest of the three numbers: the wanted position, the lowest
// control's edge and the previous bar's limit. -1 stands for a band without controls and so can't
// win against a limit of 0 or more.
TEST(BandResizeTop, StopsAtTheLowestControlOrThePreviousBar)
{
    EXPECT_EQ(ppBandResizeTop(30, 45, 0), 45) << "not above the lowest control";
    EXPECT_EQ(ppBandResizeTop(60, 45, 0), 60);
    EXPECT_EQ(ppBandResizeTop(-10, -1, 0), 0) << "the first band stops at 0";
    EXPECT_EQ(ppBandResizeTop(50, -1, 56), 56) << "an empty band stops at the previous bar";
}

// ---- the marks ------------------------------------------------------------------------------------------

TEST(SelectionMarks, CornerMarksGoWithTheirObjectAndLeaveNothingOnTheWorkspace)
{
    QWidget workspace;
    const int before = int(workspace.children().size());
    {
        TppSelectionObject selection(&workspace);
        selection.Outline()->setGeometry(10, 10, 50, 20);
        EXPECT_GT(workspace.children().size(), before);
    }
    EXPECT_EQ(workspace.children().size(), before) << "outline and corner marks are freed with the selection";
}

TEST(SelectionMarks, AWorkspaceFreedFirstTakesTheMarksWithIt)
{
    auto workspace = std::make_unique<QWidget>();
    TppSizingHandles handles(workspace.get());
    TppSelectionObject selection(workspace.get());
    selection.SetSizingHandles(&handles);
    // A QWidget deletes its children, so the marks' widgets go while both objects that manage them
    // live on. Neither ShowHandles nor the destructors may touch those widgets again. handles is
    // declared first so that it outlives the selection that was given its address.
    workspace.reset();
    selection.ShowHandles(true);
    EXPECT_EQ(selection.Outline(), nullptr);
}

TEST(SelectionMarks, GivingBackSizingHandlesNeverHeldChangesNothing)
{
    QWidget workspace;
    TppSelectionObject selection(&workspace);
    selection.SetSizingHandles(nullptr);
    EXPECT_FALSE(selection.CornerMarks()->Showing());
    EXPECT_EQ(selection.SizingHandles(), nullptr);
}

TEST(SelectionMarks, WithoutTrackingTheOutlineStays)
{
    QWidget workspace;
    TppSelectionObject selection(&workspace);
    selection.Outline()->setGeometry(1, 2, 3, 4);
    selection.SetTracking(false);
    selection.UpdateBounds();
    selection.ApplyBounds();
    EXPECT_EQ(selection.Outline()->geometry(), QRect(1, 2, 3, 4));
}

TEST(SelectionMarks, TheOneSelectionTakesTheHandlesAndAFreedOneHidesThem)
{
    QWidget workspace;
    TppSizingHandles handles(&workspace);
    auto selection = std::make_unique<TppSelectionObject>(&workspace);
    selection->Outline()->setGeometry(10, 20, 30, 40);
    selection->SetSizingHandles(&handles);
    EXPECT_TRUE(handles.Showing());
    // Handle 7 is the bottom right one: 10 + 30 - 2 = 38 and 20 + 40 - 2 = 58. The handles belong
    // to the test and outlive the selection, which therefore has to hide them as it goes.
    EXPECT_EQ(handles.Handle(7)->pos(), QPoint(38, 58));
    selection.reset();
    EXPECT_FALSE(handles.Showing());
}

TEST(SelectionMarks, HandlesAreBlackAndMarksSilverOnTheWhiteWorkspace)
{
    QWidget workspace;
    workspace.resize(100, 100);
    workspace.setAutoFillBackground(true);
    workspace.setBackgroundRole(QPalette::Base);
    TppSizingHandles handles(&workspace);
    TppSelectionObject one(&workspace);
    one.Outline()->setGeometry(10, 10, 30, 30);
    TppSelectionObject other(&workspace);
    other.Outline()->setGeometry(50, 50, 30, 30);
    handles.ShowOn(one.Outline());
    other.CornerMarks()->ShowOn(other.Outline());
    QImage image(workspace.size(), QImage::Format_RGB32);
    workspace.render(&image);
    // Pixel 8, 8 is the first of the top left handle, at 10 - 2; pixel 52, 52 lies inside the
    // other's corner mark, which starts at 50, 50.
    EXPECT_EQ(image.pixel(8, 8), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(52, 52), qRgb(0xC0, 0xC0, 0xC0));
}

TEST(BoundsRect, KeepsThousandthsAndShowsPixels)
{
    QWidget workspace;
    TppBoundsRect bounds(&workspace);
    // Thousandths of a millimetre at 96 dots per inch: 25400 is one inch, 96 pixels, and 12700
    // gives 48. 254 comes to 0.96, shown as 1. The exact value is kept beside the pixels, so it
    // isn't lost to rounding.
    bounds.SetmmBounds(25400, 0, 12700, 254);
    EXPECT_EQ(bounds.mmLeft(), 25400);
    EXPECT_EQ(bounds.geometry(), QRect(96, 0, 48, 1));
    EXPECT_TRUE(bounds.isHidden());
}

// ---- the workspace grid -------------------------------------------------------------------------------

TEST(WorkspaceGrid, DotsStartAtEachBandsTopAndStopLeftOfTheColumnArea)
{
    TppWorkspace workspace;
    workspace.resize(41, 60);
    workspace.SetXGridSpace(8);
    workspace.SetYGridSpace(8);
    workspace.SetBandHeights({18, 20}); // areas from 0 and from 34
    QImage image(workspace.size(), QImage::Format_RGB32);
    workspace.render(&image);
    const QRgb dot = workspace.palette().color(QPalette::Text).rgb();
    EXPECT_EQ(image.pixel(0, 0), dot);
    EXPECT_EQ(image.pixel(40, 16), dot);
    EXPECT_NE(image.pixel(0, 24), dot) << "the bar under the first band has no dots";
    EXPECT_EQ(image.pixel(8, 34), dot) << "the second band's rows start at its own top";
    // Row 32 is a multiple of 8 from the workspace's top, but lies in the bar, rows 18 to 33.
    EXPECT_NE(image.pixel(8, 32), dot);

    workspace.SetShadeColumns(true);
    // Shades columns 20 to 40 from the second band's top down. Pixel 24, 34 held a dot in the
    // first rendering (24 = 3 * 8), so the same image now shows that the shade replaces it.
    workspace.SetColumnArea(QRect(QPoint(20, 34), QPoint(40, 59)));
    workspace.render(&image);
    EXPECT_EQ(image.pixel(16, 34), dot);
    EXPECT_EQ(image.pixel(24, 34), workspace.palette().color(QPalette::Dark).rgb()) << "no dots in the shade";
    EXPECT_EQ(image.pixel(24, 0), dot) << "rows outside the column area run the whole width";
}

// ---- recent reports ----------------------------------------------------------------------------------

class DocHistoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Folder and storage class apply to the whole process, so the old ones are saved here and
        // put back in TearDown; otherwise later tests would use a temporary folder that is gone.
        m_previousFolder = vcl::configFolder();
        m_previousClass = TppIniStoragePlugIn::GetPlugInClass();
        vcl::setConfigFolder(m_folder.path());
    }
    void TearDown() override
    {
        TppIniStoragePlugIn::Register(m_previousClass);
        vcl::setConfigFolder(m_previousFolder);
    }
    static QStringList fields(const QString &aName) { return {aName, QStringLiteral("1"), QStringLiteral("0")}; }
    QStringList captions() const
    {
        QStringList texts;
        for (QAction *item : menu.actions())
            texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }
    // Goes past TppDocHistory straight to the storage, to prepare entries before a list is made.
    // The section's name must match the one the list uses.
    void write(const QString &aKey, const QString &aValue)
    {
        TppIniStoragePlugIn::CreateInstance()->WriteString(QStringLiteral("Last Reports Accessed"), aKey, aValue);
    }
    QString read(const QString &aKey)
    {
        // The default marks a missing key, which an empty string couldn't tell from an empty
        // entry.
        return TppIniStoragePlugIn::CreateInstance()->ReadString(QStringLiteral("Last Reports Accessed"), aKey,
                                                                 QStringLiteral("<none>"));
    }

    QTemporaryDir m_folder;
    QString m_previousFolder;
    const TppIniStorageClass *m_previousClass = nullptr;
    QMenu menu;
};

TEST_F(DocHistoryFixture, ASixthDropsTheOldestAndReopeningMovesUp)
{
    menu.addAction(QStringLiteral("Exit"));
    TppDocHistory history(&menu);
    for (const char *name : {"A", "B", "C", "D", "E", "F"})
        history.AddItem(QString::fromLatin1(name), fields(QString::fromLatin1(name)));
    // Newest first and numbered from 1, after the menu's own entry and a separator. With no Max
    // stored the limit is 5, so F pushes A out.
    EXPECT_EQ(captions(), (QStringList{"Exit", "-", "&1 F", "&2 E", "&3 D", "&4 C", "&5 B"}));
    history.AddItem(QStringLiteral("F"), fields(QStringLiteral("F")));
    EXPECT_EQ(captions().at(2), QStringLiteral("&1 F")) << "the newest again changes nothing";
    history.AddItem(QStringLiteral("D"), fields(QStringLiteral("D")));
    EXPECT_EQ(captions(), (QStringList{"Exit", "-", "&1 D", "&2 F", "&3 E", "&4 C", "&5 B"}));
}

TEST_F(DocHistoryFixture, TheSameFirstNameTakesItsNewPlace)
{
    TppDocHistory history(&menu);
    history.AddItem(QStringLiteral("Orders"), {QStringLiteral("Orders"), QStringLiteral("1"), QStringLiteral("0")});
    history.AddItem(QStringLiteral("Orders"), {QStringLiteral("Orders"), QStringLiteral("2"), QStringLiteral("7")});
    // The first name is what identifies an entry: the second call replaces the whole record, 2 and
    // 7 included, instead of adding a row.
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.GetItemFields(history.GetMenuItem(0)),
              (QStringList{QStringLiteral("Orders"), QStringLiteral("2"), QStringLiteral("7")}));
}

TEST_F(DocHistoryFixture, NamesWithCommasAndQuotesComeBackWhole)
{
    const QStringList odd{QStringLiteral("/tmp/a,b \"x\".rtm"), QStringLiteral("2"), QStringLiteral("0")};
    const QStringList quoted{QStringLiteral("\"q"), QStringLiteral("1"), QStringLiteral("0")};
    {
        TppDocHistory history(&menu);
        history.AddItem(odd.first(), odd);
        history.AddItem(quoted.first(), quoted);
    }
    // The name is quoted because it holds a comma and quotes, and its inner quotes are doubled;
    // the plain fields stay bare. It is under R1 because the entry added after it took R0.
    EXPECT_EQ(read(QStringLiteral("R1")), QStringLiteral("\"/tmp/a,b \"\"x\"\".rtm\",2,0"));
    QMenu other;
    TppDocHistory again(&other);
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.GetItemFields(again.GetMenuItem(0)), quoted);
    EXPECT_EQ(again.GetItemFields(again.GetMenuItem(1)), odd);
    EXPECT_EQ(again.Name(1), odd.first());
}

TEST_F(DocHistoryFixture, OlderPlainEntriesStillRead)
{
    EXPECT_EQ(TppDocHistory::SplitFields(QStringLiteral("Orders,1,0")), (QStringList{"Orders", "1", "0"}));
    // An empty field in the middle is kept, but a comma at the end opens no further field.
    EXPECT_EQ(TppDocHistory::SplitFields(QStringLiteral("a,,b,")), (QStringList{"a", "", "b"}));
}

TEST_F(DocHistoryFixture, MaxLimitsWhatIsReadAndWritten)
{
    write(QStringLiteral("Max"), QStringLiteral("3"));
    for (int i = 0; i < 6; ++i)
        write(QStringLiteral("R%1").arg(i), QStringLiteral("N%1,1,0").arg(i));
    {
        TppDocHistory history(&menu);
        ASSERT_EQ(history.Count(), 3);
        EXPECT_EQ(history.Name(0), QStringLiteral("N0"));
        EXPECT_EQ(history.Name(2), QStringLiteral("N2"));
    }
    EXPECT_EQ(read(QStringLiteral("R2")), QStringLiteral("N2,1,0"));
    EXPECT_EQ(read(QStringLiteral("R3")), QStringLiteral("<none>")) << "the section is written anew";
}

TEST_F(DocHistoryFixture, AHugeMaxIsClamped)
{
    // Still fits into a 32-bit int, so it is the limit that takes effect, not a failed conversion.
    write(QStringLiteral("Max"), QStringLiteral("2000000000"));
    TppDocHistory history(&menu);
    EXPECT_EQ(history.MaxCount(), TppDocHistory::kMaxCountLimit);
}

TEST_F(DocHistoryFixture, AClickGivesTheEntrysFields)
{
    TppDocHistory history(&menu);
    QStringList clicked;
    history.SetOnItemClick([&](const QStringList &aFields) { clicked = aFields; });
    history.AddItem(QStringLiteral("A"), fields(QStringLiteral("A")));
    history.AddItem(QStringLiteral("B"), fields(QStringLiteral("B")));
    // Index 1 is A, since B came later and stands first. trigger() runs the handler at once, so
    // clicked is filled before the check.
    history.GetMenuItem(1)->trigger();
    EXPECT_EQ(clicked, fields(QStringLiteral("A")));
}

} // namespace
