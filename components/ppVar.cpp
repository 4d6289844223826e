// components/ppVar.cpp
// The variable base and the variable: typed values computed and restarted by report events in
// calculation order, their page records, look-ahead and stored pipeline names.
#include "components/ppVar.h"
#include "components/ppVar_Shared.h"

#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppComm.h"
#include "core/ppDB.h"
#include "core/ppDesignerIntf.h"
#include "core/ppDesignerMessages.h"
#include "core/ppEngine.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPopupMenus.h"
#include <QAction>
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "output/ppEngine.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/StringList.h"

#include <cmath>
#include <cstring>
#include <memory>

VCL_DEFINE_CLASS(TppCustomVariable)
VCL_DEFINE_CLASS(TppVariable)

namespace {

constexpr int kTimingText = 689;
constexpr int kDataTypeHint = 379;
// Captions of dtBoolean ... dtString.
constexpr int kDataTypeCaptions[] = {363, 303, 311, 304, 334, 335, 337, 339, 341, 409, 324};

/// The 56-byte page-state record.
#pragma pack(push, 1)
struct VariableRecord
{
    // The four one-byte fields sit first; with the reserved bytes after them they fill offsets 0
    // to 7, so Currency starts on an eight-byte boundary at offset 8.
    uint8_t DrawComponent = 0;
    uint8_t ResetOnCompute = 0;
    uint8_t Boolean = 0;
    uint8_t Char = 0;
    uint8_t Reserved1[4] = {0, 0, 0, 0};
    int64_t Currency = 0;
    int32_t Integer = 0;
    // Fills offsets 20 to 23, so that DateTime starts at 24 and Double at 32.
    uint8_t Reserved2[4] = {0, 0, 0, 0};
    double DateTime = 0;
    double Double = 0;
    uint8_t Extended[10] = {};
    // Extended takes offsets 40 to 49; these two bytes bring Single to 52, and its four bytes end
    // the record at 56.
    uint8_t Reserved3[2] = {0, 0};
    float Single = 0;
};
#pragma pack(pop)
// Moving, adding or resizing a field shifts the bytes that SaveToCache writes and RestoreFromCache
// reads. This check catches a change of total size, but not two fields of equal size trading
// places.
static_assert(sizeof(VariableRecord) == 56);

/// An x87 extended value in its ten stored bytes (the form the record keeps).
void extendedToBytes(long double aValue, uint8_t (&aBytes)[10])
{
    // Stops the build where long double has fewer than ten bytes, since the copy below would then
    // read past the end of raw.
    static_assert(sizeof(long double) >= 10);
    uint8_t raw[sizeof(long double)] = {};
    std::memcpy(raw, &aValue, sizeof(long double));
    std::memcpy(aBytes, raw, 10);
}

long double bytesToExtended(const uint8_t (&aBytes)[10])
{
    // Where long double is wider than ten bytes, the rest of the buffer stays zero, so the padding
    // of the rebuilt value is defined.
    uint8_t raw[sizeof(long double)] = {};
    std::memcpy(raw, aBytes, 10);
    long double value = 0;
    std::memcpy(&value, raw, sizeof(long double));
    return value;
}

// Tells the four timings whose sender is a group. The stored component properties use it to decide
// whether a reference is written at all.
bool isGroupType(TppVarEventType aType)
{
    return aType == veGroupStart || aType == veGroupEnd || aType == veGroupBeforeHeader ||
           aType == veGroupBeforeFooter;
}

/// The value a variant holds as a double, for the numeric slots.
double variantToDouble(const QVariant &aValue)
{
    double number = 0;
    bool whole = false;
    qint64 integer = 0;
    if (ppVariantToNumber(aValue, number, whole, integer))
        return number;
    bool ok = false;
    const double value = aValue.toString().toDouble(&ok);
    if (!ok)
        throw vcl::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(aValue.toString()));
    return value;
}

} // namespace

// ---- TppCustomVariable ------------------------------------------------------------------------------------

void TppCustomVariable::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppCustomVariable"));
}

void TppCustomVariable::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    // Devices and archives keep the kind of the value beside its text.
    aDrawCommand->setDataType(GetDataType());
}

// The menu pointer goes to the base by reference, so the base may supply the menu; the items can
// be added only after that call.
void TppCustomVariable::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("DisplayFormat"), kDisplayFormatText);
    aMenu->AddItem(30, QStringLiteral("LookAhead"), kLookAheadText);
}

// The item names are the link to CreatePopupMenu: a name changed there has to change here too, or
// the click finds no handler.
void TppCustomVariable::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    ppOnMenuClick<TppCustomVariable>(aMenu, QStringLiteral("DisplayFormat"), &TppCustomVariable::ShowFormatDialog);
    ppOnMenuClick<TppCustomVariable>(aMenu, QStringLiteral("LookAhead"), &TppCustomVariable::ToggleLookAhead);
}

// Shared by text components with a data type. Without a report or a registered format form it does
// nothing, and the component's format changes only when the dialog closes with OK.
void ppShowDisplayFormatDialog(TppCustomText *aText, TppDataType aDataType)
{
    TppCustomReport *report = ppReportOf(aText);
    if (!report)
        return;
    TppFormHolder<TppCustomFormatDialog> dialog(ppMakeForm<TppCustomFormatDialog>(nullptr));
    if (!dialog)
        return;
    dialog->SetLanguageIndex(report->LanguageIndex());
    dialog->SetFormat(aText->DisplayFormat());
    // The list belongs to the dialog and is taken by reference; it is emptied first so that it
    // offers just the formats that fit aDataType.
    vcl::StringList &formats = dialog->GetFormatList();
    formats.clear();
    ppGetDisplayFormats(aDataType, &formats);
    if (dialog->showModal() == vcl::mrOk)
        aText->SetDisplayFormat(dialog->GetFormat());
}

void TppCustomVariable::ShowFormatDialog() { ppShowDisplayFormatDialog(this, GetDataType()); }

// ---- TppVariable ----------------------------------------------------------------------------------------------

