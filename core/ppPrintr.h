// core/ppPrintr.h
#pragma once
#include "core/ppTypes.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Event.h"
#include "platform/vcl/Printers.h"

#include <QMargins>
#include <QSize>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
namespace vcl {
class StringList;
}
class TppCustomPrinter;
class TppPrinter;
class TppPrinterSetup;

// The printer layer: the paper tables, the printers the system knows with their papers and bins,
// the printer object that measures and prints, the print settings every template stores, and the
// canvas and font dialog of a printer. Printers come from the platform's printer backend (CUPS
// through Qt, the PDF printer, or a test table).

// ---- Paper tables -----------------------------------------------------------------------------------

/// The Windows paper code of the custom paper, and its name.
constexpr int kPPCustomPaperCode = 256;
/// The bin the driver chooses (the "Default" bin).
constexpr int kPPDefaultBinCode = 7;

/// Portrait size in tenths of a millimetre of Windows paper codes 1–47 and 50–68; 0 × 0 for any
/// other code. Inch papers are converted through screen pixels (Letter is 2159 × 2794 at 96 dpi).
void ppPaperSizeOfCode(int aCode, int &aWidth, int &aHeight);
/// The program's own name of a paper code ("Unknown" for codes it does not list). The names are
/// shown to users and matched against stored templates, so they are kept exactly as they were.
void ppPaperNameOfCode(int aCode, QString &aName);
/// "210 x 297 mm" from a size in tenths.
QString ppPaperSizeText(int aWidth, int aHeight);

/// The papers and bins of one printer, as parallel lists of texts, normalised so that they line up
/// and a "Custom" paper (code 256) always exists, last.
class TppPrinterCapabilities
{
public:
    QStringList BinCodes;
    QStringList BinNames;
    QStringList PaperHeights;
    QStringList PaperNames;
    QStringList PaperCodes;
    QStringList PaperWidths;
    QString PrinterName;
    /// The driver makes more than two copies itself.
    bool DriverCopies = false;

    /// Fills the lists from what a driver reports, then normalises them.
    void readFrom(const vcl::DriverCapabilities &aDriver);
    void NormalizePapers();
    void NormalizeBins();
};

/// One entry of the printer list: driver, device and port, and the printer's capabilities read
/// on first use.
class TppPrinterInfo : public vcl::Object
{
    VCL_CLASS(TppPrinterInfo, vcl::Object)
public:
    TppPrinterInfo(const QString &aDriverName, const QString &aDeviceName, const QString &aPortName);
    ~TppPrinterInfo() override;
    TppPrinterInfo(const TppPrinterInfo &) = delete;
    TppPrinterInfo &operator=(const TppPrinterInfo &) = delete;

    const QString &DriverName() const { return m_driverName; }
    const QString &DeviceName() const { return m_deviceName; }
    const QString &PortName() const { return m_portName; }
    /// "<device> on <port>", empty when either is missing.
    QString Description() const;
    virtual TppPrinterCapabilities *GetCapabilities();

    QString Name;
    /// False once a device context for this printer could not be made.
    bool Usable = true;
    /// False for a network printer.
    bool Local = true;

protected:
    std::unique_ptr<TppPrinterCapabilities> m_capabilities;

private:
    QString m_driverName;
    QString m_deviceName;
    QString m_portName;
};

/// The "Screen" pseudo printer: measuring without a printer, with fourteen fixed papers.
class TppScreenPrinterInfo : public TppPrinterInfo
{
public:
    TppScreenPrinterInfo();
    TppPrinterCapabilities *GetCapabilities() override;
};

/// The shared description used by a printer setup that has no printer: "No Printer Installed",
/// with only the "Custom" paper and the "Default" bin.
TppPrinterInfo *ppNoPrinterInfo();

// ---- Printer list -------------------------------------------------------------------------------

/// "Default", "Screen", then the installed printers in the system's order.
class TppPrinterList
{
public:
    TppPrinterList();
    ~TppPrinterList();
    TppPrinterList(const TppPrinterList &) = delete;
    TppPrinterList &operator=(const TppPrinterList &) = delete;

