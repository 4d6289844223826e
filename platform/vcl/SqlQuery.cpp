// platform/vcl/SqlQuery.cpp
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace vcl::db {

namespace {

// How much longer than the connect timeout the program waits for the driver to give up itself.
constexpr qint64 kConnectGraceMs = 1000;

// The texts of the program's table for the messages a user meets here.
constexpr int kConnectTimeoutText = 2005;
constexpr int kCannotLocateText = 2007;
constexpr int kConnectionLostText = 2733;
constexpr int kReconnectFailedText = 2734;

QString connectionLostText()
{
    return Application::text(kConnectionLostText, {}, {},
                             QStringLiteral("The connection to the database was lost; the next action opens it again"));
}

const char kCannotLocate[] =
    "Row cannot be located for updating. Some values may have been changed since it was last read.";

QString errorText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

// Whether a statement's error says that the server is gone: it restarted, shut down, or ended the
// connection (an idle timeout, an administrator). PostgreSQL's driver gives the server's SQLSTATE
// (class 08, connection exception; 57P01 to 57P03, shutting down or not accepting connections)
// and libpq's words; an ODBC driver keeps the connection for open and answers every statement
// with its own words (psqlODBC: "The connection has been lost", "SQLExecDirectW unable due to
// the connection lost"), which Qt passes on without the SQLSTATE.
bool saysConnectionLost(const QSqlError &error)
{
    if (!error.isValid())
        return false;
    const QString code = error.nativeErrorCode();
    if (code.size() == 5 && (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
                             code == QLatin1String("57P02") || code == QLatin1String("57P03")))
        return true;
    static const char *const kWords[] = {
        "connection lost",                           // psqlODBC, after the connection went
        "connection has been lost",                  // psqlODBC, as it finds it gone
        "terminating connection",                    // the server, as it ends the connection
        "server closed the connection unexpectedly", // libpq, a server gone without a word
        "no connection to the server",               // libpq
        "could not receive data from server",        // libpq
        "could not send data to server",             // libpq
        "communication link failure",                // ODBC's own text for SQLSTATE 08S01
    };
    const QString text = error.databaseText() + u'\n' + error.driverText();
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); });
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

struct QuoteChars
{
    QChar open;
    QChar close;
    bool valid = false;
};

QuoteChars quoteChars(const QSqlDriver *driver)
{
    const QString probe = driver->escapeIdentifier(QStringLiteral("x"), QSqlDriver::FieldName);
    if (probe.size() == 3 && probe[1] == u'x' && probe[0] != u'x')
        return {probe[0], probe[2], true};
    return {};
}

// One identifier in the driver's quotes, the closing quote doubled inside.
QString quoteSingle(const QSqlDriver *driver, const QString &name)
{
    const QuoteChars q = quoteChars(driver);
    if (!q.valid) {
        if (isPlainIdentifier(name))
            return name;
        throw EDatabaseError(QStringLiteral("The database driver cannot quote the name %1").arg(name));
    }
    QString body = name;
    body.replace(q.close, QString(2, q.close));
    return q.open + body + q.close;
}

// Reads a quoted identifier's body from just after its opening quote up to and past the closing
// quote, a doubled closing quote standing for one. False when the quote is never closed.
bool readQuotedBody(const QString &text, int &i, QChar close, QString &part)
{
    const int n = int(text.size());
    while (i < n) {
        if (text[i] == close) {
            if (i + 1 < n && text[i + 1] == close) {
                part += close;
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        part += text[i++];
    }
    return false;
}

// Splits `text` into identifiers quoted with `open` / `close` (closing quote doubled inside) and
// separated by '.'. False when `text` is anything else.
bool splitQuoted(const QString &text, QChar open, QChar close, QStringList &parts)
{
    parts.clear();
    int i = 0;
    const int n = int(text.size());
    while (true) {
        if (i >= n || text[i] != open)
            return false;
        ++i;
        QString part;
        if (!readQuotedBody(text, i, close, part))
            return false;
        parts.append(part);
        if (i == n)
            return true;
        if (text[i] != u'.')
            return false;
        ++i;
    }
}

// A key the database fills in itself when it is left empty (SQLite's row id, an identity column).
bool isIntegerKey(FieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftLargeint || type == ftAutoInc || type == ftWord;
}

QString quoteParts(const QSqlDriver *driver, const QStringList &parts)
{
    QStringList quoted;
    for (const QString &p : parts)
        quoted.append(quoteSingle(driver, p));
    return quoted.join(u'.');
}

QString upperBase(const QString &declared, int &length)
{
    QString text = declared.trimmed().toUpper();
    length = 0;
    static const QRegularExpression params(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\)"));
    const QRegularExpressionMatch m = params.match(text);
    if (m.hasMatch()) {
        length = m.captured(1).toInt();
        text.remove(m.capturedStart(), m.capturedLength());
    }
    return text.simplified();
}

} // namespace

// ---- Type mapping ----------------------------------------------------------------------------------

FieldType TypeMap::fromSqliteDeclared(const QString &declared, int &size)
{
    int length = 0;
    const QString t = upperBase(declared, length);
    size = 0;
    if (t.isEmpty())
        return ftUnknown;
    auto is = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (t == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"BOOLEAN", "BOOL", "BIT"}))
        return ftBoolean;
    if (is({"BIGINT", "INT8", "UNSIGNED BIG INT"}))
        return ftLargeint;
    if (is({"SMALLINT", "INT2", "TINYINT"}))
        return ftSmallint;
    if (t.contains(QLatin1String("INT")))
        return ftInteger;
    if (is({"TEXT", "CLOB", "MEMO", "NTEXT", "LONGTEXT", "MEDIUMTEXT", "TINYTEXT", "LONG VARCHAR"}) ||
        t.contains(QLatin1String("CLOB")))
        return ftMemo;
    if (t.contains(QLatin1String("CHAR"))) {
        size = length;
        return ftString;
    }
    if (t.contains(QLatin1String("TEXT")))
        return ftMemo;
    if (is({"BLOB", "IMAGE", "LONGBLOB", "MEDIUMBLOB", "TINYBLOB", "BYTEA", "VARBINARY", "BINARY", "LONG VARBINARY"}) ||
        t.contains(QLatin1String("BLOB")))
        return ftBlob;
    if (is({"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION"}))
        return ftFloat;
    if (is({"MONEY", "CURRENCY", "SMALLMONEY"}))
        return ftCurrency;
    if (is({"NUMERIC", "DECIMAL"}))
        return ftBCD;
    if (is({"DATETIME", "TIMESTAMP", "SMALLDATETIME", "DATETIME2"}))
        return ftDateTime;
    if (t == QLatin1String("DATE"))
        return ftDate;
    if (t == QLatin1String("TIME"))
        return ftTime;
    if (is({"GUID", "UUID", "UNIQUEIDENTIFIER"}))
        return ftGuid;
    return ftUnknown;
}

FieldType TypeMap::fromPostgresOid(int oid, int length, int &size)
{
    size = 0;
    switch (oid) {
    case 16:
        return ftBoolean;
    case 17:
        return ftBlob; // bytea
    case 18:
        size = 1;
        return ftFixedChar; // "char"
    case 19:
        size = 63;
        return ftString; // name
    case 20:
        return ftLargeint;
    case 21:
        return ftSmallint;
    case 23:
        return ftInteger;
    case 26:
        return ftLargeint; // oid, unsigned 32 bits
    case 25:  // text
    case 114: // json
    case 142: // xml
    case 3802: // jsonb
        return ftMemo;
    case 700:
    case 701:
        return ftFloat;
    case 790:
        return ftCurrency;
    case 1042:
        size = length > 0 ? length : 0;
        return ftFixedChar;
    case 1043:
        size = length > 0 ? length : 0;
        return ftString;
    case 1082:
        return ftDate;
    case 1083:
    case 1266:
        return ftTime;
    case 1114:
    case 1184:
        return ftDateTime;
    case 1700:
        return ftBCD;
    case 2950:
        return ftGuid;
    default:
        return ftUnknown;
    }
}

