// core/ppClass.cpp
#include "core/ppClass.h"

#include "core/ppBands.h"
#include "core/ppCompIntf.h"
#include "core/ppDB.h"
#include "core/ppDesignCtrlIntf.h"
#include "core/ppDesignerIntf.h"
#include "core/ppForms.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppReportIntf.h"
#include "core/ppStrtch.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"

#include <memory>

// Ties a report component to its band and, optionally, to a region, and passes changes of place on
// to the design control, the designer and the report's producer. Nearly everything else hangs on
// the band: report, designer, printer and language are reached through it, and without a band the
// getters fall back to null or a default. A region, when set, replaces the band as parent for size
// and order, but not for these services. Geometry goes through the mm setters, which refuse a side
// that the parent dictates, while SizeToParent writes that side through SetmmBounds. LayoutChanged
// resets the producer after a change.
VCL_DEFINE_CLASS(TppComponent)

namespace {
// UI texts of the component's design popup menu.
constexpr int kBringToFrontText = 161;
constexpr int kSendToBackText = 177;

// A design control inside a region is drawn this many pixels short of the region's edge, so that
// the region's own frame stays visible.
constexpr int kRegionInset = 3;

/// The band type number of a band's class, looked up along its class chain; -1 for a class that has
/// none (the band keeps the component's old number then).
int bandTypeOf(const vcl::Object *aBand)
{
    static const struct
    {
        const char *className;
        TppBandTypeNo type;
    } kTypes[] = {
        {"TppHeaderBand", btHeader},           {"TppTitleBand", btTitle},
        {"TppDetailBand", btDetail},           {"TppSummaryBand", btSummary},
        {"TppFooterBand", btFooter},           {"TppGroupHeaderBand", btGroupHeader},
        {"TppGroupFooterBand", btGroupFooter}, {"TppColumnHeaderBand", btColumnHeader},
        {"TppColumnFooterBand", btColumnFooter}, {"TppPageStyle", btPageStyle},
    };
    // The walk starts at the band's own class and climbs to its parents, so the nearest listed
    // class wins: a class derived from TppDetailBand that isn't in the table itself gives
    // btDetail, 4.
    for (const vcl::ClassInfo *c = &aBand->classInfo(); c; c = c->parent())
        for (const auto &t : kTypes)
            if (c->name() == QLatin1String(t.className))
                return t.type;
    return -1;
}

} // namespace

void TppComponent::describe(vcl::ClassBuilder<TppComponent> &b)
{
    b.prop(QStringLiteral("Owner"), &TppComponent::owner);
    b.prop(QStringLiteral("UserName"), &TppComponent::GetUserName, &TppComponent::SetUserName);
}

void TppComponent::create(vcl::Component *aOwner) { inherited::create(aOwner); }

void TppComponent::destroy()
{
    destroying();
    // Sent while the component is still on its band: GetDesignerControl finds the designer through
    // the band's report and returns null once SetBand(nullptr) has run.
    SendDesignerMessage(PPM_COMPONENTDESTROY);
    if (m_region) {
        TppRegionIntf *region = m_region;
        // Both region fields are cleared before the region is told, so that a call back into the
        // component during RemoveObject already sees it outside the region.
        m_region = nullptr;
        m_regionComponent = nullptr;
        region->RemoveObject(this);
    }
    // Also frees the design control, since SetBand does that whenever the new band is null.
    SetBand(nullptr);
    if (m_resetGroup) {
        m_resetGroup->RemoveEventNotify(this);
        m_resetGroup = nullptr;
    }
    inherited::destroy();
}

// ---- placement ---------------------------------------------------------------------------------------

