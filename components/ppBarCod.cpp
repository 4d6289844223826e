// components/ppBarCod.cpp
// The bar code components: symbology settings and their refusals, the data rules, sizing to the
// symbol on the printer, the design painting, the configure dialog and the DB bar code's field.
#include "components/ppBarCod.h"

#include "components/ComponentUnits.h"
#include "core/ppBands.h"
#include "core/ppComm.h"
#include "core/ppDB.h"
#include "core/ppForms.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppRegComponent.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd_BarCode.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/FloatText.h"

#include <algorithm>
#include <array>
#include <cmath>

// Holds the settings of a bar code, sizes the component to its symbol and paints it in the
// designer. While a template is being read, the setters store values without resizing; afterwards
// a changed setting leads to AdjustBounds, which measures the symbol, and to PropertyChange.
// Measuring and printing both go through fillCommand, which copies the settings into a draw
// command: measureSymbol renders that command, and AdjustBounds and drawDesignImage read the
// resulting size from it. m_updateCount holds back resizing and painting until the outermost
// EndUpdate. The DB bar code differs in where GetData gets its text: from a pipeline field, or
// from sample data in the designer.
VCL_DEFINE_CLASS(TppCustomBarCode)
VCL_DEFINE_CLASS(TppBarCode)
VCL_DEFINE_CLASS(TppDBBarCode)

namespace {

// Text numbers, handed to ppLoadStr and ppLoadStrFmt for messages and the hint, or to AddItem for
// the popup menu.
constexpr int kAutoSizeFontText = 441;
constexpr int kPrintHumanReadableText = 442;
constexpr int kConfigureText = 443;
constexpr int kPostNetAutoSizeText = 425;
constexpr int kAutoSizeFontRequiredText = 426;
constexpr int kMinBarWidthText = 427;
constexpr int kMaxBarWidthText = 428;
constexpr int kBearerBarsText = 429;
constexpr int kDataHintText = 694;

// The narrow bar's limits, both inclusive. SetBarWidth compares them with the width in inches,
// rounded to four decimals.
constexpr float kMinBarWidthInches = 0.004f;
constexpr float kMaxBarWidthInches = 0.1f;

// Lengths are kept as whole thousandths of a millimetre, so one inch is 25400.
int inchesToMM(float aInches) { return ppUnitsToMMThousandths(utInches, axHorizontal, nullptr, aInches); }

// Relies on the order of TppBarCodeType: the UPC and EAN kinds must stay in front, with bcEAN_8
// the last of them. ValidateData makes the same comparison.
bool isUPCOrEAN(TppBarCodeType aType) { return aType <= bcEAN_8; }
bool isVertical(TppBarCodeOrientation aOrientation) { return aOrientation == orTopToBottom || aOrientation == orBottomToTop; }

/// The default narrow bar of a symbology, in inches.
float defaultBarWidthInches(TppBarCodeType aType)
{
    switch (aType) {
    case bcUPC_A:
    case bcUPC_E:
    case bcEAN_13:
    case bcEAN_8: return 0.013f;
    case bcInt2of5: return 0.015f;
    case bcPostnet: return 0.02f;
    case bcFIM: return 0.031f;
    default: return 0.01f;
    }
}

/// Runs EndUpdate however the block is left.
struct UpdateScope
{
    // Scopes may nest. ApplyDialog opens one and SetBarCodeType another inside it; the inner end
    // only lowers the count, and the resize happens once, when the outer scope ends.
    explicit UpdateScope(TppCustomBarCode *aBarCode) : barCode(aBarCode) { barCode->BeginUpdate(); }
    ~UpdateScope() { barCode->EndUpdate(); }
    TppCustomBarCode *barCode;
};

} // namespace

// ---- TppCustomBarCode ------------------------------------------------------------------------------------

