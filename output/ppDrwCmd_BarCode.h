// output/ppDrwCmd_BarCode.h
#pragma once
#include "core/ppDevice.h"
#include "output/ppDrwCmd_BarCodeSymbology.h"
#include "platform/vcl/Graphics.h"

#include <QPoint>
#include <string>

class TppFont;
class TppPrinter;
namespace vcl {
class Canvas;
class Font;
} // namespace vcl

/// A bar code on a page: its data, symbology, bar width and look. Unlike the text and graphic
/// commands it draws itself: it encodes its data into a pattern of pixel columns at the resolution
/// it is drawn at (ppDrwCmd_BarCodeSymbology.h) and turns that into bars, bearer bars and the
/// human-readable text, on any canvas and in four orientations.
///
/// Lengths (`BarWidth`, the base's geometry) are thousandths of a millimetre; drawing works in the
/// canvas's pixels. `Data` holds bytes of the code page, one character each (see
/// PropInfo::byteString), so stored Code 128 function characters come back byte for byte.
///
/// Encoding may rewrite `Data` (check digits appended, the automatic Code 128 form), as stored
/// pages expect. Data that cannot be encoded clears `CodeOK`; the command then draws only its
/// background and reports the reason through ShowMessage.
class TppDrawBarCode : public TppDrawCommand
{
    VCL_CLASS(TppDrawBarCode, TppDrawCommand)

public:
    static void describe(vcl::ClassBuilder<TppDrawBarCode> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void assign(vcl::Persistent *aSource) override;

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment aValue) { m_alignment = aValue; }
    QString AddOnCode() const { return m_addOnCode; }
    void SetAddOnCode(const QString &aValue) { m_addOnCode = aValue; }
    bool AutoEncode() const { return m_autoEncode; }
    void SetAutoEncode(bool aValue) { m_autoEncode = aValue; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool aValue) { m_autoSize = aValue; }
    bool AutoSizeFont() const { return m_autoSizeFont; }
    void SetAutoSizeFont(bool aValue) { m_autoSizeFont = aValue; }
    TppBarCodeType BarCodeType() const { return m_barCodeType; }
    void SetBarCodeType(TppBarCodeType aValue) { m_barCodeType = aValue; }
    vcl::TColor BarColor() const { return m_barColor; }
    void SetBarColor(vcl::TColor aValue) { m_barColor = aValue; }
    /// The narrow bar (module) width in thousandths of a millimetre.
    int BarWidth() const { return m_barWidth; }
    void SetBarWidth(int aValue) { m_barWidth = aValue; }
    bool BearerBars() const { return m_bearerBars; }
    void SetBearerBars(bool aValue) { m_bearerBars = aValue; }
    bool CalcCheckDigit() const { return m_calcCheckDigit; }
    void SetCalcCheckDigit(bool aValue) { m_calcCheckDigit = aValue; }
    bool CodeOK() const { return m_codeOK; }
    void SetCodeOK(bool aValue) { m_codeOK = aValue; }
    vcl::TColor Color() const { return m_color; }
    void SetColor(vcl::TColor aValue) { m_color = aValue; }
    QString Data() const { return m_data; }
    void SetData(const QString &aValue) { m_data = aValue; }
    /// The human-readable font; owned. With AutoSizeFont, measuring leaves the fitted size in it.
    TppFont *Font() const { return m_font; }
    /// Copies `aFont`.
    void SetFont(vcl::Font *aFont);
    TppBarCodeOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TppBarCodeOrientation aValue) { m_orientation = aValue; }
    bool PrintHumanReadable() const { return m_printHumanReadable; }
    void SetPrintHumanReadable(bool aValue) { m_printHumanReadable = aValue; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool aValue) { m_transparent = aValue; }
    /// The wide element's width as a multiple of the narrow one.
    float WideBarRatio() const { return m_wideBarRatio; }
    void SetWideBarRatio(float aValue) { m_wideBarRatio = aValue; }

    /// While set (drawing on a printer) ShowMessage shows nothing.
    bool Printing() const { return m_printing; }
    void SetPrinting(bool aValue) { m_printing = aValue; }

    /// Encodes the data and the add-on code at `aResolution` pixels per inch into the pattern
    /// Render draws. An encoding error clears CodeOK and is shown through ShowMessage.
    void Encode(int aResolution);
    /// Draws the encoded symbol with its top-left corner at (aX, aY) of `aCanvas`, whose
    /// resolution is `aResolution` (x and y pixels per inch). Without `aDrawIt` it only measures:
    /// the extents, the quiet zone and the fitted font. Nothing happens without a canvas.
    void Render(vcl::Canvas *aCanvas, int aX, int aY, QPoint aResolution, bool aDrawIt);
    /// Encodes at the canvas's horizontal resolution and measures (Render without drawing). The bar
    /// code component sizes itself through it on the printer canvas.
    void RenderToCanvas(vcl::Canvas *aCanvas);
    /// Sizes the command for a device, as every device does before drawing it: encodes at the
    /// device's resolution along the bars (`aResolution` x for a horizontal symbol, y for a vertical
    /// one), measures on `aCanvas` and, when the symbol has a size, takes its canvas extents
    /// (pixels of `aUnits`, on `aPrinter` for printer pixels) as Width and Height. A symbol that
    /// cannot be measured keeps the command's size. Answers the extents in device pixels.
    QSize SizeForDevice(vcl::Canvas *aCanvas, QPoint aResolution, TppUnitType aUnits, TppPrinter *aPrinter);
    /// Shows `aText` in an information box with an OK button, unless the command is printing.
    void ShowMessage(const QString &aText);

    /// The symbol's extent along the bars' direction (W) and across it (H), in the canvas pixels
    /// of the last Render; swap them for the vertical orientations to get the canvas extents.
    int SymbolWidth() const { return m_symbolWidth; }
    int SymbolHeight() const { return m_symbolHeight; }
    /// The canvas extents of the last Render: W and H, swapped for vertical orientations.
    QSize CanvasSize() const;
    int QuietZone() const { return m_quietZone; }
    /// The last encoded pattern: one character a pixel column ('1' bar, '0' space; POSTNET '1'
    /// short and '2' tall bar), and the add-on's.
    const std::string &Pattern() const { return m_pattern; }
    const std::string &SupplementPattern() const { return m_supplement; }

