// tests/components/ppReport_RandomLayoutsTest.cpp
// Seeded random layouts (RandomLayouts.h) held to the engine's oracles:
// - pages made again: every page shown in the preview after a sequence of moves, received by a
//   second device or printed from the preview reads as the full run's page (PageRemakeOracle.h);
// - printed again: after a sequence of prints, Reset, ReleaseDataPipelines, pipelines or datasets
//   closed, templates saved and read back, changes and objects freed between prints or by a handler
//   during one, a second report on the form printed over the same pipelines in between, the report
//   prints what a fresh report built directly in that state prints (and so does the second);
// - read back: the layout saved as text and as binary, into a stream and into a row of the
//   database, and its text converted to binary as the converter converts it, read back prints the
//   pages it printed before;
// - printed whole: the first print ends, puts every text on its page's body, prints every record
//   once (and each row of the detail's child and section lists once a record, of their details
//   once, of a page style's section once), gives every page of the report's own its page header
//   with a number from 1, numbers no page past its count, prints no band over another and its
//   records in reading order (remake::BandPrints);
// - kept: a print leaves the layout as it was (the saved text of the templates after each kind of
//   print and page move equals the text before).
// Every run has a time limit, and the tests run under AddressSanitizer. The fixed seeds and rows
// below run in every test run; FOLIONEX_SOAK_* run any range of seeds and shrink what fails (see
// the README's developer section).
#include "tests/components/PageRemakeOracle.h"
#include "tests/components/RandomLayouts.h"

#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"
#include "core/ppBandKinds.h"
#include "core/ppClass.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "output/ppDrwCmd.h"
#include "output/ppEngine.h"
#include "output/ppViewr.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

using randomlayouts::Built;
using randomlayouts::LayoutSpec;

/// The layouts table in a text column of the PostgreSQL test server (a schema of the test
/// program's own), made on first use; null without the server. LayoutsOverSqlite lets it go.
class LayoutsOverPostgres
{
public:
    static vcl::db::SqlConnection *connection()
    {
        if (!s_made) {
            s_made = true;
            s_instance = new LayoutsOverPostgres;
        }
        return s_instance->m_connection;
    }
    static void release()
    {
        delete s_instance;
        s_instance = nullptr;
        s_made = false;
    }
    ~LayoutsOverPostgres()
    {
        if (m_connection && m_connection->connected())
            QSqlQuery(m_connection->database()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
        if (m_owner)
            m_owner->free();
    }

private:
    LayoutsOverPostgres()
    {
        const QString init = testsupport::postgresInitString();
        if (init.isEmpty())
            return;
        m_owner = vcl::make<vcl::Component>();
        m_connection = vcl::make<vcl::db::SqlConnection>(m_owner);
        m_connection->setConnectionString(init);
        m_connection->open();
        m_schema = QStringLiteral("layouts_%1").arg(QCoreApplication::applicationPid());
        QSqlQuery q(m_connection->database());
        for (const QString &statement :
             {QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema), QStringLiteral("CREATE SCHEMA %1").arg(m_schema),
              QStringLiteral("SET search_path TO %1").arg(m_schema),
              QStringLiteral("CREATE TABLE layouts (id SERIAL PRIMARY KEY, name VARCHAR(40), body TEXT)")})
            if (!q.exec(statement))
                ADD_FAILURE() << statement.toStdString() << ": " << q.lastError().text().toStdString();
    }
    static inline LayoutsOverPostgres *s_instance = nullptr;
    static inline bool s_made = false;
    vcl::Component *m_owner = nullptr;
    vcl::db::SqlConnection *m_connection = nullptr;
    QString m_schema;
};

/// The database every layout of a test program runs over, made once.
class LayoutsOverSqlite : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_owner = vcl::make<vcl::Component>();
        s_database = new randomlayouts::LayoutDatabase(s_owner);
        QSqlQuery q(s_database->connection()->database());
        if (!q.exec(QStringLiteral("CREATE TABLE layouts (id INTEGER PRIMARY KEY, name VARCHAR(40), body BLOB)")))
            ADD_FAILURE() << q.lastError().text().toStdString();
    }
    static void TearDownTestSuite()
    {
        LayoutsOverPostgres::release();
        delete s_database;
        s_database = nullptr;
        s_owner->free();
        s_owner = nullptr;
    }
    static vcl::db::SqlConnection *connection() { return s_database->connection(); }

private:
    static inline vcl::Component *s_owner = nullptr;
    static inline randomlayouts::LayoutDatabase *s_database = nullptr;
};

// ---- the oracles -----------------------------------------------------------------------------------------

/// Pages made again: see PageRemakeOracle.h.
QStringList pagesMadeAgain(const LayoutSpec &aSpec)
{
    remake::PreviewSession session([&aSpec](const randomlayouts::Expanded &aExpanded, const QString &aPrinter) {
        return randomlayouts::build(aSpec, LayoutsOverSqlite::connection(), aPrinter, aExpanded);
    });
    return session.pagesMadeAgain(aSpec.moves);
}

/// Where two runs part; empty when they give the same pages and stop alike (with the same error,
/// or with aSameErrorText false with some error both). A run that did not end says only that.
QStringList sameRun(const QString &aWhat, const remake::Run &aRun, const remake::Run &aExpected, bool aSameErrorText = true)
{
    QStringList parted;
    const QLatin1String endless("the run did not end");
    if (aRun.error.startsWith(endless) || aExpected.error.startsWith(endless)) {
        if (aRun.error.startsWith(endless))
            parted << QStringLiteral("%1: %2").arg(aWhat, aRun.error);
        if (aExpected.error.startsWith(endless))
            parted << QStringLiteral("%1: the fresh report's %2").arg(aWhat, aExpected.error.mid(4));
        return parted;
    }
    if (aSameErrorText ? aRun.error != aExpected.error : aRun.error.isEmpty() != aExpected.error.isEmpty())
        parted << QStringLiteral("%1: stopped with \"%2\" where the fresh report's stops with \"%3\"")
                      .arg(aWhat, aRun.error, aExpected.error);
    if (qEnvironmentVariableIsSet("FOLIONEX_SOAK_PAGES"))
        std::printf("%s:\n%s\nfresh:\n%s\n", qPrintable(aWhat), qPrintable(aRun.pages.join(QStringLiteral("\n"))),
                    qPrintable(aExpected.pages.join(QStringLiteral("\n"))));
    if (aRun.pages.size() != aExpected.pages.size())
        parted << QStringLiteral("%1: %2 pages where the fresh report prints %3")
                      .arg(aWhat)
                      .arg(aRun.pages.size())
                      .arg(aExpected.pages.size());
    for (int i = 0; i < aRun.pages.size() && i < aExpected.pages.size(); ++i)
        if (const auto same = remake::samePage(aRun.pages[i], aExpected.pages[i]); !same) {
            parted << QStringLiteral("%1, page %2: %3").arg(aWhat).arg(i + 1).arg(QString::fromStdString(same.message()));
            break;
        }
    return parted;
}

/// Writes aReport's template in aFormat into a row of the layouts table on aConnection and reads
/// it back.
void throughARow(TppReport *aReport, TppFormatType aFormat, int aRow,
                 vcl::db::SqlConnection *aConnection = LayoutsOverSqlite::connection())
{
    TppDBPipeline *rows = testsupport::makePipeline(aReport->owner(), aConnection,
                                                    QStringLiteral("plLayouts%1").arg(aRow),
                                                    QStringLiteral("select * from layouts"));
    auto *storage = static_cast<TppTemplate *>(aReport->Template());
    storage->SetSaveTo(stDatabase);
    storage->SetFormat(aFormat);
    storage->DatabaseSettings()->SetDataPipeline(rows);
    storage->DatabaseSettings()->SetNameField(QStringLiteral("name"));
    storage->DatabaseSettings()->SetTemplateField(QStringLiteral("body"));
    storage->DatabaseSettings()->SetName(QStringLiteral("layout %1").arg(aRow));
    storage->SaveToDatabase();
    storage->LoadFromDatabase();
}

/// How a layout goes out and comes back.
enum class Trip { TextStream, BinaryStream, TextRow, BinaryRow, Converter, PostgresTextRow };
const std::pair<Trip, const char *> kTrips[] = {
    {Trip::TextStream, "text"},
    {Trip::BinaryStream, "binary"},
    {Trip::TextRow, "text in a row"},
    {Trip::BinaryRow, "binary in a row"},
    {Trip::Converter, "text converted to binary"},
    {Trip::PostgresTextRow, "text in a PostgreSQL text column"},
};

/// Read back: the layout's pages after each of aTrips are its pages before.
QStringList readBack(const LayoutSpec &aSpec, QList<Trip> aTrips)
{
    static int rowsWritten = 0;
    QStringList parted;
    Built original = randomlayouts::build(aSpec, LayoutsOverSqlite::connection(), QString());
    const auto freeOriginal = qScopeGuard([&original] { original.form->free(); });
    const remake::Run before = remake::runWhole(original.report);
    const QStringList storedBefore = randomlayouts::storedValues(original.form);
    for (const auto &[trip, name] : kTrips) {
        if (!aTrips.contains(trip))
            continue;
        if (trip == Trip::PostgresTextRow && !LayoutsOverPostgres::connection())
            continue;
        Built b = randomlayouts::build(aSpec, LayoutsOverSqlite::connection(), QString());
        const auto freeForm = qScopeGuard([&b] { b.form->free(); });
        auto *storage = static_cast<TppTemplate *>(b.report->Template());
        try {
            switch (trip) {
            case Trip::TextStream:
            case Trip::BinaryStream: {
                vcl::MemoryStream saved(comptest::templateBytes(b.report, trip == Trip::TextStream ? ftASCII : ftBinary));
                storage->LoadFromStream(saved);
                break;
            }
            case Trip::TextRow:
            case Trip::BinaryRow:
                throughARow(b.report, trip == Trip::TextRow ? ftASCII : ftBinary, ++rowsWritten);
                break;
            case Trip::Converter: {
                vcl::MemoryStream text(comptest::templateBytes(b.report, ftASCII));
                vcl::MemoryStream binary;
                vcl::objectTextToStoredBinary(text, binary);
                binary.setPosition(0);
                storage->SetFormat(ftBinary);
                storage->LoadFromStream(binary);
                break;
            }
            case Trip::PostgresTextRow:
                throughARow(b.report, ftASCII, ++rowsWritten, LayoutsOverPostgres::connection());
                break;
            }
        } catch (const vcl::Exception &e) {
            parted << QStringLiteral("%1: not read back: %2").arg(QLatin1String(name), e.message());
            continue;
        }
        // What prints not (the criteria, a hidden bar code's data) comes back as it was too.
        if (const QStringList stored = randomlayouts::storedValues(b.form); stored != storedBefore)
            for (qsizetype i = 0; i < qMax(stored.size(), storedBefore.size()); ++i)
                if (stored.value(i) != storedBefore.value(i)) {
                    parted << QStringLiteral("read back from %1: \"%2\" where it was \"%3\"")
                                  .arg(QLatin1String(name), stored.value(i), storedBefore.value(i));
                    break;
                }
        randomlayouts::bindHandlers(b.form);
        // A band read back may go by another user name (the default one of its name), which the
        // message of a band that never fits names: the pages and whether the run stops count.
        parted << sameRun(QStringLiteral("read back from %1").arg(QLatin1String(name)), remake::runWhole(b.report), before,
                          false);
    }
    return parted;
}

// ---- subreports moved to another band ----------------------------------------------------------------

/// Change 9: the first subreport moves to the page footer (a subreport there already, or no footer:
/// nothing happens); change 10: to the summary. After a template read the subreport moved is the
/// one read, whose band and child report the read made.
void movedChange(vcl::Component *aForm, int aChange)
{
    auto *sub = dynamic_cast<TppSubReport *>(aForm->findComponent(QStringLiteral("ppSubReport1")));
    const QString to = aChange == 9 ? QStringLiteral("ppFooterBand1") : QStringLiteral("ppSummaryBand1");
    auto *band = dynamic_cast<TppBand *>(aForm->findComponent(to));
    if (!sub || !band || sub->Band() == band || aChange < 9 || aChange > 10)
        return;
    sub->SetBand(band);
}

/// A change made to a report between its prints, by the names of its objects; the same change on a
/// fresh report builds it in the state reached. Changes that find nothing to change do nothing.
void change(vcl::Component *aForm, int aChange)
{
    auto find = [aForm](const char *aName) { return aForm->findComponent(QLatin1String(aName)); };
    auto *report = dynamic_cast<TppReport *>(find("ppReport1"));
    auto freeIt = [](vcl::Component *aObject) {
        if (aObject)
            aObject->free();
    };
    switch (aChange) {
    case 1:
        report->SetPassSetting(report->PassSetting() == psTwoPass ? psOnePass : psTwoPass);
        break;
    case 2:
        freeIt(find("ppAmt"));
        break;
    case 3:
        if (auto *sub = dynamic_cast<TppSubReport *>(find("ppSubReport1")))
            freeIt(sub->Report());
        break;
    case 4:
        if (auto *group = dynamic_cast<TppGroup *>(find("ppGroup1")))
            group->SetNewPage(!group->NewPage());
        break;
    case 5:
        if (auto *detail = dynamic_cast<TppBand *>(find("ppDetailBand1")))
            detail->SetmmHeight(detail->mmHeight() + 3000);
        break;
    case 6:
        freeIt(find("ppTitleBand1"));
        break;
    case 7:
        if (auto *sub = dynamic_cast<TppSubReport *>(find("ppSubReport1")))
            sub->SetExpandAll(!sub->ExpandAll());
        break;
    case 8:
        report->SetCachePages(!report->CachePages());
        break;
    case 11:
        if (auto *detail = dynamic_cast<TppDetailBand *>(find("ppDetailBand1")))
            detail->SetColumnTraversal(detail->ColumnTraversal() == ctLeftToRight ? ctTopToBottom : ctLeftToRight);
        break;
    case 12:
        // The break name stays: on a data field it names the field, on a custom field a component.
        if (auto *group = dynamic_cast<TppGroup *>(find("ppGroup1")))
            group->SetBreakType(group->BreakType() == btDataField ? btCustomField : btDataField);
        break;
    case 13:
        if (auto *second = dynamic_cast<TppReport *>(find("ppReport2")))
            second->SetPageLimit(second->PageLimit() == 0 ? 2 : 0);
        break;
    case 14:
        if (auto *second = dynamic_cast<TppReport *>(find("ppReport2")))
            second->SetAutoStop(!second->AutoStop());
        break;
    case 15:
        // Off, the child report takes a page of its own, a third shorter; on, the report's again.
        if (auto *sub = dynamic_cast<TppSubReport *>(find("ppSubReport1")); sub && sub->Report()) {
            if (sub->ParentPrinterSetup()) {
                sub->SetParentPrinterSetup(false);
                TppPrinterSetup *setup = sub->Report()->PrinterSetup();
                setup->setPaperHeight(setup->PaperHeight() * 2 / 3);
            } else {
                sub->SetParentPrinterSetup(true);
            }
        }
        break;
    default:
        movedChange(aForm, aChange);
        break;
    }
}

/// What the handlers of the "H<k>" steps free during a print: 1 the detail's amt text, from the
/// OnPrint of the id text before it on the band; 2 the group's header band, from the group's
/// BeforeGroupBreak; 3 the detail's low label, at the end of page 1; 4 the first subreport, at the
/// end of page 1. From 5 on: kFreeingHandlers.
const char *const kFreedByHandler[] = {"", "ppAmt", "ppGroupHeaderBand1", "ppLowLabel", "ppSubReport1"};

// ---- handlers of pipelines, values and hosts that free while the report prints ----------------------

/// The events the handlers of the steps "H5" on are bound to.
enum HostEvent { heOnTraversal, heOnNext, heOnFirst, heBeforeGenerate, heBeforePrint, heAfterPrint, heOnPrint, heVariableOnCalc, heDBCalcOnCalc, heEndOfPage };

/// A handler of step "H<5 + index>": the event of the object named host frees the object named
/// freed at its call-th call (the host itself, some of them).
struct FreeingHandler
{
    const char *host;
    HostEvent event;
    int call;
    const char *freed;
};
const FreeingHandler kFreeingHandlers[] = {
    {"plM", heOnTraversal, 3, "ppHeaderBand1"},
    {"plM", heOnNext, 2, "ppGroup1"},
    {"plM", heOnNext, 2, "ppDetailBand1"},
    {"plSub1", heOnNext, 1, "ppSubReport1"},
    {"plM", heOnNext, 2, "plM"},
    {"plM", heOnFirst, 1, "plM"},
    {"ppDetailBand1", heBeforeGenerate, 2, "ppDetailBand1"},
    {"ppFooterBand1", heAfterPrint, 1, "ppFooterBand1"},
    {"ppSubReport1", heOnPrint, 1, "ppSubReport1"},
    {"ppPageTotal", heVariableOnCalc, 2, "ppAmt"},
    {"ppGroupSum", heDBCalcOnCalc, 2, "ppGroupFooterBand1"},
    {"plM", heOnTraversal, 2, "ppDetailBand1"},
    {"ppPageTotal", heVariableOnCalc, 2, "ppPageTotal"},
    {"ppTotal", heDBCalcOnCalc, 3, "ppTotal"},
    {"ppId", heOnPrint, 2, "ppDetailBand1"},
    {"plSub1", heOnTraversal, 1, "ppSubReport1"},
    // The detail band's AfterPrint frees the subreport it holds at a later record, whose band may
    // go on over the page (freeingFromABandGoingOn).
    {"ppDetailBand1", heAfterPrint, 2, "ppSubReport1"},
    {"ppDetailBand1", heAfterPrint, 6, "ppSubReport1"},
    // A component of the first subreport's child band freed while the child prints, from the row's
    // own section, its nested child or the band itself (freeingFromAChildsBand).
    {"ppRowSectionField1", heOnPrint, 2, "ppChildField1"},
    {"ppNestedField1", heOnPrint, 2, "ppChildField1"},
    {"ppChildDetail1", heAfterPrint, 3, "ppChildField1"},
    // The same field freed as page 1 of the main report ends (the host is the report, whose engine
    // reports the page's end).
    {"ppReport1", heEndOfPage, 1, "ppChildField1"},
    // The group kept together freed from the masters' traversal: at the 4th call, where a group
    // that found no room on its page takes the data back to its first record; at the 4th record
    // the masters move on to (keptGroupFreed).
    {"plM", heOnTraversal, 4, "ppGroup1"},
    {"plM", heOnNext, 4, "ppGroup1"},
    // The region kept together freed from the masters' traversal at the 3rd call: where the
    // second record's region found no room on page 1, as the next page takes the data back to
    // the page's records, before the region restarts there (keptRegionFreed).
    {"plM", heOnTraversal, 3, "ppRegion1"},
    // The first subreport's child report freed while it prints, from its own pipeline's events and
    // its band's and text's (childReportFreed).
    {"plSub1", heOnNext, 2, "ppChildReport1"},
    {"plSub1", heOnTraversal, 2, "ppChildReport1"},
    {"plSub1", heOnFirst, 2, "ppChildReport1"},
    {"ppChildField1", heOnPrint, 2, "ppChildReport1"},
    {"ppChildDetail1", heAfterPrint, 2, "ppChildReport1"},
    // The page style freed by its own print's handlers, as its page starts (BeforePrint) and after
    // it printed (AfterPrint), and by its own pipeline's OnNext as it turns to the next page
    // (pageStyleFreed).
    {"ppPageStyle1", heBeforePrint, 3, "ppPageStyle1"},
    {"ppPageStyle1", heAfterPrint, 4, "ppPageStyle1"},
    {"plStyle", heOnNext, 2, "ppPageStyle1"},
};
constexpr int kFirstFreeingHandler = 5;
// "H21" and "H22", the detail band's AfterPrint freeing its subreport.
constexpr int kFirstBandGoingOnHandler = 21;
// "H23" on, a component of the first subreport's child band freed (freeingFromAChildsBand).
constexpr int kFirstChildBandHandler = 23;
constexpr int kLastHandler = kFirstFreeingHandler + int(std::size(kFreeingHandlers)) - 1;

/// The name of what the handler of step "H<aHandler>" frees.
QLatin1String freedByHandler(int aHandler)
{
    return QLatin1String(aHandler >= kFirstFreeingHandler ? kFreeingHandlers[aHandler - kFirstFreeingHandler].freed
                                                           : kFreedByHandler[aHandler]);
}

/// The notify event of aHost that aEvent names; null when aHost has none of that kind.
vcl::NotifyEvent *hostEvent(vcl::Component *aHost, HostEvent aEvent)
{
    auto *pipeline = dynamic_cast<TppDataPipeline *>(aHost);
    auto *band = dynamic_cast<TppBand *>(aHost);
    switch (aEvent) {
    case heOnTraversal: return pipeline ? &pipeline->OnTraversal : nullptr;
    case heOnNext: return pipeline ? &pipeline->OnNext : nullptr;
    case heOnFirst: return pipeline ? &pipeline->OnFirst : nullptr;
    case heBeforeGenerate: return band ? &band->BeforeGenerate : nullptr;
    case heBeforePrint: return band ? &band->BeforePrint : nullptr;
    case heAfterPrint: return band ? &band->AfterPrint : nullptr;
    case heOnPrint: {
        auto *printable = dynamic_cast<TppPrintable *>(aHost);
        return printable ? &printable->OnPrint : nullptr;
    }
    case heDBCalcOnCalc: {
        auto *calc = dynamic_cast<TppDBCalc *>(aHost);
        return calc ? &calc->OnCalc : nullptr;
    }
    case heVariableOnCalc:
    case heEndOfPage: return nullptr;
    }
    return nullptr;
}

/// Arms the handler of step "H<aHandler>" (from 5 on). Nothing of the handler is read once it has
/// freed its object: that may have been its own host.
void armFreeingHandler(vcl::Component *aForm, int aHandler)
{
    const FreeingHandler &h = kFreeingHandlers[aHandler - kFirstFreeingHandler];
    vcl::Component *host = aForm->findComponent(QLatin1String(h.host));
    if (!host)
        return;
    auto freeAt = [aForm, name = QLatin1String(h.freed), call = h.call, calls = 0]() mutable {
        if (++calls != call)
            return;
        if (vcl::Component *object = aForm->findComponent(name))
            object->free();
    };
    if (h.event == heEndOfPage) {
        if (auto *report = dynamic_cast<TppReport *>(host))
            report->Engine()->AfterEndPage = [freeAt](TppCustomEngine *aEngine) mutable {
                if (aEngine->Page()->Final())
                    freeAt();
            };
    } else if (h.event == heVariableOnCalc) {
        // The program's own calculation of the variable goes on beside the free: the print's totals
        // are the layout's, which the pages a report keeps (CachePages) carry to the next print when
        // the handler found nothing to free.
        if (auto *variable = dynamic_cast<TppVariable *>(host))
            variable->OnCalc.bind([freeAt, own = variable->OnCalc](vcl::Object *aSender, QVariant &aValue) mutable {
                own(aSender, aValue);
                freeAt();
            });
    } else if (vcl::NotifyEvent *event = hostEvent(host, h.event)) {
        event->bind([freeAt](vcl::Object *) mutable { freeAt(); });
    }
}

/// Takes the handler of step "H<aHandler>" (from 5 on) off its host, when that is still there, and
/// binds the layout's own handlers again.
void disarmFreeingHandler(vcl::Component *aForm, int aHandler)
{
    const FreeingHandler &h = kFreeingHandlers[aHandler - kFirstFreeingHandler];
    if (vcl::Component *host = aForm->findComponent(QLatin1String(h.host))) {
        if (auto *variable = dynamic_cast<TppVariable *>(host); variable && h.event == heVariableOnCalc)
            variable->OnCalc.clear();
        else if (auto *report = dynamic_cast<TppReport *>(host); report && h.event == heEndOfPage)
            report->Engine()->AfterEndPage = nullptr;
        else if (vcl::NotifyEvent *event = hostEvent(host, h.event))
            event->clear();
    }
    randomlayouts::bindHandlers(aForm);
}

/// Arms the handler of step "H<aHandler>" on aForm's report; it frees its object once.
void armHandler(vcl::Component *aForm, int aHandler)
{
    if (aHandler >= kFirstFreeingHandler) {
        armFreeingHandler(aForm, aHandler);
        return;
    }
    auto freeOnce = [aForm, name = QLatin1String(kFreedByHandler[aHandler])] {
        if (vcl::Component *object = aForm->findComponent(name))
            object->free();
    };
    auto *report = dynamic_cast<TppReport *>(aForm->findComponent(QStringLiteral("ppReport1")));
    if (aHandler == 1) {
        if (auto *id = dynamic_cast<TppComponent *>(aForm->findComponent(QStringLiteral("ppId"))))
            id->OnPrint.bind([freeOnce](vcl::Object *) { freeOnce(); });
    } else if (aHandler == 2) {
        if (auto *group = dynamic_cast<TppGroup *>(aForm->findComponent(QStringLiteral("ppGroup1"))))
            group->BeforeGroupBreak.bind([freeOnce](vcl::Object *) { freeOnce(); });
    } else {
        report->Engine()->AfterEndPage = [freeOnce, done = false](TppCustomEngine *aEngine) mutable {
            if (done || aEngine->AbsolutePageNo() != 1 || !aEngine->Page()->Final())
                return;
            done = true;
            freeOnce();
        };
    }
}

/// Takes the armed handlers off again (their objects may be gone with them).
void disarmHandlers(vcl::Component *aForm)
{
    if (auto *id = dynamic_cast<TppComponent *>(aForm->findComponent(QStringLiteral("ppId"))))
        id->OnPrint.bind(nullptr);
    if (auto *group = dynamic_cast<TppGroup *>(aForm->findComponent(QStringLiteral("ppGroup1"))))
        group->BeforeGroupBreak.bind(nullptr);
    if (auto *report = dynamic_cast<TppReport *>(aForm->findComponent(QStringLiteral("ppReport1"))))
        report->Engine()->AfterEndPage = nullptr;
}

QStringList partedWhileFreeing(const LayoutSpec &aSpec, int aHandler, const remake::Run &aRun, bool aAsGenerated);

/// Whether page aKept differs from aFirst in nothing but "N / M" texts reading a greater M, none of
/// them greater than the same text of aCeiling where that is given: all that a page a report kept
/// may change once later pages came (the count they read, up to the count of the last page kept).
bool onlyCountRaised(const QString &aKept, const QString &aFirst, const QString *aCeiling = nullptr)
{
    static const QRegularExpression pageSet(QStringLiteral("^(\\S+ \\d+) / (\\d+)$"));
    const QStringList kept = aKept.split(u'\n');
    const QStringList first = aFirst.split(u'\n');
    const QStringList ceiling = aCeiling ? aCeiling->split(u'\n') : QStringList();
    if (kept.size() != first.size() || (aCeiling && ceiling.size() != first.size()))
        return false;
    for (int i = 0; i < kept.size(); ++i) {
        if (kept[i] == first[i])
            continue;
        const QRegularExpressionMatch k = pageSet.match(kept[i]);
        const QRegularExpressionMatch f = pageSet.match(first[i]);
        if (!k.hasMatch() || !f.hasMatch() || k.captured(1) != f.captured(1) || k.captured(2).toInt() <= f.captured(2).toInt())
            return false;
        if (aCeiling) {
            const QRegularExpressionMatch c = pageSet.match(ceiling[i]);
            if (!c.hasMatch() || c.captured(1) != k.captured(1) || k.captured(2).toInt() > c.captured(2).toInt())
                return false;
        }
    }
    return true;
}

/// Whether aKept differs from aFirst in nothing but "N / M" texts reading a greater M, page by page.
bool onlyCountsRaised(const remake::Run &aKept, const remake::Run &aFirst)
{
    if (aKept.error != aFirst.error || aKept.pages.size() != aFirst.pages.size())
        return false;
    for (int p = 0; p < aKept.pages.size(); ++p)
        if (!onlyCountRaised(aKept.pages[p], aFirst.pages[p]))
            return false;
    return true;
}

/// Printed again: the layout's steps on one report, each print held to a fresh report built
/// directly in the state reached.
QStringList printedAgain(const LayoutSpec &aSpec)
{
    QStringList parted;
    Built tested = randomlayouts::build(aSpec, LayoutsOverSqlite::connection(), QString());
    const auto freeTested = qScopeGuard([&tested] { tested.form->free(); });
    // What happened to the tested report that a fresh one gets before its first print.
    // Among the changes: a print or a page request of the tested report, which made the detail
    // and group bands it lacked (a band freed before it); a later change of that band changes the
    // one the job made.
    constexpr int kJobRan = 0;
    struct Fresh
    {
        const LayoutSpec &spec;
        QList<int> changes;
        /// The masters read up to this id only (0: all of them).
        int mastersUpTo = 0;
        /// The detail band kept but hidden: it takes no room and places nothing.
        bool detailHidden = false;
        Built build() const
        {
            Built b = randomlayouts::build(spec, LayoutsOverSqlite::connection(), QString());
            for (int c : changes) {
                if (c == kJobRan)
                    b.report->CreateDefaultBands();
                else if (c > 0)
                    change(b.form, c);
                else if (vcl::Component *object = b.form->findComponent(freedByHandler(-c)))
                    object->free();
            }
            auto *masters = dynamic_cast<TppDBPipeline *>(b.form->findComponent(QStringLiteral("plM")));
            vcl::db::DataSource *source = masters ? masters->DataSource() : nullptr;
            if (auto *query = dynamic_cast<vcl::db::SqlQuery *>(source ? source->dataSet() : nullptr); query && mastersUpTo > 0)
                query->sql()->setText(QStringLiteral("select * from (%1) where id <= %2 order by id")
                                          .arg(query->sql()->text().trimmed())
                                          .arg(mastersUpTo));
            if (detailHidden)
                if (TppBand *detail = b.report->FindDetailBand())
                    detail->SetVisible(false);
            return b;
        }
        remake::Run run() const
        {
            Built b = build();
            const auto freeForm = qScopeGuard([&b] { b.form->free(); });
            return remake::runWhole(b.report);
        }
        /// The print of a fresh report that keeps its pages (CachePages) once it printed them all:
        /// the publisher sends the pages it kept, each of which took the count of the pages kept
        /// after it, so a one-pass report's "N / M" reads the count its run ended with.
        remake::Run runFromKeptPages() const
        {
            Built b = build();
            const auto freeForm = qScopeGuard([&b] { b.form->free(); });
            remake::runWhole(b.report);
            return remake::runWhole(b.report);
        }
        /// The second report printed on a fresh form, before anything else printed there.
        remake::Run runSecond() const
        {
            Built b = build();
            const auto freeForm = qScopeGuard([&b] { b.form->free(); });
            return b.second ? remake::runWhole(b.second) : remake::Run{};
        }
    } fresh{aSpec, {}};
    TppReport *report = tested.report;
    int armed = 0;
    bool templateRead = false;
    // A print is the fresh report's first; a report keeping its pages may send the pages it kept
    // instead, when it kept them all, which a fresh report printed once before sends too.
    const auto samePrint = [&](const QString &aWhat, const remake::Run &aRun) {
        const remake::Run first = fresh.run();
        const QStringList parts = sameRun(aWhat, aRun, first, !templateRead);
        if (parts.isEmpty() || !report->CachePages())
            return parts;
        const remake::Run kept = fresh.runFromKeptPages();
        if (!onlyCountsRaised(kept, first) || !sameRun(aWhat, aRun, kept, !templateRead).isEmpty())
            return parts;
        return QStringList();
    };
    int stepNo = 0;
    for (const QString &step : aSpec.steps) {
        ++stepNo;
        const QString what = QStringLiteral("step %1 (%2)").arg(stepNo).arg(step);
        const QChar kind = step.at(0);
        const int k = step.mid(1).toInt();
        try {
            if (kind == u'P') {
                // The last master the print read: a print whose detail band the handler freed
                // ends its data there, as nothing asks for the next record any more.
                int mastersRead = 0;
                auto *masters = dynamic_cast<TppDBPipeline *>(tested.form->findComponent(QStringLiteral("plM")));
                if (armed) {
                    if (masters)
                        masters->OnRecordPositionChange.bind([&mastersRead](vcl::Object *aSender) {
                            if (auto *pipeline = dynamic_cast<TppDBPipeline *>(aSender))
                                mastersRead = std::max(mastersRead, pipeline->GetFieldValue(QStringLiteral("id")).toInt());
                        });
                    armHandler(tested.form, armed);
                }
                const remake::Run run = remake::runWhole(report);
                if (masters && armed && tested.form->findComponent(QStringLiteral("plM")) == masters)
                    masters->OnRecordPositionChange.bind(nullptr);
                const bool detailFreed = armed && !report->FindDetailBand();
                if (armed) {
                    // The print the handler freed its object in is not compared (it printed its first
                    // pages with the object), but it ends; the object goes now where the handler did
                    // not run.
                    if (run.error.startsWith(QLatin1String("the run did not end")))
                        parted << QStringLiteral("%1: %2").arg(what, run.error);
                    const bool asGenerated = std::all_of(fresh.changes.cbegin(), fresh.changes.cend(),
                                                         [](int aChange) { return aChange == kJobRan; });
                    for (const QString &part : partedWhileFreeing(aSpec, armed, run, asGenerated))
                        parted << QStringLiteral("%1: %2").arg(what, part);
                    // Nor does it stop where a fresh report goes on: a stop is right only where a
                    // fresh report stops alike, with the object (as the print began) or without it
                    // (as the print ended). A band that never fits may be met on another page, or
                    // be another band, as the print made some pages with the object.
                    if (!run.error.isEmpty() && !run.error.startsWith(QLatin1String("the run did not end")) &&
                        !run.error.startsWith(QLatin1String("the run delivered page"))) {
                        const QString neverFits = QStringLiteral("在页面上永远放不下");
                        const auto stopsAlike = [&](const remake::Run &aFresh) {
                            if (templateRead)
                                return !aFresh.error.isEmpty();
                            return aFresh.error == run.error ||
                                   (aFresh.error.contains(neverFits) && run.error.contains(neverFits));
                        };
                        Fresh freed = fresh;
                        freed.changes << kJobRan << -armed;
                        const remake::Run with = fresh.run();
                        const remake::Run without = freed.run();
                        // A print whose detail band was freed ends its data at the master it had
                        // read, where a fresh report (whose print makes a detail band anew) goes on
                        // to the last: it may stop where that report stops over those masters.
                        remake::Run upToRead;
                        if (detailFreed && mastersRead > 0 && !stopsAlike(with) && !stopsAlike(without)) {
                            Fresh cut = freed;
                            cut.mastersUpTo = mastersRead;
                            upToRead = cut.run();
                        }
                        // Nor can a fresh report be without its detail band (the print makes one): the
                        // nearest a fresh report comes to the print going on without it is one whose
                        // detail band is hidden, taking no room and placing nothing. Where that stops
                        // alike, the stop is no state the free left behind.
                        remake::Run hiddenDetail;
                        if (detailFreed && !stopsAlike(with) && !stopsAlike(without) && !stopsAlike(upToRead)) {
                            Fresh hidden = fresh;
                            hidden.detailHidden = true;
                            hiddenDetail = hidden.run();
                        }
                        if (!stopsAlike(with) && !stopsAlike(without) && !stopsAlike(upToRead) && !stopsAlike(hiddenDetail))
                            parted << QStringLiteral("%1: the print freeing an object stopped with \"%2\" where the "
                                                     "fresh report stops with \"%3\" before the free and with \"%4\" after it")
                                          .arg(what, run.error, with.error, without.error) +
                                          (detailFreed ? QStringLiteral(" (\"%1\" over the masters up to %2 read, \"%3\" with the "
                                                                        "detail band hidden)")
                                                             .arg(upToRead.error)
                                                             .arg(mastersRead)
                                                             .arg(hiddenDetail.error)
                                                       : QString());
                    }
                    // The page style lies behind its pages and takes no room: freed while the report
                    // prints, it leaves every page of that print as a report has it with the page
                    // style (the pages before the free, and the one its AfterPrint freed it on) or
                    // without it (the pages after), no page laid out otherwise. (A subreport it holds
                    // aside is left out: a section's pages are pages of their own.)
                    const bool styleHoldsASubreport =
                        std::any_of(aSpec.subs.cbegin(), aSpec.subs.cend(),
                                    [](const randomlayouts::SubSpec &aSub) { return aSub.place == randomlayouts::pPageStyle; });
                    if (freedByHandler(armed) == QLatin1String("ppPageStyle1") && !styleHoldsASubreport && run.error.isEmpty()) {
                        Fresh freed = fresh;
                        freed.changes << kJobRan << -armed;
                        const remake::Run with = fresh.run();
                        const remake::Run without = freed.run();
                        if (with.error.isEmpty() && without.error.isEmpty()) {
                            if (without.pages.size() != run.pages.size())
                                parted << QStringLiteral("%1: the print freeing the page style made %2 pages where a report "
                                                         "without it makes %3")
                                              .arg(what)
                                              .arg(run.pages.size())
                                              .arg(without.pages.size());
                            else
                                for (int p = 0; p < run.pages.size(); ++p)
                                    if (run.pages[p] != with.pages.value(p) && run.pages[p] != without.pages[p]) {
                                        parted << QStringLiteral("%1: page %2 of the print freeing the page style is neither a "
                                                                 "report's with it nor without it:\n%3\n  with it:\n%4\n  without it:\n%5")
                                                      .arg(what)
                                                      .arg(p + 1)
                                                      .arg(run.pages[p], with.pages.value(p), without.pages[p]);
                                        break;
                                    }
                        }
                    }
                    if (armed >= kFirstFreeingHandler)
                        disarmFreeingHandler(tested.form, armed);
                    else
                        disarmHandlers(tested.form);
                    if (vcl::Component *object = tested.form->findComponent(freedByHandler(armed)))
                        object->free();
                    // The print's job made the bands the report lacked before the handler freed
                    // its object.
                    fresh.changes.append(kJobRan);
                    fresh.changes.append(-armed);
                    armed = 0;
                } else {
                    // After a template read a band may go by another user name, which the message
                    // of a band that never fits names (see the read-back oracle).
                    parted << samePrint(what, run);
                    fresh.changes.append(kJobRan);
                }
            } else if (kind == u'N') {
                // The second report printed from the handler of the first's detail band at its
                // k-th print (in the counting pass of two, some): it is refused, naming the
                // report whose run reads the pipeline, and the first prints what a fresh one does.
                auto *detail = dynamic_cast<TppDetailBand *>(tested.form->findComponent(QStringLiteral("ppDetailBand1")));
                QStringList refusals;
                int calls = 0;
                bool nestedPrinted = false;
                if (detail && tested.second)
                    detail->AfterPrint.bind([&, second = tested.second](vcl::Object *) {
                        if (++calls != k)
                            return;
                        comptest::PageCollector pages(second, [](TppPage *) { return QString(); });
                        try {
                            second->PrintToDevices();
                            nestedPrinted = true;
                        } catch (const vcl::Exception &e) {
                            refusals << e.message();
                        }
                    });
                const remake::Run run = remake::runWhole(report);
                if (detail)
                    detail->AfterPrint.bind(nullptr);
                parted << samePrint(what, run);
                fresh.changes.append(kJobRan);
                // Every second report reads the masters (its own pipeline, the master its details
                // follow, or its DB text's): while they are on the form the two share them and the
                // second is refused. Once a handler freed the masters, the second may share nothing
                // with the first any more, and then it prints.
                if (nestedPrinted && tested.form->findComponent(QStringLiteral("plM")))
                    parted << QStringLiteral("%1: the second report printed from a handler of the first while it printed").arg(what);
                for (const QString &refusal : std::as_const(refusals))
                    if (!refusal.startsWith(QStringLiteral("报表ppReport1正在用数据管道")) ||
                        !refusal.endsWith(QStringLiteral("不能在它生成时打印同样读这个数据管道的报表ppReport2.")))
                        parted << QStringLiteral("%1: the second report refused with \"%2\"").arg(what, refusal);
            } else if (kind == u'O') {
                // The second report, printed between the first one's prints over the same
                // pipelines, prints what it prints on a form where nothing printed before.
                if (tested.second)
                    parted << sameRun(what, remake::runWhole(tested.second), fresh.runSecond());
            } else if (kind == u'R') {
                report->Reset();
            } else if (kind == u'L') {
                report->ReleaseDataPipelines();
            } else if (kind == u'C' || kind == u'D') {
                for (int i = 0; i < tested.form->componentCount(); ++i)
                    if (auto *pipeline = dynamic_cast<TppDBPipeline *>(tested.form->component(i))) {
                        if (kind == u'C')
                            pipeline->Close();
                        else if (pipeline->DataSource() && pipeline->DataSource()->dataSet())
                            pipeline->DataSource()->dataSet()->close();
                    }
            } else if (kind == u'Q') {
                // A device asking for page k alone gets what it gets from a fresh report, or stops
                // as it stops.
                auto pageAlone = [k](TppReport *aReport) {
                    try {
                        return std::make_pair(remake::pagesAsked(aReport, {k}), QString());
                    } catch (const vcl::Exception &e) {
                        return std::make_pair(QList<std::pair<int, QString>>(), e.message());
                    }
                };
                const auto [received, stopped] = pageAlone(report);
                // The page a fresh report sends; where that differs, one that keeps its pages
                // (CachePages) may send the page it kept of a print or a page request before. A
                // kept page takes the count of the pages kept after it: once a print kept them
                // all, the count the print ended with (see samePrint); where a page request kept
                // only the pages up to the one it asked for, the count of the last of those, above
                // the fresh page's and no higher than the print's.
                auto freshPage = [&](bool aKept) {
                    Built b = fresh.build();
                    const auto freeForm = qScopeGuard([&b] { b.form->free(); });
                    if (aKept)
                        remake::runWhole(b.report);
                    const auto [pages, freshStopped] = pageAlone(b.report);
                    remake::Run expected{{}, freshStopped};
                    for (const auto &page : pages)
                        expected.pages << page.second;
                    return expected;
                };
                auto partedFrom = [&, &received = received, &stopped = stopped](const remake::Run &aExpected,
                                                                               const remake::Run *aKept = nullptr) {
                    if (stopped.contains(QLatin1String("did not end")))
                        return QStringLiteral("%1: %2").arg(what, stopped);
                    if (stopped.isEmpty() != aExpected.error.isEmpty())
                        return QStringLiteral("%1: stopped with \"%2\" where a fresh report stops with \"%3\"")
                            .arg(what, stopped, aExpected.error);
                    if (received.size() != aExpected.pages.size())
                        return QStringLiteral("%1: %2 pages came where %3 come from a fresh report")
                            .arg(what)
                            .arg(received.size())
                            .arg(aExpected.pages.size());
                    if (received.isEmpty() ||
                        (aKept && onlyCountRaised(received[0].second, aExpected.pages[0], &aKept->pages[0])))
                        return QString();
                    if (const auto same = remake::samePage(received[0].second, aExpected.pages[0]); !same)
                        return QStringLiteral("%1: %2").arg(what, QString::fromStdString(same.message()));
                    return QString();
                };
                const remake::Run first = freshPage(false);
                if (const QString part = partedFrom(first); !part.isEmpty()) {
                    const remake::Run kept = report->CachePages() ? freshPage(true) : first;
                    if (kept.pages == first.pages || !onlyCountsRaised(kept, first) || !partedFrom(first, &kept).isEmpty())
                        parted << part;
                }
                fresh.changes.append(kJobRan);
            } else if (kind == u'S') {
                auto *storage = static_cast<TppTemplate *>(report->Template());
                vcl::MemoryStream saved(comptest::templateBytes(report, ftASCII));
                storage->LoadFromStream(saved);
                randomlayouts::bindHandlers(tested.form);
                templateRead = true;
            } else if (kind == u'M') {
                change(tested.form, k);
                fresh.changes.append(k);
            } else if (kind == u'H' && k >= 1 && k <= kLastHandler) {
                armed = k;
            }
        } catch (const vcl::Exception &e) {
            parted << QStringLiteral("%1: %2").arg(what, e.message());
        }
    }
    return parted;
}

/// Whether master aId has detail rows in the layout's detail lists.
bool hasDetails(const LayoutSpec &aSpec, int aId)
{
    return aId % 6 != 0 && !(aSpec.emptyEvery > 0 && aId % aSpec.emptyEvery == 0) && !(aSpec.lastOnly && aId != aSpec.rows);
}

/// Whether the report passes over the masters without details: every subreport over the
/// master's linked details skips them. One link that keeps them keeps them in the report, for
/// every subreport (a master is printed or not, whole).
bool skipsMastersWithoutDetails(const LayoutSpec &aSpec)
{
    bool linked = false;
    for (const randomlayouts::SubSpec &sub : aSpec.subs) {
        if (sub.source != randomlayouts::sDetails)
            continue;
        if (!sub.skipEmpty)
            return false;
        linked = true;
    }
    return linked;
}

/// The rows that the subreports print of their lists, by row, when every subreport printing
/// numbers is a child or a section in the detail band, over a list of its own (each master record
/// prints it whole) or over the record's details (each master prints its own: table d holds rows
/// id × 100 + 1 to id × 100 + id % 6), or a section in the page style on every page, the page
/// header or the page footer over a list of its own (the report prints it whole once). Empty when the layout's rows cannot be told
/// apart so. A detail band filling its columns left to right keeps its height, and a child's rows
/// still print whole below it. A fixed subreport going over all its data in the detail band prints
/// each row of a record's list once at most (what its box never has room for it shows nothing
/// of): its rows count in aMost only, and the others' in both; so does one in the group header,
/// over its group's first record only. A page footer left off the last
/// page prints on no page of a report with one page of its own (aOwnPages), nor does its section.
/// A detail band kept hidden prints none of its subreports' rows.
/// Whether the detail band's BeforePrint hides master aId (LayoutSpec::hideEvery).
bool hiddenByHandler(const LayoutSpec &aSpec, int aId)
{
    return aSpec.hideEvery > 0 && !aSpec.hiddenDetail && aId % aSpec.hideEvery == 0;
}

QMap<int, int> listRowsDue(const LayoutSpec &aSpec, QMap<int, int> *aMost = nullptr, int aFooterPages = INT_MAX)
{
    QMap<int, int> due;
    QMap<int, int> most;
    const auto done = [aMost, &due, &most]() {
        if (aMost)
            *aMost = most;
        return due;
    };
    if (!aSpec.dynamic || aSpec.rows < 1)
        return {};
    // Links that skip the masters without details leave them out, with their lists.
    const bool skipping = skipsMastersWithoutDetails(aSpec);
    int printed = 0;
    for (int id = 1; id <= aSpec.rows; ++id)
        printed += !skipping || hasDetails(aSpec, id);
    for (const randomlayouts::SubSpec &sub : aSpec.subs) {
        if (sub.source == randomlayouts::sNone)
            continue; // prints a label
        // A section in a band of every page (the page style on every page, the page header or
        // footer) prints once, over pages of its own.
        const bool everyPage = (sub.place == randomlayouts::pPageStyle && aSpec.stylePages == 0) ||
                               sub.place == randomlayouts::pHeader || sub.place == randomlayouts::pFooter;
        const bool styleSection = everyPage && sub.kind == randomlayouts::kSection && sub.source == randomlayouts::sRows;
        // A link that leaves every master out leaves the report without data: it prints no page
        // (a blank page, the report's setting), and no page style with it.
        if (styleSection && printed == 0)
            continue;
        if (sub.place == randomlayouts::pFooter && !randomlayouts::pageFooter(aSpec).onLastPage && aFooterPages < 1)
            continue;
        // A detail band kept hidden prints none of its subreports' rows.
        if (sub.place == randomlayouts::pDetail && aSpec.hiddenDetail) {
            if (sub.source == randomlayouts::sDetails)
                for (int id = 1; id <= aSpec.rows; ++id)
                    for (int k = 1; hasDetails(aSpec, id) && k <= id % 6; ++k)
                        due[id * 100 + k] += 0;
            else
                for (int n = 1; n <= std::min(sub.rows, 200); ++n)
                    due[n] += 0;
            continue;
        }
        const bool boxOverAll = sub.place == randomlayouts::pDetail && sub.kind == randomlayouts::kFixed && aSpec.traverseAll;
        // A child in the title prints its list once, however many pages it runs on over (where
        // the report prints at all).
        if (sub.place == randomlayouts::pTitle && sub.kind == randomlayouts::kChild && sub.source == randomlayouts::sRows) {
            for (int n = 1; printed > 0 && n <= std::min(sub.rows, 200); ++n)
                ++due[n];
            continue;
        }
        // A box over all its data in the group header runs it once a group, from the group's
        // first record (the header reprinted on the group's later pages is the header again):
        // the rows of that record's list at most once, and none of the group's other records'.
        // (A layout without a group has one on g made for the band.)
        if (sub.place == randomlayouts::pGroupHeader && sub.kind == randomlayouts::kFixed && aSpec.traverseAll) {
            const int group = aSpec.group ? aSpec.group : 2;
            auto value = [group](int aId) { return group == 1 ? aId : group == 2 ? (aId + 1) / 2 : (aId + 4) / 5; };
            int first = 0;
            for (int id = 1; id <= aSpec.rows; ++id) {
                if (skipping && !hasDetails(aSpec, id))
                    continue;
                const bool opens = first == 0 || value(id) != value(first);
                if (opens)
                    first = id;
                if (sub.source == randomlayouts::sDetails)
                    for (int k = 1; hasDetails(aSpec, id) && k <= id % 6; ++k) {
                        if (opens)
                            ++most[id * 100 + k];
                        else
                            due[id * 100 + k] += 0; // due never
                    }
                else if (opens)
                    for (int n = 1; n <= std::min(sub.rows, 200); ++n)
                        ++most[n];
            }
            continue;
        }
        if (!styleSection && !boxOverAll &&
            (sub.place != randomlayouts::pDetail || (sub.kind != randomlayouts::kChild && sub.kind != randomlayouts::kSection)))
            return {};
        QMap<int, int> &counted = boxOverAll ? most : due;
        // A master its detail band's handler hides prints none of the band's subreports.
        if (sub.source == randomlayouts::sDetails) {
            for (int id = 1; id <= aSpec.rows; ++id)
                for (int k = 1; hasDetails(aSpec, id) && k <= id % 6; ++k)
                    counted[id * 100 + k] += hiddenByHandler(aSpec, id) ? 0 : 1;
            continue;
        }
        int shown = printed;
        for (int id = 1; id <= aSpec.rows; ++id)
            shown -= (!skipping || hasDetails(aSpec, id)) && hiddenByHandler(aSpec, id);
        // Table r holds the rows 1 to 200.
        for (int n = 1; n <= std::min(sub.rows, 200); ++n)
            counted[n] += styleSection ? 1 : sub.place == randomlayouts::pDetail ? shown : printed;
    }
    for (auto it = due.cbegin(); it != due.cend(); ++it)
        most[it.key()] += it.value();
    return done();
}

/// The left of the rows that the detail band's subreports print in a band placed at aBandLeft:
/// 5 mm into the subreport, which stands at the band's left, or, side by side, at its share of
/// the band's width (0.7 mm past a whole millimetre after the first, see RandomLayouts).
QList<int> rowLefts(const LayoutSpec &aSpec, int aBandLeft)
{
    int beside = 0;
    for (const randomlayouts::SubSpec &sub : aSpec.subs)
        beside += aSpec.beside && sub.place == randomlayouts::pDetail && sub.kind != randomlayouts::kSection;
    QList<int> lefts{aBandLeft + 5000};
    const int fullWidth = aSpec.columns > 1 ? 90000 / aSpec.columns - 5000 : 90000;
    for (int i = 1; i < beside; ++i)
        lefts << aBandLeft + i * (fullWidth / beside) / 1000 * 1000 + 700 + 5000;
    return lefts;
}

/// The texts of aReport's own bands on aPage that print outside their band's place across the
/// page: a band as wide as the page (title, page header and footer, summary, page style) prints
/// from the left margin to the right one, a band as wide as a column (detail, group bands) in one
/// of the columns, which share the body from the left margin. A component may be designed to
/// reach past its band's right edge, and prints past it; the band's place itself lies within the
/// margins, and below the top one. Texts of child reports print where their subreports place them
/// and are left out.
QStringList textsOutsideTheirBands(const LayoutSpec &aSpec, TppReport *aReport, TppPage *aPage)
{
    QStringList outside;
    const int columns = std::max(aSpec.columns, 1);
    const int columnWidth = 90000 / columns;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i));
        auto *component = text ? dynamic_cast<TppComponent *>(text->TextComponent()) : nullptr;
        TppBand *band = component ? component->Band() : nullptr;
        if (!band || dynamic_cast<TppCustomReport *>(band->Report()) != aReport)
            continue;
        const bool inColumns = columns > 1 && band->IsColumnWide();
        const int left = text->Left() - component->mmLeft();
        const int width = inColumns ? columnWidth : 90000;
        const bool placed = inColumns ? left >= 5000 && (left - 5000) % columnWidth == 0 && left + width <= 95000 : left == 5000;
        if (!placed)
            outside << QStringLiteral("page %1: \"%2\" of %3 prints in a band placed from %4 mm to %5 mm, not %6")
                           .arg(aPage->AbsolutePageNo())
                           .arg(text->Text(), band->name())
                           .arg(left / 1000.0)
                           .arg((left + width) / 1000.0)
                           .arg(inColumns ? QStringLiteral("in one of the page's columns")
                                          : QStringLiteral("from the left margin to the right one"));
        // Nor above the top margin: the last page closing up a header's room moves the rest up
        // by what the header took there, and no further.
        if (text->Top() < 5000)
            outside << QStringLiteral("page %1: \"%2\" of %3 prints at %4 mm, above the top margin")
                           .arg(aPage->AbsolutePageNo())
                           .arg(text->Text(), band->name())
                           .arg(text->Top() / 1000.0);
    }
    return outside;
}

/// The band of aReport's own that aBand prints in: aBand itself, or, for a band of a child report,
/// the band of aReport holding the subreport (through the subreports nested in between).
TppBand *bandOfTheReport(TppBand *aBand, TppReport *aReport)
{
    for (int depth = 0; aBand && depth < 8; ++depth) {
        if (dynamic_cast<TppCustomReport *>(aBand->Report()) == aReport)
            return aBand;
        auto *child = dynamic_cast<TppChildReport *>(aBand->Report());
        TppSubReportIntf *sub = child ? child->SubReport() : nullptr;
        TppComponent *component = sub ? sub->SubReportComponent() : nullptr;
        aBand = component ? component->Band() : nullptr;
    }
    return nullptr;
}

/// The component of aReport's own that a component prints for: aComponent itself, or, for one of
/// a child report, the subreport of aReport holding it (through the subreports nested in between).
TppComponent *componentOfTheReport(TppComponent *aComponent, TppReport *aReport)
{
    for (int depth = 0; aComponent && aComponent->Band() && depth < 8; ++depth) {
        if (dynamic_cast<TppCustomReport *>(aComponent->Band()->Report()) == aReport)
            return aComponent;
        auto *child = dynamic_cast<TppChildReport *>(aComponent->Band()->Report());
        TppSubReportIntf *sub = child ? child->SubReport() : nullptr;
        aComponent = sub ? sub->SubReportComponent() : nullptr;
    }
    return nullptr;
}

/// The height of the page a fixed box in the page footer lays its child out on, 0 where the page
/// leaves it no room: the box stands at its place in the footer, which stands at the page's foot, and
/// prints no lower than where it stops, less the room it keeps below: a box left no room prints nothing.
/// Going over all its data, it stops at its own bottom edge and its child's page is what is left
/// above that; otherwise its child's page is the box, shown whole or not at all.
int footerBoxRoom(TppReport *aReport, TppBand *aFooter, TppSubReport *aBox)
{
    const TppPageDef *pageDef = aReport->GetPageDef();
    const int pageFoot = pageDef->mmHeight() - pageDef->mmMarginBottom();
    const int top = pageFoot - aFooter->mmHeight() + aBox->mmTop();
    int bottom = pageFoot;
    const int stop = aBox->TraverseAllData() ? top + aBox->mmHeight() : aBox->mmStopPosition();
    if (stop != 0 && stop < bottom)
        bottom = stop;
    bottom -= aBox->mmBottomOffset();
    if (aBox->TraverseAllData())
        return std::max(bottom - top, 0);
    return top + aBox->mmHeight() <= bottom ? aBox->mmHeight() : 0;
}

/// Whether a fixed box in the page footer holds whole what its child's detail band prints: a label
/// as tall as its text reaches below a band made lower than that, and a box as low as the band, or
/// left less room than that on the page, shows none of it. The space the band keeps below it must
/// fit in the box as well: a band whose bottom offset leaves it no room prints nowhere in the box.
bool childDetailHeldWhole(TppReport *aReport, TppBand *aFooter, TppComponent *aBox)
{
    auto *box = dynamic_cast<TppSubReport *>(aBox);
    TppCustomReport *child = box ? box->Report() : nullptr;
    TppBand *detail = child ? child->GetBand(btDetail, 0) : nullptr;
    if (!detail)
        return true;
    int reach = detail->mmHeight();
    for (int i = 0; i < detail->ObjectCount(); ++i)
        if (const TppComponent *c = detail->Objects(i); c->Visible())
            reach = std::max(reach, c->mmTop() + c->mmHeight());
    return reach + detail->mmBottomOffset() <= footerBoxRoom(aReport, aFooter, box);
}

/// The page footer prints whole on every page it prints on: where anything of it shows on aPage,
/// so does each of its labels, and each fixed subreport over a list of its own or none whose box
/// holds one of its child's bands where the page leaves the box room (it shows what its box holds,
/// a record's details may be none). A section in it prints once, on pages of
/// its own, and leaves the rest of the footer to print on each page as ever.
QStringList footerPrintedInPart(const LayoutSpec &aSpec, const Built &aBuilt, TppPage *aPage)
{
    TppBand *footer = aBuilt.report->GetBand(btFooter, 0);
    if (!footer || !footer->Visible())
        return {};
    QSet<TppComponent *> shown;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i));
        TppComponent *component = text ? componentOfTheReport(dynamic_cast<TppComponent *>(text->TextComponent()), aBuilt.report) : nullptr;
        // The section's own pages are no page the footer prints on.
        auto *sub = dynamic_cast<TppSubReport *>(component);
        if (component && component->Band() == footer && !(sub && sub->PrintBehavior() == pbSection))
            shown.insert(component);
    }
    if (shown.isEmpty())
        return {};
    QStringList parted;
    for (int i = 0; i < footer->ObjectCount(); ++i) {
        TppComponent *component = footer->Objects(i);
        if (!component->Visible() || shown.contains(component))
            continue;
        bool due = dynamic_cast<TppLabel *>(component) != nullptr;
        for (int k = 0; k < aSpec.subs.size() && !due; ++k) {
            const randomlayouts::SubSpec &sub = aSpec.subs[k];
            // Its box as tall as its child's detail band holds a row, or its child's footer where it
            // fits (a footer taller than the box leaves the box nothing to show).
            due = component->name() == QStringLiteral("ppSubReport%1").arg(k + 1) && sub.kind == randomlayouts::kFixed &&
                  (sub.source == randomlayouts::sNone || (sub.source == randomlayouts::sRows && sub.rows > 0)) &&
                  aSpec.childFooter <= sub.band && childDetailHeldWhole(aBuilt.report, footer, component);
        }
        if (due)
            parted << QStringLiteral("page %1: the page footer prints without its %2").arg(aPage->AbsolutePageNo()).arg(component->name());
    }
    return parted;
}

/// The room aBand takes on the page where it holds nothing that grows over pages: its height, or,
/// left dynamic when a subreport was dropped on it, as much as its components reach down.
int bandExtent(const TppBand *aBand)
{
    int extent = aBand->mmHeight();
    if (aBand->PrintHeight() == phDynamic)
        for (int i = 0; i < aBand->ObjectCount(); ++i)
            if (const TppComponent *c = aBand->Objects(i); c->Visible())
                extent = std::max(extent, c->mmTop() + c->mmHeight());
    return extent;
}

/// The texts of aPage that print inside the place of aReport's title or page header, which hold
/// nothing that grows over pages (fixed subreports at most): such a band takes its height (or, left
/// dynamic when a subreport was dropped on it, as much as its components reach down), and what
/// follows it starts below, whatever its fixed box holds. The band's place on the page is read
/// from its own texts; the page style behind the page and the footers at its foot are left out.
QStringList textsInsideTheFrameBands(const LayoutSpec &aSpec, TppReport *aReport, TppPage *aPage)
{
    QStringList inside;
    // A section in the page style hands pages over that are not the report's own.
    if (std::any_of(aSpec.subs.begin(), aSpec.subs.end(),
                    [](const randomlayouts::SubSpec &aSub) { return aSub.place == randomlayouts::pPageStyle; }))
        return inside;
    for (const int place : {randomlayouts::pTitle, randomlayouts::pHeader}) {
        const bool grows = std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [place](const randomlayouts::SubSpec &aSub) {
            return aSub.place == place && aSub.kind != randomlayouts::kFixed && aSub.kind != randomlayouts::kFixedDrillDown;
        });
        TppBand *frame = aReport->GetBand(place == randomlayouts::pTitle ? btTitle : btHeader, 0);
        if (grows || !frame || !frame->Visible())
            continue;
        const int extent = bandExtent(frame);
        std::optional<int> top;
        QList<std::pair<TppDrawText *, TppBand *>> others;
        for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
            auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i));
            auto *component = text ? dynamic_cast<TppComponent *>(text->TextComponent()) : nullptr;
            TppBand *band = component ? bandOfTheReport(component->Band(), aReport) : nullptr;
            if (!band)
                continue;
            if (band == frame && component->Band() == frame)
                top = std::min(top.value_or(INT_MAX), text->Top() - component->mmTop());
            else if (band != frame && !dynamic_cast<TppPageStyle *>(band) && !dynamic_cast<TppFooterBand *>(band) &&
                     !dynamic_cast<TppColumnFooterBand *>(band))
                others.append({text, band});
        }
        if (!top)
            continue;
        for (const auto &[text, band] : others)
            if (text->Top() >= *top && text->Top() < *top + extent)
                inside << QStringLiteral("page %1: \"%2\" of %3 at %4 mm, inside %5 (%6 mm to %7 mm)")
                              .arg(aPage->AbsolutePageNo())
                              .arg(text->Text(), band->name())
                              .arg(text->Top() / 1000.0)
                              .arg(frame->name())
                              .arg(*top / 1000.0)
                              .arg((*top + extent) / 1000.0);
    }
    return inside;
}

/// Counts into aCounts the texts on aPage of the title's, the summary's and the group footer's
/// labels, by name. A group footer that never fits below the group headers reprinted above it (a
/// short page, a tall page header) prints clipped at the body's bottom, where the page has room
/// for its sum beside the label but not for the taller label: its sum printed there counts for it.
/// It is clipped where the page was laid out: a last page a header left off closes up moves it up
/// afterwards, clipped all the same (aPrintings tells by how much).
void countOnceLabels(TppReport *aReport, TppPage *aPage, const remake::BandPrints &aPrintings, QMap<QString, int> &aCounts)
{
    const TppPageDef *pageDef = aReport->GetPageDef();
    const TppBand *pageFooter = aReport->GetBand(btFooter, 0);
    // The column footer keeps its room at the body's foot, above the page footer.
    const TppBand *columnFooter = aReport->GetBand(btColumnFooter, 0);
    const int bodyBottom = pageDef->mmHeight() - pageDef->mmMarginBottom() -
                           (pageFooter && pageFooter->Visible() ? pageFooter->mmHeight() : 0) -
                           (columnFooter && columnFooter->Visible() ? columnFooter->mmHeight() : 0);
    const int closedUp = aPrintings.roomClosedUpOn(aPage);
    auto clipped = [&](const TppDrawText *aText, const TppComponent *aComponent) {
        return aText->Top() + closedUp - aComponent->mmTop() + aComponent->Band()->mmHeight() > bodyBottom;
    };
    QMap<QString, int> clippedSums;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i));
        auto *component = text ? dynamic_cast<TppComponent *>(text->TextComponent()) : nullptr;
        if (!component)
            continue;
        if (const QString name = component->name(); name == QLatin1String("ppTitleLabel") ||
                                                    name == QLatin1String("ppSummaryLabel") ||
                                                    name == QLatin1String("ppGroupFooterLabel") ||
                                                    name == QLatin1String("ppInnerFooterLabel") ||
                                                    name == QLatin1String("ppRegionLabel"))
            ++aCounts[name];
        else if ((name == QLatin1String("ppGroupSum") || name == QLatin1String("ppInnerSum")) && component->Band() &&
                 clipped(text, component))
            ++clippedSums[name == QLatin1String("ppGroupSum") ? QStringLiteral("ppGroupFooterLabel")
                                                                : QStringLiteral("ppInnerFooterLabel")];
    }
    // The label of a footer clipped at the bottom may still have printed (it is as tall as the sum).
    for (auto it = clippedSums.begin(); it != clippedSums.end(); ++it) {
        int labelsAtTheBottom = 0;
        for (int i = 0; i < aPage->GetDrawCommandCount(); ++i)
            if (auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i)); text && text->TextComponent() &&
                                                                                  text->TextComponent()->name() == it.key())
                if (auto *label = dynamic_cast<TppComponent *>(text->TextComponent()); label && label->Band() &&
                    clipped(text, label))
                    ++labelsAtTheBottom;
        aCounts[it.key()] += std::max(0, it.value() - labelsAtTheBottom);
    }
}

/// A text as a page reader shows it: its top and left, in thousandths of a millimetre.
struct PlacedText
{
    int y;
    int x;
    QString text;
};

/// The texts of a page as the run shows it ("y,x text" lines below the page's first line).
QList<PlacedText> placedTexts(const QString &aPage)
{
    static const QRegularExpression placed(QStringLiteral("^(-?\\d+),(-?\\d+) (.*)$"));
    QList<PlacedText> texts;
    for (const QString &line : aPage.split(u'\n').mid(1))
        if (const QRegularExpressionMatch m = placed.match(line); m.hasMatch())
            texts.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)});
    return texts;
}

/// The pages of aPages holding more records in one column than the detail band's PrintCount
/// lets it print there (records across the columns: on the page), or, across the columns, a
/// record out of its cell: in another column, or not in line with the records of its row.
QStringList printCountExceeded(const LayoutSpec &aSpec, const QList<QString> &aPages)
{
    QStringList over;
    QList<int> idColumns;
    for (int c = 0; c < std::max(aSpec.columns, 1); ++c)
        idColumns << 5000 + c * (90000 / std::max(aSpec.columns, 1));
    // Across the columns, with nothing between the records (no group bands, no subreports), a
    // page's records fill its cells in order: a hidden record takes none. The id stands at the
    // top of its record's print, and the prints of a row start at the row's top.
    const bool cellsInOrder = aSpec.across && aSpec.columns > 1 && !aSpec.group && aSpec.subs.isEmpty();
    for (int p = 0; p < aPages.size(); ++p) {
        QMap<int, int> here;
        QMap<int, QPair<int, int>> cellOfRecord;
        for (const auto &[y, x, text] : placedTexts(aPages[p])) {
            bool number = false;
            const int value = text.toInt(&number);
            if (number && idColumns.contains(x) && value >= 1 && value <= aSpec.rows) {
                ++here[aSpec.across ? 0 : x];
                cellOfRecord[value] = {int(idColumns.indexOf(x)), y};
            }
        }
        int cell = 0;
        int rowTop = 0;
        int rowFirst = 0;
        for (auto it = cellOfRecord.cbegin(); cellsInOrder && it != cellOfRecord.cend(); ++it, ++cell) {
            const auto [column, top] = it.value();
            if (column != cell % aSpec.columns) {
                over << QStringLiteral("page %1: record %2 prints in column %3, not %4")
                            .arg(p + 1)
                            .arg(it.key())
                            .arg(column + 1)
                            .arg(cell % aSpec.columns + 1);
                break;
            }
            if (column == 0) {
                rowTop = top;
                rowFirst = it.key();
            } else if (top != rowTop) {
                over << QStringLiteral("page %1: record %2 prints at %3, not in line with record %4 of its row at %5")
                            .arg(p + 1)
                            .arg(it.key())
                            .arg(top)
                            .arg(rowFirst)
                            .arg(rowTop);
                break;
            }
        }
        if (!aSpec.printCount)
            continue;
        for (auto it = here.cbegin(); it != here.cend(); ++it)
            if (it.value() > aSpec.printCount)
                over << QStringLiteral("page %1 holds %2 records in a column, PrintCount %3")
                            .arg(p + 1)
                            .arg(it.value())
                            .arg(aSpec.printCount);
    }
    return over;
}

/// The pages whose page style (its label printed there) leaves out the first row of a child over a
/// list of its own: the page style lies behind every page it prints on, from the top margin, and
/// its child prints there from its first row on (what the page does not hold is cut), kept
/// together or not, the same on every page.
QStringList styleChildrenLeftOut(const LayoutSpec &aSpec, const QStringList &aPages)
{
    QStringList leftOut;
    // A section in the page style takes its pages over: the band stops at it there.
    if (!aSpec.style || std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
            return aSub.place == randomlayouts::pPageStyle && aSub.kind == randomlayouts::kSection;
        }))
        return leftOut;
    for (int i = 0; i < aSpec.subs.size(); ++i) {
        const randomlayouts::SubSpec &sub = aSpec.subs[i];
        if (sub.place != randomlayouts::pPageStyle || sub.kind != randomlayouts::kChild ||
            sub.source != randomlayouts::sRows || sub.rows < 1)
            continue;
        // The subreports stand one below the other in their band (see RandomLayouts), their rows
        // 5 mm in; the band stands at the top margin. A row reaching below the page's body prints
        // on no page.
        const int rowTop = 5000 + (i + 1) * 4000 + i * sub.band * 1000;
        if (rowTop + sub.band * 1000 > aSpec.page * 1000 - 5000)
            continue;
        // The child prints no lower than where it stops on the page, less the room it keeps below:
        // a first row reaching past that has no room and is rightly left out.
        int childBottom = aSpec.page * 1000 - 5000;
        if (sub.stopPosition)
            childBottom = std::min(childBottom, sub.stopPosition * 1000);
        if (rowTop + sub.band * 1000 > childBottom - sub.bottomOffset * 1000)
            continue;
        for (int p = 0; p < aPages.size(); ++p) {
            const QList<PlacedText> texts = placedTexts(aPages[p]);
            const bool styled = std::any_of(texts.begin(), texts.end(), [](const PlacedText &aText) {
                return aText.y == 5000 && aText.x == 75000 && aText.text == QLatin1String("style");
            });
            const bool firstRow = std::any_of(texts.begin(), texts.end(), [rowTop](const PlacedText &aText) {
                return aText.y == rowTop && aText.x == 10000 && aText.text == QLatin1String("1");
            });
            if (styled && !firstRow)
                leftOut << QStringLiteral("page %1: the page style prints without the first row of its child %2")
                               .arg(p + 1)
                               .arg(i + 1);
        }
    }
    return leftOut;
}

/// The pages whose page footer (its label printed there) leaves out the first row of a child over a
/// list of its own: the footer keeps its height and stands at the page's foot on every page, so no
/// page gives its child more room than another; the child prints there from its first row on (what
/// the footer does not hold is cut), kept together or not, the same on every page.
QStringList footerChildrenLeftOut(const LayoutSpec &aSpec, const QStringList &aPages)
{
    QStringList leftOut;
    // A section in the footer takes its pages over; a child's rows keeping room below them may not
    // fit in the footer at all.
    if (aSpec.childDetailOffset || std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
            return aSub.place == randomlayouts::pFooter && aSub.kind == randomlayouts::kSection;
        }))
        return leftOut;
    // The subreports stand one below the other (see RandomLayouts); the footer holds them whole.
    auto topOf = [&aSpec](int aIndex) { return (aIndex + 1) * 4000 + aIndex * aSpec.subs[aIndex].band * 1000; };
    int height = randomlayouts::pageFooter(aSpec).height * 1000;
    for (int i = 0; i < aSpec.subs.size(); ++i)
        if (aSpec.subs[i].place == randomlayouts::pFooter)
            height = std::max(height, topOf(i) + aSpec.subs[i].band * 1000);
    const int footerTop = aSpec.page * 1000 - 5000 - height;
    for (int i = 0; i < aSpec.subs.size(); ++i) {
        const randomlayouts::SubSpec &sub = aSpec.subs[i];
        if (sub.place != randomlayouts::pFooter || sub.kind != randomlayouts::kChild || sub.source != randomlayouts::sRows ||
            sub.rows < 1 || sub.bottomOffset || sub.stopPosition)
            continue;
        const int rowTop = footerTop + topOf(i);
        for (int p = 0; p < aPages.size(); ++p) {
            const QList<PlacedText> texts = placedTexts(aPages[p]);
            const bool footed = std::any_of(texts.begin(), texts.end(), [footerTop](const PlacedText &aText) {
                return aText.y == footerTop && aText.x == 5000 && aText.text == QLatin1String("footer");
            });
            const bool firstRow = std::any_of(texts.begin(), texts.end(), [rowTop](const PlacedText &aText) {
                return aText.y == rowTop && aText.x == 10000 && aText.text == QLatin1String("1");
            });
            if (footed && !firstRow)
                leftOut << QStringLiteral("page %1: the page footer prints without the first row of its child %2")
                               .arg(p + 1)
                               .arg(i + 1);
        }
    }
    return leftOut;
}

/// The records of aPage printed over the rows the subreports printed for the record before (the
/// rows of table d, id × 100 + k, tell their record): a record's band is as tall as what it holds
/// grew, so the next record in the same column prints below its rows. Only where every list of
/// details is printed by a band before the next record's (not the page footer's nor the page
/// style's, which stand below it or behind the page) and no list of its own reaches row 101.
QStringList recordsOverRowsBefore(const LayoutSpec &aSpec, int aPageNo, const QString &aPage, const QList<int> &aIdColumns,
                                  const QList<int> &aRowColumns)
{
    // A band of fixed height (so is one filling its columns left to right) is as high as it was
    // made: a fixed box standing lower hangs below it, and the next record prints over it.
    const bool staticBand = !aSpec.dynamic || (aSpec.columns > 1 && aSpec.across);
    for (int i = 0; i < aSpec.subs.size(); ++i) {
        const randomlayouts::SubSpec &sub = aSpec.subs[i];
        if ((sub.source == randomlayouts::sDetails &&
             (sub.place == randomlayouts::pFooter || sub.place == randomlayouts::pPageStyle)) ||
            (sub.source == randomlayouts::sRows && sub.rows > 100))
            return {};
        const bool fixed = sub.kind == randomlayouts::kFixed || sub.kind == randomlayouts::kFixedDrillDown;
        const int height = fixed && aSpec.fixedBox ? aSpec.fixedBox : sub.band;
        const int top = aSpec.beside ? 4 : (i + 1) * 4 + i * sub.band;
        if (staticBand && fixed && sub.place == randomlayouts::pDetail && top + height > aSpec.detail)
            return {};
    }
    const int columnWidth = 90000 / std::max(aSpec.columns, 1);
    const auto columnOf = [columnWidth](int aLeft) { return (aLeft - 5000) / columnWidth; };
    // id -> (column -> top) of the ids on the page.
    QMap<int, QMap<int, int>> ids;
    QList<std::tuple<int, int, int>> rows;
    for (const auto &[y, x, text] : placedTexts(aPage)) {
        bool number = false;
        const int value = text.toInt(&number);
        if (!number)
            continue;
        if (aIdColumns.contains(x))
            ids[value][columnOf(x)] = y;
        else if (aRowColumns.contains(x) && value > 100)
            rows.append({value, y, columnOf(x)});
    }
    QStringList over;
    for (const auto &[value, y, column] : rows) {
        const int next = value / 100 + 1;
        if (ids.value(next).contains(column) && ids.value(next).value(column) < y + 4000)
            over << QStringLiteral("page %1: record %2 at %3 mm prints over row %4 of the record before, at %5 mm")
                        .arg(aPageNo)
                        .arg(next)
                        .arg(ids.value(next).value(column) / 1000.0)
                        .arg(value)
                        .arg(y / 1000.0);
    }
    return over;
}

/// Where the layout's one subreport is a child or a section in the detail band of a report of one
/// column, each of its rows' own lists (the nested child's "N<k>", the row section's "S<k>") reads
/// whole and once per row, down the pages: 1 to its length, again and again, none left out, none
/// twice.
QStringList nestedListsParted(const LayoutSpec &aSpec, const QStringList &aPages)
{
    QStringList parted;
    if (aSpec.columns > 1 || aSpec.subs.size() != 1)
        return parted;
    const randomlayouts::SubSpec &sub = aSpec.subs.first();
    if (sub.place != randomlayouts::pDetail || (sub.kind != randomlayouts::kChild && sub.kind != randomlayouts::kSection) ||
        sub.stopPosition || sub.bottomOffset)
        return parted;
    static const QRegularExpression listed(QStringLiteral("^([NS])(\\d+)$"));
    for (const auto &[letter, length] : {std::pair{u'N', aSpec.nested}, std::pair{u'S', aSpec.nestedSection}}) {
        if (length < 1)
            continue;
        int last = length;
        for (int p = 0; p < aPages.size() && parted.isEmpty(); ++p)
            for (const auto &[y, x, text] : placedTexts(aPages[p]))
                if (const QRegularExpressionMatch m = listed.match(text); m.hasMatch() && m.captured(1).at(0) == letter) {
                    const int row = m.captured(2).toInt();
                    if (row != last % length + 1) {
                        parted << QStringLiteral("page %1: \"%2\" at %3 mm follows \"%4%5\"")
                                      .arg(p + 1).arg(text).arg(y / 1000.0).arg(QChar(letter)).arg(last);
                        break;
                    }
                    last = row;
                }
        if (parted.isEmpty() && last != length)
            parted << QStringLiteral("the list \"%1\" ends at \"%1%2\"").arg(QChar(letter)).arg(last);
    }
    return parted;
}

/// The pages of aPages where a record goes on its group, begun on an earlier page (or column), without
/// the group's header printed again above it: a record whose id is the first of its page (filled down
/// the columns, of its column), and, with aGoingOn, a record going on from the page before, whose
/// band's rest (a subreport's rows) the page's body begins with. In one column judged where the group
/// prints its header again on later pages; filled down the columns, in every column where it prints
/// it again in later columns (which takes a later page's first column too), else in a later page's
/// first column where it prints it again on later pages; filled across, where it prints it again on
/// later pages, above the page's first row (a record's group header stands between the rows, in the
/// first column). Not where a section in the page style takes pages over; a section's own pages are
/// its child report's. A record going on is judged where only the detail band holds subreports and no
/// inner group or summary prints between the records: the page's first text below its header (filled
/// down the columns, the column's), a number other than an id or a group footer's sum, is then the
/// rest of the record printed last.
QStringList groupHeadersLeftOut(const LayoutSpec &aSpec, const QStringList &aPages, bool aGoingOn = false)
{
    QStringList parted;
    const bool pageStyleSection = std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
        return aSub.place == randomlayouts::pPageStyle && aSub.kind == randomlayouts::kSection;
    });
    const int columns = std::max(aSpec.columns, 1);
    const bool down = columns > 1 && !aSpec.across;
    const bool across = columns > 1 && aSpec.across;
    const bool reprinted = down ? !aSpec.noColumnReprint || !aSpec.noReprint : !aSpec.noReprint;
    if (!aSpec.group || !reprinted || pageStyleSection)
        return parted;
    const bool goingOnJudged =
        aGoingOn && !aSpec.inner && !aSpec.summary && !aSpec.style &&
        std::all_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
            return aSub.place == randomlayouts::pDetail;
        });
    // The ids at the detail band's left, on the left margin (of each column); the group's header
    // shows its break value 10 mm in, the group footer its sum 40 mm in; the page header its number
    // at 65 mm.
    const int columnWidth = 90000 / columns;
    const int idLeft = 5000;
    const int groupValueLeft = 15000;
    const int groupSumLeft = 45000;
    const int pageNoLeft = 5000 + (columns == 3 ? 61000 : 60000);
    const int footerTop = aSpec.page * 1000 - 5000 - randomlayouts::pageFooter(aSpec).height * 1000;
    const auto groupValueOf = [&aSpec](int aId) { return aSpec.group == 5 ? (aId + 4) / 5 : aSpec.group == 2 ? (aId + 1) / 2 : aId; };
    // The column a text at aLeft stands at the left of, 10 mm in from it with aIn (-1: none).
    const auto columnAt = [columns, columnWidth](int aLeft, int aIn) {
        const int c = (aLeft - 5000 - aIn) / columnWidth;
        return aLeft - 5000 - aIn >= 0 && c < columns && aLeft == 5000 + aIn + c * columnWidth ? c : -1;
    };
    const auto numberedBySection = [](const QString &aPage) {
        for (const auto &[y, x, text] : placedTexts(aPage))
            if ((u' ' + text).contains(QLatin1String(" section ")) && text.endsWith(QLatin1String(" footer")))
                return true;
        return false;
    };
    // The part each id printed in (a page; filled down the columns, a page's column, numbered on
    // from the page's first), and the last part each group value showed in at the group header's place.
    const int parts = down ? columns : 1;
    QMap<int, int> idParts;
    QMap<QString, int> groupValueParts;
    int lastId = 0;
    for (int p = 0; p < aPages.size(); ++p) {
        const QList<PlacedText> texts = placedTexts(aPages[p]);
        const bool sectionsPage = numberedBySection(aPages[p]);
        for (int c = 0; c < parts; ++c) {
            const int part = p * parts + c + 1;
            const int idBefore = lastId;
            int recordOnPart = 0;
            int recordTop = 0;
            int recordLeft = 0;
            QList<std::pair<int, QString>> groupValues;
            for (const auto &[y, x, text] : texts) {
                bool number = false;
                const int value = text.toInt(&number);
                const int idColumn = columnAt(x, idLeft - 5000);
                if (number && idColumn >= 0 && (!down || idColumn == c)) {
                    idParts[value] = part;
                    if (value >= 1 && value <= aSpec.rows &&
                        (!recordOnPart || std::pair(y, x) < std::pair(recordTop, recordLeft))) {
                        recordOnPart = value;
                        recordTop = y;
                        recordLeft = x;
                    }
                    if (value >= 1 && value <= aSpec.rows)
                        lastId = std::max(lastId, value);
                }
                const int valueColumn = columnAt(x, groupValueLeft - 5000);
                if (valueColumn >= 0 && (!down || valueColumn == c))
                    groupValues.append({y, text});
            }
            const auto headerAbove = [&groupValues](int aTop, const QString &aValue) {
                return std::any_of(groupValues.begin(), groupValues.end(), [&](const std::pair<int, QString> &aShown) {
                    return aShown.first < aTop && aShown.second == aValue;
                });
            };
            // Filled down the columns, a later column prints the header again where the group does
            // so in later columns, a later page's first column where it does so on later pages.
            const bool partReprints = !down || !aSpec.noColumnReprint ||
                                      (c == 0 && idParts.value(recordOnPart - 1) > 0 && idParts.value(recordOnPart - 1) <= p * parts);
            // A record that goes on a group begun on an earlier part prints below the group's header
            // printed again, on a page of the report's own (or on the parts since the record before,
            // where the header printed again runs on over them).
            const QString groupValue = QString::number(groupValueOf(recordOnPart));
            if (!sectionsPage && partReprints && recordOnPart > 1 && idParts.value(recordOnPart - 1) > 0 &&
                idParts.value(recordOnPart - 1) < part && groupValueOf(recordOnPart) == groupValueOf(recordOnPart - 1) &&
                groupValueParts.value(groupValue) <= idParts.value(recordOnPart - 1) && !headerAbove(recordTop, groupValue)) {
                if (down)
                    parted << QStringLiteral("page %1, column %2: record %3 goes on its group without the group's header")
                                  .arg(p + 1)
                                  .arg(c + 1)
                                  .arg(recordOnPart);
                else
                    parted << QStringLiteral("page %1: record %2 goes on its group without the group's header%3")
                                  .arg(p + 1)
                                  .arg(recordOnPart)
                                  .arg(across ? QStringLiteral(", filled across") : QString());
            }
            // So does the rest of a record going on from the part before, as the part's first.
            if (goingOnJudged && !sectionsPage && idBefore > 0 && (!down || !aSpec.noColumnReprint || c == 0)) {
                QList<int> headerLines;
                for (const auto &[y, value] : std::as_const(groupValues))
                    headerLines << y;
                std::optional<PlacedText> first;
                for (const PlacedText &t : texts)
                    if ((!down || (t.x - 5000) / columnWidth == c) && !(t.x == pageNoLeft && t.y == 5000) && t.y < footerTop &&
                        !headerLines.contains(t.y) && (!first || std::pair(t.y, t.x) < std::pair(first->y, first->x)))
                        first = t;
                bool number = false;
                first ? first->text.toInt(&number) : 0;
                const QString goingOnValue = QString::number(groupValueOf(idBefore));
                if (number && columnAt(first->x, idLeft - 5000) < 0 && columnAt(first->x, groupSumLeft - 5000) < 0 &&
                    !headerAbove(first->y, goingOnValue))
                    parted << QStringLiteral("page %1%2: record %3 goes on from the %4 before without its group's header (\"%5\" at %6 mm first)")
                                  .arg(p + 1)
                                  .arg(down ? QStringLiteral(", column %1").arg(c + 1) : QString())
                                  .arg(idBefore)
                                  .arg(down ? QStringLiteral("column") : QStringLiteral("page"))
                                  .arg(first->text)
                                  .arg(first->y / 1000.0);
            }
            for (const auto &[y, value] : std::as_const(groupValues))
                groupValueParts[value] = part;
        }
    }
    return parted;
}

/// What a print whose handler freed an object delivers: its pages once each, in order, none
/// numbered "N/M" past the pages that came, and no master record's id twice (the pages made
/// before the object went keep it, those made after go on without it: none is made again from
/// the pages before, nor goes back to records printed). The pages drawn before the object went
/// while a report of two passes drew them carry the count the pages after it were counted to:
/// the collector prints each page as it comes, as a printer or a file does, and takes none back.
/// A row's field freed from its child's band takes nothing from the lists below the rows (see
/// nestedListsParted). aAsGenerated: the layout is still as generated (no change, and nothing freed
/// by a print before), where the pages' group headers are the generated layout's.
QStringList partedWhileFreeing(const LayoutSpec &aSpec, int aHandler, const remake::Run &aRun, bool aAsGenerated)
{
    QStringList parted;
    if (qEnvironmentVariableIsSet("FOLIONEX_SOAK_PAGES"))
        std::printf("freeing print (%s):\n%s\n", qPrintable(aRun.error), qPrintable(aRun.pages.join(QStringLiteral("\n"))));
    if (aRun.error.startsWith(QLatin1String("the run delivered page")))
        parted << aRun.error;
    static const QRegularExpression pageSet(QStringLiteral("^(\\d+) ?/ ?(\\d+)$"));
    QList<int> idColumns;
    for (int c = 0; c < std::max(aSpec.columns, 1); ++c)
        idColumns << 5000 + c * (90000 / std::max(aSpec.columns, 1));
    QMap<int, QList<int>> pagesOfId;
    for (int p = 0; p < aRun.pages.size(); ++p)
        for (const auto &[y, x, text] : placedTexts(aRun.pages[p])) {
            bool number = false;
            const int value = text.toInt(&number);
            if (number && idColumns.contains(x) && value >= 1 && value <= aSpec.rows)
                pagesOfId[value] << p + 1;
            if (const QRegularExpressionMatch n = pageSet.match(text);
                n.hasMatch() && n.captured(2).toInt() > aRun.pages.size())
                parted << QStringLiteral("page %1 is numbered \"%2\" of %3 pages").arg(p + 1).arg(text).arg(aRun.pages.size());
        }
    for (auto it = pagesOfId.cbegin(); it != pagesOfId.cend(); ++it)
        if (it.value().size() > 1) {
            QStringList pages;
            for (int page : it.value())
                pages << QString::number(page);
            parted << QStringLiteral("record %1 prints %2 times (pages %3)").arg(it.key()).arg(it.value().size()).arg(pages.join(u','));
        }
    if (aHandler >= kFirstChildBandHandler && aRun.error.isEmpty())
        parted << nestedListsParted(aSpec, aRun.pages);
    // Whatever the handler frees of what a record prints (a subreport, a text of the detail band
    // or of a subreport's rows), the records go on their groups below the groups' headers printed
    // again, on every page, before the free as after it: also where the page a section was begun
    // on became the report's own as the section went, with the band's rest on it. (What frees the
    // frame, a group, the detail band or the data changes the pages it judges, as does a change or
    // a free made before this print.)
    const QLatin1String freed = freedByHandler(aHandler);
    if (aRun.error.isEmpty() && aAsGenerated && (freed.startsWith(QLatin1String("ppSubReport")) || freed == QLatin1String("ppAmt") ||
                                 freed == QLatin1String("ppLowLabel") || freed == QLatin1String("ppChildField1")))
        parted << groupHeadersLeftOut(aSpec, aRun.pages, true);
    return parted;
}

/// The texts of page aPageNo (its lines as the run shows them) that print over the report's page
/// header or footer: on a page that shows the header's page number (at aPageNoLeft, where the header
/// is on every page) nothing else starts within the header's height below it, and on a page that
/// shows the footer's label nothing but the footer's own texts starts within the footer. The page
/// style lies behind the page (its texts at 75 mm are left out), and where subreports print in the
/// header, title, footer or page style their rows are the frame's own: those layouts are not judged.
/// The header and footer are as high as built (aHeaderHeight, aFooterHeight, in thousandths of a
/// millimetre): the report refuses a band of fixed height taller than the page's printable height,
/// which keeps the height it had. A header taller than the room above the footers is cut there: at
/// the top of the room the page keeps for the column footer (aColumnFooterHeight, as built) and
/// the footer, where the column footer stands; what of the header does not fit whole above the
/// cut is left out.
QStringList overThePageFrame(const LayoutSpec &aSpec, int aPageNo, const QString &aPage, bool aHeaderOnEveryPage,
                             int aPageNoLeft, int aHeaderHeight, int aFooterHeight, int aColumnFooterHeight,
                             const QHash<QString, int> &aBottoms)
{
    QStringList parted;
    auto subIn = [&aSpec](std::initializer_list<int> aPlaces) {
        return std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [aPlaces](const randomlayouts::SubSpec &aSub) {
            return std::find(aPlaces.begin(), aPlaces.end(), aSub.place) != aPlaces.end();
        });
    };
    if (subIn({randomlayouts::pPageStyle}))
        return parted;
    static const QRegularExpression pageNumber(QStringLiteral("^\\d+( ?/ ?\\d+)?$"));
    const QList<PlacedText> texts = placedTexts(aPage);
    const bool judgeHeader = aHeaderOnEveryPage && !subIn({randomlayouts::pHeader, randomlayouts::pTitle});
    const bool judgeFooter = aSpec.footer && !subIn({randomlayouts::pFooter});
    std::optional<int> headerTop;
    std::optional<int> footerTop;
    for (const PlacedText &t : texts) {
        if (judgeHeader && !headerTop && t.x == aPageNoLeft && pageNumber.match(t.text).hasMatch())
            headerTop = t.y;
        // The footer's label: "footer", or its texts beyond ASCII.
        if (judgeFooter && !footerTop && t.x == 5000 &&
            (t.text == QLatin1String("footer") || t.text.startsWith(QStringLiteral("Pié"))))
            footerTop = t.y;
    }
    for (const PlacedText &t : texts) {
        // The page style's texts lie behind the page; an empty text draws nothing over anything.
        if ((aSpec.style && t.x == 75000) || t.text.trimmed().isEmpty())
            continue;
        if (headerTop && t.y >= *headerTop &&
            t.y < std::min(*headerTop + aHeaderHeight, aSpec.page * 1000 - 5000 - aFooterHeight - aColumnFooterHeight) &&
            !(t.y == *headerTop && t.x == aPageNoLeft))
            parted << QStringLiteral("page %1: \"%2\" at %3 mm, over the page header").arg(aPageNo).arg(t.text).arg(t.y / 1000.0);
        // The footer's own texts stand at its top: the label and the page's total. The layout's
        // texts are 4 mm high; a memo's or rich text's lines may be lower, and are held to their
        // tops only. A text may end a thousandth of a millimetre into the footer: the page
        // bottom's tolerance, met below a rich text whose height is rounded up to hold its last
        // line.
        // A text a band cut at the page's body drew cut there (aBottoms: where each text's drawing
        // ends, by its line of the page) reaches no lower than it was drawn.
        const bool line = t.text.startsWith(QLatin1String("rich ")) || t.text.contains(QLatin1String("emo")) ||
                          t.text.startsWith(QLatin1String("Shifted "));
        const QString key = QStringLiteral("%1,%2 %3").arg(t.y).arg(t.x).arg(t.text);
        const int reach = line ? 0 : std::min(3998, aBottoms.value(key, t.y + 4000) - t.y - 2);
        if (footerTop && t.y + reach >= *footerTop && t.y < *footerTop + aFooterHeight &&
            !(t.y == *footerTop && (t.x == 5000 || t.x == 45000)))
            parted << QStringLiteral("page %1: \"%2\" at %3 mm, over the page footer").arg(aPageNo).arg(t.text).arg(t.y / 1000.0);
    }
    return parted;
}

/// Where the layout's columns have a column footer (columnFooter): on the pages of the report's own
/// (not a section's, which carry the section's footer and nothing of the report's frame) its label
/// stands at the foot of a column's body, above the page footer, and nothing else prints over it.
/// Every such page keeps the room for it and has it in its first column (with aEveryPage, a run
/// that ended), also a page full before a column began (a title on a page of its own, a header
/// with no room below the title, a summary alone on its page). Filled top to bottom it prints at
/// most once in each column; filled across, it prints as each row of records starts, in the same
/// place of its column. A section's page never has it. Layouts with a subreport in the page style
/// (whose rows are the frame's own) are not judged.
QStringList columnFootersMisplaced(const LayoutSpec &aSpec, TppReport *aReport, const QStringList &aPages, bool aEveryPage,
                                  const QMap<int, QHash<QString, int>> &aBottoms)
{
    QStringList parted;
    const TppBand *columnFooter = aReport->GetBand(btColumnFooter, 0);
    if (!aSpec.columnFooter || aSpec.columns < 2 || !columnFooter ||
        std::any_of(aSpec.subs.begin(), aSpec.subs.end(),
                    [](const randomlayouts::SubSpec &aSub) { return aSub.place == randomlayouts::pPageStyle; }))
        return parted;
    static const QLatin1String label("column foot");
    static const QRegularExpression sectionFooter(QStringLiteral("^(row )?section \\d+ footer$"));
    const int columnWidth = 90000 / aSpec.columns;
    const bool holdsRows = std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
        return aSub.place == randomlayouts::pColumnFooter;
    });
    // The page footers of the column footer's own fixed boxes' child reports print in those boxes.
    QStringList ownChildFooters;
    for (int i = 0; i < aSpec.subs.size(); ++i)
        if (aSpec.subs[i].place == randomlayouts::pColumnFooter &&
            (aSpec.subs[i].kind == randomlayouts::kFixed || aSpec.subs[i].kind == randomlayouts::kFixedDrillDown))
            ownChildFooters << QStringLiteral("child %1 footer").arg(i + 1);
    // Above the page footer as built: a subreport in it makes it taller than the layout's height,
    // and makes a footer where the layout has none.
    const TppBand *footer = aReport->GetBand(btFooter, 0);
    const int footerHeight = footer && footer->Visible() ? footer->mmHeight() : 0;
    const int top = aSpec.page * 1000 - 5000 - footerHeight - columnFooter->mmHeight();
    const int bottom = top + columnFooter->mmHeight();
    for (int p = 0; p < aPages.size(); ++p) {
        const QList<PlacedText> texts = placedTexts(aPages[p]);
        const bool sectionPage = std::any_of(texts.begin(), texts.end(),
                                             [](const PlacedText &aText) { return sectionFooter.match(aText.text).hasMatch(); });
        // A page footer left off the report's last page (also one a subreport in it was given,
        // pageFooter) leaves its room there to the column footer, which moves down to the page's foot.
        const int foot = !randomlayouts::pageFooter(aSpec).onLastPage && aEveryPage && p + 1 == aPages.size() ? top + footerHeight : top;
        QMap<int, int> inColumn;
        for (const PlacedText &t : texts) {
            if (t.text != label)
                continue;
            if (sectionPage)
                parted << QStringLiteral("page %1: the report's column footer at %2 mm on a section's page").arg(p + 1).arg(t.y / 1000.0);
            else if (t.y != foot || t.x < 5000 || (t.x - 5000) % columnWidth != 0 || t.x >= 5000 + aSpec.columns * columnWidth)
                parted << QStringLiteral("page %1: the column footer at %2 mm, %3 mm across, not at the foot of a column (%4 mm)")
                              .arg(p + 1)
                              .arg(t.y / 1000.0)
                              .arg(t.x / 1000.0)
                              .arg(foot / 1000.0);
            else
                ++inColumn[t.x];
        }
        if (sectionPage)
            continue;
        if (!aSpec.across)
            for (auto it = inColumn.cbegin(); it != inColumn.cend(); ++it)
                if (it.value() > 1)
                    parted << QStringLiteral("page %1: the column footer prints %2 times in the column at %3 mm")
                                  .arg(p + 1)
                                  .arg(it.value())
                                  .arg(it.key() / 1000.0);
        if (aEveryPage && !inColumn.contains(5000))
            parted << QStringLiteral("page %1 has no column footer in its first column%2")
                          .arg(p + 1)
                          .arg(aSpec.across ? QStringLiteral(", filled across") : QString());
        for (const PlacedText &t : texts) {
            // The page style's texts lie behind the page; an empty text draws nothing over anything.
            if (t.text == label || (aSpec.style && t.x == 75000) || t.text.trimmed().isEmpty())
                continue;
            // The rows of the column footer's own subreport, 0.7 mm into its column and 5 mm into
            // the subreport, are what the band holds.
            if (holdsRows && (t.x - 5000) % columnWidth == 5700)
                continue;
            // A fixed box's child report's page footer, 0.7 mm into its column, is the band's too.
            if (ownChildFooters.contains(t.text) && (t.x - 5000) % columnWidth == 700)
                continue;
            // The layout's texts are 4 mm high; a memo's or rich text's lines may be lower, and are
            // held to their tops only. A text may end a thousandth of a millimetre into the column
            // footer, as into the page footer: the column footer stands at the page bottom, and
            // the page bottom's tolerance is met below a rich text whose height is rounded up to
            // hold its last line.
            // A text a band cut at the column's body drew cut there reaches no lower (aBottoms: where
            // each text's drawing ends, by page and by its line of the page).
            const bool line = t.text.startsWith(QLatin1String("rich ")) || t.text.contains(QLatin1String("emo")) ||
                              t.text.startsWith(QLatin1String("Shifted "));
            const QString key = QStringLiteral("%1,%2 %3").arg(t.y).arg(t.x).arg(t.text);
            const int reach = line ? 0 : std::min(3998, aBottoms.value(p + 1).value(key, t.y + 4000) - t.y - 2);
            if (t.y + reach >= foot && t.y < foot + (bottom - top))
                parted << QStringLiteral("page %1: \"%2\" at %3 mm, over the column footer").arg(p + 1).arg(t.text).arg(t.y / 1000.0);
        }
    }
    return parted;
}

/// Where the group's footer prints nothing (bareGroupFooter): a page whose body shows nothing but
/// the group header again, with no record of its group under it, is a page the group's end took
/// for nothing. aShown keeps the group values shown on the pages before, each with the header band
/// that showed it: an outer group's header showing a value first (its group starts on this page)
/// is no reprint because an inner group's header showed the same text before. A command no text
/// component names (a memo's or rich text's lines, a shape) belongs to the band aPrintings heard
/// place it; one no band of the report placed is a section's row on a page it took. A fixed
/// subreport's box shown on the page is its body even where the box holds nothing to show (its
/// child's page footer taller than the box): the box takes its room wherever it prints.
/// aHeaderRows gets the rows of the header's child or box shown on the page, aFirstBody the body's
/// topmost print (empty where it is none of theirs). aLastRow holds the last of those rows shown on
/// this page or the pages before: a section in each of them prints its rows once for each, on
/// pages of its own, and the same rows under another row of the child are no reprint.
QString groupHeaderAloneAgain(int aPageNo, TppPage *aPage, TppCustomReport *aReport, const remake::BandPrints &aPrintings,
                              QSet<QString> &aShown, QHash<const TppBand *, QString> &aHeaderValues,
                              QStringList &aHeaderRows, QString &aFirstBody, QString &aLastRow)
{
    QStringList headerTexts;
    QStringList shownKeys;
    bool otherBody = false;
    bool headerFirstWithSection = false;
    int firstTop = INT_MAX;
    aHeaderRows.clear();
    aFirstBody.clear();
    // What a group header shows of its own on the page (its group's value and its labels, all of
    // them: a label shown after the value would make every group's header read alike) tells its
    // group, for the rows of its child or box on this page and on the pages they go on to.
    QHash<const TppBand *, QStringList> ownTexts;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i)
        if (auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i)))
            if (auto *component = dynamic_cast<TppComponent *>(text->TextComponent());
                component && component->Band() && component->Band()->Report() == aReport &&
                dynamic_cast<const TppGroupHeaderBand *>(component->Band()))
                ownTexts[component->Band()] << text->Text();
    for (auto it = ownTexts.begin(); it != ownTexts.end(); ++it) {
        it.value().sort();
        aHeaderValues.insert(it.key(), it.value().join(u'\n'));
    }
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        TppDrawCommand *command = aPage->GetDrawCommand(i);
        auto *text = dynamic_cast<TppDrawText *>(command);
        auto *component = text ? dynamic_cast<TppComponent *>(text->TextComponent()) : nullptr;
        const TppBand *band = component ? component->Band() : nullptr;
        // The rows of a child or a box in the group header print with the header, again where it
        // prints again (keyed by their own band and by the group value the header showed last: a
        // row may read as a group's value does, and every group's header shows the same rows). A
        // child going on to the next page (a header taller than a page, printed again) shows rows
        // its group did not show yet: the header's print going on, no page taken for nothing.
        const TppBand *ownBand = band;
        QString ofGroup;
        if (auto *report = dynamic_cast<TppReport *>(aReport); band && band->Report() != aReport && report)
            if (auto *holder = dynamic_cast<TppSubReport *>(componentOfTheReport(component, report));
                holder && holder->PrintBehavior() != pbSection && dynamic_cast<const TppGroupHeaderBand *>(holder->Band())) {
                band = holder->Band();
                ofGroup = aHeaderValues.value(band) + u'\n';
            }
        if (!component) {
            const QString placedBy = aPrintings.bandOf(command);
            for (int b = 0; b < aReport->BandCount() && !band; ++b)
                if (aReport->GetBand(b) && aReport->GetBand(b)->name() == placedBy)
                    band = aReport->GetBand(b);
            if (!band) {
                otherBody = true;
                continue;
            }
        }
        // A page or column header holding a section and something else moves its section to a fresh
        // page: the page it first prints on may hold nothing but that header.
        if (auto *frame = dynamic_cast<const TppCustomBand *>(band);
            (dynamic_cast<const TppHeaderBand *>(band) || dynamic_cast<const TppColumnHeaderBand *>(band)) &&
            band->Report() == aReport && frame->HoldsSection()) {
            const QString key = QStringLiteral("\x01section header\n") + band->name();
            if (!aShown.contains(key))
                headerFirstWithSection = true;
            aShown.insert(key);
        }
        if (!band || dynamic_cast<const TppHeaderBand *>(band) || dynamic_cast<const TppFooterBand *>(band) ||
            dynamic_cast<const TppColumnHeaderBand *>(band) || dynamic_cast<const TppColumnFooterBand *>(band) ||
            dynamic_cast<const TppPageStyle *>(band))
            continue;
        const bool headerRow = dynamic_cast<const TppGroupHeaderBand *>(band) && ownBand && ownBand != band;
        if (command->Top() < firstTop) {
            firstTop = command->Top();
            aFirstBody = headerRow && text ? text->Text() : QString();
        }
        if (dynamic_cast<const TppGroupHeaderBand *>(band)) {
            headerTexts << (text ? text->Text() : QString());
            // A row of a child report inside a row of the header's child (a section of its own).
            const auto *ownReport = headerRow ? dynamic_cast<const TppCustomReport *>(ownBand->Report()) : nullptr;
            const bool inARow = ownReport && ownReport->ParentReport() != aReport;
            if (headerRow && !inARow)
                aHeaderRows << headerTexts.last();
            if (headerRow && !inARow)
                aLastRow = headerTexts.last();
            const QString ofRow = inARow ? aLastRow + u'\n' : QString();
            shownKeys << ofGroup + ofRow + (ownBand ? ownBand : band)->name() + u'\n' + headerTexts.last();
        } else
            otherBody = true;
    }
    const bool again = !otherBody && !aPrintings.printedABodyBoxOn(aPageNo) && !shownKeys.isEmpty() &&
                       std::all_of(shownKeys.begin(), shownKeys.end(), [&aShown](const QString &aKey) {
                           return aShown.contains(aKey);
                       });
    for (const QString &k : shownKeys)
        aShown.insert(k);
    // A page after the first with no body at all (a section's page that printed nothing, given
    // back at the report's end) is taken for nothing just as well. Not one a band printed a fixed
    // box on: the box is the band's print there, even where it shows nothing.
    if (aPageNo > 1 && !otherBody && headerTexts.isEmpty() && !aPrintings.printedABoxOn(aPageNo) && !headerFirstWithSection)
        return QStringLiteral("page %1 holds nothing but its frame").arg(aPageNo);
    return again ? QStringLiteral("page %1 holds nothing but the group header again (%2)").arg(aPageNo).arg(headerTexts.join(u' '))
                 : QString();
}

/// Whether aPage is a page a section in the report's page frame took (one in the column footer,
/// going with the record its column ends on): every text on it is that section's rows or the
/// frame's own, none a band of the report's body placed.
bool frameSectionsPage(TppPage *aPage, TppReport *aReport)
{
    auto frameBand = [](const TppBand *aBand) {
        return dynamic_cast<const TppHeaderBand *>(aBand) || dynamic_cast<const TppFooterBand *>(aBand) ||
               dynamic_cast<const TppColumnHeaderBand *>(aBand) || dynamic_cast<const TppColumnFooterBand *>(aBand) ||
               dynamic_cast<const TppPageStyle *>(aBand);
    };
    bool sectionRows = false;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i));
        auto *component = text ? dynamic_cast<TppComponent *>(text->TextComponent()) : nullptr;
        const TppBand *band = component ? component->Band() : nullptr;
        if (!band)
            continue;
        if (band->Report() == aReport) {
            if (!frameBand(band))
                return false;
            continue;
        }
        auto *holder = dynamic_cast<TppSubReport *>(componentOfTheReport(component, aReport));
        if (!holder || holder->PrintBehavior() != pbSection || !frameBand(holder->Band()))
            return false;
        sectionRows = true;
    }
    return sectionRows;
}

/// Whether page aPage holds nothing a band of the report's body placed: only its page and column
/// bands, and the page style's print (a section there may take a page of its own).
bool onlyFrameAndPageStyle(TppPage *aPage, TppCustomReport *aReport, const remake::BandPrints &aPrintings)
{
    bool style = false;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        const QString placedBy = aPrintings.bandOf(aPage->GetDrawCommand(i));
        const TppBand *band = nullptr;
        for (int b = 0; b < aReport->BandCount() && !band; ++b)
            if (aReport->GetBand(b) && aReport->GetBand(b)->name() == placedBy)
                band = aReport->GetBand(b);
        if (dynamic_cast<const TppPageStyle *>(band))
            style = true;
        else if (!dynamic_cast<const TppHeaderBand *>(band) && !dynamic_cast<const TppFooterBand *>(band) &&
                 !dynamic_cast<const TppColumnHeaderBand *>(band) && !dynamic_cast<const TppColumnFooterBand *>(band))
            return false;
    }
    return style;
}

/// Whether everything on aPage is the page's frame: placed by aReport's own page header, page
/// footer, column header or column footer, and a text only by a component of those bands (not by
/// a subreport's child report there). Such a page holds nothing of the report.
bool onlyFrame(TppPage *aPage, TppCustomReport *aReport, const remake::BandPrints &aPrintings)
{
    auto frameBand = [aReport](const TppBand *aBand) {
        return aBand && aBand->Report() == aReport &&
               (dynamic_cast<const TppHeaderBand *>(aBand) || dynamic_cast<const TppFooterBand *>(aBand) ||
                dynamic_cast<const TppColumnHeaderBand *>(aBand) || dynamic_cast<const TppColumnFooterBand *>(aBand));
    };
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        TppDrawCommand *command = aPage->GetDrawCommand(i);
        const QString placedBy = aPrintings.bandOf(command);
        const TppBand *band = nullptr;
        for (int b = 0; b < aReport->BandCount() && !band; ++b)
            if (aReport->GetBand(b) && aReport->GetBand(b)->name() == placedBy)
                band = aReport->GetBand(b);
        if (!frameBand(band))
            return false;
        if (const auto *text = dynamic_cast<const TppDrawText *>(command)) {
            const auto *component = dynamic_cast<const TppComponent *>(text->TextComponent());
            if (!component || !frameBand(component->Band()))
                return false;
        }
    }
    return true;
}

/// "N / M" in two passes, where every page shows it (aPageSets, the first page by page): the pages
/// count up from 1, again from 1 where a group numbers its pages anew (and after a title on a page
/// of its own), and M on each page is the number of pages of its part. A section's pages are its
/// child report's, numbered by it: layouts with one are left out.
QStringList pageCountsOfTheParts(const LayoutSpec &aSpec, const QString &aError, const QList<std::pair<int, int>> &aPageSets)
{
    const bool section = std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
        return aSub.kind == randomlayouts::kSection;
    });
    const bool everyPage = std::none_of(aPageSets.begin(), aPageSets.end(), [](const std::pair<int, int> &aSet) {
        return aSet.first == 0;
    });
    if (aSpec.passes != 2 || aSpec.pageNo != 2 || section || !aError.isEmpty() || !everyPage)
        return {};
    QStringList parted;
    int start = 0;
    for (int p = 0; p <= aPageSets.size(); ++p) {
        if (p < aPageSets.size() && p > 0 && aPageSets[p].first != 1) {
            if (aPageSets[p].first != aPageSets[p - 1].first + 1)
                parted << QStringLiteral("page %1 is numbered %2 after %3").arg(p + 1).arg(aPageSets[p].first).arg(aPageSets[p - 1].first);
            continue;
        }
        for (int q = start; q < p; ++q)
            if (aPageSets[q].second != p - start)
                parted << QStringLiteral("page %1 reads \"%2 / %3\", its part has %4 pages")
                              .arg(q + 1)
                              .arg(aPageSets[q].first)
                              .arg(aPageSets[q].second)
                              .arg(p - start);
        start = p;
    }
    return parted;
}

/// The group kept together, where it fits a page, prints on one page (aIdPages: the page of each
/// id), where the bands are all of the height they were
/// designed with: one column, nothing in the detail band that grows, no subreport, no page style.
QStringList keptGroupsSplit(const LayoutSpec &aSpec, const QMap<int, int> &aIdPages)
{
    const bool plain = aSpec.columns == 1 && aSpec.subs.isEmpty() && !aSpec.memo && !aSpec.rich && !aSpec.region &&
                       !aSpec.tallCalc && !aSpec.lowLabel && !aSpec.style && !aSpec.shape && !aSpec.detailOffset;
    if (!aSpec.group || !plain)
        return {};
    // A group starting each break on a new page is not kept together, nor a group around it.
    const bool innerNewPage = aSpec.inner && aSpec.innerNumbers;
    // The run keeps one group together, the innermost one kept so: an outer group around it may
    // split.
    const bool innerKept = aSpec.inner && aSpec.innerKeep && !innerNewPage;
    const bool outerKept = aSpec.keepTogether && !aSpec.newPage && !innerNewPage && !innerKept;
    // g holds (id + 1) / 2, g5 (id + 4) / 5; the inner group breaks where the outer one does too.
    auto value = [](int aBreak, int aId) { return aBreak == 1 ? aId : aBreak == 2 ? (aId + 1) / 2 : (aId + 4) / 5; };
    auto outerOf = [&](int aId) { return value(aSpec.group, aId); };
    auto innerOf = [&](int aId) { return std::pair{value(aSpec.group, aId), aSpec.inner ? value(aSpec.inner, aId) : 0}; };
    // The room a group has on a page, with a margin for the bands around it.
    const int room = aSpec.page - 10 - aSpec.header - aSpec.footer - aSpec.columnHeader - aSpec.title - aSpec.summary - 10;
    const int footer = aSpec.bareGroupFooter ? 0 : 5;
    QStringList parted;
    auto check = [&](const char *aWhich, const std::function<bool(int, int)> &aSame, bool aInner) {
        for (int first = 1; first <= aSpec.rows;) {
            int last = first;
            while (last < aSpec.rows && aSame(first, last + 1))
                ++last;
            // Its header and footer, its records, and the inner groups' headers and footers in it.
            int height = 5 + footer + (last - first + 1) * aSpec.detail;
            for (int id = first; id <= last && aSpec.inner; ++id)
                if (id == first || innerOf(id) != innerOf(id - 1))
                    height += aInner ? 0 : 10;
            if (aInner)
                height += 5 + 5;
            // More records than the detail band prints on a page (its PrintCount) fit no page.
            const bool fitsThePrintCount = !aSpec.printCount || last - first + 1 <= aSpec.printCount;
            // The pages its records printed on: a record the detail band's handler hid has none.
            QList<int> pages;
            for (int id = first; id <= last; ++id)
                if (aIdPages.value(id))
                    pages << aIdPages.value(id);
            const int firstPage = pages.isEmpty() ? 0 : *std::min_element(pages.begin(), pages.end());
            const int lastPage = pages.isEmpty() ? 0 : *std::max_element(pages.begin(), pages.end());
            if (height <= room && fitsThePrintCount && firstPage != lastPage)
                parted << QStringLiteral("the %1 group kept together of records %2 to %3 goes from page %4 to page %5")
                              .arg(QLatin1String(aWhich))
                              .arg(first)
                              .arg(last)
                              .arg(firstPage)
                              .arg(lastPage);
            first = last + 1;
        }
    };
    if (outerKept)
        check("outer", [&](int aA, int aB) { return outerOf(aA) == outerOf(aB); }, false);
    if (innerKept)
        check("inner", [&](int aA, int aB) { return innerOf(aA) == innerOf(aB); }, true);
    return parted;
}

/// Counts the rows of aPage that the detail band's subreports print and the rows their rows' own
/// children print: by the name of the component printing them ("ppChildField1"), and the children's
/// by their text too ("ppNestedField1 N2").
void countRowsAndTheirChildren(TppPage *aPage, QMap<QString, int> &aCounts)
{
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i));
        auto *component = text ? dynamic_cast<TppComponent *>(text->TextComponent()) : nullptr;
        if (!component)
            continue;
        const QString name = component->name();
        if (name.startsWith(QLatin1String("ppChildField")) || name.startsWith(QLatin1String("ppChildLabel")))
            ++aCounts[name];
        else if (name.startsWith(QLatin1String("ppNestedField")))
            ++aCounts[name + u' ' + text->Text()];
    }
}

/// Each row that a subreport of the detail band prints holds its child listing the rows N1 to
/// N`nested`, each once below it, wherever the row's band goes on: in a child or a section, and in
/// a fixed box over all its data, which goes on over pages until its list and the row's child are
/// done. (A box that is not over all its data, or a drill-down, may show a row without its child.)
QStringList childrenOfRowsMissing(const LayoutSpec &aSpec, const QMap<QString, int> &aCounts)
{
    QStringList missing;
    if (!aSpec.nested)
        return missing;
    for (int i = 0; i < aSpec.subs.size(); ++i) {
        const randomlayouts::SubSpec &sub = aSpec.subs[i];
        const bool whole = sub.kind == randomlayouts::kChild || sub.kind == randomlayouts::kSection ||
                           (sub.kind == randomlayouts::kFixed && aSpec.traverseAll);
        if (sub.place != randomlayouts::pDetail || !whole)
            continue;
        const QString n = QString::number(i + 1);
        const int rows = aCounts.value(QStringLiteral("ppChildField") + n) + aCounts.value(QStringLiteral("ppChildLabel") + n);
        for (int k = 1; k <= aSpec.nested; ++k)
            if (const int printed = aCounts.value(QStringLiteral("ppNestedField%1 N%2").arg(n).arg(k)); printed != rows)
                missing << QStringLiteral("subreport %1 prints %2 rows, the child of its rows prints N%3 %4 times")
                               .arg(n)
                               .arg(rows)
                               .arg(k)
                               .arg(printed);
    }
    return missing;
}

/// Printed whole the first time: the run ends, every text starts on its page's body, in its band's
/// place across the page (textsOutsideTheirBands), nothing over the page header or footer
/// (overThePageFrame), the title and the summary once, a group footer once a group, every master
/// record's id prints once (when the run does not stop on a band that never fits, as a layout may),
/// so does each row of the lists of its child and section subreports in the detail band, where
/// those are the only ones printing numbers, a page number "N/M" has N no more than M, no band
/// printing over another, a page's column headers in one line and the records in reading order
/// (remake::BandPrints), the column footer at the foot of the report's columns with nothing over it
/// (columnFootersMisplaced), the page footer whole on every page it prints on (footerPrintedInPart). A fixed
/// subreport shows what its box holds: a band of its child report never stops the run. Printed
/// to its end (aToItsEnd, for layouts known to fit), the run stops with no error at all.
QStringList printedWhole(const LayoutSpec &aSpec, bool aToItsEnd = false)
{
    QStringList parted;
    Built b = randomlayouts::build(aSpec, LayoutsOverSqlite::connection(), QString());
    const auto freeForm = qScopeGuard([&b] { b.form->free(); });
    QStringList misplaced;
    QStringList footerInPart;
    QMap<QString, int> onceLabels;
    QMap<QString, int> rowsAndChildren;
    remake::BandPrints printings(b.report);
    QSet<QString> groupValuesShown;
    QHash<const TppBand *, QString> groupHeaderValues;
    QMap<int, QString> headerAlone;
    QSet<int> pageStyleAlone;
    QStringList headerRowsBefore;
    QString lastHeaderRow;
    int ownPageBefore = 0;
    QList<int> frameAlone;
    // Where each text's drawing ends, by page and by its line of the page.
    QMap<int, QHash<QString, int>> textBottoms;
    int pageNo = 0;
    const remake::Run run = remake::runWhole(b.report, remake::kRunLimitMs, [&](TppPage *aPage) {
        ++pageNo;
        for (int i = 0; i < aPage->GetDrawCommandCount(); ++i)
            if (auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i))) {
                int &bottom = textBottoms[pageNo][QStringLiteral("%1,%2 %3").arg(text->Top()).arg(text->Left()).arg(text->Text())];
                bottom = std::max(bottom, text->Top() + text->Height());
            }
        if (onlyFrame(aPage, b.report, printings))
            frameAlone << pageNo;
        if (aSpec.bareGroupFooter && aSpec.group) {
            QStringList headerRows;
            QString firstBody;
            if (const QString alone = groupHeaderAloneAgain(pageNo, aPage, b.report, printings, groupValuesShown,
                                                            groupHeaderValues, headerRows, firstBody, lastHeaderRow);
                !alone.isEmpty())
                headerAlone.insert(pageNo, alone);
            // A group header taller than a page's body, printed again on every page its group goes
            // on to, fills the page and its child goes on to the next: that page begins with the
            // rest of the child (a row the page before did not show), and the header's print was
            // no page taken for nothing. So too where the child stands so low in the header that
            // not one of its rows found room below the header's own print: the page holds the
            // header alone, and the next begins with the child's first row. One printed whole
            // with room left below it goes on to no next page and still is.
            // The next page is the report's own: a page the column footer's section took after
            // the header's page comes between them, and the child goes on after it.
            if (!frameSectionsPage(aPage, b.report)) {
                if (!firstBody.isEmpty() && !headerRowsBefore.contains(firstBody))
                    headerAlone.remove(ownPageBefore);
                headerRowsBefore = headerRows;
                ownPageBefore = pageNo;
            }
            if (onlyFrameAndPageStyle(aPage, b.report, printings))
                pageStyleAlone.insert(pageNo);
        }
        misplaced << textsOutsideTheirBands(aSpec, b.report, aPage);
        misplaced << printings.partedOn(aPage);
        misplaced << textsInsideTheFrameBands(aSpec, b.report, aPage);
        footerInPart << footerPrintedInPart(aSpec, b, aPage);
        countOnceLabels(b.report, aPage, printings, onceLabels);
        countRowsAndTheirChildren(aPage, rowsAndChildren);
        return remake::readPage(aPage);
    });
    // A run the engine stopped (a band that never fits, placing nothing on a page of nothing but
    // the bands every page starts with) ends with the page it found that on: its last page may
    // hold the group header reprinted alone, as the page the stop names. A section in the page
    // style may take a page of its own after that one, before the stop: the page the stop found
    // is then the last before them. The engine tells a stall only from pages that repeat: a group
    // header taking two pages each time it prints again repeats its pair, and the stop comes on the
    // second pair's first page, the header's second page before it holding it alone too (a detail
    // band whose record never finds room below it).
    if (!run.error.isEmpty() && !run.error.startsWith(QLatin1String("the run did not end")) &&
        !run.error.startsWith(QLatin1String("the run delivered page"))) {
        int last = int(run.pages.size());
        while (last > 1 && pageStyleAlone.contains(last))
            --last;
        headerAlone.remove(last);
        headerAlone.remove(last - 1);
        headerAlone.remove(int(run.pages.size()));
    }
    parted << headerAlone.values();
    parted << misplaced;
    // A run the engine stopped may leave its last page with part of the footer.
    if (run.error.isEmpty())
        parted << footerInPart;
    // The title and the summary print once in a run: their labels print once, where nothing in
    // their band runs over pages and repeats the label above its continuation, and where every
    // master prints (a link skipping the masters without details may leave the report without
    // data, and without pages).
    const bool everyMaster = std::none_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
        return aSub.source == randomlayouts::sDetails && aSub.skipEmpty;
    });
    // A page of nothing but its frame (the page header's own texts, the footers) holds nothing of
    // the report: a page given up for nothing. Sections and fixed boxes are left out: a section
    // takes pages of its own after the page it starts on, and a box may show nothing of its child.
    const bool childrenOnly = std::all_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
        return aSub.kind == randomlayouts::kChild || aSub.kind == randomlayouts::kDrillDown;
    });
    // A detail band kept hidden, and no other band of the report's body (the title, a group's,
    // the summary), leaves the report nothing to show but its frame: on its one page.
    const bool bodyShowsNothing =
        aSpec.hiddenDetail && !aSpec.title && !aSpec.group && !aSpec.summary &&
        std::none_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
            return aSub.place == randomlayouts::pTitle || aSub.place == randomlayouts::pGroupHeader ||
                   aSub.place == randomlayouts::pGroupFooter || aSub.place == randomlayouts::pSummary;
        });
    if (bodyShowsNothing && run.pages.size() == 1 && frameAlone == QList<int>{1})
        frameAlone.clear();
    if (run.error.isEmpty() && everyMaster && childrenOnly)
        for (int page : frameAlone)
            parted << QStringLiteral("page %1 holds nothing but its frame").arg(page);
    // Records hidden by the detail band's handler begin no page: where the last ones are, the
    // report ends on the page of the record before them, or on that record's section's pages.
    // Not where the record before them printed a fixed box there, which may show nothing of its
    // child (a box placed below the record's section goes on to the page after the section's).
    else if (run.error.isEmpty() && everyMaster && aSpec.hideEvery && hiddenByHandler(aSpec, aSpec.rows) &&
             frameAlone.contains(int(run.pages.size())) && !printings.printedABoxOn(int(run.pages.size())))
        parted << QStringLiteral("the last page, %1, holds nothing but its frame").arg(run.pages.size());
    if (run.error.isEmpty() && everyMaster)
        for (const auto &[place, height, name] : {std::tuple{randomlayouts::pTitle, aSpec.title, "ppTitleLabel"},
                                                  std::tuple{randomlayouts::pSummary, aSpec.summary, "ppSummaryLabel"}})
            if (height && std::none_of(aSpec.subs.begin(), aSpec.subs.end(),
                                       [place](const randomlayouts::SubSpec &aSub) {
                                           return aSub.place == place;
                                       }) &&
                onceLabels.value(QLatin1String(name)) != 1)
                parted << QStringLiteral("%1 prints %2 times").arg(QLatin1String(name)).arg(onceLabels.value(QLatin1String(name)));
    // The group footer prints once a group, where nothing in the group's bands runs over pages and
    // every master prints.
    const bool groupBandsPlain = std::none_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
        return aSub.place == randomlayouts::pGroupHeader || aSub.place == randomlayouts::pGroupFooter;
    });
    if (run.error.isEmpty() && everyMaster && aSpec.group && groupBandsPlain) {
        // g holds (id + 1) / 2, g5 (id + 4) / 5. The inner group breaks where its value changes and
        // where the outer one breaks.
        auto value = [](int aBreak, int aId) { return aBreak == 1 ? aId : aBreak == 2 ? (aId + 1) / 2 : (aId + 4) / 5; };
        int groups = 0;
        int innerGroups = 0;
        for (int id = 1; id <= aSpec.rows; ++id) {
            const bool outerBreak = id == 1 || value(aSpec.group, id) != value(aSpec.group, id - 1);
            groups += outerBreak;
            innerGroups += outerBreak || value(aSpec.inner, id) != value(aSpec.inner, id - 1);
        }
        if (!aSpec.bareGroupFooter && onceLabels.value(QStringLiteral("ppGroupFooterLabel")) != groups)
            parted << QStringLiteral("the group footer prints %1 times for %2 groups")
                          .arg(onceLabels.value(QStringLiteral("ppGroupFooterLabel")))
                          .arg(groups);
        if (aSpec.inner && onceLabels.value(QStringLiteral("ppInnerFooterLabel")) != innerGroups)
            parted << QStringLiteral("the inner group's footer prints %1 times for %2 groups")
                          .arg(onceLabels.value(QStringLiteral("ppInnerFooterLabel")))
                          .arg(innerGroups);
    }
    parted << styleChildrenLeftOut(aSpec, run.pages);
    parted << footerChildrenLeftOut(aSpec, run.pages);
    if (qEnvironmentVariableIsSet("FOLIONEX_SOAK_PAGES"))
        std::printf("%s\n", qPrintable(run.pages.join(QStringLiteral("\n"))));
    // A page sent again after it ended (under the same number) shifts every page after it.
    if (run.error.startsWith(QLatin1String("the run did not end")) || run.error.startsWith(QLatin1String("the run delivered page")))
        parted << run.error;
    else if (aToItsEnd && !run.error.isEmpty())
        parted << QStringLiteral("stopped after %1 pages with \"%2\"").arg(run.pages.size()).arg(run.error);
    for (int i = 0; i < aSpec.subs.size(); ++i) {
        const int kind = aSpec.subs[i].kind;
        if (kind != randomlayouts::kFixed && kind != randomlayouts::kFixedDrillDown)
            continue;
        for (const char *band : {"ppChildDetail", "ppChildFooter"})
            if (run.error.contains(QLatin1String(band) + QString::number(i + 1)))
                parted << QStringLiteral("a band of fixed subreport %1's box stopped the run: \"%2\"").arg(i + 1).arg(run.error);
        // Over all its data, the box holds what fits in it and its data ends there: the band
        // holding it never fits only where the band alone is taller than a page's body.
        const TppBand *host = i < b.subs.size() && b.subs[i] ? b.subs[i]->Band() : nullptr;
        const int body = aSpec.page * 1000 - 10000 - (aSpec.header + aSpec.footer + aSpec.title) * 1000;
        if (aSpec.traverseAll && host && host->mmHeight() < body && !run.error.isEmpty() &&
            run.error.contains(QRegularExpression(QRegularExpression::escape(host->name()) + QStringLiteral("(?!\\d)"))))
            parted << QStringLiteral("the band holding fixed subreport %1's box stopped the run: \"%2\"").arg(i + 1).arg(run.error);
    }
    const int top = 5000;
    const int bottom = aSpec.page * 1000 - 5000;
    // The ids stand at the left of the detail band's column, on the left margin; a subreport's
    // rows at its left, the band's column, 5 mm in.
    QList<int> idColumns;
    QList<int> rowColumns;
    for (int c = 0; c < std::max(aSpec.columns, 1); ++c) {
        idColumns << 5000 + c * (90000 / std::max(aSpec.columns, 1));
        rowColumns << rowLefts(aSpec, idColumns.last());
    }
    static const QRegularExpression pageSet(QStringLiteral("^(\\d+) ?/ ?(\\d+)$"));
    // The page header's page number, on every page of the report's own (a section's pages are
    // its child report's, with the section's footer), where nothing in the header runs over pages
    // and leaves the number to its first page. A title running on over pages leaves every page its
    // header: the first page's at its top too. On the pages after the first the header stands at
    // the page's top (where no section in the page style takes pages over).
    const int pageNoLeft = 5000 + (aSpec.columns == 3 ? 61000 : 60000);
    const bool headerAtTheTop = std::none_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
        return aSub.place == randomlayouts::pPageStyle;
    });
    const TppBand *footer = b.report->GetBand(btFooter, 0);
    const int footerHeight = footer ? (footer->mmHeight() + 999) / 1000 : 0;
    const int footerBuilt = footer && footer->Visible() ? footer->mmHeight() : 0;
    // A footer off the last page is judged where the report's own footer prints its label (none
    // holds a child report, none in the page style takes pages over).
    const bool footerNotLastJudged =
        !randomlayouts::pageFooter(aSpec).onLastPage && footerBuilt > 0 && std::none_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
            return aSub.place == randomlayouts::pFooter || aSub.place == randomlayouts::pPageStyle;
        });
    const auto hasSection = [&aSpec](randomlayouts::Place aPlace) {
        return std::any_of(aSpec.subs.begin(), aSpec.subs.end(), [aPlace](const randomlayouts::SubSpec &aSub) {
            return aSub.place == aPlace && aSub.kind == randomlayouts::kSection;
        });
    };
    const bool footerHoldsNothing = std::none_of(aSpec.subs.begin(), aSpec.subs.end(), [](const randomlayouts::SubSpec &aSub) {
        return aSub.place == randomlayouts::pFooter;
    });
    // Also where a section in the page style takes pages over: the report's pages after them
    // carry the footer.
    const bool footerSectionJudged =
        !footerNotLastJudged && footerBuilt > 0 && aSpec.footer > 0 && run.error.isEmpty() &&
        ((hasSection(randomlayouts::pFooter) && !hasSection(randomlayouts::pPageStyle)) ||
         (hasSection(randomlayouts::pPageStyle) && footerHoldsNothing));
    const TppBand *header = b.report->GetBand(btHeader, 0);
    const int headerBuilt = header ? header->mmHeight() : 0;
    const TppBand *title = b.report->GetBand(btTitle, 0);
    const int titleBuilt = title && title->Visible() ? bandExtent(title) : 0;
    const int titleRoomBelow = title && title->Visible() ? title->mmBottomOffset() : 0;
    const TppBand *columnFooter = b.report->GetBand(btColumnFooter, 0);
    const int columnFooterBuilt = columnFooter && columnFooter->Visible() ? columnFooter->mmHeight() : 0;
    // A header whose children run over rows of their own goes on over no page where their rows fit
    // the page's body below its top: it prints whole, its number with it, on every page. Its
    // height is as far down as those rows reach.
    int headerGrown = headerBuilt;
    bool headerGoesOn = false;
    for (int i = 0; i < aSpec.subs.size(); ++i) {
        const randomlayouts::SubSpec &sub = aSpec.subs[i];
        if (sub.place != randomlayouts::pHeader)
            continue;
        const auto *box = dynamic_cast<const TppComponent *>(b.form->findComponent(QStringLiteral("ppSubReport%1").arg(i + 1)));
        if (sub.kind != randomlayouts::kChild || sub.source != randomlayouts::sRows || !box)
            headerGoesOn = true;
        else
            headerGrown = std::max(headerGrown, box->mmTop() + sub.rows * sub.band * 1000);
    }
    // Below it on the first page, the title is as tall as its children's rows reach (children over
    // the details are not judged: their rows there are not told beforehand).
    int titleGrown = 0;
    bool titleUntold = false;
    for (int i = 0; i < aSpec.subs.size(); ++i) {
        const randomlayouts::SubSpec &sub = aSpec.subs[i];
        if (sub.place != randomlayouts::pTitle)
            continue;
        const auto *box = dynamic_cast<const TppComponent *>(b.form->findComponent(QStringLiteral("ppSubReport%1").arg(i + 1)));
        if (sub.kind != randomlayouts::kChild || sub.source != randomlayouts::sRows || !box)
            titleUntold = true;
        else
            titleGrown = std::max(titleGrown, box->mmTop() + sub.rows * sub.band * 1000);
    }
    const bool headerOnEveryPage = aSpec.header && aSpec.pageNo && !headerGoesOn &&
                                   headerGrown <= (aSpec.page - 10) * 1000 - footerBuilt - columnFooterBuilt;
    QMap<int, int> ids;
    QMap<int, int> rows;
    // A section in the detail band takes whole pages: the band's low label prints on a page of
    // the report's own, never on the section's.
    static const QRegularExpression sectionFooter(QStringLiteral("^section (\\d+) footer$"));
    static const QRegularExpression rowSectionFooter(QStringLiteral("^row section (\\d+) footer$"));
    // The page each id printed on.
    QMap<int, int> idPages;
    // Each page's "N / M" in the header, the first page by page: {0, 0} where a page has none.
    QList<std::pair<int, int>> pageSets(run.pages.size(), {0, 0});
    for (int p = 0; p < run.pages.size(); ++p) {
        bool numbered = false;
        bool detailSectionPage = false;
        bool groupSectionPage = false;
        bool topSectionPage = false;
        QStringList reportBands;
        bool lowLabel = false;
        int recordOnPage = 0;
        int recordTop = 0;
        bool rowSectionPage = false;
        QList<int> pageNumberTops;
        parted << overThePageFrame(aSpec, p + 1, run.pages[p], headerOnEveryPage, pageNoLeft, headerBuilt, footerBuilt,
                                   columnFooterBuilt, textBottoms.value(p + 1));
        parted << recordsOverRowsBefore(aSpec, p + 1, run.pages[p], idColumns, rowColumns);
        // A section's page is its child report's: on a page setup of the child's own, its body
        // ends where that page's does.
        int pageBottom = bottom;
        if (aSpec.sectionPage)
            for (const auto &[y, x, text] : placedTexts(run.pages[p]))
                if (sectionFooter.match(text).hasMatch())
                    pageBottom = aSpec.sectionPage * 1000 - 5000;
        for (const auto &[y, x, text] : placedTexts(run.pages[p])) {
            if ((u' ' + text).contains(QLatin1String(" section ")) && text.endsWith(QLatin1String(" footer")))
                numbered = true;
            if (const QRegularExpressionMatch f = sectionFooter.match(text);
                f.hasMatch() && aSpec.subs.value(f.captured(1).toInt() - 1).place == randomlayouts::pDetail)
                detailSectionPage = true;
            if (const QRegularExpressionMatch f = sectionFooter.match(text);
                f.hasMatch() && (aSpec.subs.value(f.captured(1).toInt() - 1).place == randomlayouts::pGroupHeader ||
                                 aSpec.subs.value(f.captured(1).toInt() - 1).place == randomlayouts::pGroupFooter))
                groupSectionPage = true;
            if (const QRegularExpressionMatch f = sectionFooter.match(text);
                f.hasMatch() && (aSpec.subs.value(f.captured(1).toInt() - 1).place == randomlayouts::pTitle ||
                                 aSpec.subs.value(f.captured(1).toInt() - 1).place == randomlayouts::pHeader))
                topSectionPage = true;
            // The report's bands printed below the records: the summary's label, the group
            // header's break value 10 mm into the band, the group footer's label.
            if (aSpec.summary && text == QLatin1String("summary"))
                reportBands << QStringLiteral("the summary");
            if (aSpec.group && x == 15000 && !text.isEmpty() && text.at(0).isDigit())
                reportBands << QStringLiteral("a group header");
            if (aSpec.group && text == QLatin1String("gfSum="))
                reportBands << QStringLiteral("a group footer");
            lowLabel = lowLabel || (aSpec.lowLabel && x == 5000 && text == QLatin1String("low"));
            if (y < top || y >= pageBottom)
                parted << QStringLiteral("page %1: \"%2\" at %3 mm, off the page's body").arg(p + 1).arg(text).arg(y / 1000.0);
            bool number = false;
            const int value = text.toInt(&number);
            if (number && idColumns.contains(x)) {
                ++ids[value];
                idPages[value] = p + 1;
                if (!recordOnPage && value >= 1 && value <= aSpec.rows) {
                    recordOnPage = value;
                    recordTop = y;
                }
            }
            rowSectionPage = rowSectionPage || rowSectionFooter.match(text).hasMatch();
            if (x == pageNoLeft && (number || pageSet.match(text).hasMatch()))
                pageNumberTops << y;
            if (number && rowColumns.contains(x))
                ++rows[value];
            if (const QRegularExpressionMatch n = pageSet.match(text); n.hasMatch() && n.captured(1).toInt() > n.captured(2).toInt())
                parted << QStringLiteral("page %1 is numbered \"%2\"").arg(p + 1).arg(text);
            if (x == pageNoLeft && headerOnEveryPage) {
                if (const QRegularExpressionMatch n = pageSet.match(text); n.hasMatch())
                    pageSets[p] = {n.captured(1).toInt(), n.captured(2).toInt()};
                if (!numbered && p > 0 && headerAtTheTop && y != top && (number || pageSet.match(text).hasMatch()))
                    parted << QStringLiteral("page %1: the page header at %2 mm, not at the page's top").arg(p + 1).arg(y / 1000.0);
                numbered = true;
                if (const QRegularExpressionMatch n = pageSet.match(text);
                    (n.hasMatch() && n.captured(1).toInt() < 1) || (number && value < 1))
                    parted << QStringLiteral("page %1 is numbered \"%2\"").arg(p + 1).arg(text);
            }
        }
        if (detailSectionPage && lowLabel)
            parted << QStringLiteral("page %1 holds the detail's low label on a section's page").arg(p + 1);
        // Nor does a record print there: the report's bands after the section (the next record in
        // the row's next column too) go on on a page of the report's own.
        // The same after a section in a group's header or footer: the group's records, its footer
        // and the next group go on on a page of the report's own.
        // So after a section in the title or the page header; and the group bands and the summary
        // after any of these sections, the room their band keeps below it or not.
        // So after a section in a subreport's row, the next record across the columns as well.
        if ((detailSectionPage || groupSectionPage || topSectionPage || rowSectionPage) && recordOnPage)
            parted << QStringLiteral("page %1 holds record %2 on a section's page").arg(p + 1).arg(recordOnPage);
        reportBands.removeDuplicates();
        if (detailSectionPage || groupSectionPage || topSectionPage)
            for (const QString &band : std::as_const(reportBands))
                parted << QStringLiteral("page %1 holds %2 on a section's page").arg(p + 1).arg(band);
        // A section inside a subreport's row hands the report whole pages as a section of the
        // report's own bands does: the report's page header does not print over them.
        if (rowSectionPage && headerOnEveryPage && !pageNumberTops.isEmpty())
            parted << QStringLiteral("page %1, a row section's page, holds the report's page header").arg(p + 1);
        // A title taller than the room it leaves the header on the first page puts the header
        // off that page: the room above the footer as built (a subreport in it makes it taller
        // than its label's height), and above the column footer, which keeps its room at the foot.
        // The title as built too: a fixed box dropped low on it makes it reach down to the box; so
        // does the column footer, which a subreport in it makes taller than its label's height.
        // The room the title keeps below it is the title's as well. A header its children grow
        // prints below the title (it is not known before it prints): it needs its whole height
        // there, below as much as the title's children's rows reach.
        const int headerRoom = (aSpec.page - 10 - footerHeight) * 1000 - columnFooterBuilt;
        const bool headerBelowTitleFits =
            headerBuilt == headerGrown
                ? std::max(aSpec.title * 1000, titleBuilt) + titleRoomBelow + headerBuilt <= headerRoom
                : !titleUntold && std::max({aSpec.title * 1000, titleBuilt, titleGrown}) + titleRoomBelow + headerGrown <= headerRoom;
        // A header left off the last page is missing there, and only there.
        const bool headerLeftOff = aSpec.headerNotLast && p + 1 == run.pages.size();
        if (headerOnEveryPage && !headerLeftOff && !numbered && run.error.isEmpty() && (p > 0 || headerBelowTitleFits))
            parted << QStringLiteral("page %1 has no page header").arg(p + 1);
        // A footer left off the last page is missing there, and prints on every other page of the
        // report's own (a section's pages carry the section's footer), whichever page was made
        // before it.
        if (footerNotLastJudged && run.error.isEmpty()) {
            bool footerPrinted = false;
            bool sectionPage = false;
            for (const auto &[y, x, text] : placedTexts(run.pages[p])) {
                footerPrinted = footerPrinted || (x == 5000 && (text == QLatin1String("footer") || text.startsWith(QStringLiteral("Pié"))));
                sectionPage = sectionPage || ((u' ' + text).contains(QLatin1String(" section ")) && text.endsWith(QLatin1String(" footer")));
            }
            if (p + 1 == run.pages.size() && footerPrinted)
                parted << QStringLiteral("the last page, %1, has the page footer left off it").arg(p + 1);
            else if (p + 1 < run.pages.size() && !footerPrinted && !sectionPage)
                parted << QStringLiteral("page %1 has no page footer").arg(p + 1);
        }
        // Every page of the report's own carries the page footer also where a section in it prints
        // on pages of its own (the report's pages go on with the footer whole), but where it is
        // left off the last page. (Judged where no section in the page style takes pages over.)
        if (footerSectionJudged && !(!randomlayouts::pageFooter(aSpec).onLastPage && p + 1 == run.pages.size())) {
            bool footerPrinted = false;
            bool sectionPage = false;
            for (const auto &[y, x, text] : placedTexts(run.pages[p])) {
                footerPrinted = footerPrinted || (x == 5000 && (text == QLatin1String("footer") || text.startsWith(QStringLiteral("Pié"))));
                sectionPage = sectionPage || ((u' ' + text).contains(QLatin1String(" section ")) && text.endsWith(QLatin1String(" footer")));
            }
            if (!footerPrinted && !sectionPage)
                parted << QStringLiteral("page %1 has no page footer").arg(p + 1);
        }
    }
    parted << pageCountsOfTheParts(aSpec, run.error, pageSets);
    if (run.error.isEmpty())
        parted << keptGroupsSplit(aSpec, idPages);
    // A record going on its group from an earlier page prints below the group's header printed again.
    if (run.error.isEmpty())
        parted << groupHeadersLeftOut(aSpec, run.pages);
    parted << columnFootersMisplaced(aSpec, b.report, run.pages, run.error.isEmpty(), textBottoms);
    parted << printCountExceeded(aSpec, run.pages);
    const bool skipping = skipsMastersWithoutDetails(aSpec);
    // A master without details (every sixth) is left out when every link skips it, and only then.
    // A detail band kept hidden prints no record at all.
    if (run.error.isEmpty())
        for (int id = 1; id <= aSpec.rows; ++id)
            if (const int due = aSpec.hiddenDetail || hiddenByHandler(aSpec, id) || (skipping && !hasDetails(aSpec, id)) ? 0 : 1;
                ids.value(id) != due)
                parted << QStringLiteral("record %1 prints %2 times").arg(id).arg(ids.value(id));
    // Every record printed prints its region's label, at the region's top as the id stands at the
    // band's (more than once where the region goes on over pages and shows it again).
    if (run.error.isEmpty() && aSpec.region) {
        int printed = 0;
        for (int id = 1; id <= aSpec.rows; ++id)
            printed += ids.value(id);
        if (onceLabels.value(QStringLiteral("ppRegionLabel")) < printed)
            parted << QStringLiteral("the region's label prints %1 times for %2 records")
                          .arg(onceLabels.value(QStringLiteral("ppRegionLabel")))
                          .arg(printed);
    }
    if (run.error.isEmpty()) {
        // The report's own pages: those not carrying a section's footer. A footer left off the last
        // page prints on all of them but that one; where the report ends on a section's pages its
        // own pages all come before the last.
        const auto ownPage = [](const QString &aPage) {
            const QList<PlacedText> texts = placedTexts(aPage);
            return std::none_of(texts.begin(), texts.end(), [](const PlacedText &aText) { return sectionFooter.match(aText.text).hasMatch(); });
        };
        const int ownPages = int(std::count_if(run.pages.begin(), run.pages.end(), ownPage));
        const int footerPages = ownPages - (!run.pages.isEmpty() && ownPage(run.pages.last()) ? 1 : 0);
        parted << childrenOfRowsMissing(aSpec, rowsAndChildren);
        QMap<int, int> most;
        const QMap<int, int> due = listRowsDue(aSpec, &most, footerPages);
        for (auto it = due.cbegin(); it != due.cend(); ++it)
            if (rows.value(it.key()) != it.value() && most.value(it.key()) == it.value())
                parted << QStringLiteral("row %1 of the subreports' lists prints %2 times, not %3")
                              .arg(it.key())
                              .arg(rows.value(it.key()))
                              .arg(it.value());
        for (auto it = most.cbegin(); it != most.cend(); ++it)
            if (rows.value(it.key()) < due.value(it.key()) || rows.value(it.key()) > it.value())
                if (due.value(it.key()) != it.value())
                    parted << QStringLiteral("row %1 of the subreports' lists prints %2 times, not %3 to %4")
                                  .arg(it.key())
                                  .arg(rows.value(it.key()))
                                  .arg(due.value(it.key()))
                                  .arg(it.value());
    }
    return parted;
}

// ---- a print leaves the layout as it was ---------------------------------------------------------------

/// The saved text of the templates of aForm's reports: the first, then the second when there is one.
QList<QByteArray> savedLayouts(vcl::Component *aForm)
{
    QList<QByteArray> texts;
    for (const char *name : {"ppReport1", "ppReport2"})
        if (auto *report = dynamic_cast<TppReport *>(aForm->findComponent(QLatin1String(name))))
            texts << comptest::templateBytes(report, ftASCII);
    return texts;
}

/// The first line where a layout's saved text after aWhat differs from its text before; empty when
/// none does.
QString layoutChanged(const QString &aWhat, const QList<QByteArray> &aBefore, const QList<QByteArray> &aAfter)
{
    if (aBefore == aAfter)
        return QString();
    for (int r = 0; r < aBefore.size() && r < aAfter.size(); ++r) {
        const QList<QByteArray> before = aBefore[r].split('\n');
        const QList<QByteArray> after = aAfter[r].split('\n');
        for (int i = 0; i < before.size() || i < after.size(); ++i)
            if (before.value(i) != after.value(i))
                return QStringLiteral("%1: ppReport%2 saves \"%3\" on line %4 where it saved \"%5\"")
                    .arg(aWhat)
                    .arg(r + 1)
                    .arg(QString::fromUtf8(after.value(i).trimmed()))
                    .arg(i + 1)
                    .arg(QString::fromUtf8(before.value(i).trimmed()));
    }
    return QStringLiteral("%1: the form saves %2 reports where it saved %3").arg(aWhat).arg(aAfter.size()).arg(aBefore.size());
}

/// A print leaves the layout as it was: the saved text of the layout's templates after the first
/// print, after each print, Reset, pipelines released or closed and page asked alone of the steps
/// (a change between prints makes the layout the next prints keep; freed objects and template
/// reads left out), and after the page moves in the preview
/// (ExpandAll toggles and the clicks that free or read again left out: they change the layout) is
/// the text saved before.
QStringList keptLayout(const LayoutSpec &aSpec)
{
    QStringList parted;
    Built tested = randomlayouts::build(aSpec, LayoutsOverSqlite::connection(), QString());
    const auto freeTested = qScopeGuard([&tested] { tested.form->free(); });
    QList<QByteArray> before = savedLayouts(tested.form);
    auto check = [&parted, &before, &tested](const QString &aWhat) {
        if (const QString changed = layoutChanged(aWhat, before, savedLayouts(tested.form)); !changed.isEmpty())
            parted << changed;
    };
    TppReport *report = tested.report;
    remake::runWhole(report);
    check(QStringLiteral("the first print"));
    int stepNo = 0;
    for (const QString &step : aSpec.steps) {
        ++stepNo;
        const QString what = QStringLiteral("step %1 (%2)").arg(stepNo).arg(step);
        const QChar kind = step.at(0);
        try {
            if (kind == u'P' || kind == u'N')
                remake::runWhole(report);
            else if (kind == u'O' && tested.second)
                remake::runWhole(tested.second);
            else if (kind == u'R')
                report->Reset();
            else if (kind == u'L')
                report->ReleaseDataPipelines();
            else if (kind == u'C' || kind == u'D')
                for (int i = 0; i < tested.form->componentCount(); ++i)
                    if (auto *pipeline = dynamic_cast<TppDBPipeline *>(tested.form->component(i))) {
                        if (kind == u'C')
                            pipeline->Close();
                        else if (pipeline->DataSource() && pipeline->DataSource()->dataSet())
                            pipeline->DataSource()->dataSet()->close();
                    }
            else if (kind == u'Q') {
                QString stopped;
                remake::pagesAsked(report, {step.mid(1).toInt()}, &stopped);
            } else if (kind == u'M') {
                // A change the user makes between prints is the layout the next prints keep.
                change(tested.form, step.mid(1).toInt());
                before = savedLayouts(tested.form);
                continue;
            } else
                continue;
        } catch (const vcl::Exception &) {
            // A print that stops keeps the layout too.
        }
        check(what);
    }
    // Every report the preview session makes (the previewed one and the full runs it is held to)
    // saves, after the moves, what it saved when it was made.
    QList<std::pair<vcl::Component *, QList<QByteArray>>> made;
    {
        remake::PreviewSession session([&aSpec, &made](const randomlayouts::Expanded &aExpanded, const QString &aPrinter) {
            Built b = randomlayouts::build(aSpec, LayoutsOverSqlite::connection(), aPrinter, aExpanded);
            made.append({b.form, savedLayouts(b.form)});
            return b;
        });
        QStringList moves = aSpec.moves;
        moves.removeAll(QStringLiteral("e"));
        // The clicks whose handlers free a text or its band, or read the template again, change
        // the layout on purpose.
        moves.removeIf([](const QString &aMove) { return aMove.size() == 2 && aMove.at(0) == u'c' && aMove.at(1) != u'4'; });
        session.pagesMadeAgain(moves);
        // The session prints its PDF references itself with DeviceType "Printer" (the previewed
        // report's print from the preview sets it for the call only, and is held to that).
        TppProducer *previewed = session.viewer()->Report();
        for (const auto &[form, texts] : std::as_const(made))
            if (auto *report = dynamic_cast<TppReport *>(form->findComponent(QStringLiteral("ppReport1"))); report && report != previewed)
                report->SetDeviceType(QStringLiteral("Screen"));
        // The program shows the band its handler hid again once the preview is done with, as when
        // the preview window closes (the moves may have stopped a run on a page that never ended).
        for (const auto &[form, texts] : std::as_const(made))
            randomlayouts::showHiddenRecordsBandAgain(form);
        for (int i = 0; i < made.size(); ++i)
            if (const QString changed = layoutChanged(QStringLiteral("the moves %1 in the preview (report %2 made)")
                                                          .arg(moves.join(u'/'))
                                                          .arg(i + 1),
                                                      made[i].second, savedLayouts(made[i].first));
                !changed.isEmpty())
                parted << changed;
    }
    return parted;
}

/// oPrintedToItsEnd is the printed-whole oracle for layouts that fit: rows only (the soak runs it
/// only when named), since a random layout may never fit.
enum Oracle { oPagesMadeAgain, oPrintedAgain, oReadBack, oConverted, oPrintedWhole, oKept, oPrintedToItsEnd, kOracleCount };
const char *const kOracleNames[kOracleCount] = {"remake", "again", "readback", "converted", "whole", "kept", "end"};

/// The oracles' names in the rows' table.
const char *const kOracleRows[kOracleCount] = {"oPagesMadeAgain", "oPrintedAgain", "oReadBack", "oConverted",
                                               "oPrintedWhole",   "oKept",         "oPrintedToItsEnd"};

QStringList runOracle(Oracle aOracle, const LayoutSpec &aSpec)
{
    // A run that never ends, not even through the event loop, ends the program naming the test.
    const testsupport::TimeLimit limit([] {}, 150000, 240000);
    switch (aOracle) {
    case oPagesMadeAgain:
        return pagesMadeAgain(aSpec);
    case oPrintedAgain:
        return printedAgain(aSpec);
    case oPrintedWhole:
        return printedWhole(aSpec);
    case oPrintedToItsEnd:
        return printedWhole(aSpec, true);
    case oReadBack:
        return readBack(aSpec, {Trip::TextStream, Trip::BinaryStream, Trip::TextRow, Trip::BinaryRow,
                                Trip::PostgresTextRow});
    case oConverted:
        return readBack(aSpec, {Trip::Converter});
    default:
        return keptLayout(aSpec);
    }
}

// ---- the fixed seeds and rows -----------------------------------------------------------------------------

/// A layout held to an oracle: from a seed, or written out (a shrunk seed, or a layout a report
/// of a fault describes). A row that fails through a fault not mended yet names it; it is skipped
/// until the mend arrives.
struct Row
{
    const char *name;
    Oracle oracle;
    const char *layout;
    const char *knownFault = nullptr;
};

class RandomLayout : public LayoutsOverSqlite, public ::testing::WithParamInterface<Row>
{
};

TEST_P(RandomLayout, HoldsToItsOracle)
{
    const Row &row = GetParam();
    if (row.knownFault)
        GTEST_SKIP() << row.knownFault;
    QString error;
    const std::optional<LayoutSpec> spec = LayoutSpec::fromText(QString::fromUtf8(row.layout), &error);
    ASSERT_TRUE(spec) << error.toStdString();
    const QStringList parted = runOracle(row.oracle, *spec);
    EXPECT_TRUE(parted.isEmpty()) << spec->toText().toStdString() << "\n" << parted.join(u'\n').toStdString();
}

const Row kRows[] = {
    // ---- pages made again ----
    // A section in the title over three pages, paged next, first, next, first, next and printed
    // from the preview.
    // A child report over each master's details in the detail band, a group of five masters: page
    // 8 (the fifth master's child begins), page 1 made again (the first master's child ends on it),
    // page 12, then page 10, made from the state page 9 stored: the fifth master's last details,
    // not its group's footer.
    {"ChildGoingOnAfterAnEarlierChildEndedOnAPageMadeAgain", oPagesMadeAgain,
     "rows=6 page=35 group=5 sub=detail/child/details/10/0/4/0/0/0/0 moves=g8/g1/g12/g10"},
    {"SectionInTheTitleOverThreePagesOnePass", oPagesMadeAgain,
     "rows=1 title=5 sub=title/section/rows/50/0/4/0/0/0/0 moves=n/f/n/f/n/x"},
    {"SectionInTheTitleOverThreePagesTwoPasses", oPagesMadeAgain,
     "rows=1 passes=2 title=5 sub=title/section/rows/50/0/4/0/0/0/0 moves=n/f/n/f/n/x"},
    {"SectionInTheTitleOverThreePagesNextFirstNext", oPagesMadeAgain,
     "rows=1 title=5 sub=title/section/rows/50/0/4/0/0/0/0 moves=n/f/n/x"},
    // Two pages kept as they are made: the preview on the last page, page 2 printed alone from the
    // print dialog (it is kept), then pages 1-2 typed there: page 1, made for the print, comes
    // before page 2, served from the pages kept.
    {"PageListTypedInThePrintDialogAfterItsLastPageWasKept", oPagesMadeAgain,
     "rows=12 page=60 cachePages=1 moves=l/t2/t1-2"},
    // Two passes, one record, a summary with a label, a DB calc and a section: made again after a
    // drill-down click, an ExpandAll toggle, a Reset.
    {"SummarySectionTwoPassesAfterADrillDownClick", oPagesMadeAgain,
     "rows=1 passes=2 summary=5 summaryCalc=1 sub=summary/section/rows/40/0/4/0/0/0/0 "
     "sub=detail/drillDown/rows/3/0/4/0/0/0/0 moves=d1/x"},
    {"SummarySectionTwoPassesAfterExpandAll", oPagesMadeAgain,
     "rows=1 passes=2 summary=5 summaryCalc=1 sub=summary/section/rows/40/0/4/0/0/0/0 "
     "sub=detail/drillDown/rows/3/0/4/0/0/0/0 moves=e/x"},
    {"SummarySectionTwoPassesAfterAReset", oPagesMadeAgain,
     "rows=1 passes=2 summary=5 summaryCalc=1 sub=summary/section/rows/40/0/4/0/0/0/0 moves=r/x"},
    {"SummaryChildTwoPassesAfterAReset", oPagesMadeAgain,
     "rows=1 passes=2 summary=5 summaryCalc=1 sub=summary/child/rows/40/0/4/0/0/0/0 moves=r/x"},
    // A full first page, drill-downs opened on record 4, then on record 6 (no details), printed.
    {"DrillDownsOpenedThenPrintedFromThePreview", oPagesMadeAgain,
     "rows=14 title=10 detail=6 summary=5 sub=detail/drillDown/details/10/0/4/0/0/0/0 moves=d4/d6/x"},
    {"DrillDownsOpenedTheOtherWayThenPrinted", oPagesMadeAgain,
     "rows=14 title=10 detail=6 summary=5 sub=detail/drillDown/details/10/0/4/0/0/0/0 moves=d6/d4/x"},
    // Two drill-downs: a click opens the one it lands on, the page style's or the footer's beside
    // the detail's, and the full run the page is held to has that one opened.
    {"DrillDownInThePageStyleBesideOneInTheDetailClicked", oPagesMadeAgain,
     "rows=1 header=0 pageNo=0 shape=1 sub=detail/drillDown/rows/1/0/4/0/0/0/0 "
     "sub=pageStyle/fixedDrillDown/details/10/0/10/0/0/0/1 moves=d1"},
    {"DrillDownInTheFooterBesideOneInTheDetailClicked", oPagesMadeAgain,
     "rows=4 header=0 detail=10 pageNo=0 sub=footer/drillDown/rows/6/0/4/0/0/0/0 sub=detail/drillDown/rows/7/0/10/0/0/0/0 "
     "moves=d3"},
    // A child running on beside a section that found no room under its stop position on page 1:
    // Last makes the page after the section's page with the child's rows going on, as the run does.
    {"ChildGoingOnAfterASectionsPageLast", oPagesMadeAgain,
     "rows=1 page=60 header=9 footer=0 sub=detail/section/rows/1/0/5/0/31/47/0 sub=detail/child/rows/11/0/5/0/0/0/0 moves=l"},
    // A section beside the detail's two texts, one record, made again after a Reset.
    // A title running on over pages below the page header it leaves every page: pages asked alone,
    // made again and printed from the preview are the full run's.
    {"ChildInTheTitleRunningOnMadeAgain", oPagesMadeAgain,
     "rows=3 passes=2 title=10 pageNo=2 sub=title/child/rows/50/0/4/0/0/0/0 moves=l/f/n/g2/s3,1/x"},
    {"ChildInTheTitleRunningOnMadeAgainInOnePass", oPagesMadeAgain,
     "rows=3 title=10 pageNo=1 cachePages=1 sub=title/child/rows/50/0/4/0/0/0/0 moves=n/n/p/r/g3/x"},
    {"SectionInTheTitleMadeAgain", oPagesMadeAgain,
     "rows=3 passes=2 title=10 pageNo=2 sub=title/section/rows/25/0/4/0/0/0/0 moves=l/f/n/n/s1,3/x"},
    {"FixedBoxInATitleTallerThanItMadeAgain", oPagesMadeAgain,
     "rows=30 passes=2 title=20 pageNo=2 sub=title/fixed/rows/3/0/4/0/0/0/0 moves=l/p/f/x"},
    // A title that may run on (a box over all its data) too tall to leave the page header room
    // below it: the header goes to the next page, neither printed over the title's lower part nor
    // pushing the title down over the footer.
    // A region kept together that finds no room puts the page back as it found it: the page
    // header printed above it is still the header's, and the last page, which leaves the header
    // out, takes it away instead of moving it up above the top margin with the rest.
    {"RegionKeptTogetherLeavesTheLastPagesHeaderOut", oPrintedWhole,
     "rows=7 page=60 columns=3 header=9 footer=9 group=5 region=15 regionKeep=1 regionStretch=1 rich=4 "
     "headerNotLast=1 columnFooter=6 sub=groupHeader/section/rows/10/0/4/0/0/0/0"},
    {"TitleBoxOverAllDataTooTallForTheHeaderBelowIt", oPrintedWhole,
     "rows=1 title=63 header=45 pageNo=2 traverseAll=1 sub=title/fixed/none/2/0/4/0/0/0/0"},
    {"TitleBoxOverAllDataWithRowsTooTallForTheHeaderBelowIt", oPrintedWhole,
     "rows=1 title=63 header=45 pageNo=2 traverseAll=1 sub=title/fixed/rows/2/0/4/0/0/0/0"},
    {"TitleDrillDownBoxOverAllDataTooTallForTheHeaderBelowIt", oPrintedWhole,
     "rows=1 title=63 header=45 pageNo=2 traverseAll=1 sub=title/fixedDrillDown/none/2/0/4/0/0/0/0"},
    {"SectionInTheDetailAfterAReset", oPagesMadeAgain, "rows=1 sub=detail/section/details/10/0/4/0/0/0/0 moves=r/x"},
    {"SectionInTheDetailTwoColumnsGroupAfterAReset", oPagesMadeAgain,
     "rows=1 columns=2 group=2 sub=detail/section/details/10/0/4/0/0/0/0 moves=r/x"},
    // A page style on records of its own on pages 2 and 4, AutoStop off: a second device's page
    // list, made again, reset, made again, printed.
    {"StyleOnItsOwnRecordsAfterAPageListAndAReset", oPagesMadeAgain,
     "rows=2 style=10 styleRows=4 stylePages=1 autoStop=1 moves=s1,2/v/r/v/x"},
    // A drill-down with ExpandAll in a group of three, a memo in a region kept together: ExpandAll
    // off, Reset, a click.
    {"DrillDownExpandAllOffResetClickBesideAKeptRegion", oPagesMadeAgain,
     "rows=3 group=5 region=15 regionKeep=1 regionMemo=3 sub=detail/drillDown/details/10/1/4/0/0/0/0 moves=e/r/d1/x"},
    // A section under a group over many pages: a late page, then the one before it.
    {"SectionUnderAGroupPagedBack", oPagesMadeAgain,
     "rows=26 group=2 sub=groupHeader/section/rows/40/0/4/0/0/0/0 moves=g24/p/p/g12/p"},
    // "N / M" in one pass counts the pages made so far: a page made again after the run counted them
    // all reads as the full run made it.
    {"OnePassPageSetAfterGoingBackToPage1", oPagesMadeAgain,
     "rows=1 summary=5 pageNo=2 summaryCalc=1 style=29 region=8 regionKeep=1 regionStretch=1 regionMemo=20 rich=18 moves=n/f"},
    // A calc taller than the page's body stops the run with the never-fits message after page 2:
    // Last, or Next past page 2, stops there too and leaves the page on show, which Prior pages on
    // from.
    {"LastPageOfARunThatNeverFitsKeepsThePageOnShow", oPagesMadeAgain,
     "rows=1 summary=5 pageNo=0 summaryCalc=1 group=2 pageTotal=1 tallCalc=89 moves=l"},
    {"NextPastTheEndOfARunThatNeverFitsThenPrior", oPagesMadeAgain, "rows=1 tallCalc=89 moves=n/n/p"},
    // The same after Last, then a second device asking for page 2: its job, stopped as well, leaves
    // the preview's page on show.
    {"PageListAfterLastOfARunThatNeverFitsThenPrior", oPagesMadeAgain,
     "rows=1 detail=10 summary=15 pageNo=2 group=5 keepTogether=1 pageTotal=1 tallCalc=89 moves=l/s2/p"},
    // A section in a group footer that never fits stops the run after page 6: Last stops there,
    // and Last again stops there again rather than going on past the stop.
    {"LastTwiceOfASectionRunThatNeverFits", oPagesMadeAgain,
     "rows=1 header=0 pageNo=0 memo=17 sub=groupFooter/section/rows/22/0/4/0/67/67/0 moves=l/l"},
    // A section in the page header that never fits stops the run after page 4: Last in the
    // preview, going on from page 1, stops there too.
    {"LastAfterPage1OfASectionRunThatNeverFits", oPagesMadeAgain,
     "rows=1 summary=5 pageNo=0 summaryCalc=1 group=5 keepTogether=1 pageTotal=1 sub=header/section/details/5/0/5/0/13/20/0 "
     "moves=l"},
    // A group numbering its pages whose header holds a section: the header goes on over page 2,
    // and page 1, made again once the run has gone on, is numbered as the run numbered it.
    {"GroupHeaderSectionPage1MadeAgainAfterLast", oPagesMadeAgain,
     "rows=1 footer=0 lowLabel=82 group=5 newPage=1 resetPageNo=1 sub=groupHeader/section/details/10/0/4/0/0/0/0 moves=l/v"},
    // A run that stops with the never-fits message (a section or a child with a bottom offset and
    // a stop position, a calc taller than the page): a second device asking for pages of it while
    // the preview shows page 1 gets the pages made before the stop, as the full run does.
    {"PageListOfASectionRunThatNeverFits", oPagesMadeAgain,
     "rows=1 header=0 footer=0 summary=5 dynamic=0 lowLabel=12 region=8 regionKeep=1 regionStretch=1 regionMemo=29 "
     "shift=1 sub=detail/section/details/9/0/5/0/35/39/0 moves=s1"},
    {"PageListTwiceOfASectionRunThatNeverFits", oPagesMadeAgain,
     "rows=1 header=0 footer=9 pageNo=0 group=2 newPage=1 resetPageNo=1 lookAhead=1 style=10 stylePages=1 autoStop=2 "
     "memo=33 sub=detail/section/details/8/0/5/0/7/13/0 moves=s2,1,1"},
    {"PageListOfAChildRunThatNeverFits", oPagesMadeAgain,
     "rows=1 page=60 footer=0 summary=5 group=5 newPage=1 keepTogether=1 memo=15 shift=2 shape=1 "
     "sub=detail/child/details/10/0/4/0/40/53/0 moves=s3,3"},
    {"PageListOfAChildRunWithATallCalcThatNeverFits", oPagesMadeAgain,
     "rows=1 header=0 group=2 style=90 stylePages=2 tallCalc=89 sub=detail/child/rows/5/0/10/0/8/38/0 moves=s3"},
    // A group numbering its pages whose header holds a section: page 1 shown again is the group's page 1, not 0.
    {"GroupPage1BeforeASectionInItsHeaderShownAgain", oPagesMadeAgain,
     "rows=1 group=5 newPage=1 resetPageNo=1 sub=groupHeader/section/details/10/0/4/0/0/0/0 moves=n/n/f"},
    // A click meant to free the detail band on a page showing no id (the page a section in the
    // detail starts): a drill-down click on the next page landing on an id leaves the band, and the
    // print from the preview is the full run's.
    {"FreeingClickOnAPageWithoutAnIdThenAClickOnTheNext", oPagesMadeAgain,
     "rows=1 page=60 columns=2 title=20 across=1 sub=groupFooter/drillDown/details/10/0/4/0/0/0/0 "
     "sub=detail/section/rows/1/0/4/0/0/0/0 moves=c2/n/d1/x"},
    // ---- printed again ----
    // "N / M" in one pass, printed again: the count the first print ended with is not read ahead
    // by the pages made again, nor by a group numbering its pages (pages kept of a whole print
    // read it: see below).
    {"OnePassPageSetPrintedAgain", oPrintedAgain, "rows=1 footer=0 pageNo=2 lowLabel=11 group=2 rich=26 steps=P/P"},
    {"OnePassPageSetPrintedAgainFromCachedPages", oPrintedAgain,
     "rows=1 cachePages=1 pageNo=2 lowLabel=11 group=2 rich=26 steps=P/P"},
    {"OnePassPageSetUnderAPageStylePrintedAgain", oPrintedAgain,
     "rows=1 pageNo=2 style=20 autoStop=1 memo=21 shift=2 steps=P/P"},
    {"OnePassPageSetOfAGroupNumberingItsPagesPrintedAgain", oPrintedAgain,
     "rows=1 footer=0 pageNo=2 lowLabel=87 group=2 newPage=1 keepTogether=1 resetPageNo=1 steps=P/P"},
    // A one-pass report keeping its pages (CachePages), printed again and asked for page 1: the
    // pages it kept of the whole print go out, each with the count its last page brought, and
    // nothing else of them differs from what a fresh report prints.
    {"OnePassPageSetPrintedAgainFromAllThePagesItKept", oPrintedAgain,
     "rows=2 passes=2 cachePages=1 pageNo=2 group=1 newPage=1 steps=M1/P/Q1/P"},
    {"OnePassPageSetAfterAGroupHeaderSectionPrintedAgainFromThePagesKept", oPrintedAgain,
     "rows=1 passes=2 cachePages=1 pageNo=2 sub=groupHeader/section/rows/1/0/4/0/0/0/0 steps=M1/P/P"},
    // The same report of three pages asked for page 2 alone after a print: the request keeps pages 1
    // and 2, and page 1 asked alone next goes out as kept, with page 2's count, short of the
    // count a whole print brings.
    {"OnePassPageSetServedFromThePagesAPageRequestKept", oPrintedAgain,
     "rows=30 page=60 passes=2 cachePages=1 pageNo=2 steps=P/M1/Q2/Q1"},
    // A handler set on the report's page ends for one print and taken off again: a section in the
    // detail still hears its pages end in the prints after, and numbers them.
    {"SectionPagesNumberedAfterAPageEndHandlerWentAgain", oPrintedAgain,
     "rows=1 passes=2 title=5 detail=91 footer=0 pageNo=2 lowLabel=87 group=2 newPage=1 keepTogether=1 resetPageNo=1 "
     "sub=detail/section/rows/39/0/4/0/0/0/0 steps=H3/P/R/P"},
    // A child whose rows ran over page 1 across both columns, freed as page 1 ends: the band goes
    // on from the fixed box below it, at page 2's top, not as low as the box stood below the
    // child's top (where the room kept below the band leaves it none, stopping the run as never
    // fitting). Also past a child over the record's details that finished on page 1, and with
    // two passes, whose page 2 is counted again from the state page 1 stored.
    {"BoxBelowAChildTheBandRanOverFromFreedAtTheEndOfPage1", oPrintedAgain,
     "rows=1 page=45 columns=2 traverseAll=1 detailOffset=5 columnHeader=6 sub=detail/child/rows/10/0/4/0/0/0/0 "
     "sub=detail/fixed/details/5/0/8/0/0/0/0 steps=H4/P"},
    {"BoxBelowAChildTheBandRanOverFromFreedAtTheEndOfPage1PastAFinishedChild", oPrintedAgain,
     "rows=1 page=45 columns=2 traverseAll=1 detailOffset=5 columnHeader=6 sub=detail/drillDown/rows/10/0/4/0/0/0/0 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/fixed/details/5/0/8/0/0/0/0 steps=M7/H4/P"},
    {"BoxBelowAChildTheBandRanOverFromFreedAtTheEndOfPage1InTwoPasses", oPrintedAgain,
     "rows=1 page=45 passes=2 columns=2 traverseAll=1 detailOffset=5 columnHeader=6 sub=detail/child/rows/10/0/4/0/0/0/0 "
     "sub=detail/fixed/details/5/0/8/0/0/0/0 steps=H4/P"},
    // The low label freed at the end of page 1 by a handler: a device asking for page 2 alone.
    {"LowLabelFreedAtTheEndOfPage1ThenPage2Alone", oPrintedAgain, "rows=2 lowLabel=60 steps=H3/P/Q2/P/Q2"},
    // The same label freed in a print made again from the page states of the print before, while
    // an inner group kept together holds a snapshot of the detail band: page 2 goes on at the
    // fixed box after the label, not past it, and record 1 prints once.
    {"LowLabelFreedAtThePageEndOfAPrintMadeAgainBesideAKeptInnerGroup", oPrintedAgain,
     "rows=1 lowLabel=83 group=2 traverseAll=1 inner=5 innerKeep=1 nestedSection=3 sub=detail/section/details/2/0/10/0/0/0/0 "
     "sub=detail/child/details/3/0/12/0/0/0/0 sub=detail/fixed/rows/1/0/8/0/0/0/0 steps=P/H3/P"},
    // A child's row field freed as page 1 ends, in a print made again from the page states of the
    // print before, while the row's nested list runs on over the page: the main report's cache
    // holds the child band's places too, and page 2 goes on at the nested list, not at the row's
    // section after it (which printed the list's last rows again after it).
    {"ChildRowFieldFreedAtThePageEndOfAPrintMadeAgain", oPrintedAgain,
     "rows=1 page=60 nested=12 nestedSection=1 sub=detail/child/rows/1/0/4/0/0/0/0 steps=P/H26/P"},
    // The same, the nested list running on over two pages: the cached pages going from page 2 on
    // at page 2's end took with them where the child's and the nested list's pages had ended, and
    // the row at the foot of page 2 printed again at the top of page 3.
    {"NestedListRowAgainAfterAFreeInAPrintMadeAgain", oPrintedAgain,
     "rows=1 page=60 nested=10 sub=detail/child/rows/2/0/4/0/0/0/0 steps=P/H26/P"},
    // The page header's fixed box whose child row is left with nothing but its section, once its
    // field is freed: the section takes over every page the header prints on, with the title
    // printed above the header, and the title prints again on the next page. The title's print
    // that went with the section's page passed for progress, and the print never ended; it stops
    // as one whose page header never fits.
    {"TitleAboveAPageHeaderWhoseFixedBoxStartsASectionOnEveryPage", oPrintedAgain,
     "rows=1 title=4 nestedSection=1 sub=header/fixed/rows/1/0/5/0/0/0/0 steps=H23/P/P"},
    // A child in the page footer on a list of its own, printed again and again.
    {"ChildInThePageFooterPrintedAgainAndAgain", oPrintedAgain,
     "rows=12 sub=footer/child/rows/4/0/4/0/0/0/0 steps=P/P/P/P/P/P"},
    {"ChildInThePageFooterPrintedAgainAfterReleaseAndReset", oPrintedAgain,
     "rows=12 sub=footer/child/rows/4/0/4/0/0/0/0 steps=P/P/L/P/R/P/C/P"},
    // Objects freed by handlers while the report prints, and a child report freed between prints.
    {"AmtFreedByTheIdsOnPrint", oPrintedAgain, "rows=3 steps=H1/P/P"},
    {"GroupHeaderFreedAtTheFirstBreak", oPrintedAgain, "rows=4 group=2 steps=H2/P/P"},
    // A group kept together whose header went at the first break, with a section in the detail
    // running over the pages: the print ends, and the next one is a fresh report's without it.
    {"KeptTogetherGroupHeaderFreedAtTheFirstBreakWithASection", oPrintedAgain,
     "rows=3 group=2 keepTogether=1 sub=detail/section/rows/12/0/5/0/0/0/0 steps=H2/P/P"},
    // A group whose header went at the first break: a device asking for page 1 alone gets what a
    // print gives, an empty header back and the group's new pages, on this report as on a fresh one.
    {"GroupHeaderFreedAtTheFirstBreakThenPage1Alone", oPrintedAgain, "rows=6 footer=0 group=2 newPage=1 steps=H2/P/P/Q1"},
    // The same in a group kept together, over a memo longer than a page: a later break, left
    // without a header to note its start, does not go back to the first break's start for ever.
    {"KeptTogetherGroupHeaderFreedAtTheFirstBreak", oPrintedAgain, "rows=3 group=2 keepTogether=1 memo=32 steps=H2/P"},
    // A group kept together whose footer went in its first break, each record's two sections
    // running over pages of their own: the later breaks end without the footer, so each starts
    // kept together on a page of its own rather than leaving its header at the foot of the page
    // before, the record's sections then making three pages in a row that move nothing on.
    {"KeptTogetherGroupFooterFreedInTheFirstBreak", oPrintedAgain,
     "rows=11 page=80 header=9 footer=0 group=5 keepTogether=1 rich=18 sectionHostOffset=5 sub=detail/section/details/10/0/4/0/0/0/0 "
     "sub=detail/section/details/10/0/5/0/0/0/1 steps=H15/P"},
    {"ChildReportInTheDetailFreedBetweenPrints", oPrintedAgain, "rows=3 sub=detail/child/details/10/0/4/0/0/0/0 steps=P/M3/P"},
    {"ChildReportWithoutPipelineFreedBetweenPrints", oPrintedAgain, "rows=3 sub=detail/child/none/10/0/4/0/0/0/0 steps=P/M3/P"},
    {"ChildReportInTheFooterFreedBetweenPrints", oPrintedAgain, "rows=3 sub=footer/child/rows/3/0/4/0/0/0/0 steps=P/M3/P"},
    {"ChildReportFreedBeforeAnyPrint", oPrintedAgain, "rows=3 sub=detail/child/details/10/0/4/0/0/0/0 steps=M3/P/P"},
    // An object freed by a handler at the end of page 1 with the pages kept (CachePages): the next
    // print makes its pages afresh, without the object, rather than serving those of the print
    // it was freed in.
    {"LowLabelFreedAtTheEndOfPage1WithThePagesKept", oPrintedAgain,
     "rows=1 cachePages=1 lowLabel=22 style=20 stylePages=1 autoStop=1 steps=H3/P/P"},
    // A label low on the detail band freed at the end of page 1, where it found no room, with a
    // section after it waiting for its page: the bare page 2 is the section's, and the record's
    // band goes on after it rather than printing its record again.
    {"LowLabelBeforeASectionFreedAtTheEndOfPage1", oPrintedAgain,
     "rows=1 title=67 detail=94 lowLabel=30 shift=1 sub=detail/section/rows/1/0/10/0/0/0/0 steps=H3/P"},
    {"SectionFreedAtTheEndOfPage1WithThePagesKept", oPrintedAgain,
     "rows=1 cachePages=1 pageNo=2 group=2 newPage=1 keepTogether=1 resetPageNo=1 sub=detail/section/rows/27/0/4/0/0/0/0 steps=H4/P/P"},
    // Two passes that never fit: the page footer freed by its AfterPrint stops the print while
    // its pages are counted again. The next print stops where a fresh report's does, naming the
    // page its own counting pass reached, not one the stopped print left behind.
    {"PageFooterFreedInATwoPassPrintThatNeverFitsThenPrintedAgain", oPrintedAgain,
     "passes=2 group=5 rich=13 inner=2 sub=detail/section/details/3/0/4/0/0/0/0 sub=detail/section/rows/2/0/5/0/0/0/0 "
     "steps=P/H12/P/P"},
    // A drill-down in a group footer read back from its template, then expanded: its child report
    // low on page 1 moves on to page 2 as it does in a fresh report, not cut at page 1's bottom.
    {"DrillDownInAGroupFooterReadBackThenExpanded", oPrintedAgain,
     "rows=15 page=60 footer=0 pageNo=0 pageTotal=1 style=20 stylePages=1 autoStop=2 "
     "sub=groupFooter/drillDown/details/40/0/4/0/0/0/0 steps=S/M7/P"},
    // A group numbering its own pages whose header's section runs onto the next page: printed
    // again, page 1 is numbered 1 again, not from the break's later page.
    {"GroupNumberedAfreshWithASectionInItsHeaderPrintedAgain", oPrintedAgain,
     "rows=1 group=2 newPage=1 resetPageNo=1 sub=groupHeader/section/details/10/0/4/0/0/0/0 steps=P/P"},
    // Pages cached by a print, then the detail made taller: page 2 asked alone is made anew, not the cached one.
    {"CachedPagesDroppedWhenTheDetailGrowsThenPage2Alone", oPrintedAgain,
     "rows=1 cachePages=1 header=0 group=5 newPage=1 keepTogether=1 resetPageNo=1 memo=37 "
     "sub=detail/child/rows/25/0/10/0/0/0/0 steps=P/M5/Q2"},
    // Pages cached by a print whose subreport a handler freed at the end of page 1: later pages are made without it.
    {"CachedPagesDroppedWhenASectionWentDuringThePrintThenPage3Alone", oPrintedAgain,
     "rows=1 cachePages=1 header=0 detail=6 pageNo=2 lowLabel=9 group=2 newPage=1 resetPageNo=1 pageTotal=1 style=90 "
     "stylePages=1 autoStop=2 sub=detail/section/rows/16/0/4/0/0/0/0 steps=H4/P/Q3"},
    {"CachedPagesDroppedWhenAGroupHeaderSectionWentDuringThePrintThenPage3Alone", oPrintedAgain,
     "rows=1 cachePages=1 header=0 pageNo=2 region=15 regionKeep=1 regionStretch=1 regionMemo=2 memo=23 "
     "sub=groupHeader/section/none/1/0/5/0/0/0/0 steps=H4/P/Q3"},
    {"CachedPagesDroppedWhenAGroupHeaderSectionWentDuringThePrintThenPrinted", oPrintedAgain,
     "rows=1 cachePages=1 header=0 pageNo=2 region=15 regionKeep=1 regionStretch=1 regionMemo=2 memo=23 "
     "sub=groupHeader/section/none/1/0/5/0/0/0/0 steps=H4/P/P"},
    // A group header waiting for its section's page when a handler freed the section at the end of page 1: its child
    // standing below the section goes on at the top of page 2, not as low as it stood below the section.
    {"GroupHeaderGoesOnFromItsChildWhenTheSectionItWaitedForWent", oPrintedAgain,
     "rows=1 page=120 header=9 dynamic=0 sub=groupHeader/section/none/10/0/4/0/0/0/0 sub=groupHeader/child/rows/9/0/9/0/0/0/0 "
     "steps=H4/P"},
    {"GroupHeaderGoesOnFromItsChildWhenTheSectionItWaitedForWentThenPage2Alone", oPrintedAgain,
     "rows=1 page=120 cachePages=1 header=9 dynamic=0 sub=groupHeader/section/none/10/0/4/0/0/0/0 "
     "sub=groupHeader/child/rows/9/0/9/0/0/0/0 steps=H4/P/Q2"},
    // A group numbering its pages whose header holds a section: page 1 printed again is the group's page 1, not 0.
    {"GroupPage1BeforeASectionInItsHeaderPrintedAgain", oPrintedAgain,
     "rows=1 group=5 newPage=1 resetPageNo=1 sub=groupHeader/section/details/10/0/4/0/0/0/0 steps=P/P"},
    // A group on new pages whose header a handler freed: a device asking for page 3 alone gets the page the print makes.
    {"GroupOnNewPagesWithoutItsHeaderThenPage3Alone", oPrintedAgain,
     "rows=8 header=0 detail=10 pageNo=0 group=2 newPage=1 steps=H2/P/P/Q3"},
    // Masters without details skipped, the last master among them: after a print, read back, a
    // device asking for page 1 alone puts the masters back on their last one; the next print still
    // gives every master with details its section.
    {"SkippedLastMasterPutBackAfterPage1AloneThenPrinted", oPrintedAgain,
     "rows=6 footer=0 pageNo=0 sub=detail/section/details/9/0/10/0/0/0/1 steps=P/S/Q1/P"},
    // ---- read back ----
    {"SectionWithARichTextShiftingBelowIt", oReadBack, "rows=2 rich=3 shift=2 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"TallCalcShiftingWithItsParent", oReadBack, "rows=7 page=120 tallCalc=89"},
    {"FixedSubreportKeepsItsDrillDown", oReadBack, "rows=3 sub=detail/fixedDrillDown/details/10/0/4/0/0/0/0"},
    {"ConvertedBinary", oConverted, "rows=2"},
    // The report's criteria, each with its pipeline's name, and texts beyond ASCII in captions and
    // a bar code's bytes: read back as they were, from a PostgreSQL text column too.
    {"CriteriaAndTextsReadBack", oReadBack,
     "rows=2 title=5 summary=5 crit=0/1/8/2/1 crit=1/4/10/3/14 crit=2/3/13/0/0 crit=0/2/6/5/9 texts=2"},
    {"CriteriaAndLatinTextsConverted", oConverted, "rows=2 title=5 crit=0/0/0/4/4 crit=1/2/11/6/2 texts=1"},
    // ---- printed whole the first time ----
    // A fixed subreport in the page header or the title, with room left on the band below its box:
    // the band (made dynamic when the subreport was dropped on it) keeps its height, and what
    // follows starts below it, not at the box's bottom. One pass and two, with a group.
    {"FixedBoxInAPageHeaderTallerThanIt", oPrintedWhole, "rows=10 header=9 sub=header/fixed/rows/3/0/4/0/0/0/0"},
    {"FixedBoxWithoutRowsInAPageHeaderOverAGroup", oPrintedWhole,
     "rows=4 passes=2 header=9 pageNo=2 group=2 sub=header/fixed/rows/0/0/4/0/0/0/0"},
    {"FixedBoxInATitleTallerThanIt", oPrintedWhole, "rows=3 title=20 sub=title/fixed/details/10/0/4/0/0/0/0"},
    {"FixedDrillDownBoxInATitleTallerThanIt", oPrintedWhole, "rows=12 passes=2 pageNo=2 title=15 sub=title/fixedDrillDown/rows/5/0/5/0/0/0/0"},
    // A page header whose child grows it, below a title whose child leaves it room for part of its
    // rows only: the header printed its first rows there and went on at the next page's top with
    // the rest, that page without its number; a little taller, the title left it room for no row,
    // and the run stopped as if the header's child never fit. The header goes whole to the next
    // page's top, and every page has it whole, numbered.
    {"HeaderChildCutBelowATitleChild", oPrintedWhole,
     "page=80 title=10 header=10 footer=6 sub=header/child/rows/3/0/4/0/0/0/0 sub=title/child/rows/10/0/4/0/0/0/0"},
    {"HeaderChildWithNoRoomBelowATitleChild", oPrintedToItsEnd,
     "page=80 title=10 header=10 footer=6 sub=title/child/rows/12/0/4/0/0/0/0 sub=header/child/rows/3/0/4/0/0/0/0"},
    // A child or a section in the title running on over its first page, below a page header that
    // numbers the pages: every page of the report's own has its header, at its top, numbered.
    {"ChildInTheTitleRunningOnBelowANumberedHeader", oPrintedWhole,
     "rows=3 passes=2 title=10 pageNo=2 sub=title/child/rows/25/0/4/0/0/0/0"},
    {"ChildInTheTitleRunningOnOverThreePagesInOnePass", oPrintedWhole, "rows=3 title=10 sub=title/child/rows/50/0/4/0/0/0/0"},
    // The same in a title on a page of its own (NewPage): its first page has the header too, the
    // child's rest prints on the next pages below theirs, and the report's own bands begin on the
    // page after the title's last part. Also below a page style holding a child, in two passes
    // numbering the pages, and in columns.
    {"ChildInATitleOnAPageOfItsOwnRunningOn", oPrintedWhole, "rows=1 title=10 titlePage=1 sub=title/child/rows/25/0/4/0/0/0/0"},
    {"ChildInATitleOnAPageOfItsOwnRunningOnBelowAPageStyleChild", oPrintedWhole,
     "rows=1 title=10 titlePage=1 sub=pageStyle/child/rows/35/0/10/0/0/0/0 sub=title/child/rows/19/0/4/0/0/0/0"},
    {"ChildInATitleOnAPageOfItsOwnRunningOnInTwoPasses", oPrintedWhole,
     "rows=3 passes=2 pageNo=2 title=10 titlePage=1 sub=title/child/rows/50/0/4/0/0/0/0"},
    {"ChildInATitleOnAPageOfItsOwnRunningOnInColumns", oPrintedWhole,
     "rows=8 columns=2 title=10 titlePage=1 sub=title/child/rows/25/0/4/0/0/0/0"},
    // The same below a page header holding a fixed box with more rows than it shows: the header
    // goes on over pages itself and ends the page as it prints at the page's top, and the title's
    // part stayed where it was, under the header.
    {"ChildInTheTitleRunningOnBelowAHeaderGoingOnInAFixedBox", oPrintedWhole,
     "traverseAll=1 sub=header/fixed/rows/2/0/4/0/0/0/0 sub=title/child/rows/20/0/4/0/0/0/0"},
    // The header's box over all its data holds it at its height, but a child beside the box grows
    // it with its rows. The title's part was moved down only by the height held: under the child's
    // rows where the box goes on and ends the page, below the page's body where the box fits and
    // the part was moved by what the header took. Also in columns.
    {"ChildInTheTitleRunningOnBelowAHeaderWhoseChildGrowsItBesideAFixedBoxGoingOn", oPrintedWhole,
     "rows=1 traverseAll=1 sub=header/child/rows/2/0/10/0/0/0/0 sub=header/fixed/rows/2/0/4/0/0/0/0 "
     "sub=title/child/rows/15/0/4/0/0/0/0"},
    {"ChildInTheTitleRunningOnBelowAHeaderWhoseChildGrowsItBesideAFixedBoxThatFits", oPrintedWhole,
     "rows=1 traverseAll=1 sub=header/child/rows/4/0/10/0/0/0/0 sub=header/fixed/rows/1/0/4/0/0/0/0 "
     "sub=title/child/rows/15/0/4/0/0/0/0"},
    {"ChildInTheTitleRunningOnBelowAHeaderWhoseChildGrowsItBesideAFixedBoxInColumns", oPrintedWhole,
     "rows=4 columns=2 traverseAll=1 sub=header/child/rows/2/0/10/0/0/0/0 sub=header/fixed/rows/2/0/4/0/0/0/0 "
     "sub=title/child/rows/15/0/4/0/0/0/0"},
    {"ChildInTheTitleRunningOnBelowAHeaderGoingOnInAFixedBoxAfterAPageStyleSection", oPrintedWhole,
     "rows=9 columns=2 title=5 header=34 detail=6 footer=9 summary=15 pageNo=2 summaryCalc=1 style=90 stylePages=2 across=1 "
     "ownSetup=1 traverseAll=1 sub=detail/fixed/rows/5/0/10/0/0/0/0 sub=detail/child/details/7/0/5/0/0/0/0 "
     "sub=pageStyle/section/rows/40/0/4/0/0/0/0 sub=header/fixed/rows/6/0/4/0/0/0/0 sub=title/child/rows/48/0/4/0/0/0/0 "
     "moves=s3,1,3/l/l steps=L/P/H4/P/M4/P crit=0/2/4/7/15"},
    {"SectionInTheTitleBelowANumberedHeader", oPrintedWhole,
     "rows=3 passes=2 title=10 pageNo=2 sub=title/section/rows/25/0/4/0/0/0/0"},
    {"ChildInThePageStyleLongerThanAPage", oPrintedWhole, "rows=3 style=20 sub=pageStyle/child/rows/30/0/10/0/0/0/0"},
    {"ChildInThePageStyleShorterThanAPage", oPrintedWhole, "rows=3 style=20 sub=pageStyle/child/rows/5/0/10/0/0/0/0"},
    {"ChildInThePageStyleLeftNoRoomByItsStopAndOffset", oPrintedWhole, "rows=1 style=20 sub=pageStyle/child/rows/1/0/4/0/49/49/0"},
    {"ShapeReprintedOnOverflowBesideASubreportWithOffsets", oPrintedWhole,
     "rows=12 page=120 shape=1 sub=detail/child/details/10/0/4/0/88/99/0"},
    {"SectionInTheTitleOverPagesBeforeTheDetail", oPrintedWhole,
     "rows=3 title=5 detail=20 lowLabel=12 sub=title/section/rows/40/0/4/0/0/0/0"},
    {"SectionInTheTitleOverPagesBeforeAGroup", oPrintedWhole, "rows=1 header=0 footer=0 group=5 sub=title/section/rows/31/0/4/0/0/0/0"},
    {"StaticDetailTallerThanThePageBody", oPrintedWhole, "rows=3 header=0 footer=0 detail=91 dynamic=0 lowLabel=86"},
    {"StaticDetailTallerStillThanThePageBody", oPrintedWhole, "rows=3 header=0 footer=0 detail=95 dynamic=0 lowLabel=86"},
    // A child in the title runs over three pages and leaves the static detail no room on the
    // third: that page is not as fresh as pages get, so the record goes on on the next page
    // instead of printing there cut, its texts left out.
    {"StaticDetailBelowATitleThatRanOverPages", oPrintedWhole,
     "rows=1 page=120 header=0 detail=10 footer=0 dynamic=0 region=15 sub=summary/child/rows/5/0/4/0/0/0/0 "
     "sub=title/child/rows/31/0/10/0/0/0/0"},
    {"StaticDetailCutBelowAHeaderAboveItsLowLabel", oPrintedWhole, "rows=2 detail=88 footer=0 dynamic=0 lowLabel=86"},
    // A static detail with a label placed far below its height: a record whose label would land
    // below the page's body goes on on the next page.
    {"LowLabelHangingBelowAStaticDetail", oPrintedWhole, "rows=14 header=0 detail=10 dynamic=0 lowLabel=46 shift=1"},
    {"TallCalcShiftingWithItsParentOnTheTopMargin", oPrintedWhole, "rows=9 page=120 header=0 detail=6 footer=9 tallCalc=89"},
    // A tall DB calc shifting with its parent beside a stretching region or memo, not below it: a
    // region that came out shorter than designed, or a memo going on over a kept group's pages,
    // leaves the calc at its place, not moved up over the top margin.
    {"TallCalcBesideARegionShorterThanDesigned", oPrintedWhole,
     "rows=1 footer=0 group=5 keepTogether=1 lookAhead=1 region=15 regionStretch=1 tallCalc=65"},
    {"TallCalcBesideAMemoInAGroupOnANewPage", oPrintedWhole,
     "rows=1 detail=10 pageNo=0 group=2 newPage=1 resetPageNo=1 pageTotal=1 region=95 regionKeep=1 memo=8 tallCalc=89"},
    // A child in the page header leaves a kept region's memo no room on any page: the region
    // showing its label again above the memo on each page is no progress, and the run stops with
    // the never-fits message instead of making pages without end.
    {"RegionShowingOnlyItsLabelAgainBelowATallPageHeader", oPrintedWhole,
     "rows=10 page=60 header=9 footer=0 region=55 regionKeep=1 regionMemo=1 sub=header/child/details/9/0/10/0/0/0/0"},
    // The same beside a section that finished on an earlier page and a shape shown again above
    // the continuation: the section generated again with the shape hands over nothing.
    {"RegionShowingOnlyItsLabelAgainBesideAFinishedSection", oPrintedWhole,
     "rows=2 title=20 pageNo=0 region=95 regionStretch=1 regionMemo=20 shape=1 sub=header/child/rows/7/0/10/0/0/0/0 "
     "sub=detail/section/rows/18/0/5/0/0/0/0"},
    {"StaticBandHoldingAStretchingKeptRegion", oPrintedWhole,
     "rows=3 header=45 footer=0 detail=50 dynamic=0 region=10 regionKeep=1 regionStretch=1 regionMemo=20"},
    {"TwoPassGroupsOnNewPagesNumberedAfreshWithASection", oPrintedWhole,
     "rows=6 passes=2 pageNo=2 group=2 newPage=1 resetPageNo=1 sub=detail/section/rows/30/0/4/0/0/0/0"},
    // A detail taller than the page body under a page style whose section starts again on every
    // page: the section's first page each time is no progress, and the run stops naming the detail
    // instead of making pages for ever.
    {"DetailNeverFittingUnderAPageStyleSection", oPrintedWhole, "rows=2 tallCalc=89 sub=pageStyle/section/details/12/0/4/0/0/0/0"},
    {"SectionInAGroupHeaderReprintedOnLaterPages", oPrintedWhole, "rows=1 group=2 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    {"SectionsInTheTitleOverPagesAndInAGroupHeader", oPrintedWhole,
     "rows=1 group=2 sub=title/section/rows/27/0/4/0/0/0/0 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    // A record whose child goes on into the second column: its section waits for a page of its
    // own, and the record's line in the first column stays on its page.
    {"SectionReachedInTheSecondColumn", oPrintedWhole,
     "page=60 columns=2 group=5 shift=1 sub=detail/child/details/11/0/5/0/0/0/1 sub=detail/section/none/33/0/10/1/0/0/0"},
    // A section that found no room under its stop position on page 1 while the child beside it
    // started its rows: the section's page comes next, and the child's rows go on after it.
    {"ChildGoingOnAfterASectionsPage", oPrintedWhole,
     "rows=1 page=60 header=9 footer=0 sub=detail/section/rows/1/0/5/0/31/47/0 sub=detail/child/rows/11/0/5/0/0/0/0"},
    // A group header with a child report reprinted above its group's footer on a fresh page, its
    // child running on: the footer follows it there, then the next group's header; the record the
    // footer closes does not print again.
    {"HeaderWithAChildReprintedAboveAnOrphanedFooter", oPrintedWhole, "rows=5 page=60 sub=groupHeader/child/details/10/0/10/0/0/0/0"},
    // The master list freed at its second record leaves the child over every detail row, running
    // on over the pages of the header printed again above the group's footer.
    {"ReprintedHeaderWhoseChildRunsOnAfterTheMasterListIsFreed", oPrintedAgain,
     "rows=2 page=80 columns=2 header=9 region=75 regionMemo=19 columnHeader=10 sub=groupHeader/child/details/10/0/4/0/0/0/0 steps=H9/P"},
    // A child of many rows in a group header, reprinted on every later page of its group, leaves
    // no page room enough for a section below it in the detail kept above its bottom offset: the
    // run stops with the never-fits message instead of making pages for ever.
    {"SectionWithABottomOffsetBelowAReprintedGroupHeaderChild", oPrintedWhole,
     "rows=1 page=60 sub=detail/section/rows/14/0/10/0/13/0/0 sub=groupHeader/child/rows/15/0/4/0/0/0/0"},
    // A child in the page header longer than the page: a page the header ends goes on at the
    // group footer it stood at, not at the group's header again, and the run ends.
    {"ChildInThePageHeaderLongerThanAPageBeforeAGroupFooterChild", oPrintedWhole,
     "rows=3 page=60 group=2 sub=header/child/rows/22/0/5/0/0/0/0 sub=groupFooter/child/rows/6/0/10/0/0/0/0"},
    // A region in the detail cut at the page bottom below a group header whose child fills every
    // page before it: its memo never finds a line's room, and the run stops with the never-fits
    // message instead of drawing the region's box again on every third page for ever.
    {"RegionMemoBelowAReprintedGroupHeaderChildFillingThePages", oPrintedWhole,
     "rows=1 header=45 footer=0 region=10 regionMemo=17 sub=groupHeader/child/rows/12/0/10/0/0/0/0"},
    // Two columns, each starting with the group header reprinted over a child of the record's
    // details: the detail's child, left without room for a row at a column's foot after its
    // first page, goes on with its second page in the next column instead of making its first
    // page again for ever.
    {"DetailChildWithoutRoomAtAColumnFootBelowAGroupHeaderChild", oPrintedWhole,
     "rows=4 page=60 columns=2 sub=detail/child/details/4/0/10/0/0/0/0 sub=groupHeader/child/details/4/0/5/0/0/0/0"},
    // A section in the page style makes its page on every page, and a section in the detail
    // below a group header is kept too far above the page bottom to fit on any page: the page
    // style's section leaves the page empty, and the run stops with the never-fits message
    // instead of waiting for a fresh page for ever.
    {"SectionNeverFittingBelowAPageStyleSection", oPrintedWhole,
     "rows=1 page=80 group=5 sub=detail/section/rows/9/0/4/0/56/0/0 sub=pageStyle/section/none/17/0/4/0/0/0/0"},
    // A section in the detail done with its pages, and a stretching region after it whose memo
    // finds no line's room below a page header child on any page: the section the band passes
    // again as it goes on is no progress, and the run stops with the never-fits message.
    {"RegionMemoAfterADoneSectionBelowAPageHeaderChild", oPrintedWhole,
     "rows=1 title=20 group=5 region=95 regionStretch=1 regionMemo=20 sub=header/child/rows/7/0/10/0/0/0/0 "
     "sub=detail/section/rows/18/0/5/0/0/0/0"},
    // A group header reprinted over its footer, its child longer than the rest of the page: the
    // page it ends goes on at the footer (a section needing a fresh page), not at the group's
    // header, whose record would print again on every other page for ever.
    {"GroupHeaderChildReprintedOverTheFootersEndsThePage", oPrintedWhole,
     "rows=3 page=80 header=35 detail=40 footer=0 dynamic=0 sub=groupHeader/child/rows/12/0/4/0/0/0/0 "
     "sub=groupFooter/section/details/6/0/4/1/0/0/0"},
    // A section beside a region in the detail waits for a fresh page, then prints nothing for a
    // master without details: the region goes on at that page's top, not above its top margin.
    {"RegionBesideASectionThatPrintsNothingOnItsFreshPage", oPrintedWhole,
     "rows=8 summary=15 region=8 regionStretch=1 regionMemo=3 shape=1 sub=detail/section/details/7/0/5/0/0/0/0"},
    // A label low on the detail finds no room at the foot of the page where the band's section
    // waits for a fresh page: the label prints on a page of the report's own, below its header
    // and numbered, and the section takes the page after it (whether the label ends its band's
    // part on that page, before a shifter, or hands over to the section).
    {"LowLabelGoingOnBeforeAWaitingSectionBelowAShifter", oPrintedWhole,
     "rows=1 page=120 title=70 footer=0 lowLabel=40 shift=1 sub=detail/section/rows/3/0/4/0/0/0/0"},
    {"LowLabelGoingOnBeforeAWaitingSection", oPrintedWhole,
     "rows=1 page=120 title=70 footer=0 lowLabel=40 sub=detail/section/rows/3/0/4/0/0/0/0"},
    {"LowLabelGoingOnBeforeAWaitingSectionBelowAGroupFooterChild", oPrintedWhole,
     "rows=3 page=120 footer=0 lowLabel=40 shift=1 sub=groupFooter/child/rows/4/0/10/0/0/0/0 sub=detail/section/rows/3/0/4/0/0/0/0"},
    {"LowLabelGoingOnBeforeAWaitingSectionBesideAReprintedShape", oPrintedWhole,
     "rows=1 page=120 lowLabel=99 shape=1 sub=detail/section/details/5/0/4/0/0/0/0"},
    // The label goes on past a page the group header's child fills, its band's section still
    // waiting: it is moved up as far as the section stands, not held as low as it stands on the
    // band by what stands at the band's top and printed with the record already (a shape printed
    // again over every page the band runs over to, a region's box).
    {"LowLabelGoingOnPastAFullPageBesideAShapeAlreadyPrinted", oPrintedWhole,
     "page=60 footer=9 lowLabel=26 group=2 shape=1 bareGroupFooter=1 nestedSection=3 sub=header/drillDown/details/9/0/4/0/0/0/0 "
     "sub=groupHeader/child/rows/6/0/9/0/0/0/0 sub=detail/section/details/11/0/4/0/0/0/0"},
    {"LowLabelGoingOnPastAFullPageBesideARegionAlreadyPrinted", oPrintedWhole,
     "page=60 footer=9 lowLabel=26 group=2 region=5 bareGroupFooter=1 nestedSection=3 sub=header/drillDown/details/9/0/4/0/0/0/0 "
     "sub=groupHeader/child/rows/6/0/9/0/0/0/0 sub=detail/section/details/11/0/4/0/0/0/0"},
    // With a memo still to print at the band's top the label needs more room below the group header
    // printed again than any page has: the run stops with the never-fits message, the header's
    // two pages repeating before the stop.
    {"LowLabelBelowAMemoNeverFindingRoomBelowAGroupHeaderOfTwoPages", oPrintedWhole,
     "rows=1 page=60 header=0 detail=10 footer=9 pageNo=0 dynamic=0 lowLabel=26 group=2 keepTogether=1 memo=14 shape=1 "
     "emptyEvery=3 bareGroupFooter=1 nested=1 nestedSection=3 printCount=1 groupThreshold=5 "
     "sub=header/drillDown/details/9/0/4/0/0/0/0 sub=groupHeader/child/rows/6/0/9/0/0/0/0 "
     "sub=detail/section/details/11/0/4/0/0/0/0 crit=0/4/10/0/8 crit=1/2/9/2/7 crit=0/2/8/0/0"},
    // The label goes on onto the page begun for the detail's section, whose top (the page style)
    // holds a section of its own going on over two pages: those pages are the page style
    // section's, sent once each, and the label and then the detail's section follow after them.
    {"LowLabelBeforeAWaitingSectionOnPagesAPageStyleSectionTakes", oPrintedWhole,
     "rows=1 title=33 header=0 detail=92 footer=9 lowLabel=45 style=20 stylePages=1 autoStop=1 "
     "sub=pageStyle/section/rows/28/0/4/0/0/0/0 sub=detail/section/rows/26/0/5/0/0/0/0"},
    // Two columns under a column header: the page begun for a section over a master without rows
    // is given back, and gets its page header at its top and the column header below it (the
    // column header printed at the page's top while the page was the section's, and the page
    // header over it).
    {"ColumnHeaderBelowThePageHeaderOnAPageAnEmptySectionGivesBack", oPrintedWhole,
     "rows=8 columns=2 emptyEvery=2 columnHeader=4 sub=detail/section/details/5/0/4/0/0/0/0"},
    {"ColumnHeaderBelowAHeaderNumberedNOfMOnPagesEmptySectionsGiveBack", oPrintedWhole,
     "rows=12 passes=2 pageNo=2 columns=2 header=9 footer=9 emptyEvery=3 columnHeader=6 sub=detail/section/details/9/0/5/0/0/0/0"},
    {"LowLabelsBeforeWaitingSectionsOnPagesAPageStyleSectionTakes", oPrintedWhole,
     "rows=9 title=33 header=9 detail=92 footer=9 lowLabel=45 style=20 stylePages=1 autoStop=1 "
     "sub=pageStyle/section/rows/28/0/4/0/0/0/0 sub=detail/section/rows/26/0/5/0/0/0/0 moves=g2/n/s3,5,2/n/l "
     "steps=M1/H2/M8/S/M2/R crit=0/3/8/6/8 crit=2/0/3/6/1 crit=2/0/6/7/2"},
    // A child with offsets above a section in a group header: the section waits for a fresh page,
    // and the child, not started yet, starts at that page's top, not above it.
    {"ChildAboveASectionInAGroupHeaderWaitingForItsPage", oPrintedWhole,
     "rows=7 footer=9 group=5 sub=groupHeader/child/rows/28/0/4/0/28/61/0 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    // A group header holding a child longer than a page, reprinted above its group's footer on the
    // next page, runs over that page too: the last record of the group prints once, and the next
    // group's header follows the footer.
    {"ChildInAGroupHeaderReprintedOverThePageAboveItsFooter", oPrintedWhole, "sub=groupHeader/child/rows/29/0/5/0/0/0/0"},
    // The same in two columns: the group header reprinted at the top of the second column runs
    // over the page's last column.
    {"ChildInAGroupHeaderReprintedOverTheLastColumnAboveItsFooter", oPrintedWhole,
     "rows=9 columns=2 sub=groupHeader/child/rows/10/0/10/0/0/0/0"},
    // A page header holding a child longer than a page ends the page the group footer waited
    // for: the footer follows on the next page, and no record of the group prints again.
    {"ChildInThePageHeaderOverThePageAGroupFooterWaitedFor", oPrintedWhole,
     "rows=8 page=80 group=2 sub=header/child/rows/23/0/4/0/0/0/0"},
    // A section in the page style prints once, on the first page: started again on every page, it
    // counted each page as progress, and a detail that never fits made pages without end instead
    // of stopping the run.
    {"SectionInThePageStyleBesideADetailThatNeverFits", oPrintedWhole, "tallCalc=85 sub=pageStyle/section/none/15/0/4/0/0/0/0"},
    // A section with a memo below it whose stop position lies above its place on every page, beside
    // a shape reprinted on each continuation: it never starts, and the run stops with the
    // never-fits message instead of making pages without end.
    {"SectionStoppedAboveItsPlaceBesideAReprintedShape", oPrintedWhole,
     "rows=1 shift=1 shape=1 sub=detail/section/rows/5/0/4/0/21/23/0"},
    // A section in the page header takes page 1 over, in two columns with a detail of fixed
    // height: the records go on on page 2, not into a column of the section's page, cut to
    // nothing there.
    {"StaticDetailInTwoColumnsAfterAPageHeaderSectionsPage", oPrintedWhole,
     "rows=2 columns=2 header=0 detail=10 footer=9 pageNo=0 dynamic=0 sub=header/section/details/1/0/4/0/0/0/0"},
    // A child in the page header running over page 1, in two columns with a detail of fixed
    // height: the page ends with the header, the child goes on on page 2 and the records follow
    // it there, rather than going into a column of a full page cut to nothing.
    {"StaticDetailInTwoColumnsBelowAPageHeaderChildOverThePage", oPrintedWhole,
     "rows=2 page=60 columns=2 dynamic=0 sub=header/child/rows/13/0/5/0/0/0/0"},
    // A page header whose drill-down, open on every record, and a page footer's leave a detail of
    // fixed height no room at all: the detail cut at the page bottom showed nothing, and its
    // records printed on no page. The run stops with the never-fits message instead.
    {"FixedDetailLeftNoRoomByOpenDrillDownsInThePageHeaderAndFooter", oPrintedWhole,
     "rows=3 page=120 detail=110 dynamic=0 group=5 sub=header/drillDown/rows/19/1/4/0/0/0/0 "
     "sub=footer/drillDown/details/30/1/10/0/0/0/1"},
    // A detail going on from a page where a memo overflowed, with a label low on the band and a
    // fixed subreport above it both still waiting: the band went on from the label's top, and the
    // subreport printed its rows above the next page's print area.
    {"FixedSubReportAboveALowLabelBothWaitingBesideAnOverflowingMemo", oPrintedWhole,
     "rows=2 page=60 detail=53 lowLabel=49 memo=14 sub=detail/fixed/rows/21/0/4/0/43/0/0"},
    // A section in the page style, longer than a page, starts whole on every page of the
    // report's own (a detail section takes the pages between): a page made again by a print from
    // the preview, or asked for alone after a print, went on with the rows after the cut.
    {"PageStyleSectionBesideADetailSectionMadeAgainByAPrint", oPagesMadeAgain,
     "rows=2 sub=pageStyle/section/rows/30/0/4/0/0/0/0 sub=detail/section/details/2/0/4/0/0/0/0 moves=g3/x"},
    {"PageStyleSectionBesideADetailSectionPage3Alone", oPrintedAgain,
     "rows=3 sub=pageStyle/section/rows/30/0/4/0/0/0/0 sub=detail/section/details/2/0/4/0/0/0/0 steps=P/Q3"},
    // A drill-down in the page style opened on page 2: the run it makes stops with the never-fits
    // message after page 1, and the preview showed the page 2 made before the click, which is no
    // page of that run. It goes to page 1, then shows the message.
    {"DrillDownOpenedOnAPageTheNewRunStopsBefore", oPagesMadeAgain,
     "rows=1 header=0 detail=10 summary=5 summaryCalc=1 group=2 newPage=1 pageTotal=1 region=75 regionMemo=20 shift=1 "
     "sub=pageStyle/drillDown/rows/4/0/4/0/5/14/0 moves=l/d1"},
    // A section in the detail over masters some of which have no detail rows (every sixth, and
    // every second with emptyEvery=2): the fresh page the section of such a master waits for and
    // then prints nothing on is the report's own, with its page header and numbers.
    {"SectionOverMastersWithoutRowsTwoPasses", oPrintedWhole, "rows=8 passes=2 pageNo=2 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"SectionOverMastersWithoutRowsOnePass", oPrintedWhole, "rows=8 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"SectionOverEveryOtherMasterWithoutRows", oPrintedWhole,
     "rows=9 passes=2 pageNo=2 emptyEvery=2 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"SectionOverMastersWithoutRowsInGroupsNumberingTheirPages", oPrintedWhole,
     "rows=8 passes=2 pageNo=2 group=2 newPage=1 resetPageNo=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    // Two sections in the detail, the second over detail rows no master has: the first's last
    // page is its own, the next record's detail (with its low label) printed onto it below the
    // section's rows instead of on a page of the report's.
    {"EmptySectionAfterAnotherLeavesItsPageToIt", oPrintedWhole,
     "rows=3 lowLabel=18 emptyEvery=1 sub=detail/section/rows/4/0/5/0/0/0/0 sub=detail/section/details/10/0/5/0/0/0/0"},
    {"SectionOverMastersWithoutRowsMadeAgain", oPagesMadeAgain,
     "rows=8 passes=2 pageNo=2 emptyEvery=3 sub=detail/section/details/10/0/4/0/0/0/0 moves=l/p/p/f/x"},
    // Two records in two columns filled left to right, a section in the detail: page 1 made again
    // after page 2 started with the end state of the section's last page left on the engine, and
    // was numbered 0, without its footer.
    {"SectionInColumnsAcrossNextThenFirst", oPagesMadeAgain,
     "rows=2 columns=2 pageNo=2 across=1 sub=detail/section/details/10/0/4/0/0/0/0 moves=n/f"},
    {"SectionInThreeColumnsAcrossNextThenFirstTwoPasses", oPagesMadeAgain,
     "rows=2 passes=2 columns=3 pageNo=2 across=1 sub=detail/section/details/10/0/4/0/0/0/0 moves=n/f/x"},
    // A detail band of fixed height holding a section, in columns across, its group's footer
    // printing nothing: after the section's page the band stood its own height below the page's
    // bottom, the group's end found no room there, and a page followed with nothing but the group
    // header printed again.
    {"BareGroupFooterAfterSectionAcrossTakesNoPage", oPrintedWhole,
     "rows=1 page=45 columns=2 across=1 group=2 dynamic=0 bareGroupFooter=1 sub=detail/section/details/1/0/4/0/0/0/0"},
    {"BareGroupFootersAfterSectionsAcrossTwoPasses", oPrintedWhole,
     "rows=3 page=60 passes=2 pageNo=2 columns=3 across=1 group=2 dynamic=0 bareGroupFooter=1 "
     "sub=detail/section/details/2/0/4/0/0/0/0"},
    // A section whose child finds no rows for its master prints nothing and hands no page over:
    // it takes no fresh page either. Waiting for one (its band had printed before it), or sent
    // on for want of room for its box below the page's foot, it left a page holding nothing but
    // the page's frame, or the group header printed again.
    {"SectionOverNoRowsInABareGroupFooterTakesNoPage", oPrintedWhole,
     "rows=1 page=65 detail=63 group=1 emptyEvery=1 bareGroupFooter=1 sub=groupFooter/section/details/3/0/5/0/0/0/0"},
    {"SectionOverNoRowsInABareGroupFooterBelowARowAcrossTakesNoPage", oPrintedWhole,
     "rows=1 page=65 columns=2 detail=63 group=1 emptyEvery=1 across=1 bareGroupFooter=1 sub=groupFooter/section/details/3/0/5/0/0/0/0"},
    {"SectionOverNoRowsInABareGroupFooterBelowARegionTakesNoPage", oPrintedWhole,
     "rows=24 header=0 group=5 region=15 regionMemo=18 bareGroupFooter=1 columnFooter=6 sub=groupFooter/section/details/10/0/4/0/0/0/0 "
     "texts=2"},
    {"SectionOverNoRowsInABareGroupFooterInThreeColumnsTakesNoPage", oPrintedWhole,
     "rows=8 columns=3 group=1 emptyEvery=4 bareGroupFooter=1 sub=detail/section/none/9/0/10/0/0/0/0 "
     "sub=groupFooter/section/details/4/0/4/0/0/0/0"},
    {"SectionOverNoRowsInTheDetailBelowAChildTakesNoPage", oPrintedWhole,
     "rows=26 page=120 group=2 tallCalc=89 emptyEvery=2 bareGroupFooter=1 sub=detail/child/details/24/0/10/0/0/0/0 "
     "sub=detail/section/details/6/0/4/0/0/0/0"},
    // A detail that never fits stops the run on the page its group header printed again alone; a
    // section in the page style takes the next page, chosen for it, before the stop.
    {"PageStyleSectionAfterThePageADetailNeverFitsOn", oPrintedWhole,
     "rows=1 group=1 style=20 stylePages=1 tallCalc=105 bareGroupFooter=1 sub=pageStyle/section/rows/8/0/4/0/0/0/0 "
     "sub=detail/section/details/9/0/4/0/0/0/0"},
    // Records across two columns, a section in the detail: the page a record's section ended on
    // went on in its next column with the next record, beside the section's rows and without the
    // report's header and footer (left with one page of its own, the report printed the footer's
    // child there as on a last page). Also where the record broke its group, and the footers go
    // on on the report's next page.
    {"NextRecordAcrossAfterItsSectionStartsTheReportsNextPage", oPrintedWhole,
     "columns=2 across=1 sub=detail/section/rows/11/0/5/0/0/0/0"},
    {"NextRecordAcrossAfterItsSectionLeavesTheFooterNotOnTheLastPageItsPages", oPrintedWhole,
     "columns=2 across=1 footerNotLast=1 sub=footer/child/rows/4/0/4/0/0/0/0 sub=detail/section/rows/11/0/5/0/0/0/0"},
    // One record, its section's pages the report's last: the footer left off the last page
    // prints on the report's one page of its own, before them, and its child's rows with it.
    {"FooterNotOnTheLastPageOnTheOnePageBeforeTheSections", oPrintedWhole,
     "rows=1 footerNotLast=1 sub=footer/child/rows/4/0/4/0/0/0/0 sub=detail/section/rows/11/0/5/0/0/0/0"},
    {"GroupFootersAcrossAfterASectionGoOnOnTheReportsNextPage", oPrintedWhole,
     "rows=5 columns=3 across=1 group=2 sub=detail/section/rows/11/0/5/0/0/0/0"},
    // ... a footer that prints nothing passes below the section's rows, and the next group on a
    // new page begins it: ended with the section's page, the report's next page held only the
    // group's header reprinted.
    {"BareGroupFooterAcrossAfterASectionTakesNoPageBeforeTheNextGroupsNewPage", oPrintedWhole,
     "rows=6 columns=2 group=5 newPage=1 bareGroupFooter=1 across=1 sub=detail/section/rows/25/0/4/0/0/0/0"},
    {"SectionOverNoRowsInTheDetailAcrossTakesNoPage", oPrintedWhole,
     "page=36 columns=2 detail=10 group=1 emptyEvery=2 across=1 bareGroupFooter=1 sub=title/fixed/rows/10/0/5/0/0/0/0 "
     "sub=detail/section/details/2/0/4/0/0/0/0"},
    // ... nor next to a section's page (its band printed in the next column of the page the
    // section handed over): the record ends there, and the next record begins the report's next
    // page in its first column. The last record, below a group footer that prints nothing, sent
    // the report on to a page holding nothing but its frame.
    {"SectionOverNoRowsNextToAHandedOverPageAcrossEndsThere", oPrintedWhole,
     "rows=13 columns=2 detail=6 summary=5 pageNo=0 across=1 ownSetup=1 sub=detail/section/details/7/0/5/0/0/0/0"},
    {"SectionOverNoRowsOfTheLastRecordNextToAHandedOverPageAcross", oPrintedWhole,
     "rows=6 columns=2 group=2 across=1 bareGroupFooter=1 sub=detail/section/details/7/0/4/0/0/0/0"},
    {"SectionOverNoRowsNextToAHandedOverPageAcrossAtTheReportsEndTakesNoPage", oPrintedWhole,
     "rows=2 columns=2 across=1 group=2 bareGroupFooter=1 emptyEvery=2 sub=detail/section/details/4/0/4/0/0/0/0"},
    // ... and the group footer's section after such a record takes the report's next page, which
    // was left holding only its frame.
    {"SectionOverNoRowsNextToAHandedOverPageAcrossLeavesItsPageToTheNextSection", oPrintedWhole,
     "rows=2 columns=2 group=2 emptyEvery=2 across=1 bareGroupFooter=1 sub=groupFooter/section/rows/1/0/4/0/0/0/0 "
     "sub=detail/section/details/4/0/4/0/0/0/0"},
    // A record's section over no rows, tried where its band stood, is done there. The band's label
    // that found no room at the foot of that page went on below the next page's top, and the band
    // then waited for a page for the done section all the same: it held nothing but the page
    // footer, and the band's other section took the page after it.
    {"SectionOverNoRowsBeforeTheBandsLowLabelLeavesTheNextPageToTheNextSection", oPrintedWhole,
     "rows=6 page=60 lowLabel=23 group=2 shift=1 sub=detail/section/rows/10/0/4/0/0/0/0 sub=detail/section/details/7/0/5/0/0/0/0"},
    // The summary's fixed box over a child finding no rows shows nothing, yet the summary printed
    // it on the page after the sections' pages: that page is the summary's, not one holding only
    // its frame.
    {"SummaryBoxShowingNothingIsItsPagesContent", oPrintedWhole,
     "rows=1 footer=9 pageNo=2 group=5 ownSetup=1 childFooter=10 childDetailOffset=6 bareGroupFooter=1 "
     "sub=detail/section/rows/39/0/4/0/0/0/0 sub=summary/fixed/details/1/0/4/0/0/0/0"},
    {"SummaryBoxShowingNothingIsItsPagesContentBesideAPageStyle", oPrintedWhole,
     "rows=1 footer=9 pageNo=0 group=5 newPage=1 style=90 styleRows=3 stylePages=2 autoStop=1 across=1 ownSetup=1 "
     "childFooter=10 bareGroupFooter=1 sub=summary/fixed/details/14/0/4/0/0/0/0 sub=detail/section/details/4/0/4/0/0/0/0 "
     "texts=2"},
    // A section in a group header prints at its group's break only: the header printed again on
    // the next pages lays it out no more, and its box needs no room there. Refused for it at the
    // page's foot, the header left every such page holding nothing but itself.
    {"SectionInAGroupHeaderNeedsNoRoomWhereTheHeaderPrintsAgain", oPrintedWhole,
     "page=60 header=0 footer=9 group=2 bareGroupFooter=1 columnFooter=4 sub=detail/drillDown/rows/5/0/4/0/0/0/0 "
     "sub=detail/section/details/10/0/4/0/0/0/0 sub=detail/child/details/10/0/5/0/0/0/1 sub=detail/child/rows/4/0/5/0/0/0/0 "
     "sub=groupHeader/section/rows/4/0/4/0/0/0/0"},
    // A fixed box going over all its data, too small for a record of its child (below the child's
    // page footer, or its bottom offset): the box is as tall on every page, and what the page
    // around it held kept its first page from being as fresh as it gets. Each record went on
    // over a page showing the box without it, cut to nothing there, the group header above it.
    {"FixedBoxOverAllItsDataTooSmallForARecordTakesNoPage", oPrintedWhole,
     "group=1 traverseAll=1 childFooter=5 bareGroupFooter=1 sub=detail/fixed/rows/12/0/5/0/0/0/0"},
    {"FixedBoxOverAllItsDataWithABottomOffsetTooSmallForARecordTakesNoPage", oPrintedWhole,
     "group=5 memo=21 traverseAll=1 bareGroupFooter=1 sub=detail/fixed/rows/2/0/4/0/3/0/0"},
    // A fixed box going over all its data in the group header, one of its rows a page: every
    // group's header goes on over the pages its rows need, showing the rows the group before
    // showed. In two passes each page was read for the header's rows again.
    {"FixedBoxOverAllItsDataInTheGroupHeaderGoesOnForEveryGroup", oPrintedWhole,
     "rows=3 passes=2 group=2 traverseAll=1 bareGroupFooter=1 sub=groupHeader/fixed/rows/5/0/6/0/0/0/0"},
    // A group header taller than a page's body, with a child of its own, printed again on the page
    // the region below the record goes on to: it fills that page and its child goes on to the
    // next, where the region prints. The reprint was taken for a page the group's end wasted.
    {"GroupHeaderTallerThanAPageReprintedFillsThePageItsChildGoesOn", oPrintedWhole,
     "rows=1 page=60 group=1 region=55 bareGroupFooter=1 sub=detail/child/rows/1/0/4/0/0/0/0 sub=groupHeader/child/rows/4/0/8/0/0/0/0"},
    // ... and one whose child stands so low in it that no row of the child finds room below the
    // header's own print: the reprint's page holds the header alone, the child's rows begin the
    // next page, where the record goes on below them.
    {"GroupHeaderTallerThanAPageReprintedWithNoRoomForItsChildsFirstRow", oPrintedWhole,
     "rows=1 page=60 footer=9 group=1 bareGroupFooter=1 sub=detail/child/details/10/0/4/0/0/0/0 "
     "sub=detail/child/rows/4/0/5/0/0/0/0 sub=groupHeader/child/rows/2/0/9/0/0/0/0"},
    // A fixed box kept together over all its data in the page footer, its rows more than the box
    // holds: the page always had content when the footer came, so the box gave up every page to
    // print whole on the next and printed on none.
    {"FixedBoxKeptTogetherInThePageFooterPrintsOnEveryPage", oPrintedWhole,
     "rows=12 page=45 traverseAll=1 fixedKeep=1 sub=footer/fixed/rows/2/0/4/0/0/0/0"},
    // The same box whose records grow with a child of their own: the record is refused rather
    // than cut, and it asked for box pages for ever; below a group header whose child report
    // starts again on every page, no page was fresh enough to stop it and the run never ended.
    {"FixedBoxOverAllItsDataTooSmallForARecordWithItsOwnChildBelowAGroupHeaderChild", oPrintedWhole,
     "rows=1 traverseAll=1 nested=1 sub=detail/fixed/details/10/0/5/0/3/0/0 sub=groupHeader/child/rows/9/0/8/0/0/0/0"},
    {"FixedBoxOverAllItsDataTooSmallForARecordWithItsOwnChildToItsEnd", oPrintedToItsEnd,
     "rows=1 traverseAll=1 nested=1 sub=detail/fixed/details/10/0/5/0/3/0/0"},
    {"FixedBoxOverAllItsDataTooSmallForARecordWithItsOwnChildBelowAGroupHeaderChildToItsEnd", oPrintedToItsEnd,
     "rows=1 traverseAll=1 nested=1 sub=detail/fixed/details/10/0/5/0/3/0/0 sub=groupHeader/child/rows/9/0/8/0/0/0/0"},
    // ... its data ends on the page that could not hold the record, and so does the box: the band
    // went on to one more page showing nothing of it, the group header (and the header's child)
    // printed again there above the group's end.
    {"FixedBoxOverAllItsDataTooSmallForARecordWithItsOwnChildTakesNoPageAfterIt", oPrintedWhole,
     "rows=1 group=1 bareGroupFooter=1 traverseAll=1 nested=1 sub=detail/fixed/rows/1/0/5/0/3/0/0"},
    {"FixedBoxOverAllItsDataTooSmallForARecordWithItsOwnChildBelowAGroupHeaderChildTakesNoPageAfterIt", oPrintedWhole,
     "rows=1 group=1 bareGroupFooter=1 traverseAll=1 nested=1 sub=detail/fixed/details/10/0/5/0/3/0/0 "
     "sub=groupHeader/child/rows/2/0/4/0/0/0/0"},
    // A fixed box over all its data beside a child, its record's own child going on to the box's
    // next page, which the group header's child reprinted above it cuts to less than that child's
    // row on every page: the row was cut off the box without a word (a box showing its first page
    // only), its record printed without it; the run stops on the band that never fits instead.
    {"FixedBoxOverAllItsDataCutByTheGroupHeaderReprintedKeepsItsRecordsChild", oPrintedWhole,
     "rows=1 title=10 header=0 footer=0 traverseAll=1 beside=1 nested=1 sub=groupHeader/child/rows/10/0/8/0/0/0/0 "
     "sub=detail/fixed/details/5/0/4/0/0/0/0 sub=detail/child/details/2/0/10/0/0/0/0"},
    // ... the box stands after a section of its band: the band went on after the section's page
    // to one more page for the box alone, which showed nothing there (its record never fits), the
    // page holding the group header again and nothing else.
    {"FixedBoxOverAllItsDataTooSmallForARecordWithItsOwnChildAfterASectionTakesNoPage", oPrintedWhole,
     "rows=1 group=2 traverseAll=1 bareGroupFooter=1 nested=2 sub=detail/section/details/4/0/4/0/0/0/0 "
     "sub=detail/fixed/details/10/0/5/0/3/0/0"},
    // ... the box finds no room at the page's foot, below a child (or a section) that found no
    // rows for the record: the band went on to the next page for the box alone, which showed
    // nothing there either, the page holding the group header again and nothing else.
    {"FixedBoxOverAllItsDataTooSmallForARecordAtThePageFootBelowAnEmptyChildTakesNoPage", oPrintedWhole,
     "rows=1 header=72 group=1 emptyEvery=1 traverseAll=1 bareGroupFooter=1 sub=detail/child/details/4/0/4/0/0/0/0 "
     "sub=detail/fixed/rows/3/0/5/0/3/0/0"},
    {"FixedBoxOverAllItsDataTooSmallForARecordAtThePageFootBelowAnEmptySectionTakesNoPage", oPrintedWhole,
     "rows=1 header=72 group=1 emptyEvery=1 traverseAll=1 bareGroupFooter=1 sub=detail/section/details/4/0/4/0/0/0/0 "
     "sub=detail/fixed/rows/3/0/5/0/3/0/0"},
    // An inner group kept together whose detail band never fits (a region taller than the page):
    // refused on the first page, the group moved on to the next, where its headers stand at the
    // top, reprinted on every page after; the band was refused there once more, and that page held
    // nothing but the group headers again.
    {"KeptInnerGroupOfABandThatNeverFitsMovesOnce", oPrintedWhole,
     "rows=2 page=60 header=0 detail=6 dynamic=0 group=2 region=55 inner=2 innerKeep=1 bareGroupFooter=1"},
    {"KeptInnerGroupOfABandThatNeverFitsMovesOnceAcross", oPrintedWhole,
     "rows=2 page=60 columns=2 header=0 detail=6 dynamic=0 group=2 region=55 regionStretch=1 across=1 inner=2 innerKeep=1 "
     "bareGroupFooter=1"},
    // ... the group moved on to a page where its headers stand at the top, reprinted on every
    // page after: the band found more room there than where it was refused, but no page gives it
    // more, and it was refused again, leaving that page the headers alone.
    {"KeptInnerGroupMovedToThePageTopOfABandThatNeverFits", oPrintedWhole,
     "rows=4 page=60 header=0 detail=6 dynamic=0 group=2 region=55 inner=2 innerKeep=1 bareGroupFooter=1"},
    {"KeptInnerGroupMovedToThePageTopOfABandThatNeverFitsAcross", oPrintedWhole,
     "rows=4 page=60 columns=2 header=0 detail=6 dynamic=0 group=2 region=55 regionStretch=1 across=1 inner=2 innerKeep=1 "
     "bareGroupFooter=1"},
    {"KeptInnerGroupsOfAKeptRegionThatNeverFitsAcross", oPrintedWhole,
     "rows=9 page=80 columns=2 header=0 group=1 region=75 regionKeep=1 regionStretch=1 regionMemo=8 across=1 inner=1 "
     "innerKeep=1 bareGroupFooter=1"},
    // A detail band holding a drill-down not opened and a section below it: the section took the
    // page, and the drill-down, which prints nothing, found no room below the page's bottom and
    // sent the band on to a fresh page where only the group header printed again (after the last
    // record a page of nothing at the report's end).
    {"ClosedDrillDownAboveASectionTakesNoPage", oPrintedWhole,
     "group=1 bareGroupFooter=1 sub=detail/drillDown/details/12/0/4/0/0/0/0 sub=detail/section/details/7/0/4/0/0/0/0"},
    {"ClosedDrillDownOverRowsAboveASectionTakesNoPage", oPrintedWhole,
     "rows=2 group=1 bareGroupFooter=1 sub=detail/drillDown/rows/14/0/5/0/0/0/0 sub=detail/section/rows/9/0/4/0/0/0/0"},
    {"ClosedFixedDrillDownOverAllItsDataAboveASectionTakesNoPage", oPrintedWhole,
     "rows=27 group=5 traverseAll=1 bareGroupFooter=1 sub=detail/fixedDrillDown/details/6/0/4/0/0/0/0 "
     "sub=detail/section/rows/6/0/4/0/0/0/0"},
    // A child in the detail beside a section, whose master has no rows of it: after the section's
    // own page the band went on to a fresh page for the child, which printed nothing there, and
    // that page held nothing but the group header again.
    {"ChildFindingNoRowsBelowASectionTakesNoPage", oPrintedWhole,
     "rows=1 detail=80 footer=9 group=5 emptyEvery=1 bareGroupFooter=1 fixedBox=8 detailPosition=8 "
     "sub=detail/section/rows/12/0/5/0/0/0/0 sub=detail/child/details/2/0/5/0/0/0/0 crit=1/0/8/6/5 crit=0/3/2/3/13 "
     "crit=2/3/5/3/4 crit=2/3/6/1/6 texts=2"},
    // A box over all its data below a section, its band going on after the section's page to
    // where a group header's child reprinted above it leaves the box no room: the space the box
    // keeps below it reaching the page's foot, its child's footer printed far below the page.
    {"FixedBoxOverAllItsDataWithoutRoomAtThePageFootPrintsNothingOffThePage", oPrintedWhole,
     "rows=1 traverseAll=1 childFooter=2 sub=detail/section/rows/1/0/4/0/0/0/0 sub=header/fixed/rows/1/0/4/0/0/0/0 "
     "sub=groupHeader/child/rows/7/0/10/0/0/0/0 sub=detail/fixed/details/1/0/4/0/1/0/0"},
    {"FixedBoxOverAllItsDataFindingNoRowsBelowASectionTakesNoPage", oPrintedWhole,
     "rows=1 detail=80 footer=9 pageNo=0 dynamic=0 group=5 emptyEvery=1 across=1 second=2 traverseAll=1 "
     "bareGroupFooter=1 beside=1 fixedBox=8 detailPosition=8 sub=detail/section/rows/12/0/5/0/0/0/0 "
     "sub=detail/fixed/details/12/0/5/0/0/0/0 crit=1/0/8/6/5 crit=0/3/2/3/13 crit=2/3/5/3/4 crit=2/3/6/1/6 texts=2"},
    // A box over all its data below a section, its band keeping room below it: on the page given
    // back after the section's page the box goes on at the page's top and shows the record's rows,
    // not as low as it stands on the band, where the room kept below leaves it none (the pages
    // held nothing but the group header again and the empty box, the rows lost).
    {"FixedBoxOverAllItsDataAfterASectionsPageGoesOnAtThePagesTop", oPrintedWhole,
     "rows=3 page=60 group=5 traverseAll=1 detailOffset=5 bareGroupFooter=1 sub=header/section/none/10/0/4/0/0/0/0 "
     "sub=detail/section/details/22/0/4/0/0/0/0 sub=detail/fixed/details/11/0/8/0/0/0/0 texts=1"},
    // A group header reprinted on every page holds a section and below it a child whose rows run
    // over more than a page from the page given back: every reprint comes round with the rows
    // again, and the record below, going on with its child, finds no room on any page: the page
    // holds nothing of it, and the run stops rather than making such pages without end.
    {"HeaderReprintRunningOverBelowItsSectionStopsTheRun", oPrintedWhole,
     "page=48 group=5 shape=1 inner=1 nested=3 sub=detail/child/details/9/0/4/0/7/86/0 "
     "sub=groupHeader/section/details/10/0/4/0/0/0/0 sub=groupHeader/child/rows/7/0/10/0/0/0/0"},
    // So without the section: a record going on with its children below a group header reprinted
    // on every page, whose child's rows run over the page, finds no room on any page; its pages
    // came round without end, each taken for content the record never placed.
    {"RecordGoingOnBelowAHeaderReprintRunningOverStopsTheRun", oPrintedWhole,
     "page=48 group=5 shape=1 inner=1 nested=3 sub=detail/child/details/9/0/4/0/7/86/0 "
     "sub=detail/child/rows/4/0/4/0/0/0/0 sub=groupHeader/child/rows/7/0/10/0/0/0/0"},
    // A memo shifted below a section standing below the page's foot on the detail band: after the
    // section's own page the record goes on with the memo at the band's top on the page given
    // back, not at the section's place below the foot (pages of nothing but the group header
    // again, the memo printed on none), also across in columns.
    {"MemoShiftedBelowASectionBelowThePageFootGoesOnAtTheBandsTop", oPrintedWhole,
     "rows=1 page=60 group=1 shift=1 bareGroupFooter=1 sub=summary/section/details/8/0/10/0/0/0/1 "
     "sub=header/fixedDrillDown/rows/12/0/4/0/0/0/0 sub=detail/section/details/24/0/10/0/0/0/0"},
    {"MemoShiftedBelowASectionBelowTheColumnFootGoesOnAtTheBandsTop", oPrintedWhole,
     "rows=1 page=55 columns=3 header=9 footer=9 group=5 shift=1 across=1 columnHeader=6 bareGroupFooter=1 "
     "columnFooter=6 sub=groupFooter/section/details/5/0/4/0/0/0/0 sub=detail/section/rows/2/0/4/0/0/0/0"},
    {"ChildFindingNoRowsAboveASectionTakesNoPage", oPrintedWhole,
     "rows=12 header=0 detail=10 pageNo=0 group=2 pageTotal=1 emptyEvery=3 across=1 ownSetup=1 bareGroupFooter=1 "
     "sub=detail/child/details/10/0/5/0/0/0/0 sub=detail/section/rows/1/0/5/0/0/0/0 crit=0/3/0/3/6 crit=0/4/6/5/15"},
    // An inner group starting each break on a new page: the outer group's header of its next value
    // prints first, alone on its page, which the inner group's break then ends; that header is
    // no reprint for showing a text an inner group's header showed before.
    {"OuterGroupHeaderAloneAboveAnInnerGroupsNewPage", oPrintedWhole,
     "rows=10 page=60 group=5 region=15 regionMemo=29 inner=1 bareGroupFooter=1 innerNumbers=1"},
    // An outer group header taller than the page, reprinted above an inner group's new page: its
    // child goes on after the page the column footer's section takes, on the report's next page
    // of its own, and the header's page was no page taken for nothing.
    {"TallOuterGroupHeaderGoingOnAfterAColumnFootersSectionPage", oPrintedWhole,
     "rows=2 columns=2 header=0 group=2 inner=1 bareGroupFooter=1 innerNumbers=1 sub=groupHeader/child/rows/10/0/8/0/0/0/0 "
     "sub=columnFooter/section/details/7/0/4/0/0/0/0"},
    // ... and where the page ended for want of room ahead of the inner group's break (records
    // across columns), the next page holds nothing but its frame, the outer group's header
    // reprinted: the break starts there, and does not end that page too.
    {"InnerGroupsNewPageBelowAReprintedOuterHeaderOnly", oPrintedWhole,
     "rows=14 columns=2 group=5 shift=1 across=1 inner=1 bareGroupFooter=1 innerNumbers=1 sub=summary/section/none/8/0/4/0/0/0/0 "
     "sub=detail/child/details/9/0/10/0/0/0/0"},
    // Records across three columns, each inner group ending its row after one record: every row
    // starts the second column again, whose header and footer print once on the page all the same.
    {"AcrossRowsEndedEarlyPrintAColumnHeaderAndFooterOnce", oPrintedWhole,
     "rows=4 columns=3 header=0 group=2 across=1 inner=1 columnHeader=6 columnFooter=4"},
    // In columns, a group not reprinted on later pages is reprinted at the top of their columns:
    // such a header is the page's frame, as a page's reprint is, and a band that never fits below
    // it prints there rather than leaving the page to the header alone.
    {"GroupReprintedInColumnsOnlyAboveABandThatNeverFits", oPrintedWhole,
     "rows=2 columns=2 header=9 detail=6 group=5 tallCalc=89 noReprint=1 bareGroupFooter=1 sub=detail/section/details/40/0/4/0/0/0/0"},
    // A group footer that does not fit below its record moves on to the next column, on a new
    // page, under its header printed again at the column's top; its fixed box takes its room
    // there though it shows nothing (the child's page footer is taller than the box): the page
    // holds the footer's print, not the header alone.
    {"GroupFooterBoxShowingNothingUnderTheHeaderAgain", oPrintedWhole,
     "rows=1 columns=2 detail=80 group=1 across=1 childFooter=10 bareGroupFooter=1 sub=groupFooter/fixed/rows/1/0/4/0/0/0/0"},
    // A record whose fixed box finds no room at a page's foot places it, showing nothing, on the
    // next page under the group header again; its section waits for the page after that, and the
    // record ends on a third page. The box is the record's print on the page between.
    {"RecordsBoxShowingNothingOnThePageBeforeItsSection", oPrintedWhole,
     "rows=2 header=0 footer=0 group=2 region=80 regionMemo=16 bareGroupFooter=1 sub=detail/fixed/none/10/0/4/0/0/0/0 "
     "sub=detail/section/rows/1/0/4/0/0/0/0"},
    // A section in the page style longer than a page: its rows go on over the pages after its
    // first (its last page behind the report's first), not cut after the first page.
    {"PageStyleSectionOfThirtyRows", oPrintedWhole, "sub=pageStyle/section/rows/30/0/4/0/0/0/0"},
    {"PageStyleSectionOnPage1OnlyOfThirtyRows", oPrintedWhole, "rows=6 style=10 stylePages=2 sub=pageStyle/section/rows/30/0/4/0/0/0/0"},
    // The page a section in the page style takes is the section's, in columns as in one: the first
    // column's header and the first group's header wait for the next page, not printed onto it.
    {"PageStyleSectionsPageTakesNoGroupHeaderInColumns", oPrintedWhole,
     "rows=2 page=80 columns=2 group=2 style=10 sub=pageStyle/section/details/10/0/4/0/0/0/0"},
    {"PageStyleSectionsPageTakesNoColumnHeader", oPrintedWhole,
     "rows=2 page=80 columns=2 style=10 columnHeader=5 sub=pageStyle/section/details/10/0/4/0/0/0/0"},
    // ... and in one column the group footers going on there (a child in one running over the
    // page's end): the group's header reprinted above them and the child's rows wait for the next
    // page, not printed onto the section's rows.
    {"PageStyleSectionsPageTakesNoGroupFooterGoingOn", oPrintedWhole,
     "rows=4 page=60 style=20 stylePages=1 sub=groupFooter/child/details/10/0/4/0/0/0/0 "
     "sub=pageStyle/section/details/17/0/4/0/0/0/0"},
    // ... and a record going on to a page begun for the section in its child's rows: the shape it
    // prints on every page of it waits for the next page with the record, not printed at the top
    // of the page style section's page, over the page header.
    {"PageStyleSectionsPageTakesNoShapeOfARecordGoingOn", oPrintedWhole,
     "style=10 stylePages=1 shape=1 nestedSection=1 sub=pageStyle/section/details/27/0/10/0/0/0/0 "
     "sub=detail/child/details/1/0/4/0/0/0/0"},
    // So is the page it goes on to from the page before and ends on: the column header waits for
    // the report's next page.
    {"PageStyleSectionsLastPageTakesNoColumnHeader", oPrintedWhole,
     "rows=1 page=51 columns=2 title=20 group=2 style=110 stylePages=1 columnHeader=4 columnFooter=4 "
     "sub=pageStyle/section/rows/10/0/4/0/0/0/0"},
    // A section in the page style takes the page the summary, or a group's last footer, was to
    // print on, and goes on over the next: the report goes on after it where it stood, its
    // footers printed once, in columns too.
    {"PageStyleSectionOverPagesBeforeTheSummary", oPrintedWhole,
     "rows=1 page=60 summary=15 group=5 style=50 stylePages=1 region=30 sub=pageStyle/section/rows/22/0/4/0/0/0/0"},
    {"PageStyleSectionOverPagesBeforeTheOuterFooter", oPrintedWhole,
     "rows=1 page=60 summary=15 group=5 inner=5 style=50 stylePages=1 region=25 sub=pageStyle/section/rows/22/0/4/0/0/0/0"},
    {"PageStyleSectionOverPagesBeforeTheSummaryInColumns", oPrintedWhole,
     "rows=1 page=60 columns=3 summary=15 group=5 style=50 stylePages=1 region=15 regionMemo=7 "
     "sub=pageStyle/section/rows/22/0/4/0/0/0/0"},
    {"PageStyleSectionOfThirtyRowsMadeAgain", oPagesMadeAgain,
     "rows=6 passes=2 pageNo=2 sub=pageStyle/section/rows/30/0/4/0/0/0/0 moves=l/p/f/n/s3,2/x"},
    // A group numbering its own pages whose header waits behind the page style's sections: the
    // report's header printed on a section's page counts that page a part of its own.
    {"GroupNumbersWaitingBehindPageStyleSections", oPrintedWhole,
     "passes=2 pageNo=2 group=2 inner=2 innerNumbers=1 sub=pageStyle/section/details/6/0/5/1/0/0/0 "
     "sub=pageStyle/section/rows/34/0/4/0/0/0/0"},
    // A section in the page header longer than a page prints once, over pages of its own, ahead of
    // the report's own pages: its rows after its first page were left out, and so was the title
    // the section's first page took the place of.
    {"PageHeaderSectionOfThirtyFiveRowsAboveATitle", oPrintedWhole,
     "rows=1 title=10 pageNo=0 sub=header/section/rows/35/0/5/0/0/0/0"},
    {"PageHeaderSectionOverTwoPagesBesideAMemoAndOwnSetup", oPrintedWhole,
     "rows=1 title=5 footer=0 summary=5 pageNo=0 memo=18 emptyEvery=2 ownSetup=1 sub=header/section/rows/11/0/4/0/0/0/0"},
    // The same in two columns filled left to right: the columns' page end armed the title again
    // after the page's end was stored, and the title was lost with the section's page.
    {"PageHeaderSectionEndingOnItsFirstPageInColumnsAcross", oPrintedWhole,
     "rows=1 columns=2 title=5 detail=10 pageNo=0 group=2 lookAhead=1 style=110 stylePages=1 autoStop=2 across=1 "
     "sub=header/section/details/2/0/4/0/0/0/0"},
    // A section in the page footer longer than a page: the footer prints at the page's end, on a
    // page with content, where the section waits for a fresh page, and no page gave it one (the
    // page after works the report's lists, not the footer's): none of its rows printed. Its pages
    // follow the page whose footer started it; the report's pages go on after its last.
    {"PageFooterSectionOfThirtyFiveRows", oPrintedWhole, "rows=1 title=10 pageNo=0 sub=footer/section/rows/35/0/5/0/0/0/0"},
    {"PageFooterSectionOfThirtyFiveRowsTwoPasses", oPrintedWhole,
     "rows=1 title=10 pageNo=0 passes=2 sub=footer/section/rows/35/0/5/0/0/0/0"},
    {"PageFooterSectionBetweenTheReportsPagesTwoPasses", oPrintedWhole,
     "rows=40 passes=2 pageNo=2 sub=footer/section/rows/35/0/5/0/0/0/0"},
    {"PageFooterSectionBetweenTheReportsPagesInTwoColumns", oPrintedWhole,
     "rows=30 columns=2 pageNo=2 sub=footer/section/rows/35/0/5/0/0/0/0"},
    {"PageFooterSectionNumberingItsOwnPagesInThreeColumnsTwoPasses", oPrintedWhole,
     "rows=30 columns=3 passes=2 pageNo=2 sub=footer/section/rows/35/0/5/1/0/0/0"},
    // Its pages made again, and asked for alone, are the pages the run made: the page whose
    // footer started it keeps the section waiting in its record.
    {"PageFooterSectionBetweenTheReportsPagesMadeAgain", oPagesMadeAgain,
     "rows=40 passes=2 pageNo=2 sub=footer/section/rows/35/0/5/0/0/0/0 moves=l/p/f/n/s3,2/x"},
    {"PageFooterSectionPage3Alone", oPrintedAgain, "rows=40 pageNo=2 sub=footer/section/rows/35/0/5/0/0/0/0 steps=P/Q3"},
    // A title whose child runs on over pages fills each page it goes on over: the footer's section
    // took those pages for fresh ones, put its page over the title's rows and, started afresh on
    // the next page (its page stored before the footer printed), printed on every page.
    {"PageFooterSectionBesideATitleChildOverPages", oPrintedWhole,
     "rows=1 page=80 title=5 footer=0 sub=footer/section/rows/4/0/4/0/0/0/0 sub=title/child/rows/60/0/5/0/0/0/0"},
    {"PageFooterSectionBesideATitleChildOverPagesTwoPasses", oPrintedWhole,
     "rows=1 page=80 passes=2 title=5 header=9 footer=0 sub=footer/section/rows/4/0/4/0/0/0/0 sub=title/child/rows/60/0/5/0/0/0/0"},
    // A footer's section that prints nothing (a master without details) leaves the page it waited
    // for to the report, with its footer: what followed the section in the footer printed there
    // under it, and again with the page's footer.
    {"PageFooterSectionPrintingNothingBeforeAFixedBox", oPrintedWhole,
     "emptyEvery=1 sub=footer/section/details/10/0/4/0/0/0/0 sub=footer/fixed/rows/11/0/5/0/0/0/0"},
    {"PageFooterSectionPrintingNothingBeforeAFixedBoxBetweenTheReportsPages", oPrintedWhole,
     "rows=30 passes=2 emptyEvery=1 sub=footer/section/details/10/0/4/0/0/0/0 sub=footer/fixed/rows/11/0/5/0/0/0/0"},
    // The page footer prints whole on every page of the report's own: a section in it waits for
    // pages of its own after the page, and the footer's components after the section print on
    // the page as ever (they went to the report's next page, where the footer printed without
    // what stood before the section).
    {"PageFooterWholeBesideItsWaitingSection", oPrintedWhole,
     "rows=30 sub=footer/section/rows/3/0/4/0/0/0/0 sub=footer/fixed/rows/11/0/5/0/0/0/0"},
    {"PageFooterWholeBesideItsWaitingSectionInTwoPasses", oPrintedWhole,
     "rows=30 passes=2 pageNo=2 sub=footer/section/rows/3/0/4/0/0/0/0 sub=footer/fixed/rows/11/0/5/0/0/0/0"},
    {"PageFooterWholeBesideItsWaitingSectionInColumns", oPrintedWhole,
     "rows=40 columns=2 sub=footer/section/rows/3/0/4/0/0/0/0 sub=footer/fixed/rows/11/0/5/0/0/0/0"},
    {"PageFooterWholeBesideItsWaitingSectionOffTheLastPage", oPrintedWhole,
     "rows=30 footerNotLast=1 sub=footer/section/rows/3/0/4/0/0/0/0 sub=footer/fixed/rows/11/0/5/0/0/0/0"},
    {"PageFooterWholeBesideItsWaitingSectionOverPages", oPrintedWhole,
     "rows=30 sub=footer/section/rows/40/0/4/0/0/0/0 sub=footer/fixed/rows/11/0/5/0/0/0/0"},
    {"PageFooterWholeBesideItsTwoWaitingSections", oPrintedWhole,
     "rows=30 sub=footer/section/rows/3/0/4/0/0/0/0 sub=footer/section/rows/2/0/4/0/0/0/0 sub=footer/fixed/rows/11/0/5/0/0/0/0"},
    {"PageFooterWholeBesideItsWaitingSectionWithADrillDown", oPrintedWhole,
     "rows=30 sub=footer/section/rows/3/0/4/0/0/0/0 sub=footer/drillDown/rows/2/1/4/0/0/0/0"},
    // A fixed box in the page footer lower than its child report's footer has nothing it can show:
    // the page footer prints whole without it.
    {"PageFooterWithAFixedBoxLowerThanItsChildsFooter", oPrintedWhole, "childFooter=5 sub=footer/fixed/rows/12/0/4/0/0/0/0"},
    // Nor has one as low as its child's detail band, whose label, as tall as its text, reaches
    // below it.
    {"PageFooterWithAFixedBoxLowerThanItsChildsLabel", oPrintedWhole, "sub=footer/fixed/none/3/0/4/0/0/0/0"},
    // Nor has one as low as its child's detail band when that band keeps space below it: the band
    // and the space it keeps do not fit in the box, with or without going over all its data.
    {"PageFooterWithAFixedBoxLowerThanItsChildsDetailAndItsOffset", oPrintedWhole,
     "childDetailOffset=1 sub=footer/fixed/none/12/0/5/0/0/0/0"},
    {"PageFooterWithAFixedBoxOverAllDataLowerThanItsChildsDetailAndItsOffset", oPrintedWhole,
     "traverseAll=1 childDetailOffset=6 sub=footer/fixed/none/12/0/5/0/0/0/0"},
    // A footer off the last page prints on no page of a one-page report, nor does its section;
    // on a longer report its section prints once, after the first page.
    {"PageFooterSectionOffTheOnlyPage", oPrintedWhole, "footer=8 footerNotLast=1 sub=footer/section/rows/1/0/10/0/0/0/0"},
    {"PageFooterSectionOffTheLastPage", oPrintedWhole, "rows=30 footerNotLast=1 sub=footer/section/rows/3/0/4/0/0/0/0"},
    // A child in the page footer of a layout without one, which is given one off the last page:
    // the column footer moves down into the footer's room on the last page, as the footer built
    // there leaves it (the footer was built printing on the last page while the check expected
    // its room freed).
    {"ChildInAPageFooterMadeForItOffTheLastPageBelowColumnFootersAcross", oPrintedWhole,
     "rows=1 columns=2 header=0 footer=0 summary=15 pageNo=0 dynamic=0 lowLabel=8 summaryCalc=1 group=5 emptyEvery=3 "
     "across=1 inner=1 footerNotLast=1 columnFooter=6 lastOnly=1 hideEvery=2 sub=footer/child/rows/2/0/4/0/0/0/0"},
    // A link skipping the masters without details (every second one here) leaves their list
    // subreports out with them: the oracle counts the lists of the masters that print.
    {"ListSectionBesideAChildSkippingMastersWithoutDetailsInThreeColumns", oPrintedWhole,
     "rows=2 page=60 passes=2 columns=3 summary=5 pageNo=0 lowLabel=20 summaryCalc=1 emptyEvery=2 "
     "sub=detail/child/details/5/0/10/0/0/0/1 sub=detail/section/rows/2/0/4/0/0/0/0"},
    // A section over the master's details that keeps the masters without details keeps them in
    // the report beside a child whose link would skip them: every master prints, with its list.
    // A band of fixed height whose low label found no room beside the section it holds, on the page
    // where the section began: the label goes on on the page the section waited for, which is the
    // report's then, with its header and number; the section takes the next.
    {"LowLabelOfAStaticDetailGoingOnBeforeItsSectionsPage", oPrintedWhole,
     "rows=2 dynamic=0 lowLabel=28 region=8 memo=31 sub=detail/section/details/6/0/10/0/0/0/0"},
    {"LowLabelOfAStaticDetailGoingOnBeforeItsSectionsPageNumberingItsOwn", oPrintedWhole,
     "rows=9 footer=0 pageNo=2 dynamic=0 lowLabel=28 region=8 regionKeep=1 memo=31 shift=1 "
     "sub=detail/section/details/6/0/10/1/0/0/0 crit=1/0/7/1/6 crit=0/2/13/5/13 crit=1/1/11/7/5 crit=0/0/10/3/13 crit=1/0/6/6/5"},
    {"ListSectionBesideDetailsOneSkippingMastersWithoutDetailsOneNot", oPrintedWhole,
     "rows=6 sub=detail/section/details/2/0/4/0/0/0/0 sub=detail/child/details/6/0/4/0/0/0/1 sub=detail/section/rows/1/0/5/0/0/0/0"},
    {"ListSectionBesideDetailsOneSkippingMastersWithoutDetailsOneNotInKeptGroupsOnNewPages", oPrintedWhole,
     "rows=10 pageNo=2 lowLabel=20 group=2 newPage=1 keepTogether=1 lookAhead=1 style=10 styleRows=1 autoStop=1 region=8 "
     "regionKeep=1 regionStretch=1 memo=28 emptyEvery=4 second=1 ownSetup=1 sub=detail/section/details/2/0/4/0/0/0/0 "
     "sub=detail/child/details/6/0/4/0/0/0/1 sub=detail/section/rows/1/0/5/0/0/0/0 texts=1"},
    // A detail band filled left to right (so of fixed height) holding a region taller than the
    // page: the band printed clipped on page 2, then the run made empty pages without end instead
    // of ending or stopping with the never-fits message.
    {"RegionTallerThanThePageInColumnsAcross", oPrintedWhole, "rows=1 columns=2 header=0 footer=0 pageNo=0 region=95 across=1"},
    // Records across a row (so a detail band of fixed height) below a group header reprinted with
    // a child as tall as the page's body: the band printed clipped, its texts cut off and its rich
    // text, held at its own height, running past the cut; the record counted as printed and was
    // lost without a word instead of the run stopping with the never-fits message.
    {"RichTextHeldAtItsHeightBelowATallReprintedGroupHeaderAcross", oPrintedWhole,
     "rows=1 columns=3 header=9 footer=0 rich=30 across=1 detailOffset=4 sub=groupHeader/child/rows/8/0/9/0/0/0/0"},
    // Two sections over the details, the first with a bottom offset and a stop position, after a
    // master without rows: each prints the rows of every master that has them.
    {"SectionWithAStopPositionAfterAMasterWithoutRows", oPrintedWhole,
     "rows=4 detail=63 footer=0 lowLabel=18 emptyEvery=2 sub=detail/section/details/17/0/10/0/19/42/0 "
     "sub=detail/section/details/6/0/5/1/0/0/0"},
    {"SectionInThePageHeader", oPrintedWhole, "rows=1 sub=header/section/details/10/0/5/0/0/0/0"},
    // Columns filled left to right: the group footers reached at the start of a fresh page's
    // first column end the data, and the summary after them prints once, across the page from
    // the left margin (it printed in the column's band lists as well, twice in all).
    {"SummaryOnceAfterTheLastGroupFooterOnAFreshPageAcross", oPrintedWhole,
     "rows=4 page=70 columns=3 title=10 detail=13 summary=10 group=2 across=1"},
    {"SummaryOnceAfterGroupsNotReprintedOverADetailWithABottomOffsetAcross", oPrintedWhole,
     "rows=4 page=70 columns=3 detail=13 summary=10 group=5 across=1 noReprint=1 detailOffset=12"},
    // A group footer is as wide as a column: reached in the third column of a row it prints below
    // the row, in the first column, its sum designed 40 mm in, past the 30 mm column; the summary
    // across the page from the left margin.
    {"GroupFooterInTheThirdColumnAcrossBesideASummaryOnItsOwnPage", oPrintedWhole,
     "rows=10 page=70 columns=3 title=10 detail=13 summary=10 group=5 across=1 noReprint=1 detailOffset=8"},
    // Records across two columns in groups: the group header printed beside the row's second
    // record, the footer over the first, the next group's records before its header and, over
    // five records a group, one record over another. A group band ends the row of columns before
    // it and starts below the tallest column; its records start a row of their own.
    {"GroupBandsBetweenTheRowsOfRecordsAcross", oPrintedWhole,
     "rows=4 detail=5 dynamic=0 group=2 noReprint=1 columns=2 across=1"},
    {"GroupBandsBetweenTheRowsOfFiveRecordsAcross", oPrintedWhole,
     "rows=10 detail=5 dynamic=0 group=5 noReprint=1 columns=2 across=1"},
    {"GroupBandsBetweenTheRowsOfRecordsAcrossThreeColumnsOverPages", oPrintedWhole,
     "rows=30 page=60 passes=2 pageNo=2 detail=6 group=5 summary=5 columns=3 across=1"},
    // The page a section in the page style hands back begins its first column at the page's top,
    // before the page header prints: the first record went below the header, the second beside it.
    {"RowsAcrossBelowThePageHeaderOnAPageAPageStyleSectionHandsBack", oPrintedWhole,
     "rows=4 columns=2 style=10 across=1 sub=pageStyle/section/rows/31/0/4/0/0/0/0"},
    {"HeaderOverTheDetailInColumnsAfterATitleChildBesideAGroupHeaderSection", oPrintedWhole,
     "rows=2 columns=3 footer=0 group=1 emptyEvery=2 sub=title/child/rows/60/0/10/0/0/0/0 "
     "sub=groupHeader/section/details/5/0/4/0/0/0/0"},
    // An inner group kept together that finds no room for its footer in the first column of a
    // short page moves whole to the next column: its footer printed there after its first record
    // (the groups still held the break value of the record that found no room), and its other
    // records went on in a group of their own.
    {"InnerGroupKeptTogetherMovesWholeToTheNextColumn", oPrintedWhole, "rows=4 page=41 columns=2 group=5 inner=2 innerKeep=1"},
    {"InnerGroupKeptTogetherBreakingWithItsOuterGroupMovesToTheNextColumn", oPrintedWhole,
     "rows=10 page=41 columns=2 group=2 inner=2 innerKeep=1"},
    // Below a tall page header and the two group headers reprinted above it the inner group's
    // footer never fits: it prints clipped at the body's bottom, its sum without its taller label.
    {"InnerGroupFooterClippedBelowTheReprintedHeaders", oPrintedWhole, "rows=1 page=52 header=23 group=5 inner=2"},
    // On the last page, which a page header left off closes up, the footer clipped there moves up
    // with the rest: clipped all the same, though the page now has room below it.
    {"InnerGroupFooterClippedBelowTheReprintedHeadersOnTheLastPageClosedUp", oPrintedWhole,
     "rows=2 page=38 columns=2 header=9 group=2 inner=2 headerNotLast=1"},
    {"InnerGroupFooterClippedBelowTheReprintedHeadersOnTheLastPageClosedUpInTwoPasses", oPrintedWhole,
     "rows=2 page=38 passes=2 columns=2 header=9 group=2 inner=2 headerNotLast=1"},
    // A page total beside an inner group kept together that moved to the next page: the group's
    // start saved its state as page 0 of its own, and the variable's values kept beside the
    // record (where the data stood) went in under page 0 of the report: page 1 made again counted
    // a record twice.
    {"PageTotalAfterAnInnerGroupKeptTogetherMovedPrintedAgain", oPrintedAgain,
     "rows=8 summary=5 pageNo=2 group=5 pageTotal=1 style=90 stylePages=1 memo=10 tallCalc=20 inner=5 innerKeep=1 "
     "steps=P/P texts=1"},
    // A detail band taller than its short page (a label low on it goes on over the next page) came
    // back from a template as tall as the page: the label printed lower on the next page, and below
    // the groups' reprinted headers the band never fitted.
    {"DetailTallerThanThePageReadBackConverted", oConverted,
     "rows=1 page=56 detail=82 pageNo=2 lowLabel=78 group=5 memo=3 inner=2 crit=2/0/2/2/2 crit=1/4/12/7/13 "
     "crit=2/0/10/7/12 crit=1/1/4/0/5 crit=0/2/7/4/0 crit=2/3/7/1/2 texts=2"},
    {"DetailTallerThanThePageBelowTwoGroupHeadersReadBack", oReadBack,
     "rows=1 page=56 detail=82 pageNo=2 lowLabel=78 group=5 inner=2"},
    {"DetailTallerThanThePageAfterATemplateReadPageAlone", oPrintedAgain,
     "rows=1 page=59 detail=96 footer=9 summary=15 pageNo=2 lowLabel=92 summaryCalc=1 group=2 inner=2 innerKeep=1 "
     "steps=S/Q3 crit=1/1/4/3/3 crit=0/3/5/2/9 texts=2"},
    {"SectionInThePageHeaderWithABottomOffsetAndAStopPosition", oPrintedWhole,
     "page=120 sub=header/section/details/10/0/5/0/92/118/0"},
    // ---- two reports on one form over the same pipelines ----
    // A second report on the details linked to the masters, printed before and after the first
    // report went through the masters: it printed no page at all after it, on every later print.
    {"SecondReportOnTheDetailsPrintedAgainAfterTheFirstWentThroughTheMasters", oPrintedAgain,
     "rows=4 second=2 steps=O/P/O/O"},
    // Each printed twice in turn: the second report's own detail pipeline, left open by its first
    // print, kept the flags of the first report's traversal of its master and printed no page.
    {"SecondReportOnTheDetailsAndTheFirstEachPrintedTwiceInTurn", oPrintedAgain, "second=2 steps=P/O/P/O"},
    // The same second report printed first after the first report: it printed the details of the
    // last master only, where the masters stood when the first report was done with them.
    {"SecondReportOnTheDetailsAfterTheFirstWentThroughTheMasters", oPrintedAgain, "rows=4 second=2 steps=P/O"},
    // The first report printed again after the second one printed over its subreport's details:
    // each prints what it prints alone on a fresh form.
    {"ReportsAlternatingOverTheMastersAndASubReportsDetails", oPrintedAgain,
     "rows=4 sub=detail/child/details/10/0/4/0/0/0/0 second=2 steps=P/O/P/O"},
    {"ReportsAlternatingOverTheMastersBothWithChildrenOverTheDetails", oPrintedAgain,
     "rows=4 sub=detail/child/details/10/0/4/0/0/0/0 second=3 steps=P/O/P/O"},
    // A second report without a pipeline, a DB text on the masters: it showed the first report's
    // last record after the first report printed.
    {"DBTextOfAReportWithoutAPipelineAfterTheFirstReportPrinted", oPrintedAgain, "rows=4 second=4 steps=P/O/O"},
    {"SecondReportOnTheMastersBetweenPrintsOfTheFirst", oPrintedAgain, "rows=4 second=1 steps=P/O/P"},
    // The second report printed from the first's detail band's handler while the first prints:
    // over the masters at the first record the first lost the records after it; over the details
    // linked to the masters, which a child in the first's detail band lists, the first never
    // ended; at the last record of the counting pass of two, the first printed a record twice and
    // lost others (the two passes' pages read page 2 where page 3 was due). The second is refused, naming the first, and the first prints whole.
    {"SecondReportOnTheMastersPrintedFromTheFirstsHandler", oPrintedAgain, "rows=3 second=1 steps=N1"},
    {"SecondReportOnTheLinkedDetailsPrintedFromTheFirstsHandler", oPrintedAgain,
     "rows=3 sub=detail/child/details/10/0/4/0/0/0/0 second=2 steps=N1"},
    {"SecondReportPrintedFromTheFirstsHandlerInTheCountingPass", oPrintedAgain,
     "rows=6 page=40 passes=2 detail=15 second=1 steps=N5"},
    // Once a handler freed the masters, the second report, on them with a child over details of
    // its own, shares no pipeline with the first: printed from the first's handler it prints.
    {"SecondReportSharingNothingAfterTheMastersWentPrintsFromTheFirstsHandler", oPrintedAgain,
     "rows=1 header=0 summary=5 pageNo=2 dynamic=0 memo=38 tallCalc=65 shape=1 second=3 steps=H9/P/N1 crit=2/0/13/5/13 crit=1/1/7/7/5 texts=1"},
    // The detail band's column traversal turned between prints: the print after showed the pages
    // of the old traversal.
    {"ColumnTraversalTurnedAcrossBetweenPrints", oPrintedAgain, "rows=2 columns=2 dynamic=0 steps=P/M11/P"},
    {"ColumnTraversalTurnedDownBetweenPrints", oPrintedAgain, "rows=2 columns=2 across=1 steps=P/M11/P"},
    // The group's break type turned between prints, the pages kept: the print after showed the
    // groups of the old break.
    {"GroupBreakTypeTurnedToACustomFieldBetweenPrints", oPrintedAgain, "rows=4 group=2 cachePages=1 steps=P/M12/P"},
    {"GroupBreakTypeTurnedBackToTheDataFieldBetweenPrints", oPrintedAgain, "rows=4 group=2 cachePages=1 steps=M12/P/M12/P"},
    // AutoStop turned off between prints of a report without a pipeline, under a page limit: the
    // print after showed the one detail of the old setting.
    {"AutoStopOfAReportWithoutAPipelineTurnedOffBetweenPrints", oPrintedAgain, "rows=2 second=4 steps=M13/O/M14/O"},
    // A section's child report taking the report's page setup again (ParentPrinterSetup on)
    // between prints: the print after showed the section's pages on its old, shorter page.
    {"SectionTakingItsParentsPrinterSetupBetweenPrints", oPrintedAgain,
     "rows=1 sub=detail/section/rows/30/0/4/0/0/0/0 steps=M15/P/M15/P"},
    // ---- a print leaves the layout as it was ----
    // A fixed subreport traversing all its data turned the detail band that holds it static, and
    // its own Stretch on, for good.
    {"FixedSubReportTraversingAllDataKeepsItsBandDynamic", oKept, "rows=2 sub=detail/fixed/rows/12/0/4/0/0/0/0 traverseAll=1"},
    // A fixed subreport going over all its data holds its band static while it prints: a label
    // lower on the band than the page has room for printed below the page's body.
    {"LabelBelowTheBodyOnABandHeldStaticByAFixedSubReport", oPrintedWhole,
     "rows=1 footer=0 pageNo=0 lowLabel=89 traverseAll=1 sub=detail/fixedDrillDown/rows/12/0/4/0/0/0/0"},
    {"LowLabelBesideAFixedSubReportOverAllItsDetails", oPrintedWhole,
     "rows=9 footer=0 pageNo=2 lowLabel=21 emptyEvery=4 traverseAll=1 sub=detail/fixed/details/9/0/4/0/0/0/0"},
    // A detail band filled left to right whose shape reprints on overflow, beside a child whose
    // bottom offset leaves it no room: every page printed the shape again, without end.
    {"ShapeReprintedBesideAChildWithNoRoomInColumnsAcross", oPrintedWhole,
     "page=120 columns=2 detail=6 footer=0 shape=1 across=1 sub=detail/child/details/10/0/4/0/105/116/0"},
    // A section that printed nothing on the fresh page it waited for: the page it gives back
    // gets the report's header and numbers, counted once in a group numbering its pages, and
    // the band goes on below the header even where it no longer fits there.
    {"SectionOfAMasterWithoutRowsBelowARichTextInAGroupNumberingItsPages", oPrintedWhole,
     "rows=1 passes=2 summary=15 pageNo=2 group=1 newPage=1 resetPageNo=1 rich=13 emptyEvery=1 "
     "sub=detail/section/details/10/0/4/0/0/0/0"},
    {"SectionOfAMasterWithoutRowsBesideATallCalcInColumnsAcross", oPrintedWhole,
     "rows=1 columns=2 tallCalc=85 emptyEvery=1 across=1 sub=detail/section/details/10/0/5/0/0/0/0"},
    // The pages sections of masters without rows give back, in two columns: the records going on
    // their groups there print below the group headers printed again, in the page's first column
    // and, filled down, in the next column the group goes on in.
    {"SectionsOfMastersWithoutRowsGiveBackPagesToGroupsGoingOnInColumns", oPrintedWhole,
     "rows=10 page=40 columns=2 group=5 emptyEvery=3 sub=detail/section/details/1/0/4/0/0/0/0"},
    {"SectionsOfMastersWithoutRowsGiveBackPagesToGroupsGoingOnInColumnsAcross", oPrintedWhole,
     "rows=10 page=40 columns=2 across=1 group=5 emptyEvery=3 sub=detail/section/details/1/0/4/0/0/0/0"},
    // Across the columns, below an inner group's footer, the outer group's header prints again as
    // the next row would begin, though the inner group's next break begins a new page: the header
    // and its child's rows are left at the page's foot, the child running over onto the next page,
    // whose record goes on the outer group without the header's value above it. In one column and
    // down the columns the header prints again at the next page's top.
    {"OuterGroupHeaderPrintedAgainBelowAnInnerFooterAcrossBeforeTheInnerGroupsNewPage", oPrintedWhole,
     "rows=22 columns=2 header=0 detail=6 footer=9 pageNo=2 dynamic=0 group=5 across=1 inner=1 innerNumbers=1 "
     "sub=groupHeader/child/rows/6/0/5/0/0/0/0"},
    // A band of fixed height (columns filled left to right) going on to the section it holds:
    // it was refused the fresh page begun for the section, which went out headerless and empty;
    // what follows the section on the band printed below the section's last rows, off the body.
    {"SectionOnABandTooTallForThePageInColumnsAcross", oPrintedWhole,
     "rows=1 columns=2 lowLabel=92 across=1 sub=detail/section/rows/10/0/5/0/0/0/0"},
    {"CalcBelowASectionInThreeColumnsAcross", oPrintedWhole,
     "rows=1 columns=3 header=0 footer=0 tallCalc=20 across=1 sub=detail/section/details/12/0/4/0/0/0/0"},
    // A fixed subreport going over all its data in the page style, its child's page footer taller
    // than the box: the footer stood above the box, over the page's top margin.
    {"FooterTallerThanTheBoxOfAFixedSubReportOverAllItsDataInThePageStyle", oPrintedWhole,
     "rows=1 childFooter=10 traverseAll=1 sub=pageStyle/fixed/rows/6/0/5/0/0/0/0"},
    // A header whose child starts again over two pages, then a detail band in columns that finds
    // no room below its bottom offset: the pages took turns three by three without end.
    // The report's pipeline freed by its own OnFirst, a page style over records of its own and a
    // band that never fits in columns: past the style's last record its pipeline still counted a
    // move on every page, which the page watch took for progress, without end.
    {"PageStyleRecordsEndedBesideABandThatNeverFitsInColumns", oPrintedAgain,
     "rows=7 page=120 passes=2 columns=3 style=20 styleRows=2 stylePages=2 region=115 regionStretch=1 tallCalc=105 across=1 "
     "steps=H10/P/P"},
    {"HeaderChildOverTwoPagesBesideADetailWithNoRoomInColumnsAcross", oPrintedWhole,
     "page=80 columns=2 header=9 detail=6 across=1 detailOffset=65 sub=detail/child/details/5/0/10/0/0/0/0 "
     "sub=header/child/rows/12/0/10/0/0/0/0"},
    // Its stop position, moved to its bottom edge on each page while it prints, is put back.
    {"FixedSubReportTraversingAllDataKeepsItsStopPosition", oKept,
     "rows=3 page=60 dynamic=0 detail=30 sub=detail/fixed/rows/30/0/4/0/0/38/0 traverseAll=1"},
    // A child report's own page setup (margins, document name, copies, bin) was replaced by its
    // parent's, ParentPrinterSetup off.
    {"ChildReportKeepsItsOwnPageSetup", oKept, "rows=2 sub=detail/child/rows/3/0/4/0/0/0/0 ownSetup=1"},
    // A report whose link skips every master prints no page, from the preview neither: no file to
    // hold the layout's print to.
    {"ReportWithoutDataPrintedFromThePreviewKeepsItsLayout", oKept,
     "rows=1 header=0 footer=0 pageNo=0 emptyEvery=1 second=2 sub=detail/drillDown/details/9/0/10/0/0/0/1 moves=x"},
    // A child, or a drill-down open on every record, in the title whose rows run over more than
    // three pages: the title places its rows on each of them, and the run goes on to the records
    // instead of stopping after page 4 with the never-fits message (naming the group header the
    // loop would go on with, or no band without groups), in one pass and in two, and paged.
    {"TitleChildOverMoreThanThreePagesAboveAGroup", oPrintedToItsEnd, "group=2 sub=title/child/rows/100/0/4/0/0/0/0"},
    {"TitleChildOverMoreThanThreePagesWithoutGroups", oPrintedToItsEnd, "sub=title/child/rows/100/0/4/0/0/0/0"},
    {"TitleDrillDownOverMoreThanThreePagesTwoPasses", oPrintedToItsEnd,
     "passes=2 group=2 sub=title/drillDown/rows/100/1/5/0/0/0/0"},
    {"TitleChildOverMoreThanThreePagesPagedTwoPasses", oPagesMadeAgain,
     "passes=2 group=2 sub=title/child/rows/100/0/4/0/0/0/0 moves=n/n/n/n/l/f/x"},
    // A page header whose child runs over two pages and ends on the third, above a title whose child
    // runs over many pages: the page the title ends on, below the header's last rows, moved the
    // report on, and the record prints below the header's rows three pages on, rather than the run
    // stopping with the never-fits message after the title's last page. Paged to the last page in
    // the preview, the pages passed on the way (not drawn) place the title as the drawn ones do.
    {"TitleEndingBelowAPageHeaderRunningOverPages", oPrintedToItsEnd,
     "rows=1 page=80 header=0 footer=0 pageNo=0 group=2 sub=header/child/rows/36/0/4/0/0/0/0 sub=title/child/rows/42/0/4/0/0/0/0"},
    {"TitleEndingBelowAPageHeaderRunningOverPagesPagedToTheLast", oPagesMadeAgain,
     "rows=1 page=80 header=0 footer=0 pageNo=0 group=2 sub=header/child/rows/36/0/4/0/0/0/0 sub=title/child/rows/42/0/4/0/0/0/0 moves=l"},
    // A fixed subreport in the summary whose child report's page footer leaves its detail no room
    // in the box: the box shows what it holds, the footer at its foot, and the report prints
    // whole instead of stopping with the never-fits message before any page.
    {"FixedSubReportWhoseChildFooterFillsItsBox", oPrintedToItsEnd,
     "summary=5 childFooter=5 sub=summary/fixed/rows/5/0/5/0/0/0/0"},
    {"FixedSubReportInTheDetailWhoseChildFooterFillsItsBox", oPrintedToItsEnd,
     "summary=5 childFooter=5 sub=detail/fixed/rows/5/0/5/0/0/0/0"},
    {"FixedSubReportWhoseChildFooterAndDetailOverfillItsBox", oPrintedToItsEnd,
     "summary=5 childFooter=5 sub=summary/fixed/rows/5/0/10/0/0/0/0"},
    // ... a box lower than its child's footer shows nothing, yet takes its room: the summary holding
    // it alone goes on to the first column of the next page, or on to the report's next page after
    // the summary's section, and that page is the summary's, not one left empty.
    {"EmptyFixedBoxInASummaryWaitingForTheFirstColumn", oPrintedWhole,
     "rows=2 columns=2 header=0 detail=50 pageNo=0 dynamic=0 group=1 childFooter=5 bareGroupFooter=1 "
     "sub=summary/fixed/rows/16/0/4/0/0/0/0"},
    {"EmptyFixedBoxAfterTheSummarysSection", oPrintedWhole,
     "rows=1 group=1 childFooter=5 bareGroupFooter=1 sub=summary/section/rows/2/0/4/0/0/0/0 sub=summary/fixed/rows/1/0/4/0/0/0/0"},
    // A fixed subreport in the page style or the page header whose child report's page footer is
    // taller than the box: the footer stood above the box, over the page's top margin; the box
    // leaves it out.
    {"FixedSubReportInThePageStyleWithAChildFooterTallerThanItsBox", oPrintedWhole,
     "rows=1 footer=9 style=110 styleRows=1 stylePages=2 autoStop=2 shift=1 childFooter=10 sub=pageStyle/fixed/rows/1/0/5/0/0/0/0"},
    {"FixedSubReportInThePageHeaderWithAChildFooterTallerThanItsBox", oPrintedWhole,
     "rows=1 header=0 summary=5 pageNo=0 dynamic=0 region=95 regionKeep=1 regionStretch=1 regionMemo=15 childFooter=10 "
     "sub=header/fixed/rows/11/0/5/0/0/0/0"},
    // A group whose header does not print again on later pages, over a detail whose bottom
    // offset leaves less room than its text: the group header the loop passes on each later page
    // without printing it put nothing there, and the detail, on a page as fresh as pages get,
    // stops the run with the never-fits message instead of making empty pages without end; also
    // with the group on new pages or kept together.
    {"DetailWithABottomOffsetBelowAGroupHeaderNotReprinted", oPrintedWhole,
     "header=0 footer=0 group=2 noReprint=1 detailOffset=87"},
    {"DetailWithABottomOffsetBelowAGroupNotReprintedOnNewPages", oPrintedWhole,
     "header=0 footer=0 group=2 newPage=1 noReprint=1 detailOffset=87"},
    {"DetailWithABottomOffsetBelowAGroupNotReprintedKeptTogether", oPrintedWhole,
     "header=0 footer=0 group=2 keepTogether=1 noReprint=1 detailOffset=87"},
    // So it does below a group header printed again, where a section in the detail waits for its
    // page behind the texts that find no room: waiting for them is no progress, and the run
    // stopped a page later, after a page holding the group header alone.
    {"DetailWithABottomOffsetAndASectionBelowAReprintedGroupHeader", oPrintedWhole,
     "rows=1 page=60 title=5 detail=47 group=5 detailOffset=45 bareGroupFooter=1 sub=detail/section/details/12/0/5/0/0/0/0"},
    // A child in a group footer standing below the footer's top, under nothing the footer
    // placed, whose first row never fits above its stop position: below the group header printed
    // again the next page gives it no more room (the footer goes on from its own top there), so
    // it prints cut there; it was refused once and left a page holding the group header alone.
    {"ChildBelowNothingInAGroupFooterStopsShortOfItsRowBelowTheHeaderAgain", oPrintedWhole,
     "rows=1 page=60 group=5 childDetailOffset=2 bareGroupFooter=1 sub=detail/drillDown/details/10/1/4/0/0/0/0 "
     "sub=groupFooter/child/details/36/0/10/0/6/51/0"},
    // A group a record not reprinted, two columns filled left to right, a stretching region kept
    // together taller than the page's body: the pages take turns between the group header alone
    // and the record's band placing nothing, and the run stops with the never-fits message
    // instead of making such pages without end.
    {"KeptRegionTallerThanTheBodyInColumnsAcrossBelowAGroupNotReprinted", oPrintedWhole,
     "page=89 header=0 footer=0 columns=2 across=1 group=1 noReprint=1 region=95 regionKeep=1 regionStretch=1"},
    {"KeptRegionTallerThanTheBodyInColumnsAcrossBelowAGroupNotReprintedWithPageBands", oPrintedWhole,
     "page=89 columns=2 across=1 group=1 noReprint=1 region=95 regionKeep=1 regionStretch=1"},
    // A group not reprinted on later pages is still reprinted at the top of every later column,
    // with the child its header holds: the child's rows run over a column and a half each time,
    // and leave the record's band below them less room than it needs in every column. What the
    // child prints in the reprinted header is frame, as the header is: the band prints there, cut
    // at the column's foot (or the run stops with the never-fits message where the cut leaves out
    // all it made), instead of being refused in every column without end.
    {"RegionBelowAGroupHeaderChildReprintedInEveryColumn", oPrintedToItsEnd,
     "rows=1 columns=3 header=0 footer=0 region=55 noReprint=1 sub=groupHeader/child/rows/33/0/4/0/0/0/0"},
    {"TallCalcBelowAGroupHeaderChildReprintedInEveryColumn", oPrintedWhole,
     "rows=1 columns=3 noReprint=1 tallCalc=60 sub=groupHeader/child/rows/33/0/4/0/0/0/0"},
    {"BottomOffsetBelowAGroupHeaderChildReprintedInEveryColumn", oPrintedWhole,
     "rows=1 columns=3 noReprint=1 detailOffset=70 sub=groupHeader/child/rows/33/0/4/0/0/0/0"},
    {"StretchingRegionBelowAGroupHeaderDrillDownReprintedInEveryColumnAcross", oPrintedWhole,
     "rows=5 page=60 passes=2 columns=3 title=5 detail=10 summary=15 group=5 region=55 regionStretch=1 regionMemo=12 memo=25 "
     "emptyEvery=2 across=1 noReprint=1 detailOffset=8 sub=groupHeader/drillDown/rows/33/1/4/0/0/0/0 "
     "sub=groupFooter/section/rows/10/0/4/0/0/0/0 sub=title/child/rows/57/0/5/0/0/0/0 texts=2"},
    // A section in the page header whose bottom offset leaves it no room ends every other page
    // before the loop comes to the records; on the pages between, the group header (not printed
    // again on later pages) prints in both columns and the detail, below its bottom offset, finds
    // no room. The page the header ended stood at the group header, which had placed its text on
    // the page before: the page watch took that for progress, and the pages took turns without
    // end. The run stops with the never-fits message (naming the detail, see below).
    {"DetailWithNoRoomBelowItsOffsetTakingTurnsWithAHeaderSectionInColumns", oPrintedWhole,
     "page=120 columns=2 group=2 noReprint=1 detailOffset=108 sub=header/section/rows/1/0/10/0/102/0/0"},
    // Records hidden by the program's BeforePrint: the fresh reports the preview is held to end
    // their pages but no print, and keep the layout all the same.
    // A group kept together of more records than the detail band prints on a page fits no page:
    // it goes on to the next.
    {"GroupKeptTogetherOfMoreRecordsThanThePrintCountGoesOn", oPrintedWhole,
     "rows=12 header=0 summary=5 pageNo=0 group=5 sectionHeader=9 inner=5 innerKeep=1 printCount=3 texts=1"},
    // So where the preview's run stops on a page that never ends (the inner footer fits no page).
    {"RecordsHiddenByTheProgramInAPreviewThatStoppedKeepTheLayout", oKept,
     "rows=2 page=40 passes=2 columns=2 title=10 detail=6 footer=9 group=2 style=20 memo=17 emptyEvery=1 inner=2 "
     "bareGroupFooter=1 childKeep=1 hideEvery=2 innerFooter=10 sub=title/drillDown/rows/152/0/4/0/0/0/0 "
     "sub=pageStyle/child/rows/29/0/5/0/0/0/0 moves=e/v/g3/k3/r/k1/f steps=P/P/P/H2/P"},
    // A group kept together whose first or last record the program hid: the records it shows
    // stand on one page.
    {"GroupKeptTogetherWithHiddenRecordsStandsOnOnePage", oPrintedWhole,
     "rows=11 header=0 detail=10 group=2 keepTogether=1 lookAhead=1 second=1 hideEvery=4"},
    {"RecordsHiddenByTheProgramInTheHeldToReportsKeepTheLayout", oKept, "rows=2 footer=0 shift=2 headerNotLast=1 hideEvery=2"},
    {"DetailWithNoRoomBelowItsOffsetTakingTurnsWithAHeaderSectionInColumnsKept", oKept,
     "rows=2 page=120 passes=2 columns=2 title=20 detail=107 summary=5 pageNo=2 lowLabel=103 group=1 keepTogether=1 "
     "pageTotal=1 style=10 styleRows=3 autoStop=1 emptyEvery=4 noReprint=1 detailOffset=108 "
     "sub=header/section/rows/5/0/10/0/102/115/0 sub=groupFooter/child/rows/11/0/4/0/0/0/0 "
     "sub=detail/section/rows/7/0/4/0/0/0/0 sub=pageStyle/section/details/35/0/4/0/0/0/0 "
     "moves=s5/p/x/v/n/p/n/r steps=C/P/P/L/S/P/P crit=2/3/3/0/0 crit=2/0/7/1/10"},
    {"DetailWithNoRoomBelowItsOffsetTakingTurnsWithAHeaderSectionInColumnsWhole", oPrintedWhole,
     "rows=2 page=120 passes=2 columns=2 title=20 detail=107 summary=5 pageNo=2 lowLabel=103 group=1 keepTogether=1 "
     "pageTotal=1 style=10 styleRows=3 autoStop=1 emptyEvery=4 noReprint=1 detailOffset=108 "
     "sub=header/section/rows/5/0/10/0/102/115/0 sub=groupFooter/child/rows/11/0/4/0/0/0/0 "
     "sub=detail/section/rows/7/0/4/0/0/0/0 sub=pageStyle/section/details/35/0/4/0/0/0/0"},
    // Two columns filled left to right with a stretching region taller than the page's body, or a
    // detail's child going on into the next column: pages that only printed again what a band
    // reprints on overflow went on without end.
    {"KeptRegionTallerThanTheBodyInColumnsAcrossUnderAGroup", oPrintedWhole, "rows=4 passes=2 columns=2 header=9 detail=6 footer=9 summary=5 pageNo=0 summaryCalc=1 group=5 lookAhead=1 region=95 "
     "regionKeep=1 regionStretch=1 regionMemo=28 shape=1 across=1"},
    {"RegionTallerThanTheBodyBesideAMemoInColumnsAcross", oPrintedWhole, "rows=11 passes=2 columns=2 title=10 detail=6 footer=0 pageNo=0 lowLabel=24 region=95 regionStretch=1 memo=9 shift=1 "
     "shape=1 across=1"},
    {"ChildWithOffsetsInColumnsBelowAGroupNotReprintedWithAHeaderSection", oPrintedWhole,
     "columns=2 title=10 header=9 detail=6 footer=0 group=5 newPage=1 resetPageNo=1 memo=6 shape=1 noReprint=1 "
     "sub=detail/child/details/10/0/4/0/83/95/0 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    {"DetailChildGoingOnIntoTheNextColumnAcross", oPrintedWhole, "rows=11 passes=2 columns=2 title=20 header=9 pageNo=0 shift=1 across=1 sub=detail/child/rows/11/0/5/0/0/0/0"},
    // A child over the details in a detail band filling its columns left to right, which keeps its
    // height: the next row printed over the child's rows, and its rows past the page's foot were
    // on no page. Its band's print is now as tall as its rows, and the child goes on on the next page.
    {"DetailChildRowsPastThePagesFootInColumnsAcross", oPrintedWhole,
     "rows=30 columns=2 across=1 detail=10 sub=detail/child/details/10/0/5/0/0/0/1"},
    {"DetailChildRowsPastThePagesFootInColumnsAcrossMadeAgain", oPagesMadeAgain,
     "rows=30 passes=2 columns=2 across=1 detail=10 sub=detail/child/details/10/0/5/0/0/0/1 moves=n/n/l/p/f/g3/s4,2"},
    {"DetailChildRowsPastThePagesFootInColumnsAcrossPrintedAgain", oPrintedAgain,
     "rows=30 columns=2 across=1 detail=10 title=10 sub=detail/child/details/10/0/5/0/0/0/0 steps=P/Q2/R/P"},
    // ---- handlers that free from pipeline events, value events and their own host ----
    // The report pipeline's OnNext frees the detail band, the detail band's own BeforeGenerate
    // frees it, the footer frees itself in its AfterPrint, the pipeline itself in its OnNext or
    // OnFirst, a child subreport in its OnPrint, the page total variable in its OnCalc.
    {"DetailBandFreedByThePipelinesOnNext", oPrintedAgain, "rows=6 steps=H7/P/P"},
    {"DetailBandFreedByItsBeforeGenerate", oPrintedAgain, "rows=6 steps=H11/P/P"},
    // Across the columns, freed as its second record begins the row's second column: the group
    // header (a child report in it) printed again below the row as if a column began there, over
    // the page and whole on the next, where the group's footer found no room and the run stopped
    // as one that never fits.
    {"DetailBandFreedByItsBeforeGenerateInTheRowsSecondColumn", oPrintedAgain,
     "rows=13 columns=2 title=20 detail=10 footer=9 across=1 ownSetup=1 headerNotLast=1 columnFooter=4 "
     "sub=groupFooter/section/rows/10/0/4/0/0/0/0 sub=groupHeader/child/rows/7/0/10/0/0/0/0 steps=H11/P"},
    {"FooterFreedByItsAfterPrint", oPrintedAgain, "rows=6 footer=5 steps=H12/P/P"},
    {"ReportPipelineFreedByItsOnNext", oPrintedAgain, "rows=6 steps=H9/P/P"},
    // The group kept together finds no room for its second break on page 1 and restarts on page
    // 2: the data moved back to the break's first record fires the masters' OnTraversal, whose
    // handler frees the group. The restart went on reading the group freed; the print goes on
    // without it, and the next print is that of a report without the group.
    {"GroupKeptTogetherFreedByTheTraversalItsRestartFires", oPrintedAgain,
     "page=40 footer=0 group=2 keepTogether=1 steps=H27/P/P"},
    // So a region kept together: the second record's region finds no room on page 1, and the
    // traversal the next page fires frees it before it restarts there. The region is not printed
    // again from what it saved; the print goes on without it, and the next print is that of a
    // report without the region.
    {"RegionKeptTogetherFreedByTheTraversalBeforeItsRestart", oPrintedAgain,
     "page=60 footer=0 region=8 regionKeep=1 regionStretch=1 regionMemo=8 steps=H29/P/P"},
    // The subreport's child report freed while it prints, by a handler its own run fires: its
    // details' OnNext, OnTraversal or OnFirst, its text's OnPrint, its detail band's AfterPrint.
    // The run went on in the freed child report and its engine; it stops, the report goes on with
    // the subreport showing nothing, and the next print is that of a report without the child.
    {"ChildReportFreedByItsDetailsOnNext", oPrintedAgain, "rows=2 sub=detail/child/details/4/0/4/0/0/0/0 steps=H30/P/P"},
    {"SectionChildReportFreedByItsDetailsOnNext", oPrintedAgain, "rows=2 sub=detail/section/details/4/0/4/0/0/0/0 steps=H30/P/P"},
    {"FixedChildReportFreedByItsDetailsOnNext", oPrintedAgain, "rows=2 sub=detail/fixed/details/4/0/8/0/0/0/0 steps=H30/P/P"},
    {"ChildReportFreedByItsDetailsOnTraversal", oPrintedAgain, "rows=3 sub=detail/child/details/4/0/4/0/0/0/0 steps=H31/P/P"},
    {"ChildReportFreedByItsDetailsOnFirst", oPrintedAgain, "rows=3 sub=detail/child/details/4/0/4/0/0/0/0 steps=H32/P/P"},
    {"ChildReportFreedByItsTextsOnPrint", oPrintedAgain, "rows=3 sub=detail/section/details/4/0/4/0/0/0/0 steps=H33/P/P"},
    {"ChildReportFreedByItsDetailBandsAfterPrint", oPrintedAgain, "rows=3 passes=2 sub=detail/child/details/4/0/4/0/0/0/0 steps=H34/P/P"},
    // Its details skip the masters without details: the next print, the child report gone, prints
    // those masters again (the run starts afresh), as a fresh report without it does.
    {"ChildReportOverDetailsSkippingMastersFreedByItsDetailsOnNext", oPrintedAgain,
     "rows=6 sub=detail/child/details/12/0/4/0/0/0/1 steps=H30/P/P"},
    // The page style freed by its own BeforePrint on page 3, by its own AfterPrint on page 4: the
    // print ends without it, and the next print is that of a report without it.
    {"PageStyleFreedByItsBeforePrint", oPrintedAgain, "rows=33 page=70 detail=11 dynamic=0 style=10 steps=H35/P/P"},
    {"PageStyleFreedByItsAfterPrint", oPrintedAgain, "rows=33 page=70 detail=11 dynamic=0 style=10 steps=H36/P/P"},
    // Freed as the detail band starts its second record in the page's next column, the band's
    // section taking pages of its own: the pages after the free read no records moved, as the
    // first pages did, and are no repeats of them; the print ends with what is left.
    {"ReportPipelineFreedByItsOnNextBesideASection", oPrintedAgain,
     "page=51 columns=3 title=10 traverseAll=1 detailOffset=2 columnHeader=4 columnFooter=4 beside=1 "
     "sub=detail/section/rows/2/0/4/0/0/0/0 sub=detail/fixed/details/5/0/8/0/0/0/0 sub=detail/child/rows/5/0/5/0/0/0/0 "
     "steps=H9/P texts=1"},
    {"ReportPipelineFreedByItsOnFirst", oPrintedAgain, "rows=6 steps=H10/P/P"},
    {"ChildSubreportFreedByItsOnPrint", oPrintedAgain, "rows=6 sub=detail/child/rows/3/0/4/0/0/0/0 steps=H13/P/P"},
    // The child freed by its own OnPrint as its band goes on after the section's page, from the
    // child's place: the box below it goes on from the page's top, not as far below it as it
    // stood below the child, past the page's foot.
    {"ChildFreedWhereItsBandGoesOnAfterASectionLeavesTheBoxBelowItAtTheTop", oPrintedAgain,
     "rows=1 page=45 group=1 traverseAll=1 columnFooter=6 sub=detail/child/details/5/0/4/0/0/0/0 sub=detail/section/rows/2/0/4/0/0/0/0 sub=detail/fixed/details/1/0/4/0/0/0/0 steps=H13/P crit=1/0/13/2/15 crit=1/2/10/6/4 crit=0/1/9/3/2 crit=0/3/1/5/8 crit=0/4/0/0/1"},
    // The detail band's AfterPrint frees the child subreport it holds while the two passes count
    // the pages, at a record whose band goes on over the page: the drawing pass made the pages
    // counted before the free again without it, from where they had ended with it.
    {"ChildSubreportFreedByTheDetailsAfterPrintWhileCounting", oPrintedAgain,
     "rows=12 passes=2 detail=5 summary=10 group=2 noReprint=1 sub=detail/child/details/10/0/5/0/0/0/0 steps=H22/P/P"},
    {"ChildSubreportFreedByTheDetailsAfterPrintOnItsSecondRecordWhileCounting", oPrintedAgain,
     "rows=12 page=80 passes=2 detail=5 summary=10 group=2 noReprint=1 pageNo=2 sub=detail/child/details/10/0/5/0/0/0/0 steps=H21/P/P"},
    // The same in a print whose pages are made again from the cache of the print before: the
    // pages after the one the subreport went on went on from the states kept with it.
    {"ChildSubreportFreedByTheDetailsAfterPrintInPagesMadeAgain", oPrintedAgain,
     "rows=9 detail=10 pageNo=0 group=2 newPage=1 emptyEvery=1 childFooter=5 sub=detail/child/rows/19/0/4/0/0/0/0 steps=P/H22/P texts=2"},
    // A detail band of fixed height filling its columns across goes on over the pages for its
    // child, whose rows hold sections: freed by the band's AfterPrint as the band waits for a
    // row's section, the child leaves the band nothing to go on with. The tall calc shifting
    // with its parent, which such a band never prints after its child, is not printed alone on
    // the page the band went on to, cut at its foot, stopping the report as a band that never fits.
    {"ChildFreedByTheDetailsAfterPrintLeavesAFixedBandGoingOnNothing", oPrintedAgain,
     "columns=2 detail=13 dynamic=0 tallCalc=89 emptyEvery=2 across=1 nestedSection=1 sub=detail/child/details/10/0/4/0/0/0/0 "
     "steps=H22/P"},
    // The same band waiting for the page of its section, freed at the end of the page the band
    // began on: the band goes on from the components after the section and is done there. The
    // tall calc shifting with its parent, which the band never prints after its section, is not
    // printed alone on the next page, cut at its foot, stopping the report as a band that never fits.
    {"SectionFreedAtThePageEndLeavesAFixedBandNothingThatShiftsWithItsParent", oPrintedAgain,
     "rows=1 columns=3 header=0 detail=13 footer=8 summary=5 pageNo=0 dynamic=0 summaryCalc=1 group=2 tallCalc=89 "
     "emptyEvery=4 across=1 detailOffset=4 childDetailOffset=2 bareGroupFooter=1 footerNotLast=1 nestedSection=1 "
     "sub=detail/section/none/1/0/5/1/0/0/0 steps=H4/P texts=1"},
    // The same band going on over the pages for its child, next to a shape stretching on every
    // page it runs over: the child, its band's last section, freed by the band's AfterPrint, the
    // page after is made from the state kept with the page before, which names a place past the
    // band's sections. The band is done with its record there, and does not go back to print its
    // shape alone, cut at the page's foot, stopping the report as a band that never fits.
    {"ChildFreedByTheDetailsAfterPrintLeavesTheBandPastItsSections", oPrintedAgain,
     "page=53 columns=2 detail=10 group=1 shape=1 across=1 columnFooter=4 sub=detail/child/details/10/0/10/0/0/0/1 "
     "sub=columnHeader/child/details/11/0/4/0/0/0/0 steps=H22/P"},
    // Objects freed while the two passes draw the pages (the low label, a child subreport, at
    // the end of page 1): the pages after it are counted again without them, and their numbers
    // name the pages that come.
    {"LowLabelFreedAtPage1sEndWhileDrawingRecountsThePagesAfter", oPrintedAgain,
     "rows=14 passes=2 header=5 pageNo=2 detail=6 lowLabel=20 steps=H3/P/P"},
    {"ChildSubreportFreedAtPage1sEndWhileDrawingRecountsThePagesAfter", oPrintedAgain,
     "rows=14 passes=2 header=5 pageNo=2 detail=6 sub=detail/child/rows/3/0/4/0/0/0/0 steps=H4/P/P"},
    // The same where a group numbers its own pages (ResetPageNo), the detail band's AfterPrint
    // freeing the section it holds while the pages are drawn: the pages counted again give the
    // group its count too, the pages after the free name the group's pages that come, not those
    // counted with the section. The section left the cache as it went, so the page the free was
    // on had fewer records stored than the pages before.
    {"SectionFreedByTheDetailsAfterPrintWhileDrawingRecountsTheGroupsPages", oPrintedAgain,
     "rows=5 passes=2 footer=0 pageNo=2 dynamic=0 group=5 newPage=1 resetPageNo=1 columnHeader=4 "
     "sub=detail/section/details/39/0/4/0/0/0/0 steps=H22/P"},
    {"SectionFreedByTheDetailsAfterPrintInColumnsAcrossWhileDrawingRecountsTheGroupsPages", oPrintedAgain,
     "rows=5 passes=2 columns=2 footer=0 pageNo=2 lowLabel=25 group=5 newPage=1 resetPageNo=1 across=1 "
     "bareGroupFooter=1 sub=detail/section/rows/19/0/4/0/0/0/0 steps=P/H21/P"},
    // In columns down the page, the detail band goes on to a page begun bare for its section,
    // which gives it back for the band's low label and waits for the next page; the band's
    // AfterPrint frees the section there. The rest of the column the band took for the section
    // is the group footer's again, and the second column's header stands beside the first's, not
    // as much lower as the header is tall, where the group header reprinted above the footer
    // found no room and stopped the report as a band that never fits.
    {"SectionFreedByTheDetailsAfterPrintOnAPageItGaveBackInColumns", oPrintedAgain,
     "rows=4 page=80 columns=2 header=9 lowLabel=21 shift=1 emptyEvery=3 columnHeader=6 "
     "sub=detail/section/details/10/0/4/0/0/0/0 sub=groupFooter/child/rows/4/0/10/0/0/0/0 "
     "sub=groupHeader/fixed/details/4/0/10/0/0/0/0 steps=H22/P"},
    // A fixed box's own pipeline frees it as page 1 is drawn again from the print before, where
    // an inner group numbering its pages ran on to page 3 with the box: counted again without it,
    // the group ends on page 1, and page 1 names its group's one page, not the three of before.
    {"FixedBoxFreedByItsPipelineWhilePage1IsDrawnAgainEndsItsGroupsCountThere", oPrintedAgain,
     "passes=2 pageNo=2 group=2 traverseAll=1 inner=2 innerNumbers=1 sub=detail/fixed/rows/2/0/5/0/0/0/0 steps=P/H20/P"},
    // A section of the detail band freed by its own pipeline's OnTraversal as it starts, on the
    // page after another section of the band ended: the band goes on as after a section that
    // ended, not as behind one still under way, begun again from its first component on the page
    // after (the record printed twice).
    {"SectionFreedAsItStartsAfterAnotherSectionOfItsBandEnded", oPrintedAgain,
     "rows=1 shift=1 sub=detail/section/rows/5/0/4/0/0/0/0 sub=detail/section/details/10/0/5/0/0/0/0 steps=H20/P"},
    // Freed so on the page begun bare for it, above a fixed box over all its data standing low on
    // the band: the box shows its first row at that page's top and goes on over the next pages
    // at the top too, not as low as it stands on the band below the section gone, past the room
    // the band keeps at the page's foot, where the run stopped as one that never fits.
    {"SectionFreedAsItStartsLeavesTheBoxBelowItRunningOverAtThePagesTop", oPrintedAgain,
     "rows=1 page=45 group=2 traverseAll=1 sectionHostOffset=8 sub=detail/section/rows/5/0/4/0/0/0/0 "
     "sub=detail/fixed/rows/3/0/8/0/0/0/0 steps=H20/P"},
    // The page so given back to the band is one it goes on to: below the page header, the group
    // header printed again heads the box's first row there, as on the pages after it, not the
    // box's row alone under the page header.
    // A print freeing a text after an earlier print freed the group's header: the records go on
    // their groups without a header, as the report then has none.
    {"TextFreedAfterTheGroupHeaderWasFreedByAnEarlierPrint", oPrintedAgain,
     "rows=12 header=0 detail=10 summary=5 group=2 memo=20 emptyEvery=4 second=4 inner=2 detailPosition=18 steps=H2/P/H8/P"},
    {"SectionFreedAsItStartsLeavesItsPageTheGroupHeaderPrintedAgain", oPrintedAgain,
     "rows=2 page=45 group=2 traverseAll=1 sectionHostOffset=8 sub=detail/section/rows/5/0/4/0/0/0/0 "
     "sub=detail/fixed/rows/3/0/8/0/0/0/0 steps=H20/P"},
    // So in two columns, down (the box's rows going on in the next column below the header printed
    // again there) and across.
    {"SectionFreedAsItStartsLeavesItsPageTheGroupHeaderPrintedAgainInColumns", oPrintedAgain,
     "rows=2 page=45 columns=2 group=2 traverseAll=1 sectionHostOffset=8 sub=detail/section/rows/5/0/4/0/0/0/0 "
     "sub=detail/fixed/rows/3/0/8/0/0/0/0 steps=H20/P"},
    {"SectionFreedAsItStartsLeavesItsPageTheGroupHeaderPrintedAgainInColumnsAcross", oPrintedAgain,
     "rows=2 page=45 columns=2 across=1 group=2 traverseAll=1 sectionHostOffset=8 sub=detail/section/rows/5/0/4/0/0/0/0 "
     "sub=detail/fixed/rows/3/0/8/0/0/0/0 steps=H20/P"},
    // A section in the detail band waiting for its fresh page as page 1 ends, freed then (the
    // subreport itself, or the low label above it on the band), or by its own pipeline's
    // OnNext as it starts: the band goes on after the section, or at it, not over again from its
    // first component on a later page (after a page begun bare for a section that never came),
    // and what follows the band comes after it.
    {"SectionWaitingForItsPageFreedAtPage1sEnd", oPrintedAgain,
     "rows=1 detail=10 summary=15 pageNo=2 sub=detail/section/rows/35/0/4/0/0/0/0 steps=H4/P"},
    {"LowLabelAboveASectionWaitingForItsPageFreedAtPage1sEnd", oPrintedAgain,
     "rows=1 header=0 detail=6 lowLabel=28 sub=detail/section/rows/39/0/4/0/0/0/0 steps=H3/P"},
    {"SectionWaitingForItsPageBesideAGroupFooterSectionFreedAtPage1sEnd", oPrintedAgain,
     "rows=1 detail=10 summary=5 group=2 sub=detail/section/none/37/0/4/0/0/0/0 "
     "sub=groupFooter/section/details/12/0/5/0/0/0/0 steps=H4/P"},
    {"SectionFreedByItsOwnPipelinesOnNext", oPrintedAgain,
     "rows=1 title=10 footer=0 pageNo=2 group=2 newPage=1 sub=detail/section/details/12/0/4/0/0/0/0 steps=H8/P"},
    // Freed so while it makes the page of a section in its own rows: that page still moves the
    // report on, and the next section's pages follow, not stopped as a detail that never fits.
    {"SectionFreedByItsOwnPipelinesOnNextOnItsInnerSectionsPage", oPrintedAgain,
     "rows=1 header=0 detail=10 summary=10 group=2 rich=18 ownSetup=1 nestedSection=3 "
     "sub=detail/section/details/4/0/5/0/0/0/1 sub=detail/section/rows/10/0/4/0/0/0/0 steps=H8/P"},
    // Freed so on the page begun bare for it, with a region of its band still to print: the page
    // is the report's own, given its top, and the region prints on it, not refused there and the
    // run stopped as one that never fits.
    {"SectionFreedByItsOwnPipelinesOnNextBeforeARegionOfItsBand", oPrintedAgain,
     "rows=1 page=60 columns=2 footer=9 pageNo=0 group=5 keepTogether=1 pageTotal=1 region=55 regionStretch=1 "
     "regionMemo=5 emptyEvery=2 across=1 noReprint=1 bareGroupFooter=1 sub=detail/section/details/8/0/5/0/0/0/0 steps=H8/P "
     "crit=1/2/8/2/15 crit=1/1/1/5/11 crit=2/4/8/7/11 crit=1/0/12/4/6 crit=1/4/11/4/1 crit=2/0/10/3/10"},
    // A print after prints whose handlers freed the detail band and then the low label: the
    // detail band made by the print in between is the one grown.
    {"DetailGrownAfterItAndTheLowLabelWereFreedByHandlers", oPrintedAgain,
     "rows=1 page=60 passes=2 detail=6 pageNo=0 lowLabel=18 memo=15 shift=1 shape=1 "
     "sub=detail/section/details/20/0/4/0/0/0/0 sub=groupHeader/section/details/11/0/5/0/0/0/0 "
     "sub=groupFooter/child/rows/3/0/10/0/0/0/0 steps=H11/P/R/H3/P/M5/P crit=2/4/2/6/9"},
    // A detail band freed by the pipeline's OnNext while the two passes count: the page asked
    // alone afterwards is a fresh report's.
    {"DetailBandFreedWhileCountingThenPage1Alone", oPrintedAgain,
     "rows=11 passes=2 header=0 detail=13 summary=5 pageNo=2 summaryCalc=1 group=2 emptyEvery=4 across=1 noReprint=1 "
     "detailOffset=2 steps=H7/P/Q1 crit=0/1/3/2/11"},
    // The detail band freed in the drawing pass leaves the group's footer right below the header
    // whose child filled the page: it goes on below the header printed again, as it does below a
    // detail band kept hidden.
    {"DetailBandFreedBelowAHeaderFillingThePageGoesOnAsBelowAHiddenDetail", oPrintedAgain,
     "rows=1 page=120 passes=2 sectionHostOffset=5 sub=groupHeader/child/rows/19/0/5/0/0/0/0 sub=groupHeader/section/rows/10/0/4/0/0/0/0 steps=H16/P"},
    // A group header that begins its group at the page's top (going on below its section's page)
    // fills the page with its child: the footer right below it (the detail band kept hidden) finds
    // room on the next page below the header printed again, and the report prints to its end
    // rather than stopping as one that never fits.
    {"GroupFooterBelowAHeaderWhoseChildFilledThePageGoesOnToItsEnd", oPrintedToItsEnd,
     "rows=1 page=120 sectionHostOffset=5 hiddenDetail=1 sub=groupHeader/child/rows/19/0/5/0/0/0/0 "
     "sub=groupHeader/section/rows/10/0/4/0/0/0/0"},
    // The header's child holds a section in each row: the last row's section ends on the page the
    // header went on to, and the record below the header goes on to the next page, below the
    // header printed again, rather than stopping as one that never fits.
    {"DetailBelowAHeaderWhoseLastRowsSectionEndedThePageGoesOnToItsEnd", oPrintedToItsEnd,
     "rows=1 dynamic=0 group=2 detailOffset=8 nestedSection=1 sub=groupHeader/child/rows/2/0/8/0/0/0/0"},
    // The last row's section prints its rows, the same as every row's section, on a page of its
    // own: the section's print for that row, not the group header printed again alone.
    {"SectionOfTheLastRowOfAGroupHeadersChildIsNoHeaderAgain", oPrintedWhole,
     "rows=1 group=2 bareGroupFooter=1 nestedSection=1 sub=groupHeader/child/rows/3/0/8/0/0/0/0"},
    // So too in a fixed box, where the group header shows a label after its group's value: the
    // last row's section of the second group's box is that group's, not the first group's again.
    {"SectionOfTheLastRowOfAGroupHeadersBoxBelowALabelIsNoHeaderAgain", oPrintedWhole,
     "rows=2 group=1 traverseAll=1 bareGroupFooter=1 nestedSection=1 sub=groupHeader/fixedDrillDown/rows/1/0/4/0/0/0/0 "
     "sub=groupHeader/fixed/rows/1/0/6/0/0/0/0"},
    // The title is all the first page holds (the detail band kept hidden): a section in the
    // summary or the page header below it waits for the next page rather than take the title's
    // page over, where the title would print on no page.
    {"TitleAloneOnItsPageKeptFromTheSummarysSection", oPrintedWhole,
     "rows=1 title=5 header=0 pageNo=0 hiddenDetail=1 sub=summary/section/rows/3/0/4/0/0/0/0"},
    {"TitleAloneOnItsPageKeptFromTheSummarysSectionOverTwoPasses", oPrintedWhole,
     "rows=1 passes=2 title=5 header=0 pageNo=0 hiddenDetail=1 sub=summary/section/rows/3/0/4/0/0/0/0"},
    {"TitleAloneOnItsPageKeptFromThePageHeadersSection", oPrintedWhole,
     "rows=1 title=5 pageNo=0 hiddenDetail=1 sub=header/section/rows/3/0/4/0/0/0/0"},
    {"TitleAloneOnItsPageKeptFromThePageHeadersSectionOverTwoPasses", oPrintedWhole,
     "rows=1 passes=2 title=5 pageNo=0 hiddenDetail=1 sub=header/section/rows/3/0/4/0/0/0/0"},
    // The master pipeline frees itself in its OnNext: the report goes on as a sheet of one outline
    // repeated (AutoStop off, the page style's records turning the pages), the column footer's
    // section taking every other page, as a fresh report without the pipeline does.
    {"MasterPipelineFreedGoesOnAsTheSheetAFreshReportPrints", oPrintedAgain,
     "rows=2 page=60 columns=2 header=25 footer=4 group=1 style=50 autoStop=2 across=1 columnFooter=5 "
     "sub=detail/child/details/3/0/5/0/0/0/0 sub=columnFooter/section/rows/9/0/4/0/0/0/0 steps=H9/P"},
    // The pipeline's OnNext frees the detail band at the second master: nothing asks for the next
    // master, the data ends there and the summary's child, too low on the page, never fits, as in
    // a fresh report over those two masters; the fresh reports over all of them print whole.
    {"DetailBandFreedEndsTheDataWhereTheSummaryNeverFits", oPrintedAgain,
     "rows=12 footer=9 pageNo=0 group=2 second=1 inner=1 innerNumbers=1 sub=summary/child/details/8/0/4/0/102/110/0 "
     "steps=H7/P texts=2"},
    {"PageTotalFreedByItsOnCalc", oPrintedAgain, "rows=6 footer=5 pageTotal=1 steps=H17/P/P"},
    // The page total's OnCalc armed to free the amt text already freed between prints: the pages the
    // report keeps (CachePages) are printed again with the total the print added up.
    {"PageTotalHandlerFindingNothingToFreeWithThePagesKept", oPrintedAgain,
     "rows=1 cachePages=1 footer=9 pageTotal=1 steps=M2/H14/P/P"},
    // A footer child subreport on a list of its own freed by its pipeline's OnNext while its child
    // report runs.
    {"FooterSubreportFreedByItsPipelinesOnNext", oPrintedAgain,
     "rows=12 footer=5 sub=footer/child/rows/4/0/4/0/0/0/0 steps=H8/P/P"},
    // A subreport read from the template, moved to the footer, printed, and its form freed.
    {"SubreportReadBackThenMovedToTheFooter", oPrintedAgain, "rows=6 sub=detail/child/rows/3/0/4/0/0/0/0 steps=S/M9/P/P"},
    // A child shifted below a fixed box, moved to the summary: the print drops the link, and the
    // box keeps its height again, in the report that printed as in the template read from it.
    {"FixedBoxLeftByTheChildMovedToTheSummaryPrintedAfterARead", oPrintedAgain,
     "rows=1 detail=90 footer=4 summary=5 pageNo=2 summaryCalc=1 group=5 keepTogether=1 lookAhead=1 style=20 styleRows=5 "
     "stylePages=1 autoStop=1 memo=8 emptyEvery=4 traverseAll=1 footerNotLast=1 belowBox=1 sub=detail/child/details/3/0/12/0/0/0/0 "
     "sub=detail/fixed/details/3/0/8/0/2/0/0 steps=M10/P/S/P texts=1"},
    // The same child freed at the end of page 1: the box it leaves keeps its height again too.
    {"FixedBoxLeftByTheChildFreedAtThePageEndPrintedAfterARead", oPrintedAgain,
     "rows=1 header=0 detail=90 footer=4 summary=5 pageNo=2 summaryCalc=1 group=5 keepTogether=1 lookAhead=1 style=20 "
     "styleRows=5 stylePages=1 autoStop=1 memo=8 emptyEvery=4 traverseAll=1 footerNotLast=1 belowBox=1 "
     "sub=detail/child/details/3/0/12/0/0/0/0 sub=detail/fixed/details/3/0/8/0/2/0/0 steps=H4/P/S/P texts=1"},
    // A click on an id in the preview whose handler frees the id, frees its band, reads the
    // template again or prints the report again.
    {"ClickFreesTheText", oPagesMadeAgain, "rows=6 moves=c1/n"},
    {"ClickFreesTheTextsBand", oPagesMadeAgain, "rows=6 moves=c2/n"},
    {"ClickReadsTheTemplateAgain", oPagesMadeAgain, "rows=6 moves=c3/n"},
    {"ClickPrintsAgain", oPagesMadeAgain, "rows=6 moves=c4/n"},
    // A second report on the form reads the master alone, where the first one reads its linked
    // details, skipping every master without details (here all of them): printed after the first
    // one, the second skipped for the first one's details and printed no page.
    {"SecondReportOnAMasterTheFirstSkippedWhollyForItsDetails", oPrintedAgain,
     "rows=1 pageTotal=1 region=15 regionStretch=1 shift=1 emptyEvery=1 second=1 sub=detail/child/details/37/0/5/0/0/0/1 "
     "steps=P/O"},
    {"SecondReportOnAMasterTheFirstsSummarySectionSkippedWholly", oPrintedAgain,
     "rows=1 header=0 detail=6 pageNo=0 shift=1 tallCalc=89 emptyEvery=1 second=1 sub=summary/section/details/9/0/4/0/0/0/1 "
     "steps=P/O"},
    // Every master skipped for want of details, the pipelines closed by the program (their
    // datasets stay open) and the report printed twice: the second print, going on with the run
    // that found no records, took the report for one with data once the request had put the
    // report pipeline back where it found it, and printed a page where a fresh report prints none.
    {"PrintedTwiceAfterPipelinesClosedWithEveryMasterSkipped", oPrintedAgain,
     "rows=1 emptyEvery=1 sub=detail/child/details/1/1/4/0/0/0/1 steps=P/C/P/P"},
    {"PrintedTwiceAfterPipelinesClosedWithEveryMasterSkippedForADrillDown", oPrintedAgain,
     "rows=1 detail=6 pageNo=2 pageTotal=1 shift=1 emptyEvery=1 second=3 ownSetup=1 sub=detail/drillDown/details/1/1/4/0/0/0/1 "
     "steps=P/C/P/P texts=2"},
    // Every master skipped for want of the subreport's details, then the subreport's report (or
    // the band holding the subreport) gone, so that the report prints its masters, and a page
    // asked alone: its request put the report pipeline back where the print before had left it,
    // without records, and the print after it, going on with the request's run (which found
    // records), took the report for one without data and printed no page.
    {"PageAloneThenPrintedOnceTheSkippingSubreportsReportWasFreed", oPrintedAgain,
     "emptyEvery=1 sub=detail/section/details/39/0/10/1/0/0/1 steps=P/M3/Q1/P"},
    {"PageAloneThenPrintedOnceTheSkippingSubreportsReportWasFreedTwoPasses", oPrintedAgain,
     "passes=2 emptyEvery=1 sub=detail/section/details/39/0/10/1/0/0/1 steps=P/M3/Q1/P"},
    {"PageAloneThenPrintedOnceAHandlerFreedTheSkippingSubreport", oPrintedAgain,
     "rows=1 emptyEvery=1 sub=detail/section/details/39/0/10/1/0/0/1 steps=H22/P/Q1/P"},
    {"PageAloneThenPrintedOnceAHandlerFreedTheSkippingSubreportsBand", oPrintedAgain,
     "emptyEvery=1 sub=detail/child/details/4/0/5/0/0/0/1 steps=H16/P/Q1/P"},
    {"PrintedTwiceOnceAHandlerFreedTheSkippingSubreportsBandThenPageAlone", oPrintedAgain,
     "rows=6 detail=6 dynamic=0 emptyEvery=1 sub=detail/child/details/4/0/5/0/0/0/1 steps=H16/P/M5/H1/P/P/Q1"},
    // The subreport's child report freed, so that the first report's run opens the subreport's
    // linked details only for the subreport itself; a second report on those details printed
    // after the first one printed again found them where the first left them (without records for
    // its last master) and printed no page.
    {"SecondReportOnDetailsOnlyTheFirstsSubreportOpens", oPrintedAgain,
     "rows=8 header=0 detail=10 footer=0 pageNo=0 second=2 sub=detail/child/details/4/0/10/0/0/0/1 steps=M3/P/O/P/O "
     "crit=0/0/2/2/14 crit=1/1/5/7/9 crit=0/4/2/5/1 crit=1/3/4/0/4 crit=0/1/10/2/14"},
    // A page asked alone makes the detail band a print makes, after the band went in a print.
    {"PageAloneAfterTheDetailBandFreedWhilePrinting", oPrintedAgain,
     "rows=1 header=0 detail=6 summary=5 pageNo=0 summaryCalc=1 shift=1 steps=H11/P/P/Q1"},
    // The detail band a print made for the one freed while printing is the one a later change
    // makes taller, for the page asked alone and the print after it.
    {"DetailBandMadeByAPrintMadeTallerThenPageAlone", oPrintedAgain, "rows=1 summary=5 pageNo=0 steps=H16/P/P/M5/Q1"},
    // Two passes, page 1 asked alone first, then a print whose detail band goes while its last
    // page (a section's page) is drawn: that page kept the count of the report before the free,
    // "2 / 15", the page before it reading "1 / 2".
    {"SectionsLastPageAfterTheDetailBandFreedWhilePrintingCountsTheReportAnew", oPrintedAgain,
     "rows=1 passes=2 footer=0 summary=15 pageNo=2 dynamic=0 summaryCalc=1 group=2 lookAhead=1 style=10 emptyEvery=4 "
     "nestedSection=1 sub=detail/child/rows/7/0/10/0/0/0/0 steps=Q1/H19/P crit=1/4/10/1/1"},
    // Records across two columns, the detail band freed as the row's second record comes: the
    // group bands after that row stand below the first record, on a used page, and go on to the
    // next page instead of stopping the run as bands that never fit.
    {"RowBelowARecordAcrossColumnsAfterTheDetailBandFreed", oPrintedAgain,
     "rows=9 page=50 passes=2 columns=2 title=10 detail=10 group=5 across=1 inner=5 detailPosition=16 steps=H16/P"},
    {"DetailBandMadeByAPrintMadeTallerThenPrinted", oPrintedAgain,
     "rows=5 pageNo=0 region=95 regionKeep=1 regionStretch=1 regionMemo=15 ownSetup=1 childFooter=5 steps=H11/P/P/M5/P"},
    // The report's pipeline freed by its own OnFirst while the pages of the print before are made
    // again: the section of linked details in the summary goes on past the page count known, and
    // those pages are stored (they were made again and again).
    // A footer holding a subreport is as tall as the subreport's place in it: the title leaves
    // the page header no room above it on the first page (the whole print's header check knows).
    {"TitleLeavingTheHeaderNoRoomAboveAFooterHoldingAChild", oPrintedWhole,
     "rows=1 page=60 title=20 footer=0 sub=detail/child/rows/27/0/4/0/0/0/0 sub=footer/child/details/22/0/10/0/0/0/1"},
    // The page style always fits: a box in it cut at the page's foot ends its print there all the
    // same, and its after-print handler runs on every page (here where a group header's empty
    // section gave the page back, and the page style printed inside the header's own print).
    {"PageStyleCutAtThePageFootEndsItsPrintBesideAGroupHeadersEmptySection", oPrintedWhole,
     "rows=8 group=5 sub=detail/drillDown/details/1/0/4/0/0/0/0 sub=pageStyle/fixedDrillDown/details/12/0/4/0/79/87/1 "
     "sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    // A fixed box low on the title makes the title reach down to it: with the footer, it fills the
    // first page, and the page header starts the second (a taller page has it below the title).
    {"TitleReachingDownToItsBoxLeavesTheHeaderNoRoom", oPrintedWhole,
     "rows=2 page=42 sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/child/details/10/0/4/0/0/0/0 sub=title/fixed/details/12/0/5/0/0/0/0"},
    {"TitleReachingDownToItsBoxLeavesTheHeaderRoomBelow", oPrintedWhole,
     "rows=2 page=47 sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/child/details/10/0/4/0/0/0/0 sub=title/fixed/details/12/0/5/0/0/0/0"},
    // The same with a box going over all its data, which may run on over the page: where the
    // title down to its box fills the page's body, no room is kept out of the box for the header,
    // which starts the second page; a taller page has it right below the box.
    {"TitleReachingDownToItsBoxOverAllDataLeavesTheHeaderNoRoom", oPrintedWhole,
     "rows=1 page=60 title=5 traverseAll=1 sub=title/fixed/details/3/0/41/0/0/0/0"},
    {"TitleReachingDownToItsBoxOverAllDataLeavesTheHeaderRoomBelow", oPrintedWhole,
     "rows=1 page=65 title=5 traverseAll=1 sub=title/fixed/details/3/0/41/0/0/0/0"},
    // The detail band freed while a report of two passes, printed again, drew its pages from the
    // count of the print before, on the last page of an inner group that numbers its own pages:
    // the held pages of that part read "1 / 3" and "2 / 3" where the part ended on its second page.
    {"DetailFreedOnTheLastPageOfAGroupNumberingItsPagesInAPrintAgain", oPrintedAgain,
     "passes=2 pageNo=2 group=2 rich=18 inner=2 innerNumbers=1 steps=P/H19/P"},
    // The same where a section in the page footer, or in the column footer, takes the page after
    // the one the band was freed on: the count goes on over the section's page, the report's last,
    // and the part ends there, not on the pages the print before ran on to ("1 / 3" of two pages).
    {"DetailFreedBeforeAFooterSectionsLastPageOfAGroupNumberingItsPagesInAPrintAgain", oPrintedAgain,
     "passes=2 columns=2 pageNo=2 group=5 rich=14 inner=2 innerNumbers=1 sub=footer/section/details/3/0/5/0/0/0/0 steps=P/H19/P"},
    {"DetailFreedBeforeAColumnFooterSectionsLastPageOfAGroupNumberingItsPagesInAPrintAgain", oPrintedAgain,
     "passes=2 columns=2 pageNo=2 group=5 rich=14 inner=2 innerNumbers=1 sub=columnFooter/section/details/3/0/5/0/0/0/0 "
     "steps=P/H19/P"},
    // Records across the columns: the detail band freed by its own record's field as the row's
    // second column starts, beside the first column's record. The group's footer after it found
    // the page taken for a fresh one and was cut at its bottom: the print stopped on a band that
    // never fits where the report prints whole before the free and after it.
    {"DetailFreedInTheSecondColumnOfARowAcrossBeforeTheGroupFooter", oPrintedAgain,
     "rows=2 page=60 passes=2 columns=2 header=9 group=5 across=1 columnHeader=6 detailPosition=14 "
     "sub=title/child/rows/81/0/4/0/0/0/0 sub=detail/child/details/10/0/5/0/0/0/0 steps=H19/P"},
    // A detail band freeing its child report as it goes on over the page, where the pages after
    // it, counted again without the child, stop on a band that never fits: the pages made before
    // go out numbered to the last of them, not with the count the print before ran on to ("1 / 5"
    // of two pages).
    {"DetailFreedBeforeTheRunStopsWhileThePagesAfterAreCountedAgain", oPrintedAgain,
     "rows=1 page=45 passes=2 pageNo=2 group=2 traverseAll=1 sub=detail/child/rows/10/0/4/0/0/0/0 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/fixed/details/7/0/4/0/1/0/0 steps=P/H21/P crit=1/4/4/3/3 "
     "crit=0/3/2/0/9 texts=2"},
    {"ReportPipelineFreedByItsOnFirstBesideASectionInTheSummary", oPrintedAgain,
     "rows=2 sub=summary/section/details/12/0/4/0/0/0/0 steps=P/H10/P"},
    {"ReportPipelineFreedByItsOnNextBesideASectionInTheSummary", oPrintedAgain,
     "rows=1 page=60 passes=2 pageNo=2 dynamic=0 sub=detail/drillDown/rows/4/0/4/0/0/0/0 "
     "sub=summary/section/details/7/0/10/0/0/0/0 steps=P/L/H9/P/S/P/R/H1/Q3"},
    // A detail band going on to a section that found no room where the band began, while another
    // section of the band waits for its fresh page: the child report before the section in the
    // band's order prints after it (it generates later) and the band's texts printed on the page
    // before, so the fresh page is the section's. It waited again, and the bare page was sent
    // empty, without its page header.
    // A detail band whose label found no room at the foot of the page, going on onto the page
    // begun bare for its section: the page became the report's own, the section waited for the
    // next, and there a region standing before the section (taller than the body) printed on the
    // bare page, at its top; the section printed nothing and the page header came over the region.
    // A section over no rows gives its fresh page back to the report in columns across, and the
    // page header printed at that page's top holds a fixed box going on over pages: the header
    // ended the page under the detail band, which went on printing onto it, the next record in
    // the next column, and ended it again (the page went out twice).
    {"SectionOverNoRowsGivingItsPageBackToAHeaderGoingOnInAFixedBoxInColumnsAcross", oPrintedWhole,
     "columns=3 emptyEvery=1 across=1 traverseAll=1 sub=header/fixed/none/3/0/4/0/0/0/0 sub=detail/section/details/4/0/4/0/0/0/0"},
    {"RegionBeforeASectionWaitingASecondPageForItsFreshPage", oPrintedWhole,
     "page=80 lowLabel=26 group=5 region=75 emptyEvery=3 sub=detail/child/details/24/0/5/0/0/0/0 "
     "sub=detail/section/details/10/0/4/0/0/0/1 sub=detail/child/details/10/0/4/0/0/0/0"},
    {"KeptRegionBeforeASectionWaitingASecondPageForItsFreshPageGroupsNotReprinted", oPrintedWhole,
     "rows=8 page=80 title=10 footer=9 pageNo=2 lowLabel=26 group=5 lookAhead=1 pageTotal=1 region=75 regionKeep=1 shift=1 "
     "emptyEvery=3 ownSetup=1 noReprint=1 sub=detail/child/details/24/0/5/0/0/0/0 sub=detail/section/details/10/0/4/0/0/0/1 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=groupFooter/child/rows/3/0/10/0/0/0/0 moves=p/n/r/s2/p/n/g5 "
     "steps=H2/H4/P/Q3 crit=1/4/0/5/8 texts=1"},
    {"SectionOverNoRowsBesideAChildAndASectionInTheDetail", oPrintedWhole,
     "rows=14 page=60 footer=0 summary=15 pageNo=2 summaryCalc=1 shift=1 sub=detail/section/none/3/0/4/1/0/0/0 "
     "sub=detail/child/details/10/0/5/0/0/0/1 sub=detail/section/details/10/0/4/0/0/0/0"},
    // In columns, a group header going on in the next column to its section, which waits for a
    // fresh page there: the loop went on with the detail after it, which printed its record on the
    // page begun bare for the header's section (no page header), and the detail's own section
    // printed before the header's.
    {"GroupHeaderSectionWaitingBesideADetailSectionInColumns", oPrintedWhole,
     "rows=1 page=60 columns=3 title=20 tallCalc=20 childDetailOffset=2 sub=groupFooter/child/rows/12/0/10/0/0/0/0 "
     "sub=detail/section/details/11/0/4/0/0/0/0 sub=groupHeader/section/rows/2/0/4/0/0/0/0"},
    // The page style's own pipeline is set in code, not stored: after the template is read again the
    // program sets it again (else the style's DB text looks its pipeline up where the print before,
    // whose pages it turned, left it), and the style's records start again at the first.
    {"PageStyleRecordAfterTheReportPipelineFreedByItsOnFirst", oPrintedAgain,
     "rows=1 header=0 footer=0 summary=5 style=20 styleRows=2 stylePages=2 autoStop=1 steps=H10/P/S/P"},
    // Two sections in the detail, the first with a stop position and a bottom offset that leave it no
    // room below the title: the second, started there, waited for a fresh page; the first took the
    // next page and the second printed over it (the first's list lost).
    {"SectionWaitingForItsPageBesideASectionThatTookIt", oPrintedWhole,
     "rows=1 page=120 title=20 header=0 detail=6 pageNo=0 sub=detail/section/details/8/0/10/0/68/89/0 "
     "sub=detail/section/details/10/0/5/0/0/0/0"},
    // Across the columns the column footer prints as a row of records starts: on the page the
    // second section waited for, it made the page count as holding content, and the first section
    // (no room below the title) refused it: a page without header or rows.
    {"SectionRefusingAPageHoldingOnlyTheColumnFooterAcross", oPrintedWhole,
     "rows=1 page=60 columns=2 header=9 footer=0 summary=5 across=1 sub=detail/section/details/20/0/5/0/16/46/0 "
     "sub=title/child/details/38/0/4/0/0/0/0 sub=detail/section/rows/9/0/4/0/0/0/0"},
    // A page header whose child runs on over five and eleven pages, the records below its end: the
    // pages of the child moved nothing of the report's own, and the run stopped after page 4 with
    // the never-fits message.
    {"HeaderChildRunningOverFivePagesAboveTheRecords", oPrintedToItsEnd,
     "rows=3 page=60 header=0 detail=4 footer=0 pageNo=0 sub=header/child/rows/45/0/5/0/0/0/0"},
    {"HeaderChildRunningOverElevenPagesAboveTheRecords", oPrintedToItsEnd,
     "rows=3 page=60 header=0 detail=4 footer=0 pageNo=2 sub=header/child/rows/100/0/5/0/0/0/0"},
    // ... and over nine pages, starting again above records whose region never fits below it:
    // the run stops once the child's pages repeat.
    {"RegionNeverFittingBelowAHeaderChildOverNinePagesInColumns", oPrintedWhole,
     "rows=1 page=60 columns=2 header=0 detail=44 footer=0 pageNo=0 group=2 region=40 across=1 "
     "sub=header/child/rows/80/0/5/0/0/0/0"},
    // A section moved to the page footer between prints, a memo shifting below it before: on the
    // second print the footer went on to the section's page with its running position at the
    // page's foot, and the section, waiting for that page of its own, found no room there and
    // printed nothing (a blank page, and one more after it).
    {"SectionMovedToTheFooterPrintedTwiceBesideAMemoThatShiftedBelowIt", oPrintedAgain,
     "rows=1 detail=10 footer=9 shift=1 sub=detail/section/details/35/0/4/0/0/0/0 steps=M9/P/P"},
    // A group kept together begins at the foot of a page a section in the page style took over
    // (in columns), and finds no room on the next page: put back to its start, it copied the page
    // before onto this one (the title printed twice).
    {"KeptGroupBegunOnAPageAPageStyleSectionTookInColumns", oPrintedWhole,
     "rows=1 page=60 columns=2 title=20 footer=9 lowLabel=25 group=5 keepTogether=1 "
     "sub=pageStyle/section/details/5/0/4/0/0/0/0"},
    {"KeptInnerGroupBegunOnAPageAPageStyleSectionTookInColumns", oPrintedWhole,
     "rows=1 page=60 columns=2 title=20 footer=9 lowLabel=20 group=5 inner=2 innerKeep=1 "
     "sub=pageStyle/section/details/5/0/4/0/0/0/0"},
    // A section in the page footer whose stop position and bottom offset leave no room at the
    // footer's place: its rows were never printed, and nothing said so.
    {"SectionInTheFooterWithAStopPositionAboveIt", oPrintedWhole,
     "rows=1 header=0 footer=0 lowLabel=18 style=10 second=2 sub=footer/section/rows/17/0/5/1/8/24/0"},
    {"SectionInTheFooterWithAStopPositionAboveItBelowAKeptRegion", oPrintedWhole,
     "rows=1 detail=93 footer=0 pageNo=2 lowLabel=89 group=1 newPage=1 resetPageNo=1 region=15 regionKeep=1 shift=1 "
     "inner=5 sub=footer/section/rows/7/0/4/1/31/48/0"},
    // A region whose box goes on over the columns around a memo that places nothing new, below a
    // group header and a header child, a fixed box in the footer: every column drew the box again,
    // which the page watch took for progress, and the run never ended.
    {"RegionBoxDrawnAgainInEveryColumnAroundNothingNew", oPrintedWhole,
     "rows=1 page=60 columns=2 group=2 region=15 regionMemo=9 noReprint=1 sub=header/child/none/3/0/4/0/0/0/0 "
     "sub=footer/fixed/details/5/0/10/0/0/0/0"},
    {"RegionBoxDrawnAgainInEveryColumnAroundNothingNewConverted", oConverted,
     "rows=7 page=60 columns=3 cachePages=1 title=5 summary=5 dynamic=0 summaryCalc=1 group=2 keepTogether=1 pageTotal=1 "
     "region=15 regionKeep=1 regionMemo=9 emptyEvery=2 second=3 traverseAll=1 noReprint=1 "
     "sub=header/child/none/12/0/4/0/0/0/0 sub=footer/fixedDrillDown/details/5/0/10/0/0/0/0"},
    // The id opens the drill-down: the click expands its child, whose stop position leaves it no
    // room (the layout expanded stops as its full run does), and prints nothing again.
    {"ClickOnAnIdOpeningADrillDownWithAStopPosition", oPagesMadeAgain,
     "rows=1 footer=0 summary=15 pageNo=0 style=10 stylePages=2 autoStop=2 memo=38 rich=21 shift=1 ownSetup=1 "
     "sub=detail/drillDown/details/33/0/10/0/32/46/0 moves=c4"},
    // Two sections in the page style: the second waited for a page of its own only where the
    // first put content on the page, which the page style never does; it took the first one's page
    // over, and the first one's rows were lost.
    {"TwoSectionsInThePageStyleTheFirstWithAStopPosition", oPrintedWhole,
     "rows=1 header=0 detail=6 pageNo=0 lowLabel=28 style=10 ownSetup=1 sub=pageStyle/section/rows/10/0/5/0/65/83/0 "
     "sub=pageStyle/section/rows/40/0/4/0/0/0/0"},
    {"TwoSectionsInThePageStyleTheFirstNumberingItsPages", oPrintedWhole,
     "rows=1 detail=10 group=5 lookAhead=1 style=10 shift=1 emptyEvery=2 sub=pageStyle/section/rows/10/0/4/1/0/0/0 "
     "sub=pageStyle/section/rows/31/0/4/0/0/0/0"},
    // A link that skips every master leaves the report without data: no page, the page style's
    // section with it.
    {"PageStyleSectionInAReportWhoseLinkSkipsEveryMaster", oPrintedWhole,
     "rows=1 detail=10 footer=9 summary=15 pageNo=2 summaryCalc=1 group=1 lookAhead=1 style=10 shift=2 emptyEvery=1 "
     "second=2 sub=detail/child/details/18/0/4/0/0/0/1 sub=pageStyle/section/rows/40/0/4/0/0/0/0"},
    // A section in the page style on page 2 beside a title going on over pages: the section ended
    // page 2 at once, the title then printed onto the page sent and sent it again, and the pages
    // made again in the preview were a page on from the full run's.
    {"PageStyleSectionOnPage2BesideATitleOverPages", oPrintedWhole,
     "rows=1 header=0 footer=0 pageNo=0 style=20 stylePages=1 memo=40 sub=pageStyle/section/rows/30/0/4/0/0/0/0 "
     "sub=title/drillDown/rows/73/1/10/0/0/0/0"},
    {"PageStyleSectionOnPage2BesideATitleOverPagesMadeAgain", oPagesMadeAgain,
     "rows=1 header=0 footer=0 pageNo=0 style=20 stylePages=1 memo=40 sub=pageStyle/section/rows/30/0/4/0/0/0/0 "
     "sub=title/drillDown/rows/73/1/10/0/0/0/0 moves=g2/n"},
    // A section waiting for a fresh page that prints nothing gives the page back to the report:
    // in columns, the next ones started at the bare page's top, over the page header printed
    // then; and the group headers reprinted over the footers there stood where the header goes.
    {"SectionWithoutRowsInColumnsAcrossGivesItsPageBackBelowTheHeader", oPrintedWhole,
     "rows=2 columns=3 emptyEvery=1 across=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"GroupFooterSectionWithoutRowsInColumnsAcrossGivesItsPageBack", oPrintedWhole,
     "rows=1 columns=2 footer=0 group=2 emptyEvery=1 across=1 sub=groupFooter/section/details/10/0/4/0/0/0/0"},
    {"GroupHeaderSectionWithoutRowsInColumnsGivesItsPageBack", oPrintedWhole,
     "rows=8 columns=3 across=1 emptyEvery=1 group=5 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    // In columns filled top to bottom, the group headers reprinted at the top of the page a
    // section waited for, before the section gave the page back to the report with its header.
    {"GroupHeaderReprintedOnTheBarePageASectionGivesBack", oPrintedWhole,
     "rows=8 columns=2 footer=0 group=2 sub=detail/section/details/10/0/4/0/0/0/0"},
    // The page a section handed over carries the section's footer only, also where a group kept
    // together went back over it (it carried the report's footer too, one over the other).
    {"TitleSectionPageBesideAGroupKeptTogetherWithoutReprint", oPrintedWhole,
     "rows=1 header=0 footer=9 group=2 keepTogether=1 noReprint=1 sub=title/section/details/9/0/10/1/0/0/0"},
    {"GroupFooterSectionPageBesideAGroupKeptTogetherAcross", oPrintedWhole,
     "rows=12 detail=6 footer=9 summary=15 pageNo=0 group=2 keepTogether=1 lookAhead=1 across=1 detailOffset=8 "
     "sub=groupFooter/section/details/3/0/10/1/0/0/1"},
    // A group header reprinted on every page with a child as tall as the page leaves the detail
    // band less room than its texts take: the band, cut at the page bottom, printed its texts on
    // into the page footer; a text that does not fit whole above the cut is cut off, and the run
    // stops on the band that never fits.
    {"DetailBelowAReprintedGroupHeaderWithAChildAsTallAsThePage", oPrintedWhole,
     "rows=1 page=60 header=9 footer=9 dynamic=0 sub=groupHeader/child/rows/3/0/9/0/0/0/0"},
    // A page header whose child runs on over three pages and starts again on the fourth leaves a
    // region in the detail band no room on any page: the pages the header fills alone went by as
    // progress (the group header the lists stopped at still held what it placed pages before), and
    // the run never ended; it stops on the band that never fits.
    {"RegionNeverFittingBelowAHeaderChildOverPagesInColumns", oPrintedWhole,
     "rows=1 page=60 columns=2 header=0 detail=44 footer=0 pageNo=0 group=2 region=40 across=1 "
     "sub=header/child/rows/33/0/5/0/0/0/0"},
    {"RegionNeverFittingBelowAHeaderChildOverPagesWithNewPageGroups", oPrintedWhole,
     "rows=7 page=60 columns=3 header=0 detail=44 footer=0 pageNo=0 group=2 newPage=1 resetPageNo=1 lookAhead=1 "
     "region=55 shift=2 across=1 ownSetup=1 sub=header/child/rows/33/0/5/0/0/0/0 moves=x/n/c3 "
     "steps=S/L/P/H3/C/H4/P crit=1/0/12/5/5 crit=2/0/6/6/4 texts=2"},
    // A section in the page footer without rows gives its page back to the report: working the
    // footer's list left the print at the page's foot, a page header holding a child found no
    // room there and ended the page, and the report sent that page again under the same number.
    {"FooterSectionWithoutRowsGivesItsPageBackBelowAHeaderChild", oPrintedWhole,
     "rows=1 header=0 pageNo=0 emptyEvery=1 sub=header/child/rows/5/0/10/0/0/0/0 sub=footer/section/details/40/0/4/0/0/0/0"},
    {"FooterSectionWithoutRowsGivesItsPageBackBelowAHeaderChildInColumns", oPrintedWhole,
     "rows=8 columns=2 header=0 pageNo=0 emptyEvery=1 sub=header/child/rows/5/0/10/0/0/0/0 "
     "sub=footer/section/details/40/0/4/0/0/0/0"},
    {"FooterSectionWithoutRowsGivesItsPageBackBelowAHeaderChildAcross", oPrintedWhole,
     "rows=1 columns=2 header=0 pageNo=0 rich=27 shift=2 emptyEvery=1 across=1 ownSetup=1 "
     "sub=header/child/details/5/0/10/0/0/0/1 sub=footer/section/details/40/0/4/0/0/0/0"},
    // A group header whose child goes on over the page printed for its group's break: the page is
    // the report's, with content, and the page footer's section waits for the next page (it took
    // the page over and printed over the title and the header's first rows).
    {"FooterSectionAfterAGroupHeaderChildGoingOnBelowTheTitle", oPrintedWhole,
     "rows=1 title=45 header=0 footer=0 sub=footer/section/details/3/0/4/0/0/0/0 sub=groupHeader/child/rows/9/0/8/0/0/0/0"},
    // A child over pages with a section in the page footer: the page's state stored again for the
    // section kept the child's data where its page ended, not at the row backed up to meanwhile
    // (the page's last row printed again after the section's page).
    {"FooterSectionBetweenThePagesOfADetailChild", oPrintedWhole,
     "rows=1 header=0 sub=footer/section/rows/3/0/4/0/0/0/0 sub=detail/child/rows/15/0/8/0/0/0/0"},
    // A region taller than any page, cut at the page bottom with its band, leaves out the texts
    // that do not fit above the cut, as the band does with its own: printed, they ran on into the
    // page footer.
    {"RegionTallerThanThePageCutBelowReprintedGroupHeaders", oPrintedWhole, "rows=1 page=36 footer=9 group=5 region=115 inner=1"},
    {"RegionKeptTogetherTallerThanThePageInColumnsAcrossWithSections", oPrintedWhole,
     "rows=13 page=36 columns=2 title=5 footer=9 pageNo=2 group=5 region=115 regionKeep=1 regionMemo=30 tallCalc=105 "
     "shape=1 emptyEvery=1 across=1 inner=1 innerKeep=1 sub=title/section/rows/70/0/4/0/0/0/0 "
     "sub=detail/section/details/10/0/5/0/0/0/1 sub=detail/section/details/10/0/5/0/0/0/0 "
     "sub=detail/child/rows/2/0/4/0/0/0/0 moves=p/n/g3/f/p steps=P/P/P/P/C/P"},
    // A record printed in the second column of a page is content of the page: the next record,
    // printed by the same run of the detail band, found the column as fresh as it gets, printed
    // its region cut at the column's foot and the record itself on the next page without it.
    {"RegionOfARecordAtTheFootOfTheSecondColumnGoesWithItsRecord", oPrintedWhole, "rows=9 columns=2 header=9 region=8 rich=12"},
    {"RegionNeverFittingBelowAHeaderChildOverPagesReadBack", oReadBack,
     "rows=7 page=60 columns=3 header=0 detail=44 footer=0 pageNo=0 group=2 newPage=1 resetPageNo=1 lookAhead=1 "
     "region=55 shift=2 across=1 ownSetup=1 sub=header/child/rows/33/0/5/0/0/0/0 moves=x/n/c3 "
     "steps=S/L/P/H3/C/H4/P crit=1/0/12/5/5 crit=2/0/6/6/4 texts=2"},
    // ---- a page header left off the last page ----
    // The last page closes up only the room the header took on it, in the second pass as in the
    // first (the rows stay below the top margin, not over the title), none on a section's page
    // the header did not print on, and the header's own commands
    // go with it where a band printing over the page end claimed the new page's commands.
    {"HeaderOffTheLastPageInTwoPasses", oPrintedWhole, "passes=2 headerNotLast=1"},
    {"HeaderOffTheLastPageInTwoPassesBelowATitle", oPrintedWhole, "passes=2 title=10 headerNotLast=1"},
    {"HeaderOffTheLastPageInTwoPassesWithASummary", oPrintedWhole,
     "rows=10 page=60 passes=2 title=20 summary=15 headerNotLast=1"},
    {"HeaderOffTheLastPageAfterADetailSectionOverRows", oPrintedWhole,
     "page=60 headerNotLast=1 sub=detail/section/rows/3/0/4/0/0/0/0"},
    {"HeaderOffTheLastPageAfterADetailSectionOverDetails", oPrintedWhole,
     "rows=6 page=60 headerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"HeaderOffTheLastPageUnderColumnsKeptTogether", oPrintedWhole,
     "rows=6 page=60 columns=2 detail=5 group=2 keepTogether=1 columnHeader=4 headerNotLast=1"},
    // The page style lies behind the page where it is: closing up the header's room leaves it there.
    {"HeaderOffTheLastPageOverAPageStyle", oPrintedWhole,
     "rows=1 footer=0 pageNo=0 style=10 styleRows=2 autoStop=1 memo=26 ownSetup=1 headerNotLast=1"},
    {"HeaderOffTheLastPageMadeAgain", oPagesMadeAgain,
     "rows=8 page=45 title=20 header=4 footer=4 summary=20 headerNotLast=1 moves=l/p/l"},
    {"HeaderOffTheLastPageAfterADetailSectionMadeAgain", oPagesMadeAgain,
     "rows=6 page=60 headerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0 moves=l/p/l/f/l"},
    // ---- a page footer left off the last page ----
    // The footer prints on every page but the report's last: a request that made a later page
    // before an earlier one (the preview on a later page while another device asks for an
    // earlier one) left the earlier as if it were the last, without its footer.
    {"FooterOffTheLastPage", oPrintedWhole, "rows=10 page=45 footerNotLast=1"},
    {"FooterOffTheLastPageInTwoPasses", oPrintedWhole, "rows=10 page=45 passes=2 footerNotLast=1"},
    {"FooterOffTheLastPageWithASummary", oPrintedWhole, "rows=10 page=45 title=10 summary=15 footerNotLast=1"},
    {"FooterOffTheLastPageAfterADetailSection", oPrintedWhole,
     "rows=6 page=60 footerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    // A page of the report's own between the pages of a section in the detail band (the band's
    // low label going on there) carries the footer: the section under way does not make it its own.
    {"FooterOnTheReportsPageBetweenADetailSectionsPages", oPrintedWhole,
     "rows=1 page=80 title=27 header=9 lowLabel=33 rich=2 shift=1 footerNotLast=1 sub=summary/section/details/5/0/4/0/0/0/0 "
     "sub=detail/section/rows/8/0/10/0/0/0/0 sub=groupHeader/child/rows/10/0/5/0/0/0/0 crit=1/0/10/0/15 crit=2/2/12/1/1 "
     "crit=1/0/2/1/1"},
    // The last page leaves the footer's room to the column footer, which moves down to the foot.
    {"FooterOffTheLastPageBelowColumnFooters", oPrintedWhole,
     "rows=13 columns=2 header=0 rich=11 emptyEvery=1 columnHeader=6 footerNotLast=1 columnFooter=4 texts=1"},
    // Also where the last page is the first: the footer never printed, and still kept its room.
    {"FooterOffTheOnlyPageBelowColumnFooters", oPrintedWhole,
     "rows=7 columns=2 detail=10 footer=9 pageNo=0 footerNotLast=1 columnFooter=6"},
    {"FooterOffTheOnlyPageBelowColumnFootersFilledAcross", oPrintedWhole,
     "rows=7 columns=2 detail=10 footer=9 pageNo=0 across=1 footerNotLast=1 columnFooter=6"},
    {"FooterOffTheOnlyPageBelowColumnFootersInTwoPasses", oPrintedWhole,
     "rows=2 page=80 passes=2 columns=3 header=0 detail=6 footer=4 pageNo=0 across=1 footerNotLast=1 columnFooter=6"},
    {"FooterOffTheLastPageAskedForEarlierBesideTheLast", oPagesMadeAgain, "rows=10 page=45 footerNotLast=1 moves=g2/a1"},
    {"FooterOffTheLastPageAskedForEarlierBesideALaterPage", oPagesMadeAgain, "rows=16 page=45 footerNotLast=1 moves=n/a1/g3/a2/f"},
    {"FooterOffTheLastPageAskedForEarlierBesideTheLastInTwoPasses", oPagesMadeAgain,
     "rows=16 page=45 passes=2 footerNotLast=1 moves=g3/a1/p/a1"},
    {"FooterOffTheLastPageAskedForEarlierBesideTheLastWithASummary", oPagesMadeAgain,
     "rows=16 page=45 summary=15 footerNotLast=1 moves=g4/a2/g3/a1"},
    {"FooterOffTheLastPageAskedForEarlierBesideTheLastAfterADetailSection", oPagesMadeAgain,
     "rows=6 page=60 footerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0 moves=g4/a2/g3/a1"},
    // Another device asks for an earlier page than the preview's, in the same request: the earlier
    // page comes first, also where the run stops on the way to the later one, or goes back over
    // sections to reach the earlier.
    {"PageAskedByAnotherDeviceBeforeThePreviewsWhereTheRunStops", oPagesMadeAgain,
     "rows=1 columns=3 title=20 detail=6 summary=5 pageNo=0 second=3 ownSetup=1 traverseAll=1 detailOffset=88 "
     "footerNotLast=1 beside=1 moves=n/a1 crit=0/2/0/6/8"},
    {"PageAskedByAnotherDeviceBeforeThePreviewsAfterSections", oPagesMadeAgain,
     "rows=1 page=45 columns=2 header=0 footer=9 pageTotal=1 style=110 styleRows=4 stylePages=1 autoStop=1 region=8 "
     "regionKeep=1 regionStretch=1 regionMemo=22 shift=2 emptyEvery=4 traverseAll=1 columnHeader=4 footerNotLast=1 "
     "beside=1 fixedBox=15 sub=detail/section/details/10/0/4/0/0/0/0 sub=detail/section/rows/2/0/5/0/0/0/0 "
     "sub=detail/fixed/details/2/0/8/0/2/0/0 moves=g4/a3 texts=1"},
    // Another device asks for a page past the end while the preview shows one: it gets the last
    // page, as it would asking alone.
    {"PageAskedPastTheEndBesideThePreview", oPagesMadeAgain, "rows=10 page=45 moves=l/p/a9"},
    // The expander stands past its column's width: in the second column it begins past the paper,
    // is not drawn, and there is nothing to click there; the drawn one in the first column opens.
    {"ExpanderPastThePaperInTheSecondColumn", oPagesMadeAgain,
     "rows=5 columns=2 header=0 detail=10 keepTogether=1 resetPageNo=1 style=20 styleRows=4 stylePages=2 shape=1 ownSetup=1 "
     "groupHeaderOffset=4 sub=groupHeader/drillDown/details/6/0/4/0/0/0/0 moves=k2 texts=1"},
    // Opened, the printing moves to the second column, its expander past the paper: the pages are
    // the ones a report opened there prints, and no page offers the expander to close it again.
    {"OpenedExpanderMovedPastThePaper", oPagesMadeAgain,
     "rows=13 columns=2 header=0 detail=6 footer=0 pageNo=0 group=1 keepTogether=1 shape=1 traverseAll=1 noReprint=1 "
     "beside=1 nested=1 sub=groupHeader/fixedDrillDown/details/10/0/4/0/0/0/0 moves=k2"},
    // The detail band hidden, group footers follow each other: a footer's child rows are placed
    // before its expander. The first footer clicked open and closed while the second is open
    // shows none of its child's rows, the second's rows standing just after the first expander,
    // in one column or two; nor does the second clicked while the first is open, whose rows go on
    // over the pages past its own expander up to the second's.
    {"GroupFooterClosedBesideTheNextOpenOne", oPagesMadeAgain,
     "rows=3 hiddenDetail=1 sub=groupFooter/drillDown/none/1/0/4/0/0/0/0 moves=d2/k1"},
    {"GroupFooterClosedBesideTheNextOpenOneInColumns", oPagesMadeAgain,
     "rows=3 columns=2 hiddenDetail=1 sub=groupFooter/drillDown/none/1/0/4/0/0/0/0 moves=d2/k1"},
    {"GroupFooterClosedAfterAnOpenOneGoingOverPages", oPagesMadeAgain,
     "rows=3 page=45 hiddenDetail=1 sub=groupFooter/drillDown/rows/12/0/4/0/0/0/0 moves=d1/l/k1"},
    // A drill-down beside a section in the page style: its caption shows on the page the page
    // style began, its child is laid out only once the section's page is done. Opened on the
    // first page and closed again from the caption shown past the section's page, the pages
    // between are made again too, and every later caption opens the printing a fresh report
    // opened by its key shows.
    {"PageStyleDrillDownClosedPastItsSectionsPage", oPagesMadeAgain,
     "rows=2 style=10 region=15 regionMemo=13 sub=pageStyle/drillDown/details/11/0/10/0/0/0/0 "
     "sub=pageStyle/section/rows/26/0/4/0/0/0/0 moves=k1/l/k1"},
    // ---- groups numbering their own pages, groups kept together within groups kept together ----
    // "N / M" in two passes: M is the pages of the page's part. The outer group's footer on a page
    // of its own after the inner group's last footer is numbered on from it: page 1 reads 1 / 2.
    {"InnerGroupNumberingItsPagesOuterFooterOnTheNextPage", oPrintedWhole,
     "rows=2 page=45 passes=2 header=4 detail=7 footer=0 pageNo=2 dynamic=0 group=5 inner=2 innerNumbers=1"},
    // A title that leaves the first group's header no room on page 1 keeps that page a part of its
    // own: 1 / 1, not 1 / 2 as if the group's pages began there.
    {"GroupNumberingItsPagesBelowATitleFillingPage1", oPrintedWhole,
     "rows=1 page=45 passes=2 title=25 pageNo=2 group=2 newPage=1 resetPageNo=1 titlePage=2"},
    {"InnerGroupNumberingItsPagesBelowATitleFillingPage1", oPrintedWhole,
     "rows=3 page=45 passes=2 title=24 pageNo=2 group=5 inner=2 innerNumbers=1 titlePage=2"},
    // ---- column footers ----
    // A section's pages are the section's: the report's column footer stays on the report's own
    // pages, not printed over the section's rows at the foot of its pages.
    {"ColumnFooterNotOnASectionsPages", oPrintedWhole,
     "page=60 columns=2 header=0 footer=10 columnFooter=4 sub=detail/section/details/3/0/12/0/0/0/0"},
    {"ColumnFooterNotOnASectionsPagesAcross", oPrintedWhole,
     "page=60 columns=2 across=1 header=0 footer=10 columnFooter=4 sub=detail/section/rows/3/0/12/0/0/0/0"},
    {"ColumnFooterNotOnASectionsPagesInThreeColumns", oPrintedWhole,
     "rows=4 page=60 columns=3 footer=10 columnFooter=6 sub=detail/section/details/3/0/12/0/0/0/0"},
    {"ColumnFooterNotOnASectionsPagesBesideEmptySections", oPrintedWhole,
     "rows=6 page=60 columns=2 emptyEvery=2 columnHeader=4 columnFooter=4 sub=detail/section/details/3/0/12/0/0/0/0"},
    // A page of the report's own between a detail section's pages (the band's low label going on
    // there) is no section's page: its first column has the column footer, as it has the footer.
    {"ColumnFooterOnTheReportsPageBetweenADetailSectionsPages", oPrintedWhole,
     "rows=1 page=60 columns=2 title=20 header=0 lowLabel=25 group=5 memo=8 detailOffset=8 columnFooter=6 "
     "sub=detail/section/rows/21/0/4/0/0/0/0"},
    {"ColumnFooterOnTheReportsPageBetweenADetailSectionsPagesBelowAGroup", oPrintedWhole,
     "rows=1 page=57 columns=2 title=5 lowLabel=21 group=5 tallCalc=20 inner=1 columnFooter=6 "
     "sub=detail/drillDown/none/5/0/4/0/0/0/0 sub=detail/section/rows/35/0/5/0/0/0/0"},
    // Across the columns the column footer prints as a column starts; a column begun on a page the
    // band's waiting section then takes holds none (its section would start there and go on after
    // the other's pages, the label lost with the page): the summary's page after them has it.
    {"ColumnFooterAcrossNotBegunOnAPageADetailSectionTakes", oPrintedWhole,
     "rows=1 columns=2 summary=5 pageNo=2 group=5 across=1 second=4 ownSetup=1 childDetailOffset=1 bareGroupFooter=1 "
     "footerNotLast=1 columnFooter=5 sub=detail/section/details/8/0/4/0/0/0/0 sub=columnFooter/section/rows/7/0/5/0/0/0/0"},
    // The column footer's section waits for its page while the record's own section, finding
    // nothing to print, comes and goes: the footer's pages still follow the record's page, and
    // the summary's page after them has the footer in its first column.
    {"ColumnFooterSectionAcrossStillWaitsAfterAnEmptyDetailSection", oPrintedWhole,
     "rows=1 columns=2 header=0 detail=89 summary=15 dynamic=0 lowLabel=85 group=5 shift=1 emptyEvery=1 across=1 second=4 "
     "bareGroupFooter=1 headerNotLast=1 columnFooter=6 sub=detail/section/details/8/0/4/0/0/0/0 "
     "sub=columnFooter/section/rows/8/0/4/0/0/0/0 crit=1/4/0/0/3 crit=1/2/2/5/7 crit=2/4/4/4/10 crit=2/4/2/6/3"},
    // Below a title that crowds the first page, a band with no room at the top of the first column
    // finds none in the second, which starts at the same top: it waits for the next page, where
    // the title leaves it room, and does not stop the run as one that never fits.
    {"ColumnHeaderBelowATitleWaitsForTheNextPage", oPrintedToItsEnd,
     "page=45 columns=2 title=20 footer=4 columnHeader=6 columnFooter=6"},
    {"DetailBelowATitleWaitsForTheNextPage", oPrintedToItsEnd,
     "page=45 columns=2 title=20 footer=4 detail=10 dynamic=0 columnFooter=6"},
    {"ColumnHeaderBelowATitleWaitsForTheNextPageInThreeColumns", oPrintedToItsEnd,
     "rows=8 page=45 columns=3 title=20 footer=4 columnHeader=6 columnFooter=6"},
    // A fixed box standing lower on the detail band than the band is high, with a child shifted
    // below it, finds no room below the record's fields: the band goes on from the box's top on
    // the next page, where box and child print, rather than with the box as low on every page and
    // the run stopped as one that never fits (in two passes, below a group header printed again).
    {"BoxBelowTheBandsHeightGoesOnFromItsTop", oPrintedToItsEnd,
     "rows=1 page=30 belowBox=1 sub=detail/child/rows/4/0/5/0/0/0/0 sub=detail/fixed/rows/9/0/5/0/0/0/0"},
    {"BoxBelowTheBandsHeightGoesOnFromItsTopBelowAGroupHeaderInTwoPasses", oPrintedToItsEnd,
     "rows=1 page=45 passes=2 title=20 footer=0 group=2 belowBox=1 sub=footer/section/none/5/0/4/0/0/0/0 "
     "sub=detail/child/rows/4/0/5/0/0/0/0 sub=detail/fixed/rows/9/0/5/0/0/0/0"},
    // A box over all its data, at the page's foot with no room, holds no rows for a master without
    // details, and the child shifted below it none either: nothing of the record waits for the
    // next page, which would hold only the group header printed again.
    {"EmptyBoxAtThePageFootWithAnEmptyChildBelowItTakesNoPage", oPrintedWhole,
     "rows=1 page=65 columns=2 group=2 emptyEvery=1 across=1 traverseAll=1 columnHeader=6 bareGroupFooter=1 columnFooter=4 "
     "belowBox=1 sub=detail/child/details/5/0/4/0/0/0/0 sub=detail/child/details/6/0/10/0/0/0/0 sub=detail/fixed/details/12/0/8/0/2/0/0"},
    // The column footer stands above the page footer as built (a subreport in it makes it taller);
    // across the columns it prints as each row starts, in its column's one place.
    {"ColumnFooterAboveAFooterHoldingAFixedBox", oPrintedWhole,
     "rows=6 columns=2 columnFooter=4 sub=footer/fixed/details/8/0/4/0/0/0/0"},
    {"ColumnFooterAcrossInItsPlaceAsEachRowStarts", oPrintedWhole, "rows=12 columns=3 across=1 summary=15 columnFooter=6"},
    // A page footer that leaves the columns no room below the page header: the header is cut at
    // the top of the room kept for the column footer and the footer (its page number whole above
    // the cut), the column footer prints there, below the cut and not over the header's number,
    // and the run stops on the group header that never fits.
    {"ColumnFooterBelowAPageHeaderCutAtItsRoom", oPrintedWhole,
     "rows=1 page=60 columns=2 newPage=1 columnFooter=4 footer=42 sub=groupHeader/child/rows/1/0/4/0/0/0/0"},
    {"ColumnFooterBelowAPageHeaderCutAtItsRoomAcross", oPrintedWhole,
     "rows=1 page=60 columns=2 across=1 newPage=1 columnFooter=4 footer=42 sub=groupHeader/child/rows/1/0/4/0/0/0/0"},
    {"ColumnFooterBelowATallerPageHeaderCutAtItsRoom", oPrintedWhole,
     "rows=1 page=60 columns=3 header=9 newPage=1 columnFooter=6 footer=36 sub=groupHeader/child/rows/1/0/4/0/0/0/0"},
    // ---- fixed boxes over all their data beside children ----
    // A fixed box going over all its data holds its band at its height; a child beside it whose
    // rows run below that height makes the band as tall as its rows: the next record printed over
    // the child's last row.
    {"ChildBesideAFixedBoxOverAllDataGrowsItsBand", oPrintedWhole,
     "traverseAll=1 beside=1 sub=detail/child/details/1/0/10/0/0/0/0 sub=detail/fixed/rows/1/0/4/0/0/0/0"},
    {"ChildBesideAFixedBoxOverAllDataGrowsItsBandBoxFirst", oPrintedWhole,
     "traverseAll=1 beside=1 sub=detail/fixed/rows/1/0/4/0/0/0/0 sub=detail/child/details/1/0/10/0/0/0/0"},
    {"ChildBesideAFixedBoxOverAllDataGrowsItsBandInColumns", oPrintedWhole,
     "rows=5 columns=2 traverseAll=1 beside=1 sub=detail/child/details/1/0/10/0/0/0/0 sub=detail/fixed/rows/1/0/4/0/0/0/0"},
    {"ChildBesideAFixedBoxOverAllDataGrowsItsStaticBand", oPrintedWhole,
     "dynamic=0 traverseAll=1 beside=1 sub=detail/child/details/1/0/10/0/0/0/0 sub=detail/fixed/rows/1/0/4/0/0/0/0"},
    // A child shifted below a fixed box going over all its data prints with the box, not as a
    // component of the band of its own: its rows below the band's height make the band as tall
    // as they are. The next record printed over the child's last rows.
    {"ChildShiftedBelowAFixedBoxOverAllDataGrowsItsBand", oPrintedWhole,
     "rows=4 traverseAll=1 belowBox=1 fixedBox=12 sub=detail/fixed/details/1/0/4/0/0/0/0 sub=detail/child/details/1/0/4/0/0/0/0"},
    {"ChildShiftedBelowAFixedBoxOverAllDataGrowsItsBandChildFirst", oPrintedWhole,
     "rows=4 traverseAll=1 belowBox=1 fixedBox=12 sub=detail/child/details/1/0/4/0/0/0/0 sub=detail/fixed/details/1/0/4/0/0/0/0"},
    {"ChildShiftedBelowAFixedBoxOverAllDataGrowsItsBandRoomBelowTheBox", oPrintedWhole,
     "rows=4 traverseAll=1 belowBox=1 fixedBox=12 sub=detail/fixed/details/1/0/4/0/2/0/0 "
     "sub=detail/child/details/1/0/4/0/0/0/0"},
    {"ChildShiftedBelowAFixedBoxOverAllDataGrowsItsBandInColumns", oPrintedWhole,
     "rows=5 columns=2 traverseAll=1 belowBox=1 fixedBox=12 sub=detail/fixed/details/1/0/4/0/0/0/0 "
     "sub=detail/child/details/1/0/4/0/0/0/0"},
    {"ChildShiftedBelowAFixedBoxOverAllDataGrowsItsStaticBand", oPrintedWhole,
     "rows=4 dynamic=0 detail=20 traverseAll=1 belowBox=1 fixedBox=12 sub=detail/fixed/details/1/0/4/0/0/0/0 "
     "sub=detail/child/details/1/0/4/0/0/0/0"},
    // A fixed box over all its data that finds no rows, standing below the page's bottom with a
    // child shifted below it: it began there for the child, which went on as the box's, and the
    // box kept its place below the bottom on the next page too. That page held nothing of the
    // record but the group header printed again, and the child's rows followed a page later.
    {"FixedBoxOverNoDataBelowThePageBottomWaitsWithItsShiftedChild", oPrintedWhole,
     "rows=1 page=36 group=2 emptyEvery=1 traverseAll=1 bareGroupFooter=1 belowBox=1 sub=detail/child/rows/2/0/5/0/0/0/0 "
     "sub=detail/fixed/details/6/0/5/0/0/0/0"},
    // A fixed box over all its data kept together, in columns across, that printed rows on an
    // earlier page gave its page up where the page held content, and started again: its first row
    // printed twice.
    {"FixedBoxOverAllDataKeptTogetherAcrossGoesOn", oPrintedWhole,
     "rows=4 page=55 header=0 footer=0 pageNo=0 columns=2 across=1 group=2 noReprint=1 traverseAll=1 fixedKeep=1 fixedBox=12 "
     "sub=detail/fixed/details/10/0/8/0/0/0/0"},
    {"FixedBoxOverAllDataKeptTogetherAcrossGoesOnWithRoomBelow", oPrintedWhole,
     "rows=4 page=55 header=0 footer=0 pageNo=0 columns=2 across=1 group=2 noReprint=1 traverseAll=1 fixedKeep=1 fixedBox=12 "
     "sub=detail/fixed/details/10/0/8/0/2/0/0"},
    {"FixedBoxOverAllDataKeptTogetherAcrossGoesOnBareGroupFooter", oPrintedWhole,
     "rows=6 page=50 header=0 footer=0 pageNo=0 columns=2 across=1 group=2 noReprint=1 bareGroupFooter=1 traverseAll=1 "
     "fixedKeep=1 fixedBox=12 sub=detail/fixed/details/10/0/8/0/0/0/0"},
    // ---- a child below what its band printed, with too little room left ----
    // A child's page is the rest of its parent's page below the subreport. Below the row its band
    // printed above it, a row of the child that found too little room there was taken for one
    // that no later page gives more room, and printed cut there: the child's row inside a fixed
    // box over all its data was lost (its text below the cut), and a record's child below its id
    // stopped the run with the never-fits message, though the next page holds its rows.
    {"ChildOfARowInAFixedBoxOverAllDataCutByTheBoxsEnd", oPrintedWhole,
     "rows=1 page=98 header=0 footer=0 pageNo=0 detail=15 traverseAll=1 fixedBox=5 nested=2 sub=detail/fixed/details/10/0/4/0/0/0/0"},
    {"ChildOfARowInAFixedBoxOverAllDataCutByTheBoxsEndInTwoPasses", oPrintedWhole,
     "rows=1 page=98 passes=2 header=0 footer=0 pageNo=0 detail=15 traverseAll=1 fixedBox=5 nested=2 "
     "sub=detail/fixed/details/10/0/4/0/0/0/0"},
    {"ChildOfARowInAFixedBoxOverAllDataCutByTheBoxsEndInColumns", oPrintedWhole,
     "rows=3 page=98 columns=2 header=0 footer=0 pageNo=0 detail=15 traverseAll=1 fixedBox=5 nested=2 "
     "sub=detail/fixed/details/10/0/4/0/0/0/0"},
    {"ChildOfARowOfAChildCutAtThePageEnd", oPrintedToItsEnd,
     "rows=1 page=20 header=0 footer=0 pageNo=0 nested=1 sub=detail/child/rows/2/0/4/0/0/0/0"},
    {"ChildBelowItsRecordsIdWithTooLittleRoomLeft", oPrintedToItsEnd,
     "rows=1 page=17 header=0 footer=0 pageNo=0 sub=detail/child/rows/2/0/8/0/0/0/0"},
    // A child standing below the page's bottom, under what its band printed there, had not begun:
    // the band went on as if it ran on over pages, and on the next page the child stood as far
    // below the band's top as it was designed, where a page of the same room never held its row
    // (the child's row inside a box over all its data lost after empty pages, a section's run
    // stopped with the never-fits message).
    {"ChildOfARowStandingBelowTheBoxsEnd", oPrintedWhole,
     "rows=1 pageNo=0 traverseAll=1 fixedBox=8 nested=1 sub=detail/fixed/rows/4/0/5/0/0/0/0"},
    {"ChildOfARowStandingBelowTheBoxsEndInTwoPasses", oPrintedWhole,
     "rows=1 passes=2 pageNo=2 traverseAll=1 fixedBox=8 nested=1 sub=detail/fixed/rows/4/0/5/0/0/0/0"},
    {"ChildOfARowStandingBelowTheBoxsEndInColumns", oPrintedWhole,
     "columns=2 pageNo=0 traverseAll=1 fixedBox=8 nested=1 sub=detail/fixed/rows/4/0/5/0/0/0/0"},
    {"ChildOfASectionsRowStandingBelowThePageEnd", oPrintedToItsEnd,
     "rows=1 page=23 header=0 footer=0 pageNo=0 nested=1 sub=detail/section/rows/3/0/5/0/0/0/0"},
    {"ChildOfASectionsRowStandingBelowThePageEndInColumns", oPrintedToItsEnd,
     "rows=1 page=23 columns=2 header=0 footer=0 pageNo=0 nested=1 sub=detail/section/rows/3/0/5/0/0/0/0"},
    // A child refused where it stood, for its own stop position and the room it keeps below, had
    // not begun either: the band went on as if it ran on over pages, the child stood as far below
    // the band's top as it was designed, with no room for a row, and only on the page after that
    // went on from its own top (a page holding nothing but the group header again).
    {"ChildRefusedForItsStopPositionGoesOnFromItsTop", oPrintedWhole,
     "rows=1 columns=2 footer=0 summary=15 group=1 region=15 regionKeep=1 regionStretch=1 shift=1 emptyEvery=4 "
     "across=1 second=4 detailOffset=8 columnHeader=10 bareGroupFooter=1 headerNotLast=1 nestedSection=2 "
     "sub=groupFooter/drillDown/details/7/1/10/0/24/56/0 crit=0/2/1/2/13"},
    // ---- a region cut at the page bottom that shows none of its children ----
    // The header and the reprinted group headers leave the records less room than their region
    // takes, and less than its label at its top: the region printed cut at the page bottom on
    // every page without the label, which never fits there (left out as running on below the
    // cut). The run stops with the never-fits error instead of printing every record without it.
    {"RegionWhoseLabelNeverFitsBelowReprintedGroupHeaders", oPrintedWhole, "page=38 header=9 group=5 region=8 inner=5"},
    {"RegionWhoseLabelNeverFitsBelowReprintedGroupHeadersAcrossAfterATitleSection", oPrintedWhole,
     "rows=4 page=38 columns=2 title=5 header=9 detail=10 group=5 region=8 regionKeep=1 regionStretch=1 memo=39 "
     "emptyEvery=2 across=1 inner=5 innerKeep=1 sub=title/section/rows/48/0/4/0/0/0/0"},
    // ---- a record going on with nothing left to print ----
    // After the record's section pages, the detail goes on to the next page with only a drill-down
    // of no rows left: it placed nothing there, yet took its height and its bottom offset and made
    // the page one with content, so the group footer's section waited for a fresh page and left
    // the page behind holding only the group header printed again.
    {"RecordGoingOnWithNothingLeftLeavesNoPageOfTheGroupHeaderAlone", oPrintedWhole,
     "rows=1 columns=2 header=0 detail=13 footer=0 summary=5 pageNo=2 dynamic=0 group=5 across=1 second=3 noReprint=1 "
     "detailOffset=8 bareGroupFooter=1 sub=detail/drillDown/none/12/0/4/0/0/0/0 sub=detail/section/details/2/0/5/0/0/0/0 "
     "sub=groupFooter/section/details/10/0/4/0/0/0/0 crit=0/2/5/6/2 crit=0/1/7/0/12 crit=2/4/5/1/12 crit=1/1/5/1/7 "
     "crit=1/2/5/1/6 crit=2/1/0/2/7 texts=1"},
    // ---- a page with the start of a group before a page footer's section ----
    // A group header printed for its group's break and stopped at its section (waiting for a
    // fresh page) is content of its page: the page footer's section waits for the next page (it
    // took the page over, and the title, the header and the group's break value went with it).
    {"FooterSectionAfterAGroupHeaderStoppedAtItsSection", oPrintedWhole,
     "title=5 footer=0 sub=footer/section/rows/5/0/4/0/0/0/0 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    {"FooterSectionAfterAGroupHeaderStoppedAtItsSectionInTwoPasses", oPrintedWhole,
     "passes=2 title=5 footer=0 pageNo=2 sub=footer/section/rows/5/0/4/0/0/0/0 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    {"FooterSectionAfterAGroupHeaderStoppedAtItsSectionBesideDetailSections", oPrintedWhole,
     "rows=13 page=80 title=5 detail=6 footer=0 pageNo=0 lowLabel=20 region=15 regionKeep=1 shift=1 "
     "sub=footer/section/rows/5/0/4/0/0/0/0 sub=groupHeader/section/details/10/0/4/0/0/0/0 "
     "sub=detail/section/rows/15/0/4/0/0/0/0 sub=groupFooter/child/rows/5/0/10/0/0/0/0"},
    // ---- below a section that printed nothing ----
    // A section over no rows gives the page it waited for back to the report, which prints its
    // header there; what is placed below the section prints below the header, not over it.
    {"MemoBelowASectionWithoutRowsBelowThePageHeader", oPrintedWhole,
     "rows=1 shift=1 emptyEvery=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"MemoBelowASectionWithoutRowsBelowThePageHeaderAfterRecordsWithRows", oPrintedWhole,
     "rows=3 shift=1 emptyEvery=2 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"MemoBelowASectionWithoutRowsBelowThePageHeaderInTwoPasses", oPrintedWhole,
     "rows=2 passes=2 title=10 shift=1 emptyEvery=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"MemoBelowASectionWithoutRowsBelowThePageHeaderInColumns", oPrintedWhole,
     "rows=4 columns=2 shift=1 emptyEvery=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    // The same with a shape reprinted on the band's pages, a band of fixed height, a region's memo,
    // columns, two passes, and the header left off the last page: what shifts below the section
    // stood over the header at the page's top, and closing up the header's room on the last page
    // then moved it above the top margin.
    {"ShapeAndMemoBelowASectionWithoutRowsBelowThePageHeader", oPrintedWhole,
     "rows=1 shift=1 shape=1 emptyEvery=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"ShapeAndMemoBelowASectionWithoutRowsHeaderOffTheLastPage", oPrintedWhole,
     "rows=1 shift=1 shape=1 emptyEvery=1 headerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"ShapeAndMemoBelowASectionWithoutRowsHeaderOffTheLastPageFixedBand", oPrintedWhole,
     "rows=1 dynamic=0 shift=1 shape=1 emptyEvery=1 headerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"RegionMemoBelowASectionWithoutRowsHeaderOffTheLastPage", oPrintedWhole,
     "rows=1 shift=1 region=8 regionMemo=9 emptyEvery=1 headerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"ShapeAndMemoBelowASectionWithoutRowsHeaderOffTheLastPageAcross", oPrintedWhole,
     "rows=3 columns=2 across=1 shift=1 shape=1 emptyEvery=1 headerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"ShapeAndMemoBelowASectionWithoutRowsHeaderOffTheLastPageInTwoPasses", oPrintedWhole,
     "rows=2 passes=2 title=10 shift=1 shape=1 emptyEvery=1 headerNotLast=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"ShapeAndMemoBelowASectionWithoutRowsHeaderOffTheLastPageKeptRegion", oPrintedWhole,
     "rows=1 summary=5 dynamic=0 summaryCalc=1 group=1 region=8 regionKeep=1 regionMemo=9 shift=1 shape=1 "
     "emptyEvery=1 across=1 columnHeader=6 bareGroupFooter=1 headerNotLast=1 sub=detail/section/details/12/0/5/0/0/0/0 "
     "crit=2/0/7/5/2 crit=0/2/7/2/10 crit=0/2/1/4/2 crit=1/3/6/4/1 crit=2/1/3/6/3 texts=2"},
    {"MemoBelowASectionWithoutRowsHeaderOffTheLastPageBesideHeaderSections", oPrintedWhole,
     "passes=2 columns=2 header=9 detail=10 footer=9 summary=15 summaryCalc=1 group=5 style=10 stylePages=2 "
     "autoStop=1 shift=1 emptyEvery=1 across=1 second=2 sectionHeader=5 headerNotLast=1 "
     "sub=header/section/rows/19/0/10/0/0/0/0 sub=detail/section/details/9/0/5/0/0/0/0 "
     "sub=groupHeader/section/details/8/0/5/0/0/0/0 moves=n/s5,2/f/r/r/n/l steps=O/D/P/L/M1/O/P"},
    {"RegionMemoBelowASectionWithoutRowsHeaderOffTheLastPageInColumnsOverAPageStyle", oPrintedWhole,
     "rows=12 page=60 columns=2 title=5 detail=10 summary=5 pageNo=0 lowLabel=20 summaryCalc=1 group=2 "
     "lookAhead=1 style=10 styleRows=2 stylePages=2 region=15 regionKeep=1 regionMemo=2 shift=1 across=1 "
     "bareGroupFooter=1 headerNotLast=1 sub=detail/section/details/30/0/5/0/0/0/0 "
     "moves=p/f/n/s1/s5,4/f steps=C/M5/Q3/H21/P/S/L/L"},
    // A column header with no room below a title crowding the first page ends its column, the
    // column's footer printed: the group header goes on in the next column, not in the ended one,
    // where its own lack of room would end the column, and print its footer, again. Across the
    // columns, the header's lack of room ends the page: the first column's footer prints on it
    // before it goes, not afterwards onto nothing.
    {"ColumnFooterOnceBelowACrowdingTitle", oPrintedWhole,
     "rows=9 columns=2 title=75 footer=0 group=2 columnHeader=4 columnFooter=6"},
    {"ColumnFooterOnceBelowACrowdingTitleInThreeColumns", oPrintedWhole,
     "rows=9 columns=3 title=75 footer=0 group=2 columnHeader=4 columnFooter=6"},
    {"ColumnFooterBelowACrowdingTitleAcross", oPrintedWhole,
     "rows=9 columns=2 across=1 title=75 footer=0 group=2 columnHeader=4 columnFooter=6"},
    {"ColumnFooterBelowACrowdingTitleAcrossInThreeColumns", oPrintedWhole,
     "rows=9 columns=3 across=1 title=75 footer=0 group=2 columnHeader=4 columnFooter=6"},
    // Across the columns, the first row starts only the first column below the group header: the
    // second column's header still heads its column up in the line of the first one's, and the
    // second record shares the first one's row below the group header.
    {"ColumnHeadersInOneLineAboveAGroupHeaderAcross", oPrintedWhole,
     "rows=2 page=60 columns=2 across=1 group=2 columnHeader=5"},
    // Across the columns, a page full before its first column began keeps its column footer in
    // the first column, as when the records fill the columns top to bottom: below a title that
    // leaves the page header no room, on a title's page of its own, on the pages a header's child
    // runs over, and under a summary alone on its page (with the page footer left off it, the
    // column footer moves down into the footer's room).
    {"ColumnFooterAcrossWhereTheHeaderFindsNoRoomBelowTheTitle", oPrintedWhole,
     "rows=1 page=45 columns=2 title=20 across=1 columnFooter=6"},
    {"ColumnFooterAcrossWhereTheHeaderFindsNoRoomBelowTheTitleInTwoPasses", oPrintedWhole,
     "rows=1 page=45 passes=2 columns=2 title=20 across=1 columnFooter=6"},
    {"ColumnFooterAcrossWhereTheHeaderFindsNoRoomBelowTheTitleInThreeColumns", oPrintedWhole,
     "rows=1 page=45 columns=3 title=20 across=1 columnFooter=6"},
    {"ColumnFooterAcrossOnATitlesOwnPage", oPrintedWhole, "rows=1 columns=2 across=1 title=20 titlePage=1 columnFooter=6"},
    {"ColumnFooterAcrossOnAPageAHeadersChildRunsOver", oPrintedWhole,
     "rows=2 page=60 columns=2 across=1 columnFooter=6 sub=header/child/rows/10/0/4/0/0/0/0"},
    {"ColumnFooterAcrossUnderASummaryAloneOnItsPage", oPrintedWhole,
     "rows=14 page=60 columns=2 across=1 columnFooter=6 footer=8 summary=10"},
    {"ColumnFooterAcrossUnderASummaryAloneOnItsPageWithoutThePageFooter", oPrintedWhole,
     "rows=14 page=60 columns=2 across=1 columnFooter=6 footer=8 footerNotLast=1 summary=10"},
    {"ColumnFooterAcrossUnderASummaryAloneOnItsPageInTwoPasses", oPrintedWhole,
     "rows=14 page=60 passes=2 columns=2 across=1 columnFooter=6 footer=8 footerNotLast=1 summary=10"},
    // Across the columns, a record going on after its section's page with nothing left to print
    // (a child without rows) puts nothing on the page: the next record, printed in the next column
    // by the same run of the detail band, has the page as fresh as it gets and prints there, cut
    // at its foot, instead of being refused and leaving the page holding the group header alone.
    {"RecordAcrossBesideOneThatWentOnWithNothingAfterItsSection", oPrintedWhole,
     "rows=7 columns=2 group=5 region=115 across=1 bareGroupFooter=1 sub=detail/child/details/10/0/4/0/0/0/1 "
     "sub=detail/section/rows/4/0/5/0/0/0/0 sub=groupFooter/section/details/6/0/4/0/0/0/0"},
    {"RecordAcrossBesideOneThatWentOnWithNothingAfterItsSectionInTwoPasses", oPrintedWhole,
     "rows=7 passes=2 columns=2 group=5 region=115 across=1 bareGroupFooter=1 sub=detail/child/details/10/0/4/0/0/0/1 "
     "sub=detail/section/rows/4/0/5/0/0/0/0 sub=groupFooter/section/details/6/0/4/0/0/0/0"},
    {"RecordAcrossBesideOneThatWentOnWithNothingAfterItsSectionInThreeColumns", oPrintedWhole,
     "rows=7 columns=3 group=5 region=115 across=1 bareGroupFooter=1 sub=detail/child/details/10/0/4/0/0/0/1 "
     "sub=detail/section/rows/4/0/5/0/0/0/0 sub=groupFooter/section/details/6/0/4/0/0/0/0"},
    // Across the columns, a record whose section ran to the page's foot and broke its group leaves
    // the data backed up on it for the footers: the next column's header, finding no room there,
    // ends the page, and the next page goes on with the footers, not with that record again (and
    // its section again, page after page, each section page taken for progress).
    {"GroupFootersAfterASectionWhoseNextColumnHeaderEndsThePageAcross", oPrintedWhole,
     "rows=13 page=45 columns=3 header=9 footer=0 group=5 across=1 inner=2 columnHeader=6 columnFooter=6 detail=10 "
     "sub=detail/section/details/6/0/4/0/0/0/0"},
    {"GroupFootersAfterASectionWhoseNextColumnHeaderEndsThePageAcrossInTwoColumns", oPrintedWhole,
     "rows=13 page=45 columns=2 header=9 footer=0 group=5 across=1 inner=2 columnHeader=6 columnFooter=6 detail=10 "
     "sub=detail/section/details/6/0/4/0/0/0/0"},
    {"GroupFootersAfterASectionWhoseNextColumnHeaderEndsThePageAcrossPrintedAgain", oPrintedAgain,
     "rows=13 page=45 columns=3 header=9 footer=0 group=5 across=1 inner=2 columnHeader=6 columnFooter=6 "
     "sub=detail/section/details/6/0/4/0/0/0/0 steps=O/M5/M6/M5/P/S/P"},
    // Columns down, the group's footer finds no room below its record's section and goes on on
    // the next page, where the column header's box over all that record's details runs over the
    // columns and ends the page: the page after goes on with the footer, not with the group's
    // records again (and the box and the section again, page after page).
    {"GroupFooterAfterAColumnHeaderBoxOverAllItsDataEndingThePage", oPrintedWhole,
     "rows=9 columns=2 traverseAll=1 sub=groupFooter/section/details/9/0/4/0/0/0/0 sub=detail/section/rows/4/0/12/0/0/0/0 "
     "sub=columnHeader/fixed/details/1/0/4/0/0/0/1"},
    {"GroupFooterAfterAColumnHeaderBoxOverAllItsDataEndingThePageInThreeColumns", oPrintedWhole,
     "rows=9 columns=3 traverseAll=1 sub=groupFooter/section/details/9/0/4/0/0/0/0 sub=detail/section/rows/4/0/12/0/0/0/0 "
     "sub=columnHeader/fixed/details/1/0/4/0/0/0/0"},
    // ---- a page begun for the footer's section that prints nothing ----
    // A record's section without rows waits for a fresh page; the next page, begun for the page
    // footer's section, is the report's own when that section prints nothing too: it is numbered
    // as one, not "0", while the record's section still waits.
    {"FooterSectionPrintingNothingNumbersThePageBesideAWaitingSection", oPrintedWhole,
     "emptyEvery=1 sub=footer/section/details/29/0/4/0/0/0/0 sub=detail/section/details/12/0/4/0/0/0/0"},
    {"FooterSectionPrintingNothingNumbersThePageOfPagesBesideAWaitingSection", oPrintedWhole,
     "passes=2 pageNo=2 emptyEvery=1 sub=footer/section/details/29/0/4/0/0/0/0 sub=detail/section/details/12/0/4/0/0/0/0"},
    {"FooterSectionPrintingNothingNumbersThePageBesideAWaitingSectionInColumns", oPrintedWhole,
     "rows=4 columns=2 emptyEvery=1 sub=footer/section/details/29/0/4/0/0/0/0 sub=detail/section/details/12/0/4/0/0/0/0"},
    {"FooterSectionPrintingNothingNumbersAGroupsPageBesideAWaitingSection", oPrintedWhole,
     "rows=4 group=2 newPage=1 resetPageNo=1 emptyEvery=1 sub=footer/section/details/29/0/4/0/0/0/0 "
     "sub=detail/section/details/12/0/4/0/0/0/0"},
    {"FooterSectionPrintingNothingNumbersThePageBesideAWaitingGroupHeaderSection", oPrintedWhole,
     "rows=4 group=2 emptyEvery=1 sub=footer/section/details/29/0/4/0/0/0/0 sub=groupHeader/section/details/12/0/4/0/0/0/0"},
    // ---- a component shifting with its parent, placed above the stretching ones ----
    // It prints after the children: a record without details whose low label went on to a page of
    // its own, its section waiting for the next, left it to that next page, where the band went on
    // from the section's top and moved it up above the top margin.
    {"ShiftingCalcAboveTheChildrenGoesOnBelowTheTopMargin", oPrintedWhole,
     "lowLabel=36 group=2 tallCalc=20 shape=1 emptyEvery=3 sub=pageStyle/fixed/details/12/0/10/0/0/0/0 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/section/details/10/0/4/0/0/0/1 sub=detail/child/rows/1/0/4/0/0/0/0"},
    {"ShiftingCalcAboveTheChildrenGoesOnBelowTheTopMarginKeptTogether", oPrintedWhole,
     "lowLabel=36 group=2 keepTogether=1 tallCalc=20 shape=1 emptyEvery=3 sub=pageStyle/fixed/details/12/0/10/0/0/0/0 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/section/details/10/0/4/0/0/0/1 sub=detail/child/rows/1/0/4/0/0/0/0"},
    {"ShiftingCalcAboveTheChildrenGoesOnBelowTheTopMarginAGroupARecord", oPrintedWhole,
     "lowLabel=36 group=1 tallCalc=20 shape=1 emptyEvery=3 sub=pageStyle/fixed/details/12/0/10/0/0/0/0 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/section/details/10/0/4/0/0/0/1 sub=detail/child/rows/1/0/4/0/0/0/0"},
    {"TallerShiftingCalcAboveTheChildrenGoesOnBelowTheTopMargin", oPrintedWhole,
     "lowLabel=36 group=2 tallCalc=30 shape=1 emptyEvery=3 sub=pageStyle/fixed/details/12/0/10/0/0/0/0 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/section/details/10/0/4/0/0/0/1 sub=detail/child/rows/1/0/4/0/0/0/0"},
    {"ShiftingCalcAboveTheChildrenGoesOnBelowTheTopMarginInColumns", oPrintedWhole,
     "columns=2 lowLabel=36 group=2 tallCalc=20 shape=1 emptyEvery=3 sub=pageStyle/fixed/details/12/0/10/0/0/0/0 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=detail/section/details/10/0/4/0/0/0/1 sub=detail/child/rows/1/0/4/0/0/0/0"},
    // Whether a page is the last is known only once it has ended: the header prints at the top
    // of every page and leaves the last one as it ends, so a last page made again where the run
    // stood past its last page (the preview's last page reached by pages made, not drawn), and
    // the second pass, which knows the last page by its number, lay it out as the full run did.
    {"HeaderOffTheLastPageMadeAgainAcrossThreeColumns", oPagesMadeAgain,
     "rows=5 columns=3 lowLabel=14 group=2 region=75 regionStretch=1 regionMemo=22 memo=21 emptyEvery=3 "
     "headerNotLast=1 moves=l texts=1"},
    {"HeaderOffTheLastPageMadeAgainBelowAFixedFooterOverAllData", oPagesMadeAgain,
     "rows=1 page=42 columns=2 pageNo=0 group=5 traverseAll=1 inner=2 innerKeep=1 headerNotLast=1 "
     "sub=footer/fixed/details/11/0/5/0/0/0/1 moves=l crit=0/0/13/1/6 crit=0/2/7/0/1 crit=0/4/12/4/6 "
     "crit=1/0/12/2/3 crit=0/0/5/6/5"},
    {"HeaderOffTheLastPageInTwoPassesAcrossColumnsWithAKeptRegion", oPrintedWhole,
     "rows=1 page=80 passes=2 columns=3 footer=0 summary=15 pageNo=0 dynamic=0 group=5 region=8 regionKeep=1 "
     "regionMemo=8 memo=19 tallCalc=65 emptyEvery=4 across=1 noReprint=1 detailOffset=4 headerNotLast=1"},
    {"HeaderOffTheLastPageInTwoPassesAcrossColumnsOverAPageStyle", oPrintedWhole,
     "rows=1 passes=2 columns=3 footer=0 summary=5 dynamic=0 lowLabel=106 group=5 style=110 autoStop=1 shift=1 "
     "across=1 noReprint=1 detailOffset=8 headerNotLast=1 texts=2"},
    // The group's header is not reprinted and the child's row waits for the next page: the second
    // pass left that page's header out, laid the page out higher up, and the row, the group's
    // footer and a page more than the first pass counted ("3 / 2") went astray.
    {"HeaderOffTheLastPageInTwoPassesOverAChildWithAStopPosition", oPrintedWhole,
     "rows=1 passes=2 columns=2 header=4 pageNo=2 group=2 across=1 noReprint=1 headerNotLast=1 "
     "sub=detail/child/details/10/0/12/0/0/22/0"},
    // A summary's section hands its own page over in place of the page the header printed on:
    // that last page closes up no room of the header's.
    {"HeaderOffTheLastPageASummarySectionTookOver", oPrintedWhole,
     "rows=4 title=10 headerNotLast=1 sub=detail/drillDown/details/10/1/4/0/0/0/0 "
     "sub=summary/section/details/2/0/5/0/0/0/1 crit=1/3/11/4/6 crit=2/2/2/5/11 crit=1/4/5/0/5 "
     "crit=2/1/13/6/10 crit=0/3/11/7/7 crit=1/1/4/6/8 texts=2"},
    // ---- a title on a page of its own before a page footer's section ----
    // The title's page holds the title: the page footer's section waits for the next page rather
    // than take the title's page over (the title was lost, and the section printed again at the
    // next page's end).
    {"FooterSectionAfterATitleOnAPageOfItsOwn", oPrintedWhole, "title=20 footer=0 titlePage=1 sub=footer/section/rows/5/0/4/0/0/0/0"},
    {"FooterSectionAfterATitleOnAPageOfItsOwnInTwoPasses", oPrintedWhole,
     "passes=2 title=20 footer=0 titlePage=1 sub=footer/section/rows/5/0/4/0/0/0/0"},
    {"FooterSectionAfterATitleOnAPageOfItsOwnBesideGroupsNumberingTheirPages", oPrintedWhole,
     "page=120 title=20 header=9 detail=10 footer=0 summary=5 group=2 newPage=1 resetPageNo=1 inner=2 innerNumbers=1 "
     "titlePage=1 sub=footer/section/rows/5/0/4/0/0/0/0 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    // ---- a title filling its page before a page footer's section ----
    // The band after the title finds no room below it: the page ends with the title as all its
    // body, and the page footer's section waits for the next page rather than take the title's
    // page over (the title printed on no page).
    {"FooterSectionAfterATitleFillingItsPage", oPrintedWhole, "rows=1 title=80 footer=0 sub=footer/section/rows/5/0/4/0/0/0/0"},
    {"FooterSectionAfterATitleFillingItsPageInTwoPasses", oPrintedWhole,
     "rows=2 passes=2 pageNo=2 title=80 footer=0 sub=footer/section/rows/5/0/4/0/0/0/0"},
    {"FooterSectionAfterATitleFillingItsPageInColumns", oPrintedWhole,
     "rows=3 columns=3 title=80 footer=0 sub=footer/section/rows/5/0/4/0/0/0/0"},
    {"FooterSectionAfterATitleLeavingNoRoomForTheGroupHeader", oPrintedWhole,
     "rows=1 title=68 footer=0 group=2 sub=footer/section/details/10/0/10/0/0/0/0"},
    {"FooterSectionAfterATitleLeavingNoRoomForTheGroupHeaderInTwoPasses", oPrintedWhole,
     "rows=1 passes=2 pageNo=2 title=68 footer=0 group=2 sub=footer/section/details/10/0/10/0/0/0/0"},
    {"FooterSectionAfterATitleLeavingNoRoomForTheGroupHeaderInColumns", oPrintedWhole,
     "rows=3 columns=2 title=72 footer=0 group=2 sub=footer/section/details/10/0/10/0/0/0/0"},
    {"FooterSectionAfterATitleLeavingNoRoomForTheGroupHeaderAcross", oPrintedWhole,
     "rows=3 columns=2 across=1 title=68 footer=0 group=2 sub=footer/section/details/10/0/10/0/0/0/0"},
    // ---- a title on a page of its own whose child runs over the page ----
    // The title's rows go on over pages below each page's header, the first page's too, before
    // the records' page: its page ended with the first page of rows, without the header, and the
    // rest of the rows printed on no page.
    {"TitleOnAPageOfItsOwnWithAChildOverPages", oPrintedWhole, "rows=1 title=10 titlePage=1 sub=title/child/rows/43/0/4/0/0/0/0"},
    {"TitleOnAPageOfItsOwnWithAChildOverPagesInTwoPasses", oPrintedWhole,
     "rows=2 passes=2 title=10 titlePage=1 pageNo=2 sub=title/child/rows/43/0/4/0/0/0/0"},
    {"TitleOnAPageOfItsOwnWithAChildOverPagesBesideGroupsNumberingTheirPages", oPrintedWhole,
     "rows=1 title=10 pageNo=2 dynamic=0 lowLabel=18 group=5 style=10 styleRows=1 stylePages=1 autoStop=2 rich=15 shift=1 "
     "shape=1 emptyEvery=3 ownSetup=1 inner=2 innerNumbers=1 titlePage=1 sub=title/child/rows/43/0/4/0/0/0/0 texts=2"},
    // ---- a page header nearly as tall as the page ----
    // The report refuses a header of fixed height taller than the page's printable height: it
    // keeps the height it had, and the records print below it. One that is not refused but
    // taller than the room above the footer is cut at the footer, which prints below it.
    {"HeaderTallerThanThePrintableHeightKeepsItsHeight", oPrintedWhole, "rows=11 page=46 header=45"},
    {"HeaderTallerThanThePrintableHeightKeepsItsHeightBelowATitle", oPrintedWhole, "rows=12 page=42 title=10 header=35"},
    {"HeaderTallerThanTheRoomAboveTheFooterCutAtTheFooter", oPrintedWhole, "rows=3 page=46 header=32"},
    // ---- a detail's kept region beside a section and a drill-down box, each refused on the page ----
    // The region kept together and the subreports below it find no room on the first page: the
    // band goes on at the next page's top, and its texts print within the band's place there, not
    // above it over what the page holds before the band.
    {"DetailKeptRegionBesideRefusedChildrenPrintsWithinItsPlaceOnTheNextPage", oPrintedWhole,
     "rows=1 footer=0 dynamic=0 region=75 regionKeep=1 regionMemo=28 rich=3 shape=1 emptyEvery=1 second=2 columnHeader=4 "
     "sub=detail/section/details/6/0/4/0/0/0/0 sub=detail/fixedDrillDown/rows/5/0/4/0/0/0/0 texts=2"},
    {"DetailKeptRegionBesideRefusedChildrenWithRowsOfTheirOwnPrintsWithinItsPlaceOnTheNextPage", oPrintedWhole,
     "rows=1 footer=0 dynamic=0 region=75 regionKeep=1 regionMemo=28 rich=3 shape=1 emptyEvery=1 second=2 columnHeader=4 "
     "nested=3 sub=detail/section/details/6/0/4/0/0/0/0 sub=detail/fixedDrillDown/rows/5/0/4/0/0/0/0 texts=2"},
    // ---- a detail at a print position the page's top has passed ----
    // Two columns down, the header and column headers reach below the detail's print position, a
    // section over no rows in the detail: the page the section waited for was given back, and the
    // detail, placed again below its top, was sent on past the position once more, so the first
    // record and its section began again on every page, without end.
    {"DetailPrintPositionPassedBesideASectionOverNoRowsInColumns", oPrintedWhole,
     "rows=1 page=60 columns=2 header=5 footer=0 columnHeader=6 detailPosition=15 sub=detail/section/rows/0/0/4/0/0/0/0"},
    {"DetailPrintPositionPassedBesideASectionOverNoRowsInColumnsAcross", oPrintedWhole,
     "rows=3 page=60 columns=2 across=1 header=5 footer=0 columnHeader=6 detailPosition=15 "
     "sub=detail/section/rows/0/0/4/0/0/0/0"},
    {"DetailPrintPositionPassedBesideASectionOverNoRowsInTwoPasses", oPrintedWhole,
     "rows=4 page=60 passes=2 columns=2 header=9 columnHeader=4 detailPosition=12 sub=detail/section/rows/0/0/4/0/0/0/0"},
    {"DetailPrintPositionBelowTheHeaderBesideASectionOverNoRows", oPrintedWhole,
     "rows=5 page=60 header=5 detailPosition=20 sub=detail/section/none/0/0/4/0/0/0/0"},
    // A detail going on over pages (its child's rows) passes its print position below the group
    // header reprinted on the next page: it was sent on once more, the page left bare behind the
    // group header.
    {"DetailPrintPositionPassedByAReprintedGroupHeaderWhileTheChildGoesOn", oPrintedWhole,
     "rows=1 page=60 footer=0 summary=5 pageNo=0 lowLabel=19 group=1 pageTotal=1 shift=2 emptyEvery=1 second=1 "
     "bareGroupFooter=1 detailPosition=10 sub=detail/child/rows/12/0/4/0/0/0/0"},
    // The print position passed by the page header and a group header at the page's top: both
    // print again at the next page's top, which passes the position too. Sent on there, the
    // detail left a page holding nothing but the group header (the first page, and a page after
    // a group header reprinted above a record that found no room below the last).
    {"DetailPrintPositionPassedBelowAGroupHeaderAtThePageTop", oPrintedWhole,
     "rows=10 detail=6 dynamic=0 group=2 bareGroupFooter=1 detailPosition=13"},
    // Records across the columns: the row's later records print beside its first at the print
    // position, not above it at the row's top.
    {"DetailPrintPositionAcrossTheColumns", oPrintedWhole,
     "rows=10 columns=2 header=0 detail=10 footer=0 summary=5 lowLabel=48 shift=1 across=1 childDetailOffset=2 "
     "detailPosition=33"},
    {"DetailPrintPositionAcrossThreeColumnsInGroupsKeptTogether", oPrintedWhole,
     "rows=6 columns=3 header=0 detail=10 footer=0 summary=5 dynamic=0 summaryCalc=1 group=2 keepTogether=1 across=1 "
     "second=4 detailOffset=8 detailPosition=20 crit=0/2/4/3/3 crit=1/0/4/4/4 crit=0/3/12/7/12"},
    // ---- a group header's box over all its data, printed again on the group's later pages ----
    // The header printed again on a page the group goes on to started its box's run once more,
    // over the record the group stood on by then: the next record's rows under the group's
    // header, one a page, the rest of the group held off behind them until the run stopped with
    // the never-fits message for the group footer, which fits the next page.
    {"GroupHeaderBoxOverAllDataReprintedRunsToTheReportsEnd", oPrintedToItsEnd,
     "rows=6 page=73 title=15 detail=10 footer=8 pageNo=0 group=2 traverseAll=1 detailOffset=15 "
     "sub=groupHeader/fixed/details/1/0/6/0/0/0/0"},
    {"GroupHeaderBoxOverAllDataReprintedShowsNoOtherRecordsRows", oPrintedWhole,
     "rows=4 page=60 group=2 traverseAll=1 detailOffset=20 sub=groupHeader/fixed/details/1/0/6/0/0/0/0"},
    {"GroupHeaderBoxOverAllDataReprintedShowsNoOtherRecordsRowsInTwoPasses", oPrintedWhole,
     "rows=4 page=60 passes=2 group=2 traverseAll=1 detailOffset=20 sub=groupHeader/fixed/details/1/0/6/0/0/0/0"},
    {"GroupHeaderBoxOverAllDataReprintedShowsNoOtherRecordsRowsInColumns", oPrintedWhole,
     "rows=4 page=60 columns=2 group=2 traverseAll=1 detailOffset=20 sub=groupHeader/fixed/details/1/0/6/0/0/0/0"},
    {"GroupHeaderBoxOverAllDataKeptTogetherReprintedShowsNoOtherRecordsRows", oPrintedWhole,
     "rows=4 page=60 group=2 traverseAll=1 detailOffset=20 fixedKeep=1 sub=groupHeader/fixed/details/1/0/6/0/0/0/0"},
    {"GroupHeaderBoxOverAllDataReprintedInAGroupKeptTogether", oPrintedWhole,
     "rows=4 page=60 group=2 keepTogether=1 traverseAll=1 detailOffset=20 sub=groupHeader/fixed/details/1/0/6/0/0/0/0"},
    {"GroupHeaderBoxOverItsOwnListReprintedShowsItOnceAGroup", oPrintedWhole,
     "rows=4 page=60 group=2 traverseAll=1 detailOffset=20 sub=groupHeader/fixed/rows/2/0/6/0/0/0/0"},
    // In columns the group header's box goes on a row a column (across, a row a page, in the
    // header's row of its own), and the page ended with the loop standing at the detail band,
    // which never printed there: the pages looked alike to the watch over pages, and the run
    // stopped with the never-fits message for the detail band after page 4, the rest of the box's
    // rows and the record never printed.
    {"GroupHeaderBoxOverAllDataGoingOnAcrossTheColumns", oPrintedToItsEnd,
     "rows=1 columns=2 across=1 traverseAll=1 sub=groupHeader/fixed/rows/6/0/10/0/0/0/0"},
    {"GroupHeaderBoxOverAllDataGoingOnDownTheColumns", oPrintedToItsEnd,
     "rows=1 columns=2 traverseAll=1 sub=groupHeader/fixed/rows/14/0/10/0/0/0/0"},
    // The preview shows the last page (it asks for the last page again), then another device asks
    // for page 1: the two requests merged into one that made neither's page for the device.
    {"PageAskedByAnotherDeviceAfterThePreviewsLast", oPagesMadeAgain,
     "rows=1 page=60 footer=8 summary=15 summaryCalc=1 style=10 stylePages=2 autoStop=1 memo=5 footerNotLast=1 moves=l/g2/a1/s1 steps=M1/H4/P/P texts=1"},
    // A section freed from its own pipeline's traversal while the page it printed nothing on is
    // given back and gets its top (the page style's section prints there): the section went on
    // working on itself after it was gone.
    {"SectionFreedFromItsTraversalWhileItsPageGetsItsTop", oPrintedAgain,
     "rows=12 page=80 columns=3 detail=6 summary=15 pageNo=0 dynamic=0 lowLabel=6 summaryCalc=1 "
     "group=5 newPage=1 keepTogether=1 lookAhead=1 style=70 styleRows=3 stylePages=2 autoStop=1 "
     "tallCalc=89 emptyEvery=1 across=1 noReprint=1 sub=header/section/details/39/0/5/0/0/0/1 "
     "sub=detail/child/details/3/0/5/0/0/0/0 sub=pageStyle/section/rows/40/0/4/0/0/0/0 "
     "moves=r/g5/l/g5/f/n/g4/r steps=R/P/H20/P/C/S/P/M8 crit=0/4/12/7/14 crit=2/2/12/5/0 "
     "crit=0/1/9/0/8 crit=0/3/10/4/0 texts=1"},
    // ---- a record with a child below a title that leaves too little room ----
    // The title leaves the one record 7 mm: its child's first row, below the record's id, finds
    // 3 mm. The next page gives the child the whole page, yet the run stopped with the never-fits
    // message before any page, the child taking its page for as fresh as pages get: the record
    // goes on over the next page instead. So in two passes, in columns, open on a click, in a
    // group's header and below a page header; a section in its place (its pages are its own)
    // keeps printing.
    {"ChildBelowATitleThatLeavesTooLittleRoom", oPrintedToItsEnd,
     "rows=1 page=53 title=36 header=0 detail=10 footer=0 sub=detail/child/rows/3/0/4/0/0/0/0"},
    {"ChildBelowATitleThatLeavesTooLittleRoomInABandOfFixedHeight", oPrintedToItsEnd,
     "rows=1 page=53 title=36 header=0 detail=10 footer=0 dynamic=0 sub=detail/child/rows/3/0/4/0/0/0/0"},
    {"ChildBelowATitleThatLeavesTooLittleRoomInTwoPasses", oPrintedToItsEnd,
     "rows=1 page=53 passes=2 title=36 header=0 detail=10 footer=0 sub=detail/child/rows/3/0/4/0/0/0/0"},
    {"ChildBelowATitleThatLeavesTooLittleRoomInColumns", oPrintedToItsEnd,
     "rows=1 page=53 columns=2 title=36 header=0 detail=10 footer=0 sub=detail/child/rows/3/0/4/0/0/0/0"},
    {"DrillDownOpenBelowATitleThatLeavesTooLittleRoom", oPrintedToItsEnd,
     "rows=1 page=53 title=36 header=0 detail=10 footer=0 sub=detail/drillDown/rows/3/1/4/0/0/0/0"},
    {"GroupHeaderChildBelowATitleThatLeavesTooLittleRoom", oPrintedToItsEnd,
     "rows=1 page=53 title=36 header=0 detail=10 footer=0 group=2 sub=groupHeader/child/rows/3/0/4/0/0/0/0"},
    {"ChildBelowATitleAndAPageHeaderThatLeaveTooLittleRoom", oPrintedToItsEnd,
     "rows=1 page=53 title=26 detail=10 sub=detail/child/rows/3/0/4/0/0/0/0"},
    {"SectionBelowATitleThatLeavesTooLittleRoomInColumns", oPrintedToItsEnd,
     "rows=1 page=53 columns=2 title=36 header=0 detail=10 footer=0 sub=detail/section/rows/3/0/4/0/0/0/0"},
    {"ChildBelowATitleThatLeavesTooLittleRoomPaged", oPagesMadeAgain,
     "rows=1 page=53 title=36 header=0 detail=10 footer=0 sub=detail/child/rows/3/0/4/0/0/0/0 moves=n/f/l/f/x"},
    // ---- a detail's section waiting past a page footer's section ----
    // The record's section waits for a fresh page below the title; the page footer's section takes
    // page 2; page 3 is the report's own, where the record's label goes on, and the section waits
    // once more for page 4. Page 3 made again after page 4 (from the last page, or a later one)
    // was the section's page: its wait was not kept with the page's state.
    {"DetailSectionWaitingPastAFooterSectionMadeAgainFromTheLastPage", oPagesMadeAgain,
     "rows=1 title=49 lowLabel=39 sub=footer/section/rows/1/0/4/0/0/0/0 sub=detail/section/rows/1/0/4/0/0/0/0 moves=l/g3"},
    {"DetailSectionWaitingPastAFooterSectionMadeAgainInTwoPasses", oPagesMadeAgain,
     "rows=1 passes=2 title=49 lowLabel=39 sub=footer/section/rows/1/0/4/0/0/0/0 sub=detail/section/rows/1/0/4/0/0/0/0 "
     "moves=g4/g3"},
    {"DetailSectionWaitingPastAFooterSectionBesideAGroupAndASecondReport", oPagesMadeAgain,
     "rows=1 title=49 detail=10 footer=0 lowLabel=39 group=2 second=2 sectionHeader=5 bareGroupFooter=1 "
     "sub=footer/section/rows/7/0/5/1/0/0/0 sub=detail/section/details/10/0/5/0/0/0/1 moves=l/g2/n crit=2/0/11/4/4 "
     "crit=1/1/8/0/10 crit=0/0/12/0/9"},
    // A child kept together in the page style, below the style's label: the page style lies behind
    // every page from the top margin, and no later page gives the child more room. Its first print
    // gave page 1 up (the label taken for something above it on the page), while page 1 made
    // again, or printed again, held the rows (the band measured from where it stood before).
    {"PageStyleChildKeptTogetherOnEveryPage", oPrintedWhole,
     "rows=30 page=75 header=0 footer=0 pageNo=0 style=40 detail=5 childKeep=1 sub=pageStyle/child/rows/24/0/4/0/0/0/0"},
    {"PageStyleChildKeptTogetherPage1MadeAgain", oPagesMadeAgain,
     "rows=2 page=75 header=0 footer=0 pageNo=0 style=40 detail=5 childKeep=1 sub=pageStyle/child/rows/24/0/4/0/0/0/0 "
     "moves=s1"},
    {"PageStyleChildKeptTogetherPrintedAgain", oPrintedAgain,
     "rows=2 page=75 header=0 footer=0 pageNo=0 style=40 detail=5 childKeep=1 sub=pageStyle/child/rows/24/0/4/0/0/0/0 "
     "steps=P/P"},
    {"PageStyleChildKeptTogetherInTwoPasses", oPrintedWhole,
     "rows=20 page=75 passes=2 style=20 childKeep=1 sub=pageStyle/child/rows/8/0/5/0/0/0/0"},
    {"PageStyleChildKeptTogetherInColumns", oPrintedWhole,
     "rows=40 page=75 columns=2 across=1 style=20 childKeep=1 sub=pageStyle/child/rows/24/0/4/0/0/0/0"},
    {"PageStyleChildKeptTogetherBesideASectionInTheDetail", oPrintedWhole,
     "rows=3 page=75 style=40 childKeep=1 sub=pageStyle/child/rows/24/0/4/0/0/0/0 sub=detail/section/rows/20/0/4/0/0/0/0"},
    {"PageStyleChildKeptTogetherBelowAnother", oPrintedWhole,
     "rows=12 page=75 style=40 childKeep=1 sub=pageStyle/child/rows/3/0/4/0/0/0/0 sub=pageStyle/child/rows/24/0/5/0/0/0/0"},
    // A page header's child kept together and taller than what the page leaves below the
    // header's own texts: it does not give the page up for them, which left a page holding
    // nothing but the header's texts before every page of the report (the header going on on the
    // next without them, and starting again on the page after).
    {"HeaderChildKeptTogetherTallerThanThePageGivesNoPageUp", oPrintedWhole,
     "rows=1 childKeep=1 sub=header/child/rows/22/0/4/0/0/0/0"},
    // A page header's child whose stop position, less the room kept below it, ends above its
    // place: that place is as low on every page, and the child never prints there. The run stops
    // as one that never fits; it left a page of the header's own texts, a page of nothing, and
    // then the child's rows moved up over the header's texts, the report's records after them.
    {"HeaderChildStandingBelowItsStopNeverFits", oPrintedWhole,
     "rows=1 sub=detail/drillDown/none/1/0/4/0/0/0/0 sub=header/child/rows/1/0/5/0/48/62/0"},
    // The page footer gives its child the same room on every page, as the page style does: kept
    // together or not, the child prints from its first row on wherever the footer prints.
    {"FooterChildKeptTogetherOnEveryPage", oPrintedWhole, "rows=30 footer=25 childKeep=1 sub=footer/child/rows/4/0/10/0/0/0/0"},
    {"FooterChildKeptTogetherInTwoPasses", oPrintedWhole,
     "rows=30 footer=15 passes=2 childKeep=1 sub=footer/child/rows/4/0/10/0/0/0/0"},
    {"FooterChildKeptTogetherPrintedAgain", oPrintedAgain, "rows=30 footer=15 childKeep=1 sub=footer/child/rows/4/0/10/0/0/0/0 steps=P/P"},
    // A fixed box in the page footer keeping more room below it than the page has below the box
    // is out of space on every page and shows nothing, as a page style's child left no room does;
    // going over all its data it shows what is left above the room it keeps, here less than a row.
    {"FixedBoxInTheFooterKeepingMoreRoomBelowThanThePageHas", oPrintedWhole, "rows=1 sub=footer/fixed/rows/8/0/4/0/55/0/0"},
    {"FixedBoxOverAllItsDataInTheFooterKeepingRoomBelowARow", oPrintedWhole,
     "rows=1 traverseAll=1 sub=footer/fixed/rows/8/0/4/0/2/0/0"},
    // A detail band whose bottom offset leaves it no room on any page, a section behind its ids:
    // on the first page with nothing but the frame the band was cut to nothing, and its section
    // took a fresh page for itself, which the band's top got back for the ids, which found no room
    // there either; two pages of nothing but the frame before the run stopped.
    {"SectionBehindIdsOfADetailThatNeverFitsTakesNoPage", oPrintedWhole,
     "rows=1 page=60 group=2 noReprint=1 detailOffset=46 bareGroupFooter=1 sub=detail/section/details/6/0/4/0/0/0/0"},
    // A group footer's child standing below the footer's top, after the record's section took
    // page 2: the footer went on on page 3 from its top (it had placed nothing), and its child,
    // left too little room for its first row, waited for a later page, which put it no higher;
    // page 3 held nothing but the column headers and the group header again, in both columns.
    {"GroupFooterChildBelowTheFootersTopAfterASectionInColumns", oPrintedWhole,
     "rows=1 page=60 columns=2 header=9 group=1 columnHeader=4 bareGroupFooter=1 sub=detail/section/details/10/0/4/0/0/0/0 "
     "sub=groupFooter/child/rows/5/0/10/0/0/0/0"},
    // The page style's sections start on page 2 beside the page header, which prints there once.
    {"PageStyleSectionsOnAPageOfTheirOwnUnderOneHeader", oPrintedWhole,
     "rows=1 pageTotal=1 style=10 emptyEvery=1 sub=pageStyle/section/rows/4/0/10/1/0/0/0 "
     "sub=pageStyle/section/details/30/0/4/0/0/0/0 crit=1/3/13/7/13 crit=0/2/7/4/5 crit=1/4/7/5/3 crit=1/4/7/0/1"},
    // A child keeping more room below it than the page holds never prints a row. The band going on
    // after the record's section reprinted its frame above the continuation, and went on from the
    // frame's place in the child's part of the band: past the child, whose rows were lost while
    // the run ended as if whole, instead of stopping as a band that never fits.
    {"ChildWithoutRoomLeftBehindWhenTheBandGoesOnAfterItsSection", oPrintedWhole,
     "rows=1 detail=80 group=2 shape=1 sub=detail/child/details/5/0/4/0/88/0/0 sub=detail/child/details/10/0/5/0/0/0/1 "
     "sub=detail/section/rows/2/0/5/0/0/0/0 crit=0/3/3/4/6 crit=1/1/11/3/13 crit=1/1/7/3/11 crit=0/0/11/6/6"},
    // A record at the foot of page 3, its fixed box below the page's bottom and its section
    // waiting: the box went on onto the page begun for the section, gave it the report's top and
    // showed nothing there (its child's page footer leaves the box no room), and the section went
    // on to the next page: page 4 held nothing but the frame.
    {"EmptyFixedBoxLeavesTheSectionItsPage", oPrintedWhole,
     "rows=2 group=2 rich=11 shift=2 tallCalc=10 childFooter=6 bareGroupFooter=1 sub=detail/section/rows/1/0/4/0/0/0/0 "
     "sub=detail/fixed/rows/1/0/5/0/0/0/0"},
    // Columns filled top to bottom, the last record in the second column: the summary, whose child
    // or section runs over the details of a last record that has none, waited for the first column
    // of a fresh page and printed nothing there, leaving a last page that held only its frame.
    {"SummaryChildOverNoRowsAfterTheSecondColumnTakesNoPage", oPrintedWhole,
     "rows=6 page=50 columns=2 group=5 bareGroupFooter=1 sub=summary/child/details/2/0/4/0/0/0/0"},
    {"SummarySectionOverNoRowsAfterTheSecondColumnTakesNoPage", oPrintedWhole,
     "rows=6 page=50 columns=2 group=5 bareGroupFooter=1 sub=summary/section/details/2/0/4/0/0/0/0"},
    // A group header taller than the page, printed again on every page its group goes on to. The
    // record's band came to its section at the foot of the page below the header's end, the room
    // left short of the section's place (or the section standing below the page's bottom, after
    // two children): the band went on to a page of the report's own, the header printed again
    // filled it, and the section took the page after that, which held nothing but the header.
    {"SectionAtThePagesFootBehindATallGroupHeader", oPrintedWhole,
     "rows=1 page=80 header=0 group=1 bareGroupFooter=1 sub=detail/section/rows/3/0/5/0/0/0/0 "
     "sub=groupHeader/child/rows/22/0/5/0/0/0/0"},
    {"SectionBelowThePagesBottomBehindATallGroupHeader", oPrintedWhole,
     "rows=1 page=80 header=0 group=1 bareGroupFooter=1 sub=detail/child/rows/1/0/5/0/0/0/0 sub=detail/child/rows/1/0/5/0/0/0/0 "
     "sub=detail/section/rows/3/0/5/0/0/0/0 sub=groupHeader/child/rows/18/0/5/0/0/0/0"},
    // The second record's texts found no room at the foot of the page the first record's memo
    // ended on, and its section stood below the page's bottom: started there, it had the next page
    // begun bare for it, where the texts printed without the group headers and the band went on
    // over pages until the run stopped as one that never fits.
    {"SectionBelowThePagesBottomBehindTextsRefusedThere", oPrintedToItsEnd,
     "rows=2 page=60 passes=2 title=28 header=9 footer=9 summary=5 pageNo=2 dynamic=0 summaryCalc=1 group=2 memo=36 "
     "ownSetup=1 sectionHeader=5 inner=2 innerNumbers=1 titlePage=2 sub=detail/section/rows/8/0/4/0/0/0/0"},
    // Subreports in the column bands. A section over the details in the column footer of two
    // columns: the page holding the records must come out besides the section's.
    {"SectionInTheColumnFooterKeepsThePagesRecords", oPrintedWhole,
     "rows=4 page=45 columns=2 columnFooter=10 sub=columnFooter/section/details/10/0/4/0/0/0/0"},
    // The same filled across: the footer prints as each record's column starts, and its section
    // follows the page of the record it stands on, not taking that page over in the record's place.
    {"SectionInTheColumnFooterAcrossKeepsEachRecord", oPrintedWhole,
     "rows=2 page=45 columns=2 across=1 columnFooter=10 sub=columnFooter/section/details/3/0/4/0/0/0/0"},
    // Across with a group: the record that breaks its group ends the page for its column footer's
    // section, and the group's footers go on after the section's pages, in a column of their own.
    {"SectionInTheColumnFooterAcrossBeforeTheGroupsFooters", oPrintedWhole,
     "page=60 columns=3 group=2 across=1 columnFooter=6 sub=columnFooter/section/details/12/0/5/0/0/0/0"},
    // The page after the section's pages goes on with the group's footers: the footer printed as its
    // first column starts begins the section again, and the next group's first record follows in
    // that column. The section waits for the page's end, after that record: the next column's
    // footer must not find the page fresh and hand it over to the section, the group's footer and
    // the record under it. One record to a group, and groups of two over three columns.
    {"SectionInTheColumnFooterAcrossWaitsOverTheGroupsFooters", oPrintedWhole,
     "columns=2 group=1 across=1 sub=columnFooter/section/details/1/0/4/0/0/0/0"},
    {"SectionInTheColumnFooterAcrossWaitsOverTheGroupsFootersInThreeColumns", oPrintedWhole,
     "rows=10 columns=3 group=2 across=1 sub=columnFooter/section/details/5/0/4/0/0/0/0"},
    // The last record's column footer begins its section on a fresh page, and the section prints
    // nothing (the record has no details): the page is the report's own and its last, with the
    // column footer at its foot as on every page of the report's, not its page footer alone.
    {"ColumnFootersSectionOfNothingLeavesTheLastPageItsColumnFooter", oPrintedWhole,
     "rows=2 columns=2 group=1 emptyEvery=2 across=1 columnFooter=10 sub=columnFooter/section/details/6/0/4/0/0/0/0"},
    // A record whose group ends waits behind its column footer's section: the group's footer of no
    // height, printed after the section's pages below the group header printed again, placed
    // nothing there. Counted as content, it made the next group's header (starting a new page, or
    // kept together with a record that does not fit below it) break that page, which held nothing
    // but the group header again.
    {"BareGroupFooterAfterTheColumnFootersSectionLeavesThePageToTheNextGroup", oPrintedWhole,
     "rows=2 columns=2 group=1 newPage=1 across=1 bareGroupFooter=1 sub=columnFooter/section/rows/1/0/4/0/0/0/0"},
    {"BareGroupFooterAfterTheColumnFootersSectionLeavesThePageToTheNextKeptGroup", oPrintedWhole,
     "rows=2 columns=2 detail=80 group=1 keepTogether=1 across=1 bareGroupFooter=1 sub=columnFooter/section/rows/1/0/4/0/0/0/0"},
    // Without a page footer the page the section waits behind ends with room below its record: the
    // records after it print after the section's pages, not onto the page sent already.
    {"SectionInTheColumnFooterAcrossWaitsOnAPageWithoutAFooter", oPrintedWhole,
     "columns=2 footer=0 across=1 sub=columnFooter/section/details/3/0/4/0/0/0/0"},
    // A record's section going on below its rows holds the column footer back as the page starts;
    // the footer prints as the next column starts, and its section finds the page taken and waits.
    // The page ends there: the next column's footer must not print that section in place, over the
    // records and the group's bands below it.
    {"SectionInTheColumnFooterHeldBackAcrossWaitsForTheNextPage", oPrintedWhole,
     "rows=6 columns=2 header=0 group=1 shift=1 across=1 sub=detail/section/rows/1/0/4/0/0/0/0 "
     "sub=columnFooter/section/details/3/0/4/0/0/0/0"},
    // A child in the column footer, over more rows than the band holds, in two passes: its rows
    // stay in the column footer's room, none over the page footer below it.
    {"ChildInTheColumnFooterStaysAboveThePageFooter", oPrintedWhole,
     "rows=8 page=55 passes=2 pageNo=2 columns=2 columnFooter=10 sub=columnFooter/child/details/10/0/4/0/0/0/0"},
    // A child in the column footer makes the band taller than its label: below a title, the page
    // header finds no room above it on the first page and goes on to the next with the record.
    {"ChildInTheColumnFooterLeavesTheHeaderNoRoomBelowTheTitle", oPrintedWhole,
     "rows=1 page=45 columns=2 title=10 header=9 footer=9 columnFooter=5 sub=columnFooter/child/details/5/0/4/0/0/0/0"},
    // A fixed box over all its data in the column footer, beside groups and a summary: every page
    // of the report's own keeps the column footer's label with the box, the summary's too.
    {"FixedBoxOverAllItsDataInTheColumnFooterKeepsTheBandsLabel", oPrintedWhole,
     "rows=11 columns=2 summary=15 group=2 traverseAll=1 columnFooter=4 sub=columnFooter/fixed/rows/6/0/4/0/0/0/0"},
    // A fixed box in the column footer whose child report has a page footer as tall as the box:
    // that footer fills the box, inside the column footer's room.
    {"FixedBoxInTheColumnFooterFilledByItsChildsFooter", oPrintedWhole,
     "columns=3 childFooter=5 columnFooter=10 sub=columnFooter/fixed/rows/1/0/5/0/0/0/0"},
    // A section in the column footer takes the last page, where the page footer does not print:
    // the column footer going down into that footer's room leaves the section's rows and its own
    // footer where the section put them, on the page's body.
    {"SectionInTheColumnFooterOnTheLastPageWithoutTheFooter", oPrintedWhole,
     "rows=1 columns=2 detail=90 pageNo=0 group=5 footerNotLast=1 columnFooter=6 sub=columnFooter/section/details/7/0/5/0/0/0/0"},
    // A section in the column footer and one in the page footer both wait below the summary on the
    // report's last page: the pages of the one follow those of the other, and the run ends after
    // them, not with the summary printed again on a page of the report's between them.
    {"SectionsInTheColumnFooterAndThePageFooterBothFollowTheLastPage", oPrintedWhole,
     "rows=1 columns=2 summary=15 columnFooter=6 sub=footer/section/details/2/0/5/0/0/0/0 "
     "sub=columnFooter/section/details/2/0/5/0/0/0/0"},
    {"SectionsInTheColumnFooterAndThePageFooterBothFollowTheLastPageAcross", oPrintedWhole,
     "rows=1 columns=2 footer=0 across=1 columnFooter=4 sub=footer/section/none/2/0/10/0/40/100/0 "
     "sub=summary/fixed/details/18/0/5/0/0/0/0 sub=columnFooter/section/rows/2/0/4/0/0/0/0"},
    // The page footer's section over the last master's details and the column footer's over rows
    // of their own both wait on the report's last page: each prints its rows on a page of its own
    // and the run ends after both. A section with no rows for the last master (a list of none)
    // waits for no page, and the other's pages still follow.
    {"SectionsInThePageFooterOverTheLastMasterAndTheColumnFooterBothPrint", oPrintedWhole,
     "rows=3 columns=2 columnFooter=6 lastOnly=1 sub=footer/section/details/2/0/4/0/0/0/0 "
     "sub=columnFooter/section/rows/2/0/4/0/0/0/0"},
    {"SectionInThePageFooterOverNoRowsLeavesTheColumnFootersSectionItsPage", oPrintedWhole,
     "rows=1 columns=2 columnFooter=6 sub=footer/section/rows/0/0/4/0/0/0/0 sub=columnFooter/section/rows/2/0/4/0/0/0/0"},
    // Records whose rich texts go on down the columns below a column header with a section: a
    // record starts a thousandth of a millimetre less than its texts' height above the column
    // footer, and its texts end that thousandth into it, the page bottom's tolerance.
    {"TextsEndAtTheColumnFooterWithinThePageBottomsTolerance", oPrintedWhole,
     "rows=8 columns=3 header=0 footer=9 rich=10 columnFooter=6 sub=columnHeader/section/rows/1/0/4/0/0/0/0"},
    // A child in the column header, columns filled across: the first column's header grows with
    // the child's rows, the second's does not. The row's records both start below the taller one,
    // at one height.
    {"ChildInTheColumnHeaderAcrossKeepsTheRowAtOneHeight", oPrintedWhole,
     "rows=12 columns=2 header=0 footer=0 across=1 columnHeader=6 sub=detail/child/details/23/0/10/0/0/0/0 "
     "sub=columnHeader/child/details/7/0/4/0/0/0/0"},
    // The same, the third column's header the tallest, below a group header's row: the records
    // of the row's first two columns are out already; the third's starts below its own header,
    // not over its child's last rows.
    {"ChildInTheColumnHeaderAcrossTallerInALaterColumn", oPrintedWhole,
     "columns=3 group=5 across=1 sub=columnHeader/child/details/9/0/4/0/0/0/0"},
    // A section in the column header prints once, on the first page that reaches it, as one in the
    // page header does: started again at every column's top, it took every page after its own
    // pages over before any record printed, and the run stopped with a band that never fits.
    {"SectionInTheColumnHeaderPrintsOnceAndTheRecordsFollow", oPrintedToItsEnd,
     "columns=3 sub=columnHeader/section/rows/5/0/5/0/0/0/0"},
    {"SectionInTheColumnHeaderAcrossPrintsOnceAndTheGroupsFollow", oPrintedToItsEnd,
     "columns=2 across=1 group=2 sub=columnHeader/section/rows/5/0/5/0/0/0/0"},
    {"SectionInTheColumnHeaderOverDetailsPrintsOnceInTwoPasses", oPrintedToItsEnd,
     "rows=12 passes=2 pageNo=2 columns=2 across=1 columnHeader=6 sub=columnHeader/section/details/3/0/5/0/0/0/0"},
    // A group header printed again with a child taller than the page leaves the same few
    // millimetres below it on every page: the record's texts, at the top of a band that grows
    // with its memo, find no room there on any page, and the run stops as one that never fits
    // where they are refused first on such a page. Refused page after page while the memo went
    // on a line at a time, they held the group's end off for a hundred pages and more of the
    // group header again before the run stopped after all, the group footer's section unprinted.
    {"RecordTextsBelowAGroupHeaderFillingEveryPageNeverFit", oPrintedWhole,
     "rows=1 page=80 header=40 footer=0 group=5 memo=1 bareGroupFooter=1 sub=groupFooter/section/details/5/0/4/0/0/0/0 "
     "sub=groupHeader/child/rows/10/0/9/0/0/0/0"},
    // A section whose child report keeps a page of its own taller than the report's: the section's
    // pages are the child's, and the report's next record (in the detail), or the group's records,
    // footer and next group (in a group's header or footer) go on on a page of the report's own,
    // not in the room the taller page leaves below the section's last rows.
    {"SectionOnATallerPageOfItsOwnInTheDetail", oPrintedWhole,
     "page=70 ownSetup=1 sectionPage=150 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"SectionOnATallerPageOfItsOwnInAGroupHeader", oPrintedWhole,
     "rows=4 page=70 group=2 ownSetup=1 sectionPage=150 sub=groupHeader/section/details/10/0/4/0/0/0/0"},
    {"SectionOnATallerPageOfItsOwnInAGroupFooter", oPrintedWhole,
     "rows=4 page=70 group=2 ownSetup=1 sectionPage=150 sub=groupFooter/section/details/10/0/4/0/0/0/0"},
    // A section's first page of two asked alone, then an earlier page made again: the masters
    // without rows there try their sections in place, each starting its child report afresh. Gone
    // on with the run the section's first page left, the first of them printed that run's rows in
    // place, and the masters after it went to a page of their own, lost from the page asked.
    {"SectionsWithoutRowsOnAPageMadeAfterAnotherSectionsFirstPage", oPrintedAgain,
     "rows=4 page=35 lastOnly=1 sub=detail/section/details/10/0/10/0/0/0/0 steps=Q3/Q1"},
    {"SectionWithoutRowsOnALaterPageMadeAfterAnotherSectionsFirstPage", oPrintedAgain,
     "rows=7 page=45 passes=2 header=0 group=5 sub=detail/section/details/10/0/10/0/0/0/0 steps=Q8/Q13"},
    // A band keeping room below it (a bottom offset) that holds a section: the section takes the
    // rest of its last page, that room too. Left standing at the page's bottom less that room, the
    // band handed the room to the band after it, which printed there on the section's page: the
    // summary or the group footer below the detail, the next group's header below the group
    // footer, the first record below the title, the page header or the group header.
    {"SummaryBelowADetailKeepingRoomNotOnItsSectionsPage", oPrintedWhole,
     "rows=1 header=0 summary=5 sectionHostOffset=8 sub=detail/section/details/2/0/5/0/0/0/0"},
    {"GroupFooterBelowADetailKeepingRoomNotOnItsSectionsPage", oPrintedWhole,
     "rows=1 group=2 sectionHostOffset=8 sub=detail/section/details/4/0/5/0/0/0/0"},
    {"NextGroupHeaderBelowAGroupFooterKeepingRoomNotOnItsSectionsPage", oPrintedWhole,
     "rows=4 header=0 group=2 sectionHostOffset=8 sub=groupFooter/section/details/2/0/5/0/0/0/0"},
    {"FirstRecordBelowAGroupHeaderKeepingRoomNotOnItsSectionsPage", oPrintedWhole,
     "rows=1 summary=5 group=2 sectionHostOffset=8 sub=groupHeader/section/details/2/0/5/0/0/0/0"},
    {"FirstRecordBelowATitleKeepingRoomNotOnItsSectionsPage", oPrintedWhole,
     "rows=1 header=0 footer=0 sectionHostOffset=8 sub=title/section/details/2/0/5/0/0/0/0"},
    {"FirstRecordBelowAPageHeaderKeepingRoomNotOnItsSectionsPage", oPrintedWhole,
     "rows=1 sectionHostOffset=8 sub=header/section/details/2/0/5/0/0/0/0"},
    // A band of no height keeping room below it, holding only a section whose record has no
    // rows, at the foot of a full page: short only of the room it keeps, it went on to a page of
    // its own, printed nothing there, and left that page holding nothing but the group header
    // again; also across the columns.
    {"GroupFooterOfAnEmptySectionShortOnlyOfItsRoomBelowTakesNoPage", oPrintedWhole,
     "rows=1 header=45 detail=35 dynamic=0 group=1 emptyEvery=1 bareGroupFooter=1 sectionHostOffset=2 "
     "sub=groupFooter/section/details/4/0/5/0/0/0/0"},
    {"GroupFooterOfAnEmptySectionShortOnlyOfItsRoomBelowTakesNoPageAcross", oPrintedWhole,
     "rows=1 columns=2 header=45 detail=50 group=1 emptyEvery=1 across=1 bareGroupFooter=1 sectionHostOffset=2 "
     "sub=groupFooter/section/details/4/0/5/0/0/0/0"},
    // Such a band below a tall title, its room kept reaching above its top: printed as nothing, it
    // was taken for a record cut off at the page's foot, and the print stopped on page 1 as one
    // that never fits, while a device asking for page 2 got it.
    {"GroupHeaderOfAnEmptySectionBelowItsRoomKeptPrintsAsNothing", oPagesMadeAgain,
     "page=80 title=54 sectionHostOffset=12 sub=groupHeader/section/rows/1/0/5/0/0/0/0 moves=s2"},
    // A section in each row of a subreport's child report takes the report's pages from inside
    // that child, as a section of the report's own bands does: the report's page after the
    // section's is its own again, with its page header and the group's header printed again above
    // the group's next record; the section's pages carry no page header of the report's. Left in
    // the state the section put it in, the report began its next pages bare for a section that
    // never came (no headers), or took the section's last page for its own (its page header over
    // the section's rows). A section in a box never gets a page: the box asks its child for one
    // page only, and the report goes on as without it.
    {"GroupHeaderPrintedAgainAfterTheSectionOfAChildsRowInTheDetail", oPrintedWhole,
     "rows=4 page=70 group=2 nestedSection=1 sub=detail/child/details/10/0/4/0/0/0/0"},
    {"GroupHeaderPrintedAgainAfterTheSectionOfAChildsRowInAGroupHeader", oPrintedWhole,
     "rows=4 page=60 group=2 nestedSection=1 sub=groupHeader/child/rows/2/0/4/0/0/0/0"},
    {"PageHeaderOffTheLastPageOfASectionInASectionsRow", oPrintedWhole,
     "rows=6 page=85 nestedSection=1 sub=detail/section/details/10/0/4/0/0/0/0"},
    {"GroupHeadersPrintedAgainBelowATitleBoxWhoseRowHoldsASection", oPrintedWhole,
     "rows=6 page=55 group=5 inner=2 nestedSection=1 sub=title/fixed/rows/2/0/4/0/0/0/0"},
    {"GroupHeadersPrintedAgainBelowAPageHeaderBoxWhoseRowHoldsASection", oPrintedWhole,
     "rows=6 page=55 group=5 inner=2 nestedSection=1 sub=header/fixed/rows/2/0/4/0/0/0/0"},
    {"KeptGroupUnderItsHeaderBelowATitleChildWhoseRowHoldsASection", oPrintedWhole,
     "rows=7 page=55 title=5 group=5 keepTogether=1 inner=2 nestedSection=1 sub=title/child/rows/2/0/4/0/0/0/0"},
    // The detail band too tall for what the page begun for its child's section leaves it below the
    // column footer printed there first: the band goes on to that section all the same, and the
    // page is the section's. Refused, the band ended that page bare, with no page header.
    {"NoPageWithoutItsHeaderBeforeTheSectionOfAChildsRowInColumnsAcross", oPrintedWhole,
     "rows=1 page=62 columns=2 across=1 sectionHostOffset=8 nestedSection=2 sub=detail/section/rows/10/0/4/0/0/0/0 "
     "sub=groupHeader/section/details/3/0/4/0/0/0/0 sub=pageStyle/child/rows/8/0/10/0/0/0/0 "
     "sub=detail/child/details/10/0/4/0/0/0/0 sub=columnFooter/child/rows/5/0/4/0/0/0/0"},
    {"NextRecordAcrossNotOnTheSectionPageOfAChildsRow", oPrintedWhole,
     "rows=3 page=50 columns=2 across=1 nestedSection=2 sub=detail/child/details/10/0/4/0/0/0/0"},
    // A child kept together that does not fit whole below the title starts again on the next page:
    // the section its first row began on the first page waits for no page there.
    {"KeptTogetherTitleChildWhoseRowHoldsASectionMovesOnUnderThePageHeader", oPrintedWhole,
     "rows=1 title=10 footer=0 childKeep=1 nestedSection=1 sub=title/child/rows/7/0/5/0/0/0/0"},
    // Given up in the first column, the kept-together child leaves its row's section; the section
    // the drill-down's row began beside it still waits for a fresh page, not the next column.
    {"KeptTogetherChildGivenUpLeavesTheSectionBesideItWaiting", oPrintedWhole,
     "rows=1 columns=2 childKeep=1 nestedSection=1 sub=detail/drillDown/details/1/1/5/0/0/0/0 sub=detail/child/rows/1/0/4/0/0/0/0"},
    // A box over all its data beside a section of its band looks ahead whether it shows anything:
    // the section its first row began in that look leaves the page after the band's section the
    // report's own, with its page header.
    {"BoxOverAllItsDataLookingAheadLeavesNoSectionOfItsRowsWaiting", oPrintedWhole,
     "rows=1 traverseAll=1 nestedSection=1 sub=title/fixed/rows/1/0/4/0/0/0/0 sub=title/section/rows/1/0/4/0/0/0/0"},
    // A page header whose child gives each of its rows a section of its own never leaves the detail
    // room: the child starts again only after a page per row and a page per section, more pages
    // than the watch over short turns looks back, and the run still stops as one that never fits.
    {"PageHeaderChildWithASectionInEachRowStartingAgainOverManyPages", oPrintedWhole,
     "rows=1 nestedSection=1 sub=header/child/rows/33/0/4/0/0/0/0"},
    // In columns across, the column footer prints as each row's column starts; on a page begun bare
    // for a section waiting in the title or the page header (a row of a child there, or the band's
    // own) it waits with it: the footer's section, printing nothing for a master without rows,
    // gave that page the report's top, and the waiting section's rows took it with the records
    // printed onto them.
    {"NoColumnFooterOnAPageBegunForATitleChildsRowSectionAcross", oPrintedWhole,
     "columns=2 across=1 lastOnly=1 nestedSection=1 sub=title/child/rows/1/0/4/0/0/0/0 sub=columnFooter/section/details/10/0/4/0/0/0/0"},
    {"NoColumnFooterOnAPageBegunForAPageHeaderSectionAcross", oPrintedWhole,
     "columns=2 across=1 lastOnly=1 sub=header/section/rows/1/0/4/0/0/0/0 sub=columnFooter/section/details/10/0/4/0/0/0/0"},

    // A group header printed again whose child runs over two, three or four pages leaves the detail
    // below it the same room on the last of them, and the detail (keeping more room below its child
    // than a page has) places nothing there: the pages go round without end, each round's pages
    // the header's again. The run stops as one that never fits on the page the first round ended.
    {"GroupHeaderChildPrintedAgainOverTwoPagesAboveADetailThatNeverFits", oPrintedWhole,
     "rows=1 header=55 group=5 bareGroupFooter=1 sub=detail/child/none/1/0/4/0/62/0/0 sub=groupHeader/child/rows/7/0/5/0/0/0/0"},
    {"GroupHeaderChildPrintedAgainOverThreePagesAboveADetailThatNeverFits", oPrintedWhole,
     "rows=1 header=55 group=5 bareGroupFooter=1 sub=detail/child/none/1/0/4/0/62/0/0 sub=groupHeader/child/rows/10/0/5/0/0/0/0"},
    {"GroupHeaderChildPrintedAgainOverFourPagesAboveADetailThatNeverFits", oPrintedWhole,
     "rows=1 header=55 group=1 bareGroupFooter=1 sub=detail/child/none/1/0/4/0/62/0/0 sub=groupHeader/child/rows/16/0/5/0/0/0/0"},

    // A section begun on a page of two passes made again, whose next pages are made afresh once a
    // handler freed a label at that page's end, goes on for its own record: taken for the run of
    // the record it printed last, it was stopped as one that never ends, and the pages it left
    // kept served the next print as the whole report.
    {"SectionBegunOnAPageMadeAgainGoesOnAfterALabelFreedThere", oPrintedAgain,
     "rows=2 passes=2 cachePages=1 lowLabel=20 emptyEvery=3 nested=3 sub=detail/child/details/1/0/4/0/0/0/1 "
     "sub=detail/section/rows/16/0/4/0/0/0/0 steps=H3/P/P texts=1"},
    // The report reset after page 2 was shown, where a section in the detail's child rows began and
    // waits for the next page: page 1 made again reprints the group headers at the top of the
    // second and third columns as the first run did. The section of the title's rows gives the
    // page back once it ends; the detail's section, left waiting by the run before, is not yet
    // under way in the new one.
    {"ReportResetAfterARowSectionBeganPage1MadeAgainInColumns", oPagesMadeAgain,
     "rows=1 page=60 columns=3 title=29 group=5 inner=2 nestedSection=3 sub=detail/child/rows/6/0/5/0/0/0/0 "
     "sub=title/fixed/rows/8/0/5/0/0/0/0 moves=n/r"},
    // ---- a group header starting below a title that ran over pages ----
    // A group header holding a label and a section finds no room below the title's last rows. Its
    // components had not drawn yet in the run: the header was taken for one that shows nothing,
    // printed cut at the page's foot, and the run stopped as one that never fits, while a print
    // after one that went further sent the header on to the next page and printed all records.
    {"GroupHeaderWithASectionBelowATitleChildPrintedAgain", oPrintedAgain,
     "rows=1 page=60 columnFooter=4 sectionHostOffset=12 sub=detail/child/details/5/0/5/0/0/0/0 "
     "sub=title/child/rows/10/0/5/0/0/0/0 sub=groupHeader/section/rows/1/0/5/0/0/0/0 steps=P/P"},
    {"GroupHeaderWithASectionBelowATitleChildAskedForBySecondDevice", oPagesMadeAgain,
     "rows=1 page=60 passes=2 columnFooter=4 sectionHostOffset=12 sub=detail/child/details/5/0/5/0/0/0/0 "
     "sub=title/child/rows/10/0/5/0/0/0/0 sub=groupHeader/section/rows/1/0/5/0/0/0/0 moves=s1"},
    {"GroupHeaderWithASectionBelowATitleDrillDownOpenedAll", oPagesMadeAgain,
     "rows=1 page=60 passes=2 columnFooter=4 sectionHostOffset=12 sub=detail/child/details/25/0/5/0/0/0/0 "
     "sub=title/drillDown/rows/66/0/5/0/0/0/0 sub=groupHeader/section/rows/6/0/5/0/0/0/0 moves=e/s1"},

    // A fixed box over all its data beside a section of its band that took the page looks ahead
    // whether it shows anything on a fresh page; its child's pipeline frees the box as it goes
    // over its records there. The band goes on without the box, and the report prints again.
    {"FixedBoxFreedByItsChildsPipelineWhileLookingAheadBesideASection", oPrintedAgain,
     "traverseAll=1 sub=detail/fixed/details/1/0/4/0/0/0/0 sub=detail/section/details/1/0/4/0/0/0/0 steps=H20/P"},
    // A detail band taller than the page, freed by the pipeline's OnNext as it filled page 2 with
    // its record: what it placed is that page's content, and the summary goes on to page 3 rather
    // than being cut at the foot of a page taken for fresh, and stopped as a band that never fits.
    {"DetailFreedAsItFillsAPageLeavesTheSummaryToTheNextPage", oPrintedAgain,
     "rows=12 columns=3 header=0 detail=101 summary=5 pageNo=0 lowLabel=97 shift=1 emptyEvery=4 across=1 "
     "columnHeader=10 steps=H7/P"},
    // So in the first of two passes, which counts the pages without drawing them: the detail band,
    // freed at its second record by its own BeforeGenerate below the group headers printed again,
    // placed its first record there, and the inner group's footer goes on to the next page rather
    // than being cut at the foot of a page taken for one holding only those headers.
    {"DetailFreedBelowTheGroupHeadersInTheCountingPassLeavesTheFooterToTheNextPage", oPrintedAgain,
     "rows=2 page=39 passes=2 title=10 header=0 footer=0 pageNo=0 group=2 inner=2 columnFooter=6 "
     "sub=footer/drillDown/none/2/0/4/0/0/0/0 steps=H11/P"},
    // The detail band, freed by its id's OnPrint as its second record begins on page 2 before it
    // drew anything there: that page was taken for the record, and the page footer's child, whose
    // label is taller than its box, is refused there as on page 1 rather than finding a page as
    // fresh as it gets and stopping the run as a band that never fits.
    {"DetailFreedAsItsRecordBeginsAPageLeavesThatPageInUseForTheFootersChild", oPrintedAgain,
     "page=60 title=5 tallCalc=20 sub=footer/child/none/26/0/4/0/0/0/0 sub=detail/fixed/none/8/0/4/0/0/0/0 steps=H19/P"},
    // So where the pipeline's OnTraversal frees the band on page 2, begun for its second record,
    // as the data is put back on that record there, before the band asks for its place.
    {"DetailFreedByItsRecordsTraversalOnAPageBegunForItLeavesThatPageInUseForTheFootersChild", oPrintedAgain,
     "page=60 title=5 tallCalc=20 sub=footer/child/none/26/0/4/0/0/0/0 sub=detail/fixed/none/8/0/4/0/0/0/0 steps=H16/P"},
    // A group header holding a section, below a title that leaves it no room on page 1, goes on to
    // page 2 on the report's first print as on the next: asking for its room before it drew
    // anything, the first print took the section for all it lays out, as one laying out nothing,
    // cut it at the page's foot and stopped as a band that never fits.
    {"GroupHeaderWithASectionBelowATitleGoesOnToTheNextPageOnTheFirstPrintToo", oPrintedAgain,
     "rows=1 page=60 title=30 summary=5 pageNo=0 lowLabel=17 group=5 keepTogether=1 lookAhead=1 rich=30 shift=1 "
     "across=1 second=4 ownSetup=1 noReprint=1 columnFooter=4 nested=1 sectionHostOffset=12 "
     "sub=groupHeader/section/details/10/0/4/0/0/0/0 steps=P/P"},
    // In columns, a group header holding a label and a section, at the foot of the page the column
    // header's section took, is refused there and prints on the next page, in every print alike:
    // before its first print it passed for one laying out nothing, printed there as nothing, and
    // the report stopped as one whose group header never fits.
    {"GroupHeaderAtTheFootOfAColumnHeaderSectionsPageGoesOnToTheNext", oPrintedAgain,
     "columns=3 sectionHostOffset=5 sub=columnHeader/section/rows/1/0/4/0/0/0/0 sub=groupHeader/section/details/1/0/5/0/0/0/0 steps=P/P"},

    // The detail's first section, waiting for its page, is freed at the end of page 1; its other
    // section printed nothing for the record. The record's band is done on the next page and the
    // report goes on with the next record: the band kept standing behind the freed section, page 2
    // held nothing but the footer and record 1 printed again on page 3.
    {"DetailSectionFreedWhileWaitingBesideOneThatPrintedNothing", oPrintedAgain,
     "region=15 regionMemo=6 shift=1 lastOnly=1 sub=detail/section/rows/37/0/10/0/0/0/0 "
     "sub=detail/section/details/10/0/4/0/0/0/0 steps=H4/P"},

    // ---- a record's texts above its sections, beside a rich text at the band's top ----
    // The detail is refused below the title, prints its texts on page 2, each of its sections
    // takes a page of its own and the rich text at the band's top prints after them. The band
    // goes on from its top on each of those pages: the page of its texts was taken for one that
    // placed nothing, four pages alike, and the run stopped as one whose detail never fits.
    {"RecordTextsAboveSectionsBesideARichTextAtTheTopGoOn", oPrintedToItsEnd,
     "rows=1 title=80 rich=1 sub=detail/section/details/1/0/4/0/0/0/0 sub=detail/section/details/1/0/4/0/0/0/0"},
    // The inner group's footer finds too little room in the columns below the title (the first
    // full with the title, the headers and the record), and not for its label: it was cut to
    // nothing in the second column, and the run stopped as one whose footer never fits, while
    // the next page, without the title, holds it whole.
    {"InnerFooterShortOfRoomBelowTheTitlesColumnsGoesOnToTheNextPage", oPrintedToItsEnd,
     "rows=1 page=40 columns=3 title=6 group=5 inner=2 bareGroupFooter=1 innerFooter=6"},
    // The inner group's footer, refused at the foot of the page, finds on the next page (and on
    // every page after) room for its height but not for its label, which hangs a little below it:
    // cut at the page bottom, the band printed its sum at its foot and left the label out.
    {"InnerFooterRefusedOnce", oPrintedWhole, "rows=1 page=40 group=5 inner=5 innerFooter=10"},
    // So above the column footer: the band, refused its room below the group headers printed
    // again, prints cut at the column's body, and its low label with it.
    {"LabelHangingPastTheColumnsBodyBelowABandAcrossPrintsCutThere", oPrintedWhole,
     "rows=1 page=45 columns=2 header=0 lowLabel=8 group=5 across=1 inner=1 columnFooter=6 footer=8"},
    // Across the columns the detail band keeps its height: its low label hangs far below it, past
    // the page's body, and prints cut there, over nothing of the page footer.
    {"LabelHangingPastThePagesBodyBelowABandAcrossPrintsCutThere", oPrintedWhole,
     "rows=1 page=80 columns=2 header=0 lowLabel=59 group=1 across=1"},
    // So after a kept group's header freed at the first break: the record after the break is
    // refused at the foot of the group's last page instead of the header.
    {"RecordTextsAboveSectionsAfterTheGroupHeaderWasFreedGoOn", oPrintedAgain,
     "rows=7 header=9 group=2 keepTogether=1 rich=4 detailOffset=10 sub=detail/section/details/10/0/5/0/0/0/0 "
     "sub=detail/section/details/10/0/4/0/0/0/1 steps=H2/P"},

    // ---- a band's last unfinished component freed after its print ----
    // The record's drill-down runs over the page beside a box over all its data that held its one
    // row on page 1; the detail's AfterPrint frees the drill-down on page 2. The band went on to
    // page 3 with nothing left: below the group header printed again there and the next group's
    // header, the next record found less room than any page gives it and stopped as one that
    // never fits, where it prints whole on the page after.
    {"DrillDownFreedAfterItsBandsPrintEndsTheRecord", oPrintedAgain,
     "page=60 header=9 group=1 traverseAll=1 detailOffset=5 bareGroupFooter=1 sub=detail/drillDown/rows/24/1/5/0/0/0/0 "
     "sub=detail/fixed/details/5/0/8/0/3/0/0 steps=H21/P crit=1/3/5/7/2 crit=1/3/13/1/11"},
    // The drill-down the record ran over pages for freed at the foot of its first page, beside a
    // shape printed again on every page the band runs over to: the fixed box standing below the
    // band's cut went on under the shape, as low as it stands on the band, and the run stopped as
    // never fitting where a fresh report prints the box at the next page's top.
    {"DrillDownFreedBesideARepeatedShapeLeavesTheBoxToGoOnPartWay", oPrintedAgain,
     "rows=1 page=45 columns=2 detail=6 footer=9 group=1 shape=1 traverseAll=1 detailOffset=5 columnHeader=6 nested=2 "
     "sub=detail/drillDown/rows/10/1/4/0/0/0/0 sub=detail/fixed/details/9/0/8/0/3/0/0 steps=H21/P"},
    // Records across two columns below a print position: the child the first record ran over
    // pages for is freed at the end of page 2. The next record prints in the row's second column
    // at the print position, as after a record whose child ended there: it was sent below the
    // first record's rows, cut at the page's foot, and the run stopped as one that never fits.
    {"ChildFreedAfterItsRecordsPrintAcrossTheColumnsLeavesTheNextRecordToTheRowsNextColumn", oPrintedAgain,
     "rows=2 columns=2 header=0 shift=1 across=1 columnHeader=4 detailPosition=38 sub=detail/child/rows/31/0/5/0/0/0/0 "
     "steps=H21/P crit=2/4/9/1/13 crit=1/2/0/6/9 crit=2/2/9/4/4"},
    // So at the column's top, without a print position: the next record was sent below the first
    // record's rows in the second column.
    {"ChildFreedAfterItsRecordsPrintAcrossTheColumnsLeavesTheNextRecordToTheColumnsTop", oPrintedAgain,
     "rows=2 columns=2 header=0 shift=1 across=1 columnHeader=4 sub=detail/child/rows/31/0/5/0/0/0/0 steps=H21/P "
     "crit=2/4/9/1/13 crit=1/2/0/6/9 crit=2/2/9/4/4"},

    // ---- a page's end stored again for a column footer's section, after a free ----
    // The page style's child is freed at the end of page 1. Each record's box over all its data
    // shows its first row, and the column footer's section waits for a page of its own. The page's
    // end, stored again for the section, passed for a page made again from the pages kept, whose
    // records went: the box went on from its first row again after every section's pages, and the
    // run stopped as one whose box never fits.
    {"BoxGoesOnPastAColumnFootersSectionAfterAFree", oPrintedAgain,
     "rows=2 columns=2 header=0 across=1 traverseAll=1 sub=pageStyle/child/rows/1/0/4/0/0/0/0 "
     "sub=detail/fixed/details/10/0/4/0/0/0/0 sub=columnFooter/section/details/10/0/4/0/0/0/0 steps=H4/P"},

    // ---- group headers one below the other, the group footer freed ----
    // The group's sum frees its footer as the first group's second record goes by; the detail
    // band is hidden, so each group's header follows the one before. A group's box over all its
    // data ended on page 7 below the header going on there, the next group's header printed below
    // it, and the header after that found too little room: taken for a page that repeats both
    // headers on the next page, as ended groups' headers do not, it was cut at the page's foot and
    // the run stopped as one whose box's band never fits, where it prints whole on the next page.
    {"GroupHeaderBelowTheHeadersOfEndedGroupsGoesOnToTheNextPage", oPrintedAgain,
     "rows=9 traverseAll=1 childDetailOffset=4 hiddenDetail=1 sub=detail/child/details/5/0/4/0/0/0/0 "
     "sub=groupHeader/fixed/details/2/0/10/0/0/0/0 steps=H15/P"},

    // ---- a detail band printing so many records a page, records hidden by its handler ----
    // PrintCount counts the detail printings of the page, not of a run of the band between two
    // group breaks: every group was a run of its own, and all six records printed on one page.
    {"PrintCountEndsThePageWhateverGroupBreaksLieBetween", oPrintedWhole, "rows=6 page=70 printCount=2 group=2"},
    // Nor does a hidden record start the count afresh: eight records printed on a page.
    {"PrintCountEndsThePageWhateverRecordsAreHiddenBetween", oPrintedWhole, "rows=12 page=60 detail=2 printCount=3 hideEvery=3"},
    // The records after the page's last printing are all hidden: they begin no page.
    {"RecordsHiddenAfterThePrintCountBeginNoPage", oPrintedWhole, "rows=4 printCount=3 hideEvery=4"},
    // Across the columns a hidden record takes no cell: the next record prints in its place.
    {"RecordHiddenAcrossTheColumnsTakesNoCell", oPrintedWhole, "rows=6 page=70 columns=2 across=1 detail=5 hideEvery=3"},
    // Nor is the cell it leaves moved down: the run of the detail band that ended on the hidden
    // record took the print on to the row's bottom, and the next record printed a row lower in
    // that column, the record after it up in the row's line again (at its print position).
    {"RecordAfterAHiddenOneAcrossPrintsInItsRowsLine", oPrintedWhole, "rows=5 columns=3 across=1 detail=10 hideEvery=2"},
    {"RecordAfterAHiddenOneAcrossPrintsInItsRowsLineAtThePrintPosition", oPrintedWhole,
     "rows=5 columns=3 across=1 detail=10 hideEvery=2 detailPosition=32"},
    {"RecordAfterAHiddenOneAcrossKeepsReadingOrderBelowAGroupHeader", oPrintedWhole,
     "rows=14 columns=3 detail=10 footer=0 summary=10 pageNo=0 lowLabel=21 group=5 memo=39 shape=1 emptyEvery=1 "
     "across=1 second=1 noReprint=1 detailOffset=12 columnHeader=10 detailPosition=32 nestedSection=2 hideEvery=4"},
    // The last master, hidden after the section of the one before took pages over, begins no
    // page of its own.
    {"LastRecordHiddenAfterASectionAcrossTheColumnsBeginsNoPage", oPrintedWhole,
     "rows=6 page=70 columns=2 across=1 detail=5 hideEvery=3 sub=detail/section/rows/3/0/6/0/0/0/0"},
    // So in a group whose footer prints nothing, below a print position: the page the hidden
    // record began after the section's held nothing but the group's header printed again.
    {"LastRecordHiddenAfterASectionInAGroupAcrossTheColumnsBeginsNoPage", oPrintedWhole,
     "rows=2 columns=2 header=0 detail=6 dynamic=0 group=5 across=1 bareGroupFooter=1 detailPosition=9 nested=2 "
     "hideEvery=2 sub=detail/section/rows/28/0/5/1/0/0/0"},
    // The last master hidden after a record whose closed drill-down box stands below its section:
    // the box goes on to the page after the section's, the record's print there though it shows
    // nothing, and the report ends on it.
    {"LastRecordHiddenAfterABoxBelowASectionEndsOnTheBoxsPage", oPrintedWhole,
     "rows=4 detail=10 footer=0 hideEvery=4 sub=detail/section/rows/14/0/5/0/0/0/0 sub=detail/fixedDrillDown/details/10/0/4/0/0/0/0"},

    // ---- a page begun for a band that then prints nothing on it ----
    // A group's new-page threshold moved the group header printed again over a record going on
    // (a memo's lines, a region kept together, the group footer that did not fit), as if a group
    // began there: the page begun for the record held nothing but its frame, the record going on
    // only on the page after.
    {"GroupHeaderPrintedAgainOverAMemoGoingOnIsNoGroupBeginning", oPrintedWhole,
     "rows=1 page=50 header=25 group=5 memo=14 groupThreshold=25"},
    {"GroupHeaderPrintedAgainOverARegionKeptTogetherIsNoGroupBeginning", oPrintedWhole,
     "rows=1 page=50 header=25 group=5 region=10 regionKeep=1 regionMemo=14 groupThreshold=25"},
    {"InnerGroupHeadersPrintedAgainOverARegionGoingOnAreNoGroupBeginning", oPrintedWhole,
     "rows=1 page=50 header=0 detail=7 group=2 inner=2 region=15 regionMemo=14 groupThreshold=45"},
    {"GroupHeaderPrintedAgainOverItsFooterIsNoGroupBeginning", oPrintedWhole,
     "rows=4 page=50 detail=30 dynamic=0 group=1 groupThreshold=45"},
    // A detail band hidden (kept hidden, or by its handler) below its print position, passed by
    // the title and the page header: the position sent it on to a page it printed nothing on.
    {"HiddenDetailBelowItsPrintPositionBeginsNoPage", oPrintedWhole, "rows=2 title=5 detailPosition=12 hiddenDetail=1"},
    {"RecordsHiddenBelowThePrintPositionBeginNoPage", oPrintedWhole, "rows=2 title=5 detailPosition=12 hideEvery=1"},

    // ---- a section freed after its run ended, before its last page ended ----
    // The detail band's AfterPrint freed its section on the section's last page, below a region
    // that went on over a page: the band went on to a page of nothing but the page bands, then
    // printed its record again from the top, and stopped as never fitting.
    {"SectionFreedOnItsLastPageEndsTheRecord", oPrintedAgain,
     "rows=1 detail=6 group=2 region=115 shift=1 shape=1 inner=1 innerNumbers=1 titlePage=1 "
     "sub=detail/section/none/4/0/5/0/0/0/0 steps=H21/P texts=1"},
    // A record's section took over a page begun as the report's, on which the group header had
    // printed again with its child running over: the header printed its rest alone on the page after
    // the section, without its value or first rows, and the next record stood there under no header.
    {"GroupHeaderCutOffBySectionPrintsAgainWhole", oPrintedWhole,
     "rows=2 page=60 footer=0 group=5 lastOnly=1 sectionHostOffset=12 sub=footer/section/details/5/0/4/0/0/0/0 "
     "sub=groupHeader/child/rows/6/0/10/0/0/0/0 sub=detail/section/details/1/0/4/0/0/0/0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RandomLayout, ::testing::ValuesIn(kRows), [](const auto &i) { return std::string(i.param.name); });

/// Seeds every test run holds to each oracle; a seed that fails through a fault not mended yet is
/// listed with it and skipped.
struct SeedRange
{
    Oracle oracle;
    int from;
    int count;
    /// A fault every layout of the range fails through, not mended yet.
    const char *knownFault = nullptr;
};
const SeedRange kSeedRanges[] = {
    {oPagesMadeAgain, 1, 40},
    {oPrintedAgain, 1, 120},
    {oReadBack, 1, 40},
    {oConverted, 1, 40},
    {oPrintedWhole, 1, 150},
    {oKept, 1, 40},
    // A group header freed, with its group, by the report pipeline's OnNext that the header's own
    // start fires (the record that breaks the group): the band was read after its start.
    {oPrintedAgain, 902661, 1},
};
struct KnownSeed
{
    Oracle oracle;
    int seed;
    const char *fault;
};
// The faults known seeds fail through, one line each: a seed listed here is skipped with its fault
// until the fault is mended. None is open.
const std::vector<KnownSeed> kKnownSeeds = {};

struct SeedCase
{
    std::string name;
    Oracle oracle;
    int seed;
    const char *knownFault;
};
std::vector<SeedCase> seedCases()
{
    std::vector<SeedCase> cases;
    for (const SeedRange &range : kSeedRanges)
        for (int seed = range.from; seed < range.from + range.count; ++seed)
            cases.push_back({std::string(kOracleNames[range.oracle]) + "_" + std::to_string(seed), range.oracle, seed,
                             range.knownFault});
    return cases;
}

class RandomSeed : public LayoutsOverSqlite, public ::testing::WithParamInterface<SeedCase>
{
};

TEST_P(RandomSeed, HoldsToItsOracle)
{
    const SeedCase &c = GetParam();
    if (c.knownFault)
        GTEST_SKIP() << c.knownFault;
    for (const KnownSeed &known : kKnownSeeds)
        if (known.oracle == c.oracle && known.seed == c.seed)
            GTEST_SKIP() << known.fault;
    const LayoutSpec spec = LayoutSpec::fromSeed(uint64_t(c.seed));
    const QStringList parted = runOracle(c.oracle, spec);
    EXPECT_TRUE(parted.isEmpty()) << "seed " << c.seed << ": " << spec.toText().toStdString() << "\n"
                                  << parted.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSeed, ::testing::ValuesIn(seedCases()), [](const auto &i) { return i.param.name; });

// ---- the soak --------------------------------------------------------------------------------------------

/// What a layout's oracle finds, with the test failures it raised caught rather than reported.
QStringList quietly(Oracle aOracle, const LayoutSpec &aSpec)
{
    ::testing::TestPartResultArray failures;
    QStringList parted;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        parted = runOracle(aOracle, aSpec);
    }
    for (int i = 0; i < failures.size(); ++i)
        parted << QString::fromStdString(failures.GetTestPartResult(i).summary());
    return parted;
}

/// aSpec without the moves and steps aLeftOut lists.
LayoutSpec without(LayoutSpec aSpec, const QStringList &aLeftOut)
{
    for (const QString &left : aLeftOut) {
        aSpec.moves.removeAll(left);
        aSpec.steps.removeAll(left);
    }
    return aSpec;
}

/// Holds aSpec to aOracle; when it fails, shrinks it and prints it with its shrunk row. Answers
/// whether it failed.
bool soakOne(Oracle aOracle, const LayoutSpec &aSpec, const QString &aFrom)
{
    const QStringList parted = quietly(aOracle, aSpec);
    if (parted.isEmpty())
        return false;
    // A run that never ends costs its whole time limit on every try: such a layout is shown as it is.
    const bool endless = std::any_of(parted.begin(), parted.end(),
                                     [](const QString &aLine) { return aLine.contains(QLatin1String("did not end")); });
    const int budget = endless                                         ? 0
                       : qEnvironmentVariableIsSet("FOLIONEX_SOAK_SHRINK") ? qEnvironmentVariableIntValue("FOLIONEX_SOAK_SHRINK")
                                                                        : 200;
    const LayoutSpec shrunk = randomlayouts::shrink(
        aSpec, [aOracle](const LayoutSpec &aTry) { return !quietly(aOracle, aTry).isEmpty(); }, budget);
    const QStringList why = budget > 0 ? quietly(aOracle, shrunk) : parted;
    std::printf("FAIL %s %s\n  layout: %s\n  shrunk row: {\"\", %s, \"%s\"},\n  %s\n  (unshrunk: %s)\n", kOracleNames[aOracle],
                qPrintable(aFrom), qPrintable(aSpec.toText()), kOracleRows[aOracle], qPrintable(shrunk.toText()),
                qPrintable(why.join(QStringLiteral("\n  "))), qPrintable(parted.value(0)));
    std::fflush(stdout);
    return true;
}

/// aLayout printed whole by a fresh report over the test database; a layout text that does not
/// read is a run stopped with that said.
remake::Run printedFresh(const QString &aLayout)
{
    const std::optional<LayoutSpec> spec = LayoutSpec::fromText(aLayout);
    if (!spec)
        return {{}, QStringLiteral("the layout text does not read: ") + aLayout};
    Built b = randomlayouts::build(*spec, LayoutsOverSqlite::connection(), QString());
    const auto freeForm = qScopeGuard([&b] { b.form->free(); });
    return remake::runWhole(b.report);
}

/// A box over all its rows in the title, whole on page 1; on the pages after it the page header
/// puts the title's place lower, and the box stands at the page's foot with no room at all (page=24)
/// or with less room than a row takes (page=25 to 27). Its rows print (1, 2 and 3 at 10 mm across),
/// or the run stops with the never-fits message naming the title or the box's own band that no
/// page holds: it does not end as printed with the box's later rows on no page.
TEST_F(LayoutsOverSqlite, BoxOverAllItsRowsWithNoRoomAtThePageFootGoesOn)
{
    for (const char *layout : {"rows=1 page=24 title=5 traverseAll=1 sub=title/fixed/rows/3/0/4/0/0/0/0",
                               "rows=1 page=25 title=5 traverseAll=1 sub=title/fixed/rows/3/0/4/0/0/0/0",
                               "rows=1 page=26 title=5 traverseAll=1 sub=title/fixed/rows/3/0/4/0/0/0/0",
                               "rows=1 page=27 title=5 traverseAll=1 sub=title/fixed/rows/3/0/4/0/0/0/0"}) {
        SCOPED_TRACE(layout);
        const remake::Run run = printedFresh(QString::fromLatin1(layout));
        const QString pages = run.pages.join(u'\n');
        bool everyRow = true;
        for (int row = 1; row <= 3; ++row)
            everyRow = everyRow && QRegularExpression(QStringLiteral("^\\d+,10000 %1$").arg(row), QRegularExpression::MultilineOption)
                                       .match(pages)
                                       .hasMatch();
        EXPECT_TRUE(everyRow || (run.error.contains(QStringLiteral("永远放不下")) &&
                                 (run.error.contains(QLatin1String("TitleBand1")) ||
                                  run.error.contains(QLatin1String("ChildDetail1")))))
            << run.error.toStdString() << "\n" << pages.toStdString();
    }
}

/// Pages that take turns, one ended by a section in the page header before the loop comes to the
/// records, the next stopped at a detail band with no room below its bottom offset: the run stops
/// with the never-fits message naming the detail, the band the loop never gets past, not the
/// group header it stands at on the page the header ended.
TEST_F(LayoutsOverSqlite, PagesTakingTurnsNameTheBandThatNeverFits)
{
    const remake::Run run = printedFresh(
        QStringLiteral("page=120 columns=2 group=2 noReprint=1 detailOffset=108 sub=header/section/rows/1/0/10/0/102/0/0"));
    EXPECT_TRUE(run.error.contains(QLatin1String("DetailBand1"))) << run.error.toStdString();
    EXPECT_FALSE(run.error.contains(QLatin1String("GroupHeaderBand1"))) << run.error.toStdString();
}

/// An inner group kept together whose detail holds a section: the section breaks the group over
/// pages wherever it begins, so the group prints below its outer header on page 1 (it was moved
/// on, the outer header left alone there).
TEST_F(LayoutsOverSqlite, KeptInnerGroupBesideADetailSectionStaysBelowItsOuterHeader)
{
    const remake::Run run =
        printedFresh(QStringLiteral("rows=1 group=5 inner=2 innerKeep=1 sub=detail/section/details/5/0/4/0/0/0/0"));
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    ASSERT_FALSE(run.pages.isEmpty());
    // The record's id stands at 5 mm across.
    static const QRegularExpression id(QStringLiteral("^\\d+,5000 1$"), QRegularExpression::MultilineOption);
    EXPECT_TRUE(id.match(run.pages.first()).hasMatch()) << run.pages.first().toStdString();
}

/// A detail band of fixed height that never fits whole prints cut at the page bottom on every
/// page; the record's sections stand below the cut. A section prints on pages of its own: it
/// starts there and its rows print, rather than being refused for its place on every page until
/// the run stops with the never-fits message before any of them. So does the group footer's
/// section over the same details, which its footer's place never gives the room of its height.
TEST_F(LayoutsOverSqlite, SectionsBelowTheCutOfABandThatNeverFitsStillPrint)
{
    static const char *const kLayouts[] = {
        "rows=1 page=80 columns=3 header=40 detail=6 pageNo=2 group=2 pageTotal=1 style=20 memo=37 shift=2 emptyEvery=2 "
        "across=1 second=4 childFooter=5 bareGroupFooter=1 sub=header/section/none/12/0/4/0/0/0/0 "
        "sub=summary/fixed/details/9/0/4/0/0/0/0 sub=detail/section/details/10/0/5/0/0/0/0 "
        "sub=detail/section/details/10/0/5/0/0/0/1 sub=detail/child/rows/3/0/5/0/0/0/0 "
        "sub=groupFooter/section/details/7/0/4/0/0/0/0 sub=header/fixed/details/8/0/4/0/0/0/0 texts=1",
        "rows=1 page=84 columns=3 header=40 detail=6 pageNo=2 group=2 pageTotal=1 style=20 memo=37 shift=2 emptyEvery=2 "
        "across=1 second=4 childFooter=5 bareGroupFooter=1 sub=header/section/none/12/0/4/0/0/0/0 "
        "sub=summary/fixed/details/9/0/4/0/0/0/0 sub=detail/section/details/10/0/5/0/0/0/0 "
        "sub=detail/section/details/10/0/5/0/0/0/1 sub=detail/child/rows/3/0/5/0/0/0/0 "
        "sub=groupFooter/section/details/7/0/4/0/0/0/0 sub=header/fixed/details/8/0/4/0/0/0/0 texts=1",
    };
    // The first detail row of the record's two sections and of the group footer's stands at 5 mm
    // across, 10 mm down.
    static const QRegularExpression row(QStringLiteral("^5000,10000 101$"), QRegularExpression::MultilineOption);
    for (const char *layout : kLayouts) {
        SCOPED_TRACE(layout);
        const remake::Run run = printedFresh(QString::fromLatin1(layout));
        const auto sectionPages = std::count_if(run.pages.begin(), run.pages.end(),
                                                [](const QString &aPage) { return row.match(aPage).hasMatch(); });
        EXPECT_EQ(sectionPages, 3) << run.error.toStdString();
    }
}

/// FOLIONEX_SOAK_FROM (first seed, default 1), FOLIONEX_SOAK_COUNT (seeds) and FOLIONEX_SOAK_ORACLE
/// (remake, again, readback, converted, whole or kept; default all; end only when named): every seed's layout against the
/// oracle; a failing one is shrunk (within FOLIONEX_SOAK_SHRINK tries, default 200) and printed as a
/// row for the table above. FOLIONEX_SOAK_LAYOUT instead holds one layout written out to the
/// oracle. FOLIONEX_SOAK_WITHOUT leaves the moves and steps it lists ("H1,H2") out of the seeds'
/// layouts, to look past a known fault. Without a count or a layout the test skips.
TEST_F(LayoutsOverSqlite, Soak)
{
    const int count = qEnvironmentVariableIntValue("FOLIONEX_SOAK_COUNT");
    const QString layout = qEnvironmentVariable("FOLIONEX_SOAK_LAYOUT");
    if (count <= 0 && layout.isEmpty())
        GTEST_SKIP() << "neither FOLIONEX_SOAK_COUNT nor FOLIONEX_SOAK_LAYOUT set";
    const int from = qEnvironmentVariableIsSet("FOLIONEX_SOAK_FROM") ? qEnvironmentVariableIntValue("FOLIONEX_SOAK_FROM") : 1;
    const QString only = qEnvironmentVariable("FOLIONEX_SOAK_ORACLE");
    const QStringList leftOut = qEnvironmentVariable("FOLIONEX_SOAK_WITHOUT").split(u',', Qt::SkipEmptyParts);
    QString error;
    const std::optional<LayoutSpec> written = layout.isEmpty() ? std::nullopt : LayoutSpec::fromText(layout, &error);
    ASSERT_TRUE(layout.isEmpty() || written) << error.toStdString();
    int failed = 0;
    int runs = 0;
    for (int seed = from; seed < from + std::max(count, 1); ++seed) {
        for (int o = 0; o < kOracleCount; ++o) {
            if (only.isEmpty() ? o == oPrintedToItsEnd : only != QLatin1String(kOracleNames[o]))
                continue;
            // The layout goes out with its seed: a run that never ends stops the program, and the
            // layout is what reproduces it.
            const LayoutSpec spec = written ? *written : without(LayoutSpec::fromSeed(uint64_t(seed)), leftOut);
            std::fprintf(stderr, "soak %s %d %s\n", kOracleNames[o], seed, qPrintable(spec.toText()));
            ++runs;
            failed += soakOne(Oracle(o), spec, written ? QStringLiteral("layout") : QStringLiteral("seed %1").arg(seed));
        }
        if (written)
            break;
    }
    std::printf("soak: %d runs from seed %d, %d failing\n", runs, from, failed);
    EXPECT_EQ(failed, 0);
}

} // namespace