FieldType TypeMap::fromOdbcType(int sqlType, int length, int &size)
{
    size = 0;
    switch (sqlType) {
    case 1:   // SQL_CHAR
    case -8:  // SQL_WCHAR
        size = std::max(length, 0);
        return ftFixedChar;
    case 12: // SQL_VARCHAR
        size = std::max(length, 0);
        return ftString;
    case -9: // SQL_WVARCHAR
        size = std::max(length, 0);
        return ftWideString;
    case -1:  // SQL_LONGVARCHAR
    case -10: // SQL_WLONGVARCHAR
        return ftMemo;
    case 2: // SQL_NUMERIC
    case 3: // SQL_DECIMAL
        return ftBCD;
    case 5:  // SQL_SMALLINT
    case -6: // SQL_TINYINT
        return ftSmallint;
    case 4: // SQL_INTEGER
        return ftInteger;
    case -5: // SQL_BIGINT
        return ftLargeint;
    case 6: // SQL_FLOAT
    case 7: // SQL_REAL
    case 8: // SQL_DOUBLE
        return ftFloat;
    case -7: // SQL_BIT
        return ftBoolean;
    case -2: // SQL_BINARY
        size = std::max(length, 0);
        return ftBytes;
    case -3: // SQL_VARBINARY
        size = std::max(length, 0);
        return ftVarBytes;
    case -4: // SQL_LONGVARBINARY
        return ftBlob;
    case 9:  // SQL_DATE
    case 91: // SQL_TYPE_DATE
        return ftDate;
    case 10: // SQL_TIME
    case 92: // SQL_TYPE_TIME
        return ftTime;
    case 11: // SQL_TIMESTAMP
    case 93: // SQL_TYPE_TIMESTAMP
        return ftDateTime;
    case -11: // SQL_GUID
        return ftGuid;
    default:
        return ftUnknown;
    }
}

FieldType TypeMap::fromMetaType(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
        return ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt:
        return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return ftFloat;
    case QMetaType::QByteArray:
        return ftBlob;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QString:
        return ftString;
    default:
        return ftUnknown;
    }
}

// ---- Quoting -------------------------------------------------------------------------------------

QString quoteIdentifier(const QSqlDriver *driver, const QString &name)
{
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("A table or column name is empty"));
    const QuoteChars q = quoteChars(driver);
    if (!q.valid)
        return quoteSingle(driver, name);
    // The driver splits dotted names into schema and table where its table list writes them so;
    // its answer is taken only when it is a well-formed quoted name that stands for `name`.
    const QString escaped = driver->escapeIdentifier(name, QSqlDriver::FieldName);
    QStringList parts;
    if (splitQuoted(escaped, q.open, q.close, parts) && parts.join(u'.') == name)
        return escaped;
    return quoteSingle(driver, name);
}

bool parseSelectStarFrom(const QString &statement, QStringList &tableParts, QList<bool> *quoted)
{
    static const QRegularExpression re(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(.+?)\\s*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    tableParts.clear();
    if (quoted)
        quoted->clear();
    const QRegularExpressionMatch m = re.match(statement);
    if (!m.hasMatch())
        return false;
    const QString text = m.captured(1);
    const int n = int(text.size());
    QStringList parts;
    QList<bool> partQuoted;
    int i = 0;
    while (true) {
        if (i >= n)
            return false;
        QString part;
        const QChar c = text[i];
        const bool isQuoted = c == u'"' || c == u'`' || c == u'[';
        if (isQuoted) {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            if (!readQuotedBody(text, i, close, part) || part.isEmpty())
                return false;
        } else {
            while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_' || text[i] == u'$'))
                part += text[i++];
            if (part.isEmpty() || part[0].isDigit())
                return false;
        }
        parts.append(part);
        partQuoted.append(isQuoted);
        if (i == n)
            break;
        if (text[i] != u'.')
            return false;
        ++i;
    }
    tableParts = parts;
    if (quoted)
        *quoted = partQuoted;
    return true;
}

// ---- SqlConnection -------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(SqlConnection, "TADOConnection")

void SqlConnection::describe(ClassBuilder<SqlConnection> &b)
{
    b.prop("ConnectionString", &SqlConnection::connectionString, &SqlConnection::setConnectionString);
    b.prop("LoginPrompt", &SqlConnection::loginPrompt, &SqlConnection::setLoginPrompt).defaultValue(true);
}

void SqlConnection::create(Component *owner)
{
    Component::create(owner);
    m_connectionName = QStringLiteral("folionex-connection-%1").arg(serial());
}

void SqlConnection::destroy()
{
    destroying();
    close();
    Component::destroy();
}

void SqlConnection::setConnectionString(const QString &text)
{
    // Another database: the queries' rows are not its rows, also when the old connection was lost.
    if (connected() || lost())
        close();
    m_connectionString = text;
}

bool SqlConnection::connected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen() &&
           !m_lost;
}

bool SqlConnection::lost() const
{
    // Only an opened connection keeps its name registered: one that is there and not open has
    // been lost since (PostgreSQL's driver answers not open once a statement found the server
    // gone); an ODBC driver keeps it for open, and a statement's error told us instead.
    return QSqlDatabase::contains(m_connectionName) &&
           (m_lost || !QSqlDatabase::database(m_connectionName, false).isOpen());
}

bool SqlConnection::checkLost(const QSqlError &error)
{
    if (QSqlDatabase::contains(m_connectionName) && saysConnectionLost(error))
        m_lost = true;
    return lost();
}

void SqlConnection::setConnected(bool connected)
{
    if (connected)
        open();
    else
        close();
}

QSqlDatabase SqlConnection::database() const { return QSqlDatabase::database(m_connectionName, false); }

void SqlConnection::open()
{
    if (connected())
        return;
    InitString init = InitString::parse(m_connectionString);
    const QString fileName = init.value(QStringLiteral("File Name"));
    if (init.contains(QStringLiteral("File Name"))) {
        // The data link file gives the string; anything else in the connection string adds to it.
        InitString fromFile = InitString::parse(UdlFile::read(fileName));
        init.remove(QStringLiteral("File Name"));
        for (const auto &[key, value] : init.pairs())
            fromFile.set(key, value);
        init = fromFile;
    }
    const ConnectionParameters p = connectionParameters(init, Application::exeFolder());
    m_lockTimeout = p.lockTimeout;
    if (!QSqlDatabase::isDriverAvailable(p.driver))
        throw EDatabaseError(QStringLiteral("The database driver %1 is not installed").arg(p.driver));
    // A lost connection is made again under the queries, which keep their rows (a designer's
    // report, a grid); the old one is let go once the new one stands, so that until then the
    // next action tries again.
    const bool wasLost = lost();
    const QString old = m_connectionName;
    // Each attempt gets a name of its own: an attempt given up on keeps its name until its server
    // lets go, and the connection takes the name only once it stands.
    const QString name = QStringLiteral("folionex-connection-%1-%2").arg(serial()).arg(++m_attempts);
    try {
        connectInBackground(p, name);
    } catch (const EAbort &) {
        throw;
    } catch (const EDatabaseError &e) {
        if (!wasLost)
            throw;
        throw EConnectionLost(Application::text(
            kReconnectFailedText, {e.message()}, {QStringLiteral("<message>")},
            QStringLiteral("The connection to the database was lost and could not be made again: ") + e.message()));
    }
    m_connectionName = name;
    m_lost = false;
    if (wasLost) {
        for (SqlQuery *q : std::as_const(m_queries))
            q->connectionRenewed();
        {
            QSqlDatabase gone = QSqlDatabase::database(old, false);
            gone.close();
        }
        QSqlDatabase::removeDatabase(old);
    }
}

namespace {
/// Connect attempts whose thread is still running (in the driver's connect call, or letting go).
std::atomic<int> g_attemptsRunning{0};
} // namespace

int SqlConnection::endProgram(int code, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (g_attemptsRunning.load() > 0 && clock.elapsed() < waitMs)
        QThread::msleep(20);
    if (g_attemptsRunning.load() > 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    }
    return code;
}

