// tests/components/ppVar_PageTraceTest.cpp
// Reports over a small SQLite table run through the page engine, traced page by page as the
// components print them: group totals printed in the group headers through look-ahead equal the
// totals at the groups' ends, counts and averages per group, page totals of a variable reset at
// each page start, "page N of M" on every page, the shape and lines of each page, groups on a DB
// text or a variable breaking as the group on the field, and order totals over the bundled sample
// database checked against its own SQL sums.
#include "components/ppCtrls_Graphic.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "output/ppEngine.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kPage = 100000;
constexpr int kMargin = 5000;
constexpr int kBand = 10000;

/// Orders in three regions; amounts in cents whose binary fractions would drift in a double sum.
const struct
{
    const char *region;
    const char *amount;
} kOrders[] = {
    {"A", "1.10"},  {"A", "2.20"},  {"A", "3.30"},  {"B", "10.01"}, {"B", "20.02"}, {"C", "0.05"}, {"C", "0.10"},
    {"C", "0.15"},  {"C", "0.20"},  {"C", "0.25"},  {"C", "0.30"},  {"C", "0.35"},  {"C", "0.40"},
};

/// One page as the components printed it.
struct TracedPage
{
    int pageNo = 0;
    int pageCount = 0;
    /// "component=text" for every text, in page order.
    QStringList texts;
    /// "component:kind" for every shape and line.
    QStringList graphics;
    /// "component=data type" for every text, in page order.
    QStringList types;
    QStringList valuesOf(const QString &aName) const
    {
        QStringList values;
        for (const QString &t : texts)
            if (t.startsWith(aName + u'='))
                values.append(t.mid(aName.size() + 1));
        return values;
    }
};

