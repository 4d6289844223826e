// tests/dialogs/ppRepDlgTest.cpp
// The report and designer dialogs: grid options, about, data, calc order and page setting; and
// every dialog key of the report model answered by its registered form.
#include "components/ppVar.h"
#include "core/ppUtils.h"
#include "designer/ppTreeVw.h"
#include "dialogs/ppAbtDlg.h"
#include "dialogs/ppCODlg.h"
#include "dialogs/ppDatDlg.h"
#include "dialogs/ppGrdDlg.h"
#include "dialogs/ppPSDlg.h"
#include "tests/dialogs/DialogFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

namespace {

using ReportDialogs = dlgtest::DialogFixture;

// Asks the form registry for the dialog that answers Key and checks by cast that it is a T; a form
// of another class records a failure and comes back as null. The dialog is made without an owner,
// so each test that calls this ends with free().
template <class T, class Key>
T *make()
{
    auto *dialog = dynamic_cast<T *>(ppMakeForm<Key>(nullptr));
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

// ---- every key

TEST(RegisteredDialogs, EveryKeyHasItsForm)
{
    // Pairs a key class, the type the report model asks for, with the name of the form expected to
    // answer it. The names are compared as text, so the form classes need not be declared here. A
    // new dialog key needs a row of its own to be covered.
    const std::pair<const vcl::ClassInfo *, const char *> keys[] = {
        {&TppCustomPageSetupDialog::staticClassInfo(), "TppPageSetupDialog"},
        {&TppCustomGroupDialog::staticClassInfo(), "TppGroupDialog"},
        {&TppCustomPrintToFileSetupDialog::staticClassInfo(), "TppPrintToFileSetupDialog"},
        {&TppCustomPositionDialog::staticClassInfo(), "TppPositionDialog"},
        {&TppCustomBandPositionDialog::staticClassInfo(), "TppBandPositionDialog"},
        {&TppCustomBarCodeDialog::staticClassInfo(), "TppBarCodeDialog"},
        {&TppCustomFormatDialog::staticClassInfo(), "TppFormatDialog"},
        {&TppCustomMemoDialog::staticClassInfo(), "TppMemoDialog"},
        {&TppCustomDBCalcDialog::staticClassInfo(), "TppDBCalcDialog"},
        {&TppCustomDBTextDialog::staticClassInfo(), "TppDBTextDialog"},
        {&TppCustomShiftDialog::staticClassInfo(), "TppShiftDialog"},
        {&TppCustomDrillDownDialog::staticClassInfo(), "TppDrillDownDialog"},
        {&TppCustomCalcTimingDialog::staticClassInfo(), "TppCalcTimingDialog"},
        {&TppCustomMailMergeDialog::staticClassInfo(), "TppMailMergeDialog"},
        {&TppCustomGridDialog::staticClassInfo(), "TppGridDialog"},
        {&TppCustomAboutDialog::staticClassInfo(), "TppAboutDialog"},
        {&TppCustomDataDialog::staticClassInfo(), "TppDataDialog"},
        {&TppCustomCalcOrderDialog::staticClassInfo(), "TppCalcOrderDialog"},
        {&TppCustomPageSettingDialog::staticClassInfo(), "TppPageSettingDialog"},
    };
    for (const auto &[key, form] : keys) {
        const vcl::ClassInfo *registered = ppGetFormClass(*key);
        // Fatal, unlike the two checks below, because they dereference the class found. A key
        // without a form therefore ends the test here, with its name in the output, and later rows
        // are not looked at.
        ASSERT_NE(registered, nullptr) << key->name().toStdString();
        EXPECT_EQ(registered->name(), QLatin1String(form));
        // The name alone would not do: callers hold the form through its key type, so the
        // registered class must also descend from the key.
        EXPECT_TRUE(registered->inheritsFrom(*key)) << form;
    }
}

// ---- grid options

TEST_F(ReportDialogs, GridDialogSpacesOutsideTheRangeOpenAsEight)
{
    // One value below and one above the accepted spaces. Each opens as 8, and OK without any edit
    // writes that 8 back to GridSpacingX, while the 16 set for Y is within range and returns
    // unchanged.
    for (int stored : {0, 200}) {
        auto *dialog = make<TppGridDialog, TppCustomGridDialog>();
        dialog->SetLanguageIndex(0);
        dialog->GridSpacingX = stored;
        dialog->GridSpacingY = 16;
        dialog->DisplayGrid = true;
        EXPECT_EQ(runModal(dialog, [&] { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }), vcl::mrOk);
        EXPECT_EQ(dialog->GridSpacingX, 8) << stored;
        EXPECT_EQ(dialog->GridSpacingY, 16);
        EXPECT_TRUE(dialog->cbxDisplayGrid->isChecked());
        // The box shows the DisplayGrid value set above but cannot be changed by the user.
        EXPECT_FALSE(dialog->cbxDisplayGrid->isEnabled());
        dialog->free();
    }
    // Stored values are corrected silently on opening; the message belongs to values typed by the
    // user, as the next test shows.
    EXPECT_TRUE(runner.messages.isEmpty());
}

// Two attempts run inside one modal session: "1" is refused with string 349 and leaves the modal
// result at mrNone, so the dialog stays open; "128" is then accepted and the second click ends the
// session with mrOk.
TEST_F(ReportDialogs, GridDialogRefusedSpaceKeepsOkFromClosing)
{
    auto *dialog = make<TppGridDialog, TppCustomGridDialog>();
    dialog->SetLanguageIndex(0);
    dialog->GridSpacingX = 8;
    dialog->GridSpacingY = 8;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           // Qt gives keyboard focus to a widget of the active window, so the
                           // dialog has to be activated first for setFocus to take effect on the
                           // edit.
                           QApplication::setActiveWindow(dialog);
                           dialog->edtXGridSize->setFocus();
                           dialog->edtXGridSize->setText(QStringLiteral("1"));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                           EXPECT_EQ(dialog->modalResult(), vcl::mrNone);
                           EXPECT_EQ(runner.messages, QStringList{ppLoadStr(349)});
                           // The click on OK can take the focus away, so the edit gets it back
                           // before the second value is entered, as a user would do it.
                           dialog->edtXGridSize->setFocus();
                           dialog->edtXGridSize->setText(QStringLiteral("128"));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->GridSpacingX, 128);
    EXPECT_EQ(dialog->caption(), QStringLiteral("栅格选项"));
    EXPECT_EQ(dialog->cbxSnapToGrid->text(), QStringLiteral("对齐网络(&p)"));
    dialog->free();
}

// ---- about

/// The about box on a screen of 120 pixels per inch.
class TstAboutAt120 : public TppAboutDialog
{
    VCL_CLASS(TstAboutAt120, TppAboutDialog)
protected:
    // Answers just the two logical DPI queries, which Qt uses to turn point sizes into pixels;
    // sizes, depth and physical resolution still come from the real device. An 8 point font thus
    // measures 8 * 120 / 72 = 13.3 pixels high instead of 10.7 at 96 DPI.
    int metric(PaintDeviceMetric aMetric) const override
    {
        if (aMetric == PdmDpiX || aMetric == PdmDpiY)
            return 120;
        return TppAboutDialog::metric(aMetric);
    }
};

} // namespace

