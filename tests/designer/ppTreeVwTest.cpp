// tests/designer/ppTreeVwTest.cpp
// The designer's trees and lists: the object outline's placement of bands and components, the data
// tree's masters and details, tree states, renaming in place, the field list's sort cycle, the
// automatic layout of dropped fields as geometry, the report tree window's panes and settings, and
// fields of the sample database dropped on a detail band and printed.
#include "components/ppCtrls.h"
#include "components/ppRegion.h"
#include "components/ppSubRpt.h"
#include "core/ppBandKinds.h"
#include "core/ppClassUtils.h"
#include "core/ppDBPipe.h"
#include "core/ppEngine.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "designer/ppRptTree.h"
#include "designer/ppTreeLink.h"
#include "designer/ppTreeVw.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/UdlFile.h"
#include "tests/designer/DesignerFixture.h"

#include <QFile>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMap>
#include <QRadioButton>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QSplitter>
#include <QPainter>
#include <QImage>
#include <QApplication>
#include <QWheelEvent>
#include <QTest>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MemoryStorage.h"

namespace {


QStringList captions(const QTreeWidget *aTree)
{
    QStringList result;
    for (QTreeWidgetItem *node : ppTreeNodes(aTree)) {
        QString indent;
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            indent += QStringLiteral("  ");
        result.append(indent + node->text(0));
    }
    return result;
}

class ReportTrees : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        while (report->BandCount() > 0)
            report->Bands(0)->free();
    }
    void TearDown() override
    {
        tree.reset();
        form->free();
    }
    template <class T>
    T *band(const QString &aName)
    {
        auto *b = vcl::make<T>(form);
        b->SetReport(report);
        b->SetUserName(aName);
        return b;
    }
    template <class T>
    T *component(TppBand *aBand, const QString &aName)
    {
        auto *c = vcl::make<T>(form);
        c->SetBand(aBand);
        c->SetUserName(aName);
        return c;
    }
    void objectTree()
    {
        tree = std::make_unique<TppReportTreeView>();
        tree->SetImages(&images);
        tree->SetShowRoot(false);
        builder = std::make_unique<TppReportObjectTreeBuilder>(tree.get());
        tree->SetReport(report);
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppClassImageList images;
    std::unique_ptr<TppReportTreeView> tree;
    std::unique_ptr<TppReportObjectTreeBuilder> builder;
};

TEST_F(ReportTrees, BandsAddedLaterLandWhereARebuildWouldPutThem)
{
    band<TppHeaderBand>(QStringLiteral("Header"));
    band<TppFooterBand>(QStringLiteral("Footer"));
    objectTree();
    ASSERT_EQ(captions(tree.get()), (QStringList{"Header", "Footer"}));
    tree->AddObject(band<TppDetailBand>(QStringLiteral("Detail")));
    EXPECT_EQ(captions(tree.get()), (QStringList{"Header", "Detail", "Footer"}));
    tree->AddObject(band<TppTitleBand>(QStringLiteral("Title")));
    EXPECT_EQ(captions(tree.get()), (QStringList{"Title", "Header", "Detail", "Footer"}));
    tree->AddObject(band<TppSummaryBand>(QStringLiteral("Summary")));
    const QStringList added = captions(tree.get());
    tree->Rebuild();
    EXPECT_EQ(added, captions(tree.get()));
    EXPECT_EQ(added.last(), QStringLiteral("Summary"));
}

TEST_F(ReportTrees, RegionChildrenSitBelowTheRegionAndLaterComponentsFollowTheZOrder)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    auto *region = component<TppRegion>(detail, QStringLiteral("Region1"));
    auto *inner = component<TppLabel>(detail, QStringLiteral("Inner"));
    inner->SetRegion(region);
    auto *last = component<TppLabel>(detail, QStringLiteral("Last"));
    objectTree();
    EXPECT_EQ(captions(tree.get()), (QStringList{"Detail", "  Region1", "    Inner", "  Last"}));
    EXPECT_EQ(tree->FindNode(inner)->parent(), tree->FindNode(region));

    // A label brought into the z-order before "Last" gets its node before Last's node.
    auto *middle = component<TppLabel>(detail, QStringLiteral("Middle"));
    last->BringToFront();
    tree->AddObject(middle);
    EXPECT_EQ(captions(tree.get()), (QStringList{"Detail", "  Region1", "    Inner", "  Middle", "  Last"}));

    // Removing the band removes every node beneath it.
    tree->RemoveObject(detail);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_TRUE(builder->Objects().isEmpty());
}

