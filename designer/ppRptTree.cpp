// designer/ppRptTree.cpp
#include "designer/ppRptTree.h"

#include "core/ppClass.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/Application.h"

#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Runs a tool window with two trees in a splitter, the report outline above the object outline,
// and keeps their selection in step with the code that owns the window. Calls from outside such as
// SetReport, SelectObject or AddReport change the trees, while a user's selection goes out through
// OnReportSelected or OnObjectSelected. Both directions share the flag m_synchronise: it is
// lowered while a tree is changed from code or an event handler runs, so a selection is not echoed
// back. Renaming starts from the popup menu and ends in NodeEdited. BeforeRecreate and
// AfterRecreate belong together, in that order.
const QString kOutlineSection = QStringLiteral("ReportOutline");

// A widget created with a QSplitter as parent joins the splitter at its end, so the order of the
// calls decides which pane is on top. The title and tree handed back belong to the panel through
// Qt's parent ownership.
QWidget *pane(QWidget *aParent, TppBevel *&aTitle, TppReportTreeView *&aTree)
{
    auto *panel = new QWidget(aParent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    aTitle = new TppBevel(panel);
    aTree = new TppReportTreeView(panel);
    layout->addWidget(aTitle);
    layout->addWidget(aTree);
    return panel;
}
} // namespace

// Puts back the earlier value rather than true, so a nested call does not switch synchronising on
// again while the outer one still runs. The scope guard restores it even when aFn throws.
template <class F>
void TppReportTreeWindow::unsynchronised(F &&aFn)
{
    const bool old = m_synchronise;
    m_synchronise = false;
    auto restore = qScopeGuard([&] { m_synchronise = old; });
    aFn();
}

TppReportTreeWindow::TppReportTreeWindow(QWidget *aParent) : TppToolWindow(aParent), m_images(std::make_unique<TppClassImageList>())
{
    setObjectName(kOutlineSection);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(2);
    m_reportPane = pane(m_splitter, m_reportTitle, m_reportTree);
    m_objectPane = pane(m_splitter, m_objectTitle, m_objectTree);
    m_reportTree->setMinimumHeight(20);
    m_reportPane->hide();
    m_objectTree->SetShowRoot(false);
    m_objectTree->SetImages(m_images.get());
    setWidget(m_splitter);
    m_outlineBuilder = std::make_unique<TppReportOutlineTreeBuilder>(m_reportTree);
    m_objectBuilder = std::make_unique<TppReportObjectTreeBuilder>(m_objectTree);
    m_treeStates.TreeView = m_reportTree;

    // Other methods fetch the menu's actions by position, separators included: 0 report outline, 1
    // object outline, 3 show title, 5 rename. Inserting or moving an entry means changing those
    // indexes in SetLanguageIndex, ShowPanes, SetTitleBarVisible and PreparePopup.
    m_menu = new QMenu(this);
    auto item = [this](const char *aName, bool aCheckable, std::function<void()> aFn) {
        QAction *action = m_menu->addAction(QString(), this, [aFn] { vcl::guarded(aFn); });
        action->setObjectName(QString::fromLatin1(aName));
        action->setCheckable(aCheckable);
        return action;
    };
    // The handlers ask isHidden, not isVisible, because a pane also counts as not visible while
    // the tool window itself is closed.
    item("mniReportOutline", true, [this] { ShowPanes(m_reportPane->isHidden(), !m_objectPane->isHidden()); });
    item("mniObjectOutline", true, [this] { ShowPanes(!m_reportPane->isHidden(), m_objectPane->isHidden()); })->setChecked(true);
    m_menu->addSeparator()->setObjectName(QStringLiteral("mniLine1"));
    item("mniShowTitle", true, [this] { SetTitleBarVisible(m_reportTitle->isHidden()); })->setChecked(true);
    m_menu->addSeparator()->setObjectName(QStringLiteral("mniLine2"));
    item("mniRename", false, [this] {
        // The object outline wins unless the report outline alone has the focus.
        TppReportTreeView *tree = m_objectTree->hasFocus() || !m_reportTree->hasFocus() ? m_objectTree : m_reportTree;
        if (QTreeWidgetItem *node = tree->currentItem(); node && CanRename(node))
            tree->editItem(node);
    });
    for (TppReportTreeView *tree : {m_reportTree, m_objectTree}) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, m_menu, [this, tree](const QPoint &aPos) {
            vcl::guarded([&] {
                PreparePopup(tree);
                m_menu->popup(tree->mapToGlobal(aPos));
            });
        });
        connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree] { vcl::guarded([&] { selectionChanged(tree); }); });
        connect(tree, &QTreeWidget::itemChanged, this, [this, tree](QTreeWidgetItem *aNode) {
            vcl::guarded([&] {
                // itemChanged also fires when code changes an item, so changes made during a build
                // or by setting a node's text must not be taken for a rename.
                if (tree->Building() || tree->SettingText())
                    return;
                // NodeEdited may replace the text it is given, so it gets a local copy.
                QString text = aNode->text(0);
                NodeEdited(tree, aNode, text);
            });
        });
        tree->OnHelp = [this](QObject *, QString &aFile, QString &aKey, bool &aCall) { DoHelp(aFile, aKey, aCall); };
    }
    resize(180, 305);
    // Must come after the titles and the menu exist, as it sets the texts of both.
    SetLanguageIndex(0);
}

