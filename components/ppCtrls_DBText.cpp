// components/ppCtrls_DBText.cpp
// The DB text: a field's value formatted by its type, blank for zero, suppression of repeated
// values with its per-page state, and the format and reset group dialogs.
#include "components/ppCtrls.h"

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
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/StringList.h"

#include <QDateTime>
#include <memory>

VCL_DEFINE_CLASS(TppDBText)

namespace {

constexpr int kBlankWhenZeroText = 227;
constexpr int kReprintOnSubsequentText = 239;
constexpr int kResetGroupText = 1132;
constexpr int kSuppressRepeatedValuesText = 245;

/// The 12-byte page-state record.
struct DBTextRecord
{
    // Written to and read from the page cache as raw bytes, so the field order is part of the
    // record's format. The two reserved pairs fill what would otherwise be padding: four single
    // bytes put LastChangePage at offset 4, and the last four bring the total to 12, with no byte
    // left uninitialised.
    uint8_t DrawComponent = 0;
    uint8_t Printed = 0;
    uint8_t Reserved1[2] = {0, 0};
    int32_t LastChangePage = -1;
    uint8_t Repeated = 0;
    uint8_t ResetOnCompute = 0;
    uint8_t Reserved2[2] = {0, 0};
};
static_assert(sizeof(DBTextRecord) == 12);

const QDate kDayZero(1899, 12, 30);

/// Whether aValue is a number or a date equal to zero. Every integer width counts: databases hand
/// integer columns over as 64-bit values, and a zero there is as much a zero as a 16-bit one. The
/// zero date is the day the date numbering starts on.
bool isZero(const QVariant &aValue)
{
    // Zero is judged on the raw value, before formatting: 0.004 is not zero even where its format
    // would round it away. Strings, times and other types fall to the default and are never zero,
    // so the text "0" still prints.
    switch (aValue.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return aValue.toLongLong() == 0;
    case QMetaType::Float:
    case QMetaType::Double:
        return aValue.toDouble() == 0.0;
    case QMetaType::QDate:
        return aValue.toDate() == kDayZero;
    case QMetaType::QDateTime:
        // Date and time must both match: six in the morning on day zero is not zero.
        return aValue.toDateTime() == QDateTime(kDayZero, QTime(0, 0));
    default:
        return false;
    }
}

bool isNull(const QVariant &aValue) { return !aValue.isValid() || aValue.isNull(); }

/// A listener of a text draw command is a bare communicator; its notifications say nothing about
/// the text's data.
bool isDrawCommandListener(const TppCommunicator *aCommunicator)
{
    // Compares the exact class, not the ancestry, so pipelines, engines and other descendants are
    // not taken for listeners. Null answers false, which lets a notice without a communicator
    // still refresh the design caption.
    return aCommunicator && &aCommunicator->classInfo() == &TppCommunicator::staticClassInfo();
}

} // namespace

void TppDBText::describe(vcl::ClassBuilder<TppDBText> &b)
{
    b.prop(QStringLiteral("AutoSize"), &TppPrintable::AutoSize, &TppPrintable::SetAutoSize).defaultValue(false);
    b.prop(QStringLiteral("BlankWhenZero"), &TppDBText::BlankWhenZero, &TppDBText::SetBlankWhenZero)
        .defaultValue(false);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.prop(QStringLiteral("DataField"), &TppPrintable::DataField, &TppDBText::SetDataField);
    b.prop(QStringLiteral("DataPipeline"), &TppDBText::dataPipeline, &TppDBText::setDataPipeline);
    b.prop(QStringLiteral("DisplayFormat"), &TppCustomText::DisplayFormat, &TppDBText::SetDisplayFormat);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    // The cast turns a pointer to a base class member into one of TppDBText, the class this
    // builder describes.
    b.event(QStringLiteral("OnDrawCommandClick"),
            static_cast<TppDrawCommandEvent TppDBText::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent TppDBText::*>(&TppPrintable::OnDrawCommandCreate));
    b.event(QStringLiteral("OnFormat"), static_cast<TppFormatEvent TppDBText::*>(&TppCustomText::OnFormat));
    b.prop(QStringLiteral("ParentDataPipeline"), &TppComponent::ParentDataPipeline,
           &TppComponent::SetParentDataPipeline)
        .defaultValue(true);
    b.prop(QStringLiteral("ReprintOnSubsequent"), &TppDBText::ReprintOnSubsequent, &TppDBText::SetReprintOnSubsequent)
        .defaultValue(false);
    b.prop(QStringLiteral("ResetGroup"), &TppDBText::resetGroup, &TppDBText::setResetGroup);
    b.prop(QStringLiteral("SuppressRepeatedValues"), &TppDBText::SuppressRepeatedValues,
           &TppDBText::SetSuppressRepeatedValues)
        .defaultValue(false);
    b.prop(QStringLiteral("TextAlignment"), &TppPrintable::TextAlignment, &TppPrintable::SetTextAlignment)
        .defaultValue(taLeftJustified);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    describeTextTail(b);
}

