// tests/core/ppReportTest.cpp
// The report object: bands in rank order, groups, default bands, settings, naming, the designer
// link, events, copying with Transfer, columns, child reports, page requests and streaming.
#include "core/ppReport.h"

#include "core/ppDevice.h"
#include "core/ppDB.h"
#include "core/ppEngine.h"
#include "core/ppForms.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/core/ReportBandKinds.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace standins;

namespace {

/// An engine that counts what the report asks of it.
class CountingEngine : public TppCustomEngine
{
    VCL_CLASS(CountingEngine, TppCustomEngine)
public:
    // Counts the call and then really resets, because tests look at the engine's page after a
    // reset. The two overrides below only count, so no pages are generated by a request.
    void Reset() override
    {
        ++resets;
        inherited::Reset();
    }
    void PageLimitReached() override { ++limitsReached; }
    // The request is counted before a failure is thrown. A test sets failWith to make the next
    // requests fail with that text; while it is null they succeed without doing anything.
    void RequestPages(TppPageRequest *) override
    {
        ++requests;
        if (failWith)
            throw vcl::Exception(failWith);
    }
    int resets = 0;
    int limitsReached = 0;
    int requests = 0;
    const char *failWith = nullptr;
};
VCL_DEFINE_CLASS_NAMED(CountingEngine, "CountingEngine")

/// The designer stand-in, also for the messages whose LParam is a value, not an object: those are
/// logged as "number:value".
class RecordingDesigner : public TstDesigner
{
    VCL_CLASS(RecordingDesigner, TstDesigner)
public:
    // These messages carry a plain number in lParam, so reading it as an object pointer would be
    // wrong. Each gets its own handler, which logs the number, as in the units test where the
    // value of utMillimeters is read back.
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        for (uint32_t msg : {PPM_UNITSCHANGE, PPM_LANGUAGECHANGE, PPM_PRINTING})
            onMessage(msg, [this](vcl::Message &m) {
                log.append(QString::number(m.msg) + QLatin1Char(':') + QString::number(m.lParam));
            });
    }
};
VCL_DEFINE_CLASS_NAMED(RecordingDesigner, "RecordingDesigner")

/// A form with a report on it; the band kinds are registered while it lives.
class ReportFixture : public ::testing::Test
{
protected:
    // The engine class is replaced before the report is made, since the report's engine has to be
    // a CountingEngine. The former class is remembered so that TearDown can restore it for other
    // tests.
    void SetUp() override
    {
        m_previousEngine = &ppEngineClass();
        ppRegisterEngineClass(&CountingEngine::staticClassInfo());
        form = vcl::make<TstForm>();
        form->setName(QStringLiteral("Form1"));
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
    }
    // The form goes first and takes the report with it, so the designer is still alive while the
    // report lets go. Many tests attach no designer, and the pointer is then null. The presenter
    // is cleared because its handler captures this fixture.
    void TearDown() override
    {
        form->free();
        vcl::freeAndNil(designer);
        ppRegisterEngineClass(m_previousEngine);
        vcl::setMessagePresenter(nullptr);
    }
    // The unchecked cast holds because SetUp registered CountingEngine before it made the report.
    CountingEngine *engine() const { return static_cast<CountingEngine *>(report->Engine()); }
    template <class T>
    T *band(const QString &aName, TppCustomReport *aReport = nullptr)
    {
        auto *b = vcl::make<T>(form);
        b->setName(aName);
        b->SetReport(aReport ? aReport : report);
        return b;
    }
    // The group joins the report before its bands join the group. Both bands are named after it,
    // so G1 gets G1Header and G1Footer, which the order tests rely on.
    TppGroup *group(const QString &aName, TppCustomReport *aReport = nullptr)
    {
        auto *g = vcl::make<TppGroup>(form);
        g->setName(aName);
        g->SetReport(aReport ? aReport : report);
        auto *header = vcl::make<TppGroupHeaderBand>(form);
        header->setName(aName + QStringLiteral("Header"));
        header->SetGroup(g);
        auto *footer = vcl::make<TppGroupFooterBand>(form);
        footer->setName(aName + QStringLiteral("Footer"));
        footer->SetGroup(g);
        return g;
    }
    template <class T>
    T *component(TppBand *aBand, const QString &aName)
    {
        auto *c = vcl::make<T>(form);
        c->setName(aName);
        c->SetBand(aBand);
        return c;
    }
    QStringList bandNames(TppCustomReport *aReport = nullptr) const
    {
        QStringList names;
        TppCustomReport *r = aReport ? aReport : report;
        for (int i = 0; i < r->BandCount(); ++i)
            names.append(r->Bands(i)->name());
        return names;
    }
    // The designer has no owner, and TearDown frees it. Tests mostly attach it after building the
    // report, so that its log holds only the messages of the step under test.
    void attachDesigner()
    {
        designer = vcl::make<RecordingDesigner>();
        report->SetReportDesigner(designer);
    }
    /// Answers every warning with aAnswer and records its text.
    void answerWarnings(int aAnswer)
    {
        // The handler stays installed until it is replaced or TearDown removes it. The texts add
        // up in warnings across calls, so a second call changes the answer but does not empty the
        // list.
        vcl::setMessagePresenter([this, aAnswer](const vcl::MessageRequest &r) {
            warnings.append(r.text);
            return aAnswer;
        });
    }

    BandKindRegistration registration;
    TstForm *form = nullptr;
    TppReport *report = nullptr;
    RecordingDesigner *designer = nullptr;
    QStringList warnings;

private:
    const vcl::ClassInfo *m_previousEngine = nullptr;
};

// ---- bands and groups ------------------------------------------------------------------------------

TEST_F(ReportFixture, BandsKeepRankOrderWhateverTheOrderTheyJoin)
{
    band<TppSummaryBand>(QStringLiteral("Summary"));
    band<TppPageStyle>(QStringLiteral("PageStyle"));
    band<TppDetailBand>(QStringLiteral("Detail"));
    group(QStringLiteral("Outer"));
    band<TppFooterBand>(QStringLiteral("Footer"));
    band<TppColumnFooterBand>(QStringLiteral("ColumnFooter"));
    group(QStringLiteral("Inner"));
    band<TppTitleBand>(QStringLiteral("Title"));
    band<TppColumnHeaderBand>(QStringLiteral("ColumnHeader"));
    band<TppHeaderBand>(QStringLiteral("Header"));
    EXPECT_EQ(bandNames(), (QStringList{"Title", "Header", "ColumnHeader", "OuterHeader", "InnerHeader", "Detail",
                                        "InnerFooter", "OuterFooter", "ColumnFooter", "Footer", "Summary",
                                        "PageStyle"}));

    // Moving a group re-sorts its bands and tells the designer for every group.
    attachDesigner();
    // Inner, at index 1, moves to index 0. Three bands stand before the first group header, so
    // mid(3, 5) picks the two headers, the detail band and the two footers. The designer hears of
    // both groups because both changed places.
    report->MoveGroup(report->Groups(1), 0);
    EXPECT_EQ(bandNames().mid(3, 5),
              (QStringList{"InnerHeader", "OuterHeader", "Detail", "OuterFooter", "InnerFooter"}));
    EXPECT_EQ(designer->messages(PPM_ORDERCHANGE),
              (QStringList{"InnerHeader", "InnerFooter", "OuterHeader", "OuterFooter"}));
}

// Outside printing the page style ranks last, as the test above shows. Here Title joins while the
// report prints, and the order must then start with the page style.
TEST_F(ReportFixture, PageStyleComesFirstWhileTheReportPrints)
{
    band<TppDetailBand>(QStringLiteral("Detail"));
    band<TppPageStyle>(QStringLiteral("PageStyle"));
    report->SetPrinting(true);
    band<TppTitleBand>(QStringLiteral("Title"));
    EXPECT_EQ(bandNames(), (QStringList{"PageStyle", "Title", "Detail"}));
    report->SetPrinting(false);
}

