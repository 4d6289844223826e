// tests/components/ppSubRptEngineTest.cpp
// Memos, regions and subreports through the page engine over the sample database: page traces
// (which band printed where, on which page) for customers -> orders -> order lines with two levels
// of child subreports, section subreports with their own page numbers, a fixed subreport, a long
// memo over pages and two columns and a region that stretches with its memo; keep-together giving
// up a page, and sections printed as print jobs of their own.
#include "components/ppCtrls.h"
#include "components/ppCtrls_Graphic.h"
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppPlainText.h"
#include "core/ppUtils.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "output/ppEngine.h"
#include "output/ppPreview.h"
#include "output/ppPrnDev.h"
#include "output/ppViewr.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Printers.h"
#include "tests/support/NeverFitsBand.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// A 100 mm square page with 5 mm margins.
constexpr int kPage = 100000;
constexpr int kMargin = 5000;
constexpr int kBand = 10000;

struct CustomerOrders;

/// The band kinds a section subreport prints from.
enum class SectionBand { Detail, GroupHeader, GroupFooter, Title, Summary };

class SubReportRun : public ::testing::Test
{
protected:
    CustomerOrders customersWithOrders(int aLastCustomer, int aOrderLimit);
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        connection = testsupport::openSqlite(form, m_folder.filePath(QStringLiteral("folnex.db")));
        loadSampleDatabase();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        setPage(report);
        report->Engine()->AfterEndPage = [this](TppCustomEngine *e) {
            pages.append(QStringLiteral("%1:%2").arg(e->AbsolutePageNo()).arg(m_current));
            states.append(e->EngineState());
            m_current.clear();
        };
    }
    void TearDown() override { form->free(); }

    void exec(const QString &aSql)
    {
        QSqlQuery q(connection->database());
        if (!q.exec(aSql))
            ADD_FAILURE() << aSql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    /// The sample database's tables and rows (its stored layouts are left out).
    void loadSampleDatabase()
    {
        QFile file(QStringLiteral(FOLIONEX_TEST_DATA "/../../samples/folnex.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString script = QString::fromUtf8(file.readAll());
        script.truncate(script.indexOf(QStringLiteral("INSERT INTO report_formats")));
        for (const QString &statement : script.split(QStringLiteral(";\n"))) {
            QString sql = statement;
            QStringList lines = sql.split(u'\n');
            lines.removeIf([](const QString &l) { return l.trimmed().startsWith(QStringLiteral("--")); });
            sql = lines.join(u'\n').trimmed();
            if (sql.isEmpty())
                continue;
            QSqlQuery q(connection->database());
            if (!q.exec(sql))
                ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
    }
    static void setPage(TppCustomReport *aReport)
    {
        testsupport::setPage(aReport, kPage, kPage, kMargin);
    }

    TppDBPipeline *pipeline(const QString &aName, const QString &aSql)
    {
        return testsupport::makePipeline(form, connection, aName, aSql);
    }
    /// aDetail follows aMaster on aMasterField = aDetailField; with aSkip a master without details
    /// is left out.
    static void link(TppDBPipeline *aMaster, TppDBPipeline *aDetail, const QString &aMasterField,
                     const QString &aDetailField, bool aSkip = false)
    {
        testsupport::linkDetails(aMaster, aDetail, aMasterField, aDetailField, aSkip);
    }

    /// A band of kind T on aReport, traced as aLabel with "#" replaced by aField of aPipeline.
    template <class T>
    T *addBand(TppCustomReport *aReport, const QString &aLabel, int aHeight = kBand, TppDBPipeline *aPipeline = nullptr,
               const QString &aField = QString())
    {
        auto *band = vcl::make<T>(form);
        band->SetReport(aReport);
        band->SetmmHeight(aHeight);
        band->BeforeGenerate.bind([this, aLabel, aPipeline, aField](vcl::Object *) {
            QString label = aLabel;
            if (aPipeline && aPipeline->GetActive())
                label.replace(QLatin1Char('#'), aPipeline->GetFieldAsString(aField));
            if (!m_current.isEmpty())
                m_current += QLatin1Char(' ');
            m_current += label;
        });
        return band;
    }
    /// A child subreport on aBand spanning it, its child report on aPipeline.
    TppSubReport *addSubReport(TppBand *aBand, const QString &aName, TppDBPipeline *aPipeline,
                               TppPrintBehaviorType aBehavior = pbChild)
    {
        return comptest::makeSubReport(aBand, aName, aPipeline, QRect(0, 0, 90000, 5000), aBehavior);
    }
    /// Customers 1 and 2 as the report's pipeline with every order of theirs following them.
    std::pair<TppDBPipeline *, TppDBPipeline *> customersAndTheirOrders()
    {
        TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                            QStringLiteral("select * from customers where customer_id in (1, 2) order by customer_id"));
        TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"),
                                         QStringLiteral("select * from orders order by customer_id, order_id"));
        link(customers, orders, QStringLiteral("customer_id"), QStringLiteral("customer_id"));
        report->SetDataPipeline(customers);
        return {customers, orders};
    }
    /// Prints the whole report to no device, as a preview does to count pages.
    void printAll()
    {
        auto *request = vcl::make<TppPageRequest>();
        request->setPageSetting(psAll);
        std::unique_ptr<TppPageRequest, void (*)(TppPageRequest *)> owner(request, [](TppPageRequest *r) { r->free(); });
        report->PageRequest(report->Publisher(), request);
    }
    /// Customers 1 to aLast as the report's pipeline, each printing the detail band "C#" it answers.
    TppBand *customerList(int aLast)
    {
        TppDBPipeline *customers = pipeline(
            QStringLiteral("plCustomers"),
            QStringLiteral("select * from customers where customer_id <= %1 order by customer_id").arg(aLast));
        report->SetDataPipeline(customers);
        return addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    }
    /// The report's pipeline, as customerList made it.
    TppDBPipeline *customers() const { return dynamic_cast<TppDBPipeline *>(report->DataPipeline()); }
    /// customerList with the customer's line "CUST n" on its detail band and the report's footer
    /// "FOOT"; answers the band of aKind, 20 mm, that a section goes on.
    TppBand *customerLinesAndSectionBand(int aLast, SectionBand aKind)
    {
        TppBand *detail = customerList(aLast);
        addText(detail, QStringLiteral("CUST"), 20000, 0);
        addText(detail, QString(), 33000, 0, customers());
        addText(addBand<TppFooterBand>(report, QStringLiteral("F"), 5000), QStringLiteral("FOOT"), 0, 0);
        TppBand *band = sectionBand(aKind, customers(), detail);
        band->SetmmHeight(20000);
        return band;
    }
    /// Prints the whole report as printAll does, expecting the run to stop with an error (within
    /// aSeconds): answers its message.
    QString stoppedRunMessage(int aSeconds)
    {
        const testsupport::RunWatchdog watchdog(report->Engine(), aSeconds * 1000);
        QString message;
        try {
            printAll();
            ADD_FAILURE() << "the run went on: " << pages.join(u'|').left(300).toStdString();
        } catch (const EPrintError &e) {
            message = e.message();
        }
        EXPECT_FALSE(watchdog.fired()) << "the run never ended";
        return message;
    }
    /// Prints the whole report as printAll does, under a watchdog: false when the run had not
    /// ended after aSeconds.
    bool endsWithin(int aSeconds)
    {
        const testsupport::RunWatchdog watchdog(report->Engine(), aSeconds * 1000);
        printAll();
        return !watchdog.fired();
    }
    /// Prints the report to the PDF printer and answers the text of each printed page.
    QStringList printedPages() { return testsupport::printedPdfPages(report); }
    /// A label reading aCaption on aBand, or with aPipeline a DB text of its customer_id.
    TppCustomText *addText(TppBand *aBand, const QString &aCaption, int aLeft, int aTop,
                           TppDBPipeline *aPipeline = nullptr)
    {
        TppCustomText *text = nullptr;
        if (aPipeline) {
            auto *field = vcl::make<TppDBText>(form);
            field->SetDataPipeline(aPipeline);
            field->SetDataField(QStringLiteral("customer_id"));
            text = field;
        } else {
            auto *label = vcl::make<TppLabel>(form);
            label->SetCaption(aCaption);
            text = label;
        }
        text->SetBand(aBand);
        text->SetmmBounds(aLeft, aTop, 12000, 4000);
        return text;
    }
    /// The band of aKind a section goes on: aDetail itself, a new title or summary band, or a band
    /// of a group on aCustomers' customer_id.
    TppBand *sectionBand(SectionBand aKind, TppDBPipeline *aCustomers, TppBand *aDetail)
    {
        switch (aKind) {
        case SectionBand::Detail:
            return aDetail;
        case SectionBand::Title:
            return addBand<TppTitleBand>(report, QStringLiteral("T"));
        case SectionBand::Summary:
            return addBand<TppSummaryBand>(report, QStringLiteral("SUM"));
        case SectionBand::GroupHeader:
        case SectionBand::GroupFooter:
            break;
        }
        const CustomerGroup group = customerGroup(aCustomers);
        return aKind == SectionBand::GroupHeader ? static_cast<TppBand *>(group.header) : group.footer;
    }
    struct CustomerGroup
    {
        TppGroup *group;
        TppGroupHeaderBand *header;
        TppGroupFooterBand *footer;
    };
    /// A group of the report on aCustomers' customer_id with its header and footer band.
    CustomerGroup customerGroup(TppDBPipeline *aCustomers)
    {
        auto *group = vcl::make<TppGroup>(form);
        group->SetReport(report);
        group->SetDataPipeline(aCustomers);
        group->SetBreakName(QStringLiteral("customer_id"));
        auto *header = vcl::make<TppGroupHeaderBand>(form);
        header->SetGroup(group);
        auto *footer = vcl::make<TppGroupFooterBand>(form);
        footer->SetGroup(group);
        return {group, header, footer};
    }
    /// A text on aBand that prints the page number ("页数：当前页 n", with "/ count" for vtPageSetDesc).
    TppSystemVariable *pageNumberText(TppBand *aBand, TppVarType aType = vtPageNoDesc)
    {
        auto *number = vcl::make<TppSystemVariable>(form);
        number->SetBand(aBand);
        number->SetVarType(aType);
        number->SetmmBounds(0, 0, 60000, 4000);
        return number;
    }

    vcl::Component *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    TppReport *report = nullptr;
    QStringList pages;
    QList<int> states;

private:
    QTemporaryDir m_folder;
    QString m_current;
};

TEST_F(SubReportRun, CustomersOrdersAndLinesPrintThroughTwoLevelsOfChildSubreports)
{
    // Customer 121 has no orders: its band prints and the report goes on with the next customer.
    exec(QStringLiteral("insert into customers (customer_id, customer_name) values (121, '无订单公司')"));
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"), QStringLiteral("select * from customers where "
                                                                                      "customer_id in (1, 121, 2) order by customer_id"));
    TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"),
                                     QStringLiteral("select * from orders order by customer_id, order_id"));
    TppDBPipeline *lines = pipeline(QStringLiteral("plLines"),
                                    QStringLiteral("select * from order_lines order by order_id, line_no"));
    link(customers, orders, QStringLiteral("customer_id"), QStringLiteral("customer_id"));
    link(orders, lines, QStringLiteral("order_id"), QStringLiteral("order_id"));
    report->SetDataPipeline(customers);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    TppSubReport *orderSub = addSubReport(detail, QStringLiteral("ppOrders"), orders);
    orderSub->SetmmTop(5000);
    auto *orderDetail = addBand<TppDetailBand>(orderSub->Report(), QStringLiteral("O#"), 5000, orders,
                                               QStringLiteral("order_id"));
    orderDetail->SetPrintHeight(phDynamic);
    TppSubReport *lineSub = addSubReport(orderDetail, QStringLiteral("ppLines"), lines);
    lineSub->SetmmTop(5000);
    addBand<TppDetailBand>(lineSub->Report(), QStringLiteral("L#"), 5000, lines, QStringLiteral("line_no"));

    printAll();
    ASSERT_FALSE(pages.isEmpty()) << report->Engine()->AbsolutePageCount() << " " << report->Engine()->className().toStdString();
    // Every order of customers 1 and 2 (of the first 60) with its lines, in order, nothing twice.
    QSqlQuery q(connection->database());
    q.exec(QStringLiteral("select o.order_id, count(*) from orders o join order_lines l on l.order_id = o.order_id "
                          "where o.customer_id in (1, 2) group by o.order_id "
                          "order by o.customer_id, o.order_id"));
    QStringList expected;
    while (q.next())
        expected.append(QStringLiteral("O%1 x%2").arg(q.value(0).toInt()).arg(q.value(1).toInt()));
    QStringList seen;
    QStringList tokens;
    for (const QString &page : std::as_const(pages))
        tokens += page.section(u':', 1).split(u' ', Qt::SkipEmptyParts);
    for (const QString &token : tokens) {
        if (token.startsWith(u'O')) {
            // A band that continues on the next page is traced again there.
            if (seen.isEmpty() || seen.last().section(QStringLiteral(" x"), 0, 0) != token)
                seen.append(token + QStringLiteral(" x0"));
        }
        else if (token.startsWith(u'L') && !seen.isEmpty()) {
            QString &last = seen.last();
            const int n = last.section(QStringLiteral(" x"), 1).toInt();
            last = last.section(QStringLiteral(" x"), 0, 0) + QStringLiteral(" x%1").arg(n + 1);
        }
    }
    EXPECT_EQ(seen, expected) << pages.join(u'\n').toStdString();
    QStringList customerTokens;
    for (const QString &token : tokens)
        if (token.startsWith(u'C') && !customerTokens.contains(token))
            customerTokens.append(token);
    EXPECT_EQ(customerTokens, (QStringList{"C1", "C2", "C121"}));
    EXPECT_GE(pages.size(), 3) << "the orders run over several pages";
}

