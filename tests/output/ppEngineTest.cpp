// tests/output/ppEngineTest.cpp
// The page engine over a small SQLite table through the real dataset pipeline: page traces (which
// band printed where, on which page, and which pages were drawn) for reports with a detail band
// only, groups, two columns, two passes with "page N of M", no data, a band taller than the page,
// page requests for single pages and lists, and pages generated again from the page-state cache.
#include "output/ppEngine.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "output/ppFilDev.h"
#include "output/ppPDlg.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/TypInfo.h"
#include "platform/vcl/UdlFile.h"
#include "tests/support/NeverFitsBand.h"
#include "tests/support/TestSupport.h"

#include <QColor>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// ---- an injected no-data dialog ------------------------------------------------------------------

/// Stands in for the no-data dialog: counts its showings and closes itself at once.
class TstNoDataDialog : public TppCustomNoDataDialog
{
    VCL_CLASS(TstNoDataDialog, TppCustomNoDataDialog)
public:
    static inline int shown = 0;
    /// The title bar's icon when the dialog last showed.
    static inline QImage icon;

protected:
    void doShow() override
    {
        inherited::doShow();
        ++shown;
        icon = windowIcon().isNull() ? QImage() : windowIcon().pixmap(2, 2).toImage();
        QTimer::singleShot(0, this, [this] { setModalResult(vcl::mrOk); });
    }
};
VCL_DEFINE_CLASS(TstNoDataDialog)

/// Puts the stand-in in place of the registered no-data dialog for one test.
class NoDataDialogInjection
{
public:
    NoDataDialogInjection()
    {
        m_previous = ppGetFormClass(TppCustomNoDataDialog::staticClassInfo());
        ppRegisterFormClass(TppCustomNoDataDialog::staticClassInfo(), TstNoDataDialog::staticClassInfo());
        TstNoDataDialog::shown = 0;
    }
    ~NoDataDialogInjection()
    {
        if (m_previous)
            ppRegisterFormClass(TppCustomNoDataDialog::staticClassInfo(), *m_previous);
        else
            ppUnRegisterFormClass(&TppCustomNoDataDialog::staticClassInfo());
    }

private:
    const vcl::ClassInfo *m_previous = nullptr;
};

// ---- the fixture ------------------------------------------------------------------------------------

// Page geometry, thousandths of a millimetre: a 100 mm square page with 5 mm margins. With a 10 mm
// header and a 10 mm footer, seven 10 mm detail bands fit on a page.
constexpr int kPage = 100000;
constexpr int kMargin = 5000;
constexpr int kBand = 10000;

/// The customers of the fixture: ten rows in three regions (A: 1-3, B: 4-7, C: 8-10).
const char *const kCustomers[] = {"A", "A", "A", "B", "B", "B", "B", "C", "C", "C"};

/// A report that prints its bands as laid out, without the detail band a report's print makes:
/// so runs a child report, whose run makes no band it lacks, and the engine ends those runs too.
class TstBandsAsLaidOutReport : public TppReport
{
    VCL_CLASS(TstBandsAsLaidOutReport, TppReport)
public:
    void CreateDefaultBands() override
    {
        if (BandCount() == 0)
            TppReport::CreateDefaultBands();
    }
};
VCL_DEFINE_CLASS(TstBandsAsLaidOutReport)

class EngineRun : public ::testing::Test
{
protected:
    /// The report kind the test prints.
    virtual TppReport *makeReport(vcl::Component *aOwner) { return vcl::make<TppReport>(aOwner); }

    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                                        vcl::db::InitString::quote(m_folder.filePath(QStringLiteral("t.db"))));
        connection->open();
        exec(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, region TEXT, name TEXT)"));
        for (int i = 0; i < int(std::size(kCustomers)); ++i)
            exec(QStringLiteral("INSERT INTO customers VALUES (%1, '%2', 'Customer %1')").arg(i + 1).arg(kCustomers[i]));

        report = makeReport(form);
        report->setName(QStringLiteral("ppReport1"));
        testsupport::setPage(report, kPage, kPage, kMargin);
        engine()->AfterEndPage = [this](TppCustomEngine *e) {
            pages.append(QStringLiteral("%1%2:%3").arg(e->AbsolutePageNo()).arg(e->DrawPage() ? "*" : "").arg(m_current));
            m_current.clear();
            if (e->Page()->Final())
                numbers.append(QStringLiteral("%1/%2").arg(e->Page()->PageNo()).arg(e->Page()->PageCount()));
        };
    }
    void TearDown() override { form->free(); }

    TppEngine *engine() const { return dynamic_cast<TppEngine *>(report->Engine()); }
    void clearTrace()
    {
        pages.clear();
        numbers.clear();
        m_current.clear();
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(connection->database());
        if (!q.exec(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    /// A pipeline over aSql, the one the traces read.
    TppDBPipeline *makePipeline(const QString &aSql, const QString &aName = QStringLiteral("plCustomers"))
    {
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(aSql);
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        pipeline = vcl::make<TppDBPipeline>(form);
        pipeline->setName(aName);
        pipeline->SetDataSource(source);
        return pipeline;
    }
    /// The report's pipeline over aSql.
    TppDBPipeline *usePipeline(const QString &aSql = QStringLiteral("SELECT * FROM customers ORDER BY id"))
    {
        report->SetDataPipeline(makePipeline(aSql));
        return pipeline;
    }

    /// A band of kind T joined to the report, traced under aLabel; a "#" in the label takes the
    /// current record's id, a "$" its region.
    template <class T>
    T *addBand(const QString &aLabel, int aHeight = kBand)
    {
        auto *band = vcl::make<T>(form);
        band->setName(QStringLiteral("pp") + QString(aLabel).remove(QLatin1Char('#')).remove(QLatin1Char('$')));
        band->SetReport(report);
        band->SetmmHeight(aHeight);
        trace(band, aLabel);
        return band;
    }

    /// A group on the region with a header and a footer.
    TppGroup *addRegionGroup(int aBandHeight = kBand / 2)
    {
        auto *group = vcl::make<TppGroup>(form);
        group->setName(QStringLiteral("ppGroup1"));
        group->SetReport(report);
        group->SetDataPipeline(pipeline);
        group->SetBreakName(QStringLiteral("region"));
        auto *header = vcl::make<TppGroupHeaderBand>(form);
        header->setName(QStringLiteral("ppGroupHeader"));
        header->SetGroup(group);
        header->SetmmHeight(aBandHeight);
        trace(header, QStringLiteral("GH$"));
        auto *footer = vcl::make<TppGroupFooterBand>(form);
        footer->setName(QStringLiteral("ppGroupFooter"));
        footer->SetGroup(group);
        footer->SetmmHeight(aBandHeight);
        trace(footer, QStringLiteral("GF$"));
        return group;
    }

    /// Each print of aBand adds (as it starts, with the record it prints) "label@top" to the page being traced (footers print at the foot
    /// of the page and are traced without a position).
    void trace(TppBand *aBand, const QString &aLabel)
    {
        aBand->BeforeGenerate.bind([this, aBand, aLabel](vcl::Object *) {
            QString label = aLabel;
            if (pipeline && pipeline->GetActive()) {
                label.replace(QLatin1Char('#'), pipeline->GetFieldAsString(QStringLiteral("id")));
                label.replace(QLatin1Char('$'), pipeline->GetFieldAsString(QStringLiteral("region")));
            }
            if (auto *custom = dynamic_cast<TppCustomBand *>(aBand); custom && !dynamic_cast<TppFooterBand *>(aBand))
                label += QStringLiteral("@%1").arg(custom->StartingPosition() / 1000);
            if (!m_current.isEmpty())
                m_current += QLatin1Char(' ');
            m_current += label;
        });
    }

    /// Serves a request through the report, as a device asks for pages.
    void request(TppPageSettingType aSetting, int aPage = 0, const QStringList &aList = {})
    {
        auto *request = vcl::make<TppPageRequest>();
        request->setPageSetting(aSetting);
        request->setPageRequested(aPage);
        if (!aList.isEmpty()) {
            auto *list = vcl::make<vcl::StringList>();
            for (const QString &entry : aList)
                list->add(entry);
            request->setPageList(list);
            list->free();
        }
        std::unique_ptr<TppPageRequest, void (*)(TppPageRequest *)> owner(request, [](TppPageRequest *r) { r->free(); });
        report->PageRequest(report->Publisher(), request);
    }

    /// Serves a request for every page; a run that never ends is cancelled after ten seconds and
    /// answers false, so that it fails rather than hangs.
    bool requestAllEnds() { return testsupport::requestAllPages(report); }

    /// The standard list report: header, detail, footer over the fixture.
    void listReport()
    {
        usePipeline();
        addBand<TppHeaderBand>(QStringLiteral("H"));
        addBand<TppDetailBand>(QStringLiteral("D#"));
        addBand<TppFooterBand>(QStringLiteral("F"));
    }

    /// The detail band fills two 40 mm columns left to right, without column headers or footers;
    /// returns the detail band.
    TppBand *twoColumnsAcross()
    {
        TppBand *detail = report->GetDetailBand();
        vcl::rtti::setEnumProp(detail, QStringLiteral("ColumnTraversal"), QStringLiteral("ctLeftToRight"));
        report->SetColumns(2);
        report->SetmmColumnWidth(40000);
        report->GetBand(btColumnHeader, 0)->SetmmHeight(0);
        report->GetBand(btColumnFooter, 0)->SetmmHeight(0);
        return detail;
    }

    vcl::Component *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    TppReport *report = nullptr;
    TppDBPipeline *pipeline = nullptr;
    /// One entry per page generated: "number[*]:bands", * when the page was drawn.
    QStringList pages;
    /// "PageNo/PageCount" of every final page, as the page carries them to the devices.
    QStringList numbers;

private:
    QTemporaryDir m_folder;
    QString m_current;
};

const QString kPage1 = QStringLiteral("1*:H@5 D1@15 D2@25 D3@35 D4@45 D5@55 D6@65 D7@75 F");
const QString kPage2 = QStringLiteral("2*:H@5 D8@15 D9@25 D10@35 F");

// ---- reports through the engine -----------------------------------------------------------------------

TEST_F(EngineRun, ReportsGenerateWithThePageEngine)
{
    // A report made the ordinary way generates its pages with the page engine: the pages come,
    // and the report's cache holds the engine's state of every page it made.
    auto *fresh = vcl::make<TppReport>(form);
    auto *engine = dynamic_cast<TppEngine *>(fresh->Engine());
    ASSERT_NE(engine, nullptr);
    usePipeline();
    fresh->SetDataPipeline(pipeline);
    for (TppBand *band : {static_cast<TppBand *>(vcl::make<TppHeaderBand>(form)), static_cast<TppBand *>(vcl::make<TppDetailBand>(form))})
        band->SetReport(fresh);
    QList<int> made;
    engine->AfterEndPage = [&](TppCustomEngine *e) { made.append(e->AbsolutePageNo()); };
    auto *request = vcl::make<TppPageRequest>();
    fresh->PageRequest(fresh->Publisher(), request);
    request->free();
    // Ten 13.229 mm details on A4 with the default header: one page.
    EXPECT_EQ(made, QList<int>({1}));
    EXPECT_TRUE(engine->LastPage());
    ASSERT_NE(engine->CacheStream(), nullptr);
    EXPECT_EQ(engine->CacheStream()->size() % TppEngine::kCacheRecordSize, 0);
    EXPECT_GE(engine->CacheStream()->size() / TppEngine::kCacheRecordSize, 2) << "run start and page 1";
}

TEST_F(EngineRun, DetailOnlyFillsPagesInOrder)
{
    listReport();
    request(psAll);
    EXPECT_EQ(pages, QStringList({kPage1, kPage2}));
    EXPECT_EQ(engine()->AbsolutePageCount(), 2);
    EXPECT_TRUE(engine()->PageCountKnown());
    EXPECT_TRUE(engine()->LastPage());
    EXPECT_FALSE(engine()->Busy());
}

TEST_F(EngineRun, GroupFootersPrintWithTheLastRecordOfTheirGroup)
{
    usePipeline();
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    addBand<TppFooterBand>(QStringLiteral("F"));
    addRegionGroup();
    request(psAll);
    // 5 mm group bands and 10 mm details from 15 mm down to the footer's room at 85 mm; the
    // group header of B prints again at the top of page 2; each footer shows its group's region.
    EXPECT_EQ(pages, QStringList({
                         QStringLiteral("1*:H@5 GHA@15 D1@20 D2@30 D3@40 GFA@50 GHB@55 D4@60 D5@70 F"),
                         QStringLiteral("2*:H@5 GHB@15 D6@20 D7@30 GFB@40 GHC@45 D8@50 D9@60 D10@70 GFC@80 F"),
                     }));
}

/// Answers the groups' break-value notice by name, as a script does: region C reads as B.
class TstBreakValueRewriter : public TppCommunicator
{
    VCL_CLASS(TstBreakValueRewriter, TppCommunicator)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        EventSet().set(ciGroupGetBreakValue);
    }
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override
    {
        inherited::EventNotify(aCommunicator, aEventID, aParams);
        const int index = aParams && aEventID == ciGroupGetBreakValue ? aParams->IndexOf(QStringLiteral("BreakValue")) : -1;
        QString value;
        if (index >= 0 && aParams->GetParamValue(index, value) && value == QStringLiteral("C"))
            aParams->SetParamValue(index, QStringLiteral("B"));
    }
};
VCL_DEFINE_CLASS(TstBreakValueRewriter)

TEST_F(EngineRun, ASubscriberChangesTheBreakValueByItsName)
{
    usePipeline();
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    addBand<TppFooterBand>(QStringLiteral("F"));
    TppGroup *group = addRegionGroup();
    auto *rewriter = vcl::make<TstBreakValueRewriter>(form);
    group->AddEventNotify(rewriter);
    request(psAll);
    // B and C make one group: no break between records 7 and 8.
    EXPECT_EQ(pages, QStringList({
                         QStringLiteral("1*:H@5 GHA@15 D1@20 D2@30 D3@40 GFA@50 GHB@55 D4@60 D5@70 F"),
                         QStringLiteral("2*:H@5 GHB@15 D6@20 D7@30 D8@40 D9@50 D10@60 GFC@70 F"),
                     }));
    group->RemoveEventNotify(rewriter);
}

TEST_F(EngineRun, GroupHeaderWithoutReprintPrintsOnlyAtItsBreaks)
{
    usePipeline();
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    addBand<TppFooterBand>(QStringLiteral("F"));
    addRegionGroup()->SetReprintOnSubsequentPage(false);
    request(psAll);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages.at(1).startsWith(QStringLiteral("2*:H@5 D6@15"))) << pages.at(1).toStdString();
}

