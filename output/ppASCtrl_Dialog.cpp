// output/ppASCtrl_Dialog.cpp
// The autosearch dialog (unit ppASDlg): the panels of the report's criteria over OK and Cancel.
#include "output/OutputUnits.h"
#include "output/ppASCtrl.h"

#include "core/ppDB.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// Shows a report's search criteria as a scrolling stack of panels above a fixed strip that holds a
// legend and two buttons. create builds the strip under an empty stretch; Init, which needs
// AutoSearchFields to be set, puts the notebook's scroll box in place of the stretch and sizes the
// window to it. OK closes the dialog only when the notebook has applied the values, while Cancel
// closes it through its modal result. The two procedures at the end register this class under its
// base dialog class and take it out again.
VCL_DEFINE_CLASS(TppAutoSearchDialog)

namespace {
constexpr int kDesignedWidth = 532;
constexpr int kDesignedHeight = 500;
constexpr int kBottomHeight = 42;
constexpr int kButtonsWidth = 172;
constexpr int kMinClientWidth = 438;
constexpr int kMaxClientWidth = 1000;
} // namespace

void TppAutoSearchDialog::create(vcl::Component *aOwner)
{
    TppCustomAutoSearchDialog::create(aOwner);
    setObjectName(QStringLiteral("ppAutoSearchDialog"));
    setCaption(QStringLiteral("Search"));
    setBorderStyle(vcl::bsDialog);
    setPosition(vcl::poScreenCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pnlBottom = new QWidget(this);
    m_pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    m_pnlBottom->setFixedHeight(kBottomHeight);
    auto *bottom = new QHBoxLayout(m_pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    auto *legend = new QWidget(m_pnlBottom);
    m_shpMandatory = new TppSearchMark(Qt::black, legend);
    m_shpMandatory->setObjectName(QStringLiteral("shpMandatory"));
    m_shpMandatory->move(12, 15);
    m_lblMandatory = new QLabel(QStringLiteral("indicates that this search value is required."), legend);
    m_lblMandatory->setObjectName(QStringLiteral("lblMandatory"));
    m_lblMandatory->move(21, 15);
    bottom->addWidget(legend, 1);
    m_pnlButtons = new QWidget(m_pnlBottom);
    m_pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    m_pnlButtons->setFixedSize(kButtonsWidth, kBottomHeight);
    m_btnOK = new QPushButton(QStringLiteral("OK"), m_pnlButtons);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setGeometry(5, 12, 75, 23);
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), m_pnlButtons);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setGeometry(87, 12, 75, 23);
    // Cancel carries its result on the button and needs no handler, whereas OK must run
    // ApplyValues first and so is connected to a method.
    setButtonModalResult(m_btnCancel, vcl::mrCancel);
    bottom->addWidget(m_pnlButtons);
    // Until Init runs, this stretch keeps the strip at the bottom. Init removes it by its index 0,
    // so nothing may be put in the layout before it.
    layout->addStretch(1);
    layout->addWidget(m_pnlBottom);

    resize(kDesignedWidth, kDesignedHeight);
    LanguageChanged();
    QObject::connect(m_btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { OK(); }); });
}

void TppAutoSearchDialog::destroy()
{
    // The notebook clears the criteria's panel references and frees its scroll box before the
    // form frees what is left of its widgets.
    delete m_notebook;
    // activate and OK test this pointer, so it must not keep the address of the freed notebook.
    m_notebook = nullptr;
    inherited::destroy();
}

void TppAutoSearchDialog::LanguageChanged()
{
    setCaption(ppLoadStr(65));
    m_lblMandatory->setText(ppLoadStr(66));
    // The label stands at a fixed position outside any layout, so nothing else would widen it for
    // a longer text.
    m_lblMandatory->adjustSize();
    m_btnOK->setText(ppLoadStr(17));
    m_btnCancel->setText(ppLoadStr(5));
}

void TppAutoSearchDialog::GetPanelClass(TppAutoSearchField *, TppAutoSearchPanelClass &) {}

void TppAutoSearchDialog::PanelCreated(TppAutoSearchField *, TppAutoSearchPanel *) {}

void TppAutoSearchDialog::Init()
{
    // The panels are built once; a later call keeps them and only repeats the sizing below.
    if (!m_notebook) {
        m_notebook = new TppAutoSearchNotebook(this);
        m_notebook->OnGetPanelClass = [this](TppAutoSearchField *aField, TppAutoSearchPanelClass &aClass) {
            GetPanelClass(aField, aClass);
        };
        m_notebook->OnPanelCreated = [this](TppAutoSearchField *aField, TppAutoSearchPanel *aPanel) {
            PanelCreated(aField, aPanel);
        };
        m_notebook->SetAutoSearchFields(AutoSearchFields);
        m_notebook->BuildPanels();
        // The scroll box takes the room above the buttons, in place of the empty stretch.
        auto *layout = static_cast<QVBoxLayout *>(this->layout());
        // takeAt gives the item to the caller, who has to delete it.
        delete layout->takeAt(0);
        layout->insertWidget(0, m_notebook->ScrollBox(), 1);
        m_shpMandatory->setVisible(m_notebook->MandatorySeen());
        m_lblMandatory->setVisible(m_notebook->MandatorySeen());
    }

    // The dialog shrinks to its panels but never grows for them: more panels scroll.
    const int room = height() - m_pnlButtons->height();
    // With a height of 500 and a strip of 42 the room is 458: panels 300 high shrink the dialog to
    // 342, panels 600 high leave it at 500 and scroll.
    const bool scrolls = m_notebook->Height() > room;
    if (m_notebook->Height() < room)
        resize(width(), m_pnlButtons->height() + m_notebook->Height());
    // A vertical scroll bar takes its width from the panels; the dialog gives it back, so that no
    // horizontal bar appears besides.
    const int wanted = m_notebook->Width() + (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
    // The width stays between 438 and 1000: a wanted 300 gives 438, 700 stays 700 and 1200 gives
    // 1000.
    int clientWidth = kMaxClientWidth;
    if (wanted < clientWidth)
        clientWidth = std::max(wanted, kMinClientWidth);
    resize(clientWidth, height());
}

void TppAutoSearchDialog::activate()
{
    if (m_notebook)
        m_notebook->FocusFirstPanel();
    inherited::activate();
}

void TppAutoSearchDialog::OK()
{
    // When ApplyValues answers false the modal result stays unset, which keeps the dialog open.
    if (m_notebook && !m_notebook->ApplyValues())
        return;
    setModalResult(vcl::mrOk);
}

void ppASDlgInitialize()
{
    ppRegisterFormClass(TppCustomAutoSearchDialog::staticClassInfo(), TppAutoSearchDialog::staticClassInfo());
}

void ppASDlgFinalize() { ppUnRegisterFormClass(&TppCustomAutoSearchDialog::staticClassInfo()); }