TEST_F(SubReportRun, ASubreportAnswersTheChildReportItHoldsAsItsReport)
{
    const auto [customers, orders] = customersAndTheirOrders();
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders);
    sub->SetmmTop(kBand);
    auto *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), kBand, orders, QStringLiteral("order_id"));
    // While the child report prints its orders, the subreport's report is the one printing them.
    QList<bool> printing;
    orderBand->BeforePrint.bind([&](vcl::Object *) {
        TppCustomReport *held = customReportOf(sub->GetReport());
        printing << (held && held == customReportOf(orderBand->Report()) && held->Engine()->Busy());
    });
    printAll();
    ASSERT_GE(printing.size(), 24) << "twelve orders a customer: " << pages.join(u'|').toStdString();
    EXPECT_EQ(printing, QList<bool>(printing.size(), true));
    // What it prints in stays its band's report.
    EXPECT_EQ(static_cast<TppComponent *>(sub)->GetReport(), detail->Report());
    // A subreport that holds no child report answers none.
    TppChildReport *child = sub->Report();
    sub->SetReport(nullptr);
    EXPECT_EQ(customReportOf(sub->GetReport()), nullptr);
    sub->SetReport(child);
}

/// A report without a pipeline whose detail band repeats (AutoStop off, three pages at most) and
/// takes no room on the page beside a child subreport: the band comes back at one place for ever
/// unless the run stops it.
struct StandingDetailCase
{
    const char *name;
    /// The child subreport stands in the header, else in the detail band.
    bool inHeader;
    /// Millimetres.
    int headerHeight;
    const char *orders;
};
const StandingDetailCase kStandingDetails[] = {
    {"ChildOverNoRowsInTheDetail", false, 10, "select * from orders where order_id < 0"},
    {"ChildWithRowsInAHeaderTallerThanThePage", true, 150, "select * from orders where order_id < 5"},
};
class StandingDetails : public SubReportRun, public ::testing::WithParamInterface<StandingDetailCase> {};

TEST_P(StandingDetails, StopTheRunNamingTheDetailBand)
{
    const StandingDetailCase &c = GetParam();
    TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"), QString::fromUtf8(c.orders));
    // The designer refuses a static band taller than the page: the page shrinks after the layout.
    report->PrinterSetup()->PageDef()->setmmHeight(10 * kPage);
    auto *header = addBand<TppHeaderBand>(report, QStringLiteral("H"), c.headerHeight * 1000);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("D"));
    detail->setName(QStringLiteral("ppDetail"));
    // The detail band stretches with what it holds: a child without rows, or nothing.
    detail->SetPrintHeight(phDynamic);
    TppSubReport *sub =
        addSubReport(c.inHeader ? static_cast<TppBand *>(header) : detail, QStringLiteral("ppOrders"), orders);
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), 5000, orders, QStringLiteral("order_id"));
    setPage(report);
    report->SetAutoStop(false);
    report->SetPageLimit(3);
    EXPECT_EQ(stoppedRunMessage(10), QStringLiteral("带区Detail在页面上永远放不下：报表在第1页后停止."));
    EXPECT_FALSE(report->Engine()->Busy());
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, StandingDetails, ::testing::ValuesIn(kStandingDetails),
                         [](const auto &i) { return std::string(i.param.name); });

// A child subreport that stops 3.89 in down every page and keeps 3.48 in below itself has 0.41 in
// of a page: no order row of 10 mm ever fits. A shape reprinted above every continuation of the
// band places something on each page, yet the subreport never goes on: the run stops.
TEST_F(SubReportRun, ASubreportThatNoPageGivesRoomStopsTheRunBesideAReprintedShape)
{
    const auto [customers, orders] = customersAndTheirOrders();
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    detail->setName(QStringLiteral("ppDetail"));
    detail->SetPrintHeight(phDynamic);
    auto *shape = vcl::make<TppShape>(form);
    shape->SetBand(detail);
    shape->SetmmBounds(0, 0, 90000, 5000);
    shape->SetReprintOnOverFlow(true);
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders);
    sub->SetmmTop(5000);
    sub->SetmmBottomOffset(88392);
    sub->SetmmStopPosition(98806);
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), kBand, orders, QStringLiteral("order_id"));
    EXPECT_EQ(stoppedRunMessage(10), QStringLiteral("带区Detail在页面上永远放不下：报表在第3页后停止."));
    EXPECT_FALSE(report->Engine()->Busy());
}

} // namespace

namespace {

using comptest::numberedLines;

/// A stretching memo named ppMemo1 on aBand at the given bounds (thousandths of a millimetre).
TppMemo *stretchingMemo(vcl::Component *aOwner, TppBand *aBand, int aLeft, int aTop, int aWidth, int aHeight)
{
    auto *memo = vcl::make<TppMemo>(aOwner);
    memo->setName(QStringLiteral("ppMemo1"));
    memo->SetBand(aBand);
    memo->SetmmBounds(aLeft, aTop, aWidth, aHeight);
    memo->SetStretch(true);
    return memo;
}

/// The memo lines on a page: one entry per memo command, "column-left:first line..last line".
QStringList memoParts(TppPage *aPage)
{
    QStringList parts;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i)
        if (auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i)); text && text->IsMemo()) {
            const QStringList lines = text->WrappedText()->toStringList();
            parts.append(QStringLiteral("%1:%2..%3")
                             .arg(text->Left() / 1000)
                             .arg(lines.value(0).mid(5))
                             .arg(lines.value(lines.size() - 1).mid(5)));
        }
    return parts;
}

// Skipping masters without details (the pipelines' default) needs the details open before the
// master moves to its first record.
TEST_F(SubReportRun, MastersWithoutDetailsAreSkippedWhenTheDetailPipelineAsks)
{
    exec(QStringLiteral("insert into customers (customer_id, customer_name) values (121, '无订单公司')"));
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"), QStringLiteral("select * from customers where "
                                                                                      "customer_id in (1, 121, 2) order by customer_id"));
    TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"),
                                     QStringLiteral("select * from orders where order_id < 300 order by customer_id, order_id"));
    link(customers, orders, QStringLiteral("customer_id"), QStringLiteral("customer_id"), true);
    report->SetDataPipeline(customers);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    TppSubReport *orderSub = addSubReport(detail, QStringLiteral("ppOrders"), orders);
    orderSub->SetmmTop(5000);
    addBand<TppDetailBand>(orderSub->Report(), QStringLiteral("O#"), 5000, orders, QStringLiteral("order_id"));
    printAll();
    EXPECT_EQ(pages, (QStringList{QStringLiteral("1:C1 O120 O240 C2 O119 O239")}));
}

// The parent page has its own header and footer: a child subreport leaves its report's out, and
// the stored template keeps them as they were.
TEST_F(SubReportRun, AChildSubreportPrintsWithoutItsReportsHeaderAndFooter)
{
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                        QStringLiteral("select * from customers where customer_id = 1"));
    TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"),
                                     QStringLiteral("select * from orders where customer_id = 1 and order_id < 300 "
                                                    "order by order_id"));
    report->SetDataPipeline(customers);
    addBand<TppHeaderBand>(report, QStringLiteral("H"), 5000);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    TppSubReport *orderSub = addSubReport(detail, QStringLiteral("ppOrders"), orders);
    orderSub->SetmmTop(5000);
    TppHeaderBand *childHeader = addBand<TppHeaderBand>(orderSub->Report(), QStringLiteral("CH"), 5000);
    addBand<TppDetailBand>(orderSub->Report(), QStringLiteral("O#"), 5000, orders, QStringLiteral("order_id"));
    addBand<TppFooterBand>(orderSub->Report(), QStringLiteral("CF"), 5000);
    printAll();
    EXPECT_EQ(pages, (QStringList{QStringLiteral("1:H C1 O120 O240")}));
    EXPECT_TRUE(childHeader->Visible());
}

/// A section in the column footer, over the orders of the column's last customer: the page the
/// column ends goes out with its customers, the section's pages follow it, and the customers after
/// them print on the report's next page.
TEST_F(SubReportRun, ASectionInTheColumnFooterKeepsThePageItEnds)
{
    TppBand *detail = customerList(9);
    addText(detail, QStringLiteral("CUST"), 0, 0);
    addText(detail, QString(), 13000, 0, customers());
    TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"),
                                     QStringLiteral("select * from orders where order_id < 300 order by customer_id, order_id"));
    link(customers(), orders, QStringLiteral("customer_id"), QStringLiteral("customer_id"));
    report->SetColumns(2);
    auto *columnFooter = addBand<TppColumnFooterBand>(report, QStringLiteral("CF"), kBand);
    TppSubReport *sub = addSubReport(columnFooter, QStringLiteral("ppOrders"), orders, pbSection);
    setPage(sub->Report());
    TppBand *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), kBand, orders, QStringLiteral("order_id"));
    addText(orderBand, QStringLiteral("ORDER"), 0, 0);
    addText(orderBand, QString(), 13000, 0, orders);
    QStringList printed = printedPages();
    for (QString &page : printed)
        page = page.simplified();
    EXPECT_EQ(printed, (QStringList{QStringLiteral("CUST 1 CUST 2 CUST 3 CUST 4 CUST 5 CUST 6 CUST 7 CUST 8"),
                                     QStringLiteral("ORDER 8 ORDER 8"), QStringLiteral("CUST 9"),
                                     QStringLiteral("ORDER 9 ORDER 9")}));
}

TEST_F(SubReportRun, ACancelWhileAChildReportPrintsStopsTheChildToo)
{
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                        QStringLiteral("select * from customers where customer_id = 1"));
    TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"),
                                     QStringLiteral("select * from orders where customer_id = 1 and order_id < 300 "
                                                    "order by order_id"));
    report->SetDataPipeline(customers);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    TppSubReport *orderSub = addSubReport(detail, QStringLiteral("ppOrders"), orders);
    orderSub->SetmmTop(5000);
    auto *childDetail =
        addBand<TppDetailBand>(orderSub->Report(), QStringLiteral("O#"), 5000, orders, QStringLiteral("order_id"));
    EXPECT_EQ(report->ActiveReport(), report);
    QList<TppCustomReport *> active;
    childDetail->BeforePrint.bind([&](vcl::Object *) {
        active << report->ActiveReport();
        report->Cancel();
    });
    printAll();
    // The child report was the active one while it printed, and the cancel stopped it after its
    // first order.
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active.first(), orderSub->Report());
    EXPECT_EQ(report->ActiveReport(), report);
}

TEST_F(SubReportRun, AMemoOfThreeHundredLinesContinuesOverFivePagesOfTwoColumns)
{
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                        QStringLiteral("select * from customers where customer_id = 1"));
    report->SetDataPipeline(customers);
    report->SetColumns(2);
    report->SetmmColumnWidth(45000);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("D"), 5000);
    detail->SetPrintHeight(phDynamic);
    TppMemo *memo = stretchingMemo(form, detail, 0, 0, 40000, 5000);
    memo->SetText(numberedLines(300));
    // Thirty lines a column.
    TppTextWrapper measure;
    measure.Font = memo->Font();
    measure.Text = QStringLiteral("W");
    measure.Right = 40000;
    measure.Bottom = 100000;
    measure.Wrap();
    const int lineHeight = measure.LineHeight();
    ASSERT_GT(lineHeight, 0);
    report->PrinterSetup()->PageDef()->setmmHeight(2 * kMargin + 30 * lineHeight + lineHeight / 2);
    QList<QStringList> memoPages;
    auto previous = report->Engine()->AfterEndPage;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        memoPages.append(memoParts(e->Page()));
        previous(e);
    };
    printAll();
    EXPECT_EQ(memoPages.size(), 5);
    for (int p = 0; p < memoPages.size(); ++p) {
        const int first = p * 60;
        EXPECT_EQ(memoPages[p], (QStringList{QStringLiteral("5:%1..%2").arg(first, 3, 10, QLatin1Char('0')).arg(first + 29, 3, 10, QLatin1Char('0')),
                                             QStringLiteral("50:%1..%2").arg(first + 30, 3, 10, QLatin1Char('0')).arg(first + 59, 3, 10, QLatin1Char('0'))}))
            << "page " << p + 1;
    }
}

TEST_F(SubReportRun, ARegionStretchesWithItsMemoAndKeepsItTogether)
{
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                        QStringLiteral("select * from customers where customer_id <= 3 order by customer_id"));
    report->SetDataPipeline(customers);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("D#"), 5000, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    auto *region = vcl::make<TppRegion>(form);
    region->setName(QStringLiteral("ppRegion1"));
    region->SetBand(detail);
    region->SetmmBounds(0, 0, 80000, 5000);
    region->SetKeepTogether(true);
    auto *label = vcl::make<TppLabel>(form);
    label->setName(QStringLiteral("ppLabel1"));
    label->SetBand(detail);
    label->SetCaption(QStringLiteral("Region"));
    label->SetmmBounds(0, 0, 20000, 4000);
    label->SetRegion(region);
    TppMemo *memo = stretchingMemo(form, detail, 0, 4000, 60000, 1000);
    memo->SetText(numberedLines(12));
    memo->SetRegion(region);
    ASSERT_TRUE(region->Stretch()) << "the stretching memo made the region stretch";
    // Each region takes about 55 mm of the 90 mm page body: the second cannot fit below the first.
    QList<QPair<int, int>> perPage; // labels and memo lines on each page
    auto previous = report->Engine()->AfterEndPage;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        int labels = 0;
        int lines = 0;
        for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
            if (auto *text = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i))) {
                if (text->IsMemo())
                    lines += text->WrappedText()->count();
                else if (text->Text() == QStringLiteral("Region"))
                    ++labels;
            }
        perPage.append({labels, lines});
        previous(e);
    };
    printAll();
    ASSERT_EQ(perPage.size(), 3) << pages.join(u'\n').toStdString();
    for (const auto &[labels, lines] : perPage) {
        EXPECT_EQ(labels, 1);
        EXPECT_EQ(lines, 12) << "kept together: the memo never splits";
    }
}

/// The layouts of memos and subreports that print at once on a page holding nothing else, with and
/// without a page style behind the main report's pages: the page style is no content of its page.
class UnderAPageStyle : public SubReportRun, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SubReportRun::SetUp();
        if (GetParam())
            addBand<TppPageStyle>(report, QStringLiteral("PS"), 5000);
    }
};

