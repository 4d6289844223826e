// tests/core/ppDBTest.cpp
// The data pipeline over an in-memory record source: traversal with every range kind, position
// flags, event order, detail skipping, linked master/detail traversal (sort orders, collations,
// null keys, a mis-sorted detail), link ranges, automatic fields, fields and autosearch criteria,
// master cycles and the pipeline list.
#include "core/ppDB.h"

#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Streams.h"
#include "tests/support/TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A record source held in memory, moving like the platform's datasets: BOF after First, EOF after
/// Last, and each only once a move runs into the end. Bookmarks use the high half of the handle,
/// so a handle cut to 32 bits would lose them all.
class TTestPipeline : public TppCustomDataPipeline
{
    VCL_CLASS(TTestPipeline, TppCustomDataPipeline)
public:
    // The place of a Column in columns is also the place of its value in each row, so the order of
    // the two must agree.
    struct Column
    {
        QString name;
        TppDataType type;
        int size;
    };
    QList<Column> columns;
    // One QVariantList for each record. A row shorter than the column list is allowed, as
    // GetFieldValue reads it with value(), which gives an invalid QVariant past the end.
    QList<QVariantList> rows;
    bool active = false;
    // Zero-based index into rows, or -1 when the source stands on no row.
    int current = -1;
    // Both flags start true, the state of an empty source. While active is false the getters
    // report true whatever these fields hold.
    bool bof = true;
    bool eof = true;
    // TppDataType values stored as int. A test inserts a type here to make IsDataTypeSupported
    // refuse it.
    QSet<int> unsupported;
    // When set, GetFieldNames returns false during field creation, having already emptied the
    // caller's list.
    bool failFieldNames = false;

    // Row 0 gives 1 << 32 and row 1 gives 2 << 32. The +1 keeps 0 free for the case of no current
    // row, which GetBookmark reports as 0.
    static TppBookmark bookmarkOf(int aRow) { return TppBookmark(aRow + 1) << 32; }

    bool GetDataBOF() override { return !active || bof; }
    bool GetDataEOF() override { return !active || eof; }
    // Opening an open source returns at once, so the position is kept. Otherwise the source stands
    // on row 0 with bof set, or on -1 with both flags set when there are no rows.
    void OpenDataSet() override
    {
        if (active)
            return;
        active = true;
        current = rows.isEmpty() ? -1 : 0;
        bof = true;
        eof = rows.isEmpty();
    }
    void CloseDataSet() override { active = false; }
    bool GetActive() const override { return active; }
    // The position and both flags are set before the inherited call, so whatever that call reads
    // from the source is already the new state.
    void DataFirst() override
    {
        current = rows.isEmpty() ? -1 : 0;
        bof = true;
        eof = rows.isEmpty();
        inherited::DataFirst();
    }
    void DataLast() override
    {
        // With no rows this yields -1, and bof and eof both become true, the same state DataFirst
        // leaves for an empty source.
        current = int(rows.size()) - 1;
        eof = true;
        bof = rows.isEmpty();
        inherited::DataLast();
    }
    // Moves by up to aDistance rows and returns the signed number really moved. With five rows and
    // current 2, a move of 2 lands on row 4 with eof still false; the next move of 1 has no room,
    // returns 0 and sets eof. From row 2 a move of -3 moves -2 and sets bof.
    int DataMoveBy(int aDistance) override
    {
        int moved = 0;
        // A move further in a direction that has already run out is refused and changes nothing,
        // and so is a distance of 0. Turning back from the end is allowed and clears the flag.
        if ((aDistance > 0 && !eof) || (aDistance < 0 && !bof)) {
            bof = eof = false;
            if (aDistance > 0) {
                const int room = int(rows.size()) - 1 - current;
                moved = qMin(aDistance, room);
                eof = aDistance > room;
            } else {
                // aDistance is negative here, so qMax picks the shorter step: from row 2, -3
                // against -2 gives -2, which lands on row 0.
                moved = qMax(aDistance, -current);
                bof = -aDistance > current;
            }
            current += moved;
        }
        return moved;
    }
    TppBookmark GetBookmark() override { return current < 0 ? 0 : bookmarkOf(current); }
    void FreeBookmark(TppBookmark) override {}
    // Reverses bookmarkOf: 2 << 32 gives row 1. Bookmark 0, or one that lost its high half, gives
    // -1, where GetFieldValue finds no value. Both flags are cleared even if the row is the first
    // or the last, since no move has run into an end.
    void GotoBookmark(TppBookmark aBookmark) override
    {
        current = int(aBookmark >> 32) - 1;
        bof = eof = false;
        inherited::GotoBookmark(aBookmark);
    }
    QString GetDataSetName() const override { return QStringLiteral("memory"); }
    // Returns the index of the first column whose name matches, or -1. The field getters turn -1
    // into dtNotKnown, size 0 or an invalid value.
    int column(const QString &aName) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (ppTextEqual(columns[i].name, aName))
                return i;
        return -1;
    }
    // The column list is handed out just while the pipeline is creating its fields; at other times
    // the inherited method answers.
    bool GetFieldNames(vcl::StringList &aList) override
    {
        if (!IsCreatingFields())
            return inherited::GetFieldNames(aList);
        aList.clear();
        if (failFieldNames)
            return false;
        for (const Column &c : std::as_const(columns))
            aList.add(c.name);
        return true;
    }
    TppDataType GetFieldDataType(const QString &aName) override
    {
        const int c = column(aName);
        return c < 0 ? dtNotKnown : columns[c].type;
    }
    int GetFieldSize(const QString &aName) override
    {
        const int c = column(aName);
        return c < 0 ? 0 : columns[c].size;
    }
    // One more than the size, so a test can tell the display width from the field length: size 4
    // gives width 5. An unknown name gives 1.
    int GetFieldDisplayWidth(const QString &aName) override { return GetFieldSize(aName) + 1; }
    bool IsDataTypeSupported(TppDataType aType) const override { return !unsupported.contains(int(aType)); }
    // The other value getters go through this one, so they share its rules: an unknown column, a
    // closed source or a position outside the rows reads as an invalid QVariant. NoRecords() is
    // asked as well because the cursor can stand on a real row while the pipeline's range is
    // empty, as with a detail that has no match for its master.
    QVariant GetFieldValue(const QString &aName) override
    {
        const int c = column(aName);
        if (c < 0 || !active || NoRecords() || current < 0 || current >= rows.size())
            return QVariant();
        return rows[current].value(c);
    }
    bool GetFieldIsNull(const QString &aName) override { return GetFieldValue(aName).isNull(); }
    double GetFieldAsDouble(const QString &aName) override { return GetFieldValue(aName).toDouble(); }
    QString GetFieldAsString(const QString &aName) override { return GetFieldValue(aName).toString(); }
    vcl::Object *GetFieldAsPicture(const QString &) override { return nullptr; }
    bool GetFieldIsCalculated(const QString &) override { return false; }
};
VCL_DEFINE_CLASS(TTestPipeline)

QVariantList values(std::initializer_list<QVariant> v) { return QVariantList(v); }

// Common base of the pipeline tests. The components made here are owned by form, so freeing it in
// TearDown releases whatever a test has not freed itself. An object made without an owner must be
// freed by the test.
class PipelineFixture : public ::testing::Test
{
protected:
    void SetUp() override { form = vcl::make<vcl::Component>(); }
    void TearDown() override { form->free(); }