TEST_F(EngineRun, NestedGroupsBreakingTogetherForceTheNewPageOnce)
{
    usePipeline();
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    addBand<TppFooterBand>(QStringLiteral("F"));
    // Both groups break on the region and both start a new page: the outer one forces it.
    for (const QString &level : {QStringLiteral("Outer"), QStringLiteral("Inner")}) {
        auto *group = vcl::make<TppGroup>(form);
        group->setName(QStringLiteral("ppGroup") + level);
        group->SetReport(report);
        group->SetDataPipeline(pipeline);
        group->SetBreakName(QStringLiteral("region"));
        group->SetNewPage(true);
        auto *header = vcl::make<TppGroupHeaderBand>(form);
        header->setName(QStringLiteral("ppHeader") + level);
        header->SetGroup(group);
        header->SetmmHeight(kBand / 2);
        trace(header, level.left(1) + QStringLiteral("H$"));
        auto *footer = vcl::make<TppGroupFooterBand>(form);
        footer->setName(QStringLiteral("ppFooter") + level);
        footer->SetGroup(group);
        footer->SetmmHeight(kBand / 2);
        trace(footer, level.left(1) + QStringLiteral("F$"));
    }
    request(psAll);
    EXPECT_EQ(pages, QStringList({
                         QStringLiteral("1*:H@5 OHA@15 IHA@20 D1@25 D2@35 D3@45 IFA@55 OFA@60 F"),
                         QStringLiteral("2*:H@5 OHB@15 IHB@20 D4@25 D5@35 D6@45 D7@55 IFB@65 OFB@70 F"),
                         QStringLiteral("3*:H@5 OHC@15 IHC@20 D8@25 D9@35 D10@45 IFC@55 OFC@60 F"),
                     }));
}

TEST_F(EngineRun, TwoColumnsFillTheLeftColumnFirst)
{
    listReport();
    report->SetColumns(2);
    report->SetmmColumnWidth(40000);
    TppBand *columnHeader = report->GetBand(btColumnHeader, 0);
    TppBand *columnFooter = report->GetBand(btColumnFooter, 0);
    ASSERT_TRUE(columnHeader && columnFooter);
    columnHeader->SetmmHeight(kBand / 2);
    columnFooter->SetmmHeight(kBand / 2);
    trace(columnHeader, QStringLiteral("CH"));
    trace(columnFooter, QStringLiteral("CF"));
    QList<int> lefts;
    report->OnStartColumn.bind([&](vcl::Object *) { lefts.append(engine()->PrintArea().Left / 1000); });
    request(psAll);
    // The column footer's room (5 mm) is kept above the footer: six details a column.
    EXPECT_EQ(pages, QStringList({QStringLiteral("1*:H@5 CH@15 D1@20 D2@30 D3@40 D4@50 D5@60 D6@70 CF@80 CH@15 D7@20 "
                                                 "D8@30 D9@40 D10@50 CF@80 F")}));
    EXPECT_EQ(lefts, QList<int>({5, 45}));
}

TEST_F(EngineRun, LeftToRightColumnsPlaceRecordsAcrossARow)
{
    listReport();
    TppBand *detail = twoColumnsAcross();
    QList<int> lefts;
    detail->AfterGenerate.bind([&](vcl::Object *) { lefts.append(engine()->PrintArea().Left / 1000); });
    request(psAll);
    EXPECT_EQ(pages, QStringList({QStringLiteral("1*:H@5 D1@15 D2@15 D3@25 D4@25 D5@35 D6@35 D7@45 D8@45 D9@55 D10@55 F")}));
    EXPECT_EQ(lefts, QList<int>({5, 45, 5, 45, 5, 45, 5, 45, 5, 45}));
}

TEST_F(EngineRun, LeftToRightColumnsEndTheirRowBeforeAGroupBand)
{
    // A group band is as wide as a column but stands between the rows of its records: its header
    // starts below the tallest column of the row before it, in the first column, and its records
    // start a row of their own below it.
    listReport();
    addRegionGroup();
    TppBand *detail = twoColumnsAcross();
    QStringList places;
    for (TppBand *band : {detail, report->GetBand(btGroupHeader, 0), report->GetBand(btGroupFooter, 0)})
        band->AfterGenerate.bind([&places, band](vcl::Object *) {
            const QRect rect = dynamic_cast<TppCustomBand *>(band)->PrintRect();
            places.append(QStringLiteral("%1@%2,%3").arg(band->name()).arg(rect.top() / 1000).arg(rect.left() / 1000));
        });
    request(psAll);
    // The row of records 8 and 9 (80 to 90 mm) finds no room above the footer (85 mm): it starts
    // the next page below the group's header printed again there.
    EXPECT_EQ(pages, QStringList({QStringLiteral("1*:H@5 GHA@15 D1@20 D2@20 D3@30 GFA@40 GHB@45 D4@50 D5@50 D6@60 "
                                                 "D7@60 GFB@70 GHC@75 F"),
                                  QStringLiteral("2*:H@5 GHC@15 D8@20 D9@20 D10@30 GFC@40 F")}));
    EXPECT_EQ(places.join(u' '),
              QStringLiteral("ppGroupHeader@15,5 ppD@20,5 ppD@20,45 ppD@30,5 ppGroupFooter@40,5 ppGroupHeader@45,5 "
                             "ppD@50,5 ppD@50,45 ppD@60,5 ppD@60,45 ppGroupFooter@70,5 ppGroupHeader@75,5 "
                             "ppGroupHeader@15,5 ppD@20,5 ppD@20,45 ppD@30,5 ppGroupFooter@40,5"));
}

TEST_F(EngineRun, ColumnPositionsMissingForAColumnStopTheRun)
{
    listReport();
    report->SetColumns(3);
    auto *positions = vcl::make<vcl::StringList>();
    positions->add(QStringLiteral("5000"));
    positions->add(QStringLiteral("35000"));
    report->StoredColumnPositions()->assign(positions);
    positions->free();
    report->GetDetailBand()->SetmmHeight(3 * kBand);
    try {
        request(psAll);
        ADD_FAILURE() << "the third column has no position";
    } catch (const EPrintError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("3"))) << e.message().toStdString();
    }
    EXPECT_FALSE(engine()->Busy());
}

