// tests/platform/DialogsTest.cpp
// Message boxes and file dialogs as the user would see them, through a scripted modal runner, and the
// conversion of the platform's file filters and options to Qt's.
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks what the platform's dialogs ask for and how they hand back the answer. Requests go to the
// current vcl::ModalRunner: some tests put a ScriptedRunner there, which records a request and
// answers at once, others let the real font dialog open and work it from a timer queued
// beforehand, because the call blocks until the dialog closes. The conversions of filters and
// options are called directly, without showing anything. Runner, program title, message presenter
// and translators are shared by the whole program, so each is put back after use; a translator
// left behind would change the English captions expected elsewhere.
FOLIONEX_PRINT_CASES_BY_NAME

/// Answers every message box with `answer` and every file dialog with `file`, and keeps the requests.
class ScriptedRunner : public vcl::ModalRunner
{
public:
    // Answers the same whatever buttons the request offers, so a test can see that the value comes
    // back unchanged.
    int messageBox(const vcl::MessageRequest &request) override
    {
        boxes.append(request);
        return answer;
    }
    bool fileDialog(const vcl::FileDialogRequest &request, vcl::FileDialogResult &result) override
    {
        files.append(request);
        // No file set stands for a user who cancels: the request is still recorded, but the result
        // stays untouched.
        if (file.isEmpty())
            return false;
        result.fileName = file;
        result.files = {file};
        // A fixed choice of the second filter, which the save dialog test looks for afterwards.
        result.filterIndex = 2;
        return true;
    }
    int answer = vcl::mrOk;
    QString file;
    // Copies, since a request is only lent for the length of the call.
    QList<vcl::MessageRequest> boxes;
    QList<vcl::FileDialogRequest> files;
};

class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runner is handed over as a bare pointer to a member of this fixture, so TearDown has
        // to take it back before the fixture goes.
        vcl::ModalRunner::setCurrent(&runner);
        // Boxes without a title of their own fall back to this one, which the cases expecting
        // "Folionex" rely on.
        vcl::Application::setTitle(QStringLiteral("Folionex"));
    }
    void TearDown() override
    {
        vcl::ModalRunner::setCurrent(nullptr);
        vcl::Application::setTitle(QString());
    }
    ScriptedRunner runner;
};

// One way of opening a box and what the runner should be asked for. The call is kept as a function
// so that it runs inside the test, once the fixture has set up runner and title. Captions are
// listed in the order shown, "&" marking the access key.
struct BoxCase
{
    const char *name;
    std::function<int()> show;
    QString title;
    vcl::MsgDlgType type;
    QStringList captions;
};