TEST_F(ReportTrees, TheBandTreeShowsNoComponents)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    component<TppLabel>(detail, QStringLiteral("Label1"));
    tree = std::make_unique<TppReportTreeView>();
    TppReportBandTreeBuilder bands(tree.get());
    tree->SetReport(report);
    EXPECT_EQ(captions(tree.get()), QStringList{"Detail"});
}

TEST_F(ReportTrees, TheOutlineHoldsTheMainReportAndItsChildReports)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    tree = std::make_unique<TppReportTreeView>();
    TppReportOutlineTreeBuilder outline(tree.get());
    tree->SetReport(report);
    EXPECT_EQ(ppTreeNodes(tree.get()).size(), 1);
    auto *sub = vcl::make<TppSubReport>(form);
    sub->SetBand(detail);
    sub->CreateReport(report);
    sub->SetUserName(QStringLiteral("Orders"));
    tree->Rebuild();
    ASSERT_EQ(ppTreeNodes(tree.get()).size(), 2);
    EXPECT_EQ(ppTreeNodes(tree.get())[1]->parent(), tree->topLevelItem(0));
    EXPECT_TRUE(ppTreeNodes(tree.get())[1]->text(0).startsWith(QStringLiteral("Orders")));
}

TEST(TreeStates, TheFirst299NodesOfA350NodeTreeKeepTheirStates)
{
    QTreeWidget tree;
    for (int i = 0; i < 175; ++i) {
        auto *parent = new QTreeWidgetItem(&tree, QStringList{QString::number(i)});
        new QTreeWidgetItem(parent, QStringList{QStringLiteral("c")});
        parent->setExpanded(i % 2 == 0);
    }
    const QList<QTreeWidgetItem *> nodes = ppTreeNodes(&tree);
    ASSERT_EQ(nodes.size(), 350);
    tree.setCurrentItem(nodes[120]);
    TppTreeStates states;
    states.TreeView = &tree;
    EXPECT_FALSE(states.RestoreState(2)) << "a slot never saved";
    states.SaveState(2);
    for (QTreeWidgetItem *node : nodes)
        node->setExpanded(true);
    tree.setCurrentItem(nodes[0]);
    ASSERT_TRUE(states.RestoreState(2));
    for (int i = 0; i < 350; i += 2) {
        const bool expected = i < 299 ? (i / 2) % 2 == 0 : true;
        EXPECT_EQ(nodes[i]->isExpanded(), expected) << i;
    }
    EXPECT_EQ(tree.currentItem(), nodes[120]);
}

// ---- renaming ---------------------------------------------------------------------------------------

struct RenameCase
{
    const char *typed;
    const char *shown;
    int message; ///< 0: none
};

class Rename : public ReportTrees, public ::testing::WithParamInterface<RenameCase>
{
};

