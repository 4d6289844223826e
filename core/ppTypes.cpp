// core/ppTypes.cpp
#include "core/ppTypes.h"

#include "core/CoreUnits.h"
#include "platform/vcl/Canvas.h"

#include <vector>

namespace {

/// Describes event type E with its handler's parameters, once, so that `ClassBuilder::event`
/// picks the description up for every event property of that type.
template <class E>
void defineEventType(const QString &name, std::initializer_list<vcl::MethodParam> params)
{
    // The slot belongs to the C++ type E, so two event names need two distinct types to get
    // descriptions of their own. When the slot is already filled, the name and params passed in
    // are ignored and the first description stays, which keeps pointers to it good.
    if (!vcl::TypeSlot<E>::info) {
        auto *t = new vcl::TypeInfo; // type descriptions live as long as the program
        t->kind = vcl::TypeKind::Method;
        t->name = name;
        // E only picks the slot. Nothing compares this list with the handler's real signature, so
        // a change to an event's parameters has to be made in both places, in the same order.
        t->params = params;
        // Filled in completely before it goes into the slot, so whoever finds a description there
        // sees its kind, name and parameters together.
        vcl::TypeSlot<E>::info = t;
    }
    // Outside the test on purpose: a description made by an earlier call is put into the registry
    // again, as when the types are initialized anew after a finalize. The slot is filled on either
    // path, so there is always something to register.
    vcl::TypeRegistry::registerType(*vcl::TypeSlot<E>::info);
}

// A parameter passed by value: the two flags that varParam and constParam spell out are left at
// their defaults.
vcl::MethodParam param(const char *name, const char *typeName) { return {QString::fromLatin1(name), QString::fromLatin1(typeName)}; }
vcl::MethodParam varParam(const char *name, const char *typeName)
{
    // The braces fill the members of MethodParam by position: the third marks a parameter the
    // handler can change for the caller, the fourth a constant one. Reordering those members would
    // silently swap the meaning here and in constParam.
    return {QString::fromLatin1(name), QString::fromLatin1(typeName), true, false};
}
vcl::MethodParam constParam(const char *name, const char *typeName)
{
    return {QString::fromLatin1(name), QString::fromLatin1(typeName), false, true};
}

/// Every type registered here, so that shut-down removes exactly these.
std::vector<const vcl::TypeInfo *> &registered()
{
    // Created on the first call, so the list exists whenever keep needs it, whatever the order in
    // which static objects start up. It holds plain pointers in order of registration and owns
    // none of the descriptions.
    static std::vector<const vcl::TypeInfo *> list;
    return list;
}

// Keeps the address, not a copy, so the description has to outlive the list: ppTypesFinalize still
// reads through the pointer. Duplicates are not filtered out; initializing twice without a
// finalize between would list, and later unregister, the same types twice.
void keep(const vcl::TypeInfo &info) { registered().push_back(&info); }

} // namespace

