// tests/app/Unit1Test.cpp
// The main window's five actions, driven headless: message boxes answer from a script, the data
// link dialog is worked through its widgets, and the report hand-over records what it is asked.
#include "app/ProgramLanguage.h"
#include "app/ReportHandOver.h"
#include "app/Unit1.h"
#include "components/ppCtrls.h"
#include "components/ppVar.h"
#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppDB.h"
#include "core/ppGroup.h"
#include "core/ppDesignCtrlIntf.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "output/ppDrwCmd.h"
#include "output/ppPrnDev.h"
#include "designer/ppDataSettings.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppEndUsr.h"
#include "designer/ppTmplDlg.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/DataLinkDialog.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/UdlFile.h"
#include "samples/SampleLayouts.h"
#include "tests/support/TemplateErrorAnswers.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QStyle>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QFileDialog>
#include <QTranslator>
#include <QMenu>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

const QString kConnectError = QStringLiteral("数据库连接错误！");
const QString kNothingToDesign = QStringLiteral("没有要设计的格式！");
const QString kDesignFailed = QStringLiteral("格式设计失败！");
// The name as the list box shows it: one double quote, then a whole statement. makeDatabase
// creates the table with that quote doubled, as SQL asks. If opening it put the name into a query
// unquoted, report_formats could be dropped, which is why MainWindowOpen counts that table's rows
// afterwards.
const QString kHostileTable = QStringLiteral("x\"; DROP TABLE report_formats; --");

// Kept apart from RecordingHandOver because the form takes the hand-over object by unique_ptr. The
// fixture holds the log, so a test can still read it whatever the form does with the object.
struct HandOverLog
{
    QStringList calls;
    // The short step name ("columns", "name", "load", "print" or "designer") that is to throw.
    // Empty means that no step fails, since no step has an empty name.
    QString failAt;
};

// Takes the place of the real report hand-over, so the design action can be followed without
// loading a template or opening the designer. Each override goes through step(), which makes the
// log one ordered list of calls with their arguments.
class RecordingHandOver : public ReportHandOver
{
public:
    explicit RecordingHandOver(HandOverLog &log) : m_log(log) {}
    void setTemplateColumns(const QString &nameField, const QString &templateField) override
    {
        step("columns", QStringLiteral("columns(%1,%2)").arg(nameField, templateField));
    }
    void setTemplateName(const QString &name) override { step("name", QStringLiteral("name(%1)").arg(name)); }
    void loadTemplateFromDatabase() override { step("load", "load"); }
    void setAllowPrintToFile(bool allow) override { step("print", allow ? "allowPrintToFile" : "denyPrintToFile"); }
    void showDesignerModal() override { step("designer", "designer"); }

private:
    // Logs the call before it may throw, so the failing step is the last entry of the log. With
    // failAt "load" the log ends in "load", and neither "allowPrintToFile" nor "designer" follows.
    void step(const QString &name, const QString &call)
    {
        m_log.calls << call;
        if (m_log.failAt == name)
            throw vcl::EInvalidOperation(QStringLiteral("the %1 step failed on purpose").arg(name));
    }
    HandOverLog &m_log;
};

// Builds the exact bytes expected of a data link file: the mark FF FE, the section line, the
// comment, then init, with CR LF line ends. The caller must pass init already quoted where a value
// needs it.
QByteArray utf16Udl(const QString &init)
{
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + init + "\r\n";
    // utf16() gives the units in the machine's own byte order, so this matches the FF FE mark on a
    // little-endian machine. Each unit takes two bytes, hence size() * 2.
    return QByteArrayLiteral("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Gives each test a fresh form, a program folder of its own and lists that collect what would
// otherwise need a user: message texts in messages, exceptions that reach the application in
// errors, designer windows in designerShows and designerWindows. A test clicks the form's buttons
// and then reads these lists.
class MainWindow : public ::testing::Test
{
protected:
    // The presenters go in before the form is made, so a message or exception raised while it is
    // being built is collected too. Both capture this, so TearDown has to take them out again.
    void SetUp() override
    {
        // A question whether to save is answered No, as by a user who only looked.
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            // A box that offers No gets No, so a question about saving never writes anything by
            // itself. A box without a No button gets OK.
            return int(r.buttons.contains(vcl::mbNo) ? vcl::mrNo : vcl::mrOk);
        });
        // Exceptions that reach the application's handler land here instead of in a box, so a test
        // that expects none has to check that errors is empty.
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &text) { errors << text; });
        form = vcl::make<TForm1>(nullptr);
        // The form looks for sql.udl in this folder. With a temporary folder for each test, a link
        // written by one test cannot be seen by the next.
        form->setProgramFolder(folder.path());
        // The designer runs modally: each time it shows, the user looks and closes it again.
        designer = dynamic_cast<TppDesigner *>(form->findComponent("ppDesigner1"));
        ASSERT_NE(designer, nullptr);
        // Runs on each showing, from inside the window's own show. The window is noted here, since
        // the click on Button4 does not return until the designer has been closed again.
        designer->OnShow.bind([this](vcl::Object *sender) {
            auto *window = dynamic_cast<TppDesignerWindow *>(sender);
            ASSERT_NE(window, nullptr);
            designerShows << window->caption();
            designerWindows << window;
            // The hook runs before the close below is queued. A zero timer that the hook starts is
            // therefore handled first, which is how tests work in the open designer before the
            // fixture closes it. Swapping these two steps would close the window under them.
            if (onDesignerShown)
                onDesignerShown(window);
            // Queued instead of called, because the window is still being shown at this point. The
            // window is also the timer's context, so the close is dropped if the window is
            // destroyed first.
            QTimer::singleShot(0, window, [window] { window->closeForm(); });
        });
    }
    void TearDown() override
    {
        // The form goes first, while the presenters still catch whatever it reports on its way
        // out. They are removed afterwards because their captures point into this fixture.
        form->free();
        vcl::setMessagePresenter(nullptr);
        vcl::Application::setExceptionPresenter(nullptr);
    }

    /// A database with a table of formats, tables with awkward names and a view, named by an
    /// sql.udl in the window's program folder.
    void makeDatabase()
    {
        // The extra block below matters: the QSqlDatabase and QSqlQuery objects must be gone
        // before removeDatabase, because Qt complains of a connection still in use and breaks its
        // queries otherwise.
        const QString file = folder.filePath("formats.db");
        {
            // A named connection leaves Qt's default connection alone. The name is free again
            // after removeDatabase, so the next test can use it.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString &sql : {
                     // The rows are chosen for later tests. Row 1 holds a template with no closing
                     // "end", which must fail to load. The names of rows 2 and 3 differ only in
                     // case, so a look-up that ignored case could take 'ABC' for 'abc'.
                     QStringLiteral("CREATE TABLE report_formats (id INTEGER PRIMARY KEY, format_name VARCHAR(40), format_body TEXT)"),
                     QStringLiteral("INSERT INTO report_formats VALUES (1, '月报', 'object ppReport1: TppReport'), (2, 'ABC', 'a'), (3, 'abc', 'b')"),
                     QStringLiteral("CREATE TABLE \"order lines\" (id INTEGER, qty INTEGER)"),
                     QStringLiteral("INSERT INTO \"order lines\" VALUES (1, 5), (2, 6)"),
                     QStringLiteral("CREATE TABLE \"x\"\"; DROP TABLE report_formats; --\" (id INTEGER)"),
                     QStringLiteral("CREATE TABLE empty (id INTEGER)"),
                     QStringLiteral("CREATE VIEW v_formats AS SELECT format_name FROM report_formats")})
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase("fixture");
        // quote() protects a path that holds characters with a meaning in the init string. The
        // link is written last, when the database file is complete and its connection closed.
        writeUdl("Provider=SQLite;Data Source=" + vcl::db::InitString::quote(file));
    }
    /// A copy of the bundled sample database (folnex.db) in the window's program folder, changed by
    /// `statements`, named by its sql.udl; the bundled one beside the program stays as it is.
    void useSampleCopy(const QStringList &statements = {})
    {
        // An ASSERT here ends only this helper, not the test that called it. Callers that pass
        // statements therefore wrap the call in ASSERT_NO_FATAL_FAILURE, so they do not go on with
        // a half-prepared database.
        const QString file = folder.filePath("folnex.db");
        ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/folnex.db", file));
        // QFile::copy carries the source's permissions over. Without this step a read-only bundled
        // file would give a copy that refuses the updates below and the saves a test makes later.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sample-copy");
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // Run in order on one connection, so a later statement can rely on an earlier one,
            // such as an INSERT into a table just created. The first failure stops the loop and
            // shows the SQL with the driver's reason.
            for (const QString &sql : statements)
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("sample-copy");
        writeUdl("Provider=SQLite;Data Source=" + vcl::db::InitString::quote(file));
    }
    void writeUdl(const QString &init)
    {
        // Replaces whatever sql.udl was there. The QFile is closed, and so flushed, when it goes
        // out of scope at the end of this function, so the form reads a complete file afterwards.
        QFile udl(folder.filePath("sql.udl"));
        ASSERT_TRUE(udl.open(QIODevice::WriteOnly));
        udl.write(utf16Udl(init));
    }
    // The path that most tests start with: Button2 connects and fills the list, then Button3 opens
    // the entry that is current in it. It connects anew on each call, so it can also be used to
    // switch tables in the middle of a test.
    void connectAndOpen(const QString &table)
    {
        form->Button2->click();
        // MatchExactly keeps "orders" from also finding "order_lines" or "order_totals". A missing
        // or doubled entry stops here, before Button3 could open the wrong table.
        const auto found = form->CheckListBox1->findItems(table, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << table.toStdString();
        form->CheckListBox1->setCurrentItem(found.first());
        form->Button3->click();
    }
    // Has to be called before Button4 is clicked, otherwise the real hand-over runs. The log is
    // returned by reference so a test can set failAt in the same statement.
    HandOverLog &recordHandOver()
    {
        form->setReportHandOver(std::make_unique<RecordingHandOver>(handOver));
        return handOver;
    }
    // The entries in the order the list shows them, so a comparison with a QStringList checks the
    // order as well as the names.
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < form->CheckListBox1->count(); ++i)
            names << form->CheckListBox1->item(i)->text();
        return names;
    }

    // Deleted with its files when the fixture is destroyed, which is after TearDown has freed the
    // form that may still have the database open.
    QTemporaryDir folder;
    TForm1 *form = nullptr;
    // Belongs to the form, which finds it by name; it must not be freed here and is no longer
    // valid once TearDown has freed the form.
    TppDesigner *designer = nullptr;
    QStringList designerShows;
    // Kept as pointers so a test can tell whether a second request showed the same window again or
    // a new one.
    QList<TppDesignerWindow *> designerWindows;
    // Called inside the designer's OnShow, before the fixture queues its close. Tests bind lambdas
    // that capture their own locals by reference, so the designer must be closed before the test
    // body returns.
    std::function<void(TppDesignerWindow *)> onDesignerShown;
    HandOverLog handOver;
    QStringList messages;
    QStringList errors;
};

// ---- set up connection: the data link dialog

/// Presses "设置连接" and, once the data link dialog is up, lets `user` work it; a dialog the user
/// left open is cancelled. Answers whether the dialog came up.
bool runDataLinkDialog(TForm1 *form, const std::function<void(vcl::db::DataLinkDialog *)> &user)
{
    // The click on Button1 does not return until the dialog is closed, so everything the user does
    // has to happen in the timer's callback, which the dialog's own event loop calls. The function
    // then answers whether that callback found a dialog.
    bool shown = false;
    // A timer of this call's own: when no dialog comes up, it must not fire later in another test.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        vcl::db::DataLinkDialog *dialog = nullptr;
        // Hidden top-level widgets are passed over, so a dialog left from an earlier call but no
        // longer visible is not taken for the new one.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<vcl::db::DataLinkDialog *>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        shown = true;
        user(dialog);
        // mrNone means that user pressed neither OK nor Cancel, for instance because an ASSERT
        // left the lambda early. Without this click the dialog would stay open and the click on
        // Button1 would never return.
        if (dialog->isModal() && dialog->modalResult() == vcl::mrNone)
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    // Started before the click, since nothing after the click runs until the dialog is gone. If no
    // dialog opens and no event loop runs, the timer is destroyed on return without having fired.
    timer.start(0);
    form->Button1->click();
    return shown;
}

