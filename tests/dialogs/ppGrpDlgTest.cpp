// tests/dialogs/ppGrpDlgTest.cpp
// The groups dialog: what is enabled for the breaks and groups a report offers, the check box
// rules, Add, Insert, Delete and reordering, and what OK and Cancel leave in the report.
#include "core/ppGroup.h"
#include "core/ppUtils.h"
#include "designer/ppIniStorage.h"
#include "dialogs/ppGrpDlg.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Drives the groups dialog through its widgets and click handlers and compares three places: the
// controls, the dialog's working copies reached through Copy(i), and the report's own groups. A
// test first prepares the report, then open() hands it to the dialog and fills the controls. Edits
// stay in the copies until btnOKClick carries them to the report, so checks before OK look at the
// copies and checks after it look at the report. Warnings are collected in runner.messages.
FOLIONEX_PRINT_CASES_BY_NAME

class GroupDialog : public dlgtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The dialog keeps its place in the settings storage: a file of this test's own.
        m_previousStorage = TppIniStoragePlugIn::StorageName();
        // The storage name is global, so the old one is put back in TearDown. It has to be set
        // before open(), because the dialog comes up with the place and size stored there.
        TppIniStoragePlugIn::SetStorageName(m_folder.filePath(QStringLiteral("Folnex.ini")));
    }
    void TearDown() override
    {
        // A test that frees the dialog itself must either open another or set the pointer to null,
        // or it would be freed twice here. The dialog goes before the base fixture, as it was
        // given that fixture's report.
        if (dialog)
            dialog->free();
        TppIniStoragePlugIn::SetStorageName(m_previousStorage);
        DialogFixture::TearDown();
    }
    TppGroupDialog *open()
    {
        // The form is asked for by its base class, so the cast holds only while TppGroupDialog is
        // what ppMakeForm gives for TppCustomGroupDialog.
        dialog = static_cast<TppGroupDialog *>(ppMakeForm<TppCustomGroupDialog>(nullptr));
        EXPECT_NE(dialog, nullptr);
        dialog->SetReport(report);
        dialog->SetLanguageIndex(0);
        // Comes last because it fills the controls from the report set above; groups, pipeline and
        // columns have to be in place before it runs.
        dialog->FillDialog();
        return dialog;
    }
    // Reads the report and not the dialog's copies, so it shows only what has really reached the
    // report.
    QStringList breakNames() const
    {
        QStringList names;
        for (int i = 0; i < report->GroupCount(); ++i)
            names << report->Groups(i)->BreakName();
        return names;
    }

    // Null while no dialog is open; TearDown relies on that.
    TppGroupDialog *dialog = nullptr;
    QTemporaryDir m_folder;
    QString m_previousStorage;
};

// ---- enabling by what the report offers

struct OfferCase
{
    const char *name;
    // False takes the fixture's pipeline off the report.
    bool pipeline;   // data breaks
    bool texts;      // custom breaks
    int groups;
    // The cases below are filled in by position, with these seven flags last. TextsOnly reads
    // false, false, true, true, true, false, false: data breaks off, custom breaks enabled and
    // checked, Add on, Delete and the group controls off.
    bool dataEnabled, dataChecked, customEnabled, customChecked, addEnabled, deleteEnabled, groupControls;
};

class GroupDialogOffers : public GroupDialog, public ::testing::WithParamInterface<OfferCase>
{
};

TEST_P(GroupDialogOffers, EnableWhatCanApply)
{
    const OfferCase &c = GetParam();
    if (!c.pipeline)
        report->SetDataPipeline(nullptr);
    // One label in the header is enough to make custom breaks available.
    if (c.texts)
        label(QStringLiteral("Title"), header);
    for (int i = 0; i < c.groups; ++i)
        group(QStringLiteral("Country"));
    open();
    EXPECT_EQ(dialog->rdbDataField->isEnabled(), c.dataEnabled);
    EXPECT_EQ(dialog->rdbDataField->isChecked(), c.dataChecked);
    EXPECT_EQ(dialog->rdbCustomField->isEnabled(), c.customEnabled);
    EXPECT_EQ(dialog->rdbCustomField->isChecked(), c.customChecked);
    EXPECT_EQ(dialog->btnAdd->isEnabled(), c.addEnabled);
    EXPECT_EQ(dialog->btnDelete->isEnabled(), c.deleteEnabled);
    EXPECT_EQ(dialog->cbxNewPage->isEnabled(), c.groupControls);
    EXPECT_EQ(dialog->edtNewPageThreshold->isEnabled(), c.groupControls);
    // Opening selects the first group: the case with two groups expects 0, those without groups
    // expect -1.
    EXPECT_EQ(dialog->SelectedIndex(), c.groups > 0 ? 0 : -1);
}

