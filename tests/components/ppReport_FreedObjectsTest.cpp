// tests/components/ppReport_FreedObjectsTest.cpp
// A report over its lifetime, as a program uses the report classes: pipelines, bands, components
// and subreports freed between prints and while a print runs (from an end-of-page handler), prints
// that stop because a pipeline cannot open, ReleaseDataPipelines and the report or its form freed
// afterwards. After each sequence the report prints twice more; both prints must give exactly the
// pages of a fresh report built directly in the final state, nothing may read freed memory (the
// tests run under AddressSanitizer) and no print may run for ever (a watchdog fails the test).
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "output/ppEngine.h"
#include "output/ppPreview.h"
#include "output/ppViewr.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>


namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// A 100 mm square page with 5 mm margins; 10 mm bands.
constexpr int kPage = 100000;
constexpr int kMargin = 5000;
constexpr int kBand = 10000;

/// One report on a form of its own, over the fixture's database, and the objects the cases free.
struct Scene
{
    vcl::db::SqlConnection *connection = nullptr;
    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppDBPipeline *customers = nullptr;
    TppDBPipeline *orders = nullptr;
    TppDBPipeline *cities = nullptr;
    TppBand *header = nullptr;
    TppDetailBand *detail = nullptr;
    TppBand *footer = nullptr;
    TppGroup *group = nullptr;
    TppBand *groupHeader = nullptr;
    TppSubReport *sub = nullptr;
    TppLabel *label = nullptr;
    TppComponent *component = nullptr;
    /// The pages of the last print the sequence made.
    QStringList printed;
    /// Errors of the prints of the sequence that stopped.
    QStringList errors;

    TppDBPipeline *pipeline(const QString &aName, const QString &aSql)
    {
        return testsupport::makePipeline(form, connection, aName, aSql);
    }
    TppDBPipeline *customersPipeline()
    {
        return pipeline(QStringLiteral("plCustomers"), QStringLiteral("select * from customers order by customer_id"));
    }
    TppDBPipeline *ordersPipeline()
    {
        return pipeline(QStringLiteral("plOrders"), QStringLiteral("select * from orders order by customer_id, order_id"));
    }
    /// aDetail follows aMaster on customer_id; a master record without details is left out.
    void link(TppDBPipeline *aMaster, TppDBPipeline *aDetail)
    {
        testsupport::linkDetails(aMaster, aDetail, QStringLiteral("customer_id"), QStringLiteral("customer_id"), true);
    }
    TppReport *makeReport(TppDataPipeline *aPipeline)
    {
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        testsupport::setPage(report, kPage, kPage, kMargin);
        report->SetDataPipeline(aPipeline);
        return report;
    }
    template <class T>
    T *band(TppCustomReport *aReport, const QString &aName, int aHeight = kBand)
    {
        auto *b = vcl::make<T>(form);
        b->setName(aName);
        b->SetReport(aReport);
        b->SetmmHeight(aHeight);
        return b;
    }
    TppLabel *text(TppBand *aBand, const QString &aName, const QString &aCaption, int aLeft = 0)
    {
        auto *l = vcl::make<TppLabel>(form);
        l->setName(aName);
        l->SetBand(aBand);
        l->SetCaption(aCaption);
        l->SetmmBounds(aLeft, 0, 40000, 5000);
        return l;
    }
    TppDBText *field(TppBand *aBand, const QString &aName, TppDataPipeline *aPipeline, const QString &aField,
                     int aLeft = 0)
    {
        auto *t = vcl::make<TppDBText>(form);
        t->setName(aName);
        t->SetBand(aBand);
        t->SetDataPipeline(aPipeline);
        t->SetDataField(aField);
        t->SetmmBounds(aLeft, 0, 40000, 5000);
        return t;
    }
    /// A child subreport spanning aBand, printing aField of aPipeline in its detail band.
    TppSubReport *subReport(TppBand *aBand, TppDataPipeline *aPipeline, const QString &aField)
    {
        sub = comptest::makeSubReport(aBand, QStringLiteral("ppSubReport1"), aPipeline, QRect(0, 5000, 90000, 5000));
        auto *childDetail = band<TppDetailBand>(sub->Report(), QStringLiteral("ppChildDetail"), 5000);
        field(childDetail, QStringLiteral("ppChildItem"), aPipeline, aField, 10000);
        return sub;
    }
    /// The group breaking on customer_id of the customers, with a 10 mm header (unless aHeader is
    /// false) and footer.
    std::pair<TppBand *, TppBand *> groupOnCustomers(bool aHeader = true)
    {
        group = vcl::make<TppGroup>(form);
        group->setName(QStringLiteral("ppGroup1"));
        group->SetReport(report);
        group->SetDataPipeline(customers);
        group->SetBreakName(QStringLiteral("customer_id"));
        groupHeader = nullptr;
        if (aHeader) {
            auto *header = vcl::make<TppGroupHeaderBand>(form);
            header->setName(QStringLiteral("ppGroupHeaderBand1"));
            header->SetGroup(group);
            header->SetmmHeight(kBand);
            groupHeader = header;
        }
        auto *groupFooter = vcl::make<TppGroupFooterBand>(form);
        groupFooter->setName(QStringLiteral("ppGroupFooterBand1"));
        groupFooter->SetGroup(group);
        groupFooter->SetmmHeight(kBand);
        return {groupHeader, groupFooter};
    }

