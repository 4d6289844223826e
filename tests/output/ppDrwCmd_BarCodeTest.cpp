// tests/output/ppDrwCmd_BarCodeTest.cpp
#include "output/ppDrwCmd_BarCode.h"

#include "core/ppDevice.h"
#include "core/ppUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/support/BarCodeOracles.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QTransform>
#include <gtest/gtest.h>

namespace {

// Each byte becomes the QChar of the same value, so "\xD2" stays one character, U+00D2. Decoding
// the literal as UTF-8 would not keep such bytes. Literals are split after an escape, as in "\xD2"
// "1234", because a hex escape would otherwise swallow the digits that follow.
QString bytes(const char *latin1) { return QString::fromLatin1(latin1); }

/// A bar code command as the component fills it: 0.33 mm bars, ratio 3, Courier New 10 points.
class BarCodeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        command = vcl::make<TppDrawBarCode>();
        command->SetBarWidth(330);
        command->SetWideBarRatio(3.0f);
        command->Font()->setName(QStringLiteral("Courier New"));
        command->Font()->setSize(10);
        // Messages land in a list that the tests compare, and the answer is OK without a dialog.
        // The lambda holds `this`, so it must not outlive the fixture.
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return int(vcl::mrOk);
        });
    }
    void TearDown() override
    {
        // Cleared before the fixture goes away, as the presenter still points into it.
        vcl::setMessagePresenter(nullptr);
        command->free();
    }
    // Fills in the input only. The tests look at the pattern, the sizes and CodeOK after a render.
    void set(TppBarCodeType type, const QString &data)
    {
        command->SetBarCodeType(type);
        command->SetData(data);
    }
    TppDrawBarCode *command = nullptr;
    QStringList messages;
};

// ---- Read back by zbar at 96 and 600 dpi in every orientation ------------------------------------

struct ScanCase
{
    // Part of the generated test name, so it keeps to letters, digits and underscores.
    const char *name;
    TppBarCodeType type;
    QString data;
    QString addOnCode;
    bool autoEncode;
    /// What zbar reads: the symbol's data and, as a symbol of its own, the add-on.
    QStringList read;
};
// The expected strings include what the encoder adds. For 590123412345 the weights 1 and 3 in turn
// give 83, so the check digit is 7. UPC-A is read as EAN-13 with a leading zero, and UPC-E 123450
// comes back expanded to 0012000003455. Interleaved 2 of 5 codes digits in pairs, so the seven
// digits 1234567 gain the check digit 0. In entries with an add-on, `read` must be in string order
// because the test sorts what zbar returns: "12" before "5901…", but "0036…" before "90000".
const ScanCase kScans[] = {
    {"EAN13", bcEAN_13, "590123412345", "", false, {"5901234123457"}},
    {"EAN13_AddOn2", bcEAN_13, "590123412345", "12", false, {"12", "5901234123457"}},
    {"EAN13_AddOn5", bcEAN_13, "978020137962", "52495", false, {"52495", "9780201379624"}},
    {"EAN8", bcEAN_8, "9638507", "", false, {"96385074"}},
    {"UPCA", bcUPC_A, "01234567890", "", false, {"0012345678905"}},
    {"UPCA_AddOn5", bcUPC_A, "03600029145", "90000", false, {"0036000291452", "90000"}},
    {"UPCE", bcUPC_E, "123450", "", false, {"0012000003455"}},
    {"Int2of5", bcInt2of5, "0123456789", "", false, {"0123456789"}},
    {"Int2of5_CheckDigitAdded", bcInt2of5, "1234567", "", false, {"12345670"}},
    {"Code39", bcCode39, "Bar code-39", "", false, {"BAR CODE-39"}},
    {"Codabar", bcCodabar, "A01234B", "", false, {"A01234B"}},
    {"Code128_Sample", bcCode128, bytes("\xD2" "1234\xCD" " abcd"), "", false, {"1234 abcd"}},
    {"Code128_Auto", bcCode128, "Folionex 2026-12", "", true, {"Folionex 2026-12"}},
    {"Code128_GS1OddDigits", bcCode128, bytes("\xCF" "10123"), "", true, {"10123"}},
};