template <class T>
void TppCustomBarCode::describeBarCode(vcl::ClassBuilder<T> &b)
{
    // AddOnCode, AutoEncode and AutoSizeFont are read before BarCodeType, whose setter would
    // otherwise refuse or reset them.
    b.prop(QStringLiteral("AddOnCode"), &TppCustomBarCode::AddOnCode, &TppCustomBarCode::SetAddOnCode).byteString(true);
    b.prop(QStringLiteral("AutoEncode"), &TppCustomBarCode::AutoEncode, &TppCustomBarCode::SetAutoEncode)
        .defaultValue(false);
    b.prop(QStringLiteral("AutoSizeFont"), &TppCustomBarCode::AutoSizeFont, &TppCustomBarCode::SetAutoSizeFont)
        .defaultValue(true);
    b.prop(QStringLiteral("BarCodeType"), &TppCustomBarCode::BarCodeType, &TppCustomBarCode::SetBarCodeType);
    b.prop(QStringLiteral("BarColor"), &TppCustomBarCode::BarColor, &TppCustomBarCode::SetBarColor);
    // Not stored, because the value is in the component's current units; defineProperties writes
    // the length itself as mmBarWidth.
    b.prop(QStringLiteral("BarWidth"), &TppCustomBarCode::BarWidth, &TppCustomBarCode::SetBarWidth).stored(false);
    b.prop(QStringLiteral("BearerBars"), &TppCustomBarCode::BearerBars, &TppCustomBarCode::SetBearerBars)
        .defaultValue(false);
    b.prop(QStringLiteral("CalcCheckDigit"), &TppCustomBarCode::CalcCheckDigit, &TppCustomBarCode::SetCalcCheckDigit)
        .defaultValue(true);
    b.prop(QStringLiteral("Orientation"), &TppCustomBarCode::Orientation, &TppCustomBarCode::SetOrientation)
        .defaultValue(orLeftToRight);
    b.prop(QStringLiteral("PrintHumanReadable"), &TppCustomBarCode::PrintHumanReadable,
           &TppCustomBarCode::SetPrintHumanReadable)
        .defaultValue(true);
    b.prop(QStringLiteral("WideBarRatio"), &TppCustomBarCode::WideBarRatio, &TppCustomBarCode::SetWideBarRatio)
        .stored(false);
    b.prop(QStringLiteral("Alignment"), &TppPrintable::Alignment, &TppPrintable::SetAlignment).defaultValue(taLeftJustify);
    b.prop(QStringLiteral("AutoSize"), &TppPrintable::AutoSize, &TppPrintable::SetAutoSize).defaultValue(true);
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    // The cast makes the base class's member pointer one of T, as this template describes both
    // published classes.
    b.event(QStringLiteral("OnDrawCommandClick"), static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"), static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandCreate));
    b.prop(QStringLiteral("ReprintOnOverFlow"), &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow)
        .defaultValue(false);
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
}

void TppCustomBarCode::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppCustomBarCode"));
    m_mmBarWidth = inchesToMM(0.01f);
    // The ratio is kept as if it were a length in inches, so the default of 3.0 is held as 76200.
    // WideBarRatio converts it back the same way.
    m_mmWideBarRatio = inchesToMM(3.0f);
    SetColor(vcl::clWhite);
    Font()->setName(QStringLiteral("Courier New"));
    Font()->setColor(vcl::clBlack);
    m_data = QStringLiteral("Barcode");
    SetmmWidth(inchesToMM(1.53f));
    SetmmHeight(inchesToMM(0.5083f));
    SetAutoSize(true);
    m_dataValid = true;
}

void TppCustomBarCode::destroy()
{
    // MeasuringCommand makes this command without an owner, so nobody else frees it.
    if (m_measure) {
        m_measure->free();
        m_measure = nullptr;
    }
    m_designImage.reset();
    inherited::destroy();
}

void TppCustomBarCode::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Templates keep the two lengths as integers; a float written by another tool is rounded.
    auto integer = [&aFiler](const char *aName, int &aField) {
        // The reader writes straight into the field: a width from a template passes neither the
        // limits of SetBarWidth nor a resize.
        aFiler.defineProperty(
            QLatin1String(aName), [&aField](vcl::Reader &r) { aField = ppReadIntegerValue(r); },
            [&aField](vcl::Writer &w) { w.writeInteger(aField); }, true);
    };
    integer("mmBarWidth", m_mmBarWidth);
    integer("mmWideBarRatio", m_mmWideBarRatio);
}

// False while a template is read. The properties then arrive one by one, so a check of one against
// another could judge by a value that is about to be replaced.
bool TppCustomBarCode::changeable() const { return !isReadingOrLoading(); }

TppDrawBarCode *TppCustomBarCode::MeasuringCommand()
{
    // Made at first use and kept. It carries the result of its last rendering, so sizes read from
    // it hold only until the next measureSymbol.
    if (!m_measure)
        m_measure = vcl::make<TppDrawBarCode>();
    return m_measure;
}