TEST_F(EngineRun, TwoPassesDrawEveryPageWithItsPageCount)
{
    usePipeline();
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    auto *footer = addBand<TppFooterBand>(QStringLiteral("F"));
    QStringList texts;
    footer->AfterPrint.bind([&](vcl::Object *) {
        texts.append(QStringLiteral("Page %1 of %2").arg(report->PageNo()).arg(report->PageCount()));
    });
    report->SetPassSetting(psTwoPass);
    int firstPass = 0;
    int secondPass = 0;
    report->OnStartFirstPass.bind([&](vcl::Object *) { ++firstPass; });
    report->OnStartSecondPass.bind([&](vcl::Object *) { ++secondPass; });
    request(psAll);
    // The counting pass draws nothing; the second pass draws both pages from the cache.
    EXPECT_EQ(pages, QStringList({QStringLiteral("1:H@5 D1@15 D2@25 D3@35 D4@45 D5@55 D6@65 D7@75 F"),
                                  QStringLiteral("2:H@5 D8@15 D9@25 D10@35 F"), kPage1, kPage2}));
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.mid(2), QStringList({QStringLiteral("Page 1 of 2"), QStringLiteral("Page 2 of 2")}));
    EXPECT_EQ(firstPass, 1);
    EXPECT_EQ(secondPass, 1);
}

TEST_F(EngineRun, TwoPassSinglePageRequestDrawsOnlyThatPage)
{
    listReport();
    report->SetPassSetting(psTwoPass);
    request(psSinglePage, 2);
    // The counting pass draws only the page asked for; the drawing pass draws it again from the
    // cache, now with the page count known.
    EXPECT_EQ(pages, QStringList({QStringLiteral("1:H@5 D1@15 D2@25 D3@35 D4@45 D5@55 D6@65 D7@75 F"), kPage2, kPage2}));
}

// ---- page requests -----------------------------------------------------------------------------------

TEST_F(EngineRun, SinglePageRequestGeneratesOnlyUpToThatPage)
{
    usePipeline();
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), 30000);
    request(psSinglePage, 2);
    // Three details a page: page 1 is generated (not drawn) on the way; pages 3 and 4 are not made.
    EXPECT_EQ(pages, QStringList({QStringLiteral("1:H@5 D1@15 D2@45"), QStringLiteral("2*:H@5 D3@15 D4@45")}));
    EXPECT_FALSE(engine()->PageCountKnown());
}

TEST_F(EngineRun, SinglePageRequestAboveTheCountDrawsTheLastPage)
{
    listReport();
    request(psAll);
    pages.clear();
    request(psSinglePage, 9);
    EXPECT_EQ(pages, QStringList({kPage2}));
}

TEST_F(EngineRun, PageListSkipsInvalidEntriesAndServesTheRestInOrder)
{
    listReport();
    request(psAll);
    pages.clear();
    request(psPageList, 0, {QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_EQ(pages, QStringList({kPage2, kPage1}));
}

struct PastTheEndCase
{
    const char *name;
    bool countKnown; // a run for every page went before the list
    QStringList pages;
};
const PastTheEndCase kPastTheEnd[] = {
    {"CountKnown", true, {kPage2, kPage1}},
    // Page 1 is made (not drawn) on the way to page 2, where the count comes to be known.
    {"CountFoundOnTheWay", false, {QStringLiteral("1:H@5 D1@15 D2@25 D3@35 D4@45 D5@55 D6@65 D7@75 F"), kPage2, kPage1}},
};
class PageListPastTheEnd : public EngineRun, public ::testing::WithParamInterface<PastTheEndCase>
{
};
TEST_P(PageListPastTheEnd, GoesOnToThePagesListedAfterIt)
{
    const PastTheEndCase &c = GetParam();
    listReport();
    if (c.countKnown)
        request(psAll);
    pages.clear();
    request(psPageList, 0, {QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("1")});
    EXPECT_EQ(pages, c.pages);
}
INSTANTIATE_TEST_SUITE_P(Engine, PageListPastTheEnd, ::testing::ValuesIn(kPastTheEnd),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EngineRun, AMergedPageListTakesTheLastPageForAPagePastTheEnd)
{
    // Two devices ask for a page each, one of them past the two pages' end: that one gets the last
    // page, as it would asking alone, and the other its own.
    listReport();
    QList<TppDevice *> devices;
    QList<QList<int>> output;
    for (int asked : {1, 9}) {
        auto *device = vcl::make<TppDevice>(form);
        device->PageRequest()->setPageSetting(psSinglePage);
        device->PageRequest()->setPageRequested(asked);
        const int index = int(devices.size());
        output.append(QList<int>());
        device->OnPageReceive = [&output, index](TppDevice *aDevice, TppPage *aPage) {
            if (aDevice->PageWanted() && !aDevice->SkipPage())
                output[index].append(aPage->AbsolutePageNo());
        };
        device->SetPublisher(report->Publisher());
        devices.append(device);
    }
    devices.last()->RequestPage();
    EXPECT_EQ(output, (QList<QList<int>>{{1}, {2}}));
    EXPECT_EQ(pages.last(), kPage2);
    for (TppDevice *device : devices)
        device->free();
}

TEST_F(EngineRun, PageListAheadOfTheCacheGeneratesThePagesUpToIt)
{
    listReport();
    request(psPageList, 0, {QStringLiteral("2")});
    EXPECT_EQ(pages, QStringList({QStringLiteral("1:H@5 D1@15 D2@25 D3@35 D4@45 D5@55 D6@65 D7@75 F"), kPage2}));
}

TEST_F(EngineRun, FirstAndLastPageRequests)
{
    listReport();
    request(psFirstPage);
    EXPECT_EQ(pages, QStringList({kPage1}));
    pages.clear();
    // The count is not known yet: the last page is found (not drawn), then drawn.
    request(psLastPage);
    EXPECT_EQ(pages, QStringList({QStringLiteral("2:H@5 D8@15 D9@25 D10@35 F"), kPage2}));
    pages.clear();
    request(psLastPage);
    EXPECT_EQ(pages, QStringList({kPage2}));
}

// ---- the page-state cache --------------------------------------------------------------------------

TEST_F(EngineRun, GoingBackToAnEarlierPageTwiceRegeneratesItTheSameWay)
{
    usePipeline();
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), 30000);
    request(psSinglePage, 4);
    pages.clear();
    request(psSinglePage, 2);
    const int held = engine()->HeldBookmarkCount();
    request(psSinglePage, 2);
    request(psSinglePage, 3);
    request(psSinglePage, 2);
    EXPECT_EQ(pages, QStringList({QStringLiteral("2*:H@5 D3@15 D4@45"), QStringLiteral("2*:H@5 D3@15 D4@45"),
                                  QStringLiteral("3*:H@5 D5@15 D6@45"), QStringLiteral("2*:H@5 D3@15 D4@45")}));
    // Regenerating pages keeps no bookmark for good: the count stays where it was.
    EXPECT_EQ(engine()->HeldBookmarkCount(), held);
}

TEST_F(EngineRun, ClosingThePipelineDropsItsBookmarksWithoutError)
{
    listReport();
    request(psAll);
    EXPECT_GT(engine()->HeldBookmarkCount(), 0);
    pipeline->Close();
    EXPECT_EQ(engine()->HeldBookmarkCount(), 0);
    report->Reset();
}

// ---- the page style --------------------------------------------------------------------------------

struct PageStyleCase
{
    const char *name;
    TppPageSettingType setting;
    const char *validPages;
    int single, start, end;
    QList<int> pages;
};
const PageStyleCase kPageStyles[] = {
    {"ListWithBlanks", psPageList, "1 3", 0, 0, 0, {1, 3}},
    {"ListWithSemicolons", psPageList, "1;3", 0, 0, 0, {1, 3}},
    {"RangeAfterRange", psPageList, "1-3-5", 0, 0, 0, {1, 2, 3, 5}},
    {"RangeDownwardsTakesItsEnds", psPageList, "5-2", 0, 0, 0, {2, 5}},
    {"SingleByDefaultNone", psSinglePage, "", 0, 0, 0, {}},
    {"Single", psSinglePage, "", 4, 0, 0, {4}},
    {"Range", psPageRange, "", 0, 2, 3, {2, 3}},
    {"Last", psLastPage, "", 0, 0, 0, {5}},
};
class PageStyles : public EngineRun, public ::testing::WithParamInterface<PageStyleCase> {};

TEST_P(PageStyles, PrintBehindTheChosenPages)
{
    // Two 30 mm details a page: five pages.
    usePipeline();
    auto *style = addBand<TppPageStyle>(QStringLiteral("PS"), 5000);
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), 30000);
    const PageStyleCase &c = GetParam();
    EXPECT_EQ(style->SinglePage(), 0);
    EXPECT_EQ(style->StartPage(), 0);
    EXPECT_EQ(style->EndPage(), 0);
    if (c.setting == psPageList)
        style->SetValidPages(QString::fromUtf8(c.validPages));
    else
        style->SetPageSetting(c.setting);
    EXPECT_EQ(style->PageSetting(), c.setting);
    style->SetSinglePage(c.single);
    style->SetStartPage(c.start);
    style->SetEndPage(c.end);
    // Changes made while the report prints are ignored.
    report->GetDetailBand()->BeforePrint.bind([style](vcl::Object *) {
        style->SetPageSetting(psAll);
        style->SetValidPages(QStringLiteral("1-5"));
    });
    report->SetPassSetting(psTwoPass);
    request(psAll);
    QList<int> printed;
    for (const QString &page : std::as_const(pages))
        if (page.contains(QLatin1Char('*')) && page.contains(QStringLiteral("PS@5")))
            printed.append(page.section(QLatin1Char('*'), 0, 0).toInt());
    EXPECT_EQ(printed, c.pages) << pages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(style->PageSetting(), c.setting);
}
INSTANTIATE_TEST_SUITE_P(Engine, PageStyles, ::testing::ValuesIn(kPageStyles),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EngineRun, APageStyleReadFromATemplateKeepsItsPageList)
{
    usePipeline();
    auto *style = addBand<TppPageStyle>(QStringLiteral("PS"), 5000);
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), 30000);
    addBand<TppFooterBand>(QStringLiteral("F"));
    style->SetValidPages(QStringLiteral("2,4"));
    auto *storage = static_cast<TppTemplate *>(report->Template());
    storage->SetFormat(ftASCII);
    vcl::MemoryStream saved;
    storage->SaveToStream(saved);
    EXPECT_TRUE(saved.bytes().contains("PageList.Strings = (")) << saved.bytes().toStdString();
    EXPECT_FALSE(saved.bytes().contains("SinglePage")) << "0 is the default";
    vcl::MemoryStream again(saved.bytes());
    storage->LoadFromStream(again);
    auto *read = dynamic_cast<TppPageStyle *>(report->GetBand(btPageStyle, 0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->PageList()->toStringList(), QStringList({QStringLiteral("       2"), QStringLiteral("       4")}));
    EXPECT_EQ(read->PageSetting(), psPageList);
    trace(read, QStringLiteral("PS"));
    request(psAll);
    QList<int> printed;
    for (const QString &page : std::as_const(pages))
        if (page.contains(QStringLiteral("PS@5")))
            printed.append(page.section(QLatin1Char('*'), 0, 0).toInt());
    EXPECT_EQ(printed, QList<int>({2, 4}));
}

