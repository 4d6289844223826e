// designer/ppRptTree.h
// The report tree tool window ("ReportOutline"): the report outline (main report and child
// reports, shown only when there are subreports) above the object outline (bands with their
// components). It follows the designer's selection and reports its own selection changes.
#pragma once

#include "designer/ppToolWn.h"
#include "designer/ppTreeVw.h"

class QMenu;

class TppReportTreeWindow : public TppToolWindow
{
public:
    explicit TppReportTreeWindow(QWidget *aParent = nullptr);
    ~TppReportTreeWindow() override;

    void SetLanguageIndex(int aIndex) override;
    void LoadSettings(TppIniStorage *aStorage) override;
    void SaveSettings(TppIniStorage *aStorage) override;

    TppCustomReport *Report() const { return m_report; }
    void SetReport(TppCustomReport *aReport);
    void AddReport(const QString &aCaption, TppCustomReport *aReport);
    void RemoveReport(TppCustomReport *aReport);
    void AddObject(vcl::Component *aObject);
    void RemoveObject(vcl::Component *aObject);
    void UpdateObject(vcl::Component *aObject);
    /// Selects the object's node without reporting it.
    void SelectObject(vcl::Component *aObject);
    vcl::Component *GetSelectedObject() const { return m_objectTree->GetSelectedObject(); }
    vcl::Component *GetSelectedReport() const { return m_reportTree->GetSelectedObject(); }
    void RefreshTrees();
    /// One pane always stays: asking for neither shows the object outline.
    void ShowPanes(bool aReportPane, bool aObjectPane);
    bool TitleBarVisible() const { return m_titleBarVisible; }
    void SetTitleBarVisible(bool aValue);
    void SelectReport(TppCustomReport *aReport);
    QTreeWidgetItem *FindReportNode(const TppCustomReport *aReport) const;
    /// Report components and child reports may be renamed.
    bool CanRename(const QTreeWidgetItem *aNode) const;
    /// The name typed into a node of either tree.
    void NodeEdited(TppReportTreeView *aTree, QTreeWidgetItem *aNode, QString &aText);
    void DoMessage(const QString &aText);
    /// Saves the report outline's state and empties the trees / rebuilds them and restores it.
    virtual void BeforeRecreate();
    virtual void AfterRecreate();
    /// Prepares the popup menu as opening it does, for the tree that has the focus.
    void PreparePopup(TppReportTreeView *aFocused);

    TppReportTreeView *ReportTree() const { return m_reportTree; }
    TppReportTreeView *ObjectTree() const { return m_objectTree; }
    QWidget *ReportPane() const { return m_reportPane; }
    QWidget *ObjectPane() const { return m_objectPane; }
    QSplitter *Splitter() const { return m_splitter; }
    TppBevel *ReportTitle() const { return m_reportTitle; }
    TppBevel *ObjectTitle() const { return m_objectTitle; }
    QMenu *PopupMenu() const { return m_menu; }

    TppNotifyEvent OnObjectSelected;
    TppNotifyEvent OnReportSelected;
    TppTextEvent OnMessage;

private:
    void selectionChanged(TppReportTreeView *aTree);
    template <class F>
    void unsynchronised(F &&aFn);

    TppCustomReport *m_report = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_reportPane = nullptr;
    QWidget *m_objectPane = nullptr;
    TppBevel *m_reportTitle = nullptr;
    TppBevel *m_objectTitle = nullptr;
    TppReportTreeView *m_reportTree = nullptr;
    TppReportTreeView *m_objectTree = nullptr;
    std::unique_ptr<TppClassImageList> m_images;
    std::unique_ptr<TppReportOutlineTreeBuilder> m_outlineBuilder;
    std::unique_ptr<TppReportObjectTreeBuilder> m_objectBuilder;
    TppTreeStates m_treeStates;
    QMenu *m_menu = nullptr;
    bool m_synchronise = true;
    bool m_titleBarVisible = true;
    bool m_destroying = false;
};

/// The toolbar manager's creation function for the "ReportOutline" tool window.
TppToolWindow *ppCreateReportTreeWindow(QWidget *aParent);