struct ScanParam
{
    ScanCase scan;
    TppBarCodeOrientation orientation;
    int dpi;
};

// Crosses the scans with four orientations and two resolutions: 14 × 4 × 2 = 112 tests. A new row
// in kScans adds eight.
std::vector<ScanParam> scanParams()
{
    std::vector<ScanParam> out;
    for (const ScanCase &c : kScans)
        for (auto o : {orLeftToRight, orRightToLeft, orTopToBottom, orBottomToTop})
            for (int dpi : {96, 600})
                out.push_back({c, o, dpi});
    return out;
}

// gtest finds this by argument-dependent lookup when it prints a parameter, so it has to stay in
// the namespace of ScanParam.
void PrintTo(const ScanParam &p, std::ostream *os) { *os << p.scan.name << " at " << p.dpi; }

class ZbarReads : public BarCodeFixture, public ::testing::WithParamInterface<ScanParam>
{
};

TEST_P(ZbarReads, TheRenderedSymbol)
{
    const ScanParam &p = GetParam();
    set(p.scan.type, p.scan.data);
    command->SetAddOnCode(p.scan.addOnCode);
    command->SetAutoEncode(p.scan.autoEncode);
    command->SetOrientation(p.orientation);
    // zbar reads no symbol of one-pixel modules (zint's own neither), so on the screen the bars
    // are 0.53 mm, two pixels; on the printer 0.33 mm, eight pixels.
    command->SetBarWidth(p.dpi == 96 ? 530 : 330);
    // The last argument is the margin around the symbol in pixels, here a quarter of an inch: 24
    // at 96 dpi and 150 at 600.
    const QImage image = renderBarCode(command, p.dpi, p.dpi / 4);
    // Stops before the scan when encoding failed, and shows the command's own messages instead of
    // an empty zbar result.
    ASSERT_TRUE(command->CodeOK()) << messages.join(u'\n').toStdString();
    QStringList read = zbarRead(image);
    // The order in which zbar reports a symbol and its add-on is not part of the test.
    read.sort();
    EXPECT_EQ(read, p.scan.read);
}

const char *orientationName(TppBarCodeOrientation o)
{
    switch (o) {
    case orLeftToRight: return "LeftToRight";
    case orRightToLeft: return "RightToLeft";
    case orTopToBottom: return "TopToBottom";
    case orBottomToTop: return "BottomToTop";
    }
    // Reached only by a value outside the four enumerators. Without a default label the compiler
    // can warn when an orientation is added but not named here.
    return "";
}

// Gives names such as EAN13_AddOn2_TopToBottom_600. gtest needs them to be unique, so the scan
// name, orientation and resolution all take part.
INSTANTIATE_TEST_SUITE_P(BarCode, ZbarReads, ::testing::ValuesIn(scanParams()), [](const auto &i) {
    return std::string(i.param.scan.name) + "_" + orientationName(i.param.orientation) + "_" +
           std::to_string(i.param.dpi);
});

// ---- Geometry -----------------------------------------------------------------------------------

TEST_F(BarCodeFixture, EAN13At600DpiHasEightPixelModulesAndSeventyPixelQuietZone)
{
    set(bcEAN_13, "590123412345");
    // One pixel is enough: the test needs the sizes computed during rendering, not the picture.
    // The resolution comes from the caps passed to setDevice.
    QImage probe(1, 1, QImage::Format_RGB32);
    vcl::Canvas c;
    c.setDevice(&probe, capsAt(probe, 600));
    command->RenderToCanvas(&c);
    // The pattern has one entry per device pixel, not per module. 0.33 mm at 600 dpi is 7.8
    // pixels, rounded to 8, and EAN-13 has 3 + 42 + 5 + 42 + 3 = 95 modules, so 760 entries.
    EXPECT_EQ(command->Pattern().size(), 95u * 8);
    // Not a multiple of the 8-pixel module, so the zone cannot be counted in whole drawn modules.
    EXPECT_EQ(command->QuietZone(), 70);
    EXPECT_EQ(command->SymbolWidth(), 95 * 8 + 2 * 70);
}

