// designer/ppDsgner_Surface.cpp
// The designer window's side of the design surface: it makes the surface, the horizontal ruler and
// the recent-reports list, keeps the rulers in step with the scroll position and the report's
// units, and passes a selection given from outside on to the surface.
#include "designer/ppDsgner.h"

#include "core/ppBands.h"
#include "core/ppReport.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppRuler.h"
#include "platform/vcl/Application.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

// Ties the designer window to its design surface, grid and rulers. buildSurface() makes the
// surface and the horizontal ruler and hooks up the scroll bars; makeBandRuler() then copies that
// ruler's callbacks, so it needs buildSurface() to have run. Unit changes on a ruler go through
// RulerUnitsChanged() to the other rulers and the report, while SyncRulersWithScroll() moves the
// rulers by the difference from the last scroll position it remembers.
QWidget *TppDesignerWindow::Workspace() const { return m_workspace; }

void TppDesignerWindow::buildSurface()
{
    m_surface = std::make_unique<TppDesignSurface>(this, m_workspace);
    // The grid setters may have run before the surface existed and then only filled their fields.
    // Passing each field back through its own setter hands the kept values to the new surface and
    // the workspace.
    SetDisplayGrid(m_displayGrid);
    SetXGridSpace(m_xGridSpace);
    SetYGridSpace(m_yGridSpace);
    SetSnapToGrid(m_snapToGrid);
    m_workspace->AfterPaint = [this] { SyncRulersWithScroll(); };

    m_horizontalRuler = new TppRuler(pnlHorizontalRuler, roHorizontal);
    m_horizontalRuler->setObjectName(QStringLiteral("HorizontalRuler"));
    m_horizontalRuler->setGeometry(0, 0, 4000, pnlHorizontalRuler->height());
    m_horizontalRuler->OnSetUnits = [this](TppRuler *aRuler) { RulerUnitsChanged(aRuler); };
    m_horizontalRuler->OnGetPrinter = [this]() -> TppPrinter * { return m_currentReport ? m_currentReport->Printer() : nullptr; };
    // The ruler's Hide item and a click on a ruler toggle the rulers as View | Rulers does.
    m_horizontalRuler->OnHide = [this](TppRuler *) { SetRulersVisible(pnlHorizontalRuler->isHidden()); };
    m_horizontalRuler->OnClick = m_horizontalRuler->OnHide;
    m_surface->SetHorizontalRuler(m_horizontalRuler);
    connect(sbxWorkspace->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { vcl::guarded([this] { SyncRulersWithScroll(); }); });
    connect(sbxWorkspace->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { vcl::guarded([this] { SyncRulersWithScroll(); }); });

    // Without a File submenu no history is made, and AddToRecentList() then does nothing.
    if (QAction *file = MenuItem(QStringLiteral("mniFile")); file && file->menu()) {
        m_docHistory = std::make_unique<TppDocHistory>(file->menu());
        m_docHistory->SetOnItemClick([this](const QStringList &aEntry) { OpenRecentReport(aEntry); });
    }
}

void TppDesignerWindow::SetSnapToGrid(bool aValue)
{
    // The field is set first, so a value given before the surface exists is kept until
    // buildSurface() applies it.
    m_snapToGrid = aValue;
    if (m_surface)
        m_surface->SetSnapToGrid(aValue);
}

void TppDesignerWindow::SetDisplayGrid(bool aValue)
{
    m_displayGrid = aValue;
    if (m_workspace)
        m_workspace->SetDisplayGrid(aValue);
}

void TppDesignerWindow::SetXGridSpace(int aValue)
{
    m_xGridSpace = aValue;
    if (m_workspace)
        m_workspace->SetXGridSpace(aValue);
}

void TppDesignerWindow::SetYGridSpace(int aValue)
{
    m_yGridSpace = aValue;
    if (m_workspace)
        m_workspace->SetYGridSpace(aValue);
}

// A band ruler shares the printer, hide and click callbacks of the horizontal ruler and starts in
// m_rulerUnits, so a ruler made after a change of units agrees with the older ones.
TppRuler *TppDesignerWindow::makeBandRuler()
{
    auto *ruler = new TppRuler(pnlVerticalRuler, roVertical);
    ruler->OnGetPrinter = m_horizontalRuler->OnGetPrinter;
    ruler->OnSetUnits = [this](TppRuler *aRuler) { RulerUnitsChanged(aRuler); };
    ruler->OnHide = m_horizontalRuler->OnHide;
    ruler->OnClick = m_horizontalRuler->OnClick;
    ruler->ApplyUnits(m_rulerUnits);
    return ruler;
}

