// tests/dialogs/ppPTFDlgTest.cpp
// The print to file setup dialog: file names, the lists per band (two bands that read alike
// included), the save order OK writes, lengths for fixed-length files, and Cancel.
#include "core/ppGroup.h"
#include "core/ppUtils.h"
#include "dialogs/ppPTFDlg.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

struct NameCase
{
    const char *name;
    const char *given;
    // For a path without a dot this is the given path plus ".txt", so "/tmp/out" must come back as
    // "/tmp/out.txt".
    const char *stored;
};

class TextFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(TextFileName, GetsItsExtensionWhenItHasNone)
{
    EXPECT_EQ(ppNormalizeTextFileName(QString::fromUtf8(GetParam().given)), QString::fromUtf8(GetParam().stored));
}

// A trailing dot is used rather than doubled: "/tmp/out." becomes "/tmp/out.txt". A dot in a
// folder name is enough for the path to come back as given, and an empty name stays empty instead
// of turning into a bare extension.
INSTANTIATE_TEST_SUITE_P(Names, TextFileName,
                         ::testing::Values(NameCase{"NoDot", "/tmp/out", "/tmp/out.txt"},
                                           NameCase{"TrailingDot", "/tmp/out.", "/tmp/out.txt"},
                                           NameCase{"Extension", "/tmp/out.csv", "/tmp/out.csv"},
                                           NameCase{"DotInAFolder", "/tmp/a.d/out", "/tmp/a.d/out"},
                                           NameCase{"Empty", "", ""}));

// Tests put their labels and report settings in place first and then call open(), which hands the
// finished report to the dialog. After that they drive the dialog through its own methods or its
// widgets and compare the report with what the lists showed.
class PrintToFileSetup : public dlgtest::DialogFixture
{
protected:
    void TearDown() override
    {
        // The dialog was given the fixture's report, so it goes before the base fixture is torn
        // down. The pointer is still null when a test ended before open().
        if (dialog)
            dialog->free();
        DialogFixture::TearDown();
    }
    // The form is requested by its custom base class and cast to the concrete dialog. The cast is
    // unchecked, so it relies on ppMakeForm supplying exactly that class here.
    TppPrintToFileSetupDialog *open()
    {
        dialog = static_cast<TppPrintToFileSetupDialog *>(ppMakeForm<TppCustomPrintToFileSetupDialog>(nullptr));
        EXPECT_NE(dialog, nullptr);
        dialog->SetReport(report);
        dialog->SetExportReport(report);
        dialog->SetLanguageIndex(0);
        return dialog;
    }
    static QStringList texts(QListWidget *aList)
    {
        QStringList result;
        for (int i = 0; i < aList->count(); ++i)
            result << aList->item(i)->text();
        return result;
    }
    // Picks the entry by its whole text, so "A" cannot match a longer name. With no match,
    // value(0) yields a null pointer instead of reading past the end of an empty result.
    static void choose(QListWidget *aList, const QString &aText)
    {
        aList->setCurrentItem(aList->findItems(aText, Qt::MatchExactly).value(0));
    }
    // Reads the band's own save list in index order, so it can be compared directly with what
    // texts() returned for the selected list.
    static QStringList saves(TppBand *aBand)
    {
        QStringList result;
        for (int i = 0; i < aBand->SaveCount(); ++i)
            result << aBand->Saves(i)->GetUserName();
        return result;
    }

    // Stays null until open() runs; TearDown depends on that.
    TppPrintToFileSetupDialog *dialog = nullptr;
};

