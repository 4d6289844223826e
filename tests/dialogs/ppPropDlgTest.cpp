// tests/dialogs/ppPropDlgTest.cpp
// The component property dialogs: display format samples per data type, memo lines and their
// files, DB calc and reset groups, shift and drill-down choices, calc timing, insert field.
#include "components/ppMemo.h"
#include "components/ppVar.h"
#include "core/ppGroup.h"
#include "core/ppUtils.h"
#include "dialogs/ppCTDlg.h"
#include "dialogs/ppDBCDlg.h"
#include "dialogs/ppDBTDlg.h"
#include "dialogs/ppDrlDlg.h"
#include "dialogs/ppFmtDlg.h"
#include "dialogs/ppMMDlg.h"
#include "dialogs/ppMemDlg.h"
#include "dialogs/ppShfDlg.h"
#include "platform/vcl/AnsiCodec.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

using PropertyDialogs = dlgtest::DialogFixture;

// T is the dialog expected and Key the class it is registered under. The form is made without an
// owner, so each test ends with free() on it.
template <class T, class Key>
T *make()
{
    // The cast is checked at run time: if the registry answers with another class, the result is
    // null and the expectation below names it.
    auto *dialog = dynamic_cast<T *>(ppMakeForm<Key>(nullptr));
    EXPECT_NE(dialog, nullptr);
    // Fixes the language, since several tests compare captions and list entries letter by letter.
    dialog->SetLanguageIndex(0);
    return dialog;
}

// ---- display format

struct FormatCase
{
    const char *name;
    TppDataType type;
    // The text the user sees in the list; the dialog turns it into the format below, so the two
    // are different strings. Both are UTF-8 here.
    const char *sample;
    const char *format;
};

class FormatSamples : public dlgtest::DialogFixture, public ::testing::WithParamInterface<FormatCase>
{};

// Follows one choice the whole way: the list is filled for a data type, a click on a sample puts
// the matching format into the edit, and OK makes it the dialog's format.
TEST_P(FormatSamples, ClickingASamplePutsItsFormatIntoTheEdit)
{
    const FormatCase &c = GetParam();
    auto *dialog = make<TppFormatDialog, TppCustomFormatDialog>();
    // A value none of the cases expects, so a click without effect cannot pass for a correct one.
    dialog->SetFormat(QStringLiteral("old"));
    // Fills the dialog's own list in place, before the dialog is shown.
    ppGetDisplayFormats(c.type, &dialog->GetFormatList());
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QListWidget *list = dialog->lbxDisplayFormats;
                           ASSERT_FALSE(list->isHidden());
                           // value(0) gives null for an empty result, so a missing sample becomes
                           // a readable failure on the next line.
                           QListWidgetItem *item = list->findItems(QString::fromUtf8(c.sample), Qt::MatchExactly).value(0);
                           ASSERT_NE(item, nullptr) << c.sample;
                           // Item views get their mouse events through the viewport, and
                           // visualItemRect is in its coordinates.
                           QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
                           EXPECT_EQ(dialog->edtDisplayFormat->text(), QString::fromUtf8(c.format));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    // Read once more after closing: the edit showing the format is one thing, OK storing it
    // another.
    EXPECT_EQ(dialog->GetFormat(), QString::fromUtf8(c.format));
    dialog->free();
}

// One sample for each data type. The numeric samples show a negative amount, which is the part
// after the semicolon: "#,0.00;-#,0.00" writes -1234.4 as "-1,234.40", while the currency format
// puts it in brackets.
INSTANTIATE_TEST_SUITE_P(DataTypes, FormatSamples,
                         ::testing::Values(FormatCase{"Currency", dtCurrency, "($1,234.40)", "$#,0.00;($#,0.00)"},
                                           FormatCase{"Double", dtDouble, "-1,234.40", "#,0.00;-#,0.00"},
                                           FormatCase{"Date", dtDate, "March 4, 1995", "mmmm d, yyyy"},
                                           FormatCase{"Time", dtTime, "13:30", "h:nn"},
                                           FormatCase{"Boolean", dtBoolean, "Y", "Y;N"},
                                           FormatCase{"String", dtString, "Extension", "!99999;0; "}),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

TEST_F(PropertyDialogs, FormatDialogTypedFormatAndNoSamples)
{
    auto *dialog = make<TppFormatDialog, TppCustomFormatDialog>();
    const int fullHeight = dialog->height();
    // No samples at all: the list is hidden and the dialog loses exactly its 123 pixels, so only
    // the edit is left for typing a format.
    dialog->SetFormatList(vcl::StringList());
    EXPECT_TRUE(dialog->lbxDisplayFormats->isHidden());
    EXPECT_EQ(dialog->height(), fullHeight - 123);
    // The shortened dialog still has to contain its buttons.
    EXPECT_GT(dialog->height(), dialog->btnOK->geometry().bottom());
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           dialog->edtDisplayFormat->setText(QStringLiteral("0.000"));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->GetFormat(), QStringLiteral("0.000"));
    EXPECT_EQ(dialog->caption(), QStringLiteral("格式"));
    dialog->free();
}

