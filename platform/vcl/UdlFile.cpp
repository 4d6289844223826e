// platform/vcl/UdlFile.cpp
#include "platform/vcl/UdlFile.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <cerrno>

namespace vcl::db {

namespace {

[[noreturn]] void badInitString()
{
    // The string itself stays out of the text because it may hold a password.
    throw EDatabaseError(QStringLiteral("The format of the initialization string is not valid: a quote is not closed or a value has no name"));
}

bool startsWithAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes)
        if (text.startsWith(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

// "host", "host:5432", "[::1]:5432"
void splitHostPort(const QString &text, QString &host, int &port)
{
    host = text.trimmed();
    if (host.startsWith(u'[')) {
        const int close = int(host.indexOf(u']'));
        if (close > 0) {
            const QString rest = host.mid(close + 1);
            host = host.mid(1, close - 1);
            if (rest.startsWith(u':'))
                port = rest.mid(1).toInt();
        }
        return;
    }
    const int colon = int(host.lastIndexOf(u':'));
    if (colon > 0 && host.indexOf(u':') == colon) {
        bool ok = false;
        const int p = host.mid(colon + 1).toInt(&ok);
        if (ok) {
            port = p;
            host.truncate(colon);
        }
    }
}

int portValue(const QString &text)
{
    bool ok = false;
    const int p = text.trimmed().toInt(&ok);
    if (!ok || p <= 0 || p > 65535)
        throw EDatabaseError(QStringLiteral("The port in the connection string is not a port number"));
    return p;
}

bool isRelative(const QString &normalizedPath)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return QDir::isRelativePath(normalizedPath) && !drive.match(normalizedPath).hasMatch();
}

QString databaseFile(const InitString &init, const QString &programFolder)
{
    const QString source = init.firstValue({"Data Source", "Database"}).trimmed();
    if (source.isEmpty())
        throw EDatabaseError(QStringLiteral("The connection string names no database file (Data Source)"));
    QString file = Path::normalize(source);
    if (isRelative(file))
        file = Path::normalize(Path::includeTrailingDelimiter(programFolder) + file);
    return file;
}

// Splits an ODBC connection string into its attributes at the ';' that end them: not those inside
// a value in braces ("PWD={a;b}"), where a doubled closing brace stands for one ("{a}};b}").
QStringList odbcSegments(const QString &connect)
{
    QStringList segments;
    QString current;
    bool inValue = false;
    const qsizetype n = connect.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = connect[i];
        if (c == u';') {
            segments.append(current);
            current.clear();
            inValue = false;
            continue;
        }
        current += c;
        if (c != u'=' || inValue)
            continue;
        inValue = true;
        while (i + 1 < n && connect[i + 1].isSpace())
            current += connect[++i];
        if (i + 1 >= n || connect[i + 1] != u'{')
            continue;
        current += connect[++i];
        while (++i < n) {
            current += connect[i];
            if (connect[i] != u'}')
                continue;
            if (i + 1 < n && connect[i + 1] == u'}')
                current += connect[++i];
            else
                break;
        }
    }
    segments.append(current);
    segments.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
    return segments;
}

bool containsKey(const QString &connect, const char *key)
{
    return connect.contains(QLatin1String(key), Qt::CaseInsensitive);
}

// The key of an ODBC attribute ("DSN" of " dsn = x"), and its value without the braces that quote
// it ("a;b" of "PWD={a;b}").
QString odbcKey(const QString &segment) { return segment.section(u'=', 0, 0).trimmed(); }

QString odbcPlainValue(const QString &segment)
{
    QString value = segment.section(u'=', 1).trimmed();
    if (value.size() >= 2 && value.startsWith(u'{') && value.endsWith(u'}'))
        value = value.mid(1, value.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
    return value;
}

/// What QODBC is given so that the driver manager receives a connection string: QODBC looks at
/// the database name alone and puts "FILEDSN=" before one that holds ".dsn" anywhere, passes one
/// that holds "DRIVER=" or "SERVER=" as it is and puts "DSN=" before any other; then it appends
/// ";UID=" and ";PWD=" with the user name and password as they are.
struct QodbcArguments
{
    QString databaseName;
    QString userName;
    QString password;
};

// A connection string without ".dsn": QODBC must receive the data source name first, without its
// key.
QString qodbcDatabaseNameWithoutDsnText(const QString &connect)
{
    if (containsKey(connect, "DRIVER=") || containsKey(connect, "SERVER="))
        return connect;
    QStringList segments = odbcSegments(connect);
    for (int i = 0; i < segments.size(); ++i) {
        const QString segment = segments[i].trimmed();
        if (segment.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive)) {
            segments.removeAt(i);
            segments.prepend(segment.mid(4).trimmed());
            return segments.join(u';');
        }
    }
    throw EDatabaseError(QStringLiteral("Data source name not found and no default driver specified"));
}

QodbcArguments qodbcArguments(const QString &connect)
{
    const QString trimmed = connect.trimmed();
    if (!containsKey(trimmed, ".dsn"))
        return {qodbcDatabaseNameWithoutDsnText(trimmed), {}, {}};
    // A file DSN: QODBC puts its key back.
    if (trimmed.startsWith(QLatin1String("FILEDSN="), Qt::CaseInsensitive))
        return {trimmed.mid(8), {}, {}};
    // ".dsn" in a server, a catalogue or a login makes no file DSN; but QODBC's "FILEDSN=" comes
    // first all the same. Given a driver, the driver manager passes an empty file DSN over and goes
    // by the driver and the attributes that follow.
    QStringList segments = odbcSegments(trimmed);
    const auto names = [&](const char *key) {
        return std::any_of(segments.cbegin(), segments.cend(), [key](const QString &segment) {
            return odbcKey(segment).compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
        });
    };
    if (names("DRIVER") && !names("DSN"))
        return {u';' + trimmed, {}, {}};
    // With a data source name, a file DSN first would stand in its place. A login holding ".dsn"
    // goes through QODBC's own login, which it does not look at, and which is safe for values
    // that need no quoting.
    QodbcArguments out;
    for (qsizetype i = segments.size() - 1; i >= 0; --i) {
        const QString key = odbcKey(segments[i]);
        const bool user = key.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0;
        if ((!user && key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) != 0) || !containsKey(segments[i], ".dsn"))
            continue;
        const QString value = odbcPlainValue(segments[i]);
        if (odbcValue(value) != value || (user ? !out.userName.isEmpty() : !out.password.isEmpty()))
            break; // refused below
        (user ? out.userName : out.password) = value;
        segments.removeAt(i);
    }
    const QString rest = segments.join(u';');
    if (containsKey(rest, ".dsn"))
        throw EDatabaseError(QStringLiteral(
            "Through an ODBC data source name (DSN), \".dsn\" may stand only in a user name or password "
            "without ';', braces or blanks at either end: the ODBC driver manager would take it for a file DSN"));
    out.databaseName = qodbcDatabaseNameWithoutDsnText(rest);
    return out;
}