// The picking order C, A, B differs both from the order of creation and from the alphabet, so a
// save order taken from either of those would fail.
TEST_F(PrintToFileSetup, ChoosingCThenAThenBSavesInThatOrder)
{
    TppLabel *a = label(QStringLiteral("A"), detail);
    TppLabel *b = label(QStringLiteral("B"), detail);
    TppLabel *c = label(QStringLiteral("C"), detail);
    open();
    // Fatal, because the rows used below only make sense with this band layout: row 1 is the
    // detail band that holds the three labels.
    ASSERT_EQ(dialog->BandCount(), 3);
    dialog->ShowBand(1);
    EXPECT_EQ(texts(dialog->lbxItemsAvailable), QStringList({"A", "B", "C"}));
    // Nothing has been selected yet, so there is nothing to give back.
    EXPECT_FALSE(dialog->spbDeselectItem->isEnabled());
    for (const char *name : {"C", "A", "B"}) {
        choose(dialog->lbxItemsAvailable, QString::fromLatin1(name));
        dialog->SelectItem();
    }
    EXPECT_EQ(texts(dialog->lbxItemsSelected), QStringList({"C", "A", "B"}));
    // All three names have moved across; with the available list empty, both ways of selecting
    // must be off.
    EXPECT_FALSE(dialog->spbSelectItem->isEnabled());
    EXPECT_FALSE(dialog->spbSelectAllItems->isEnabled());
    // The entry moved last becomes the current one, so a following step up or down applies to it.
    EXPECT_EQ(dialog->lbxItemsSelected->currentItem()->text(), QStringLiteral("B"));
    // Moving names between the lists leaves this report flag alone; it is still off here and on
    // after OK.
    EXPECT_FALSE(report->AllowPrintToFile());
    dialog->btnOKClick();
    EXPECT_EQ(dialog->modalResult(), vcl::mrOk);
    // Save orders count from zero and follow the selected list: C is at row 0, A at row 1, B at
    // row 2.
    EXPECT_EQ(c->SaveOrder(), 0);
    EXPECT_EQ(a->SaveOrder(), 1);
    EXPECT_EQ(b->SaveOrder(), 2);
    EXPECT_EQ(saves(detail), QStringList({"C", "A", "B"}));
    EXPECT_TRUE(detail->Save());
    EXPECT_TRUE(report->AllowPrintToFile());
    EXPECT_EQ(dialog->SavedCount(), 3);
}

// Both headers get the same caption, so looking a band up by its text would mix their lists. Only
// the row tells them apart.
TEST_F(PrintToFileSetup, TwoGroupHeadersKeepTheirOwnLists)
{
    TppGroup *first = group(QStringLiteral("Country"));
    TppGroup *second = group(QStringLiteral("City"));
    TppLabel *country = label(QStringLiteral("CountryLabel"), first->HeaderBand());
    TppLabel *city = label(QStringLiteral("CityLabel"), second->HeaderBand());
    first->HeaderBand()->SetCaption(QStringLiteral("Group Header"));
    second->HeaderBand()->SetCaption(QStringLiteral("Group Header"));
    open();
    // The band's index in the report doubles as its row in the dialog's band list.
    const int firstRow = report->IndexOfBand(first->HeaderBand());
    const int secondRow = report->IndexOfBand(second->HeaderBand());
    ASSERT_EQ(dialog->lbxBands->item(firstRow)->text(), dialog->lbxBands->item(secondRow)->text())
        << "the two headers read alike";
    // The second header is filled first, then the first one is shown, then the second again. Its
    // selection has to survive the switch although OK has not been pressed yet.
    dialog->ShowBand(secondRow);
    EXPECT_EQ(texts(dialog->lbxItemsAvailable), QStringList{"CityLabel"});
    dialog->SelectAllItems();
    dialog->ShowBand(firstRow);
    EXPECT_EQ(texts(dialog->lbxItemsAvailable), QStringList{"CountryLabel"});
    EXPECT_TRUE(texts(dialog->lbxItemsSelected).isEmpty());
    dialog->ShowBand(secondRow);
    EXPECT_EQ(texts(dialog->lbxItemsSelected), QStringList{"CityLabel"});
    dialog->btnOKClick();
    EXPECT_TRUE(city->Save());
    EXPECT_FALSE(country->Save());
    EXPECT_TRUE(second->HeaderBand()->Save());
    EXPECT_FALSE(first->HeaderBand()->Save());
}

