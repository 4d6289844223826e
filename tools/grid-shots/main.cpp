// tools/grid-shots/main.cpp
// Shows the designer's grid and column area as a user sets them up: the settings file asks for the
// grid (12 pixels apart), the page setup's column count is 2; saves the designer window with its
// grid dots, the column header and footer bands and the shaded area right of the first column:
//   grid-shots OUTDIR
// Run it under a display server:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bin/grid-shots /tmp/shots
#include "app/UnitTable.h"
#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppReport.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "tools/shots/Shots.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: grid-shots OUTDIR\n", stderr);
        return 2;
    }
    vcl::GuardedApplication app(argc, argv);
    vcl::initializeUnits(folionex::unitTable());
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    vcl::setMessagePresenter([](const vcl::MessageRequest &r) {
        std::fprintf(stderr, "grid-shots: message: %s\n", qPrintable(r.text));
        return int(vcl::mrOk);
    });
    // The user's settings file, in a folder of its own so that the real one stays untouched.
    QTemporaryDir settings;
    vcl::setConfigFolder(settings.path());
    {
        QFile ini(QDir(settings.path()).filePath(QStringLiteral("Folnex.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("[Grid Options]\r\nDisplayGrid=1\r\nSnapToGrid=1\r\nXGridSpace=12\r\nYGridSpace=12\r\n");
    }
    bool ok = true;
    {
        auto *form = vcl::make<vcl::Form>(nullptr);
        form->setName(QStringLiteral("Form1"));
        auto *report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        auto *label = vcl::make<TppLabel>(form);
        label->setName(QStringLiteral("ppLabel1"));
        label->setCaption(QStringLiteral("订单"));
        label->SetBand(report->GetDetailBand());
        auto *designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        TppDesignerWindow *window = designer->DesignerWindow();
        window->resize(900, 650);
        window->show();
        // Two columns, as the page setup's column count sets them.
        report->SetColumns(2);
        shots::settle();
        ok &= shots::shootWindow(window, folder, QStringLiteral("designer-grid-columns"));
        report->SetColumns(1);
        shots::settle();
        ok &= shots::shootWindow(window, folder, QStringLiteral("designer-grid-one-column"));
        window->hide();
        form->free();
    }
    vcl::finalizeUnits();
    return ok ? 0 : 1;
}