void TppVariable::describe(vcl::ClassBuilder<TppVariable> &b)
{
    b.prop(QStringLiteral("AutoSize"), &TppPrintable::AutoSize, &TppPrintable::SetAutoSize).defaultValue(true);
    // This reference is written for group timings only. A pipeline goes by name through
    // defineProperties, and the engine or the report is found again by defaultComponents.
    b.prop(QStringLiteral("CalcComponent"), &TppVariable::storedCalcComponent, &TppVariable::setStoredCalcComponent);
    // The default of -1 is what CalcOrder answers for a variable without a band.
    b.prop(QStringLiteral("CalcOrder"), &TppVariable::CalcOrder, &TppVariable::SetCalcOrder).defaultValue(-1);
    b.prop(QStringLiteral("CalcType"), &TppVariable::CalcType, &TppVariable::SetCalcType).defaultValue(veTraversal);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.prop(QStringLiteral("DataType"), &TppVariable::DataType, &TppVariable::SetDataType).defaultValue(dtString);
    b.prop(QStringLiteral("DisplayFormat"), &TppCustomText::DisplayFormat, &TppVariable::SetDisplayFormat);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    b.prop(QStringLiteral("LookAhead"), &TppVariable::LookAhead, &TppVariable::SetLookAhead).defaultValue(false);
    b.event(QStringLiteral("OldOnCalc"), &TppVariable::OldOnCalc);
    b.event(QStringLiteral("OnCalc"), &TppVariable::OnCalc);
    // The event is a member of a base class; the cast turns the pointer into one to a member of
    // TppVariable, the type the builder works with.
    b.event(QStringLiteral("OnDrawCommandClick"),
            static_cast<TppDrawCommandEvent TppVariable::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent TppVariable::*>(&TppPrintable::OnDrawCommandCreate));
    b.event(QStringLiteral("OnFormat"), static_cast<TppFormatEvent TppVariable::*>(&TppCustomText::OnFormat));
    b.event(QStringLiteral("OnReset"), &TppVariable::OnReset);
    b.prop(QStringLiteral("ResetComponent"), &TppVariable::storedResetComponent,
           &TppVariable::setStoredResetComponent);
    b.prop(QStringLiteral("ResetType"), &TppVariable::ResetType, &TppVariable::SetResetType).defaultValue(veReportEnd);
    b.prop(QStringLiteral("TextAlignment"), &TppPrintable::TextAlignment, &TppPrintable::SetTextAlignment)
        .defaultValue(taLeftJustified);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    describeTextTail(b);
}

// The events are worked out here from the initial timings, so EventSet matches m_calcType and
// m_resetType before any setter runs.
void TppVariable::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppVariable"));
    SetAutoSizeValue(true);
    clearValues();
    updateEvents();
}

// The variable takes itself off the lists of every sender it subscribed to before the base part
// goes, since a sender left with the pointer would notify a dead object. One component serving
// both roles is left once, and setHeld with no mark leaves the detail band.
void TppVariable::destroy()
{
    delete m_lookAheadList;
    m_lookAheadList = nullptr;
    if (m_calcComponent)
        m_calcComponent->RemoveEventNotify(this);
    if (m_resetComponent && m_resetComponent != m_calcComponent)
        m_resetComponent->RemoveEventNotify(this);
    m_calcComponent = m_resetComponent = nullptr;
    setHeld(std::nullopt);
    inherited::destroy();
}

// Gives the empty text for no component and for one that is not a pipeline; defineProperties takes
// that as nothing to store.
QString TppVariable::pipelineName(TppCommunicator *aComponent) const
{
    auto *pipeline = dynamic_cast<TppDataPipeline *>(aComponent);
    return pipeline ? pipeline->name() : QString();
}

// Stores pipelines by name instead of by reference. A name is written only if the timing is a
// pipeline traversal and the component is a named pipeline. Reading just keeps the text, because
// the pipeline may not be at hand yet; ResolveDataPipeline looks it up later.
void TppVariable::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    auto define = [&](const char *aName, TppVarEventType TppVariable::*aType, TppCommunicator *TppVariable::*aComponent,
                      QString TppVariable::*aStored) {
        // The name is taken now and copied into the writer, so the decision to write and the text
        // written come from the same moment.
        const QString name = pipelineName(this->*aComponent);
        const bool hasData = this->*aType == veDataPipelineTraversal && !name.isEmpty();
        aFiler.defineProperty(
            QLatin1String(aName), [this, aStored](vcl::Reader &r) { this->*aStored = r.readString(); },
            [name](vcl::Writer &w) { w.writeString(name); }, hasData);
    };
    define("CalcDataPipelineName", &TppVariable::m_calcType, &TppVariable::m_calcComponent,
           &TppVariable::m_calcPipelineName);
    define("ResetDataPipelineName", &TppVariable::m_resetType, &TppVariable::m_resetComponent,
           &TppVariable::m_resetPipelineName);
}

// ---- properties ------------------------------------------------------------------------------------------

void TppVariable::changed()
{
    // The property change is reported at any time, but the layout is left alone while printing,
    // when values change record after record.
    PropertyChange();
    if (!IsReportPrinting())
        LayoutChanged();
}

// Chooses which slot of m_value is current, without converting anything. A variable holding
// integer 5 that is switched to dtString shows its string slot, not "5". A type outside dtBoolean
// to dtString is ignored, though changed() still runs.
void TppVariable::SetDataType(TppDataType aValue)
{
    if (aValue >= dtBoolean && aValue <= dtString)
        m_value.dataType = aValue;
    changed();
}

int TppVariable::EventNumberOf(TppVarEventType aType)
{
    switch (aType) {
    case veTraversal: return ciEngineTraversal;
    case veDataPipelineTraversal: return ciPipelineTraversal;
    case vePageStart: return ciReportStartPage;
    case vePageEnd: return ciReportEndPage;
    case veColumnStart: return ciReportStartColumn;
    case veColumnEnd: return ciReportEndColumn;
    case veReportStart: return ciEngineReportStart;
    case veReportEnd: return ciEngineReportEnd;
    case veGroupStart: return ciGroupBeforeGroupBreak;
    case veGroupEnd: return ciGroupAfterGroupBreak;
    case veGroupBeforeHeader: return ciGroupBeforeHeader;
    case veGroupBeforeFooter: return ciGroupBeforeFooter;
    }
    // Reached by a value outside the enumeration, which a cast from an integer, as in
    // ShowTimingDialog, could produce; it then counts as a traversal.
    return ciEngineTraversal;
}