// An ODBC attribute, its value quoted as ODBC quotes.
QString odbcAttribute(const char *key, const QString &value) { return QLatin1String(key) + u'=' + odbcValue(value); }

// True for text made of nothing but letters and the blanks between words.
bool readsAsWords(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.isLetter() || c.isMark() || c.isSpace(); });
}

} // namespace

// ---- InitString ----------------------------------------------------------------------------------

InitString InitString::parse(const QString &text)
{
    InitString result;
    result.m_text = text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text[i].isSpace() || text[i] == u';'))
            ++i;
        if (i >= n)
            break;
        Pair pair;
        pair.from = i;
        while (i < n && text[i] != u'=' && text[i] != u';')
            ++i;
        if (i >= n || text[i] != u'=')
            badInitString();
        pair.key = text.mid(pair.from, i - pair.from).trimmed();
        if (pair.key.isEmpty())
            badInitString();
        ++i; // '='
        while (i < n && text[i].isSpace())
            ++i;
        pair.valueFrom = i;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            bool closed = false;
            qsizetype run = i; // the text since the last doubled quote
            while (i < n) {
                if (text[i] == quote) {
                    pair.value += QStringView(text).mid(run, i - run);
                    if (i + 1 < n && text[i + 1] == quote) {
                        pair.value += quote;
                        i += 2;
                        run = i;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                badInitString();
            pair.to = i;
            while (i < n && text[i].isSpace())
                ++i;
            if (i < n && text[i] != u';')
                badInitString();
        } else {
            const qsizetype valueStart = i;
            while (i < n && text[i] != u';')
                ++i;
            qsizetype end = i;
            while (end > valueStart && text[end - 1].isSpace())
                --end;
            pair.value = text.mid(valueStart, end - valueStart);
            pair.to = end;
        }
        result.m_pairs.append(std::move(pair));
    }
    return result;
}

