/*
 * Checks the ini-file and registry-file settings classes from the outside: a case lays down exact
 * bytes, calls the class, then compares the value it read or the bytes left on disk. The fixtures
 * give the ini cases a temporary folder of their own, while the plain registry cases share one
 * file in the configuration folder and remove it around themselves. Tables of named rows drive the
 * parameterised cases, so a new input is usually a new row. Later sections add real contention:
 * full disks, read-only modes, and helper processes that hold, leave or fight over the lock file.
 * Format settings, configuration folder and lock wait belong to the whole process, so whoever
 * changes one must put it back before the next case runs.
 */
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/IniFiles.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QByteArray fileBytes(const QString &name)
{
    // A file that cannot be opened gives an empty array, the same as a file of no bytes. Cases
    // that must tell the two apart ask QFile::exists as well.
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because gtest's ASSERT macros leave the function with a plain return. A failed open
// therefore ends this helper, not the case that called it; the case goes on and fails at its own
// comparison.
void putFile(const QString &name, const QByteArray &bytes)
{
    // The local QFile closes, and so flushes, when the helper returns. The bytes are on disk
    // before the class under test opens the same name.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

/// An ini file in a folder of its own, removed after the case.
class IniFileTest : public ::testing::Test
{
protected:
    // The format settings are shared by the process. A case that switched the decimal separator
    // and stopped halfway would otherwise change how numbers are read in the cases after it.
    void TearDown() override { vcl::resetFormatSettings(); }

    QString path() const { return m_dir.path() + QStringLiteral("/Folnex.ini"); }
    // Puts the bytes down first and only then makes the object, so the object starts with the file
    // in place. The reference it returns belongs to m_ini: a later call of either overload
    // destroys that object and leaves the old reference dangling.
    vcl::IniFile &ini(const QByteArray &content)
    {
        putFile(path(), content);
        return ini();
    }
    // Makes a new object on each call, so a value read through a second call comes from the file
    // and not from anything the earlier object remembered. Called without content it leaves the
    // disk alone, which is how cases start with a missing file.
    vcl::IniFile &ini()
    {
        m_ini = std::make_unique<vcl::IniFile>(path());
        return *m_ini;
    }
    QByteArray written() const { return fileBytes(path()); }

    // Declared before m_ini and so destroyed after it: the settings object is gone by the time its
    // folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<vcl::IniFile> m_ini;
};

// ---- Reading -------------------------------------------------------------------------------------

struct ReadCase
{
    const char *name;
    // Raw bytes and not a QString, so that rows can fix line ends, a byte order mark and the
    // encoding exactly.
    QByteArray content;
    const char *section;
    const char *key;
    // No row stores this text as a value, so a result of "<default>" can only mean that the key
    // was not found. That keeps EmptyValueIsNotMissing, which expects an empty string, apart from
    // the missing keys.
    QString expected; // the default is "<default>"
};

// The value is 3000 characters, well past the 2047 that a read gives back. In the next constant
// the value is 2046 characters plus a surrogate pair, 2048 UTF-16 units; cutting at 2047 would
// keep half the pair, so 2046 are expected.
const QByteArray kLong3000 = "[S]\r\nKey=" + QByteArray(3000, 'x') + "\r\n";
// 2046 characters and then a character outside the basic plane: the cut must not split it.
const QByteArray kLongSurrogate = "[S]\r\nKey=" + QByteArray(2046, 'x') + "\xF0\x9F\x98\x80" + "\r\n";

// The rows fix the precedence rules as well as the parsing. A repeated section is merged with the
// first one: in [S] A=1, [T] A=9, [s] A=2 the answer for A is 1, yet a B found only in the second
// [s] block is still read. Quotes go only as a matching outer pair, so "x' and a single quote mark
// come back whole.
const ReadCase kReads[] = {
    {"SectionAndKeyIgnoreCase", "[Grid Options]\r\nSnapToGrid=1\r\n", "GRID options", "snaptogrid", "1"},
    {"BlanksAroundEqualsAndEndsCut", "[S]\r\n  Key  =  some value  \r\n", "S", "Key", "some value"},
    {"BlanksAroundSectionNameCut", "  [ S ]  \r\nKey=v\r\n", "S", "Key", "v"},
    {"DoubleQuotesStripped", "[S]\r\nKey=\"  padded \"\r\n", "S", "Key", "  padded "},
    {"SingleQuotesStripped", "[S]\r\nKey='x'\r\n", "S", "Key", "x"},
    {"UnmatchedQuotesKept", "[S]\r\nKey=\"x'\r\n", "S", "Key", "\"x'"},
    {"LoneQuoteKept", "[S]\r\nKey=\"\r\n", "S", "Key", "\""},
    {"InnerQuotesKept", "[S]\r\nKey=a \"b\" c\r\n", "S", "Key", "a \"b\" c"},
    {"DuplicateKeyFirstWins", "[S]\r\nKey=first\r\nKEY=second\r\n", "S", "key", "first"},
    {"RepeatedSectionFirstWins", "[S]\r\nA=1\r\n[T]\r\nA=9\r\n[s]\r\nA=2\r\n", "S", "A", "1"},
    {"RepeatedSectionAddsKeys", "[S]\r\nA=1\r\n[T]\r\nB=9\r\n[s]\r\nB=2\r\n", "S", "B", "2"},
    {"ValueHoldsEquals", "[S]\r\nKey=a=b\r\n", "S", "Key", "a=b"},
    {"EmptyValueIsNotMissing", "[S]\r\nKey=\r\n", "S", "Key", ""},
    {"LfLineEnds", "[S]\nKey=v\n", "S", "Key", "v"},
    {"NoLineEndAtFileEnd", "[S]\r\nKey=v", "S", "Key", "v"},
    {"CommentIsNoKey", "[S]\r\n;Key=v\r\n", "S", ";Key", "<default>"},
    {"KeyInOtherSection", "[S]\r\n[T]\r\nKey=v\r\n", "S", "Key", "<default>"},
    {"KeyBeforeFirstSection", "Key=v\r\n[S]\r\n", "S", "Key", "<default>"},
    {"Utf8WithBom", "\xEF\xBB\xBF[S]\r\n\xE5\x90\x8D\xE7\xA7\xB0=\xE6\x8A\xA5\xE8\xA1\xA8\r\n", "S",
     "\xE5\x90\x8D\xE7\xA7\xB0", QString::fromUtf8("\xE6\x8A\xA5\xE8\xA1\xA8")},
    {"CutAt2047", kLong3000, "S", "Key", QString(2047, u'x')},
    {"CutNeverSplitsACharacter", kLongSurrogate, "S", "Key", QString(2046, u'x')},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in ::testing::Test a
// second time beside the one that IniFileTest already derives from.
class IniRead : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

// Section and key are decoded from UTF-8 here because the table holds them as plain char pointers;
// the row with the Chinese key would not match without it.
TEST_P(IniRead, FindsTheValueAsTheProfileFunctionsDo)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(ini(c.content).readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                        QStringLiteral("<default>")),
              c.expected);
}

// The row's name becomes the end of the test's name. gtest accepts letters, digits and underscores
// there and wants no repeats, so a new row needs a name of that shape that is unique in its table.
INSTANTIATE_TEST_SUITE_P(IniFile, IniRead, ::testing::ValuesIn(kReads),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Integers and booleans -------------------------------------------------------------------------

struct IntCase
{
    const char *name;
    const char *stored;
    // None of the numbers that should be accepted is 7, so a 7 always shows that the text was
    // turned down.
    int expected; // the default is 7
};

// Hexadecimal text is taken as a 32-bit pattern: $FFFFFFFF has all bits set and reads as -1, while
// $100000000 needs a 33rd bit and gives the default. Decimal text must fit a signed int, so
// 2147483647 is read and 2147483648 is not. The smallest int is spelled -2147483647 - 1 because
// 2147483648 itself is no int literal.
const IntCase kInts[] = {
    {"Decimal", "42", 42},
    {"Negative", "-42", -42},
    {"Plus", "+5", 5},
    {"DollarHex", "$1F", 31},
    {"ZeroXHex", "0x1F", 31},
    {"ZeroXUpperAndLowerDigits", "0X1f", 31},
    {"NegativeHex", "-$10", -16},
    {"HexAllBitsIsMinusOne", "$FFFFFFFF", -1},
    {"MaxInt", "2147483647", 2147483647},
    {"MinInt", "-2147483648", -2147483647 - 1},
    {"AboveMaxIntGivesDefault", "2147483648", 7},
    {"HexAbove32BitsGivesDefault", "$100000000", 7},
    {"TrailingLettersGiveDefault", "12abc", 7},
    {"FractionGivesDefault", "1.5", 7},
    {"EmptyGivesDefault", "", 7},
    {"BareDollarGivesDefault", "$", 7},
    {"BareZeroXGivesDefault", "0x", 7},
    {"SignAloneGivesDefault", "-", 7},
    {"BlankInsideGivesDefault", "1 2", 7},
    {"FullWidthDigitsGiveDefault", "\xEF\xBC\x91\xEF\xBC\x92", 7},
    {"QuotedNumber", "\"12\"", 12},
};

class IniReadInteger : public IniFileTest, public ::testing::WithParamInterface<IntCase> {};

// The stored text passes through the same quote stripping as a string read: "12" in quotes becomes
// 12 and gives the number. What is left must be a number from end to end, so 12abc and 1.5 give
// the default and not a leading 12 or 1.
TEST_P(IniReadInteger, ReadsAsStrToIntDef)
{
    const IntCase &c = GetParam();
    EXPECT_EQ(ini("[S]\r\nN=" + QByteArray(c.stored) + "\r\n").readInteger("S", "N", 7), c.expected);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniReadInteger, ::testing::ValuesIn(kInts),
                         [](const auto &i) { return std::string(i.param.name); });

struct BoolCase
{
    const char *name;
    const char *stored; // nullptr: the key is missing
    bool defaultValue;
    bool expected;
};

// A word that is no number, and a missing key, appear once with each default. A reader that
// answered a fixed true or false would pass one of the pair and fail the other.
// ZeroIsFalseDespiteDefault checks the reverse, that a stored 0 beats a default of true.
const BoolCase kBools[] = {
    {"TwoIsTrue", "2", false, true},
    {"MinusOneIsTrue", "-1", false, true},
    {"HexOneIsTrue", "$1", false, true},
    {"ZeroIsFalseDespiteDefault", "0", true, false},
    {"WordTrueGivesDefaultFalse", "true", false, false},
    {"WordTrueGivesDefaultTrue", "true", true, true},
    {"MissingGivesDefaultTrue", nullptr, true, true},
    {"MissingGivesDefaultFalse", nullptr, false, false},
};

class IniReadBool : public IniFileTest, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(IniReadBool, NonZeroIntegerIsTrue)
{
    const BoolCase &c = GetParam();
    // For a null pointer the section is still written, just without the key. The lookup then fails
    // at the key and not already at the section or the file.
    const QByteArray content = c.stored ? "[S]\r\nB=" + QByteArray(c.stored) + "\r\n" : QByteArray("[S]\r\n");
    EXPECT_EQ(ini(content).readBool("S", "B", c.defaultValue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniReadBool, ::testing::ValuesIn(kBools),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotMade)
{
    // No content is put down, so the file does not exist. The defaults differ from zero, false and
    // empty values, which shows that they are passed through and not made up by the reader.
    vcl::IniFile &f = ini();
    EXPECT_EQ(f.readString("S", "K", "d"), "d");
    EXPECT_EQ(f.readInteger("S", "K", -3), -3);
    EXPECT_TRUE(f.readBool("S", "K", true));
    EXPECT_EQ(f.readFloat("S", "K", 2.5), 2.5);
    EXPECT_EQ(f.readDate("S", "K", QDate(2001, 2, 3)), QDate(2001, 2, 3));
    EXPECT_TRUE(f.readSections().isEmpty());
    EXPECT_FALSE(f.sectionExists("S"));
    // Erasing and deleting are writes, but here there is nothing to take out. Neither may raise,
    // and neither may leave an empty file behind.
    f.eraseSection("S");
    f.deleteKey("S", "K");
    EXPECT_FALSE(QFile::exists(path()));
}

// ---- Writing ---------------------------------------------------------------------------------------

TEST_F(IniFileTest, WriteChangesOnlyItsLineAndWritesCrlf)
{
    // The file holds what a rewrite from parsed values would lose: comments, blanks around an
    // equals sign, a blank line and a line that is no key at all. Comparing the whole file
    // afterwards shows that three lines were changed or added, plus the blank line above [C], and
    // that the rest kept its bytes.
    vcl::IniFile &f = ini("; written by hand\r\n"
                          "[A]\r\n"
                          "x = 1 ; stays as typed\r\n"
                          "\r\n"
                          "; about B\r\n"
                          "[B]\r\n"
                          "Key=old\r\n"
                          "  a line without equals\r\n");
    f.writeString("b", "KEY", "new");   // existing key: keeps its stored case
    f.writeString("A", "Added", "2");   // new key: after the section's last line, before the blank
    f.writeString("C", "Fresh", "3");   // new section: at the end, set off by a blank line
    EXPECT_EQ(written(), QByteArray("; written by hand\r\n"
                                    "[A]\r\n"
                                    "x = 1 ; stays as typed\r\n"
                                    "Added=2\r\n"
                                    "\r\n"
                                    "; about B\r\n"
                                    "[B]\r\n"
                                    "Key=new\r\n"
                                    "  a line without equals\r\n"
                                    "\r\n"
                                    "[C]\r\n"
                                    "Fresh=3\r\n"));
}

TEST_F(IniFileTest, LfFileIsWrittenBackWithCrlf)
{
    // The write touches one key, yet the line ends of the whole file change: [A] and x=1 were
    // stored with LF and come out with CRLF, so the result never mixes the two.
    ini("[A]\nx=1\n").writeString("A", "y", "2");
    EXPECT_EQ(written(), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(IniFileTest, LinesThatAreNotUtf8SurviveAWrite)
{
    // A section copied from a machine that wrote its ini file in GBK.
    const QByteArray gbk = "[Old]\r\nTitle=\xB1\xA8\xB1\xED\r\n";
    // The bytes of the old title are not valid UTF-8. Decoding the file and encoding it again
    // would put replacement characters in their place, so lines the write does not concern have to
    // be carried over as raw bytes.
    ini(gbk + "[New]\r\nk=1\r\n").writeString("New", "k", "2");
    EXPECT_EQ(written(), gbk + "[New]\r\nk=2\r\n");
}

TEST_F(IniFileTest, MissingFileIsMadeOnFirstWrite)
{
    // A section set into a file that has nothing else gets no blank line above it, unlike one
    // added after existing lines.
    ini().writeInteger("Grid Options", "GridSize", 8);
    EXPECT_EQ(written(), QByteArray("[Grid Options]\r\nGridSize=8\r\n"));
}

TEST_F(IniFileTest, BooleansAreWrittenAsOneAndZero)
{
    vcl::IniFile &f = ini();
    f.writeBool("S", "On", true);
    f.writeBool("S", "Off", false);
    EXPECT_EQ(written(), QByteArray("[S]\r\nOn=1\r\nOff=0\r\n"));
}

TEST_F(IniFileTest, EveryWriteIsSeenByAnotherObjectAtOnce)
{
    // Both objects exist before the file does. B must survive the third write although the first
    // object never read it, so a write has to start from the file as it is now. With a copy kept
    // from the first write, the last one would store A=3 alone.
    vcl::IniFile first(path());
    vcl::IniFile second(path());
    first.writeString("S", "A", "1");
    EXPECT_EQ(second.readString("S", "A", ""), "1");
    second.writeString("S", "B", "2");
    first.writeString("S", "A", "3");
    EXPECT_EQ(written(), QByteArray("[S]\r\nA=3\r\nB=2\r\n"));
}

struct RoundTripCase
{
    const char *name;
    QString value;
    QByteArray line; // as it stands in the file
};

// A read strips one matching outer pair of quotes, so a value that would lose something by that,
// or lose its outer blanks, is stored inside an extra pair. "quoted" becomes ""quoted"" in the
// file, and taking the outer pair off gives "quoted" again. A single quote mark at the start has
// no partner and is stored bare.
const RoundTripCase kRoundTrips[] = {
    {"Plain", "plain text", "K=plain text"},
    {"Empty", "", "K="},
    {"HoldsEquals", "a=b", "K=a=b"},
    {"Chinese", QString::fromUtf8("\xE6\x8A\xA5\xE8\xA1\xA8"), "K=\xE6\x8A\xA5\xE8\xA1\xA8"},
    {"LeadingAndTrailingBlanks", "  padded  ", "K=\"  padded  \""},
    {"InDoubleQuotes", "\"quoted\"", "K=\"\"quoted\"\""},
    {"InSingleQuotes", "'single'", "K=\"'single'\""},
    {"OneQuoteOnly", "\"half", "K=\"half"},
    {"QuotesInside", "say \"hi\" now", "K=say \"hi\" now"},
};

class IniRoundTrip : public IniFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(IniRoundTrip, ReadGivesWhatWasWritten)
{
    const RoundTripCase &c = GetParam();
    ini().writeString("S", "K", c.value);
    // The stored line is checked as well as the value. A writer and a reader that agreed on some
    // other quoting would pass the round trip alone but change the file format.
    EXPECT_EQ(written(), "[S]\r\n" + c.line + "\r\n");
    EXPECT_EQ(vcl::IniFile(path()).readString("S", "K", "<default>"), c.value);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto &i) { return std::string(i.param.name); });

struct RefusedCase
{
    const char *name;
    const char *section;
    const char *key;
    const char *value;
};

// Each would read back as something else, or inject lines into the file.
const RefusedCase kRefused[] = {
    {"KeyHoldsEquals", "S", "a=b", "v"},
    {"KeyEmpty", "S", "  ", "v"},
    {"KeyLooksLikeSection", "S", "[T]", "v"},
    {"KeyLooksLikeComment", "S", ";k", "v"},
    {"KeyHoldsLineBreak", "S", "a\nb", "v"},
    {"ValueHoldsLineBreak", "S", "k", "line\r\n[Injected]\r\nx=1"},
    {"SectionHoldsBracket", "a]b", "k", "v"},
    {"SectionHoldsLineBreak", "a\nb", "k", "v"},
};

class IniRefusedWrite : public IniFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// The check has to come before anything is stored, so the old bytes must still be there after the
// exception. The key of two blanks counts as empty because a read cuts the blanks around a key.
// The value row would otherwise start a section of its own in the file.
TEST_P(IniRefusedWrite, RaisesAndLeavesTheFileAlone)
{
    const RefusedCase &c = GetParam();
    const QByteArray before = "[S]\r\nk=old\r\n";
    vcl::IniFile &f = ini(before);
    EXPECT_THROW(f.writeString(c.section, c.key, c.value), vcl::EIniFileException);
    EXPECT_EQ(written(), before);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniRefusedWrite, ::testing::ValuesIn(kRefused),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(IniFileTest, UnwritableFileRaisesNamingIt)
{
    // The parent folder is missing, which stops the write for any user, root included. A
    // permission bit alone would not stop root.
    const QString name = m_dir.path() + QStringLiteral("/no such folder/Folnex.ini");
    vcl::IniFile f(name);
    try {
        // The write must not return. FAIL leaves the function without throwing, so the handler
        // below does not swallow it.
        f.writeString("S", "K", "v");
        FAIL() << "no exception";
    } catch (const vcl::EIniFileException &e) {
        EXPECT_TRUE(e.message().contains(name)) << e.what();
    }
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNotReplaced)
{
    // A folder where the file should be: reading gives defaults, writing must not go ahead.
    ASSERT_TRUE(QDir().mkpath(path()));
    // Called without content on purpose: putFile could not open a folder for writing. The read has
    // no way to report the trouble and gives the default, but a write that took this for an empty
    // file would put a new file in the folder's place.
    vcl::IniFile &f = ini();
    EXPECT_EQ(f.readString("S", "K", "d"), "d");
    EXPECT_THROW(f.writeString("S", "K", "v"), vcl::EIniFileException);
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// ---- A full disk -------------------------------------------------------------------------------------

class IniFullDisk : public IniFileTest, public ::testing::WithParamInterface<testsupport::SettingsFullDiskCase> {};

TEST_P(IniFullDisk, RefusesSayingSoAndKeepsTheFile)
{
    // The disk is set up on the temporary folder before the settings file is written, so that the
    // file, its lock and any temporary file all land on it.
    testsupport::TinyDisk disk(m_dir.path());
    if (!disk.isMounted())
        GTEST_SKIP() << "a disk of the test's own is mounted by root only";
    const QByteArray before = GetParam().fileBefore("S");
    // The file goes down before spoil() is called on the disk. The other way round, the setup
    // itself could fail and the case would start without the bytes it wants to see kept.
    vcl::IniFile &f = ini(before);
    GetParam().spoil(disk);
    try {
        f.writeString("S", "k", "new");
        ADD_FAILURE() << "no exception";
    } catch (const vcl::EIniFileException &e) {
        EXPECT_EQ(e.message(), GetParam().refusal(path()));
    }
    EXPECT_EQ(written(), before);
    // The refused write must also clear up after itself. QDir leaves hidden names out of a listing
    // unless asked, hence the Hidden filter.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.lock", "*.tmp"}, QDir::Files | QDir::Hidden), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniFullDisk, ::testing::ValuesIn(testsupport::kSettingsFullDisks),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Files and folders marked read-only ------------------------------------------------------------

struct ReadOnlyCase
{
    const char *name;
    // Chooses the class that settings() makes: RegistryIniFile when true, IniFile otherwise. The
    // same checks then run on both.
    bool registry;
    bool fileExists;
    QFileDevice::Permissions fileMode;   // of the settings file
    QFileDevice::Permissions folderMode; // of its folder
    const char *why;                     // part of the message
};

// In Unix terms these four are r--r--r-- (444), rw-r--r-- (644), r-xr-xr-x (555) and rwxr-xr-x
// (755). In both pairs the owner's write bit is the sole difference. The folder modes keep the
// execute bits because without them the files inside could not be reached at all.
constexpr QFileDevice::Permissions kReadOnlyFile = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kUsualFile = kReadOnlyFile | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kReadOnlyFolder = kReadOnlyFile | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                     QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kUsualFolder = kReadOnlyFolder | QFileDevice::WriteOwner;

// Whoever runs the program, root included: the owner's write bit says read-only.
const ReadOnlyCase kReadOnly[] = {
    {"FileMarkedReadOnly", false, true, kReadOnlyFile, kUsualFolder, "该文件被标记为只读"},
    {"FileWithoutAnyRights", false, true, {}, kUsualFolder, "该文件被标记为只读"},
    {"FolderMarkedReadOnly", false, true, kUsualFile, kReadOnlyFolder, "它所在的文件夹"},
    {"FolderMarkedReadOnlyWithoutTheFile", false, false, kUsualFile, kReadOnlyFolder, "它所在的文件夹"},
    {"RegistryFileMarkedReadOnly", true, true, kReadOnlyFile, kUsualFolder, "该文件被标记为只读"},
};

// Sets up a settings file and folder with the modes of the row. The order inside SetUp matters,
// since each step needs rights that a later step takes away.
class IniReadOnly : public IniFileTest, public ::testing::WithParamInterface<ReadOnlyCase>
{
protected:
    void SetUp() override
    {
        const ReadOnlyCase &c = GetParam();
        ASSERT_TRUE(QDir().mkpath(folder()));
        // Must come before the first settings(), as the registry class takes its file's place from
        // the configuration folder. Set later, the first write would go to the registry file of
        // the other cases.
        vcl::setConfigFolder(folder()); // where the registry file lives
        if (c.fileExists) {
            settings()->writeString("S", "K", "old");
            // The bytes are taken while the file can still be read; after the next step a row such
            // as FileWithoutAnyRights may shut this process out.
            m_before = fileBytes(file());
            ASSERT_TRUE(QFile::setPermissions(file(), c.fileMode));
        }
        // Last of all, because making the settings file, and a lock beside it, needs a folder that
        // can be written to.
        ASSERT_TRUE(QFile::setPermissions(folder(), c.folderMode));
    }
    void TearDown() override
    {
        // Put back, so that the folder can be removed by anyone.
        QFile::setPermissions(folder(), kUsualFolder);
        // In the row without a file this call fails and its result is ignored. It has to run
        // before the configuration folder is put back: for the registry row file() is worked out
        // from that folder and would then name another file.
        QFile::setPermissions(file(), kUsualFile);
        vcl::setConfigFolder(m_previousFolder);
        IniFileTest::TearDown();
    }
    QString folder() const { return m_dir.path() + QStringLiteral("/cfg/"); }
    // Makes a settings object just to ask for its name, so the case looks at the path the class
    // really uses.
    QString file() const { return settings()->fileName(); }
    // Gives a new object on each call. The unique_ptr to the base class lets one set of checks run
    // on either kind of file.
    std::unique_ptr<vcl::CustomIniFile> settings() const
    {
        if (GetParam().registry)
            return std::make_unique<vcl::RegistryIniFile>(QStringLiteral("Folnex"));
        return std::make_unique<vcl::IniFile>(folder() + QStringLiteral("Folnex.ini"));
    }
    /// The file as it lies: its mode and, readable again, its bytes (nothing when it is missing).
    std::pair<QFileDevice::Permissions, QByteArray> lying() const
    {
        // The mode is read first, before the next two lines replace it. For a missing file it
        // stays empty, and so do the bytes, so a file that a refused write created would show as a
        // difference.
        const QFileDevice::Permissions mode = QFileInfo::exists(file()) ? QFile::permissions(file()) : QFileDevice::Permissions{};
        QFile::setPermissions(folder(), kUsualFolder);
        QFile::setPermissions(file(), kUsualFile);
        const auto bytes = fileBytes(file());
        // Puts back the modes of the row, not those found on entry. A mode changed by the code
        // under test thus shows in the first call after the change and is gone by the second.
        QFile::setPermissions(file(), GetParam().fileMode);
        QFile::setPermissions(folder(), GetParam().folderMode);
        return {mode, bytes};
    }

    // Initialised when the fixture is constructed, which is before SetUp changes the folder, so it
    // holds the value to return to.
    QString m_previousFolder = vcl::configFolder();
    // Stays empty when the row has no file. A missing file also reads as no bytes, so the
    // comparison with it holds for both kinds of row.
    QByteArray m_before;
};

TEST_P(IniReadOnly, WritesRaiseAndChangeNeitherTheFileNorItsMode)
{
    const ReadOnlyCase &c = GetParam();
    // Taken through lying() and not from the row, so both sides of the later comparison were read
    // in the same way.
    const auto before = lying();
    const auto f = settings();
    const auto writes = std::initializer_list<std::function<void()>>{
        [&] { f->writeString("S", "K", "new"); },
        [&] { f->writeInteger("T", "N", 1); },
        [&] { f->eraseSection("S"); },
        [&] { f->deleteKey("S", "K"); },
        [&] {
            // A batch, held back and stored in one go, is refused whole.
            f->beginUpdate();
            f->writeString("S", "K", "new");
            f->writeString("T", "U", "2");
            // In a batch the two writes before this are only held, so the exception is expected
            // here, at the moment of storing.
            f->updateFile();
        },
    };
    // Counts the exceptions, because the handler alone would not notice a write that wrongly went
    // through. With a file present all five raise. Without one, writeString, writeInteger and the
    // batch raise, which makes three.
    int refused = 0;
    for (const auto &write : writes) {
        try {
            write();
        } catch (const vcl::EIniFileException &e) {
            ++refused;
            EXPECT_TRUE(e.message().contains(file())) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << e.what();
        }
    }
    // Erasing or deleting what is not there asks for no change, so it is no error either.
    EXPECT_EQ(refused, c.fileExists ? 5 : 3);
    EXPECT_EQ(lying(), before);
    EXPECT_EQ(lying().second, m_before);
    EXPECT_FALSE(QFile::exists(file() + QStringLiteral(".lock"))) << "a lock file was made beside it";
    // The batch is over even though storing it failed. An object still holding writes would keep
    // back the next one without a word.
    EXPECT_FALSE(f->updating());
}

TEST_P(IniReadOnly, AWriteThatChangesNothingIsNoError)
{
    // The row without any rights is the one that depends on who runs the test: root can read such
    // a file, other users cannot. An unreadable file cannot be compared with the new value, so
    // there the write has to count as a change.
    if (!GetParam().fileExists || !QFileInfo(file()).isReadable())
        GTEST_SKIP() << "this program cannot read the file, so it cannot tell that nothing changes";
    EXPECT_NO_THROW(settings()->writeString("S", "K", "old"));
    EXPECT_EQ(lying().second, m_before);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniReadOnly, ::testing::ValuesIn(kReadOnly),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Writes held back for one batch ---------------------------------------------------------------

TEST_F(IniFileTest, HeldWritesAreSeenByReadsAndStoredTogether)
{
    // While writes are held back there are two views of the settings: the object's own reads
    // include the held changes, and the file and other objects keep the old state. The steps below
    // look at both views before updateFile brings them together.
    const QByteArray before = "[Old]\r\nK=1\r\n";
    vcl::IniFile &f = ini(before);
    f.beginUpdate();
    f.writeString("New", "A", "1");
    f.eraseSection("Old");
    f.writeInteger("New", "B", 2);
    EXPECT_TRUE(f.updating());
    EXPECT_EQ(written(), before) << "stored before updateFile";
    EXPECT_EQ(f.readString("New", "A", ""), "1");
    EXPECT_EQ(f.readInteger("New", "B", 0), 2);
    EXPECT_FALSE(f.sectionExists("Old"));
    EXPECT_EQ(vcl::IniFile(path()).readString("Old", "K", ""), "1") << "another object sees the stored file";
    f.updateFile();
    EXPECT_FALSE(f.updating());
    // The result starts with [New] and no blank line, although that section was added while [Old]
    // still stood above it.
    EXPECT_EQ(written(), QByteArray("[New]\r\nA=1\r\nB=2\r\n"));
    f.writeString("New", "A", "3"); // no longer held back
    EXPECT_EQ(written(), QByteArray("[New]\r\nA=3\r\nB=2\r\n"));
}

TEST_F(IniFileTest, HeldWritesOfAnObjectThatGoesAreDropped)
{
    {
        // The inner block ends the object's life before the file is looked for. Its destructor has
        // to drop the held write: storing is done by updateFile and by nothing else.
        vcl::IniFile f(path());
        f.beginUpdate();
        f.writeString("S", "K", "v");
    }
    EXPECT_FALSE(QFile::exists(path()));
}

// ---- Sections ---------------------------------------------------------------------------------------

TEST_F(IniFileTest, EraseSectionRemovesEveryBlockOfIt)
{
    vcl::IniFile &f = ini("[Keep]\r\n"
                          "a=1\r\n"
                          "[Gone]\r\n"
                          "b=2\r\n"
                          "; inside Gone\r\n"
                          "c=3\r\n"
                          "\r\n"
                          "; about Also\r\n"
                          "[Also]\r\n"
                          "d=4\r\n"
                          "[GONE]\r\n"
                          "e=5\r\n");
    // Both blocks of the section go, whatever the case of their headers. The first runs from
    // [Gone] through its own comment, c=3 and the blank line. It stops at "; about Also", since a
    // comment standing right above the next header belongs to that header and has to stay.
    f.eraseSection("gone");
    EXPECT_EQ(written(), QByteArray("[Keep]\r\n"
                                    "a=1\r\n"
                                    "; about Also\r\n"
                                    "[Also]\r\n"
                                    "d=4\r\n"));
    EXPECT_FALSE(f.sectionExists("Gone"));
    EXPECT_EQ(f.readString("Gone", "b", "d"), "d");
}

TEST_F(IniFileTest, DeleteKeyRemovesRepeatedKeysToo)
{
    vcl::IniFile &f = ini("[S]\r\nk=1\r\nother=2\r\nK=3\r\n[T]\r\nk=4\r\n");
    // A read takes the first of several equal keys. If just k=1 were removed, K=3 would come to
    // light and the key would seem to have a new value, so repeats in the section go too. The k in
    // [T] is another key and stays.
    f.deleteKey("s", "K");
    EXPECT_EQ(written(), QByteArray("[S]\r\nother=2\r\n[T]\r\nk=4\r\n"));
    EXPECT_FALSE(f.valueExists("S", "k"));
    EXPECT_TRUE(f.valueExists("T", "k"));
}

TEST_F(IniFileTest, ListsKeepStoredCaseAndOrderOnce)
{
    // The two [Grid] blocks are listed as one. Size keeps the spelling and the value 8 of its
    // first appearance, size=9 is passed over, and Color from the second block is added at the
    // end. Values come without their quotes, so Snap="1" is listed as Snap=1, while $FF stays text
    // and is not turned into a number.
    vcl::IniFile &f = ini("[Grid]\r\nSize=8\r\nSnap=\"1\"\r\n;Hidden=1\r\n[Other]\r\n[GRID]\r\nsize=9\r\nColor=$FF\r\n");
    EXPECT_EQ(f.readSections(), QStringList({"Grid", "Other"}));
    EXPECT_EQ(f.readSection("grid"), QStringList({"Size", "Snap", "Color"}));
    EXPECT_EQ(f.readSectionValues("grid"), QStringList({"Size=8", "Snap=1", "Color=$FF"}));
    EXPECT_TRUE(f.sectionExists("OTHER"));
    EXPECT_TRUE(f.valueExists("Grid", "COLOR"));
    EXPECT_FALSE(f.valueExists("Grid", "Hidden"));
}

// ---- Storage names ----------------------------------------------------------------------------------

struct NameCase
{
    const char *name;
    const char *storage;
    const char *expected; // "{cfg}" stands for the configuration folder
};

const NameCase kNames[] = {
    {"MarkerAtStart", "($WINSYS)\\Folnex.ini", "{cfg}Folnex.ini"},
    {"MarkerInLowerCase", "($winsys)\\Folnex.ini", "{cfg}Folnex.ini"},
    {"MarkerWithSlash", "($WinSys)/Folnex.ini", "{cfg}Folnex.ini"},
    {"MarkerThenSubfolder", "($WINSYS)\\sub\\Folnex.ini", "{cfg}sub/Folnex.ini"},
    {"BareName", "Folnex.ini", "{cfg}Folnex.ini"},
    {"MarkerInsideLongerPath", "/srv/cfg/($WINSYS)\\Folnex.ini", "/srv/cfg/Folnex.ini"},
    {"MarkerInsideWindowsPath", "D:\\cfg\\($WinSys)\\Folnex.ini", "D:/cfg/Folnex.ini"},
    {"FullPathUntouched", "/srv/cfg/Folnex.ini", "/srv/cfg/Folnex.ini"},
    {"MarkerWithoutSeparatorIsAName", "($WINSYS)Folnex.ini", "{cfg}($WINSYS)Folnex.ini"},
};

class IniFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(IniFileName, ResolvesIntoTheConfigurationFolder)
{
    const NameCase &c = GetParam();
    // The file name is put straight after the folder, so the expected paths rely on configFolder()
    // ending with a slash.
    const QString expected = QString::fromUtf8(c.expected).replace("{cfg}", vcl::configFolder());
    EXPECT_EQ(vcl::resolveIniFileName(QString::fromUtf8(c.storage)), expected);
    // The constructor has to resolve the name by the same rule as the free function. No file is
    // touched here; the object is only asked for its name.
    EXPECT_EQ(vcl::IniFile(QString::fromUtf8(c.storage)).fileName(), expected);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniFileName, ::testing::ValuesIn(kNames),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(IniFileStorage, WinsysNameWritesIntoTheConfigurationFolder)
{
    const QString target = vcl::configFolder() + QStringLiteral("Folnex.ini");
    // This file lies in the configuration folder, outside the temporary one, so it is removed
    // before the case as well as after it. Keys left by an interrupted run would otherwise turn up
    // in the comparison.
    QFile::remove(target);
    vcl::IniFile("($WINSYS)\\Folnex.ini").writeInteger("Designer", "Left", 10);
    EXPECT_EQ(fileBytes(target), QByteArray("[Designer]\r\nLeft=10\r\n"));
    QFile::remove(target);
}

// ---- Locale text -------------------------------------------------------------------------------------

TEST_F(IniFileTest, FloatsFollowTheDecimalSeparator)
{
    // With a comma as separator, 2,25 is a number and 2.25 is not, so the second gives the default
    // of -1. Writing follows the same setting and 1.5 is stored as 1,5.
    vcl::formatSettings().decimalSeparator = u',';
    vcl::IniFile &f = ini("[S]\r\nComma=2,25\r\nPoint=2.25\r\n");
    f.writeFloat("S", "W", 1.5);
    EXPECT_EQ(f.readString("S", "W", ""), "1,5");
    EXPECT_EQ(f.readFloat("S", "Comma", -1), 2.25);
    EXPECT_EQ(f.readFloat("S", "Point", -1), -1);

    // The object stays the same across the reset, and the two answers change places. The separator
    // is therefore looked up at the time of the read and not fixed when the object is made.
    vcl::resetFormatSettings();
    EXPECT_EQ(f.readFloat("S", "Point", -1), 2.25);
    EXPECT_EQ(f.readFloat("S", "Comma", -1), -1);
}

TEST_F(IniFileTest, DatesAndTimesAreLocaleText)
{
    // Reading is more lenient than writing. 2024-3-5 9:05 is accepted without leading zeros or
    // seconds, while a write pads month and day to two digits and leaves the hour as 9. Midnight
    // is stored as a bare date and must read back as 0:00 of that day.
    vcl::IniFile &f = ini("[S]\r\nTyped=2024-3-5 9:05\r\nBad=5 March\r\n");
    f.writeDate("S", "D", QDate(2024, 3, 5));
    f.writeTime("S", "T", QTime(9, 5, 7));
    f.writeDateTime("S", "Midnight", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    f.writeDateTime("S", "DT", QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    EXPECT_EQ(f.readSectionValues("S"),
              QStringList({"Typed=2024-3-5 9:05", "Bad=5 March", "D=2024-03-05", "T=9:05:07",
                           "Midnight=2024-03-05", "DT=2024-03-05 9:05:07"}));
    // The empty default is an invalid date-time, so a text that failed to parse could not equal
    // the expected value.
    EXPECT_EQ(f.readDateTime("S", "Typed", {}), QDateTime(QDate(2024, 3, 5), QTime(9, 5)));
    EXPECT_EQ(f.readDateTime("S", "Midnight", {}), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(f.readTime("S", "T", {}), QTime(9, 5, 7));
    const QDate fallback(1999, 1, 1);
    EXPECT_EQ(f.readDate("S", "Bad", fallback), fallback);
    EXPECT_EQ(f.readTime("S", "Bad", QTime(1, 2)), QTime(1, 2));
}

// ---- Registry ---------------------------------------------------------------------------------------

/// Each case starts without a registry file and leaves none behind.
class RegistryTest : public ::testing::Test
{
protected:
    // The file is shared by the registry cases, as its place depends on the configuration folder
    // alone. Removing it at the start too covers a run that ended before its TearDown.
    void SetUp() override { QFile::remove(file()); }
    void TearDown() override { QFile::remove(file()); }
    static QString file() { return vcl::configFolder() + QStringLiteral("registry.reg"); }
    static QByteArray written() { return fileBytes(file()); }
};

TEST_F(RegistryTest, WritesTypedValuesUnderTheKey)
{
    // Booleans and integers are stored as eight hexadecimal digits of the 32-bit pattern, so -2
    // becomes fffffffe. In strings a backslash is doubled and a quote gets a backslash in front,
    // which is why \"Q\" after the doubled backslash looks so crowded in the expected bytes.
    vcl::RegistryIniFile reg("Folnex");
    EXPECT_EQ(reg.fileName(), file());
    reg.writeBool("Grid Options", "SnapToGrid", true);
    reg.writeInteger("Grid Options", "GridSize", -2);
    reg.writeString("Grid Options", "Name", "C:\\Reports\\\"Q\"");
    EXPECT_EQ(written(), QByteArray("Windows Registry Editor Version 5.00\r\n"
                                    "\r\n"
                                    "[HKEY_CURRENT_USER\\Folnex\\Grid Options]\r\n"
                                    "\"SnapToGrid\"=dword:00000001\r\n"
                                    "\"GridSize\"=dword:fffffffe\r\n"
                                    "\"Name\"=\"C:\\\\Reports\\\\\\\"Q\\\"\"\r\n"));
    // Section and name differ in case from the first write but mean the same value. It is replaced
    // under its stored spelling, and 16 is 10 in hexadecimal.
    reg.writeInteger("grid options", "gridsize", 16);
    EXPECT_TRUE(written().contains("\"GridSize\"=dword:00000010\r\n"));
}

struct RegIntCase
{
    const char *name;
    const char *data; // as it stands after the '='
    int expected;     // the default is 7
};

// DwordTooLong has nine digits. Its value would be just 1, but the form allows eight, so the row
// expects the default. Text values go by the rules for ini integers, which makes "$10" in quotes
// 16.
const RegIntCase kRegInts[] = {
    {"Dword", "dword:0000001f", 31},
    {"DwordUpperCase", "DWORD:0000001F", 31},
    {"DwordAllBits", "dword:ffffffff", -1},
    {"DecimalString", "\"42\"", 42},
    {"HexString", "\"$10\"", 16},
    {"StringNotANumber", "\"abc\"", 7},
    {"BinaryData", "hex:01,02", 7},
    {"DwordTooLong", "dword:000000001", 7},
    {"DwordNotHex", "dword:xyz", 7},
};

class RegistryReadInteger : public RegistryTest, public ::testing::WithParamInterface<RegIntCase> {};

TEST_P(RegistryReadInteger, TakesDwordOrNumberText)
{
    const RegIntCase &c = GetParam();
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts straight with the key's header, without the version line that a write puts
    // first. Reading must not depend on that line.
    f.write("[HKEY_CURRENT_USER\\Folnex\\S]\r\n\"N\"=" + QByteArray(c.data) + "\r\n");
    f.close();
    vcl::RegistryIniFile reg("Folnex");
    EXPECT_EQ(reg.readInteger("S", "N", 7), c.expected);
    // An expected 7 means here that the data was refused, in which case readBool falls back to its
    // own default of false. This holds because no row stores a real 7; such a row would need a
    // condition of its own.
    EXPECT_EQ(reg.readBool("S", "N", false), c.expected != 0 && c.expected != 7);
}

INSTANTIATE_TEST_SUITE_P(Registry, RegistryReadInteger, ::testing::ValuesIn(kRegInts),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(RegistryTest, DwordReadsAsDecimalText)
{
    vcl::RegistryIniFile reg("Folnex");
    // Stored as a dword pattern, but read as text it must be the signed decimal -5, the form an
    // ini file would give. Code that reads settings as text then need not know which class it was
    // handed.
    reg.writeInteger("S", "N", -5);
    EXPECT_EQ(reg.readString("S", "N", ""), "-5");
    EXPECT_EQ(reg.readSectionValues("S"), QStringList({"N=-5"}));
}

struct RegTextCase
{
    const char *name;
    QString text;
};

// The row with the tab and the zero passes its length of 5, as the text would otherwise end at the
// NUL. The last row has a line break followed by what looks like a key header; stored as it
// stands, it would open a key of its own.
const RegTextCase kRegTexts[] = {
    {"Empty", ""},
    {"QuotesAndBackslashes", "C:\\Reports\\\"Q\" \\\\server\\"},
    {"TrailingBackslash", "C:\\dir\\"},
    {"Chinese", QString::fromUtf8("\xE6\x8A\xA5\xE8\xA1\xA8\xE8\xAE\xBE\xE8\xAE\xA1")},
    {"OutsideBasicPlane", QString::fromUtf8("\xF0\x9F\x98\x80 ok")},
    {"LineBreaks", "first\r\nsecond\nthird"},
    {"TabAndZero", QString::fromUtf16(u"a\tb\0c", 5)},
    {"LooksLikeAHeader", "]\r\n[HKEY_CURRENT_USER\\Folnex\\Injected]"},
};

class RegistryText : public RegistryTest, public ::testing::WithParamInterface<RegTextCase> {};

TEST_P(RegistryText, ComesBackAsWrittenAndKeepsItsNeighbours)
{
    const RegTextCase &c = GetParam();
    vcl::RegistryIniFile reg("Folnex");
    // The values before and after show damage that the text alone would not: a badly closed string
    // could swallow After, and a text with line breaks could add names or sections. The lists of
    // names and sections check for both.
    reg.writeString("S", "Before", "1");
    reg.writeString("S", "Text", c.text);
    reg.writeString("S", "After", "2");
    vcl::RegistryIniFile again("Folnex");
    EXPECT_EQ(again.readString("S", "Text", "<default>"), c.text);
    EXPECT_EQ(again.readSection("S"), QStringList({"Before", "Text", "After"}));
    EXPECT_EQ(again.readSections(), QStringList({"S"}));
    // Writing it a second time replaces it where it stands.
    again.writeString("S", "Text", c.text);
    EXPECT_EQ(again.readString("S", "Text", "<default>"), c.text);
    EXPECT_EQ(again.readSection("S"), QStringList({"Before", "Text", "After"}));
}

INSTANTIATE_TEST_SUITE_P(Registry, RegistryText, ::testing::ValuesIn(kRegTexts),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(RegistryTest, TwoKeysShareTheFile)
{
    vcl::RegistryIniFile designer("Folnex");
    // This key lies below the first one, so the same section and name lead to three separate
    // values in one file. The first object also lists Preview among its sections, as a direct
    // subkey and once only.
    vcl::RegistryIniFile other("Folnex\\Preview");
    vcl::RegistryIniFile stranger("Elsewhere");
    designer.writeInteger("Grid Options", "GridSize", 8);
    other.writeInteger("Grid Options", "GridSize", 4);
    stranger.writeString("Grid Options", "GridSize", "x");
    designer.writeString("Window", "State", "max");

    EXPECT_EQ(vcl::RegistryIniFile("Folnex").readInteger("Grid Options", "GridSize", 0), 8);
    EXPECT_EQ(vcl::RegistryIniFile("FOLNEX\\preview").readInteger("Grid Options", "GridSize", 0), 4);
    EXPECT_EQ(vcl::RegistryIniFile("Elsewhere").readString("Grid Options", "GridSize", ""), "x");
    EXPECT_EQ(designer.readSections(), QStringList({"Grid Options", "Preview", "Window"}));

    // Erasing goes by the full key path. The sections of the same name under the other two keys
    // must keep their values.
    designer.eraseSection("Grid Options");
    EXPECT_EQ(designer.readInteger("Grid Options", "GridSize", 0), 0);
    EXPECT_EQ(other.readInteger("Grid Options", "GridSize", 0), 4);
    EXPECT_EQ(stranger.readString("Grid Options", "GridSize", ""), "x");
}

TEST_F(RegistryTest, EraseSectionTakesItsSubkeys)
{
    vcl::RegistryIniFile reg("Folnex");
    reg.writeInteger("Grid", "Size", 1);
    reg.writeInteger("Grid\\Colors", "Line", 2);
    // Shares its first letters with Grid but is not a subkey of it. If the erase compared bare
    // prefixes without the separator, this section would go along with Grid\Colors.
    reg.writeInteger("Gridlines", "Shown", 3);
    EXPECT_TRUE(reg.sectionExists("grid"));
    reg.eraseSection("GRID");
    EXPECT_FALSE(reg.sectionExists("Grid"));
    EXPECT_FALSE(reg.sectionExists("Grid\\Colors"));
    EXPECT_EQ(reg.readSections(), QStringList({"Gridlines"}));
    EXPECT_EQ(reg.readInteger("Gridlines", "Shown", 0), 3);
}

TEST_F(RegistryTest, DeleteKeyAndCaseInsensitiveNames)
{
    vcl::RegistryIniFile reg("Folnex");
    reg.writeString("S", "KeepCase", "a");
    reg.writeString("S", "Gone", "b");
    // Written in lower case, this replaces the value a with c and leaves the stored name KeepCase
    // as it was.
    reg.writeString("s", "keepcase", "c");
    reg.deleteKey("S", "GONE");
    EXPECT_EQ(reg.readSection("S"), QStringList({"KeepCase"}));
    EXPECT_EQ(reg.readString("S", "KEEPCASE", ""), "c");
    EXPECT_TRUE(reg.valueExists("s", "keepcase"));
    EXPECT_FALSE(reg.valueExists("S", "Gone"));
}

TEST_F(RegistryTest, HandEditedLinesSurviveAWrite)
{
    // Long is text stored as UTF-16LE bytes over two lines, where the backslash at the end joins
    // them: 41,00 is A, 42,00 is B and 00,00 ends the string, so it reads as AB. Blob is plain
    // binary data, has no text form and gives the default.
    const QByteArray before = "Windows Registry Editor Version 5.00\r\n"
                              "\r\n"
                              "; kept by hand\r\n"
                              "[HKEY_CURRENT_USER\\Folnex\\S]\r\n"
                              "\"Long\"=hex(1):41,00,\\\r\n"
                              "  42,00,00,00\r\n"
                              "\"Blob\"=hex:de,ad\r\n"
                              "\r\n"
                              "[HKEY_CURRENT_USER\\Folnex\\T]\r\n"
                              "\"x\"=dword:00000001\r\n";
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();
    vcl::RegistryIniFile reg("Folnex");
    EXPECT_EQ(reg.readString("S", "Long", ""), "AB");
    EXPECT_EQ(reg.readString("S", "Blob", "<default>"), "<default>");
    reg.writeInteger("T", "x", 2);
    QByteArray after = before;
    // The old dword occurs once in the file, so the expected bytes differ from the start in that
    // single value. The joined lines, the comment and the binary data must come through the
    // rewrite as typed.
    after.replace("dword:00000001", "dword:00000002");
    EXPECT_EQ(written(), after);
}

TEST_F(RegistryTest, NamesWithLineBreaksAreRefused)
{
    vcl::RegistryIniFile reg("Folnex");
    // The first call has the break in the name, the second in the section, where it would open
    // another key. Both must be refused before anything is stored, so not even an empty registry
    // file appears.
    EXPECT_THROW(reg.writeString("S", "a\nb", "v"), vcl::EIniFileException);
    EXPECT_THROW(reg.writeInteger("S\r\n[X]", "k", 1), vcl::EIniFileException);
    EXPECT_FALSE(QFile::exists(file()));
}

// ---- Encodings ----------------------------------------------------------------------------------------

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

// Makes the same text into the bytes of the chosen encoding. The mark is put in front by hand
// because QStringEncoder writes none by default.
QByteArray encoded(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return text.toUtf8();
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF" + text.toUtf8();
    case Encoding::Utf16LE: return "\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text));
    case Encoding::Utf16BE: return "\xFE\xFF" + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(text));
    }
    return {};
}

struct EncodingCase
{
    const char *name;
    Encoding encoding;
};

const EncodingCase kEncodings[] = {
    {"Utf8", Encoding::Utf8},
    {"Utf8WithBom", Encoding::Utf8Bom},
    {"Utf16LittleEndian", Encoding::Utf16LE},
    {"Utf16BigEndian", Encoding::Utf16BE},
};

class IniEncoding : public IniFileTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(IniEncoding, IsReadAndWrittenBackInItsOwnEncoding)
{
    // As Notepad saves it: CRLF, Chinese names and values, a character outside the basic plane.
    const QString before = QString::fromUtf8("; \xE8\xAE\xBE\xE8\xAE\xA1\xE5\x99\xA8\r\n"
                                             "[Designer]\r\n"
                                             "\xE5\x90\x8D\xE7\xA7\xB0=\xE6\x8A\xA5\xE8\xA1\xA8\r\n"
                                             "Face=\xF0\x9F\x98\x80\r\n"
                                             "Left=10\r\n");
    // The file is changed in three ways, by replacing, adding and deleting a line. The expected
    // text is then encoded like the input, so a lost mark, a switch to UTF-8 or a swapped byte
    // order fails the comparison.
    vcl::IniFile &f = ini(encoded(before, GetParam().encoding));
    EXPECT_EQ(f.readString("designer", QString::fromUtf8("\xE5\x90\x8D\xE7\xA7\xB0"), ""),
              QString::fromUtf8("\xE6\x8A\xA5\xE8\xA1\xA8"));
    EXPECT_EQ(f.readString("Designer", "Face", ""), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(f.readSections(), QStringList({"Designer"}));

    f.writeInteger("Designer", "Left", 20);
    f.writeString("Designer", "Title", QString::fromUtf8("\xE6\x9C\x88\xE6\x8A\xA5"));
    f.deleteKey("Designer", "Face");
    const QString after = QString::fromUtf8("; \xE8\xAE\xBE\xE8\xAE\xA1\xE5\x99\xA8\r\n"
                                            "[Designer]\r\n"
                                            "\xE5\x90\x8D\xE7\xA7\xB0=\xE6\x8A\xA5\xE8\xA1\xA8\r\n"
                                            "Left=20\r\n"
                                            "Title=\xE6\x9C\x88\xE6\x8A\xA5\r\n");
    EXPECT_EQ(written(), encoded(after, GetParam().encoding));
}

TEST_P(IniEncoding, RegistryFileIsReadAndWrittenBackInItsOwnEncoding)
{
    // A registry export saved by Windows is UTF-16LE with its mark.
    const QString file = vcl::configFolder() + QStringLiteral("registry.reg");
    const QString before = QStringLiteral("Windows Registry Editor Version 5.00\r\n"
                                          "\r\n"
                                          "[HKEY_CURRENT_USER\\Folnex\\Grid Options]\r\n"
                                          "\"GridSize\"=dword:00000008\r\n")
                           + QString::fromUtf8("\"\xE5\x90\x8D\"=\"\xE6\x8A\xA5\xE8\xA1\xA8\"\r\n");
    // This fixture looks after the temporary folder, not the registry file, so the case puts the
    // file down and removes it itself. The checks in between are EXPECTs, which carry on after a
    // failure and let the removal at the end be reached.
    putFile(file, encoded(before, GetParam().encoding));
    vcl::RegistryIniFile reg("Folnex");
    EXPECT_EQ(reg.readInteger("Grid Options", "GridSize", 0), 8);
    EXPECT_EQ(reg.readString("Grid Options", QString::fromUtf8("\xE5\x90\x8D"), ""),
              QString::fromUtf8("\xE6\x8A\xA5\xE8\xA1\xA8"));
    reg.writeInteger("Grid Options", "GridSize", 16);
    QString after = before;
    after.replace("dword:00000008", "dword:00000010");
    EXPECT_EQ(fileBytes(file), encoded(after, GetParam().encoding));
    QFile::remove(file);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto &i) { return std::string(i.param.name); });

struct UnkeepableCase
{
    const char *name;
    // The rows give the length along with the bytes, since the content holds NULs that would end a
    // plain string. The row cut in half has 17 bytes: two for the mark and 15 after it, an odd
    // number, so the last unit lacks its second byte. In the lone surrogate row the unit D83D is
    // followed by a carriage return and not by its other half.
    QByteArray content;
    const char *why; // part of the message
};

// Each can be read, but writing a line in would damage the lines around it.
const UnkeepableCase kUnkeepable[] = {
    {"Utf16WithoutMark", QByteArray("[\0S\0]\0\r\0\n\0k\0=\0\x31\0\r\0\n\0", 20), "含有 NUL 字符"},
    {"Utf32LittleEndian", QByteArray("\xFF\xFE\0\0[\0\0\0S\0\0\0]\0\0\0", 16), "含有 NUL 字符"},
    {"Utf16CutInHalfACharacter", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x31", 17), "不是有效的 UTF-16"},
    {"Utf16LoneSurrogate", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x3D\xD8\r\0\n\0", 22), "不是有效的 UTF-16"},
};

class IniUnkeepableFile : public IniFileTest, public ::testing::WithParamInterface<UnkeepableCase> {};

TEST_P(IniUnkeepableFile, WriteRaisesAndLeavesTheFileAlone)
{
    const UnkeepableCase &c = GetParam();
    vcl::IniFile &f = ini(c.content);
    try {
        f.writeString("S", "k", "2");
        FAIL() << "no exception";
    } catch (const vcl::EIniFileException &e) {
        EXPECT_TRUE(e.message().contains(path())) << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.why))) << e.what();
    }
    // Erasing rewrites the file too, so it must refuse in the same way and not treat the section
    // as absent.
    EXPECT_THROW(f.eraseSection("S"), vcl::EIniFileException);
    EXPECT_EQ(written(), c.content);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniUnkeepableFile, ::testing::ValuesIn(kUnkeepable),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- Several writers -------------------------------------------------------------------------------

/// Runs the helper program that writes settings as a second designer would.
class IniWriters : public IniFileTest
{
protected:
    void TearDown() override
    {
        // The lock wait is a static setting and outlives the case. Left at 50 ms it could make a
        // later case give up early, and at ten minutes it could hang one; -1 ends the case's own
        // setting.
        vcl::CustomIniFile::setLockWaitMs(-1);
        IniFileTest::TearDown();
    }

    static QString writerProgram() { return testsupport::binDir() + QStringLiteral("/ini-writer"); }

    // Checks with EXPECT because an ASSERT cannot be used in a function that returns a value. The
    // caller owns the process, and QProcess kills a program that is still running when it is
    // destroyed, so a failed case leaves no helper behind.
    std::unique_ptr<QProcess> start(const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        p->start(writerProgram(), args);
        EXPECT_TRUE(p->waitForStarted(30000)) << p->errorString().toStdString();
        return p;
    }

    /// The helper, started and waiting: it has said "ready".
    std::unique_ptr<QProcess> startReady(const QStringList &args)
    {
        // Waiting for the word takes the guesswork out of the timing: once it has arrived, the
        // helper is in the state that the case asked for.
        auto p = start(args);
        EXPECT_TRUE(p->waitForReadyRead(30000)) << p->readAllStandardError().toStdString();
        EXPECT_EQ(p->readLine().trimmed(), QByteArray("ready"));
        return p;
    }

    // The error output is added to the message because the helper's own complaint is the best clue
    // to a failure in another process.
    static void expectSuccess(QProcess &p)
    {
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    QString lockName() const { return path() + QStringLiteral(".lock"); }
};

struct ConcurrentCase
{
    const char *name;
    bool registry;
    int earlierKeys; // written before the writers start; 0: they start without a file
    // With 7 values a batch, the 60 of one writer take nine rounds, the last of them with 4.
    int batch;       // values each writer holds back and stores together; 0: each on its own
};

const ConcurrentCase kConcurrent[] = {
    {"IniFileWithEarlierKeys", false, 300, 0},
    {"IniFileMadeByTheWriters", false, 0, 0},
    {"RegistryWithEarlierKeys", true, 300, 0},
    {"IniFileWrittenInBatches", false, 300, 7},
    {"RegistryWrittenInBatches", true, 300, 7},
};

class IniConcurrentWriters : public IniWriters, public ::testing::WithParamInterface<ConcurrentCase> {};

TEST_P(IniConcurrentWriters, LoseNoValue)
{
    const ConcurrentCase &c = GetParam();
    // Each case its own folder, so the registry file is the helpers' and ours alike.
    const QString folder = m_dir.path() + QStringLiteral("/cfg/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The old folder is captured when the guard is made, so this must stand before the change on
    // the next line. The guard then puts it back on any way out, a failed ASSERT included.
    const auto restore = qScopeGuard([previous = vcl::configFolder()] { vcl::setConfigFolder(previous); });
    vcl::setConfigFolder(folder);
    // The helper is given a folder for the registry and a file name for the ini file, as the
    // registry class picks its own file name inside the folder.
    const QString target = c.registry ? folder : folder + QStringLiteral("Folnex.ini");
    auto open = [&]() -> std::unique_ptr<vcl::CustomIniFile> {
        if (c.registry)
            return std::make_unique<vcl::RegistryIniFile>(QStringLiteral("Folnex"));
        return std::make_unique<vcl::IniFile>(target);
    };
    if (c.earlierKeys > 0) {
        QByteArray earlier = c.registry ? "[HKEY_CURRENT_USER\\Folnex\\Earlier]\r\n" : "[Earlier]\r\n";
        // The two formats share one chain of arguments: width 8 in base 16 for the registry, no
        // padding in base 10 for the ini file. For i = 10 that gives "E10"=dword:0000000a or
        // E10=10.
        for (int i = 0; i < c.earlierKeys; ++i)
            earlier += QString::fromLatin1(c.registry ? "\"E%1\"=dword:%2\r\n" : "E%1=%2\r\n")
                           .arg(i)
                           .arg(i, c.registry ? 8 : 0, c.registry ? 16 : 10, QLatin1Char('0'))
                           .toUtf8();
        putFile(open()->fileName(), earlier);
    }

    constexpr int kPerWriter = 60;
    const QString kind = c.registry ? QStringLiteral("reg") : QStringLiteral("ini");
    // Both helpers and this process write into the same section but with names of their own,
    // starting with A, B and T. No write has a reason to replace another's value, so a missing one
    // was lost between a read and a store.
    auto a = start({"write", kind, target, "A", QString::number(kPerWriter), QString::number(c.batch)});
    auto b = start({"write", kind, target, "B", QString::number(kPerWriter), QString::number(c.batch)});
    // This process writes as a third designer meanwhile.
    for (int i = 0; i < kPerWriter;) {
        const auto settings = open();
        if (c.batch > 0)
            settings->beginUpdate();
        // The step i moves on in this inner loop. A batch of 0 is raised to 1, so each value then
        // goes through a new object and a store of its own, which gives the writers more chances
        // to collide.
        for (const int end = std::min(kPerWriter, i + std::max(c.batch, 1)); i < end; ++i)
            settings->writeInteger("Run", QStringLiteral("T%1").arg(i), i);
        settings->updateFile();
    }
    // Both helpers must have ended before the file is read; until then missing values might simply
    // not have been written yet.
    expectSuccess(*a);
    expectSuccess(*b);

    const auto settings = open();
    const QStringList earlier = settings->readSectionValues("Earlier");
    const QStringList run = settings->readSectionValues("Run");
    // Counting gives one figure for the whole run and not hundreds of failure lines. The earlier
    // values are looked for as decimal text for the registry too, since a dword reads back that
    // way.
    int lost = 0;
    for (int i = 0; i < c.earlierKeys; ++i)
        lost += !earlier.contains(QStringLiteral("E%1=%1").arg(i));
    for (const char *prefix : {"A", "B", "T"})
        for (int i = 0; i < kPerWriter; ++i)
            lost += !run.contains(QStringLiteral("%1%2=%2").arg(QLatin1String(prefix)).arg(i));
    EXPECT_EQ(lost, 0);
    // Together with nothing lost, a size of 180 rules out repeated or stray names.
    EXPECT_EQ(run.size(), 3 * kPerWriter);
    const QString file = settings->fileName();
    EXPECT_FALSE(QFile::exists(file + ".lock"));
    EXPECT_FALSE(QFile::exists(file + ".queue.lock"));
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniConcurrentWriters, ::testing::ValuesIn(kConcurrent),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(IniWriters, LockOfAnEndedWriterIsTakenOver)
{
    ini("[S]\r\nk=1\r\n");
    auto p = start({"lock-and-die", path()});
    expectSuccess(*p);
    // Makes sure of the starting point. Without a lock left behind, the write below would pass and
    // show nothing about taking one over.
    ASSERT_TRUE(QFile::exists(lockName())) << "the helper left no lock behind";
    // Far longer than the test may take: only taking the lock over lets the write through.
    vcl::CustomIniFile::setLockWaitMs(600000);
    ini().writeString("S", "k", "2");
    EXPECT_EQ(written(), QByteArray("[S]\r\nk=2\r\n"));
    EXPECT_FALSE(QFile::exists(lockName()));
}

// ---- A writer killed at any moment -------------------------------------------------------------

struct LeftLocksCase
{
    const char *name;
    // Passed to the helper as it stands, so the words must match the ones the helper knows.
    const char *state; // what the killed writer leaves beside the file (see the helper)
};

const LeftLocksCase kLeftLocks[] = {
    {"ItsLock", "lock"},
    {"AnEmptyLock", "empty-lock"},
    {"AnEmptyQueueLock", "empty-queue"},
    {"ItsLockAndAnEmptyRemovalLock", "lock-and-empty-rmlock"},
    {"ItsLockAndTheNewFileHalfWritten", "lock-and-temporary"},
};

class IniKilledWriter : public IniWriters, public ::testing::WithParamInterface<LeftLocksCase> {};

TEST_P(IniKilledWriter, LeavesNothingThatHoldsUpTheNextWrite)
{
    ini("[S]\r\nk=1\r\n");
    // A file of the temporary files' name that the user made before, which is no writer's.
    const QString backup = path() + QStringLiteral(".backup");
    // The ending "backup" has six letters and so fits the six question marks of the pattern used
    // below. Clearing up by name alone would delete the user's file along with the half-written
    // one.
    putFile(backup, "[S]\r\nk=0\r\n");
    QFile made(backup);
    ASSERT_TRUE(made.open(QIODevice::ReadWrite));
    // Set an hour back so that the file is plainly older than the writer about to be killed. QFile
    // sets a time only on an open file, and opening with ReadWrite keeps the content.
    ASSERT_TRUE(made.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    made.close();
    auto p = startReady({"leave", path(), GetParam().state});
    p->kill(); // SIGKILL: no destructor, no handler runs
    ASSERT_TRUE(p->waitForFinished(30000));
    // Confirms that the helper was really killed. One that ended by itself could have cleared its
    // locks away, and the case would then test nothing.
    ASSERT_EQ(p->exitStatus(), QProcess::CrashExit);

    QElapsedTimer took;
    took.start();
    EXPECT_NO_THROW(ini().writeString("S", "k", "2"));
    // The bound is what matters here. A write that waited for the dead writer's lock to grow old
    // might succeed as well, but not this soon.
    EXPECT_LT(took.elapsed(), 2000) << "the write waited for a writer that is gone";
    EXPECT_EQ(written(), QByteArray("[S]\r\nk=2\r\n"));
    // (An empty removal lock may stay a moment longer: it is an older writer's, and it holds up no
    // writer of this version.)
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.lock", "*.tmp", "Folnex.ini.??????"}, QDir::Files | QDir::Hidden),
              QStringList{"Folnex.ini.backup"})
        << "left behind";
    EXPECT_EQ(fileBytes(backup), QByteArray("[S]\r\nk=0\r\n"));
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniKilledWriter, ::testing::ValuesIn(kLeftLocks),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(IniWriters, AWriterKilledAtRandomMomentsNeverHoldsUpTheNext)
{
    // Killed while it writes one batch after another, the writer dies holding the lock, making it,
    // waiting in the queue or between two writes.
    ini("[S]\r\nk=0\r\n");
    for (int kill = 1; kill <= 20; ++kill) {
        // Asked for 100000 values, far more than it can store in the time, so the kill meets it at
        // work. Batches of 5 make it take and give back the lock over and over.
        auto p = start({"write", "ini", path(), "W", "100000", "5"});
        // Once it writes, a moment later.
        QElapsedTimer waited;
        waited.start();
        // Waits until this round's writer has stored its first value. That works because the Run
        // section is erased at the end of a round; otherwise the W0 of the round before would end
        // the wait at once. The limit of 30 seconds keeps a helper that never writes from hanging
        // the case.
        while (!fileBytes(path()).contains("W0=") && waited.elapsed() < 30000)
            QThread::msleep(1);
        // Between 0 and just under 20 milliseconds, so that the 20 kills fall at different points
        // of the writer's cycle.
        QThread::usleep(QRandomGenerator::global()->bounded(0, 20000));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(30000));
        QElapsedTimer took;
        took.start();
        EXPECT_NO_THROW(ini().writeString("S", "k", QString::number(kill))) << "after kill " << kill;
        EXPECT_LT(took.elapsed(), 2000) << "after kill " << kill;
        EXPECT_EQ(ini().readString("S", "k", ""), QString::number(kill));
        EXPECT_EQ(QDir(m_dir.path()).entryList({"*.lock", "*.tmp"}, QDir::Files | QDir::Hidden), QStringList{})
            << "after kill " << kill;
        // The next writer starts again from the values before.
        ini().eraseSection("Run");
    }
}

TEST_F(IniWriters, AWriterThatIsStillAtWorkIsWaitedFor)
{
    ini("[S]\r\nk=1\r\n");
    auto holder = startReady({"hold", path()});
    // Held longer than a write waits: refused, naming the writer.
    vcl::CustomIniFile::setLockWaitMs(300);
    try {
        ini().writeString("S", "k", "2");
        ADD_FAILURE() << "no exception";
    } catch (const vcl::EIniFileException &e) {
        // The message has to carry the helper's process number, so the user can find out which
        // program is holding the settings.
        EXPECT_TRUE(e.message().contains(QStringLiteral("进程 %1").arg(holder->processId()))) << e.what();
        EXPECT_TRUE(e.message().contains(lockName())) << e.what();
    }
    EXPECT_EQ(written(), QByteArray("[S]\r\nk=1\r\n"));
    // Given back within the wait: the write waits for it and goes through.
    vcl::CustomIniFile::setLockWaitMs(-1);
    // Closing the helper's input is the signal to let go. The timer fires only while this thread
    // handles events, which is why the write below runs on a thread of its own: done here, it
    // would block the very signal it waits for.
    QTimer::singleShot(400, holder.get(), [&] { holder->closeWriteChannel(); });
    QElapsedTimer took;
    took.start();
    // Set by the writer's thread and read here after the join. It stays at -1 if the write never
    // finishes, which fails the check for 400 ms.
    std::atomic<qint64> wrote{-1};
    std::thread writer([&] {
        vcl::IniFile(path()).writeString("S", "k", "3");
        wrote = took.elapsed();
    });
    // Keeps events running so that the timer can fire and the end of the helper is noticed. It
    // gives up after 30 seconds.
    while (holder->state() != QProcess::NotRunning && took.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    writer.join();
    EXPECT_GE(wrote, 400) << "the write did not wait for the writer at work";
    EXPECT_EQ(holder->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(holder->exitCode(), 0);
    EXPECT_EQ(written(), QByteArray("[S]\r\nk=3\r\n"));
}

TEST_F(IniWriters, LockHeldTooLongRaisesAndChangesNothing)
{
    const QByteArray before = "[S]\r\nk=1\r\n";
    vcl::IniFile &f = ini(before);
    // Held by this very process, so the process number expected in the message is our own. The
    // lock file alone must be enough to stop the write, even between two users in one program.
    QLockFile other(lockName()); // a writer that is still at work
    ASSERT_TRUE(other.tryLock(0));
    vcl::CustomIniFile::setLockWaitMs(50);
    for (const auto &write : std::initializer_list<std::function<void()>>{
             [&] { f.writeString("S", "k", "2"); }, [&] { f.eraseSection("S"); }, [&] { f.deleteKey("S", "k"); }}) {
        try {
            write();
            ADD_FAILURE() << "no exception";
        } catch (const vcl::EIniFileException &e) {
            EXPECT_TRUE(e.message().contains(path())) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("进程 %1").arg(QCoreApplication::applicationPid())))
                << e.what();
            EXPECT_TRUE(e.message().contains(lockName())) << e.what();
        }
    }
    EXPECT_EQ(written(), before);
    other.unlock();
    // The object that was refused three times writes again once the lock is free. The refusals
    // must leave nothing behind in it.
    f.writeString("S", "k", "2");
    EXPECT_EQ(written(), QByteArray("[S]\r\nk=2\r\n"));
}

TEST_F(IniWriters, FileThatLooksMissingForAMomentIsNotTakenForEmpty)
{
    // Another program saves by removing the old file and putting the new one in its place. The
    // write starts in the moment between.
    ini("[Earlier]\r\na=1\r\nb=2\r\n");
    const QString away = path() + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(path(), away));
    std::thread writer([this] { vcl::IniFile(path()).writeString("Run", "c", "3"); });
    QElapsedTimer waited;
    waited.start();
    // The lock file shows that the writer has begun its work. Putting the old file back before
    // that would let the writer find it at once, and the moment of absence would never be tested.
    while (!QFile::exists(lockName()) && waited.elapsed() < 10000)
        QThread::yieldCurrentThread();
    QThread::msleep(3);
    // On POSIX systems std::rename replaces a file that is already there, whereas QFile::rename
    // refuses to. If the writer had taken the gap for an empty file and stored its own, this would
    // overwrite it and the missing [Run] would show below.
    ASSERT_EQ(std::rename(QFile::encodeName(away).constData(), QFile::encodeName(path()).constData()), 0);
    writer.join();
    EXPECT_EQ(written(), QByteArray("[Earlier]\r\na=1\r\nb=2\r\n\r\n[Run]\r\nc=3\r\n"));
}

} // namespace
