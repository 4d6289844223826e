// tests/components/ppMemoTest.cpp
// Memo and DB memo: page parts that continue where the previous page stopped (and come back the
// same from the page-state cache), keep-together, a page without room for one line, the design
// height without Stretch, repeated values, the leading of older templates, tab stops in Units and
// the stored form; the design picture.
#include "components/ppMemo.h"

#include "core/ppPopupMenus.h"
#include "core/ppTmplat.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"

#include <QImage>

namespace {

using namespace comptest;

/// A stretching memo on a dynamic band, the report printing.
class Memos : public ReportFixture
{
protected:
    // The base class runs first because the band and `add` used below come from it. The memo
    // starts with thirty numbered lines and a cache of one record at position 0, and `Init` comes
    // after its settings are in place.
    void SetUp() override
    {
        ReportFixture::SetUp();
        band->SetPrintHeight(phDynamic);
        memo = add<TppMemo>(QStringLiteral("ppMemo1"));
        memo->SetStretch(true);
        memo->SetmmBounds(0, 0, 25000, 6000);
        memo->SetText(numberedLines(30));
        memo->SetCacheStream(&cache);
        memo->SetCachePosition(0);
        memo->SetCacheCount(1);
        memo->Init();
        // 40 mm of page body below the band's top: ten lines a page.
        band->pageBottom = band->currentPosition + 40000;
    }
    // The memo holds a pointer to the fixture's own stream, so the pointer is cleared while both
    // still exist and before the base class tears the report down.
    void TearDown() override
    {
        memo->SetCacheStream(nullptr);
        ReportFixture::TearDown();
    }
    // Makes one page the way a run does: a fresh page first, so that `texts()` holds this page's
    // commands alone, then the band told whether it continues. Page 1 is a new start, and every
    // later page is a continuation. The memo's position is not touched here: it carries over from
    // the last call unless a test restores it.
    void printPage(int aPageNo)
    {
        startPage(aPageNo);
        band->continuing = aPageNo > 1;
        band->Generate();
    }
    // Flattens the wrapped lines of all text commands on the current page into one list, so a page
    // on which the memo drew nothing gives an empty list.
    QStringList printed() const
    {
        QStringList lines;
        for (TppDrawText *text : texts())
            lines += text->WrappedText()->toStringList();
        return lines;
    }

