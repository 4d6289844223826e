// tests/support/TestSupport.cpp
#include "tests/support/TestSupport.h"

#include "core/ppDBPipe.h"
#include "core/ppPrintr.h"
#include "core/ppProd.h"
#include "core/ppEngine.h"
#include "core/ppReport.h"
#include "output/ppPrnDev.h"
#include "platform/vcl/UdlFile.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

vcl::FakePrinterBackend::Printer officePrinter(int aDpi)
{
    vcl::FakePrinterBackend::Printer p;
    p.name = QStringLiteral("Office");
    p.caps.paperNames = {QStringLiteral("A4")};
    p.caps.paperCodes = {9};
    p.caps.paperSizes = {{2100, 2970}};
    p.dpiX = aDpi;
    p.dpiY = aDpi;
    return p;
}

vcl::FakePrinterBackend *installPrinters(const QList<vcl::FakePrinterBackend::Printer> &printers,
                                         const QString &defaultName)
{
    auto backend = std::make_unique<vcl::FakePrinterBackend>();
    backend->table = printers;
    backend->defaultName = defaultName;
    vcl::FakePrinterBackend *raw = backend.get();
    vcl::setPrinterBackend(std::move(backend));
    ppPrinterList()->Refresh();
    return raw;
}

vcl::db::SqlConnection *openSqlite(vcl::Component *aOwner, const QString &aFile)
{
    auto *connection = vcl::make<vcl::db::SqlConnection>(aOwner);
    connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                    vcl::db::InitString::quote(aFile));
    connection->open();
    return connection;
}

vcl::db::SqlConnection *openSampleCopy(vcl::Component *aOwner, const QString &aFolder)
{
    const QString file = QDir(aFolder).filePath(QStringLiteral("folnex.db"));
    if (!QFile::copy(binDir() + QStringLiteral("/folnex.db"), file)) {
        ADD_FAILURE() << "the sample database could not be copied to " << file.toStdString();
        return nullptr;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    auto *connection = vcl::make<vcl::db::SqlConnection>(aOwner);
    connection->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + vcl::db::InitString::quote(file));
    connection->open();
    return connection;
}

TppDBPipeline *makePipeline(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection, const QString &aName,
                            const QString &aSql)
{
    auto *query = vcl::make<vcl::db::SqlQuery>(aOwner);
    query->setConnection(aConnection);
    query->sql()->setText(aSql);
    auto *source = vcl::make<vcl::db::DataSource>(aOwner);
    source->setDataSet(query);
    auto *p = vcl::make<TppDBPipeline>(aOwner);
    p->setName(aName);
    p->SetDataSource(source);
    return p;
}

void linkDetails(TppDBPipeline *aMaster, TppDBPipeline *aDetail, const QString &aMasterField,
                 const QString &aDetailField, bool aSkipWhenNoRecords)
{
    aDetail->SetMasterDataPipeline(aMaster);
    aDetail->SetSkipWhenNoRecords(aSkipWhenNoRecords);
    auto *link = vcl::make<TppMasterFieldLink>(aDetail->owner());
    link->SetMasterFieldName(aMasterField);
    link->SetDetailFieldName(aDetailField);
    link->SetParent(aDetail);
}

QString dataPath(const QString &relative) { return QStringLiteral(FOLIONEX_TEST_DATA "/") + relative; }

