// tests/output/ppDrwCmd_RichTextTest.cpp
// The rich text draw command: its RTF in stored pages (and damaged ones), a long text split into
// one command per page that gives back exactly the source, and drawing at screen and printer
// resolutions with the same line breaks. Stored order, defaults and copies are in ppDrwCmdTest.
#include "output/ppDrwCmd_RichText.h"

#include "core/ppDevice.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextEngine.h"
#include "platform/vcl/Rtf.h"
#include "platform/vcl/Streams.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/RichTextSamples.h"
#include "tests/support/TestSupport.h"

#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

using outputtest::readPage;
using outputtest::writePage;

/// A page holding one rich text command with `rtf` in a box of `width` × `height` thousandths of
/// a millimetre.
TppPage *pageWithRichText(const QByteArray &rtf, int width = 76200, int height = 50800)
{
    auto *page = vcl::make<TppPage>();
    auto *command = vcl::make<TppDrawRichText>(page);
    command->setName(QStringLiteral("RichText1"));
    command->setWidth(width);
    command->setHeight(height);
    command->RichTextStream()->setBytes(rtf);
    command->SetPage(page);
    return page;
}

TppDrawRichText *richTextOf(TppPage *page)
{
    return page && page->GetDrawCommandCount() == 1 ? dynamic_cast<TppDrawRichText *>(page->GetDrawCommand(0))
                                                    : nullptr;
}

QByteArray le32(int32_t value)
{
    const int32_t le = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&le), 4);
}

/// Where the "RTFStream" property's value starts in a stored page: its value type byte.
qsizetype rtfStreamValue(const QByteArray &stored)
{
    const qsizetype at = stored.indexOf("RTFStream");
    return at < 0 ? -1 : at + 9;
}

const QByteArray kChinese = testsupport::kRtfHeader + "\\'d6\\'d0\\'ce\\'c4 and Latin\\par}";

// ---- stored pages ---------------------------------------------------------------------------------

TEST(RichTextCommandStored, TheRtfIsALittleEndianLengthAndThatManyBytes)
{
    TppPage *page = pageWithRichText(kChinese);
    const QByteArray stored = writePage(page);
    page->free();
    const qsizetype value = rtfStreamValue(stored);
    ASSERT_GT(value, 0);
    EXPECT_EQ(stored.mid(value, 1), QByteArray(1, char(vcl::vaBinary)));
    EXPECT_EQ(stored.mid(value + 1, 4), le32(int32_t(kChinese.size()) + 4));
    EXPECT_EQ(stored.mid(value + 5, 4), le32(int32_t(kChinese.size())));
    EXPECT_EQ(stored.mid(value + 9, kChinese.size()), kChinese);

    TppPage *back = readPage(stored);
    ASSERT_NE(richTextOf(back), nullptr);
    EXPECT_EQ(richTextOf(back)->RichTextStream()->bytes(), kChinese);
    EXPECT_EQ(richTextOf(back)->RichEdit().plainText(), QStringLiteral("中文 and Latin\r"));
    back->free();
}

/// The RTFStream value of a stored page replaced by `payload` (the binary value's own length
/// follows it).
struct StoredCase
{
    const char *name;
    QByteArray payload;
    bool reads;
    QByteArray rtf; ///< what a page that reads holds
};

const StoredCase kStoredCases[] = {
    {"EmptyText", le32(0), true, ""},
    // The stored length decides; bytes after it are not part of the text.
    {"BytesAfterTheStoredLength", le32(3) + "{\\rtf1}", true, "{\\r"},
    {"LengthBeyondTheBytes", le32(400) + "{\\rtf1 short}", false, ""},
    {"NegativeLength", le32(-5) + "{\\rtf1}", false, ""},
    {"HugeLength", le32(0x7FFFFFFF) + "{\\rtf1}", false, ""},
    {"NoRoomForTheLength", QByteArray("\x01\x00", 2), false, ""},
};

class RichTextCommandDamaged : public ::testing::TestWithParam<StoredCase>
{
};

TEST_P(RichTextCommandDamaged, ReadsTheStoredLengthOrFailsClearly)
{
    TppPage *page = pageWithRichText("{\\rtf1 x}");
    QByteArray stored = writePage(page);
    page->free();
    const qsizetype value = rtfStreamValue(stored);
    ASSERT_GT(value, 0);
    const QByteArray old = QByteArray("{\\rtf1 x}");
    const int oldLength = 4 + int(old.size());
    stored.replace(value + 1, 4 + oldLength, le32(int32_t(GetParam().payload.size())) + GetParam().payload);
    if (!GetParam().reads) {
        EXPECT_THROW(readPage(stored), vcl::EReadError);
        return;
    }
    TppPage *back = readPage(stored);
    ASSERT_NE(richTextOf(back), nullptr);
    EXPECT_EQ(richTextOf(back)->RichTextStream()->bytes(), GetParam().rtf);
    back->free();
}

