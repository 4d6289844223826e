// tests/platform/db/DataLinkEventsTest.cpp
// What a data link hears, in order, for each dataset operation: the report's pipelines turn these
// calls into their own events, so the order is part of the contract.
#include "platform/vcl/StringList.h"
#include "tests/platform/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace vcl::db;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

class RecordingLink : public DataLink
{
public:
    // Every notification appends one entry, so the list keeps both the order and any repeats.
    QStringList calls;

protected:
    void activeChanged() override { calls << "activeChanged"; }
    void dataSetChanged() override { calls << "dataSetChanged"; }
    void dataSetScrolled(int distance) override
    {
        calls << QStringLiteral("dataSetScrolled(%1)").arg(distance);
        // This override alone passes the call on to the base class, so anything the base raises in
        // response is recorded after the scroll.
        DataLink::dataSetScrolled(distance);
    }
    void layoutChanged() override { calls << "layoutChanged"; }
    void recordChanged(Field *field) override
    {
        // A null field means that the change is not tied to one field; it is written as "-", as
        // the Edit case expects.
        calls << QStringLiteral("recordChanged(%1)").arg(field ? field->fieldName() : QStringLiteral("-"));
    }
    void editingChanged() override { calls << "editingChanged"; }
    void checkBrowseMode() override { calls << "checkBrowseMode"; }
    void updateData() override { calls << "updateData"; }
};

struct EventCase
{
    const char *name;
    std::function<void(SqlQuery *)> prepare; // before the link listens
    std::function<void(SqlQuery *)> act;
    // The calls joined by single blanks, so one extra, missing or swapped call makes the
    // comparison fail.
    const char *expected;
    friend void PrintTo(const EventCase &c, std::ostream *os) { *os << c.name; }
};

void none(SqlQuery *) {}
// Leaves the row in edit mode with an unsaved value, the starting point for the Post, Cancel and
// NextPostsAPendingEdit cases.
void editName(SqlQuery *q)
{
    q->edit();
    q->fieldByName("name")->setValue(QStringLiteral("changed"));
}

// Unless prepare moves it, the query stands on the first of three rows, so moveBy(5) can go only 2
// rows and moveBy(-1) none. A move of zero rows, like a locate that misses, is heard only as
// checkBrowseMode. In NextPostsAPendingEdit, next raises checkBrowseMode and updateData, then come
// the four calls of the Post case, and only then the scroll: updateData is heard twice and the
// edit is saved before the row changes.
const EventCase kEvents[] = {
    {"Open", [](SqlQuery *q) { q->close(); }, [](SqlQuery *q) { q->open(); }, "activeChanged dataSetChanged"},
    {"Close", none, [](SqlQuery *q) { q->close(); }, "activeChanged"},
    {"First", none, [](SqlQuery *q) { q->first(); }, "checkBrowseMode dataSetChanged"},
    {"Last", none, [](SqlQuery *q) { q->last(); }, "checkBrowseMode dataSetChanged"},
    {"Next", none, [](SqlQuery *q) { q->next(); }, "checkBrowseMode dataSetScrolled(1) dataSetChanged"},
    {"MoveByPastTheEnd", none, [](SqlQuery *q) { EXPECT_EQ(q->moveBy(5), 2); },
     "checkBrowseMode dataSetScrolled(2) dataSetChanged"},
    {"PriorOnTheFirstRow", none, [](SqlQuery *q) { EXPECT_EQ(q->moveBy(-1), 0); }, "checkBrowseMode"},
    {"LocateHit", none, [](SqlQuery *q) { q->locate("name", QStringLiteral("C"), {loCaseInsensitive}); },
     "checkBrowseMode dataSetChanged"},
    {"LocateMiss", none, [](SqlQuery *q) { q->locate("name", QStringLiteral("z"), {}); }, "checkBrowseMode"},
    {"GotoBookmark", [](SqlQuery *q) { q->last(); },
     [](SqlQuery *q) {
         const Bookmark b = q->getBookmark();
         // The bookmark is that of the current row, so going to it changes nothing, yet the link
         // is still told that the dataset changed.
         q->gotoBookmark(b);
     },
     "checkBrowseMode dataSetChanged"},
    {"Refresh", none, [](SqlQuery *q) { q->refresh(); }, "checkBrowseMode dataSetChanged"},
    {"Edit", none, [](SqlQuery *q) { q->edit(); }, "checkBrowseMode editingChanged recordChanged(-)"},
    {"Insert", none, [](SqlQuery *q) { q->insert(); }, "checkBrowseMode editingChanged dataSetChanged"},
    {"FieldAssignment", [](SqlQuery *q) { q->edit(); },
     [](SqlQuery *q) { q->fieldByName("name")->setValue(QStringLiteral("x")); }, "recordChanged(name)"},
    {"Post", editName, [](SqlQuery *q) { q->post(); }, "updateData checkBrowseMode editingChanged dataSetChanged"},
    {"Cancel", editName, [](SqlQuery *q) { q->cancel(); }, "checkBrowseMode editingChanged dataSetChanged"},
    {"NextPostsAPendingEdit", editName, [](SqlQuery *q) { q->next(); },
     "checkBrowseMode updateData updateData checkBrowseMode editingChanged dataSetChanged "
     "dataSetScrolled(1) dataSetChanged"},
    {"Delete", none, [](SqlQuery *q) { q->deleteRecord(); }, "checkBrowseMode dataSetChanged"},
    {"DisabledControlsHearOneChange", none,
     [](SqlQuery *q) {
         // Both moves stay silent while controls are disabled, including their checkBrowseMode.
         // enableControls then reports them as one dataSetChanged, with no scroll distance.
         q->disableControls();
         q->next();
         q->last();
         q->enableControls();
     },
     "dataSetChanged"},
    {"CloseWhileDisabled", none,
     [](SqlQuery *q) {
         // The dataset is closed by the time controls are enabled again, so the one delayed call
         // is activeChanged and not dataSetChanged.
         q->disableControls();
         q->close();
         q->enableControls();
     },
     "activeChanged"},
};

class DataLinkEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(DataLinkEvents, ArriveInThePlatformsOrder)
{
    dbtest::TestDatabase db(dbtest::Backend::SQLite);
    db.exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db.exec("INSERT INTO formats VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    SqlQuery *q = db.openTable("formats");
    auto *source = vcl::make<DataSource>(db.connection());
    source->setDataSet(q);
    GetParam().prepare(q);
    // Declared after db, the link is destroyed first, while the data source and the query still
    // exist.
    RecordingLink link;
    link.setDataSource(source);
    // Drops whatever attaching the link recorded, so that only the calls made by act are compared.
    link.calls.clear();
    GetParam().act(q);
    EXPECT_EQ(link.calls.join(u' '), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(DataSet, DataLinkEvents, ::testing::ValuesIn(kEvents),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(DataLink, FollowsItsSourceAndOutlivesIt)
{
    dbtest::TestDatabase db(dbtest::Backend::SQLite);
    db.exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    SqlQuery *q = db.openTable("formats");
    auto *source = vcl::make<DataSource>(db.connection());
    RecordingLink link;
    link.setDataSource(source);
    EXPECT_FALSE(link.active());
    source->setDataSet(q);
    EXPECT_TRUE(link.active());
    source->setEnabled(false);
    EXPECT_FALSE(link.active());
    source->setEnabled(true);
    source->free();
    // Freeing the source clears the link's pointer to it, so the link can be asked about its state
    // afterwards.
    EXPECT_EQ(link.dataSource(), nullptr);
    EXPECT_FALSE(link.active());
    // One call for each change of the active state: dataset set, source disabled, source enabled,
    // source freed. Attaching to a source without a dataset adds none, because the link was
    // inactive before and after.
    EXPECT_EQ(link.calls.join(u' '), "activeChanged activeChanged activeChanged activeChanged");
}

TEST(FieldDataLink, FindsAFieldByNameUntilTheDatasetCloses)
{
    dbtest::TestDatabase db(dbtest::Backend::SQLite);
    db.exec("CREATE TABLE formats (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    SqlQuery *q = db.openTable("formats");
    auto *source = vcl::make<DataSource>(db.connection());
    source->setDataSet(q);
    FieldDataLink link;
    link.setDataSource(source);
    // The name is matched without regard to case; the field keeps the spelling of the table's
    // column.
    link.setFieldName("NAME");
    ASSERT_NE(link.field(), nullptr);
    EXPECT_EQ(link.field()->fieldName(), "name");
    EXPECT_THROW(link.setFieldName("missing"), EDatabaseError);
    // A name that is not found leaves the link with no field at all; it does not fall back to the
    // earlier one.
    EXPECT_EQ(link.field(), nullptr);
    link.setFieldName("id");
    q->close();
    EXPECT_EQ(link.field(), nullptr) << "the fields go with the open dataset";
    q->open();
    // The link keeps the field name across the close and looks it up again on opening. Code must
    // fetch the field anew after a reopen and not hold on to the old pointer.
    EXPECT_EQ(link.field(), q->fieldByName("id"));
}

TEST(DataSource, PublishesItsDataSetAndTheQueryItsConnection)
{
    dbtest::TestDatabase db(dbtest::Backend::SQLite);
    db.exec("CREATE TABLE formats (id INTEGER PRIMARY KEY)");
    SqlQuery *q = db.openTable("formats");
    auto *source = vcl::make<DataSource>(db.connection());
    // Sets the property by its name at run time, and the check below reads it through the ordinary
    // getter, so both ways have to reach the same value.
    vcl::rtti::setObjectProp(source, "DataSet", q);
    EXPECT_EQ(source->dataSet(), q);
    // openTable has already tied the query to its connection, while its DataSource stays null
    // until it is set below.
    EXPECT_EQ(vcl::rtti::getObjectProp(q, "Connection"), db.connection());
    EXPECT_EQ(vcl::rtti::getObjectProp(q, "DataSource"), nullptr);
    vcl::rtti::setObjectProp(q, "DataSource", source);
    EXPECT_EQ(q->dataSource(), source);
    source->free();
    EXPECT_EQ(q->dataSource(), nullptr) << "the query forgets a data source that goes";
}

} // namespace