TppReportTreeWindow::~TppReportTreeWindow()
{
    // Set before the builders go, so that a SetReport call arriving during the teardown returns at
    // once. The builders are released here while the trees they were made on still exist.
    m_destroying = true;
    m_outlineBuilder.reset();
    m_objectBuilder.reset();
}

void TppReportTreeWindow::SetLanguageIndex(int aIndex)
{
    TppToolWindow::SetLanguageIndex(aIndex);
    setWindowTitle(ppLoadStr(391));
    m_reportTitle->SetCaption(ppLoadStr(390));
    m_objectTitle->SetCaption(ppLoadStr(631));
    const QList<QAction *> actions = m_menu->actions();
    actions[0]->setText(ppLoadStr(390));
    actions[1]->setText(ppLoadStr(631));
    actions[3]->setText(ppLoadStr(632));
    actions[5]->setText(ppLoadStr(542));
}

void TppReportTreeWindow::LoadSettings(TppIniStorage *aStorage)
{
    if (aStorage)
        SetTitleBarVisible(aStorage->ReadBool(kOutlineSection, QStringLiteral("TitleBarVisible"), true));
}

void TppReportTreeWindow::SaveSettings(TppIniStorage *aStorage)
{
    if (aStorage)
        aStorage->WriteBool(kOutlineSection, QStringLiteral("TitleBarVisible"), m_titleBarVisible);
}

void TppReportTreeWindow::ShowPanes(bool aReportPane, bool aObjectPane)
{
    if (aReportPane && aObjectPane) {
        m_reportPane->setVisible(true);
        m_objectPane->setVisible(true);
        // The outline gets 100 pixels and the objects the rest, at least 40: a height of 305 gives
        // 100 and 205, a height of 120 gives 100 and 40, which QSplitter then fits to the room
        // there is.
        m_splitter->setSizes({100, std::max(40, m_splitter->height() - 100)});
    } else if (aReportPane) {
        m_reportPane->setVisible(true);
        m_objectPane->setVisible(false);
    } else {
        m_objectPane->setVisible(true);
        m_reportPane->setVisible(false);
    }
    // The marks are set from the real pane state because Qt has already toggled the clicked entry.
    // Clicking the object outline off when it is the sole pane asks for neither, so the pane stays
    // and its mark is put back.
    const QList<QAction *> actions = m_menu->actions();
    actions[0]->setChecked(!m_reportPane->isHidden());
    actions[1]->setChecked(!m_objectPane->isHidden());
}