TEST_P(UnderAPageStyle, AMemoKeptTogetherThatNoPageHoldsSplitsFromTheFirstPage)
{
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                        QStringLiteral("select * from customers where customer_id = 1"));
    report->SetDataPipeline(customers);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("D"), 5000);
    detail->SetPrintHeight(phDynamic);
    TppMemo *memo = stretchingMemo(form, detail, 0, 0, 40000, 5000);
    memo->SetKeepTogether(true);
    memo->SetText(numberedLines(40));
    QStringList memoPages;
    auto previous = report->Engine()->AfterEndPage;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        memoPages.append(memoParts(e->Page()).join(u' '));
        previous(e);
    };
    printAll();
    // The text is longer than a page: waiting for a later page gains nothing.
    ASSERT_GE(memoPages.size(), 2) << pages.join(u'\n').toStdString();
    EXPECT_TRUE(memoPages.first().startsWith(QStringLiteral("5:000.."))) << memoPages.join(u'|').toStdString();
    EXPECT_TRUE(memoPages.last().endsWith(QStringLiteral("..039"))) << memoPages.join(u'|').toStdString();
}

TEST_P(UnderAPageStyle, SectionsStartOnTheFirstPage)
{
    const auto [customers, orders] = customersAndTheirOrders();
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), 5000, customers, QStringLiteral("customer_id"));
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, pbSection);
    setPage(sub->Report());
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), 10000, orders, QStringLiteral("order_id"));
    printAll();
    // Two pages of orders a customer, the first from page 1 on.
    ASSERT_EQ(pages.size(), 4) << pages.join(u'\n').toStdString();
    EXPECT_TRUE(pages.first().contains(QStringLiteral("O120"))) << pages.join(u'\n').toStdString();
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, UnderAPageStyle, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "WithPageStyle" : "Plain"); });

/// A child subreport in the page style listing thirty rows of 10 mm, more than a page holds, behind
/// a list of three customers: the page style lies behind its page and always fits, so its
/// subreport shows the rows the page holds, the customers print over it, and the report ends.
TEST_F(SubReportRun, AChildSubreportInThePageStyleShowsTheRowsItsPageHolds)
{
    TppBand *detail = customerList(3);
    addText(detail, QStringLiteral("CUST"), 50000, 0);
    addText(detail, QString(), 63000, 0, customers());
    TppBand *style = addBand<TppPageStyle>(report, QStringLiteral("PS"), 20000);
    TppDBPipeline *rows = pipeline(QStringLiteral("plRows"),
                                   QStringLiteral("select * from customers where customer_id <= 30 order by customer_id"));
    TppSubReport *sub = addSubReport(style, QStringLiteral("ppRows"), rows);
    TppBand *rowBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("R#"), kBand, rows, QStringLiteral("customer_id"));
    addText(rowBand, QStringLiteral("ROW"), 0, 0);
    addText(rowBand, QString(), 13000, 0, rows);
    ASSERT_TRUE(endsWithin(10)) << "the run never ended: " << pages.mid(0, 5).join(u'|').toStdString();
    const QStringList printed = printedPages();
    ASSERT_EQ(printed.size(), 1) << printed.join(u'|').left(300).toStdString();
    QStringList read;
    for (auto it = QRegularExpression(QStringLiteral("(CUST|ROW)\\s+(\\d+)")).globalMatch(printed.first()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        read << m.captured(1) + u' ' + m.captured(2);
    }
    EXPECT_EQ(read, (QStringList{"ROW 1", "CUST 1", "ROW 2", "CUST 2", "ROW 3", "CUST 3", "ROW 4", "ROW 5", "ROW 6",
                                 "ROW 7", "ROW 8", "ROW 9"}));
}

/// A fixed subreport in the page style whose space kept below it reaches past the page: the page
/// style always fits, so its print ends on each page with what the page cannot hold cut, and its
/// after-print handler runs on every page.
TEST_F(SubReportRun, APageStyleCutAtThePageFootEndsItsPrintOnEveryPage)
{
    TppBand *detail = customerList(8);
    addText(detail, QStringLiteral("CUST"), 50000, 0);
    detail->SetmmHeight(60000);
    TppBand *style = addBand<TppPageStyle>(report, QStringLiteral("PS"), 20000);
    TppDBPipeline *rows = pipeline(QStringLiteral("plRows"),
                                   QStringLiteral("select * from customers where customer_id <= 3 order by customer_id"));
    TppSubReport *sub = addSubReport(style, QStringLiteral("ppRows"), rows, pbFixed);
    sub->SetmmBottomOffset(400000);
    TppBand *rowBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("R#"), kBand, rows, QStringLiteral("customer_id"));
    addText(rowBand, QStringLiteral("ROW"), 0, 0);
    QSet<int> afterPrintPages;
    style->AfterPrint.bind([&](vcl::Object *) { afterPrintPages.insert(report->Engine()->AbsolutePageNo()); });
    ASSERT_TRUE(endsWithin(10)) << "the run never ended: " << pages.mid(0, 5).join(u'|').toStdString();
    QSet<int> printed;
    for (int p = 1; p <= pages.size(); ++p)
        printed.insert(p);
    EXPECT_GT(pages.size(), 1);
    EXPECT_EQ(afterPrintPages, printed) << pages.join(u'|').left(300).toStdString();
}

TEST_F(SubReportRun, AFixedSubreportShowsTheFirstPageOfItsChildInItsRectangle)
{
    const auto [customers, orders] = customersAndTheirOrders();
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), 30000, customers, QStringLiteral("customer_id"));
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, pbFixed);
    sub->SetmmBounds(0, 5000, 90000, 20000);
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), 5000, orders, QStringLiteral("order_id"));
    printAll();
    EXPECT_EQ(pages, (QStringList{QStringLiteral("1:C1 O120 O240 O360 O480 C2 O119 O239 O359 O479")}));
}

struct FixedBoxCase
{
    const char *name;
    int box, row; // the box's height and its child's row height, mm
    QStringList texts; // what page 1 shows: each customer's number, its box's order numbers below
    int memoLines = 0; // the row holds a memo kept together of this many lines, not the order number
};

const FixedBoxCase kFixedBoxes[] = {
    {"RowsThatFit", 20, 5, {"1", "120", "240", "360", "480", "2", "119", "239", "359", "479"}},
    // A row taller than the box is cut by it under every record alike, not only under the page's
    // first: each printing makes the child's first page again, the box as fresh as it gets.
    {"ARowTallerThanTheBox", 5, 6, {"1", "120", "2", "119"}},
    {"AMemoKeptTogetherTallerThanTheBox", 10, 5, {"1", "000", "2", "000"}, 20},
};

class FixedBox : public SubReportRun, public ::testing::WithParamInterface<FixedBoxCase>
{
};

TEST_P(FixedBox, EveryRecordsBoxShowsTheFirstPageOfItsChild)
{
    const FixedBoxCase &c = GetParam();
    const auto [customers, orders] = customersAndTheirOrders();
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), 30000, customers, QStringLiteral("customer_id"));
    addText(detail, QString(), 50000, 0, customers);
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, pbFixed);
    sub->SetmmBounds(0, 5000, 40000, c.box * 1000);
    auto *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), c.row * 1000, orders, QStringLiteral("order_id"));
    auto *id = vcl::make<TppDBText>(form);
    id->SetBand(orderBand);
    id->SetDataPipeline(orders);
    id->SetDataField(QStringLiteral("order_id"));
    id->SetmmBounds(0, 0, 20000, 4000);
    if (c.memoLines) {
        id->free();
        orderBand->SetPrintHeight(phDynamic);
        TppMemo *memo = stretchingMemo(form, orderBand, 0, 0, 30000, c.row * 1000);
        memo->SetKeepTogether(true);
        memo->SetText(numberedLines(c.memoLines));
    }
    QStringList texts;
    report->Engine()->BeforeEndPage = [&](TppCustomEngine *e) {
        if (e->AbsolutePageNo() != 1)
            return;
        QList<std::pair<QPoint, QString>> placed;
        for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
            if (auto *text = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i)))
                placed.append({QPoint(text->Left(), text->Top()),
                               text->IsMemo() ? text->WrappedText()->toStringList().value(0).mid(5) : text->Text()});
        std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
        });
        for (const auto &p : placed)
            texts.append(p.second);
    };
    printAll();
    EXPECT_EQ(texts, c.texts) << pages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(SubReportRun, FixedBox, ::testing::ValuesIn(kFixedBoxes),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(SubReportRun, AFixedSubreportTraversingAllDataContinuesInItsRectangleOnEveryPage)
{
    // One record in the main report; the orders of customer 1 (twelve) run on in the subreport's
    // 20 mm box, four 5 mm rows a page, always between 20 and 40 mm below the page top.
    addBand<TppHeaderBand>(report, QStringLiteral("H"), kBand);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("D"), 30000);
    TppDBPipeline *orders =
        pipeline(QStringLiteral("plOrders"), QStringLiteral("select * from orders where customer_id = 1 order by order_id"));
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, pbFixed);
    sub->SetmmBounds(0, 5000, 90000, 20000);
    sub->SetTraverseAllData(true);
    auto *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), 5000, orders, QStringLiteral("order_id"));
    auto *id = vcl::make<TppDBText>(form);
    id->SetBand(orderBand);
    id->SetDataPipeline(orders);
    id->SetDataField(QStringLiteral("order_id"));
    id->SetmmBounds(0, 0, 20000, 4000);
    // The user keeps the band static: the subreport's box, not the band, runs over the pages.
    detail->SetPrintHeight(phStatic);
    QList<QStringList> rows;
    report->Engine()->BeforeEndPage = [&](TppCustomEngine *e) {
        QStringList tops;
        for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
            if (auto *text = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i)))
                tops.append(QString::number(text->Top() / 1000));
        rows.append(tops);
    };
    printAll();
    const QStringList box = {QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("35")};
    EXPECT_EQ(rows, (QList<QStringList>{box, box, box})) << pages.join(u'|').toStdString();
    // Printing leaves the layout as the user made it.
    EXPECT_EQ(detail->PrintHeight(), phStatic);
}

TEST_F(SubReportRun, ASectionCarryingTheReportsPageNumbersCountsWithTheGroupThatRestartsThem)
{
    // Each customer's group starts a new page and restarts the page numbers; its orders print
    // as a section of two pages that carries the report's numbers: 1/2 and 2/2 per customer.
    const auto [customers, orders] = customersAndTheirOrders();
    TppGroup *group = customerGroup(customers).group;
    group->SetNewPage(true);
    group->SetResetPageNo(true);
    report->SetPassSetting(psTwoPass);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), 5000, customers, QStringLiteral("customer_id"));
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, pbSection);
    sub->SetResetPageNo(false);
    setPage(sub->Report());
    auto *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), 10000, orders, QStringLiteral("order_id"));
    auto *label = vcl::make<TppLabel>(form);
    label->SetBand(orderBand);
    label->SetCaption(QStringLiteral("order"));
    auto *orderFooter = addBand<TppFooterBand>(sub->Report(), QStringLiteral("OF"), 5000);
    pageNumberText(orderFooter, vtPageSetDesc);
    QStringList numbers;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        if (e->Page()->Final())
            numbers.append(QStringLiteral("%1/%2").arg(e->Page()->PageNo()).arg(e->Page()->PageCount()));
    };
    const QStringList printed = printedPages();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1/2"), QStringLiteral("2/2"), QStringLiteral("1/2"), QStringLiteral("2/2")}));
    // And the pages say so.
    const QStringList expected = {QStringLiteral("页数：当前页 1 / 2"), QStringLiteral("页数：当前页 2 / 2"),
                                  QStringLiteral("页数：当前页 1 / 2"), QStringLiteral("页数：当前页 2 / 2")};
    ASSERT_EQ(printed.size(), expected.size()) << printed.join(u'|').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(printed[i].contains(expected[i])) << i + 1 << ": " << printed[i].toStdString();
}

// Each customer's group starts a new page and restarts the page numbers of a report counted in a
// first pass; the customer's orders print as a section of their own numbers. The report's pages
// around the sections have its page header and footer, and each is numbered within its group.
class SectionsInNumberedGroups : public SubReportRun, public ::testing::WithParamInterface<bool> {};

TEST_P(SectionsInNumberedGroups, ThePagesAroundThemHaveTheirBandsAndNumbers)
{
    const auto [customers, orders] = customersAndTheirOrders();
    report->SetPassSetting(psTwoPass);
    const CustomerGroup group = customerGroup(customers);
    group.group->SetReprintOnSubsequentPage(GetParam());
    group.group->SetNewPage(true);
    group.group->SetResetPageNo(true);
    group.header->SetmmHeight(5000);
    addText(group.header, QStringLiteral("GROUP"), 0, 0);
    group.footer->SetmmHeight(5000);
    addText(group.footer, QStringLiteral("TOTAL"), 0, 0);
    addText(addBand<TppHeaderBand>(report, QStringLiteral("H"), 5000), QStringLiteral("HEAD"), 0, 0);
    TppBand *footer = addBand<TppFooterBand>(report, QStringLiteral("F"), 5000);
    addText(footer, QStringLiteral("FOOT"), 0, 0);
    pageNumberText(footer, vtPageSetDesc)->SetmmLeft(20000);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), 5000, customers, QStringLiteral("customer_id"));
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, pbSection);
    setPage(sub->Report());
    TppBand *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), kBand, orders, QStringLiteral("order_id"));
    addText(orderBand, QStringLiteral("ORDER"), 0, 0);

    ASSERT_TRUE(endsWithin(30)) << "the run never ended";
    const QStringList printed = printedPages();
    // Per customer: the page of its group header, two pages of orders numbered by the section, the
    // page of its footer (with the header reprinted where the group asks for it). The report's own
    // pages are numbered among the four pages of the group.
    QStringList read;
    for (const QString &text : printed) {
        const QString page = text.simplified();
        if (page.contains(QStringLiteral("ORDER")))
            read << QStringLiteral("orders");
        else
            read << page;
    }
    const QStringList customer = {QStringLiteral("HEAD GROUP FOOT 页数：当前页 1 / 4"), QStringLiteral("orders"),
                                  QStringLiteral("orders"),
                                  GetParam() ? QStringLiteral("HEAD GROUP TOTAL FOOT 页数：当前页 4 / 4")
                                             : QStringLiteral("HEAD TOTAL FOOT 页数：当前页 4 / 4")};
    EXPECT_EQ(read, customer + customer) << printed.join(u'|').simplified().toStdString() << "\n"
                                         << pages.join(u'|').toStdString();
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, SectionsInNumberedGroups, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "HeaderReprinted" : "HeaderOnce"); });

