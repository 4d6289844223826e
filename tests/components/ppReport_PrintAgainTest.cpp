// tests/components/ppReport_PrintAgainTest.cpp
// The same report printed again, as a program drives it: printed, reset, its pipelines released
// or re-pointed, printed again; and a report saved to its template and read back. Each print is
// written to a report text file (Print without dialogs) and compared with what a fresh report,
// built directly in the final state on pipelines of its own, prints: the pages of a report never
// depend on how it got to where it is. A print asked for from the report's own handlers while it
// makes its pages is refused, and the print under way prints whole. Pages asked for again, one
// by one and as a list by a second device, after another report printed on the same pipeline,
// are the pages of the first run.
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppDB.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// One report with the pipelines it may use, on a form of its own.
struct Layout
{
    vcl::Component *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    TppReport *report = nullptr;
    QMap<QString, TppDBPipeline *> pipelines;
    int made = 0;

    /// A pipeline over aSql that closes its dataset when it is closed, as a program that lets its
    /// data go after printing sets it.
    TppDBPipeline *pipeline(const QString &aName, const QString &aSql)
    {
        TppDBPipeline *p = testsupport::makePipeline(form, connection, aName, aSql);
        p->SetCloseDataSource(true);
        pipelines.insert(aName, p);
        return p;
    }
    /// aDetail follows aMaster on customer_id.
    void link(TppDBPipeline *aMaster, TppDBPipeline *aDetail)
    {
        testsupport::linkDetails(aMaster, aDetail, QStringLiteral("customer_id"), QStringLiteral("customer_id"), true);
    }
    /// A component of the form, named as the designer names them (templates store them by name).
    template <class T>
    T *make()
    {
        auto *c = vcl::make<T>(form);
        c->setName(QStringLiteral("pp%1%2").arg(T::staticClassInfo().name().mid(3)).arg(++made));
        return c;
    }
    template <class T>
    T *band(int aHeight, TppCustomReport *aReport = nullptr)
    {
        auto *b = make<T>();
        b->SetReport(aReport ? aReport : report);
        b->SetmmHeight(aHeight);
        return b;
    }
    /// A group of the report breaking on aField of aPipeline, with its header and footer.
    std::pair<TppGroupHeaderBand *, TppGroupFooterBand *> group(TppDataPipeline *aPipeline, const QString &aField)
    {
        auto *g = make<TppGroup>();
        g->SetReport(report);
        g->SetDataPipeline(aPipeline);
        g->SetBreakName(aField);
        auto *header = make<TppGroupHeaderBand>();
        header->SetGroup(g);
        header->SetmmHeight(5000);
        auto *footer = make<TppGroupFooterBand>();
        footer->SetGroup(g);
        footer->SetmmHeight(5000);
        return {header, footer};
    }
    /// A child subreport on aBand below its top 5 mm, on aPipeline; its child report has no band.
    TppSubReport *subReport(TppBand *aBand, TppDataPipeline *aPipeline)
    {
        auto *sub = make<TppSubReport>();
        sub->SetBand(aBand);
        sub->SetmmBounds(0, 5000, 90000, 5000);
        sub->CreateReport(report);
        sub->SetDataPipeline(aPipeline);
        return sub;
    }
    void text(TppBand *aBand, TppDataPipeline *aPipeline, const QString &aField)
    {
        auto *t = make<TppDBText>();
        t->SetBand(aBand);
        t->SetDataPipeline(aPipeline);
        t->SetDataField(aField);
        t->SetmmBounds(0, 0, 60000, 4000);
    }
    void label(TppBand *aBand, const QString &aCaption)
    {
        auto *l = make<TppLabel>();
        l->SetBand(aBand);
        l->SetCaption(aCaption);
        l->SetmmBounds(0, 0, 60000, 4000);
    }
};

/// What is done to the report between its prints.
enum class Step {
    Print,     ///< printed; what it prints is not compared
    Check,     ///< printed and compared with the fresh report
    Reset,     ///< Reset
    Release,   ///< ReleaseDataPipelines
    UseOrders, ///< the report's pipeline becomes "orders" (following "customers")
    CloseAll,  ///< every pipeline of the form closed, as a program lets its data go
    CloseDataSets, ///< every dataset under the pipelines closed, the pipelines closing with them
};

struct SequenceCase
{
    const char *name;
    /// Builds the report; aFinal builds it directly in the state the steps end in.
    void (*build)(Layout &aLayout, bool aFinal);
    QList<Step> steps;
    /// A text the fresh report's pages hold; empty when it prints no page.
    const char *freshHolds;
};

/// A title and the orders of a customer that does not exist: no data.
void noOrders(Layout &aLayout, TppNoDataBehaviors aBehaviors)
{
    TppDBPipeline *none = aLayout.pipeline(QStringLiteral("plNone"), QStringLiteral("select * from orders where order_id < 0"));
    aLayout.report->SetDataPipeline(none);
    aLayout.report->SetNoDataBehaviors(aBehaviors);
    aLayout.label(aLayout.band<TppTitleBand>(10000), QStringLiteral("Orders"));
    aLayout.text(aLayout.band<TppDetailBand>(5000), none, QStringLiteral("order_id"));
}

/// The customers up to aLastCustomer and the orders of customers 1 and 2, the orders following
/// the customers; the report's pipeline is the customers', or the orders' in the final state.
/// Answers the report's pipeline.
TppDBPipeline *customersThenOrders(Layout &aLayout, bool aFinal, int aLastCustomer)
{
    TppDBPipeline *customers = aLayout.pipeline(
        QStringLiteral("plCustomers"),
        QStringLiteral("select * from customers where customer_id <= %1 order by customer_id").arg(aLastCustomer));
    TppDBPipeline *orders = aLayout.pipeline(QStringLiteral("plOrders"),
                                             QStringLiteral("select * from orders where customer_id <= 2 "
                                                            "order by customer_id, order_id"));
    aLayout.link(customers, orders);
    aLayout.report->SetDataPipeline(aFinal ? orders : customers);
    return aFinal ? orders : customers;
}

/// Customers 1 and 2 and their orders; the detail prints the order numbers.
void customersThenOrders(Layout &aLayout, bool aFinal)
{
    customersThenOrders(aLayout, aFinal, 2);
    aLayout.text(aLayout.band<TppDetailBand>(5000), aLayout.pipelines.value(QStringLiteral("plOrders")),
                 QStringLiteral("order_id"));
}

/// Customers 1 to 3 and their orders; customer 3 has none. The detail prints the customer number
/// of the report's pipeline (the text follows the report to its new pipeline).
void customerWithoutOrdersThenOrders(Layout &aLayout, bool aFinal)
{
    TppDBPipeline *reportPipeline = customersThenOrders(aLayout, aFinal, 3);
    aLayout.text(aLayout.band<TppDetailBand>(5000), reportPipeline, QStringLiteral("customer_id"));
}

/// Customers 1 and 2; beside a child subreport listing their orders, the detail prints an order
/// number of its own.
void orderBesideItsSubReport(Layout &aLayout, bool)
{
    customersThenOrders(aLayout, false, 2);
    TppDBPipeline *orders = aLayout.pipelines.value(QStringLiteral("plOrders"));
    TppDetailBand *detail = aLayout.band<TppDetailBand>(10000);
    aLayout.text(detail, orders, QStringLiteral("order_id"));
    TppSubReport *sub = aLayout.subReport(detail, orders);
    aLayout.text(aLayout.band<TppDetailBand>(5000, sub->Report()), orders, QStringLiteral("order_id"));
}

/// No pipeline of the report's own: the customers 1 to 3 turn the pages of its page style, which
/// prints a label on each.
void pagesTurnedByTheStyle(Layout &aLayout, bool)
{
    TppDBPipeline *customers = aLayout.pipeline(
        QStringLiteral("plCustomers"), QStringLiteral("select * from customers where customer_id <= 3 order by customer_id"));
    auto *style = aLayout.band<TppPageStyle>(5000);
    style->SetDataPipeline(customers);
    aLayout.label(style, QStringLiteral("Styled"));
}

const SequenceCase kSequences[] = {
    // Every print of a report without data gives the pages its NoDataBehaviors ask for (none), a
    // Reset in between or not.
    {"NoDataPrintedFourTimesWithAResetBeforeTheThird",
     [](Layout &aLayout, bool) { noOrders(aLayout, {ndBlankPage}); },
     {Step::Check, Step::Check, Step::Reset, Step::Check, Step::Check},
     ""},
    // A report without a pipeline of its own, its text on a pipeline: released after a print, that
    // pipeline opens again for the next print.
    {"TextOnAPipelineOfItsOwnAfterReleaseDataPipelines",
     [](Layout &aLayout, bool) {
         TppDBPipeline *customers = aLayout.pipeline(
             QStringLiteral("plCustomers"), QStringLiteral("select * from customers where customer_id <= 3 order by customer_id"));
         aLayout.text(aLayout.band<TppDetailBand>(5000), customers, QStringLiteral("customer_name"));
     },
     {Step::Print, Step::Release, Step::Check, Step::Release, Step::Reset, Step::Check},
     "北京华夏商贸有限公司"},
    // Printed on the customers, then on their orders: the customers the first run opened are
    // released too, so the orders no longer keep to the last customer printed.
    {"ReportPipelineChangedThenReleased", customersThenOrders,
     {Step::Print, Step::UseOrders, Step::Print, Step::Release, Step::Check},
     "1439"},
    // Orders printed beside their customers: after the program closed every pipeline and reset
    // the report, the next print opens the orders again instead of printing them blank.
    {"OrdersBesideCustomersAfterEveryPipelineClosed", [](Layout &aLayout, bool) { customersThenOrders(aLayout, false); },
     {Step::Print, Step::CloseAll, Step::Reset, Step::Check, Step::Check},
     "119"},
    // The same, the customers ending on one without orders (so that the print on the orders
    // finds none): once every pipeline was closed, the orders no longer count as having none.
    {"ReportPipelineChangedAfterACustomerWithoutOrdersThenClosed", customerWithoutOrdersThenOrders,
     {Step::Print, Step::UseOrders, Step::Print, Step::Release, Step::CloseAll, Step::Reset, Step::Check, Step::Check},
     "2"},
    // Every pipeline (or dataset) closed, without a Reset: the detail's own text prints each
    // customer's first order again, not the last one the subreport left the orders on.
    {"OrderBesideItsSubReportAfterEveryPipelineClosed", orderBesideItsSubReport,
     {Step::Print, Step::CloseAll, Step::Check, Step::Check},
     "120"},
    {"OrderBesideItsSubReportAfterEveryDataSetClosed", orderBesideItsSubReport,
     {Step::Print, Step::CloseDataSets, Step::Check, Step::Check},
     "120"},
    // The pipeline that turns the pages closed, with or without a Reset: the next print opens it
    // again and starts from its first record, instead of failing on a closed dataset.
    {"PageStyleRecordsAfterEveryPipelineClosed", pagesTurnedByTheStyle,
     {Step::Print, Step::CloseAll, Step::Check, Step::Check},
     "Styled"},
    {"PageStyleRecordsAfterEveryDataSetClosed", pagesTurnedByTheStyle,
     {Step::Print, Step::CloseDataSets, Step::Check, Step::Check},
     "Styled"},
    {"PageStyleRecordsAfterEveryPipelineClosedAndAReset", pagesTurnedByTheStyle,
     {Step::Print, Step::CloseAll, Step::Reset, Step::Check, Step::Check},
     "Styled"},
};

