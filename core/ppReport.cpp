// core/ppReport.cpp
#include "core/ppReport.h"

#include "core/ppBands.h"
#include "core/ppCache.h"
#include "core/ppClassUtils.h"
#include "core/ppDB.h"
#include "core/ppDesignerIntf.h"
#include "core/ppDesignerMessages.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppGroup.h"
#include "core/ppPopupMenus.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppModule.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/StringList.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Holds a report's layout (bands, groups, columns, units and data pipeline) and leaves the making
// of pages to an engine it creates for itself. Bands and groups enter through AddBand and
// AddGroup, bands are kept sorted by rank, and a layout change ends in Reset, which restarts the
// engine and drops the published pages unless a run is under way. Lengths are held in thousandths
// of a millimetre and converted to the report's units at the getters and setters. While the report
// is being read the setters mostly just store; loaded and Convert finish the job. Child reports
// are reached through the subreports on the bands, so activation and the designer link travel down
// that way, while a cache reset climbs to the parent report.
VCL_DEFINE_CLASS(TppCustomReport)
VCL_DEFINE_CLASS(TppBandedReport)
VCL_DEFINE_CLASS(TppReport)
VCL_DEFINE_CLASS(TppChildReport)

namespace {
// The Text constants are numbers handed to ppLoadStr at the moment a message is shown; no wording
// is held here.
constexpr int kPrintErrorText = 1023;
constexpr int kColumnsLayoutText = 292;
constexpr int kBothColumnBandsText = 293;
constexpr int kColumnHeaderInUseText = 294;
constexpr int kColumnFooterInUseText = 295;
constexpr int kPageDefLayoutText = 328;
// The two version limits are compared with a strict less-than in Convert: a template marked 4099
// has its AutoStop changed, one marked 4100 keeps what it read.
constexpr int kAutoStopVersion = 4100;
constexpr int kMMVersion = 3000;
constexpr int kPipelineClosingEvent = ciPipelineClosing;

/// The class names of the band kinds, by band type number.
const char *const kBandClassNames[] = {
    "TppHeaderBand",      "TppTitleBand",       "TppColumnHeaderBand", "TppGroupHeaderBand",  "TppDetailBand",
    "TppGroupFooterBand", "TppColumnFooterBand", "TppSummaryBand",     "TppFooterBand",       "TppPageStyle",
};

// Climbs from the object's own class to the root and compares names, so a descendant of a band
// class counts as that kind. aType indexes the name table directly, so the caller has to keep it
// within the table, as GetBand does before it asks.
bool isOfKind(const TppBand *aBand, TppBandTypeNo aType)
{
    for (const vcl::ClassInfo *c = &aBand->classInfo(); c; c = c->parent())
        if (c->name() == QLatin1String(kBandClassNames[aType]))
            return true;
    return false;
}

// Group bands are found, freed and streamed through their group; loops over the band list use this
// test to pass them by.
bool isGroupBand(const TppBand *aBand) { return isOfKind(aBand, btGroupHeader) || isOfKind(aBand, btGroupFooter); }

// A cast across to the interface: the result is null for a component that is no subreport, and for
// a null argument.
TppSubReportIntf *asSubReport(vcl::Component *aComponent) { return dynamic_cast<TppSubReportIntf *>(aComponent); }

// Stored positions are whole thousandths, so "12700" passes while "0.5" and "abc" do not. Blanks
// around the number are allowed.
bool isStoredPosition(const QString &aEntry)
{
    bool ok = false;
    aEntry.trimmed().toInt(&ok);
    return ok;
}

// The finite test turns away text that parses to infinity or to no number, which could not be
// converted to a position.
bool isPositionInUnits(const QString &aEntry)
{
    long double value = 0;
    return vcl::localeStrToFloat(aEntry.trimmed(), value) && std::isfinite(value);
}

/// Converts the column positions of aList that are numbers (aIsNumber) with aConvert, one of the
/// list conversions of the units. An entry that is no number is kept as the user wrote it: read as
/// 0 it would put its column on the left margin over the first one; kept, it stops the print at
/// that column with a message that names it.
void convertPositionNumbers(vcl::StringList *aList, bool (*aIsNumber)(const QString &),
                            const std::function<void(vcl::StringList *)> &aConvert)
{
    // Only the numeric entries go into a scratch list, and places remembers the row each came
    // from. From "1", "abc", "3" the scratch list gets "1" and "3" and places gets 0 and 2, so the
    // results return to rows 0 and 2 and "abc" stays. aConvert must therefore keep the number of
    // entries and their order.
    auto *numbers = vcl::make<vcl::StringList>();
    QList<int> places;
    for (int i = 0; i < aList->count(); ++i)
        if (aIsNumber(aList->string(i))) {
            numbers->add(aList->string(i));
            places.append(i);
        }
    aConvert(numbers);
    for (int k = 0; k < places.size(); ++k)
        aList->setString(places.at(k), numbers->string(k));
    numbers->free();
}

// Any answer other than OK, closing the box included, counts as a refusal.
bool warnOkCancel(int aText)
{
    return vcl::messageDlg(ppLoadStr(aText), vcl::mtWarning, {vcl::mbOK, vcl::mbCancel}) == vcl::mrOk;
}
} // namespace

// ---- creation and destruction -----------------------------------------------------------------------

void TppCustomReport::describe(vcl::ClassBuilder<TppCustomReport> &b)
{
    // By the streaming convention a property that equals its declared default is not written, so
    // these defaults have to agree with the starting values of a new report. If they differ, a
    // stored report reads back with another setting.
    b.prop(QStringLiteral("AutoStop"), &TppCustomReport::AutoStop, &TppCustomReport::SetAutoStop).defaultValue(true);
    b.prop(QStringLiteral("Columns"), &TppCustomReport::Columns, &TppCustomReport::SetColumns).defaultValue(1);
    b.subObject(QStringLiteral("ColumnPositions"), &TppCustomReport::ColumnPositions,
                &TppCustomReport::SetColumnPositions);
    // Stored as "mmColumnWidth"; read from templates older than the thousandths.
    b.prop(QStringLiteral("ColumnWidth"), &TppCustomReport::ColumnWidth, &TppCustomReport::SetColumnWidth)
        .stored(false);
    b.prop(QStringLiteral("DataPipeline"), &TppCustomReport::DataPipeline, &TppCustomReport::SetDataPipeline);
    b.prop(QStringLiteral("NoDataBehaviors"), &TppCustomReport::NoDataBehaviors, &TppCustomReport::SetNoDataBehaviors)
        .defaultValue(TppNoDataBehaviors{ndBlankPage});
    b.event(QStringLiteral("OnEndColumn"), &TppCustomReport::OnEndColumn);
    b.event(QStringLiteral("OnEndFirstPass"), &TppCustomReport::OnEndFirstPass);
    b.event(QStringLiteral("OnEndPage"), &TppCustomReport::OnEndPage);
    b.event(QStringLiteral("OnEndSecondPass"), &TppCustomReport::OnEndSecondPass);
    b.event(QStringLiteral("OnNoData"), &TppCustomReport::OnNoData);
    // The cast turns a pointer to a field inherited from TppProducer into a pointer to a member of
    // this class, the type the other events in this list have.
    b.event(QStringLiteral("OnPrintingComplete"),
            static_cast<vcl::NotifyEvent TppCustomReport::*>(&TppProducer::OnPrintingComplete));
    b.event(QStringLiteral("OnSaveText"), static_cast<TppSaveTextEvent TppCustomReport::*>(&TppProducer::OnSaveText));
    b.event(QStringLiteral("OnStartColumn"), &TppCustomReport::OnStartColumn);
    b.event(QStringLiteral("OnStartFirstPass"), &TppCustomReport::OnStartFirstPass);
    b.event(QStringLiteral("OnStartPage"), &TppCustomReport::OnStartPage);
    b.event(QStringLiteral("OnStartSecondPass"), &TppCustomReport::OnStartSecondPass);
    b.prop(QStringLiteral("PageLimit"), &TppCustomReport::PageLimit, &TppCustomReport::SetPageLimit).defaultValue(0);
    b.prop(QStringLiteral("PassSetting"), &TppCustomReport::PassSetting, &TppCustomReport::SetPassSetting)
        .defaultValue(psOnePass);
    b.subObject(QStringLiteral("PrinterSetup"), &TppProducer::PrinterSetup, &TppProducer::SetPrinterSetup);
    b.prop(QStringLiteral("SaveAsTemplate"), &TppCustomReport::SaveAsTemplate, &TppCustomReport::SetSaveAsTemplate)
        .defaultValue(false);
    b.subObject(QStringLiteral("Template"), &TppCustomReport::Template, &TppCustomReport::SetTemplate);
    b.prop(QStringLiteral("Units"), &TppCustomReport::Units, &TppCustomReport::SetUnits).defaultValue(utInches);
}

