// core/ppPrnabl.cpp
#include "core/ppPrnabl.h"

#include "core/ppComm_Events.h"
#include "core/ppDB.h"
#include "core/ppDesignCtrlIntf.h"
#include "core/ppDesignerIntf.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"

#include <QLoggingCategory>
#include <cmath>
#include <limits>

// Gives report components their common behaviour: a position and size in thousandths of a
// millimetre, a link to a data pipeline, the draw command placed on a page and the picture shown
// in the designer. Setters store a value and then report it to the design control, the designer or
// the layout. In printing, PrepareToDraw marks the component, PrintToPage creates its command and
// EndBandPrint removes the mark once m_generationComplete is set. Streaming writes the geometry
// straight to the fields, and ConvertVersion then brings the values of old templates up to date.
VCL_DEFINE_CLASS(TppPrintable)
VCL_DEFINE_CLASS(TppDesignControlIntf)
VCL_DEFINE_CLASS(TppSelectionIntf)

Q_LOGGING_CATEGORY(lcPrintable, "folionex.printable")

namespace {
// UI texts of the edit toolbar's hint.
constexpr int kDataFieldHint = 203;
constexpr int kCaptionHint = 154;

// The version thresholds below which stored printables are converted.
constexpr int kReportFieldVersion = 1270;
// ConvertVersion compares this one with <=, so a template of version 2096 itself is still
// converted. The other two thresholds are compared with < and exclude their own number.
constexpr int kPixelGeometryVersion = 2096;
constexpr int kUserNameVersion = 3530;

// The default size of a new component, in screen pixels.
constexpr int kDefaultSpWidth = 65;
constexpr int kDefaultSpHeight = 17;

TppAxis axisOf(bool aVertical) { return aVertical ? axVertical : axHorizontal; }

// The result is in thousandths of a millimetre, not whole millimetres. Screen pixels need no
// printer, hence the null.
int screenPixelsToMM(int aPixels, TppAxis aAxis)
{
    return ppUnitsToMMThousandths(utScreenPixels, aAxis, nullptr, float(aPixels));
}

int mmToScreenPixels(int aValue, TppAxis aAxis)
{
    return int(std::lround(ppMMThousandthsToUnits(aValue, utScreenPixels, aAxis, nullptr)));
}

// A published value read from an old template: truncated toward zero, within the integer range.
int truncatedValue(float aValue)
{
    // NaN and the infinities have no integer value and become 0. The limits below are tested in
    // double, because float cannot hold the largest int exactly and casting an out-of-range value
    // is undefined in C++. 12.9 gives 12 and -12.9 gives -12.
    if (!std::isfinite(aValue))
        return 0;
    const double t = std::trunc(double(aValue));
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(t);
}

/// Frees a draw command that has not reached its page yet.
struct FreeObject
{
    void operator()(vcl::Object *aObject) const { aObject->free(); }
};

// Sends an event notification whose only parameter is the draw command ("aDrawCommand").
void sendDrawCommandEvent(TppPrintable *aSender, int aEventID, TppDrawCommand *aCommand)
{
    // Every printed component sends these; most reports have nobody listening.
    if (!aSender->HasEventSubscriber(aEventID))
        return;
    TraParamList params;
    params.AddParam(QStringLiteral("aDrawCommand"), dkClass, &TppDrawCommand::staticClassInfo(), QString(), false,
                    false);
    // The parameter is passed as the address of a pointer. The command is therefore first
    // converted to vcl::Object * in a variable of its own; the address of aCommand would have
    // another pointer type.
    vcl::Object *value = aCommand;
    params.SetParamData(0, &value);
    aSender->SendEventNotify(aSender, aEventID, &params);
}
} // namespace

TppPrintable::TppPrintable() = default;
TppPrintable::~TppPrintable() = default;

void TppPrintable::describe(vcl::ClassBuilder<TppPrintable> &b)
{
    b.event(QStringLiteral("OnPrint"), &TppPrintable::OnPrint);
}

void TppPrintable::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_font = vcl::make<TppFont>();
    // Catches changes made on the font object itself as well as those made through SetFont. The
    // hook leads to FontChanged.
    m_font->onChange.bind([this](vcl::Object *) { fontChangedHook(); });
    m_mmWidth = screenPixelsToMM(kDefaultSpWidth, axHorizontal);
    m_mmHeight = screenPixelsToMM(kDefaultSpHeight, axVertical);
    if (IsDataAware()) {
        m_defaultPropName = QStringLiteral("DataField");
        m_defaultPropEditType = 2;
    }
}