// ---- reports without a detail band, pages turned by the page style -----------------------------------

/// A layout whose data no detail band traverses: nothing at all, or the page style's own records.
struct UntraversedCase
{
    const char *name;
    /// -1: no page style; 0: a page style without a pipeline; n: a page style with a pipeline of
    /// its own over the first n customers.
    int styleRecords;
    bool header;
    /// A 40 mm detail: two a page.
    bool detail;
    bool autoStop;
    int pageLimit;
    std::vector<const char *> pages;
    /// The pages the page style prints on.
    TppPageSettingType setting = psAll;
    /// The page style's pipeline holds no record (styleRecords 0).
    bool emptyStylePipeline = false;
    bool title = false;
    /// The pages drawn in two passes, when they differ.
    std::vector<const char *> twoPassPages = {};
    /// The page list as typed (ValidPages), the single page, and the style's own Visible.
    const char *validPages = nullptr;
    int singlePage = 0;
    bool visible = true;
};
const UntraversedCase kUntraversed[] = {
    {"PageStyleAlone", 0, false, false, true, 0, {"1*:PS@5 S@5"}},
    {"HeaderAlone", -1, true, false, true, 0, {"1*:H@5 S@15"}},
    {"PageStyleAndHeader", 0, true, false, true, 0, {"1*:PS@5 H@5 S@15"}},
    {"PageStyleWithItsPipeline", 3, false, false, true, 0, {"1*:PS1@5", "2*:PS2@5", "3*:PS3@5 S@5"}},
    {"PageStyleWithItsPipelineAndAHeader",
     3,
     true,
     false,
     true,
     0,
     {"1*:PS1@5 H@5", "2*:PS2@5 H@5", "3*:PS3@5 H@5 S@15"}},
    // Its records turn the pages whether it prints on them or not: one page a record, the band on
    // the pages chosen, showing their own records.
    {"PageStyleWithItsPipelineOnTheFirstPage", 3, true, false, true, 0, {"1*:PS1@5 H@5", "2*:H@5", "3*:H@5 S@15"}, psFirstPage},
    {"PageStyleWithItsPipelineOnTheFirstPageBelowATitle",
     5,
     false,
     false,
     true,
     0,
     {"1*:PS1@5 T@5", "2*:", "3*:", "4*:", "5*:S@5"},
     psFirstPage,
     false,
     true},
    // On the last page: one pass never knows the last page, two passes do.
    {"PageStyleWithItsPipelineOnTheLastPageBelowATitle",
     5,
     false,
     false,
     true,
     0,
     {"1*:T@5", "2*:", "3*:", "4*:", "5*:S@5"},
     psLastPage,
     false,
     true,
     {"1*:T@5", "2*:", "3*:", "4*:", "5*:PS5@5 S@5"}},
    {"PageStyleWithItsPipelineOnTheLastOfTenPages",
     10,
     false,
     false,
     true,
     0,
     {"1*:", "2*:", "3*:", "4*:", "5*:", "6*:", "7*:", "8*:", "9*:", "10*:S@5"},
     psLastPage,
     false,
     false,
     {"1*:", "2*:", "3*:", "4*:", "5*:", "6*:", "7*:", "8*:", "9*:", "10*:PS10@5 S@5"}},
    {"PageStyleWithItsPipelineOnPagesTwoAndFour",
     10,
     false,
     false,
     true,
     0,
     {"1*:", "2*:PS2@5", "3*:", "4*:PS4@5", "5*:", "6*:", "7*:", "8*:", "9*:", "10*:S@5"},
     psAll,
     false,
     false,
     {},
     "2,4"},
    {"PageStyleWithItsPipelineOnPageThree",
     10,
     false,
     false,
     true,
     0,
     {"1*:", "2*:", "3*:PS3@5", "4*:", "5*:", "6*:", "7*:", "8*:", "9*:", "10*:S@5"},
     psSinglePage,
     false,
     false,
     {},
     nullptr,
     3},
    {"HiddenPageStyleWithItsPipeline",
     10,
     false,
     false,
     true,
     0,
     {"1*:", "2*:", "3*:", "4*:", "5*:", "6*:", "7*:", "8*:", "9*:", "10*:S@5"},
     psAll,
     false,
     false,
     {},
     nullptr,
     0,
     false},
    // On no page at all (no single page chosen): its records still turn the pages.
    {"PageStyleWithItsPipelineOnNoPage", 3, true, false, true, 0, {"1*:H@5", "2*:H@5", "3*:H@5 S@15"}, psSinglePage},
    // A report without data prints its detail band once, also when the page style's records end
    // on the first page.
    {"PageStyleWithOneRecordAndADetailPrintedOnce", 1, true, true, true, 0, {"1*:PS1@5 H@5 D@15 S@55"}},
    {"PageStyleWithoutRecordsAndADetailPrintedOnce", 0, true, true, true, 0, {"1*:PS@5 H@5 D@15 S@55"}, psAll, true},
    // The detail repeats (AutoStop off) until its page is full; the page style's records turn the
    // pages and end the report, with or without a page limit.
    {"PageStyleWithItsPipelineTurnsThePagesOfARepeatedDetail",
     3,
     true,
     true,
     false,
     0,
     {"1*:PS1@5 H@5 D@15 D@55", "2*:PS2@5 H@5 D@15 D@55", "3*:PS3@5 H@5 S@15"}},
    {"PageStyleWithItsPipelineEndsARepeatedDetailBeforeThePageLimit",
     3,
     true,
     true,
     false,
     30,
     {"1*:PS1@5 H@5 D@15 D@55", "2*:PS2@5 H@5 D@15 D@55", "3*:PS3@5 H@5 S@15"}},
};
class UntraversedReports : public EngineRun, public ::testing::WithParamInterface<UntraversedCase>
{
protected:
    TppReport *makeReport(vcl::Component *aOwner) override { return vcl::make<TstBandsAsLaidOutReport>(aOwner); }
};

