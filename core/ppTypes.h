// core/ppTypes.h
#pragma once
#include "platform/vcl/Event.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/TypInfo.h"

#include <QString>
#include <QVariant>

namespace vcl {
class Component;
class Picture;
class StringList;
} // namespace vcl

// The value types that every layer of the report model shares.
//
// Enumerated and set properties are stored in templates by value name, so the names below are a
// stored format and never change; the ordinals are compared and mapped between types, so the
// order is fixed as well.
//
// Naming scheme: plain (unscoped) enumerations at global scope, so that values read as templates
// write them (`dtString`, `psTwoPass`). Several types share a two-letter prefix (`ps` for page and
// pass settings, `ft` for file and format types, `so`, `ct`, `dt`), but no two types share a value
// name, so no scoping is needed; a stored name is always resolved within the property's own type
// by the stream reader, never globally. A new type whose value names would collide with one below
// must be a scoped enumeration.

enum TppCollationType { ctANSI, ctASCII };
enum TppBarCodeType { bcUPC_A, bcUPC_E, bcEAN_13, bcEAN_8, bcInt2of5, bcCode128, bcCode39, bcPostnet, bcFIM, bcCodabar, bcMSI };
enum TppBarCodeOrientation { orLeftToRight, orRightToLeft, orTopToBottom, orBottomToTop };
enum TppBreakType { btDataField, btCustomField };
/// The older calculation component's kind. It has no document-name value, so from ctPrintDateTime
/// on its ordinals differ from TppVarType's: always map with ppCalcTypeToVarType.
enum TppCalcType { ctDate, ctDateTime, ctPrintDateTime, ctPageCount, ctPageSet, ctPageSetDesc, ctPageNo, ctPageNoDesc, ctTime, ctCustom };
enum TppDatabaseType {
    dtAdvantage, dtInterBase, dtMSAccess, dtMSSQLServer, dtSybaseASE, dtSybaseASA,
    dtOracle, dtParadox, dtDBISAM, dtFlashFiler, dtMySQL, dtOther
};
enum TppDataType {
    dtBoolean, dtDate, dtTime, dtDateTime, dtInteger, dtSingle, dtDouble, dtExtended, dtCurrency,
    dtChar, dtString, dtVariant, dtLongint, dtBLOB, dtMemo, dtGraphic, dtNotKnown
};
enum TppDBCalcType { dcCount, dcSum, dcMinimum, dcMaximum, dcAverage };
enum TppDuplexType { dpNone, dpHorizontal, dpVertical };
/// Field separation of the text file export.
enum TppFileType { ftComma, ftTab, ftFixedLength, ftCustom };
/// A template's stored form: the binary component stream or its text form.
enum TppFormatType { ftBinary, ftASCII };
enum TppLanguageType {
    lgDefault, lgDanish, lgDutch, lgEnglish, lgFrench, lgGerman, lgItalian, lgPortugueseBrazil,
    lgPortuguese, lgSpanish, lgSpanishMexico, lgSwedish, lgNorwegian, lgCustom
};
enum TppLinePositionType { lpTop, lpBottom, lpLeft, lpRight };
enum TppLineStyleType { lsSingle, lsDouble };
enum TppNoDataBehaviorType { ndMessageDialog, ndMessageOnPage, ndBlankPage, ndBlankReport };
enum TppPageSettingType { psAll, psPageList, psSinglePage, psFirstPage, psLastPage, psPageRange };
enum TppPageRangeType { prAll, prOddPages, prEvenPages };
enum TppPassSettingType { psOnePass, psTwoPass };
enum TppPrintBehaviorType { pbChild, pbSection, pbFixed };
enum TppPrintHeightType { phStatic, phDynamic };
/// How a detail band fills the columns of a page: a column after the other, or records across a row.
enum TppColumnTraversalType { ctTopToBottom, ctLeftToRight };
enum TppRangeBeginType { rbFirstRecord, rbLastRecord, rbCurrentRecord };
enum TppRangeEndType { reFirstRecord, reLastRecord, reCurrentRecord, reCount };
enum TppScriptInterfaceOption { riDialog, riNotebookTab };
enum TppScriptOption { roViewVariables, roEditVariables, roViewEvents, roEditEvents, roViewGlobals, roEditGlobals };
enum TppSaveToType { stDatabase, stFile };
enum TppSearchOperatorType {
    soEqual, soNotEqual, soLessThan, soLessThanOrEqualTo, soGreaterThan, soGreaterThanOrEqualTo,
    soLike, soNotLike, soBetween, soNotBetween, soInList, soNotInList, soBlank, soNotBlank
};
enum TppSortOrderType { soAscending, soDescending };
enum TppShowComponent {
    scLabel, scMemo, scRichText, scCalc, scImage, scShape, scLine, scBarCode, scTeeChart, scDBText,
    scDBMemo, scDBRichText, scDBCalc, scDBImage, scDBBarCode, scDBTeeChart, scRegion, scSubReport,
    scSystemVariable, scVariable
};
enum TppSQLType { sqBDELocal, sqSQL1, sqSQL2 };
enum TppUnitType { utScreenPixels, utInches, utMillimeters, utPrinterPixels, utMMThousandths };
/// The occasion on which a variable calculates or resets; each maps to an event number.
enum TppVarEventType {
    veTraversal, veDataPipelineTraversal, vePageStart, vePageEnd, veColumnStart, veColumnEnd,
    veReportStart, veReportEnd, veGroupStart, veGroupEnd, veGroupBeforeHeader, veGroupBeforeFooter
};
enum TppVarType { vtDate, vtDateTime, vtDocumentName, vtPrintDateTime, vtPageCount, vtPageSet, vtPageSetDesc, vtPageNo, vtPageNoDesc, vtTime };
enum TppTextAlignment { taLeftJustified, taRightJustified, taCentered, taFullJustified };