void TppDBText::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppDBText"));
    // Has to follow the inherited create, which turns AutoSize on; the published default in
    // describe is false as well.
    SetAutoSizeValue(false);
    // Goes with the engine subscription made in Init: EventNotify answers this event by comparing
    // the field's value for the record.
    EventSet().set(ciEngineTraversal);
    clearRepeatState();
}

void TppDBText::destroy()
{
    ListenTo(m_engine, nullptr);
    inherited::destroy();
}

// ---- properties ---------------------------------------------------------------------------------------------

void TppDBText::SetBlankWhenZero(bool aValue)
{
    if (aValue == m_blankWhenZero)
        return;
    // The setting is part of the key of the text kept in m_shown, so a change during printing is
    // not answered with a text worked out under the old setting.
    m_blankWhenZero = aValue;
    if (isReadingOrLoading())
        return;
    PropertyChange();
}

void TppDBText::SetReprintOnSubsequent(bool aValue)
{
    if (aValue == m_reprintOnSubsequent)
        return;
    m_reprintOnSubsequent = aValue;
    if (isReadingOrLoading())
        return;
    // The flag helps LayoutContent decide whether the text takes any space, so the layout is told
    // as well as the property listeners.
    LayoutChanged();
    PropertyChange();
}

void TppDBText::SetSuppressRepeatedValues(bool aValue)
{
    if (aValue == m_suppressRepeatedValues)
        return;
    m_suppressRepeatedValues = aValue;
    if (isReadingOrLoading())
        return;
    LayoutChanged();
    PropertyChange();
}

void TppDBText::SetDisplayFormat(const QString &aValue)
{
    inherited::SetDisplayFormat(aValue);
    // Runs after the inherited setter, so that the caption is worked out with the new format.
    refreshCaption();
}

void TppDBText::SetDataField(const QString &aValue)
{
    inherited::SetDataField(aValue);
    // The pipeline's data-change notice refreshes the design caption.
    Notify(DataPipeline(), ppopDataChange);
}

// Null both when no reset group is set and when the stored object is not a TppGroup.
TppGroup *TppDBText::resetGroup() const { return dynamic_cast<TppGroup *>(ResetGroup()); }

void TppDBText::setResetGroup(TppGroup *aGroup) { SetResetGroup(aGroup); }

void TppDBText::refreshCaption()
{
    if (isReadingOrLoading())
        return;
    SetCaption(GetText());
}

// ---- text ----------------------------------------------------------------------------------------------------

QString TppDBText::GetDisplayText() const
{
    TppDataPipeline *pipeline = DataPipeline();
    // Without data a printed page must stay empty, while the design surface shows a name that
    // identifies the component; hence the printing test comes before the fallbacks.
    if (!IsFieldDataAvailable()) {
        if (IsReportPrinting())
            return QString();
        if (DataField().isEmpty())
            return GetUserName();
        if (pipeline)
            return pipeline->GetFieldAliasForName(DataField());
        return DataField();
    }

    // While printing, the text of a record is worked out once: the pipeline tells when its values
    // may have changed, and the field, format and blank-when-zero setting are part of the key. A
    // format handler may answer differently each time: its texts are not kept.
    const quint64 version = !OnFormat && IsReportPrinting() ? pipeline->ValueVersion() : 0;
    // Version 0 stands for "do not keep", so it is ruled out before the key is compared. A hit
    // needs the same pipeline, version, field, format and blank setting.
    if (version != 0 && m_shown.version == version && m_shown.pipeline == pipeline &&
        m_shown.blankWhenZero == m_blankWhenZero && m_shown.field == DataField() && m_shown.format == DisplayFormat())
        return m_shown.text;
    const QString text = formatFieldValue(pipeline);
    // A text worked out with version 0 also drops the one kept earlier, so that it cannot be found
    // again later.
    if (version != 0)
        m_shown = ShownValue{version, pipeline, DataField(), DisplayFormat(), m_blankWhenZero, text};
    else
        m_shown.version = 0;
    return text;
}