// Builds the parts in the order they lean on each other: both position lists exist before the
// change handler that uses them is bound, and PrinterSetup is used only after the base part has
// run.
void TppCustomReport::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_columnPositions = vcl::make<vcl::StringList>();
    m_convertedColumnPositions = vcl::make<vcl::StringList>();
    // Callers edit this list in the report's units. A change is copied over the stored list and
    // the numbers there are turned into thousandths of a millimetre: with units in inches, "1" is
    // stored as 25400.
    m_convertedColumnPositions->onChange.bind([this](vcl::Object *) {
        // refreshColumnPositions fills this same list from the stored one. Without the guard a
        // mere look at the positions would convert them back, with rounding, and reset the report.
        if (m_refreshingPositions)
            return;
        m_columnPositions->assign(m_convertedColumnPositions);
        if (!isReadingOrLoading())
            convertPositionNumbers(m_columnPositions, isPositionInUnits, [this](vcl::StringList *aNumbers) {
                ppUnitsListToMMThousandths(aNumbers, m_units, axHorizontal, Printer());
            });
        Reset();
    });
    // The cast is unchecked, so the class that ppEngineClass gives has to descend from
    // TppCustomEngine. The engine exists only from here until destroy frees it, which is why
    // Reset, IncludeState and ExcludeState test the pointer.
    m_engine = static_cast<TppCustomEngine *>(ppEngineClass().newInstance(this));
    // The callbacks hold a plain this. destroy frees the engine while the report still exists, so
    // they do not outlive it.
    m_engine->EndPage = [this](TppCustomEngine *) { EndPage(); };
    m_engine->SendPage = [this](TppCustomEngine *) { SendPage(); };
    m_template = new TppReportTemplate;
    m_template->create(this);
    PrinterSetup()->setDocumentName(GetUserName());
    // A narrower page may leave components beyond its printable width: the layout check asks
    // before the page changes, and a refusal keeps the old page.
    PrinterSetup()->OnValidatePageDef.bind([this](vcl::Object *, TppPageDef *aPageDef, bool &aAllow) {
        PageDefChanging();
        // Only a change of printable width asks the question. A page that differs in height alone
        // goes through, as it cannot leave a component beyond the right edge.
        if (aAllow && aPageDef && aPageDef->mmPrintableWidth() != GetPageDef()->mmPrintableWidth())
            aAllow = CheckLayout(aPageDef->mmPrintableWidth(), kPageDefLayoutText);
    });
    // Registers interest in the closing of a pipeline, the event on which EventNotify drops the
    // cached pages.
    EventSet().set(kPipelineClosingEvent);
}

void TppCustomReport::destroy()
{
    // Comes first, while the cache managers and the parent report are still linked: after the next
    // loop there would be no manager left to empty. While the main report prints, this only notes
    // that a reset is owed.
    ResetCaches();
    for (TppCacheManager *manager : std::as_const(m_cacheManagers))
        RemoveNotify(manager);
    m_cacheManagers.clear();
    // The link is cut by hand and not through SetDataPipeline, which would repoint the components,
    // reset the report and send messages on behalf of an object that is going.
    if (m_dataPipeline) {
        m_dataPipeline->RemoveEventNotify(this);
        m_dataPipeline = nullptr;
    }
    // Sent before the menus, bands and engine go, so the receiver still finds the report whole.
    SendDesignerMessage(PPM_REPORTDESTROY, this);
    for (TppPopupMenu *menu : std::as_const(m_popupMenus))
        menu->free();
    m_popupMenus.clear();
    // A run in progress is told to stop before the bands it prints are taken away.
    if (m_engine && m_engine->Busy())
        m_engine->SetCancelled(true);
    // Bands last first; a group band goes with its group. A band or group its owner frees later
    // (the form going, which may free the report first: a subreport moved to a band that goes
    // before the band it was read on) leaves the report now, or it and its components would read
    // the freed report as they go.
    while (!m_bands.isEmpty()) {
        // The band leaves the list before it is freed. When it then reports its own removal,
        // RemoveBand does not find it and returns at once, with no sorting, message or reset on a
        // report that is going. The groups below are handled the same way.
        TppBand *band = m_bands.takeLast();
        if (isGroupBand(band))
            continue;
        if (band->hasState(vcl::csDestroying))
            band->SetReport(nullptr);
        else
            band->free();
    }
    while (!m_groups.isEmpty()) {
        TppGroup *group = m_groups.takeLast();
        if (group->hasState(vcl::csDestroying))
            group->SetReport(nullptr);
        else
            group->free();
    }
    m_bands.clear();
    // The pointer becomes null as well, so a Reset or a state change arriving during the rest of
    // the destruction finds no engine and passes it by.
    vcl::freeAndNil(m_engine);
    vcl::freeAndNil(m_template);
    // Freed before the stored list, because its change handler writes into that one.
    vcl::freeAndNil(m_convertedColumnPositions);
    vcl::freeAndNil(m_columnPositions);
    inherited::destroy();
}

// ---- bands ----------------------------------------------------------------------------------------------

void TppCustomReport::sortBands()
{
    // Rank keys are right-aligned numbers of equal width; a stable sort keeps equal keys (two bands
    // of one kind) in the order they were added.
    QList<std::pair<QString, TppBand *>> keyed;
    // Each rank is asked for once and kept beside its band, so the comparisons work on keys that
    // cannot change while the sort runs.
    keyed.reserve(m_bands.size());
    for (TppBand *band : std::as_const(m_bands))
        keyed.append({band->GetRank(), band});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    m_bands.clear();
    for (const auto &entry : std::as_const(keyed))
        m_bands.append(entry.second);
}

void TppCustomReport::AddBand(TppBand *aBand)
{
    // Null and a band already listed are ignored, so a band stands in the list once however often
    // it is added.
    if (!aBand || m_bands.contains(aBand))
        return;
    m_bands.append(aBand);
    // The band gets the report's owner, so the two are stored and freed with the same owner. A
    // report without an owner leaves the band's owner as it is.
    if (owner() && aBand->owner() != owner())
        aBand->ChangeOwner(owner());
    sortBands();
    // Posted, whereas RemoveBand sends: a new band may still be in the middle of joining the
    // report, while a removed one may be gone by the time a posted message arrives.
    if (isDesignState() && !hasState(vcl::csLoading))
        PostDesignerMessage(PPM_BANDADDED, aBand);
    Reset();
}

void TppCustomReport::RemoveBand(TppBand *aBand)
{
    // A band that is not listed ends the call here. destroy relies on this, as it takes bands out
    // of the list before freeing them.
    if (!m_bands.removeOne(aBand))
        return;
    sortBands();
    if (isDesignState() && !hasState(vcl::csLoading) && !hasState(vcl::csDestroying))
        SendDesignerMessage(PPM_BANDREMOVED, aBand);
    Reset();
}

TppBand *TppCustomReport::GetBand(TppBandTypeNo aType, int aGroupIndex) const
{
    // aGroupIndex counts only for the two group kinds. QList::value gives null for an index
    // outside the list, so a group that does not exist yields no band, not an error.
    if (aType == btGroupHeader || aType == btGroupFooter) {
        TppGroup *group = m_groups.value(aGroupIndex);
        if (!group)
            return nullptr;
        return aType == btGroupHeader ? group->HeaderBand() : group->FooterBand();
    }
    // Keeps the index into the class name table within its bounds for the test below.
    if (aType > btPageStyle)
        return nullptr;
    // With several bands of one kind, the first in rank order is the answer.
    for (TppBand *band : m_bands)
        if (isOfKind(band, aType))
            return band;
    return nullptr;
}

// Returns a named band that belongs to the owner but is not yet part of the report; the caller
// joins it with SetReport. The result is null when the class is not registered, is abstract or is
// no band, so callers have to test it.
TppBand *TppCustomReport::NewBandOfType(TppBandTypeNo aType)
{
    const vcl::ClassInfo *bandClass = vcl::ClassRegistry::getClass(QLatin1String(kBandClassNames[aType]));
    if (!bandClass || bandClass->isAbstract() || !bandClass->inheritsFrom(TppBand::staticClassInfo()))
        return nullptr;
    // In a report without an owner the report itself owns the new band, so there is still
    // something to free it.
    vcl::Component *bandOwner = owner() ? owner() : this;
    // Made without an owner so that it has its final name before it enters the owner's list of
    // components.
    auto *band = static_cast<TppBand *>(bandClass->newInstance(nullptr));
    try {
        QString name;
        GetNewComponentName(band, name);
        band->setName(name);
        bandOwner->insertComponent(band);
        QString userName;
        GetNewUserName(band, userName);
        band->SetUserName(userName);
    } catch (...) {
        // Nobody else holds the band at this point, so it has to be freed here when naming or
        // inserting it raises.
        band->free();
        throw;
    }
    return band;
}

void TppCustomReport::CreateDefaultBands()
{
    // Acts on an empty report only, so calling it again adds nothing to a report that has bands.
    if (!m_bands.isEmpty())
        return;
    BeginUpdate();
    try {
        // Bit n of m_defaultBands stands for band type n. With the column header as type 2 and the
        // column footer as type 6 the mask is 4 + 64 = 68; one column clears both bits and two or
        // more set them, whatever they were before.
        constexpr uint16_t kColumnBands = (1u << btColumnHeader) | (1u << btColumnFooter);
        if (m_columns < 2)
            m_defaultBands &= uint16_t(~kColumnBands);
        else
            m_defaultBands |= kColumnBands;
        for (int type = btHeader; type <= btPageStyle; ++type) {
            // Group bands are never made here, as they come with their group. The other kinds need
            // their bit set.
            if (type == btGroupHeader || type == btGroupFooter || !(m_defaultBands & (1u << type)))
                continue;
            if (GetBand(TppBandTypeNo(type), 0))
                continue;
            if (TppBand *band = NewBandOfType(TppBandTypeNo(type)))
                band->SetReport(this);
        }
    } catch (...) {
        // The bracket has to be closed on this path too, or the bulk update state would stay on.
        // The report counts as modified because some bands may have been added before the error.
        EndUpdate();
        SetModified(true);
        throw;
    }
    EndUpdate();
    SetModified(true);
}

// ---- groups ----------------------------------------------------------------------------------------------

void TppCustomReport::AddGroup(TppGroup *aGroup)
{
    if (!aGroup || m_groups.contains(aGroup))
        return;
    m_groups.append(aGroup);
    if (owner() && aGroup->owner() != owner())
        aGroup->ChangeOwner(owner());
    Reset();
}

void TppCustomReport::RemoveGroup(TppGroup *aGroup)
{
    if (!m_groups.removeOne(aGroup))
        return;
    // Taking a group out shifts the index of those after it, and the bands' ranks depend on that.
    // The bands are refreshed first, then sorted, and only then told of the move in a second loop,
    // so that each group sees the final order.
    for (TppGroup *group : std::as_const(m_groups))
        group->RefreshBands();
    sortBands();
    for (TppGroup *group : std::as_const(m_groups))
        group->NotifyBandsMoved();
    Reset();
}

void TppCustomReport::MoveGroup(TppGroup *aGroup, int aNewIndex)
{
    const int index = IndexOfGroup(aGroup);
    // A group of another report, a move to the same place and an index outside the list are
    // ignored.
    if (index < 0 || index == aNewIndex || aNewIndex < 0 || aNewIndex >= m_groups.size())
        return;
    // The group ends up at aNewIndex itself: with groups A, B, C, moving A to 2 gives B, C, A. The
    // steps after it follow the same order as in RemoveGroup.
    m_groups.move(index, aNewIndex);
    for (TppGroup *group : std::as_const(m_groups))
        group->RefreshBands();
    sortBands();
    for (TppGroup *group : std::as_const(m_groups))
        group->NotifyBandsMoved();
}

// ---- report modules ------------------------------------------------------------------------------------

void TppCustomReport::AddReportModule(TppRelative *aModule)
{
    // Modules are children in the relative tree. The test leaves one that is already here in its
    // place, since SetParent would take it out and append it at the end.
    if (aModule && aModule->Parent() != this)
        aModule->SetParent(this);
}

void TppCustomReport::RemoveReportModule(TppRelative *aModule)
{
    // A module of another report is left alone. Ours is detached and not freed, so whoever called
    // has to see to it from then on.
    if (aModule && aModule->Parent() == this)
        aModule->SetParent(nullptr);
}

TppRelative *TppCustomReport::FindReportModule(const vcl::ClassInfo &aClass) const
{
    // Descendants of aClass count as well, and the first match in child order wins.
    for (int i = 0; i < ChildCount(); ++i)
        if (GetChild(i)->classInfo().inheritsFrom(aClass))
            return GetChild(i);
    return nullptr;
}

// ---- settings ---------------------------------------------------------------------------------------------

TppPageDef *TppCustomReport::GetPageDef() const { return PrinterSetup()->PageDef(); }

// Column width and stored column positions need no conversion here: they are kept in thousandths
// of a millimetre and only their display follows the units.
void TppCustomReport::SetUnits(TppUnitType aUnits)
{
    m_units = aUnits;
    PrinterSetup()->SetUnits(aUnits);
    for (TppGroup *group : std::as_const(m_groups))
        group->SetUnits(aUnits);
    for (TppBand *band : std::as_const(m_bands))
        band->SetUnits(aUnits);
    if (!isReadingOrLoading())
        SendDesignerMessage(PPM_UNITSCHANGE, intptr_t(aUnits));
}

// Blank page and blank report exclude each other. When both are asked for, the one not held until
// now wins: holding blank page, a value with both becomes blank report. When neither is asked for,
// blank page is added. Blank page also rules out the message on the page, so a value of only
// ndMessageOnPage ends as ndBlankPage.
void TppCustomReport::SetNoDataBehaviors(TppNoDataBehaviors aValue)
{
    if (m_noDataBehaviors.contains(ndBlankPage) && aValue.contains(ndBlankReport))
        aValue -= ndBlankPage;
    if (m_noDataBehaviors.contains(ndBlankReport) && aValue.contains(ndBlankPage))
        aValue -= ndBlankReport;
    if (!aValue.contains(ndBlankPage) && !aValue.contains(ndBlankReport))
        aValue += ndBlankPage;
    if (aValue.contains(ndBlankPage))
        aValue -= ndMessageOnPage;
    m_noDataBehaviors = aValue;
    Reset();
}

void TppCustomReport::SetAutoStop(bool aValue)
{
    if (aValue == m_autoStop)
        return;
    m_autoStop = aValue;
    // The pages made end the detail where the old setting ended it: the next print makes them anew.
    Reset();
}

// Zero or less means no limit, as EndPage compares only when the value is above zero.
void TppCustomReport::SetPageLimit(int aValue)
{
    m_pageLimit = aValue;
    Reset();
}

void TppCustomReport::SetPassSetting(TppPassSettingType aValue)
{
    m_passSetting = aValue;
    SetModified(true);
    Reset();
}

void TppCustomReport::SetTemplate(TppCustomTemplate *aTemplate)
{
    // Settings are copied into the report's own template object. The caller keeps aTemplate, and a
    // null or the report's own template changes nothing.
    if (aTemplate && aTemplate != m_template)
        m_template->assign(aTemplate);
}

// Moves the event link from the old pipeline to the new one, tells a subreport that holds this
// report, and then repoints the parts that followed the old pipeline. Setting the pipeline it
// already has does nothing.
void TppCustomReport::SetDataPipeline(TppDataPipeline *aPipeline)
{
    if (aPipeline == m_dataPipeline)
        return;
    TppDataPipeline *old = m_dataPipeline;
    if (old)
        old->RemoveEventNotify(this);
    m_dataPipeline = aPipeline;
    if (m_dataPipeline)
        m_dataPipeline->AddEventNotify(this);
    if (TppSubReportIntf *sub = dynamic_cast<TppSubReportIntf *>(Parent()))
        sub->SetSubReportPipeline(aPipeline);
    if (aPipeline) {
        // A new pipeline is treated as changed data: Notify, finding it to be m_dataPipeline,
        // resets the report.
        Notify(aPipeline, ppopDataChange);
        if (m_reportDesigner)
            SendNotify(aPipeline, ppopDataChange);
    }
    // While the report or a template is read, only the link is made. Repointing components or
    // deriving AutoStop now would overwrite what is being read.
    if (isReadingOrLoading() || (State() & ppcsTemplateLoading))
        return;
    repointPipelines(old, aPipeline);
    // Without a pipeline no data ends the detail, so AutoStop is switched on; with one it is
    // switched off. Code that wants another value has to set it after the pipeline, as Transfer
    // does.
    m_autoStop = aPipeline == nullptr;
    Reset();
    SendDesignerMessage(PPM_REPORTPIPELINECHANGE, this);
}

void TppCustomReport::repointPipelines(TppDataPipeline *aOld, TppDataPipeline *aNew)
{
    // An empty field name passes, so a component not yet tied to a field can still take the new
    // pipeline.
    auto hasField = [](TppDataPipeline *p, const QString &aField) {
        return aField.isEmpty() || p->GetFieldForName(aField) != nullptr;
    };
    for (TppBand *band : std::as_const(m_bands)) {
        // A detail band with a pipeline of its own, other than the report's, is passed over with
        // its components, as they follow that one. The qualified call runs the TppBand version and
        // bypasses an override. m_dataPipeline already holds the new pipeline at this point.
        if (isOfKind(band, btDetail) && band->TppBand::GetDataPipeline() != nullptr &&
            band->GetDataPipeline() != m_dataPipeline)
            continue;
        for (int i = 0; i < band->ObjectCount(); ++i) {
            TppComponent *component = band->Objects(i);
            if (!component->IsDataAware() || !component->ParentDataPipeline())
                continue;
            // A component on the old pipeline moves in any case, also to null. One without a
            // pipeline takes the new one only if that has its field, and one on a third pipeline
            // stays.
            if (component->DataPipeline()) {
                if (component->DataPipeline() == aOld)
                    component->SetDataPipeline(aNew);
            } else if (aNew && hasField(aNew, component->DataField())) {
                component->SetDataPipeline(aNew);
            }
        }
    }
    for (TppGroup *group : std::as_const(m_groups)) {
        if (group->BreakType() != btDataField)
            continue;
        // For a group that breaks on a data field either condition is enough: it stood on the old
        // pipeline, or the new pipeline has its break field.
        if ((aOld && group->DataPipeline() == aOld) || (aNew && hasField(aNew, group->BreakName())))
            group->SetDataPipeline(aNew);
    }
}

void TppCustomReport::SetParentReport(TppCustomReport *aReport)
{
    if (aReport == m_parentReport)
        return;
    if (m_parentReport)
        RemoveNotify(m_parentReport);
    m_parentReport = aReport;
    if (m_parentReport) {
        // The notification is what lets Notify clear m_parentReport when the parent goes. The
        // designer is taken over from the parent; with a null parent the present designer stays.
        AddNotify(m_parentReport);
        SetReportDesigner(m_parentReport->ReportDesigner());
    }
}

// ---- pipelines ------------------------------------------------------------------------------------------

void TppCustomReport::GetDataPipelines(QList<TppDataPipeline *> &aList)
{
    // Nulls and repeats are left out, and entries the caller already has in the list stay. The
    // report's own pipeline is offered first, then the detail band's, then those of the components
    // in band order.
    auto add = [&aList](TppDataPipeline *p) {
        if (p && !aList.contains(p))
            aList.append(p);
    };
    add(m_dataPipeline);
    if (TppBand *detail = FindDetailBand())
        add(detail->GetDataPipeline());
    for (TppBand *band : std::as_const(m_bands))
        for (int i = 0; i < band->ObjectCount(); ++i) {
            QList<TppDataPipeline *> list;
            band->Objects(i)->GetDataPipelines(list);
            for (TppDataPipeline *p : std::as_const(list))
                add(p);
        }
}

void TppCustomReport::RenameDataField(TppDataPipeline *aPipeline, const QString &aOldName, const QString &aNewName)
{
    for (TppBand *band : std::as_const(m_bands))
        band->RenameDataField(aPipeline, aOldName, aNewName);
    // Group break names are renamed only when the field belongs to the report's pipeline, whereas
    // each band is given the pipeline and decides for itself.
    if (aPipeline && aPipeline == m_dataPipeline)
        for (TppGroup *group : std::as_const(m_groups))
            group->RenameDataField(aOldName, aNewName);
}

// The match is by user name, regardless of case, so a new pipeline can stand in for another object
// that carried the same name.
void TppCustomReport::ReplaceDataPipeline(TppDataPipeline *aPipeline, const QString &aUserName)
{
    if (m_dataPipeline && m_dataPipeline->GetUserName().compare(aUserName, Qt::CaseInsensitive) == 0)
        SetDataPipeline(aPipeline);
    for (TppBand *band : std::as_const(m_bands))
        band->ReplaceDataPipeline(aPipeline, aUserName);
    for (TppGroup *group : std::as_const(m_groups))
        group->ReplaceDataPipeline(aPipeline, aUserName);
}

