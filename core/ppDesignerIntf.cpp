// core/ppDesignerIntf.cpp
#include "core/ppDesignerIntf.h"
#include "core/CoreUnits.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"

// Connects report objects with the designer window. Numbered messages leave through the send and
// post routes and reach a designer window at dispatch, which filters them by WParam before the
// form's handlers run. The shared tab list is made on first use; a window subscribes to it in
// create and leaves it in destroy, and ppDesignerIntfFinalize frees it with its entries.
VCL_DEFINE_CLASS(TppComponentDesigner)
VCL_DEFINE_CLASS(TppDesignerTabClass)
VCL_DEFINE_CLASS(TppDesignerTab)

namespace {
TppRegList *g_designerTabs = nullptr;
}

// ---- TppComponentDesigner

TppComponentDesigner::TppComponentDesigner() = default;
TppComponentDesigner::~TppComponentDesigner() = default;

void TppComponentDesigner::create(vcl::Component *aOwner)
{
    Form::create(aOwner);
    m_tabSubscriber = static_cast<TppRegListSubscriber *>(TppRegListSubscriber::staticClassInfo().newInstance(nullptr));
    m_tabSubscriber->onChange.bind([this](vcl::Object *) { TabsChanged(); });
    ppDesignerTabList()->addSubscriber(m_tabSubscriber);
}

void TppComponentDesigner::destroy()
{
    if (m_tabSubscriber) {
        // The list is already gone when ppDesignerIntfFinalize ran first. Otherwise the subscriber
        // must leave it before being freed, or the list would keep a dangling pointer.
        if (g_designerTabs)
            g_designerTabs->removeSubscriber(m_tabSubscriber);
        vcl::freeAndNil(m_tabSubscriber);
    }
    Form::destroy();
}

void TppComponentDesigner::DoHelp(vcl::Object *aSender, QString &aHelpFile, QString &aKeyphrase, bool &aCallHelp)
{
    OnHelp(aSender, aHelpFile, aKeyphrase, aCallHelp);
}

void TppComponentDesigner::DoSelectionChanged(TppDesignerSelectionList *aList)
{
    if (OnSelectionChanged)
        OnSelectionChanged(aList);
}

// For example, 1124 with WParam 5050 goes to its handler and then to defaultHandler; with WParam 0
// it reaches defaultHandler only. 1132 goes to its handler with either value and stops there.
void TppComponentDesigner::dispatch(vcl::Message &m)
{
    if (!ppIsDesignerMessage(m.msg)) {
        Form::dispatch(m);
        return;
    }
    if (ppIgnoresDesignerWParam(m.msg)) {
        Form::dispatch(m);
        return;
    }
    // Only the report objects' own messages carry the designer's WParam; the same numbers from
    // anywhere else mean something else and must not touch the design.
    if (m.wParam == ppDesignerWParam)
        Form::dispatch(m);
    defaultHandler(m);
}

// ---- the report-side routes

intptr_t ppSendDesignerMessage(vcl::MessageTarget *aControl, uint32_t aMsg, uintptr_t aWParam, intptr_t aLParam)
{
    if (!aControl)
        return 0;
    return aControl->perform(aMsg, aWParam, aLParam);
}

void ppPostDesignerMessage(vcl::MessageTarget *aControl, uint32_t aMsg, uintptr_t aWParam, vcl::Component *aObject)
{
    if (aControl)
        aControl->postObject(aMsg, aWParam, aObject);
}

void ppPostDesignerValue(vcl::MessageTarget *aControl, uint32_t aMsg, uintptr_t aWParam, intptr_t aValue)
{
    if (aControl)
        aControl->post(aMsg, aWParam, aValue);
}

// ---- the designer-tab registry

TppRegList *ppDesignerTabList()
{
    if (!g_designerTabs)
        g_designerTabs = static_cast<TppRegList *>(TppRegList::staticClassInfo().newInstance(nullptr));
    return g_designerTabs;
}

void ppGetDesignerTabClasses(const vcl::ClassInfo &aDesignerClass, QList<const vcl::ClassInfo *> &aList)
{
    if (!g_designerTabs)
        return;
    // The walk goes on after a match, so several plug-ins under one designer class are all found.
    // An entry of another type is skipped.
    for (int i = 0; i < g_designerTabs->count(); ++i)
        if ((*g_designerTabs)[i] == aDesignerClass.name())
            if (auto *entry = dynamic_cast<TppDesignerTabClass *>(g_designerTabs->object(i)))
                aList.append(entry->TabClass);
}

void ppSetDesignerTabActive(TppDesignerTab *aTab, bool aActive)
{
    aTab->SetActive(aActive);
    // Runs after the store, so an override reads the new state; it also runs when the value did
    // not change.
    aTab->ActiveChanged();
}

void ppDesignerIntfFinalize()
{
    if (!g_designerTabs)
        return;
    for (int i = 0; i < g_designerTabs->count(); ++i)
        vcl::freeObject(g_designerTabs->object(i));
    // Resets the pointer too, so a window destroyed later skips unsubscribing.
    vcl::freeAndNil(g_designerTabs);
}
