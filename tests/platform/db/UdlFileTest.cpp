// tests/platform/db/UdlFileTest.cpp
// Data link files as Windows and people write them, and the connection each one asks for.
#include "platform/vcl/DB.h"
#include "platform/vcl/UdlFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vcl::db;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QByteArray utf16File(const QString &text)
{
    // The code units are copied as they lie in memory, two bytes each, so the result matches the
    // FF FE mark on a little-endian host. The size is doubled because QString counts code units
    // and QByteArray counts bytes.
    const QByteArray body(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return QByteArrayLiteral("\xFF\xFE") + body;
}
QByteArray utf8BomFile(const QString &text) { return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8(); }

// The tables below build their files from this string during static initialisation. Within one
// source file that runs in the order of definition, so the header has to stay above every table
// that uses it.
const QString kWindowsHeader = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n");

// One data link file and the connection expected from it. The text fields are UTF-8 and are
// decoded before the comparison, so a user name such as 报表;用户 can stand here as it is.
struct UdlCase
{
    const char *name;
    QByteArray file;
    const char *driver;
    const char *databaseName; // "%1" stands for the program folder
    const char *host;
    // -1 means that no port is expected. That includes SQL Server over ODBC, where "Data
    // Source=srv,1433" ends up as SERVER=srv;PORT=1433 inside databaseName and leaves the host
    // empty and the port at -1.
    int port;
    const char *user;
    const char *password;
    // Filled for PostgreSQL, where a missing Connect Timeout and a value of 0 both give
    // connect_timeout=15, while 3 gives connect_timeout=3. The SQLite and ODBC rows expect an
    // empty string.
    const char *options;
    friend void PrintTo(const UdlCase &c, std::ostream *os) { *os << c.name; }
};

// Two layers of quoting meet in these rows. The initstring layer is undone first: "p;w""d" is read
// as p;w"d. For ODBC, a value that needs it is then wrapped in braces with each closing brace
// doubled and opening ones left alone, so d}b;x becomes {d}}b;x} and p{w}" becomes {p{w}}"}. The
// user and password fields still expect the plain values, without that second quoting.
const UdlCase kUdls[] = {
    {"Utf16LeWithBomAsWindowsWritesIt", utf16File(kWindowsHeader + "Provider=SQLite;Data Source=folnex.db\r\n"),
     "QSQLITE", "%1/folnex.db", "", -1, "", "", ""},
    {"Utf8WithBom", utf8BomFile(kWindowsHeader + "Provider=SQLite3;Data Source=data\\folnex.db\n"), "QSQLITE",
     "%1/data/folnex.db", "", -1, "", "", ""},
    {"PlainUtf8WithoutSection", QByteArray("Provider=sqlite; Data Source = /tmp/x.db ; Mode=Create"), "QSQLITE",
     "/tmp/x.db", "", -1, "", "", ""},
    {"QuotedValuesWithSemicolons",
     utf16File(kWindowsHeader + "Provider=PostgreSQL.1;Password=\"p;w\"\"d\";User ID='报表;用户';"
                                "Data Source=db.example:5433;Initial Catalog=sales\r\n"),
     "QPSQL", "sales", "db.example", 5433, "报表;用户", "p;w\"d", "connect_timeout=15"},
    {"PostgresPortAndTimeout",
     QByteArray("Provider=PostgreSQL OLE DB Provider;Server=127.0.0.1;Port=6543;Database=x;Connect Timeout=3"),
     "QPSQL", "x", "127.0.0.1", 6543, "", "", "connect_timeout=3"},
    {"PostgresWithoutATimeoutWaitsFifteenSeconds", QByteArray("Provider=PostgreSQL;Server=h;Connect Timeout=0"),
     "QPSQL", "", "h", -1, "", "", "connect_timeout=15"},
    // For ODBC the database name is the connection string the driver manager receives.
    {"NestedExtendedProperties",
     utf16File(kWindowsHeader + "Provider=MSDASQL.1;Persist Security Info=False;"
                                "Extended Properties=\"UID=rep;PWD={a;b};DSN=folnex;DATABASE=sales\"\r\n"),
     "QODBC", "UID=rep;PWD={a;b};DSN=folnex;DATABASE=sales", "", -1, "", "", ""},
    {"ExtendedPropertiesNamingADriver",
     QByteArray("Provider=MSDASQL;Extended Properties=\"DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d\""), "QODBC",
     "DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d", "", -1, "", "", ""},
    {"MissingProviderIsOdbc", QByteArray("Data Source=folnex;User ID=rep;Password=pw"), "QODBC",
     "DSN=folnex;UID=rep;PWD=pw", "", -1, "rep", "pw", ""},
    {"SqlServerThroughFreeTds",
     QByteArray("Provider=SQLOLEDB.1;Data Source=srv,1433;Initial Catalog=sales;User ID=sa;Password=pw"), "QODBC",
     "DRIVER={FreeTDS};SERVER=srv;PORT=1433;DATABASE=sales;UID=sa;PWD=pw", "", -1, "sa", "pw", ""},
    // Values in ODBC's quoting: none can end its attribute and name a driver of its own.
    {"SqlServerValuesHoldingSeparators",
     QByteArray("Provider=SQLNCLI11;Data Source=\"h;DRIVER={X}\";Initial Catalog='d}b;x';"
                "User ID=\" u;DRIVER={Y}\";Password='p{w}\"'"),
     "QODBC", "DRIVER={FreeTDS};SERVER={h;DRIVER={X}}};DATABASE={d}}b;x};UID={ u;DRIVER={Y}}};PWD={p{w}}\"}", "", -1,
     " u;DRIVER={Y}", "p{w}\"", ""},
    {"OdbcDataSourceNameHoldingSeparators", QByteArray("Provider=MSDASQL.1;Data Source=\"dsn;DRIVER={X}\";Password=\";x\""),
     "QODBC", "DSN={dsn;DRIVER={X}}};PWD={;x}", "", -1, "", ";x", ""},
    // Only a data source that names a .dsn file makes a file DSN; ".dsn" in any other value is text.
    {"OdbcFileDsnNamedByTheDataSource", QByteArray("Provider=MSDASQL.1;Data Source=C:\\odbc\\Sales.DSN;User ID=ops"),
     "QODBC", "FILEDSN=C:\\odbc\\Sales.DSN;UID=ops", "", -1, "ops", "", ""},
    {"OdbcLoginHoldingDsn", QByteArray("Provider=MSDASQL.1;Data Source=folnex;User ID=ops.dsn;Password=Pa.dsn2024"),
     "QODBC", "DSN=folnex;UID=ops.dsn;PWD=Pa.dsn2024", "", -1, "ops.dsn", "Pa.dsn2024", ""},
    {"SqlServerNamesHoldingDsn",
     QByteArray("Provider=SQLOLEDB.1;Data Source=db.dsnprod.example.com;Initial Catalog=a.dsn;User ID=ops.dsn;"
                "Password=Pa.dsn2024"),
     "QODBC", "DRIVER={FreeTDS};SERVER=db.dsnprod.example.com;DATABASE=a.dsn;UID=ops.dsn;PWD=Pa.dsn2024", "", -1,
     "ops.dsn", "Pa.dsn2024", ""},
    {"OdbcDriverStringHoldingDsn",
     QByteArray("Provider=MSDASQL;Extended Properties=\"DRIVER={PostgreSQL Unicode};SERVER=db.dsnprod.example.com\""),
     "QODBC", "DRIVER={PostgreSQL Unicode};SERVER=db.dsnprod.example.com", "", -1, "", "", ""},
};

class UdlFileParameters : public ::testing::TestWithParam<UdlCase> {};

// Takes the whole path from bytes on disk to connection settings: the row's file is written, read
// back by name, parsed, and turned into parameters with the temporary folder acting as the program
// folder.
TEST_P(UdlFileParameters, GiveTheDriverAndItsSettings)
{
    const UdlCase &c = GetParam();
    QTemporaryDir folder;
    // Opening a file for writing does not create its folder, so data has to exist before
    // data/folnex.db is opened below.
    QDir(folder.path()).mkpath("data");
    // A SQLite file that is not there is refused, as the MissingDatabaseFile row further down
    // expects, so the two relative names need real files. Empty ones are enough because no
    // connection is opened here. /tmp/x.db is not created; its row carries Mode=Create.
    for (const char *file : {"folnex.db", "data/folnex.db"}) {
        QFile f(folder.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile udl(folder.filePath("sql.udl"));
    ASSERT_TRUE(udl.open(QIODevice::WriteOnly));
    udl.write(c.file);
    // QFile buffers its writes, so the file is closed before UdlFile::read opens it by name;
    // otherwise the reader could find it empty or incomplete.
    udl.close();

    const ConnectionParameters p = connectionParameters(InitString::parse(UdlFile::read(udl.fileName())), folder.path());
    EXPECT_EQ(p.driver, c.driver);
    // The folder's name is new on each run, so the expected path is completed here:
    // "%1/data/folnex.db" becomes the folder followed by /data/folnex.db. This also pins that the
    // backslash in "data\folnex.db" comes out as a slash.
    EXPECT_EQ(p.databaseName, QString::fromUtf8(c.databaseName).replace("%1", folder.path()));
    EXPECT_EQ(p.hostName, QString::fromUtf8(c.host));
    EXPECT_EQ(p.port, c.port);
    EXPECT_EQ(p.userName, QString::fromUtf8(c.user));
    // EXPECT_EQ would print both values when they differ. Comparing inside EXPECT_TRUE keeps the
    // password out of the test log.
    EXPECT_TRUE(p.password == QString::fromUtf8(c.password)) << "password differs (not shown)";
    EXPECT_EQ(p.connectOptions, QString::fromUtf8(c.options));
}

// The case name becomes part of the test name, so GoogleTest needs it to be unique within its
// table and made of letters, digits and underscores. The same holds for the other tables here.
INSTANTIATE_TEST_SUITE_P(UdlFile, UdlFileParameters, ::testing::ValuesIn(kUdls),
                         [](const auto &i) { return std::string(i.param.name); });

// An initstring that must be refused, given straight to the parser without a file. Each row
// contains s3cret, because the check that the error hides the password proves nothing for a row
// without it.
struct BadCase
{
    const char *name;
    const char *init;
    const char *message; // a part of the error text
    friend void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }
};

// Some rows also fix which check comes first. BadLockTimeout names x.db, which does not exist in
// the test's empty folder, yet the error has to be about the lock timeout and not about the
// missing file.
const BadCase kBad[] = {
    {"UnknownProvider", "Provider=Folio.OLEDB.9;Data Source=x;Password=s3cret", "Provider cannot be found"},
    {"UnterminatedQuote", "Provider=SQLite;Data Source=\"x.db;Password=s3cret", "format of the initialization string is not valid"},
    {"PairWithoutValue", "Provider=SQLite;Password=s3cret;Data Source", "format of the initialization string is not valid"},
    {"MissingDatabaseFile", "Provider=SQLite;Data Source=nowhere.db;Password=s3cret", "does not exist"},
    {"SqliteWithoutFile", "Provider=SQLite;Password=s3cret", "names no database file"},
    {"WindowsAuthentication", "Provider=SQLNCLI11;Integrated Security=SSPI;Data Source=srv;Password=s3cret",
     "Windows authentication"},
    {"OdbcWithoutDataSource", "Provider=MSDASQL.1;Password=s3cret", "Data source name not found"},
    // QODBC would put a file DSN before a data source name whose other values hold ".dsn"; a login
    // that needs no quoting avoids it, one that does cannot.
    {"OdbcDataSourceNameHoldingDsn", "Provider=MSDASQL.1;Data Source=sales.dsnprod;Password=s3cret",
     "may stand only in a user name or password"},
    {"OdbcDsnWithAQuotedPasswordHoldingDsn", "Provider=MSDASQL.1;Data Source=folnex;Password=\"s3cret;.dsn\"",
     "may stand only in a user name or password"},
    {"BadPort", "Provider=PostgreSQL;Port=http;Password=s3cret", "not a port number"},
    {"BadLockTimeout", "Provider=SQLite;Data Source=x.db;Lock Timeout=-1;Password=s3cret", "lock timeout"},
};

class UdlFileRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(UdlFileRefuses, WithADatabaseErrorThatHidesThePassword)
{
    QTemporaryDir folder;
    try {
        // Parsing stands inside the try together with the conversion, so a row may be refused at
        // either step. An exception of another type is not caught below and fails the test.
        connectionParameters(InitString::parse(QString::fromUtf8(GetParam().init)), folder.path());
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.what();
        EXPECT_FALSE(e.message().contains("s3cret")) << "the error text shows the password";
    }
}

INSTANTIATE_TEST_SUITE_P(UdlFile, UdlFileRefuses, ::testing::ValuesIn(kBad),
                         [](const auto &i) { return std::string(i.param.name); });

// Cuts one file at every byte, from nothing at all up to the full length. Each piece may parse or
// raise EDatabaseError; any other exception escapes the loop and fails the test.
TEST(UdlFile, AFileCutAnywhereReadsOrFailsCleanly)
{
    const QByteArray whole = utf16File(kWindowsHeader + "Provider=PostgreSQL;Data Source=\"h;x\";Password='p'\r\n");
    for (int cut = 0; cut <= whole.size(); ++cut) {
        try {
            // These are the stages after the bytes are loaded: decode turns them into text,
            // initString picks the connection string out of that text, and parse splits it into
            // pairs. Calling them directly avoids writing a file for each cut.
            const InitString init = InitString::parse(UdlFile::initString(UdlFile::decode(whole.left(cut))));
            (void)init.value("Provider");
        } catch (const EDatabaseError &) {
        }
    }
    // The loop would also pass if every piece were refused, so the uncut file is parsed once more
    // outside a try. The lower-case key checks that lookup ignores case.
    const InitString init = InitString::parse(UdlFile::initString(UdlFile::decode(whole)));
    EXPECT_EQ(init.value("data source"), "h;x");
}

TEST(UdlFile, AMissingOrEmptyFileIsADatabaseError)
{
    QTemporaryDir folder;
    EXPECT_THROW(UdlFile::read(folder.filePath("sql.udl")), EDatabaseError);
    QFile empty(folder.filePath("empty.udl"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // This file has the section line and the comment line but no connection string, which counts
    // as empty even though it is not zero bytes long.
    empty.write(utf16File(kWindowsHeader));
    empty.close();
    EXPECT_THROW(UdlFile::read(empty.fileName()), EDatabaseError);
}

TEST(InitString, QuotesOnlyWhatNeedsIt)
{
    // Each value is a different reason to quote: a separator, a double quote, both kinds of quote
    // at once, and outer blanks, which the parser drops from an unquoted value. The first path
    // needs no quoting and is checked for that after the loop.
    for (const QString &value : {QStringLiteral("/opt/folionex/sql.udl"), QStringLiteral("/opt/a;b/sql.udl"),
                                 QStringLiteral("say \"hi\""), QStringLiteral("it's \"both\""), QStringLiteral(" padded ")}) {
        const InitString back = InitString::parse(QStringLiteral("File Name=") + InitString::quote(value));
        EXPECT_EQ(back.value("FILE NAME"), value);
    }
    EXPECT_EQ(InitString::quote("/opt/folionex/sql.udl"), "/opt/folionex/sql.udl");
}

// A parsed string edited: only what changed is written anew, everything else as it was written.
struct EditCase
{
    const char *name;
    const char *text;
    std::function<void(InitString &)> edit;
    const char *expected;
};
// The expected texts pin down which separator goes with a removed pair. From A=1;B=2;C=3, removing
// A takes "A=1;" and removing B takes ";B=2", so no doubled or leading semicolon remains. A new
// key brings its own semicolon unless the text already ends in one. Setting the value a key
// already has leaves even its quotes alone, so A='x' is not rewritten as A=x.
const EditCase kEdits[] = {
    {"NothingChanged", " Provider = SQLite ;Data Source='a;b';a=b;a=b;", [](InitString &) {},
     " Provider = SQLite ;Data Source='a;b';a=b;a=b;"},
    {"SameValueSet", "A='x'", [](InitString &i) { i.set("a", "x"); }, "A='x'"},
    {"ValueWrittenAfterItsKeyAsWritten", " A = 1 ; B='x'", [](InitString &i) { i.set("b", "y;z"); }, " A = 1 ; B=\"y;z\""},
    {"LastOfRepeatedKeysTakesTheValue", "A=1;A=2;B=3", [](InitString &i) { i.set("A", "9"); }, "A=1;A=9;B=3"},
    {"FirstRemovedWithTheSeparatorAfterIt", "A=1;B=2;C=3", [](InitString &i) { i.remove("A"); }, "B=2;C=3"},
    {"MiddleRemovedWithTheSeparatorBeforeIt", "A=1;B=2;C=3", [](InitString &i) { i.remove("B"); }, "A=1;C=3"},
    {"LastRemovedClosingSeparatorKept", "A=1;B=2;", [](InitString &i) { i.remove("B"); }, "A=1;"},
    {"RepeatedKeyRemovedEverywhere", "A=1;B=2;A=3", [](InitString &i) { i.remove("a"); }, "B=2"},
    {"NewKeyGoesLast", "A=1", [](InitString &i) { i.set("B", " padded"); }, "A=1;B=\" padded\""},
    {"NewKeyAfterAClosingSeparator", "A=1;", [](InitString &i) { i.set("B", "2"); }, "A=1;B=2"},
    {"NewKeyAddedThenRemoved", "A=1", [](InitString &i) { i.set("B", "2"); i.remove("B"); }, "A=1"},
};
class InitStringEdit : public ::testing::TestWithParam<EditCase> {};
TEST_P(InitStringEdit, WritesAnewOnlyWhatChanged)
{
    InitString init = InitString::parse(QString::fromUtf8(GetParam().text));
    GetParam().edit(init);
    EXPECT_EQ(init.toString(), QString::fromUtf8(GetParam().expected));
    // And it reads as the edit says.
    const InitString back = InitString::parse(init.toString());
    // The count is compared first because the loop below looks up just the keys of the edited
    // object; a surplus pair in the written text would otherwise go unnoticed. For a repeated key,
    // the loop compares what a lookup returns on both sides.
    EXPECT_EQ(back.pairs().size(), init.pairs().size());
    for (const auto &[key, value] : init.pairs())
        EXPECT_EQ(back.value(key), init.value(key)) << key.toStdString();
}
INSTANTIATE_TEST_SUITE_P(UdlFile, InitStringEdit, ::testing::ValuesIn(kEdits),
                         [](const auto &i) { return std::string(i.param.name); });

// Files in an encoding a data link file is never written in: the error says what was expected.
struct EncodingCase
{
    const char *name;
    QByteArray file;
    // Has to hold the whole message up to the semicolon: the test appends the fixed ending and
    // compares for equality, not for containment.
    const char *found; // a part of the error text
    friend void PrintTo(const EncodingCase &c, std::ostream *os) { *os << c.name; }
};
// Splits each code unit by shifting, so the byte order is the one asked for whatever the host
// uses. 'A', U+0041, gives 00 41 in big-endian order and 41 00 in little-endian. No byte order
// mark is added; a row that wants one puts it in front.
QByteArray utf16Bytes(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xff);
        bytes.append(bigEndian ? hi : lo);
        bytes.append(bigEndian ? lo : hi);
    }
    return bytes;
}
const QString kSqliteInit = kWindowsHeader + QStringLiteral("Provider=SQLite;Data Source=folnex.db\r\n");
// Chopping one byte from the UTF-16 file leaves the final line feed as 0A without its 00, an odd
// number of bytes after the mark. In CodePageText the byte B1 follows "=", and UTF-8 allows such a
// byte only inside a character, so the text cannot be UTF-8.
const EncodingCase kEncodings[] = {
    {"Utf16WithoutByteOrderMark", utf16Bytes(kSqliteInit, false), "数据链接文件像是没有字节顺序标记的 UTF-16 文本"},
    {"Utf16BigEndian", QByteArrayLiteral("\xFE\xFF") + utf16Bytes(kSqliteInit, true), "数据链接文件是大端 UTF-16 编码"},
    {"Utf16BigEndianWithoutByteOrderMark", utf16Bytes(kSqliteInit, true), "数据链接文件像是没有字节顺序标记的 UTF-16 文本"},
    {"Utf16CutInsideACharacter", utf16File(kSqliteInit).chopped(1), "数据链接文件在一个 UTF-16 字符的中间结束"},
    {"CodePageText", QByteArray("Provider=SQLite;Data Source=\xB1\xA8\xB1\xED.db\r\n"), "数据链接文件既不是带字节顺序标记的 UTF-16, 也不是 UTF-8"},
};
class UdlFileEncoding : public ::testing::TestWithParam<EncodingCase> {};
TEST_P(UdlFileEncoding, IsRefusedNamingTheEncodingExpected)
{
    QTemporaryDir folder;
    QFile udl(folder.filePath("sql.udl"));
    ASSERT_TRUE(udl.open(QIODevice::WriteOnly));
    udl.write(GetParam().file);
    udl.close();
    try {
        UdlFile::read(udl.fileName());
        FAIL() << "read";
    } catch (const EDatabaseError &e) {
        // In the words of the program's other messages, as the user reads them.
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().found) +
                                   QStringLiteral("; 数据链接文件应是带字节顺序标记的 UTF-16 小端编码 (Windows 写它的格式) 或 UTF-8"))
            << e.what();
    }
}
INSTANTIATE_TEST_SUITE_P(UdlFile, UdlFileEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(UdlFile, AFileCutInsideAQuotedValueIsAnErrorNeverAShorterValue)
{
    // In the file the password reads 'pass ''word', where the doubled quote stands for one, giving
    // pass 'word. A cut between those two quotes leaves 'pass ', which looks like a finished
    // value. That is the hardest cut for this test, since accepting it would yield a shortened
    // password.
    const QString init = QStringLiteral("Provider=PostgreSQL;Data Source=\"h;x\";"
                                        "Extended Properties=\"DSN=a;PWD={x y}\";Password='pass \'\'word'");
    for (const QByteArray &whole : {utf16File(kWindowsHeader + init + "\r\n"), utf8BomFile(kWindowsHeader + init + "\n")}) {
        const InitString full = InitString::parse(UdlFile::initString(UdlFile::decode(whole)));
        ASSERT_EQ(full.value("password"), "pass 'word");
        // Stops before the full length, which was already parsed above. The loop counts bytes, so
        // in the UTF-16 file every second cut falls inside a character.
        for (int cut = 0; cut < whole.size(); ++cut) {
            InitString read;
            try {
                read = InitString::parse(UdlFile::initString(UdlFile::decode(whole.left(cut))));
            } catch (const EDatabaseError &) {
                // Refusing the piece is a correct outcome; what remains to be checked are the
                // pieces that were accepted.
                continue;
            }
            // Provider is not in this list because its value is unquoted: cut to "Provider=Post",
            // it shows no sign that anything is missing.
            for (const char *key : {"Data Source", "Extended Properties", "Password"}) {
                if (read.contains(key)) {
                    // An empty value is allowed because a cut just after "Data Source=" leaves a
                    // valid pair with nothing in it. EXPECT_TRUE keeps the values, one of them a
                    // password, out of the log.
                    EXPECT_TRUE(read.value(key) == full.value(key) || read.value(key).isEmpty())
                        << key << " read shortened from a file cut at byte " << cut;
                }
            }
        }
    }
}

TEST(UdlFile, TheLockTimeoutIsASettingOfTheDataLink)
{
    QTemporaryDir folder;
    // Without a Lock Timeout the value is 5. The SQLite name :memory: asks for a database without
    // a file, so the empty folder is no obstacle.
    EXPECT_EQ(connectionParameters(InitString::parse("Provider=SQLite;Data Source=:memory:"), folder.path()).lockTimeout, 5);
    EXPECT_EQ(connectionParameters(InitString::parse("Provider=PostgreSQL;Lock Timeout=2"), folder.path()).lockTimeout, 2);
    EXPECT_THROW(connectionParameters(InitString::parse("Provider=PostgreSQL;Lock Timeout=soon"), folder.path()),
                 EDatabaseError);
}

// A database's error text with the password taken out where it really stands, never a letter run
// that merely equals a short password or a word of the text.
struct MaskCase
{
    const char *name;
    const char *message;
    const char *password;
    const char *odbc; // the ODBC connection string
    const char *shown;
    friend void PrintTo(const MaskCase &c, std::ostream *os) { *os << c.name; }
};
// The rows have three outcomes. A text without the password passes unchanged; a password that can
// be told apart becomes ****; and where masking would itself give the password away, the whole
// text is replaced by a general one. So "e", found inside "connection", costs the entire message,
// while the equally short "ab" is masked because it follows PWD=. An ODBC password is recognised
// both unquoted, as top};secret, and in its written form {top}};secret}.
const MaskCase kMasks[] = {
    {"ShortPasswordInTheText", "connection to server on socket failed: No such file", "e", "",
     "Cannot connect to the database"},
    {"ShortPasswordNotInTheText", "timeout expired", "xq", "", "timeout expired"},
    {"AfterAPasswordKey", "invalid option password=s3cretpass dbname=x", "s3cretpass", "",
     "invalid option password=**** dbname=x"},
    {"ShortAfterAPasswordKey", "bad option PWD=ab;UID=u", "ab", "", "bad option PWD=****;UID=u"},
    {"QuotedAfterAPasswordKey", "bad value Password: 'p w'", "p w", "", "bad value Password: ****"},
    {"LongPasswordInTheText", "role \"s3cretpass\" does not exist", "s3cretpass", "", "role \"****\" does not exist"},
    {"OdbcPasswordInBraces", "could not use top;secret here", "", "DRIVER={x};UID=u;PWD={top;secret}",
     "could not use **** here"},
    {"OdbcPasswordWithADoubledBrace", "could not use top};secret here", "", "DRIVER={x};PWD={top}};secret};UID=u",
     "could not use **** here"},
    {"OdbcPasswordWithADoubledBraceAfterItsKey", "bad PWD={top}};secret};UID=u", "", "DRIVER={x};PWD={top}};secret}",
     "bad PWD=****;UID=u"},
    {"NoPassword", "server closed the connection", "", "", "server closed the connection"},
    // Masking a word of the server's own text would tell the reader the password.
    {"PasswordIsAWordOfTheMessage", "database \"nosuchdb\" does not exist", "database", "",
     "Cannot connect to the database"},
    {"PasswordIsPartOfAWord", "password authentication failed for user \"u\"", "authentic", "",
     "Cannot connect to the database"},
    {"PasswordIsTheNameOfTheDatabase", "database \"nosuchdb\" does not exist", "nosuchdb", "",
     "Cannot connect to the database"},
    {"PasswordOfWordsInTheMessage", "could not connect: no route to host", "no route to", "",
     "Cannot connect to the database"},
    {"PasswordOfChineseLetters", "数据库连接失败: 密码错误", "数据库连接失败", "", "Cannot connect to the database"},
};
class HidePasswords : public ::testing::TestWithParam<MaskCase> {};
TEST_P(HidePasswords, MasksOnlyWhereThePasswordStands)
{
    ConnectionParameters p;
    p.password = QString::fromUtf8(GetParam().password);
    // For ODBC, databaseName holds the complete connection string, so this is where a PWD
    // attribute would be found. The driver is left unset, so the masking has to work without it.
    p.databaseName = QString::fromUtf8(GetParam().odbc);
    EXPECT_EQ(hidePasswords(QString::fromUtf8(GetParam().message), p), QString::fromUtf8(GetParam().shown));
}
INSTANTIATE_TEST_SUITE_P(UdlFile, HidePasswords, ::testing::ValuesIn(kMasks),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- writing a new connection string into the file

struct RewriteCase
{
    const char *name;
    QByteArray before; // empty: no file
    QByteArray after;
};
// The value is in single quotes, so its double quote needs no doubling and the password is p;"w.
// The semicolon inside would split the pair if the quotes were lost on the way to the file.
const QString kNewInit = QStringLiteral("Provider=PostgreSQL;Data Source=h;Password='p;\"w'");
// Everything around the connection string has to survive: encoding, byte order mark, kind of line
// break, indentation, trailing blanks and comment lines. When the file has no connection string,
// as in "; comment only" without a line end, a line feed is added first so that the new text does
// not become part of the comment.
const RewriteCase kRewrites[] = {
    {"WindowsFileKeepsItsEncodingAndLines",
     utf16File(kWindowsHeader + "Provider=SQLite;Data Source=folnex.db\r\n"), utf16File(kWindowsHeader + kNewInit + "\r\n")},
    {"Utf8WithBomKeepsItsLineFeeds", utf8BomFile("[oledb]\n; 报表\n  Provider=SQLite;Data Source=a.db  \n; after\n"),
     utf8BomFile("[oledb]\n; 报表\n  " + kNewInit + "  \n; after\n")},
    {"PlainUtf8WithoutALineBreak", QByteArray("Provider=SQLite;Data Source=a.db"), kNewInit.toUtf8()},
    {"NoConnectionStringYetGetsOneLast", QByteArray("[oledb]\n; comment only"),
     ("[oledb]\n; comment only\n" + kNewInit + "\n").toUtf8()},
    {"MissingFileIsMadeAsWindowsMakesIt", QByteArray(), utf16File(kWindowsHeader + kNewInit + "\r\n")},
};
class UdlFileRewrite : public ::testing::TestWithParam<RewriteCase> {};
TEST_P(UdlFileRewrite, ChangesOnlyTheConnectionString)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sql.udl"));
    // The file object lives only in this block, so it is flushed and closed before UdlFile::write
    // opens the same path. With an empty row nothing is created, and write has to make the file
    // itself.
    if (!GetParam().before.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().before);
    }
    UdlFile::write(path, kNewInit);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares raw bytes, so a changed mark, line break or blank shows up even where the parsed
    // result would be the same.
    EXPECT_EQ(file.readAll(), GetParam().after);
    // Reading gives the connection string alone: the two blanks on either side of it in the
    // indented row belong to the file, not to the value.
    EXPECT_EQ(UdlFile::read(path), kNewInit);
    EXPECT_EQ(InitString::parse(UdlFile::read(path)).value(QStringLiteral("Password")), QStringLiteral("p;\"w"));
    // Catches a temporary or backup copy that the write might leave beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sql.udl")}) << "no file left behind";
}
INSTANTIATE_TEST_SUITE_P(UdlFile, UdlFileRewrite, ::testing::ValuesIn(kRewrites),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(UdlFile, AFileThatCannotBeDecodedIsNotRewritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sql.udl"));
    // After the mark come P, r and the first byte of o, five bytes in all. The literal macro takes
    // its length from the array, which keeps the zero bytes; a QByteArray made from a plain char
    // pointer would end at the first of them.
    const QByteArray broken = QByteArrayLiteral("\xFF\xFEP\x00r\x00o"); // cut inside a UTF-16 character
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    // The error has to come before the target is touched, because the bytes are compared
    // afterwards and must be the ones written above. Replacing a file that cannot be read would
    // lose whatever its owner had in it.
    EXPECT_THROW(UdlFile::write(path, kNewInit), EDatabaseError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
}

} // namespace
