// tests/core/ppDeviceTest.cpp
// Pages and draw commands, page requests, the publisher with its page cache, the device base and
// the device-class registry, with stand-in devices that record what reaches them.
#include "core/ppDevice.h"

#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks how pages travel from a report to output devices, and how they are copied, stored and
// requested on the way. Small helpers build pages and commands, the publisher hands the pages to
// its attached devices, and a recording device notes what it received, output and drew. The report
// itself is replaced by a callback that generates pages until the merged request is met. Objects
// are mostly made and freed by hand, so ownership and order of release matter in the tests. Class
// registrations are global, and the fixtures that change them put them back afterwards.
FOLIONEX_PRINT_CASES_BY_NAME

// ---- stand-ins ----------------------------------------------------------------------------------

/// A text command whose text is finished after generation (a page count): it counts recomputes.
class TTestDeferredCommand : public TppDrawCommand
{
    VCL_CLASS(TTestDeferredCommand, TppDrawCommand)
public:
    static void describe(vcl::ClassBuilder<TTestDeferredCommand> &b)
    {
        // Publishes the text under the name "Text", so that it travels with the command when a
        // page is written and read back.
        b.prop("Text", &TTestDeferredCommand::text, &TTestDeferredCommand::setText);
    }
    QString text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }
    bool IsDeferred() const override { return true; }
    bool UpdateDeferred() override
    {
        // The old text is kept to tell whether the recompute changed anything. The caller uses the
        // result to decide on a redraw, so returning true every time would redraw unchanged
        // commands.
        const QString before = m_text;
        // A command that is on no page gets "of 0" instead of dereferencing a null page.
        m_text = QStringLiteral("of %1").arg(Page() ? Page()->AbsolutePageCount() : 0);
        // Counts calls, including those that leave the text as it was.
        ++updates;
        return m_text != before;
    }
    int updates = 0;

private:
    QString m_text;
};
VCL_DEFINE_CLASS(TTestDeferredCommand)

/// A device that records the pages it outputs, as concrete devices do: only while busy, for a
/// wanted page that is not skipped.
class TTestDevice : public TppDevice
{
    VCL_CLASS(TTestDevice, TppDevice)
public:
    void ReceivePage(TppPage *aPage) override
    {
        // PageWanted and SkipPage take no page argument, so the base class must be given the page
        // before they are asked about it.
        inherited::ReceivePage(aPage);
        // Recorded before the checks, so this list also shows pages that the device was handed but
        // did not output.
        received << aPage->AbsolutePageNo();
        if (Busy() && PageWanted() && !SkipPage())
            output << aPage->AbsolutePageNo();
    }
    bool Draw(TppDrawCommand *aCommand) override
    {
        // Stores the left position because the tests give each command a distinct one and use it
        // as its identity.
        drawn << aCommand->Left();
        return true;
    }
    bool RedrawCommand(TppDrawCommand *aCommand) override
    {
        // Counts redraws of deferred commands, without drawing anything.
        ++redraws;
        return true;
    }
    QList<int> received;
    // The subset of the received pages that passed the busy, wanted and skip checks.
    QList<int> output;
    QList<int> drawn;
    int redraws = 0;
};
VCL_DEFINE_CLASS(TTestDevice)

// Stand-ins for the concrete devices of the output layer, registered under their device names.
#define STAND_IN_DEVICE(T, Base, Name)                                                             \
    class T : public Base                                                                          \
    {                                                                                              \
        VCL_CLASS(T, Base)                                                                         \
    public:                                                                                        \
        static QString ClassDeviceName() { return QStringLiteral(Name); }                          \
    };                                                                                             \
    VCL_DEFINE_CLASS(T)
STAND_IN_DEVICE(TDevTestPrinterDevice, TppRasterDevice, "Printer")
STAND_IN_DEVICE(TDevTestTextFileDevice, TppDevice, "TextFile")
STAND_IN_DEVICE(TDevTestReportTextFileDevice, TppDevice, "ReportTextFile")
STAND_IN_DEVICE(TDevTestArchiveDevice, TppDevice, "ArchiveFile")
STAND_IN_DEVICE(TppScreenDevice, TppRasterDevice, "Screen")
#undef STAND_IN_DEVICE

int g_clicks = 0;

/// The component that makes clickable commands (a subreport with drill-down, say).
class TTestClickSource : public vcl::Component
{
    VCL_CLASS(TTestClickSource, vcl::Component)
public:
    // The count is global, so it can still be read after the component has been freed. A test that
    // uses it sets it to 0 first.
    void onClick(vcl::Component *, TppDrawCommand *) { ++g_clicks; }
};
VCL_DEFINE_CLASS(TTestClickSource)

/// A page of a run of `count` pages, final unless said.
TppPage *makePage(int no, int count, bool final = true, bool calculation = false)
{
    auto *page = vcl::make<TppPage>();
    page->setAbsolutePageNo(no);
    page->setAbsolutePageCount(count);
    page->setFirstPage(no == 1);
    // With a count of 0, for a run whose length is not known yet, no page is marked as last. Page
    // 5 of 5 is marked, page 4 of 5 is not.
    page->setLastPage(count > 0 && no == count);
    page->setFinal(final);
    page->setCalculation(calculation);
    return page;
}

// Makes a command of the given class on the page. The cast is unchecked, so cls must be
// TppDrawCommand or a descendant of it.
TppDrawCommand *addCommand(TppPage *page, const vcl::ClassInfo &cls, int left, bool clickable = false)
{
    auto *c = static_cast<TppDrawCommand *>(cls.newInstance(page));
    c->setLeft(left);
    c->setTop(1000);
    c->setWidth(5000);
    c->setHeight(2000);
    c->setClickable(clickable);
    // Comes after the flags and position are set, so the page already sees whether the command is
    // clickable when it takes it into its lists.
    c->SetPage(page);
    return c;
}

// Gives the left positions in drawing-list order, so one comparison checks both which commands are
// there and their order.
QList<int> commandLefts(const TppPage *page)
{
    QList<int> lefts;
    for (int i = 0; i < page->GetDrawCommandCount(); ++i)
        lefts << page->GetDrawCommand(i)->Left();
    return lefts;
}

// ---- pages and draw commands ------------------------------------------------------------------

/// The draw command classes a stored page may name (the output layer's units register the real ones).
class PageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reading a stored page finds the command classes by name, so they must be registered
        // before a test runs.
        vcl::ClassRegistry::registerClass(TppDrawCommand::staticClassInfo());
        vcl::ClassRegistry::registerClass(TTestDeferredCommand::staticClassInfo());
    }
    void TearDown() override
    {
        // The class registry outlives the test, so what SetUp added is taken out again for the
        // tests that follow.
        vcl::ClassRegistry::unregisterClass(TTestDeferredCommand::staticClassInfo());
        vcl::ClassRegistry::unregisterClass(TppDrawCommand::staticClassInfo());
    }
};

