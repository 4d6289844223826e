// tests/designer/ppRichEdTest.cpp
// The RTF editor, headless: the indent marker arithmetic, the line and column panel, the closing
// question, Open, New and a dropped file after each answer to the save question (no edit lost), the
// size box, Insert Field, Paste and Cut/Copy following the clipboard and the selection, files in
// and out; and a rich text component edited through the editor, its template saved and read
// again, and its merged field shown by the screen device.
#include "designer/ppRichEd.h"

#include "components/ppRichTx.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "designer/ppToolWn.h"
#include "output/ppDrwCmd_RichText.h"
#include "output/ppViewr.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/Rtf.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/RichTextSamples.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

/// An insert-field dialog that closes itself with OK, the field in `field` chosen.
class TstMailMergeDialog : public TppCustomMailMergeDialog
{
    VCL_CLASS(TstMailMergeDialog, TppCustomMailMergeDialog)
public:
    QString GetFieldName() const override { return field; }
    const vcl::StringList &GetFieldList() const override { return m_fields; }
    void SetFieldList(const vcl::StringList &aList) override
    {
        // assign() takes a pointer to a non-const list, hence the cast.
        m_fields.assign(const_cast<vcl::StringList *>(&aList));
        offered = aList.count();
    }

    // The members are static because the editor creates the dialog itself from the registered
    // class: a test sets the answer before the dialog exists and reads the counts without holding
    // the object.
    static inline QString field;
    // The size of the list last offered; -1 means that no list was ever handed over, which differs
    // from 0 for an empty one.
    static inline int offered = -1;
    static inline int shown = 0;

protected:
    void showEvent(QShowEvent *aEvent) override
    {
        inherited::showEvent(aEvent);
        ++shown;
        // The answer waits for the next turn of the event loop, when the dialog has finished
        // showing. With the dialog as context, the timer lapses if it is destroyed first.
        QTimer::singleShot(0, this, [this] { setModalResult(vcl::mrOk); });
    }

private:
    vcl::StringList m_fields;
};
VCL_DEFINE_CLASS_NAMED(TstMailMergeDialog, "TstMailMergeDialog")

/// A print dialog that answers at once as `result` says, with the pages in `pages` ("" for all)
/// and `copies` chosen on the printer it was given.
class TstPrintDialog : public TppCustomPrintDialog
{
    VCL_CLASS(TstPrintDialog, TppCustomPrintDialog)
public:
    void Init() override {}

    // These values outlive a test, so each print test sets result, pages and copies before it
    // prints.
    static inline int result = vcl::mrOk;
    static inline QString pages;
    static inline int copies = 1;
    static inline QString printerShown;

protected:
    void showEvent(QShowEvent *aEvent) override
    {
        inherited::showEvent(aEvent);
        QTimer::singleShot(0, this, [this] {
            printerShown = Printer ? Printer->GetPrinterName() : QString();
            // An empty string leaves the page request untouched, which the AllPages case expects
            // to print everything. "2-3" is turned into a list and the setting changed to
            // psPageList to match.
            if (!pages.isEmpty()) {
                vcl::StringList list;
                ppParsePageList(pages, list, true);
                PageRequest->setPageList(&list);
                PageRequest->setPageSetting(psPageList);
            }
            // The copies go to the printer the dialog was given. PrintText checks that the
            // report's own setup still says 1 afterwards, so the two must not share a setup.
            Printer->PrinterSetup()->setCopies(copies);
            setModalResult(result);
        });
    }
};
VCL_DEFINE_CLASS_NAMED(TstPrintDialog, "TstPrintDialog")

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- the ruler's arithmetic -------------------------------------------------------------------------

struct MarkerCase
{
    const char *name;
    // In points. The left indent counts from the first-line indent: 36 with -18 puts the left
    // marker at 18 points from the margin, while 36 with 18 puts it at 54.
    double first, left, right;
    int width;
    // Left edges in pixels. The rows fit 4/3 pixel a point: 36 points are 48 pixels, plus 2 gives
    // 50. The right marker stands 14 pixels plus its indent from the ruler's end, so 9 points give
    // 600 - 14 - 12 = 574. Fractions go before adding or subtracting: 0.6 points are 0.8 pixels,
    // cut to 0, hence 386 on a ruler of 400. A ruler only 14 wide leaves 0.
    TppIndentMarkerLefts lefts;
};

const MarkerCase kMarkers[] = {
    {"AllZero", 0, 0, 0, 600, {2, 2, 586}},
    {"HalfInchHanging", 36, -18, 0, 600, {50, 26, 586}},
    {"LeftRelativeToFirst", 36, 18, 0, 600, {50, 74, 586}},
    {"RightIndent", 0, 0, 9, 600, {2, 2, 574}},
    {"FractionsCutTowardsZero", 10, 0.5, 0.6, 400, {15, 16, 386}},
    {"NarrowRuler", 0, 0, 0, 14, {2, 2, 0}},
};

class IndentMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(IndentMarkers, StandWhereTheIndentsSay)
{
    const MarkerCase &c = GetParam();
    EXPECT_EQ(ppIndentMarkerLefts(c.first, c.left, c.right, c.width), c.lefts);
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, IndentMarkers, ::testing::ValuesIn(kMarkers),
                         [](const auto &i) { return std::string(i.param.name); });

struct DropCase
{
    const char *name;
    // The marker's left edge in pixels, not the mouse's place; it may be negative when dragged off
    // the ruler.
    int markerLeft;
    int first; // the indent the drop gives: first line, left (relative), right
    // The first-line value less 36, since the test passes that indent as the base: a marker at 50
    // gives 36 for the first line and 0 here.
    int left;
    int right;
};

// A marker 10 pixels wide is dragged by its middle (offset 5) on a ruler 600 pixels wide; the
// left indent is taken relative to a first-line indent of 36 points.
const DropCase kDrops[] = {
    {"AtTheStart", 2, 0, -36, 438},
    {"HalfAnInch", 50, 36, 0, 402},
    {"AnInch", 98, 72, 36, 366},
    {"LeftOfTheRuler", -20, -15, -51, 455},
    {"RightEnd", 586, 438, 402, 0},
    {"NineFromTheRight", 574, 429, 393, 9},
};

class MarkerDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(MarkerDrops, GiveTheIndentOfTheirPlace)
{
    const DropCase &c = GetParam();
    // The rows fit (left + 5 - 6) * 3/4 with the fraction cut towards zero: 50 gives 36.75 and so
    // 36, and -20 gives -15.75 and so -15, not -16.
    EXPECT_EQ(ppFirstIndentFromMarker(c.markerLeft, 5), c.first);
    EXPECT_EQ(ppLeftIndentFromMarker(c.markerLeft, 5, 36), c.left);
    // The right indent grows as the marker moves left: at 586 on a ruler of 600 it is 0, and 12
    // pixels further left, at 574, it is 9 points.
    EXPECT_EQ(ppRightIndentFromMarker(c.markerLeft, 5, 600), c.right);
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, MarkerDrops, ::testing::ValuesIn(kDrops),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(RTFEditor, AMarkerDroppedWhereItStoodKeepsItsWholePointIndent)
{
    // Indents such as 1, 10 and 100 are no whole number of pixels: 10 points are 13.33, so the
    // marker stands at 15, and reading it back must still give 10. Otherwise a click on a marker
    // without a move would shift the paragraph.
    for (int indent : {0, 1, 9, 10, 36, 100}) {
        const TppIndentMarkerLefts lefts = ppIndentMarkerLefts(indent, 0, indent, 600);
        EXPECT_EQ(ppFirstIndentFromMarker(lefts.first, 5), indent);
        // The left marker was placed with no indent of its own, so it must read back as 0 relative
        // to whatever first-line indent it stands on.
        EXPECT_EQ(ppLeftIndentFromMarker(lefts.left, 5, indent), 0);
        EXPECT_EQ(ppRightIndentFromMarker(lefts.right, 5, 600), indent);
    }
}

// ---- the status text ----------------------------------------------------------------------------------

struct StatusCase
{
    const char *name;
    int line, column;
    const char *text;
};

const StatusCase kStatus[] = {
    {"Start", 1, 1, "行:   1   列:   1"},
    {"TwoAndThreeDigits", 12, 345, "行:  12   列: 345"},
    {"WiderThanThreePlaces", 1000, 7, "行: 1000   列:   7"},
};

class CaretStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CaretStatus, RightAlignsTheNumbersInThreePlaces)
{
    EXPECT_EQ(ppCaretStatusText(GetParam().line, GetParam().column), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, CaretStatus, ::testing::ValuesIn(kStatus),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- the window -----------------------------------------------------------------------------------------

/// Answers message boxes and file dialogs from lists, recording what was asked. A box asked with
/// no answer left fails the test.
class ScriptedRunner : public vcl::ModalRunner
{
public:
    int messageBox(const vcl::MessageRequest &aRequest) override
    {
        // Recorded before the list is looked at, so a question nobody expected also shows up in
        // `asked`.
        asked.append(aRequest.text);
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << aRequest.text.toStdString();
            // Cancel is the answer that leaves the text as it is, so after the failure is reported
            // the editor does not go on to replace or write anything.
            return vcl::mrCancel;
        }
        return answers.takeFirst();
    }
    bool fileDialog(const vcl::FileDialogRequest &aRequest, vcl::FileDialogResult &aResult) override
    {
        requests.append(aRequest);
        if (files.isEmpty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return false;
        }
        // Two kinds of nothing: an empty list is an unexpected dialog and fails the test, while an
        // entry without a value is the user pressing Cancel.
        const std::optional<QString> file = files.takeFirst();
        if (!file)
            return false;
        aResult.fileName = *file;
        aResult.filterIndex = filterIndex;
        return true;
    }
    bool fontDialog(const vcl::FontDialogRequest &aRequest, vcl::FontDialogResult &aResult) override
    {
        // Hands over to the platform's own dialog, which a test must then answer itself from a
        // timer, as EditMenuFont does.
        if (realFontDialog)
            return vcl::ModalRunner::fontDialog(aRequest, aResult);
        // Kept even when the dialog is then cancelled, so a test can check which font the editor
        // offered as the current one.
        fontAsked = aRequest.font;
        if (!font)
            return false;
        aResult.font = *font;
        aResult.color = Qt::red;
        return true;
    }

    // Used up from the front, one for each box, so they must stand in the order the editor asks.
    QList<int> answers;
    QStringList asked;
    QList<std::optional<QString>> files;
    QList<vcl::FileDialogRequest> requests;
    // Counted from 1, as the dialog's filter list is: 2 picks the text files.
    int filterIndex = 1;
    std::optional<QFont> font;
    QFont fontAsked;
    bool realFontDialog = false; // the font dialog a user sees, answered by the test's script
};

// Ends the body with a paragraph mark and closes the group the header opened. That mark is why a
// RichEdit holding such a text reports a trailing '\r'.
QByteArray rtfOf(const char *aBody) { return testsupport::kRtfHeader + aBody + "\\par}"; }

/// A new editor from the registry, language set, shown modelessly with a text loaded as the rich
/// text component loads it; the scripted runner in force.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In force before the editor is made, so a question asked at any point in the test, even
        // during set-up, reaches the script and no real box opens.
        vcl::ModalRunner::setCurrent(&runner);
        // Asked for by its abstract class, so the form comes from the registry; the cast checks
        // that the registered one is really this editor.
        editor = dynamic_cast<TppRTFEditor *>(ppMakeForm<TppCustomRTFEditor>(nullptr));
        ASSERT_NE(editor, nullptr) << "the editor is the registered form";
        editor->SetLanguageIndex(0);
        editor->resize(619, 400);
        // Read straight into the document and not through LoadDocument(), so the text counts as
        // unmodified and the file is still "Untitled". Many tests start from exactly that.
        vcl::readRtf(rtfOf("Dear reader, thanks"), *document());
        editor->showForm();
    }
    void TearDown() override
    {
        // Null when the assertion in SetUp() failed, since TearDown() runs even then.
        if (editor)
            editor->free();
        // The runner is a member of the fixture, so it is taken out of force before it is
        // destroyed, but only after the editor has gone.
        vcl::ModalRunner::setCurrent(nullptr);
    }
    QTextDocument *document() const { return editor->RichEdit()->document(); }
    QString text() const { return document()->toPlainText(); }
    // Takes two positions between characters, not a start and a length: (5, 11) is "reader". The
    // caret ends at aEnd.
    void select(int aStart, int aEnd)
    {
        QTextCursor c(document());
        c.setPosition(aStart);
        c.setPosition(aEnd, QTextCursor::KeepAnchor);
        editor->RichEdit()->setTextCursor(c);
    }
    /// Types at the end, as the user would: the text becomes modified.
    void typeEdits()
    {
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        editor->RichEdit()->setTextCursor(c);
        // Sent as key presses, so the editor's own handling of typing runs. The space comes first,
        // giving "Dear reader, thanks edits".
        QTest::keyClicks(editor->RichEdit(), QStringLiteral(" edits"));
    }
    QString path(const QString &aName) const { return QDir(folder.path()).filePath(aName); }
    void writeFile(const QString &aName, const QByteArray &aBytes) const
    {
        QFile f(path(aName));
        // In a helper a failed assertion ends only the helper, so the test itself goes on without
        // the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(aBytes);
    }
    static QByteArray readFile(const QString &aPath)
    {
        QFile f(aPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ScriptedRunner runner;
    TppRTFEditor *editor = nullptr;
    QTemporaryDir folder;
};

TEST_F(EditorFixture, ShowsTheTextUnmodifiedWithTheCaretAtLineOneColumnOne)
{
    EXPECT_EQ(editor->caption(), QStringLiteral("字处理器")) << "the language was set after the file name";
    EXPECT_EQ(text(), QStringLiteral("Dear reader, thanks"));
    EXPECT_FALSE(document()->isModified());
    EXPECT_FALSE(document()->isUndoAvailable()) << "undo never takes away the text the component gave";
    EXPECT_EQ(editor->StatusPanel(0)->text(), QStringLiteral("行:   1   列:   1"));
    EXPECT_EQ(editor->StatusPanel(1)->text(), QString());
    EXPECT_EQ(editor->Action(QStringLiteral("FileMenu"))->text(), QStringLiteral("文件(&F)"));
    EXPECT_EQ(editor->Action(QStringLiteral("EditInsertFieldItem"))->text(), QStringLiteral("插入字段(&I)"));
    EXPECT_EQ(editor->Action(QStringLiteral("FileNewItem"))->statusTip(), QStringLiteral("Create a new file"));
    EXPECT_EQ(editor->Action(QStringLiteral("BulletsButton"))->toolTip(), QStringLiteral("项目符号"));
    // RTF counts font sizes in half points, so 18 stands for 9.
    EXPECT_EQ(editor->FontSize()->value(), 9) << "\\fs18 of the text";
    EXPECT_EQ(TppRTFEditor::RulerText().size(), 200);
    // The same state seen from the other side: one real edit must bring up the modified mark and
    // make Undo available.
    typeEdits();
    EXPECT_EQ(editor->StatusPanel(1)->text(), QStringLiteral("修改"));
    EXPECT_TRUE(editor->Action(QStringLiteral("UndoButton"))->isEnabled());
}

TEST_F(EditorFixture, TheStatusCountsLinesAndColumnsFromOne)
{
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("\nsecond line"));
    select(24, 24); // "Dear reader, thanks" + paragraph end, then "seco|nd"
    // The point holds the column as x and the line as y, the reverse of the order in which the
    // status text names them.
    EXPECT_EQ(editor->CaretLineColumn(), QPoint(5, 2));
    EXPECT_EQ(editor->StatusPanel(0)->text(), QStringLiteral("行:   2   列:   5"));
}