void TppComponent::SetBand(TppBand *aBand)
{
    if (m_band)
        m_band->RemoveObject(this);
    // Set before the steps below, because CreateDesignControl reaches the report, and with it the
    // shared popup menu, through m_band.
    m_band = aBand;
    if (!m_band) {
        if (DesignControl())
            FreeDesignControl();
    } else {
        if (m_band->State() & ppcsDesignControls)
            CreateDesignControl();
        SetUnits(m_band->Units());
        m_band->AddObject(this);
        // A component inside a region takes its size from the region, so a change of band leaves
        // its size alone.
        if (GetParent() == m_band)
            SizeToParent();
        // The live data state mirrors the band's in both directions; a component moved from a live
        // band to one without live data must lose it.
        if (m_band->State() & ppcsDesignLiveData)
            IncludeState(ppcsDesignLiveData);
        else
            ExcludeState(ppcsDesignLiveData);
        // Band type and group number are copied rather than looked up later, so they outlast the
        // band: after SetBand(nullptr) the component still reports its last ones.
        const int type = bandTypeOf(m_band);
        if (type >= 0)
            m_bandType = uint8_t(type);
        m_groupNo = m_band->GroupIndex();
    }
    PropertyChange();
    InvalidateDesignControl();
    LayoutChanged();
}

TppStretchable *TppComponent::Region() const { return m_region ? m_region->RegionComponent() : nullptr; }

void TppComponent::SetRegion(TppComponent *aRegion)
{
    // A component that isn't a region gives a null cast and is refused before anything changes, so
    // the old region stays. A null argument passes and takes the component out of its region.
    TppRegionIntf *region = dynamic_cast<TppRegionIntf *>(aRegion);
    if (aRegion && !region)
        return;
    if (m_region) {
        // m_region and m_regionComponent are two views of one object and must change together. The
        // old values are kept in locals because the fields are cleared before RemoveObject, while
        // RemoveNotify still needs the component.
        TppRegionIntf *old = m_region;
        TppComponent *oldComponent = m_regionComponent;
        m_region = nullptr;
        m_regionComponent = nullptr;
        old->RemoveObject(this);
        RemoveNotify(oldComponent);
    }
    m_region = region;
    m_regionComponent = region ? aRegion : nullptr;
    if (m_region) {
        // Linked so that a region that goes is forgotten (Notify), whoever frees it.
        AddNotify(m_regionComponent);
        m_region->AddObject(this);
    }
    // With a size taken from the parent, the new parent gives a new size. Otherwise the size
    // stays, but the design control must be placed again because a region clips it (GetDrawRect).
    if (ParentWidth() || ParentHeight())
        SizeToParent();
    else
        PositionDesignControl();
    PropertyChange();
    InvalidateDesignControl();
    LayoutChanged();
}

void TppComponent::SetParentDataPipeline(bool aValue)
{
    m_parentDataPipeline = aValue;
    // The pipeline handed over is the band's own, so the comparison in SetDataPipeline leaves the
    // flag just set as it is. Without a band only the flag is stored.
    if (m_band && aValue && GetDataPipeline() != m_band->GetDataPipeline())
        SetDataPipeline(m_band->GetDataPipeline());
}

void TppComponent::SetResetGroup(TppCommunicator *aGroup)
{
    if (m_resetGroup) {
        m_resetGroup->RemoveEventNotify(this);
        // The event bit follows the link to the group: it is cleared on leaving a group and set
        // again on joining one, so it is on only while a group is there to send the break.
        EventSet().reset(ciGroupAfterGroupBreak);
    }
    m_resetGroup = aGroup;
    if (m_resetGroup) {
        m_resetGroup->AddEventNotify(this);
        EventSet().set(ciGroupAfterGroupBreak);
    }
    PropertyChange();
    LayoutChanged();
}

vcl::Component *TppComponent::GetParent() const
{
    if (m_regionComponent)
        return m_regionComponent;
    return m_band;
}

TppComponent *TppComponent::GetNextSibling() const
{
    if (!m_band)
        return nullptr;
    const int index = m_band->IndexOfObject(this);
    if (index < 0 || index + 1 >= m_band->ObjectCount())
        return nullptr;
    TppComponent *next = m_band->Objects(index + 1);
    // Looks at the direct neighbour only. With A on the band, B in a region and C on the band, in
    // that list order, A has no next sibling although C shares its parent.
    return next->GetParent() == GetParent() ? next : nullptr;
}

int TppComponent::GetIndex() const { return m_band ? m_band->IndexOfObject(this) : -1; }

int TppComponent::GetParentIndex() const
{
    if (m_region)
        return m_region->IndexOfObject(this);
    return GetIndex();
}

TppReportIntf *TppComponent::GetReport() const { return m_band ? m_band->Report() : nullptr; }

TppReportIntf *TppComponent::GetMainReport() const
{
    TppReportIntf *report = GetReport();
    return report ? report->GetMainReport() : nullptr;
}

bool TppComponent::IsGeneratingNewPage() const { return m_band ? m_band->IsGeneratingNewPage() : true; }

void TppComponent::ProcessMessages()
{
    if (TppReportIntf *report = GetReport())
        report->ReportProducer()->ProcessMessages();
}

// ---- order ---------------------------------------------------------------------------------------------

void TppComponent::BringToFront()
{
    // The order changes in the parent's own list: among the region's children when there is a
    // region, else among the band's components.
    if (m_region)
        m_region->BringObjectToFront(this);
    else if (m_band)
        m_band->BringObjectToFront(this);
}

void TppComponent::SendToBack()
{
    if (m_region)
        m_region->SendObjectToBack(this);
    else if (m_band)
        m_band->SendObjectToBack(this);
    PropertyChange();
}

// ---- geometry -----------------------------------------------------------------------------------------

int TppComponent::bandWidth() const { return m_band ? m_band->mmWidth() : 0; }

void TppComponent::SetmmLeft(int aValue)
{
    // The parent dictates the horizontal placement here, so the value is dropped. SizeToParent
    // isn't blocked by this, since it goes through SetmmBounds, which doesn't look at the flag.
    if (ParentWidth())
        return;
    int value = qMax(aValue, 0);
    // Limits the left edge only; the right edge may pass the band. On a band 200000 wide, 250000
    // becomes 200000 and -5 becomes 0. Without a band there is no upper limit.
    if (m_band)
        value = qMin(value, bandWidth());
    if (value != mmLeft())
        inherited::SetmmLeft(value);
}

void TppComponent::SetmmTop(int aValue)
{
    if (ParentHeight())
        return;
    int value = qMax(aValue, 0);
    // Unlike the left edge, the top is held within the band only while designing; at other times a
    // component may be placed below the band's current height.
    if (m_band && isDesigning())
        value = qMin(value, m_band->mmHeight());
    if (value != mmTop())
        inherited::SetmmTop(value);
}

void TppComponent::SetmmWidth(int aValue)
{
    if (ParentWidth())
        return;
    const int value = qMax(aValue, 0);
    if (value != mmWidth())
        inherited::SetmmWidth(value);
}

void TppComponent::SetmmHeight(int aValue)
{
    if (ParentHeight())
        return;
    const int value = qMax(aValue, 0);
    if (value != mmHeight())
        inherited::SetmmHeight(value);
}

void TppComponent::SetmmBounds(int aLeft, int aTop, int aWidth, int aHeight)
{
    int left = aLeft;
    int top = aTop;
    // Only the position is limited, and only at design time; width and height pass through
    // unchanged. The inner qMax keeps the upper limit from falling below 0, as qBound needs its
    // minimum not to exceed its maximum.
    if (m_band && isDesigning()) {
        top = qBound(0, top, qMax(m_band->mmHeight(), 0));
        left = qBound(0, left, qMax(bandWidth(), 0));
    }
    inherited::SetmmBounds(left, top, aWidth, aHeight);
}

