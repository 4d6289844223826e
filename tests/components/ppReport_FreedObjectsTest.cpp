// tests/components/ppReport_FreedObjectsTest.cpp
// A report over its lifetime, as a program uses the report classes: pipelines, bands, components
// and subreports freed between prints and while a print runs (from an end-of-page handler), prints
// that stop because a pipeline cannot open, ReleaseDataPipelines and the report or its form freed
// afterwards. After each sequence the report prints twice more; both prints must give exactly the
// pages of a fresh report built directly in the final state, nothing may read freed memory (the
// tests run under AddressSanitizer) and no print may run for ever (a watchdog fails the test).
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppGroup.h"
#include "core/ppReport.h"
#include "output/ppEngine.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/SqlQuery.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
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
enum Freed { fReportPipeline, fDetailBand, fDetailText, fFooterBand, fGroup, fGroupHeader, fGroupFooterText };

/// Customers by city under a page header, each city a group with a header and a footer, a page
/// footer; three pages. The final report lacks what aFreed names.
void customersByCity(Scene &s, bool aFinal, Freed aFreed)
{
    auto kept = [aFinal, aFreed](Freed aWhat) { return !aFinal || aFreed != aWhat; };
    if (kept(fReportPipeline))
        s.customers = s.pipeline(QStringLiteral("plCustomers"),
                                 QStringLiteral("select * from customers order by city_id, customer_id"));
    s.makeReport(s.customers);
    s.header = s.band<TppHeaderBand>(s.report, QStringLiteral("ppHeaderBand1"));
    s.text(s.header, QStringLiteral("ppTitle"), QStringLiteral("Customers by city"));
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
};

class ReportOverItsLife : public ::testing::TestWithParam<LifetimeCase>
{
protected:
    void SetUp() override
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
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
    }
    void TearDown() override
    {
        for (Scene *scene : {&m_scene, &m_fresh})
            if (scene->form)
                scene->form->free();
        m_root->free();
    }

    Scene &scene(Scene &aScene)
    {
        aScene.connection = m_connection;
        aScene.form = vcl::make<vcl::Component>();
        return aScene;
    }

    Scene m_scene;
    Scene m_fresh;

private:
    QTemporaryDir m_folder;
    vcl::Component *m_root = nullptr;
    vcl::db::SqlConnection *m_connection = nullptr;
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