TEST_F(PageFixture, ADeferredClickableCommandIsInAllThreeListsUntilRemoved)
{
    TppPage *page = makePage(1, 1);
    TppDrawCommand *c = addCommand(page, TTestDeferredCommand::staticClassInfo(), 10, true);
    EXPECT_EQ(page->GetDrawCommandCount(), 1);
    EXPECT_EQ(page->GetClickableCommandCount(), 1);
    // The side list refers to the same command object as the main list, not to a copy of it.
    EXPECT_EQ(page->GetClickableCommand(0), c);
    EXPECT_TRUE(page->HasDeferredCommands());
    EXPECT_EQ(c->owner(), page);

    c->SetPage(nullptr); // detaches without freeing
    EXPECT_EQ(page->GetDrawCommandCount(), 0);
    EXPECT_EQ(page->GetClickableCommandCount(), 0);
    // Index 0 of an empty list gives null, so a caller may ask without checking the count first.
    EXPECT_EQ(page->GetClickableCommand(0), nullptr);
    EXPECT_FALSE(page->HasDeferredCommands());
    EXPECT_EQ(c->owner(), nullptr);
    EXPECT_EQ(c->Page(), nullptr);
    // Detaching also ended the page's ownership, so freeing the page would no longer free the
    // command.
    c->free();
    page->free();
}

TEST_F(PageFixture, AssignCopiesCommandsByClassInOrderAndLeavesTheSourceAlone)
{
    TppPage *source = makePage(3, 9);
    source->setDocumentName(QStringLiteral("Orders"));
    // Changes a value inside a sub-object, to see that assign carries over the contents of the
    // printer setup as well as the page's own fields.
    source->PrinterSetup()->setCopies(2);
    addCommand(source, TppDrawCommand::staticClassInfo(), 1);
    TppDrawCommand *deferred = addCommand(source, TTestDeferredCommand::staticClassInfo(), 2, true);
    addCommand(source, TppDrawCommand::staticClassInfo(), 3);
    deferred->setExpansionKey(QStringLiteral("k"));

    auto *copy = vcl::make<TppPage>();
    addCommand(copy, TppDrawCommand::staticClassInfo(), 99); // replaced by the copy
    copy->assign(source);

    EXPECT_EQ(commandLefts(copy), (QList<int>{1, 2, 3}));
    EXPECT_EQ(commandLefts(source), (QList<int>{1, 2, 3}));
    // The copy has the source command's own class and not the base class, otherwise its deferred
    // text would be lost.
    EXPECT_EQ(copy->GetDrawCommand(1)->className(), QStringLiteral("TTestDeferredCommand"));
    EXPECT_EQ(copy->GetDrawCommand(1)->ExpansionKey(), QStringLiteral("k"));
    for (int i = 0; i < copy->GetDrawCommandCount(); ++i) {
        // Each copied command belongs to the new page and is a separate object, so freeing the
        // source leaves the copy intact.
        EXPECT_EQ(copy->GetDrawCommand(i)->owner(), copy);
        EXPECT_NE(copy->GetDrawCommand(i), source->GetDrawCommand(i));
    }
    EXPECT_EQ(copy->GetClickableCommandCount(), 1);
    EXPECT_TRUE(copy->HasDeferredCommands());
    EXPECT_EQ(copy->AbsolutePageNo(), 3);
    EXPECT_EQ(copy->DocumentName(), QStringLiteral("Orders"));
    EXPECT_EQ(copy->PrinterSetup()->Copies(), 2);
    // Equal contents but separate objects: sharing one setup would let a change to one page alter
    // the other.
    EXPECT_NE(copy->PrinterSetup(), source->PrinterSetup());
    source->free();
    copy->free();
}

TEST_F(PageFixture, UpdateDeferredCommandsWithoutADeviceStillRecomputes)
{
    TppPage *page = makePage(1, 4);
    auto *c = static_cast<TTestDeferredCommand *>(addCommand(page, TTestDeferredCommand::staticClassInfo(), 0));
    TTestDevice *device = vcl::make<TTestDevice>();
    // Without a device the text goes from empty to "of 4". The next update computes "of 4" again
    // and reports no change, and a page count of 5 then gives "of 5" and a single redraw.
    page->UpdateDeferredCommands(nullptr);
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(c->text(), QStringLiteral("of 4"));
    page->UpdateDeferredCommands(device); // unchanged text: no redraw
    EXPECT_EQ(device->redraws, 0);
    page->setAbsolutePageCount(5);
    page->UpdateDeferredCommands(device);
    EXPECT_EQ(device->redraws, 1);
    device->free();
    page->free();
}

TEST_F(PageFixture, PageTextsAndOutlineLookUp)
{
    TppPage *page = makePage(2, 7);
    // The expected text is put together from the same string resources the page uses, so the test
    // does not depend on their wording.
    EXPECT_EQ(page->GetPageOfPagesText(), ppLoadStr(18) + QStringLiteral(" 2 ") + ppLoadStr(16) + QStringLiteral(" 7"));
    EXPECT_EQ(page->GetPageNoText(), ppLoadStr(18) + QStringLiteral(" 2"));
    addCommand(page, TTestDeferredCommand::staticClassInfo(), 0);
    EXPECT_EQ(page->FindDrawOutline(), nullptr);
    // The search accepts descendants: the page holds just a TTestDeferredCommand, and asking for
    // TppDrawCommand finds it.
    EXPECT_EQ(page->FindDrawCommandOfClass(TppDrawCommand::staticClassInfo()), page->GetDrawCommand(0));
    // A class that no command on the page descends from gives null.
    EXPECT_EQ(page->FindDrawCommandOfClass(TppPage::staticClassInfo()), nullptr);
    page->free();
}

// A page kept by the publisher's cache or the viewer outlives a template load, which frees the
// component that made its drill-down command.
TEST_F(PageFixture, AClickOnAKeptPageNeverReachesAFreedComponent)
{
    g_clicks = 0;
    auto *source = vcl::make<TTestClickSource>();
    TppPage *page = makePage(1, 1);
    TppDrawCommand *c = addCommand(page, TppDrawCommand::staticClassInfo(), 0, true);
    // The handler is stored together with the component it belongs to, and DoClick passes that
    // component back as the first argument. This link is what lets the command notice that the
    // component is gone.
    c->SetOnClick(source, [](vcl::Component *d, TppDrawCommand *cmd) { static_cast<TTestClickSource *>(d)->onClick(d, cmd); });
    auto *kept = vcl::make<TppPage>();
    // The copy takes over the click handler too, so two commands now refer to the same source.
    kept->assign(page);

    kept->GetClickableCommand(0)->DoClick();
    EXPECT_EQ(g_clicks, 1);

    source->free(); // the template load
    // A check that merely compared addresses could take this object for the old one and deliver
    // the click to it.
    auto *successor = vcl::make<TTestClickSource>(); // may well take the freed address
    kept->GetClickableCommand(0)->DoClick();
    // The original command must lose its target just as the copied one does, so the count stays at
    // 1 after both clicks.
    page->GetClickableCommand(0)->DoClick();
    EXPECT_EQ(g_clicks, 1);
    successor->free();
    kept->free();
    page->free();
}

