// tests/dialogs/ppPosDlgTest.cpp
// The position and band position dialogs: arrow steps and limits per unit, the rows a component or
// band shows, refused typing, and Apply, OK and Cancel against the component or band.
#include "components/ppMemo.h"
#include "core/ppForms.h"
#include "core/ppUtils.h"
#include "dialogs/ppBPosDlg.h"
#include "dialogs/ppPosDlg.h"
#include "tests/dialogs/DialogFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// ---- the arrows

struct ArrowCase
{
    // Ends up as the suffix of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char *name;
    TppUnitType units;
    double start;
    // +1 adds one step and -1 takes one off; the size of the step comes from the units, not from
    // here.
    int direction;
    // What happens around 0: None goes on from 0 to -1, FloorZero turns 0.05 - 0.1 into 0, and
    // StopAtZero holds a value that is 0 already but lets 0.05 pass to -0.05.
    TppArrowLimit limit;
    double expected;
};

class ArrowSteps : public ::testing::TestWithParam<ArrowCase>
{};

// Each case makes a single step. The cases pin the step per unit as well as the limit: 0.1 inch
// (1.2 to 1.3), 50 printer pixels (100 to 150), 1000 thousandths (2000 to 3000), 1 screen pixel
// (10 to 9) and 1 millimetre (0 to -1).
TEST_P(ArrowSteps, StepAndStop)
{
    const ArrowCase &c = GetParam();
    // Tenths have no exact binary form, so the comparison allows a few units in the last place.
    // Next to an expected 0 that allowance is practically nothing: double(0.1f) - 0.1 leaves about
    // 1.5e-9, which would fail here unless the function rounds it to 0.
    EXPECT_DOUBLE_EQ(ppArrowValue(c.start, ppSmallStep(c.units), c.direction, c.limit), c.expected);
}

// The cases are chosen in contrasting pairs: the same start and direction with another limit. 0
// millimetres stepped down stays 0 under FloorZero and becomes -1 under None; 0.05 inch stepped
// down ends at 0 under FloorZero and at -0.05 under StopAtZero. A new limit needs such a pair to
// show where it differs.
INSTANTIATE_TEST_SUITE_P(
    Units, ArrowSteps,
    ::testing::Values(
        ArrowCase{"LeftUpInInches", utInches, 1.2, +1, TppArrowLimit::FloorZero, 1.3},
        ArrowCase{"LeftUpInPrinterPixels", utPrinterPixels, 100, +1, TppArrowLimit::FloorZero, 150},
        ArrowCase{"WidthUpInThousandths", utMMThousandths, 2000, +1, TppArrowLimit::FloorZero, 3000},
        ArrowCase{"WidthDownInScreenPixels", utScreenPixels, 10, -1, TppArrowLimit::FloorZero, 9},
        ArrowCase{"WidthDownBelowZeroInInches", utInches, 0.05, -1, TppArrowLimit::FloorZero, 0},
        ArrowCase{"TopDownAtZeroInMillimetres", utMillimeters, 0, -1, TppArrowLimit::FloorZero, 0},
        ArrowCase{"OffsetDownAtZeroInMillimetres", utMillimeters, 0, -1, TppArrowLimit::None, -1},
        // A Single's 0.3 stepped down three times lands on 0, not on a few billionths.
        ArrowCase{"SingleNoiseRoundedAway", utInches, double(0.1f), -1, TppArrowLimit::StopAtZero, 0},
        ArrowCase{"PrintPositionDownFromHalfAStep", utInches, 0.05, -1, TppArrowLimit::StopAtZero, -0.05},
        ArrowCase{"PrintPositionDownAtZero", utInches, 0, -1, TppArrowLimit::StopAtZero, 0},
        ArrowCase{"PrintPositionUpAtZero", utInches, 0, +1, TppArrowLimit::StopAtZero, 0.1},
        ArrowCase{"FreeBarWidthBelowZero", utMillimeters, 0, -1, TppArrowLimit::None, -1}),
    [](const auto &aInfo) { return std::string(aInfo.param.name); });

