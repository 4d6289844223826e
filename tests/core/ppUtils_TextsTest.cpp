// tests/core/ppUtils_TextsTest.cpp
// UI texts: the program's table, language modules over it, language changes and tag filling.
#include "core/ppUtils.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- The program's table ----------------------------------------------------------------------------

struct TableCase
{
    const char *name;
    // Counted without kPPStringBase, which the test adds.
    int number;
    QString text;
};

// Numbers without an entry, here 0 and 1500, give an empty text rather than an error.
const TableCase kTable[] = {
    {"CannotGenerate", 1023, "无法产生报表."},
    {"CalculatingPage", 4, "正在为报表<documentname>计算第<page>页……"},
    {"PageOfPages", 16, "/"},
    {"CyclicShift", 342, "Cyclic assignment of ShiftRelativeTo property."},
    {"CodabarPartOne", 654, "A, B, C, and D are used only for the start and stop codes for Codabar."},
    {"CodabarPartTwo", 655, "They cannot appear anywhere in the middle of the data."},
    {"CodeBCharacter", 453, "Only Code B can contain the character <character>"},
    {"LastEntry", 1138, "自动显示"},
    {"WrittenHere", 43, "没有第<columnno>列的列位置"},
    {"NotInTheTable", 1500, ""},
    {"BelowTheTable", 0, ""},
};

class ProgramTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ProgramTable, GivesTheTextOfItsNumber)
{
    TppResourceManager manager;
    EXPECT_EQ(manager.getString(GetParam().number + kPPStringBase), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, ProgramTable, ::testing::ValuesIn(kTable),
                         [](const auto &i) { return std::string(i.param.name); });

// ppLoadStr takes the number without the base, unlike getString.
TEST(SharedManager, LoadStrReadsTheProgramTableWithoutModules)
{
    // The test program's folder holds no language module.
    EXPECT_EQ(ppLoadStr(1023), "无法产生报表.");
    EXPECT_EQ(ppLoadStr(374), "主体");
}

// ---- Modules ----------------------------------------------------------------------------------------

class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        manager.setModuleFolder(folder.path());
    }
    // The file is closed when f goes out of scope, so the content is on disk before the manager
    // looks for it. A failed assertion here leaves only this helper, not the calling test.
    void writeModule(const QString &fileName, const QByteArray &content)
    {
        QFile f(folder.filePath(fileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Declared before the manager, so it is destroyed after it and the folder outlasts the manager
    // using it.
    QTemporaryDir folder;
    TppResourceManager manager;
};

TEST_F(ModuleFixture, AModuleHoldingSomeStringsSuppliesThoseAndTheTableTheRest)
{
    // After the signature line, a line starting with # is a remark and the others are number, tab,
    // text. The numbers include the base of 43000: 44023 is entry 1023 of the program's table and
    // 43016 is entry 16.
    writeModule("fxPrint.dft", "FOLIONEX TEXTS 1\n# print texts\n44023\tReport cannot be generated.\n43016\t\n");
    manager.addResourceModule("fxPrint");
    EXPECT_TRUE(manager.isModuleLoaded("fxPrint"));
    EXPECT_EQ(manager.getString(44023), "Report cannot be generated.");
    EXPECT_EQ(manager.getString(43374), "主体");
    // An empty text in a module replaces nothing.
    EXPECT_EQ(manager.getString(43016), "/");
}

// The first module holding a number wins. Both hold 44023, so fxPrint answers; only fxIDE holds
// 43374, so the search goes on to it. Once fxPrint is removed, 44023 comes from fxIDE.
TEST_F(ModuleFixture, ModulesAreAskedInRegistrationOrder)
{
    writeModule("fxPrint.dft", "FOLIONEX TEXTS 1\n44023\tfrom print\n");
    writeModule("fxIDE.dft", "FOLIONEX TEXTS 1\n44023\tfrom designer\n43374\tbody\n");
    manager.addResourceModule("fxPrint");
    manager.addResourceModule("fxIDE");
    EXPECT_EQ(manager.getString(44023), "from print");
    EXPECT_EQ(manager.getString(43374), "body");
    // Group names are matched without regard to case.
    manager.removeResourceModule("FXPRINT");
    EXPECT_EQ(manager.getString(44023), "from designer");
    EXPECT_EQ(manager.resourceModules(), QStringList({"fxIDE"}));
}

// The second name differs only in case, so the first entry and its spelling stay. Removing an
// unknown group changes nothing. A group can be registered without a module being loaded for it.
TEST_F(ModuleFixture, RegisteringAGroupTwiceKeepsOneEntry)
{
    manager.addResourceModule("fxPrint");
    manager.addResourceModule("fxprint");
    manager.removeResourceModule("fxNothing");
    EXPECT_EQ(manager.resourceModules(), QStringList({"fxPrint"}));
    EXPECT_EQ(manager.loadedCount(), 0); // no file: no module, and no error
}

struct ModuleFormatCase
{
    const char *name;
    QByteArray content;
    bool loads;
    // For a refused module this is the text of the program's table.
    QString text44023; // what string 44023 reads
};

const ModuleFormatCase kFormats[] = {
    {"WithByteOrderMarkAndCrLf", "\xEF\xBB\xBF" "FOLIONEX TEXTS 1\r\n44023\tbom\r\n", true, "bom"},
    {"EscapesAndTrailingBlanks", "FOLIONEX TEXTS 1\n44023\ta\\nb\\tc\\\\d\\x \n", true, "a\nb\tc\\d\\x "},
    {"WrittenHereMarker", "FOLIONEX TEXTS 1\n44023*\tmarked\n", true, "marked"},
    {"FirstOfTwoCounts", "FOLIONEX TEXTS 1\n44023\tfirst\n44023\tsecond\n", true, "first"},
    {"MalformedLinesSkipped", "FOLIONEX TEXTS 1\nno tab\n-5\tneg\n99999\thuge\nx44023\tbad\n44023\tgood\n", true, "good"},
    {"NoSignature", "44023\tnot a module\n", false, "无法产生报表."},
    {"OtherSignature", "FOLIONEX TEXTS 2\n44023\tnewer format\n", false, "无法产生报表."},
    {"Empty", "", false, "无法产生报表."},
};

class ModuleFormat : public ModuleFixture, public ::testing::WithParamInterface<ModuleFormatCase> {};

// The signature decides: without the exact first line nothing of the file is used, while a bad
// line further down costs only itself.
TEST_P(ModuleFormat, IsReadOrRefusedWhole)
{
    writeModule("fxPrint.dft", GetParam().content);
    manager.addResourceModule("fxPrint");
    EXPECT_EQ(manager.isModuleLoaded("fxPrint"), GetParam().loads);
    EXPECT_EQ(manager.getString(44023), GetParam().text44023);
}

INSTANTIATE_TEST_SUITE_P(Texts, ModuleFormat, ::testing::ValuesIn(kFormats),
                         [](const auto &i) { return std::string(i.param.name); });

// The limit counts characters, not bytes. 1022 letters, one character of three UTF-8 bytes and
// "bc" make 1025 characters; the cut at 1023 keeps the three-byte character whole as the last one
// and drops "bc".
TEST_F(ModuleFixture, TextsAreCutAt1023Characters)
{
    writeModule("fxPrint.dft", "FOLIONEX TEXTS 1\n44023\t" + QByteArray(1022, 'a') + "\xE4\xB8\xAD" + "bc\n");
    manager.addResourceModule("fxPrint");
    const QString text = manager.getString(44023);
    EXPECT_EQ(text.size(), 1023);
    EXPECT_EQ(text.right(2), QString("a中"));
}

// ---- Languages ----------------------------------------------------------------------------------------

TEST_F(ModuleFixture, ALanguageWithoutAnyModuleIsRefusedAndEverythingStays)
{
    // Neither group has a German file, so the change is refused and the default module must still
    // answer afterwards.
    writeModule("fxPrint.dft", "FOLIONEX TEXTS 1\n44023\tdefault\n");
    manager.addResourceModule("fxPrint");
    manager.addResourceModule("fxIDE");
    EXPECT_FALSE(manager.setLanguage(lgGerman));
    EXPECT_EQ(manager.language(), lgDefault);
    EXPECT_TRUE(manager.isModuleLoaded("fxPrint"));
    EXPECT_EQ(manager.getString(44023), "default");
}

// One module among the registered groups is enough for a language to be taken. fxPrint has no
// German file and does not keep its default one, so languages are never mixed here. French has no
// file at all, and the refusal must leave the German module in use.
TEST_F(ModuleFixture, ALanguageWithOneModuleIsTakenAndARefusalAfterItRollsBackToIt)
{
    writeModule("fxPrint.dft", "FOLIONEX TEXTS 1\n44023\tdefault\n");
    writeModule("fxIDE.deu", "FOLIONEX TEXTS 1\n44023\tdeutsch\n");
    manager.addResourceModule("fxPrint");
    manager.addResourceModule("fxIDE");
    ASSERT_TRUE(manager.setLanguage(lgGerman));
    EXPECT_EQ(manager.language(), lgGerman);
    EXPECT_FALSE(manager.isModuleLoaded("fxPrint"));
    EXPECT_EQ(manager.getString(44023), "deutsch");

    EXPECT_FALSE(manager.setLanguage(lgFrench));
    EXPECT_EQ(manager.language(), lgGerman);
    EXPECT_EQ(manager.loadedCount(), 1);
    EXPECT_EQ(manager.getString(44023), "deutsch");

    // The default language is always taken, with or without modules.
    EXPECT_TRUE(manager.setLanguage(lgDefault));
    EXPECT_EQ(manager.getString(44023), "default");
    // With its only default file gone, returning to the default language loads nothing, yet still
    // succeeds, and the text comes from the program's table.
    QFile::remove(folder.filePath("fxPrint.dft"));
    ASSERT_TRUE(manager.setLanguage(lgGerman));
    EXPECT_TRUE(manager.setLanguage(lgDefault));
    EXPECT_EQ(manager.loadedCount(), 0);
    EXPECT_EQ(manager.getString(44023), "无法产生报表.");
}

// fxIDE is registered after the change to German, so its .deu file must be loaded at registration,
// without another setLanguage call.
TEST_F(ModuleFixture, AGroupRegisteredLaterLoadsTheCurrentLanguage)
{
    writeModule("fxPrint.deu", "FOLIONEX TEXTS 1\n44023\tdruck\n");
    writeModule("fxIDE.deu", "FOLIONEX TEXTS 1\n43374\tRumpf\n");
    manager.addResourceModule("fxPrint");
    ASSERT_TRUE(manager.setLanguage(lgGerman));
    manager.addResourceModule("fxIDE");
    EXPECT_EQ(manager.getString(43374), "Rumpf");
}

// The suffix is the extension of a module file, as in fxIDE.deu for lgGerman. The expected list
// follows the enumeration, so inserting or moving a language shifts the suffixes after it and
// fails here.
TEST(LanguageSuffix, FollowsTheLanguageOrder)
{
    QStringList suffixes;
    for (int l = lgDefault; l <= lgCustom; ++l)
        suffixes << ppLanguageSuffix(TppLanguageType(l));
    EXPECT_EQ(suffixes, QStringList({"dft", "dan", "nld", "eng", "fra", "deu", "ita", "ptb", "ptg", "esp", "esm", "sve",
                                     "nor", "cst"}));
}

// ---- Tags -------------------------------------------------------------------------------------------

struct TagCase
{
    const char *name;
    QString text;
    // Names the tag each value belongs to, position by position. When empty, the values go to the
    // tags in the order of the text.
    QStringList tags;
    QStringList values;
    QString expected;
};

// In the first case the text starts with <documentname>, which is third in the tag list and so
// receives the third value, Report. A tag listed once repeats its value wherever it occurs, while
// a tag listed twice takes its values in turn. A listed tag without a value becomes empty, but one
// left out of a given list stays as written.
const TagCase kTagCases[] = {
    {"Text10InItsOwnOrder", "正在为<documentname>报表画第<pagecount>之<page>页",
     {"<page>", "<pagecount>", "<documentname>"}, {"3", "12", "Report"}, "正在为Report报表画第12之3页"},
    {"TranslationReordersTags", "Page <page> of <pagecount> for <documentname>",
     {"<page>", "<pagecount>", "<documentname>"}, {"3", "12", "Report"}, "Page 3 of 12 for Report"},
    {"WithoutTagsInTextOrder", "正在为<documentname>报表画第<pagecount>之<page>页", {}, {"Report", "12", "3"},
     "正在为Report报表画第12之3页"},
    {"PercentInText", "100% of <page>: %s %d %1 %%", {"<page>"}, {"7"}, "100% of 7: %s %d %1 %%"},
    {"PercentWithoutTags", "50%<name>%", {}, {"x"}, "50%x%"},
    {"TagMissingFromTranslation", "Page <page>", {"<page>", "<pagecount>"}, {"3", "12"}, "Page 3"},
    {"TagNotGivenStays", "<name> at <page>", {"<page>"}, {"3"}, "<name> at 3"},
    {"TagRepeatedRepeatsValue", "<page>/<page>", {"<page>"}, {"3"}, "3/3"},
    {"SameTagTwiceWithTwoValues", "<name> and <name>", {"<name>", "<name>"}, {"a", "b"}, "a and b"},
    {"FewerValuesThanTags", "<page> of <pagecount>", {}, {"3"}, "3 of "},
    {"ValuesAreNotExpanded", "<documentname>: <page>", {"<documentname>", "<page>"}, {"<page> 100%", "2"},
     "<page> 100%: 2"},
    {"CapitalIsNoTag", "<Page> <page>", {}, {"1"}, "<Page> 1"},
    {"PrivateUseCharacterStaysLiteral", QString("a") + QChar(0xE000) + QChar(0xE001) + "<page>", {}, {"1"},
     QString("a") + QChar(0xE000) + QChar(0xE001) + "1"},
};

class TagFilling : public ::testing::TestWithParam<TagCase> {};

// Filling takes two steps: the tags are turned into a format, then the values are put in. Percent
// signs in the text must survive both, and a value that itself looks like a tag must not be filled
// again.
TEST_P(TagFilling, FillsEachTagWithItsValue)
{
    const TagCase &c = GetParam();
    EXPECT_EQ(ppFormat(ppConvertTagsToFormat(c.text, c.tags), c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TagFilling, ::testing::ValuesIn(kTagCases),
                         [](const auto &i) { return std::string(i.param.name); });

// Angle brackets and lower case alone do not make a tag: <pages> stays as it is, like <Page>.
TEST(TagConversion, LeavesATextWithoutTagsUnchanged)
{
    for (const QString &text : {QString("无法产生报表."), QString("100% %s %d"), QString("<Page> <pages>")})
        EXPECT_EQ(ppConvertTagsToFormat(text), text);
}

TEST(TagConversion, LoadStrFmtFillsTheProgramsText)
{
    // Without a tag list the value goes to the first tag in the text, and the %d in the path is
    // kept literally.
    EXPECT_EQ(ppLoadStrFmt(67, {"/tmp/a%d.txt"}), "无法打开文件: /tmp/a%d.txt.");
    // The text names the printer first although its value is given last, so the tag list must do
    // the matching.
    EXPECT_EQ(ppLoadStrFmt(28, {"2", "9", "Invoice", "Laser"}, {"<page>", "<pagecount>", "<documentname>", "<printername>"}),
              "正在Laser上打印报表Invoice的第2/9页.");
}

} // namespace