    /// A pipeline named aName over rows of (id, name).
    TTestPipeline *pipeline(const QString &aName, const QList<QVariantList> &aRows,
                            const QList<TTestPipeline::Column> &aColumns = {{"id", dtInteger, 4}, {"name", dtString, 20}})
    {
        // The pipeline is returned closed, with no master and no links. The name matters to the
        // field tests, since the names of automatic fields begin with it.
        auto *p = vcl::make<TTestPipeline>(form);
        p->setName(aName);
        p->columns = aColumns;
        p->rows = aRows;
        return p;
    }
    // Rows run from (1, "r1") to (aCount, "rN"), so the id in a row is one more than its row
    // index.
    static QList<QVariantList> numbered(int aCount)
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= aCount; ++i)
            rows.append(values({i, QStringLiteral("r%1").arg(i)}));
        return rows;
    }
    // Joins aDetail to its master by one field pair; the master field comes first. SetParent is
    // what places the link among aDetail's links, while its owner stays form. The master itself is
    // set separately with SetMasterDataPipeline.
    TppMasterFieldLink *link(TppDataPipeline *aDetail, const QString &aMasterField, const QString &aDetailField)
    {
        auto *l = vcl::make<TppMasterFieldLink>(form);
        l->SetMasterFieldName(aMasterField);
        l->SetDetailFieldName(aDetailField);
        l->SetParent(aDetail);
        return l;
    }
    /// What the engine prints from a pipeline already positioned by First: the current record,
    /// then Next, until the end of the range.
    static QStringList walk(TppDataPipeline *p, const QString &aField = QStringLiteral("name"))
    {
        // An empty range must be recognised before the first read, because the loop records a
        // value before it asks whether the end was reached.
        QStringList seen;
        if (p->NoRecords())
            return seen;
        // LastRecord is asked after Next because it turns true on the step that finds no further
        // record. With r1 to r3 the third Next raises it, when r3 is already in the list. The
        // guard ends the loop after 100 values, so a range under test has to be shorter than that.
        for (int guard = 0; guard < 100; ++guard) {
            seen << p->GetFieldValue(aField).toString();
            p->Next();
            if (p->LastRecord())
                return seen;
        }
        // ADD_FAILURE does not leave the function, so the caller still compares the values
        // collected so far and shows them.
        ADD_FAILURE() << "the traversal did not end";
        return seen;
    }
    // For a pipeline that is positioned by its own First. A linked detail is positioned by its
    // master's moves, so the linked tests call walk on it directly.
    static QStringList traverse(TppDataPipeline *p, const QString &aField = QStringLiteral("name"))
    {
        p->First();
        return walk(p, aField);
    }

    vcl::Component *form = nullptr;
};

// ---- ranges --------------------------------------------------------------------------------------------

struct RangeCase
{
    const char *name;
    TppRangeBeginType begin;
    TppRangeEndType end;
    // Passed to SetRangeEndCount in each case; the cases that do not end with reCount hold 0.
    int count;
    QStringList expected;
    // The step MoveBy() must report once both ends of the range are set: -1 for ranges that begin
    // at the last record and for current to first, otherwise 1.
    int moveBy;
};
// GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure messages, so a case
// appears by its name instead of as a dump of its bytes.
void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

// Five records r1..r5; the current record when the report starts is r3.
const RangeCase kRanges[] = {
    {"FirstToLast", rbFirstRecord, reLastRecord, 0, {"r1", "r2", "r3", "r4", "r5"}, 1},
    {"FirstToCurrent", rbFirstRecord, reCurrentRecord, 0, {"r1", "r2", "r3"}, 1},
    {"FirstForThree", rbFirstRecord, reCount, 3, {"r1", "r2", "r3"}, 1},
    {"CountBeyondTheData", rbFirstRecord, reCount, 9, {"r1", "r2", "r3", "r4", "r5"}, 1},
    {"CountZeroIsEmpty", rbFirstRecord, reCount, 0, {}, 1},
    {"NegativeCountIsEmpty", rbFirstRecord, reCount, -4, {}, 1},
    {"LastToFirstWalksBackwards", rbLastRecord, reFirstRecord, 0, {"r5", "r4", "r3", "r2", "r1"}, -1},
    {"LastToCurrent", rbLastRecord, reCurrentRecord, 0, {"r5", "r4", "r3"}, -1},
    {"LastForTwo", rbLastRecord, reCount, 2, {"r5", "r4"}, -1},
    {"CurrentToLast", rbCurrentRecord, reLastRecord, 0, {"r3", "r4", "r5"}, 1},
    {"CurrentToFirst", rbCurrentRecord, reFirstRecord, 0, {"r3", "r2", "r1"}, -1},
    {"CurrentOnly", rbCurrentRecord, reCurrentRecord, 0, {"r3"}, 1},
    {"CurrentForTwo", rbCurrentRecord, reCount, 2, {"r3", "r4"}, 1},
};

// PipelineFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class Range : public PipelineFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(Range, TraversesTheRecordsOfTheRange)
{
    const RangeCase &c = GetParam();
    TTestPipeline *p = pipeline("ppData", numbered(5));
    p->SetRangeBegin(c.begin);
    p->SetRangeEnd(c.end);
    p->SetRangeEndCount(c.count);
    // Read before Open, so the direction has to follow from the two range ends alone.
    EXPECT_EQ(p->MoveBy(), c.moveBy);
    p->Open();
    // The report starts where the user left the source: on r3.
    p->DataMoveBy(2);
    // DataMoveBy moves the source itself, beneath the pipeline's own position handling, so the
    // flags are brought up to date here.
    p->UpdatePositionFlags();
    // The bookmark must be taken while the source still stands on r3. First moves it away, and the
    // ranges that begin or end at the current record then depend on this bookmark.
    p->SetCurrentRecordBookmark(p->GetBookmark());
    p->PrepareTraversal({p});

    // The first Next must report 1, the second 2 and so on. With five expected records the loop
    // below checks 1 to 4 and leaves out the Next that runs past the end.
    QList<int> recordNos;
    p->OnNext.bind([&](vcl::Object *) { recordNos << p->RecordNo(); });
    EXPECT_EQ(traverse(p), c.expected);
    // RecordNo counts in the traversal's direction, also when it walks backwards.
    for (int i = 0; i < recordNos.size() && i + 1 < c.expected.size(); ++i)
        EXPECT_EQ(recordNos[i], i + 1);
}

// The lambda turns the case name into the test name suffix, so names must be unique within the
// table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Pipeline, Range, ::testing::ValuesIn(kRanges),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PipelineFixture, CountRangeEndsWithTheSourceOnTheRecordAfterTheCount)
{
    TTestPipeline *p = pipeline("ppData", numbered(5));
    p->SetRangeEnd(reCount);
    p->SetRangeEndCount(3);
    p->Open();
    p->First();
    p->Next();
    p->Next();
    // Two steps from r1 lead to r3, which still belongs to the count of 3, so the end may not be
    // reported yet.
    EXPECT_FALSE(p->GetEOF());
    p->Next();
    // The third step leaves the count. The source has really moved on to r4, so a value read after
    // the end is that of a record outside the range; this is why walk asks for the end before it
    // reads again.
    EXPECT_TRUE(p->GetEOF());
    EXPECT_EQ(p->GetFieldValue("name").toString(), "r4");
}

struct LastCountCase
{
    const char *name;
    int count;
    // What TraversalCount must be after Last. A negative count gives 0, while a count beyond the
    // data is not cut down: 8 over five records stays 8.
    int traversalCount;
};
void PrintTo(const LastCountCase &c, std::ostream *os) { *os << c.name; }

// A stored count is an unchecked integer: Last must end whatever it holds.
const LastCountCase kLastCounts[] = {
    {"Negative", -1, 0}, {"VeryNegative", -2147483647, 0}, {"Zero", 0, 0}, {"Three", 3, 3}, {"BeyondTheData", 8, 8}};

class LastWithCount : public PipelineFixture, public ::testing::WithParamInterface<LastCountCase> {};

TEST_P(LastWithCount, EndsAndMarksTheLastRecord)
{
    TTestPipeline *p = pipeline("ppData", numbered(5));
    p->SetRangeEnd(reCount);
    p->SetRangeEndCount(GetParam().count);
    p->Open();
    // As the engine does when it restores a page's saved position.
    p->ExcludePositionFlags({TppPositionFlag::NoRecords});
    // NoRecords has just been cleared, so for a zero or negative count the flag no longer says
    // that the range is empty, and Last has to come to an end by the count alone.
    p->Last();
    EXPECT_EQ(p->TraversalCount(), GetParam().traversalCount);
    EXPECT_TRUE(p->LastRecord());
}

