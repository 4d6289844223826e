// tests/output/ppPDlg_PrintTest.cpp
// The print dialog, offscreen, driven through its controls while it runs modally: printers, page
// choices, copies and collation, the print-to-file panel and the checks made on OK; then whole
// prints from the producer through the real dialog and the real devices.
#include "output/ppPDlg.h"

#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StringList.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

using outputtest::addSavedText;
using outputtest::TOutputTestReport;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QList<vcl::FakePrinterBackend::Printer> officePrinters()
{
    // The three paper lists run in parallel, so entry 0 of each describes A4. Its size is given in
    // tenths of a millimetre: 2100 by 2970 for 210 by 297 mm.
    vcl::FakePrinterBackend::Printer office;
    office.name = QStringLiteral("Office");
    office.port = QStringLiteral("usb://office");
    office.caps.paperNames = {QStringLiteral("A4")};
    office.caps.paperCodes = {9};
    office.caps.paperSizes = {{2100, 2970}};
    vcl::FakePrinterBackend::Printer annex = office;
    // The lower-case initial tests the sorting: by plain character code "annex" would come after
    // "Default" and "Office", while the list test expects it first.
    annex.name = QStringLiteral("annex");
    annex.port = QStringLiteral("ipp://annex");
    annex.remote = true;
    return {office, annex};
}

void clickArrow(TppUpDown *aUpDown, bool aUp)
{
    // The control is hit by position: one pixel below the top edge for the upper arrow, one above
    // the bottom edge for the lower, in the middle of the width.
    const QPointF at(aUpDown->width() / 2.0, aUp ? 1.0 : aUpDown->height() - 1.0);
    // A press alone is sent, with no release, so the step has to happen on the press.
    QMouseEvent press(QEvent::MouseButtonPress, at, aUpDown->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(aUpDown, &press);
}

// Owns the printer, the page request and the dialog for one test. A test changes the dialog's
// public fields first and then calls run(), which initialises the controls from them and shows the
// dialog.
class PrintDialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake printers go in before the TppPrinter is made, so that the name chosen for it
        // below belongs to an installed printer.
        backend = testsupport::installPrinters(officePrinters(), QStringLiteral("Office"));
        printer = std::make_unique<TppPrinter>();
        printer->PrinterSetup()->setPrinterName(QStringLiteral("Office"));
        request = vcl::make<TppPageRequest>();
        // Takes the place of the message box: the text is recorded and OK is answered at once, so
        // a warning does not block the test. It captures the fixture and therefore has to be
        // removed in TearDown.
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            warnings << r.text;
            return int(vcl::mrOk);
        });
        // The cast gives null if the registry makes another class. The assertion then ends the
        // test, but TearDown still runs, which is why it checks the pointer.
        dialog = dynamic_cast<TppPrintDialog *>(ppMakeForm<TppCustomPrintDialog>(nullptr));
        ASSERT_NE(dialog, nullptr);
        // The dialog gets plain pointers to the printer and the request; both stay owned by the
        // fixture.
        dialog->Printer = printer.get();
        dialog->SetPageRequest(request);
        dialog->TextFileName = QStringLiteral("export");
        dialog->ArchiveFileName = QStringLiteral("pages.raf");
        dialog->DeviceType = QStringLiteral("Printer");
        dialog->AllowPrintToFile = true;
    }
    void TearDown() override
    {
        // The dialog goes first because it points to the request and the printer, which are
        // released after it.
        if (dialog)
            dialog->free();
        request->free();
        printer.reset();
        vcl::setMessagePresenter(nullptr);
        vcl::setPrinterBackend(nullptr);
        // Refreshed once the fake backend is gone, so that the printer list does not carry these
        // printers into later tests.
        ppPrinterList()->Refresh();
    }
    /// Runs the dialog modally; `aUser` acts once it is up. A dialog still open afterwards is
    /// cancelled, so a test never hangs.
    int run(const std::function<void(TppPrintDialog *)> &aUser)
    {
        // Run again for each call, so a test that opens the same dialog twice starts both times
        // from the dialog's current fields.
        dialog->Init();
        int activations = 0;
        dialog->ActivateHook = [&](TppForm *) {
            // The form can be activated more than once while it is open; the user's actions must
            // not be repeated then.
            if (activations++ > 0)
                return;
            // The actions run to their end inside the first activation, so the tests can read
            // controls and results from within them.
            aUser(dialog);
            // A result set by an accepted OK is kept. After a refused OK it is still mrNone and
            // becomes mrCancel here, which is why such tests see mrNone inside the callback and
            // mrCancel from run().
            if (dialog->modalResult() == vcl::mrNone)
                dialog->setModalResult(vcl::mrCancel);
        };
        // Covers a callback that never comes or a loop that does not end; -1 is a result no test
        // expects from run().
        QTimer::singleShot(5000, dialog, [this] { dialog->setModalResult(-1); });
        return dialog->showModal();
    }

    vcl::FakePrinterBackend *backend = nullptr;
    std::unique_ptr<TppPrinter> printer;
    TppPageRequest *request = nullptr;
    TppPrintDialog *dialog = nullptr;
    QStringList warnings;
};

