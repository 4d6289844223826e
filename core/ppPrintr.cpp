// core/ppPrintr.cpp
// Paper tables, printer descriptions and capabilities, the printer list and the shared printer.
#include "core/ppPrintr.h"
#include "platform/vcl/ClassBuilder.h"

#include <mutex>

// ---- Paper tables -------------------------------------------------------------------------------

namespace {

// Describes the printers a report can go to and the papers and bins each offers, and keeps the
// single list and printer object the program shares. The two tables give sizes and names by paper
// code; capabilities read from a driver are filled up from them and brought to paper and bin lists
// that match index by index. TppPrinterList holds the Default and Screen entries before those of
// the backend, and each entry builds its capabilities on first request. The shared objects in
// layer() are made on first use, and the printer must go before the list.
struct PaperSize
{
    int code;
    bool inches;
    double width;  // inches, or tenths of a millimetre
    double height;
};

// The Windows paper codes' sizes, portrait. Inch papers are converted at run time.
const PaperSize kPaperSizes[] = {
    {1, true, 8.5, 11},        {2, true, 8.5, 11},         {3, true, 11, 17},          {4, true, 17, 11},
    {5, true, 8.5, 14},        {6, true, 5.5, 8.5},        {7, true, 7.25, 10.5},      {8, false, 2970, 4200},
    {9, false, 2100, 2970},    {10, false, 2100, 2970},    {11, false, 1480, 2100},    {12, false, 2500, 3540},
    {13, false, 1820, 2570},   {14, true, 8.5, 13},        {15, false, 2150, 2750},    {16, true, 10, 14},
    {17, true, 11, 17},        {18, true, 8.5, 11},        {19, true, 3.875, 8.875},   {20, true, 4.125, 9.5},
    {21, true, 4.5, 10.375},   {22, true, 4.75, 11},       {23, true, 5, 11.5},        {24, true, 17, 22},
    {25, true, 22, 34},        {26, true, 34, 44},         {27, false, 1100, 2200},    {28, false, 1620, 2290},
    {29, false, 3240, 4580},   {30, false, 2290, 3240},    {31, false, 1140, 1620},    {32, false, 1140, 2290},
    {33, false, 2500, 3530},   {34, false, 1760, 2500},    {35, false, 1760, 1250},    {36, false, 1100, 2300},
    {37, true, 3.875, 7.5},    {38, true, 3.625, 6.5},     {39, true, 14.875, 11},     {40, true, 8.5, 12},
    {41, true, 8.5, 13},       {42, false, 2500, 3530},    {43, false, 1000, 1480},    {44, true, 9, 11},
    {45, true, 10, 11},        {46, true, 15, 11},         {47, false, 2200, 2200},    {50, true, 9.5, 12},
    {51, true, 9.5, 15},       {52, true, 11.69, 18},      {53, true, 9.27, 12.69},    {54, true, 8.5, 11},
    {55, false, 2100, 2970},   {56, true, 9.5, 12},        {57, false, 2270, 3560},    {58, false, 3050, 4870},
    {59, true, 8.5, 12.69},    {60, false, 2100, 3300},    {61, false, 1480, 2100},    {62, false, 1820, 2570},
    {63, false, 3220, 4450},   {64, false, 1740, 2350},    {65, false, 2010, 2760},    {66, false, 4200, 5940},
    {67, false, 2970, 4200},   {68, false, 3220, 4450},
};

// The program's own paper names, kept as users and stored templates know them (the odd ones
// included); "\275" of the Windows code page is the one-half sign.
const std::pair<int, const char16_t *> kPaperNames[] = {
    {1, u"Letter 8 1/2 x 11 in"},
    {2, u"Letter 8 1/2 x 11 in"},
    {3, u"Tabloid 11 x 17 in"},
    {4, u"Ledger 17 x 11 in"},
    {5, u"Legal 8 12 x 14 in"},
    {6, u"Statement 5 1/2 x 8 12 in"},
    {7, u"Executive 7 14 x 10 1/2 in"},
    {8, u"A3 297 x 420 mm"},
    {9, u"A4 210 x 297 mm"},
    {10, u"A4 Small 210 x 297 mm"},
    {11, u"A5 148 x 210 mm"},
    {12, u"B4 (JIS) 250 x 354"},
    {13, u"B5 (JIS) 182 x 257 mm"},
    {14, u"Folio 8 1/2 x 13 in"},
    {15, u"Quarto 215 x 275 mm"},
    {16, u"10 x 14 in"},
    {17, u"11 x 17 in"},
    {18, u"Note 8 1/2 x 11 in"},
    {19, u"Envelope #9 3 7/8 x 8 7/8"},
    {20, u"Envelope #10 4 18 x 9 1/2"},
    {21, u"Envelope #11 4 12 x 10 3/8"},
    {22, u"Envelope #12 4 276 x 11"},
    {23, u"Envelope #14 5 x 11 1/2"},
    {24, u"C size sheet"},
    {25, u"D size sheet"},
    {26, u"E size sheet"},
    {27, u"Envelope DL 110 x 220mm"},
    {28, u"Envelope C5 162 x 229 mm"},
    {29, u" Envelope C3  324 x 458 mm"},
    {30, u"Envelope C4  229 x 324 mm"},
    {31, u"Envelope C6  114 x 162 mm"},
    {32, u"Envelope C65 114 x 229 mm"},
    {33, u"Envelope B4  250 x 353 mm"},
    {34, u"Envelope B5  176 x 250 mm"},
    {35, u"Envelope B6  176 x 125 mm"},
    {36, u"Envelope 110 x 230 mm"},
    {37, u"Envelope Monarch 3.875 x 7.5 in"},
    {38, u"6 34 Envelope 3 5/8 x 6 1/2 in"},
    {39, u"US Std Fanfold 14 7/8 x 11 in"},
    {40, u"German Std Fanfold 8 1/2 x 12 in"},
    {41, u"German Legal Fanfold 8 1/2 x 13 in"},
    {42, u"B4 (ISO) 250 x 353 mm"},
    {43, u"Japanese Postcard 100 x 148 mm"},
    {44, u"9 x 11 in"},
    {45, u"10 x 11 in"},
    {46, u"15 x 11 in"},
    {47, u"Envelope Invite 220 x 220 mm"},
    {50, u"Letter Extra 9 \u00BD x 12 in"},
    {51, u"Legal Extra 9 \u00BD x 15 in"},
    {52, u"Tabloid Extra 11.69 x 18 in"},
    {53, u"A4 Extra 9.27 x 12.69 in"},
    {54, u"Letter Transverse 8 \u00BD x 11 in"},
    {55, u"A4 Transverse 210 x 297 mm"},
    {56, u"Letter Extra Transverse 9\u00BD x 12 in"},
    {57, u"SuperASuperAA4 227 x 356 mm"},
    {58, u"SuperBSuperBA3 305 x 487 mm"},
    {59, u"Letter Plus 8.5 x 12.69 in"},
    {60, u"A4 Plus 210 x 330 mm"},
    {61, u"A5 Transverse 148 x 210 mm"},
    {62, u"B5 (JIS) Transverse 182 x 257 mm"},
    {63, u"A3 Extra 322 x 445 mm"},
    {64, u"A5 Extra 174 x 235 mm"},
    {65, u"B5 (ISO) Extra 201 x 276 mm"},
    {66, u"A2 420 x 594 mm"},
    {67, u"A3 Transverse 297 x 420 mm"},
    {68, u"A3 Extra Transverse 322 x 445 mm"},
    {118, u"DMPAPER_A3_EXTRA_TRANSVERSE"},
    {256, u"Custom"},
};

// Same text as the table's name for code 256. Normalisation gives the custom paper this name and
// then recognises it by that alone when it drops and sorts papers.
const QString kCustom = QStringLiteral("Custom");
const QString kDefault = QStringLiteral("Default");
// Used as name and as device name, so the fallback in GetDefaultPrinterName() finds the entry by
// its device.
const QString kScreen = QStringLiteral("Screen");

} // namespace

