// tests/components/ppRichTxTest.cpp
// Rich text and DB rich text: page parts that continue exactly where the previous page stopped
// (and come back the same from the page-state cache), keep-together, a page without room for one
// line, the design height without Stretch, mail merge of field tags, the data field's text and its
// failure text, and the stored "RichText".
#include "components/ppRichTx.h"

#include "core/ppForms.h"
#include "core/ppPopupMenus.h"
#include "core/ppTmplat.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/RichTextSamples.h"
#include "tests/support/TestSupport.h"

#include <QPainter>
#include <QSqlQuery>
#include <QTextEdit>
#include <QTimer>

/// An RTF editor that, once shown, records what it was given, adds a word as a user would type it
/// and closes with OK.
class TstRTFEditor : public TppCustomRTFEditor
{
    // Registers the class with the inherited form class so that it can be looked up by class info;
    // the editor test passes this class's static class info to ppRegisterFormClass.
    VCL_CLASS(TstRTFEditor, TppCustomRTFEditor)
public:
    // Both pointers stay null until this has run. RichEdit() hands out the plain widget, while
    // GetLines() goes through the control that has that widget as its view, so the view must be
    // set before lines are asked for.
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        m_edit = new QTextEdit(this);
        m_control = vcl::make<vcl::RichEditControl>(this);
        m_control->setView(m_edit);
    }
    QTextEdit *RichEdit() override { return m_edit; }
    vcl::RichEditLines *GetLines() override { return m_control->lines(); }

    // Static because ShowEditor is given a class and no form instance: the test reads these after
    // the call has returned. They keep the values of the last editor shown until another one
    // overwrites them.
    static inline QString shown;
    static inline bool mailMerge = false;

protected:
    void showEvent(QShowEvent *aEvent) override
    {
        inherited::showEvent(aEvent);
        // A zero timer fires from the event loop, after showEvent has returned, so the modal
        // result is set once the form is up and not in the middle of showing it. Passing this as
        // context drops the call if the form is destroyed first.
        QTimer::singleShot(0, this, [this] {
            shown = m_edit->toPlainText();
            mailMerge = MailMerge;
            // This is a separate cursor on the document, so the insertion does not depend on where
            // the widget's own cursor stands. Text "first" becomes "first edited".
            QTextCursor cursor(m_edit->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral(" edited"));
            setModalResult(vcl::mrOk);
        });
    }

private:
    QTextEdit *m_edit = nullptr;
    vcl::RichEditControl *m_control = nullptr;
};
VCL_DEFINE_CLASS_NAMED(TstRTFEditor, "TstRTFEditor")

namespace {

using namespace comptest;

FOLIONEX_PRINT_CASES_BY_NAME

/// Sixty paragraphs of mixed text: several pages of a 250 mm page body.
QByteArray longRtf()
{
    QByteArray rtf = testsupport::kRtfHeader;
    // Size and length vary so that page breaks fall at different places in a paragraph. \fs counts
    // half points: i % 3 gives 20, 24 or 28, that is 10, 12 or 14 pt. For i = 7 the paragraph is
    // \fs24 with the phrase repeated 4 + 2 = 6 times.
    for (int i = 0; i < 60; ++i)
        rtf += "\\fs" + QByteArray::number(20 + (i % 3) * 4) + " Paragraph " + QByteArray::number(i) + " " +
               QByteArray("\\'d6\\'d0\\'ce\\'c4 words of text that wrap in the box. ").repeated(4 + i % 5) + "\\par ";
    // Closes the group that the header opened; the other texts built on kRtfHeader end with the
    // same brace.
    return rtf + "}";
}

/// A stretching rich text on a dynamic band, the report printing.
class RichTexts : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        band->SetPrintHeight(phDynamic);
        richText = add<TppRichText>(QStringLiteral("ppRichText1"));
        richText->SetStretch(true);
        richText->SetmmBounds(0, 0, 120000, 20000);
        richText->SetRichText(QString::fromLatin1(longRtf()));
        // The component gets the address of the fixture's own stream, so the stream has to outlive
        // this use; TearDown takes it away again before the inherited tear-down runs.
        richText->SetCacheStream(&cache);
        richText->SetCachePosition(0);
        richText->SetCacheCount(1);
    }
    void TearDown() override
    {
        richText->SetCacheStream(nullptr);
        ReportFixture::TearDown();
    }
    /// The rich text commands on the engine's page.
    QList<TppDrawRichText *> commands() const
    {
        QList<TppDrawRichText *> list;
        // Commands of other kinds on the page are passed over, so an empty list means that no rich
        // text was printed, not that the page is empty.
        for (int i = 0; i < page()->GetDrawCommandCount(); ++i)
            if (auto *c = dynamic_cast<TppDrawRichText *>(page()->GetDrawCommand(i)))
                list.append(c);
        return list;
    }
    /// Prints page aPageNo: a fresh band print on page 1, a continuation after it.
    void printPage(int aPageNo)
    {
        startPage(aPageNo);
        band->continuing = aPageNo > 1;
        band->Generate();
    }
    /// The characters a command shows, as its own text gives them.
    static QString rangeText(TppDrawRichText *aCommand)
    {
        // EndCharPos is the last character shown, not the one after it, hence the + 1: a command
        // from 0 to 4 shows five characters.
        return aCommand->RichEdit().textRange(aCommand->StartCharPos(),
                                              aCommand->EndCharPos() - aCommand->StartCharPos() + 1);
    }

    TppRichText *richText = nullptr;
    vcl::MemoryStream cache;
};