TEST_F(PageFixture, ThePageKeepsNoReportThatHasBeenFreed)
{
    auto *report = vcl::make<TTestClickSource>();
    TppPage *page = makePage(1, 1);
    page->SetReport(report);
    EXPECT_EQ(page->Report(), report);
    // The page refers to the report without owning it, so it has to be told of the report's end
    // and clear its reference.
    report->free();
    EXPECT_EQ(page->Report(), nullptr);
    page->free();
}

// ---- page streaming (the archive form) ---------------------------------------------------------

QByteArray writePage(TppPage *page)
{
    vcl::MemoryStream s;
    vcl::Writer(s).writeRootComponent(page);
    return s.bytes();
}

TppPage *readPage(const QByteArray &bytes)
{
    // Reads one page from its binary form. The result has no owner, so the caller frees it.
    vcl::MemoryStream s(bytes);
    vcl::Reader r(s);
    // A root object of another class gives null, which the tests check before they use the page.
    return dynamic_cast<TppPage *>(r.readRootComponent(nullptr));
}

// Takes a page through the text form and back to binary, and hands out the text in between so that
// a test can look at it.
QByteArray throughText(const QByteArray &binary, QByteArray *text)
{
    vcl::MemoryStream in(binary);
    vcl::MemoryStream txt;
    vcl::objectBinaryToText(in, txt);
    *text = txt.bytes();
    // Writing left the position at the end of the text, and reading from there would find nothing.
    txt.setPosition(0);
    vcl::MemoryStream back;
    vcl::objectTextToBinary(txt, back);
    return back.bytes();
}

struct StreamCase
{
    const char *name;
    // Selects the detour through the text form before the page is read back.
    bool viaText;
};
// GoogleTest calls this to show a parameter in its messages, which would otherwise be a dump of
// bytes.
void PrintTo(const StreamCase &c, std::ostream *os) { *os << c.name; }

class PageStreaming : public PageFixture, public ::testing::WithParamInterface<StreamCase>
{
};

TEST_P(PageStreaming, ThePageComesBackWithItsCommandsAsChildren)
{
    TppPage *page = makePage(4, 12);
    page->setName(QStringLiteral("Page4"));
    page->setDocumentName(QStringLiteral("Invoices"));
    page->setPageNo(2);
    page->setPassSetting(psTwoPass);
    TppDrawCommand *plain = addCommand(page, TppDrawCommand::staticClassInfo(), 100);
    plain->setName(QStringLiteral("Cmd1"));
    auto *deferred =
        static_cast<TTestDeferredCommand *>(addCommand(page, TTestDeferredCommand::staticClassInfo(), 200, true));
    deferred->setName(QStringLiteral("Cmd2"));
    // The text is set directly and not computed, so finding "of 12" after reading shows that it
    // was stored and not worked out again.
    deferred->setText(QStringLiteral("of 12"));

    QByteArray bytes = writePage(page);
    // TPF0 is the signature at the start of the binary component format.
    ASSERT_TRUE(bytes.startsWith("TPF0"));
    if (GetParam().viaText) {
        QByteArray text;
        // The converted bytes replace the original ones, so both variants share the reading code
        // and the checks below.
        bytes = throughText(bytes, &text);
        EXPECT_TRUE(text.contains("object Page4: TppPage")) << text.toStdString();
        EXPECT_TRUE(text.contains("object Cmd2: TTestDeferredCommand")) << text.toStdString();
    }

    TppPage *back = readPage(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->AbsolutePageNo(), 4);
    EXPECT_EQ(back->AbsolutePageCount(), 12);
    EXPECT_EQ(back->PageNo(), 2);
    EXPECT_EQ(back->PassSetting(), psTwoPass);
    EXPECT_EQ(back->DocumentName(), QStringLiteral("Invoices"));
    EXPECT_TRUE(back->Final());
    EXPECT_EQ(commandLefts(back), (QList<int>{100, 200}));
    ASSERT_EQ(back->GetDrawCommandCount(), 2);
    EXPECT_EQ(back->GetDrawCommand(1)->className(), QStringLiteral("TTestDeferredCommand"));
    EXPECT_EQ(static_cast<TTestDeferredCommand *>(back->GetDrawCommand(1))->text(), QStringLiteral("of 12"));
    // The commands were stored as children of the page, and reading them makes the new page their
    // owner, so freeing it frees them too.
    EXPECT_EQ(back->GetDrawCommand(1)->owner(), back);
    // The side lists are rebuilt once the commands' own values have been read.
    EXPECT_EQ(back->GetClickableCommandCount(), 1);
    EXPECT_EQ(back->GetClickableCommand(0), back->GetDrawCommand(1));
    EXPECT_TRUE(back->HasDeferredCommands());
    back->free();
    page->free();
}

// Archive files are made of such pages: a page must come back the size it was generated at, to
// the thousandth, whatever the published sizes in inches round to.
TEST_P(PageStreaming, ThePageKeepsItsSizeAndMarginsToTheThousandth)
{
    TppPage *page = makePage(1, 1);
    TppPageDef *def = page->PrinterSetup()->PageDef();
    // The values are deliberately not round: 123456 thousandths is 123.456 mm, or about 4.8605
    // inches, so a page restored from a rounded inch size would miss it.
    def->setmmWidth(123456);
    def->setmmHeight(234567);
    def->setmmMarginLeft(1111);
    def->setmmMarginRight(2223);
    def->setmmMarginTop(3335);
    def->setmmMarginBottom(4447);

    QByteArray bytes = writePage(page);
    if (GetParam().viaText) {
        QByteArray text;
        bytes = throughText(bytes, &text);
        // The text form must already hold the exact value, otherwise the page could not come back
        // to the thousandth.
        EXPECT_TRUE(text.contains("PrinterSetup.mmPaperWidth = 123456")) << text.toStdString();
    }
    TppPage *back = readPage(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PageDef()->mmWidth(), 123456);
    EXPECT_EQ(back->PageDef()->mmHeight(), 234567);
    EXPECT_EQ(back->PageDef()->mmMarginLeft(), 1111);
    EXPECT_EQ(back->PageDef()->mmMarginRight(), 2223);
    EXPECT_EQ(back->PageDef()->mmMarginTop(), 3335);
    EXPECT_EQ(back->PageDef()->mmMarginBottom(), 4447);
    // Compares the definitions as a whole, beyond the six values checked one by one.
    EXPECT_TRUE(back->PageDef()->IsEqual(def));
    back->free();
    page->free();
}