/// A report under test and a fresh one built directly in the final state, each on a copy of the
/// sample database of its own, printed on the PDF printer's page.
template <class Case>
class AgainstAFreshReport : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        auto pdf = std::make_unique<vcl::PdfPrinterBackend>(m_folder.path());
        m_printer = pdf->name();
        vcl::setPrinterBackend(std::move(pdf));
        ppPrinterList()->Refresh();
        m_tested = make(false);
        m_fresh = make(true);
    }
    void TearDown() override
    {
        for (Layout *layout : {&m_tested, &m_fresh})
            if (layout->form)
                layout->form->free();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }

    Layout make(bool aFinal)
    {
        Layout layout;
        layout.form = vcl::make<vcl::Component>();
        const QString folder = m_folder.filePath(aFinal ? QStringLiteral("fresh") : QStringLiteral("tested"));
        QDir().mkpath(folder);
        layout.connection = testsupport::openSampleCopy(layout.form, folder);
        layout.report = vcl::make<TppReport>(layout.form);
        layout.report->setName(QStringLiteral("ppReport1"));
        layout.report->PrinterSetup()->setPrinterName(m_printer);
        testsupport::setPage(layout.report, 100000, 100000, 5000);
        this->GetParam().build(layout, aFinal);
        return layout;
    }

    /// Sends aReport's next print to a new report text file in the test's folder, as a program
    /// prints without dialogs, and answers the file's name.
    QString toATextFile(TppReport *aReport)
    {
        const QString name = m_folder.filePath(QStringLiteral("print%1.txt").arg(++m_prints));
        aReport->SetDeviceType(QStringLiteral("ReportTextFile"));
        aReport->setShowPrintDialog(false);
        aReport->setShowCancelDialog(false);
        aReport->setTextFileName(name);
        return name;
    }

    /// Prints aReport to a report text file as a program prints without dialogs and answers the
    /// file's text; a print that does not end within 20 s is cancelled and fails the test.
    QString printed(TppReport *aReport)
    {
        const QString name = toATextFile(aReport);
        const testsupport::RunWatchdog watchdog([aReport] { aReport->Cancel(); }, 20000);
        try {
            aReport->Print();
        } catch (const vcl::Exception &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_FALSE(watchdog.fired()) << "the print did not end";
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return QString(); // nothing printed: no page held a text
        return vcl::AnsiCodec::current().decode(file.readAll());
    }

    Layout m_tested;
    Layout m_fresh;

private:
    QTemporaryDir m_folder;
    QString m_printer;
    int m_prints = 0;
};

using PrintAgain = AgainstAFreshReport<SequenceCase>;

