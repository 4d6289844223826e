// tools/dialog-shots/main.cpp
// Opens the page setup, groups and print to file setup dialogs on a small report and saves a
// screenshot of each (the page setup dialog once per sheet that matters):
//   dialog-shots OUTDIR
// Run it under a display server (xvfb-run -s "-screen 0 1024x768x24" dialog-shots OUTDIR) to look
// at the dialogs as a user sees them.
#include "app/UnitTable.h"
#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "dialogs/ppGrpDlg.h"
#include "dialogs/ppPTFDlg.h"
#include "dialogs/ppPgSDlg.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/UdlFile.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
}

bool shoot(QWidget *window, const QString &folder, const QString &name)
{
    settle();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, window->x(), window->y(),
                                                                      window->frameGeometry().width(),
                                                                      window->frameGeometry().height());
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!shot.save(path)) {
        std::fprintf(stderr, "dialog-shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: dialog-shots OUTDIR\n", stderr);
        return 2;
    }
    vcl::GuardedApplication app(argc, argv);
    vcl::initializeUnits(folionex::unitTable());
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir data;
    bool ok = true;
    {
        auto *form = vcl::make<vcl::Component>();
        auto *report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        int names = 0;
        auto band = [&](const vcl::ClassInfo &aClass) {
            auto *b = static_cast<TppBand *>(aClass.newInstance(form));
            b->setName(QStringLiteral("ppBand%1").arg(++names));
            b->SetReport(report);
            return b;
        };
        band(TppHeaderBand::staticClassInfo());
        TppBand *detail = band(TppDetailBand::staticClassInfo());
        band(TppFooterBand::staticClassInfo());

        auto *connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                        vcl::db::InitString::quote(data.filePath(QStringLiteral("c.db"))));
        connection->open();
        QSqlQuery(connection->database()).exec(QStringLiteral("CREATE TABLE customers (Name TEXT, City TEXT, Country TEXT)"));
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(QStringLiteral("select * from customers"));
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        auto *pipeline = vcl::make<TppDBPipeline>(form);
        pipeline->setName(QStringLiteral("plCustomers"));
        pipeline->SetUserName(QStringLiteral("Customers"));
        pipeline->SetDataSource(source);
        pipeline->Open();
        report->SetDataPipeline(pipeline);
        for (const char *field : {"Name", "City", "Country"}) {
            auto *text = vcl::make<TppDBText>(form);
            text->setName(QStringLiteral("ppDBText%1").arg(++names));
            text->SetUserName(QStringLiteral("%1Text").arg(QLatin1String(field)));
            text->SetDataPipeline(pipeline);
            text->SetDataField(QLatin1String(field));
            text->SetBand(detail);
        }
        report->SetColumns(2);

        auto *pageSetup = static_cast<TppPageSetupDialog *>(ppMakeForm<TppCustomPageSetupDialog>(nullptr));
        pageSetup->SetReport(report);
        pageSetup->SetLanguageIndex(0);
        pageSetup->show();
        pageSetup->move(20, 20);
        for (int sheet : {0, 1, 3, 4}) {
            pageSetup->pgcPageSetup->setCurrentIndex(sheet);
            ok = shoot(pageSetup, folder, QStringLiteral("page-setup-%1").arg(sheet)) && ok;
        }
        pageSetup->free();

        auto *groups = static_cast<TppGroupDialog *>(ppMakeForm<TppCustomGroupDialog>(nullptr));
        groups->SetReport(report);
        groups->SetLanguageIndex(0);
        groups->show();
        groups->move(20, 20);
        groups->cbxBreakDescriptions->setCurrentIndex(groups->cbxBreakDescriptions->findText(QStringLiteral("Customers.Country")));
        groups->btnAddClick();
        ok = shoot(groups, folder, QStringLiteral("groups")) && ok;
        groups->free();

        auto *export_ = static_cast<TppPrintToFileSetupDialog *>(ppMakeForm<TppCustomPrintToFileSetupDialog>(nullptr));
        export_->SetReport(report);
        export_->SetExportReport(report);
        export_->SetLanguageIndex(0);
        export_->SetFileName(QStringLiteral("/home/ann/customers"));
        export_->show();
        export_->move(20, 20);
        export_->ShowBand(report->IndexOfBand(detail));
        export_->SelectItem();
        export_->SelectItem();
        ok = shoot(export_, folder, QStringLiteral("print-to-file")) && ok;
        export_->SetFileType(ftFixedLength);
        ok = shoot(export_, folder, QStringLiteral("print-to-file-fixed")) && ok;
        export_->free();
        form->free();
    }
    vcl::finalizeUnits();
    return ok ? 0 : 1;
}
