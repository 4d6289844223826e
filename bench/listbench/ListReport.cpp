// bench/listbench/ListReport.cpp
// The list report with the system's classes: report, bands, labels and DB texts, DB pipeline, page
// engine, publisher and a device. Where the band kinds do not yet generate the components on them
// (the band loop by layout sections), each band runs its components' print cycle itself when it has
// generated, as the band loop does: DrawComponent, StartBandPrint, Generate, PrintToPage,
// EndBandPrint.
#include "bench/listbench/ListReport.h"

#include "components/ppCtrls.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "output/ppPrnDev.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"


namespace listbench {

namespace {

// The floor's geometry in its unit (0.1 mm), measured from the top-left margin corner.
constexpr int kUnit = 100; // thousandths of a millimetre per 0.1 mm
constexpr int kMargin = 50;
constexpr int kTitleHeight = 100;
constexpr int kHeaderHeight = 100;
constexpr int kDetailHeight = 62;
constexpr int kFooterHeight = 100;
constexpr int kPadding = 4;

struct Column
{
    const char *field;
    const char *title;
    int x;
    int width;
};
constexpr Column kColumns[] = {
    {"CompanyName", "Company", 28, 590},
    {"Address", "Address", 622, 716},
    {"Phone", "Phone", 1342, 272},
    {"Fax", "Fax", 1618, 282},
};

/// A device that receives every page and keeps none: it counts the drawn ones.
class CountingDevice : public TppDevice
{
    VCL_CLASS(CountingDevice, TppDevice)
public:
    void ReceivePage(TppPage *aPage) override
    {
        if (aPage->Final() && !aPage->Calculation()) {
            ++pages;
            commands += aPage->GetDrawCommandCount();
        }
    }
    int pages = 0;
    qint64 commands = 0;
};
VCL_DEFINE_CLASS(CountingDevice)

/// Whether the band kinds generate the components on their bands (they keep a page-state record
/// then); otherwise each band of the benchmark runs its components itself.
bool bandsGenerateComponents()
{
    auto *band = vcl::make<TppDetailBand>();
    const bool result = band->CacheRecordSize() > 0;
    band->free();
    return result;
}
} // namespace

struct ListReport::Parts
{
    vcl::Component *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    vcl::db::SqlQuery *query = nullptr;
    TppDBPipeline *pipeline = nullptr;
    TppReport *report = nullptr;
    CountingDevice *device = nullptr;
    TppPrinterDevice *printerDevice = nullptr;
    QString pdfFile;
    vcl::Font body;
    vcl::Font title;
    qint64 rows = 0;

    /// A text of aBand in the floor's cell (0.1 mm from the band's top left corner), drawn inside
    /// the cell's padding, word-wrapped and clipped to the cell.
    template <class T>
    T *text(TppBand *aBand, int aX, int aY, int aWidth, int aHeight, vcl::Font *aFont, vcl::TColor aColor)
    {
        auto *t = vcl::make<T>(form);
        t->SetBand(aBand);
        t->SetAutoSize(false);
        t->SetWordWrap(true);
        t->SetFont(aFont);
        t->SetFontColor(aColor);
        t->SetmmLeft((aX + kPadding) * kUnit);
        t->SetmmTop((aY + kPadding) * kUnit);
        t->SetmmWidth((aWidth - 2 * kPadding) * kUnit);
        t->SetmmHeight((aHeight - 2 * kPadding) * kUnit);
        return t;
    }

    /// After each print of aBand: the rows counted (detail), and the components' print cycle when
    /// the band kinds do not run it.
    void afterPrint(TppCustomBand *aBand, bool aCountRows)
    {
        const bool drive = !bandsGenerateComponents();
        aBand->AfterGenerate.bind([this, aBand, aCountRows, drive](vcl::Object *) {
            TppCustomEngine *engine = report->Engine();
            // Rows as the drawing pass prints them (the counting pass may draw the page asked for).
            if (aCountRows && engine->DrawPage() && (engine->EngineState() & esSecondPass))
                ++rows;
            if (!drive)
                return;
            for (int i = 0; i < aBand->ObjectCount(); ++i) {
                TppComponent *component = aBand->Objects(i);
                component->SetDrawComponent(true);
                component->StartBandPrint();
                component->Generate();
                if (component->SpaceUsed() > 0)
                    component->PrintToPage(engine->Page());
                component->EndBandPrint();
            }
        });
    }