void TppPrintable::destroy()
{
    if (m_dataPipeline) {
        // The member is cleared before RemoveNotify, so that if the call comes back into Notify,
        // the pipeline no longer matches and no layout change is reported for a component being
        // destroyed.
        TppDataPipeline *pipeline = m_dataPipeline;
        m_dataPipeline = nullptr;
        RemoveNotify(pipeline);
    }
    // The selection object goes before the control, and further down the canvas goes before the
    // bitmap it draws on.
    delete m_selectionObject;
    m_selectionObject = nullptr;
    delete m_designControl;
    m_designControl = nullptr;
    m_designCanvas.reset();
    m_designBitmap.reset();
    vcl::freeAndNil(m_font);
    inherited::destroy();
}

// ---- geometry ----------------------------------------------------------------------------------------

void TppPrintable::SetmmLeft(int aValue)
{
    // Outside reading, the unit and pixel setters end in the mm setters. These do not test for an
    // unchanged value, so setting the same position again still reports it.
    m_mmLeft = aValue;
    BoundsChanged();
    LayoutChanged();
}

void TppPrintable::SetmmTop(int aValue)
{
    m_mmTop = aValue;
    BoundsChanged();
    LayoutChanged();
}

void TppPrintable::SetmmWidth(int aValue)
{
    m_mmWidth = aValue;
    BoundsChanged();
    LayoutChanged();
}

void TppPrintable::SetmmHeight(int aValue)
{
    m_mmHeight = aValue;
    BoundsChanged();
    LayoutChanged();
}

// All four values are stored before anything is reported, so the control is moved once and does
// not show a mix of old and new bounds.
void TppPrintable::SetmmBounds(int aLeft, int aTop, int aWidth, int aHeight)
{
    storeBounds(aLeft, aTop, aWidth, aHeight);
    BoundsChanged();
    LayoutChanged();
}

void TppPrintable::storeBounds(int aLeft, int aTop, int aWidth, int aHeight)
{
    m_mmLeft = aLeft;
    m_mmTop = aTop;
    m_mmWidth = aWidth;
    m_mmHeight = aHeight;
}

float TppPrintable::MMToUnits(int aValue, TppUnitType aUnits, bool aVertical) const
{
    return ppMMThousandthsToUnits(aValue, aUnits, axisOf(aVertical), aUnits == utPrinterPixels ? GetPrinter() : nullptr);
}

int TppPrintable::UnitsToMM(TppUnitType aUnits, bool aVertical, float aValue) const
{
    return ppUnitsToMMThousandths(aUnits, axisOf(aVertical), aUnits == utPrinterPixels ? GetPrinter() : nullptr, aValue);
}

float TppPrintable::Left() const { return MMToUnits(m_mmLeft, m_units, false); }
float TppPrintable::Top() const { return MMToUnits(m_mmTop, m_units, true); }
float TppPrintable::Width() const { return MMToUnits(m_mmWidth, m_units, false); }
float TppPrintable::Height() const { return MMToUnits(m_mmHeight, m_units, true); }

// During reading the number is kept as it stands, cut to an integer and without notifications: old
// templates stored pixels here, which ConvertVersion turns into thousandths. Where a template also
// carries mmLeft, that property writes the same field. Converting here as well would scale old
// values twice.
void TppPrintable::SetLeft(float aValue)
{
    if (hasState(vcl::csReading))
        m_mmLeft = truncatedValue(aValue);
    else
        SetmmLeft(UnitsToMM(m_units, false, aValue));
}

void TppPrintable::SetTop(float aValue)
{
    if (hasState(vcl::csReading))
        m_mmTop = truncatedValue(aValue);
    else
        SetmmTop(UnitsToMM(m_units, true, aValue));
}

void TppPrintable::SetWidth(float aValue)
{
    if (hasState(vcl::csReading))
        m_mmWidth = truncatedValue(aValue);
    else
        SetmmWidth(UnitsToMM(m_units, false, aValue));
}

void TppPrintable::SetHeight(float aValue)
{
    if (hasState(vcl::csReading))
        m_mmHeight = truncatedValue(aValue);
    else
        SetmmHeight(UnitsToMM(m_units, true, aValue));
}

int TppPrintable::spLeft() const { return mmToScreenPixels(m_mmLeft, axHorizontal); }
int TppPrintable::spTop() const { return mmToScreenPixels(m_mmTop, axVertical); }
int TppPrintable::spWidth() const { return mmToScreenPixels(m_mmWidth, axHorizontal); }
int TppPrintable::spHeight() const { return mmToScreenPixels(m_mmHeight, axVertical); }
void TppPrintable::SetspLeft(int aValue) { SetmmLeft(screenPixelsToMM(aValue, axHorizontal)); }
void TppPrintable::SetspTop(int aValue) { SetmmTop(screenPixelsToMM(aValue, axVertical)); }
void TppPrintable::SetspWidth(int aValue) { SetmmWidth(screenPixelsToMM(aValue, axHorizontal)); }
void TppPrintable::SetspHeight(int aValue) { SetmmHeight(screenPixelsToMM(aValue, axVertical)); }