// Gives the size in tenths of a millimetre: code 9 yields 2100 x 2970. A code the table lacks,
// such as 256, yields 0 x 0, which normalisation takes as having no size.
void ppPaperSizeOfCode(int aCode, int &aWidth, int &aHeight)
{
    aWidth = 0;
    aHeight = 0;
    for (const PaperSize &p : kPaperSizes) {
        if (p.code != aCode)
            continue;
        if (p.inches) {
            aWidth = ppUnitsToTenthsMM(utInches, axHorizontal, nullptr, float(p.width));
            aHeight = ppUnitsToTenthsMM(utInches, axVertical, nullptr, float(p.height));
        } else {
            aWidth = int(p.width);
            aHeight = int(p.height);
        }
        return;
    }
}

// Always sets aName. NormalizePapers() compares with the text "Unknown" to notice a code without a
// name, so the two literals must stay equal.
void ppPaperNameOfCode(int aCode, QString &aName)
{
    for (const auto &[code, name] : kPaperNames)
        if (code == aCode) {
            aName = QString::fromUtf16(name);
            return;
        }
    aName = QStringLiteral("Unknown");
}

// Takes tenths of a millimetre and cuts the fraction off rather than rounding: 2159 and 2794 give
// "215 x 279 mm".
QString ppPaperSizeText(int aWidth, int aHeight)
{
    return QString::number(aWidth / 10) + QStringLiteral(" x ") + QString::number(aHeight / 10) + QStringLiteral(" mm");
}