INSTANTIATE_TEST_SUITE_P(RichText, RichTextCommandDamaged, ::testing::ValuesIn(kStoredCases),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- one command per page -------------------------------------------------------------------------

/// Thousandths of a millimetre that hold at least `twips`: the component rounds the height it
/// used up, so that the command's box holds every line it measured.
int mmAtLeast(double twips) { return int(std::ceil(twips * 25400 / 1440 - 1e-9)); }

// A long text split at page ends by the range engine, one command per page as the rich text
// component fills them, each page stored and read back and drawn: the ranges drawn, one after the
// other, are exactly the source text, no character lost or shown twice.
TEST(RichTextCommandPages, TwentyPagesStoredAndDrawnGiveBackTheSourceInOrder)
{
    const QByteArray rtf = testsupport::twentyPagesRtf();
    vcl::RichEdit source;
    source.setRtf(rtf);
    vcl::RichTextEngine engine(source);
    const int pageWidth = 158750, pageHeight = 228600; // 6.25 × 9 inches
    QString printed;
    int start = 0;
    int pages = 0;
    QImage screen(600, 864, QImage::Format_RGB32);
    for (bool last = false; !last;) {
        ASSERT_LT(pages, 100) << "the split does not progress";
        const auto m = engine.measure(start, -1, vcl::mmThousandthsToTwips(pageWidth),
                                      vcl::mmThousandthsToTwips(pageHeight));
        last = m.fits;
        const int end = last ? source.textLength() - 1 : m.lastPos;
        ASSERT_GE(end, start) << "a whole line always fits an empty page";
        TppPage *page = pageWithRichText(rtf, pageWidth, mmAtLeast(m.height));
        richTextOf(page)->setStartCharPos(start);
        richTextOf(page)->setEndCharPos(end);
        TppPage *back = readPage(writePage(page));
        page->free();
        TppDrawRichText *command = richTextOf(back);
        ASSERT_NE(command, nullptr);
        ASSERT_EQ(command->StartCharPos(), start);
        ASSERT_EQ(command->EndCharPos(), end);
        printed += command->RichEdit().textRange(start, end - start + 1);
        screen.fill(Qt::white);
        QPainter p(&screen);
        EXPECT_EQ(command->DrawRange(p, QRectF(0, 0, 600, command->Height() * 96 / 25400.0)), end + 1)
            << "page " << pages + 1 << " draws the range it measured";
        p.end();
        back->free();
        start = end + 1;
        ++pages;
    }
    EXPECT_GE(pages, 18);
    EXPECT_LE(pages, 25);
    EXPECT_EQ(printed, source.plainText());
}

// ---- drawing ----------------------------------------------------------------------------------------

/// Page two of a text in a three by two inch box: its range, and the layout lines it shows.
struct SecondPage
{
    QByteArray rtf;
    int start = 0;
    int end = 0;
    QVector<vcl::RichTextLayout::Line> lines;
    double origin = 0;
};

SecondPage secondPage()
{
    SecondPage s;
    s.rtf = testsupport::kRtfHeader + "\\f1\\fs24 " +
            QByteArray("The quick brown fox jumps over the lazy dog. ").repeated(12) + "\\par\\qj\\f0\\fs20 " +
            QByteArray("\\'d6\\'d0\\'ce\\'c4 mixed text wraps here, {\\b bold} and {\\cf1 red}. ").repeated(14) +
            "\\par\\pard\\qr\\fs28 right aligned\\par\\pard\\li720 indented " + QByteArray("words ").repeated(40) +
            "\\par}";
    vcl::RichEdit edit;
    edit.setRtf(s.rtf);
    vcl::RichTextEngine engine(edit);
    const double width = 4320, height = 2880;
    const auto page1 = engine.measure(0, -1, width, height);
    const auto page2 = engine.measure(page1.lastPos + 1, -1, width, height);
    s.start = page1.lastPos + 1;
    s.end = page2.lastPos;
    for (const vcl::RichTextLayout::Line &l : engine.lines(width))
        if (l.start >= s.start && l.start <= s.end)
            s.lines.append(l);
    if (!s.lines.isEmpty())
        s.origin = s.lines.first().top - s.lines.first().spaceBefore;
    return s;
}

QImage drawn(TppDrawRichText *command, int dpi, int &next)
{
    const int w = 3 * dpi, h = 2 * dpi;
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    next = command->DrawRange(p, QRectF(0, 0, w, h));
    return image;
}

TEST(RichTextCommandDrawing, APageShowsTheSameLinesAt96And600Dpi)
{
    const SecondPage s = secondPage();
    ASSERT_GE(s.lines.size(), 6);
    TppPage *page = pageWithRichText(s.rtf, 76200, 50800);
    TppDrawRichText *command = richTextOf(page);
    command->setStartCharPos(s.start);
    command->setEndCharPos(s.end);
    int nextScreen = 0, nextPrinter = 0;
    const QImage screen = drawn(command, 96, nextScreen);
    const QImage printer = drawn(command, 600, nextPrinter);
    EXPECT_EQ(nextScreen, s.end + 1);
    EXPECT_EQ(nextPrinter, s.end + 1);

    // The range's first line sits at the box's top, and every line of it is drawn where it was
    // laid out, starting and ending at the same place at both resolutions: the same words.
    const auto a = testsupport::inkPerLine(screen, s.lines, 96, s.origin);
    const auto b = testsupport::inkPerLine(printer, s.lines, 600, s.origin);
    const double scale = 600.0 / 96.0;
    for (qsizetype i = 0; i < s.lines.size(); ++i) {
        ASSERT_GE(a[i].second, 0) << "line " << i << " drawn at 96 dpi";
        ASSERT_GE(b[i].second, 0) << "line " << i << " drawn at 600 dpi";
        EXPECT_NEAR(a[i].first * scale, b[i].first, 2 * scale) << "line " << i;
        EXPECT_NEAR(a[i].second * scale, b[i].second, 2 * scale) << "line " << i;
    }
    // Nothing of page one or page three: no ink above the first line or below the last one.
    const auto bands = testsupport::inkBands(printer);
    ASSERT_FALSE(bands.isEmpty());
    const double firstTop = (s.lines.first().top - s.origin) * 600 / 1440;
    const double lastBottom = (s.lines.last().top + s.lines.last().height - s.origin) * 600 / 1440;
    EXPECT_GE(bands.first().top, firstTop - 1);
    EXPECT_LE(bands.last().bottom, lastBottom + 1);
    page->free();
}

TEST(RichTextCommandDrawing, TheWholeTextWhenTheRangeIsUnset)
{
    TppPage *page = pageWithRichText(kChinese);
    TppDrawRichText *command = richTextOf(page);
    ASSERT_EQ(command->StartCharPos(), -1);
    ASSERT_EQ(command->EndCharPos(), -1);
    int next = 0;
    const QImage image = drawn(command, 96, next);
    EXPECT_EQ(next, command->RichEdit().textLength());
    EXPECT_EQ(testsupport::inkBands(image).size(), 1);
    page->free();
}

struct BackgroundCase
{
    const char *name;
    bool transparent;
    QRgb expected; ///< a pixel away from the text, drawn over red
};

const BackgroundCase kBackgrounds[] = {
    {"FilledWithItsColor", false, qRgb(255, 255, 0)},
    {"TransparentLeavesThePage", true, qRgb(255, 0, 0)},
};

class RichTextCommandBackground : public ::testing::TestWithParam<BackgroundCase>
{
};

TEST_P(RichTextCommandBackground, BehindTheText)
{
    TppPage *page = pageWithRichText(kChinese);
    TppDrawRichText *command = richTextOf(page);
    command->setColor(vcl::clYellow);
    command->setTransparent(GetParam().transparent);
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    {
        QPainter p(&image);
        command->DrawRange(p, QRectF(10, 10, 288, 192));
    }
    EXPECT_EQ(image.pixel(250, 150), GetParam().expected);
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0)) << "nothing outside the box";
    page->free();
}

