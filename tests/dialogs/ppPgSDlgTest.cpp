// tests/dialogs/ppPgSDlgTest.cpp
// The page setup dialog: the page picture's geometry (and that it ends on a page with no printable
// width), the arrow steps per unit, the positions grid and its normalisation of stored positions,
// warnings that keep the dialog open, and Cancel giving the report back.
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "dialogs/ppDlgUtils.h"
#include "dialogs/ppPgSDlg.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- the page picture

struct PictureCase
{
    const char *name;
    // Letter paper, for example, is 215900 by 279400, that is 215.9 by 279.4 mm.
    int width, height;                     // page, thousandths of a millimetre
    int left, right, top, bottom;          // margins
    int columns;
    double rowSpacing;
    bool wider;                            // the sheet is wider than high
    // Counts the dashes on the topmost line only, which should equal the number of columns when
    // there is room for them.
    int dashesPerLine;                     // -1: do not check
    bool noDashes;
};

class PagePicture : public ::testing::TestWithParam<PictureCase>
{
};

// Checks the layout as plain geometry, without a widget: the sheet must lie inside the control,
// and each dash must lie inside the text area.
TEST_P(PagePicture, FitsTheControlAndDrawsOneDashPerColumnAndLine)
{
    const PictureCase &c = GetParam();
    auto *def = vcl::make<TppPageDef>();
    def->setmmWidth(c.width);
    def->setmmHeight(c.height);
    def->setmmMarginLeft(c.left);
    def->setmmMarginRight(c.right);
    def->setmmMarginTop(c.top);
    def->setmmMarginBottom(c.bottom);
    const QSize size(152, 180);
    const TppPagePicture picture = ppLayoutPagePicture(size, *def, c.columns, c.rowSpacing);
    // The picture is held by value, so the page definition can go now, before the first fatal
    // check could leave the test and leak it.
    vcl::freeAndNil(def);
    ASSERT_TRUE(picture.drawn);
    EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(picture.sheet));
    // Scaling to the control must keep the sheet's direction, though the control itself is higher
    // than wide.
    EXPECT_EQ(picture.sheet.width() > picture.sheet.height(), c.wider);
    // The sheet is still drawn in these cases; only the dashes are missing, so the checks on them
    // end here.
    if (c.noDashes) {
        EXPECT_TRUE(picture.dashes.isEmpty());
        return;
    }
    // Fatal, because first() below needs at least one dash.
    ASSERT_FALSE(picture.dashes.isEmpty());
    const int firstY = picture.dashes.first().y1();
    int perLine = 0;
    for (const QLine &dash : picture.dashes) {
        EXPECT_GE(dash.x1(), picture.textArea.left());
        // QRect::right() is the last pixel inside, one less than left plus width. The added 1
        // therefore allows a dash to end exactly on the area's edge; bottom() below is treated the
        // same way.
        EXPECT_LE(dash.x2(), picture.textArea.right() + 1);
        EXPECT_LT(dash.y1(), picture.textArea.bottom() + 1);
        // The comparison adds 1 for each dash at the height of the first one, giving the number of
        // dashes on one line.
        perLine += dash.y1() == firstY;
    }
    if (c.dashesPerLine >= 0) {
        EXPECT_EQ(perLine, c.dashesPerLine);
    }
    // Lines every 5 pixels, every 8 with row spacing.
    const int secondY = std::find_if(picture.dashes.begin(), picture.dashes.end(),
                                     [&](const QLine &d) { return d.y1() != firstY; })->y1();
    EXPECT_EQ(secondY - firstY, c.rowSpacing > 0 ? 8 : 5);
}

// In the last two cases the margins take all or nearly all of the width: 215900 less twice 107950
// leaves 0, and less twice 100000 leaves 15900, or 3180 for each of five columns before any gap.
// Both must finish with a sheet but no dashes.
INSTANTIATE_TEST_SUITE_P(
    Pages, PagePicture,
    ::testing::Values(
        PictureCase{"LetterPortraitOneColumn", 215900, 279400, 6350, 6350, 6350, 6350, 1, 0, false, -1, false},
        PictureCase{"LetterLandscapeThreeColumns", 279400, 215900, 6350, 6350, 6350, 6350, 3, 0, true, 3, false},
        PictureCase{"A4TwoColumnsRowSpacing", 210000, 297000, 10000, 10000, 10000, 10000, 2, 0.1, false, 2, false},
        // The printable width is gone: the picture must end, without dashes.
        PictureCase{"NoPrintableWidthTwoColumns", 215900, 279400, 107950, 107950, 6350, 6350, 2, 0, false, 0, true},
        PictureCase{"NarrowPrintableWidthFiveColumns", 215900, 279400, 100000, 100000, 6350, 6350, 5, 0, false, 0,
                    true}));