/// Replaces the edit's text as a user does: select all, type.
void retype(QLineEdit *edit, const QString &text)
{
    // Selecting all makes the first typed key replace the old text. An empty text sends no key at
    // all, so it needs the Delete key to clear the edit.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

/// An SQLite database at `path` holding one empty table.
void makeSQLiteFile(const QString &path, const QString &table)
{
    {
        // SQLite creates the file when it is opened and the table is written. The table name goes
        // into the statement unquoted, so callers must pass one that is valid as a bare
        // identifier.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "data-link-fixture");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // The query is a temporary that ends with this statement, so no query is left on the
        // connection when it is removed below.
        ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE " + table + " (id INTEGER)"));
    }
    QSqlDatabase::removeDatabase("data-link-fixture");
}

// A missing or unreadable file gives an empty array, the same as an empty file. Comparisons
// against expected bytes therefore fail for a missing file instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Follows one link through the dialog: shown as stored, tested with success, tested with a missing
// file, then changed and accepted. In between it checks that the Test button leaves sql.udl alone
// and that only OK writes it.
TEST_F(MainWindow, SetUpConnectionEditsTheSQLiteLinkInTheDataLinkDialog)
{
    makeDatabase();
    const QString other = folder.filePath("other.db");
    makeSQLiteFile(other, "报表格式");
    const QString udl = folder.filePath("sql.udl");
    // Runs while the dialog is open. An ASSERT inside it leaves only the lambda; runDataLinkDialog
    // then cancels the dialog and the checks after it still run.
    const bool shown = runDataLinkDialog(form, [&](vcl::db::DataLinkDialog *d) {
        EXPECT_EQ(d->caption(), QStringLiteral("数据链接属性"));
        // It shows what the file says: an SQLite file, nothing to log in with.
        EXPECT_EQ(d->cbxProvider->currentText(), "SQLite");
        // makeDatabase wrote the path through quote(); the dialog has to show the plain value,
        // without any quoting.
        EXPECT_EQ(d->edtDataSource->text(), folder.filePath("formats.db"));
        EXPECT_FALSE(d->edtUserName->isEnabled());
        EXPECT_FALSE(d->edtPassword->isEnabled());
        EXPECT_FALSE(d->edtOdbc->isEnabled());
        QTest::mouseClick(d->btnTest, Qt::LeftButton);
        // The messages are compared as a whole, so a second box or a different text would fail
        // here. The next Test click adds its message to the same list, which is why it is read as
        // messages[1].
        EXPECT_EQ(messages, QStringList{"测试连接成功."});
        retype(d->edtDataSource, folder.filePath("gone.db"));
        QTest::mouseClick(d->btnTest, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[1], "测试连接失败:\nThe database file " + folder.filePath("gone.db") + " does not exist");
        // The expected path is not quoted, which holds as long as the temporary folder's path
        // needs no quotes.
        EXPECT_EQ(fileBytes(udl), utf16Udl("Provider=SQLite;Data Source=" + folder.filePath("formats.db")))
            << "testing writes nothing";
        retype(d->edtDataSource, other);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
        EXPECT_EQ(d->modalResult(), vcl::mrOk);
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(" ").toStdString();
    // Windows' form stays: UTF-16LE with its byte order mark, the section line, the comment, CR LF.
    EXPECT_EQ(fileBytes(udl), utf16Udl("Provider=SQLite;Data Source=" + other));
    // Connecting again proves that the form uses the link just written: other.db holds one table,
    // while formats.db would list five entries.
    form->Button2->click();
    EXPECT_EQ(listed(), QStringList{"报表格式"});
}

// Two ways to end without a write: Cancel after an edit, and a file the dialog refuses to open. In
// both cases the bytes are compared, so even a rewrite in another encoding would be noticed.
TEST_F(MainWindow, SetUpConnectionCancelledOrOnAnUnreadableFileWritesNothing)
{
    makeDatabase();
    const QString udl = folder.filePath("sql.udl");
    const QByteArray before = fileBytes(udl);
    ASSERT_TRUE(runDataLinkDialog(form, [&](vcl::db::DataLinkDialog *d) {
        retype(d->edtDataSource, "elsewhere.db");
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(fileBytes(udl), before);

    // Big-endian UTF-16 is not a data link file: the dialog says so and leaves the file alone.
    const QString text = "[oledb]\r\nProvider=SQLite;Data Source=x.db\r\n";
    // The encoder writes no byte order mark unless asked to, so FE FF is put in front by hand.
    QStringEncoder toUtf16BE(QStringEncoder::Utf16BE);
    const QByteArray bigEndian = QByteArrayLiteral("\xFE\xFF") + QByteArray(toUtf16BE.encode(text));
    {
        QFile file(udl);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bigEndian);
    }
    // Clears what the first dialog may have said, so the count of one below belongs to the refusal
    // alone.
    messages.clear();
    // The lambda does nothing because it should not be called at all: the click has to end in a
    // message, and the result false says that no dialog appeared.
    EXPECT_FALSE(runDataLinkDialog(form, [](vcl::db::DataLinkDialog *) {}));
    ASSERT_EQ(messages.size(), 1);
    // The reason reads in Chinese, as the rest of the message does.
    EXPECT_EQ(messages[0], QStringLiteral("无法读取数据链接文件:\n数据链接文件是大端 UTF-16 编码; 数据链接文件应是带字节顺序标记的 "
                                          "UTF-16 小端编码 (Windows 写它的格式) 或 UTF-8"));
    EXPECT_EQ(fileBytes(udl), bigEndian);
}

// There is no sql.udl at the start. The dialog has to open with SQLite chosen and no data source,
// and OK has to create the file in the UTF-16 form with its mark and comment.
TEST_F(MainWindow, SetUpConnectionMakesAMissingDataLinkFileAsWindowsDoes)
{
    const QString db = folder.filePath("new.db");
    makeSQLiteFile(db, "t");
    ASSERT_TRUE(runDataLinkDialog(form, [&](vcl::db::DataLinkDialog *d) {
        EXPECT_EQ(d->cbxProvider->currentText(), "SQLite");
        EXPECT_EQ(d->edtDataSource->text(), "");
        QTest::keyClicks(d->edtDataSource, db);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    }));
    EXPECT_EQ(fileBytes(folder.filePath("sql.udl")), utf16Udl("Provider=SQLite;Data Source=" + db));
    // The new file is then read by the connect action, which shows that what the dialog writes can
    // also be read back.
    form->Button2->click();
    EXPECT_EQ(listed(), QStringList{"t"});
}

// ODBC: a data source name or a connection string of the driver's own, with a login; the failed
// test names what the driver manager said, never the password.
TEST_F(MainWindow, SetUpConnectionWritesAnOdbcLinkWithItsConnectionString)
{
    // The starting link has a data source name and no login, plus a Persist Security Info setting
    // the test does not touch. That setting has to come through the edit unchanged.
    writeUdl("Provider=MSDASQL.1;Persist Security Info=False;Data Source=old");
    ASSERT_TRUE(runDataLinkDialog(form, [&](vcl::db::DataLinkDialog *d) {
        EXPECT_EQ(d->cbxProvider->currentText(), "ODBC");
        EXPECT_EQ(d->edtDataSource->text(), "old");
        EXPECT_TRUE(d->edtOdbc->isEnabled());
        EXPECT_FALSE(d->edtCatalog->isEnabled());
        // The data source name is emptied because the connection string below names its own. An
        // emptied field must vanish from the saved link, not stay behind as "Data Source=".
        retype(d->edtDataSource, "");
        QTest::keyClicks(d->edtOdbc, "DSN=folionex_nowhere;DATABASE=sales");
        QTest::keyClicks(d->edtUserName, "rep");
        QTest::keyClicks(d->edtPassword, "Topsecret99");
        QTest::mouseClick(d->btnTest, Qt::LeftButton);
        // The data source named here is one that should not exist, so the connection test has to
        // fail. The message is then searched for the password typed above.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("测试连接失败:\n")) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("Topsecret99")) << messages[0].toStdString();
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    }));
    // The login is stored in the file, unlike in the message. The extended properties are set in
    // quotes because their value holds semicolons and equals signs that would otherwise read as
    // further settings.
    EXPECT_EQ(fileBytes(folder.filePath("sql.udl")),
              utf16Udl("Provider=MSDASQL.1;Persist Security Info=False;User ID=rep;Password=Topsecret99;"
                       "Extended Properties=\"DSN=folionex_nowhere;DATABASE=sales\""));
}

// A hand-written UTF-8 file for PostgreSQL: its encoding, line breaks, comment and the settings
// the dialog does not show stay; the failed test shows the server's message without the password.
TEST_F(MainWindow, SetUpConnectionEditsAPostgreSQLLinkAgainstTheServer)
{
    // The server comes from the environment. Without one the test is skipped, not failed, so the
    // suite also runs on a machine that has no PostgreSQL.
    const QString pg = testsupport::postgresInitString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no test PostgreSQL server (FOLIONEX_TEST_PG)";
    const vcl::db::InitString server = vcl::db::InitString::parse(pg);
    QString host = server.value("Data Source");
    if (server.contains("Port"))
        host += ':' + server.value("Port");
    const QString udl = folder.filePath("sql.udl");
    {
        QFile file(udl);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Differs from the form Windows writes in each respect the edit has to preserve: UTF-8
        // without a mark, LF line ends, no section line, a comment of its own and a Lock Timeout
        // that the dialog has no field for.
        file.write("; written by hand\nProvider=SQLite;Data Source=old.db;Lock Timeout=9\n");
    }
    // The semicolon and the double quote force quoting in the saved link. The second connection
    // test succeeds with this made-up password, so the server has to be one that does not check
    // it.
    const QString password = QStringLiteral("Geheim-42;\"x");
    ASSERT_TRUE(runDataLinkDialog(form, [&](vcl::db::DataLinkDialog *d) {
        d->cbxProvider->setFocus();
        // One step down from the SQLite entry that the file selects reaches PostgreSQL, so this
        // relies on the order of the provider list.
        QTest::keyClick(d->cbxProvider, Qt::Key_Down);
        EXPECT_EQ(d->cbxProvider->currentText(), "PostgreSQL");
        EXPECT_TRUE(d->edtCatalog->isEnabled());
        EXPECT_TRUE(d->edtPassword->isEnabled());
        EXPECT_FALSE(d->edtOdbc->isEnabled());
        EXPECT_EQ(d->edtPassword->echoMode(), QLineEdit::Password);
        retype(d->edtDataSource, host);
        // The first attempt names a catalogue that does not exist, to provoke an error from the
        // server itself. Its message has to name the catalogue but not the password.
        QTest::keyClicks(d->edtCatalog, "no_such_catalogue");
        QTest::keyClicks(d->edtUserName, server.value("User ID"));
        QTest::keyClicks(d->edtPassword, password);
        QTest::mouseClick(d->btnTest, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("测试连接失败:\n")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("no_such_catalogue")) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("Geheim")) << messages[0].toStdString();
        // Only the catalogue is corrected, so the success that follows shows that the other fields
        // were right in the failed attempt as well.
        retype(d->edtCatalog, server.value("Initial Catalog"));
        QTest::mouseClick(d->btnTest, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[1], "测试连接成功.");
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    }));
    // Provider and Data Source are replaced where they stood, Lock Timeout keeps its place, and
    // the new settings are added at the end. The password is put in single quotes because it holds
    // a double quote itself.
    const QString expected = "; written by hand\nProvider=PostgreSQL;Data Source=" + vcl::db::InitString::quote(host) +
                             ";Lock Timeout=9;Initial Catalog=" + server.value("Initial Catalog") +
                             ";User ID=" + server.value("User ID") + ";Password='Geheim-42;\"x'\n";
    EXPECT_EQ(fileBytes(udl), expected.toUtf8()) << "UTF-8 without a byte order mark, LF, as it was";
    form->Button2->click();
    // Still the two messages from the Test button: a failed connect would have added a third.
    EXPECT_TRUE(messages.size() == 2) << messages.join(" | ").toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(" ").toStdString();
}

TEST_F(MainWindow, ConnectListsTheTablesThenTheViews)
{
    makeDatabase();
    form->Button2->click();
    // By name alone "v_formats" would come before the table whose name starts with "x". Its place
    // at the end shows that tables are listed first and views after them.
    EXPECT_EQ(listed(), (QStringList{"empty", "order lines", "report_formats", kHostileTable, "v_formats"}));
    EXPECT_TRUE(messages.isEmpty());
    form->Button2->click(); // connecting again fills the list afresh
    EXPECT_EQ(listed().size(), 5);
}

// One way for the connect action to fail. The instances differ only in the sql.udl they write, and
// the test body expects the same message for each of them.
struct ConnectFailureCase
{
    const char *name;
    const char *udl; // null: no sql.udl; "%1" is the folder
    // GoogleTest finds this function through the argument's type and prints the case by its name
    // instead of dumping the bytes of the struct.
    friend void PrintTo(const ConnectFailureCase &c, std::ostream *os) { *os << c.name; }
};
// Covers a missing link, a missing database file, a server that cannot be reached and a provider
// nobody knows. Two of the links carry a password, which the test then looks for in the log. Port
// 1 is expected to have no listener, so that connection is refused quickly.
const ConnectFailureCase kConnectFailures[] = {
    {"NoDataLinkFile", nullptr},
    {"MissingDatabaseFile", "Provider=SQLite;Data Source=%1/gone.db"},
    {"UnreachableServer", "Provider=PostgreSQL;Data Source=127.0.0.1:1;Connect Timeout=5;User ID=u;Password=s3cret"},
    {"UnknownProvider", "Provider=Folio.OLEDB.9;Password=s3cret"},
};

class MainWindowConnectFailure : public MainWindow, public ::testing::WithParamInterface<ConnectFailureCase> {};

TEST_P(MainWindowConnectFailure, ShowsTheOneMessageAndKeepsTheList)
{
    // A null udl leaves the folder without a data link file, which is the case itself and not an
    // omission.
    if (GetParam().udl)
        writeUdl(QString::fromUtf8(GetParam().udl).arg(folder.path()));
    // Stands for a list filled by an earlier connection. A failed connect must not empty it, so
    // the list has to hold just this entry afterwards.
    form->CheckListBox1->addItem("kept");
    ::testing::internal::CaptureStderr();
    form->Button2->click();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, QStringList{kConnectError});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(listed(), QStringList{"kept"});
    // The cause may be logged on stderr, but not the password that was in the link.
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowConnectFailure, ::testing::ValuesIn(kConnectFailures),
                         [](const auto &i) { return std::string(i.param.name); });

/// A server on the loopback address that takes every connection and never says a word: the
/// kernel completes the handshake for the listening socket, nobody reads or answers.
class SilentServer
{
public:
    // Leaves the port at 0 when a step fails, and the tests check for that before they use the
    // server. A constructor cannot use ASSERT, so this is how a failure is passed on.
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The address has port 0, which lets the kernel pick a free one; getsockname then reads
        // back which port it was. The calls are chained with ||, so they run in this order and the
        // first failure stops the rest.
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        // Also closes a socket whose bind or listen failed, since m_socket is set before those
        // steps.
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

/// A click as the window system delivers it: queued, and handed on when the program takes input.
void clickThroughTheWindowSystem(QWidget *target)
{
    // The window must have been shown before: until then it has no native window, and
    // windowHandle() would give null.
    QWindow *window = target->window()->windowHandle();
    const QPointF at = target->mapTo(target->window(), target->rect().center());
    const QPointF global = target->mapToGlobal(target->rect().center());
    // Sends the press with the left button down and the release with no button down, as a real
    // click reports its state. Asynchronous delivery puts both in the queue, so the caller returns
    // before the target has seen them.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, at, global, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
            type);
}

/// Counts the paint events a widget gets while `busy` says the click is still at work.
class PaintCounter : public QObject
{
public:
    // Must be set before the counter is installed as an event filter, because calling an empty
    // std::function throws on the first paint.
    std::function<bool()> busy;
    int paintedWhileBusy = 0;

protected:
    // Sees only the events of the object it is installed on, so paints of child widgets do not
    // count. The result false lets the event go on, so the window is still painted as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && busy())
            ++paintedWhileBusy;
        return false;
    }
};

// The server accepts the connection but never answers, so only the connect timeout can end the
// wait. The test checks that the wait is bounded, that the window is repainted during it, that a
// click on another button has no effect, and that the list and the connection state stay as they
// were.
TEST_F(MainWindow, ASilentServerIsGivenUpOnInTimeWhileTheWindowKeepsPainting)
{
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    writeUdl(QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:%1;Connect Timeout=2;User ID=u;Password=s3cret")
                 .arg(server.port()));
    form->CheckListBox1->addItem("kept");
    // The window has to be on screen: a hidden one gets no paint events, and
    // clickThroughTheWindowSystem needs its native window.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    bool clicked = false;
    PaintCounter counter;
    // The click counts as at work from the moment clicked is set until the failure message
    // arrives. Paints from showing the window or from after the message are left out.
    counter.busy = [&] { return clicked && messages.isEmpty(); };
    form->installEventFilter(&counter);
    // While the click waits for the server, the window is asked to repaint now and then.
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, form, [this] { form->update(); });
    // Over a wait of two seconds this asks for about ten repaints. The check below wants more than
    // two, which leaves room for a slow machine but still fails if painting stops.
    repaint.start(200);
    // A click on 设计报表 meanwhile is refused: it would act on the connection half made.
    QTimer::singleShot(500, form, [this] { clickThroughTheWindowSystem(form->Button4); });
    QElapsedTimer clock;
    clock.start();
    clicked = true;
    // Does not return until the connect action has given up, so the elapsed time below is the
    // length of the wait. The timers started above fire during it.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    const qint64 waited = clock.elapsed();
    repaint.stop();
    form->removeEventFilter(&counter);
    // If the click on Button4 had only been held back, it would be delivered now and add a message
    // about nothing to design. The exact comparison of messages below would then fail.
    QTest::qWait(100);
    // The lower bound lies under the two-second timeout and shows that the action really waited. A
    // connection refused at once would come out close to zero.
    EXPECT_GE(waited, 1500);
    EXPECT_LT(waited, 10000) << "the connect timeout bounds the wait";
    EXPECT_GT(counter.paintedWhileBusy, 2) << "the window painted while it waited";
    EXPECT_EQ(messages, QStringList{kConnectError + QStringLiteral("\n\n数据库服务器127.0.0.1:%1在2秒内没有应答.")
                                                        .arg(server.port())});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(" ").toStdString();
    EXPECT_EQ(listed(), QStringList{"kept"});
    EXPECT_FALSE(form->db_old->connected());
}

/// How the user ends the program while 连接数据 waits for the server: each goes through the window
/// system's queue, as a real click or a click on the title bar's close does.
struct LeaveCase
{
    const char *name;
    // Called once the connect action has been waiting for half a second. It must only queue its
    // event, as a direct call would run outside the path that a real user's click takes.
    std::function<void(TForm1 *)> leave;
};

// The program's own exit button and the close button of the window. Both use asynchronous
// delivery, so the waiting action has to fetch the event from the queue by itself.
const LeaveCase kLeaveCases[] = {
    {"Exit", [](TForm1 *form) { clickThroughTheWindowSystem(form->Button5); }},
    {"CloseTheWindow",
     [](TForm1 *form) {
         QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(form->windowHandle());
     }},
};

class LeaveWhileConnecting : public MainWindow, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveWhileConnecting, EndsTheWaitAndTheProgram)
{
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    // The timeout of six seconds is well above the three seconds allowed below, so a quick end can
    // only come from the user's request.
    writeUdl(QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:%1;Connect Timeout=6;User ID=u;Password=s3cret")
                 .arg(server.port()));
    // The program's own start: the window is the main form and the message loop runs until it ends.
    vcl::Application::setMainForm(form);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Qt ends the event loop when the last visible window closes. A window left over from another
    // test would keep exec() running until the watchdog stepped in.
    for (QWidget *w : QApplication::topLevelWidgets())
        ASSERT_TRUE(w == form || !w->isVisible()) << "another window would keep the program running";
    QElapsedTimer clock;
    // The click has to happen inside exec(), so it is queued here and runs as the loop's first
    // work. The clock starts with the click and not with the set-up before it.
    QTimer::singleShot(0, form, [this, &clock] {
        clock.start();
        QTest::mouseClick(form->Button2, Qt::LeftButton);
    });
    // Half a second into the wait the user has had enough.
    QTimer::singleShot(500, form, [this] { GetParam().leave(form); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Keeps a failure from hanging the whole suite: after twenty seconds the loop ends with code
    // 99, which the check for 0 then reports.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(20000);
    const int rc = QApplication::exec();
    const qint64 waited = clock.elapsed();
    // The main form is a setting of the whole application. It is taken back before TearDown frees
    // this form, so no later test finds a pointer to it.
    vcl::Application::setMainForm(nullptr);
    EXPECT_EQ(rc, 0) << "the program ended";
    // Counted from the click on Button2, so it includes the half second before the user leaves.
    EXPECT_LT(waited, 3000) << "the wait ended at the user's request, not at the connect timeout";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->db_old->connected());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LeaveWhileConnecting, ::testing::ValuesIn(kLeaveCases),
                         [](const auto &i) { return std::string(i.param.name); });

// No connection has been made, so the list has no entries. The click must be ignored without a
// message or an exception, unlike the case below, where the list has entries but none is selected.
TEST_F(MainWindow, OpenDoesNothingWhileTheListIsEmpty)
{
    form->Button3->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(form->ADOQuery1->active());
}

// A query is open first, so the test can see that the failing click closes it. The error has to
// reach the application's handler, not the form's own message box.
TEST_F(MainWindow, OpenWithoutASelectionShowsTheListIndexErrorAndLeavesTheQueryClosed)
{
    makeDatabase();
    connectAndOpen("report_formats");
    ASSERT_TRUE(form->ADOQuery1->active());
    // Row -1 clears the current entry while the list stays filled, and the same -1 appears in the
    // error text.
    form->CheckListBox1->setCurrentRow(-1);
    form->Button3->click();
    EXPECT_EQ(errors, QStringList{"List index out of bounds (-1)"});
    EXPECT_FALSE(form->ADOQuery1->active());
}

class MainWindowOpen : public MainWindow, public ::testing::WithParamInterface<const char *> {};

// Opens a table whose name needs quoting, a view or an empty table, and compares the grid with the
// data set. The empty table still has one column, so its grid shows 0 rows and 1 column.
TEST_P(MainWindowOpen, ShowsExactlyTheSelectedTable)
{
    makeDatabase();
    const QString table = QString::fromUtf8(GetParam());
    connectAndOpen(table);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(" ").toStdString();
    ASSERT_TRUE(form->ADOQuery1->active());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), form->ADOQuery1->recordCount());
    EXPECT_EQ(form->DBGrid1->model()->columnCount(), form->ADOQuery1->fieldCount());
    // Opens the table of formats after the one under test. Its three rows must all be there, which
    // would not hold if part of a table name had been run as a statement.
    connectAndOpen("report_formats");
    EXPECT_EQ(form->ADOQuery1->recordCount(), 3) << "nothing but the selected table was touched";
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowOpen,
                         ::testing::Values("order lines", "x\"; DROP TABLE report_formats; --", "v_formats", "empty"),
                         [](const auto &i) {
                             // GoogleTest allows only letters, digits and underscores in the name
                             // of an instance, so the table names are mapped to words instead of
                             // being used directly.
                             const std::string name = i.param;
                             return name == "order lines" ? "NameWithABlank"
                                    : name == "v_formats" ? "View"
                                    : name == "empty"     ? "EmptyTable"
                                                          : "NameHoldingSql";
                         });

