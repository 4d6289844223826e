// tests/designer/ppDsgnerUserTest.cpp
// The designer window as a user drives it: mouse and key events go to the shown window's native
// window (as the window system delivers them, so a widget that hides under the pointer loses them
// as it would for a user), and what is checked is what the user sees: the tool windows' nodes, the
// outlines and handles on the surface, the status bar, the menus' items and the stored geometry.
#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppGroup.h"
#include "core/ppPopupMenus.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "components/ppBarCod.h"
#include "components/ppCtrls.h"
#include "components/ppCtrls_Graphic.h"
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppRichTx.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"
#include "core/ppDBPipe.h"
#include "output/ppDrwCmd.h"
#include "output/ppViewr.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/UdlFile.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "designer/ppRptTree.h"
#include "designer/ppTBMgr.h"
#include "designer/ppToolWn.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/TypInfo.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/FileDialogScript.h"
#include "tests/designer/SettingsFolder.h"
#include "tests/designer/XServer.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QImage>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QSqlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

/// A plain report component: a rectangle on the design surface.
class TstUserBox : public TppComponent
{
    VCL_CLASS(TstUserBox, TppComponent)
public:
    void Generate() override {}
};

/// Counts the list-view notices of the objects it subscribes to.
class TstListListener : public TppCommunicator
{
    VCL_CLASS(TstListListener, TppCommunicator)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        EventSet().set(ciDesignerListViewChange);
    }
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override
    {
        inherited::EventNotify(aCommunicator, aEventID, aParams);
        if (aEventID == ciDesignerListViewChange)
            ++notices;
    }
    int notices = 0;
};

} // namespace

VCL_DEFINE_CLASS(TstUserBox)
VCL_DEFINE_CLASS(TstListListener)

namespace {

/// A shown designer window on a report with two boxes in its detail band: Box1 at (10, 10) 50 × 20
/// and Box2 at (100, 10) 40 × 20, pixels of the band's area. The report outline and the data tree
/// are the windows the toolbar manager made.
class UserFixture : public dsgtest::DesignerFixture
{
protected:
    void SetUp() override
    {
        if (!vcl::ClassRegistry::getClass(QStringLiteral("TstUserBox"))) {
            vcl::ClassRegistry::registerClass(TstUserBox::staticClassInfo());
            m_registered = true;
        }
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        TppToolbarManager *manager = window->Toolbars()->Manager();
        outline = dynamic_cast<TppReportTreeWindow *>(manager->FindWindow(QStringLiteral("ReportOutline")));
        dataTree = dynamic_cast<TppDataTreeWindow *>(manager->FindWindow(QStringLiteral("DataTree")));
    }
    void BeforeDesigning() override
    {
        box1 = box(QStringLiteral("Box1"), 10, 10, 50, 20);
        box2 = box(QStringLiteral("Box2"), 100, 10, 40, 20);
    }
    QSize WindowSize() const override { return QSize(900, 650); }
    void TearDown() override
    {
        DesignerFixture::TearDown();
        if (m_registered)
            vcl::ClassRegistry::unregisterClass(TstUserBox::staticClassInfo());
    }

