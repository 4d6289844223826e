// components/ppVar_LookAhead.cpp
// Exact sums, the look-ahead list that carries final totals back to the pages printed before them,
// and the DB calc that counts, sums, finds the minimum, maximum or average of a field.
#include "components/ppVar.h"
#include "components/ppVar_Shared.h"

#include "core/ppBands.h"
#include "core/ppComm.h"
#include "core/ppComm_Events.h"
#include "core/ppDB.h"
#include "core/ppDesignerIntf.h"
#include "core/ppEngine.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPopupMenus.h"
#include <QAction>
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// Turns the field values of a printing report into a count, sum, average, minimum or maximum, and
// can print a period's final total on pages that come before its end. Compute converts a value
// with ppVariantToNumber, feeds the exact sum or the running extreme, and in the first pass hands
// the current text to the look-ahead list. The list and the draw commands meet through a text key
// naming report, period and column: commands made in the first pass subscribe to later values, and
// the next pass reads the stored text. BeforeFirstGeneration must therefore create the list before
// Compute or PropertiesToDrawCommand can use it.
VCL_DEFINE_CLASS(TppDBCalc)

namespace {

// The number of the calc type is added to this id to pick the caption, so the enum order and the
// order of the strings must stay in step.
constexpr int kAggregateNames = 1028; // 1028 count ... 1032 average
// Decimal sums are held as whole counts of this fraction: 12.34 is kept as 123400.
constexpr qint64 kScale = 10000;
// Sums of ten-thousandths stay below this, so a double holds them exactly.
constexpr qint64 kExactLimit = qint64(1) << 53;

// Day zero of the date numbers: 31 December 1899 is 1 and 1 January 1900 is 2.
const QDate kLookAheadDayZero(1899, 12, 30);

/// The 32-byte page-state record.
struct DBCalcRecord
{
    // The reserved bytes keep the numbers aligned: LastChangePage starts at byte 4, Count at 16
    // and Value at 24. Moving a field changes the layout that SaveToCache writes and
    // RestoreFromCache reads.
    uint8_t DrawComponent = 0;
    uint8_t Printed = 0;
    uint8_t Reserved1[2] = {0, 0};
    int32_t LastChangePage = -1;
    uint8_t Repeated = 0;
    uint8_t ResetOnCompute = 0;
    uint8_t Reserved2[6] = {0, 0, 0, 0, 0, 0};
    double Count = 0;
    double Value = 0;
};
static_assert(sizeof(DBCalcRecord) == 32);

bool isGroupBand(const TppBand *aBand) { return dynamic_cast<const TppGroupBandIntf *>(aBand) != nullptr; }

} // namespace

// ---- TppExactSum ----------------------------------------------------------------------------------------

void TppExactSum::Clear() { *this = TppExactSum(); }

// Leaves exact counting and carries the sum so far over, dividing a decimal sum by the scale
// first. Add and AddInteger never switch back, so the sum stays in floating mode until Clear.
void TppExactSum::toFloat()
{
    if (m_mode == smFloat)
        return;
    m_sum = m_mode == smInteger ? double(m_whole) : double(m_whole) / double(kScale);
    m_compensation = 0;
    m_mode = smFloat;
}

// Expects floating mode, so callers run toFloat first; otherwise the value would land in m_sum
// while Value still reads m_whole.
void TppExactSum::addFloat(double aValue)
{
    // Neumaier's compensated summation: the lost low parts are collected and added at the end.
    const double t = m_sum + aValue;
    // The larger operand must come first in the subtraction to recover what rounding dropped from
    // the smaller. Adding 1 to 1e16 leaves t at 1e16, and (1e16 - 1e16) + 1 puts the lost 1 into
    // the compensation.
    if (std::fabs(m_sum) >= std::fabs(aValue))
        m_compensation += (m_sum - t) + aValue;
    else
        m_compensation += (aValue - t) + m_sum;
    m_sum = t;
}

