// tests/components/PageRemakeOracle.h
// Pages made a second time are the pages made the first time. A layout is run whole once on a
// fresh report: that run's pages are the reference. Then the same layout is opened in the preview
// and paged with its toolbar (next, prior, first, last, a page typed in the page edit), clicked on
// the page (drill-down), its drill-down's ExpandAll toggled, reset and made again, asked for pages
// out of order by a second device, printed to PDF from the previewed report, and printed to an
// archive as a page list typed in its print dialog; every page shown, received or printed must read
// as the reference's page of the same number (a reference run with the same drill-downs expanded).
#pragma once
#include "tests/components/RandomLayouts.h"
#include "tests/support/TestSupport.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QAbstractButton;
class QWidget;
class TppBand;
class TppCommunicator;
class TppCustomBand;
class TppCustomEngine;
class TppCustomReport;
class TppDrawCommand;
class TppCustomPreview;
class TppPage;
class TppPreview;
class TppViewer;

namespace comptest {
class PageCollector;
}

namespace remake {

/// What a page reads: its number, then each text with its place (mm thousandths), top to bottom,
/// left to right. (Not the count of pages made so far: a page of a one-pass report made again
/// knows of the pages made after it.)
QString readPage(TppPage *aPage);
/// Whether a page reads as the reference's page; else the first line where they part.
::testing::AssertionResult samePage(const QString &aPage, const QString &aReference);

/// The pages of a run by page number (from 1), and the error it stopped with (empty when none).
struct Run
{
    QStringList pages;
    QString error;
};
/// Cancels every engine of a form's reports (the report's and its child reports') after a time
/// limit, from a thread of its own: a run that never ends does not turn the event loop either.
/// The engines read their cancel flag at each band and page, so setting it from another thread is
/// enough to end them. A report the watched steps free is dropped from the list before its engine
/// goes (a free notification), so the thread never cancels a freed engine.
class EngineStopper
{
public:
    EngineStopper(vcl::Component *aForm, int aMs);
    ~EngineStopper();
    EngineStopper(const EngineStopper &) = delete;
    EngineStopper &operator=(const EngineStopper &) = delete;
    bool fired() const { return m_fired; }

private:
    friend class EngineWatch;
    void forget(vcl::Component *aReport);

    QList<std::pair<vcl::Component *, TppCustomEngine *>> m_engines;
    class EngineWatch *m_watch = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_disarmed = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

/// How long one run or page request may take, in wall time: a long report (hundreds of pages of a
/// group header printed again) takes several seconds under AddressSanitizer when ctest shares two
/// cores, and must not fail for that; a run that never ends still fails.
constexpr int kRunLimitMs = 30000;

/// Runs aReport whole on a page collector (PrintToDevices) under a watchdog; a run that does not
/// end is cancelled and says so in its error. Each page is read by aRead (readPage when none).
Run runWhole(TppReport *aReport, int aLimitMs = kRunLimitMs, const std::function<QString(TppPage *)> &aRead = {});

/// What a second device on aReport asking for the page list aPages receives, by page (within a
/// time limit). A request that stops with an error, or does not end in time ("the page request
/// did not end"), raises it; given aStopped, it is noted there instead and the pages received
/// before it are answered.
QList<std::pair<int, QString>> pagesAsked(TppReport *aReport, const QList<int> &aPages, QString *aStopped = nullptr);
/// The same, asked of aCollector's device on aReport, which may have asked for pages before (its
/// pages from then are forgotten first); aAlone asks for one page alone as a page, not as a list.
QList<std::pair<int, QString>> pagesAsked(TppReport *aReport, comptest::PageCollector &aCollector, const QList<int> &aPages,
                                          QString *aStopped = nullptr, bool aAlone = false);

/// The printings of a report's own bands, heard as they print (each band's before- and
/// after-print events): where each printing stood on its page (its print rectangle's sides, its top
/// and the room it used, without its bottom offset, down to the page bottom it was given) and the
/// commands it placed there. A page is read as it is delivered and held to what its printings say:
/// no two printings' places overlap, no two texts of different printings start at one place within
/// their printings' places, no text of a printing stands above its place (over what the page printed
/// before the band), and the detail band's records follow each other in reading order
/// (across: row by row, left to right; down: column by column), and the column headers of a page
/// stand in one line, whichever row of records across starts their column; no column or group
/// header begins on a page the page style's section took over, which is the section's. The page style lies behind the
/// page and is left out; so is what a component places outside its band's place (designed to reach
/// past it, or a child report's rows running below a band of fixed height), and a printing that
/// left nothing on the page. Commands the page end moved (the gaps of a header left off the last
/// page) move their printing's place with them.
class BandPrints
{
public:
    /// Listens to the bands aReport has now (not to those of its child reports).
    explicit BandPrints(TppCustomReport *aReport);
    ~BandPrints();
    BandPrints(const BandPrints &) = delete;
    BandPrints &operator=(const BandPrints &) = delete;