/// A child subreport listing four customers in the page footer of a list of twelve, on a pipeline
/// of its own: printed again and again without a change, every print gives the same pages.
class ChildInThePageFooter : public SubReportRun, public ::testing::WithParamInterface<bool> {};

TEST_P(ChildInThePageFooter, PrintsTheSamePagesEveryTime)
{
    TppBand *detail = customerList(12);
    addText(detail, QStringLiteral("CUST"), 0, 0);
    TppBand *footer = addBand<TppFooterBand>(report, QStringLiteral("F"), 25000);
    TppDBPipeline *rows =
        pipeline(QStringLiteral("plRows"), QStringLiteral("select * from customers where customer_id <= 4 order by customer_id"));
    TppSubReport *sub = addSubReport(footer, QStringLiteral("ppRows"), rows);
    // The print makes the child report's bands when the test leaves it none, as for a subreport
    // placed in the designer and never opened.
    if (GetParam()) {
        TppBand *rowBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("R#"), 5000, rows, QStringLiteral("customer_id"));
        rowBand->setName(QStringLiteral("c3det"));
        addText(rowBand, QStringLiteral("ROW"), 0, 0);
    }
    const QStringList first = printedPages();
    ASSERT_FALSE(first.isEmpty());
    for (int print = 2; print <= 5; ++print)
        EXPECT_EQ(printedPages(), first) << "print " << print;
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, ChildInThePageFooter, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "ItsBandsMadeByTheUser" : "ItsBandsMadeByThePrint"); });

/// A count of each customer's orders in the child report's summary, computed as the orders'
/// pipeline traverses them, printed inside the customer's band or as a section; either way the
/// orders run over two pages.
class ChildPipelineTotals : public SubReportRun, public ::testing::WithParamInterface<TppPrintBehaviorType> {};

TEST_P(ChildPipelineTotals, CountEachRecordOnce)
{
    const auto [customers, orders] = customersAndTheirOrders();
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, GetParam());
    sub->SetmmTop(kBand);
    if (GetParam() == pbSection)
        setPage(sub->Report());
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), kBand, orders, QStringLiteral("order_id"));
    auto *summary = addBand<TppSummaryBand>(sub->Report(), QStringLiteral("S"), 5000);
    auto *label = vcl::make<TppLabel>(form);
    label->SetBand(summary);
    label->SetCaption(QStringLiteral("ORDERS"));
    label->SetmmBounds(0, 0, 20000, 4000);
    auto *count = vcl::make<TppVariable>(form);
    count->SetBand(summary);
    count->SetmmBounds(30000, 0, 20000, 4000);
    count->SetDataType(dtInteger);
    count->SetCalcType(veDataPipelineTraversal);
    count->SetCalcComponent(orders);
    count->SetResetType(veReportStart);
    QList<int> counted;
    count->OnCalc.bind([&counted, orders = orders](vcl::Object *, QVariant &aValue) {
        counted.append(orders->GetFieldValue(QStringLiteral("order_id")).toInt());
        aValue = aValue.toInt() + 1;
    });
    const QStringList printed = printedPages();
    QStringList totals;
    for (const QString &page : printed) {
        QRegularExpressionMatchIterator found = QRegularExpression(QStringLiteral("ORDERS\\s+(\\d+)")).globalMatch(page);
        while (found.hasNext())
            totals.append(found.next().captured(1));
    }
    // Twelve orders a customer.
    EXPECT_EQ(totals, (QStringList{QStringLiteral("12"), QStringLiteral("12")})) << pages.join(u'|').toStdString();
    // Each order once, in print order.
    QList<int> expected;
    QSqlQuery q(connection->database());
    q.exec(QStringLiteral("select order_id from orders where customer_id in (1, 2) order by customer_id, order_id"));
    while (q.next())
        expected.append(q.value(0).toInt());
    EXPECT_EQ(counted, expected);
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, ChildPipelineTotals, ::testing::Values(pbChild, pbSection),
                         [](const auto &i) { return std::string(i.param == pbChild ? "InItsBand" : "AsSections"); });

/// A section subreport on the report's own pipeline in a band that holds a label above it: the
/// label prints where the band begins, the section on the next page; no page holds nothing but the
/// page footer.
struct SectionBesideALabelCase
{
    const char *name;
    /// The band: the summary or the detail.
    bool inSummary;
    bool label;
    /// Customers listed: eight fill the first page but 5 mm.
    int customers;
    TppPassSettingType passes;
    /// The bands each page generates (the page that prints, in a second pass).
    QStringList pages;
    /// A title this high (mm) above the detail ("T"), and the detail's records across two columns
    /// (a band of fixed height there).
    int title = 0;
    bool across = false;
};
const SectionBesideALabelCase kSectionsBesideALabel[] = {
    {"SummaryLabelAtTheFirstPagesFoot", true, true, 8, psOnePass,
     {"1:M1 M2 M3 M4 M5 M6 M7 M8 SUM F", "2:SUM S1 S2 S3 S4 S5 S6 S7 S8"}},
    {"SummaryLabelAtTheFirstPagesFootTwoPasses", true, true, 8, psTwoPass,
     {"1:M1 M2 M3 M4 M5 M6 M7 M8 SUM F", "2:SUM S1 S2 S3 S4 S5 S6 S7 S8"}},
    {"SummaryWithoutALabel", true, false, 8, psOnePass,
     {"1:M1 M2 M3 M4 M5 M6 M7 M8 SUM F", "2:SUM S1 S2 S3 S4 S5 S6 S7 S8"}},
    {"SummaryLabelOnAPageOfItsOwn", true, true, 9, psOnePass,
     {"1:M1 M2 M3 M4 M5 M6 M7 M8 F", "2:M9 SUM F", "3:SUM S1 S2 S3 S4 S5 S6 S7 S8 S9"}},
    {"DetailLabel", false, true, 1, psOnePass, {"1:M1 F", "2:M1 S1"}},
    // The band's label finds room below the title, its section's box does not: the section needs
    // none there, it starts on the next page; the band is not refused for it.
    {"DetailLabelBelowATitle", false, true, 1, psOnePass, {"1:T M1 F", "2:M1 S1"}, 78000},
    {"DetailLabelBelowATitleAcross", false, true, 1, psOnePass, {"1:T M1 F", "2:M1 S1"}, 78000, true},
    {"DetailLabelBelowATitleAcrossTwoPasses", false, true, 1, psTwoPass, {"1:T M1 F", "2:M1 S1"}, 78000, true},
};
class SectionBesideALabel : public SubReportRun, public ::testing::WithParamInterface<SectionBesideALabelCase> {};

TEST_P(SectionBesideALabel, StartsOnTheNextPage)
{
    const SectionBesideALabelCase &c = GetParam();
    TppDBPipeline *customers =
        pipeline(QStringLiteral("plCustomers"),
                 QStringLiteral("select * from customers where customer_id <= %1 order by customer_id").arg(c.customers));
    report->SetDataPipeline(customers);
    report->SetPassSetting(c.passes);
    if (c.title)
        addBand<TppTitleBand>(report, QStringLiteral("T"), c.title);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("M#"), kBand, customers, QStringLiteral("customer_id"));
    if (c.across) {
        report->SetColumns(2);
        report->SetmmColumnWidth(45000);
        detail->SetColumnTraversal(ctLeftToRight);
    }
    auto *customer = vcl::make<TppDBText>(form);
    customer->SetBand(detail);
    customer->SetDataPipeline(customers);
    customer->SetDataField(QStringLiteral("customer_id"));
    customer->SetmmBounds(30000, 0, 20000, 4000);
    auto *footerText = vcl::make<TppLabel>(form);
    footerText->SetBand(addBand<TppFooterBand>(report, QStringLiteral("F"), 5000));
    footerText->SetCaption(QStringLiteral("FOOT"));
    footerText->SetmmBounds(0, 0, 20000, 4000);
    TppBand *band = c.inSummary ? static_cast<TppBand *>(addBand<TppSummaryBand>(report, QStringLiteral("SUM"), kBand)) : detail;
    if (c.label) {
        auto *label = vcl::make<TppLabel>(form);
        label->SetBand(band);
        label->SetCaption(QStringLiteral("LBL"));
        label->SetmmBounds(0, 0, 20000, 4000);
    }
    TppSubReport *sub = addSubReport(band, QStringLiteral("ppSection"), customers, pbSection);
    sub->SetmmTop(5000);
    setPage(sub->Report());
    auto *sectionBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("S#"), kBand, customers, QStringLiteral("customer_id"));
    auto *sectionText = vcl::make<TppLabel>(form);
    sectionText->SetBand(sectionBand);
    sectionText->SetCaption(QStringLiteral("SECTION"));
    sectionText->SetmmBounds(0, 0, 20000, 4000);

    const QStringList printed = printedPages();
    EXPECT_EQ(pages.mid(pages.size() - c.pages.size()), c.pages) << pages.join(u'|').toStdString();
    ASSERT_EQ(printed.size(), c.pages.size()) << printed.join(u'|').toStdString();
    for (int i = 0; i < printed.size(); ++i)
        EXPECT_NE(printed[i].simplified(), QStringLiteral("FOOT")) << "page " << i + 1 << " holds only the page footer";
    EXPECT_TRUE(printed.last().contains(QStringLiteral("SECTION")));
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, SectionBesideALabel, ::testing::ValuesIn(kSectionsBesideALabel),
                         [](const auto &i) { return std::string(i.param.name); });

/// What the printed pages of a report with sections read, page after page: the whole match of
/// aLine, or its first two groups joined by a blank. A page of a section (holding aSectionMark)
/// holds nothing of the report's (aReportMarks); every other page holds the report's footer
/// ("FOOT") and more. aSectionPages counts the section's pages.
QStringList readSectionPages(const QStringList &aPrinted, const QString &aSectionMark, const QString &aReportMarks,
                             const QString &aLine, int *aSectionPages = nullptr)
{
    const QRegularExpression line(aLine);
    const QRegularExpression reportMarks(aReportMarks);
    QStringList read;
    for (int i = 0; i < aPrinted.size(); ++i) {
        const QString page = aPrinted.at(i).simplified();
        EXPECT_FALSE(page.isEmpty()) << "page " << i + 1 << " is blank";
        if (page.contains(aSectionMark)) {
            if (aSectionPages)
                ++*aSectionPages;
            EXPECT_FALSE(page.contains(reportMarks))
                << "page " << i + 1 << " of a section holds the report's: " << page.toStdString();
        } else {
            EXPECT_TRUE(page.contains(QStringLiteral("FOOT")) && page != QStringLiteral("FOOT"))
                << "page " << i + 1 << ": " << page.toStdString();
        }
        for (auto it = line.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            read << (m.captured(1).isEmpty() ? m.captured(0) : m.captured(1) + u' ' + m.captured(2));
        }
    }
    return read;
}

/// A section subreport over each customer's orders with labels before it ("ABOVE") and after it
/// ("BELOW") on its band: the band's components before the section print where the band begins,
/// the section's pages follow as whole pages, and the components after it print on the report's
/// page where the band goes on. The section's pages hold nothing of the report; every page of the
/// report holds its footer.
struct SectionFlowCase
{
    const char *name;
    SectionBand band;
    bool above;
    bool below;
    int columns;
    /// Customers 1 to this; the details of eight fill a page but for its last 10 mm.
    int customers;
    /// Customer 2 has no orders: its section prints nothing.
    bool secondWithoutOrders;
    TppPassSettingType passes;
    /// What prints below the section is a memo placed below it (ShiftRelativeTo), not a label.
    bool belowShifted = false;
};
const SectionFlowCase kSectionFlows[] = {
    {"DetailBetweenLabels", SectionBand::Detail, true, true, 1, 2, false, psOnePass},
    {"GroupHeaderLabelBelow", SectionBand::GroupHeader, false, true, 1, 2, false, psOnePass},
    {"TitleBetweenLabelsTwoPasses", SectionBand::Title, true, true, 1, 2, false, psTwoPass},
    {"SummaryAtThePagesFootLabelBelow", SectionBand::Summary, true, true, 1, 8, false, psOnePass},
    {"TwoColumnsDetailBetweenLabels", SectionBand::Detail, true, true, 2, 2, false, psOnePass},
    {"TwoColumnsGroupHeaderLabelBelow", SectionBand::GroupHeader, false, true, 2, 2, false, psTwoPass},
    {"DetailCustomerWithoutOrders", SectionBand::Detail, true, false, 1, 3, true, psOnePass},
    {"DetailCustomerWithoutOrdersTwoPasses", SectionBand::Detail, true, true, 1, 3, true, psTwoPass},
    {"DetailMemoPlacedBelow", SectionBand::Detail, true, true, 1, 2, false, psOnePass, true},
    {"GroupHeaderMemoPlacedBelowTwoPasses", SectionBand::GroupHeader, false, true, 1, 2, false, psTwoPass, true},
};
class SectionFlow : public SubReportRun, public ::testing::WithParamInterface<SectionFlowCase> {};