INSTANTIATE_TEST_SUITE_P(RichText, RichTextCommandBackground, ::testing::ValuesIn(kBackgrounds),
                         [](const auto &i) { return std::string(i.param.name); });

// A line taller than the whole page is printed on a page of its own, cut at the box's bottom.
TEST(RichTextCommandDrawing, ALineTallerThanItsBoxShowsCut)
{
    TppPage *page = pageWithRichText(testsupport::kRtfHeader + "\\fs200 Huge\\par\\fs20 small\\par}", 76200, 15000);
    TppDrawRichText *command = richTextOf(page);
    command->setStartCharPos(0);
    command->setEndCharPos(4);
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    const QRectF box(0, 0, 288, 15000 * 96 / 25400.0);
    {
        QPainter p(&image);
        EXPECT_EQ(command->DrawRange(p, box), 5);
    }
    const auto bands = testsupport::inkBands(image.copy(box.toRect()));
    ASSERT_EQ(bands.size(), 1) << "the line's upper part";
    EXPECT_EQ(image.pixel(200, 90), qRgb(255, 0, 0)) << "nothing below the box";
    page->free();
}

// On the PDF printer (1200 dpi) the text is text: a reader of the file finds every character.
TEST(RichTextCommandDrawing, PrintedOnThePdfPrinterItsTextReadsBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    TppPage *page = pageWithRichText(testsupport::kRtfHeader + "\\fs24 \\'d6\\'d0\\'ce\\'c4\\'b1\\'a8\\'b1\\'ed "
                                                             "{\\b\\f1 Quarterly} report\\par\\qr\\f1 "
                                                             "right \\u-10179?\\u-8704? end\\par}");
    QTemporaryDir dir;
    vcl::PdfPrinterBackend pdf(dir.path());
    vcl::DeviceMode mode;
    mode.fields = vcl::DM_PAPERSIZE;
    mode.paperSize = 9;
    auto context = pdf.createContext(pdf.name(), mode);
    ASSERT_TRUE(context && context->startDoc(QStringLiteral("Rich text"), QString()));
    vcl::Canvas canvas;
    canvas.setPainter(context->startPage(), context->device(), context->caps());
    EXPECT_EQ(richTextOf(page)->DrawRange(canvas, QRect(600, 600, 3600, 2400)), richTextOf(page)->RichEdit().textLength());
    canvas.releaseDevice();
    context->endPage();
    context->endDoc();
    page->free();

    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {pdf.lastFile(), QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("中文报表 Quarterly report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("right"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("end"))) << text.toStdString();
}

// Devices draw the command on their canvas, in the rectangle they computed for it.
TEST(RichTextCommandDrawing, OnADeviceCanvasAsOnAPainter)
{
    const SecondPage s = secondPage();
    TppPage *page = pageWithRichText(s.rtf, 76200, 50800);
    TppDrawRichText *command = richTextOf(page);
    command->setStartCharPos(s.start);
    command->setEndCharPos(s.end);
    int next = 0;
    const QImage direct = drawn(command, 96, next);

    QImage onCanvas(direct.size(), QImage::Format_RGB32);
    onCanvas.fill(Qt::white);
    vcl::Canvas canvas;
    canvas.setDevice(&onCanvas, vcl::imageDeviceCaps(onCanvas));
    EXPECT_EQ(command->DrawRange(canvas, onCanvas.rect()), next);
    canvas.flush();
    canvas.releaseDevice();
    EXPECT_EQ(onCanvas, direct);

    vcl::Canvas measuring; // no device: nothing to draw on
    EXPECT_EQ(command->DrawRange(measuring, QRect(0, 0, 288, 192)), next);
    page->free();
}

TEST(RichTextCommandDrawing, ANewStreamIsReadAgainAndABadOneRaises)
{
    TppPage *page = pageWithRichText(kChinese);
    TppDrawRichText *command = richTextOf(page);
    EXPECT_EQ(command->RichEdit().plainText(), QStringLiteral("中文 and Latin\r"));
    command->RichTextStream()->setBytes(testsupport::kRtfHeader + "second\\par}");
    EXPECT_EQ(command->RichEdit().plainText(), QStringLiteral("second\r"));

    command->setColor(vcl::clYellow);
    command->RichTextStream()->setBytes("{\\rtf1 " + QByteArray(300, '{') + "deep");
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    EXPECT_THROW(command->DrawRange(p, QRectF(0, 0, 288, 192)), vcl::ERtfError);
    p.end();
    EXPECT_EQ(image.pixel(100, 100), qRgb(255, 255, 0)) << "the background is drawn before the text is read";
    page->free();
}

} // namespace

// ---- the RTF engine and the rich edit class --------------------------------------------------------

/// A rich edit class a program puts in place of the report's: it counts the rich edits made of it.
class TstCountedRichEdit : public TppRichEdit
{
    VCL_CLASS(TstCountedRichEdit, TppRichEdit)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        ++made;
    }
    static inline int made = 0;
};
VCL_DEFINE_CLASS_NAMED(TstCountedRichEdit, "TstCountedRichEdit")