TEST_P(Rename, TheNodeShowsTheNameTheComponentTook)
{
    const RenameCase c = GetParam();
    auto *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    component<TppLabel>(detail, QStringLiteral("Company"));
    auto *city = component<TppLabel>(detail, QStringLiteral("City"));
    QWidget parent;
    parent.resize(200, 300);
    TppCustomReportExplorer explorer(&parent, true);
    explorer.SetTreeBuilder(std::make_unique<TppReportObjectTreeBuilder>());
    explorer.SetReport(report);
    QStringList messages;
    int after = 0;
    explorer.OnMessage = [&](QObject *, const QString &aText) { messages.append(aText); };
    explorer.OnAfterRename = [&](QObject *) { ++after; };
    QTreeWidgetItem *node = explorer.TreeView()->FindNode(city);
    ASSERT_TRUE(node);
    EXPECT_TRUE(explorer.TreeEditing(node));
    EXPECT_FALSE(explorer.TreeEditing(explorer.TreeView()->FindNode(detail))) << "a band keeps its name";
    QString text = QString::fromUtf8(c.typed);
    explorer.TreeEdited(node, text);
    EXPECT_EQ(city->GetUserName(), QString::fromUtf8(c.shown));
    EXPECT_EQ(node->text(0), QString::fromUtf8(c.shown));
    if (c.message) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], ppLoadStrFmt(c.message, {QString::fromUtf8(c.typed)}));
        EXPECT_EQ(after, 0);
    } else {
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(after, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, Rename,
                         ::testing::Values(RenameCase{"Town", "Town", 0}, RenameCase{"Company", "Company1", 641},
                                           RenameCase{"a b", "City", 640}));

TEST_F(ReportTrees, NestedUpdatesRebuildOnceAndHelpFollowsTheBuilder)
{
    band<TppDetailBand>(QStringLiteral("Detail"));
    objectTree();
    int builds = 0;
    tree->OnBuildDone = [&](QObject *) { ++builds; };
    tree->BeginUpdate();
    tree->BeginUpdate();
    tree->Rebuild();
    tree->EndUpdate();
    EXPECT_EQ(builds, 0);
    tree->EndUpdate();
    EXPECT_EQ(builds, 1);
    tree->EndUpdate();
    EXPECT_EQ(builds, 1) << "an EndUpdate at 0 does nothing";

    int helps = 0;
    ppSetHelpHandler([&](const QString &, const QString &, const QString &) { ++helps; });
    QString keyword;
    tree->OnHelp = [&](QObject *, QString &, QString &aKey, bool &aCall) {
        keyword = aKey;
        aCall = false;
    };
    tree->ShowHelp();
    EXPECT_EQ(keyword, QStringLiteral("TppDetailBand_Object;"));
    EXPECT_EQ(helps, 0) << "OnHelp vetoed it";
    TppReportTreeView bare;
    bare.ShowHelp();
    EXPECT_EQ(helps, 0) << "no builder, no help";
    ppSetHelpHandler(nullptr);
}

// ---- field list sort ----------------------------------------------------------------------------------

struct SortStep
{
    int state;
    int column;
    int next;
};

class SortCycle : public ::testing::TestWithParam<SortStep>
{
};

TEST_P(SortCycle, HeaderClicks)
{
    EXPECT_EQ(TppFieldListBuilder::NextSortState(GetParam().state, GetParam().column), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Clicks, SortCycle,
                         ::testing::Values(SortStep{0, 0, 1}, SortStep{1, 0, -1}, SortStep{-1, 0, 0}, SortStep{3, 0, 0},
                                           SortStep{-2, 0, 0}, SortStep{0, 2, 3}, SortStep{3, 2, -3}, SortStep{-3, 2, 3},
                                           SortStep{0, 1, 2}, SortStep{2, 1, -2}, SortStep{3, 1, 2}));

// ---- automatic layout ------------------------------------------------------------------------------------

TppLayoutBox box(int aBand, int aWidth, int aHeight, int aFontHeight = 13)
{
    TppLayoutBox b;
    b.Band = aBand;
    b.Bounds = QRect(0, 0, aWidth, aHeight);
    b.FontHeight = aFontHeight;
    return b;
}

void bands(TppAutoLayout &aLayout, QList<int> aHeights, int aWidth)
{
    aLayout.BandHeight = [aHeights](int i) { return aHeights.value(i); };
    aLayout.BandWidth = [aWidth](int) { return aWidth; };
    aLayout.NextBand = [n = int(aHeights.size())](int i) { return i + 1 < n ? i + 1 : -1; };
}

TEST(AutoLayout, TabularColumnsTakeTheWiderWidthAndFieldsGoBelowTheLabels)
{
    TppAutoLayoutTabular layout;
    bands(layout, {100}, 600);
    layout.DropPoint = QPoint(10, 20);
    layout.Labels = {box(0, 50, 16), box(0, 80, 16)};
    layout.Fields = {box(0, 70, 17), box(0, 40, 17)};
    layout.Layout();
    EXPECT_EQ(layout.Labels[0].Bounds, QRect(10, 20, 70, 16));
    EXPECT_EQ(layout.Labels[1].Bounds, QRect(84, 20, 80, 16));
    EXPECT_EQ(layout.Fields[0].Bounds, QRect(10, 41, 70, 17));
    EXPECT_EQ(layout.Fields[1].Bounds, QRect(84, 41, 80, 17));
}

TEST(AutoLayout, TabularFieldsWithoutRoomMoveToTheNextBand)
{
    TppAutoLayoutTabular layout;
    bands(layout, {40, 60}, 600);
    layout.DropPoint = QPoint(10, 35);
    layout.Labels = {box(0, 50, 16)};
    layout.Fields = {box(0, 50, 17)};
    layout.Layout();
    EXPECT_EQ(layout.Labels[0].Bounds.topLeft(), QPoint(10, 24)) << "clamped inside its band";
    EXPECT_EQ(layout.Fields[0].Band, 1);
    EXPECT_EQ(layout.Fields[0].Bounds.topLeft(), QPoint(10, 2));
}

TEST(AutoLayout, TabularLabelsPileUpAtTheBandsEdgeAndGridsFrameThem)
{
    TppAutoLayoutTabular layout;
    bands(layout, {100, 60}, 200);
    layout.DropPoint = QPoint(10, 10);
    for (int i = 0; i < 4; ++i) {
        layout.Labels.append(box(0, 80, 16));
        layout.LabelGrids.append(box(0, 0, 0));
        layout.Fields.append(box(0, 80, 17));
        layout.FieldGrids.append(box(0, 0, 0));
    }
    layout.Layout();
    EXPECT_EQ(layout.Labels[1].Bounds.left(), 94);
    EXPECT_EQ(layout.Labels[2].Bounds.left(), 178);
    EXPECT_EQ(layout.Labels[3].Bounds.left(), 190);
    EXPECT_EQ(layout.LabelGrids[0].Bounds, QRect(8, 8, 84, 20));
    EXPECT_TRUE(layout.LabelGrids[0].ToBack);
    EXPECT_FALSE(layout.FieldGrids[0].ParentHeight) << "the field shares its band with its label";
    EXPECT_EQ(layout.FieldGrids[0].Bounds, QRect(8, layout.Fields[0].Bounds.top() - 2, 84, 21));
}

TEST(AutoLayout, VerticalRowsAreBottomAlignedFourPixelsApart)
{
    TppAutoLayoutVertical layout;
    bands(layout, {300}, 600);
    layout.DropPoint = QPoint(10, 10);
    layout.Labels = {box(0, 40, 12), box(0, 60, 12)};
    layout.Fields = {box(0, 90, 20), box(0, 70, 30)};
    layout.LabelGrids = {box(0, 0, 0), box(0, 0, 0)};
    layout.FieldGrids = {box(0, 0, 0), box(0, 0, 0)};
    layout.Layout();
    EXPECT_EQ(layout.Labels[0].Bounds, QRect(10, 18, 60, 12)) << "labels take the widest width";
    EXPECT_EQ(layout.Fields[0].Bounds, QRect(74, 10, 90, 20));
    EXPECT_EQ(layout.Labels[0].Bounds.bottom(), layout.Fields[0].Bounds.bottom());
    EXPECT_EQ(layout.Fields[1].Bounds.top(), 34) << "the taller component of the next row starts 4 below";
    EXPECT_EQ(layout.Labels[1].Bounds.bottom(), layout.Fields[1].Bounds.bottom());
    EXPECT_TRUE(layout.Labels[1].LeftAligned);
    EXPECT_EQ(layout.FieldGrids[1].Bounds, QRect(72, 30, 94, 34));
    EXPECT_EQ(layout.LabelGrids[0].Bounds.bottom(), layout.Labels[0].Bounds.bottom());
}

TEST(AutoLayoutPage, OptionsKeepOneChoiceAndTheSettingsHaveTheirFirstStartDefaults)
{
    QWidget page;
    TppAutoLayoutManager manager(&page);
    manager.SetCreateLabels(false);
    EXPECT_FALSE(manager.CreateLabels());
    EXPECT_TRUE(manager.CreateFields());
    manager.SetCreateLabels(true);
    EXPECT_TRUE(manager.AllOption()->isChecked());
    manager.SetCreateFields(false);
    EXPECT_TRUE(manager.LabelsOption()->isChecked());
    manager.UpdateControls();
    EXPECT_FALSE(manager.FieldGridBox()->isEnabled());
    EXPECT_EQ(manager.Picture().size(), QSize(210, 145));
    EXPECT_EQ(manager.Picture().pixelColor(159, 20), QColor(Qt::black)) << "the zoom box's shadow";

    TppDataTreeWindow window;
    EXPECT_EQ(window.LayoutType, 1);
    EXPECT_TRUE(window.LabelFont.style() == vcl::TFontStyles{vcl::fsBold});
    MemoryStorage empty;
    window.LoadSettings(&empty);
    EXPECT_EQ(window.LayoutType, 0);
    EXPECT_EQ(window.LabelFont.name(), QStringLiteral("Arial"));
    EXPECT_EQ(window.LabelFont.size(), 12);
    EXPECT_TRUE(window.CreateLabels && window.CreateFields && !window.LabelGrid && !window.FieldGrid);
    window.FieldGrid = true;
    window.LayoutType = 1;
    MemoryStorage saved;
    window.SaveSettings(&saved);
    TppDataTreeWindow other;
    other.LoadSettings(&saved);
    EXPECT_TRUE(other.FieldGrid);
    EXPECT_EQ(other.LayoutType, 1);
    other.EnsureLayoutPage();
    EXPECT_TRUE(other.LayoutManager()->IsTabular());
    EXPECT_TRUE(other.LayoutManager()->FieldGrid());
}

// ---- report tree window ---------------------------------------------------------------------------------

TEST_F(ReportTrees, TheReportTreeWindowShowsTheReportPaneOnlyWithSubreports)
{
    auto *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    auto *label = component<TppLabel>(detail, QStringLiteral("Label1"));
    TppReportTreeWindow window;
    window.SetReport(report);
    EXPECT_TRUE(window.ReportPane()->isHidden());
    EXPECT_FALSE(window.ObjectPane()->isHidden());

    auto *sub = vcl::make<TppSubReport>(form);
    sub->SetBand(detail);
    sub->CreateReport(report);
    window.AddReport(QString(), sub->Report());
    EXPECT_FALSE(window.ReportPane()->isHidden());
    EXPECT_FALSE(window.ObjectPane()->isHidden());
    EXPECT_TRUE(window.PopupMenu()->actions()[0]->isChecked());
    window.RemoveReport(sub->Report());
    EXPECT_TRUE(window.ReportPane()->isHidden());
    window.ShowPanes(false, false);
    EXPECT_FALSE(window.ObjectPane()->isHidden()) << "one pane always stays";

    int selected = 0;
    window.OnObjectSelected = [&](QObject *) { ++selected; };
    window.SelectObject(label);
    EXPECT_EQ(window.GetSelectedObject(), label);
    EXPECT_EQ(selected, 0);
    window.ObjectTree()->setCurrentItem(window.ObjectTree()->FindNode(detail));
    EXPECT_EQ(selected, 1);
    window.PreparePopup(window.ObjectTree());
    EXPECT_FALSE(window.PopupMenu()->actions()[5]->isVisible()) << "a band cannot be renamed";
    window.ObjectTree()->setCurrentItem(window.ObjectTree()->FindNode(label));
    window.PreparePopup(window.ObjectTree());
    EXPECT_TRUE(window.PopupMenu()->actions()[5]->isVisible());

    // A child report's node renames its subreport.
    window.RefreshTrees();
    QTreeWidgetItem *childNode = window.FindReportNode(sub->Report());
    ASSERT_TRUE(childNode);
    QString text = QStringLiteral("Orders");
    window.NodeEdited(window.ReportTree(), childNode, text);
    EXPECT_EQ(sub->GetUserName(), QStringLiteral("Orders"));
}

TEST(ReportTreeWindow, TitleBarVisibleIsKeptInTheSettings)
{
    TppReportTreeWindow window;
    window.SetTitleBarVisible(false);
    MemoryStorage storage;
    window.SaveSettings(&storage);
    TppReportTreeWindow next;
    next.LoadSettings(&storage);
    EXPECT_FALSE(next.TitleBarVisible());
    EXPECT_TRUE(next.ReportTitle()->isHidden());
    EXPECT_FALSE(next.PopupMenu()->actions()[3]->isChecked());
    EXPECT_EQ(next.ObjectPane()->minimumHeight(), 20);
}

// ---- the sample database ---------------------------------------------------------------------------------

class SampleData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                        vcl::db::InitString::quote(m_folder.filePath(QStringLiteral("folnex.db"))));
        connection->open();
        QFile file(QStringLiteral(FOLIONEX_TEST_DATA "/../../samples/folnex.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString script = QString::fromUtf8(file.readAll());
        script.truncate(script.indexOf(QStringLiteral("INSERT INTO report_formats")));
        for (const QString &statement : script.split(QStringLiteral(";\n"))) {
            QStringList lines = statement.split(u'\n');
            lines.removeIf([](const QString &l) { return l.trimmed().startsWith(QStringLiteral("--")); });
            const QString sql = lines.join(u'\n').trimmed();
            if (sql.isEmpty())
                continue;
            QSqlQuery q(connection->database());
            if (!q.exec(sql))
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
    }
    void TearDown() override { form->free(); }
    TppDBPipeline *pipeline(const QString &aName, const QString &aSql)
    {
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(aSql);
        query->open();
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        auto *p = vcl::make<TppDBPipeline>(form);
        p->setName(aName);
        p->SetUserName(aName);
        p->SetDataSource(source);
        return p;
    }
    /// Selects the list items of the given aliases, one click after the other.
    static void select(TppReportListView *aList, const QStringList &aAliases)
    {
        for (const QString &alias : aAliases)
            for (int i = 0; i < aList->topLevelItemCount(); ++i)
                if (aList->topLevelItem(i)->text(0) == alias)
                    aList->topLevelItem(i)->setSelected(true);
    }

    vcl::Component *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    TppReport *report = nullptr;

private:
    QTemporaryDir m_folder;
};

TEST_F(SampleData, ADetailListedBeforeItsMasterEndsUpBelowIt)
{
    TppDBPipeline *orders = pipeline(QStringLiteral("Orders"), QStringLiteral("SELECT * FROM orders"));
    TppDBPipeline *customers = pipeline(QStringLiteral("Customers"), QStringLiteral("SELECT * FROM customers"));
    orders->SetMasterDataPipeline(customers);
    TppReportTreeView tree;
    TppDataTreeBuilder builder(&tree);
    tree.SetReport(report);
    EXPECT_EQ(captions(&tree), (QStringList{"Customers", "  Orders"}));
}

TEST_F(SampleData, FieldListSortsByHeaderClicksAndDroppedFieldsPrint)
{
    TppDBPipeline *customers = pipeline(QStringLiteral("Customers"), QStringLiteral("SELECT * FROM customers"));
    report->SetDataPipeline(customers);
    TppDataTreeWindow window;
    window.SetReport(report);
    window.Refresh();
    TppReportListView *list = window.Explorer()->ListView();
    ASSERT_EQ(list->ListObject(), customers);
    auto order = [list] {
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names.append(list->topLevelItem(i)->text(0));
        return names;
    };
    const QStringList fieldOrder = order();
    ASSERT_EQ(fieldOrder.mid(0, 5), (QStringList{"customer_id", "customer_name", "contact", "city", "phone"}));
    QStringList ascending = fieldOrder;
    std::sort(ascending.begin(), ascending.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list->ColumnClick(0);
    EXPECT_EQ(order(), ascending);
    EXPECT_TRUE(list->headerItem()->text(0).endsWith(ppLoadStr(515)));
    list->ColumnClick(0);
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(order(), ascending);
    list->ColumnClick(0);
    EXPECT_EQ(order(), fieldOrder);

    // City, then customer name, then phone, dropped on the detail band as a table.
    list->clearSelection();
    select(list, {QStringLiteral("city")});
    select(list, {QStringLiteral("customer_name")});
    select(list, {QStringLiteral("phone")});
    QList<TppField *> selected = window.GetSelectedFields();
    ASSERT_EQ(selected.size(), 3);
    EXPECT_EQ(selected[0]->FieldName(), QStringLiteral("city"));
    EXPECT_EQ(selected[1]->FieldName(), QStringLiteral("customer_name"));

    auto *detail = vcl::make<TppDetailBand>(form);
    detail->SetReport(report);
    detail->SetspHeight(60);
    int validated = 0;
    window.OnValidateComponent = [&](TppComponent *) { return ++validated > 0; };
    QList<TppComponent *> created;
    window.DropFields(detail, 10, 4, created);
    ASSERT_EQ(created.size(), 6);
    EXPECT_EQ(validated, 6);
    EXPECT_EQ(created[0]->GetCaption(), QStringLiteral("city"));
    EXPECT_LT(created[0]->spLeft(), created[2]->spLeft()) << "columns in selection order";
    EXPECT_GT(created[1]->spTop(), created[0]->spTop()) << "fields below the labels";

    QStringList page1;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        if (e->AbsolutePageNo() != 1)
            return;
        for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
            if (auto *text = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i)))
                page1.append(text->Text());
    };
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psAll);
    report->PageRequest(report->Publisher(), request);
    request->free();
    QSqlQuery q(connection->database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT city, customer_name, phone FROM customers ORDER BY customer_id LIMIT 1")));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(page1.contains(QStringLiteral("city")));
    EXPECT_TRUE(page1.contains(q.value(0).toString()));
    EXPECT_TRUE(page1.contains(q.value(1).toString()));
    EXPECT_TRUE(page1.contains(q.value(2).toString()));
}

} // namespace

