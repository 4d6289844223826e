// designer/ppTreeVw.cpp
#include "designer/ppTreeVw.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppCompIntf.h"
#include "core/ppDB.h"
#include "core/ppGroup.h"
#include "core/ppRegComponent.h"
#include "core/ppReport.h"
#include "core/ppStrtch.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Fills tree and list widgets with the parts of a report (bands, components, subreports, data
// pipelines, fields) and keeps their rows in step as objects come, go and change name. A view
// holds the report or list object and calls its builder, which creates the rows; view and builder
// point at each other, and whichever dies first clears the other's pointer. The explorer joins a
// tree to a list: a finished tree build or a new current node hands the node's object to the list,
// which then rebuilds. Typed names go from the row to the object, and a refused name is put back.
constexpr int kObjectRole = Qt::UserRole + 1;
// The object's serial number is kept beside its address, because isAlive takes both: the address
// by itself does not settle whether the row still stands for the same object.
constexpr int kSerialRole = Qt::UserRole + 2;

/// The object a node stands for; null once that object has gone, so that a node left behind by a
/// report read or freed elsewhere names nothing instead of freed memory.
vcl::Component *objectOf(const QTreeWidgetItem *aItem)
{
    if (!aItem)
        return nullptr;
    auto *object = reinterpret_cast<vcl::Component *>(aItem->data(0, kObjectRole).value<quintptr>());
    return object && vcl::Component::isAlive(object, aItem->data(0, kSerialRole).value<quint64>()) ? object : nullptr;
}

// Stores address and serial in the row itself, under the two roles objectOf reads back. A null
// object stores address 0 and serial 0, and objectOf then answers null without asking isAlive.
void setObject(QTreeWidgetItem *aItem, vcl::Component *aObject)
{
    aItem->setData(0, kObjectRole, QVariant::fromValue(quintptr(aObject)));
    aItem->setData(0, kSerialRole, QVariant::fromValue(quint64(aObject ? aObject->serial() : 0)));
}

QString captionOf(vcl::Component *aObject)
{
    if (auto *c = dynamic_cast<TppCommunicator *>(aObject))
        return c->GetUserName();
    return aObject->name();
}

/// A band's place in its report's band list; -1 when it has none.
int bandIndex(TppCustomReport *aReport, const TppBand *aBand)
{
    for (int i = 0; aReport && i < aReport->BandCount(); ++i)
        if (aReport->Bands(i) == aBand)
            return i;
    return -1;
}

TppCustomReport *reportOf(const TppBand *aBand) { return dynamic_cast<TppCustomReport *>(aBand->Report()); }

/// The region or band a component sits in.
vcl::Component *parentOf(const TppComponent *aComponent)
{
    // The region wins over the band, since a component inside a region still reports a band. The
    // object tree relies on this to nest the component under its region's node.
    if (TppStretchable *region = aComponent->Region())
        return region;
    return aComponent->Band();
}

} // namespace

// ---- images -----------------------------------------------------------------------------------------

void TppClassImageList::add(const QString &aKey, const QString &aBitmap)
{
    QPixmap pixmap = ppLoadBitmap(aBitmap);
    if (pixmap.isNull())
        pixmap = ppLoadBitmap(QStringLiteral("PPNOBITMAP"));
    m_names.append(aKey);
    m_images.append(QIcon(pixmap));
}

// Rebuilds the list from nothing, so a second call does not double the entries. Indexes obtained
// before a reload need not hold afterwards if the palette entries have changed.
void TppClassImageList::LoadImages()
{
    m_names.clear();
    m_images.clear();
    add(QStringLiteral("TppBand"), QStringLiteral("PPBAND"));
    add(QStringLiteral("TppGroup"), QStringLiteral("PPGROUP"));
    for (const TppPaletteEntry &entry : ppPaletteEntries()) {
        const QString name = QString::fromLatin1(entry.ClassName);
        // Palette bitmaps are named after the class in capitals: TppSubReport loads TPPSUBREPORT.
        add(name, name.toUpper());
        // Whole reports and child reports have no entry added under their own bitmap here; they
        // borrow the subreport's, so without that palette entry their nodes would find no icon by
        // these keys.
        if (name == QLatin1String("TppSubReport")) {
            add(QStringLiteral("TppReport"), name.toUpper());
            add(QStringLiteral("TppChildReport"), name.toUpper());
        }
    }
    add(QStringLiteral("TppCalc"), QStringLiteral("TPPCALC"));
    // The bitmap name is PP followed by the key in capitals, so the key EventHandlers loads
    // PPEVENTHANDLERS.
    for (const char *key : {"Global", "Declarations", "Events", "EventHandlers", "Programs", "Continue"})
        add(QString::fromLatin1(key), QStringLiteral("PP") + QString::fromLatin1(key).toUpper());
    add(QStringLiteral("TppDataPipeline"), QStringLiteral("PPDATAPIPELINE"));
    add(QStringLiteral("TdaDataView"), QStringLiteral("PPDATAVIEW"));
    add(QStringLiteral("TppField"), QStringLiteral("PPFIELD"));
    add(QStringLiteral("ppSelected"), QStringLiteral("PPSELECTED"));
}

// ---- tree states -------------------------------------------------------------------------------------

QList<QTreeWidgetItem *> ppTreeNodes(const QTreeWidget *aTree)
{
    // Lists the nodes depth first with a parent ahead of its children: a root A with children B
    // and C, followed by a root D, gives A, B, C, D. The saved tree states use positions in this
    // order, so changing the walk changes what a saved slot means. A null tree gives an empty
    // list.
    QList<QTreeWidgetItem *> nodes;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *aItem) {
        nodes.append(aItem);
        for (int i = 0; i < aItem->childCount(); ++i)
            walk(aItem->child(i));
    };
    for (int i = 0; aTree && i < aTree->topLevelItemCount(); ++i)
        walk(aTree->topLevelItem(i));
    return nodes;
}

// Records expansion and the current node by position in the ppTreeNodes order, not by object. A
// slot can therefore be applied to a tree that was rebuilt with new nodes, and it fits as long as
// the tree has kept its shape.
void TppTreeStates::SaveState(int aSlot)
{
    if (!TreeView || aSlot < 0 || aSlot >= kSlotCount)
        return;
    Slot &slot = m_slots[aSlot];
    const QList<QTreeWidgetItem *> nodes = ppTreeNodes(TreeView);
    // A slot has room for kNodeCount nodes; those further down the walk are not recorded.
    const int n = std::min<int>(int(nodes.size()), kNodeCount);
    slot.Saved = true;
    for (int i = 0; i < n; ++i) {
        slot.Expanded[i] = nodes[i]->isExpanded();
        if (nodes[i] == TreeView->currentItem())
            slot.SelectedIndex = i;
    }
}

// Applies a slot to whatever nodes the tree has now, matching them by position. The result is
// false, with the tree untouched, when there is no tree, the slot number is out of range or the
// slot was never saved.
bool TppTreeStates::RestoreState(int aSlot)
{
    if (!TreeView || aSlot < 0 || aSlot >= kSlotCount || !m_slots[aSlot].Saved)
        return false;
    const Slot &slot = m_slots[aSlot];
    const QList<QTreeWidgetItem *> nodes = ppTreeNodes(TreeView);
    const int n = std::min<int>(int(nodes.size()), kNodeCount);
    TreeView->setUpdatesEnabled(false);
    for (int i = 0; i < n; ++i)
        nodes[i]->setExpanded(slot.Expanded[i]);
    // The tree may have shrunk since the save, so the index is checked against the present nodes;
    // if it is too large the current node stays as it is.
    if (slot.SelectedIndex < nodes.size())
        TreeView->setCurrentItem(nodes[slot.SelectedIndex]);
    if (QTreeWidgetItem *current = TreeView->currentItem())
        TreeView->scrollToItem(current);
    TreeView->setUpdatesEnabled(true);
    return true;
}

// ---- tree builder ------------------------------------------------------------------------------------

TppTreeBuilder::TppTreeBuilder(TppReportTreeView *aTreeView)
{
    // The view sets m_treeView on this builder, so the two pointers are always made as a pair.
    // Attaching does not build anything; the tree fills at the next Rebuild.
    if (aTreeView)
        aTreeView->SetTreeBuilder(this);
}

TppTreeBuilder::~TppTreeBuilder()
{
    // Detaches from a view that is still living, which would otherwise call a freed builder. If
    // the view went first, its destructor has already set m_treeView to null.
    if (m_treeView)
        m_treeView->SetTreeBuilder(nullptr);
}

QTreeWidget *TppTreeBuilder::tree() const { return m_treeView; }

// Clears the view and the builder's own records together. Clearing the view deletes its items, so
// node pointers left in m_nodes or m_nodeOf would dangle. Derived builders call this first and
// then add their nodes.
void TppTreeBuilder::Build()
{
    if (m_treeView)
        m_treeView->clear();
    m_objects.clear();
    m_nodes.clear();
    m_nodeOf.clear();
}