struct GetBandCase
{
    // groupIndex matters only for group headers and footers. An empty expected name means that
    // GetBand must answer null.
    const char *name;
    TppBandTypeNo type;
    int groupIndex;
    const char *expected;
};
const GetBandCase kGetBand[] = {
    {"GroupHeaderOfSecondGroup", btGroupHeader, 1, "G2Header"},
    {"GroupFooterOfFirstGroup", btGroupFooter, 0, "G1Footer"},
    {"GroupBandBeyondTheGroups", btGroupHeader, 5, ""},
    {"MissingTitle", btTitle, 0, ""},
    {"Detail", btDetail, 0, "Detail"},
    {"DerivedClassCounts", btSummary, 0, "Summary"},
};
class GetBandOfType : public ReportFixture, public ::testing::WithParamInterface<GetBandCase>
{
};
TEST_P(GetBandOfType, FindsTheBandOfTheKindOrNothing)
{
    band<TppDetailBand>(QStringLiteral("Detail"));
    band<TppSummaryBand>(QStringLiteral("Summary"));
    group(QStringLiteral("G1"));
    group(QStringLiteral("G2"));
    TppBand *found = report->GetBand(GetParam().type, GetParam().groupIndex);
    // A null band becomes a null QString, which compares equal to the empty one made from "", so
    // one comparison covers both found and not found.
    EXPECT_EQ(found ? found->name() : QString(), QString::fromLatin1(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Report, GetBandOfType, ::testing::ValuesIn(kGetBand),
                         [](const auto &i) { return std::string(i.param.name); });

// Two columns add a column header and a column footer to the usual header, detail and footer. The
// new bands belong to the report's owner, the form, and not to the report.
TEST_F(ReportFixture, DefaultBandsOfAnEmptyReportWithColumnsInKindOrder)
{
    report->SetColumns(2);
    report->CreateDefaultBands();
    QStringList classes;
    for (int i = 0; i < report->BandCount(); ++i)
        classes.append(report->Bands(i)->className());
    EXPECT_EQ(classes, (QStringList{"TppHeaderBand", "TppColumnHeaderBand", "TppDetailBand", "TppColumnFooterBand",
                                    "TppFooterBand"}));
    EXPECT_EQ(report->Bands(0)->owner(), form);
    EXPECT_EQ(report->Bands(0)->name(), QStringLiteral("ppHeaderBand1"));
    EXPECT_TRUE(report->Modified());
}

// A report that already has a band gets just what it cannot do without. The count of 4 is Title,
// the new detail band, and the new header and footer of G1.
TEST_F(ReportFixture, DefaultBandsCompleteDetailAndGroupBandsOfAReportThatHasBands)
{
    band<TppTitleBand>(QStringLiteral("Title"));
    auto *g = vcl::make<TppGroup>(form);
    g->setName(QStringLiteral("G1"));
    g->SetReport(report);
    report->CreateDefaultBands();
    EXPECT_NE(report->GetBand(btDetail, 0), nullptr);
    EXPECT_EQ(report->GetBand(btHeader, 0), nullptr) << "a report with bands gets no header";
    ASSERT_NE(g->HeaderBand(), nullptr);
    ASSERT_NE(g->FooterBand(), nullptr);
    EXPECT_EQ(report->BandCount(), 4);
}

// The group has a header of its own and no footer. Starting a job has to make the footer and keep
// the header object, not replace it with a new one.
TEST_F(ReportFixture, StartingAJobCompletesTheGroupBands)
{
    band<TppDetailBand>(QStringLiteral("Detail"));
    auto *g = vcl::make<TppGroup>(form);
    g->setName(QStringLiteral("G1"));
    g->SetReport(report);
    auto *header = vcl::make<TppGroupHeaderBand>(form);
    header->setName(QStringLiteral("G1Header"));
    header->SetGroup(g);
    report->StartJob();
    report->EndJob();
    ASSERT_NE(g->FooterBand(), nullptr);
    EXPECT_EQ(g->FooterBand()->className(), QStringLiteral("TppGroupFooterBand"));
    EXPECT_EQ(g->HeaderBand(), header);
}

TEST_F(ReportFixture, DetailBandIsMadeWhenMissing)
{
    TppBand *detail = report->GetDetailBand();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(report->GetDetailBand(), detail);
    EXPECT_EQ(report->BandCount(), 1);
}

// ---- settings -------------------------------------------------------------------------------------

struct NoDataCase
{
    // before is set first because the result depends on it: the same requested set can end in
    // different stored sets, depending on which of the two blank choices was already held.
    const char *name;
    TppNoDataBehaviors before;
    TppNoDataBehaviors set;
    TppNoDataBehaviors stored;
};
// When a set holds both blank choices, the one that was not there before wins. From blank page,
// asking for both stores blank report; from blank report, it stores blank page. An empty set falls
// back to blank page, and a message on the page is dropped beside a blank page.
const NoDataCase kNoData[] = {
    {"EmptyGivesBlankPage", {ndBlankPage}, {}, {ndBlankPage}},
    {"BlankPageDropsMessageOnPage", {ndBlankPage}, {ndBlankPage, ndMessageOnPage}, {ndBlankPage}},
    {"BlankReportReplacesBlankPage", {ndBlankPage}, {ndBlankReport, ndBlankPage}, {ndBlankReport}},
    {"BlankPageReplacesBlankReport", {ndBlankReport}, {ndBlankReport, ndBlankPage}, {ndBlankPage}},
    {"DialogKeepsBlankReport", {ndBlankReport}, {ndBlankReport, ndMessageDialog}, {ndBlankReport, ndMessageDialog}},
};
class NoDataBehaviors : public ReportFixture, public ::testing::WithParamInterface<NoDataCase>
{
};
TEST_P(NoDataBehaviors, BlankPageAndBlankReportExcludeEachOther)
{
    report->SetNoDataBehaviors(GetParam().before);
    report->SetNoDataBehaviors(GetParam().set);
    EXPECT_EQ(report->NoDataBehaviors().bits(), GetParam().stored.bits());
}
INSTANTIATE_TEST_SUITE_P(Report, NoDataBehaviors, ::testing::ValuesIn(kNoData),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ReportFixture, UnitsReachPrinterSetupGroupsBandsAndTheDesigner)
{
    TppDetailBand *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    TppGroup *g = group(QStringLiteral("G1"));
    attachDesigner();
    report->SetUnits(utMillimeters);
    EXPECT_EQ(report->PrinterSetup()->Units(), utMillimeters);
    EXPECT_EQ(g->Units(), utMillimeters);
    EXPECT_EQ(detail->Units(), utMillimeters);
    EXPECT_EQ(designer->messages(PPM_UNITSCHANGE), QStringList{QString::number(utMillimeters)});
}

// Having a pipeline turns AutoStop off, as its data then decides the end. Freeing the pipeline
// must reach the report, which clears its own reference and the group's and turns AutoStop on
// again.
TEST_F(ReportFixture, SettingThePipelineRepointsGroupsAndSetsAutoStop)
{
    auto *p = vcl::make<TstPipeline>(form);
    p->setName(QStringLiteral("ppDBPipeline1"));
    TppGroup *g = group(QStringLiteral("G1"));
    report->SetDataPipeline(p);
    EXPECT_EQ(g->DataPipeline(), p);
    EXPECT_FALSE(report->AutoStop());
    p->free();
    EXPECT_EQ(report->DataPipeline(), nullptr);
    EXPECT_EQ(g->DataPipeline(), nullptr);
    EXPECT_TRUE(report->AutoStop());
}

// The pipeline is set only in the template's database settings, not as the report's data. Its end
// must still clear the reference, or the template would keep a pointer to a freed component.
TEST_F(ReportFixture, ATemplatePipelineThatGoesIsForgotten)
{
    auto *p = vcl::make<TstPipeline>(form);
    p->setName(QStringLiteral("ppDBPipeline1"));
    report->Template()->DatabaseSettings()->SetDataPipeline(p);
    p->free();
    EXPECT_EQ(report->Template()->DatabaseSettings()->DataPipeline(), nullptr);
}

// ---- naming ---------------------------------------------------------------------------------------

struct UserNameCase
{
    // existing holds user names already given to labels in the detail band. The lowest free number
    // is expected, not the highest plus one: with Label1 and Label3 present the next is Label2.
    const char *name;
    QStringList existing;
    const char *expected;
};
const UserNameCase kUserNames[] = {
    {"FillsTheFirstGap", {"Label1", "Label3"}, "Label2"},
    {"NextAfterTheLast", {"Label1", "Label2"}, "Label3"},
    {"FirstWhenNone", {}, "Label1"},
    {"OtherNamesDoNotCount", {"Label2", "Caption1"}, "Label1"},
};
class NewUserName : public ReportFixture, public ::testing::WithParamInterface<UserNameCase>
{
};
TEST_P(NewUserName, IsTheShortClassNameWithTheFirstFreeNumber)
{
    TppDetailBand *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    int n = 0;
    for (const QString &userName : GetParam().existing) {
        auto *label = component<TstLabel>(detail, QStringLiteral("L%1").arg(++n));
        label->SetUserName(userName);
    }
    // The new label is in no band, so it cannot count itself as a used name. The form owns it, but
    // it is freed here, once its class has served to form the name.
    auto *fresh = vcl::make<TstLabel>(form);
    QString name;
    report->GetNewUserName(fresh, name);
    EXPECT_EQ(name, QString::fromLatin1(GetParam().expected));
    fresh->free();
}
INSTANTIATE_TEST_SUITE_P(Report, NewUserName, ::testing::ValuesIn(kUserNames),
                         [](const auto &i) { return std::string(i.param.name); });

// Renaming works by prefix: ppReport1DetailBand1 becomes rptDetailBand1. ppReport10Label1 also
// begins with ppReport1, but the digit after the prefix shows that it belongs to another number,
// so it stays. DetailBand1 lacks the prefix and stays too.
TEST_F(ReportFixture, RenameInDesignRenamesWhatTheReportsNameMadeAndTellsTheDesigner)
{
    TppDetailBand *detail = band<TppDetailBand>(QStringLiteral("ppReport1DetailBand1"));
    auto *plain = band<TppSummaryBand>(QStringLiteral("DetailBand1"));
    auto *longer = component<TstLabel>(detail, QStringLiteral("ppReport10Label1"));
    auto *label = component<TstLabel>(detail, QStringLiteral("ppReport1Label1"));
    attachDesigner();
    report->IncludeState(ppcsDesignControls);
    report->setName(QStringLiteral("rpt"));
    EXPECT_EQ(detail->name(), QStringLiteral("rptDetailBand1"));
    EXPECT_EQ(label->name(), QStringLiteral("rptLabel1"));
    EXPECT_EQ(plain->name(), QStringLiteral("DetailBand1"));
    EXPECT_EQ(longer->name(), QStringLiteral("ppReport10Label1")) << "another report's prefix is left alone";
    EXPECT_EQ(designer->messages(PPM_NAMECHANGE), QStringList{QStringLiteral("rpt")});
    report->ExcludeState(ppcsDesignControls);
}

// ppReport1Label1 would become rptLabel1, a name already taken. The detail band's new name would
// be free, yet it must keep its old one, so clashes have to be found before the first component is
// renamed.
TEST_F(ReportFixture, RenameThatWouldClashRenamesNothing)
{
    TppDetailBand *detail = band<TppDetailBand>(QStringLiteral("ppReport1DetailBand1"));
    auto *label = component<TstLabel>(detail, QStringLiteral("ppReport1Label1"));
    component<TstLabel>(detail, QStringLiteral("rptLabel1"));
    report->IncludeState(ppcsDesignControls);
    EXPECT_THROW(report->setName(QStringLiteral("rpt")), vcl::EComponentError);
    EXPECT_EQ(detail->name(), QStringLiteral("ppReport1DetailBand1"));
    EXPECT_EQ(label->name(), QStringLiteral("ppReport1Label1"));
    report->ExcludeState(ppcsDesignControls);
}

// Most names are asked for in another case than the one they were given, so the search must ignore
// case. A name nobody has gives null instead of an exception.
TEST_F(ReportFixture, FindUserNameLooksAtTheReportBandsComponentsAndGroups)
{
    TppDetailBand *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    detail->SetUserName(QStringLiteral("DetailBand"));
    auto *label = component<TstLabel>(detail, QStringLiteral("L1"));
    label->SetUserName(QStringLiteral("Total"));
    TppGroup *g = group(QStringLiteral("G1"));
    g->SetUserName(QStringLiteral("ByCustomer"));
    EXPECT_EQ(report->FindUserName(QStringLiteral("report")), report);
    EXPECT_EQ(report->FindUserName(QStringLiteral("detailband")), detail);
    EXPECT_EQ(report->FindUserName(QStringLiteral("TOTAL")), label);
    EXPECT_EQ(report->FindUserName(QStringLiteral("ByCustomer")), g);
    EXPECT_EQ(report->FindUserName(QStringLiteral("Nobody")), nullptr);
}

// ---- designer link ----------------------------------------------------------------------------------

TEST_F(ReportFixture, DesignerHearsOfBandsAddedAndRemovedInDesignOnly)
{
    attachDesigner();
    EXPECT_EQ(designer->messages(PPM_DESIGNERSET), QStringList{QStringLiteral("ppReport1")});
    auto *before = band<TppTitleBand>(QStringLiteral("Title"));
    report->IncludeState(ppcsDesignControls);
    auto *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(designer->messages(PPM_BANDADDED), QStringList{QStringLiteral("Detail")});
    // A band freed before the posted message arrives is not announced.
    band<TppSummaryBand>(QStringLiteral("Gone"))->free();
    detail->SetReport(nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(designer->messages(PPM_BANDADDED), QStringList{QStringLiteral("Detail")});
    EXPECT_EQ(designer->messages(PPM_BANDREMOVED), (QStringList{"Gone", "Detail"}));
    detail->free();
    report->ExcludeState(ppcsDesignControls);
    before->SetReport(nullptr);
    EXPECT_EQ(designer->messages(PPM_BANDREMOVED).size(), 2);
    before->free();
}

// Renaming and BeginUpdate both happen while the report prints, so the designer hears of neither.
// EndUpdate comes after printing has ended and is sent. The bulk update flag must be cleared even
// though its start was never announced.
TEST_F(ReportFixture, NoDesignerMessageWhileTheReportServesAPageRequest)
{
    attachDesigner();
    report->SetPrinting(true);
    report->setName(QStringLiteral("rpt"));
    report->BeginUpdate();
    report->SetPrinting(false);
    EXPECT_TRUE(designer->messages(PPM_NAMECHANGE).isEmpty());
    EXPECT_TRUE(designer->messages(PPM_BEGINUPDATE).isEmpty());
    report->EndUpdate();
    EXPECT_EQ(designer->messages(PPM_ENDUPDATE), QStringList{QStringLiteral("rpt")});
    EXPECT_EQ(report->State() & ppcsBulkUpdate, 0);
}

TEST_F(ReportFixture, ChangingTheDesignerTellsTheOldOneThenTheNewOne)
{
    attachDesigner();
    auto *second = vcl::make<RecordingDesigner>();
    report->SetReportDesigner(second);
    EXPECT_EQ(designer->messages(PPM_DESIGNERCHANGING), QStringList{QStringLiteral("ppReport1")});
    EXPECT_TRUE(second->messages(PPM_DESIGNERCHANGING).isEmpty());
    EXPECT_EQ(second->messages(PPM_DESIGNERSET), QStringList{QStringLiteral("ppReport1")});
    // The second designer is not the one TearDown frees, so it is detached and freed here; the
    // report must not go on pointing at it.
    report->SetReportDesigner(nullptr);
    second->free();
}

// With Outer gone, Inner moves from index 1 to 0, so its header and footer are the bands reported
// as moved. The detail band keeps its kind's place and is not mentioned.
TEST_F(ReportFixture, RemovingAGroupTellsTheDesignerOfTheBandsThatMoved)
{
    band<TppDetailBand>(QStringLiteral("Detail"));
    TppGroup *outer = group(QStringLiteral("Outer"));
    group(QStringLiteral("Inner"));
    attachDesigner();
    outer->SetReport(nullptr);
    EXPECT_EQ(designer->messages(PPM_ORDERCHANGE), (QStringList{"InnerHeader", "InnerFooter"}));
    EXPECT_EQ(bandNames(), (QStringList{"InnerHeader", "Detail", "InnerFooter"}));
    outer->free();
}

// ---- events and generation ----------------------------------------------------------------------

TEST_F(ReportFixture, PageLimitStopsTheEngineOnceReached)
{
    int endPages = 0;
    report->OnEndPage.bind([&](vcl::Object *) { ++endPages; });
    report->SetPageLimit(3);
    for (int page = 1; page <= 3; ++page) {
        engine()->SetAbsolutePageNo(page);
        engine()->DoEndPage();
        EXPECT_EQ(engine()->limitsReached, page == 3 ? 1 : 0) << page;
    }
    EXPECT_EQ(endPages, 3);
    report->SetPageLimit(0);
    engine()->SetAbsolutePageNo(9);
    engine()->DoEndPage();
    EXPECT_EQ(engine()->limitsReached, 1);
}

/// Subscribes to the report's events and answers the no-data event through the parameter list.
class Listener : public TppCommunicator
{
    VCL_CLASS(Listener, TppCommunicator)
public:
    // The id is logged for each notification. The answer is written only for the no-data event,
    // and the parameter list is tested first because it may be null. The parameter is found by its
    // name, so its place in the list does not matter.
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override
    {
        inherited::EventNotify(aCommunicator, aEventID, aParams);
        events.append(aEventID);
        if (aEventID == ciReportNoData && aParams)
            aParams->SetParamValue(aParams->IndexOf(QStringLiteral("aShowDialog")), false);
    }
    QList<int> events;
};
VCL_DEFINE_CLASS_NAMED(Listener, "Listener")

TEST_F(ReportFixture, EventsSendTheirNotificationsAndNoDataReadsTheAnswerBack)
{
    auto *listener = vcl::make<Listener>(form);
    // A listener hears the events whose ids are in its set, so they are chosen before it is added
    // to the report.
    for (int id : {ciReportStartPage, ciReportEndColumn, ciReportNoData})
        listener->EventSet().set(id);
    report->AddEventNotify(listener);
    report->DoOnStartPage();
    report->DoOnEndColumn();
    // Both flags are passed by reference and start as true. The listener changes just one of them
    // in the parameter list, so the false must be copied back while the other stays true.
    bool showDialog = true;
    bool addDrawCommand = true;
    report->DoOnNoData(nullptr, showDialog, nullptr, addDrawCommand);
    EXPECT_FALSE(showDialog);
    EXPECT_TRUE(addDrawCommand);
    EXPECT_EQ(listener->events, (QList<int>{ciReportStartPage, ciReportEndColumn, ciReportNoData}));
}

// The new message is string 1023, an empty line and the original text, so the user sees the cause
// as well. FAIL is reached only when nothing was thrown. Reporting the error must also cancel the
// engine.
TEST_F(ReportFixture, PrintErrorWrapsTheMessage)
{
    engine()->SetBusy(true);
    try {
        report->PrintError(vcl::Exception(QStringLiteral("disk full")));
        FAIL();
    } catch (const EPrintError &e) {
        EXPECT_EQ(e.message(), ppLoadStr(1023) + QStringLiteral("\r\n\r\ndisk full"));
    }
    EXPECT_TRUE(engine()->Cancelled());
}

// The first request sets the state that later ones are compared with, so its resets are not
// counted. Changing the orientation may reset the engine by itself; the count is therefore read
// again after the change, and exactly one more reset must come from the request.
TEST_F(ReportFixture, PageRequestAfterAnOrientationChangeStartsOver)
{
    TppPageRequest *request = vcl::make<TppPageRequest>();
    report->PageRequest(report->Publisher(), request);
    EXPECT_EQ(engine()->requests, 1);
    int resets = engine()->resets;
    report->PageRequest(report->Publisher(), request);
    EXPECT_EQ(engine()->resets, resets) << "same setup: the engine goes on";
    report->PrinterSetup()->setOrientation(poLandscape);
    resets = engine()->resets;
    report->PageRequest(report->Publisher(), request);
    EXPECT_EQ(engine()->resets, resets + 1) << "pages of the old orientation are not served again";
    EXPECT_EQ(engine()->Page()->PrinterSetup()->Orientation(), poLandscape);
    EXPECT_FALSE(report->Printing());
    request->free();
}

// The text is checked only at its start and its end, which leaves room for words added in between.
// Printing must be false afterwards: a report that stayed in that state would keep ignoring
// CachePages and send its designer no messages.
TEST_F(ReportFixture, PageRequestFailureBecomesAPrintError)
{
    TppPageRequest *request = vcl::make<TppPageRequest>();
    engine()->failWith = "no paper";
    try {
        report->PageRequest(report->Publisher(), request);
        FAIL();
    } catch (const EPrintError &e) {
        EXPECT_TRUE(e.message().startsWith(ppLoadStr(1023) + QStringLiteral("\r\n\r\n")));
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("no paper")));
    }
    EXPECT_FALSE(report->Printing());
    request->free();
}

TEST_F(ReportFixture, CachePagesIsIgnoredDuringAPageRequest)
{
    report->SetPrinting(true);
    report->SetCachePages(true);
    report->SetPrinting(false);
    EXPECT_FALSE(report->CachePages());
    report->SetCachePages(true);
    EXPECT_TRUE(report->CachePages());
}

// ---- autosearch --------------------------------------------------------------------------------------

/// The autosearch dialog: closes with `answer` once shown; counts the panels it was asked to build.
class AutoSearchDialog : public TppCustomAutoSearchDialog
{
    VCL_CLASS(AutoSearchDialog, TppCustomAutoSearchDialog)
public:
    // The report builds one panel for each criterion; here the size of the field list is taken as
    // their number. The list pointer may be null, which counts as 0.
    void Init() override { panels = AutoSearchFields ? int(AutoSearchFields->size()) : 0; }
    // The report makes and frees the dialog itself, so a test never holds the instance and has to
    // pass the answer in and read the panel count through static members. SetUp resets only
    // panels; answer keeps its value from an earlier test until one sets it.
    static int answer;
    static int panels;

protected:
    // The result is set by a zero timer and not directly, so that the dialog is fully shown and
    // its event loop is running when it is told to close.
    void showEvent(QShowEvent *event) override
    {
        inherited::showEvent(event);
        QTimer::singleShot(0, this, [this] { setModalResult(answer); });
    }
};
VCL_DEFINE_CLASS_NAMED(AutoSearchDialog, "AutoSearchDialog")
int AutoSearchDialog::answer = vcl::mrOk;
int AutoSearchDialog::panels = 0;

class ReportAutoSearch : public ReportFixture
{
protected:
    // Puts the test dialog in place of the one registered now, which may be none; TearDown uses
    // the null to choose between restoring and unregistering. The four handlers write to one list,
    // so a test can check the order of the events and that none fired twice.
    void SetUp() override
    {
        ReportFixture::SetUp();
        m_registered = ppGetFormClass(TppCustomAutoSearchDialog::staticClassInfo());
        ppRegisterFormClass(TppCustomAutoSearchDialog::staticClassInfo(), AutoSearchDialog::staticClassInfo());
        AutoSearchDialog::panels = 0;
        report->setShowAutoSearchDialog(true);
        report->BeforeAutoSearchDialogCreate.bind([this](vcl::Object *) { fired.append(QStringLiteral("before")); });
        report->AfterAutoSearchDialogCreate.bind([this](vcl::Object *) { fired.append(QStringLiteral("after")); });
        report->OnAutoSearchDialogClose.bind([this](vcl::Object *) { fired.append(QStringLiteral("close")); });
        report->OnGetAutoSearchValues.bind([this](vcl::Object *) { fired.append(QStringLiteral("values")); });
    }
    void TearDown() override
    {
        // The program's own dialog comes back for the tests that follow in this process.
        if (m_registered)
            ppRegisterFormClass(TppCustomAutoSearchDialog::staticClassInfo(), *m_registered);
        else
            ppUnRegisterFormClass(&TppCustomAutoSearchDialog::staticClassInfo());
        ReportFixture::TearDown();
    }
    QStringList fired;

private:
    const vcl::ClassInfo *m_registered = nullptr;
};

// With nothing to ask, the answer is true and the job goes on. Neither the close event nor the one
// for values fires, as no dialog was ever open.
TEST_F(ReportAutoSearch, WithoutCriteriaNoDialogShowsButBothCreateEventsFire)
{
    EXPECT_TRUE(report->DisplayAutoSearchDialog());
    EXPECT_EQ(fired, (QStringList{"before", "after"}));
    EXPECT_EQ(report->AutoSearchDialog(), nullptr);
}

struct DialogCase
{
    const char *name;
    int answer;
    bool result;
    QStringList fired;
};
// OK fires the values event before the close event, so handlers can still read the dialog's input.
// Cancel skips the values but still closes, and the false result tells the caller to stop.
const DialogCase kDialogs[] = {
    {"OkReadsTheValues", vcl::mrOk, true, {"before", "after", "values", "close"}},
    {"CancelStops", vcl::mrCancel, false, {"before", "after", "close"}},
};
class AutoSearchAnswer : public ReportAutoSearch, public ::testing::WithParamInterface<DialogCase>
{
};
TEST_P(AutoSearchAnswer, DecidesWhetherToGoOn)
{
    report->CreateAutoSearchCriteria(QStringLiteral("Customers"), QStringLiteral("Name"), soEqual, QStringLiteral("A"),
                                     false);
    AutoSearchDialog::answer = GetParam().answer;
    EXPECT_EQ(report->DisplayAutoSearchDialog(), GetParam().result);
    EXPECT_EQ(AutoSearchDialog::panels, 1);
    EXPECT_EQ(fired, GetParam().fired);
    EXPECT_EQ(report->AutoSearchDialog(), nullptr);
}
INSTANTIATE_TEST_SUITE_P(Report, AutoSearchAnswer, ::testing::ValuesIn(kDialogs),
                         [](const auto &i) { return std::string(i.param.name); });

// Cancelling must end Print before BeforePrint fires. Each dialog event appears once, which would
// not hold if the dialog were closed or freed on two paths.
TEST_F(ReportAutoSearch, PrintCancelledInTheDialogPrintsNothingAndFreesTheDialogOnce)
{
    report->CreateAutoSearchCriteria(QStringLiteral("Customers"), QStringLiteral("Name"), soEqual, QString(), false);
    int printed = 0;
    report->BeforePrint.bind([&](vcl::Object *) { ++printed; });
    AutoSearchDialog::answer = vcl::mrCancel;
    report->Print();
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(report->AutoSearchDialog(), nullptr);
    EXPECT_EQ(fired, (QStringList{"before", "after", "close"}));
}

// The form owns the criteria, but the report is their parent and gives them their order. A search
// must match pipeline and field together and ignores case: Orders with Name finds nothing,
// although both words occur. Freeing the first criterion moves the second to index 0.
TEST_F(ReportAutoSearch, CriteriaAreChildrenOfTheReportFoundByPipelineAndField)
{
    auto *listener = vcl::make<Listener>(form);
    listener->EventSet().set(ciReportAutoSearchFieldCreate);
    report->AddEventNotify(listener);
    TppAutoSearchField *first = report->CreateAutoSearchCriteria(QStringLiteral("Customers"), QStringLiteral("Name"),
                                                                 soLike, QStringLiteral("Li"), true);
    TppAutoSearchField *second = report->CreateAutoSearchCriteria(QStringLiteral("Orders"), QStringLiteral("No"),
                                                                  soEqual, QStringLiteral("7"), false);
    EXPECT_EQ(listener->events, (QList<int>{ciReportAutoSearchFieldCreate, ciReportAutoSearchFieldCreate}));
    EXPECT_EQ(report->AutoSearchFieldCount(), 2);
    EXPECT_EQ(first->owner(), form);
    EXPECT_EQ(first->Parent(), report);
    EXPECT_TRUE(first->Mandatory());
    EXPECT_EQ(report->AutoSearchCriteriaByName(QStringLiteral("orders"), QStringLiteral("NO")), second);
    EXPECT_EQ(report->AutoSearchCriteriaByName(QStringLiteral("Orders"), QStringLiteral("Name")), nullptr);
    first->free();
    EXPECT_EQ(report->AutoSearchFieldCount(), 1);
    EXPECT_EQ(report->AutoSearchFields(0), second);
}

// ---- Transfer -------------------------------------------------------------------------------------

TEST_F(ReportFixture, TransferMovesContentAndCopiesEveryStoredSetting)
{
    auto *other = vcl::make<vcl::Component>();
    auto *source = vcl::make<TppReport>(other);
    source->setName(QStringLiteral("Source"));
    auto *title = vcl::make<TppTitleBand>(other);
    title->setName(QStringLiteral("SrcTitle"));
    title->SetReport(source);
    auto *detail = vcl::make<TppDetailBand>(other);
    detail->setName(QStringLiteral("SrcDetail"));
    detail->SetReport(source);
    auto *g = vcl::make<TppGroup>(other);
    g->setName(QStringLiteral("SrcGroup"));
    g->SetReport(source);
    auto *header = vcl::make<TppGroupHeaderBand>(other);
    header->setName(QStringLiteral("SrcGroupHeader"));
    header->SetGroup(g);
    source->SetColumns(2);
    source->SetPageLimit(7);
    source->SetPassSetting(psTwoPass);
    source->setModalPreview(false);
    source->setSavePrinterSetup(true);
    source->SetCachePages(true);
    source->Template()->SetSaveTo(stDatabase);
    source->Template()->SetFormat(ftASCII);
    source->Template()->DatabaseSettings()->SetName(QStringLiteral("r1"));
    // The handler does nothing. It is bound only so that the test can see that assigned events are
    // copied along with the settings.
    source->OnStartPage.bind([](vcl::Object *) {});

    band<TppSummaryBand>(QStringLiteral("OldSummary"));
    attachDesigner();
    report->Transfer(source);

    EXPECT_EQ(bandNames(), (QStringList{"SrcTitle", "ppColumnHeaderBand1", "SrcGroupHeader", "SrcDetail",
                                        "ppColumnFooterBand1"}));
    EXPECT_EQ(form->findComponent(QStringLiteral("OldSummary")), nullptr);
    EXPECT_EQ(detail->owner(), form);
    EXPECT_EQ(g->owner(), form);
    EXPECT_EQ(g->Report(), report);
    EXPECT_EQ(source->BandCount(), 0);
    EXPECT_EQ(source->GroupCount(), 0);
    EXPECT_EQ(report->Columns(), 2);
    EXPECT_EQ(report->PageLimit(), 7);
    EXPECT_EQ(report->PassSetting(), psTwoPass);
    EXPECT_FALSE(report->ModalPreview());
    EXPECT_TRUE(report->SavePrinterSetup());
    EXPECT_TRUE(report->CachePages());
    EXPECT_EQ(report->Template()->SaveTo(), stDatabase);
    EXPECT_EQ(report->Template()->Format(), ftASCII);
    EXPECT_EQ(report->Template()->DatabaseSettings()->Name(), QStringLiteral("r1"));
    EXPECT_TRUE(report->OnStartPage.isAssigned());
    EXPECT_EQ(report->ReportDesigner(), designer) << "the designer is attached again";
    // The first of the two messages comes from attachDesigner, the second from attaching the
    // designer again after the transfer.
    EXPECT_EQ(designer->messages(PPM_DESIGNERSET).size(), 2);
    // Frees the emptied source with its owner. The moved bands and the group belong to the form by
    // now, so they survive this.
    other->free();
}

// A producer has no bands, so the copy must stop at the settings both classes share. The report's
// own detail band stays, while in a transfer between reports the old bands go.
TEST_F(ReportFixture, TransferFromAProducerCopiesOnlyTheProducersPart)
{
    band<TppDetailBand>(QStringLiteral("Detail"));
    auto *producer = vcl::make<TppProducer>();
    producer->setModalPreview(false);
    report->Transfer(producer);
    EXPECT_FALSE(report->ModalPreview());
    EXPECT_EQ(bandNames(), QStringList{QStringLiteral("Detail")});
    producer->free();
}

// ---- columns ----------------------------------------------------------------------------------------

struct ColumnCase
{
    // columnsBefore is always applied first. Then either the count or the width is set, and -1 in
    // columnsSet chooses the width. Count and width must agree afterwards, whichever of them was
    // given.
    const char *name;
    int columnsBefore;
    int columnsSet;     // -1: set the width instead
    float widthInches;  // for a width
    int columns;
    int mmWidth;        // -1: printable width / columns
};
// Letter paper with 6350 margins: printable 203200.
const ColumnCase kColumns[] = {
    {"ZeroColumnsStoreOne", 1, 0, 0, 1, 203200},
    {"NegativeColumnsStoreOne", 1, -3, 0, 1, 203200},
    {"ThreeColumnsDivideTheWidth", 1, 3, 0, 3, 67733},
    {"ZeroWidthOnThreeColumnsGivesOne", 3, -1, 0.0f, 1, 203200},
    {"WidthFittingThreeTimesLeavesThree", 4, -1, 2.5f, 3, 63500},
    {"WidthBeyondThePageIsClamped", 2, -1, 20.0f, 1, 203200},
};
class ColumnLayout : public ReportFixture, public ::testing::WithParamInterface<ColumnCase>
{
};
TEST_P(ColumnLayout, CountAndWidthFollowThePrintableWidth)
{
    const ColumnCase &c = GetParam();
    band<TppDetailBand>(QStringLiteral("Detail"));
    report->SetColumns(c.columnsBefore);
    if (c.columnsSet != -1)
        report->SetColumns(c.columnsSet);
    else
        report->SetColumnWidth(c.widthInches);
    EXPECT_EQ(report->Columns(), c.columns);
    EXPECT_EQ(report->mmColumnWidth(), c.mmWidth);
}
INSTANTIATE_TEST_SUITE_P(Report, ColumnLayout, ::testing::ValuesIn(kColumns),
                         [](const auto &i) { return std::string(i.param.name); });

// The report already has a column header, so only the footer is made, and going from two to three
// columns adds nothing. Back at one column both column bands go, including the one the report did
// not make itself.
TEST_F(ReportFixture, ColumnBandsAreMadeOnceAndGoWithTheLastColumn)
{
    band<TppDetailBand>(QStringLiteral("Detail"));
    band<TppColumnHeaderBand>(QStringLiteral("OwnColumnHeader"));
    report->SetColumns(2);
    EXPECT_EQ(bandNames(), (QStringList{"OwnColumnHeader", "Detail", "ppColumnFooterBand1"}))
        << "a report that has a column band keeps it and gets no second one";
    report->SetColumns(3);
    EXPECT_EQ(report->BandCount(), 3);
    report->SetColumns(1);
    EXPECT_EQ(bandNames(), QStringList{QStringLiteral("Detail")});
    EXPECT_EQ(report->mmColumnWidth(), 203200) << "one column prints over the whole width";
}

// Both column bands hold a component, yet the warning is shown once for the two. After Cancel the
// count, the bands and the width must all be as before: 203200 / 2 = 101600. The second call
// answers OK, and then the bands go with their components.
TEST_F(ReportFixture, LeavingColumnsWithComponentsAsksAndCancelKeepsThem)
{
    TppDetailBand *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    report->SetColumns(2);
    component<TstLabel>(report->GetBand(btColumnHeader, 0), QStringLiteral("H1"));
    component<TstLabel>(report->GetBand(btColumnFooter, 0), QStringLiteral("F1"));
    (void)detail;
    attachDesigner();
    answerWarnings(vcl::mrCancel);
    report->SetColumns(1);
    EXPECT_EQ(warnings, QStringList{ppLoadStr(293)});
    EXPECT_EQ(report->Columns(), 2);
    EXPECT_EQ(report->mmColumnWidth(), 101600);
    EXPECT_EQ(report->BandCount(), 3);
    answerWarnings(vcl::mrOk);
    report->SetColumns(1);
    EXPECT_EQ(report->Columns(), 1);
    EXPECT_EQ(report->BandCount(), 1);
}

// Six inches is 152400, or 139700 inside two margins of 6350, so a component at 150000 lies beyond
// the new page. Cancel has to restore the old width of 215900 in the page definition as well. The
// same width is then set again and accepted.
TEST_F(ReportFixture, ANarrowerPageAsksBeforeDroppingComponentsBeyondIt)
{
    TppDetailBand *detail = band<TppDetailBand>(QStringLiteral("Detail"));
    auto *far = component<TstLabel>(detail, QStringLiteral("Far"));
    far->SetmmLeft(150000);
    attachDesigner();
    answerWarnings(vcl::mrCancel);
    report->PrinterSetup()->setPaperWidth(6.0f);
    EXPECT_EQ(warnings, QStringList{ppLoadStr(328)});
    EXPECT_EQ(report->GetPageDef()->mmWidth(), 215900) << "refused: the page stays";
    EXPECT_EQ(detail->ObjectCount(), 1);
    answerWarnings(vcl::mrOk);
    report->PrinterSetup()->setPaperWidth(6.0f);
    EXPECT_EQ(report->GetPageDef()->mmWidth(), 152400);
    EXPECT_EQ(detail->ObjectCount(), 0) << "the component beyond the page went";
}

// The list given in is copied, as it can be freed right after the call. 4 inches are stored as 4 *
// 25400 = 101600, and in millimeters they show as 101.6. The shown list is fetched again after the
// units change, and is compared as a number so that its formatting does not matter.
TEST_F(ReportFixture, ColumnPositionsShowInUnitsAndAreStoredInThousandths)
{
    vcl::StringList *shown = report->ColumnPositions();
    auto *positions = vcl::make<vcl::StringList>();
    positions->add(QStringLiteral("0"));
    positions->add(QStringLiteral("4"));
    report->SetColumnPositions(positions);
    positions->free();
    EXPECT_EQ(report->StoredColumnPositions()->string(1), QStringLiteral("101600"));
    report->SetUnits(utMillimeters);
    shown = report->ColumnPositions();
    EXPECT_EQ(shown->string(1).toDouble(), 101.6);
}

// ---- child reports ---------------------------------------------------------------------------------

class ChildReports : public ReportFixture
{
protected:
    // Builds two levels: the detail band holds Sub1, whose child report has a detail band of its
    // own that holds Sub2. The outer level must be complete first, because the inner band needs
    // outer->child to exist.
    void SetUp() override
    {
        ReportFixture::SetUp();
        detail = band<TppDetailBand>(QStringLiteral("Detail"));
        outer = addSubReport(detail, QStringLiteral("Sub1"));
        childDetail = band<TppDetailBand>(QStringLiteral("ChildDetail"), outer->child);
        inner = addSubReport(childDetail, QStringLiteral("Sub2"));
    }
    // SetParent ties the child report to its component, which offers it as child from then on.
    // SetParentReport names the report above it, found through the band, so the band must already
    // belong to a report.
    TstSubReportComponent *addSubReport(TppBand *aBand, const QString &aName)
    {
        auto *sub = component<TstSubReportComponent>(aBand, aName);
        auto *child = vcl::make<TppChildReport>(form);
        child->setName(aName + QStringLiteral("Report"));
        child->SetParent(sub);
        child->SetParentReport(static_cast<TppCustomReport *>(static_cast<TppBand *>(aBand)->Report()->ReportProducer()));
        return sub;
    }
    TppDetailBand *detail = nullptr;
    TppDetailBand *childDetail = nullptr;
    TstSubReportComponent *outer = nullptr;
    TstSubReportComponent *inner = nullptr;
};

TEST_F(ChildReports, FollowTheirMainReport)
{
    TppCustomReport *child = outer->child;
    TppCustomReport *grandChild = inner->child;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->MainReport(), report);
    EXPECT_EQ(grandChild->MainReport(), report);

    // GetChildReports answers one level and finds Sub1's report alone. GetSubReports goes down
    // through the levels and lists the inner report after the outer one.
    QList<TppChildReportEntry> direct;
    report->GetChildReports(direct);
    ASSERT_EQ(direct.size(), 1);
    EXPECT_EQ(direct.at(0).Report, child);
    QList<TppChildReportEntry> all;
    report->GetSubReports(all);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(1).Report, grandChild);

    attachDesigner();
    EXPECT_EQ(grandChild->ReportDesigner(), designer);

    // Settings made on the innermost report travel up: the change mark, the engine state and the
    // reset must all reach the main report, two levels above.
    grandChild->SetModified(true);
    EXPECT_TRUE(report->Modified());

    grandChild->IncludeEngineState(esSubReportPrint);
    EXPECT_TRUE(engine()->EngineState() & esSubReportPrint);

    const int resets = engine()->resets;
    grandChild->Reset();
    EXPECT_EQ(engine()->resets, resets + 1) << "a child report resets its main report";

    // Cancelling a child reaches parents that are child reports, never the report's own Cancel.
    grandChild->Cancel();
    EXPECT_TRUE(grandChild->Engine()->Cancelled());
    EXPECT_TRUE(child->Engine()->Cancelled());
    EXPECT_FALSE(report->JobCancelled());

    // The key holds one count for each level, starting with the report's own and going outward.
    // Each is padded to eight characters and closed by a bar, so a count of 2 inside a count of 1
    // gives the two fields compared here.
    QString key;
    inner->count = 2;
    outer->count = 1;
    grandChild->GetReportKey(key);
    EXPECT_EQ(key, QStringLiteral("       2|       1|"));
    report->SetReportDesigner(nullptr);
}