// Keeps m_calcEvent, m_resetEvent and EventSet in step with the two timings, and so has to run
// after either changes. The set is emptied first, or the event of the former timing would stay
// subscribed. When both timings give the same number, one entry serves both.
void TppVariable::updateEvents()
{
    m_calcEvent = EventNumberOf(m_calcType);
    m_resetEvent = EventNumberOf(m_resetType);
    EventSet().reset();
    EventSet().set(m_calcEvent);
    EventSet().set(m_resetEvent);
}

void TppVariable::SetCalcType(TppVarEventType aValue)
{
    m_calcType = aValue;
    updateEvents();
    changed();
}

void TppVariable::SetResetType(TppVarEventType aValue)
{
    m_resetType = aValue;
    updateEvents();
    changed();
}

// Calculation and reset may share one sender, and with it one subscription. The old sender is
// therefore left only if the reset does not still depend on it; otherwise changing the calculation
// would silence the reset.
void TppVariable::SetCalcComponent(TppCommunicator *aComponent)
{
    if (m_calcComponent && m_calcComponent != m_resetComponent)
        m_calcComponent->RemoveEventNotify(this);
    m_calcComponent = aComponent;
    if (m_calcComponent)
        m_calcComponent->AddEventNotify(this);
    changed();
}

void TppVariable::SetResetComponent(TppCommunicator *aComponent)
{
    if (m_resetComponent && m_resetComponent != m_calcComponent)
        m_resetComponent->RemoveEventNotify(this);
    m_resetComponent = aComponent;
    if (m_resetComponent)
        m_resetComponent->AddEventNotify(this);
    changed();
}

// Answers a component for group timings only, and no pipeline even then, so that the stored form
// holds no reference that is restored by other means.
vcl::Component *TppVariable::storedCalcComponent() const
{
    if (!isGroupType(m_calcType) || dynamic_cast<TppDataPipeline *>(m_calcComponent))
        return nullptr;
    return m_calcComponent;
}

// A loaded object that is not a TppCommunicator casts to null, which leaves the variable without a
// calculation component.
void TppVariable::setStoredCalcComponent(vcl::Component *aComponent)
{
    SetCalcComponent(dynamic_cast<TppCommunicator *>(aComponent));
}

vcl::Component *TppVariable::storedResetComponent() const
{
    if (!isGroupType(m_resetType) || dynamic_cast<TppDataPipeline *>(m_resetComponent))
        return nullptr;
    return m_resetComponent;
}

void TppVariable::setStoredResetComponent(vcl::Component *aComponent)
{
    SetResetComponent(dynamic_cast<TppCommunicator *>(aComponent));
}

// Ignored while printing, since the list behind look-ahead is set up before generation begins.
// Switching it on asks for two passes: the first collects the values that the later one prints.
// While loading, that request is left out, and switching it off does not withdraw it.
void TppVariable::SetLookAhead(bool aValue)
{
    if (IsReportPrinting())
        return;
    m_lookAhead = aValue;
    if (aValue && !isReadingOrLoading())
        TppLookAheadHelper::RequireTwoPasses(this);
    changed();
}

bool TppVariable::LookAheadActive() const { return TppLookAheadHelper::IsActive(this, m_lookAhead); }

int TppVariable::CalcOrder() const
{
    TppBand *band = Band();
    return band ? band->IndexOfVariable(this) : -1;
}

// While the component is being read the order is only noted in m_loadedCalcOrder and nothing
// moves, as the band's list may still be incomplete.
void TppVariable::SetCalcOrder(int aValue)
{
    if (hasState(vcl::csReading)) {
        m_loadedCalcOrder = int16_t(aValue);
        return;
    }
    MoveToCalcOrder(aValue);
    changed();
}

// Moves the variable within its band's list, the list that defines the order of calculation.
// Positions are held within range: with three variables, -1 becomes 0 and 7 becomes 2. Without a
// band there is no order and nothing happens.
void TppVariable::MoveToCalcOrder(int aIndex)
{
    TppBand *band = Band();
    if (!band)
        return;
    int index = int16_t(aIndex);
    if (index < 0)
        index = 0;
    const int count = band->VariableCount();
    if (count > 0 && index >= count)
        index = count - 1;
    if (index == band->IndexOfVariable(this))
        return;
    // Removing first makes the index the final position: moving A in A, B, C to 2 leaves B, C, and
    // inserting at 2 gives B, C, A.
    band->RemoveVariable(this);
    band->InsertVariable(index, this);
    // The subscriber lists follow the new order.
    for (TppCommunicator *sender : {m_calcComponent, m_resetComponent})
        if (sender) {
            // Subscribing again comes after the move, when GetNotifySortKey already answers with
            // the new CalcOrder.
            sender->RemoveEventNotify(this);
            sender->AddEventNotify(this);
        }
}

// ---- value --------------------------------------------------------------------------------------------------

void TppVariable::clearValues()
{
    // Empties every slot but leaves dataType as it is. The date slot gets the present moment
    // instead of zero, so a date variable without handlers shows the time of its last clearing. No
    // change is reported here; callers do that where it matters.
    m_value.boolean = false;
    m_value.character = QChar();
    m_value.currency = 0;
    m_value.dateTime = ppNowAsDateTime();
    m_value.number = 0;
    m_value.extended = 0;
    m_value.integer = 0;
    m_value.single = 0;
    m_value.string.clear();
}

// Reads the slot that dataType selects. Extended values are narrowed to double on the way out, so
// digits beyond that are lost to handlers.
QVariant TppVariable::Value() const
{
    switch (m_value.dataType) {
    case dtBoolean: return m_value.boolean;
    case dtDate:
    case dtTime:
    case dtDateTime: return m_value.dateTime;
    case dtInteger: return m_value.integer;
    case dtSingle: return double(m_value.single);
    case dtDouble: return m_value.number;
    case dtExtended: return double(m_value.extended);
    // Currency is held as a whole number of ten-thousandths: 123456 comes out as 12.3456.
    case dtCurrency: return double(m_value.currency) / 10000.0;
    case dtChar: return m_value.character.isNull() ? QString() : QString(m_value.character);
    case dtString: return m_value.string;
    default: return QString();
    }
}