QString TppTreeBuilder::GetHelpTopic() const
{
    vcl::Component *object = m_treeView ? GetNodeObject(m_treeView->currentItem()) : nullptr;
    // The topic is the class name with a fixed ending, for example TppReport_Object; with the
    // semicolon included. Without a current node the topic is empty.
    return object ? object->className() + QStringLiteral("_Object;") : QString();
}

// Creates a node and enters it in the view and in the builder's records, where entry i of
// m_objects belongs to entry i of m_nodes. Without a parent the node goes to the top level. It is
// always appended last; callers that need another place move it afterwards.
QTreeWidgetItem *TppTreeBuilder::addNode(QTreeWidgetItem *aParent, vcl::Component *aObject, const QString &aCaption,
                                         const QString &aImage)
{
    auto *node = new QTreeWidgetItem(QStringList{aCaption});
    // Object, flags and icon are set before the node joins the tree. An item outside a tree emits
    // no itemChanged, which the explorer would otherwise have to tell from a typed name.
    setObject(node, aObject);
    if (dynamic_cast<TppComponent *>(aObject) || dynamic_cast<TppChildReport *>(aObject))
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (const int image = GetImageIndex(aImage); image >= 0)
        node->setIcon(0, m_treeView->Images()->Image(image));
    if (aParent)
        aParent->addChild(node);
    else if (m_treeView)
        m_treeView->addTopLevelItem(node);
    m_objects.append(aObject);
    m_nodes.append(node);
    // An object added twice keeps its first node as the one FindNode returns, while the parallel
    // lists hold both. RemoveObject depends on this, as it drops the first entry.
    m_nodeOf.insert(aObject, m_nodeOf.value(aObject, node));
    return node;
}

void TppTreeBuilder::AddObject(vcl::Component *aObject)
{
    if (!aObject || !m_treeView)
        return;
    // The parent must be listed already to be found; if it is not, or there is none, the new node
    // becomes a top-level one.
    QTreeWidgetItem *parent = FindNode(aObject->getParentComponent());
    addNode(parent, aObject, captionOf(aObject), aObject->className());
}

// Takes an object's node out together with the nodes below it, and does nothing when the object
// has no node.
void TppTreeBuilder::RemoveObject(vcl::Component *aObject)
{
    QTreeWidgetItem *node = FindNode(aObject);
    if (!node)
        return;
    // Children go first, from the last to the first, because each removal shortens the child list.
    // Going through the view gives each child the same treatment, so its records are dropped
    // before its node is deleted.
    for (int i = node->childCount() - 1; i >= 0; --i)
        if (vcl::Component *child = objectOf(node->child(i)); child && m_objects.contains(child))
            m_treeView->RemoveObject(child);
    // The first entry of the object is the one FindNode returned, so both lists lose the matching
    // place.
    const int index = int(m_objects.indexOf(aObject));
    m_objects.removeAt(index);
    m_nodes.removeAt(index);
    // A second node of the same object takes over. With entries 3 and 7 for one object, entry 3
    // goes, the other slides to 6 and becomes the node FindNode returns.
    if (const qsizetype other = m_objects.indexOf(aObject); other >= 0)
        m_nodeOf.insert(aObject, m_nodes.at(other));
    else
        m_nodeOf.remove(aObject);
    // Deleting the item also removes it from the tree and deletes the items still below it, so the
    // records must be put right before this point.
    delete node;
}

QTreeWidgetItem *TppTreeBuilder::FindNode(const vcl::Component *aObject) const
{
    if (!aObject)
        return nullptr;
    return m_nodeOf.value(aObject);
}

vcl::Component *TppTreeBuilder::GetNodeObject(const QTreeWidgetItem *aNode) const
{
    if (!aNode)
        return nullptr;
    // Answers from the builder's own lists, so a node that did not come through addNode gives
    // null. The cast is there because the list holds non-const pointers; the node is not changed.
    const qsizetype index = m_nodes.indexOf(const_cast<QTreeWidgetItem *>(aNode));
    return index < 0 ? nullptr : m_objects.at(index);
}

int TppTreeBuilder::GetImageIndex(const QString &aClassName) const
{
    return m_treeView && m_treeView->Images() ? m_treeView->Images()->IndexOfClass(aClassName) : -1;
}

TppCommunicator *TppTreeBuilder::GetReport() const { return m_treeView ? m_treeView->Report() : nullptr; }

void TppTreeBuilder::SelectFirstNode()
{
    if (m_treeView && m_treeView->topLevelItemCount() > 0) {
        m_treeView->setCurrentItem(m_treeView->topLevelItem(0));
        m_treeView->scrollToItem(m_treeView->topLevelItem(0));
    }
}

// ---- object tree ----------------------------------------------------------------------------------------

void TppReportObjectTreeBuilder::Build()
{
    TppTreeBuilder::Build();
    auto *report = dynamic_cast<TppCustomReport *>(GetReport());
    if (!report)
        return;
    // Bands are added in the report's order. At that moment the next band has no node yet, so
    // AddBand leaves each later band at the end.
    for (int i = 0; i < report->BandCount(); ++i)
        AddBand(nullptr, report->Bands(i));
    SelectFirstNode();
}

// Sends an object to the method for its kind, along with the node it belongs under: a group's
// parent component, a band's report, or a component's region or band. Other kinds of object are
// ignored.
void TppReportObjectTreeBuilder::AddObject(vcl::Component *aObject)
{
    if (!aObject)
        return;
    if (auto *group = dynamic_cast<TppGroup *>(aObject))
        AddGroup(FindNode(group->getParentComponent()), group);
    else if (auto *band = dynamic_cast<TppBand *>(aObject))
        AddBand(FindNode(dynamic_cast<vcl::Component *>(band->Report())), band);
    else if (auto *component = dynamic_cast<TppComponent *>(aObject))
        AddComponent(FindNode(parentOf(component)), component);
}

// Adds a group captioned by its place in the report, with its header and footer bands beneath. A
// group the report does not list is captioned Groups[-1] and stays where it was appended.
void TppReportObjectTreeBuilder::AddGroup(QTreeWidgetItem *aParentNode, TppGroup *aGroup)
{
    auto *report = dynamic_cast<TppCustomReport *>(GetReport());
    int position = -1;
    for (int i = 0; report && i < report->GroupCount(); ++i)
        if (report->Groups(i) == aGroup)
            position = i;
    QTreeWidgetItem *node = addNode(aParentNode, aGroup, QStringLiteral("Groups[%1]").arg(position), QStringLiteral("TppGroup"));
    QTreeWidgetItem *parent = node->parent();
    auto siblingIndex = [&](QTreeWidgetItem *n) { return parent ? parent->indexOfChild(n) : tree()->indexOfTopLevelItem(n); };
    auto moveBefore = [&](QTreeWidgetItem *aNext) {
        // The node is taken out before the neighbour's index is read. With the node at 0 and the
        // neighbour at 3, the neighbour slides to 2, and inserting at 2 puts the node right before
        // it; an index read earlier would be one too high.
        QTreeWidgetItem *taken = parent ? parent->takeChild(parent->indexOfChild(node)) : tree()->takeTopLevelItem(tree()->indexOfTopLevelItem(node));
        const int at = siblingIndex(aNext);
        parent ? parent->insertChild(at, taken) : tree()->insertTopLevelItem(at, taken);
    };
    // A new node stands last, which suits the last group. Otherwise it moves before the following
    // group: with Groups[0] and Groups[2] shown, a new Groups[1] arrives at index 2 and is moved
    // to 1.
    if (report && position >= 0 && position < report->GroupCount() - 1 && siblingIndex(node) != position) {
        if (QTreeWidgetItem *next = FindNode(report->Groups(position + 1)))
            moveBefore(next);
        else if (position > 0)
            if (QTreeWidgetItem *previous = FindNode(report->Groups(position - 1))) {
                // When the following group is not shown, the place right after the preceding group
                // is used. If nothing follows there, or the node itself does, it is already in
                // place.
                const int at = siblingIndex(previous) + 1;
                if (QTreeWidgetItem *after = parent ? parent->child(at) : tree()->topLevelItem(at); after && after != node)
                    moveBefore(after);
            }
    }
    if (aGroup->HeaderBand())
        AddBand(node, aGroup->HeaderBand());
    if (aGroup->FooterBand())
        AddBand(node, aGroup->FooterBand());
    node->setExpanded(true);
}