    TppMemo *memo = nullptr;
    vcl::MemoryStream cache;
};

TEST_F(Memos, PagesContinueWhereThePreviousStoppedAndComeBackTheSameFromTheCache)
{
    Printing printing(report);
    QStringList all;
    QList<QStringList> pages;
    // `OverFlow` says nothing useful before the first page is generated, so page 1 is let in
    // unconditionally and each later page needs an overflow from the one before. The limit of ten
    // turns a memo that never advances into a failure instead of an endless loop.
    for (int pageNo = 1; pageNo == 1 || memo->OverFlow(); ++pageNo) {
        ASSERT_LT(pageNo, 10) << "the text does not progress";
        printPage(pageNo);
        ASSERT_EQ(texts().size(), 1) << "page " << pageNo;
        TppDrawText *command = texts()[0];
        EXPECT_TRUE(command->IsMemo());
        // Each part starts at the band's position and may not pass the page bottom. Ten lines of
        // 3969 take 39690 of the 40000 available, so thirty lines need three pages.
        EXPECT_EQ(command->Top(), band->currentPosition);
        EXPECT_LE(command->Top() + command->Height(), band->pageBottom);
        pages.append(printed());
        all += printed();
        // Saved after the page is generated, so record n holds the state page n left behind, which
        // is what page n + 1 starts from.
        memo->SaveToCache(pageNo);
    }
    EXPECT_EQ(pages.size(), 3);
    // Joining the printed lines gives back the source text only because no line is wide enough to
    // wrap; a narrower memo or longer lines would break this comparison.
    EXPECT_EQ(all.join(QStringLiteral("\r\n")), memo->GetText()) << "every line once, in order";
    EXPECT_EQ(memo->CacheRecordOffset(2) - memo->CacheRecordOffset(1), 16) << "sixteen bytes a page";
    EXPECT_EQ(memo->ContinuationPosition(), 0) << "finished";

    // Page 2 generated again from the state page 1 left: the same lines.
    memo->RestoreFromCache(1);
    printPage(2);
    EXPECT_EQ(printed(), pages[1]);
}

// Ten lines need 10 x 3969 = 39690, which leaves 310 of the 40000 unused. The second
// `printPage(1)` runs with no reset in between, which shows that a finished memo goes back to the
// start of its text by itself.
TEST_F(Memos, ATextThatFitsExactlyDoesNotOverflowAndTheNextRecordStartsAtTheBeginning)
{
    Printing printing(report);
    memo->SetText(numberedLines(10));
    printPage(1);
    EXPECT_FALSE(memo->OverFlow());
    EXPECT_EQ(memo->ContinuationPosition(), 0);
    EXPECT_EQ(printed().size(), 10);
    EXPECT_EQ(texts()[0]->Height(), 10 * 3969);
    printPage(1);
    EXPECT_EQ(printed().first(), QStringLiteral("Line 000"));
}

// Thirty lines need about 119 mm and a page has 40, so keeping together can never succeed. On a
// page that already has content the memo draws nothing, reports an overflow and stays at position
// 0; on the empty page after it, the memo must split, or it would move from page to page for ever.
TEST_F(Memos, KeptTogetherItGivesAPageWithContentUpOnceAndThenSplits)
{
    Printing printing(report);
    memo->SetKeepTogether(true);
    engine()->SetPageHasContent(true);
    printPage(1);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(memo->KeptTogether());
    EXPECT_TRUE(memo->OverFlow());
    EXPECT_EQ(memo->ContinuationPosition(), 0);

    // Still too long on the next page: it splits there.
    engine()->SetPageHasContent(false);
    printPage(2);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(printed().first(), QStringLiteral("Line 000"));
    EXPECT_EQ(printed().size(), 10);
}

// Not one line fits below what the page already holds: the memo goes on from where it was on the
// next page, neither losing nor repeating text.
TEST_F(Memos, APageWithoutRoomForOneLineKeepsThePositionReached)
{
    Printing printing(report);
    printPage(1);
    const int reached = memo->ContinuationPosition();
    // Guards the rest of the test: with a position of 0, a lost position could not be told from a
    // kept one.
    ASSERT_GT(reached, 0);

    engine()->SetPageHasContent(true);
    // Leaves 1000, less than the 3969 of one line. The page is also marked as having content,
    // since on an empty page the memo would print a cut line instead of waiting.
    band->currentPosition = band->pageBottom - 1000;
    printPage(2);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(memo->OverFlow());
    EXPECT_EQ(memo->ContinuationPosition(), reached);

    engine()->SetPageHasContent(false);
    band->currentPosition = 10000;
    printPage(3);
    EXPECT_EQ(printed().first(), QStringLiteral("Line 010"));
}

// A page body lower than one line never gets more room: the line prints there, cut, and the text
// goes on, so the report ends.
TEST_F(Memos, ALineTallerThanAnEmptyPagePrintsThereAndTheTextGoesOn)
{
    Printing printing(report);
    memo->SetText(numberedLines(3));
    // Only 2000 are left for a line of 3969, on every page. Waiting for more room would never
    // help, so each pass has to use up some text.
    band->pageBottom = band->currentPosition + 2000;
    QStringList all;
    for (int pageNo = 1; pageNo == 1 || memo->OverFlow(); ++pageNo) {
        ASSERT_LT(pageNo, 10) << "endless";
        printPage(pageNo);
        all += printed();
    }
    // Compares the whole list, so a line lost or printed twice by the forced printing shows up as
    // well as a wrong order.
    EXPECT_EQ(all, numberedLines(3).split(QStringLiteral("\r\n")));
}

// A memo that does not stretch keeps its design height of 6000, which holds one whole line of 3969
// but not two. The other 29 lines are dropped: no overflow is reported and the position stays 0,
// so no later page picks them up.
TEST_F(Memos, WithoutStretchItUsesItsDesignHeightAndNeverContinues)
{
    Printing printing(report);
    memo->SetStretch(false);
    printPage(1);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts()[0]->Height(), memo->mmHeight());
    EXPECT_EQ(printed().size(), 1) << "6 mm hold one line of 4 mm";
    EXPECT_FALSE(memo->OverFlow());
    EXPECT_EQ(memo->ContinuationPosition(), 0);
}

