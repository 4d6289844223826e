// components/ppBarCod.h
#pragma once
#include "components/ppCtrls.h"

#include <QImage>
#include <memory>

class TppCustomBarCodeDialog;
class TppDrawBarCode;

/// The base of the bar code components: the symbology and its settings, the data rules of each
/// symbology, the default bar width and sample data a symbology brings, sizing to the symbol on the
/// printer and painting it in the designer. The symbol itself is encoded and drawn by a
/// TppDrawBarCode: one per print, and one the component keeps to measure and paint.
///
/// `Data` holds bytes of the template's code page, one character each, so that Code 128 function
/// characters (201 to 242) come back from a template byte for byte. The bar width is kept in
/// thousandths of a millimetre ("mmBarWidth"); the wide bar ratio is kept as if it were a length in
/// inches ("mmWideBarRatio": 3.0 is 76200), the way stored templates hold it.
///
/// Design-time refusals show their UI text in an information box and keep the old value. Data is
/// checked, and a message shown, only when a setter changes it: measuring and painting never ask,
/// so a symbol that cannot be encoded does not open a box from inside the designer's painting.
class TppCustomBarCode : public TppCustomComponent
{
    VCL_CLASS(TppCustomBarCode, TppCustomComponent)
public:
    /// Code 39, "Barcode", bars 0.01 inch, ratio 3.0, "Courier New", 1.53 by 0.5083 inches.
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void defineProperties(vcl::Filer &aFiler) override;

    // ---- properties -----------------------------------------------------------------------------------
    TppBarCodeType BarCodeType() const { return m_barCodeType; }
    /// A new symbology brings its sample data and default bar width (not while a template is read).
    virtual void SetBarCodeType(TppBarCodeType aValue);
    QString Data() const { return m_data; }
    /// Stores the data and checks it (outside reading). Typed characters beyond the bytes are
    /// refused with the symbology's message and not stored.
    void SetData(const QString &aValue);
    QString AddOnCode() const { return m_addOnCode; }
    void SetAddOnCode(const QString &aValue);
    bool AutoEncode() const { return m_autoEncode; }
    void SetAutoEncode(bool aValue);
    bool AutoSizeFont() const { return m_autoSizeFont; }
    void SetAutoSizeFont(bool aValue);
    vcl::TColor BarColor() const { return m_barColor; }
    void SetBarColor(vcl::TColor aValue);
    /// The narrow bar in the component's Units.
    float BarWidth() const;
    void SetBarWidth(float aValue);
    int mmBarWidth() const { return m_mmBarWidth; }
    bool BearerBars() const { return m_bearerBars; }
    void SetBearerBars(bool aValue);
    bool CalcCheckDigit() const { return m_calcCheckDigit; }
    void SetCalcCheckDigit(bool aValue);
    TppBarCodeOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TppBarCodeOrientation aValue);
    bool PrintHumanReadable() const { return m_printHumanReadable; }
    void SetPrintHumanReadable(bool aValue);
    float WideBarRatio() const;
    void SetWideBarRatio(float aValue);
    int mmWideBarRatio() const { return m_mmWideBarRatio; }
    /// PostNet and FIM symbols are always sized to their symbol.
    void SetAutoSize(bool aValue) override;
    /// Ignored while the designer drops the component, so a new bar code keeps its font.
    void SetFont(vcl::Font *aFont) override;
    /// The result of the last check of Data by a setter; the designer outlines an invalid one.
    bool DataValid() const { return m_dataValid; }

    void BeginUpdate() { ++m_updateCount; }
    /// The last EndUpdate sizes the component (or repaints it without AutoSize).
    void EndUpdate();

    // ---- data ---------------------------------------------------------------------------------------------
    /// The data to encode: Data here, the field's value for the DB bar code.
    virtual QString GetData() const { return m_data; }
    QString GetCaption() const override { return GetData(); }
    void SetCaption(const QString &aValue) override { SetData(aValue); }
    /// The data a component receives when its symbology changes.
    QString GetSampleData(TppBarCodeType aType) const;
    /// Whether aText suits the symbology; the failed rule's UI text goes to ShowBarCodeMessage.
    /// Empty text is invalid without a message.
    bool ValidateData(const QString &aText);
    /// Shows aText in an information box, unless the component is read, loaded or printed.
    virtual void ShowBarCodeMessage(const QString &aText);

    // ---- sizing, output, design ---------------------------------------------------------------------
    /// With AutoSize, the size of the symbol on the printer (length and height exchanged for the
    /// vertical orientations); nothing while read, loaded or inside BeginUpdate.
    void AdjustBounds();
    void AdjustSize() override { AdjustBounds(); }
    void PropertiesToDrawCommand(TppDrawCommand *aDrawCommand) override;
    bool UseDesignBitmap() const override;
    /// The symbol at screen resolution, stretched to its printed length; invalid data outlined in
    /// the designer.
    void PaintDesignControl(vcl::Canvas &aCanvas) override;
    void FontChanged() override;
    QString GetDefaultPropHint() const override;
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    /// The bar code dialog, for a component on a band of a report.
    void ShowConfigureDialog();
    /// Takes the dialog's values through the setters, each refusing as it would alone.
    void ApplyDialog(TppCustomBarCodeDialog *aDialog);
    /// The command the component measures and paints with (made on first need).
    TppDrawBarCode *MeasuringCommand();

