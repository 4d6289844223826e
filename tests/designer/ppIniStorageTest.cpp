// tests/designer/ppIniStorageTest.cpp
// The designer's settings storage through both plug-ins: the registry of storage classes, the
// storage in force, typed reads and writes with their defaults, erased sections, where the ini
// file and the registry file land, and fonts kept through the storage.
#include "designer/ppIniStorage.h"

#include "designer/ppToolWn.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/IniFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QString fileText(const QString &aPath)
{
    QFile file(aPath);
    // An unopenable file reads as an empty string, so a later contains() check fails as an
    // ordinary expectation, with the text printed, and nothing is thrown.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file is opened without text mode, so line ends arrive as stored; the check for "\r\n"
    // after a section heading depends on that.
    return QString::fromUtf8(file.readAll());
}

/// A settings folder of its own and the storage in force put back afterwards.
class IniStorageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The folder, class and name are read before anything is changed, because they are
        // process-wide and TearDown() can put back only what was saved here.
        m_previousFolder = vcl::configFolder();
        m_previousClass = TppIniStoragePlugIn::GetPlugInClass();
        m_previousName = TppIniStoragePlugIn::StorageName();
        vcl::setConfigFolder(m_folder.path());
    }
    void TearDown() override
    {
        // The class goes back first and the name second, the order open() uses too, so the saved
        // name is the last one set.
        TppIniStoragePlugIn::Register(m_previousClass);
        TppIniStoragePlugIn::SetStorageName(m_previousName);
        // TearDown() runs before the fixture's members are destroyed, so the settings folder stops
        // pointing at m_folder before that directory is deleted.
        vcl::setConfigFolder(m_previousFolder);
    }
    QString folder() const { return vcl::configFolder(); }

    QTemporaryDir m_folder;
    QString m_previousFolder;
    // Only borrowed: it points at a class object such as the one TppIniFile::ClassRef() returns,
    // and is handed back to Register(), never deleted here.
    const TppIniStorageClass *m_previousClass = nullptr;
    QString m_previousName;
};

// ---- the registry ---------------------------------------------------------------------------------

struct LookupCase
{
    // Becomes the last part of the test's name, so it must be unique in its table and hold no
    // spaces or punctuation.
    const char *name;
    const char *typeName;
    // Null for a name under which no class is to be found; the empty name is one of these.
    const TppIniStorageClass *expected;
};

class IniStorageLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniStorageLookup, FindsTheClassIgnoringCase)
{
    // Pointers are compared, so the lookup must return the very object ClassRef() gives and not an
    // equal one.
    EXPECT_EQ(TppIniStoragePlugIns::GetPlugInClass(QString::fromUtf8(GetParam().typeName)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(IniStorage, IniStorageLookup,
                         ::testing::Values(LookupCase{"IniFile", "IniFile", &TppIniFile::ClassRef()},
                                           LookupCase{"Upper", "INIFILE", &TppIniFile::ClassRef()},
                                           LookupCase{"RegistryLower", "registry", &TppRegistry::ClassRef()},
                                           LookupCase{"Database", "Database", nullptr},
                                           LookupCase{"Empty", "", nullptr}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(IniStorage, StartsOnTheIniFileInTheWindowsFolder)
{
    // A plain test without the fixture: it reads the state the process started with, and passes
    // after other tests only because IniStorageFixture restores the class and the name each time.
    EXPECT_EQ(TppIniStoragePlugIn::GetPlugInClass(), &TppIniFile::ClassRef());
    // The name is kept with its marker unexpanded; the folder is put in when a storage is created
    // from it, as DefaultAndBareNamesLiveInTheSettingsFolder shows.
    EXPECT_EQ(TppIniStoragePlugIn::StorageName(), QStringLiteral("($WINSYS)\\Folnex.ini"));
    EXPECT_EQ(TppIniFile::ClassRef().TypeName(), QStringLiteral("IniFile"));
    EXPECT_EQ(TppRegistry::ClassRef().DefaultStorageName(), QStringLiteral("Folnex"));
}

TEST(IniStorage, UnRegisterRemovesTheFirstOfTwoEntries)
{
    // A second registration is a second entry: taking one away leaves the class found.
    TppIniStoragePlugIns::Register(&TppRegistry::ClassRef());
    // One entry added and one removed leaves the registry as full as before, so the lookup tests
    // still find "registry" whatever order the tests run in.
    TppIniStoragePlugIns::UnRegister(&TppRegistry::ClassRef());
    EXPECT_EQ(TppIniStoragePlugIns::GetPlugInClass(QStringLiteral("Registry")), &TppRegistry::ClassRef());
}

// ---- reading and writing through both storages -------------------------------------------------------

struct StorageCase
{
    const char *name;
    const TppIniStorageClass *storageClass;
    // Means a file to the ini class and a key below the user's root to the registry class, so each
    // row needs a name in its own form.
    const char *storageName;
};

// WithParamInterface adds GetParam() alone; TestWithParam would bring in a second ::testing::Test
// beside the fixture's.
class IniStorageRoundTrip : public IniStorageFixture, public ::testing::WithParamInterface<StorageCase>
{
protected:
    // Puts the row's class and name in force and creates a storage the caller owns. Each call
    // gives a new object over the same file in the temporary folder, so a second call sees what
    // the first one stored.
    std::unique_ptr<TppIniStorage> open()
    {
        TppIniStoragePlugIn::Register(GetParam().storageClass);
        TppIniStoragePlugIn::SetStorageName(QString::fromUtf8(GetParam().storageName));
        return TppIniStoragePlugIn::CreateInstance();
    }
};

TEST_P(IniStorageRoundTrip, TypedValuesComeBackInAFreshStorage)
{
    {
        // The inner block destroys the writing storage before the next is opened, so the values
        // read below must come from the file and not from an object's memory.
        auto storage = open();
        storage->WriteBool(QStringLiteral("Designer Preferences"), QStringLiteral("ShowData"), true);
        storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Left"), -12);
        storage->WriteString(QStringLiteral("Format"), QStringLiteral("DefaultFontName"), QStringLiteral("宋体"));
        storage->WriteFloat(QStringLiteral("Grid Options"), QStringLiteral("Spacing"), 2.5);
        storage->WriteDate(QStringLiteral("Draw"), QStringLiteral("Date"), QDate(2026, 12, 15));
        storage->WriteTime(QStringLiteral("Draw"), QStringLiteral("Time"), QTime(13, 45, 10));
        storage->WriteDateTime(QStringLiteral("Draw"), QStringLiteral("Stamp"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    }
    auto storage = open();
    // Sections and keys are found whatever their case.
    EXPECT_TRUE(storage->ReadBool(QStringLiteral("designer preferences"), QStringLiteral("SHOWDATA"), false));
    // Each default differs from the value written, here 0 against -12, so a key that was not found
    // cannot pass for a good read.
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("left"), 0), -12);
    EXPECT_EQ(storage->ReadString(QStringLiteral("FORMAT"), QStringLiteral("DefaultFontName"), {}), QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(storage->ReadFloat(QStringLiteral("Grid Options"), QStringLiteral("Spacing"), 0), 2.5);
    EXPECT_EQ(storage->ReadDate(QStringLiteral("Draw"), QStringLiteral("Date"), {}), QDate(2026, 12, 15));
    EXPECT_EQ(storage->ReadTime(QStringLiteral("Draw"), QStringLiteral("Time"), {}), QTime(13, 45, 10));
    EXPECT_EQ(storage->ReadDateTime(QStringLiteral("Draw"), QStringLiteral("Stamp"), {}),
              QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
}

TEST_P(IniStorageRoundTrip, MissingAndUnreadableValuesGiveTheDefault)
{
    auto storage = open();
    // A value that is present but is no number: ReadInteger must give 600 and ReadFloat 1.5 from
    // the same key, as if it were missing.
    storage->WriteString(QStringLiteral("Designer Position"), QStringLiteral("Width"), QStringLiteral("abc"));
    storage->WriteString(QStringLiteral("Designer Preferences"), QStringLiteral("Zero"), QStringLiteral("0"));
    storage->WriteString(QStringLiteral("Designer Preferences"), QStringLiteral("Two"), QStringLiteral("2"));
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Width"), 600), 600);
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Height"), 400), 400);
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("No Such Section"), QStringLiteral("Height"), 7), 7);
    EXPECT_EQ(storage->ReadString(QStringLiteral("Designer Position"), QStringLiteral("Top"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_DOUBLE_EQ(storage->ReadFloat(QStringLiteral("Designer Position"), QStringLiteral("Width"), 1.5), 1.5);
    // Zero is read with a default of true and Two with false, so both answers have to come from
    // the stored text: "0" is false and "2", not just "1", is true.
    EXPECT_FALSE(storage->ReadBool(QStringLiteral("Designer Preferences"), QStringLiteral("Zero"), true));
    EXPECT_TRUE(storage->ReadBool(QStringLiteral("Designer Preferences"), QStringLiteral("Two"), false));
    EXPECT_TRUE(storage->ReadBool(QStringLiteral("Designer Preferences"), QStringLiteral("Missing"), true));
}

TEST_P(IniStorageRoundTrip, EraseSectionTakesEveryKeyAndNothingElse)
{
    auto storage = open();
    storage->WriteString(QStringLiteral("Last Reports Accessed"), QStringLiteral("Report1"), QStringLiteral("a.rtm"));
    storage->WriteString(QStringLiteral("Last Reports Accessed"), QStringLiteral("Report2"), QStringLiteral("b.rtm"));
    storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Left"), 100);
    // The name is written in lower case, so erasing must ignore case as reading does. The "-"
    // default below marks a key that has gone.
    storage->EraseSection(QStringLiteral("last reports accessed"));
    EXPECT_EQ(storage->ReadString(QStringLiteral("Last Reports Accessed"), QStringLiteral("Report1"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(storage->ReadString(QStringLiteral("Last Reports Accessed"), QStringLiteral("Report2"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Left"), 0), 100);
}

TEST_P(IniStorageRoundTrip, FontsKeepTheirKeys)
{
    vcl::Font font;
    font.setName(QStringLiteral("Courier New"));
    font.setSize(9);
    font.setColor(vcl::clRed);
    font.setStyle(vcl::TFontStyles{vcl::fsBold, vcl::fsUnderline});
    // The temporary storage lives to the end of the statement, so the font is already stored and
    // the writer gone when ppLoadFont() opens its own.
    ppSaveFont(*open(), QStringLiteral("Format"), QStringLiteral("Default"), font);
    vcl::Font read;
    ppLoadFont(*open(), QStringLiteral("Format"), QStringLiteral("Default"), read);
    EXPECT_EQ(read.name(), QStringLiteral("Courier New"));
    EXPECT_EQ(read.size(), 9);
    EXPECT_EQ(read.color(), vcl::clRed);
    EXPECT_EQ(read.style(), (vcl::TFontStyles{vcl::fsBold, vcl::fsUnderline}));
}

INSTANTIATE_TEST_SUITE_P(IniStorage, IniStorageRoundTrip,
                         ::testing::Values(StorageCase{"IniFile", &TppIniFile::ClassRef(), "($WINSYS)\\Folnex.ini"},
                                           StorageCase{"Registry", &TppRegistry::ClassRef(), "Folnex"}),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- where the values land ----------------------------------------------------------------------------

using IniStorageFiles = IniStorageFixture;

TEST_F(IniStorageFiles, DefaultAndBareNamesLiveInTheSettingsFolder)
{
    // The marker, the marker in lower case and a bare file name must all lead to one file,
    // Folnex.ini in the settings folder, which here is the temporary one.
    for (const QString &name : {QStringLiteral("($WINSYS)\\Folnex.ini"), QStringLiteral("($winsys)\\Folnex.ini"),
                               QStringLiteral("Folnex.ini")}) {
        // Created straight from the class, so the storage in force plays no part in this test.
        auto storage = TppIniFile::ClassRef().Create(name);
        storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Left"), 100);
        EXPECT_EQ(static_cast<TppCustomIniFileStorage &>(*storage).IniFile().fileName(),
                  QDir(folder()).filePath(QStringLiteral("Folnex.ini")))
            << name.toStdString();
    }
    EXPECT_TRUE(fileText(QDir(folder()).filePath(QStringLiteral("Folnex.ini"))).contains(QStringLiteral("[Designer Position]\r\nLeft=100")));
}

TEST_F(IniStorageFiles, TheMarkerInsideALongerPathIsCutOut)
{
    const QString elsewhere = QDir(m_folder.path()).filePath(QStringLiteral("cfg"));
    // The folder is made beforehand, so the test does not depend on the storage creating missing
    // folders.
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // With the marker cut out, "cfg/($WINSYS)\Mine.ini" must become "cfg/Mine.ini": the path in
    // front of the marker wins over the settings folder.
    auto storage = TppIniFile::ClassRef().Create(elsewhere + QStringLiteral("/($WINSYS)\\Mine.ini"));
    storage->WriteString(QStringLiteral("DataAccess"), QStringLiteral("SessionType"), QStringLiteral("BDESession"));
    EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath(QStringLiteral("Mine.ini"))));
}

TEST_F(IniStorageFiles, RegistryValuesLandUnderTheUsersKey)
{
    TppIniStoragePlugIn::Register(TppIniStoragePlugIns::GetPlugInClass(QStringLiteral("Registry")));
    TppIniStoragePlugIn::SetStorageName(QStringLiteral("Folnex"));
    // The unnamed storage is destroyed at the end of this statement, before registry.reg is read.
    TppIniStoragePlugIn::CreateInstance()->WriteBool(QStringLiteral("Grid Options"), QStringLiteral("SnapToGrid"), true);
    const QString text = fileText(QDir(folder()).filePath(QStringLiteral("registry.reg")));
    EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_CURRENT_USER\\Folnex\\Grid Options]"))) << text.toStdString();
    // A boolean is stored as a number of eight hexadecimal digits, so true is 00000001.
    EXPECT_TRUE(text.contains(QStringLiteral("\"SnapToGrid\"=dword:00000001"))) << text.toStdString();
    // With the registry class in force, nothing may be written to an ini file as well.
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("Folnex.ini"))));
}

} // namespace