const InitString::Pair *InitString::find(const QString &key) const
{
    for (auto it = m_pairs.crbegin(); it != m_pairs.crend(); ++it)
        if (!it->removed && it->key.compare(key, Qt::CaseInsensitive) == 0)
            return &*it;
    return nullptr;
}

bool InitString::contains(const QString &key) const { return find(key) != nullptr; }

QString InitString::value(const QString &key) const
{
    const Pair *pair = find(key);
    return pair ? pair->value : QString();
}

QString InitString::firstValue(std::initializer_list<const char *> keys) const
{
    for (const char *k : keys)
        if (const Pair *pair = find(QLatin1String(k)))
            return pair->value;
    return QString();
}

void InitString::set(const QString &key, const QString &value)
{
    if (const Pair *found = find(key)) {
        if (found->value == value)
            return;
        Pair &pair = m_pairs[found - m_pairs.constData()];
        pair.value = value;
        pair.changed = true;
        return;
    }
    Pair pair;
    pair.key = key;
    pair.value = value;
    m_pairs.append(std::move(pair));
}

void InitString::remove(const QString &key)
{
    // A pair added since goes; one of the parsed text is left out when the text is written.
    m_pairs.removeIf([&](const Pair &p) { return p.from < 0 && p.key.compare(key, Qt::CaseInsensitive) == 0; });
    for (Pair &p : m_pairs)
        if (p.key.compare(key, Qt::CaseInsensitive) == 0)
            p.removed = true;
}

QList<QPair<QString, QString>> InitString::pairs() const
{
    QList<QPair<QString, QString>> out;
    for (const Pair &p : m_pairs)
        if (!p.removed)
            out.append({p.key, p.value});
    return out;
}

QString InitString::toString() const
{
    // The parsed text, pair by pair: what stands between the pairs (separators, blanks) stays, a
    // changed value is written anew after its key as written, a removed pair goes with the
    // separator before it (after it, when it was the first).
    QString out;
    qsizetype cursor = 0;
    bool written = false;
    const Pair *lastParsed = nullptr;
    for (const Pair &p : m_pairs) {
        if (p.from < 0)
            continue;
        lastParsed = &p;
        if (p.removed) {
            cursor = p.to;
            continue;
        }
        out += written ? QStringView(m_text).mid(cursor, p.from - cursor) : QStringView(m_text).left(m_pairs.front().from);
        if (p.changed) {
            out += QStringView(m_text).mid(p.from, p.valueFrom - p.from);
            out += quote(p.value);
        } else
            out += QStringView(m_text).mid(p.from, p.to - p.from);
        cursor = p.to;
        written = true;
    }
    out += lastParsed ? QStringView(m_text).mid(lastParsed->to) : QStringView(m_text);
    bool separated = out.trimmed().isEmpty() || out.trimmed().endsWith(u';');
    for (const Pair &p : m_pairs) {
        if (p.from >= 0)
            continue;
        if (!separated)
            out += u';';
        out += p.key + u'=' + quote(p.value);
        separated = false;
    }
    return out;
}

QString InitString::quote(const QString &value)
{
    const bool needs = value.contains(u';') || value.contains(u'"') || value.contains(u'\'') ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    const QChar q = (value.contains(u'"') && !value.contains(u'\'')) ? QChar(u'\'') : QChar(u'"');
    QString quoted = value;
    quoted.replace(q, QString(2, q));
    return q + quoted + q;
}

