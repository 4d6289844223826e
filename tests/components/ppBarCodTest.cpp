// tests/components/ppBarCodTest.cpp
// The bar code components: construction and registration, what a new symbology brings, the
// refusals of the setters as a table, the data rules as the designer shows them, sizing to the
// symbol, the stored form (both template forms, data as code-page bytes), the DB bar code over a
// small table, a printed component read back by zbarimg, and a symbol as wide in the preview as
// on paper.
#include "components/ppBarCod.h"

#include "core/ppForms.h"
#include "core/ppPopupMenus.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "core/ppBandKinds.h"
#include "core/ppPrintr.h"
#include "core/ppUtils_Units.h"
#include "output/ppDrwCmd_BarCode.h"
#include "output/ppPrnDev.h"
#include "output/ppViewr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/BarCodeOracles.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace comptest;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QString bytes(const char *aLatin1) { return QString::fromLatin1(aLatin1); }

/// Records the message boxes instead of showing them; each is answered with OK.
class RecordMessages : public vcl::ModalRunner
{
public:
    // Text and type are taken from one request in one call, so both lists grow in step. The answer
    // is given at once, and a test never waits for somebody to press a button.
    int messageBox(const vcl::MessageRequest &aRequest) override
    {
        texts.append(aRequest.text);
        types.append(aRequest.type);
        return vcl::mrOk;
    }
    QStringList texts;
    QList<vcl::MsgDlgType> types;
};

/// A report whose message boxes are recorded, with a bar code on its band.
class BarCodes : public ReportFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because adding the bar code needs its report and band. The
        // recorder is installed before the bar code is made, so nothing that happens during
        // creation can open a real box.
        ReportFixture::SetUp();
        vcl::ModalRunner::setCurrent(&messages);
        barCode = add<TppBarCode>(QStringLiteral("ppBarCode1"));
        // Whatever creation may have shown is dropped here; a test starts with an empty list and
        // counts just the messages of its own steps.
        messages.texts.clear();
    }
    /// The bar code commands on the engine's page.
    QList<TppDrawBarCode *> drawn() const
    {
        // Commands of other kinds are passed over by the cast, and the page's order is kept. The
        // list holds the page's own pointers, so it has to be fetched again once the page has been
        // cleared or generated anew.
        QList<TppDrawBarCode *> list;
        for (int i = 0; i < page()->GetDrawCommandCount(); ++i)
            if (auto *c = dynamic_cast<TppDrawBarCode *>(page()->GetDrawCommand(i)))
                list.append(c);
        return list;
    }
    // The modal runner keeps the address of this member, so it belongs to the fixture and not to a
    // local of SetUp.
    RecordMessages messages;
    TppBarCode *barCode = nullptr;
};

