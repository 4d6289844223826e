// tests/components/ppRichTxEngineTest.cpp
// Rich text printed by the page engine over the sample database, as a user prints it: plain text
// and RTF, in a rich text and in a DB rich text, on one page and over several, read back from the
// PDF with pdftotext, and the one-page text counted in the preview's pixels. Every paragraph must
// come out exactly once, in order.
#include "components/ppRichTx.h"
#include "output/ppDrwCmd_RichText.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils_Units.h"
#include "output/ppViewr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "tests/support/RichTextSamples.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// A rich edit class a program puts in place of the report's; it counts the rich edits made of it.
class TstPrintingRichEdit : public TppRichEdit
{
    VCL_CLASS(TstPrintingRichEdit, TppRichEdit)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        ++made;
    }
    static inline int made = 0;
};
VCL_DEFINE_CLASS_NAMED(TstPrintingRichEdit, "TstPrintingRichEdit")

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// How the text reaches the component.
enum class Source {
    Lines,         ///< a rich text's Lines, plain text
    RtfText,       ///< a rich text given RTF
    PlainColumn,   ///< a DB rich text on a column of plain text
    RtfColumn,     ///< a DB rich text on a column of RTF
};

struct PrintCase
{
    const char *name;
    Source source;
    int paragraphs;
    bool severalPages;
};

const PrintCase kCases[] = {
    {"ThreeLinesOfPlainTextInLines", Source::Lines, 3, false},
    {"ThreeParagraphsOfRtf", Source::RtfText, 3, false},
    {"ThreeLinesInAPlainTextColumn", Source::PlainColumn, 3, false},
    {"FiftyLinesOfPlainTextInLines", Source::Lines, 50, true},
    {"HundredLinesInAPlainTextColumn", Source::PlainColumn, 100, true},
    {"HundredParagraphsOfRtf", Source::RtfText, 100, true},
    {"HundredParagraphsInAnRtfColumn", Source::RtfColumn, 100, true},
};

/// "para1" ... "paraN".
QStringList paragraphNames(int aCount)
{
    QStringList names;
    for (int i = 1; i <= aCount; ++i)
        names.append(QStringLiteral("para%1").arg(i));
    return names;
}

/// The paragraph names on the printed pages, in the order they read.
QStringList paragraphsIn(const QStringList &aPages)
{
    static const QRegularExpression name(QStringLiteral("para\\d+"));
    QStringList found;
    for (const QString &page : aPages)
        for (const QRegularExpressionMatch &m : name.globalMatch(page))
            found.append(m.captured());
    return found;
}

QByteArray rtfOf(const QStringList &aParagraphs)
{
    QByteArray rtf = testsupport::kRtfHeader + "\\fs24 ";
    for (const QString &p : aParagraphs)
        rtf += p.toLatin1() + "\\par ";
    return rtf + "}";
}

/// An SQL text literal.
QString literal(QString aText)
{
    aText.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + aText + QLatin1Char('\'');
}

/// A report on 100 mm square pages (5 mm margins) for the PDF printer, whose detail band grows with
/// a stretching rich text 80 mm wide; one record of the sample database carries the text.
class RichTextOnPages : public ::testing::TestWithParam<PrintCase>
{
protected:
    void SetUp() override
    {
        auto pdf = std::make_unique<vcl::PdfPrinterBackend>(m_out.path());
        m_printer = pdf->name();
        vcl::setPrinterBackend(std::move(pdf));
        ppPrinterList()->Refresh();
        form = vcl::make<vcl::Component>();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->PrinterSetup()->setPrinterName(m_printer);
        TppPageDef *page = report->PrinterSetup()->PageDef();
        page->setmmWidth(100000);
        page->setmmHeight(100000);
        page->setmmMarginLeft(5000);
        page->setmmMarginRight(5000);
        page->setmmMarginTop(5000);
        page->setmmMarginBottom(5000);
        detail = vcl::make<TppDetailBand>(form);
        detail->SetReport(report);
        detail->SetmmHeight(10000);
        detail->SetPrintHeight(phDynamic);
    }
    void TearDown() override
    {
        form->free();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }

    /// The component carrying `aParagraphs` as the case says, on the detail band of a report whose
    /// pipeline has one record.
    void build(Source aSource, const QStringList &aParagraphs)
    {
        auto *sample = openSample();
        ASSERT_NE(sample, nullptr);
        QString body;
        if (aSource == Source::PlainColumn)
            body = literal(aParagraphs.join(QStringLiteral("\r\n")));
        else if (aSource == Source::RtfColumn)
            body = literal(QString::fromLatin1(rtfOf(aParagraphs)));
        else
            body = literal(QString());
        pipeline = testsupport::makePipeline(
            form, sample, QStringLiteral("plText"),
            QStringLiteral("SELECT customer_id, %1 AS body FROM customers ORDER BY customer_id LIMIT 1").arg(body));
        report->SetDataPipeline(pipeline);
        TppCustomRichText *text = nullptr;
        if (aSource == Source::Lines || aSource == Source::RtfText) {
            auto *richText = vcl::make<TppRichText>(form);
            if (aSource == Source::Lines) {
                vcl::StringList lines;
                lines.addStrings(aParagraphs);
                richText->SetLines(lines);
            } else
                richText->SetRichText(QString::fromLatin1(rtfOf(aParagraphs)));
            text = richText;
        } else {
            auto *dbText = vcl::make<TppDBRichText>(form);
            dbText->SetDataPipeline(pipeline);
            dbText->SetDataField(QStringLiteral("body"));
            text = dbText;
        }
        text->setName(QStringLiteral("ppRichText1"));
        text->SetBand(detail);
        text->SetmmBounds(5000, 0, 80000, 8000);
        text->SetStretch(true);
    }

    /// A copy of the sample database in the test's own folder.
    vcl::db::SqlConnection *openSample() { return testsupport::openSampleCopy(form, m_out.path()); }

    /// The text of each printed page of the PDF.
    QStringList printedPages()
    {
        const QString file = m_out.filePath(QStringLiteral("report.pdf"));
        QFile::remove(file); // a run that writes nothing must not read as the run before
        testsupport::printToFile(report, file);
        QStringList pages = testsupport::runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).split(u'\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppDetailBand *detail = nullptr;
    TppDBPipeline *pipeline = nullptr;

private:
    QTemporaryDir m_out;
    QString m_printer;
};

TEST_P(RichTextOnPages, PrintsEveryParagraphOnceInOrder)
{
    const PrintCase &c = GetParam();
    const QStringList paragraphs = paragraphNames(c.paragraphs);
    build(c.source, paragraphs);
    const QStringList pages = printedPages();
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.size() > 1, c.severalPages) << pages.size() << " pages";
    const QStringList printed = paragraphsIn(pages);
    EXPECT_EQ(printed.join(u' '), paragraphs.join(u' '));
}

INSTANTIATE_TEST_SUITE_P(RichText, RichTextOnPages, ::testing::ValuesIn(kCases),
                         [](const auto &i) { return std::string(i.param.name); });

/// The preview at 100 %: the lines of ink inside the rich text's place on the first page.
class RichTextInThePreview : public RichTextOnPages
{
};

TEST_P(RichTextInThePreview, ShowsEveryLine)
{
    const PrintCase &c = GetParam();
    build(c.source, paragraphNames(c.paragraphs));
    auto *viewer = vcl::make<TppViewer>();
    const auto freeViewer = qScopeGuard([viewer] { viewer->free(); });
    viewer->Control()->resize(1000, 1000);
    viewer->Control()->show();
    viewer->CreateControls();
    viewer->SetZoomSetting(zs100Percent);
    viewer->SetReport(report);
    report->PrintToDevices();
    TppScreenDevice *screen = viewer->ScreenDevice();
    ASSERT_EQ(screen->CalculatedZoom(), 100);
    auto pixels = [](int aMM) {
        return ppUnitsToScreenPixels(utMMThousandths, axVertical, nullptr, float(aMM));
    };
    // The text's column, 10 mm to 85 mm from the paper's left edge, from the top margin down to
    // the bottom margin, a little inside on every side.
    const QRect place(screen->OriginX() + pixels(10000) + 2, screen->OriginY() + pixels(5000) + 2,
                      pixels(75000) - 4, pixels(90000) - 4);
    const QImage shown = screen->Bitmap().copy(place);
    EXPECT_EQ(testsupport::inkBands(shown).size(), c.paragraphs);
}

INSTANTIATE_TEST_SUITE_P(RichText, RichTextInThePreview,
                         ::testing::ValuesIn(std::begin(kCases), std::begin(kCases) + 3),
                         [](const auto &i) { return std::string(i.param.name); });

/// "para<first>" ... "para<first + count - 1>".
QStringList paragraphNamesFrom(int aFirst, int aCount)
{
    QStringList names;
    for (int i = aFirst; i < aFirst + aCount; ++i)
        names.append(QStringLiteral("para%1").arg(i));
    return names;
}