TEST_F(EditorFixture, CutAndCopyNeedASelectionAndPasteFollowsTheClipboard)
{
    select(0, 0);
    EXPECT_FALSE(editor->Action(QStringLiteral("CopyButton"))->isEnabled());
    EXPECT_FALSE(editor->Action(QStringLiteral("EditCutItem"))->isEnabled());
    select(0, 4);
    EXPECT_TRUE(editor->Action(QStringLiteral("CopyButton"))->isEnabled());
    EXPECT_TRUE(editor->Action(QStringLiteral("EditCutItem"))->isEnabled());

    // The clipboard belongs to the whole process, so it is emptied first for a known start and
    // again at the end, to leave no text to later tests.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(editor->Action(QStringLiteral("PasteButton"))->isEnabled());
    // Another program copies: Paste follows without the window being activated.
    QApplication::clipboard()->setText(QStringLiteral("copied"));
    EXPECT_TRUE(editor->Action(QStringLiteral("PasteButton"))->isEnabled());
    EXPECT_TRUE(editor->Action(QStringLiteral("EditPasteItem"))->isEnabled());
    QApplication::clipboard()->clear();
}

struct CloseCase
{
    const char *name;
    bool changed;
    // Not used when the text is unchanged, because no question is asked then.
    int answer;
    bool closes;
    // What the window's modal result must be. In the row that stays open it is not compared; the
    // second close decides there.
    int result;
};

const CloseCase kCloses[] = {
    {"UnchangedAsksNothing", false, 0, true, vcl::mrCancel},
    {"ChangedYesIsOk", true, vcl::mrYes, true, vcl::mrOk},
    {"ChangedNoIsIgnore", true, vcl::mrNo, true, vcl::mrIgnore},
    {"ChangedCancelStays", true, vcl::mrCancel, false, 0},
};

class CloseQuestion : public EditorFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestion, AnswersTheModalResult)
{
    const CloseCase &c = GetParam();
    // SetUp() showed the window modelessly; it is hidden so that showModal() can show it again.
    editor->hideForm();
    if (c.changed)
        runner.answers = {c.answer};
    int result = -1;
    // Closing runs inside the modal loop, as the component shows the editor.
    QTimer::singleShot(0, editor, [&] {
        if (c.changed)
            typeEdits();
        editor->FileExit();
        // Cancel left the window open, so this inner step runs in the same modal loop. It clears
        // the modified mark and closes again, without which showModal() would never return.
        if (!c.closes)
            QTimer::singleShot(0, editor, [&] {
                // The window stayed: a second close without changes ends the loop.
                EXPECT_TRUE(editor->isVisible());
                EXPECT_TRUE(document()->isModified());
                document()->setModified(false);
                editor->FileExit();
            });
    });
    result = editor->showModal();
    // The window that stayed was closed unchanged the second time, so its result is mrCancel like
    // that of any unchanged text.
    EXPECT_EQ(result, c.closes ? c.result : vcl::mrCancel);
    const QStringList question{QStringLiteral("保存改变的值吗?")};
    // The whole list is compared: one question for a changed text, including the case where the
    // second close asks nothing more, and none for an unchanged one.
    EXPECT_EQ(runner.asked, c.changed ? question : QStringList());
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, CloseQuestion, ::testing::ValuesIn(kCloses),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Open, New and a dropped file after the save question -----------------------------------------------

enum class Command { Open, New, Drop };
// Yes alone does not settle it: the save that follows can be cancelled in the file dialog, or
// stopped at the question about overwriting. Both must count as not saved.
enum class Answer { YesSaved, YesSaveCancelled, YesOverwriteRefused, No, Cancel };

struct CommandCase
{
    const char *name;
    Command command;
    Answer answer;
};

// Each of the three commands is paired with each of the five answers; a new command or answer
// needs its rows here and its case in the switches below.
const CommandCase kCommands[] = {
    {"OpenAfterYesSaved", Command::Open, Answer::YesSaved},
    {"OpenAfterYesButSaveCancelled", Command::Open, Answer::YesSaveCancelled},
    {"OpenAfterYesButOverwriteRefused", Command::Open, Answer::YesOverwriteRefused},
    {"OpenAfterNo", Command::Open, Answer::No},
    {"OpenAfterCancel", Command::Open, Answer::Cancel},
    {"NewAfterYesSaved", Command::New, Answer::YesSaved},
    {"NewAfterYesButSaveCancelled", Command::New, Answer::YesSaveCancelled},
    {"NewAfterYesButOverwriteRefused", Command::New, Answer::YesOverwriteRefused},
    {"NewAfterNo", Command::New, Answer::No},
    {"NewAfterCancel", Command::New, Answer::Cancel},
    {"DropAfterYesSaved", Command::Drop, Answer::YesSaved},
    {"DropAfterYesButSaveCancelled", Command::Drop, Answer::YesSaveCancelled},
    {"DropAfterYesButOverwriteRefused", Command::Drop, Answer::YesOverwriteRefused},
    {"DropAfterNo", Command::Drop, Answer::No},
    {"DropAfterCancel", Command::Drop, Answer::Cancel},
};

class ChangedText : public EditorFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ChangedText, IsReplacedOnlyWhenDeclinedOrSaved)
{
    const CommandCase &c = GetParam();
    writeFile(QStringLiteral("other.rtf"), rtfOf("Other text"));
    // Already on disk, so that choosing it as the place to save brings up the overwrite question.
    // It must come through every case unchanged.
    writeFile(QStringLiteral("old.rtf"), rtfOf("Old file"));
    typeEdits();
    const QString edited = text();

    switch (c.answer) {
    case Answer::YesSaved:
        runner.answers = {vcl::mrYes};
        runner.files = {path(QStringLiteral("saved.rtf"))};
        break;
    case Answer::YesSaveCancelled:
        runner.answers = {vcl::mrYes};
        runner.files = {std::nullopt};
        break;
    case Answer::YesOverwriteRefused:
        // Two boxes are asked here: Yes to saving, then No to writing over old.rtf.
        runner.answers = {vcl::mrYes, vcl::mrNo};
        runner.files = {path(QStringLiteral("old.rtf"))};
        break;
    case Answer::No:
        runner.answers = {vcl::mrNo};
        break;
    case Answer::Cancel:
        runner.answers = {vcl::mrCancel};
        break;
    }
    // Appended last because the save dialog takes its file first. When the command is given up,
    // this entry stays unused, which is checked below.
    if (c.command == Command::Open)
        runner.files.append(path(QStringLiteral("other.rtf")));

    switch (c.command) {
    case Command::Open:
        editor->FileOpen();
        break;
    case Command::New:
        editor->FileNew();
        break;
    case Command::Drop:
        // Two files are dropped, and only the first may be loaded; old.rtf would show up as the
        // wrong text.
        editor->FilesDropped({path(QStringLiteral("other.rtf")), path(QStringLiteral("old.rtf"))});
        break;
    }