void SqlConnection::connectInBackground(const ConnectionParameters &p, const QString &name)
{
    // The driver's own connect call blocks until the server answers. It runs on a thread of its
    // own, so that the windows keep painting while a server that took the connection and says
    // nothing keeps it waiting; the user's input is refused meanwhile, so that nothing can act on
    // the connection half made, but ending the program is not. The wait is bounded: the driver's connect timeout, or ours shortly
    // after it where the driver has none or lets a lookup of the host name take longer.
    struct Attempt
    {
        std::mutex lock;
        bool finished = false;
        bool givenUp = false;
        QString failure;
        // Woken when the attempt ends; alive until the waiting side has seen the end or given up.
        QEventLoop *waiting = nullptr;
    };
    auto attempt = std::make_shared<Attempt>();
    QEventLoop loop;
    if (QCoreApplication::instance())
        attempt->waiting = &loop;
    QThread *home = QThread::currentThread();
    ++g_attemptsRunning;
    std::thread([attempt, p, name, home] {
        const auto ended = qScopeGuard([] { --g_attemptsRunning; });
        bool keep = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(p.driver, name);
            applyConnectionParameters(db, p);
            const bool opened = db.open();
            std::lock_guard<std::mutex> guard(attempt->lock);
            attempt->finished = true;
            if (!opened) {
                // Whatever the driver said, a password does not go into the message.
                attempt->failure = hidePasswords(errorText(db.lastError()), p);
            } else if (!attempt->givenUp) {
                // From here on the connection belongs to the thread that asked for it.
                db.driver()->moveToThread(home);
                keep = true;
            }
            if (!keep)
                db.close();
            if (attempt->waiting && !attempt->givenUp)
                QMetaObject::invokeMethod(attempt->waiting, &QEventLoop::quit, Qt::QueuedConnection);
        }
        if (!keep)
            QSqlDatabase::removeDatabase(name);
    }).detach();

    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(p.connectTimeout) * 1000 + kConnectGraceMs;
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    UserInputHold hold;
    bool timedOut = false;
    bool abandoned = false;
    QString failure;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(attempt->lock);
            if (attempt->finished) {
                failure = attempt->failure;
                // The driver gave up itself when it failed only once the time was over.
                timedOut = !failure.isEmpty() && clock.elapsed() >= qint64(p.connectTimeout) * 1000 - 250;
                break;
            }
            // The user ended the program meanwhile: nobody waits for the answer any more.
            if (Application::terminated()) {
                attempt->givenUp = true;
                abandoned = true;
                break;
            }
            if (clock.elapsed() >= limit) {
                attempt->givenUp = true;
                timedOut = true;
                break;
            }
        }
        if (QCoreApplication::instance())
            loop.exec();
        else
            QThread::msleep(20);
    }
    if (abandoned)
        throw EAbort(QStringLiteral("The program ended before the database server answered"));
    if (timedOut) {
        const QString server = p.hostName.isEmpty() ? QString()
                               : p.port > 0         ? QStringLiteral("%1:%2").arg(p.hostName).arg(p.port)
                                                    : p.hostName;
        const QString seconds = QString::number(p.connectTimeout);
        throw EConnectTimeout(Application::text(
            kConnectTimeoutText, {server, seconds}, {QStringLiteral("<name>"), QStringLiteral("<count>")},
            QStringLiteral("The database server%1 did not answer within %2 seconds")
                .arg(server.isEmpty() ? server : u' ' + server, seconds)));
    }
    if (!failure.isEmpty())
        throw EDatabaseError(failure);
}

void SqlConnection::close()
{
    const QList<SqlQuery *> queries = m_queries;
    for (SqlQuery *q : queries)
        q->close();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_lost = false;
}

void SqlConnection::tableNames(QStringList &list)
{
    open();
    QSqlDatabase db = database();
    QStringList tables;
    QStringList views;
    m_listedTables.clear();
    if (db.driverName() == QLatin1String("QPSQL")) {
        // Qt's own list leaves out every table whose name starts with "Inv" or "pg_"; the catalogue
        // is asked directly instead. Names outside the public schema carry their schema, as Qt
        // writes them.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral(
                "SELECT c.relname, n.nspname, c.relkind FROM pg_catalog.pg_class c "
                "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                "WHERE c.relkind IN ('r', 'p', 'v', 'm') "
                "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp\\_%' "
                "AND pg_catalog.has_schema_privilege(n.oid, 'USAGE')"))) {
            if (checkLost(q.lastError()))
                throw EConnectionLost(connectionLostText());
            throw EDatabaseError(errorText(q.lastError()));
        }
        // A part that holds a dot is shown quoted, so that public."sales.x" and sales.x stay two
        // entries; the parts themselves are kept for the quoting. Should two entries still read
        // alike, the later one shows every part quoted.
        auto quoted = [](const QString &part) {
            QString body = part;
            body.replace(u'"', QStringLiteral("\"\""));
            return u'"' + body + u'"';
        };
        auto shown = [&](const QString &part) { return part.contains(u'.') ? quoted(part) : part; };
        while (q.next()) {
            const QString schema = q.value(1).toString();
            const QString table = q.value(0).toString();
            const bool isPublic = schema == QLatin1String("public");
            QString name = isPublic ? shown(table) : shown(schema) + u'.' + shown(table);
            if (m_listedTables.contains(name))
                name = isPublic ? quoted(table) : quoted(schema) + u'.' + quoted(table);
            m_listedTables.insert(name, isPublic ? QStringList{table} : QStringList{schema, table});
            const QString kind = q.value(2).toString();
            (kind == QLatin1String("r") || kind == QLatin1String("p") ? tables : views).append(name);
        }
    } else {
        tables = db.tables(QSql::Tables);
        views = db.tables(QSql::Views);
        if (db.driverName() == QLatin1String("QSQLITE")) {
            auto system = [](const QString &name) { return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); };
            tables.removeIf(system);
            views.removeIf(system);
        }
    }
    auto byName = [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(tables.begin(), tables.end(), byName);
    std::sort(views.begin(), views.end(), byName);
    list = tables + views;
}

QString SqlConnection::quotedTableName(const QString &listedName)
{
    open();
    const QSqlDriver *driver = database().driver();
    const auto it = m_listedTables.constFind(listedName);
    if (it != m_listedTables.constEnd())
        return quoteParts(driver, *it);
    return quoteIdentifier(driver, listedName);
}

// ---- SqlQuery ------------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(SqlQuery, "TADOQuery")

void SqlQuery::describe(ClassBuilder<SqlQuery> &b)
{
    b.prop("Connection", &SqlQuery::connection, &SqlQuery::setConnection);
    b.prop("DataSource", &SqlQuery::dataSource, &SqlQuery::setDataSource);
    b.subObject("SQL", &SqlQuery::sql, &SqlQuery::setSql);
}

void SqlQuery::create(Component *owner)
{
    DataSet::create(owner);
    m_sql = make<StringList>();
    m_sql->onChange.bind(this, &SqlQuery::sqlChanged);
}

void SqlQuery::destroy()
{
    destroying();
    close();
    if (m_connection)
        m_connection->m_queries.removeAll(this);
    m_connection = nullptr;
    DataSet::destroy();
    freeAndNil(m_sql);
}

void SqlQuery::notification(Component *component, Operation operation)
{
    DataSet::notification(component, operation);
    if (operation != Operation::opRemove)
        return;
    if (component == m_connection) {
        close();
        m_connection->m_queries.removeAll(this);
        m_connection = nullptr;
    }
    if (component == m_dataSource)
        m_dataSource = nullptr;
}

void SqlQuery::setConnection(SqlConnection *connection)
{
    if (m_connection == connection)
        return;
    close();
    if (m_connection) {
        m_connection->m_queries.removeAll(this);
        m_connection->removeFreeNotification(this);
    }
    m_connection = connection;
    if (connection) {
        connection->m_queries.append(this);
        connection->freeNotification(this);
    }
}

void SqlQuery::setSql(StringList *lines) { m_sql->assign(lines); }

void SqlQuery::setDataSource(DataSource *source)
{
    if (m_dataSource == source)
        return;
    if (m_dataSource)
        m_dataSource->removeFreeNotification(this);
    m_dataSource = source;
    if (source)
        source->freeNotification(this);
}