// Add depends on there being something to break on, Delete and the group controls on there being a
// group. Where both kinds of break are offered, as in BothNoGroups, the data field is the one
// checked.
INSTANTIATE_TEST_SUITE_P(
    Reports, GroupDialogOffers,
    ::testing::Values(
        OfferCase{"NothingToBreakOn", false, false, 0, false, false, false, false, false, false, false},
        OfferCase{"DataFieldsOnly", true, false, 0, true, true, false, false, true, false, false},
        OfferCase{"TextsOnly", false, true, 0, false, false, true, true, true, false, false},
        OfferCase{"BothNoGroups", true, true, 0, true, true, true, false, true, false, false},
        OfferCase{"DataFieldsWithGroups", true, false, 2, true, true, false, false, true, true, true}));

TEST_F(GroupDialog, EntriesAreLabelledWithTheirBreakDescription)
{
    group(QStringLiteral("Country"));
    group(QStringLiteral("Gone"));
    open();
    // An entry is message 331, the zero-based index and the break's description. The description
    // is Customers.Country, while the break name kept in the group is Country alone.
    EXPECT_EQ(dialog->lstGroups->item(0)->text(), ppLoadStr(331) + QStringLiteral("[0]:Customers.Country"));
    // A break no longer offered shows its raw name and selects no break.
    EXPECT_EQ(dialog->lstGroups->item(1)->text(), ppLoadStr(331) + QStringLiteral("[1]:Gone"));
    dialog->SelectGroup(1);
    dialog->ShowGroup();
    EXPECT_EQ(dialog->cbxBreakDescriptions->currentIndex(), -1);
}

// ---- Add and OK

TEST_F(GroupDialog, AddingAGroupMakesItWithItsBandsOnOK)
{
    open();
    // The choice has to come before the click, since Add takes the break chosen in the box. If the
    // description were missing, findText would give -1, Add would fall back on the first break as
    // in the next test, and the name check below would fail.
    dialog->cbxBreakDescriptions->setCurrentIndex(dialog->cbxBreakDescriptions->findText(QStringLiteral("Customers.Country")));
    dialog->btnAddClick();
    ASSERT_EQ(dialog->GroupCount(), 1);
    EXPECT_TRUE(dialog->cbxKeepTogether->isChecked());
    EXPECT_TRUE(dialog->cbxReprintOnPage->isChecked());
    dialog->btnOKClick();
    EXPECT_EQ(dialog->modalResult(), vcl::mrOk);
    ASSERT_EQ(report->GroupCount(), 1);
    TppGroup *g = report->Groups(0);
    EXPECT_EQ(g->BreakName(), QStringLiteral("Country"));
    EXPECT_EQ(g->BreakType(), btDataField);
    EXPECT_EQ(g->DataPipeline(), pipeline);
    EXPECT_TRUE(g->KeepTogether());
    EXPECT_TRUE(g->ReprintOnSubsequentPage());
    EXPECT_TRUE(g->ReprintOnSubsequentColumn());
    ASSERT_NE(g->HeaderBand(), nullptr);
    ASSERT_NE(g->FooterBand(), nullptr);
    // The new bands must also be found from the report, under the group's index.
    EXPECT_EQ(report->GetGroupHeaderBand(0), g->HeaderBand());
    EXPECT_EQ(report->GetGroupFooterBand(0), g->FooterBand());
}

