// tests/components/ppEngine_PageRemakeTest.cpp
// Pages made a second time are the pages made the first time. Each layout is run whole once on a
// fresh report: that run's pages are the reference. Then the same layout is opened in the preview
// and paged with its toolbar (next, prior, first, last, a page typed in the page edit), clicked on
// the page (drill-down), asked for pages out of order by a second device, and printed to PDF from
// the previewed report; every page shown, received or printed must read as the reference's page of
// the same number (a reference run with the same drill-downs expanded).
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "output/ppPreview.h"
#include "output/ppViewr.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// A 100 mm square page with 5 mm margins; bands in thousandths of a millimetre.
constexpr int kPage = 100000;
constexpr int kMargin = 5000;
constexpr int kDetail = 4000;

/// What a layout has besides its header (page number), detail (id and amt) and footer (a label).
enum Feature : unsigned {
    fSummary = 1u << 0,      // a summary band: a label and the sum of amt
    fTitle = 1u << 1,        // a title band
    fGroup = 1u << 2,        // a group on g (two records a group), header with g, footer with its sum
    fNewPage = 1u << 3,      // the group starts a new page
    fKeepTogether = 1u << 4, // the group is kept together
    fResetPageNo = 1u << 5,  // the group numbers its own pages (with fNewPage)
    fLookAhead = 1u << 6,    // the group header shows the group's sum ahead of its records
    fPageTotal = 1u << 7,    // the footer shows the page's sum of amt
    fPageStyle = 1u << 8,    // a page style behind every page
    fChild = 1u << 9,        // a child subreport on d in the detail band
    fDrillDown = 1u << 10,   // ... that opens on a click on the record's id
    fSection = 1u << 11,     // a section subreport on d in the detail band
    fColumns = 1u << 12,     // two columns
    fTallSummary = 1u << 13, // the summary is 15 mm high instead of 5 mm
    fGroupOf5 = 1u << 14,    // the group breaks every five records instead of two
    fCachePages = 1u << 15,  // the publisher keeps the pages it was given
    fTallHeader = 1u << 16,  // the header is 9 mm high instead of 5 mm
    fTitleSection = 1u << 17,   // a section subreport of 20 records (3 pages) below the title's label
    fSummarySection = 1u << 18, // ... below the summary's label and sum
    fAllMasters = 1u << 19,     // masters without details print too
};

/// One layout and the moves made on it. Moves, separated by blanks: "n" next, "p" prior,
/// "f" first, "l" last (toolbar buttons), "g<k>" page k typed in the page edit, "d<k>" a click on
/// the k-th clickable command of the page on show (top to bottom, from 1), "s<a,b,...>" a second
/// device asking for that page list, "x" printed to PDF from the preview, "e" the drill-down's
/// ExpandAll switched over and the preview regenerated, "r" the report reset and the preview
/// regenerated.
struct Layout
{
    const char *name;
    unsigned features;
    int rows;
    TppPassSettingType passes;
    const char *moves;
};

/// A report built for a layout, on a form of its own.
struct Built
{
    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppSubReport *sub = nullptr;
};

/// What the layouts' pages read.
class PageCollector : public comptest::PageCollector
{
public:
    explicit PageCollector(TppProducer *aReport) : comptest::PageCollector(aReport, dump) {}

    /// What a page reads: its number, then each text with its place (mm thousandths), top to
    /// bottom, left to right. (Not the count of pages made so far: a page of a one-pass report
    /// made again knows of the pages made after it.)
    static QString dump(TppPage *aPage)
    {
        aPage->UpdateDeferredCommands(nullptr);
        QStringList lines{QStringLiteral("page %1").arg(aPage->AbsolutePageNo())};
        for (const comptest::PlacedText &item : comptest::placedTexts(aPage))
            lines.append(QStringLiteral("%1,%2 %3").arg(item.top).arg(item.left).arg(item.text));
        return lines.join(u'\n');
    }
};