TEST_P(UntraversedReports, EndAfterTheirBandsOrThePageStylesLastRecord)
{
    const UntraversedCase &c = GetParam();
    if (c.styleRecords >= 0) {
        const bool ownPipeline = c.styleRecords || c.emptyStylePipeline;
        auto *style = addBand<TppPageStyle>(ownPipeline ? QStringLiteral("PS#") : QStringLiteral("PS"), 5000);
        if (ownPipeline) {
            style->SetDataPipeline(
                makePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= %1 ORDER BY id").arg(c.styleRecords)));
            pipeline->Open();
        }
        style->SetPageSetting(c.setting);
        if (c.validPages)
            style->SetValidPages(QString::fromUtf8(c.validPages));
        style->SetSinglePage(c.singlePage);
        style->SetVisible(c.visible);
    }
    if (c.title)
        addBand<TppTitleBand>(QStringLiteral("T"));
    if (c.header)
        addBand<TppHeaderBand>(QStringLiteral("H"));
    if (c.detail)
        addBand<TppDetailBand>(QStringLiteral("D"), 40000);
    addBand<TppSummaryBand>(QStringLiteral("S"), 5000);
    ASSERT_EQ(report->DataPipeline(), nullptr);
    report->SetAutoStop(c.autoStop);
    report->SetPageLimit(c.pageLimit);
    EXPECT_TRUE(requestAllEnds()) << "the run never ended";
    QStringList expected;
    for (const char *page : c.pages)
        expected.append(QString::fromUtf8(page));
    EXPECT_EQ(pages, expected);
    EXPECT_TRUE(engine()->LastPage());
    // Again in two passes: the run starts from the page style's first record again, and the
    // drawing pass finds each page's record where the counting pass left it.
    clearTrace();
    report->SetPassSetting(psTwoPass);
    request(psAll);
    if (!c.twoPassPages.empty()) {
        expected.clear();
        for (const char *page : c.twoPassPages)
            expected.append(QString::fromUtf8(page));
    }
    EXPECT_EQ(pages.filter(QStringLiteral("*:")), expected);
}
INSTANTIATE_TEST_SUITE_P(Engine, UntraversedReports, ::testing::ValuesIn(kUntraversed),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EngineRun, APageStyleWithItsPipelineLeavesThePagesToTheReportsPipeline)
{
    listReport();
    TppDBPipeline *reportPipeline = pipeline;
    auto *style = addBand<TppPageStyle>(QStringLiteral("PS"), 5000);
    style->SetDataPipeline(
        makePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= 5 ORDER BY id"), QStringLiteral("plStyle")));
    pipeline->Open();
    TppDBPipeline *stylePipeline = pipeline;
    pipeline = reportPipeline;
    request(psAll);
    EXPECT_EQ(pages, QStringList({QStringLiteral("1*:PS@5 ") + kPage1.mid(3), QStringLiteral("2*:PS@5 ") + kPage2.mid(3)}));
    // A pipeline that goes away leaves the page style without one.
    stylePipeline->free();
    EXPECT_EQ(style->GetDataPipeline(), nullptr);
}

/// A page style's events on pages its setting does and does not choose.
struct PageStyleEventCase
{
    const char *name;
    TppPageSettingType setting;
    /// The band's Visible as the user stored it.
    bool visible;
    /// The page on which a BeforePrint handler prints the band anyway.
    int forcedPage;
    QList<int> printed;
    /// "B" (before print) or "A" (after print), the page, and Visible then ("+" or "-").
    const char *heard;
};
const PageStyleEventCase kPageStyleEvents[] = {
    {"FirstPage", psFirstPage, true, 3, {1, 3}, "B1+ A1+ B2- A2- B3- A3+ B4- A4- B5- A5-"},
    {"HiddenOnEveryPage", psAll, false, 2, {2}, "B1- A1- B2- A2+ B3- A3- B4- A4- B5- A5-"},
    {"HiddenOnTheFirstPage", psFirstPage, false, 0, {}, "B1- A1- B2- A2- B3- A3- B4- A4- B5- A5-"},
};
class PageStyleEvents : public EngineRun, public ::testing::WithParamInterface<PageStyleEventCase> {};

TEST_P(PageStyleEvents, FireOnEveryPageWithVisibleAnsweringThePageChoice)
{
    // Two 30 mm details a page: five pages.
    const PageStyleEventCase &c = GetParam();
    usePipeline();
    auto *style = addBand<TppPageStyle>(QStringLiteral("PS"), 5000);
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), 30000);
    style->SetPageSetting(c.setting);
    style->SetVisible(c.visible);
    QStringList heard;
    auto hear = [&](const char *aEvent) {
        heard.append(QStringLiteral("%1%2%3")
                         .arg(QLatin1String(aEvent))
                         .arg(engine()->AbsolutePageNo())
                         .arg(style->Visible() ? QStringLiteral("+") : QStringLiteral("-")));
    };
    style->BeforePrint.bind([&](vcl::Object *) {
        hear("B");
        if (engine()->AbsolutePageNo() == c.forcedPage)
            style->SetVisible(true);
    });
    style->AfterPrint.bind([&](vcl::Object *) { hear("A"); });
    request(psAll);
    ASSERT_EQ(pages.size(), 5);
    QList<int> printed;
    for (const QString &page : std::as_const(pages))
        if (page.contains(QStringLiteral("PS@5")))
            printed.append(page.section(QLatin1Char('*'), 0, 0).toInt());
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(heard.join(u' '), QLatin1String(c.heard));
    EXPECT_EQ(style->Visible(), c.visible) << "the page choice must not overwrite the stored Visible";
}
INSTANTIATE_TEST_SUITE_P(Engine, PageStyleEvents, ::testing::ValuesIn(kPageStyleEvents),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- forced page and column breaks ---------------------------------------------------------------

/// Each layout with and without a page style behind every page.
class ForcedBreaks : public EngineRun, public ::testing::WithParamInterface<bool>
{
protected:
    /// The group on the region over 19 mm details below a header, with a footer (and the page
    /// style when asked).
    TppGroup *groupedLayout()
    {
        usePipeline();
        if (GetParam())
            addBand<TppPageStyle>(QStringLiteral("PS"), 5000);
        addBand<TppHeaderBand>(QStringLiteral("H"));
        addBand<TppDetailBand>(QStringLiteral("D#"), 19000);
        addBand<TppFooterBand>(QStringLiteral("F"));
        return addRegionGroup();
    }
    /// "N*:" and aBands, with the page style first when there is one.
    QString page(int aPageNo, const QString &aBands) const
    {
        return QStringLiteral("%1*:%2").arg(aPageNo).arg(GetParam() ? QStringLiteral("PS@5 ") + aBands : aBands);
    }
};

TEST_P(ForcedBreaks, AGroupStartingANewPageBreaksOnceWhenItsHeaderFoundNoRoom)
{
    // 19 mm details: the footer of A ends at 82 mm, where the 5 mm header of B no longer fits. The
    // page that header could not have is its new page: the next one holds it, not an empty page.
    TppGroup *group = groupedLayout();
    group->SetNewPage(true);
    group->SetResetPageNo(true);
    report->SetPassSetting(psTwoPass);
    request(psAll);
    const QStringList expected = {
        QStringLiteral("H@5 GHA@15 D1@20 D2@39 D3@58 GFA@77 F"),
        QStringLiteral("H@5 GHB@15 D4@20 D5@39 D6@58 F"),
        QStringLiteral("H@5 GHB@15 D7@20 GFB@39 F"),
        QStringLiteral("H@5 GHC@15 D8@20 D9@39 D10@58 GFC@77 F"),
    };
    ASSERT_EQ(pages.size(), 2 * expected.size()) << pages.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(pages.at(expected.size() + i), page(i + 1, expected.at(i)));
    // Page numbers restart with each group: B spans two pages.
    EXPECT_EQ(numbers, QStringList({QStringLiteral("1/1"), QStringLiteral("1/2"), QStringLiteral("2/2"), QStringLiteral("1/1")}));
}

TEST_P(ForcedBreaks, AGroupStartingANewColumnBreaksOnceWhenItsHeaderFoundNoRoom)
{
    groupedLayout()->SetNewColumn(true);
    report->SetColumns(2);
    report->SetmmColumnWidth(40000);
    report->GetBand(btColumnHeader, 0)->SetmmHeight(0);
    report->GetBand(btColumnFooter, 0)->SetmmHeight(0);
    QList<int> columns;
    report->GetDetailBand()->AfterGenerate.bind([&](vcl::Object *) { columns.append(engine()->CurrentColumn()); });
    request(psAll);
    // A fills the first column; B, which found no room below A's footer, starts the second column
    // and goes on in the first column of page 2; C starts the next column.
    EXPECT_EQ(pages, QStringList({page(1, QStringLiteral("H@5 GHA@15 D1@20 D2@39 D3@58 GFA@77 GHB@15 D4@20 D5@39 D6@58 F")),
                                  page(2, QStringLiteral("H@5 GHB@15 D7@20 GFB@39 GHC@15 D8@20 D9@39 D10@58 GFC@77 F"))}));
    EXPECT_EQ(columns, QList<int>({1, 1, 1, 2, 2, 2, 1, 2, 2, 2}));
}
TEST_P(ForcedBreaks, ASummaryStartingANewPageBreaksOnlyAPageWithContent)
{
    if (GetParam())
        addBand<TppPageStyle>(QStringLiteral("PS"), 5000);
    listReport();
    addBand<TppSummaryBand>(QStringLiteral("S"))->SetNewPage(true);
    report->SetNoDataBehaviors({ndBlankReport});
    // After the records the summary takes a page of its own.
    request(psAll);
    EXPECT_EQ(pages, QStringList({page(1, kPage1.mid(3)), page(2, kPage2.mid(3)), page(3, QStringLiteral("H@5 S@15 F"))}));
    // Without records the page holds nothing the summary could leave: it prints there.
    clearTrace();
    report->SetDataPipeline(makePipeline(QStringLiteral("SELECT * FROM customers WHERE id < 0"), QStringLiteral("plNone")));
    request(psAll);
    EXPECT_EQ(pages, QStringList({page(1, QStringLiteral("H@5 S@15 F"))}));
}
INSTANTIATE_TEST_SUITE_P(Engine, ForcedBreaks, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "UnderAPageStyle" : "Plain"); });

// ---- bands taller than the page ------------------------------------------------------------------

/// A layout with one band taller than the room a page gives it; heights in mm, 0 for no band.
struct TallBandCase
{
    const char *name;
    int rows;
    int title;
    int header;
    int groupHeader;
    int detail;
    int footer;
    std::vector<const char *> pages;
};
const TallBandCase kTallBands[] = {
    {"Detail", 5, 0, 10, 0, 150, 10,
     {"1*:H@5 D1@15 F", "2*:H@5 D2@15 F", "3*:H@5 D3@15 F", "4*:H@5 D4@15 F", "5*:H@5 D5@15 F"}},
    {"Header", 3, 0, 120, 0, 10, 10, {"1*:H@5 D1@85 F", "2*:H@5 D2@85 F", "3*:H@5 D3@85 F"}},
    {"HeaderAndFooterHalfAPageEach", 3, 0, 50, 0, 10, 50, {"1*:H@5 D1@45 F", "2*:H@5 D2@45 F", "3*:H@5 D3@45 F"}},
    {"Title", 3, 150, 10, 0, 10, 10, {"1*:T@5 F", "2*:H@5 D1@15 D2@25 D3@35 F"}},
    {"GroupHeader", 4, 0, 10, 150, 10, 10,
     {"1*:H@5 GHA@15 D1@85 F", "2*:H@5 GHA@15 D2@85 F", "3*:H@5 GHA@15 D3@85 F", "4*:H@5 GHA@15 GFA@85 F",
      "5*:H@5 GHB@15 D4@85 F", "6*:H@5 GHB@15 GFB@85 F"}},
};
/// Each layout also with a page style behind every page: it is no content of the page.
class TallBands : public EngineRun, public ::testing::WithParamInterface<std::tuple<TallBandCase, bool>> {};

TEST_P(TallBands, PrintClippedWithoutAnEmptyPageBeforeThem)
{
    const auto &[c, style] = GetParam();
    // The designer refuses a static band taller than the page: the page shrinks after the layout.
    report->PrinterSetup()->PageDef()->setmmHeight(10 * kPage);
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= %1 ORDER BY id").arg(c.rows));
    if (style)
        addBand<TppPageStyle>(QStringLiteral("PS"), 5000);
    if (c.title)
        addBand<TppTitleBand>(QStringLiteral("T"), c.title * 1000);
    addBand<TppHeaderBand>(QStringLiteral("H"), c.header * 1000);
    addBand<TppDetailBand>(QStringLiteral("D#"), c.detail * 1000);
    addBand<TppFooterBand>(QStringLiteral("F"), c.footer * 1000);
    if (c.groupHeader)
        addRegionGroup()->HeaderBand()->SetmmHeight(c.groupHeader * 1000);
    report->PrinterSetup()->PageDef()->setmmHeight(kPage);
    request(psAll);
    QStringList expected;
    for (const char *page : c.pages)
        expected.append(QString::fromUtf8(page).replace(QStringLiteral("*:"), style ? QStringLiteral("*:PS@5 ") : QStringLiteral("*:")));
    EXPECT_EQ(pages, expected);
    EXPECT_TRUE(engine()->LastPage());
}
INSTANTIATE_TEST_SUITE_P(Engine, TallBands, ::testing::Combine(::testing::ValuesIn(kTallBands), ::testing::Bool()),
                         [](const auto &i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "UnderAPageStyle" : "");
                         });

/// The standard list report saved as a template, changed as a text (each pair: what, by what),
/// read back and traced again.
void reloadListReport(TppReport *aReport, const QList<std::pair<QString, QString>> &aChanges,
                      const std::function<void(TppBand *, const QString &)> &aTrace,
                      const std::function<void()> &aBeforeLoad = {})
{
    auto *storage = static_cast<TppTemplate *>(aReport->Template());
    storage->SetFormat(ftASCII);
    vcl::MemoryStream saved;
    storage->SaveToStream(saved);
    QByteArray text = saved.bytes();
    for (const auto &[from, to] : aChanges) {
        ASSERT_TRUE(text.contains(from.toLatin1())) << from.toStdString() << " in\n" << text.toStdString();
        text.replace(from.toLatin1(), to.toLatin1());
    }
    if (aBeforeLoad)
        aBeforeLoad();
    vcl::MemoryStream changed(text);
    storage->LoadFromStream(changed);
    aTrace(aReport->GetBand(btHeader, 0), QStringLiteral("H"));
    aTrace(aReport->FindDetailBand(), QStringLiteral("D#"));
    aTrace(aReport->GetBand(btFooter, 0), QStringLiteral("F"));
}