// Adds in the unit of the current mode: in decimal mode 5 becomes 50000 ten-thousandths. The
// result goes to a local first, so when it overflows or reaches the limit m_whole is still intact
// for toFloat, and the value is then added as a double.
void TppExactSum::AddInteger(qint64 aValue)
{
    if (m_mode == smInteger) {
        qint64 result = 0;
        if (!__builtin_add_overflow(m_whole, aValue, &result) && std::llabs(result) < kExactLimit) {
            m_whole = result;
            return;
        }
        toFloat();
    } else if (m_mode == smDecimal) {
        qint64 scaled = 0;
        qint64 result = 0;
        if (!__builtin_mul_overflow(aValue, kScale, &scaled) && !__builtin_add_overflow(m_whole, scaled, &result) &&
            std::llabs(result) < kExactLimit) {
            m_whole = result;
            return;
        }
        toFloat();
    }
    addFloat(double(aValue));
}

// Picks the most exact mode the value allows. Whole numbers stay integers, values with up to four
// decimals move the sum to ten-thousandths, and the rest falls through to floating addition.
void TppExactSum::Add(double aValue)
{
    if (!std::isfinite(aValue)) {
        toFloat();
        m_sum += aValue;
        return;
    }
    if (m_mode != smFloat) {
        // A value that is a whole number or has at most four decimals (as money does) adds up in
        // ten-thousandths.
        const double scaled = aValue * double(kScale);
        // Checked before llround, as rounding a double outside the range of qint64 has no defined
        // result.
        if (std::fabs(scaled) < double(kExactLimit)) {
            const qint64 units = std::llround(scaled);
            // Dividing back must give the very same double. 12.34 gives 123400 units and passes;
            // one third gives 3333 units, which is 0.3333, so it is added as a double instead.
            if (double(units) / double(kScale) == aValue) {
                // A whole number held in a double does not force decimal mode: 7.0 is 70000 units
                // and goes on as the integer 7.
                if (m_mode == smInteger && units % kScale == 0) {
                    AddInteger(units / kScale);
                    return;
                }
                // The first value with decimals rescales the sum so far. With 3 in the sum and 2.5
                // to add, m_whole becomes 30000, the next step adds 25000, and Value gives 5.5. If
                // the rescaled sum is too large the mode stays integer and toFloat below takes
                // over.
                if (m_mode == smInteger) {
                    qint64 whole = 0;
                    if (!__builtin_mul_overflow(m_whole, kScale, &whole) && std::llabs(whole) < kExactLimit) {
                        m_whole = whole;
                        m_mode = smDecimal;
                    }
                }
                if (m_mode == smDecimal) {
                    qint64 result = 0;
                    if (!__builtin_add_overflow(m_whole, units, &result) && std::llabs(result) < kExactLimit) {
                        m_whole = result;
                        return;
                    }
                }
            }
        }
        toFloat();
    }
    addFloat(aValue);
}

// The decimal mode rounds just once, in this division: 0.1 and 0.2 are added as 1000 and 2000, and
// 3000 / 10000 gives the double nearest to 0.3.
double TppExactSum::Value() const
{
    switch (m_mode) {
    case smInteger: return double(m_whole);
    case smDecimal: return double(m_whole) / double(kScale);
    case smFloat: return m_sum + m_compensation;
    }
    return 0;
}

// Going through Add rather than storing the double lets a total restored from a page record be
// counted exactly again where it fits.
void TppExactSum::SetValue(double aValue)
{
    Clear();
    Add(aValue);
}

// Sets the three results to zero before looking at the value, so a caller that ignores the return
// value gets 0 for a null. aInteger counts only when aWhole is true; otherwise the number is in
// aNumber alone.
bool ppVariantToNumber(const QVariant &aValue, double &aNumber, bool &aWhole, qint64 &aInteger)
{
    aNumber = 0;
    aWhole = false;
    aInteger = 0;
    if (!aValue.isValid() || aValue.isNull())
        return false;
    switch (aValue.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
        aInteger = aValue.toLongLong();
        aNumber = double(aInteger);
        aWhole = true;
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 value = aValue.toULongLong();
        // A value above the qint64 range still succeeds, but as a double with aWhole left false.
        if (value <= quint64(std::numeric_limits<qint64>::max())) {
            aInteger = qint64(value);
            aWhole = true;
        }
        aNumber = double(value);
        return true;
    }
    case QMetaType::Float:
    case QMetaType::Double:
        aNumber = aValue.toDouble();
        return true;
    case QMetaType::QDate:
        aNumber = double(kLookAheadDayZero.daysTo(aValue.toDate()));
        return true;
    case QMetaType::QDateTime:
        aNumber = ppDateTimeToDouble(aValue.toDateTime());
        return true;
    // The time becomes a fraction of a day: 06:00 gives 0.25.
    case QMetaType::QTime:
        aNumber = double(aValue.toTime().msecsSinceStartOfDay()) / 86400000.0;
        return true;
    case QMetaType::QString: {
        // Decimal columns reach us as text from some databases: "1234.50".
        bool ok = false;
        const QString text = aValue.toString().trimmed();
        // Whole numbers are tried first because a double cannot hold every long integer:
        // 9007199254740993 would lose its last digit. Text such as 1234.50 fails here and is read
        // as a double below.
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            aInteger = whole;
            aNumber = double(whole);
            aWhole = true;
            return true;
        }
        aNumber = text.toDouble(&ok);
        return ok && std::isfinite(aNumber);
    }
    default: return false;
    }
}