TEST(PagePictureEmpty, APageWithoutSizeDrawsNothing)
{
    // No width or height is set on this definition. The layout has to report that it drew nothing
    // rather than scale by a missing size.
    auto *def = vcl::make<TppPageDef>();
    EXPECT_FALSE(ppLayoutPagePicture(QSize(152, 180), *def, 2, 0).drawn);
    vcl::freeAndNil(def);
}

// ---- the dialog

class PageSetupDialog : public dlgtest::DialogFixture
{
protected:
    // Fixes the unit before each test, so numbers typed into the edits mean inches unless a test
    // chooses another unit before open().
    void SetUp() override
    {
        DialogFixture::SetUp();
        report->SetUnits(utInches);
    }
    void TearDown() override
    {
        // As the dialog works on the fixture's report, it is released before the base fixture is
        // torn down; it is null if open() was never reached.
        if (dialog)
            dialog->free();
        DialogFixture::TearDown();
    }
    // From here on the dialog edits the report itself: arrows and typed values show up in its
    // printer setup at once, without OK. Values a test wants to compare with later must therefore
    // be read before they are changed.
    TppPageSetupDialog *open()
    {
        dialog = static_cast<TppPageSetupDialog *>(ppMakeForm<TppCustomPageSetupDialog>(nullptr));
        EXPECT_NE(dialog, nullptr);
        dialog->SetReport(report);
        dialog->SetLanguageIndex(0);
        return dialog;
    }
    // setText alone does not emit editingFinished, so the signal is sent by hand, as leaving the
    // edit or pressing Enter would do.
    static void type(QLineEdit *aEdit, const QString &aText)
    {
        aEdit->setText(aText);
        emit aEdit->editingFinished();
    }

    TppPageSetupDialog *dialog = nullptr;
};

struct StepCase
{
    const char *name;
    TppUnitType units;
    // The first is the step for paper width and height, the second the finer one for margins and
    // the like, both in the report's own unit.
    double paper, small;
};

class PageSetupSteps : public PageSetupDialog, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(PageSetupSteps, FollowTheReportsUnits)
{
    const StepCase &c = GetParam();
    // Replaces the inches from SetUp. It comes before open() so that the dialog meets the unit
    // when it takes the report.
    report->SetUnits(c.units);
    open();
    EXPECT_DOUBLE_EQ(dialog->PaperStep(), c.paper);
    EXPECT_DOUBLE_EQ(dialog->SmallStep(), c.small);
}

INSTANTIATE_TEST_SUITE_P(Units, PageSetupSteps,
                         ::testing::Values(StepCase{"ScreenPixels", utScreenPixels, 50, 1},
                                           StepCase{"Inches", utInches, 0.5, 0.1},
                                           StepCase{"Millimeters", utMillimeters, 5, 1},
                                           StepCase{"PrinterPixels", utPrinterPixels, 300, 50},
                                           StepCase{"MMThousandths", utMMThousandths, 5000, 1000}));

TEST_F(PageSetupDialog, ArrowsStepPaperByFiveAndMarginsByOneInMillimetres)
{
    report->SetUnits(utMillimeters);
    open();
    const float width = report->PrinterSetup()->PaperWidth();
    const float top = report->PrinterSetup()->MarginTop();
    // The last argument gives the direction: +1 adds one paper step of 5 mm, -1 takes off one
    // margin step of 1 mm.
    dialog->PaperSizeUpDown(dialog->edtPaperWidth, +1);
    dialog->MarginUpDown(dialog->edtMarginTop, -1);
    EXPECT_NEAR(report->PrinterSetup()->PaperWidth(), width + 5, 0.01);
    EXPECT_NEAR(report->PrinterSetup()->MarginTop(), top - 1, 0.01);
    // The edit must show the value as the setup now holds it, in the shared seven-digit form, not
    // merely the number the arrow worked out.
    EXPECT_EQ(dialog->edtMarginTop->text(), ppFormatGeneral7(report->PrinterSetup()->MarginTop()));
}

