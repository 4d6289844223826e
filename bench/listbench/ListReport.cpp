// bench/listbench/ListReport.cpp
// The list report with the system's classes: report, bands, DB pipeline, page engine, publisher and
// a device. Labels and DB texts are stand-ins until the component layer's TppLabel and TppDBText
// join the bands: each cell makes the text draw command its component would make (text, font,
// place and size), at the moment its band generates. What they leave out is the text measuring and
// wrapping of a real label, which the floor does.
#include "bench/listbench/ListReport.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"

#include <functional>
#include <vector>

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
        if (aPage->Final() && !aPage->Calculation())
            ++pages;
    }
    int pages = 0;
};
VCL_DEFINE_CLASS(CountingDevice)

/// One text of a band: where it goes inside its band (0.1 mm, as the floor gives it), its font and
/// where its text comes from.
struct Cell
{
    int x;
    int y;
    int width;
    int height;
    vcl::Font *font;
    vcl::TColor color;
    std::function<QString()> text;
};
} // namespace

struct ListReport::Parts
{
    vcl::Component *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    vcl::db::SqlQuery *query = nullptr;
    TppDBPipeline *pipeline = nullptr;
    TppReport *report = nullptr;
    CountingDevice *device = nullptr;
    vcl::Font body;
    vcl::Font title;
    qint64 rows = 0;

    /// The cells of aBand make their draw commands each time it prints.
    void cells(TppCustomBand *aBand, std::vector<Cell> aCells, bool aCountRows = false)
    {
        aBand->AfterGenerate.bind([this, aBand, aCells = std::move(aCells), aCountRows](vcl::Object *) {
            TppCustomEngine *engine = report->Engine();
            // Rows as the drawing pass prints them (the counting pass may draw the page asked for).
            if (aCountRows && engine->DrawPage() && (engine->EngineState() & esSecondPass))
                ++rows;
            const int left = engine->PrintArea().Left;
            const int top = aBand->StartingPosition();
            for (const Cell &cell : aCells) {
                const QString text = cell.text();
                if (text.isEmpty())
                    continue;
                auto *command = vcl::make<TppDrawText>();
                command->SetFont(cell.font);
                command->setColor(cell.color);
                command->setText(text);
                command->setWordWrap(true);
                command->setTransparent(true);
                command->setLeft(left + (cell.x + kPadding) * kUnit);
                command->setTop(top + (cell.y + kPadding) * kUnit);
                command->setWidth((cell.width - 2 * kPadding) * kUnit);
                command->setHeight((cell.height - 2 * kPadding) * kUnit);
                engine->Page()->AddDrawCommand(command);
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

ListReport::ListReport(const QString &aDatabaseFile) : m(std::make_unique<Parts>())
{
    m->form = vcl::make<vcl::Component>();
    m->connection = vcl::make<vcl::db::SqlConnection>(m->form);
    m->connection->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") +
                                       vcl::db::InitString::quote(aDatabaseFile));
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
    p->cells(p->band<TppTitleBand>(QStringLiteral("ppTitleBand1"), kTitleHeight),
             {{32, 28, 1868, 50, &p->title, vcl::clWhite, [] { return QStringLiteral("Customers"); }}});
    std::vector<Cell> titles;
    std::vector<Cell> fields;
    for (const Column &c : kColumns) {
        const QString title = QString::fromLatin1(c.title);
        const QString field = QString::fromLatin1(c.field);
        titles.push_back({c.x, 40, c.width, 50, &p->body, vcl::clRed, [title] { return title; }});
        fields.push_back({c.x, 6, c.width, 50, &p->body, vcl::clBlack,
                          [p, field] { return p->pipeline->GetFieldAsString(field).trimmed(); }});
    }
    p->cells(p->band<TppHeaderBand>(QStringLiteral("ppHeaderBand1"), kHeaderHeight), std::move(titles));
    p->cells(p->band<TppDetailBand>(QStringLiteral("ppDetailBand1"), kDetailHeight), std::move(fields), true);
    p->cells(p->band<TppFooterBand>(QStringLiteral("ppFooterBand1"), kFooterHeight),
             {{18, 22, 1962, 50, &p->body, vcl::clBlack, [report] {
                   return QStringLiteral("Page %1 of %2").arg(report->PageNo()).arg(report->PageCount());
               }}});

    m->device = vcl::make<CountingDevice>(m->form);
    report->Publisher()->AddDevice(m->device);
}

ListReport::~ListReport() { m->form->free(); }

Result ListReport::generate()
{
    auto *request = vcl::make<TppPageRequest>();
    request->setPageSetting(psAll);
    try {
        m->report->PageRequest(m->report->Publisher(), request);
    } catch (...) {
        request->free();
        throw;
    }
    request->free();
    return {m->rows, m->device->pages};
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