// ---- setters ---------------------------------------------------------------------------------------------

void TppCustomBarCode::SetBarCodeType(TppBarCodeType aValue)
{
    if (aValue == m_barCodeType)
        return;
    // With this scope open the AdjustBounds below returns at once; the one resize, for an
    // auto-sized bar code, comes from EndUpdate when the method is left.
    UpdateScope update(this);
    // Must be set before the calls below: SetAutoEncode(true) does nothing unless the type already
    // is Code 128.
    m_barCodeType = aValue;
    if (!changeable())
        return;
    // Data typed for the old symbology would rarely suit the new one, so a change of type replaces
    // it with a sample. Whoever changes both must set the type first and the data after it.
    m_data = GetSampleData(aValue);
    m_dataValid = true;
    // Brings the settings to what the other setters insist on: SetAutoSize refuses to switch
    // sizing off for Postnet and FIM, and SetAutoSizeFont refuses the same for UPC and EAN.
    if (aValue == bcPostnet || aValue == bcFIM) {
        SetAutoSize(true);
        SetPrintHumanReadable(false);
    } else if (isUPCOrEAN(aValue))
        m_autoSizeFont = true;
    else if (aValue == bcCode128)
        SetAutoEncode(true);
    m_mmBarWidth = inchesToMM(defaultBarWidthInches(aValue));
    AdjustBounds();
    PropertyChange();
}

void TppCustomBarCode::SetData(const QString &aValue)
{
    if (aValue == m_data)
        return;
    // Typed text beyond the bytes (Chinese text) is refused and not stored: the template keeps data
    // as code-page bytes, and read back those bytes could pass for Code 128 controls and start
    // codes and print as other data. A DB bar code's data is not stored; it is only marked invalid.
    if (changeable() && !IsDataAware() &&
        std::any_of(aValue.begin(), aValue.end(), [](QChar c) { return c.unicode() > 0xFF; })) {
        ValidateData(aValue);
        return;
    }
    m_data = aValue;
    if (!changeable())
        return;
    // Data that breaks the symbology's rules is still kept here. It is marked invalid, which gives
    // it a dashed frame in the designer, and AdjustBounds leaves the size as it was.
    m_dataValid = ValidateData(aValue);
    AdjustBounds();
    // The data of a data-aware bar code follows its pipeline and is no edit of the report, so it
    // is not announced as a property change.
    if (!IsDataAware())
        PropertyChange();
}

void TppCustomBarCode::SetAddOnCode(const QString &aValue)
{
    if (aValue == m_addOnCode)
        return;
    // The type is read after the add-on code, so the code cannot be judged yet. ValidateData looks
    // at a stored one later.
    if (!changeable()) {
        m_addOnCode = aValue;
        return;
    }
    if (const TppBarCodeError error = ppBarCodeAddOnError(m_barCodeType, aValue); error.isSet()) {
        ShowBarCodeMessage(error.message);
        return;
    }
    m_addOnCode = aValue;
    AdjustBounds();
    PropertyChange();
}

void TppCustomBarCode::SetAutoEncode(bool aValue)
{
    if (aValue == m_autoEncode)
        return;
    if (!changeable()) {
        m_autoEncode = aValue;
        return;
    }
    // Ignored without a message, unlike the refusals of the other setters: ApplyDialog passes this
    // setting on whatever type was chosen.
    if (aValue && m_barCodeType != bcCode128)
        return;
    m_autoEncode = aValue;
    AdjustBounds();
    PropertyChange();
}

void TppCustomBarCode::SetAutoSizeFont(bool aValue)
{
    if (aValue == m_autoSizeFont)
        return;
    if (!aValue && isUPCOrEAN(m_barCodeType)) {
        ShowBarCodeMessage(ppLoadStr(kAutoSizeFontRequiredText));
        return;
    }
    m_autoSizeFont = aValue;
    AdjustBounds();
    PropertyChange();
}

void TppCustomBarCode::SetBarColor(vcl::TColor aValue)
{
    // Bars and font share one colour, and each side updates the other. The field is set before the
    // font, so that a FontChanged caused by the new font colour finds both equal and does not call
    // back here.
    m_barColor = aValue;
    if (Font()->color() != aValue)
        Font()->setColor(aValue);
    InvalidateDesignControl();
    PropertyChange();
}

