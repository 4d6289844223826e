// tests/support/TestSupport.h
#pragma once
#include "platform/vcl/Printers.h"

class QSqlDatabase;
class QTimer;
class TppCustomEngine;
class TppCustomReport;
class TppDBPipeline;
class TppProducer;
namespace vcl {
class Component;
namespace db {
class SqlConnection;
}
} // namespace vcl

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QTemporaryDir>
#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace testsupport {
/// Absolute path of a file under tests/data.
QString dataPath(const QString &relative);
/// The bytes of a file under tests/data; an empty array (and a test failure) when it is missing.
QByteArray readData(const QString &relative);
/// Folder of the built programs (build/bin).
QString binDir();
/// The data link initialization string of the throw-away PostgreSQL server that ./test.sh starts
/// (from FOLIONEX_TEST_PG), or "" when there is none.
QString postgresInitString();
/// A throw-away PostgreSQL server of the test's own (scripts/testdb.sh), which the test may stop and
/// start again as a restart does, and whose connections it may end from the server's side, without
/// touching the server the other tests share meanwhile. Made only where ./test.sh runs a server
/// (FOLIONEX_TEST_PG), so that PostgreSQL is installed; isRunning() is false when it did not start.
/// Making one takes a few seconds (a new database cluster): share it between the cases of a suite.
class OwnPostgresServer
{
public:
    OwnPostgresServer();
    ~OwnPostgresServer();
    OwnPostgresServer(const OwnPostgresServer &) = delete;
    OwnPostgresServer &operator=(const OwnPostgresServer &) = delete;
    bool isRunning() const { return !m_connection.isEmpty(); }
    /// The data link initialization string of its database.
    QString initString() const;
    /// Stops the server: every connection ends, as in a restart. False (and a test failure) when it fails.
    bool stop();
    /// Starts it again on the same database.
    bool start();
    /// Ends every connection to its database from the server's side, as an idle timeout does.
    bool endConnections();
    /// Runs each statement (with aValues bound, when given) on a connection of its own; false, and
    /// a test failure that names it, when one fails.
    bool exec(const QStringList &aStatements, const QVariantList &aValues = {});
    /// The first value of the first row the statement gives; invalid (and a test failure) when none.
    QVariant scalar(const QString &aSql);

private:
    /// Runs aWork on a connection to its database made for the call; false (and a test failure)
    /// when there is no connection or aWork answers false.
    bool withConnection(const std::function<bool(QSqlDatabase &aDb)> &aWork);
    bool runScript(const QString &aCommand, QString *aOutput = nullptr);
    QString m_data;
    QString m_socketDir;
    QString m_bin;
    QString m_connection; // FOLIONEX_TEST_PG's form: host=...;user=...;dbname=...
};
/// The library of the PostgreSQL ODBC driver, or "" when it is not installed. Named by its library
/// a driver needs no registration, and this one's errors name the server as it received it: it
/// stands in for the drivers of other servers in the tests of what the driver manager receives.
QString postgresOdbcDriver();
/// The fake printer "Office" with one paper, A4 (code 9), at aDpi dots per inch.
vcl::FakePrinterBackend::Printer officePrinter(int aDpi = 600);
/// Makes a fake backend with `printers` (the one named `defaultName` the default) the printer
/// backend and refreshes the shared printer list; answers the backend, which the list owns.
vcl::FakePrinterBackend *installPrinters(const QList<vcl::FakePrinterBackend::Printer> &printers,
                                         const QString &defaultName);
/// An SQLite connection, owned by aOwner and open, on the file aFile, made empty when it is not there.
vcl::db::SqlConnection *openSqlite(vcl::Component *aOwner, const QString &aFile);
/// An SQLite connection, owned by aOwner and open, on a copy of the bundled sample database
/// (folnex.db) in aFolder, which the test may change; null (and a test failure) when the copy fails.
vcl::db::SqlConnection *openSampleCopy(vcl::Component *aOwner, const QString &aFolder);
/// A pipeline named aName over aSql on aConnection, its query and data source owned by aOwner; not
/// opened.
TppDBPipeline *makePipeline(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection, const QString &aName,
                            const QString &aSql);
