// tests/designer/ppDataTreeDropTest.cpp
// Fields dragged from the data tree onto the design surface: the drag data the field list builds
// for a selection, and the workspace taking it (drag enter, move and drop events sent straight to
// it, as the platform's drag would) on a report over a small SQLite table.
#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppDBPipe.h"
#include "core/ppReport.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "designer/ppTBMgr.h"
#include "designer/ppTreeVw.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/UdlFile.h"
#include "tests/designer/SettingsFolder.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives a shown designer window over an on-disk SQLite table and checks both ends of a field
// drag. SetUp builds the chain from connection through query, data source and pipeline to report,
// designer and tree window, each step needing the one before it. A test then picks rows with
// select(), lets the tree pack them into mime data and hands that to dragTo(), whose answers and
// the detail band's contents show what the workspace did. The last test leaves dragging aside and
// checks that a docked tree picks up a changed query.
const QString kMime = QString::fromLatin1(kppDataTreeMimeType);

/// A shown designer window on a report over table items(id, name, price), with its data tree
/// window showing the table's fields.
class DataTreeDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        // Answers No to whatever message comes up, so that no dialog can wait for a user and stall
        // the run. TearDown takes it out again.
        vcl::setMessagePresenter([](const vcl::MessageRequest &) { return int(vcl::mrNo); });
        form = vcl::make<vcl::Component>(nullptr);
        auto *connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                        vcl::db::InitString::quote(m_settings.filePath(QStringLiteral("items.db"))));
        connection->open();
        // Runs on the connection's own database, so the connection must be open by now. CREATE
        // TABLE has no IF NOT EXISTS and fails if the file already holds the table.
        QSqlQuery q(connection->database());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE items (id INTEGER, name VARCHAR(30), price REAL)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO items VALUES (1, 'bolt', 0.25)")));
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(QStringLiteral("SELECT * FROM items"));
        query->open();
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        pipeline = vcl::make<TppDBPipeline>(form);
        pipeline->setName(QStringLiteral("Items"));
        // Both names are the same, so the first line of the drag data, Items, doesn't tell which
        // of the two it comes from.
        pipeline->SetUserName(QStringLiteral("Items"));
        pipeline->SetDataSource(source);

        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        report->SetDataPipeline(pipeline);
        report->GetDetailBand()->SetspHeight(80);
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        window = designer->DesignerWindow();
        window->resize(800, 600);
        window->show();
        QCoreApplication::processEvents();
        tree = dynamic_cast<TppDataTreeWindow *>(window->Toolbars()->Manager()->FindWindow(QStringLiteral("DataTree")));
        ASSERT_TRUE(tree);
        // The tree follows the designer's report as soon as it is current.
        ASSERT_EQ(tree->Report(), report);
        ASSERT_EQ(tree->Explorer()->ListView()->ListObject(), pipeline);
    }
    void TearDown() override
    {
        // window is still null when an ASSERT in SetUp failed before the designer was made, for
        // instance on CREATE TABLE; GoogleTest runs TearDown even then.
        if (window)
            window->hide();
        form->free();
        QCoreApplication::sendPostedEvents();
        vcl::setMessagePresenter(nullptr);
    }
    // Selects the rows one by one in the order of aNames, not of the list, because the drag data
    // follow the order of selection. A name without a row is passed over silently, so a misspelt
    // one shows up only in the later checks.
    void select(const QStringList &aNames)
    {
        TppReportListView *list = tree->Explorer()->ListView();
        list->clearSelection();
        for (const QString &name : aNames)
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == name)
                    list->topLevelItem(i)->setSelected(true);
    }
    /// Sends a drag entering, moving and dropping at aPoint to the workspace; whether each was accepted.
    QList<bool> dragTo(const QPoint &aPoint, QMimeData *aData)
    {
        QWidget *workspace = window->Workspace();
        // aPoint is in workspace coordinates. The enter goes first because Qt passes a move or
        // drop on only to a widget that has accepted an enter; still, all three are sent whatever
        // the earlier answers were. The events merely point to aData, which stays with the caller.
        QDragEnterEvent enter(aPoint, Qt::CopyAction, aData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace, &enter);
        QDragMoveEvent move(aPoint, Qt::CopyAction, aData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace, &move);
        QDropEvent drop(QPointF(aPoint), Qt::CopyAction, aData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace, &drop);
        return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
    }
    QList<TppComponent *> detailComponents() const
    {
        QList<TppComponent *> list;
        TppBand *detail = report->GetDetailBand();
        for (int i = 0; i < detail->ObjectCount(); ++i)
            list.append(detail->Objects(i));
        return list;
    }

    vcl::Component *form = nullptr;
    TppDBPipeline *pipeline = nullptr;
    TppReport *report = nullptr;
    TppDesigner *designer = nullptr;
    TppDesignerWindow *window = nullptr;
    TppDataTreeWindow *tree = nullptr;

private:
    // A member, so the folder with items.db is still there in TearDown, when the form is freed.
    dsgtest::SettingsFolder m_settings;
};