/// Whether a page reads as the reference's page; else the first line where they part.
::testing::AssertionResult samePage(const QString &aPage, const QString &aReference)
{
    if (aPage == aReference)
        return ::testing::AssertionSuccess();
    const QStringList page = aPage.split(u'\n');
    const QStringList reference = aReference.split(u'\n');
    int line = 0;
    while (line < page.size() && line < reference.size() && page[line] == reference[line])
        ++line;
    return ::testing::AssertionFailure() << "reads \"" << page.value(line, QStringLiteral("(end)")).toStdString()
                                         << "\" where the full run's page reads \""
                                         << reference.value(line, QStringLiteral("(end)")).toStdString() << "\" (line "
                                         << line + 1 << "; " << page.size() << " lines, full run " << reference.size()
                                         << ")";
}

class PageRemake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Masters 1-40 (amt = id x 10, g = two records a group, g5 = five), each with 0 to 5
        // details n = id x 100 + k.
        m_data = vcl::make<vcl::Component>();
        m_database = std::make_unique<comptest::MasterDetailDatabase>(m_data);
        // A print error the preview shows as a box fails the row with its text instead of waiting.
        vcl::ModalRunner::setCurrent(&m_noQuestions);
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override
    {
        vcl::ModalRunner::setCurrent(nullptr);
        m_preview.reset();
        m_host.reset();
        for (vcl::Component *form : std::as_const(m_forms))
            form->free();
        m_data->free();
    }

    // ---- the layouts ---------------------------------------------------------------------------------------
    template <class T>
    static T *band(vcl::Component *aForm, TppCustomReport *aReport, int aHeight)
    {
        auto *b = vcl::make<T>(aForm);
        b->SetReport(aReport);
        b->SetmmHeight(aHeight);
        return b;
    }
    template <class T>
    static T *on(vcl::Component *aForm, TppBand *aBand, const QString &aName, int aLeft, int aWidth = 20000)
    {
        auto *c = vcl::make<T>(aForm);
        c->setName(aName);
        c->SetBand(aBand);
        c->SetmmBounds(aLeft, 0, aWidth, 4000);
        return c;
    }
    static TppLabel *label(vcl::Component *aForm, TppBand *aBand, const QString &aName, const QString &aCaption, int aLeft = 0)
    {
        auto *l = on<TppLabel>(aForm, aBand, aName, aLeft, 30000);
        l->SetCaption(aCaption);
        return l;
    }
    static TppDBText *field(vcl::Component *aForm, TppBand *aBand, const QString &aName, TppDBPipeline *aPipeline,
                            const QString &aField, int aLeft)
    {
        auto *t = on<TppDBText>(aForm, aBand, aName, aLeft);
        t->SetDataPipeline(aPipeline);
        t->SetDataField(aField);
        return t;
    }
    static TppDBCalc *sum(vcl::Component *aForm, TppBand *aBand, const QString &aName, TppDBPipeline *aPipeline, int aLeft,
                          TppGroup *aResetGroup = nullptr)
    {
        auto *c = on<TppDBCalc>(aForm, aBand, aName, aLeft);
        c->SetDataPipeline(aPipeline);
        c->SetDataField(QStringLiteral("amt"));
        c->SetDBCalcType(dcSum);
        c->SetResetGroup(aResetGroup);
        return c;
    }

    /// A section subreport below the band's first line that lists masters 1-20 over a pipeline of
    /// its own, 10 mm a record under a footer label: three pages.
    void section(vcl::Component *aForm, TppBand *aBand, const QString &aName, const QString &aPipeline)
    {
        TppDBPipeline *rows = testsupport::makePipeline(aForm, m_database->connection, aPipeline,
                                                        QStringLiteral("select * from m where id <= 20 order by id"));
        TppSubReport *sub = comptest::makeSubReport(aBand, aName, rows, QRect(0, 4000, 90000, 4000), pbSection);
        testsupport::setPage(sub->Report(), kPage, kPage, kMargin);
        field(aForm, band<TppDetailBand>(aForm, sub->Report(), 10000), aName + QStringLiteral("Id"), rows,
              QStringLiteral("id"), 10000);
        label(aForm, band<TppFooterBand>(aForm, sub->Report(), 5000), aName + QStringLiteral("Footer"),
              QStringLiteral("section footer"));
    }

    /// The layout on a fresh report of its own: header with the page number ("n/count" in two
    /// passes), the 4 mm detail with id and amt, the footer's label, and the layout's features.
    Built build(const Layout &aLayout, const QStringList &aExpansions = {}, bool aExpandAllSwitched = false)
    {
        Built b;
        b.form = vcl::make<vcl::Component>();
        m_forms.append(b.form);
        vcl::Component *form = b.form;
        b.report = vcl::make<TppReport>(form);
        TppReport *report = b.report;
        report->setName(QStringLiteral("ppReport1"));
        report->PrinterSetup()->setPrinterName(m_pdf.name());
        testsupport::setPage(report, kPage, kPage, kMargin);
        report->setShowPrintDialog(false);
        report->setShowCancelDialog(false);
        const unsigned f = aLayout.features;
        TppDBPipeline *master = comptest::MasterDetailDatabase::masters(form, m_database->connection, aLayout.rows);
        report->SetDataPipeline(master);

        auto *header = band<TppHeaderBand>(form, report, (f & fTallHeader) ? 9000 : 5000);
        on<TppSystemVariable>(form, header, QStringLiteral("ppPageNo"), 60000)
            ->SetVarType(aLayout.passes == psTwoPass ? vtPageSet : vtPageNo);
        auto *detail = band<TppDetailBand>(form, report, kDetail);
        TppDBText *id = field(form, detail, QStringLiteral("ppId"), master, QStringLiteral("id"), 0);
        field(form, detail, QStringLiteral("ppAmt"), master, QStringLiteral("amt"), 20000);
        auto *footer = band<TppFooterBand>(form, report, 5000);
        label(form, footer, QStringLiteral("ppFooterLabel"), QStringLiteral("footer"));
        if (f & fPageTotal) {
            auto *total = on<TppVariable>(form, footer, QStringLiteral("ppPageTotal"), 40000);
            total->SetDataType(dtInteger);
            total->SetResetType(vePageStart);
            total->OnCalc.bind([master](vcl::Object *, QVariant &aValue) {
                aValue = aValue.toInt() + master->GetFieldValue(QStringLiteral("amt")).toInt();
            });
        }
        if (f & fTitle)
            label(form, band<TppTitleBand>(form, report, 10000), QStringLiteral("ppTitleLabel"), QStringLiteral("title"));
        if (f & fTitleSection) {
            auto *title = band<TppTitleBand>(form, report, 10000);
            label(form, title, QStringLiteral("ppTitleLabel"), QStringLiteral("title"));
            section(form, title, QStringLiteral("ppTitleSection"), QStringLiteral("plTitleRows"));
        }
        if (f & (fSummary | fTallSummary)) {
            auto *summary = band<TppSummaryBand>(form, report, (f & fTallSummary) ? 15000 : 5000);
            label(form, summary, QStringLiteral("ppSummaryLabel"), QStringLiteral("summary"));
            sum(form, summary, QStringLiteral("ppTotal"), master, 40000);
            if (f & fSummarySection)
                section(form, summary, QStringLiteral("ppSummarySection"), QStringLiteral("plSummaryRows"));
        }
        if (f & fPageStyle)
            label(form, band<TppPageStyle>(form, report, 90000), QStringLiteral("ppStyleLabel"), QStringLiteral("style"), 70000);
        if (f & fGroup) {
            auto *group = vcl::make<TppGroup>(form);
            group->setName(QStringLiteral("ppGroup1"));
            group->SetReport(report);
            group->SetDataPipeline(master);
            group->SetBreakName((f & fGroupOf5) ? QStringLiteral("g5") : QStringLiteral("g"));
            group->SetNewPage(f & fNewPage);
            group->SetKeepTogether(f & fKeepTogether);
            group->SetResetPageNo(f & fResetPageNo);
            auto *groupHeader = vcl::make<TppGroupHeaderBand>(form);
            groupHeader->SetGroup(group);
            groupHeader->SetmmHeight(5000);
            field(form, groupHeader, QStringLiteral("ppG"), master, (f & fGroupOf5) ? QStringLiteral("g5") : QStringLiteral("g"), 0);
            if (f & fLookAhead)
                sum(form, groupHeader, QStringLiteral("ppAhead"), master, 40000, group)->SetLookAhead(true);
            auto *groupFooter = vcl::make<TppGroupFooterBand>(form);
            groupFooter->SetGroup(group);
            groupFooter->SetmmHeight(5000);
            label(form, groupFooter, QStringLiteral("ppGroupFooterLabel"), QStringLiteral("gfSum="));
            sum(form, groupFooter, QStringLiteral("ppGroupSum"), master, 40000, group);
        }
        if (f & (fChild | fDrillDown | fSection)) {
            TppDBPipeline *details =
                comptest::MasterDetailDatabase::details(form, m_database->connection, master, !(f & fAllMasters));
            detail->SetPrintHeight(phDynamic);
            TppSubReport *sub = comptest::makeSubReport(detail, QStringLiteral("ppDetails"), details,
                                                        QRect(0, kDetail, (f & fColumns) ? 40000 : 90000, kDetail),
                                                        (f & fSection) ? pbSection : pbChild);
            if (f & fSection)
                testsupport::setPage(sub->Report(), kPage, kPage, kMargin);
            auto *childDetail = band<TppDetailBand>(form, sub->Report(), kDetail);
            field(form, childDetail, QStringLiteral("ppN"), details, QStringLiteral("n"), 5000);
            if (f & fSection)
                label(form, band<TppFooterBand>(form, sub->Report(), 5000), QStringLiteral("ppSectionFooter"),
                      QStringLiteral("section footer"));
            if (f & fDrillDown) {
                sub->SetDrillDownComponent(id);
                if (aExpandAllSwitched)
                    sub->SetExpandAll(true);
                for (const QString &key : aExpansions)
                    sub->Expansions()->add(key);
            }
            b.sub = sub;
        }
        if (f & fColumns) {
            report->SetColumns(2);
            report->SetmmColumnWidth(45000);
        }
        report->SetCachePages(f & fCachePages);
        report->SetPassSetting(aLayout.passes);
        return b;
    }

    // ---- the reference -----------------------------------------------------------------------------------

    /// The pages of the layout run whole on a fresh report, by page number (from 1).
    QStringList fullRun(const Layout &aLayout, const QStringList &aExpansions = {}, bool aExpandAllSwitched = false)
    {
        Built b = build(aLayout, aExpansions, aExpandAllSwitched);
        PageCollector collector(b.report);
        b.report->PrintToDevices();
        QStringList pages;
        for (const auto &[number, text] : std::as_const(collector.pages)) {
            EXPECT_EQ(number, pages.size() + 1) << aLayout.name << ": the full run delivers its pages in order";
            pages.append(text);
        }
        return pages;
    }
    /// The layout printed whole on a fresh report, as PDF text by page.
    QStringList fullPdf(const Layout &aLayout, const QStringList &aExpansions = {}, bool aExpandAllSwitched = false)
    {
        Built b = build(aLayout, aExpansions, aExpandAllSwitched);
        return m_pdf.pages([&b](const QString &) {
            b.report->SetDeviceType(QStringLiteral("Printer"));
            b.report->Print();
        });
    }

    // ---- the preview -------------------------------------------------------------------------------------

    /// The layout in the preview as the designer's preview page shows it, its first page on show.
    Built preview(const Layout &aLayout)
    {
        Built b = build(aLayout);
        m_host = std::make_unique<QWidget>();
        m_host->resize(500, 700);
        m_preview = TppPreviewPlugIn::CreateInstance(m_host.get());
        m_host->show();
        m_preview->Viewer()->SetReport(b.report);
        m_preview->BeginPreview();
        b.report->PrintToDevices();
        return b;
    }
    TppPreview *toolbar() const { return dynamic_cast<TppPreview *>(m_preview.get()); }
    TppViewer *viewer() const { return m_preview->Viewer(); }
    QString shown() const { return PageCollector::dump(viewer()->ScreenDevice()->GetPage()); }
    void click(QAbstractButton *aButton) { QTest::mouseClick(aButton, Qt::LeftButton); }
    void typePage(int aPage)
    {
        QLineEdit *edit = toolbar()->PageEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(aPage));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    /// Clicks the aIndex-th clickable command of the page on show (top to bottom, from 1) with the
    /// mouse; false when there is none.
    bool clickCommand(int aIndex)
    {
        TppPage *page = viewer()->ScreenDevice()->GetPage();
        QList<TppDrawCommand *> clickable;
        for (int i = 0; i < page->GetClickableCommandCount(); ++i)
            clickable.append(page->GetClickableCommand(i));
        std::stable_sort(clickable.begin(), clickable.end(), [](auto *a, auto *b) { return a->Top() < b->Top(); });
        if (aIndex < 1 || aIndex > clickable.size())
            return false;
        QTest::mouseClick(viewer()->PaintBox(), Qt::LeftButton, Qt::NoModifier, clickable[aIndex - 1]->GetDrawRect().center());
        return true;
    }
    /// A second device on the previewed report asks for aPages; what it received, by page.
    QList<std::pair<int, QString>> secondDevice(Built &aBuilt, const QList<int> &aPages)
    {
        PageCollector collector(aBuilt.report);
        auto *request = vcl::make<TppPageRequest>();
        const auto freeRequest = qScopeGuard([request] { request->free(); });
        request->setPageSetting(psPageList);
        for (int page : aPages)
            request->PageList()->add(QString::number(page));
        collector.device()->SetPageRequest(request);
        collector.device()->RequestPage();
        return collector.pages;
    }
    /// Prints the previewed report to PDF with the preview's Print button.
    QStringList printFromPreview()
    {
        return m_pdf.pages([this](const QString &) { click(toolbar()->PrintButton()); });
    }

    /// Opens the layout in the preview and makes its moves; answers where a page shown, received
    /// or printed parts from the full run's page of the same number (empty when none does).
    QStringList pagesMadeAgain(const Layout &aLayout)
    {
        QStringList parted;
        seen.clear();
        // A move that never ends is cancelled, and fails, rather than hanging.
        const testsupport::RunWatchdog watchdog(
            [this] {
                for (vcl::Component *form : std::as_const(m_forms))
                    for (int i = 0; i < form->componentCount(); ++i)
                        if (auto *report = dynamic_cast<TppReport *>(form->component(i)))
                            report->Engine()->SetCancelled(true);
            },
            60000);
        auto check = [this, &parted](const QString &aWhat, const QString &aPage, const QStringList &aReference, int aNumber) {
            seen.append({aWhat, aNumber, aPage});
            if (aNumber < 1 || aNumber > aReference.size())
                parted << QStringLiteral("%1: page %2 of a run of %3").arg(aWhat).arg(aNumber).arg(aReference.size());
            else if (const auto same = samePage(aPage, aReference[aNumber - 1]); !same)
                parted << QStringLiteral("%1, page %2: %3").arg(aWhat).arg(aNumber).arg(QString::fromStdString(same.message()));
        };
        QStringList expansions;
        bool expandAllSwitched = false;
        QStringList reference = fullRun(aLayout);
        Built b = preview(aLayout);
        check(QStringLiteral("opened"), shown(), reference, viewer()->GetAbsolutePageNo());
        for (const QString &move : QString::fromLatin1(aLayout.moves).split(u' ', Qt::SkipEmptyParts)) {
            const QChar kind = move.at(0);
            if (kind == u'n') {
                click(toolbar()->NextButton());
            } else if (kind == u'p') {
                click(toolbar()->PriorButton());
            } else if (kind == u'f') {
                click(toolbar()->FirstButton());
            } else if (kind == u'l') {
                click(toolbar()->LastButton());
            } else if (kind == u'g') {
                typePage(move.mid(1).toInt());
            } else if (kind == u'd') {
                if (!clickCommand(move.mid(1).toInt()))
                    continue;
                expansions = b.sub->Expansions()->toStringList();
                reference = fullRun(aLayout, expansions, expandAllSwitched);
            } else if (kind == u'e') {
                expandAllSwitched = !expandAllSwitched;
                b.sub->SetExpandAll(!b.sub->ExpandAll());
                viewer()->RegenerateReport();
                expansions.clear();
                reference = fullRun(aLayout, expansions, expandAllSwitched);
            } else if (kind == u'r') {
                b.report->Reset();
                viewer()->RegenerateReport();
            } else if (kind == u's') {
                QList<int> asked;
                for (const QString &n : move.mid(1).split(u','))
                    asked.append(n.toInt());
                QList<int> received;
                for (const auto &[number, text] : secondDevice(b, asked)) {
                    received.append(number);
                    check(QStringLiteral("second device asking for %1").arg(move.mid(1)), text, reference, number);
                }
                for (int page : asked)
                    if (page <= reference.size() && !received.contains(page))
                        parted << QStringLiteral("second device asking for %1: page %2 never came").arg(move.mid(1)).arg(page);
                continue;
            } else if (kind == u'x') {
                const QStringList printed = printFromPreview();
                const QStringList fresh = fullPdf(aLayout, expansions, expandAllSwitched);
                if (printed.size() != fresh.size())
                    parted << QStringLiteral("printed from the preview: %1 pages, full run %2").arg(printed.size()).arg(fresh.size());
                QStringList freshPages;
                for (const QString &page : fresh)
                    freshPages << page.simplified();
                for (int i = 0; i < printed.size(); ++i)
                    check(QStringLiteral("printed from the preview"), printed[i].simplified(), freshPages, i + 1);
            }
            check(QStringLiteral("shown after %1").arg(move), shown(), reference, viewer()->GetAbsolutePageNo());
        }
        if (watchdog.fired())
            parted << QStringLiteral("the moves did not end within a minute");
        return parted;
    }

    /// A page seen by the user or a device: how (shown after a move, received, printed), its number
    /// and what it read.
    struct Seen
    {
        QString how;
        int page;
        QString text;
    };
    /// The pages seen by the last pagesMadeAgain.
    QList<Seen> seen;

    QList<vcl::Component *> m_forms;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<TppCustomPreview> m_preview;

