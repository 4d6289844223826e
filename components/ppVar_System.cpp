// components/ppVar_System.cpp
// The system variable (dates, page numbers, page counts, the document name) and the older calc
// component, with the units that register the value components.
#include "components/ComponentUnits.h"
#include "components/ppVar.h"
#include "components/ppVar_Shared.h"

#include "core/ppComm.h"
#include "core/ppEngine.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppRegComponent.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/StringList.h"

#include <array>

// Supplies dates, times, page numbers, page counts and the document name as values and as
// formatted text. Both components ask systemValue, which reads the report's page state while
// printing and falls back to page 1 of 1 and the present time otherwise. The calc also has a
// custom type, whose value OnCalc sets when the engine signals a traversal. Custom values are
// saved per page: numbers in a fixed record, the string in a map beside it, and the two must be
// saved, moved and dropped together.
VCL_DEFINE_CLASS(TppSystemVariable)
VCL_DEFINE_CLASS(TppCalc)

namespace {

constexpr int kVarTypeHint = 378;
// Captions of vtDate ... vtTime; the document name's caption loses its blanks.
constexpr int kVarTypeCaptions[] = {303, 304, 1127, 305, 306, 307, 308, 309, 310, 311};

const QDate kSystemDayZero(1899, 12, 30);

// Turns a day number into a date-time, rounded to the millisecond: 1.5 is 31 December 1899, 12:00.
QDateTime toDateTime(double aValue)
{
    return QDateTime(kSystemDayZero, QTime(0, 0)).addMSecs(qint64(std::llround(aValue * 86400000.0)));
}

/// What a report tells a system value: printing or not, its page numbers and print date-time.
struct PageState
{
    // These defaults are what a component sees while nothing prints, so the designer shows page 1
    // of 1.
    bool printing = false;
    int pageNo = 1;
    int pageCount = 1;
    double printDateTime = 0;
};

// Fills in real page data only when there is a report, it is printing and it has an engine. In the
// other cases the print time is the present time.
PageState pageStateOf(const TppComponent *aComponent)
{
    PageState state;
    state.printDateTime = ppNowAsDateTime();
    TppCustomReport *report = ppReportOf(aComponent);
    if (!report || !aComponent->IsReportPrinting() || !report->Engine())
        return state;
    state.printing = true;
    state.pageNo = report->PageNo();
    state.pageCount = report->PageCount();
    state.printDateTime = report->Engine()->PrintDateTime();
    return state;
}

// Leaves the wording to ppGetSystemVariableText, which gets the page numbers, the printing flag
// and the print time.
QString pageText(const TppComponent *aComponent, TppVarType aType)
{
    const PageState state = pageStateOf(aComponent);
    QString text;
    ppGetSystemVariableText(aType, state.pageNo, state.pageCount, text, state.printing, toDateTime(state.printDateTime));
    return text;
}

/// The value of a system variable type (shared by the calc for the same types).
QVariant systemValue(const TppComponent *aComponent, TppVarType aType)
{
    const PageState state = pageStateOf(aComponent);
    const double now = ppNowAsDateTime();
    switch (aType) {
    // The day number is split at the point: 45000.75 gives 45000 as the date and, for vtTime
    // below, 0.75 or 18:00. Both use the present clock, not the time the print started.
    case vtDate: return std::floor(now);
    case vtDateTime: return now;
    case vtDocumentName: {
        TppCustomReport *report = ppReportOf(aComponent);
        return report && report->PrinterSetup() ? report->PrinterSetup()->DocumentName() : QString();
    }
    // While printing, the engine's date-time is used, so it does not depend on when a page is
    // generated.
    case vtPrintDateTime: return state.printing ? state.printDateTime : now;
    case vtPageCount: return state.pageCount;
    case vtPageSet:
    case vtPageSetDesc:
    // These types come back as finished text, and GetDisplayText passes them on without a display
    // format.
    case vtPageNoDesc: return pageText(aComponent, aType);
    case vtPageNo: return state.pageNo;
    case vtTime: return now - std::floor(now);
    }
    return QVariant();
}

// Must stay in step with systemValue, as the two together decide how a value is formatted. Date
// and time types are carried there as doubles and get their meaning from the type given here.
TppDataType systemDataType(TppVarType aType)
{
    switch (aType) {
    case vtDate: return dtDate;
    case vtDateTime:
    case vtPrintDateTime: return dtDateTime;
    case vtDocumentName:
    case vtPageSet:
    case vtPageSetDesc:
    case vtPageNoDesc: return dtString;
    case vtPageCount:
    case vtPageNo: return dtInteger;
    case vtTime: return dtTime;
    }
    return dtNotKnown;
}

/// The 32-byte page-state record of the calc.
struct CalcRecord
{
    // The reserved bytes put DateTime at byte 8 and Double at 24. The string value has no fixed
    // length, so it is kept outside the record, in m_cachedStrings.
    uint8_t DrawComponent = 0;
    uint8_t Boolean = 0;
    uint8_t Reserved1[6] = {0, 0, 0, 0, 0, 0};
    double DateTime = 0;
    int32_t Integer = 0;
    uint8_t Reserved2[4] = {0, 0, 0, 0};
    double Double = 0;
};
static_assert(sizeof(CalcRecord) == 32);

// A value that cannot be converted gives an empty text instead of an exception in the middle of
// printing.
QString formatValue(const QString &aFormat, TppDataType aType, const QVariant &aValue)
{
    try {
        return ppFormatDisplayValue(aFormat, aType, aValue);
    } catch (const vcl::EConvertError &) {
        return QString();
    }
}

} // namespace