void TppCustomReport::ResolveDataPipelines()
{
    // The pipelines find their masters first, then the report finds its own by the name kept from
    // reading, then bands and groups follow. A pipeline the report already has is not replaced.
    TppDataPipelineList list(this);
    for (int i = 0; i < list.count(); ++i)
        if (TppDataPipeline *p = list.GetPipeline(i))
            p->ResolveMasterDataPipeline(list);
    if (!m_dataPipeline && !m_dataPipelineName.isEmpty())
        if (TppDataPipeline *p = list.FindByName(m_dataPipelineName))
            SetDataPipeline(p);
    for (TppBand *band : std::as_const(m_bands))
        band->ResolveDataPipelines(&list);
    for (TppGroup *group : std::as_const(m_groups))
        group->ResolveDataPipeline(&list);
}

// ---- naming ----------------------------------------------------------------------------------------------

void TppCustomReport::setName(const QString &aNewName)
{
    const QString oldName = name();
    inherited::setName(aNewName);
    // A first name renames nothing. With an empty old name the prefix test would pass for each
    // part, and a band called DetailBand1 would be taken for one named after the report.
    if (isDesignState() && !oldName.isEmpty() && oldName != aNewName)
        renameByPrefix(oldName, aNewName);
    SendDesignerMessage(PPM_NAMECHANGE, this);
}

void TppCustomReport::renameByPrefix(const QString &aOldName, const QString &aNewName)
{
    // Only names made from the report's name are renamed: the old name followed by the short class
    // name of the object ("ppReport1DetailBand1"), never a longer report name ("ppReport10Label1").
    // The new names are checked first, so a clash leaves every name as it was.
    QList<std::pair<vcl::Component *, QString>> renames;
    auto collect = [&](vcl::Component *aObject) {
        const QString current = aObject->name();
        if (!current.startsWith(aOldName) || current.size() == aOldName.size())
            return;
        // From ppReport1 to Sales, "ppReport1DetailBand1" leaves "DetailBand1" and becomes
        // "SalesDetailBand1". "ppReport10Label1" leaves "0Label1", which does not begin with its
        // class name, so it is kept.
        const QString rest = current.mid(aOldName.size());
        if (!rest.startsWith(ppGetShortClassName(aObject)))
            return;
        renames.append({aObject, aNewName + rest});
    };
    for (TppGroup *group : std::as_const(m_groups))
        collect(group);
    for (TppBand *band : std::as_const(m_bands)) {
        collect(band);
        for (int i = 0; i < band->ObjectCount(); ++i)
            collect(band->Objects(i));
    }
    // An object without an owner has no neighbours to clash with, and finding the object itself
    // under the new name is no clash.
    for (const auto &[object, newName] : std::as_const(renames))
        if (vcl::Component *holder = object->owner())
            if (vcl::Component *other = holder->findComponent(newName); other && other != object)
                throw vcl::EComponentError(QStringLiteral("A component named %1 already exists").arg(newName));
    for (const auto &[object, newName] : std::as_const(renames))
        object->setName(newName);
}

TppCommunicator *TppCustomReport::FindUserName(const QString &aUserName) const
{
    // This report, its bands, their components and its groups answer first, then whatever else the
    // owner holds. Most names have no holder or one: the index of user names answers those without
    // walking the bands; several holders keep the walk, which decides who comes first.
    const QList<TppCommunicator *> holders = ppUserNameHolders(aUserName);
    if (holders.isEmpty())
        return nullptr;
    // A single holder is accepted only if it is this report or one of its parts; otherwise the
    // base search below decides.
    if (holders.size() == 1) {
        TppCommunicator *holder = holders.first();
        if (holder == this)
            return holder;
        if (auto *band = dynamic_cast<TppBand *>(holder); band && m_bands.contains(band))
            return holder;
        if (auto *component = dynamic_cast<TppComponent *>(holder); component && m_bands.contains(component->Band()))
            return holder;
        if (auto *group = dynamic_cast<TppGroup *>(holder); group && m_groups.contains(group))
            return holder;
    } else {
        auto same = [&aUserName](const TppCommunicator *c) {
            return c->GetUserName().compare(aUserName, Qt::CaseInsensitive) == 0;
        };
        if (same(this))
            return const_cast<TppCustomReport *>(this);
        for (TppBand *band : m_bands) {
            if (same(band))
                return band;
            for (int i = 0; i < band->ObjectCount(); ++i)
                if (same(band->Objects(i)))
                    return band->Objects(i);
        }
        for (TppGroup *group : m_groups)
            if (same(group))
                return group;
    }
    // The base search may come upon a band, component or group of another report. This report's
    // own parts have been looked at above, so such a find is turned down.
    TppCommunicator *found = inherited::FindUserName(aUserName);
    if (dynamic_cast<TppBand *>(found) || dynamic_cast<TppComponent *>(found) || dynamic_cast<TppGroup *>(found))
        return nullptr;
    return found;
}

void TppCustomReport::GetNewUserName(vcl::Component *aComponent, QString &aName) const
{
    // A band that already has a user name keeps it; numbering is for components and bands still
    // without one.
    if (auto *band = dynamic_cast<TppBand *>(aComponent); band && !band->GetUserName().isEmpty()) {
        aName = band->GetUserName();
        return;
    }
    const QString base = ppGetShortClassName(aComponent);
    QList<int> numbers;
    // Collects the numbers in use behind the base name, each once, and leaves out the component
    // being named so that it does not block its own number.
    auto consider = [&](const TppCommunicator *c) {
        int number = 0;
        if (c != aComponent && ppIsNumberedUserName(base, c, number) && !numbers.contains(number))
            numbers.append(number);
    };
    // Subreports are numbered across this report and the child reports below it, so two of them at
    // different depths do not get the same name. Other components are compared only with those of
    // their class on this report's bands.
    if (asSubReport(aComponent)) {
        QList<TppChildReportEntry> entries;
        GetSubReports(entries);
        // The subreports themselves sit on the bands of the report and its child reports.
        for (TppSubReportIntf *sub : SubReports())
            consider(sub->SubReportComponent());
        for (const TppChildReportEntry &entry : std::as_const(entries))
            for (TppSubReportIntf *sub : entry.Report->SubReports())
                consider(sub->SubReportComponent());
    } else {
        for (TppBand *band : m_bands)
            for (int i = 0; i < band->ObjectCount(); ++i)
                if (band->Objects(i)->classInfo().inheritsFrom(aComponent->classInfo()))
                    consider(band->Objects(i));
    }
    // The lowest gap is taken. With 1, 2, 4 in use the third place holds 4 where 3 is expected, so
    // the new number is 3; with 1, 2, 3 there is no gap and the count plus one gives 4.
    std::sort(numbers.begin(), numbers.end());
    int next = int(numbers.size()) + 1;
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers.at(i) != i + 1) {
            next = i + 1;
            break;
        }
    aName = base + QString::number(next);
}

// ---- generation ------------------------------------------------------------------------------------------

void TppCustomReport::EndPage()
{
    // The event comes before the comparison, so a handler can still change PageLimit for this
    // page. With a limit of 3 the engine is stopped as soon as AbsolutePageNo has reached 3.
    DoOnEndPage();
    if (m_pageLimit > 0 && m_engine->AbsolutePageNo() >= m_pageLimit)
        m_engine->PageLimitReached();
}

void TppCustomReport::ForgetPreparedTraversal()
{
    // Which master records a run skips for want of details is the run's own: it depends on the
    // details this report reads. A pipeline keeps what the last PrepareTraversal collected, though,
    // from this report's earlier run or from another report's on the same pipelines (one reading
    // a master's linked details where this one reads the master alone). Skipping for those before
    // this run prepares its own traversal would leave a master with no details at all at its end
    // and marked without records, where the run, on a form where nothing printed before, stands
    // on its first record: its first page would follow the other run (no page where the report
    // prints its master's records, or a page where it finds no data).
    QList<TppDataPipeline *> pipelines;
    GetDataPipelines(pipelines);
    for (TppDataPipeline *pipeline : std::as_const(pipelines))
        pipeline->ForgetDetailPipelines();
}

void TppCustomReport::BeforeFirstGeneration()
{
    // The loop runs over a copy of the list, so a band that adds or removes bands in its hook does
    // not upset it. The other generation hooks do the same.
    for (TppBand *band : QList<TppBand *>(m_bands))
        band->BeforeFirstGeneration();
    for (TppGroup *group : QList<TppGroup *>(m_groups))
        group->BeforeFirstGeneration();
}

void TppCustomReport::BeforeGeneration()
{
    for (TppBand *band : QList<TppBand *>(m_bands))
        band->BeforeGeneration();
    for (TppGroup *group : QList<TppGroup *>(m_groups))
        group->BeforeGeneration();
}

void TppCustomReport::EndFirstPass()
{
    // Only variables act on the end of the first pass; the component base offers no hook for it
    // yet, so there is no one to tell.
}

void TppCustomReport::EndReport()
{
    for (TppBand *band : QList<TppBand *>(m_bands))
        band->EndReport();
}

bool TppCustomReport::IsLastPage() const
{
    // The question goes to the main report's engine, as a child report prints inside the main
    // report's pages. The const_cast is needed because MainReport is not const.
    auto *self = const_cast<TppCustomReport *>(this);
    TppCustomReport *main = self->MainReport();
    return main && main->m_engine->LastPage();
}

// Does not return: it stops a running engine, then raises EPrintError with the general text, a
// blank line and the message of aError.
void TppCustomReport::PrintError(const vcl::Exception &aError)
{
    if (m_engine->Busy())
        m_engine->SetCancelled(true);
    throw EPrintError(PrintErrorText(aError.message()));
}

QString TppCustomReport::PrintErrorText(const QString &aMessage)
{
    return ppLoadStr(kPrintErrorText) + QStringLiteral("\r\n\r\n") + aMessage;
}

bool TppCustomReport::HasNonScreenDevice() const
{
    auto *self = const_cast<TppCustomReport *>(this);
    TppCustomReport *main = self->MainReport();
    TppPublisher *publisher = main ? main->Publisher() : nullptr;
    if (!publisher)
        return false;
    // The exact class name is compared, regardless of case, so a descendant of TppScreenDevice
    // counts as another device. Without a publisher the answer is false.
    for (int i = 0; i < publisher->DeviceCount(); ++i)
        if (publisher->Device(i)->className().compare(QLatin1String("TppScreenDevice"), Qt::CaseInsensitive) != 0)
            return true;
    return false;
}

void TppCustomReport::Reset()
{
    // The base part runs in any case; only the engine and the pages already published depend on
    // the conditions below.
    inherited::Reset();
    // An engine making pages goes on with its run whatever changed meanwhile (its own moves through
    // the data, as it makes a page again from where the page before ended, announce themselves as
    // data changes): the pages the publisher kept are that run's and stay kept with it. Dropped
    // here, every page move in the preview would lose them, and the pages shown again be made again.
    if (!isReadingOrLoading() && !Producing() && m_engine && !m_engine->Busy() && !hasState(vcl::csDestroying)) {
        m_engine->Reset();
        dropPublishedPages();
    }
}

void TppCustomReport::dropPublishedPages()
{
    // The publisher keeps the pages of the run that was just reset: a device asking for pages
    // straight from the publisher (a page list, a single page) would be served those, made with
    // what changed or went, instead of pages of the new run. A print through the report drops
    // them when its job starts; a device's own request does not go through there.
    if (TppPublisher *publisher = Publisher())
        publisher->ClearPages();
}

// These methods ask this report's own engine and do not test the pointer, so they may be called
// only between create and destroy.
int TppCustomReport::AbsolutePageNo() const { return m_engine->AbsolutePageNo(); }
int TppCustomReport::AbsolutePageCount() const { return m_engine->AbsolutePageCount(); }
int TppCustomReport::PageNo() const { return m_engine->GetPageNo(); }
int TppCustomReport::PageCount() const { return m_engine->GetPageCount(); }
int TppCustomReport::CurrentColumn() const { return m_engine->CurrentColumn(); }
bool TppCustomReport::FirstPass() const { return m_engine->EngineState() & esFirstPass; }
bool TppCustomReport::SecondPass() const { return m_engine->EngineState() & esSecondPass; }
bool TppCustomReport::DonePrinting() const { return m_engine->DonePrinting(); }
void TppCustomReport::Stop() { m_engine->Stop(); }
void TppCustomReport::PageLimitReached() { m_engine->PageLimitReached(); }

bool TppCustomReport::IsGeneratingNewPage() const
{
    TppCustomReport *main = const_cast<TppCustomReport *>(this)->MainReport();
    // Without a main report the page counts as new, and PageHasContent below likewise answers that
    // it is empty.
    return !main || main->m_engine->IsNewPage();
}

bool TppCustomReport::PageHasContent() const
{
    TppCustomReport *main = const_cast<TppCustomReport *>(this)->MainReport();
    return main && main->m_engine->GetPageHasContent();
}

// ---- events --------------------------------------------------------------------------------------------

void TppCustomReport::DoOnEndColumn()
{
    // The report's own handler runs first, then the listeners registered for the event, so
    // listeners see what the handler changed. The other DoOn methods keep this order.
    if (OnEndColumn)
        OnEndColumn(this);
    SendEventNotify(this, ciReportEndColumn, nullptr);
}

void TppCustomReport::DoOnEndFirstPass()
{
    if (OnEndFirstPass)
        OnEndFirstPass(this);
    SendEventNotify(this, ciReportEndFirstPass, nullptr);
}

void TppCustomReport::DoOnEndPage()
{
    if (OnEndPage)
        OnEndPage(this);
    SendEventNotify(this, ciReportEndPage, nullptr);
}

void TppCustomReport::DoOnEndSecondPass()
{
    if (OnEndSecondPass)
        OnEndSecondPass(this);
    SendEventNotify(this, ciReportEndSecondPass, nullptr);
}

void TppCustomReport::DoOnStartColumn()
{
    if (OnStartColumn)
        OnStartColumn(this);
    SendEventNotify(this, ciReportStartColumn, nullptr);
}

void TppCustomReport::DoOnStartFirstPass()
{
    if (OnStartFirstPass)
        OnStartFirstPass(this);
    SendEventNotify(this, ciReportStartFirstPass, nullptr);
}

void TppCustomReport::DoOnStartPage()
{
    if (OnStartPage)
        OnStartPage(this);
    SendEventNotify(this, ciReportStartPage, nullptr);
}

void TppCustomReport::DoOnStartSecondPass()
{
    if (OnStartSecondPass)
        OnStartSecondPass(this);
    SendEventNotify(this, ciReportStartSecondPass, nullptr);
}

void TppCustomReport::DoOnNoData(vcl::Object *aDialog, bool &aShowDialog, vcl::Object *aDrawCommand,
                                 bool &aAddDrawCommand)
{
    if (OnNoData)
        OnNoData(this, aDialog, aShowDialog, aDrawCommand, aAddDrawCommand);
    // The parameter list is given the addresses of these copies, taken after OnNoData has run, so
    // a listener starts from what the handler left. They have to live until SendEventNotify
    // returns.
    vcl::Object *dialog = aDialog;
    bool showDialog = aShowDialog;
    vcl::Object *drawCommand = aDrawCommand;
    bool addDrawCommand = aAddDrawCommand;
    TraParamList params;
    params.AddParam(QStringLiteral("aDialog"), dkClass, nullptr, QString(), false, false);
    params.AddParam(QStringLiteral("aShowDialog"), dkBoolean, nullptr, QString(), false, true);
    params.AddParam(QStringLiteral("aDrawCommand"), dkClass, nullptr, QString(), false, false);
    params.AddParam(QStringLiteral("aAddDrawCommand"), dkBoolean, nullptr, QString(), false, true);
    params.SetParamData(0, &dialog);
    params.SetParamData(1, &showDialog);
    params.SetParamData(2, &drawCommand);
    params.SetParamData(3, &addDrawCommand);
    SendEventNotify(this, ciReportNoData, &params);
    // Only the two flags travel back to the caller; a changed dialog or draw command object would
    // not.
    aShowDialog = showDialog;
    aAddDrawCommand = addDrawCommand;
}

// ---- state ---------------------------------------------------------------------------------------------

void TppCustomReport::IncludeState(uint16_t aStates)
{
    // Each part holds the state bits itself, so a change has to be carried to all of them.
    // ExcludeState must visit the same parts, or a bit would stay set on one it misses.
    inherited::IncludeState(aStates);
    for (TppBand *band : std::as_const(m_bands))
        band->IncludeState(aStates);
    for (TppGroup *group : std::as_const(m_groups))
        group->IncludeState(aStates);
    if (m_engine)
        m_engine->IncludeState(aStates);
    for (int i = 0; i < ChildCount(); ++i)
        GetChild(i)->IncludeState(aStates);
}

void TppCustomReport::ExcludeState(uint16_t aStates)
{
    inherited::ExcludeState(aStates);
    for (TppBand *band : std::as_const(m_bands))
        band->ExcludeState(aStates);
    for (TppGroup *group : std::as_const(m_groups))
        group->ExcludeState(aStates);
    if (m_engine)
        m_engine->ExcludeState(aStates);
    for (int i = 0; i < ChildCount(); ++i)
        GetChild(i)->ExcludeState(aStates);
}

void TppCustomReport::BeginUpdate()
{
    // The state is a single bit and not a counter: when pairs are nested, the inner EndUpdate
    // already ends the bulk update.
    IncludeState(ppcsBulkUpdate);
    SendDesignerMessage(PPM_BEGINUPDATE, this);
}

void TppCustomReport::EndUpdate()
{
    // The state is cleared before the message goes out, so a designer that redraws on it finds the
    // report out of its bulk update.
    ExcludeState(ppcsBulkUpdate);
    SendDesignerMessage(PPM_ENDUPDATE, this);
}

void TppCustomReport::Activate()
{
    inherited::Activate();
    // Activate may be called repeatedly during one print; the flag sees to it that the
    // before-print event goes out once until Deactivate clears it.
    if (!m_active) {
        m_active = true;
        SendEventNotify(this, ciReportBeforePrint, nullptr);
    }
    // Set before the walk, so that after an error part way Deactivate still goes through the child
    // reports.
    m_childrenActivated = true;
    QList<TppChildReportEntry> children;
    GetChildReports(children);
    for (const TppChildReportEntry &child : std::as_const(children))
        child.Report->Activate();
}

void TppCustomReport::Deactivate()
{
    // Undoes Activate in the opposite order: children first, then the report's own event, then the
    // base part. The flag spares looking for subreports when no child has been activated. The
    // children are looked up anew, not remembered.
    if (m_childrenActivated) {
        m_childrenActivated = false;
        QList<TppChildReportEntry> children;
        GetChildReports(children);
        for (const TppChildReportEntry &child : std::as_const(children))
            child.Report->Deactivate();
    }
    if (m_active) {
        m_active = false;
        SendEventNotify(this, ciReportAfterPrint, nullptr);
    }
    inherited::Deactivate();
}

// ---- page-state caches ---------------------------------------------------------------------------------

void TppCustomReport::AddCacheManager(TppCacheManager *aManager)
{
    if (!aManager || m_cacheManagers.contains(aManager))
        return;
    m_cacheManagers.append(aManager);
    // With this link Notify takes the manager off the list when it is freed, and no dead pointer
    // stays behind.
    AddNotify(aManager);
}

void TppCustomReport::RemoveCacheManager(TppCacheManager *aManager)
{
    if (m_cacheManagers.removeOne(aManager))
        RemoveNotify(aManager);
}

// Gives out the engine, the groups, then each band followed by its components, and after that the
// same for each child report, so one call covers the whole tree below this report.
void TppCustomReport::GetCacheables(const std::function<void(TppCacheable *)> &aProc)
{
    if (m_engine)
        aProc(m_engine);
    for (TppGroup *group : std::as_const(m_groups))
        aProc(group);
    for (TppBand *band : std::as_const(m_bands)) {
        aProc(band);
        for (int i = 0; i < band->ObjectCount(); ++i)
            aProc(band->Objects(i));
    }
    for (TppSubReportIntf *sub : SubReports())
        if (TppCustomReport *child = sub->ChildReport())
            child->GetCacheables(aProc);
}

void TppCustomReport::CancelPageRequest()
{
    if (m_engine)
        m_engine->SetCancelled(true);
}

void TppCustomReport::ResetCaches()
{
    // A pipeline, band or component the pages depend on went while the report prints: emptied
    // now, the next page would start from nothing in the middle of the run and the run would never
    // end. The pages printed so far stay as they are; the next run starts afresh.
    if (TppCustomReport *main = MainReport(); main && main->Printing()) {
        // The debt is noted on the main report, whichever report was asked, because the main
        // report's ResetAfterPageRequest and TakeOwedCachesReset settle it.
        main->m_cachesResetOwed = true;
        return;
    }
    // The parent's caches also hold the state of this report's objects, which GetCacheables hands
    // up, so they have to go too. DiscardFrom(0) leaves no page.
    if (m_parentReport)
        m_parentReport->ResetCaches();
    for (TppCacheManager *manager : QList<TppCacheManager *>(m_cacheManagers))
        manager->DiscardFrom(0);
}

void TppCustomReport::ResetAfterPageRequest()
{
    // Does nothing while printing goes on, so the debt stays until a call after the run. Once
    // paid, the engine starts afresh and the published pages go with the caches they were made
    // from.
    if (!m_cachesResetOwed || Printing())
        return;
    m_cachesResetOwed = false;
    ResetCaches();
    m_engine->Reset();
    dropPublishedPages();
}

// Settles the debt at once, even during a print. It calls DiscardCachesFrom because ResetCaches
// would only note the debt again, and it leaves the engine alone. The result tells the caller
// whether anything was dropped.
bool TppCustomReport::TakeOwedCachesReset()
{
    if (!m_cachesResetOwed)
        return false;
    m_cachesResetOwed = false;
    DiscardCachesFrom(0);
    dropPublishedPages();
    return true;
}

void TppCustomReport::WithEveryStoreOf(TppCacheable *aObject, const std::function<void()> &aProc)
{
    // The object's place in its current cache is remembered because the visits below may point it
    // at other records; all four values are put back afterwards.
    vcl::Stream *const stream = aObject->CacheStream();
    const int position = aObject->CachePosition();
    const int count = aObject->CacheCount();
    const int pageCount = aObject->CachePageCount();
    bool held = false;
    // Climbs from this report to the topmost one, as an object of a child report can have records
    // in the managers of each report above it. aProc may therefore run several times.
    for (TppCustomReport *report = this; report; report = report->ParentReport())
        for (TppCacheManager *manager : QList<TppCacheManager *>(report->CacheManagers()))
            manager->WithRecordsOf(aObject, [&] {
                held = true;
                aProc();
            });
    aObject->SetCacheStream(stream);
    aObject->SetCachePosition(position);
    aObject->SetCacheCount(count);
    aObject->SetCachePageCount(pageCount);
    // An object given its records by hand, in no cache of the reports, rewrites them where it points.
    if (!held)
        aProc();
}

void TppCustomReport::DiscardCachesFrom(int aPageNo)
{
    // Unlike ResetCaches this acts at once, printing or not, and only on this report's managers.
    for (TppCacheManager *manager : QList<TppCacheManager *>(m_cacheManagers))
        manager->DiscardFrom(aPageNo);
}

void TppCustomReport::EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams)
{
    inherited::EventNotify(aCommunicator, aEventID, aParams);
    // Only the report's own pipeline matters here. During a print its closing is passed over
    // altogether and is not noted as an owed reset either.
    if (aEventID == kPipelineClosingEvent && aCommunicator == m_dataPipeline && !isMainPrinting())
        ResetCaches();
}

// ---- subreports ----------------------------------------------------------------------------------------

QList<TppSubReportIntf *> TppCustomReport::SubReports() const
{
    // Asked after every change of layout (the engine's reset deactivates the child reports): a band
    // without subreports is not walked.
    QList<TppSubReportIntf *> list;
    for (TppBand *band : m_bands) {
        if (!band->HasSubReports())
            continue;
        for (int i = 0; i < band->ObjectCount(); ++i)
            if (TppSubReportIntf *sub = band->Objects(i)->AsSubReport())
                list.append(sub);
    }
    return list;
}

void TppCustomReport::GetChildReports(QList<TppChildReportEntry> &aList) const
{
    for (TppSubReportIntf *sub : SubReports())
        if (TppCustomReport *child = sub->ChildReport())
            aList.append({sub->SubReportCaption(), child});
}

// Goes depth first, each child before its own children: with children B and D, where B holds C,
// the list becomes B, C, D. GetChildReports gives only B and D.
void TppCustomReport::GetSubReports(QList<TppChildReportEntry> &aList) const
{
    for (TppSubReportIntf *sub : SubReports())
        if (TppCustomReport *child = sub->ChildReport()) {
            aList.append({sub->SubReportCaption(), child});
            child->GetSubReports(aList);
        }
}

TppComponent *TppCustomReport::FindComponentByName(const QString &aName, int &aBandIndex, int &aComponentIndex) const
{
    for (int b = 0; b < m_bands.size(); ++b) {
        int index = -1;
        if (TppComponent *component = m_bands.at(b)->FindObjectByName(aName, index)) {
            aBandIndex = b;
            aComponentIndex = index;
            return component;
        }
    }
    // Both indexes are -1 when nothing is found. Otherwise they hold until the bands are sorted
    // again or the band's components change.
    aBandIndex = -1;
    aComponentIndex = -1;
    return nullptr;
}

// ---- designer link ----------------------------------------------------------------------------------

bool TppCustomReport::isMainPrinting() const
{
    TppCustomReport *main = const_cast<TppCustomReport *>(this)->MainReport();
    return main && main->Printing();
}

void TppCustomReport::SendDesignerMessage(uint32_t aMsg, intptr_t aLParam)
{
    // Without a designer, or while the main report prints, the message is dropped and not kept for
    // later. Printing would otherwise flood the designer with changes.
    if (!m_reportDesigner || isMainPrinting())
        return;
    ppSendDesignerMessage(m_reportDesigner, aMsg, ppDesignerWParam, aLParam);
}

void TppCustomReport::SendDesignerMessage(uint32_t aMsg, vcl::Component *aObject)
{
    // The pointer travels as a plain number, so this form suits a message that is sent.
    // PostDesignerMessage takes the object itself.
    SendDesignerMessage(aMsg, reinterpret_cast<intptr_t>(aObject));
}

void TppCustomReport::PostDesignerMessage(uint32_t aMsg, vcl::Component *aObject)
{
    if (!m_reportDesigner || isMainPrinting())
        return;
    // The posted message carries the band's liveness: a band freed before it arrives is dropped.
    ppPostDesignerMessage(m_reportDesigner, aMsg, ppDesignerWParam, aObject);
}

void TppCustomReport::SetReportDesigner(TppComponentDesigner *aDesigner)
{
    if (aDesigner == m_reportDesigner)
        return;
    // Goes to the old designer while it is still set; the message after the change goes to the new
    // one. If either is null, its message is dropped.
    SendDesignerMessage(PPM_DESIGNERCHANGING, this);
    m_reportDesigner = aDesigner;
    SetComponentDesigner(aDesigner);
    SendDesignerMessage(PPM_DESIGNERSET, this);
    for (TppSubReportIntf *sub : SubReports())
        if (TppCustomReport *child = sub->ChildReport())
            child->SetReportDesigner(aDesigner);
}

void TppCustomReport::CreateDesignControls()
{
    // Two states with different lives: ppcsDesignControls stays on until FreeDesignControls, while
    // ppcsCreatingDesignControls holds only during the loop.
    IncludeState(ppcsDesignControls | ppcsCreatingDesignControls);
    for (TppBand *band : QList<TppBand *>(m_bands))
        band->CreateDesignControl();
    ExcludeState(ppcsCreatingDesignControls);
}

void TppCustomReport::FreeDesignControls()
{
    // The state goes before the controls do, so a band asked in between does not claim controls
    // that are already partly gone.
    ExcludeState(ppcsDesignControls | ppcsDesignLiveData);
    for (TppBand *band : QList<TppBand *>(m_bands))
        band->FreeDesignControl();
    for (TppPopupMenu *menu : std::as_const(m_popupMenus))
        menu->free();
    m_popupMenus.clear();
}

// The key is the address of the class description, so only the exact class finds its menu; a
// descendant gets null.
TppPopupMenu *TppCustomReport::FindPopupMenu(const vcl::ClassInfo &aClass) const { return m_popupMenus.value(&aClass); }

void TppCustomReport::CachePopupMenu(const vcl::ClassInfo &aClass, TppPopupMenu *aMenu)
{
    // The report owns the cached menus, so a menu that is replaced is freed here. Caching the same
    // menu again must not free it, hence the comparison.
    if (TppPopupMenu *old = m_popupMenus.value(&aClass); old && old != aMenu)
        old->free();
    m_popupMenus.insert(&aClass, aMenu);
}

void TppCustomReport::ColumnsChanged()
{
    for (TppBand *band : std::as_const(m_bands))
        band->ResizeDesignControl();
    PostDesignerMessage(PPM_PAGELAYOUTCHANGE, nullptr);
    Reset();
}