TEST_F(BarCodeFixture, PostnetHasNoQuietZoneAndAnEighthInchHeight)
{
    set(bcPostnet, "12345");
    command->SetPrintHumanReadable(false);
    QImage probe(1, 1, QImage::Format_RGB32);
    vcl::Canvas c;
    c.setDevice(&probe, capsAt(probe, 600));
    command->RenderToCanvas(&c);
    EXPECT_EQ(command->QuietZone(), 0);
    EXPECT_EQ(command->SymbolWidth(), int(command->Pattern().size()));
    // An eighth of an inch at 600 dpi: 600 / 8 = 75 pixels.
    EXPECT_EQ(command->SymbolHeight(), 75);
}

TEST_F(BarCodeFixture, AddOnOfThreeDigitsDrawsNoSupplement)
{
    set(bcEAN_13, "590123412345");
    QImage probe(1, 1, QImage::Format_RGB32);
    vcl::Canvas c;
    c.setDevice(&probe, capsAt(probe, 96));
    command->RenderToCanvas(&c);
    // The width without an add-on, against which both later renders of the same command are
    // compared.
    const int plain = command->SymbolWidth();
    // Supplements have two or five digits. Three give no supplement, and the main symbol keeps its
    // width.
    command->SetAddOnCode("123");
    command->RenderToCanvas(&c);
    EXPECT_TRUE(command->SupplementPattern().empty());
    EXPECT_EQ(command->SymbolWidth(), plain);
    command->SetAddOnCode("12");
    command->RenderToCanvas(&c);
    // At 96 dpi a 0.33 mm bar is 1.2 pixels, rounded to 1, so modules and pixels are the same
    // number here. The two-digit supplement is 4 + 7 + 2 + 7 = 20 modules, and the other 9 pixels
    // are width added beyond its bars.
    EXPECT_EQ(command->SymbolWidth(), plain + 20 + 9);
}

TEST_F(BarCodeFixture, AnAddOnOfLettersIsRefusedWithTheSymbolsNumericText)
{
    // As a template stores it: the component's setter never saw it.
    set(bcEAN_13, "590123412345");
    command->SetAddOnCode("abcde");
    const QImage image = renderBarCode(command, 96, 2);
    EXPECT_FALSE(command->CodeOK());
    // The main data is valid by itself, yet a refused add-on takes the whole symbol with it:
    // neither pattern is left.
    EXPECT_TRUE(command->Pattern().empty());
    EXPECT_TRUE(command->SupplementPattern().empty());
    EXPECT_EQ(messages, QStringList{ppLoadStr(433)});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
}

TEST_F(BarCodeFixture, ThinBarsAtScreenResolutionStillDraw)
{
    // 0.1 mm is less than half a pixel at 96 dpi.
    set(bcCode39, "ABC");
    command->SetBarWidth(100);
    const QImage image = renderBarCode(command, 96, 0);
    EXPECT_TRUE(command->CodeOK());
    EXPECT_FALSE(command->Pattern().empty());
    // With no margin the corner is the first pixel of the first bar. 0.1 mm at 96 dpi is 0.38
    // pixels, which plain rounding would turn into no bar at all.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
}

TEST_F(BarCodeFixture, WithoutTextTheBarsTakeTheWholeHeight)
{
    set(bcCode128, bytes("\xD1" "Hi"));
    command->SetPrintHumanReadable(false);
    const QImage image = renderBarCode(command, 96, 0);
    // With a margin of 0 the image is exactly the symbol, so its first and last rows are the ends
    // of the bars.
    EXPECT_EQ(image.height(), command->SymbolHeight());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, image.height() - 1), QColor(Qt::black));
}