QByteArray readData(const QString &relative)
{
    QFile f(dataPath(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing test data " << relative.toStdString();
        return {};
    }
    return f.readAll();
}

QString binDir() { return QStringLiteral(FOLIONEX_BIN_DIR); }

namespace {
/// The data link initialization string for a server named as FOLIONEX_TEST_PG names one.
QString postgresInitStringOf(const QString &aConnection)
{
    if (aConnection.isEmpty())
        return QString();
    const vcl::db::InitString pg = vcl::db::InitString::parse(aConnection);
    vcl::db::InitString init;
    init.set(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
    init.set(QStringLiteral("Data Source"), pg.value(QStringLiteral("host")));
    if (pg.contains(QStringLiteral("port")))
        init.set(QStringLiteral("Port"), pg.value(QStringLiteral("port")));
    init.set(QStringLiteral("User ID"), pg.value(QStringLiteral("user")));
    init.set(QStringLiteral("Initial Catalog"), pg.value(QStringLiteral("dbname")));
    return init.toString();
}
} // namespace

QString postgresInitString() { return postgresInitStringOf(qEnvironmentVariable("FOLIONEX_TEST_PG")); }

OwnPostgresServer::OwnPostgresServer()
{
    if (qEnvironmentVariable("FOLIONEX_TEST_PG").isEmpty())
        return;
    QString out;
    if (!runScript(QStringLiteral("folionex_start_test_postgres \"$1\" >/dev/null && printf '%s\\n' \"$FOLIONEX_PG_DATA\" "
                                  "\"$FOLIONEX_PG_DIR\" \"$FOLIONEX_PG_BIN\" \"$FOLIONEX_TEST_PG\""),
                   &out))
        return;
    const QStringList values = out.split(u'\n');
    if (values.size() < 4)
        return;
    m_data = values[0];
    m_socketDir = values[1];
    m_bin = values[2];
    m_connection = values[3];
}

OwnPostgresServer::~OwnPostgresServer()
{
    if (!m_data.isEmpty())
        runScript(QStringLiteral("folionex_stop_test_postgres"));
}

QString OwnPostgresServer::initString() const { return postgresInitStringOf(m_connection); }

bool OwnPostgresServer::stop() { return runScript(QStringLiteral("folionex_test_postgres_ctl stop")); }

bool OwnPostgresServer::start() { return runScript(QStringLiteral("folionex_test_postgres_ctl start")); }

bool OwnPostgresServer::endConnections()
{
    return exec({QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                "WHERE datname = current_database() AND pid <> pg_backend_pid()")});
}

bool OwnPostgresServer::exec(const QStringList &aStatements, const QVariantList &aValues)
{
    return withConnection([&](QSqlDatabase &aDb) {
        bool allRan = true;
        for (const QString &sql : aStatements) {
            QSqlQuery q(aDb);
            bool ok = false;
            if (aValues.isEmpty()) {
                ok = q.exec(sql);
            } else {
                q.prepare(sql);
                for (const QVariant &v : aValues)
                    q.addBindValue(v);
                ok = q.exec();
            }
            if (!ok) {
                allRan = false;
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            }
        }
        return allRan;
    });
}

QVariant OwnPostgresServer::scalar(const QString &aSql)
{
    QVariant value;
    withConnection([&](QSqlDatabase &aDb) {
        QSqlQuery q(aDb);
        if (q.exec(aSql) && q.next())
            value = q.value(0);
        else
            ADD_FAILURE() << aSql.toStdString() << ": no row " << q.lastError().text().toStdString();
        return value.isValid();
    });
    return value;
}

bool OwnPostgresServer::withConnection(const std::function<bool(QSqlDatabase &)> &aWork)
{
    bool done = false;
    const QString name = QStringLiteral("own-postgres-server");
    {
        const vcl::db::InitString pg = vcl::db::InitString::parse(m_connection);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(pg.value(QStringLiteral("host")));
        db.setUserName(pg.value(QStringLiteral("user")));
        db.setDatabaseName(pg.value(QStringLiteral("dbname")));
        if (db.open())
            done = aWork(db);
        else
            ADD_FAILURE() << "no connection to the test's own server: " << db.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

bool OwnPostgresServer::runScript(const QString &aCommand, QString *aOutput)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!m_data.isEmpty()) {
        env.insert(QStringLiteral("FOLIONEX_PG_DATA"), m_data);
        env.insert(QStringLiteral("FOLIONEX_PG_DIR"), m_socketDir);
        env.insert(QStringLiteral("FOLIONEX_PG_BIN"), m_bin);
    }
    process.setProcessEnvironment(env);
    const QString script = dataPath(QStringLiteral("../../scripts/testdb.sh"));
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source \"$0\" && ") + aCommand, script,
                                           QDir::tempPath()});
    const bool ended = process.waitForFinished(120000);
    const bool ok = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << aCommand.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    if (aOutput)
        *aOutput = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return ok;
}

QString postgresOdbcDriver()
{
    for (const char *library : {"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so",
                                "/usr/lib/aarch64-linux-gnu/odbc/psqlodbcw.so", "/usr/lib64/psqlodbcw.so",
                                "/usr/lib/odbc/psqlodbcw.so"})
        if (QFileInfo::exists(QLatin1String(library)))
            return QLatin1String(library);
    return QString();
}