const StreamCase kStreamCases[] = {{"Binary", false}, {"Text", true}};
INSTANTIATE_TEST_SUITE_P(Page, PageStreaming, ::testing::ValuesIn(kStreamCases),
                         [](const auto &i) { return std::string(i.param.name); });

// Pages written by other programs carry only the sizes in thousandths, or published sizes that
// disagree with them: the thousandths decide, and a page without published sizes is not 0 x 0.
struct StoredPageCase
{
    const char *name;
    // Property lines in text form, each ending in CR LF, which are placed between the object
    // header and its end.
    const char *setupLines;
    int mmWidth;
    int mmHeight;
};
// In the second case 8.5 inches would be 215900 thousandths and 11 inches 279400, yet 98765 and
// 123457 are expected. The third case writes whole numbers as floats, which must still be read
// into the integer sizes.
const StoredPageCase kStoredPages[] = {
    {"OnlyThousandths", "  PrinterSetup.mmPaperHeight = 297000\r\n  PrinterSetup.mmPaperWidth = 210000\r\n", 210000,
     297000},
    {"PublishedSizesDisagree",
     "  PrinterSetup.PaperHeight = 11s\r\n  PrinterSetup.PaperWidth = 8.5s\r\n"
     "  PrinterSetup.mmPaperHeight = 123457\r\n  PrinterSetup.mmPaperWidth = 98765\r\n",
     98765, 123457},
    {"ThousandthsAsFloats", "  PrinterSetup.mmPaperHeight = 297000.000000000000000000\r\n"
                            "  PrinterSetup.mmPaperWidth = 210000.000000000000000000\r\n",
     210000, 297000},
};
void PrintTo(const StoredPageCase &c, std::ostream *os) { *os << c.name; }

class StoredPage : public PageFixture, public ::testing::WithParamInterface<StoredPageCase>
{
};

TEST_P(StoredPage, TheThousandthsDecideThePageSize)
{
    const QByteArray text = QByteArray("object Page1: TppPage\r\n") + GetParam().setupLines + "end\r\n";
    vcl::MemoryStream in(text);
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(in, binary);
    // Only the given properties are in the stream, so the page keeps its defaults for everything
    // else.
    TppPage *page = readPage(binary.bytes());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PageDef()->mmWidth(), GetParam().mmWidth);
    EXPECT_EQ(page->PageDef()->mmHeight(), GetParam().mmHeight);
    // Written again, the page carries the same thousandths.
    TppPage *again = readPage(writePage(page));
    // A second trip through the stream shows that the published sizes written along with the
    // thousandths do not change them.
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->PageDef()->IsEqual(page->PageDef()));
    again->free();
    page->free();
}

INSTANTIATE_TEST_SUITE_P(Page, StoredPage, ::testing::ValuesIn(kStoredPages),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- page requests ------------------------------------------------------------------------------

struct WantedCase
{
    const char *name;
    TppPageSettingType setting;
    TppPageRangeType range;
    // Matters for the single-page setting; the other cases carry 1 as a filler.
    int requested;
    QStringList list;
    int pageCount;
    // The numbers of the pages wanted out of a run of pageCount pages, in the order they are
    // delivered.
    QList<int> wanted;
};
// Setting and range must both accept a page. "FirstEven" wants nothing because page 1 is odd, and
// "ListEven" keeps 2 and 4 of the four listed pages. A single page outside the run is moved to its
// nearest end: 9 of 5 gives page 5, and 0 gives page 1.
const WantedCase kWanted[] = {
    {"All", psAll, prAll, 1, {}, 6, {1, 2, 3, 4, 5, 6}},
    {"AllEven", psAll, prEvenPages, 1, {}, 6, {2, 4, 6}},
    {"AllOdd", psAll, prOddPages, 1, {}, 6, {1, 3, 5}},
    {"FirstEven", psFirstPage, prEvenPages, 1, {}, 6, {}},
    {"First", psFirstPage, prAll, 1, {}, 6, {1}},
    {"Last", psLastPage, prAll, 1, {}, 6, {6}},
    {"Single3", psSinglePage, prAll, 3, {}, 6, {3}},
    {"SinglePastTheEndTakesTheLast", psSinglePage, prAll, 9, {}, 5, {5}},
    {"SingleZeroTakesThe1st", psSinglePage, prAll, 0, {}, 5, {1}},
    {"List2And5", psPageList, prAll, 1, {"2", "5"}, 6, {2, 5}},
    {"ListEven", psPageList, prEvenPages, 1, {"1", "2", "3", "4"}, 6, {2, 4}},
};
class PageRequestWanted : public ::testing::TestWithParam<WantedCase>
{
};
TEST_P(PageRequestWanted, WantsExactlyTheseDeliveredPages)
{
    const WantedCase &c = GetParam();
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(c.setting);
    request->setPageRange(c.range);
    request->setPageRequested(c.requested);
    request->PageList()->setStrings(c.list);
    QList<int> wanted;
    for (int n = 1; n <= c.pageCount; ++n) {
        // Each page knows the length of the run, which the request needs to recognise the last
        // page and a number past the end.
        TppPage *page = makePage(n, c.pageCount);
        if (request->IsRequestedPage(page))
            wanted << n;
        page->free();
    }
    EXPECT_EQ(wanted, c.wanted);
    request->free();
}
INSTANTIATE_TEST_SUITE_P(PageRequest, PageRequestWanted, ::testing::ValuesIn(kWanted),
                         [](const auto &i) { return std::string(i.param.name); });

struct CompleteCase
{
    const char *name;
    TppPageSettingType setting;
    int requested;
    QStringList list;
    int pageCount;
    int completeAfter; // 0: never
};
// "Single4" is complete after page 4, so pages 5 and 6 need not be made. The lists run to the end
// of their 500 or 6 pages without completing, even after their last listed page has passed.
const CompleteCase kComplete[] = {
    {"All", psAll, 1, {}, 6, 6},
    {"Last", psLastPage, 1, {}, 6, 6},
    {"First", psFirstPage, 1, {}, 6, 1},
    {"Single4", psSinglePage, 4, {}, 6, 4},
    // Plain page numbers are looked up as "%8d" keys: a list is never used up.
    {"ListIsNeverComplete", psPageList, 1, {"2", "5"}, 500, 0},
    {"ListOneToThree", psPageList, 1, {"1", "2", "3"}, 500, 0},
    {"ListPastTheEnd", psPageList, 1, {"2", "9"}, 6, 0},
};
class PageRequestComplete : public ::testing::TestWithParam<CompleteCase>
{
};
TEST_P(PageRequestComplete, IsCompleteAfterTheRightPage)
{
    const CompleteCase &c = GetParam();
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(c.setting);
    request->setPageRequested(c.requested);
    request->PageList()->setStrings(c.list);
    int completeAfter = 0;
    // Stops at the first page that completes the request, so the variable holds that page, or
    // stays 0 if the whole run passes without completing it.
    for (int n = 1; n <= c.pageCount && !completeAfter; ++n) {
        TppPage *page = makePage(n, c.pageCount);
        // The answer is not needed here. The call is made because asking for a page must not
        // remove it from the list, which is checked after the loop.
        request->IsRequestedPage(page);
        if (request->IsComplete(page))
            completeAfter = n;
        page->free();
    }
    EXPECT_EQ(completeAfter, c.completeAfter);
    // The list stays whole for the next collated copy.
    EXPECT_EQ(request->PageList()->toStringList(), c.list);
    request->free();
}
INSTANTIATE_TEST_SUITE_P(PageRequest, PageRequestComplete, ::testing::ValuesIn(kComplete),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PageRequest, AListRequestStaysWholeForEveryCopy)
{
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psPageList);
    request->PageList()->setStrings({"2", "3"});
    // The second pass uses the same request without setting it up again, as a second copy of the
    // same pages would.
    for (int copy = 0; copy < 2; ++copy) {
        QList<int> wanted;
        for (int n = 1; n <= 4; ++n) {
            TppPage *page = makePage(n, 4);
            if (request->IsRequestedPage(page))
                wanted << n;
            EXPECT_FALSE(request->IsComplete(page)) << "copy " << copy << ", page " << n;
            page->free();
        }
        EXPECT_EQ(wanted, (QList<int>{2, 3})) << "copy " << copy;
    }
    request->free();
}

