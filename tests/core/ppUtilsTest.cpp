// tests/core/ppUtilsTest.cpp
// The shared helpers: names for new components, page lists, version numbers, padding for text
// export, stream look-ahead, handlers bound by stored names and the system variable texts.
#include "core/ppUtils.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

class TTestLabel : public vcl::Component
{
    VCL_CLASS(TTestLabel, vcl::Component)
};
VCL_DEFINE_CLASS(TTestLabel)

class TTestDBLabel : public TTestLabel
{
    // Derives from TTestLabel, not directly from Component, so that DescendantCounts has a sibling
    // that is also a TTestLabel.
    VCL_CLASS(TTestDBLabel, TTestLabel)
};
VCL_DEFINE_CLASS(TTestDBLabel)

class TTestShape : public vcl::Component
{
    // Not related to TTestLabel, so its names must not take numbers away from labels.
    VCL_CLASS(TTestShape, vcl::Component)
};
VCL_DEFINE_CLASS(TTestShape)

// ---- Unique names -----------------------------------------------------------------------------------

struct Sibling
{
    // Tells the test which class to create for the sibling.
    enum Kind { Label, DBLabel, Shape } kind;
    const char *name;
};

struct UniqueNameCase
{
    const char *name;
    std::vector<Sibling> siblings;
    // The name a new TTestLabel should get for the base "Label".
    QString expected;
};

// The suffix is compared as a number, not as text: "Label01" takes 1 and "Label002" takes 2, so
// the next name is "Label3". Numbers 1, 2 and 4 leave the gap at 3. A suffix that is missing,
// zero, not purely digits or too large takes no number. A shape called "Label1" doesn't block the
// name, whereas a descendant of the label class does.
const UniqueNameCase kUniqueNames[] = {
    {"None", {}, "Label1"},
    {"FirstGap", {{Sibling::Label, "Label1"}, {Sibling::Label, "Label2"}, {Sibling::Label, "Label4"}}, "Label3"},
    {"OtherSuffixIgnored", {{Sibling::Label, "Label1"}, {Sibling::Label, "Labelx"}, {Sibling::Label, "Label2x"}}, "Label2"},
    {"OtherClassDoesNotCount", {{Sibling::Shape, "Label1"}}, "Label1"},
    {"DescendantCounts", {{Sibling::DBLabel, "Label1"}}, "Label2"},
    {"LeadingZerosCount", {{Sibling::Label, "Label01"}, {Sibling::Label, "Label002"}}, "Label3"},
    {"ZeroIsNoNumber", {{Sibling::Label, "Label0"}}, "Label1"},
    {"CaseIgnored", {{Sibling::Label, "LABEL1"}, {Sibling::Label, "label2"}}, "Label3"},
    {"HugeNumberIgnored", {{Sibling::Label, "Label1"}, {Sibling::Label, "Label99999999999999999999999"}}, "Label2"},
    {"BaseAloneIgnored", {{Sibling::Label, "Label"}}, "Label1"},
};

class UniqueName : public ::testing::TestWithParam<UniqueNameCase> {};

TEST_P(UniqueName, TakesTheSmallestFreeNumberAmongItsClass)
{
    auto *owner = vcl::make<vcl::Component>();
    for (const Sibling &s : GetParam().siblings) {
        // The switch covers the three kinds of Sibling, so the pointer is set before it is used.
        vcl::Component *c = nullptr;
        switch (s.kind) {
        case Sibling::Label: c = vcl::make<TTestLabel>(owner); break;
        case Sibling::DBLabel: c = vcl::make<TTestDBLabel>(owner); break;
        case Sibling::Shape: c = vcl::make<TTestShape>(owner); break;
        }
        c->setName(s.name);
    }
    // Already owned but not yet named, so the search meets the component itself among the owner's
    // components.
    auto *fresh = vcl::make<TTestLabel>(owner);
    EXPECT_EQ(ppGetUniqueName(owner, "Label", fresh), GetParam().expected);
    // Frees the siblings and the new label too, as the owner destroys the components it owns.
    owner->free();
}