// Registers in three stages: enumerations, then the sets built over them, then the event types. It
// has to run before classes describe event properties of these types, because the descriptions are
// picked up from the slots filled here.
void ppTypesInitialize()
{
    using vcl::defineEnum;
    using vcl::defineSet;
    // The lists carry names without numbers, so a name belongs to a value by its position alone.
    // Here and below, the order has to follow the declaration of the enum; a name inserted in the
    // middle shifts the ones after it.
    keep(defineEnum<TppCollationType>("TppCollationType", {"ctANSI", "ctASCII"}));
    keep(defineEnum<TppBarCodeType>("TppBarCodeType", {"bcUPC_A", "bcUPC_E", "bcEAN_13", "bcEAN_8", "bcInt2of5",
                                                       "bcCode128", "bcCode39", "bcPostnet", "bcFIM", "bcCodabar", "bcMSI"}));
    keep(defineEnum<TppBarCodeOrientation>("TppBarCodeOrientation",
                                           {"orLeftToRight", "orRightToLeft", "orTopToBottom", "orBottomToTop"}));
    keep(defineEnum<TppBreakType>("TppBreakType", {"btDataField", "btCustomField"}));
    keep(defineEnum<TppCalcType>("TppCalcType", {"ctDate", "ctDateTime", "ctPrintDateTime", "ctPageCount", "ctPageSet",
                                                 "ctPageSetDesc", "ctPageNo", "ctPageNoDesc", "ctTime", "ctCustom"}));
    keep(defineEnum<TppDatabaseType>("TppDatabaseType",
                                     {"dtAdvantage", "dtInterBase", "dtMSAccess", "dtMSSQLServer", "dtSybaseASE", "dtSybaseASA",
                                      "dtOracle", "dtParadox", "dtDBISAM", "dtFlashFiler", "dtMySQL", "dtOther"}));
    keep(defineEnum<TppDataType>("TppDataType", {"dtBoolean", "dtDate", "dtTime", "dtDateTime", "dtInteger", "dtSingle",
                                                 "dtDouble", "dtExtended", "dtCurrency", "dtChar", "dtString", "dtVariant",
                                                 "dtLongint", "dtBLOB", "dtMemo", "dtGraphic", "dtNotKnown"}));
    keep(defineEnum<TppDBCalcType>("TppDBCalcType", {"dcCount", "dcSum", "dcMinimum", "dcMaximum", "dcAverage"}));
    keep(defineEnum<TppDuplexType>("TppDuplexType", {"dpNone", "dpHorizontal", "dpVertical"}));
    keep(defineEnum<TppFileType>("TppFileType", {"ftComma", "ftTab", "ftFixedLength", "ftCustom"}));
    // A template starts out as ftBinary; ftASCII selects the text form. The ft prefix is shared
    // with TppFileType just above, so the prefix alone does not tell which enumeration a name
    // belongs to.
    keep(defineEnum<TppFormatType>("TppFormatType", {"ftBinary", "ftASCII"}));
    keep(defineEnum<TppLanguageType>("TppLanguageType",
                                     {"lgDefault", "lgDanish", "lgDutch", "lgEnglish", "lgFrench", "lgGerman", "lgItalian",
                                      "lgPortugueseBrazil", "lgPortuguese", "lgSpanish", "lgSpanishMexico", "lgSwedish",
                                      "lgNorwegian", "lgCustom"}));
    keep(defineEnum<TppLinePositionType>("TppLinePositionType", {"lpTop", "lpBottom", "lpLeft", "lpRight"}));
    keep(defineEnum<TppLineStyleType>("TppLineStyleType", {"lsSingle", "lsDouble"}));
    keep(defineEnum<TppNoDataBehaviorType>("TppNoDataBehaviorType",
                                           {"ndMessageDialog", "ndMessageOnPage", "ndBlankPage", "ndBlankReport"}));
    keep(defineEnum<TppPageSettingType>("TppPageSettingType",
                                        {"psAll", "psPageList", "psSinglePage", "psFirstPage", "psLastPage", "psPageRange"}));
    keep(defineEnum<TppPageRangeType>("TppPageRangeType", {"prAll", "prOddPages", "prEvenPages"}));
    keep(defineEnum<TppPassSettingType>("TppPassSettingType", {"psOnePass", "psTwoPass"}));
    keep(defineEnum<TppPrintBehaviorType>("TppPrintBehaviorType", {"pbChild", "pbSection", "pbFixed"}));
    keep(defineEnum<TppPrintHeightType>("TppPrintHeightType", {"phStatic", "phDynamic"}));
    keep(defineEnum<TppColumnTraversalType>("TppColumnTraversalType", {"ctTopToBottom", "ctLeftToRight"}));
    keep(defineEnum<TppRangeBeginType>("TppRangeBeginType", {"rbFirstRecord", "rbLastRecord", "rbCurrentRecord"}));
    keep(defineEnum<TppRangeEndType>("TppRangeEndType", {"reFirstRecord", "reLastRecord", "reCurrentRecord", "reCount"}));
    keep(defineEnum<TppScriptInterfaceOption>("TppScriptInterfaceOption", {"riDialog", "riNotebookTab"}));
    keep(defineEnum<TppScriptOption>("TppScriptOption", {"roViewVariables", "roEditVariables", "roViewEvents",
                                                         "roEditEvents", "roViewGlobals", "roEditGlobals"}));
    // The second name, stFile, is what a new template starts with, not the first. Stored templates
    // spell the value by name, as in Template.SaveTo = stDatabase, so changing a string here
    // affects whether existing templates can be read.
    keep(defineEnum<TppSaveToType>("TppSaveToType", {"stDatabase", "stFile"}));
    keep(defineEnum<TppSearchOperatorType>(
        "TppSearchOperatorType", {"soEqual", "soNotEqual", "soLessThan", "soLessThanOrEqualTo", "soGreaterThan",
                                  "soGreaterThanOrEqualTo", "soLike", "soNotLike", "soBetween", "soNotBetween", "soInList",
                                  "soNotInList", "soBlank", "soNotBlank"}));
    keep(defineEnum<TppSortOrderType>("TppSortOrderType", {"soAscending", "soDescending"}));
    keep(defineEnum<TppShowComponent>(
        "TppShowComponent", {"scLabel", "scMemo", "scRichText", "scCalc", "scImage", "scShape", "scLine", "scBarCode",
                             "scTeeChart", "scDBText", "scDBMemo", "scDBRichText", "scDBCalc", "scDBImage", "scDBBarCode",
                             "scDBTeeChart", "scRegion", "scSubReport", "scSystemVariable", "scVariable"}));
    keep(defineEnum<TppSQLType>("TppSQLType", {"sqBDELocal", "sqSQL1", "sqSQL2"}));
    keep(defineEnum<TppUnitType>("TppUnitType",
                                 {"utScreenPixels", "utInches", "utMillimeters", "utPrinterPixels", "utMMThousandths"}));
    keep(defineEnum<TppVarEventType>("TppVarEventType",
                                     {"veTraversal", "veDataPipelineTraversal", "vePageStart", "vePageEnd", "veColumnStart",
                                      "veColumnEnd", "veReportStart", "veReportEnd", "veGroupStart", "veGroupEnd",
                                      "veGroupBeforeHeader", "veGroupBeforeFooter"}));
    // Close to TppCalcType but not in step with it: vtDocumentName takes position 2, counting from
    // 0, so PrintDateTime is 2 there and 3 here, and Time is 8 there and 9 here. Converting
    // between the two needs a mapping by name, not a cast.
    keep(defineEnum<TppVarType>("TppVarType", {"vtDate", "vtDateTime", "vtDocumentName", "vtPrintDateTime", "vtPageCount",
                                               "vtPageSet", "vtPageSetDesc", "vtPageNo", "vtPageNoDesc", "vtTime"}));
    keep(defineEnum<TppTextAlignment>("TppTextAlignment",
                                      {"taLeftJustified", "taRightJustified", "taCentered", "taFullJustified"}));

    // A set gives only its own name and its element type; the value names come with the
    // enumeration. The sets therefore follow the enumerations they are built over, and the reverse
    // order at shut-down removes each set before its elements' type.
    keep(defineSet<TppNoDataBehaviorType>("TppNoDataBehaviors"));
    keep(defineSet<TppShowComponent>("TppShowComponents"));
    keep(defineSet<TppScriptInterfaceOption>("TppScriptInterfaceOptions"));
    keep(defineSet<TppScriptOption>("TppScriptOptions"));

    // A separate type from TppTextAlignment above despite the similar names: taCenter belongs here
    // and taCentered there, and only the other one has full justification.
    keep(defineEnum<TAlignment>("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}));
    keep(defineEnum<TShapeType>("TShapeType",
                                {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}));
    keep(defineEnum<TPrinterOrientation>("TPrinterOrientation", {"poPortrait", "poLandscape"}));

    // Shared by the events below, which all take the sender first. Type names in these lists are
    // plain text in the platform's spelling, such as String or Boolean, so the compiler does not
    // notice a misspelt one.
    const auto sender = param("Sender", "TObject");
    defineEventType<TppComponentEvent>("TppComponentEvent", {sender, param("Component", "TComponent")});
    // The handler is told the data name, which it cannot change, and hands its report back through
    // aReport, the var parameter.
    defineEventType<TppCreateReportEvent>("TppCreateReportEvent",
                                          {sender, constParam("aDataName", "String"), varParam("aReport", "TObject")});
    defineEventType<TppDrawCommandEvent>("TppDrawCommandEvent", {sender, param("aDrawCommand", "TObject")});
    // Format, data type and value only go in; Text is the one parameter through which the handler
    // returns its result.
    defineEventType<TppFormatEvent>("TppFormatEvent",
                                    {sender, param("DisplayFormat", "String"), param("DataType", "TppDataType"),
                                     param("Value", "Variant"), varParam("Text", "String")});
    defineEventType<TppGetDataNamesEvent>("TppGetDataNamesEvent", {sender, param("aDataNameList", "TStrings")});
    defineEventType<TppGetDisplayFormatsEvent>("TppGetDisplayFormatsEvent", {sender, param("DisplayFormats", "TStrings")});
    defineEventType<TppGetBreakValueEvent>("TppGetBreakValueEvent", {sender, varParam("aBreakValue", "String")});
    defineEventType<TppGetFieldsEvent>("TppGetFieldsEvent",
                                       {sender, constParam("aDataName", "String"), param("aFieldList", "TStrings")});
    defineEventType<TppGetTextEvent>("TppGetTextEvent", {sender, varParam("Text", "String")});
    defineEventType<TppHelpEvent>("TppHelpEvent", {sender, varParam("aHelpFile", "String"), varParam("aKeyphrase", "String"),
                                                   varParam("aCallHelp", "Boolean")});
    // The dialog and the draw command are passed as objects the handler may work on but not
    // replace. Its decisions go back through the two Boolean var parameters, one for each object.
    defineEventType<TppNoDataEvent>("TppNoDataEvent",
                                    {sender, param("aDialog", "TObject"), varParam("aShowDialog", "Boolean"),
                                     param("aDrawCommand", "TObject"), varParam("aAddDrawCommand", "Boolean")});
    defineEventType<TppMemoEvent>("TppMemoEvent", {sender, param("aLines", "TStrings")});
    defineEventType<TppPageRequestEvent>("TppPageRequestEvent", {sender, param("aPageRequest", "TObject")});
    defineEventType<TppPictureEvent>("TppPictureEvent", {sender, param("aPicture", "TPicture")});
    defineEventType<TppSaveTextEvent>("TppSaveTextEvent", {sender, varParam("Text", "String")});
    defineEventType<TppTabChangeEvent>("TppTabChangeEvent",
                                       {sender, param("NewTab", "String"), varParam("AllowChange", "Boolean")});
    defineEventType<TppValidateComponentEvent>("TppValidateComponentEvent",
                                               {sender, param("Component", "TComponent"), varParam("Valid", "Boolean")});
    defineEventType<TppVarCalcEvent>("TppVarCalcEvent", {sender, varParam("Value", "Variant")});
    // defineEventType returns nothing, so the descriptions are collected from the slots
    // afterwards. An event type added above has to be added here too, or it stays registered after
    // shut-down; one listed here without being defined first would leave a null pointer to be
    // dereferenced.
    for (const vcl::TypeInfo *t :
         {vcl::TypeSlot<TppComponentEvent>::info, vcl::TypeSlot<TppCreateReportEvent>::info,
          vcl::TypeSlot<TppDrawCommandEvent>::info, vcl::TypeSlot<TppFormatEvent>::info,
          vcl::TypeSlot<TppGetDataNamesEvent>::info, vcl::TypeSlot<TppGetDisplayFormatsEvent>::info,
          vcl::TypeSlot<TppGetBreakValueEvent>::info, vcl::TypeSlot<TppGetFieldsEvent>::info,
          vcl::TypeSlot<TppGetTextEvent>::info, vcl::TypeSlot<TppHelpEvent>::info, vcl::TypeSlot<TppNoDataEvent>::info,
          vcl::TypeSlot<TppMemoEvent>::info, vcl::TypeSlot<TppPageRequestEvent>::info,
          vcl::TypeSlot<TppPictureEvent>::info, vcl::TypeSlot<TppSaveTextEvent>::info,
          vcl::TypeSlot<TppTabChangeEvent>::info, vcl::TypeSlot<TppValidateComponentEvent>::info,
          vcl::TypeSlot<TppVarCalcEvent>::info})
        keep(*t);
}

// Undoes ppTypesInitialize from the recorded list, leaving types registered elsewhere alone. With
// an empty list it does nothing.
void ppTypesFinalize()
{
    // Last registered goes first, so event types and sets leave before the enumerations they refer
    // to.
    for (auto it = registered().rbegin(); it != registered().rend(); ++it)
        vcl::TypeRegistry::unregisterType(**it);
    // Without this a second call would unregister the same types again, and a later
    // ppTypesInitialize would add to stale entries. Only the pointers go; the event descriptions
    // stay allocated.
    registered().clear();
}
