// platform/vcl/UdlFile.h
#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

class QSqlDatabase;

namespace vcl::db {

/// An OLE DB initialization string: "Provider=SQLite;Data Source=folnex.db;...". Keys are trimmed
/// and compared case-insensitively; a value may be quoted with double or single quotes, a doubled
/// quote standing for one, so that Extended Properties="DSN=x;UID=y" stays one value. Bad input
/// (an unterminated quote, a pair without '=') raises EDatabaseError; its text never repeats the
/// values, which may hold a password.
///
/// A parsed string keeps its text: toString() gives it back as it was, with only the values that
/// set() or remove() changed written anew, so that a data link file edited in one field changes
/// in that field alone (its repeated keys, spacing and quoting kept).
class InitString
{
public:
    static InitString parse(const QString &text);

    bool contains(const QString &key) const;
    /// The value of `key`, or "" when it is missing. When a key occurs twice the last one counts.
    QString value(const QString &key) const;
    /// The value of the first of `keys` that is present.
    QString firstValue(std::initializer_list<const char *> keys) const;
    /// Gives `key` the value: the occurrence that counts (the last) takes it, written anew where
    /// it stands; a new key goes last. Setting the value a key already has changes nothing.
    void set(const QString &key, const QString &value);
    /// Removes every occurrence of `key`.
    void remove(const QString &key);
    /// Every key with its value, in their order, repeated keys as often as they occur.
    QList<QPair<QString, QString>> pairs() const;
    /// The string: as parsed, with the values set or removed since written anew; the pairs of a
    /// string not parsed as "Key=value;Key=value", each value quoted where it must be.
    QString toString() const;

    /// `value` as it may stand in an initialization string: unchanged when it needs no quotes,
    /// else in double quotes (single quotes when it holds double quotes but no single ones), a
    /// quote of the same kind doubled inside.
    static QString quote(const QString &value);

private:
    struct Pair
    {
        QString key;
        QString value;
        // Where the pair stands in the parsed text: the key's first character, the value's (its
        // opening quote) and the end of the value; -1 for a pair added since.
        qsizetype from = -1;
        qsizetype valueFrom = -1;
        qsizetype to = -1;
        bool changed = false;
        bool removed = false;
    };
    /// The pair of `key` that counts (the last one not removed); null when none.
    const Pair *find(const QString &key) const;