void TppComponent::GetParentRect(QRect &aRect) const
{
    // The region comes first, as in GetParent. Its left and top count from the band, so the result
    // can be used directly as the component's own position. With neither parent the component's
    // own rectangle is returned, which makes SizeToParent change nothing.
    if (TppStretchable *region = Region())
        aRect = ppMakeRect(region->mmLeft(), region->mmTop(), region->mmLeft() + region->mmWidth(),
                           region->mmTop() + region->mmHeight());
    else if (m_band)
        aRect = ppMakeRect(0, 0, bandWidth(), m_band->mmHeight());
    else
        aRect = ppMakeRect(mmLeft(), mmTop(), mmLeft() + mmWidth(), mmTop() + mmHeight());
}

void TppComponent::SizeToParent()
{
    // While loading, the parent may not have its final size yet, and the stored geometry must not
    // be overwritten.
    if (isReadingOrLoading())
        return;
    QRect r;
    GetParentRect(r);
    // With neither flag set no branch runs, so SetBand can call this without checking the flags
    // first.
    if (ParentWidth() && ParentHeight())
        SetmmBounds(r.left(), r.top(), r.width(), r.height());
    else if (ParentWidth())
        SetmmBounds(r.left(), mmTop(), r.width(), mmHeight());
    else if (ParentHeight())
        SetmmBounds(mmLeft(), r.top(), mmWidth(), r.height());
}

void TppComponent::setFixedEdges()
{
    TppDesignControlIntf *control = DesignControl();
    if (!control)
        return;
    // Only the width and height bits are worked out anew; other edges that the control has fixed
    // are kept.
    int edges = control->FixedEdges() & ~(ppfeWidth | ppfeHeight);
    if (ParentWidth())
        edges |= ppfeWidth;
    if (ParentHeight())
        edges |= ppfeHeight;
    control->SetFixedEdges(edges);
}

void TppComponent::SetParentWidth(bool aValue)
{
    // Has to come before SizeToParent, which reads the flag back through ParentWidth(). Turning
    // the flag off keeps the current size.
    inherited::SetParentWidth(aValue);
    if (aValue)
        SizeToParent();
    if (DesignControl()) {
        setFixedEdges();
        SendDesignerMessage(PPM_PARENTSIZECHANGE);
    }
}

void TppComponent::SetParentHeight(bool aValue)
{
    inherited::SetParentHeight(aValue);
    if (aValue)
        SizeToParent();
    if (DesignControl()) {
        setFixedEdges();
        SendDesignerMessage(PPM_PARENTSIZECHANGE);
    }
}

// ---- report services ----------------------------------------------------------------------------------

TppComponentDesigner *TppComponent::GetDesignerControl() const
{
    TppReportIntf *report = GetReport();
    return report ? report->ReportDesigner() : nullptr;
}

int TppComponent::GetLanguageIndex() const
{
    TppReportIntf *report = GetReport();
    return report ? report->ReportProducer()->LanguageIndex() : 0;
}

TppPrinter *TppComponent::GetPrinter() const
{
    TppReportIntf *report = GetReport();
    return report ? report->ReportProducer()->Printer() : ppPrinter();
}

bool TppComponent::IsReportPrinting() const
{
    // Asks the main report, so a component of a child report counts as printing while the main
    // report prints.
    TppReportIntf *main = GetMainReport();
    return main && main->ReportProducer()->Printing();
}

void TppComponent::LayoutChanged()
{
    // Without a band there is no report to reset, so changes made to a component not yet placed
    // cost nothing here.
    if (TppReportIntf *report = GetReport())
        report->ReportProducer()->Reset();
}

// ---- design time -------------------------------------------------------------------------------------

void TppComponent::GetDrawRect(QRect &aRect) const
{
    TppStretchable *region = Region();
    if (!region) {
        aRect = GetspClientRect();
        return;
    }
    // The part of the component that lies inside its region, in the control's own coordinates.
    const QRect own = GetspBoundsRect();
    const QRect parent = region->GetspBoundsRect();
    // Edges are computed as left plus width because QRect::right() is one less. A component at 10
    // with width 50 in a region from 0 to 40 ends at 40 and gets a width of 30; one wholly beyond
    // the region gets zero or less.
    const int right = qMin(own.left() + own.width(), parent.left() + parent.width());
    const int bottom = qMin(own.top() + own.height(), parent.top() + parent.height());
    aRect = QRect(0, 0, right - own.left(), bottom - own.top());
}

void TppComponent::PositionDesignControl()
{
    TppDesignControlIntf *control = DesignControl();
    if (!control || !m_band || !isDesigning())
        return;
    QRect r;
    GetDrawRect(r);
    // Nothing of the component lies within the region when a side is below 1, so the control is
    // hidden and keeps its old bounds.
    const bool visible = r.width() >= 1 && r.height() >= 1;
    control->SetVisible(visible);
    if (visible) {
        int width = r.width();
        int height = r.height();
        if (m_region) {
            // A drawn side shorter than the component's own means that the region cut it, and only
            // then is the inset taken off: 50 cut to 30 becomes 27, while an uncut 50 stays 50.
            if (width < spWidth())
                width -= kRegionInset;
            if (height < spHeight())
                height -= kRegionInset;
        }
        // spTop() counts from the top of the band, whereas the control is placed in an area that
        // holds the band too, hence the band's own top is added.
        control->SetBounds(spLeft(), spTop() + m_band->spTop(), width, height);
    }
    m_band->UpdateControlBottom(control);
}

void TppComponent::CreateDesignControl()
{
    if (DesignControl())
        return;
    inherited::CreateDesignControl();
    TppDesignControlIntf *control = DesignControl();
    if (!control)
        return;
    setFixedEdges();
    if (TppReportIntf *report = GetReport()) {
        // The report keeps one menu per class: the first component of a class builds and caches
        // it, later ones reuse it. CreatePopupMenu is virtual and may leave the pointer null, in
        // which case nothing is cached.
        TppPopupMenu *menu = report->FindPopupMenu(classInfo());
        if (!menu) {
            CreatePopupMenu(menu);
            if (menu)
                report->CachePopupMenu(classInfo(), menu);
        }
        control->SetPopupMenu(menu);
    }
}

void TppComponent::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    aMenu = vcl::make<TppPopupMenu>();
    aMenu->SetLanguageIndex(GetLanguageIndex());
    // The item names are keys: UpdatePopupMenu attaches its handlers by the same strings, so a
    // name must be changed in both places.
    aMenu->AddItem(10, QStringLiteral("BringToFront"), kBringToFrontText);
    aMenu->AddItem(10, QStringLiteral("SendToBack"), kSendToBackText);
    aMenu->AddItem(20, QStringLiteral("mniLine1"), 0, QStringLiteral("-"));
    aMenu->AddItem(30, QStringLiteral("Position"), kPositionText);
    aMenu->AddItem(30, QStringLiteral("Visible"), kVisibleText);
}

void TppComponent::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    aMenu->BindComponent(this);
    // The menu is shared by every component of the class: the handlers act on whichever component
    // it is bound to when clicked.
    ppOnMenuClick<TppComponent>(aMenu, QStringLiteral("BringToFront"), &TppComponent::BringToFront);
    ppOnMenuClick<TppComponent>(aMenu, QStringLiteral("SendToBack"), &TppComponent::SendToBack);
    ppOnMenuClick<TppComponent>(aMenu, QStringLiteral("Position"), &TppComponent::ShowPositionDialog);
}

TppCustomPositionDialog *TppComponent::CreatePositionDialog()
{
    auto *dialog = ppMakeForm<TppCustomPositionDialog>(nullptr);
    if (!dialog)
        return nullptr;
    TppReportIntf *report = GetReport();
    dialog->SetLanguageIndex(GetLanguageIndex());
    dialog->SetReport(report ? report->ReportProducer() : nullptr);
    // The report's units win over the component's own. They are also stored in the dialog, so that
    // ApplyPositionDialog converts back with the units the values were shown in.
    const TppUnitType units = report ? report->GetUnits() : Units();
    dialog->PositionComponent = this;
    dialog->Units = units;
    // Captures the component by pointer, so the dialog must not outlive it; ShowPositionDialog
    // holds the dialog only for the modal run.
    dialog->OnApply = [this](TppCustomPositionDialog *aDialog) { ApplyPositionDialog(aDialog); };
    dialog->Left = MMToUnits(mmLeft(), units, false);
    dialog->Top = MMToUnits(mmTop(), units, true);
    dialog->Width = MMToUnits(mmWidth(), units, false);
    dialog->Height = MMToUnits(mmHeight(), units, true);
    dialog->ParentWidth = ParentWidth();
    dialog->ParentHeight = ParentHeight();
    return dialog;
}