TEST_F(BarCodeFixture, BearerBarsRunAcrossTheSymbol)
{
    set(bcInt2of5, "1234");
    command->SetBearerBars(true);
    command->SetPrintHumanReadable(false);
    const QImage image = renderBarCode(command, 96, 0);
    // The top row has to be black in all columns. Without bearer bars the spaces between the bars
    // would show there.
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(image.pixelColor(x, 0), QColor(Qt::black)) << x;
}

TEST_F(BarCodeFixture, InvalidCodeDrawsNoBarsAndSaysWhyOnce)
{
    set(bcCode128, "no start code");
    // A background other than black or white, so that black pixels could come only from bars or
    // text.
    command->SetColor(vcl::clYellow);
    const QImage image = renderBarCode(command, 96, 2);
    EXPECT_FALSE(command->CodeOK());
    EXPECT_TRUE(command->Pattern().empty());
    // Comparing the whole list checks the text and also that it was shown just once.
    EXPECT_EQ(messages, QStringList{ppLoadStr(451)});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
}

// The parameter is the resolution in dots per inch.
class FittedFont : public BarCodeFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(FittedFont, IsTheLargestSizeWhoseDigitsFitTheirTextBox)
{
    // EAN-13 prints six digits in a box of 42 modules.
    const int dpi = GetParam();
    set(bcEAN_13, "590123412345");
    QImage probe(1, 1, QImage::Format_RGB32);
    vcl::Canvas c;
    c.setDevice(&probe, capsAt(probe, dpi));
    command->RenderToCanvas(&c);
    // The narrow module in pixels: 1 at 96 dpi and 8 at 600, so the six digits have 42 or 336
    // pixels.
    const int module = TppBarCodeModules::fromBarWidth(330, 3.0, dpi).narrow;
    const int size = command->Font()->size();
    // A size of 1 could be a lower limit and not the result of fitting, and the checks below would
    // then prove nothing.
    ASSERT_GT(size, 1);
    // Measures on the canvas that was rendered to, so at the same resolution. It changes the
    // canvas font only; the command's font keeps its fitted size.
    auto digitsWidth = [&](int points) {
        c.font()->setSize(points);
        return c.textWidth(QStringLiteral("000000"));
    };
    EXPECT_LE(digitsWidth(size), 42 * module);
    // Together with the check before it this pins the size down: it fits, and one point more does
    // not.
    EXPECT_GT(digitsWidth(size + 1), 42 * module);
    // The command's font keeps its own resolution: only the point size changed.
    EXPECT_EQ(command->Font()->pixelsPerInch(), 96);
}

INSTANTIATE_TEST_SUITE_P(BarCode, FittedFont, ::testing::Values(96, 600),
                         [](const auto &i) { return "At" + std::to_string(i.param) + "Dpi"; });

TEST_F(BarCodeFixture, NoMessageWhilePrinting)
{
    set(bcCode128, bytes("\xD2" "123"));
    // The data is invalid on purpose: after this start character digits are coded in pairs, and
    // 123 leaves one over. The failure still shows in CodeOK, but no message may interrupt a print
    // run.
    command->SetPrinting(true);
    renderBarCode(command, 600, 0);
    EXPECT_FALSE(command->CodeOK());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BarCodeFixture, EncodingRewritesTheDataAsStoredPagesExpect)
{
    set(bcUPC_A, "01234567890");
    renderBarCode(command, 96, 0);
    // Rendering writes the computed check digit back into Data: the weighted sum of 01234567890 is
    // 85, so 5 is appended.
    EXPECT_EQ(command->Data(), "012345678905");
    set(bcCode128, "123456");
    // Without it Code 128 data must bring its own start character. With it the start character is
    // chosen and put in front of the stored data. The setting stays on for the MSI step below.
    command->SetAutoEncode(true);
    renderBarCode(command, 96, 0);
    EXPECT_EQ(command->Data(), bytes("\xD2" "123456"));
    set(bcMSI, "1234");
    renderBarCode(command, 96, 0);
    // Here the data stays as it was given, unlike the two types above.
    EXPECT_EQ(command->Data(), "1234");
}