    /// Prints the report to the PDF printer (PrintToDevices) and answers the text of its pages.
    QStringList print() { return testsupport::printedPdfPages(report); }
    /// Every page of the report through a page request (as a preview counts them); a print that
    /// stops with an error has the error noted.
    void requestAll()
    {
        auto *request = vcl::make<TppPageRequest>();
        request->setPageSetting(psAll);
        const auto freeRequest = qScopeGuard([request] { request->free(); });
        try {
            report->PageRequest(report->Publisher(), request);
        } catch (const vcl::Exception &e) {
            errors.append(e.message());
        }
    }
    /// What a device asking for page aPageNo alone receives: the page's number and its texts.
    QList<std::pair<int, QString>> pageAlone(int aPageNo)
    {
        comptest::PageCollector collector(report, [](TppPage *aPage) {
            QStringList texts;
            for (const comptest::PlacedText &t : comptest::placedTexts(aPage))
                texts << t.text;
            return texts.join(u'|');
        });
        auto *request = vcl::make<TppPageRequest>();
        const auto freeRequest = qScopeGuard([request] { request->free(); });
        request->setPageSetting(psSinglePage);
        request->setPageRequested(aPageNo);
        collector.device()->SetPageRequest(request);
        try {
            collector.device()->RequestPage();
        } catch (const vcl::Exception &e) {
            errors.append(e.message());
        }
        return collector.pages;
    }
    /// Runs aStep once, when page aPageNo of the next print has been sent.
    void atEndOfPage(int aPageNo, std::function<void()> aStep)
    {
        report->Engine()->AfterEndPage = [aPageNo, aStep, done = false](TppCustomEngine *aEngine) mutable {
            if (done || aEngine->AbsolutePageNo() != aPageNo || !aEngine->Page()->Final())
                return;
            done = true;
            aStep();
        };
    }
};

/// One lifetime: the report at the start, the sequence run on it, and the same report built
/// directly in the state the sequence leaves.
struct LifetimeCase
{
    const char *name;
    /// Builds the report as it starts (aFinal false) or as the sequence leaves it (aFinal true).
    void (*build)(Scene &aScene, bool aFinal);
    /// The sequence: prints, frees, resets.
    void (*change)(Scene &aScene);
    /// Pages from this one on of the sequence's last print are those of the fresh report (0: not
    /// compared); the sequence freed something while it printed an earlier page.
    int sameFromPage = 0;
    /// After the prints a device asks for this page alone and must receive what it receives from
    /// the fresh report (0: not asked).
    int pageAlone = 0;
};

// ---- the reports -------------------------------------------------------------------------------------------

/// Customers with their orders in the detail band, which follows its own pipeline linked to the
/// customers (customers without orders are left out); the final report has no orders pipeline (its
/// texts stay, without data).
void customersWithOrderDetails(Scene &s, bool aFinal, bool aBandFreed)
{
    s.customers = s.customersPipeline();
    s.makeReport(s.customers);
    s.header = s.band<TppHeaderBand>(s.report, QStringLiteral("ppHeaderBand1"));
    s.label = s.text(s.header, QStringLiteral("ppTitle"), QStringLiteral("Orders by customer"));
    s.detail = aFinal && aBandFreed ? nullptr : s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"), 15000);
    if (s.detail)
        s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
    if (aFinal) {
        if (s.detail)
            s.field(s.detail, QStringLiteral("ppItem"), nullptr, QStringLiteral("item"), 45000);
        return;
    }
    s.orders = s.ordersPipeline();
    s.link(s.customers, s.orders);
    s.detail->SetDataPipeline(s.orders);
    s.field(s.detail, QStringLiteral("ppItem"), s.orders, QStringLiteral("item"), 45000);
}

void detailOnOrders(Scene &s, bool aFinal) { customersWithOrderDetails(s, aFinal, false); }
void detailOnOrdersBandFreed(Scene &s, bool aFinal) { customersWithOrderDetails(s, aFinal, true); }

/// Customers, each with a child subreport of its orders on the detail band, the detail band on the
/// orders pipeline too, which skips customers without orders.
void customersWithOrderSubreport(Scene &s, bool aFinal)
{
    s.customers = s.customersPipeline();
    s.makeReport(s.customers);
    s.detail = s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"));
    s.detail->SetPrintHeight(phDynamic);
    s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
    if (aFinal) {
        s.subReport(s.detail, nullptr, QStringLiteral("item"));
        return;
    }
    s.orders = s.ordersPipeline();
    s.link(s.customers, s.orders);
    s.detail->SetDataPipeline(s.orders);
    s.subReport(s.detail, s.orders, QStringLiteral("item"));
}

/// Customers, a page footer with a child subreport of the first two orders, two pages; with
/// aSubReportFreed the final report has no subreport.
void customersWithOrdersInTheFooter(Scene &s, bool aFinal, bool aSubReportFreed)
{
    s.customers = s.customersPipeline();
    s.makeReport(s.customers);
    s.detail = s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"), 15000);
    s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
    s.footer = s.band<TppFooterBand>(s.report, QStringLiteral("ppFooterBand1"), 15000);
    s.text(s.footer, QStringLiteral("ppFoot"), QStringLiteral("Latest orders"));
    if (!aFinal || aSubReportFreed)
        s.orders = s.pipeline(QStringLiteral("plOrders"), QStringLiteral("select * from orders where order_id <= 2"));
    if (!aFinal || !aSubReportFreed)
        s.subReport(s.footer, s.orders, QStringLiteral("item"));
}
void ordersInTheFooter(Scene &s, bool aFinal) { customersWithOrdersInTheFooter(s, aFinal, false); }
void ordersSubreportInTheFooter(Scene &s, bool aFinal) { customersWithOrdersInTheFooter(s, aFinal, true); }

/// Customers grouped by customer, a child subreport of every order in the group header (aFooter
/// false) or footer.
void groupedCustomersWithOrders(Scene &s, bool aFinal, bool aFooter)
{
    s.customers = s.customersPipeline();
    s.makeReport(s.customers);
    s.detail = s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"));
    s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
    const auto [groupHeader, groupFooter] = s.groupOnCustomers();
    TppBand *holder = aFooter ? groupFooter : groupHeader;
    holder->SetPrintHeight(phDynamic);
    if (!aFinal)
        s.orders = s.pipeline(QStringLiteral("plOrders"), QStringLiteral("select * from orders where order_id <= 2"));
    s.subReport(holder, s.orders, QStringLiteral("item"));
}
void ordersInTheGroupHeader(Scene &s, bool aFinal) { groupedCustomersWithOrders(s, aFinal, false); }
void ordersInTheGroupFooter(Scene &s, bool aFinal) { groupedCustomersWithOrders(s, aFinal, true); }

/// The customers under a header with their title.
void customersUnderTheirTitle(Scene &s)
{
    s.customers = s.customersPipeline();
    s.makeReport(s.customers);
    s.header = s.band<TppHeaderBand>(s.report, QStringLiteral("ppHeaderBand1"));
    s.text(s.header, QStringLiteral("ppTitle"), QStringLiteral("Customers"));
}