TEST_P(SectionFlow, LabelsAroundTheSectionsPagesOnTheReportsOwn)
{
    const SectionFlowCase &c = GetParam();
    report->SetPassSetting(c.passes);
    report->SetColumns(c.columns);
    TppBand *band = customerLinesAndSectionBand(c.customers, c.band);
    TppDBPipeline *orders =
        pipeline(QStringLiteral("plOrders"), QStringLiteral("select * from orders where customer_id <> %1 order by customer_id, order_id")
                                                 .arg(c.secondWithoutOrders ? 2 : 0));
    link(customers(), orders, QStringLiteral("customer_id"), QStringLiteral("customer_id"));
    if (c.above)
        addText(band, QStringLiteral("ABOVE"), 0, 0);
    TppSubReport *sub = addSubReport(band, QStringLiteral("ppOrders"), orders, pbSection);
    sub->SetmmTop(5000);
    if (c.below && c.belowShifted) {
        auto *memo = vcl::make<TppMemo>(form);
        memo->SetBand(band);
        memo->SetText(QStringLiteral("BELOW"));
        memo->SetmmBounds(0, 12000, 40000, 8000);
        memo->SetShiftRelativeTo(sub);
    } else if (c.below) {
        addText(band, QStringLiteral("BELOW"), 0, 12000);
    }
    setPage(sub->Report());
    // An order's line: "ORDER n", n its customer's number.
    TppBand *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), kBand, orders, QStringLiteral("order_id"));
    addText(orderBand, QStringLiteral("ORDER"), 0, 0);
    addText(orderBand, QString(), 13000, 0, orders);

    // The report in reading order: which customer, which section, which label.
    auto ordersOf = [&](int aCustomer) { return c.secondWithoutOrders && aCustomer == 2 ? 0 : 12; };
    auto section = [&](int aCustomer) {
        QStringList lines;
        if (c.above)
            lines << QStringLiteral("ABOVE");
        for (int i = 0; i < ordersOf(aCustomer); ++i)
            lines << QStringLiteral("ORDER %1").arg(aCustomer);
        if (c.below)
            lines << QStringLiteral("BELOW");
        return lines;
    };
    QStringList expected;
    if (c.band == SectionBand::Title)
        expected << section(1);
    for (int customer = 1; customer <= c.customers; ++customer) {
        if (c.band == SectionBand::GroupHeader)
            expected << section(customer);
        if (c.band == SectionBand::Detail && c.above)
            expected << QStringLiteral("ABOVE");
        expected << QStringLiteral("CUST %1").arg(customer);
        if (c.band == SectionBand::Detail)
            expected << section(customer).mid(c.above ? 1 : 0);
    }
    // The summary's section follows the last customer.
    if (c.band == SectionBand::Summary)
        expected << section(c.customers);

    const QStringList printed = printedPages();
    ASSERT_FALSE(printed.isEmpty());
    const QStringList read = readSectionPages(printed, QStringLiteral("ORDER"), QStringLiteral("ABOVE|BELOW|CUST|FOOT"),
                                              QStringLiteral("ABOVE|BELOW|(CUST|ORDER)\\s+(\\d+)"));
    EXPECT_EQ(read, expected) << printed.join(QStringLiteral(" | ")).simplified().toStdString();
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, SectionFlow, ::testing::ValuesIn(kSectionFlows),
                         [](const auto &i) { return std::string(i.param.name); });

/// A section listing sixty customers, 10 mm a row (seven pages of its own, eight with the
/// section's own page header and footer), in a band of every kind that holds one, on a pipeline
/// of its own under two customers or on the report's own pipeline (the section placed in the
/// title or the summary of a list of the same sixty): every page of the section prints, and its
/// band goes on after it ("AFTER", placed below the section) on the report's own page.
struct LongSectionCase
{
    const char *name;
    SectionBand band;
    /// The section's report has a page header and footer of its own.
    bool pageBands;
    /// The section lists the report's own records.
    bool reportsPipeline;
    TppPassSettingType passes;
    /// "AFTER" is placed below the section; else nothing follows it on its band.
    bool after = true;
};
const LongSectionCase kLongSections[] = {
    {"Title", SectionBand::Title, false, false, psOnePass},
    // The report's first record follows on a page of its own, not low on the section's last page.
    {"TitleWithNothingBelowIt", SectionBand::Title, false, false, psOnePass, false},
    {"TitleWithPageBandsAndNothingBelowItTwoPasses", SectionBand::Title, true, false, psTwoPass, false},
    {"TitleOnTheReportsPipeline", SectionBand::Title, false, true, psOnePass},
    {"TitleWithPageBandsTwoPasses", SectionBand::Title, true, false, psTwoPass},
    {"Summary", SectionBand::Summary, false, false, psOnePass},
    {"SummaryOnTheReportsPipeline", SectionBand::Summary, false, true, psOnePass},
    {"SummaryOnTheReportsPipelineWithPageBands", SectionBand::Summary, true, true, psOnePass},
    {"SummaryOnTheReportsPipelineTwoPasses", SectionBand::Summary, false, true, psTwoPass},
    {"Detail", SectionBand::Detail, false, false, psOnePass},
    {"DetailWithPageBandsTwoPasses", SectionBand::Detail, true, false, psTwoPass},
    {"GroupHeader", SectionBand::GroupHeader, false, false, psOnePass},
    {"GroupFooterTwoPasses", SectionBand::GroupFooter, true, false, psTwoPass},
};
class LongSection : public SubReportRun, public ::testing::WithParamInterface<LongSectionCase> {};

TEST_P(LongSection, PrintsAllItsPagesAndItsBandGoesOn)
{
    const LongSectionCase &c = GetParam();
    constexpr int kRows = 60;
    report->SetPassSetting(c.passes);
    const int masters = c.reportsPipeline ? kRows : 2;
    TppBand *band = customerLinesAndSectionBand(masters, c.band);
    TppDBPipeline *rows = c.reportsPipeline ? customers()
                                            : pipeline(QStringLiteral("plRows"), QStringLiteral("select * from customers where "
                                                                                                "customer_id <= %1 order by customer_id")
                                                                                     .arg(kRows));
    TppSubReport *sub = addSubReport(band, QStringLiteral("ppRows"), rows, pbSection);
    sub->SetmmTop(5000);
    if (c.after)
        addText(band, QStringLiteral("AFTER"), 0, 12000);
    setPage(sub->Report());
    TppBand *rowBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("R#"), kBand, rows, QStringLiteral("customer_id"));
    addText(rowBand, QStringLiteral("ROW"), 0, 0);
    addText(rowBand, QString(), 13000, 0, rows);
    if (c.pageBands) {
        addText(addBand<TppHeaderBand>(sub->Report(), QStringLiteral("RH"), 5000), QStringLiteral("ROWS"), 0, 0);
        addText(addBand<TppFooterBand>(sub->Report(), QStringLiteral("RF"), 5000), QStringLiteral("END"), 0, 0);
    }
    QStringList section;
    for (int row = 1; row <= kRows; ++row)
        section << QStringLiteral("ROW %1").arg(row);
    if (c.after)
        section << QStringLiteral("AFTER");
    QStringList expected;
    if (c.band == SectionBand::Title)
        expected << section;
    for (int customer = 1; customer <= masters; ++customer) {
        if (c.band == SectionBand::GroupHeader)
            expected << section;
        expected << QStringLiteral("CUST %1").arg(customer);
        if (c.band == SectionBand::Detail || c.band == SectionBand::GroupFooter)
            expected << section;
    }
    if (c.band == SectionBand::Summary)
        expected << section;

    const testsupport::RunWatchdog watchdog(report->Engine(), 60000);
    const QStringList printed = printedPages();
    EXPECT_FALSE(watchdog.fired()) << "the run never ended";
    int sectionPages = 0;
    const QStringList read = readSectionPages(printed, QStringLiteral("ROW "), QStringLiteral("AFTER|CUST|FOOT"),
                                              QStringLiteral("AFTER|(CUST|ROW)\\s+(\\d+)"), &sectionPages);
    EXPECT_EQ(read, expected) << printed.join(QStringLiteral(" | ")).simplified().toStdString();
    // The section's own page bands frame each of its pages.
    for (const QString &page : printed) {
        if (c.pageBands && page.contains(QStringLiteral("ROW "))) {
            EXPECT_TRUE(page.simplified().startsWith(QStringLiteral("ROWS ")) && page.simplified().endsWith(QStringLiteral(" END")))
                << page.simplified().toStdString();
        }
    }
    const int sections = int(expected.count(QStringLiteral("ROW 1")));
    EXPECT_EQ(sectionPages, sections * (c.pageBands ? 8 : 7)) << printed.join(QStringLiteral(" | ")).simplified().toStdString();
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, LongSection, ::testing::ValuesIn(kLongSections),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(SubReportRun, ASectionInAChildReportPrintsAllItsPages)
{
    // Each of two customers has a child report of one row ("O") whose band holds a section of
    // sixty rows ("R", seven pages).
    TppBand *detail = customerList(2);
    detail->SetPrintHeight(phDynamic);
    TppDBPipeline *one = pipeline(QStringLiteral("plOne"), QStringLiteral("select * from customers where customer_id = 1"));
    TppSubReport *outer = addSubReport(detail, QStringLiteral("ppOuter"), one);
    outer->SetmmTop(kBand);
    TppBand *outerDetail = addBand<TppDetailBand>(outer->Report(), QStringLiteral("O"), kBand, one);
    TppDBPipeline *rows =
        pipeline(QStringLiteral("plRows"), QStringLiteral("select * from customers where customer_id <= 60 order by customer_id"));
    TppSubReport *inner = addSubReport(outerDetail, QStringLiteral("ppInner"), rows, pbSection);
    setPage(inner->Report());
    addBand<TppDetailBand>(inner->Report(), QStringLiteral("R#"), kBand, rows, QStringLiteral("customer_id"));
    {
        const testsupport::RunWatchdog watchdog(report->Engine(), 60000);
        printAll();
        EXPECT_FALSE(watchdog.fired()) << "the run never ended";
    }
    QStringList traced;
    for (const QString &page : std::as_const(pages))
        traced += page.section(u':', 1).split(u' ');
    QStringList section;
    for (int row = 1; row <= 60; ++row)
        section << QStringLiteral("R%1").arg(row);
    QStringList rowsRead = traced;
    rowsRead.removeIf([](const QString &aBand) { return !aBand.startsWith(u'R'); });
    EXPECT_EQ(rowsRead, section + section) << pages.join(u'|').toStdString();
    // The second customer follows the first one's section (a band that goes on over the
    // section's pages is traced again on each of them).
    const qsizetype firstEnd = traced.indexOf(QStringLiteral("R60"));
    const qsizetype second = traced.indexOf(QStringLiteral("C2"));
    EXPECT_TRUE(firstEnd < second && second < traced.indexOf(QStringLiteral("R1"), firstEnd))
        << pages.join(u'|').toStdString();
}

/// A section whose report has a band that never finds room and never prints (the band kinds
/// avoid this themselves): its pages, empty or holding only its page header, would never end. The
/// run stops naming that band.
struct StuckSectionCase
{
    const char *name;
    bool pageHeader;
};
const StuckSectionCase kStuckSections[] = {
    {"NothingOnItsPages", false},
    {"OnlyItsPageHeader", true},
};
class StuckSection : public SubReportRun, public ::testing::WithParamInterface<StuckSectionCase> {};

TEST_P(StuckSection, StopsTheRunNamingTheBand)
{
    const StuckSectionCase &c = GetParam();
    TppSubReport *sub = addSubReport(customerList(2), QStringLiteral("ppStuck"), nullptr, pbSection);
    setPage(sub->Report());
    if (c.pageHeader)
        addText(addBand<TppHeaderBand>(sub->Report(), QStringLiteral("RH"), 5000), QStringLiteral("ROWS"), 0, 0);
    addBand<testsupport::TstNeverFitsBand>(sub->Report(), QStringLiteral("N"))->setName(QStringLiteral("ppStubborn"));
    const QString message = stoppedRunMessage(60);
    EXPECT_TRUE(message.startsWith(QStringLiteral("带区ppStubborn在页面上永远放不下"))) << message.toStdString();
    EXPECT_LE(pages.size(), 5) << pages.join(u'|').toStdString();
    EXPECT_FALSE(report->Engine()->Busy());
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, StuckSection, ::testing::ValuesIn(kStuckSections),
                         [](const auto &i) { return std::string(i.param.name); });

/// A section in the detail band whose band's AfterPrint handler moves the report's data back a
/// record after the second customer: the next record is that customer again, and its section
/// starts afresh for it on the page after its last. Its pages are those it made for the customer
/// already: no progress, and the run stops naming the detail band instead of making them without
/// end.
struct RepeatedSectionCase
{
    const char *name;
    /// Rows of the section's child report, 9 to a page.
    int rows;
    /// The page the run stops after.
    int stopPage;
};
const RepeatedSectionCase kRepeatedSections[] = {
    {"TwoPagesARun", 12, 7},
    {"ThreePagesARun", 25, 9},
};
class RepeatedSection : public SubReportRun, public ::testing::WithParamInterface<RepeatedSectionCase> {};

TEST_P(RepeatedSection, StopsTheRunNamingItsBand)
{
    const RepeatedSectionCase &c = GetParam();
    TppBand *detail = customerList(2);
    detail->setName(QStringLiteral("ppDetail"));
    TppDBPipeline *rows = pipeline(
        QStringLiteral("plRows"), QStringLiteral("select * from customers where customer_id <= %1 order by customer_id").arg(c.rows));
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppRows"), rows, pbSection);
    setPage(sub->Report());
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("R#"), kBand, rows, QStringLiteral("customer_id"));
    detail->AfterPrint.bind([this](vcl::Object *) {
        if (customers()->GetFieldAsString(QStringLiteral("customer_id")) == QStringLiteral("2"))
            customers()->Prior();
    });
    EXPECT_EQ(stoppedRunMessage(30), QStringLiteral("带区Detail在页面上永远放不下：报表在第%1页后停止.").arg(c.stopPage));
    EXPECT_EQ(pages.size(), c.stopPage) << pages.join(u'|').toStdString();
    EXPECT_FALSE(report->Engine()->Busy());
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, RepeatedSection, ::testing::ValuesIn(kRepeatedSections),
                         [](const auto &i) { return std::string(i.param.name); });