QString TppDBText::formatFieldValue(TppDataPipeline *pipeline) const
{
    // A field whose type cannot be read is treated as a string and not as an error.
    TppDataType dataType = dtString;
    try {
        dataType = pipeline->GetFieldDataType(DataField());
    } catch (...) {
        dataType = dtString;
    }
    // With a handler the standard formatting runs without a format; the handler gets the designed
    // format and the plainly formatted text to replace.
    const QString format = OnFormat ? QString() : DisplayFormat();
    QVariant value;
    // Data, database and conversion errors leave the value invalid, and the text is made from
    // that. Nothing is reported here; ReadFieldValue is the method that passes errors to the
    // report.
    try {
        value = pipeline->GetFieldValue(DataField());
    } catch (const EDataError &) {
    } catch (const vcl::db::EDatabaseError &) {
    } catch (const vcl::EConvertError &) {
    }
    // A null is not a zero and goes on to the tests below. This return and the next two come
    // before OnFormat, so the handler does not see those values: with BlankWhenZero a 64-bit 0
    // gives an empty text and no event.
    if (m_blankWhenZero && !isNull(value) && isZero(value))
        return QString();
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QString();
    if ((dataType == dtDate || dataType == dtDateTime) && isNull(value))
        return QString();
    QString text;
    // A value the format cannot convert gives an empty text, which a handler can still replace.
    try {
        text = ppFormatDisplayValue(format, dataType, value);
    } catch (const vcl::EConvertError &) {
        text.clear();
    }
    // The event takes a non-const sender although working out the text is a const operation, hence
    // the cast.
    if (OnFormat)
        OnFormat(const_cast<TppDBText *>(this), DisplayFormat(), dataType, value, text);
    return text;
}

QString TppDBText::GetDescription() const
{
    if (DataField().isEmpty())
        return GetUserName();
    return GetUserName() + QStringLiteral(": ") + DataField();
}

QVariant TppDBText::ReadFieldValue()
{
    QVariant value(0);
    TppDataPipeline *pipeline = DataPipeline();
    if (!pipeline || DataField().isEmpty())
        return value;
    // Outside printing the error is dropped and the caller gets the 0 that value started with,
    // since a failed read assigns nothing.
    auto failed = [this](const vcl::Exception &aError) {
        TppCustomReport *report = customReportOf(GetReport());
        if (report && IsReportPrinting())
            report->PrintError(aError);
    };
    try {
        value = pipeline->GetFieldValue(DataField());
    } catch (const EDataError &e) {
        failed(e);
    } catch (const vcl::db::EDatabaseError &e) {
        failed(e);
    } catch (const vcl::EConvertError &e) {
        failed(e);
    }
    return value;
}

// ---- generation -----------------------------------------------------------------------------------------

int TppDBText::absolutePageNo() const
{
    TppCustomReport *report = customReportOf(GetReport());
    // 0 without an engine, which differs from the -1 of "no change yet": a comparison made then
    // still counts as a change on record for StartPage.
    return report && report->Engine() ? report->AbsolutePageNo() : 0;
}

void TppDBText::clearRepeatState()
{
    m_printed = false;
    // -1 makes StartPage leave the printed flag alone until a value has been compared as changed.
    m_lastChangePage = -1;
    m_previousText.clear();
    m_repeated = false;
}

void TppDBText::Init()
{
    inherited::Init();
    clearRepeatState();
    // The version and pipeline of an earlier run could match again, so its text is forgotten
    // before the new run.
    m_shown = ShownValue();
    TppCustomReport *report = customReportOf(GetReport());
    // Moves the subscription to the current engine, or ends it when there is no report. Notify
    // clears the same pointer when the engine goes away.
    ListenTo(m_engine, report ? report->Engine() : nullptr);
}

void TppDBText::Reset()
{
    inherited::Reset();
    clearRepeatState();
}

void TppDBText::compareValue()
{
    // Compares the final text, after OnGetText and the format, not the field's value: two
    // different values that print alike count as a repeat.
    m_currentText = GetText();
    // For A, A, B on pages 1, 1, 2, the first A differs from the empty previous text and records
    // page 1, the second sets m_repeated and keeps page 1, and B records page 2.
    if (ResetOnCompute() || m_previousText != m_currentText) {
        m_previousText = m_currentText;
        m_repeated = false;
        m_lastChangePage = absolutePageNo();
    } else
        m_repeated = true;
}