float TppCustomBarCode::BarWidth() const { return MMToUnits(m_mmBarWidth, Units(), false); }

void TppCustomBarCode::SetBarWidth(float aValue)
{
    const int mm = UnitsToMM(Units(), false, aValue);
    if (mm == m_mmBarWidth)
        return;
    if (changeable()) {
        // Whole thousandths of a millimetre seldom hit a limit given in inches exactly, so the
        // width is rounded to four decimals first. 101 of them are 0.003976 inch, which rounds to
        // 0.0040 and passes; 100 are 0.003937, which rounds to 0.0039 and is refused.
        const double inches = std::round(double(ppMMThousandthsToInches(mm)) * 10000.0) / 10000.0;
        auto refuse = [this](int aText, float aLimit) {
            const float limit = MMToUnits(inchesToMM(aLimit), Units(), false);
            // The single's own digits: its binary expansion would show 0.004 as 0.00400000018998981.
            ShowBarCodeMessage(ppLoadStrFmt(aText, {vcl::floatToStr(QString::number(limit, 'g', 7).toDouble())}));
        };
        // The small allowance is needed because the limit is a single: widened to a double, 0.004
        // becomes slightly more than 0.004, and a width of exactly the minimum would be refused.
        if (inches < double(kMinBarWidthInches) - 1e-9) {
            refuse(kMinBarWidthText, kMinBarWidthInches);
            return;
        }
        if (inches > double(kMaxBarWidthInches) + 1e-9) {
            refuse(kMaxBarWidthText, kMaxBarWidthInches);
            return;
        }
    }
    m_mmBarWidth = mm;
    if (!changeable())
        return;
    AdjustBounds();
    PropertyChange();
}

void TppCustomBarCode::SetBearerBars(bool aValue)
{
    if (aValue == m_bearerBars)
        return;
    // Only Interleaved 2 of 5 can have bearer bars; switching them off is accepted for any type.
    if (aValue && m_barCodeType != bcInt2of5) {
        ShowBarCodeMessage(ppLoadStr(kBearerBarsText));
        return;
    }
    m_bearerBars = aValue;
    AdjustBounds();
    PropertyChange();
}

void TppCustomBarCode::SetCalcCheckDigit(bool aValue)
{
    if (aValue == m_calcCheckDigit)
        return;
    m_calcCheckDigit = aValue;
    if (!changeable())
        return;
    // The setting changes which data is valid: UPC-A takes 11 digits when the check digit is
    // calculated and 12 when it is typed. The data stays as it is and is only judged again.
    m_dataValid = ValidateData(m_data);
    AdjustBounds();
    PropertyChange();
}

void TppCustomBarCode::SetOrientation(TppBarCodeOrientation aValue)
{
    m_orientation = aValue;
    PropertyChange();
    AdjustBounds();
}

void TppCustomBarCode::SetPrintHumanReadable(bool aValue)
{
    m_printHumanReadable = aValue;
    PropertyChange();
    AdjustBounds();
}

float TppCustomBarCode::WideBarRatio() const { return MMToUnits(m_mmWideBarRatio, utInches, false); }

void TppCustomBarCode::SetWideBarRatio(float aValue)
{
    // Zero and negative ratios are dropped silently, as is an unchanged one.
    if (aValue <= 0 || aValue == WideBarRatio())
        return;
    m_mmWideBarRatio = inchesToMM(aValue);
    AdjustBounds();
    PropertyChange();
}

void TppCustomBarCode::SetAutoSize(bool aValue)
{
    // Only switching off is refused, so SetBarCodeType can still switch sizing on for these two
    // types.
    if (!aValue && (m_barCodeType == bcPostnet || m_barCodeType == bcFIM)) {
        ShowBarCodeMessage(ppLoadStr(kPostNetAutoSizeText));
        return;
    }
    inherited::SetAutoSize(aValue);
}

void TppCustomBarCode::SetFont(vcl::Font *aFont)
{
    // While the component is being dropped, it keeps the font it has and ignores the one offered.
    if (State() & ppcsDropping)
        return;
    inherited::SetFont(aFont);
}

void TppCustomBarCode::FontChanged()
{
    if (Font()->color() != m_barColor)
        SetBarColor(Font()->color());
    inherited::FontChanged();
}

