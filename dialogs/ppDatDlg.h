// dialogs/ppDatDlg.h
#pragma once
#include "core/ppDB.h"
#include "core/ppForms.h"

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

// The data dialog of the designer (unit ppDatDlg): the report's pipeline and, when the detail band
// has one of its own, the detail band's pipeline, chosen by user name ("<None>" for none).

class TppDataDialog : public TppCustomDataDialog
{
    VCL_CLASS(TppDataDialog, TppCustomDataDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;
    /// Fills the lists from the report's pipelines; the caller calls it after setting both fields.
    void Init() override;
    QString MasterName() const { return m_masterName; }
    QString DetailName() const { return m_detailName; }
    void btnOKClick();

    QLabel *lblMaster = nullptr;
    QListWidget *lbxMasterData = nullptr;
    QLabel *lblDetail = nullptr;
    QListWidget *lbxDetailData = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void fill(QListWidget *aList, TppDataPipeline *aPipeline, QString &aChosen);
    TppDataPipeline *chosen(const QString &aName, TppDataPipeline *aCurrent) const;
    std::unique_ptr<TppDataPipelineList> m_pipelines;
    QString m_none;
    QString m_masterName;
    QString m_detailName;
};