    template <class T>
    T *band(const QString &aName, int aHeight)
    {
        auto *b = vcl::make<T>(form);
        b->setName(aName);
        b->SetReport(report);
        b->SetmmHeight(aHeight * kUnit);
        return b;
    }
};

ListReport::ListReport(const QString &aConnectionString, const QString &aPdfFile) : m(std::make_unique<Parts>())
{
    m->pdfFile = aPdfFile;
    m->form = vcl::make<vcl::Component>();
    m->connection = vcl::make<vcl::db::SqlConnection>(m->form);
    m->connection->setConnectionString(aConnectionString);
    m->connection->open();
    m->query = vcl::make<vcl::db::SqlQuery>(m->form);
    m->query->setConnection(m->connection);
    m->query->sql()->setText(QStringLiteral("select * from customers"));
    auto *source = vcl::make<vcl::db::DataSource>(m->form);
    source->setDataSet(m->query);
    m->pipeline = vcl::make<TppDBPipeline>(m->form);
    m->pipeline->setName(QStringLiteral("plCustomers"));
    m->pipeline->SetDataSource(source);

    m->body.setName(QStringLiteral("Arial"));
    m->body.setSize(9);
    m->title.setName(QStringLiteral("Arial"));
    m->title.setSize(10);
    m->title.setStyle({vcl::fsBold});

    TppReport *report = m->report = vcl::make<TppReport>(m->form);
    report->setName(QStringLiteral("rptCustomers"));
    TppPageDef *pageDef = report->PrinterSetup()->PageDef();
    pageDef->setmmWidth(210000);
    pageDef->setmmHeight(297000);
    pageDef->setmmMarginLeft(kMargin * kUnit);
    pageDef->setmmMarginRight(kMargin * kUnit);
    pageDef->setmmMarginTop(kMargin * kUnit);
    pageDef->setmmMarginBottom(kMargin * kUnit);
    report->SetDataPipeline(m->pipeline);
    report->SetPassSetting(psTwoPass);

    Parts *p = m.get();
    auto *title = p->band<TppTitleBand>(QStringLiteral("ppTitleBand1"), kTitleHeight);
    auto *titleLabel = p->text<TppLabel>(title, 32, 28, 1868, 50, &p->title, vcl::clWhite);
    titleLabel->setCaption(QStringLiteral("Customers"));
    titleLabel->SetTextAlignment(taCentered);
    titleLabel->SetTransparent(false);
    titleLabel->SetColor(vcl::TColor{0x8c8c8c});
    auto *header = p->band<TppHeaderBand>(QStringLiteral("ppHeaderBand1"), kHeaderHeight);
    auto *detail = p->band<TppDetailBand>(QStringLiteral("ppDetailBand1"), kDetailHeight);
    for (const Column &c : kColumns) {
        p->text<TppLabel>(header, c.x, 40, c.width, 50, &p->body, vcl::clRed)->setCaption(QString::fromLatin1(c.title));
        auto *field = p->text<TppDBText>(detail, c.x, 6, c.width, 50, &p->body, vcl::clBlack);
        field->SetDataPipeline(p->pipeline);
        field->SetDataField(QString::fromLatin1(c.field));
    }
    auto *footer = p->band<TppFooterBand>(QStringLiteral("ppFooterBand1"), kFooterHeight);
    auto *pageOf = p->text<TppLabel>(footer, 18, 22, 1962, 50, &p->body, vcl::clBlack);
    pageOf->SetTextAlignment(taRightJustified);
    pageOf->OnGetText.bind([report](vcl::Object *, QString &aText) {
        aText = QStringLiteral("Page %1 of %2").arg(report->PageNo()).arg(report->PageCount());
    });
    for (TppCustomBand *band : {static_cast<TppCustomBand *>(title), static_cast<TppCustomBand *>(header),
                                static_cast<TppCustomBand *>(detail), static_cast<TppCustomBand *>(footer)})
        p->afterPrint(band, band == detail);

    m->device = vcl::make<CountingDevice>(m->form);
    report->Publisher()->AddDevice(m->device);
    if (!aPdfFile.isEmpty()) {
        report->PrinterSetup()->setPrinterName(QString::fromLatin1(vcl::PdfPrinterBackend::kDefaultName));
        m->printerDevice = vcl::make<TppPrinterDevice>(m->form);
        m->printerDevice->SetPublisher(report->Publisher());
    }
}

TppReport *ListReport::report() const { return m->report; }

void ListReport::removeCounter() { m->report->Publisher()->RemoveDevice(m->device); }

ListReport::~ListReport() { m->form->free(); }

Result ListReport::generate()
{
    if (m->printerDevice) {
        m->printerDevice->Printer()->SetPrinterSetup(m->report->PrinterSetup());
        m->printerDevice->Printer()->OutputFileName = m->pdfFile;
        m->report->PrintToDevices();
        return {m->rows, m->device->pages, m->device->commands};
    }
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psAll);
    try {
        m->report->PageRequest(m->report->Publisher(), request);
    } catch (...) {
        request->free();
        throw;
    }
    request->free();
    return {m->rows, m->device->pages, m->device->commands};
}

Result ListReport::readRows()
{
    TppDBPipeline *pipeline = m->pipeline;
    pipeline->Open();
    pipeline->First();
    qint64 rows = 0;
    qint64 characters = 0;
    while (!pipeline->GetEOF()) {
        for (const Column &c : kColumns)
            characters += pipeline->GetFieldAsString(QString::fromLatin1(c.field)).size();
        ++rows;
        pipeline->Next();
    }
    pipeline->Close();
    return {rows + (characters < 0 ? 1 : 0), 0};
}

} // namespace listbench