// Completes the VCL_CLASS declaration above. It stands at global scope, so the unnamed namespace
// is closed before it and reopened after it; the class name is still found, since members of an
// unnamed namespace are visible in the scope around it.
VCL_DEFINE_CLASS(TstAboutAt120)

namespace {

// Gives the x position just behind a label's text when drawn in Arial 8 on aDevice. The advance is
// measured with the device's DPI and rounded up, so a label at x 10 with an advance of 52.3 gives
// 10 + 53 = 63.
int rightOfArial8(QLabel *aText, QPaintDevice *aDevice)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    return aText->x() + int(std::ceil(QFontMetricsF(arial, aDevice).horizontalAdvance(aText->text())));
}

TEST_F(ReportDialogs, AboutBoxClosesWithOkAndKeepsItsSignsAt96Dpi)
{
    auto *dialog = make<TppAboutDialog, TppCustomAboutDialog>();
    // The positions are read before the dialog is shown, because showing it is what may move the
    // signs. At 96 DPI they must be the same afterwards; the next test covers the case where they
    // move.
    const QPoint company = dialog->lblCompanySign->pos();
    const QPoint edition = dialog->lblEditionSign->pos();
    const QPoint noticeEnd = dialog->lblNoticeEnd->pos();
    EXPECT_EQ(runModal(dialog, [&] { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }), vcl::mrOk);
    EXPECT_EQ(dialog->caption(), QStringLiteral("About Folionex"));
    EXPECT_EQ(dialog->lblCompanySign->text(), QStringLiteral("\u00AE"));
    EXPECT_EQ(dialog->lblCompanySign->pos(), company);
    EXPECT_EQ(dialog->lblEditionSign->pos(), edition);
    EXPECT_EQ(dialog->lblNoticeEnd->pos(), noticeEnd);
    EXPECT_GT(dialog->lblCompanySign->x(), dialog->lblCompany->x());
    // The last piece of the notice has to fit inside the dialog in both directions, or its end
    // would be cut off.
    EXPECT_LE(dialog->lblNoticeEnd->geometry().right(), dialog->width());
    EXPECT_GT(dialog->height(), dialog->lblNoticeEnd->geometry().bottom());
    dialog->free();
}