private:
    /// The printer of every layout, from the start.
    testsupport::PdfPrinter m_pdf;
    comptest::NoQuestions m_noQuestions;
    vcl::Component *m_data = nullptr;
    std::unique_ptr<comptest::MasterDetailDatabase> m_database;
};

// ---- a list with a summary, paged back and forth -----------------------------------------------------

/// A list whose summary does not fit below its last records: the summary prints alone on the last
/// page, and stays there however the pages before it are made again.
struct SummaryCase
{
    const char *name;
    unsigned features;
    int rows;
    TppPassSettingType passes;
    const char *moves;
    int pages;
    int summaryPage;
};
const SummaryCase kSummaryPaging[] = {
    // Page 2 made again must leave the summary to page 3, not hold it as well.
    {"TwoPassesNextPriorNext", fTallSummary, 37, psTwoPass, "n p n n", 3, 3},
    // Printed from the preview after one Next: all three pages, "1 / 3" to "3 / 3".
    {"TwoPassesPrintedAfterOneNext", fTallSummary, 37, psTwoPass, "n x", 3, 3},
    // The report must not shrink to two pages once page 2 is made again.
    {"OnePassNextFirstNext", fTallSummary, 37, psOnePass, "n f n l", 3, 3},
    // A title, a group and a summary on page 2: a second device asking for pages 2 and 1 gets
    // both, and page 1 without the summary.
    {"TwoPassesSecondDeviceAsksForPages2And1", fTitle | fGroup | fSummary, 7, psTwoPass, "s2,1", 2, 2},
};
class SummaryPagedBackAndForth : public PageRemake, public ::testing::WithParamInterface<SummaryCase>
{
};

