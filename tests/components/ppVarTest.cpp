// tests/components/ppVarTest.cpp
// Value components over the orders table: exact sums, the aggregates of the DB calc, look-ahead
// totals printed in a group's header equal to the totals at its end (first pass updating what is
// already on the page, second pass filling from the list), variables in calculation order with
// reset before calculation and their page records (text included), system variables and the older
// calc with its stored field type.
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppComm.h"
#include "core/ppGroup.h"
#include "core/ppRTTI.h"
#include "core/ppTmplat.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace comptest;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- exact sums ------------------------------------------------------------------------------------------

TEST(ExactSums, MoneyAndWholeNumbersAddUpWithoutDrift)
{
    // The sums are compared with EXPECT_EQ and no tolerance, which is the point of the test: 0.1
    // has no exact binary form, so a plain double loop would end slightly off 10000. The third
    // sum, 3000000000 times 100000, is 3e14 and stays below 2^53, so its double is exact too.
    TppExactSum cents;
    TppExactSum tenths;
    TppExactSum whole;
    for (int i = 0; i < 100000; ++i) {
        cents.Add(12.34);
        tenths.Add(0.1);
        whole.AddInteger(3000000000LL);
    }
    EXPECT_EQ(cents.Value(), 1234000.0);
    EXPECT_EQ(tenths.Value(), 10000.0);
    EXPECT_EQ(whole.Value(), 300000000000000.0);

    // Finer fractions fall back to a compensated sum, still the nearest double.
    TppExactSum thirds;
    for (int i = 0; i < 3000; ++i)
        thirds.Add(1.0 / 3.0);
    // One third has no finite decimal form, so this is the one sum here compared with a tolerance.
    EXPECT_NEAR(thirds.Value(), 1000.0, 1e-9);

    // A value brought back from a page record goes on exactly.
    TppExactSum restored;
    // SetValue starts a fresh sum from a plain double, and the next Add must still be exact:
    // 1234000 + 0.66 gives 1234000.66 with no tolerance.
    restored.SetValue(cents.Value());
    restored.Add(0.66);
    EXPECT_EQ(restored.Value(), 1234000.66);
}

TEST(ExactSums, EveryIntegerAndDecimalKindIsANumber)
{
    // The three outputs are reused from call to call, so after each call only those that the case
    // is about are checked.
    double number = 0;
    bool whole = false;
    qint64 integer = 0;
    // 9007199254740993 is 2^53 + 1, the first whole number a double can't hold. It survives only
    // in the integer output, so the test reads that one together with the whole flag and leaves
    // number alone.
    EXPECT_TRUE(ppVariantToNumber(QVariant(qint64(9007199254740993LL)), number, whole, integer));
    EXPECT_TRUE(whole);
    EXPECT_EQ(integer, 9007199254740993LL);
    EXPECT_TRUE(ppVariantToNumber(QVariant(quint8(200)), number, whole, integer));
    EXPECT_EQ(number, 200);
    EXPECT_TRUE(ppVariantToNumber(QVariant(QStringLiteral("1234.50")), number, whole, integer));
    EXPECT_EQ(number, 1234.5);
    // A date becomes its day count in the VCL manner, where day 0 is 30 December 1899: 31 December
    // is 1 and 1 January 1900 is 2.
    EXPECT_TRUE(ppVariantToNumber(QVariant(QDate(1900, 1, 1)), number, whole, integer));
    EXPECT_EQ(number, 2);
    // A null variant and a text that doesn't parse are told apart from zero by the false result,
    // so callers must look at it before using the outputs.
    EXPECT_FALSE(ppVariantToNumber(QVariant(), number, whole, integer));
    EXPECT_FALSE(ppVariantToNumber(QVariant(QStringLiteral("abc")), number, whole, integer));
}

TEST(LookAheadKeys, ResetAndPageKeysAreEightWide)
{
    // Both numbers are padded with spaces on the left to eight places. A space sorts before any
    // digit, so comparing such keys as strings orders them as numbers, up to eight digits.
    EXPECT_EQ(ppLookAheadKey(QString(), 3, 0), QStringLiteral("       3|       0"));
    // The first argument goes in front unchanged. The width is a minimum and not a limit: the nine
    // digits of 123456789 are kept whole, since cutting them could make two different keys equal.
    EXPECT_EQ(ppLookAheadKey(QStringLiteral("       2|"), 123456789, 1), QStringLiteral("       2|123456789|       1"));
}

