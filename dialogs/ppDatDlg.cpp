// dialogs/ppDatDlg.cpp
// The data dialog (unit ppDatDlg).
#include "dialogs/ppDatDlg.h"

#include "core/ppDB.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// Lets the user choose the data pipeline of a report and, where one is set, of its detail. Init
// lists the report's pipelines by user name, clicks record the chosen name in m_masterName or
// m_detailName, and btnOKClick turns the names back into pipelines through chosen. Init needs the
// report and the two pipeline fields to be set before it runs.
VCL_DEFINE_CLASS(TppDataDialog)

void TppDataDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppDataDialog"));
    setBorderStyle(vcl::bsDialog);
    m_none = QStringLiteral("<None>");
    // The name parameter refers to a member of the dialog, so the handlers that capture it by
    // reference stay valid after this lambda has returned.
    auto list = [this](const char *aLabel, const char *aList, int aTop, QLabel *&aLabelOut, QString &aName) {
        aLabelOut = new QLabel(this);
        aLabelOut->setObjectName(QLatin1String(aLabel));
        aLabelOut->setGeometry(12, aTop, 200, 16);
        auto *box = new vcl::ListBox(this);
        box->setObjectName(QLatin1String(aList));
        box->setGeometry(12, aTop + 18, 200, 110);
        aLabelOut->setBuddy(box);
        // An entry chosen with a click or the arrow keys is the list's chosen name.
        QObject::connect(box, &vcl::ListBox::itemChosen, this, [&aName](QListWidgetItem *aItem) { aName = aItem->text(); });
        // A double click both chooses and confirms, so the name is stored before OK reads it.
        QObject::connect(box, &QListWidget::itemDoubleClicked, this, [this, &aName](QListWidgetItem *aItem) {
            aName = aItem->text();
            vcl::guarded([this] { btnOKClick(); });
        });
        return box;
    };
    lbxMasterData = list("lblMaster", "lbxMasterData", 10, lblMaster, m_masterName);
    lbxDetailData = list("lblDetail", "lbxDetailData", 146, lblDetail, m_detailName);
    ppMakeOkCancel(this, btnOK, btnCancel, 12, 288, false);
    btnCancel->move(124, btnCancel->y());
    QObject::connect(btnOK, &QPushButton::clicked, this, [this] { vcl::guarded([this] { btnOKClick(); }); });
    setFixedSize(224, 324);
}

void TppDataDialog::LanguageChanged()
{
    setCaption(ppLoadStr(141));
    lblMaster->setText(ppLoadStr(500));
    lblDetail->setText(ppLoadStr(396));
    // The lists show this text and chosen compares with it, so Init has to fill the lists after
    // the text is set.
    m_none = ppLoadStr(343);
    ppCaptionOkCancel(btnOK, btnCancel);
}

void TppDataDialog::fill(QListWidget *aList, TppDataPipeline *aPipeline, QString &aChosen)
{
    QStringList names;
    for (int i = 0; m_pipelines && i < m_pipelines->count(); ++i)
        names << (*m_pipelines)[i];
    names.sort(Qt::CaseInsensitive);
    // The entry for no pipeline is added after the sort, which keeps it at row 0 whatever the
    // names are.
    names.prepend(m_none);
    aList->clear();
    aList->addItems(names);
    aChosen = aPipeline ? aPipeline->GetUserName() : QString();
    QListWidgetItem *item = aChosen.isEmpty() ? nullptr : aList->findItems(aChosen, Qt::MatchExactly).value(0);
    // A missing pipeline, or one whose name is not listed, shows as the entry for none, and the
    // chosen name follows so that it agrees with the selected row.
    if (!item) {
        aChosen = m_none;
        item = aList->item(0);
    }
    aList->setCurrentItem(item);
}

void TppDataDialog::Init()
{
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    if (!report)
        return;
    m_pipelines = std::make_unique<TppDataPipelineList>(report);
    fill(lbxMasterData, ReportPipeline, m_masterName);
    if (DetailPipeline) {
        fill(lbxDetailData, DetailPipeline, m_detailName);
        return;
    }
    // No detail pipeline of its own: only the report's pipeline is offered.
    m_detailName = m_none;
    lblDetail->hide();
    lbxDetailData->hide();
    for (QPushButton *b : {btnOK, btnCancel})
        b->move(b->x(), lbxMasterData->geometry().bottom() + 1 + 13);
    setFixedHeight(btnOK->geometry().bottom() + 1 + 33 - 20);
}

TppDataPipeline *TppDataDialog::chosen(const QString &aName, TppDataPipeline *aCurrent) const
{
    if (aName == m_none)
        return nullptr;
    // A name no longer listed leaves the pipeline as it was.
    TppDataPipeline *pipeline = m_pipelines ? m_pipelines->FindByUserName(aName) : nullptr;
    return pipeline ? pipeline : aCurrent;
}

void TppDataDialog::btnOKClick()
{
    ReportPipeline = chosen(m_masterName, ReportPipeline);
    // isHidden tells whether the list itself was hidden by Init, even while the dialog is not on
    // screen; a hidden list leaves DetailPipeline untouched.
    if (!lbxDetailData->isHidden())
        DetailPipeline = chosen(m_detailName, DetailPipeline);
    setModalResult(vcl::mrOk);
}

void ppDatDlgInitialize()
{
    ppRegisterFormClass(TppCustomDataDialog::staticClassInfo(), TppDataDialog::staticClassInfo());
}

void ppDatDlgFinalize() { ppUnRegisterFormClass(&TppCustomDataDialog::staticClassInfo()); }