TEST_F(ChildReports, ActivationReachesEveryChildReport)
{
    report->Activate();
    EXPECT_TRUE(report->Active());
    EXPECT_TRUE(outer->child->Active());
    EXPECT_TRUE(inner->child->Active());
    report->Deactivate();
    EXPECT_FALSE(report->Active());
    EXPECT_FALSE(inner->child->Active());
}

TEST_F(ChildReports, AChildReportLoadsItsTemplateAndStaysInItsSubreport)
{
    TppCustomReport *child = outer->child;
    auto *t = static_cast<TppTemplate *>(child->Template());
    t->SetFormat(ftASCII);
    vcl::MemoryStream saved;
    t->SaveToStream(saved);
    // The first pass loads the whole template, the second one cut off in the middle, which must
    // throw. Both have to leave the same child object in the same subreport with its one band, so
    // a failed load may not leave a half-replaced report behind.
    for (const QByteArray &bytes : {saved.bytes(), saved.bytes().left(saved.size() / 2)}) {
        vcl::MemoryStream in(bytes);
        in.setPosition(0);
        if (bytes.size() == saved.size())
            t->LoadFromStream(in);
        else
            EXPECT_ANY_THROW(t->LoadFromStream(in));
        EXPECT_EQ(child->Parent(), outer);
        EXPECT_EQ(outer->ChildCount(), 1);
        EXPECT_EQ(outer->child, child);
        EXPECT_EQ(child->MainReport(), report);
        EXPECT_EQ(child->BandCount(), 1);
    }
}