/// Customers under a header of two texts, five to a page; the final report has the first text
/// only.
void customersUnderTwoHeaderTexts(Scene &s, bool aFinal)
{
    customersUnderTheirTitle(s);
    if (!aFinal)
        s.label = s.text(s.header, QStringLiteral("ppNote"), QStringLiteral("Dear reader"), 45000);
    s.detail = s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"), 15000);
    s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
}

/// Customers with the name of their city in the header, from a pipeline of its own (a lookup); the
/// final report has neither pipeline, only the texts. With aPipelineLast the customers pipeline
/// is made after the report.
void customersWithTheirCity(Scene &s, bool aFinal, bool aPipelineLast)
{
    if (!aFinal && !aPipelineLast)
        s.customers = s.customersPipeline();
    s.makeReport(s.customers);
    if (!aFinal && aPipelineLast) {
        s.customers = s.customersPipeline();
        s.report->SetDataPipeline(s.customers);
    }
    if (!aFinal)
        s.cities = s.pipeline(QStringLiteral("plCities"), QStringLiteral("select * from cities order by city_id"));
    s.header = s.band<TppHeaderBand>(s.report, QStringLiteral("ppHeaderBand1"));
    s.text(s.header, QStringLiteral("ppTitle"), QStringLiteral("Customers"));
    s.field(s.header, QStringLiteral("ppCity"), s.cities, QStringLiteral("city_name"), 45000);
    s.detail = s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"));
    s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
}
void cityLookup(Scene &s, bool aFinal) { customersWithTheirCity(s, aFinal, false); }
void cityLookupMadeLast(Scene &s, bool aFinal) { customersWithTheirCity(s, aFinal, true); }
/// Nothing is left in the end.
void nothingInTheEnd(Scene &s, bool aFinal)
{
    if (!aFinal)
        cityLookupMadeLast(s, false);
}
void reportFreedInTheEnd(Scene &s, bool aFinal)
{
    if (!aFinal)
        cityLookup(s, false);
}

/// What the sequences below free while the report prints.
enum Freed { fReportPipeline, fDetailBand, fDetailText, fFooterBand, fGroup, fGroupHeader, fGroupFooterText, fHeaderBand };

/// Customers by city under a page header, each city a group with a header and a footer, a page
/// footer; three pages. The final report lacks what aFreed names.
void customersByCity(Scene &s, bool aFinal, Freed aFreed)
{
    auto kept = [aFinal, aFreed](Freed aWhat) { return !aFinal || aFreed != aWhat; };
    if (kept(fReportPipeline))
        s.customers = s.pipeline(QStringLiteral("plCustomers"),
                                 QStringLiteral("select * from customers order by city_id, customer_id"));
    s.makeReport(s.customers);
    if (kept(fHeaderBand)) {
        s.header = s.band<TppHeaderBand>(s.report, QStringLiteral("ppHeaderBand1"));
        s.text(s.header, QStringLiteral("ppTitle"), QStringLiteral("Customers by city"));
    }
    if (kept(fDetailBand)) {
        s.detail = s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"), 15000);
        s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
        if (kept(fDetailText))
            s.component = s.field(s.detail, QStringLiteral("ppId"), s.customers, QStringLiteral("customer_id"), 45000);
    }
    if (kept(fFooterBand)) {
        s.footer = s.band<TppFooterBand>(s.report, QStringLiteral("ppFooterBand1"));
        s.text(s.footer, QStringLiteral("ppFoot"), QStringLiteral("Customer list"));
    }
    if (kept(fGroup)) {
        const auto [groupHeader, groupFooter] = s.groupOnCustomers(kept(fGroupHeader));
        s.group->SetBreakName(QStringLiteral("city_id"));
        if (groupHeader)
            s.field(groupHeader, QStringLiteral("ppCity"), s.customers, QStringLiteral("city_id"));
        if (kept(fGroupFooterText))
            s.label = s.text(groupFooter, QStringLiteral("ppCityEnd"), QStringLiteral("End of city"));
    }
}
void reportsPipelineFreed(Scene &s, bool aFinal) { customersByCity(s, aFinal, fReportPipeline); }
void detailBandFreed(Scene &s, bool aFinal) { customersByCity(s, aFinal, fDetailBand); }
void detailTextFreed(Scene &s, bool aFinal) { customersByCity(s, aFinal, fDetailText); }
void footerBandFreed(Scene &s, bool aFinal) { customersByCity(s, aFinal, fFooterBand); }
void groupFreed(Scene &s, bool aFinal) { customersByCity(s, aFinal, fGroup); }
void groupFooterTextFreed(Scene &s, bool aFinal) { customersByCity(s, aFinal, fGroupFooterText); }
void groupHeaderFreed(Scene &s, bool aFinal) { customersByCity(s, aFinal, fGroupHeader); }
void headerBandFreed(Scene &s, bool aFinal) { customersByCity(s, aFinal, fHeaderBand); }

/// Customers under a header, in a detail band as tall as its texts: the name and, at its side, a
/// 15 mm note that makes the report two pages long; the final report lacks the note and has one
/// page.
void customersBesideATallNote(Scene &s, bool aFinal)
{
    customersUnderTheirTitle(s);
    s.detail = s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"));
    s.detail->SetPrintHeight(phDynamic);
    s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
    if (!aFinal) {
        s.label = s.text(s.detail, QStringLiteral("ppNote"), QStringLiteral("Note"), 45000);
        s.label->SetmmHeight(15000);
    }
}

/// Where a child subreport stands, and on what.
enum ChildPlace { cpDetailOnOrders, cpDetailWithoutPipeline, cpFooterOnOrders, cpGroupFooterWithoutPipeline };