TEST_F(ReportDialogs, AboutBoxAt120DpiPlacesItsSignsAfterTheMeasuredTexts)
{
    // Created directly and not through make, because the registry answers the key with the plain
    // about box, not with this 120 DPI subclass.
    auto *dialog = vcl::make<TstAboutAt120>(nullptr);
    // Still the designed position, as the dialog has not been shown yet. The larger font must push
    // the sign to the right of it.
    const int companyAt96 = dialog->lblCompanySign->x();
    EXPECT_EQ(runModal(dialog, [&] { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }), vcl::mrOk);
    EXPECT_EQ(dialog->lblCompanySign->x(), rightOfArial8(dialog->lblCompany, dialog));
    EXPECT_EQ(dialog->lblEditionSign->x(), rightOfArial8(dialog->lblEdition, dialog));
    EXPECT_GT(dialog->lblCompanySign->x(), companyAt96);
    EXPECT_GT(dialog->height(), dialog->lblNoticeEnd->geometry().bottom());
    dialog->free();
}

// ---- data

class DataDialog : public ReportDialogs
{
protected:
    // Prepares a dialog that starts on the report's own pipeline. A null aDetail stands for a
    // report without a detail pipeline and hides the second list. Init comes after the report and
    // both pipelines are set, and the tests read the lists as soon as this returns, before the
    // dialog runs.
    TppDataDialog *open(TppDataPipeline *aDetail)
    {
        auto *dialog = make<TppDataDialog, TppCustomDataDialog>();
        dialog->SetReport(report);
        dialog->SetLanguageIndex(0);
        dialog->ReportPipeline = report->DataPipeline();
        dialog->DetailPipeline = aDetail;
        dialog->Init();
        return dialog;
    }
};

TEST_F(DataDialog, WithoutADetailPipelineOnlyTheReportsIsOfferedAndNoneRemovesIt)
{
    TppDataDialog *dialog = open(nullptr);
    EXPECT_TRUE(dialog->lbxDetailData->isHidden());
    EXPECT_EQ(dialog->lbxMasterData->currentItem()->text(), QStringLiteral("Customers"));
    // Row 0 is the entry for no pipeline, so real pipelines start at row 1. Choosing it and
    // pressing OK yields a null ReportPipeline.
    EXPECT_EQ(dialog->lbxMasterData->item(0)->text(), ppLoadStr(343));
    EXPECT_GT(dialog->height(), dialog->btnOK->geometry().bottom());
    // With the detail list hidden the dialog shrinks: its height ends below the OK button but
    // above the place where the hidden list would end.
    EXPECT_LT(dialog->height(), dialog->lbxDetailData->geometry().bottom());
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QListWidget *list = dialog->lbxMasterData;
                           // Item views take mouse events on their viewport, and visualItemRect is
                           // in viewport coordinates, so the click goes there and not to the list
                           // widget itself.
                           QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->ReportPipeline, nullptr);
    dialog->free();
}

