// tests/designer/ppDataSettingsTest.cpp
// The designer's data settings and the data dictionary: the setter rules that depend on whether the
// parent is being read, the "DataAccess" section, copying, and references that die with the
// pipeline or dictionary they name.
#include "core/ppDBPipe.h"
#include "designer/ppDataSettings.h"
#include "designer/ppIniStorage.h"

#include <QMap>
#include <gtest/gtest.h>

#include "MemoryStorage.h"

namespace {


// Sets up data settings whose parent is a communicator on a form, and counts their change notices.
// The tests set values through the settings and check which others follow, with the parent in its
// normal state or marked as being read. Removal notices travel from the form's components through
// the parent's OnNotify to the settings, which is how a freed dictionary is let go. Loading and
// saving go through MemoryStorage. The data dictionary's own test at the end builds its objects
// without this fixture.
class DataSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        parent = vcl::make<TppCommunicator>(form);
        settings = vcl::make<TppDataSettings>();
        settings->Init(parent);
        // Passes on removals alone. The settings hear of a freed component through this handler,
        // so FreeingTheDictionaryLeavesNoReference depends on it.
        parent->OnNotify = [this](TppCommunicator *, TppCommunicator *aCommunicator, TppNotifyOperation aOperation) {
            if (aOperation == ppopRemove)
                settings->Removed(aCommunicator);
        };
        settings->OnChange.bind([this](vcl::Object *) { ++changes; });
    }
    void TearDown() override
    {
        // The handler uses settings, and freeing the form can still send removals. It is therefore
        // unhooked before settings is freed, and the form goes last.
        parent->OnNotify = nullptr;
        settings->free();
        form->free();
    }
    vcl::Component *form = nullptr;
    TppCommunicator *parent = nullptr;
    TppDataSettings *settings = nullptr;
    int changes = 0;
};

TEST_F(DataSettings, ASessionChangeAtRunTimeEmptiesTheDatabaseAndLeavesLocalSql)
{
    settings->SetDatabaseName(QStringLiteral("Sales"));
    settings->SetSessionType(QStringLiteral("ADOSession"));
    EXPECT_EQ(settings->DatabaseName(), QString());
    EXPECT_EQ(settings->SQLType(), sqSQL1);
    // One notice for each of the two setter calls: the database name and SQL type that change
    // along with the session raise none of their own.
    EXPECT_EQ(changes, 2);
}

TEST_F(DataSettings, ValuesReadFromAStreamStayAsRead)
{
    settings->SetDatabaseName(QStringLiteral("Sales"));
    // The setters look at the parent's reading state, not at one of their own. While it is set, a
    // session change keeps "Sales" and dtInterBase leaves the collation at ctANSI, though it would
    // otherwise choose ctASCII. Otherwise values already read would be overwritten by those read
    // later.
    parent->setStateFlag(vcl::csReading);
    settings->SetSessionType(QStringLiteral("ADOSession"));
    settings->SetDatabaseType(dtInterBase);
    parent->clearStateFlag(vcl::csReading);
    EXPECT_EQ(settings->DatabaseName(), QStringLiteral("Sales"));
    EXPECT_EQ(settings->SQLType(), sqBDELocal);
    EXPECT_EQ(settings->CollationType(), ctANSI);
}

struct CollationCase
{
    TppDatabaseType database;
    TppCollationType collation;
};

class Collation : public DataSettings, public ::testing::WithParamInterface<CollationCase>
{
};

TEST_P(Collation, FollowsTheDatabaseType)
{
    // Starts from the opposite collation, so the test cannot pass just because the expected value
    // was there already.
    settings->SetCollationType(GetParam().collation == ctANSI ? ctASCII : ctANSI);
    settings->SetDatabaseType(GetParam().database);
    EXPECT_EQ(settings->CollationType(), GetParam().collation);
}

// Both outcomes are covered: two database types that switch to ctASCII and two, dtOther among
// them, that switch to ctANSI.
INSTANTIATE_TEST_SUITE_P(Types, Collation,
                         ::testing::Values(CollationCase{dtInterBase, ctASCII}, CollationCase{dtAdvantage, ctASCII},
                                           CollationCase{dtOracle, ctANSI}, CollationCase{dtOther, ctANSI}));