/// Customers with a child subreport of their orders; the final report's subreport has no child
/// report (freed before it printed).
void customersWithAChildSubreport(Scene &s, bool aFinal, ChildPlace aPlace)
{
    s.customers = s.customersPipeline();
    s.makeReport(s.customers);
    s.detail = s.band<TppDetailBand>(s.report, QStringLiteral("ppDetailBand1"));
    s.detail->SetPrintHeight(phDynamic);
    s.field(s.detail, QStringLiteral("ppName"), s.customers, QStringLiteral("customer_name"));
    s.footer = s.band<TppFooterBand>(s.report, QStringLiteral("ppFooterBand1"), 15000);
    s.text(s.footer, QStringLiteral("ppFoot"), QStringLiteral("Orders"));
    TppBand *holder = s.detail;
    if (aPlace == cpDetailOnOrders) {
        s.orders = s.ordersPipeline();
        s.link(s.customers, s.orders);
    } else if (aPlace == cpFooterOnOrders) {
        s.orders = s.pipeline(QStringLiteral("plOrders"), QStringLiteral("select * from orders where order_id <= 2"));
        holder = s.footer;
    } else if (aPlace == cpGroupFooterWithoutPipeline) {
        holder = s.groupOnCustomers().second;
        holder->SetPrintHeight(phDynamic);
    }
    s.subReport(holder, s.orders, QStringLiteral("item"));
    if (aFinal)
        s.sub->Report()->free();
}
void childReportOfADetailSubreportOnOrders(Scene &s, bool aFinal)
{
    customersWithAChildSubreport(s, aFinal, cpDetailOnOrders);
}
void childReportOfADetailSubreportWithoutPipeline(Scene &s, bool aFinal)
{
    customersWithAChildSubreport(s, aFinal, cpDetailWithoutPipeline);
}
void childReportOfAFooterSubreportOnOrders(Scene &s, bool aFinal)
{
    customersWithAChildSubreport(s, aFinal, cpFooterOnOrders);
}
void childReportOfAGroupFooterSubreport(Scene &s, bool aFinal)
{
    customersWithAChildSubreport(s, aFinal, cpGroupFooterWithoutPipeline);
}

// ---- the sequences -------------------------------------------------------------------------------------------

/// The lookup pipeline's query is freed: the next print stops, as the pipeline cannot open.
void printStoppedByAClosedLookup(Scene &s)
{
    s.cities->DataSource()->dataSet()->free();
    s.requestAll();
    EXPECT_EQ(s.errors.size(), 1) << "the lookup pipeline cannot open";
}

void stoppedPrintThenReportsPipelineFreedAndReleased(Scene &s)
{
    printStoppedByAClosedLookup(s);
    s.customers->free();
    s.customers = nullptr;
    s.report->ReleaseDataPipelines();
    s.cities->free();
    s.cities = nullptr;
    s.report->ReleaseDataPipelines();
}

void stoppedPrintThenReportsPipelineAndReportFreed(Scene &s)
{
    printStoppedByAClosedLookup(s);
    s.customers->free();
    s.customers = nullptr;
    s.report->free();
    s.report = nullptr;
}

void stoppedPrintThenFormFreed(Scene &s)
{
    printStoppedByAClosedLookup(s);
    s.form->free();
    s = Scene();
}

/// Frees *aObject when page 1 has been printed, then prints again.
template <class T>
void freedAtTheEndOfPage1(Scene &s, T *Scene::*aObject)
{
    s.atEndOfPage(1, [&s, aObject] {
        (s.*aObject)->free();
        s.*aObject = nullptr;
    });
    s.printed = s.print();
}
void reportsPipelineFreedAtTheEndOfPage1(Scene &s) { freedAtTheEndOfPage1(s, &Scene::customers); }
void detailBandFreedAtTheEndOfPage1(Scene &s) { freedAtTheEndOfPage1(s, &Scene::detail); }
void componentFreedAtTheEndOfPage1(Scene &s) { freedAtTheEndOfPage1(s, &Scene::component); }
void footerFreedAtTheEndOfPage1(Scene &s) { freedAtTheEndOfPage1(s, &Scene::footer); }
void groupFreedAtTheEndOfPage1(Scene &s) { freedAtTheEndOfPage1(s, &Scene::group); }
void labelFreedAtTheEndOfPage1(Scene &s) { freedAtTheEndOfPage1(s, &Scene::label); }
void ordersFreedAtTheEndOfPage1(Scene &s) { freedAtTheEndOfPage1(s, &Scene::orders); }
void subReportFreedAtTheEndOfPage1(Scene &s) { freedAtTheEndOfPage1(s, &Scene::sub); }

/// The name's OnPrint frees the detail text beside it (the next in the band), as the first record
/// prints.
void detailTextFreedByTheOnPrintOfTheTextBeforeIt(Scene &s)
{
    auto *name = dynamic_cast<TppComponent *>(s.form->findComponent(QStringLiteral("ppName")));
    ASSERT_NE(name, nullptr);
    name->OnPrint.bind([&s](vcl::Object *) {
        if (!s.component)
            return;
        s.component->free();
        s.component = nullptr;
    });
    s.printed = s.print();
    name->OnPrint.clear();
}

/// The group's BeforeGroupBreak frees the group's header band at the first break. The print goes on
/// without a header (the next one makes the group an empty one, as it does for every group without
/// one): each city still ends once.
void groupHeaderFreedBeforeTheFirstBreak(Scene &s)
{
    s.group->BeforeGroupBreak.bind([&s](vcl::Object *) {
        if (!s.groupHeader)
            return;
        s.groupHeader->free();
        s.groupHeader = nullptr;
    });
    s.printed = s.print();
    EXPECT_EQ(s.printed.join(QString()).count(QStringLiteral("End of city")), 2) << s.printed.join(u'|').toStdString();
}