// Prints page after page until the component reports no overflow, chaining each start to the
// previous end, and saves one cache record a page. Page 2 is then made again from record 1 and
// compared with the ends held in records 1 and 2.
TEST_F(RichTexts, PagesContinueWhereThePreviousStoppedAndGiveBackTheWholeText)
{
    Printing printing(report);
    QString printed;
    int expectedStart = 0;
    int pages = 0;
    // OverFlow() says nothing useful before the first print, so pages == 0 forces page 1. The
    // limit of 30 turns a text that stands still into a failure instead of an endless loop.
    for (int pageNo = 1; pages == 0 || richText->OverFlow(); ++pageNo) {
        ASSERT_LT(pageNo, 30) << "the text does not progress";
        printPage(pageNo);
        const QList<TppDrawRichText *> list = commands();
        ASSERT_EQ(list.size(), 1) << "page " << pageNo;
        TppDrawRichText *command = list[0];
        EXPECT_EQ(command->StartCharPos(), expectedStart) << "page " << pageNo;
        EXPECT_EQ(command->Top(), band->currentPosition);
        EXPECT_LE(command->Top() + command->Height(), band->pageBottom);
        printed += rangeText(command);
        // The command draws exactly the range the component measured in the same box.
        QImage image(460, 960, QImage::Format_RGB32);
        QPainter p(&image);
        // Heights are thousandths of a millimetre and an inch is 25400 of them, so the factor
        // gives pixels at 96 dpi: 20000 becomes about 75.6. DrawRange answers the position after
        // the last character drawn, hence EndCharPos() + 1.
        EXPECT_EQ(command->DrawRange(p, QRectF(0, 0, 460, command->Height() * 96 / 25400.0)),
                  command->EndCharPos() + 1)
            << "page " << pageNo;
        p.end();
        // Saved after the page is printed, so record n holds the state at the end of page n.
        // Restoring record 1 is therefore what prepares page 2.
        richText->SaveToCache(pageNo);
        expectedStart = command->EndCharPos() + 1;
        ++pages;
    }
    EXPECT_GE(pages, 3);
    // Joining the ranges gives the full text only if no character is missing or repeated at a page
    // break.
    EXPECT_EQ(printed, richText->RichEdit().plainText());
    EXPECT_EQ(richText->CacheRecordOffset(2) - richText->CacheRecordOffset(1), 20) << "twenty bytes a page";

    // Page 2 generated again from the state page 1 left: the same characters.
    richText->RestoreFromCache(1);
    printPage(2);
    ASSERT_EQ(commands().size(), 1);
    // Restoring overwrites the component's positions but not the command already on the page.
    // Record 2 gives the last character of page 2, and record 1 the last of page 1, which plus one
    // is the start of page 2.
    richText->RestoreFromCache(2);
    const int page2End = richText->EndCharPos();
    richText->RestoreFromCache(1);
    const int page2Start = richText->EndCharPos() + 1;
    EXPECT_EQ(commands()[0]->StartCharPos(), page2Start);
    EXPECT_EQ(commands()[0]->EndCharPos(), page2End);
}