namespace {

/// Plain text of three paragraphs in a hidden rich edit made as the report makes them.
class RTFEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit = ppCreateRichEdit(nullptr);
        vcl::MemoryStream text(QByteArray("para1\r\npara2\r\npara3"));
        ppGetRichEditLines(edit)->loadFromStream(text);
        image.fill(Qt::white);
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
    }
    void TearDown() override
    {
        canvas.releaseDevice();
        edit->free();
    }
    /// Rows of ink on the image drawn so far.
    int inkedLines()
    {
        canvas.flush();
        return int(testsupport::inkBands(image).size());
    }

    vcl::RichEditControl *edit = nullptr;
    QImage image{400, 300, QImage::Format_RGB32};
    vcl::Canvas canvas;
};

TEST_F(RTFEngine, MeasuresAndDrawsARangeOfPlainTextOnADevice)
{
    ASSERT_EQ(ppGetRichEditLines(edit)->count(), 3);
    TppRTFEngine *engine = ppGetRTFEngine(edit);
    ASSERT_EQ(engine->RichEdit(), edit);
    int lastPos = -1, height = -1;
    const QRect roomy(10, 10, 300, 200);
    EXPECT_TRUE(engine->MeasureRange(canvas, 0, -1, roomy, lastPos, height));
    EXPECT_EQ(lastPos, 17) << "the final paragraph mark";
    EXPECT_EQ(engine->MeasureHeight(canvas, 0, -1, roomy), height);
    const int lineHeight = height / 3;
    ASSERT_GT(lineHeight, 10) << "12 points at 96 dpi";

    // Room for two lines and a half: the third does not fit and is not drawn.
    const QRect tight(10, 10, 300, lineHeight * 5 / 2);
    EXPECT_FALSE(engine->MeasureRange(canvas, 0, -1, tight, lastPos, height));
    EXPECT_EQ(lastPos, 11) << "para1, para2 and their paragraph marks";
    EXPECT_EQ(height, tight.height());
    EXPECT_EQ(engine->DrawRange(canvas, canvas, 0, -1, tight), 12);
    EXPECT_EQ(inkedLines(), 2);

    // The rest from the first character that was not drawn.
    EXPECT_TRUE(engine->MeasureRange(canvas, 12, -1, tight, lastPos, height));
    EXPECT_EQ(engine->FormatRange(canvas, canvas, true, 12, -1, tight.translated(0, 150)), 18);
    EXPECT_EQ(inkedLines(), 3);
}