TEST_F(PageSetupDialog, ThreeColumnsFillTheGridFromTheLeftMargin)
{
    report->SetUnits(utInches);
    TppPrinterSetup *setup = report->PrinterSetup();
    setup->setMarginLeft(0.25f);
    setup->setMarginRight(0.25f);
    open();
    // A single column needs no positions, so the grid starts disabled and is turned on by the
    // change to three.
    EXPECT_FALSE(dialog->grdColPositions->isEnabled());
    type(dialog->edtColumns, QStringLiteral("3"));
    ASSERT_EQ(report->Columns(), 3);
    EXPECT_TRUE(dialog->grdColPositions->isEnabled());
    EXPECT_TRUE(dialog->edtColumnWidth->isEnabled());
    // Four grid columns for three page columns: column 0 is not a position, so page column i
    // stands in grid column i and at index i - 1 of the position list.
    ASSERT_EQ(dialog->grdColPositions->columnCount(), 4);
    const double w = report->ColumnWidth();
    // Each column starts one column width after the one before, counted from the left margin. With
    // a width of 2 the positions would be 0.25, 2.25 and 4.25.
    const QStringList expected{ppFormatGeneral7(0.25), ppFormatGeneral7(0.25 + w), ppFormatGeneral7(0.25 + 2 * w)};
    EXPECT_EQ(dialog->WorkingPositions(), expected);
    // The dialog's working list and the report's own list must agree straight away, before OK.
    EXPECT_EQ(report->ColumnPositions()->toStringList(), expected);
    for (int i = 1; i <= 3; ++i) {
        // Row 0 carries the numbered headings, row 1 the positions that can be edited.
        EXPECT_EQ(dialog->grdColPositions->item(0, i)->text(), ppLoadStr(372) + u' ' + QString::number(i));
        EXPECT_EQ(dialog->grdColPositions->item(1, i)->text(), expected.at(i - 1));
    }
}

struct PositionsCase
{
    const char *name;
    int columns;
    // Positions as an earlier report may hold them; their number need not match the column count.
    QStringList stored;
    int expectedCount;
};

class PositionsNormalisation : public PageSetupDialog, public ::testing::WithParamInterface<PositionsCase>
{
};

TEST_P(PositionsNormalisation, TheGridGetsOnePositionPerColumn)
{
    const PositionsCase &c = GetParam();
    report->SetColumns(c.columns);
    auto *list = vcl::make<vcl::StringList>();
    list->setStrings(c.stored);
    report->SetColumnPositions(list);
    vcl::freeAndNil(list);
    open();
    EXPECT_EQ(dialog->WorkingPositions().size(), c.expectedCount);
    // Opening alone brings the report's list to the right length, so code reading it later finds
    // one entry for each column, or none for a single column.
    EXPECT_EQ(report->ColumnPositions()->count(), c.expectedCount);
    // Every position cell can be read and edited without leaving the list.
    for (int i = 1; i < dialog->grdColPositions->columnCount() && c.columns > 1; ++i) {
        // Changing the cell's text sets off the dialog's handling at once. Grid column i must
        // write index i - 1; an index one too high would run past the list at the last column.
        dialog->grdColPositions->item(1, i)->setText(QStringLiteral("1.5"));
        EXPECT_EQ(dialog->WorkingPositions().at(i - 1), QStringLiteral("1.5"));
    }
}

// Only the number of entries is compared: a single column drops its two stored positions, one of
// three is filled up to three, and five for two columns are cut to two.
INSTANTIATE_TEST_SUITE_P(
    Stored, PositionsNormalisation,
    ::testing::Values(PositionsCase{"OneColumnPositionsCleared", 1, {"0.25", "2"}, 0},
                      PositionsCase{"TwoColumnsNoneRecomputed", 2, {}, 2},
                      PositionsCase{"ThreeColumnsOneStoredCompleted", 3, {"0.25"}, 3},
                      PositionsCase{"TwoColumnsFiveStoredCut", 2, {"0.25", "1", "2", "3", "4"}, 2},
                      PositionsCase{"TwoColumnsTwoStoredKept", 2, {"0.25", "4"}, 2}));

struct RefusedCase
{
    const char *name;
    const char *edit;  // object name of the edit typed into
    // The edit must be on the visible sheet to receive focus and key presses, so the test turns to
    // this one first.
    int sheet;         // the tab sheet that holds it
    bool enter;        // OK by Enter in the edit, else a mouse click on OK
};