    ASSERT_FALSE(runner.asked.isEmpty());
    EXPECT_EQ(runner.asked.first(), QStringLiteral("保存改变到文件 Untitled ?"));
    // The one rule of the test: the text may go only when it was saved or the user said No. The
    // three other answers keep it.
    const bool goesOn = c.answer == Answer::YesSaved || c.answer == Answer::No;
    const QString replaced = c.command == Command::New ? QString() : QStringLiteral("Other text");
    EXPECT_EQ(text(), goesOn ? replaced : edited) << "no edit is lost";
    EXPECT_TRUE(document()->isModified()) << "a loaded or new text is modified, so is the kept one";
    // For example, Open with a cancelled save starts with two entries, uses the empty one and
    // leaves other.rtf, so the list is not empty. New and Drop show no dialog of their own and
    // leave nothing behind.
    EXPECT_EQ(runner.files.isEmpty(), goesOn || c.command != Command::Open)
        << "Open's own dialog shows only when the command goes on";
    if (c.answer == Answer::YesSaved) {
        vcl::RichEdit saved;
        saved.setRtf(readFile(path(QStringLiteral("saved.rtf"))));
        // The file must hold the text from before the command, so the save comes before the
        // replacement. The stored form ends with a paragraph mark.
        EXPECT_EQ(saved.plainText(), edited + QLatin1Char('\r'));
    } else {
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("saved.rtf"))));
    }
    if (c.answer == Answer::YesOverwriteRefused) {
        EXPECT_EQ(runner.asked.value(1), QStringLiteral("正确的写在 ") + path(QStringLiteral("old.rtf")) + QStringLiteral(" ?"));
    }
    EXPECT_EQ(readFile(path(QStringLiteral("old.rtf"))), rtfOf("Old file")) << "only Yes replaces a file";
    // A command that is given up also leaves the title alone. After a save that goes on, the title
    // names the newly loaded file and not saved.rtf.
    const QString caption = !goesOn                    ? QStringLiteral("字处理器")
                            : c.command == Command::New ? QStringLiteral("字处理器: Untitled")
                                                        : QStringLiteral("字处理器: other.rtf");
    EXPECT_EQ(editor->caption(), caption);
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, ChangedText, ::testing::ValuesIn(kCommands),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EditorFixture, AnUnchangedTextIsReplacedWithoutAQuestionAndNewMarksItModified)
{
    editor->FileNew();
    EXPECT_TRUE(runner.asked.isEmpty());
    EXPECT_EQ(text(), QString());
    // To the report component an emptied text is a change like any other, so closing the window
    // must still ask about it.
    EXPECT_TRUE(document()->isModified());
    EXPECT_EQ(editor->StatusPanel(1)->text(), QStringLiteral("修改"));
    EXPECT_EQ(editor->caption(), QStringLiteral("字处理器: Untitled"));
}

// ---- files ----------------------------------------------------------------------------------------------

TEST_F(EditorFixture, SavesRtfAndTextAndReadsThemBack)
{
    select(0, 4);
    editor->Action(QStringLiteral("BoldButton"))->trigger();
    // Two save dialogs follow, and each takes one name.
    runner.files = {path(QStringLiteral("letter.rtf")), path(QStringLiteral("letter.txt"))};
    ASSERT_TRUE(editor->FileSaveAs());
    EXPECT_EQ(editor->CurrentFile(), path(QStringLiteral("letter.rtf")));
    EXPECT_TRUE(document()->isModified()) << "a file is not the component: the mark stays";
    EXPECT_EQ(runner.requests.value(0).filter, QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT"));
    EXPECT_EQ(runner.requests.value(0).defaultExt, QStringLiteral("RTF"));
    // The second entry of the filter checked above, the text files, so the same text is now
    // written without formatting.
    runner.filterIndex = 2;
    ASSERT_TRUE(editor->FileSaveAs());
    EXPECT_EQ(readFile(path(QStringLiteral("letter.txt"))), QByteArray("Dear reader, thanks"));

    // Saving to a file left the text marked as modified, so New still asks; No lets it go.
    runner.answers = {vcl::mrNo};
    editor->FileNew();
    editor->LoadDocument(path(QStringLiteral("letter.rtf")));
    EXPECT_EQ(text(), QStringLiteral("Dear reader, thanks"));
    // "Dear" was made bold before saving and "reader" was not, so the two checks show that the
    // formatting came back and stayed within its range.
    select(0, 4);
    EXPECT_TRUE(editor->Action(QStringLiteral("BoldButton"))->isChecked());
    select(6, 8);
    EXPECT_FALSE(editor->Action(QStringLiteral("BoldButton"))->isChecked());
}

struct TextFileCase
{
    const char *name;
    // Read as UTF-8 where the bytes allow it, with a leading mark dropped; the CodePage row, which
    // is not valid UTF-8, must fall back to a code page. A CR LF pair gives one line break.
    QByteArray bytes;
    const char *text;
};

const TextFileCase kTextFiles[] = {
    {"Utf8", QByteArray("北方公司\nline two"), "北方公司\nline two"},
    {"Utf8WithMark", QByteArray("\xEF\xBB\xBF" "中文"), "中文"},
    {"CodePage", QByteArray("\xB1\xB1\xB7\xBD"), "北方"},
    {"CrLf", QByteArray("a\r\nb"), "a\nb"},
    {"Empty", QByteArray(), ""},
};

class TextFiles : public EditorFixture, public ::testing::WithParamInterface<TextFileCase> {};

TEST_P(TextFiles, LoadAsPlainText)
{
    writeFile(QStringLiteral("in.txt"), GetParam().bytes);
    editor->LoadDocument(path(QStringLiteral("in.txt")));
    EXPECT_EQ(text(), QString::fromUtf8(GetParam().text));
    // Holds for the empty file too: loading replaces the component's text, so it counts as a
    // change whatever was read.
    EXPECT_TRUE(document()->isModified());
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, TextFiles, ::testing::ValuesIn(kTextFiles),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EditorFixture, AFileThatCannotBeReadChangesNothing)
{
    // Three hundred groups are opened inside each other and never closed, which the reader has to
    // refuse.
    writeFile(QStringLiteral("deep.rtf"), "{\\rtf1 " + QByteArray(300, '{'));
    for (const QString &name : {path(QStringLiteral("deep.rtf")), path(QStringLiteral("missing.rtf"))}) {
        EXPECT_ANY_THROW(editor->LoadDocument(name));
        // A failed load must leave text, file name and modified mark alone, so none of them may
        // change before the reading has succeeded. The second file starts from the state the first
        // one left.
        EXPECT_EQ(text(), QStringLiteral("Dear reader, thanks"));
        EXPECT_EQ(editor->CurrentFile(), QStringLiteral("Untitled"));
        EXPECT_FALSE(document()->isModified());
    }
}

TEST_F(EditorFixture, AFileDroppedFromTheDesktopLoadsTheFirstOnly)
{
    writeFile(QStringLiteral("one.rtf"), rtfOf("First dropped"));
    writeFile(QStringLiteral("two.rtf"), rtfOf("Second dropped"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("one.rtf"))), QUrl::fromLocalFile(path(QStringLiteral("two.rtf")))});
    // In a scrolling text widget the viewport receives the drag and drop events, so they are sent
    // there and not to the widget itself.
    QWidget *viewport = editor->RichEdit()->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // Without an accepted enter event a real drag would never lead to a drop, so this is checked
    // before the drop is sent.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(text(), QStringLiteral("First dropped"));
    EXPECT_EQ(editor->caption(), QStringLiteral("字处理器: one.rtf"));
    EXPECT_TRUE(runner.asked.isEmpty()) << "the text was unchanged";
}

TEST_F(EditorFixture, ItsLinesAreTheTextInTheWindow)
{
    // The report's hidden class gives way to the platform's own, which shows its text.
    EXPECT_EQ(&editor->RichEditControl()->classInfo(), &vcl::RichEditControl::staticClassInfo());
    vcl::RichEditLines *lines = editor->GetLines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->count(), 1);
    vcl::MemoryStream given(rtfOf("{\\b first}\\par second"));
    // Loading through the lines has to change the document on screen, and saving through them
    // below has to include what was typed there.
    lines->loadFromStream(given);
    EXPECT_EQ(text(), QStringLiteral("first\nsecond"));
    typeEdits();
    vcl::MemoryStream taken;
    lines->saveToStream(taken);
    vcl::RichEdit stored;
    stored.setRtf(taken.bytes());
    // A paragraph ends with '\r' in the stored text, where the document's plain text has '\n'.
    EXPECT_EQ(stored.plainText(), QStringLiteral("first\rsecond edits\r"));
    // attributes() takes a start and a length, here the five letters of "first", unlike the
    // fixture's select(), which takes two positions.
    EXPECT_TRUE(stored.attributes(0, 5).style.contains(vcl::fsBold));
}

/// A rich edit class of a program's own.
class TstEditorRichEdit : public TppRichEdit
{
    VCL_CLASS(TstEditorRichEdit, TppRichEdit)
};
VCL_DEFINE_CLASS_NAMED(TstEditorRichEdit, "TstEditorRichEdit")