TEST_F(GroupDialog, AddWithNoBreakChosenTakesTheFirstOffered)
{
    // A break that is not offered leaves the box without a choice, which is the state this test
    // needs.
    group(QStringLiteral("Gone"));
    open();
    ASSERT_EQ(dialog->cbxBreakDescriptions->currentIndex(), -1);
    dialog->btnAddClick();
    ASSERT_EQ(dialog->GroupCount(), 2);
    // The new group comes after the existing one, and takes an offered break rather than the
    // selected group's Gone.
    EXPECT_EQ(dialog->Copy(1)->BreakName, QStringLiteral("City"));
    EXPECT_EQ(dialog->Copy(1)->DataPipeline, pipeline);
}

TEST_F(GroupDialog, AddWithNothingToBreakOnSaysSoAndLeavesTheControlsOff)
{
    report->SetDataPipeline(nullptr);
    open();
    // Called directly, past the disabled button, so the handler itself has to cope with an empty
    // list of breaks.
    dialog->btnAddClick();
    EXPECT_EQ(runner.messages, QStringList{ppLoadStr(330)});
    EXPECT_EQ(dialog->GroupCount(), 0);
    EXPECT_FALSE(dialog->edtNewPageThreshold->isEnabled());
    EXPECT_FALSE(dialog->cbxNewPage->isEnabled());
    // Typing in a threshold with no group writes nowhere.
    dialog->edtNewPageThreshold->setText(QStringLiteral("2"));
    dialog->btnOKClick();
    EXPECT_EQ(report->GroupCount(), 0);
}

TEST_F(GroupDialog, CustomFieldWithoutCustomBreaksKeepsTheDataFieldBreak)
{
    group(QStringLiteral("Country"));
    open();
    EXPECT_FALSE(dialog->rdbCustomField->isEnabled());
    // The handler runs although its radio button is disabled. Type, name and pipeline must stay
    // together, as a custom break without a component name would have nothing to break on.
    dialog->rdbCustomFieldClick();
    EXPECT_EQ(dialog->Copy(0)->BreakType, btDataField);
    EXPECT_EQ(dialog->Copy(0)->BreakName, QStringLiteral("Country"));
    EXPECT_EQ(dialog->Copy(0)->DataPipeline, pipeline);
}

TEST_F(GroupDialog, CustomFieldBreaksOnTheFirstText)
{
    group(QStringLiteral("Country"));
    TppDBText *text = dbText(QStringLiteral("CountryText"), QStringLiteral("Country"), detail);
    open();
    // In Qt setChecked emits toggled but not clicked, so the click handler is called by hand.
    dialog->rdbCustomField->setChecked(true);
    dialog->rdbCustomFieldClick();
    EXPECT_EQ(dialog->Copy(0)->BreakType, btCustomField);
    // A custom break is stored under the component's name, CountryText, not its field name
    // Country, and has no pipeline.
    EXPECT_EQ(dialog->Copy(0)->BreakName, text->name());
    EXPECT_EQ(dialog->Copy(0)->DataPipeline, nullptr);
    dialog->btnOKClick();
    EXPECT_EQ(report->Groups(0)->BreakType(), btCustomField);
    EXPECT_EQ(report->Groups(0)->BreakName(), text->name());
}

// ---- check box rules

TEST_F(GroupDialog, StartNewPageClearsKeepTogetherAndTheThreshold)
{
    TppGroup *g = group(QStringLiteral("Country"));
    g->SetNewPageThreshold(1.5f);
    open();
    EXPECT_EQ(dialog->edtNewPageThreshold->text(), QStringLiteral("1.5"));
    // No handler is called here: the dialog reacts to the change of the box itself, and the copy
    // follows at once.
    dialog->cbxNewPage->setChecked(true);
    EXPECT_FALSE(dialog->cbxKeepTogether->isChecked());
    EXPECT_FALSE(dialog->cbxKeepTogether->isEnabled());
    EXPECT_TRUE(dialog->cbxResetPageNo->isEnabled());
    EXPECT_FALSE(dialog->edtNewPageThreshold->isEnabled());
    EXPECT_EQ(dialog->edtNewPageThreshold->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialog->Copy(0)->NewPage);
    EXPECT_EQ(dialog->Copy(0)->NewPageThreshold, 0);
    // Unticking gives back the group's own keep-together.
    dialog->cbxNewPage->setChecked(false);
    EXPECT_TRUE(dialog->cbxKeepTogether->isEnabled());
    EXPECT_FALSE(dialog->cbxResetPageNo->isEnabled());
    EXPECT_TRUE(dialog->edtNewPageThreshold->isEnabled());
    dialog->cbxNewPage->setChecked(true);
    dialog->cbxResetPageNo->setChecked(true);
    dialog->btnOKClick();
    EXPECT_TRUE(g->NewPage());
    // A new page and keep-together exclude each other, and the report must get the cleared value
    // too, not just the box.
    EXPECT_FALSE(g->KeepTogether());
    EXPECT_TRUE(g->ResetPageNo());
}