class PageSetupRefused : public PageSetupDialog, public ::testing::WithParamInterface<RefusedCase>
{};

TEST_P(PageSetupRefused, ALetterWarnsAndKeepsTheDialogOpenUntilANumberIsTyped)
{
    const RefusedCase &c = GetParam();
    open();
    TppPrinterSetup *setup = report->PrinterSetup();
    const float top = setup->MarginTop();
    const int copies = setup->Copies();
    auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(c.edit));
    ASSERT_NE(edit, nullptr);
    // One test body serves both edits. This flag picks the valid value typed at the end and which
    // of the two settings should have changed.
    const bool margin = edit == dialog->edtMarginTop;
    auto typeInto = [&](const QString &aText) {
        dialog->pgcPageSetup->setCurrentIndex(c.sheet);
        dlgtest::typeOver(edit, aText);
        if (c.enter)
            QTest::keyClick(edit, Qt::Key_Return);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    };
    // The whole exchange takes place inside one modal run, so a result of mrOk proves that the
    // dialog stayed open through the refusals and closed after the valid number.
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QApplication::setActiveWindow(dialog);
                           typeInto(QStringLiteral("x"));
                           // A warning for the edit the press on OK left comes once the click is over.
                           EXPECT_TRUE(QTest::qWaitFor([&] { return !runner.messages.isEmpty(); }, 2000));
                           // Exactly one warning is expected at this point; a refused value must
                           // not be reported twice for the same attempt.
                           EXPECT_EQ(runner.messages, QStringList{ppLoadStr(377)});
                           EXPECT_EQ(dialog->modalResult(), vcl::mrNone);
                           // The letter must not have reached the setup in any form, so both
                           // settings are compared with the values read before typing.
                           EXPECT_FLOAT_EQ(setup->MarginTop(), top);
                           EXPECT_EQ(setup->Copies(), copies);
                           // A second click on OK with the letter still there does not close either.
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                           EXPECT_EQ(dialog->modalResult(), vcl::mrNone);
                           // A valid number clears the refusal: 0.5 for the margin, 3 for the
                           // copies, and this time OK closes the dialog.
                           typeInto(margin ? QStringLiteral("0.5") : QStringLiteral("3"));
                       }),
              vcl::mrOk);
    EXPECT_FALSE(runner.messages.isEmpty());
    // Each case also guards the other field: after the margin cases the copies are unchanged, and
    // after the copies case the top margin is.
    EXPECT_FLOAT_EQ(setup->MarginTop(), margin ? 0.5f : top);
    EXPECT_EQ(setup->Copies(), margin ? copies : 3);
}

