// tests/components/ComponentFixture.h
// A report on a form for the component tests: a scripted engine whose page, page number and print
// area the test sets, a band that runs its components' generate cycle on the engine's page from
// page values the test sets, fixed text metrics, and a small SQLite table behind a DB pipeline.
#pragma once
#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppDBPipe.h"
#include "core/ppEngine.h"
#include "core/ppPlainText.h"
#include "core/ppReport.h"
#include "core/ppReportIntf.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRect>
#include <QTemporaryDir>

#include <functional>
#include <optional>

class TppDevice;
class TppProducer;
class TppPrintDialog;
class TppSubReport;

namespace comptest {

/// The form templates are read into: its children are the components without a parent.
class TstForm : public vcl::Component
{
    VCL_CLASS(TstForm, vcl::Component)
public:
    /// Publishes "ppReport1SaveText" and "ExitClick", two handlers with the text-file signature.
    static void describe(vcl::ClassBuilder<TstForm> &b);
    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;
    void saveText(vcl::Object *, QString &aText) { aText += QStringLiteral(";"); }
    void exitClick(vcl::Object *, QString &) { ++exits; }
    int exits = 0;
};

/// An engine that generates nothing by itself: the test sets its page number.
class ScriptEngine : public TppCustomEngine
{
    VCL_CLASS(ScriptEngine, TppCustomEngine)
public:
    int GetPageBottom() const override { return pageBottom; }
    int GetPageNo() const override { return AbsolutePageNo(); }
    int pageBottom = 250000;
};

/// A band whose page values the test sets as the band loop would leave them, and whose Generate
/// runs the components' cycle: DrawComponent on for a fresh print (not for a continuation),
/// StartBandPrint, Generate in list order, the draw commands of those that used space on the
/// engine's page, EndBandPrint; components inside a region are generated and printed by it.
class TstBand : public TppBand, public TppBandLayoutIntf
{
    VCL_CLASS(TstBand, TppBand)
public:
    TppBandLayoutIntf *Layout() override { return this; }
    QString GetRank() const override { return QStringLiteral("       5"); }
    int GetPrintOccasions() const override { return 256; }
    QString GetDefaultCaption() const override { return QStringLiteral("Detail"); }
    void Generate() override;

    QRect PrintRect() const override { return printRect; }
    int CurrentPosition() const override { return currentPosition; }
    int PageBottom() const override { return pageBottom; }
    bool PartialGeneration() const override { return partialGeneration; }
    int PartialAdjustment() const override { return partialAdjustment; }
    int SpaceUsed() const override { return spaceUsed; }
    bool OverFlow() const override { return overFlow; }
    TppStretchable *MaxStretchable() const override { return maxStretchable; }
    /// As fresh as it gets while the engine's page has no content.
    bool PageAsFreshAsItGets() const override;

    /// The band continues a print that overflowed: components keep DrawComponent as they left it.
    bool continuing = false;
    QRect printRect{0, 10000, 200000, 30000};
    int currentPosition = 10000;
    int pageBottom = 250000;
    bool partialGeneration = false;
    int partialAdjustment = 0;
    int spaceUsed = 0;
    bool overFlow = false;
    TppStretchable *maxStretchable = nullptr;
};

/// Fixed metrics: every character is 1000 wide (10 screen pixels when wrapping), every line 4000
/// high (15 pixels); word breaks break between words as the platform's text drawing does.
class FixedMeasure : public TppCaptionMeasure, public TppTextMeasure
{
public:
    QSize CalcTextSize(const TppCustomText &aComponent, const QString &aText, int aWidth, int aHeight,
                       uint32_t aFlags) override;
    TppTextMeasure *WrapMeasure() override { return this; }

    int TextWidth(const QString &aText) override { return int(aText.size()) * 10; }
    int TabbedTextWidth(const QString &aText, const QVector<int> &) override { return TextWidth(aText); }
    int TextHeight(const QString &) override { return 15; }
    TppUnitType Units() const override { return utScreenPixels; }
    TppPrinter *Printer() const override { return nullptr; }

    int calls = 0;
    uint32_t lastFlags = 0;
};

/// Answers every message box with Cancel and fails the test with its text: nothing here may ask.
class NoQuestions : public vcl::ModalRunner
{
public:
    int messageBox(const vcl::MessageRequest &aRequest) override;
};

/// A report on a form with the scripted engine, one test band and fixed metrics. Components are
/// owned by the form, as templates leave them.
class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T *add(const QString &aName, TppBand *aBand = nullptr)
    {
        auto *c = vcl::make<T>(form);
        c->setName(aName);
        c->SetBand(aBand ? aBand : band);
        return c;
    }
    ScriptEngine *engine() const { return static_cast<ScriptEngine *>(report->Engine()); }
    TppPage *page() const { return report->Engine()->Page(); }
    /// The text draw commands on the engine's page, in page order.
    QList<TppDrawText *> texts() const;
    /// Starts page aPageNo: an empty page, the number set, StartPage for every band.
    void startPage(int aPageNo);
    /// The report prints while this lives (IsReportPrinting).
    struct Printing
    {
        explicit Printing(TppReport *aReport) : report(aReport) { report->SetPrinting(true); }
        ~Printing() { report->SetPrinting(false); }
        TppReport *report;
    };