/// Frees *aObject from aEvent of *aHost at its aNth call while the report prints (the host may be the
/// object itself), then takes the handler off again when the host is still there.
template <class H, class E, class T>
void freedFromEvent(Scene &s, H *Scene::*aHost, vcl::NotifyEvent E::*aEvent, T *Scene::*aObject, int aNth)
{
    H *host = s.*aHost;
    ASSERT_NE(host, nullptr);
    ASSERT_NE(s.*aObject, nullptr);
    const uint64_t hostSerial = host->serial();
    int calls = 0;
    (host->*aEvent).bind([&s, aObject, aNth, &calls](vcl::Object *) {
        // Nothing of this handler is read once the object went: it may have been the handler's host.
        if (++calls != aNth || !(s.*aObject))
            return;
        T *object = s.*aObject;
        s.*aObject = nullptr;
        object->free();
    });
    s.printed = s.print();
    if (vcl::Component::isAlive(host, hostSerial))
        (host->*aEvent).clear();
}
/// aEvent of the report pipeline frees *aObject while the engine works on the band *aWhile (the
/// record events of a page's first record fire before its header prints; a group's records move on
/// around its header and footer).
template <class T>
void freedByTheReportPipelineWhile(Scene &s, vcl::NotifyEvent TppDataPipeline::*aEvent, T *Scene::*aObject,
                                   TppBand *Scene::*aWhile)
{
    ASSERT_NE(s.*aWhile, nullptr);
    TppBand *current = s.*aWhile;
    (s.customers->*aEvent).bind([&s, aObject, current](vcl::Object *) {
        if (!(s.*aObject) || s.report->Engine()->GetCurrentBand() != current)
            return;
        T *object = s.*aObject;
        s.*aObject = nullptr;
        object->free();
    });
    s.printed = s.print();
    (s.customers->*aEvent).clear();
}
void headerFreedByTheReportPipelinesOnTraversal(Scene &s)
{
    freedByTheReportPipelineWhile(s, &TppDataPipeline::OnTraversal, &Scene::header, &Scene::header);
}
void groupFreedByTheReportPipelinesOnNext(Scene &s)
{
    freedFromEvent(s, &Scene::customers, &TppDataPipeline::OnNext, &Scene::group, 2);
}
void detailBandFreedByTheReportPipelinesOnNext(Scene &s)
{
    freedFromEvent(s, &Scene::customers, &TppDataPipeline::OnNext, &Scene::detail, 2);
}
void detailBandFreedByTheReportPipelinesOnTraversal(Scene &s)
{
    freedFromEvent(s, &Scene::customers, &TppDataPipeline::OnTraversal, &Scene::detail, 2);
}
void reportPipelineFreedByItsOnNext(Scene &s)
{
    freedFromEvent(s, &Scene::customers, &TppDataPipeline::OnNext, &Scene::customers, 2);
}
void reportPipelineFreedByItsOnFirst(Scene &s)
{
    freedFromEvent(s, &Scene::customers, &TppDataPipeline::OnFirst, &Scene::customers, 1);
}
void detailBandFreedByItsBeforeGenerate(Scene &s)
{
    freedFromEvent(s, &Scene::detail, &TppBand::BeforeGenerate, &Scene::detail, 2);
}
void footerBandFreedByItsAfterPrint(Scene &s)
{
    freedFromEvent(s, &Scene::footer, &TppBand::AfterPrint, &Scene::footer, 1);
}
// A band's own AfterPrint frees it: the kind's end of the print (the detail moving on to its next
// record, the group header ending its break) is not done on the freed band.
void detailBandFreedByItsAfterPrint(Scene &s)
{
    freedFromEvent(s, &Scene::detail, &TppBand::AfterPrint, &Scene::detail, 2);
}
void groupHeaderFreedByItsAfterPrint(Scene &s)
{
    freedFromEvent(s, &Scene::groupHeader, &TppBand::AfterPrint, &Scene::groupHeader, 1);
}
void footerSubreportFreedByItsOnPrint(Scene &s)
{
    freedFromEvent(s, &Scene::sub, &TppPrintable::OnPrint, &Scene::sub, 1);
}
void footerSubreportFreedByItsPipelinesOnNext(Scene &s)
{
    freedFromEvent(s, &Scene::orders, &TppDataPipeline::OnNext, &Scene::sub, 1);
}

/// Prints, frees the subreport's child report, prints again.
void printFreeChildReportPrint(Scene &s)
{
    s.printed = s.print();
    s.sub->Report()->free();
    s.printed = s.print();
}

/// Prints, frees the orders pipeline and what aThen frees or resets, prints again.
void printFreeingOrders(Scene &s, void (*aThen)(Scene &))
{
    s.printed = s.print();
    s.orders->free();
    s.orders = nullptr;
    if (aThen)
        aThen(s);
    s.printed = s.print();
}
void printFreeOrdersPrint(Scene &s) { printFreeingOrders(s, nullptr); }
void printFreeOrdersAndBandPrint(Scene &s)
{
    printFreeingOrders(s, [](Scene &aScene) {
        aScene.detail->free();
        aScene.detail = nullptr;
    });
}
void printFreeOrdersResetPrint(Scene &s)
{
    printFreeingOrders(s, [](Scene &aScene) { aScene.report->Reset(); });
}

