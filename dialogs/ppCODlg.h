// dialogs/ppCODlg.h
#pragma once
#include "core/ppForms.h"

#include <QHash>
#include <QList>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TppComponent;

// The calc order dialog (unit ppCODlg): the bands of a report and, for the band chosen, its
// variables in the order they calculate. The arrows move a variable up or down at once; Cancel,
// Escape and the window's close box put every band's order back as it was when the report was
// assigned, OK keeps the new orders.

class TppCalcOrderDialog : public TppCustomCalcOrderDialog
{
    VCL_CLASS(TppCalcOrderDialog, TppCustomCalcOrderDialog)
public:
    void create(vcl::Component *aOwner) override;
    void LanguageChanged() override;
    /// Lists the report's bands and saves every band's calc order.
    void ReportAssigned() override;
    void SetBand(TppBand *aBand) override;
    /// The band selected in the tree.
    vcl::Object *GetSelectedObject() const override;
    /// The variable selected in the list; null when none.
    TppComponent *SelectedVariable() const;
    void SelectVariable(int aIndex);
    void spbMoveUpClick();
    void spbMoveDownClick();

    QTreeWidget *tvBands = nullptr;
    QListWidget *lvVariables = nullptr;
    QLabel *lblBands = nullptr;
    QLabel *lblVariables = nullptr;
    QLabel *lblOrder = nullptr;
    QToolButton *spbMoveUp = nullptr;
    QToolButton *spbMoveDown = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void doClose(vcl::CloseAction &aAction) override;

private:
    void showVariables();
    void move(int aDelta);
    void restoreOrders();
    QList<TppBand *> m_bands;
    QHash<TppBand *, QList<TppComponent *>> m_savedOrders;
};
