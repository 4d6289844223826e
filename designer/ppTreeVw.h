// designer/ppTreeVw.h
// The designer's trees and lists: the views (a tree over report objects or data, a list over the
// contents of one object) and the builder objects that fill them. The views know nothing of what
// they show; the report outline, the data tree and the calc order dialog differ only in the
// builders they attach. The explorer joins a tree and a list into a pane pair and renames report
// components in place.
#pragma once

#include "output/ppMetaBitmap.h"

#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QStringList>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <memory>

class QPainter;
class QSplitter;
class QWidget;
class TppBand;
class TppCommunicator;
class TppComponent;
class TppCustomReport;
class TppDataPipeline;
class TppDataPipelineList;
class TppField;
class TppGroup;
namespace vcl { class Component; class ListDragReorder; }

// ---- images and states ------------------------------------------------------------------------------

/// The 16 by 16 pictures of the trees and lists, one per class name (bands, groups, every palette
/// component class, reports, pipelines, fields); a class without a picture of its own gets the
/// "no bitmap" picture, so every registered class has one.
class TppClassImageList
{
public:
    TppClassImageList() { LoadImages(); }
    void LoadImages();
    /// -1 for a name not in the list.
    int IndexOfClass(const QString &aClassName) const { return m_names.indexOf(aClassName); }
    QIcon Image(int aIndex) const { return m_images.value(aIndex); }
    int Count() const { return int(m_names.size()); }
    const QStringList &Names() const { return m_names; }

private:
    void add(const QString &aKey, const QString &aBitmap);
    QStringList m_names;
    QList<QIcon> m_images;
};

/// Every node of a tree in its flat order (parents before their children, as the tree shows them).
QList<QTreeWidgetItem *> ppTreeNodes(const QTreeWidget *aTree);

/// The saved expand and selection states of one tree: six slots of the first 299 nodes.
class TppTreeStates
{
public:
    static constexpr int kSlotCount = 6;
    static constexpr int kNodeCount = 299;

    QTreeWidget *TreeView = nullptr;
    void SaveState(int aSlot);
    /// False, changing nothing, for a slot never saved.
    bool RestoreState(int aSlot);

private:
    struct Slot
    {
        bool Saved = false;
        int SelectedIndex = 0;
        std::array<bool, kNodeCount> Expanded{};
    };
    std::array<Slot, kSlotCount> m_slots;
};

// ---- tree builders ------------------------------------------------------------------------------------

class TppReportTreeView;
class TppReportListView;

/// Fills a tree view and keeps it in step object by object. Node lookup goes through the builder's
/// own parallel lists of objects and nodes, never through a walk of the tree.
class TppTreeBuilder
{
public:
    explicit TppTreeBuilder(TppReportTreeView *aTreeView = nullptr);
    virtual ~TppTreeBuilder();

    TppReportTreeView *TreeView() const { return m_treeView; }
    /// Clears the view's nodes and both lists; subclasses add their nodes after it.
    virtual void Build();
    virtual QString GetHelpTopic() const;
    virtual QString GetHelpFile() const { return QStringLiteral("Folnex.hlp"); }
    virtual void AddObject(vcl::Component *aObject);
    /// Removes the object's node with its whole subtree.
    virtual void RemoveObject(vcl::Component *aObject);

    QTreeWidgetItem *FindNode(const vcl::Component *aObject) const;
    /// The node's object when it is a component; null otherwise.
    vcl::Component *GetNodeObject(const QTreeWidgetItem *aNode) const;
    int GetImageIndex(const QString &aClassName) const;
    TppCommunicator *GetReport() const;
    void SelectFirstNode();
    const QList<vcl::Component *> &Objects() const { return m_objects; }

protected:
    friend class TppReportTreeView;
    /// A node as the last child of aParent (top level when null), listed with its object.
    QTreeWidgetItem *addNode(QTreeWidgetItem *aParent, vcl::Component *aObject, const QString &aCaption,
                             const QString &aImage);
    QTreeWidget *tree() const;

    TppReportTreeView *m_treeView = nullptr;
    QList<vcl::Component *> m_objects;
    QList<QTreeWidgetItem *> m_nodes;
    // The node of each object (its first, should it be listed twice): a layout of thousands of
    // components looks up a node for each component it adds.
    QHash<const vcl::Component *, QTreeWidgetItem *> m_nodeOf;
};