TEST_F(DataDialog, DoubleClickSetsThePipelineAndCloses)
{
    // Without a pipeline the dialog opens on the "none" entry, so the result at the end can come
    // from the double click alone.
    report->SetDataPipeline(nullptr);
    TppDataDialog *dialog = open(pipeline);
    EXPECT_FALSE(dialog->lbxDetailData->isHidden());
    EXPECT_EQ(dialog->MasterName(), ppLoadStr(343));
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QListWidget *list = dialog->lbxMasterData;
                           // The row is looked up by text, so the test does not depend on the
                           // order of the list; value(0) gives null when nothing matches.
                           QListWidgetItem *item = list->findItems(QStringLiteral("Customers"), Qt::MatchExactly).value(0);
                           ASSERT_NE(item, nullptr);
                           const QPoint at = list->visualItemRect(item).center();
                           // The first click selects the row, and the double click then accepts
                           // it. No button is pressed, yet the dialog ends with mrOk.
                           QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                           QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->ReportPipeline, pipeline);
    // Choosing the report's pipeline leaves the detail choice as it was.
    EXPECT_EQ(dialog->DetailPipeline, pipeline);
    dialog->free();
}

// ---- calc order

class CalcOrder : public ReportDialogs
{
protected:
    // Gives each of the two bands three variables in the order A, B, C, the starting point for the
    // orders expected below. The base SetUp has to run first, as it provides the form and the
    // bands used here.
    void SetUp() override
    {
        ReportDialogs::SetUp();
        int n = 0;
        for (TppBand *band : {header, detail})
            for (const char *name : {"A", "B", "C"}) {
                auto *variable = vcl::make<TppVariable>(form);
                // The counter runs on across both bands, so component names stay unique: 1 to 3 in
                // the header, 4 to 6 in the detail band.
                variable->setName(QStringLiteral("ppVariable%1").arg(++n));
                // The letter comes first so that order and listed can compare by one character;
                // the band's name behind it keeps the two sets of user names apart.
                variable->SetUserName(QLatin1String(name) + band->name());
                variable->SetBand(band);
            }
    }
    // Reads the order from the band itself, whereas listed reads it from the dialog's list.
    // Comparing both shows that the model and the display agree.
    static QStringList order(TppBand *aBand)
    {
        QStringList names;
        for (int i = 0; i < aBand->VariableCount(); ++i)
            names << aBand->Variables(i)->GetUserName().left(1);
        return names;
    }
    /// The list's names, top to bottom, by their first letter.
    static QStringList listed(TppCalcOrderDialog *aDialog)
    {
        QStringList names;
        for (int i = 0; i < aDialog->lvVariables->topLevelItemCount(); ++i)
            names << aDialog->lvVariables->topLevelItem(i)->text(0).left(1);
        return names;
    }
    // Opens the dialog on aBand, whose variables are then in the list. The moves can be called
    // without running it modally, as the arrows change the band at once and not on OK.
    TppCalcOrderDialog *open(TppBand *aBand)
    {
        auto *dialog = make<TppCalcOrderDialog, TppCustomCalcOrderDialog>();
        dialog->SetLanguageIndex(0);
        dialog->SetReport(report);
        dialog->SetBand(aBand);
        return dialog;
    }
};

TEST_F(CalcOrder, ArrowsMoveAndStopAtTheEnds)
{
    TppCalcOrderDialog *dialog = open(detail);
    EXPECT_EQ(dialog->GetSelectedObject(), detail);
    EXPECT_EQ(dialog->lvVariables->topLevelItemCount(), 3);
    dialog->SelectVariable(0);
    // Row 0 is already at the top, so moving up changes nothing. The two moves down then give B,
    // A, C and B, C, A, and the third finds A at the end and leaves it there.
    dialog->spbMoveUpClick();
    EXPECT_EQ(order(detail), QStringList({"A", "B", "C"}));
    dialog->spbMoveDownClick();
    dialog->spbMoveDownClick();
    EXPECT_EQ(order(detail), QStringList({"B", "C", "A"}));
    EXPECT_EQ(listed(dialog), QStringList({"B", "C", "A"})) << "the list follows";
    EXPECT_EQ(dialog->lvVariables->indexOfTopLevelItem(dialog->lvVariables->currentItem()), 2) << "and keeps it chosen";
    dialog->spbMoveDownClick();
    EXPECT_EQ(order(detail), QStringList({"B", "C", "A"}));
    dialog->free();
}