INSTANTIATE_TEST_SUITE_P(Ways, PageSetupRefused,
                         ::testing::Values(RefusedCase{"MarginByMouse", "edtMarginTop", 4, false},
                                           RefusedCase{"MarginByEnter", "edtMarginTop", 4, true},
                                           RefusedCase{"CopiesByMouse", "edtCopies", 0, false}),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

struct AbandonCase
{
    const char *name;
    bool escape; // else a click on Cancel
};

class PageSetupAbandon : public PageSetupDialog, public ::testing::WithParamInterface<AbandonCase>
{
};

// Leaving an edit normally takes its text, and a click on Cancel can move the focus away first.
// Giving up must win over that: no warning and no changed margin.
TEST_P(PageSetupAbandon, ATypedValueIsNeitherTakenNorWarnedAbout)
{
    open();
    const float top = report->PrinterSetup()->MarginTop();
    dialog->pgcPageSetup->setCurrentIndex(4);
    // showModal blocks until the dialog closes, so the user's part is queued beforehand and runs
    // as soon as the modal event loop turns.
    QTimer::singleShot(0, dialog, [this] {
        QApplication::setActiveWindow(dialog);
        dialog->edtMarginTop->setFocus();
        // The text is no number, so any attempt to take it would show up as a message.
        QTest::keyClicks(dialog->edtMarginTop, QStringLiteral("x1"));
        if (GetParam().escape)
            QTest::keyClick(dialog->edtMarginTop, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        // If the dialog failed to close, showModal would never return. The failure is recorded and
        // the dialog closed by force, so the test run goes on.
        if (dialog->isModal() && dialog->modalResult() == vcl::mrNone) {
            ADD_FAILURE() << "still open";
            dialog->setModalResult(vcl::mrCancel);
        }
    });
    EXPECT_EQ(dialog->showModal(), vcl::mrCancel);
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_FLOAT_EQ(report->PrinterSetup()->MarginTop(), top);
}

INSTANTIATE_TEST_SUITE_P(Ways, PageSetupAbandon,
                         ::testing::Values(AbandonCase{"Escape", true}, AbandonCase{"Cancel", false}));

TEST_F(PageSetupDialog, ANumberThatIsNoNumberInTheGridIsRefusedAndPutBack)
{
    report->SetColumns(2);
    open();
    const QString before = dialog->WorkingPositions().at(1);
    // Grid column 2 is the second page column, hence index 1 in the position list read just above.
    dialog->grdColPositions->item(1, 2)->setText(QStringLiteral("abc"));
    EXPECT_EQ(runner.messages, QStringList{ppLoadStr(377)});
    // The refused text must vanish from the cell as well, or the grid would show something other
    // than what the report holds.
    EXPECT_EQ(dialog->grdColPositions->item(1, 2)->text(), before);
    EXPECT_EQ(report->ColumnPositions()->string(1), before);
}

TEST_F(PageSetupDialog, CancelGivesEverythingBack)
{
    TppPrinterSetup *setup = report->PrinterSetup();
    // The fixture holds the band under a more general type, and the column traversal checked below
    // needs the detail band's own.
    auto *detailBand = static_cast<TppDetailBand *>(detail);
    const float width = setup->PaperWidth();
    const float height = setup->PaperHeight();
    const float left = setup->MarginLeft();
    const QString document = setup->DocumentName();
    open();
    // The changes from here on touch printer setup, report and detail band alike, because each of
    // them has to be given back separately.
    dialog->OrientationClick(true);
    type(dialog->edtDocumentName, QStringLiteral("Customers"));
    type(dialog->edtPaperWidth, QStringLiteral("10"));
    type(dialog->edtMarginLeft, QStringLiteral("1"));
    type(dialog->edtColumns, QStringLiteral("3"));
    type(dialog->edtRowSpacing, QStringLiteral("0.2"));
    // Setting the index from code does not count as a user's choice and emits no activated signal,
    // so the change handler is called directly.
    dialog->cbxColumnTraversal->setCurrentIndex(1);
    dialog->cbxColumnTraversalChange();
    // These fatal checks prove that the edits really reached the report. Without them the test
    // would also pass if nothing had ever changed.
    ASSERT_EQ(report->Columns(), 3);
    ASSERT_EQ(setup->Orientation(), poLandscape);
    ASSERT_EQ(detailBand->ColumnTraversal(), ctLeftToRight);
    dialog->btnCancel->click();
    dialog->btnCancelClick();
    EXPECT_EQ(setup->Orientation(), poPortrait);
    EXPECT_FLOAT_EQ(setup->PaperWidth(), width);
    EXPECT_FLOAT_EQ(setup->PaperHeight(), height);
    EXPECT_FLOAT_EQ(setup->MarginLeft(), left);
    EXPECT_EQ(setup->DocumentName(), document);
    EXPECT_EQ(report->Columns(), 1);
    // Going to three columns filled this list; back at one column it must be empty again, not
    // merely shorter.
    EXPECT_EQ(report->ColumnPositions()->count(), 0);
    EXPECT_FLOAT_EQ(detailBand->BottomOffset(), 0);
    EXPECT_EQ(detailBand->ColumnTraversal(), ctTopToBottom);
}

/// Chooses the paper box's entry aName from its open list, as the user's click does.
void choosePaper(QComboBox *aBox, const QString &aName)
{
    const int index = aBox->findText(aName);
    // A fatal check can only return from a void function, and it leaves this helper rather than
    // the calling test.
    ASSERT_GE(index, 0) << aName.toStdString() << " is offered";
    aBox->showPopup();
    QAbstractItemView *list = aBox->view();
    // Lets the popup be shown and laid out; until then the entry has no dependable rectangle to
    // click on.
    QCoreApplication::processEvents();
    // An entry further down a long list may lie outside the viewport, where the click would miss
    // it.
    list->scrollTo(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index, 0)).center());
    QCoreApplication::processEvents();
}