void TppPrintable::SetspBounds(int aLeft, int aTop, int aWidth, int aHeight)
{
    SetmmBounds(screenPixelsToMM(aLeft, axHorizontal), screenPixelsToMM(aTop, axVertical),
                screenPixelsToMM(aWidth, axHorizontal), screenPixelsToMM(aHeight, axVertical));
}

void TppPrintable::SetBounds(float aLeft, float aTop, float aWidth, float aHeight)
{
    SetmmBounds(UnitsToMM(m_units, false, aLeft), UnitsToMM(m_units, true, aTop), UnitsToMM(m_units, false, aWidth),
                UnitsToMM(m_units, true, aHeight));
}

QRect TppPrintable::GetspBoundsRect() const
{
    // The right and bottom edges are converted from their own positions, not added up in pixels,
    // so that neighbouring components meet on the screen where they meet on paper.
    return ppMakeRect(spLeft(), spTop(), mmToScreenPixels(m_mmLeft + m_mmWidth, axHorizontal),
                      mmToScreenPixels(m_mmTop + m_mmHeight, axVertical));
}

QRect TppPrintable::GetspClientRect() const { return QRect(0, 0, spWidth(), spHeight()); }

void TppPrintable::GetDrawRect(QRect &aRect) const { aRect = GetspClientRect(); }

void TppPrintable::SetPrintPosition(int aLeft, int aTop, int aRight, int aBottom)
{
    m_printLeft = aLeft;
    m_printTop = aTop;
    m_printRight = aRight;
    m_printBottom = aBottom;
}

// Moves the design control and its selection handles after the stored geometry. Without a control,
// or during printing, nothing happens, so setters can call it freely.
void TppPrintable::BoundsChanged()
{
    if (!(State() & ppcsDesignControls) || IsReportPrinting() || !m_designControl)
        return;
    PositionDesignControl();
    if (m_selectionObject) {
        m_selectionObject->UpdateBounds();
        m_selectionObject->ShowHandles(true);
    }
    PropertyChange();
    // The picture depends on the size but not on the position, so a pure move does not force a
    // repaint.
    if (m_mmHeight != m_paintedHeight || m_mmWidth != m_paintedWidth) {
        m_paintedHeight = m_mmHeight;
        m_paintedWidth = m_mmWidth;
        InvalidateDesignControl();
    }
}

// ---- appearance --------------------------------------------------------------------------------------

void TppPrintable::SetAlignment(TAlignment aValue)
{
    if (aValue == m_alignment)
        return;
    // m_alignment and m_textAlignment hold the same choice in two types. The second field is
    // written directly, since its own setter would report the change a second time.
    m_alignment = aValue;
    switch (aValue) {
    case taLeftJustify:
        m_textAlignment = taLeftJustified;
        break;
    case taRightJustify:
        m_textAlignment = taRightJustified;
        break;
    case taCenter:
        m_textAlignment = taCentered;
        break;
    }
    InvalidateDesignControl();
    PropertyChange();
}

void TppPrintable::SetTextAlignment(TppTextAlignment aValue)
{
    if (aValue == m_textAlignment)
        return;
    // Full justification is refused where the component cannot do it. When accepted it has no
    // counterpart in TAlignment, so m_alignment becomes left.
    if (aValue == taFullJustified && !CanFullJustify())
        return;
    m_textAlignment = aValue;
    if (aValue == taRightJustified)
        m_alignment = taRightJustify;
    else if (aValue == taCentered)
        m_alignment = taCenter;
    else
        m_alignment = taLeftJustify;
    InvalidateDesignControl();
    PropertyChange();
}

void TppPrintable::SetAutoSize(bool aValue)
{
    if (aValue == m_autoSize)
        return;
    m_autoSize = aValue;
    AdjustSize();
    PropertyChange();
}

void TppPrintable::SetWordWrap(bool aValue)
{
    if (aValue == m_wordWrap)
        return;
    m_wordWrap = aValue;
    AdjustSize();
    PropertyChange();
    LayoutChanged();
}

void TppPrintable::SetColor(vcl::TColor aValue)
{
    if (!HasColor() || aValue == m_color)
        return;
    m_color = aValue;
    InvalidateDesignControl();
    PropertyChange();
}

void TppPrintable::SetTransparent(bool aValue)
{
    if (aValue == m_transparent)
        return;
    m_transparent = aValue;
    InvalidateDesignControl();
    PropertyChange();
}

void TppPrintable::SetFont(vcl::Font *aFont)
{
    if (!aFont || *aFont == *m_font)
        return;
    m_font->assign(aFont); // the font's change event runs FontChanged
    PropertyChange();
}

void TppPrintable::SetForceJustifyLastLine(bool aValue)
{
    if (aValue == m_forceJustifyLastLine)
        return;
    m_forceJustifyLastLine = aValue;
    InvalidateDesignControl();
    PropertyChange();
}

