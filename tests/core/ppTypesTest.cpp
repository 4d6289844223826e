// tests/core/ppTypesTest.cpp
// The shared enumerations and sets as templates store them: every value name in its order, through
// the binary stream, its text form and back; sets as name lists; shared prefixes resolved per type.
#include "core/ppTypes.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

#define HOLDER_PROP(Type, Name)                                                                   \
public:                                                                                           \
    Type get##Name() const { return m_##Name; }                                                   \
    void set##Name(Type v) { m_##Name = v; }                                                      \
                                                                                                  \
private:                                                                                          \
    Type m_##Name{};

/// A component with one published property of each shared type, none with a default, so every
/// value is written.
class TTypesHolder : public vcl::Component
{
    VCL_CLASS(TTypesHolder, vcl::Component)
    HOLDER_PROP(TppCollationType, CollationType)
    HOLDER_PROP(TppBarCodeType, BarCodeType)
    HOLDER_PROP(TppBarCodeOrientation, Orientation)
    HOLDER_PROP(TppBreakType, BreakType)
    HOLDER_PROP(TppCalcType, CalcType)
    HOLDER_PROP(TppDatabaseType, DatabaseType)
    HOLDER_PROP(TppDataType, DataType)
    HOLDER_PROP(TppDBCalcType, DBCalcType)
    HOLDER_PROP(TppDuplexType, Duplex)
    HOLDER_PROP(TppFileType, TextFileType)
    HOLDER_PROP(TppFormatType, Format)
    HOLDER_PROP(TppLanguageType, Language)
    HOLDER_PROP(TppLinePositionType, Position)
    HOLDER_PROP(TppLineStyleType, Style)
    HOLDER_PROP(TppNoDataBehaviorType, NoDataBehavior)
    HOLDER_PROP(TppPageSettingType, PageSetting)
    HOLDER_PROP(TppPageRangeType, PageRange)
    HOLDER_PROP(TppPassSettingType, PassSetting)
    HOLDER_PROP(TppPrintBehaviorType, PrintBehavior)
    HOLDER_PROP(TppPrintHeightType, PrintHeight)
    HOLDER_PROP(TppRangeBeginType, RangeBegin)
    HOLDER_PROP(TppRangeEndType, RangeEnd)
    HOLDER_PROP(TppScriptInterfaceOption, ScriptInterfaceOption)
    HOLDER_PROP(TppScriptOption, ScriptOption)
    HOLDER_PROP(TppSaveToType, SaveTo)
    HOLDER_PROP(TppSearchOperatorType, SearchOperator)
    HOLDER_PROP(TppSortOrderType, SortType)
    HOLDER_PROP(TppShowComponent, ShowComponent)
    HOLDER_PROP(TppSQLType, SQLType)
    HOLDER_PROP(TppUnitType, Units)
    HOLDER_PROP(TppVarEventType, ResetType)
    HOLDER_PROP(TppVarType, VarType)
    HOLDER_PROP(TppTextAlignment, TextAlignment)
    HOLDER_PROP(TAlignment, Alignment)
    HOLDER_PROP(TShapeType, Shape)
    HOLDER_PROP(TPrinterOrientation, PrinterOrientation)
    HOLDER_PROP(vcl::TPenStyle, PenStyle)
    HOLDER_PROP(vcl::TBrushStyle, BrushStyle)
    HOLDER_PROP(TppNoDataBehaviors, NoDataBehaviors)
    HOLDER_PROP(TppShowComponents, ShowComponents)
    HOLDER_PROP(TppScriptInterfaceOptions, ScriptInterface)
    HOLDER_PROP(TppScriptOptions, ScriptOptions)

public:
    // Publishes each accessor pair under its bare name, the string the case tables below hand to
    // findProperty, setOrdProp and getOrdProp. A HOLDER_PROP without a matching PUBLISH has
    // storage but can't be reached from those tables. The public label above is needed because
    // HOLDER_PROP ends in a private section.
    static void describe(vcl::ClassBuilder<TTypesHolder> &b)
    {
// One name yields both the published string and the two accessors: PUBLISH(Units) becomes
// b.prop("Units", &TTypesHolder::getUnits, &TTypesHolder::setUnits). It must therefore match the
// second argument of a HOLDER_PROP exactly.
#define PUBLISH(Name) b.prop(#Name, &TTypesHolder::get##Name, &TTypesHolder::set##Name);
        PUBLISH(CollationType) PUBLISH(BarCodeType) PUBLISH(Orientation) PUBLISH(BreakType) PUBLISH(CalcType)
        PUBLISH(DatabaseType) PUBLISH(DataType) PUBLISH(DBCalcType) PUBLISH(Duplex) PUBLISH(TextFileType)
        PUBLISH(Format) PUBLISH(Language) PUBLISH(Position) PUBLISH(Style) PUBLISH(NoDataBehavior)
        PUBLISH(PageSetting) PUBLISH(PageRange) PUBLISH(PassSetting) PUBLISH(PrintBehavior) PUBLISH(PrintHeight)
        PUBLISH(RangeBegin) PUBLISH(RangeEnd) PUBLISH(ScriptInterfaceOption) PUBLISH(ScriptOption) PUBLISH(SaveTo)
        PUBLISH(SearchOperator) PUBLISH(SortType) PUBLISH(ShowComponent) PUBLISH(SQLType) PUBLISH(Units)
        PUBLISH(ResetType) PUBLISH(VarType) PUBLISH(TextAlignment) PUBLISH(Alignment) PUBLISH(Shape)
        PUBLISH(PrinterOrientation) PUBLISH(PenStyle) PUBLISH(BrushStyle) PUBLISH(NoDataBehaviors)
        PUBLISH(ShowComponents) PUBLISH(ScriptInterface) PUBLISH(ScriptOptions)
#undef PUBLISH
    }
};
VCL_DEFINE_CLASS(TTypesHolder)