TEST_P(PrintAgain, PrintsWhatAFreshReportPrints)
{
    const QString fresh = printed(m_fresh.report);
    ASSERT_FALSE(HasFailure());
    const QString holds = QString::fromUtf8(GetParam().freshHolds);
    if (holds.isEmpty())
        ASSERT_EQ(fresh, QString()) << "the fresh report prints no page";
    else
        ASSERT_TRUE(fresh.contains(holds)) << fresh.toStdString();
    int step = 0;
    for (Step s : GetParam().steps) {
        ++step;
        switch (s) {
        case Step::Print:
            printed(m_tested.report);
            break;
        case Step::Check:
            EXPECT_EQ(printed(m_tested.report), fresh) << "print at step " << step;
            break;
        case Step::Reset:
            m_tested.report->Reset();
            break;
        case Step::Release:
            m_tested.report->ReleaseDataPipelines();
            break;
        case Step::UseOrders:
            m_tested.report->SetDataPipeline(m_tested.pipelines.value(QStringLiteral("plOrders")));
            break;
        case Step::CloseAll:
            for (TppDBPipeline *pipeline : std::as_const(m_tested.pipelines))
                pipeline->Close();
            break;
        case Step::CloseDataSets:
            for (TppDBPipeline *pipeline : std::as_const(m_tested.pipelines))
                pipeline->DataSource()->dataSet()->close();
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Report, PrintAgain, ::testing::ValuesIn(kSequences),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- templates read back ------------------------------------------------------------------------

struct ReadBackCase
{
    const char *name;
    void (*build)(Layout &aLayout, bool aFinal);
    TppFormatType format;
    /// A text the fresh report's pages hold.
    const char *freshHolds;
};

/// Customers 1 and 2, each with its orders below 400 (three each) listed by a child subreport in
/// the group header (or footer) of the group on the customer.
void ordersInAGroupBand(Layout &aLayout, bool aFooter)
{
    TppDBPipeline *customers = aLayout.pipeline(
        QStringLiteral("plCustomers"), QStringLiteral("select * from customers where customer_id <= 2 order by customer_id"));
    TppDBPipeline *orders = aLayout.pipeline(QStringLiteral("plOrders"),
                                             QStringLiteral("select * from orders where customer_id <= 2 and order_id < 400 "
                                                            "order by customer_id, order_id"));
    aLayout.link(customers, orders);
    aLayout.report->SetDataPipeline(customers);
    aLayout.text(aLayout.band<TppDetailBand>(5000), customers, QStringLiteral("customer_name"));
    const auto [header, footer] = aLayout.group(customers, QStringLiteral("customer_id"));
    TppBand *band = aFooter ? static_cast<TppBand *>(footer) : header;
    aLayout.label(band, aFooter ? QStringLiteral("Orders above") : QStringLiteral("Orders below"));
    // The subreport makes its band grow with it, as the band's "DynamicHeight" does.
    TppSubReport *sub = aLayout.subReport(band, orders);
    ASSERT_EQ(band->PrintHeight(), phDynamic);
    aLayout.text(aLayout.band<TppDetailBand>(5000, sub->Report()), orders, QStringLiteral("order_id"));
}

/// Customers 1 to 3, each with a child subreport without a pipeline whose child report has no band
/// left: it prints the default bands a child report gets.
void childReportWithoutBands(Layout &aLayout, bool)
{
    TppDBPipeline *customers = aLayout.pipeline(
        QStringLiteral("plCustomers"), QStringLiteral("select * from customers where customer_id <= 3 order by customer_id"));
    aLayout.report->SetDataPipeline(customers);
    TppDetailBand *detail = aLayout.band<TppDetailBand>(5000);
    aLayout.text(detail, customers, QStringLiteral("customer_name"));
    TppSubReport *sub = aLayout.subReport(detail, nullptr);
    ASSERT_EQ(sub->Report()->BandCount(), 0);
}

const ReadBackCase kReadBacks[] = {
    {"GroupHeaderGrowingText", [](Layout &aLayout, bool) { ordersInAGroupBand(aLayout, false); }, ftASCII, "359"},
    {"GroupHeaderGrowingBinary", [](Layout &aLayout, bool) { ordersInAGroupBand(aLayout, false); }, ftBinary, "359"},
    {"GroupFooterGrowingText", [](Layout &aLayout, bool) { ordersInAGroupBand(aLayout, true); }, ftASCII, "359"},
    {"GroupFooterGrowingBinary", [](Layout &aLayout, bool) { ordersInAGroupBand(aLayout, true); }, ftBinary, "359"},
    {"ChildReportWithoutBandsText", childReportWithoutBands, ftASCII, "北京华夏商贸有限公司"},
    {"ChildReportWithoutBandsBinary", childReportWithoutBands, ftBinary, "北京华夏商贸有限公司"},
};

using ReadBack = AgainstAFreshReport<ReadBackCase>;

TEST_P(ReadBack, PrintsAsBeforeItWasSaved)
{
    const QString fresh = printed(m_fresh.report);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(fresh.contains(QString::fromUtf8(GetParam().freshHolds))) << fresh.toStdString();
    auto *storage = static_cast<TppTemplate *>(m_tested.report->Template());
    storage->SetFormat(GetParam().format);
    vcl::MemoryStream saved;
    storage->SaveToStream(saved);
    vcl::MemoryStream stream(saved.bytes());
    storage->LoadFromStream(stream);
    EXPECT_EQ(printed(m_tested.report), fresh);
}

INSTANTIATE_TEST_SUITE_P(Report, ReadBack, ::testing::ValuesIn(kReadBacks),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- printed again from its own handlers ------------------------------------------------------------

/// A handler of the report's that prints the report to its devices again while the report makes
/// its pages: a band's, a component's, a page's or a pipeline's.
struct HandlerCase
{
    const char *name;
    void (*build)(Layout &aLayout, bool aFinal);
    void (*arm)(Layout &aLayout, const std::function<void()> &aPrintAgain);
};

/// Customers 1 to 3 by name, one a page.
void customersByName(Layout &aLayout, bool)
{
    TppDBPipeline *customers = aLayout.pipeline(
        QStringLiteral("plCustomers"), QStringLiteral("select * from customers where customer_id <= 3 order by customer_id"));
    aLayout.report->SetDataPipeline(customers);
    aLayout.text(aLayout.band<TppDetailBand>(85000), customers, QStringLiteral("customer_name"));
}

const HandlerCase kHandlers[] = {
    {"DetailBandBeforePrint", customersByName,
     [](Layout &aLayout, const std::function<void()> &aPrintAgain) {
         aLayout.report->FindDetailBand()->BeforePrint.bind([aPrintAgain](vcl::Object *) { aPrintAgain(); });
     }},
    {"TextOnPrint", customersByName,
     [](Layout &aLayout, const std::function<void()> &aPrintAgain) {
         aLayout.report->FindDetailBand()->Objects(0)->OnPrint.bind([aPrintAgain](vcl::Object *) { aPrintAgain(); });
     }},
    {"ReportOnEndPage", customersByName,
     [](Layout &aLayout, const std::function<void()> &aPrintAgain) {
         aLayout.report->OnEndPage.bind([aPrintAgain](vcl::Object *) { aPrintAgain(); });
     }},
    {"PipelineOnTraversal", customersByName,
     [](Layout &aLayout, const std::function<void()> &aPrintAgain) {
         aLayout.pipelines.value(QStringLiteral("plCustomers"))->OnTraversal.bind([aPrintAgain](vcl::Object *) {
             aPrintAgain();
         });
     }},
};

using PrintedFromItsOwnHandler = AgainstAFreshReport<HandlerCase>;

/// A print started while the same report makes its pages is refused with an error that says so;
/// the print under way goes on and delivers every page a fresh report prints (before, it ended
/// with no page at all and without a word), and the report prints whole again afterwards.
TEST_P(PrintedFromItsOwnHandler, IsRefusedAndThePrintUnderWayPrintsWhole)
{
    const QString fresh = printed(m_fresh.report);
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(fresh.isEmpty());
    QStringList answers;
    TppReport *report = m_tested.report;
    GetParam().arm(m_tested, [report, &answers] {
        try {
            report->PrintToDevices();
            answers << QStringLiteral("printed");
        } catch (const EPrintError &e) {
            answers << e.message();
        }
    });
    EXPECT_EQ(printed(report), fresh);
    ASSERT_FALSE(answers.isEmpty());
    for (const QString &answer : std::as_const(answers))
        EXPECT_EQ(answer, QStringLiteral("报表ppReport1正在生成页面, 不能在它生成时再打印它."));
    GetParam().arm(m_tested, [] {});
    EXPECT_EQ(printed(report), fresh);
}

/// Not caught by the handler, the refusal stops the print under way with its message.
TEST_P(PrintedFromItsOwnHandler, StopsThePrintUnderWayWhenTheHandlerLetsTheRefusalGo)
{
    TppReport *report = m_tested.report;
    GetParam().arm(m_tested, [report] { report->PrintToDevices(); });
    this->toATextFile(report);
    try {
        report->Print();
        ADD_FAILURE() << "the print did not stop";
    } catch (const EPrintError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("报表ppReport1正在生成页面, 不能在它生成时再打印它."))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Report, PrintedFromItsOwnHandler, ::testing::ValuesIn(kHandlers),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- printed again after a print stopped where a handler had freed an object -----------------------

/// A report of two passes keeping its pages, whose handler frees an object at the end of the first
/// page drawn, and whose print then stops on an error before it ends.
struct StoppedCase
{
    const char *name;
    void (*build)(Layout &aLayout, bool aFinal);
};

/// Customers 1 to 3, one a page, in two passes, the pages kept; a label below each name, which the
/// fresh report (the final state) no longer has.
void customersWithALabelByName(Layout &aLayout, bool aFinal)
{
    customersByName(aLayout, aFinal);
    aLayout.report->SetPassSetting(psTwoPass);
    aLayout.report->SetCachePages(true);
    if (aFinal)
        return;
    auto *gone = aLayout.make<TppLabel>();
    gone->setName(QStringLiteral("ppGone"));
    gone->SetBand(aLayout.report->FindDetailBand());
    gone->SetCaption(QStringLiteral("GONE"));
    gone->SetmmBounds(0, 20000, 60000, 4000);
}

const StoppedCase kStopped[] = {
    {"LabelFreedAtTheEndOfTheFirstPageDrawn", customersWithALabelByName},
};

using PrintedAfterAStop = AgainstAFreshReport<StoppedCase>;

/// The pages the stopped print kept were made with the object and end with the count the stop
/// left them: the next print makes the report afresh and prints every page a fresh report prints
/// (before, it sent the one page kept as the whole report).
TEST_P(PrintedAfterAStop, PrintsEveryPageAFreshReportPrints)
{
    const QString fresh = printed(m_fresh.report);
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(fresh.isEmpty());
    TppReport *report = m_tested.report;
    vcl::Component *form = m_tested.form;
    bool freed = false;
    report->Engine()->AfterEndPage = [form, &freed](TppCustomEngine *aEngine) {
        if (freed || aEngine->AbsolutePageNo() != 1 || !aEngine->Page()->Final())
            return;
        freed = true;
        if (vcl::Component *gone = form->findComponent(QStringLiteral("ppGone")))
            gone->free();
    };
    bool stopped = false;
    report->FindDetailBand()->BeforePrint.bind([&freed, &stopped](vcl::Object *) {
        if (freed && !std::exchange(stopped, true))
            throw vcl::Exception(QStringLiteral("no more"));
    });
    this->toATextFile(report);
    try {
        report->Print();
        ADD_FAILURE() << "the print did not stop";
    } catch (const vcl::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no more"))) << e.message().toStdString();
    }
    ASSERT_TRUE(freed);
    report->Engine()->AfterEndPage = nullptr;
    report->FindDetailBand()->BeforePrint.bind(nullptr);
    EXPECT_EQ(printed(report), fresh);
}

INSTANTIATE_TEST_SUITE_P(Report, PrintedAfterAStop, ::testing::ValuesIn(kStopped),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- pages asked for again after another report printed on the same pipeline ----------------------

/// A device on a report's publisher that keeps the texts of each page it asks for, a line a page.
class PageCatcher
{
public:
    explicit PageCatcher(TppProducer *aReport)
    {
        m_device = vcl::make<TppDevice>();
        m_device->OnPageReceive = [this](TppDevice *aDevice, TppPage *aPage) {
            if (!aDevice->PageWanted() || aDevice->SkipPage())
                return;
            QStringList texts;
            for (int i = 0; i < aPage->GetDrawCommandCount(); ++i)
                if (auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i)))
                    texts << QStringLiteral("%1@%2").arg(text->Text()).arg(text->Top() / 100);
            texts.sort();
            pages.insert(aPage->AbsolutePageNo(), texts.join(u' '));
        };
        m_device->SetPublisher(aReport->Publisher());
    }
    ~PageCatcher()
    {
        m_device->SetPublisher(nullptr);
        m_device->free();
    }
    /// Asks for aPages (all when empty; one page when aSingle) within a time limit; false when
    /// the request had to be cancelled.
    bool ask(TppCustomEngine *aEngine, const QStringList &aPages, bool aSingle = false)
    {
        pages.clear();
        TppPageRequest *request = m_device->PageRequest();
        request->setPageSetting(aPages.isEmpty() ? psAll : aSingle ? psSinglePage : psPageList);
        request->setPageRequested(aSingle ? aPages.first().toInt() : 0);
        auto *list = vcl::make<vcl::StringList>();
        if (!aSingle)
            for (const QString &page : aPages)
                list->add(page);
        request->setPageList(list);
        list->free();
        const testsupport::TimeLimit limit([aEngine] { aEngine->SetCancelled(true); }, 10000, 30000);
        m_device->RequestPage();
        return !limit.expired();
    }
    QMap<int, QString> pages;

private:
    TppDevice *m_device = nullptr;
};

/// A list whose detail holds a child subreport (a title and its rows) and hides on every other
/// record, below a page header that skips the first page; a second report prints the same masters
/// in between. The pages asked for one by one, then as a list by a second device, are the pages
/// of the first run, and every request ends.
TEST(PagesAskedAgain, AfterAnotherReportOnThePipelineAreThePagesOfTheFirstRun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    vcl::Component *form = vcl::make<vcl::Component>();
    const auto freeForm = qScopeGuard([form] { form->free(); });
    vcl::db::SqlConnection *connection = testsupport::openSqlite(form, folder.filePath(QStringLiteral("list.db")));
    QSqlQuery q(connection->database());
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE m (id INTEGER PRIMARY KEY, mtag TEXT)")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE d (n INTEGER PRIMARY KEY, mid INTEGER, dtag TEXT)")));
    for (int id = 1; id <= 8; ++id) {
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO m VALUES (%1, 'M%1')").arg(id)));
        for (int k = 1; k <= id % 6; ++k)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO d VALUES (%1, %2, 'D%1')").arg(id * 100 + k).arg(id)));
    }
    Layout l;
    l.form = form;
    l.connection = connection;
    l.report = vcl::make<TppReport>(form);
    l.report->setName(QStringLiteral("ppReport1"));
    testsupport::setPage(l.report, 100000, 60000, 10000);
    TppDBPipeline *masters = testsupport::makePipeline(form, connection, QStringLiteral("plM"), QStringLiteral("select * from m where id <= 3 order by id"));
    l.report->SetDataPipeline(masters);
    l.report->SetCachePages(false);
    auto *header = l.band<TppHeaderBand>(10000);
    header->SetPrintOnFirstPage(false);
    l.label(header, QStringLiteral("HDR"));
    auto *footer = l.band<TppFooterBand>(10000);
    l.label(footer, QStringLiteral("FTR"));
    auto *number = l.make<TppSystemVariable>();
    number->SetBand(footer);
    number->SetVarType(vtPageSet);
    number->SetmmBounds(40000, 0, 30000, 4000);
    auto *detail = l.band<TppDetailBand>(9000);
    detail->SetmmBottomOffset(5000);
    detail->SetPrintHeight(phDynamic);
    l.text(detail, masters, QStringLiteral("mtag"));
    detail->BeforePrint.bind([masters, detail](vcl::Object *) {
        detail->SetVisible(masters->GetFieldAsString(QStringLiteral("id")).toInt() % 2 == 1);
    });
    TppDBPipeline *rows = testsupport::makePipeline(form, connection, QStringLiteral("plD"), QStringLiteral("select * from d order by mid, n"));
    testsupport::linkDetails(masters, rows, QStringLiteral("id"), QStringLiteral("mid"), false);
    TppSubReport *sub = comptest::makeSubReport(detail, QStringLiteral("sub"), rows, QRect(0, 5000, 60000, 4000), pbChild);
    l.label(l.band<TppTitleBand>(4000, sub->Report()), QStringLiteral("ST"));
    l.text(l.band<TppDetailBand>(8000, sub->Report()), rows, QStringLiteral("dtag"));
    // One pass: the page count is not known ahead (the page number asks for two passes).
    l.report->SetPassSetting(psOnePass);

    auto *second = vcl::make<TppReport>(form);
    second->setName(QStringLiteral("ppReport2"));
    testsupport::setPage(second, 100000, 80000, 5000);
    second->SetDataPipeline(masters);
    l.text(l.band<TppDetailBand>(5000, second), masters, QStringLiteral("mtag"));

    PageCatcher device(l.report);
    ASSERT_TRUE(device.ask(l.report->Engine(), {}));
    const QMap<int, QString> run = device.pages;
    ASSERT_GE(run.size(), 3);
    ASSERT_TRUE(run.value(1).contains(QStringLiteral("M1@"))) << run.value(1).toStdString();
    {
        PageCatcher other(second);
        ASSERT_TRUE(other.ask(second->Engine(), {}));
        ASSERT_EQ(other.pages.size(), 1);
        EXPECT_EQ(other.pages.value(1).count(u'M'), 3) << other.pages.value(1).toStdString();
    }
    for (int page : {2, 1, int(run.size()), 2}) {
        ASSERT_TRUE(device.ask(l.report->Engine(), {QString::number(page)}, true)) << "page " << page << " never came";
        EXPECT_EQ(device.pages.value(page), run.value(page)) << "page " << page;
    }
    PageCatcher another(l.report);
    ASSERT_TRUE(another.ask(l.report->Engine(), {QStringLiteral("2"), QStringLiteral("1")})) << "pages 2 and 1 never came";
    EXPECT_EQ(another.pages.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(another.pages.value(2), run.value(2));
    EXPECT_EQ(another.pages.value(1), run.value(1));
}

} // namespace