TEST_F(RichTexts, KeptTogetherItLeavesAPageWithContentAndStartsAgainAtTheFirstCharacter)
{
    Printing printing(report);
    richText->SetKeepTogether(true);
    // Giving the page up depends on this flag: only a page that already holds something can be
    // left in the hope of more room on the next.
    engine()->SetPageHasContent(true);
    printPage(1);
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_TRUE(richText->KeptTogether());
    EXPECT_TRUE(richText->OverFlow());
    // Nothing was printed, so both positions are -1. With the rule that a page starts at the
    // previous end plus one, the next start is -1 + 1 = 0.
    EXPECT_EQ(richText->StartCharPos(), -1);
    EXPECT_EQ(richText->EndCharPos(), -1);

    // The text is several pages long and fits no page whole. On a page without content it has to
    // print split, or it would be put off for ever.
    engine()->SetPageHasContent(false);
    printPage(2);
    ASSERT_EQ(commands().size(), 1);
    EXPECT_EQ(commands()[0]->StartCharPos(), 0);
    EXPECT_GT(commands()[0]->EndCharPos(), 0);
}

// Not one line fits below what the page already holds: the part goes to the next page whole, and
// continues there from the character it had reached (nothing lost, nothing printed twice).
TEST_F(RichTexts, APageWithoutRoomForOneLineIsSkippedAndTheNextStartsAtTheSameCharacter)
{
    Printing printing(report);
    printPage(1);
    ASSERT_EQ(commands().size(), 1);
    // Copied as a number before page 2 is started, so the later comparison does not reach back to
    // a command of page 1.
    const int page1End = commands()[0]->EndCharPos();

    // Page 2: other content above, 1 mm left.
    engine()->SetPageHasContent(true);
    // The smallest text is 10 pt, about 3.5 mm high, so 1 mm holds no line of it.
    band->currentPosition = band->pageBottom - 1000;
    printPage(2);
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_TRUE(richText->OverFlow());

    engine()->SetPageHasContent(false);
    // Puts the band back near the top of the page, 10 mm down; otherwise page 3 would again have
    // only 1 mm left.
    band->currentPosition = 10000;
    printPage(3);
    ASSERT_EQ(commands().size(), 1);
    EXPECT_EQ(commands()[0]->StartCharPos(), page1End + 1);
}

// A line taller than the whole page body never fits anywhere: it prints cut at the page bottom and
// the text goes on, rather than pages without end.
TEST_F(RichTexts, ALineTallerThanAnEmptyPagePrintsThereAndTheTextGoesOn)
{
    Printing printing(report);
    // \fs200 is 100 pt, about 35 mm, against the 5 mm of page body set below.
    richText->SetRichText(QString::fromLatin1(testsupport::kRtfHeader + "\\fs200 Huge\\par\\fs20 small\\par}"));
    band->pageBottom = band->currentPosition + 5000; // 5 mm of page body
    printPage(1);
    ASSERT_EQ(commands().size(), 1);
    EXPECT_EQ(commands()[0]->StartCharPos(), 0);
    // The letters are characters 0 to 3 and the paragraph mark is 4, so page 2 has to start at 5,
    // the first letter of "small".
    EXPECT_EQ(commands()[0]->EndCharPos(), 4) << "\"Huge\" and its paragraph mark";
    EXPECT_TRUE(richText->OverFlow());
    printPage(2);
    ASSERT_EQ(commands().size(), 1);
    EXPECT_EQ(commands()[0]->StartCharPos(), 5);
}