    TstForm *form = nullptr;
    TppReport *report = nullptr;
    TstBand *band = nullptr;
    FixedMeasure measure;

private:
    NoQuestions m_noQuestions;
    const vcl::ClassInfo *m_previousEngine = nullptr;
    TppCaptionMeasure *m_previousMeasure = nullptr;
};

/// An SQLite file with the table "orders" (id, customer, amount, qty, shipped, note), five rows:
/// 1 Acme 12.5 3 2024-01-31 'x'; 2 Acme 0 0 null ''; 3 北方公司 1234.5 7 2024-02-29 null;
/// 4 北方公司 -3 1 2024-03-01 'y'; 5 Zeta null null 1899-12-30 '0'.
class OrdersDatabase
{
public:
    explicit OrdersDatabase(vcl::Component *aOwner);
    /// A pipeline named aName on "select * from orders order by id", opened.
    TppDBPipeline *pipeline(const QString &aName);

    vcl::Component *owner;
    vcl::db::SqlConnection *connection = nullptr;

private:
    QTemporaryDir m_folder;
};

/// Masters and their details for the subreport tests: table m, masters 1 to 40 (id, amt = id × 10,
/// g = two ids a group, g5 = five ids a group), and table d, the details of master mid, n = id × 100
/// + k for k from 1 to (id + aDetailShift) mod 6 (none where that is 0). In an SQLite file of its
/// own, or added to a database the test has open (fill).
class MasterDetailDatabase
{
public:
    explicit MasterDetailDatabase(vcl::Component *aOwner, int aDetailShift = 0);
    /// The two tables and their rows on aConnection, open.
    static void fill(vcl::db::SqlConnection *aConnection, int aDetailShift = 0);
    /// Masters 1 to aRows of m, by id ("plM"), owned by aOwner, not opened.
    static TppDBPipeline *masters(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection, int aRows = 40);
    /// The details of d following aMasters on id = mid, by mid and n ("plD"), owned by aOwner, not
    /// opened; with aSkip a master without details is left out.
    static TppDBPipeline *details(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection, TppDBPipeline *aMasters,
                                  bool aSkip);

    vcl::db::SqlConnection *connection = nullptr;

private:
    QTemporaryDir m_folder;
};

/// A subreport named aName on aBand at aMMBounds, owned by the band's owner, with a child report of
/// its own on aPipeline and no bands in it (the test builds them); in aBehavior where one is given
/// (setting it also sets what goes with it, as the designer does).
TppSubReport *makeSubReport(TppBand *aBand, const QString &aName, TppDataPipeline *aPipeline, const QRect &aMMBounds,
                            std::optional<TppPrintBehaviorType> aBehavior = std::nullopt);

/// A text drawn on a page, and where (thousandths of a millimetre).
struct PlacedText
{
    int top;
    int left;
    QString text;
};
/// The texts drawn on aPage in reading order: top to bottom, left to right, in drawing order where
/// they share a place.
QList<PlacedText> placedTexts(TppPage *aPage);

/// A device on aReport's publisher while it lives that keeps what every page it wants reads, as
/// aRead reads it, by page number in the order they come.
class PageCollector
{
public:
    PageCollector(TppProducer *aReport, std::function<QString(TppPage *)> aRead);
    ~PageCollector();
    PageCollector(const PageCollector &) = delete;
    PageCollector &operator=(const PageCollector &) = delete;
    TppDevice *device() const { return m_device; }

    QList<std::pair<int, QString>> pages;

private:
    TppDevice *m_device = nullptr;
};

/// The pages of an archive file in the order it holds them (an archive keeps its pages in the
/// order they came), each as its page number and what it reads as aRead reads it; empty when the
/// file cannot be read, and cut at the first page that does not read back.
QList<std::pair<int, QString>> archivePages(const QString &aFile, const std::function<QString(TppPage *)> &aRead);

/// Asks the print dialog, as a user does with its real widgets, for the pages aTyped to the
/// archive file aFile and presses OK; a list the dialog refuses leaves it open, and it is cancelled.
void typePagesToArchive(TppPrintDialog *aDialog, const QString &aTyped, const QString &aFile);

/// A pipeline named aName over aSql on aConnection, its query and data source owned by aOwner,
/// opened.
TppDBPipeline *makePipeline(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection, const QString &aName,
                            const QString &aSql);

/// The text form of aReport written as its template writes it.
QByteArray templateBytes(TppReport *aReport, TppFormatType aFormat);
/// Saves aReport's template in aFormat and loads it back in the report's place.
void reloadTemplate(TppReport *aReport, TppFormatType aFormat);

/// "Line 000", "Line 001" ... joined by CR LF: every line 8 characters, so with the fixed metrics
/// (10 pixels, 2.646 mm, a character; 15 pixels, 3.969 mm, a line) a memo 25 mm wide shows one
/// text line per wrapped line.
QString numberedLines(int aCount);

} // namespace comptest