// ---- memo lines

TEST_F(PropertyDialogs, MemoDialogLoadsSavesAndCancelKeepsTheCallersLines)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lines.txt"));
    {
        // The file object lives in a block of its own, so the bytes are written out and the file
        // is closed before the dialog opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The last character is 中 in UTF-8. Its three bytes do not read back as code page text, so
        // the file is recognised as UTF-8 without a mark.
        file.write("first\r\nsecond \xe4\xb8\xad\r\n");
    }
    auto *dialog = make<TppMemoDialog, TppCustomMemoDialog>();
    vcl::StringList lines;
    lines.setStrings({QStringLiteral("kept")});
    // The dialog works on lines of its own; the check after Cancel shows that the caller's list
    // still holds "kept".
    dialog->SetLines(lines);
    // The runner stands in for the file dialog and answers with this name, so it has to be set
    // before each load or save.
    runner.fileName = path;
    dialog->btnLoadClick();
    EXPECT_EQ(runner.lastFileRequest.filter.contains(QStringLiteral("*.txt")), true);
    EXPECT_EQ(dialog->GetLines().toStringList(), QStringList({"first", QStringLiteral("second 中")}));
    // The dialog remembers the file it has loaded.
    EXPECT_EQ(dialog->FileName(), path);
    const QString saved = folder.filePath(QStringLiteral("out.txt"));
    runner.fileName = saved;
    dialog->btnSaveClick();
    EXPECT_TRUE(runner.lastFileRequest.save);
    QFile out(saved);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Loaded as UTF-8 but written in the code page, because that can hold all of the text: 中 is
    // now the two bytes D6 D0. Each line, the last one included, ends with CR LF.
    EXPECT_EQ(out.readAll(), QByteArray("first\r\nsecond \xd6\xd0\r\n")) << "saved in the code page";
    EXPECT_EQ(runModal(dialog, [&] { QTest::mouseClick(dialog->btnCancel, Qt::LeftButton); }), vcl::mrCancel);
    EXPECT_EQ(lines.toStringList(), QStringList{"kept"});
    dialog->free();
}

struct MemoFileCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

// The program's own text files are in its code page (GBK); a file saved by an editor of this
// system is UTF-8, told by its byte order mark or by bytes the code page cannot read back.
const MemoFileCase kMemoFiles[] = {
    {"CodePage", QByteArray("\xbf\xcd\xbb\xa7,\xb3\xc7\xca\xd0\r\n\xd5\xc5\xc8\xfd,\xb1\xb1\xbe\xa9\r\n"),
     {QStringLiteral("客户,城市"), QStringLiteral("张三,北京")}},
    // These bytes are GBK text too: the mark decides.
    {"Utf8WithByteOrderMark", QByteArray("\xef\xbb\xbf\xe4\xb8\xad\r\n"), {QStringLiteral("中")}},
    {"Utf8ThatIsNoCodePageText", QByteArray("second \xe4\xb8\xad\n"), {QStringLiteral("second 中")}},
    {"Ascii", QByteArray("one\r\ntwo"), {QStringLiteral("one"), QStringLiteral("two")}},
};

class MemoFiles : public dlgtest::DialogFixture, public ::testing::WithParamInterface<MemoFileCase>
{};

// The same path for each encoding: the bytes go into a file, the load button reads it, and after
// OK the lines must be the same text whatever the encoding was.
TEST_P(MemoFiles, LoadShowsTheFilesLines)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lines.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes);
    }
    auto *dialog = make<TppMemoDialog, TppCustomMemoDialog>();
    runner.fileName = path;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QTest::mouseClick(dialog->btnLoad, Qt::LeftButton);
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->GetLines().toStringList(), GetParam().lines);
    dialog->free();
}

// The cases come from the array above; its names have to be unique, as they become the names of
// the tests.
INSTANTIATE_TEST_SUITE_P(PropertyDialogs, MemoFiles, ::testing::ValuesIn(kMemoFiles),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

// Writes the byte order mark and then each 16-bit unit in the chosen order: 客 is U+5BA2 and
// becomes A2 5B in little endian and 5B A2 in big endian.
QByteArray utf16File(const QString &aText, bool aBigEndian)
{
    QByteArray bytes = aBigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // Runs over UTF-16 units, not characters, so U+1F600 is written as its two surrogates D83D and
    // DE00, each with its own bytes swapped or not.
    for (QChar c : aText) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(aBigEndian ? high : low).append(aBigEndian ? low : high);
    }
    return bytes;
}