private:
    struct Geometry;
    bool isVertical() const { return m_orientation == orTopToBottom || m_orientation == orBottomToTop; }
    bool isUPCOrEAN() const { return m_barCodeType <= bcEAN_8; }
    void fitFont(vcl::Canvas &aCanvas, int aHeight, int aModule, QPoint aResolution);
    void drawText(vcl::Canvas &aCanvas, const Geometry &aGeometry, int aX, int aY, const QString &aText);

    TAlignment m_alignment = taLeftJustify;
    QString m_addOnCode;
    bool m_autoEncode = false;
    bool m_autoSize = true;
    bool m_autoSizeFont = true;
    TppBarCodeType m_barCodeType = bcUPC_A;
    vcl::TColor m_barColor = vcl::clBlack;
    int m_barWidth = 0;
    bool m_bearerBars = false;
    bool m_calcCheckDigit = true;
    bool m_codeOK = true;
    vcl::TColor m_color = vcl::clWhite;
    QString m_data;
    TppFont *m_font = nullptr;
    TppBarCodeOrientation m_orientation = orLeftToRight;
    bool m_printHumanReadable = true;
    bool m_transparent = false;
    float m_wideBarRatio = 0;

    bool m_printing = false;
    int m_symbolWidth = 0;
    int m_symbolHeight = 0;
    int m_quietZone = 0;
    std::string m_pattern;
    std::string m_supplement;
};

/// `aValue` thousandths of a millimetre in inches, as every bar code length is measured.
float ppMMThousandthsToInches(int aValue);