TEST_F(BarCodes, ANewBarCodeIsCode39OfBarcodeWithItsClassRowAndOnThePalette)
{
    EXPECT_EQ(barCode->BarCodeType(), bcCode39);
    // Spelled with a small c. This differs from the sample that a return to Code 39 brings, which
    // is BarCode with a capital C, so the two cannot be swapped in expectations.
    EXPECT_EQ(barCode->Data(), QStringLiteral("Barcode"));
    // Lengths with the mm prefix are thousandths of a millimetre: 254 is 0.254 mm, or 0.01 inch.
    EXPECT_EQ(barCode->mmBarWidth(), 254);
    // The ratio is stored as if it were inches: 3.0 * 25400 = 76200, which the next line reads
    // back as 3.0.
    EXPECT_EQ(barCode->mmWideBarRatio(), 76200);
    EXPECT_FLOAT_EQ(barCode->WideBarRatio(), 3.0f);
    EXPECT_EQ(barCode->Font()->name(), QStringLiteral("Courier New"));
    EXPECT_EQ(barCode->BarColor(), vcl::clBlack);
    EXPECT_TRUE(barCode->AutoSize());
    EXPECT_TRUE(barCode->AutoSizeFont());
    EXPECT_TRUE(barCode->CalcCheckDigit());
    EXPECT_TRUE(barCode->PrintHumanReadable());
    EXPECT_TRUE(barCode->DataValid());
    EXPECT_EQ(barCode->DefaultPropName(), QStringLiteral("Data"));
    EXPECT_EQ(barCode->DefaultPropEditType(), 1);
    EXPECT_EQ(barCode->GetDefaultPropHint(), QStringLiteral("Data to be encoded"));
    // Compares addresses, so it holds for this very class and not for one derived from it.
    EXPECT_EQ(barCode->DrawCommandClass(), &TppDrawBarCode::staticClassInfo());
    auto *db = add<TppDBBarCode>(QStringLiteral("ppDBBarCode1"));
    EXPECT_EQ(db->DefaultPropName(), QStringLiteral("DataField"));
    EXPECT_EQ(db->DefaultPropEditType(), 2);
    // The unit start-up put both on their palettes, which lets templates create them.
    EXPECT_NE(vcl::ClassRegistry::getClass(QStringLiteral("TppBarCode")), nullptr);
    EXPECT_NE(vcl::ClassRegistry::getClass(QStringLiteral("TppDBBarCode")), nullptr);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(BarCodes, TheBarColorFollowsTheFontColourAndTheFontTheBarColor)
{
    // The two directions use different colours. With the same colour twice, the second check would
    // pass on what the first step had left behind.
    barCode->SetBarColor(vcl::clRed);
    EXPECT_EQ(barCode->Font()->color(), vcl::clRed);
    barCode->Font()->setColor(vcl::clBlue);
    EXPECT_EQ(barCode->BarColor(), vcl::clBlue);
}

// ---- a new symbology ------------------------------------------------------------------------------------------

struct TypeCase
{
    const char *name;
    TppBarCodeType type;
    // Set before the type, because the sample depends on it: UPC-A brings the 11 digits
    // 01234567890 when the check digit is calculated, and 012345678905, with its 5 written out,
    // when it is not.
    bool calcCheckDigit;
    QString sample;
    // In thousandths of a millimetre: 330 is 0.33 mm, 381 is 0.015 inch and 508 is 0.02 inch.
    int mmBarWidth;
    // False for PostNet and FIM, which switch the text off although a new bar code has it on.
    bool printHumanReadable;
    // True for Code 128 alone; the other rows expect it off.
    bool autoEncode;
};
// Code 39 has no row, since the fixture's bar code starts as one; the way back to it has a test of
// its own. In the Code 128 sample the literal is split after \xD2 because a hex escape swallows
// all hex digits behind it and would take in 1234 too. The blank after \xCD ends that escape by
// itself.
const TypeCase kTypes[] = {
    {"UPC_A", bcUPC_A, true, "01234567890", 330, true, false},
    {"UPC_A_NoCCD", bcUPC_A, false, "012345678905", 330, true, false},
    {"UPC_E", bcUPC_E, true, "012345", 330, true, false},
    // With the check digit of 012345 (zint computes 7 as well), not a digit that scans as wrong.
    {"UPC_E_NoCCD", bcUPC_E, false, "0123457", 330, true, false},
    {"EAN_13", bcEAN_13, true, "0012345678905", 330, true, false},
    {"EAN_8", bcEAN_8, true, "20123451", 330, true, false},
    {"Int2of5", bcInt2of5, true, "0123456789", 381, true, false},
    {"Int2of5_NoCCD", bcInt2of5, false, "01234567", 381, true, false},
    {"Code128", bcCode128, true, bytes("\xD2" "1234\xCD abcd"), 254, true, true},
    {"PostNet", bcPostnet, true, "012345678", 508, false, false},
    {"FIM", bcFIM, true, "A", 787, false, false},
    {"Codabar", bcCodabar, true, "A01234B", 254, true, false},
    {"MSI", bcMSI, true, "0139725", 254, true, false},
};
class BarCodeTypes : public BarCodes, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(BarCodeTypes, BringTheirSampleDataBarWidthAndForcedOptions)
{
    const TypeCase &c = GetParam();
    // Must precede SetBarCodeType, which picks the sample by this switch.
    barCode->SetCalcCheckDigit(c.calcCheckDigit);
    // Turned off beforehand so that the check further down can tell the types that force it back
    // on from those that leave it alone.
    barCode->SetAutoSizeFont(false);
    barCode->SetBarCodeType(c.type);
    EXPECT_EQ(barCode->Data(), c.sample);
    EXPECT_EQ(barCode->Data().size(), c.sample.size());
    EXPECT_EQ(barCode->mmBarWidth(), c.mmBarWidth);
    EXPECT_EQ(barCode->PrintHumanReadable(), c.printHumanReadable);
    EXPECT_EQ(barCode->AutoEncode(), c.autoEncode);
    EXPECT_TRUE(barCode->AutoSize());
    // Rests on the order of the enumeration: UPC-A, UPC-E, EAN-13 and EAN-8 must not come after
    // bcEAN_8, and the other types must. A type inserted among them changes what this line
    // expects.
    EXPECT_EQ(barCode->AutoSizeFont(), c.type <= bcEAN_8);
    EXPECT_TRUE(barCode->DataValid());
    // Every sample is data its symbology takes.
    EXPECT_TRUE(ppValidateBarCodeData(c.type, c.sample, c.calcCheckDigit, c.autoEncode));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
}

// Makes one test of each row, with a fixture of its own, so no row sees the settings another has
// left.
INSTANTIATE_TEST_SUITE_P(BarCode, BarCodeTypes, ::testing::ValuesIn(kTypes));

TEST(BarCodeSamples, TheUPCESampleWithoutCheckDigitCarriesTheCheckDigitZintComputes)
{
    // UPC-E 012345 stands for 00123400005. The odd places 0+1+3+0+0+5 make 9, times three is 27;
    // the even places 0+2+4+0+0 add 6. From 33 it takes 7 to reach the next multiple of ten.
    EXPECT_EQ(ppUPCEANCheckDigit(ppExpandUPCE(QStringLiteral("012345"))), 7);
    // zint takes the number system and the check digit in front of and after the six digits.
    EXPECT_EQ(zintDump(37, QStringLiteral("0012345")), zintDump(37, QStringLiteral("00123457")));
}

TEST_F(BarCodes, BackToCode39TheDBBarCodeTakesItsOwnSample)
{
    auto *db = add<TppDBBarCode>(QStringLiteral("ppDBBarCode1"));
    // The casts give both pointers the common base type, without which the braced list has no
    // single element type to loop over.
    for (TppCustomBarCode *c : {static_cast<TppCustomBarCode *>(barCode), static_cast<TppCustomBarCode *>(db)}) {
        // The detour through UPC-A makes the next call a real change of type; both bar codes are
        // Code 39 already.
        c->SetBarCodeType(bcUPC_A);
        c->SetBarCodeType(bcCode39);
    }
    EXPECT_EQ(barCode->Data(), QStringLiteral("BarCode"));
    // Asked through GetData, which answers with the sample as long as no pipeline is connected.
    EXPECT_EQ(db->GetData(), QStringLiteral("DBBarCode"));
}

// ---- refusals ----------------------------------------------------------------------------------------------------

struct RefusalCase
{
    const char *name;
    TppBarCodeType type;
    // Takes the base class, so a row can use whatever setter the bar codes share. It runs after
    // the type has been set.
    std::function<void(TppCustomBarCode &)> set;
    // Answers whether the refused value got into the bar code after all.
    std::function<bool(const TppCustomBarCode &)> changed;
    /// The UI text shown, 0 for none.
    int textNumber;
};
// An add-on has to pass two checks. The first is its length, two or five characters: 123 gives
// text 424. The second is that it holds digits, where the text depends on the symbology: 433 for
// EAN-13, 440 for UPC-A, 650 for UPC-E and 647 for EAN-8. A symbology without add-ons refuses with
// 423 before that.
const RefusalCase kRefusals[] = {
    {"AutoSizeOffForPostNet", bcPostnet, [](TppCustomBarCode &b) { b.SetAutoSize(false); },
     [](const TppCustomBarCode &b) { return !b.AutoSize(); }, 425},
    {"AutoSizeOffForFIM", bcFIM, [](TppCustomBarCode &b) { b.SetAutoSize(false); },
     [](const TppCustomBarCode &b) { return !b.AutoSize(); }, 425},
    {"AutoSizeOffForCode39", bcCode39, [](TppCustomBarCode &b) { b.SetAutoSize(false); },
     [](const TppCustomBarCode &b) { return !b.AutoSize(); }, 0},
    {"AddOnForCode39", bcCode39, [](TppCustomBarCode &b) { b.SetAddOnCode(QStringLiteral("12")); },
     [](const TppCustomBarCode &b) { return !b.AddOnCode().isEmpty(); }, 423},
    {"AddOnOfThree", bcUPC_A, [](TppCustomBarCode &b) { b.SetAddOnCode(QStringLiteral("123")); },
     [](const TppCustomBarCode &b) { return !b.AddOnCode().isEmpty(); }, 424},
    {"AddOnOfFive", bcEAN_13, [](TppCustomBarCode &b) { b.SetAddOnCode(QStringLiteral("12345")); },
     [](const TppCustomBarCode &b) { return b.AddOnCode() == QStringLiteral("12345"); }, 0},
    // Letters have no supplement bars: refused as letters in the data are.
    {"AddOnOfFiveLettersForEAN13", bcEAN_13, [](TppCustomBarCode &b) { b.SetAddOnCode(QStringLiteral("abcde")); },
     [](const TppCustomBarCode &b) { return !b.AddOnCode().isEmpty(); }, 433},
    {"AddOnWithALetterForUPCA", bcUPC_A, [](TppCustomBarCode &b) { b.SetAddOnCode(QStringLiteral("x9")); },
     [](const TppCustomBarCode &b) { return !b.AddOnCode().isEmpty(); }, 440},
    {"AddOnWithALetterForUPCE", bcUPC_E, [](TppCustomBarCode &b) { b.SetAddOnCode(QStringLiteral("1234x")); },
     [](const TppCustomBarCode &b) { return !b.AddOnCode().isEmpty(); }, 650},
    {"AddOnWithABlankForEAN8", bcEAN_8, [](TppCustomBarCode &b) { b.SetAddOnCode(QStringLiteral("1 ")); },
     [](const TppCustomBarCode &b) { return !b.AddOnCode().isEmpty(); }, 647},
    {"AutoSizeFontOffForEAN13", bcEAN_13, [](TppCustomBarCode &b) { b.SetAutoSizeFont(false); },
     [](const TppCustomBarCode &b) { return !b.AutoSizeFont(); }, 426},
    {"AutoSizeFontOffForUPCE", bcUPC_E, [](TppCustomBarCode &b) { b.SetAutoSizeFont(false); },
     [](const TppCustomBarCode &b) { return !b.AutoSizeFont(); }, 426},
    {"AutoSizeFontOffForCode128", bcCode128, [](TppCustomBarCode &b) { b.SetAutoSizeFont(false); },
     [](const TppCustomBarCode &b) { return !b.AutoSizeFont(); }, 0},
    {"BearerBarsForCode39", bcCode39, [](TppCustomBarCode &b) { b.SetBearerBars(true); },
     [](const TppCustomBarCode &b) { return b.BearerBars(); }, 429},
    {"BearerBarsForInt2of5", bcInt2of5, [](TppCustomBarCode &b) { b.SetBearerBars(true); },
     [](const TppCustomBarCode &b) { return b.BearerBars(); }, 0},
    // Ignored without a word: only Code 128 chooses its sets itself.
    {"AutoEncodeForCode39", bcCode39, [](TppCustomBarCode &b) { b.SetAutoEncode(true); },
     [](const TppCustomBarCode &b) { return b.AutoEncode(); }, 0},
    {"BarWidthTooNarrow", bcCode39, [](TppCustomBarCode &b) { b.SetBarWidth(0.0034f); },
     [](const TppCustomBarCode &b) { return b.mmBarWidth() != 254; }, 427},
    {"BarWidthTooWide", bcCode39, [](TppCustomBarCode &b) { b.SetBarWidth(0.11f); },
     [](const TppCustomBarCode &b) { return b.mmBarWidth() != 254; }, 428},
    {"WideBarRatioZero", bcCode39, [](TppCustomBarCode &b) { b.SetWideBarRatio(0); },
     [](const TppCustomBarCode &b) { return b.mmWideBarRatio() != 76200; }, 0},
    {"WideBarRatioNegative", bcCode39, [](TppCustomBarCode &b) { b.SetWideBarRatio(-2); },
     [](const TppCustomBarCode &b) { return b.mmWideBarRatio() != 76200; }, 0},
};
class BarCodeRefusals : public BarCodes, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(BarCodeRefusals, ShowTheirTextAndKeepTheOldValue)
{
    const RefusalCase &c = GetParam();
    barCode->SetBarCodeType(c.type);
    // Cleared after the change of type, so that what is counted below comes from the setter under
    // test.
    messages.texts.clear();
    c.set(*barCode);
    // Rows without a text check the silence alone and end here; the checks below index the first
    // message.
    if (c.textNumber == 0) {
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
        return;
    }
    EXPECT_FALSE(c.changed(*barCode));
    // An assertion and not an expectation, because the lines below read element 0 and would run
    // past the end of an empty list.
    ASSERT_EQ(messages.texts.size(), 1);
    // Some texts carry a placeholder in angle brackets that the shown message fills in, such as
    // the limit of the bar width. Comparing up to the first < covers these, and a text without one
    // is compared whole.
    EXPECT_TRUE(messages.texts[0].startsWith(ppLoadStr(c.textNumber).section(u'<', 0, 0)))
        << messages.texts[0].toStdString();
    EXPECT_EQ(messages.types[0], vcl::mtInformation);
}

INSTANTIATE_TEST_SUITE_P(BarCode, BarCodeRefusals, ::testing::ValuesIn(kRefusals));

TEST_F(BarCodes, BarWidthLimitsAreAcceptedAndTheRefusalShowsTheLimitInTheUnits)
{
    // Set explicitly, because SetBarWidth reads its argument in the current units and the messages
    // give the limit in them.
    barCode->SetUnits(utInches);
    barCode->SetBarWidth(0.004f);
    // 0.004 inch is 0.1016 mm, that is 101.6 thousandths, rounded to 102. The lower limit itself
    // is still accepted.
    EXPECT_EQ(barCode->mmBarWidth(), 102);
    barCode->SetBarWidth(0.1f);
    // 0.1 inch is exactly 2.54 mm, and the upper limit is accepted as well.
    EXPECT_EQ(barCode->mmBarWidth(), 2540);
    EXPECT_TRUE(messages.texts.isEmpty());
    // 0.0034 inch is about 86 thousandths of a millimetre, below the 102 of the limit.
    barCode->SetBarWidth(0.0034f);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("BarWidth must be at least 0.004")});
    barCode->SetUnits(utMillimeters);
    messages.texts.clear();
    // Now in millimetres: 3.0 is 3000 thousandths against a limit of 2540, and the message names
    // the same limit as 2.54 where inches would have given 0.1.
    barCode->SetBarWidth(3.0f);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("BarWidth can be no more than 2.54")});
    // Still the width accepted last, before the two refusals.
    EXPECT_EQ(barCode->mmBarWidth(), 2540);
}