// Titles follow the type, and mtCustom takes the program's title. The order of buttons does not
// depend on how the set is written: Cancel, No, Yes still gives Yes, No, Cancel. For messageBox
// the icon flag picks the type, so MB_ICONQUESTION becomes mtConfirmation and MB_ICONSTOP becomes
// mtError.
const BoxCase kBoxes[] = {
    {"ShowMessageHasTheProgramTitleAndOk", [] { vcl::showMessage(QStringLiteral("没有要设计的格式！")); return 0; },
     "Folionex", vcl::mtCustom, {"OK"}},
    {"WarningOkCancel", [] { return vcl::messageDlg("t", vcl::mtWarning, vcl::MsgDlgButtons{vcl::mbOK, vcl::mbCancel}); },
     "Warning", vcl::mtWarning, {"OK", "Cancel"}},
    {"ConfirmYesNoCancel",
     [] { return vcl::messageDlg("t", vcl::mtConfirmation, vcl::MsgDlgButtons{vcl::mbCancel, vcl::mbNo, vcl::mbYes}); },
     "Confirm", vcl::mtConfirmation, {"&Yes", "&No", "Cancel"}},
    {"ErrorIgnoreAll", [] { return vcl::messageDlg("t", vcl::mtError, vcl::MsgDlgButtons{vcl::mbIgnore, vcl::mbAll}); },
     "Error", vcl::mtError, {"&Ignore", "&All"}},
    {"InformationOk", [] { return vcl::messageDlg("t", vcl::mtInformation, vcl::MsgDlgButtons{vcl::mbOK}); },
     "Information", vcl::mtInformation, {"OK"}},
    {"CustomHasTheProgramTitle", [] { return vcl::messageDlg("t", vcl::mtCustom, vcl::MsgDlgButtons{vcl::mbOK}); },
     "Folionex", vcl::mtCustom, {"OK"}},
    {"MessageBoxYesNoQuestion", [] { return vcl::messageBox("t", "Save", vcl::MB_YESNO | vcl::MB_ICONQUESTION); },
     "Save", vcl::mtConfirmation, {"&Yes", "&No"}},
    {"MessageBoxWithoutCaptionHasTheProgramTitle",
     [] { return vcl::messageBox("t", QString(), vcl::MB_OKCANCEL | vcl::MB_ICONEXCLAMATION); }, "Folionex",
     vcl::mtWarning, {"OK", "Cancel"}},
    {"MessageBoxAbortRetryIgnoreStop",
     [] { return vcl::messageBox("t", "x", vcl::MB_ABORTRETRYIGNORE | vcl::MB_ICONSTOP); }, "x", vcl::mtError,
     {"&Abort", "&Retry", "&Ignore"}},
};