// Gives the days since day zero, with the time of day as the fraction.
double ppDateTimeToDouble(const QDateTime &aValue)
{
    const qint64 msecs = QDateTime(kLookAheadDayZero, QTime(0, 0), aValue.timeSpec())
                             .msecsTo(QDateTime(aValue.date(), aValue.time(), aValue.timeSpec()));
    // Integer division cuts toward zero, so negative values are rounded down by hand. 29 December
    // 1899, 06:00 lies 64800000 ms before day zero: the day becomes -1 and the fraction 0.25,
    // counted from midnight of that day.
    const qint64 day = msecs >= 0 ? msecs / 86400000 : -((-msecs + 86399999) / 86400000);
    const double fraction = double(msecs - day * 86400000) / 86400000.0;
    // Before the numbering starts the time of day counts away from zero: -1.25 is 29 December
    // 1899, 06:00.
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

double ppNowAsDateTime() { return ppDateTimeToDouble(QDateTime::currentDateTime()); }

// Pads both numbers to at least eight places and puts a bar between them. Keys are compared as
// whole strings, so the side that stores a text and the side that looks it up must both build them
// here.
QString ppLookAheadKey(const QString &aReportKey, int aResetKey, int aPageKey)
{
    return aReportKey + QString::asprintf("%8d", aResetKey) + u'|' + QString::asprintf("%8d", aPageKey);
}

// ---- TppLookAheadList ---------------------------------------------------------------------------------------

TppLookAheadList::TppLookAheadList(TppCommunicator *aOwner) : m_owner(aOwner) {}

// Clear unsubscribes the entries from the owner, so the owner must still exist when the list is
// deleted.
TppLookAheadList::~TppLookAheadList() { Clear(); }

// Stops the entry from receiving further values; the entry stays in the list with the text it has.
void TppLookAheadList::release(TppDrawVariable *aEntry)
{
    if (aEntry->Listener())
        m_owner->RemoveEventNotify(aEntry->Listener());
}

// Empties m_entries before freeing anything, so the list never holds a freed entry. Each entry is
// unsubscribed before it is freed, or the owner would keep its listener.
void TppLookAheadList::Clear()
{
    const QList<TppDrawVariable *> entries = m_entries;
    m_entries.clear();
    for (TppDrawVariable *entry : entries) {
        release(entry);
        entry->free();
    }
}

// Not a plain lookup: entries passed on the way to the match are unsubscribed. With periods A and
// B stored, finding B closes A, and a key not found closes them all. Use GetText to read without
// this effect.
TppDrawVariable *TppLookAheadList::Find(const QString &aKey)
{
    for (TppDrawVariable *entry : std::as_const(m_entries)) {
        if (entry->LookAheadKey() == aKey)
            return entry;
        // A period followed by another one is complete.
        release(entry);
    }
    return nullptr;
}

// Stores the text of a new period, or broadcasts a newer text for a known one. In the second case
// the stored entry is not written here; the event has to reach it through its listener, just as it
// reaches the draw commands on finished pages.
void TppLookAheadList::Update(const QString &aKey, int aTraversalCount, const QString &aText)
{
    if (Find(aKey)) {
        QString key = aKey;
        int32_t count = aTraversalCount;
        QString text = aText;
        TraParamList params;
        params.AddParam(QStringLiteral("aLookAheadKey"), dkString, nullptr, QString(), false, false);
        params.AddParam(QStringLiteral("aTraversalCount"), dkInteger, nullptr, QString(), false, false);
        params.AddParam(QStringLiteral("aText"), dkString, nullptr, QString(), false, false);
        // The parameters take the addresses of the local copies, which therefore have to outlive
        // the SendEventNotify call.
        params.SetParamData(0, &key);
        params.SetParamData(1, &count);
        params.SetParamData(2, &text);
        m_owner->SendEventNotify(m_owner, ciLookAheadValue, &params);
        return;
    }
    // Made without an owner, so the list must free it, which Clear does.
    auto *entry = vcl::make<TppDrawVariable>(nullptr);
    entry->setText(aText);
    entry->SetDeferred(true);
    entry->SetLookAheadKey(aKey);
    entry->SetTraversalCount(aTraversalCount);
    m_entries.append(entry);
    m_owner->AddEventNotify(entry->Listener());
}

// Gives the stored text and leaves the subscriptions as they are; an unknown key gives aDefault.
QString TppLookAheadList::GetText(const QString &aKey, const QString &aDefault)
{
    for (TppDrawVariable *entry : std::as_const(m_entries))
        if (entry->LookAheadKey() == aKey)
            return entry->Text();
    return aDefault;
}

// Keeps the entries and their texts, so GetText still answers afterwards.
void TppLookAheadList::ReleaseListeners()
{
    for (TppDrawVariable *entry : std::as_const(m_entries))
        release(entry);
}

// ---- TppLookAheadHelper -----------------------------------------------------------------------------------

bool TppLookAheadHelper::IsActive(const TppComponent *aComponent, bool aLookAhead)
{
    // The pass setting of the main report decides, also for a component inside a subreport.
    TppCustomReport *main = ppMainReportOf(aComponent);
    return aLookAhead && main && main->PassSetting() == psTwoPass;
}

QString TppLookAheadHelper::ReportKey(const TppComponent *aComponent)
{
    QString key;
    if (TppCustomReport *report = ppReportOf(aComponent))
        report->GetReportKey(key);
    return key;
}

bool TppLookAheadHelper::IsFirstPass(const TppComponent *aComponent)
{
    TppCustomReport *main = ppMainReportOf(aComponent);
    return main && main->Engine() && main->FirstPass();
}

// Gives a draw command the best text known so far: the stored one if the key is in the list,
// otherwise its own. In the first pass that may be a running total, so the command also subscribes
// for the values Update sends later.
void TppLookAheadHelper::FillDrawCommand(TppLookAheadList *aList, TppCommunicator *aOwner, TppDrawCommand *aCommand,
                                         const QString &aKey)
{
    auto *command = dynamic_cast<TppDrawVariable *>(aCommand);
    if (!aList || !command)
        return;
    command->setText(aList->GetText(aKey, command->Text()));
    // After the first pass the stored text is used as it is, and the command is neither deferred
    // nor subscribed.
    if (!IsFirstPass(dynamic_cast<TppComponent *>(aOwner)))
        return;
    command->SetDeferred(true);
    command->SetLookAheadKey(aKey);
    aOwner->AddEventNotify(command->Listener());
}

void TppLookAheadHelper::RequireTwoPasses(const TppComponent *aComponent)
{
    if (TppCustomReport *main = ppMainReportOf(aComponent))
        main->SetPassSetting(psTwoPass);
}

// ---- TppDBCalc ---------------------------------------------------------------------------------------------

void TppDBCalc::describe(vcl::ClassBuilder<TppDBCalc> &b)
{
    b.prop(QStringLiteral("DBCalcType"), &TppDBCalc::DBCalcType, &TppDBCalc::SetDBCalcType).defaultValue(dcSum);
    b.prop(QStringLiteral("LookAhead"), &TppDBCalc::LookAhead, &TppDBCalc::SetLookAhead).defaultValue(false);
    b.event(QStringLiteral("OnCalc"), &TppDBCalc::OnCalc);
    b.event(QStringLiteral("OnGroupBreak"), &TppDBCalc::OnGroupBreak);
}

void TppDBCalc::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppDBCalc"));
}