// Converts a value to the current data type and stores it; unlike the SetAs setters it does not
// switch the type. An invalid or null value, or a type without a slot, returns false and changes
// nothing. Text that cannot be read as a number raises EConvertError before anything is written.
bool TppVariable::storeVariant(const QVariant &aValue)
{
    if (!aValue.isValid() || aValue.isNull())
        return false;
    switch (m_value.dataType) {
    case dtBoolean: m_value.boolean = aValue.toBool(); break;
    // Rounds to the nearest whole number with halves away from zero: 2.5 is stored as 3 and -2.5
    // as -3.
    case dtInteger: m_value.integer = int(std::llround(variantToDouble(aValue))); break;
    case dtSingle: m_value.single = float(variantToDouble(aValue)); break;
    case dtDouble: m_value.number = variantToDouble(aValue); break;
    case dtExtended: m_value.extended = variantToDouble(aValue); break;
    case dtCurrency: {
        // Whole and decimal values keep their exact amount in ten-thousandths.
        double number = 0;
        bool whole = false;
        qint64 integer = 0;
        // A whole 12 is scaled as an integer to 120000, without passing through floating point.
        // Anything else is rounded to four decimals: 12.34567 gives 123456.7 and is stored as
        // 123457.
        if (ppVariantToNumber(aValue, number, whole, integer) && whole)
            m_value.currency = integer * 10000;
        else
            m_value.currency = std::llround(variantToDouble(aValue) * 10000.0);
        break;
    }
    case dtChar: {
        // An empty text gives no character.
        const QString text = aValue.toString();
        m_value.character = text.isEmpty() ? QChar() : text.at(0);
        break;
    }
    case dtString: m_value.string = aValue.toString(); break;
    case dtDate:
    case dtTime:
    case dtDateTime: m_value.dateTime = variantToDouble(aValue); break;
    default: return false;
    }
    changed();
    return true;
}

void TppVariable::SetValue(const QVariant &aValue) { storeVariant(aValue); }

// Like the other SetAs setters, writes its own slot and makes that type the current one. The
// remaining slots keep their old contents, which would show again if the type were switched back.
void TppVariable::SetAsBoolean(bool aValue)
{
    m_value.boolean = aValue;
    m_value.dataType = dtBoolean;
    changed();
}

void TppVariable::SetAsChar(QChar aValue)
{
    m_value.character = aValue;
    m_value.dataType = dtChar;
    changed();
}

void TppVariable::SetAsCurrency(double aValue)
{
    // Scales to ten-thousandths as storeVariant does: 1.5 is stored as 15000.
    m_value.currency = std::llround(aValue * 10000.0);
    m_value.dataType = dtCurrency;
    changed();
}

void TppVariable::SetAsDateTime(double aValue)
{
    m_value.dateTime = aValue;
    m_value.dataType = dtDateTime;
    changed();
}

void TppVariable::SetAsDouble(double aValue)
{
    m_value.number = aValue;
    m_value.dataType = dtDouble;
    changed();
}

void TppVariable::SetAsExtended(long double aValue)
{
    m_value.extended = aValue;
    m_value.dataType = dtExtended;
    changed();
}

void TppVariable::SetAsInteger(int aValue)
{
    m_value.integer = aValue;
    m_value.dataType = dtInteger;
    // While printing, this setter reports nothing at all, whereas the others still pass through
    // changed() and its PropertyChange.
    if (!IsReportPrinting())
        changed();
}

void TppVariable::SetAsSingle(float aValue)
{
    m_value.single = aValue;
    m_value.dataType = dtSingle;
    changed();
}

void TppVariable::SetAsString(const QString &aValue)
{
    m_value.string = aValue;
    m_value.dataType = dtString;
    changed();
}

// ---- generation ---------------------------------------------------------------------------------------------

void TppVariable::defaultComponents()
{
    TppCustomReport *report = ppReportOf(this);
    if (!report)
        return;
    TppCommunicator *engine = report->Engine();
    // Picks the sender that fits a timing: the engine for its traversal and for the start and end
    // of the report, the report for pages and columns. Group and pipeline timings keep the
    // component that was set, because nothing here could tell which one is meant.
    auto senderFor = [&](TppVarEventType aType, TppCommunicator *aCurrent) -> TppCommunicator * {
        switch (aType) {
        case veTraversal:
        case veReportStart:
        case veReportEnd: return engine;
        case vePageStart:
        case vePageEnd:
        case veColumnStart:
        case veColumnEnd: return report;
        default: return aCurrent;
        }
    };
    TppCommunicator *calc = senderFor(m_calcType, m_calcComponent);
    TppCommunicator *reset = senderFor(m_resetType, m_resetComponent);
    // The order matters when both roles leave a shared sender. Say both are on X, the calculation
    // goes to the engine and the reset to the report: the first step keeps X because the reset
    // still uses it, and the second drops X because the calculation no longer does.
    if (calc != m_calcComponent) {
        if (m_calcComponent && m_calcComponent != m_resetComponent)
            m_calcComponent->RemoveEventNotify(this);
        m_calcComponent = calc;
        if (calc)
            calc->AddEventNotify(this);
    }
    if (reset != m_resetComponent) {
        if (m_resetComponent && m_resetComponent != m_calcComponent)
            m_resetComponent->RemoveEventNotify(this);
        m_resetComponent = reset;
        if (reset)
            reset->AddEventNotify(this);
    }
}

// Brings the variable to its starting state: senders and events settled, values cleared, marks,
// looked-ahead values and page extras dropped. setHeld has to come after updateEvents, since both
// write to EventSet.
void TppVariable::Init()
{
    inherited::Init();
    updateEvents();
    defaultComponents();
    clearValues();
    m_computedAt.reset();
    m_coming.reset();
    setHeld(std::nullopt);
    m_pageExtras.clear();
}