// ---- TppSystemVariable ------------------------------------------------------------------------------------

void TppSystemVariable::describe(vcl::ClassBuilder<TppSystemVariable> &b)
{
    b.prop(QStringLiteral("AutoSize"), &TppPrintable::AutoSize, &TppPrintable::SetAutoSize).defaultValue(true);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.prop(QStringLiteral("DisplayFormat"), &TppCustomText::DisplayFormat, &TppSystemVariable::SetDisplayFormat);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    b.event(QStringLiteral("OnDrawCommandClick"),
            static_cast<TppDrawCommandEvent TppSystemVariable::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent TppSystemVariable::*>(&TppPrintable::OnDrawCommandCreate));
    b.prop(QStringLiteral("TextAlignment"), &TppPrintable::TextAlignment, &TppPrintable::SetTextAlignment)
        .defaultValue(taLeftJustified);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    b.prop(QStringLiteral("VarType"), &TppSystemVariable::VarType, &TppSystemVariable::SetVarType).defaultValue(vtDate);
    describeTextTail(b);
}

void TppSystemVariable::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppSystemVariable"));
    // Matches the default that describe declares for AutoSize.
    SetAutoSizeValue(true);
}

// Uses the type as an index into kVarTypeCaptions, so the table must follow the enum order from
// vtDate to vtTime. The range check keeps a number outside the table from reading past it.
QString TppSystemVariable::VarTypeCaption(TppVarType aType)
{
    if (aType < vtDate || aType > vtTime)
        return QString();
    QString caption = ppLoadStr(kVarTypeCaptions[aType]);
    // Only the document name loses its blanks; the other captions are used as loaded.
    if (aType == vtDocumentName)
        caption.remove(u' ');
    return caption;
}

// Keeps the caption in the designer equal to the text the component would show; at run time the
// caption is left alone.
void TppSystemVariable::refreshCaption()
{
    if (isDesigning())
        SetCaption(GetText());
}

void TppSystemVariable::SetVarType(TppVarType aValue)
{
    m_varType = aValue;
    // Choosing one of these types sets the main report to two passes. During loading the pass
    // setting is left as the report has it, and changing to another type later does not undo it.
    if (!isReadingOrLoading() && (aValue == vtPageSet || aValue == vtPageSetDesc))
        TppLookAheadHelper::RequireTwoPasses(this);
    if (isDesigning()) {
        refreshCaption();
        PropertyChange();
        LayoutChanged();
    }
}

QVariant TppSystemVariable::Value() const { return systemValue(this, m_varType); }

TppDataType TppSystemVariable::GetDataType() const { return systemDataType(m_varType); }

// Text values go through unchanged and the rest is formatted by data type. OnFormat comes last and
// may replace the result; when it is assigned, the first formatting is done without the display
// format, which the handler receives instead.
QString TppSystemVariable::GetDisplayText() const
{
    const QVariant value = Value();
    QString text;
    switch (m_varType) {
    case vtDocumentName:
    case vtPageSet:
    case vtPageSetDesc:
    case vtPageNoDesc: text = value.toString(); break;
    default: text = formatValue(OnFormat ? QString() : DisplayFormat(), GetDataType(), value); break;
    }
    if (OnFormat)
        OnFormat(const_cast<TppSystemVariable *>(this), DisplayFormat(), GetDataType(), value, text);
    return text;
}