class MessageBoxes : public Dialogs, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxes, ShowThePlatformsTitlesAndCaptions)
{
    // Set for every case, even where no No button is offered.
    runner.answer = vcl::mrNo;
    const int answer = GetParam().show();
    // Has to stop the test when it fails, because the lines below read the first entry.
    ASSERT_EQ(runner.boxes.size(), 1);
    EXPECT_EQ(runner.boxes[0].title, GetParam().title);
    EXPECT_EQ(runner.boxes[0].type, GetParam().type);
    EXPECT_EQ(runner.boxes[0].captions, GetParam().captions);
    // Boxes with a single button are left out: showMessage gives no answer, and its case returns a
    // plain 0.
    if (GetParam().captions.size() > 1) {
        EXPECT_EQ(answer, vcl::mrNo); // mrNo and IDNO are the same answer
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MessageBoxes, ::testing::ValuesIn(kBoxes),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(Dialogs, OlderPresenterStillAnswersThroughTheRealRunner)
{
    // Takes out the fixture's scripted runner, so the request reaches the real one, which asks the
    // presenter instead of showing a box.
    vcl::ModalRunner::setCurrent(nullptr);
    QStringList seen;
    // Holds a reference to a local list, so it is taken out again before the test ends.
    vcl::setMessagePresenter([&seen](const vcl::MessageRequest &r) {
        seen << r.title + ": " + r.text;
        return int(vcl::mrYes);
    });
    EXPECT_EQ(vcl::messageDlg("Replace?", vcl::mtConfirmation, vcl::MsgDlgButtons{vcl::mbYes, vcl::mbNo}), vcl::mrYes);
    vcl::setMessagePresenter(nullptr);
    EXPECT_EQ(seen, (QStringList{"Confirm: Replace?"}));
}

// The platform writes description and masks in turn, separated by "|", with ";" between masks. Qt
// wants one text per filter, its masks in parentheses and separated by blanks.
struct FilterCase
{
    const char *name;
    QString vcl;
    QStringList qt;
};

// A description that already ends in exactly its own masks stays as it is; otherwise they are
// appended. "Archive (*.raf)" with "*.raf;*.arc" names only one of two, so it becomes "Archive
// (*.raf) (*.raf *.arc)". A description without a mask gets "(*)", and an empty text gives no
// filter at all.
const FilterCase kFilters[] = {
    {"DescriptionNamesTheMask", "Report file (*.rtm)|*.rtm", {"Report file (*.rtm)"}},
    {"DescriptionWithoutMask", "Report file|*.rtm", {"Report file (*.rtm)"}},
    {"SeveralMasks", "Text|*.txt;*.csv", {"Text (*.txt *.csv)"}},
    {"SeveralPairs", "Report file (*.rtm)|*.rtm|All files (*.*)|*.*", {"Report file (*.rtm)", "All files (*.*)"}},
    {"WordsInParenthesesAreNoMasks", "Text (tab separated)|*.txt", {"Text (tab separated) (*.txt)"}},
    {"DescriptionWithOtherMasks", "Archive (*.raf)|*.raf;*.arc", {"Archive (*.raf) (*.raf *.arc)"}},
    {"MissingMaskIsEverything", "Anything", {"Anything (*)"}},
    {"EmptyFilter", "", {}},
};

class FilterConversion : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterConversion, GivesOneQtFilterPerPair) { EXPECT_EQ(vcl::qtNameFilters(GetParam().vcl), GetParam().qt); }

INSTANTIATE_TEST_SUITE_P(Dialogs, FilterConversion, ::testing::ValuesIn(kFilters),
                         [](const auto &i) { return std::string(i.param.name); });

// The flags of a request and the state a QFileDialog should have after it. The mode depends on
// save as well as on the flags.
struct OptionCase
{
    const char *name;
    bool save;
    vcl::OpenOptions options;
    QFileDialog::FileMode mode;
    bool confirmOverwrite;
};

// Saving takes any name, since the file may not exist yet. For opening, ofFileMustExist asks for
// an existing file, and together with ofAllowMultiSelect for several. Overwriting is confirmed
// only where ofOverwritePrompt is given.
const OptionCase kOptions[] = {
    {"SaveWithOverwritePrompt", true, vcl::OpenOptions{vcl::ofOverwritePrompt}, QFileDialog::AnyFile, true},
    {"SaveWithoutOverwritePrompt", true, vcl::OpenOptions{vcl::ofHideReadOnly}, QFileDialog::AnyFile, false},
    {"OpenExistingFile", false, vcl::OpenOptions{vcl::ofFileMustExist, vcl::ofPathMustExist}, QFileDialog::ExistingFile, false},
    {"OpenAnyName", false, vcl::OpenOptions{vcl::ofHideReadOnly}, QFileDialog::AnyFile, false},
    {"OpenSeveral", false, vcl::OpenOptions{vcl::ofAllowMultiSelect, vcl::ofFileMustExist}, QFileDialog::ExistingFiles, false},
};

class FileDialogOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(FileDialogOptions, MapToQtModesAndOptions)
{
    QFileDialog dialog;
    // Qt's own dialog holds the settings in its widgets, so they can be read back without showing
    // it or involving the desktop's dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    vcl::FileDialogRequest request;
    request.save = GetParam().save;
    request.options = GetParam().options;
    request.filter = QStringLiteral("Report file (*.rtm)|*.rtm|Text|*.txt");
    // Counted from 1: of the two pairs in the filter, 2 selects "Text (*.txt)".
    request.filterIndex = 2;
    request.defaultExt = QStringLiteral("rtm");
    request.initialDir = QDir::tempPath();
    vcl::configureFileDialog(dialog, request);
    EXPECT_EQ(dialog.fileMode(), GetParam().mode);
    // Qt's option is the negative of the platform's, hence the negation.
    EXPECT_EQ(dialog.testOption(QFileDialog::DontConfirmOverwrite), !GetParam().confirmOverwrite);
    EXPECT_EQ(dialog.acceptMode(), GetParam().save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Report file (*.rtm)", "Text (*.txt)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Text (*.txt)"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("rtm"));
    // Compared in canonical form, because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogOptions, ::testing::ValuesIn(kOptions),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(Dialogs, SaveDialogAsksTheRunnerAndTakesTheChoice)
{
    vcl::SaveDialog dialog;
    dialog.filter = QStringLiteral("Report file (*.rtm)|*.rtm|All|*.*");
    dialog.fileName = QStringLiteral("old.rtm");
    dialog.options = vcl::OpenOptions{vcl::ofOverwritePrompt};
    // The name the scripted user picks; without it the runner would cancel.
    runner.file = QStringLiteral("/tmp/new.rtm");
    ASSERT_TRUE(dialog.execute());
    ASSERT_EQ(runner.files.size(), 1);
    EXPECT_TRUE(runner.files[0].save);
    // The request went out with the old name, before the choice replaced it in the dialog object.
    EXPECT_EQ(runner.files[0].fileName, QStringLiteral("old.rtm"));
    EXPECT_EQ(dialog.fileName, QStringLiteral("/tmp/new.rtm"));
    EXPECT_EQ(dialog.filterIndex, 2);
}

TEST_F(Dialogs, CancelledOpenDialogKeepsTheFileName)
{
    vcl::OpenDialog dialog;
    dialog.fileName = QStringLiteral("kept.rtm");
    // The runner has no file set, so this counts as a cancel, and the name must survive it.
    EXPECT_FALSE(dialog.execute());
    EXPECT_FALSE(runner.files.value(0).save);
    EXPECT_EQ(dialog.fileName, QStringLiteral("kept.rtm"));
}

/// The real font dialog, answered by a "user" once it is open.
TEST(FontDialog, OffersTheColoursAndAnswersFaceSizeAndColour)
{
    vcl::FontDialogRequest request;
    request.font = QFont(QStringLiteral("Liberation Sans"));
    request.font.setPointSize(11);
    request.color = QColor(0x12, 0x34, 0x56); // not in the list: offered as it is
    // Places the dialog at a fixed offset from the corner of the screen area it is given, whatever
    // the dialog's size; the last check finds it there.
    request.placement = [](const QRect &screen, const QSize &) { return screen.topLeft() + QPoint(7, 9); };
    QStringList colours;
    QPoint at;
    // Queued before fontDialog is called, because that call returns only when the dialog closes;
    // the timer fires inside its event loop. The locals captured by reference are still there,
    // since the test waits in that call.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        at = dialog->pos();
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("color"));
        auto *size = dialog->findChild<QLineEdit *>(QStringLiteral("sizeEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (!combo || !size || !buttons) {
            // FAIL leaves only this lambda. Without closing the dialog first, fontDialog would go
            // on waiting and the test would hang.
            dialog->reject();
            FAIL() << "the dialog's colour box, size edit or buttons are missing";
        }
        for (int i = 0; i < combo->count(); ++i)
            colours << combo->itemText(i);
        combo->setCurrentIndex(combo->findText(QStringLiteral("Maroon")));
        // Selected so that typing replaces the 11; otherwise the digits would be added to it.
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("15"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    vcl::FontDialogResult result;
    ASSERT_TRUE(vcl::ModalRunner::current().fontDialog(request, result));
    // Sixteen named colours and one more entry, because the requested colour is none of them. That
    // entry comes last, at index 16, as "Custom".
    EXPECT_EQ(colours.size(), 17) << colours.join(',').toStdString();
    EXPECT_EQ(colours.value(0), QStringLiteral("Black"));
    EXPECT_EQ(colours.value(15), QStringLiteral("White"));
    EXPECT_EQ(colours.value(16), QStringLiteral("Custom"));
    // The value of Maroon, picked in the box, and not the custom colour the request came with.
    EXPECT_EQ(result.color, QColor(0x80, 0, 0));
    EXPECT_EQ(result.font.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(result.font.pointSize(), 15);
    EXPECT_EQ(at, QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(7, 9));
}

/// What the open font dialog shows: the current entry of each list, and whether OK can be pressed.
struct FontDialogView
{
    // In the order family, style, size. A list without a current entry adds an empty text, while a
    // list that is not found adds nothing, so a comparison with three entries fails either way.
    QStringList chosen;
    bool okEnabled = false;
};

FontDialogView viewOf(QDialog *aDialog)
{
    FontDialogView view;
    for (const char *name : {"familyList", "styleList", "sizeList"})
        if (auto *list = aDialog->findChild<QListWidget *>(QLatin1String(name)))
            view.chosen << (list->currentItem() ? list->currentItem()->text() : QString());
    if (auto *buttons = aDialog->findChild<QDialogButtonBox *>())
        view.okEnabled = buttons->button(QDialogButtonBox::Ok)->isEnabled();
    return view;
}

// A layout names faces of the system it was made on; one not installed here is drawn with a twin
// of its widths. The dialog lists it under its own name and answers that name, so that OK alone
// keeps the face, its style and its size.
TEST(FontDialog, AFaceNotInstalledIsListedAndAnsweredUnderItsOwnName)
{
    // The test means something only where Arial is missing, so it stops on a system that has it.
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Arial")));
    vcl::FontDialogRequest request;
    request.font = QFont(QStringLiteral("Arial"));
    request.font.setPointSize(12);
    request.font.setBold(true);
    request.font.setItalic(true);
    request.font.setUnderline(true);
    FontDialogView opened, typing;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Taken before anything is touched, so it shows what the request alone brought up.
        opened = viewOf(dialog);
        auto *size = dialog->findChild<QLineEdit *>(QStringLiteral("sizeEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (!size || !buttons) {
            dialog->reject();
            FAIL() << "the dialog's size edit or buttons are missing";
        }
        // A size being typed is no size yet: OK waits for it.
        size->selectAll();
        // The whole text is selected, so one key press empties the field.
        QTest::keyClick(size, Qt::Key_Backspace);
        typing = viewOf(dialog);
        // Puts back a valid size, which enables OK again; a click on the disabled button would
        // leave the dialog open.
        QTest::keyClicks(size, QStringLiteral("12"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    vcl::FontDialogResult result;
    ASSERT_TRUE(vcl::ModalRunner::current().fontDialog(request, result));
    // The style is compared with Qt's own wording for this bold italic font, not with a fixed
    // text.
    EXPECT_EQ(opened.chosen, (QStringList{QStringLiteral("Arial"), QFontDatabase::styleString(request.font), "12"}));
    EXPECT_TRUE(opened.okEnabled);
    EXPECT_FALSE(typing.okEnabled);
    EXPECT_EQ(result.font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(result.font.pointSize(), 12);
    EXPECT_TRUE(result.font.bold());
    EXPECT_TRUE(result.font.italic());
    // Underline was requested and strike-out was not; both have to come back as they went in.
    EXPECT_TRUE(result.font.underline());
    EXPECT_FALSE(result.font.strikeOut());
    // The request names no colour, and the answer is black.
    EXPECT_EQ(result.color, QColor(Qt::black));
}

} // namespace

namespace {

/// Qt's Chinese translations, installed as the program does at start-up on a Chinese system, and
/// removed again afterwards.
class ChineseQt : public ::testing::Test
{
protected:
    // Null when no translation could be installed, which is why the tests check it first.
    // Otherwise the fixture owns the translator.
    void SetUp() override { translator = vcl::Application::installQtTranslations(QLocale(QLocale::Chinese, QLocale::China)); }
    void TearDown() override
    {
        if (translator) {
            // Taken out of the application before it is deleted, so the tests that follow see
            // English texts again.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QTranslator *translator = nullptr;
};

TEST_F(ChineseQt, QtsButtonsAndTheMessageBoxesSpeakTheSystemsLanguage)
{
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QFileDialog files(nullptr, QString(), QDir::tempPath());
    files.setOption(QFileDialog::DontUseNativeDialog);
    // Found by the name Qt gives this label in its own dialog, which is why the native one is
    // turned off above.
    auto *lookIn = files.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    // Checks only that the English words are gone; the exact translation is left to Qt.
    EXPECT_FALSE(lookIn->text().contains(QStringLiteral("Look in"))) << lookIn->text().toStdString();

    ScriptedRunner runner;
    vcl::ModalRunner::setCurrent(&runner);
    vcl::messageDlg(QStringLiteral("t"), vcl::mtConfirmation, vcl::MsgDlgButtons{vcl::mbYes, vcl::mbNo, vcl::mbCancel});
    ASSERT_EQ(runner.boxes.size(), 1);
    vcl::ModalRunner::setCurrent(nullptr);
    // The access key is a Latin letter in parentheses after the word, since the Chinese text has
    // no letter to underline. "Cancel" has none, as in English.
    EXPECT_EQ(runner.boxes[0].captions, (QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")}));
    EXPECT_EQ(runner.boxes[0].title, QStringLiteral("确认"));
    EXPECT_EQ(vcl::msgDlgTitle(vcl::mtWarning), QStringLiteral("警告"));
    EXPECT_EQ(vcl::msgDlgTitle(vcl::mtError), QStringLiteral("错误"));
    EXPECT_EQ(vcl::msgDlgButtonCaption(vcl::mbAll), QStringLiteral("全部(&A)"));
}

TEST_F(ChineseQt, TheFontDialogSpeaksTheSystemsLanguage)
{
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed";
    QString title, colorCaption;
    QStringList captions, styles, colours;
    // Only reads the texts while the dialog is open and then cancels it, so fontDialog is expected
    // to answer false.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        for (QLabel *label : dialog->findChildren<QLabel *>())
            captions << label->text();
        if (auto *list = dialog->findChild<QListWidget *>(QStringLiteral("styleList")))
            for (int i = 0; i < list->count(); ++i)
                styles << list->item(i)->text();
        if (auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("color"))) {
            for (int i = 0; i < combo->count(); ++i)
                colours << combo->itemText(i);
            // The caption is found by the control it belongs to, not by its text, so a wrong text
            // shows up in the comparison instead of as a missing label.
            for (QLabel *label : dialog->findChildren<QLabel *>())
                if (label->buddy() == combo)
                    colorCaption = label->text();
        }
        dialog->reject();
    });
    vcl::FontDialogRequest request;
    request.color = QColor(0x12, 0x34, 0x56); // not in the list: offered as a custom colour
    vcl::FontDialogResult result;
    EXPECT_FALSE(vcl::ModalRunner::current().fontDialog(request, result));
    EXPECT_EQ(title, QStringLiteral("选择字体"));
    EXPECT_TRUE(captions.contains(QStringLiteral("字体(&F)"))) << captions.join(u',').toStdString();
    // Two of the listed styles contain the word for bold.
    EXPECT_EQ(styles.filter(QStringLiteral("粗体")).size(), 2) << styles.join(u',').toStdString();
    // The colour row, which Qt's own dialog does not have, speaks it too.
    EXPECT_EQ(colorCaption, QStringLiteral("颜色(&C):"));
    // The same seventeen entries, in the same order, as the English list: black first, white at
    // index 15 and the custom colour last.
    EXPECT_EQ(colours, (QStringList{"黑色", "褐红色", "绿色", "橄榄色", "深蓝色", "紫色", "深青色", "灰色", "银色", "红色",
                                    "酸橙色", "黄色", "蓝色", "紫红色", "水绿色", "白色", "自定义"}));
}

TEST(QtTranslations, AnEnglishSystemKeepsQtsEnglishTexts)
{
    // Null or a translator are both accepted here; what counts is that the texts stay English.
    QTranslator *translator = vcl::Application::installQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(vcl::msgDlgButtonCaption(vcl::mbYes), QStringLiteral("&Yes"));
    EXPECT_EQ(vcl::msgDlgTitle(vcl::mtWarning), QStringLiteral("Warning"));
    // Whatever was installed belongs to this test, which has no fixture to clean up after it.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace
