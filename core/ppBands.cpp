// core/ppBands.cpp
#include "core/ppBands.h"

#include "core/ppClass.h"
#include "core/ppClassUtils.h"
#include "core/ppComm_Events.h"
#include "core/ppCompIntf.h"
#include "core/ppDB.h"
#include "core/ppDesignCtrlIntf.h"
#include "core/ppDesignerIntf.h"
#include "core/ppForms.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppProd.h"
#include "core/ppReportIntf.h"
#include "core/ppStrtch.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// Keeps a report band: its ordered components, its geometry and its design controls. Positions and
// heights are held in thousandths of a millimetre and converted to units or screen pixels on
// access. Components enter through AddObject and leave through RemoveObject, which keep the object
// list, lookup set, subreport count, save list and calculation list in step. SetReport ties the
// band to a report and, in design mode, leads to CreateDesignControl. After reading, readState
// puts the save and calculation lists in stored order, and ConvertVersion brings older templates
// to the present units and classes.
VCL_DEFINE_CLASS(TppBand)

namespace {
// UI texts.
constexpr int kZeroHeightText = 296;
constexpr int kTooHighText = 297;
constexpr int kDynamicHeightText = 232;
constexpr int kStaticHeightText = 242;
constexpr int kCalcOrderText = 693;

// Version thresholds of stored bands.
constexpr int kOnPrintVersion = 1270;
// Compared inclusively in ConvertVersion, so a template of version 2096 itself still has its
// height taken as screen pixels.
constexpr int kPixelHeightVersion = 2096;
// Compared exclusively: a template stored at exactly 3000 keeps the bottom offset it holds, and a
// lower version has it worked out from the components.
constexpr int kBottomOffsetVersion = 3000;
constexpr int kCalcVersion = 3998;

/// What the design band shows before the caption.
const QString kCaptionPrefix = QStringLiteral("  ^  ");

// Rounds to the nearest whole pixel, with halves away from zero. No printer is passed, because
// screen pixels do not depend on one; printerFor follows the same rule.
int toScreenPixels(int aValue, TppAxis aAxis)
{
    return int(std::lround(ppMMThousandthsToUnits(aValue, utScreenPixels, aAxis, nullptr)));
}

int fromScreenPixels(int aPixels, TppAxis aAxis)
{
    return ppUnitsToMMThousandths(utScreenPixels, aAxis, nullptr, float(aPixels));
}

// Walks up the class chain by name, so a class can be recognised here without its C++ type being
// known to this unit. The object's own class counts as a match.
bool inheritsByName(const vcl::Object *aObject, const char *aClassName)
{
    for (const vcl::ClassInfo *c = &aObject->classInfo(); c; c = c->parent())
        if (c->name() == QLatin1String(aClassName))
            return true;
    return false;
}

// Copies the handler of one event property to another when both are published; handlers bound in
// code (not published methods) cannot be carried by name and stay behind.
void copyEvent(vcl::Object *aFrom, const QString &aFromName, vcl::Object *aTo, const QString &aToName)
{
    const vcl::PropInfo *from = vcl::rtti::findProperty(aFrom, aFromName);
    const vcl::PropInfo *to = vcl::rtti::findProperty(aTo, aToName);
    if (!from || !to || !from->getMethod || !to->setMethod)
        return;
    to->setMethod(aTo, from->getMethod(aFrom));
}

// Cuts toward zero: 25.7 gives 25 and -3.7 gives -3. NaN and infinity give 0. The limits are
// applied in double because a float cannot hold the largest int exactly, and converting an
// out-of-range value to int would be undefined.
int truncatedBandValue(float aValue)
{
    if (!std::isfinite(aValue))
        return 0;
    const double t = std::trunc(double(aValue));
    return int(qBound(double(std::numeric_limits<int>::min()), t, double(std::numeric_limits<int>::max())));
}

// The tallest a stored band height may be: a metre and a bit, more than any paper the printers
// offer, and far from overflowing once added to positions.
constexpr int kLongestStoredExtent = 2000000;
} // namespace

// Used on values read from a template and on heights converted from old versions, not on values
// set by code. For example, -500 becomes 0 and 3000000 becomes 2000000.
int TppBand::storedExtent(int aValue) const
{
    // A template may hold any number: a negative height would print rows upward over the bands
    // above, and a huge one overflows the page arithmetic so that everything "fits". A band taller
    // than its page is a design the designer makes (a static band made tall while it was dynamic,
    // a dynamic one of any height): it comes back as it was saved, or the report read back would
    // print other pages than the one saved.
    return std::clamp(aValue, 0, kLongestStoredExtent);
}

void TppBand::describe(vcl::ClassBuilder<TppBand> &b)
{
    b.event(QStringLiteral("AfterGenerate"), &TppBand::AfterGenerate);
    b.event(QStringLiteral("AfterPrint"), &TppBand::AfterPrint);
    b.event(QStringLiteral("BeforeGenerate"), &TppBand::BeforeGenerate);
    b.event(QStringLiteral("BeforePrint"), &TppBand::BeforePrint);
    // In VCL streaming a property that holds its default is left out of the template, so these
    // defaults have to agree with the initial values of the fields behind them.
    b.prop(QStringLiteral("Save"), &TppBand::Save, &TppBand::SetSave).defaultValue(false);
    b.prop(QStringLiteral("Visible"), &TppBand::Visible, &TppBand::SetVisible).defaultValue(true);
}

void TppBand::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // Asks for the same default that SetPrintCount falls back to for a count of 0, so a new band
    // and one whose count was cleared behave alike.
    m_printCountKind = GetDefaultCountKind();
}

// Takes the band apart while it still has its report: the designer is reached through m_report,
// and FreeDesignControl goes through the component list. So the message and the design controls
// come first, then the components, and the report link is cut last.
void TppBand::destroy()
{
    destroying();
    SendDesignerMessage(PPM_BANDDESTROY);
    if (m_designBand)
        FreeDesignControl();
    while (!m_objects.isEmpty()) {
        // The component leaves the list itself; taking it out first keeps the loop finite whatever
        // its destruction does.
        TppComponent *component = m_objects.takeLast();
        // Once the component is out of m_objectSet, a RemoveObject call made during its
        // destruction finds nothing and returns, so the subreport count drops just once. This has
        // to come before free(), since it asks the component whether it is a subreport.
        forgetObject(component);
        component->free();
    }
    m_saves.clear();
    m_variables.clear();
    m_controlBottoms.clear();
    if (TppReportIntf *report = m_report) {
        // The report must not keep a freed band in its band list.
        m_report = nullptr;
        report->RemoveBand(this);
    }
    inherited::destroy();
}