void SqlQuery::sqlChanged(Object *) { close(); }

bool SqlQuery::canModify() const { return !m_baseTable.isEmpty() && m_writeRefusal.isEmpty(); }

void SqlQuery::raiseError(const QSqlError &error) const
{
    if (m_connection && m_connection->checkLost(error))
        throw EConnectionLost(connectionLostText());
    throw EDatabaseError(errorText(error));
}

void SqlQuery::connectionRenewed()
{
    // A reader on the lost connection reads nothing more; the next read starts a new one where
    // the dataset stands.
    m_reader.reset();
    dropReaderConnection();
}

QSqlDatabase SqlQuery::checkedDatabase() const
{
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("Missing Connection or ConnectionString"));
    m_connection->open();
    return m_connection->database();
}

QStringList SqlQuery::baseTable() const
{
    if (!m_tableName.isEmpty())
        return {m_tableName};
    QStringList parts;
    QList<bool> quoted;
    if (!parseSelectStarFrom(m_sql->text(), parts, &quoted))
        return {};
    // PostgreSQL folds names that are not quoted to lower case.
    if (m_connection && m_connection->database().driverName() == QLatin1String("QPSQL"))
        for (int i = 0; i < parts.size(); ++i)
            if (!quoted[i])
                parts[i] = parts[i].toLower();
    return parts;
}

void SqlQuery::internalOpen(std::vector<FieldDef> &defs, std::vector<RowData> &rows)
{
    m_keyset = false;
    openStatement(defs, rows);
    startKeyset(defs, rows);
}

void SqlQuery::startKeyset(const std::vector<FieldDef> &defs, std::vector<RowData> &rows)
{
    const int limit = openFetchLimit();
    if (limit == 0 || int(rows.size()) < limit || m_readerStatement.isEmpty() || !m_readerWithRowId ||
        m_rowIdColumn.isEmpty() || !(m_sqlite || m_postgresLocks))
        return;
    QSqlDatabase db = checkedDatabase();
    const QSqlDriver *driver = db.driver();
    m_keysetColumns.clear();
    m_keysetFields.clear();
    m_keysetTid = false;
    if (m_sqlite) {
        // A plain scan of an SQLite table gives its rows in rowid order: reading by rowid keeps it.
        m_keysetColumns.append(m_rowIdColumn);
    } else if (!m_keyFields.empty()) {
        // PostgreSQL's order without ORDER BY is the order on disk, which an update changes; the
        // primary key gives an order that stays.
        for (int i : m_keyFields) {
            m_keysetColumns.append(quoteSingle(driver, defs[size_t(i)].name));
            m_keysetFields.push_back(i);
        }
    } else {
        m_keysetColumns.append(QStringLiteral("ctid"));
        m_keysetTid = true;
    }
    m_keysetTable = quoteParts(driver, m_baseTable);
    m_keyset = true;
    m_reader.reset();
    dropReaderConnection();
    m_afterSet = false;
    m_readerDone = false;
    // The first window again, in the order the dataset reads on in.
    rows.clear();
    internalSeek(0);
    internalFetch(rows, limit);
}