TEST(RTFEditorRichEdit, IsOfTheClassAProgramSet)
{
    const vcl::ClassInfo &reportClass = ppGetRichEditClass();
    // Set before the editor is made, since the control is created along with it.
    ppSetRichEditClass(&TstEditorRichEdit::staticClassInfo());
    // The class is a process-wide setting; the guard puts it back even when an assertion ends the
    // test early.
    const auto restore = qScopeGuard([&reportClass] { ppSetRichEditClass(&reportClass); });
    auto *editor = dynamic_cast<TppRTFEditor *>(ppMakeForm<TppCustomRTFEditor>(nullptr));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->RichEditControl()->is<TstEditorRichEdit>());
    EXPECT_EQ(editor->RichEditControl()->view(), editor->RichEdit());
    editor->free();
}

TEST_F(EditorFixture, UndoTakesBackTheLastEdit)
{
    select(0, 4);
    editor->Action(QStringLiteral("BoldButton"))->trigger();
    EXPECT_TRUE(editor->Action(QStringLiteral("EditUndoItem"))->isEnabled());
    editor->Action(QStringLiteral("EditUndoItem"))->trigger();
    QTextCursor first(document());
    // A cursor reports the format of the character before it, so position 1 stands for the "D".
    first.setPosition(1);
    EXPECT_FALSE(vcl::textAttributes(first.charFormat()).style.contains(vcl::fsBold));
    // The bold was the only step that could be undone; reading the text in SetUp() is not one.
    EXPECT_FALSE(editor->Action(QStringLiteral("UndoButton"))->isEnabled());
}

// ---- the tool bar after undo --------------------------------------------------------------------------

/// A change the user makes to the selection's font from the tool bar.
struct FontChangeCase
{
    const char *name;
    // Takes the editor as an argument because the table is built before a fixture has made one.
    std::function<void(TppRTFEditor *)> change;
};