TEST_F(DataTreeDrop, TheDragDataNamesThePipelineAndTheSelectableFieldsInSelectionOrder)
{
    select({QStringLiteral("price")});
    tree->Explorer()->ListView()->topLevelItem(1)->setSelected(true); // name, selected after price
    std::unique_ptr<QMimeData> data(tree->CreateDragData());
    ASSERT_TRUE(data);
    // The rows are id, name, price, so name stands above price in the list; that price still comes
    // first shows that the order of selection counts.
    EXPECT_EQ(QString::fromUtf8(data->data(kMime)), QStringLiteral("Items\nprice\nname"));

    // name stays selected in the list; only the field's flag changes, and that alone takes it out
    // of the data.
    pipeline->GetFieldForName(QStringLiteral("name"))->SetSelectable(false);
    data.reset(tree->CreateDragData());
    ASSERT_TRUE(data);
    EXPECT_EQ(QString::fromUtf8(data->data(kMime)), QStringLiteral("Items\nprice"));
    pipeline->GetFieldForName(QStringLiteral("price"))->SetSelectable(false);
    EXPECT_EQ(tree->CreateDragData(), nullptr) << "no selectable field, no drag";
    tree->Explorer()->ListView()->clearSelection();
    EXPECT_EQ(tree->CreateDragData(), nullptr);
}

TEST_F(DataTreeDrop, FieldsDroppedOnTheDetailBandBecomeSelectedLabelsAndDBTextsAtTheDropPoint)
{
    tree->LayoutType = 1; // a table: labels in a row, fields below
    select({QStringLiteral("name"), QStringLiteral("price")});
    std::unique_ptr<QMimeData> data(tree->CreateDragData());
    ASSERT_TRUE(data);
    TppBand *detail = report->GetDetailBand();
    // The drop's y counts from the workspace's top, a component's spTop from its band's, so
    // detail->spTop() + 6 comes back below as 6.
    const QPoint point(30, detail->spTop() + 6);
    EXPECT_EQ(dragTo(point, data.get()), (QList<bool>{true, true, true}));

    const QList<TppComponent *> created = detailComponents();
    ASSERT_EQ(created.size(), 4);
    QList<TppComponent *> labels, texts;
    // Split by class, so the checks need no fixed order between labels and texts, only name before
    // price within each kind.
    for (TppComponent *c : created) {
        if (c->className() == QLatin1String("TppLabel"))
            labels.append(c);
        else if (c->className() == QLatin1String("TppDBText"))
            texts.append(c);
    }
    ASSERT_EQ(labels.size(), 2);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(labels[0]->spLeft(), 30);
    EXPECT_EQ(labels[0]->spTop(), 6);
    EXPECT_EQ(labels[0]->GetCaption(), QStringLiteral("name"));
    EXPECT_EQ(texts[0]->DataField(), QStringLiteral("name"));
    EXPECT_EQ(texts[1]->DataField(), QStringLiteral("price"));
    EXPECT_EQ(texts[0]->DataPipeline(), pipeline);
    // The field may touch its label: with a label at 6 that is 17 high, the top has to be above
    // 22, so 23 is enough.
    EXPECT_GT(texts[0]->spTop(), labels[0]->spTop() + labels[0]->spHeight() - 1) << "fields below their labels";
    EXPECT_LT(labels[0]->spLeft(), labels[1]->spLeft()) << "one column per field";
    QList<TppComponent *> selection = window->Surface()->Selection();
    std::sort(selection.begin(), selection.end());
    QList<TppComponent *> expected = created;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selection, expected);
}

TEST_F(DataTreeDrop, ADropOutsideEveryBandOrOfAnotherKindCreatesNothing)
{
    select({QStringLiteral("name")});
    std::unique_ptr<QMimeData> data(tree->CreateDragData());
    ASSERT_TRUE(data);
    const int before = int(detailComponents().size());
    QWidget *workspace = window->Workspace();
    const QPoint below(30, workspace->height() - 2);
    // Guards the test itself: the bands must end above the last rows of the workspace, or the drop
    // would hit one.
    ASSERT_EQ(window->Surface()->BandAtPosition(below.y()), nullptr);
    const QList<bool> outside = dragTo(below, data.get());
    EXPECT_TRUE(outside[0]) << "the drag may go on to reach a band";
    EXPECT_FALSE(outside[1]);
    EXPECT_FALSE(outside[2]);

    // Plain text that happens to spell a field's name, sent to the same kind of point that takes
    // fields in the test before. Only the mime format is missing, and that already gets the enter
    // refused.
    QMimeData text;
    text.setText(QStringLiteral("name"));
    EXPECT_EQ(dragTo(QPoint(30, report->GetDetailBand()->spTop() + 6), &text), (QList<bool>{false, false, false}));
    EXPECT_EQ(int(detailComponents().size()), before);
    EXPECT_TRUE(window->Surface()->Selection().isEmpty());
}


TEST_F(DataTreeDrop, ADockedDataTreeShowsTheDataAsItIsWhenTheDesignPageReturns)
{
    ASSERT_TRUE(window->Toolbars()->Manager()->Dock(ppdpLeft)->AddToolWindow(tree));
    tree->setFloating(false);
    tree->show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(tree->isFloating());
    TppReportListView *list = tree->Explorer()->ListView();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTabBar *pages = window->PageControl()->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(window->ActivePage(), 1);
    // While the preview shows, the data gains a column.
    auto *query = dynamic_cast<vcl::db::SqlQuery *>(pipeline->DataSource()->dataSet());
    ASSERT_TRUE(query);
    // The SQL changes while the query is closed. qty is computed in the SELECT, so the table stays
    // as it was and only the query's fields grow from 3 to 4.
    query->close();
    query->sql()->setText(QStringLiteral("SELECT id, name, price, 2 AS qty FROM items"));
    query->open();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(0).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(window->ActivePage(), 0);
    EXPECT_FALSE(tree->isFloating());
    QStringList fields;
    // list was taken before the page changes, so the list view has to live through them.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        fields << list->topLevelItem(i)->text(0);
    EXPECT_EQ(fields, (QStringList{"id", "name", "price", "qty"}));
}

} // namespace
