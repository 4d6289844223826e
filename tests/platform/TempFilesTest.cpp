/*
 * Checks that temporary files are created under the right name in the right folder, and that
 * bitmaps and raw resources are found by kind and name. A table of prefixes is matched against
 * file name patterns; single tests then cover uniqueness, folder spelling, the default folder and
 * failures. Tests that make files work in a QTemporaryDir, which removes them at the end, except
 * the one for the system folder, which has to delete its own file. The resource tests depend on a
 * TESTBITMAP of two pixels, red then green.
 */
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Resources.h"
#include "platform/vcl/TempFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- Temporary files -------------------------------------------------------------------------------

struct PrefixCase
{
    const char *name;
    const char *prefix;
    const char *pattern; // of the file name
};

// At most three characters of the prefix are kept, followed by one to eight upper-case hex digits.
// The count is in characters, not UTF-8 bytes: the Chinese prefix has four characters in twelve
// bytes and keeps three characters.
const PrefixCase kPrefixes[] = {
    {"PageCache", "cch", "^cch[0-9A-F]{1,8}\\.tmp$"},
    {"CutToThree", "archive", "^arc[0-9A-F]{1,8}\\.tmp$"},
    {"ShortPrefix", "a", "^a[0-9A-F]{1,8}\\.tmp$"},
    {"NoPrefix", "", "^[0-9A-F]{1,8}\\.tmp$"},
    {"ChinesePrefix", "\xE6\x8A\xA5\xE8\xA1\xA8\xE8\xAE\xBE\xE8\xAE\xA1", "^\xE6\x8A\xA5\xE8\xA1\xA8\xE8\xAE\xBE[0-9A-F]{1,8}\\.tmp$"},
};

class TempFileName : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(TempFileName, MakesAnEmptyFileNamedFromThePrefix)
{
    QTemporaryDir dir;
    const QString name = vcl::getTempFileName(dir.path(), QString::fromUtf8(GetParam().prefix));
    const QFileInfo info(name);
    EXPECT_EQ(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(GetParam().pattern)).match(info.fileName()).hasMatch())
        << info.fileName().toStdString();
    // The file exists when the call returns, so the name is already taken and not merely proposed.
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(TempFiles, TempFileName, ::testing::ValuesIn(kPrefixes),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(TempFiles, EveryCallGivesANewFile)
{
    QTemporaryDir dir;
    QSet<QString> names;
    for (int i = 0; i < 300; ++i)
        names.insert(vcl::getTempFileName(dir.path(), "arc"));
    // The set drops duplicates, so 300 entries mean that no name came twice.
    EXPECT_EQ(names.size(), 300);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 300);
}

TEST(TempFiles, WindowsStyleFolderIsAccepted)
{
    QTemporaryDir dir;
    // The literal stands for two trailing backslashes; neither may survive in the result.
    const QString name = vcl::getTempFileName(dir.path() + "\\\\", "cch");
    EXPECT_TRUE(QFileInfo(name).isFile());
    EXPECT_FALSE(name.contains(u'\\'));
}

TEST(TempFiles, EmptyFolderMeansTheSystemTemporaryFolder)
{
    const QString name = vcl::getTempFileName(QString(), "cch");
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(name).isFile());
    QFile::remove(name);
}

TEST(TempFiles, MissingFolderRaisesNamingIt)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/missing";
    try {
        vcl::getTempFileName(folder, "cch");
        FAIL() << "no exception";
    } catch (const vcl::EFCreateError &e) {
        EXPECT_TRUE(e.message().contains(folder)) << e.what();
    }
}

TEST(TempFiles, PrefixCannotLeaveTheFolder)
{
    QTemporaryDir dir;
    // The inner folder must exist, or the calls below would throw the same EFCreateError merely
    // because their folder is missing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("inner"));
    EXPECT_THROW(vcl::getTempFileName(dir.path() + "/inner", "../x"), vcl::EFCreateError);
    EXPECT_THROW(vcl::getTempFileName(dir.path() + "/inner", "a\\b"), vcl::EFCreateError);
    // From inner, "../x" would put its file into this outer folder, so this is the one to list.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// ---- Resources by name (kept here: the same platform part as temporary files) ----------------------

TEST(Resources, BitmapIsFoundByNameInAnyCase)
{
    for (const char *name : {"TESTBITMAP", "testbitmap", "TestBitmap"}) {
        const QPixmap p = vcl::loadBitmapResource(name);
        ASSERT_FALSE(p.isNull()) << name;
        EXPECT_EQ(p.size(), QSize(2, 1));
        const QImage img = p.toImage();
        EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(img.pixelColor(1, 0), QColor(Qt::green));
    }
}

TEST(Resources, MissingNamesGiveNothing)
{
    for (const char *name : {"PPNOSUCHBITMAP", "", "../about", "bitmaps/TESTBITMAP"}) {
        EXPECT_TRUE(vcl::loadBitmapResource(name).isNull()) << name;
        EXPECT_TRUE(vcl::loadResource("bitmaps", name).isEmpty()) << name;
    }
}

TEST(Resources, RawBytesByKindAndName)
{
    for (const char *name : {"TESTBITMAP", "testbitmap.bmp"}) {
        const QByteArray bytes = vcl::loadResource("bitmaps", name);
        EXPECT_TRUE(bytes.startsWith("BM")) << name;
        EXPECT_EQ(bytes.size(), 62) << name;
    }
    EXPECT_TRUE(vcl::loadResource("cursors", "TESTBITMAP").isEmpty());
    // The extension may be left out, but a wrong one finds nothing.
    EXPECT_TRUE(vcl::loadResource("bitmaps", "TESTBITMAP.png").isEmpty());
}

} // namespace