TEST(PageRequest, ARangeRequestNamesNoPagesAndIsRefused)
{
    auto *request = vcl::make<TppPageRequest>();
    EXPECT_THROW(request->setPageSetting(psPageRange), EInvalidPropertyError);
    // The refused value must not be stored: the request keeps the default it had before the call.
    EXPECT_EQ(request->PageSetting(), psAll);
    request->free();
}

struct MergeCase
{
    const char *name;
    TppPageSettingType setting;
    int requested;
    TppPageSettingType otherSetting;
    int otherRequested;
    TppPageSettingType resultSetting;
    // Empty unless the merged setting is psPageList, since the other settings do not name their
    // pages in the list.
    QStringList resultList;
};
// Two equal requests stay as they are, and pages 3 and 4 become the list 3, 4. A last-page request
// has no number that could go into a list, so combining it with a different request widens the
// result to all pages.
const MergeCase kMerges[] = {
    {"SameSinglePage", psSinglePage, 3, psSinglePage, 3, psSinglePage, {}},
    {"TwoSinglePagesMakeAList", psSinglePage, 3, psSinglePage, 4, psPageList, {"3", "4"}},
    {"AllWins", psSinglePage, 3, psAll, 1, psAll, {}},
    {"LastPageMakesAll", psFirstPage, 1, psLastPage, 1, psAll, {}},
    // The preview after its Last button asks for the last page; another device's page would be
    // made for neither.
    {"LastPageAndSingleMakeAll", psLastPage, 0, psSinglePage, 1, psAll, {}},
    {"LastPageAndFirstMakeAll", psLastPage, 0, psFirstPage, 1, psAll, {}},
    {"FirstPageAndSingle", psFirstPage, 1, psSinglePage, 4, psPageList, {"1", "4"}},
    // The report makes its pages in order: the earlier page is listed first.
    {"SingleAndFirstPage", psSinglePage, 4, psFirstPage, 1, psPageList, {"1", "4"}},
    {"LaterSingleAndEarlierSingle", psSinglePage, 4, psSinglePage, 2, psPageList, {"2", "4"}},
    // A first-page request means page 1 whatever PageRequested it still carries.
    {"StaleFirstPageRequest", psSinglePage, 1, psFirstPage, 7, psSinglePage, {}},
};
class PageRequestMerge : public ::testing::TestWithParam<MergeCase>
{
};
TEST_P(PageRequestMerge, Folds)
{
    const MergeCase &c = GetParam();
    auto *request = vcl::make<TppPageRequest>();
    auto *other = vcl::make<TppPageRequest>();
    request->setPageSetting(c.setting);
    request->setPageRequested(c.requested);
    other->setPageSetting(c.otherSetting);
    other->setPageRequested(c.otherRequested);
    // The result is written into the request on which Merge is called.
    request->Merge(other);
    EXPECT_EQ(request->PageSetting(), c.resultSetting);
    EXPECT_EQ(request->PageList()->toStringList(), c.resultList);
    request->free();
    other->free();
}
INSTANTIATE_TEST_SUITE_P(PageRequest, PageRequestMerge, ::testing::ValuesIn(kMerges),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PageRequest, AMergedListTakesEachFurtherPageOnce)
{
    auto *request = vcl::make<TppPageRequest>();
    auto *other = vcl::make<TppPageRequest>();
    request->setPageSetting(psPageList);
    request->PageList()->setStrings({"2"});
    other->setPageSetting(psSinglePage);
    other->setPageRequested(5);
    request->Merge(other);
    // Page 5 is already listed after the first merge, so the second one must leave "2", "5" and
    // not add it again.
    request->Merge(other);
    EXPECT_EQ(request->PageList()->toStringList(), (QStringList{"2", "5"}));
    request->free();
    other->free();
}