/// Clicks the tool bar button of `aAction`.
void clickToolButton(TppRTFEditor *aEditor, const char *aAction)
{
    auto *toolBar = aEditor->findChild<QToolBar *>();
    ASSERT_NE(toolBar, nullptr);
    // Finds the button the tool bar made for the action, so the test goes through a real mouse
    // click and not through trigger().
    QWidget *button = toolBar->widgetForAction(aEditor->Action(QString::fromLatin1(aAction)));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

const FontChangeCase kFontChanges[] = {
    {"Bold", [](TppRTFEditor *e) { clickToolButton(e, "BoldButton"); }},
    {"Italic", [](TppRTFEditor *e) { clickToolButton(e, "ItalicButton"); }},
    {"Underline", [](TppRTFEditor *e) { clickToolButton(e, "UnderlineButton"); }},
    {"Size",
     [](TppRTFEditor *e) {
         QLineEdit *edit = e->FontSize()->findChild<QLineEdit *>();
         edit->selectAll();
         QTest::keyClicks(edit, QStringLiteral("20"));
         // Typing alone does not apply a size; Return ends the edit.
         QTest::keyClick(edit, Qt::Key_Return);
     }},
    {"Face", [](TppRTFEditor *e) { QTest::keyClick(e->FontNameBox(), Qt::Key_Down); }},
};

/// What the format tool bar shows.
QStringList toolBarState(TppRTFEditor *aEditor)
{
    // Face and size always, then the names of the pressed buttons, so two states can be compared
    // as one line of text.
    QStringList state{aEditor->FontNameBox()->currentText(), QString::number(aEditor->FontSize()->value())};
    for (const char *button : {"BoldButton", "ItalicButton", "UnderlineButton"})
        if (aEditor->Action(QString::fromLatin1(button))->isChecked())
            state.append(QString::fromLatin1(button));
    return state;
}

class UndoneFontChange : public EditorFixture, public ::testing::WithParamInterface<FontChangeCase>
{
};

TEST_P(UndoneFontChange, LeavesTheToolBarShowingTheTextAtTheCaret)
{
    select(0, 4);
    const QStringList before = toolBarState(editor);
    GetParam().change(editor);
    QCoreApplication::processEvents();
    // Makes sure the change arrived. If it had done nothing, the comparison after the undo would
    // succeed without proving anything.
    ASSERT_NE(toolBarState(editor).join(u' '), before.join(u' ')) << "the tool bar shows the change";
    // Ctrl+Z is meant for the text, and the change may have left the focus in the size box or the
    // font box.
    editor->RichEdit()->setFocus();
    QTest::keyClick(editor->RichEdit(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // A cursor gives the format of the character before it: "e" of "Dear" and "e" of "reader".
    QTextCursor changed(document()), unchanged(document());
    changed.setPosition(2);
    unchanged.setPosition(7);
    // The selection covered "Dear" alone, so after the undo a letter inside it and one outside
    // must have the same format again.
    ASSERT_EQ(vcl::textAttributes(changed.charFormat()), vcl::textAttributes(unchanged.charFormat()))
        << "Ctrl+Z took the change back";
    EXPECT_EQ(toolBarState(editor).join(u' '), before.join(u' '));
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, UndoneFontChange, ::testing::ValuesIn(kFontChanges),
                         [](const auto &i) { return std::string(i.param.name); });

struct PrintCase
{
    const char *name;
    int result;
    const char *pages;
    int copies;
    // How many pages the text fills depends on the layout, so for this case the list is filled
    // from the job itself.
    bool printsAll;
    // Copies follow each other as whole sets: pages 2 and 3 twice are 2, 3, 2, 3.
    QList<int> printed; // page numbers of the text, in job order
};

const PrintCase kPrints[] = {
    {"Cancelled", vcl::mrCancel, "", 1, false, {}},
    {"AllPages", vcl::mrOk, "", 1, true, {}},
    {"SomePagesTwice", vcl::mrOk, "2-3", 2, false, {2, 3, 2, 3}},
    {"PagesPastTheEnd", vcl::mrOk, "99", 1, false, {}},
};

class PrintText : public EditorFixture, public ::testing::WithParamInterface<PrintCase>
{
protected:
    void SetUp() override
    {
        vcl::FakePrinterBackend::Printer office;
        office.name = QStringLiteral("Office");
        office.caps.paperNames = {QStringLiteral("A4")};
        office.caps.paperCodes = {9};
        // In tenths of a millimetre: 210 by 297 mm.
        office.caps.paperSizes = {{2100, 2970}};
        // The printers are in place before the editor and the report are made, so both find
        // "Office" and no printer of the machine is involved.
        backend = testsupport::installPrinters({office}, office.name);
        // May be null when no print dialog was registered; TearDown() then only takes the test's
        // class away.
        m_previous = ppGetFormClass(TppCustomPrintDialog::staticClassInfo());
        ppRegisterFormClass(TppCustomPrintDialog::staticClassInfo(), TstPrintDialog::staticClassInfo());
        EditorFixture::SetUp();
        report = vcl::make<TppReport>();
        report->PrinterSetup()->setPrinterName(office.name);
        editor->SetReport(report);
    }
    void TearDown() override
    {
        // The editor only refers to the report, so it lets go of it before the report is freed.
        editor->SetReport(nullptr);
        report->free();
        EditorFixture::TearDown();
        ppUnRegisterFormClass(&TppCustomPrintDialog::staticClassInfo());
        if (m_previous)
            ppRegisterFormClass(TppCustomPrintDialog::staticClassInfo(), *m_previous);
        vcl::setPrinterBackend(nullptr);
        // Comes after the backend is taken away, so that the list is read again without it.
        ppPrinterList()->Refresh();
    }

    vcl::FakePrinterBackend *backend = nullptr;
    TppReport *report = nullptr;

private:
    const vcl::ClassInfo *m_previous = nullptr;
};

TEST_P(PrintText, PrintsTheChosenPagesAndCopiesOnAPrinterOfItsOwn)
{
    const PrintCase &c = GetParam();
    // Set afresh in every case, because the dialog's members are static and keep the values of the
    // case before.
    TstPrintDialog::result = c.result;
    TstPrintDialog::pages = QString::fromLatin1(c.pages);
    TstPrintDialog::copies = c.copies;
    // Forty lines of 72 points: more than three pages of A4 less an inch on each side.
    QByteArray rtf = testsupport::kRtfHeader + "\\fs144 ";
    for (int line = 1; line <= 40; ++line)
        rtf += "L" + QByteArray::number(line) + "\\par ";
    vcl::readRtf(rtf + "}", *document());
    editor->FilePrint();
    EXPECT_EQ(TstPrintDialog::printerShown, QStringLiteral("Office"));
    EXPECT_EQ(report->PrinterSetup()->Copies(), 1) << "the report's setup stays as it was";
    QList<int> printed = c.printed;
    if (c.printsAll) {
        ASSERT_EQ(backend->jobs.size(), 1);
        // Four pages at least, so that the pages 2 and 3 asked for by another case lie inside the
        // text.
        ASSERT_GE(backend->jobs.first().pages.size(), 4);
        for (int page = 1; page <= backend->jobs.first().pages.size(); ++page)
            printed.append(page);
    }
    // Cancelling and asking only for page 99 must both end without a job, not with an empty one.
    if (printed.isEmpty()) {
        EXPECT_TRUE(backend->jobs.isEmpty());
        return;
    }
    ASSERT_EQ(backend->jobs.size(), 1);
    // A copy, because the loop below clears the backend's list while printing single pages, and
    // this job is needed again at the end.
    const vcl::FakePrinterBackend::Job job = backend->jobs.first();
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(job.docName, QStringLiteral("Untitled"));
    ASSERT_EQ(job.pages.size(), printed.size());

    // Each printed page is the page of that number printed alone, and pages differ.
    auto picture = [](const vcl::FakePrinterBackend::Page &aPage) {
        // Drawn at a tenth of the size on white, so pages can be compared as pictures without
        // holding a full-resolution image for each.
        QImage image(aPage.caps.physicalWidth / 10, aPage.caps.physicalHeight / 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(0.1, 0.1);
        aPage.picture->play(&painter);
        return image;
    };
    // One picture for each page number. For 2, 3, 2, 3 the loop prints only two jobs, since a page
    // already there is skipped.
    QHash<int, QImage> single;
    for (int page : std::as_const(printed)) {
        if (single.contains(page))
            continue;
        TstPrintDialog::pages = QString::number(page);
        TstPrintDialog::copies = 1;
        backend->jobs.clear();
        editor->FilePrint();
        ASSERT_EQ(backend->jobs.size(), 1);
        ASSERT_EQ(backend->jobs.first().pages.size(), 1);
        single.insert(page, picture(backend->jobs.first().pages.first()));
    }
    // If all pages looked alike, the comparison below would accept any order; the first two must
    // differ for it to mean something.
    EXPECT_NE(single.value(printed.first()), single.value(printed.at(1)));
    for (int i = 0; i < printed.size(); ++i)
        EXPECT_EQ(picture(job.pages[i]), single.value(printed[i])) << "job page " << i;
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, PrintText, ::testing::ValuesIn(kPrints),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- formatting -----------------------------------------------------------------------------------------

struct SizeCase
{
    const char *name;
    const char *typed;
    double size; // of the selection after Enter
};

// An empty box, zero and letters must leave the selection at its 9 points; the other two sizes are
// taken as typed.
const SizeCase kSizes[] = {
    {"WholeNumber", "18", 18},
    {"EmptiedBox", "", 9},
    {"Zero", "0", 9},
    {"Letters", "abc", 9},
    {"Largest", "1638", 1638},
};

class SizeBox : public EditorFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeBox, TakesAWholeSizeOfAtLeastOneWhenTheEditIsDone)
{
    select(0, 4);
    QLineEdit *edit = editor->FontSize()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // The box is emptied by a key and not just typed over, so the row with nothing to type really
    // leaves it empty.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(GetParam().typed));
    // Checked before Return, as applying each digit would make "18" pass through size 1.
    EXPECT_EQ(vcl::textAttributes(QTextCursor(document()).charFormat()).size, 9) << "nothing while typing";
    // Selecting normally refreshes the tool bar. Here it must not overwrite a size still being
    // typed, or Return would apply the old one.
    select(0, 4); // the caret leaves the box's value alone
    QTest::keyClick(edit, Qt::Key_Return);
    QTextCursor first(document());
    first.setPosition(1);
    EXPECT_EQ(vcl::textAttributes(first.charFormat()).size, GetParam().size);
    EXPECT_TRUE(runner.asked.isEmpty());
    QTextCursor fifth(document());
    // Stands for the first letter of "reader", just past the selection and the space.
    fifth.setPosition(6);
    EXPECT_EQ(vcl::textAttributes(fifth.charFormat()).size, 9) << "only the selection";
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, SizeBox, ::testing::ValuesIn(kSizes),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EditorFixture, TheSizeArrowsApplyAtOnce)
{
    select(0, 4);
    // Unlike a typed size, a step is complete in itself, so 9 becomes 10 without Return.
    editor->FontSize()->stepUp();
    QTextCursor first(document());
    first.setPosition(1);
    EXPECT_EQ(vcl::textAttributes(first.charFormat()).size, 10);
}

TEST_F(EditorFixture, StyleAlignmentBulletsAndFontApplyToTheSelection)
{
    select(5, 11);
    editor->Action(QStringLiteral("ItalicButton"))->trigger();
    editor->Action(QStringLiteral("CenterAlign"))->trigger();
    editor->Action(QStringLiteral("BulletsButton"))->trigger();
    vcl::RichEdit stored;
    // Checked through the RTF that would be stored, read into another object, so a format that
    // only shows on screen does not pass.
    stored.setRtf(vcl::writeRtf(*document()));
    EXPECT_EQ(stored.attributes(5, 6).style, vcl::TFontStyles{vcl::fsItalic});
    EXPECT_EQ(stored.attributes(0, 4).style, vcl::TFontStyles{});
    // Alignment and bullet belong to the paragraph, so selecting one word in it is enough, while
    // the italic stays with that word.
    EXPECT_EQ(stored.paragraph(0).alignment, vcl::ParaAlignment::Center);
    EXPECT_EQ(stored.paragraph(0).numbering, vcl::Numbering::Bullet);
    EXPECT_NE(document()->begin().textList(), nullptr) << "the editor shows the bullet";

    // The script answers with this font and always with red, which is where the colour below comes
    // from.
    runner.font = QFont(QStringLiteral("Courier New"), 14);
    editor->SelectFont();
    // The dialog has to open on the selection's own format: 9 points and the italic set above.
    EXPECT_EQ(runner.fontAsked.pointSizeF(), 9);
    EXPECT_TRUE(runner.fontAsked.italic());
    stored.setRtf(vcl::writeRtf(*document()));
    EXPECT_EQ(stored.attributes(5, 6).name, QStringLiteral("Courier New"));
    EXPECT_EQ(stored.attributes(5, 6).size, 14);
    EXPECT_EQ(stored.attributes(5, 6).color, vcl::clRed);
    EXPECT_EQ(editor->FontSize()->value(), 14);

    // The button works as a switch: the second time it removes the bullet, both from the stored
    // text and from the view.
    editor->Action(QStringLiteral("BulletsButton"))->trigger();
    stored.setRtf(vcl::writeRtf(*document()));
    EXPECT_EQ(stored.paragraph(0).numbering, vcl::Numbering::None);
    EXPECT_EQ(document()->begin().textList(), nullptr);
}

// ---- the font dialog from the Edit menu ------------------------------------------------------------

struct FontDialogCase
{
    const char *name;
    // Looked for in the dialog's drop-down boxes by its English name.
    const char *colour; // chosen in the dialog; null leaves it
    vcl::TColor stored;
};

const FontDialogCase kFontDialogs[] = {
    {"OkWithoutAChange", nullptr, vcl::clWindowText},
    {"OnlyAColour", "Red", vcl::TColor(0x0000FF)},
};

class EditMenuFont : public EditorFixture, public ::testing::WithParamInterface<FontDialogCase>
{
protected:
    /// What the open dialog shows as chosen: the current entry of each of its lists.
    static QStringList shownChoices(QWidget *aDialog)
    {
        QStringList shown;
        // The search also finds the lists inside closed drop-down boxes; only visible ones are
        // what the user sees.
        for (QAbstractItemView *list : aDialog->findChildren<QAbstractItemView *>())
            if (list->isVisible() && list->currentIndex().isValid())
                shown << list->currentIndex().data().toString();
        return shown;
    }
};

// Arial is not installed here (it is drawn with Liberation Sans): the dialog and the text keep the
// name the layout gave, and what the user did not change stays as it was.
TEST_P(EditMenuFont, TheDialogOpensOnTheSelectionAndOkKeepsWhatWasNotChanged)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Arial")));
    vcl::readRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs24\\b Bold words\\b0  plain\\par}",
                 *document());
    // The text was read behind the editor's back, so the editor is told to look at the caret's
    // format again.
    editor->SelectionChange();
    select(0, 10);
    ASSERT_EQ(editor->FontNameBox()->currentText(), QStringLiteral("Arial"));
    ASSERT_TRUE(editor->Action(QStringLiteral("BoldButton"))->isChecked());

    runner.realFontDialog = true;
    QMenu *menu = editor->Action(QStringLiteral("EditMenu"))->menu();
    menu->popup(editor->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::processEvents();
    QStringList shown;
    bool answered = false;
    // The dialog runs its own loop until it is answered, so the answer is queued before the click
    // that opens it. If no dialog is up when it runs, `answered` stays false and the test stops
    // there.
    QTimer::singleShot(0, editor, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        shown = shownChoices(dialog);
        if (GetParam().colour) {
            // Every drop-down box is tried, and only one that lists the colour is changed;
            // findText() gives -1 for the others.
            for (QComboBox *box : dialog->findChildren<QComboBox *>())
                if (const int i = box->findText(QString::fromLatin1(GetParam().colour)); i >= 0)
                    box->setCurrentIndex(i);
        }
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>()) {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            answered = true;
        }
        // Ends the dialog even when no OK button was found; the test would hang otherwise.
        dialog->close();
    });
    // Clicks the item inside the open menu instead of triggering the action, so the dialog opens
    // while the menu is closing, as it does for a user.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(editor->Action(QStringLiteral("EditFontItem"))).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(answered) << "the dialog was not shown";

    EXPECT_TRUE(shown.contains(QStringLiteral("Arial"))) << shown.join(u',').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("12"))) << shown.join(u',').toStdString();
    // Qt supplies the name of the style, so the test asks Qt for it and does not rely on a fixed
    // word.
    EXPECT_TRUE(shown.contains(QFontDatabase::styleString(QFont(QString(), -1, QFont::Bold))))
        << shown.join(u',').toStdString();

    const QByteArray saved = vcl::writeRtf(*document());
    // The name of a substitute font must not reach the stored text; the layout would then lose its
    // Arial.
    EXPECT_FALSE(saved.contains("Sans Serif")) << saved.constData();
    vcl::RichEdit stored;
    stored.setRtf(saved);
    const vcl::TextAttributes bold = stored.attributes(0, 10);
    EXPECT_EQ(bold.name, QStringLiteral("Arial"));
    EXPECT_EQ(bold.size, 12);
    EXPECT_EQ(bold.style, vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(bold.color, GetParam().stored);
    // "Bold words" and the space take positions 0 to 10, so "plain" is the five characters from
    // 11.
    EXPECT_EQ(stored.attributes(11, 5).style, vcl::TFontStyles{}) << "the text after the selection stays";
    EXPECT_EQ(editor->FontNameBox()->currentText(), QStringLiteral("Arial"));
    EXPECT_TRUE(editor->Action(QStringLiteral("BoldButton"))->isChecked());
}