TEST_F(GroupDialog, KeepTogetherOnTheThirdClearsItOnTheGroupsAbove)
{
    for (int i = 0; i < 4; ++i)
        group(QStringLiteral("Country"))->SetKeepTogether(true);
    open();
    dialog->cbxKeepTogether->setChecked(false);
    dialog->SelectGroup(2);
    dialog->ShowGroup();
    // The third group starts ticked, and setting a ticked box to ticked emits no change. It is
    // cleared first so that the next line really triggers the rule.
    dialog->cbxKeepTogether->setChecked(false);
    dialog->cbxKeepTogether->setChecked(true);
    EXPECT_FALSE(dialog->Copy(0)->KeepTogether);
    // This is the telling check: the first group was cleared by hand, but the second started
    // ticked and was never selected. The fourth lies below the ticked one and keeps its setting.
    EXPECT_FALSE(dialog->Copy(1)->KeepTogether);
    EXPECT_TRUE(dialog->Copy(2)->KeepTogether);
    EXPECT_TRUE(dialog->Copy(3)->KeepTogether);
}

TEST_F(GroupDialog, AThresholdThatIsNoNumberWarnsAndComesBack)
{
    group(QStringLiteral("Country"))->SetNewPageThreshold(2);
    open();
    dialog->edtNewPageThreshold->setText(QStringLiteral("2x"));
    // Exactly one message: putting the old text back must not warn again. The empty text below
    // counts as no number too and brings the second message, while the copy keeps 2.
    EXPECT_EQ(runner.messages, QStringList{ppLoadStr(332)});
    EXPECT_EQ(dialog->edtNewPageThreshold->text(), QStringLiteral("2"));
    dialog->edtNewPageThreshold->setText(QString());
    EXPECT_EQ(runner.messages.size(), 2);
    EXPECT_EQ(dialog->Copy(0)->NewPageThreshold, 2);
    dialog->edtNewPageThreshold->setText(QStringLiteral("3.25"));
    EXPECT_EQ(dialog->Copy(0)->NewPageThreshold, 3.25);
}

// ---- Delete, order, Cancel

TEST_F(GroupDialog, DeletingTheSecondOfFourSelectsTheOneThatWasFourth)
{
    QList<TppGroup *> groups;
    // Two groups break on Name, so the check below compares group pointers; the name could not
    // tell the first from the fourth.
    for (const char *field : {"Name", "City", "Country", "Name"})
        groups << group(QString::fromLatin1(field));
    open();
    dialog->SelectGroup(1);
    dialog->btnDeleteClick();
    EXPECT_EQ(dialog->GroupCount(), 3);
    // Name, City, Country, Name becomes Name, Country, Name. The selection lands on the old fourth
    // group, now at index 2, and Country's label is renumbered from [2] to [1].
    EXPECT_EQ(dialog->Copy(dialog->SelectedIndex())->Group, groups[3]);
    EXPECT_EQ(dialog->lstGroups->item(1)->text(), ppLoadStr(331) + QStringLiteral("[1]:Customers.Country"));
    dialog->SelectGroup(2);
    dialog->btnDeleteClick();
    // Deleting the last entry leaves no group at index 2, so the selection moves back to the new
    // last one.
    EXPECT_EQ(dialog->SelectedIndex(), 1);
}

