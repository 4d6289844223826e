// dialogs/ppCODlg.h
#pragma once
#include "core/ppForms.h"

#include <QHash>
#include <QList>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class TppComponent;
class TppCustomReportExplorer;
class TppReportListView;
class TppReportTreeView;

// The calc order dialog (unit ppCODlg): a report explorer whose tree shows the report's bands and
// whose list shows, for the band chosen, its variables in the order they calculate. The arrows (or
// a drag in the list) move a variable up or down at once and a name typed into the list renames it;
// Cancel, Escape and the window's close box put every band's order back as it was when the report
// was assigned, OK keeps the new orders.

class TppCalcOrderDialog : public TppCustomCalcOrderDialog
{
    VCL_CLASS(TppCalcOrderDialog, TppCustomCalcOrderDialog)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void LanguageChanged() override;
    /// Shows the report's bands and saves every band's calc order.
    void ReportAssigned() override;
    void SetBand(TppBand *aBand) override;
    /// The band selected in the tree.
    vcl::Object *GetSelectedObject() const override;
    /// The variable selected in the list; null when none.
    TppComponent *SelectedVariable() const;
    void SelectVariable(int aIndex);
    void spbMoveUpClick();
    void spbMoveDownClick();

    QWidget *Panel1 = nullptr;
    TppReportTreeView *tvBands = nullptr;
    TppReportListView *lvVariables = nullptr;
    QLabel *lblOrder = nullptr;
    QToolButton *spbMoveUp = nullptr;
    QToolButton *spbMoveDown = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void move(int aDelta);
    void restoreOrders();
    TppCustomReportExplorer *m_explorer = nullptr;
    QList<TppBand *> m_bands;
    QHash<TppBand *, QList<TppComponent *>> m_savedOrders;
};