/// Bands in band-list order with their components (regions with their children) beneath.
class TppReportObjectTreeBuilder : public TppTreeBuilder
{
public:
    using TppTreeBuilder::TppTreeBuilder;
    void Build() override;
    void AddObject(vcl::Component *aObject) override;
    virtual void AddGroup(QTreeWidgetItem *aParentNode, TppGroup *aGroup);
    virtual void AddBand(QTreeWidgetItem *aParentNode, TppBand *aBand);
    virtual void AddComponent(QTreeWidgetItem *aParentNode, TppComponent *aComponent);

private:
    // The place in its band of the component AddBand adds, which it knows: found otherwise by a
    // walk over the band.
    int m_bandIndexHint = -1;
};

/// Bands only (the calc order dialog).
class TppReportBandTreeBuilder : public TppReportObjectTreeBuilder
{
public:
    using TppReportObjectTreeBuilder::TppReportObjectTreeBuilder;
    void AddComponent(QTreeWidgetItem *, TppComponent *) override {}
};

/// The main report with every child report of its subreports beneath its parent report.
class TppReportOutlineTreeBuilder : public TppTreeBuilder
{
public:
    using TppTreeBuilder::TppTreeBuilder;
    void Build() override;
    QString GetHelpTopic() const override;
    /// Child reports only: renews the caption of one that has a node, adds one that has none.
    void AddObject(vcl::Component *aObject) override;
    void AddReportNode(const QString &aCaption, TppCustomReport *aChildReport);
};

/// The pipelines the report can reach, a detail below its master.
class TppDataTreeBuilder : public TppTreeBuilder
{
public:
    explicit TppDataTreeBuilder(TppReportTreeView *aTreeView = nullptr);
    ~TppDataTreeBuilder() override;
    void Build() override;
    QString GetHelpTopic() const override;
    void AddObject(vcl::Component *aObject) override;
    void AddPipeline(TppDataPipeline *aPipeline);

private:
    TppDataPipelineList *m_pipelines = nullptr;
};

// ---- list builders ------------------------------------------------------------------------------------

/// Fills a list view; owns its columns, its sort order and the meaning of a drag of one item onto another.
class TppListBuilder
{
public:
    explicit TppListBuilder(TppReportListView *aListView = nullptr);
    virtual ~TppListBuilder();

    TppReportListView *ListView() const { return m_listView; }
    virtual void Build();
    /// Three-way order of two items: negative, 0 or positive.
    virtual int Compare(const QTreeWidgetItem *aItem1, const QTreeWidgetItem *aItem2) const { return 0; }
    virtual void ColumnClick(int aColumn) {}
    virtual QString GetHelpTopic() const { return {}; }
    virtual QString GetHelpFile() const { return QStringLiteral("Folnex.hlp"); }
    virtual void RefreshCaptions() {}
    virtual void MoveObject(vcl::Component *aObject, vcl::Component *aTarget) {}
    virtual void AddObject(vcl::Component *aObject);
    virtual void RemoveObject(vcl::Component *aObject);

    int GetImageIndex(const QString &aClassName) const;
    QTreeWidgetItem *FindItem(const vcl::Component *aObject) const;

protected:
    friend class TppReportListView;
    QTreeWidgetItem *addItem(vcl::Component *aObject, const QString &aImage);
    TppReportListView *m_listView = nullptr;
};

class TppObjectListBuilder : public TppListBuilder
{
public:
    explicit TppObjectListBuilder(TppReportListView *aListView = nullptr);
};

/// The variables of a band in calculation order; a drag reorders them.
class TppVariableListBuilder : public TppObjectListBuilder
{
public:
    using TppObjectListBuilder::TppObjectListBuilder;
    void Build() override;
    void AddObject(vcl::Component *aObject) override;
    void MoveObject(vcl::Component *aObject, vcl::Component *aTarget) override;
};

/// The fields of a pipeline with name, type and length; a header click cycles the order.
class TppFieldListBuilder : public TppListBuilder
{
public:
    explicit TppFieldListBuilder(TppReportListView *aListView = nullptr);
    void Build() override;
    int Compare(const QTreeWidgetItem *aItem1, const QTreeWidgetItem *aItem2) const override;
    void ColumnClick(int aColumn) override;
    QString GetHelpTopic() const override { return QStringLiteral("TppField_Object;"); }
    void RefreshCaptions() override { UpdateColumnCaptions(); }
    void AddObject(vcl::Component *aObject) override;
    void UpdateColumnCaptions();
    /// The sort state after a click on column aColumn in state aState.
    static int NextSortState(int aState, int aColumn);
};