// ---- report -----------------------------------------------------------------------------------------

void TppBand::SetReport(TppReportIntf *aReport)
{
    // Detaches from the old report before attaching to the new one. Passing null only detaches;
    // passing the current report does nothing.
    if (aReport == m_report)
        return;
    if (m_report) {
        if (m_designBand)
            FreeDesignControl();
        TppReportIntf *old = m_report;
        // Cleared before RemoveBand, so that if the report answers by calling SetReport(nullptr),
        // the call finds nothing left to do instead of removing the band a second time.
        m_report = nullptr;
        old->RemoveBand(this);
    }
    m_report = aReport;
    if (!m_report)
        return;
    m_report->AddBand(this);
    // The child reports of the band's subreports print inside this report's pages: they ask it
    // whether a page already holds content. A band read from a template comes to its report only
    // after its subreports (a group band through its group), so they learn it here.
    if (auto *parent = dynamic_cast<TppCustomReport *>(m_report))
        for (int i = 0; i < ObjectCount(); ++i)
            if (TppSubReportIntf *sub = Objects(i)->AsSubReport())
                if (TppCustomReport *child = sub->ChildReport())
                    child->SetParentReport(parent);
    // Joining a report replaces whatever caption the band had with its default one and gives the
    // band and its components the report's units.
    SetCaption(GetDefaultCaption());
    SetUnits(m_report->GetUnits());
    const uint16_t reportState = m_report->ReportProducer()->State();
    if (reportState & ppcsDesignControls)
        CreateDesignControl();
    // The live data flag follows the new report in both directions, since a band moved from
    // another report may still carry the old setting. IncludeState and ExcludeState pass it on to
    // the components.
    if (reportState & ppcsDesignLiveData)
        IncludeState(ppcsDesignLiveData);
    else
        ExcludeState(ppcsDesignLiveData);
    m_report->SetModified(true);
}

// Searches the report's band list on each call, so the result follows any reordering. Gives -1 for
// a band without a report or one that the report does not list.
int TppBand::GetIndex() const
{
    if (!m_report)
        return -1;
    for (int i = 0; i < m_report->BandCount(); ++i)
        if (m_report->GetBand(i) == this)
            return i;
    return -1;
}

int TppBand::GetLanguageIndex() const { return m_report ? m_report->ReportProducer()->LanguageIndex() : 0; }

// Asks the producer of the main report, so a band inside a child report counts as printing while
// the main report prints. A band without a report is not printing.
bool TppBand::IsReportPrinting() const
{
    TppReportIntf *main = m_report ? m_report->GetMainReport() : nullptr;
    return main && main->ReportProducer()->Printing();
}

bool TppBand::IsGeneratingNewPage() const { return !m_report || m_report->IsGeneratingNewPage(); }

void TppBand::ResetReport()
{
    if (m_report)
        m_report->ReportProducer()->Reset();
}

// Looks at the band's own state flag. The flag alone does not prove that a design band exists, so
// code that touches m_designBand tests the pointer as well.
bool TppBand::isDesigning() const { return (State() & ppcsDesignControls) != 0; }

bool TppBand::isReadingOrLoading() const { return hasState(vcl::csReading) || hasState(vcl::csLoading); }

TppComponentDesigner *TppBand::GetDesignerControl() const { return m_report ? m_report->ReportDesigner() : nullptr; }

void TppBand::SendDesignerMessage(uint32_t aMsg) { SendDesignerMessage(aMsg, this); }

// Silent while the report prints, and when the band has no report or the report has no designer.
// Callers can therefore send messages without checking for design mode first.
void TppBand::SendDesignerMessage(uint32_t aMsg, vcl::Component *aObject)
{
    if (IsReportPrinting())
        return;
    if (TppComponentDesigner *designer = GetDesignerControl())
        ppSendDesignerMessage(designer, aMsg, ppDesignerWParam, reinterpret_cast<intptr_t>(aObject));
}

void TppBand::PostDesignerMessage(uint32_t aMsg, vcl::Component *aObject)
{
    if (IsReportPrinting())
        return;
    if (TppComponentDesigner *designer = GetDesignerControl())
        ppPostDesignerMessage(designer, aMsg, ppDesignerWParam, aObject);
}

// ---- components -------------------------------------------------------------------------------------

int TppBand::IndexOfObject(const TppComponent *aComponent) const
{
    return int(m_objects.indexOf(const_cast<TppComponent *>(aComponent)));
}

// Compares names exactly, including case, and returns the first match. aIndex is written in both
// cases: the position found, or -1 together with a null result.
TppComponent *TppBand::FindObjectByName(const QString &aName, int &aIndex) const
{
    for (int i = 0; i < m_objects.size(); ++i)
        if (m_objects.at(i)->name() == aName) {
            aIndex = i;
            return m_objects.at(i);
        }
    aIndex = -1;
    return nullptr;
}

TppDesignControlIntf *TppBand::controlOf(TppComponent *aComponent) const { return aComponent->DesignControl(); }

// Records the lower edge of a component's control for GetMaxControlBottom. Components with
// ParentHeight are left out, as is a component that has no control yet.
void TppBand::addControlBottom(TppComponent *aComponent)
{
    TppDesignControlIntf *control = controlOf(aComponent);
    if (!control || aComponent->ParentHeight())
        return;
    const QRect r = control->BoundsRect();
    // Top plus height gives the edge just past the control. QRect::bottom() would be one less:
    // with top 10 and height 20 this stores 30, not 29.
    m_controlBottoms.insert(control, r.top() + r.height());
}

// Enters a component in all the band's lists. Null, objects of another type and components already
// in the band are ignored, so calling it twice does not count a subreport twice.
void TppBand::AddObject(vcl::Component *aComponent)
{
    auto *component = dynamic_cast<TppComponent *>(aComponent);
    if (!component || m_objectSet.contains(component))
        return;
    m_objects.append(component);
    m_objectSet.insert(component);
    if (component->AsSubReport())
        ++m_subReportCount;
    addControlBottom(component);
    // A component shares the owner of its band. A band that has no owner leaves the component's
    // owner as it is.
    if (owner() && component->owner() != owner())
        component->ChangeOwner(owner());
    if (auto *text = dynamic_cast<TppSaveTextIntf *>(component); text && text->Save())
        AddSave(component);
    // Every component with a calculation order is listed, even while reading. That is why
    // rebuildVariableOrder need only sort m_variables, whereas rebuildSaveList goes back to the
    // objects.
    if (dynamic_cast<TppCalcOrderIntf *>(component))
        AddVariable(component);
    // While a template is being read, the steps below would act on half-read components: they
    // could switch the band to dynamic height, invent a user name before the stored one arrives,
    // or reset the report for each component.
    if (isReadingOrLoading() || component->hasState(vcl::csReading) || component->hasState(vcl::csLoading))
        return;
    // A stretching component needs a band that can grow, so adding one turns a static band
    // dynamic. Other print height types are left alone.
    if (auto *stretchable = dynamic_cast<TppStretchable *>(component);
        stretchable && stretchable->Stretch() && m_printHeight == phStatic)
        SetPrintHeight(phDynamic);
    if (component->GetUserName().isEmpty()) {
        QString userName;
        GetNewUserName(component, userName);
        component->SetUserName(userName);
    }
    ResetReport();
    SendDesignerMessage(PPM_COMPONENTADDED, component);
}

// Undoes the set entry and the subreport count made in AddObject. The caller takes the component
// out of m_objects itself, because destroy and RemoveObject do that in different ways.
void TppBand::forgetObject(TppComponent *aComponent)
{
    m_objectSet.remove(aComponent);
    if (aComponent->AsSubReport())
        --m_subReportCount;
}

// Takes the component out of every list that AddObject may have put it in. A component that is not
// in the band is ignored, which also covers the calls that arrive while destroy frees its
// components.
void TppBand::RemoveObject(vcl::Component *aComponent)
{
    auto *component = dynamic_cast<TppComponent *>(aComponent);
    if (!component || !m_objectSet.contains(component))
        return;
    // Components mostly leave last-listed first (their owner frees them in reverse order).
    m_objects.removeAt(m_objects.lastIndexOf(component));
    forgetObject(component);
    if (TppDesignControlIntf *control = controlOf(component))
        m_controlBottoms.remove(control);
    // Whatever its Save says now, a component that left the band is no longer written or
    // calculated by it.
    m_saves.removeAll(component);
    m_variables.removeAll(component);
    // The lists are already correct at this point; only the report reset and the designer message
    // are left out for a band that is going away.
    if (hasState(vcl::csDestroying))
        return;
    ResetReport();
    SendDesignerMessage(PPM_COMPONENTREMOVED, component);
}

// Raises the controls in list order, starting at the first changed position. Each one lands above
// those before it, so the screen order ends up equal to the list order, with the last component in
// front.
void TppBand::bringControlsToFront(int aFromIndex)
{
    for (int i = qMax(aFromIndex, 0); i < m_objects.size(); ++i)
        if (TppDesignControlIntf *control = controlOf(m_objects.at(i)))
            control->BringToFront();
}

// Indexes out of range are drawn to the nearest end: with five components, moving 1 to 9 moves it
// to 4. An empty list has no valid range, so it returns first.
void TppBand::MoveObject(int aCurIndex, int aNewIndex)
{
    if (m_objects.isEmpty())
        return;
    const int last = int(m_objects.size()) - 1;
    const int from = qBound(0, aCurIndex, last);
    const int to = qBound(0, aNewIndex, last);
    m_objects.move(from, to);
    if (isDesigning() && !IsReportPrinting()) {
        // Positions below the smaller index did not change and need no raising. Moving 0 to 2 in A
        // B C D gives B C A D, and raising all four in turn leaves D on top.
        bringControlsToFront(qMin(from, to));
        PostDesignerMessage(PPM_ORDERCHANGE, m_objects.at(to));
    }
}

// The end of the list is the front, so the component moves to the last position and its control is
// raised to match. SendObjectToBack mirrors this with position 0. Components outside the band are
// ignored.
void TppBand::BringObjectToFront(TppComponent *aComponent)
{
    const int index = IndexOfObject(aComponent);
    if (index < 0)
        return;
    m_objects.move(index, int(m_objects.size()) - 1);
    if (!IsReportPrinting())
        if (TppDesignControlIntf *control = controlOf(aComponent))
            control->BringToFront();
    SendDesignerMessage(PPM_ORDERCHANGE, aComponent);
    ResetReport();
}

void TppBand::SendObjectToBack(TppComponent *aComponent)
{
    const int index = IndexOfObject(aComponent);
    if (index < 0)
        return;
    m_objects.move(index, 0);
    if (!IsReportPrinting())
        if (TppDesignControlIntf *control = controlOf(aComponent))
            control->SendToBack();
    SendDesignerMessage(PPM_ORDERCHANGE, aComponent);
    ResetReport();
}

int TppBand::IndexOfVariable(const TppComponent *aVariable) const
{
    return int(m_variables.indexOf(const_cast<TppComponent *>(aVariable)));
}

void TppBand::AddVariable(TppComponent *aVariable)
{
    if (aVariable && !m_variables.contains(aVariable))
        m_variables.append(aVariable);
}

// Also moves a variable that is already listed. It is removed first and the index applies to the
// shortened list, so aIndex is its final position: putting X at 2 in X Y Z gives Y Z X. An index
// past the end appends.
void TppBand::InsertVariable(int aIndex, TppComponent *aVariable)
{
    if (!aVariable)
        return;
    m_variables.removeAll(aVariable);
    m_variables.insert(qBound(0, aIndex, int(m_variables.size())), aVariable);
}

void TppBand::RemoveVariable(TppComponent *aVariable) { m_variables.removeAll(aVariable); }

int TppBand::IndexOfSave(const TppComponent *aText) const { return int(m_saves.indexOf(const_cast<TppComponent *>(aText))); }

void TppBand::AddSave(TppComponent *aText)
{
    if (aText && !m_saves.contains(aText))
        m_saves.append(aText);
}

// Works like InsertVariable: the text appears once, and the index is limited after any earlier
// entry has been removed.
void TppBand::InsertSave(int aIndex, TppComponent *aText)
{
    if (!aText)
        return;
    m_saves.removeAll(aText);
    m_saves.insert(qBound(0, aIndex, int(m_saves.size())), aText);
}

void TppBand::RemoveSave(TppComponent *aText) { m_saves.removeAll(aText); }

// ---- properties -----------------------------------------------------------------------------------------

void TppBand::SetCaption(const QString &aText)
{
    m_caption = aText;
    // The prefix goes only into the text of the design band; m_caption keeps the plain caption.
    // Without a design band the caption is just stored.
    if (isDesigning() && m_designBand)
        m_designBand->SetText(kCaptionPrefix + aText);
}

void TppBand::SetPrintHeight(TppPrintHeightType aValue)
{
    if (aValue == m_printHeight)
        return;
    m_printHeight = aValue;
    PropertyChange();
    ResetReport();
}

// While the band is being read the value is only stored, because the designer and the report need
// no notice of each loaded property. SetVisible and SetPrintCount do the same.
void TppBand::SetSave(bool aValue)
{
    if (aValue == m_save)
        return;
    m_save = aValue;
    if (hasState(vcl::csReading))
        return;
    PropertyChange();
    ResetReport();
}

void TppBand::SetVisible(bool aValue)
{
    if (aValue == m_visible)
        return;
    m_visible = aValue;
    if (hasState(vcl::csReading))
        return;
    PropertyChange();
    ResetReport();
}

// The count also decides the kind: setting 3 makes the band limited, and setting 0 hands it back
// to the band's default kind. Any value other than 0, even a negative one, counts as a limit.
void TppBand::SetPrintCount(int aValue)
{
    m_printCount = aValue;
    m_printCountKind = aValue != 0 ? pckLimited : GetDefaultCountKind();
    if (hasState(vcl::csReading))
        return;
    PropertyChange();
    ResetReport();
}

// Only the unit of the published values changes. The stored thousandths stay as they are, so
// switching units back and forth loses no precision.
void TppBand::SetUnits(TppUnitType aUnits)
{
    m_units = aUnits;
    for (TppComponent *component : objects())
        component->SetUnits(aUnits);
}

// ---- geometry -------------------------------------------------------------------------------------------

namespace {
// A printer matters only for printer pixels, whose size depends on its resolution; for other units
// the result is null. A band without a report falls back to the general printer.
TppPrinter *printerFor(TppReportIntf *aReport, TppUnitType aUnits)
{
    if (aUnits != utPrinterPixels)
        return nullptr;
    return aReport ? aReport->ReportProducer()->Printer() : ppPrinter();
}
} // namespace

float TppBand::Height() const
{
    return ppMMThousandthsToUnits(m_mmHeight, m_units, axVertical, printerFor(m_report, m_units));
}

// Outside reading, the value is in the band's units and goes through the checks of SetmmHeight.
// While reading, it is kept as a raw whole number, because the template's version is not yet
// applied: a stored 25.7 becomes 25, and ConvertVersion may later turn that from pixels into
// thousandths.
void TppBand::SetHeight(float aValue)
{
    if (hasState(vcl::csReading)) {
        m_mmHeight = storedExtent(truncatedBandValue(aValue));
        return;
    }
    SetmmHeight(ppUnitsToMMThousandths(m_units, axVertical, printerFor(m_report, m_units), aValue));
}

float TppBand::BottomOffset() const
{
    return ppMMThousandthsToUnits(m_mmBottomOffset, m_units, axVertical, printerFor(m_report, m_units));
}

void TppBand::SetBottomOffset(float aValue)
{
    SetmmBottomOffset(ppUnitsToMMThousandths(m_units, axVertical, printerFor(m_report, m_units), aValue));
}

float TppBand::PrintPosition() const
{
    return ppMMThousandthsToUnits(m_mmPrintPosition, m_units, axVertical, printerFor(m_report, m_units));
}

void TppBand::SetPrintPosition(float aValue)
{
    SetmmPrintPosition(ppUnitsToMMThousandths(m_units, axVertical, printerFor(m_report, m_units), aValue));
}

// Takes the value without a range check; the limits of storedExtent apply only to values read from
// a template.
void TppBand::SetmmBottomOffset(int aValue)
{
    m_mmBottomOffset = aValue;
    PropertyChange();
    ResetReport();
}

void TppBand::SetmmPrintPosition(int aValue)
{
    m_mmPrintPosition = aValue;
    PropertyChange();
    ResetReport();
}

// A band as wide as a column uses the column width, but only when the report has more than one
// column. Otherwise it spans the printable width of the page. Gives 0 without a report or a page
// definition.
int TppBand::mmWidth() const
{
    if (!m_report)
        return 0;
    if (m_report->GetColumns() > 1 && IsColumnWide())
        return m_report->GetmmColumnWidth();
    const TppPageDef *page = m_report->GetPageDef();
    return page ? page->mmPrintableWidth() : 0;
}

int TppBand::spHeight() const { return toScreenPixels(m_mmHeight, axVertical); }
// Goes through SetmmHeight, so a height given in pixels can be refused for the same reasons as one
// given in thousandths.
void TppBand::SetspHeight(int aValue) { SetmmHeight(fromScreenPixels(aValue, axVertical)); }
int TppBand::spWidth() const { return toScreenPixels(mmWidth(), axHorizontal); }

int TppBand::spTop() const
{
    // The band's area lies directly above its design band.
    if (isDesigning() && m_designBand)
        return m_designBand->Top() - spHeight();
    return 0;
}

// Subtracts in thousandths after converting the top of the design band, so the exact band height
// is used rather than one already rounded to pixels as in spTop.
int TppBand::mmTop() const
{
    if (isDesigning() && m_designBand)
        return fromScreenPixels(m_designBand->Top(), axVertical) - m_mmHeight;
    return 0;
}

// Moves the band's whole area so that it starts at aValue, in screen pixels. The design band goes
// below the area: with aValue 100 and a height of 40 it lands at 140, and spTop gives 100 again.
void TppBand::SetspTop(int aValue)
{
    if (!isDesigning() || !m_designBand)
        return;
    m_designBand->SetTop(spHeight() + aValue);
    // The ruler may have a different parent from the design band, so its top is mapped instead of
    // being set to aValue directly.
    if (m_ruler)
        m_ruler->SetTop(m_designBand->MapTopToRulerParent(aValue, *m_ruler));
    // Every control is about to move, so the recorded bottoms are out of date. They are gathered
    // again below, after each control has its new bounds.
    m_controlBottoms.clear();
    for (TppComponent *component : objects()) {
        TppDesignControlIntf *control = controlOf(component);
        if (!control)
            continue;
        const QRect r = control->BoundsRect();
        // The component's own top is relative to the band, so the top of the band's area is added
        // to place its control. The selection marks are updated afterwards, from the moved
        // control.
        control->SetBounds(r.left(), component->spTop() + aValue, r.width(), r.height());
        if (TppSelectionIntf *selection = component->SelectionObject())
            selection->UpdateBounds();
        addControlBottom(component);
    }
}

// Gives the lowest recorded control edge in the same pixels as the controls' bounds, or -1 when
// not designing or when no control is recorded. The empty check matters, since max_element would
// return the end iterator.
int TppBand::GetMaxControlBottom() const
{
    if (!isDesigning() || m_controlBottoms.isEmpty())
        return -1;
    return *std::max_element(m_controlBottoms.cbegin(), m_controlBottoms.cend());
}

// Refreshes an edge that is already recorded. Controls that are not recorded, such as those of
// components with ParentHeight, are not added here.
void TppBand::UpdateControlBottom(TppDesignControlIntf *aControl)
{
    auto it = m_controlBottoms.find(aControl);
    if (it == m_controlBottoms.end())
        return;
    const QRect r = aControl->BoundsRect();
    *it = r.top() + r.height();
}

// Either refuses the height and changes nothing, or applies it and adjusts the design band, the
// ruler and the components. A refusal shows a message only in design mode with a design band; at
// other times it is silent, so callers should read the height back.
void TppBand::SetmmHeight(int aValue)
{
    const bool warn = isDesigning() && m_designBand;
    // A band that holds components and belongs to a report may not shrink to nothing. An empty
    // band may, and a negative value is then stored as 0.
    if (aValue <= 0 && !m_objects.isEmpty() && m_report) {
        if (warn)
            vcl::messageDlg(ppLoadStr(kZeroHeightText), vcl::mtWarning, {vcl::mbOK});
        return;
    }
    // Only a static band is held to the printable page height. The limit is not applied when the
    // height stays the same, so a taller band already loaded is not refused its own height, nor
    // when the page gives no printable height.
    if (m_report && aValue != m_mmHeight && m_printHeight == phStatic) {
        const TppPageDef *page = m_report->GetPageDef();
        const int printable = page ? page->mmPrintableHeight() : 0;
        if (printable > 0 && aValue > printable) {
            if (warn)
                vcl::messageDlg(ppLoadStr(kTooHighText), vcl::mtWarning, {vcl::mbOK});
            return;
        }
    }
    const int oldHeight = m_mmHeight;
    m_mmHeight = qMax(aValue, 0);
    if (warn) {
        // The design band sits at the lower edge of the area, so it moves by the change in height
        // while the top of the area stays put. Growing from 40 to 60 pixels takes it from 140 to
        // 160.
        m_designBand->SetTop(m_designBand->Top() + toScreenPixels(m_mmHeight - oldHeight, axVertical));
        if (m_ruler)
            m_ruler->SetHeight(spHeight());
    }
    // Components that now stick out below the band move up, in thousandths: a detour through the
    // published Top in inches would round the bottom off the band's bottom.
    for (TppComponent *component : objects()) {
        if (component->mmTop() + component->mmHeight() <= m_mmHeight)
            continue;
        // Aligns the component's bottom with the band's. With a band of 10000, a component of
        // height 4000 at 8000 moves to 6000; one of height 12000 cannot fit and goes to 0.
        const int top = component->mmHeight() > m_mmHeight ? 0 : m_mmHeight - component->mmHeight();
        component->SetmmTop(top);
    }
    ResizeDesignControl();
    SendDesignerMessage(PPM_BANDHEIGHTCHANGE);
    ResetReport();
}

// ---- band kinds and generation -----------------------------------------------------------------------

TppDataPipeline *TppBand::GetDataPipeline() const { return m_report ? m_report->GetDataPipeline() : nullptr; }

// The four Do methods hand ppFireEvent both the call of the published handler and the id of the
// matching event, so the two must be kept paired.
void TppBand::DoAfterGenerate()
{
    ppFireEvent(*this, [this] { AfterGenerate(this); }, ciBandAfterGenerate);
}

void TppBand::DoAfterPrint()
{
    ppFireEvent(*this, [this] { AfterPrint(this); }, ciBandAfterPrint);
}

void TppBand::DoBeforeGenerate()
{
    ppFireEvent(*this, [this] { BeforeGenerate(this); }, ciBandBeforeGenerate);
}

void TppBand::DoBeforePrint()
{
    ppFireEvent(*this, [this] { BeforePrint(this); }, ciBandBeforePrint);
}

// The band has no work of its own in these report phases. It passes each call to its components in
// list order, from back to front.
void TppBand::EndReport()
{
    for (TppComponent *component : objects())
        component->EndReport();
}

void TppBand::Init()
{
    for (TppComponent *component : objects())
        component->Init();
}

void TppBand::StartPage()
{
    for (TppComponent *component : objects())
        component->StartPage();
}

void TppBand::BeforeFirstGeneration()
{
    for (TppComponent *component : objects())
        component->BeforeFirstGeneration();
}

void TppBand::BeforeGeneration()
{
    for (TppComponent *component : objects())
        component->BeforeGeneration();
}

void TppBand::ReplaceDataPipeline(TppDataPipeline *aNewPipeline, const QString &aOldUserName)
{
    for (TppComponent *component : objects())
        component->ReplaceDataPipeline(aNewPipeline, aOldUserName);
}

void TppBand::ResolveDataPipelines(TppDataPipelineList *aList)
{
    for (TppComponent *component : objects())
        component->ResolveDataPipeline(aList);
}

void TppBand::RenameDataField(TppDataPipeline *aPipeline, const QString &aOldName, const QString &aNewName)
{
    for (TppComponent *component : objects())
        component->RenameDataField(aPipeline, aOldName, aNewName);
}

// The caption is derived again because the default text depends on the language; a caption set by
// hand is replaced.
void TppBand::LanguageChanged()
{
    SetCaption(GetDefaultCaption());
    for (TppComponent *component : objects())
        component->LanguageChanged();
}

// ---- design time ---------------------------------------------------------------------------------------

void TppBand::CreateDesignControl()
{
    // Does nothing without a report and its designer, or when a design band is already there, so
    // it can be called again without making a second one.
    if (!m_report || !m_report->ReportDesigner() || m_designBand)
        return;
    // Set before the designer is told, because isDesigning reads this flag. IncludeState also
    // passes it to the components before their controls are made.
    if (!(State() & ppcsDesignControls))
        IncludeState(ppcsDesignControls);
    // m_designBand was null on entry, so the test after this call shows whether one has been
    // supplied. No message goes out while the report prints, and the band then goes on without
    // one.
    SendDesignerMessage(PPM_CREATEDESIGNBAND);
    if (m_designBand) {
        // The menu is cached in the report by class, so bands of the same class share one menu.
        // That is why UpdatePopupMenu must bind it to a particular band before use.
        TppPopupMenu *menu = m_report->FindPopupMenu(classInfo());
        if (!menu) {
            CreatePopupMenu(menu);
            if (menu)
                m_report->CachePopupMenu(classInfo(), menu);
        }
        m_designBand->SetPopupMenu(menu);
    }
    // The components' controls exist only after CreateDesignControl, so their bottoms are recorded
    // one by one as each is made.
    m_controlBottoms.clear();
    for (TppComponent *component : objects()) {
        component->CreateDesignControl();
        addControlBottom(component);
    }
}

// The state is cleared first, so that isDesigning is already false while the controls are taken
// down and no code tries to use them. The pointers are then set to null, which makes a second call
// harmless and lets CreateDesignControl start afresh.
void TppBand::FreeDesignControl()
{
    if (State() & ppcsDesignControls)
        ExcludeState(ppcsDesignControls);
    for (TppComponent *component : objects())
        component->FreeDesignControl();
    delete m_designBand;
    m_designBand = nullptr;
    delete m_ruler;
    m_ruler = nullptr;
    m_controlBottoms.clear();
}

// Fits the width of the design band to the column or the page and then lets the components adjust
// to it. SetmmHeight calls it too, since components may size themselves by the band.
void TppBand::ResizeDesignControl()
{
    if (!isDesigning() || !m_designBand || !m_report)
        return;
    if (m_report->GetColumns() > 1 && IsColumnWide())
        m_designBand->SetWidth(toScreenPixels(m_report->GetmmColumnWidth(), axHorizontal));
    else {
        const TppPageDef *page = m_report->GetPageDef();
        m_designBand->SetWidth(toScreenPixels(page ? page->mmPrintableWidth() : 0, axHorizontal) + 1);
    }
    for (TppComponent *component : objects())
        component->SizeToParent();
}

void TppBand::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    aMenu = vcl::make<TppBandPopupMenu>();
    aMenu->SetLanguageIndex(GetLanguageIndex());
    aMenu->AddItem(10, QStringLiteral("DynamicHeight"), kDynamicHeightText);
    aMenu->AddItem(10, QStringLiteral("StaticHeight"), kStaticHeightText);
    aMenu->AddItem(20, QStringLiteral("mniLine1"), 0, QStringLiteral("-"));
    aMenu->AddItem(30, QStringLiteral("CalcOrder"), kCalcOrderText);
    aMenu->AddItem(30, QStringLiteral("Position"), kPositionText);
    aMenu->AddItem(30, QStringLiteral("Visible"), kVisibleText);
}

// Sets up the shared menu for this band: binds it, then sets the check marks from the current
// print height. This has to be done for each band, or the marks would describe the band the menu
// served before.
void TppBand::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    aMenu->BindComponent(this);
    if (TppMenuItem *item = aMenu->FindItem(QStringLiteral("DynamicHeight"))) {
        item->SetChecked(m_printHeight == phDynamic);
        // The handler captures no band. It looks up the one bound to the menu at the time of the
        // click, because the same item serves several bands.
        item->SetOnClick([](TppMenuItem *aItem) {
            if (TppBand *band = ppBoundComponent<TppBand>(aItem))
                band->SetPrintHeight(phDynamic);
        });
    }
    if (TppMenuItem *item = aMenu->FindItem(QStringLiteral("StaticHeight"))) {
        item->SetChecked(m_printHeight == phStatic);
        item->SetOnClick([](TppMenuItem *aItem) {
            if (TppBand *band = ppBoundComponent<TppBand>(aItem))
                band->SetPrintHeight(phStatic);
        });
    }
    ppOnMenuClick<TppBand>(aMenu, QStringLiteral("CalcOrder"), &TppBand::ShowCalcOrderDialog);
    ppOnMenuClick<TppBand>(aMenu, QStringLiteral("Position"), &TppBand::ShowPositionDialog);
}

void TppBand::ShowCalcOrderDialog()
{
    TppFormHolder<TppCustomCalcOrderDialog> dialog(ppMakeForm<TppCustomCalcOrderDialog>(nullptr));
    // ppMakeForm may yield no dialog, and the command then does nothing.
    if (!dialog)
        return;
    dialog->SetLanguageIndex(GetLanguageIndex());
    dialog->SetReport(m_report ? m_report->ReportProducer() : nullptr);
    dialog->SetBand(this);
    dialog->showModal();
}