// Clicks the design button twice: once with no table open at all and once with a table that has no
// rows. Both must give the same message and must not reach the hand-over.
TEST_F(MainWindow, DesignWithoutRowsSaysThereIsNothingToDesign)
{
    recordHandOver();
    form->Button4->click(); // no table open
    makeDatabase();
    connectAndOpen("empty");
    form->Button4->click();
    EXPECT_EQ(messages, (QStringList{kNothingToDesign, kNothingToDesign}));
    EXPECT_TRUE(handOver.calls.isEmpty());
}

TEST_F(MainWindow, DesignHandsTheGridsCurrentRowToTheReport)
{
    makeDatabase();
    recordHandOver();
    connectAndOpen("report_formats");
    // Model rows count from 0 and record numbers from 1, so row 2 of the grid is record 3. Its
    // name is 'abc', which the "name(abc)" below tells apart from the 'ABC' of record 2.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(2, 1)); // the user clicks the third row
    EXPECT_EQ(form->ADOQuery1->recNo(), 3);
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    // The order is part of the check: the columns are set first, the row's name comes before the
    // load, and the designer opens last, once printing to file has been allowed.
    EXPECT_EQ(handOver.calls,
              (QStringList{"columns(format_name,format_body)", "name(abc)", "load", "allowPrintToFile", "designer"}));
    EXPECT_TRUE(messages.isEmpty());
}

// One failure of the design action: which column name the user typed, which step throws, how far
// the calls get and what the log must mention. The user sees the same short message each time, so
// the log alone tells the causes apart.
struct DesignFailureCase
{
    const char *name;
    // Typed into Edit1 just as it stands, including a leading blank.
    const char *nameColumn;
    const char *failAt;
    QStringList calls;
    const char *cause; // logged on stderr
    friend void PrintTo(const DesignFailureCase &c, std::ostream *os) { *os << c.name; }
};
// In the first case nothing is told to fail: the blank before format_name is kept, so no field of
// that name is found and the calls end after the columns. The other two fail in a step of the
// hand-over and end with that step's entry.
const DesignFailureCase kDesignFailures[] = {
    {"WrongNameColumn", " format_name", "", {"columns( format_name,format_body)"}, "Field ' format_name' not found"},
    {"TemplateDoesNotLoad", "format_name", "load", {"columns(format_name,format_body)", "name(月报)", "load"},
     "the load step failed"},
    {"DesignerFails", "format_name", "designer",
     {"columns(format_name,format_body)", "name(月报)", "load", "allowPrintToFile", "designer"}, "the designer step failed"},
};

class MainWindowDesignFailure : public MainWindow, public ::testing::WithParamInterface<DesignFailureCase> {};

TEST_P(MainWindowDesignFailure, ShowsTheFailureMessageAndLogsTheCause)
{
    makeDatabase();
    // The hand-over is put in place before the click on Button4. An empty failAt lets the steps
    // run, so the wrong column name is then the only cause of failure.
    recordHandOver().failAt = GetParam().failAt;
    connectAndOpen("report_formats");
    form->Edit1->setText(QString::fromUtf8(GetParam().nameColumn));
    form->Edit2->setText("format_body");
    ::testing::internal::CaptureStderr();
    form->Button4->click();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, QStringList{kDesignFailed});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(handOver.calls, GetParam().calls) << "the column names are set before anything can fail";
    // The cause is looked for as a part of the log, so the log may hold more text around it.
    EXPECT_NE(log.find(GetParam().cause), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowDesignFailure, ::testing::ValuesIn(kDesignFailures),
                         [](const auto &i) { return std::string(i.param.name); });