TEST_P(SummaryPagedBackAndForth, KeepsItsPageAndTheReportItsPages)
{
    const SummaryCase &c = GetParam();
    const QStringList parted = pagesMadeAgain({c.name, c.features, c.rows, c.passes, c.moves});
    EXPECT_TRUE(parted.isEmpty()) << parted.join(u'\n').toStdString();
    for (const Seen &page : std::as_const(seen)) {
        EXPECT_EQ(page.text.contains(QStringLiteral("summary")), page.page == c.summaryPage)
            << page.how.toStdString() << ", page " << page.page;
        if (c.passes == psTwoPass) {
            // "n / count" (the PDF's text leaves the blanks out).
            const QRegularExpression label(QStringLiteral("(^|\\s)%1 ?/ ?%2(\\s|$)").arg(page.page).arg(c.pages));
            EXPECT_TRUE(page.text.contains(label))
                << page.how.toStdString() << ", page " << page.page << " reads " << page.text.toStdString();
        }
    }
    // The last page is where the full run has it, with the summary.
    click(toolbar()->LastButton());
    EXPECT_EQ(viewer()->GetAbsolutePageNo(), c.pages);
    EXPECT_TRUE(shown().contains(QStringLiteral("summary")));
}

INSTANTIATE_TEST_SUITE_P(PageRemake, SummaryPagedBackAndForth, ::testing::ValuesIn(kSummaryPaging),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- the oracle: a table of layouts, each paged and compared with its full run ----------------------------

const char *const kPaging = "n p n f n n l p g2 f l s2,1 s3,1,2 x";
const char *const kDrillDownPaging = "d1 n p n f d2 n l f x s2,1";
const char *const kSectionPaging = "g2 f n s2,4,8 l p x";

const Layout kLayouts[] = {
    {"ListSummaryOnePass", fTallSummary, 37, psOnePass, kPaging},
    {"ListSummaryTwoPass", fTallSummary, 37, psTwoPass, kPaging},
    {"TitleGroupSummaryOnePass", fTitle | fGroup | fSummary, 30, psOnePass, kPaging},
    {"TitleGroupSummaryTwoPass", fTitle | fGroup | fSummary, 30, psTwoPass, kPaging},
    {"GroupNewPageOnePass", fGroup | fGroupOf5 | fNewPage | fSummary, 16, psOnePass, kPaging},
    {"GroupNewPageTwoPass", fGroup | fGroupOf5 | fNewPage | fSummary, 16, psTwoPass, kPaging},
    {"GroupResetPageNoOnePass", fGroup | fGroupOf5 | fNewPage | fResetPageNo | fSummary, 16, psOnePass, kPaging},
    {"GroupResetPageNoTwoPass", fGroup | fGroupOf5 | fNewPage | fResetPageNo | fSummary, 16, psTwoPass, kPaging},
    {"GroupKeepTogetherOnePass", fGroup | fGroupOf5 | fKeepTogether | fTallSummary, 40, psOnePass, kPaging},
    {"GroupKeepTogetherTwoPass", fGroup | fGroupOf5 | fKeepTogether | fTallSummary, 40, psTwoPass, kPaging},
    {"LookAheadPageTotalsOnePass", fGroup | fGroupOf5 | fLookAhead | fPageTotal | fSummary, 40, psOnePass, kPaging},
    {"LookAheadPageTotalsTwoPass", fGroup | fGroupOf5 | fLookAhead | fPageTotal | fSummary, 40, psTwoPass, kPaging},
    {"PageStyleTitleOnePass", fPageStyle | fTitle | fTallSummary, 40, psOnePass, kPaging},
    {"PageStyleTitleTwoPass", fPageStyle | fTitle | fTallSummary, 40, psTwoPass, kPaging},
    {"ChildSubreportOnePass", fChild | fSummary, 20, psOnePass, kPaging},
    {"ChildSubreportTwoPass", fChild | fSummary, 20, psTwoPass, kPaging},
    {"DrillDownOnePass", fDrillDown | fSummary, 30, psOnePass, kDrillDownPaging},
    {"DrillDownTwoPass", fDrillDown | fSummary, 30, psTwoPass, kDrillDownPaging},
    {"DrillDownSummaryTwoPass", fDrillDown | fTallSummary, 15, psTwoPass, "d4 x s2,1"},
    {"DrillDownGroupOnePass", fDrillDown | fGroup, 9, psOnePass, "d1 n p"},
    {"DrillDownGroupTwoPass", fDrillDown | fGroup, 9, psTwoPass, "d1 n p"},
    {"DrillDownCachePagesOnePass", fDrillDown | fCachePages, 12, psOnePass, "d1 n p"},
    {"DrillDownCachePagesTwoPass", fDrillDown | fCachePages, 12, psTwoPass, "d1 n p"},
    {"SectionGroupOnePass", fSection | fGroup, 6, psOnePass, kSectionPaging},
    {"SectionGroupTwoPass", fSection | fGroup, 6, psTwoPass, kSectionPaging},
    {"TwoColumnsOnePass", fColumns | fSummary, 40, psOnePass, kPaging},
    {"TwoColumnsTwoPass", fColumns | fSummary, 40, psTwoPass, kPaging},
    {"TwoColumnsChildOnePass", fColumns | fChild | fTallHeader, 12, psOnePass, kPaging},
    {"TwoColumnsChildTwoPass", fColumns | fChild | fTallHeader, 12, psTwoPass, kPaging},
};

/// Rows that still part from their full run through faults being mended elsewhere; each is
/// skipped with the fault it shows until that mend arrives.
class PagesMadeAgain : public PageRemake, public ::testing::WithParamInterface<Layout>
{
};

TEST_P(PagesMadeAgain, ReadAsTheFullRunsPages)
{
    const QStringList parted = pagesMadeAgain(GetParam());
    EXPECT_TRUE(parted.isEmpty()) << parted.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PageRemake, PagesMadeAgain, ::testing::ValuesIn(kLayouts),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- layouts and moves found by random layouts: a subreport over several pages, a second run ----------

const Layout kFound[] = {
    // A section of three pages in the title, paged back to the first page and on again: the pages
    // after the first are the section's, also the third time, and all print.
    {"TitleSectionNextFirstOnePass", fTitleSection, 1, psOnePass, "n f n f n x"},
    {"TitleSectionNextFirstTwoPass", fTitleSection, 1, psTwoPass, "n f n f n x"},
    // A section in the summary of a two-pass report, after a second run: the summary's sum stays
    // beside its label, and the section has its pages after them.
    {"SummarySectionResetTwoPass", fSummary | fSummarySection, 1, psTwoPass, "r x"},
    {"SummarySectionDrillDownTwoPass", fSummary | fSummarySection | fDrillDown, 1, psTwoPass, "d1 x"},
    {"SummarySectionExpandAllTwoPass", fSummary | fSummarySection | fDrillDown, 1, psTwoPass, "e x"},
    // A section under a group, its last page made again after later pages: a group ends and the
    // next begins below the section as in the full run (a record of the next group stood there).
    {"SectionGroupPriorFromALatePage", fSection | fGroup | fAllMasters, 40, psOnePass, "g24 p"},
    // A section beside the detail's two texts, after a second run: both texts on the first page.
    {"SectionBesideTwoTextsReset", fSection, 1, psOnePass, "r x"},
    {"SectionBesideTwoTextsResetColumnsGroup", fSection | fColumns | fGroup, 1, psOnePass, "r x"},
};

INSTANTIATE_TEST_SUITE_P(Found, PagesMadeAgain, ::testing::ValuesIn(kFound),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