/// The name of a data type without its two-letter prefix ("String" for dtString).
QString ppDataTypeText(int aDataType);

// ---- views ---------------------------------------------------------------------------------------------

/// Help for a view: the builder's keyword and file, the OnHelp veto, then the help handler.
using TppViewHelpEvent = std::function<void(QObject *aSender, QString &aHelpFile, QString &aKeyPhrase, bool &aCallHelp)>;
using TppTextEvent = std::function<void(QObject *aSender, const QString &aText)>;
using TppNotifyEvent = std::function<void(QObject *aSender)>;

/// The caption strip above a tree or list.
class TppBevel : public QFrame
{
public:
    explicit TppBevel(QWidget *aParent = nullptr);
    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &aText);
    QSize sizeHint() const override { return {100, 21}; }

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    QString m_caption;
};

/// A tree over report objects or data, filled by its builder.
class TppReportTreeView : public QTreeWidget
{
public:
    explicit TppReportTreeView(QWidget *aParent = nullptr);
    ~TppReportTreeView() override;

    TppCommunicator *Report() const { return m_report; }
    virtual void SetReport(TppCommunicator *aReport);
    TppTreeBuilder *TreeBuilder() const { return m_builder; }
    virtual void SetTreeBuilder(TppTreeBuilder *aBuilder);
    TppClassImageList *Images() const { return m_images; }
    void SetImages(TppClassImageList *aImages) { m_images = aImages; }
    bool ShowRoot() const { return m_showRoot; }
    void SetShowRoot(bool aValue);
    bool AllowDrag() const { return m_allowDrag; }
    void SetAllowDrag(bool aValue) { m_allowDrag = aValue; }
    bool Building() const { return m_building; }
    int UpdateCount() const { return m_updateCount; }

    virtual void Rebuild();
    void Refresh() { Rebuild(); }
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    vcl::Component *GetSelectedObject() const;
    void AddObject(vcl::Component *aObject);
    void RemoveObject(vcl::Component *aObject);
    void UpdateObject(vcl::Component *aObject);
    void SelectObject(vcl::Component *aObject);
    QTreeWidgetItem *FindNode(const vcl::Component *aObject) const;
    void ShowHelp();
    void DoMessage(const QString &aText);
    /// Sets a node's caption without reporting it as an edit.
    void SetNodeText(QTreeWidgetItem *aNode, const QString &aText);
    bool SettingText() const { return m_settingText; }

    TppNotifyEvent OnBuildStart;
    TppNotifyEvent OnBuildDone;
    TppTextEvent OnMessage;
    TppViewHelpEvent OnHelp;

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;

private:
    TppCommunicator *m_report = nullptr;
    TppTreeBuilder *m_builder = nullptr;
    TppClassImageList *m_images = nullptr;
    bool m_showRoot = true;
    bool m_allowDrag = false;
    bool m_building = false;
    bool m_settingText = false;
    int m_updateCount = 0;
};

/// The grip picture of list rows: 12 by 12 pixels on the button face, three columns of three
/// raised dots.
class TppGrippyBitmap : public TppMetaBitmap
{
public:
    TppGrippyBitmap();
    void Draw(vcl::Canvas *aCanvas) override;
};

/// A list in report style (columns under a header) with the designer's own notices: scrolling, a
/// column being resized, sorting, and rows drawn by the view itself in owner-draw mode.
class TppListView : public QTreeWidget
{
public:
    /// Asked for each row drawn by DrawListItem: aEnabled starts true, aBold false.
    using ItemDrawStateEvent = std::function<void(QObject *aSender, QTreeWidgetItem *aItem, bool &aEnabled, bool &aBold)>;
    /// Paints one row in owner-draw mode, in place of the view; aRect is the whole row.
    using DrawItemEvent =
        std::function<void(QObject *aSender, QPainter &aPainter, QTreeWidgetItem *aItem, const QRect &aRect, QStyle::State aState)>;

    explicit TppListView(QWidget *aParent = nullptr);