QString runTool(const QString &aProgram, const QStringList &aArguments)
{
    QProcess process;
    process.start(aProgram, aArguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << aProgram.toStdString() << " did not end";
    return QString::fromUtf8(process.readAllStandardOutput());
}

void printToFile(TppProducer *aReport, const QString &aFile, const QStringList &aPageList)
{
    auto *device = vcl::make<TppPrinterDevice>(nullptr);
    const auto freeDevice = qScopeGuard([device] { device->free(); });
    if (!aPageList.isEmpty()) {
        device->PageRequest()->setPageSetting(psPageList);
        for (const QString &page : aPageList)
            device->PageRequest()->PageList()->add(page);
    }
    device->SetPublisher(aReport->Publisher());
    device->Printer()->SetPrinterSetup(aReport->PrinterSetup());
    device->Printer()->OutputFileName = aFile;
    aReport->PrintToDevices();
}

void setPage(TppProducer *aReport, int aMMWidth, int aMMHeight, int aMMMargin)
{
    TppPageDef *page = aReport->PrinterSetup()->PageDef();
    page->setmmWidth(aMMWidth);
    page->setmmHeight(aMMHeight);
    page->setmmMarginLeft(aMMMargin);
    page->setmmMarginRight(aMMMargin);
    page->setmmMarginTop(aMMMargin);
    page->setmmMarginBottom(aMMMargin);
}

bool requestAllPages(TppCustomReport *aReport)
{
    const RunWatchdog watchdog(aReport->Engine(), 10000);
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psAll);
    const auto freeRequest = qScopeGuard([request] { request->free(); });
    aReport->PageRequest(aReport->Publisher(), request);
    return !watchdog.fired();
}

RunWatchdog::RunWatchdog(std::function<void()> aCancel, int aMs) : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this, cancel = std::move(aCancel)] {
        m_fired = true;
        cancel();
    });
    m_timer->start(aMs);
}

RunWatchdog::RunWatchdog(TppCustomEngine *aEngine, int aMs)
    : RunWatchdog([aEngine] { aEngine->SetCancelled(true); }, aMs)
{
}

RunWatchdog::~RunWatchdog() = default;

struct TimeLimitState
{
    std::mutex mutex;
    std::condition_variable done;
    bool disarmed = false;
};

TimeLimit::TimeLimit(std::function<void()> aCancel, int aSoftMs, int aHardMs)
    : m_soft(std::move(aCancel), aSoftMs), m_state(std::make_shared<TimeLimitState>())
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_name = test ? std::string(test->test_suite_name()) + '.' + test->name() : std::string("a test");
    m_hard = std::thread([state = m_state, name = m_name, aHardMs] {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (!state->done.wait_for(lock, std::chrono::milliseconds(aHardMs), [&state] { return state->disarmed; })) {
            std::fprintf(stderr, "%s: a print never ended\n", name.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
}

TimeLimit::~TimeLimit()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->disarmed = true;
    }
    m_state->done.notify_all();
    m_hard.join();
}

QStringList printedPdfPages(TppProducer *aReport, QString *aStopped)
{
    PdfPrinter pdf;
    // Choosing the printer gives the report that printer's paper: the test's own page goes back.
    TppPageDef *page = aReport->PrinterSetup()->PageDef();
    const int width = page->mmWidth(), height = page->mmHeight();
    const int left = page->mmMarginLeft(), right = page->mmMarginRight();
    const int top = page->mmMarginTop(), bottom = page->mmMarginBottom();
    aReport->PrinterSetup()->setPrinterName(pdf.name());
    page = aReport->PrinterSetup()->PageDef();
    page->setmmWidth(width);
    page->setmmHeight(height);
    page->setmmMarginLeft(left);
    page->setmmMarginRight(right);
    page->setmmMarginTop(top);
    page->setmmMarginBottom(bottom);
    return pdf.pages([aReport](const QString &aFile) { printToFile(aReport, aFile); }, aStopped);
}

PdfPrinter::PdfPrinter()
{
    auto pdf = std::make_unique<vcl::PdfPrinterBackend>(m_out.path());
    m_backend = pdf.get();
    vcl::setPrinterBackend(std::move(pdf));
    ppPrinterList()->Refresh();
}

PdfPrinter::~PdfPrinter()
{
    vcl::setPrinterBackend(nullptr);
    ppPrinterList()->Refresh();
}

QString PdfPrinter::name() const { return m_backend->name(); }

QStringList PdfPrinter::pages(const std::function<void(const QString &aFile)> &aPrint, QString *aStopped)
{
    try {
        aPrint(m_out.filePath(QStringLiteral("report.pdf")));
    } catch (const vcl::Exception &e) {
        if (aStopped)
            *aStopped = e.message();
        else
            ADD_FAILURE() << e.message().toStdString();
    }
    const QString file = m_backend->lastFile();
    // Each file is removed once read: one left is this print's.
    if (file.isEmpty() || !QFile::exists(file)) {
        ADD_FAILURE() << "nothing was printed";
        return {};
    }
    QStringList printed = pdfPageTexts(file);
    QFile::remove(file);
    return printed;
}

QStringList pdfPageTexts(const QString &aFile)
{
    QStringList printed = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), aFile, QStringLiteral("-")}).split(u'\f');
    if (!printed.isEmpty() && printed.last().trimmed().isEmpty())
        printed.removeLast();
    return printed;
}