// ---- DB calc -------------------------------------------------------------------------------------------------

class DBCalcs : public ReportFixture
{
protected:
    void SetUp() override
    {
        // The base fixture runs first because the database and its pipeline are built on the form
        // it provides.
        ReportFixture::SetUp();
        db = std::make_unique<OrdersDatabase>(form);
        pipeline = db->pipeline(QStringLiteral("ppDBPipeline1"));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the database is released while the form it was built on is still
        // in the base fixture's hands.
        db.reset();
        ReportFixture::TearDown();
    }
    // Without aBand the calc lands on the fixture's own band, the one the tests generate through
    // band->Generate().
    TppDBCalc *addCalc(const QString &aName, const QString &aField, TppDBCalcType aType, TppBand *aBand = nullptr)
    {
        auto *calc = add<TppDBCalc>(aName, aBand);
        calc->SetDataPipeline(pipeline);
        calc->SetDataField(aField);
        calc->SetDBCalcType(aType);
        return calc;
    }
    /// Moves to record aId (1-based), then the engine tells of the traversal.
    void traverse(int aId)
    {
        // Starts from the first record every time, so the result doesn't depend on where the
        // pipeline stood: traverse(3) is First, Next, Next. The records passed on the way raise no
        // traversal event here, so calcs see one event per call.
        pipeline->First();
        for (int i = 1; i < aId; ++i)
            pipeline->Next();
        // Moving the report's own pipeline outside a running print resets its engine; a print in
        // progress keeps its pass.
        report->Engine()->IncludeEngineState(passState);
        // This event is what makes the calcs compute. It goes out after the move, so they read the
        // field values of record aId.
        report->Engine()->SendEventNotify(report->Engine(), ciEngineTraversal, nullptr);
    }
    /// The text of aCalc's draw commands on the page, in page order.
    QStringList printed(const TppComponent *aCalc) const
    {
        QStringList result;
        for (TppDrawText *t : texts())
            if (t->TextComponent() == aCalc)
                result.append(t->Text());
        return result;
    }
    std::unique_ptr<OrdersDatabase> db;
    TppDBPipeline *pipeline = nullptr;
    /// The pass the engine is in while records are traversed.
    uint16_t passState = 0;
};

struct AggregateCase
{
    const char *name;
    const char *field;
    TppDBCalcType type;
    const char *text;
};

const AggregateCase kAggregates[] = {
    // amount: 12.5, 0, 1234.5, -3, null.
    {"SumOfAmounts", "amount", dcSum, "1244"},
    {"CountCountsNullsToo", "amount", dcCount, "5"},
    {"MinimumTakesTheNullAsZero", "amount", dcMinimum, "-3"},
    {"Maximum", "amount", dcMaximum, "1234.5"},
    {"AverageOverFiveRecords", "amount", dcAverage, "248.8"},
    // qty is an INTEGER column: 64-bit values that must count as numbers.
    {"SumOfAnIntegerColumn", "qty", dcSum, "11"},
    {"MaximumOfAnIntegerColumn", "qty", dcMaximum, "7"},
    {"CountWithoutAField", "", dcCount, "5"},
};

class DBCalcAggregates : public DBCalcs, public ::testing::WithParamInterface<AggregateCase> {};