TEST_F(PrintDialogFixture, ListsThePrintersSortedWithoutTheScreen)
{
    QStringList names;
    QString type;
    QString where;
    run([&](TppPrintDialog *d) {
        for (int i = 0; i < d->cbxPrinters()->count(); ++i)
            names << d->cbxPrinters()->itemText(i);
        type = d->lblPrinterType()->text();
        where = d->cbxPrinters()->currentText() + u' ' + d->lblPrinterWhere()->text();
        // Nothing closes the dialog after this, so run() cancels it. The setup still names "annex"
        // afterwards: the printer is handed on when it is chosen, not on OK.
        d->cbxPrinters()->setCurrentIndex(int(names.indexOf(QStringLiteral("annex"))));
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("annex"), QStringLiteral("Default"), QStringLiteral("Office")}));
    EXPECT_EQ(type, QStringLiteral("Office"));
    EXPECT_EQ(where, QStringLiteral("Office usb://office"));
    // Choosing another printer is the setup's choice.
    EXPECT_EQ(printer->PrinterSetup()->PrinterName(), QStringLiteral("annex"));
}

TEST_F(PrintDialogFixture, TakesItsCaptionsFromTheUiTexts)
{
    // Called without showing the dialog, so the captions and the list of pages to print must be
    // filled by this call alone. Entry 1 is the odd pages and entry 2 the even ones.
    dialog->SetLanguageIndex(1);
    EXPECT_EQ(dialog->caption(), QStringLiteral("打印"));
    EXPECT_EQ(dialog->btnOK()->text(), QStringLiteral("确定"));
    ASSERT_EQ(dialog->cbxPrintWhat()->count(), 3);
    EXPECT_EQ(dialog->cbxPrintWhat()->itemText(1), QStringLiteral("奇数页"));
    EXPECT_EQ(dialog->cbxPrintWhat()->itemText(2), QStringLiteral("偶数页"));
}

TEST_F(PrintDialogFixture, EveryTextItShowsIsChineseAndWhole)
{
    run([](TppPrintDialog *d) {
        d->SetLanguageIndex(0);
        // Two letters in a row are needed for a match, so a one-letter shortcut such as the Y in
        // "是(&Y)" passes while "OK" would not.
        const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
        // Captions of the dialog's own; the printer's name and port, the type list and the file
        // name are data.
        const QStringList data{QStringLiteral("cbxPrinters"), QStringLiteral("lblPrinterType"),
                               QStringLiteral("lblPrinterWhere"), QStringLiteral("cbxPrintToFileTypes"),
                               QStringLiteral("edtPrintToFileName")};
        // The search goes through the whole tree, including labels inside group boxes and panels.
        for (QLabel *l : d->findChildren<QLabel *>()) {
            if (data.contains(l->objectName()) || l->text().isEmpty())
                continue;
            EXPECT_FALSE(l->text().contains(latin)) << l->text().toStdString();
            // A label on one line must be wide enough for its text, while a wrapping one must be
            // tall enough for the lines its width leads to.
            if (!l->wordWrap()) {
                EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
            } else {
                EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->text().toStdString();
                // Nothing below the description overlaps it.
                EXPECT_LE(l->geometry().bottom(), d->cbxPrintWhat()->y()) << l->text().toStdString();
            }
        }
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            EXPECT_FALSE(b->text().contains(latin)) << b->text().toStdString();
        for (QGroupBox *g : d->findChildren<QGroupBox *>()) {
            EXPECT_FALSE(g->title().contains(latin)) << g->title().toStdString();
            // Limited to direct children because geometry() is relative to the parent; a deeper
            // widget's rectangle could not be compared with the group's.
            for (QWidget *w : g->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w->isVisibleTo(d)) {
                    // isVisibleTo leaves out widgets hidden within the dialog, whose place does
                    // not matter, without depending on whether the dialog itself is on screen.
                    EXPECT_TRUE(g->rect().contains(w->geometry())) << w->objectName().toStdString();
                }
        }
        EXPECT_FALSE(d->caption().contains(latin));
        EXPECT_GE(d->height(), d->btnOK()->geometry().bottom());
    });
}