void TppCustomReport::LanguageChanged()
{
    inherited::LanguageChanged();
    for (TppPopupMenu *menu : std::as_const(m_popupMenus)) {
        menu->SetLanguageIndex(LanguageIndex());
        // An item's tag holds the number of its text. Items with tag 0 have none and keep their
        // caption.
        for (int i = 0; i < menu->ItemCount(); ++i)
            if (TppMenuItem *item = menu->Item(i); item->tag() != 0)
                item->SetCaption(ppLoadStr(int(item->tag())));
    }
    for (TppBand *band : std::as_const(m_bands))
        band->LanguageChanged();
    // The template's read-error and database dialogs speak the report's language.
    if (auto *storage = dynamic_cast<TppTemplate *>(m_template))
        storage->SetLanguageIndex(LanguageIndex());
    // The cast picks the overload that takes a number, as a bare 0 also converts to a null
    // component pointer.
    SendDesignerMessage(PPM_LANGUAGECHANGE, intptr_t(0));
    SendNotify(this, ppopLanguageChange);
}

void TppCustomReport::PrinterSetupChanged()
{
    inherited::PrinterSetupChanged();
    // The setup may have come with other units, so the report's own are set again before it is
    // passed on to the subreports that share it.
    PrinterSetup()->SetUnits(m_units);
    for (TppSubReportIntf *sub : SubReports())
        if (sub->ParentPrinterSetup())
            if (TppCustomReport *child = sub->ChildReport())
                child->SetPrinterSetup(PrinterSetup());
}

void TppCustomReport::PageDefChanged()
{
    inherited::PageDefChanged();
    ColumnsChanged();
}

bool TppCustomReport::CheckLayout(int aWidth, int aMessage)
{
    // Without a designer nobody can be asked, so the layout passes and no component is removed.
    if (!m_reportDesigner)
        return true;
    auto beyond = [this, aWidth](TppBand *aBand, TppComponent *aComponent) {
        // In a report with several columns a column-wide band is measured against the column
        // width, not the page. Callers changing the columns must therefore set m_columns and
        // m_mmColumnWidth before the check.
        const int limit = aBand->IsColumnWide() && m_columns > 1 ? m_mmColumnWidth : aWidth;
        // Only the left edge counts: with a limit of 100000 a component starting at 100000 stays,
        // even if it reaches further right, and one starting at 100001 is beyond.
        return aComponent->mmLeft() > limit;
    };
    bool found = false;
    for (TppBand *band : std::as_const(m_bands))
        for (int i = 0; i < band->ObjectCount() && !found; ++i)
            found = beyond(band, band->Objects(i));
    if (!found)
        return true;
    if (!warnOkCancel(aMessage))
        return false;
    // After an OK the components beyond the limit are deleted. They are collected first, because
    // freeing one shortens the band's list and would shift the indexes of the loop.
    for (TppBand *band : QList<TppBand *>(m_bands)) {
        QList<TppComponent *> doomed;
        for (int i = 0; i < band->ObjectCount(); ++i)
            if (beyond(band, band->Objects(i)))
                doomed.append(band->Objects(i));
        for (TppComponent *component : std::as_const(doomed))
            component->free();
    }
    return true;
}

// ---- columns -------------------------------------------------------------------------------------------

void TppCustomReport::freeColumnBands()
{
    // The loop ends because a freed band leaves the report through RemoveBand, so GetBand no
    // longer finds it.
    for (TppBandTypeNo type : {btColumnHeader, btColumnFooter})
        while (TppBand *band = GetBand(type, 0))
            band->free();
}

void TppCustomReport::SetColumns(int aValue)
{
    // Both old values are kept because CheckLayout needs the new ones in place; a refusal puts the
    // old ones back at the end.
    const int oldColumns = m_columns;
    const int oldWidth = m_mmColumnWidth;
    m_columns = qMax(aValue, 1);
    // While being read only the count is taken, at least 1. The width arrives as a value of its
    // own and must not be overwritten.
    if (isReadingOrLoading())
        return;
    const int printable = GetPageDef()->mmPrintableWidth();
    bool passed = true;
    if (m_columns >= 2) {
        // Whole division: a printable width of 197000 with 3 columns gives 65666, and the
        // remaining 2 thousandths are left at the right.
        m_mmColumnWidth = printable / m_columns;
        passed = CheckLayout(printable, kColumnsLayoutText);
        // A report that has its column bands already keeps them: a second pair would sort equal
        // with the first and never print.
        if (passed && !isDesignState() && oldColumns == 1 && !m_bands.isEmpty()) {
            for (TppBandTypeNo type : {btColumnHeader, btColumnFooter})
                if (!GetBand(type, 0))
                    if (TppBand *band = NewBandOfType(type))
                        band->SetReport(this);
        }
    } else {
        // One column is the whole printable width, with or without a designer: a narrower width
        // left from the columns would go on printing in it.
        m_mmColumnWidth = printable;
        TppBand *header = GetBand(btColumnHeader, 0);
        TppBand *footer = GetBand(btColumnFooter, 0);
        // Going back to one column removes the column bands. The user is asked only when a
        // designer is linked and at least one of the two bands holds components, and the text
        // names which.
        if (oldColumns > 1 && header && footer) {
            const bool headerUsed = header->ObjectCount() > 0;
            const bool footerUsed = footer->ObjectCount() > 0;
            if (m_reportDesigner && (headerUsed || footerUsed))
                passed = warnOkCancel(headerUsed && footerUsed ? kBothColumnBandsText
                                      : headerUsed             ? kColumnHeaderInUseText
                                                               : kColumnFooterInUseText);
            if (passed && !isDesignState())
                freeColumnBands();
        }
    }
    if (passed) {
        ColumnsChanged();
    } else {
        m_columns = oldColumns;
        m_mmColumnWidth = oldWidth;
    }
}

float TppCustomReport::ColumnWidth() const
{
    return ppMMThousandthsToUnits(m_mmColumnWidth, m_units, axHorizontal, const_cast<TppCustomReport *>(this)->Printer());
}

// Independent of the report's units; the fraction of a pixel is cut off, not rounded.
int TppCustomReport::spColumnWidth() const
{
    return int(ppMMThousandthsToUnits(m_mmColumnWidth, utScreenPixels, axHorizontal,
                                      const_cast<TppCustomReport *>(this)->Printer()));
}

void TppCustomReport::SetColumnWidth(float aValue)
{
    // Units may not have been read yet, so the value cannot be converted. It is kept raw for
    // Convert, which uses it for templates older than the thousandths.
    if (hasState(vcl::csReading)) {
        m_loadedColumnWidth = aValue;
        return;
    }
    const int oldWidth = m_mmColumnWidth;
    m_mmColumnWidth = ppUnitsToMMThousandths(m_units, axHorizontal, Printer(), aValue);
    if (hasState(vcl::csLoading))
        return;
    const int printable = GetPageDef()->mmPrintableWidth();
    m_mmColumnWidth = qMin(m_mmColumnWidth, printable);
    bool passed = true;
    // A width of zero or less makes no sense with several columns, so the report tries to go back
    // to one. The user may refuse that; SetColumns then restores the width it found, which is this
    // zero, and the old width has to come back from oldWidth below.
    if (m_mmColumnWidth <= 0 && m_columns >= 2) {
        m_mmColumnWidth = 0;
        SetColumns(1);
        passed = m_columns == 1;
    }
    if (passed && m_columns > 1) {
        passed = CheckLayout(printable, kColumnsLayoutText);
        // Wider columns can lower the count: a printable width of 200000 and a column width of
        // 60000 leave room for 3, so 4 columns become 3. The count is never raised here.
        if (passed && m_mmColumnWidth > 0 && printable / m_mmColumnWidth < m_columns)
            m_columns = printable / m_mmColumnWidth;
    }
    if (passed)
        ColumnsChanged();
    else
        m_mmColumnWidth = oldWidth;
}

void TppCustomReport::refreshColumnPositions() const
{
    auto *self = const_cast<TppCustomReport *>(this);
    // The flag has to cover both steps, as the assignment and the writing back of converted
    // entries each count as a change of the list.
    self->m_refreshingPositions = true;
    m_convertedColumnPositions->assign(m_columnPositions);
    convertPositionNumbers(m_convertedColumnPositions, isStoredPosition, [self](vcl::StringList *aNumbers) {
        ppMMThousandthsListToUnits(aNumbers, self->m_units, axHorizontal, self->Printer());
    });
    self->m_refreshingPositions = false;
}

vcl::StringList *TppCustomReport::ColumnPositions() const
{
    // The streaming code gets the stored list itself, so the thousandths go in and out untouched.
    if (hasState(vcl::csWriting) || isReadingOrLoading())
        return m_columnPositions;
    // The same list object is filled afresh at each call, so a pointer kept from an earlier call
    // shows the positions as last refreshed, not a snapshot.
    refreshColumnPositions();
    return m_convertedColumnPositions;
}

void TppCustomReport::SetColumnPositions(vcl::StringList *aList)
{
    if (!aList)
        return;
    // During reading the entries are taken as they are, with no conversion. The comparison avoids
    // assigning the stored list to itself.
    if (hasState(vcl::csReading) || hasState(vcl::csLoading)) {
        if (aList != m_columnPositions)
            m_columnPositions->assign(aList);
        return;
    }
    refreshColumnPositions();
    // The change handler bound in create does the rest: it converts the entries into the stored
    // list and resets the report.
    m_convertedColumnPositions->assign(aList);
}

// ---- copying ----------------------------------------------------------------------------------------------