// ---- the report tree beside a designer window -----------------------------------------------------------

namespace {

/// A shown designer window on a report whose detail band holds the labels Company and City.
class TreeBesideDesigner : public dsgtest::DesignerFixture
{
protected:
    void BeforeDesigning() override
    {
        for (const char *name : {"Company", "City"}) {
            auto *label = vcl::make<TppLabel>(form);
            label->setName(QString::fromLatin1(name));
            label->SetUserName(QString::fromLatin1(name));
            label->SetBand(report->GetDetailBand());
            labels.append(label);
        }
    }
    void TearDown() override
    {
        tree.reset();
        DesignerFixture::TearDown();
    }

    QList<TppLabel *> labels;
    std::unique_ptr<TppReportTreeWindow> tree;
};

TEST_F(TreeBesideDesigner, SelectionsGoBothWays)
{
    tree = std::make_unique<TppReportTreeWindow>();
    ppLinkReportTree(window, tree.get());
    EXPECT_EQ(tree->Report(), window->CurrentReport());
    window->Surface()->SelectComponent(labels[1]);
    EXPECT_EQ(tree->GetSelectedObject(), labels[1]);
    tree->ObjectTree()->setCurrentItem(tree->ObjectTree()->FindNode(labels[0]));
    EXPECT_EQ(window->Surface()->Selection(), QList<TppComponent *>{labels[0]});
    EXPECT_EQ(tree->GetSelectedObject(), labels[0]);
}

TEST_F(TreeBesideDesigner, ComponentsJoiningRenamedAndLeavingKeepTheirNodes)
{
    tree = std::make_unique<TppReportTreeWindow>();
    ppLinkReportTree(window, tree.get());
    auto *added = vcl::make<TppLabel>(form);
    added->setName(QStringLiteral("State"));
    added->SetUserName(QStringLiteral("State"));
    added->SetBand(report->GetDetailBand());
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree->ObjectTree()->FindNode(added));
    added->SetUserName(QStringLiteral("Region"));
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->ObjectTree()->FindNode(added)->text(0), QStringLiteral("Region"));
    added->free();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree->ObjectTree()->FindNode(added));
    EXPECT_EQ(ppTreeNodes(tree->ObjectTree()).size(), 3 + labels.size());
}