// ---- pages ---------------------------------------------------------------------------------------

struct PagesCase
{
    const char *name;
    int button; // 0 all, 1 current page, 2 pages
    QString text;
    // What the request must hold after OK; the page list is compared for psPageList alone.
    TppPageSettingType setting;
    QStringList pages;
};

// Spaces around the text are accepted and the result is in ascending order. "5-7" is filled out
// with 6, whereas "5-3" is expected as its two ends, 3 and 5.
const PagesCase kPages[] = {
    {"All", 0, QString(), psAll, {}},
    {"CurrentPage", 1, QString(), psSinglePage, {}},
    {"List", 2, QStringLiteral("1,3,5-7"), psPageList, {"1", "3", "5", "6", "7"}},
    {"RangeBackwards", 2, QStringLiteral(" 5-3 "), psPageList, {"3", "5"}},
};

class PrintDialogPages : public PrintDialogFixture, public ::testing::WithParamInterface<PagesCase>
{
};

TEST_P(PrintDialogPages, OkWritesThePageChoiceIntoTheRequest)
{
    const PagesCase &c = GetParam();
    const int result = run([&](TppPrintDialog *d) {
        // In the order that the case's button number counts: 0, 1, 2.
        QRadioButton *buttons[] = {d->rdbAll(), d->rdbCurrentPage(), d->rdbPages()};
        buttons[c.button]->click();
        d->edtPageRange()->setText(c.text);
        // Entry 2 is the even pages. It is chosen in every case, to show that this choice is
        // handed on whichever button is set.
        d->cbxPrintWhat()->setCurrentIndex(2);
        d->btnOK()->click();
    });
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(request->PageSetting(), c.setting);
    // The even-pages choice travels beside the list and does not thin it out: "1,3,5-7" still
    // arrives as 1, 3, 5, 6, 7.
    EXPECT_EQ(request->PageRange(), prEvenPages);
    if (c.setting == psPageList) {
        EXPECT_EQ(request->PageList()->toStringList(), c.pages);
    }
}

INSTANTIATE_TEST_SUITE_P(PrintDialog, PrintDialogPages, ::testing::ValuesIn(kPages),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PrintDialogFixture, AListWithoutPagesKeepsTheDialogOpen)
{
    int resultAfterOk = -1;
    const int result = run([&](TppPrintDialog *d) {
        d->edtPageRange()->setFocus();
        // Holds no page number at all, so OK has nothing to put into the list.
        d->edtPageRange()->setText(QStringLiteral("abc"));
        d->rdbPages()->setChecked(true);
        d->btnOK()->click();
        // Taken right after the click, since run() turns the remaining mrNone into mrCancel before
        // the dialog closes.
        resultAfterOk = d->modalResult();
    });
    EXPECT_EQ(resultAfterOk, vcl::mrNone);
    EXPECT_EQ(result, vcl::mrCancel);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("没有输入页码.")});
}

TEST_F(PrintDialogFixture, ARequestShowsAsItsButtonAndText)
{
    vcl::StringList pages;
    ppParsePageList(QStringLiteral("2,4"), pages, false);
    // The request is filled before run(), whose Init() has to turn it back into the chosen button
    // and the text "2,4".
    request->setPageList(&pages);
    request->setPageSetting(psPageList);
    QString text;
    bool pagesChosen = false;
    run([&](TppPrintDialog *d) {
        text = d->edtPageRange()->text();
        pagesChosen = d->rdbPages()->isChecked();
    });
    EXPECT_TRUE(pagesChosen);
    EXPECT_EQ(text, QStringLiteral("2,4"));
}

// ---- copies and collation ---------------------------------------------------------------------------

