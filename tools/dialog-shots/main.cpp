// tools/dialog-shots/main.cpp
// Opens every design dialog on a small report and saves a screenshot of each (the page setup
// dialog once per sheet that matters):
//   dialog-shots OUTDIR
// Run it under a display server (xvfb-run -s "-screen 0 1024x768x24" dialog-shots OUTDIR) to look
// at the dialogs as a user sees them.
#include "app/UnitTable.h"
#include "components/ppCtrls.h"
#include "components/ppVar.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "components/ppBarCod.h"
#include "dialogs/ppAbtDlg.h"
#include "dialogs/ppBPosDlg.h"
#include "dialogs/ppBarDlg.h"
#include "dialogs/ppCODlg.h"
#include "dialogs/ppCTDlg.h"
#include "dialogs/ppDBCDlg.h"
#include "dialogs/ppDBTDlg.h"
#include "dialogs/ppDatDlg.h"
#include "dialogs/ppDrlDlg.h"
#include "dialogs/ppFmtDlg.h"
#include "dialogs/ppGrdDlg.h"
#include "dialogs/ppGrpDlg.h"
#include "dialogs/ppMMDlg.h"
#include "dialogs/ppMemDlg.h"
#include "dialogs/ppPSDlg.h"
#include "dialogs/ppPosDlg.h"
#include "dialogs/ppShfDlg.h"
#include "dialogs/ppPTFDlg.h"
#include "dialogs/ppPgSDlg.h"
#include "core/ppPrintr.h"
#include "core/ppDevice.h"
#include "output/ppPDlg.h"
#include "platform/vcl/Application.h"
#include "tools/shots/Shots.h"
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
#include <functional>

namespace {

using shots::settle;
// A plain pointer to the function, so default arguments would not carry over: a call through it
// passes the window, the folder and the picture's name.
const auto shoot = shots::shootWindow;

} // namespace