void TppDesignerWindow::SetSelection(TppDesignerSelectionList *aList)
{
    // A selection that arrives before the surface exists, while the window is hidden or during
    // destruction is dropped, not kept for later.
    if (!m_surface || HasState(ppdsDestroying) || !isVisible())
        return;
    m_surface->SetSelection(aList);
}

void TppDesignerWindow::applyRulerUnits(TppUnitType aUnits)
{
    if (m_horizontalRuler)
        m_horizontalRuler->ApplyUnits(aUnits);
    if (!m_currentReport)
        return;
    // The cast gives null for a band without a ruler or with another kind of object there, and
    // such bands are passed over.
    for (int i = 0; i < m_currentReport->BandCount(); ++i)
        if (auto *ruler = dynamic_cast<TppRuler *>(m_currentReport->Bands(i)->Ruler()))
            ruler->ApplyUnits(aUnits);
}

void TppDesignerWindow::RulerUnitsChanged(TppRuler *aRuler)
{
    if (!m_currentReport || !aRuler)
        return;
    const TppUnitType units = aRuler->Units();
    // Remembered before the rulers are updated, because makeBandRuler() reads it for bands that
    // get their ruler later.
    m_rulerUnits = units;
    applyRulerUnits(units);
    if (m_currentReport->Units() != units)
        m_currentReport->SetUnits(units);
    Modified();
    UpdateStatusBar();
}

void TppDesignerWindow::SyncRulersWithScroll()
{
    if (!m_currentReport || !m_horizontalRuler)
        return;
    // Positions are kept as negated scroll values. Scrolling from 0 to 30 gives left = -30 and
    // ScrollBy(30); going on to 50 gives ScrollBy(20). Back at 0 the ruler's offset is reset
    // instead of being counted back.
    const int left = -sbxWorkspace->horizontalScrollBar()->value();
    if (left < 0)
        m_horizontalRuler->ScrollBy(m_lastScrollLeft - left);
    else if (m_lastScrollLeft != 0)
        m_horizontalRuler->ResetOffset();
    m_lastScrollLeft = left;
    const int top = -sbxWorkspace->verticalScrollBar()->value();
    if (top != m_lastScrollTop) {
        // The band rulers live in the panel beside the scroll box: they move with the bands.
        for (int i = 0; i < m_currentReport->BandCount(); ++i)
            if (auto *ruler = dynamic_cast<TppRuler *>(m_currentReport->Bands(i)->Ruler())) {
                ruler->ClearGuides();
                // Only the difference is added: with the scroll value going from 0 to 40, top is
                // -40 and each band ruler moves up by 40. m_lastScrollTop must therefore change
                // after the loop, not inside it.
                ruler->move(ruler->x(), ruler->y() + top - m_lastScrollTop);
            }
        m_lastScrollTop = top;
    }
}

void TppDesignerWindow::updateColumnArea()
{
    // Whether the area shows is the page layout's decision; here it follows the bands' places.
    TppBand *header = m_currentReport ? m_currentReport->GetBand(btColumnHeader, 0) : nullptr;
    TppBand *footer = m_currentReport ? m_currentReport->GetBand(btColumnFooter, 0) : nullptr;
    // An empty rectangle clears the area when columns are not shaded, a column band is absent or
    // the footer has no design band to measure.
    if (!m_workspace->ShadeColumns() || !header || !footer || !footer->DesignBand()) {
        m_workspace->SetColumnArea(QRect());
        return;
    }
    // From the column header's area to the bottom of the column footer's bar.
    const int barBottom = footer->spTop() + footer->spHeight() + footer->DesignBand()->Height();
    // QRect takes both corners as inside, hence the -1: a footer at 300, 40 high, with a bar of 15
    // gives barBottom 355 and a last row of 354. The left edge lies one column width in.
    m_workspace->SetColumnArea(QRect(QPoint(m_currentReport->spColumnWidth(), header->spTop()),
                                     QPoint(m_workspace->width(), barBottom - 1)));
}

void TppDesignerWindow::applyRulerLanguage()
{
    if (m_horizontalRuler)
        m_horizontalRuler->SetLanguage();
    if (!m_currentReport)
        return;
    for (int i = 0; i < m_currentReport->BandCount(); ++i)
        if (auto *ruler = dynamic_cast<TppRuler *>(m_currentReport->Bands(i)->Ruler()))
            ruler->SetLanguage();
}
