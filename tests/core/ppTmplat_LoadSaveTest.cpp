// tests/core/ppTmplat_LoadSaveTest.cpp
// Report templates in streams, files and database rows: both forms at any offset (the bytes before
// the offset kept, a second save equal to the first), the offset finder, the read-error dialog's
// three answers, and the report's content kept whole by any failed load.
#include "core/ppTmplat.h"

#include "core/ppDB.h"
#include "core/ppDBPipe.h"
#include "core/ppForms.h"
#include "core/ppDesignerMessages.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/UdlFile.h"
#include "tests/core/ReportBandKinds.h"
#include "tests/core/ReportStandIns.h"
#include "tests/support/TemplateErrorAnswers.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace standins;

namespace {

/// A window with a report holding a header band with a label and a detail band.
class TemplateFixture : public ::testing::Test
{
protected:
    // Every component is made with the form as owner, so TearDown frees the whole tree by freeing
    // the form. The label's caption mixes Chinese characters with "1.5", so a round trip that
    // damages non-ASCII text or the point shows up in content().
    void SetUp() override
    {
        form = vcl::make<TstForm>();
        form->setName(QStringLiteral("Form1"));
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        auto *header = vcl::make<TppHeaderBand>(form);
        header->setName(QStringLiteral("ppHeaderBand1"));
        header->SetReport(report);
        auto *label = vcl::make<TstLabel>(form);
        label->setName(QStringLiteral("ppLabel1"));
        label->setCaption(QStringLiteral("客户 1.5"));
        label->SetBand(header);
        auto *detail = vcl::make<TppDetailBand>(form);
        detail->setName(QStringLiteral("ppDetailBand1"));
        detail->SetReport(report);
    }
    void TearDown() override
    {
        // Freeing the form takes the report, bands and labels with it, so the raw pointers of the
        // fixture must not be used after this line.
        form->free();
        // Tests install presenters that capture their own locals by reference. Clearing the
        // presenter here covers the tests that leave it set, and those an exception left before
        // their own reset.
        vcl::setMessagePresenter(nullptr);
    }
    TppReportTemplate *tmpl() const { return static_cast<TppReportTemplate *>(report->Template()); }
    /// The report's content: band and component names with the labels' captions.
    QStringList content() const
    {
        // Flattens the report into a list that two states can be compared by: each band's name
        // followed by its objects. After SetUp it holds ppHeaderBand1, "ppLabel1=客户 1.5" and
        // ppDetailBand1. Fonts, positions and criteria are not part of it, so a test that cares
        // about those has to check them itself.
        QStringList names;
        for (int i = 0; i < report->BandCount(); ++i) {
            TppBand *band = report->Bands(i);
            names.append(band->name());
            for (int j = 0; j < band->ObjectCount(); ++j) {
                vcl::Component *c = band->Objects(j);
                auto *label = dynamic_cast<TstLabel *>(c);
                names.append(c->name() + (label ? QLatin1Char('=') + label->caption() : QString()));
            }
        }
        return names;
    }
    // Saves into a memory stream that starts out as aPrefix and returns all its bytes, prefix
    // included. The format and offset set here stay on the template afterwards: a following load()
    // works with that offset, and a test that wants other values must set them after this call.
    QByteArray saved(TppFormatType aFormat, int aOffset = 0, const QByteArray &aPrefix = {})
    {
        tmpl()->SetFormat(aFormat);
        tmpl()->SetOffset(aOffset);
        vcl::MemoryStream s(aPrefix);
        // The save starts from the stream's beginning, so aOffset counts from the first byte of
        // aPrefix.
        s.setPosition(0);
        tmpl()->SaveToStream(s);
        return s.bytes();
    }
    // Changes neither Format nor Offset, so the load runs with whatever the test or the last
    // saved() left on the template. Exceptions of LoadFromStream pass through to the caller.
    void load(const QByteArray &aBytes, qint64 aPosition = 0)
    {
        vcl::MemoryStream s(aBytes);
        s.setPosition(aPosition);
        tmpl()->LoadFromStream(s);
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlasts all
    // the bands the tests create and load.
    BandKindRegistration registration;
    // Owner of everything the tests make, and also the window in which findComponent() looks for
    // leftovers of a failed load.
    TstForm *form = nullptr;
    TppReport *report = nullptr;
};

/// A file holding aContent that its owner may only read.
void makeReadOnlyFile(const QString &aPath, const QByteArray &aContent)
{
    QFile f(aPath);
    // A fatal assertion in a helper leaves the helper, not the test. The callers therefore check
    // ReadOnly() themselves before they rely on the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(aContent);
    f.close();
    // Marked read-only for everyone (0444); root, too, must take it as read-only.
    QFile::setPermissions(aPath, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
}

// ---- stream round trips --------------------------------------------------------------------------------

struct RoundTripCase
{
    const char *name;
    TppFormatType format;
    // Counted from origin, not from the start of the stream: with offset 4 and origin 5 the
    // template begins at byte 9.
    int offset;
    qint64 origin; // where the stream stands when saving and loading
};
// Both forms run through the same three layouts: at the very start, behind an offset, and behind
// an offset counted from a stream position other than zero.
const RoundTripCase kRoundTrips[] = {
    {"Binary", ftBinary, 0, 0},
    {"Text", ftASCII, 0, 0},
    {"BinaryAtOffset", ftBinary, 9, 0},
    {"TextAtOffset", ftASCII, 9, 0},
    {"BinaryAtOffsetFromPosition", ftBinary, 4, 5},
    {"TextAtOffsetFromPosition", ftASCII, 4, 5},
};

class StreamRoundTrip : public TemplateFixture, public ::testing::WithParamInterface<RoundTripCase> {};

// Saves, loads the result into the same report and saves again. Equal content shows that nothing
// was lost, and equal bytes show that the load left no setting behind that alters the next save.
TEST_P(StreamRoundTrip, LoadsWhatWasSavedAndSavesTheSameBytes)
{
    const RoundTripCase &c = GetParam();
    // The prefix fills the stream exactly up to the template, so for origin 5 and offset 4 it is
    // the nine bytes "HEADER-BY". The literal has 14 bytes and left() cuts no more than that, so a
    // new case needs origin plus offset of at most 14 or a longer literal.
    const QByteArray prefix = QByteArray("HEADER-BYTES!!").left(c.origin + c.offset);
    tmpl()->SetFormat(c.format);
    tmpl()->SetOffset(c.offset);
    vcl::MemoryStream first(prefix);
    first.setPosition(c.origin);
    tmpl()->SaveToStream(first);
    const QByteArray bytes = first.bytes();
    ASSERT_TRUE(bytes.startsWith(prefix)) << "the bytes before the template are kept";
    // The format checks look at the template alone, from origin plus offset on, because the prefix
    // has no signature of its own.
    const QByteArray body = bytes.mid(c.origin + c.offset);
    // The two forms are told apart by their start: the binary one by the signature TPF0, the text
    // one by the lower-case word "object" and a space. A zero byte closes the binary form and must
    // not occur anywhere in the text form.
    if (c.format == ftBinary) {
        EXPECT_TRUE(body.startsWith("TPF0"));
        EXPECT_TRUE(body.endsWith('\0'));
    } else {
        EXPECT_TRUE(body.startsWith("object "));
        EXPECT_FALSE(body.contains('\0'));
    }
    const QStringList before = content();

    // The stream is put back to the position the save began at, since the offset left on the
    // template is relative to it.
    load(bytes, c.origin);
    EXPECT_EQ(content(), before);
    EXPECT_EQ(report->name(), QStringLiteral("ppReport1"));
    EXPECT_EQ(tmpl()->Format(), c.format);

    // The second save starts from a fresh copy of the same prefix and position, so a difference in
    // the bytes can only come from the template part.
    vcl::MemoryStream second(prefix);
    second.setPosition(c.origin);
    tmpl()->SaveToStream(second);
    EXPECT_EQ(second.bytes(), bytes);
}

TEST_P(StreamRoundTrip, TheReportsCriteriaAndHandlerNamesComeBack)
{
    // The report's autosearch criteria are its children in the template, each with its pipeline's
    // name; handler names the program does not bind are kept as text and written back.
    const RoundTripCase &c = GetParam();
    // The three criteria differ in operator, alias, wildcard, data type and flags, and two share
    // the pipeline plOrders, so values swapped or dropped between them change the lines compared
    // below.
    TppAutoSearchField *name =
        report->CreateAutoSearchCriteria(QStringLiteral("plCustomers"), QStringLiteral("Name"), soLike, QStringLiteral("客"), true);
    name->SetFieldAlias(QStringLiteral("客户"));
    name->SetWildCard(QStringLiteral("*"));
    TppAutoSearchField *no =
        report->CreateAutoSearchCriteria(QStringLiteral("plOrders"), QStringLiteral("No"), soBetween, QStringLiteral("1,9"), false);
    no->SetDataType(dtInteger);
    no->SetShowAllValues(true);
    // A criterion with an empty search expression, to show that an empty value comes back as
    // empty.
    report->CreateAutoSearchCriteria(QStringLiteral("plOrders"), QStringLiteral("Note"), soNotBlank, QString(), false);
    vcl::MethodRef pageRequest;
    pageRequest.storedName = QStringLiteral("ppReport1PageRequest");
    report->OnPageRequest.setMethod(pageRequest);
    vcl::MethodRef dialogClose;
    dialogClose.storedName = QStringLiteral("ppReport1PrintDialogClose");
    report->OnPrintDialogClose.setMethod(dialogClose);
    // Writes each criterion as one line, in report order, so a changed order fails as well as a
    // changed value. The last field joins the two flags: a criterion with only ShowAllValues set
    // ends in "01".
    const auto criteria = [this] {
        QStringList lines;
        for (int i = 0; i < report->AutoSearchFieldCount(); ++i) {
            const TppAutoSearchField *f = report->AutoSearchFields(i);
            lines << QStringLiteral("%1 %2.%3 %4 %5 %6 %7 %8 %9")
                         .arg(f->name(), f->DataPipelineName(), f->FieldName(), f->FieldAlias())
                         .arg(int(f->DataType()))
                         .arg(int(f->SearchOperator()))
                         .arg(f->SearchExpression(), f->WildCard())
                         .arg(QString::number(f->Mandatory()) + QString::number(f->ShowAllValues()));
        }
        return lines;
    };
    const QStringList before = criteria();
    // Checked before the save, so an empty list cannot pass as equal to another empty list later.
    ASSERT_EQ(before.size(), 3);
    const QByteArray bytes = saved(c.format, c.offset, QByteArray(c.offset, 'x'));
    // Takes index 0 each time because freeing a criterion removes it from the report and moves the
    // rest up. The loop ends only because of that removal.
    while (report->AutoSearchFieldCount() > 0)
        report->AutoSearchFields(0)->free();
    // With the names cleared and the criteria gone, whatever is found after the load must have
    // come from the template.
    report->OnPageRequest.clear();
    report->OnPrintDialogClose.clear();

    load(bytes);
    EXPECT_EQ(criteria(), before);
    // A loaded criterion needs both links: the report as parent, which writes it into the next
    // template, and the form as owner, which frees it.
    for (int i = 0; i < report->AutoSearchFieldCount(); ++i) {
        EXPECT_EQ(report->AutoSearchFields(i)->Parent(), report);
        EXPECT_EQ(report->AutoSearchFields(i)->owner(), form);
    }
    EXPECT_EQ(report->OnPageRequest.method().storedName, QStringLiteral("ppReport1PageRequest"));
    EXPECT_EQ(report->OnPrintDialogClose.method().storedName, QStringLiteral("ppReport1PrintDialogClose"));
    // Passes the same offset and an equal prefix again, so the whole buffers can be compared and
    // not just the template part.
    EXPECT_EQ(saved(c.format, c.offset, QByteArray(c.offset, 'x')), bytes) << "saved again as it was";
}

INSTANTIATE_TEST_SUITE_P(Template, StreamRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(TemplateFixture, TextTemplatesWriteFloatsWithAPointWhateverTheLocale)
{
    const QByteArray text = saved(ftASCII);
    EXPECT_TRUE(text.contains("1.5")) << "the caption is text, the point stays";
    load(text);
    EXPECT_TRUE(content().contains(QStringLiteral("ppLabel1=客户 1.5")));
}

// ---- the offset finder ---------------------------------------------------------------------------------

QByteArray le32(qint32 v)
{
    // Lays the number out with its lowest byte first, whatever the machine's own order. 16 becomes
    // 10 00 00 00, 4000 becomes A0 0F 00 00, and -8 becomes F8 FF FF FF in hex.
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

struct FinderCase
{
    const char *name;
    int offset;                                // Offset before the load
    // Receives a freshly saved binary template. The cases that must fail ignore it and return
    // bytes in which no template can be found.
    std::function<QByteArray(QByteArray)> lay; // the stream around the binary template
    int expectedOffset;                        // where the template is; -1: the load fails with text 49
};
// In ThroughLeadingPointer the stream is a four-byte number 16, twelve filler bytes and then the
// template, so the template does start at 4 + 12 = 16, while the stored offset 5 points into the
// filler. The pointer cases below it use 4000 and -8, which both lie outside their six-byte
// streams.
const FinderCase kFinder[] = {
    {"AtStoredOffset", 3, [](QByteArray t) { return QByteArray("abc") + t; }, 3},
    {"AtStartWithWrongOffset", 100, [](QByteArray t) { return t; }, 0},
    {"ThroughLeadingPointer", 5, [](QByteArray t) { return le32(16) + QByteArray(12, 'x') + t; }, 16},
    {"NegativeOffsetFallsBackToStart", -4, [](QByteArray t) { return t; }, 0},
    {"OffsetAtTheEnd", 8, [](QByteArray) { return QByteArray("12345678"); }, -1},
    {"OffsetBeyondTheEnd", 64, [](QByteArray) { return QByteArray("TPF"); }, -1},
    {"CapitalObjectIsNoSignature", 0, [](QByteArray) { return QByteArray("Object ppReport1: TppReport\r\nend\r\n"); }, -1},
    {"PointerBeyondTheEnd", 2, [](QByteArray) { return le32(4000) + QByteArray("zz"); }, -1},
    {"NegativePointer", 2, [](QByteArray) { return le32(-8) + QByteArray("zz"); }, -1},
    {"Empty", 0, [](QByteArray) { return QByteArray(); }, -1},
};

class OffsetFinder : public TemplateFixture, public ::testing::WithParamInterface<FinderCase> {};

// The caption is "found" while the template is saved and "kept" when it is loaded. Content alone
// then tells whether the stream was really read or the old report is still there.
TEST_P(OffsetFinder, FindsTheTemplateOrRefusesTheStream)
{
    const FinderCase &c = GetParam();
    auto *label = static_cast<TstLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
    label->setCaption(QStringLiteral("found"));
    const QByteArray stream = c.lay(saved(ftBinary));
    label->setCaption(QStringLiteral("kept"));
    const QStringList before = content();
    // Has to come after saved(), which sets the offset to 0.
    tmpl()->SetOffset(c.offset);
    // A negative expectedOffset marks a refusal. Both the exception type and its text are checked,
    // and any other exception type leaves the test and fails it.
    if (c.expectedOffset < 0) {
        try {
            load(stream);
            FAIL() << "loaded";
        } catch (const EInvalidTemplateError &e) {
            EXPECT_EQ(e.message(), ppLoadStr(49));
        }
        EXPECT_EQ(content(), before);
    } else {
        load(stream);
        EXPECT_TRUE(content().contains(QStringLiteral("ppLabel1=found"))) << content().join(u' ').toStdString();
        // The place found by searching serves this one load. Offset 100 stays 100 although the
        // template was read from byte 0, so the next save still goes where the settings say.
        EXPECT_EQ(tmpl()->Offset(), c.offset) << "the template keeps its own offset";
    }
}

INSTANTIATE_TEST_SUITE_P(Template, OffsetFinder, ::testing::ValuesIn(kFinder),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- failed loads keep the report ------------------------------------------------------------------------

TEST_F(TemplateFixture, AStreamWithoutAReportIsAFailedLoad)
{
    // A signature and a component, but no report in it.
    const QByteArray text = "object ppLabel9: TstLabel\r\n  Caption = 'stray'\r\nend\r\n";
    const QStringList before = content();
    // The report is marked as changed before the load, so it goes into the failure with edits not
    // yet saved.
    report->SetModified(true);
    EXPECT_THROW(load(text), EInvalidTemplateError);
    EXPECT_EQ(content(), before);
    // The stray label was readable, so it may have been created before the missing report was
    // noticed. It must not remain as a component of the form.
    EXPECT_EQ(form->findComponent(QStringLiteral("ppLabel9")), nullptr) << "nothing stays in the window";
    // The loading flag has to be taken back on the way out of the exception too, or the report
    // would go on behaving as if a load were running.
    EXPECT_FALSE(report->State() & ppcsTemplateLoading);
}

TEST_F(TemplateFixture, ABrokenStreamKeepsTheReportAndItsSettings)
{
    QByteArray bytes = saved(ftBinary);
    // Drops the last third, so 300 bytes become 200. The signature at the start survives, which
    // makes the load fail in the middle of reading and not already in the search for a template.
    bytes.chop(bytes.size() / 3);
    // Set after the save, so the stored bytes hold none of these values. If settings read from the
    // broken stream were left in place, the checks at the end would see it.
    tmpl()->SetSaveTo(stDatabase);
    tmpl()->DatabaseSettings()->SetName(QStringLiteral("orders"));
    // The stream knows nothing of this criterion, as it was created after the save. It can be on
    // the report after the load only if the failed load put it back.
    TppAutoSearchField *criterion =
        report->CreateAutoSearchCriteria(QStringLiteral("plOrders"), QStringLiteral("No"), soEqual, QStringLiteral("7"), false);
    const QStringList before = content();
    EXPECT_ANY_THROW(load(bytes));
    EXPECT_EQ(content(), before);
    ASSERT_EQ(report->AutoSearchFieldCount(), 1) << "the criteria come back with the bands";
    // Compares the pointer and not just the values: the report must get its own object back, not a
    // copy, because other code may hold on to it.
    EXPECT_EQ(report->AutoSearchFields(0), criterion);
    EXPECT_EQ(criterion->owner(), form);
    EXPECT_EQ(tmpl()->SaveTo(), stDatabase);
    EXPECT_EQ(tmpl()->DatabaseSettings()->Name(), QStringLiteral("orders"));
}

TEST_F(TemplateFixture, ALoadKeepsTheTemplatesOwnStorageSettings)
{
    // The file name in force during the save differs from the one set before the load, so a name
    // taken over from the template would show.
    tmpl()->SetFileName(QStringLiteral("/elsewhere/other.rtm"));
    const QByteArray text = saved(ftASCII);
    tmpl()->SetFileName(QStringLiteral("/mine.rtm"));
    // saved() left the format at text. Setting binary before loading text shows that the reader
    // goes by the bytes, and that Format still only decides how the next save is written.
    tmpl()->SetFormat(ftBinary);
    load(text);
    EXPECT_EQ(tmpl()->FileName(), QStringLiteral("/mine.rtm"));
    EXPECT_EQ(tmpl()->Format(), ftBinary) << "the stored form does not change where the next save goes";
}

TEST_F(TemplateFixture, ALoadWhilePrintingDoesNothing)
{
    const QByteArray bytes = saved(ftBinary);
    report->SetPrinting(true);
    const QStringList before = content();
    // These bytes hold no signature and would raise an exception if they were read. That the call
    // returns quietly shows that the load is left out while printing.
    load(QByteArray("not a template"));
    report->SetPrinting(false);
    EXPECT_EQ(content(), before);
    // With printing over, a good template must load again. An exception here would fail the test.
    load(bytes);
}

// ---- the read-error dialog ---------------------------------------------------------------------------

struct ErrorAnswerCase
{
    const char *name;
    int answer;
    // Counts the questions for a text with two unknown properties, which is what
    // AnswersDecideTheLoad builds. The other tests damage one place and expect one question
    // whatever the answer.
    int expectedDialogs;
    bool loads;
};
// Ignore is asked once per bad property, so twice. Ignore All settles the second one along with
// the first, and Cancel ends the load before the second is reached.
const ErrorAnswerCase kErrorAnswers[] = {
    {"Ignore", vcl::mrIgnore, 2, true},
    {"IgnoreAll", vcl::mrAll, 1, true},
    {"Cancel", vcl::mrCancel, 1, false},
};

/// Takes the read-error form out of the registry for its lifetime and puts it back after, as a
/// program without the designer's forms runs.
class WithoutErrorForm
{
public:
    // The registered class is looked up before it is taken out, since afterwards it could no
    // longer be found.
    WithoutErrorForm() : m_form(ppGetFormClass(TppCustomTemplateErrorDialog::staticClassInfo()))
    {
        ppUnRegisterFormClass(&TppCustomTemplateErrorDialog::staticClassInfo());
    }
    // Runs also when the load under test throws, so the next test finds the registry as it was. If
    // no form was registered to begin with, nothing is put back.
    ~WithoutErrorForm()
    {
        if (m_form)
            ppRegisterFormClass(TppCustomTemplateErrorDialog::staticClassInfo(), *m_form);
    }

private:
    // Null when no form was registered at construction.
    const vcl::ClassInfo *m_form;
};

/// The question asked through the registered form (true) or, without one, the message box.
class ReadErrorDialog : public TemplateFixture, public ::testing::WithParamInterface<std::tuple<ErrorAnswerCase, bool>>
{
protected:
    /// Answers every read error with aAnswer through the path under test; the messages asked.
    QStringList loadAnswering(const QByteArray &aText, int aAnswer, bool aExpectLoad)
    {
        // Shared by both paths so that they differ only in who answers. An expected load runs
        // bare, and any exception from it fails the test.
        auto run = [&] {
            if (aExpectLoad)
                load(aText);
            else
                EXPECT_ANY_THROW(load(aText));
        };
        // The second test parameter picks the path. The first branch makes sure that a form is
        // registered, because without one the message box would be tested twice.
        if (std::get<1>(GetParam())) {
            EXPECT_NE(ppGetFormClass(TppCustomTemplateErrorDialog::staticClassInfo()), nullptr);
            TemplateErrorAnswers answers(aAnswer);
            run();
            return answers.asked;
        }
        // Must stay alive until run() has finished, as the message box is used only while no form
        // is registered.
        WithoutErrorForm noForm;
        QStringList asked;
        vcl::setMessagePresenter([&](const vcl::MessageRequest &r) {
            EXPECT_EQ(r.title, QStringLiteral("读模板错误"));
            // The order of the captions is part of the check: ignore, cancel, ignore all.
            EXPECT_EQ(r.captions,
                      (QStringList{QStringLiteral("忽略(&I)"), QStringLiteral("取消"), QStringLiteral("忽略所有的((&A)")}));
            asked << r.text;
            return aAnswer;
        });
        run();
        // The presenter holds references to asked and aAnswer, which end with this function. If
        // run() throws, this line is skipped and TearDown clears the presenter instead.
        vcl::setMessagePresenter(nullptr);
        return asked;
    }
};

TEST_P(ReadErrorDialog, AnswersDecideTheLoad)
{
    const ErrorAnswerCase &c = std::get<0>(GetParam());
    QByteArray text = saved(ftASCII);
    // Two properties no label publishes.
    text.replace("  object ppLabel1: TstLabel\r\n", "  object ppLabel1: TstLabel\r\n      Bogus = 1\r\n      Bogus2 = 2\r\n");
    // The replacement does nothing if the saved text no longer contains that exact line with its
    // indentation. Without this check the test would then load an undamaged template.
    ASSERT_TRUE(text.contains("Bogus2"));
    const QStringList before = content();
    QStringList asked = loadAnswering(text, c.answer, c.loads);
    // Holds for all three answers, for different reasons: after Ignore the label is read without
    // the two bogus properties, and after Cancel the old report is put back.
    EXPECT_EQ(content(), before);
    ASSERT_EQ(asked.size(), c.expectedDialogs);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Bogus"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("\r\n") + ppLoadStr(50))) << asked[0].toStdString();

    // Ignore All lasts for one load only.
    asked = loadAnswering(text, vcl::mrIgnore, true);
    EXPECT_EQ(asked.size(), 2);
}

TEST_P(ReadErrorDialog, AComponentOfAnUnknownClassIsSkippedWithWhatItHolds)
{
    // As the sample layouts name report components this build may not have: the band keeps the
    // components it knows, and nothing of the unknown one reaches the window.
    const ErrorAnswerCase &c = std::get<0>(GetParam());
    QByteArray text = saved(ftASCII);
    // A component of an unknown class with a second unknown one inside it. The nested "end" is
    // what the skipping has to count correctly, or reading would go on inside the wrong object.
    const QByteArray mystery = "    object ppMystery1: TppMysteryShape\r\n"
                               "      Caption = 'x'\r\n"
                               "      object ppMysteryPart1: TppMysteryPart\r\n"
                               "        Caption = 'y'\r\n"
                               "      end\r\n"
                               "    end\r\n";
    const QByteArray label = "    object ppLabel1: TstLabel\r\n";
    ASSERT_TRUE(text.contains(label));
    // Put in front of the known label, so that the reader has to find its place again after the
    // skipped part to read the label at all.
    text.replace(label, mystery + label);
    const QStringList before = content();
    report->SetModified(true);
    const QStringList asked = loadAnswering(text, c.answer, c.loads);
    // A load that went through leaves the report unmodified, even though properties and components
    // of the template were skipped.
    if (c.loads) {
        EXPECT_FALSE(report->Modified());
    }
    ASSERT_EQ(asked.size(), 1) << "the unknown part goes with its owner, unasked";
    EXPECT_TRUE(asked[0].contains(QStringLiteral("TppMysteryShape"))) << asked[0].toStdString();
    EXPECT_EQ(content(), before);
    EXPECT_EQ(form->findComponent(QStringLiteral("ppMystery1")), nullptr);
    EXPECT_EQ(form->findComponent(QStringLiteral("ppMysteryPart1")), nullptr);
    // Saves the report once more to show that the skipped component left no trace in what is
    // written either.
    EXPECT_FALSE(saved(ftASCII).contains("Mystery"));
}

TEST_P(ReadErrorDialog, ABadFontSizeAfterAGoodLabelFailsOrSkipsOnlyThatValue)
{
    // The band holds a label read whole before the damaged one. When the load fails, the band
    // goes with both labels while the report around it is still being read: nothing of them may
    // be looked at again.
    const ErrorAnswerCase &c = std::get<0>(GetParam());
    auto *second = vcl::make<TstLabel>(form);
    second->setName(QStringLiteral("ppLabel2"));
    second->setCaption(QStringLiteral("金额"));
    second->Font()->setSize(12);
    // Added to a band that already holds ppLabel1, so the good label is written and read before
    // the one damaged below.
    second->SetBand(report->Bands(0));
    QByteArray text = saved(ftASCII);
    const qsizetype at = text.indexOf("object ppLabel2: TstLabel");
    ASSERT_GE(at, 0);
    // The search starts at the second label, so a Font.Size written for an earlier component is
    // not hit by mistake.
    const qsizetype size = text.indexOf("Font.Size = 12", at);
    ASSERT_GT(size, at) << text.toStdString();
    // A quoted string where a number belongs. The text still parses, and the failure comes when
    // the value is assigned to the property.
    text.replace(size, qstrlen("Font.Size = 12"), "Font.Size = 'twelve'");
    const QStringList before = content();

    const QStringList asked = loadAnswering(text, c.answer, c.loads);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Invalid property value"))) << asked[0].toStdString();
    // content() holds names and captions, so it is equal after a skipped size as well. That is why
    // the size is looked at separately below.
    EXPECT_EQ(content(), before);
    if (c.loads) {
        // Only the size was skipped: the label keeps a font size of its own.
        auto *label = dynamic_cast<TstLabel *>(form->findComponent(QStringLiteral("ppLabel2")));
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->Font()->size(), 12);
    }
}

// Combines the three answers with both paths, giving six runs of each test with names such as
// IgnoreAll_Form and Cancel_MessageBox.
INSTANTIATE_TEST_SUITE_P(Template, ReadErrorDialog, ::testing::Combine(::testing::ValuesIn(kErrorAnswers), ::testing::Bool()),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "_Form" : "_MessageBox");
                         });

// ---- files ---------------------------------------------------------------------------------------------

TEST_F(TemplateFixture, AFileSaveKeepsTheHeaderBeforeTheOffset)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.rtm"));
    {
        // The inner block closes the file, which writes out its bytes before the template opens
        // the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("HDR1") + QByteArray(40, 'z'));
    }
    tmpl()->SetFileName(path);
    // The length of "HDR1", so the filler behind it counts as the old template.
    tmpl()->SetOffset(4);
    tmpl()->SetFormat(ftASCII);
    report->SetModified(true);
    tmpl()->SaveToFile();
    EXPECT_FALSE(report->Modified());
    vcl::MemoryStream written;
    written.loadFromFile(path);
    // The header must run straight into the new template, with no gap and no byte lost between
    // them.
    EXPECT_TRUE(written.bytes().startsWith("HDR1object ppReport1: TppReport"));
    EXPECT_FALSE(written.bytes().contains("zzz")) << "the old template is replaced whole";

    tmpl()->LoadFromFile();
    EXPECT_EQ(tmpl()->Offset(), 4);
    // After the load the offset is still 4, so this save leaves the header alone again and
    // produces the same file.
    tmpl()->SaveToFile();
    vcl::MemoryStream again;
    again.loadFromFile(path);
    EXPECT_EQ(again.bytes(), written.bytes());
}

TEST_F(TemplateFixture, AReadOnlyFileIsNotOverwrittenAndTheReportStaysModified)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.rtm"));
    makeReadOnlyFile(path, "old");
    tmpl()->SetFileName(path);
    // Confirms the precondition: if the file did not count as read-only, the save below would
    // succeed and the test would prove nothing.
    ASSERT_TRUE(tmpl()->ReadOnly());
    report->SetModified(true);
    try {
        tmpl()->SaveToFile();
        FAIL() << "saved";
    } catch (const ETemplateSaveError &e) {
        EXPECT_EQ(e.message(), ppLoadStr(51));
    }
    // The edits were not stored anywhere, so the report has to go on saying that it has unsaved
    // changes.
    EXPECT_TRUE(report->Modified());
    // The saving flag must be taken back when the save ends in an exception.
    EXPECT_FALSE(report->State() & ppcsTemplateSaving);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST_F(TemplateFixture, AMissingFileNamesItself)
{
    tmpl()->SetFileName(QStringLiteral("/no/such/folder/x.rtm"));
    try {
        tmpl()->LoadFromFile();
        FAIL() << "loaded";
    } catch (const ETemplateLoadError &e) {
        // The message is a general text followed by a space and the file name, so the user learns
        // which file was meant.
        EXPECT_EQ(e.message(), ppLoadStr(46) + QStringLiteral(" /no/such/folder/x.rtm"));
    }
}

// ---- database rows -------------------------------------------------------------------------------------

enum class Backend { SQLite, PostgreSQL };

struct RowCase
{
    const char *name;
    Backend backend;
    // True gives a BLOB in SQLite and a BYTEA in PostgreSQL. False gives a TEXT column in both.
    bool blobColumn;
    TppFormatType format;
    int offset;
};
// PostgreSQL with a text column and a binary template is left out here, because that save is
// refused. It has its own list, kRefusedRows.
const RowCase kRows[] = {
    {"SQLite_Memo_Text", Backend::SQLite, false, ftASCII, 0},
    // SQLite keeps bytes that are no text in a text column as they are.
    {"SQLite_Memo_Binary", Backend::SQLite, false, ftBinary, 0},
    {"SQLite_Blob_Binary", Backend::SQLite, true, ftBinary, 0},
    {"SQLite_Blob_Text_Offset", Backend::SQLite, true, ftASCII, 6},
    {"SQLite_Blob_Binary_Offset", Backend::SQLite, true, ftBinary, 6},
    {"PostgreSQL_Memo_Text", Backend::PostgreSQL, false, ftASCII, 0},
    {"PostgreSQL_Blob_Binary", Backend::PostgreSQL, true, ftBinary, 0},
    {"PostgreSQL_Blob_Text_Offset", Backend::PostgreSQL, true, ftASCII, 6},
    {"PostgreSQL_Blob_Binary_Offset", Backend::PostgreSQL, true, ftBinary, 6},
};

/// A table of templates in a fresh SQLite file or PostgreSQL schema, with one other row whose name
/// differs from the template's only after the column width.
class RowRoundTrip : public TemplateFixture, public ::testing::WithParamInterface<RowCase>
{
protected:
    // Runs the base SetUp first because the connection, query and pipeline are owned by its form.
    // The steps after that build on each other: open the connection, choose the schema, create the
    // table, then point the template's settings at it.
    void SetUp() override
    {
        TemplateFixture::SetUp();
        const RowCase &c = GetParam();
        QString init;
        if (c.backend == Backend::SQLite) {
            init = QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                   vcl::db::InitString::quote(m_dir.filePath(QStringLiteral("t.db")));
        } else {
            init = testsupport::postgresInitString();
            // The skip returns from SetUp before a connection exists, and the test body is not
            // run. TearDown still runs, so it has to cope with a null connection and an empty
            // schema name.
            if (init.isEmpty())
                GTEST_SKIP() << "no PostgreSQL test server (./test.sh starts one)";
        }
        connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(init);
        connection->open();
        if (c.backend == Backend::PostgreSQL) {
            // A random 64-bit number in hex keeps runs that share a server apart. The leading "t_"
            // makes it a valid name without quotes, and the name is stored first so that TearDown
            // can drop the schema even if a later step fails.
            m_schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
            exec(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
            // The search path belongs to the session, so the plain table name rb below and in the
            // query finds the table of this schema as long as this connection is used.
            exec(QStringLiteral("SET search_path TO %1").arg(m_schema));
        }
        const QString column = c.blobColumn ? (c.backend == Backend::SQLite ? "BLOB" : "BYTEA") : "TEXT";
        const QString key = c.backend == Backend::SQLite ? "INTEGER PRIMARY KEY" : "SERIAL PRIMARY KEY";
        // The column is eight characters wide. PostgreSQL enforces that, while SQLite accepts
        // longer names.
        exec(QStringLiteral("CREATE TABLE rb (id %1, name VARCHAR(8), tmpl %2)").arg(key, column));
        // As the first row of a new table it gets id 1, which is how later tests address it. Its
        // template is NULL, so any bytes found there later were written by mistake.
        exec(QStringLiteral("INSERT INTO rb (name, tmpl) VALUES ('other', NULL)"));
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(QStringLiteral("select * from rb"));
        auto *source = vcl::make<vcl::db::DataSource>(form);
        // The way to the table goes from the pipeline through the data source to the query, and
        // the template settings know only the pipeline and the field names.
        source->setDataSet(query);
        pipeline = vcl::make<TppDBPipeline>(form);
        pipeline->setName(QStringLiteral("plTemplates"));
        pipeline->SetDataSource(source);
        tmpl()->SetSaveTo(stDatabase);
        tmpl()->SetFormat(c.format);
        tmpl()->SetOffset(c.offset);
        tmpl()->DatabaseSettings()->SetDataPipeline(pipeline);
        tmpl()->DatabaseSettings()->SetNameField(QStringLiteral("name"));
        tmpl()->DatabaseSettings()->SetTemplateField(QStringLiteral("tmpl"));
        tmpl()->DatabaseSettings()->SetName(QStringLiteral("orders"));
    }
    void TearDown() override
    {
        // The schema must go before the base TearDown, which frees the form and with it the
        // connection needed for the DROP.
        if (!m_schema.isEmpty() && connection && connection->connected())
            QSqlQuery(connection->database()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
        TemplateFixture::TearDown();
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(connection->database());
        // Records a failure but lets the test go on, so TearDown still cleans up.
        if (!q.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Reads the column straight through the connection, past the pipeline and the template code,
    // so that a fault there cannot hide itself.
    QByteArray stored(const QString &aName)
    {
        QSqlQuery q(connection->database());
        q.prepare(QStringLiteral("SELECT tmpl FROM rb WHERE name = ?"));
        q.addBindValue(aName);
        // The marker keeps a missing row apart from a row whose template is NULL, which comes back
        // as an empty array.
        if (!q.exec() || !q.next())
            return QByteArrayLiteral("<no row>");
        const QVariant v = q.value(0);
        // Depending on the column and driver the value arrives as bytes or as a string. Both are
        // turned into bytes so the tests can compare them alike.
        return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    }
    int rows()
    {
        QSqlQuery q(connection->database());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM rb"));
        q.next();
        return q.value(0).toInt();
    }

    vcl::db::SqlConnection *connection = nullptr;
    TppDBPipeline *pipeline = nullptr;

private:
    // Removed by its destructor after TearDown, when the connection to the database file in it has
    // been freed.
    QTemporaryDir m_dir;
    // Stays empty with SQLite and in a skipped test, which tells TearDown that there is no schema
    // to drop.
    QString m_schema;
};

TEST_P(RowRoundTrip, InsertsLoadsAndSavesTheSameBytes)
{
    const RowCase &c = GetParam();
    report->SetModified(true);
    tmpl()->SaveToDatabase();
    EXPECT_FALSE(report->Modified());
    // The row from SetUp and the new one. The first save finds no row of that name and adds it.
    EXPECT_EQ(rows(), 2);
    const QByteArray first = stored(QStringLiteral("orders"));
    const QByteArray body = first.mid(c.offset);
    // A new row has no earlier bytes to keep, so the space before the offset is filled with zeros:
    // six of them for offset 6.
    EXPECT_EQ(first.left(c.offset), QByteArray(c.offset, '\0'));
    EXPECT_TRUE(body.startsWith(c.format == ftBinary ? "TPF0" : "object ppReport1: TppReport")) << first.left(40).toHex().constData();
    EXPECT_EQ(stored(QStringLiteral("other")), QByteArray()) << "the other row is untouched";

    const QStringList before = content();
    tmpl()->LoadFromDatabase();
    EXPECT_EQ(content(), before);
    EXPECT_EQ(tmpl()->SaveTo(), stDatabase);
    EXPECT_EQ(tmpl()->Format(), c.format);

    tmpl()->SaveToDatabase();
    // Still two rows: the second save must find the row it added before and write into it.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(stored(QStringLiteral("orders")), first);
}

TEST_P(RowRoundTrip, ANameLongerThanTheColumnIsNoOtherRow)
{
    // "ordersAB" fills the eight characters exactly and equals the start of the nine-character
    // name searched for. A search cut to the column width would match this row and overwrite it.
    exec(QStringLiteral("UPDATE rb SET name = 'ordersAB' WHERE id = 1"));
    tmpl()->DatabaseSettings()->SetName(QStringLiteral("ordersABC"));
    // SQLite keeps the longer name in a new row; PostgreSQL refuses it.
    try {
        tmpl()->SaveToDatabase();
        // Reached only if the save went through. On PostgreSQL that would be wrong, just as an
        // exception would be on SQLite.
        EXPECT_EQ(GetParam().backend, Backend::SQLite);
    } catch (const vcl::Exception &) {
        EXPECT_EQ(GetParam().backend, Backend::PostgreSQL);
    }
    EXPECT_EQ(stored(QStringLiteral("ordersAB")), QByteArray()) << "never the row holding its first characters";
    // A dataset left in insert or edit mode would carry the half-made row into its next operation.
    EXPECT_NE(pipeline->DataSet()->state(), vcl::db::dsInsert) << "the failed row is dropped";
    EXPECT_NE(pipeline->DataSet()->state(), vcl::db::dsEdit);
}

TEST_P(RowRoundTrip, ARowOfExactlyTheNameComesBeforeOneDifferingInCase)
{
    exec(QStringLiteral("UPDATE rb SET name = 'ORDERS' WHERE id = 1"));
    // The existing row differs from "orders" only in case, so a search that ignores case finds it.
    // It must not be taken for the template's own row.
    tmpl()->SaveToDatabase();
    EXPECT_EQ(rows(), 2) << "saved into a new row of its own";
    EXPECT_EQ(stored(QStringLiteral("ORDERS")), QByteArray());
    // Now both spellings are in the table, with the wrong one first. The save has to pass over it
    // and update the exact match.
    tmpl()->SaveToDatabase();
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(stored(QStringLiteral("ORDERS")), QByteArray());
    const QStringList before = content();
    tmpl()->LoadFromDatabase();
    // The row ORDERS holds no template, so loading from it could not give this content.
    EXPECT_EQ(content(), before) << "loaded from its own row, not the empty one";
}

TEST_P(RowRoundTrip, IncompleteSettingsAreAFailureAndAMissingRowNamesItself)
{
    tmpl()->DatabaseSettings()->SetName(QStringLiteral("absent"));
    try {
        tmpl()->LoadFromDatabase();
        FAIL() << "loaded";
    } catch (const ETemplateLoadError &e) {
        EXPECT_EQ(e.message(), ppLoadStr(45) + QStringLiteral(" absent"));
    }
    // Without a template field there is no column to write to, so the save must fail before it
    // adds a row. The count of 1 is the row from SetUp.
    tmpl()->DatabaseSettings()->SetTemplateField(QString());
    EXPECT_THROW(tmpl()->SaveToDatabase(), ETemplateSaveError);
    EXPECT_EQ(rows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Template, RowRoundTrip, ::testing::ValuesIn(kRows),
                         [](const auto &i) { return std::string(i.param.name); });

/// A server's text column cannot keep a binary template's bytes as they are.
class RefusedRow : public RowRoundTrip {};

// Inherits the table and settings from RowRoundTrip but not its tests, which expect the save to
// succeed.
TEST_P(RefusedRow, ABinaryTemplateIsRefusedAndNothingIsWritten)
{
    report->SetModified(true);
    try {
        tmpl()->SaveToDatabase();
        FAIL() << "saved";
    } catch (const ETemplateSaveError &e) {
        // The refusal has its own text, so it is told apart from a database error.
        EXPECT_EQ(e.message(), ppLoadStr(53));
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(report->Modified());
    // The save may already have begun a new row when the refusal comes, and that row must not stay
    // pending in the dataset.
    EXPECT_NE(pipeline->DataSet()->state(), vcl::db::dsInsert) << "the failed row is dropped";
}

const RowCase kRefusedRows[] = {{"PostgreSQL_Memo_Binary", Backend::PostgreSQL, false, ftBinary, 0}};
INSTANTIATE_TEST_SUITE_P(Template, RefusedRow, ::testing::ValuesIn(kRefusedRows),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- a new report --------------------------------------------------------------------------------------

TEST_F(TemplateFixture, ANewReportHasTheDefaultBandsAndKeepsItsPipeline)
{
    auto *pipeline = vcl::make<TstPipeline>(form);
    pipeline->setName(QStringLiteral("ppDBPipeline1"));
    report->SetDataPipeline(pipeline);
    auto *group = vcl::make<TppGroup>(form);
    group->setName(QStringLiteral("ppGroup1"));
    group->SetReport(report);
    report->CreateDefaultBands();
    // The group is the content that New() has to clear away, so it must be there beforehand.
    ASSERT_EQ(report->GroupCount(), 1);
    auto *designer = vcl::make<TstDesigner>(form);
    report->SetReportDesigner(designer);
    QStringList news;
    // Both hooks write into one list, so the check below covers their order as well as their
    // number.
    tmpl()->OnNew = [&](TppTemplate *) { news << "first"; };
    tmpl()->OnInternalNew = [&](TppTemplate *) { news << "second"; };

    tmpl()->SetFileName(QStringLiteral("/reports/old.rtm"));
    tmpl()->New();
    // Taken off the report before the designer is freed at the end. The recorded messages stay in
    // the designer and can still be read.
    report->SetReportDesigner(nullptr);

    EXPECT_EQ(report->GroupCount(), 0);
    EXPECT_EQ(form->findComponent(QStringLiteral("ppLabel1")), nullptr) << "the old bands went with their content";
    EXPECT_NE(report->FindDetailBand(), nullptr);
    EXPECT_EQ(report->DataPipeline(), pipeline);
    EXPECT_TRUE(tmpl()->FileName().isEmpty());
    EXPECT_EQ(news, (QStringList{"first", "second"}));
    // The designer hears of the start and the end of the change once each, with the report as the
    // subject.
    EXPECT_EQ(designer->messages(PPM_NEWSTART), QStringList{"ppReport1"});
    EXPECT_EQ(designer->messages(PPM_NEWEND), QStringList{"ppReport1"});
    designer->free();
}

TEST_F(TemplateFixture, ANewReportStoredInADatabaseForgetsItsName)
{
    // The counterpart of the test above: with database storage the row name is cleared and the
    // file name, which is not in use, stays.
    tmpl()->SetSaveTo(stDatabase);
    tmpl()->SetFileName(QStringLiteral("kept.rtm"));
    tmpl()->DatabaseSettings()->SetName(QStringLiteral("Monthly"));
    tmpl()->New();
    EXPECT_TRUE(tmpl()->DatabaseSettings()->Name().isEmpty());
    EXPECT_EQ(tmpl()->FileName(), QStringLiteral("kept.rtm"));
}

// ---- hooks ---------------------------------------------------------------------------------------------

TEST_F(TemplateFixture, BothHookSetsFireFirstSetFirst)
{
    QStringList fired;
    tmpl()->OnLoadStart = [&](TppTemplate *, vcl::Stream &) { fired << "loadStart"; };
    tmpl()->OnLoadEnd = [&](vcl::Component *c) { fired << "loadEnd:" + c->name(); };
    tmpl()->OnInternalLoadEnd = [&](vcl::Component *c) { fired << "internalLoadEnd:" + c->name(); };
    tmpl()->OnSaveStart = [&](vcl::Component *) { fired << "saveStart"; };
    tmpl()->OnSaveEnd = [&](TppTemplate *, vcl::Stream &) { fired << "saveEnd"; };
    tmpl()->OnInternalSaveEnd = [&](TppTemplate *, vcl::Stream &) { fired << "internalSaveEnd"; };
    const QByteArray bytes = saved(ftBinary);
    load(bytes);
    // Checks the whole sequence: for the ending hooks the public one fires before the internal
    // one, and the save's events are complete before the load's begin.
    EXPECT_EQ(fired, (QStringList{"saveStart", "saveEnd", "internalSaveEnd", "loadStart", "loadEnd:ppReport1",
                                  "internalLoadEnd:ppReport1"}));
    fired.clear();
    // The signature alone is enough for the stream to be taken as a template, so OnLoadStart fires
    // and the failure comes while reading.
    EXPECT_ANY_THROW(load(QByteArray("TPF0")));
    EXPECT_EQ(fired, (QStringList{"loadStart", "loadEnd:ppReport1", "internalLoadEnd:ppReport1"}))
        << "a failed load ends too";
}

TEST_F(TemplateFixture, InheritedSettingsTakeEveryHookButKeepTheirOwnPlace)
{
    auto *other = vcl::make<TppReport>(form);
    auto *source = static_cast<TppTemplate *>(other->Template());
    int calls = 0;
    // Takes any arguments, so one lambda fits all the hooks that return nothing. The two locate
    // hooks need a bool and get lambdas of their own.
    auto count = [&](auto &&...) { ++calls; };
    source->OnCreateDialog = count;
    source->OnLoadEnd = count;
    source->OnLoadStart = count;
    source->OnLocateRecord = [&](TppTemplate *, const QString &) { return ++calls > 0; };
    source->OnNew = count;
    source->OnSaveEnd = count;
    source->OnSaveStart = count;
    source->OnInternalCreateDialog = count;
    source->OnInternalNew = count;
    source->OnInternalLoadEnd = count;
    source->OnInternalLocateRecord = [&](TppTemplate *, const QString &) { return ++calls > 0; };
    source->OnInternalSaveEnd = count;
    source->SetSaveTo(stDatabase);
    source->SetFileName(QStringLiteral("main.rtm"));
    source->DatabaseSettings()->SetName(QStringLiteral("Main"));
    source->DatabaseSettings()->SetNameField(QStringLiteral("format_name"));
    // A place of its own before inheriting, so that taking over main.rtm or Main would be seen.
    tmpl()->SetFileName(QStringLiteral("child.rtm"));
    tmpl()->DatabaseSettings()->SetName(QStringLiteral("Child"));

    tmpl()->InheritSettings(source);
    EXPECT_EQ(tmpl()->SaveTo(), stDatabase);
    EXPECT_EQ(tmpl()->DatabaseSettings()->NameField(), QStringLiteral("format_name"));
    EXPECT_EQ(tmpl()->FileName(), QStringLiteral("child.rtm"));
    EXPECT_EQ(tmpl()->DatabaseSettings()->Name(), QStringLiteral("Child"));
    // Calls each hook once on the inheriting template. The counting lambdas do not look at their
    // arguments, so null pointers and an empty stream will do.
    TppTemplate *t = tmpl();
    vcl::MemoryStream s;
    t->OnCreateDialog(t, nullptr, nullptr);
    t->OnLoadEnd(report);
    t->OnLoadStart(t, s);
    t->OnLocateRecord(t, {});
    t->OnNew(t);
    t->OnSaveEnd(t, s);
    t->OnSaveStart(report);
    t->OnInternalCreateDialog(t, nullptr, nullptr);
    t->OnInternalNew(t);
    t->OnInternalLoadEnd(report);
    t->OnInternalLocateRecord(t, {});
    t->OnInternalSaveEnd(t, s);
    // Seven public hooks and five internal ones. A hook added to the template needs a line in both
    // lists and a higher number here.
    EXPECT_EQ(calls, 12);
}

// ---- the open and save dialogs ----------------------------------------------------------------------------

/// Answers file dialogs from a list, recording the requests.
class FileDialogScript : public vcl::ModalRunner
{
public:
    // Hands out the answers from the front and returns false when none are left, so a dialog the
    // test did not plan for is cancelled and cannot wait for a user.
    bool fileDialog(const vcl::FileDialogRequest &request, vcl::FileDialogResult &result) override
    {
        requests << request;
        if (answers.isEmpty())
            return false;
        result.fileName = answers.takeFirst();
        return !result.fileName.isEmpty();
    }
    QList<vcl::FileDialogRequest> requests;
    QStringList answers; // an empty answer cancels
};

class TemplateDialogs : public TemplateFixture
{
protected:
    void SetUp() override
    {
        TemplateFixture::SetUp();
        // The runner is installed for the whole program, so it has to be taken out again before
        // this fixture ends.
        vcl::ModalRunner::setCurrent(&runner);
    }
    void TearDown() override
    {
        // The runner is a member of the fixture. Leaving it installed would keep a pointer to an
        // object that is about to be destroyed.
        vcl::ModalRunner::setCurrent(nullptr);
        TemplateFixture::TearDown();
    }
    FileDialogScript runner;
};

TEST_F(TemplateDialogs, TheOpenDialogOffersReportFilesAndTakesTheChoice)
{
    tmpl()->SetFileName(QStringLiteral("/reports/a.rtm"));
    QString seen;
    tmpl()->OnCreateDialog = [&](TppTemplate *, vcl::Form *f, vcl::FileDialogRequest *r) {
        // For a file dialog the hook gets a request and no form. A database dialog is the other
        // way round.
        EXPECT_EQ(f, nullptr);
        seen = r->fileName;
        // Writes into the request itself, which is how a hook changes the dialog before it is
        // shown.
        r->title = QStringLiteral("Pick");
    };
    runner.answers = {QStringLiteral("/reports/b.rtm")};
    EXPECT_TRUE(tmpl()->ShowOpenDialog());
    EXPECT_EQ(tmpl()->FileName(), QStringLiteral("/reports/b.rtm"));
    ASSERT_EQ(runner.requests.size(), 1);
    // A reference into the runner's list. The next dialog appends to that list and may move its
    // elements, so the fields are read before the second call below.
    const vcl::FileDialogRequest &r = runner.requests[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.filter, QStringLiteral("Report file (*.rtm)|*.rtm"));
    EXPECT_EQ(r.defaultExt, QStringLiteral("rtm"));
    EXPECT_EQ(r.title, QStringLiteral("Pick")) << "the hook sees the dialog before it shows";
    EXPECT_EQ(seen, QStringLiteral("/reports/a.rtm"));
    // No answer is left, so this dialog is cancelled and the name chosen before must stay.
    EXPECT_FALSE(tmpl()->ShowOpenDialog());
    EXPECT_EQ(tmpl()->FileName(), QStringLiteral("/reports/b.rtm"));
}

TEST_F(TemplateDialogs, ACancelledSaveDialogKeepsTheFileName)
{
    tmpl()->SetFileName(QStringLiteral("before.rtm"));
    runner.answers = {QString()};
    EXPECT_FALSE(tmpl()->ShowSaveDialog());
    EXPECT_EQ(tmpl()->FileName(), QStringLiteral("before.rtm"));
    ASSERT_EQ(runner.requests.size(), 1);
    EXPECT_TRUE(runner.requests[0].save);
    EXPECT_EQ(runner.requests[0].fileName, QStringLiteral("before.rtm"));
    EXPECT_EQ(runner.requests[0].filter, QStringLiteral("Report file (*.rtm)|*.rtm"));
}

TEST_F(TemplateDialogs, TheSaveDialogAsksAgainForAReadOnlyFile)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked.rtm"));
    makeReadOnlyFile(locked, "x");
    tmpl()->SetFileName(locked);
    // Makes sure that the file counts as read-only here, as otherwise the dialog would accept the
    // first answer and never ask again.
    ASSERT_TRUE(tmpl()->ReadOnly());
    QStringList warnings;
    vcl::setMessagePresenter([&](const vcl::MessageRequest &r) {
        warnings << r.text;
        return int(vcl::mrOk);
    });
    tmpl()->SetFileName(QStringLiteral("before.rtm"));
    // The first answer is refused with a warning and the second is accepted, so one call shows two
    // dialogs.
    runner.answers = {locked, dir.filePath(QStringLiteral("free.rtm"))};
    EXPECT_TRUE(tmpl()->ShowSaveDialog());
    EXPECT_EQ(tmpl()->FileName(), dir.filePath(QStringLiteral("free.rtm")));
    ASSERT_EQ(runner.requests.size(), 2);
    EXPECT_EQ(runner.requests[1].fileName, locked) << "asked again where the user was";
    EXPECT_EQ(warnings, QStringList{ppLoadStr(51)});
}

} // namespace

/// The database template dialog as a user answers it: the script picks a name and a result.
class TstTemplateDialog : public TppCustomTemplateDialog
{
    VCL_CLASS(TstTemplateDialog, TppCustomTemplateDialog)
public:
    QString GetTemplateName() const override { return m_name; }
    vcl::StringList &GetTemplateNames() override { return m_names; }
    void SetTemplateName(const QString &aName) override { m_name = aName; }
    // assign() takes a pointer to a non-const list, hence the cast.
    void SetTemplateNames(const vcl::StringList &aNames) override { m_names.assign(&const_cast<vcl::StringList &>(aNames)); }

    // Static because the dialog is created through the form registry and the test never gets to
    // hold it beforehand. A script captures the test's locals, so it has to be reset once the
    // dialog is closed.
    static inline std::function<void(TstTemplateDialog *)> script;

protected:
    void showEvent(QShowEvent *event) override
    {
        inherited::showEvent(event);
        // Put off until the event loop runs again, so that the show event is finished before the
        // script closes the dialog. With the dialog as context the call is dropped if the dialog
        // is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (script)
                script(this);
            // If the script set no result, the dialog closes with OK, so a modal loop is not left
            // waiting for input.
            if (modalResult() == vcl::mrNone)
                setModalResult(vcl::mrOk);
        });
    }

private:
    QString m_name;
    vcl::StringList m_names;
};

VCL_DEFINE_CLASS(TstTemplateDialog)

namespace {

struct DatabaseDialogCase
{
    const char *name;
    bool save;
    int answer;
    bool chosen;
};
const DatabaseDialogCase kDatabaseDialogs[] = {
    {"OpenOk", false, vcl::mrOk, true},
    {"OpenCancel", false, vcl::mrCancel, false},
    {"SaveOk", true, vcl::mrOk, true},
    {"SaveCancel", true, vcl::mrCancel, false},
};

class DatabaseTemplateDialog : public TemplateDialogs, public ::testing::WithParamInterface<DatabaseDialogCase> {};

TEST_P(DatabaseTemplateDialog, ListsTheTableAndTakesTheChosenName)
{
    const DatabaseDialogCase &c = GetParam();
    // Remembers the class registered so far, if any, so it can be put back after the dialog.
    const vcl::ClassInfo *saved = ppGetFormClass(TppCustomTemplateDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomTemplateDialog::staticClassInfo(), TstTemplateDialog::staticClassInfo());
    auto *pipeline = vcl::make<TstPipeline>(form);
    tmpl()->SetSaveTo(stDatabase);
    tmpl()->DatabaseSettings()->SetDataPipeline(pipeline);
    tmpl()->DatabaseSettings()->SetNameField(QStringLiteral("format_name"));
    tmpl()->DatabaseSettings()->SetName(QStringLiteral("Monthly"));
    int hooks = 0;
    // The form must be the registered test class and the request null, which shows that the dialog
    // was made through the registry.
    tmpl()->OnInternalCreateDialog = [&](TppTemplate *, vcl::Form *f, vcl::FileDialogRequest *r) {
        EXPECT_NE(dynamic_cast<TstTemplateDialog *>(f), nullptr);
        EXPECT_EQ(r, nullptr);
        ++hooks;
    };
    TstTemplateDialog::script = [&](TstTemplateDialog *d) {
        EXPECT_EQ(d->DialogMode, c.save ? TppCustomTemplateDialog::tmSave : TppCustomTemplateDialog::tmOpen);
        EXPECT_EQ(d->DataPipeline(), pipeline);
        EXPECT_EQ(d->NameField, QStringLiteral("format_name"));
        EXPECT_EQ(d->GetTemplateName(), QStringLiteral("Monthly"));
        // The name is changed before the answer is given, on Cancel too. That case shows that an
        // edited name is dropped unless the dialog ends with OK.
        d->SetTemplateName(QStringLiteral("Weekly"));
        d->setModalResult(c.answer);
    };
    const bool chosen = c.save ? tmpl()->ShowSaveDialog() : tmpl()->ShowOpenDialog();
    // The script refers to c and pipeline of this test, so it must not outlive it. The registry is
    // restored before the checks below, which do not need the dialog any more.
    TstTemplateDialog::script = nullptr;
    ppUnRegisterFormClass(&TppCustomTemplateDialog::staticClassInfo());
    if (saved)
        ppRegisterFormClass(TppCustomTemplateDialog::staticClassInfo(), *saved);
    EXPECT_EQ(chosen, c.chosen);
    // The hook fires exactly once per dialog, whether the user accepts or cancels.
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(tmpl()->DatabaseSettings()->Name(), c.chosen ? QStringLiteral("Weekly") : QStringLiteral("Monthly"));
    EXPECT_TRUE(runner.requests.isEmpty()) << "no file dialog for a template in a database";
}

INSTANTIATE_TEST_SUITE_P(Template, DatabaseTemplateDialog, ::testing::ValuesIn(kDatabaseDialogs),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
