// tests/components/ppSubRptEngineTest.cpp
// Memos, regions and subreports through the page engine over the sample database: page traces
// (which band printed where, on which page) for customers -> orders -> order lines with two levels
// of child subreports, section subreports with their own page numbers, a fixed subreport, a long
// memo over pages and two columns and a region that stretches with its memo.
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppSubRpt.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "output/ppEngine.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 100 mm square page with 5 mm margins.
constexpr int kPage = 100000;
constexpr int kMargin = 5000;
constexpr int kBand = 10000;

class SubReportRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                        vcl::db::InitString::quote(m_folder.filePath(QStringLiteral("folnex.db"))));
        connection->open();
        loadSampleDatabase();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        setPage(report);
        report->Engine()->AfterEndPage = [this](TppCustomEngine *e) {
            pages.append(QStringLiteral("%1:%2").arg(e->AbsolutePageNo()).arg(m_current));
            pageNumbers.append(e->Page()->PageNo());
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
        TppPageDef *pageDef = aReport->PrinterSetup()->PageDef();
        pageDef->setmmWidth(kPage);
        pageDef->setmmHeight(kPage);
        pageDef->setmmMarginLeft(kMargin);
        pageDef->setmmMarginRight(kMargin);
        pageDef->setmmMarginTop(kMargin);
        pageDef->setmmMarginBottom(kMargin);
    }

    TppDBPipeline *pipeline(const QString &aName, const QString &aSql)
    {
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(aSql);
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        auto *p = vcl::make<TppDBPipeline>(form);
        p->setName(aName);
        p->SetDataSource(source);
        return p;
    }
    /// aDetail follows aMaster on aMasterField = aDetailField.
    static void link(TppDBPipeline *aMaster, TppDBPipeline *aDetail, const QString &aMasterField,
                     const QString &aDetailField)
    {
        aDetail->SetMasterDataPipeline(aMaster);
        // A master without details prints too.
        aDetail->SetSkipWhenNoRecords(false);
        auto *l = vcl::make<TppMasterFieldLink>(aDetail->owner());
        l->SetMasterFieldName(aMasterField);
        l->SetDetailFieldName(aDetailField);
        l->SetParent(aDetail);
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
        auto *sub = vcl::make<TppSubReport>(form);
        sub->setName(aName);
        sub->SetBand(aBand);
        sub->SetmmBounds(0, 0, 90000, 5000);
        auto *master = dynamic_cast<TppCustomReport *>(aBand->Report());
        sub->CreateReport(master);
        sub->SetPrintBehavior(aBehavior);
        // The test builds its own bands.
        while (sub->Report()->BandCount() > 0)
            sub->Report()->Bands(0)->free();
        sub->SetDataPipeline(aPipeline);
        return sub;
    }
    /// Prints the whole report to no device, as a preview does to count pages.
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
    QStringList pages;
    QList<int> pageNumbers;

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

} // namespace