// Sets: one bit per element ordinal, stored as the list of value names ("[ndBlankPage]").
using TppNoDataBehaviors = vcl::Set<TppNoDataBehaviorType>;
using TppShowComponents = vcl::Set<TppShowComponent>;
using TppScriptInterfaceOptions = vcl::Set<TppScriptInterfaceOption>;
using TppScriptOptions = vcl::Set<TppScriptOption>;

// Enumerations of the original component framework that report properties use and that the
// platform layer does not declare yet (text alignment, shapes, printer orientation; pens and
// brushes are vcl::TPenStyle and vcl::TBrushStyle). They keep their stored names; they move to
// platform/vcl once its controls and printer stand-ins declare them, and this block goes.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TPrinterOrientation { poPortrait, poLandscape };

// Event types. Each is its own C++ type (not an alias) so that two events with the same parameters
// keep their own names and parameter lists for the script descriptors. `var` parameters are
// references that the sender reads back after the call; objects are passed as pointers.
struct TppComponentEvent : vcl::Event<void(vcl::Object *Sender, vcl::Component *Component)> {};
struct TppCreateReportEvent : vcl::Event<void(vcl::Object *Sender, const QString &aDataName, vcl::Object *&aReport)> {};
struct TppDrawCommandEvent : vcl::Event<void(vcl::Object *Sender, vcl::Object *aDrawCommand)> {};
struct TppFormatEvent
    : vcl::Event<void(vcl::Object *Sender, const QString &DisplayFormat, TppDataType DataType, const QVariant &Value, QString &Text)> {};
struct TppGetDataNamesEvent : vcl::Event<void(vcl::Object *Sender, vcl::StringList *aDataNameList)> {};
struct TppGetDisplayFormatsEvent : vcl::Event<void(vcl::Object *Sender, vcl::StringList *DisplayFormats)> {};
struct TppGetBreakValueEvent : vcl::Event<void(vcl::Object *Sender, QString &aBreakValue)> {};
struct TppGetFieldsEvent : vcl::Event<void(vcl::Object *Sender, const QString &aDataName, vcl::StringList *aFieldList)> {};
struct TppGetTextEvent : vcl::Event<void(vcl::Object *Sender, QString &Text)> {};
struct TppHelpEvent : vcl::Event<void(vcl::Object *Sender, QString &aHelpFile, QString &aKeyphrase, bool &aCallHelp)> {};
struct TppNoDataEvent
    : vcl::Event<void(vcl::Object *Sender, vcl::Object *aDialog, bool &aShowDialog, vcl::Object *aDrawCommand, bool &aAddDrawCommand)> {};
struct TppMemoEvent : vcl::Event<void(vcl::Object *Sender, vcl::StringList *aLines)> {};
struct TppPageRequestEvent : vcl::Event<void(vcl::Object *Sender, vcl::Object *aPageRequest)> {};
struct TppPictureEvent : vcl::Event<void(vcl::Object *Sender, vcl::Picture *aPicture)> {};
struct TppSaveTextEvent : vcl::Event<void(vcl::Object *Sender, QString &Text)> {};
struct TppTabChangeEvent : vcl::Event<void(vcl::Object *Sender, const QString &NewTab, bool &AllowChange)> {};
struct TppValidateComponentEvent : vcl::Event<void(vcl::Object *Sender, vcl::Component *Component, bool &Valid)> {};
struct TppVarCalcEvent : vcl::Event<void(vcl::Object *Sender, QVariant &Value)> {};

// Exceptions. Messages are UI texts fetched by number (ppLoadStr), sometimes with a name or a
// further message appended; the classes add nothing to the platform's base exception.

/// Page generation or output failed: 415 (print position beyond the page), 290 (invalid image),
/// 67 (a file device cannot open its file), 284 (no disk space for the page-state cache), or 1023
/// followed by two line breaks and the message of any other exception that escaped a page request.
class EPrintError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};
/// A template cannot be read from its storage: 45 (record not found, then a blank and the name),
/// 46 (file not found), 47 (reading from the database failed).
class ETemplateLoadError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};
/// A template cannot be stored: 53 (column type cannot hold a template), 51 (file is read-only).
class ETemplateSaveError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};
/// The stream holds neither form of template at the given offset: 49.
class EInvalidTemplateError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};
/// A property value the model refuses: 342 (cyclic ShiftRelativeTo), or a pipeline field of an
/// unsupported data type.
class EInvalidPropertyError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};
/// Data access of pipelines and data-aware components failed; carries the operation's own message.
class EDataError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};
/// Reserved for errors of attached event code; the designer's preview handles it with EPrintError
/// and EDataError, nothing raises it.
class ECodeError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};