void TppReportTreeWindow::SetTitleBarVisible(bool aValue)
{
    m_titleBarVisible = aValue;
    m_reportTitle->setVisible(aValue);
    m_objectTitle->setVisible(aValue);
    m_menu->actions()[3]->setChecked(aValue);
    // Leaves 20 pixels for the title on top of the 20 kept for the tree.
    const int minimum = aValue ? 40 : 20;
    m_reportPane->setMinimumHeight(minimum);
    m_objectPane->setMinimumHeight(minimum);
}

void TppReportTreeWindow::SetReport(TppCustomReport *aReport)
{
    if (m_destroying)
        return;
    unsynchronised([&] {
        m_report = aReport;
        m_objectTree->SetReport(aReport);
        // The outline is refilled when it holds no report or a different one; otherwise its nodes
        // and the user's choice of panes stay. A single node means a main report without child
        // reports, so the outline pane is hidden.
        if (!aReport || !m_reportTree->Report() || aReport != m_reportTree->Report()) {
            m_reportTree->SetReport(aReport);
            ShowPanes(ppTreeNodes(m_reportTree).size() != 1, true);
        }
    });
    // Stands outside the block above because SelectReport does nothing while m_synchronise is off.
    // For the same reason it has no effect when SetReport is called from a selection event.
    SelectReport(aReport);
}

void TppReportTreeWindow::SelectReport(TppCustomReport *aReport)
{
    if (aReport == m_reportTree->GetSelectedObject() || !m_synchronise)
        return;
    unsynchronised([&] {
        QTreeWidgetItem *node = FindReportNode(aReport);
        if (!node) {
            // A report without a node gets one rebuild of the outline before the search is given
            // up and the selection cleared.
            m_reportTree->Rebuild();
            node = FindReportNode(aReport);
        }
        if (node)
            m_reportTree->setCurrentItem(node);
        else
            m_reportTree->setCurrentItem(nullptr);
    });
}

QTreeWidgetItem *TppReportTreeWindow::FindReportNode(const TppCustomReport *aReport) const
{
    // The test of aReport keeps a null argument from matching a node that has no object.
    for (QTreeWidgetItem *node : ppTreeNodes(m_reportTree))
        if (aReport && TppReportListView::ItemObject(node) == aReport)
            return node;
    return nullptr;
}

void TppReportTreeWindow::SelectObject(vcl::Component *aObject)
{
    if (aObject == m_objectTree->GetSelectedObject() || !m_synchronise)
        return;
    // Unlike SelectReport this does not rebuild the tree: an object without a node leaves nothing
    // selected.
    unsynchronised([&] { m_objectTree->setCurrentItem(m_objectTree->FindNode(aObject)); });
}

void TppReportTreeWindow::selectionChanged(TppReportTreeView *aTree)
{
    if (!m_synchronise || aTree->Building())
        return;
    // The handler runs with the flag lowered, so when it calls SelectObject or SelectReport in
    // turn they return at once and no second event is sent.
    unsynchronised([&] {
        const TppNotifyEvent &event = aTree == m_objectTree ? OnObjectSelected : OnReportSelected;
        if (event)
            event(this);
    });
}

void TppReportTreeWindow::AddReport(const QString &, TppCustomReport *aReport)
{
    unsynchronised([&] { m_reportTree->AddObject(aReport); });
    // Just the step from one node to two opens the pane. Adding a third report leaves the panes as
    // the user set them; RemoveReport mirrors this on the step back to one.
    if (ppTreeNodes(m_reportTree).size() == 2)
        ShowPanes(true, true);
}

void TppReportTreeWindow::RemoveReport(TppCustomReport *aReport)
{
    unsynchronised([&] { m_reportTree->RemoveObject(aReport); });
    if (ppTreeNodes(m_reportTree).size() == 1)
        ShowPanes(false, true);
}

void TppReportTreeWindow::AddObject(vcl::Component *aObject)
{
    if (!m_objectTree->FindNode(aObject))
        unsynchronised([&] { m_objectTree->AddObject(aObject); });
}

void TppReportTreeWindow::RemoveObject(vcl::Component *aObject)
{
    unsynchronised([&] { m_objectTree->RemoveObject(aObject); });
}

