// tests/components/ppReport_PrintAgainTest.cpp
// The same report printed again, as a program drives it: printed, reset, its pipelines released
// or re-pointed, printed again. Each print is written to a report text file (Print without dialogs)
// and compared with what a fresh report, built directly in the final state on pipelines of its
// own, prints: the pages of a report never depend on how it got to where it is.
#include "components/ppCtrls.h"

#include "core/ppBandKinds.h"
#include "core/ppDB.h"
#include "core/ppDBPipe.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Printers.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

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
        aDetail->SetMasterDataPipeline(aMaster);
        auto *l = vcl::make<TppMasterFieldLink>(form);
        l->SetMasterFieldName(QStringLiteral("customer_id"));
        l->SetDetailFieldName(QStringLiteral("customer_id"));
        l->SetParent(aDetail);
    }
    template <class T>
    T *band(int aHeight)
    {
        auto *b = vcl::make<T>(form);
        b->SetReport(report);
        b->SetmmHeight(aHeight);
        return b;
    }
    void text(TppBand *aBand, TppDataPipeline *aPipeline, const QString &aField)
    {
        auto *t = vcl::make<TppDBText>(form);
        t->SetBand(aBand);
        t->SetDataPipeline(aPipeline);
        t->SetDataField(aField);
        t->SetmmBounds(0, 0, 60000, 4000);
    }
    void label(TppBand *aBand, const QString &aCaption)
    {
        auto *l = vcl::make<TppLabel>(form);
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

/// Customers 1 and 2 and their orders, the orders following the customers; the detail prints the
/// order numbers. The report's pipeline is the customers', or the orders' in the final state.
void customersThenOrders(Layout &aLayout, bool aFinal)
{
    TppDBPipeline *customers = aLayout.pipeline(
        QStringLiteral("plCustomers"), QStringLiteral("select * from customers where customer_id <= 2 order by customer_id"));
    TppDBPipeline *orders = aLayout.pipeline(QStringLiteral("plOrders"),
                                             QStringLiteral("select * from orders where customer_id <= 2 "
                                                            "order by customer_id, order_id"));
    aLayout.link(customers, orders);
    aLayout.report->SetDataPipeline(aFinal ? orders : customers);
    aLayout.text(aLayout.band<TppDetailBand>(5000), orders, QStringLiteral("order_id"));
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
};

class PrintAgain : public ::testing::TestWithParam<SequenceCase>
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
        GetParam().build(layout, aFinal);
        return layout;
    }

    /// Prints aReport to a report text file as a program prints without dialogs and answers the
    /// file's text; a print that does not end within 20 s is cancelled and fails the test.
    QString printed(TppReport *aReport)
    {
        const QString name = m_folder.filePath(QStringLiteral("print%1.txt").arg(++m_prints));
        aReport->SetDeviceType(QStringLiteral("ReportTextFile"));
        aReport->setShowPrintDialog(false);
        aReport->setShowCancelDialog(false);
        aReport->setTextFileName(name);
        bool endless = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            endless = true;
            aReport->Cancel();
        });
        watchdog.start(20000);
        try {
            aReport->Print();
        } catch (const vcl::Exception &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_FALSE(endless) << "the print did not end";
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
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Report, PrintAgain, ::testing::ValuesIn(kSequences),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