void TppPrintable::SetReprintOnOverFlow(bool aValue)
{
    if (aValue == m_reprintOnOverFlow)
        return;
    m_reprintOnOverFlow = aValue;
    PropertyChange();
    LayoutChanged();
}

void TppPrintable::SetShiftWithParent(bool aValue)
{
    if (aValue == m_shiftWithParent)
        return;
    m_shiftWithParent = aValue;
    // Shifting and stretching with the parent exclude each other: turning one on turns the other
    // off, while turning one off leaves the other alone. The field is cleared directly, so the
    // change is reported once.
    if (aValue)
        m_stretchWithParent = false;
    PropertyChange();
    LayoutChanged();
}

void TppPrintable::SetStretchWithParent(bool aValue)
{
    if (aValue == m_stretchWithParent)
        return;
    m_stretchWithParent = aValue;
    if (aValue)
        m_shiftWithParent = false;
    PropertyChange();
    LayoutChanged();
}

void TppPrintable::SetVisible(bool aValue)
{
    if (aValue == m_visible)
        return;
    m_visible = aValue;
    PropertyChange();
    LayoutChanged();
}

void TppPrintable::SetParentWidth(bool aValue) { m_parentWidth = aValue; }
void TppPrintable::SetParentHeight(bool aValue) { m_parentHeight = aValue; }

// Without a colour of its own the component reports itself transparent and leaves aColor as the
// caller passed it.
void TppPrintable::GetBackgroundColor(vcl::TColor &aColor, bool &aTransparent) const
{
    if (HasColor()) {
        aColor = m_color;
        aTransparent = m_transparent;
    } else
        aTransparent = true;
}

void TppPrintable::SetBackgroundColor(vcl::TColor aColor, bool aTransparent)
{
    // The stored colour is left alone when the background turns transparent, so a later
    // SetTransparent(false) brings it back.
    SetTransparent(aTransparent);
    if (!aTransparent)
        SetColor(aColor);
}

void TppPrintable::GetFontColor(vcl::TColor &aColor, bool &aTransparent) const
{
    if (HasFontColor()) {
        aColor = m_font->color();
        aTransparent = false;
    } else
        aTransparent = true;
}

void TppPrintable::SetFontColor(vcl::TColor aColor, bool aClear)
{
    Q_UNUSED(aClear);
    if (HasFontColor())
        m_font->setColor(aColor);
}

// In the designer an empty caption is filled in on first use with the text or, for a field without
// live data, the field's alias. The result is cached in m_caption although the method is const, so
// later calls return it until a setter replaces it.
QString TppPrintable::GetCaption() const
{
    if (m_caption.isEmpty() && isDesigning()) {
        m_caption = GetText();
        if (IsDataAware() && !IsFieldDataAvailable())
            m_caption = fieldAlias();
    }
    return m_caption;
}

void TppPrintable::SetCaption(const QString &aValue)
{
    // The comparison has to come before the fields are overwritten, and only the resizing depends
    // on it. For a data-aware component the text is not a setting of its own, so no property
    // change is reported.
    const bool changed = aValue != m_caption;
    m_caption = aValue;
    m_text = aValue;
    if (m_autoSize && changed)
        AdjustSize();
    InvalidateDesignControl();
    if (!IsDataAware())
        PropertyChange();
}

QString TppPrintable::GetText() const { return m_text; }

void TppPrintable::SetText(const QString &aValue)
{
    m_text = aValue;
    if (!IsDataAware())
        PropertyChange();
}

QString TppPrintable::GetDefaultPropHint() const
{
    if (IsDataAware())
        return ppLoadStr(kDataFieldHint);
    if (m_defaultPropName == QLatin1String("Caption"))
        return ppLoadStr(kCaptionHint);
    return QString();
}

// Nothing is resized at this level: a new text, font or wrapping just repaints the control.
void TppPrintable::AdjustSize() { InvalidateDesignControl(); }

void TppPrintable::FontChanged()
{
    AdjustSize();
    InvalidateDesignControl();
}

void TppPrintable::fontChangedHook() { FontChanged(); }

// ---- data binding ------------------------------------------------------------------------------------

void TppPrintable::SetDataPipeline(TppDataPipeline *aPipeline)
{
    // The old pipeline is unsubscribed before the new one is stored, so it no longer notifies a
    // component that has left it. Passing null just ends the link.
    if (m_dataPipeline && m_dataPipeline != aPipeline)
        RemoveNotify(m_dataPipeline);
    m_dataPipeline = aPipeline;
    if (m_dataPipeline)
        AddNotify(m_dataPipeline);
    Notify(m_dataPipeline, ppopDataChange);
    // While a template is being read, neither the designer nor the layout is told.
    if (!isReadingOrLoading()) {
        if (TppComponentDesigner *designer = GetDesignerControl())
            ppSendDesignerMessage(designer, PPM_DATAPIPELINECHANGE, ppDesignerWParam, 0);
        LayoutChanged();
    }
}