// Taking over a setup equal to the parent's keeps the link to it. Once the child's own orientation
// differs and PrinterSetupChanged is called, the subreport's flag must go off.
TEST_F(ChildReports, AChildWithItsOwnPrinterSetupStopsFollowingTheParents)
{
    auto *child = static_cast<TppChildReport *>(outer->child);
    child->SetPrinterSetup(report->PrinterSetup());
    EXPECT_TRUE(outer->parentPrinterSetup);
    child->PrinterSetup()->setOrientation(poLandscape);
    child->PrinterSetupChanged();
    EXPECT_FALSE(outer->parentPrinterSetup);
}

// ---- streaming ---------------------------------------------------------------------------------------

/// Converts between the text and the binary form as templates are stored.
QByteArray toBinary(const QByteArray &aText)
{
    vcl::MemoryStream text;
    text.write(aText.constData(), aText.size());
    text.setPosition(0);
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(text, binary);
    return binary.bytes();
}

QByteArray toText(const QByteArray &aBinary)
{
    vcl::MemoryStream binary;
    binary.write(aBinary.constData(), aBinary.size());
    binary.setPosition(0);
    vcl::MemoryStream text;
    vcl::objectBinaryToText(binary, text);
    return text.bytes();
}

class Streaming : public ReportFixture
{
protected:
    // copy is still null if a test never read anything. It is a form apart from the fixture's own
    // and is freed before the base class clears up.
    void TearDown() override
    {
        if (copy)
            copy->free();
        ReportFixture::TearDown();
    }
    /// Reads aBinary into a fresh form and writes that form back.
    QByteArray roundTrip(const QByteArray &aBinary)
    {
        copy = vcl::make<TstForm>();
        vcl::MemoryStream in;
        in.write(aBinary.constData(), aBinary.size());
        in.setPosition(0);
        vcl::Reader(in).readRootComponent(copy);
        vcl::MemoryStream out;
        vcl::Writer(out).writeRootComponent(copy);
        return out.bytes();
    }
    QByteArray write(vcl::Component *aRoot)
    {
        vcl::MemoryStream out;
        vcl::Writer(out).writeRootComponent(aRoot);
        return out.bytes();
    }
    TstForm *copy = nullptr;
};