TEST_F(PrintDialogFixture, CopiesStayBetweenOneAnd999AndCollationFollowsTheBox)
{
    // One below the upper limit: the first click up gives 999 and the second has to stay there.
    // Later, from 2, the first click down gives 1 and the second stays at 1.
    printer->PrinterSetup()->setCopies(998);
    QStringList seen;
    bool pictureChanged = false;
    const int result = run([&](TppPrintDialog *d) {
        seen << d->edtCopies()->text();
        clickArrow(d->udCopies(), true);
        clickArrow(d->udCopies(), true);
        seen << d->edtCopies()->text();
        d->edtCopies()->setText(QStringLiteral("2"));
        // setText does not emit textEdited, which Qt keeps for the user's typing. Emitting it by
        // hand lets the dialog take in the 2, so the arrows count on from there and not from 999.
        emit d->edtCopies()->textEdited(QStringLiteral("2"));
        clickArrow(d->udCopies(), false);
        clickArrow(d->udCopies(), false);
        seen << d->edtCopies()->text();
        // Compared as images because QPixmap offers no comparison of its contents.
        const QImage before = d->imgCollate()->pixmap().toImage();
        d->cbxCollate()->click();
        pictureChanged = d->imgCollate()->pixmap().toImage() != before;
        // Brings the copies from 1 back to 2, the number the printer setup must hold after OK.
        clickArrow(d->udCopies(), true);
        d->btnOK()->click();
    });
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("998"), QStringLiteral("999"), QStringLiteral("1")}));
    EXPECT_EQ(printer->PrinterSetup()->Copies(), 2);
    // The single click on the box turned collation off, so it was on when the dialog opened.
    EXPECT_FALSE(printer->PrinterSetup()->Collation());
    EXPECT_TRUE(pictureChanged);
}

TEST(CollationBitmap, BothPicturesAre102By53AndDiffer)
{
    // Needs no dialog or printer; the pixmaps become images so that their pixels can be read and
    // compared.
    const QImage collated = ppCollationBitmap(true).toImage();
    const QImage uncollated = ppCollationBitmap(false).toImage();
    EXPECT_EQ(collated.size(), QSize(102, 53));
    EXPECT_EQ(uncollated.size(), QSize(102, 53));
    EXPECT_NE(collated, uncollated);
    // The front page of the collated stacks: a black corner at (4, 26), white inside it.
    EXPECT_EQ(QColor(collated.pixel(4, 26)), QColor(Qt::black));
    EXPECT_EQ(QColor(collated.pixel(12, 49)), QColor(Qt::white));
}

// ---- print to file ----------------------------------------------------------------------------------------

struct FileNameCase
{
    const char *name;
    QString given;
    QString handedOn;
};

// A trailing dot counts as no extension, giving "report.txt" and not two dots. Just the part after
// the last slash is looked at, otherwise the dot in "v1.2" would pass for an extension.
const FileNameCase kFileNames[] = {
    {"NoExtension", QStringLiteral("report"), QStringLiteral("report.txt")},
    {"BareDot", QStringLiteral("report."), QStringLiteral("report.txt")},
    {"OwnExtension", QStringLiteral("report.csv"), QStringLiteral("report.csv")},
    {"DotInTheFolderOnly", QStringLiteral("/tmp/v1.2/report"), QStringLiteral("/tmp/v1.2/report.txt")},
};

class PrintDialogFileName : public ::testing::TestWithParam<FileNameCase>
{
};

TEST_P(PrintDialogFileName, GetsTheDefaultExtensionOnlyWhenItHasNone)
{
    EXPECT_EQ(ppPrintDialogFileName(GetParam().given, QStringLiteral("txt")), GetParam().handedOn);
}

INSTANTIATE_TEST_SUITE_P(PrintDialog, PrintDialogFileName, ::testing::ValuesIn(kFileNames),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PrintDialogFixture, PrintingToAFileHandsOnTheClassAndTheName)
{
    QStringList types;
    bool editEnabledBefore = true;
    const int result = run([&](TppPrintDialog *d) {
        // Reads the kinds as they are offered with printing to a file allowed and archives left as
        // they were; an archive kind would add an entry.
        for (int i = 0; i < d->cbxPrintToFileTypes()->count(); ++i)
            types << d->cbxPrintToFileTypes()->itemText(i);
        // Taken before the box is ticked, to show that the name cannot be edited until printing to
        // a file is chosen.
        editEnabledBefore = d->edtPrintToFileName()->isEnabled();
        d->cbxPrintToFile()->click();
        // With no archive in the list, entry 1 is the second text kind, which has to come out as
        // the device type "ReportTextFile".
        d->cbxPrintToFileTypes()->setCurrentIndex(1);
        d->edtPrintToFileName()->setText(QStringLiteral("grid"));
        emit d->edtPrintToFileName()->textEdited(QStringLiteral("grid"));
        d->btnOK()->click();
    });
    EXPECT_EQ(result, vcl::mrOk);
    // No archive unless the report allows it.
    EXPECT_EQ(types, (QStringList{QStringLiteral("文本文件"), QStringLiteral("仿真的文本文件")}));
    EXPECT_FALSE(editEnabledBefore);
    EXPECT_TRUE(dialog->PrintToFile);
    EXPECT_FALSE(dialog->PrintToArchive);
    EXPECT_EQ(dialog->DeviceType, QStringLiteral("ReportTextFile"));
    // "grid" was typed without an extension, so the name handed on has gained the default one.
    EXPECT_EQ(dialog->TextFileName, QStringLiteral("grid.txt"));
}