// Starts from a report that already saves the label and its band, so the dialog has to load that
// state before it can undo it.
TEST_F(PrintToFileSetup, DeselectingEverythingTurnsTheBandOff)
{
    TppLabel *a = label(QStringLiteral("A"), detail);
    a->SetSave(true);
    detail->SetSave(true);
    report->setAllowPrintToFile(false);
    open();
    dialog->ShowBand(1);
    EXPECT_EQ(texts(dialog->lbxItemsSelected), QStringList{"A"});
    dialog->DeselectAllItems();
    dialog->btnOKClick();
    EXPECT_FALSE(a->Save());
    EXPECT_FALSE(detail->Save());
    // The flag was off before and nothing is selected, so OK must not raise it as it does when
    // texts are chosen.
    EXPECT_FALSE(report->AllowPrintToFile());
    // A band without texts keeps what it had.
    EXPECT_FALSE(header->Save());
}

TEST_F(PrintToFileSetup, CancelLeavesEverything)
{
    TppLabel *a = label(QStringLiteral("A"), detail);
    report->setTextFileName(QStringLiteral("/tmp/x.txt"));
    open();
    dialog->ShowBand(1);
    dialog->SelectAllItems();
    // This is the answer the fixture's runner gives when the dialog asks for a file. It has no
    // extension, so the ".txt" expected below has to be added by the dialog.
    runner.fileName = QStringLiteral("/tmp/other");
    dialog->btnFileClick();
    EXPECT_EQ(dialog->FileName(), QStringLiteral("/tmp/other.txt"));
    // The folder offered comes from the name the report already had, "/tmp/x.txt", cut after its
    // last slash.
    EXPECT_EQ(runner.lastFileRequest.initialDir, QStringLiteral("/tmp/"));
    EXPECT_EQ(runner.lastFileRequest.defaultExt, QStringLiteral("txt"));
    // By now the dialog holds a selection and a new file name. The report must show neither, since
    // Cancel closes without writing them.
    dialog->btnCancel->click();
    EXPECT_FALSE(a->Save());
    EXPECT_EQ(report->TextFileName(), QStringLiteral("/tmp/x.txt"));
    EXPECT_FALSE(report->AllowPrintToFile());
}

TEST_F(PrintToFileSetup, FixedLengthShowsTheLengthAndMakesTheDialogTaller)
{
    label(QStringLiteral("A"), detail);
    open();
    dialog->show();
    QApplication::processEvents();
    // Laying out once for the current type gives a settled height to compare with; the later
    // checks are relative to it.
    dialog->LayoutForFileType();
    const int height = dialog->height();
    EXPECT_TRUE(dialog->edtSaveLength->isHidden());
    dialog->SetFileType(ftFixedLength);
    EXPECT_FALSE(dialog->edtSaveLength->isHidden());
    EXPECT_GT(dialog->height(), height);
    // The extra height has to make real room: the length edit must end no lower than the top edge
    // of the OK button.
    EXPECT_LE(dialog->edtSaveLength->geometry().bottom(), dialog->btnOK->y());
    dialog->SetFileType(ftComma);
    EXPECT_TRUE(dialog->edtSaveLength->isHidden());
    // Going back must restore the exact height, otherwise switching types repeatedly would let the
    // dialog grow.
    EXPECT_EQ(dialog->height(), height);
}

struct LengthCase
{
    const char *name;
    const char *typed;
    int stored;
};

// The fixture already derives from the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would bring in that base a second time.
class SaveLength : public PrintToFileSetup, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(SaveLength, IsTheTypedWholeNumberOrZeroWithoutAMessage)
{
    const LengthCase &c = GetParam();
    TppLabel *a = label(QStringLiteral("A"), detail);
    // A starting length other than zero makes the cases expecting 0 meaningful: the 7 must really
    // be replaced.
    a->SetSaveLength(7);
    report->setTextFileType(ftFixedLength);
    open();
    // The lambda acts as the user while the dialog is modal, and the result is how the dialog
    // closed. An ASSERT inside leaves only the lambda, not the test.
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QApplication::setActiveWindow(dialog);
                           QListWidget *bands = dialog->lbxBands;
                           QTest::mouseClick(bands->viewport(), Qt::LeftButton, {}, bands->visualItemRect(bands->item(1)).center());
                           QListWidget *available = dialog->lbxItemsAvailable;
                           ASSERT_EQ(available->count(), 1);
                           QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                                             available->visualItemRect(available->item(0)).center());
                           QTest::mouseClick(dialog->spbSelectItem, Qt::LeftButton);
                           EXPECT_EQ(dialog->edtSaveLength->text(), QStringLiteral("7"));
                           dialog->edtSaveLength->setFocus();
                           dialog->edtSaveLength->selectAll();
                           // The old text is deleted on its own because the "Empty" case types no
                           // keys at all and would otherwise leave the 7 standing.
                           QTest::keyClick(dialog->edtSaveLength, Qt::Key_Delete);
                           QTest::keyClicks(dialog->edtSaveLength, QString::fromLatin1(c.typed));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_TRUE(runner.messages.isEmpty()) << runner.messages.join(u'|').toStdString();
    EXPECT_EQ(a->SaveLength(), c.stored);
    EXPECT_TRUE(a->Save());
    EXPECT_EQ(report->TextFileType(), ftFixedLength);
}