TEST_F(DataSettings, AnEmptyStorageGivesTheFirstStartValuesAndSavedValuesComeBack)
{
    MemoryStorage empty;
    // With no keys stored, each read returns the default that LoadSettings passes in, so the
    // values below are those defaults.
    settings->LoadSettings(&empty, parent);
    EXPECT_EQ(settings->DatabaseName(), QStringLiteral("DBDEMOS"));
    EXPECT_EQ(settings->SessionType(), QStringLiteral("BDESession"));
    EXPECT_EQ(settings->DatabaseType(), dtParadox);
    EXPECT_EQ(settings->CollationType(), ctANSI);
    EXPECT_EQ(settings->SQLType(), sqBDELocal);
    EXPECT_TRUE(settings->AllowEditSQL());
    EXPECT_FALSE(settings->IsCaseSensitive());
    EXPECT_FALSE(settings->UseDataDictionary());
    EXPECT_EQ(settings->DataDictionary(), nullptr);
    // Loading is not reported as a change, even though it fills in the values.
    EXPECT_EQ(changes, 0);

    auto *dictionary = vcl::make<TppDataDictionary>(form);
    // The storage holds the dictionary's user name rather than a reference, so the name is set
    // before saving.
    dictionary->SetUserName(QStringLiteral("Dictionary"));
    settings->SetDataDictionary(dictionary);
    settings->SetDatabaseType(dtMySQL);
    MemoryStorage saved;
    settings->SaveSettings(&saved);
    // The key is in lower case because MemoryStorage folds section and key names.
    EXPECT_EQ(saved.values.value(QStringLiteral("dataaccess/datadictionary")), QStringLiteral("Dictionary"));
    auto *other = vcl::make<TppDataSettings>();
    other->Init(parent);
    // A second object does the loading, so dtMySQL can only have come from the storage.
    other->LoadSettings(&saved, parent);
    EXPECT_EQ(other->DatabaseType(), dtMySQL);
    other->free();
}

TEST_F(DataSettings, AssignCopiesOnlyFromDataSettingsAndNotifiesOnce)
{
    auto *source = vcl::make<TppDataSettings>();
    source->SetDatabaseName(QStringLiteral("Sales"));
    source->SetSQLType(sqSQL2);
    settings->assign(source);
    EXPECT_EQ(settings->DatabaseName(), QStringLiteral("Sales"));
    EXPECT_EQ(settings->SQLType(), sqSQL2);
    // Two values differ, yet a single notice arrives: assign reports once for the whole copy.
    EXPECT_EQ(changes, 1);
    auto *basic = vcl::make<TppBasicDataSettings>();
    settings->assign(basic);
    EXPECT_EQ(settings->DatabaseName(), QStringLiteral("Sales")) << "another class copies nothing";
    basic->free();
    source->free();
}

TEST_F(DataSettings, FreeingTheDictionaryLeavesNoReference)
{
    auto *dictionary = vcl::make<TppDataDictionary>(form);
    settings->SetDataDictionary(dictionary);
    // The form's removal notice reaches the settings through the parent's handler, and the pointer
    // is cleared instead of dangling.
    dictionary->free();
    EXPECT_EQ(settings->DataDictionary(), nullptr);
}

TEST(DataDictionary, PipelinesJoinAndLeaveAndMapsStartWithTheirNames)
{
    auto *form = vcl::make<vcl::Component>();
    auto *dictionary = vcl::make<TppDataDictionary>(form);
    auto *pipeline = vcl::make<TppDBPipeline>(form);
    // A map starts with each of these names standing for itself, so a dictionary table with the
    // standard column names needs no setup.
    EXPECT_EQ(dictionary->FieldFieldNames()->Value(QStringLiteral("FieldAlias")), QStringLiteral("FieldAlias"));
    EXPECT_EQ(dictionary->JoinFieldNames()->Value(QStringLiteral("Operators")), QStringLiteral("Operators"));
    // AutoJoin has no setter call here: it follows from whether a join pipeline is assigned.
    dictionary->SetJoinPipeline(pipeline);
    EXPECT_TRUE(dictionary->AutoJoin());
    dictionary->SetJoinPipeline(nullptr);
    EXPECT_FALSE(dictionary->AutoJoin());
    // One pipeline serving as table and field pipeline: both let go of it.
    dictionary->SetTablePipeline(pipeline);
    dictionary->SetFieldPipeline(pipeline);
    pipeline->free();
    EXPECT_EQ(dictionary->TablePipeline(), nullptr);
    EXPECT_EQ(dictionary->FieldPipeline(), nullptr);

    // Changed from their starting values before the copy, the field name and the flag show that
    // assign carries over both the map's contents and the plain property.
    auto *copy = vcl::make<TppDataDictionary>(form);
    dictionary->FieldFieldNames()->SetValue(QStringLiteral("FieldName"), QStringLiteral("FIELD_NAME"));
    dictionary->SetValidateTableNames(false);
    copy->assign(dictionary);
    EXPECT_EQ(copy->FieldFieldNames()->Value(QStringLiteral("FieldName")), QStringLiteral("FIELD_NAME"));
    EXPECT_FALSE(copy->ValidateTableNames());
    // The form owns both dictionaries, so freeing it releases them; the pipeline is already gone.
    form->free();
}

} // namespace