void TppPrintable::SetDataField(const QString &aValue)
{
    if (!IsDataAware())
        return;
    m_dataField = aValue;
    // Without a field the control shows the component's name; with one, it shows the field's alias
    // as long as live data is not available.
    if (aValue.isEmpty())
        m_caption = name();
    else if (!IsFieldDataAvailable())
        m_caption = fieldAlias();
    InvalidateDesignControl();
    PropertyChange();
    LayoutChanged();
}

QString TppPrintable::fieldAlias() const
{
    if (!m_dataPipeline)
        return m_dataField;
    return m_dataPipeline->GetFieldAliasForName(m_dataField);
}

bool TppPrintable::IsFieldDataAvailable() const
{
    if (!IsDataAware() || m_dataField.isEmpty() || !m_dataPipeline)
        return false;
    try {
        if (!m_dataPipeline->GetActive())
            return false;
        // Outside the designer an active pipeline is enough. With design controls present, a
        // calculated field counts as unavailable, and other fields need live data switched on or
        // the report printing.
        const bool designing = (State() & ppcsDesignControls) != 0;
        if (designing && m_dataPipeline->GetFieldIsCalculated(m_dataField))
            return false;
        return !designing || (State() & ppcsDesignLiveData) || IsReportPrinting();
    } catch (const std::exception &e) {
        // The caller only wants to know whether live data can be shown; a failing database must
        // still not pass for an empty one without a trace.
        qCWarning(lcPrintable) << "field data of" << name() << "not available:" << e.what();
        return false;
    }
}

void TppPrintable::ResolveDataPipeline(TppDataPipelineList *aList)
{
    // An existing link is kept. The pipeline is looked up only when a name was read from the
    // template but no pipeline is attached yet.
    if (!IsDataAware() || m_dataPipeline || m_dataPipelineName.isEmpty() || !aList)
        return;
    SetDataPipeline(aList->FindByName(m_dataPipelineName));
}

void TppPrintable::ReplaceDataPipeline(TppDataPipeline *aNewPipeline, const QString &aOldUserName)
{
    if (IsDataAware() && m_dataPipeline && m_dataPipeline->GetUserName() == aOldUserName)
        SetDataPipeline(aNewPipeline);
}

void TppPrintable::RenameDataField(TppDataPipeline *aPipeline, const QString &aOldName, const QString &aNewName)
{
    // The name is changed in place, without SetDataField, so renaming a field reports no property
    // change and no new layout.
    if (IsDataAware() && m_dataPipeline == aPipeline && ppTextEqual(m_dataField, aOldName))
        m_dataField = aNewName;
}

void TppPrintable::GetDataPipelines(QList<TppDataPipeline *> &aList)
{
    if (IsDataAware() && m_dataPipeline && !aList.contains(m_dataPipeline))
        aList.append(m_dataPipeline);
}

void TppPrintable::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // The pipeline itself is going away, so the pointer is just cleared, without a RemoveNotify.
    // Keeping it would leave later field lookups with a dangling pointer.
    if (aOperation == ppopRemove && aCommunicator && aCommunicator == m_dataPipeline) {
        m_dataPipeline = nullptr;
        LayoutChanged();
    }
}

void TppPrintable::StateChange(uint16_t aStates)
{
    inherited::StateChange(aStates);
    if (IsDataAware() && (aStates & ppcsDesignLiveData))
        Notify(m_dataPipeline, ppopDataChange);
}

// ---- generation ----------------------------------------------------------------------------------------

void TppPrintable::Init()
{
    m_overFlow = false;
    if (HasResettableValue())
        Reset();
}

void TppPrintable::Reset() { m_resetOnCompute = true; }

void TppPrintable::StartBandPrint()
{
    // Whatever finishes the component has to set this flag again before EndBandPrint. Otherwise
    // m_drawComponent stays set and the component is drawn once more on the next page.
    m_generationComplete = false;
    m_spaceUsed = 0;
    m_outOfSpace = false;
}

void TppPrintable::PrepareToDraw()
{
    if (m_visible)
        m_drawComponent = true;
}

void TppPrintable::PrintToPage(TppPage *aPage)
{
    // Visibility is tested again, because the component may have been hidden after PrepareToDraw
    // set the mark.
    if (m_drawComponent && m_visible)
        CreateDrawCommand(aPage);
}

void TppPrintable::EndBandPrint()
{
    // A component that has not finished draws again on the next page.
    if (m_generationComplete)
        m_drawComponent = false;
}

void TppPrintable::DoOnPrint()
{
    ppFireEvent(*this, [this] { OnPrint(this); }, ciComponentPrint);
}

