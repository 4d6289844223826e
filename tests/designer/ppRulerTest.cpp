// tests/designer/ppRulerTest.cpp
// The rulers: the scale of each unit and the ticks it gives (at 96 pixels per inch, printer pixels
// at 600 dpi, thousandths shortened with "k"), scrolling, guide marks, and units chosen by the user
// against units applied by the program.
#include "designer/ppRuler.h"

#include "tests/support/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

struct ScaleCase
{
    const char *name;
    TppUnitType units;
    int printerResolution;
    // Exclusive bound in pixels: a tick at exactly this position already falls off the strip.
    int length;
    /// Position and label of every full tick within the length.
    QList<QPair<int, QString>> numbered;
    /// Positions of the half-long ticks.
    QList<int> halves;
    /// Position of the first tick (a quarter one unless numbered).
    int firstTick;
};

// Positions are rounded from exact ones. A millimetre is 96 / 25.4 = 3.78 pixels, so 10 mm gives
// 37.8, drawn at 38, and 30 mm gives 113.4, drawn at 113; the first tick, at 2.5 mm, gives 9.45,
// drawn at 9. At 600 dpi, 600 printer pixels fill one inch, hence 96.
const ScaleCase kScales[] = {
    {"InchesEvery12PixelsHalfAtTheFourth", utInches, 0, 300,
     {{96, "1"}, {192, "2"}, {288, "3"}}, {48, 144, 240}, 12},
    {"MillimetresEvery2Point5NumbersPerCentimetre", utMillimeters, 0, 200,
     {{38, "10"}, {76, "20"}, {113, "30"}, {151, "40"}, {189, "50"}}, {}, 9},
    {"ThousandthsShortenedWithK", utMMThousandths, 0, 80, {{38, "10k"}, {76, "20k"}}, {}, 8},
    {"PrinterPixelsAt600Dpi", utPrinterPixels, 600, 200, {{96, "600"}, {192, "1200"}}, {48, 144}, 10},
    {"ScreenPixels", utScreenPixels, 0, 200, {{96, "96"}, {192, "192"}}, {48, 144}, 10},
};

class RulerScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RulerScale, GivesTheTicksOfItsUnit)
{
    const ScaleCase &c = GetParam();
    const QList<TppRulerTick> ticks = ppRulerTicks(ppRulerScale(c.units, 96, c.printerResolution), 0, c.length);
    ASSERT_FALSE(ticks.isEmpty());
    // The scale's zero gives no tick: the inch row starts at 12, one eighth of 96, not at 0.
    EXPECT_EQ(ticks.first().position, c.firstTick);
    QList<QPair<int, QString>> numbered;
    QList<int> halves;
    for (const TppRulerTick &tick : ticks) {
        // Ticks of any other kind are collected nowhere and only have to pass the bound check
        // below.
        if (tick.kind == TppTickKind::Full)
            numbered.append({tick.position, tick.label});
        else if (tick.kind == TppTickKind::Half)
            halves << tick.position;
        EXPECT_LT(tick.position, c.length);
    }
    EXPECT_EQ(numbered, c.numbered);
    EXPECT_EQ(halves, c.halves);
}

INSTANTIATE_TEST_SUITE_P(Ruler, RulerScale, ::testing::ValuesIn(kScales),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(RulerTicks, AnOffsetShiftsTheScaleAndHidesWhatScrolledOff)
{
    const TppRulerScale inches = ppRulerScale(utInches, 96, 0);
    // With 50 pixels scrolled off, the ticks at 60, 72, 84 and 96 of the scale move to 10, 22, 34
    // and 46, so index 3 is the one labelled "1".
    const QList<TppRulerTick> ticks = ppRulerTicks(inches, 50, 100);
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_EQ(ticks.first().position, 10) << "the tick at 60 of the scale";
    EXPECT_EQ(ticks.at(3).position, 46);
    EXPECT_EQ(ticks.at(3).label, QStringLiteral("1"));
}

TEST(RulerLabel, TenThousandAndMoreReadInThousands)
{
    EXPECT_EQ(ppRulerLabel(9999), QStringLiteral("9999"));
    EXPECT_EQ(ppRulerLabel(10000), QStringLiteral("10k"));
    // Eight ticks of an eighth add up to exactly 1 in a double, and the label must then show no
    // decimals.
    EXPECT_EQ(ppRulerLabel(0.125 * 8), QStringLiteral("1"));
}

TEST(Ruler, ScrollingNeverGoesBelowZero)
{
    TppRuler ruler(nullptr);
    ruler.ScrollBy(50);
    EXPECT_EQ(ruler.Offset(), 50);
    // 50 - 80 would be -30; the offset stops at 0 instead.
    ruler.ScrollBy(-80);
    EXPECT_EQ(ruler.Offset(), 0);
    // Moves the offset away from 0 first, otherwise the reset would have nothing to prove.
    ruler.ScrollBy(20);
    ruler.ResetOffset();
    EXPECT_EQ(ruler.Offset(), 0);
}

TEST(Ruler, GuidesAreClampedAndTheSecondNeedsDualGuides)
{
    TppRuler ruler(nullptr, roVertical);
    // A vertical ruler measures along its height, so 100 is the limit that the guide at 150 is
    // pulled back to.
    ruler.resize(22, 100);
    ruler.ShowGuides(150, 40);
    EXPECT_EQ(ruler.Guide1(), 100) << "a vertical ruler keeps the guide on its strip";
    EXPECT_EQ(ruler.Guide2(), -1);
    // Until this is set the second position is dropped: the 40 passed above left Guide2 at -1, the
    // value for no guide.
    ruler.SetDualGuides(true);
    ruler.ShowGuides(10, 40);
    EXPECT_EQ(ruler.Guide2(), 40);
    ruler.ClearGuides();
    EXPECT_EQ(ruler.Guide1(), -1);
    EXPECT_EQ(ruler.Guide2(), -1);
}

TEST(Ruler, TheMenuChoiceRaisesOnSetUnitsAndTheProgramsDoesNot)
{
    TppRuler ruler(nullptr);
    int raised = 0;
    ruler.OnSetUnits = [&](TppRuler *) { ++raised; };
    ruler.ApplyUnits(utMillimeters);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(ruler.Scale().ticksPerUnit, 4);
    QMenu *menu = ruler.PopupMenu();
    const QList<QAction *> items = menu->actions();
    // Stops the test here if an item is missing, as the fixed indexes below would then read past
    // the list.
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items.at(3)->text(), QStringLiteral("毫米(&M)"));
    EXPECT_EQ(items.at(4)->text(), QStringLiteral("千分之一毫米"));
    EXPECT_TRUE(items.at(5)->isSeparator());
    // The menu is never popped up in the test, so the signal is raised by hand before the check
    // marks are read.
    emit menu->aboutToShow();
    EXPECT_TRUE(items.at(3)->isChecked());
    EXPECT_FALSE(items.at(2)->isChecked());
    // Item 2 is inches. Triggering it takes the same path as a user's choice, so both the callback
    // count and the units must change.
    items.at(2)->trigger();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(ruler.Units(), utInches);
    int hidden = 0;
    ruler.OnHide = [&](TppRuler *) { ++hidden; };
    items.at(6)->trigger();
    EXPECT_EQ(hidden, 1);
}

} // namespace