// Uses the real hand-over: a complete template in row 3 is loaded and must reach the report, then
// the incomplete one in row 1 must fail and leave the report as it was.
TEST_F(MainWindow, DesignLoadsTheSelectedRowIntoTheReport)
{
    makeDatabase();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture2");
        db.setDatabaseName(folder.filePath("formats.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Done before the form opens the table, so the data set reads the new text. The text is
        // bound as a parameter because it holds quotes and line breaks.
        q.prepare("UPDATE report_formats SET format_body = ? WHERE id = 3");
        q.addBindValue(QStringLiteral("object ppReport9: TppReport\r\n  PrinterSetup.DocumentName = 'Monthly'\r\nend\r\n"));
        ASSERT_TRUE(q.exec());
    }
    QSqlDatabase::removeDatabase("fixture2");
    connectAndOpen("report_formats");
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->ADOQuery1->last();
    form->Button4->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // The template calls its report ppReport9, yet the form's report has to be found under
    // ppReport1 after the load, so reading a layout must not rename it.
    auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->PrinterSetup()->DocumentName(), QStringLiteral("Monthly"));
    EXPECT_EQ(report->Template()->SaveTo(), stDatabase) << "the template keeps its own storage settings";
    // The row's name is passed into the template's storage settings, which a later save uses to
    // find the row again.
    EXPECT_EQ(report->Template()->DatabaseSettings()->Name(), QStringLiteral("abc"));
    EXPECT_EQ(form->ADOQuery1->fieldByName("id")->asString(), QStringLiteral("3"));

    // Row 1 holds a template cut short: the failure message, and the report as it was.
    form->ADOQuery1->first();
    // The report still holds 'Monthly' from the first load, so the check after this click can tell
    // a report left alone from one that was emptied or half read.
    form->Button4->click();
    EXPECT_EQ(messages, QStringList{kDesignFailed});
    EXPECT_EQ(report->PrinterSetup()->DocumentName(), QStringLiteral("Monthly"));
}

/// The design action on the bundled sample whose first layout names a report component this build
/// does not have (its system variable renamed to a class nobody registers), which the read-error
/// dialog offers to skip.
class SampleDesign : public MainWindow, public ::testing::WithParamInterface<int> {};

// The same damaged layout is loaded with each of three answers. Cancel gives up the load and keeps
// the old report; the other two skip the unknown component and read the rest.
TEST_P(SampleDesign, TheReadErrorDialogDecides)
{
    const int answer = GetParam();
    ASSERT_NO_FATAL_FAILURE(useSampleCopy({"UPDATE report_formats SET format_body = replace(format_body, "
                                           "': TppSystemVariable', ': TppUnknownVariable') WHERE id = 1"}));
    // Answers each read-error dialog with the given result and collects the texts in asked. It has
    // to exist before Button4 is clicked, or a dialog would wait for a real user.
    TemplateErrorAnswers readErrors(answer);
    const QStringList &errorDialogs = readErrors.asked;
    form->Button2->click();
    connectAndOpen("report_formats");
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
    ASSERT_NE(report, nullptr);
    // Taken before the load so that the Cancel case can compare: a load that is given up must put
    // back the old document name.
    const QString before = report->PrinterSetup()->DocumentName();
    form->Button4->click();
    ASSERT_FALSE(errorDialogs.isEmpty());
    if (answer == vcl::mrCancel) {
        EXPECT_EQ(errorDialogs.size(), 1);
        EXPECT_EQ(messages, QStringList{kDesignFailed});
        EXPECT_EQ(report->PrinterSetup()->DocumentName(), before);
        EXPECT_TRUE(designerShows.isEmpty()) << "a failed load opens no designer";
    } else {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_EQ(report->PrinterSetup()->DocumentName(), QStringLiteral("格式清单"));
        EXPECT_EQ(designerShows.size(), 1);
        // The layout's label and DB text are read; only the unknown component is skipped.
        EXPECT_EQ(errorDialogs.size(), 1) << errorDialogs.join(u'|').toStdString();
        EXPECT_TRUE(errorDialogs.value(0).contains(QStringLiteral("TppUnknownVariable")))
            << errorDialogs.join(u'|').toStdString();
        EXPECT_NE(dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1"))), nullptr);
        auto *dbText = dynamic_cast<TppDBText *>(form->findComponent(QStringLiteral("ppDBText1")));
        ASSERT_NE(dbText, nullptr);
        EXPECT_EQ(dbText->DataField(), QStringLiteral("format_name"));
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, SampleDesign,
                         ::testing::Values(int(vcl::mrIgnore), int(vcl::mrAll), int(vcl::mrCancel)),
                         [](const auto &i) {
                             return std::string(i.param == vcl::mrIgnore ? "Ignore"
                                                : i.param == vcl::mrAll  ? "IgnoreAll"
                                                                         : "Cancel");
                         });

// The counterpart of the case above, with the layout as it is shipped: no read-error dialog may
// come up, and the system variable that was renamed there must exist on the form.
TEST_F(MainWindow, TheSamplesFirstLayoutLoadsWholeWithItsSystemVariable)
{
    for (const char *name : {"folnex.db", "sql.udl"})
        ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/" + name, folder.filePath(name)));
    TemplateErrorAnswers readErrors(vcl::mrIgnore);
    const QStringList &errorDialogs = readErrors.asked;
    form->Button2->click();
    connectAndOpen("report_formats");
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    EXPECT_TRUE(errorDialogs.isEmpty()) << errorDialogs.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_NE(dynamic_cast<TppSystemVariable *>(form->findComponent(QStringLiteral("ppSystemVariable1"))), nullptr);
}

// Opens the designer twice. The first showing is examined from inside, while the window is up, and
// the second has to bring back the same window with the same report.
TEST_F(MainWindow, DesignOpensTheDesignerOnTheLoadedReportAndKeepsItForTheNextRequest)
{
    for (const char *name : {"folnex.db", "sql.udl"})
        ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/" + name, folder.filePath(name)));
    TemplateErrorAnswers readErrors(vcl::mrAll); // the layouts name components this build may not have
    auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
    ASSERT_NE(report, nullptr);
    QStringList pages;
    bool modal = false;
    bool labelShown = false;
    TppCustomReport *shown = nullptr;
    // The values are copied into locals here because they hold only while the designer is open:
    // after the click returns, the window is hidden and no longer modal.
    onDesignerShown = [&](TppDesignerWindow *window) {
        pages = QStringList{window->PageControl()->tabText(0), window->PageControl()->tabText(1)};
        modal = window->isModal() && window->HasState(ppdsRunningModally);
        shown = window->CurrentReport();
        // Loaded components belong to the form, so the label is found there by name. Its design
        // control is the widget that shows it on the design surface.
        auto *label = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
        labelShown = label && label->DesignControl() && label->DesignControl()->Visible();
    };
    connectAndOpen("report_formats");
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ASSERT_EQ(designerShows.size(), 1);
    EXPECT_TRUE(designerShows.first().startsWith(QStringLiteral("Folionex"))) << designerShows.first().toStdString();
    EXPECT_EQ(pages, (QStringList{QStringLiteral("设计"), QStringLiteral("预览")}));
    EXPECT_TRUE(modal);
    EXPECT_EQ(shown, report);
    EXPECT_TRUE(labelShown) << "the layout's label shows on the design surface";
    // The window is still there after the designer has been closed, because closing only hides it.
    // The second click relies on that.
    TppDesignerWindow *window = designer->ExistingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible()) << "closing hides the window and keeps it";
    EXPECT_FALSE(window->HasState(ppdsRunningModally));

    form->Button4->click();
    ASSERT_EQ(designerShows.size(), 2);
    EXPECT_EQ(designerWindows.at(1), designerWindows.at(0)) << "the same window comes back";
    EXPECT_EQ(window->MainReport(), report);
}

// Compares a form on which nothing has been clicked with the values it is meant to start from. A
// change here means that reading the form's stored properties, or a default, has changed.
TEST_F(MainWindow, TheReportAndTheDesignerStartWithTheValuesTheFormStores)
{
    auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
    ASSERT_NE(report, nullptr);
    TppPrinterSetup *setup = report->PrinterSetup();
    EXPECT_EQ(setup->PaperName(), QStringLiteral("信纸"));
    EXPECT_EQ(setup->BinName(), QStringLiteral("Default"));
    EXPECT_EQ(setup->DocumentName(), QStringLiteral("Report"));
    EXPECT_EQ(setup->PrinterName(), QStringLiteral("Default"));
    // Sizes are in thousandths of a millimetre. The width 215900 is 8.5 inches of 25.4 mm; the
    // height is one unit more than 11 inches, which would be 279400.
    EXPECT_EQ(report->GetPageDef()->mmHeight(), 279401);
    EXPECT_EQ(report->GetPageDef()->mmWidth(), 215900);
    EXPECT_EQ(report->Version(), QStringLiteral("6.02")) << "the stored 5.0 is converted after reading";
    EXPECT_EQ(report->GetUserName(), QStringLiteral("Report"));
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Screen"));
    TppCustomTemplate *storage = report->Template();
    EXPECT_EQ(storage->SaveTo(), stDatabase);
    EXPECT_EQ(storage->Format(), ftASCII);
    EXPECT_EQ(storage->DatabaseSettings()->DataPipeline(), form->findComponent("ppDBPipeline1"));

    ASSERT_NE(designer->DataSettings(), nullptr);
    EXPECT_EQ(designer->DataSettings()->SessionType(), QStringLiteral("BDESession"));
    EXPECT_FALSE(designer->DataSettings()->AllowEditSQL());
    EXPECT_EQ(designer->DataSettings()->SQLType(), sqBDELocal);
    EXPECT_EQ(designer->Position(), vcl::poScreenCenter);
    EXPECT_EQ(designer->Report(), report);
    EXPECT_EQ(designer->Caption(), QStringLiteral("Folionex"));
    // The same object and not just equal values, so a setting changed on the designer is also seen
    // by its window.
    EXPECT_EQ(designer->DesignerWindow()->DataSettings(), designer->DataSettings()) << "the window gets them";
}

// Checks both directions: moving the data set moves the grid's current row and its marker, and
// choosing a row in the grid moves the data set.
TEST_F(MainWindow, TheGridFollowsTheDataSetAndMovesIt)
{
    makeDatabase();
    connectAndOpen("report_formats");
    form->ADOQuery1->last();
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 2);
    EXPECT_EQ(form->DBGrid1->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    // Row 0 is the first record, so the name field has to read as that record's name straight
    // after the call.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, 0));
    EXPECT_EQ(form->ADOQuery1->fieldByName("format_name")->asString(), QStringLiteral("月报"));
    // The third column is the long text format_body. The grid shows a placeholder for it and not
    // the text itself.
    EXPECT_EQ(form->DBGrid1->model()->data(form->DBGrid1->model()->index(0, 2)).toString(), "(MEMO)");
}

TEST_F(MainWindow, TheCurrentColumnsBoldTitleFitsItsColumn)
{
    for (const char *name : {"folnex.db", "sql.udl"})
        ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/" + name, folder.filePath(name)));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->Button2->click();
    connectAndOpen("customers");
    QHeaderView *header = form->DBGrid1->horizontalHeader();
    ASSERT_GT(header->count(), 2);
    // The grid marks the current column by drawing its title bold; whichever column the user
    // clicks, its title keeps all its letters ("customer_name", not ":ustomer_nam").
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < header->count(); ++column) {
        // visualRect gives the cell in the viewport's coordinates, which is why the click goes to
        // the viewport and not to the grid.
        QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {},
                          form->DBGrid1->visualRect(form->DBGrid1->model()->index(0, column)).center());
        ASSERT_EQ(form->DBGrid1->currentIndex().column(), column);
        // Bold letters are wider than normal ones, so a column sized for the normal title would
        // cut off the bold one. The needed width is the bold text plus the header's margin on both
        // sides.
        QFont bold = header->font();
        bold.setBold(true);
        const QString title = form->DBGrid1->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(column), QFontMetrics(bold).horizontalAdvance(title) + margins)
            << title.toStdString();
        // Brings the next column into view, because a click on a cell outside the viewport would
        // not select it. On the last column std::min keeps the index valid: with 5 columns, column
        // 4 asks for 4 again and not for 5.
        form->DBGrid1->scrollTo(form->DBGrid1->model()->index(0, std::min(column + 1, header->count() - 1)));
    }
}

TEST_F(MainWindow, ExitClosesTheWindow)
{
    form->show();
    ASSERT_TRUE(form->isVisible());
    form->Button5->click();
    EXPECT_FALSE(form->isVisible());
}