QByteArray writeText(TTypesHolder *holder)
{
    // The component is written in the binary form first and the text is made from that, so a value
    // has passed through both forms before a test looks at it.
    vcl::MemoryStream binary;
    vcl::Writer(binary).writeRootComponent(holder);
    // Writing leaves the position at the end; without the rewind the converter would find nothing
    // to read.
    binary.setPosition(0);
    vcl::MemoryStream text;
    vcl::objectBinaryToText(binary, text);
    return text.bytes();
}

/// Reads the text form into a fresh holder (the caller frees it).
TTypesHolder *readText(const QByteArray &text)
{
    vcl::MemoryStream in(text);
    vcl::MemoryStream binary;
    // The way back mirrors writeText: text to binary, rewind, then the component reader.
    vcl::objectTextToBinary(in, binary);
    binary.setPosition(0);
    // Made only after the conversion, so a text that fails to convert leaves nothing to free.
    auto *holder = vcl::make<TTypesHolder>();
    try {
        vcl::Reader(binary).readRootComponent(holder);
    } catch (...) {
        // A refused value name makes the reader throw, and the caller then never receives the
        // pointer. The holder has to be freed here before the exception goes on to the
        // EXPECT_THROW in PrefixResolution.
        holder->free();
        throw;
    }
    return holder;
}

// Builds one property line as a root component's text shows it: line("Format", "ftASCII") gives "
// Format = ftASCII" with a CRLF. The two leading blanks and the line end are part of the match, so
// "CalcType" isn't found inside "DBCalcType", nor "ctDate" inside "ctDateTime".
QByteArray line(const char *property, const QByteArray &value) { return QByteArray("  ") + property + " = " + value + "\r\n"; }

// Gives each test a holder of its own, so values set by one case don't reach the next.
class TypesFixture : public ::testing::Test
{
protected:
    void SetUp() override { holder = vcl::make<TTypesHolder>(); holder->setName("Holder1"); }
    // GoogleTest also runs this after an ASSERT has left the test body early, so the holder is
    // freed on that path too.
    void TearDown() override { holder->free(); }
    TTypesHolder *holder = nullptr;
};

// ---- Every value of every enumeration -------------------------------------------------------------