void TppDBText::Compute()
{
    compareValue();
    // Cleared after the traversal's comparison but not after the one in LayoutContent, which
    // therefore leaves a pending reset in place.
    SetResetOnCompute(false);
}

void TppDBText::StartPage()
{
    inherited::StartPage();
    // With ReprintOnSubsequent the flag is cleared, so the value may print once more on the new
    // page; without it the value counts as printed already.
    if (m_lastChangePage != -1)
        m_printed = !m_reprintOnSubsequent;
}

void TppDBText::LayoutContent()
{
    // Four cases: a changed value prints; a repeated one on the first record prints if it has not
    // yet, which covers a first text that is empty and so equals the cleared previous text; with
    // suppression a repeat prints once on a later page; without suppression it prints as usual.
    // Example with both settings on: last change on page 1, now on page 2 with m_printed cleared
    // by StartPage, so 2 > 1 holds and it prints; the next repeat on page 2 finds m_printed set
    // and is left out.
    bool prints = true;
    TppDataPipeline *pipeline = DataPipeline();
    if (!m_repeated)
        m_printed = false;
    else if (pipeline && pipeline->FirstRecord() && !m_printed)
        prints = true;
    else if (m_suppressRepeatedValues)
        prints = m_reprintOnSubsequent && absolutePageNo() > m_lastChangePage && !m_printed;
    if (prints)
        m_printed = true;
    else {
        // Both are needed: the zero space pulls the bottom of PageRect up, and the cleared flag
        // keeps the component from being drawn.
        SetSpaceUsed(0);
        SetDrawComponent(false);
    }
    // Matches the text just laid out against itself, so it now counts as repeated and a second
    // print of the band for the same record can be suppressed. It must come after the decision
    // above, which needs the result from the traversal.
    compareValue();
}

void TppDBText::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    // The null test keeps a notice without a sender from matching an unset reset group. Reset
    // empties the previous text, so the first non-empty value after the break prints even if it
    // equals the last one before it.
    if (aEventID == ciGroupAfterGroupBreak && aCommunicator && aCommunicator == ResetGroup())
        Reset();
    else if (aEventID == ciEngineTraversal) {
        TppCustomReport *report = customReportOf(GetReport());
        // Traversals of other engines are ignored, because they would compare the value at the
        // wrong moments.
        if (report && aCommunicator == report->Engine())
            Compute();
    }
}

void TppDBText::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // Comes before the destroying test, so that destroy does not unsubscribe from an engine that
    // is already gone.
    if (aOperation == ppopRemove && aCommunicator == m_engine)
        m_engine = nullptr;
    if (hasState(vcl::csDestroying))
        return;
    // A removed pipeline or changed data alters what the design caption shows, for example the
    // field name in place of a value.
    if ((aOperation == ppopRemove || aOperation == ppopDataChange) && !isDrawCommandListener(aCommunicator) &&
        isDesigning())
        refreshCaption();
}

void TppDBText::SetUserName(const QString &aUserName)
{
    // The new name must be stored first, since GetDisplayText falls back to it when no field is
    // set.
    inherited::SetUserName(aUserName);
    if (hasState(vcl::csReading))
        return;
    // A pasted component that was renamed is still loading but needs its new name shown, which is
    // why refreshCaption, which refuses while loading, is not used here.
    if (hasState(vcl::csLoading) && !(State() & ppcsPastedRename))
        return;
    SetCaption(GetText());
}

void TppDBText::SaveToCache(int aPageNo)
{
    // The previous text is not part of the record; RestoreFromCache works it out again from the
    // pipeline.
    DBTextRecord record;
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.Printed = m_printed ? 1 : 0;
    record.LastChangePage = m_lastChangePage;
    record.Repeated = m_repeated ? 1 : 0;
    record.ResetOnCompute = ResetOnCompute() ? 1 : 0;
    WriteCacheRecord(aPageNo, &record);
}

void TppDBText::RestoreFromCache(int aPageNo)
{
    DBTextRecord record;
    // The record starts out with the current state, so anything the read leaves untouched keeps
    // its present value.
    record.DrawComponent = DrawComponent() ? 1 : 0;
    record.Printed = m_printed ? 1 : 0;
    record.LastChangePage = m_lastChangePage;
    record.Repeated = m_repeated ? 1 : 0;
    record.ResetOnCompute = ResetOnCompute() ? 1 : 0;
    ReadCacheRecord(aPageNo, &record);
    SetDrawComponent(record.DrawComponent != 0);
    m_printed = record.Printed != 0;
    m_lastChangePage = record.LastChangePage;
    m_repeated = record.Repeated != 0;
    SetResetOnCompute(record.ResetOnCompute != 0);
    // The pipeline stands where the page started again: its value is the one to compare with.
    m_previousText = GetText();
}