    TstUserBox *box(const QString &aName, int aLeft, int aTop, int aWidth, int aHeight, TppBand *aBand = nullptr)
    {
        auto *c = vcl::make<TstUserBox>(form);
        c->setName(aName);
        c->SetUserName(aName);
        c->SetBand(aBand ? aBand : detail);
        c->SetspBounds(aLeft, aTop, aWidth, aHeight);
        return c;
    }
    /// A component of class T on the detail band at the given screen-pixel bounds, shown.
    template <class T>
    T *placed(const QString &aName, int aLeft, int aTop, int aWidth, int aHeight)
    {
        auto *c = vcl::make<T>(form);
        c->setName(aName);
        c->SetBand(detail);
        c->SetspBounds(aLeft, aTop, aWidth, aHeight);
        QCoreApplication::processEvents();
        return c;
    }
    /// A group with its header and footer band on the report.
    TppGroup *group(const QString &aName)
    {
        auto *g = vcl::make<TppGroup>(form);
        g->setName(aName);
        auto *header = vcl::make<TppGroupHeaderBand>(form);
        header->setName(aName + QStringLiteral("Header"));
        header->SetGroup(g);
        auto *footer = vcl::make<TppGroupFooterBand>(form);
        footer->setName(aName + QStringLiteral("Footer"));
        footer->SetGroup(g);
        g->SetReport(report);
        QCoreApplication::sendPostedEvents();
        return g;
    }
    TppTemplate *storage() const { return static_cast<TppTemplate *>(report->Template()); }
    QByteArray saved() { return templateBytes(); }
    void load(const QByteArray &aLayout)
    {
        vcl::MemoryStream stream;
        stream.write(aLayout.constData(), aLayout.size());
        stream.setPosition(0);
        storage()->LoadFromStream(stream);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QString status(int aPanel) const { return window->StatusPanels().at(aPanel)->text(); }

    /// The native window under aWidget and aPoint of aWidget in its coordinates.
    static QWindow *nativeOf(QWidget *aWidget) { return aWidget->window()->windowHandle(); }
    static QPoint inNative(QWidget *aWidget, QPoint aPoint) { return aWidget->mapTo(aWidget->window(), aPoint); }
    /// A press at aFrom of aWidget, moves in steps and a release at aTo, all sent to the native
    /// window as the window system sends them.
    static void drag(QWidget *aWidget, QPoint aFrom, QPoint aTo, Qt::KeyboardModifiers aModifiers = {})
    {
        QWindow *native = nativeOf(aWidget);
        const QPoint from = inNative(aWidget, aFrom);
        const QPoint to = inNative(aWidget, aTo);
        QTest::mouseMove(native, from);
        QTest::mousePress(native, Qt::LeftButton, aModifiers, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(native, from + (to - from) * step / 4);
        QTest::mouseRelease(native, Qt::LeftButton, aModifiers, to);
        QCoreApplication::processEvents();
    }
    static void click(QWidget *aWidget, QPoint aAt, Qt::MouseButton aButton = Qt::LeftButton, Qt::KeyboardModifiers aModifiers = {})
    {
        QTest::mouseClick(nativeOf(aWidget), aButton, aModifiers, inNative(aWidget, aAt));
        QCoreApplication::processEvents();
    }
    /// Clicks every node of aTree, as a user walks a tree.
    static void clickEveryNode(QTreeWidget *aTree)
    {
        for (QTreeWidgetItem *node : ppTreeNodes(aTree)) {
            aTree->scrollToItem(node);
            QCoreApplication::processEvents();
            const QRect r = aTree->visualItemRect(node);
            QTest::mouseClick(aTree->viewport(), Qt::LeftButton, {}, r.center());
            QCoreApplication::processEvents();
        }
    }
    QStringList nodeTexts(QTreeWidget *aTree) const
    {
        QStringList texts;
        for (QTreeWidgetItem *node : ppTreeNodes(aTree))
            texts << node->text(0);
        return texts;
    }
    /// A component of class T made from its palette button where the user clicks in aBand (of the
    /// report on show); null when none was placed there.
    template <class T>
    T *fromPalette(TppBand *aBand, QPoint aAt)
    {
        TppToolbarButton *button = nullptr;
        for (TppToolbar *t : window->Toolbars()->Manager()->PaletteToolbars())
            if (!button)
                button = t->findChild<TppToolbarButton *>(T::staticClassInfo().name(), Qt::FindDirectChildrenOnly);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        const int count = aBand->ObjectCount();
        click(workspace(), QPoint(aAt.x(), aBand->spTop() + aAt.y()));
        return aBand->ObjectCount() == count + 1 ? dynamic_cast<T *>(aBand->Objects(count)) : nullptr;
    }
    /// Opens a menu of the main menu as its title's click does; the caller closes it.
    QMenu *openMenu(const char *aName)
    {
        QMenu *menu = window->MenuItem(QLatin1String(aName))->menu();
        menu->popup(window->mapToGlobal(QPoint(40, 40)));
        QCoreApplication::processEvents();
        return menu;
    }
    /// Clicks an item of an open menu.
    static void choose(QMenu *aMenu, QAction *aItem)
    {
        ASSERT_TRUE(aMenu->isVisible());
        QTest::mouseClick(aMenu, Qt::LeftButton, {}, aMenu->actionGeometry(aItem).center());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    /// Opens the main menu aMenu and clicks its item aItem.
    void chooseMenuItem(const char *aMenu, const char *aItem)
    {
        QMenu *menu = openMenu(aMenu);
        choose(menu, window->MenuItem(QLatin1String(aItem)));
        menu->close();
    }
    /// Whether the main menu's item is enabled when its menu opens.
    bool enabledWhenOpened(const char *aMenu, const char *aItem)
    {
        QMenu *menu = openMenu(aMenu);
        const bool enabled = window->MenuItem(QLatin1String(aItem))->isEnabled();
        menu->close();
        return enabled;
    }
    /// The visible handles' frame: the rectangle the eight handles surround.
    QRect handlesFrame() const
    {
        QRect r;
        for (int i = 0; i < 8; ++i)
            r = r.united(surface->SizingHandles()->Handle(i)->geometry());
        return r;
    }

    bool m_registered = false;
    TstUserBox *box1 = nullptr;
    TstUserBox *box2 = nullptr;
    TppReportTreeWindow *outline = nullptr;
    TppDataTreeWindow *dataTree = nullptr;
};

// ---- the report outline follows what the designer shows ------------------------------------------

using DesignerOutline = UserFixture;

TEST_F(DesignerOutline, AnotherLayoutReadIntoTheReportRebuildsTheOutlineAndEveryNodeCanBeClicked)
{
    ASSERT_TRUE(outline && dataTree);
    const QByteArray plain = saved();
    group(QStringLiteral("ppGroup1"));
    const QByteArray grouped = saved();
    outline->show();
    dataTree->show();
    // The grouped layout is designed and closed, then the plain one is read into the same report
    // and designed: the outline lists its bands only.
    load(grouped);
    ASSERT_EQ(report->GroupCount(), 1);
    EXPECT_EQ(nodeTexts(outline->ObjectTree()).size(), 3 + 2 + 2) << nodeTexts(outline->ObjectTree()).join(u'|').toStdString();
    window->closeForm();
    QCoreApplication::processEvents();
    load(plain);
    window->show();
    outline->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(report->GroupCount(), 0);
    QStringList expected;
    for (int i = 0; i < report->BandCount(); ++i) {
        TppBand *band = report->Bands(i);
        expected << (band->GetUserName().isEmpty() ? band->Caption() : band->GetUserName());
        for (int j = 0; j < band->ObjectCount(); ++j)
            expected << band->Objects(j)->GetUserName();
    }
    EXPECT_EQ(nodeTexts(outline->ObjectTree()), expected);
    // The view shows each node in its own row (it heard of the rebuild).
    for (QTreeWidgetItem *node : ppTreeNodes(outline->ObjectTree())) {
        outline->ObjectTree()->scrollToItem(node);
        QCoreApplication::processEvents();
        EXPECT_EQ(outline->ObjectTree()->itemAt(outline->ObjectTree()->visualItemRect(node).center()), node)
            << node->text(0).toStdString();
    }
    // Clicking a node selects its component on the surface (the address sanitizer watches the
    // nodes' objects).
    clickEveryNode(outline->ObjectTree());
    clickEveryNode(outline->ReportTree());
}

TEST_F(DesignerOutline, ComponentsAddedRemovedAndReorderedMoveTheirNodes)
{
    outline->show();
    QCoreApplication::processEvents();
    QTreeWidgetItem *detailNode = outline->ObjectTree()->FindNode(detail);
    ASSERT_TRUE(detailNode);
    auto children = [&] {
        QStringList texts;
        for (int i = 0; i < detailNode->childCount(); ++i)
            texts << detailNode->child(i)->text(0);
        return texts;
    };
    EXPECT_EQ(children(), (QStringList{QStringLiteral("Box1"), QStringLiteral("Box2")}));
    // Bring to Front from the Edit menu on Box1: it is drawn last and listed last.
    click(control(box1), QPoint(5, 5));
    chooseMenuItem("mniEdit", "mniEditBringToFront");
    EXPECT_EQ(children(), (QStringList{QStringLiteral("Box2"), QStringLiteral("Box1")}));
    chooseMenuItem("mniEdit", "mniEditSendToBack");
    EXPECT_EQ(children(), (QStringList{QStringLiteral("Box1"), QStringLiteral("Box2")}));
    EXPECT_EQ(outline->GetSelectedObject(), box1);
    // A component that leaves the band leaves the outline.
    box2->SetBand(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(children(), (QStringList{QStringLiteral("Box1")}));
    box2->SetBand(detail);
    QCoreApplication::processEvents();
    EXPECT_EQ(children(), (QStringList{QStringLiteral("Box1"), QStringLiteral("Box2")}));
}

TEST_F(DesignerOutline, APlacedSubreportJoinsTheReportOutlineAndLeavesItAgain)
{
    outline->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(outline->ReportPane()->isHidden()) << "no subreport: the object outline only";
    auto *sub = vcl::make<TppSubReport>(form);
    sub->setName(QStringLiteral("ppSubReport1"));
    sub->SetBand(detail);
    auto *child = vcl::make<TppChildReport>(form);
    child->setName(QStringLiteral("ppChildReport1"));
    child->SetParent(sub);
    child->SetParentReport(report);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(outline->FindReportNode(child));
    EXPECT_FALSE(outline->ReportPane()->isHidden());
    EXPECT_EQ(ppTreeNodes(outline->ReportTree()).size(), 2);
    sub->free();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ppTreeNodes(outline->ReportTree()).size(), 1);
    EXPECT_TRUE(outline->ReportPane()->isHidden());
    clickEveryNode(outline->ReportTree());
    clickEveryNode(outline->ObjectTree());
}


TEST_F(DesignerOutline, ANewReportMadeWithTheTreesShownLeavesNoNodeOfTheOldOne)
{
    outline->show();
    dataTree->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(outline->ObjectTree()->FindNode(box1));
    // File | New Report: the blank report wizard empties the report to its default bands.
    chooseMenuItem("mniFile", "mniFileNewReport");
    ASSERT_EQ(detail = report->GetDetailBand(), report->GetDetailBand());
    for (QTreeWidgetItem *node : ppTreeNodes(outline->ObjectTree()))
        EXPECT_NE(node->text(0), QStringLiteral("Box1"));
    clickEveryNode(outline->ObjectTree());
    clickEveryNode(outline->ReportTree());
    EXPECT_EQ(ppTreeNodes(outline->ObjectTree()).size(), report->BandCount());
}

TEST_F(DesignerOutline, F1InEitherTreeWindowAsksTheDesignerForHelp)
{
    outline->show();
    dataTree->show();
    QCoreApplication::processEvents();
    QStringList asked;
    QStringList shown;
    designer->OnHelp.bind([&](vcl::Object *aSender, QString &, QString &aKeyphrase, bool &) {
        asked << aKeyphrase;
        EXPECT_EQ(aSender, window);
    });
    designer->SetHelpFile(QStringLiteral("Ours.hlp"));
    ppSetHelpHandler([&](const QString &, const QString &aFile, const QString &) { shown << aFile; });
    // The object outline with the detail band's node current, then the data tree's fields.
    TppReportTreeView *objects = outline->ObjectTree();
    QTreeWidgetItem *detailNode = objects->FindNode(detail);
    ASSERT_TRUE(detailNode);
    QTest::mouseClick(objects->viewport(), Qt::LeftButton, {}, objects->visualItemRect(detailNode).center());
    QTest::keyClick(objects, Qt::Key_F1);
    ASSERT_EQ(asked.size(), 1) << "the designer heard the outline's help request";
    EXPECT_EQ(shown, QStringList{QStringLiteral("Ours.hlp")}) << "the designer's help file replaced the tree's";
    QTest::keyClick(dataTree->Explorer()->TreeView(), Qt::Key_F1);
    EXPECT_EQ(asked.size(), 2) << "the data tree's too";
    // The designer's EnableHelp off: asked, not shown.
    designer->SetEnableHelp(false);
    QTest::keyClick(objects, Qt::Key_F1);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(shown.size(), 2);
    ppSetHelpHandler(nullptr);
}

// ---- sizing with the handles ---------------------------------------------------------------------

struct HandleCase
{
    int handle;
    bool left, top, right, bottom; // the edges the handle moves
};

const HandleCase kHandles[] = {
    {0, true, true, false, false},  {1, false, true, false, false}, {2, false, true, true, false},
    {3, true, false, false, false}, {4, false, false, true, false}, {5, true, false, false, true},
    {6, false, false, false, true}, {7, false, false, true, true},
};

class HandleSizing : public UserFixture, public ::testing::WithParamInterface<std::tuple<HandleCase, bool>> {};

TEST_P(HandleSizing, PressDragAndReleaseSizeTheComponentAndTheOutlineFollows)
{
    const auto [c, snap] = GetParam();
    surface->SetSnapToGrid(snap);
    click(control(box1), QPoint(5, 5));
    ASSERT_TRUE(surface->SizingHandles()->Showing());
    QWidget *handle = surface->SizingHandles()->Handle(c.handle);
    ASSERT_TRUE(handle->isVisible());
    const QRect before(10, 10, 50, 20);
    const QPoint delta(13, 6);
    QWindow *native = nativeOf(handle);
    const QPoint from = inNative(handle, QPoint(2, 2));
    QTest::mouseMove(native, from);
    QTest::mousePress(native, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(native, from + delta * step / 4);
    QCoreApplication::processEvents();
    // While dragging the outline shows the new size; the component keeps its own.
    auto *selection = dynamic_cast<TppSelectionObject *>(box1->SelectionObject());
    ASSERT_TRUE(selection);
    const QRect expected(before.left() + (c.left ? delta.x() : 0), before.top() + (c.top ? delta.y() : 0),
                         before.width() + (c.left ? -delta.x() : c.right ? delta.x() : 0),
                         before.height() + (c.top ? -delta.y() : c.bottom ? delta.y() : 0));
    EXPECT_TRUE(selection->Outline()->isVisible());
    EXPECT_EQ(selection->Outline()->geometry(), expected.translated(0, detail->spTop()));
    EXPECT_EQ(QRect(box1->spLeft(), box1->spTop(), box1->spWidth(), box1->spHeight()), before);
    QTest::mouseRelease(native, Qt::LeftButton, {}, from + delta);
    QCoreApplication::processEvents();
    EXPECT_EQ(QRect(box1->spLeft(), box1->spTop(), box1->spWidth(), box1->spHeight()), expected);
    EXPECT_TRUE(surface->SizingHandles()->Showing());
    EXPECT_EQ(handlesFrame(), control(box1)->geometry().adjusted(-2, -2, 3, 3));
    // The pointer moving on afterwards drags nothing.
    QTest::mouseMove(native, from + delta + QPoint(30, 20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(selection->Outline()->isVisible());
    EXPECT_EQ(QRect(box1->spLeft(), box1->spTop(), box1->spWidth(), box1->spHeight()), expected);
    EXPECT_EQ(box2->spWidth(), 40);
}

INSTANTIATE_TEST_SUITE_P(Designer, HandleSizing, ::testing::Combine(::testing::ValuesIn(kHandles), ::testing::Bool()),
                         [](const auto &aInfo) {
                             return QStringLiteral("Handle%1_Snap%2")
                                 .arg(std::get<0>(aInfo.param).handle)
                                 .arg(std::get<1>(aInfo.param) ? QStringLiteral("On") : QStringLiteral("Off"))
                                 .toStdString();
                         });

TEST_F(UserFixture, SeveralSelectedShowNoHandlesAndTheOneLeftSizesByHis)
{
    click(control(box1), QPoint(5, 5));
    click(control(box2), QPoint(5, 5), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(surface->SelectionCount(), 2);
    EXPECT_FALSE(surface->SizingHandles()->Showing());
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(surface->SizingHandles()->Handle(i)->isVisible());
    click(control(box1), QPoint(5, 5), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(surface->Selection(), QList<TppComponent *>{box2});
    QWidget *right = surface->SizingHandles()->Handle(4);
    ASSERT_TRUE(right->isVisible());
    drag(right, QPoint(2, 2), QPoint(22, 2));
    EXPECT_EQ(box2->spWidth(), 60);
    EXPECT_EQ(box1->spWidth(), 50);
}


// ---- the whole layout selected ------------------------------------------------------------------

/// The silver corner marks seen on the workspace: for each component, whether all four show
/// inside the corners of its design control.
QList<bool> cornerMarksShown(QWidget *aWorkspace, const QList<TppComponent *> &aComponents)
{
    const QImage shot = aWorkspace->grab().toImage();
    const QRgb silver = qRgb(0xC0, 0xC0, 0xC0);
    QList<bool> shown;
    for (TppComponent *c : aComponents) {
        const QRect control = dynamic_cast<TppDesignControl *>(c->DesignControl())->geometry();
        bool all = true;
        for (const QPoint &p : ppCornerMarkPositions(control))
            all = all && shot.pixel(p + QPoint(2, 2)) == silver;
        shown << all;
    }
    return shown;
}

TEST_F(UserFixture, SelectAllByItsShortcutMarksEveryComponentAndTheKeyboardMovesThemAndTheirMarks)
{
    QList<TppComponent *> all{box1, box2};
    for (int i = 0; i < 6; ++i)
        all << box(QStringLiteral("Row%1").arg(i), 10 + i * 60, 40, 40, 15);
    QCoreApplication::processEvents();
    QTest::keyClick(workspace(), Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(surface->Selection(), all);
    EXPECT_EQ(cornerMarksShown(workspace(), all), QList<bool>(all.size(), true));
    EXPECT_EQ(status(0), ppLoadStr(270) + QStringLiteral(": 8"));
    // Brought to the front, the components keep their marks in front of them.
    chooseMenuItem("mniEdit", "mniEditBringToFront");
    EXPECT_EQ(cornerMarksShown(workspace(), all), QList<bool>(all.size(), true));

    // Every component moves a pixel, the marks go with them, and the status bar shows the
    // selection's new left edge.
    QList<int> lefts;
    for (TppComponent *c : all)
        lefts << c->spLeft() + 1;
    const QString left = status(1);
    QTest::keyClick(workspace(), Qt::Key_Right, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QList<int> moved;
    for (TppComponent *c : all)
        moved << c->spLeft();
    EXPECT_EQ(moved, lefts);
    EXPECT_EQ(cornerMarksShown(workspace(), all), QList<bool>(all.size(), true));
    EXPECT_NE(status(1), left);

    // A click on the empty band takes the selection and every mark away.
    click(workspace(), QPoint(600, detail->spTop() + 2));
    EXPECT_TRUE(surface->Selection().isEmpty());
    EXPECT_EQ(cornerMarksShown(workspace(), all), QList<bool>(all.size(), false));
    EXPECT_TRUE(workspace()->findChildren<QWidget *>(QStringLiteral("SelectionLayer")).isEmpty())
        << "nothing of the selection stays on the workspace";
}

// ---- popup menus --------------------------------------------------------------------------------

using DesignPopupMenus = UserFixture;

/// Runs aCheck on the modal dialog once one shows (looked for every 50 ms, for 5 s at most).
void whenModalShows(QObject *aContext, std::function<void(QWidget *)> aCheck)
{
    auto *poll = new QTimer(aContext);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, aContext, [poll, tries, aCheck] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog && ++*tries < 100)
            return;
        poll->stop();
        poll->deleteLater();
        if (dialog)
            aCheck(dialog);
    });
    poll->start(50);
}

/// Closes a modal dialog as its Cancel does.
void closeModal(QWidget *aDialog)
{
    if (auto *cancel = aDialog->findChild<QPushButton *>(QStringLiteral("btnCancel")); cancel && cancel->isVisible())
        cancel->click();
    else if (auto *form = dynamic_cast<vcl::Form *>(aDialog))
        form->closeForm();
    else
        aDialog->close();
}

/// The popup menu that shows; null when none.
QMenu *shownPopup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QAction *actionNamed(QMenu *aMenu, const QString &aName)
{
    for (QAction *action : aMenu->actions())
        if (action->objectName() == aName)
            return action;
    return nullptr;
}

TEST_F(DesignPopupMenus, ARightClickOnAComponentOpensItsMenuAloneWithCheckBoxesAndPlainSeparators)
{
    auto *shape = vcl::make<TppShape>(form);
    shape->setName(QStringLiteral("ppShape1"));
    shape->SetBand(detail);
    shape->SetspBounds(200, 10, 40, 20);
    QCoreApplication::processEvents();
    click(control(shape), QPoint(5, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    EXPECT_NE(menu, window->Toolbars()->Manager()->ToolbarMenu());
    EXPECT_FALSE(window->Toolbars()->Manager()->ToolbarMenu()->isVisible()) << "no toolbar menu over a component";
    QAction *visible = actionNamed(menu, QStringLiteral("Visible"));
    ASSERT_TRUE(visible);
    EXPECT_TRUE(visible->isCheckable());
    EXPECT_TRUE(visible->isChecked());
    // Every on/off item shows its box the first time, also those that are off.
    int off = 0;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            EXPECT_TRUE(action->text().isEmpty()) << "a separator draws no caption";
            continue;
        }
        const vcl::PropInfo *prop = vcl::rtti::findProperty(shape, action->objectName());
        if (!prop || !prop->type || prop->type->name != QLatin1String("Boolean"))
            continue;
        EXPECT_TRUE(action->isCheckable()) << action->objectName().toStdString();
        EXPECT_EQ(action->isChecked(), prop->getOrd(shape) != 0) << action->objectName().toStdString();
        off += prop->getOrd(shape) == 0;
    }
    EXPECT_GT(off, 0);
    choose(menu, visible);
    EXPECT_FALSE(shape->Visible());
}

TEST_F(DesignPopupMenus, BringToFrontAndSendToBackInTheComponentsMenuAct)
{
    ASSERT_EQ(detail->Objects(0), box1);
    click(control(box1), QPoint(5, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    choose(menu, actionNamed(menu, QStringLiteral("BringToFront")));
    EXPECT_EQ(detail->Objects(detail->ObjectCount() - 1), box1);
    click(control(box1), QPoint(5, 5), Qt::RightButton);
    menu = shownPopup();
    ASSERT_TRUE(menu);
    choose(menu, actionNamed(menu, QStringLiteral("SendToBack")));
    EXPECT_EQ(detail->Objects(0), box1);
}

TEST_F(DesignPopupMenus, PositionOpensThePositionDialogForTheClickedComponent)
{
    QString shown;
    whenModalShows(window, [&](QWidget *dialog) {
        shown = dialog->objectName();
        closeModal(dialog);
    });
    click(control(box2), QPoint(5, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    choose(menu, actionNamed(menu, QStringLiteral("Position")));
    EXPECT_EQ(shown, QStringLiteral("ppPositionDialog"));
}

TEST_F(DesignPopupMenus, TheBandMenuTicksItsHeightKindAndChangesIt)
{
    auto *bar = dynamic_cast<QWidget *>(detail->DesignBand());
    ASSERT_TRUE(bar);
    click(bar, QPoint(30, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(window->Toolbars()->Manager()->ToolbarMenu()->isVisible());
    QAction *dynamicHeight = actionNamed(menu, QStringLiteral("DynamicHeight"));
    QAction *staticHeight = actionNamed(menu, QStringLiteral("StaticHeight"));
    ASSERT_TRUE(dynamicHeight && staticHeight);
    EXPECT_TRUE(dynamicHeight->isCheckable() && staticHeight->isCheckable());
    EXPECT_NE(dynamicHeight->isChecked(), staticHeight->isChecked());
    QAction *other = dynamicHeight->isChecked() ? staticHeight : dynamicHeight;
    const TppPrintHeightType wanted = other == staticHeight ? phStatic : phDynamic;
    choose(menu, other);
    EXPECT_EQ(detail->PrintHeight(), wanted);
    click(bar, QPoint(30, 5), Qt::RightButton);
    menu = shownPopup();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(actionNamed(menu, other->objectName())->isChecked());
    menu->close();
}

TEST_F(DesignPopupMenus, AGroupBandMadeDynamicInItsMenuIsStillDynamicInTheLayoutReadBack)
{
    group(QStringLiteral("ppGroup1"));
    // The header, then the footer: each made dynamic from its menu, the layout saved and read back.
    for (bool footer : {false, true}) {
        SCOPED_TRACE(footer ? "footer" : "header");
        auto band = [this, footer] {
            TppGroup *g = report->Groups(0);
            return footer ? g->FooterBand() : g->HeaderBand();
        };
        auto openMenu = [&]() -> QMenu * {
            auto *bar = dynamic_cast<QWidget *>(band()->DesignBand());
            if (!bar)
                return nullptr;
            click(bar, QPoint(30, 5), Qt::RightButton);
            return shownPopup();
        };
        QMenu *menu = openMenu();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(actionNamed(menu, QStringLiteral("StaticHeight"))->isChecked());
        choose(menu, actionNamed(menu, QStringLiteral("DynamicHeight")));
        ASSERT_EQ(band()->PrintHeight(), phDynamic);
        load(saved());
        menu = openMenu();
        ASSERT_TRUE(menu);
        EXPECT_TRUE(actionNamed(menu, QStringLiteral("DynamicHeight"))->isChecked());
        EXPECT_FALSE(actionNamed(menu, QStringLiteral("StaticHeight"))->isChecked());
        menu->close();
    }
}


// ---- pages --------------------------------------------------------------------------------------

// ---- what a placed component shows

/// Whether the picture holds drawn text: dark pixels inside the frame line.
bool showsText(const QImage &aPicture)
{
    for (int y = 2; y < aPicture.height() - 2; ++y)
        for (int x = 2; x < aPicture.width() - 2; ++x)
            if (qGray(aPicture.pixel(x, y)) < 128)
                return true;
    return false;
}

// A DB memo or DB rich text without a data field shows its name when it is placed, and the same
// after the layout is saved and opened again, as one placed beside it then does.
TEST_F(UserFixture, ADataComponentWithoutAFieldShowsItsNameWhenPlacedAndWhenReadBack)
{
    auto *memo = fromPalette<TppDBMemo>(detail, QPoint(200, 5));
    auto *richText = fromPalette<TppDBRichText>(detail, QPoint(400, 5));
    ASSERT_TRUE(memo && richText);
    const QStringList names{memo->name(), richText->name()};
    QList<QImage> placed;
    for (TppComponent *c : {static_cast<TppComponent *>(memo), static_cast<TppComponent *>(richText)}) {
        ASSERT_NE(control(c), nullptr);
        placed << control(c)->grab().toImage();
        EXPECT_TRUE(showsText(placed.last())) << c->GetUserName().toStdString() << " shows its name when placed";
    }
    load(saved());
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *c = dynamic_cast<TppComponent *>(form->findComponent(names.at(i)));
        ASSERT_NE(c, nullptr) << names.at(i).toStdString();
        ASSERT_NE(control(c), nullptr);
        EXPECT_EQ(control(c)->grab().toImage(), placed.at(i)) << names.at(i).toStdString() << " looks as when it was placed";
    }
    // The layout read back has bands of its own.
    auto *beside = fromPalette<TppDBMemo>(report->GetDetailBand(), QPoint(600, 5));
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(showsText(control(beside)->grab().toImage()));
}

TEST_F(UserFixture, ThePreviewPageHidesTheToolbarsAndToolWindowsAndTheDesignPageShowsThemAgain)
{
    outline->show();
    dataTree->show();
    TppToolbarManager *manager = window->Toolbars()->Manager();
    QWidget *palette = manager->FindWindow(QStringLiteral("StandardComponents"));
    QWidget *format = manager->FindWindow(QStringLiteral("Format"));
    ASSERT_TRUE(palette && format);
    QCoreApplication::processEvents();
    ASSERT_TRUE(palette->isVisible() && format->isVisible());
    QTabBar *pages = window->PageControl()->tabBar();
    click(pages, pages->tabRect(1).center());
    QTest::qWait(200);
    ASSERT_EQ(window->ActivePage(), 1);
    EXPECT_FALSE(outline->isVisible());
    EXPECT_FALSE(dataTree->isVisible());
    EXPECT_FALSE(palette->isVisible()) << "no palette tool can be armed on the preview";
    EXPECT_FALSE(format->isVisible());
    click(pages, pages->tabRect(0).center());
    ASSERT_EQ(window->ActivePage(), 0);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_TRUE(dataTree->isVisible());
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(format->isVisible());
    // A window the user hid stays hidden across the pages.
    outline->hide();
    click(pages, pages->tabRect(1).center());
    QTest::qWait(200);
    click(pages, pages->tabRect(0).center());
    EXPECT_FALSE(outline->isVisible());
    EXPECT_TRUE(dataTree->isVisible());
}


TEST_F(UserFixture, TheToolbarsAndToolWindowsTakeTheLanguageOfTheReportBeingDesigned)
{
    TppToolbarManager *manager = window->Toolbars()->Manager();
    ASSERT_EQ(manager->LanguageIndex(), 0);
    report->setLanguageIndex(2);
    report->LanguageChanged(); // the report tells its designer that its language changed
    EXPECT_EQ(manager->LanguageIndex(), 2);
    EXPECT_EQ(window->Toolbars()->Format()->LanguageIndex(), 2);
    EXPECT_EQ(outline->LanguageIndex(), 2);
    EXPECT_EQ(dataTree->LanguageIndex(), 2);
}

// The Layout page of the data tree shows its picture whole in the window's first size: the frame
// round it and the last sample row; the headings of the option frame stand on its line as a group
// box's title does, covering it.
TEST_F(UserFixture, TheDataTreesLayoutPageShowsItsWholePictureAndItsHeadingsCoverTheFrameLine)
{
    // On X11 Qt has no native title for a floating tool window and draws its own inside the
    // window, as it does for a title widget: the pages get that much less of the window.
    auto *title = new QLabel(dataTree->windowTitle());
    title->setFixedHeight(22);
    dataTree->setTitleBarWidget(title);
    dataTree->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dataTree->width(), 180);
    QTabBar *tabs = dataTree->Pages()->tabBar();
    click(tabs, tabs->tabRect(1).center());
    ASSERT_EQ(dataTree->Pages()->currentIndex(), 1);
    QWidget *page = dataTree->Pages()->currentWidget();
    const QImage shown = dataTree->grab().toImage();
    // What the page shows at a point of it; nothing where the page is cut.
    auto at = [&](int aX, int aY) {
        return page->rect().contains(aX, aY) ? shown.pixelColor(page->mapTo(dataTree, QPoint(aX, aY))) : QColor();
    };
    const QColor background = at(172, 200);
    // The picture frame (1, 124, 167, 150): its four edges.
    for (const QPoint edge : {QPoint(80, 124), QPoint(80, 273), QPoint(1, 200), QPoint(167, 200)})
        EXPECT_TRUE(at(edge.x(), edge.y()).isValid() && at(edge.x(), edge.y()) != background)
            << "no frame line at " << edge.x() << "," << edge.y();
    // The picture (4, 127): the first sample field of the fourth row, "Action Club" at (40, 129).
    int inked = 0;
    for (int y = 129; y < 137; ++y)
        for (int x = 40; x < 70; ++x)
            inked += at(4 + x, 127 + y).isValid() && at(4 + x, 127 + y) != QColor(Qt::white);
    EXPECT_GT(inked, 5) << "the fourth sample row is missing";
    // The option frame's top line (y 5) runs on beside the headings, not through them.
    const QColor line = at(150, 5);
    ASSERT_NE(line, at(150, 10)) << "no frame line beside the headings";
    for (const QString &text : {QStringLiteral("建立"), QStringLiteral("风格")}) {
        QLabel *heading = nullptr;
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->text() == text)
                heading = label;
        ASSERT_TRUE(heading) << text.toStdString();
        int onLine = 0;
        for (int x = heading->x(); x <= heading->geometry().right(); ++x)
            onLine += at(x, 5) == line;
        EXPECT_LT(onLine, heading->width() / 2) << heading->text().toStdString() << " sits on the frame line";
    }
}

TEST_F(UserFixture, ToolWindowsOpenApartAndDialogsWithoutAPlaceCentreOnTheDesigner)
{
    window->move(40, 30);
    QCoreApplication::processEvents();
    outline->show();
    dataTree->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(outline->frameGeometry().intersects(dataTree->frameGeometry()))
        << "the two tree windows lie apart";
    EXPECT_NE(outline->pos(), QPoint(0, 0));
    // File | Page Setup... opens centred on the designer.
    QRect dialogGeometry;
    whenModalShows(window, [&](QWidget *dialog) {
        dialogGeometry = dialog->frameGeometry();
        closeModal(dialog);
    });
    chooseMenuItem("mniFile", "mniFilePageSetup");
    ASSERT_TRUE(dialogGeometry.isValid());
    const QPoint offset = dialogGeometry.center() - window->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << "dialog at " << dialogGeometry.x() << "," << dialogGeometry.y();
}


// ---- the tool windows in front of the designer, on a real X server --------------------------------

/// The designer as the program runs it: a report on a form, the designer opened modally as the main
/// window's 设计报表 does, closed by File | 关闭, in a settings folder of the test's own that a
/// second designer (the program started again) reads.
class ToolWindowsOnX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!dsgtest::XServer::available())
            GTEST_SKIP() << "needs Qt's X11 platform on an X server (ctest's designer_tests.x11)";
        ASSERT_TRUE(m_settings.isValid());
        vcl::setMessagePresenter([](const vcl::MessageRequest &) { return int(vcl::mrNo); });
        StartProgram();
    }
    void TearDown() override
    {
        StopProgram();
        vcl::setMessagePresenter(nullptr);
    }
    void StartProgram()
    {
        form = vcl::make<vcl::Component>(nullptr);
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
    }
    void StopProgram()
    {
        if (form)
            form->free();
        form = nullptr;
        QCoreApplication::sendPostedEvents();
    }
    /// Opens the designer modally, runs aWhileShown once the window shows and has been mapped, then
    /// closes it by File | 关闭.
    void Design(const std::function<void(TppDesignerWindow *)> &aWhileShown)
    {
        TppDesignerWindow *window = designer->DesignerWindow();
        bool ran = false;
        QTimer::singleShot(0, window, [&] {
            dsgtest::XServer::sync(300);
            aWhileShown(window);
            ran = true;
            QMenu *file = window->MenuItem(QStringLiteral("mniFile"))->menu();
            file->popup(window->mapToGlobal(QPoint(40, 40)));
            dsgtest::XServer::sync();
            QAction *close = window->MenuItem(QStringLiteral("mniFileClose"));
            QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(close).center());
        });
        // A designer that File | 关闭 failed to close must not hold the test run.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, window, [window] { window->closeForm(); });
        guard.start(30000);
        designer->ShowModal();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(window->isVisible()) << "File | 关闭 closes the designer";
        dsgtest::XServer::sync();
    }
    static TppToolbarManager *manager(TppDesignerWindow *aWindow) { return aWindow->Toolbars()->Manager(); }
    /// Ticks the window's item in View | 工具栏, as the user does.
    static void tick(TppDesignerWindow *aWindow, const char *aName)
    {
        QMenu *menu = aWindow->MenuItem(QStringLiteral("mniViewToolbars"))->menu();
        menu->popup(aWindow->mapToGlobal(QPoint(60, 60)));
        dsgtest::XServer::sync();
        for (QAction *item : menu->actions())
            if (item->objectName() == QLatin1String(aName)) {
                ASSERT_FALSE(item->isChecked()) << aName;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            }
        menu->close();
        dsgtest::XServer::sync();
    }
    /// Opens the Format toolbar's font colour palette by its arrow and presses the server's pointer
    /// on its grip; null when it does not open.
    static TppColorPalette *pressOnFontColoursGrip(TppDesignerWindow *aWindow)
    {
        TppColorButton *button = aWindow->Toolbars()->Format()->FontColorButton();
        dsgtest::XServer::movePointer(button->mapToGlobal(QPoint(button->width() - 5, button->height() / 2)));
        dsgtest::XServer::pressButton();
        dsgtest::XServer::releaseButton();
        TppColorPalette *palette = button->ColorPalette();
        if (!palette || !palette->isVisible())
            return nullptr;
        dsgtest::XServer::movePointer(palette->mapToGlobal(palette->GripRect().center()));
        dsgtest::XServer::pressButton();
        return palette;
    }
    /// The same palette torn off by its grip with the server's pointer; the torn-off window.
    static QWidget *tearOffFontColours(TppDesignerWindow *aWindow)
    {
        TppColorPalette *palette = pressOnFontColoursGrip(aWindow);
        if (!palette)
            return nullptr;
        const QPoint grip = palette->mapToGlobal(palette->GripRect().center());
        for (int step = 1; step <= 4; ++step)
            dsgtest::XServer::movePointer(grip + QPoint(10 * step, 15 * step));
        dsgtest::XServer::releaseButton();
        return palette->FloatWindow();
    }
    /// Each of aWindows is shown by the server, above the designer.
    static void expectInFront(TppDesignerWindow *aDesigner, const QList<QWidget *> &aWindows, const char *aWhen)
    {
        const int designerAt = dsgtest::XServer::stackIndex(aDesigner);
        ASSERT_GE(designerAt, 0) << aWhen << ": the designer is not mapped";
        for (QWidget *window : aWindows) {
            ASSERT_TRUE(window) << aWhen;
            EXPECT_TRUE(window->isVisible()) << aWhen << ": " << window->objectName().toStdString();
            EXPECT_EQ(dsgtest::XServer::transientFor(window), dsgtest::XServer::windowOf(aDesigner))
                << aWhen << ": " << window->objectName().toStdString() << " does not belong to the designer";
            EXPECT_GT(dsgtest::XServer::stackIndex(window), designerAt)
                << aWhen << ": " << window->objectName().toStdString() << " lies behind the designer ("
                << dsgtest::XServer::describeStacking().toStdString() << ")";
        }
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppDesigner *designer = nullptr;

private:
    dsgtest::SettingsFolder m_settings;
};

// The report tree, the data tree and a torn-off palette are the designer's own windows: whenever
// the designer shows them, they lie in front of it, when it first opens, when it opens again after
// File | 关闭, and when the program runs again with the settings it saved.
TEST_F(ToolWindowsOnX11, ShowInFrontOfTheDesignerEachTimeItOpensAndAfterARestart)
{
    QPointer<QWidget> torn;
    Design([&](TppDesignerWindow *aWindow) {
        tick(aWindow, "ReportOutline");
        tick(aWindow, "DataTree");
        torn = tearOffFontColours(aWindow);
        expectInFront(aWindow, {manager(aWindow)->FindWindow(QStringLiteral("ReportOutline")),
                                manager(aWindow)->FindWindow(QStringLiteral("DataTree")), torn},
                      "first opened");
    });
    ASSERT_TRUE(torn) << "the palette was not torn off";
    Design([&](TppDesignerWindow *aWindow) {
        expectInFront(aWindow, {manager(aWindow)->FindWindow(QStringLiteral("ReportOutline")),
                                manager(aWindow)->FindWindow(QStringLiteral("DataTree")), torn},
                      "opened again");
    });

    StopProgram();
    StartProgram();
    // The designer's windows wait for the designer: none shows while it is made.
    TppDesignerWindow *made = designer->DesignerWindow();
    dsgtest::XServer::sync();
    for (const char *name : {"ReportOutline", "DataTree"}) {
        QWidget *window = manager(made)->FindWindow(QLatin1String(name));
        ASSERT_TRUE(window);
        EXPECT_FALSE(dsgtest::XServer::isViewable(window)) << name << " shows before the designer";
    }
    Design([&](TppDesignerWindow *aWindow) {
        expectInFront(aWindow, {manager(aWindow)->FindWindow(QStringLiteral("ReportOutline")),
                                manager(aWindow)->FindWindow(QStringLiteral("DataTree"))},
                      "after a restart");
    });
}

// Torn off the Format toolbar by its grip and carried off the designer with the server's pointer,
// the palette's window follows the pointer to where the button is released and stays there; it
// follows no more, and the next click (File | 关闭, which Design makes) is not taken by it. Run
// with and without a window manager, which maps the window later than the program asks.
TEST_F(ToolWindowsOnX11, ATornOffPaletteEndsWhereThePointerIsReleasedAndTheNextClickIsNotLost)
{
    Design([&](TppDesignerWindow *aWindow) {
        TppColorPalette *palette = pressOnFontColoursGrip(aWindow);
        ASSERT_TRUE(palette) << "the arrow opens the palette";
        const QPoint tornAt = palette->mapToGlobal(palette->GripRect().center()) + QPoint(0, 12);
        dsgtest::XServer::movePointer(tornAt);
        TppFloatWindow *floating = palette->FloatWindow();
        ASSERT_TRUE(floating && floating->isVisible()) << "dragging out of the grip tears the palette off";
        const QRect atTearOff = dsgtest::XServer::geometry(floating);
        const QPoint release(1150, 900);
        ASSERT_FALSE(dsgtest::XServer::geometry(aWindow).contains(release)) << "the release lies off the designer";
        for (int step = 1; step <= 5; ++step)
            dsgtest::XServer::movePointer(tornAt + (release - tornAt) * step / 5);
        dsgtest::XServer::releaseButton();
        const QPoint ended = dsgtest::XServer::geometry(floating).topLeft();
        const QPoint expected = atTearOff.topLeft() + (release - tornAt);
        EXPECT_EQ(ended, expected) << "the window ends at " << ended.x() << "," << ended.y() << ", not at " << expected.x()
                                   << "," << expected.y();
        dsgtest::XServer::movePointer(release - QPoint(300, 200));
        EXPECT_EQ(dsgtest::XServer::geometry(floating).topLeft(), ended) << "a window let go of follows the pointer no more";
        // The next click, on the menu bar's File, opens the File menu.
        QMenuBar *bar = aWindow->findChild<QMenuBar *>();
        ASSERT_TRUE(bar);
        QAction *file = aWindow->MenuItem(QStringLiteral("mniFile"));
        dsgtest::XServer::movePointer(bar->mapToGlobal(bar->actionGeometry(file).center()));
        dsgtest::XServer::pressButton();
        dsgtest::XServer::releaseButton();
        EXPECT_TRUE(file->menu()->isVisible()) << "the click on File is not lost";
        file->menu()->close();
        dsgtest::XServer::sync();
    });
}

// ---- the Format and Draw toolbars and new components ---------------------------------------------

class ToolbarEditing : public UserFixture
{
protected:
    template <class T>
    T *add(const QString &aName, int aLeft, int aTop, int aWidth, int aHeight)
    {
        auto *c = vcl::make<T>(form);
        c->setName(aName);
        c->SetUserName(aName);
        c->SetBand(detail);
        c->SetspBounds(aLeft, aTop, aWidth, aHeight);
        QCoreApplication::processEvents();
        return c;
    }
    TppToolbarButton *formatButton(const char *aName) const
    {
        return window->Toolbars()->Format()->findChild<TppToolbarButton *>(QLatin1String(aName));
    }
    /// A label made from the palette where the user clicks in the detail band.
    TppLabel *labelFromPalette(QPoint aAt) { return fromPalette<TppLabel>(detail, aAt); }
    /// Opens the colour button's palette by its arrow, as the user does.
    static TppColorPalette *openPalette(TppColorButton *aButton)
    {
        QTest::mouseClick(aButton, Qt::LeftButton, {}, QPoint(aButton->width() - 5, 5));
        QCoreApplication::processEvents();
        return aButton->ColorPalette();
    }
};

TEST_F(ToolbarEditing, ANewLabelTakesTheStyleColourAndAlignmentSetOnTheFormatToolbar)
{
    TppFormatToolbar *format = window->Toolbars()->Format();
    QTest::mouseClick(formatButton("BoldButton"), Qt::LeftButton);
    QTest::mouseClick(formatButton("ItalicButton"), Qt::LeftButton);
    QTest::mouseClick(formatButton("AlignCenterButton"), Qt::LeftButton);
    TppLabel *label = labelFromPalette(QPoint(200, 5));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->Font()->style().contains(vcl::fsBold));
    EXPECT_TRUE(label->Font()->style().contains(vcl::fsItalic));
    EXPECT_EQ(label->TextAlignment(), taCentered);
    (void)format;
}

TEST_F(ToolbarEditing, ANewLabelTakesTheFontOfTheLabelSelectedLast)
{
    auto *styled = add<TppLabel>(QStringLiteral("Styled"), 10, 40, 80, 20);
    styled->Font()->setName(QStringLiteral("Courier New"));
    styled->Font()->setSize(14);
    styled->Font()->setStyle({vcl::fsUnderline});
    click(control(styled), QPoint(3, 3));
    // Red from the font colour palette while it is selected.
    TppColorPalette *palette = openPalette(window->Toolbars()->Format()->FontColorButton());
    ASSERT_TRUE(palette && palette->isVisible());
    QTest::mouseClick(palette->ColorBoxes()[10], Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(styled->Font()->color(), TppColorPalette::BoxColors()[10]);
    click(workspace(), QPoint(400, detail->spTop() + 2)); // away: nothing selected
    ASSERT_TRUE(surface->Selection().isEmpty());
    TppLabel *label = labelFromPalette(QPoint(250, 5));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Font()->name(), QStringLiteral("Courier New"));
    EXPECT_EQ(label->Font()->size(), 14);
    EXPECT_TRUE(label->Font()->style().contains(vcl::fsUnderline));
    EXPECT_EQ(label->Font()->color(), TppColorPalette::BoxColors()[10]);
}

TEST_F(ToolbarEditing, ANewBarCodeKeepsItsCourierNewWhateverFontTheFormatToolbarShows)
{
    ASSERT_EQ(window->Toolbars()->DefaultFontObject()->name(), QStringLiteral("Arial"));
    TppBarCode *barCode = fromPalette<TppBarCode>(detail, QPoint(200, 5));
    ASSERT_TRUE(barCode);
    EXPECT_EQ(barCode->Font()->name(), QStringLiteral("Courier New"));
    // The layout saved to the row carries the bar code's own face.
    const QString saved = QString::fromUtf8(templateBytes());
    const qsizetype at = saved.indexOf(QStringLiteral(": TppBarCode"));
    ASSERT_GE(at, 0) << saved.toStdString();
    const qsizetype lineStart = saved.lastIndexOf(QLatin1Char('\n'), at) + 1;
    const QString indent(saved.indexOf(QStringLiteral("object"), lineStart) - lineStart, QLatin1Char(' '));
    const QString block = saved.mid(at, saved.indexOf(QLatin1Char('\n') + indent + QStringLiteral("end"), at) - at);
    EXPECT_TRUE(block.contains(QStringLiteral("Font.Name = 'Courier New'"))) << block.toStdString();
}

TEST_F(ToolbarEditing, TheThicknessButtonShowsTheSelectedLinesWeight)
{
    auto *line = add<TppLine>(QStringLiteral("Line1"), 10, 40, 80, 10);
    line->SetWeight(3.0f);
    click(control(line), QPoint(3, 3));
    ASSERT_EQ(surface->Selection(), QList<TppComponent *>{line});
    EXPECT_FLOAT_EQ(window->Toolbars()->Draw()->LineThicknessButton()->LineThickness(), 3.0f);
}

TEST_F(ToolbarEditing, LineColourNoneClearsTheLineOfShapesLinesAndRegionsAndAColourGivesItBack)
{
    auto *shape = add<TppShape>(QStringLiteral("Shape1"), 10, 40, 40, 20);
    auto *line = add<TppLine>(QStringLiteral("Line1"), 60, 40, 40, 10);
    auto *region = add<TppRegion>(QStringLiteral("Region1"), 110, 40, 60, 30);
    TppColorButton *lineColor = window->Toolbars()->Draw()->LineColorButton();
    const vcl::TColor red = TppColorPalette::BoxColors()[10];
    struct Case
    {
        TppComponent *component;
        std::function<vcl::PenObject *()> pen;
    };
    for (const Case &c : {Case{shape, [&] { return shape->Pen(); }}, Case{line, [&] { return line->Pen(); }},
                          Case{region, [&] { return region->Pen(); }}}) {
        SCOPED_TRACE(c.component->name().toStdString());
        click(control(c.component), QPoint(3, 3));
        ASSERT_EQ(surface->Selection(), QList<TppComponent *>{c.component});
        TppColorPalette *palette = openPalette(lineColor);
        ASSERT_TRUE(palette && palette->isVisible());
        QTest::mouseClick(palette->DefaultButton(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(c.pen()->style(), vcl::psClear) << "no line";
        palette = openPalette(lineColor);
        QTest::mouseClick(palette->ColorBoxes()[10], Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(c.pen()->style(), vcl::psSolid);
        EXPECT_EQ(c.pen()->color(), red);
    }
}



// ---- the Align toolbar's spacing ------------------------------------------------------------------

struct SpacingCase
{
    const char *name;
    const char *button;
    QPoint middle; // where the middle box ends (left, top of its band's area)
};
void PrintTo(const SpacingCase &c, std::ostream *os) { *os << c.name; }
const SpacingCase kSpacings[] = {
    {"Horizontally", "SpaceHorizontally", QPoint(70, 8)},
    {"Vertically", "SpaceVertically", QPoint(40, 14)},
};

class AlignSpacing : public ToolbarEditing, public ::testing::WithParamInterface<SpacingCase> {};

// Three boxes clicked and shift-clicked on the surface, the Align toolbar shown from View | 工具栏
// and its spacing button clicked: the middle box moves half way between the outer two.
TEST_P(AlignSpacing, PutsTheMiddleOfThreeSelectedHalfWayBetweenTheOthers)
{
    auto *left = add<TstUserBox>(QStringLiteral("Left"), 10, 2, 20, 10);
    auto *middle = add<TstUserBox>(QStringLiteral("Middle"), 40, 8, 20, 10);
    auto *right = add<TstUserBox>(QStringLiteral("Right"), 130, 26, 20, 10);
    click(control(left), QPoint(3, 3));
    click(control(middle), QPoint(3, 3), Qt::LeftButton, Qt::ShiftModifier);
    click(control(right), QPoint(3, 3), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(surface->Selection().size(), 3);
    QMenu *menu = openMenu("mniViewToolbars");
    QAction *alignItem = nullptr;
    for (QAction *item : menu->actions())
        if (item->objectName() == QLatin1String("Align"))
            alignItem = item;
    ASSERT_TRUE(alignItem);
    choose(menu, alignItem);
    menu->close();
    auto *align = window->Toolbars()->Manager()->Find<TppDesignToolbar>("Align");
    ASSERT_TRUE(align && align->isVisible());
    TppToolbarButton *button = align->Button(QLatin1String(GetParam().button));
    ASSERT_TRUE(button);
    click(button, button->rect().center());
    EXPECT_EQ(QPoint(middle->spLeft(), middle->spTop()), GetParam().middle);
    EXPECT_EQ(control(middle)->geometry().topLeft(), QPoint(GetParam().middle.x(), detail->spTop() + GetParam().middle.y()))
        << "the surface shows it there";
    EXPECT_EQ(QPoint(left->spLeft(), left->spTop()), QPoint(10, 2)) << "the outer ones stay";
    EXPECT_EQ(QPoint(right->spLeft(), right->spTop()), QPoint(130, 26));
}

INSTANTIATE_TEST_SUITE_P(Designer, AlignSpacing, ::testing::ValuesIn(kSpacings),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- the Format toolbar's size box and the Edit toolbar's text box ---------------------------------

class ToolbarTyping : public ToolbarEditing
{
protected:
    /// Label1 at 16 points, clicked on the surface, the designer active: the toolbars show it.
    TppLabel *selectedLabel()
    {
        auto *label = add<TppLabel>(QStringLiteral("Label1"), 10, 5, 80, 20);
        label->Font()->setSize(16);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        click(control(label), QPoint(3, 3));
        EXPECT_EQ(surface->Selection(), QList<TppComponent *>{label});
        return label;
    }
    /// Keys as the window system delivers them: to the widget with the focus.
    void press(Qt::Key aKey, Qt::KeyboardModifiers aModifiers = {})
    {
        QTest::keyClick(window->windowHandle(), aKey, aModifiers);
        QCoreApplication::processEvents();
    }
    void type(const char *aText)
    {
        for (const char *c = aText; *c; ++c)
            QTest::keyClick(window->windowHandle(), *c);
        QCoreApplication::processEvents();
    }
};

struct SizeTypedCase
{
    const char *name;
    const char *typed;
    Qt::Key confirm;
    int size;          // Label1's size afterwards
    const char *shown; // the size box afterwards
};
void PrintTo(const SizeTypedCase &c, std::ostream *os) { *os << c.name; }
const SizeTypedCase kSizesTyped[] = {
    {"NotAListEntry_Return", "13", Qt::Key_Return, 13, "13"},
    {"NotAListEntry_Tab", "13", Qt::Key_Tab, 13, "13"},
    {"NoNumber_Return", "abc", Qt::Key_Return, 16, "16"},
    {"NoNumber_Tab", "abc", Qt::Key_Tab, 16, "16"},
};

class SizeBoxTyping : public ToolbarTyping, public ::testing::WithParamInterface<SizeTypedCase> {};

// A size typed over the size box's text and confirmed with Return or by leaving the box with Tab:
// a whole number is the selected label's size (and what the layout saves), other text gives way
// to the size in force.
TEST_P(SizeBoxTyping, AppliesAWholeNumberAndBringsBackTheSizeForAnythingElse)
{
    const SizeTypedCase &c = GetParam();
    TppLabel *label = selectedLabel();
    QComboBox *box = window->Toolbars()->Format()->FontSizeBox();
    ASSERT_EQ(box->currentText(), QStringLiteral("16"));
    click(box->lineEdit(), box->lineEdit()->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), box) << "the box takes the keys";
    press(Qt::Key_A, Qt::ControlModifier);
    type(c.typed);
    press(c.confirm);
    EXPECT_EQ(label->Font()->size(), c.size);
    EXPECT_EQ(box->currentText(), QLatin1String(c.shown));
    EXPECT_TRUE(QString::fromUtf8(templateBytes()).contains(QStringLiteral("Font.Size = %1").arg(c.size)));
}

INSTANTIATE_TEST_SUITE_P(Designer, SizeBoxTyping, ::testing::ValuesIn(kSizesTyped),
                         [](const auto &i) { return std::string(i.param.name); });

// Typing in the Edit toolbar's box keeps the text from before: Edit | 撤消 offers it and puts it
// back, and the label's caption follows; then there is nothing more to undo.
TEST_F(ToolbarTyping, EditUndoPutsBackTheTextTypedOverInTheEditBox)
{
    TppLabel *label = selectedLabel();
    QLineEdit *text = window->Toolbars()->Edit()->TextEdit();
    ASSERT_EQ(text->text(), QStringLiteral("Label1"));
    click(text, text->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), text);
    press(Qt::Key_End);
    type("X");
    ASSERT_EQ(label->GetCaption(), QStringLiteral("Label1X")) << "the caption follows as typed";
    QAction *undo = window->MenuItem(QStringLiteral("mniEditUndo"));
    QMenu *menu = openMenu("mniEdit");
    ASSERT_TRUE(undo->isEnabled()) << "Undo is offered";
    EXPECT_EQ(undo->text(), ppLoadStr(130));
    choose(menu, undo);
    menu->close();
    EXPECT_EQ(text->text(), QStringLiteral("Label1"));
    EXPECT_EQ(label->GetCaption(), QStringLiteral("Label1"));
    EXPECT_TRUE(QString::fromUtf8(templateBytes()).contains(QStringLiteral("Caption = 'Label1'")));
    EXPECT_FALSE(enabledWhenOpened("mniEdit", "mniEditUndo")) << "once undone, nothing is left to undo";
}

TEST_F(DesignPopupMenus, TheOldCalcsMenuOpensTheDisplayFormatDialog)
{
    auto *calc = placed<TppCalc>(QStringLiteral("ppCalc1"), 200, 40, 60, 16);
    QString shown;
    whenModalShows(window, [&](QWidget *dialog) {
        shown = dialog->objectName();
        closeModal(dialog);
    });
    click(control(calc), QPoint(3, 3), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    QAction *format = actionNamed(menu, QStringLiteral("DisplayFormat"));
    ASSERT_TRUE(format);
    choose(menu, format);
    EXPECT_EQ(shown, QStringLiteral("ppFormatDialog"));
}


// The memo's lines dialog reads and writes its files in the program's code page, as the text
// files the program writes itself: a GBK file loads as its Chinese text and saves as GBK again.
TEST_F(DesignPopupMenus, TheMemosLinesLoadAndSaveAFileInTheCodePage)
{
    auto *memo = placed<TppMemo>(QStringLiteral("ppMemo1"), 200, 40, 120, 40);
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.txt"));
    FileDialogScript files;
    files.fileName = testsupport::dataPath(QStringLiteral("memo/gbk-customer-rows.txt"));
    vcl::ModalRunner::setCurrent(&files);
    QString loaded;
    whenModalShows(window, [&](QWidget *aDialog) {
        auto *lines = aDialog->findChild<QPlainTextEdit *>(QStringLiteral("memMemo"));
        auto *load = aDialog->findChild<QPushButton *>(QStringLiteral("btnLoad"));
        auto *save = aDialog->findChild<QPushButton *>(QStringLiteral("btnSave"));
        auto *ok = aDialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
        if (!lines || !load || !save || !ok) {
            ADD_FAILURE() << "not the memo's lines dialog: " << aDialog->objectName().toStdString();
            closeModal(aDialog);
            return;
        }
        QTest::mouseClick(load, Qt::LeftButton);
        loaded = lines->toPlainText();
        files.fileName = saved;
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    click(control(memo), QPoint(5, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    QAction *linesItem = actionNamed(menu, QStringLiteral("Lines"));
    ASSERT_TRUE(linesItem);
    EXPECT_EQ(linesItem->text(), QStringLiteral("内容(&L)..."));
    choose(menu, linesItem);
    vcl::ModalRunner::setCurrent(nullptr);
    EXPECT_EQ(loaded, QStringLiteral("客户,城市\n张三,北京"));
    EXPECT_EQ(memo->LinesValue()->toStringList(), (QStringList{QStringLiteral("客户,城市"), QStringLiteral("张三,北京")}));
    QFile out(saved);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), testsupport::readData(QStringLiteral("memo/gbk-customer-rows.txt")));
}

TEST_F(DesignPopupMenus, TheDBImagesGraphicTypesAreASubmenuTickingTheCurrentOne)
{
    auto *image = vcl::make<TppDBImage>(form);
    image->setName(QStringLiteral("ppDBImage1"));
    image->SetBand(detail);
    image->SetspBounds(200, 10, 50, 40);
    QCoreApplication::processEvents();
    click(control(image), QPoint(5, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    QAction *graphicType = actionNamed(menu, QStringLiteral("GraphicType"));
    ASSERT_TRUE(graphicType);
    QMenu *formats = graphicType->menu();
    ASSERT_TRUE(formats) << "the formats are a submenu";
    for (QAction *a : menu->actions())
        EXPECT_FALSE(a->objectName().startsWith(QStringLiteral("GraphicType0"))) << "no format item in the menu itself";
    ASSERT_GE(formats->actions().size(), 2);
    QAction *current = nullptr;
    QAction *other = nullptr;
    for (QAction *a : formats->actions()) {
        EXPECT_TRUE(a->isCheckable());
        if (a->text() == image->GraphicType())
            current = a;
        else if (!other)
            other = a;
    }
    ASSERT_TRUE(current && other);
    EXPECT_TRUE(current->isChecked());
    EXPECT_FALSE(other->isChecked());
    // Through the submenu, as a user goes.
    menu->setActiveAction(graphicType);
    QTest::keyClick(menu, Qt::Key_Right);
    QCoreApplication::processEvents();
    ASSERT_TRUE(formats->isVisible());
    const QString wanted = other->text();
    QTest::mouseClick(formats, Qt::LeftButton, {}, formats->actionGeometry(other).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(image->GraphicType(), wanted);
}

// ---- lists ----------------------------------------------------------------------------------------

struct PictureCase
{
    const char *name;
    const char *file;
    bool transparent;
    QRgb corner; // what the surface shows at the picture's see-through corner
};

void PrintTo(const PictureCase &c, std::ostream *os) { *os << c.name; }

class TransparentPictures : public UserFixture, public ::testing::WithParamInterface<PictureCase> {};

/// A magenta shape under a 40 x 40 picture with a blue 20 x 20 square in its middle: the picture's
/// corners are see-through (a PNG's alpha) or white (a bitmap). A transparent picture is ANDed
/// onto what lies below, so its blue stays blue over magenta.
TEST_P(TransparentPictures, LetWhatLiesBelowShowThroughOnTheDesignSurface)
{
    const PictureCase &c = GetParam();
    const QString file = QDir(settingsPath()).filePath(QLatin1String(c.file));
    {
        const bool png = file.endsWith(QLatin1String(".png"));
        QImage picture(40, 40, png ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        picture.fill(png ? QColor(Qt::transparent) : QColor(Qt::white));
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        ASSERT_TRUE(picture.save(file));
    }
    auto *shape = vcl::make<TppShape>(form);
    shape->setName(QStringLiteral("ppShape1"));
    shape->SetBand(detail);
    shape->SetspBounds(200, 10, 40, 40);
    shape->Brush()->setColor(vcl::clFuchsia);
    shape->Pen()->setStyle(vcl::psClear);
    auto *image = vcl::make<TppImage>(form);
    image->setName(QStringLiteral("ppImage1"));
    image->SetBand(detail);
    image->SetspBounds(200, 10, 40, 40);
    image->SetCenter(false);
    image->SetTransparent(c.transparent);
    QCoreApplication::processEvents();
    // Picture... from the image's menu, the file chosen in the open dialog.
    FileDialogScript files;
    files.fileName = file;
    vcl::ModalRunner::setCurrent(&files);
    click(control(image), QPoint(5, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    QAction *pictureItem = actionNamed(menu, QStringLiteral("Picture"));
    ASSERT_TRUE(pictureItem);
    choose(menu, pictureItem);
    vcl::ModalRunner::setCurrent(nullptr);
    ASSERT_EQ(files.requests.size(), 1);
    ASSERT_EQ(image->GetPicture()->width(), 40);
    click(workspace(), QPoint(400, detail->spTop() + 2)); // nothing selected: no handles over it
    QCoreApplication::processEvents();
    const QImage shown = workspace()->grab().toImage();
    const QPoint topLeft = control(image)->mapTo(workspace(), QPoint(0, 0));
    EXPECT_EQ(shown.pixel(topLeft + QPoint(20, 20)) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF) << "the picture's middle";
    EXPECT_EQ(shown.pixel(topLeft + QPoint(4, 4)) & 0xFFFFFF, c.corner & 0xFFFFFF) << "the picture's corner";
    EXPECT_EQ(shown.pixel(topLeft + QPoint(35, 35)) & 0xFFFFFF, c.corner & 0xFFFFFF);
}

INSTANTIATE_TEST_SUITE_P(, TransparentPictures,
                         ::testing::Values(PictureCase{"PngWithAlpha", "seethrough.png", true, qRgb(255, 0, 255)},
                                           PictureCase{"WhiteBitmap", "white.bmp", true, qRgb(255, 0, 255)},
                                           PictureCase{"PngWithAlphaOpaque", "opaque.png", false, qRgb(255, 255, 255)}),
                         [](const auto &aInfo) { return std::string(aInfo.param.name); });

TEST_F(DesignPopupMenus, CalcOrderFromTheBandMenuReordersByDraggingAndTellsTheBandOfEachChange)
{
    QList<TppVariable *> variables;
    for (const char *name : {"Total", "Count", "Mean"}) {
        auto *v = vcl::make<TppVariable>(form);
        v->setName(QLatin1String(name));
        v->SetUserName(QLatin1String(name));
        v->SetBand(detail);
        v->SetspBounds(200 + 60 * int(variables.size()), 40, 50, 16);
        variables << v;
    }
    auto *listener = vcl::make<TstListListener>(form);
    detail->AddEventNotify(listener);
    QCoreApplication::processEvents();
    auto order = [&] {
        QStringList names;
        for (int i = 0; i < detail->VariableCount(); ++i)
            names << detail->Variables(i)->GetUserName();
        return names;
    };
    ASSERT_EQ(order(), (QStringList{QStringLiteral("Total"), QStringLiteral("Count"), QStringLiteral("Mean")}));
    bool dialogShown = false;
    QStringList listed;
    whenModalShows(window, [&](QWidget *dialog) {
        dialogShown = true;
        auto *list = dialog->findChild<TppReportListView *>(QStringLiteral("lvVariables"));
        if (list) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed << list->topLevelItem(i)->text(0);
            const int before = listener->notices;
            // A click on the second item: the list's change reaches the band's listeners.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
            EXPECT_GT(listener->notices, before);
            // A right press changes nothing.
            QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
            EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
            // Drag the first onto the last.
            const QPoint from = list->visualItemRect(list->topLevelItem(0)).center();
            const QPoint to = list->visualItemRect(list->topLevelItem(2)).center();
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 4; ++step)
                QTest::mouseMove(list->viewport(), from + (to - from) * step / 4);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
            QCoreApplication::processEvents();
        }
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOK")))
            ok->click();
        else
            dialog->close();
    });
    auto *bar = dynamic_cast<QWidget *>(detail->DesignBand());
    ASSERT_TRUE(bar);
    click(bar, QPoint(30, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    choose(menu, actionNamed(menu, QStringLiteral("CalcOrder")));
    ASSERT_TRUE(dialogShown);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Total"), QStringLiteral("Count"), QStringLiteral("Mean")}));
    EXPECT_EQ(order(), (QStringList{QStringLiteral("Count"), QStringLiteral("Mean"), QStringLiteral("Total")}));
}



TEST_F(UserFixture, ThePreviewCutsOffWhatSticksOutPastThePaperAsPrintingDoes)
{
    // A red box reaching far past the paper's right edge.
    auto *shape = vcl::make<TppShape>(form);
    shape->setName(QStringLiteral("ppShape1"));
    shape->SetBand(detail);
    shape->Brush()->setColor(vcl::clRed);
    shape->SetspBounds(600, 2, 400, 12);
    QCoreApplication::processEvents();
    ASSERT_GT(shape->spLeft() + shape->spWidth(), 750);
    QTabBar *pages = window->PageControl()->tabBar();
    click(pages, pages->tabRect(1).center());
    QTest::qWait(500);
    ASSERT_EQ(window->ActivePage(), 1);
    const QImage shot = window->PreviewPage()->grab().toImage();
    // The paper's right edge: the last white pixel of the row that holds the most white.
    int bestRow = 0;
    int bestCount = 0;
    for (int y = 0; y < shot.height(); ++y) {
        int count = 0;
        for (int x = 0; x < shot.width(); ++x)
            count += shot.pixelColor(x, y) == Qt::white;
        if (count > bestCount)
            bestCount = count, bestRow = y;
    }
    ASSERT_GT(bestCount, 100) << "no paper in the preview";
    int paperRight = 0;
    for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, bestRow) == Qt::white)
            paperRight = x;
    int redInside = 0;
    int redOutside = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == Qt::red)
                (x <= paperRight ? redInside : redOutside)++;
    EXPECT_GT(redInside, 0) << "the box shows on the paper";
    EXPECT_EQ(redOutside, 0) << "nothing of it on the desk";
    click(pages, pages->tabRect(0).center());
}

// ---- notices ------------------------------------------------------------------------------------

TEST_F(UserFixture, AddingAGroupMovesTheHandlesWithTheirComponent)
{
    click(control(box1), QPoint(5, 5));
    const QRect before = handlesFrame();
    group(QStringLiteral("ppGroup1"));
    QCoreApplication::processEvents();
    EXPECT_GT(control(box1)->y(), before.y() + 2) << "the group's header band lies above the detail band";
    EXPECT_EQ(handlesFrame(), control(box1)->geometry().adjusted(-2, -2, 3, 3));
}

TEST_F(UserFixture, APropertyChangeRenewsTheStatusBarFromTheSelectionsNewBounds)
{
    click(control(box1), QPoint(5, 5));
    const QString width = status(3);
    box1->SetspBounds(10, 10, 150, 20);
    QCoreApplication::processEvents();
    EXPECT_NE(status(3), width) << "the width panel follows the component";
    // A move by the keyboard is limited by the selection's present bounds, not the old ones.
    const QPoint before(box1->spLeft(), box1->spTop());
    QTest::keyClick(workspace(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(QPoint(box1->spLeft(), box1->spTop()), before + QPoint(1, 0));
}

TEST_F(UserFixture, RemovingTheSelectionsBandClearsTheSelectionAndTheEditMenu)
{
    ASSERT_FALSE(report->GetBand(btTitle, 0));
    chooseMenuItem("mniReport", "mniReportTitle");
    TppBand *title = report->GetBand(btTitle, 0);
    ASSERT_TRUE(title);
    TstUserBox *onTitle = box(QStringLiteral("TitleBox"), 5, 5, 30, 10, title);
    QCoreApplication::processEvents();
    click(control(onTitle), QPoint(3, 3));
    ASSERT_EQ(surface->Selection(), QList<TppComponent *>{onTitle});
    ASSERT_TRUE(enabledWhenOpened("mniEdit", "mniEditCopy"));
    // Report | Title again frees the band with its box.
    chooseMenuItem("mniReport", "mniReportTitle");
    ASSERT_FALSE(report->GetBand(btTitle, 0));
    EXPECT_TRUE(surface->Selection().isEmpty());
    EXPECT_FALSE(status(0).contains(QStringLiteral("TitleBox")));
    EXPECT_FALSE(enabledWhenOpened("mniEdit", "mniEditCopy"));
}

// ---- the sample's customer list -----------------------------------------------------------------

/// The sample database's layout "客户清单" (row 1 of its customers table) in the shown designer,
/// loaded as the shell loads it: the report's pipeline "ppDBPipeline1" runs over the whole table.
class SampleCustomerList : public UserFixture
{
protected:
    void BeforeDesigning() override
    {
        ASSERT_TRUE(m_folder.isValid());
        auto *connection = testsupport::openSampleCopy(form, m_folder.path());
        ASSERT_NE(connection, nullptr);
        pipeline = testsupport::makePipeline(form, connection, QStringLiteral("ppDBPipeline1"),
                                             QStringLiteral("select * from customers"));
        TppTemplateDBSettings *row = report->Template()->DatabaseSettings();
        report->Template()->SetSaveTo(stDatabase);
        row->SetDataPipeline(pipeline);
        row->SetNameField(QStringLiteral("format_name"));
        row->SetTemplateField(QStringLiteral("format_body"));
        row->SetName(QStringLiteral("客户清单"));
        static_cast<TppTemplate *>(report->Template())->LoadFromDatabase();
        detail = report->GetDetailBand();
        QSqlQuery count(connection->database());
        ASSERT_TRUE(count.exec(QStringLiteral("select count(*) from customers")) && count.next());
        customers = count.value(0).toInt();
    }
    void clickTab(QTabBar *aTabs, int aIndex)
    {
        click(aTabs, aTabs->tabRect(aIndex).center());
        QCoreApplication::sendPostedEvents();
    }
    /// The preview's screen device.
    TppScreenDevice *screen() const
    {
        for (int i = 0; i < report->Publisher()->DeviceCount(); ++i)
            if (auto *device = dynamic_cast<TppScreenDevice *>(report->Publisher()->Device(i)))
                return device;
        return nullptr;
    }
    /// On the child report's tab: Report | Data gives it the report's pipeline (the only one there
    /// is), and a component of class T from the palette goes into its detail band; back on the
    /// main report's tab. Answers the component.
    template <class T>
    T *childRowsOnTheReportsPipeline(TppSubReport *aSub)
    {
        clickTab(window->ReportTabs(), 1);
        TppChildReport *child = aSub->Report();
        EXPECT_EQ(window->CurrentReport(), child);
        whenModalShows(window, [](QWidget *aDialog) {
            auto *list = aDialog->findChild<QListWidget *>(QStringLiteral("lbxMasterData"));
            ASSERT_TRUE(list);
            ASSERT_EQ(list->count(), 2) << "<None> and the report's pipeline";
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            aDialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        chooseMenuItem("mniReport", "mniReportData");
        EXPECT_EQ(child->DataPipeline(), pipeline);
        TppBand *childDetail = child->GetDetailBand();
        T *row = childDetail ? fromPalette<T>(childDetail, QPoint(20, 2)) : nullptr;
        clickTab(window->ReportTabs(), 0);
        return row;
    }
    /// The preview's pages from the one on show on, paged with its Next button until the last
    /// (aMaxPages at most), top to bottom: "C" a customer of the list, "R" what aRow printed.
    QString pagedThrough(const TppComponent *aRow, int aMaxPages)
    {
        TppScreenDevice *device = screen();
        auto *next = window->findChild<QAbstractButton *>(QStringLiteral("NextButton"));
        EXPECT_TRUE(device && next);
        if (!device || !next)
            return {};
        QString printed;
        int lastPage = 0;
        for (int page = 0; page < aMaxPages && device->GetPage() && device->GetPage()->AbsolutePageNo() != lastPage;
             ++page) {
            TppPage *onShow = device->GetPage();
            lastPage = onShow->AbsolutePageNo();
            QList<QPair<int, QChar>> marks;
            for (int i = 0; i < onShow->GetDrawCommandCount(); ++i)
                if (auto *text = dynamic_cast<TppDrawText *>(onShow->GetDrawCommand(i))) {
                    auto *field = dynamic_cast<TppDBText *>(text->TextComponent());
                    if (field && field->DataField() == QLatin1String("customer_name"))
                        marks.append({text->Top(), u'C'});
                    else if (text->TextComponent() == aRow)
                        marks.append({text->Top(), u'R'});
                }
            std::stable_sort(marks.begin(), marks.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (const auto &mark : marks)
                printed += mark.second;
            QTest::mouseClick(next, Qt::LeftButton);
            QTest::qWait(20);
        }
        return printed;
    }

    TppDBPipeline *pipeline = nullptr;
    int customers = 0;

private:
    QTemporaryDir m_folder;
};

// The child report traverses the report's own pipeline again once the list has ended: the list's
// customers, then a row of the child for each of them, with nothing stopping the preview.
TEST_F(SampleCustomerList, ASubreportOnTheReportsPipelineInANewSummaryPrintsItsRowsAfterTheList)
{
    ASSERT_GT(customers, 40) << "the list runs over pages";
    QStringList shown;
    vcl::setMessagePresenter([&shown](const vcl::MessageRequest &aRequest) {
        shown << aRequest.text;
        return int(vcl::mrOk);
    });
    // Report | Summary, and a subreport from the palette in the new band.
    chooseMenuItem("mniReport", "mniReportSummary");
    TppBand *summary = report->GetBand(btSummary, 0);
    ASSERT_TRUE(summary);
    QCoreApplication::processEvents();
    auto *sub = fromPalette<TppSubReport>(summary, QPoint(20, 4));
    ASSERT_TRUE(sub);
    auto *rowLabel = childRowsOnTheReportsPipeline<TppLabel>(sub);
    ASSERT_TRUE(rowLabel);

    clickTab(window->PageControl()->tabBar(), 1);
    QTest::qWait(100);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    ASSERT_EQ(window->ActivePage(), 1) << "the preview stays";
    EXPECT_EQ(pagedThrough(rowLabel, 60), QString(customers, u'C') + QString(customers, u'R'));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
}

FOLIONEX_PRINT_CASES_BY_NAME

/// The same subreport made a section from its menu (部分), in a new summary or title band: its
/// pages, one row for each customer, all print, after the list or before it; nothing stops the
/// preview.
struct CustomerListSectionCase
{
    const char *name;
    const char *menuItem;
    TppBandTypeNo band;
};
class SectionInTheCustomerList : public SampleCustomerList, public ::testing::WithParamInterface<CustomerListSectionCase>
{};

TEST_P(SectionInTheCustomerList, PrintsAllItsPagesInThePreview)
{
    const CustomerListSectionCase &c = GetParam();
    QStringList shown;
    vcl::setMessagePresenter([&shown](const vcl::MessageRequest &aRequest) {
        shown << aRequest.text;
        return int(vcl::mrOk);
    });
    chooseMenuItem("mniReport", c.menuItem);
    TppBand *band = report->GetBand(c.band, 0);
    ASSERT_TRUE(band);
    QCoreApplication::processEvents();
    auto *sub = fromPalette<TppSubReport>(band, QPoint(20, 4));
    ASSERT_TRUE(sub);
    click(control(sub), QPoint(5, 5), Qt::RightButton);
    QMenu *menu = shownPopup();
    ASSERT_TRUE(menu);
    QAction *section = actionNamed(menu, QStringLiteral("Section"));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->text(), QStringLiteral("部分"));
    choose(menu, section);
    ASSERT_EQ(sub->PrintBehavior(), pbSection);
    auto *row = childRowsOnTheReportsPipeline<TppDBText>(sub);
    ASSERT_TRUE(row);
    EXPECT_NE(sub->Report()->GetBand(btHeader, 0), nullptr) << "a section's bands: header, detail, footer";

    clickTab(window->PageControl()->tabBar(), 1);
    QTest::qWait(100);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    ASSERT_EQ(window->ActivePage(), 1) << "the preview stays";
    const QString list(customers, u'C');
    const QString rows(customers, u'R');
    EXPECT_EQ(pagedThrough(row, 400), c.band == btTitle ? rows + list : list + rows);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
}
INSTANTIATE_TEST_SUITE_P(SampleCustomerList, SectionInTheCustomerList,
                         ::testing::Values(CustomerListSectionCase{"Summary", "mniReportSummary", btSummary},
                                           CustomerListSectionCase{"Title", "mniReportTitle", btTitle}),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- copy and paste --------------------------------------------------------------------------------------

/// A component copied and pasted with the keyboard: what the paste keeps of the original.
struct PasteCase
{
    const char *name;
    /// Makes the component that is copied, on the detail band beside Box1 and Box2.
    TppComponent *(*make)(vcl::Component *aForm, TppReport *aReport, TppBand *aBand);
};

TppComponent *barCodeWithItsDefaultData(vcl::Component *aForm, TppReport *, TppBand *aBand)
{
    auto *barCode = vcl::make<TppBarCode>(aForm);
    barCode->setName(QStringLiteral("ppBarCode1"));
    barCode->SetBand(aBand);
    barCode->SetspBounds(200, 5, 120, 40);
    return barCode;
}

/// A child subreport that a click on a label beside it opens.
TppComponent *subReportWithADrillDown(vcl::Component *aForm, TppReport *aReport, TppBand *aBand)
{
    auto *label = vcl::make<TppLabel>(aForm);
    label->setName(QStringLiteral("ppLabel1"));
    label->SetBand(aBand);
    label->SetCaption(QStringLiteral("Orders"));
    label->SetspBounds(200, 5, 60, 16);
    auto *sub = vcl::make<TppSubReport>(aForm);
    sub->setName(QStringLiteral("ppSubReport1"));
    sub->SetBand(aBand);
    sub->CreateReport(aReport);
    sub->Report()->CreateDefaultBands();
    sub->SetspBounds(200, 30, 300, 19);
    sub->SetDrillDownComponent(label);
    return sub;
}

/// A child subreport in the footer band that a click on a label of the detail band opens.
TppComponent *subReportInTheFooterOpenedFromTheDetail(vcl::Component *aForm, TppReport *aReport, TppBand *aBand)
{
    auto *sub = static_cast<TppSubReport *>(subReportWithADrillDown(aForm, aReport, aBand));
    auto *label = static_cast<TppComponent *>(aForm->findComponent(QStringLiteral("ppLabel1")));
    sub->SetBand(aReport->GetFooterBand());
    sub->SetspBounds(200, 2, 300, 19);
    sub->SetDrillDownComponent(label);
    return sub;
}

const PasteCase kPastes[] = {
    {"BarCodeWithItsDefaultData", barCodeWithItsDefaultData},
    {"SubReportWithADrillDown", subReportWithADrillDown},
    {"SubReportInTheFooterOpenedFromTheDetail", subReportInTheFooterOpenedFromTheDetail},
};

class PastedCopy : public UserFixture, public ::testing::WithParamInterface<PasteCase>
{
protected:
    void BeforeDesigning() override
    {
        UserFixture::BeforeDesigning();
        copied = GetParam().make(form, report, detail);
    }
    /// The stored properties of aComponent, a line each, as a template holds them; the lines of
    /// its and its insides' names and of its place, which a paste changes, left out.
    QStringList storedProperties(TppComponent *aComponent)
    {
        vcl::MemoryStream binary;
        {
            vcl::Writer writer(binary);
            writer.setRoot(form);
            writer.writeSignature();
            writer.writeComponent(aComponent);
        }
        binary.setPosition(0);
        vcl::MemoryStream text;
        vcl::objectBinaryToText(binary, text);
        QStringList lines;
        for (const QString &line : QString::fromLatin1(text.bytes()).split(QStringLiteral("\r\n"))) {
            const QString property = line.trimmed();
            if (!property.startsWith(QLatin1String("object ")) && !property.startsWith(QLatin1String("UserName =")) &&
                !property.startsWith(QLatin1String("mmLeft =")) && !property.startsWith(QLatin1String("mmTop =")))
                lines << property;
        }
        return lines;
    }
    /// The name of the drill-down component aComponent stores; "" for none. Read from what it
    /// writes: asking the subreport would drop one in another band than its own.
    QString storedDrillDown(TppComponent *aComponent)
    {
        const QStringList lines = storedProperties(aComponent).filter(QRegularExpression(QStringLiteral("^DrillDownComponent = ")));
        return lines.isEmpty() ? QString() : lines.first().mid(int(qstrlen("DrillDownComponent = ")));
    }
    TppComponent *copied = nullptr;
};

TEST_P(PastedCopy, TakesTheOriginalsPropertiesAndLeavesTheOriginalAsItWas)
{
    TppSubReport *const sub = dynamic_cast<TppSubReport *>(copied);
    const QString drillDown = sub ? storedDrillDown(sub) : QString();
    ASSERT_TRUE(!sub || !drillDown.isEmpty());
    const QStringList original = storedProperties(copied);
    click(control(copied), QPoint(3, 3));
    ASSERT_EQ(surface->Selection(), QList<TppComponent *>{copied});
    QTest::keyClick(workspace(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(workspace(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(surface->Selection().size(), 1);
    TppComponent *pasted = surface->Selection().first();
    ASSERT_NE(pasted, copied);
    ASSERT_EQ(pasted->className(), copied->className());

    const auto lines = [](const QStringList &aLines) { return aLines.join(u'\n').toStdString(); };
    EXPECT_EQ(lines(storedProperties(copied)), lines(original)) << "the original is as it was";
    QStringList expected = original;
    if (sub) {
        // One subreport for each drill-down component: the original keeps it, the copy has none.
        EXPECT_EQ(storedDrillDown(sub), drillDown);
        EXPECT_EQ(storedDrillDown(pasted), QString());
        expected.removeIf([](const QString &aLine) { return aLine.startsWith(QLatin1String("DrillDownComponent =")); });
    }
    EXPECT_EQ(lines(storedProperties(pasted)), lines(expected));
}

TEST_P(PastedCopy, EverythingSelectedCopiedAndPastedLeavesEveryOriginalAsItWas)
{
    // Select All, Copy, Paste by their keys: the paste takes the copies of all the bands'
    // components, a drill-down component of another band than its subreport's among them.
    QTest::keyClick(workspace(), Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QList<TppComponent *> originals = surface->Selection();
    ASSERT_TRUE(originals.contains(copied));
    QList<QStringList> before;
    for (TppComponent *c : originals)
        before << storedProperties(c);
    auto *const sub = dynamic_cast<TppSubReport *>(copied);
    const QString drillDown = sub ? storedDrillDown(sub) : QString();
    QTest::keyClick(workspace(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(workspace(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QList<TppComponent *> pasted = surface->Selection();
    ASSERT_EQ(pasted.size(), originals.size());

    const auto lines = [](const QStringList &aLines) { return aLines.join(u'\n').toStdString(); };
    for (int i = 0; i < originals.size(); ++i)
        EXPECT_EQ(lines(storedProperties(originals[i])), lines(before[i])) << originals[i]->name().toStdString();
    if (sub) {
        EXPECT_EQ(storedDrillDown(sub), drillDown) << "the original keeps its drill-down";
        for (TppComponent *c : pasted)
            if (dynamic_cast<TppSubReport *>(c))
                EXPECT_EQ(storedDrillDown(c), QString()) << "the copy takes no original's drill-down";
    }
}
INSTANTIATE_TEST_SUITE_P(Designer, PastedCopy, ::testing::ValuesIn(kPastes),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