    /// Frees the shared printer and reads the printers again.
    void Refresh();
    /// The name of the entry whose device is the system's default printer ("Screen" when the
    /// system has none); empty when no entry has that device.
    QString GetDefaultPrinterName();
    /// The entry `aName` names: "Default" means the default printer; names compare ignoring case;
    /// "<device> on <port>" finds the printer of that device. A name no entry has gives the
    /// default printer's entry (null when there is none).
    TppPrinterInfo *GetPrinterInfo(const QString &aName);
    int Count() const { return int(m_names.size()); }
    const QStringList &Names() const { return m_names; }
    /// Changes at every Refresh: holders of entries look them up again by name.
    int Generation() const { return m_generation; }

private:
    int m_generation = 0;
    QStringList m_names;
    std::vector<std::unique_ptr<TppPrinterInfo>> m_infos;
    QString m_defaultName;
    /// What the system named as its default when m_defaultName was found, and in which
    /// generation of the list: every text of a report compares its printer setup with the shared
    /// printer's, which asks for the default's name, and the same answer needs no new search.
    QString m_defaultAsked;
    int m_defaultGeneration = -1;
};

/// The shared printer list, made on first use.
TppPrinterList *ppPrinterList();
/// The shared printer, made on first use when at least one printer is installed; null otherwise
/// (callers then measure on the screen).
TppPrinter *ppPrinter();

// ---- Printer canvas -------------------------------------------------------------------------------

/// The canvas of a printer: its font follows the printer's vertical resolution at the same point
/// size, and on a monochrome printer coloured text prints black.
class TppPrinterCanvas : public vcl::Canvas
{
public:
    explicit TppPrinterCanvas(TppCustomPrinter *aPrinter) : m_printer(aPrinter) {}
    TppCustomPrinter *Printer() const { return m_printer; }
    void UpdateFont();

protected:
    void createHandle() override;
    void changing() override;

private:
    TppCustomPrinter *m_printer;
};

// ---- Printer ------------------------------------------------------------------------------------

/// One printer: its driver settings (the device mode), its device context (an information context
/// while measuring, a printing context during a job), the job's pages and its canvas.
class TppCustomPrinter : public vcl::Object
{
    VCL_CLASS(TppCustomPrinter, vcl::Object)
public:
    TppCustomPrinter();
    ~TppCustomPrinter() override;
    TppCustomPrinter(const TppCustomPrinter &) = delete;
    TppCustomPrinter &operator=(const TppCustomPrinter &) = delete;

    /// The current name with "Default" replaced by the default printer's name.
    QString GetPrinterName() const;
    /// Ignored while printing. Selects the entry GetPrinterInfo finds (an unknown name selects the
    /// default printer); a new entry releases the old printer's context and settings.
    void SetPrinterName(const QString &aName);
    TppPrinterInfo *GetPrinterInfo();
    TppPrinterCapabilities *GetCapabilities();

    /// The driver's settings, read on first need; null when the driver gives none.
    const vcl::DeviceMode *GetDevMode();
    std::optional<vcl::DeviceMode> CopyDevMode();
    /// While printing, the settings wait for the next page; otherwise the context is made again.
    void SetDevMode(const vcl::DeviceMode &aDevMode);
    int DefaultBinCode() const { return m_defaultBinCode; }

    /// Makes the context on first need. False without a usable entry; "Screen" has the screen's
    /// context and raises EPrintError when a job asks for it.
    bool GetDC();
    vcl::PrinterContext *Context() const { return m_context.get(); }
    TppPrinterCanvas *GetCanvas();
    /// Horizontal and vertical; the screen's without a context.
    QSize GetPixelsPerInch();
    /// Left and top are the physical offsets, right and bottom what the printable area leaves of
    /// the sheet, in printer pixels.
    QMargins GetUnprintableMargins();
    bool IsColor();

    void BeginDoc();
    void NewPage();
    void EndPage();
    void EndDoc();
    bool Printing() const { return m_printing; }
    int PageCount() const { return m_pageCount; }
    bool PageOpen() const { return m_pageOpen; }
    /// True while new settings wait for the next page.
    bool DevModePending() const { return m_devModePending; }

    /// The driver's settings dialog on a copy of the settings; accepted settings become the
    /// printer's. False without an active window.
    bool ShowPropertiesDialog();

    QString DocumentName;
    QString OutputFileName;

protected:
    void releaseDC();
    void releaseDevMode();
    void updateCanvasDevice();

private:
    QString m_printerName = QStringLiteral("Default");
    TppPrinterInfo *m_printerInfo = nullptr;
    int m_printerInfoGeneration = -1;
    QImage m_screenImage{1, 1, QImage::Format_RGB32};
    std::optional<vcl::DeviceMode> m_devMode;
    bool m_devModeRead = false;
    int m_defaultBinCode = kPPDefaultBinCode;
    std::unique_ptr<vcl::PrinterContext> m_context;
    bool m_screenDC = false;
    QPainter *m_pagePainter = nullptr;
    std::unique_ptr<TppPrinterCanvas> m_canvas;
    bool m_printing = false;
    bool m_pageOpen = false;
    bool m_devModePending = false;
    int m_pageCount = 0;
};

/// A printer that holds a printer setup and keeps its driver settings in step with it.
class TppPrinter : public TppCustomPrinter
{
    VCL_CLASS(TppPrinter, TppCustomPrinter)
public:
    TppPrinter();
    ~TppPrinter() override;

    TppPrinterSetup *PrinterSetup() const { return m_setup; }
    /// Takes `aSetup`'s values (printer name first) and maps them to the driver, unless nothing
    /// differs.
    void SetPrinterSetup(TppPrinterSetup *aSetup);
    void SetupToDevMode();
    void DevModeToSetup();
    /// The setup's paper in tenths of a millimetre, portrait order.
    void GetPaperSizeTenths(int &aWidth, int &aLength);
    QSize pixelsPerInch() { return GetPixelsPerInch(); }

private:
    void setupChanged(vcl::Object *aSender);
    TppPrinterSetup *m_setup = nullptr;
};

// ---- Printer setup --------------------------------------------------------------------------------

struct TppPageDefValidateEvent : vcl::Event<void(vcl::Object *Sender, TppPageDef *aPageDef, bool &aAllow)> {};
struct TppGetPrinterEvent : vcl::Event<void(vcl::Object *Sender, TppPrinter *&aPrinter)> {};

/// The print settings a report stores: printer, paper (by name and size), bin, margins,
/// orientation, copies, collation, duplex and document name. The page is kept in thousandths of a
/// millimetre (PageDef) and shown in Units. A size within 1 mm of a paper of the printer takes that
/// paper's name. The owner can veto page changes and is told of changes through hooks, which fire
/// only while the setup is active and its owner is neither being read nor loading.
class TppPrinterSetup : public vcl::Persistent
{
    VCL_CLASS(TppPrinterSetup, vcl::Persistent)
public:
    static void describe(vcl::ClassBuilder<TppPrinterSetup> &b);
    void create() override;
    void destroy() override;

    /// The component whose reading and loading mute the hooks (the report).
    vcl::Component *OwnerComponent() const { return m_owner; }
    void setOwnerComponent(vcl::Component *aOwner) { m_owner = aOwner; }
    vcl::Persistent *getOwner() const override;

    bool Active() const { return m_active; }
    void setActive(bool aActive) { m_active = aActive; }
    QString BinName() const { return m_binName; }
    void setBinName(const QString &aName);
    bool Collation() const { return m_collation; }
    void setCollation(bool aValue);
    int Copies() const { return m_copies; }
    void setCopies(int aValue);
    QString DocumentName() const { return m_documentName; }
    void setDocumentName(const QString &aName);
    TppDuplexType Duplex() const { return m_duplex; }
    void setDuplex(TppDuplexType aValue);
    TPrinterOrientation Orientation() const { return m_orientation; }
    void setOrientation(TPrinterOrientation aValue);
    float MarginBottom() const;
    void setMarginBottom(float aValue);
    float MarginLeft() const;
    void setMarginLeft(float aValue);
    float MarginRight() const;
    void setMarginRight(float aValue);
    float MarginTop() const;
    void setMarginTop(float aValue);
    float PaperHeight() const;
    void setPaperHeight(float aValue);
    float PaperWidth() const;
    void setPaperWidth(float aValue);
    float PrintableHeight() const;
    float PrintableWidth() const;
    /// Resolves a pending stored paper code, and replaces "Custom" by the printer's paper of the
    /// current size when there is one.
    QString PaperName() const;
    void setPaperName(const QString &aName);
    QString PrinterName() const { return m_printerName; }
    void setPrinterName(const QString &aName);
    /// PrinterName with "Default" replaced by the default printer's name.
    QString PrinterDescription() const;
    /// The list entry of PrinterName (looked up again after the list is refreshed).
    TppPrinterInfo *PrinterInfo() const;
    TppPageDef *PageDef() const { return m_pageDef; }
    TppUnitType Units() const { return m_units; }
    void SetUnits(TppUnitType aUnits);