// Adds a band, puts it in the report's band order, then adds its components. The node is first
// appended and afterwards moved by looking at the nodes of the neighbouring bands.
void TppReportObjectTreeBuilder::AddBand(QTreeWidgetItem *aParentNode, TppBand *aBand)
{
    if (!aBand || !m_treeView)
        return;
    // Bands carry no user name of their own in stored templates: their bar's caption stands in.
    const QString caption = aBand->GetUserName().isEmpty() ? aBand->Caption() : aBand->GetUserName();
    QTreeWidgetItem *node = addNode(aParentNode, aBand, caption, QStringLiteral("TppBand"));
    TppCustomReport *report = reportOf(aBand);
    const int index = bandIndex(report, aBand);
    QTreeWidgetItem *prior = index > 0 ? FindNode(report->Bands(index - 1)) : nullptr;
    QTreeWidgetItem *next = index >= 0 && index + 1 < report->BandCount() ? FindNode(report->Bands(index + 1)) : nullptr;
    auto take = [&]() {
        QTreeWidgetItem *parent = node->parent();
        return parent ? parent->takeChild(parent->indexOfChild(node)) : tree()->takeTopLevelItem(tree()->indexOfTopLevelItem(node));
    };
    // With both neighbours shown, the band goes right before the next one, under that one's parent
    // even if a different parent node was passed in. Its node is taken out first so that the index
    // read afterwards is right.
    if (prior && next) {
        take();
        if (QTreeWidgetItem *parent = next->parent())
            parent->insertChild(parent->indexOfChild(next), node);
        else
            tree()->insertTopLevelItem(tree()->indexOfTopLevelItem(next), node);
    } else if (!prior) {
        // With no earlier neighbour shown, the band becomes the first child of its parent or the
        // first top-level node. A band with an earlier neighbour but no later one stays last,
        // where addNode put it.
        QTreeWidgetItem *parent = aParentNode ? aParentNode : FindNode(report);
        take();
        if (parent)
            parent->insertChild(0, node);
        else
            tree()->insertTopLevelItem(0, node);
    }
    // The band's list also holds components that sit in regions. These are skipped here, because
    // AddComponent adds them below their region's node and they would otherwise appear twice.
    for (int i = 0; i < aBand->ObjectCount(); ++i)
        if (TppComponent *component = aBand->Objects(i); !component->Region()) {
            // Tells AddComponent where the component stands in the band, so that it need not
            // search from 0 for every component of a large band.
            m_bandIndexHint = i;
            AddComponent(node, component);
        }
    m_bandIndexHint = -1;
    node->setExpanded(true);
}

// Adds a component below its region or band, placed before its successor in the band's order, and
// goes on to the contents if it is itself a region. Without a parent node the component is not
// shown.
void TppReportObjectTreeBuilder::AddComponent(QTreeWidgetItem *aParentNode, TppComponent *aComponent)
{
    if (!aParentNode || !aComponent)
        return;
    // The component after it in its band's z-order with the same parent fixes its place.
    QTreeWidgetItem *nextNode = nullptr;
    // The hint is taken and cleared in one step, so the calls made further down for a region's
    // contents do not pick up their container's index.
    const int hint = std::exchange(m_bandIndexHint, -1);
    if (TppBand *band = aComponent->Band()) {
        // The hint counts only if the band really holds this component at that index; a call that
        // came without a fitting hint searches from the start.
        const bool hinted = hint >= 0 && hint < band->ObjectCount() && band->Objects(hint) == aComponent;
        for (int i = hinted ? hint : 0; i + 1 < band->ObjectCount(); ++i)
            if (band->Objects(i) == aComponent) {
                // Just the component directly behind is looked at. With A, B, C in a band and B
                // added again, C is the successor and B goes before it; if the successor sits in
                // another region or band, or is not listed yet, B stays last.
                TppComponent *next = band->Objects(i + 1);
                if (parentOf(next) == parentOf(aComponent))
                    nextNode = FindNode(next);
                break;
            }
    }
    QTreeWidgetItem *node = addNode(aParentNode, aComponent, aComponent->GetUserName(), aComponent->className());
    if (nextNode && nextNode->parent() == aParentNode) {
        aParentNode->takeChild(aParentNode->indexOfChild(node));
        aParentNode->insertChild(aParentNode->indexOfChild(nextNode), node);
    }
    if (auto *region = dynamic_cast<TppRegionIntf *>(aComponent)) {
        // A region inside a region is handled by the same recursion, so nesting may go to any
        // depth the report has.
        for (int i = 0; i < region->ObjectCount(); ++i)
            AddComponent(node, region->Object(i));
        node->setExpanded(true);
    }
}

// ---- report outline ------------------------------------------------------------------------------------

void TppReportOutlineTreeBuilder::Build()
{
    TppTreeBuilder::Build();
    auto *report = dynamic_cast<TppCustomReport *>(GetReport());
    TppCustomReport *main = report ? report->MainReport() : nullptr;
    if (!main)
        return;
    // The main report is the root even when the view was given one of its child reports, so the
    // outline shows the same tree from wherever it is opened.
    addNode(nullptr, main, main->GetReportDescription(), main->className());
    QList<TppChildReportEntry> children;
    main->GetSubReports(children);
    // A child report finds its node only below a parent that is already listed, so this loop
    // relies on the list naming a parent ahead of its children.
    for (const TppChildReportEntry &entry : children)
        AddReportNode(entry.Caption, entry.Report);
    m_treeView->expandAll();
    SelectFirstNode();
}

void TppReportOutlineTreeBuilder::AddReportNode(const QString &aCaption, TppCustomReport *aChildReport)
{
    // A null child report, or one whose parent report has no node, is left out instead of being
    // shown at the top level.
    QTreeWidgetItem *parent = aChildReport ? FindNode(aChildReport->ParentReport()) : nullptr;
    if (!parent)
        return;
    addNode(parent, aChildReport, aCaption, QStringLiteral("TppChildReport"))->setExpanded(true);
    m_treeView->expandAll();
}

void TppReportOutlineTreeBuilder::AddObject(vcl::Component *aObject)
{
    auto *child = dynamic_cast<TppChildReport *>(aObject);
    if (!child)
        return;
    // An object already in the outline just gets its description renewed. SetNodeText is used so
    // that the explorer does not take the new text for a name typed by the user.
    if (QTreeWidgetItem *node = FindNode(child))
        m_treeView->SetNodeText(node, child->GetReportDescription());
    else
        AddReportNode(child->GetReportDescription(), child);
}

QString TppReportOutlineTreeBuilder::GetHelpTopic() const
{
    vcl::Component *object = m_treeView ? GetNodeObject(m_treeView->currentItem()) : nullptr;
    if (dynamic_cast<TppChildReport *>(object))
        return QStringLiteral("TppSubReport_Object");
    if (dynamic_cast<TppReport *>(object))
        return object->className() + QStringLiteral("_Object;");
    return {};
}

// ---- data tree --------------------------------------------------------------------------------------------

TppDataTreeBuilder::TppDataTreeBuilder(TppReportTreeView *aTreeView)
    : TppTreeBuilder(aTreeView), m_pipelines(vcl::make<TppDataPipelineList>())
{
}

// The list was made in the constructor and belongs to this builder. The base destructor runs
// afterwards and detaches the view.
TppDataTreeBuilder::~TppDataTreeBuilder() { m_pipelines->free(); }

void TppDataTreeBuilder::Build()
{
    TppTreeBuilder::Build();
    TppCommunicator *report = GetReport();
    // The list outlives a single build. For the same report it has to be told to read the
    // pipelines again; for another one, setting the communicator takes the place of that call.
    if (m_pipelines->Communicator() == report)
        m_pipelines->Refresh();
    else
        m_pipelines->SetCommunicator(report);
    for (int i = 0; report && i < m_pipelines->count(); ++i)
        AddPipeline(m_pipelines->GetPipeline(i));
    SelectFirstNode();
}

void TppDataTreeBuilder::AddObject(vcl::Component *aObject)
{
    if (auto *pipeline = dynamic_cast<TppDataPipeline *>(aObject))
        AddPipeline(pipeline);
}

// Adds a pipeline once, below its data module if it has one, otherwise below its master pipeline,
// otherwise at the top level. A pipeline that already has a node is ignored, which makes repeated
// calls harmless to the tree.
void TppDataTreeBuilder::AddPipeline(TppDataPipeline *aPipeline)
{
    if (!aPipeline || !m_treeView || FindNode(aPipeline))
        return;
    QTreeWidgetItem *parent = nullptr;
    vcl::Component *owner = aPipeline->owner();
    // The module is recognised by its class name. Its node is created with the first of its
    // pipelines and found again for the later ones, so one module gives one node.
    if (owner && owner->className() == QLatin1String("TDataModule")) {
        parent = FindNode(owner);
        if (!parent)
            parent = addNode(nullptr, owner, owner->name(), QStringLiteral("TdaDataView"));
    } else if (TppDataPipeline *master = aPipeline->MasterDataPipeline())
        parent = FindNode(master);
    QTreeWidgetItem *node = addNode(parent, aPipeline, aPipeline->GetUserName(), QStringLiteral("TppDataPipeline"));
    // Details listed before their master move below it.
    for (int i = 0; i < m_objects.size(); ++i)
        if (auto *detail = dynamic_cast<TppDataPipeline *>(m_objects.at(i)); detail && detail->MasterDataPipeline() == aPipeline) {
            QTreeWidgetItem *detailNode = m_nodes.at(i);
            QTreeWidgetItem *taken = detailNode->parent() ? detailNode->parent()->takeChild(detailNode->parent()->indexOfChild(detailNode))
                                                          : tree()->takeTopLevelItem(tree()->indexOfTopLevelItem(detailNode));
            node->addChild(taken);
        }
    if (parent)
        parent->setExpanded(true);
    if (node->childCount() > 0)
        node->setExpanded(true);
}