struct ListMergeCase
{
    const char *name;
    QStringList list;
    TppPageSettingType otherSetting;
    // Ignored for a first-page request: the "FirstPage" case carries 4 here and still adds page 1.
    int otherRequested;
    QStringList result;
};
// The list is not sorted. For 5, 2 and a new page 3, the first later page is 5, so 3 goes before
// it and the result is 3, 5, 2.
const ListMergeCase kListMerges[] = {
    {"BetweenTwoListed", {"2", "5"}, psSinglePage, 3, {"2", "3", "5"}},
    {"BeforeAll", {"2", "5"}, psSinglePage, 1, {"1", "2", "5"}},
    {"AfterAll", {"2", "5"}, psSinglePage, 7, {"2", "5", "7"}},
    {"FirstPage", {"2", "5"}, psFirstPage, 4, {"1", "2", "5"}},
    {"ListOutOfOrder", {"5", "2"}, psSinglePage, 3, {"3", "5", "2"}},
};
class PageRequestListMerge : public ::testing::TestWithParam<ListMergeCase>
{
};
TEST_P(PageRequestListMerge, AnotherDevicesPageGoesBeforeTheFirstLaterPageListed)
{
    const ListMergeCase &c = GetParam();
    auto *request = vcl::make<TppPageRequest>();
    auto *other = vcl::make<TppPageRequest>();
    request->setPageSetting(psPageList);
    request->PageList()->setStrings(c.list);
    other->setPageSetting(c.otherSetting);
    other->setPageRequested(c.otherRequested);
    request->Merge(other);
    EXPECT_EQ(request->PageList()->toStringList(), c.result);
    request->free();
    other->free();
}
INSTANTIATE_TEST_SUITE_P(PageRequest, PageRequestListMerge, ::testing::ValuesIn(kListMerges),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- publisher ----------------------------------------------------------------------------------

/// A publisher with a report stand-in behind it: the callback generates pages of a run of
/// `pageCount` pages for the merged request, and stops once the request is met, as the engine does.
class PublisherFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        publisher = vcl::make<TppPublisher>();
        publisher->OnPageRequest = [this](TppPublisher *p, TppPageRequest *request) {
            ++callbacks;
            // The run is judged by a copy taken at its start, so changes to the publisher's
            // request during delivery do not affect when it stops.
            auto *engineCopy = vcl::make<TppPageRequest>();
            engineCopy->assign(request);
            for (int n = 1; n <= pageCount; ++n) {
                TppPage *page = makePage(n, pageCount);
                generated << n;
                p->ReceivePage(page);
                // Asked after delivery, so the page that completes the request still reaches the
                // devices, and before the page is freed, because the answer is read from it.
                const bool done = engineCopy->IsComplete(page);
                // The page is gone as soon as it has been delivered, so whatever the cache keeps
                // has to be its own copy.
                page->free();
                if (done)
                    break;
            }
            engineCopy->free();
        };
    }
    void TearDown() override
    {
        // Frees the devices still in the list, then the publisher. A test that frees one of them
        // itself must take it out of the list first.
        for (TTestDevice *d : devices)
            d->free();
        publisher->free();
    }
    // Makes a device with its request already filled in before it joins the publisher. Without
    // arguments it asks for all pages.
    TTestDevice *attach(TppPageSettingType setting = psAll, int requested = 1, QStringList list = {})
    {
        auto *d = vcl::make<TTestDevice>();
        d->PageRequest()->setPageSetting(setting);
        d->PageRequest()->setPageRequested(requested);
        d->PageRequest()->PageList()->setStrings(list);
        d->SetPublisher(publisher);
        devices << d;
        return d;
    }
    void job()
    {
        // The job has to be started before the pages come, because the recording device outputs
        // pages only while it is busy.
        publisher->StartJob();
        publisher->RequestPages();
        publisher->EndJob();
    }

    TppPublisher *publisher = nullptr;
    QList<TTestDevice *> devices;
    // The length of the generated run. A test that needs another one sets it before it starts the
    // job.
    int pageCount = 5;
    // How often the request got as far as the report. A request answered from the cache leaves it
    // unchanged.
    int callbacks = 0;
    QList<int> generated;
};

TEST_F(PublisherFixture, APageListRequestTakesItsPagesAndStaysWholeToTheEndOfTheRun)
{
    // A list is never used up (the next collated copy asks for it again): the publisher goes on
    // to the end of the run, and the device prints only its pages.
    pageCount = 50;
    TTestDevice *printer = attach(psPageList, 1, {"1", "2", "3"});
    job();
    EXPECT_EQ(generated.size(), 50);
    EXPECT_EQ(printer->output, (QList<int>{1, 2, 3}));
    EXPECT_EQ(printer->PageRequest()->PageList()->toStringList(), (QStringList{"1", "2", "3"}));
}

struct CacheCase
{
    const char *name;
    TppPageSettingType setting;
    int requested;
    QStringList list;
    bool expectCallback; // second request goes to the report
    QList<int> secondOutput;
};
// All of these come after a job that cached pages 1 to 5, so every page they ask for is present
// and the report is not called again.
const CacheCase kCacheCases[] = {
    {"AllFromCache", psAll, 1, {}, false, {1, 2, 3, 4, 5}},
    {"SingleFromCache", psSinglePage, 4, {}, false, {4}},
    {"FirstFromCache", psFirstPage, 1, {}, false, {1}},
    {"LastFromCache", psLastPage, 1, {}, false, {5}},
    {"ListFromCache", psPageList, 1, {"2", "4"}, false, {2, 4}},
};
class PublisherCache : public PublisherFixture, public ::testing::WithParamInterface<CacheCase>
{
};
TEST_P(PublisherCache, ASecondRequestIsAnsweredFromTheCache)
{
    const CacheCase &c = GetParam();
    // Caching has to be on before the first job, or its pages would be delivered without being
    // kept.
    publisher->SetCachePages(true);
    TTestDevice *device = attach();
    job(); // generates and caches the whole run
    ASSERT_EQ(publisher->CachedPageCount(), 5);
    ASSERT_EQ(callbacks, 1);

    // Forgets the pages of the first job, so that the comparison sees just what the second request
    // brought.
    device->output.clear();
    device->PageRequest()->setPageSetting(c.setting);
    device->PageRequest()->setPageRequested(c.requested);
    device->PageRequest()->PageList()->setStrings(c.list);
    job();
    EXPECT_EQ(callbacks, c.expectCallback ? 2 : 1);
    EXPECT_EQ(device->output, c.secondOutput);
}
INSTANTIATE_TEST_SUITE_P(Publisher, PublisherCache, ::testing::ValuesIn(kCacheCases),
                         [](const auto &i) { return std::string(i.param.name); });