void TppPrintable::CreateDrawCommand(TppPage *aPage)
{
    if (!m_drawCommandClass)
        return;
    // Held until the page owns it: a handler of OnDrawCommandCreate that raises must not leak it.
    std::unique_ptr<TppDrawCommand, FreeObject> command(
        static_cast<TppDrawCommand *>(m_drawCommandClass->newInstance(nullptr)));
    // The command is filled in before OnDrawCommandCreate runs, so a handler finds the properties
    // set and its own changes are not overwritten.
    PropertiesToDrawCommand(command.get());
    command->setClickable(OnDrawCommandClick.isAssigned() || HasEventSubscriber(ciComponentDrawCommandClick));
    command->SetOnClick(this, [](vcl::Component *aData, TppDrawCommand *aCommand) {
        static_cast<TppPrintable *>(aData)->DrawCommandClick(aCommand);
    });
    if (aPage && aPage->PageDef()) {
        // The rectangle is the page inside its margins, given by its four edges. With a page
        // 215900 wide and side margins of 6350 it runs from 6350 to 209550.
        const TppPageDef *def = aPage->PageDef();
        command->SetPageRect(ppMakeRect(def->mmMarginLeft(), def->mmMarginTop(), def->mmWidth() - def->mmMarginRight(),
                                        def->mmHeight() - def->mmMarginBottom()));
    }
    OnDrawCommandCreate(this, command.get());
    // From here the page is responsible for the command. Without a page it lives just until the
    // subscribers have been told and is freed at the end.
    TppDrawCommand *placed = command.release();
    if (aPage)
        placed->SetPage(aPage);
    sendDrawCommandEvent(this, ciComponentDrawCommandCreate, placed);
    if (!aPage)
        placed->free();
}

void TppPrintable::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    aDrawCommand->setTag(tag());
    if (IsFieldDataAvailable())
        aDrawCommand->setDataType(m_dataPipeline->GetFieldDataType(m_dataField));
}

void TppPrintable::DrawCommandClick(vcl::Object *aDrawCommand)
{
    auto *command = dynamic_cast<TppDrawCommand *>(aDrawCommand);
    if (!command)
        return;
    // The handler may free this component or the command (it loads a template, or makes the pages
    // again): the subscribers then hear of no click, for what was clicked is gone.
    const uint64_t serial = this->serial();
    // Both serials are read before the handler runs, since neither object may be touched
    // afterwards until isAlive has confirmed it. The pointer alone would not do: a new object may
    // have been given the same address.
    const uint64_t commandSerial = command->serial();
    OnDrawCommandClick(this, command);
    if (!vcl::Component::isAlive(this, serial) || !vcl::Component::isAlive(command, commandSerial))
        return;
    sendDrawCommandEvent(this, ciComponentDrawCommandClick, command);
}

// ---- design time -------------------------------------------------------------------------------------

bool TppPrintable::isDesigning() const { return (State() & ppcsDesignControls) && !IsReportPrinting(); }

bool TppPrintable::isReadingOrLoading() const { return hasState(vcl::csReading) || hasState(vcl::csLoading); }

TppPrinter *TppPrintable::GetPrinter() const { return ppPrinter(); }

void TppPrintable::SendDesignerMessage(uint32_t aMsg)
{
    // The component travels as an integer and is converted to vcl::Component * first. The receiver
    // has to cast back to that same type, because the address of a base class can differ from that
    // of the derived object.
    if (TppComponentDesigner *designer = GetDesignerControl())
        ppSendDesignerMessage(designer, aMsg, ppDesignerWParam, reinterpret_cast<intptr_t>(static_cast<vcl::Component *>(this)));
}

void TppPrintable::PostDesignerMessage(uint32_t aMsg)
{
    if (TppComponentDesigner *designer = GetDesignerControl())
        ppPostDesignerMessage(designer, aMsg, ppDesignerWParam, this);
}

void TppPrintable::CreateDesignControl()
{
    if (IsReportPrinting() || m_designControl)
        return;
    // The state has to be set first: BoundsChanged and InvalidateDesignControl below return at
    // once without it.
    IncludeState(ppcsDesignControls);
    // This must be sent and not posted, because the control is expected to be there when
    // m_designControl is tested right afterwards.
    SendDesignerMessage(PPM_CREATEDESIGNCONTROL);
    if (!m_designControl)
        return; // no designer answered: the component stays without a control
    m_designControl->SetComponent(this);
    // The hook keeps a pointer to this component, so the control must not outlive it; destroy and
    // FreeDesignControl both delete it.
    m_designControl->SetPaintHook([this](vcl::Canvas &aCanvas) { PaintDesign(aCanvas); });
    if (IsDataAware())
        Notify(m_dataPipeline, ppopDataChange);
    BoundsChanged();
    LayoutChanged();
    InvalidateDesignControl();
}