INSTANTIATE_TEST_SUITE_P(Utils, UniqueName, ::testing::ValuesIn(kUniqueNames),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(UniqueNameEdges, ItsOwnNameDoesNotClashAndNoOwnerKeepsTheBase)
{
    auto *owner = vcl::make<vcl::Component>();
    auto *label = vcl::make<TTestLabel>(owner);
    label->setName("Label1");
    // The component being named is left out of the search. Otherwise its own "Label1" would push
    // it on to "Label2".
    EXPECT_EQ(ppGetUniqueName(owner, "Label", label), "Label1");
    // Without an owner there are no siblings to compare with, and the base comes back with no
    // number.
    EXPECT_EQ(ppGetUniqueName(nullptr, "Label", label), "Label");
    owner->free();
}

TEST(ClassNames, BaseAndShortNames)
{
    auto *label = vcl::make<TTestLabel>();
    // The base name drops the leading T only. The short name below lacks three characters, the
    // length of a Tpp prefix, so "TTestLabel" loses "TTe" and becomes "stLabel".
    EXPECT_EQ(ppGetClassBaseName(TTestLabel::staticClassInfo()), "TestLabel");
    EXPECT_EQ(ppGetShortClassName(label), "stLabel");
    label->free();
}

// ---- Page lists ---------------------------------------------------------------------------------------

struct PageListCase
{
    const char *name;
    QString text;
    QStringList pages; // trimmed
};

// "3-5-7" gives 3, 4, 5 from the first range and then 7 by itself, without 6. A descending range
// isn't expanded and keeps just its ends. A blank ends a number, so the dash in "1 -3" joins
// nothing. 99999999 is the highest page; larger numbers are dropped, including digit runs too long
// for an integer type.
const PageListCase kPageLists[] = {
    {"ListAndRange", "1,3,5-8", {"1", "3", "5", "6", "7", "8"}},
    {"DescendingRangeKeepsEnds", "8-5", {"5", "8"}},
    {"ChainedRange", "3-5-7", {"3", "4", "5", "7"}},
    {"Zero", "0", {"0"}},
    {"DuplicatesSorted", "2,2,1", {"1", "2"}},
    {"BlanksSeparate", " 12 3  ", {"3", "12"}},
    {"NumericNotTextOrder", "10,9,100", {"9", "10", "100"}},
    {"DashAfterBlankIsNoRange", "1 -3", {"1", "3"}},
    {"OpenRange", "5-", {"5"}},
    {"Empty", "", {}},
    {"NoDigits", "a-b,", {}},
    {"HighestPage", "99999999", {"99999999"}},
    {"AboveHighestDropped", "100000000,2", {"2"}},
    {"LongDigitRunNoOverflow", "99999999999999999999999999,4", {"4"}},
};

class PageList : public ::testing::TestWithParam<PageListCase> {};

TEST_P(PageList, NamesThePagesInNumericOrder)
{
    vcl::StringList list;
    // Shows that the parser empties the list first; a leftover entry would break the comparison.
    list.add("stale");
    ppParsePageList(GetParam().text, list, true);
    EXPECT_EQ(list.toStringList(), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Utils, PageList, ::testing::ValuesIn(kPageLists),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(PageListKeys, AreRightAlignedInEightCharactersUnlessTrimmed)
{
    vcl::StringList list;
    ppParsePageList("12,3", list, false);
    // Padding makes text order equal page order: a blank sorts before a digit, so "       3" comes
    // before "      12", whereas plain "12" would come before "3". Eight characters are exactly
    // enough for the highest page, 99999999.
    EXPECT_EQ(list.toStringList(), QStringList({"       3", "      12"}));
}

// The cap limits how far a range is expanded, so a few typed characters can't fill the list with
// millions of entries.
TEST(PageListBounds, AHugeRangeStopsAtTheCap)
{
    vcl::StringList list;
    ppParsePageList("1-2000000000", list, true);
    // 2000000000 is above the highest page; the range is expanded up to the cap only.
    EXPECT_EQ(list.count(), kPPMaxPageListRange);
    // The last entry equals the count, so the list holds the pages from 1 up to the cap.
    EXPECT_EQ(list[list.count() - 1], QString::number(kPPMaxPageListRange));

    ppParsePageList("3-50000000", list, true);
    // The pages 3 up to the cap make cap - 2 entries, and the upper end adds one more. Unlike in
    // the call above, 50000000 is itself a valid page, so it is kept although the pages in between
    // are left out.
    EXPECT_EQ(list.count(), kPPMaxPageListRange - 1);
    EXPECT_EQ(list[0], "3");
    EXPECT_EQ(list[list.count() - 1], "50000000");
}

// ---- Version numbers ---------------------------------------------------------------------------------

struct VersionCase
{
    const char *name;
    QString text;
    // Major version times 1000 plus the first three decimals, so that versions compare as plain
    // integers.
    int number;
};

// Decimals are filled up to three digits: "6.02" is 6 * 1000 + 20 = 6020 and "1.27" is 1270.
// Further digits are cut off, so "6.0251" gives 6025. An empty text is 0, text after the number is
// ignored, and a major number that is too large stops at the greatest 32-bit integer.
const VersionCase kVersions[] = {
    {"Current", "6.02", 6020},
    {"Stored5", "5.0", 5000},
    {"One", "1.0", 1000},
    {"Empty", "", 0},
    {"TrailingText", "6.02 beta", 6020},
    {"ThreeDecimals", "3.998", 3998},
    {"TwoDecimals", "1.27", 1270},
    {"NoPoint", "6", 6000},
    {"TrailingPoint", "6.", 6000},
    {"TwoDigitMajor", "10.0", 10000},
    {"TwoDigitMajorMinor", "10.02", 10020},
    {"FourDecimalsKeepOrder", "6.0251", 6025},
    {"NineteenDigitsSaturate", "9999999999999999999", 2147483647},
    {"LongDecimalsNoOverflow", "7.000000000000000001", 7000},
};

class VersionNumber : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionNumber, ReadsTheStoredVersion)
{
    EXPECT_EQ(ppVersionToNumber(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Utils, VersionNumber, ::testing::ValuesIn(kVersions),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(VersionNumberErrors, TwoPointsRaiseTheConversionError)
{
    // Trailing text is tolerated, as in "6.02 beta", but a second decimal point is an error.
    EXPECT_THROW(ppVersionToNumber("3.5.1"), vcl::EConvertError);
}

// Guards the order across a change in the number of digits: "10.0" becomes 10000 and is above
// 6020, while a text comparison would place it before "6.02".
TEST(VersionNumberOrder, NewerVersionsNeverReadAsOlderThanTheCurrentOne)
{
    for (const char *v : {"6.03", "7.0", "10.0", "12.5", "99.99"})
        EXPECT_GT(ppVersionToNumber(v), 6020) << v;
}

// ---- Padding for fixed-length text export ----------------------------------------------------------------

struct PadCase
{
    const char *name;
    QString text;
    // Counted in bytes of the code page, not in characters.
    int width;
    // 0 justifies left, 1 justifies right and 2 centers.
    int alignment;
    QString expected;
};

// When centering, the odd blank goes to the right: "abc" in 6 has three to fill, one before and
// two after. A character that doesn't fit whole is dropped and its place filled with blanks: in
// width 3 the first Chinese character uses two bytes, the second would need a fourth, and one
// blank completes the field. With right justification that blank goes in front.
const PadCase kPads[] = {
    {"Exact", "abc", 3, 0, "abc"},
    {"CutToWidth", "abc", 2, 0, "ab"},
    {"LeftJustified", "abc", 5, 0, "abc  "},
    {"RightJustified", "abc", 5, 1, "  abc"},
    {"CenteredOneMissing", "abc", 4, 2, "abc "},
    {"CenteredThreeMissing", "abc", 6, 2, " abc  "},
    {"CenteredFiveMissing", "abc", 8, 2, "  abc   "},
    // Chinese characters take two bytes of the code page, as the export writes them.
    {"ChineseCountsBytes", "报表", 6, 0, "报表  "},
    {"ChineseExact", "报表", 4, 1, "报表"},
    {"ChineseNeverCutInHalf", "报表", 3, 0, "报 "},
    {"ChineseCutRightJustified", "a报表", 4, 1, " a报"},
    {"ZeroWidth", "abc", 0, 0, ""},
};

class PadString : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadString, FitsTheTextToTheWidthInBytes)
{
    const PadCase &c = GetParam();
    const QString padded = ppPadString(c.text, c.width, c.alignment);
    EXPECT_EQ(padded, c.expected);
    if (c.width > 0) {
        // Measured again after encoding, because the number of characters in the result says
        // nothing about its bytes once Chinese text is involved.
        EXPECT_EQ(vcl::AnsiString(padded).byteLength(), c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Utils, PadString, ::testing::ValuesIn(kPads),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Texts and lists -------------------------------------------------------------------------------------

TEST(TextHelpers, CommaTextRemoveCharAndFilePath)
{
    vcl::StringList list;
    ppCommaTextToList("a,,b,", list);
    // The empty entry between two commas is kept, but a comma at the very end doesn't add one.
    EXPECT_EQ(list.toStringList(), QStringList({"a", "", "b"}));
    ppCommaTextToList(" x , y", list);
    // The second call replaces the earlier entries, and blanks around an entry are kept.
    EXPECT_EQ(list.toStringList(), QStringList({" x ", " y"}));
    EXPECT_EQ(ppRemoveChar(u',', "1,234,5"), "12345");
    EXPECT_EQ(ppExtractFilePath("C:\\Reports\\a.rtm"), "C:\\Reports\\");
    EXPECT_EQ(ppExtractFilePath("a.rtm"), "");
    EXPECT_EQ(ppExtractFilePath("/home/ann/reports/a.txt"), "/home/ann/reports/");
    // The path is cut after the last separator, so the backslash inside the folder name stays
    // where it is.
    EXPECT_EQ(ppExtractFilePath("/home/ann/r.d\\x/a.txt"), "/home/ann/r.d\\x/");
    EXPECT_TRUE(ppTextEqual("ppLabel1", "PPLABEL1"));
    EXPECT_FALSE(ppTextEqual("Label1", "Label10"));
}

TEST(TextHelpers, StringsToStreamWritesCodePageLinesWithCrLf)
{
    vcl::StringList list;
    list.setStrings({"报表", "b"});
    // The old content is 11 bytes long and the new one 9 (four for the Chinese text, one for the
    // b, two line ends). Overwriting without clearing the stream would leave two old bytes behind
    // and fail the comparison.
    vcl::MemoryStream stream(QByteArray("old content"));
    ppStringsToStream(&list, &stream);
    EXPECT_EQ(stream.bytes(), vcl::AnsiCodec::current().encode("报表") + "\r\nb\r\n");
    ppStringsToStream(nullptr, &stream); // nothing, no crash
}

TEST(TextHelpers, LocalizeDecimalPointReplacesTheFirstPointOnly)
{
    // Changes the shared settings, which is why they are reset below, before the results are
    // compared and before another test can read them.
    vcl::formatSettings().decimalSeparator = u',';
    vcl::StringList list;
    list.setStrings({"1.5", "2.25.1", "3"});
    ppLocalizeDecimalPoint(list);
    vcl::resetFormatSettings();
    EXPECT_EQ(list.toStringList(), QStringList({"1,5", "2,25.1", "3"}));
}

TEST(TextHelpers, StrToDateTimeRaisesTheConversionError)
{
    // 29 February exists in 2024, so the leap day has to be accepted.
    EXPECT_EQ(ppStrToDateTime("2024-02-29 13:05:00"), QDateTime(QDate(2024, 2, 29), QTime(13, 5)));
    EXPECT_THROW(ppStrToDateTime("not a date"), vcl::EConvertError);
}

// ---- Reading from a component stream ---------------------------------------------------------------------

/// The property list of "object A: TB" with `properties`, positioned at its first property.
struct PropertyList
{
    // Converts the text, rewinds and then reads the signature, the class and the name, in the
    // order the stream stores them. The next read is then the first property's name, or the end of
    // the list if there are no properties.
    explicit PropertyList(const QByteArray &properties)
    {
        vcl::MemoryStream text("object A: TB\r\n" + properties + "end\r\n");
        vcl::objectTextToBinary(text, binary);
        binary.setPosition(0);
        reader.readSignature();
        reader.readStr(); // class
        reader.readStr(); // name
    }
    // Has to stay declared before the reader, whose initializer refers to it: members are
    // constructed in declaration order and destroyed in reverse.
    vcl::MemoryStream binary;
    vcl::Reader reader{binary};
};

struct IntegerValueCase
{
    const char *name;
    QByteArray value;
    int32_t expected;
};

// Floats lose their fraction toward zero, so -2.7 gives -2 and not -3. Values beyond 32 bits stop
// at the nearest limit. The lower limit is written as a subtraction because 2147483648 on its own
// doesn't fit an int.
const IntegerValueCase kIntegerValues[] = {
    {"Integer", "1234", 1234},
    {"Negative", "-7", -7},
    {"FloatTruncated", "2.7", 2},
    {"NegativeFloatTowardZero", "-2.7", -2},
    {"FloatAboveRangeClamped", "1e20", 2147483647},
    {"FloatBelowRangeClamped", "-1e20", -2147483647 - 1},
};

class IntegerValue : public ::testing::TestWithParam<IntegerValueCase> {};

TEST_P(IntegerValue, ReadsIntegersAndTruncatesFloats)
{
    PropertyList list("  mmWidth = " + GetParam().value + "\r\n");
    // The name has to be read first, since ppReadIntegerValue expects the reader to stand at the
    // value.
    EXPECT_EQ(list.reader.readStr(), "mmWidth");
    EXPECT_EQ(ppReadIntegerValue(list.reader), GetParam().expected);
    // The value has to be consumed completely, whichever form it was stored in, or the following
    // property would be read from the wrong place.
    EXPECT_TRUE(list.reader.endOfList());
}

INSTANTIATE_TEST_SUITE_P(Utils, IntegerValue, ::testing::ValuesIn(kIntegerValues),
                         [](const auto &i) { return std::string(i.param.name); });

struct IdentCase
{
    const char *name;
    QByteArray properties;
    QString expected;
};

// Only a value stored as an identifier counts; a quoted string and nil both answer empty. From a
// dotted identifier the part after the dot is returned. The search also has to step over values of
// other kinds on its way, such as the string list in Missing.
const IdentCase kIdents[] = {
    {"DottedIdentifier", "  UserName = 'Label1'\r\n  DataPipeline = Form1.ppDBPipeline1\r\n  Left = 3\r\n", "ppDBPipeline1"},
    {"PlainIdentifier", "  DataPipeline = ppDBPipeline1\r\n", "ppDBPipeline1"},
    {"StoredAsString", "  DataPipeline = 'ppDBPipeline1'\r\n", ""},
    {"Nil", "  DataPipeline = nil\r\n", ""},
    {"Missing", "  Left = 3\r\n  Lines.Strings = (\r\n    'a')\r\n", ""},
    {"NameIsCaseSensitive", "  datapipeline = ppDBPipeline1\r\n", ""},
    {"NoProperties", "", ""},
};

class IdentProperty : public ::testing::TestWithParam<IdentCase> {};

TEST_P(IdentProperty, LooksAheadAndPutsTheReaderBack)
{
    PropertyList list(GetParam().properties);
    const qint64 start = list.reader.position();
    EXPECT_EQ(ppReadIdentProperty(list.reader, "DataPipeline"), GetParam().expected);
    // Whatever the look-ahead passed over still has to be read by the normal property loop, so the
    // position must be unchanged for each outcome, found or not.
    EXPECT_EQ(list.reader.position(), start);
}

INSTANTIATE_TEST_SUITE_P(Utils, IdentProperty, ::testing::ValuesIn(kIdents),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(IdentPropertyMalformed, AnswersEmptyAndLeavesTheErrorToTheRead)
{
    PropertyList list("  Left = 3\r\n  DataPipeline = ppDBPipeline1\r\n");
    QByteArray cut = list.binary.bytes();
    // indexOf finds the start of the twelve-character property name, so two bytes remain after it
    // and the identifier's own text is gone.
    cut.truncate(cut.indexOf("DataPipeline") + 14); // inside the identifier's length
    vcl::MemoryStream stream(cut);
    vcl::Reader reader(stream);
    reader.readSignature();
    reader.readStr();
    reader.readStr();
    const qint64 start = reader.position();
    // The look-ahead runs off the end of the stream, yet it must answer empty without throwing and
    // still restore the position.
    EXPECT_EQ(ppReadIdentProperty(reader, "DataPipeline"), "");
    EXPECT_EQ(reader.position(), start);
}

// ---- Handlers bound by stored names ------------------------------------------------------------------

/// A window owning a report: it publishes a report event handler and its own command handlers.
class TTestWindow : public vcl::Component
{
    VCL_CLASS(TTestWindow, vcl::Component)
public:
    static void describe(vcl::ClassBuilder<TTestWindow> &b)
    {
        // Both methods are published, but only this one is also declared through
        // ppRegisterEventHandler in the fixture. The tests turn on that difference.
        b.method("ppReport1BeforePrint", &TTestWindow::reportBeforePrint);
        b.method("Button5Click", &TTestWindow::exitClick);
    }
    void reportBeforePrint(vcl::Object *) { ++beforePrint; }
    void exitClick(vcl::Object *) { ++exits; }
    // Counts the calls, as exits does, so a test can tell which handler ran and how often.
    int beforePrint = 0;
    int exits = 0;
};
VCL_DEFINE_CLASS(TTestWindow)

class TTestReport : public vcl::Component
{
    VCL_CLASS(TTestReport, vcl::Component)
public:
    static void describe(vcl::ClassBuilder<TTestReport> &b) { b.event("BeforePrint", &TTestReport::beforePrint); }
    vcl::NotifyEvent beforePrint;
};
VCL_DEFINE_CLASS(TTestReport)

class StoredHandlers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reader creates the report from the class name in the text, so the class has to be
        // registered before anything is read.
        vcl::ClassRegistry::registerClass(TTestReport::staticClassInfo());
        ppRegisterEventHandler(TTestWindow::staticClassInfo(), "ppReport1BeforePrint");
        window = vcl::make<TTestWindow>();
        window->setName("Form1");
    }
    void TearDown() override
    {
        // The window goes first and then both registrations are undone, since the registries
        // outlive the fixture and would carry over into later tests.
        window->free();
        ppUnRegisterEventHandler(TTestWindow::staticClassInfo(), "ppReport1BeforePrint");
        vcl::ClassRegistry::unregisterClass(TTestReport::staticClassInfo());
    }
    /// Reads a report naming `handler` for BeforePrint, owned by the window, and fires the event.
    void readAndFire(const QByteArray &handler)
    {
        vcl::MemoryStream text("object ppReport1: TTestReport\r\n  BeforePrint = " + handler + "\r\nend\r\n");
        vcl::MemoryStream binary;
        vcl::objectTextToBinary(text, binary);
        binary.setPosition(0);
        vcl::Reader reader(binary);
        // The root is the object in which the stored method names are looked up; the owner set
        // below is the one the new report will belong to.
        reader.setRoot(window);
        reader.setOwner(window);
        // Has to come before readComponent, because the handler names are resolved while the
        // component is being read.
        ppRestrictStoredHandlers(reader);
        reader.readSignature();
        auto *report = static_cast<TTestReport *>(reader.readComponent(nullptr));
        // With a refused or unknown name the event stays unassigned and firing it does nothing, so
        // the test can look at the counters afterwards.
        report->beforePrint(report);
        report->free();
    }
    TTestWindow *window = nullptr;
};

TEST_F(StoredHandlers, OnlyDeclaredReportHandlersResolve)
{
    EXPECT_TRUE(ppGetMethodByName(window, "ppReport1BeforePrint").isAssigned());
    // Handler names are matched without regard to case.
    EXPECT_TRUE(ppGetMethodByName(window, "PPREPORT1BEFOREPRINT").isAssigned());
    // Published by the window but not declared as a report handler, so it isn't found; publishing
    // alone is not enough.
    EXPECT_FALSE(ppGetMethodByName(window, "Button5Click").isAssigned());
    EXPECT_FALSE(ppGetMethodByName(window, "NoSuchMethod").isAssigned());
    EXPECT_FALSE(ppGetMethodByName(nullptr, "ppReport1BeforePrint").isAssigned());
    // A name can be declared only if the class publishes a method for it.
    EXPECT_THROW(ppRegisterEventHandler(TTestWindow::staticClassInfo(), "NoSuchMethod"), vcl::EPropertyError);
}

TEST_F(StoredHandlers, ATemplateCannotRunTheWindowsCommands)
{
    // Shows first that a declared handler does run. Without this step the unchanged counters below
    // would prove nothing.
    readAndFire("ppReport1BeforePrint");
    EXPECT_EQ(window->beforePrint, 1);
    readAndFire("Button5Click");
    // A name the window doesn't know is passed over like the undeclared one: reading finishes
    // without an exception.
    readAndFire("UnknownHandler");
    EXPECT_EQ(window->exits, 0);
    EXPECT_EQ(window->beforePrint, 1);
}

// ---- Properties by name ------------------------------------------------------------------------------------

TEST(PropertiesByName, MissingPropertiesGiveZeroAndSetNothing)
{
    auto *label = vcl::make<TTestLabel>();
    label->setName("Label1");
    EXPECT_TRUE(ppHasProperty(label, "Tag"));
    EXPECT_FALSE(ppHasProperty(label, "Caption"));
    EXPECT_FALSE(ppHasProperty(nullptr, "Tag"));
    ppSetOrdPropValue(label, "Tag", 7);
    // The property is found although the case differs from the published "Tag".
    EXPECT_EQ(ppGetOrdPropValue(label, "tag"), 7);
    EXPECT_EQ(ppGetOrdPropValue(label, "Caption"), 0);
    EXPECT_EQ(ppGetStrPropValue(label, "Caption"), "");
    EXPECT_EQ(ppGetStrPropValue(label, "Tag"), ""); // not a string
    ppSetStrPropValue(label, "Caption", "x");
    ppSetStrPropValue(label, "Tag", "x");
    // The label has no such property, so the call has to do nothing, like the two string setters
    // above. The final check shows that Tag kept its 7 and wasn't touched by the string "x".
    ppSetMethodPropValue(label, "OnPrint", {});
    EXPECT_EQ(label->tag(), 7);
    label->free();
}

TEST(EnumNames, ListsEveryValueName)
{
    vcl::StringList list;
    list.add("stale");
    ppGetEnumNames(*vcl::typeInfoOf<TppDuplexType>(), list);
    EXPECT_EQ(list.toStringList(), QStringList({"dpNone", "dpHorizontal", "dpVertical"}));
    EXPECT_EQ(ppGetEnumName(*vcl::typeInfoOf<TppVarEventType>(), veReportEnd), "veReportEnd");
    // An ordinal outside the type gives an empty name instead of reading past the names.
    EXPECT_EQ(ppGetEnumName(*vcl::typeInfoOf<TppVarEventType>(), 99), "");
}

// ---- Calculation types and system variable texts -----------------------------------------------------------

TEST(CalcTypes, MapOntoTheSystemVariableTypes)
{
    // The ordinals of the two types part at 2, where TppVarType has vtDocumentName and TppCalcType
    // has ctPrintDateTime, so a plain cast would give wrong results. ctCustom has no counterpart
    // and falls back to vtDate.
    const std::vector<std::pair<TppCalcType, TppVarType>> map = {
        {ctDate, vtDate},         {ctDateTime, vtDateTime}, {ctPrintDateTime, vtPrintDateTime},
        {ctPageCount, vtPageCount}, {ctPageSet, vtPageSet}, {ctPageSetDesc, vtPageSetDesc},
        {ctPageNo, vtPageNo},     {ctPageNoDesc, vtPageNoDesc}, {ctTime, vtTime},
        {ctCustom, vtDate},
    };
    for (const auto &[calc, var] : map)
        EXPECT_EQ(ppCalcTypeToVarType(calc), var) << calc;
}

struct SystemVariableCase
{
    const char *name;
    TppCalcType calcType;
    // False stands for the design view, where page values show as 1 whatever page and count are
    // passed.
    bool printing;
    QString expected;
};

// The cases run with page 3 of 12 and a fixed print time. The expected date text shows the hour
// without a leading zero, 8:30:05.
const SystemVariableCase kSystemVariables[] = {
    {"PageCountPrinting", ctPageCount, true, "12"},
    {"PageCountDesign", ctPageCount, false, "1"},
    {"PageSet", ctPageSet, true, "3 / 12"},
    {"PageSetDesc", ctPageSetDesc, true, "页数：当前页 3 / 12"},
    {"PageNoDesc", ctPageNoDesc, true, "页数：当前页 3"},
    {"PageNoDesign", ctPageNo, false, "1"},
    {"PrintDateTime", ctPrintDateTime, true, "2023-07-01 8:30:05"},
};

class SystemVariable : public ::testing::TestWithParam<SystemVariableCase> {};

TEST_P(SystemVariable, CalcTextGoesThroughTheVariableText)
{
    // The text is handed over filled, so the result has to replace it and not be appended.
    QString text = "stale";
    ppGetCalcText(GetParam().calcType, 3, 12, text, GetParam().printing, QDateTime(QDate(2023, 7, 1), QTime(8, 30, 5)));
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Utils, SystemVariable, ::testing::ValuesIn(kSystemVariables),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(SystemVariableDesign, PrintDateTimeShowsNowAndDocumentNameIsEmpty)
{
    QString text;
    ppGetSystemVariableText(vtPrintDateTime, 3, 12, text, false, QDateTime(QDate(2001, 1, 1), QTime(1, 0)));
    // Outside printing the passed time is ignored in favor of the current one, so only the absence
    // of the year 2001 can be checked.
    EXPECT_FALSE(text.startsWith("2001"));
    ppGetSystemVariableText(vtDocumentName, 3, 12, text, true, {});
    EXPECT_EQ(text, "");
    ppGetSystemVariableText(vtDate, 3, 12, text, true, {});
    // vtDate uses today's date even while printing; the empty date and time passed in has no
    // effect on it.
    EXPECT_EQ(text, vcl::dateToStr(QDate::currentDate()));
}

// ---- Help ---------------------------------------------------------------------------------------------

TEST(Help, GoesThroughTheInstalledHandler)
{
    QStringList calls;
    ppSetHelpHandler([&calls](const QString &table, const QString &file, const QString &keyword) {
        calls << table + "|" + file + "|" + keyword;
    });
    ppShowHelpTopic("A", "Folnex.hlp", "Band");
    // The handler holds a reference to the local list, so it has to be removed before the test
    // ends.
    ppSetHelpHandler(nullptr);
    EXPECT_EQ(calls, QStringList({"A|Folnex.hlp|Band"}));
    EXPECT_EQ(ppGetIDERootDir(), "");
}

} // namespace