QString TppDataTreeBuilder::GetHelpTopic() const
{
    vcl::Component *object = m_treeView ? m_treeView->GetSelectedObject() : nullptr;
    if (!object)
        return {};
    const QString name = object->className();
    // For a class whose name contains Child, the topic is the name of its parent class with no
    // ending added; a class without a parent gives an empty topic. Other classes use the usual
    // form.
    if (name.contains(QLatin1String("Child")))
        return object->classInfo().parent() ? object->classInfo().parent()->name() : QString();
    return name + QStringLiteral("_Object;");
}

// ---- list builders -----------------------------------------------------------------------------------

TppListBuilder::TppListBuilder(TppReportListView *aListView)
{
    if (aListView)
        aListView->SetListBuilder(this);
}

TppListBuilder::~TppListBuilder()
{
    // As with the trees, the view is told to forget this builder; if the view has gone already,
    // m_listView is null and there is nothing to do.
    if (m_listView)
        m_listView->SetListBuilder(nullptr);
}

void TppListBuilder::Build()
{
    if (m_listView)
        m_listView->clear();
}

int TppListBuilder::GetImageIndex(const QString &aClassName) const
{
    return m_listView && m_listView->Images() ? m_listView->Images()->IndexOfClass(aClassName) : -1;
}

// Creates a row at the end of the list with its object, edit flag and icon but no text, which the
// caller fills in. Callers must have checked that a view is attached, because it is used here
// without a test.
QTreeWidgetItem *TppListBuilder::addItem(vcl::Component *aObject, const QString &aImage)
{
    auto *item = new QTreeWidgetItem;
    setObject(item, aObject);
    // As in the trees, report components may be renamed in place.
    if (dynamic_cast<TppComponent *>(aObject))
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (const int image = GetImageIndex(aImage); image >= 0)
        item->setIcon(0, m_listView->Images()->Image(image));
    m_listView->addTopLevelItem(item);
    return item;
}

void TppListBuilder::AddObject(vcl::Component *aObject)
{
    if (m_listView && aObject)
        addItem(aObject, aObject->className());
}

// Deleting an item also takes it out of its list, and deleting null does nothing, so an object
// that is not listed needs no check.
void TppListBuilder::RemoveObject(vcl::Component *aObject) { delete FindItem(aObject); }

QTreeWidgetItem *TppListBuilder::FindItem(const vcl::Component *aObject) const
{
    // Rows are compared through objectOf, so a row whose object has gone matches nothing. A null
    // argument ends the loop at once; otherwise it would match just such rows.
    for (int i = 0; m_listView && aObject && i < m_listView->topLevelItemCount(); ++i)
        if (objectOf(m_listView->topLevelItem(i)) == aObject)
            return m_listView->topLevelItem(i);
    return nullptr;
}

// Sets the view up as one wide column without a header. With custom sorting off, Sort orders the
// rows by their text without regard to case instead of asking the builder.
TppObjectListBuilder::TppObjectListBuilder(TppReportListView *aListView) : TppListBuilder(aListView)
{
    if (!aListView)
        return;
    aListView->setColumnCount(1);
    aListView->header()->resizeSection(0, 300);
    aListView->setHeaderHidden(true);
    aListView->SetCustomSort(false);
}

void TppVariableListBuilder::Build()
{
    TppListBuilder::Build();
    // Variables are listed when the list object is a band; for any other object, or none, the list
    // is left empty.
    if (auto *band = dynamic_cast<TppBand *>(m_listView ? m_listView->ListObject() : nullptr))
        for (int i = 0; i < band->VariableCount(); ++i)
            AddObject(band->Variables(i));
}

namespace {
// The place of a variable in its band's calculation order, counted from 0, or -1 when it has no
// band or the band does not list it.
int calcOrderOf(TppComponent *aVariable)
{
    TppBand *band = aVariable ? aVariable->Band() : nullptr;
    for (int i = 0; band && i < band->VariableCount(); ++i)
        if (band->Variables(i) == aVariable)
            return i;
    return -1;
}
} // namespace

void TppVariableListBuilder::AddObject(vcl::Component *aObject)
{
    auto *variable = dynamic_cast<TppComponent *>(aObject);
    if (!m_listView || !variable || !dynamic_cast<TppCalcOrderIntf *>(variable))
        return;
    QTreeWidgetItem *item = addItem(variable, variable->className());
    item->setText(0, variable->GetUserName());
    // The row was appended, so it moves only if it belongs further up. As the fourth row with
    // order 1, it stands at index 3 and is moved to 1. In a full build the rows arrive in order,
    // and each one is already in place.
    const int order = calcOrderOf(variable);
    if (order >= 0 && order < m_listView->topLevelItemCount() - 1)
        m_listView->insertTopLevelItem(order, m_listView->takeTopLevelItem(m_listView->indexOfTopLevelItem(item)));
}

// Gives the variable its target's place in the calculation order. The row itself is not moved
// here: DropItem follows with UpdateObject, which adds the row again at the new place.
void TppVariableListBuilder::MoveObject(vcl::Component *aObject, vcl::Component *aTarget)
{
    auto *variable = dynamic_cast<TppCalcOrderIntf *>(aObject);
    const int order = calcOrderOf(dynamic_cast<TppComponent *>(aTarget));
    if (variable && order >= 0)
        variable->MoveToCalcOrder(order);
}

// ---- field list ------------------------------------------------------------------------------------------

QString ppDataTypeText(int aDataType)
{
    // The data type number is the index into this table, so the order of the names must not
    // change: 4 gives Integer. There are 17 names, and a negative number or one from 17 up gives
    // an empty text.
    static const char *const names[] = {"Boolean", "Date", "Time", "DateTime", "Integer", "Single", "Double", "Extended", "Currency",
                                        "Char", "String", "Variant", "Longint", "BLOB", "Memo", "Graphic", "NotKnown"};
    return aDataType >= 0 && aDataType < int(std::size(names)) ? QString::fromLatin1(names[aDataType]) : QString();
}

// Lays out three columns for alias, data type and length, with the length aligned to the right.
// The base constructor has already attached the view, so the captions can be set at the end.
TppFieldListBuilder::TppFieldListBuilder(TppReportListView *aListView) : TppListBuilder(aListView)
{
    if (!aListView)
        return;
    aListView->setColumnCount(3);
    aListView->setHeaderHidden(false);
    aListView->header()->resizeSection(0, 130);
    aListView->header()->resizeSection(1, 70);
    aListView->header()->resizeSection(2, 35);
    aListView->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    UpdateColumnCaptions();
}

void TppFieldListBuilder::Build()
{
    TppListBuilder::Build();
    auto *pipeline = dynamic_cast<TppDataPipeline *>(m_listView ? m_listView->ListObject() : nullptr);
    if (!pipeline)
        return;
    UpdateColumnCaptions();
    for (int i = 0; i < pipeline->GetFieldCount(); ++i) {
        TppField *field = pipeline->GetField(i);
        // The field's index in the pipeline is kept as its sort position, because sort state 0
        // orders by it. Without it the original order could not be brought back after sorting by a
        // column.
        field->SetSortPosition(i);
        AddObject(field);
    }
    m_listView->Sort();
}