// Uses the files beside the program themselves and not a copy, so it must only read. It shows that
// the database and link made by the build work as they are.
TEST_F(MainWindow, TheBundledSampleOpensBesideTheProgram)
{
    form->setProgramFolder(testsupport::binDir());
    form->Button2->click();
    ASSERT_TRUE(messages.isEmpty()) << "the build puts sql.udl and folnex.db beside the program";
    EXPECT_EQ(listed(),
              (QStringList{"customers", "order_lines", "order_totals", "orders", "products", "report_formats"}));
    connectAndOpen("report_formats");
    ASSERT_GE(form->ADOQuery1->recordCount(), 1);
    auto *body = dynamic_cast<vcl::db::BlobField *>(form->ADOQuery1->fieldByName("format_body"));
    ASSERT_NE(body, nullptr);
    // The column has to come up as a memo field for the layout's bytes to be read, and its line
    // ends must still be CR LF.
    EXPECT_EQ(body->dataType(), vcl::db::ftMemo);
    EXPECT_TRUE(body->bytes().startsWith("object ppReport1: TppReport\r\n"));
    // The 40 is the declared length of the name column, which has to survive the way through the
    // driver.
    EXPECT_EQ(form->ADOQuery1->fieldByName("format_name")->size(), 40);
    connectAndOpen("order_lines");
    EXPECT_GT(form->ADOQuery1->recordCount(), 1000);
}

/// The sample's layouts of bands and a group hold only classes this build has: they open without
/// the read-error dialog. The text one, saved back unchanged, writes the row's very text again;
/// the binary one is saved in the shell's text form.
class SampleGroupedLayout : public MainWindow, public ::testing::WithParamInterface<const char *> {};

// The same grouped report is stored once as text and once in binary form, so both instances share
// their checks up to the save. After that the text form must give back its own bytes, while the
// binary one turns into text.
TEST_P(SampleGroupedLayout, OpensCleanAndSavesBack)
{
    const QString name = QString::fromUtf8(GetParam());
    // A copy: the bundled sql.udl names the database beside the program, which a save must not touch.
    ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/folnex.db", folder.filePath("folnex.db")));
    QFile::setPermissions(folder.filePath("folnex.db"), QFile::ReadOwner | QFile::WriteOwner);
    writeUdl("Provider=SQLite;Data Source=" + vcl::db::InitString::quote(folder.filePath("folnex.db")));
    form->Button2->click();
    connectAndOpen("report_formats");
    ASSERT_TRUE(form->ADOQuery1->locate("format_name", name, {}));
    auto *body = dynamic_cast<vcl::db::BlobField *>(form->ADOQuery1->fieldByName("format_body"));
    ASSERT_NE(body, nullptr);
    // Copied before the design action, because the field will show the new content once the report
    // has been saved.
    const QByteArray stored = body->bytes();
    // "TPF0" is the signature that opens the binary form of a stored component; the text form
    // starts with the word "object".
    const bool binary = stored.startsWith("TPF0");
    ASSERT_TRUE(binary || stored.startsWith("object ppReport1: TppReport\r\n"));
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->PrinterSetup()->DocumentName(), QStringLiteral("分组报表"));
    EXPECT_EQ(report->BandCount(), 7);
    ASSERT_EQ(report->GroupCount(), 1);
    EXPECT_EQ(report->Groups(0)->BreakName(), QStringLiteral("remark"));
    EXPECT_EQ(report->Groups(0)->DataPipeline(), report->DataPipeline());
    EXPECT_EQ(report->DataPipeline(), form->findComponent("ppDBPipeline1"));
    EXPECT_FALSE(report->Modified());
    auto *reportTemplate = static_cast<TppTemplate *>(report->Template());
    // Loading a binary layout must not switch the template to the binary format. That is why the
    // save below writes text for both instances.
    EXPECT_EQ(reportTemplate->Format(), ftASCII) << "the shell's own storage settings stay";
    EXPECT_EQ(reportTemplate->DatabaseSettings()->Name(), name);

    reportTemplate->SaveToDatabase();
    // Finds the row by its name again, so the field read below is sure to belong to the saved
    // layout wherever the save left the data set.
    ASSERT_TRUE(form->ADOQuery1->locate("format_name", name, {}));
    if (!binary) {
        EXPECT_EQ(body->bytes(), stored);
        return;
    }
    EXPECT_TRUE(body->bytes().startsWith("object ppReport1: TppReport\r\n"));
    // The layout is now text. Opening it once more must give the same names for the first band and
    // the group, so the change of form has lost neither of them.
    const QStringList before = {report->Bands(0)->name(), report->Groups(0)->name()};
    form->Button4->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ((QStringList{report->Bands(0)->name(), report->Groups(0)->name()}), before);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, SampleGroupedLayout, ::testing::Values("分组报表", "分组报表（二进制）"),
                         [](const auto &i) { return std::string(i.index == 0 ? "Text" : "Binary"); });

// Two users open the same layout and the other one saves first. The save made here must be refused
// with a message, and the row must keep what the other one wrote.
TEST_F(MainWindow, SavingALayoutAnotherInstanceSavedMeanwhileSaysSoAndKeepsTheirs)
{
    ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/folnex.db", folder.filePath("folnex.db")));
    QFile::setPermissions(folder.filePath("folnex.db"), QFile::ReadOwner | QFile::WriteOwner);
    writeUdl("Provider=SQLite;Data Source=" + vcl::db::InitString::quote(folder.filePath("folnex.db")));
    const QString theirs = QStringLiteral("object ppReport1: TppReport\r\n  UserName = 'Theirs'\r\nend\r\n");
    onDesignerShown = [&](TppDesignerWindow *window) {
        // Queued ahead of the fixture's own close, so the whole exchange below runs while the
        // designer is open and its row has already been read.
        QTimer::singleShot(0, window, [&, window] {
            // Another instance of the program saves the same layout first.
            {
                // A connection of its own plays the other program. It is closed and removed before
                // the menu is used, so it holds no lock on the file that could make the save fail
                // for another reason.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other-instance");
                db.setDatabaseName(folder.filePath("folnex.db"));
                ASSERT_TRUE(db.open());
                QSqlQuery q(db);
                q.prepare("UPDATE report_formats SET format_body = ? WHERE format_name = ?");
                q.addBindValue(theirs);
                q.addBindValue(QStringLiteral("格式清单"));
                ASSERT_TRUE(q.exec());
            }
            QSqlDatabase::removeDatabase("other-instance");
            // 文件 > 保存
            QMenu *file = window->MenuItem(QStringLiteral("mniFile"))->menu();
            // The menu has to be on screen before actionGeometry can tell where its item lies,
            // hence the pass through the event loop before the click.
            file->popup(window->mapToGlobal(QPoint(40, 40)));
            QCoreApplication::processEvents();
            QTest::mouseClick(file, Qt::LeftButton, {},
                              file->actionGeometry(window->MenuItem(QStringLiteral("mniFileSave"))).center());
            QCoreApplication::processEvents();
            file->close();
        });
    };
    form->Button2->click();
    connectAndOpen("report_formats");
    ASSERT_TRUE(form->ADOQuery1->locate("format_name", QStringLiteral("格式清单"), {}));
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    ASSERT_EQ(designerShows.size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // The save looks for the row with the values read earlier. The other program has changed them,
    // so no row matches and the save reports this and does not overwrite.
    EXPECT_EQ(errors, QStringList{QStringLiteral("报表没有保存到数据库:\n无法为更新定位行. 一些值可能已在最后一次读取后被更改.")});
    {
        // Reads the file through a fresh connection, so the result is what is stored and not what
        // the form's data set still holds in memory.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(folder.filePath("folnex.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT format_body FROM report_formats WHERE format_name = '格式清单'")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), theirs) << "the other instance's layout stays";
    }
    QSqlDatabase::removeDatabase("check");
}

// ---- the program's language: Qt's boxes and dialogs read Chinese on any system

/// A box or dialog the user brings up, what its title and buttons read, and the button that
/// closes it again.
struct LanguageCase
{
    const char *name;
    bool inDesigner; // brought up in the designer opened on the sample's layout "格式清单"
    std::function<void(TForm1 *, TppDesignerWindow *)> bringUp;
    QString title; // empty: not looked at
    // Each of these has to be among the buttons found; the box may have others as well.
    QStringList buttons;
    // The text of the button to click. It is looked up by what it reads, so a box in the wrong
    // language has no such button and is closed in another way.
    QString dismiss;
};

/// Opens the designer's main menu aMenu and clicks its item aItem.
void chooseDesignerMenuItem(TppDesignerWindow *window, const char *aMenu, const char *aItem)
{
    // The popup and the pass through the event loop give the menu its layout, so the item's place
    // is known. The click is delivered at once: a dialog or a save started by the item runs inside
    // this call, and callers can check its effect on the next line.
    QMenu *menu = window->MenuItem(QLatin1String(aMenu))->menu();
    menu->popup(window->mapToGlobal(QPoint(40, 40)));
    QCoreApplication::processEvents();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(window->MenuItem(QLatin1String(aItem))).center());
}

// A plain message box on the main window, a warning box in the designer and a file dialog. The
// cases with an empty title check only the buttons.
const LanguageCase kLanguageCases[] = {
    {"NothingToDesign", false, [](TForm1 *form, TppDesignerWindow *) { QTest::mouseClick(form->Button4, Qt::LeftButton); },
     "", {QStringLiteral("确定")}, QStringLiteral("确定")},
    {"HelpWithoutAHelpFile", true, [](TForm1 *, TppDesignerWindow *window) { QTest::keyClick(window, Qt::Key_F1); },
     QStringLiteral("警告"), {QStringLiteral("确定")}, QStringLiteral("确定")},
    {"SaveToFile", true,
     [](TForm1 *, TppDesignerWindow *window) { chooseDesignerMenuItem(window, "mniFile", "mniFileSaveToFile"); }, "",
     {QStringLiteral("取消")}, QStringLiteral("取消")},
};

class ProgramLanguage : public MainWindow, public ::testing::WithParamInterface<LanguageCase>
{
protected:
    void SetUp() override
    {
        // The base class comes first, since it installs a message presenter that would answer
        // before a box could appear. The presenter is then removed so that the real boxes are
        // shown.
        MainWindow::SetUp();
        // The real boxes, in the language main gives the program.
        vcl::setMessagePresenter(nullptr);
        translator = folionex::installProgramLanguage();
    }
    void TearDown() override
    {
        // The translator is null when Qt's translations are missing, and the test has then already
        // failed. Otherwise it is taken out of the application before it is deleted, so later
        // tests run in the normal language.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        MainWindow::TearDown();
    }
    QTranslator *translator = nullptr;
};

TEST_P(ProgramLanguage, BoxesAndDialogsReadChineseOnAnySystem)
{
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed";
    // On a Chinese system the boxes could read Chinese without the installed translator, and the
    // test would then prove nothing.
    ASSERT_NE(QLocale::system().language(), QLocale::Chinese) << "the test runs on a system that is not Chinese";
    const LanguageCase &c = GetParam();
    QString title;
    QStringList buttons;
    // Watches for the box; reads it as the user sees it and clicks the button that closes it.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // In the designer cases the designer itself is a modal window too. The casts pass over it,
        // and the watcher goes on looking until a message box or file dialog is in front.
        QWidget *modal = QApplication::activeModalWidget();
        if (!qobject_cast<QMessageBox *>(modal) && !qobject_cast<QFileDialog *>(modal))
            return;
        // Stopped before the button is clicked, so the callback cannot start again on the same
        // box. The test later reads the stopped watcher as the sign that the box came up.
        watcher.stop();
        title = modal->windowTitle();
        QAbstractButton *dismiss = nullptr;
        // Searches all levels of children, since a file dialog keeps its buttons nested. Only
        // visible push buttons count, which leaves out tool buttons and buttons that are hidden.
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            if (button->isVisible() && qobject_cast<QPushButton *>(button)) {
                buttons << button->text();
                if (button->text() == c.dismiss)
                    dismiss = button;
            }
        // When no button has the expected text the box is closed directly. The test then fails on
        // the button texts and does not hang on an open box.
        if (dismiss)
            QTest::mouseClick(dismiss, Qt::LeftButton);
        else
            modal->close();
    });
    // Asks every 50 ms, because there is no telling when the box will open. The timer keeps firing
    // inside the box's own event loop.
    watcher.start(50);
    if (c.inDesigner) {
        for (const char *name : {"folnex.db", "sql.udl"})
            ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/" + name, folder.filePath(name)));
        onDesignerShown = [&](TppDesignerWindow *window) {
            QTimer::singleShot(0, window, [&, window] { c.bringUp(form, window); });
        };
        connectAndOpen("report_formats");
        form->Edit1->setText("format_name");
        form->Edit2->setText("format_body");
        form->show();
        // Returns after the designer has been closed, and so after the box inside it has been read
        // and dismissed.
        QTest::mouseClick(form->Button4, Qt::LeftButton);
        EXPECT_EQ(designerShows.size(), 1);
    } else {
        form->show();
        c.bringUp(form, nullptr);
    }
    // A watcher that is still active never found a box. The title and button checks below would
    // then be comparing empty values.
    EXPECT_FALSE(watcher.isActive()) << "the box came up";
    if (!c.title.isEmpty()) {
        EXPECT_EQ(title, c.title);
    }
    for (const QString &button : c.buttons)
        EXPECT_TRUE(buttons.contains(button)) << buttons.join(u'|').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("OK")) || buttons.contains(QStringLiteral("Cancel")))
        << buttons.join(u'|').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ProgramLanguage, ::testing::ValuesIn(kLanguageCases),
                         [](const auto &i) { return std::string(i.param.name); });