/// aDetail follows aMaster on aMasterField = aDetailField, the link owned by aDetail's owner; with
/// aSkipWhenNoRecords a master without details is left out.
void linkDetails(TppDBPipeline *aMaster, TppDBPipeline *aDetail, const QString &aMasterField,
                 const QString &aDetailField, bool aSkipWhenNoRecords);
/// What a program (pdfinfo, pdftotext ...) writes to its standard output, run to its end; a test
/// failure when it does not end within a minute.
QString runTool(const QString &aProgram, const QStringList &aArguments);
/// Prints aReport to aFile through a printer device of its own on the printer its setup names (of
/// the installed printer backend), as a print without the dialogs does; the device goes whatever
/// happens. With aPageList the device asks for those pages only, in that order, as the print
/// dialog's page list does.
void printToFile(TppProducer *aReport, const QString &aFile, const QStringList &aPageList = {});
/// Gives aReport's page the size and one margin on every side (thousandths of a millimetre), as
/// the engine tests lay their small pages out.
void setPage(TppProducer *aReport, int aMMWidth, int aMMHeight, int aMMMargin);
/// The text of each page of the PDF file aFile as pdftotext -layout reads it.
QStringList pdfPageTexts(const QString &aFile);
/// Serves a request for every page of aReport, as the preview asks for them; a run that has not
/// ended after ten seconds is cancelled and the call answers false, so that a test fails rather
/// than hangs. An error of the run passes on.
bool requestAllPages(TppCustomReport *aReport);

/// A time limit for a run that may never end, while it lives: after aMs aCancel runs (it cancels
/// the run, which then ends) and fired() is true, so that the test fails rather than hangs.
class RunWatchdog
{
public:
    RunWatchdog(std::function<void()> aCancel, int aMs);
    /// Cancels aEngine's run.
    RunWatchdog(TppCustomEngine *aEngine, int aMs);
    ~RunWatchdog();
    RunWatchdog(const RunWatchdog &) = delete;
    RunWatchdog &operator=(const RunWatchdog &) = delete;
    /// The run had to be cancelled.
    bool fired() const { return m_fired; }

private:
    std::unique_ptr<QTimer> m_timer;
    bool m_fired = false;
};
/// A time limit for what may never end, while it lives: after aSoftMs aCancel runs (a run that still
/// turns the event loop ends then, and expired() is true); a run that does not even do that ends
/// the test program after aHardMs, naming the test, rather than hanging the whole test run.
class TimeLimit
{
public:
    explicit TimeLimit(std::function<void()> aCancel, int aSoftMs = 20000, int aHardMs = 90000);
    ~TimeLimit();
    TimeLimit(const TimeLimit &) = delete;
    TimeLimit &operator=(const TimeLimit &) = delete;
    /// The run had to be cancelled: it would have run for ever.
    bool expired() const { return m_soft.fired(); }

private:
    RunWatchdog m_soft;
    std::string m_name;
    std::shared_ptr<struct TimeLimitState> m_state;
    std::thread m_hard;
};

/// Prints aReport as printToFile does, on the PDF printer (the printer backend while it prints,
/// the report's page kept as it was set), and answers the text of each printed page as
/// pdftotext -layout reads it; a test failure when the print stops with an error, unless aStopped
/// is given: the error's message goes there, and the pages printed before it are answered.
QStringList printedPdfPages(TppProducer *aReport, QString *aStopped = nullptr);

/// The PDF printer as the printer backend while this lives, for a test whose reports name it from
/// the start (choosing a printer later would make their pages again).
class PdfPrinter
{
public:
    PdfPrinter();
    ~PdfPrinter();
    PdfPrinter(const PdfPrinter &) = delete;
    PdfPrinter &operator=(const PdfPrinter &) = delete;
    QString name() const;
    /// Runs aPrint, which prints to the file it is given or lets the printer name the file (a
    /// print from the preview's Print button does), and answers the text of each printed page as
    /// pdftotext -layout reads it; a test failure when the print stops with an error (unless
    /// aStopped is given: the message goes there) or prints nothing.
    QStringList pages(const std::function<void(const QString &aFile)> &aPrint, QString *aStopped = nullptr);

private:
    QTemporaryDir m_out;
    vcl::PdfPrinterBackend *m_backend = nullptr;
};