void TppFieldListBuilder::AddObject(vcl::Component *aObject)
{
    auto *field = dynamic_cast<TppField *>(aObject);
    if (!m_listView || !field)
        return;
    QTreeWidgetItem *item = addItem(field, field->className());
    item->setText(0, field->FieldAlias());
    item->setText(1, ppDataTypeText(field->DataType()));
    // A length of 0 or less is left blank, and such a field sorts as 0 because an empty text
    // converts to 0.
    if (field->FieldLength() > 0)
        item->setText(2, QString::number(field->FieldLength()));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

int TppFieldListBuilder::Compare(const QTreeWidgetItem *aItem1, const QTreeWidgetItem *aItem2) const
{
    auto size = [](const QTreeWidgetItem *aItem) { return aItem->text(2).toInt(); };
    auto position = [](const QTreeWidgetItem *aItem) {
        auto *field = dynamic_cast<TppField *>(objectOf(aItem));
        return field ? field->SortPosition() : 0;
    };
    const int state = m_listView ? m_listView->SortState() : 0;
    int result = 0;
    // The size of the state is the column plus one and its sign the direction, with 0 for the
    // pipeline's own order. In state -3, lengths 20 and 10 give 10 - 20 = -10, so the longer field
    // comes first.
    switch (state) {
    case 0: result = (position(aItem1) > position(aItem2)) - (position(aItem1) < position(aItem2)); break;
    case 1: result = aItem1->text(0).compare(aItem2->text(0), Qt::CaseInsensitive); break;
    case -1: result = aItem2->text(0).compare(aItem1->text(0), Qt::CaseInsensitive); break;
    case 2: result = aItem1->text(1).compare(aItem2->text(1), Qt::CaseInsensitive); break;
    case -2: result = aItem2->text(1).compare(aItem1->text(1), Qt::CaseInsensitive); break;
    case 3: result = size(aItem1) - size(aItem2); break;
    case -3: result = size(aItem2) - size(aItem1); break;
    default: break;
    }
    // Fields equal in type or length are ordered by name, ascending even when the column itself is
    // descending. State 0 is left out so that the pipeline's order is not disturbed.
    if (result == 0 && state != 0)
        result = aItem1->text(0).compare(aItem2->text(0), Qt::CaseInsensitive);
    return result;
}

// Works out the state after a click without touching the list. The type and length columns swap
// direction at each click: on column 1 the state goes 2, -2, 2. A column beyond the three leaves
// the state alone.
int TppFieldListBuilder::NextSortState(int aState, int aColumn)
{
    if (aColumn == 1 || aColumn == 2)
        return aState == aColumn + 1 ? -(aColumn + 1) : aColumn + 1;
    // The name column has three steps, 0 to 1 to -1 and back to 0. Coming from another column's
    // sorting, the first click gives 0, the pipeline's order, and the next one sorts by name.
    if (aColumn == 0)
        return aState == -1 ? 0 : aState == 0 ? 1 : aState == 1 ? -1 : 0;
    return aState;
}

void TppFieldListBuilder::ColumnClick(int aColumn)
{
    if (!m_listView)
        return;
    // The new state depends on the old one as well as on the column. The captions are set after it
    // because the sort mark is read from the view's state.
    m_listView->SetSortState(NextSortState(m_listView->SortState(), aColumn));
    UpdateColumnCaptions();
    m_listView->Sort();
}

// Renews the list caption and the column headers, reading the strings afresh each time. The
// caption names the pipeline shown and is empty when the list object is not a pipeline.
void TppFieldListBuilder::UpdateColumnCaptions()
{
    if (!m_listView)
        return;
    auto *pipeline = dynamic_cast<TppDataPipeline *>(m_listView->ListObject());
    m_listView->SetListCaption(pipeline ? ppLoadStrFmt(642, {pipeline->GetUserName()}) : QString());
    QStringList captions{ppLoadStr(569), ppLoadStr(445), ppLoadStr(583)};
    if (m_listView->CustomSort()) {
        const int state = m_listView->SortState();
        QString mark;
        // The two text columns share one pair of marks and the length column has its own. State 0
        // and unknown states leave the mark empty, so no caption is touched.
        switch (state) {
        case 1: case 2: mark = ppLoadStr(515); break;
        case 3: mark = ppLoadStr(519); break;
        case -3: mark = ppLoadStr(516); break;
        case -1: case -2: mark = ppLoadStr(520); break;
        default: break;
        }
        // The state leads back to the column: -3 gives index 2. Since a mark is set just for
        // states from -3 to 3 other than 0, the index stays within the three captions.
        if (!mark.isEmpty())
            captions[std::abs(state) - 1] += u' ' + mark;
    }
    m_listView->setHeaderLabels(captions);
}

// ---- views ------------------------------------------------------------------------------------------------

void ppShowViewHelp(QObject *aSender, const QString &aKeyword, const QString &aFile, const TppViewHelpEvent &aOnHelp)
{
    QString keyword = aKeyword;
    QString file = aFile;
    const QString root = ppGetIDERootDir();
    if (!file.isEmpty() && !root.isEmpty())
        file = root + QStringLiteral("\\Help\\") + file;
    bool callHelp = true;
    // The handler runs after the path has been completed, so it sees the full file name, and a
    // file it puts in is used as given. It may also change the keyword or refuse the help. It is
    // called even when no file is set, which lets it supply one.
    if (aOnHelp)
        aOnHelp(aSender, file, keyword, callHelp);
    if (callHelp && !file.isEmpty())
        ppShowHelpTopic(QStringLiteral("A"), file, keyword);
}

// Renames an object and returns the message to show, or an empty string on success. A null object
// also gives an empty string, so callers that must tell the two apart have to check for null
// beforehand.
QString ppRenameObject(TppCommunicator *aObject, const QString &aName)
{
    if (!aObject)
        return {};
    aObject->SetUserName(aName);
    // The object may refuse a name, so success is judged by reading the name back. The message
    // depends on whether the refused name is at least a valid identifier.
    if (aObject->GetUserName() == aName)
        return {};
    return ppLoadStrFmt(vcl::isValidIdent(aName) ? 641 : 640, {aName});
}

TppBevel::TppBevel(QWidget *aParent) : QFrame(aParent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFixedHeight(21);
}

void TppBevel::SetCaption(const QString &aText)
{
    m_caption = aText;
    update();
}

void TppBevel::paintEvent(QPaintEvent *aEvent)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), palette().button());
    painter.setPen(palette().buttonText().color());
    const QRect area = contentsRect();
    painter.setClipRect(area);
    painter.drawText(area.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    // The painter is closed before the frame is drawn, because QFrame opens its own painter on
    // this widget and only one may be active at a time. Drawing the frame last keeps its edges
    // above the filled face.
    painter.end();
    QFrame::paintEvent(aEvent);
}

TppReportTreeView::TppReportTreeView(QWidget *aParent) : QTreeWidget(aParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

TppReportTreeView::~TppReportTreeView()
{
    // A builder may outlive its view; with this pointer cleared, its methods find no view and do
    // nothing to the tree.
    if (m_builder)
        m_builder->m_treeView = nullptr;
}

void TppReportTreeView::SetReport(TppCommunicator *aReport)
{
    m_report = aReport;
    Rebuild();
}

// Swaps the builder and sets the pointer on both sides, letting go of the previous one. The view
// does not own a builder and does not delete it, and the tree keeps its rows until the next
// Rebuild.
void TppReportTreeView::SetTreeBuilder(TppTreeBuilder *aBuilder)
{
    if (m_builder && m_builder != aBuilder)
        m_builder->m_treeView = nullptr;
    m_builder = aBuilder;
    if (m_builder)
        m_builder->m_treeView = this;
}

void TppReportTreeView::SetShowRoot(bool aValue)
{
    m_showRoot = aValue;
    setRootIsDecorated(aValue);
    Rebuild();
}

// Empties and refills the tree through the builder, framed by OnBuildStart and OnBuildDone. While
// m_building is set, the explorer ignores changes of the current node and of node texts.
void TppReportTreeView::Rebuild()
{
    // Nothing is built inside an update block; the closing EndUpdate makes up for it with one
    // rebuild.
    if (m_updateCount > 0)
        return;
    if (OnBuildStart)
        OnBuildStart(this);
    // The model's signals stay on: the view keeps its rows from them, and a rebuild it did not
    // hear of would paint the old rows' places with the new texts.
    m_building = true;
    setUpdatesEnabled(false);
    // Runs on every way out, an exception included, so the view cannot stay frozen. The building
    // flag is cleared before OnBuildDone, so the handler finds the view in its normal state.
    auto done = qScopeGuard([this] {
        setUpdatesEnabled(true);
        m_building = false;
        if (OnBuildDone)
            OnBuildDone(this);
    });
    if (m_builder)
        m_builder->Build();
    if (m_showRoot && topLevelItemCount() > 0 && !topLevelItem(0)->isExpanded()) {
        topLevelItem(0)->setExpanded(true);
        const QList<QTreeWidgetItem *> nodes = ppTreeNodes(this);
        // For a child report the second node in walking order is opened as well, which shows one
        // level more than for a main report.
        if (dynamic_cast<TppChildReport *>(m_report) && nodes.size() > 1)
            nodes[1]->setExpanded(true);
    }
}

void TppReportTreeView::EndUpdate()
{
    // A call without an open block is ignored, so the count cannot go below zero. With blocks
    // nested two deep, the first call leaves 1 and the second reaches 0 and rebuilds.
    if (m_updateCount <= 0)
        return;
    if (--m_updateCount == 0)
        Rebuild();
}

vcl::Component *TppReportTreeView::GetSelectedObject() const { return objectOf(currentItem()); }

void TppReportTreeView::AddObject(vcl::Component *aObject)
{
    if (m_builder)
        m_builder->AddObject(aObject);
}

void TppReportTreeView::RemoveObject(vcl::Component *aObject)
{
    if (m_builder)
        m_builder->RemoveObject(aObject);
}

QTreeWidgetItem *TppReportTreeView::FindNode(const vcl::Component *aObject) const
{
    return m_builder ? m_builder->FindNode(aObject) : nullptr;
}

void TppReportTreeView::SetNodeText(QTreeWidgetItem *aNode, const QString &aText)
{
    // The earlier value is put back instead of false, so a nested call does not lift the mark too
    // soon. While it is set, the explorer does not take a text change for a rename by the user.
    const bool old = m_settingText;
    m_settingText = true;
    aNode->setText(0, aText);
    m_settingText = old;
}

// Brings one object's node up to date. A changed name just replaces the text; with an unchanged
// name the object's place may have changed, so the node is removed and added again.
void TppReportTreeView::UpdateObject(vcl::Component *aObject)
{
    QTreeWidgetItem *node = FindNode(aObject);
    if (!node)
        return;
    // An object with an empty user name takes the longer way, because its node may show a
    // substitute such as a band's caption, which must not be replaced by an empty text.
    if (auto *c = dynamic_cast<TppCommunicator *>(aObject); c && !c->GetUserName().isEmpty() && c->GetUserName() != node->text(0)) {
        SetNodeText(node, c->GetUserName());
        return;
    }
    // The selection is noted as an object, not as a node, because the selected node may be the one
    // about to be deleted. The same object is then found again under its new node.
    vcl::Component *selected = GetSelectedObject();
    RemoveObject(aObject);
    AddObject(aObject);
    SelectObject(selected);
}

void TppReportTreeView::SelectObject(vcl::Component *aObject)
{
    // A null object, or one without a node, leaves the current node as it is; this does not clear
    // the selection.
    if (QTreeWidgetItem *node = FindNode(aObject))
        setCurrentItem(node);
}

void TppReportTreeView::ShowHelp()
{
    if (m_builder)
        ppShowViewHelp(this, m_builder->GetHelpTopic(), m_builder->GetHelpFile(), OnHelp);
}

void TppReportTreeView::DoMessage(const QString &aText)
{
    if (OnMessage)
        OnMessage(this, aText);
}

void TppReportTreeView::keyPressEvent(QKeyEvent *aEvent)
{
    vcl::guarded([&] {
        if (aEvent->key() == Qt::Key_F1)
            ShowHelp();
        else
            QTreeWidget::keyPressEvent(aEvent);
    });
}

// ---- list views ------------------------------------------------------------------------------------------

namespace {
constexpr vcl::TColor kBtnShadow{int32_t(0x80000010)};
constexpr vcl::TColor kBtnText{int32_t(0x80000012)};
// Side of the square grip bitmap in pixels. The row drawing uses it too, to start the first
// column's text clear of the grip.
constexpr int kGripSize = 12;
} // namespace

TppGrippyBitmap::TppGrippyBitmap()
{
    SetSize(kGripSize, kGripSize);
    SetBackgroundColor(vcl::clBtnFace);
}

void TppGrippyBitmap::Draw(vcl::Canvas *aCanvas)
{
    // Three columns of three dots, the middle column a pixel higher; each dot lit at its top left
    // and shadowed at its bottom right, so that it stands out of the face.
    for (const auto &[x, top] : {std::pair{1, 2}, std::pair{4, 1}, std::pair{7, 2}})
        for (int y = top; y < top + 9; y += 3) {
            // The first column lights the pixels (1,2), (1,5) and (1,8) and darkens (2,3), (2,6)
            // and (2,9). The lowest and rightmost dots end at 9 and 8, inside the 12 by 12 bitmap.
            ppMetaFillRect(aCanvas, x, y, x, y, vcl::clWhite);
            ppMetaFillRect(aCanvas, x + 1, y + 1, x + 1, y + 1, vcl::clBlack);
        }
}

TppListView::TppListView(QWidget *aParent) : QTreeWidget(aParent)
{
    setRootIsDecorated(false);
    // Qt's own sorting stays off because Sort arranges the rows itself; left on, it would move
    // rows again as texts change. The header must be made clickable separately to report clicks on
    // its sections.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int aColumn) { vcl::guarded([&] { ColumnClick(aColumn); }); });
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int aColumn, int, int) { vcl::guarded([&] { DoColumnResize(aColumn); }); });
    // A scroll bar's action (a click on it, a drag of its slider, a turn of the wheel) is told
    // once the view has scrolled: the notice is queued behind the scroll itself.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        vcl::guarded([this] {
            DoHScroll();
            DoScroll();
        });
    }, Qt::QueuedConnection);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        vcl::guarded([this] {
            DoVScroll();
            DoScroll();
        });
    }, Qt::QueuedConnection);
}