// With nothing to print the memo adds no draw command at all, not even one of zero height.
TEST_F(Memos, AnEmptyTextUsesNoHeightAndDoesNotOverflow)
{
    Printing printing(report);
    memo->SetText(QString());
    printPage(1);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_FALSE(memo->OverFlow());
}

// The twelve characters contain no blank, so only character wrapping can break them in the 25 mm
// width: nine on the first line, three on the second. The tab stop "1" reaches the command as
// 25400, one inch in thousandths of a millimetre, so the conversion is done before drawing.
TEST_F(Memos, WrapsChineseWithoutBlanksAndTabsAndFullJustificationReachTheCommand)
{
    Printing printing(report);
    memo->SetCharWrap(true);
    memo->SetTextAlignment(taFullJustified);
    memo->SetText(QStringLiteral("北方公司北方公司北方公司"));
    auto tabs = std::make_unique<vcl::StringList>();
    tabs->add(QStringLiteral("1"));
    // The list is passed as a plain pointer and stays owned by the test.
    memo->SetTabStopPositions(tabs.get());
    printPage(1);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(printed().size(), 2);
    EXPECT_EQ(printed()[0], QStringLiteral("北方公司北方公司北"));
    EXPECT_EQ(texts()[0]->TabStopPositions()->toStringList(), QStringList{QStringLiteral("25400")});
    EXPECT_EQ(texts()[0]->TextAlignment(), taFullJustified);
}

// ---- DB memo --------------------------------------------------------------------------------------------

class DBMemos : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        database = std::make_unique<OrdersDatabase>(form);
        pipeline = database->pipeline(QStringLiteral("plOrders"));
        memo = add<TppDBMemo>(QStringLiteral("ppDBMemo1"));
        memo->SetmmBounds(0, 0, 80000, 8000);
        memo->setDataPipeline(pipeline);
        memo->SetDataField(QStringLiteral("customer"));
    }
    std::unique_ptr<OrdersDatabase> database;
    TppDBPipeline *pipeline = nullptr;
    TppDBMemo *memo = nullptr;
};

// Walks four records whose customers come in two equal pairs. A record without a draw command is
// noted as "-", so the result shows both the suppressed repeats and that a changed value prints
// again.
TEST_F(DBMemos, SuppressRepeatedValuesPrintsAThenNothingThenB)
{
    Printing printing(report);
    memo->SetSuppressRepeatedValues(true);
    // Called after suppression is switched on and before the first record, so no earlier value is
    // remembered when "Acme" arrives.
    memo->Init();
    QStringList shown;
    pipeline->First();
    for (int record = 0; record < 4; ++record) {
        // The engine tells its subscribers of every record it moves to.
        engine()->SendEventNotify(engine(), kTraversalEvent, nullptr);
        startPage(1);
        band->Generate();
        shown.append(texts().isEmpty() ? QStringLiteral("-") : texts()[0]->WrappedText()->toStringList().join(u'|'));
        pipeline->Next();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Acme"), QStringLiteral("-"), QStringLiteral("北方公司"),
                                  QStringLiteral("-")}));
}

// With automatic display off the memo does not read its field. Without a handler the stored lines
// stay; with one, `RefreshText` must empty them before calling it, since the handler only adds a
// line and "kept" is gone from the result.
TEST_F(DBMemos, AutoDisplayOffWithoutAHandlerKeepsTheLinesAndOnGetMemoFillsThem)
{
    Printing printing(report);
    memo->SetAutoDisplay(false);
    memo->LinesValue()->setText(QStringLiteral("kept"));
    EXPECT_EQ(memo->GetText(), QStringLiteral("kept"));
    memo->OnGetMemo.bind([](vcl::Object *, vcl::StringList *aLines) { aLines->add(QStringLiteral("from handler")); });
    memo->RefreshText();
    EXPECT_EQ(memo->GetText(), QStringLiteral("from handler"));
}

