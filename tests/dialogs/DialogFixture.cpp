// tests/dialogs/DialogFixture.cpp
#include "tests/dialogs/DialogFixture.h"

#include "core/ppGroup.h"
#include "designer/ppDsgner.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/UdlFile.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace dlgtest {

// Builds a small customers report afresh for each test and plays the user who works the dialogs
// opened on it. SetUp installs the recording runner, then makes the form, the report with its
// bands, and the open pipeline; label, dbText and group add to that form and draw their names from
// one shared counter. Modal calls block, so a script has to be queued before the dialog is shown,
// and it runs inside the dialog's own event loop. The mouse and keyboard helpers work on windows
// that are already shown.
int RecordingRunner::messageBox(const vcl::MessageRequest &aRequest)
{
    messages << aRequest.text;
    return vcl::mrOk;
}

bool RecordingRunner::fileDialog(const vcl::FileDialogRequest &aRequest, vcl::FileDialogResult &aResult)
{
    lastFileRequest = aRequest;
    // An empty fileName means the user cancelled: aResult stays untouched, but the request is
    // already recorded and can still be checked.
    if (fileName.isEmpty())
        return false;
    aResult.fileName = fileName;
    return true;
}

void chooseMenuItem(TppDesignerWindow *aWindow, const char *aMenu, const char *aItem)
{
    QMenu *menu = aWindow->MenuItem(QLatin1String(aMenu))->menu();
    // popup() returns at once where exec() would block, so the click below can be sent from here.
    menu->popup(aWindow->mapToGlobal(QPoint(40, 40)));
    QCoreApplication::processEvents();
    QAction *item = aWindow->MenuItem(QLatin1String(aItem));
    // The click goes by position, so aItem must be a direct entry of aMenu. A dialog that the item
    // runs modally blocks in here; its script must be queued beforehand.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void clickAsUser(QAbstractButton *aButton, testsupport::RealMessageBoxes &aBoxes)
{
    QWidget *top = aButton->window();
    QWindow *window = top->windowHandle();
    // On failure this leaves only this helper; the calling test carries on.
    ASSERT_NE(window, nullptr) << "the button's window is not shown";
    const QPoint at = aButton->mapTo(top, aButton->rect().center());
    bool released = false;
    // Called by the box when it shows or after the hold below, whichever is first; the flag keeps
    // the second call from sending another release.
    auto release = [&] {
        if (released)
            return;
        released = true;
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    };
    // Set before the press, because a box may come up while the press is still being handled.
    aBoxes.onShown = release;
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::qWait(100);
    release();
    QTest::qWait(150);
    // The lambda refers to locals of this call, so it must not outlive it.
    aBoxes.onShown = nullptr;
    // A box that closed leaves no window active here; on the desktop the window it belonged to
    // becomes active again.
    if (top->isVisible() && !QApplication::activeWindow())
        QApplication::setActiveWindow(top);
}

void typeOver(QLineEdit *aEdit, const QString &aText)
{
    aEdit->setFocus();
    // With everything selected the first key replaces the old text. An empty aText sends no key
    // and leaves the old text in place.
    aEdit->selectAll();
    QTest::keyClicks(aEdit, aText);
}

int DialogFixture::runModal(vcl::Form *aForm, const std::function<void()> &aScript)
{
    // The zero timer fires only when an event loop runs, which is the one showModal starts. With
    // aForm as context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, aForm, [aForm, aScript] {
        aScript();
        // The script must leave aForm alive, as its result is read here.
        if (aForm->modalResult() == vcl::mrNone && aForm->isModal()) {
            ADD_FAILURE() << "the dialog stayed open";
            aForm->setModalResult(vcl::mrCancel);
        }
    });
    return aForm->showModal();
}