    QString m_text;
    QList<Pair> m_pairs;
};

/// `value` as an attribute value of an ODBC connection string: unchanged when the driver manager
/// reads it whole as it is, else in braces with every closing brace doubled, as ODBC quotes. A
/// value can then never end its attribute early nor add one of its own ("h;DRIVER={X}").
QString odbcValue(const QString &value);
/// `value` in braces with every closing brace doubled, as ODBC quotes a value (a driver's name
/// always stands so).
QString odbcBraced(const QString &value);

/// The data link file ("sql.udl"): an "[oledb]" section line, comment lines starting with ';', and
/// one initialization string. Windows writes it in UTF-16LE with a byte order mark; a file with a
/// UTF-8 byte order mark or none is read as UTF-8.
namespace UdlFile {
/// How a data link file's bytes encode its text.
enum class Encoding { Utf16LE, Utf8WithBom, Utf8 };

/// A data link file's text as it lies, so that its connection string can change and nothing else.
struct Contents
{
    Encoding encoding = Encoding::Utf16LE;
    QString text;
    /// Where the connection string stands in text (-1 when the file has none) and its length.
    qsizetype initStart = -1;
    qsizetype initLength = 0;
};

/// The text of the file's bytes by its byte order mark. Raises EDatabaseError, naming the encoding
/// that was expected, for UTF-16 without a byte order mark, big-endian UTF-16, a UTF-16 file cut
/// inside a character and bytes that are not UTF-8.
QString decode(const QByteArray &bytes);
/// `text` as the bytes of a file in `encoding`, byte order mark included.
QByteArray encode(const QString &text, Encoding encoding);
/// The first line that is neither empty, nor a section line, nor a comment. Raises EDatabaseError
/// when a file with a section line ends in a quoted value without a line break after it: it was
/// cut off, possibly between the two quotes of a doubled one.
QString initString(const QString &content);
/// Reads the initialization string of the file at `path`. Raises EDatabaseError when the file
/// cannot be read or holds no initialization string.
QString read(const QString &path);
/// The file at `path` as it is; a missing file gives what Windows writes for a new one (UTF-16LE,
/// the section line and its comment, no connection string). Raises EDatabaseError as read does
/// for a file that cannot be read or decoded.
Contents load(const QString &path);
/// Makes `init` the file's connection string, keeping its encoding, its other lines and their
/// line breaks; a missing file is made as Windows makes one. A file that holds `init` already is
/// not touched. The bytes go to a new file that then replaces the old, so a failure leaves the old
/// file whole. Raises EDatabaseError when the old file cannot be decoded or the new one cannot be
/// written, and, naming the file, when the file or its folder is marked read-only
/// (Path::isMarkedReadOnly), whoever runs the program.
void write(const QString &path, const QString &init);
} // namespace UdlFile

/// What a Qt database connection needs, worked out from an initialization string.
struct ConnectionParameters
{
    QString driver;       ///< "QSQLITE", "QPSQL" or "QODBC"
    QString databaseName; ///< file, database or ODBC connection string
    QString hostName;
    int port = -1;
    QString userName;
    QString password; ///< never shown, logged or put into an error text
    QString connectOptions;
    /// Seconds a write waits for a lock that another user holds ("Lock Timeout"; 5 when not given).
    int lockTimeout = 5;
    /// Seconds a connection attempt may take before it counts as failed ("Connect Timeout"; 15 when
    /// not given or 0: a server that accepts and never answers must not hold the program forever).
    int connectTimeout = 15;
};

/// `message` (a database's error text) with every password of `p` taken out: a value after a
/// password-like key ("password=", "PWD=", "password:") is masked, and where the password still
/// stands in the text, it is masked when it cannot be taken for the message's own words; a short
/// password, or one of letters alone, gives the whole text way to a generic one instead. Never
/// masks runs of characters that merely equal such a password.
QString hidePasswords(const QString &message, const ConnectionParameters &p);

/// Maps an initialization string to a connection by its Provider (prefix, case-insensitive):
///   SQLite, SQLite3                          → QSQLITE; Data Source is the file, relative to
///                                              `programFolder`; it must exist unless Mode=Create
///   PostgreSQL, PostgreSQL.1, PGNP.1,
///   PostgreSQL OLE DB Provider                → QPSQL; Data Source / Server host[:port], Location /
///                                              Initial Catalog / Database, User ID, Password, Port
///   MSDASQL, MSDASQL.1, no Provider          → QODBC; Extended Properties as the ODBC connection
///                                              string, else DSN=<Data Source>, or FILEDSN= when
///                                              the Data Source names a .dsn file (that value alone
///                                              decides: ".dsn" in a server or a login is text);
///                                              User ID / Password
///   SQLOLEDB, SQLNCLI*, MSOLEDBSQL           → QODBC through the ODBC driver named by the
///                                              environment variable FOLIONEX_SQLSERVER_ODBC_DRIVER
///                                              (FreeTDS when unset); Windows authentication is
///                                              refused
///   Microsoft.Jet.OLEDB.*, Microsoft.ACE.OLEDB.* → QODBC through MDBTools, read-only
/// Anything else raises EDatabaseError "Provider cannot be found. It may not be properly installed."
/// "Lock Timeout" (whole seconds, 0 or more) and "Connect Timeout" apply to every provider;
/// PostgreSQL gets the connect timeout as its driver's own connect_timeout.
ConnectionParameters connectionParameters(const InitString &init, const QString &programFolder);

/// Sets `p` on `db` (which must use p.driver); SQLite gets the lock timeout as its busy timeout.
void applyConnectionParameters(QSqlDatabase &db, const ConnectionParameters &p);

} // namespace vcl::db