class PageTraces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                        vcl::db::InitString::quote(m_folder.filePath(QStringLiteral("t.db"))));
        connection->open();
        QSqlQuery q(connection->database());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, region TEXT, amount REAL)")));
        for (int i = 0; i < int(std::size(kOrders)); ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO orders VALUES (%1, '%2', %3)")
                                   .arg(i + 1)
                                   .arg(QLatin1String(kOrders[i].region), QLatin1String(kOrders[i].amount))))
                << q.lastError().text().toStdString();

        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        testsupport::setPage(report, kPage, kPage, kMargin);

        pipeline = comptest::makePipeline(form, connection, QStringLiteral("plOrders"),
                                          QStringLiteral("SELECT * FROM orders ORDER BY id"));
        report->SetDataPipeline(pipeline);

        engine()->AfterEndPage = [this](TppCustomEngine *e) {
            // Only the pages of the last pass are the printed ones.
            if (!e->Page()->Final())
                return;
            traced.append(trace(e->Page()));
        };
    }
    void TearDown() override { form->free(); }

    TppEngine *engine() const { return dynamic_cast<TppEngine *>(report->Engine()); }

    template <class T>
    T *addBand(const QString &aName, int aHeight = kBand)
    {
        auto *band = vcl::make<T>(form);
        band->setName(aName);
        band->SetReport(report);
        band->SetmmHeight(aHeight);
        return band;
    }
    template <class T>
    T *addTo(TppBand *aBand, const QString &aName, int aLeft = 0, int aWidth = 20000)
    {
        auto *c = vcl::make<T>(form);
        c->setName(aName);
        c->SetBand(aBand);
        c->SetmmBounds(aLeft, 0, aWidth, 4000);
        return c;
    }
    TppDBCalc *addCalc(TppBand *aBand, const QString &aName, TppDBCalcType aType, int aLeft)
    {
        auto *calc = addTo<TppDBCalc>(aBand, aName, aLeft);
        calc->SetDataPipeline(pipeline);
        calc->SetDataField(QStringLiteral("amount"));
        calc->SetDBCalcType(aType);
        calc->SetResetGroup(group);
        return calc;
    }

    /// The group breaking on aField of the pipeline, with a 5 mm header and footer.
    std::pair<TppBand *, TppBand *> addGroup(const QString &aField)
    {
        group = vcl::make<TppGroup>(form);
        group->setName(QStringLiteral("ppGroup1"));
        group->SetReport(report);
        group->SetDataPipeline(pipeline);
        group->SetBreakName(aField);
        auto *groupHeader = vcl::make<TppGroupHeaderBand>(form);
        groupHeader->setName(QStringLiteral("ppGroupHeaderBand1"));
        groupHeader->SetGroup(group);
        groupHeader->SetmmHeight(kBand / 2);
        auto *groupFooter = vcl::make<TppGroupFooterBand>(form);
        groupFooter->setName(QStringLiteral("ppGroupFooterBand1"));
        groupFooter->SetGroup(group);
        groupFooter->SetmmHeight(kBand / 2);
        return {groupHeader, groupFooter};
    }

    /// The texts, shapes and lines of a finished page, deferred page numbers filled in as a device
    /// fills them when it shows the page.
    static TracedPage trace(TppPage *aPage)
    {
        TracedPage p;
        p.pageNo = aPage->PageNo();
        p.pageCount = aPage->PageCount();
        for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
            TppDrawCommand *command = aPage->GetDrawCommand(i);
            if (auto *var = dynamic_cast<TppDrawVar *>(command); var && var->IsDeferred())
                var->UpdateDeferred();
            if (auto *text = dynamic_cast<TppDrawText *>(command)) {
                const QString name = text->TextComponent() ? text->TextComponent()->name() : QStringLiteral("?");
                p.texts.append(name + u'=' + text->Text());
                p.types.append(name + u'=' + QString::number(int(text->DataType())));
            } else if (auto *shape = dynamic_cast<TppDrawShape *>(command))
                p.graphics.append(QStringLiteral("shape:%1").arg(int(shape->ShapeType())));
            else if (auto *line = dynamic_cast<TppDrawLine *>(command))
                p.graphics.append(QStringLiteral("line:%1").arg(int(line->LinePosition())));
        }
        return p;
    }

    /// The report: header with "page N of M" and a shape, detail amounts, footer with the page
    /// total; with groups, a group header with the look-ahead total and a group footer with total,
    /// count and average over a line.
    void groupedReport(bool aGroups = true)
    {
        header = addBand<TppHeaderBand>(QStringLiteral("ppHeaderBand1"));
        detail = addBand<TppDetailBand>(QStringLiteral("ppDetailBand1"));
        footer = addBand<TppFooterBand>(QStringLiteral("ppFooterBand1"));
        addTo<TppSystemVariable>(header, QStringLiteral("ppPageSet"))->SetVarType(vtPageSetDesc);
        addTo<TppShape>(header, QStringLiteral("ppShape1"), 60000)->SetShape(stRoundRect);
        auto *amount = addTo<TppDBText>(detail, QStringLiteral("ppAmount"));
        amount->SetDataPipeline(pipeline);
        amount->SetDataField(QStringLiteral("amount"));
        pageTotal = addTo<TppVariable>(footer, QStringLiteral("ppPageTotal"));
        pageTotal->SetDataType(dtCurrency);
        pageTotal->SetResetType(vePageStart);
        pageTotal->OnCalc.bind([this](vcl::Object *, QVariant &aValue) {
            aValue = aValue.toDouble() + pipeline->GetFieldValue(QStringLiteral("amount")).toDouble();
        });
        if (!aGroups)
            return;

        const auto [groupHeader, groupFooter] = addGroup(QStringLiteral("region"));

        addCalc(groupHeader, QStringLiteral("ppAhead"), dcSum, 0)->SetLookAhead(true);
        addCalc(groupFooter, QStringLiteral("ppTotal"), dcSum, 0);
        addCalc(groupFooter, QStringLiteral("ppCount"), dcCount, 25000);
        addCalc(groupFooter, QStringLiteral("ppAverage"), dcAverage, 50000)->SetDisplayFormat(QStringLiteral("0.00"));
        auto *line = addTo<TppLine>(groupFooter, QStringLiteral("ppLine1"), 0, 90000);
        line->SetPosition(lpBottom);
    }

    void printAll()
    {
        auto *request = vcl::make<TppPageRequest>();
        request->setPageSetting(psAll);
        report->PageRequest(report->Publisher(), request);
        request->free();
    }

    vcl::Component *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    TppReport *report = nullptr;
    TppDBPipeline *pipeline = nullptr;
    TppGroup *group = nullptr;
    TppBand *header = nullptr;
    TppBand *detail = nullptr;
    TppBand *footer = nullptr;
    TppVariable *pageTotal = nullptr;
    QList<TracedPage> traced;

    /// The traced pages' texts whose names `aShown` matches, a line a page in the order the page
    /// holds them (with "N/M: " before them when `aNumbered`); the trace starts afresh.
    QStringList takePages(const QRegularExpression &aShown, bool aNumbered = false)
    {
        QStringList pages;
        for (const TracedPage &p : std::as_const(traced))
            pages.append((aNumbered ? QStringLiteral("%1/%2: ").arg(p.pageNo).arg(p.pageCount) : QString()) +
                         p.texts.filter(aShown).join(u' '));
        traced.clear();
        return pages;
    }
    /// The values of `aName`'s texts on such pages, in print order.
    static QStringList valuesOn(const QStringList &aPages, const QString &aName)
    {
        QStringList values;
        for (const QString &page : aPages)
            for (const QString &text : page.split(u' '))
                if (text.startsWith(aName + u'='))
                    values.append(text.mid(aName.size() + 1));
        return values;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(PageTraces, GroupTotalsInTheHeadersEqualTheTotalsAtTheGroupsEnds)
{
    groupedReport();
    ASSERT_EQ(report->PassSetting(), psTwoPass) << "look-ahead and page sets need the count first";
    printAll();
    ASSERT_GE(traced.size(), 2);
    QStringList ahead;
    QStringList totals;
    QStringList counts;
    QStringList averages;
    for (const TracedPage &p : std::as_const(traced)) {
        ahead += p.valuesOf(QStringLiteral("ppAhead"));
        totals += p.valuesOf(QStringLiteral("ppTotal"));
        counts += p.valuesOf(QStringLiteral("ppCount"));
        averages += p.valuesOf(QStringLiteral("ppAverage"));
    }
    EXPECT_EQ(totals, (QStringList{QStringLiteral("6.6"), QStringLiteral("30.03"), QStringLiteral("1.8")}))
        << "exact sums of amounts in cents";
    EXPECT_EQ(counts, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("8")}));
    EXPECT_EQ(averages.value(0), QStringLiteral("2.20"));
    // A group header reprinted on the next page shows its group's total there too.
    QStringList firstHeaders = ahead;
    firstHeaders.removeDuplicates();
    EXPECT_EQ(firstHeaders, totals);
    // The report has ended: the look-ahead total keeps no value listening for a later one; only
    // the command on the page still shown listens, and goes with that page.
    auto *aheadCalc = dynamic_cast<TppDBCalc *>(form->findComponent(QStringLiteral("ppAhead")));
    ASSERT_NE(aheadCalc, nullptr);
    EXPECT_EQ(aheadCalc->GetEventSubscriberCount(), int(traced.last().valuesOf(QStringLiteral("ppAhead")).size()));
}