/// A DB rich text over records whose texts, each over pages, come again or change from record to
/// record, as RTF and as plain text, more texts than are kept read at once: every record prints
/// its own text, whole and in order.
TEST_F(RichTextOnPages, EachRecordPrintsItsOwnTextWhetherItComesAgainOrChanges)
{
    auto *sample = openSample();
    ASSERT_NE(sample, nullptr);
    struct Text
    {
        int first;
        bool rtf;
    };
    const Text texts[] = {{100, true}, {100, true}, {200, false}, {200, false}, {300, true},
                          {400, false}, {500, true}, {600, true}, {100, true}, {200, false}};
    QStringList rows;
    QStringList expected;
    for (const Text &t : texts) {
        const QStringList names = paragraphNamesFrom(t.first, 30);
        const QString body = t.rtf ? QString::fromLatin1(rtfOf(names)) : names.join(QStringLiteral("\r\n"));
        rows.append(QStringLiteral("(%1, %2)").arg(rows.size() + 1).arg(literal(body)));
        expected += names;
    }
    pipeline = testsupport::makePipeline(
        form, sample, QStringLiteral("plTexts"),
        QStringLiteral("WITH t(n, body) AS (VALUES %1) SELECT n AS customer_id, body FROM t ORDER BY n")
            .arg(rows.join(u',')));
    report->SetDataPipeline(pipeline);
    auto *text = vcl::make<TppDBRichText>(form);
    text->setName(QStringLiteral("ppDBRichText1"));
    text->SetDataPipeline(pipeline);
    text->SetDataField(QStringLiteral("body"));
    text->SetBand(detail);
    text->SetmmBounds(5000, 0, 80000, 8000);
    text->SetStretch(true);

    const QStringList pages = printedPages();
    EXPECT_GT(pages.size(), int(std::size(texts)));
    EXPECT_EQ(paragraphsIn(pages).join(u' '), expected.join(u' '));
}

/// A rich text edited in place between two print runs (the selection's text replaced, then the
/// report told to lay out again, as the editor does) prints the edited text in the second run, on
/// every page.
TEST_F(RichTextOnPages, ATextChangedAfterAPrintRunPrintsChangedInTheNext)
{
    build(Source::RtfText, paragraphNames(60));
    auto *text = dynamic_cast<TppRichText *>(form->findComponent(QStringLiteral("ppRichText1")));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(paragraphsIn(printedPages()).join(u' '), paragraphNames(60).join(u' '));

    const int last = text->FindText(QStringLiteral("para60"), 0, text->RichEdit().textLength(), {});
    ASSERT_GT(last, 0);
    text->SetSelStart(last);
    text->SetSelLength(6);
    text->SetSelText(QStringLiteral("para99"));
    text->SetSelStart(0);
    text->SetSelLength(5);
    text->SetSelText(QStringLiteral("para0 para1"));
    text->LayoutChanged();
    QStringList changed = paragraphNames(59);
    changed.prepend(QStringLiteral("para0"));
    changed.append(QStringLiteral("para99"));
    const QStringList pages = printedPages();
    EXPECT_GT(pages.size(), 1);
    EXPECT_EQ(paragraphsIn(pages).join(u' '), changed.join(u' '));
}

/// The class a program sets is the class the rich text keeps its text in and prints through, on a
/// report printed to the PDF; set back, the report's own class is made again.
TEST_F(RichTextOnPages, APrintRunsOnTheRichEditClassTheProgramSet)
{
    const vcl::ClassInfo &reportClass = ppGetRichEditClass();
    ASSERT_EQ(&reportClass, &TppRichEdit::staticClassInfo());
    ppSetRichEditClass(&TstPrintingRichEdit::staticClassInfo());
    const auto restore = qScopeGuard([&reportClass] { ppSetRichEditClass(&reportClass); });
    TstPrintingRichEdit::made = 0;
    build(Source::PlainColumn, paragraphNames(40));
    auto *text = dynamic_cast<TppCustomRichText *>(form->findComponent(QStringLiteral("ppRichText1")));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->MainRichEdit()->is<TstPrintingRichEdit>());
    EXPECT_EQ(text->MainRichEdit()->parentWindow(), static_cast<QWidget *>(ppRichEditParentWindow()));
    const int madeBefore = TstPrintingRichEdit::made;
    const QStringList pages = printedPages();
    EXPECT_GT(pages.size(), 1);
    EXPECT_GT(TstPrintingRichEdit::made, madeBefore) << "the page parts are measured and drawn in rich edits of it";
    const QStringList printed = paragraphsIn(pages);
    EXPECT_EQ(printed.join(u' '), paragraphNames(40).join(u' '));

    ppSetRichEditClass(&reportClass);
    auto *later = vcl::make<TppRichText>(form);
    EXPECT_EQ(&later->MainRichEdit()->classInfo(), &TppRichEdit::staticClassInfo());
}

} // namespace