/// A section in the detail band of a child report over four records, its band holding nothing
/// else: the child's next record starts the section afresh with nothing placed in between, and is
/// a record of its own, whose pages are progress as the first record's were.
TEST_F(SubReportRun, ASectionStartsAfreshForEachRecordOfTheChildReportHoldingIt)
{
    TppBand *detail = customerList(1);
    TppDBPipeline *kids = pipeline(QStringLiteral("plKids"),
                                   QStringLiteral("select * from customers where customer_id <= 4 order by customer_id"));
    TppSubReport *child = addSubReport(detail, QStringLiteral("ppKids"), kids);
    TppBand *kidBand = addBand<TppDetailBand>(child->Report(), QStringLiteral("K#"), 5000, kids, QStringLiteral("customer_id"));
    TppDBPipeline *rows = pipeline(QStringLiteral("plRows"),
                                   QStringLiteral("select * from customers where customer_id <= 30 order by customer_id"));
    TppSubReport *sub = addSubReport(kidBand, QStringLiteral("ppRows"), rows, pbSection);
    setPage(sub->Report());
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("R#"), kBand, rows, QStringLiteral("customer_id"));
    ASSERT_TRUE(endsWithin(30)) << "the run never ended";
    QStringList rowsRead;
    for (const QString &page : std::as_const(pages))
        for (const QString &band : page.section(u':', 1).split(u' '))
            if (band.startsWith(u'R'))
                rowsRead << band;
    QStringList section;
    for (int row = 1; row <= 30; ++row)
        section << QStringLiteral("R%1").arg(row);
    EXPECT_EQ(rowsRead, section + section + section + section) << pages.join(u'|').toStdString();
}

/// A group header reprinted at the top of every later page holds a child whose rows run over a
/// page; below it a detail band never finds room (the band kinds avoid this themselves). The pages
/// take turns: the header reprinted from its start, its rows running over the page, then the rest
/// of its rows with the detail refused. The reprint places what every page of the group repeats:
/// no progress, and the run stops naming the detail instead of making such pages without end.
TEST_F(SubReportRun, AGroupHeaderReprintedFromItsStartAboveABandThatNeverFitsIsNoProgress)
{
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                        QStringLiteral("select * from customers where customer_id <= 2 order by customer_id"));
    report->SetDataPipeline(customers);
    TppGroupHeaderBand *header = customerGroup(customers).header;
    TppDBPipeline *rows = pipeline(QStringLiteral("plRows"),
                                   QStringLiteral("select * from customers where customer_id <= 12 order by customer_id"));
    TppSubReport *sub = addSubReport(header, QStringLiteral("ppRows"), rows);
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("R#"), kBand, rows, QStringLiteral("customer_id"));
    addBand<testsupport::TstNeverFitsBand>(report, QStringLiteral("N"))->setName(QStringLiteral("ppStubborn"));
    const QString message = stoppedRunMessage(60);
    EXPECT_TRUE(message.startsWith(QStringLiteral("带区ppStubborn在页面上永远放不下"))) << message.toStdString();
    EXPECT_LE(pages.size(), 8) << pages.join(u'|').toStdString();
}

// A report printing its group headers only (its detail band and group footer hidden): each
// customer's header, too tall to print below the one at the page's top, prints whole at the top of
// the next page, where the header of the group it ended does not print again.
TEST_F(SubReportRun, AGroupHeaderBelowTheHeaderOfTheGroupItEndsPrintsWholeOnTheNextPage)
{
    customerList(3)->SetVisible(false);
    const CustomerGroup group = customerGroup(customers());
    group.header->SetmmHeight(50000);
    addText(group.header, QString(), 0, 0, customers());
    addText(group.header, QStringLiteral("END"), 0, 46000);
    group.footer->SetVisible(false);
    QString stopped;
    const QStringList printed = testsupport::printedPdfPages(report, &stopped);
    EXPECT_TRUE(stopped.isEmpty()) << stopped.toStdString();
    ASSERT_EQ(printed.size(), 3) << printed.join(u'|').toStdString();
    for (int p = 0; p < printed.size(); ++p)
        EXPECT_EQ(printed[p].simplified(), QStringLiteral("%1 END").arg(p + 1)) << "page " << p + 1;
}

/// A subreport whose pipeline is not there (its template named one the form lacks), printed
/// inside or as sections, with the child report's AutoStop on or off.
struct ChildWithoutPipelineCase
{
    const char *name;
    TppPrintBehaviorType behavior;
    bool autoStop;
    /// Pages of the run: the three customers on one, or a section's page each.
    int pages;
};
const ChildWithoutPipelineCase kChildrenWithoutPipeline[] = {
    {"Child", pbChild, true, 1},
    {"ChildWithoutAutoStop", pbChild, false, 1},
    {"Section", pbSection, true, 3},
    {"SectionWithoutAutoStop", pbSection, false, 3},
};
class ChildWithoutPipeline : public SubReportRun, public ::testing::WithParamInterface<ChildWithoutPipelineCase> {};

TEST_P(ChildWithoutPipeline, PrintsItsDetailOncePerRecordOfTheMaster)
{
    const ChildWithoutPipelineCase &c = GetParam();
    TppSubReport *sub = addSubReport(customerList(3), QStringLiteral("ppOrders"), nullptr, c.behavior);
    addBand<TppDetailBand>(sub->Report(), QStringLiteral("O"), 5000);
    static_cast<TppCustomReport *>(sub->Report())->SetAutoStop(c.autoStop);
    printAll();
    ASSERT_EQ(pages.size(), c.pages) << pages.join(u'|').toStdString();
    // The child's detail once below each customer, the customers in order (a customer's band
    // that goes on over a section's page is traced again there).
    QStringList sequence;
    for (const QString &page : std::as_const(pages))
        for (const QString &band : page.section(u':', 1).split(u' '))
            if (sequence.isEmpty() || sequence.last() != band)
                sequence << band;
    EXPECT_EQ(sequence, (QStringList{QStringLiteral("C1"), QStringLiteral("O"), QStringLiteral("C2"), QStringLiteral("O"),
                                     QStringLiteral("C3"), QStringLiteral("O")}))
        << pages.join(u'|').toStdString();
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, ChildWithoutPipeline, ::testing::ValuesIn(kChildrenWithoutPipeline),
                         [](const auto &i) { return std::string(i.param.name); });

QStringList shownTexts(TppViewer *aViewer);

/// Sections of two pages for each of two customers, their pages numbered by the section or by
/// the report, in one pass or with the page count known from a first: what each page reads when
/// printed, in the preview, and when the preview asks for the first page again.
struct SectionNumbersCase
{
    const char *name;
    bool resetPageNo;
    TppPassSettingType passes;
    /// vtPageNoDesc reads "页数：当前页 n", vtPageSetDesc "页数：当前页 n / count".
    TppVarType type;
    /// What follows "页数：当前页 " on each page.
    QStringList numbers;
};
const SectionNumbersCase kSectionNumbers[] = {
    {"TheirOwn", true, psOnePass, vtPageNoDesc, {"1", "2", "1", "2"}},
    {"TheReports", false, psOnePass, vtPageNoDesc, {"1", "2", "3", "4"}},
    {"TheirOwnOfTheirCount", true, psTwoPass, vtPageSetDesc, {"1 / 2", "2 / 2", "1 / 2", "2 / 2"}},
    {"TheReportsOfItsCount", false, psTwoPass, vtPageSetDesc, {"1 / 4", "2 / 4", "3 / 4", "4 / 4"}},
};
class SectionPageNumbers : public SubReportRun, public ::testing::WithParamInterface<SectionNumbersCase> {};

TEST_P(SectionPageNumbers, PrintWholePagesWithTheirNumbers)
{
    const SectionNumbersCase &c = GetParam();
    report->SetPassSetting(c.passes);
    const auto [customers, orders] = customersAndTheirOrders();
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), 5000, customers, QStringLiteral("customer_id"));
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, pbSection);
    ASSERT_TRUE(sub->ResetPageNo());
    sub->SetResetPageNo(c.resetPageNo);
    setPage(sub->Report());
    auto *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), 10000, orders, QStringLiteral("order_id"));
    auto *label = vcl::make<TppLabel>(form);
    label->SetBand(orderBand);
    label->SetCaption(QStringLiteral("order"));
    // The section's own page footer prints the number of the page it is on.
    pageNumberText(addBand<TppFooterBand>(sub->Report(), QStringLiteral("OF"), 5000), c.type);
    // What the pages a device is given read, numbers filled in as the preview fills them.
    QStringList shown;
    QList<int> pageNos;
    auto previous = report->Engine()->AfterEndPage;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        previous(e);
        if (!e->Page()->Final())
            return;
        e->Page()->UpdateDeferredCommands(nullptr);
        pageNos.append(e->Page()->PageNo());
        QString number;
        for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
            if (auto *text = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i));
                text && text->Text().startsWith(QStringLiteral("页数：当前页 ")))
                number = text->Text().mid(7);
        shown.append(number);
    };

    const QStringList printed = printedPages();
    // Twelve orders a customer, eight 10 mm bands above the footer of a 90 mm page: two pages each.
    EXPECT_EQ(pages.size(), c.passes == psTwoPass ? 8 : 4) << pages.join(u'\n').toStdString();
    ASSERT_EQ(printed.size(), c.numbers.size()) << printed.join(u'|').toStdString();
    for (int i = 0; i < printed.size(); ++i) {
        const QString number = QStringLiteral("页数：当前页 ") + c.numbers[i];
        EXPECT_TRUE(printed[i].contains(QRegularExpression(QRegularExpression::escape(number) + QStringLiteral("\\s*$"))))
            << "page " << i + 1 << ": " << printed[i].toStdString();
    }
    EXPECT_EQ(shown, c.numbers);
    // The page itself carries the number it reads.
    QList<int> readNos;
    for (const QString &number : c.numbers)
        readNos.append(number.section(u' ', 0, 0).toInt());
    EXPECT_EQ(pageNos, readNos);

    // The preview: its pages one by one, then the first one again.
    auto *viewer = vcl::make<TppViewer>();
    const auto freeViewer = qScopeGuard([viewer] { viewer->free(); });
    viewer->Control()->resize(400, 300);
    viewer->CreateControls();
    viewer->SetReport(report);
    report->PrintToDevices();
    QStringList previewed;
    auto readPreview = [&] {
        QString number;
        for (const QString &text : shownTexts(viewer))
            if (text.startsWith(QStringLiteral("页数：当前页 ")))
                number = text.mid(7);
        previewed.append(number);
    };
    readPreview();
    for (int i = 1; i < c.numbers.size(); ++i) {
        viewer->NextPage();
        readPreview();
    }
    viewer->FirstPage();
    readPreview();
    EXPECT_EQ(previewed, c.numbers + QStringList{c.numbers.first()});
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, SectionPageNumbers, ::testing::ValuesIn(kSectionNumbers),
                         [](const auto &i) { return std::string(i.param.name); });

/// The texts a page prints in reading order (top to bottom, left to right), joined by blanks.
QString pageTexts(TppPage *aPage)
{
    QStringList list;
    for (const comptest::PlacedText &text : comptest::placedTexts(aPage))
        list.append(text.text);
    return list.join(u' ');
}

struct KeepTogetherCase
{
    const char *name;
    const char *orderFilter;    // which orders of customers 1 and 2 the child report lists
    QStringList expectedOrders; // per page
};
const KeepTogetherCase kKeepTogether[] = {
    // Customer 1's four orders take half the page; customer 2's four would split after the third:
    // its subreport gives the page up and prints whole on the next one.
    {"MovesWholeToTheNextPage", "order_id < 500", {"120 240 360 480", "119 239 359 479"}},
    // Customer 2's twelve orders never fit a page: after giving up one page its subreport prints
    // split over the following pages instead of moving on for ever.
    {"NeverFitsAndPrintsSplit", "order_id < 500 or customer_id = 2",
     {"120 240 360 480", "119 239 359 479 599 719 839 959", "1079 1199 1319 1439"}},
};

class SubReportKeepTogether : public SubReportRun, public ::testing::WithParamInterface<KeepTogetherCase> {};

TEST_P(SubReportKeepTogether, GivesUpAPageOnceAndNeverLoops)
{
    const KeepTogetherCase &c = GetParam();
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                        QStringLiteral("select * from customers where customer_id in (1, 2) order by customer_id"));
    TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"),
                                     QStringLiteral("select * from orders where customer_id in (1, 2) and (%1) "
                                                    "order by customer_id, order_id")
                                         .arg(QLatin1String(c.orderFilter)));
    link(customers, orders, QStringLiteral("customer_id"), QStringLiteral("customer_id"));
    report->SetDataPipeline(customers);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), kBand, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders);
    sub->SetmmTop(kBand);
    sub->SetKeepTogether(true);
    auto *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), kBand, orders, QStringLiteral("order_id"));
    auto *orderId = vcl::make<TppDBText>(form);
    orderId->SetBand(orderBand);
    orderId->SetDataPipeline(orders);
    orderId->SetDataField(QStringLiteral("order_id"));
    orderId->SetmmBounds(0, 0, 20000, 4000);
    report->SetPageLimit(20); // a loop shows as twenty pages rather than a hung test
    QStringList printed;
    auto previous = report->Engine()->AfterEndPage;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        printed.append(pageTexts(e->Page()));
        previous(e);
    };
    printAll();
    // What each page prints: a page given up shows none of the orders tried on it.
    EXPECT_EQ(printed, c.expectedOrders) << pages.join(u'\n').toStdString();
    EXPECT_FALSE(sub->KeptTogether()) << "the next record's subreport may give up a page again";
}

INSTANTIATE_TEST_SUITE_P(SubReportRun, SubReportKeepTogether, ::testing::ValuesIn(kKeepTogether),
                         [](const auto &i) { return std::string(i.param.name); });

struct SectionJobCase
{
    const char *name;
    TppPassSettingType passes;
    /// The section's height on its band: one of no height fits at the foot of the page the
    /// customer before handed over, and begins there (waiting for its fresh page) before that
    /// page has ended.
    int sectionHeight;
};
const SectionJobCase kSectionJobs[] = {
    {"OnePass", psOnePass, 5000},
    {"TwoPass", psTwoPass, 5000},
    {"OnePassSectionOfNoHeight", psOnePass, 0},
    {"TwoPassSectionOfNoHeight", psTwoPass, 0},
};