TEST_F(BarCodes, WideBarRatioIsHeldAsALengthInInches)
{
    barCode->SetWideBarRatio(2.5f);
    // 2.5 * 25400 = 63500.
    EXPECT_EQ(barCode->mmWideBarRatio(), 63500);
    EXPECT_FLOAT_EQ(barCode->WideBarRatio(), 2.5f);
}

TEST_F(BarCodes, NothingIsShownWhilePrinting)
{
    // A named object on purpose: it lasts to the end of the block, and the setters below have to
    // run within its lifetime.
    Printing printing(report);
    // Code 39 takes neither an add-on nor bearer bars. The refusals hold while printing too; what
    // falls away is the message.
    barCode->SetAddOnCode(QStringLiteral("12"));
    barCode->SetBearerBars(true);
    barCode->SetData(QStringLiteral("a*b"));
    EXPECT_TRUE(barCode->AddOnCode().isEmpty());
    EXPECT_FALSE(barCode->BearerBars());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(BarCodes, TheDialogsValuesGoThroughTheSettersEachRefusingAsAlone)
{
    barCode->SetUnits(utInches);
    auto *dialog = vcl::make<TppCustomBarCodeDialog>(form);
    // EAN-13 is chosen because it takes some of the values below and refuses others: it has
    // add-ons, but not of three characters, and it has neither bearer bars nor automatic sets.
    dialog->BarCodeType = bcEAN_13;
    dialog->Orientation = orTopToBottom;
    dialog->BarWidth = 0.02;
    dialog->WideBarRatio = 2.5;
    dialog->AddOnCode = QStringLiteral("123");
    dialog->BearerBars = true;
    dialog->CalcCheckDigit = false;
    dialog->AutoEncode = true;
    barCode->ApplyDialog(dialog);
    EXPECT_EQ(barCode->BarCodeType(), bcEAN_13);
    // The sample of EAN-13 shows that the type was applied as a change of type. Its 13 digits
    // include the check digit, so it stays valid with CalcCheckDigit off.
    EXPECT_EQ(barCode->Data(), QStringLiteral("0012345678905"));
    EXPECT_EQ(barCode->Orientation(), orTopToBottom);
    // 0.02 inch is 508 thousandths. EAN-13 brings 330 of its own, so the width has to be applied
    // after the type or it would be overwritten.
    EXPECT_EQ(barCode->mmBarWidth(), 508);
    EXPECT_EQ(barCode->mmWideBarRatio(), 63500);
    EXPECT_FALSE(barCode->CalcCheckDigit());
    EXPECT_TRUE(barCode->AddOnCode().isEmpty());
    EXPECT_FALSE(barCode->BearerBars());
    EXPECT_FALSE(barCode->AutoEncode());
    // The order matters: the add-on is refused before the bearer bars. The automatic sets are
    // ignored without a message, so there is no third entry.
    EXPECT_EQ(messages.texts, (QStringList{ppLoadStr(424), ppLoadStr(429)}));
    EXPECT_GT(barCode->mmHeight(), barCode->mmWidth()) << "sized once, at the end, standing up";
}

TEST_F(BarCodes, ThePopupMenuTogglesTheSwitchesAndOffersConfigure)
{
    // Passed by reference and filled in by CreatePopupMenu. The test then owns the menu and frees
    // it at its end.
    TppPopupMenu *menu = nullptr;
    barCode->CreatePopupMenu(menu);
    ASSERT_NE(menu, nullptr);
    // Items are looked up by their English names, which do not change with the translated captions
    // checked below.
    for (const char *name : {"AutoSize", "AutoSizeFont", "Configure", "PrintHumanReadable", "ReprintOnOverFlow",
                             "ShiftWithParent", "Transparent", "Position", "Visible"})
        EXPECT_NE(menu->FindItem(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(menu->FindItem(QStringLiteral("AutoSizeFont"))->Caption(), QStringLiteral("自动大小字体"));
    EXPECT_EQ(menu->FindItem(QStringLiteral("Configure"))->Caption(), QStringLiteral("配置..."));
    // Brings the items in line with the bar code before they are clicked, since a click toggles
    // from the state an item shows.
    barCode->UpdatePopupMenu(menu);
    menu->FindItem(QStringLiteral("PrintHumanReadable"))->Click();
    EXPECT_FALSE(barCode->PrintHumanReadable());
    // A PostNet symbol refuses to give up AutoSize from the menu as well.
    barCode->SetBarCodeType(bcPostnet);
    menu->FindItem(QStringLiteral("AutoSize"))->Click();
    EXPECT_TRUE(barCode->AutoSize());
    // One message in all: neither the click on PrintHumanReadable nor the change to PostNet has
    // shown anything.
    EXPECT_EQ(messages.texts, QStringList{ppLoadStr(425)});
    menu->free();
}

// ---- the data rules as the designer shows them ----------------------------------------------------------

struct DataCase
{
    const char *name;
    TppBarCodeType type;
    QString data;
    // Decides whether the computed digit counts towards the length. Five digits of Interleaved 2
    // of 5 become an even six with it and stay an odd five without it.
    bool calcCheckDigit;
    /// The message shown, empty for valid data.
    QString message;
};
// The rows come close to the rules from both sides. Twelve digits are enough for EAN-13 when the
// thirteenth is calculated. In 12345-6789 the dash is not counted, which leaves nine digits. Stars
// are accepted as the frame of Code 39 data but not inside it. The Code 128 literal is split after
// \xD1 because A is a hex digit and would become part of the escape.
const DataCase kData[] = {
    {"EAN13TwelveWithCCD", bcEAN_13, "001234567890", true, ""},
    {"EAN13TwelveWithoutCCD", bcEAN_13, "001234567890", false, "EAN-13 barcodes must be 13 digits including the check digit"},
    {"EAN13Thirteen", bcEAN_13, "0012345678905", false, ""},
    {"I2of5FiveWithCCD", bcInt2of5, "12345", true, ""},
    {"I2of5FiveWithoutCCD", bcInt2of5, "12345", false, "Interleaved 2 of 5 barcodes must have an even number of digits"},
    {"PostNetNineWithDash", bcPostnet, "12345-6789", true, ""},
    {"PostNetFour", bcPostnet, "1234", true, "PostNet barcodes must be 5, 9, or 11 digits long"},
    {"CodabarStopInside", bcCodabar, "A12B34A", true,
     "A, B, C, and D are used only for the start and stop codes for Codabar. "
     "They cannot appear anywhere in the middle of the data."},
    {"CodabarLowerCaseEnds", bcCodabar, "a1234d", true, ""},
    {"Code39Framed", bcCode39, "*ABC*", true, ""},
    {"Code39StarInside", bcCode39, "AB*C", true, "Code 39 barcodes can only contain A-Z, 0-9, $, %, +, -, ., /, and spaces"},
    {"MSILetters", bcMSI, "12A", true, "MSI Barcodes must be numeric"},
    {"Code128Tab", bcCode128, bytes("\xD1" "A\tB"), true,
     "Code 128 cannot encode the character #9; type set A's control characters as #211 through #242"},
};
class BarCodeData : public BarCodes, public ::testing::WithParamInterface<DataCase>
{
};

TEST_P(BarCodeData, IsCheckedWhenSetAndOutlinedWhenInvalid)
{
    const DataCase &c = GetParam();
    barCode->SetBarCodeType(c.type);
    // Has to follow the type, because Code 128 switches the automatic sets on and its row here is
    // about sets typed by hand.
    barCode->SetAutoEncode(false);
    barCode->SetCalcCheckDigit(c.calcCheckDigit);
    // Drops anything the sample data may have caused while type and switches were changing.
    messages.texts.clear();
    barCode->SetData(c.data);
    EXPECT_EQ(barCode->Data(), c.data) << "the data is kept either way";
    EXPECT_EQ(barCode->DataValid(), c.message.isEmpty());
    EXPECT_EQ(messages.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    // Printing it neither asks nor draws a symbol of invalid data.
    messages.texts.clear();
    {
        Printing printing(report);
        // Generated under Printing, where an invalid value must not lead to a message box.
        band->Generate();
    }
    // Invalid data still gives a command on the page; it is CodeOK that says there is no symbol in
    // it.
    ASSERT_EQ(drawn().size(), 1);
    EXPECT_EQ(drawn()[0]->CodeOK(), c.message.isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BarCode, BarCodeData, ::testing::ValuesIn(kData));

TEST_F(BarCodes, TypedChineseTextIsRefusedAndNotStored)
{
    // Stored, its code-page bytes D6 D0 would read back as a set A control and a start code,
    // which Code 128 with automatic sets prints as a control character.
    ASSERT_TRUE(ppValidateBarCodeData(bcCode128, bytes("\xD6\xD0"), true, true));
    barCode->SetBarCodeType(bcCode128);
    const QString before = barCode->Data();
    // Unlike the invalid data of the table, which is kept and marked, a character outside the
    // code-page bytes is not stored at all.
    barCode->SetData(QStringLiteral("中"));
    EXPECT_EQ(barCode->Data(), before);
    // 20013 is the decimal code point of the character, U+4E2D.
    EXPECT_EQ(messages.texts, QStringList{ppLoadStrFmt(2001, {QStringLiteral("#20013")})});
    barCode->SetBarCodeType(bcCode39);
    messages.texts.clear();
    // The caption is another way to the same data, so it has to refuse in the same manner. The
    // Code 39 sample set by the change of type stays.
    barCode->SetCaption(QStringLiteral("AB中"));
    EXPECT_EQ(barCode->Data(), QStringLiteral("BarCode"));
    EXPECT_EQ(messages.texts, QStringList{ppLoadStr(430)});
}

TEST_F(BarCodes, EmptyDataIsInvalidWithoutAMessage)
{
    // Empty data cannot make a symbol, but it is no typing mistake either, so DataValid turns
    // false and nobody is told.
    barCode->SetData(QString());
    EXPECT_FALSE(barCode->DataValid());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(BarCodes, DesignPaintingNeverAsks)
{
    // Invalid data told once when typed; painting the component again and again stays quiet.
    barCode->SetData(QStringLiteral("a*b"));
    ASSERT_EQ(messages.texts.size(), 1);
    // Paints into a fresh white image of the component's size each time, so dark pixels of one
    // painting cannot be counted in the next.
    auto paint = [this] {
        QImage image(barCode->spWidth(), barCode->spHeight(), QImage::Format_RGB32);
        image.fill(Qt::white);
        vcl::Canvas canvas;
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
        barCode->PaintDesignControl(canvas);
        // The canvas points at the local image and has to let go of it before the image is
        // returned.
        canvas.releaseDevice();
        return image;
    };
    // Counts the pixels with a grey value below 128. The comparison adds 0 or 1, and pale edges do
    // not count.
    auto darkPixels = [](const QImage &aImage) {
        int n = 0;
        for (int y = 0; y < aImage.height(); ++y)
            for (int x = 0; x < aImage.width(); ++x)
                n += qGray(aImage.pixel(x, y)) < 128;
        return n;
    };
    paint();
    paint();
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(darkPixels(paint()), 0) << "no symbol of invalid data, and no outline outside the designer";
    // In the designer the invalid component is outlined.
    barCode->IncludeState(ppcsDesignControls);
    // One upright side of an outline is about spHeight pixels, so more than that means that more
    // than a single line was drawn.
    EXPECT_GT(darkPixels(paint()), barCode->spHeight());
    barCode->ExcludeState(ppcsDesignControls);
    // Valid data paints its bars.
    barCode->SetData(QStringLiteral("AB12"));
    // Code 39 has five bars to a character. AB12 with its start and stop characters makes 30 bars,
    // far more than four columns of full height even with room left for the text.
    EXPECT_GT(darkPixels(paint()), barCode->spHeight() * 4);
}

// ---- sizing ------------------------------------------------------------------------------------------------------

TEST_F(BarCodes, SizesToTheSymbolAndExchangesLengthAndHeightWhenVertical)
{
    barCode->SetData(QStringLiteral("CODE39"));
    const QSize horizontal(barCode->mmWidth(), barCode->mmHeight());
    // The command the component measures itself with. It has to hold a valid symbol, or the sizes
    // compared below would say nothing about bars.
    TppDrawBarCode *measure = barCode->MeasuringCommand();
    ASSERT_TRUE(measure->CodeOK());
    ASSERT_GT(measure->SymbolWidth(), 0);
    // The symbol measured on the printer canvas, or on the design canvas without a printer.
    EXPECT_GT(horizontal.width(), horizontal.height());
    barCode->SetData(QStringLiteral("CODE39CODE39"));
    EXPECT_GT(barCode->mmWidth(), horizontal.width()) << "more data, a longer symbol";
    barCode->SetData(QStringLiteral("CODE39"));
    // The size follows from the data alone: going back to the shorter text gives exactly the first
    // size, with nothing left over from the longer one.
    EXPECT_EQ(QSize(barCode->mmWidth(), barCode->mmHeight()), horizontal);
    barCode->SetOrientation(orTopToBottom);
    // Standing up, the symbol's length becomes the height and its height the width.
    EXPECT_EQ(QSize(barCode->mmWidth(), barCode->mmHeight()), horizontal.transposed());
    barCode->SetOrientation(orRightToLeft);
    // Right to left lies flat again, so length and height return to their places.
    EXPECT_EQ(QSize(barCode->mmWidth(), barCode->mmHeight()), horizontal);
}

TEST_F(BarCodes, AnUpdateSizesOnceAtItsEndAndNotWithoutAutoSize)
{
    barCode->SetData(QStringLiteral("AB"));
    const int shortWidth = barCode->mmWidth();
    // Sizing is put off until the matching EndUpdate, which then measures once for all changes in
    // between.
    barCode->BeginUpdate();
    barCode->SetData(QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(barCode->mmWidth(), shortWidth) << "no sizing inside the update";
    barCode->EndUpdate();
    EXPECT_GT(barCode->mmWidth(), shortWidth);
    barCode->SetAutoSize(false);
    // 50 mm, far from what AB needs, so any sizing that still took place would show in the width.
    barCode->SetmmWidth(50000);
    barCode->SetData(QStringLiteral("AB"));
    EXPECT_EQ(barCode->mmWidth(), 50000);
}

// ---- the stored form ---------------------------------------------------------------------------------------------

TEST_F(BarCodes, ComesBackFromBothTemplateFormsWithItsDataByteForByte)
{
    // Code 128 data with a shift (203) before an ASCII letter: in the code page those two bytes
    // read as one Chinese character unless the data is kept as bytes.
    barCode->SetBarCodeType(bcCode128);
    // After the type, which has just switched it on. The data below names its own sets and must be
    // taken as it stands.
    barCode->SetAutoEncode(false);
    // The literal is split after \xD1 and \xCB because the letters behind them are hex digits. D1,
    // CB, CE and D3 are bytes above ASCII, the ones a conversion through the code page could
    // alter.
    const QString data = bytes("\xD1" "AB\xCB" "C" "cd\xCE" "X\xD3");
    barCode->SetData(QStringLiteral("XX"));
    messages.texts.clear();
    barCode->SetData(data);
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    barCode->SetOrientation(orBottomToTop);
    barCode->SetWideBarRatio(2.5f);
    barCode->SetUnits(utInches);
    // 0.02 inch, read in the units set just before, gives the 508 expected in the stored text.
    barCode->SetBarWidth(0.02f);
    barCode->SetPrintHumanReadable(false);
    auto *upc = add<TppBarCode>(QStringLiteral("ppBarCode2"));
    // First of all, because the type replaces the data by its sample and because Code 39 would
    // refuse the add-on.
    upc->SetBarCodeType(bcUPC_A);
    upc->SetAddOnCode(QStringLiteral("12345"));
    // All twelve digits with the check digit 5 written out, so the data stays valid when the
    // calculation is switched off in the next step.
    upc->SetData(QStringLiteral("012345678905"));
    upc->SetCalcCheckDigit(false);
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();

    const QString text = vcl::AnsiCodec::current().decode(templateBytes(report, ftASCII));
    // The stored values are the ones in thousandths, whatever units the component uses.
    EXPECT_TRUE(text.contains(QStringLiteral("      mmBarWidth = 508\r\n      mmWideBarRatio = 63500\r\n"))) << text.toStdString();
    // On reading, the add-on arrives while the new component is still of its initial type Code 39,
    // which refuses add-ons otherwise. Loading therefore has to take the value without that check,
    // or the 12345 would be lost.
    EXPECT_LT(text.indexOf(QStringLiteral("AddOnCode = '12345'")), text.indexOf(QStringLiteral("BarCodeType = bcUPC_A")));
    // The leading blank keeps the search from matching mmBarWidth and mmWideBarRatio, which are
    // stored.
    EXPECT_FALSE(text.contains(QStringLiteral(" BarWidth =")));
    EXPECT_FALSE(text.contains(QStringLiteral(" WideBarRatio =")));

    // The second pass stores the report as the first has read it, so a value lost in the text form
    // would be missing from the binary form too.
    for (TppFormatType format : {ftASCII, ftBinary}) {
        SCOPED_TRACE(format == ftASCII ? "text form" : "binary form");
        const QByteArray stored = templateBytes(report, format);
        auto *storage = static_cast<TppTemplate *>(report->Template());
        storage->SetFormat(format);
        vcl::MemoryStream stream(stored);
        storage->LoadFromStream(stream);
        // Looked up by name after loading, because the component to examine is the one the
        // template has produced, not the one barCode was set to.
        auto *read = dynamic_cast<TppBarCode *>(form->findComponent(QStringLiteral("ppBarCode1")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->BarCodeType(), bcCode128);
        EXPECT_EQ(read->Data(), data);
        EXPECT_FALSE(read->AutoEncode());
        EXPECT_EQ(read->Orientation(), orBottomToTop);
        EXPECT_EQ(read->mmBarWidth(), 508);
        EXPECT_EQ(read->mmWideBarRatio(), 63500);
        EXPECT_FALSE(read->PrintHumanReadable());
        auto *readUpc = dynamic_cast<TppBarCode *>(form->findComponent(QStringLiteral("ppBarCode2")));
        ASSERT_NE(readUpc, nullptr);
        EXPECT_EQ(readUpc->AddOnCode(), QStringLiteral("12345"));
        EXPECT_FALSE(readUpc->CalcCheckDigit());
        EXPECT_EQ(readUpc->Data(), QStringLiteral("012345678905"));
        // Storing the report once more must give the same bytes, which also covers properties that
        // are not checked one by one above.
        EXPECT_EQ(templateBytes(report, format), stored) << "reads back to the same bytes";
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << "reading asks nothing: " << messages.texts.join(u'|').toStdString();
}

// ---- the DB bar code ---------------------------------------------------------------------------------------------

class DBBarCodes : public BarCodes
{
protected:
    void SetUp() override
    {
        BarCodes::SetUp();
        db = std::make_unique<OrdersDatabase>(form);
        pipeline = db->pipeline(QStringLiteral("ppDBPipeline1"));
        // The bar code of the base fixture sits on the same band. Left visible it would add a
        // second command, and print expects exactly one.
        barCode->SetVisible(false);
        dbBarCode = add<TppDBBarCode>(QStringLiteral("ppDBBarCode1"));
        dbBarCode->SetDataPipeline(pipeline);
        messages.texts.clear();
    }
    void TearDown() override
    {
        // Goes before the base fixture is taken down, the reverse of the order in SetUp.
        db.reset();
        BarCodes::TearDown();
    }
    /// Prints record aId (1-based) and answers the data and CodeOK of the command drawn.
    std::pair<QString, bool> print(int aId)
    {
        // Starts from the first record on each call, so calls do not depend on each other. Record
        // 3 is reached with two steps of Next.
        pipeline->First();
        for (int i = 1; i < aId; ++i)
            pipeline->Next();
        Printing printing(report);
        // Removes the commands of an earlier call, which would otherwise be counted along with the
        // new one.
        page()->ClearDrawCommands();
        band->Generate();
        const QList<TppDrawBarCode *> commands = drawn();
        // No command, or more than one, gives a dash with false, a pair that no expectation in
        // these tests matches.
        if (commands.size() != 1)
            return {QStringLiteral("-"), false};
        return {commands[0]->Data(), commands[0]->CodeOK()};
    }
    std::unique_ptr<OrdersDatabase> db;
    // Comes from db and is usable as long as db exists.
    TppDBPipeline *pipeline = nullptr;
    TppDBBarCode *dbBarCode = nullptr;
};

TEST_F(DBBarCodes, PrintsTheFieldsValueFormattedByItsType)
{
    dbBarCode->SetDataField(QStringLiteral("customer"));
    // Small letters pass as Code 39 data here, as they do in the initial value Barcode.
    EXPECT_EQ(print(1), std::make_pair(QStringLiteral("Acme"), true));
    dbBarCode->SetDataField(QStringLiteral("qty"));
    // The number arrives as bare digits, without decimals or padding that would become part of the
    // symbol.
    EXPECT_EQ(print(3), std::make_pair(QStringLiteral("7"), true));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(DBBarCodes, ANullFieldOrTextItsSymbologyCannotHoldPrintsNothing)
{
    dbBarCode->SetDataField(QStringLiteral("amount"));
    // The amount of record 5 is null. A command is still drawn, with empty data and CodeOK false,
    // so print does not answer with its dash.
    const auto null = print(5);
    EXPECT_EQ(null.first, QString());
    EXPECT_FALSE(null.second);
    // Chinese text is refused by Code 39 and by Code 128 with its sets chosen automatically: as
    // code-page bytes it could pass for set A controls and start codes.
    dbBarCode->SetDataField(QStringLiteral("customer"));
    const auto chinese = print(3);
    // The command gets the field's text unchanged, although no symbol can be made of it.
    EXPECT_EQ(chinese.first, QStringLiteral("北方公司"));
    EXPECT_FALSE(chinese.second);
    dbBarCode->SetBarCodeType(bcCode128);
    ASSERT_TRUE(dbBarCode->AutoEncode());
    EXPECT_EQ(print(3), std::make_pair(QStringLiteral("北方公司"), false));
    // The same component prints the next suitable record normally; a refused value leaves nothing
    // behind.
    EXPECT_EQ(print(1), std::make_pair(QStringLiteral("Acme"), true)) << "and takes plain text";
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(DBBarCodes, WithoutDataTheDesignerShowsTheSampleOfItsSymbology)
{
    dbBarCode->SetDataPipeline(nullptr);
    EXPECT_EQ(dbBarCode->GetData(), QStringLiteral("DBBarCode"));
    // The sample follows the type also while no data is connected, and GetCaption shows the same
    // text.
    dbBarCode->SetBarCodeType(bcEAN_8);
    EXPECT_EQ(dbBarCode->GetData(), QStringLiteral("20123451"));
    EXPECT_EQ(dbBarCode->GetCaption(), QStringLiteral("20123451"));
}

// ---- read back by a scanner ----------------------------------------------------------------------------------

struct ScanCase
{
    const char *name;
    TppBarCodeType type;
    // Left empty, the sample of the symbology is printed.
    QString data;
    QString addOn;
    TppBarCodeOrientation orientation;
    // What zbarimg reports: the symbol's text and, where there is one, the add-on as an entry of
    // its own.
    QStringList read;
};
// The check digits are computed while printing and appear in what is read. 590123412345 gives 17 +
// 3 * 22 = 83 and so the digit 7; 03600029145 gives 3 * 14 + 16 = 58 and so the digit 2. The set
// characters of the Code 128 sample steer the scanner and are not part of its text.
const ScanCase kScans[] = {
    {"Code39", bcCode39, "FOLIONEX-39", "", orLeftToRight, {"FOLIONEX-39"}},
    {"Code128Sample", bcCode128, "", "", orTopToBottom, {"1234 abcd"}},
    // Blanks only: data the rules take, printed as the symbol it makes.
    {"Code39Blanks", bcCode39, "   ", "", orLeftToRight, {"   "}},
    {"Code128Blanks", bcCode128, "  ", "", orLeftToRight, {"  "}},
    {"EAN13WithAddOn", bcEAN_13, "590123412345", "12", orRightToLeft, {"5901234123457", "12"}},
    // zbar reports UPC-A in its EAN-13 form.
    {"UPCAWithAddOn", bcUPC_A, "03600029145", "90000", orBottomToTop, {"0036000291452", "90000"}},
};
class BarCodeScans : public BarCodes, public ::testing::WithParamInterface<ScanCase>
{
};

TEST_P(BarCodeScans, APrintedComponentReadsBackAsItsData)
{
    const ScanCase &c = GetParam();
    barCode->SetBarCodeType(c.type);
    if (!c.data.isEmpty())
        barCode->SetData(c.data);
    // Called for all rows. An empty add-on has to pass silently even for a symbology that has
    // none, as the assertion on the messages below requires.
    barCode->SetAddOnCode(c.addOn);
    barCode->SetOrientation(c.orientation);
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
    {
        Printing printing(report);
        band->Generate();
    }
    ASSERT_EQ(drawn().size(), 1);
    TppDrawBarCode *command = drawn()[0];
    ASSERT_TRUE(command->CodeOK());
    QStringList read = zbarRead(renderBarCode(command, 300, 75));
    // Both lists are sorted, so the order in which symbol and add-on are reported does not matter.
    read.sort();
    QStringList expected = c.read;
    expected.sort();
    EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(BarCode, BarCodeScans, ::testing::ValuesIn(kScans));

// ---- preview and paper ---------------------------------------------------------------------------------------

/// The leftmost and rightmost dark columns of aImage inside aArea.
std::pair<int, int> inkedColumns(const QImage &aImage, const QRect &aArea)
{
    // Clipped to the image, since reading a pixel outside it is not allowed.
    const QRect area = aArea.intersected(aImage.rect());
    // Stays -1 when no column is dark; callers test for this before they subtract.
    int left = -1;
    int right = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(aImage.pixel(x, y)) < 128) {
                // Set by the first dark column alone, while right moves on with each further one.
                // One dark pixel settles a column, hence the break.
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

/// A Code 39 "ABC123" with 0.33 mm bars (no text) on a report for the "Folionex PDF" printer, whose
/// 1200 dpi make every module 16 printer pixels: the preview at 100 % shows the symbol as wide as
/// the paper has it, both drawn by the real page engine.
TEST(BarCodeOnThePage, IsAsWideInThePreviewAsOnPaper)
{
    QTemporaryDir out;
    auto pdf = std::make_unique<vcl::PdfPrinterBackend>(out.path());
    // Read before the backend is moved away, after which pdf is empty.
    const QString printerName = pdf->name();
    vcl::setPrinterBackend(std::move(pdf));
    // The list has to learn of the new backend's printer before the report can choose it by name.
    ppPrinterList()->Refresh();
    auto *form = vcl::make<vcl::Component>();
    auto *report = vcl::make<TppReport>(form);
    report->setName(QStringLiteral("ppReport1"));
    report->PrinterSetup()->setPrinterName(printerName);
    report->PrinterSetup()->setPaperName(QStringLiteral("A4"));
    auto *detail = vcl::make<TppDetailBand>(form);
    detail->SetReport(report);
    detail->SetmmHeight(30000);
    auto *barCode = vcl::make<TppBarCode>(form);
    barCode->setName(QStringLiteral("ppBarCode1"));
    barCode->SetBand(detail);
    barCode->SetUnits(utMillimeters);
    barCode->SetBarCodeType(bcCode39);
    barCode->SetData(QStringLiteral("ABC123"));
    // 0.33 mm at 1200 dpi is 15.6 printer pixels, which makes the whole 16 of a module.
    barCode->SetBarWidth(0.33f);
    barCode->SetPrintHumanReadable(false);
    barCode->SetmmBounds(20000, 5000, 80000, 15000);
    ASSERT_EQ(barCode->mmBarWidth(), 330);

    // The preview at 100 %, between the band's top and bottom on the first page.
    auto *viewer = vcl::make<TppViewer>();
    viewer->Control()->resize(1000, 1300);
    viewer->Control()->show();
    viewer->CreateControls();
    viewer->SetZoomSetting(zs100Percent);
    viewer->SetReport(report);
    report->PrintToDevices();
    TppScreenDevice *screen = viewer->ScreenDevice();
    // At any other zoom a preview pixel would not match a pixel of the page rendered at the
    // screen's resolution.
    ASSERT_EQ(screen->CalculatedZoom(), 100);
    const int ppi = vcl::Application::screenPixelsPerInch();
    const int marginTop = ppUnitsToScreenPixels(utMMThousandths, axVertical, nullptr,
                                                float(report->PrinterSetup()->PageDef()->mmMarginTop()));
    // The band's 30 mm below the top margin, inside the page's frame.
    const QRect band(0, marginTop, ppi * 180 / 25, ppi * 30 / 25);
    // The preview bitmap has the page at an offset, so the band is moved by the page's origin. The
    // 2 extra pixels keep the frame's left line from being taken for ink.
    const auto [shownLeft, shownRight] = inkedColumns(screen->Bitmap(), band.translated(screen->OriginX() + 2, screen->OriginY()));
    // The columns are plain numbers by now, so the viewer can go before the report is printed to
    // the file.
    viewer->free();
    ASSERT_GE(shownLeft, 0) << "the preview shows the symbol";

    // The paper: the PDF the printer wrote, rendered at the screen's resolution.
    const QString file = out.filePath(QStringLiteral("barcode.pdf"));
    testsupport::printToFile(report, file);
    // The report and its parts were made with this form, and they go before the printer backend
    // they were set up for is withdrawn.
    form->free();
    vcl::setPrinterBackend(nullptr);
    // Refreshed again, so the printer list does not keep naming the printer of a backend that is
    // gone.
    ppPrinterList()->Refresh();
    // Rendering at the screen's own resolution makes the two pixel counts comparable. With
    // -singlefile the output is called page.png, without a page number.
    testsupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(ppi), QStringLiteral("-png"),
                                                      QStringLiteral("-singlefile"), file, out.filePath(QStringLiteral("page"))});
    const QImage paper(out.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(paper.isNull()) << "pdftoppm rendered the page";
    // The same band without the offset, because the rendered image starts at the corner of the
    // paper.
    const auto [printedLeft, printedRight] = inkedColumns(paper, band);
    ASSERT_GE(printedLeft, 0) << "the paper shows the symbol";

    // About 170 pixels of bars at 96 dpi; measured at the screen's own resolution the preview
    // showed 158.
    EXPECT_NEAR(shownRight - shownLeft, printedRight - printedLeft, 1)
        << "shown " << shownRight - shownLeft + 1 << " pixels, printed " << printedRight - printedLeft + 1;
}

} // namespace