struct EnumCase
{
    // Key for TypeRegistry::findType, without a namespace. It also serves as the test's name
    // suffix, so it has to be unique in the table.
    const char *type;
    // Published name of the holder property that has this type.
    const char *property;
    // Expected names in ordinal order; the index of a name is the value the test sets.
    std::vector<const char *> names;
};
// GoogleTest finds this overload through argument-dependent lookup and prints the type name for a
// failing case instead of the raw bytes of the struct.
void PrintTo(const EnumCase &aCase, std::ostream *aStream) { *aStream << aCase.type; }

// Position is part of the expectation: ctCustom stands at index 9 of TppCalcType, so ordinal 9 has
// to be written as "ctCustom". A name inserted in the middle of a type shifts the ones after it,
// and both the size check and the comparisons notice. When a type gains a value, its row must gain
// the name at the same place.
const EnumCase kEnums[] = {
    {"TppCollationType", "CollationType", {"ctANSI", "ctASCII"}},
    {"TppBarCodeType", "BarCodeType", {"bcUPC_A", "bcUPC_E", "bcEAN_13", "bcEAN_8", "bcInt2of5", "bcCode128", "bcCode39", "bcPostnet", "bcFIM", "bcCodabar", "bcMSI"}},
    {"TppBarCodeOrientation", "Orientation", {"orLeftToRight", "orRightToLeft", "orTopToBottom", "orBottomToTop"}},
    {"TppBreakType", "BreakType", {"btDataField", "btCustomField"}},
    {"TppCalcType", "CalcType", {"ctDate", "ctDateTime", "ctPrintDateTime", "ctPageCount", "ctPageSet", "ctPageSetDesc", "ctPageNo", "ctPageNoDesc", "ctTime", "ctCustom"}},
    {"TppDatabaseType", "DatabaseType", {"dtAdvantage", "dtInterBase", "dtMSAccess", "dtMSSQLServer", "dtSybaseASE", "dtSybaseASA", "dtOracle", "dtParadox", "dtDBISAM", "dtFlashFiler", "dtMySQL", "dtOther"}},
    {"TppDataType", "DataType", {"dtBoolean", "dtDate", "dtTime", "dtDateTime", "dtInteger", "dtSingle", "dtDouble", "dtExtended", "dtCurrency", "dtChar", "dtString", "dtVariant", "dtLongint", "dtBLOB", "dtMemo", "dtGraphic", "dtNotKnown"}},
    {"TppDBCalcType", "DBCalcType", {"dcCount", "dcSum", "dcMinimum", "dcMaximum", "dcAverage"}},
    {"TppDuplexType", "Duplex", {"dpNone", "dpHorizontal", "dpVertical"}},
    {"TppFileType", "TextFileType", {"ftComma", "ftTab", "ftFixedLength", "ftCustom"}},
    {"TppFormatType", "Format", {"ftBinary", "ftASCII"}},
    {"TppLanguageType", "Language", {"lgDefault", "lgDanish", "lgDutch", "lgEnglish", "lgFrench", "lgGerman", "lgItalian", "lgPortugueseBrazil", "lgPortuguese", "lgSpanish", "lgSpanishMexico", "lgSwedish", "lgNorwegian", "lgCustom"}},
    {"TppLinePositionType", "Position", {"lpTop", "lpBottom", "lpLeft", "lpRight"}},
    {"TppLineStyleType", "Style", {"lsSingle", "lsDouble"}},
    {"TppNoDataBehaviorType", "NoDataBehavior", {"ndMessageDialog", "ndMessageOnPage", "ndBlankPage", "ndBlankReport"}},
    {"TppPageSettingType", "PageSetting", {"psAll", "psPageList", "psSinglePage", "psFirstPage", "psLastPage", "psPageRange"}},
    {"TppPageRangeType", "PageRange", {"prAll", "prOddPages", "prEvenPages"}},
    {"TppPassSettingType", "PassSetting", {"psOnePass", "psTwoPass"}},
    {"TppPrintBehaviorType", "PrintBehavior", {"pbChild", "pbSection", "pbFixed"}},
    {"TppPrintHeightType", "PrintHeight", {"phStatic", "phDynamic"}},
    {"TppRangeBeginType", "RangeBegin", {"rbFirstRecord", "rbLastRecord", "rbCurrentRecord"}},
    {"TppRangeEndType", "RangeEnd", {"reFirstRecord", "reLastRecord", "reCurrentRecord", "reCount"}},
    {"TppScriptInterfaceOption", "ScriptInterfaceOption", {"riDialog", "riNotebookTab"}},
    {"TppScriptOption", "ScriptOption", {"roViewVariables", "roEditVariables", "roViewEvents", "roEditEvents", "roViewGlobals", "roEditGlobals"}},
    {"TppSaveToType", "SaveTo", {"stDatabase", "stFile"}},
    {"TppSearchOperatorType", "SearchOperator", {"soEqual", "soNotEqual", "soLessThan", "soLessThanOrEqualTo", "soGreaterThan", "soGreaterThanOrEqualTo", "soLike", "soNotLike", "soBetween", "soNotBetween", "soInList", "soNotInList", "soBlank", "soNotBlank"}},
    {"TppSortOrderType", "SortType", {"soAscending", "soDescending"}},
    {"TppShowComponent", "ShowComponent", {"scLabel", "scMemo", "scRichText", "scCalc", "scImage", "scShape", "scLine", "scBarCode", "scTeeChart", "scDBText", "scDBMemo", "scDBRichText", "scDBCalc", "scDBImage", "scDBBarCode", "scDBTeeChart", "scRegion", "scSubReport", "scSystemVariable", "scVariable"}},
    {"TppSQLType", "SQLType", {"sqBDELocal", "sqSQL1", "sqSQL2"}},
    {"TppUnitType", "Units", {"utScreenPixels", "utInches", "utMillimeters", "utPrinterPixels", "utMMThousandths"}},
    {"TppVarEventType", "ResetType", {"veTraversal", "veDataPipelineTraversal", "vePageStart", "vePageEnd", "veColumnStart", "veColumnEnd", "veReportStart", "veReportEnd", "veGroupStart", "veGroupEnd", "veGroupBeforeHeader", "veGroupBeforeFooter"}},
    {"TppVarType", "VarType", {"vtDate", "vtDateTime", "vtDocumentName", "vtPrintDateTime", "vtPageCount", "vtPageSet", "vtPageSetDesc", "vtPageNo", "vtPageNoDesc", "vtTime"}},
    {"TppTextAlignment", "TextAlignment", {"taLeftJustified", "taRightJustified", "taCentered", "taFullJustified"}},
    {"TAlignment", "Alignment", {"taLeftJustify", "taRightJustify", "taCenter"}},
    {"TShapeType", "Shape", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}},
    {"TPrinterOrientation", "PrinterOrientation", {"poPortrait", "poLandscape"}},
    {"TPenStyle", "PenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}},
    {"TBrushStyle", "BrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"}},
};

// TypesFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EnumStreaming : public TypesFixture, public ::testing::WithParamInterface<EnumCase> {};

TEST_P(EnumStreaming, EveryValueIsStoredByItsNameInOrderAndReadBack)
{
    const EnumCase &c = GetParam();
    // Looked up by its text name, as opposed to the C++ type, so the registration itself is tested
    // as well. The ASSERT below stops the test before a null result is dereferenced.
    const vcl::TypeInfo *type = vcl::TypeRegistry::findType(c.type);
    ASSERT_NE(type, nullptr);
    // Equal sizes make the loop below cover the whole type, and keep it from setting an ordinal
    // the type doesn't have.
    ASSERT_EQ(type->enumNames.size(), c.names.size());
    // Compares addresses: the property has to refer to the registered type description itself, not
    // to another one with the same contents.
    EXPECT_EQ(vcl::rtti::findProperty(holder, c.property)->type, type);
    // The same holder is reused for each ordinal. Ordinal 0 is checked like the others, because
    // the properties have no default that would keep a value out of the stream.
    for (int k = 0; k < int(c.names.size()); ++k) {
        SCOPED_TRACE(c.names[k]);
        vcl::rtti::setOrdProp(holder, c.property, k);
        const QByteArray text = writeText(holder);
        EXPECT_TRUE(text.contains(line(c.property, c.names[k]))) << text.toStdString();
        TTypesHolder *back = readText(text);
        // EXPECT rather than ASSERT, so a mismatch doesn't skip the free() on the next line.
        EXPECT_EQ(vcl::rtti::getOrdProp(back, c.property), k);
        back->free();
    }
}