struct MissCase
{
    const char *name;
    bool cachePages;
    // Empties the cache between the two requests.
    bool resetBetween;
    TppPageSettingType setting;
    int requested;
    QStringList list;
};
// The first job asks for page 2 and stops there, so at most pages 1 and 2 are cached. Page 4 is
// then missing, and the list 2, 4 goes to the report although page 2 is there: a request is not
// answered partly from the cache.
const MissCase kMissCases[] = {
    {"CachingOff", false, false, psSinglePage, 2, {}},
    {"AfterReset", true, true, psSinglePage, 2, {}},
    {"SinglePageNotYetMade", true, false, psSinglePage, 4, {}},
    {"ListPartlyCached", true, false, psPageList, 1, {"2", "4"}},
};
class PublisherCacheMiss : public PublisherFixture, public ::testing::WithParamInterface<MissCase>
{
};
TEST_P(PublisherCacheMiss, TheReportIsAskedAgain)
{
    const MissCase &c = GetParam();
    publisher->SetCachePages(c.cachePages);
    TTestDevice *device = attach(psSinglePage, 2);
    job(); // pages 1 and 2 only
    ASSERT_EQ(callbacks, 1);
    if (c.resetBetween)
        publisher->Reset();
    device->output.clear();
    // Cleared so that the final check proves that pages were made by the second request.
    generated.clear();
    device->PageRequest()->setPageSetting(c.setting);
    device->PageRequest()->setPageRequested(c.requested);
    device->PageRequest()->PageList()->setStrings(c.list);
    job();
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(generated.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Publisher, PublisherCacheMiss, ::testing::ValuesIn(kMissCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PublisherFixture, CalculationAndUnfinishedPagesAreDeliveredButNotCached)
{
    publisher->SetCachePages(true);
    TTestDevice *device = attach();
    // The job is started without requesting pages, since the test delivers its own. The device
    // must be busy, or its output would stay empty.
    publisher->StartJob();
    TppPage *calc = makePage(1, 0, true, true);
    TppPage *draft = makePage(1, 0, false);
    TppPage *page = makePage(1, 2);
    publisher->ReceivePage(calc);
    publisher->ReceivePage(draft);
    EXPECT_EQ(publisher->CachedPageCount(), 0);
    publisher->ReceivePage(page);
    // Four deliveries give four received pages. The calculation page and the draft are not output,
    // and the final page is output both times although the cache holds it once.
    publisher->ReceivePage(page); // the same page number again keeps one copy
    EXPECT_EQ(publisher->CachedPageCount(), 1);
    EXPECT_EQ(device->received, (QList<int>{1, 1, 1, 1}));
    EXPECT_EQ(device->output, (QList<int>{1, 1})); // calculation and draft pages are skipped
    calc->free();
    draft->free();
    page->free();
}

TEST_F(PublisherFixture, ALaterCountReachesCachedPagesAndTheirDeferredTexts)
{
    // This fixture, unlike PageFixture, does not register the command class that the cached pages
    // contain.
    vcl::ClassRegistry::registerClass(TTestDeferredCommand::staticClassInfo());
    publisher->SetCachePages(true);
    for (int n = 1; n <= 6; ++n) {
        // A count of 0 stands for a run whose length is not known yet, so the six pages are cached
        // without a final count.
        TppPage *page = makePage(n, 0);
        page->setPageCount(0);
        addCommand(page, TTestDeferredCommand::staticClassInfo(), 0);
        publisher->ReceivePage(page);
        page->free();
    }
    TppPage *seventh = makePage(7, 12);
    seventh->setPageCount(12);
    // The first page that knows the count brings it to the pages cached before it and makes their
    // commands compute their text again.
    publisher->ReceivePage(seventh);
    seventh->free();
    for (int n = 1; n <= 6; ++n) {
        // Cached pages are looked up by page number, starting at 1, and page 8 further down gives
        // null because it was never delivered.
        TppPage *cached = publisher->GetCachedPage(n);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->AbsolutePageCount(), 12);
        EXPECT_EQ(cached->PageCount(), 12);
        EXPECT_EQ(static_cast<TTestDeferredCommand *>(cached->GetDrawCommand(0))->text(), QStringLiteral("of 12"));
    }
    EXPECT_EQ(publisher->GetCachedPage(8), nullptr);
    vcl::ClassRegistry::unregisterClass(TTestDeferredCommand::staticClassInfo());
}

TEST_F(PublisherFixture, OnlyTheNewestDeviceOfAGroupReceivesBroadcasts)
{
    auto grouped = [this] {
        auto *d = vcl::make<TTestDevice>();
        // Must come before the device is attached, as grouping can no longer be changed
        // afterwards.
        d->SetGrouping(true); // empty group name: the report's printer and a section's printer
        d->SetPublisher(publisher);
        devices << d;
        return d;
    };
    TTestDevice *report = grouped();
    TTestDevice *section = grouped();
    // Two devices of one group count as one, since just the newest of them receives pages.
    EXPECT_EQ(publisher->DeviceCount(), 1);
    job();
    EXPECT_TRUE(report->output.isEmpty());
    EXPECT_EQ(section->output, (QList<int>{1, 2, 3, 4, 5}));

    // When the newest device leaves, the earlier one of the group takes its place and gets the
    // pages of the next job.
    section->SetPublisher(nullptr);
    job();
    EXPECT_EQ(report->output, (QList<int>{1, 2, 3, 4, 5}));
    // Grouping changes only while unattached.
    report->SetGrouping(false);
    EXPECT_TRUE(report->Grouping());
}

TEST_F(PublisherFixture, DevicesAndPublisherForgetEachOtherWhenFreed)
{
    TTestDevice *gone = attach();
    TTestDevice *stays = attach();
    int changes = 0;
    // Set after the device was attached, so the count covers just the loss of the publisher.
    stays->OnPublisherChange = [&changes](TppDevice *) { ++changes; };
    // The test frees this device itself, and leaving it in the list would make TearDown free it
    // again.
    devices.removeOne(gone);
    gone->free();
    EXPECT_EQ(publisher->DeviceCount(), 1);
    job();
    EXPECT_EQ(stays->output.size(), 5);

    publisher->free();
    // Gives TearDown a valid publisher to free in place of the one just freed.
    publisher = vcl::make<TppPublisher>();
    EXPECT_EQ(stays->Publisher(), nullptr);
    EXPECT_EQ(changes, 1);
}

// A cancel reaches a device whose request was already met as the end of its job: it has its
// pages, and left busy it would refuse every later request (a preview that pages no more).
TEST_F(PublisherFixture, ACancelEndsTheJobOfADeviceThatHasItsPages)
{
    TTestDevice *screen = attach(psFirstPage, 1);
    publisher->StartJob();
    publisher->RequestPages();
    // A device that joined the job and has had no page yet.
    TTestDevice *printer = attach(psAll);
    // The publisher's job was started before this device was attached, so the device has to be
    // started separately to be busy.
    printer->StartJob();
    ASSERT_FALSE(screen->NeedsPages());
    ASSERT_TRUE(printer->NeedsPages());
    // One call ends differently for the two devices. The screen has its first page and simply ends
    // its job, while the printer still needs pages and is marked as cancelled.
    publisher->CancelJob();
    EXPECT_FALSE(screen->Busy());
    EXPECT_FALSE(screen->Cancelled());
    EXPECT_FALSE(printer->Busy());
    EXPECT_TRUE(printer->Cancelled());
}

TEST_F(PublisherFixture, StatusAndScreenDevices)
{
    // With no device attached the answer is also true, so a caller cannot conclude from it that a
    // screen device exists.
    EXPECT_TRUE(publisher->HasOnlyScreenDevices());
    auto *screen = vcl::make<TppScreenDevice>();
    screen->SetPublisher(publisher);
    EXPECT_TRUE(publisher->HasOnlyScreenDevices());
    TTestDevice *other = attach();
    EXPECT_FALSE(publisher->HasOnlyScreenDevices());
    EXPECT_EQ(publisher->GetStatus(), QString());
    // Status travels both ways: a device's text can be read from the publisher, and a text set on
    // the publisher is passed on to its devices.
    other->SetStatus(QStringLiteral("Page 3"));
    EXPECT_EQ(publisher->GetStatus(), QStringLiteral("Page 3"));
    publisher->SetStatus(QStringLiteral("Done"));
    EXPECT_EQ(screen->Status(), QStringLiteral("Done"));
    // This device was not made by attach, so TearDown does not know it and the test must free it.
    screen->free();
}

// ---- device base --------------------------------------------------------------------------------

TEST(Device, JobStepsFireOnlyWhereTheStateAllows)
{
    auto *d = vcl::make<TTestDevice>();
    QStringList fired;
    d->OnStartJob = [&](TppDevice *) { fired << "start"; };
    d->OnEndJob = [&](TppDevice *) { fired << "end"; };
    d->OnCancelJob = [&](TppDevice *) { fired << "cancel"; };
    // Of the calls from here on, three fire an event: the first start, the end of the busy job,
    // and the cancel. The rest leave the state as it was.
    d->EndJob(); // idle: nothing
    d->StartJob();
    d->StartJob(); // busy: nothing
    d->SetActive(false); // busy: ignored
    EXPECT_TRUE(d->Active());
    d->EndJob();
    d->CancelJob(); // idle, still fires
    EXPECT_EQ(fired, (QStringList{"start", "end", "cancel"}));
    EXPECT_TRUE(d->Cancelled());
    // The cancelled mark outlasts the job and is cleared here by Reset.
    d->Reset();
    EXPECT_FALSE(d->Cancelled());
    d->free();
}

TEST(Device, DrawPageSkipsCommandsThatStartBeyondThePaper)
{
    auto *d = vcl::make<TTestDevice>();
    TppPage *page = makePage(1, 1);
    const int width = page->PageDef()->mmWidth();
    addCommand(page, TppDrawCommand::staticClassInfo(), 0);
    // The edge itself still counts as on the paper: a command starting at the width is drawn, and
    // one starting a thousandth further right is skipped.
    addCommand(page, TppDrawCommand::staticClassInfo(), width);
    addCommand(page, TppDrawCommand::staticClassInfo(), width + 1);
    d->DrawPage(page);
    EXPECT_EQ(d->drawn, (QList<int>{0, width}));
    page->free();
    d->free();
}

TEST(Device, RequestPageEndsTheJobWhenTheReportFails)
{
    auto *publisher = vcl::make<TppPublisher>();
    // Stands for a report that fails while it is asked for its pages.
    publisher->OnPageRequest = [](TppPublisher *, TppPageRequest *) { throw EPrintError(QStringLiteral("boom")); };
    auto *d = vcl::make<TTestDevice>();
    d->SetPublisher(publisher);
    EXPECT_THROW(d->RequestPage(), EPrintError);
    // The exception reaches the caller, yet the job must have been ended on the way out, since a
    // device left busy would not start its next job.
    EXPECT_FALSE(d->Busy());
    d->free();
    publisher->free();
}

// ---- device-class registry --------------------------------------------------------------------

/// The stand-ins in the program's order, in place of whatever the program registered; the
/// program's own come back afterwards.
class DeviceRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Works from a stored copy, because the loop removes the entries from the registry itself.
        m_saved = ppGetDeviceClasses();
        for (const TppDeviceClassEntry &e : m_saved)
            ppUnRegisterDeviceClass(e.Class);
        // The order of these calls is the order in which the registry test expects the names.
        ppRegisterDeviceClass<TDevTestPrinterDevice>();
        ppRegisterDeviceClass<TDevTestTextFileDevice>();
        ppRegisterDeviceClass<TDevTestReportTextFileDevice>();
        ppRegisterDeviceClass<TDevTestArchiveDevice>();
        ppRegisterDeviceClass<TppScreenDevice>();
    }
    void TearDown() override
    {
        // Removes whatever the test left registered before the saved entries go back, so the
        // original order is restored too.
        for (const TppDeviceClassEntry &e : ppGetDeviceClasses())
            ppUnRegisterDeviceClass(e.Class);
        for (const TppDeviceClassEntry &e : m_saved)
            ppRegisterDeviceClass(e.Class, e.DeviceName);
    }