/// Section subreports with a print job of their own, printed on a printer of the fake backend.
class SectionPrintJobs : public SubReportRun, public ::testing::WithParamInterface<SectionJobCase>
{
protected:
    void SetUp() override
    {
        SubReportRun::SetUp();
        backend = testsupport::installPrinters({testsupport::officePrinter(300)}, QStringLiteral("Office"));
    }
    void TearDown() override
    {
        SubReportRun::TearDown();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }

    vcl::FakePrinterBackend *backend = nullptr;
};

TEST_P(SectionPrintJobs, EachSectionIsAJobOfItsOwnWithItsOwnPrinterSetup)
{
    const auto [customers, orders] = customersAndTheirOrders();
    report->SetPassSetting(GetParam().passes);
    report->PrinterSetup()->setPrinterName(QStringLiteral("Office"));
    report->PrinterSetup()->setDocumentName(QStringLiteral("Customers"));
    report->SetDeviceType(QStringLiteral("Printer"));
    report->setShowPrintDialog(false);
    report->setShowCancelDialog(false);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), 5000, customers, QStringLiteral("customer_id"));
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders, pbSection);
    sub->SetmmHeight(GetParam().sectionHeight);
    sub->SetNewPrintJob(true);
    setPage(sub->Report());
    sub->Report()->PrinterSetup()->setPrinterName(QStringLiteral("Office"));
    sub->Report()->PrinterSetup()->setDocumentName(QStringLiteral("Orders"));
    sub->Report()->PrinterSetup()->setOrientation(poLandscape);
    auto *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), 10000, orders, QStringLiteral("order_id"));
    auto *label = vcl::make<TppLabel>(form);
    label->SetBand(orderBand);
    label->SetCaption(QStringLiteral("order"));
    auto jobs = [this] {
        QStringList list;
        for (const auto &job : backend->jobs) {
            QString modes;
            for (const auto &page : job.pages)
                modes += page.mode.orientation == vcl::DMORIENT_LANDSCAPE ? u'L' : u'P';
            list << QStringLiteral("%1:%2%3").arg(job.docName, modes, job.ended ? QString() : QStringLiteral(" open"));
        }
        backend->jobs.clear();
        return list;
    };
    // Every page is a section page: the report's own job gets none.
    const QStringList expected{"Customers:", "Orders:LL", "Orders:LL"};
    report->Print();
    EXPECT_EQ(jobs(), expected) << pages.join(u'\n').toStdString();
    report->Print();
    EXPECT_EQ(jobs(), expected) << "printed again";
    // A print that stops inside the second section still ends that section's job.
    report->SetPageLimit(3);
    report->Print();
    EXPECT_EQ(jobs(), (QStringList{"Customers:", "Orders:LL", "Orders:L"}));
    report->SetPageLimit(0);
    report->Print();
    EXPECT_EQ(jobs(), expected) << "printed whole after a print that stopped";
    // Cancelled inside the first section: what it printed is not left open, and the next print is
    // whole again.
    auto previous = report->Engine()->AfterEndPage;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        previous(e);
        if (e->AbsolutePageNo() == 1 && (report->SecondPass() || GetParam().passes == psOnePass))
            report->Cancel();
    };
    report->Print();
    EXPECT_EQ(jobs(), (QStringList{"Customers:", "Orders:L"}));
    report->Engine()->AfterEndPage = previous;
    report->Print();
    EXPECT_EQ(jobs(), expected) << "printed whole after a cancelled print";
}