    static QStringList PrinterNames();
    QStringList BinNames() const;
    QStringList PaperNames() const;
    /// The same name lists as string list objects a script can hold: filled afresh from the
    /// printer on every call and owned by the setup (one list each, freed with it).
    vcl::StringList *BinNameList() const;
    vcl::StringList *PaperNameList() const;
    vcl::StringList *PrinterNameList() const;
    /// The stored "PaperSize": the code of the paper in the printer's lists, 256 when it has none,
    /// 0 without a printer.
    int GetPaperCode() const;
    bool IsEqual(const TppPrinterSetup *aOther) const;
    bool IsSamePrinterAndOrientation(const TppPrinterSetup *aOther) const;
    void ApplyPendingPaperSize();
    /// The printer for printer-pixel conversions: only for utPrinterPixels, from the query hook or
    /// the shared printer.
    TppPrinter *GetPrinter() const;

    void assign(vcl::Persistent *aSource) override;
    void defineProperties(vcl::Filer &aFiler) override;

    TppPageDefValidateEvent OnValidatePageDef;
    vcl::NotifyEvent OnPageDefChange;
    vcl::NotifyEvent OnChange;
    TppGetPrinterEvent OnGetPrinter;

private:
    bool isActive() const;
    bool isReading() const;
    void doChange();
    void doPageDefChange();
    bool allowPageDef(TppPageDef *aCandidate);
    float toUnits(int aValue, TppAxis aAxis) const;
    int fromUnits(float aValue, TppAxis aAxis) const;
    QString paperNameOfSize() const;
    /// Gives a paper code read with the template its paper's name now, before the paper changes:
    /// looked up later, the stored code would name the paper the template was saved with.
    void settlePendingPaperCode() const;
    bool driverSizeOfPaper(const QString &aName, TPrinterOrientation aOrientation, float &aWidth, float &aHeight) const;
    void setMargin(void (TppPageDef::*aSetter)(int), float aValue, TppAxis aAxis);
    const TppPrinterCapabilities *capabilities() const;

    vcl::Component *m_owner = nullptr;
    bool m_active = true;
    QString m_binName;
    bool m_collation = true;
    int m_copies = 1;
    QString m_documentName;
    TppDuplexType m_duplex = dpNone;
    TppPageDef *m_scratch = nullptr;
    TPrinterOrientation m_orientation = poPortrait;
    TppPageDef *m_pageDef = nullptr;
    mutable vcl::StringList *m_binNameList = nullptr;
    mutable vcl::StringList *m_paperNameList = nullptr;
    mutable vcl::StringList *m_printerNameList = nullptr;
    mutable QString m_paperName;
    QString m_printerName;
    mutable TppPrinterInfo *m_printerInfo = nullptr;
    mutable int m_printerInfoGeneration = -1;
    TppUnitType m_units = utInches;
    mutable int m_pendingPaperCode = 0;
    float m_pendingWidth = 0;
    float m_pendingHeight = 0;
};

// ---- Printer font dialog ------------------------------------------------------------------------

/// The designer's font choice for a printer: the font dialog with colours and effects, through the
/// modal runner, placed centred with a third of the free height above it. Face, size, style and a
/// changed colour come back; a new face brings its character set, the same face keeps the stored
/// one.
class TppPrinterFontDialog
{
public:
    TppPrinterFontDialog();
    ~TppPrinterFontDialog();
    vcl::Font *Font() const { return m_font; }
    void SetFont(const vcl::Font *aFont);
    TppCustomPrinter *Printer() const { return m_printer; }
    void SetPrinter(TppCustomPrinter *aPrinter) { m_printer = aPrinter; }
    /// False at once without a printer; false when the user cancels.
    bool Execute();
    /// Where the dialog of `aSize` goes on a screen of `aScreen`.
    static QPoint placement(const QRect &aScreen, const QSize &aSize);
    /// The character set a chosen face brings: its Chinese, Japanese or Korean set when it has
    /// one, else the Western set, else that of its alphabet; DEFAULT_CHARSET for a face unknown here.
    static vcl::TFontCharset charsetOfFace(const QString &aFamily);

private:
    TppCustomPrinter *m_printer = nullptr;
    vcl::Font *m_font = nullptr;
};

// ---- Unit start-up ------------------------------------------------------------------------------

void ppPrintrInitialize();
void ppPrintrFinalize();