/// A small disk of its own (a tmpfs) mounted on aFolder, an existing folder, while it lives, so
/// that a test can fill it: what the program does when the disk is full. Mounting takes root;
/// without it isMounted() is false and the test skips.
class TinyDisk
{
public:
    explicit TinyDisk(const QString &aFolder, int aKiB = 256);
    ~TinyDisk();
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;
    bool isMounted() const { return m_mounted; }
    /// Fills the disk with the file ".filler" until aFreeKiB are left (in whole 4 KiB pages).
    void fill(int aFreeKiB);
    /// Mounts the disk again read-only, with what it holds: every write is refused (EROFS).
    void makeReadOnly();

private:
    QString m_folder;
    bool m_mounted = false;
};

/// The file system as a user other than root sees it, in this thread, while it lives: root may read
/// and write every file whatever its mode, so a file or folder "this program may not read or
/// write" needs another user. Run as root, the thread's file system user becomes nobody (65534),
/// who owns nothing of the test's; run as another user already, nothing changes.
class AnotherUser
{
public:
    AnotherUser();
    ~AnotherUser();
    AnotherUser(const AnotherUser &) = delete;
    AnotherUser &operator=(const AnotherUser &) = delete;
    /// The user the files are checked for meanwhile, to hand a file or folder over to.
    static unsigned uid();

private:
    bool m_switched = false;
};

/// A time limit for a test that may wait on what lies at aPath (a named pipe an open waits on for
/// a writer, a lock file that is waited for): after aMs another thread takes it away, letting a
/// reader that waits on the pipe through first, so that the wait ends, the test goes on and fails
/// on fired().
class PathWatchdog
{
public:
    PathWatchdog(const QString &aPath, int aMs);
    ~PathWatchdog();
    PathWatchdog(const PathWatchdog &) = delete;
    PathWatchdog &operator=(const PathWatchdog &) = delete;
    bool fired() const { return m_fired; }

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
    std::atomic<bool> m_fired{false};
};

/// A settings file written on a TinyDisk that is (nearly) full, or mounted read-only: the keys its
/// one section holds before, the room left on the disk (kReadOnly: none, it refuses every write),
/// and the end of the refusal after the file's name ("%1" is the file). A file larger than the
/// writer's buffer fails while it is written, a small one when it is flushed.
struct SettingsFullDiskCase
{
    static constexpr int kReadOnly = -1;
    const char *name;
    int keys;
    int freeKiB;
    const char *why;
    /// The file before: section aSection with the keys key0, key1 ... each of 40 characters.
    QByteArray fileBefore(const char *aSection) const;
    /// The refusal as the user reads it, for the settings file aFile.
    QString refusal(const QString &aFile) const;
    /// Fills aDisk, which holds the file, or mounts it again read-only.
    void spoil(TinyDisk &aDisk) const;
};
extern const SettingsFullDiskCase kSettingsFullDisks[4];
inline void PrintTo(const SettingsFullDiskCase &aCase, std::ostream *aStream) { *aStream << aCase.name; }
} // namespace testsupport

// Readable QString / QByteArray in GoogleTest failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "hex:" << b.toHex(' ').toStdString(); }

namespace testsupport::cases {
template <class Case>
    requires requires(const Case &c, std::ostream &os) { os << c.name; }
void PrintTo(const Case &aCase, std::ostream *aStream)
{
    *aStream << aCase.name;
}
} // namespace testsupport::cases

/// Put once inside a test file's anonymous namespace: every case struct there with a printable
/// `name` prints as that name, so that gtest and ctest name a failing case by its name instead of a
/// dump of its bytes. A declaration that may be repeated, as the test files of a program are
/// compiled several to a unit (the unity build in tests/CMakeLists.txt), sharing one anonymous
/// namespace.
#define FOLIONEX_PRINT_CASES_BY_NAME using ::testsupport::cases::PrintTo;