void TppCustomBarCode::EndUpdate()
{
    // The count stops at zero, so an EndUpdate without its BeginUpdate cannot make it negative and
    // upset later pairs.
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_updateCount > 0)
        return;
    // AdjustBounds repaints the design control itself, so the other branch is needed only when the
    // size is fixed.
    if (AutoSize())
        AdjustBounds();
    else
        InvalidateDesignControl();
}

// ---- data --------------------------------------------------------------------------------------------

QString TppCustomBarCode::GetSampleData(TppBarCodeType aType) const
{
    // Where the check digit setting matters, the sample follows it. For UPC-A the digits
    // 01234567890 give 3 × (0+2+4+6+8+0) + (1+3+5+7+9) = 85, and 5 more reach the next ten, so the
    // full form ends in 5. The EAN samples contain their check digit under both settings.
    switch (aType) {
    case bcUPC_A: return m_calcCheckDigit ? QStringLiteral("01234567890") : QStringLiteral("012345678905");
    case bcUPC_E: return m_calcCheckDigit ? QStringLiteral("012345") : QStringLiteral("0123457");
    case bcEAN_13: return QStringLiteral("0012345678905");
    case bcEAN_8: return QStringLiteral("20123451");
    case bcInt2of5: return m_calcCheckDigit ? QStringLiteral("0123456789") : QStringLiteral("01234567");
    case bcCode128:
        // Start in set C for the digits, then Code B for the blank and the letters.
        return QString(QChar(ppCode128::StartC)) + QStringLiteral("1234") + QChar(ppCode128::CodeB) +
               QStringLiteral(" abcd");
    case bcCode39: return IsDataAware() ? QStringLiteral("DBBarCode") : QStringLiteral("BarCode");
    case bcPostnet: return QStringLiteral("012345678");
    case bcFIM: return QStringLiteral("A");
    case bcCodabar: return QStringLiteral("A01234B");
    case bcMSI: return QStringLiteral("0139725");
    }
    return {};
}

bool TppCustomBarCode::ValidateData(const QString &aText)
{
    QString message;
    // The add-on code is looked at only once the data itself has passed, so at most one message
    // appears. Add-on codes of a length other than two or five do not make the data invalid here.
    bool ok = ppValidateBarCodeData(m_barCodeType, aText, m_calcCheckDigit, m_autoEncode, &message);
    // A supplement of letters read from a template (stored without checks) cannot print.
    if (ok && m_barCodeType <= bcEAN_8 && (m_addOnCode.size() == 2 || m_addOnCode.size() == 5))
        if (const TppBarCodeError addOn = ppBarCodeAddOnError(m_barCodeType, m_addOnCode); addOn.isSet()) {
            ok = false;
            message = addOn.message;
        }
    if (!message.isEmpty())
        ShowBarCodeMessage(message);
    return ok;
}

void TppCustomBarCode::ShowBarCodeMessage(const QString &aText)
{
    // The refusal itself still takes effect, only without a box: a modal message would halt the
    // loading or the print run until somebody answered it.
    if (isReadingOrLoading() || IsReportPrinting())
        return;
    vcl::messageDlg(aText, vcl::mtInformation, {vcl::mbOK});
}

// ---- sizing and output ---------------------------------------------------------------------------------

void TppCustomBarCode::fillCommand(TppDrawBarCode &aCommand, const QRect &aRect) const
{
    aCommand.setLeft(aRect.left());
    aCommand.setTop(aRect.top());
    aCommand.setWidth(aRect.width());
    aCommand.setHeight(aRect.height());
    aCommand.SetAlignment(Alignment());
    aCommand.SetAddOnCode(m_addOnCode);
    aCommand.SetAutoEncode(m_autoEncode);
    aCommand.SetAutoSize(AutoSize());
    aCommand.SetAutoSizeFont(m_autoSizeFont);
    aCommand.SetBarCodeType(m_barCodeType);
    aCommand.SetBarColor(m_barColor);
    // Units differ within the command: the bar width goes over in thousandths of a millimetre, the
    // wide bar ratio further down as a plain number such as 3.0.
    aCommand.SetBarWidth(m_mmBarWidth);
    aCommand.SetBearerBars(m_bearerBars);
    aCommand.SetCalcCheckDigit(m_calcCheckDigit);
    aCommand.SetColor(Color());
    // Asked through GetData and not read from m_data, so that a DB bar code prints the value of
    // the record its pipeline stands on at this moment.
    const QString data = GetData();
    aCommand.SetData(data);
    // Checked without a message: the setters told the user when the data was entered, and a box
    // opened from here would open again with every repaint behind it.
    aCommand.SetCodeOK(ppValidateBarCodeData(m_barCodeType, data, m_calcCheckDigit, m_autoEncode));
    aCommand.SetFont(Font());
    aCommand.SetOrientation(m_orientation);
    aCommand.SetPrintHumanReadable(m_printHumanReadable);
    aCommand.SetTransparent(Transparent());
    aCommand.SetWideBarRatio(WideBarRatio());
}