// Fills the dialog with the band's values in the report's units, or in the band's own units when
// it has no report. Nothing is written back here; that happens in ApplyPositionDialog through
// OnApply.
void TppBand::ShowPositionDialog()
{
    TppFormHolder<TppCustomBandPositionDialog> dialog(ppMakeForm<TppCustomBandPositionDialog>(nullptr));
    if (!dialog)
        return;
    dialog->SetLanguageIndex(GetLanguageIndex());
    dialog->SetReport(m_report ? m_report->ReportProducer() : nullptr);
    const TppUnitType units = m_report ? m_report->GetUnits() : m_units;
    TppPrinter *printer = printerFor(m_report, units);
    dialog->Band = this;
    dialog->Units = units;
    dialog->OnApply = [this](TppCustomBandPositionDialog *aDialog) { ApplyPositionDialog(aDialog); };
    dialog->Height = ppMMThousandthsToUnits(m_mmHeight, units, axVertical, printer);
    dialog->BottomOffset = ppMMThousandthsToUnits(m_mmBottomOffset, units, axVertical, printer);
    dialog->PrintPosition = ppMMThousandthsToUnits(m_mmPrintPosition, units, axVertical, printer);
    dialog->PrintCount = m_printCount;
    dialog->showModal();
}

void TppBand::ApplyPositionDialog(TppCustomBandPositionDialog *aDialog)
{
    if (!aDialog)
        return;
    // The units are taken from the dialog, not the report, so the numbers are converted back by
    // the same measure they were shown in.
    const TppUnitType units = aDialog->Units;
    TppPrinter *printer = printerFor(m_report, units);
    // Each value goes through its own setter. If SetmmHeight refuses the height, the other three
    // values are still applied.
    SetmmHeight(ppUnitsToMMThousandths(units, axVertical, printer, float(aDialog->Height)));
    SetmmBottomOffset(ppUnitsToMMThousandths(units, axVertical, printer, float(aDialog->BottomOffset)));
    SetmmPrintPosition(ppUnitsToMMThousandths(units, axVertical, printer, float(aDialog->PrintPosition)));
    SetPrintCount(aDialog->PrintCount);
}

// ---- communicator ----------------------------------------------------------------------------------------

void TppBand::PropertyChange()
{
    inherited::PropertyChange();
    if (isDesigning() && !IsReportPrinting())
        SendDesignerMessage(PPM_PROPERTYCHANGE);
}

// The band takes on the state before its components do, and ExcludeState works the other way
// round. A component handling either change therefore still finds its band in that state.
void TppBand::IncludeState(uint16_t aStates)
{
    inherited::IncludeState(aStates);
    for (TppComponent *component : objects())
        component->IncludeState(aStates);
}

void TppBand::ExcludeState(uint16_t aStates)
{
    for (TppComponent *component : objects())
        component->ExcludeState(aStates);
    inherited::ExcludeState(aStates);
}

// Keeps the rule from AddObject that components share the band's owner: when the band moves to
// another owner, they move along.
void TppBand::ChangeOwner(vcl::Component *aNewOwner)
{
    if (aNewOwner == owner())
        return;
    inherited::ChangeOwner(aNewOwner);
    for (TppComponent *component : objects())
        component->ChangeOwner(aNewOwner);
}

// ---- streaming and conversion ---------------------------------------------------------------------