// Counts and ratios pass their step directly instead of taking it from the units. FloorOne lets 2
// go to 1 and keeps 1 at 1, where a plain step would give 0.
TEST(ArrowCounts, BandsPerRecordAndRatio)
{
    EXPECT_EQ(ppArrowValue(1, 1, -1, TppArrowLimit::FloorOne), 1);
    EXPECT_EQ(ppArrowValue(2, 1, -1, TppArrowLimit::FloorOne), 1);
    EXPECT_EQ(ppArrowValue(0, 1, -1, TppArrowLimit::FloorZero), 0);
    // AboveZero shuts out 0 itself: 0.1 - 0.1 would be 0, so the value stays 0.1, while 2.0 has
    // room and goes to 1.9.
    EXPECT_DOUBLE_EQ(ppArrowValue(0.1, 0.1, -1, TppArrowLimit::AboveZero), 0.1);
    EXPECT_DOUBLE_EQ(ppArrowValue(2.0, 0.1, -1, TppArrowLimit::AboveZero), 1.9);
}

// ---- the position dialog

/// A mouse click on the upper (aDirection +1) or lower arrow of a number row.
void clickArrow(const TppNumberRow &aRow, int aDirection)
{
    TppUpDown *arrows = aRow.Arrows;
    // The x is the middle of the control and the y lies one pixel inside its top or bottom edge,
    // so the click falls clearly into one half: with a height of 20 that is y = 1 for up and y =
    // 18 for down.
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, aDirection > 0 ? 1 : arrows->height() - 2));
}

/// Types aText over the text of the row's edit and leaves the edit with Tab.
void typeInto(const TppNumberRow &aRow, const QString &aText)
{
    // The edit has to own the focus for the Tab below to take it away again. Focus only moves
    // within the active window, which is why the tests that type call setActiveWindow first.
    aRow.Edit->setFocus();
    aRow.Edit->selectAll();
    // Emptying the edit by its own key makes the result independent of aText: with an empty aText
    // no key follows, and the selected old text would otherwise stay.
    QTest::keyClick(aRow.Edit, Qt::Key_Delete);
    QTest::keyClicks(aRow.Edit, aText);
    // Leaving the edit is what hands the typed text to the dialog; no test that types this way
    // calls CommitEdit itself.
    QTest::keyClick(aRow.Edit, Qt::Key_Tab);
}