// ---- Capabilities ---------------------------------------------------------------------------------

void TppPrinterCapabilities::readFrom(const vcl::DriverCapabilities &aDriver)
{
    PaperNames.clear();
    PaperCodes.clear();
    PaperWidths.clear();
    PaperHeights.clear();
    BinNames.clear();
    BinCodes.clear();
    // The driver's texts come in fixed widths: 64 characters for papers, 24 for bins.
    for (const QString &n : aDriver.paperNames)
        PaperNames << n.left(64);
    // Keeps the low 16 bits, so a code that arrives negative becomes its unsigned value: -1 is
    // stored as 65535.
    for (int c : aDriver.paperCodes)
        PaperCodes << QString::number(c & 0xFFFF);
    for (const QSize &s : aDriver.paperSizes) {
        PaperWidths << QString::number(s.width());
        PaperHeights << QString::number(s.height());
    }
    for (const QString &n : aDriver.binNames)
        BinNames << n.left(24);
    for (int c : aDriver.binCodes)
        BinCodes << QString::number(c & 0xFFFF);
    DriverCopies = aDriver.copies > 2;
    NormalizePapers();
    NormalizeBins();
}

// Leaves the four paper lists equally long, with a custom entry last, so that one index serves all
// of them. Later steps rely on earlier ones: names and codes must pair up before the custom paper
// is sought, and sizes must be complete before papers are dropped for lacking one.
void TppPrinterCapabilities::NormalizePapers()
{
    // 1. Names and codes line up.
    if (PaperCodes.size() < PaperNames.size())
        PaperNames = PaperNames.mid(0, PaperCodes.size());
    else if (PaperNames.size() < PaperCodes.size()) {
        // Which names are absent cannot be told, so all are made again from the codes. Code 9
        // becomes "A4 210 x 297 mm"; a code not in the table with size 1000 x 1500 becomes "100 x
        // 150 mm".
        PaperNames.clear();
        for (qsizetype i = 0; i < PaperCodes.size(); ++i) {
            const int code = PaperCodes[i].toInt();
            QString name;
            ppPaperNameOfCode(code, name);
            if (name == QStringLiteral("Unknown")) {
                if (i < PaperWidths.size() && i < PaperHeights.size())
                    name = ppPaperSizeText(PaperWidths[i].toInt(), PaperHeights[i].toInt());
                else
                    name = QStringLiteral("Unknown: ") + PaperCodes[i];
            }
            PaperNames << name;
        }
    }
    // 2. The custom paper: code 256, else a name that says custom or user.
    qsizetype custom = PaperCodes.indexOf(QStringLiteral("256"));
    // A code of 256 wins over a name; otherwise the first name that contains either word in any
    // case is taken, and it keeps its own code.
    if (custom < 0)
        for (qsizetype i = 0; i < PaperNames.size(); ++i) {
            const QString upper = PaperNames[i].toUpper();
            if (upper.contains(QStringLiteral("CUSTOM")) || upper.contains(QStringLiteral("USER"))) {
                custom = i;
                break;
            }
        }
    if (custom >= 0) {
        PaperNames[custom] = kCustom;
        if (custom >= PaperCodes.size())
            PaperCodes << QStringLiteral("256");
    } else {
        // When the driver gave no size at this index, the next step stores 0 x 0 for code 256,
        // which step 4 lets pass.
        PaperNames << kCustom;
        PaperCodes << QStringLiteral("256");
    }
    // 3. Sizes the driver left out come from the table.
    for (qsizetype i = 0; i < PaperCodes.size(); ++i) {
        if (i < PaperWidths.size() && i < PaperHeights.size())
            continue;
        int w = 0, h = 0;
        ppPaperSizeOfCode(PaperCodes[i].toInt(), w, h);
        while (PaperWidths.size() <= i)
            PaperWidths << QString();
        while (PaperHeights.size() <= i)
            PaperHeights << QString();
        PaperWidths[i] = QString::number(w);
        PaperHeights[i] = QString::number(h);
    }
    // Drops surplus sizes when the driver gave more sizes than codes, so that removeAt() and
    // move() below hit the same paper in each list.
    PaperWidths = PaperWidths.mid(0, PaperCodes.size());
    PaperHeights = PaperHeights.mid(0, PaperCodes.size());
    // 4. Papers without a size cannot be printed on, except the custom one.
    for (qsizetype i = PaperNames.size() - 1; i >= 0; --i) {
        if (PaperNames[i] == kCustom)
            continue;
        // All four lists lose the same index. The loop runs backwards, so a removal shifts only
        // papers already looked at. A code unknown to the table and without a driver size ends
        // here.
        if (PaperWidths[i] == QStringLiteral("0") || PaperHeights[i] == QStringLiteral("0")) {
            PaperNames.removeAt(i);
            PaperCodes.removeAt(i);
            PaperWidths.removeAt(i);
            PaperHeights.removeAt(i);
        }
    }
    // 5. The custom paper goes last.
    const qsizetype at = PaperNames.indexOf(kCustom);
    if (at >= 0 && at != PaperNames.size() - 1) {
        for (QStringList *list : {&PaperNames, &PaperCodes, &PaperWidths, &PaperHeights})
            list->move(at, list->size() - 1);
    }
}