/// Stands for the user at the save dialog: records what was asked and picks a file.
class SaveDialogUser : public vcl::ModalRunner
{
public:
    // Answers at once instead of opening a window; returning true means that the user accepted the
    // file.
    bool fileDialog(const vcl::FileDialogRequest &aRequest, vcl::FileDialogResult &aResult) override
    {
        asked = aRequest;
        aResult.fileName = QStringLiteral("/tmp/chosen.raf");
        return true;
    }
    // A copy of the request, so it can still be examined after the browse call has returned.
    vcl::FileDialogRequest asked;
};

TEST_F(PrintDialogFixture, TheBrowseButtonAsksForAFileOfTheChosenClass)
{
    SaveDialogUser user;
    // The runner is registered by address and lives on this function's stack, so it has to be
    // unregistered before the test returns.
    vcl::ModalRunner::setCurrent(&user);
    dialog->AllowPrintToArchive = true;
    // Given with a folder so that the save dialog's starting folder can be checked:
    // "/var/tmp/old.raf" must lead to "/var/tmp".
    dialog->ArchiveFileName = QStringLiteral("/var/tmp/old.raf");
    QString shown;
    run([&](TppPrintDialog *d) {
        d->cbxPrintToFile()->setChecked(true);
        // With archives allowed, the archive takes entry 0, the place the plain text file has
        // without them; the expected "raf" extension depends on this.
        d->cbxPrintToFileTypes()->setCurrentIndex(0);
        d->btnBrowse()->click();
        shown = d->edtPrintToFileName()->text();
        d->btnOK()->click();
    });
    vcl::ModalRunner::setCurrent(nullptr);
    EXPECT_TRUE(user.asked.save);
    EXPECT_EQ(user.asked.defaultExt, QStringLiteral("raf"));
    EXPECT_EQ(user.asked.filter, QStringLiteral("Archive files|*.RAF|All files|*.*"));
    EXPECT_EQ(user.asked.initialDir, QStringLiteral("/var/tmp"));
    // The archive device asks before it replaces a file; the dialog does not ask twice.
    EXPECT_FALSE(user.asked.options.contains(vcl::ofOverwritePrompt));
    EXPECT_EQ(shown, QStringLiteral("/tmp/chosen.raf"));
    EXPECT_TRUE(dialog->PrintToArchive);
    EXPECT_EQ(dialog->ArchiveFileName, QStringLiteral("/tmp/chosen.raf"));
}

TEST_F(PrintDialogFixture, AnArchiveDeviceTypeOpensWithTheArchiveChosen)
{
    dialog->AllowPrintToArchive = true;
    // No control is touched below except OK, so the device type alone must tick the box, choose
    // the archive and show its name.
    dialog->DeviceType = QStringLiteral("ArchiveFile");
    QString shownName;
    const int result = run([&](TppPrintDialog *d) {
        shownName = d->edtPrintToFileName()->text();
        d->btnOK()->click();
    });
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_EQ(shownName, QStringLiteral("pages.raf"));
    EXPECT_TRUE(dialog->PrintToArchive);
    EXPECT_FALSE(dialog->PrintToFile);
    EXPECT_EQ(dialog->ArchiveFileName, QStringLiteral("pages.raf"));
}

TEST_F(PrintDialogFixture, PrintingToAFileWithoutANameIsRefusedWhateverThePages)
{
    dialog->TextFileName.clear();
    // The name must be checked both for all pages and for a valid list. The same dialog is run
    // twice, and run() initialises it again each time.
    for (bool pages : {false, true}) {
        // Each pass must find exactly its own warning.
        warnings.clear();
        int resultAfterOk = -1;
        run([&](TppPrintDialog *d) {
            if (pages) {
                d->rdbPages()->click();
                d->edtPageRange()->setText(QStringLiteral("1-2"));
            }
            d->cbxPrintToFile()->setChecked(true);
            d->btnOK()->click();
            resultAfterOk = d->modalResult();
        });
        EXPECT_EQ(resultAfterOk, vcl::mrNone) << pages;
        EXPECT_EQ(warnings, QStringList{QStringLiteral("继续之前请输入文件名称.")}) << pages;
        // The box is ticked in the dialog, but a refused OK must not hand that choice on.
        EXPECT_FALSE(dialog->PrintToFile);
    }
}