TEST_F(CalcOrder, TheTreeShowsTheBandsAndADragReordersTheList)
{
    TppCalcOrderDialog *dialog = open(header);
    QStringList bands;
    for (int i = 0; i < dialog->tvBands->topLevelItemCount(); ++i)
        bands << dialog->tvBands->topLevelItem(i)->text(0);
    // The tree has one top-level node for each band of the report.
    EXPECT_EQ(bands.size(), report->BandCount()) << bands.join(u'|').toStdString();
    EXPECT_EQ(listed(dialog), QStringList({"A", "B", "C"}));
    // C dropped onto A takes A's place.
    ASSERT_TRUE(dialog->lvVariables->DropItem(header->Variables(2), header->Variables(0)));
    EXPECT_EQ(order(header), QStringList({"C", "A", "B"}));
    EXPECT_EQ(listed(dialog), QStringList({"C", "A", "B"}));
    dialog->free();
}

TEST_F(CalcOrder, ANameTypedIntoTheListRenamesTheVariable)
{
    TppCalcOrderDialog *dialog = open(detail);
    QTreeWidgetItem *item = dialog->lvVariables->topLevelItem(1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->flags() & Qt::ItemIsEditable);
    // QTreeWidget reports a changed text through the same itemChanged signal as a committed edit,
    // so setting it here stands for typing in the list.
    item->setText(0, QStringLiteral("Total"));
    EXPECT_EQ(detail->Variables(1)->GetUserName(), QStringLiteral("Total"));
    // A name another component has is refused with a message; the list shows the name kept.
    const QString taken = detail->Variables(0)->GetUserName();
    item->setText(0, taken);
    EXPECT_EQ(detail->Variables(1)->GetUserName(), QStringLiteral("Total"));
    EXPECT_EQ(item->text(0), QStringLiteral("Total"));
    // Putting the old name back changes the item's text once more, and that must not bring up a
    // second message.
    EXPECT_EQ(runner.messages.size(), 1) << runner.messages.join(u'|').toStdString();
    dialog->free();
}

struct CloseCase
{
    // Becomes part of the test's name, so it may hold letters, digits and underscores but no
    // spaces or dashes.
    const char *name;
    int way; // 0 OK, 1 Cancel, 2 Escape, 3 the close box
    // True when the new orders stay in the bands after closing this way, false when the orders
    // from before opening return.
    bool kept;
};

// Adds the parameter to CalcOrder, so each case starts with the same six variables in fresh bands.
class CalcOrderClose : public CalcOrder, public ::testing::WithParamInterface<CloseCase>
{};