// Works in millimetres, so that one arrow step is 1 in the edit and 1000 in the component's mm
// properties, which count thousandths.
class PositionDialog : public dlgtest::DialogFixture
{
protected:
    void SetUp() override
    {
        // An override replaces the base set-up unless it calls it, and it goes first because the
        // next line already works on the report.
        DialogFixture::SetUp();
        report->SetUnits(utMillimeters);
    }
    // The component itself builds the dialog, which brings the component's values and its apply
    // handler with it. The dialog is not shown yet, and the caller has to end its life with
    // free().
    TppPositionDialog *openFor(TppComponent *aComponent)
    {
        // The cast is unchecked: it holds only as long as TppPositionDialog is the class
        // registered for the key, which RegisteredForItsKey tests.
        auto *dialog = static_cast<TppPositionDialog *>(aComponent->CreatePositionDialog());
        // ASSERT_NE can only be used in functions returning void, hence EXPECT_NE here.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
};

TEST_F(PositionDialog, RegisteredForItsKey)
{
    // Compares addresses: the registry has to answer with the very class info object of
    // TppPositionDialog, not with one that merely has the same name.
    EXPECT_EQ(ppGetFormClass(TppCustomPositionDialog::staticClassInfo()), &TppPositionDialog::staticClassInfo());
}

TEST_F(PositionDialog, LabelShowsNoStretchRowsAndIsShorter)
{
    TppLabel *text = label(QStringLiteral("Title"), header);
    TppPositionDialog *dialog = openFor(text);
    // Taken before ShowValues, because that call hides the rows the component has no use for and
    // shortens the dialog by their space.
    const int fullHeight = dialog->height();
    dialog->ShowValues();
    // The dialog is not on the screen in this test, so isVisible() would be false for every row.
    // isHidden() tells whether the row itself was hidden.
    for (auto f : {TppPositionDialog::pfBottomOffset, TppPositionDialog::pfOverFlowOffset, TppPositionDialog::pfStopPosition})
        EXPECT_TRUE(dialog->Row(f).Edit->isHidden()) << f;
    EXPECT_FALSE(dialog->Row(TppPositionDialog::pfHeight).Edit->isHidden());
    EXPECT_LT(dialog->height(), fullHeight);
    // The lower limit for the shortening: the buttons must still lie inside the window after the
    // rows are gone.
    EXPECT_GT(dialog->height(), dialog->btnApply->geometry().bottom());
    dialog->free();
}

TEST_F(PositionDialog, MemoShowsItsOffsetsAndTakesThem)
{
    auto *memo = vcl::make<TppMemo>(form);
    memo->setName(QStringLiteral("ppMemo1"));
    memo->SetBand(detail);
    // 30 by 10 millimetres at the band's origin. Top starts at 0 on purpose, so that the arrow
    // down meets its limit at the first click.
    memo->SetmmBounds(0, 0, 30000, 10000);
    TppPositionDialog *dialog = openFor(memo);
    // The lambda runs while the dialog is up, and runModal answers with the modal result. The last
    // click in the lambda therefore has to be one that closes the dialog.
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QApplication::setActiveWindow(dialog);
                           EXPECT_FALSE(dialog->Row(TppPositionDialog::pfBottomOffset).Edit->isHidden());
                           EXPECT_FALSE(dialog->Row(TppPositionDialog::pfOverFlowOffset).Edit->isHidden());
                           EXPECT_TRUE(dialog->Row(TppPositionDialog::pfStopPosition).Edit->isHidden());
                           // The bounds stop at 0; the offsets step below it.
                           clickArrow(dialog->Row(TppPositionDialog::pfTop), -1);
                           EXPECT_EQ(dialog->Row(TppPositionDialog::pfTop).Edit->text(), QStringLiteral("0"));
                           clickArrow(dialog->Row(TppPositionDialog::pfBottomOffset), -1);
                           EXPECT_EQ(dialog->Row(TppPositionDialog::pfBottomOffset).Edit->text(), QStringLiteral("-1"));
                           // Two clicks from 0 make 2 millimetres, which is the 2000 thousandths
                           // checked on the memo below.
                           clickArrow(dialog->Row(TppPositionDialog::pfOverFlowOffset), +1);
                           clickArrow(dialog->Row(TppPositionDialog::pfOverFlowOffset), +1);
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    // The checks below read the memo after the dialog is gone, so they see only what OK wrote into
    // it.
    dialog->free();
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_EQ(memo->mmTop(), 0);
    EXPECT_EQ(memo->mmOverFlowOffset(), 2000);
    EXPECT_EQ(memo->mmBottomOffset(), -1000);
}

// The limits belong to the arrows, not to typing: a number below 0 typed into an offset or into
// Left is accepted without a message, although the arrow of Top stops at 0.
TEST_F(PositionDialog, TypedNegativesAreTakenWithoutAWarning)
{
    auto *memo = vcl::make<TppMemo>(form);
    memo->setName(QStringLiteral("ppMemo1"));
    memo->SetBand(detail);
    memo->SetmmBounds(5000, 0, 30000, 10000);
    TppPositionDialog *dialog = openFor(memo);
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QApplication::setActiveWindow(dialog);
                           typeInto(dialog->Row(TppPositionDialog::pfBottomOffset), QStringLiteral("-2.5"));
                           typeInto(dialog->Row(TppPositionDialog::pfOverFlowOffset), QStringLiteral("-4"));
                           typeInto(dialog->Row(TppPositionDialog::pfLeft), QStringLiteral("-3"));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    dialog->free();
    EXPECT_TRUE(runner.messages.isEmpty()) << runner.messages.join(u'|').toStdString();
    // The fraction survives the conversion: -2.5 millimetres are -2500 thousandths.
    EXPECT_EQ(memo->mmBottomOffset(), -2500);
    EXPECT_EQ(memo->mmOverFlowOffset(), -4000);
}

// Each flag switches off two rows: ParentWidth takes Left and Width, ParentHeight takes Top and
// Height, and the rows of the other direction stay usable. The checks alternate between edit,
// arrows and label, because a row goes off as a whole.
TEST_F(PositionDialog, ParentWidthAndHeightDisableTheirRows)
{
    TppLabel *text = label(QStringLiteral("Title"), header);
    auto *dialog = openFor(text);
    // Has to be set before ShowValues, which turns the flag into the state of the rows.
    dialog->ParentWidth = true;
    dialog->ShowValues();
    EXPECT_FALSE(dialog->Row(TppPositionDialog::pfLeft).Edit->isEnabled());
    EXPECT_FALSE(dialog->Row(TppPositionDialog::pfWidth).Arrows->isEnabled());
    EXPECT_TRUE(dialog->Row(TppPositionDialog::pfTop).Edit->isEnabled());
    dialog->free();
    // A new dialog for the second flag, so that rows disabled by the first one cannot influence
    // the result.
    dialog = openFor(text);
    dialog->ParentHeight = true;
    dialog->ShowValues();
    EXPECT_FALSE(dialog->Row(TppPositionDialog::pfTop).Label->isEnabled());
    EXPECT_FALSE(dialog->Row(TppPositionDialog::pfHeight).Edit->isEnabled());
    EXPECT_TRUE(dialog->Row(TppPositionDialog::pfLeft).Edit->isEnabled());
    dialog->free();
}

TEST_F(PositionDialog, ArrowsStepInTheReportsUnitsAndStopAtZero)
{
    // The units are changed before the dialog is made, since the dialog gets them from the report
    // when it is built. The arrow step is then 0.1 instead of the 1 of millimetres.
    report->SetUnits(utInches);
    TppLabel *text = label(QStringLiteral("Title"), header);
    auto *dialog = openFor(text);
    dialog->SetLanguageIndex(0);
    dialog->Left = 1;
    // Half a step, so that one step down would land on -0.05 and has to be held at 0.
    dialog->Width = 0.05;
    dialog->ShowValues();
    // Arrow does the work of a click without a mouse event, so the dialog need not be shown here.
    dialog->Arrow(TppPositionDialog::pfLeft, +1);
    EXPECT_EQ(dialog->Row(TppPositionDialog::pfLeft).Edit->text(), QStringLiteral("1.1"));
    dialog->Arrow(TppPositionDialog::pfWidth, -1);
    EXPECT_EQ(dialog->Value(TppPositionDialog::pfWidth), 0);
    // The text is checked besides the value: a result a hair off 0 would show as something other
    // than a plain "0".
    EXPECT_EQ(dialog->Row(TppPositionDialog::pfWidth).Edit->text(), QStringLiteral("0"));
    dialog->free();
}

TEST_F(PositionDialog, RefusedTextWarnsAndKeepsTheValue)
{
    TppLabel *text = label(QStringLiteral("Title"), header);
    auto *dialog = openFor(text);
    dialog->ShowValues();
    const double width = dialog->Width;
    // Letters and an emptied edit are treated alike: both are refused, and the emptied edit does
    // not count as 0.
    for (const char *typed : {"abc", ""}) {
        // Cleared in each round, so that the comparison with a list of one entry means exactly one
        // warning per refusal.
        runner.messages.clear();
        // setText changes the edit without leaving it, so nothing is taken over until CommitEdit
        // is called.
        dialog->Row(TppPositionDialog::pfWidth).Edit->setText(QLatin1String(typed));
        EXPECT_FALSE(dialog->CommitEdit(TppPositionDialog::pfWidth)) << typed;
        EXPECT_EQ(runner.messages, QStringList{ppLoadStr(377)}) << typed;
        EXPECT_EQ(dialog->Width, width) << typed;
    }
    // After two refusals the row still works: a valid number is accepted and replaces the kept
    // width.
    dialog->Row(TppPositionDialog::pfWidth).Edit->setText(QStringLiteral("40"));
    EXPECT_TRUE(dialog->CommitEdit(TppPositionDialog::pfWidth));
    EXPECT_EQ(dialog->Width, 40);
    dialog->free();
}

// One click on OK with letters in Top: the warning comes up in its own modal box, the dialog stays
// open for Top, and the other values the user changed are on the component already. Top, put
// right, goes with the next OK.
TEST_F(PositionDialog, OkWithLettersInTopStaysOpenButAppliesTheRest)
{
    TppLabel *text = label(QStringLiteral("Title"), header);
    text->SetBounds(10, 10, 50, 20);
    auto *dialog = openFor(text);
    dialog->SetLanguageIndex(0);
    // Message boxes are really shown here instead of being noted by the runner, and each one is
    // answered with Return. Only so can the test see whether a warning in its own modal loop
    // disturbs the dialog below it.
    testsupport::RealMessageBoxes boxes(testsupport::RealMessageBoxes::Answer::PressReturn);
    bool stayedOpen = false;
    double leftAfterOne = 0, widthAfterOne = 0, topAfterOne = 0;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QApplication::setActiveWindow(dialog);
                           // Left comes from typing and Width from an arrow, so both ways of
                           // changing a value are covered before Top is spoilt.
                           typeInto(dialog->Row(TppPositionDialog::pfLeft), QStringLiteral("30"));
                           clickArrow(dialog->Row(TppPositionDialog::pfWidth), +1);
                           QLineEdit *top = dialog->Row(TppPositionDialog::pfTop).Edit;
                           dlgtest::typeOver(top, QStringLiteral("abc"));
                           dlgtest::clickAsUser(dialog->btnOK, boxes);
                           // Read inside the run, as afterwards the dialog is closed anyway.
                           // mrNone means that OK did not leave a result behind that would end the
                           // modal loop.
                           stayedOpen = dialog->isVisible() && dialog->modalResult() == vcl::mrNone;
                           // The component is read between the two clicks on OK; after the second
                           // one it could no longer be told which click applied the values.
                           leftAfterOne = text->Left();
                           widthAfterOne = text->Width();
                           topAfterOne = text->Top();
                           dlgtest::typeOver(top, QStringLiteral("15"));
                           dlgtest::clickAsUser(dialog->btnOK, boxes);
                       }),
              vcl::mrOk);
    dialog->free();
    EXPECT_TRUE(stayedOpen);
    // One entry for both clicks: the first OK warned once, not again for the same text when the
    // focus moved, and the second had nothing to warn about.
    EXPECT_EQ(boxes.texts, QStringList{ppLoadStr(377)});
    EXPECT_NEAR(leftAfterOne, 30, 0.01);
    EXPECT_NEAR(widthAfterOne, 51, 0.01);
    // Top keeps its 10 while Left and Width have moved to 30 and 51, so a refused row holds back
    // only itself.
    EXPECT_NEAR(topAfterOne, 10, 0.01);
    EXPECT_NEAR(text->Top(), 15, 0.01);
}