void TppDBText::RestoreRepeatState(bool aPrinted, int aLastChangePage, bool aRepeated)
{
    // The pipeline must already stand on the record where the page starts, because the previous
    // text is read from it and not passed in.
    m_printed = aPrinted;
    m_lastChangePage = aLastChangePage;
    m_repeated = aRepeated;
    m_previousText = GetText();
}

// ---- design time ---------------------------------------------------------------------------------------

void TppDBText::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    // Comes first because aMenu is used right after it and must refer to a menu by then.
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("BlankWhenZero"), kBlankWhenZeroText);
    aMenu->AddItem(30, QStringLiteral("DisplayFormat"), kDisplayFormatText);
    aMenu->AddItem(30, QStringLiteral("ReprintOnSubsequent"), kReprintOnSubsequentText);
    aMenu->AddItem(30, QStringLiteral("ResetGroup"), kResetGroupText);
    aMenu->AddItem(30, QStringLiteral("SuppressRepeatedValues"), kSuppressRepeatedValuesText);
}

void TppDBText::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    // The item names must be the same as those added in CreatePopupMenu.
    ppOnMenuClick<TppDBText>(aMenu, QStringLiteral("DisplayFormat"), &TppDBText::ShowFormatDialog);
    ppOnMenuClick<TppDBText>(aMenu, QStringLiteral("ResetGroup"), &TppDBText::ShowResetGroupDialog);
}

void TppDBText::ShowFormatDialog()
{
    TppCustomReport *report = customReportOf(GetReport());
    if (!report)
        return;
    TppFormHolder<TppCustomFormatDialog> dialog(ppMakeForm<TppCustomFormatDialog>(nullptr));
    if (!dialog)
        return;
    dialog->SetLanguageIndex(report->LanguageIndex());
    dialog->SetFormat(DisplayFormat());
    // A reference to the dialog's own list: what the designer or the fallback adds below shows up
    // in the dialog directly.
    vcl::StringList &formats = dialog->GetFormatList();
    formats.clear();
    // The designer may offer its own formats first.
    if (TppComponentDesigner *designer = GetDesignerControl())
        ppSendDesignerMessage(designer, PPM_GETDISPLAYFORMATS, ppDesignerWParam, reinterpret_cast<intptr_t>(&formats));
    // The standard formats are the fallback when the designer offered none. They are picked by the
    // field's type, which stays dtNotKnown without a pipeline or when the type cannot be read.
    if (formats.count() == 0) {
        TppDataType dataType = dtNotKnown;
        if (TppDataPipeline *pipeline = DataPipeline()) {
            try {
                dataType = pipeline->GetFieldDataType(DataField());
            } catch (const vcl::Exception &) {
                dataType = dtNotKnown;
            }
        }
        ppGetDisplayFormats(dataType, &formats);
    }
    // Goes through the setter, so the design caption is refreshed with the new format.
    if (dialog->showModal() == vcl::mrOk)
        SetDisplayFormat(dialog->GetFormat());
}

void TppDBText::ShowResetGroupDialog()
{
    TppCustomReport *report = customReportOf(GetReport());
    if (!report)
        return;
    TppFormHolder<TppCustomDBTextDialog> dialog(ppMakeForm<TppCustomDBTextDialog>(nullptr));
    if (!dialog)
        return;
    dialog->SetLanguageIndex(report->LanguageIndex());
    dialog->ResetGroupIndex = report->IndexOfGroup(resetGroup());
    vcl::StringList names;
    // The names are added in the report's group order, so the position chosen in the dialog is
    // also the group's index.
    for (int i = 0; i < report->GroupCount(); ++i)
        names.add(report->Groups(i)->Description());
    dialog->SetGroupNames(names);
    if (dialog->showModal() != vcl::mrOk)
        return;
    const int index = dialog->ResetGroupIndex;
    // With two groups, 0 and 1 pick a group, while -1 or 2 clears the reset group.
    SetResetGroup(index >= 0 && index < report->GroupCount() ? report->Groups(index) : nullptr);
}