void TppSystemVariable::SetDisplayFormat(const QString &aValue)
{
    inherited::SetDisplayFormat(aValue);
    // Runs after the inherited call so that the caption is built with the new format.
    refreshCaption();
}

void TppSystemVariable::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    // The command also gets the type itself, not just the finished text; commands of another class
    // are left alone.
    if (auto *command = dynamic_cast<TppDrawVar *>(aDrawCommand))
        command->setVarType(m_varType);
}

QString TppSystemVariable::GetDefaultPropHint() const { return ppLoadStr(kVarTypeHint); }

QString TppSystemVariable::GetDescription() const
{
    return GetUserName() + QStringLiteral(": ") + VarTypeCaption(m_varType);
}

// Lists the captions in enum order, so a position in the list can be matched to a type. Existing
// entries are dropped first.
void TppSystemVariable::GetPropEditValues(vcl::StringList *aList)
{
    if (!aList)
        return;
    aList->clear();
    for (int type = vtDate; type <= vtTime; ++type)
        aList->add(VarTypeCaption(TppVarType(type)));
}

// ---- TppCalc ---------------------------------------------------------------------------------------------------

void TppCalc::describe(vcl::ClassBuilder<TppCalc> &b)
{
    b.prop(QStringLiteral("Alignment"), &TppPrintable::Alignment, &TppPrintable::SetAlignment)
        .defaultValue(taLeftJustify);
    b.prop(QStringLiteral("AutoSize"), &TppPrintable::AutoSize, &TppPrintable::SetAutoSize).defaultValue(true);
    b.prop(QStringLiteral("CalcType"), &TppCalc::CalcType, &TppCalc::SetCalcType).defaultValue(ctDate);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.prop(QStringLiteral("CustomType"), &TppCalc::CustomType, &TppCalc::SetCustomType).defaultValue(dtDateTime);
    b.prop(QStringLiteral("DisplayFormat"), &TppCustomText::DisplayFormat, &TppCalc::SetDisplayFormat);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    b.event(QStringLiteral("OnCalc"), &TppCalc::OnCalc);
    b.event(QStringLiteral("OnDrawCommandClick"),
            static_cast<TppDrawCommandEvent TppCalc::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent TppCalc::*>(&TppPrintable::OnDrawCommandCreate));
    b.event(QStringLiteral("OnFormat"), static_cast<TppFormatEvent TppCalc::*>(&TppCustomText::OnFormat));
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    describeTextTail(b);
}

void TppCalc::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppCalc"));
    SetAutoSizeValue(true);
    m_dateTime = ppNowAsDateTime();
    // Asks for the engine's traversal event, the one EventNotify answers with Compute.
    EventSet().set(ciEngineTraversal);
}

void TppCalc::destroy()
{
    // Ends the tie to the engine before the inherited teardown, so that the engine does not keep a
    // destroyed listener.
    ListenTo(m_engine, nullptr);
    inherited::destroy();
}

void TppCalc::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Older templates named the field type the value had: read, never written.
    aFiler.defineProperty(
        QStringLiteral("DataType"),
        [this](vcl::Reader &r) {
            // A value of another kind still has to be read past, or the reader would not be at the
            // next property.
            if (r.nextValue() != vcl::vaIdent) {
                r.skipValue();
                return;
            }
            const QString ident = r.readIdent();
            // Several old names share one type: ftSmallint, ftInteger, ftWord and ftBytes become
            // dtInteger, ftFloat and ftCurrency become dtDouble.
            static const QHash<QString, TppDataType> kTypes = {
                {QStringLiteral("ftString"), dtString},     {QStringLiteral("ftSmallint"), dtInteger},
                {QStringLiteral("ftInteger"), dtInteger},   {QStringLiteral("ftWord"), dtInteger},
                {QStringLiteral("ftBytes"), dtInteger},     {QStringLiteral("ftFloat"), dtDouble},
                {QStringLiteral("ftCurrency"), dtDouble},   {QStringLiteral("ftBoolean"), dtBoolean},
                {QStringLiteral("ftDate"), dtDate},         {QStringLiteral("ftTime"), dtTime},
                {QStringLiteral("ftDateTime"), dtDateTime},
            };
            const auto found = kTypes.constFind(ident);
            // An unknown name leaves the custom type as it was.
            if (found != kTypes.constEnd())
                m_customType = *found;
        },
        nullptr, false);
}