INSTANTIATE_TEST_SUITE_P(RTFEditor, EditMenuFont, ::testing::ValuesIn(kFontDialogs),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EditorFixture, ADraggedMarkerSetsTheParagraphsIndent)
{
    select(0, 0);
    TppIndentMarker *first = editor->FirstInd();
    const int start = first->x();
    editor->RulerItemMouseDown(first, 5);
    // 48 pixels are half an inch at the ruler's 4/3 pixel a point, hence the 36 points below. The
    // 5 is the place inside the marker where it was taken hold of.
    editor->RulerItemMouseMove(first, 5 + 48); // half an inch to the right
    editor->FirstIndMouseUp();
    vcl::ParaAttributes p = vcl::paraAttributes(document()->begin().blockFormat());
    EXPECT_EQ(p.firstIndent, 36);
    // The left indent counts from the first line, so it must drop by 36 when the first line moves
    // right by 36: 36 - 36 = 0.
    EXPECT_EQ(p.leftIndent, -36) << "the following lines stay where they were";
    EXPECT_EQ(first->x(), start + 48);

    TppIndentMarker *right = editor->RightInd();
    editor->RulerItemMouseDown(right, 5);
    // The right marker moves 24 pixels to the left, away from the margin, so its indent grows to
    // 18 points.
    editor->RulerItemMouseMove(right, 5 - 24);
    editor->RightIndMouseUp();
    p = vcl::paraAttributes(document()->begin().blockFormat());
    EXPECT_EQ(p.rightIndent, 18);
    EXPECT_EQ(p.firstIndent, 36);
}

// ---- Insert Field -----------------------------------------------------------------------------------------

class InsertField : public EditorFixture
{
protected:
    void SetUp() override
    {
        m_previous = ppGetFormClass(TppCustomMailMergeDialog::staticClassInfo());
        // Registered before the editor is made, so that the editor can only get the test's dialog.
        ppRegisterFormClass(TppCustomMailMergeDialog::staticClassInfo(), TstMailMergeDialog::staticClassInfo());
        TstMailMergeDialog::shown = 0;
        EditorFixture::SetUp();
    }
    void TearDown() override
    {
        // The editor goes first, while the dialog's class is still registered; only then is the
        // registration changed back.
        EditorFixture::TearDown();
        ppUnRegisterFormClass(&TppCustomMailMergeDialog::staticClassInfo());
        if (m_previous)
            ppRegisterFormClass(TppCustomMailMergeDialog::staticClassInfo(), *m_previous);
    }

private:
    const vcl::ClassInfo *m_previous = nullptr;
};

TEST_F(InsertField, PutsTheChosenFieldInATagAndNothingWithoutOne)
{
    select(5, 11);
    TstMailMergeDialog::field = QStringLiteral("customer");
    editor->EditInsertFieldItemClick();
    EXPECT_EQ(text(), QStringLiteral("Dear <customer>, thanks"));
    // Zero and not -1: the editor hands over a list, an empty one, even without a report.
    EXPECT_EQ(TstMailMergeDialog::offered, 0) << "no report, no fields";
    // The dialog still closes with OK, so the empty name alone must stop the insertion.
    TstMailMergeDialog::field.clear();
    editor->EditInsertFieldItemClick();
    EXPECT_EQ(text(), QStringLiteral("Dear <customer>, thanks")) << "no empty tag";
    EXPECT_EQ(TstMailMergeDialog::shown, 2) << "one dialog, shown twice";
}

TEST_F(InsertField, IsOfferedOnlyForAMailMergeText)
{
    for (bool mailMerge : {false, true}) {
        editor->MailMerge = mailMerge;
        QEvent activation(QEvent::WindowActivate);
        // The window is hidden, shown and told it was activated, because the item follows
        // MailMerge at such a moment and not when the member is set. The event is sent by hand, as
        // a headless platform may not send one.
        editor->hideForm();
        editor->showForm();
        QApplication::sendEvent(editor, &activation);
        QCoreApplication::processEvents();
        EXPECT_EQ(editor->Action(QStringLiteral("EditInsertFieldItem"))->isEnabled(), mailMerge);
    }
}