void TppCustomBarCode::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    if (auto *command = dynamic_cast<TppDrawBarCode *>(aDrawCommand))
        fillCommand(*command, PrintRect());
}

void TppCustomBarCode::measureSymbol(Target aTarget)
{
    TppDrawBarCode *command = MeasuringCommand();
    fillCommand(*command, QRect(0, 0, mmWidth(), mmHeight()));
    command->SetPrinting(true);
    // Without a printer, or without its device context, the printer target falls through to the
    // screen probe below. Callers must make the same test to know whether the sizes they read are
    // printer or screen pixels.
    if (aTarget == Target::Printer)
        if (TppPrinter *printer = GetPrinter(); printer && printer->GetDC()) {
            command->RenderToCanvas(printer->GetCanvas());
            return;
        }
    // A screen canvas of its own: measuring sets the canvas's font, and the design canvas may be
    // the one being painted.
    QImage probe(1, 1, QImage::Format_RGB32);
    vcl::Canvas canvas;
    canvas.setDevice(&probe, vcl::imageDeviceCaps(probe));
    command->RenderToCanvas(&canvas);
    canvas.releaseDevice();
}

void TppCustomBarCode::AdjustBounds()
{
    // While loading or inside an update the bounds stay untouched; EndUpdate calls this again once
    // the last update ends.
    if (isReadingOrLoading() || m_updateCount > 0)
        return;
    if (AutoSize()) {
        measureSymbol(Target::Printer);
        TppDrawBarCode *command = MeasuringCommand();
        const int length = command->SymbolWidth();
        const int height = command->SymbolHeight();
        // Invalid data or an empty symbol keeps the present bounds, so the component does not
        // collapse while the data is wrong.
        if (command->CodeOK() && length > 0 && height > 0) {
            // Printer pixels, or the design canvas's screen pixels without a printer.
            TppPrinter *printer = GetPrinter();
            const TppUnitType units = printer && printer->GetDC() ? utPrinterPixels : utScreenPixels;
            // SymbolWidth runs along the row of bars, whatever the orientation. A symbol of 900 by
            // 300 pixels on a printer with 600 per inch gives w = 38100 and h = 12700; a vertical
            // one is therefore set 12700 wide and 38100 high.
            const int w = ppUnitsToMMThousandths(units, axHorizontal, printer, float(length));
            const int h = ppUnitsToMMThousandths(units, axVertical, printer, float(height));
            if (isVertical(m_orientation))
                SetmmBounds(mmLeft(), mmTop(), h, w);
            else
                SetmmBounds(mmLeft(), mmTop(), w, h);
        }
    }
    InvalidateDesignControl();
}

bool TppCustomBarCode::UseDesignBitmap() const { return !(Transparent() && Font()->color() == vcl::clWhite); }