void SqlQuery::openStatement(std::vector<FieldDef> &defs, std::vector<RowData> &rows)
{
    QSqlDatabase db = checkedDatabase();
    const QString statement = m_sql->text().trimmed();
    if (statement.isEmpty())
        throw EDatabaseError(QStringLiteral("CommandText does not return a result set"));
    const QString driverName = db.driverName();
    const QSqlDriver *driver = db.driver();
    m_sqlite = driverName == QLatin1String("QSQLITE");
    const bool qpsql = driverName == QLatin1String("QPSQL");
    m_baseTable = baseTable();
    m_rowIdColumn.clear();
    m_returning = false;
    m_postgresLocks = qpsql;
    m_writeRefusal.clear();

    // SQLite keeps the declared column types; they tell text from memo and give string lengths.
    struct Declared
    {
        QHash<QString, QString> types;
        QStringList columns;
        QStringList primaryKey;
    };
    QHash<QString, Declared> declaredByTable;
    auto declaredOf = [&](const QStringList &table) -> const Declared & {
        const QString key = table.join(u'.');
        auto it = declaredByTable.find(key);
        if (it != declaredByTable.end())
            return *it;
        Declared d;
        QSqlQuery info(db);
        QMap<int, QString> keyColumns;
        const QString schema = table.size() > 1 ? quoteParts(driver, table.mid(0, table.size() - 1)) + u'.' : QString();
        if (info.exec(QStringLiteral("PRAGMA %1table_info(%2)").arg(schema, quoteSingle(driver, table.last())))) {
            while (info.next()) {
                const QString name = info.value(1).toString();
                d.columns.append(name);
                d.types.insert(name.toCaseFolded(), info.value(2).toString());
                if (info.value(5).toInt() > 0)
                    keyColumns.insert(info.value(5).toInt(), name);
            }
        }
        d.primaryKey = keyColumns.values();
        return *declaredByTable.insert(key, d);
    };

    // The rows of "select * from <table>" are read with the database's own row identity in front,
    // so that a row without a key can be found again for certain. PostgreSQL answers to "ctid"
    // through its own driver and through ODBC; other databases refuse the column and the statement
    // runs as written.
    QString rowIdColumn;
    if (!m_baseTable.isEmpty() && m_tableName.isEmpty()) {
        if (m_sqlite) {
            const QStringList columns = declaredOf(m_baseTable).columns;
            for (const char *name : {"rowid", "_rowid_", "oid"})
                if (!columns.contains(QLatin1String(name), Qt::CaseInsensitive)) {
                    rowIdColumn = QLatin1String(name);
                    break;
                }
        } else {
            rowIdColumn = QStringLiteral("ctid");
        }
    }

    QSqlRecord record;
    m_reader.reset();
    {
        auto reader = std::make_unique<QSqlQuery>(db);
        QSqlQuery &q = *reader;
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool withRowId = false;
        QString executed = statement;
        const int limit = openFetchLimit();
        if (!rowIdColumn.isEmpty()) {
            executed = QStringLiteral("SELECT %1, * FROM %2").arg(rowIdColumn, quoteParts(driver, m_baseTable));
            // PostgreSQL's rows past the window are read by identity, never by this reader, and a
            // reader let go early still receives every row of the table (its driver reads it to
            // the end): the server sends only what the window can take.
            withRowId = q.exec(!m_sqlite && limit > 0 ? executed + QStringLiteral(" LIMIT %1").arg(limit) : executed);
            if (!withRowId) {
                executed = statement;
                q = QSqlQuery(db);
                q.setForwardOnly(true);
                q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            }
        }
        if (!withRowId && !q.exec(statement))
            raiseError(q.lastError());
        if (!q.isSelect())
            throw EDatabaseError(QStringLiteral("CommandText does not return a result set"));
        record = q.record();
        const int first = withRowId ? 1 : 0;
        if (withRowId) {
            record.remove(0);
            m_rowIdColumn = rowIdColumn;
            // Only PostgreSQL has a ctid: reached through ODBC it takes the same statements.
            if (!m_sqlite)
                m_postgresLocks = true;
        }
        Q_UNUSED(first);
        m_readerWithRowId = withRowId;
        int columns = -1;
        while ((limit == 0 || int(rows.size()) < limit) && q.next()) {
            RowData row;
            readRow(q, columns, row);
            rows.push_back(std::move(row));
        }
        if (q.lastError().isValid())
            raiseError(q.lastError());
        if (limit > 0 && int(rows.size()) >= limit) {
            // A table larger than the window: the reader stays open for the rows after it.
            m_readerStatement = executed;
            while (m_readerStatement.endsWith(u';') || m_readerStatement.endsWith(u' '))
                m_readerStatement.chop(1);
            m_readerPosition = qint64(rows.size());
            if (qpsql)
                reader.reset(); // read on from the reader's own connection
            m_reader = std::move(reader);
        }
        // SQLite answers a view's rows with no rowid: such rows have no identity of their own.
        if (withRowId && std::any_of(rows.begin(), rows.end(), [](const RowData &r) { return r.rowId.isNull(); })) {
            m_rowIdColumn.clear();
            for (RowData &r : rows)
                r.rowId = QVariant();
        }
    }
    if (m_sqlite) {
        // INSERT and UPDATE hand back the stored row from SQLite 3.35 on.
        QSqlQuery version(db);
        if (version.exec(QStringLiteral("SELECT sqlite_version()")) && version.next()) {
            const QStringList parts = version.value(0).toString().split(u'.');
            m_returning = parts.value(0).toInt() > 3 || (parts.value(0).toInt() == 3 && parts.value(1).toInt() >= 35);
        }
    } else {
        m_returning = m_postgresLocks;
    }

    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        FieldDef def;
        def.name = f.name();
        int size = 0;
        if (m_sqlite) {
            QStringList table = m_baseTable;
            if (!f.tableName().isEmpty())
                table = QStringList{f.tableName()};
            if (!table.isEmpty())
                def.type = TypeMap::fromSqliteDeclared(declaredOf(table).types.value(def.name.toCaseFolded()), size);
        } else if (qpsql) {
            def.type = TypeMap::fromPostgresOid(f.typeID(), f.length(), size);
        } else if (driverName == QLatin1String("QODBC")) {
            def.type = TypeMap::fromOdbcType(f.typeID(), f.length(), size);
        }
        if (def.type == ftUnknown) {
            def.type = TypeMap::fromMetaType(f.metaType().id());
            size = def.type == ftString && f.length() > 0 ? f.length() : 0;
        }
        def.size = size;
        defs.push_back(def);
    }

    m_keyFields.clear();
    m_inTable.assign(defs.size(), true);
    if (m_baseTable.isEmpty())
        return;

    // Column names of the base table from PostgreSQL's catalogue (empty when it cannot say).
    auto catalogue = [&](const QString &sql) {
        QStringList names;
        QSqlQuery q(db);
        q.prepare(sql);
        q.addBindValue(quoteParts(driver, m_baseTable));
        if (q.exec())
            while (q.next())
                names.append(q.value(0).toString());
        return names;
    };

    // The base table's columns: the fields that are not among them (a computed column of a
    // statement with a TableName) are neither compared nor written.
    QStringList tableColumns;
    if (m_sqlite) {
        tableColumns = declaredOf(m_baseTable).columns;
    } else if (qpsql || m_postgresLocks) {
        tableColumns = catalogue(QStringLiteral("SELECT attname FROM pg_catalog.pg_attribute "
                                                "WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped"));
    } else {
        const QSqlRecord r = db.record(m_baseTable.join(u'.'));
        for (int i = 0; i < r.count(); ++i)
            tableColumns.append(r.fieldName(i));
    }
    if (!tableColumns.isEmpty())
        for (size_t i = 0; i < defs.size(); ++i)
            m_inTable[i] = tableColumns.contains(defs[i].name);

    // A write names columns by the names the driver gives. Where two fields carry one name, or
    // the driver has dropped the double quote of a column's name (SQLite's driver does), a change
    // could go to another column: such a dataset is read, never written.
    for (size_t i = 0; i < defs.size() && m_writeRefusal.isEmpty(); ++i)
        for (size_t j = i + 1; j < defs.size(); ++j)
            if (defs[i].name == defs[j].name) {
                m_writeRefusal = QStringLiteral("Rows of %1 cannot be written: two of its columns reach the program "
                                                "with the same name %2, and a change could go to the wrong column")
                                     .arg(m_baseTable.join(u'.'), defs[i].name);
                break;
            }
    if (m_sqlite && m_writeRefusal.isEmpty())
        for (const QString &column : std::as_const(tableColumns))
            if (column.contains(u'"')) {
                m_writeRefusal = QStringLiteral("Rows of %1 cannot be written: the database driver cannot name its "
                                                "column %2 (the name holds a double quote), and a change could go "
                                                "to the wrong column")
                                     .arg(m_baseTable.join(u'.'), column);
                break;
            }

    // The primary key of the base table, when every one of its columns is in the result.
    QStringList keyColumns;
    if (m_sqlite) {
        keyColumns = declaredOf(m_baseTable).primaryKey;
    } else if (qpsql || m_postgresLocks) {
        keyColumns = catalogue(QStringLiteral(
            "SELECT a.attname FROM pg_catalog.pg_index i "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
            "WHERE i.indisprimary AND i.indrelid = to_regclass(?) "
            "ORDER BY array_position(i.indkey::int2[], a.attnum)"));
    } else {
        const QSqlIndex index = db.primaryIndex(m_baseTable.join(u'.'));
        for (int i = 0; i < index.count(); ++i)
            keyColumns.append(index.fieldName(i));
    }
    for (const QString &column : std::as_const(keyColumns)) {
        auto it = std::find_if(defs.begin(), defs.end(),
                               [&](const FieldDef &d) { return d.name.compare(column, Qt::CaseInsensitive) == 0; });
        if (it == defs.end()) {
            m_keyFields.clear();
            return;
        }
        m_keyFields.push_back(int(it - defs.begin()));
    }
}

void SqlQuery::readRow(QSqlQuery &q, int &columns, RowData &row) const
{
    // Counted at the statement's first row: QSqlQuery::record copies every column's description
    // and value, which is more than reading the row.
    if (columns < 0)
        columns = q.record().count();
    const int first = m_readerWithRowId ? 1 : 0;
    const int n = columns - first;
    row.values.resize(n);
    for (int i = 0; i < n; ++i)
        row.values[i] = q.value(first + i);
    if (m_readerWithRowId)
        row.rowId = q.value(0);
}

QSqlDatabase SqlQuery::readerDatabase()
{
    QSqlDatabase db = checkedDatabase();
    if (db.driverName() != QLatin1String("QPSQL"))
        return db;
    if (m_readerConnection.isEmpty()) {
        const QString name = QStringLiteral("folionex-reader-%1").arg(serial());
        bool opened = false;
        {
            QSqlDatabase reader = QSqlDatabase::cloneDatabase(db, name);
            opened = reader.open();
            // Names resolve on the reader as on the query's connection.
            QSqlQuery path(db);
            if (opened && path.exec(QStringLiteral("SELECT current_setting('search_path')")) && path.next()) {
                QSqlQuery set(reader);
                set.prepare(QStringLiteral("SELECT set_config('search_path', ?, false)"));
                set.addBindValue(path.value(0).toString());
                opened = set.exec();
            }
        }
        if (!opened) {
            // Without a second connection the reader shares the query's, and starts again where it
            // was when another statement dropped its rows.
            QSqlDatabase::removeDatabase(name);
            return db;
        }
        m_readerConnection = name;
    }
    return QSqlDatabase::database(m_readerConnection, false);
}

void SqlQuery::dropReaderConnection()
{
    if (m_readerConnection.isEmpty())
        return;
    {
        QSqlDatabase reader = QSqlDatabase::database(m_readerConnection, false);
        reader.close();
    }
    QSqlDatabase::removeDatabase(m_readerConnection);
    m_readerConnection.clear();
}

std::unique_ptr<QSqlQuery> SqlQuery::readFrom(const QSqlDatabase &db, qint64 row, int limit, qint64 &skipped) const
{
    auto fresh = [&] {
        auto q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        return q;
    };
    // SQLite and PostgreSQL skip the rows before the wanted one themselves; other databases give
    // them to be passed over. Either way no row before it is kept.
    std::unique_ptr<QSqlQuery> q = fresh();
    if (m_keyset) {
        // Rows by number in the order the dataset reads them in.
        const QString limitClause = limit > 0 ? QStringLiteral(" LIMIT %1").arg(limit)
                                              : (m_sqlite ? QStringLiteral(" LIMIT -1") : QString());
        if (!q->exec(m_readerStatement + keysetOrder(false) + limitClause + QStringLiteral(" OFFSET %1").arg(row)))
            raiseError(q->lastError());
        skipped = row;
        return q;
    }
    if ((row > 0 || limit > 0) && (m_sqlite || db.driverName() == QLatin1String("QPSQL"))) {
        const QString limitClause = limit > 0 ? QStringLiteral("LIMIT %1").arg(limit)
                                              : (m_sqlite ? QStringLiteral("LIMIT -1") : QString());
        if (q->exec(QStringLiteral("SELECT * FROM (%1) AS folionex_window %2 OFFSET %3")
                        .arg(m_readerStatement, limitClause)
                        .arg(row))) {
            skipped = row;
            return q;
        }
        q = fresh();
    }
    if (!q->exec(m_readerStatement))
        raiseError(q->lastError());
    skipped = 0;
    while (skipped < row && q->next())
        ++skipped;
    if (q->lastError().isValid())
        raiseError(q->lastError());
    return q;
}