struct MemoFileReadCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines;
    bool warned; // the user is told the file was not all readable text
    // GoogleTest finds this by the type of the argument and prints the name instead of a dump of
    // the bytes when a case fails.
    friend void PrintTo(const MemoFileReadCase &c, std::ostream *os) { *os << c.name; }
};

// A byte that cannot be read turns into U+FFFD and the rest is kept: in D5 C5 B3 CR LF the first
// pair is 张, and B3 finds no second byte but leaves the line break alone. The 'c' appended to
// UTF-16 text makes the length odd, so half a unit is left. The NUL case passes its length of 5,
// because a plain C string would end at the NUL; its text arrives whole and is reported all the
// same.
const MemoFileReadCase kMemoFileReads[] = {
    // Windows editors save "Unicode" as UTF-16 with its byte order mark.
    {"Utf16LittleEndian", utf16File(QStringLiteral("客户,城市\r\nΩmega \U0001F600\r\n"), false),
     {QStringLiteral("客户,城市"), QStringLiteral("Ωmega \U0001F600")}, false},
    {"Utf16BigEndian", utf16File(QStringLiteral("张三\r\n北京"), true), {QStringLiteral("张三"), QStringLiteral("北京")},
     false},
    {"LoneCodePageLeadByteInALine", QByteArray("\xd5\xc5\xb3\r\n\xc8\xfd"), {QStringLiteral("张\uFFFD"), QStringLiteral("三")},
     true},
    {"LoneCodePageLeadByteAtTheEnd", QByteArray("\xd5\xc5\xc8\xfd\r\nab\xb3"), {QStringLiteral("张三"), QStringLiteral("ab\uFFFD")},
     true},
    // One mark for each byte that starts no character.
    {"BrokenUtf8AfterItsMark", QByteArray("\xef\xbb\xbf\xe4\xb8 x\r\n"), {QStringLiteral("\uFFFD\uFFFD x")}, true},
    {"Utf16CutInHalfACharacter", utf16File(QStringLiteral("ab"), false) + 'c', {QStringLiteral("ab\uFFFD")}, true},
    {"NulCharacters", QByteArray("a\0b\r\n", 5), {QStringLiteral("a") + QChar(0) + QStringLiteral("b")}, true},
};

class MemoFileReads : public dlgtest::DialogFixture, public ::testing::WithParamInterface<MemoFileReadCase>
{};

// Loads a file, saves the lines over it and checks three things: the lines as read, the file as
// saved, and whether and when the user was warned.
TEST_P(MemoFileReads, LoadReadsTheTextAndTellsWhenItWasNotAllText)
{
    const MemoFileReadCase &c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lines.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
    }
    runner.fileName = path;
    // Reads each box as the user sees it, with the file as it lies then, and answers OK.
    testsupport::RealMessageBoxes boxes;
    QList<QByteArray> fileWhileShown;
    // Set before the dialog is worked. It notes the content of the file at the moment a box is up,
    // which is the only way to tell a warning given before saving from one given after it.
    boxes.onShown = [&] {
        QFile file(path);
        fileWhileShown << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    };

    auto *dialog = make<TppMemoDialog, TppCustomMemoDialog>();
    // Loaded, then saved over the same file.
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           // The order matters: the warning belongs to the load, and the save that
                           // follows destroys the original bytes.
                           QTest::mouseClick(dialog->btnLoad, Qt::LeftButton);
                           QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->GetLines().toStringList(), c.lines);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compared as decoded text, not as bytes, since the encoding depends on the content: lines
    // with U+FFFD do not fit the code page, others do. The last line gets its CR LF as well, even
    // if the file that was read had none.
    EXPECT_EQ(vcl::decodeTextFile(saved.readAll()), c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
        << "the lines as they were read are what is saved";
    if (c.warned) {
        // Has to stop the test here, because the lines below take the first entry of both lists.
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(boxes.texts[0], QStringLiteral("文件 \"%1\" 不全是可读的文本: 无法读取的部分显示为 \"\uFFFD\". "
                                                 "保存这些行时, 原来的字节不会保留.")
                                      .arg(path));
        // The file still had its old bytes while the box was up, so the user can keep a copy
        // before saving over it.
        EXPECT_EQ(fileWhileShown[0], c.bytes) << "told after the file was replaced";
    } else {
        // Text that could be read completely raises no box, neither for loading nor for saving.
        EXPECT_EQ(boxes.texts, QStringList{});
    }
    dialog->free();
}