void TppDBCalc::destroy()
{
    // Deleted ahead of the inherited call because the list's destructor still unsubscribes
    // listeners from this component.
    delete m_lookAheadList;
    m_lookAheadList = nullptr;
    inherited::destroy();
}

void TppDBCalc::SetDBCalcType(TppDBCalcType aValue)
{
    if (aValue < dcCount || aValue > dcAverage)
        return;
    m_dbCalcType = aValue;
    if (isDesigning())
        Notify(DataPipeline(), ppopDataChange);
    PropertyChange();
    LayoutChanged();
}

// Ignored while the report prints, since the list is set up once in BeforeFirstGeneration.
// Switching it on also sets the main report to two passes, except during loading; switching it off
// leaves the pass setting alone.
void TppDBCalc::SetLookAhead(bool aValue)
{
    if (IsReportPrinting())
        return;
    m_lookAhead = aValue;
    if (aValue && !isReadingOrLoading())
        TppLookAheadHelper::RequireTwoPasses(this);
    PropertyChange();
    LayoutChanged();
}

bool TppDBCalc::LookAheadActive() const { return TppLookAheadHelper::IsActive(this, m_lookAhead); }

// Names the period the current total belongs to. Compute and PropertiesToDrawCommand both call
// this, and the values must agree for a printed command to get its total.
QString TppDBCalc::LookAheadKey() const
{
    const QString reportKey = LookAheadActive() ? TppLookAheadHelper::ReportKey(this) : QString();
    TppCustomReport *report = ppReportOf(this);
    int resetKey = 0;
    int pageKey = 0;
    // With a reset group the break number tells the periods apart. Without one, page and column
    // bands use the absolute page number and column bands add the column: page 3, column 2 gives 3
    // and 2. Other bands keep 0 and 0, one period for the report.
    if (auto *group = dynamic_cast<TppGroup *>(ResetGroup()))
        resetKey = group->BreakNo();
    else {
        switch (BandType()) {
        case btHeader:
        case btFooter:
        case btColumnHeader:
        case btColumnFooter: resetKey = report && report->Engine() ? report->AbsolutePageNo() : 0; break;
        default: break;
        }
        if ((BandType() == btColumnHeader || BandType() == btColumnFooter) && report && report->Engine())
            pageKey = report->CurrentColumn();
    }
    return ppLookAheadKey(reportKey, resetKey, pageKey);
}