// Bins without a partner are cut off, since a name needs a code. Default is put at index 0 of both
// lists unless the driver has a bin of that exact name; with no bins at all it is the only one.
void TppPrinterCapabilities::NormalizeBins()
{
    const qsizetype n = std::min(BinNames.size(), BinCodes.size());
    BinNames = BinNames.mid(0, n);
    BinCodes = BinCodes.mid(0, n);
    if (!BinNames.contains(kDefault)) {
        BinNames.prepend(kDefault);
        BinCodes.prepend(QString::number(kPPDefaultBinCode));
    }
}

// ---- Printer descriptions -----------------------------------------------------------------------

VCL_DEFINE_CLASS(TppPrinterInfo)

TppPrinterInfo::TppPrinterInfo(const QString &aDriverName, const QString &aDeviceName, const QString &aPortName)
    : m_driverName(aDriverName), m_deviceName(aDeviceName), m_portName(aPortName)
{
}

TppPrinterInfo::~TppPrinterInfo() = default;

QString TppPrinterInfo::Description() const
{
    if (m_deviceName.isEmpty() || m_portName.isEmpty())
        return QString();
    return QStringLiteral("%1 on %2").arg(m_deviceName, m_portName);
}

// Reads the driver once and keeps the result for the life of the entry, which owns it. Name is
// copied on that first call, so it must be set before.
TppPrinterCapabilities *TppPrinterInfo::GetCapabilities()
{
    if (!m_capabilities) {
        auto caps = std::make_unique<TppPrinterCapabilities>();
        caps->PrinterName = Name;
        vcl::DriverCapabilities driver;
        // The Default entry has no device name, so the backend is not asked and normalisation
        // supplies the lists.
        if (!m_deviceName.isEmpty())
            driver = vcl::printerBackend().capabilities(m_deviceName);
        caps->readFrom(driver);
        m_capabilities = std::move(caps);
    }
    return m_capabilities.get();
}