// Gives the data type that belongs to a calc type. What is neither date, time nor number,
// including ctCustom, counts as a string.
TppDataType TppCalc::CustomTypeOf(TppCalcType aType)
{
    switch (aType) {
    case ctDate: return dtDate;
    case ctDateTime:
    case ctPrintDateTime: return dtDateTime;
    case ctPageCount:
    case ctPageNo: return dtInteger;
    case ctTime: return dtTime;
    default: return dtString;
    }
}

void TppCalc::refreshCaption()
{
    if (isDesigning())
        SetCaption(GetText());
}

// Outside loading the custom type follows the calc type: ctPageNo makes it dtInteger. During
// loading it is left alone, so the stored CustomType survives whichever of the two properties is
// read first.
void TppCalc::SetCalcType(TppCalcType aValue)
{
    m_calcType = aValue;
    if (isReadingOrLoading())
        return;
    m_customType = CustomTypeOf(aValue);
    if (isDesigning()) {
        refreshCaption();
        PropertyChange();
    }
}

// For a fixed calc type the data type is derived, so a change is ignored. Loading is exempt,
// because the calc type may not have been read yet.
void TppCalc::SetCustomType(TppDataType aValue)
{
    if (isReadingOrLoading() || m_calcType == ctCustom)
        m_customType = aValue;
}

// Fixed types share the system variable's values. A custom calc returns the member that matches
// its custom type, with date, time and date-time sharing m_dateTime, so a handler has to set the
// member of the type in use.
QVariant TppCalc::Value() const
{
    if (m_calcType != ctCustom)
        return systemValue(this, ppCalcTypeToVarType(m_calcType));
    // At design time no calculation has run, so a fixed word stands in for the value.
    if (isDesigning())
        return QStringLiteral("Custom");
    switch (m_customType) {
    case dtBoolean: return m_boolean;
    case dtDate:
    case dtTime:
    case dtDateTime: return m_dateTime;
    case dtInteger: return m_integer;
    case dtDouble: return m_double;
    case dtString: return m_string;
    default: return QString();
    }
}

// Returns the custom values to their start. The date starts at the present time rather than at
// zero, which would be day zero of 1899.
void TppCalc::Reset()
{
    inherited::Reset();
    m_boolean = false;
    m_integer = 0;
    m_double = 0;
    m_string.clear();
    m_dateTime = ppNowAsDateTime();
}

// Prepares for a new run: strings saved for pages of an earlier one are dropped, and the calc
// listens to the engine of its current report, or to none when it is on no report.
void TppCalc::Init()
{
    inherited::Init();
    m_cachedStrings.clear();
    TppCustomReport *report = ppReportOf(this);
    ListenTo(m_engine, report ? report->Engine() : nullptr);
}

void TppCalc::Compute()
{
    // Fixed types need no calculation, because Value reads them on demand.
    if (m_calcType != ctCustom || !IsReportPrinting())
        return;
    // Nothing clears ResetOnCompute here: every custom calculation starts from the reset values,
    // as stored reports expect of this component.
    if (ResetOnCompute())
        Reset();
    if (OnCalc)
        OnCalc(this);
}

void TppCalc::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    // Reacts to the engine it listens to and ignores the same event from another sender. A null
    // sender is ruled out first, since m_engine may be null as well.
    if (aEventID == ciEngineTraversal && aCommunicator && aCommunicator == m_engine)
        Compute();
}

// Has an effect on a custom calc alone, and turns it into a string calc: a handler that sets the
// text after choosing another custom type changes that type to dtString.
void TppCalc::SetText(const QString &aValue)
{
    if (m_calcType != ctCustom)
        return;
    m_string = aValue;
    m_customType = dtString;
    inherited::SetText(aValue);
}

QString TppCalc::GetDisplayText() const
{
    const QString format = OnFormat ? QString() : DisplayFormat();
    const QVariant value = Value();
    QString text;
    // These values are text already. A custom calc in the designer belongs here too: its value is
    // the word Custom, which could not be formatted as the date or number its custom type asks
    // for.
    if (m_calcType == ctPageSet || m_calcType == ctPageSetDesc || m_calcType == ctPageNoDesc ||
        (m_calcType == ctCustom && isDesigning()))
        text = value.toString();
    else
        text = formatValue(format, m_customType, value);
    if (OnFormat)
        OnFormat(const_cast<TppCalc *>(this), DisplayFormat(), m_customType, value, text);
    return text;
}

void TppCalc::SetDisplayFormat(const QString &aValue)
{
    inherited::SetDisplayFormat(aValue);
    refreshCaption();
}