// Changes both bands in one session and then closes in the way under test. In the detail band A
// goes down twice, giving B, C, A; in the header C goes up once, giving A, C, B.
TEST_P(CalcOrderClose, CancelAndEscapeGiveTheOrdersBack)
{
    const CloseCase &c = GetParam();
    TppCalcOrderDialog *dialog = open(detail);
    runModal(dialog, [&] {
        dialog->SelectVariable(0);
        QTest::mouseClick(dialog->spbMoveDown, Qt::LeftButton);
        QTest::mouseClick(dialog->spbMoveDown, Qt::LeftButton);
        // Switching bands before closing matters: Cancel has to restore the band edited earlier as
        // well as the one now shown.
        dialog->SetBand(header);
        dialog->SelectVariable(2);
        QTest::mouseClick(dialog->spbMoveUp, Qt::LeftButton);
        switch (c.way) {
        case 0: QTest::mouseClick(dialog->btnOK, Qt::LeftButton); break;
        case 1: QTest::mouseClick(dialog->btnCancel, Qt::LeftButton); break;
        case 2: QTest::keyClick(dialog, Qt::Key_Escape); break;
        default: {
            // A close event sent straight to the dialog acts as the window's close box. Unlike
            // Escape it keeps the new orders.
            QCloseEvent closeBox;
            QApplication::sendEvent(dialog, &closeBox);
            break;
        }
        }
    });
    // The dialog is gone before the orders are read, so the checks see what remains in the bands.
    dialog->free();
    EXPECT_EQ(order(detail), c.kept ? QStringList({"B", "C", "A"}) : QStringList({"A", "B", "C"}));
    EXPECT_EQ(order(header), c.kept ? QStringList({"A", "C", "B"}) : QStringList({"A", "B", "C"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, CalcOrderClose,
                         ::testing::Values(CloseCase{"OK", 0, true}, CloseCase{"Cancel", 1, false},
                                           CloseCase{"Escape", 2, false}, CloseCase{"CloseBoxKeeps", 3, true}),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

// ---- page setting

struct PageSettingCase
{
    const char *name;
    TppPageSettingType setting;
    // Handed in as ValidPages and expected back unchanged after OK, whichever button is checked.
    const char *pages;
    const char *checked; // the button checked on opening, empty for none
    // Differs from setting for the two kinds without a button, a single page and a page range,
    // which both turn into psAll.
    TppPageSettingType afterOk;
};

class PageSetting : public ReportDialogs, public ::testing::WithParamInterface<PageSettingCase>
{
protected:
    // Sets the values the dialog starts from. They have to be in place before it runs, since the
    // tests look at the checked button inside the modal session.
    TppPageSettingDialog *open(TppPageSettingType aSetting, const QString &aPages)
    {
        auto *dialog = make<TppPageSettingDialog, TppCustomPageSettingDialog>();
        dialog->SetLanguageIndex(0);
        dialog->SetReport(report);
        dialog->PageSetting = aSetting;
        dialog->ValidPages = aPages;
        return dialog;
    }
};

TEST_P(PageSetting, OkUntouchedGivesTheCheckedButtonsSetting)
{
    const PageSettingCase &c = GetParam();
    TppPageSettingDialog *dialog = open(c.setting, QLatin1String(c.pages));
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QString checked;
                           // Collects the name of the checked button. With none checked the string
                           // stays empty and so matches the empty name in the table.
                           for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
                               if (r->isChecked())
                                   checked = r->objectName();
                           EXPECT_EQ(checked, QLatin1String(c.checked));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->PageSetting, c.afterOk);
    EXPECT_EQ(dialog->ValidPages, QLatin1String(c.pages));
    dialog->free();
}

// A single page or a page range has no button: OK with none checked gives all pages.
INSTANTIATE_TEST_SUITE_P(Settings, PageSetting,
                         ::testing::Values(PageSettingCase{"All", psAll, "", "rdbAll", psAll},
                                           PageSettingCase{"PageList", psPageList, "1,3,5-12", "rdbPages", psPageList},
                                           PageSettingCase{"SinglePage", psSinglePage, "", "", psAll},
                                           PageSettingCase{"FirstPage", psFirstPage, "", "rdbFirstPage", psFirstPage},
                                           PageSettingCase{"LastPage", psLastPage, "", "rdbLastPage", psLastPage},
                                           PageSettingCase{"PageRange", psPageRange, "", "", psAll}),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

// A plain test may share the parameterized fixture for its open method, but it has no parameter,
// so GetParam must not be called here.
TEST_F(PageSetting, TypedPagesAndAnEmptyList)
{
    TppPageSettingDialog *dialog = open(psAll, QString());
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           // The click lands on the round indicator at the left edge, at half
                           // height. A radio button reacts to its indicator and text, and the
                           // centre of a wide button may lie beyond both.
                           QTest::mouseClick(dialog->rdbPages, Qt::LeftButton, {}, QPoint(8, dialog->rdbPages->height() / 2));
                           EXPECT_TRUE(dialog->rdbPages->isChecked());
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                           // An empty list with the pages button checked is refused: string 32 is
                           // shown and the dialog stays open for the correction that follows.
                           EXPECT_EQ(runner.messages, QStringList{ppLoadStr(32)});
                           EXPECT_EQ(dialog->modalResult(), vcl::mrNone);
                           dialog->edtPages->setText(QStringLiteral("1,3,5-12"));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->PageSetting, psPageList);
    EXPECT_EQ(dialog->ValidPages, QStringLiteral("1,3,5-12"));
    // Ranges are expanded with both ends included: 1 and 3 are two pages, 5 to 12 are eight more.
    EXPECT_EQ(dialog->PageList.count(), 10);
    dialog->free();
}

// The dialog opens with no button checked here, and the setting comes from an explicit choice, not
// from the fallback used when nothing is chosen.
TEST_F(PageSetting, ChoosingAllOnASinglePageSettingGivesAll)
{
    TppPageSettingDialog *dialog = open(psSinglePage, QString());
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QTest::mouseClick(dialog->rdbAll, Qt::LeftButton, {}, QPoint(8, dialog->rdbAll->height() / 2));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->PageSetting, psAll);
    dialog->free();
}

TEST_F(PageSetting, AHugeRangeIsCapped)
{
    TppPageSettingDialog *dialog = open(psPageList, QStringLiteral("1-999999999"));
    EXPECT_EQ(runModal(dialog, [&] { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }), vcl::mrOk);
    EXPECT_EQ(dialog->PageSetting, psPageList);
    // The text is accepted and OK still closes, but the expanded list stays below a million
    // entries instead of growing to 999999999. The exact limit is not fixed by this test.
    EXPECT_LT(dialog->PageList.count(), 1000000);
    EXPECT_EQ(dialog->caption(), QStringLiteral("页面设置"));
    // Taller than one line of its font, so the description wraps instead of being cut off.
    EXPECT_GT(dialog->lblDescription->height(), dialog->lblDescription->fontMetrics().height());
    dialog->free();
}

} // namespace

namespace {

/// The band's CalcOrder item on real variables: their CalcOrder follows the arrows and comes back
/// on Cancel.
TEST_F(ReportDialogs, CalcOrderOfVariablesThroughTheBand)
{
    QList<TppVariable *> variables;
    for (int i = 0; i < 3; ++i) {
        auto *v = vcl::make<TppVariable>(form);
        v->setName(QStringLiteral("ppVariable%1").arg(i + 1));
        v->SetBand(detail);
        variables << v;
    }
    // Joining the band numbers the variables 0, 1, 2. The checks in the loop below count on this
    // start, so a difference ends the test here.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(variables[i]->CalcOrder(), i);
    // Cancel comes first because it restores the order, which lets the OK round start from 0, 1, 2
    // again. There the first variable moves to 1 and the second takes 0.
    for (bool ok : {false, true}) {
        // The script has to be registered before the dialog is requested, because
        // ShowCalcOrderDialog does not return until the dialog has been closed.
        answerWhenShown<TppCalcOrderDialog>([ok](TppCalcOrderDialog *aDialog) {
            aDialog->SelectVariable(0);
            QTest::mouseClick(aDialog->spbMoveDown, Qt::LeftButton);
            QTest::mouseClick(ok ? aDialog->btnOK : aDialog->btnCancel, Qt::LeftButton);
        });
        detail->ShowCalcOrderDialog();
        EXPECT_EQ(variables[0]->CalcOrder(), ok ? 1 : 0) << ok;
        EXPECT_EQ(variables[1]->CalcOrder(), ok ? 0 : 1) << ok;
    }
}

} // namespace

namespace {

/// The page style's PageSetting item: OK on a page range, which no button stands for, prints the
/// style on all pages; Pages typed there switch it to the list.
TEST_F(ReportDialogs, PageStyleOkOnAPageRangeGivesAllAndTypedPagesAList)
{
    auto *style = vcl::make<TppPageStyle>(form);
    style->setName(QStringLiteral("ppPageStyle1"));
    style->SetReport(report);
    // Taking the script as a std::function states the dialog type in its signature, so
    // answerWhenShown can deduce it; from a bare lambda it could not, which is why the call in the
    // test above names the type.
    auto answer = [](std::function<void(TppPageSettingDialog *)> aScript) { answerWhenShown(std::move(aScript)); };
    style->SetPageSetting(psPageRange);
    // The range 2 to 4 is chosen so that page 3 lies inside it and page 5 outside.
    style->SetStartPage(2);
    style->SetEndPage(4);
    answer([](TppPageSettingDialog *aDialog) { QTest::mouseClick(aDialog->btnOK, Qt::LeftButton); });
    style->ShowPageSettingDialog();
    EXPECT_EQ(style->PageSetting(), psAll);
    EXPECT_TRUE(style->IsPageSelected(3, 10));
    // This is the telling check: page 5 was not in the old range, so its selection shows that the
    // range no longer applies.
    EXPECT_TRUE(style->IsPageSelected(5, 10));
    answer([](TppPageSettingDialog *aDialog) {
        // Clicking into the edit is enough to check the pages button, so the keys typed next count
        // as a list without the button being clicked.
        QTest::mouseClick(aDialog->edtPages, Qt::LeftButton);
        EXPECT_TRUE(aDialog->rdbPages->isChecked());
        QTest::keyClicks(aDialog->edtPages, QStringLiteral("1,3"));
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    style->ShowPageSettingDialog();
    // The second session started from psAll, left by the first, and the typed list replaces it in
    // the style together with its text.
    EXPECT_EQ(style->PageSetting(), psPageList);
    EXPECT_EQ(style->ValidPages(), QStringLiteral("1,3"));
}

} // namespace