QVariantList SqlQuery::keysetValues(const RowData &row) const
{
    if (m_keysetFields.empty())
        return {m_keysetTid ? QVariant(row.rowId.toString()) : row.rowId};
    QVariantList values;
    for (int i : m_keysetFields)
        values.append(i < int(row.values.size()) ? row.values[size_t(i)] : QVariant());
    return values;
}

QString SqlQuery::keysetCompare(const QString &op) const
{
    // PostgreSQL's ctid reaches the program as text; it goes back as text, cast.
    const QString mark = m_keysetTid ? QStringLiteral("CAST(? AS tid)") : QStringLiteral("?");
    if (m_keysetColumns.size() == 1)
        return m_keysetColumns.front() + u' ' + op + u' ' + mark;
    QStringList marks;
    for (qsizetype i = 0; i < m_keysetColumns.size(); ++i)
        marks.append(mark);
    return QStringLiteral("(%1) %2 (%3)")
        .arg(m_keysetColumns.join(QStringLiteral(", ")), op, marks.join(QStringLiteral(", ")));
}

QString SqlQuery::keysetOrder(bool descending) const
{
    QStringList terms;
    for (const QString &column : m_keysetColumns)
        terms.append(descending ? column + QStringLiteral(" DESC") : column);
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

void SqlQuery::readKeyset(const QString &sql, const QVariantList &bound, std::vector<RowData> &rows) const
{
    QSqlQuery q(checkedDatabase());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = bound.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !bound.isEmpty()) {
        for (const QVariant &v : bound)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        raiseError(q.lastError());
    int columns = -1;
    while (q.next()) {
        RowData row;
        readRow(q, columns, row);
        rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        raiseError(q.lastError());
}

void SqlQuery::internalSeekAfter(const RowData &anchor, bool inclusive)
{
    m_after = keysetValues(anchor);
    m_afterSet = true;
    m_afterInclusive = inclusive;
    m_readerDone = false;
}

void SqlQuery::internalFetchBefore(const RowData *anchor, int max, std::vector<RowData> &rows)
{
    if (!m_keyset || max <= 0)
        return;
    std::vector<RowData> read;
    const QString where = anchor ? QStringLiteral(" WHERE ") + keysetCompare(QStringLiteral("<")) : QString();
    readKeyset(m_readerStatement + where + keysetOrder(true) + QStringLiteral(" LIMIT %1").arg(max),
               anchor ? keysetValues(*anchor) : QVariantList(), read);
    for (auto it = read.rbegin(); it != read.rend(); ++it)
        rows.push_back(std::move(*it));
}

qint64 SqlQuery::internalCountBefore(const RowData &anchor)
{
    if (!m_keyset)
        return -1;
    QSqlQuery q(checkedDatabase());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_keysetTable, keysetCompare(QStringLiteral("<"))));
    for (const QVariant &v : keysetValues(anchor))
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

namespace {

bool isNumberType(FieldType t) { return isIntegerKey(t) || t == ftFloat || t == ftCurrency || t == ftBCD; }
bool isLocateTextType(FieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftFmtMemo || t == ftOraClob ||
           t == ftGuid;
}

// Whether the database's ASCII-only lower case finds every text that the program's case folding
// matches with `text`: true for ASCII without the letters that other characters fold into (the
// Kelvin sign to k, the long s to s, the capital I with dot to i).
bool asciiFoldingIsExact(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return false;
        const char16_t lower = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
        if (lower == u'i' || lower == u'k' || lower == u's')
            return false;
    }
    return true;
}

} // namespace

bool SqlQuery::internalLocate(const std::vector<LocateTerm> &terms, LocateOptions options,
                              const std::function<bool(const RowData &)> &matches, RowData &found)
{
    if (!m_keyset)
        return false;
    const QSqlDriver *driver = checkedDatabase().driver();
    const bool caseInsensitive = options.contains(loCaseInsensitive);
    const bool partial = options.contains(loPartialKey);
    // Conditions that leave out only rows that cannot match; the values are bound, never put
    // into the statement. Every row they let through is checked as Locate checks a row in memory.
    QStringList conditions;
    QVariantList bound;
    for (const LocateTerm &term : terms) {
        const Field *f = term.field;
        const QString column = quoteSingle(driver, f->fieldName());
        const FieldType type = f->dataType();
        const QVariant &key = term.key;
        if (key.isNull()) {
            conditions.append(column + QStringLiteral(" IS NULL"));
            continue;
        }
        if (isNumberType(type)) {
            bool ok = false;
            const double number = key.metaType().id() == QMetaType::QString ? key.toString().trimmed().toDouble(&ok)
                                                                             : key.toDouble(&ok);
            if (!ok)
                return false; // no number matches it
            if (isIntegerKey(type)) {
                // An integer column holds no fraction: a key with one matches no row.
                if (number != std::trunc(number) || std::abs(number) >= 9.2e18)
                    return false;
                conditions.append(column + QStringLiteral(" = ?"));
                bound.append(qlonglong(number));
            } else if (type != ftCurrency) {
                conditions.append(column + (m_sqlite ? QStringLiteral(" = ?")
                                                     : QStringLiteral(" = CAST(? AS DOUBLE PRECISION)")));
                bound.append(number);
            }
            continue;
        }
        if (!isLocateTextType(type))
            continue; // dates, times, Booleans and bytes compare in the program only
        QString wanted = term.text;
        const bool fixed = type == ftFixedChar;
        if (fixed && !partial)
            while (wanted.endsWith(u' '))
                wanted.chop(1);
        if (partial && wanted.isEmpty())
            continue; // every text starts with nothing
        // PostgreSQL hands fixed-width text to functions without its padding.
        if (fixed && partial && wanted.endsWith(u' '))
            continue;
        if (caseInsensitive && !asciiFoldingIsExact(wanted))
            continue;
        // PostgreSQL compares every kind of text (json and xml too) as text; the C collation
        // lowers ASCII letters only, as SQLite does.
        QString compared = m_sqlite ? column : QStringLiteral("CAST(%1 AS TEXT)").arg(column);
        if (caseInsensitive && !m_sqlite)
            compared = QStringLiteral("%1 COLLATE \"C\"").arg(compared);
        if (partial)
            compared = QStringLiteral("SUBSTR(%1, 1, %2)").arg(compared).arg(wanted.toUcs4().size());
        else if (fixed)
            compared = QStringLiteral("RTRIM(%1)").arg(compared);
        if (caseInsensitive) {
            compared = QStringLiteral("LOWER(%1)").arg(compared);
            wanted = wanted.toLower();
        }
        QString condition = compared + QStringLiteral(" = ?");
        bound.append(wanted);
        if (m_sqlite) {
            // SQLite can hold bytes in a text column; the program reads them as code-page text.
            // Such a value matches when it holds the key's code-page bytes (SUBSTR counts bytes
            // in a blob), which an index can still find; where the key's bytes do not stand for
            // it alone, every row that holds bytes is let through.
            const AnsiCodec &codec = AnsiCodec::current();
            if (!caseInsensitive && codec.canEncode(wanted) && !wanted.contains(QChar(0xFFFD))) {
                const QByteArray bytes = codec.encode(wanted);
                condition = partial
                                ? QStringLiteral("(%1 OR SUBSTR(%2, 1, %3) = ?)").arg(condition, column).arg(bytes.size())
                                : QStringLiteral("(%1 OR %2 = ?)").arg(condition, column);
                bound.append(bytes);
            } else {
                condition = QStringLiteral("(%1 OR typeof(%2) = 'blob')").arg(condition, column);
            }
        }
        conditions.append(condition);
    }
    // A bounded piece at a time in the dataset's order, so that a miss never holds many rows.
    const int piece = std::max(64, windowSize() / 4);
    bool afterSet = false;
    QVariantList after;
    while (true) {
        QStringList where = conditions;
        QVariantList values = bound;
        if (afterSet) {
            where.append(keysetCompare(QStringLiteral(">")));
            values += after;
        }
        std::vector<RowData> rows;
        const QString filter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        const QString sql = m_readerStatement + filter + keysetOrder(false) + QStringLiteral(" LIMIT %1").arg(piece);
        try {
            readKeyset(sql, values, rows);
        } catch (const EDatabaseError &) {
            if (conditions.isEmpty())
                throw;
            // A column type the database cannot compare so: the program checks every row.
            conditions.clear();
            bound.clear();
            continue;
        }
        for (RowData &row : rows)
            if (matches(row)) {
                found = std::move(row);
                return true;
            }
        if (int(rows.size()) < piece)
            return false;
        after = keysetValues(rows.back());
        afterSet = true;
    }
}