INSTANTIATE_TEST_SUITE_P(Pipeline, LastWithCount, ::testing::ValuesIn(kLastCounts),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PipelineFixture, EmptySourceHasNoRecordsAndFirstAndLastAnnounceNothing)
{
    TTestPipeline *p = pipeline("ppData", {});
    p->Open();
    // An open but empty source carries NoRecords and nothing else; it is marked neither first nor
    // last.
    EXPECT_EQ(p->PositionFlags(), TppPositionFlags({TppPositionFlag::NoRecords}));
    // One counter serves three events, so 0 at the end proves that none of them fired for First or
    // Last.
    int events = 0;
    p->OnFirst.bind([&](vcl::Object *) { ++events; });
    p->OnLast.bind([&](vcl::Object *) { ++events; });
    p->OnRecordPositionChange.bind([&](vcl::Object *) { ++events; });
    p->First();
    p->Last();
    EXPECT_EQ(events, 0);
    // The source returns an invalid QVariant here. GetFieldValues differs from GetFieldValue in
    // turning it into the empty value of the field's type, an empty string for this dtString
    // column.
    EXPECT_EQ(p->GetFieldValues("name"), QVariant(QString())) << "a null string field reads as ''";
}

TEST_F(PipelineFixture, BookmarksKeepTheirHighBits)
{
    TTestPipeline *p = pipeline("ppData", numbered(3));
    // The two bookmarks differ in the high half alone. A comparison cut to 32 bits would see 0 on
    // both sides and call them equal.
    const TppBookmark low = TppBookmark(1) << 32;
    const TppBookmark high = TppBookmark(2) << 32;
    EXPECT_EQ(p->CompareBookmarks(low, high), -1);
    EXPECT_EQ(p->CompareBookmarks(high, low), 1);
    EXPECT_EQ(p->CompareBookmarks(high, high), 0);
}

TEST_F(PipelineFixture, SetRecordNoLeavesALinkedPipelineAtItsLastRecordAlone)
{
    TTestPipeline *master = pipeline("ppMaster", numbered(2));
    TTestPipeline *detail = pipeline("ppDetail", numbered(2));
    detail->SetMasterDataPipeline(master);
    link(detail, "id", "id");
    // The flag is set by hand, with neither pipeline open, so the test depends on the link and the
    // flag and not on a traversal.
    detail->IncludePositionFlags({TppPositionFlag::LastRecord});
    const int before = detail->RecordNo();
    detail->SetRecordNo(7);
    EXPECT_EQ(detail->RecordNo(), before);
    // The same call with the same number now takes effect, which shows that the flag was what held
    // it back.
    detail->ExcludePositionFlags({TppPositionFlag::LastRecord});
    detail->SetRecordNo(7);
    EXPECT_EQ(detail->RecordNo(), 7);
}

// ---- events --------------------------------------------------------------------------------------------

struct EventCase
{
    const char *name;
    // Runs on an open pipeline of three records after First, once the listener and the event
    // handlers are in place.
    std::function<void(TTestPipeline *)> action;
    // The log in order of arrival. A plain number is an event id heard by the listener, n with a
    // number is a notify operation, and a name is one of the pipeline's own event properties.
    QStringList expected;
};
void PrintTo(const EventCase &c, std::ostream *os) { *os << c.name; }

// The pipeline is already open, so the Open case closes it first and its log begins with the six
// entries of Close. Prior likewise needs a Next before it, whose seven entries come first. In the
// pairs of property and number the property comes first, with one exception: 41 is logged before
// OnDataChange. First, Last and GotoBookmark expect no data change.
const EventCase kEvents[] = {
    {"Open", [](TTestPipeline *p) { p->Close(); p->Open(); }, {"73", "n2", "41", "OnDataChange", "OnClose", "47", "OnOpen", "46"}},
    {"First", [](TTestPipeline *p) { p->First(); }, {"OnRecordPositionChange", "37", "OnFirst", "42"}},
    {"Next",
     [](TTestPipeline *p) { p->Next(); },
     {"n2", "41", "OnDataChange", "OnRecordPositionChange", "37", "OnNext", "43"}},
    {"Prior",
     [](TTestPipeline *p) { p->Next(); p->Prior(); },
     {"n2", "41", "OnDataChange", "OnRecordPositionChange", "37", "OnNext", "43", "n2", "41", "OnDataChange",
      "OnRecordPositionChange", "37", "OnPrior", "44"}},
    {"Last", [](TTestPipeline *p) { p->Last(); }, {"OnRecordPositionChange", "37", "OnLast", "45"}},
    {"Close", [](TTestPipeline *p) { p->Close(); }, {"73", "n2", "41", "OnDataChange", "OnClose", "47"}},
    {"GotoBookmark",
     [](TTestPipeline *p) { p->GotoBookmark(TTestPipeline::bookmarkOf(1)); },
     {"OnGotoBookmark", "40", "OnRecordPositionChange", "37"}},
    {"Traversal", [](TTestPipeline *p) { p->DoOnTraversal(); }, {"OnTraversal", "39"}},
    {"ActiveChanged", [](TTestPipeline *p) { p->ActiveChanged(); }, {"n1", "36"}},
};

class PipelineEvents : public PipelineFixture, public ::testing::WithParamInterface<EventCase> {};

TEST_P(PipelineEvents, PropertyFirstThenNumberedEvent)
{
    TTestPipeline *p = pipeline("ppData", numbered(3));
    p->Open();
    // Called before anything is attached, so the moves of the set-up do not reach the log.
    p->First();
    QStringList log;
    auto *listener = vcl::make<TppCommunicator>(form);
    // Selects the event ids the listener wants to hear. No case expects 38, so its arrival would
    // make a case fail.
    for (int id : {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 73})
        listener->EventSet().set(size_t(id));
    listener->OnEventNotify = [&](TppCommunicator *, TppCommunicator *sender, int id, TraParamList *) {
        if (sender == p)
            log << QString::number(id);
    };
    listener->OnNotify = [&](TppCommunicator *, TppCommunicator *sender, TppNotifyOperation op) {
        // The n prefix keeps a notify operation apart from an event id with the same number.
        // Removal notices are left out of the log.
        if (sender == p && op != ppopRemove)
            log << QStringLiteral("n%1").arg(int(op));
    };
    p->AddEventNotify(listener);
    // Builds a handler for each property. The inner lambda copies name, because it outlives the
    // call to logAs, and refers to the one shared log so that all sources interleave in true
    // order.
    auto logAs = [&log](const char *name) { return [&log, name](vcl::Object *) { log << QString::fromLatin1(name); }; };
    p->OnClose.bind(logAs("OnClose"));
    p->OnDataChange.bind(logAs("OnDataChange"));
    p->OnFirst.bind(logAs("OnFirst"));
    p->OnGotoBookmark.bind(logAs("OnGotoBookmark"));
    p->OnLast.bind(logAs("OnLast"));
    p->OnNext.bind(logAs("OnNext"));
    p->OnOpen.bind(logAs("OnOpen"));
    p->OnPrior.bind(logAs("OnPrior"));
    p->OnRecordPositionChange.bind(logAs("OnRecordPositionChange"));
    p->OnTraversal.bind(logAs("OnTraversal"));

    GetParam().action(p);
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pipeline, PipelineEvents, ::testing::ValuesIn(kEvents),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PipelineFixture, DetailHearsEveryMoveOfItsMaster)
{
    TTestPipeline *master = pipeline("ppMaster", numbered(3));
    TTestPipeline *detail = pipeline("ppDetail", numbered(3));
    // A master is enough for the detail to hear its moves; no link is made, and the detail is not
    // even opened.
    detail->SetMasterDataPipeline(master);
    int heard = 0;
    detail->OnMasterRecordPositionChange.bind([&](vcl::Object *) { ++heard; });
    master->Open();
    master->First();
    master->Next();
    master->Next();
    // One for First and one for each Next. The handler was bound before Open, so the count also
    // shows that opening the master announces no move.
    EXPECT_EQ(heard, 3);
}