TEST_P(DBCalcAggregates, OverTheWholeTable)
{
    // Init comes before the first record, and the text is read while the Printing object is still
    // alive. The table's order matters to none of these aggregates, but each record must be
    // traversed exactly once.
    const AggregateCase &c = GetParam();
    TppDBCalc *calc = addCalc(QStringLiteral("ppDBCalc1"), QString::fromUtf8(c.field), c.type);
    Printing printing(report);
    calc->Init();
    for (int id = 1; id <= 5; ++id)
        traverse(id);
    EXPECT_EQ(calc->GetText(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Components, DBCalcAggregates, ::testing::ValuesIn(kAggregates));

TEST_F(DBCalcs, AverageOfNothingIsZeroOrBlankAndTheDesignerShowsTheAggregate)
{
    TppDBCalc *calc = addCalc(QStringLiteral("ppDBCalc1"), QStringLiteral("amount"), dcAverage);
    {
        Printing printing(report);
        calc->Init();
        // No record has been traversed, so the count is 0. The average has to come out as 0
        // without a division by that count.
        EXPECT_EQ(calc->GetText(), QStringLiteral("0"));
        calc->SetBlankWhenZero(true);
        EXPECT_EQ(calc->GetText(), QString());
    }
    calc->SetUserName(QStringLiteral("DBCalc1"));
    // Outside the printing block the description names the component, the aggregate (here
    // "average") and the field in brackets. With no field, as for the count further down, an
    // asterisk takes the field's place.
    EXPECT_EQ(calc->GetDescription(), QStringLiteral("DBCalc1: 平均值(amount)"));
    calc->SetDataField(QString());
    calc->SetDBCalcType(dcCount);
    EXPECT_EQ(calc->GetDescription(), QStringLiteral("DBCalc1: 数量(*)"));
}

TEST_F(DBCalcs, TurningLookAheadOnNeedsTwoPassesAndAOnePassReportMakesNoList)
{
    TppDBCalc *calc = addCalc(QStringLiteral("ppDBCalc1"), QStringLiteral("amount"), dcSum);
    // Without look-ahead, preparing for generation leaves the list null, so code that uses the
    // list has to allow for that.
    calc->BeforeFirstGeneration();
    EXPECT_EQ(calc->LookAheadList(), nullptr);
    calc->SetLookAhead(true);
    EXPECT_EQ(report->PassSetting(), psTwoPass);
    calc->SetLookAhead(false);
    EXPECT_EQ(report->PassSetting(), psTwoPass) << "turning it off does not switch back";
    report->SetPassSetting(psOnePass);
    calc->SetLookAhead(true);
    // Set again because turning look-ahead on in the line before has just switched the report back
    // to two passes. Only in this order does the calc meet look-ahead and one pass together, and
    // then it makes no list.
    report->SetPassSetting(psOnePass);
    calc->BeforeFirstGeneration();
    EXPECT_EQ(calc->LookAheadList(), nullptr);
}

TEST_F(DBCalcs, GroupTotalsPrintedInTheHeaderEqualTheTotalsAtTheGroupsEnd)
{
    auto *group = vcl::make<TppGroup>(form);
    group->setName(QStringLiteral("ppGroup1"));
    group->SetReport(report);
    auto *footer = vcl::make<TstBand>(form);
    footer->setName(QStringLiteral("ppFooterBand1"));
    footer->SetReport(report);
    // The same sum twice, differing in place and look-ahead: ahead sits on the band generated
    // before a group's records, total on the footer generated after them. Their printed texts must
    // agree group by group.
    TppDBCalc *ahead = addCalc(QStringLiteral("ppDBCalc1"), QStringLiteral("amount"), dcSum);
    TppDBCalc *total = addCalc(QStringLiteral("ppDBCalc2"), QStringLiteral("amount"), dcSum, footer);
    ahead->SetResetGroup(group);
    total->SetResetGroup(group);
    ahead->SetLookAhead(true);
    ASSERT_EQ(report->PassSetting(), psTwoPass);

    // By amount the groups come to 12.5 + 0 = 12.5, 1234.5 - 3 = 1231.5, and a single null, which
    // totals 0.
    const QList<QList<int>> groups = {{1, 2}, {3, 4}, {5}};
    Printing printing(report);
    auto runPass = [&](bool aFirst) {
        TppCustomEngine *engine = report->Engine();
        // Both pass flags are cleared before one is set, so the engine is never in two passes at
        // once.
        engine->ExcludeEngineState(esFirstPass | esSecondPass);
        engine->IncludeEngineState(aFirst ? esFirstPass : esSecondPass);
        // Without this the second pass would add its texts to those of the first, and printed()
        // would return six entries per calc in place of three.
        page()->ClearDrawCommands();
        ahead->Init();
        total->Init();
        for (int g = 0; g < groups.size(); ++g) {
            group->SetBreakNo(g);
            // Generated before any record of the group, when the calc itself can't know the total
            // yet.
            band->Generate();
            for (int id : groups.at(g))
                traverse(id);
            footer->Generate();
            // The break is announced only after the footer has printed. Both calcs reset with this
            // group, so an earlier event would empty the totals before they are drawn.
            group->SendEventNotify(group, ciGroupAfterGroupBreak, nullptr);
        }
    };
    // Called once, ahead of both passes: the list made here is filled in the first pass and read
    // in the second, so it must outlive the Init calls that begin each pass. EndReport closes the
    // run after the second.
    ahead->BeforeFirstGeneration();
    ASSERT_NE(ahead->LookAheadList(), nullptr);
    runPass(true);
    const QStringList totals = printed(total);
    EXPECT_EQ(totals, (QStringList{QStringLiteral("12.5"), QStringLiteral("1231.5"), QStringLiteral("0")}));
    // The headers printed before their records took the final totals as the records went by.
    EXPECT_EQ(printed(ahead).mid(0, 2), totals.mid(0, 2));
    // One entry for each group, the group with nothing but a null amount included.
    EXPECT_EQ(ahead->LookAheadList()->Count(), 3);

    runPass(false);
    // Now all three headers are compared, not just two, and also with the first pass's totals: the
    // second pass must start from zero again and not carry sums over.
    EXPECT_EQ(printed(ahead), printed(total));
    EXPECT_EQ(printed(ahead), totals);
    ahead->EndReport();
}

TEST_F(DBCalcs, PlacedOnAGroupBandInTheDesignerItResetsWithThatGroup)
{
    auto *group = vcl::make<TppGroup>(form);
    group->setName(QStringLiteral("ppGroup1"));
    group->SetReport(report);
    auto *groupFooter = vcl::make<TppGroupFooterBand>(form);
    groupFooter->setName(QStringLiteral("ppGroupFooterBand1"));
    groupFooter->SetGroup(group);
    TppDBCalc *calc = addCalc(QStringLiteral("ppDBCalc1"), QStringLiteral("amount"), dcSum);
    calc->SetBand(groupFooter);
    // The calc is on the group's band already, but a move made outside the designer leaves the
    // reset group as it was.
    EXPECT_EQ(calc->ResetGroup(), nullptr) << "only while designing";
    calc->IncludeState(ppcsDesignControls);
    // The calc still stands on the group footer, so it is taken off first. That makes the next
    // call a real change of band, now in design state.
    calc->SetBand(band);
    calc->SetBand(groupFooter);
    EXPECT_EQ(calc->ResetGroup(), group);
    calc->SetBand(band);
    // While designing, leaving the group's band also drops the group, so no reset stays tied to a
    // group the calc has moved away from.
    EXPECT_EQ(calc->ResetGroup(), nullptr);
    calc->ExcludeState(ppcsDesignControls);
}

TEST_F(DBCalcs, APageRecordBringsBackCountAndValue)
{
    TppDBCalc *calc = addCalc(QStringLiteral("ppDBCalc1"), QStringLiteral("amount"), dcAverage);
    vcl::MemoryStream stream;
    calc->SetCacheStream(&stream);
    calc->SetCachePosition(0);
    // Position 0 and a count of 1 lay out room for page 1 alone, the only page saved and restored
    // here.
    calc->SetCacheCount(1);
    Printing printing(report);
    calc->Init();
    traverse(1);
    traverse(2);
    calc->SaveToCache(1);
    // The distance between neighbouring records is the size of one, so this pins the layout of a
    // DB calc's page record to 32 bytes.
    EXPECT_EQ(calc->CacheRecordOffset(2) - calc->CacheRecordOffset(1), 32);
    traverse(3);
    // Three records by now: (12.5 + 0 + 1234.5) / 3 = 415.666666666667, shown with fifteen
    // significant digits.
    EXPECT_EQ(calc->GetText(), QStringLiteral("415.666666666667"));
    calc->RestoreFromCache(1);
    EXPECT_EQ(calc->Count(), 2);
    // An average needs both halves of the record. With sum and count back it is 12.5 / 2 = 6.25;
    // had the count stayed at 3, it would read about 4.17.
    EXPECT_EQ(calc->GetText(), QStringLiteral("6.25"));
}

// ---- variables ----------------------------------------------------------------------------------------------

struct EventCase
{
    const char *name;
    TppVarEventType type;
    int event;
};

// The event numbers are written out as literals, so a change in the numbering shows up here even
// if the named constants move along with it. Start and end aren't in numeric order: a group's end
// is 27 and its start 28.
const EventCase kEvents[] = {
    {"Traversal", veTraversal, 35},          {"PipelineTraversal", veDataPipelineTraversal, 39},
    {"PageStart", vePageStart, 21},          {"PageEnd", vePageEnd, 17},
    {"ColumnStart", veColumnStart, 19},      {"ColumnEnd", veColumnEnd, 15},
    {"ReportStart", veReportStart, 13},      {"ReportEnd", veReportEnd, 14},
    {"GroupStart", veGroupStart, 28},        {"GroupEnd", veGroupEnd, 27},
    {"GroupBeforeHeader", veGroupBeforeHeader, 29}, {"GroupBeforeFooter", veGroupBeforeFooter, 30},
};

class VariableEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(VariableEvents, EachTimingStandsForItsEventNumber)
{
    EXPECT_EQ(TppVariable::EventNumberOf(GetParam().type), GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(Components, VariableEvents, ::testing::ValuesIn(kEvents));

class Variables : public DBCalcs
{
protected:
    TppVariable *addVariable(const QString &aName, TppDataType aType, TppBand *aBand = nullptr)
    {
        auto *variable = add<TppVariable>(aName, aBand);
        variable->SetDataType(aType);
        return variable;
    }
};

TEST_F(Variables, ResetRunsBeforeTheCalculationOnTheSameEvent)
{
    TppVariable *variable = addVariable(QStringLiteral("ppVariable1"), dtInteger);
    variable->SetResetType(veTraversal);
    variable->OnReset.bind([](vcl::Object *, QVariant &aValue) { aValue = 100; });
    // No calculation timing is set, so this also shows that a variable computes on each traversal
    // by default. With the reset first, every record gives 100 + 1 = 101. Without a reset the
    // values would climb to 102 and 103, and with the reset last they would read 100.
    variable->OnCalc.bind([](vcl::Object *, QVariant &aValue) { aValue = aValue.toInt() + 1; });
    Printing printing(report);
    variable->Init();
    for (int id = 1; id <= 3; ++id) {
        traverse(id);
        EXPECT_EQ(variable->AsInteger(), 101);
    }
}

TEST_F(Variables, VariablesComputeInBandOrderThenInCalcOrder)
{
    auto *footer = vcl::make<TstBand>(form);
    footer->setName(QStringLiteral("ppFooterBand1"));
    footer->SetReport(report);
    QStringList order;
    // The variable on the later band is created first, and Init below runs in that order too, so
    // neither creation nor Init order can yield the expected result by accident.
    TppVariable *late = addVariable(QStringLiteral("ppVariable3"), dtInteger, footer);
    TppVariable *first = addVariable(QStringLiteral("ppVariable1"), dtInteger);
    TppVariable *second = addVariable(QStringLiteral("ppVariable2"), dtInteger);
    for (TppVariable *v : {late, first, second})
        v->OnCalc.bind([v, &order](vcl::Object *, QVariant &) { order.append(v->name()); });
    // Taking place 0 pushes the variable that held it to place 1. Calculation order counts within
    // a band, so the footer's variable still computes last.
    second->SetCalcOrder(0);
    EXPECT_EQ(first->CalcOrder(), 1);
    Printing printing(report);
    for (TppVariable *v : {late, first, second})
        v->Init();
    traverse(1);
    EXPECT_EQ(order, (QStringList{QStringLiteral("ppVariable2"), QStringLiteral("ppVariable1"),
                                  QStringLiteral("ppVariable3")}));
}

TEST_F(Variables, ASubscriberChangesTheValueAndNullChangesNothing)
{
    TppVariable *variable = addVariable(QStringLiteral("ppVariable1"), dtCurrency);
    auto *listener = vcl::make<TppCommunicator>(nullptr);
    listener->EventSet().set(ciComponentCalc);
    // Parameter 0 carries the value both ways: the subscriber reads it, adds 0.1 and writes it
    // back, and the variable takes over what it finds there.
    listener->OnEventNotify = [](TppCommunicator *, TppCommunicator *, int, TraParamList *aParams) {
        QVariant value;
        aParams->GetParamValue(0, value);
        aParams->SetParamValue(0, QVariant(value.toDouble() + 0.1));
    };
    variable->AddEventNotify(listener);
    int nulls = 0;
    variable->OnCalc.bind([&nulls](vcl::Object *, QVariant &aValue) {
        // Only the second of the three calculations hands back a null. The value reached so far
        // must stand, and the subscriber's tenth still counts for that record.
        if (++nulls == 2)
            aValue = QVariant();
    });
    Printing printing(report);
    variable->Init();
    for (int id = 1; id <= 3; ++id)
        traverse(id);
    // Currency units are ten-thousandths, so 0.3 is 3000. Had the null wiped the running value,
    // the result would be lower.
    EXPECT_EQ(variable->AsCurrencyUnits(), 3000) << "three exact tenths";
    // Created without an owner, so nobody else frees it.
    listener->free();
}

TEST_F(Variables, AStringAccumulatorComesBackWithItsPage)
{
    TppVariable *variable = addVariable(QStringLiteral("ppVariable1"), dtString);
    variable->SetDataPipeline(pipeline);
    variable->OnCalc.bind([this](vcl::Object *, QVariant &aValue) {
        // Adds the first letter of each customer's name, so the text shows which records went in
        // and in what order.
        aValue = aValue.toString() + pipeline->GetFieldValue(QStringLiteral("customer")).toString().left(1);
    });
    vcl::MemoryStream stream;
    variable->SetCacheStream(&stream);
    variable->SetCachePosition(0);
    variable->SetCacheCount(1);
    Printing printing(report);
    variable->Init();
    traverse(1);
    traverse(2);
    variable->SaveToCache(1);
    // A variable's page record is 56 bytes, against 32 for a DB calc, so code that steps through
    // the cache must use each component's own record size.
    EXPECT_EQ(variable->CacheRecordOffset(2) - variable->CacheRecordOffset(1), 56);
    traverse(3);
    EXPECT_EQ(variable->AsString(), QStringLiteral("AA北"));
    variable->RestoreFromCache(1);
    // Restoring must also undo growth: the third record's letter is gone again, both from the
    // value and from the text to print.
    EXPECT_EQ(variable->AsString(), QStringLiteral("AA"));
    EXPECT_EQ(variable->GetText(), QStringLiteral("AA"));
}

TEST_F(Variables, StoredValuesFollowTheDataType)
{
    TppVariable *variable = addVariable(QStringLiteral("ppVariable1"), dtChar);
    variable->SetValue(QStringLiteral("xyz"));
    // A character variable keeps the first character of a longer text, and an empty text gives the
    // null character.
    EXPECT_EQ(variable->AsChar(), QChar(u'x'));
    variable->SetValue(QString());
    EXPECT_TRUE(variable->AsChar().isNull());
    // Assigning through a typed setter changes the variable's type as well: it was dtChar until
    // here.
    variable->SetAsInteger(7);
    EXPECT_EQ(variable->DataType(), dtInteger);
    variable->SetDataType(dtVariant);
    EXPECT_EQ(variable->DataType(), dtInteger) << "types beyond String are refused";
}

TEST_F(Variables, APipelineTimingIsStoredByNameAndFoundAgain)
{
    TppVariable *variable = addVariable(QStringLiteral("ppVariable1"), dtInteger);
    variable->SetCalcType(veDataPipelineTraversal);
    variable->SetCalcComponent(pipeline);
    const QByteArray bytes = templateBytes(report, ftASCII);
    const QString text = vcl::AnsiCodec::current().decode(bytes);
    // The pipeline is no part of the report's layout, so the template refers to it by name and
    // writes no component reference for it.
    EXPECT_TRUE(text.contains(QStringLiteral("CalcDataPipelineName = 'ppDBPipeline1'"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CalcComponent ="))) << text.toStdString();

    auto *storage = static_cast<TppTemplate *>(report->Template());
    storage->SetFormat(ftASCII);
    vcl::MemoryStream stream(bytes);
    storage->LoadFromStream(stream);
    // Loading replaces the report's components, so the variable has to be looked up again by name.
    // The pipeline stays where it was, which is why its old pointer can still be compared.
    auto *read = dynamic_cast<TppVariable *>(form->findComponent(QStringLiteral("ppVariable1")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->CalcType(), veDataPipelineTraversal);
    EXPECT_EQ(read->CalcComponent(), pipeline);
}

TEST_F(Variables, AVariableLooksAheadToTheValueAtItsGroupsEnd)
{
    auto *group = vcl::make<TppGroup>(form);
    group->setName(QStringLiteral("ppGroup1"));
    group->SetReport(report);
    TppVariable *variable = addVariable(QStringLiteral("ppVariable1"), dtInteger);
    // Here the reset is a timing plus a component: the end of this particular group. Where a DB
    // calc has SetResetGroup, a variable needs both calls.
    variable->SetResetType(veGroupEnd);
    variable->SetResetComponent(group);
    variable->SetLookAhead(true);
    // The report's pipeline counts the traversal that orders the look-ahead values.
    report->SetDataPipeline(pipeline);
    variable->OnCalc.bind([this](vcl::Object *, QVariant &aValue) {
        aValue = aValue.toInt() + pipeline->GetFieldValue(QStringLiteral("qty")).toInt();
    });
    const QList<QList<int>> groups = {{1, 2}, {3, 4}};
    Printing printing(report);
    auto runPass = [&](bool aFirst) {
        // Because the report now runs on this pipeline, each move in traverse() resets the engine.
        // traverse() puts the pass back from this field, and without it the records would be
        // traversed in no pass at all.
        passState = aFirst ? esFirstPass : esSecondPass;
        report->Engine()->ExcludeEngineState(esFirstPass | esSecondPass);
        report->Engine()->IncludeEngineState(passState);
        page()->ClearDrawCommands();
        variable->Init();
        for (int g = 0; g < groups.size(); ++g) {
            group->SetBreakNo(g);
            // Prints the variable before its group's records, as a group header would.
            band->Generate();
            for (int id : groups.at(g))
                traverse(id);
            group->SendEventNotify(group, ciGroupAfterGroupBreak, nullptr);
        }
    };
    variable->BeforeFirstGeneration();
    ASSERT_NE(variable->LookAheadList(), nullptr);
    runPass(true);
    // Quantities of records 1 and 2 add up to 3, those of 3 and 4 to 8. Both texts are already
    // right after the first pass, since what was drawn ahead of the records is brought up to date
    // as they go by.
    EXPECT_EQ(printed(variable), (QStringList{QStringLiteral("3"), QStringLiteral("8")}));
    runPass(false);
    // The same texts again, this time taken from the list when the band is generated, so the
    // second pass must not count on top of the first.
    EXPECT_EQ(printed(variable), (QStringList{QStringLiteral("3"), QStringLiteral("8")}));
    variable->EndReport();
}

// ---- system variables and calcs -------------------------------------------------------------------------

TEST_F(DBCalcs, SystemVariablesTellPagesAndNeedTwoPassesOnlyForPageSets)
{
    auto *variable = add<TppSystemVariable>(QStringLiteral("ppSystemVariable1"));
    variable->SetVarType(vtPageNo);
    EXPECT_EQ(variable->GetText(), QStringLiteral("1"));
    variable->SetVarType(vtPageSet);
    // The page set joins number and count. Choosing it switches the report to two passes by
    // itself, because the count isn't known until all pages are made.
    EXPECT_EQ(variable->GetText(), QStringLiteral("1 / 1"));
    EXPECT_EQ(report->PassSetting(), psTwoPass);
    report->SetPassSetting(psOnePass);
    // The page count alone leaves the one-pass setting as it is.
    variable->SetVarType(vtPageCount);
    EXPECT_EQ(report->PassSetting(), psOnePass);
    EXPECT_EQ(variable->GetDataType(), dtInteger);
    variable->SetUserName(QStringLiteral("SystemVariable1"));
    variable->SetVarType(vtDocumentName);
    EXPECT_EQ(variable->GetDescription(), QStringLiteral("SystemVariable1: 文档名称"));
}

TEST_F(DBCalcs, PageNOfMIsFilledInOnEveryPageOnceTheCountIsKnown)
{
    auto *variable = add<TppSystemVariable>(QStringLiteral("ppSystemVariable1"));
    variable->SetVarType(vtPageSetDesc);
    auto *calc = add<TppCalc>(QStringLiteral("ppCalc1"));
    calc->SetCalcType(ctPageNoDesc);
    Printing printing(report);
    QList<TppPage *> pages;
    for (int no = 1; no <= 3; ++no) {
        startPage(no);
        band->Generate();
        // Each page is copied as soon as it is generated, because the fixture's page is used again
        // for the next one. The copies have no owner and are freed one by one below.
        auto *copy = vcl::make<TppPage>();
        copy->assign(page());
        pages.append(copy);
    }
    for (int no = 1; no <= 3; ++no) {
        TppPage *p = pages.at(no - 1);
        // Number and count go onto the page before its commands are updated, since the deferred
        // texts are completed from them.
        p->setPageNo(no);
        p->setPageCount(3);
        QStringList finished;
        for (int i = 0; i < p->GetDrawCommandCount(); ++i) {
            TppDrawCommand *command = p->GetDrawCommand(i);
            // Both components must leave their text open while the pages are being made: at that
            // time nobody knows there will be three.
            ASSERT_TRUE(command->IsDeferred());
            command->UpdateDeferred();
            finished.append(static_cast<TppDrawText *>(command)->Text());
        }
        // The commands come in the order the components were added: first the system variable with
        // number and count, then the older calc with the number only.
        EXPECT_EQ(finished, (QStringList{QStringLiteral("页数：当前页 %1 / 3").arg(no),
                                         QStringLiteral("页数：当前页 %1").arg(no)}));
        p->free();
    }
}

TEST_F(DBCalcs, ACustomCalcStartsFromItsResetValuesEveryTime)
{
    auto *calc = add<TppCalc>(QStringLiteral("ppCalc1"));
    calc->SetCalcType(ctCustom);
    calc->SetCustomType(dtInteger);
    calc->OnCalc.bind([calc](vcl::Object *) { calc->SetIntegerValue(calc->IntegerValue() + 5); });
    Printing printing(report);
    calc->Init();
    traverse(1);
    traverse(2);
    // Two records and still 5, not 10: each calculation begins again from the reset value 0.
    // Unlike a TppVariable, this calc doesn't accumulate from one record to the next.
    EXPECT_EQ(calc->GetText(), QStringLiteral("5"));
    calc->SetCalcType(ctDate);
    calc->SetCustomType(dtBoolean);
    // Switching to ctDate has set the type to dtDate, and the attempt to make it boolean is
    // ignored without an error.
    EXPECT_EQ(calc->CustomType(), dtDate) << "only a custom calc takes another type";
}

TEST_F(DBCalcs, AnOlderCalcsFieldTypeIsReadAndNeverWritten)
{
    auto *calc = add<TppCalc>(QStringLiteral("ppCalc1"));
    calc->SetCalcType(ctCustom);
    QString text = vcl::AnsiCodec::current().decode(templateBytes(report, ftASCII));
    const QString anchor = QStringLiteral("CalcType = ctCustom\r\n");
    // The old form is made by editing the saved text, so the line it is hooked onto must really be
    // there. Otherwise the replacement would change nothing and the cases would test the current
    // form.
    ASSERT_TRUE(text.contains(anchor)) << text.toStdString();
    for (const auto &[ident, type] : {std::pair{"ftWord", dtInteger}, std::pair{"ftBytes", dtInteger},
                                      std::pair{"ftCurrency", dtDouble}, std::pair{"ftBoolean", dtBoolean}}) {
        SCOPED_TRACE(ident);
        // Every case edits a fresh copy of the text saved before the loop, so no field type is
        // left over from the case before.
        QString old = text;
        // An older template stored the field type instead of CustomType.
        old.remove(QStringLiteral("      CustomType = dtString\r\n"));
        // The older property goes right after CalcType, so the reader meets it when the calc is
        // already known to be a custom one.
        old.replace(anchor, anchor + QStringLiteral("      DataType = %1\r\n").arg(QLatin1String(ident)));
        auto *storage = static_cast<TppTemplate *>(report->Template());
        storage->SetFormat(ftASCII);
        vcl::MemoryStream stream(vcl::AnsiCodec::current().encode(old));
        storage->LoadFromStream(stream);
        // Each load replaces the calc, so the pointer from the top of the test is not used in the
        // loop.
        auto *read = dynamic_cast<TppCalc *>(form->findComponent(QStringLiteral("ppCalc1")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->CustomType(), type);
        // Saved again, the calc no longer mentions the field type: the old property is converted
        // on reading and goes no further.
        EXPECT_FALSE(vcl::AnsiCodec::current().decode(templateBytes(report, ftASCII)).contains(QStringLiteral("DataType =")));
    }
}

} // namespace