// Each orientation is the left-to-right symbol turned: without text, pixel for pixel, and on the
// command's own rectangle only.
struct TurnCase
{
    const char *name;
    TppBarCodeOrientation orientation;
    int degrees; // clockwise
};
void PrintTo(const TurnCase &c, std::ostream *os) { *os << c.name; }
const TurnCase kTurns[] = {
    {"RightToLeft", orRightToLeft, 180},
    {"TopToBottom", orTopToBottom, 90},
    {"BottomToTop", orBottomToTop, 270},
};
// Keeps to the plain fixture, so both renders in a test come from one command that differs only in
// orientation.
class Turned : public BarCodeFixture, public ::testing::WithParamInterface<TurnCase>
{
};

TEST_P(Turned, IsTheLeftToRightSymbolTurned)
{
    set(bcEAN_13, "590123412345");
    // The supplement makes the symbol clearly lopsided, so a wrong direction of turning shows up
    // in the comparison.
    command->SetAddOnCode("12");
    command->SetBearerBars(false);
    command->SetPrintHumanReadable(false);
    // Must be drawn before the orientation is changed. The margin of 3 is the same on all sides
    // and so turns with the symbol.
    const QImage plain = renderBarCode(command, 96, 3);
    command->SetOrientation(GetParam().orientation);
    const QImage turned = renderBarCode(command, 96, 3);
    // QTransform turns clockwise for positive angles because y grows downwards. The comparison
    // covers the image size too, so at 90 and 270 degrees width and height must have changed
    // places.
    EXPECT_EQ(turned, plain.transformed(QTransform().rotate(GetParam().degrees)));
}

INSTANTIATE_TEST_SUITE_P(BarCode, Turned, ::testing::ValuesIn(kTurns),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(BarCodeFixture, TextOfRightToLeftIsUpsideDown)
{
    set(bcCode39, "ABC");
    const QImage plain = renderBarCode(command, 96, 0);
    command->SetOrientation(orRightToLeft);
    const QImage turned = renderBarCode(command, 96, 0);
    // The text line lies at the bottom of the upright symbol and at the top of the turned one.
    auto inkRows = [](const QImage &image, int from, int to) {
        // Counts rows, not pixels: the first pixel that is not white settles a row and ends its
        // scan.
        int rows = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    ++rows;
                    break;
                }
        return rows;
    };
    // The bars are a quarter as high as the symbol is wide; what remains of the image height is
    // the text line.
    const int textHeight = plain.height() - int(std::lround((plain.width()) * 0.25));
    // With a height of 0 the row counts below would run over nothing.
    ASSERT_GT(textHeight, 0);
    EXPECT_GT(inkRows(turned, 0, textHeight), 0);
    // In the upright symbol the same rows cross bars, so all of them hold ink. In the turned one
    // they hold the text.
    EXPECT_EQ(inkRows(plain, 0, textHeight), textHeight); // bars from the top
}

// ---- Streams ------------------------------------------------------------------------------------

using outputtest::readPage;
using outputtest::writePage;

struct StoredDataCase
{
    const char *name;
    QString data;
    QString addOnCode;
};
void PrintTo(const StoredDataCase &c, std::ostream *os) { *os << c.name; }
// Function characters are bytes that open double-byte characters in the code page: followed by a
// letter they look like one character, followed by a digit or a blank like a broken one.
const StoredDataCase kStored[] = {
    {"StartCThenDigits", bytes("\xD2" "1234\xCD" " abcd"), ""},
    {"FunctionOneThenLetter", bytes("\xD1\xCF" "A\xCB" "b"), ""},
    {"ControlCharacterAtTheEnd", bytes("\xD0" "A\xF2"), ""},
    {"PlainText", "ABC-123", "12"},
    {"TextOfTheCodePageAsItsBytes", QString::fromUtf8("\xE6\x9D\xA1\xE7\xA0\x81"), ""},
};
class StoredBarCodeData : public ::testing::TestWithParam<StoredDataCase>
{
};