const LifetimeCase kLifetimes[] = {
    {"DetailPipelineFreedBetweenPrints", detailOnOrders, printFreeOrdersPrint},
    {"DetailPipelineAndItsBandFreedBetweenPrints", detailOnOrdersBandFreed, printFreeOrdersAndBandPrint},
    {"DetailPipelineFreedAndTheReportResetBetweenPrints", detailOnOrders, printFreeOrdersResetPrint},
    {"SubreportsDetailPipelineFreedAndTheReportResetBetweenPrints", customersWithOrderSubreport,
     printFreeOrdersResetPrint},
    {"PrintStoppedByAPipelineThatCannotOpenThenTheReportsPipelineFreedAndReleased", cityLookup,
     stoppedPrintThenReportsPipelineFreedAndReleased},
    {"PrintStoppedByAPipelineThatCannotOpenThenTheReportsPipelineAndTheReportFreed", reportFreedInTheEnd,
     stoppedPrintThenReportsPipelineAndReportFreed},
    {"PrintStoppedByAPipelineThatCannotOpenThenTheFormFreed", nothingInTheEnd, stoppedPrintThenFormFreed},
    {"HeaderTextFreedAtTheEndOfPage1", customersUnderTwoHeaderTexts, labelFreedAtTheEndOfPage1, 2},
    {"FooterSubreportsPipelineFreedAtTheEndOfPage1", ordersInTheFooter,
     ordersFreedAtTheEndOfPage1, 2},
    {"GroupHeaderSubreportsPipelineFreedAtTheEndOfPage1", ordersInTheGroupHeader,
     ordersFreedAtTheEndOfPage1},
    {"GroupFooterSubreportsPipelineFreedAtTheEndOfPage1", ordersInTheGroupFooter,
     ordersFreedAtTheEndOfPage1},
    {"DetailBandsPipelineFreedAtTheEndOfPage1", detailOnOrders, ordersFreedAtTheEndOfPage1},
    {"ReportsPipelineFreedAtTheEndOfPage1", reportsPipelineFreed, reportsPipelineFreedAtTheEndOfPage1},
    {"DetailBandFreedAtTheEndOfPage1", detailBandFreed, detailBandFreedAtTheEndOfPage1},
    {"DetailTextFreedAtTheEndOfPage1", detailTextFreed, componentFreedAtTheEndOfPage1, 2},
    {"FooterBandFreedAtTheEndOfPage1", footerBandFreed, footerFreedAtTheEndOfPage1},
    {"GroupFreedAtTheEndOfPage1", groupFreed, groupFreedAtTheEndOfPage1, 2},
    {"FooterSubreportFreedAtTheEndOfPage1", ordersSubreportInTheFooter, subReportFreedAtTheEndOfPage1},
    {"GroupFooterTextFreedAtTheEndOfPage1", groupFooterTextFreed, labelFreedAtTheEndOfPage1, 2},
    {"TallDetailTextFreedAtTheEndOfPage1ThenPage2AskedAlone", customersBesideATallNote, labelFreedAtTheEndOfPage1, 0, 2},
    {"DetailTextFreedByTheOnPrintOfTheTextBeforeIt", detailTextFreed, detailTextFreedByTheOnPrintOfTheTextBeforeIt, 1},
    {"GroupHeaderFreedByBeforeGroupBreak", groupHeaderFreed, groupHeaderFreedBeforeTheFirstBreak},
    {"ChildReportOfADetailSubreportOnOrdersFreedBetweenPrints", childReportOfADetailSubreportOnOrders,
     printFreeChildReportPrint, 1},
    {"ChildReportOfADetailSubreportWithoutPipelineFreedBetweenPrints", childReportOfADetailSubreportWithoutPipeline,
     printFreeChildReportPrint, 1},
    {"ChildReportOfAFooterSubreportOnOrdersFreedBetweenPrints", childReportOfAFooterSubreportOnOrders,
     printFreeChildReportPrint, 1},
    {"ChildReportOfAGroupFooterSubreportFreedBetweenPrints", childReportOfAGroupFooterSubreport,
     printFreeChildReportPrint, 1},
    {"HeaderFreedByTheReportPipelinesOnTraversal", headerBandFreed, headerFreedByTheReportPipelinesOnTraversal},
    {"GroupFreedByTheReportPipelinesOnNext", groupFreed, groupFreedByTheReportPipelinesOnNext},
    {"DetailBandFreedByTheReportPipelinesOnNext", detailBandFreed, detailBandFreedByTheReportPipelinesOnNext},
    {"DetailBandFreedByTheReportPipelinesOnTraversal", detailBandFreed, detailBandFreedByTheReportPipelinesOnTraversal},
    {"ReportPipelineFreedByItsOnNext", reportsPipelineFreed, reportPipelineFreedByItsOnNext},
    {"ReportPipelineFreedByItsOnFirst", reportsPipelineFreed, reportPipelineFreedByItsOnFirst},
    {"DetailBandFreedByItsBeforeGenerate", detailBandFreed, detailBandFreedByItsBeforeGenerate},
    {"FooterBandFreedByItsAfterPrint", footerBandFreed, footerBandFreedByItsAfterPrint},
    {"DetailBandFreedByItsAfterPrint", detailBandFreed, detailBandFreedByItsAfterPrint},
    {"GroupHeaderFreedByItsAfterPrint", groupHeaderFreed, groupHeaderFreedByItsAfterPrint},
    {"FooterSubreportFreedByItsOnPrint", ordersSubreportInTheFooter, footerSubreportFreedByItsOnPrint},
    {"FooterSubreportFreedByItsPipelinesOnNext", ordersSubreportInTheFooter, footerSubreportFreedByItsPipelinesOnNext},
};

/// The customers, their orders and the cities in an SQLite file of their own.
class CustomersDatabase
{
public:
    CustomersDatabase()
    {
        m_root = vcl::make<vcl::Component>();
        m_connection = testsupport::openSqlite(m_root, m_folder.filePath(QStringLiteral("t.db")));
        QSqlQuery q(m_connection->database());
        for (const char *sql :
             {"CREATE TABLE customers (customer_id INTEGER PRIMARY KEY, customer_name TEXT, city_id INTEGER)",
              "INSERT INTO customers VALUES (1, 'Acme', 1), (2, 'Bolt', 2), (3, 'Core', 1), (4, 'Dune', 2), "
              "(5, 'Echo', 1), (6, 'Flux', 2), (7, 'Gale', 1), (8, 'Hive', 2)",
              "CREATE TABLE orders (order_id INTEGER PRIMARY KEY, customer_id INTEGER, item TEXT)",
              "INSERT INTO orders VALUES (1, 1, 'nails'), (2, 1, 'screws'), (3, 3, 'bolts'), (4, 4, 'glue'), "
              "(5, 4, 'tape'), (6, 4, 'wire'), (7, 7, 'rope'), (8, 8, 'pins')",
              "CREATE TABLE cities (city_id INTEGER PRIMARY KEY, city_name TEXT)",
              "INSERT INTO cities VALUES (1, 'Harbin'), (2, 'Dalian')"})
            EXPECT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
    }
    ~CustomersDatabase() { m_root->free(); }
    CustomersDatabase(const CustomersDatabase &) = delete;
    CustomersDatabase &operator=(const CustomersDatabase &) = delete;

    /// aScene on a form of its own over this database.
    Scene &scene(Scene &aScene)
    {
        aScene.connection = m_connection;
        aScene.form = vcl::make<vcl::Component>();
        return aScene;
    }

private:
    QTemporaryDir m_folder;
    vcl::Component *m_root = nullptr;
    vcl::db::SqlConnection *m_connection = nullptr;
};

class ReportOverItsLife : public ::testing::TestWithParam<LifetimeCase>
{
protected:
    void TearDown() override
    {
        for (Scene *scene : {&m_scene, &m_fresh})
            if (scene->form)
                scene->form->free();
    }

    Scene &scene(Scene &aScene) { return m_database.scene(aScene); }

    CustomersDatabase m_database;
    Scene m_scene;
    Scene m_fresh;
};

