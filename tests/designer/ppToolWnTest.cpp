// tests/designer/ppToolWnTest.cpp
// The toolbar layer and its palettes: the placement and hit-test rules as tables, the drop-down's
// open/close/switch cycle driven by enter and leave events with the timers fired by hand, palettes
// freed after closing, colour choices (and cancelled ones), tearing off, the float hint, docks on
// a plain main window, and the glyphs themselves.
#include "designer/ppToolWn.h"

#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/IniFiles.h"
#include "tests/designer/XServer.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Glyphs are drawn at the screen's pixel density: tests look at them in logical pixels.
QColor logicalPixel(const QPixmap &aPixmap, int aX, int aY)
{
    const qreal ratio = aPixmap.devicePixelRatio();
    return aPixmap.toImage().pixelColor(int(aX * ratio), int(aY * ratio));
}

QSize logicalSize(const QPixmap &aPixmap) { return aPixmap.deviceIndependentSize().toSize(); }

// ---- Pure rules ---------------------------------------------------------------------------------

const QRect kScreen(0, 0, 1920, 1080);
const QSize kPanel(150, 108);

struct PlacementCase
{
    const char *name;
    QRect screen;
    QRect button;
    TppDropDownSide side;
    QSize panel;
    QPoint expected;
};

const PlacementCase kPlacements[] = {
    {"TopDock_Below", kScreen, QRect(100, 50, 23, 22), TppDropDownSide::Below, kPanel, QPoint(100, 73)},
    // The panel's bottom ends 10 pixels above the screen's edge: still below.
    {"TenPixelsAboveBottom_StaysBelow", kScreen, QRect(100, 939, 23, 22), TppDropDownSide::Below, kPanel, QPoint(100, 962)},
    {"NinePixelsAboveBottom_OpensAbove", kScreen, QRect(100, 940, 23, 22), TppDropDownSide::Below, kPanel, QPoint(100, 831)},
    {"BottomDock_Above", kScreen, QRect(100, 1050, 23, 22), TppDropDownSide::Above, kPanel, QPoint(100, 941)},
    {"LeftDock_Right", kScreen, QRect(0, 200, 23, 22), TppDropDownSide::Right, kPanel, QPoint(24, 200)},
    {"RightDock_Left", kScreen, QRect(1897, 200, 23, 22), TppDropDownSide::Left, kPanel, QPoint(1746, 200)},
    {"NearRightEdge_OpensLeft", kScreen, QRect(1850, 50, 23, 22), TppDropDownSide::Below, kPanel, QPoint(1699, 73)},
    {"TenPixelsFromRight_StaysRight", kScreen, QRect(1760, 50, 23, 22), TppDropDownSide::Below, kPanel, QPoint(1760, 73)},
    {"BottomRightCorner_AboveAndLeft", kScreen, QRect(1850, 1000, 23, 22), TppDropDownSide::Below, kPanel, QPoint(1699, 891)},
    {"FitsNeither_TopOfScreen", QRect(0, 0, 800, 100), QRect(10, 40, 23, 22), TppDropDownSide::Below, kPanel, QPoint(10, 0)},
    // Screens left of and above the primary one keep their negative coordinates.
    {"ScreenLeftOfPrimary_KeepsNegativeX", QRect(-1280, 0, 1280, 1024), QRect(-1200, 100, 23, 22), TppDropDownSide::Below, kPanel, QPoint(-1200, 123)},
    {"ScreenLeftOfPrimary_LeftEdge", QRect(-1280, 0, 1280, 1024), QRect(-1280, 100, 23, 22), TppDropDownSide::Left, kPanel, QPoint(-1280, 100)},
    {"ScreenAbovePrimary_KeepsNegativeY", QRect(0, -1080, 1920, 1080), QRect(10, -1075, 23, 22), TppDropDownSide::Below, kPanel, QPoint(10, -1052)},
    {"ScreenAbovePrimary_FitsNeither", QRect(0, -100, 800, 100), QRect(10, -60, 23, 22), TppDropDownSide::Below, kPanel, QPoint(10, -100)},
};

class DropDownPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(DropDownPlacement, OpensAwayFromTheDockAndStaysOnItsScreen)
{
    const PlacementCase &c = GetParam();
    EXPECT_EQ(ppDropDownPosition(c.screen, c.button, c.side, c.panel), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ToolWn, DropDownPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(DropDownSide, FollowsTheDock)
{
    EXPECT_EQ(ppDropDownSide(std::nullopt), TppDropDownSide::Below);
    EXPECT_EQ(ppDropDownSide(ppdpTop), TppDropDownSide::Below);
    EXPECT_EQ(ppDropDownSide(ppdpBottom), TppDropDownSide::Above);
    EXPECT_EQ(ppDropDownSide(ppdpLeft), TppDropDownSide::Right);
    EXPECT_EQ(ppDropDownSide(ppdpRight), TppDropDownSide::Left);
}

struct HitCase
{
    const char *name;
    int width;
    int x;
    bool arrow;
};

const HitCase kHits[] = {
    {"LeftEdge_Button", 34, 0, false},
    {"WidthMinus12_Button", 34, 22, false},
    {"WidthMinus11_Arrow", 34, 23, true},
    {"LastPixel_Arrow", 34, 33, true},
    {"NarrowButton_AllArrow", 11, 0, true},
};

class SplitButtonHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(SplitButtonHit, ArrowIsTheRightmostElevenPixels)
{
    EXPECT_EQ(ppIsOverDropDownArrow(GetParam().width, GetParam().x), GetParam().arrow);
}

INSTANTIATE_TEST_SUITE_P(ToolWn, SplitButtonHit, ::testing::ValuesIn(kHits),
                         [](const auto &i) { return std::string(i.param.name); });

struct ScreensCase
{
    const char *name;
    QRect window;
    QList<QRect> screens;
    QPoint expected;
};

const QList<QRect> kTwoScreens = {QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)};

const ScreensCase kScreensCases[] = {
    {"OnPrimary_Kept", QRect(100, 100, 150, 100), kTwoScreens, QPoint(100, 100)},
    {"OnScreenWithNegativeCoordinates_Kept", QRect(-900, 300, 150, 100), kTwoScreens, QPoint(-900, 300)},
    {"PartlyOnAScreen_Kept", QRect(-100, -50, 150, 100), kTwoScreens, QPoint(-100, -50)},
    {"BelowEveryScreen_BroughtBack", QRect(-900, 1500, 150, 100), kTwoScreens, QPoint(0, 0)},
    {"FarOff_BroughtBack", QRect(-10000, -10000, 150, 100), kTwoScreens, QPoint(0, 0)},
    {"NoScreens_Kept", QRect(-10, -10, 5, 5), {}, QPoint(-10, -10)},
};

class KeepOnScreens : public ::testing::TestWithParam<ScreensCase> {};

TEST_P(KeepOnScreens, KeepsAPlaceOnAnyScreen)
{
    EXPECT_EQ(ppKeepOnScreens(GetParam().window, GetParam().screens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ToolWn, KeepOnScreens, ::testing::ValuesIn(kScreensCases),
                         [](const auto &i) { return std::string(i.param.name); });

struct FitCase
{
    const char *name;
    QRect window;
    QList<QRect> screens;
    QRect expected;
};

const FitCase kFitCases[] = {
    {"WhollyOnAScreen_Kept", QRect(100, 100, 300, 200), kTwoScreens, QRect(100, 100, 300, 200)},
    {"AcrossTwoScreens_Kept", QRect(-100, 100, 300, 200), kTwoScreens, QRect(-100, 100, 300, 200)},
    {"PartlyBelow_MovedUp", QRect(100, 1000, 300, 200), kTwoScreens, QRect(100, 880, 300, 200)},
    {"MostlyOnTheLeftScreen_MovedOntoIt", QRect(-300, 900, 200, 200), kTwoScreens, QRect(-300, 824, 200, 200)},
    {"TallerThanTheScreen_Shrunk", QRect(146, 112, 987, 1200), kTwoScreens, QRect(146, 0, 987, 1080)},
    {"OffEveryScreen_OntoThePrimarysCorner", QRect(3000, 2500, 300, 200), kTwoScreens, QRect(0, 0, 300, 200)},
    {"OffEveryScreenAndTooLarge_ShrunkOntoThePrimary", QRect(3000, 2500, 2000, 200), kTwoScreens, QRect(0, 0, 1920, 200)},
    {"AboveAndLeftOfEveryScreen_OntoThePrimary", QRect(-5000, -5000, 300, 200), kTwoScreens, QRect(0, 0, 300, 200)},
    {"LargerThanTheScreen_ShrunkToIt", QRect(0, 0, 2000, 2000), {QRect(0, 0, 800, 800)}, QRect(0, 0, 800, 800)},
    {"NoScreens_Kept", QRect(-10, -10, 5, 5), {}, QRect(-10, -10, 5, 5)},
};

class FitOnScreens : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitOnScreens, BringsARestoredWindowWholeOntoAScreen)
{
    EXPECT_EQ(ppFitOnScreens(GetParam().window, GetParam().screens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ToolWn, FitOnScreens, ::testing::ValuesIn(kFitCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(CursorReachesPanel, GapOfTwoPixelsCounts)
{
    const QRect panel(100, 100, 50, 50);
    EXPECT_TRUE(ppCursorReachesPanel(panel, QPoint(120, 120)));
    EXPECT_TRUE(ppCursorReachesPanel(panel, QPoint(120, 98)));  // in the gap above it
    EXPECT_FALSE(ppCursorReachesPanel(panel, QPoint(120, 95)));
    EXPECT_FALSE(ppCursorReachesPanel(panel, QPoint(300, 120)));
}

struct HeightCase
{
    const char *name;
    double points;
    int ppi;
    int height;
};

const HeightCase kHeights[] = {
    {"EightPoints_96ppi", 8, 96, 23},  {"EightPoints_120ppi", 8, 120, 27}, {"EightPoints_144ppi", 8, 144, 33},
    {"NinePoints_96ppi", 9, 96, 25},   {"SevenAndHalf_96ppi", 7.5, 96, 21},
};

class PaletteButtonHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(PaletteButtonHeight, ScalesWithTheFontsPixelSize)
{
    EXPECT_EQ(ppPaletteButtonHeight(GetParam().points, GetParam().ppi), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(ToolWn, PaletteButtonHeight, ::testing::ValuesIn(kHeights),
                         [](const auto &i) { return std::string(i.param.name); });

struct KindCase
{
    const char *name;
    int kind;
    vcl::TColor color;
    bool isClear;
    QString defaultCaption;
    QString moreCaption;
    QString caption;
};

const KindCase kKinds[] = {
    {"Font", ckFont, vcl::clWindowText, false, QStringLiteral("自动"), QStringLiteral("更多的字体颜色..."), QStringLiteral("字体颜色")},
    {"Line", ckLine, vcl::clWindow, true, QStringLiteral("无行线"), QStringLiteral("更多的线颜色"), QStringLiteral("Line Color")},
    {"Fill", ckFill, vcl::clWindow, true, QStringLiteral("不填充"), QStringLiteral("更多的填充颜色"), QStringLiteral("Fill Color")},
    {"Highlight", ckHighlight, vcl::clWindow, true, QStringLiteral("无"), QStringLiteral("More Highlight Colors..."), QStringLiteral("Highlight Color")},
};

class PaletteDefault : public ::testing::TestWithParam<KindCase> {};

TEST_P(PaletteDefault, ChoiceAndTextsPerColourKind)
{
    const KindCase &c = GetParam();
    const TppColorChoice choice = ppDefaultColorChoice(TppColorKind(c.kind));
    EXPECT_EQ(choice.color, c.color);
    EXPECT_EQ(choice.isClear, c.isClear);
    const TppColorKindTexts texts = ppColorKindTexts(c.kind);
    EXPECT_EQ(texts.defaultCaption, c.defaultCaption);
    EXPECT_EQ(texts.moreCaption, c.moreCaption);
    EXPECT_EQ(texts.caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(ToolWn, PaletteDefault, ::testing::ValuesIn(kKinds),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PaletteDefault, UnknownKindKeepsTextsButMoreColors)
{
    const TppColorKindTexts texts = ppColorKindTexts(7);
    EXPECT_TRUE(texts.defaultCaption.isEmpty());
    EXPECT_EQ(texts.moreCaption, QStringLiteral("More Colors..."));
}

// ---- Widgets with hand-fired timers ---------------------------------------------------------------

/// A timer that runs only when the test fires it.
class FakeTimer : public TppTimer
{
public:
    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool aValue) override { m_enabled = aValue; }
    void fire()
    {
        if (m_enabled && OnTimer)
            OnTimer();
    }

private:
    bool m_enabled = false;
};

FakeTimer *fake(TppTimer *aTimer) { return static_cast<FakeTimer *>(aTimer); }

class ScriptedChooser : public vcl::ModalRunner
{
public:
    bool colorDialog(vcl::TColor initial, vcl::TColor &chosen) override
    {
        ++colorDialogs;
        if (!colorAnswer)
            return false;
        chosen = *colorAnswer;
        return true;
    }
    bool fontDialog(const vcl::FontDialogRequest &request, vcl::FontDialogResult &result) override
    {
        ++fontDialogs;
        if (!fontAnswer)
            return false;
        result.font = *fontAnswer;
        result.color = request.color;
        return true;
    }
    std::optional<vcl::TColor> colorAnswer;
    std::optional<QFont> fontAnswer;
    int colorDialogs = 0;
    int fontDialogs = 0;
};

/// A plain main window with a toolbar docked on top: a colour button, a line style button and a
/// button without a panel.
class ToolbarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TppTimer::setFactory([] { return std::make_unique<FakeTimer>(); });
        vcl::ModalRunner::setCurrent(&chooser);
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QWidget);
        window->resize(640, 400);
        toolbar = new TppToolbar(window.get());
        toolbar->setObjectName(QStringLiteral("Draw"));
        window->addToolBar(Qt::TopToolBarArea, toolbar);
        color = new TppColorButton(toolbar);
        toolbar->addWidget(color);
        style = new TppLineStyleButton(toolbar);
        toolbar->addWidget(style);
        plain = new TppToolbarButton(toolbar);
        plain->SetGlyph(ppLoadGlyph(QStringLiteral("PPBOLD")));
        toolbar->addWidget(plain);
        window->show();
        QApplication::processEvents();
        savedCursor = QCursor::pos();
    }
    void TearDown() override
    {
        window.reset();
        QCursor::setPos(savedCursor);
        vcl::ModalRunner::setCurrent(nullptr);
        ppFreeFloatHint();
        TppTimer::setFactory(nullptr);
    }
    static void enter(QWidget *aWidget)
    {
        QEnterEvent event(QPointF(1, 1), aWidget->mapToGlobal(QPointF(1, 1)), aWidget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(aWidget, &event);
    }
    static void leave(QWidget *aWidget, const QPoint &aCursor)
    {
        QCursor::setPos(aCursor);
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(aWidget, &event);
    }
    QPoint farAway() const { return window->geometry().bottomRight() + QPoint(200, 200); }
    FakeTimer *closeTimer() const { return fake(toolbar->CloseTimer()); }

    ScriptedChooser chooser;
    std::unique_ptr<QMainWindow> window;
    TppToolbar *toolbar = nullptr;
    TppColorButton *color = nullptr;
    TppLineStyleButton *style = nullptr;
    TppToolbarButton *plain = nullptr;
    QPoint savedCursor;
};

using DropDown = ToolbarFixture;

TEST_F(DropDown, SplitButtonMainPartClicksAndArrowOpens)
{
    int clicks = 0;
    color->OnClick = [&](TppToolbarButton *) { ++clicks; };
    QTest::mouseClick(color, Qt::LeftButton, {}, QPoint(color->width() - 12, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(color->DroppedDown());

    QTest::mouseClick(color, Qt::LeftButton, {}, QPoint(color->width() - 11, 5));
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(color->DroppedDown());
    EXPECT_TRUE(color->ArrowPressed());
    EXPECT_TRUE(color->Palette()->isVisible());
    EXPECT_EQ(toolbar->DropDownButton(), color);
}

TEST_F(DropDown, PanelOpensBelowTheButton)
{
    style->SetDroppedDown(true);
    const QPoint button = style->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(style->Palette()->pos(), button + QPoint(0, style->height() + 1));
    EXPECT_TRUE(style->Down());
}

TEST_F(DropDown, SecondClickCloses)
{
    QTest::mouseClick(style, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(style->DroppedDown());
    QTest::mouseClick(style, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(style->DroppedDown());
    EXPECT_FALSE(style->Palette()->isVisible());
    EXPECT_FALSE(style->Down());
    EXPECT_EQ(toolbar->DropDownButton(), nullptr);
}

TEST_F(DropDown, LeavingStartsTheCloseTimerAndItCloses)
{
    style->SetDroppedDown(true);
    leave(style, farAway());
    ASSERT_TRUE(closeTimer()->Enabled());
    closeTimer()->fire();
    EXPECT_FALSE(style->DroppedDown());
    EXPECT_FALSE(style->Palette()->isVisible());
    EXPECT_FALSE(closeTimer()->Enabled());
}

TEST_F(DropDown, ReturningWithinTheSecondKeepsItOpen)
{
    style->SetDroppedDown(true);
    leave(style, farAway());
    ASSERT_TRUE(closeTimer()->Enabled());
    enter(style->Palette());
    EXPECT_FALSE(closeTimer()->Enabled());
    leave(style->Palette(), farAway());
    EXPECT_TRUE(closeTimer()->Enabled());
    enter(style);
    EXPECT_FALSE(closeTimer()->Enabled());
    EXPECT_TRUE(style->DroppedDown());
}

TEST_F(DropDown, LeavingTheButtonTowardsThePanelStartsNoTimer)
{
    style->SetDroppedDown(true);
    leave(style, style->Palette()->frameGeometry().topLeft() + QPoint(5, -1));
    EXPECT_FALSE(closeTimer()->Enabled());
}

TEST_F(DropDown, EnteringAButtonWithoutPanelDoesNotStopTheTimer)
{
    style->SetDroppedDown(true);
    leave(style, farAway());
    enter(plain);
    EXPECT_TRUE(closeTimer()->Enabled());
    EXPECT_TRUE(style->DroppedDown());
}

TEST_F(DropDown, HoveringAnotherDropDownButtonSwitches)
{
    style->SetDroppedDown(true);
    leave(style, farAway());
    enter(color);
    EXPECT_FALSE(style->DroppedDown());
    EXPECT_FALSE(style->Palette()->isVisible());
    ASSERT_TRUE(color->DroppedDown());
    EXPECT_TRUE(color->Palette()->isVisible());
    EXPECT_EQ(toolbar->DropDownButton(), color);
    EXPECT_FALSE(closeTimer()->Enabled());
}

TEST_F(DropDown, MovingTheToolbarCloses)
{
    style->SetDroppedDown(true);
    toolbar->move(toolbar->pos() + QPoint(0, 30));
    EXPECT_FALSE(style->DroppedDown());
    EXPECT_EQ(toolbar->DropDownButton(), nullptr);
}

TEST_F(DropDown, BottomDockOpensAbove)
{
    window->addToolBar(Qt::BottomToolBarArea, toolbar);
    toolbar->show();
    QApplication::processEvents();
    ASSERT_EQ(toolbar->DockedTo(), std::optional<TppDockPosition>(ppdpBottom));
    style->SetDroppedDown(true);
    const QPoint button = style->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(style->Palette()->pos().y(), std::max(0, button.y() - style->Palette()->height() - 1));
}

TEST_F(DropDown, ButtonWithoutPanelIsAPlainButton)
{
    int clicks = 0;
    plain->OnClick = [&](TppToolbarButton *) { ++clicks; };
    plain->SetDroppedDown(true);
    EXPECT_FALSE(plain->DroppedDown());
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DropDown, PanelOnAPlainButtonGivesItAGroupOfItsOwn)
{
    TppDropDownPanel panel;
    plain->SetDropDownPanel(&panel);
    EXPECT_EQ(plain->GroupIndex(), 1);
    EXPECT_TRUE(plain->AllowAllUp());
    plain->SetDropDownPanel(nullptr);
}

TEST(NextGroupIndex, OneMoreThanTheLargest)
{
    QWidget parent;
    EXPECT_EQ(ppNextGroupIndex(&parent), 1);
    (new TppToolbarButton(&parent))->SetGroupIndex(3);
    (new TppToolbarButton(&parent))->SetGroupIndex(1);
    EXPECT_EQ(ppNextGroupIndex(&parent), 4);
}

TEST(ToolbarButtonGroup, PressingOneReleasesTheOthers)
{
    QWidget parent;
    auto *a = new TppToolbarButton(&parent);
    auto *b = new TppToolbarButton(&parent);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    a->SetDown(true);
    b->SetDown(true);
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
}

// ---- Palette life ---------------------------------------------------------------------------------

using PaletteLife = ToolbarFixture;

TEST_F(PaletteLife, FreedFiveSecondsAfterClosing)
{
    style->SetDroppedDown(true);
    QPointer<TppCustomPalette> first = style->Palette();
    style->SetDroppedDown(false);
    FakeTimer *freeTimer = fake(style->FreeTimer());
    ASSERT_TRUE(freeTimer->Enabled());
    EXPECT_EQ(freeTimer->Interval(), 5000);
    freeTimer->fire();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(style->Palette(), nullptr);
    EXPECT_EQ(style->DropDownPanel(), nullptr);
}

TEST_F(PaletteLife, ReopenedPaletteShowsTheCurrentStyle)
{
    style->SetDroppedDown(true);
    style->SetDroppedDown(false);
    fake(style->FreeTimer())->fire();
    style->SetLineStyle(vcl::psDash);
    style->SetDroppedDown(true);
    auto *palette = static_cast<TppLineStylePalette *>(style->Palette());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->LineStyle(), vcl::psDash);
    EXPECT_TRUE(palette->Buttons()[2]->Down());
    EXPECT_FALSE(palette->Buttons()[0]->Down());
}

TEST_F(PaletteLife, NotFreedWhileOpen)
{
    style->SetDroppedDown(true);
    style->SetDroppedDown(false);
    style->SetDroppedDown(true); // opening stops the timer
    EXPECT_FALSE(fake(style->FreeTimer())->Enabled());
    fake(style->FreeTimer())->SetEnabled(true);
    fake(style->FreeTimer())->fire();
    EXPECT_NE(style->Palette(), nullptr);
}

TEST_F(PaletteLife, TornOffColourPaletteStaysWhileItsWindowShows)
{
    color->SetDroppedDown(true);
    auto *palette = color->ColorPalette();
    palette->TearOff();
    ASSERT_TRUE(palette->FloatWindow()->isVisible());
    EXPECT_FALSE(palette->isVisible());
    fake(color->FreeTimer())->fire();
    EXPECT_EQ(color->ColorPalette(), palette);
    // Once its window is closed, the next close of the drop-down frees it as usual.
    palette->FloatWindow()->hide();
    color->SetDroppedDown(true);
    color->SetDroppedDown(false);
    fake(color->FreeTimer())->fire();
    EXPECT_EQ(color->ColorPalette(), nullptr);
}

// ---- Choosing ---------------------------------------------------------------------------------------

using Choosing = ToolbarFixture;

TEST_F(Choosing, LineStyleEntrySetsTheButtonAndReports)
{
    int reports = 0;
    style->OnPaletteButtonClick = [&](TppToolbarButton *) { ++reports; };
    style->SetDroppedDown(true);
    auto *palette = static_cast<TppLineStylePalette *>(style->Palette());
    QTest::mouseClick(palette->Buttons()[3], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(style->LineStyle(), vcl::psDashDot);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_FALSE(style->DroppedDown());
}

TEST(LineStylePalette, UnmatchedStyleLeavesThePreviousEntryPressed)
{
    TppLineStylePalette palette;
    palette.SetLineStyle(vcl::psDot);
    palette.SetLineStyle(vcl::psInsideFrame);
    EXPECT_TRUE(palette.Buttons()[1]->Down());
}

TEST(LineThicknessPalette, ThirteenEntriesAndBothValuesPickOne)
{
    TppLineThicknessPalette palette;
    ASSERT_EQ(palette.Buttons().size(), 13);
    EXPECT_TRUE(palette.Buttons()[3]->Down()); // 0.75 pt single at the start
    palette.SetLineThickness(3);
    palette.SetLineStyle(lsDouble);
    EXPECT_TRUE(palette.Buttons()[10]->Down());
    EXPECT_FALSE(palette.Buttons()[7]->Down());
    int down = 0;
    for (TppToolbarButton *b : palette.Buttons())
        down += b->Down();
    EXPECT_EQ(down, 1);
}

TEST_F(Choosing, ThicknessEntrySetsBothValues)
{
    auto *thickness = new TppLineThicknessButton(toolbar);
    toolbar->addWidget(thickness);
    thickness->SetDroppedDown(true);
    QTest::mouseClick(thickness->Palette()->Buttons()[12], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(thickness->LineThickness(), 6.0f);
    EXPECT_EQ(thickness->LineStyle(), lsDouble);
}

TEST_F(Choosing, ColourBoxColoursTheButtonAndReports)
{
    int changes = 0;
    color->OnColorChange = [&](TppColorButton *) { ++changes; };
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    QTest::mouseClick(palette->ColorBoxes()[10], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(changes, 1);
    vcl::TColor chosen;
    bool clear;
    color->GetColor(chosen, clear);
    EXPECT_EQ(chosen, vcl::clRed);
    EXPECT_FALSE(clear);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(logicalPixel(color->Glyph(), 3, 13), QColor(Qt::red));
}

TEST_F(Choosing, CancelledColourChooserChangesNothing)
{
    int changes = 0;
    color->OnColorChange = [&](TppColorButton *) { ++changes; };
    color->SetPaletteColor(vcl::clBlue, false);
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    QTest::mouseClick(palette->MoreButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(chooser.colorDialogs, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(palette->SelectedColor(), vcl::clBlue);
}

TEST_F(Choosing, AcceptedColourChooserReportsTheColour)
{
    int changes = 0;
    color->OnColorChange = [&](TppColorButton *) { ++changes; };
    chooser.colorAnswer = vcl::TColor(0x336699);
    color->SetDroppedDown(true);
    QTest::mouseClick(color->ColorPalette()->MoreButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(changes, 1);
    vcl::TColor chosen;
    bool clear;
    color->GetColor(chosen, clear);
    EXPECT_EQ(chosen, vcl::TColor(0x336699));
}

TEST_F(Choosing, FillDefaultIsNoColour)
{
    color->SetColorKind(ckFill);
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    EXPECT_EQ(palette->DefaultCaption(), QStringLiteral("不填充"));
    QTest::mouseClick(palette->ColorBoxes()[0], Qt::LeftButton, {}, QPoint(5, 5));
    color->SetDroppedDown(true);
    QTest::mouseClick(palette->DefaultButton(), Qt::LeftButton, {}, QPoint(5, 5));
    vcl::TColor chosen;
    bool clear;
    color->GetColor(chosen, clear);
    EXPECT_TRUE(clear);
    EXPECT_EQ(logicalPixel(color->Glyph(), 3, 13).alpha(), 0);
}

TEST_F(Choosing, FontDefaultIsAutomatic)
{
    color->SetPaletteColor(vcl::clRed, false);
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    EXPECT_EQ(palette->DefaultCaption(), QStringLiteral("自动"));
    EXPECT_EQ(palette->MoreButton()->text(), QStringLiteral("更多的字体颜色..."));
    EXPECT_FALSE(palette->DefaultButton()->Down());
    EXPECT_TRUE(palette->ColorBoxes()[10]->Down());
    QTest::mouseClick(palette->DefaultButton(), Qt::LeftButton, {}, QPoint(5, 5));
    vcl::TColor chosen;
    bool clear;
    color->GetColor(chosen, clear);
    EXPECT_EQ(chosen, vcl::clWindowText);
    EXPECT_FALSE(clear);
}

TEST_F(Choosing, DisabledPaletteDisablesItsEntries)
{
    color->SetPaletteEnabled(false);
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    EXPECT_FALSE(palette->MoreButton()->isEnabled());
    EXPECT_FALSE(palette->ColorBoxes()[5]->isEnabled());
    color->SetPaletteEnabled(true);
    EXPECT_TRUE(palette->ColorBoxes()[5]->isEnabled());
}

TEST_F(Choosing, FontButtonAppliesOnlyAnAcceptedFont)
{
    auto *font = new TppFontButton(toolbar);
    toolbar->addWidget(font);
    int clicks = 0;
    font->OnClick = [&](TppToolbarButton *) { ++clicks; };
    QTest::mouseClick(font, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(chooser.fontDialogs, 1);
    EXPECT_EQ(clicks, 0);
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(14);
    chooser.fontAnswer = chosen;
    QTest::mouseClick(font, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(font->Font()->size(), 14);
}

// ---- Colour bar in the glyph ----------------------------------------------------------------------

struct BarCase
{
    const char *name;
    int kind;
    vcl::TColor color;
    bool clear;
};

const BarCase kBars[] = {
    {"FontRed", ckFont, vcl::clRed, false},
    {"LineNavy", ckLine, vcl::clNavy, false},
    {"FillYellow", ckFill, vcl::clYellow, false},
    {"HighlightClear", ckHighlight, vcl::clYellow, true},
};

class ColorBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ColorBar, FillsTheBottomFourRowsOnly)
{
    const BarCase &c = GetParam();
    TppColorButton button;
    button.SetColorKind(TppColorKind(c.kind));
    const QImage before = button.Glyph().toImage();
    button.SetColor(c.color, c.clear);
    ASSERT_EQ(logicalSize(button.Glyph()), QSize(16, 16));
    const QImage glyph = button.Glyph().toImage();
    for (int y = 12; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor pixel = logicalPixel(button.Glyph(), x, y);
            if (c.clear)
                EXPECT_EQ(pixel.alpha(), 0) << x << "," << y;
            else
                EXPECT_EQ(pixel, vcl::toQColor(c.color)) << x << "," << y;
        }
    // The picture above the bar stays as drawn.
    for (int y = 0; y < 12 * button.Glyph().devicePixelRatio(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            EXPECT_EQ(glyph.pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(ToolWn, ColorBar, ::testing::ValuesIn(kBars),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Tearing off and the float hint -----------------------------------------------------------------

using TearOff = ToolbarFixture;

TEST_F(TearOff, DraggingOutOfTheGripFloatsACopy)
{
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    ASSERT_TRUE(palette->ShowGrip());
    const QPoint grip = palette->GripRect().center();
    palette->MouseMovedTo(grip, true);
    EXPECT_TRUE(palette->GripHot());
    EXPECT_EQ(palette->FloatWindow(), nullptr);
    palette->MouseMovedTo(grip + QPoint(0, 30), true);

    TppFloatWindow *floating = palette->FloatWindow();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isVisible());
    EXPECT_FALSE(palette->isVisible());
    EXPECT_FALSE(color->DroppedDown());
    EXPECT_EQ(floating->windowTitle(), QStringLiteral("字体颜色"));
    EXPECT_EQ(floating->height(), palette->height() - 10);
    ASSERT_NE(palette->FloatMoreButton(), nullptr);
    EXPECT_EQ(palette->FloatMoreButton()->y(), palette->MoreButton()->y() - 8);
    EXPECT_EQ(palette->FloatColorBoxes().size(), 16);
    // The copies take the panel's place on the screen.
    EXPECT_EQ(floating->geometry().topLeft(), palette->mapToGlobal(QPoint(0, 8)));
}

// Torn off by its grip, the palette's window follows the pointer and stays where the button is
// released, the pointer keeping its place on the window; once released it no longer follows. The
// pointer's events go to the native windows as the window system sends them: to the panel while
// the press lasts on it, then to the window that has taken the pointer.
TEST_F(TearOff, TheTornOffWindowFollowsThePointerToWhereTheButtonIsReleased)
{
    QTest::mouseClick(color, Qt::LeftButton, {}, QPoint(color->width() - 5, 5));
    TppColorPalette *palette = color->ColorPalette();
    ASSERT_TRUE(palette && palette->isVisible());
    QWindow *panel = palette->windowHandle();
    const QPoint grip = palette->GripRect().center();
    const QPoint tornAt = grip + QPoint(0, 12);
    const QPoint pointerAtTearOff = palette->mapToGlobal(tornAt);
    QTest::mouseMove(panel, grip);
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    QTest::mouseMove(panel, tornAt);
    TppFloatWindow *floating = palette->FloatWindow();
    ASSERT_TRUE(floating && floating->isVisible());
    QCoreApplication::processEvents();
    const QPoint windowAtTearOff = floating->windowHandle()->framePosition();

    const QPoint release(600, 421);
    QWindow *torn = floating->windowHandle();
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(torn, floating->mapFromGlobal(pointerAtTearOff + (release - pointerAtTearOff) * step / 4));
    QTest::mouseRelease(torn, Qt::LeftButton, {}, floating->mapFromGlobal(release));
    QCoreApplication::processEvents();
    EXPECT_EQ(torn->framePosition(), windowAtTearOff + (release - pointerAtTearOff));
    EXPECT_TRUE(floating->isVisible());
    EXPECT_FALSE(palette->isVisible());

    const QPoint released = torn->framePosition();
    QTest::mouseMove(torn, floating->mapFromGlobal(release + QPoint(40, 30)));
    EXPECT_EQ(torn->framePosition(), released) << "a window let go of follows the pointer no more";
}

TEST_F(TearOff, ColourFromTheFloatingWindowAppliesAndKeepsIt)
{
    int changes = 0;
    color->OnColorChange = [&](TppColorButton *) { ++changes; };
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    palette->TearOff();
    QTest::mouseClick(palette->FloatColorBoxes()[14], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(changes, 1);
    vcl::TColor chosen;
    bool clear;
    color->GetColor(chosen, clear);
    EXPECT_EQ(chosen, vcl::clBlue);
    EXPECT_TRUE(palette->FloatWindow()->isVisible());
    EXPECT_TRUE(palette->FloatColorBoxes()[14]->Down());
    EXPECT_FALSE(palette->FloatDefaultButton()->Down());
}

TEST_F(TearOff, MovingWithinTheGripOrWithoutTheButtonDoesNot)
{
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    const QPoint grip = palette->GripRect().center();
    palette->MouseMovedTo(grip, true);
    palette->MouseMovedTo(grip + QPoint(10, 0), true);
    palette->MouseMovedTo(grip + QPoint(0, 30), false);
    EXPECT_EQ(palette->FloatWindow(), nullptr);
    EXPECT_TRUE(palette->isVisible());
}

TEST_F(TearOff, NoGripNoTearOff)
{
    style->SetDroppedDown(true);
    TppCustomPalette *palette = style->Palette();
    ASSERT_FALSE(palette->ShowGrip());
    palette->MouseMovedTo(QPoint(10, 5), true);
    palette->MouseMovedTo(QPoint(10, 40), true);
    EXPECT_FALSE(palette->GripHot());
    EXPECT_EQ(palette->FloatWindow(), nullptr);
}

TEST_F(TearOff, GripShiftsTheControls)
{
    TppDropDownPanel panel;
    panel.setFixedSize(100, 50);
    auto *child = new TppToolbarButton(&panel);
    child->move(3, 3);
    panel.SetShowGrip(true);
    EXPECT_EQ(child->y(), 13);
    EXPECT_EQ(panel.height(), 60);
    EXPECT_EQ(panel.GripRect(), QRect(QPoint(3, 3), QPoint(96, 7)));
    panel.SetShowGrip(false);
    EXPECT_EQ(child->y(), 3);
    EXPECT_EQ(panel.height(), 50);
}

TEST_F(TearOff, HintShowsOnTheGripAndGoesWhenTheCursorLeavesIt)
{
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    enter(palette);
    EXPECT_TRUE(ppHintShowTimer().Timer()->Enabled());
    EXPECT_EQ(ppHintShowTimer().Tag(), palette);

    QCursor::setPos(palette->mapToGlobal(palette->GripRect().center()));
    fake(ppHintShowTimer().Timer())->fire();
    QLabel &hint = ppFloatHintWindow();
    ASSERT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.text(), QStringLiteral("拖动获得这个菜单浮动"));
    EXPECT_TRUE(ppHintPollTimer().Timer()->Enabled());
    EXPECT_FALSE(ppHintShowTimer().Timer()->Enabled());

    fake(ppHintPollTimer().Timer())->fire();
    EXPECT_TRUE(hint.isVisible()); // still on the grip

    QCursor::setPos(palette->mapToGlobal(QPoint(20, 60)));
    fake(ppHintPollTimer().Timer())->fire();
    EXPECT_FALSE(hint.isVisible());
    EXPECT_FALSE(ppHintPollTimer().Timer()->Enabled());
}

TEST_F(TearOff, NoHintOffTheGrip)
{
    color->SetDroppedDown(true);
    TppColorPalette *palette = color->ColorPalette();
    enter(palette);
    QCursor::setPos(palette->mapToGlobal(QPoint(20, 60)));
    fake(ppHintShowTimer().Timer())->fire();
    EXPECT_FALSE(ppFloatHintWindow().isVisible());
}

TEST_F(TearOff, FreedPanelIsForgottenByTheHintTimers)
{
    {
        TppDropDownPanel panel;
        panel.show();
        enter(&panel);
        ASSERT_EQ(ppHintShowTimer().Tag(), &panel);
    }
    EXPECT_EQ(ppHintShowTimer().Tag(), nullptr);
    EXPECT_FALSE(ppHintShowTimer().Timer()->Enabled());
}

// The same tear-off with the X server's own pointer: the press on the grip, the moves and the
// release are real input, delivered and grabbed by the server, and where the torn-off window ends is
// read from the server.
using TearOffOnX11 = ToolbarFixture;

TEST_F(TearOffOnX11, TheTornOffWindowEndsWhereThePointerIsReleased)
{
    if (!dsgtest::XServer::available())
        GTEST_SKIP() << "needs Qt's X11 platform on an X server (ctest's designer_tests.x11)";
    dsgtest::XServer::sync(200);
    dsgtest::XServer::movePointer(color->mapToGlobal(QPoint(color->width() - 5, color->height() / 2)));
    dsgtest::XServer::pressButton();
    dsgtest::XServer::releaseButton();
    TppColorPalette *palette = color->ColorPalette();
    ASSERT_TRUE(palette && palette->isVisible()) << "the arrow opens the palette";
    ASSERT_TRUE(dsgtest::XServer::isViewable(palette));

    const QPoint grip = palette->mapToGlobal(palette->GripRect().center());
    const QPoint tornAt = grip + QPoint(0, 12);
    dsgtest::XServer::movePointer(grip);
    dsgtest::XServer::pressButton();
    dsgtest::XServer::movePointer(tornAt);
    TppFloatWindow *floating = palette->FloatWindow();
    ASSERT_TRUE(floating && floating->isVisible()) << "dragging out of the grip tears the palette off";
    const QRect atTearOff = dsgtest::XServer::geometry(floating);
    ASSERT_TRUE(atTearOff.isValid());

    const QPoint release(800, 421);
    for (int step = 1; step <= 5; ++step)
        dsgtest::XServer::movePointer(tornAt + (release - tornAt) * step / 5);
    dsgtest::XServer::releaseButton();
    const QPoint ended = dsgtest::XServer::geometry(floating).topLeft();
    const QPoint expected = atTearOff.topLeft() + (release - tornAt);
    EXPECT_EQ(ended, expected) << "the window ends at " << ended.x() << "," << ended.y() << ", not at " << expected.x() << ","
                               << expected.y() << " (the drop-down was at " << atTearOff.x() << "," << atTearOff.y() << ")";
    EXPECT_TRUE(dsgtest::XServer::isViewable(floating));
    EXPECT_FALSE(dsgtest::XServer::isViewable(palette));

    const QRect released = dsgtest::XServer::geometry(floating);
    dsgtest::XServer::movePointer(release + QPoint(60, 40));
    EXPECT_EQ(dsgtest::XServer::geometry(floating), released) << "a window let go of follows the pointer no more";
}

// ---- Docks and tool windows -----------------------------------------------------------------------

TEST(Dock, RowsAndPositionsReadBackAfterArranging)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(800, 500);
    TppDock top(&window, ppdpTop);
    auto makeToolbar = [&](const char *name) {
        auto *t = new TppToolbar(&window);
        t->setObjectName(QLatin1String(name));
        auto *b = new TppToolbarButton(t);
        b->SetGlyph(ppLoadGlyph(QStringLiteral("PPNEW")));
        t->addWidget(b);
        return t;
    };
    TppToolbar *standard = makeToolbar("Standard");
    TppToolbar *format = makeToolbar("Format");
    TppToolbar *draw = makeToolbar("Draw");
    top.InsertToolbar(draw, 1, 0);
    top.InsertToolbar(format, 0, 200);
    top.InsertToolbar(standard, 0, 0);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(top.DockRow(standard), 0);
    EXPECT_EQ(top.DockRow(format), 0);
    EXPECT_EQ(top.DockRow(draw), 1);
    EXPECT_LT(top.DockPos(standard), top.DockPos(format));
    EXPECT_EQ(top.Toolbars(), (QList<TppToolbar *>{standard, format, draw}));
    EXPECT_EQ(standard->DockedTo(), std::optional<TppDockPosition>(ppdpTop));
    TppDock bottom(&window, ppdpBottom);
    EXPECT_EQ(bottom.DockRow(standard), -1);
}

TEST(Dock, ToolWindowsDockLeftAndRightOnly)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    TppDock top(&window, ppdpTop);
    TppDock left(&window, ppdpLeft);
    auto *outline = new TppToolWindow(&window);
    EXPECT_FALSE(top.AddToolWindow(outline));
    EXPECT_FALSE(left.HasToolWindows());
    EXPECT_TRUE(left.AddToolWindow(outline));
    EXPECT_TRUE(left.HasToolWindows());
    EXPECT_FALSE(outline->isAreaAllowed(Qt::TopDockWidgetArea));
    EXPECT_TRUE(outline->isAreaAllowed(Qt::RightDockWidgetArea));
}

TEST(ToolWindow, HelpGoesThroughOnHelp)
{
    TppToolWindow window;
    QString file = QStringLiteral("Folnex.hlp"), key = QStringLiteral("TppLabel_Object;");
    bool call = true;
    window.DoHelp(file, key, call);
    EXPECT_TRUE(call);
    window.OnHelp = [](TppToolWindow *, QString &, QString &aKey, bool &aCall) {
        aKey = QStringLiteral("Outline");
        aCall = false;
    };
    window.DoHelp(file, key, call);
    EXPECT_EQ(key, QStringLiteral("Outline"));
    EXPECT_FALSE(call);
}

// ---- Glyphs -------------------------------------------------------------------------------------

const char *const kButtonGlyphs[] = {
    "PPNEW", "PPOPEN", "PPSAVE", "PPPAGESETUP", "PPPRINTPREVIEW", "PPCUT", "PPCOPY", "PPPASTE", "PPBOLD",
    "PPITALIC", "PPUNDERLINE", "PPALIGNLEFT", "PPALIGNCENTER", "PPALIGNRIGHT", "PPFULLJUSTIFY", "PPFONTNAME",
    "PPFONTSIZE", "PPFONTCOLOR", "PPLINECOLOR", "PPFILLCOLOR", "PPHIGHLIGHTCOLOR", "PPLINESTYLE",
    "PPLINETHICKNESS", "PPSELECTOBJECT", "PPALIGNLEFTEDGES", "PPALIGNRIGHTEDGES", "PPALIGNTOPEDGES",
    "PPALIGNBOTTOMEDGES", "PPALIGNHORIZONTALCENTERS", "PPALIGNVERTICALCENTERS", "PPCENTERHORIZONTALLY",
    "PPCENTERVERTICALLY", "PPSPACEHORIZONTALLY", "PPSPACEVERTICALLY", "PPGROWWIDTH", "PPSHRINKWIDTH",
    "PPGROWHEIGHT", "PPSHRINKHEIGHT", "PPNUDGEUP", "PPNUDGEDOWN", "PPNUDGELEFT", "PPNUDGERIGHT",
    "PPBRINGTOFRONT", "PPSENDTOBACK", "PPTRUETYPEFONT", "PPPRINTERFONT", "PPNOBITMAP", "PPNOREPORTBITMAP",
    "TPPLABEL", "TPPMEMO", "TPPRICHTEXT", "TPPSYSTEMVARIABLE", "TPPVARIABLE", "TPPIMAGE", "TPPSHAPE", "TPPLINE",
    "TPPBARCODE", "TPPDBTEXT", "TPPDBMEMO", "TPPDBRICHTEXT", "TPPDBCALC", "TPPDBIMAGE", "TPPDBBARCODE",
    "TPPREGION", "TPPSUBREPORT", "TPPCALC", "PPBAND", "PPGROUP", "PPGLOBAL", "PPDECLARATIONS", "PPEVENTS",
    "PPEVENTHANDLERS", "PPPROGRAMS", "PPCONTINUE", "PPDATAPIPELINE", "PPDATAVIEW", "PPFIELD", "PPSELECTED",
};

class ButtonGlyph : public ::testing::TestWithParam<const char *> {};

TEST_P(ButtonGlyph, IsADrawnSixteenBySixteenPicture)
{
    const QPixmap glyph = ppLoadBitmap(QLatin1String(GetParam()));
    ASSERT_FALSE(glyph.isNull());
    EXPECT_EQ(logicalSize(glyph), QSize(16, 16));
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            opaque += logicalPixel(glyph, x, y).alpha() > 128;
    EXPECT_GT(opaque, 12) << "hardly anything drawn";
}

INSTANTIATE_TEST_SUITE_P(ToolWn, ButtonGlyph, ::testing::ValuesIn(kButtonGlyphs),
                         [](const auto &i) { return std::string(i.param); });

TEST(Glyphs, ColourGlyphsLeaveTheBarRowsEmpty)
{
    for (const char *name : {"PPFONTCOLOR", "PPLINECOLOR", "PPFILLCOLOR", "PPHIGHLIGHTCOLOR"}) {
        const QImage image = ppLoadBitmap(QLatin1String(name)).toImage();
        const int ratio = int(image.devicePixelRatio());
        for (int y = 12 * ratio; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << name << " " << x << "," << y;
    }
}

TEST(Glyphs, EntryGlyphsFitTheirEntries)
{
    for (const TppLineThicknessEntry &e : ppLineThicknessEntries()) {
        const QPixmap glyph = ppLoadBitmap(QLatin1String(e.glyph));
        ASSERT_FALSE(glyph.isNull()) << e.glyph;
        EXPECT_LE(logicalSize(glyph).width(), 128) << e.glyph;
        EXPECT_LE(logicalSize(glyph).height(), 16) << e.glyph;
    }
    for (const char *name : {"PPSTYLESOLID", "PPSTYLEDOT", "PPSTYLEDASH", "PPSTYLEDASHDOT", "PPSTYLEDASHDOTDOT"}) {
        const QPixmap glyph = ppLoadBitmap(QLatin1String(name));
        ASSERT_FALSE(glyph.isNull()) << name;
        EXPECT_LE(logicalSize(glyph).width(), 98);
        EXPECT_LE(logicalSize(glyph).height(), 14);
    }
    EXPECT_EQ(logicalSize(ppLoadBitmap(QStringLiteral("PPPALETTECOLORBOX"))), QSize(12, 12));
}

TEST(Glyphs, MaskIsBlackWhereTheGlyphDraws)
{
    const QImage glyph = ppLoadBitmap(QStringLiteral("TPPLABEL")).toImage();
    const QImage mask = ppLoadBitmap(QStringLiteral("tpplabelmask")).toImage();
    ASSERT_EQ(mask.size(), glyph.size());
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            EXPECT_EQ(QColor(mask.pixel(x, y)), qAlpha(glyph.pixel(x, y)) >= 128 ? QColor(Qt::black) : QColor(Qt::white));
}

TEST(Glyphs, UnknownNamesFallBackToNoBitmap)
{
    EXPECT_TRUE(ppLoadBitmap(QStringLiteral("TPPNOSUCHCOMPONENT")).isNull());
    const QImage fallback = ppLoadGlyph(QStringLiteral("TPPNOSUCHCOMPONENT")).toImage();
    EXPECT_EQ(fallback, ppLoadBitmap(QStringLiteral("PPNOBITMAP")).toImage());
    EXPECT_EQ(ppLoadGlyph(QStringLiteral("TPPNOSUCHCOMPONENTMASK")).toImage(),
              ppLoadBitmap(QStringLiteral("PPNOBITMAPMASK")).toImage());
    EXPECT_TRUE(ppLoadBitmap(QStringLiteral("MASK")).isNull());
}

// ---- Looks ----------------------------------------------------------------------------------------

/// Draws every palette open, a torn-off palette and the glyph sheet. The pictures are written when
/// FOLIONEX_SCREENSHOTS names a folder, for a person to look at; otherwise only drawn.
TEST_F(TearOff, PalettesDrawAsTheyShow)
{
    const QString folder = qEnvironmentVariable("FOLIONEX_SCREENSHOTS");
    auto save = [&](QWidget *aWidget, const char *aName) {
        const QPixmap shot = aWidget->grab();
        EXPECT_FALSE(shot.isNull()) << aName;
        if (!folder.isEmpty())
            shot.save(QDir(folder).filePath(QLatin1String(aName) + QStringLiteral(".png")));
    };
    auto *thickness = new TppLineThicknessButton(toolbar);
    toolbar->addWidget(thickness);
    for (int kind : {ckFont, ckLine, ckFill, ckHighlight}) {
        auto *button = new TppColorButton(toolbar);
        toolbar->addWidget(button);
        button->SetColorKind(TppColorKind(kind));
        button->SetColor(vcl::TColor(kind == ckFont ? 0x0000FF : kind == ckLine ? 0x800000 : kind == ckFill ? 0x00FFFF : 0xFF00FF), false);
    }
    QApplication::processEvents();
    save(toolbar, "toolbar");
    color->SetPaletteColor(vcl::clRed, false);
    color->SetDroppedDown(true);
    save(color->Palette(), "palette-font-colour");
    // The window with the palette open over it, as the screen would show them together.
    QPixmap screen = window->grab();
    {
        QPainter painter(&screen);
        painter.drawPixmap(color->Palette()->pos() - window->geometry().topLeft(), color->Palette()->grab());
    }
    EXPECT_FALSE(screen.isNull());
    if (!folder.isEmpty())
        screen.save(QDir(folder).filePath(QStringLiteral("window-with-palette-open.png")));
    color->SetDroppedDown(false);
    thickness->SetLineThickness(3);
    thickness->SetLineStyle(lsDouble);
    thickness->SetDroppedDown(true);
    save(thickness->Palette(), "palette-line-thickness");
    thickness->SetDroppedDown(false);
    style->SetLineStyle(vcl::psDash);
    style->SetDroppedDown(true);
    save(style->Palette(), "palette-line-style");
    style->SetDroppedDown(false);
    color->SetColorKind(ckFill);
    color->SetDroppedDown(true);
    color->ColorPalette()->TearOff();
    save(color->ColorPalette()->FloatWindow(), "palette-fill-torn-off");
}

} // namespace

namespace {

// ---- Font name box ------------------------------------------------------------------------------

TEST(FontComboBox, RowHeightFollowsTheScreenResolution)
{
    EXPECT_EQ(TppFontComboBox::ItemHeight(96), 15);
    EXPECT_EQ(TppFontComboBox::ItemHeight(120), 18);
    EXPECT_EQ(TppFontComboBox::ItemHeight(144), 22);
}

TEST(FontComboBox, ScreenFontsAreListedOnce)
{
    TppFontComboBox box;
    box.RefreshFonts();
    ASSERT_GT(box.count(), 0);
    EXPECT_EQ(box.count(), box.FontList()->count());
    box.addItem(QStringLiteral("Kept Marker"));
    box.RefreshFonts();
    EXPECT_GE(box.findText(QStringLiteral("Kept Marker")), 0);
}

TEST(FontComboBox, ListedAndUnlistedNames)
{
    TppFontComboBox box;
    box.SelectFontName(QStringLiteral("Liberation Sans"));
    ASSERT_GE(box.currentIndex(), 0);
    const int index = box.currentIndex();
    vcl::Font *font = box.GetFont();
    EXPECT_EQ(font->name(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(int(font->charset()), int(box.FontList()->getFontInfo(index)->charSet));
    font->setCharset(vcl::GB2312_CHARSET);
    box.SelectFontName(QStringLiteral("No Such Family"));
    EXPECT_EQ(box.currentText(), QStringLiteral("No Such Family"));
    font = box.GetFont();
    EXPECT_EQ(font->name(), QStringLiteral("No Such Family"));
    EXPECT_EQ(font->charset(), vcl::GB2312_CHARSET);
}

TEST(FontComboBox, PrinterFontsRefillOnlyForAnotherPrinter)
{
    TppFontComboBox box;
    int asked = 0;
    box.OnGetPrinter = [&](TppFontComboBox *, TppCustomPrinter *&aPrinter) {
        ++asked;
        aPrinter = ppPrinter();
    };
    box.RefreshFonts();
    EXPECT_EQ(asked, 1);
    if (!ppPrinter()->GetDC())
        GTEST_SKIP() << "no printer context on this machine";
    EXPECT_EQ(box.PrinterName(), ppPrinter()->GetPrinterName());
    box.addItem(QStringLiteral("Kept Marker"));
    box.RefreshFonts();
    EXPECT_GE(box.findText(QStringLiteral("Kept Marker")), 0);
}

} // namespace

namespace {

// ---- Fonts in the settings ------------------------------------------------------------------------

TEST(SavedFont, EightKeysUnderThePrefix)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("designer.ini"));
    {
        vcl::IniFile ini(path);
        vcl::Font *font = vcl::make<vcl::Font>();
        font->setName(QStringLiteral("宋体"));
        font->setSize(10);
        font->setCharset(vcl::GB2312_CHARSET);
        font->setStyle(vcl::TFontStyles{vcl::fsBold, vcl::fsUnderline});
        ppSaveFont(ini, QStringLiteral("AutoLayout"), QStringLiteral("LabelFont"), *font);
        vcl::freeAndNil(font);
        EXPECT_EQ(ini.readSection(QStringLiteral("AutoLayout")),
                  (QStringList{"LabelFontName", "LabelFontSize", "LabelFontColor", "LabelFontCharset", "LabelFontBold",
                               "LabelFontItalic", "LabelFontUnderline", "LabelFontStrikeOut"}));
        EXPECT_EQ(ini.readString(QStringLiteral("AutoLayout"), QStringLiteral("LabelFontColor"), {}), QStringLiteral("-16777208"));
        EXPECT_EQ(ini.readString(QStringLiteral("AutoLayout"), QStringLiteral("LabelFontBold"), {}), QStringLiteral("1"));
        EXPECT_EQ(ini.readString(QStringLiteral("AutoLayout"), QStringLiteral("LabelFontItalic"), {}), QStringLiteral("0"));
    }
    vcl::IniFile ini(path);
    vcl::Font *font = vcl::make<vcl::Font>();
    ppLoadFont(ini, QStringLiteral("AutoLayout"), QStringLiteral("LabelFont"), *font);
    EXPECT_EQ(font->name(), QStringLiteral("宋体"));
    EXPECT_EQ(font->size(), 10);
    EXPECT_EQ(font->charset(), vcl::GB2312_CHARSET);
    EXPECT_EQ(font->color(), vcl::clWindowText);
    EXPECT_EQ(font->style(), (vcl::TFontStyles{vcl::fsBold, vcl::fsUnderline}));
    vcl::freeAndNil(font);
}

TEST(SavedFont, MissingKeysGiveTheDefaults)
{
    QTemporaryDir folder;
    vcl::IniFile ini(QDir(folder.path()).filePath(QStringLiteral("empty.ini")));
    vcl::Font *font = vcl::make<vcl::Font>();
    font->setName(QStringLiteral("Courier New"));
    font->setStyle(vcl::TFontStyles{vcl::fsItalic});
    font->setColor(vcl::clRed);
    ppLoadFont(ini, QStringLiteral("AutoLayout"), QStringLiteral("FieldFont"), *font);
    EXPECT_EQ(font->name(), QStringLiteral("Arial"));
    EXPECT_EQ(font->size(), 12);
    EXPECT_EQ(font->color(), vcl::clWindowText);
    EXPECT_EQ(font->charset(), vcl::DEFAULT_CHARSET);
    EXPECT_TRUE(font->style().isEmpty());
    vcl::freeAndNil(font);
}

} // namespace

namespace {
TEST(SavedFont, ReadsBothFormsOfSystemColours)
{
    QTemporaryDir folder;
    vcl::IniFile ini(QDir(folder.path()).filePath(QStringLiteral("colours.ini")));
    ini.writeString(QStringLiteral("Format"), QStringLiteral("AColor"), QStringLiteral("-16777208"));
    ini.writeString(QStringLiteral("Format"), QStringLiteral("BColor"), QStringLiteral("-2147483640"));
    ini.writeString(QStringLiteral("Format"), QStringLiteral("CColor"), QStringLiteral("255"));
    vcl::Font *font = vcl::make<vcl::Font>();
    ppLoadFont(ini, QStringLiteral("Format"), QStringLiteral("A"), *font);
    EXPECT_EQ(font->color(), vcl::clWindowText);
    ppLoadFont(ini, QStringLiteral("Format"), QStringLiteral("B"), *font);
    EXPECT_EQ(font->color(), vcl::clWindowText);
    ppLoadFont(ini, QStringLiteral("Format"), QStringLiteral("C"), *font);
    EXPECT_EQ(font->color(), vcl::clRed);
    vcl::freeAndNil(font);
}
} // namespace