void TppPrintable::FreeDesignControl()
{
    // With the states cleared first, a call to InvalidateDesignControl during the teardown does
    // nothing.
    ExcludeState(ppcsDesignControls | ppcsDesignLiveData);
    delete m_selectionObject;
    m_selectionObject = nullptr;
    m_designCanvas.reset();
    m_designBitmap.reset();
    m_designBitmapValid = false;
    delete m_designControl;
    m_designControl = nullptr;
}

void TppPrintable::InvalidateDesignControl()
{
    if (!m_designControl || !(State() & ppcsDesignControls) || IsReportPrinting())
        return;
    m_designBitmapValid = false;
    m_designControl->Invalidate();
}

void TppPrintable::prepareDesignBitmap()
{
    // At least one pixel each way, since a QImage with an empty size is a null image that cannot
    // be drawn on.
    const QSize size(qMax(spWidth(), 1), qMax(spHeight(), 1));
    if (m_designBitmap && m_designBitmap->size() == size)
        return;
    // The canvas still draws on the old bitmap, so it goes first. The new bitmap is blank and is
    // marked as not yet painted.
    m_designCanvas.reset();
    m_designBitmap = std::make_unique<QImage>(size, QImage::Format_RGB32);
    m_designBitmap->fill(Qt::white);
    m_designCanvas = std::make_unique<vcl::Canvas>();
    m_designCanvas->setDevice(m_designBitmap.get(), vcl::DeviceCaps::screen(size));
    m_designBitmapValid = false;
}

// The canvas is replaced when the component's pixel size changes, so callers should ask again
// instead of keeping the pointer.
vcl::Canvas *TppPrintable::GetDesignCanvas()
{
    prepareDesignBitmap();
    return m_designCanvas.get();
}

void TppPrintable::PaintDesign(vcl::Canvas &aCanvas)
{
    if (!UseDesignBitmap()) {
        PaintDesignControl(aCanvas);
        return;
    }
    prepareDesignBitmap();
    if (!m_designBitmapValid) {
        // Copying with cmWhiteness ignores the source and fills the area with white. The AND copy
        // below relies on it: white (255) over a band value of 200 gives 200, so the band stays
        // visible, while black text (0) gives 0.
        m_designCanvas->setCopyMode(vcl::cmWhiteness);
        m_designCanvas->copyRect(GetspClientRect(), *m_designCanvas, GetspClientRect());
        m_designCanvas->setCopyMode(vcl::cmSrcCopy);
        PaintDesignControl(*m_designCanvas);
        m_designBitmapValid = true;
    }
    // A transparent component lets the band show through: ANDing keeps the darker of the two.
    const vcl::TCopyMode oldMode = aCanvas.copyMode();
    aCanvas.setCopyMode(m_transparent ? vcl::cmSrcAnd : vcl::cmSrcCopy);
    const QRect area = GetspClientRect();
    aCanvas.copyRect(area, *m_designCanvas, area);
    // The canvas belongs to the caller and is used for further drawing, so its copy mode is put
    // back.
    aCanvas.setCopyMode(oldMode);
}

void TppPrintable::PaintDesignControl(vcl::Canvas &aCanvas)
{
    const QRect rect = GetspClientRect();
    const vcl::Brush oldBrush = aCanvas.brush();
    if (!m_transparent) {
        aCanvas.brush().color = m_color;
        aCanvas.brush().style = vcl::bsSolid;
        aCanvas.fillRect(rect);
    }
    aCanvas.setFont(m_font);
    // A clear brush keeps the text from painting a background of its own. frameRect draws its line
    // with the brush, which is why the brush is made solid and black again afterwards.
    aCanvas.brush().style = vcl::bsClear;
    aCanvas.textRect(rect, rect.left(), rect.top(), GetCaption());
    aCanvas.brush().style = vcl::bsSolid;
    aCanvas.brush().color = vcl::clBlack;
    aCanvas.frameRect(rect);
    aCanvas.brush() = oldBrush;
}

void TppPrintable::PropertyChange()
{
    inherited::PropertyChange();
    // The inherited part runs in any case, but the designer is not told during printing, template
    // loading or the creation of design controls.
    if (IsReportPrinting() || (State() & (ppcsCreatingDesignControls | ppcsTemplateLoading)))
        return;
    SendDesignerMessage(PPM_PROPERTYCHANGE);
}

void TppPrintable::setName(const QString &aNewName)
{
    inherited::setName(aNewName);
    InvalidateDesignControl();
    PostDesignerMessage(PPM_NAMECHANGE);
}

void TppPrintable::SetUserName(const QString &aUserName)
{
    inherited::SetUserName(aUserName);
    InvalidateDesignControl();
    PostDesignerMessage(PPM_NAMECHANGE);
}