void TppListView::SetCustomDraw(bool aValue)
{
    m_customDraw = aValue;
    viewport()->update();
}

void TppListView::SetOwnerDraw(bool aValue)
{
    m_ownerDraw = aValue;
    viewport()->update();
}

void TppListView::SetSortState(int aValue)
{
    m_sortState = aValue;
    Sort();
}

// Takes the rows out, sorts them and puts them back, keeping the selection and the current row.
// The sort is stable, so rows that compare equal keep their order.
void TppListView::Sort()
{
    QList<QTreeWidgetItem *> items;
    QTreeWidgetItem *current = currentItem();
    QList<QTreeWidgetItem *> selected = selectedItems();
    // Taking rows out changes the current item several times over. With signals blocked, nobody
    // hears of these passing states. OnSort is a plain callback, not a signal, and is still called
    // at the end.
    const QSignalBlocker blocker(this);
    while (topLevelItemCount() > 0)
        items.append(takeTopLevelItem(0));
    if (m_customSort)
        std::stable_sort(items.begin(), items.end(), [this](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
            // The result starts at 0, so if Compare leaves it alone the rows count as equal and
            // the order is kept.
            int result = 0;
            Compare(a, b, 0, result);
            return result < 0;
        });
    else
        std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
            return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
        });
    addTopLevelItems(items);
    for (QTreeWidgetItem *item : selected)
        item->setSelected(true);
    // NoUpdate makes the row current without selecting it, so the selection restored just before
    // is left as it was.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    DoSort();
}

void TppListView::DoColumnResize(int aColumn)
{
    if (OnColumnResize)
        OnColumnResize(this, aColumn);
}

void TppListView::DoVScroll()
{
    if (OnVScroll)
        OnVScroll(this);
}

void TppListView::DoHScroll()
{
    if (OnHScroll)
        OnHScroll(this);
}

void TppListView::DoScroll()
{
    if (OnScroll)
        OnScroll(this);
}

void TppListView::DoSort()
{
    if (OnSort)
        OnSort(this);
}

// Paints a row into a bitmap and then copies it in one go, so half-drawn rows do not show. The
// callback draws in the row's own coordinates, with 0,0 at the top left corner.
void TppListView::paintOffScreen(QPainter &aPainter, const QRect &aRect,
                                 const std::function<void(QPainter &aRowPainter)> &aPaint) const
{
    if (aRect.isEmpty())
        return;
    // The bitmap is reused as long as the size fits and still holds the previous row, so the
    // callback must cover the whole background first.
    if (m_rowBitmap.size() != aRect.size())
        m_rowBitmap = QImage(aRect.size(), QImage::Format_RGB32);
    {
        // The inner block closes this painter before the bitmap is drawn to the view.
        QPainter row(&m_rowBitmap);
        aPaint(row);
    }
    aPainter.drawImage(aRect.topLeft(), m_rowBitmap);
}

// Without owner drawing Qt paints the row. Otherwise the row's state is worked out from its item
// and the whole row goes to DrawItem, which derived views replace.
void TppListView::drawRow(QPainter *aPainter, const QStyleOptionViewItem &aOptions, const QModelIndex &aIndex) const
{
    if (!m_ownerDraw) {
        QTreeWidget::drawRow(aPainter, aOptions, aIndex);
        return;
    }
    QTreeWidgetItem *item = itemFromIndex(aIndex);
    if (!item)
        return;
    QStyle::State state = QStyle::State_None;
    if (item->flags() & Qt::ItemIsEnabled)
        state |= QStyle::State_Enabled;
    if (item->isSelected())
        state |= QStyle::State_Selected;
    if (item == currentItem() && hasFocus())
        state |= QStyle::State_HasFocus;
    // The whole row, across every column, as the header lays the columns out.
    const QRect row(-horizontalOffset(), aOptions.rect.top(), header()->length(), aOptions.rect.height());
    vcl::guarded([&] { DrawItem(*aPainter, item, row, state); });
}

void TppListView::DrawItem(QPainter &aPainter, QTreeWidgetItem *aItem, const QRect &aRect, QStyle::State aState) const
{
    // Built-in drawing goes ahead of the event here. With neither in place, nothing is painted for
    // the row.
    if (m_customDraw)
        DrawListItem(aPainter, aItem, aRect, aState);
    else if (OnDrawItem)
        OnDrawItem(const_cast<TppListView *>(this), aPainter, aItem, aRect, aState);
}

void TppListView::DrawListItem(QPainter &aPainter, QTreeWidgetItem *aItem, const QRect &aRect, QStyle::State aState) const
{
    bool enabled = true;
    bool bold = false;
    // The row starts out enabled and in normal weight, and the handler may change either. The
    // item's own enabled flag in the state passed in is not looked at here.
    if (OnItemDrawState)
        OnItemDrawState(const_cast<TppListView *>(this), aItem, enabled, bold);
    const bool selected = aState & QStyle::State_Selected;
    paintOffScreen(aPainter, aRect, [&](QPainter &row) {
        row.fillRect(QRect(QPoint(0, 0), aRect.size()), vcl::toQColor(selected ? vcl::clHighlight : vcl::clWindow));
        QFont font = this->font();
        font.setBold(bold);
        row.setFont(font);
        row.setPen(vcl::toQColor(!enabled ? vcl::clBtnFace : selected ? vcl::clHighlightText : vcl::clWindowText));
        for (int column = 0; column < columnCount(); ++column) {
            if (header()->isSectionHidden(column))
                continue;
            // Two pixels are kept free on each side: a column at 130 that is 70 wide gets a cell
            // from 132 with a width of 66.
            const QRect cell(header()->sectionPosition(column) + 2, 0, header()->sectionSize(column) - 4, aRect.height());
            row.drawText(cell, int(aItem->textAlignment(column) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                         aItem->text(column));
        }
        if (aState & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = QRect(QPoint(0, 0), aRect.size());
            focus.backgroundColor = vcl::toQColor(selected ? vcl::clHighlight : vcl::clWindow);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &row, this);
        }
    });
}

TppReportListView::TppReportListView(QWidget *aParent) : TppListView(aParent)
{
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // With AllowDrag, the item pressed is dropped on the item under the release.
    m_dragReorder = new vcl::ListDragReorder(this, [this](int aFrom, int aTo) {
        DropItem(ItemObject(topLevelItem(aFrom)), ItemObject(topLevelItem(aTo)));
    });
    m_dragReorder->setEnabled(false);
    // Whoever follows the list (the calc order dialog's component) hears of each change of its item.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        vcl::guarded([this] {
            if (auto *shown = dynamic_cast<TppCommunicator *>(m_listObject); shown && vcl::Component::isAlive(shown, m_listObjectSerial))
                shown->SendEventNotify(shown, ciDesignerListViewChange, nullptr);
        });
    });
}

TppReportListView::~TppReportListView()
{
    if (m_builder)
        m_builder->m_listView = nullptr;
}

void TppReportListView::SetListObject(vcl::Component *aObject)
{
    m_listObject = aObject;
    // The serial is taken along with the pointer, so that it can later be asked whether the object
    // is still the one that was set. A null object leads to a rebuild in which the builders find
    // nothing to list.
    m_listObjectSerial = aObject ? aObject->serial() : 0;
    Rebuild();
}

void TppReportListView::SetListBuilder(TppListBuilder *aBuilder)
{
    if (m_builder && m_builder != aBuilder)
        m_builder->m_listView = nullptr;
    m_builder = aBuilder;
    if (m_builder)
        m_builder->m_listView = this;
}

// Refills the list through its builder. The guard thaws the view and calls OnBuildDone on every
// way out, an exception included.
void TppReportListView::Rebuild()
{
    if (OnBuildStart)
        OnBuildStart(this);
    setUpdatesEnabled(false);
    auto done = qScopeGuard([this] {
        setUpdatesEnabled(true);
        if (OnBuildDone)
            OnBuildDone(this);
    });
    if (m_builder)
        m_builder->Build();
    // A filled list without a selection gets its first row as the current one. This happens before
    // OnBuildDone, so the handler already finds it.
    if (topLevelItemCount() > 0 && selectedItems().isEmpty())
        setCurrentItem(topLevelItem(0));
}

void TppReportListView::Refresh()
{
    if (m_builder)
        m_builder->RefreshCaptions();
}

void TppReportListView::ColumnClick(int aColumn)
{
    if (m_builder)
        m_builder->ColumnClick(aColumn);
}

// Passes the comparison on to the builder. Without one the result keeps the value it came with,
// which is 0 when Sort calls, so the order stays.
void TppReportListView::Compare(const QTreeWidgetItem *aItem1, const QTreeWidgetItem *aItem2, int, int &aResult) const
{
    if (m_builder)
        aResult = m_builder->Compare(aItem1, aItem2);
}