// Two steps from the first record lead to the third, whose customer is Chinese. The stream holds
// the text in code page bytes with a line break at the end, while `GetText` returns it without
// that break.
TEST_F(DBMemos, ReadsTheMemoColumnThroughTheCodePage)
{
    pipeline->First();
    pipeline->Next();
    pipeline->Next();
    memo->RefreshText();
    EXPECT_EQ(memo->GetText(), QStringLiteral("北方公司"));
    EXPECT_EQ(memo->GetMemoStream()->bytes(), vcl::AnsiCodec::current().encode(QStringLiteral("北方公司")) + "\r\n");
}

// ---- units and older templates ------------------------------------------------------------------------

TEST_F(ReportFixture, TheLeadingOfAnOlderTemplateWasScreenPixels)
{
    // The reading flag makes `SetLeading` act as it does while a template loads. Two pixels at 96
    // to the inch are 2 x 25400 / 96 = 529.17, stored as 529.
    auto *memo = add<TppMemo>(QStringLiteral("ppMemo1"));
    memo->setStateFlag(vcl::csReading);
    memo->SetLeading(2);
    memo->clearStateFlag(vcl::csReading);
    memo->ConvertVersion(2999);
    EXPECT_EQ(memo->mmLeading(), 529);

    // Setting `mmLeading` must also drop the pixel value waiting from before; otherwise the second
    // conversion would handle a value that is already in its final unit.
    memo->SetmmLeading(529);
    memo->ConvertVersion(2999);
    EXPECT_EQ(memo->mmLeading(), 529) << "a value read from mmLeading is left alone";
}

// Stops are converted when set: "1" inch becomes 25400. Changing the report's units afterwards
// changes only how they are shown, 25400 / 1000 = 25.4 mm, not what is stored.
TEST_F(ReportFixture, TabStopsGivenInInchesAreStoredInThousandthsOfAMillimetre)
{
    report->SetUnits(utInches);
    auto *memo = add<TppMemo>(QStringLiteral("ppMemo1"));
    vcl::StringList stops;
    stops.add(QStringLiteral("1"));
    memo->SetTabStopPositions(&stops);
    EXPECT_EQ(memo->GetTabStopPositions()->toStringList(), QStringList{QStringLiteral("25400")});
    report->SetUnits(utMillimeters);
    EXPECT_EQ(memo->TabStopPositionsInUnits()->toStringList(), QStringList{QStringLiteral("25.4")});
}