// Builds a report with an SQLite pipeline in memory, then takes the dialogs one after another:
// create, fill, show, save the picture, free. A failed picture does not stop the run; it only
// turns the exit code to 1. A wrong argument count gives 2 before any application object exists.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: dialog-shots OUTDIR\n", stderr);
        return 2;
    }
    vcl::GuardedApplication app(argc, argv);
    // Pairs with finalizeUnits() at the end. The forms and the ppMakeForm calls all lie between
    // the two, and after the application object, which Qt needs before a widget can be created.
    vcl::initializeUnits(folionex::unitTable());
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Holds the database file. It is declared outside the block below so that it outlives the
    // connection: the folder and its contents are deleted when main returns, after the form and
    // what it owns are gone.
    QTemporaryDir data;
    bool ok = true;
    {
        // The owner of the report, the bands, the data components and the texts, so the one free()
        // at the end releases them together. The dialogs are made without an owner and freed one
        // by one.
        auto *form = vcl::make<vcl::Component>();
        auto *report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        // One counter for bands and texts keeps component names distinct under the same owner: the
        // bands become ppBand1 to ppBand3, and the texts go on with ppDBText4 to ppDBText6.
        int names = 0;
        auto band = [&](const vcl::ClassInfo &aClass) {
            // The cast is unchecked, so the class info passed in must belong to a descendant of
            // TppBand.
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
        // The table must exist before the pipeline opens, or the select below would fail. It gets
        // no rows: the dialogs are shown with its column names, not with data.
        QSqlQuery(connection->database()).exec(QStringLiteral("CREATE TABLE customers (Name TEXT, City TEXT, Country TEXT)"));
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(QStringLiteral("select * from customers"));
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        auto *pipeline = vcl::make<TppDBPipeline>(form);
        pipeline->setName(QStringLiteral("plCustomers"));
        // This name, not plCustomers, is the prefix in the field descriptions used further down,
        // such as "Customers.Country". Changing it means changing those strings as well.
        pipeline->SetUserName(QStringLiteral("Customers"));
        pipeline->SetDataSource(source);
        pipeline->Open();
        report->SetDataPipeline(pipeline);
        for (const char *field : {"Name", "City", "Country"}) {
            auto *text = vcl::make<TppDBText>(form);
            text->setName(QStringLiteral("ppDBText%1").arg(++names));
            // Gives NameText, CityText and CountryText. The candidate lists for the shift and
            // drill-down dialogs repeat the first two as literals.
            text->SetUserName(QStringLiteral("%1Text").arg(QLatin1String(field)));
            text->SetDataPipeline(pipeline);
            text->SetDataField(QLatin1String(field));
            text->SetBand(detail);
        }
        report->SetColumns(2);

        // The form is asked for by its base class, but the cast to the concrete dialog is needed
        // to reach members such as pgcPageSetup. It is unchecked, so the class created for that
        // base must be this one.
        auto *pageSetup = static_cast<TppPageSetupDialog *>(ppMakeForm<TppCustomPageSetupDialog>(nullptr));
        pageSetup->SetReport(report);
        pageSetup->SetLanguageIndex(0);
        pageSetup->show();
        pageSetup->move(20, 20);
        for (int sheet : {0, 1, 2, 3, 4}) {
            pageSetup->pgcPageSetup->setCurrentIndex(sheet);
            // The picture is taken before ok is looked at. With the operands swapped, one failure
            // would skip every later picture. The sheet index goes into the name, from
            // page-setup-0 to page-setup-4.
            ok = shoot(pageSetup, folder, QStringLiteral("page-setup-%1").arg(sheet)) && ok;
        }
        pageSetup->free();

        auto *groups = static_cast<TppGroupDialog *>(ppMakeForm<TppCustomGroupDialog>(nullptr));
        groups->SetReport(report);
        groups->SetLanguageIndex(0);
        groups->show();
        groups->move(20, 20);
        // findText wants the exact text and gives -1 when it is absent, which would leave the box
        // with no selection for the add step that follows.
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
        // The second picture comes from the dialog that is already open; just the file type
        // changes between the two.
        export_->SetFileType(ftFixedLength);
        ok = shoot(export_, folder, QStringLiteral("print-to-file-fixed")) && ok;
        export_->free();

        // The dialogs of one property or one band: each filled as its caller fills it.
        auto shot = [&](TppForm *aDialog, const char *aName, const std::function<void()> &aFill = {}) {
            // A null dialog is reported and counts as a failure, but the run goes on. Returning
            // here also keeps aFill from running, which matters because the fill functions
            // dereference the same pointer; the callers' static_cast leaves a null pointer null.
            if (!aDialog) {
                std::fprintf(stderr, "dialog-shots: no dialog registered for %s\n", aName);
                ok = false;
                return;
            }
            // An empty std::function tests false, so a dialog that needs no filling is passed
            // without one. Filling comes before show(), and runs inside this call, so the fill
            // functions may capture the caller's locals by reference.
            if (aFill)
                aFill();
            aDialog->show();
            aDialog->move(20, 20);
            ok = shoot(aDialog, folder, QLatin1String(aName)) && ok;
            // The dialog ends here, so a caller must not touch its pointer after shot() returns.
            aDialog->free();
        };
        TppComponent *name = static_cast<TppComponent *>(detail->Objects(0));
        shot(name->CreatePositionDialog(), "position");
        {
            auto *d = static_cast<TppBandPositionDialog *>(ppMakeForm<TppCustomBandPositionDialog>(nullptr));
            shot(d, "band-position", [&] {
                d->SetLanguageIndex(0);
                d->Band = detail;
                d->Units = report->Units();
                d->Height = 0.25;
                d->PrintCount = 0;
            });
        }
        {
            auto *d = static_cast<TppBarCodeDialog *>(ppMakeForm<TppCustomBarCodeDialog>(nullptr));
            shot(d, "barcode", [&] {
                d->SetLanguageIndex(0);
                d->Units = report->Units();
                d->BarCodeType = bcEAN_13;
                d->BarWidth = 0.013;
                d->WideBarRatio = 3;
                // An EAN-13 code can carry a supplement of two or five digits; this is the
                // two-digit form.
                d->AddOnCode = QStringLiteral("12");
                d->CalcCheckDigit = true;
            });
        }
        {
            auto *d = static_cast<TppFormatDialog *>(ppMakeForm<TppCustomFormatDialog>(nullptr));
            shot(d, "display-format", [&] {
                d->SetLanguageIndex(0);
                // The semicolon separates the format for positive numbers and zero from the one
                // for negative numbers: 1234.5 reads $1,234.50 and -1234.5 reads ($1,234.50).
                d->SetFormat(QStringLiteral("$#,0.00;($#,0.00)"));
                // Fills the dialog's own list in place through the pointer, so there is no list to
                // hand back afterwards.
                ppGetDisplayFormats(dtCurrency, &d->GetFormatList());
            });
        }
        {
            auto *d = static_cast<TppMemoDialog *>(ppMakeForm<TppCustomMemoDialog>(nullptr));
            shot(d, "memo-lines", [&] {
                d->SetLanguageIndex(0);
                vcl::StringList lines;
                // Latin text, Chinese text and an empty last line: the memo gets three lines, not
                // two.
                lines.setStrings({QStringLiteral("Dear customer,"), QStringLiteral("您好,"), QString()});
                d->SetLines(lines);
            });
        }
        // Declared outside the blocks because both the dbcalc and the reset-group dialogs are
        // filled from it.
        vcl::StringList groupNames;
        groupNames.setStrings({QStringLiteral("Customers.Country"), QStringLiteral("Customers.City")});
        {
            auto *d = static_cast<TppDBCalcDialog *>(ppMakeForm<TppCustomDBCalcDialog>(nullptr));
            shot(d, "dbcalc", [&] {
                d->SetLanguageIndex(0);
                d->SetGroupNames(groupNames);
                d->DBCalcType = dcSum;
                d->ResetGroupIndex = 0;
            });
        }
        {
            auto *d = static_cast<TppDBTextDialog *>(ppMakeForm<TppCustomDBTextDialog>(nullptr));
            shot(d, "reset-group", [&] {
                d->SetLanguageIndex(0);
                d->SetGroupNames(groupNames);
                d->ResetGroupIndex = 1;
            });
        }
        vcl::StringList candidates;
        candidates.setStrings({QStringLiteral("<无>"), QStringLiteral("NameText: Customers.Name"),
                               QStringLiteral("CityText: Customers.City")});
        {
            auto *d = static_cast<TppShiftDialog *>(ppMakeForm<TppCustomShiftDialog>(nullptr));
            shot(d, "shift-relative-to", [&] {
                d->SetLanguageIndex(0);
                d->SetComponentNames(candidates);
                // Only the part before the colon of a candidate is given here: "NameText" for the
                // entry "NameText: Customers.Name".
                d->SelectedComponentName = QStringLiteral("NameText");
            });
        }
        {
            auto *d = static_cast<TppDrillDownDialog *>(ppMakeForm<TppCustomDrillDownDialog>(nullptr));
            shot(d, "drill-down", [&] {
                d->SetLanguageIndex(0);
                d->SetComponentNames(candidates);
                d->SelectedComponentName = QStringLiteral("CityText");
            });
        }
        {
            auto *d = static_cast<TppCalcTimingDialog *>(ppMakeForm<TppCustomCalcTimingDialog>(nullptr));
            shot(d, "calc-timing", [&] {
                d->SetLanguageIndex(0);
                d->SetReport(report);
                vcl::StringList pipelines;
                // The entry carries the pipeline object along with its name; CalcComponent below
                // is set to that same object.
                pipelines.add(QStringLiteral("Customers"), pipeline);
                d->SetDataPipelines(pipelines);
                d->CalcType = veDataPipelineTraversal;
                d->CalcComponent = pipeline;
                d->ResetType = vePageStart;
            });
        }
        {
            auto *d = static_cast<TppMailMergeDialog *>(ppMakeForm<TppCustomMailMergeDialog>(nullptr));
            shot(d, "insert-field", [&] {
                d->SetLanguageIndex(0);
                vcl::StringList fields;
                fields.setStrings({QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Country")});
                d->SetFieldList(fields);
            });
        }
        {
            auto *d = static_cast<TppGridDialog *>(ppMakeForm<TppCustomGridDialog>(nullptr));
            shot(d, "grid-options", [&] {
                d->SetLanguageIndex(0);
                d->DisplayGrid = true;
                d->SnapToGrid = true;
                d->GridSpacingX = 8;
                d->GridSpacingY = 8;
            });
        }
        shot(ppMakeForm<TppCustomAboutDialog>(nullptr), "about");
        {
            auto *d = static_cast<TppDataDialog *>(ppMakeForm<TppCustomDataDialog>(nullptr));
            shot(d, "data", [&] {
                d->SetReport(report);
                d->SetLanguageIndex(0);
                d->ReportPipeline = pipeline;
                d->DetailPipeline = pipeline;
                // Init() comes last, once the report and both pipelines are set.
                d->Init();
            });
        }
        {
            // The variables are added only now, so the detail band has none of them in the
            // pictures taken above. The literals hold Chinese text, hence fromUtf8 where the field
            // names made do with QLatin1String.
            for (const char *name : {"小计", "合计", "平均"}) {
                auto *variable = vcl::make<TppVariable>(form);
                variable->SetUserName(QString::fromUtf8(name));
                variable->SetBand(detail);
            }
            auto *d = static_cast<TppCalcOrderDialog *>(ppMakeForm<TppCustomCalcOrderDialog>(nullptr));
            shot(d, "calc-order", [&] {
                d->SetLanguageIndex(0);
                d->SetReport(report);
                d->SetBand(detail);
                d->SelectVariable(1);
            });
        }
        {
            auto *d = static_cast<TppPageSettingDialog *>(ppMakeForm<TppCustomPageSettingDialog>(nullptr));
            shot(d, "page-setting", [&] {
                d->SetLanguageIndex(0);
                d->SetReport(report);
                d->PageSetting = psPageList;
                // Single pages and a range in one list: 1, 3 and 5 to 12, ten pages in all.
                d->ValidPages = QStringLiteral("1,3,5-12");
            });
        }
        {
            // The print dialog as the producer fills it, with print to file allowed.
            TppPrinter printer;
            // Made without an owner, so it is freed by hand below, after shot() has freed the
            // dialog that was given it. The local printer likewise lives until the end of this
            // block, longer than the dialog holding its address.
            auto *request = vcl::make<TppPageRequest>();
            auto *d = static_cast<TppPrintDialog *>(ppMakeForm<TppCustomPrintDialog>(nullptr));
            shot(d, "print", [&] {
                d->Printer = &printer;
                d->SetPageRequest(request);
                d->AllowPrintToFile = true;
                d->TextFileName = QStringLiteral("export.txt");
                d->DeviceType = QStringLiteral("Printer");
                d->SetLanguageIndex(0);
                d->Init();
            });
            request->free();
        }
        // By now the dialogs that were given the report or the pipeline are freed. This has to
        // come before finalizeUnits() and before the temporary folder with the open database is
        // removed.
        form->free();
    }
    vcl::finalizeUnits();
    return ok ? 0 : 1;
}