// The common body of calculation and reset. The value passes first through this variable's own
// handler and then through outside subscribers of the matching event; each may replace it.
// Bookkeeping such as the traversal mark is left to the callers.
void TppVariable::run(bool aReset)
{
    QVariant value = Value();
    const QVariant before = value;
    // A handler may free this variable (or its band): it computes nothing more then.
    const uint64_t serial = this->serial();
    // The serial is checked along with the address, so another object created at the same address
    // is not taken for this one.
    const auto freed = [this, serial] { return !vcl::Component::isAlive(this, serial); };
    if (aReset) {
        if (OnReset) {
            OnReset(this, value);
            if (freed())
                return;
            // The types are compared as well, because QVariant can find an integer 1 and a double
            // 1.0 equal.
            if (value.typeId() != before.typeId() || value != before)
                storeVariant(value);
        }
    } else if (OnCalc) {
        OnCalc(this, value);
        if (freed())
            return;
        // Storing only a value the handler replaced also protects a handler that used the setters
        // instead: writing back its untouched argument would overwrite what it had just set.
        if (value.typeId() != before.typeId() || value != before)
            storeVariant(value);
    } else if (OldOnCalc) {
        // Runs only when OnCalc is not assigned. It receives no value argument, so it has to set
        // its result on the variable itself.
        OldOnCalc(this);
        if (freed())
            return;
    }

    const int event = aReset ? ciVariableReset : ciComponentCalc;
    if (HasEventSubscriber(event)) {
        // Read again, because the handler above may have changed the value. Subscribers get a
        // pointer to this local through the parameter list, and the copy shows afterwards whether
        // one of them wrote to it.
        value = Value();
        const QVariant copy = value;
        TraParamList params;
        params.AddParam(QStringLiteral("Value"), dkVariant, nullptr, QString(), false, true);
        params.SetParamData(0, &value);
        SendEventNotify(this, event, &params);
        if (freed())
            return;
        if (value.typeId() != copy.typeId() || value != copy)
            storeVariant(value);
    }

    const TppVarEventType type = aReset ? m_resetType : m_calcType;
    // m_saved means SaveToCache has already written a record. A calculation or reset at the end of
    // a page or column comes after that, so the record is written again with the new value, under
    // the page number of the main report even for a variable inside a subreport.
    if (m_saved && (type == vePageEnd || type == veColumnEnd)) {
        // The page's record holds the value computed at its end.
        m_saved = false;
        if (auto *main = dynamic_cast<TppCustomReport *>(GetMainReport()); main && main->Engine())
            SaveToCache(main->AbsolutePageNo());
    }
}

// The values are cleared before the handlers run, so OnReset is handed the cleared value and may
// replace it with another starting value.
void TppVariable::Reset()
{
    inherited::Reset();
    clearValues();
    // The handlers run may free the variable.
    const uint64_t serial = this->serial();
    run(true);
    if (!vcl::Component::isAlive(this, serial))
        return;
    // A value worked out ahead from the value before the reset is not the coming record's.
    m_coming.reset();
}

// Does nothing outside printing. The bookkeeping in calculated() follows only if the variable
// outlived its handlers.
void TppVariable::Calculate()
{
    if (!IsReportPrinting())
        return;
    const uint64_t serial = this->serial();
    run(false);
    if (vcl::Component::isAlive(this, serial))
        calculated();
}

// Records that the current value belongs to the present record. Both Calculate and takeComingValue
// end here, so a value worked out ahead is registered just like one computed on time.
void TppVariable::calculated()
{
    SetResetOnCompute(false);
    if (const QList<TppDataPipeline *> pipelines = traversalPipelines(); !pipelines.isEmpty())
        m_computedAt = markOf(pipelines);
    // Only the first pass feeds the list. PropertiesToDrawCommand asks it with the same
    // LookAheadKey, so the two have to agree on how the key is formed.
    if (m_lookAheadList && TppLookAheadHelper::IsFirstPass(this))
        m_lookAheadList->Update(LookAheadKey(), LookAheadTraversalCount(), GetText());
}

// Answers the pipelines whose movement makes this variable compute, two at most, and an empty list
// for every other timing. Callers read an empty list as "not computed on traversal".
QList<TppDataPipeline *> TppVariable::traversalPipelines() const
{
    QList<TppDataPipeline *> pipelines;
    if (m_calcType == veDataPipelineTraversal) {
        if (auto *pipeline = dynamic_cast<TppDataPipeline *>(m_calcComponent))
            pipelines.append(pipeline);
    } else if (m_calcType == veTraversal) {
        // The records the engine traverses: the report's and, under them, the detail band's own.
        if (TppCustomReport *report = ppReportOf(this)) {
            TppDataPipeline *master = report->DataPipeline();
            TppBand *detail = report->FindDetailBand();
            TppDataPipeline *own = detail ? detail->GetDataPipeline() : nullptr;
            // The detail band's pipeline is left out when it is the report's own, so one movement
            // is not counted twice. The order stays master first, which markOf relies on when
            // comparing by position.
            for (TppDataPipeline *pipeline : {master, own != master ? own : nullptr})
                if (pipeline)
                    pipelines.append(pipeline);
        }
    }
    return pipelines;
}

// Turns the pipelines into a pair of traversal counts that can be compared to see whether the data
// moved. With the master at 4 and the detail at 2 the mark is {4, 2}; a missing pipeline counts as
// 0, since QList::value gives null past the end.
TppVariable::TraversalMark TppVariable::markOf(const QList<TppDataPipeline *> &aPipelines)
{
    return {aPipelines.value(0) ? aPipelines.value(0)->TraversalCount() : 0,
            aPipelines.value(1) ? aPipelines.value(1)->TraversalCount() : 0};
}

// True when one notification brings both the reset and the calculation. Looking ahead then has to
// go through both, or the coming value would build on the old total.
bool TppVariable::resetsWithCalculation() const
{
    return m_resetComponent && m_resetComponent == m_calcComponent && m_resetEvent == m_calcEvent;
}

// Gives the text this variable will have once the record the data already stands on is computed.
// It runs the real handlers early, keeps the result in m_coming and puts the present value back;
// takeComingValue later uses that result, so the handlers do not run a second time for the same
// record.
QString TppVariable::GetTextOfComingRecord()
{
    // Only a variable computed on traversal lags behind the record the engine moved to; at any
    // other timing its value is the one the record prints with.
    const QList<TppDataPipeline *> pipelines = traversalPipelines();
    if (pipelines.isEmpty() || !IsReportPrinting())
        return GetText();
    // Past the end no record comes: the data ends with the value the last record gave. A detail
    // at its end waits for its master's next record, which is looked ahead for once it is there.
    for (const TppDataPipeline *pipeline : pipelines)
        if (pipeline->LastRecord() || pipeline->NoRecords())
            return GetText();
    const TraversalMark mark = markOf(pipelines);
    // Nothing moved since the value was computed: the coming record is this one.
    if (m_computedAt == mark)
        return GetText();
    // With a handler that adds amounts, a total of 30 and a coming amount of 12: the run makes
    // m_value 42, m_coming keeps 42, the text returned shows 42, and m_value goes back to 30.
    const ValueFields current = m_value;
    // A second request at the same mark reuses the stored value. Running the handlers again would
    // repeat whatever they do outside the variable, such as adding to a sum of their own.
    if (!m_coming || m_coming->mark != mark) {
        // What the record's traversal will do, once: the reset first when it comes with it.
        if (resetsWithCalculation()) {
            clearValues();
            run(true);
        }
        run(false);
        m_coming = ComingValue{m_value, mark};
    } else {
        m_value = m_coming->value;
    }
    const QString text = GetText();
    m_value = current;
    return text;
}