void TppCalc::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    // Set for whatever command arrives, whereas the calc type below goes to a TppDrawCalc alone.
    aDrawCommand->setDataType(m_customType);
    if (auto *command = dynamic_cast<TppDrawCalc *>(aDrawCommand))
        command->setCalcType(m_calcType);
}

// Stores the state of one page in two places: the fixed record in the cache stream and the string
// in the map.
void TppCalc::SaveToCache(int aPageNo)
{
    CalcRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.Boolean = m_boolean ? 1 : 0;
    record.DateTime = m_dateTime;
    record.Integer = m_integer;
    record.Double = m_double;
    WriteCacheRecord(aPageNo, &record);
    // The key joins stream and page, so equal page numbers in different streams stay apart. Saving
    // a page again replaces its string.
    m_cachedStrings.insert_or_assign({CacheStream(), aPageNo}, m_string);
}

// The record starts out with the present state, so anything the read does not overwrite keeps its
// value.
void TppCalc::RestoreFromCache(int aPageNo)
{
    CalcRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.Boolean = m_boolean ? 1 : 0;
    record.DateTime = m_dateTime;
    record.Integer = m_integer;
    record.Double = m_double;
    ReadCacheRecord(aPageNo, &record);
    SetDrawComponent(record.DrawComponent != 0);
    m_boolean = record.Boolean != 0;
    m_dateTime = record.DateTime;
    m_integer = record.Integer;
    m_double = record.Double;
    // A page without a saved string leaves the current one in place.
    if (const auto cached = m_cachedStrings.find({CacheStream(), aPageNo}); cached != m_cachedStrings.end())
        m_string = cached->second;
}

void TppCalc::ResetCache(int aPageNo)
{
    inherited::ResetCache(aPageNo);
    // The strings live outside the stream, so they have to be dropped here along with the records,
    // or a later restore could pick up a stale one.
    ppDropPagesOfStream(m_cachedStrings, CacheStream(), aPageNo);
}

void TppCalc::MoveCacheTexts(const vcl::Stream *aFrom, const vcl::Stream *aTo)
{
    inherited::MoveCacheTexts(aFrom, aTo);
    // The stream is part of the key, so strings have to be moved to the new stream or
    // RestoreFromCache would no longer find them.
    ppMovePagesOfStream(m_cachedStrings, aFrom, aTo);
}

void TppCalc::ConvertVersion(int aVersion)
{
    inherited::ConvertVersion(aVersion);
    // For these versions the data type is derived from the calc type: ctPageCount gives dtInteger
    // and ctCustom gives dtString.
    if (aVersion < 3000)
        m_customType = CustomTypeOf(m_calcType);
}

QString TppCalc::GetDefaultPropHint() const { return QStringLiteral("Calc Types"); }

void TppCalc::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("DisplayFormat"), kDisplayFormatText);
}

void TppCalc::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    ppOnMenuClick<TppCalc>(aMenu, QStringLiteral("DisplayFormat"), &TppCalc::ShowFormatDialog);
}

// Offers the formats of the current data type, so the choice changes with the calc type.
void TppCalc::ShowFormatDialog() { ppShowDisplayFormatDialog(this, m_customType); }

QString TppCalc::GetDescription() const
{
    // A custom calc is named directly, because the caption table covers the system variable types
    // alone.
    const QString caption = m_calcType == ctCustom
                                ? QStringLiteral("Custom")
                                : TppSystemVariable::VarTypeCaption(ppCalcTypeToVarType(m_calcType));
    return name() + QStringLiteral(": ") + caption;
}

// Lists the fixed types from ctDate to ctTime with the system variable's captions and puts the
// custom type last.
void TppCalc::GetPropEditValues(vcl::StringList *aList)
{
    if (!aList)
        return;
    aList->clear();
    for (int type = ctDate; type <= ctTime; ++type)
        aList->add(TppSystemVariable::VarTypeCaption(ppCalcTypeToVarType(TppCalcType(type))));
    aList->add(QStringLiteral("Custom"));
}

// ---- units ---------------------------------------------------------------------------------------------------

void ppVarInitialize()
{
    // The calc is on no palette, but older templates hold it.
    vcl::ClassRegistry::registerClass(TppCalc::staticClassInfo());
}

// Takes back the registration made by ppVarInitialize; after this, templates holding the calc can
// no longer find its class in the registry.
void ppVarFinalize() { vcl::ClassRegistry::unregisterClass(TppCalc::staticClassInfo()); }