TEST_F(ReportFixture, TheMemoMenusOfferTheirSwitchesAndTheLinesEditor)
{
    auto *memo = add<TppMemo>(QStringLiteral("ppMemo1"));
    auto *dbMemo = add<TppDBMemo>(QStringLiteral("ppDBMemo1"));
    // The menu comes back through this pointer and the test frees it. It is set to null again
    // before the second call so that the freed menu is not passed in.
    TppPopupMenu *menu = nullptr;
    memo->CreatePopupMenu(menu);
    for (const char *name : {"CharWrap", "KeepTogether", "ForceJustifyLastLine", "Transparent", "Lines"})
        EXPECT_NE(menu->FindItem(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(menu->FindItem(QStringLiteral("CharWrap"))->Caption(), QStringLiteral("字符换行"));
    menu->free();
    menu = nullptr;
    dbMemo->CreatePopupMenu(menu);
    EXPECT_EQ(menu->FindItem(QStringLiteral("AutoDisplay"))->Caption(), QStringLiteral("自动显示"));
    EXPECT_NE(menu->FindItem(QStringLiteral("SuppressRepeatedValues")), nullptr);
    // A DB memo takes its text from a field or a handler, so its menu has no entry for editing
    // lines.
    EXPECT_EQ(menu->FindItem(QStringLiteral("Lines")), nullptr);
    menu->free();
}

// ---- stored form ------------------------------------------------------------------------------------------

TEST_F(ReportFixture, MemoTemplatesReadAndWriteBackByteIdentical)
{
    auto *memo = add<TppMemo>(QStringLiteral("ppMemo1"));
    // The text ends with a line break on purpose: the check after loading expects it back without
    // that last break, but with the inner break and the tab intact.
    memo->SetText(QStringLiteral("第一行\r\nsecond\tline\r\n"));
    memo->SetStretch(true);
    memo->SetCharWrap(true);
    memo->SetmmLeading(529);
    memo->SetTextAlignment(taFullJustified);
    vcl::StringList stops;
    stops.add(QStringLiteral("1"));
    memo->SetTabStopPositions(&stops);
    OrdersDatabase database(form);
    auto *dbMemo = add<TppDBMemo>(QStringLiteral("ppDBMemo1"));
    dbMemo->setDataPipeline(database.pipeline(QStringLiteral("plOrders")));
    dbMemo->SetDataField(QStringLiteral("note"));
    dbMemo->SetSuppressRepeatedValues(true);
    dbMemo->SetAutoDisplay(false);
    // Taken before anything is loaded, this is the reference that both formats are compared with
    // after reading back.
    const QByteArray text = templateBytes(report, ftASCII);
    const QString decoded = vcl::AnsiCodec::current().decode(text);
    EXPECT_TRUE(decoded.contains(QStringLiteral("mmLeading = 529"))) << decoded.toStdString();
    EXPECT_TRUE(decoded.contains(QStringLiteral("'25400'"))) << decoded.toStdString();
    // "mmLeading = 529" itself contains "Leading = ", so only the form with blanks in front tells
    // the older pixel property apart from the new one.
    EXPECT_FALSE(decoded.contains(QStringLiteral("Leading = "))
                 && decoded.contains(QStringLiteral("  Leading = ")));
    for (TppFormatType format : {ftASCII, ftBinary}) {
        auto *storage = static_cast<TppTemplate *>(report->Template());
        // Set on each pass, because the format has to match the bytes about to be loaded and the
        // last pass ended by writing text.
        storage->SetFormat(format);
        vcl::MemoryStream stream(templateBytes(report, format));
        storage->LoadFromStream(stream);
        // Found again by name in the form after the load, instead of using the pointer from before
        // it.
        auto *read = dynamic_cast<TppMemo *>(form->findComponent(QStringLiteral("ppMemo1")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetText(), QStringLiteral("第一行\r\nsecond\tline"));
        EXPECT_EQ(read->mmLeading(), 529);
        EXPECT_TRUE(read->CharWrap());
        EXPECT_EQ(read->GetTabStopPositions()->toStringList(), QStringList{QStringLiteral("25400")});
        auto *readDB = dynamic_cast<TppDBMemo *>(form->findComponent(QStringLiteral("ppDBMemo1")));
        ASSERT_NE(readDB, nullptr);
        EXPECT_TRUE(readDB->SuppressRepeatedValues());
        EXPECT_FALSE(readDB->AutoDisplay());
        EXPECT_EQ(readDB->DataField(), QStringLiteral("note"));
        EXPECT_EQ(templateBytes(report, ftASCII), text) << "the text form reads back to the same bytes";
    }
}

// ---- the design picture -------------------------------------------------------------------------------

/// The memo's design control painted into a white image of its size.
QImage designPicture(TppCustomMemo *aMemo)
{
    // The image starts white, so a pixel the memo leaves unpainted can be told from its fill and
    // its frame.
    QImage image(aMemo->spWidth(), aMemo->spHeight(), QImage::Format_RGB32);
    image.fill(Qt::white);
    vcl::Canvas canvas;
    canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    aMemo->PaintDesignControl(canvas);
    return image;
}

/// The box holding the dark pixels inside the frame; empty when there are none.
QRect ink(const QImage &aImage)
{
    // An empty `QRect` united with a pixel gives that pixel, so the box needs no start value. The
    // loops leave out the outermost pixels, where the frame would count as ink. Pure yellow has a
    // lightness of one half, right at the limit, so a higher limit would count the yellow fill as
    // ink too.
    QRect box;
    for (int y = 1; y < aImage.height() - 1; ++y)
        for (int x = 1; x < aImage.width() - 1; ++x)
            if (aImage.pixelColor(x, y).lightness() < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

/// A memo 200 x 60 screen pixels on the band, as the design surface shows it.
class MemoDesignPicture : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        memo = add<TppMemo>(QStringLiteral("ppMemo1"));
        memo->SetspBounds(0, 0, 200, 60);
    }
    TppMemo *memo = nullptr;
};

TEST_F(MemoDesignPicture, AnEmptyMemoShowsItsCaptionAtTheTopLeftInsideTheFrame)
{
    memo->SetColor(vcl::clYellow);
    const QImage image = designPicture(memo);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)) << "the frame";
    EXPECT_EQ(image.pixelColor(199, 59), QColor(Qt::black));
    // In a 200 x 60 memo the pixel at 198, 58 is the innermost corner beside the frame, far from
    // the caption at the top left, so it shows the fill alone.
    EXPECT_EQ(image.pixelColor(198, 58), QColor(Qt::yellow)) << "the fill";
    const QRect caption = ink(image);
    ASSERT_FALSE(caption.isEmpty()) << "the caption";
    EXPECT_LT(caption.left(), 4);
    EXPECT_LT(caption.top(), 6);
    EXPECT_LT(caption.bottom(), 30) << "one line";

    // The colour is still yellow here; only the transparent switch keeps it from being painted.
    memo->SetTransparent(true);
    EXPECT_EQ(designPicture(memo).pixelColor(198, 58), QColor(Qt::white)) << "a transparent memo fills nothing";
}

// A side given as -1 is not checked. "Left" checks only the left edge and "Right" only the right
// one; when both are -1, the middle of the ink is compared with the middle of the memo.
struct DesignAlignmentCase
{
    const char *name;
    TppTextAlignment alignment;
    int left;  // where the ink of the line "one" starts, ±4 pixels; -1: centred
    int right; // where it ends, ±4 pixels
};
// 1 and 198 are the first and last columns inside the frame of a memo 200 pixels wide.
const DesignAlignmentCase kDesignAlignments[] = {
    {"Left", taLeftJustified, 1, -1},
    {"Right", taRightJustified, -1, 198},
    {"Centred", taCentered, -1, -1},
};

class MemoDesignAlignment : public MemoDesignPicture, public ::testing::WithParamInterface<DesignAlignmentCase> {};

TEST_P(MemoDesignAlignment, PlacesEachLineAsPrinted)
{
    const DesignAlignmentCase &c = GetParam();
    memo->SetText(QStringLiteral("one"));
    memo->SetTextAlignment(c.alignment);
    const QRect line = ink(designPicture(memo));
    ASSERT_FALSE(line.isEmpty());
    // Needed for the centred case: ink spread over the full width would also have its middle near
    // 100.
    EXPECT_LT(line.width(), 60) << "one short line";
    if (c.left >= 0) {
        EXPECT_NEAR(line.left(), c.left, 4);
    }
    if (c.right >= 0) {
        EXPECT_NEAR(line.right(), c.right, 4);
    }
    if (c.left < 0 && c.right < 0) {
        EXPECT_NEAR(line.center().x(), 100, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Memo, MemoDesignAlignment, ::testing::ValuesIn(kDesignAlignments),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(MemoDesignPicture, LinesThatDoNotFitAreSqueezedWithTheLastOneWhole)
{
    // Each line is wider than the one before, so the columns right of the sixth line hold the
    // seventh line alone.
    QStringList lines;
    for (int i = 1; i <= 7; ++i)
        lines << QString(2 * i, u'I');
    memo->SetText(lines.join(QStringLiteral("\r\n")));
    const QImage image = designPicture(memo);
    // Six lines drawn without the seventh show how far right they reach, and the seventh drawn
    // alone shows its full height. Both serve as measures for the crowded picture, which is
    // painted first.
    memo->SetText(lines.mid(0, 6).join(QStringLiteral("\r\n")));
    const QRect upToSixth = ink(designPicture(memo));
    memo->SetText(lines.last());
    const QRect seventhAlone = ink(designPicture(memo));
    ASSERT_FALSE(upToSixth.isEmpty() || seventhAlone.isEmpty());
    // The scan below starts two pixels right of the sixth line, so the seventh has to reach
    // further than that for any of its ink to be found.
    ASSERT_GT(seventhAlone.right(), upToSixth.right() + 2);
    QRect seventh;
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = upToSixth.right() + 2; x < image.width() - 1; ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                seventh |= QRect(x, y, 1, 1);
    ASSERT_FALSE(seventh.isEmpty()) << "the seventh line is drawn";
    // Only the right end of the seventh line is scanned, but its letters are all the same, so that
    // end is as tall as the whole line. A line cut at the bottom would measure less.
    EXPECT_EQ(seventh.height(), seventhAlone.height()) << "and not cut by the bottom edge";
    EXPECT_LE(seventh.bottom(), 58);
}

} // namespace