    /// On: Sort orders through Compare; off: by caption, ignoring case.
    bool CustomSort() const { return m_customSort; }
    void SetCustomSort(bool aValue) { m_customSort = aValue; }
    /// What the order follows; its meaning belongs to whoever fills the list.
    int SortState() const { return m_sortState; }
    /// Stores the state and sorts.
    void SetSortState(int aValue);
    /// In owner-draw mode: rows are painted by DrawListItem rather than by OnDrawItem.
    bool CustomDraw() const { return m_customDraw; }
    void SetCustomDraw(bool aValue);
    /// The rows are drawn by the view's own code (DrawListItem or OnDrawItem) rather than the
    /// style; off unless a caller turns it on.
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool aValue);
    void Sort();

    /// Owner drawing of one row with CustomDraw on: caption and sub-items in the view's font (bold
    /// when OnItemDrawState asks), on the highlight colour when selected, with a focus rectangle
    /// on the focused row.
    virtual void DrawListItem(QPainter &aPainter, QTreeWidgetItem *aItem, const QRect &aRect, QStyle::State aState) const;
    virtual void DoColumnResize(int aColumn);
    virtual void DoVScroll();
    virtual void DoHScroll();
    virtual void DoScroll();
    virtual void DoSort();
    /// A click on a column's header.
    virtual void ColumnClick(int aColumn) {}
    /// The order of two items for the custom sort: aResult negative, 0 or positive.
    virtual void Compare(const QTreeWidgetItem *aItem1, const QTreeWidgetItem *aItem2, int aData, int &aResult) const {}

    ItemDrawStateEvent OnItemDrawState;
    std::function<void(QObject *aSender, int aColumn)> OnColumnResize;
    TppNotifyEvent OnHScroll;
    TppNotifyEvent OnVScroll;
    TppNotifyEvent OnScroll;
    TppNotifyEvent OnSort;
    /// The owner's painting of a row in owner-draw mode.
    DrawItemEvent OnDrawItem;

protected:
    /// A row in owner-draw mode: DrawListItem with CustomDraw on, else OnDrawItem.
    virtual void DrawItem(QPainter &aPainter, QTreeWidgetItem *aItem, const QRect &aRect, QStyle::State aState) const;
    void drawRow(QPainter *aPainter, const QStyleOptionViewItem &aOptions, const QModelIndex &aIndex) const override;
    /// Paints a row through aPaint into the view's off-screen row picture, sized to aRect with the
    /// row's top-left corner at its origin, then copies the picture to aRect of aPainter.
    void paintOffScreen(QPainter &aPainter, const QRect &aRect, const std::function<void(QPainter &aRowPainter)> &aPaint) const;

private:
    bool m_customSort = false;
    bool m_customDraw = false;
    bool m_ownerDraw = false;
    int m_sortState = 0;
    mutable QImage m_rowBitmap;
};

/// A list over the contents of one object, filled by its builder; sorts through the builder's
/// three-way comparison when CustomSort is on. In owner-draw mode, without an OnDrawItem, each row
/// is a raised box with the grip picture.
class TppReportListView : public TppListView
{
public:
    explicit TppReportListView(QWidget *aParent = nullptr);
    ~TppReportListView() override;

    vcl::Component *ListObject() const { return m_listObject; }
    virtual void SetListObject(vcl::Component *aObject);
    TppListBuilder *ListBuilder() const { return m_builder; }
    virtual void SetListBuilder(TppListBuilder *aBuilder);
    const QString &ListCaption() const { return m_listCaption; }
    void SetListCaption(const QString &aText) { m_listCaption = aText; }
    TppClassImageList *Images() const { return m_images; }
    void SetImages(TppClassImageList *aImages) { m_images = aImages; }
    bool AllowDrag() const;
    void SetAllowDrag(bool aValue);

    virtual void Rebuild();
    void Refresh();
    /// The builder's column click and comparison.
    void ColumnClick(int aColumn) override;
    void Compare(const QTreeWidgetItem *aItem1, const QTreeWidgetItem *aItem2, int aData, int &aResult) const override;
    void AddObject(vcl::Component *aObject);
    void RemoveObject(vcl::Component *aObject);
    void UpdateObject(vcl::Component *aObject);
    vcl::Component *GetSelectedObject() const;
    void SelectObject(vcl::Component *aObject);
    static vcl::Component *ItemObject(const QTreeWidgetItem *aItem);
    /// Drops the item of aObject on the item of aTarget: the builder moves it; refused on itself.
    bool DropItem(vcl::Component *aObject, vcl::Component *aTarget);
    void ShowHelp();
    void DoMessage(const QString &aText);