protected:
    /// Published properties both bar codes share, in the stored order.
    template <class T>
    static void describeBarCode(vcl::ClassBuilder<T> &b);

private:
    enum class Target { Printer, Screen };
    void fillCommand(TppDrawBarCode &aCommand, const QRect &aRect) const;
    void measureSymbol(Target aTarget);
    void drawDesignImage(vcl::Canvas &aCanvas);
    bool changeable() const;

    QString m_addOnCode;
    bool m_autoEncode = false;
    bool m_autoSizeFont = true;
    TppBarCodeType m_barCodeType = bcCode39;
    vcl::TColor m_barColor = vcl::clBlack;
    int m_mmBarWidth = 254;
    bool m_bearerBars = false;
    bool m_calcCheckDigit = true;
    QString m_data;
    bool m_dataValid = true;
    TppBarCodeOrientation m_orientation = orLeftToRight;
    bool m_printHumanReadable = true;
    int m_mmWideBarRatio = 76200;
    int m_updateCount = 0;
    TppDrawBarCode *m_measure = nullptr;
    std::unique_ptr<QImage> m_designImage;
};

/// A bar code of typed data ("Data" on the edit toolbar).
class TppBarCode : public TppCustomBarCode
{
    VCL_CLASS(TppBarCode, TppCustomBarCode)
public:
    static void describe(vcl::ClassBuilder<TppBarCode> &b);
    void create(vcl::Component *aOwner) override;
};

/// A bar code of a field's value, formatted by the field's type. A field that cannot be read prints
/// nothing; in the designer, without data, it shows its symbology's sample data. Field text is
/// characters, not code-page bytes: characters beyond the bytes (Chinese text) are refused by every
/// symbology rather than read as Code 128 function characters.
class TppDBBarCode : public TppCustomBarCode
{
    VCL_CLASS(TppDBBarCode, TppCustomBarCode)
public:
    static void describe(vcl::ClassBuilder<TppDBBarCode> &b);
    void create(vcl::Component *aOwner) override;
    bool IsDataAware() const override { return true; }
    QString GetData() const override;
    /// The field's value becomes Data; the given text is not used.
    void SetCaption(const QString &aValue) override;
    void SetDataField(const QString &aValue) override;
    /// In the designer, a removed or changed pipeline refreshes Data.
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;

    TppDataPipeline *dataPipeline() const { return DataPipeline(); }
    void setDataPipeline(TppDataPipeline *aPipeline) { SetDataPipeline(aPipeline); }
};