TEST_F(EngineRun, ATemplateWhosePipelineIsMissingPrintsItsDetailOnce)
{
    listReport();
    // Read into a report of the program that has no pipeline yet.
    reloadListReport(
        report, {{QStringLiteral("plCustomers"), QStringLiteral("plMissing")}},
        [this](TppBand *b, const QString &l) { trace(b, l); }, [this] { report->SetDataPipeline(nullptr); });
    ASSERT_EQ(report->DataPipeline(), nullptr);
    pipeline = nullptr;
    request(psAll);
    // Without data to traverse the report prints its detail once, as a report without pipeline.
    EXPECT_EQ(pages, QStringList({QStringLiteral("1*:H@5 D#@15 F")}));
}

TEST_F(EngineRun, RepeatsOfOneRecordAreProgress)
{
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= 2 ORDER BY id"));
    addBand<TppHeaderBand>(QStringLiteral("H"));
    auto *detail = addBand<TppDetailBand>(QStringLiteral("D#"));
    addBand<TppFooterBand>(QStringLiteral("F"));
    detail->SetBandsPerRecord(40);
    request(psAll);
    // Seven prints a page: 80 prints on twelve pages, record 1 for the first forty.
    ASSERT_EQ(pages.size(), 12);
    EXPECT_EQ(pages.first(), QStringLiteral("1*:H@5 D1@15 D1@25 D1@35 D1@45 D1@55 D1@65 D1@75 F"));
    EXPECT_EQ(pages.at(5), QStringLiteral("6*:H@5 D1@15 D1@25 D1@35 D1@45 D1@55 D2@65 D2@75 F"));
    EXPECT_EQ(pages.last(), QStringLiteral("12*:H@5 D2@15 D2@25 D2@35 F"));
}

struct StoredHeightCase
{
    const char *name;
    const char *height;
    std::vector<const char *> pages;
};
const StoredHeightCase kStoredHeights[] = {
    // Taken as 0: the details stand where the page header ends, never above it.
    {"Negative", "-6000", {"1*:H@5 D1@15 D2@15 D3@15 F"}},
    // Taken as the page's height: one record a page, clipped to it.
    {"Huge", "2147483647", {"1*:H@5 D1@15 F", "2*:H@5 D2@15 F", "3*:H@5 D3@15 F"}},
};
class StoredHeights : public EngineRun, public ::testing::WithParamInterface<StoredHeightCase> {};

TEST_P(StoredHeights, AreBoundedToWhatThePageHolds)
{
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= 3 ORDER BY id"));
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), 12345);
    addBand<TppFooterBand>(QStringLiteral("F"));
    reloadListReport(report, {{QStringLiteral("mmHeight = 12345"), QStringLiteral("mmHeight = ") + QLatin1String(GetParam().height)}},
                     [this](TppBand *b, const QString &l) { trace(b, l); });
    pipeline = dynamic_cast<TppDBPipeline *>(report->DataPipeline());
    ASSERT_NE(pipeline, nullptr);
    request(psAll);
    QStringList expected;
    for (const char *page : GetParam().pages)
        expected.append(QString::fromUtf8(page));
    EXPECT_EQ(pages, expected);
}
INSTANTIATE_TEST_SUITE_P(Engine, StoredHeights, ::testing::ValuesIn(kStoredHeights),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EngineRun, BandTallerThanThePageEnds)
{
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= 3 ORDER BY id"));
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), 60000);
    // The page shrinks under the band after it was laid out: the body below the header is 40 mm.
    report->PrinterSetup()->PageDef()->setmmHeight(60000);
    request(psAll);
    // The report ends, each record printed once, clipped to the page that holds it.
    QStringList details;
    for (const QString &page : std::as_const(pages))
        for (const QString &band : page.section(QLatin1Char(':'), 1).split(QLatin1Char(' ')))
            if (band.startsWith(QLatin1Char('D')))
                details.append(band.section(QLatin1Char('@'), 0, 0));
    EXPECT_EQ(details, QStringList({QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")}));
    // One page a record: none is left holding the header alone.
    EXPECT_EQ(pages.size(), 3) << pages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(engine()->LastPage());
    EXPECT_FALSE(engine()->Busy());
}

using testsupport::TstNeverFitsBand;

TEST_F(EngineRun, ABandThatNeverFitsStopsTheRunWithAnError)
{
    usePipeline();
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TstNeverFitsBand>(QStringLiteral("Stubborn"));
    // Read back from its template, as a user's layout is: bands read so have no user name, and
    // the error names the band by the name the template gives it.
    struct Registered
    {
        Registered() { vcl::ClassRegistry::registerClass(TstNeverFitsBand::staticClassInfo()); }
        ~Registered() { vcl::ClassRegistry::unregisterClass(TstNeverFitsBand::staticClassInfo()); }
    } registered;
    reloadListReport(report, {}, [](TppBand *, const QString &) {});
    ASSERT_NE(form->findComponent(QStringLiteral("ppStubborn")), nullptr);
    try {
        request(psAll);
        ADD_FAILURE() << "the run went on";
    } catch (const EPrintError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("带区ppStubborn在页面上永远放不下"))) << e.message().toStdString();
    }
    // The first page, then the pages that change nothing.
    EXPECT_LE(pages.size(), 4);
    EXPECT_FALSE(engine()->Busy());
}

/// The same kind as a summary band: it comes after the data has ended.
class TstNeverFitsSummaryBand : public TstNeverFitsBand
{
    VCL_CLASS(TstNeverFitsSummaryBand, TstNeverFitsBand)
public:
    QString GetRank() const override { return QStringLiteral("%1").arg(9, 8); }
    int GetPrintOccasions() const override { return 2; }
};
VCL_DEFINE_CLASS(TstNeverFitsSummaryBand)

TEST_F(EngineRun, ASummaryThatNeverFitsIsNamedWhenTheRunStops)
{
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= 2 ORDER BY id"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    addBand<TstNeverFitsSummaryBand>(QStringLiteral("StubbornSummary"));
    try {
        request(psAll);
        ADD_FAILURE() << "the run went on";
    } catch (const EPrintError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("带区ppStubbornSummary在页面上永远放不下"))) << e.message().toStdString();
    }
    EXPECT_LE(pages.size(), 4) << pages.join(u'|').toStdString();
    EXPECT_FALSE(engine()->Busy());
}

// ---- records that never move on ------------------------------------------------------------------

/// A report without a pipeline whose detail band repeats (AutoStop off) until something ends the
/// run: the page limit, or the page style's records.
struct StandingRecordCase
{
    const char *name;
    /// Millimetres.
    int detailHeight;
    bool detailVisible;
    int printCount;
    /// Two columns across (left to right) or down; one column otherwise.
    int columns;
    TppColumnTraversalType traversal;
    /// A page style with a pipeline of its own over the first n customers; 0: none.
    int styleRecords;
    int pageLimit;
    /// The page the run stops on because the detail band makes no progress; 0: the run ends as
    /// asked, after the given number of pages.
    int stallPage;
    int pages;
};
const StandingRecordCase kStandingRecords[] = {
    {"ZeroHeightDetail", 0, true, 0, 1, ctTopToBottom, 0, 3, 1, 0},
    {"HiddenDetail", 10, false, 0, 1, ctTopToBottom, 0, 3, 1, 0},
    {"ZeroHeightDetailUnderAPageStyleWithItsRecords", 0, true, 0, 1, ctTopToBottom, 3, 0, 1, 0},
    {"ZeroHeightDetailAcrossTwoColumns", 0, true, 0, 2, ctLeftToRight, 0, 3, 1, 0},
    {"ZeroHeightDetailDownTwoColumns", 0, true, 0, 2, ctTopToBottom, 0, 3, 1, 0},
    // These end by themselves: the print count ends each page, the rows fill the page.
    {"ZeroHeightDetailWithAPrintCount", 0, true, 150, 1, ctTopToBottom, 0, 2, 0, 2},
    {"DetailAcrossTwoColumns", 10, true, 0, 2, ctLeftToRight, 0, 2, 0, 2},
    {"DetailDownTwoColumns", 10, true, 0, 2, ctTopToBottom, 0, 2, 0, 2},
};
class StandingRecords : public EngineRun, public ::testing::WithParamInterface<StandingRecordCase> {};