void TppCustomBarCode::drawDesignImage(vcl::Canvas &aCanvas)
{
    TppPrinter *printer = GetPrinter();
    const bool onPrinter = printer && printer->GetDC();
    measureSymbol(Target::Printer);
    // Read before the second measurement, which uses the same command and overwrites the result.
    // Printer pixels give the true length, screen pixels the image, and the image is then
    // stretched to that length: 900 pixels at 600 per inch are 1.5 inches, or 144 pixels on a
    // screen with 96 per inch.
    const int printedLength = MeasuringCommand()->SymbolWidth();
    const TppUnitType lengthUnits = onPrinter ? utPrinterPixels : utScreenPixels;
    QRect target;
    if (isVertical(m_orientation))
        target = QRect(0, 0, spWidth(),
                       ppUnitsToScreenPixels(utMMThousandths, axVertical, printer,
                                             float(ppUnitsToMMThousandths(lengthUnits, axVertical, printer, float(printedLength)))));
    else
        target = QRect(0, 0,
                       ppUnitsToScreenPixels(utMMThousandths, axHorizontal, printer,
                                             float(ppUnitsToMMThousandths(lengthUnits, axHorizontal, printer, float(printedLength)))),
                       spHeight());

    measureSymbol(Target::Screen);
    TppDrawBarCode *command = MeasuringCommand();
    const QSize size = command->CanvasSize();
    if (size.width() <= 0 || size.height() <= 0 || target.isEmpty())
        return;
    // The image is kept between paintings and made anew only when the symbol's screen size
    // changes.
    if (!m_designImage || m_designImage->size() != size)
        m_designImage = std::make_unique<QImage>(size, QImage::Format_RGB32);
    // A reused image still holds the previous symbol, so it is cleared before each rendering.
    m_designImage->fill(Qt::white);
    {
        // The block ends this canvas before the image is drawn onto the design canvas.
        vcl::Canvas imageCanvas;
        imageCanvas.setDevice(m_designImage.get(), vcl::imageDeviceCaps(*m_designImage));
        const int ppi = vcl::Application::screenPixelsPerInch();
        command->Render(&imageCanvas, 0, 0, QPoint(ppi, ppi), true);
    }
    aCanvas.drawImage(target, *m_designImage);
}

void TppCustomBarCode::PaintDesignControl(vcl::Canvas &aCanvas)
{
    // The settings may be half changed during an update; EndUpdate asks for a new painting.
    if (m_updateCount > 0)
        return;
    drawDesignImage(aCanvas);
    if (isDesigning() && !m_dataValid) {
        // Copies, put back after the frame, because the canvas belongs to the caller and may be
        // used for further drawing.
        const vcl::Pen oldPen = aCanvas.pen();
        const vcl::Brush oldBrush = aCanvas.brush();
        aCanvas.pen().style = vcl::psDash;
        aCanvas.pen().color = vcl::clBlack;
        aCanvas.brush().style = vcl::bsClear;
        aCanvas.rectangle(QRect(0, 0, spWidth(), spHeight()));
        aCanvas.pen() = oldPen;
        aCanvas.brush() = oldBrush;
    }
}

// ---- design time --------------------------------------------------------------------------------------

QString TppCustomBarCode::GetDefaultPropHint() const { return ppLoadStr(kDataHintText); }

void TppCustomBarCode::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("AutoSize"), kAutoSizeText);
    aMenu->AddItem(30, QStringLiteral("AutoSizeFont"), kAutoSizeFontText);
    // UpdatePopupMenu finds this item by its name to attach the dialog, so both places must use
    // the same one.
    aMenu->AddItem(30, QStringLiteral("Configure"), kConfigureText);
    aMenu->AddItem(30, QStringLiteral("PrintHumanReadable"), kPrintHumanReadableText);
    aMenu->AddItem(30, QStringLiteral("ReprintOnOverFlow"), kReprintOnOverFlowText);
    aMenu->AddItem(30, QStringLiteral("ShiftWithParent"), kShiftWithParentText);
    aMenu->AddItem(30, QStringLiteral("Transparent"), kTransparentText);
}

void TppCustomBarCode::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    ppOnMenuClick<TppCustomBarCode>(aMenu, QStringLiteral("Configure"), &TppCustomBarCode::ShowConfigureDialog);
}

void TppCustomBarCode::ShowConfigureDialog()
{
    TppBand *band = Band();
    // The dialog needs a report for its language and units; a bar code that is on no band, or
    // whose band has no report, opens none.
    auto *report = band ? dynamic_cast<TppCustomReport *>(band->Report()) : nullptr;
    if (!report)
        return;
    TppFormHolder<TppCustomBarCodeDialog> dialog(ppMakeForm<TppCustomBarCodeDialog>(nullptr));
    if (!dialog)
        return;
    dialog->SetLanguageIndex(report->LanguageIndex());
    dialog->SetReport(report);
    dialog->Units = report->Units();
    // Apply puts the settings into effect while the dialog stays open. Cancelling later does not
    // take them back; OK applies the dialog's values once more.
    dialog->OnApply = [this](TppCustomBarCodeDialog *aDialog) { ApplyDialog(aDialog); };
    dialog->BarCodeType = m_barCodeType;
    dialog->Orientation = m_orientation;
    dialog->BarWidth = BarWidth();
    dialog->WideBarRatio = WideBarRatio();
    dialog->AddOnCode = m_addOnCode;
    dialog->BearerBars = m_bearerBars;
    dialog->CalcCheckDigit = m_calcCheckDigit;
    dialog->AutoEncode = m_autoEncode;
    if (dialog->showModal() == vcl::mrOk)
        ApplyDialog(dialog.get());
}