// Such a line cut at the page bottom ends where the command's own layout ends it: the next page
// starts with the next line, and no word of the line shows twice. Widths where 45 twips (the rich
// edit's left inset) move a word to the next line are the ones that tell.
TEST_F(RichTexts, ALineTallerThanAnEmptyPageEndsWhereTheDrawnLineEnds)
{
    Printing printing(report);
    richText->SetRichText(
        QString::fromLatin1(testsupport::kRtfHeader + "\\fs200 Huge words on a line of their own\\par\\fs20 small\\par}"));
    // This local name hides the fixture's engine() for the rest of the test; here it is the layout
    // engine of the rich text, not the page engine.
    TppRTFEngine *engine = ppGetRTFEngine(richText->MainRichEdit());
    auto firstLineEnd = [&](double aWidth) { return engine->Lines(aWidth).first().end; };
    int width = 0;
    // Tries widths from 30 to 150 mm in steps of 0.1 mm and stops at the first where the first
    // line ends elsewhere once 45 twips (about 0.8 mm) are taken off. At other widths both layouts
    // break alike and the test would prove nothing.
    for (int mm = 30000; mm <= 150000 && width == 0; mm += 100)
        if (firstLineEnd(vcl::mmThousandthsToTwips(mm)) != firstLineEnd(vcl::mmThousandthsToTwips(mm) - 45))
            width = mm;
    ASSERT_GT(width, 0) << "a width where the inset moves a word";
    richText->SetmmBounds(0, 0, width, 20000);
    band->pageBottom = band->currentPosition + 5000; // 5 mm of page body
    printPage(1);
    ASSERT_EQ(commands().size(), 1);
    TppDrawRichText *command = commands()[0];
    // The expected end is taken from the command's own control at the command's own width, not
    // from the component's layout, since that is what gets drawn.
    const QVector<vcl::RichTextLayout::Line> &lines =
        ppGetRTFEngine(command->RichEditControl())->Lines(vcl::mmThousandthsToTwips(command->Width()));
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(command->StartCharPos(), 0);
    // A layout line's end is the position after its last character, while EndCharPos is that
    // character itself, hence the - 1.
    EXPECT_EQ(command->EndCharPos(), lines.first().end - 1);
    const int page1End = command->EndCharPos();
    printPage(2);
    ASSERT_EQ(commands().size(), 1);
    EXPECT_EQ(commands()[0]->StartCharPos(), page1End + 1);
}

TEST_F(RichTexts, WithoutStretchItPrintsFromTheStartInItsDesignHeightOnly)
{
    Printing printing(report);
    richText->SetStretch(false);
    printPage(1);
    ASSERT_EQ(commands().size(), 1);
    EXPECT_EQ(commands()[0]->StartCharPos(), 0);
    // The range covers the whole text even though the box keeps its 20 mm: what does not fit is
    // cut off, not carried over, so OverFlow() is false.
    EXPECT_EQ(commands()[0]->EndCharPos(), richText->RichEdit().textLength() - 1);
    EXPECT_EQ(commands()[0]->Height(), richText->mmHeight());
    EXPECT_FALSE(richText->OverFlow());
}

TEST_F(RichTexts, AnEmptyTextPrintsNothingAndIsComplete)
{
    Printing printing(report);
    // With no characters there is no command at all, and no overflow either, so a loop that prints
    // while OverFlow() holds would end here.
    richText->SetRichText(QString());
    printPage(1);
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_FALSE(richText->OverFlow());
    EXPECT_EQ(richText->SpaceUsed(), 0);
}

// ---- mail merge -----------------------------------------------------------------------------------------

struct MergeCase
{
    const char *name;
    const char *text;
    // The closing \r is the paragraph mark that the rich edit adds, although the given text has
    // none.
    const char *merged;
};

// The expected values come from the pipeline's first record: customer "Acme", id 1, qty 3, note
// "x". In "<<customer>>" only the inner pair is a tag, so the outer brackets stay.
const MergeCase kMerges[] = {
    {"FieldName", "Dear <customer>, thanks", "Dear Acme, thanks\r"},
    {"CaseIgnored", "Dear <CUSTOMER>", "Dear Acme\r"},
    {"Alias", "Dear <Client>", "Dear Acme\r"},
    {"UnknownTagStays", "Dear <nobody> and <id>", "Dear <nobody> and 1\r"},
    {"LoneClosingBracketStays", "a > b <qty>", "a > b 3\r"},
    {"LoneOpeningBracketStays", "a < b <qty>", "a < b 3\r"},
    {"NestedBrackets", "<<customer>>", "<Acme>\r"},
    {"TagsSideBySide", "<id><qty><note>", "13x\r"},
};

class RichTextMailMerge : public ReportFixture, public ::testing::WithParamInterface<MergeCase>
{
};

TEST_P(RichTextMailMerge, ReplacesTagsNamingAFieldOnly)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline(QStringLiteral("ppDBPipeline1"));
    // The alias gives the field a second name, so both <customer> and <Client> have to find it.
    pipeline->GetFieldForName(QStringLiteral("customer"))->SetFieldAlias(QStringLiteral("Client"));
    vcl::RichEdit edit;
    // The case texts have no RTF header and are taken as plain text, so brackets reach the merge
    // unchanged.
    edit.setRtf(QByteArray(GetParam().text));
    ppMailMergeFields(edit, *pipeline);
    EXPECT_EQ(edit.plainText(), QString::fromUtf8(GetParam().merged));
}