/// The layouts in the bundled database are the ones the report classes build today: a change to
/// how a report is written shows here until samples/layouts.sql is made again with sample-layouts.
TEST(SampleLayouts, TheDatabaseHoldsWhatTheClassesBuild)
{
    // Works on a copy so that opening the database cannot change the bundled file. No form is
    // needed, which is why this is a plain TEST without the fixture.
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/folnex.db", folder.filePath("folnex.db")));
    const QList<folionex::samples::SampleLayout> layouts = folionex::samples::buildSampleLayouts();
    ASSERT_EQ(layouts.size(), 3);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "layouts");
        db.setDatabaseName(folder.filePath("folnex.db"));
        ASSERT_TRUE(db.open());
        for (const auto &l : layouts) {
            QSqlQuery q(db);
            // The first arg() fills %1 and %2 together, the second fills the %3 that is left. For
            // the customer list this reads "... FROM customers WHERE customer_id = 1".
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT format_name, format_body FROM %1 WHERE %2 = %3")
                                   .arg(l.table, l.keyColumn)
                                   .arg(l.key)));
            ASSERT_TRUE(q.next()) << l.name.toStdString();
            EXPECT_EQ(q.value(0).toString(), l.name);
            // A text layout is kept as text, decoded from the code page as the program stores it.
            if (l.binary)
                EXPECT_EQ(q.value(1).toByteArray(), l.body) << l.name.toStdString();
            else
                EXPECT_EQ(q.value(1).toString(), vcl::AnsiCodec::current().decode(l.body)) << l.name.toStdString();
        }
    }
    QSqlDatabase::removeDatabase("layouts");
}

/// The sample's layouts, each stored in a row of the table it reports on: the design action opens
/// each without the read-error dialog, saves it back into its row, and the report prints through
/// the engine to the PDF printer with the table's data.
struct SampleLayoutCase
{
    const char *test;
    // Serves three purposes: the name of the row, the document name inside the layout and the
    // value the data set is searched for.
    const char *name;
    const char *table;
    bool binary;
};

// Adds what is needed to judge a printed report: printToPdf gives its text and page count, sql
// gives the figures straight from the database, and money writes an amount as the report does.
class SampleLayout : public MainWindow, public ::testing::WithParamInterface<SampleLayoutCase>
{
protected:
    /// Prints ppReport1 to a PDF file through the printer device and answers the file's text.
    QString printToPdf(TppReport *aReport, int &aPages)
    {
        // The folder and the PDF in it are deleted when this function returns, so both tools have
        // to read the file before then.
        QTemporaryDir out;
        auto pdf = std::make_unique<vcl::PdfPrinterBackend>(out.path());
        // Read before the backend is moved away below, since pdf is empty after that.
        const QString printer = pdf->name();
        // The backend belongs to the whole program. The printer list is read again after each
        // change: here so that the report can find the PDF printer by name, and further down so
        // that later tests no longer see it.
        vcl::setPrinterBackend(std::move(pdf));
        ppPrinterList()->Refresh();
        aReport->PrinterSetup()->setPrinterName(printer);
        const QString file = out.filePath(QStringLiteral("sample.pdf"));
        testsupport::printToFile(aReport, file);
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
        const QString info = testsupport::runTool(QStringLiteral("pdfinfo"), {file});
        // A line such as "Pages:   12" gives 12. Without such a line the capture is empty and the
        // count becomes 0, which the caller's check for more than one page reports.
        aPages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        // "-layout" keeps the columns of a line side by side, which the patterns in the test rely
        // on, and "-" sends the text to standard output. A form feed ends each page.
        return testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    }
    /// Rows of the sample database itself.
    QList<QStringList> sql(const QString &aQuery)
    {
        // Declared outside the block because the connection has to be gone before removeDatabase,
        // while the rows are still to be returned.
        QList<QStringList> rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sums");
            db.setDatabaseName(folder.filePath("folnex.db"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(aQuery)) << aQuery.toStdString();
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                rows << row;
            }
        }
        QSqlDatabase::removeDatabase("sums");
        return rows;
    }
    /// Money as the layouts show it ("#,0.00").
    static QString money(const QString &aValue)
    {
        QLocale c = QLocale::c();
        // Qt's C locale leaves out the thousands separators by default. Setting the default number
        // options brings them back, so "1234.5" becomes "1,234.50".
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c.toString(aValue.toDouble(), 'f', 2);
    }
};

// Takes each sample layout the whole way: opened in the designer without errors, saved back into
// its row, then printed and compared with the table's data. The report is printed after the save,
// so saving must not disturb it either.
TEST_P(SampleLayout, OpensSavesBackAndPrintsItsTable)
{
    const SampleLayoutCase &layout = GetParam();
    const QString name = QString::fromUtf8(layout.name);
    ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/folnex.db", folder.filePath("folnex.db")));
    QFile::setPermissions(folder.filePath("folnex.db"), QFile::ReadOwner | QFile::WriteOwner);
    writeUdl("Provider=SQLite;Data Source=" + vcl::db::InitString::quote(folder.filePath("folnex.db")));
    TemplateErrorAnswers readErrors(vcl::mrIgnore);
    const QStringList &errorDialogs = readErrors.asked;
    // The layout is stored in a row of the table it reports on, so the table that is open for the
    // design action also supplies the printed data.
    connectAndOpen(QString::fromUtf8(layout.table));
    ASSERT_TRUE(form->ADOQuery1->locate("format_name", name, {}));
    auto *body = dynamic_cast<vcl::db::BlobField *>(form->ADOQuery1->fieldByName("format_body"));
    ASSERT_NE(body, nullptr);
    const QByteArray stored = body->bytes();
    // Makes sure that the case's flag fits the stored bytes, since the expectations after the save
    // depend on it.
    EXPECT_EQ(stored.startsWith("TPF0"), layout.binary);
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    ASSERT_TRUE(errorDialogs.isEmpty()) << errorDialogs.join(u'|').toStdString();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(designerShows.size(), 1);
    auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->PrinterSetup()->DocumentName(), name);
    EXPECT_EQ(report->DataPipeline(), form->findComponent("ppDBPipeline1"));

    // Saved back unchanged: a text layout writes its very text again, the binary one the text form.
    static_cast<TppTemplate *>(report->Template())->SaveToDatabase();
    ASSERT_TRUE(form->ADOQuery1->locate("format_name", name, {}));
    if (layout.binary)
        EXPECT_TRUE(body->bytes().startsWith("object ppReport1: TppReport\r\n"));
    else
        EXPECT_EQ(body->bytes(), stored);

    int pages = 0;
    const QString text = printToPdf(report, pages);
    // More than one page is needed for the page checks below to mean something; a single page
    // would be first and last at once.
    ASSERT_GT(pages, 1) << text.toStdString();
    // Pages end with a form feed, so the last piece after it is empty and has to be skipped for
    // last() to be the last printed page.
    const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
    const QString table = QString::fromUtf8(layout.table);
    if (table == QLatin1String("order_totals")) {
        // Each customer's total twice (ahead in its header, at its end), the grand total once.
        const auto totals = sql("SELECT customer_name, round(SUM(amount), 2), COUNT(*) FROM order_totals "
                                "GROUP BY customer_name ORDER BY customer_name");
        ASSERT_EQ(totals.size(), 120);
        for (const QStringList &t : totals) {
            // Matches one customer's whole group: name and total in the header, then the count and
            // the same total in the footer. The middle part takes any text that holds no further
            // "订单合计", so it cannot run on into the next customer's group and find a matching
            // figure there.
            const QRegularExpression both(QRegularExpression::escape(t[0]) + QStringLiteral("\\s+订单合计\\s+") +
                                          QRegularExpression::escape(money(t[1])) + QStringLiteral("\\s(?:(?!订单合计)[\\s\\S])*?") +
                                          t[2] + QStringLiteral(" 笔订单\\s+小计\\s+") +
                                          QRegularExpression::escape(money(t[1])) + u'\n');
            EXPECT_TRUE(text.contains(both)) << t.join(u' ').toStdString();
        }
        // Computed by the database and not added up from the printed lines, so a row missing from
        // the report would show in the total.
        const QString grand = money(sql("SELECT round(SUM(amount), 2) FROM order_totals").value(0).value(0));
        EXPECT_TRUE(pageTexts.last().contains(QRegularExpression(QStringLiteral("1500 笔订单\\s+总计\\s+") +
                                                                 QRegularExpression::escape(grand))))
            << pageTexts.last().toStdString();
    } else {
        const QString columns = layout.binary ? QStringLiteral("customer_name, contact, phone, address")
                                              : QStringLiteral("customer_name, contact, city, phone");
        // Looks for each value of each row in the text of the whole report. This finds rows that
        // were dropped or texts that were cut off, but not a wrong order.
        for (const QStringList &c : sql(QStringLiteral("SELECT %1 FROM customers").arg(columns)))
            for (const QString &value : c)
                EXPECT_TRUE(text.contains(value)) << value.toStdString();
        if (layout.binary) {
            // Three labels across: a line of the first page holds three companies.
            EXPECT_TRUE(pageTexts.first().contains(
                QRegularExpression(QStringLiteral("\\S+有限公司\\s+\\S+有限公司\\s+\\S+有限公司"))))
                << pageTexts.first().toStdString();
        } else {
            // The placeholder stands for the total number of pages. In the line for the last page
            // it occurs twice and arg() fills both, so 3 pages give "3 / 3".
            EXPECT_TRUE(pageTexts.first().contains(QStringLiteral("页数：当前页 1 / %1").arg(pages)))
                << pageTexts.first().toStdString();
            EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("页数：当前页 %1 / %1").arg(pages)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, SampleLayout,
                         ::testing::Values(SampleLayoutCase{"CustomerList", "客户清单", "customers", false},
                                           SampleLayoutCase{"OrdersByCustomer", "客户订单汇总", "order_totals", false},
                                           SampleLayoutCase{"AddressLabels", "客户地址标签", "customers", true}),
                         [](const auto &i) { return std::string(i.param.test); });


/// The sample's customer list with its row's text changed (each pair: what, by what), so that it
/// names a pipeline the window does not have, opened by the design action and previewed whole.
struct MissingPipelineCase
{
    // Also the instance's name for GoogleTest, so it must consist of letters and digits.
    const char *test;
    std::vector<std::pair<const char *, const char *>> edits;
    /// "PageNo/PageCount" of each drawn page.
    QStringList numbers;
    /// Detail prints of the run's drawn pages; -1: one per customer, each name once, in order.
    int details;
};

// The replacements work on the stored text, so blanks and CR LF have to match it exactly. The
// AutoStop line is part of the pattern because it ties the change to the report's own DataPipeline
// and not to that of a component.
const std::pair<const char *, const char *> kReportOnMissing = {"  AutoStop = False\r\n  DataPipeline = ppDBPipeline1\r\n",
                                                                "  AutoStop = False\r\n  DataPipeline = plMissing\r\n"};
// The DataPipelineName line alone would also be found within the deeper indented lines of the
// components. The start of the header band after it pins the change to the report.
const std::pair<const char *, const char *> kReportNameOfMissing = {"  DataPipelineName = 'ppDBPipeline1'\r\n  object ppHeaderBand1",
                                                                    "  DataPipelineName = 'plMissing'\r\n  object ppHeaderBand1"};
// Six blanks of indentation mark a component inside a band. The replacement changes each
// occurrence, so all the texts that are bound to a field lose their pipeline together.
const std::pair<const char *, const char *> kTextsOnMissing = {"      DataPipeline = ppDBPipeline1\r\n",
                                                               "      DataPipeline = plMissing\r\n"};
const std::pair<const char *, const char *> kTextNamesOfMissing = {"      DataPipelineName = 'ppDBPipeline1'\r\n",
                                                                   "      DataPipelineName = 'plMissing'\r\n"};

// Builds the expected list of "page/count" entries: 3 gives "1/3", "2/3", "3/3".
QStringList pageNumbers(int aCount)
{
    QStringList numbers;
    for (int i = 1; i <= aCount; ++i)
        numbers << QStringLiteral("%1/%2").arg(i).arg(aCount);
    return numbers;
}

class MissingPipeline : public MainWindow, public ::testing::WithParamInterface<MissingPipelineCase> {};

// Rewrites the layout's text in the copied database, opens it through the design action and runs
// the report page by page without a printer. The main point is that the report ends by itself with
// the expected pages although its pipeline does not exist.
TEST_P(MissingPipeline, TheLayoutPrintsWhatItHasAndEnds)
{
    const MissingPipelineCase &c = GetParam();
    ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/folnex.db", folder.filePath("folnex.db")));
    QFile::setPermissions(folder.filePath("folnex.db"), QFile::ReadOwner | QFile::WriteOwner);
    writeUdl("Provider=SQLite;Data Source=" + vcl::db::InitString::quote(folder.filePath("folnex.db")));
    QStringList customers;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "missing");
        db.setDatabaseName(folder.filePath("folnex.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT format_body FROM customers WHERE format_name = '客户清单'"));
        ASSERT_TRUE(q.next());
        QString body = q.value(0).toString();
        for (const auto &[from, to] : c.edits) {
            // If the way a report is written changes, a pattern may no longer fit. This stops the
            // test there, since an unchanged layout would run with its normal pipeline and give
            // misleading results.
            ASSERT_TRUE(body.contains(QString::fromUtf8(from))) << from;
            body.replace(QString::fromUtf8(from), QString::fromUtf8(to));
        }
        QSqlQuery update(db);
        update.prepare("UPDATE customers SET format_body = ? WHERE format_name = '客户清单'");
        update.addBindValue(body);
        ASSERT_TRUE(update.exec());
        // No order is asked for, so the names come as SQLite reads the table. The comparison with
        // the printed names relies on the form's data set reading it the same way.
        ASSERT_TRUE(q.exec("SELECT customer_name FROM customers"));
        while (q.next())
            customers << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("missing");
    TemplateErrorAnswers readErrors(vcl::mrIgnore);
    connectAndOpen("customers");
    ASSERT_TRUE(form->ADOQuery1->locate("format_name", QStringLiteral("客户清单"), {}));
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
    ASSERT_NE(report, nullptr);
    // Confirms that the edit took effect before the run is judged.
    ASSERT_NE(report->DataPipeline(), form->findComponent("ppDBPipeline1")) << "the layout names another pipeline";

    QStringList numbers;
    QStringList names;
    int details = 0;
    int detailsOnPage = 0;
    // Called once for each print of the detail band. The count is kept per page so that it can be
    // thrown away when the page does not count.
    report->GetDetailBand()->BeforeGenerate.bind([&](vcl::Object *) { ++detailsOnPage; });
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        // The engine may generate pages that are not final. Only final ones are recorded, but the
        // counter goes back to zero after each page, so the detail prints of the others are not
        // added to the next page.
        if (e->Page()->Final()) {
            numbers << QStringLiteral("%1/%2").arg(e->Page()->PageNo()).arg(e->Page()->PageCount());
            details += detailsOnPage;
            // Draw commands come from all the components of a page. Those that ppDBText1 produced
            // carry the customer's name, because that is the first field placed in the customer
            // list.
            for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
                if (auto *text = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i));
                    text && text->TextComponent() && text->TextComponent()->name() == QLatin1String("ppDBText1"))
                    names << text->Text();
        }
        detailsOnPage = 0;
    };
    auto *request = vcl::make<TppPageRequest>();
    // Frees the request on each way out, also when an ASSERT leaves the test early, as the object
    // has its own free() and must not be deleted directly.
    std::unique_ptr<TppPageRequest, void (*)(TppPageRequest *)> owner(request, [](TppPageRequest *r) { r->free(); });
    request->setPageSetting(psAll);
    try {
        report->PageRequest(report->Publisher(), request);
    } catch (const vcl::Exception &e) {
        // Adds the pages finished so far to the failure, which shows how far the run got before
        // the exception. The checks below still run.
        ADD_FAILURE() << e.message().toStdString() << " after " << numbers.join(u' ').toStdString();
    }
    EXPECT_EQ(numbers, c.numbers);
    // Comparing whole lists covers number, order and repeats at once: a customer printed twice or
    // left out makes them differ.
    if (c.details < 0)
        EXPECT_EQ(names, customers);
    else
        EXPECT_EQ(details, c.details);
}