TEST_P(StoredBarCodeData, ComesBackByteForByte)
{
    auto *page = vcl::make<TppPage>();
    auto *command = vcl::make<TppDrawBarCode>();
    command->SetBarCodeType(bcCode128);
    command->SetData(GetParam().data);
    command->SetAddOnCode(GetParam().addOnCode);
    // From here on the page holds the command. The test frees only the page, and `command` is not
    // used after that.
    command->SetPage(page);
    const QByteArray stored = writePage(page);
    page->free();

    // Bytes are written as they are, as stored pages hold them.
    if (std::all_of(GetParam().data.begin(), GetParam().data.end(), [](QChar c) { return c.unicode() <= 0xFF; })) {
        // Skipped for the Chinese text, whose characters lie above 0xFF and have no Latin-1 bytes
        // to look for.
        EXPECT_TRUE(stored.contains(GetParam().data.toLatin1()));
    }

    // The second pass takes the stored bytes through the text form of the object and back, where
    // control and high bytes have to survive being written as text.
    for (bool viaText : {false, true}) {
        QByteArray binary = stored;
        if (viaText) {
            vcl::MemoryStream in(stored);
            vcl::MemoryStream text;
            vcl::objectBinaryToText(in, text);
            // Writing left the position at the end; the conversion back has to read from the
            // start.
            text.setPosition(0);
            vcl::MemoryStream back;
            vcl::objectTextToBinary(text, back);
            binary = back.bytes();
        }
        TppPage *read = readPage(binary);
        // These checks are ASSERTs because the lines after them dereference the result.
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetDrawCommandCount(), 1);
        auto *back = dynamic_cast<TppDrawBarCode *>(read->GetDrawCommand(0));
        ASSERT_NE(back, nullptr);
        // Bar code data is bytes: text of the code page comes back as its bytes, which is what
        // the encoders see (and refuse) anyway.
        EXPECT_EQ(back->Data(), ppBarCodeDataFromText(GetParam().data));
        EXPECT_EQ(back->AddOnCode(), GetParam().addOnCode);
        read->free();
    }
}

INSTANTIATE_TEST_SUITE_P(BarCode, StoredBarCodeData, ::testing::ValuesIn(kStored),
                         [](const auto &i) { return std::string(i.param.name); });

// Compares the two commands as written streams, so a published value that assign() leaves out
// shows up without being listed. This works only for properties given a value other than their
// default: a new property needs its own line here, or a copy that skips it looks the same.
TEST(BarCodeCommand, AssignCopiesEveryPublishedValue)
{
    auto *a = vcl::make<TppDrawBarCode>();
    auto *b = vcl::make<TppDrawBarCode>();
    a->SetAlignment(taCenter);
    a->SetAddOnCode("12");
    a->SetAutoEncode(true);
    a->SetAutoSize(false);
    a->SetAutoSizeFont(false);
    a->SetBarCodeType(bcCodabar);
    a->SetBarColor(vcl::clRed);
    a->SetBarWidth(508);
    a->SetBearerBars(true);
    a->SetCalcCheckDigit(false);
    // Set by hand, since nothing is rendered here that would change it.
    a->SetCodeOK(false);
    a->SetColor(vcl::clYellow);
    a->SetData("A123B");
    a->Font()->setSize(14);
    a->SetOrientation(orBottomToTop);
    a->SetPrintHumanReadable(false);
    a->SetTransparent(true);
    a->SetWideBarRatio(2.5f);
    a->setLeft(1000);
    b->assign(a);
    vcl::MemoryStream sa, sb;
    vcl::Writer(sa).writeRootComponent(a);
    vcl::Writer(sb).writeRootComponent(b);
    EXPECT_EQ(sa.bytes(), sb.bytes());
    a->free();
    b->free();
}

} // namespace