// The type name becomes the last part of the test name. GoogleTest accepts only letters, digits
// and underscores there, so a qualified name such as vcl::TPenStyle could not be used.
INSTANTIATE_TEST_SUITE_P(Types, EnumStreaming, ::testing::ValuesIn(kEnums),
                         [](const auto &i) { return std::string(i.param.type); });

// ---- Sets -------------------------------------------------------------------------------------------

struct SetCase
{
    const char *name;
    const char *property;
    // The set as the mask that bits() returns and setOrdProp takes. Twenty elements fill bits 0 to
    // 19, which is (1u << 20) - 1 = 1048575.
    uint32_t bits;
    // The expected list on a single line, with names in declaration order and ", " between them;
    // the test undoes line wrapping before it compares.
    QByteArray text;
};

// Covers the empty set, single elements and full sets. The empty set is still written, as "[]",
// since the property has no default. The 63 of ScriptOptionsAll is 2^6 - 1 for the six options,
// and ShowComponentsAllTwenty is the case long enough to need several lines.
const SetCase kSets[] = {
    {"NoDataBehaviorsDefault", "NoDataBehaviors", TppNoDataBehaviors{ndBlankPage}.bits(), "[ndBlankPage]"},
    {"NoDataBehaviorsEmpty", "NoDataBehaviors", 0, "[]"},
    {"ShowComponentsAllTwenty", "ShowComponents", (1u << 20) - 1,
     "[scLabel, scMemo, scRichText, scCalc, scImage, scShape, scLine, scBarCode, scTeeChart, scDBText, scDBMemo, "
     "scDBRichText, scDBCalc, scDBImage, scDBBarCode, scDBTeeChart, scRegion, scSubReport, scSystemVariable, "
     "scVariable]"},
    {"ShowComponentsLastOnly", "ShowComponents", TppShowComponents{scVariable}.bits(), "[scVariable]"},
    {"ScriptInterfaceBoth", "ScriptInterface", TppScriptInterfaceOptions{riDialog, riNotebookTab}.bits(), "[riDialog, riNotebookTab]"},
    {"ScriptOptionsAll", "ScriptOptions", 63,
     "[roViewVariables, roEditVariables, roViewEvents, roEditEvents, roViewGlobals, roEditGlobals]"},
};

class SetStreaming : public TypesFixture, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetStreaming, IsStoredAsTheListOfElementNamesAndReadBack)
{
    const SetCase &c = GetParam();
    // A set property goes through the same ordinal accessors as an enumeration, with its mask as
    // the value.
    vcl::rtti::setOrdProp(holder, c.property, c.bits);
    const QByteArray text = writeText(holder);
    // Long lists are wrapped over lines in the text form; compare with the breaks taken out.
    QByteArray joined = text;
    // Removes a line break only when three blanks follow it. The next property line starts with
    // two blanks and then its name, so breaks between properties stay, and line() can still match
    // the indent and the closing CRLF.
    joined.replace("\r\n   ", "");
    // A failure prints the text as it was written, with its breaks, not the joined copy.
    EXPECT_TRUE(joined.contains(line(c.property, c.text))) << text.toStdString();
    TTypesHolder *back = readText(text);
    EXPECT_EQ(vcl::rtti::getOrdProp(back, c.property), c.bits);
    back->free();
}

INSTANTIATE_TEST_SUITE_P(Types, SetStreaming, ::testing::ValuesIn(kSets),
                         [](const auto &i) { return std::string(i.param.name); });

// Checks the masks used as plain numbers in kSets against sets built one element at a time. The
// loops rely on the enumerators being consecutive between the first and the last name.
TEST(SetBits, FullSetsAreTheirMasks)
{
    TppShowComponents all;
    for (int i = scLabel; i <= scVariable; ++i)
        all += TppShowComponent(i);
    // Twenty elements from scLabel to scVariable give 1048575. An element sharing a bit with
    // another, or lying outside bits 0 to 19, would change the result.
    EXPECT_EQ(all.bits(), (1u << 20) - 1);
    TppScriptOptions options;
    for (int i = roViewVariables; i <= roEditGlobals; ++i)
        options += TppScriptOption(i);
    // Six options occupy six bits: 1 + 2 + 4 + 8 + 16 + 32 = 63.
    EXPECT_EQ(options.bits(), 63u);
}