// Takes over the value GetTextOfComingRecord worked out, provided the pipelines still stand where
// they stood then. Returning true tells EventNotify that both reset and calculation are done for
// this record.
bool TppVariable::takeComingValue()
{
    // The value stays aside for the record it was worked out for.
    if (!m_coming || !IsReportPrinting() || m_coming->mark != markOf(traversalPipelines()))
        return false;
    // The stored value is emptied as it is taken, so it can serve one record only.
    const ValueFields coming = std::exchange(m_coming, std::nullopt)->value;
    const TppDataType type = m_value.dataType;
    const QVariant before = Value();
    m_value = coming;
    if (m_value.dataType != type || Value() != before)
        changed();
    calculated();
    return true;
}

// Decides what a sender's event means for the variable. The checks depend on their order: a
// waiting record is settled first, pipelines being put back are ignored, a value worked out ahead
// replaces the handlers, and only then do reset and calculation run.
void TppVariable::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    // The record a group header brought prints: its detail band starts (a hidden one prints
    // nothing, and passes).
    if (m_heldFor && aCommunicator == m_heldFor &&
        (aEventID == ciBandBeforeGenerate || (aEventID == ciBandBeforePrint && !m_heldFor->Visible()))) {
        // The wait ends before the calculation, so the band's next event cannot count the same
        // record again. Nothing may follow Calculate but the return, as a handler may free the
        // variable.
        setHeld(std::nullopt);
        Calculate();
        return;
    }
    // A pipeline put back where a page began (or where a request found it) stands on a record
    // whose traversal has been counted already or is still to come: each record computes once.
    if (aEventID == ciPipelineTraversal && TppEngine::PuttingBack(dynamic_cast<TppDataPipeline *>(aCommunicator)))
        return;
    // Sender and event number must both match: the two components can differ while their timings
    // share a number, as with two groups.
    const bool resets = aCommunicator && aCommunicator == m_resetComponent && aEventID == m_resetEvent;
    const bool calculates = aCommunicator && aCommunicator == m_calcComponent && aEventID == m_calcEvent;
    // A group looked ahead for this record: its handlers have run for it already (the reset too,
    // when it comes with the calculation).
    if (calculates && takeComingValue())
        return;
    // The data moved on while a record waited for its detail (nothing printed it): it counts
    // now, before the next one.
    if (calculates && m_held) {
        setHeld(std::nullopt);
        Calculate();
    }
    // When one event brings both, the reset comes first. With a total of 30 and a new record of 5
    // the result is 5; in the other order the record would be added and then wiped out.
    if (resets)
        Reset();
    if (calculates) {
        if (holdsForDetail())
            setHeld(markOf(traversalPipelines()));
        else
            Calculate();
    }
}

// Columns count along with pages, because a record's place on the paper decides which total it
// belongs to in both cases.
bool TppVariable::restartsWithPage() const
{
    return m_resetType == vePageStart || m_resetType == vePageEnd || m_resetType == veColumnStart ||
           m_resetType == veColumnEnd;
}

// The first band in the engine's detail list, or null when there is no report, its engine is not a
// TppEngine, or the list is empty.
TppBand *TppVariable::printingDetailBand() const
{
    TppCustomReport *report = ppReportOf(this);
    auto *engine = report ? dynamic_cast<TppEngine *>(report->Engine()) : nullptr;
    return engine ? engine->BandListAt(TppEngine::blDetail).value(0) : nullptr;
}

// Tells whether counting the record must wait until its detail prints. This concerns totals that
// restart with a page or column and are computed on traversal. Say a group header near the foot of
// page 1 brings a record whose detail lands on page 2: counted at once it would be in page 1's
// total, held back it goes into page 2's.
bool TppVariable::holdsForDetail() const
{
    if (!IsReportPrinting() || !restartsWithPage() || traversalPipelines().isEmpty())
        return false;
    TppCustomReport *report = ppReportOf(this);
    TppCustomEngine *engine = report ? report->Engine() : nullptr;
    // A group header moves the data on before the record's detail has found its room, and so do
    // the bands above the body that bring the report's first record (the title, the page header,
    // the page style, a column header): the title may leave the page no room for it, a group kept
    // together may take it to the next page. The detail band moves it where the record prints.
    TppBand *current = engine ? engine->GetCurrentBand() : nullptr;
    // A detail band is required too, since its events are what end the wait.
    return current &&
           (dynamic_cast<TppGroupHeaderBand *>(current) || dynamic_cast<TppTitleBand *>(current) ||
            dynamic_cast<TppHeaderBand *>(current) || dynamic_cast<TppPageStyle *>(current) ||
            dynamic_cast<TppColumnHeaderBand *>(current)) &&
           printingDetailBand();
}

// Starts or ends the wait for the detail band. m_held and m_heldFor are set together: without a
// band no mark is kept, because nothing would ever release it. The subscription changes only when
// the band does, so holding again for the same band does not add another.
void TppVariable::setHeld(std::optional<TraversalMark> aMark)
{
    TppBand *band = aMark ? printingDetailBand() : nullptr;
    if (band != m_heldFor) {
        if (m_heldFor)
            m_heldFor->RemoveEventNotify(this);
        m_heldFor = band;
        if (band)
            band->AddEventNotify(this);
    }
    m_held = band ? aMark : std::nullopt;
    // The two band events are let through only while a record waits.
    EventSet().set(ciBandBeforeGenerate, m_held.has_value());
    EventSet().set(ciBandBeforePrint, m_held.has_value());
}

// Drops pointers to a component that is going away. The tests are separate because one component
// may be both calculation and reset sender.
void TppVariable::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation != ppopRemove)
        return;
    if (aCommunicator == m_calcComponent)
        m_calcComponent = nullptr;
    if (aCommunicator == m_resetComponent)
        m_resetComponent = nullptr;
    if (aCommunicator == m_heldFor) {
        m_heldFor = nullptr;
        m_held.reset();
    }
}

// Builds the key that ranks this variable among the subscribers: the report's key, the band's
// position, then CalcOrder.
QString TppVariable::GetNotifySortKey() const
{
    // Band order first, then the calculation order inside the band.
    QString key;
    if (TppBand *band = Band()) {
        if (TppReportIntf *report = band->Report()) {
            if (auto *custom = dynamic_cast<TppCustomReport *>(report))
                custom->GetReportKey(key);
            int index = 0;
            for (; index < report->BandCount(); ++index)
                if (report->GetBand(index) == band)
                    break;
            // The fixed width lets text comparison rank numbers properly: padded with blanks, 2
            // sorts before 10, while unpadded "10" would come before "2". A band not found in the
            // report gets BandCount and so sorts after the others.
            key += QString::asprintf("%8d", index);
        }
    }
    return key + QString::asprintf("%8d", CalcOrder());
}

// Names the stretch between two resets that a value belongs to, so that a value recorded in the
// first pass can be matched with its place later. The number comes from whatever restarts the
// variable: a traversal count, a page number or a group's break number. For report timings it
// stays 0, one stretch for the whole report.
QString TppVariable::LookAheadKey() const
{
    const QString reportKey = LookAheadActive() ? TppLookAheadHelper::ReportKey(this) : QString();
    TppCustomReport *report = ppReportOf(this);
    const bool running = report && report->Engine();
    int resetKey = 0;
    int pageKey = 0;
    switch (m_resetType) {
    case veTraversal: resetKey = LookAheadTraversalCount(); break;
    case veDataPipelineTraversal:
        if (auto *pipeline = dynamic_cast<TppDataPipeline *>(m_resetComponent))
            resetKey = pipeline->TraversalCount();
        break;
    case vePageStart:
    case vePageEnd:
    case veColumnStart:
    case veColumnEnd: resetKey = running ? report->AbsolutePageNo() : 0; break;
    case veReportStart:
    case veReportEnd: break;
    case veGroupStart:
    case veGroupEnd:
    case veGroupBeforeHeader:
    case veGroupBeforeFooter:
        if (auto *group = dynamic_cast<TppGroup *>(m_resetComponent))
            resetKey = group->BreakNo();
        break;
    }
    // A page can hold several columns, so the column is added to the key: page 3, column 2 gives a
    // reset key of 3 and a page key of 2.
    if ((m_resetType == veColumnStart || m_resetType == veColumnEnd) && running)
        pageKey = report->CurrentColumn();
    return ppLookAheadKey(reportKey, resetKey, pageKey);
}

// Looks for the nearest count of records: the calculation pipeline, then the pipeline of the
// detail band the variable sits in, then the report's. Without any of them the count is 0.
int TppVariable::LookAheadTraversalCount() const
{
    if (auto *pipeline = dynamic_cast<TppDataPipeline *>(m_calcComponent))
        return pipeline->TraversalCount();
    if (TppBand *band = Band(); band && BandType() == btDetail && band->GetDataPipeline())
        return band->GetDataPipeline()->TraversalCount();
    if (TppCustomReport *report = ppReportOf(this); report && report->DataPipeline())
        return report->DataPipeline()->TraversalCount();
    return 0;
}

// Any list of an earlier generation is thrown away first, so its values cannot mix with new ones.
// With look-ahead inactive no list exists, which is how the other methods tell that there is
// nothing to record or fill in.
void TppVariable::BeforeFirstGeneration()
{
    inherited::BeforeFirstGeneration();
    delete m_lookAheadList;
    m_lookAheadList = nullptr;
    if (!LookAheadActive())
        return;
    m_lookAheadList = new TppLookAheadList(this);
    if (TppCustomReport *report = ppReportOf(this); report && report->Engine())
        report->Engine()->AddEventNotify(this);
}

void TppVariable::EndReport()
{
    inherited::EndReport();
    // The list itself is kept and just lets go of its listeners; it is deleted by the next
    // generation or with the variable.
    if (m_lookAheadList)
        m_lookAheadList->ReleaseListeners();
}

// Completes what defineProperties read: names are turned into pipelines once a list of them is
// available. A component already set wins over the stored name, and a name not found leaves the
// role empty, to be tried again at the next call.
void TppVariable::ResolveDataPipeline(TppDataPipelineList *aList)
{
    inherited::ResolveDataPipeline(aList);
    if (!aList)
        return;
    if (!m_calcComponent && !m_calcPipelineName.isEmpty())
        if (TppDataPipeline *pipeline = aList->FindByName(m_calcPipelineName))
            SetCalcComponent(pipeline);
    if (!m_resetComponent && !m_resetPipelineName.isEmpty())
        if (TppDataPipeline *pipeline = aList->FindByName(m_resetPipelineName))
            SetResetComponent(pipeline);
}

// Writes the state of a page in two parts: the fixed record goes to the cache, and what does not
// fit it goes to m_pageExtras under the same stream and page. RestoreFromCache needs both, so a
// new field of state has to be added to one of them and read back there.
void TppVariable::SaveToCache(int aPageNo)
{
    VariableRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.ResetOnCompute = ResetOnCompute() ? 1 : 0;
    record.Boolean = m_value.boolean ? 1 : 0;
    // The record has one byte for the character: U+00E9 fits, while U+20AC becomes a question mark
    // here and survives in the page extras.
    record.Char = m_value.character.unicode() < 256 ? uint8_t(m_value.character.unicode()) : uint8_t('?');
    record.Currency = m_value.currency;
    record.Integer = m_value.integer;
    record.DateTime = m_value.dateTime;
    record.Double = m_value.number;
    extendedToBytes(m_value.extended, record.Extended);
    record.Single = m_value.single;
    WriteCacheRecord(aPageNo, &record);
    // The text and a character beyond one byte have no room in the record.
    m_pageExtras.insert_or_assign({CacheStream(), aPageNo},
                                  PageExtras{m_value.string, m_value.character, m_computedAt, m_coming, m_held});
    // Lets run() know there is a record to write again if the end of the page still changes the
    // value.
    m_saved = true;
}