// ---- list views: scroll and column notices, rows drawn by the view ----------------------------------------

/// A shown list of 100 rows in three columns, 220 × 140 pixels, on its own, with every notice counted.
template <class View>
class ListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = std::make_unique<View>();
        list->setColumnCount(3);
        list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Size")});
        list->header()->resizeSection(0, 110);
        list->header()->resizeSection(1, 70);
        list->header()->resizeSection(2, 40);
        for (int i = 0; i < 100; ++i) {
            auto *item = new QTreeWidgetItem(list.get(), {QStringLiteral("Row%1").arg(i), QStringLiteral("String"), QString::number(i)});
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
        list->OnHScroll = [this](QObject *) { heard << QStringLiteral("H"); };
        list->OnVScroll = [this](QObject *) {
            heard << QStringLiteral("V");
            scrolledAtNotice = list->verticalScrollBar()->value();
        };
        list->OnScroll = [this](QObject *) { heard << QStringLiteral("S"); };
        list->OnColumnResize = [this](QObject *, int aColumn) { heard << QStringLiteral("C%1").arg(aColumn); };
        list->resize(220, 140);
        list->show();
        QCoreApplication::processEvents();
    }
    /// What the view shows, as the screen gets it.
    QImage shown() const { return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    /// The row of aItem across the whole viewport.
    QRect rowOf(QTreeWidgetItem *aItem) const
    {
        const QRect cell = list->visualItemRect(aItem);
        return QRect(0, cell.top(), list->viewport()->width(), cell.height());
    }

    std::unique_ptr<View> list;
    QStringList heard;
    int scrolledAtNotice = -1;
};