// "Custom" is where the user starts a paper size of his own: it stays chosen while he types the
// size, although the setup still has the size of the paper it named before.
TEST_F(PageSetupDialog, CustomStaysChosenUntilTheSizeChanges)
{
    TppPrinterSetup *setup = report->PrinterSetup();
    open();
    dialog->show();
    QCoreApplication::processEvents();
    const QString named = dialog->cbxPaperNames->currentText();
    // The test needs to start from a named paper; from "Custom" the first choice would change
    // nothing and prove nothing.
    ASSERT_NE(named, QStringLiteral("Custom"));
    const float width = setup->PaperWidth();

    choosePaper(dialog->cbxPaperNames, QStringLiteral("Custom"));
    EXPECT_EQ(dialog->cbxPaperNames->currentText(), QStringLiteral("Custom"));
    EXPECT_FLOAT_EQ(setup->PaperWidth(), width) << "the size stays until the user types one";
    // Another field changed meanwhile leaves the choice alone.
    dialog->CopiesUpDown(+1);
    // The copies change may refresh the dialog from the setup, whose size still fits the named
    // paper. The box must not fall back to that name.
    EXPECT_EQ(dialog->cbxPaperNames->currentText(), QStringLiteral("Custom"));

    // A size of the user's own: no paper of that name, so still Custom, now from the setup.
    type(dialog->edtPaperWidth, QStringLiteral("7.3"));
    // The number is in inches, the unit chosen in SetUp.
    EXPECT_NEAR(setup->PaperWidth(), 7.3, 0.01);
    EXPECT_EQ(dialog->cbxPaperNames->currentText(), QStringLiteral("Custom"));

    // Back to the named paper: its size, and its name in the box.
    choosePaper(dialog->cbxPaperNames, named);
    EXPECT_EQ(dialog->cbxPaperNames->currentText(), named);
    // Choosing a name sets the size as well, so the 7.3 typed before is replaced by the paper's
    // own width.
    EXPECT_FLOAT_EQ(setup->PaperWidth(), width);
}

TEST_F(PageSetupDialog, LandscapeShowsAWiderPageAndTheLandscapePicture)
{
    open();
    dialog->show();
    dialog->OrientationClick(true);
    EXPECT_TRUE(dialog->rdbLandscape->isChecked());
    EXPECT_TRUE(dialog->imgPortrait->isHidden());
    EXPECT_FALSE(dialog->imgLandScape->isHidden());
    // The picture is read from the control that shows it, so this also covers the path from the
    // orientation change to the repainted page.
    const TppPagePicture &picture = dialog->PageImage->Picture();
    ASSERT_TRUE(picture.drawn);
    EXPECT_GT(picture.sheet.width(), picture.sheet.height());
    // Turning the page gives it another width, and the edit has to follow the setup instead of
    // keeping the old number.
    EXPECT_EQ(dialog->edtPaperWidth->text(), ppFormatGeneral7(report->PrinterSetup()->PaperWidth()));
}

TEST_F(PageSetupDialog, TheCaptionsComeFromTheUiTexts)
{
    open();
    EXPECT_EQ(dialog->caption(), ppLoadStr(218));
    EXPECT_EQ(dialog->rdbPortrait->text(), ppLoadStr(148));
    EXPECT_EQ(dialog->cbxColumnTraversal->itemText(0), ppLoadStr(1136));
    // A QLabel without a buddy shows an ampersand as an ordinary character, so an accelerator mark
    // in a UI text must not reach the label.
    EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("lblCollate"))->text().contains(u'&'));
}

// ---- shared number helpers

struct NumberCase
{
    const char *name;
    double value;
    const char *text;
};

class GeneralFormat : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(GeneralFormat, SevenDigitsWithAPoint)
{
    EXPECT_EQ(ppFormatGeneral7(GetParam().value), QString::fromLatin1(GetParam().text));
}

// Seven significant digits hide the noise of single precision: 0.1f as a double is about
// 0.100000001 and prints as "0.1", while 2.123456789 rounds up to "2.123457". Trailing zeros go,
// and a small exponent is written without padding, as "1E-5".
INSTANTIATE_TEST_SUITE_P(Numbers, GeneralFormat,
                         ::testing::Values(NumberCase{"Quarter", 0.25, "0.25"}, NumberCase{"SingleNoise", double(0.1f), "0.1"},
                                           NumberCase{"Whole", 8.5, "8.5"}, NumberCase{"Small", 0.00001, "1E-5"},
                                           NumberCase{"Rounded", 2.123456789, "2.123457"},
                                           NumberCase{"Zero", 0, "0"}, NumberCase{"Negative", -3.75, "-3.75"}));

} // namespace