// ---- a rich text component edited through the editor --------------------------------------------------------

using comptest::ReportFixture;

TEST_F(ReportFixture, TheEditorsChangesReachTheTemplateAndThePreviewShowsTheMergedField)
{
    comptest::OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline(QStringLiteral("ppDBPipeline1"));
    report->SetDataPipeline(pipeline);
    band->SetPrintHeight(phDynamic);
    auto *richText = add<TppRichText>(QStringLiteral("ppRichText1"));
    richText->SetmmBounds(0, 0, 120000, 20000);
    const QByteArray original = rtfOf("Dear reader, thanks");
    richText->SetRichText(QString::fromLatin1(original));
    // Turned on so that the editor offers Insert Field; triggering a disabled action would do
    // nothing, and the field would be missing below.
    richText->SetMailMerge(true);

    const vcl::ClassInfo *previousDialog = ppGetFormClass(TppCustomMailMergeDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomMailMergeDialog::staticClassInfo(), TstMailMergeDialog::staticClassInfo());
    TstMailMergeDialog::field = QStringLiteral("customer");
    ScriptedRunner runner;
    // One answer for the one question expected, when the window closes; any other box would fail
    // the test.
    runner.answers = {vcl::mrYes};
    vcl::ModalRunner::setCurrent(&runner);

    // The user's edits, once the editor shows: "Dear" bold, "thanks" at 20 points, "reader"
    // replaced by the customer field; then the window closes and Yes keeps the changes.
    bool edited = false;
    QTimer::singleShot(0, [&] {
        TppRTFEditor *editor = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = dynamic_cast<TppRTFEditor *>(w); e && e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        QTextEdit *edit = editor->RichEdit();
        auto select = [&](int aStart, int aEnd) {
            QTextCursor c(edit->document());
            c.setPosition(aStart);
            c.setPosition(aEnd, QTextCursor::KeepAnchor);
            edit->setTextCursor(c);
        };
        select(0, 4);
        editor->Action(QStringLiteral("BoldButton"))->trigger();
        select(13, 19);
        editor->FontSize()->setValue(20);
        // The field goes in last. "<customer>" is four characters longer than "reader", so
        // inserting it earlier would move "thanks" away from 13 to 19.
        select(5, 11);
        editor->Action(QStringLiteral("EditInsertFieldItem"))->trigger();
        edited = true;
        editor->Action(QStringLiteral("FileExitItem"))->trigger();
    });
    richText->ShowEditor();
    // The runner is a local object, so it is taken out of force as soon as the editor has closed.
    vcl::ModalRunner::setCurrent(nullptr);
    ppUnRegisterFormClass(&TppCustomMailMergeDialog::staticClassInfo());
    if (previousDialog)
        ppRegisterFormClass(TppCustomMailMergeDialog::staticClassInfo(), *previousDialog);
    ASSERT_TRUE(edited);
    EXPECT_EQ(runner.asked, QStringList{QStringLiteral("保存改变的值吗?")});
    EXPECT_EQ(TstMailMergeDialog::offered, 6) << "the pipeline's fields";

    // The same edits made directly on the original text.
    vcl::RichEdit expected;
    expected.setRtf(original);
    // The expected text is built with the rich edit's own calls, without the editor. The ranges
    // are a start and a length here: (13, 6) is the editor's 13 to 19.
    vcl::TextAttributes bold = expected.attributes(0, 4);
    bold.style += vcl::fsBold;
    expected.setAttributes(0, 4, bold);
    vcl::TextAttributes large = expected.attributes(13, 6);
    large.size = 20;
    expected.setAttributes(13, 6, large);
    expected.select(5, 6);
    expected.setSelText(QStringLiteral("<customer>"));

    // Saved into the template and read again.
    const QByteArray bytes = comptest::templateBytes(report, ftASCII);
    vcl::MemoryStream stream(bytes);
    static_cast<TppTemplate *>(report->Template())->LoadFromStream(stream);
    // From here on the component, its band and the pipeline are looked up again among what was
    // loaded; the earlier pointers to them are no longer used.
    auto *read = dynamic_cast<TppRichText *>(form->findComponent(QStringLiteral("ppRichText1")));
    ASSERT_NE(read, nullptr);
    vcl::RichEdit &actual = read->RichEdit();
    ASSERT_EQ(actual.plainText(), QStringLiteral("Dear <customer>, thanks\r"));
    ASSERT_EQ(actual.plainText(), expected.plainText());
    // Leaves out the closing paragraph mark, which is the last character of the text.
    for (int i = 0; i < expected.textLength() - 1; ++i)
        EXPECT_EQ(actual.attributes(i, 1), expected.attributes(i, 1)) << "character " << i;
    EXPECT_EQ(actual.paragraph(0), expected.paragraph(0));
    EXPECT_EQ(actual.rtf(), expected.rtf());
    EXPECT_TRUE(read->MailMerge());

    // The preview: the page the report generates shows the customer's name in place of the tag,
    // exactly as a text holding that name would show.
    auto *readBand = dynamic_cast<comptest::TstBand *>(read->Band());
    ASSERT_NE(readBand, nullptr);
    pipeline = dynamic_cast<TppDBPipeline *>(form->findComponent(QStringLiteral("ppDBPipeline1")));
    ASSERT_NE(pipeline, nullptr);
    // Puts the pipeline on its first record, the customer "Acme", whose name the merged text must
    // show.
    pipeline->First();
    Printing printing(report);
    startPage(1);
    readBand->Generate();
    TppDrawRichText *command = nullptr;
    // Looks through all the page's commands and keeps the rich text one, whatever else the band
    // drew.
    for (int i = 0; i < page()->GetDrawCommandCount(); ++i)
        if (auto *c = dynamic_cast<TppDrawRichText *>(page()->GetDrawCommand(i)))
            command = c;
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->RichEdit().plainText(), QStringLiteral("Dear Acme, thanks\r"));

    // The page goes to the device by hand, without a print run to fill it in, so its size, page
    // count and flags are set here.
    page()->PageDef()->setmmWidth(150000);
    page()->PageDef()->setmmHeight(50000);
    page()->setAbsolutePageCount(1);
    page()->setFirstPage(true);
    page()->setLastPage(true);
    page()->setFinal(true);
    // Uses a new device for every picture, so nothing of an earlier page remains, and keeps the
    // image before the device is freed.
    auto render = [&] {
        auto *device = vcl::make<TppScreenDevice>();
        device->StartJob();
        device->ReceivePage(page());
        device->EndJob();
        const QImage image = device->Bitmap();
        device->free();
        return image;
    };
    const QImage merged = render();
    ASSERT_FALSE(merged.isNull());
    // The same page with an empty text: the command's bytes are exchanged for one drawing and put
    // back, so the later comparisons still start from the merged text.
    const QImage blank = [&] {
        const QByteArray bytes = command->RichTextStream()->bytes();
        command->RichTextStream()->setBytes(rtfOf(""));
        const QImage image = render();
        command->RichTextStream()->setBytes(bytes);
        return image;
    }();
    EXPECT_NE(merged, blank) << "the text is drawn";
    vcl::RichEdit typed;
    typed.setRtf(expected.rtf());
    // The tag with its brackets is 10 characters long from position 5; after this replacement
    // "Acme" takes 4, which is the length selected further down.
    typed.select(5, 10);
    typed.setSelText(QStringLiteral("Acme"));
    command->RichTextStream()->setBytes(typed.rtf());
    EXPECT_EQ(render(), merged) << "the merged page shows the value as if typed";
    typed.select(5, 4);
    typed.setSelText(QStringLiteral("Zeta Corporation"));
    command->RichTextStream()->setBytes(typed.rtf());
    // Shows that the equality above can fail: a different name on the same page must give a
    // different picture.
    EXPECT_NE(render(), merged) << "and another value would show differently";
}

} // namespace