    TppNotifyEvent OnBuildStart;
    TppNotifyEvent OnBuildDone;
    TppTextEvent OnMessage;
    TppViewHelpEvent OnHelp;

protected:
    void DrawItem(QPainter &aPainter, QTreeWidgetItem *aItem, const QRect &aRect, QStyle::State aState) const override;
    void keyPressEvent(QKeyEvent *aEvent) override;
    /// Presses of any button but the left one are passed by.
    void mousePressEvent(QMouseEvent *aEvent) override;

private:
    vcl::ListDragReorder *m_dragReorder = nullptr;
    vcl::Component *m_listObject = nullptr;
    uint64_t m_listObjectSerial = 0;
    TppListBuilder *m_builder = nullptr;
    TppClassImageList *m_images = nullptr;
    QString m_listCaption;
    mutable QImage m_grip; // made on the first row painted
};

/// Runs the help request of a view: the keyword and file of its builder, OnHelp's veto, the handler.
void ppShowViewHelp(QObject *aSender, const QString &aKeyword, const QString &aFile, const TppViewHelpEvent &aOnHelp);

/// Gives a report object the name typed for it. Returns the message for the owner (UI text 641 for
/// a valid name in use, 640 for an invalid one) when the object did not take aName; empty when it did.
QString ppRenameObject(TppCommunicator *aObject, const QString &aName);

// ---- the explorer -------------------------------------------------------------------------------------

/// A tree with a caption strip, a splitter and a list with a caption strip showing the contents of
/// the tree's selected object. Stacked puts the tree above the list. Its controls belong to aParent,
/// its builders to itself.
class TppCustomReportExplorer
{
public:
    TppCustomReportExplorer(QWidget *aParent, bool aStacked);
    virtual ~TppCustomReportExplorer();

    TppReportTreeView *TreeView() const { return m_treeView; }
    TppReportListView *ListView() const { return m_listView; }
    TppBevel *TreeCaption() const { return m_treeCaption; }
    TppBevel *ListCaption() const { return m_listCaption; }
    QWidget *TreePanel() const { return m_treePanel; }
    QSplitter *Splitter() const { return m_splitter; }
    TppClassImageList *Images() const { return m_images.get(); }
    TppCommunicator *Report() const { return m_report; }
    int LanguageIndex() const { return m_languageIndex; }
    bool ShowCaptions() const { return m_showCaptions; }

    virtual void SetReport(TppCommunicator *aReport);
    void SetTreeBuilder(std::unique_ptr<TppTreeBuilder> aBuilder);
    void SetListBuilder(std::unique_ptr<TppListBuilder> aBuilder);
    void SetTreeCaption(const QString &aText);
    void SetListCaption(const QString &aText);
    void SetShowCaptions(bool aValue);
    void SetLanguageIndex(int aValue);
    virtual void ListBuilt();
    virtual void TreeBuilt();
    virtual void TreeChange(QTreeWidgetItem *aNode);
    virtual void LanguageChanged();
    /// Only report components may be renamed in place.
    bool TreeEditing(QTreeWidgetItem *aNode) const;
    bool ListEditing(QTreeWidgetItem *aItem) const;
    /// A name typed into a node or item: the object takes it or the message goes to OnMessage and
    /// the node shows the name the object has.
    void TreeEdited(QTreeWidgetItem *aNode, QString &aText);
    void ListEdited(QTreeWidgetItem *aItem, QString &aText);

    TppTextEvent OnMessage;
    TppNotifyEvent OnBeforeRename;
    TppNotifyEvent OnAfterRename;
    std::function<void(QObject *aSender, QTreeWidgetItem *aNode)> OnTreeChange;
    TppViewHelpEvent OnHelp;

protected:
    void rename(vcl::Component *aObject, QString &aText);

    QWidget *m_parent = nullptr;
    std::unique_ptr<TppClassImageList> m_images;
    QWidget *m_treePanel = nullptr;
    TppBevel *m_treeCaption = nullptr;
    TppReportTreeView *m_treeView = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_listPanel = nullptr;
    TppBevel *m_listCaption = nullptr;
    TppReportListView *m_listView = nullptr;
    std::unique_ptr<TppTreeBuilder> m_treeBuilder;
    std::unique_ptr<TppListBuilder> m_listBuilder;
    TppCommunicator *m_report = nullptr;
    int m_languageIndex = 0;
    bool m_showCaptions = true;
};