// ---- master/detail -------------------------------------------------------------------------------------

struct LinkCase
{
    const char *name;
    QList<QVariantList> master; // (id)
    QList<QVariantList> detail; // (masterId, name)
    // The direction in which the detail rows are already sorted. It is handed to the link; the
    // rows themselves are not sorted by it.
    TppSortOrderType order;
    bool caseSensitive;
    TppCollationType collation;
    QStringList expected; // per master record: its detail names joined by '+'
};
void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.name; }

// Gives the nested braces a definite type, so that {{1}, {2}} is read as two rows of one value
// each.
QList<QVariantList> rowsOf(std::initializer_list<QVariantList> rows) { return rows; }

// An empty string in expected stands for a master without details. In DescendingDetail the masters
// still run upwards, so the range of master 1 lies at the end of the detail rows and that of
// master 4 at the start. In the ordinal case "B" comes before "a" by character code, and "b"
// matches neither master.
const LinkCase kLinks[] = {
    {"Ascending",
     rowsOf({{1}, {2}, {3}, {4}}),
     rowsOf({{1, "a"}, {1, "b"}, {3, "c"}, {4, "d"}, {4, "e"}, {4, "f"}}),
     soAscending, false, ctANSI, {"a+b", "", "c", "d+e+f"}},
    {"DescendingDetail",
     rowsOf({{1}, {2}, {3}, {4}}),
     rowsOf({{4, "f"}, {4, "e"}, {4, "d"}, {3, "c"}, {1, "b"}, {1, "a"}}),
     soDescending, false, ctANSI, {"b+a", "", "c", "f+e+d"}},
    {"MasterWithoutAnyDetail", rowsOf({{7}, {8}}), rowsOf({{1, "a"}, {2, "b"}}), soAscending, false, ctANSI, {"", ""}},
    {"TextKeysIgnoringAsciiCase",
     rowsOf({{"A"}, {"b"}, {"C"}}),
     rowsOf({{"a", "x"}, {"a", "y"}, {"B", "z"}}),
     soAscending, false, ctASCII, {"x+y", "z", ""}},
    {"TextKeysIgnoringCaseLocaleAware",
     rowsOf({{"alpha"}, {"Beta"}}),
     rowsOf({{"ALPHA", "x"}, {"beta", "y"}}),
     soAscending, false, ctANSI, {"x", "y"}},
    {"TextKeysCaseSensitiveOrdinal",
     rowsOf({{"B"}, {"a"}}),
     rowsOf({{"B", "x"}, {"b", "no"}}),
     soAscending, true, ctASCII, {"x", ""}},
    {"NullKeysMatchEachOtherAndComeFirst",
     rowsOf({{QVariant()}, {1}}),
     rowsOf({{QVariant(), "n1"}, {QVariant(), "n2"}, {1, "one"}}),
     soAscending, false, ctANSI, {"n1+n2", "one"}},
    {"NumbersAgainstNumericText",
     rowsOf({{1}, {2}}),
     rowsOf({{"1", "a"}, {"2", "b"}}),
     soAscending, false, ctANSI, {"a", "b"}},
    // A detail source not sorted by the link field loses and misplaces records: the scan for 1
    // stops at the first key past it, and "b" is taken for part of 3's run. The detail source must
    // be sorted as the link compares.
    {"MisSortedDetailLosesRecords",
     rowsOf({{1}, {3}}),
     rowsOf({{1, "a"}, {3, "c"}, {1, "b"}}),
     soAscending, false, ctANSI, {"a", "c+b"}},
};

class LinkedTraversal : public PipelineFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedTraversal, DetailFollowsEachMasterRecord)
{
    const LinkCase &c = GetParam();
    // The key columns are declared dtString in each case, although many rows hold integers or
    // nulls.
    TTestPipeline *master = pipeline("ppMaster", c.master, {{"id", dtString, 10}});
    TTestPipeline *detail = pipeline("ppDetail", c.detail, {{"masterId", dtString, 10}, {"name", dtString, 10}});
    // Every master record prints, with or without details.
    detail->SetSkipWhenNoRecords(false);
    detail->SetMasterDataPipeline(master);
    TppMasterFieldLink *l = link(detail, "id", "masterId");
    l->SetDetailSortOrder(c.order);
    l->SetIsCaseSensitive(c.caseSensitive);
    l->SetCollationType(c.collation);
    // Needs both the master and at least one link. Without them the detail would not follow the
    // master and the walks below would mean nothing.
    ASSERT_TRUE(detail->IsLinked());
    master->Open();
    detail->Open();
    const QList<TppDataPipeline *> all = {master, detail};
    // Each pipeline is prepared with the full list once both are open and the links are complete.
    // A link added later would make the detail unready again.
    master->PrepareTraversal(all);
    detail->PrepareTraversal(all);

    QStringList perMaster;
    // Moving the master also places the detail at the start of its range, so walk(detail) follows
    // without a First of its own.
    master->First();
    for (int guard = 0; guard < 20 && !master->NoRecords(); ++guard) {
        // For a master without matches walk returns an empty list, which joins to an empty string,
        // so each master still takes one place in perMaster.
        perMaster << walk(detail).join(u'+');
        master->Next();
        // After the last master, Next raises LastRecord. Leaving here prevents the last master
        // from being recorded a second time.
        if (master->LastRecord())
            break;
    }
    EXPECT_EQ(perMaster, c.expected);