INSTANTIATE_TEST_SUITE_P(SubReportRun, SectionPrintJobs, ::testing::ValuesIn(kSectionJobs),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

namespace {

/// The texts on the viewer's page in reading order.
QStringList shownTexts(TppViewer *aViewer)
{
    QStringList list;
    for (const comptest::PlacedText &text : comptest::placedTexts(aViewer->ScreenDevice()->GetPage()))
        list.append(text.text);
    return list;
}

/// Customers up to aLastCustomer in the report's detail, each with a subreport listing its orders
/// below aOrderLimit; the label "customer" is what a drill-down would be set to.
struct CustomerOrders
{
    TppSubReport *sub;
    TppLabel *customer;
    TppDetailBand *orderBand;
};
CustomerOrders SubReportRun::customersWithOrders(int aLastCustomer, int aOrderLimit)
{
    TppDBPipeline *customers = pipeline(QStringLiteral("plCustomers"),
                                        QStringLiteral("select * from customers where customer_id <= %1 order by customer_id")
                                            .arg(aLastCustomer));
    TppDBPipeline *orders = pipeline(QStringLiteral("plOrders"),
                                     QStringLiteral("select * from orders where customer_id <= %1 and order_id < %2 "
                                                    "order by customer_id, order_id")
                                         .arg(aLastCustomer)
                                         .arg(aOrderLimit));
    link(customers, orders, QStringLiteral("customer_id"), QStringLiteral("customer_id"));
    report->SetDataPipeline(customers);
    auto *detail = addBand<TppDetailBand>(report, QStringLiteral("C#"), 5000, customers, QStringLiteral("customer_id"));
    detail->SetPrintHeight(phDynamic);
    auto *customer = vcl::make<TppLabel>(form);
    customer->setName(QStringLiteral("ppCustomer"));
    customer->SetBand(detail);
    customer->SetCaption(QStringLiteral("customer"));
    customer->SetmmBounds(0, 0, 30000, 4000);
    TppSubReport *sub = addSubReport(detail, QStringLiteral("ppOrders"), orders);
    sub->SetmmTop(5000);
    auto *orderBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("O#"), 5000, orders, QStringLiteral("order_id"));
    return {sub, customer, orderBand};
}

TEST_F(SubReportRun, AClickOnACollapsedSubreportsDrillDownExpandsItOnTheRegeneratedPage)
{
    auto [sub, customer, orderBand] = customersWithOrders(3, 500);
    sub->SetDrillDownComponent(customer);
    auto *order = vcl::make<TppLabel>(form);
    order->SetBand(orderBand);
    order->SetCaption(QStringLiteral("order"));
    order->SetmmBounds(5000, 0, 30000, 4000);

    auto *viewer = vcl::make<TppViewer>();
    viewer->Control()->resize(400, 300);
    viewer->Control()->show();
    viewer->CreateControls();
    viewer->SetReport(report);
    report->PrintToDevices();
    EXPECT_EQ(shownTexts(viewer), (QStringList{"customer", "customer", "customer"})) << "all collapsed";
    ASSERT_EQ(viewer->ScreenDevice()->GetPage()->GetClickableCommandCount(), 3);

    // The second customer's command: its subreport alone opens, on the page made again.
    QList<TppDrawCommand *> clickable;
    for (int i = 0; i < 3; ++i)
        clickable.append(viewer->ScreenDevice()->GetPage()->GetClickableCommand(i));
    std::stable_sort(clickable.begin(), clickable.end(), [](auto *a, auto *b) { return a->Top() < b->Top(); });
    viewer->PaintBoxClick(clickable[1]->GetDrawRect().center());
    EXPECT_EQ(sub->Expansions()->toStringList(), QStringList{QStringLiteral("       1")});
    EXPECT_EQ(shownTexts(viewer), (QStringList{"customer", "customer", "order", "order", "order", "order", "customer"}));

    // Clicked again, it closes.
    TppDrawCommand *second = nullptr;
    for (int i = 0; i < viewer->ScreenDevice()->GetPage()->GetClickableCommandCount(); ++i) {
        TppDrawCommand *c = viewer->ScreenDevice()->GetPage()->GetClickableCommand(i);
        if (c->ExpansionKey() == QStringLiteral("       1"))
            second = c;
    }
    ASSERT_NE(second, nullptr);
    viewer->PaintBoxClick(second->GetDrawRect().center());
    EXPECT_EQ(shownTexts(viewer), (QStringList{"customer", "customer", "customer"}));
    viewer->free();
}

/// What scripts read of a subreport while its child report prints: without a drill-down component
/// there is no instance to expand, ExpandAll or not; with one and ExpandAll, every instance is.
struct DrillDownReadCase
{
    const char *name;
    bool drillDown;
    bool expandAll;
    bool expanded;
};
const DrillDownReadCase kDrillDownReads[] = {
    {"WithoutDrillDown", false, false, false},
    {"WithoutDrillDownExpandAll", false, true, false},
    {"DrillDownExpandAll", true, true, true},
};
class DrillDownRead : public SubReportRun, public ::testing::WithParamInterface<DrillDownReadCase> {};

TEST_P(DrillDownRead, DrillDownExpandedAsEveryInstancePrints)
{
    const DrillDownReadCase &c = GetParam();
    auto [sub, customer, orderBand] = customersWithOrders(2, 300);
    if (c.drillDown)
        sub->SetDrillDownComponent(customer);
    sub->SetExpandAll(c.expandAll);
    QList<bool> read;
    orderBand->BeforePrint.bind([&](vcl::Object *) {
        QVariant value;
        EXPECT_TRUE(ppGetRTTI(sub->classInfo()).GetPropValue(sub, QStringLiteral("DrillDownExpanded"), value));
        read << value.toBool();
    });
    printAll();
    EXPECT_EQ(pages, (QStringList{QStringLiteral("1:C1 O120 O240 C2 O119 O239")})) << "every instance prints";
    EXPECT_EQ(read, QList<bool>(4, c.expanded));
    EXPECT_EQ(sub->DrillDownExpanded(), c.expanded);
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, DrillDownRead, ::testing::ValuesIn(kDrillDownReads),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

namespace {

/// A master table m (forty rows, amt = id × 10) and a detail table d (id mod 6 rows for master id,
/// n = id × 100 + k from k = 1), listed on the 100 mm page: a header with the page number, a 4 mm
/// detail band with id and amt and a subreport on d below them, a footer with a label; either a
/// child subreport in two columns or a section under a group on m whose footer sums amt.
/// Whichever way a page is reached, made again by the preview's buttons, by a page list after
/// the run, or printed from the preview, it is the page the full run made.
struct RemadeCase
{
    const char *name;
    TppPrintBehaviorType behavior;
    TppPassSettingType passes;
    /// The preview's buttons in turn: Next, Prior, First, Last.
    const char *moves;
    /// The pages a page list asks for after the run.
    QStringList pageList;
};
const RemadeCase kRemade[] = {
    {"ChildInTwoColumns", pbChild, psOnePass, "NFNNPFLFN", {"1", "3"}},
    {"ChildInTwoColumnsTwoPasses", pbChild, psTwoPass, "NFNNPFLFN", {"1", "3"}},
    {"SectionUnderAGroup", pbSection, psOnePass, "NFNNNFNPPLFN", {"2", "4", "8"}},
    {"SectionUnderAGroupTwoPasses", pbSection, psTwoPass, "NFNNNFNPPLFN", {"2", "4", "8"}},
};
class RemadePages : public SubReportRun, public ::testing::WithParamInterface<RemadeCase>
{
protected:
    void SetUp() override
    {
        SubReportRun::SetUp();
        comptest::MasterDetailDatabase::fill(connection);
    }
    /// A DB text of aField on aBand.
    void field(TppBand *aBand, TppDBPipeline *aPipeline, const QString &aField, int aLeft)
    {
        auto *text = vcl::make<TppDBText>(form);
        text->SetDataPipeline(aPipeline);
        text->SetDataField(aField);
        text->SetBand(aBand);
        text->SetmmBounds(aLeft, 0, 12000, 4000);
    }
    void build(const RemadeCase &c)
    {
        report->SetPassSetting(c.passes);
        TppDBPipeline *masters = comptest::MasterDetailDatabase::masters(form, connection);
        TppDBPipeline *details = comptest::MasterDetailDatabase::details(form, connection, masters, false);
        report->SetDataPipeline(masters);
        pageNumberText(addBand<TppHeaderBand>(report, QStringLiteral("H"), 6000));
        auto *detail = addBand<TppDetailBand>(report, QStringLiteral("M#"), 4000, masters, QStringLiteral("id"));
        detail->SetPrintHeight(phDynamic);
        field(detail, masters, QStringLiteral("id"), 0);
        field(detail, masters, QStringLiteral("amt"), 14000);
        addText(addBand<TppFooterBand>(report, QStringLiteral("F"), 5000), QStringLiteral("FOOT"), 0, 0);
        TppSubReport *sub = addSubReport(detail, QStringLiteral("ppDetails"), details, c.behavior);
        sub->SetmmTop(4000);
        if (c.behavior == pbChild) {
            report->SetColumns(2);
            sub->SetParentWidth(false);
            sub->SetmmBounds(4000, 4000, 36000, 4000);
        } else {
            setPage(sub->Report());
            auto *group = vcl::make<TppGroup>(form);
            group->SetReport(report);
            group->SetDataPipeline(masters);
            group->SetBreakName(QStringLiteral("id"));
            vcl::make<TppGroupHeaderBand>(form)->SetGroup(group);
            auto *footer = vcl::make<TppGroupFooterBand>(form);
            footer->SetGroup(group);
            footer->SetmmHeight(4000);
            addText(footer, QStringLiteral("gfSum"), 0, 0);
            auto *sum = vcl::make<TppDBCalc>(form);
            sum->SetDataPipeline(masters);
            sum->SetDataField(QStringLiteral("amt"));
            sum->SetDBCalcType(dcSum);
            sum->SetResetGroup(group);
            sum->SetBand(footer);
            sum->SetmmBounds(14000, 0, 12000, 4000);
        }
        auto *detailBand = addBand<TppDetailBand>(sub->Report(), QStringLiteral("D#"), 4000, details, QStringLiteral("n"));
        field(detailBand, details, QStringLiteral("n"), 0);
    }
};

TEST_P(RemadePages, AreThePagesOfTheFullRun)
{
    const RemadeCase &c = GetParam();
    build(c);
    // The full run, printed: the page each way of reaching a page must give.
    QMap<int, QString> full;
    QMap<int, QString> listed;
    QMap<int, QString> *drawn = &full;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        if (drawn && e->DrawPage())
            (*drawn)[e->AbsolutePageNo()] = pageTexts(e->Page());
    };
    const QStringList printedFull = printedPages();
    drawn = nullptr;
    ASSERT_GT(full.size(), 3);
    ASSERT_EQ(printedFull.size(), full.size());

    // The preview, paged with its buttons.
    QWidget host;
    host.resize(600, 500);
    std::unique_ptr<TppCustomPreview> preview = TppPreviewPlugIn::CreateInstance(&host);
    auto *toolbar = dynamic_cast<TppPreview *>(preview.get());
    ASSERT_NE(toolbar, nullptr);
    host.show();
    preview->Viewer()->SetReport(report);
    preview->BeginPreview();
    report->PrintToDevices();
    auto expectShown = [&](const QString &aMoves) {
        const int page = preview->Viewer()->GetAbsolutePageNo();
        EXPECT_EQ(pageTexts(preview->Viewer()->ScreenDevice()->GetPage()), full.value(page))
            << "page " << page << " after " << aMoves.toStdString();
    };
    expectShown(QStringLiteral("the preview began"));
    const QMap<QChar, QToolButton *> buttons = {{u'N', toolbar->NextButton()},
                                                {u'P', toolbar->PriorButton()},
                                                {u'F', toolbar->FirstButton()},
                                                {u'L', toolbar->LastButton()}};
    const QString moves = QString::fromLatin1(c.moves);
    for (int i = 0; i < moves.size(); ++i) {
        QTest::mouseClick(buttons.value(moves.at(i)), Qt::LeftButton);
        expectShown(moves.left(i + 1));
    }

    // A page list asked of the report after the run.
    drawn = &listed;
    auto *request = vcl::make<TppPageRequest>();
    const auto freeRequest = qScopeGuard([request] { request->free(); });
    request->setPageSetting(psPageList);
    for (const QString &page : c.pageList)
        request->PageList()->add(page);
    report->PageRequest(report->Publisher(), request);
    drawn = nullptr;
    QStringList listedPages;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        listedPages << QString::number(it.key());
        EXPECT_EQ(it.value(), full.value(it.key())) << "page " << it.key() << " of the page list";
    }
    EXPECT_EQ(listedPages, c.pageList);

    // Printed from the preview.
    const QStringList printedAgain = printedPages();
    ASSERT_EQ(printedAgain.size(), printedFull.size());
    for (int i = 0; i < printedAgain.size(); ++i)
        EXPECT_EQ(printedAgain[i], printedFull[i]) << "printed page " << i + 1;
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, RemadePages, ::testing::ValuesIn(kRemade),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- a child report in a band of fixed height ---------------------------------------------------------

/// Masters 1 to `masters` of table m, each with the details (id + shift) mod 6 of table d in a child
/// subreport of the detail band (17 mm in, 25 mm wide, rows of 5 mm), on a 100 mm page with a
/// 5 mm header and footer, in two columns of 45 mm or one. A band that fills its columns left to
/// right keeps its height (it cannot be made dynamic), as does one the user turned static again
/// after placing the child: the child report's rows still make its print as tall as they are.
struct StaticBandChildCase
{
    const char *name;
    int masters;
    int shift;
    int columns;
    bool across;
    int detailHeight;
    bool title;
    /// The link leaves the masters without details out.
    bool skip;
    TppPassSettingType passes;
};
const StaticBandChildCase kStaticBandChildren[] = {
    // Master 3's row used to start 5 mm under master 1's, over master 1's second detail.
    {"AcrossTwoColumns", 3, 1, 2, true, 5000, false, false, psOnePass},
    // Up to four detail rows used to print at one place.
    {"AcrossTwoColumnsOverPages", 24, 0, 2, true, 5000, false, false, psOnePass},
    // A 15 mm band whose child runs past the page's foot: its rows there were on no page.
    {"AcrossTwoColumnsRunningOverThePagesFoot", 29, 2, 2, true, 15000, true, true, psTwoPass},
    {"AcrossOneColumn", 12, 1, 1, true, 5000, false, false, psOnePass},
    {"StaticDownTwoColumns", 24, 0, 2, false, 5000, false, false, psOnePass},
    {"StaticInOneColumnOverPages", 20, 3, 1, false, 10000, true, true, psTwoPass},
};

class StaticBandChild : public ::testing::TestWithParam<StaticBandChildCase>
{
protected:
    void SetUp() override { form = vcl::make<vcl::Component>(); }
    void TearDown() override { form->free(); }

    template <class T>
    T *band(TppCustomReport *aReport, int aHeight)
    {
        auto *b = vcl::make<T>(form);
        b->SetReport(aReport);
        b->SetmmHeight(aHeight);
        return b;
    }
    void label(TppBand *aBand, const QString &aCaption)
    {
        auto *l = vcl::make<TppLabel>(form);
        l->SetBand(aBand);
        l->SetCaption(aCaption);
        l->SetmmBounds(0, 0, 12000, 4000);
    }
    void field(TppBand *aBand, TppDBPipeline *aPipeline, const QString &aField)
    {
        auto *text = vcl::make<TppDBText>(form);
        text->SetDataPipeline(aPipeline);
        text->SetDataField(aField);
        text->SetBand(aBand);
        text->SetmmBounds(0, 0, 15000, 4000);
    }

    vcl::Component *form = nullptr;
};

TEST_P(StaticBandChild, PrintsEveryDetailRowOnceWithoutOverlap)
{
    const StaticBandChildCase &c = GetParam();
    comptest::MasterDetailDatabase database(form, c.shift);
    auto *report = vcl::make<TppReport>(form);
    report->setName(QStringLiteral("ppReport1"));
    testsupport::setPage(report, kPage, kPage, kMargin);
    report->SetPassSetting(c.passes);
    TppDBPipeline *masters = comptest::MasterDetailDatabase::masters(form, database.connection, c.masters);
    report->SetDataPipeline(masters);
    if (c.columns > 1) {
        report->SetColumns(c.columns);
        report->SetmmColumnWidth(45000);
    }
    label(band<TppHeaderBand>(report, 5000), QStringLiteral("HDR"));
    if (c.title)
        label(band<TppTitleBand>(report, 10000), QStringLiteral("TTL"));
    auto *detail = band<TppDetailBand>(report, c.detailHeight);
    if (c.across)
        detail->SetColumnTraversal(ctLeftToRight);
    field(detail, masters, QStringLiteral("id"));
    label(band<TppFooterBand>(report, 5000), QStringLiteral("FTR"));
    TppDBPipeline *details = comptest::MasterDetailDatabase::details(form, database.connection, masters, c.skip);
    TppSubReport *sub = comptest::makeSubReport(detail, QStringLiteral("ppDetails"), details, QRect(17000, 0, 25000, 5000), pbChild);
    field(band<TppDetailBand>(sub->Report(), 5000), details, QStringLiteral("n"));
    // The child made the band dynamic where it could: the user makes it static again.
    detail->SetPrintHeight(phStatic);
    ASSERT_EQ(detail->PrintHeight(), phStatic);

    QList<QList<comptest::PlacedText>> pages;
    comptest::PageCollector collector(report, [&pages](TppPage *aPage) {
        pages.append(comptest::placedTexts(aPage));
        return QString();
    });
    const testsupport::RunWatchdog watchdog(report->Engine(), 60000);
    report->PrintToDevices();
    ASSERT_FALSE(watchdog.fired());
    ASSERT_FALSE(pages.isEmpty());

    QMap<int, int> ids;
    QMap<int, int> rows;
    // The masters in reading order: across the rows, or down each column first.
    QList<std::tuple<int, int, int, int>> read;
    QStringList parted;
    for (int p = 0; p < pages.size(); ++p) {
        QMap<int, QList<std::pair<int, QString>>> byLeft;
        for (const comptest::PlacedText &t : pages[p]) {
            if (t.text == QLatin1String("HDR") || t.text == QLatin1String("FTR") || t.text == QLatin1String("TTL"))
                continue;
            const int value = t.text.toInt();
            const int column = t.left >= 50000 ? 2 : 1;
            const int inColumn = t.left - (column == 2 ? 50000 : 5000);
            if (inColumn == 0) {
                ++ids[value];
                read.append(c.across ? std::tuple{p, t.top, column, value} : std::tuple{p, column, t.top, value});
            } else if (inColumn == 17000)
                ++rows[value];
            else
                parted << QStringLiteral("page %1: \"%2\" at %3, %4").arg(p + 1).arg(t.text).arg(t.top).arg(t.left);
            // On the page's body, between the header (and the title) and the footer.
            if (t.top < 10000 || t.top + 4000 > 90000)
                parted << QStringLiteral("page %1: \"%2\" at %3 mm, off the body").arg(p + 1).arg(t.text).arg(t.top / 1000.0);
            for (const auto &[top, text] : std::as_const(byLeft[t.left]))
                if (std::abs(top - t.top) < 4000)
                    parted << QStringLiteral("page %1: \"%2\" at %3 mm over \"%4\" at %5 mm, %6 mm in")
                                  .arg(p + 1)
                                  .arg(t.text)
                                  .arg(t.top / 1000.0)
                                  .arg(text)
                                  .arg(top / 1000.0)
                                  .arg(t.left / 1000.0);
            byLeft[t.left].append({t.top, t.text});
        }
    }
    for (int id = 1; id <= c.masters; ++id) {
        const int count = (id + c.shift) % 6;
        if (ids.value(id) != (c.skip && count == 0 ? 0 : 1))
            parted << QStringLiteral("master %1 prints %2 times").arg(id).arg(ids.value(id));
        for (int k = 1; k <= count; ++k)
            if (rows.value(id * 100 + k) != 1)
                parted << QStringLiteral("detail %1 prints %2 times").arg(id * 100 + k).arg(rows.value(id * 100 + k));
    }
    std::sort(read.begin(), read.end());
    for (int i = 1; i < read.size(); ++i)
        if (std::get<3>(read[i]) < std::get<3>(read[i - 1]))
            parted << QStringLiteral("master %1 reads before master %2").arg(std::get<3>(read[i])).arg(std::get<3>(read[i - 1]));
    EXPECT_TRUE(parted.isEmpty()) << parted.join(u'\n').toStdString();
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, StaticBandChild, ::testing::ValuesIn(kStaticBandChildren),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- a child report in the column footer or another band that keeps its height -----------------------

/// Customers 1 to 8 down two columns of 10 mm rows on a 100 mm page with a 10 mm footer "FOOT"; a
/// child subreport (a 5 mm box 5 mm under its band's top) lists 101 to 103 in rows of 4 mm. In a
/// band that keeps its height the child shows what its box holds (101), not the rest of the page.
struct ChildInAFixedBandCase
{
    const char *name;
    bool columnFooter; // the child in a 10 mm column footer "CF"; else in the detail band
    TppPassSettingType passes;
    QStringList expected; // the page's texts by line, each with its top in mm
};
const ChildInAFixedBandCase kChildrenInAFixedBand[] = {
    // 102 and 103 were drawn at 84 and 88 mm, over the footer.
    {"ColumnFooter", true, psOnePass,
     {"1@5 8@5", "2@15", "3@25", "4@35", "5@45", "6@55", "7@65", "CF@75 CF@75", "101@80 101@80", "FOOT@85"}},
    {"ColumnFooterInTwoPasses", true, psTwoPass,
     {"1@5 8@5", "2@15", "3@25", "4@35", "5@45", "6@55", "7@65", "CF@75 CF@75", "101@80 101@80", "FOOT@85"}},
    // A child that does not stretch in a detail band the user made static again: its rows ran down
    // over the next customers (102 at 14 mm, 103 at 18 mm under customer 2 at 15 mm).
    {"DetailBandKeptStatic", false, psOnePass,
     {"1@5", "101@10", "2@15", "101@20", "3@25", "101@30", "4@35", "101@40", "5@45", "101@50", "6@55", "101@60",
      "7@65", "101@70", "8@75", "101@80", "FOOT@85"}},
};

class ChildInAFixedBand : public SubReportRun, public ::testing::WithParamInterface<ChildInAFixedBandCase> {};

TEST_P(ChildInAFixedBand, ShowsWhatItsBoxHolds)
{
    const ChildInAFixedBandCase &c = GetParam();
    report->SetPassSetting(c.passes);
    TppBand *detail = customerList(8);
    addText(detail, QString(), 0, 0, customers());
    report->SetColumns(2);
    addText(addBand<TppFooterBand>(report, QStringLiteral("F")), QStringLiteral("FOOT"), 0, 0);
    TppBand *host = detail;
    if (c.columnFooter) {
        host = addBand<TppColumnFooterBand>(report, QStringLiteral("CF"));
        addText(host, QStringLiteral("CF"), 0, 0);
    }
    TppDBPipeline *rows = pipeline(
        QStringLiteral("plRows"),
        QStringLiteral("select customer_id + 100 as customer_id from customers where customer_id <= 3 order by customer_id"));
    TppSubReport *sub = addSubReport(host, QStringLiteral("ppRows"), rows);
    sub->SetmmBounds(15000, 5000, 30000, 5000);
    addText(addBand<TppDetailBand>(sub->Report(), QStringLiteral("R#"), 4000, rows, QStringLiteral("customer_id")),
            QString(), 0, 0, rows);
    if (!c.columnFooter) {
        sub->SetStretch(false);
        detail->SetPrintHeight(phStatic);
    }
    ASSERT_EQ(host->PrintHeight(), phStatic);
    QList<QStringList> printed;
    auto previous = report->Engine()->AfterEndPage;
    report->Engine()->AfterEndPage = [&](TppCustomEngine *e) {
        QMap<int, QStringList> byTop;
        for (const comptest::PlacedText &t : comptest::placedTexts(e->Page()))
            byTop[t.top].append(QStringLiteral("%1@%2").arg(t.text).arg(t.top / 1000));
        QStringList lines;
        for (auto it = byTop.cbegin(); it != byTop.cend(); ++it)
            lines.append(it.value().join(u' '));
        printed.append(lines);
        previous(e);
    };
    printAll();
    // One page; two passes make it twice.
    ASSERT_EQ(printed.size(), c.passes == psTwoPass ? 2 : 1);
    for (const QStringList &page : printed)
        EXPECT_EQ(page, c.expected) << page.join(u'|').toStdString();
}
INSTANTIATE_TEST_SUITE_P(SubReportRun, ChildInAFixedBand, ::testing::ValuesIn(kChildrenInAFixedBand),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace


