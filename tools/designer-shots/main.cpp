// tools/designer-shots/main.cpp
// Shoots the data link dialog that "设置连接" opens on the bundled sample's sql.udl. Then opens the
// designer from the main window on the sample's order report, as a user does (connect, open
// "order_totals", select the row holding "客户订单汇总", press the design button), and saves a
// screenshot of its Design and Preview pages, its File menu open and its Save As dialog, one and
// two selected components (handles and corner marks), and the rulers in millimetres. Then it loads the customer list from "customers" the same way and shoots the
// print preview of its first page:
//   designer-shots OUTDIR
// Run it beside the sample (build/bin) under a display server:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bin/designer-shots /tmp/shots
#include "app/Unit1.h"
#include "app/UnitTable.h"
#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppDesignCtrlIntf.h"
#include "core/ppForms.h"
#include "core/ppReport.h"
#include "designer/ppDataTree.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgnToolbars.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppRptTree.h"
#include "designer/ppTBMgr.h"
#include "designer/ppTmplDlg.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DataLinkDialog.h"
#include "tools/designer-start/DesignerStart.h"
#include "tools/shots/Shots.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <memory>

namespace {

/// The first two components shown on the design surface, band by band.
QList<TppComponent *> firstComponents(TppCustomReport *aReport)
{
    QList<TppComponent *> found;
    for (int i = 0; aReport && i < aReport->BandCount() && found.size() < 2; ++i)
        for (int j = 0; j < aReport->Bands(i)->ObjectCount() && found.size() < 2; ++j)
            if (TppComponent *c = aReport->Bands(i)->Objects(j); c->DesignControl() && c->DesignControl()->Visible())
                found << c;
    return found;
}

/// The workspace around aArea, three times as large, so that handles and marks can be seen.
bool shootZoomed(const QString &folder, const QString &name, QWidget *aWorkspace, const QRect &aArea)
{
    const QPixmap part = aWorkspace->grab(aArea.adjusted(-12, -12, 12, 12));
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!part.scaled(part.size() * 3).save(path))
        return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

using shots::settle;
const auto shoot = shots::shootScreen;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: designer-shots OUTDIR\n", stderr);
        return 2;
    }
    vcl::GuardedApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    designerstart::startUnits(vcl::mrOk);
    bool ok = true;
    bool shown = false;
    bool previewShown = false;
    // Only the order report is looked at in the designer; other layouts are closed at once.
    bool shootDesigner = true;
    {
        auto *form = vcl::make<TForm1>(nullptr);
        form->show();
        // "设置连接": the data link dialog on the sample's sql.udl, left with Cancel.
        QTimer::singleShot(0, [&] {
            vcl::db::DataLinkDialog *dialog = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<vcl::db::DataLinkDialog *>(w); d && d->isVisible())
                    dialog = d;
            ok &= dialog != nullptr && shoot(folder, QStringLiteral("main-data-link"));
            if (dialog)
                dialog->setModalResult(vcl::mrCancel);
        });
        form->Button1->click();
        form->Button2->click();
        // Selects the row holding the layout aName in aTable and presses the design button.
        auto design = [&](const QString &aTable, const QString &aName) { return designerstart::designRow(form, aTable, aName); };
        auto *designer = dynamic_cast<TppDesigner *>(form->findComponent(QStringLiteral("ppDesigner1")));
        designer->OnShow.bind([&](vcl::Object *sender) {
            auto *window = static_cast<TppDesignerWindow *>(sender);
            if (!shootDesigner) {
                QTimer::singleShot(0, window, [window] { window->closeForm(); });
                return;
            }
            shown = true;
            QTimer::singleShot(200, window, [&, window] {
                ok &= shoot(folder, QStringLiteral("designer-design"));
                {
                    // The report outline and the data tree docked beside the workspace.
                    // The windows the toolbar manager made, as View | 工具栏 shows them.
                    TppToolbarManager *manager = window->Toolbars()->Manager();
                    auto *outline = dynamic_cast<TppReportTreeWindow *>(manager->FindWindow(QStringLiteral("ReportOutline")));
                    auto *data = dynamic_cast<TppDataTreeWindow *>(manager->FindWindow(QStringLiteral("DataTree")));
                    if (!outline || !data) {
                        std::fputs("designer-shots: the designer has no report outline or data tree\n", stderr);
                        ok = false;
                        return;
                    }
                    outline->setFloating(false);
                    data->setFloating(false);
                    window->Frame()->addDockWidget(Qt::LeftDockWidgetArea, outline);
                    window->Frame()->addDockWidget(Qt::RightDockWidgetArea, data);
                    outline->show();
                    data->show();
                    // Selecting on the surface selects the node.
                    const QList<TppComponent *> shown = firstComponents(window->CurrentReport());
                    if (shown.size() == 2)
                        window->Surface()->SelectComponent(shown.at(1));
                    ok &= shoot(folder, QStringLiteral("designer-trees"));
                    data->Pages()->setCurrentIndex(1);
                    ok &= shoot(folder, QStringLiteral("designer-data-layout"));
                    window->Surface()->DeselectAll(true);
                    outline->hide();
                    data->hide();
                }
                TppDesignSurface *surface = window->Surface();
                const QList<TppComponent *> components = firstComponents(window->CurrentReport());
                if (components.size() == 2) {
                    const QRect area = components.at(0)->DesignControl()->BoundsRect().united(
                        components.at(1)->DesignControl()->BoundsRect());
                    surface->SelectComponent(components.at(0));
                    ok &= shoot(folder, QStringLiteral("designer-select-one"));
                    ok &= shootZoomed(folder, QStringLiteral("designer-select-one-zoom"), window->Workspace(), area);
                    surface->SelectComponent(components.at(1));
                    ok &= shoot(folder, QStringLiteral("designer-select-two"));
                    ok &= shootZoomed(folder, QStringLiteral("designer-select-two-zoom"), window->Workspace(), area);
                    surface->DeselectAll(true);
                } else {
                    std::fputs("designer-shots: the layout has fewer than two components\n", stderr);
                    ok = false;
                }
                // Every toolbar shown, the Align toolbar docked on the left and a component
                // selected, then the View menu's toolbars list; put back as it was afterwards.
                TppToolbarManager *manager = window->Toolbars()->Manager();
                QStringList madeVisible;
                for (const char *name : {"Standard", "Draw", "Align", "Size", "Nudge"})
                    if (QWidget *bar = manager->FindWindow(QLatin1String(name)); bar && bar->isHidden()) {
                        madeVisible << QLatin1String(name);
                        bar->show();
                    }
                auto *align = manager->Find<TppToolbar>("Align");
                manager->Dock(ppdpLeft)->InsertToolbar(align, 0, 0);
                if (!components.isEmpty())
                    surface->SelectComponent(components.at(0));
                ok &= shoot(folder, QStringLiteral("designer-toolbars"));
                QMenu *toolbarsMenu = window->MenuItem(QStringLiteral("mniViewToolbars"))->menu();
                toolbarsMenu->popup(window->mapToGlobal(QPoint(300, 120)));
                ok &= shoot(folder, QStringLiteral("designer-toolbars-menu"));
                toolbarsMenu->close();
                surface->DeselectAll(true);
                manager->Dock(ppdpTop)->InsertToolbar(align, 2, 0);
                for (const QString &name : std::as_const(madeVisible))
                    manager->FindWindow(name)->hide();
                // The rulers alone, so the report itself stays unchanged.
                const TppUnitType units = window->RulerUnits();
                window->SetRulerUnits(utMillimeters);
                ok &= shoot(folder, QStringLiteral("designer-rulers-mm"));
                window->SetRulerUnits(units);
                window->ChangePage(1);
                // The order report runs two passes (its group totals print ahead): give it time.
                QTest::qWait(1500);
                // At page width, as one reads a report.
                if (auto *pageWidth = window->findChild<QToolButton *>(QStringLiteral("PageWidthButton")))
                    pageWidth->click();
                ok &= shoot(folder, QStringLiteral("designer-preview"));
                window->ChangePage(0);
                // The File menu as it drops from the menu bar.
                QMenu *file = window->MenuItem(QStringLiteral("mniFile"))->menu();
                QMenuBar *bar = window->Frame()->menuBar();
                file->popup(bar->mapToGlobal(bar->actionGeometry(file->menuAction()).bottomLeft()));
                ok &= shoot(folder, QStringLiteral("designer-file-menu"));
                file->close();
                // File | Save As on the row's template: the template dialog lists the table's names.
                QTimer::singleShot(300, window, [&] {
                    auto *dialog = dynamic_cast<TppTemplateDialog *>(QApplication::activeModalWidget());
                    ok &= dialog != nullptr && shoot(folder, QStringLiteral("designer-save-as"));
                    if (dialog)
                        dialog->btnCancel()->click();
                });
                window->SaveTemplateAs(window->MainReport());
                window->closeForm();
            });
        });
        bool found = design(QStringLiteral("order_totals"), QStringLiteral("客户订单汇总"));
        // The customer list's print preview, as the report's Screen device shows it.
        shootDesigner = false;
        found = found && design(QStringLiteral("customers"), QStringLiteral("客户清单"));
        auto *report = dynamic_cast<TppReport *>(form->findComponent(QStringLiteral("ppReport1")));
        if (found && report) {
            report->OnPreviewFormCreate.bind([&](vcl::Object *) {
                auto *preview = dynamic_cast<TppForm *>(report->PreviewForm());
                if (!preview)
                    return;
                // The screen without a window manager: the preview takes it all.
                preview->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
                // The pages are generated inside the preview's own loop: look now and then, and
                // shoot once both passes are done.
                auto *poll = new QTimer(preview);
                auto waited = std::make_shared<int>(0);
                QObject::connect(poll, &QTimer::timeout, preview, [&, poll, waited, preview] {
                    if ((++*waited < 5 || report->Printing()) && *waited < 100)
                        return;
                    poll->stop();
                    // As a user reads it: at page width.
                    if (auto *pageWidth = preview->findChild<QToolButton *>(QStringLiteral("PageWidthButton")))
                        pageWidth->click();
                    previewShown = true;
                    ok &= shoot(folder, QStringLiteral("preview-customer-list"));
                    preview->closeForm();
                });
                poll->start(200);
            });
            report->SetDeviceType(QStringLiteral("Screen"));
            report->Print();
        }
        form->free();
        ok &= found && previewShown;
    }
    designerstart::stopUnits();
    if (!shown)
        std::fputs("designer-shots: the designer did not open\n", stderr);
    return ok && shown ? 0 : 1;
}