using ListViewNotices = ListFixture<TppReportListView>;

TEST_F(ListViewNotices, ScrollBarsAndTheWheelTellTheirScrollAfterTheListHasScrolled)
{
    QScrollBar *vertical = list->verticalScrollBar();
    ASSERT_TRUE(vertical->isVisible());
    // A click into the groove below the slider pages down.
    QTest::mouseClick(vertical, Qt::LeftButton, {}, QPoint(vertical->width() / 2, vertical->height() - 25));
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (QStringList{"V", "S"}));
    EXPECT_GT(scrolledAtNotice, 0) << "the notice comes once the list has scrolled";
    EXPECT_EQ(scrolledAtNotice, vertical->value());

    // A turn of the wheel over the rows.
    heard.clear();
    const int before = vertical->value();
    const QPointF at(50, 50);
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (QStringList{"V", "S"}));
    EXPECT_GT(vertical->value(), before);

    // The horizontal bar of columns wider than the view.
    heard.clear();
    list->header()->resizeSection(1, 400);
    QCoreApplication::processEvents();
    heard.clear();
    QScrollBar *horizontal = list->horizontalScrollBar();
    ASSERT_TRUE(horizontal->isVisible());
    QTest::mouseClick(horizontal, Qt::LeftButton, {}, QPoint(horizontal->width() - 25, horizontal->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (QStringList{"H", "S"}));
    EXPECT_GT(horizontal->value(), 0);

    // Rows brought into view by the keyboard are no scroll of the user's.
    heard.clear();
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_End);
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u',').toStdString();
}