TEST_F(Streaming, TheShellsReportConvertsAndWritesBackItsStoredValues)
{
    // The fixture's own report is not needed, as everything is read into a fresh form. The pointer
    // is cleared so that a later use cannot touch the freed object.
    report->free();
    report = nullptr;
    const QByteArray stored = testsupport::readData(QStringLiteral("report/shell-report-5.0.txt"));
    const QByteArray expected = testsupport::readData(QStringLiteral("report/shell-report-6.02.txt"));
    // The stored text is made binary, read, written and turned back into text. Comparing text and
    // not bytes makes a difference readable in the failure message.
    const QByteArray written = toText(roundTrip(toBinary(stored)));
    EXPECT_EQ(QString::fromLatin1(written), QString::fromLatin1(expected));
    auto *read = dynamic_cast<TppReport *>(copy->findComponent(QStringLiteral("ppReport1")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Version(), QStringLiteral("6.02"));
    EXPECT_EQ(read->Template()->DatabaseSettings()->DataPipeline(), copy->findComponent(QStringLiteral("ppDBPipeline1")));
    EXPECT_EQ(read->PrinterSetup()->PaperName(), QStringLiteral("信纸"));
    EXPECT_EQ(read->GetPageDef()->mmHeight(), 279401);
}

// Builds a report that uses most stored parts, including names and texts outside Latin letters,
// and writes it. The binary form must come back byte for byte, and so must the text form. The
// objects checked further down come from the second reading, the one that went through text.
TEST_F(Streaming, AReportWithGroupsTitleSummaryAndPageStyleRoundTripsInBothForms)
{
    auto *p = vcl::make<TstPipeline>(form);
    p->setName(QStringLiteral("ppDBPipeline1"));
    band<TppTitleBand>(QStringLiteral("ppTitleBand1"));
    band<TppHeaderBand>(QStringLiteral("ppHeaderBand1"));
    TppDetailBand *detail = band<TppDetailBand>(QStringLiteral("ppDetailBand1"));
    component<TstLabel>(detail, QStringLiteral("ppLabel1"))->setCaption(QStringLiteral("金额"));
    band<TppSummaryBand>(QStringLiteral("ppSummaryBand1"));
    band<TppPageStyle>(QStringLiteral("ppPageStyle1"));
    TppGroup *g1 = group(QStringLiteral("ppGroup1"));
    g1->SetBreakName(QStringLiteral("Customer"));
    g1->SetNewPage(true);
    g1->SetmmNewPageThreshold(25400);
    TppGroup *g2 = group(QStringLiteral("ppGroup2"));
    g2->SetKeepTogether(true);
    report->SetDataPipeline(p);
    g2->SetBreakName(QStringLiteral("Order"));
    report->SetPassSetting(psTwoPass);
    report->Template()->SetFormat(ftASCII);
    report->CreateAutoSearchCriteria(QStringLiteral("ppDBPipeline1"), QStringLiteral("Customer"), soEqual,
                                     QStringLiteral("北京"), true);

    // Each form read and written again gives the same bytes. (Between the forms a whole float
    // such as a paper height of 11 becomes an integer, as the text form has always stored it.)
    const QByteArray binary = write(form);
    EXPECT_EQ(roundTrip(binary), binary);
    const QByteArray text = toText(binary);
    // Frees the form of the first round trip before the next one replaces the pointer.
    copy->free();
    copy = nullptr;
    EXPECT_EQ(QString::fromLatin1(toText(roundTrip(toBinary(text)))), QString::fromLatin1(text));

    auto *read = dynamic_cast<TppReport *>(copy->findComponent(QStringLiteral("ppReport1")));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GroupCount(), 2);
    EXPECT_EQ(read->Groups(0)->BreakName(), QStringLiteral("Customer"));
    EXPECT_EQ(read->Groups(1)->DataPipeline(), copy->findComponent(QStringLiteral("ppDBPipeline1")));
    EXPECT_EQ(read->DataPipeline(), copy->findComponent(QStringLiteral("ppDBPipeline1")));
    EXPECT_TRUE(read->Groups(1)->KeepTogether());
    ASSERT_EQ(read->AutoSearchFieldCount(), 1);
    EXPECT_EQ(read->AutoSearchFields(0)->SearchExpression(), QStringLiteral("北京"));
    // Bands must come back sorted although they are stored as separate objects: the header of
    // ppGroup1 stands outside that of ppGroup2, and the footers run the other way.
    EXPECT_EQ(bandNames(read), (QStringList{"ppTitleBand1", "ppHeaderBand1", "ppGroup1Header", "ppGroup2Header",
                                            "ppDetailBand1", "ppGroup2Footer", "ppGroup1Footer", "ppSummaryBand1",
                                            "ppPageStyle1"}));
    for (const char *line : {"    DataPipelineName = 'ppDBPipeline1'\r\n", "      mmNewPageThreshold = 25400\r\n",
                             "      object ppGroup1Header: TppGroupHeaderBand\r\n", "    mmColumnWidth = 0\r\n"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
}

// Loads a template with obsolete properties and checks the values they are turned into. Nothing
// here compares written bytes; the round trip serves only to read the file into copy. The report
// must count as modified, since it no longer equals what is stored.
TEST_F(Streaming, OldTemplatesConvert)
{
    report->free();
    report = nullptr;
    const QByteArray stored = testsupport::readData(QStringLiteral("report/report-1.0-landscape-group.txt"));
    roundTrip(toBinary(stored));
    auto *read = dynamic_cast<TppReport *>(copy->findComponent(QStringLiteral("ppReport1")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->PrinterSetup()->Orientation(), poLandscape) << "below 1270 the obsolete Orientation holds";
    // The paper was stored in the report's units, portrait; landscape then exchanges the sides.
    EXPECT_EQ(read->GetPageDef()->mmWidth(), 297000);
    EXPECT_EQ(read->GetPageDef()->mmHeight(), 210000);
    EXPECT_FALSE(read->AutoStop());
    EXPECT_EQ(read->PassSetting(), psTwoPass);
    EXPECT_EQ(read->Units(), utMillimeters) << "RulerUnits utMillimeters";
    EXPECT_EQ(read->PageLimit(), 4) << "NoDataPages";
    EXPECT_EQ(read->StoredColumnPositions()->string(0), QStringLiteral("0"));
    EXPECT_EQ(read->StoredColumnPositions()->string(1), QStringLiteral("100000"));
    EXPECT_EQ(read->StoredColumnPositions()->string(2), QString()) << "not a number";
    ASSERT_EQ(read->GroupCount(), 1);
    TppGroup *g = read->Groups(0);
    EXPECT_EQ(g->BreakName(), QStringLiteral("CustNo")) << "FieldName below 1270";
    EXPECT_TRUE(g->NewColumn());
    EXPECT_FALSE(g->ReprintOnSubsequentPage());
    EXPECT_FALSE(g->ReprintOnSubsequentColumn());
    EXPECT_EQ(g->mmNewPageThreshold(), 10000);
    EXPECT_EQ(g->mmNewColumnThreshold(), 10000);
    EXPECT_TRUE(read->Modified());
}

TEST_F(ReportFixture, TheTemplateTakesTheReportsLanguageForItsDialogs)
{
    // Templates name their report's template by class when they are read back.
    EXPECT_EQ(vcl::ClassRegistry::getClass("TppReportTemplate"), &TppReportTemplate::staticClassInfo());
    auto *storage = dynamic_cast<TppTemplate *>(report->Template());
    ASSERT_NE(storage, nullptr);
    // Setting the index alone is not what the test relies on: LanguageChanged follows, and only
    // then is the template expected to show the same index.
    report->setLanguageIndex(2);
    report->LanguageChanged();
    EXPECT_EQ(storage->LanguageIndex(), 2);
}

} // namespace