// ---- Shared prefixes ----------------------------------------------------------------------------

struct PrefixCase
{
    const char *name;
    const char *property;
    // Placed in the text without quotes, as an identifier, which is how enumeration values are
    // stored.
    const char *value;
    int ordinal; // -1: the name belongs to the other type of the prefix and is refused
};

// Types with a common prefix are set against each other. ftASCII is ordinal 1 of Format and ftTab
// is ordinal 1 of TextFileType, yet ftTab under Format has to be refused instead of being taken as
// that type's own 1. The other refusals do the same for the ps, ct and dt prefixes.
const PrefixCase kPrefixes[] = {
    {"FormatASCII", "Format", "ftASCII", 1},
    {"TextFileTypeTab", "TextFileType", "ftTab", 1},
    {"FormatRefusesFileTypeName", "Format", "ftTab", -1},
    {"PassSettingTwoPass", "PassSetting", "psTwoPass", 1},
    {"PageSettingRefusesPassName", "PageSetting", "psTwoPass", -1},
    {"SortTypeDescending", "SortType", "soDescending", 1},
    {"SearchOperatorNotBlank", "SearchOperator", "soNotBlank", 13},
    {"CalcTypeCustom", "CalcType", "ctCustom", 9},
    {"CollationRefusesCalcName", "CollationType", "ctDate", -1},
    {"DataTypeMemo", "DataType", "dtMemo", 14},
    {"DatabaseTypeRefusesDataTypeName", "DatabaseType", "dtMemo", -1},
};

// Needs no holder to write from, because the text is put together by hand; readText makes the only
// component.
class PrefixResolution : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixResolution, StoredNamesResolveWithinTheirPropertysType)
{
    const PrefixCase &c = GetParam();
    // The smallest text the reader accepts for this purpose: the object line, one property and the
    // end. The class name has to be that of the holder readText creates.
    const QByteArray text = "object Holder1: TTypesHolder\r\n" + line(c.property, c.value) + "end\r\n";
    if (c.ordinal < 0) {
        // When the name is refused, readText throws and has already freed its holder. The free()
        // runs only if the name is accepted after all, so that a failing case doesn't leak.
        EXPECT_THROW(readText(text)->free(), vcl::EReadError);
        return;
    }
    TTypesHolder *back = readText(text);
    EXPECT_EQ(vcl::rtti::getOrdProp(back, c.property), c.ordinal);
    back->free();
}

INSTANTIATE_TEST_SUITE_P(Types, PrefixResolution, ::testing::ValuesIn(kPrefixes),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Event types --------------------------------------------------------------------------------

TEST(EventTypes, CarryTheirParameterListsWithVarFlags)
{
    // Event types are registered under their names in the same registry as the enumerations.
    const vcl::TypeInfo *format = vcl::TypeRegistry::findType("TppFormatEvent");
    ASSERT_NE(format, nullptr);
    QStringList names;
    // A var parameter gets a star after its name, so one list comparison checks names, order and
    // flags together. Here only Text is passed as var, which gives "Text*".
    for (const vcl::MethodParam &p : format->params)
        names << p.name + (p.isVar ? "*" : "");
    EXPECT_EQ(names, QStringList({"Sender", "DisplayFormat", "DataType", "Value", "Text*"}));
    // Two events with the same parameters keep their own names.
    EXPECT_EQ(vcl::TypeSlot<TppGetTextEvent>::info->name, "TppGetTextEvent");
    // TypeSlot is chosen by the C++ type, so the two names can differ only while the events are
    // distinct types. Two aliases of one type would share a slot and report the same name.
    EXPECT_EQ(vcl::TypeSlot<TppSaveTextEvent>::info->name, "TppSaveTextEvent");
}

} // namespace