TEST_F(ListViewNotices, AColumnDraggedWiderByItsEdgeTellsWhichColumn)
{
    QHeaderView *header = list->header();
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    const int y = header->height() / 2;
    heard.clear();
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    for (int step = 1; step <= 3; ++step)
        QTest::mouseMove(header->viewport(), QPoint(edge + 10 * step, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, y));
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(0), 140);
    ASSERT_FALSE(heard.isEmpty());
    heard.removeDuplicates();
    EXPECT_EQ(heard, QStringList{"C0"}) << "every step of the drag names column 0";
}

using ListViewCustomDraw = ListFixture<TppListView>;

TEST_F(ListViewCustomDraw, RowsPaintTheStateTheOwnerAsksForOnTheSelectionsColour)
{
    QTreeWidgetItem *plain = list->topLevelItem(0);
    QTreeWidgetItem *bold = list->topLevelItem(1);
    QTreeWidgetItem *disabled = list->topLevelItem(2);
    QTreeWidgetItem *selected = list->topLevelItem(3);
    for (QTreeWidgetItem *item : {plain, bold, disabled})
        item->setText(0, QStringLiteral("Same text"));
    list->OnItemDrawState = [&](QObject *, QTreeWidgetItem *aItem, bool &aEnabled, bool &aBold) {
        aBold = aItem == bold;
        aEnabled = aItem != disabled;
    };
    list->setCurrentItem(selected);
    list->SetOwnerDraw(true);
    list->SetCustomDraw(true);
    QCoreApplication::processEvents();
    const QImage image = shown();
    auto count = [&](QTreeWidgetItem *aItem, QColor aColor) {
        const QRect r = rowOf(aItem).intersected(QRect(0, 0, 110, image.height())); // the first column
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) == aColor;
        return n;
    };
    const QColor window = vcl::toQColor(vcl::clWindow);
    const QColor ink = vcl::toQColor(vcl::clWindowText);
    const QColor grey = vcl::toQColor(vcl::clBtnFace);
    const QColor highlight = vcl::toQColor(vcl::clHighlight);
    EXPECT_GT(count(plain, ink), 0);
    EXPECT_GT(count(bold, ink), count(plain, ink)) << "bold text lays down more ink";
    EXPECT_EQ(count(disabled, ink), 0);
    EXPECT_GT(count(disabled, grey), 0) << "disabled text is in the button face's grey";
    EXPECT_EQ(image.pixelColor(rowOf(plain).right() - 2, rowOf(plain).center().y()), window);
    EXPECT_EQ(image.pixelColor(200, rowOf(selected).center().y()), highlight);
    EXPECT_GT(count(selected, vcl::toQColor(vcl::clHighlightText)), 0);

    // Without CustomDraw the owner paints the rows itself.
    list->SetCustomDraw(false);
    list->OnDrawItem = [](QObject *, QPainter &aPainter, QTreeWidgetItem *, const QRect &aRect, QStyle::State) {
        aPainter.fillRect(aRect, Qt::red);
    };
    QCoreApplication::processEvents();
    EXPECT_EQ(shown().pixelColor(50, rowOf(plain).center().y()), QColor(Qt::red));
}