void SqlQuery::internalSeek(qint64 row)
{
    if (m_keyset) {
        // The reader reads on after the row before `row`, found by its number.
        m_readerDone = false;
        m_afterSet = false;
        m_readerPosition = row;
        if (row <= 0)
            return;
        QSqlQuery q(checkedDatabase());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2%3 LIMIT 1 OFFSET %4")
                        .arg(m_keysetColumns.join(QStringLiteral(", ")), m_keysetTable, keysetOrder(false))
                        .arg(row - 1)))
            raiseError(q.lastError());
        if (!q.next()) {
            m_readerDone = true;
            return;
        }
        m_after.clear();
        for (qsizetype i = 0; i < m_keysetColumns.size(); ++i)
            m_after.append(m_keysetTid ? QVariant(q.value(int(i)).toString()) : q.value(int(i)));
        m_afterSet = true;
        m_afterInclusive = false;
        return;
    }
    qint64 skipped = 0;
    m_reader = readFrom(readerDatabase(), row, 0, skipped);
    m_readerPosition = skipped;
}

void SqlQuery::internalFetch(std::vector<RowData> &rows, int max)
{
    if (m_keyset) {
        // A bounded statement per piece, after the last row read: nothing stays open between
        // reads, and rows added or deleted meanwhile before it do not move it.
        if (m_readerDone || max <= 0)
            return;
        const size_t before = rows.size();
        readKeyset(m_readerStatement +
                       (m_afterSet ? QStringLiteral(" WHERE ") +
                                         keysetCompare(m_afterInclusive ? QStringLiteral(">=") : QStringLiteral(">"))
                                   : QString()) +
                       keysetOrder(false) + QStringLiteral(" LIMIT %1").arg(max),
                   m_afterSet ? m_after : QVariantList(), rows);
        if (rows.size() > before) {
            m_after = keysetValues(rows.back());
            m_afterSet = true;
            m_afterInclusive = false;
            m_readerPosition += qint64(rows.size() - before);
        }
        return;
    }
    if (!m_reader)
        internalSeek(m_readerPosition);
    bool retried = false;
    int read = 0;
    int columns = -1;
    while (read < max) {
        if (m_reader->next()) {
            RowData row;
            readRow(*m_reader, columns, row);
            rows.push_back(std::move(row));
            ++read;
            ++m_readerPosition;
            continue;
        }
        if (!m_reader->lastError().isValid())
            break;
        // PostgreSQL's driver drops a result read row by row when another statement runs on the
        // connection (a detail query, a write): the reader starts again where it was, once.
        if (retried)
            raiseError(m_reader->lastError());
        retried = true;
        internalSeek(m_readerPosition);
        columns = -1; // a new statement
    }
}

void SqlQuery::internalReadAt(qint64 from, int count, std::vector<RowData> &rows)
{
    if (m_readerStatement.isEmpty())
        return;
    qint64 skipped = 0;
    const std::unique_ptr<QSqlQuery> q = readFrom(checkedDatabase(), from, count, skipped);
    if (skipped < from)
        return;
    int columns = -1;
    while (int(rows.size()) < count && q->next()) {
        RowData row;
        readRow(*q, columns, row);
        rows.push_back(std::move(row));
    }
}