private:
    QList<TppDeviceClassEntry> m_saved;
};

TEST_F(DeviceRegistry, ListsTheDevicesInRegistrationOrderOnce)
{
    // Neither this repeated registration nor the null class below may add an entry or move an
    // existing one.
    ppRegisterDeviceClass<TDevTestTextFileDevice>();
    ppRegisterDeviceClass(nullptr, QStringLiteral("Nothing"));
    EXPECT_EQ(ppDeviceClassNames(), (QStringList{"Printer", "TextFile", "ReportTextFile", "ArchiveFile", "Screen"}));
    const QList<TppDeviceClassEntry> entries = ppGetDeviceClasses();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries.at(3).Class, &TDevTestArchiveDevice::staticClassInfo());
    // Streams can name them.
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TDevTestArchiveDevice")), &TDevTestArchiveDevice::staticClassInfo());
}

struct LookUpCase
{
    const char *name;
    const char *deviceName;
    // Null where the name is not registered.
    const vcl::ClassInfo *expected;
};
class DeviceRegistryLookUp : public DeviceRegistry, public ::testing::WithParamInterface<LookUpCase>
{
};
TEST_P(DeviceRegistryLookUp, FindsTheClassIgnoringCase)
{
    // An unknown or empty name gives null and not some default device, so callers have to be ready
    // for it.
    EXPECT_EQ(ppGetDeviceClass(QString::fromLatin1(GetParam().deviceName)), GetParam().expected);
}
const LookUpCase kLookUps[] = {
    {"Screen", "Screen", &TppScreenDevice::staticClassInfo()},
    {"LowerCase", "screen", &TppScreenDevice::staticClassInfo()},
    {"Printer", "PRINTER", &TDevTestPrinterDevice::staticClassInfo()},
    {"Unknown", "Plotter", nullptr},
    {"Empty", "", nullptr},
};
INSTANTIATE_TEST_SUITE_P(DeviceRegistry, DeviceRegistryLookUp, ::testing::ValuesIn(kLookUps),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(DeviceRegistry, DeviceNamesOfInstancesAndUnregistering)
{
    auto *screen = vcl::make<TppScreenDevice>();
    auto *plain = vcl::make<TTestDevice>();
    EXPECT_EQ(screen->DeviceName(), QStringLiteral("Screen"));
    // This class is not registered and declares no device name of its own, so its class name is
    // given instead.
    EXPECT_EQ(plain->DeviceName(), QStringLiteral("TTestDevice"));
    screen->free();
    plain->free();
    ppUnRegisterDeviceClass(&TDevTestTextFileDevice::staticClassInfo());
    EXPECT_EQ(ppGetDeviceClass(QStringLiteral("TextFile")), nullptr);
    // Removing the device class also takes it out of the general class registry, so streams can no
    // longer create it by name.
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TDevTestTextFileDevice")), nullptr);
    ppRegisterDeviceClass<TDevTestTextFileDevice>(); // for TearDown
}

} // namespace