// Apply is final: Cancel drops what was changed after it but does not take it back. Width goes
// from 50 to 51 before Apply and stays, Height goes from 20 to 21 after it and is back at 20.
TEST_F(PositionDialog, ApplyThenCancelKeepsTheAppliedBounds)
{
    TppLabel *text = label(QStringLiteral("Title"), header);
    text->SetBounds(10, 10, 50, 20);
    auto *dialog = openFor(text);
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           dialog->Arrow(TppPositionDialog::pfWidth, +1);
                           QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
                           dialog->Arrow(TppPositionDialog::pfHeight, +1);
                           QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
                       }),
              vcl::mrCancel);
    dialog->free();
    EXPECT_NEAR(text->Width(), 51, 0.01);
    EXPECT_NEAR(text->Height(), 20, 0.01);
}

TEST_F(PositionDialog, OkAppliesOnceAndCloses)
{
    TppLabel *text = label(QStringLiteral("Title"), header);
    text->SetBounds(10, 10, 50, 20);
    int applied = 0;
    auto *dialog = openFor(text);
    // The component's own handler is copied before it is replaced, because the counting handler
    // has to pass the call on; without that OK would count but leave Left at 10.
    auto apply = dialog->OnApply;
    dialog->OnApply = [&](TppCustomPositionDialog *aDialog) {
        ++applied;
        apply(aDialog);
    };
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           dialog->Arrow(TppPositionDialog::pfLeft, -1);
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    dialog->free();
    EXPECT_EQ(applied, 1);
    EXPECT_NEAR(text->Left(), 9, 0.01);
}