using ReportListViewOwnerDraw = ListFixture<TppReportListView>;

TEST_F(ReportListViewOwnerDraw, RowsAreRaisedBoxesWithTheGripPicture)
{
    QTreeWidgetItem *first = list->topLevelItem(0);
    list->setCurrentItem(list->topLevelItem(1));
    list->SetOwnerDraw(true);
    QCoreApplication::processEvents();
    const QImage image = shown();
    const QRect row = rowOf(first);
    const QPoint grip = row.topLeft() + QPoint(3, 2);
    // The grip's dots: lit at (1, 2), shadowed at (2, 3); the middle column a pixel higher.
    EXPECT_EQ(image.pixelColor(grip + QPoint(1, 2)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(grip + QPoint(2, 3)), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(grip + QPoint(4, 1)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(grip + QPoint(7, 8)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(grip + QPoint(0, 0)), vcl::toQColor(vcl::clBtnFace));
    // The box under the first column, its bottom edge in the button shadow.
    const QColor shadow = vcl::toQColor(vcl::TColor(int32_t(0x80000010)));
    EXPECT_EQ(image.pixelColor(row.left() + 60, row.top() + row.height() - 3), shadow);
    EXPECT_EQ(image.pixelColor(row.left() + 110 - 4, row.top() + 4), shadow);
    // A selected row lies on the highlight colour beyond the box.
    const QRect selectedRow = rowOf(list->topLevelItem(1));
    EXPECT_EQ(image.pixelColor(110 + 70 + 20, selectedRow.top() + 1), vcl::toQColor(vcl::clHighlight));
    EXPECT_EQ(image.pixelColor(110 + 70 + 20, row.top() + 1), vcl::toQColor(vcl::clWindow));
}

} // namespace