TEST(RTFEngineRichEdit, IsTheReportsClassAfterStartUpAndAProgramMayPutItsOwnInItsPlace)
{
    const vcl::ClassInfo &started = ppGetRichEditClass();
    EXPECT_EQ(&started, &TppRichEdit::staticClassInfo());
    EXPECT_THROW(ppSetRichEditClass(&TppDrawRichText::staticClassInfo()), vcl::EInvalidOperation);
    EXPECT_EQ(&ppGetRichEditClass(), &started) << "a class that is no rich edit changes nothing";

    ppSetRichEditClass(&TstCountedRichEdit::staticClassInfo());
    const auto restore = qScopeGuard([&started] { ppSetRichEditClass(&started); });
    TstCountedRichEdit::made = 0;
    TppPage *page = pageWithRichText(testsupport::kRtfHeader + "drawn\\par}");
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    richTextOf(page)->DrawRange(painter, QRectF(0, 0, 288, 192));
    painter.end();
    const vcl::RichEditControl *drawn = richTextOf(page)->RichEditControl();
    EXPECT_TRUE(drawn->is<TstCountedRichEdit>());
    EXPECT_EQ(TstCountedRichEdit::made, 1);
    EXPECT_EQ(testsupport::inkBands(image).size(), 1);
    page->free();

    ppSetRichEditClass(nullptr);
    EXPECT_EQ(&ppGetRichEditClass(), &vcl::RichEditControl::staticClassInfo()) << "none set: the platform's";
    ppSetRichEditClass(&started);
    vcl::RichEditControl *edit = ppCreateRichEdit(nullptr);
    EXPECT_EQ(&edit->classInfo(), &TppRichEdit::staticClassInfo());
    edit->free();
}

TEST(RTFEngineRichEdit, SitsOnTheHiddenWindowAndMayAlwaysChangeProtectedText)
{
    vcl::Form *window = ppRichEditParentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->name(), QStringLiteral("TppParentWnd4x0"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ppRichEditParentWindow(), window) << "one window for all";

    auto *owner = vcl::make<vcl::Component>();
    vcl::RichEditControl *edit = ppCreateRichEdit(owner);
    EXPECT_EQ(edit->owner(), owner);
    ASSERT_TRUE(edit->OnProtectChange.isAssigned());
    EXPECT_EQ(edit->OnProtectChange.method().code->name, QStringLiteral("ProtectChangeHandler"));
    bool allow = false;
    edit->OnProtectChange(edit, 0, 4, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(ppGetRichEditLines(owner), nullptr) << "no lines without a rich edit";
    owner->free();
}

} // namespace