// Takes the count from the nearest data source: the calc's own pipeline, then the reset group's,
// then the detail band's, then the report's, and 0 without any.
int TppDBCalc::LookAheadTraversalCount() const
{
    if (TppDataPipeline *pipeline = DataPipeline())
        return pipeline->TraversalCount();
    if (auto *group = dynamic_cast<TppGroup *>(ResetGroup()); group && group->DataPipeline())
        return group->DataPipeline()->TraversalCount();
    if (TppBand *band = Band(); band && BandType() == btDetail && band->GetDataPipeline())
        return band->GetDataPipeline()->TraversalCount();
    if (TppCustomReport *report = ppReportOf(this); report && report->DataPipeline())
        return report->DataPipeline()->TraversalCount();
    return 0;
}

// Takes one value into the totals. A null field enters as 0 and still counts, so 4, null and 8
// average to 4. Without a pipeline or field just the count is meaningful.
void TppDBCalc::Compute()
{
    if (ResetOnCompute() && OnGroupBreak)
        OnGroupBreak(this);
    double x = 0;
    bool whole = false;
    qint64 integer = 0;
    if (DataPipeline() && !DataField().isEmpty())
        ppVariantToNumber(ReadFieldValue(), x, whole, integer);
    m_count += 1;
    switch (m_dbCalcType) {
    case dcCount: break;
    case dcSum:
    case dcAverage:
        if (whole)
            m_sum.AddInteger(integer);
        else
            m_sum.Add(x);
        break;
    case dcMinimum:
        // The first value of a period replaces the extreme unconditionally. Reset leaves it at 0,
        // and without this test the minimum of 5 and 3 would stay 0.
        if (ResetOnCompute() || x < m_extreme)
            m_extreme = x;
        break;
    case dcMaximum:
        if (ResetOnCompute() || x > m_extreme)
            m_extreme = x;
        break;
    }
    inherited::Compute();
    if (!ppFireEvent(*this, [this] { OnCalc(this); }, ciComponentCalc))
        return;
    // Comes after OnCalc, so the text sent reflects what the handler did to the value.
    if (m_lookAheadList && TppLookAheadHelper::IsFirstPass(this))
        m_lookAheadList->Update(LookAheadKey(), LookAheadTraversalCount(), GetText());
}