// ---- the band position dialog

class BandPositionDialog : public dlgtest::DialogFixture
{
protected:
    // Wires the dialog by hand, in place of the band's own code: the form comes from the registry,
    // and the band only gets values through the OnApply set here. The caller frees the dialog.
    TppBandPositionDialog *openFor(TppBand *aBand)
    {
        auto *dialog = static_cast<TppBandPositionDialog *>(ppMakeForm<TppCustomBandPositionDialog>(nullptr));
        EXPECT_NE(dialog, nullptr);
        // Has to come before the dialog's Units are copied from the report a few lines below;
        // changing the report later would not reach the dialog.
        report->SetUnits(utMillimeters);
        dialog->SetLanguageIndex(0);
        dialog->Band = aBand;
        dialog->Units = report->Units();
        dialog->OnApply = [aBand](TppCustomBandPositionDialog *aDialog) { aBand->ApplyPositionDialog(aDialog); };
        // The start values are set here and not read from the band, so the tests count from 40 and
        // 0 whatever the band holds.
        dialog->Height = 40;
        dialog->PrintCount = 0;
        return dialog;
    }
};

struct BandRowsCase
{
    const char *name;
    int band; // 0 the detail band, 1 the header, 2 the footer
    // Stands for the rows from bottom offset to print position: those stay visible and are only
    // disabled, unlike the two count rows, which are hidden.
    bool offsetsEnabled;
    bool countShown;
    bool perRecordShown;
};