// GoogleTest builds the test's name from the case name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RichText, RichTextMailMerge, ::testing::ValuesIn(kMerges),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(RichTexts, MailMergePrintsTheValueAndTheStoredTextKeepsTheTag)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline(QStringLiteral("ppDBPipeline1"));
    report->SetDataPipeline(pipeline);
    richText->SetRichText(QString::fromLatin1(testsupport::kRtfHeader + "{\\b Dear} <customer>,\\par}"));
    richText->SetMailMerge(true);
    Printing printing(report);
    printPage(1);
    ASSERT_EQ(commands().size(), 1);
    // The merge shows in the text the command carries. The component's own text still has the tag,
    // so the next record can be merged from it again and the template stores the tag, not "Acme".
    EXPECT_EQ(commands()[0]->RichEdit().plainText(), QStringLiteral("Dear Acme,\r"));
    EXPECT_TRUE(commands()[0]->RichEdit().attributes(0, 4).style.contains(vcl::fsBold));
    EXPECT_EQ(richText->PlainText(), QStringLiteral("Dear <customer>,\r"));
    EXPECT_TRUE(richText->GetRichText().contains(QStringLiteral("<customer>")));
}

// ---- the DB rich text ----------------------------------------------------------------------------------

class DBRichTexts : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // Built on the form the inherited SetUp makes, so it comes after that call, and TearDown
        // releases it before the inherited tear-down.
        db = std::make_unique<OrdersDatabase>(form);
        // 北 is \'b1\'b1 in the code page; the last note nests deeper than any reader allows.
        setNote(3, QStringLiteral("{\\rtf1\\ansi\\ansicpg936 {\\b \\'b1\\'b1} north\\par}"));
        setNote(4, QStringLiteral("北方 plain"));
        setNote(2, QStringLiteral("表 \U0001F600 beyond the code page"));
        // Three hundred groups are opened and none is closed; this is the note that must produce
        // the failure text.
        setNote(5, QStringLiteral("{\\rtf1 ") + QString(300, QLatin1Char('{')));
        pipeline = db->pipeline(QStringLiteral("ppDBPipeline1"));
        text = add<TppDBRichText>(QStringLiteral("ppDBRichText1"));
        text->SetDataPipeline(pipeline);
        text->SetDataField(QStringLiteral("note"));
    }
    void TearDown() override
    {
        db.reset();
        ReportFixture::TearDown();
    }
    void setNote(int aId, const QString &aNote)
    {
        QSqlQuery q(db->connection->database());
        // Bound values carry backslashes, braces and characters outside ASCII into the column as
        // they are, with no SQL quoting.
        q.prepare(QStringLiteral("UPDATE orders SET note = ? WHERE id = ?"));
        q.addBindValue(aNote);
        q.addBindValue(aId);
        EXPECT_TRUE(q.exec());
    }
    void moveTo(int aId)
    {
        // Moves by position, not by key: id 3 is First() and two Next() calls. It holds only while
        // the pipeline lists the ids from 1 upwards without a gap.
        pipeline->First();
        for (int i = 1; i < aId; ++i)
            pipeline->Next();
    }
    std::unique_ptr<OrdersDatabase> db;
    TppDBPipeline *pipeline = nullptr;
    TppDBRichText *text = nullptr;
};

struct FieldCase
{
    const char *name;
    int id;
    const char *plain;
};

const FieldCase kFields[] = {
    {"Rtf", 3, "北 north\r"},
    {"PlainText", 4, "北方 plain\r"},
    {"PlainTextBeyondTheCodePage", 2, "表 \U0001F600 beyond the code page\r"},
    {"RtfThatCannotBeReadShowsTheFailureText", 5, "错误的调文本\r"},
};