TEST_P(StandingRecords, EndAtTheirLimitOrStopNamingTheDetailBand)
{
    const StandingRecordCase &c = GetParam();
    if (c.styleRecords) {
        auto *style = addBand<TppPageStyle>(QStringLiteral("PS"), 5000);
        style->SetDataPipeline(
            makePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= %1 ORDER BY id").arg(c.styleRecords)));
        pipeline->Open();
    }
    addBand<TppHeaderBand>(QStringLiteral("H"));
    auto *detail = addBand<TppDetailBand>(QStringLiteral("D"), c.detailHeight * 1000);
    detail->SetVisible(c.detailVisible);
    detail->SetPrintCount(c.printCount);
    if (c.columns > 1) {
        report->SetColumns(c.columns);
        report->SetmmColumnWidth(40000);
        detail->SetColumnTraversal(c.traversal);
    }
    ASSERT_EQ(report->DataPipeline(), nullptr);
    report->SetAutoStop(false);
    report->SetPageLimit(c.pageLimit);
    QString error;
    try {
        EXPECT_TRUE(requestAllEnds()) << "the run never ended";
    } catch (const EPrintError &e) {
        error = e.message();
    }
    if (c.stallPage)
        EXPECT_EQ(error, QStringLiteral("带区D在页面上永远放不下：报表在第%1页后停止.").arg(c.stallPage));
    else {
        EXPECT_EQ(error, QString());
        EXPECT_EQ(pages.size(), c.pages) << pages.join(u'|').left(300).toStdString();
    }
    EXPECT_FALSE(engine()->Busy());
}
INSTANTIATE_TEST_SUITE_P(Engine, StandingRecords, ::testing::ValuesIn(kStandingRecords),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- groups read without one of their bands -----------------------------------------------------

/// A template of six records in two regions, its group's header or footer band cut out of the
/// text, read back through the template reader.
struct MissingGroupBandCase
{
    const char *name;
    /// The group band left out of the template, and the one traced.
    const char *missing;
    const char *kept;
    /// Millimetres.
    int detailHeight;
    std::vector<const char *> pages;
};
const MissingGroupBandCase kMissingGroupBands[] = {
    {"HeaderOnly", "ppGroupFooter: TppGroupFooterBand", "ppGroupHeader", 10,
     {"1*:H@5 GHA@15 D1@20 D2@30 D3@40 GHB@50 D4@55 D5@65 D6@75 F"}},
    {"HeaderOnlyOverZeroHeightDetails", "ppGroupFooter: TppGroupFooterBand", "ppGroupHeader", 0,
     {"1*:H@5 GHA@15 D1@20 D2@20 D3@20 GHB@20 D4@25 D5@25 D6@25 F"}},
    {"FooterOnly", "ppGroupHeader: TppGroupHeaderBand", "ppGroupFooter", 10,
     {"1*:H@5 D1@15 D2@25 D3@35 GFA@45 D4@50 D5@60 D6@70 GFB@80 F"}},
};
class MissingGroupBands : public EngineRun, public ::testing::WithParamInterface<MissingGroupBandCase> {};

TEST_P(MissingGroupBands, PrintAsTheGroupDoes)
{
    const MissingGroupBandCase &c = GetParam();
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id <= 6 ORDER BY id"));
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), c.detailHeight * 1000);
    addBand<TppFooterBand>(QStringLiteral("F"));
    addRegionGroup();
    const QString cut = QStringLiteral("    object %1\r\n"
                                       "      mmBottomOffset = 0\r\n"
                                       "      mmHeight = 5000\r\n"
                                       "      mmPrintPosition = 0\r\n"
                                       "    end\r\n")
                            .arg(QLatin1String(c.missing));
    reloadListReport(report, {{cut, QString()}}, [this](TppBand *b, const QString &l) { trace(b, l); });
    ASSERT_EQ(report->GroupCount(), 1);
    TppGroup *group = report->Groups(0);
    ASSERT_NE(group->HeaderBand(), nullptr);
    ASSERT_NE(group->FooterBand(), nullptr);
    auto *kept = dynamic_cast<TppBand *>(form->findComponent(QLatin1String(c.kept)));
    ASSERT_NE(kept, nullptr);
    trace(kept, kept == group->HeaderBand() ? QStringLiteral("GH$") : QStringLiteral("GF$"));
    int breaks = 0;
    group->AfterGroupBreak.bind([&](vcl::Object *) { ++breaks; });
    EXPECT_TRUE(requestAllEnds()) << "the run never ended";
    QStringList expected;
    for (const char *page : c.pages)
        expected.append(QString::fromUtf8(page));
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(breaks, 2) << "A and B";
}
INSTANTIATE_TEST_SUITE_P(Engine, MissingGroupBands, ::testing::ValuesIn(kMissingGroupBands),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- no data ---------------------------------------------------------------------------------------------

struct NoDataCase
{
    const char *name;
    TppNoDataBehaviors behaviors;
    int pages;
    int dialogs;
    bool message;
};
const NoDataCase kNoData[] = {
    {"BlankPage", {ndBlankPage}, 0, 0, false},
    {"BlankPageWithDialog", {ndBlankPage, ndMessageDialog}, 0, 1, false},
    {"BlankReport", {ndBlankReport}, 1, 0, false},
    {"BlankReportWithMessage", {ndBlankReport, ndMessageOnPage}, 1, 0, true},
    {"BlankReportWithDialog", {ndBlankReport, ndMessageDialog}, 1, 1, false},
};
class NoData : public EngineRun, public ::testing::WithParamInterface<NoDataCase> {};

TEST_P(NoData, FollowsTheReportsBehaviours)
{
    NoDataDialogInjection dialog;
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id < 0"));
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    report->SetNoDataBehaviors(GetParam().behaviors);
    QString text;
    int texts = 0;
    engine()->BeforeEndPage = [&](TppCustomEngine *e) {
        for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
            if (auto *draw = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i))) {
                text = draw->Text();
                ++texts;
                // Centred in the printable width (90 mm): as far from the right as from the left.
                EXPECT_GT(draw->Left(), 0);
                EXPECT_LE(std::abs(draw->Left() - (kPage - 2 * kMargin - draw->Left() - draw->Width())), 1)
                    << "left " << draw->Left() << ", width " << draw->Width();
            }
    };
    request(psAll);
    EXPECT_EQ(pages.size(), GetParam().pages);
    if (GetParam().pages > 0) {
        EXPECT_EQ(pages.at(0), QStringLiteral("1*:H@5"));
    }
    EXPECT_EQ(TstNoDataDialog::shown, GetParam().dialogs);
    EXPECT_EQ(texts, GetParam().message ? 1 : 0);
    if (GetParam().message) {
        EXPECT_EQ(text, QStringLiteral("没有发现数据"));
    }
}
INSTANTIATE_TEST_SUITE_P(Engine, NoData, ::testing::ValuesIn(kNoData),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(EngineRun, TheNoDataDialogShowsTheReportsIcon)
{
    NoDataDialogInjection dialog;
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id < 0"));
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    report->SetNoDataBehaviors({ndBlankReport, ndMessageDialog});
    vcl::MemoryStream bytes(testsupport::readData(QStringLiteral("output/two-by-two-red.ico")));
    auto *icon = vcl::make<vcl::Icon>();
    icon->loadFromStream(bytes);
    report->setIcon(icon);
    icon->free();
    TstNoDataDialog::icon = QImage();
    request(psAll);
    ASSERT_EQ(TstNoDataDialog::shown, 1);
    ASSERT_FALSE(TstNoDataDialog::icon.isNull());
    EXPECT_EQ(QColor(TstNoDataDialog::icon.pixel(0, 0)), QColor(Qt::red));
}

TEST_F(EngineRun, CancelledRunIsNotANoDataRun)
{
    NoDataDialogInjection dialog;
    listReport();
    report->SetNoDataBehaviors({ndBlankReport, ndMessageDialog, ndMessageOnPage});
    int texts = 0;
    engine()->BeforeEndPage = [&](TppCustomEngine *e) {
        texts += e->Page()->FindDrawCommandOfClass(TppDrawText::staticClassInfo()) ? 1 : 0;
    };
    // The user cancels while the first page is generating.
    engine()->AfterEndPage = [&](TppCustomEngine *e) { e->SetCancelled(true); };
    request(psAll);
    EXPECT_EQ(TstNoDataDialog::shown, 0);
    EXPECT_EQ(texts, 0);
}

TEST_F(EngineRun, NoDataMessageStartsAtTheLeftEdgeOfANarrowPage)
{
    NoDataDialogInjection dialog;
    usePipeline(QStringLiteral("SELECT * FROM customers WHERE id < 0"));
    addBand<TppHeaderBand>(QStringLiteral("H"));
    report->SetNoDataBehaviors({ndBlankReport, ndMessageOnPage});
    report->PrinterSetup()->PageDef()->setmmWidth(2 * kMargin + 5000);
    int left = -1;
    engine()->BeforeEndPage = [&](TppCustomEngine *e) {
        if (TppDrawCommand *c = e->Page()->FindDrawCommandOfClass(TppDrawText::staticClassInfo()))
            left = c->Left();
    };
    request(psAll);
    EXPECT_EQ(left, 0);
}

// ---- pages: bottom, limit, last page -------------------------------------------------------------

TEST_F(EngineRun, InvisibleFooterTakesNoRoomFromThePageBottom)
{
    listReport();
    request(psFirstPage);
    EXPECT_EQ(engine()->GetPageBottom(), kPage - kMargin - kBand);
    report->GetBand(btFooter, 0)->SetVisible(false);
    EXPECT_EQ(engine()->GetPageBottom(), kPage - kMargin);
}

TEST_F(EngineRun, PageLimitMakesThatPageTheLast)
{
    listReport();
    report->SetPageLimit(1);
    request(psAll);
    EXPECT_EQ(pages, QStringList({kPage1}));
    EXPECT_TRUE(engine()->LastPage());
}

TEST_F(EngineRun, HeaderLeftOffTheLastPageClosesItsGap)
{
    usePipeline();
    auto *header = addBand<TppHeaderBand>(QStringLiteral("H"));
    header->SetPrintOnLastPage(false);
    auto *detail = addBand<TppDetailBand>(QStringLiteral("D#"));
    // Each print leaves a command where the band printed, as components do.
    for (TppCustomBand *band : {static_cast<TppCustomBand *>(header), static_cast<TppCustomBand *>(detail)})
        band->AfterGenerate.bind([this, band](vcl::Object *) {
            auto *command = vcl::make<TppDrawText>();
            command->setText(band->name());
            command->setTop(band->StartingPosition());
            engine()->Page()->AddDrawCommand(command);
        });
    QStringList lastPage;
    engine()->BeforeEndPage = [&](TppCustomEngine *e) {
        lastPage.clear();
        for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i) {
            auto *text = static_cast<TppDrawText *>(e->Page()->GetDrawCommand(i));
            lastPage.append(QStringLiteral("%1@%2").arg(text->Text()).arg(text->Top() / 1000));
        }
    };
    request(psAll);
    // Eight details fill page 1; page 2 loses the header and its two details move up by its height.
    EXPECT_EQ(lastPage, QStringList({QStringLiteral("ppD@5"), QStringLiteral("ppD@15")}))
        << pages.join(QLatin1Char('|')).toStdString();
}

TEST_F(EngineRun, APipelineThatCannotOpenStopsTheRunNamingIt)
{
    usePipeline(QStringLiteral("SELECT * FROM no_such_table"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    try {
        request(psAll);
        ADD_FAILURE() << "the run went on";
    } catch (const EPrintError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("无法打开数据集: plCustomers"))) << e.message().toStdString();
    }
    EXPECT_FALSE(engine()->Busy());
}

// ---- failures ----------------------------------------------------------------------------------------

TEST_F(EngineRun, AFailingRequestLeavesTheEngineReady)
{
    listReport();
    auto *detail = report->GetDetailBand();
    bool fail = true;
    detail->BeforePrint.bind([&](vcl::Object *) {
        if (fail)
            throw vcl::Exception(QStringLiteral("boom"));
    });
    EXPECT_THROW(request(psAll), EPrintError);
    EXPECT_FALSE(engine()->Busy());
    fail = false;
    report->Reset();
    clearTrace();
    request(psAll);
    EXPECT_EQ(pages, QStringList({kPage1, kPage2}));
}

// ---- a temporary folder that cannot take the cache ----------------------------------------------------

struct CacheFolderCase
{
    const char *name;
    bool records;   // the page-state records move to files at once
    bool rows;      // the rows' bytes move to files at once
    bool cachePages;
    bool fillsUp;   // the folder takes the files but runs full after a hundred bytes
};
const CacheFolderCase kCacheFolders[] = {
    {"RecordsAndRows", true, true, true, false},
    {"RecordsAndRowsWithoutCachedPages", true, true, false, false},
    {"RecordsOnly", true, false, true, false},
    {"RowsOnly", false, true, true, false},
    {"RecordsAndRowsFillUp", true, true, true, true},
    {"RecordsFillUp", true, false, true, true},
};