void TppBand::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // The inner functions refer to the band's field itself, not to a local copy, so they stay
    // valid after this helper returns and can be used for as long as the band exists. Values are
    // limited on reading and written as they are.
    auto integer = [this, &aFiler](const char *aName, int &aField) {
        aFiler.defineProperty(
            QLatin1String(aName), [this, &aField](vcl::Reader &r) { aField = storedExtent(ppReadIntegerValue(r)); },
            [&aField](vcl::Writer &w) { w.writeInteger(aField); }, true);
    };
    integer("mmBottomOffset", m_mmBottomOffset);
    integer("mmHeight", m_mmHeight);
    integer("mmPrintPosition", m_mmPrintPosition);

    // Properties of older versions: read, never written.
    aFiler.defineProperty(
        QStringLiteral("OnPrint"),
        [this](vcl::Reader &r) {
            // Only the handler's name is kept here. Binding it needs the report's owner, so it
            // waits for ConvertVersion. Any other kind of value is skipped so that the reader
            // stands at the next property.
            if (r.nextValue() == vcl::vaIdent)
                m_legacyOnPrint = r.readIdent();
            else
                r.skipValue();
        },
        nullptr, false);
    for (const char *name : {"OnSaveLineEnd", "OnSaveLineStart"})
        aFiler.defineProperty(QLatin1String(name), [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
    // Old templates may still hold these, so the values must be read past, but the band's position
    // is no longer taken from them.
    for (const char *name : {"Left", "Top"})
        aFiler.defineProperty(QLatin1String(name), [](vcl::Reader &r) { ppReadIntegerValue(r); }, nullptr, false);
}

void TppBand::readState(vcl::Reader &aReader)
{
    // The inherited call comes first because it reads the components; their stored orders are
    // known only afterwards.
    inherited::readState(aReader);
    rebuildSaveList();
    rebuildVariableOrder();
}

namespace {
/// The entries of aList that have a stored order within [0, aLimit), in ascending order (the first
/// of two with the same order first), followed by the others in list order.
template <class Intf>
QList<TppComponent *> orderByStored(const QList<TppComponent *> &aList, int aLimit, int (Intf::*aLoadedOrder)() const)
{
    QList<std::pair<int, TppComponent *>> ordered;
    QList<TppComponent *> rest;
    for (TppComponent *c : aList) {
        // Each entry must implement Intf, as the cast is used without a check; both callers pass
        // lists filled by that very test. With a limit of 5 and a to e holding 2, -1, 0, 2 and 7,
        // the result is c, a, d, b, e.
        const int order = (dynamic_cast<Intf *>(c)->*aLoadedOrder)();
        if (order >= 0 && order < aLimit)
            ordered.append({order, c});
        else
            rest.append(c);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<TppComponent *> result;
    for (const auto &entry : ordered)
        result.append(entry.second);
    result.append(rest);
    return result;
}
} // namespace

void TppBand::rebuildSaveList()
{
    // Every text that is saved, once: those with a stored place in that order, then those without
    // one (an older or hand-edited template), so that no saved text drops out of the export.
    QList<TppComponent *> texts;
    for (TppComponent *c : std::as_const(m_objects))
        if (auto *text = dynamic_cast<TppSaveTextIntf *>(c); text && text->Save())
            texts.append(c);
    // The limit is the number of all components, not just the saved texts, so a stored place that
    // counted other components is still honoured.
    m_saves = orderByStored<TppSaveTextIntf>(texts, int(m_objects.size()), &TppSaveTextIntf::GetLoadedSaveOrder);
}

void TppBand::rebuildVariableOrder()
{
    // Sorts the list AddObject built while reading. Places outside the list's size count as not
    // stored, and no variable is dropped.
    m_variables = orderByStored<TppCalcOrderIntf>(m_variables, int(m_variables.size()),
                                                   &TppCalcOrderIntf::GetLoadedCalcOrder);
}

vcl::Component *TppBand::getParentComponent() const { return m_report ? m_report->ReportProducer() : nullptr; }

// A null parent or one that is not a report is ignored and leaves the band with its present
// report; use SetReport(nullptr) to detach it.
void TppBand::setParentComponent(vcl::Component *aParent)
{
    if (auto *report = dynamic_cast<TppReportIntf *>(aParent))
        SetReport(report);
}

// Reports only the components whose direct parent is the band. One that is listed here but nested
// in another parent is left out, so it is not passed on as a child of the band.
void TppBand::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    for (TppComponent *component : objects())
        if (component->GetParent() == this)
            aProc(component);
}

// The order of steps matters. The band height and the components must be in present units before
// the bottom offset is measured from them, and calc components are replaced last, so their
// successors take over converted bounds.
void TppBand::ConvertVersion(int aVersion)
{
    if (aVersion < kOnPrintVersion && m_report && !m_legacyOnPrint.isEmpty())
        if (vcl::Component *owner = m_report->ReportProducer()->owner())
            // Only a declared report event handler of the owner may be bound by a stored name.
            BeforePrint.setMethod(ppGetMethodByName(owner, m_legacyOnPrint));
    // In these versions the stored number is a height in pixels. The converted value is limited
    // again, because a height within the limit in pixels can exceed it in thousandths.
    if (aVersion <= kPixelHeightVersion && m_report)
        m_mmHeight = storedExtent(fromScreenPixels(m_mmHeight, axVertical));
    for (TppComponent *component : objects())
        component->ConvertVersion(aVersion);
    // Older dynamic bands get the gap below their lowest component as bottom offset. A height of
    // 20000 with component bottoms at 12000 and 15000 gives 5000, and a bottom at 23000 gives 0.
    // Without components, lowest stays 0 and the offset is left alone.
    if (aVersion < kBottomOffsetVersion && m_report && m_printHeight == phDynamic) {
        int lowest = 0;
        for (TppComponent *component : std::as_const(m_objects))
            lowest = qMax(lowest, component->mmTop() + component->mmHeight());
        // A component sticking out below the band must not push the page bottom below the band.
        if (lowest != 0)
            m_mmBottomOffset = qMax(m_mmHeight - lowest, 0);
    }
    // Done at once, before the report can print or save the layout, instead of on a timer.
    if (aVersion <= kCalcVersion)
        ReplaceCalcComponents();
}

// Turns each TppCalc into a TppVariable when its type is custom and into a TppSystemVariable
// otherwise, carrying over layout, look, handlers and names. The calc is freed only once its
// replacement holds its settings.
void TppBand::ReplaceCalcComponents()
{
    if (!m_report)
        return;
    // The calcs are collected first, because replacing them adds to and removes from m_objects,
    // which would upset a loop running over it.
    QList<TppComponent *> calcs;
    for (TppComponent *component : std::as_const(m_objects))
        if (inheritsByName(component, "TppCalc"))
            calcs.append(component);
    for (TppComponent *calc : calcs) {
        const auto calcType = TppCalcType(ppGetOrdPropValue(calc, QStringLiteral("CalcType")));
        const bool custom = calcType == ctCustom;
        const vcl::ClassInfo *cls =
            vcl::ClassRegistry::getClass(custom ? QStringLiteral("TppVariable") : QStringLiteral("TppSystemVariable"));
        if (!cls)
            continue; // the components layer is not there: keep the calc rather than lose it
        TppComponent *replacement = ppCreateReportComponent(m_report->ReportProducer(), *cls);
        if (!replacement)
            continue;
        replacement->SetBand(this);
        if (custom) {
            // Properties that the common component type does not offer are read and set by name.
            // The calc's own type is not needed here, just as with inheritsByName.
            ppSetOrdPropValue(replacement, QStringLiteral("DataType"),
                              ppGetOrdPropValue(calc, QStringLiteral("CustomType")));
            // The old handler goes to a separate event, OldOnCalc, and not to OnCalc of the
            // replacement.
            copyEvent(calc, QStringLiteral("OnCalc"), replacement, QStringLiteral("OldOnCalc"));
            copyEvent(calc, QStringLiteral("OnFormat"), replacement, QStringLiteral("OnFormat"));
        } else
            ppSetOrdPropValue(replacement, QStringLiteral("VarType"), ppCalcTypeToVarType(calcType));
        replacement->SetmmBounds(calc->mmLeft(), calc->mmTop(), calc->mmWidth(), calc->mmHeight());
        replacement->SetAlignment(calc->Alignment());
        replacement->SetTextAlignment(calc->TextAlignment());
        replacement->SetAutoSize(calc->AutoSize());
        replacement->SetColor(calc->Color());
        ppSetStrPropValue(replacement, QStringLiteral("DisplayFormat"),
                          ppGetStrPropValue(calc, QStringLiteral("DisplayFormat")));
        replacement->SetFont(calc->Font());
        replacement->SetTransparent(calc->Transparent());
        replacement->SetVisible(calc->Visible());
        replacement->SetWordWrap(calc->WordWrap());
        replacement->OnDrawCommandClick = calc->OnDrawCommandClick;
        replacement->OnDrawCommandCreate = calc->OnDrawCommandCreate;
        copyEvent(calc, QStringLiteral("OnGetText"), replacement, QStringLiteral("OnGetText"));
        replacement->OnPrint = calc->OnPrint;
        // Two components of one owner cannot share a name in VCL, so the calc must be gone before
        // the replacement takes it. Both names are copied first, since they cannot be read after
        // free().
        const QString name = calc->name();
        const QString userName = calc->GetUserName();
        calc->free();
        replacement->setName(name);
        replacement->SetUserName(userName);
    }
}