TppScreenPrinterInfo::TppScreenPrinterInfo() : TppPrinterInfo(QString(), kScreen, QString()) { Name = kScreen; }

// Builds its lists without the normalisers, so Custom stays first here with size 0 x 0, instead of
// last as for other printers.
TppPrinterCapabilities *TppScreenPrinterInfo::GetCapabilities()
{
    if (!m_capabilities) {
        auto caps = std::make_unique<TppPrinterCapabilities>();
        caps->PrinterName = Name;
        caps->BinNames << kDefault;
        caps->BinCodes << QString::number(kPPDefaultBinCode);
        for (int code : {256, 1, 5, 8, 8, 9, 17, 39, 40, 19, 20, 21, 22, 23}) {
            QString name;
            int w = 0, h = 0;
            ppPaperNameOfCode(code, name);
            ppPaperSizeOfCode(code, w, h);
            caps->PaperNames << name;
            caps->PaperCodes << QString::number(code);
            caps->PaperWidths << QString::number(w);
            caps->PaperHeights << QString::number(h);
        }
        m_capabilities = std::move(caps);
    }
    return m_capabilities.get();
}

namespace {

/// The fallback description: its capabilities come from the normalisation alone.
class TppNoPrinterInfo : public TppPrinterInfo
{
public:
    TppNoPrinterInfo() : TppPrinterInfo(QStringLiteral("None"), QStringLiteral("None"), QString())
    {
        Name = QStringLiteral("No Printer Installed");
    }
    TppPrinterCapabilities *GetCapabilities() override
    {
        if (!m_capabilities) {
            m_capabilities = std::make_unique<TppPrinterCapabilities>();
            m_capabilities->PrinterName = Name;
            m_capabilities->readFrom(vcl::DriverCapabilities{});
        }
        return m_capabilities.get();
    }
};

// Members are destroyed in reverse order, so the printer goes before the list whose entries it
// points to; keep it declared after the list.
struct PrinterLayer
{
    std::unique_ptr<TppPrinterList> list;
    std::unique_ptr<TppPrinter> printer;
    std::unique_ptr<TppNoPrinterInfo> noPrinter;
    std::mutex printerLock;
};

PrinterLayer &layer()
{
    // Made on the first call and so complete before TppPrinterList's constructor, which reaches it
    // through Refresh() while the list itself is still being made.
    static PrinterLayer l;
    return l;
}

} // namespace

TppPrinterInfo *ppNoPrinterInfo()
{
    auto &l = layer();
    if (!l.noPrinter)
        l.noPrinter = std::make_unique<TppNoPrinterInfo>();
    return l.noPrinter.get();
}

// ---- Printer list ---------------------------------------------------------------------------------

TppPrinterList::TppPrinterList()
{
    Refresh();
    GetDefaultPrinterName();
}

TppPrinterList::~TppPrinterList() = default;