/// Files this process writes take no byte past `aLimit` while it lives, as on a full disk (the
/// write fails instead of the process being stopped).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t aLimit)
    {
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = aLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

/// The report when the temporary folder can take no file (here a plain file stands where the
/// folder should be, which refuses a file inside as a full or read-only folder does).
class CacheFolderFailure : public EngineRun, public ::testing::WithParamInterface<CacheFolderCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        if (GetParam().fillsUp) {
            qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        } else {
            QFile notAFolder(m_temp.filePath(QStringLiteral("full")));
            ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
            qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
        }
        EngineRun::SetUp();
        if (GetParam().records)
            report->CacheManager()->SetMemoryLimit(1);
        if (GetParam().rows)
            engine()->BookmarkData().SetMemoryLimit(1);
        report->SetCachePages(GetParam().cachePages);
    }
    void TearDown() override
    {
        EngineRun::TearDown();
        if (m_oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmp);
    }

    QTemporaryDir m_temp;

private:
    QByteArray m_oldTmp;
};

TEST_P(CacheFolderFailure, EndsTheRunWithTheDiskSpaceText)
{
    listReport();
    // Once as a page request, once printed to a file as the user prints.
    for (bool toDevice : {false, true}) {
        SCOPED_TRACE(toDevice ? "printed to a file" : "page request");
        report->Reset();
        clearTrace();
        TppTextFileDevice *device = nullptr;
        if (toDevice) {
            device = vcl::make<TppTextFileDevice>(form);
            device->SetFileName(m_temp.filePath(QStringLiteral("out.txt")));
            device->SetPublisher(report->Publisher());
        }
        try {
            std::optional<FileSizeLimit> full;
            if (GetParam().fillsUp)
                full.emplace(100);
            if (device)
                report->PrintToDevices();
            else
                request(psAll);
            ADD_FAILURE() << "the run ended as if the cache had kept its pages";
        } catch (const EPrintError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("没有足够的磁盘空间打印报表"))) << e.message().toStdString();
        }
        if (device)
            device->free();
        EXPECT_FALSE(engine()->Busy());
        EXPECT_LE(pages.size(), 1) << "pages went on after the cache failed";
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, CacheFolderFailure, ::testing::ValuesIn(kCacheFolders),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- page-state records that name their rows as bytes ----------------------------------------------

/// A pipeline whose record source gives no bytes for its bookmarks: the cache holds the bookmarks
/// themselves, as for any pipeline that cannot say.
class TstHeldBookmarkPipeline : public TppDBPipeline
{
    VCL_CLASS(TstHeldBookmarkPipeline, TppDBPipeline)
public:
    QByteArray GetBookmarkData(TppBookmark) override { return {}; }
};
VCL_DEFINE_CLASS(TstHeldBookmarkPipeline)

struct RecordCase
{
    const char *name;
    int window;   // rows the dataset keeps (0: the whole table)
    bool asBytes; // the pipeline gives its bookmarks as bytes
};
const RecordCase kRecordCases[] = {
    {"WholeTableRowsAsBytes", 0, true},
    {"WindowedRowsAsBytes", 3, true},
    {"WindowedRowsHeld", 3, false},
};

/// Reports whose page-state records and their rows have moved to temporary files, over datasets
/// that hold the whole table or a window of three rows.
class EngineRecords : public EngineRun, public ::testing::WithParamInterface<RecordCase>
{
protected:
    void SetUp() override
    {
        EngineRun::SetUp();
        // The smallest limits: every record and every row's bytes go to the files at once.
        report->CacheManager()->SetMemoryLimit(1);
        engine()->BookmarkData().SetMemoryLimit(1);
    }
    TppDBPipeline *windowedPipeline(const QString &aSql, const QString &aName, int aWindow)
    {
        auto *query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(aSql);
        if (aWindow > 0)
            query->setWindowSize(aWindow);
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        TppDBPipeline *p = GetParam().asBytes ? vcl::make<TppDBPipeline>(form) : vcl::make<TstHeldBookmarkPipeline>(form);
        p->setName(aName);
        p->SetDataSource(source);
        return p;
    }
    /// The report on the customers, two details of 30 mm a page: five pages.
    void twoDetailsAPage()
    {
        pipeline = windowedPipeline(QStringLiteral("select * from customers"), QStringLiteral("plCustomers"), GetParam().window);
        report->SetDataPipeline(pipeline);
        addBand<TppHeaderBand>(QStringLiteral("H"));
        addBand<TppDetailBand>(QStringLiteral("D#"), 30000);
    }
    /// Goes back and forth over the five pages of twoDetailsAPage, twice to page 2.
    void visitPagesBackAndForth()
    {
        for (int page : {2, 4, 2, 1, 5, 2})
            request(psSinglePage, page);
        EXPECT_EQ(pages, QStringList({kTwo[1], kTwo[3], kTwo[1], kTwo[0], kTwo[4], kTwo[1]}));
    }
    const QStringList kTwo = {QStringLiteral("1*:H@5 D1@15 D2@45"), QStringLiteral("2*:H@5 D3@15 D4@45"),
                              QStringLiteral("3*:H@5 D5@15 D6@45"), QStringLiteral("4*:H@5 D7@15 D8@45"),
                              QStringLiteral("5*:H@5 D9@15 D10@45")};
};

TEST_P(EngineRecords, GoingBackToEarlierPagesTwiceAfterTheCacheSpilledFindsTheirRows)
{
    twoDetailsAPage();
    request(psAll);
    EXPECT_EQ(pages, kTwo);
    ASSERT_TRUE(report->CacheManager()->UsesFiles());
    const int held = engine()->HeldBookmarkCount();
    if (GetParam().asBytes) {
        // The records name their rows by bytes in a file: the bookmarks held do not grow with the
        // pages (the page end's and the run's start).
        EXPECT_TRUE(engine()->BookmarkData().UsesFile());
        EXPECT_GE(engine()->BookmarkData().Count(), 5);
        EXPECT_LE(held, 2);
    } else {
        EXPECT_EQ(engine()->BookmarkData().Count(), 0);
        EXPECT_GE(held, 5);
    }
    pages.clear();
    visitPagesBackAndForth();
    // Regenerating pages keeps no bookmark for good, and frees none the cache still needs.
    EXPECT_EQ(engine()->HeldBookmarkCount(), held);
    pages.clear();
    visitPagesBackAndForth();
}

TEST_P(EngineRecords, ClosingThePipelineDropsItsRowsAndTheNextRunStoresThemAgain)
{
    twoDetailsAPage();
    request(psAll);
    EXPECT_EQ(engine()->BookmarkData().Count() > 0, GetParam().asBytes);
    pipeline->Close();
    EXPECT_EQ(engine()->BookmarkData().Count(), 0);
    EXPECT_EQ(engine()->HeldBookmarkCount(), 0);
    report->Reset();
    clearTrace();
    request(psAll);
    EXPECT_EQ(pages, kTwo);
    pages.clear();
    visitPagesBackAndForth();
}

TEST_P(EngineRecords, TwoPassesDrawEveryPageFromTheSpilledCache)
{
    pipeline = windowedPipeline(QStringLiteral("select * from customers"), QStringLiteral("plCustomers"), GetParam().window);
    report->SetDataPipeline(pipeline);
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"));
    auto *footer = addBand<TppFooterBand>(QStringLiteral("F"));
    QStringList texts;
    footer->AfterPrint.bind([&](vcl::Object *) {
        texts.append(QStringLiteral("Page %1 of %2").arg(report->PageNo()).arg(report->PageCount()));
    });
    report->SetPassSetting(psTwoPass);
    request(psAll);
    EXPECT_EQ(pages, QStringList({QStringLiteral("1:H@5 D1@15 D2@25 D3@35 D4@45 D5@55 D6@65 D7@75 F"),
                                  QStringLiteral("2:H@5 D8@15 D9@25 D10@35 F"), kPage1, kPage2}));
    EXPECT_EQ(texts.mid(2), QStringList({QStringLiteral("Page 1 of 2"), QStringLiteral("Page 2 of 2")}));
    pages.clear();
    texts.clear();
    for (int page : {1, 2, 1, 1})
        request(psSinglePage, page);
    EXPECT_EQ(pages, QStringList({kPage1, kPage2, kPage1, kPage1}));
    EXPECT_EQ(texts, QStringList({QStringLiteral("Page 1 of 2"), QStringLiteral("Page 2 of 2"),
                                  QStringLiteral("Page 1 of 2"), QStringLiteral("Page 1 of 2")}));
}

TEST_P(EngineRecords, AMasterDetailReportRegeneratesItsPagesWithBothPipelinesInStep)
{
    // The regions as master of the customers of each region: statements read by row number, the
    // regions told apart by a text column alone (SQLite's TEXT, a memo).
    TppDBPipeline *regions = windowedPipeline(QStringLiteral("select distinct region from customers order by region"),
                                              QStringLiteral("plRegions"), GetParam().window ? 2 : 0);
    pipeline = windowedPipeline(QStringLiteral("select * from customers order by region, id"), QStringLiteral("plCustomers"),
                                GetParam().window);
    pipeline->SetMasterDataPipeline(regions);
    auto *link = vcl::make<TppMasterFieldLink>(form);
    link->SetMasterFieldName(QStringLiteral("region"));
    link->SetDetailFieldName(QStringLiteral("region"));
    link->SetParent(pipeline);
    report->SetDataPipeline(regions);
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#$"), 30000)->SetDataPipeline(pipeline);
    request(psAll);
    const QStringList all = pages;
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all.first(), QStringLiteral("1*:H@5 D1A@15 D2A@45"));
    EXPECT_EQ(all.last(), QStringLiteral("5*:H@5 D9C@15 D10C@45"));
    pages.clear();
    for (int page : {3, 1, 4, 3, 2, 3})
        request(psSinglePage, page);
    EXPECT_EQ(pages, QStringList({all[2], all[0], all[3], all[2], all[1], all[2]}));
}

TEST_P(EngineRecords, PagesOfAGroupKeptTogetherRegenerateAsTheyFirstPrinted)
{
    // The group's own snapshot of the page states comes and goes while the report's cache keeps
    // every page: neither may take the other's rows.
    pipeline = windowedPipeline(QStringLiteral("select * from customers"), QStringLiteral("plCustomers"), GetParam().window);
    report->SetDataPipeline(pipeline);
    addBand<TppHeaderBand>(QStringLiteral("H"));
    addBand<TppDetailBand>(QStringLiteral("D#"), 20000);
    addRegionGroup(10000)->SetKeepTogether(true);
    request(psAll);
    const QStringList all = pages;
    ASSERT_GE(all.size(), 4);
    EXPECT_EQ(all.first(), QStringLiteral("1*:H@5 GHA@15 D1@25 D2@45 D3@65 GFA@85"));
    pages.clear();
    QStringList expected;
    for (int page : {3, 2, 4, 1, 3, 2}) {
        request(psSinglePage, page);
        expected.append(all[page - 1]);
    }
    EXPECT_EQ(pages, expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineRecords, ::testing::ValuesIn(kRecordCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