INSTANTIATE_TEST_SUITE_P(PropertyDialogs, MemoFileReads, ::testing::ValuesIn(kMemoFileReads),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

/// Why a memo file cannot be written, made on a disk of the test's own after the old file was
/// written there, and the cause the user reads.
struct MemoSaveFailureCase
{
    const char *name;
    enum { FullDisk, ReadOnlyDisk, FolderOfAnotherUser } cause;
    // The reason as it appears at the end of the message, in UTF-8.
    const char *why;
};

// Keeps the output of a failed case to its name; it has to stand in the namespace of the struct to
// be found.
void PrintTo(const MemoSaveFailureCase &aCase, std::ostream *aStream) { *aStream << aCase.name; }

const MemoSaveFailureCase kMemoSaveFailures[] = {
    {"OnAFullDisk", MemoSaveFailureCase::FullDisk, "磁盘已满"},
    {"OnAReadOnlyDisk", MemoSaveFailureCase::ReadOnlyDisk, "文件系统是只读的"},
    {"InAFolderTheUserMayNotWrite", MemoSaveFailureCase::FolderOfAnotherUser, "没有权限"},
};

class MemoSaveFailures : public dlgtest::DialogFixture, public ::testing::WithParamInterface<MemoSaveFailureCase>
{};

// Each cause makes the same save fail. The user must get one message with the reason, the old file
// must be untouched, and no half-written file may be left in the folder.
TEST_P(MemoSaveFailures, SayWhyInOneMessageAndLeaveTheFileAsItWas)
{
    const MemoSaveFailureCase &c = GetParam();
    QTemporaryDir folder;
    // Declared after the folder, so it is destroyed before the folder is removed.
    testsupport::TinyDisk disk(folder.path());
    if (!disk.isMounted())
        GTEST_SKIP() << "a disk of the test's own is mounted by root only";
    const QString path = folder.filePath(QStringLiteral("lines.txt"));
    const QByteArray before = "kept\r\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The old content has to be in place before the switch below, which takes away the space
        // or the right to write it.
        file.write(before);
    }
    // Empty in all cases but one. The object holds the change of user for as long as it exists, so
    // its life can be ended in the middle of the test.
    std::optional<testsupport::AnotherUser> user;
    switch (c.cause) {
    case MemoSaveFailureCase::FullDisk:
        disk.fill(0);
        break;
    case MemoSaveFailureCase::ReadOnlyDisk:
        disk.makeReadOnly();
        break;
    case MemoSaveFailureCase::FolderOfAnotherUser:
        // The disk's folder is root's, open to all but writable by root alone.
        user.emplace();
        break;
    }
    runner.fileName = path;
    testsupport::RealMessageBoxes boxes;

    vcl::StringList lines;
    lines.setStrings({QStringLiteral("new"), QStringLiteral("lines")});
    auto *dialog = make<TppMemoDialog, TppCustomMemoDialog>();
    dialog->SetLines(lines);
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
                           // The failed save does not block the dialog: OK still closes it with
                           // the edited lines.
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    // Goes back to the test's own user before the file and the folder are looked at.
    user.reset();
    // The two-argument arg() fills both places in one pass, so a percent sign in the path is not
    // taken for a place. Comparing the whole list also rules out a second message.
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("无法写入文件 \"%1\": %2.").arg(path, QString::fromUtf8(c.why))})
        << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(dialog->GetLines().toStringList(), lines.toStringList()) << "the editor keeps its lines";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The full disk has one file more, the filler that takes up its space. entryList sorts by
    // name, which puts ".filler" first.
    const QStringList left = c.cause == MemoSaveFailureCase::FullDisk ? QStringList{".filler", "lines.txt"}
                                                                       : QStringList{"lines.txt"};
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), left)
        << "nothing is left beside it";
    dialog->free();
}

INSTANTIATE_TEST_SUITE_P(PropertyDialogs, MemoSaveFailures, ::testing::ValuesIn(kMemoSaveFailures),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

// Text the code page cannot hold is not turned into question marks: the file is UTF-8 with a byte
// order mark, and loads back as it was.
TEST_F(PropertyDialogs, MemoTextTheCodePageCannotHoldIsSavedWholeAndLoadsBack)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.txt"));
    // The emoji is what GBK has no code for; one such character decides the encoding of the whole
    // file.
    const QStringList lines{QStringLiteral("客户 \U0001F600"), QStringLiteral("Ωmega")};
    vcl::StringList given;
    given.setStrings(lines);
    auto *dialog = make<TppMemoDialog, TppCustomMemoDialog>();
    dialog->SetLines(given);
    runner.fileName = path;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QTest::mouseClick(dialog->btnSave, Qt::LeftButton);
                           // Empties the editor between saving and loading, so the lines checked
                           // at the end can only come from the file.
                           dialog->memMemo->clear();
                           QTest::mouseClick(dialog->btnLoad, Qt::LeftButton);
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The mark makes the encoding certain when the file is loaded again, so nothing depends on
    // whether the bytes could pass for code page text.
    EXPECT_TRUE(file.readAll().startsWith("\xef\xbb\xbf"));
    EXPECT_EQ(dialog->GetLines().toStringList(), lines);
    dialog->free();
}