TEST_F(GroupDialog, CancelAfterDeleteLeavesTheGroups)
{
    group(QStringLiteral("Country"));
    group(QStringLiteral("City"));
    open();
    dialog->btnDeleteClick();
    // The second click empties the list, which must switch the group controls off while the report
    // still has both groups.
    dialog->btnDeleteClick();
    EXPECT_FALSE(dialog->edtNewPageThreshold->isEnabled());
    dialog->btnCancel->click();
    EXPECT_EQ(breakNames(), QStringList({"Country", "City"}));
}

TEST_F(GroupDialog, OKFreesDeletedGroupsWithTheirBands)
{
    group(QStringLiteral("Country"));
    group(QStringLiteral("City"));
    const int bands = report->BandCount();
    open();
    dialog->SelectGroup(1);
    dialog->btnDeleteClick();
    dialog->btnOKClick();
    EXPECT_EQ(breakNames(), QStringList{"Country"});
    // The deleted group takes its header and its footer band with it, hence two fewer.
    EXPECT_EQ(report->BandCount(), bands - 2);
}

TEST_F(GroupDialog, ADraggedOrderIsTheReportsOrderAfterOK)
{
    group(QStringLiteral("Name"));
    group(QStringLiteral("City"));
    group(QStringLiteral("Country"));
    open();
    // Moves the entry at index 2 to index 0: Name, City, Country becomes Country, Name, City. The
    // selection goes with the moved entry and the labels are renumbered.
    dialog->MoveEntry(2, 0);
    EXPECT_EQ(dialog->SelectedIndex(), 0);
    EXPECT_EQ(dialog->lstGroups->item(0)->text(), ppLoadStr(331) + QStringLiteral("[0]:Customers.Country"));
    dialog->btnOKClick();
    EXPECT_EQ(breakNames(), QStringList({"Country", "Name", "City"}));
}

TEST_F(GroupDialog, InsertPutsANewGroupAtTheSelectedPlace)
{
    group(QStringLiteral("Name"));
    group(QStringLiteral("City"));
    open();
    dialog->SelectGroup(1);
    dialog->cbxBreakDescriptions->setCurrentIndex(dialog->cbxBreakDescriptions->findText(QStringLiteral("Customers.Country")));
    dialog->btnInsertClick();
    ASSERT_EQ(dialog->GroupCount(), 3);
    EXPECT_EQ(dialog->SelectedIndex(), 1);
    EXPECT_EQ(dialog->Copy(1)->BreakName, QStringLiteral("Country"));
    // A copy has no report group behind it until OK makes one; City moves from index 1 to 2.
    EXPECT_EQ(dialog->Copy(1)->Group, nullptr);
    EXPECT_EQ(dialog->lstGroups->item(2)->text(), ppLoadStr(331) + QStringLiteral("[2]:Customers.City"));
    dialog->btnOKClick();
    EXPECT_EQ(breakNames(), QStringList({"Name", "Country", "City"}));
}

TEST_F(GroupDialog, ACallersDescriptionsAreAskedForTheirFields)
{
    open();
    dialog->free();
    // Built by hand because open() would fill the dialog before the caller's descriptions and
    // callback are in place.
    dialog = static_cast<TppGroupDialog *>(ppMakeForm<TppCustomGroupDialog>(nullptr));
    dialog->SetReport(report);
    dialog->SetLanguageIndex(0);
    auto *descriptions = vcl::make<vcl::StringList>();
    descriptions->setStrings({QStringLiteral("Land"), QStringLiteral("Town")});
    dialog->SetBreakDescriptions(*descriptions);
    // Freed before FillDialog runs, so the test relies on the dialog no longer needing the
    // caller's list.
    vcl::freeAndNil(descriptions);
    dialog->OnGetBreakDescription = [this](TppCustomGroupDialog *, const QString &aDescription, vcl::Object *&aPipeline,
                                           QString &aField) {
        aPipeline = pipeline;
        aField = aDescription == QLatin1String("Land") ? QStringLiteral("Country") : QStringLiteral("City");
    };
    dialog->FillDialog();
    // The caller's order stays.
    EXPECT_EQ(dialog->cbxBreakDescriptions->itemText(0), QStringLiteral("Land"));
    // The names keep step with the descriptions: Land gives Country and Town gives City, in the
    // caller's order.
    EXPECT_EQ(dialog->DataBreakNames().toStringList(), QStringList({"Country", "City"}));
    dialog->btnAddClick();
    EXPECT_EQ(dialog->Copy(0)->BreakName, QStringLiteral("Country"));
    EXPECT_EQ(dialog->lstGroups->item(0)->text(), ppLoadStr(331) + QStringLiteral("[0]:Land"));
}