TinyDisk::TinyDisk(const QString &aFolder, int aKiB) : m_folder(aFolder)
{
    const QByteArray options = "size=" + QByteArray::number(aKiB) + "k,mode=0755";
    m_mounted = ::geteuid() == 0 &&
                ::mount("folionex-test", QFile::encodeName(aFolder).constData(), "tmpfs", 0, options.constData()) == 0;
}

TinyDisk::~TinyDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void TinyDisk::fill(int aFreeKiB)
{
    const QByteArray name = QFile::encodeName(m_folder + QStringLiteral("/.filler"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const QByteArray page(4096, 'x');
    qint64 size = 0;
    for (ssize_t n; (n = ::write(fd, page.constData(), size_t(page.size()))) > 0;)
        size += n;
    EXPECT_EQ(errno, ENOSPC);
    // The disk gives whole pages: the filler holds as many as it has begun.
    const qint64 pages = (aFreeKiB + 3) / 4;
    if (pages > 0) {
        EXPECT_EQ(::ftruncate(fd, std::max<qint64>(0, (size + 4095) / 4096 - pages) * 4096), 0);
    }
    ::close(fd);
}

void TinyDisk::makeReadOnly()
{
    ASSERT_TRUE(m_mounted);
    ASSERT_EQ(::mount("folionex-test", QFile::encodeName(m_folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
}

namespace {
constexpr uid_t kNobody = 65534;
}

AnotherUser::AnotherUser()
{
    if (::geteuid() != 0)
        return;
    ::setfsuid(kNobody);
    ::setfsgid(kNobody);
    m_switched = true;
    EXPECT_EQ(uid_t(::setfsuid(uid_t(-1))), kNobody) << "the file system user did not change";
}

AnotherUser::~AnotherUser()
{
    if (!m_switched)
        return;
    ::setfsuid(0);
    ::setfsgid(0);
}

unsigned AnotherUser::uid() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

struct PathWatchdog::State
{
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
};

PathWatchdog::PathWatchdog(const QString &aPath, int aMs) : m_state(std::make_shared<State>())
{
    m_thread = std::thread([state = m_state, path = QFile::encodeName(aPath), aMs, this] {
        std::unique_lock lock(state->mutex);
        if (state->wake.wait_for(lock, std::chrono::milliseconds(aMs), [&] { return state->stopped; }))
            return;
        m_fired = true;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            return;
        if (S_ISFIFO(st.st_mode)) {
            // Opened both ways it never waits, and a reader waiting in its open goes on.
            const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            ::unlink(path.constData());
            if (fd >= 0)
                ::close(fd);
        } else if (S_ISDIR(st.st_mode)) {
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    });
}

PathWatchdog::~PathWatchdog()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
    }
    m_state->wake.notify_all();
    m_thread.join();
}

const SettingsFullDiskCase kSettingsFullDisks[4] = {
    {"RoomForTheLockButNotTheFile", 400, 8, ": 磁盘已满."},
    {"RoomForTheLockButNotASmallFile", 2, 4, ": 磁盘已满."},
    {"NoRoomAtAll", 400, 0, ": 磁盘已满, 无法创建它的锁文件 \"%1.lock\"."},
    // The file is not marked read-only: the disk is.
    {"ReadOnlyDisk", 2, SettingsFullDiskCase::kReadOnly, ": 文件系统是只读的."},
};

void SettingsFullDiskCase::spoil(TinyDisk &aDisk) const
{
    if (freeKiB == kReadOnly)
        aDisk.makeReadOnly();
    else
        aDisk.fill(freeKiB);
}

QByteArray SettingsFullDiskCase::fileBefore(const char *aSection) const
{
    QByteArray text = QByteArray("[") + aSection + "]\r\n";
    for (int i = 0; i < keys; ++i)
        text += "key" + QByteArray::number(i) + "=" + QByteArray(40, 'v') + "\r\n";
    return text;
}

QString SettingsFullDiskCase::refusal(const QString &aFile) const
{
    return QStringLiteral("无法写入设置文件 \"%1\"").arg(aFile) + QString::fromUtf8(why).replace(QStringLiteral("%1"), aFile);
}

} // namespace testsupport