// ---- DB calc and reset group

class ResetGroups : public dlgtest::DialogFixture
{
protected:
    // Index 0 is the country and 1 the city. The dialogs work on names and an index into this
    // list; the first two tests need no real groups.
    ResetGroups() { m_names.setStrings({QStringLiteral("Customers.Country"), QStringLiteral("Customers.City")}); }
    const vcl::StringList &groupNames() const { return m_names; }
    vcl::StringList m_names;
};

// Checks both directions: the values set before the run choose the entries shown, and OK turns the
// entries chosen back into values.
TEST_F(ResetGroups, DBCalcDialogShowsAndAnswersTypeAndGroup)
{
    auto *dialog = make<TppDBCalcDialog, TppCustomDBCalcDialog>();
    dialog->SetGroupNames(groupNames());
    dialog->DBCalcType = dcMaximum;
    dialog->ResetGroupIndex = 1;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           EXPECT_EQ(dialog->cbxCalcType->currentText(), QStringLiteral("最大值"));
                           EXPECT_EQ(dialog->cbxResetGroup->currentText(), QStringLiteral("Customers.City"));
                           // The entries are in the order of the enumeration, so a calculation
                           // type serves as the index of its entry.
                           dialog->cbxCalcType->setCurrentIndex(dcAverage);
                           dialog->cbxResetGroup->setCurrentIndex(0);
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->DBCalcType, dcAverage);
    EXPECT_EQ(dialog->ResetGroupIndex, 0);
    dialog->free();
}

// An index without an entry and a text without an entry lead to the same answer, -1. The names
// have the indexes 0 and 1, so 5 shows as an empty box instead of some other group.
TEST_F(ResetGroups, ADeletedOrTypedAwayGroupMeansNone)
{
    auto *dialog = make<TppDBTextDialog, TppCustomDBTextDialog>();
    dialog->SetGroupNames(groupNames());
    dialog->ResetGroupIndex = 5; // its group was deleted
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           EXPECT_EQ(dialog->cbxResetGroup->currentIndex(), -1);
                           EXPECT_TRUE(dialog->cbxResetGroup->currentText().isEmpty());
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->ResetGroupIndex, -1);
    dialog->free();
    dialog = make<TppDBTextDialog, TppCustomDBTextDialog>();
    dialog->SetGroupNames(groupNames());
    dialog->ResetGroupIndex = 0;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           // The box can be edited, so the user may leave a text that matches no
                           // entry. The old index 0 must not survive in that case.
                           dialog->cbxResetGroup->setEditText(QStringLiteral("Customers.Nothing"));
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->ResetGroupIndex, -1);
    dialog->free();
}

TEST_F(ResetGroups, ResetGroupOfADBTextThroughItsDialog)
{
    // The group has to exist before the dialog opens, since the dialog offers the groups of the
    // report.
    TppGroup *country = group(QStringLiteral("Country"));
    TppDBText *text = dbText(QStringLiteral("NameText"), QStringLiteral("Name"), detail);
    // Set up beforehand, because ShowResetGroupDialog returns only when the dialog has been
    // closed.
    answerWhenShown<TppDBTextDialog>([](TppDBTextDialog *aDialog) {
        aDialog->cbxResetGroup->setCurrentIndex(0);
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    text->ShowResetGroupDialog();
    // The index chosen in the dialog has become the group object itself.
    EXPECT_EQ(text->ResetGroup(), country);
}

// ---- shift relative to and drill-down component

TEST(SelectionNames, UpToTheFirstColon)
{
    // List entries may carry a description after the name. The part before the first colon is the
    // name, a text without a colon is a name as a whole, and a leading colon gives an empty name.
    EXPECT_EQ(ppSelectionName(QStringLiteral("Memo1: the address")), QStringLiteral("Memo1"));
    EXPECT_EQ(ppSelectionName(QStringLiteral("Memo1")), QStringLiteral("Memo1"));
    EXPECT_EQ(ppSelectionName(QStringLiteral(":x")), QString());
}

template <class T>
class SelectionDialogs : public dlgtest::DialogFixture
{};
// A typed test gets one type for each run, so the dialog and its key travel together in this one.
template <class D, class K>
struct DialogAndKey
{
    using first_type = D;
    using second_type = K;
};
using SelectionTypes = ::testing::Types<DialogAndKey<TppShiftDialog, TppCustomShiftDialog>,
                                        DialogAndKey<TppDrillDownDialog, TppCustomDrillDownDialog>>;
// Runs the tests of the suite once for each pair; both dialogs have to behave alike.
TYPED_TEST_SUITE(SelectionDialogs, SelectionTypes);

TYPED_TEST(SelectionDialogs, SelectTheNamedEntryAndAnswerItsName)
{
    using Dialog = typename TypeParam::first_type;
    using Key = typename TypeParam::second_type;
    auto *dialog = make<Dialog, Key>();
    vcl::StringList names;
    // "memo1" comes before the entry meant, so a search that ignored case would stop at index 1
    // instead of 2.
    names.setStrings({QStringLiteral("<None>"), QStringLiteral("memo1"), QStringLiteral("Memo1: the address"),
                      QStringLiteral("Label2")});
    dialog->SetComponentNames(names);
    dialog->SelectedComponentName = QStringLiteral("Memo1");
    // The base class depends on the template parameter, so its members are only found through
    // this->.
    EXPECT_EQ(this->runModal(dialog,
                             [&] {
                                 // Case matters: "memo1" is another component.
                                 EXPECT_EQ(dialog->Controls.cbxSelectionList->currentIndex(), 2);
                                 dialog->Controls.cbxSelectionList->setCurrentIndex(3);
                                 QTest::mouseClick(dialog->Controls.btnOK, Qt::LeftButton);
                             }),
              vcl::mrOk);
    EXPECT_EQ(dialog->SelectedComponentName, QStringLiteral("Label2"));
    dialog->free();
    dialog = make<Dialog, Key>();
    dialog->SetComponentNames(names);
    // No entry has this name: nothing is chosen, and OK answers an empty name instead of giving
    // back the old one.
    dialog->SelectedComponentName = QStringLiteral("Gone");
    EXPECT_EQ(this->runModal(dialog, [&] { QTest::mouseClick(dialog->Controls.btnOK, Qt::LeftButton); }), vcl::mrOk);
    EXPECT_TRUE(dialog->SelectedComponentName.isEmpty());
    EXPECT_FALSE(dialog->Controls.lblDescription->text().isEmpty());
    dialog->free();
}

// ---- calc timing

struct TimingCase
{
    const char *name;
    TppVarEventType type;
    int label;     // the component label's UI text
    bool enabled;  // the component list
    int listCount; // entries offered
};

class CalcTiming : public dlgtest::DialogFixture, public ::testing::WithParamInterface<TimingCase>
{
protected:
    // Fills the dialog with the report, two groups and one pipeline. The groups serve both for
    // calculating and for resetting. The dialog is not shown yet, and the caller frees it.
    TppCalcTimingDialog *open()
    {
        auto *dialog = make<TppCalcTimingDialog, TppCustomCalcTimingDialog>();
        dialog->SetReport(report);
        m_country = group(QStringLiteral("Country"));
        m_city = group(QStringLiteral("City"));
        vcl::StringList groups;
        // Each name carries its object, which is how the dialog can answer with a component
        // although the user only sees names.
        groups.add(QStringLiteral("Country"), m_country);
        groups.add(QStringLiteral("City"), m_city);
        dialog->SetCalcComponents(groups);
        dialog->SetResetComponents(groups);
        vcl::StringList pipelines;
        pipelines.add(QStringLiteral("Customers"), pipeline);
        dialog->SetDataPipelines(pipelines);
        return dialog;
    }
    // Kept so that the tests can compare the dialog's answer with the very group it was given.
    TppGroup *m_country = nullptr;
    TppGroup *m_city = nullptr;
};

// Starts from "group end" with the city chosen, switches to the type of the case and checks what
// follows from it: the label, the list, whether OK is available, and the component answered.
TEST_P(CalcTiming, TypeChoosesLabelListAndComponent)
{
    const TimingCase &c = GetParam();
    TppCalcTimingDialog *dialog = open();
    dialog->CalcType = veGroupEnd;
    dialog->CalcComponent = m_city;
    dialog->ResetType = veReportStart;
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           EXPECT_EQ(dialog->cbxCalcComponent->currentText(), QStringLiteral("City"));
                           dialog->cbxCalcType->setCurrentIndex(c.type);
                           // Setting the index from code does not send activated, which only a
                           // choice by the user does, so the signal the dialog reacts to is sent
                           // by hand.
                           emit dialog->cbxCalcType->activated(c.type);
                           EXPECT_EQ(dialog->lblCalcComponent->text(), ppLoadStr(c.label));
                           EXPECT_EQ(dialog->cbxCalcComponent->isEnabled(), c.enabled);
                           EXPECT_EQ(dialog->cbxCalcComponent->count(), c.listCount);
                           // With a list in use but nothing chosen in it, OK is off until an entry
                           // is picked. That happens for the pipeline, where the group from before
                           // is no entry; the group events keep the city and skip this block.
                           if (c.enabled && dialog->cbxCalcComponent->currentIndex() < 0) {
                               EXPECT_FALSE(dialog->btnOK->isEnabled());
                               dialog->cbxCalcComponent->setCurrentIndex(0);
                               emit dialog->cbxCalcComponent->activated(0);
                           }
                           EXPECT_TRUE(dialog->btnOK->isEnabled());
                           QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->CalcType, int(c.type));
    // The default for types without a list of their own: page start, column end and report end all
    // belong to the report. Traversal belongs to the detail band, though its list is disabled as
    // well.
    vcl::Component *expected = report;
    if (c.type == veTraversal)
        expected = report->GetDetailBand();
    else if (c.type == veDataPipelineTraversal)
        expected = pipeline;
    else if (c.enabled)
        expected = m_city; // another group event keeps the group chosen

    EXPECT_EQ(dialog->CalcComponent, expected);
    // The test sets only the reset type; the report as its component comes from the dialog.
    EXPECT_EQ(dialog->ResetComponent, report);
    dialog->free();
}

// The entries offered follow from open(): none for a disabled list, the one pipeline, or the two
// groups. Only the group events use the other label.
INSTANTIATE_TEST_SUITE_P(
    Types, CalcTiming,
    ::testing::Values(TimingCase{"Traversal", veTraversal, 500, false, 0},
                      TimingCase{"PipelineTraversal", veDataPipelineTraversal, 500, true, 1},
                      TimingCase{"PageStart", vePageStart, 500, false, 0},
                      TimingCase{"ColumnEnd", veColumnEnd, 500, false, 0},
                      TimingCase{"ReportEnd", veReportEnd, 500, false, 0},
                      TimingCase{"GroupEndKeepsItsGroup", veGroupEnd, 331, true, 2},
                      TimingCase{"GroupBeforeHeader", veGroupBeforeHeader, 331, true, 2}),
    [](const auto &aInfo) { return std::string(aInfo.param.name); });

TEST_F(CalcTiming, TraversalWithoutDetailBandSaysItMakesOne)
{
    TppCalcTimingDialog *dialog = open();
    detail->free();
    // The fixture's pointer would otherwise still point to the band just freed.
    detail = nullptr;
    // Makes sure of the starting point, so that the band found after OK must have been made during
    // the run.
    ASSERT_EQ(report->FindDetailBand(), nullptr);
    dialog->CalcType = veTraversal;
    dialog->ResetType = veReportStart;
    EXPECT_EQ(runModal(dialog, [&] { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }), vcl::mrOk);
    ASSERT_NE(report->FindDetailBand(), nullptr);
    EXPECT_EQ(dialog->CalcComponent, report->GetDetailBand());
    // The user is told once that a band was added to the report.
    EXPECT_EQ(runner.messages, QStringList{ppLoadStr(2002)});
    dialog->free();
}

// ---- insert field

TEST_F(PropertyDialogs, InsertFieldDoubleClickAnswersTheField)
{
    auto *dialog = make<TppMailMergeDialog, TppCustomMailMergeDialog>();
    vcl::StringList fields;
    fields.setStrings({QStringLiteral("Name"), QStringLiteral("City")});
    dialog->SetFieldList(fields);
    // Empty until a field is chosen, so a caller can tell that there is nothing to insert.
    EXPECT_TRUE(dialog->GetFieldName().isEmpty());
    EXPECT_EQ(runModal(dialog,
                       [&] {
                           QListWidget *list = dialog->lbxFields;
                           const QPoint at = list->visualItemRect(list->item(1)).center();
                           QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                           // The double click closes the dialog with mrOk by itself; no button is
                           // pressed. The single click before it only selects the entry.
                           QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                       }),
              vcl::mrOk);
    EXPECT_EQ(dialog->GetFieldName(), QStringLiteral("City"));
    dialog->free();
}

} // namespace