void DialogFixture::SetUp()
{
    vcl::ModalRunner::setCurrent(&runner);
    form = vcl::make<vcl::Component>();
    form->setName(QStringLiteral("Form1"));
    report = vcl::make<TppReport>(form);
    report->setName(QStringLiteral("ppReport1"));
    auto band = [this](const vcl::ClassInfo &aClass, const QString &aName) {
        auto *b = static_cast<TppBand *>(aClass.newInstance(form));
        b->setName(aName);
        b->SetReport(report);
        return b;
    };
    header = band(TppHeaderBand::staticClassInfo(), QStringLiteral("ppHeaderBand1"));
    detail = band(TppDetailBand::staticClassInfo(), QStringLiteral("ppDetailBand1"));
    footer = band(TppFooterBand::staticClassInfo(), QStringLiteral("ppFooterBand1"));

    auto *connection = vcl::make<vcl::db::SqlConnection>(form);
    // The database lies in the fixture's temporary folder, so each test starts without a customers
    // table; the path is quoted to stay one value in the connection string.
    connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                    vcl::db::InitString::quote(m_folder.filePath(QStringLiteral("customers.db"))));
    connection->open();
    QSqlQuery q(connection->database());
    for (const char *sql : {"CREATE TABLE customers (Name VARCHAR(40), City VARCHAR(40), Country VARCHAR(40))",
                            "INSERT INTO customers VALUES ('Ann', 'Lyon', 'France')",
                            "INSERT INTO customers VALUES ('Bo', 'Oslo', 'Norway')",
                            "INSERT INTO customers VALUES ('Cy', 'Paris', 'France')",
                            "INSERT INTO customers VALUES ('Di', 'Bergen', 'Norway')"})
        if (!q.exec(QString::fromUtf8(sql)))
            ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
    auto *query = vcl::make<vcl::db::SqlQuery>(form);
    query->setConnection(connection);
    // Ordered by Country, the rows come as Ann, Cy, Bo, Di, so Country changes once, between Cy
    // and Bo. In insertion order it would change at every row.
    query->sql()->setText(QStringLiteral("select * from customers order by Country, Name"));
    auto *source = vcl::make<vcl::db::DataSource>(form);
    source->setDataSet(query);
    pipeline = vcl::make<TppDBPipeline>(form);
    pipeline->setName(QStringLiteral("plCustomers"));
    pipeline->SetUserName(QStringLiteral("Customers"));
    pipeline->SetDataSource(source);
    pipeline->Open();
    report->SetDataPipeline(pipeline);
}

void DialogFixture::TearDown()
{
    // The form goes while the runner is still installed and before m_folder's destructor removes
    // the database folder.
    form->free();
    vcl::ModalRunner::setCurrent(nullptr);
}

TppLabel *DialogFixture::label(const QString &aUserName, TppBand *aBand)
{
    auto *c = vcl::make<TppLabel>(form);
    // The counter is shared by all kinds of component: a label, then a DB text, get ppLabel1 and
    // ppDBText2.
    c->setName(QStringLiteral("ppLabel%1").arg(++m_names));
    c->SetUserName(aUserName);
    c->SetCaption(aUserName);
    c->SetBand(aBand);
    return c;
}

TppDBText *DialogFixture::dbText(const QString &aUserName, const QString &aField, TppBand *aBand)
{
    auto *c = vcl::make<TppDBText>(form);
    c->setName(QStringLiteral("ppDBText%1").arg(++m_names));
    c->SetUserName(aUserName);
    c->SetDataPipeline(pipeline);
    c->SetDataField(aField);
    c->SetBand(aBand);
    return c;
}

TppGroup *DialogFixture::group(const QString &aField)
{
    auto *g = vcl::make<TppGroup>(form);
    g->setName(QStringLiteral("ppGroup%1").arg(++m_names));
    g->SetReport(report);
    g->SetBreakName(aField);
    g->SetDataPipeline(pipeline);
    // Header first, then footer, each with its own number: a group named ppGroup3 gets
    // ppGroupBand4 and ppGroupBand5.
    for (const vcl::ClassInfo *kind : {&TppGroupHeaderBand::staticClassInfo(), &TppGroupFooterBand::staticClassInfo()}) {
        auto *band = static_cast<TppGroupBand *>(kind->newInstance(form));
        band->setName(QStringLiteral("ppGroupBand%1").arg(++m_names));
        band->SetGroup(g);
    }
    return g;
}

} // namespace dlgtest