void TppCustomBarCode::ApplyDialog(TppCustomBarCodeDialog *aDialog)
{
    if (!aDialog)
        return;
    UpdateScope update(this);
    // The order matters. The check digit setting comes before the type because a new type picks
    // its sample data by it. The type comes before the rest because it resets the bar width and
    // may switch on auto-encoding, and because the checks of the add-on code, bearer bars and
    // auto-encoding go by the type.
    m_calcCheckDigit = aDialog->CalcCheckDigit;
    SetBarCodeType(aDialog->BarCodeType);
    SetOrientation(aDialog->Orientation);
    SetBarWidth(float(aDialog->BarWidth));
    SetWideBarRatio(float(aDialog->WideBarRatio));
    SetAddOnCode(aDialog->AddOnCode);
    SetBearerBars(aDialog->BearerBars);
    SetAutoEncode(aDialog->AutoEncode);
}

// ---- TppBarCode -------------------------------------------------------------------------------------------

void TppBarCode::describe(vcl::ClassBuilder<TppBarCode> &b)
{
    describeBarCode(b);
    // Published here and not in the shared part: the DB bar code takes its data from a field, and
    // its template names the field and the pipeline instead.
    b.prop(QStringLiteral("Data"), &TppCustomBarCode::Data, &TppCustomBarCode::SetData).byteString(true);
}

void TppBarCode::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppBarCode"));
}

// ---- TppDBBarCode -----------------------------------------------------------------------------------------

void TppDBBarCode::describe(vcl::ClassBuilder<TppDBBarCode> &b)
{
    describeBarCode(b);
    b.prop(QStringLiteral("DataField"), &TppPrintable::DataField, &TppDBBarCode::SetDataField);
    b.prop(QStringLiteral("DataPipeline"), &TppDBBarCode::dataPipeline, &TppDBBarCode::setDataPipeline);
}

void TppDBBarCode::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppDBBarCode"));
}

QString TppDBBarCode::GetData() const
{
    // Without field data a printed bar code stays empty, as a sample on paper could be taken for a
    // real code; in the designer the sample shows what the symbol will look like.
    if (!IsFieldDataAvailable())
        return IsReportPrinting() ? QString() : GetSampleData(BarCodeType());
    TppDataPipeline *pipeline = DataPipeline();
    TppDataType dataType = dtString;
    // A failed type lookup does not lose the value: it is then formatted as a string.
    try {
        dataType = pipeline->GetFieldDataType(DataField());
    } catch (...) {
        dataType = dtString;
    }
    try {
        // A null value and the data, database and conversion errors caught below all yield empty
        // text. Other exceptions pass on to the caller.
        const QVariant value = pipeline->GetFieldValue(DataField());
        if (value.isNull() || !value.isValid())
            return QString();
        // Kept as the database gave it: text in other scripts stays beyond the bytes, where every
        // symbology refuses it. Turned into code-page bytes it could pass for Code 128 function
        // and control characters and print as other data.
        return ppFormatDisplayValue(QString(), dataType, value);
    } catch (const EDataError &) {
    } catch (const vcl::db::EDatabaseError &) {
    } catch (const vcl::EConvertError &) {
    }
    return QString();
}

// The text passed in is ignored; setting a caption only fetches the field's current value again.
void TppDBBarCode::SetCaption(const QString &) { SetData(GetData()); }

void TppDBBarCode::SetDataField(const QString &aValue)
{
    inherited::SetDataField(aValue);
    // As a data change of the pipeline would: the designer shows the new field's value.
    if (!isReadingOrLoading() && isDesigning())
        SetData(GetData());
}

void TppDBBarCode::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    // Runs after the inherited part, so that GetData sees the state it leaves behind: if the
    // field's data is no longer available, the designer falls back to the sample. Outside the
    // designer nothing is refreshed here, since fillCommand asks for the data itself.
    if ((aOperation == ppopRemove || aOperation == ppopDataChange) && isDesigning())
        SetData(GetData());
}