QString odbcValue(const QString &value)
{
    // The driver manager ends a plain value at the next ';' and reads one that starts with '{' up
    // to its closing brace; drivers cut blanks at either end.
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                       (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace()));
    return plain ? value : odbcBraced(value);
}

QString odbcBraced(const QString &value)
{
    QString braced = value;
    braced.replace(u'}', QStringLiteral("}}"));
    return u'{' + braced + u'}';
}

// ---- UdlFile -------------------------------------------------------------------------------------

QString UdlFile::decode(const QByteArray &bytes)
{
    // Said in the words of the program's other messages: the user reads them in the set-up box.
    const QString expected =
        QStringLiteral("; 数据链接文件应是带字节顺序标记的 UTF-16 小端编码 (Windows 写它的格式) 或 UTF-8");
    if (bytes.startsWith("\xFF\xFE")) {
        const QByteArray body = bytes.mid(2);
        if (body.size() % 2 != 0)
            throw EDatabaseError(QStringLiteral("数据链接文件在一个 UTF-16 字符的中间结束") + expected);
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        const QString text = decoder.decode(body);
        if (decoder.hasError())
            throw EDatabaseError(QStringLiteral("数据链接文件不是有效的 UTF-16 文本") + expected);
        return text;
    }
    if (bytes.startsWith("\xFE\xFF"))
        throw EDatabaseError(QStringLiteral("数据链接文件是大端 UTF-16 编码") + expected);
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // UTF-8 text holds no zero bytes; UTF-16 text (of the letters a connection string uses) does.
    if (body.contains('\0'))
        throw EDatabaseError(QStringLiteral("数据链接文件像是没有字节顺序标记的 UTF-16 文本") + expected);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        throw EDatabaseError(QStringLiteral("数据链接文件既不是带字节顺序标记的 UTF-16, 也不是 UTF-8") +
                             expected);
    return text;
}

namespace {

/// Where the connection string stands in a data link file's text: the first line that is neither
/// empty, nor a section line, nor a comment, without the blanks around it. False when there is none.
bool findInitString(const QString &content, qsizetype &start, qsizetype &length)
{
    bool sectioned = false;
    qsizetype lineStart = 0;
    const qsizetype n = content.size();
    while (lineStart <= n) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < n && content[lineEnd] != u'\r' && content[lineEnd] != u'\n')
            ++lineEnd;
        const bool last = lineEnd >= n;
        qsizetype first = lineStart, end = lineEnd;
        while (first < end && content[first].isSpace())
            ++first;
        while (end > first && content[end - 1].isSpace())
            --end;
        const QStringView line = QStringView(content).mid(first, end - first);
        if (line.startsWith(u'['))
            sectioned = true;
        if (!line.isEmpty() && !line.startsWith(u';') && !line.startsWith(u'[')) {
            // A file laid out as Windows writes it ends its connection string with a line break.
            // Cut off right after the first quote of a doubled one ('pass ''word'), the last
            // value would read as a shorter value that looks whole.
            if (sectioned && last && (line.endsWith(u'"') || line.endsWith(u'\'')))
                throw EDatabaseError(QStringLiteral("数据链接文件在连接字符串的一个带引号的值中结束, "
                                                    "没有结束该行的换行: 文件可能被截断了"));
            start = first;
            length = end - first;
            return true;
        }
        if (last)
            break;
        lineStart = lineEnd + (content[lineEnd] == u'\r' && lineEnd + 1 < n && content[lineEnd + 1] == u'\n' ? 2 : 1);
    }
    return false;
}

} // namespace

QString UdlFile::initString(const QString &content)
{
    qsizetype start = 0, length = 0;
    return findInitString(content, start, length) ? content.mid(start, length) : QString();
}

