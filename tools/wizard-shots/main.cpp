// tools/wizard-shots/main.cpp
// Walks the report wizard over the sample database's customers and saves a screenshot of each
// page, of the new items dialog and of the generated report's preview in the designer; then the
// label wizard with its live sheet preview (opening, dot matrix, an Avery 5160 sheet, an A4 sheet,
// a product whose sheet is not known, the designer after OK):
//   wizard-shots OUTDIR
// The sample database folnex.db is taken from beside the program. Run it under a display server
// (xvfb-run -s "-screen 0 1280x1024x24" wizard-shots OUTDIR) to look at them as a user does.
#include "app/UnitTable.h"
#include "core/ppDBPipe.h"
#include "core/ppForms.h"
#include "core/ppReport.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppWizard.h"
#include "dialogs/ppNewDlg.h"
#include "dialogs/ppLabWiz.h"
#include "dialogs/ppRptWiz.h"
#include "platform/vcl/Application.h"
#include "tools/shots/Shots.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

using shots::settle;
const auto shoot = shots::shootWindow;

// Selects one item by its whole, exact text. The old selection is cleared first, so in a list that
// allows several selections a following move takes only the named item.
void choose(QListWidget *aList, const QString &aText)
{
    aList->clearSelection();
    // value(0) on an empty result gives null, so a text that is not in the list leaves nothing
    // selected and reports no error.
    if (QListWidgetItem *item = aList->findItems(aText, Qt::MatchExactly).value(0)) {
        aList->setCurrentItem(item);
        item->setSelected(true);
    }
}

} // namespace

