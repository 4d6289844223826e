// dialogs/ppCODlg.cpp
// The calc order dialog (unit ppCODlg).
#include "dialogs/ppCODlg.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppCompIntf.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "designer/ppTreeVw.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <memory>
#include <utility>

// Lets the user rearrange the calc order of a report's variables, band by band. ReportAssigned
// hands the report to the explorer and takes a snapshot of each band's order; the arrows go
// through move, which changes the band itself at once by way of moveTo. Cancel therefore has to
// undo work already done, and restoreOrders does it from the snapshot. The explorer and its two
// views are made in create and used elsewhere without a null check, so create has to run first.
VCL_DEFINE_CLASS(TppCalcOrderDialog)

namespace {

/// Puts aVariable at aIndex of its band's calc order, through the variable when it keeps its own.
void moveTo(TppBand *aBand, TppComponent *aVariable, int aIndex)
{
    if (auto *ordered = dynamic_cast<TppCalcOrderIntf *>(aVariable))
        ordered->MoveToCalcOrder(aIndex);
    else
        aBand->InsertVariable(aIndex, aVariable);
}

} // namespace

void TppCalcOrderDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppCalcOrderDialog"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 364, 240);
    // The bands beside their variables; the tree starts at the bands, without the report above.
    m_explorer = new TppCustomReportExplorer(Panel1, false);
    // The tree and the list come ready made from the explorer; these fields only keep pointers to
    // them for the other methods.
    tvBands = m_explorer->TreeView();
    tvBands->setObjectName(QStringLiteral("tvBands"));
    tvBands->SetShowRoot(false);
    lvVariables = m_explorer->ListView();
    lvVariables->setObjectName(QStringLiteral("lvVariables"));
    lvVariables->SetAllowDrag(true);
    lvVariables->setHeaderHidden(true);
    // Each builder is passed as a unique_ptr, so the explorer owns it and nothing here deletes it.
    m_explorer->SetTreeBuilder(std::make_unique<TppReportBandTreeBuilder>());
    m_explorer->SetListBuilder(std::make_unique<TppVariableListBuilder>());
    m_explorer->Splitter()->setSizes({Panel1->width() / 2, Panel1->width() / 2});
    // A name the variable cannot take is said at once; the list shows the name it kept.
    m_explorer->OnMessage = [](QObject *, const QString &aText) {
        vcl::messageDlg(aText, vcl::mtError, vcl::MsgDlgButtons{vcl::mbOK});
    };
    auto arrow = [this](const char *aName, Qt::ArrowType aArrow, int aTop) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(aName));
        b->setArrowType(aArrow);
        b->setGeometry(380, aTop, 26, 24);
        return b;
    };
    spbMoveUp = arrow("spbMoveUp", Qt::UpArrow, 100);
    spbMoveDown = arrow("spbMoveDown", Qt::DownArrow, 130);
    QObject::connect(spbMoveUp, &QToolButton::clicked, this, [this] { vcl::guarded([this] { spbMoveUpClick(); }); });
    QObject::connect(spbMoveDown, &QToolButton::clicked, this, [this] { vcl::guarded([this] { spbMoveDownClick(); }); });
    lblOrder = new QLabel(this);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    lblOrder->setGeometry(380, 80, 40, 16);
    lblOrder->hide();
    ppMakeOkCancel(this, btnOK, btnCancel, 242, 258, true);
    // Cancel (the button or Escape) gives the orders back; OK and the close box keep the moves.
    QObject::connect(btnCancel, &QPushButton::clicked, this, [this] { vcl::guarded([this] { restoreOrders(); }); });
    resize(414, 292);
}

void TppCalcOrderDialog::destroy()
{
    // The builders go before the views they fill, which the form's widgets take with them.
    delete std::exchange(m_explorer, nullptr);
    inherited::destroy();
}

void TppCalcOrderDialog::LanguageChanged()
{
    setCaption(ppLoadStr(656));
    m_explorer->SetTreeCaption(ppLoadStr(657));
    // The list's caption strip shows the list's own caption after every build.
    lvVariables->SetListCaption(ppLoadStr(658));
    // The strip takes its text from the list view, so the view's caption has to be set before this
    // line reads it back.
    m_explorer->SetListCaption(lvVariables->ListCaption());
    lblOrder->setText(ppLoadStr(255));
    ppCaptionOkCancel(btnOK, btnCancel);
}

// The snapshot is what Cancel returns to, so a new report first empties the old one: band pointers
// of the former report must not reach restoreOrders.
void TppCalcOrderDialog::ReportAssigned()
{
    m_bands.clear();
    m_savedOrders.clear();
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    // The explorer is told even when there is no report, so that it does not go on showing the
    // former one.
    m_explorer->SetReport(report);
    if (!report)
        return;
    for (int b = 0; b < report->BandCount(); ++b) {
        TppBand *band = report->Bands(b);
        m_bands << band;
        QList<TppComponent *> order;
        for (int i = 0; i < band->VariableCount(); ++i)
            order << band->Variables(i);
        m_savedOrders.insert(band, order);
    }
}

void TppCalcOrderDialog::SetBand(TppBand *aBand) { tvBands->SelectObject(aBand); }

// A selected node that is not a band gives null, so callers get a band or nothing.
vcl::Object *TppCalcOrderDialog::GetSelectedObject() const { return dynamic_cast<TppBand *>(tvBands->GetSelectedObject()); }

TppComponent *TppCalcOrderDialog::SelectedVariable() const
{
    return dynamic_cast<TppComponent *>(lvVariables->GetSelectedObject());
}

void TppCalcOrderDialog::SelectVariable(int aIndex) { lvVariables->setCurrentItem(lvVariables->topLevelItem(aIndex)); }

void TppCalcOrderDialog::move(int aDelta)
{
    // The static cast relies on GetSelectedObject answering only bands or null.
    auto *band = static_cast<TppBand *>(GetSelectedObject());
    TppComponent *variable = SelectedVariable();
    if (!band || !variable)
        return;
    const int from = band->IndexOfVariable(variable);
    const int to = from + aDelta;
    // A move past either end is ignored, as is a variable the band does not hold. With three
    // variables, moving the last one down gives from = 2 and to = 3, which is not below the count,
    // so nothing changes.
    if (from < 0 || to < 0 || to >= band->VariableCount())
        return;
    moveTo(band, variable, to);
    lvVariables->UpdateObject(variable);
}

void TppCalcOrderDialog::spbMoveUpClick() { move(-1); }

void TppCalcOrderDialog::spbMoveDownClick() { move(+1); }

// Each variable goes to its saved position in ascending order, so the places before i are already
// right when i is handled. With A, B, C saved and C, A, B current, putting A at 0 gives A, C, B,
// and putting B at 1 gives A, B, C; the last step changes nothing.
void TppCalcOrderDialog::restoreOrders()
{
    for (TppBand *band : std::as_const(m_bands)) {
        const QList<TppComponent *> order = m_savedOrders.value(band);
        for (int i = 0; i < order.size(); ++i)
            if (band->IndexOfVariable(order[i]) >= 0)
                moveTo(band, order[i], i);
    }
    // The moves above go to the bands and not through the list, so the list is rebuilt once at the
    // end.
    lvVariables->Rebuild();
}

// The dialog is registered under its abstract form class, and ppCODlgFinalize has to name that
// same class to remove it.
void ppCODlgInitialize()
{
    ppRegisterFormClass(TppCustomCalcOrderDialog::staticClassInfo(), TppCalcOrderDialog::staticClassInfo());
}

void ppCODlgFinalize() { ppUnRegisterFormClass(&TppCustomCalcOrderDialog::staticClassInfo()); }