    // A second pass (earlier pages printed again) finds the same ranges through the range index.
    QStringList again;
    // Returning to the first master makes its record numbers repeat, and these are the keys under
    // which the detail's ranges were stored in the first pass.
    master->First();
    for (int guard = 0; guard < 20 && !master->NoRecords(); ++guard) {
        again << walk(detail).join(u'+');
        master->Next();
        if (master->LastRecord())
            break;
    }
    EXPECT_EQ(again, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pipeline, LinkedTraversal, ::testing::ValuesIn(kLinks),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PipelineFixture, DetailWithoutMatchesHasNoRecordsAndAnnouncesNoPosition)
{
    TTestPipeline *master = pipeline("ppMaster", rowsOf({{5}}), {{"id", dtInteger, 4}});
    TTestPipeline *detail = pipeline("ppDetail", rowsOf({{1, "a"}, {2, "b"}}), {{"masterId", dtInteger, 4}, {"name", dtString, 4}});
    detail->SetMasterDataPipeline(master);
    link(detail, "id", "masterId");
    master->Open();
    detail->Open();
    detail->PrepareTraversal({master, detail});
    int positions = 0;
    // Bound after both pipelines are open and prepared, so it counts nothing but what
    // master->First() causes in the detail.
    detail->OnRecordPositionChange.bind([&](vcl::Object *) { ++positions; });
    master->First();
    EXPECT_TRUE(detail->NoLinkRecords());
    // An exact comparison: besides NoRecords the detail may carry no first or last flag, although
    // its source is not empty.
    EXPECT_EQ(detail->PositionFlags(), TppPositionFlags({TppPositionFlag::NoRecords}));
    EXPECT_EQ(positions, 0);
    ASSERT_TRUE(detail->LinkRangeIndex());
    // The index is asked by the master's record number, not by its key value 5. That the range is
    // empty has been stored, which is different from its not being known yet.
    EXPECT_TRUE(detail->LinkRangeIndex()->IsRangeEmpty(master->RecordNo()));
}

TEST_F(PipelineFixture, ChangingTheLinksStopsLinkedPositioningUntilTheNextPreparation)
{
    TTestPipeline *master = pipeline("ppMaster", numbered(2));
    TTestPipeline *detail = pipeline("ppDetail", numbered(2));
    detail->SetMasterDataPipeline(master);
    link(detail, "id", "id");
    master->Open();
    detail->Open();
    detail->PrepareTraversal({master, detail});
    // Both the links and the preparation have to be in place before the detail can be positioned
    // by its master.
    EXPECT_TRUE(detail->LinkingReady());
    // A second link changes what counts as a match, so positions worked out with the first link
    // alone no longer hold.
    link(detail, "name", "name");
    EXPECT_FALSE(detail->LinkingReady());
    // The record number goes back to -1, the value for standing nowhere.
    EXPECT_EQ(detail->RecordNo(), -1);
    detail->PrepareTraversal({master, detail});
    EXPECT_TRUE(detail->LinkingReady());
}

struct SkipCase
{
    const char *name;
    bool skipFirst;
    bool skipSecond;
    // Rows of (masterId, name), sorted by masterId as the link requires.
    QList<QVariantList> firstDetail;
    QList<QVariantList> secondDetail;
    QStringList expected;
};
void PrintTo(const SkipCase &c, std::ostream *os) { *os << c.name; }

// A master is passed over when both details are empty and both ask for skipping. Master 1 has a
// record in the first detail alone and still prints, while 2 and 4 have none and drop out. In the
// last case the key 9 matches none of the masters 1 to 4.
const SkipCase kSkips[] = {
    // Details of masters 1..4: the first has records for 1 and 3, the second for 3 only.
    {"AllDetailsSkipPassesOverMastersWithoutDetails", true, true, rowsOf({{1, "a"}, {3, "c"}}), rowsOf({{3, "x"}}),
     {"r1", "r3"}},
    {"OneDetailKeepsEveryMaster", true, false, rowsOf({{1, "a"}, {3, "c"}}), rowsOf({{3, "x"}}), {"r1", "r2", "r3", "r4"}},
    {"NoMasterQualifies", true, true, rowsOf({{9, "a"}}), rowsOf({{9, "x"}}), {}},
};

class DetailSkipping : public PipelineFixture, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(DetailSkipping, MasterPassesOverRecordsWhoseDetailsAreAllEmpty)
{
    const SkipCase &c = GetParam();
    TTestPipeline *master = pipeline("ppMaster", numbered(4));
    const QList<TTestPipeline::Column> detailColumns = {{"masterId", dtInteger, 4}, {"name", dtString, 4}};
    TTestPipeline *first = pipeline("ppFirst", c.firstDetail, detailColumns);
    TTestPipeline *second = pipeline("ppSecond", c.secondDetail, detailColumns);
    for (TTestPipeline *d : {first, second}) {
        d->SetMasterDataPipeline(master);
        link(d, "id", "masterId");
        d->Open();
    }
    // The skip settings are in place before PrepareTraversal, and CheckDetailRecords is read after
    // it.
    first->SetSkipWhenNoRecords(c.skipFirst);
    second->SetSkipWhenNoRecords(c.skipSecond);
    master->Open();
    const QList<TppDataPipeline *> all = {master, first, second};
    for (TppDataPipeline *p : all)
        p->PrepareTraversal(all);
    // One detail that does not ask for skipping is enough to turn the check off for the master.
    EXPECT_EQ(master->CheckDetailRecords(), c.skipFirst && c.skipSecond);
    EXPECT_EQ(traverse(master), c.expected);
    if (c.expected.isEmpty()) {
        // The master has four rows, yet none qualifies, so it must report itself empty instead of
        // staying on a row whose details are missing.
        EXPECT_TRUE(master->NoRecords());
    }
}

INSTANTIATE_TEST_SUITE_P(Pipeline, DetailSkipping, ::testing::ValuesIn(kSkips),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PipelineFixture, SkippingEndsWhenAStepCannotMove)
{
    // A current-record range never moves; with empty details the skip must still end.
    TTestPipeline *master = pipeline("ppMaster", numbered(3));
    // The key 9 matches none of the masters 1 to 3, so each master position would be a reason to
    // go on skipping. The skip setting is left at its default, unlike in LinkedTraversal.
    TTestPipeline *detail = pipeline("ppDetail", rowsOf({{9, "x"}}), {{"masterId", dtInteger, 4}, {"name", dtString, 4}});
    detail->SetMasterDataPipeline(master);
    link(detail, "id", "masterId");
    // A step of 0 is set directly, without building a current-record range, so that Next would
    // stay on the same record.
    master->SetMoveBy(0);
    master->Open();
    detail->Open();
    master->PrepareTraversal({master, detail});
    detail->PrepareTraversal({master, detail});
    // That First returns at all is the main point here; the record number of 0 then shows that no
    // step was counted.
    master->First();
    EXPECT_EQ(master->RecordNo(), 0);
}

// ---- link ranges ---------------------------------------------------------------------------------------

TEST(LinkRangeIndex, KnownUnknownEmptyAndNegativeMasterRecords)
{
    TppLinkRangeIndex index;
    int value = 0;
    // A master record without an entry is answered with false, and value may then not be used.
    EXPECT_FALSE(index.GetBeginRecordNo(4, value));
    index.SetBeginRecordNo(4, 10);
    EXPECT_TRUE(index.GetBeginRecordNo(4, value));
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(index.GetEndRecordNo(4, value)) << "the end is not known yet";
    index.SetEndRecordNo(4, 12);
    EXPECT_TRUE(index.GetEndRecordNo(4, value));
    EXPECT_EQ(value, 12);

    // GetBeginRecordNo gives false for an empty range as well as for an unknown one, so a caller
    // has to ask IsRangeEmpty to tell the two apart.
    index.SetRangeEmpty(5);
    EXPECT_TRUE(index.IsRangeEmpty(5));
    EXPECT_FALSE(index.GetBeginRecordNo(5, value));
    EXPECT_FALSE(index.IsRangeEmpty(4));

    index.SetBeginRecordNo(-1, 3);
    // The three entries belong to the master records 4, 5 and -1.
    EXPECT_EQ(index.Count(), 3) << "a master standing nowhere makes an entry";
    EXPECT_FALSE(index.GetBeginRecordNo(-1, value)) << "but stores nothing";
    index.Clear();
    EXPECT_EQ(index.Count(), 0);
}

// ---- automatic fields ----------------------------------------------------------------------------------

TEST_F(PipelineFixture, AutoFieldsFollowTheSourceInOrderWithTypesAndNames)
{
    // The source has no rows; fields come from the columns alone.
    TTestPipeline *p = pipeline("ppCustomer", {}, {{"CustNo", dtInteger, 4}, {"Name", dtString, 30}, {"Notes", dtMemo, 0}});
    p->Open();
    ASSERT_EQ(p->GetFieldCount(), 3);
    TppField *custNo = p->GetField(0);
    // The name is the pipeline's name, then ppField, then the position counted from 1, though
    // GetField counts from 0.
    EXPECT_EQ(custNo->name(), "ppCustomerppField1");
    // The field belongs to the owner of the pipeline, not to the pipeline itself.
    EXPECT_EQ(custNo->owner(), form);
    EXPECT_EQ(custNo->FieldName(), "CustNo");
    EXPECT_EQ(custNo->FieldAlias(), "CustNo");
    EXPECT_EQ(custNo->DataType(), dtInteger);
    EXPECT_EQ(custNo->Alignment(), taRightJustify);
    EXPECT_EQ(custNo->FieldLength(), 4);
    // Taken from GetFieldDisplayWidth, which gives the size 4 plus 1, while FieldLength keeps the
    // 4.
    EXPECT_EQ(custNo->DisplayWidth(), 5);
    EXPECT_TRUE(custNo->Searchable());
    EXPECT_EQ(p->GetField(1)->name(), "ppCustomerppField2");
    EXPECT_EQ(p->GetField(1)->Alignment(), taLeftJustify);
    TppField *notes = p->GetField(2);
    // A memo field may be neither searched nor sorted, unlike the integer field above, which is
    // searchable.
    EXPECT_FALSE(notes->Searchable());
    EXPECT_FALSE(notes->Sortable());
    // Lookups by name and by alias both ignore case.
    EXPECT_EQ(p->GetFieldForName("NAME"), p->GetField(1));
    EXPECT_EQ(p->GetFieldForAlias("notes"), notes);
    EXPECT_EQ(p->IndexOfFieldName("notes"), 2);
    EXPECT_EQ(p->GetFieldDataType("Missing"), dtNotKnown);
    EXPECT_FALSE(p->FieldsNeedRebuild());
}

TEST_F(PipelineFixture, AFailedNameFetchLeavesNoFieldsAndTriesAgain)
{
    TTestPipeline *p = pipeline("ppData", numbered(1));
    p->failFieldNames = true;
    // The pipeline is still closed: asking for the count is enough to start building the fields.
    // The failed fetch leaves the rebuild pending, so the next request repeats it.
    EXPECT_EQ(p->GetFieldCount(), 0);
    EXPECT_TRUE(p->FieldsNeedRebuild());
    p->failFieldNames = false;
    // Two fields, from the default columns id and name.
    EXPECT_EQ(p->GetFieldCount(), 2);
}

TEST_F(PipelineFixture, AnUnsupportedTypeRaisesAndLeavesNoHalfMadeField)
{
    TTestPipeline *p = pipeline("ppData", {}, {{"a", dtString, 4}, {"pic", dtGraphic, 0}});
    p->unsupported.insert(dtGraphic);
    // Building starts with the count and reaches the second column, where the type is refused.
    try {
        p->GetFieldCount();
        FAIL() << "no error";
    } catch (const EInvalidPropertyError &e) {
        // The message names the class of the pipeline, so it depends on the class name registered
        // for TTestPipeline.
        EXPECT_EQ(e.message(), "DataType not supported by TTestPipeline");
    }
    // The second field would have carried this name, so finding nothing shows that it was removed
    // from the owner as well.
    EXPECT_EQ(form->findComponent("ppDatappField2"), nullptr);
    // The creating state has to end when an error leaves the building early. Were it left on,
    // GetFieldNames would keep answering as if fields were being made.
    EXPECT_FALSE(p->IsCreatingFields());
    EXPECT_THROW(p->CreateField("x", dtGraphic, 4), EInvalidPropertyError);
}

TEST_F(PipelineFixture, AliasForNameIsTheNameItselfWhileTheSourceIsClosed)
{
    TTestPipeline *p = pipeline("ppData", numbered(1));
    EXPECT_EQ(p->GetFieldAliasForName("name"), "name");
    p->Open();
    p->GetFieldForName("name")->SetFieldAlias("Customer name");
    EXPECT_EQ(p->GetFieldAliasForName("NAME"), "Customer name");
    EXPECT_EQ(p->GetFieldNameForAlias("customer NAME"), "name");
    // GetFieldValues looks the field up by its alias, while the source's GetFieldValue knows just
    // the column name.
    EXPECT_EQ(p->GetFieldValues("Customer name").toString(), "r1");
}

TEST_F(PipelineFixture, LinksStayApartFromFieldsAndAreStoredAfterThem)
{
    TTestPipeline *master = pipeline("ppMaster", numbered(1));
    TTestPipeline *p = pipeline("ppData", numbered(1));
    // With automatic creation off, the one field made by hand is the only one, and the source's
    // second column does not appear in the count.
    p->SetAutoCreateFields(false);
    p->CreateField("id", dtInteger, 4);
    p->SetMasterDataPipeline(master);
    TppMasterFieldLink *l = link(p, "id", "id");
    EXPECT_EQ(p->GetFieldCount(), 1);
    EXPECT_EQ(p->GetLinkCount(), 1);
    // The index counts among the links alone; the field made earlier does not shift it.
    EXPECT_EQ(l->Index(), 0);
    EXPECT_EQ(l->DataPipeline(), p);
    QList<vcl::Component *> stored;
    // Fields must be passed to the callback before links. The form is given as the root, being the
    // owner of both.
    p->getChildren([&](vcl::Component *c) { stored << c; }, form);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], p->GetField(0));
    EXPECT_EQ(stored[1], l);

    l->free();
    EXPECT_EQ(p->GetLinkCount(), 0);
    // The master is still set, so it is the lack of links that makes the pipeline unlinked.
    EXPECT_FALSE(p->IsLinked());
}