class DBRichTextField : public DBRichTexts, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(DBRichTextField, ReadsTheColumn)
{
    moveTo(GetParam().id);
    // Called for its effect: it loads the current record's column into the control, which
    // PlainText() then reads. No page is printed.
    text->GetRichText();
    EXPECT_EQ(text->PlainText(), QString::fromUtf8(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(RichText, DBRichTextField, ::testing::ValuesIn(kFields),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ReportFixture, RichTextGivenAsCharactersIsText)
{
    auto *richText = add<TppRichText>(QStringLiteral("ppRichText1"));
    // The line break \r\n becomes a single \r, and the last line gets a paragraph mark of its own.
    richText->SetRichText(QStringLiteral("中文 \U0001F600\r\nsecond line"));
    EXPECT_EQ(richText->PlainText(), QStringLiteral("中文 \U0001F600\rsecond line\r"));
    richText->SetRichText(QStringLiteral("{\\rtf1\\ansi\\ansicpg936 {\\b 中文}\\par}"));
    EXPECT_EQ(richText->PlainText(), QStringLiteral("中文\r"));

    vcl::StringList lines;
    lines.addStrings({QStringLiteral("第一行 \U0001F600"), QStringLiteral("second")});
    richText->SetLines(lines);
    EXPECT_EQ(richText->PlainText(), QStringLiteral("第一行 \U0001F600\rsecond\r"));
    EXPECT_TRUE(richText->GetRichText().contains(QStringLiteral("\\u-10179?")));
}

TEST_F(DBRichTexts, OnGetRichTextGivesTheTextAndAutoDisplayOffClearsIt)
{
    moveTo(3);
    text->OnGetRichText.bind([](vcl::Object *, QString &aText) { aText = QStringLiteral("{\\rtf1 given\\par}"); });
    text->GetRichText();
    EXPECT_EQ(text->PlainText(), QStringLiteral("given\r"));
    // With the handler removed, the same record has to give its column again: the handler's text
    // replaced only what was shown, not the data.
    text->OnGetRichText = {};

    text->GetRichText();
    EXPECT_EQ(text->PlainText(), QStringLiteral("北 north\r"));
    text->SetAutoDisplay(false);
    // Checked before GetRichText is called, so it is switching AutoDisplay off that empties the
    // control, not the next read.
    EXPECT_TRUE(text->RichEdit().isEmpty());
    EXPECT_TRUE(text->GetRichText().isEmpty());
}

// ---- design time ---------------------------------------------------------------------------------------

TEST_F(ReportFixture, TheMenuOffersKeepTogetherTransparentMailMergeAndTheEditor)
{
    auto *richText = add<TppRichText>(QStringLiteral("ppRichText1"));
    TppPopupMenu *menu = nullptr;
    richText->CreatePopupMenu(menu);
    ASSERT_NE(menu, nullptr);
    // The menu acts on the component it is bound to; the MailMerge click below reaches richText
    // through this binding.
    menu->BindComponent(richText);
    richText->UpdatePopupMenu(menu);
    EXPECT_EQ(menu->FindItem(QStringLiteral("KeepTogether"))->Caption(), QStringLiteral("在一起"));
    EXPECT_EQ(menu->FindItem(QStringLiteral("Transparent"))->Caption(), QStringLiteral("透明"));
    EXPECT_EQ(menu->FindItem(QStringLiteral("MailMerge"))->Caption(), QStringLiteral("邮件合并"));
    ASSERT_NE(menu->FindItem(QStringLiteral("Edit")), nullptr);
    EXPECT_TRUE(menu->FindItem(QStringLiteral("Edit"))->HasOnClick());
    menu->FindItem(QStringLiteral("MailMerge"))->Click();
    EXPECT_TRUE(richText->MailMerge());
    // The test frees the menu itself once the last item has been used.
    menu->free();
}

TEST_F(ReportFixture, TheEditorEditsTheTextAndWithoutAnEditorNothingHappens)
{
    auto *richText = add<TppRichText>(QStringLiteral("ppRichText1"));
    richText->SetRichText(QString::fromLatin1(testsupport::kRtfHeader + "{\\b first}\\par}"));
    richText->SetMailMerge(true);
    // The program's own editor stands aside for this test and comes back after it.
    const vcl::ClassInfo *programEditor = ppGetFormClass(TppCustomRTFEditor::staticClassInfo());
    ppUnRegisterFormClass(&TppCustomRTFEditor::staticClassInfo());
    richText->ShowEditor(); // no editor registered
    EXPECT_EQ(richText->PlainText(), QStringLiteral("first\r"));

    // The first argument is the class asked for, the second the one created in its place, so
    // ShowEditor now brings up the test's editor.
    ppRegisterFormClass(TppCustomRTFEditor::staticClassInfo(), TstRTFEditor::staticClassInfo());
    richText->ShowEditor();
    ppUnRegisterFormClass(&TppCustomRTFEditor::staticClassInfo());
    // Only an EXPECT stands before this point, so a failed check does not leave the test's
    // registration behind for later tests.
    if (programEditor)
        ppRegisterFormClass(TppCustomRTFEditor::staticClassInfo(), *programEditor);
    // The widget shows the text without its closing paragraph mark, whereas PlainText() answers
    // "first\r".
    EXPECT_EQ(TstRTFEditor::shown, QStringLiteral("first"));
    EXPECT_TRUE(TstRTFEditor::mailMerge);
    EXPECT_EQ(richText->PlainText(), QStringLiteral("first edited\r"));
    // The formatting has to come through the editor too: the first five characters were bold
    // before it opened.
    EXPECT_TRUE(richText->RichEdit().attributes(0, 5).style.contains(vcl::fsBold));
    EXPECT_TRUE(richText->GetRichText().contains(QStringLiteral("edited")));
}

TEST_F(ReportFixture, TheDesignPictureShowsTheTextOrTheCaption)
{
    auto *richText = add<TppRichText>(QStringLiteral("ppRichText1"));
    richText->SetTransparent(false);
    richText->SetColor(vcl::clYellow);
    auto paint = [&] {
        QImage image(richText->spWidth(), richText->spHeight(), QImage::Format_RGB32);
        image.fill(Qt::white);
        vcl::Canvas canvas;
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
        richText->PaintDesignControl(canvas);
        // Drawing is flushed and the device released before the image is returned, so the canvas
        // no longer refers to it.
        canvas.flush();
        canvas.releaseDevice();
        return image;
    };
    richText->SetCaption(QStringLiteral("RichText1"));
    const QImage caption = paint();
    // The corner pixel belongs to the black frame; the one 5 pixels in from the opposite corner
    // shows the yellow fill, drawn because Transparent is off.
    EXPECT_EQ(caption.pixel(0, 0), qRgb(0, 0, 0)) << "the frame";
    EXPECT_EQ(caption.pixel(caption.width() - 5, caption.height() - 5), qRgb(255, 255, 0));
    // Cuts 2 pixels off each side so that the frame is not counted as ink. Each line of text then
    // gives one band: one for the caption, three for the three paragraphs.
    const auto inside = [](const QImage &aImage) { return aImage.copy(aImage.rect().adjusted(2, 2, -2, -2)); };
    EXPECT_EQ(testsupport::inkBands(inside(caption)).size(), 1) << "the caption";

    richText->SetRichText(QString::fromLatin1(testsupport::kRtfHeader + "\\fs24 one\\par two\\par three\\par}"));
    const QImage text = paint();
    EXPECT_EQ(testsupport::inkBands(inside(text)).size(), 3) << "three lines";
}

// ---- stored form ----------------------------------------------------------------------------------------

TEST_F(ReportFixture, ARichTextTemplateKeepsItsRtfAndProperties)
{
    auto *richText = add<TppRichText>(QStringLiteral("ppRichText1"));
    richText->SetRichText(QString::fromLatin1(testsupport::kRtfHeader + "{\\b \\'d6\\'d0} <customer> \\u-10179?\\u-8704?\\par}"));
    richText->SetMailMerge(true);
    richText->SetStretch(true);
    richText->SetKeepTogether(true);
    const QString plain = richText->PlainText();
    // The second round writes its template from the report the first round loaded, so the binary
    // form is tested on what came back from the text form.
    for (TppFormatType format : {ftASCII, ftBinary}) {
        const QByteArray bytes = templateBytes(report, format);
        auto *storage = static_cast<TppTemplate *>(report->Template());
        // The format is set before loading, so that the template reads the bytes in the form in
        // which they were written.
        storage->SetFormat(format);
        vcl::MemoryStream stream(bytes);
        storage->LoadFromStream(stream);
        // Looked up by name after loading instead of reusing richText, so the checks are made on
        // the component the form holds now.
        auto *read = dynamic_cast<TppRichText *>(form->findComponent(QStringLiteral("ppRichText1")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->PlainText(), plain);
        EXPECT_TRUE(read->RichEdit().attributes(0, 1).style.contains(vcl::fsBold));
        EXPECT_TRUE(read->MailMerge());
        EXPECT_TRUE(read->Stretch());
        EXPECT_TRUE(read->KeepTogether());
    }
}

} // namespace