// The numbers follow from the layout: A4 is 297 mm high, less 20 mm of margins, a 24 mm header and
// a 10 mm footer, which leaves 243 mm, room for 40 details of 6 mm. So 10 pages hold 400 prints
// and 1000 prints need 25 pages.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, MissingPipeline,
    ::testing::Values(
        // Without data to traverse the detail prints once, AutoStop or not.
        MissingPipelineCase{"NamedEverywhere", {kReportOnMissing, kReportNameOfMissing, kTextsOnMissing, kTextNamesOfMissing}, pageNumbers(1), 1},
        MissingPipelineCase{"NamedByTheReportWithAutoStop",
                            {{"  AutoStop = False\r\n  DataPipeline = ppDBPipeline1\r\n", "  DataPipeline = plMissing\r\n"}, kReportNameOfMissing},
                            pageNumbers(1),
                            1},
        // The detail band's own pipeline has no master to follow: its records are traversed.
        MissingPipelineCase{"NamedByTheReportWhileTheDetailHasItsOwn",
                            {kReportOnMissing, kReportNameOfMissing,
                             {"object ppDetailBand1: TppDetailBand\r\n", "object ppDetailBand1: TppDetailBand\r\n    DataPipeline = ppDBPipeline1\r\n"}},
                            pageNumbers(3),
                            -1},
        // Repeats of the one outline up to the page limit: 40 a page.
        MissingPipelineCase{"PageLimitWithoutAutoStop",
                            {{"  AutoStop = False\r\n  DataPipeline = ppDBPipeline1\r\n", "  AutoStop = False\r\n  DataPipeline = plMissing\r\n  PageLimit = 10\r\n"},
                             kReportNameOfMissing, kTextsOnMissing, kTextNamesOfMissing},
                            pageNumbers(10),
                            400},
        // A thousand prints of the one record.
        MissingPipelineCase{"ThousandBandsPerRecord",
                            {kReportOnMissing, kReportNameOfMissing,
                             {"object ppDetailBand1: TppDetailBand\r\n", "object ppDetailBand1: TppDetailBand\r\n    BandsPerRecord = 1000\r\n"}},
                            pageNumbers(25),
                            1000}),
    [](const auto &i) { return std::string(i.param.test); });

// ---- saving into the database: a row the database refuses, a connection lost on the way

/// What a user does to the sample's layout "格式清单" in the shown designer: a drag moves its
/// title label one inch to the left. Answers the label's new left edge (thousandths of a mm).
int moveTheTitleLabel(TppDesignerWindow *window, vcl::Component *owner)
{
    auto *label = dynamic_cast<TppLabel *>(owner->findComponent(QStringLiteral("ppLabel1")));
    auto *control = label ? dynamic_cast<TppDesignControl *>(label->DesignControl()) : nullptr;
    // Reports the missing label or control here and then returns 0, which callers treat as "the
    // label was not moved". Going on would send mouse events to a null widget.
    EXPECT_NE(control, nullptr);
    if (!control)
        return 0;
    // No event loop runs before the drag: the window was shown, and the fixture's close waits.
    const QPoint from(5, 5);
    // 96 pixels stand for one inch of the design surface. The target lies left of the control's
    // own edge, so its x is negative: 5 - 96 = -91.
    const QPoint to = from - QPoint(96, 0);
    // The first click selects the label, and the press that follows begins the drag.
    QTest::mouseClick(control, Qt::LeftButton, {}, from);
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    // Moves in four steps of 24 pixels, to x = -19, -43, -67 and -91, since a drag is recognised
    // from a series of moves and not from one jump to the end.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(control, from + (to - from) * step / 4);
    QTest::mouseRelease(control, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    // The position is read back from the label, so a test compares the stored layout with what the
    // drag really gave and not with a calculated value.
    return label->mmLeft();
}

// Save As under a new name has to add a row, and this table refuses one without a customer. The
// user must see the database's reason, and the unfinished row must not stay in the data set.
TEST_F(MainWindow, ARowTheDatabaseRefusesSaysTheReportWasNotSavedAndWhy)
{
    // A table of layouts by customer, whose rows must name their customer.
    ASSERT_NO_FATAL_FAILURE(useSampleCopy(
        {"CREATE TABLE customer_layouts (id INTEGER PRIMARY KEY, customer_name VARCHAR(40) NOT NULL, "
         "format_name VARCHAR(40), format_body TEXT)",
         QStringLiteral("INSERT INTO customer_layouts (customer_name, format_name, format_body) SELECT 'Acme', "
                        "format_name, format_body FROM report_formats WHERE format_name = '格式清单'")}));
    onDesignerShown = [&](TppDesignerWindow *window) {
        QTimer::singleShot(0, window, [&, window] {
            // 文件 > 另存为: the template dialog, once it is up, takes the new name typed, and Return.
            QTimer answer;
            // Polls until the template dialog is visible. The timer lives in this lambda, which is
            // fine because the menu click below does not return before the dialog has closed.
            answer.setInterval(10);
            QObject::connect(&answer, &QTimer::timeout, [&answer] {
                TppTemplateDialog *dialog = nullptr;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = dynamic_cast<TppTemplateDialog *>(w); d && d->isVisible())
                        dialog = d;
                if (!dialog)
                    return;
                // Stopped before the keys are sent, so the callback cannot type the name a second
                // time while the dialog handles them.
                answer.stop();
                QTest::keyClick(dialog->edtTemplateName(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(dialog->edtTemplateName(), QStringLiteral("Acme invoices"));
                QTest::keyClick(dialog->edtTemplateName(), Qt::Key_Return);
            });
            answer.start();
            chooseDesignerMenuItem(window, "mniFile", "mniFileSaveAs");
            QCoreApplication::processEvents();
            // A timer that is still running means that the dialog never appeared, and the errors
            // expected below would then be missing for another reason.
            EXPECT_FALSE(answer.isActive()) << "the template dialog came up";
        });
    };
    form->Button2->click();
    connectAndOpen("customer_layouts");
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    ASSERT_EQ(designerShows.size(), 1);
    // The new row gets its name and layout but no customer_name, so SQLite rejects it. The message
    // joins the program's own sentence with the database's text.
    EXPECT_EQ(errors, QStringList{QStringLiteral("报表没有保存到数据库:\nNOT NULL constraint failed: customer_layouts.customer_name.")});
    EXPECT_EQ(form->ADOQuery1->recordCount(), 1) << "no row was added";
    // Left in insert mode, the data set would try to post the same refused row again at its next
    // move.
    EXPECT_NE(form->ADOQuery1->state(), vcl::db::dsInsert) << "the refused row is dropped";
}

// ---- closing the designer on a row's changed layout

/// How the user closes the designer, and how the save question is answered (each further close
/// comes when the designer stayed open).
struct CloseCase
{
    const char *name;
    bool edit;                     // the title label is dragged before the designer is closed
    bool byCloseButton;            // the window's close button, else 文件 > 关闭
    // Its length is also the number of questions expected: an empty list means that the designer
    // has to close without asking.
    QList<int> answers;            // the save question's answers, in order
    // Stands for a save that fails in the database. A Yes then does not close the designer, so
    // such a case needs a second answer.
    bool rowRefusesSaves;          // the table refuses every change of its rows
    bool saved;                    // the row holds the edit afterwards
};

// Each situation comes twice, by the menu and by the close button, since the two reach the form in
// different ways. The cases with two answers keep the designer open after the first one and leave
// with No.
const CloseCase kCloseCases[] = {
    {"UnchangedClosesWithoutAQuestion", false, false, {}, false, false},
    {"UnchangedByTheCloseButton", false, true, {}, false, false},
    {"YesSavesIntoTheRowAndCloses", true, false, {vcl::mrYes}, false, true},
    {"YesByTheCloseButton", true, true, {vcl::mrYes}, false, true},
    {"NoClosesWithoutSaving", true, false, {vcl::mrNo}, false, false},
    {"NoByTheCloseButton", true, true, {vcl::mrNo}, false, false},
    {"CancelKeepsTheDesignerOpen", true, false, {vcl::mrCancel, vcl::mrNo}, false, false},
    {"CancelByTheCloseButton", true, true, {vcl::mrCancel, vcl::mrNo}, false, false},
    {"AFailedSaveKeepsTheDesignerOpenWithTheEdit", true, false, {vcl::mrYes, vcl::mrNo}, true, false},
    {"AFailedSaveByTheCloseButton", true, true, {vcl::mrYes, vcl::mrNo}, true, false},
};

class CloseDesigner : public MainWindow, public ::testing::WithParamInterface<CloseCase>
{
protected:
    /// The window's close button, as the window system reports its click; else 文件 > 关闭.
    static void closeDesigner(TppDesignerWindow *window, bool byCloseButton)
    {
        // Synchronous delivery handles the close before this call returns, as the menu click does,
        // so the callers can treat both ways alike.
        if (byCloseButton)
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window->windowHandle());
        else
            chooseDesignerMenuItem(window, "mniFile", "mniFileClose");
    }
};

TEST_P(CloseDesigner, AsksWhetherToSaveAChangedLayoutIntoItsRow)
{
    const CloseCase &c = GetParam();
    QStringList statements;
    // The trigger lets the layout be read but aborts each update with a text of its own, which has
    // to turn up in the error message.
    if (c.rowRefusesSaves)
        statements << QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON report_formats "
                                     "BEGIN SELECT RAISE(ABORT, 'the layouts are frozen'); END");
    ASSERT_NO_FATAL_FAILURE(useSampleCopy(statements));
    auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
    ASSERT_NE(report, nullptr);
    TppDesignerWindow *shown = nullptr;
    int movedTo = 0;
    QStringList questions;
    QList<bool> openAtQuestion;   // whether the designer was still open when each question came
    QList<int> labelAtQuestion;   // where the edited label stood then
    // Replaces the fixture's presenter, so the questions are collected here and not in messages.
    // It also notes the state of the designer at each question, which cannot be seen any more once
    // the designer has closed.
    vcl::setMessagePresenter([&](const vcl::MessageRequest &r) {
        questions << r.text;
        openAtQuestion << (shown && shown->isVisible());
        auto *label = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
        labelAtQuestion << (label ? label->mmLeft() : 0);
        // Questions beyond the prepared answers get No. This avoids reading past the end of the
        // list and lets the designer close, and the surplus question still fails the comparison of
        // the list below.
        const int answer = questions.size() <= c.answers.size() ? c.answers.at(questions.size() - 1) : int(vcl::mrNo);
        // The designer stays open after a Cancel or a save that failed: the user closes it again.
        if (answer == vcl::mrCancel || (answer == vcl::mrYes && c.rowRefusesSaves))
            QTimer::singleShot(0, shown, [&] { closeDesigner(shown, c.byCloseButton); });
        return answer;
    });
    onDesignerShown = [&](TppDesignerWindow *window) {
        shown = window;
        QTimer::singleShot(0, window, [&, window] {
            if (c.edit)
                movedTo = moveTheTitleLabel(window, form);
            // Comes after the edit in the same callback, so the report is already changed when the
            // designer decides whether to ask.
            closeDesigner(window, c.byCloseButton);
        });
    };
    form->Button2->click();
    connectAndOpen("report_formats");
    ASSERT_TRUE(form->ADOQuery1->locate("format_name", QStringLiteral("格式清单"), {}));
    // The row as the database file holds it.
    const auto rowInFile = [this] {
        QString text;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "close-check");
            db.setDatabaseName(folder.filePath("folnex.db"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT format_body FROM report_formats WHERE format_name = '格式清单'")));
            if (q.next())
                text = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase("close-check");
        return text;
    };
    // Read before the designer opens, as the text that an unsaved edit must leave untouched.
    const QString before = rowInFile();
    ASSERT_FALSE(before.isEmpty());
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();

    ASSERT_EQ(designerShows.size(), 1);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isVisible()) << "the designer closed in the end";
    if (c.edit) {
        ASSERT_NE(movedTo, 0);
        // 63500 is the label's left edge in the shipped layout, 2.5 inches in thousandths of a
        // millimetre. Were the label still there, the stored layout could not show whether the
        // edit was saved.
        ASSERT_NE(movedTo, 63500) << "the drag moved the label";
    }
    const QString question = QStringLiteral("保存改变到文件 格式清单 ?");
    // Makes a list that holds the same question once for each answer, so both the number and the
    // wording are compared.
    EXPECT_EQ(questions, QStringList(c.answers.size(), question));
    // Starts with the second question, since only from there on has the designer been kept open
    // after an answer. The label's position shows that the edit was not undone meanwhile.
    for (qsizetype i = 1; i < openAtQuestion.size(); ++i) {
        EXPECT_TRUE(openAtQuestion.at(i)) << "the designer stayed open before question " << i + 1;
        EXPECT_EQ(labelAtQuestion.at(i), movedTo) << "with the edit";
    }
    if (c.rowRefusesSaves) {
        ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("报表没有保存到数据库:\n"))) << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(QStringLiteral("the layouts are frozen"))) << errors.first().toStdString();
    } else {
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    }
    const QString stored = rowInFile();
    if (c.saved) {
        // The new position has to appear in the stored text, and the report must no longer count
        // as changed, or the next close would ask again.
        EXPECT_TRUE(stored.contains(QStringLiteral("mmLeft = %1\r\n").arg(movedTo))) << stored.toStdString();
        EXPECT_FALSE(report->Modified());
    } else {
        EXPECT_EQ(stored, before) << "the row is as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CloseDesigner, ::testing::ValuesIn(kCloseCases),
                         [](const auto &i) { return std::string(i.param.name); });