// ---- masters -------------------------------------------------------------------------------------------

TEST_F(PipelineFixture, AMasterThatWouldCloseACycleIsIgnored)
{
    TTestPipeline *a = pipeline("ppA", {});
    TTestPipeline *b = pipeline("ppB", {});
    TTestPipeline *c = pipeline("ppC", {});
    b->SetMasterDataPipeline(a);
    c->SetMasterDataPipeline(b);
    // The chain so far is c under b under a, so making c the master of a would close a ring. The
    // call raises no error and leaves the master unset.
    a->SetMasterDataPipeline(c);
    EXPECT_EQ(a->MasterDataPipeline(), nullptr);
    // A pipeline as its own master is the shortest ring and is refused in the same way.
    a->SetMasterDataPipeline(a);
    EXPECT_EQ(a->MasterDataPipeline(), nullptr);
    // The direct master of c is b, so HasMaster has to follow the chain upwards to find a.
    EXPECT_TRUE(c->HasMaster(a));
}

TEST_F(PipelineFixture, FreeingTheMasterDropsTheMasterAndTheLinks)
{
    TTestPipeline *master = pipeline("ppMaster", {});
    TTestPipeline *detail = pipeline("ppDetail", {});
    detail->SetMasterDataPipeline(master);
    link(detail, "id", "id");
    // The master leaves its owner when freed, so TearDown does not meet it again.
    master->free();
    EXPECT_EQ(detail->MasterDataPipeline(), nullptr);
    EXPECT_EQ(detail->GetLinkCount(), 0);
}

// ---- fields ----------------------------------------------------------------------------------------------

TEST_F(PipelineFixture, RenamingAFieldRenamesAnAliasThatFollowedTheName)
{
    auto *field = vcl::make<TppField>(form);
    field->SetFieldName("CustNo");
    EXPECT_EQ(field->FieldAlias(), "CustNo");
    // The alias still equals the old name and therefore moves along. After SetFieldAlias it
    // differs, and the later change to Id leaves it alone.
    field->SetFieldName("CustomerNo");
    EXPECT_EQ(field->FieldAlias(), "CustomerNo");
    field->SetFieldAlias("Customer");
    field->SetFieldName("Id");
    EXPECT_EQ(field->FieldAlias(), "Customer");
}

TEST_F(PipelineFixture, MandatoryAndShowAllValuesExcludeEachOther)
{
    auto *field = vcl::make<TppField>(form);
    field->SetMandatory(true);
    // The setting made last wins: turning one on turns the other off without an error.
    field->SetShowAllValues(true);
    EXPECT_FALSE(field->Mandatory());
    field->SetMandatory(true);
    EXPECT_FALSE(field->ShowAllValues());
}

TEST_F(PipelineFixture, FieldWithoutPipelineReadsEmptyValues)
{
    auto *field = vcl::make<TppField>(form);
    field->SetFieldName("x");
    EXPECT_TRUE(field->IsNull());
    EXPECT_EQ(field->AsString(), "");
    EXPECT_EQ(field->AsDouble(), 0);
    // Value gives an invalid QVariant, whereas AsString and AsDouble turn the missing value into
    // an empty string and 0.
    EXPECT_FALSE(field->Value().isValid());
    EXPECT_EQ(field->AsPicture(), nullptr);
}