TEST_F(PageTraces, PageNOfMOnEveryPageAndPageTotalsOfItsOwnRecords)
{
    groupedReport(false);
    printAll();
    ASSERT_GE(traced.size(), 2);
    const int count = int(traced.size());
    for (int i = 0; i < count; ++i) {
        const TracedPage &p = traced.at(i);
        EXPECT_EQ(p.valuesOf(QStringLiteral("ppPageSet")),
                  QStringList{QStringLiteral("页数：当前页 %1 / %2").arg(i + 1).arg(count)});
        // The page total is the sum of the amounts printed on the page.
        double sum = 0;
        for (const QString &amount : p.valuesOf(QStringLiteral("ppAmount")))
            sum += amount.toDouble();
        const QStringList total = p.valuesOf(QStringLiteral("ppPageTotal"));
        ASSERT_EQ(total.size(), 1);
        // Money prints in the locale's currency style: "￥36.68".
        EXPECT_NEAR(QString(total.first()).remove(QRegularExpression(QStringLiteral("[^0-9.-]"))).toDouble(), sum, 0.001) << "page " << i + 1 << ": " << p.texts.join(u' ').toStdString();
        EXPECT_TRUE(p.graphics.contains(QStringLiteral("shape:%1").arg(int(stRoundRect))));
    }
}

TEST_F(PageTraces, TextsOfNumbersCarryTheirKindToTheDevices)
{
    groupedReport(false);
    addTo<TppSystemVariable>(footer, QStringLiteral("ppPageNo"), 30000)->SetVarType(vtPageNo);
    addTo<TppSystemVariable>(footer, QStringLiteral("ppPageCount"), 50000)->SetVarType(vtPageCount);
    auto *rows = addTo<TppVariable>(footer, QStringLiteral("ppRows"), 70000);
    rows->SetDataType(dtInteger);
    rows->OnCalc.bind([](vcl::Object *, QVariant &aValue) { aValue = aValue.toInt() + 1; });
    printAll();
    ASSERT_GE(traced.size(), 2);
    for (const TracedPage &p : std::as_const(traced)) {
        for (const char *name : {"ppPageNo", "ppPageCount", "ppRows"})
            EXPECT_TRUE(p.types.contains(QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(int(dtInteger))))
                << p.types.join(u' ').toStdString();
        EXPECT_TRUE(p.types.contains(QStringLiteral("ppPageSet=%1").arg(int(dtString))));
        EXPECT_TRUE(p.types.contains(QStringLiteral("ppPageTotal=%1").arg(int(dtCurrency))));
        EXPECT_EQ(p.valuesOf(QStringLiteral("ppPageNo")), QStringList{QString::number(p.pageNo)});
    }
}