void TppDBCalc::Reset()
{
    inherited::Reset();
    m_count = 0;
    m_sum.Clear();
    m_extreme = 0;
    if (m_saved && (BandType() == btFooter || BandType() == btColumnFooter)) {
        // The page's record must hold the totals it printed with, not the ones of the next period.
        m_saved = false;
        if (TppCustomReport *main = ppMainReportOf(this); main && main->Engine())
            SaveToCache(main->AbsolutePageNo());
    }
}

// Aggregates of date and time fields are day numbers, so they are shown as date-times. A field the
// pipeline rejects with an exception is shown as a plain double.
TppDataType TppDBCalc::displayDataType() const
{
    if (m_dbCalcType == dcCount)
        return dtInteger;
    if (TppDataPipeline *pipeline = DataPipeline()) {
        TppDataType type = dtNotKnown;
        try {
            type = pipeline->GetFieldDataType(DataField());
        } catch (const vcl::Exception &) {
            type = dtNotKnown;
        }
        if (type == dtDate || type == dtTime || type == dtDateTime)
            return dtDateTime;
    }
    return dtDouble;
}

QString TppDBCalc::aggregateCaption() const
{
    QString text = ppLoadStr(kAggregateNames + int(m_dbCalcType)) + u'(';
    if (DataField().isEmpty())
        return text + (m_dbCalcType == dcCount ? QStringLiteral("*)") : QStringLiteral("?)"));
    TppDataPipeline *pipeline = DataPipeline();
    return text + (pipeline ? pipeline->GetFieldAliasForName(DataField()) : DataField()) + u')';
}

// Builds the printed text from the raw totals; at design time the caption of the calculation
// stands in for it.
QString TppDBCalc::GetDisplayText() const
{
    if (isDesigning())
        return aggregateCaption();
    double v = 0;
    switch (m_dbCalcType) {
    case dcCount: v = m_count; break;
    case dcSum: v = m_sum.Value(); break;
    case dcMinimum:
    case dcMaximum: v = m_extreme; break;
    // The average is worked out here from sum and count, with 0 for an empty period instead of a
    // division by zero.
    case dcAverage: v = m_count == 0 ? 0 : m_sum.Value() / m_count; break;
    }
    // Returns before OnFormat, so the handler is not called for a blanked zero.
    if (BlankWhenZero() && v == 0)
        return QString();
    const TppDataType type = displayDataType();
    QString text;
    // A date total of 0 stays empty instead of being shown as day zero.
    if (!(type == dtDateTime && v == 0)) {
        // With a handler the text is first made without the display format; the handler then
        // receives the format and may replace the text.
        const QString format = OnFormat ? QString() : DisplayFormat();
        try {
            text = ppFormatDisplayValue(format, type, type == dtInteger ? QVariant(qint64(v)) : QVariant(v));
        } catch (const vcl::EConvertError &) {
            text.clear();
        }
    }
    if (OnFormat) {
        QVariant value(v);
        OnFormat(const_cast<TppDBCalc *>(this), DisplayFormat(), type, value, text);
    }
    return text;
}

QString TppDBCalc::GetDescription() const
{
    QString text = GetUserName() + QStringLiteral(": ") + ppLoadStr(kAggregateNames + int(m_dbCalcType)) + u'(';
    if (DataField().isEmpty())
        return text + (m_dbCalcType == dcCount ? QStringLiteral("*)") : QStringLiteral("?)"));
    return text + DataField() + u')';
}

void TppDBCalc::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    // Runs after the inherited call, because the text the command holds by then is the fallback
    // for an unknown key.
    if (m_lookAheadList)
        TppLookAheadHelper::FillDrawCommand(m_lookAheadList, this, aDrawCommand, LookAheadKey());
}

// Starts each generation with a fresh list, so texts from an earlier run cannot match a key of
// this one.
void TppDBCalc::BeforeFirstGeneration()
{
    inherited::BeforeFirstGeneration();
    delete m_lookAheadList;
    m_lookAheadList = nullptr;
    if (LookAheadActive())
        m_lookAheadList = new TppLookAheadList(this);
}

// Ends the subscriptions of the list's entries but keeps their texts until the list is rebuilt or
// the component destroyed.
void TppDBCalc::EndReport()
{
    inherited::EndReport();
    if (m_lookAheadList)
        m_lookAheadList->ReleaseListeners();
}