qint64 SqlQuery::internalRecordCount()
{
    QSqlDatabase db = checkedDatabase();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (m_readerStatement.isEmpty() ||
        !q.exec(QStringLiteral("SELECT COUNT(*) FROM (%1) AS folionex_count").arg(m_readerStatement)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

void SqlQuery::internalClose()
{
    m_reader.reset();
    dropReaderConnection();
    m_readerStatement.clear();
    m_readerPosition = 0;
    m_keyset = false;
    m_afterSet = false;
    m_after.clear();
    m_baseTable.clear();
    m_writeRefusal.clear();
}

std::vector<int> SqlQuery::keyFieldIndexes() const { return m_keyFields; }

void SqlQuery::checkCanModify() const
{
    if (!m_writeRefusal.isEmpty())
        throw EDatabaseError(m_writeRefusal);
    DataSet::checkCanModify();
}

namespace {

// Whether SQL compares a column of this type exactly as the driver gives its values: a filter on
// such columns never leaves out the row it looks for. Floats, times, numbers kept as text, memos
// and blobs are compared in the program instead.
bool comparableInSql(FieldType type)
{
    return isIntegerKey(type) || type == ftString || type == ftFixedChar || type == ftWideString;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool isLockTimeout(const QSqlError &error, bool sqlite)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    return code == QLatin1String("55P03") || (sqlite && (code == QLatin1String("5") || code == QLatin1String("6"))) ||
           text.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

} // namespace

bool SqlQuery::applyUpdate(UpdateKind kind, Values &values, const Values &original, QVariant &rowId,
                           const std::vector<bool> &changed)
{
    if (m_baseTable.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    checkCanModify();
    QSqlDatabase db = checkedDatabase();
    const QSqlDriver *driver = db.driver();
    const QString table = quoteParts(driver, m_baseTable);
    const QList<Field *> &all = fields();
    const int lockSeconds = m_connection->lockTimeout();
    const auto cannotLocate = [] { return Application::text(kCannotLocateText, {}, {}, QString::fromLatin1(kCannotLocate)); };
    const QString noRowAdded = QStringLiteral("The database added no row (a trigger may have refused it); nothing was saved.");

    // The columns a write compares and reads back: the fields that are columns of the table.
    std::vector<int> columns;
    for (Field *f : all)
        if (m_inTable[f->index()])
            columns.push_back(f->index());
    if (columns.empty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset: none of its fields is a column of %1")
                                 .arg(m_baseTable.join(u'.')));
    QStringList columnList;
    for (int i : columns)
        columnList.append(quoteSingle(driver, all[i]->fieldName()));
    // PostgreSQL's ctid reaches the program as text; it is handed back as text and cast.
    const QString rowIdTerm = m_postgresLocks ? QStringLiteral("ctid = CAST(? AS tid)") : m_rowIdColumn + QStringLiteral(" = ?");
    const QString selected = (m_rowIdColumn.isEmpty() ? QString() : m_rowIdColumn + QStringLiteral(", ")) +
                             columnList.join(QStringLiteral(", "));

    // One transaction holds the check and the write together. SQLite takes its write lock at
    // once, so that nobody writes between the check and the write; PostgreSQL locks the row.
    bool inTransaction = false;
    auto rollback = [&] {
        if (!inTransaction)
            return;
        inTransaction = false;
        if (m_sqlite)
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        else
            db.rollback();
    };
    auto fail = [&](const QString &message) {
        rollback();
        // A statement that found the server gone says little or nothing of it (a prepare on the
        // closed connection leaves no error at all), or in the driver's own words: the user reads
        // that the connection was lost.
        if (m_connection->lost())
            throw EConnectionLost(connectionLostText());
        throw EDatabaseError(message);
    };
    // The database's error, once the connection has heard whether it says the server is gone.
    auto failOn = [&](const QSqlError &error) {
        m_connection->checkLost(error);
        fail(errorText(error));
    };
    auto run = [&](QSqlQuery &q, const QString &sql, const QVariantList &bound) {
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A statement without values runs as it is: PostgreSQL cannot prepare SET or BEGIN.
        bool ok = bound.isEmpty() ? q.exec(sql) : q.prepare(sql);
        if (ok && !bound.isEmpty()) {
            for (const QVariant &v : bound)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (ok)
            return;
        const QSqlError error = q.lastError();
        if (isLockTimeout(error, m_sqlite))
            fail(QStringLiteral("The row is locked by another user and stayed locked for %1 seconds; nothing was "
                                "written. Try again when the other user has finished.")
                     .arg(lockSeconds));
        failOn(error);
    };
    {
        QSqlQuery begin(db);
        if (m_sqlite) {
            run(begin, QStringLiteral("BEGIN IMMEDIATE"), {});
            inTransaction = true;
        } else if (driver->hasFeature(QSqlDriver::Transactions)) {
            inTransaction = db.transaction();
            if (!inTransaction)
                m_connection->checkLost(db.lastError());
        }
        if (inTransaction && m_postgresLocks) {
            QSqlQuery timeout(db);
            // PostgreSQL takes 0 as "wait for ever"; a lock timeout of 0 means "do not wait".
            run(timeout, QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max<qint64>(1, qint64(lockSeconds) * 1000)), {});
        }
        // A transaction the server could not begin because it is gone: nothing is written.
        if (!inTransaction && m_connection->lost())
            fail(QString());
    }

    // "key = ? AND ..." with the key's values in `from`.
    auto keyTerms = [&](const Values &from, QVariantList &bound) {
        QStringList terms;
        for (int i : m_keyFields) {
            terms.append(quoteSingle(driver, all[i]->fieldName()) + QStringLiteral(" = ?"));
            bound.append(from[i]);
        }
        return terms.join(QStringLiteral(" AND "));
    };

    // Reads one row (as the database stores it) from a query positioned before it.
    auto readRow = [&](QSqlQuery &q, Values &into, QVariant &id) {
        const int first = m_rowIdColumn.isEmpty() ? 0 : 1;
        if (first)
            id = q.value(0);
        for (size_t c = 0; c < columns.size(); ++c)
            into[columns[c]] = q.value(first + int(c));
    };

    QString where;
    QVariantList whereValues;
    if (kind != UpdateKind::Insert) {
        // A key with a null in it names no row.
        const bool byKey = !m_keyFields.empty() && std::none_of(m_keyFields.begin(), m_keyFields.end(),
                                                                [&](int i) { return original[i].isNull(); });
        std::vector<int> checked; // the columns whose values as read must still be there
        if (byKey) {
            where = keyTerms(original, whereValues);
            for (int i : columns)
                if (kind == UpdateKind::Delete || changed[i])
                    checked.push_back(i);
        } else {
            // No key: the row is all its values. SQL narrows the search on the values it compares
            // exactly; the program compares the rest, blobs and memos included.
            QStringList terms;
            for (int i : columns) {
                const QString column = quoteSingle(driver, all[i]->fieldName());
                if (original[i].isNull()) {
                    terms.append(column + QStringLiteral(" IS NULL"));
                } else if (comparableInSql(all[i]->dataType())) {
                    terms.append(column + QStringLiteral(" = ?"));
                    whereValues.append(original[i]);
                }
            }
            where = terms.isEmpty() ? QStringLiteral("1 = 1") : terms.join(QStringLiteral(" AND "));
            checked = columns;
        }
        QSqlQuery candidates(db);
        candidates.setForwardOnly(true);
        run(candidates,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selected, table, where) +
                (m_postgresLocks ? QStringLiteral(" FOR UPDATE") : QString()),
            whereValues);
        int found = 0;
        int matching = 0;
        QVariant matchedId;
        Values stored(all.size());
        while (candidates.next()) {
            ++found;
            QVariant id;
            readRow(candidates, stored, id);
            if (std::all_of(checked.begin(), checked.end(), [&](int i) { return sameValue(stored[i], original[i]); })) {
                ++matching;
                matchedId = id;
            }
        }
        if (candidates.lastError().isValid())
            failOn(candidates.lastError());
        if (matching != 1)
            fail(cannotLocate());
        if (!byKey) {
            if (!m_rowIdColumn.isEmpty() && !matchedId.isNull()) {
                // The one row with these values must be the row that was read.
                if (!rowId.isNull() && !sameValue(matchedId, rowId))
                    fail(cannotLocate());
                rowId = matchedId;
                where = rowIdTerm;
                whereValues = {m_postgresLocks ? QVariant(matchedId.toString()) : matchedId};
            } else if (found != 1) {
                // Rows that differ only where SQL cannot compare: none of them can be named alone.
                fail(cannotLocate());
            }
        }
    }

    QString statement;
    QVariantList bound;
    switch (kind) {
    case UpdateKind::Modify: {
        QStringList sets;
        for (Field *f : all)
            if (changed[f->index()]) {
                sets.append(quoteSingle(driver, f->fieldName()) + QStringLiteral(" = ?"));
                bound.append(values[f->index()]);
            }
        statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where);
        bound += whereValues;
        break;
    }
    case UpdateKind::Insert: {
        QStringList names;
        QStringList marks;
        for (Field *f : all)
            if (changed[f->index()]) {
                names.append(quoteSingle(driver, f->fieldName()));
                marks.append(QStringLiteral("?"));
                bound.append(values[f->index()]);
            }
        statement = names.isEmpty()
                        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")),
                                                                                 marks.join(QStringLiteral(", ")));
        break;
    }
    case UpdateKind::Delete:
        statement = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where);
        bound = whereValues;
        break;
    }
    const bool returning = m_returning && kind != UpdateKind::Delete;
    if (returning)
        statement += QStringLiteral(" RETURNING ") + selected;

    bool readBack = false;
    {
        QSqlQuery q(db);
        run(q, statement, bound);
        if (returning) {
            // The rows handed back are the rows written: a trigger that drops the row hands back none.
            int written = 0;
            Values stored = values;
            QVariant id;
            while (q.next()) {
                ++written;
                readRow(q, stored, id);
            }
            if (written != 1)
                fail(kind == UpdateKind::Insert ? noRowAdded : cannotLocate());
            values = stored;
            rowId = m_rowIdColumn.isEmpty() ? QVariant() : id;
            readBack = true;
        } else {
            if (q.numRowsAffected() != 1)
                fail(kind == UpdateKind::Insert ? noRowAdded : cannotLocate());
            if (kind == UpdateKind::Insert && m_keyFields.size() == 1 && values[m_keyFields[0]].isNull() &&
                driver->hasFeature(QSqlDriver::LastInsertId) && isIntegerKey(all[m_keyFields[0]]->dataType())) {
                const QVariant id = q.lastInsertId();
                if (id.isValid())
                    values[m_keyFields[0]] = id;
            }
        }
    }
    // Without RETURNING the row is read back by its key, where the key is known.
    if (!readBack && kind != UpdateKind::Delete && !m_keyFields.empty() &&
        std::none_of(m_keyFields.begin(), m_keyFields.end(), [&](int i) { return values[i].isNull(); })) {
        QVariantList keyValues;
        const QString keyWhere = keyTerms(values, keyValues);
        QSqlQuery back(db);
        back.setForwardOnly(true);
        run(back, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selected, table, keyWhere), keyValues);
        if (back.next()) {
            Values stored = values;
            QVariant id;
            readRow(back, stored, id);
            values = stored;
            rowId = m_rowIdColumn.isEmpty() ? QVariant() : id;
            readBack = true;
        }
    }
    if (inTransaction) {
        bool committed;
        QSqlError error;
        if (m_sqlite) {
            QSqlQuery commit(db);
            committed = commit.exec(QStringLiteral("COMMIT"));
            error = commit.lastError();
        } else {
            committed = db.commit();
            error = db.lastError();
        }
        if (!committed)
            failOn(error);
        inTransaction = false;
    }
    return readBack;
}

} // namespace vcl::db
