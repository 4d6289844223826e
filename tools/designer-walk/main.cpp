// tools/designer-walk/main.cpp
// Walks the designer as a user does, with mouse events sent to its windows through the window
// system: from the main window it designs the sample's row "分组报表" of report_formats (the group
// layout) with the report outline and the data tree shown, closes the designer, designs the row
// "格式清单", clicks every node of both outlines, sizes the DB text by each of its eight handles
// (checking the new size each time and putting it back), right-clicks it and opens Position... from
// its menu, switches to the Preview page and back, and closes without saving. It saves a picture
// after each step and exits non-zero on the first thing that does not do what the user asked:
//   designer-walk OUTDIR
// Run it beside the sample (build-test/bin for the address-sanitizer build) under a display server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-test/bin/designer-walk /tmp/walk
// (tools/designer-walk.sh builds and runs it so.)
#include "app/Unit1.h"
#include "app/UnitTable.h"
#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppForms.h"
#include "core/ppReport.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppRptTree.h"
#include "designer/ppTBMgr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"
#include "tools/designer-start/DesignerStart.h"
#include "tools/shots/Shots.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

QString g_folder;
bool g_ok = true;
int g_step = 0;

void fail(const QString &aWhat)
{
    std::fprintf(stderr, "designer-walk: %s\n", qPrintable(aWhat));
    g_ok = false;
}

void shoot(const QString &aName)
{
    if (!shots::shootScreen(g_folder, QStringLiteral("%1-%2").arg(++g_step, 2, 10, QLatin1Char('0')).arg(aName)))
        g_ok = false;
}

QWindow *nativeOf(QWidget *aWidget) { return aWidget->window()->windowHandle(); }
QPoint inNative(QWidget *aWidget, QPoint aPoint) { return aWidget->mapTo(aWidget->window(), aPoint); }

void click(QWidget *aWidget, QPoint aAt, Qt::MouseButton aButton = Qt::LeftButton)
{
    QTest::mouseMove(nativeOf(aWidget), inNative(aWidget, aAt));
    QTest::mouseClick(nativeOf(aWidget), aButton, {}, inNative(aWidget, aAt));
    shots::settle();
}

/// Press, move in steps and release, through the native window.
void drag(QWidget *aWidget, QPoint aFrom, QPoint aDelta)
{
    QWindow *native = nativeOf(aWidget);
    const QPoint from = inNative(aWidget, aFrom);
    QTest::mouseMove(native, from);
    QTest::mousePress(native, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(native, from + aDelta * step / 5);
    QTest::mouseRelease(native, Qt::LeftButton, {}, from + aDelta);
    shots::settle();
}

void clickEveryNode(QTreeWidget *aTree, const QString &aName)
{
    int clicked = 0;
    for (QTreeWidgetItem *node : ppTreeNodes(aTree)) {
        aTree->scrollToItem(node);
        QCoreApplication::processEvents();
        const QRect r = aTree->visualItemRect(node);
        QTest::mouseClick(aTree->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
        ++clicked;
    }
    std::printf("designer-walk: %d nodes of the %s clicked\n", clicked, qPrintable(aName));
}

TppComponent *findComponent(TppCustomReport *aReport, const QString &aClass)
{
    for (int i = 0; aReport && i < aReport->BandCount(); ++i)
        for (int j = 0; j < aReport->Bands(i)->ObjectCount(); ++j)
            if (TppComponent *c = aReport->Bands(i)->Objects(j); c->className() == aClass && c->DesignControl())
                return c;
    return nullptr;
}

QRect boundsOf(TppComponent *c) { return QRect(c->spLeft(), c->spTop(), c->spWidth(), c->spHeight()); }

/// The walk on the second layout, with the designer shown.
void walkSecondLayout(TppDesignerWindow *window)
{
    TppToolbarManager *manager = window->Toolbars()->Manager();
    auto *outline = dynamic_cast<TppReportTreeWindow *>(manager->FindWindow(QStringLiteral("ReportOutline")));
    auto *data = dynamic_cast<TppDataTreeWindow *>(manager->FindWindow(QStringLiteral("DataTree")));
    if (!outline || !data) {
        fail(QStringLiteral("the designer has no report outline or data tree"));
        return;
    }
    outline->show();
    data->show();
    // The virtual display has no window manager, so nothing keeps the tool windows above the
    // designer they belong to, as a desktop does: they are raised by hand for the pictures.
    outline->raise();
    data->raise();
    shoot(QStringLiteral("second-layout-with-trees"));
    // The outline lists this layout's bands only.
    TppCustomReport *report = window->CurrentReport();
    for (QTreeWidgetItem *node : ppTreeNodes(outline->ObjectTree())) {
        vcl::Component *object = TppReportListView::ItemObject(node);
        std::printf("designer-walk: node %s%s: %s\n", node->parent() ? "  " : "", qPrintable(node->text(0)),
                    object ? qPrintable(object->className() + QLatin1Char(' ') + object->name()) : "(nothing)");
        if (!object)
            fail(QStringLiteral("the outline has a node of nothing: %1").arg(node->text(0)));
        if (auto *band = dynamic_cast<TppBand *>(object); band && band->Report() != report)
            fail(QStringLiteral("the outline lists a band of another layout: %1").arg(node->text(0)));
    }
    for (int i = 0; i < report->GroupCount(); ++i)
        fail(QStringLiteral("the second layout has a group"));
    clickEveryNode(outline->ObjectTree(), QStringLiteral("object outline"));
    clickEveryNode(outline->ReportTree(), QStringLiteral("report outline"));
    shoot(QStringLiteral("every-node-clicked"));
    outline->hide();
    data->hide();

    TppComponent *text = findComponent(report, QStringLiteral("TppDBText"));
    if (!text) {
        fail(QStringLiteral("the layout has no DB text"));
        return;
    }
    auto *control = dynamic_cast<QWidget *>(text->DesignControl());
    TppDesignSurface *surface = window->Surface();
    click(control, QPoint(3, 3));
    if (surface->Selection() != QList<TppComponent *>{text})
        fail(QStringLiteral("a click on the DB text does not select it"));
    // Each handle: drag it 12 pixels right and 6 down, check the size, then put the size back.
    const QRect original = boundsOf(text);
    static const struct
    {
        bool left, top, right, bottom;
    } kEdges[8] = {{true, true, false, false}, {false, true, false, false}, {false, true, true, false}, {true, false, false, false},
                   {false, false, true, false}, {true, false, false, true}, {false, false, false, true}, {false, false, true, true}};
    const QPoint delta(12, 6);
    for (int k = 0; k < 8; ++k) {
        QWidget *handle = surface->SizingHandles()->Handle(k);
        if (!handle->isVisible()) {
            fail(QStringLiteral("handle %1 is not shown").arg(k));
            continue;
        }
        const QRect before = boundsOf(text);
        drag(handle, QPoint(2, 2), delta);
        const QRect expected(before.left() + (kEdges[k].left ? delta.x() : 0), before.top() + (kEdges[k].top ? delta.y() : 0),
                             before.width() + (kEdges[k].left ? -delta.x() : kEdges[k].right ? delta.x() : 0),
                             before.height() + (kEdges[k].top ? -delta.y() : kEdges[k].bottom ? delta.y() : 0));
        if (boundsOf(text) != expected)
            fail(QStringLiteral("handle %1: %2,%3 %4x%5 instead of %6,%7 %8x%9")
                     .arg(k)
                     .arg(boundsOf(text).x())
                     .arg(boundsOf(text).y())
                     .arg(boundsOf(text).width())
                     .arg(boundsOf(text).height())
                     .arg(expected.x())
                     .arg(expected.y())
                     .arg(expected.width())
                     .arg(expected.height()));
        shoot(QStringLiteral("handle-%1").arg(k));
        text->SetspBounds(original.left(), original.top(), original.width(), original.height());
        shots::settle();
    }
    // The pointer moving on after a release drags nothing.
    const QRect rested = boundsOf(text);
    QTest::mouseMove(nativeOf(control), inNative(control, QPoint(40, 30)));
    shots::settle();
    if (boundsOf(text) != rested)
        fail(QStringLiteral("the DB text follows the bare pointer"));

    // Its menu, and Position... from it.
    click(control, QPoint(3, 3), Qt::RightButton);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || menu == manager->ToolbarMenu() || manager->ToolbarMenu()->isVisible()) {
        fail(QStringLiteral("a right click on the DB text does not open its menu alone"));
        if (menu)
            menu->close();
    } else {
        shoot(QStringLiteral("dbtext-menu"));
        QAction *position = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("Position"))
                position = a;
        if (!position) {
            fail(QStringLiteral("the DB text's menu has no Position item"));
            menu->close();
        } else {
            bool opened = false;
            QTimer::singleShot(400, window, [&] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    opened = true;
                    shoot(QStringLiteral("position-dialog"));
                    dialog->close();
                }
            });
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(position).center());
            shots::settle();
            if (!opened)
                fail(QStringLiteral("Position... opens no dialog"));
        }
    }

    // The Preview page and back.
    QTabBar *pages = window->PageControl()->tabBar();
    click(pages, pages->tabRect(1).center());
    QTest::qWait(1500);
    if (window->ActivePage() != 1)
        fail(QStringLiteral("the Preview tab does not open the preview"));
    shoot(QStringLiteral("preview"));
    click(pages, pages->tabRect(0).center());
    if (window->ActivePage() != 0)
        fail(QStringLiteral("the Design tab does not return to the design"));
    shoot(QStringLiteral("design-again"));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: designer-walk OUTDIR\n", stderr);
        return 2;
    }
    vcl::GuardedApplication app(argc, argv);
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);
    // Every save question is answered No: the walk changes nothing in the sample.
    designerstart::startUnits(vcl::mrNo);
    int shown = 0;
    {
        auto *form = vcl::make<TForm1>(nullptr);
        form->show();
        form->Button2->click();
        auto design = [&](const QString &aName) {
            if (designerstart::designRow(form, QStringLiteral("report_formats"), aName))
                return true;
            g_ok = false;
            return false;
        };
        auto *designer = dynamic_cast<TppDesigner *>(form->findComponent(QStringLiteral("ppDesigner1")));
        designer->OnShow.bind([&](vcl::Object *sender) {
            auto *window = static_cast<TppDesignerWindow *>(sender);
            ++shown;
            const int which = shown;
            QTimer::singleShot(300, window, [window, which] {
                if (which == 1) {
                    // The group layout with the trees shown, then closed.
                    TppToolbarManager *manager = window->Toolbars()->Manager();
                    if (QWidget *outline = manager->FindWindow(QStringLiteral("ReportOutline")))
                        outline->show();
                    if (QWidget *data = manager->FindWindow(QStringLiteral("DataTree")))
                        data->show();
                    shoot(QStringLiteral("group-layout-with-trees"));
                    if (window->CurrentReport() && window->CurrentReport()->GroupCount() == 0)
                        fail(QStringLiteral("the group layout has no group"));
                } else {
                    walkSecondLayout(window);
                }
                window->closeForm();
            });
        });
        if (design(QStringLiteral("分组报表")))
            design(QStringLiteral("格式清单"));
        form->free();
    }
    designerstart::stopUnits();
    if (shown != 2)
        fail(QStringLiteral("the designer opened %1 times instead of 2").arg(shown));
    std::printf("designer-walk: %s\n", g_ok ? "all steps did what was asked" : "FAILED");
    return g_ok ? 0 : 1;
}