// A fraction is not cut to its whole part: "1.5" gives 0, not 1. A negative whole number is kept
// as typed.
INSTANTIATE_TEST_SUITE_P(Lengths, SaveLength,
                         ::testing::Values(LengthCase{"Whole", "12", 12}, LengthCase{"Zero", "0", 0},
                                           LengthCase{"Fraction", "1.5", 0}, LengthCase{"Letters", "ab", 0},
                                           LengthCase{"Negative", "-3", -3}, LengthCase{"Empty", "", 0}));

TEST_F(PrintToFileSetup, NoSelectedTextTakesNoLength)
{
    TppLabel *a = label(QStringLiteral("A"), detail);
    a->SetSaveLength(4);
    report->setTextFileType(ftFixedLength);
    open();
    dialog->ShowBand(1);
    EXPECT_FALSE(dialog->edtSaveLength->isEnabled());
    // setText works on a disabled edit too, so this checks that text arriving without a selected
    // entry reaches no label: A keeps its 4.
    dialog->edtSaveLength->setText(QStringLiteral("5"));
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_EQ(a->SaveLength(), 4);
}

TEST_F(PrintToFileSetup, ACustomFileTypeStaysUnlessOneIsChosen)
{
    report->setTextFileType(ftCustom);
    open();
    // The custom type has no entry in the box, which therefore shows none. OK must read -1 as "no
    // choice made" and keep the report's type.
    EXPECT_EQ(dialog->cbxTextFileType->currentIndex(), -1);
    dialog->btnOKClick();
    EXPECT_EQ(report->TextFileType(), ftCustom);
}

TEST_F(PrintToFileSetup, MovingUpAndDownReordersTheSelectedList)
{
    for (const char *name : {"A", "B", "C"})
        label(QString::fromLatin1(name), detail);
    open();
    dialog->ShowBand(1);
    dialog->SelectAllItems();
    EXPECT_EQ(texts(dialog->lbxItemsSelected), QStringList({"A", "B", "C"}));
    // C starts at row 2, so two moves bring it to the top and the third, with no row above, must
    // change nothing.
    dialog->lbxItemsSelected->setCurrentRow(2);
    dialog->MoveFieldUp();
    dialog->MoveFieldUp();
    dialog->MoveFieldUp();
    EXPECT_EQ(texts(dialog->lbxItemsSelected), QStringList({"C", "A", "B"}));
    // Takes the entry from row 0 to row 2: C, A, B becomes A, B, C, and the moved entry stays
    // current.
    dialog->MoveSelectedEntry(0, 2);
    EXPECT_EQ(texts(dialog->lbxItemsSelected), QStringList({"A", "B", "C"}));
    EXPECT_EQ(dialog->lbxItemsSelected->currentRow(), 2);
    // Back in the available list, each takes its alphabetical place.
    dialog->DeselectItem();
    // C has just been given back and A follows, yet the available list must read A, C: the place
    // comes from the alphabet, not from the order of arrival.
    dialog->lbxItemsSelected->setCurrentRow(0);
    dialog->DeselectItem();
    EXPECT_EQ(texts(dialog->lbxItemsAvailable), QStringList({"A", "C"}));
    EXPECT_EQ(dialog->lbxItemsAvailable->currentItem()->text(), QStringLiteral("A"));
    EXPECT_EQ(texts(dialog->lbxItemsSelected), QStringList({"B"}));
}

} // namespace