    /// What parts on aPage, delivered now (empty when all holds); forgets the printings heard so far.
    QStringList partedOn(TppPage *aPage);
    /// The band whose printing placed aCommand, among the printings heard since the last
    /// partedOn (empty: none of the report's own bands placed it, as a section's child report
    /// places the rows of the pages it takes).
    QString bandOf(const TppDrawCommand *aCommand) const;
    /// How far up the page end moved what aPage holds below its page header: on the last page, the
    /// room a header left off that page took there (it prints all the same, and its gap closes
    /// after the page was laid out); 0 on other pages.
    int roomClosedUpOn(const TppPage *aPage) const;
    /// Whether a band of the report printed a fixed box on page aPageNo (where the box shows
    /// nothing, its child finding no rows, the band's print is the page's content all the same).
    bool printedABoxOn(int aPageNo) const { return m_boxPages.contains(aPageNo); }
    /// Whether a body band (no group header, no page or column band) printed a fixed box on page
    /// aPageNo: the page holds that band's print even where its box shows nothing.
    bool printedABodyBoxOn(int aPageNo) const { return m_bodyBoxPages.contains(aPageNo); }

private:
    struct Placed
    {
        TppDrawCommand *command;
        uint64_t serial;
        int top;
    };
    struct Printing
    {
        QString band;
        /// The page it ended on.
        int page = 0;
        bool detail = false;
        bool columnHeader = false;
        bool behind = false;
        /// Its place tells nothing of where what it holds stands (a section's page, a band a
        /// section left at the page bottom): its texts are not held to stand below its top.
        bool notHeldToItsTop = false;
        /// It stands on a section's page (it went on over one, or the section left it at the page
        /// bottom): its place is not where what it holds stands, nor where it comes in reading order.
        bool onTheSectionsPage = false;
        /// A column or group header that began on a page the page style's section had taken over
        /// already: the section's page, which holds the section's rows.
        bool begunOnTheSectionsPage = false;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        QList<Placed> placed;
    };
    void started(TppBand *aBand);
    void printed(TppBand *aBand);
    /// Notes the fixed boxes aBand printed on page aPageNo (aPlacedNothing: it placed no command
    /// there).
    void noteBoxes(TppCustomBand *aBand, int aPageNo, bool aPlacedNothing);
    /// The page ends: the bands printing still note the boxes they placed on it.
    void pageEnded();

    TppCustomReport *m_report = nullptr;
    /// The room a page header left off the last page took on each page, by page number, as last
    /// printed (the drawing pass prints it after the counting pass).
    QHash<int, int> m_headerRooms;
    bool m_across = false;
    TppCommunicator *m_listener = nullptr;
    /// Per band printing now: the page's command count and page number when it began.
    std::map<TppBand *, std::pair<int, int>> m_started;
    /// The bands printing now that began on a page a section had handed over.
    QSet<TppBand *> m_startedHandedOver;
    /// The pages the page style's section took over, heard since the last partedOn.
    QSet<int> m_pagesTheStyleTook;
    /// The serial numbers of the commands a printing has taken (a band printing inside another's
    /// printing, the page header of a page a section hands over, takes its own).
    QSet<uint64_t> m_taken;
    QList<Printing> m_printings;
    /// The pages a band printed a fixed box on.
    QSet<int> m_boxPages;
    /// The pages a body band printed a fixed box on.
    QSet<int> m_bodyBoxPages;
};

/// Builds the layout under test on a fresh form, for the printer it is given, with a drill-down
/// opened as it says; the session frees the form.
using Builder = std::function<randomlayouts::Built(const randomlayouts::Expanded &aExpanded, const QString &aPrinter)>;

/// A layout in the preview, paged by moves and held to its full run.
class PreviewSession
{
public:
    explicit PreviewSession(Builder aBuilder);
    ~PreviewSession();
    PreviewSession(const PreviewSession &) = delete;
    PreviewSession &operator=(const PreviewSession &) = delete;