TEST_P(ReportOverItsLife, PrintsWhatAFreshReportInItsFinalStatePrints)
{
    const LifetimeCase &c = GetParam();
    Scene &s = scene(m_scene);
    c.build(s, false);
    // A print that never ends is cancelled through the report's engine.
    const auto cancelPrint = [&s] {
        if (s.report)
            s.report->Engine()->SetCancelled(true);
    };
    QStringList first;
    QStringList second;
    {
        // A print that never ends is cancelled, or ends the program.
        const testsupport::TimeLimit limit(cancelPrint);
        c.change(s);
        ASSERT_FALSE(limit.expired()) << "the sequence's print never ended";
        if (s.report) {
            first = s.print();
            second = s.print();
        }
        ASSERT_FALSE(limit.expired()) << "a print after the sequence never ended";
    }
    Scene &fresh = scene(m_fresh);
    c.build(fresh, true);
    const QStringList expected = fresh.report ? fresh.print() : QStringList();
    ASSERT_EQ(expected.isEmpty(), !fresh.report) << "the fresh report prints pages";
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    if (c.sameFromPage > 0) {
        EXPECT_EQ(s.printed.mid(c.sameFromPage - 1), expected.mid(c.sameFromPage - 1))
            << "the pages after the change, while the report printed";
    }
    if (c.pageAlone > 0) {
        QList<std::pair<int, QString>> alone;
        {
            const testsupport::TimeLimit limit(cancelPrint);
            alone = s.pageAlone(c.pageAlone);
        }
        const QList<std::pair<int, QString>> freshAlone = fresh.pageAlone(c.pageAlone);
        ASSERT_EQ(freshAlone.size(), 1) << "a page asked past the end is the last page";
        EXPECT_EQ(alone, freshAlone) << "page " << c.pageAlone << " asked alone";
    }
}
INSTANTIATE_TEST_SUITE_P(ReportOverItsLife, ReportOverItsLife, ::testing::ValuesIn(kLifetimes),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

namespace {

/// A subreport read from a template and moved to another band, in the template's text or binary
/// form, with a print between the move and the free or without.
struct MovedSubreportCase
{
    const char *name;
    TppFormatType format;
    bool printed;
};
const MovedSubreportCase kMovedSubreports[] = {
    {"TextForm", ftASCII, false},
    {"BinaryForm", ftBinary, false},
    {"TextFormPrinted", ftASCII, true},
    {"BinaryFormPrinted", ftBinary, true},
};

class SubreportMovedAfterATemplateRead : public ::testing::TestWithParam<MovedSubreportCase>
{
protected:
    CustomersDatabase m_database;
    Scene m_scene;
};

// The form is freed with the subreport standing in the footer it was moved to: nothing of the
// band it came from, nor of the template's reading, is read once freed.
TEST_P(SubreportMovedAfterATemplateRead, FreesWithItsForm)
{
    Scene &s = m_database.scene(m_scene);
    customersWithOrderSubreport(s, false);
    s.footer = s.band<TppFooterBand>(s.report, QStringLiteral("ppFooterBand1"), 15000);
    vcl::MemoryStream stream(comptest::templateBytes(s.report, GetParam().format));
    static_cast<TppTemplate *>(s.report->Template())->LoadFromStream(stream);
    auto *sub = dynamic_cast<TppSubReport *>(s.form->findComponent(QStringLiteral("ppSubReport1")));
    auto *footer = dynamic_cast<TppBand *>(s.form->findComponent(QStringLiteral("ppFooterBand1")));
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(footer, nullptr);
    ASSERT_NE(sub->Band(), footer);
    sub->SetBand(footer);
    EXPECT_EQ(sub->Band(), footer);
    if (GetParam().printed) {
        EXPECT_FALSE(s.print().isEmpty());
    }
    s.form->free();
    s = Scene();
}
INSTANTIATE_TEST_SUITE_P(FreedObjects, SubreportMovedAfterATemplateRead, ::testing::ValuesIn(kMovedSubreports),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

namespace {

/// What the DB text's OnDrawCommandClick does when its command is clicked in the preview: frees
/// the text, frees its band, reads the report's own template again, or prints the report again
/// (a drill-through click that makes the pages anew).
enum ClickAction { caFreeText, caFreeBand, caLoadTemplate, caPrintAgain };

struct ClickCase
{
    const char *name;
    ClickAction action;
    /// The report the click leaves, as built directly.
    void (*final)(Scene &aScene, bool aFinal);
};

void fullCustomersByCity(Scene &s, bool) { detailTextFreed(s, false); }

const ClickCase kClicks[] = {
    {"TheTextFreesItself", caFreeText, detailTextFreed},
    {"TheTextFreesItsBand", caFreeBand, detailBandFreed},
    {"TheTextLoadsTheReportsTemplate", caLoadTemplate, fullCustomersByCity},
    {"TheTextPrintsTheReportAgain", caPrintAgain, fullCustomersByCity},
};

/// The texts of a page as Scene::pageAlone gives them.
QString pageTexts(TppPage *aPage)
{
    QStringList texts;
    for (const comptest::PlacedText &t : comptest::placedTexts(aPage))
        texts << t.text;
    return texts.join(u'|');
}

class ClickInThePreview : public ::testing::TestWithParam<ClickCase>
{
protected:
    void SetUp() override
    {
        // What the preview would show in a message box is noted instead.
        vcl::setMessagePresenter([this](const vcl::MessageRequest &aRequest) {
            m_messages << aRequest.text;
            return int(vcl::mrOk);
        });
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &aText) { m_messages << aText; });
    }
    void TearDown() override
    {
        m_preview.reset();
        m_host.reset();
        for (Scene *scene : {&m_scene, &m_fresh})
            if (scene->form)
                scene->form->free();
        vcl::setMessagePresenter(nullptr);
        vcl::Application::setExceptionPresenter(nullptr);
    }

    CustomersDatabase m_database;
    Scene m_scene;
    Scene m_fresh;
    QStringList m_messages;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<TppCustomPreview> m_preview;
};

// The user clicks the customer number of the first record on page 1. Whatever the handler did, the
// preview goes on, and the page it shows after the click (made again by the handler's print, or
// by the preview afterwards) is the page of the report the click left.
TEST_P(ClickInThePreview, TheHandlerMayFreeOrRemakeWhatWasClicked)
{
    const ClickCase &c = GetParam();
    Scene &s = m_database.scene(m_scene);
    detailTextFreed(s, false);
    const QByteArray stored = comptest::templateBytes(s.report, ftASCII);
    auto *text = dynamic_cast<TppComponent *>(s.component);
    ASSERT_NE(text, nullptr);
    text->OnDrawCommandClick.bind([&s, action = c.action, &stored](vcl::Object *, vcl::Object *) {
        // Nothing of this handler is read after what it does: that frees the handler itself.
        TppReport *report = s.report;
        switch (action) {
        case caFreeText: {
            TppComponent *freed = s.component;
            s.component = nullptr;
            freed->free();
            break;
        }
        case caFreeBand: {
            TppDetailBand *freed = s.detail;
            s.detail = nullptr;
            s.component = nullptr;
            freed->free();
            break;
        }
        case caLoadTemplate: {
            vcl::MemoryStream stream(stored);
            s.component = nullptr;
            static_cast<TppTemplate *>(report->Template())->LoadFromStream(stream);
            break;
        }
        case caPrintAgain:
            report->PrintToDevices();
            break;
        }
    });
    m_host = std::make_unique<QWidget>();
    m_host->resize(500, 700);
    m_preview = TppPreviewPlugIn::CreateInstance(m_host.get());
    m_host->show();
    TppViewer *viewer = m_preview->Viewer();
    viewer->SetReport(s.report);
    m_preview->BeginPreview();
    s.report->PrintToDevices();
    TppPage *shown = viewer->ScreenDevice()->GetPage();
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(shown->GetClickableCommandCount(), 0);
    QList<TppDrawCommand *> clickable;
    for (int i = 0; i < shown->GetClickableCommandCount(); ++i)
        clickable.append(shown->GetClickableCommand(i));
    std::stable_sort(clickable.begin(), clickable.end(), [](auto *a, auto *b) { return a->Top() < b->Top(); });
    QTest::mouseClick(viewer->PaintBox(), Qt::LeftButton, Qt::NoModifier, clickable.first()->GetDrawRect().center());
    EXPECT_EQ(m_messages, QStringList()) << "the click shows no error";
    if (c.action != caPrintAgain)
        viewer->RegenerateReport();
    EXPECT_EQ(viewer->GetAbsolutePageNo(), 1);
    Scene &fresh = m_database.scene(m_fresh);
    c.final(fresh, true);
    const QList<std::pair<int, QString>> expected = fresh.pageAlone(1);
    ASSERT_EQ(expected.size(), 1);
    ASSERT_NE(viewer->ScreenDevice()->GetPage(), nullptr);
    EXPECT_EQ(pageTexts(viewer->ScreenDevice()->GetPage()), expected[0].second);
}
INSTANTIATE_TEST_SUITE_P(FreedObjects, ClickInThePreview, ::testing::ValuesIn(kClicks),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

namespace {

/// A report of two passes printed to the PDF printer, whose end-of-page handler frees the tall
/// note beside each customer once page aPage has gone: the pages after it hold more customers, so
/// the report ends with fewer pages than the first pass counted.
struct NoteFreedWhileDrawnCase
{
    const char *name;
    int page;
    /// The pages of the print, each as "n/count".
    QStringList numbers;
    /// The user cancels the print as this page, after the note went, is counted again (0: not).
    int cancelOnPage = 0;
    /// The header is made as tall as the page body as the note goes: no record fits below it on
    /// any page counted again, and the print stops with this message (empty: it does not stop).
    const char *stopped = "";
};

const NoteFreedWhileDrawnCase kNotesFreedWhileDrawn[] = {
    {"AtTheEndOfPage1", 1, {"1/2", "2/2"}},
    {"AtTheEndOfPage2", 2, {"1/3", "2/3", "3/3"}},
    // The page drawn before the cancel goes out numbered to the last page that came, not with
    // the count the note made.
    {"AtTheEndOfPage1CancelledAsPage2IsCountedAgain", 1, {"1/1"}, 2},
    // The stop names the last page that went out, not a page only counted.
    {"AtTheEndOfPage1StoppedAsTheRecordsNoLongerFit", 1, {"1/1"}, 0, "带区DetailBand1在页面上永远放不下：报表在第1页后停止."},
};

class NoteFreedWhileDrawn : public ::testing::TestWithParam<NoteFreedWhileDrawnCase>
{
protected:
    void TearDown() override
    {
        if (m_scene.form)
            m_scene.form->free();
    }

    CustomersDatabase m_database;
    Scene m_scene;
};

// The printer and the file take no page back: every page they get names the pages the print
// has, also the pages printed before the note went.
TEST_P(NoteFreedWhileDrawn, EveryPrintedPageNamesThePagesPrinted)
{
    const NoteFreedWhileDrawnCase &c = GetParam();
    Scene &s = m_database.scene(m_scene);
    customersBesideATallNote(s, false);
    s.label->SetmmHeight(30000);
    s.report->SetPassSetting(psTwoPass);
    auto *number = vcl::make<TppSystemVariable>(s.form);
    number->setName(QStringLiteral("ppPageSet"));
    number->SetBand(s.header);
    number->SetmmBounds(60000, 0, 25000, 5000);
    number->SetVarType(vtPageSet);
    s.atEndOfPage(c.page, [&s, &c] {
        s.label->free();
        s.label = nullptr;
        if (*c.stopped)
            s.header->SetmmHeight(kPage - 2 * kMargin);
    });
    if (c.cancelOnPage > 0) {
        auto freeNote = std::move(s.report->Engine()->AfterEndPage);
        s.report->Engine()->AfterEndPage = [&s, freeNote, c](TppCustomEngine *aEngine) mutable {
            freeNote(aEngine);
            if (!s.label && aEngine->AbsolutePageNo() == c.cancelOnPage)
                s.report->Cancel();
        };
    }
    QString stopped;
    const QStringList pages = testsupport::printedPdfPages(s.report, &stopped);
    EXPECT_EQ(stopped, QString::fromUtf8(c.stopped));
    QStringList numbers;
    static const QRegularExpression pageSet(QStringLiteral("\\d+/\\d+"));
    for (const QString &page : pages)
        numbers << pageSet.match(page).captured();
    EXPECT_EQ(numbers, c.numbers) << pages.join(QStringLiteral("\n----\n")).toStdString();
}
INSTANTIATE_TEST_SUITE_P(FreedObjects, NoteFreedWhileDrawn, ::testing::ValuesIn(kNotesFreedWhileDrawn),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
