// dialogs/ppCODlg.cpp
// The calc order dialog (unit ppCODlg).
#include "dialogs/ppCODlg.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppCompIntf.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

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
    auto caption = [this](const char *aName, int aLeft) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(aName));
        label->setGeometry(aLeft, 8, 180, 20);
        label->setFrameShape(QFrame::StyledPanel);
        label->setAutoFillBackground(true);
        label->setBackgroundRole(QPalette::Button);
        return label;
    };
    lblBands = caption("lblBands", 8);
    lblVariables = caption("lblVariables", 192);
    tvBands = new QTreeWidget(this);
    tvBands->setObjectName(QStringLiteral("tvBands"));
    tvBands->setHeaderHidden(true);
    tvBands->setRootIsDecorated(false);
    tvBands->setGeometry(8, 28, 180, 220);
    QObject::connect(tvBands, &QTreeWidget::currentItemChanged, this, [this] { vcl::guarded([this] { showVariables(); }); });
    lvVariables = new QListWidget(this);
    lvVariables->setObjectName(QStringLiteral("lvVariables"));
    lvVariables->setGeometry(192, 28, 180, 220);
    // Renamed in place: the variable takes the name when it may, the list shows what it took.
    QObject::connect(lvVariables, &QListWidget::itemChanged, this, [this](QListWidgetItem *aItem) {
        vcl::guarded([&] {
            auto *variable = static_cast<TppComponent *>(aItem->data(Qt::UserRole).value<void *>());
            if (!variable || aItem->text() == variable->GetUserName())
                return;
            variable->SetUserName(aItem->text());
            const QSignalBlocker block(lvVariables);
            aItem->setText(variable->GetUserName());
        });
    });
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
    resize(414, 292);
}

void TppCalcOrderDialog::LanguageChanged()
{
    setCaption(ppLoadStr(656));
    lblBands->setText(ppLoadStr(657));
    lblVariables->setText(ppLoadStr(658));
    lblOrder->setText(ppLoadStr(255));
    ppCaptionOkCancel(btnOK, btnCancel);
}

void TppCalcOrderDialog::ReportAssigned()
{
    tvBands->clear();
    m_bands.clear();
    m_savedOrders.clear();
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    if (!report)
        return;
    for (int b = 0; b < report->BandCount(); ++b) {
        TppBand *band = report->Bands(b);
        m_bands << band;
        QList<TppComponent *> order;
        for (int i = 0; i < band->VariableCount(); ++i)
            order << band->Variables(i);
        m_savedOrders.insert(band, order);
        new QTreeWidgetItem(tvBands, {band->Caption().isEmpty() ? band->GetDefaultCaption() : band->Caption()});
    }
}

void TppCalcOrderDialog::SetBand(TppBand *aBand)
{
    const int index = int(m_bands.indexOf(aBand));
    tvBands->setCurrentItem(index < 0 ? nullptr : tvBands->topLevelItem(index));
}

vcl::Object *TppCalcOrderDialog::GetSelectedObject() const
{
    const int index = tvBands->indexOfTopLevelItem(tvBands->currentItem());
    return index < 0 ? nullptr : m_bands.value(index);
}

void TppCalcOrderDialog::showVariables()
{
    const QSignalBlocker block(lvVariables);
    lvVariables->clear();
    auto *band = static_cast<TppBand *>(GetSelectedObject());
    if (!band)
        return;
    for (int i = 0; i < band->VariableCount(); ++i) {
        auto *item = new QListWidgetItem(band->Variables(i)->GetUserName(), lvVariables);
        item->setData(Qt::UserRole, QVariant::fromValue<void *>(band->Variables(i)));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

TppComponent *TppCalcOrderDialog::SelectedVariable() const
{
    QListWidgetItem *item = lvVariables->currentItem();
    return item ? static_cast<TppComponent *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

void TppCalcOrderDialog::SelectVariable(int aIndex) { lvVariables->setCurrentRow(aIndex); }

void TppCalcOrderDialog::move(int aDelta)
{
    auto *band = static_cast<TppBand *>(GetSelectedObject());
    TppComponent *variable = SelectedVariable();
    if (!band || !variable)
        return;
    const int from = band->IndexOfVariable(variable);
    const int to = from + aDelta;
    if (from < 0 || to < 0 || to >= band->VariableCount())
        return;
    moveTo(band, variable, to);
    showVariables();
    lvVariables->setCurrentRow(band->IndexOfVariable(variable));
}

void TppCalcOrderDialog::spbMoveUpClick() { move(-1); }

void TppCalcOrderDialog::spbMoveDownClick() { move(+1); }

void TppCalcOrderDialog::restoreOrders()
{
    for (TppBand *band : std::as_const(m_bands)) {
        const QList<TppComponent *> order = m_savedOrders.value(band);
        for (int i = 0; i < order.size(); ++i)
            if (band->IndexOfVariable(order[i]) >= 0)
                moveTo(band, order[i], i);
    }
    showVariables();
}

void TppCalcOrderDialog::doClose(vcl::CloseAction &aAction)
{
    // Cancel, Escape and the close box alike: the orders go back.
    if (modalResult() != vcl::mrOk)
        vcl::guarded([this] { restoreOrders(); });
    inherited::doClose(aAction);
}

void ppCODlgInitialize()
{
    ppRegisterFormClass(TppCustomCalcOrderDialog::staticClassInfo(), TppCalcOrderDialog::staticClassInfo());
}

void ppCODlgFinalize() { ppUnRegisterFormClass(&TppCustomCalcOrderDialog::staticClassInfo()); }
