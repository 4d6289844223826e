// designer/ppDsgner_Messages.cpp
// The designer window's side of the designer messages: what each report notice changes on the
// window. TppComponentDesigner::dispatch runs these only for messages that carry the designer's
// WParam (except the two that do not test it) and passes them on to the default handling itself;
// the platform has dropped posted messages whose object was freed on the way. Messages without a
// reaction here (1144, 1156) only take that default course.
#include "designer/ppDsgner.h"
#include "designer/ppDsgner_ShownBands.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppForms.h"
#include "core/ppPrnabl.h"
#include "core/ppReport.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppTBMgr.h"
#include "designer/ppRuler.h"

#include <QFrame>

namespace {

template <class T>
T *messageAs(const vcl::Message &m)
{
    // The cast gives null both for a missing object and for one of another class, so a handler
    // checks presence and type with a single test.
    return dynamic_cast<T *>(vcl::messageObject(m));
}

/// The child report a report notice names: the report itself, or the child report of a subreport.
TppCustomReport *reportOf(const vcl::Message &m)
{
    if (auto *report = messageAs<TppCustomReport>(m))
        return report;
    if (auto *subReport = messageAs<TppSubReportIntf>(m))
        return subReport->ChildReport();
    return nullptr;
}

} // namespace

// The serial is kept beside the pointer because a pointer alone cannot show that its component has
// been freed. PPM_GETDISPLAYFORMATS passes the pair to isAlive before using the component; null
// resets both fields, the serial to 0.
void TppDesignerWindow::SetPopupComponent(vcl::Component *aComponent)
{
    m_popupComponent = aComponent;
    m_popupComponentSerial = aComponent ? aComponent->serial() : 0;
}

// Runs the groups dialog modally on the current report, which may be null: the language index is
// then skipped and the dialog gets a null report. The dialog can be gone by the time showModal
// returns or throws, so both exits free it only if it is still alive.
void TppDesignerWindow::ReportGroupsClick()
{
    auto *dialog = ppMakeForm<TppCustomGroupDialog>(nullptr);
    if (!dialog)
        return;
    // Read before the dialog is shown; afterwards the pointer may dangle and could no longer be
    // asked for its serial.
    const uint64_t serial = dialog->serial();
    try {
        if (m_currentReport)
            dialog->SetLanguageIndex(m_currentReport->LanguageIndex());
        dialog->SetReport(m_currentReport);
        dialog->showModal();
    } catch (...) {
        if (vcl::Component::isAlive(dialog, serial))
            dialog->free();
        throw;
    }
    if (vcl::Component::isAlive(dialog, serial))
        dialog->free();
}

// Installs one handler per message. The handlers outlive this call, so they capture notifyTree by
// value: a reference to the local would dangle by the time a message arrives.
void TppDesignerWindow::registerMessages()
{
    // Forwards a message to the tree's listener, if one is set, and stays silent once the window
    // is being destroyed. Handlers call it ahead of their own guards, except the last ones below,
    // so the tree can hear of changes the window itself ignores.
    auto notifyTree = [this](int aMessage, const vcl::Message &m) {
        if (OnTreeObjectMessage && !isDestroying())
            OnTreeObjectMessage(aMessage, vcl::messageObject(m));
    };
    onMessage(PPM_NAMECHANGE, [this, notifyTree](vcl::Message &m) {
        notifyTree(PPM_NAMECHANGE, m);
        ExcludeDesignerState(ppdsUndoAvailable);
        UpdateCaption();
        UpdateStatusBar();
        // Caption and status bar follow the new name on any page, but only page 0 counts the
        // rename as a modification.
        if (ActivePage() == 0)
            Modified();
    });
    onMessage(PPM_BANDHEIGHTCHANGE, [this](vcl::Message &) {
        if (!m_currentReport)
            return;
        ExcludeDesignerState(ppdsUndoAvailable);
        LayoutBands();
        Modified();
    });
    // Only the main report's end clears the window; another report just loses its tab.
    onMessage(PPM_REPORTDESTROY, [this](vcl::Message &m) {
        TppCustomReport *report = messageAs<TppCustomReport>(m);
        if (report && report == m_mainReport) {
            // The listener runs first, while m_mainReport still points to the report being
            // destroyed.
            if (OnReportDestroyed)
                OnReportDestroyed();
            SetMainReport(nullptr);
        } else if (report) {
            RemoveReportTab(report);
        }
    });
    onMessage(PPM_PAGELAYOUTCHANGE, [this](vcl::Message &) {
        if (!m_currentReport)
            return;
        UpdatePageLayout();
        Modified();
    });
    onMessage(PPM_COMPONENTDESTROY, [this, notifyTree](vcl::Message &m) {
        notifyTree(PPM_COMPONENTDESTROY, m);
        if (!isDestroying()) {
            if (vcl::messageObject(m) == m_popupComponent)
                SetPopupComponent(nullptr);
            // Deselected the way a click deselects, while the component is still whole: the status
            // bar, the Edit items, the toolbars and OnSelectionChanged then follow the selection
            // left, rather than the selection object quietly dropping out when it is freed.
            if (auto *component = messageAs<TppComponent>(m); component && m_surface && m_surface->IsSelected(component))
                m_surface->DeselectComponent(component);
            OnDestroyComponent(this, vcl::messageObject(m));
        }
    });
    onMessage(PPM_UNITSCHANGE, [this](vcl::Message &m) {
        SetRulerUnits(TppUnitType(m.lParam));
    });
    onMessage(PPM_EDITGROUPS, [this](vcl::Message &m) {
        ReportGroupsClick();
    });
    onMessage(PPM_PROPERTYCHANGE, [this](vcl::Message &m) {
        if (isVisible() && !HasState(ppdsPreviewing) && !hasState(vcl::csReading)) {
            // Comes before the deferral test, so a deferred change still marks the report
            // modified; only the bounds, toolbars and status bar wait.
            Modified();
            // Moves and the status bar work from the selection's union: it follows the change,
            // once at the end of a command on the whole selection.
            if (m_surface && m_surface->DeferPropertyChange())
                return;
            if (m_surface)
                m_surface->RecalcSelectionBounds();
            if (m_toolbars)
                m_toolbars->UpdateToolbars();
            UpdateStatusBar();
        }
    });
    onMessage(PPM_PARENTSIZECHANGE, [this](vcl::Message &) {
        if (m_surface)
            m_surface->RecalcSelectionBounds();
    });
    onMessage(PPM_DATAPIPELINECHANGE, [](vcl::Message &) {});
    // A zero lParam clears the main report. Otherwise the named report becomes the main one,
    // unless it already is, which avoids setting it up again; an object that is not a TppReport
    // changes nothing.
    onMessage(PPM_SELECTREPORT, [this](vcl::Message &m) {
        if (!isDestroying()) {
            if (!m.lParam)
                SetMainReport(nullptr);
            else if (auto *report = messageAs<TppReport>(m); report && report != m_mainReport)
                SetMainReport(report);
        }
    });
    onMessage(PPM_LANGUAGECHANGE, [this](vcl::Message &m) {
        if (!isDestroying())
            applyLanguage();
    });
    // lParam carries the address of a string list, which is handed to the listener and not freed
    // here.
    onMessage(PPM_GETDISPLAYFORMATS, [this](vcl::Message &m) {
        // The component was recorded when its menu opened; it may have gone since.
        if (m_currentReport && m_popupComponent && vcl::Component::isAlive(m_popupComponent, m_popupComponentSerial) &&
            OnGetDisplayFormats)
            OnGetDisplayFormats(m_popupComponent, reinterpret_cast<vcl::StringList *>(m.lParam));
    });
    onMessage(PPM_CREATEDESIGNCONTROL, [this, notifyTree](vcl::Message &m) {
        notifyTree(PPM_CREATEDESIGNCONTROL, m);
        // The DesignControl test makes a repeated message harmless: a component that already has a
        // control does not get a second one.
        if (auto *component = messageAs<TppPrintable>(m); component && !component->DesignControl()) {
            auto *control = new TppDesignControl(m_workspace);
            control->setObjectName(component->name());
            component->SetDesignControl(control);
            if (m_surface)
                m_surface->AttachControl(control);
            control->show();
        }
    });
    onMessage(PPM_CREATEDESIGNBAND, [this](vcl::Message &m) {
        if (auto *band = messageAs<TppBand>(m); band && !band->DesignBand()) {
            auto *bar = new TppDesignBand(m_workspace, band);
            band->SetDesignBand(bar);
            // Asked for only after SetDesignBand, so that the band already has its bar when it
            // resizes.
            band->ResizeDesignControl();
            if (m_surface)
                m_surface->AttachBar(bar);
            bar->AfterPaint = [this] { SyncRulersWithScroll(); };
            bar->show();
            TppRuler *ruler = makeBandRuler();
            // The width is one less than the horizontal ruler's height: a height of 21 gives a
            // band ruler 20 wide. Its length is the band's spHeight.
            ruler->setGeometry(0, 0, pnlHorizontalRuler->height() - 1, band->spHeight());
            band->SetRuler(ruler);
            ruler->show();
        }
    });
    onMessage(PPM_BANDADDED, [this, notifyTree](vcl::Message &m) {
        notifyTree(PPM_BANDADDED, m);
        if (!m_currentReport)
            return;
        if (m_surface)
            m_surface->SetCurrentBand(nullptr);
        // Laying the bands out again redraws the selection's handles where its components went.
        LayoutBands();
        // A band that ppTakeBandMadeForShow claims is laid out like any other but does not mark
        // the report modified.
        if (!ppTakeBandMadeForShow(vcl::messageObject(m)))
            Modified();
    });
    onMessage(PPM_BANDREMOVED, [this, notifyTree](vcl::Message &m) {
        notifyTree(PPM_BANDREMOVED, m);
        if (!m_currentReport || HasState(ppdsPreviewing) || isDestroying())
            return;
        if (m_surface) {
            m_surface->SetCurrentBand(nullptr);
            // The selection is emptied before LayoutBands, so the new layout does not work with
            // components of the band that went.
            m_surface->DeselectAll(true);
        }
        ExcludeDesignerState(ppdsUndoAvailable);
        LayoutBands();
        Modified();
    });
    onMessage(PPM_BANDDESTROY, [this, notifyTree](vcl::Message &m) {
        notifyTree(PPM_BANDDESTROY, m);
        auto *band = messageAs<TppBand>(m);
        // Bands of other reports are left alone here, since the surface and its selection belong
        // to the current report.
        if (!m_currentReport || !band || isDestroying() || dynamic_cast<TppCustomReport *>(band->Report()) != m_currentReport)
            return;
        if (auto *ruler = dynamic_cast<TppRuler *>(band->Ruler()))
            ruler->ClearGuides();
        if (m_surface) {
            if (m_surface->CurrentBand() == band)
                m_surface->SetCurrentBand(nullptr);
            m_surface->DeselectAll(true);
        }
    });
    onMessage(PPM_PRINTING, [this](vcl::Message &m) {
        // Only 1 turns the printing state on; any other value, 0 or 2 alike, turns it off.
        if (m.lParam == 1)
            IncludeDesignerState(ppdsPrinting);
        else
            ExcludeDesignerState(ppdsPrinting);
    });
    onMessage(PPM_DESIGNERSET, [this](vcl::Message &m) {
        if (!isDestroying()) {
            // TppReport is tested first, so the second branch sees only reports of other classes,
            // which refresh the tabs and never replace the main report.
            if (auto *report = messageAs<TppReport>(m))
                SetMainReport(report);
            else if (auto *child = messageAs<TppCustomReport>(m); child && m_mainReport)
                RefreshReportTabs(child);
        }
    });
    onMessage(PPM_DESIGNERCHANGING, [this](vcl::Message &m) {
        if (!isDestroying()) {
            if (auto *report = messageAs<TppReport>(m)) {
                // A TppReport other than the main one is ignored; a child report only loses its
                // tab.
                if (report == m_mainReport)
                    SetMainReport(nullptr);
            } else if (auto *child = messageAs<TppCustomReport>(m)) {
                RemoveReportTab(child);
            }
        }
    });
    onMessage(PPM_REPORTPIPELINECHANGE, [this, notifyTree](vcl::Message &m) {
        notifyTree(PPM_REPORTPIPELINECHANGE, m);
        if (TppCustomReport *report = reportOf(m))
            RenameReportTab(report);
    });
    // Lets go of the current report while its contents are replaced; endReload sets it again. Both
    // stand aside during an update: for BEGINUPDATE, LOADSTART, LOADEND, ENDUPDATE the report is
    // dropped at the first and shown once, at the last.
    const auto startReload = [this](vcl::Message &m) {
        if (!HasState(ppdsUpdating))
            SetCurrentReport(nullptr);
    };
    const auto endReload = [this](vcl::Message &m) {
        if (!HasState(ppdsUpdating)) {
            auto *report = messageAs<TppCustomReport>(m);
            SetCurrentReport(report);
            ShowReportTab(report);
        }
    };
    onMessage(PPM_LOADSTART, startReload);
    onMessage(PPM_LOADEND, endReload);
    onMessage(PPM_NEWSTART, startReload);
    onMessage(PPM_NEWEND, endReload);
    onMessage(PPM_BEGINUPDATE, [this](vcl::Message &m) {
        SetCurrentReport(nullptr);
        IncludeDesignerState(ppdsUpdating);
    });
    onMessage(PPM_ENDUPDATE, [this](vcl::Message &m) {
        if (!isDestroying()) {
            // Cleared before the report is set, so SetCurrentReport and ShowReportTab run outside
            // the updating state.
            ExcludeDesignerState(ppdsUpdating);
            auto *report = messageAs<TppCustomReport>(m);
            SetCurrentReport(report);
            ShowReportTab(report);
        }
    });
    // The id is captured by value, so each of the two handlers passes its own message to the tree.
    for (const int message : {PPM_COMPONENTADDED, PPM_COMPONENTREMOVED})
        onMessage(message, [this, notifyTree, message](vcl::Message &m) {
            if (isDestroying())
                return;
            notifyTree(message, m);
            Modified();
        });
    onMessage(PPM_ORDERCHANGE, [this, notifyTree](vcl::Message &m) {
        // Away from page 0 the whole message is skipped, the tree's notice included.
        if (!isDestroying() && ActivePage() == 0) {
            notifyTree(PPM_ORDERCHANGE, m);
            Modified();
        }
    });
}