namespace {

/// A variable's Timing item: the dialog found through the registry, worked while the variable
/// shows it, and the variable set from it.
class VariableTiming : public dlgtest::DialogFixture
{
protected:
    // The form is the owner, so the tests do not free the variable.
    TppVariable *variable()
    {
        auto *v = vcl::make<TppVariable>(form);
        v->setName(QStringLiteral("ppVariable1"));
        v->SetBand(detail);
        return v;
    }
    // Does what a user's choice does: changes the entry and sends the signal that setCurrentIndex
    // alone leaves out. It is static, so the lambdas can call it without capturing the test.
    static void choose(QComboBox *aBox, int aIndex)
    {
        aBox->setCurrentIndex(aIndex);
        emit aBox->activated(aIndex);
    }
};

// Opens the dialog twice on one variable: the second run has to start from what the first stored,
// and a change to a page event has to replace the group by the report.
TEST_F(VariableTiming, GroupEndThenPageStartGivesTheReport)
{
    TppGroup *country = group(QStringLiteral("Country"));
    TppVariable *v = variable();
    answerWhenShown<TppCalcTimingDialog>([](TppCalcTimingDialog *aDialog) {
        choose(aDialog->cbxCalcType, veGroupEnd);
        // A group event without a group is incomplete, so OK stays off until one is chosen.
        EXPECT_FALSE(aDialog->btnOK->isEnabled());
        choose(aDialog->cbxCalcComponent, 0);
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    v->ShowTimingDialog();
    EXPECT_EQ(v->CalcType(), veGroupEnd);
    EXPECT_EQ(v->CalcComponent(), country);
    // A new answer is set up for the second dialog.
    answerWhenShown<TppCalcTimingDialog>([](TppCalcTimingDialog *aDialog) {
        // The group stored by the first run is shown again, although nothing was set on this
        // dialog by the test.
        EXPECT_EQ(aDialog->cbxCalcComponent->currentText(), aDialog->CalcComponents[0]);
        choose(aDialog->cbxCalcType, vePageStart);
        EXPECT_FALSE(aDialog->cbxCalcComponent->isEnabled());
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    v->ShowTimingDialog();
    EXPECT_EQ(v->CalcType(), vePageStart);
    EXPECT_EQ(v->CalcComponent(), report);
}

TEST_F(VariableTiming, PipelineTraversalOffersTheReportsPipelines)
{
    TppVariable *v = variable();
    answerWhenShown<TppCalcTimingDialog>([](TppCalcTimingDialog *aDialog) {
        choose(aDialog->cbxCalcType, veDataPipelineTraversal);
        // Looked up by its text, so the test does not depend on the order of the pipelines.
        const int row = aDialog->cbxCalcComponent->findText(QStringLiteral("Customers"));
        ASSERT_GE(row, 0);
        choose(aDialog->cbxCalcComponent, row);
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    v->ShowTimingDialog();
    EXPECT_EQ(v->CalcType(), veDataPipelineTraversal);
    EXPECT_EQ(v->CalcComponent(), pipeline);
}

} // namespace

namespace {

using ComponentItems = dlgtest::DialogFixture;

// The same editor twice, closed by OK and then by Cancel: only the first text may reach the memo.
TEST_F(ComponentItems, MemoLinesOkTakesTheTextCancelKeepsIt)
{
    auto *memo = vcl::make<TppMemo>(form);
    memo->setName(QStringLiteral("ppMemo1"));
    memo->SetBand(detail);
    answerWhenShown<TppMemoDialog>([](TppMemoDialog *aDialog) {
        // The line break in the editor's text separates two entries of the memo's list.
        aDialog->memMemo->setPlainText(QStringLiteral("one\ntwo"));
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    memo->EditLines();
    EXPECT_EQ(memo->LinesValue()->toStringList(), QStringList({"one", "two"}));
    answerWhenShown<TppMemoDialog>([](TppMemoDialog *aDialog) {
        aDialog->memMemo->setPlainText(QStringLiteral("three"));
        QTest::mouseClick(aDialog->btnCancel, Qt::LeftButton);
    });
    memo->EditLines();
    // Still the lines of the first run, so "three" stayed in the dialog.
    EXPECT_EQ(memo->LinesValue()->toStringList(), QStringList({"one", "two"}));
}

// Follows both choices from the dialog into the component: the entry of the type becomes the
// calculation type, and the first group in the list becomes the reset group object.
TEST_F(ComponentItems, DBCalcCalculationsSetTypeAndResetGroup)
{
    TppGroup *country = group(QStringLiteral("Country"));
    auto *calc = vcl::make<TppDBCalc>(form);
    calc->setName(QStringLiteral("ppDBCalc1"));
    calc->SetBand(footer);
    answerWhenShown<TppDBCalcDialog>([](TppDBCalcDialog *aDialog) {
        aDialog->cbxCalcType->setCurrentIndex(dcCount);
        aDialog->cbxResetGroup->setCurrentIndex(0);
        QTest::mouseClick(aDialog->btnOK, Qt::LeftButton);
    });
    calc->ShowCalcDialog();
    EXPECT_EQ(calc->DBCalcType(), dcCount);
    EXPECT_EQ(calc->ResetGroup(), country);
}

} // namespace