// Destroys the old entries, so pointers from GetPrinterInfo() and their capabilities must not be
// kept across a call.
void TppPrinterList::Refresh()
{
    // The shared printer holds the old entries' settings: it is made again on next use.
    layer().printer.reset();
    ++m_generation;
    m_names.clear();
    m_infos.clear();
    // Adds to both lists together, because GetPrinterInfo() uses an index in m_names to pick from
    // m_infos.
    auto add = [this](std::unique_ptr<TppPrinterInfo> info) {
        m_names << info->Name;
        m_infos.push_back(std::move(info));
    };
    // Holds no device: GetPrinterInfo() replaces this name with that of the actual default
    // printer.
    auto def = std::make_unique<TppPrinterInfo>(QString(), QString(), QString());
    def->Name = kDefault;
    add(std::move(def));
    add(std::make_unique<TppScreenPrinterInfo>());
    for (const vcl::PrinterEntry &e : vcl::printerBackend().printers()) {
        auto info = std::make_unique<TppPrinterInfo>(QString(), e.name, e.port);
        info->Name = e.name;
        info->Local = !e.remote;
        add(std::move(info));
    }
    // "Default" must name the new list's default printer, not one that may have gone with the
    // old list.
    GetDefaultPrinterName();
}

// Asks the system each time but searches the entries only when its answer or the list has changed.
// The result is empty when no entry has the device.
QString TppPrinterList::GetDefaultPrinterName()
{
    const QString asked = vcl::printerBackend().defaultPrinterName();
    if (m_defaultGeneration == m_generation && asked == m_defaultAsked)
        return m_defaultName;
    // Only the part before a comma counts, as in the system profile's "device" value.
    QString device = asked.section(u',', 0, 0);
    // An answer of " LaserJet,x,y" ends up as "LaserJet".
    while (device.startsWith(u' '))
        device.remove(0, 1);
    // With no system default the Screen entry stands in, and an empty device cannot match the
    // Default entry.
    if (device.isEmpty())
        device = kScreen;
    m_defaultName.clear();
    for (const auto &info : m_infos)
        if (info->DeviceName() == device) {
            m_defaultName = info->Name;
            break;
        }
    m_defaultAsked = asked;
    m_defaultGeneration = m_generation;
    return m_defaultName;
}

// Tries the name in any case, then the device before " on", then the default printer. Null comes
// only when no default name is known. "Default" goes by the name last worked out, without asking
// the system again; the pointer belongs to the list.
TppPrinterInfo *TppPrinterList::GetPrinterInfo(const QString &aName)
{
    const QString name = aName.compare(kDefault, Qt::CaseInsensitive) == 0 ? m_defaultName : aName;
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (!name.isEmpty() && m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_infos[size_t(i)].get();
    // "LaserJet on LPT1:" names the printer of device LaserJet.
    const qsizetype on = aName.indexOf(QStringLiteral(" on"));
    if (on >= 0) {
        const QString device = aName.left(on);
        for (const auto &info : m_infos)
            if (!device.isEmpty() && info->DeviceName() == device)
                return info.get();
    }
    // A name from another machine prints on the default printer, as it always did.
    for (qsizetype i = 0; i < m_names.size(); ++i)
        if (!m_defaultName.isEmpty() && m_names[i] == m_defaultName)
            return m_infos[size_t(i)].get();
    return nullptr;
}

TppPrinterList *ppPrinterList()
{
    auto &l = layer();
    if (!l.list)
        l.list = std::make_unique<TppPrinterList>();
    return l.list.get();
}

// Null while no printer is installed: Default and Screen always fill two places, so a count above
// 2 takes at least one from the backend. Refresh() drops the object, so callers should ask again
// rather than keep the pointer.
TppPrinter *ppPrinter()
{
    auto &l = layer();
    if (!l.printer && ppPrinterList()->Count() > 2) {
        const std::lock_guard<std::mutex> guard(l.printerLock);
        if (!l.printer)
            l.printer = std::make_unique<TppPrinter>();
    }
    return l.printer.get();
}

// ---- Unit start-up ------------------------------------------------------------------------------

void ppPrintrInitialize() {}

// Only empties the layer, so a later request would make the objects anew.
void ppPrintrFinalize()
{
    auto &l = layer();
    // The shared printer goes with the list's entries it points to.
    l.printer.reset();
    l.list.reset();
    l.noPrinter.reset();
}