// The fixture already is a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class BandPositionRows : public BandPositionDialog, public ::testing::WithParamInterface<BandRowsCase>
{};

TEST_P(BandPositionRows, FollowTheBandsPublishedProperties)
{
    const BandRowsCase &c = GetParam();
    auto *dialog = openFor(c.band == 0 ? detail : c.band == 1 ? header : footer);
    const int fullHeight = dialog->height();
    dialog->ShowValues();
    EXPECT_EQ(dialog->Row(TppBandPositionDialog::bpBottomOffset).Edit->isEnabled(), c.offsetsEnabled);
    EXPECT_EQ(dialog->Row(TppBandPositionDialog::bpPrintPosition).Arrows->isEnabled(), c.offsetsEnabled);
    EXPECT_EQ(!dialog->Row(TppBandPositionDialog::bpPrintCount).Edit->isHidden(), c.countShown);
    EXPECT_EQ(!dialog->Row(TppBandPositionDialog::bpBandsPerRecord).Edit->isHidden(), c.perRecordShown);
    // Shorter exactly when the bands per record row is hidden. In the cases below the print count
    // row is hidden together with it.
    EXPECT_EQ(dialog->height() < fullHeight, !c.perRecordShown);
    dialog->free();
}

INSTANTIATE_TEST_SUITE_P(Bands, BandPositionRows,
                         ::testing::Values(BandRowsCase{"Detail", 0, true, true, true},
                                           BandRowsCase{"Header", 1, true, false, false},
                                           BandRowsCase{"PageFooter", 2, false, false, false}),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

// A 0 typed for bands per record is corrected to 1 instead of being refused, and the edit shows
// the 1 at once, not only after OK.
TEST_F(BandPositionDialog, BandsPerRecordOfZeroShowsAndAppliesOne)
{
    auto *dialog = openFor(detail);
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QLineEdit *edit = dialog->Row(TppBandPositionDialog::bpBandsPerRecord).Edit;
                           edit->setFocus();
                           edit->setText(QStringLiteral("0"));
                           // Return commits the edit but leaves the dialog open, since the click
                           // on OK still has to follow.
                           QTest::keyClick(edit, Qt::Key_Return);
                           EXPECT_EQ(edit->text(), QStringLiteral("1"));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    dialog->free();
    // Read through the published property by its name, so the test checks the value that the band
    // publishes.
    EXPECT_EQ(ppGetOrdPropValue(detail, QStringLiteral("BandsPerRecord")), 1);
}

TEST_F(BandPositionDialog, ArrowsAndTypedCounts)
{
    auto *dialog = openFor(detail);
    dialog->ShowValues();
    // The two counts have different floors: print count stays at 0 when stepped down, bands per
    // record stays at 1.
    dialog->Arrow(TppBandPositionDialog::bpPrintCount, -1);
    EXPECT_EQ(dialog->PrintCount, 0);
    dialog->Arrow(TppBandPositionDialog::bpPrintCount, +1);
    EXPECT_EQ(dialog->PrintCount, 1);
    dialog->Arrow(TppBandPositionDialog::bpBandsPerRecord, -1);
    EXPECT_EQ(dialog->BandsPerRecord(), 1);
    dialog->Arrow(TppBandPositionDialog::bpBandsPerRecord, +1);
    EXPECT_EQ(dialog->Row(TppBandPositionDialog::bpBandsPerRecord).Edit->text(), QStringLiteral("2"));
    // "1.5" is a number but not a count, so it is refused just as letters are.
    for (const char *typed : {"1.5", "x"}) {
        runner.messages.clear();
        dialog->Row(TppBandPositionDialog::bpPrintCount).Edit->setText(QLatin1String(typed));
        EXPECT_FALSE(dialog->CommitEdit(TppBandPositionDialog::bpPrintCount)) << typed;
        EXPECT_EQ(runner.messages.size(), 1) << typed;
    }
    EXPECT_EQ(dialog->PrintCount, 1);
    dialog->free();
}

TEST_F(BandPositionDialog, HeightAndBottomOffsetStepAndTypeBelowZero)
{
    detail->SetmmBottomOffset(0);
    auto *dialog = openFor(detail);
    // Less than one step, so the arrow has to cross 0: 0.5 - 1 gives -0.5. A band's height has no
    // floor, whereas the width of a component is held at 0.
    dialog->Height = 0.5;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QApplication::setActiveWindow(dialog);
                           clickArrow(dialog->Row(TppBandPositionDialog::bpHeight), -1);
                           EXPECT_EQ(dialog->Row(TppBandPositionDialog::bpHeight).Edit->text(), QStringLiteral("-0.5"));
                           clickArrow(dialog->Row(TppBandPositionDialog::bpBottomOffset), -1);
                           EXPECT_EQ(dialog->Row(TppBandPositionDialog::bpBottomOffset).Edit->text(), QStringLiteral("-1"));
                           // Typing replaces what the arrows left, so the -3 becomes -3000
                           // thousandths and the -1 from the click leaves no trace.
                           typeInto(dialog->Row(TppBandPositionDialog::bpBottomOffset), QStringLiteral("-3"));
                           typeInto(dialog->Row(TppBandPositionDialog::bpHeight), QStringLiteral("20"));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    dialog->free();
    EXPECT_TRUE(runner.messages.isEmpty()) << runner.messages.join(u'|').toStdString();
    EXPECT_EQ(detail->mmBottomOffset(), -3000);
    EXPECT_NEAR(detail->Height(), 20, 0.01);
}

TEST_F(BandPositionDialog, ApplyThenCancelKeepsTheAppliedHeight)
{
    auto *dialog = openFor(detail);
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           dialog->Arrow(TppBandPositionDialog::bpHeight, +1);
                           dialog->Arrow(TppBandPositionDialog::bpPrintCount, +1);
                           QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
                           // Takes the dialog to 42 after Apply; Cancel drops it, which leaves the
                           // band at the 41 applied before.
                           dialog->Arrow(TppBandPositionDialog::bpHeight, +1);
                           QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
                       }),
              vcl::mrCancel);
    dialog->free();
    EXPECT_NEAR(detail->Height(), 41, 0.01);
    EXPECT_EQ(detail->PrintCount(), 1);
}