UdlFile::Contents UdlFile::load(const QString &path)
{
    Contents contents;
    QFile file(Path::normalize(path));
    if (!file.exists()) {
        contents.text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n");
        return contents;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("无法打开数据链接文件 %1: %2").arg(file.fileName(), fileErrorText(file)));
    const QByteArray bytes = file.readAll();
    contents.encoding = bytes.startsWith("\xFF\xFE")       ? Encoding::Utf16LE
                        : bytes.startsWith("\xEF\xBB\xBF") ? Encoding::Utf8WithBom
                                                           : Encoding::Utf8;
    contents.text = decode(bytes);
    if (!findInitString(contents.text, contents.initStart, contents.initLength))
        contents.initStart = -1;
    return contents;
}

QByteArray UdlFile::encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE: {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        return QByteArrayLiteral("\xFF\xFE") + QByteArray(encoder.encode(text));
    }
    case Encoding::Utf8WithBom:
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

void UdlFile::write(const QString &path, const QString &init)
{
    Contents contents = load(path);
    QString text = contents.text;
    if (contents.initStart >= 0) {
        text.replace(contents.initStart, contents.initLength, init);
    } else {
        // No connection string yet: it goes last, on a line of its own, with the file's own line
        // break (Windows' when it has none).
        const QString lineBreak = text.contains(u'\n') && !text.contains(QLatin1String("\r\n")) ? QStringLiteral("\n")
                                                                                               : QStringLiteral("\r\n");
        if (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'))
            text += lineBreak;
        text += init + lineBreak;
    }
    // Nothing to store: the file keeps its bytes, and a protected one needs no write.
    if (contents.initStart >= 0 && text == contents.text)
        return;
    // As templates do, the file follows its owner's write bit, whoever runs the program: root in
    // a container must not overwrite a connection its owner protected either.
    // In the program's language, as the dialog that shows them.
    const QString normalized = Path::normalize(path);
    const QString shown = QDir::toNativeSeparators(normalized);
    const QString folder = QFileInfo(normalized).absolutePath();
    const auto cannotWrite = [&shown](const QString &why) {
        return EDatabaseError(QStringLiteral("无法写入数据链接文件 %1: %2").arg(shown, why));
    };
    // A read-only file system marks nothing: the user is told that cause, as by every write.
    if (Path::isOnReadOnlyFileSystem(normalized))
        throw cannotWrite(fileErrorText(EROFS));
    if (Path::isMarkedReadOnly(normalized))
        throw EDatabaseError(QStringLiteral("数据链接文件 %1 被标记为只读").arg(shown));
    if (Path::isMarkedReadOnly(folder))
        throw EDatabaseError(QStringLiteral("无法写入数据链接文件 %1: 它所在的文件夹 %2 被标记为只读")
                                 .arg(shown, QDir::toNativeSeparators(folder)));
    const QByteArray bytes = encode(text, contents.encoding);
    QSaveFile file(normalized);
    if (!writeWhole(file, bytes))
        throw cannotWrite(fileErrorText(file, bytes.size()));
}

QString UdlFile::read(const QString &path)
{
    QFile file(Path::normalize(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("无法打开数据链接文件 %1: %2").arg(file.fileName(), fileErrorText(file)));
    const QString init = initString(decode(file.readAll()));
    if (init.isEmpty())
        throw EDatabaseError(QStringLiteral("数据链接文件 %1 中没有连接字符串").arg(file.fileName()));
    return init;
}

// ---- The connection factory ----------------------------------------------------------------------

namespace {

// The login goes into the ODBC connection string itself, in ODBC's quoting: QODBC would append
// it unquoted, and a password holding ";DRIVER={X}" would then name a driver of its own. The
// string is checked here for what QODBC must be given for it (see qodbcArguments).
ConnectionParameters withOdbcLogin(ConnectionParameters p)
{
    if (!p.userName.isEmpty())
        p.databaseName += u';' + odbcAttribute("UID", p.userName);
    if (!p.password.isEmpty())
        p.databaseName += u';' + odbcAttribute("PWD", p.password);
    qodbcArguments(p.databaseName);
    return p;
}

// A data source that names a .dsn file is a file DSN; any other is a data source name.
bool namesFileDsn(const QString &dataSource) { return dataSource.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive); }

} // namespace

ConnectionParameters connectionParameters(const InitString &init, const QString &programFolder)
{
    ConnectionParameters p;
    if (init.contains(QStringLiteral("Lock Timeout"))) {
        bool ok = false;
        const int seconds = init.value(QStringLiteral("Lock Timeout")).trimmed().toInt(&ok);
        if (!ok || seconds < 0 || seconds > 86400)
            throw EDatabaseError(QStringLiteral("The lock timeout in the connection string is not a number of seconds"));
        p.lockTimeout = seconds;
    }
    const QString connectTimeout = init.value(QStringLiteral("Connect Timeout")).trimmed();
    if (!connectTimeout.isEmpty()) {
        bool ok = false;
        const int seconds = connectTimeout.toInt(&ok);
        if (!ok || seconds < 0 || seconds > 86400)
            throw EDatabaseError(QStringLiteral("The connect timeout in the connection string is not a number of seconds"));
        // 0 asks OLE DB to wait for ever; here it gets the default bound instead.
        if (seconds > 0)
            p.connectTimeout = seconds;
    }
    const QString provider = init.value(QStringLiteral("Provider")).trimmed();
    const QString user = init.firstValue({"User ID", "UID", "User"});
    const QString password = init.firstValue({"Password", "PWD"});

    if (startsWithAny(provider, {"SQLite"})) {
        p.driver = QStringLiteral("QSQLITE");
        if (init.firstValue({"Data Source", "Database"}).trimmed() == QLatin1String(":memory:")) {
            p.databaseName = QStringLiteral(":memory:");
            return p;
        }
        p.databaseName = databaseFile(init, programFolder);
        // A mistyped path must not quietly make an empty database.
        const bool create = init.value(QStringLiteral("Mode")).contains(QLatin1String("Create"), Qt::CaseInsensitive);
        if (!create && !QFileInfo(p.databaseName).isFile())
            throw EDatabaseError(QStringLiteral("The database file %1 does not exist").arg(p.databaseName));
        return p;
    }

    if (startsWithAny(provider, {"PostgreSQL", "PGNP"})) {
        p.driver = QStringLiteral("QPSQL");
        splitHostPort(init.firstValue({"Data Source", "Server", "Host"}), p.hostName, p.port);
        if (init.contains(QStringLiteral("Port")))
            p.port = portValue(init.value(QStringLiteral("Port")));
        p.databaseName = init.firstValue({"Location", "Initial Catalog", "Database"});
        p.userName = user;
        p.password = password;
        p.connectOptions = QStringLiteral("connect_timeout=%1").arg(p.connectTimeout);
        return p;
    }

    if (provider.isEmpty() || startsWithAny(provider, {"MSDASQL"})) {
        p.driver = QStringLiteral("QODBC");
        // Extended Properties is an ODBC connection string of the user's own and goes as it is.
        const QString extended = init.value(QStringLiteral("Extended Properties")).trimmed();
        if (!extended.isEmpty()) {
            p.databaseName = extended;
        } else {
            const QString dataSource = init.value(QStringLiteral("Data Source")).trimmed();
            if (dataSource.isEmpty())
                throw EDatabaseError(QStringLiteral("Data source name not found and no default driver specified"));
            p.databaseName = odbcAttribute(namesFileDsn(dataSource) ? "FILEDSN" : "DSN", dataSource);
        }
        p.userName = user;
        p.password = password;
        return withOdbcLogin(p);
    }

    if (startsWithAny(provider, {"SQLOLEDB", "SQLNCLI", "MSOLEDBSQL"})) {
        if (init.value(QStringLiteral("Integrated Security")).compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0 ||
            init.value(QStringLiteral("Trusted_Connection")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            throw EDatabaseError(QStringLiteral(
                "Windows authentication (Integrated Security=SSPI) is not available here; give a User ID and a Password"));
        QString driver = qEnvironmentVariable("FOLIONEX_SQLSERVER_ODBC_DRIVER");
        if (driver.isEmpty())
            driver = QStringLiteral("FreeTDS");
        p.driver = QStringLiteral("QODBC");
        QString host;
        int port = -1;
        // SQL Server writes a port after a comma: "server,1433".
        splitHostPort(init.firstValue({"Data Source", "Server"}).replace(u',', u':'), host, port);
        // Each value in ODBC's own quoting: a server, catalogue or login holding ';' or braces
        // must not end its attribute and name another driver.
        QString connect = QStringLiteral("DRIVER=") + odbcBraced(driver) + u';' + odbcAttribute("SERVER", host);
        if (port > 0)
            connect += QStringLiteral(";PORT=%1").arg(port);
        const QString database = init.firstValue({"Initial Catalog", "Database"});
        if (!database.isEmpty())
            connect += u';' + odbcAttribute("DATABASE", database);
        p.databaseName = connect;
        p.userName = user;
        p.password = password;
        return withOdbcLogin(p);
    }

    if (startsWithAny(provider, {"Microsoft.Jet.OLEDB", "Microsoft.ACE.OLEDB"})) {
        p.driver = QStringLiteral("QODBC");
        const QString file = databaseFile(init, programFolder);
        if (!QFileInfo(file).isFile())
            throw EDatabaseError(QStringLiteral("The database file %1 does not exist").arg(file));
        p.databaseName = QStringLiteral("DRIVER={MDBTools};") + odbcAttribute("DBQ", file);
        p.connectOptions = QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
        return withOdbcLogin(p);
    }

    throw EDatabaseError(QStringLiteral("Provider cannot be found. It may not be properly installed. (%1)").arg(provider));
}

void applyConnectionParameters(QSqlDatabase &db, const ConnectionParameters &p)
{
    const bool odbc = p.driver == QLatin1String("QODBC");
    // An ODBC connection string carries its login already, quoted, and QODBC is given what makes
    // the driver manager receive that string.
    const QodbcArguments qodbc = odbc ? qodbcArguments(p.databaseName) : QodbcArguments{};
    db.setDatabaseName(odbc ? qodbc.databaseName : p.databaseName);
    db.setHostName(p.hostName);
    db.setPort(p.port);
    db.setUserName(odbc ? qodbc.userName : p.userName);
    db.setPassword(odbc ? qodbc.password : p.password);
    QString options = p.connectOptions;
    if (p.driver == QLatin1String("QSQLITE")) {
        // A database that another connection is writing makes this one wait that long, then fail.
        const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(p.lockTimeout) * 1000);
        options = options.isEmpty() ? busy : options + u';' + busy;
    }
    db.setConnectOptions(options);
}

QString hidePasswords(const QString &message, const ConnectionParameters &p)
{
    const QString generic = QStringLiteral("Cannot connect to the database");
    if (message.trimmed().isEmpty())
        return generic;
    QStringList passwords;
    if (!p.password.isEmpty())
        passwords.append(p.password);
    // An ODBC connection string may carry its own password: PWD=secret or PWD={se;cret}.
    for (const QString &segment : odbcSegments(p.databaseName)) {
        const int eq = int(segment.indexOf(u'='));
        if (eq > 0 && segment.left(eq).trimmed().compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0) {
            QString value = segment.mid(eq + 1).trimmed();
            if (value.size() >= 2 && value.startsWith(u'{') && value.endsWith(u'}'))
                value = value.mid(1, value.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
            if (!value.isEmpty())
                passwords.append(value);
        }
    }
    QString text = message;
    // Where a driver repeats a connection setting, the value after a password key is the password.
    static const QRegularExpression keyed(
        QStringLiteral("((?:password|passwd|pwd)\\s*[=:]\\s*)(\\{(?:[^}]|\\}\\})*\\}|\"[^\"]*\"|'[^']*'|[^\\s;,]+)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(keyed, QStringLiteral("\\1****"));
    // Elsewhere a password that still stands in the text can be masked only when it cannot be taken
    // for the message's own words: a short one could be any word, and one made of letters alone
    // could be a word of the server's text ("database", "authentication"). Masking such a word, or
    // the letters of one, would show the reader exactly what the password is.
    const int kShortest = 6;
    for (const QString &password : std::as_const(passwords)) {
        if (!text.contains(password))
            continue;
        if (password.size() < kShortest || readsAsWords(password))
            return generic;
        text.replace(password, QStringLiteral("****"));
    }
    return text;
}

} // namespace vcl::db