TEST_F(PrintDialogFixture, WithoutFileOptionsThePanelIsGoneAndTheFormShorter)
{
    int withPanel = 0;
    run([&](TppPrintDialog *d) { withPanel = d->height(); });
    // The member is replaced by the new dialog, so TearDown frees that one; the first has to be
    // freed here.
    dialog->free();
    // Unlike the dialog from SetUp, this one is not told that printing to a file is allowed, so it
    // shows what the default leads to.
    dialog = dynamic_cast<TppPrintDialog *>(ppMakeForm<TppCustomPrintDialog>(nullptr));
    dialog->Printer = printer.get();
    dialog->SetPageRequest(request);
    bool panelShown = true;
    int without = 0;
    run([&](TppPrintDialog *d) {
        panelShown = d->pnlPrintToFile()->isVisible();
        without = d->height();
    });
    EXPECT_FALSE(panelShown);
    // The form has to shrink by exactly the panel's height, with no gap left and nothing cut off.
    // A hidden widget still reports its height.
    EXPECT_EQ(withPanel - without, dialog->pnlPrintToFile()->height());
}

TEST_F(PrintDialogFixture, APrinterThatCannotPrintKeepsTheDialogOpen)
{
    vcl::FakePrinterBackend::Printer broken = officePrinters().first();
    // The printer stays in the list and can be chosen; the failure shows when OK tries to use it.
    broken.refuseContext = true;
    backend = testsupport::installPrinters({broken}, broken.name);
    printer = std::make_unique<TppPrinter>();
    // The assignment above destroyed the printer the dialog was pointing to, so the new one has to
    // be handed over before the dialog runs.
    dialog->Printer = printer.get();
    int resultAfterOk = -1;
    run([&](TppPrintDialog *d) {
        d->btnOK()->click();
        resultAfterOk = d->modalResult();
    });
    EXPECT_EQ(resultAfterOk, vcl::mrNone);
    EXPECT_EQ(warnings, QStringList{ppLoadStr(459)});
}

// ---- whole prints from the producer ------------------------------------------------------------------------

class ProducerPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        backend = testsupport::installPrinters(officePrinters(), QStringLiteral("Office"));
        // Answers yes, so a question about replacing a file is always accepted here, and keeps the
        // button captions as well as the text.
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            buttons << r.captions;
            return int(vcl::mrYes);
        });
        report = vcl::make<TOutputTestReport>();
        report->PrinterSetup()->setPrinterName(QStringLiteral("Office"));
        // Gives every page one line that names it, so that a file's contents show which pages were
        // written and in what order.
        report->fill = [](int aPageNo, TppPage *aPage) {
            addSavedText(aPage, 1, 1, QStringLiteral("page %1").arg(aPageNo));
        };
        report->setAllowPrintToFile(true);
        report->SetDeviceType(QStringLiteral("Printer"));
        // The producer makes the dialog itself during Print(), so this event is the moment at
        // which the hook can be attached.
        report->OnPrintDialogCreate.bind([this](vcl::Object *) {
            auto *dialog = dynamic_cast<TppPrintDialog *>(report->PrintDialog());
            if (!dialog)
                return;
            // Nothing cancels a dialog left open here, unlike the other fixture's run(); the
            // test's own actions have to close it.
            dialog->ActivateHook = [this](TppForm *aForm) {
                if (user)
                    user(static_cast<TppPrintDialog *>(aForm));
                // Cleared after its first use, so a further activation does not repeat the
                // actions. A test that prints twice sets it again before the second print.
                user = nullptr;
            };
        });
    }
    void TearDown() override
    {
        report->free();
        vcl::setMessagePresenter(nullptr);
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }

    QTemporaryDir folder;
    vcl::FakePrinterBackend *backend = nullptr;
    TOutputTestReport *report = nullptr;
    std::function<void(TppPrintDialog *)> user;
    QStringList messages;
    QList<QStringList> buttons; // the captions of each message box's buttons
};

TEST_F(ProducerPrint, TwoUncollatedCopiesOnThePrinter)
{
    user = [](TppPrintDialog *d) {
        // Typed without the textEdited signal: OK reads the number from the field itself.
        d->edtCopies()->setText(QStringLiteral("2"));
        d->cbxCollate()->setChecked(false);
        d->btnOK()->click();
    };
    report->Print();
    // An assertion that stops the test, as the lines below index the first job.
    ASSERT_EQ(backend->jobs.size(), 1);
    // Two copies of the three-page report make 2 * 3 = 6 pages, all in one job.
    EXPECT_EQ(backend->jobs[0].pages.size(), 6);
    EXPECT_TRUE(backend->jobs[0].ended);
}