void TppDBCalc::SetBand(TppBand *aBand)
{
    inherited::SetBand(aBand);
    // Only a move in the designer picks the reset group anew: a group band gives its group,
    // another band clears it. During loading the group is left untouched.
    if (isReadingOrLoading() || !(State() & ppcsDesignControls))
        return;
    auto *groupBand = dynamic_cast<TppGroupBandIntf *>(aBand);
    SetResetGroup(groupBand && isGroupBand(aBand) ? groupBand->Group() : nullptr);
}

void TppDBCalc::SaveToCache(int aPageNo)
{
    DBCalcRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.Printed = Printed() ? 1 : 0;
    record.LastChangePage = LastChangePage();
    record.Repeated = Repeated() ? 1 : 0;
    record.ResetOnCompute = ResetOnCompute() ? 1 : 0;
    record.Count = m_count;
    // For an average this is the sum, not the quotient. Count 3 and value 30 can go on after a
    // restore: another 10 gives 40 / 4 = 10.
    record.Value = Value();
    WriteCacheRecord(aPageNo, &record);
    m_saved = true;
}

// Fills the record with the present state before reading, so whatever ReadCacheRecord does not
// overwrite keeps its current value.
void TppDBCalc::RestoreFromCache(int aPageNo)
{
    DBCalcRecord record;
    record.Count = m_count;
    record.Value = Value();
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.ResetOnCompute = ResetOnCompute() ? 1 : 0;
    record.Printed = Printed() ? 1 : 0;
    record.LastChangePage = LastChangePage();
    record.Repeated = Repeated() ? 1 : 0;
    ReadCacheRecord(aPageNo, &record);
    SetDrawComponent(record.DrawComponent != 0);
    SetResetOnCompute(record.ResetOnCompute != 0);
    RestoreRepeatState(record.Printed != 0, record.LastChangePage, record.Repeated != 0);
    m_count = record.Count;
    SetValue(record.Value);
}

double TppDBCalc::Value() const
{
    return m_dbCalcType == dcMinimum || m_dbCalcType == dcMaximum ? m_extreme : m_sum.Value();
}

// Fills the one store the calc type reads and zeroes the other. The count is separate and has to
// be set by the caller.
void TppDBCalc::SetValue(double aValue)
{
    const bool extreme = m_dbCalcType == dcMinimum || m_dbCalcType == dcMaximum;
    m_sum.SetValue(extreme ? 0 : aValue);
    m_extreme = extreme ? aValue : 0;
}

void TppDBCalc::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("Calculations"), kCalculationsText);
    aMenu->AddItem(30, QStringLiteral("LookAhead"), kLookAheadText);
}

void TppDBCalc::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    ppOnMenuClick<TppDBCalc>(aMenu, QStringLiteral("Calculations"), &TppDBCalc::ShowCalcDialog);
    if (TppMenuItem *item = aMenu->FindItem(QStringLiteral("LookAhead"))) {
        item->SetChecked(m_lookAhead);
        // The handler asks the clicked item for its component instead of capturing this one, and
        // does nothing if none is bound.
        item->SetOnClick([](TppMenuItem *aItem) {
            if (TppDBCalc *calc = ppBoundComponent<TppDBCalc>(aItem))
                calc->SetLookAhead(!calc->LookAhead());
        });
    }
}

// Edits the reset group and the calc type together; neither changes unless the dialog ends with
// OK.
void TppDBCalc::ShowCalcDialog()
{
    TppCustomReport *report = ppReportOf(this);
    if (!report)
        return;
    TppFormHolder<TppCustomDBCalcDialog> dialog(ppMakeForm<TppCustomDBCalcDialog>(nullptr));
    if (!dialog)
        return;
    dialog->SetLanguageIndex(report->LanguageIndex());
    dialog->ResetGroupIndex = report->IndexOfGroup(resetGroup());
    dialog->DBCalcType = m_dbCalcType;
    vcl::StringList names;
    for (int i = 0; i < report->GroupCount(); ++i)
        names.add(report->Groups(i)->Description());
    dialog->SetGroupNames(names);
    if (dialog->showModal() != vcl::mrOk)
        return;
    const int index = dialog->ResetGroupIndex;
    // The index refers to the report's group order, in which the names were listed. An index
    // outside it, such as -1, means no reset group.
    SetResetGroup(index >= 0 && index < report->GroupCount() ? report->Groups(index) : nullptr);
    SetDBCalcType(dialog->DBCalcType);
}