TEST_F(PipelineFixture, DataTypeRefusedByThePipelineKeepsTheOldType)
{
    TTestPipeline *p = pipeline("ppData", numbered(1));
    p->unsupported.insert(dtBLOB);
    auto *field = vcl::make<TppField>(form);
    // The parent must be set first, because it is the pipeline that decides which types the field
    // may take.
    field->SetParent(p);
    field->SetDataType(dtMemo);
    EXPECT_THROW(field->SetDataType(dtBLOB), EInvalidPropertyError);
    EXPECT_EQ(field->DataType(), dtMemo);
}

TEST_F(PipelineFixture, ObsoleteVisibleIsReadAndNeverWritten)
{
    vcl::MemoryStream s;
    vcl::Writer w(s);
    // The stream is written by hand, since a field no longer writes Visible itself and could not
    // produce this input.
    w.writeSignature();
    w.writeStr("TppField");
    w.writeStr("ppField1");
    w.writeStr("FieldName");
    w.writeString("CustNo");
    w.writeStr("Visible");
    w.writeBoolean(false);
    // The three list ends close, in this order, the properties of the field, its children and the
    // list of components that readComponents goes through.
    w.writeListEnd();
    w.writeListEnd();
    w.writeListEnd();

    auto *target = vcl::make<vcl::Component>();
    // A new stream over the same bytes starts reading at the beginning.
    vcl::MemoryStream in(s.bytes());
    vcl::Reader r(in);
    r.readComponents(target, nullptr, nullptr);
    auto *field = dynamic_cast<TppField *>(target->findComponent("ppField1"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->FieldName(), "CustNo");

    vcl::MemoryStream out;
    vcl::Writer w2(out);
    // The writer needs the owner of the field as its root before it writes the component.
    w2.setRoot(target);
    w2.writeComponent(field);
    EXPECT_FALSE(out.bytes().contains("Visible"));
    target->free();
}

// ---- autosearch criteria ------------------------------------------------------------------------------

struct SearchValueCase
{
    const char *name;
    TppDataType type;
    const char *expression;
    const char *wildCard;
    // The number of values in the expression, which can be less than the three items compared.
    int count;
    // Items at or past count must read as an empty string, whatever the data type.
    QVariantList values; // items 0, 1, 2
};
void PrintTo(const SearchValueCase &c, std::ostream *os) { *os << c.name; }

// One trailing comma is dropped, so "a, b," gives two items and keeps the blank before b, while
// the empty item in "a,,b" counts. Quotes enclose an item just when the closing quote is followed
// by a comma or the end; otherwise they stay as text. The wildcard is appended unless the text
// already contains it. A time alone falls on 1899-12-30, day zero of the platform's dates. The
// number and date cases assume a locale with a decimal point and year-month-day order.
const SearchValueCase kSearchValues[] = {
    {"IntegerList", dtInteger, "10,20", "", 2, {qlonglong(10), qlonglong(20), QString("")}},
    {"NoTrimmingAndTrailingCommaDropped", dtString, "a, b,", "", 2, {QString("a"), QString(" b"), QString("")}},
    {"WildCardAppended", dtString, "abc", "%", 1, {QString("abc%"), QString(""), QString("")}},
    {"WildCardAlreadyTyped", dtString, "ab%c", "%", 1, {QString("ab%c"), QString(""), QString("")}},
    {"FloatWithLocalePoint", dtDouble, "1.5,2", "", 2, {1.5, 2.0, QString("")}},
    {"CurrencyKeepsFourDecimals", dtCurrency, "1.23456", "", 1, {1.2346, QString(""), QString("")}},
    {"DateByLocaleRules", dtDate, "1995-03-04", "", 1, {QDateTime(QDate(1995, 3, 4), QTime(0, 0)), QString(""), QString("")}},
    {"OtherTypesGiveEmptyText", dtBLOB, "x", "", 1, {QString(""), QString(""), QString("")}},
    {"EmptyExpression", dtInteger, "", "", 0, {QString(""), QString(""), QString("")}},
    {"EmptyMiddleItemKept", dtString, "a,,b", "", 3, {QString("a"), QString(""), QString("b")}},
    {"QuotedItemKeepsItsComma", dtString, "\"Smith, John\",Li", "", 2, {QString("Smith, John"), QString("Li"), QString("")}},
    {"DoubledQuoteInQuotedItem", dtString, "\"say \"\"hi\"\"\"", "", 1, {QString("say \"hi\""), QString(""), QString("")}},
    {"QuoteNotClosingAnItemIsText", dtString, "\"ab\"c,d", "", 2, {QString("\"ab\"c"), QString("d"), QString("")}},
    {"UnclosedQuoteIsText", dtString, "\"ab,c", "", 2, {QString("\"ab"), QString("c"), QString("")}},
    {"QuotedNumber", dtInteger, "\"7\",8", "", 2, {qlonglong(7), qlonglong(8), QString("")}},
    {"TimeAlone", dtTime, "13:05", "", 1, {QDateTime(QDate(1899, 12, 30), QTime(13, 5)), QString(""), QString("")}},
};

class SearchValues : public ::testing::TestWithParam<SearchValueCase> {};

TEST_P(SearchValues, SplitAtCommasAndConvertByType)
{
    const SearchValueCase &c = GetParam();
    // Made without an owner, so this test frees the field itself at the end.
    auto *field = vcl::make<TppAutoSearchField>();
    field->SetDataType(c.type);
    field->SetWildCard(QString::fromUtf8(c.wildCard));
    field->SetSearchExpression(QString::fromUtf8(c.expression));
    EXPECT_EQ(field->GetValueCount(), c.count);
    EXPECT_EQ(field->GetSearchValue(), c.values[0]);
    // Goes through three items in each case, also past the count, to check the empty answer there.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(field->GetSearchValues(i), c.values[i]) << "item " << i;
    field->free();
}

INSTANTIATE_TEST_SUITE_P(AutoSearch, SearchValues, ::testing::ValuesIn(kSearchValues),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(AutoSearchExpression, JoinedValuesSplitBackWhole)
{
    // The empty list and the list of one empty value both join to an empty expression, so they
    // cannot be told apart when split. The last list mixes a value that needs quoting, a quote
    // inside a value, and blanks that must survive.
    const QList<QStringList> lists = {
        {},
        {QString()},
        {QStringLiteral("1000"), QStringLiteral("2000")},
        {QStringLiteral("Smith, John"), QStringLiteral("\"quoted\""), QStringLiteral("plain")},
        {QStringLiteral(","), QStringLiteral("a\"b"), QStringLiteral(" x ")},
    };
    for (const QStringList &values : lists) {
        const QString expression = TppAutoSearchField::JoinSearchValues(values);
        // A single empty value is the empty expression, which holds no value.
        const QStringList expected = values == QStringList{QString()} ? QStringList() : values;
        EXPECT_EQ(TppAutoSearchField::SplitSearchExpression(expression), expected) << expression.toStdString();
    }
    // Values without commas or a leading quote are written as they always were.
    EXPECT_EQ(TppAutoSearchField::JoinSearchValues({QStringLiteral("a\"b"), QStringLiteral("c")}),
              QStringLiteral("a\"b,c"));
}

TEST(AutoSearchConversion, TextThatIsNoValueRaisesTheConversionError)
{
    auto *field = vcl::make<TppAutoSearchField>();
    // One field is given a new type before each attempt, and the text is converted by the type set
    // at that moment.
    field->SetDataType(dtInteger);
    EXPECT_THROW(field->ConvertSearchText("ten"), vcl::EConvertError);
    field->SetDataType(dtDouble);
    EXPECT_THROW(field->ConvertSearchText("1,5x"), vcl::EConvertError);
    field->SetDataType(dtDateTime);
    EXPECT_THROW(field->ConvertSearchText("yesterday"), vcl::EConvertError);
    field->free();
}

struct OperatorCase
{
    const char *name;
    TppSearchOperatorType op;
    // Expected for dtDate, dtTime and dtDateTime; otherText is expected for the string, integer
    // and currency types. Both are read as UTF-8.
    const char *dateText;
    const char *otherText;
};
void PrintTo(const OperatorCase &c, std::ostream *os) { *os << c.name; }

// The wording differs by type for the six comparisons at the top. From Like onwards both columns
// hold the same text.
const OperatorCase kOperators[] = {
    {"Equal", soEqual, "是", "等于"},
    {"NotEqual", soNotEqual, "不为", "不等于"},
    {"LessThan", soLessThan, "在之前", "小于"},
    {"LessThanOrEqualTo", soLessThanOrEqualTo, "等于或之前", "小等于"},
    {"GreaterThan", soGreaterThan, "之后", "大于"},
    {"GreaterThanOrEqualTo", soGreaterThanOrEqualTo, "等于或之后", "大等于"},
    {"Like", soLike, "以开始", "以开始"},
    {"NotLike", soNotLike, "不为开始内容", "不为开始内容"},
    {"Between", soBetween, "在之间", "在之间"},
    {"NotBetween", soNotBetween, "不在之间", "不在之间"},
    {"InList", soInList, "匹配列表中的一个值", "匹配列表中的一个值"},
    {"NotInList", soNotInList, "不匹配列表中的任何数值", "不匹配列表中的任何数值"},
    {"Blank", soBlank, "为空", "为空"},
    {"NotBlank", soNotBlank, "不为空", "不为空"},
};

class OperatorText : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(OperatorText, DateTypesUseTheDateWording)
{
    auto *field = vcl::make<TppAutoSearchField>();
    field->SetSearchOperator(GetParam().op);
    // The operator is set once and just the type changes, so the text has to be worked out from
    // the current type at each call.
    for (TppDataType t : {dtDate, dtTime, dtDateTime}) {
        field->SetDataType(t);
        EXPECT_EQ(field->GetOperatorText(), QString::fromUtf8(GetParam().dateText));
    }
    for (TppDataType t : {dtString, dtInteger, dtCurrency}) {
        field->SetDataType(t);
        EXPECT_EQ(field->GetOperatorText(), QString::fromUtf8(GetParam().otherText));
    }
    field->free();
}

INSTANTIATE_TEST_SUITE_P(AutoSearch, OperatorText, ::testing::ValuesIn(kOperators),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(AutoSearchDescription, FirstCriterionThenFollowingOnesAndAnyValue)
{
    auto *field = vcl::make<TppAutoSearchField>();
    field->SetFieldName("Name");
    field->SetFieldAlias("Customer");
    field->SetSearchOperator(soEqual);
    field->SetSearchExpression("Smith");
    field->SetFirstField(true);
    // The sentence uses the alias, not the field name, and joins a fixed English frame to the
    // operator text and the expression.
    EXPECT_EQ(field->GetDescription(), QString::fromUtf8("Show all data where the Customer 等于 Smith"));
    field->SetFirstField(false);
    // With all values shown, the operator and the expression Smith both disappear from the
    // sentence, although they are still set on the field.
    field->SetShowAllValues(true);
    EXPECT_EQ(field->GetDescription(), QString::fromUtf8("and the Customer 有任意值"));
    field->free();
}

TEST(AutoSearchChange, EveryCriterionChangeIsAnnounced)
{
    auto *field = vcl::make<TppAutoSearchField>();
    int changes = 0;
    field->OnChange.bind([&](vcl::Object *sender) {
        EXPECT_EQ(sender, field);
        ++changes;
    });
    field->SetMandatory(true);
    // This also turns Mandatory off, as the two exclude each other, yet it must be announced as
    // one change and not two.
    field->SetShowAllValues(true);
    field->SetFieldName("x");
    field->SetSearchExpression("1");
    field->SetSearchOperator(soBetween);
    field->SetDataPipelineName("ppData");
    field->DisableCriteria();
    // One for each of the seven calls above, DisableCriteria included.
    EXPECT_EQ(changes, 7);
    EXPECT_FALSE(field->CriteriaEnabled());
    // While this flag is set the setters keep quiet. It is cleared again before the field is
    // freed.
    field->setStateFlag(vcl::csReading);
    field->SetSearchExpression("2");
    EXPECT_EQ(changes, 7) << "reading a template changes nothing the dialog must hear about";
    field->clearStateFlag(vcl::csReading);
    field->free();
}

// ---- pipeline list -------------------------------------------------------------------------------------

TEST_F(PipelineFixture, ListHoldsVisiblePipelinesOfTheOwnerThenOfTheMainWindow)
{
    TTestPipeline *own = pipeline("ppDBPipeline1", {});
    TTestPipeline *hidden = pipeline("ppHidden", {});
    hidden->SetVisible(false);
    // Stands in the role of the main window without belonging to form, so the test has to free it
    // itself.
    vcl::Component *mainWindow = vcl::make<vcl::Component>();
    auto *other = vcl::make<TTestPipeline>(mainWindow);
    other->setName("ppOther");
    auto *sameUserName = vcl::make<TTestPipeline>(mainWindow);
    sameUserName->setName("ppTwin");
    // Two pipelines now share a user name, which lets the lookup below show which of them is found
    // first.
    sameUserName->SetUserName(own->GetUserName());
    // The main form is shared by the whole process, so the old one is kept and put back before the
    // first expectation.
    vcl::Component *previousMain = vcl::Application::mainForm();
    vcl::Application::setMainForm(mainWindow);

    // The list is filled here, while mainWindow is the main form; restoring the old one afterwards
    // does not change what it holds.
    TppDataPipelineList list(own);
    vcl::Application::setMainForm(previousMain);
    // The owner's pipeline, ppOther and ppTwin. Data modules and open forms are searched too, so
    // one left behind by another test could change this number.
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.FindByName("PPDBPIPELINE1"), own);
    EXPECT_EQ(list.FindByName("ppHidden"), nullptr) << "an invisible pipeline never resolves";
    EXPECT_EQ(list.FindByName("ppOther"), other);
    EXPECT_EQ(list.FindByUserName(own->GetUserName()), own) << "the owner's pipeline comes first";
    // The order is the owner's pipeline at 0, then those of the main window as they were created.
    EXPECT_EQ(list.GetPipeline(2), sameUserName);
    mainWindow->free();
}

TEST_F(PipelineFixture, ListTakesThePipelinesOfEveryDataModuleAndEveryOpenFormAfterTheOwners)
{
    TTestPipeline *own = pipeline("ppDBPipeline1", {});
    // A form opened first, then a data module: data modules come before forms.
    auto *form = vcl::make<vcl::Form>();
    // This local form hides the fixture's member of the same name; own still belongs to the
    // member, onForm to the local one.
    form->setName("frmOrders");
    auto *onForm = vcl::make<TTestPipeline>(form);
    onForm->setName("ppOnForm");
    vcl::Component *module = vcl::make<vcl::Component>();
    module->setName("dmData");
    // A data module is a plain component here, so it has to be registered with the application
    // before the list can find it.
    vcl::Application::addGlobalComponent(module);
    auto *inModule = vcl::make<TTestPipeline>(module);
    inModule->setName("ppInModule");

    TppDataPipelineList list(own);
    QStringList names;
    // Just the three pipelines of this test are picked out, so others in the list do not disturb
    // the comparison of the order.
    for (int i = 0; i < list.count(); ++i)
        if (list.GetPipeline(i) == own || list.GetPipeline(i) == onForm || list.GetPipeline(i) == inModule)
            names.append(list.GetPipeline(i)->name());
    EXPECT_EQ(names, QStringList({QStringLiteral("ppDBPipeline1"), QStringLiteral("ppInModule"), QStringLiteral("ppOnForm")}));
    // Taken out of the application's list before it is freed, so that no pointer to a freed module
    // stays there.
    vcl::Application::removeGlobalComponent(module);
    module->free();
    // The list still holds the pipelines that went with the module and the form, so it may not be
    // read again until Refresh has rebuilt it.
    form->free();
    // A closed form's pipelines are gone from the next refresh.
    list.Refresh();
    EXPECT_EQ(list.FindByName("ppOnForm"), nullptr);
}

} // namespace
