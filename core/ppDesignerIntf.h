// core/ppDesignerIntf.h
#pragma once
#include "core/ppDesignerMessages.h"
#include "core/ppTypes.h"
#include "platform/vcl/Forms.h"

#include <QList>
#include <functional>

class TppCustomReport;
class TppRegList;
class TppRegListSubscriber;

/// The report objects the designer window has selected, in selection order: components, or the
/// selected band, or the report when nothing else is selected. Not owned.
class TppDesignerSelectionList
{
public:
    int Count() const { return int(m_items.size()); }
    vcl::Component *GetItem(int aIndex) const { return m_items.at(aIndex); }
    void Add(vcl::Component *aItem) { m_items.append(aItem); }
    void Clear() { m_items.clear(); }

private:
    QList<vcl::Component *> m_items;
};

using TppSelectionChangedEvent = std::function<void(TppDesignerSelectionList *aComponents)>;

/// The designer window as report objects see it. A report keeps one as its designer and calls the
/// operations below; the end-user designer's window derives from it and overrides them. Report
/// objects never call the window otherwise, apart from the numbered designer messages.
///
/// Designer messages: the window registers a handler per message number (onMessage). A message in
/// the designer range is handled only when its WParam is ppDesignerWParam and then also passed to
/// defaultHandler; PPM_DATAPIPELINECHANGE and PPM_GETDISPLAYFORMATS are handled whatever the WParam
/// and not passed on. A posted message whose component has been freed before it arrived is
/// dropped before any handler sees it.
class TppComponentDesigner : public vcl::Form
{
    VCL_CLASS(TppComponentDesigner, vcl::Form)
public:
    TppComponentDesigner();
    ~TppComponentDesigner() override;
    /// Subscribes to the designer-tab registry: TabsChanged runs whenever it changes.
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    /// Called whenever the designer-tab registry changes; empty here.
    virtual void TabsChanged() {}
    /// Fires OnHelp with the arguments unchanged, when assigned.
    virtual void DoHelp(vcl::Object *aSender, QString &aHelpFile, QString &aKeyphrase, bool &aCallHelp);
    virtual void SetReport(TppCustomReport *aReport) { m_report = aReport; }
    virtual TppCustomReport *GetReport() const { return m_report; }
    /// Makes the tab of the given (child) report current; empty here.
    virtual void SelectReportTab(TppCustomReport *aReport) {}
    /// The window's status bar; none here.
    virtual QWidget *GetStatusBar() { return nullptr; }
    /// Marks the report modified; empty here.
    virtual void Modified() {}
    /// Selects the listed components that belong to the current report.
    virtual void SetSelection(TppDesignerSelectionList *aList) = 0;

    /// Fires OnSelectionChanged with aList when assigned.
    void DoSelectionChanged(TppDesignerSelectionList *aList);

    void dispatch(vcl::Message &m) override;

    TppSelectionChangedEvent OnSelectionChanged;
    TppHelpEvent OnHelp;

private:
    TppCustomReport *m_report = nullptr;
    TppRegListSubscriber *m_tabSubscriber = nullptr;
};

// ---- the report-side routes

/// Performs a designer message on the report's designer control and answers its result: the
/// handler has run, and anything it had to store in the sender is stored. Nothing (0) without a
/// control. Whether the report is printing is the caller's test.
intptr_t ppSendDesignerMessage(vcl::MessageTarget *aControl, uint32_t aMsg, uintptr_t aWParam, intptr_t aLParam);
/// Posts a designer message about `aObject` (null: LParam 0). It arrives after the caller has
/// finished, and not at all when `aObject` is freed first. Nothing without a control.
void ppPostDesignerMessage(vcl::MessageTarget *aControl, uint32_t aMsg, uintptr_t aWParam, vcl::Component *aObject);
/// Posts a designer message with a plain value in LParam. Nothing without a control.
void ppPostDesignerValue(vcl::MessageTarget *aControl, uint32_t aMsg, uintptr_t aWParam, intptr_t aValue);

// ---- the designer-tab registry

/// The shared list of designer-tab plug-ins (made on first use, freed at shut-down): key = the
/// class name of the designer form the plug-in belongs to, object = a TppDesignerTabClass. No
/// plug-in is registered in this program.
TppRegList *ppDesignerTabList();

/// A registry entry: the class of a designer-tab plug-in.
class TppDesignerTabClass : public vcl::Object
{
    VCL_CLASS(TppDesignerTabClass, vcl::Object)
public:
    const vcl::ClassInfo *TabClass = nullptr;
};

/// A designer-tab plug-in: a page of the designer window that can be switched on and off.
class TppDesignerTab : public vcl::Component
{
    VCL_CLASS(TppDesignerTab, vcl::Component)
public:
    bool Active() const { return m_active; }
    void SetActive(bool aActive) { m_active = aActive; }
    /// Called after Active was set by ppSetDesignerTabActive; empty here.
    virtual void ActiveChanged() {}

private:
    bool m_active = false;
};

/// Appends, in registry order, the plug-in classes registered for aDesignerClass (by class name).
void ppGetDesignerTabClasses(const vcl::ClassInfo &aDesignerClass, QList<const vcl::ClassInfo *> &aList);
/// Stores aActive in the plug-in, then calls its ActiveChanged.
void ppSetDesignerTabActive(TppDesignerTab *aTab, bool aActive);