TEST_F(GroupDialog, OneColumnHidesTheColumnControlsAndKeepsTheStoredNewColumn)
{
    group(QStringLiteral("Country"))->SetNewColumn(true);
    open();
    // The dialog has not been shown, so isVisible would be false for every control; isHidden tells
    // which ones were hidden on purpose.
    EXPECT_TRUE(dialog->cbxNewColumn->isHidden());
    EXPECT_TRUE(dialog->edtNewColumnThreshold->isHidden());
    EXPECT_TRUE(dialog->cbxReprintOnColumn->isHidden());
    const int oneColumn = dialog->MinimumHeight();
    EXPECT_GE(oneColumn, 380);
    dialog->btnOKClick();
    // The hidden box must not overwrite the stored value with false.
    EXPECT_TRUE(report->Groups(0)->NewColumn());
    dialog->free();
    report->SetColumns(2);
    open();
    EXPECT_FALSE(dialog->cbxNewColumn->isHidden());
    EXPECT_GE(dialog->MinimumHeight(), 416);
    EXPECT_GT(dialog->MinimumHeight(), oneColumn);
}

TEST_F(GroupDialog, ThePlaceAndSizeAreKeptInTheSettings)
{
    open();
    dialog->show();
    dialog->setGeometry(40, 50, 420, 470);
    dialog->closeForm();
    dialog->free();
    // Set to null so that TearDown does not free it again should the test end before the next
    // open().
    dialog = nullptr;
    std::unique_ptr<TppIniStorage> storage = TppIniStoragePlugIn::CreateInstance();
    // The default of 0 makes a missing entry fail the check.
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("GroupDialog"), QStringLiteral("FormWidth"), 0), 420);
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("GroupDialog"), QStringLiteral("FormHeight"), 0), 470);
    open();
    EXPECT_EQ(dialog->width(), 420);
    EXPECT_EQ(dialog->height(), 470);
}

// A place saved on a larger screen, or at a smaller display scale, comes back whole onto this one.
TEST_F(GroupDialog, APlaceOffTheScreenComesBackOntoIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The first place lies beyond the lower right corner, the second starts 50 pixels above the
    // bottom edge so that most of its 470 hang below, and the third ends at x = -1581, left of the
    // screen.
    for (const QRect stored : {QRect(3000, 2500, 420, 470), QRect(20, area.bottom() - 50, 420, 470),
                               QRect(-2000, 40, 420, 470)}) {
        {
            // The block ends the storage object before the dialog opens and reads the file.
            std::unique_ptr<TppIniStorage> storage = TppIniStoragePlugIn::CreateInstance();
            storage->WriteInteger(QStringLiteral("GroupDialog"), QStringLiteral("FormLeft"), stored.left());
            storage->WriteInteger(QStringLiteral("GroupDialog"), QStringLiteral("FormTop"), stored.top());
            storage->WriteInteger(QStringLiteral("GroupDialog"), QStringLiteral("FormWidth"), stored.width());
            storage->WriteInteger(QStringLiteral("GroupDialog"), QStringLiteral("FormHeight"), stored.height());
        }
        open();
        dialog->show();
        QCoreApplication::processEvents();
        // The frame is checked, not just the client area, so the title bar has to be on the screen
        // as well.
        EXPECT_TRUE(area.contains(dialog->frameGeometry()))
            << stored.x() << ", " << stored.y() << " came back at " << dialog->x() << ", " << dialog->y();
        EXPECT_EQ(dialog->size(), QSize(std::min(420, area.width()), std::min(470, area.height())));
        dialog->hide();
        dialog->free();
        dialog = nullptr;
    }
}

} // namespace
