// core/ppPrintr_Setup.cpp
// The print settings every template stores.
#include "core/ppPrintr.h"
#include "core/ppUtils.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/StringList.h"

#include <cmath>

namespace {
const QString kCustomSetupName = QStringLiteral("Custom");
const QString kDefaultSetupName = QStringLiteral("Default");
// Accepted by setBinName and setPrinterName in exactly this spelling and replaced with Default
// before anything is stored or looked up.
const QString kCurrent = QStringLiteral("Current");

// Returns the first match, ignoring case, or -1. Names, codes and sizes are parallel lists, so
// callers must also check the index against the list they use it in.
qsizetype indexOfText(const QStringList &aList, const QString &aText)
{
    for (qsizetype i = 0; i < aList.size(); ++i)
        if (aList[i].compare(aText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

// Holds the page in m_pageDef in thousandths of a millimetre and converts to and from m_units in
// the getters and setters. Size, margin and orientation setters first try the change on m_scratch
// and show it to OnValidatePageDef. Paper name, orientation and page size describe the same sheet
// and have to change together. No events are raised while the owner is being read or loaded.
VCL_DEFINE_CLASS(TppPrinterSetup)

void TppPrinterSetup::describe(vcl::ClassBuilder<TppPrinterSetup> &b)
{
    b.prop("BinName", &TppPrinterSetup::BinName, &TppPrinterSetup::setBinName);
    // A default tells the streaming which value need not be written. It does not set the field, so
    // it has to agree with the field's initial value.
    b.prop("Collation", &TppPrinterSetup::Collation, &TppPrinterSetup::setCollation).defaultValue(true);
    b.prop("Copies", &TppPrinterSetup::Copies, &TppPrinterSetup::setCopies).defaultValue(1);
    b.prop("DocumentName", &TppPrinterSetup::DocumentName, &TppPrinterSetup::setDocumentName);
    b.prop("Duplex", &TppPrinterSetup::Duplex, &TppPrinterSetup::setDuplex).defaultValue(dpNone);
    b.prop("MarginBottom", &TppPrinterSetup::MarginBottom, &TppPrinterSetup::setMarginBottom);
    b.prop("MarginLeft", &TppPrinterSetup::MarginLeft, &TppPrinterSetup::setMarginLeft);
    b.prop("MarginRight", &TppPrinterSetup::MarginRight, &TppPrinterSetup::setMarginRight);
    b.prop("MarginTop", &TppPrinterSetup::MarginTop, &TppPrinterSetup::setMarginTop);
    b.prop("Orientation", &TppPrinterSetup::Orientation, &TppPrinterSetup::setOrientation).defaultValue(poPortrait);
    b.prop("PaperHeight", &TppPrinterSetup::PaperHeight, &TppPrinterSetup::setPaperHeight);
    b.prop("PaperName", &TppPrinterSetup::PaperName, &TppPrinterSetup::setPaperName);
    b.prop("PaperWidth", &TppPrinterSetup::PaperWidth, &TppPrinterSetup::setPaperWidth);
    b.prop("PrinterName", &TppPrinterSetup::PrinterName, &TppPrinterSetup::setPrinterName);
}

void TppPrinterSetup::create()
{
    vcl::Persistent::create();
    m_pageDef = vcl::make<TppPageDef>();
    // The candidate page for validation. Its contents mean nothing between calls, because each
    // setter that uses it first copies m_pageDef into it.
    m_scratch = vcl::make<TppPageDef>();
    m_binName = kDefaultSetupName;
    // Starting as Custom makes the first PaperName call work out the name from the size set below,
    // if the printer lists a paper that fits.
    m_paperName = kCustomSetupName;
    m_printerName = kDefaultSetupName;
    // Letter where numbers are written with a point (zh-CN among them), A4 elsewhere.
    if (vcl::formatSettings().decimalSeparator == u'.') {
        m_pageDef->setmmWidth(215900);
        m_pageDef->setmmHeight(279401);
    } else {
        m_pageDef->setmmWidth(210000);
        m_pageDef->setmmHeight(297000);
    }
    m_pageDef->setmmMarginLeft(6350);
    m_pageDef->setmmMarginRight(6350);
    m_pageDef->setmmMarginTop(6350);
    m_pageDef->setmmMarginBottom(6350);
}

void TppPrinterSetup::destroy()
{
    vcl::freeAndNil(m_binNameList);
    vcl::freeAndNil(m_paperNameList);
    vcl::freeAndNil(m_printerNameList);
    vcl::freeAndNil(m_pageDef);
    vcl::freeAndNil(m_scratch);
    vcl::Persistent::destroy();
}

vcl::Persistent *TppPrinterSetup::getOwner() const { return m_owner; }

namespace {
// Creates the list on first use and refills it on each call. aList refers to the member, so
// destroy frees the list; callers must not free it, and their changes are lost at the next call.
vcl::StringList *filledList(vcl::StringList *&aList, const QStringList &aNames)
{
    if (!aList)
        aList = vcl::make<vcl::StringList>();
    aList->setStrings(aNames);
    return aList;
}
} // namespace

vcl::StringList *TppPrinterSetup::BinNameList() const { return filledList(m_binNameList, BinNames()); }
vcl::StringList *TppPrinterSetup::PaperNameList() const { return filledList(m_paperNameList, PaperNames()); }
vcl::StringList *TppPrinterSetup::PrinterNameList() const { return filledList(m_printerNameList, PrinterNames()); }

// The record is cached under the list's generation number and looked up again when that number
// differs, so an outdated pointer is not used. The result can be null.
TppPrinterInfo *TppPrinterSetup::PrinterInfo() const
{
    TppPrinterList *list = ppPrinterList();
    if (m_printerInfoGeneration != list->Generation()) {
        m_printerInfo = list->GetPrinterInfo(m_printerName);
        m_printerInfoGeneration = list->Generation();
    }
    return m_printerInfo;
}

const TppPrinterCapabilities *TppPrinterSetup::capabilities() const
{
    TppPrinterInfo *info = PrinterInfo();
    return info ? info->GetCapabilities() : ppNoPrinterInfo()->GetCapabilities();
}

// Narrower than isActive: m_active and csLoading play no part. The paper size setters use it to
// put streamed values aside.
bool TppPrinterSetup::isReading() const { return m_owner && m_owner->hasState(vcl::csReading); }

bool TppPrinterSetup::isActive() const
{
    // Without an owner only m_active counts. While this is false the setters still store their
    // values, but raise no events and ask for no permission.
    return m_active && !(m_owner && (m_owner->hasState(vcl::csReading) || m_owner->hasState(vcl::csLoading)));
}

void TppPrinterSetup::doChange()
{
    if (isActive())
        OnChange(this);
}

void TppPrinterSetup::doPageDefChange()
{
    if (isActive())
        OnPageDefChange(this);
}

// Without a handler, or while inactive, the answer is yes. setMargin, setPaperWidth and
// setPaperHeight afterwards set just their own value on the page, while setOrientation and
// setPaperName copy the whole candidate, including anything a handler changed in it.
bool TppPrinterSetup::allowPageDef(TppPageDef *aCandidate)
{
    if (!isActive())
        return true;
    bool allow = true;
    OnValidatePageDef(this, aCandidate, allow);
    return allow;
}

TppPrinter *TppPrinterSetup::GetPrinter() const
{
    // Only printer pixels depend on a printer's resolution, so other units are converted without
    // one.
    if (m_units != utPrinterPixels)
        return nullptr;
    if (OnGetPrinter.isAssigned()) {
        TppPrinter *p = nullptr;
        OnGetPrinter(const_cast<TppPrinterSetup *>(this), p);
        return p;
    }
    return ppPrinter();
}

float TppPrinterSetup::toUnits(int aValue, TppAxis aAxis) const
{
    return ppMMThousandthsToUnits(aValue, m_units, aAxis, GetPrinter());
}

int TppPrinterSetup::fromUnits(float aValue, TppAxis aAxis) const
{
    return ppUnitsToMMThousandths(m_units, aAxis, GetPrinter(), aValue);
}

// ---- Simple settings ----------------------------------------------------------------------------

void TppPrinterSetup::setBinName(const QString &aName)
{
    const QString name = aName == kCurrent ? kDefaultSetupName : aName;
    if (name == m_binName)
        return;
    m_binName = name;
    doChange();
}

void TppPrinterSetup::setCollation(bool aValue)
{
    if (aValue == m_collation)
        return;
    m_collation = aValue;
    doChange();
}

void TppPrinterSetup::setCopies(int aValue)
{
    // Counts below 1 are ignored, not corrected: with 3 copies stored, setting 0 leaves 3.
    if (aValue < 1 || aValue == m_copies)
        return;
    m_copies = aValue;
    doChange();
}

void TppPrinterSetup::setDocumentName(const QString &aName)
{
    if (aName == m_documentName)
        return;
    m_documentName = aName;
    doChange();
}

void TppPrinterSetup::setDuplex(TppDuplexType aValue)
{
    if (aValue == m_duplex)
        return;
    m_duplex = aValue;
    doChange();
}

// ---- Page --------------------------------------------------------------------------------------

float TppPrinterSetup::MarginBottom() const { return toUnits(m_pageDef->mmMarginBottom(), axVertical); }
float TppPrinterSetup::MarginLeft() const { return toUnits(m_pageDef->mmMarginLeft(), axHorizontal); }
float TppPrinterSetup::MarginRight() const { return toUnits(m_pageDef->mmMarginRight(), axHorizontal); }
float TppPrinterSetup::MarginTop() const { return toUnits(m_pageDef->mmMarginTop(), axVertical); }
float TppPrinterSetup::PaperHeight() const { return toUnits(m_pageDef->mmHeight(), axVertical); }
float TppPrinterSetup::PaperWidth() const { return toUnits(m_pageDef->mmWidth(), axHorizontal); }
float TppPrinterSetup::PrintableHeight() const { return toUnits(m_pageDef->mmPrintableHeight(), axVertical); }
float TppPrinterSetup::PrintableWidth() const { return toUnits(m_pageDef->mmPrintableWidth(), axHorizontal); }

// Shared by the four margin setters. The margin is set on a copy first, so a refusal leaves the
// real page untouched. A margin equal to the old one still goes through validation and the change
// event.
void TppPrinterSetup::setMargin(void (TppPageDef::*aSetter)(int), float aValue, TppAxis aAxis)
{
    if (aValue < 0)
        return;
    const int mm = fromUnits(aValue, aAxis);
    m_scratch->assign(m_pageDef);
    (m_scratch->*aSetter)(mm);
    if (!allowPageDef(m_scratch))
        return;
    (m_pageDef->*aSetter)(mm);
    doPageDefChange();
}

void TppPrinterSetup::setMarginBottom(float aValue) { setMargin(&TppPageDef::setmmMarginBottom, aValue, axVertical); }
void TppPrinterSetup::setMarginLeft(float aValue) { setMargin(&TppPageDef::setmmMarginLeft, aValue, axHorizontal); }
void TppPrinterSetup::setMarginRight(float aValue) { setMargin(&TppPageDef::setmmMarginRight, aValue, axHorizontal); }
void TppPrinterSetup::setMarginTop(float aValue) { setMargin(&TppPageDef::setmmMarginTop, aValue, axVertical); }

void TppPrinterSetup::setPaperWidth(float aValue)
{
    // During reading the width is put aside in its own unit; ApplyPendingPaperSize converts it
    // later with the unit in force then.
    if (isReading()) {
        m_pendingWidth = aValue;
        return;
    }
    if (aValue < 0)
        return;
    // A paper code still waiting from the template has to be settled before the size changes. Left
    // pending, it would be applied by the next PaperName call and overwrite the name worked out
    // below.
    settlePendingPaperCode();
    const int mm = fromUnits(aValue, axHorizontal);
    m_scratch->assign(m_pageDef);
    m_scratch->setmmWidth(mm);
    if (!allowPageDef(m_scratch))
        return;
    m_pageDef->setmmWidth(mm);
    if (isActive())
        m_paperName = paperNameOfSize();
    doPageDefChange();
}

void TppPrinterSetup::setPaperHeight(float aValue)
{
    if (isReading()) {
        m_pendingHeight = aValue;
        return;
    }
    if (aValue < 0)
        return;
    settlePendingPaperCode();
    const int mm = fromUnits(aValue, axVertical);
    m_scratch->assign(m_pageDef);
    m_scratch->setmmHeight(mm);
    if (!allowPageDef(m_scratch))
        return;
    m_pageDef->setmmHeight(mm);
    if (isActive())
        m_paperName = paperNameOfSize();
    doPageDefChange();
}

void TppPrinterSetup::setOrientation(TPrinterOrientation aValue)
{
    if (aValue == m_orientation)
        return;
    // Turning the page swaps its sides: 210000 by 297000 becomes 297000 by 210000. Both are read
    // from m_pageDef, since m_scratch has already lost its old width when its height is set.
    m_scratch->assign(m_pageDef);
    m_scratch->setmmWidth(m_pageDef->mmHeight());
    m_scratch->setmmHeight(m_pageDef->mmWidth());
    if (!allowPageDef(m_scratch))
        return;
    m_orientation = aValue;
    m_pageDef->assign(m_scratch);
    doPageDefChange();
}

QString TppPrinterSetup::paperNameOfSize() const
{
    TppPrinterInfo *info = PrinterInfo();
    if (!info)
        return m_paperName;
    // Sizes are compared in tenths of a millimetre, the driver's measure. A landscape page is
    // turned upright first: 2970 by 2100 is compared as 2100 by 2970.
    int w = ppUnitsToTenthsMM(m_units, axHorizontal, GetPrinter(), PaperWidth());
    int h = ppUnitsToTenthsMM(m_units, axVertical, GetPrinter(), PaperHeight());
    if (m_orientation == poLandscape)
        std::swap(w, h);
    const TppPrinterCapabilities *caps = info->GetCapabilities();
    for (qsizetype i = 0; i < caps->PaperNames.size() && i < caps->PaperWidths.size(); ++i) {
        const int pw = caps->PaperWidths[i].toInt();
        const int ph = caps->PaperHeights[i].toInt();
        // Each side may be off by up to 10 tenths, that is 1 mm, which absorbs rounding through
        // the current unit. A page of 2163 by 2790 still counts as Letter (2159 by 2794), and the
        // first paper that fits wins.
        if (std::abs(pw - w) <= 10 && std::abs(ph - h) <= 10)
            return caps->PaperNames[i];
    }
    return kCustomSetupName;
}

// Gives the driver's size of a paper in the current unit, turned to aOrientation. On false the
// outputs are untouched; that covers a missing printer, Custom, an unlisted name and a size not
// above zero.
bool TppPrinterSetup::driverSizeOfPaper(const QString &aName, TPrinterOrientation aOrientation, float &aWidth,
                                        float &aHeight) const
{
    TppPrinterInfo *info = PrinterInfo();
    if (!info || aName == kCustomSetupName)
        return false;
    const TppPrinterCapabilities *caps = info->GetCapabilities();
    const qsizetype i = indexOfText(caps->PaperNames, aName);
    if (i < 0 || i >= caps->PaperWidths.size() || i >= caps->PaperHeights.size())
        return false;
    const int pw = caps->PaperWidths[i].toInt();
    const int ph = caps->PaperHeights[i].toInt();
    if (pw <= 0 || ph <= 0)
        return false;
    // Tenths of a millimetre are whole thousandths: converting through them keeps the paper's
    // exact size in every unit (Letter stays 215.9 mm instead of 216, 8.27 in A4 stays 210 mm).
    const bool landscape = aOrientation == poLandscape;
    // Tenths times 100 give thousandths. In landscape an envelope listed as 1100 by 2200 becomes
    // 220000 wide and 110000 high before the conversion to the unit.
    aWidth = ppMMThousandthsToUnits((landscape ? ph : pw) * 100, m_units, axHorizontal, GetPrinter());
    aHeight = ppMMThousandthsToUnits((landscape ? pw : ph) * 100, m_units, axVertical, GetPrinter());
    return true;
}

// Turns the paper code read from PaperSize into this printer's name for it, once a name is needed.
// The code is dropped after one attempt: if the printer or the code is unknown, the name stays as
// it was.
void TppPrinterSetup::settlePendingPaperCode() const
{
    if (m_pendingPaperCode == 0)
        return;
    if (PrinterInfo()) {
        const TppPrinterCapabilities *caps = capabilities();
        const qsizetype i = caps->PaperCodes.indexOf(QString::number(m_pendingPaperCode));
        if (i >= 0 && i < caps->PaperNames.size())
            m_paperName = caps->PaperNames[i];
    }
    m_pendingPaperCode = 0;
}

// Although const, it may update m_paperName. A pending code takes precedence over the stored name,
// and Custom is replaced as soon as the page size fits a listed paper.
QString TppPrinterSetup::PaperName() const
{
    settlePendingPaperCode();
    if (m_paperName == kCustomSetupName)
        m_paperName = paperNameOfSize();
    return m_paperName;
}

void TppPrinterSetup::setPaperName(const QString &aName)
{
    // A name given after the template was read replaces the one it was saved with.
    if (!isReading())
        m_pendingPaperCode = 0;
    if (!isActive() || aName == kCustomSetupName) {
        m_paperName = aName;
        return;
    }
    // An envelope is printed across. The orientation changes together with the size, and only
    // when the size is accepted, so that Orientation and the page never disagree.
    const TPrinterOrientation orientation = aName.contains(QStringLiteral("Envelope")) ? poLandscape : m_orientation;
    m_scratch->assign(m_pageDef);
    float w = PaperWidth();
    float h = PaperHeight();
    // w and h are replaced only if the driver knows the paper. An unknown name is still accepted
    // below, with the page size kept or just turned.
    if (driverSizeOfPaper(aName, orientation, w, h)) {
        m_scratch->setmmWidth(fromUnits(w, axHorizontal));
        m_scratch->setmmHeight(fromUnits(h, axVertical));
    } else if (orientation != m_orientation) {
        m_scratch->setmmWidth(m_pageDef->mmHeight());
        m_scratch->setmmHeight(m_pageDef->mmWidth());
    }
    if (!allowPageDef(m_scratch))
        return;
    m_paperName = aName;
    m_orientation = orientation;
    m_pageDef->assign(m_scratch);
    doPageDefChange();
}

void TppPrinterSetup::setPrinterName(const QString &aName)
{
    const QString name = aName == kCurrent ? kDefaultSetupName : aName;
    const bool active = isActive();
    // The code is taken before the printer changes, because it comes from the old printer's paper
    // list. It finds the same paper at the new printer, whose name for it may differ.
    const int code = active ? GetPaperCode() : 0;
    TppPrinterList *list = ppPrinterList();
    TppPrinterInfo *info = list->GetPrinterInfo(name);
    if (!info)
        return;
    // Default is stored as such, so the setting keeps following the default printer; another name
    // takes the spelling of the printer list.
    m_printerName = name.compare(kDefaultSetupName, Qt::CaseInsensitive) == 0 ? kDefaultSetupName : info->Name;
    m_printerInfo = info;
    m_printerInfoGeneration = list->Generation();
    if (!active)
        return;
    const TppPrinterCapabilities *caps = info->GetCapabilities();
    // 0 means there was no printer data and the custom code names no paper, so neither is searched
    // for. Without a match the name comes from the size; the page itself is not changed here.
    const qsizetype i = code != 0 && code != kPPCustomPaperCode ? caps->PaperCodes.indexOf(QString::number(code)) : -1;
    if (i >= 0 && i < caps->PaperNames.size())
        m_paperName = caps->PaperNames[i];
    else
        m_paperName = paperNameOfSize();
    doChange();
}

QString TppPrinterSetup::PrinterDescription() const
{
    if (m_printerName.compare(kDefaultSetupName, Qt::CaseInsensitive) == 0)
        return ppPrinterList()->GetDefaultPrinterName();
    return m_printerName;
}

void TppPrinterSetup::SetUnits(TppUnitType aUnits)
{
    if (aUnits == m_units)
        return;
    m_units = aUnits;
    if (!isActive())
        return;
    float w = PaperWidth();
    float h = PaperHeight();
    if (driverSizeOfPaper(m_paperName, m_orientation, w, h)) {
        // The size makes a round trip through the new unit. If it comes back 216000 wide for a
        // page of 215900, the difference of 100 is within the 1000 (1 mm) allowed below, and the
        // width alone does not cause a change.
        const int mmW = fromUnits(w, axHorizontal);
        const int mmH = fromUnits(h, axVertical);
        // The driver's size through this unit may be coarser than the page (whole millimetres,
        // screen pixels): a page that is already the paper's size keeps its exact size.
        if (std::abs(mmW - m_pageDef->mmWidth()) > 1000 || std::abs(mmH - m_pageDef->mmHeight()) > 1000 ||
            !ppTextEqual(paperNameOfSize(), m_paperName)) {
            m_pageDef->setmmWidth(mmW);
            m_pageDef->setmmHeight(mmH);
        }
    }
    doPageDefChange();
}

// Completes what the size setters put aside during reading. Both sides are written, without
// validation or events, so both pending values have to be set beforehand.
void TppPrinterSetup::ApplyPendingPaperSize()
{
    m_pageDef->setmmWidth(fromUnits(m_pendingWidth, axHorizontal));
    m_pageDef->setmmHeight(fromUnits(m_pendingHeight, axVertical));
}

QStringList TppPrinterSetup::PrinterNames() { return ppPrinterList()->Names(); }
QStringList TppPrinterSetup::BinNames() const { return capabilities()->BinNames; }
QStringList TppPrinterSetup::PaperNames() const { return capabilities()->PaperNames; }

// The name is tried first, then the size, so a name the printer does not list can still yield a
// code. 0 means no printer data, kPPCustomPaperCode that nothing matched.
int TppPrinterSetup::GetPaperCode() const
{
    TppPrinterInfo *info = PrinterInfo();
    if (!info)
        return 0;
    const TppPrinterCapabilities *caps = info->GetCapabilities();
    qsizetype i = indexOfText(caps->PaperNames, PaperName());
    if (i < 0)
        i = indexOfText(caps->PaperNames, paperNameOfSize());
    if (i < 0 || i >= caps->PaperCodes.size())
        return kPPCustomPaperCode;
    return caps->PaperCodes[i].toInt();
}

// Printers are compared by PrinterDescription, so Default equals the name of the printer that is
// the default at the moment. Units and paper name are left out of the comparison.
bool TppPrinterSetup::IsEqual(const TppPrinterSetup *aOther) const
{
    return aOther && PrinterDescription() == aOther->PrinterDescription() && m_binName == aOther->m_binName &&
           m_collation == aOther->m_collation && m_copies == aOther->m_copies &&
           m_documentName == aOther->m_documentName && m_duplex == aOther->m_duplex &&
           m_orientation == aOther->m_orientation && m_pageDef->IsEqual(aOther->m_pageDef);
}

bool TppPrinterSetup::IsSamePrinterAndOrientation(const TppPrinterSetup *aOther) const
{
    return aOther && PrinterDescription() == aOther->PrinterDescription() && m_orientation == aOther->m_orientation;
}

void TppPrinterSetup::assign(vcl::Persistent *aSource)
{
    if (auto *s = dynamic_cast<TppPrinterSetup *>(aSource)) {
        m_collation = s->m_collation;
        m_copies = s->m_copies;
        m_documentName = s->m_documentName;
        m_printerName = s->m_printerName;
        m_duplex = s->m_duplex;
        m_orientation = s->m_orientation;
        m_pageDef->assign(s->m_pageDef);
        m_paperName = s->m_paperName;
        // The pending code has to go with the name, or the copy would keep a name that was not yet
        // settled.
        m_pendingPaperCode = s->m_pendingPaperCode;
        m_binName = s->m_binName;
        m_units = s->m_units;
        // Forces PrinterInfo to look up the copied printer name, as the cached record belongs to
        // the previous one.
        m_printerInfoGeneration = -1;
        return;
    }
    vcl::Persistent::assign(aSource);
}

void TppPrinterSetup::defineProperties(vcl::Filer &aFiler)
{
    vcl::Persistent::defineProperties(aFiler);
    // The page in thousandths, read after the published sizes: these decide a loaded page.
    // The page definition itself is captured: with `this` captured again in the nested lambdas,
    // GCC 12 read the printer setup through the closure's address (found by the address sanitizer).
    TppPageDef *pageDef = m_pageDef;
    auto define = [&aFiler, pageDef](const char *name, void (TppPageDef::*setter)(int),
                                     int (TppPageDef::*getter)() const) {
        aFiler.defineProperty(
            QString::fromLatin1(name), [pageDef, setter](vcl::Reader &r) { (pageDef->*setter)(ppReadIntegerValue(r)); },
            [pageDef, getter](vcl::Writer &w) { w.writeInteger((pageDef->*getter)()); }, true);
    };
    define("mmMarginBottom", &TppPageDef::setmmMarginBottom, &TppPageDef::mmMarginBottom);
    define("mmMarginLeft", &TppPageDef::setmmMarginLeft, &TppPageDef::mmMarginLeft);
    define("mmMarginRight", &TppPageDef::setmmMarginRight, &TppPageDef::mmMarginRight);
    define("mmMarginTop", &TppPageDef::setmmMarginTop, &TppPageDef::mmMarginTop);
    define("mmPaperHeight", &TppPageDef::setmmHeight, &TppPageDef::mmHeight);
    define("mmPaperWidth", &TppPageDef::setmmWidth, &TppPageDef::mmWidth);
    // The code is only remembered here. Limiting it to 0 to 65535 turns a negative number into 0,
    // which means nothing is pending; the 0 written without a printer reads back the same way.
    aFiler.defineProperty(
        QStringLiteral("PaperSize"),
        [this](vcl::Reader &r) { m_pendingPaperCode = std::clamp(ppReadIntegerValue(r), 0, 65535); },
        [this](vcl::Writer &w) { w.writeInteger(GetPaperCode()); }, true);
}