// Draws a row with a raised box and grip in the first column and ruled cells in the others. Unlike
// in the base view, a handler for OnDrawItem comes first and replaces all of this.
void TppReportListView::DrawItem(QPainter &aPainter, QTreeWidgetItem *aItem, const QRect &aRect, QStyle::State aState) const
{
    if (OnDrawItem) {
        OnDrawItem(const_cast<TppReportListView *>(this), aPainter, aItem, aRect, aState);
        return;
    }
    // The grip is drawn once, at the first row painted, and then kept for later rows.
    if (m_grip.isNull())
        m_grip = TppMetaBitmap::CreateBitmap<TppGrippyBitmap>();
    const bool selected = aState & QStyle::State_Selected;
    const QColor face = vcl::toQColor(vcl::clBtnFace);
    paintOffScreen(aPainter, aRect, [&](QPainter &row) {
        const int height = aRect.height();
        row.fillRect(QRect(QPoint(0, 0), aRect.size()), vcl::toQColor(selected ? vcl::clHighlight : vcl::clWindow));
        // The raised box under the first column, shadowed on its bottom and right edges.
        const QRect box(QPoint(1, 1), QPoint(header()->sectionSize(0) - 4, height - 3));
        row.fillRect(box, face);
        row.setPen(vcl::toQColor(kBtnShadow));
        row.drawLine(box.bottomLeft(), box.bottomRight());
        row.drawLine(box.topRight(), box.bottomRight());
        row.drawImage(QPoint(3, 2), m_grip);
        row.setFont(font());
        for (int column = 0; column < columnCount(); ++column) {
            if (header()->isSectionHidden(column))
                continue;
            const int left = header()->sectionPosition(column);
            const int width = header()->sectionSize(column);
            // In the first column the text starts at 3 + 12 + 4 + 2 = 21, to the right of the
            // grip; in other columns it starts 4 pixels in.
            const int textLeft = column == 0 ? 3 + kGripSize + 4 + 2 : left + 4;
            // Four pixels stay free on the right. A first column 130 wide leaves 130 - 4 - 21 =
            // 105 for text, and a column narrower than its margins gives 0 instead of a negative
            // width.
            const QRect cell(textLeft, 0, qMax(0, left + width - 4 - textLeft), height);
            const QString text = aItem->text(column);
            // A right-aligned column keeps its alignment only for text that fits.
            const bool right = (aItem->textAlignment(column) & Qt::AlignRight) &&
                               row.fontMetrics().horizontalAdvance(text) <= cell.width();
            // The first column's text lies on the button-coloured box even in a selected row, so
            // it keeps the button text colour; the highlight colour is for the columns on the
            // highlighted ground.
            row.setPen(vcl::toQColor(column > 0 && selected ? vcl::clHighlightText : kBtnText));
            row.save();
            // The clip keeps long text inside its cell. It is undone right after, because the
            // ruling drawn next lies outside the clipped area.
            row.setClipRect(cell);
            row.drawText(cell, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            row.restore();
            // Each cell ends in a button-face line on its right and bottom edges.
            row.setPen(face);
            row.drawLine(left + width - 1, 0, left + width - 1, height - 1);
            row.drawLine(left, height - 1, left + width - 1, height - 1);
        }
    });
}

void TppReportListView::AddObject(vcl::Component *aObject)
{
    if (m_builder)
        m_builder->AddObject(aObject);
}

void TppReportListView::RemoveObject(vcl::Component *aObject)
{
    if (m_builder)
        delete m_builder->FindItem(aObject);
}

// Works like the tree's method of the same name: a changed name replaces the text, and an
// unchanged one has the row removed and added again, which brings it to its new place in the list.
void TppReportListView::UpdateObject(vcl::Component *aObject)
{
    QTreeWidgetItem *item = m_builder ? m_builder->FindItem(aObject) : nullptr;
    if (!item)
        return;
    if (auto *c = dynamic_cast<TppCommunicator *>(aObject); c && c->GetUserName() != item->text(0)) {
        item->setText(0, c->GetUserName());
        return;
    }
    vcl::Component *selected = GetSelectedObject();
    RemoveObject(aObject);
    AddObject(aObject);
    SelectObject(selected);
}

vcl::Component *TppReportListView::ItemObject(const QTreeWidgetItem *aItem) { return objectOf(aItem); }

vcl::Component *TppReportListView::GetSelectedObject() const { return objectOf(currentItem()); }

void TppReportListView::SelectObject(vcl::Component *aObject)
{
    if (QTreeWidgetItem *item = m_builder ? m_builder->FindItem(aObject) : nullptr)
        setCurrentItem(item);
}

bool TppReportListView::AllowDrag() const { return m_dragReorder->enabled(); }

void TppReportListView::SetAllowDrag(bool aValue) { m_dragReorder->setEnabled(aValue); }

void TppReportListView::mousePressEvent(QMouseEvent *aEvent)
{
    // Presses of other buttons are dropped, so a right click neither changes the selection nor
    // starts an edit.
    if (aEvent->button() != Qt::LeftButton)
        return;
    QTreeWidget::mousePressEvent(aEvent);
}

// Moves an object to the place of the one it was dropped on. It refuses when dragging is off,
// there is no builder, the object is missing or dropped on itself, or the target is not a report
// component.
bool TppReportListView::DropItem(vcl::Component *aObject, vcl::Component *aTarget)
{
    if (!AllowDrag() || !m_builder || !aObject || aObject == aTarget || !dynamic_cast<TppComponent *>(aTarget))
        return false;
    // The object is moved first, since UpdateObject reads its new place when it adds the row
    // again.
    m_builder->MoveObject(aObject, aTarget);
    UpdateObject(aObject);
    return true;
}

void TppReportListView::ShowHelp()
{
    if (m_builder)
        ppShowViewHelp(this, m_builder->GetHelpTopic(), m_builder->GetHelpFile(), OnHelp);
}

void TppReportListView::DoMessage(const QString &aText)
{
    if (OnMessage)
        OnMessage(this, aText);
}

void TppReportListView::keyPressEvent(QKeyEvent *aEvent)
{
    vcl::guarded([&] {
        if (aEvent->key() == Qt::Key_F1)
            ShowHelp();
        else
            QTreeWidget::keyPressEvent(aEvent);
    });
}

// ---- explorer ---------------------------------------------------------------------------------------------

TppCustomReportExplorer::TppCustomReportExplorer(QWidget *aParent, bool aStacked)
    : m_parent(aParent), m_images(std::make_unique<TppClassImageList>())
{
    // Layout, splitter and views are children of the parent control, which deletes them; the
    // explorer owns the builders and the image list.
    auto *layout = new QVBoxLayout(aParent);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(aStacked ? Qt::Vertical : Qt::Horizontal, aParent);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(2);
    layout->addWidget(m_splitter);

    m_treePanel = new QWidget(m_splitter);
    auto *treeLayout = new QVBoxLayout(m_treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    m_treeCaption = new TppBevel(m_treePanel);
    m_treeView = new TppReportTreeView(m_treePanel);
    treeLayout->addWidget(m_treeCaption);
    treeLayout->addWidget(m_treeView);
    m_treeView->SetImages(m_images.get());
    m_treeView->OnBuildDone = [this](QObject *) { TreeBuilt(); };
    m_treeView->OnMessage = [this](QObject *, const QString &aText) {
        if (OnMessage)
            OnMessage(nullptr, aText);
    };
    m_treeView->OnHelp = [this](QObject *aSender, QString &aFile, QString &aKey, bool &aCall) {
        if (OnHelp)
            OnHelp(aSender, aFile, aKey, aCall);
    };
    QObject::connect(m_treeView, &QTreeWidget::currentItemChanged, m_treeView, [this](QTreeWidgetItem *aNode) {
        vcl::guarded([&] { TreeChange(aNode); });
    });
    QObject::connect(m_treeView, &QTreeWidget::itemChanged, m_treeView, [this](QTreeWidgetItem *aNode) {
        vcl::guarded([&] {
            // Texts set while building or through SetNodeText also raise this signal. What is left
            // after this test is taken as typed by the user.
            if (m_treeView->Building() || m_treeView->SettingText())
                return;
            QString text = aNode->text(0);
            TreeEdited(aNode, text);
        });
    });

    m_listPanel = new QWidget(m_splitter);
    auto *listLayout = new QVBoxLayout(m_listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_listCaption = new TppBevel(m_listPanel);
    m_listView = new TppReportListView(m_listPanel);
    listLayout->addWidget(m_listCaption);
    listLayout->addWidget(m_listView);
    m_listView->SetImages(m_images.get());
    m_listView->OnBuildDone = [this](QObject *) { ListBuilt(); };
    QObject::connect(m_listView, &QTreeWidget::itemChanged, m_listView, [this](QTreeWidgetItem *aItem, int aColumn) {
        vcl::guarded([&] {
            // Builders set the names they list; only a name that differs was typed.
            auto *object = dynamic_cast<TppCommunicator *>(objectOf(aItem));
            if (aColumn != 0 || !object || !ListEditing(aItem) || aItem->text(0) == object->GetUserName())
                return;
            QString text = aItem->text(0);
            ListEdited(aItem, text);
        });
    });
    // These are copies, so the tree's handlers must have been assigned before this point; a later
    // change to the tree's handlers would not reach the list.
    m_listView->OnMessage = m_treeView->OnMessage;
    m_listView->OnHelp = m_treeView->OnHelp;
    m_treePanel->setMinimumHeight(40);
    m_listPanel->setMinimumHeight(40);
    if (aStacked)
        m_splitter->setSizes({aParent->height() / 2, aParent->height() / 2});
    else
        m_splitter->setSizes({250, std::max(100, aParent->width() - 250)});
}

TppCustomReportExplorer::~TppCustomReportExplorer()
{
    // The views belong to the parent control; detach the builders before they go.
    m_treeBuilder.reset();
    m_listBuilder.reset();
}

void TppCustomReportExplorer::SetTreeBuilder(std::unique_ptr<TppTreeBuilder> aBuilder)
{
    // Replacing the pointer destroys the former builder, whose destructor detaches it from the
    // view if it is still attached. Attaching the new one comes after, so that the detaching
    // cannot undo it.
    m_treeBuilder = std::move(aBuilder);
    m_treeView->SetTreeBuilder(m_treeBuilder.get());
}

void TppCustomReportExplorer::SetListBuilder(std::unique_ptr<TppListBuilder> aBuilder)
{
    m_listBuilder = std::move(aBuilder);
    m_listView->SetListBuilder(m_listBuilder.get());
}

void TppCustomReportExplorer::SetReport(TppCommunicator *aReport)
{
    m_report = aReport;
    // The list is emptied before the tree is rebuilt. At the end of that rebuild TreeBuilt gives
    // the list the newly selected object, so nothing further is needed to fill it.
    m_listView->clear();
    m_treeView->SetReport(aReport);
    if (auto *report = dynamic_cast<TppCustomReport *>(aReport))
        SetLanguageIndex(report->LanguageIndex());
}

void TppCustomReportExplorer::SetTreeCaption(const QString &aText) { m_treeCaption->SetCaption(aText); }
void TppCustomReportExplorer::SetListCaption(const QString &aText) { m_listCaption->SetCaption(aText); }

void TppCustomReportExplorer::SetShowCaptions(bool aValue)
{
    m_showCaptions = aValue;
    m_treeCaption->setVisible(aValue);
    m_listCaption->setVisible(aValue);
    // A panel with its caption needs room for the 21 pixel bar and some rows; without the caption
    // half the height will do.
    m_treePanel->setMinimumHeight(aValue ? 40 : 20);
    m_listPanel->setMinimumHeight(aValue ? 40 : 20);
}

void TppCustomReportExplorer::SetLanguageIndex(int aValue)
{
    if (aValue == m_languageIndex)
        return;
    m_languageIndex = aValue;
    LanguageChanged();
}

void TppCustomReportExplorer::LanguageChanged()
{
    // The builder renews its captions first, because the bar below takes its text from the list
    // view.
    m_listView->Refresh();
    m_listCaption->SetCaption(m_listView->ListCaption());
}

void TppCustomReportExplorer::ListBuilt() { m_listCaption->SetCaption(m_listView->ListCaption()); }

void TppCustomReportExplorer::TreeBuilt() { m_listView->SetListObject(m_treeView->GetSelectedObject()); }

void TppCustomReportExplorer::TreeChange(QTreeWidgetItem *aNode)
{
    // During a rebuild the current node changes in passing. The list is then filled once by
    // TreeBuilt, and OnTreeChange is not called for these changes.
    if (m_treeView->Building())
        return;
    m_listView->clear();
    m_listView->SetListObject(objectOf(aNode));
    if (OnTreeChange)
        OnTreeChange(m_treeView, aNode);
}

bool TppCustomReportExplorer::TreeEditing(QTreeWidgetItem *aNode) const { return dynamic_cast<TppComponent *>(objectOf(aNode)); }
bool TppCustomReportExplorer::ListEditing(QTreeWidgetItem *aItem) const { return dynamic_cast<TppComponent *>(objectOf(aItem)); }

// Carries out a typed rename. OnBeforeRename comes before any attempt, OnAfterRename follows a
// success only. After a refusal the message goes out and aText is set back to the name the object
// still has, from which the callers correct the row.
void TppCustomReportExplorer::rename(vcl::Component *aObject, QString &aText)
{
    auto *object = dynamic_cast<TppCommunicator *>(aObject);
    if (!object)
        return;
    if (OnBeforeRename)
        OnBeforeRename(nullptr);
    const QString message = ppRenameObject(object, aText);
    if (message.isEmpty()) {
        if (OnAfterRename)
            OnAfterRename(nullptr);
        return;
    }
    if (OnMessage)
        OnMessage(nullptr, message);
    aText = object->GetUserName();
}

void TppCustomReportExplorer::TreeEdited(QTreeWidgetItem *aNode, QString &aText)
{
    rename(objectOf(aNode), aText);
    // The row still shows the refused text, so the kept name is written back. SetNodeText prevents
    // this from counting as another edit.
    if (aNode && aNode->text(0) != aText)
        m_treeView->SetNodeText(aNode, aText);
}

void TppCustomReportExplorer::ListEdited(QTreeWidgetItem *aItem, QString &aText)
{
    rename(objectOf(aItem), aText);
    if (aItem && aItem->text(0) != aText)
        aItem->setText(0, aText);
}