TEST_F(ProducerPrint, AJobThePrintingSystemRefusesIsAnErrorThatSaysWhy)
{
    // Taken by reference, since the refusal must reach the backend's own table and not a copy of
    // it. Both printers refuse, whichever is used.
    for (vcl::FakePrinterBackend::Printer &printer : backend->table)
        printer.refuseJobs = QStringLiteral("the queue takes no jobs (out of paper)");
    user = [](TppPrintDialog *d) { d->btnOK()->click(); };
    try {
        report->Print();
        ADD_FAILURE() << "the refused job looked printed";
    } catch (const EPrintError &e) {
        // The message has to name the printer and carry the printing system's reason unchanged
        // after the colon.
        EXPECT_EQ(e.message(), QStringLiteral("打印机Office没有接受打印作业: the queue takes no jobs (out of paper)"));
    }
    ASSERT_EQ(backend->jobs.size(), 1);
    // A refused job is still recorded and must be ended like any other, with the report no longer
    // printing afterwards.
    EXPECT_TRUE(backend->jobs[0].ended);
    EXPECT_FALSE(report->Printing()) << "the run is over";
}

TEST_F(ProducerPrint, ToAnExistingFileChosenInTheDialogAfterAsking)
{
    // On a Chinese system the question is Chinese, its buttons too.
    QTranslator *chinese = vcl::Application::installQtTranslations(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_NE(chinese, nullptr) << "Qt's Chinese translations are not installed";
    // A scope guard because a failed assertion returns early; the translator must be gone in that
    // case too, or later tests would get Chinese button captions.
    const auto english = qScopeGuard([chinese] {
        QCoreApplication::removeTranslator(chinese);
        delete chinese;
    });
    const QString file = folder.filePath(QStringLiteral("rows.txt"));
    {
        // An empty file is enough to raise the question. The inner block closes it before the
        // print opens the same path.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    user = [file](TppPrintDialog *d) {
        d->cbxPrintToFile()->setChecked(true);
        d->edtPrintToFileName()->setText(file);
        emit d->edtPrintToFileName()->textEdited(file);
        d->btnOK()->click();
    };
    report->Print();
    ASSERT_EQ(messages.size(), 1);
    // The path appears with the platform's own separators, so the expected text is converted in
    // the same way.
    EXPECT_EQ(messages[0], QStringLiteral("文件 %1 已经存在.\n要替换它吗?").arg(QDir::toNativeSeparators(file)));
    EXPECT_EQ(buttons[0], (QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Pages are separated by CR LF and the last one has none after it. The file's earlier content
    // has been replaced.
    EXPECT_EQ(written.readAll(), QByteArray("page 1\r\npage 2\r\npage 3"));
    EXPECT_TRUE(backend->jobs.isEmpty());
}

TEST_F(ProducerPrint, ToTheTemplatesFileWithoutTheDialog)
{
    const QString file = folder.filePath(QStringLiteral("rows.csv"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    // No dialog is created, so the fixture's user actions are left unset.
    report->setShowPrintDialog(false);
    report->SetDeviceType(QStringLiteral("TextFile"));
    report->setTextFileName(file);
    // The type is set on its own, independently of the ".csv" in the file name.
    report->setTextFileType(ftTab);
    // Every field passes through the report's OnSaveText.
    report->OnSaveText.bind([](vcl::Object *, QString &aText) { aText += QStringLiteral("\tok"); });
    report->Print();
    // The file exists already, yet without the dialog it is replaced and no question is asked.
    EXPECT_TRUE(messages.isEmpty());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("page 1\tok\r\npage 2\tok\r\npage 3\tok"));
}

/// Pages typed into the print dialog that name no page of the report: "0" (pages count from 1),
/// or pages past the last one of a report whose pages are known from an earlier print.
struct NoPageCase
{
    const char *name;
    bool printedBefore;
    QString typed;
};

// "0" can be refused without knowing the report. "5-6" needs the earlier print, after which the
// report is known to have three pages.
const NoPageCase kNoPages[] = {
    {"Zero", false, QStringLiteral("0")},
    {"PastTheLastPage", true, QStringLiteral("5-6")},
};

class ProducerPrintNoPage : public ProducerPrint, public ::testing::WithParamInterface<NoPageCase>
{
};

TEST_P(ProducerPrintNoPage, TheDialogSaysSoAndStaysOpen)
{
    if (GetParam().printedBefore) {
        // The first print accepts the dialog as it is and leaves one job behind, which the final
        // count has to allow for.
        user = [](TppPrintDialog *d) { d->btnOK()->click(); };
        report->Print();
        ASSERT_EQ(backend->jobs.size(), 1);
    }
    int resultAfterReturn = -1;
    user = [&](TppPrintDialog *d) {
        // Real mouse and key events are used, so the focus and key handling of the dialog take
        // part as they do for a user.
        QTest::mouseClick(d->rdbPages(), Qt::LeftButton);
        QTest::keyClicks(d->edtPageRange(), GetParam().typed);
        // Return in the page field has to act as the OK button; the text matches no page, so the
        // dialog stays open.
        QTest::keyClick(d->edtPageRange(), Qt::Key_Return);
        resultAfterReturn = d->modalResult();
        // Closes the dialog, which would otherwise remain open after the refusal and keep Print()
        // from returning.
        QTest::keyClick(d->edtPageRange(), Qt::Key_Escape);
    };
    report->Print();
    EXPECT_EQ(resultAfterReturn, vcl::mrNone);
    EXPECT_EQ(messages, QStringList{QStringLiteral("所输入的页码中没有本报表的页.")});
    EXPECT_EQ(backend->jobs.size(), GetParam().printedBefore ? 1 : 0) << "nothing more was printed";
}

INSTANTIATE_TEST_SUITE_P(ProducerPrint, ProducerPrintNoPage, ::testing::ValuesIn(kNoPages),
                         [](const auto &i) { return std::string(i.param.name); });

/// Pages past the end of a report whose pages are not counted yet, typed into the print dialog
/// for a print to a file of each kind.
struct PagesPastTheEndCase
{
    const char *name;
    int description; // the file kind's entry in the dialog
    const char *file;
};

// The number is looked up with ppLoadStr to get the entry's text, so the cases do not depend on
// the order of the list.
const PagesPastTheEndCase kPagesPastTheEnd[] = {
    {"TextFile", 37, "rows.txt"},
    {"ReportTextFile", 12, "rows.txt"},
    {"ArchiveFile", 34, "pages.raf"},
};

class ProducerPrintPastTheEnd : public ProducerPrint, public ::testing::WithParamInterface<PagesPastTheEndCase>
{
};

TEST_P(ProducerPrintPastTheEnd, NeverEmptyAnExistingFileAndSaySo)
{
    const QString file = folder.filePath(QString::fromLatin1(GetParam().file));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Content to recognise the old file by: an emptied or replaced file would no longer read
        // "kept".
        old.write("kept");
    }
    // Allowed in all three cases, though just the archive case needs it; the extra entry changes
    // the positions in the list, so the kind is searched for by its text.
    report->setAllowPrintToArchive(true);
    const QString kind = ppLoadStr(GetParam().description);
    user = [file, kind](TppPrintDialog *d) {
        QTest::mouseClick(d->rdbPages(), Qt::LeftButton);
        // Past the report's three pages, but nothing has been printed yet, so the dialog cannot
        // know that. It accepts the list, and the refusal comes out of Print() as an exception.
        QTest::keyClicks(d->edtPageRange(), QStringLiteral("50-52"));
        d->cbxPrintToFile()->setChecked(true);
        const int entry = d->cbxPrintToFileTypes()->findText(kind);
        ASSERT_GE(entry, 0) << kind.toStdString();
        d->cbxPrintToFileTypes()->setCurrentIndex(entry);
        d->edtPrintToFileName()->setText(file);
        emit d->edtPrintToFileName()->textEdited(file);
        QTest::keyClick(d->edtPageRange(), Qt::Key_Return);
    };
    try {
        report->Print();
        // Reached when Print() returns normally, which would mean that the missing pages went
        // unreported.
        ADD_FAILURE() << "the print ended as if it had written the file";
    } catch (const EPrintError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("所输入的页码中没有本报表的页."));
    }
    // The question was answered with yes, so the file has to survive even though its replacement
    // was agreed to.
    EXPECT_EQ(messages.size(), 1) << "only the replace question: " << messages.join(u'|').toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("kept"));
    // Hidden files are listed as well, so a leftover whose name starts with a dot would also be
    // found.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(GetParam().file)})
        << "no temporary file is left beside it";
}

INSTANTIATE_TEST_SUITE_P(ProducerPrint, ProducerPrintPastTheEnd, ::testing::ValuesIn(kPagesPastTheEnd),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