void TppVariable::RestoreFromCache(int aPageNo)
{
    VariableRecord record;
    // The current values go in first, so the flags and numeric slots keep what they had if the
    // read fills nothing.
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.ResetOnCompute = ResetOnCompute() ? 1 : 0;
    record.Boolean = m_value.boolean ? 1 : 0;
    record.Currency = m_value.currency;
    record.Integer = m_value.integer;
    record.DateTime = m_value.dateTime;
    record.Double = m_value.number;
    extendedToBytes(m_value.extended, record.Extended);
    record.Single = m_value.single;
    ReadCacheRecord(aPageNo, &record);
    SetDrawComponent(record.DrawComponent != 0);
    SetResetOnCompute(record.ResetOnCompute != 0);
    m_value.boolean = record.Boolean != 0;
    // One byte's worth of character for now; the page extras below replace it with the full one
    // when they exist.
    m_value.character = QChar(record.Char);
    m_value.currency = record.Currency;
    m_value.integer = record.Integer;
    m_value.dateTime = record.DateTime;
    m_value.number = record.Double;
    m_value.extended = bytesToExtended(record.Extended);
    m_value.single = record.Single;
    const auto found = m_pageExtras.find({CacheStream(), aPageNo});
    if (found != m_pageExtras.end()) {
        const PageExtras *cached = &found->second;
        m_value.string = cached->string;
        m_value.character = cached->character;
        m_computedAt = cached->computedAt;
        m_coming = cached->coming;
        // A record that waited for its detail when the page ended counts on the page made next.
        setHeld(cached->held);
    }
}

// Extras have to go along with the records they complete, or a page made again could pick up text
// and marks of its former version.
void TppVariable::ResetCache(int aPageNo)
{
    inherited::ResetCache(aPageNo);
    ppDropPagesOfStream(m_pageExtras, CacheStream(), aPageNo);
}

// The extras are keyed by the stream's address. When the cache moves to another stream the keys
// must follow, or RestoreFromCache would not find them.
void TppVariable::MoveCacheTexts(const vcl::Stream *aFrom, const vcl::Stream *aTo)
{
    inherited::MoveCacheTexts(aFrom, aTo);
    ppMovePagesOfStream(m_pageExtras, aFrom, aTo);
}

void TppVariable::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    if (m_lookAheadList)
        TppLookAheadHelper::FillDrawCommand(m_lookAheadList, this, aDrawCommand, LookAheadKey());
}

// ---- text -----------------------------------------------------------------------------------------------------

QString TppVariable::GetDisplayText() const
{
    // In the designer there is no computed value to show, so the user name stands in for it.
    if (isDesigning())
        return GetUserName();
    const QVariant value = m_value.dataType <= dtString ? Value() : QVariant(QString());
    QString text;
    try {
        // With an OnFormat handler the default text is made without the display format; the
        // handler receives that format itself, along with the raw value and the default text. A
        // value that cannot be converted gives an empty text instead of stopping the report.
        text = ppFormatDisplayValue(OnFormat ? QString() : DisplayFormat(), m_value.dataType, value);
    } catch (const vcl::EConvertError &) {
        text.clear();
    }
    if (OnFormat)
        OnFormat(const_cast<TppVariable *>(this), DisplayFormat(), m_value.dataType, value, text);
    return text;
}

// Setting the text turns the variable into a string variable, whatever type it had.
void TppVariable::SetText(const QString &aValue)
{
    m_value.string = aValue;
    m_value.dataType = dtString;
    inherited::SetText(aValue);
}

void TppVariable::SetUserName(const QString &aUserName)
{
    inherited::SetUserName(aUserName);
    // Asks for the name again after the base has stored it, so the caption shows what was really
    // kept.
    SetCaption(GetUserName());
}

void TppVariable::SetDisplayFormat(const QString &aValue)
{
    inherited::SetDisplayFormat(aValue);
    if (isDesigning())
        SetCaption(GetText());
}

QString TppVariable::GetDefaultPropHint() const { return ppLoadStr(kDataTypeHint); }

// The captions are added in the order of the data types starting at dtBoolean, so a position in
// the list corresponds to a type.
void TppVariable::GetPropEditValues(vcl::StringList *aList)
{
    if (!aList)
        return;
    aList->clear();
    for (int id : kDataTypeCaptions)
        aList->add(ppLoadStr(id));
}

void TppVariable::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("Calculations"), kCalculationsText);
    aMenu->AddItem(30, QStringLiteral("Timing"), kTimingText);
}

void TppVariable::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    // The form is created just to learn whether one is registered; the holder disposes of it at
    // the end of the block.
    if (TppMenuItem *item = aMenu->FindItem(QStringLiteral("Calculations"))) {
        // No calculation form is registered in this program: the item stays hidden then.
        TppFormHolder<TppCustomCalcDialog> probe(ppMakeForm<TppCustomCalcDialog>(nullptr));
        item->SetVisible(probe != nullptr);
    }
    ppOnMenuClick<TppVariable>(aMenu, QStringLiteral("Timing"), &TppVariable::ShowTimingDialog);
}

// Copies the timings and components into the dialog and takes them back only on OK, so cancelling
// leaves the variable as it was.
void TppVariable::ShowTimingDialog()
{
    TppCustomReport *report = ppReportOf(this);
    if (!report)
        return;
    TppFormHolder<TppCustomCalcTimingDialog> dialog(ppMakeForm<TppCustomCalcTimingDialog>(nullptr));
    if (!dialog)
        return;
    dialog->SetLanguageIndex(report->LanguageIndex());
    dialog->CalcComponent = m_calcComponent;
    dialog->CalcType = int(m_calcType);
    dialog->ResetComponent = m_resetComponent;
    dialog->ResetType = int(m_resetType);
    vcl::StringList groups;
    // Each entry carries the group object beside its description, so the choice can come back as a
    // component and not as text.
    for (int i = 0; i < report->GroupCount(); ++i)
        groups.add(report->Groups(i)->Description(), report->Groups(i));
    dialog->SetCalcComponents(groups);
    dialog->SetResetComponents(groups);
    // The pipelines offered for a pipeline traversal; the report answers the traversal's detail
    // band and is the component of the page, column and report events.
    dialog->SetDataPipelines(TppDataPipelineList(report));
    dialog->SetReport(report);
    if (dialog->showModal() != vcl::mrOk)
        return;
    // The timings come back as integers and are cast to the enumeration. Going through the setters
    // keeps EventSet and the subscriptions in step; a component that does not suit a page, column
    // or report timing is replaced by defaultComponents when Init runs.
    SetCalcType(TppVarEventType(dialog->CalcType));
    SetResetType(TppVarEventType(dialog->ResetType));
    SetCalcComponent(dynamic_cast<TppCommunicator *>(dialog->CalcComponent));
    SetResetComponent(dynamic_cast<TppCommunicator *>(dialog->ResetComponent));
}