// The band's dialog does the same as the component's: one click on OK with letters in Height
// warns in a real box, stays open and has applied the print count changed before.
TEST_F(BandPositionDialog, OkWithLettersInHeightStaysOpenButAppliesTheCount)
{
    auto *dialog = openFor(detail);
    const double height = dialog->Height; // the last valid height: the one the dialog opened with
    testsupport::RealMessageBoxes boxes(testsupport::RealMessageBoxes::Answer::PressReturn);
    bool stayedOpen = false;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QApplication::setActiveWindow(dialog);
                           // Two clicks, so the count of 2 checked at the end can be told from a
                           // single step and from the 0 it started with.
                           clickArrow(dialog->Row(TppBandPositionDialog::bpPrintCount), +1);
                           clickArrow(dialog->Row(TppBandPositionDialog::bpPrintCount), +1);
                           dlgtest::typeOver(dialog->Row(TppBandPositionDialog::bpHeight).Edit, QStringLiteral("abc"));
                           dlgtest::clickAsUser(dialog->btnOK, boxes);
                           stayedOpen = dialog->isVisible() && dialog->modalResult() == vcl::mrNone;
                           // Ends the run without mending Height. Cancel does not undo what the
                           // first OK has applied, so the count stays on the band.
                           QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
                       }),
              vcl::mrCancel);
    dialog->free();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.texts, QStringList{ppLoadStr(377)});
    EXPECT_EQ(detail->PrintCount(), 2);
    EXPECT_NEAR(detail->Height(), height, 0.01);
}

TEST_F(BandPositionDialog, ChineseCaptionsFitTheLabelColumn)
{
    auto *dialog = openFor(detail);
    // bpCount is the end of the field values, so a field added before it is measured too.
    for (int f = 0; f < TppBandPositionDialog::bpCount; ++f) {
        const TppNumberRow &row = dialog->Row(TppBandPositionDialog::Field(f));
        // right() is the label's last pixel column, so an edit starting there or further right
        // does not cover the caption.
        EXPECT_GE(row.Edit->x(), row.Label->geometry().right()) << f;
        // Measured with the label's own font, so a caption that is cut off fails even when the
        // columns do not overlap.
        EXPECT_GE(row.Label->width(), row.Label->fontMetrics().horizontalAdvance(row.Label->text())) << f;
    }
    EXPECT_EQ(dialog->caption(), QStringLiteral("位置"));
    dialog->free();
}

} // namespace