// ---- streaming and conversion -------------------------------------------------------------------------

void TppPrintable::readState(vcl::Reader &aReader)
{
    // A reference to a pipeline outside the stream is dropped by the reader; the name is kept so
    // that ResolveDataPipeline can find the pipeline later.
    if (IsDataAware()) {
        // This must come before the inherited call, which reads the component's data from the
        // stream. An empty result leaves a name stored earlier in place.
        const QString pipelineName = ppReadIdentProperty(aReader, QStringLiteral("DataPipeline"));
        if (!pipelineName.isEmpty())
            m_dataPipelineName = pipelineName;
    }
    inherited::readState(aReader);
}

void TppPrintable::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    aFiler.defineProperty(
        QStringLiteral("DataPipelineName"), [this](vcl::Reader &r) { m_dataPipelineName = r.readString(); },
        [this](vcl::Writer &w) { w.writeString(m_dataPipeline ? m_dataPipeline->name() : QString()); },
        m_dataPipeline != nullptr);
    // The callbacks refer to the field itself, so members may be passed but not local variables.
    // Reading bypasses the setters: nothing is notified, and a value already stored by Left, Top,
    // Width or Height is overwritten.
    auto integer = [&aFiler](const QString &aName, int &aField) {
        aFiler.defineProperty(
            aName, [&aField](vcl::Reader &r) { aField = ppReadIntegerValue(r); },
            [&aField](vcl::Writer &w) { w.writeInteger(aField); }, true);
    };
    integer(QStringLiteral("mmHeight"), m_mmHeight);
    integer(QStringLiteral("mmLeft"), m_mmLeft);
    integer(QStringLiteral("mmTop"), m_mmTop);
    integer(QStringLiteral("mmWidth"), m_mmWidth);

    // Properties of older versions: read, never written.
    aFiler.defineProperty(
        QStringLiteral("DataSource"),
        [this](vcl::Reader &r) {
            if (r.nextValue() == vcl::vaIdent)
                m_legacyDataSource = r.readIdent();
            else
                r.skipValue();
        },
        nullptr, false);
    // The value must still be consumed, or the reader would go on in the middle of it. With no
    // writer given, these properties disappear when the template is saved again.
    auto discarded = [&aFiler](const QString &aName) {
        aFiler.defineProperty(aName, [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
    };
    discarded(QStringLiteral("OnFormatText"));
    discarded(QStringLiteral("Region"));
    aFiler.defineProperty(
        QStringLiteral("ReportField"), [this](vcl::Reader &r) { m_legacyReportField = r.readString(); }, nullptr,
        false);
    discarded(QStringLiteral("ParentDataSource"));
    // Classes that publish Alignment read it as an ordinary property. For the others a stored
    // value still takes effect through SetAlignment.
    if (!classInfo().findProperty(QStringLiteral("Alignment")))
        ppDefineLegacyAlignment(aFiler, [this](TAlignment aValue) { SetAlignment(aValue); });
}

void ppDefineLegacyAlignment(vcl::Filer &aFiler, const std::function<void(TAlignment)> &aSet)
{
    aFiler.defineProperty(
        QStringLiteral("Alignment"),
        [aSet](vcl::Reader &r) {
            // Something other than an identifier is skipped, and an unknown identifier is read but
            // ignored, so the stream stays in step. aSet is copied into the callback, which may
            // run after this function has returned.
            if (r.nextValue() != vcl::vaIdent) {
                r.skipValue();
                return;
            }
            const QString ident = r.readIdent();
            if (ident == QLatin1String("taLeftJustify"))
                aSet(taLeftJustify);
            else if (ident == QLatin1String("taCenter"))
                aSet(taCenter);
            else if (ident == QLatin1String("taRightJustify"))
                aSet(taRightJustify);
        },
        nullptr, false);
}

void TppPrintable::loaded()
{
    if (State() & ppcsPastedRename)
        ExcludeState(ppcsPastedRename);
    inherited::loaded();
}

void TppPrintable::ConvertVersion(int aVersion)
{
    if (aVersion < kReportFieldVersion && !m_legacyReportField.isEmpty())
        m_dataField = m_legacyReportField;
    // The fields are converted in place, so this may run only once for a loaded component: a
    // second run would take thousandths for pixels and scale them again.
    if (aVersion <= kPixelGeometryVersion) {
        // Old templates kept the geometry in screen pixels.
        m_mmLeft = screenPixelsToMM(m_mmLeft, axHorizontal);
        m_mmTop = screenPixelsToMM(m_mmTop, axVertical);
        m_mmWidth = screenPixelsToMM(m_mmWidth, axHorizontal);
        m_mmHeight = screenPixelsToMM(m_mmHeight, axVertical);
    }
    if (aVersion < kUserNameVersion)
        SetUserName(name());
}