void TppCustomReport::Transfer(TppRelative *aSource)
{
    inherited::Transfer(aSource);
    auto *source = dynamic_cast<TppCustomReport *>(aSource);
    // A source that is no report gives only what the base copied, and a transfer from itself stops
    // here, as the steps below would free the report's own bands.
    if (!source || source == this)
        return;
    TppComponentDesigner *designer = m_reportDesigner;
    // The designer is unlinked for the duration, so it gets no messages about a half-moved layout.
    // It is linked again on both ways out.
    SetReportDesigner(nullptr);
    try {
        m_columns = source->m_columns;
        m_columnPositions->assign(source->m_columnPositions);
        m_mmColumnWidth = source->m_mmColumnWidth;
        // Has to precede the next line, because SetDataPipeline sets AutoStop by itself.
        SetDataPipeline(source->m_dataPipeline);
        m_autoStop = source->m_autoStop;
        m_modified = source->m_modified;
        m_noDataBehaviors = source->m_noDataBehaviors;
        m_pageLimit = source->m_pageLimit;
        m_passSetting = source->m_passSetting;
        m_saveAsTemplate = source->m_saveAsTemplate;
        m_units = source->m_units;
        m_template->assign(source->m_template);
        OnEndColumn = source->OnEndColumn;
        OnEndFirstPass = source->OnEndFirstPass;
        OnEndPage = source->OnEndPage;
        OnEndSecondPass = source->OnEndSecondPass;
        OnNoData = source->OnNoData;
        OnStartColumn = source->OnStartColumn;
        OnStartFirstPass = source->OnStartFirstPass;
        OnStartPage = source->OnStartPage;
        OnStartSecondPass = source->OnStartSecondPass;

        // Own content goes first: bands (a group band goes with its group), then groups.
        for (TppBand *band : QList<TppBand *>(m_bands))
            if (!isGroupBand(band) && m_bands.contains(band))
                band->free();
        for (TppGroup *group : QList<TppGroup *>(m_groups))
            group->free();

        // The source's bands, last first; a group band comes along with its group.
        const QList<TppBand *> bands = source->m_bands;
        // Runs over a copy, because joining this report takes each band out of the source's list.
        for (auto it = bands.crbegin(); it != bands.crend(); ++it) {
            TppBand *band = *it;
            if (isGroupBand(band)) {
                // Taken off the source's list by hand; its group brings the band along when it
                // changes report below.
                source->m_bands.removeOne(band);
                continue;
            }
            band->SetReport(this);
            if (owner() && band->owner() != owner())
                band->ChangeOwner(owner());
        }
        // Groups move in their order, so each gets the index it had in the source.
        for (TppGroup *group : QList<TppGroup *>(source->m_groups)) {
            group->SetReport(this);
            if (owner() && group->owner() != owner())
                group->ChangeOwner(owner());
        }
    } catch (...) {
        SetReportDesigner(designer);
        Reset();
        throw;
    }
    SetReportDesigner(designer);
    Reset();
}

void TppCustomReport::ChangeOwner(vcl::Component *aNewOwner)
{
    if (aNewOwner == owner())
        return;
    inherited::ChangeOwner(aNewOwner);
    // What the template reads belongs to the report's owner; the relative's step moved the modules.
    if (auto *reportTemplate = dynamic_cast<TppTemplate *>(m_template))
        reportTemplate->SetRoot(aNewOwner);
    for (TppGroup *group : std::as_const(m_groups))
        if (group->owner() != aNewOwner)
            group->ChangeOwner(aNewOwner);
    // A group may have taken its own bands along already, so each band's owner is compared first.
    for (TppBand *band : std::as_const(m_bands))
        if (band->owner() != aNewOwner)
            band->ChangeOwner(aNewOwner);
}

// ---- streaming ------------------------------------------------------------------------------------------

void TppCustomReport::readState(vcl::Reader &aReader)
{
    // The name is taken before the base reads the properties, so it is known even if the reference
    // cannot be resolved then; ResolveDataPipelines looks it up later. An empty result does not
    // wipe out a name read before.
    const QString pipelineName = ppReadIdentProperty(aReader, QStringLiteral("DataPipeline"));
    if (!pipelineName.isEmpty())
        m_dataPipelineName = pipelineName;
    inherited::readState(aReader);
}

void TppCustomReport::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Written only when there is no ancestor to compare with.
    aFiler.defineProperty(
        QStringLiteral("mmColumnWidth"), [this](vcl::Reader &r) { m_mmColumnWidth = ppReadIntegerValue(r); },
        [this](vcl::Writer &w) { w.writeInteger(m_mmColumnWidth); }, aFiler.ancestor() == nullptr);
    // The condition at the end also protects the writer, which uses the pipeline without testing
    // it. When read, the name goes the same way as the one from readState.
    aFiler.defineProperty(
        QStringLiteral("DataPipelineName"), [this](vcl::Reader &r) { m_dataPipelineName = r.readString(); },
        [this](vcl::Writer &w) { w.writeString(m_dataPipeline->name()); }, m_dataPipeline != nullptr);
    // Obsolete: read and dropped, never written.
    aFiler.defineProperty(QStringLiteral("UserName"), [](vcl::Reader &r) { r.skipValue(); }, nullptr, false);
    // Read for old templates and never written. utPixels is the old name of utScreenPixels; an
    // identifier not listed here leaves the units as they are.
    aFiler.defineProperty(
        QStringLiteral("RulerUnits"),
        [this](vcl::Reader &r) {
            // A value of another type is skipped, so the reader stands at the next property.
            if (r.nextValue() != vcl::vaIdent) {
                r.skipValue();
                return;
            }
            const QString ident = r.readIdent();
            if (ident == QLatin1String("utPixels"))
                m_units = utScreenPixels;
            else if (ident == QLatin1String("utInches"))
                m_units = utInches;
            else if (ident == QLatin1String("utMillimeters"))
                m_units = utMillimeters;
        },
        nullptr, false);
}

// Group bands are left out because they are stored with their group, and children marked
// ppcsReportModule are left out as well.
void TppCustomReport::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    for (TppBand *band : QList<TppBand *>(m_bands))
        if (!isGroupBand(band))
            aProc(band);
    for (TppGroup *group : QList<TppGroup *>(m_groups))
        aProc(group);
    for (int i = 0; i < ChildCount(); ++i)
        if (!(GetChild(i)->State() & ppcsReportModule))
            aProc(GetChild(i));
}

void TppCustomReport::loaded()
{
    // Runs before the base ends the loading state, so that SetDataPipeline only makes the link and
    // does not replace the AutoStop or component pipelines just read.
    ResolveDataPipelines();
    // Column positions are parsed with '.' in any locale, so they are left as stored.
    inherited::loaded();
    // While a template is being loaded, the report must not load its saved template again, or the
    // two would call each other without end.
    if (m_saveAsTemplate && !(State() & ppcsTemplateLoading)) {
        // The report stays as read when its template cannot be loaded; the failure is logged, not
        // shown: a form that cannot come up for a missing template would be worse.
        try {
            LoadSavedTemplate();
        } catch (const vcl::Exception &e) {
            qWarning("Template of %s not loaded: %s", qPrintable(name()), qPrintable(e.message()));
        }
    }
}

void TppCustomReport::Convert(int aVersionNo)
{
    inherited::Convert(aVersionNo);
    for (int i = 0; i < ChildCount(); ++i)
        if (auto *module = dynamic_cast<TppReportModule *>(GetChild(i)))
            module->Convert(aVersionNo);
    // For a template below the limit AutoStop becomes false whatever was read.
    if (aVersionNo < kAutoStopVersion)
        m_autoStop = false;
    // The order matters: units and paper size must be in place before the lengths are converted
    // and compared with the printable width.
    if (aVersionNo < kMMVersion) {
        // Templates of that age stored the paper in the report's units only.
        PrinterSetup()->SetUnits(m_units);
        PrinterSetup()->ApplyPendingPaperSize();
        for (int i = 0; i < m_columnPositions->count(); ++i) {
            const QString entry = m_columnPositions->string(i).trimmed();
            if (entry.isEmpty())
                continue;
            bool ok = false;
            // Parsed with '.' in any locale: in inches "2.5" becomes 63500. An entry that is no
            // number becomes an empty text, and an empty entry stays as it is.
            const float value = entry.toFloat(&ok);
            m_columnPositions->setString(
                i, ok ? QString::number(ppUnitsToMMThousandths(m_units, axHorizontal, Printer(), value)) : QString());
        }
        m_mmColumnWidth = ppUnitsToMMThousandths(m_units, axHorizontal, Printer(), m_loadedColumnWidth);
        const int printable = GetPageDef()->mmPrintableWidth();
        // Only without explicit positions are the columns fitted to the page: two columns of
        // 110000 need 220000, so on a printable width of 200000 each becomes 100000.
        if (m_columnPositions->count() == 0 && m_columns > 1 && printable < m_mmColumnWidth * m_columns)
            m_mmColumnWidth = printable / m_columns;
        m_passSetting = psTwoPass;
    }
    // Bands and groups come last, when the report's own units and page are settled.
    for (TppBand *band : std::as_const(m_bands))
        band->ConvertVersion(aVersionNo);
    for (TppGroup *group : std::as_const(m_groups))
        group->ConvertVersion(aVersionNo);
    m_modified = true;
}

void TppCustomReport::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (aCommunicator && aCommunicator == m_dataPipeline) {
        if (aOperation == ppopRemove) {
            // The pipeline is going, so the pointer is cleared directly and not through
            // SetDataPipeline. The caches go first, then AutoStop is set as for a report without
            // data, and only then is the engine reset.
            ResetCaches();
            m_dataPipeline = nullptr;
            m_autoStop = true;
            Reset();
            SendDesignerMessage(PPM_REPORTPIPELINECHANGE, this);
        } else if (aOperation == ppopDataChange) {
            Reset();
        } else if (aOperation == ppopUserNameChange) {
            SendDesignerMessage(PPM_REPORTPIPELINECHANGE, this);
        }
        return;
    }
    if (aOperation != ppopRemove)
        return;
    // The remaining cases matter only on removal: the report lets go of a parent report, a
    // template pipeline or a cache manager before it is gone.
    if (aCommunicator == m_parentReport)
        m_parentReport = nullptr;
    else if (m_template && aCommunicator == m_template->DatabaseSettings()->DataPipeline())
        m_template->DatabaseSettings()->ClearDataPipeline();
    if (auto *manager = dynamic_cast<TppCacheManager *>(aCommunicator))
        m_cacheManagers.removeOne(manager);
}