void TppComponent::ApplyPositionDialog(vcl::Object *aDialog)
{
    auto *dialog = dynamic_cast<TppCustomPositionDialog *>(aDialog);
    if (!dialog)
        return;
    // Taken from the dialog, not the report, to reverse the conversion made in
    // CreatePositionDialog. The bool selects the direction: false for left and width, true for top
    // and height.
    const TppUnitType units = dialog->Units;
    SetmmBounds(UnitsToMM(units, false, float(dialog->Left)), UnitsToMM(units, true, float(dialog->Top)),
                UnitsToMM(units, false, float(dialog->Width)), UnitsToMM(units, true, float(dialog->Height)));
}

void TppComponent::ShowPositionDialog()
{
    TppFormHolder<TppCustomPositionDialog> dialog(CreatePositionDialog());
    if (dialog)
        dialog->showModal();
}

// ---- data and notifications -----------------------------------------------------------------------------

void TppComponent::SetDataPipeline(TppDataPipeline *aPipeline)
{
    inherited::SetDataPipeline(aPipeline);
    // While a component or template loads, the stored flag must survive whatever order the
    // properties arrive in, so it isn't judged then.
    if (isReadingOrLoading() || (State() & ppcsTemplateLoading) || !m_band || !m_parentDataPipeline)
        return;
    // Choosing a pipeline other than the band's ends the following. Choosing the band's own one
    // doesn't switch it back on; SetParentDataPipeline does that.
    if (aPipeline != m_band->GetDataPipeline())
        m_parentDataPipeline = false;
}

void TppComponent::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aOperation != ppopRemove || !aCommunicator)
        return;
    // The region is going away itself, so the links are simply dropped, without calling
    // RemoveObject on it as SetRegion would.
    if (aCommunicator == m_regionComponent) {
        m_region = nullptr;
        m_regionComponent = nullptr;
    }
    if (aCommunicator == m_resetGroup) {
        m_resetGroup = nullptr;
        EventSet().reset(ciGroupAfterGroupBreak);
    }
}

// ---- streaming -------------------------------------------------------------------------------------------

void TppComponent::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    aFiler.defineProperty(
        QStringLiteral("BandType"),
        [this](vcl::Reader &r) {
            const int value = r.readInteger();
            // A component already on a band has its type from SetBand, and that one wins over the
            // stored number. The range check protects the byte: 300 would otherwise be stored as
            // 44.
            if (!m_band && value >= 0 && value <= 255)
                m_bandType = uint8_t(value);
        },
        [this](vcl::Writer &w) { w.writeInteger(m_bandType); }, true);
    // Written only for a component with a group; the default of -1 is left out and returns by
    // itself on reading.
    aFiler.defineProperty(
        QStringLiteral("GroupNo"), [this](vcl::Reader &r) { m_groupNo = r.readInteger(); },
        [this](vcl::Writer &w) { w.writeInteger(m_groupNo); }, m_groupNo >= 0);
}

void TppComponent::readState(vcl::Reader &aReader)
{
    // The parent is joined before the inherited part reads on, so that the BandType reader above
    // can already see the band.
    vcl::Component *parent = aReader.parent();
    if (auto *band = dynamic_cast<TppBand *>(parent))
        SetBand(band);
    else if (auto *region = dynamic_cast<TppComponent *>(parent); region && dynamic_cast<TppRegionIntf *>(region))
        SetRegion(region);
    inherited::readState(aReader);
}