// Returns 2 for wrong usage, 1 when the database is absent or a dialog or shot failed, and 0 when
// everything succeeded.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: wizard-shots OUTDIR\n", stderr);
        return 2;
    }
    vcl::GuardedApplication app(argc, argv);
    vcl::initializeUnits(folionex::unitTable());
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir data;
    const QString database = data.filePath(QStringLiteral("folnex.db"));
    // The program works on a copy in a temporary folder, which QTemporaryDir deletes on return, so
    // the sample beside the program stays unchanged.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/folnex.db"), database)) {
        std::fputs("wizard-shots: no folnex.db beside the program\n", stderr);
        return 1;
    }
    // QFile::copy carries the source's permissions over, so a read-only sample would otherwise
    // give a read-only copy.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    bool ok = true;
    {
        auto *form = vcl::make<vcl::Form>(nullptr);
        form->setName(QStringLiteral("Form1"));
        auto *connection = vcl::make<vcl::db::SqlConnection>(form);
        // The path is quoted because a temporary folder's name may hold characters that have a
        // meaning in a connection string.
        connection->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + vcl::db::InitString::quote(database));
        connection->open();
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        // Sorting by city keeps rows of the same city together, which the report grouped by City
        // below needs. The aliases are the field names that the wizard steps look up.
        query->sql()->setText(QStringLiteral("select customer_name as Company, city as City, phone as Phone, contact as "
                                             "Contact from customers order by city, customer_id"));
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        auto *pipeline = vcl::make<TppDBPipeline>(form);
        pipeline->setName(QStringLiteral("plCustomers"));
        pipeline->SetUserName(QStringLiteral("Customers"));
        pipeline->SetDataSource(source);
        pipeline->Open();
        auto *report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        auto *designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        TppDesignerWindow *window = designer->DesignerWindow();
        window->resize(1000, 760);
        window->move(0, 0);
        window->show();

        // The cast is unchecked: it relies on the form made for TppCustomNewDialog being a
        // TppNewDialog.
        auto *newItems = static_cast<TppNewDialog *>(ppMakeForm<TppCustomNewDialog>(nullptr));
        newItems->SetReport(report);
        newItems->SetLanguageIndex(0);
        vcl::StringList wizards;
        ppGetReportWizardNames(&wizards);
        newItems->SetWizardList(wizards);
        newItems->show();
        newItems->move(20, 20);
        newItems->FillLists();
        // shoot stands on the left of && so that it still runs after an earlier failure; one bad
        // shot does not stop the later ones, but ok stays false.
        ok = shoot(newItems, folder, QStringLiteral("new-items")) && ok;
        newItems->free();

        // Queued before RunWizard because that call holds this function until the dialog closes;
        // the steps then run from the dialog's own event loop. Capturing ok by reference works
        // because main's variable outlives the call.
        QTimer::singleShot(0, [&ok, folder] {
            auto *d = dynamic_cast<TppReportWizardDialog *>(QApplication::activeModalWidget());
            // The cast gives null both when no modal dialog is up and when it is of another class,
            // so one test covers both.
            if (!d) {
                ok = false;
                return;
            }
            d->move(20, 20);
            TppReportWizard *w = d->Wizard;
            // Fields are moved one at a time, which sets their order; Contact stays among the
            // available ones.
            for (const char *field : {"Company", "City", "Phone"}) {
                choose(d->lbxFieldsAvailable, QString::fromLatin1(field));
                w->MoveFields(true, false);
            }
            ok = shoot(d, folder, QStringLiteral("wizard-0-fields")) && ok;
            // ChangePage takes a step, not a page number. The page reached depends on the groups:
            // with City grouped, 1 leads to 3 (group layouts); without groups, 1 leads to 2
            // (layouts). Both lead on to styles and finish, so the run visits 3, steps back,
            // removes the group and goes on through 2.
            w->ChangePage(1);
            choose(d->lbxGroupFieldsAvailable, QStringLiteral("City"));
            w->MoveGroupFields(true);
            ok = shoot(d, folder, QStringLiteral("wizard-1-groups")) && ok;
            w->ChangePage(1);
            ok = shoot(d, folder, QStringLiteral("wizard-3-group-layouts")) && ok;
            w->ChangePage(-1);
            choose(d->lbxGroupFields, QStringLiteral("City"));
            w->MoveGroupFields(false);
            w->ChangePage(1);
            ok = shoot(d, folder, QStringLiteral("wizard-2-layouts")) && ok;
            w->ChangePage(1);
            // The style's enum value serves as the row number, so the list must keep the enum's
            // order.
            d->lbxStyles->setCurrentRow(int(rsSoftGray));
            ok = shoot(d, folder, QStringLiteral("wizard-4-style-softgray")) && ok;
            d->lbxStyles->setCurrentRow(int(rsCorporate));
            ok = shoot(d, folder, QStringLiteral("wizard-4-style-corporate")) && ok;
            w->ChangePage(1);
            ok = shoot(d, folder, QStringLiteral("wizard-5-finish")) && ok;
            // Back to the groups for the report the preview shows: grouped by City, tabular.
            w->ChangePage(-1);
            // With no group set, the three steps back go from 5 to 4, then 2, then 1.
            w->ChangePage(-1);
            w->ChangePage(-1);
            choose(d->lbxGroupFieldsAvailable, QStringLiteral("City"));
            w->MoveGroupFields(true);
            // Finishing closes the dialog from the groups page, which lets RunWizard return.
            QTest::mouseClick(d->btnFinish, Qt::LeftButton);
        });
        window->RunWizard(TppWizardClass::Of<TppReportWizard>());
        ok = shoot(window, folder, QStringLiteral("preview")) && ok;
        // This is the designer window's own ChangePage, which takes a page index, unlike the
        // wizard's.
        window->ChangePage(0);
        ok = shoot(window, folder, QStringLiteral("design")) && ok;

        // The dialog previews its sheet while it is made (events run then): wait for it to be up.
        QTimer::singleShot(800, [&ok, folder] {
            auto *d = dynamic_cast<TppLabelTemplateWizardDialog *>(QApplication::activeModalWidget());
            if (!d) {
                ok = false;
                return;
            }
            d->move(20, 20);
            ok = shoot(d, folder, QStringLiteral("labels-0-open")) && ok;
            d->rdbDotMatrix->click();
            ok = shoot(d, folder, QStringLiteral("labels-1-dotmatrix")) && ok;
            // Back to laser first, so that the sheet labels are listed again before one is looked
            // up.
            d->rdbLaser->click();
            choose(d->lbxLabels, QStringLiteral("5160 - Address"));
            ok = shoot(d, folder, QStringLiteral("labels-2-5160")) && ok;
            d->cbxLabelProducts->setCurrentIndex(d->cbxLabelProducts->findText(QStringLiteral("Avery A4 and A5 sizes")));
            // Refills the list for the new product before choose searches it.
            d->FillLabels();
            choose(d->lbxLabels, QStringLiteral("L7163 - Address"));
            ok = shoot(d, folder, QStringLiteral("labels-3-L7163")) && ok;
            // This entry is matched by its bare number, as the match is exact and a longer text
            // would not be found.
            choose(d->lbxLabels, QStringLiteral("L7159"));
            ok = shoot(d, folder, QStringLiteral("labels-4-unknown")) && ok;
            // Returns to a label with a known sheet, so that OK builds the design for the last
            // shot from it.
            d->cbxLabelProducts->setCurrentIndex(d->cbxLabelProducts->findText(QStringLiteral("Avery Standard")));
            d->FillLabels();
            choose(d->lbxLabels, QStringLiteral("5160 - Address"));
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        window->RunWizard(TppWizardClass::Of<TppLabelTemplateWizard>());
        ok = shoot(window, folder, QStringLiteral("labels-5-design")) && ok;
        // Frees the form and the components it owns while the units are still initialized;
        // finalizeUnits must come after.
        form->free();
    }
    vcl::finalizeUnits();
    return ok ? 0 : 1;
}