void TppReportTreeWindow::UpdateObject(vcl::Component *aObject)
{
    if (auto *subreport = dynamic_cast<TppComponent *>(aObject)) {
        // The outline's nodes hold child reports, not the subreport components that contain them,
        // so the match goes through SubReport().
        for (QTreeWidgetItem *node : ppTreeNodes(m_reportTree))
            if (auto *child = dynamic_cast<TppChildReport *>(TppReportListView::ItemObject(node)); child && child->SubReport() && child->SubReport()->SubReportComponent() == subreport)
                m_reportTree->SetNodeText(node, child->GetReportDescription());
    }
    if (auto *report = dynamic_cast<TppCustomReport *>(aObject))
        if (QTreeWidgetItem *node = FindReportNode(report))
            m_reportTree->SetNodeText(node, report->GetReportDescription());
    unsynchronised([&] { m_objectTree->UpdateObject(aObject); });
}

void TppReportTreeWindow::RefreshTrees()
{
    for (TppReportTreeView *tree : {m_reportTree, m_objectTree}) {
        // Read before the update, so that the same object can be selected again afterwards without
        // an event.
        vcl::Component *selected = tree->GetSelectedObject();
        unsynchronised([&] {
            tree->BeginUpdate();
            tree->EndUpdate();
            tree->SelectObject(selected);
        });
    }
}

bool TppReportTreeWindow::CanRename(const QTreeWidgetItem *aNode) const
{
    vcl::Component *object = TppReportListView::ItemObject(aNode);
    return dynamic_cast<TppComponent *>(object) || dynamic_cast<TppChildReport *>(object);
}

void TppReportTreeWindow::NodeEdited(TppReportTreeView *aTree, QTreeWidgetItem *aNode, QString &aText)
{
    vcl::Component *object = TppReportListView::ItemObject(aNode);
    // A child report is renamed through the subreport component that holds it; without one, object
    // becomes null and nothing is renamed.
    if (auto *child = dynamic_cast<TppChildReport *>(object))
        object = child->SubReport() ? child->SubReport()->SubReportComponent() : nullptr;
    auto *communicator = dynamic_cast<TppCommunicator *>(object);
    if (!communicator)
        return;
    // An empty message means the name was accepted. Otherwise the message is passed on and the
    // typed text gives way to the current user name.
    const QString message = ppRenameObject(communicator, aText);
    if (!message.isEmpty()) {
        DoMessage(message);
        aText = communicator->GetUserName();
    }
    // Looks the node's object up again, since object may now be the subreport component. A child
    // report's node shows its description, not the bare name.
    if (auto *child = dynamic_cast<TppChildReport *>(TppReportListView::ItemObject(aNode)))
        aTree->SetNodeText(aNode, child->GetReportDescription());
    else
        aTree->SetNodeText(aNode, aText);
}

void TppReportTreeWindow::DoMessage(const QString &aText)
{
    if (OnMessage)
        OnMessage(this, aText);
}

void TppReportTreeWindow::BeforeRecreate()
{
    // The state must be saved before the trees are cleared, and under the same number 1 that
    // AfterRecreate restores.
    m_treeStates.SaveState(1);
    unsynchronised([&] {
        m_reportTree->clear();
        m_objectTree->clear();
    });
}

void TppReportTreeWindow::AfterRecreate()
{
    unsynchronised([&] {
        m_reportTree->Rebuild();
        m_objectTree->Rebuild();
    });
    // Needs the rebuilt nodes, so it comes last. It runs with the flag back at its former value,
    // so a selection it changes can be reported.
    m_treeStates.RestoreState(1);
}

void TppReportTreeWindow::PreparePopup(TppReportTreeView *aFocused)
{
    QAction *rename = m_menu->actions()[5];
    QTreeWidgetItem *node = aFocused ? aFocused->currentItem() : nullptr;
    // Rename is hidden when no tree is given, no node is current or the node's object cannot be
    // renamed.
    rename->setVisible(node && CanRename(node));
}

TppToolWindow *ppCreateReportTreeWindow(QWidget *aParent) { return new TppReportTreeWindow(aParent); }