    /// Opens the layout in the preview and makes aMoves, separated by blanks or given one by one:
    /// "n" next, "p" prior, "f" first, "l" last (toolbar buttons), "g<k>" page k typed in the page
    /// edit, "d<k>" a click on the k-th clickable command of the page on show (top to bottom, from
    /// 1), "c<k>" a click on the first id text on show whose handler frees the text (1), frees its
    /// band (2), reads the template again (3) or prints again (4), which ends the moves (a page
    /// showing no id skips it, and a later "d<k>" landing on an id does nothing to it), "e" the
    /// drill-down's ExpandAll toggled and the report made again, "r" the report reset
    /// and made again, "v" made again without a reset, "s<a,b,...>" a second device asking for that page list, "a<a,b,...>" the
    /// same of one device kept over the moves, one page alone asked as that page (with the preview
    /// asking for the page on show, the publisher asks for both in that order: a later page typed
    /// in, then an earlier one), "x" printed to PDF
    /// from the preview, "t<list>" the page list typed in the print dialog of the preview's Print
    /// ("3,1-2,5-4"; each number at most the report's last page) printed to an archive, whose
    /// pages must be the pages the list names, each once, in page order; "k<k>" a click on the k-th expander on show of a drill-down not expanded on every
    /// record (counted top to bottom, from 1, round again past the last), held to what the click
    /// must show (see drillDownOpened), then a click on the same expander again, after which every
    /// page of the preview must read as before the first click. Answers where a page shown, received or printed parts from the full run's
    /// page of the same number, and every message the preview showed that the full run did not
    /// stop with (empty when all agree).
    QStringList pagesMadeAgain(const QStringList &aMoves);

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

    TppPreview *toolbar() const;
    TppViewer *viewer() const;
    /// The page on show.
    QString shown() const;
    void click(QAbstractButton *aButton);

private:
    randomlayouts::Built make(const randomlayouts::Expanded &aExpanded);
    Run fullRun(const randomlayouts::Expanded &aExpanded);
    QStringList fullPdf(const randomlayouts::Expanded &aExpanded);
    void typePage(int aPage);
    static QString typedText(const QString &aList, int aLast);
    static QList<int> typedPages(const QString &aList, int aLast);
    QList<std::pair<int, QString>> printTyped(TppReport *aReport, const QString &aTyped, bool &aDialogShown);
    bool clickCommand(int aIndex);
    /// What the drill-downs of aBuilt are open to now, as a fresh report is built to open them
    /// (aExpandAllToggled: with the first drill-down's ExpandAll turned from the layout's setting).
    static randomlayouts::Expanded expandedNow(const randomlayouts::Built &aBuilt, bool aExpandAllToggled);
    /// "k<k>": clicks the aIndex-th expander on show of aBuilt's drill-downs that open on a click,
    /// holds the pages to what the click opened (a full run with the drill-down opened as aExpanded
    /// was before, aBefore), clicks it again and holds the preview's pages to aBefore's. Answers
    /// where they part.
    QStringList drillDownOpened(int aIndex, const randomlayouts::Built &aBuilt, const Run &aBefore,
                                const randomlayouts::Expanded &aExpanded);
    /// Pages through the whole preview from its first page with the toolbar and answers where a
    /// page shown parts from aReference's page of its number (aWhat says when); aFind, given, is
    /// asked of every page shown, and the preview is left on the page it last answered true for
    /// (else on aStayOn).
    QStringList previewParted(const QString &aWhat, const Run &aReference, int aStayOn,
                              const std::function<bool(TppPage *)> &aFind = {});
    void armIdClicks(const randomlayouts::Built &aBuilt, const int &aAction);
    bool clickId();

    Builder m_builder;
    /// The printer of every layout, from the start.
    testsupport::PdfPrinter m_pdf;
    /// The archives the typed page lists print to, a file each.
    QTemporaryDir m_archives;
    int m_archivesPrinted = 0;
    QList<vcl::Component *> m_forms;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<TppCustomPreview> m_preview;
    QStringList m_messages;
    std::vector<std::unique_ptr<EngineStopper>> m_stoppers;
};

} // namespace remake