/// The throw-away PostgreSQL server of the suite's own, which its cases stop, start again and end
/// the connections of, while the designer has a row's layout open.
class LostConnection : public MainWindow
{
protected:
    // One server serves all the tests of the suite, because starting one takes time. Each case
    // must therefore leave it running for the next.
    static void SetUpTestSuite() { server = new testsupport::OwnPostgresServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        // Called before the check that may skip the test: TearDown also runs after a skip and
        // frees the form, so the form has to exist by then.
        MainWindow::SetUp();
        if (!server->isRunning())
            GTEST_SKIP() << "no PostgreSQL test server (./test.sh starts one)";
        {
            QSqlDatabase sample = QSqlDatabase::addDatabase("QSQLITE", "lost-connection-sample");
            sample.setDatabaseName(testsupport::binDir() + "/folnex.db");
            ASSERT_TRUE(sample.open());
            QSqlQuery q(sample);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT format_body FROM report_formats WHERE format_name = '格式清单'")) &&
                        q.next());
            // The layout is taken from the bundled SQLite database, so the drag works on the same
            // title label as in the other tests.
            layout = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase("lost-connection-sample");
        // Dropped and created anew for each test, because the server outlives them and a layout
        // saved by one case would otherwise be found by the next.
        ASSERT_TRUE(server->exec({"DROP TABLE IF EXISTS report_formats",
                                  "CREATE TABLE report_formats (id SERIAL PRIMARY KEY, format_name VARCHAR(40) NOT NULL, "
                                  "format_body TEXT)"}));
        // The layout is bound to the placeholder and not written into the statement, as it holds
        // quotes and line breaks of its own.
        ASSERT_TRUE(server->exec({QStringLiteral("INSERT INTO report_formats (format_name, format_body) VALUES ('格式清单', ?)")},
                                 {layout}));
        writeUdl(server->initString());
    }
    /// The row's layout as the server holds it.
    QString stored()
    {
        // Asks the server through its helper and not through the form's connection, so the answer
        // does not depend on whether that one has recovered.
        return server->scalar(QStringLiteral("SELECT format_body FROM report_formats WHERE format_name = '格式清单'"))
            .toString();
    }

    static testsupport::OwnPostgresServer *server;
    QString layout;
};

testsupport::OwnPostgresServer *LostConnection::server = nullptr;

/// What happens to the server between the edit and the saves (文件 > 保存), how many saves fail
/// meanwhile, and what happens before the last one, which goes through.
struct LostConnectionCase
{
    const char *name;
    std::function<void(testsupport::OwnPostgresServer *)> beforeFirstSave;
    // May be null when nothing has to happen before the last save; the test checks this before
    // calling it.
    std::function<void(testsupport::OwnPostgresServer *)> beforeLastSave;
    // Counts the saves that must each end in exactly one error. The save that comes after them has
    // to succeed.
    int failedSaves;
};

const QString kConnectionLost = QStringLiteral("报表没有保存到数据库:\n与数据库的连接已断开. 下一次操作时将重新连接.");
// Only the beginning of the message: the driver's own reason follows and differs between the
// native and the ODBC link.
const QString kReconnectFailed = QStringLiteral("报表没有保存到数据库:\n与数据库的连接已断开, 重新连接没有成功:\n");

// After a restart or a cut connection the server can be reached again, so only the save that
// discovers the loss fails. When the server stays down, the next save tries to reconnect and fails
// too, and the server is started only before the last one.
const LostConnectionCase kLostConnections[] = {
    {"ServerRestarted",
     [](testsupport::OwnPostgresServer *s) {
         ASSERT_TRUE(s->stop());
         ASSERT_TRUE(s->start());
     },
     nullptr, 1},
    {"ConnectionEndedByTheServer", [](testsupport::OwnPostgresServer *s) { ASSERT_TRUE(s->endConnections()); }, nullptr,
     1},
    {"ServerStillDownAtTheNextSave", [](testsupport::OwnPostgresServer *s) { ASSERT_TRUE(s->stop()); },
     [](testsupport::OwnPostgresServer *s) { ASSERT_TRUE(s->start()); }, 2},
};

/// How the data link reaches the server: its own provider, or an ODBC link through the PostgreSQL
/// ODBC driver, which takes a connection whose server went for open and fails every statement on
/// it in its own words.
enum class LostLink { PostgreSQL, Odbc };
void PrintTo(const LostConnectionCase &c, std::ostream *os) { *os << c.name; }
void PrintTo(LostLink link, std::ostream *os) { *os << (link == LostLink::Odbc ? "ODBC" : "PostgreSQL"); }

class LostConnectionSave : public LostConnection,
                           public ::testing::WithParamInterface<std::tuple<LostConnectionCase, LostLink>>
{
protected:
    /// The ODBC link to the suite's server: an ODBC connection string that names the driver by its
    /// library (the driver manager reads its data source names once per program, before a test
    /// could give it one of its own), with the login as a data link file for MSDASQL holds it.
    /// False when there is no ODBC driver manager or PostgreSQL ODBC driver.
    bool writeOdbcUdl()
    {
        // Checks both the driver library and Qt's ODBC plugin. The caller skips the test on false,
        // and the link that SetUp wrote is then left as it was.
        const QString driver = testsupport::postgresOdbcDriver();
        if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable("QODBC"))
            return false;
        const vcl::db::InitString pg = vcl::db::InitString::parse(server->initString());
        const QString odbc = QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3")
                                 .arg(vcl::db::odbcValue(driver), vcl::db::odbcValue(pg.value("Data Source")),
                                      vcl::db::odbcValue(pg.value("Initial Catalog")));
        // Quoted twice on two levels: odbcValue protects the single values inside the ODBC string,
        // then quote() makes that whole string one value of the data link, since its semicolons
        // would otherwise end it.
        writeUdl(QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;User ID=%1;Extended Properties=%2")
                     .arg(pg.value("User ID"), vcl::db::InitString::quote(odbc)));
        return true;
    }
};

// Edits the layout, takes the server away and saves until a save works. Each failure has to be
// reported, the edit has to stay in the designer, and the last save has to store it without the
// user opening the table again.
TEST_P(LostConnectionSave, SaysSoOpensItAgainAndSavesTheEditOnceTheServerAnswers)
{
    const LostConnectionCase &c = std::get<0>(GetParam());
    // The link is rewritten only for the ODBC instances, because && stops at the first false part.
    // The others use the native link that SetUp wrote.
    if (std::get<1>(GetParam()) == LostLink::Odbc && !writeOdbcUdl())
        GTEST_SKIP() << "no ODBC driver manager with the PostgreSQL ODBC driver";
    int movedTo = 0;
    // Both flags start with the value that would fail the test, so a callback that never ran
    // cannot pass for a success.
    bool modifiedAfterFailures = false;
    bool modifiedAtTheEnd = true;
    onDesignerShown = [&](TppDesignerWindow *window) {
        QTimer::singleShot(0, window, [&, window] {
            movedTo = moveTheTitleLabel(window, form);
            // The connection is lost after the table was opened and the label moved, so it is the
            // save that finds out.
            c.beforeFirstSave(server);
            for (int i = 0; i < c.failedSaves; ++i)
                chooseDesignerMenuItem(window, "mniFile", "mniFileSave");
            auto *report = dynamic_cast<TppReport *>(form->findComponent("ppReport1"));
            // Read between the failed saves and the successful one: a failed save must not mark
            // the report as saved, or the edit could be lost on closing.
            modifiedAfterFailures = report && report->Modified();
            if (c.beforeLastSave)
                c.beforeLastSave(server);
            chooseDesignerMenuItem(window, "mniFile", "mniFileSave");
            modifiedAtTheEnd = report && report->Modified();
            // A report left unsaved would keep the designer open for the question to save it.
            if (report)
                report->SetModified(false);
            window->closeForm();
        });
    };
    form->Button2->click();
    connectAndOpen("report_formats");
    form->Edit1->setText("format_name");
    form->Edit2->setText("format_body");
    form->Button4->click();
    ASSERT_EQ(designerShows.size(), 1);
    ASSERT_NE(movedTo, 0);
    ASSERT_NE(movedTo, 63500) << "the drag moved the label";
    EXPECT_EQ(errors.size(), c.failedSaves) << errors.join(u'|').toStdString();
    ASSERT_GE(errors.size(), 1);
    EXPECT_EQ(errors[0], kConnectionLost);
    // The second failure is a different one: the loss is already known, and this time the attempt
    // to connect again has failed.
    if (c.failedSaves == 2 && errors.size() >= 2) {
        EXPECT_TRUE(errors[1].startsWith(kReconnectFailed)) << errors[1].toStdString();
    }
    EXPECT_TRUE(modifiedAfterFailures) << "the edit stays in the designer";
    EXPECT_FALSE(modifiedAtTheEnd) << "the last save went through";
    const QString body = stored();
    EXPECT_TRUE(body.contains(QStringLiteral("mmLeft = %1\r\n").arg(movedTo))) << body.toStdString();
    EXPECT_TRUE(form->ADOQuery1->active());
    // Reconnecting has to restore the table as one that can be changed, otherwise the next edit
    // could be shown but not saved.
    EXPECT_TRUE(form->ADOQuery1->canModify()) << "the dataset is not left read-only";
}

// Combines the three ways to lose the connection with the two kinds of link, which gives six
// tests. The link becomes part of the name because GoogleTest needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(MainWindow, LostConnectionSave,
                         ::testing::Combine(::testing::ValuesIn(kLostConnections),
                                            ::testing::Values(LostLink::PostgreSQL, LostLink::Odbc)),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) == LostLink::Odbc ? "ThroughOdbc" : "");
                         });

} // namespace
