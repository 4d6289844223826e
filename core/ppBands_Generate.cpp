// core/ppBands_Generate.cpp
// The band loop: one attempt of a band on the engine's current page.
#include "core/ppBandKinds.h"

#include "core/ppEngine.h"
#include "core/ppReport.h"
#include "platform/vcl/ClassBuilder.h"

#include <algorithm>

VCL_DEFINE_CLASS(TppCustomBand)

TppCustomEngine *TppCustomBand::Engine() const
{
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    return report ? report->Engine() : nullptr;
}

void TppCustomBand::Init()
{
    inherited::Init();
    m_generating = false;
    m_generationComplete = false;
    m_count = 0;
    m_outOfSpace = false;
    m_overFlow = false;
    m_partialGeneration = false;
    m_partialAdjustment = 0;
    m_clipped = false;
    m_spaceUsed = 0;
    m_roomRefused = -1;
}

void TppCustomBand::StartPage()
{
    inherited::StartPage();
    m_count = 0;
}

QRect TppCustomBand::PrintRect() const
{
    const TppCustomEngine *engine = Engine();
    if (!engine)
        return {};
    const TppPrintArea &area = engine->PrintArea();
    return QRect(QPoint(area.Left, m_startingPosition), QPoint(area.Right, m_startingPosition + m_spaceUsed));
}

int TppCustomBand::EnginePageBottom() const
{
    const TppCustomEngine *engine = Engine();
    if (!engine)
        return 0;
    const int bottom = engine->GetPageBottom();
    return bottom > 0 ? bottom : engine->PrintArea().Bottom;
}

bool TppCustomBand::PageIsEmpty() const
{
    const TppCustomEngine *engine = Engine();
    return !engine || !engine->GetPageHasContent();
}

bool TppCustomBand::CheckSpace(int aAvailable)
{
    // On an empty page every band fits, even one taller than the page: pushed to the next page it
    // would not fit there either, and the report would never end.
    if (PageIsEmpty())
        return true;
    if (PrintHeight() == phDynamic)
        return aAvailable > 0;
    return mmHeight() - m_partialAdjustment <= aAvailable;
}

void TppCustomBand::Complete()
{
    m_generationComplete = true;
    m_generating = false;
}

void TppCustomBand::Generate()
{
    m_outOfSpace = false;
    TppCustomEngine *engine = Engine();
    if (!engine || m_generationComplete)
        return;
    attempt(*engine);
    EndGenerate();
}

void TppCustomBand::attempt(TppCustomEngine &aEngine)
{
    TppCustomEngine *engine = &aEngine;
    if (!m_generating && PrintCountKind() == pckLimited && PrintCount() > 0 && m_count >= PrintCount()) {
        // The band's prints for this page are used up: it goes on on the next page.
        m_outOfSpace = true;
        return;
    }
    if (!m_generating) {
        m_generating = true;
        m_overFlow = false;
        m_partialGeneration = false;
        m_partialAdjustment = 0;
        m_printsNow = true;
        StartGenerate();
        if (!m_printsNow || !Visible()) {
            m_generating = false;
            return;
        }
    }

    const TppPrintArea area = engine->PrintArea();
    m_pageBottom = EnginePageBottom();
    m_startingPosition = area.Top;
    const int available = std::max(0, m_pageBottom - area.Top);
    const bool neverFits = m_roomRefused >= 0 && available <= m_roomRefused;
    if (!CheckSpace(available) && !neverFits) {
        // Asked again on the next page (or column), from the start.
        m_roomRefused = available;
        m_outOfSpace = true;
        m_generating = false;
        return;
    }
    m_roomRefused = -1;

    if (!m_partialGeneration)
        DoBeforePrint();
    DoBeforeGenerate();
    const int needed = std::max(0, mmHeight() - m_partialAdjustment);
    int used = needed;
    m_overFlow = false;
    m_clipped = false;
    if (!TakesSpace()) {
        used = 0;
    } else if (needed > available) {
        // A dynamic band continues with the rest on the next page, provided this page took some
        // of it; a static band, or a page with no room at all, prints what the page holds.
        if (PrintHeight() == phDynamic && available > 0) {
            used = available;
            m_overFlow = true;
        } else {
            used = available;
            m_clipped = true;
        }
    }
    m_spaceUsed = used;
    m_currentPosition = area.Top + used;
    if (TakesSpace()) {
        engine->SetPrintArea(area.Left, area.Top + used, area.Right, area.Bottom);
        engine->SetPageHasContent(true);
    }
    ++m_count;
    DoAfterGenerate();

    if (m_overFlow) {
        m_partialGeneration = true;
        m_partialAdjustment += used;
        return;
    }
    m_generating = false;
    m_partialGeneration = false;
    m_partialAdjustment = 0;
    EndPrint();
    DoAfterPrint();
}