TEST_F(PageTraces, ATextOnAPipelineOfItsOwnIsALookupForScripts)
{
    groupedReport(false);
    // The name of the order's region, looked up in a table of its own.
    QSqlQuery q(connection->database());
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE regions (code TEXT, name TEXT)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO regions VALUES ('A', 'North')")));
    TppDBPipeline *regions =
        comptest::makePipeline(form, connection, QStringLiteral("plRegions"), QStringLiteral("SELECT * FROM regions"));
    auto *regionName = addTo<TppDBText>(detail, QStringLiteral("ppRegionName"), 40000);
    regionName->SetDataPipeline(regions);
    regionName->SetDataField(QStringLiteral("name"));
    auto lookupOf = [](TppComponent *aComponent) {
        QVariant value;
        EXPECT_TRUE(ppGetRTTI(aComponent->classInfo()).GetPropValue(aComponent, QStringLiteral("LookupPipeline"), value));
        return value.toBool();
    };
    EXPECT_FALSE(lookupOf(regionName));
    printAll();
    ASSERT_GE(traced.size(), 2);
    EXPECT_EQ(traced.first().valuesOf(QStringLiteral("ppRegionName")).value(0), QStringLiteral("North"));
    EXPECT_TRUE(lookupOf(regionName));
    auto *amount = dynamic_cast<TppComponent *>(form->findComponent(QStringLiteral("ppAmount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_FALSE(lookupOf(amount)) << "the report's own pipeline is no lookup";
}

TEST_F(PageTraces, AGroupBreaksOnTheTextOfATextComponentOnly)
{
    groupedReport(false);
    auto *region = addTo<TppDBText>(detail, QStringLiteral("ppRegion"), 40000);
    region->SetDataPipeline(pipeline);
    region->SetDataField(QStringLiteral("region"));
    auto *shape = addTo<TppShape>(detail, QStringLiteral("ppMark"), 70000);
    group = vcl::make<TppGroup>(form);
    group->setName(QStringLiteral("ppGroup1"));
    group->SetReport(report);
    group->SetBreakType(btCustomField);
    // A shape has no text to break on: the name is refused.
    group->SetBreakName(shape->name());
    EXPECT_TRUE(group->BreakName().isEmpty());
    group->SetBreakName(region->name());
    EXPECT_EQ(group->BreakName(), QStringLiteral("ppRegion"));
    auto *groupFooter = vcl::make<TppGroupFooterBand>(form);
    groupFooter->setName(QStringLiteral("ppGroupFooterBand1"));
    groupFooter->SetGroup(group);
    groupFooter->SetmmHeight(kBand / 2);
    auto *count = addTo<TppDBCalc>(groupFooter, QStringLiteral("ppCount"));
    count->SetDataPipeline(pipeline);
    count->SetDataField(QStringLiteral("amount"));
    count->SetDBCalcType(dcCount);
    count->SetResetGroup(group);
    printAll();
    QStringList counts;
    for (const TracedPage &p : std::as_const(traced))
        counts += p.valuesOf(QStringLiteral("ppCount"));
    // Region A's three orders make the first group.
    EXPECT_EQ(counts.value(0), QStringLiteral("3"));
}

/// Where the DB text that a group breaks on stands, and how the report runs.
struct TextBreakCase
{
    const char *name;
    /// The break text stands in the group header rather than in the detail band.
    bool inHeader;
    TppPassSettingType passes;
    /// Each group starts a new page.
    bool newPage;
    /// The statement and the rows the dataset holds at a time (0: all of them).
    const char *sql;
    int window;
};
const TextBreakCase kTextBreaks[] = {
    {"InTheDetail", false, psOnePass, false, "SELECT * FROM orders ORDER BY id", 0},
    {"InTheGroupHeader", true, psOnePass, false, "SELECT * FROM orders ORDER BY id", 0},
    {"TwoPassesNewPage", false, psTwoPass, true, "SELECT * FROM orders ORDER BY id", 0},
    // Larger than the dataset's window: rows are read a piece at a time, in order or by key.
    {"ReadInPieces", true, psTwoPass, false, "SELECT * FROM orders ORDER BY id", 4},
    {"ReadByKey", false, psTwoPass, true, "select * from orders", 4},
};
class TextBreaks : public PageTraces, public ::testing::WithParamInterface<TextBreakCase> {};

TEST_P(TextBreaks, AGroupOnADBTextBreaksAsTheGroupOnItsField)
{
    const TextBreakCase &c = GetParam();
    pipeline = comptest::makePipeline(form, connection, QStringLiteral("plWindowed"), QString::fromUtf8(c.sql));
    if (c.window) {
        vcl::db::DataSet *rows = pipeline->DataSource()->dataSet();
        rows->close();
        rows->setWindowSize(c.window);
        rows->open();
    }
    report->SetDataPipeline(pipeline);
    groupedReport(false);
    report->SetPassSetting(c.passes);
    const auto [groupHeader, groupFooter] = addGroup(QStringLiteral("region"));
    group->SetNewPage(c.newPage);
    auto *region = addTo<TppDBText>(c.inHeader ? groupHeader : detail, QStringLiteral("ppRegion"), 40000);
    region->SetDataPipeline(pipeline);
    region->SetDataField(QStringLiteral("region"));
    auto *detailRegion = addTo<TppDBText>(detail, QStringLiteral("ppDetailRegion"), 65000);
    detailRegion->SetDataPipeline(pipeline);
    detailRegion->SetDataField(QStringLiteral("region"));
    auto *count = addTo<TppDBCalc>(groupFooter, QStringLiteral("ppCount"));
    count->SetDataPipeline(pipeline);
    count->SetDataField(QStringLiteral("amount"));
    count->SetDBCalcType(dcCount);
    count->SetResetGroup(group);

    const QRegularExpression shown(QStringLiteral("^pp(Region|DetailRegion|Count|Amount)="));
    printAll();
    const QStringList onField = takePages(shown);
    // The group on the pipeline's field: A's three orders, B's two, C's eight.
    ASSERT_EQ(valuesOn(onField, QStringLiteral("ppCount")), (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("8")}))
        << onField.join(u'\n').toStdString();

    group->SetBreakType(btCustomField);
    group->SetBreakName(region->name());
    ASSERT_EQ(group->BreakName(), region->name());
    printAll();
    EXPECT_EQ(takePages(shown), onField);
}
INSTANTIATE_TEST_SUITE_P(PageTraces, TextBreaks, ::testing::ValuesIn(kTextBreaks),
                         [](const auto &i) { return std::string(i.param.name); });

/// How a report whose group breaks on a variable runs.
struct VariableBreakCase
{
    const char *name;
    TppPassSettingType passes;
    /// Each group starts a new page.
    bool newPage;
    /// When the variable computes: at each record's traversal, or at its pipeline's.
    TppVarEventType calcType;
    /// When it restarts.
    TppVarEventType resetType = veReportEnd;
};
const VariableBreakCase kVariableBreaks[] = {
    {"OnePass", psOnePass, false, veTraversal},
    {"TwoPasses", psTwoPass, false, veTraversal},
    {"TwoPassesNewPage", psTwoPass, true, veTraversal},
    {"RestartedAtEachRecord", psOnePass, false, veTraversal, veTraversal},
    {"OnThePipelinesTraversal", psOnePass, false, veDataPipelineTraversal},
    {"OnThePipelinesTraversalTwoPassesNewPage", psTwoPass, true, veDataPipelineTraversal},
};
class VariableBreaks : public PageTraces, public ::testing::WithParamInterface<VariableBreakCase> {};

TEST_P(VariableBreaks, AGroupOnAVariableBreaksAsTheGroupOnItsField)
{
    const VariableBreakCase &c = GetParam();
    groupedReport(false);
    report->SetPassSetting(c.passes);
    const auto [groupHeader, groupFooter] = addGroup(QStringLiteral("region"));
    group->SetNewPage(c.newPage);
    // The detail's variable gives each order's region as the record is traversed; its handler
    // counts its calls.
    auto *region = addTo<TppVariable>(detail, QStringLiteral("ppRegionVar"), 40000);
    int calls = 0;
    region->OnCalc.bind([this, &calls](vcl::Object *, QVariant &aValue) {
        ++calls;
        aValue = pipeline->GetFieldValue(QStringLiteral("region")).toString();
    });
    int resets = 0;
    region->OnReset.bind([&resets](vcl::Object *, QVariant &) { ++resets; });
    region->SetCalcType(c.calcType);
    region->SetResetType(c.resetType);
    if (c.calcType == veDataPipelineTraversal)
        region->SetCalcComponent(pipeline);
    // The group header and footer show the variable's value as their print begins: the new
    // group's region above it, the ending group's below.
    auto *heading = addTo<TppLabel>(groupHeader, QStringLiteral("ppHeading"));
    groupHeader->BeforePrint.bind([region, heading](vcl::Object *) { heading->SetCaption(region->Value().toString()); });
    auto *closing = addTo<TppLabel>(groupFooter, QStringLiteral("ppClosing"), 50000);
    groupFooter->BeforePrint.bind([region, closing](vcl::Object *) { closing->SetCaption(region->Value().toString()); });
    auto *count = addTo<TppDBCalc>(groupFooter, QStringLiteral("ppCount"));
    count->SetDataPipeline(pipeline);
    count->SetDataField(QStringLiteral("amount"));
    count->SetDBCalcType(dcCount);
    count->SetResetGroup(group);

    const QRegularExpression shown(QStringLiteral("^pp(RegionVar|Heading|Closing|Count|Amount|PageTotal)="));
    printAll();
    const QStringList onField = takePages(shown, true);
    const int callsOnField = std::exchange(calls, 0);
    const int resetsOnField = std::exchange(resets, 0);
    ASSERT_EQ(valuesOn(onField, QStringLiteral("ppCount")),
              (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("8")}))
        << onField.join(u'\n').toStdString();
    QStringList headings = valuesOn(onField, QStringLiteral("ppHeading"));
    headings.removeDuplicates();
    ASSERT_EQ(headings, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}))
        << "each group's header shows its own region: " << onField.join(u'\n').toStdString();
    ASSERT_EQ(valuesOn(onField, QStringLiteral("ppClosing")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    group->SetBreakType(btCustomField);
    group->SetBreakName(region->name());
    ASSERT_EQ(group->BreakName(), region->name());
    printAll();
    const QStringList onVariable = takePages(shown, true);
    EXPECT_EQ(onVariable, onField) << onVariable.join(u'\n').toStdString();
    // Looking ahead for the break runs no handler a second time for a record: once a record in
    // each pass, also where a page puts the pipeline back on the record it began with.
    EXPECT_EQ(calls, callsOnField);
    EXPECT_EQ(resets, resetsOnField);
    EXPECT_EQ(calls, int(std::size(kOrders)) * (c.passes == psTwoPass ? 2 : 1));
}
INSTANTIATE_TEST_SUITE_P(PageTraces, VariableBreaks, ::testing::ValuesIn(kVariableBreaks),
                         [](const auto &i) { return std::string(i.param.name); });

/// What a group of the report breaks on, beside a total of the orders' numbers computed as the
/// pipeline traverses them.
enum class TotalGroup { None, OnTheRegionVariable, OnTheTotal };
struct PipelineTotalCase
{
    const char *name;
    TppPassSettingType passes;
    /// 3 mm: every record on the first page; 20 mm: four records a page.
    int detailHeight;
    TotalGroup group;
    int pages;
};
const PipelineTotalCase kPipelineTotals[] = {
    {"OnePage", psOnePass, 3000, TotalGroup::None, 1},
    {"SeveralPages", psOnePass, 20000, TotalGroup::None, 4},
    {"OnePageGroupOnAVariable", psOnePass, 3000, TotalGroup::OnTheRegionVariable, 1},
    {"SeveralPagesGroupOnAVariable", psOnePass, 20000, TotalGroup::OnTheRegionVariable, 4},
    {"SeveralPagesGroupOnTheTotal", psOnePass, 20000, TotalGroup::OnTheTotal, 6},
    {"TwoPassesOnePage", psTwoPass, 3000, TotalGroup::None, 1},
    {"TwoPassesSeveralPages", psTwoPass, 20000, TotalGroup::None, 4},
    {"TwoPassesSeveralPagesGroupOnAVariable", psTwoPass, 20000, TotalGroup::OnTheRegionVariable, 4},
    {"TwoPassesSeveralPagesGroupOnTheTotal", psTwoPass, 20000, TotalGroup::OnTheTotal, 6},
};
class PipelineTotals : public PageTraces, public ::testing::WithParamInterface<PipelineTotalCase> {};

TEST_P(PipelineTotals, EachRecordCountsOnceAPass)
{
    const PipelineTotalCase &c = GetParam();
    report->SetPassSetting(c.passes);
    detail = addBand<TppDetailBand>(QStringLiteral("ppDetailBand1"), c.detailHeight);
    auto *id = addTo<TppDBText>(detail, QStringLiteral("ppId"));
    id->SetDataPipeline(pipeline);
    id->SetDataField(QStringLiteral("id"));
    auto *summary = addBand<TppSummaryBand>(QStringLiteral("ppSummaryBand1"), 5000);
    addTo<TppLabel>(summary, QStringLiteral("ppTotalLabel"))->SetCaption(QStringLiteral("TOTAL"));
    // Orders 1 to 13: 91.
    auto *total = addTo<TppVariable>(summary, QStringLiteral("ppTotal"), 30000);
    total->SetDataType(dtInteger);
    total->SetCalcType(veDataPipelineTraversal);
    total->SetCalcComponent(pipeline);
    QList<int> totalCalls;
    total->OnCalc.bind([this, &totalCalls](vcl::Object *, QVariant &aValue) {
        const int id = pipeline->GetFieldValue(QStringLiteral("id")).toInt();
        totalCalls.append(id);
        aValue = aValue.toInt() + id;
    });
    // The order's region, computed on the same traversal.
    auto *region = addTo<TppVariable>(detail, QStringLiteral("ppRegionVar"), 40000);
    region->SetCalcType(veDataPipelineTraversal);
    region->SetCalcComponent(pipeline);
    QList<int> regionCalls;
    region->OnCalc.bind([this, &regionCalls](vcl::Object *, QVariant &aValue) {
        regionCalls.append(pipeline->GetFieldValue(QStringLiteral("id")).toInt());
        aValue = pipeline->GetFieldValue(QStringLiteral("region")).toString();
    });
    // The page's own orders, restarted as each page starts.
    footer = addBand<TppFooterBand>(QStringLiteral("ppFooterBand1"), 5000);
    auto *pageTotal = addTo<TppVariable>(footer, QStringLiteral("ppPageTotal"));
    pageTotal->SetDataType(dtInteger);
    pageTotal->SetCalcType(veDataPipelineTraversal);
    pageTotal->SetCalcComponent(pipeline);
    pageTotal->SetResetType(vePageStart);
    pageTotal->OnCalc.bind([this](vcl::Object *, QVariant &aValue) {
        aValue = aValue.toInt() + pipeline->GetFieldValue(QStringLiteral("id")).toInt();
    });
    if (c.group != TotalGroup::None) {
        addGroup(QStringLiteral("region"));
        group->SetBreakType(btCustomField);
        group->SetBreakName(c.group == TotalGroup::OnTheTotal ? total->name() : region->name());
        ASSERT_FALSE(group->BreakName().isEmpty());
    }
    // Each order once a pass, in order.
    QList<int> expectedCalls;
    for (int pass = 0; pass < (c.passes == psTwoPass ? 2 : 1); ++pass)
        for (int order = 1; order <= int(std::size(kOrders)); ++order)
            expectedCalls.append(order);

    const QStringList printed = testsupport::printedPdfPages(report);
    ASSERT_EQ(printed.size(), c.pages) << printed.join(u'|').toStdString();
    const QRegularExpressionMatch printedTotal =
        QRegularExpression(QStringLiteral("TOTAL\\s+(\\S+)")).match(printed.last());
    EXPECT_EQ(printedTotal.captured(1), QStringLiteral("91")) << printed.last().toStdString();
    EXPECT_EQ(totalCalls, expectedCalls);
    EXPECT_EQ(regionCalls, expectedCalls);
    // Each page's total holds the orders it prints: an order whose traversal was still to come
    // when the page ended counts on the next page, where it prints.
    ASSERT_EQ(traced.size(), c.pages);
    for (const TracedPage &p : std::as_const(traced)) {
        int sum = 0;
        for (const QString &order : p.valuesOf(QStringLiteral("ppId")))
            sum += order.toInt();
        EXPECT_EQ(p.valuesOf(QStringLiteral("ppPageTotal")), QStringList{QString::number(sum)})
            << "page " << p.pageNo << ": " << p.texts.join(u' ').toStdString();
    }
}
INSTANTIATE_TEST_SUITE_P(PageTraces, PipelineTotals, ::testing::ValuesIn(kPipelineTotals),
                         [](const auto &i) { return std::string(i.param.name); });

/// A group's header at the foot of a page, its first record's detail on the next page: when the
/// page total computes, and whether the header itself still fits there.
struct GroupedPageTotalCase
{
    const char *name;
    TppPassSettingType passes;
    TppVarEventType calcType;
    /// Off: a 5 mm header that fits at the foot of the page (the record's detail does not).
    /// On: a header of dynamic height whose 15 mm text finds no room there.
    bool headerDoesNotFit;
    /// The group is kept together: its header, printed at the foot of the page, goes on to the
    /// next page with its records, the first of which the data had come to before the header.
    bool keptTogether = false;
    /// A title this tall leaves the first page room for the first group's header only: the group
    /// kept together starts on the next page with the report's first record.
    int title = 0;
};
const GroupedPageTotalCase kGroupedPageTotals[] = {
    {"HeaderAtThePagesFoot", psOnePass, veTraversal, false},
    {"HeaderAtThePagesFootPipelineTraversalTwoPasses", psTwoPass, veDataPipelineTraversal, false},
    {"HeaderWithoutRoomTwoPasses", psTwoPass, veTraversal, true},
    {"HeaderWithoutRoomPipelineTraversal", psOnePass, veDataPipelineTraversal, true},
    {"KeptTogether", psOnePass, veTraversal, false, true},
    {"KeptTogetherTwoPasses", psTwoPass, veTraversal, false, true},
    {"KeptTogetherPipelineTraversal", psOnePass, veDataPipelineTraversal, false, true},
    {"KeptTogetherFromTheFirstRecord", psOnePass, veTraversal, false, true, 65000},
    {"KeptTogetherFromTheFirstRecordTwoPasses", psTwoPass, veTraversal, false, true, 65000},
    {"KeptTogetherFromTheFirstRecordPipelineTraversal", psOnePass, veDataPipelineTraversal, false, true, 65000},
};
class GroupedPageTotals : public PageTraces, public ::testing::WithParamInterface<GroupedPageTotalCase> {};

TEST_P(GroupedPageTotals, EachPageTotalsTheRecordsItPrints)
{
    const GroupedPageTotalCase &c = GetParam();
    report->SetPassSetting(c.passes);
    if (c.title)
        addBand<TppTitleBand>(QStringLiteral("ppTitleBand1"), c.title);
    detail = addBand<TppDetailBand>(QStringLiteral("ppDetailBand1"), 20000);
    auto *id = addTo<TppDBText>(detail, QStringLiteral("ppId"));
    id->SetDataPipeline(pipeline);
    id->SetDataField(QStringLiteral("id"));
    const auto [groupHeader, groupFooter] = addGroup(QStringLiteral("region"));
    groupFooter->SetmmHeight(kBand);
    group->SetKeepTogether(c.keptTogether);
    auto *region = addTo<TppDBText>(groupHeader, QStringLiteral("ppRegion"));
    region->SetDataPipeline(pipeline);
    region->SetDataField(QStringLiteral("region"));
    if (c.headerDoesNotFit) {
        groupHeader->SetPrintHeight(phDynamic);
        region->SetmmHeight(15000);
    }
    // Each page's total, and the report's, of the orders' numbers.
    auto sumOfIds = [this](TppVariable *aTotal) {
        aTotal->SetDataType(dtInteger);
        aTotal->SetCalcType(GetParam().calcType);
        if (GetParam().calcType == veDataPipelineTraversal)
            aTotal->SetCalcComponent(pipeline);
        aTotal->OnCalc.bind([this](vcl::Object *, QVariant &aValue) {
            aValue = aValue.toInt() + pipeline->GetFieldValue(QStringLiteral("id")).toInt();
        });
    };
    footer = addBand<TppFooterBand>(QStringLiteral("ppFooterBand1"), 5000);
    addTo<TppLabel>(footer, QStringLiteral("ppPageTotalLabel"))->SetCaption(QStringLiteral("PAGE TOTAL"));
    auto *pageTotal = addTo<TppVariable>(footer, QStringLiteral("ppPageTotal"), 30000);
    sumOfIds(pageTotal);
    pageTotal->SetResetType(vePageStart);
    auto *summary = addBand<TppSummaryBand>(QStringLiteral("ppSummaryBand1"), 5000);
    addTo<TppLabel>(summary, QStringLiteral("ppTotalLabel"))->SetCaption(QStringLiteral("TOTAL"));
    sumOfIds(addTo<TppVariable>(summary, QStringLiteral("ppTotal"), 30000));

    const QStringList printed = testsupport::printedPdfPages(report);
    ASSERT_EQ(traced.size(), printed.size());
    // Region A's header, three orders and footer leave the page's foot to region B, whose first
    // order goes on to the next page.
    ASSERT_GE(traced.size(), 4);
    EXPECT_EQ(traced.first().valuesOf(QStringLiteral("ppId")).isEmpty(), c.title != 0) << traced.first().texts.join(u' ').toStdString();
    if (!c.title)
        EXPECT_EQ(traced.first().valuesOf(QStringLiteral("ppId")), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}))
        << traced.first().texts.join(u' ').toStdString();
    if (!c.title)
        EXPECT_EQ(traced.first().valuesOf(QStringLiteral("ppRegion")).contains(QStringLiteral("B")),
                  !c.headerDoesNotFit && !c.keptTogether)
        << traced.first().texts.join(u' ').toStdString();
    for (int i = 0; i < printed.size(); ++i) {
        int sum = 0;
        for (const QString &order : traced.at(i).valuesOf(QStringLiteral("ppId")))
            sum += order.toInt();
        const QRegularExpressionMatch total = QRegularExpression(QStringLiteral("PAGE TOTAL\\s+(\\S+)")).match(printed.at(i));
        EXPECT_EQ(total.captured(1), QString::number(sum)) << "page " << i + 1 << ": " << printed.at(i).simplified().toStdString();
    }
    const QRegularExpressionMatch grandTotal =
        QRegularExpression(QStringLiteral("^\\s*TOTAL\\s+(\\S+)"), QRegularExpression::MultilineOption).match(printed.last());
    EXPECT_EQ(grandTotal.captured(1), QStringLiteral("91")) << printed.last().toStdString();
}
INSTANTIATE_TEST_SUITE_P(PageTraces, GroupedPageTotals, ::testing::ValuesIn(kGroupedPageTotals),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(PageTraces, PageTotalsStayOnTheirPageWhenAGroupBreakStartsTheNextPage)
{
    groupedReport();
    group->SetNewPage(true);
    printAll();
    ASSERT_GE(traced.size(), 3);
    for (int i = 0; i < int(traced.size()); ++i) {
        const TracedPage &p = traced.at(i);
        double sum = 0;
        for (const QString &amount : p.valuesOf(QStringLiteral("ppAmount")))
            sum += amount.toDouble();
        const QStringList total = p.valuesOf(QStringLiteral("ppPageTotal"));
        ASSERT_EQ(total.size(), 1);
        EXPECT_NEAR(QString(total.first()).remove(QRegularExpression(QStringLiteral("[^0-9.-]"))).toDouble(), sum, 0.001)
            << "page " << i + 1 << ": " << p.texts.join(u' ').toStdString();
    }
}

TEST_F(PageTraces, EachGroupEndsWithItsLine)
{
    groupedReport();
    printAll();
    int lines = 0;
    for (const TracedPage &p : std::as_const(traced))
        lines += int(p.graphics.count(QStringLiteral("line:%1").arg(int(lpBottom))));
    EXPECT_EQ(lines, 3) << "one line under each group's footer";
}

TEST_F(PageTraces, OrderTotalsOfTheSampleDatabaseInHeadersAndFootersMatchItsOwnSums)
{
    // The bundled sample: order lines grouped by order, quantities (integers) and prices (money)
    // summed ahead in each order's header and again at its end.
    QTemporaryDir folder;
    auto *sample = testsupport::openSampleCopy(form, folder.path());
    ASSERT_NE(sample, nullptr);
    pipeline = comptest::makePipeline(form, sample, QStringLiteral("plLines"),
                                      QStringLiteral("SELECT * FROM order_lines WHERE order_id <= 12 "
                                                     "ORDER BY order_id, line_no"));
    report->SetDataPipeline(pipeline);
    addBand<TppDetailBand>(QStringLiteral("ppDetailBand1"), kBand / 2);
    const auto [groupHeader, groupFooter] = addGroup(QStringLiteral("order_id"));
    auto sumOf = [&](TppBand *aBand, const QString &aName, const QString &aField, bool aAhead) {
        auto *calc = addTo<TppDBCalc>(aBand, aName, aField == QLatin1String("quantity") ? 0 : 30000);
        calc->SetDataPipeline(pipeline);
        calc->SetDataField(aField);
        calc->SetResetGroup(group);
        calc->SetLookAhead(aAhead);
    };
    sumOf(groupHeader, QStringLiteral("ppQtyAhead"), QStringLiteral("quantity"), true);
    sumOf(groupHeader, QStringLiteral("ppPriceAhead"), QStringLiteral("unit_price"), true);
    sumOf(groupFooter, QStringLiteral("ppQty"), QStringLiteral("quantity"), false);
    sumOf(groupFooter, QStringLiteral("ppPrice"), QStringLiteral("unit_price"), false);
    printAll();
    ASSERT_GE(traced.size(), 2) << "the orders run over more than one page";

    QStringList qtyAhead, priceAhead, qty, price;
    for (const TracedPage &p : std::as_const(traced)) {
        qtyAhead += p.valuesOf(QStringLiteral("ppQtyAhead"));
        priceAhead += p.valuesOf(QStringLiteral("ppPriceAhead"));
        qty += p.valuesOf(QStringLiteral("ppQty"));
        price += p.valuesOf(QStringLiteral("ppPrice"));
    }
    QSqlQuery q(sample->database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SUM(quantity), SUM(unit_price * 100) FROM order_lines "
                                      "WHERE order_id <= 12 GROUP BY order_id ORDER BY order_id")));
    QStringList expectedQty, expectedPrice;
    while (q.next()) {
        expectedQty.append(q.value(0).toString());
        expectedPrice.append(QString::number(std::llround(q.value(1).toDouble()) / 100.0, 'g', 15));
    }
    ASSERT_EQ(expectedQty.size(), 12);
    EXPECT_EQ(qty, expectedQty);
    EXPECT_EQ(price, expectedPrice);
    // Headers reprinted on a following page repeat their order's total.
    qtyAhead.removeDuplicates();
    priceAhead.removeDuplicates();
    QStringList distinctQty = qty, distinctPrice = price;
    distinctQty.removeDuplicates();
    distinctPrice.removeDuplicates();
    EXPECT_EQ(qtyAhead, distinctQty);
    EXPECT_EQ(priceAhead, distinctPrice);
}

} // namespace
