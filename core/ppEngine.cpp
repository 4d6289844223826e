// core/ppEngine.cpp
#include "core/ppEngine.h"

#include "core/ppBands.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"

#include <algorithm>

VCL_DEFINE_CLASS(TppCustomEngine)

namespace {
// UI text (ours) of the error that stops a run whose band can never be placed.
constexpr int kBandNeverFits = 2003;
} // namespace

void TppCustomEngine::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    m_report = dynamic_cast<TppCustomReport *>(aOwner);
    m_page = vcl::make<TppPage>();
    Reset();
}

void TppCustomEngine::destroy()
{
    vcl::freeAndNil(m_page);
    inherited::destroy();
}

void TppCustomEngine::StopNeverFits(TppBand *aBand) const
{
    aBand = BandThatNeverFits(aBand);
    // Bands read from a template carry no user name: the error names the band as the template
    // does.
    QString name = aBand ? aBand->GetUserName() : QString();
    if (name.isEmpty() && aBand)
        name = aBand->name();
    // A band made in code may carry no name at all: the message names it by its caption, as the
    // designer shows it, rather than by nothing.
    if (name.isEmpty() && aBand)
        name = aBand->Caption();
    // A child report's pages are parts of the report's own pages: the stop names the report's
    // page, not the count of the child's.
    const TppCustomEngine *pages = this;
    if (TppCustomReport *main = m_report ? m_report->MainReport() : nullptr; main && main != m_report && main->Engine())
        pages = main->Engine();
    throw EPrintError(ppLoadStrFmt(kBandNeverFits, {name, QString::number(pages->PageStoppedAfter())},
                                   {QStringLiteral("<name>"), QStringLiteral("<page>")}));
}

void TppCustomEngine::SetPrintArea(int aLeft, int aTop, int aRight, int aBottom)
{
    m_printArea = {aLeft, aTop, aRight, aBottom};
}

void TppCustomEngine::ResetPrintLeft()
{
    if (TppPageDef *pageDef = m_page->PageDef())
        m_printArea.Left = pageDef->mmMarginLeft();
}

void TppCustomEngine::PutPageBack(TppPage *aSaved)
{
    if (TppPage *page = Page())
        page->assign(aSaved);
}

void TppCustomEngine::Reset()
{
    m_absolutePageNo = 0;
    m_absolutePageCount = 0;
    m_currentColumn = 0;
    m_engineState = 0;
    m_printingBands = 0;
    m_pageCountKnown = false;
    m_donePrinting = false;
    m_lastPage = false;
    m_cancelled = false;
    m_pageHasContent = false;
    m_reportBandCount = 0;
    m_pageBandCount = 0;
    m_usedHeight = 0;
    m_dataDone = false;
    m_detailOnPage = false;
    m_detailPrintsHere = 0;
    m_reAdvance = false;
}

void TppCustomEngine::call(const NotifyCallback &aCallback, TppCustomEngine *aSender)
{
    if (aCallback)
        aCallback(aSender);
}

void TppCustomEngine::HookPageEnd(const void *aListener, NotifyCallback aCallback)
{
    UnhookPageEnd(aListener);
    m_pageEndHooks.emplace_back(aListener, std::move(aCallback));
}

void TppCustomEngine::UnhookPageEnd(const void *aListener)
{
    std::erase_if(m_pageEndHooks, [aListener](const auto &aHook) { return aHook.first == aListener; });
}

void TppCustomEngine::DoAfterEndPage()
{
    // A hook may unhook others (a subreport freed from a page end): each is asked whether it is
    // still there when its turn comes.
    const auto hooks = m_pageEndHooks;
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        if (std::any_of(m_pageEndHooks.begin(), m_pageEndHooks.end(),
                        [listener = it->first](const auto &aHook) { return aHook.first == listener; }))
            it->second(this);
    call(AfterEndPage, this);
}
void TppCustomEngine::DoBeforeEndPage() { call(BeforeEndPage, this); }
void TppCustomEngine::DoEndPage() { call(EndPage, this); }
void TppCustomEngine::DoSendPage() { call(SendPage, this); }
void TppCustomEngine::DoRestorePageState() { call(RestorePageState, this); }
void TppCustomEngine::DoResetPageStates() { call(ResetPageStates, this); }
void TppCustomEngine::DoSavePageState() { call(SavePageState, this); }

void TppCustomEngine::DoGetLastCachedPage()
{
    if (!GetLastCachedPage)
        return;
    int pageNo = m_lastCachedPage;
    GetLastCachedPage(this, pageNo);
    m_lastCachedPage = pageNo;
}

namespace {
const vcl::ClassInfo *g_engineClass = nullptr;
}

void ppRegisterEngineClass(const vcl::ClassInfo *aClass)
{
    Q_ASSERT_X(!aClass || aClass->inheritsFrom(TppCustomEngine::staticClassInfo()), "ppRegisterEngineClass",
               "an engine class derives from TppCustomEngine");
    g_engineClass = aClass;
}

const vcl::ClassInfo &ppEngineClass() { return g_engineClass ? *g_engineClass : TppCustomEngine::staticClassInfo(); }
