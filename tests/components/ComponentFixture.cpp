// tests/components/ComponentFixture.cpp
#include "tests/components/ComponentFixture.h"
#include "tests/support/TestSupport.h"

#include "components/ppSubRpt.h"
#include "core/ppDevice.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "output/ppPDlg.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Streams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <tuple>

namespace comptest {

// Sets up a small report world for component tests and reads back what it drew. ReportFixture
// installs a scripted engine and fixed text metrics globally, builds a form, report and band, and
// undoes this in TearDown. A test sets the band's page values and calls Generate, which puts draw
// commands on the engine's page, where texts or placedTexts find them. The database classes fill
// SQLite files and hand out pipelines over them, while PageCollector and archivePages turn printed
// or archived pages into strings through a reader the caller supplies.
VCL_DEFINE_CLASS_NAMED(TstForm, "TCompTestForm")
VCL_DEFINE_CLASS_NAMED(ScriptEngine, "TCompTestEngine")
VCL_DEFINE_CLASS_NAMED(TstBand, "TCompTestBand")

void TstForm::describe(vcl::ClassBuilder<TstForm> &b)
{
    b.method(QStringLiteral("ppReport1SaveText"), &TstForm::saveText);
    b.method(QStringLiteral("ExitClick"), &TstForm::exitClick);
}

// The root argument is ignored. The loop indexes the live component list, so aProc must not add or
// remove components of the form.
void TstForm::getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *)
{
    for (int i = 0; i < componentCount(); ++i)
        if (!component(i)->hasParent())
            aProc(component(i));
}

// A band without a report, or whose report has no engine, also counts as fresh.
bool TstBand::PageAsFreshAsItGets() const
{
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    return !(report && report->Engine() && report->Engine()->GetPageHasContent());
}

void TstBand::Generate()
{
    auto *report = dynamic_cast<TppCustomReport *>(Report());
    // Without a report or engine the page is null, yet the cycle below still runs and passes that
    // null to PrintToPage.
    TppPage *page = report && report->Engine() ? report->Engine()->Page() : nullptr;
    const QList<TppComponent *> list = objects();
    if (!continuing)
        for (TppComponent *c : list)
            c->SetDrawComponent(true);
    // Each phase is a separate pass, so every component has started before the first one
    // generates. Components inside a region take part in the start and end passes too; only the
    // generate and print passes leave them to their region.
    for (TppComponent *c : list)
        c->StartBandPrint();
    // A region generates and prints the components inside it.
    for (TppComponent *c : list)
        if (!c->Region())
            c->Generate();
    // Printing waits until the whole list has generated, so SpaceUsed is read after every
    // component had its turn. A component that used no space adds no commands.
    for (TppComponent *c : list)
        if (!c->Region() && c->SpaceUsed() > 0)
            c->PrintToPage(page);
    for (TppComponent *c : list)
        c->EndBandPrint();
}

// ---- fixed metrics -----------------------------------------------------------------------------------------

QSize FixedMeasure::CalcTextSize(const TppCustomText &, const QString &aText, int aWidth, int, uint32_t aFlags)
{
    ++calls;
    lastFlags = aFlags;
    constexpr int kChar = 1000;
    constexpr int kLine = 4000;
    QStringList lines;
    // Only the line feed splits, so a carriage return before it stays in the line and counts as a
    // character. Empty text yields one empty paragraph, hence one line: width 0, height 4000.
    for (const QString &paragraph : aText.split(QLatin1Char('\n'))) {
        if (!(aFlags & vcl::DT_WORDBREAK)) {
            lines.append(paragraph);
            continue;
        }
        // Words move whole to the next line; a word wider than the box stays whole.
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A line that fits exactly stays whole. With aWidth 7000, "aaa bbb cc" first builds
            // "aaa bbb", 7000 wide and kept; adding "cc" would make 10000, so "cc" starts a new
            // line and the result is 7000 by 8000.
            if (!line.isEmpty() && int(candidate.size()) * kChar > aWidth) {
                lines.append(line);
                line = word;
            } else
                line = candidate;
        }
        // The last line is still pending when the words run out; this also gives an empty
        // paragraph its own line.
        lines.append(line);
    }
    int width = 0;
    for (const QString &line : std::as_const(lines))
        width = qMax(width, int(line.size()) * kChar);
    return {width, int(lines.size()) * kLine};
}

// ---- the report --------------------------------------------------------------------------------------------

int NoQuestions::messageBox(const vcl::MessageRequest &aRequest)
{
    // The failure is recorded without stopping the test, so the caller still needs an answer to
    // carry on with.
    ADD_FAILURE() << "asked: " << aRequest.text.toStdString();
    return vcl::mrCancel;
}

void ReportFixture::SetUp()
{
    vcl::ModalRunner::setCurrent(&m_noQuestions);
    vcl::ClassRegistry::registerClass(TstBand::staticClassInfo());
    m_previousEngine = &ppEngineClass();
    // This must precede the making of the report, because engine() casts the report's engine to
    // ScriptEngine without a check.
    ppRegisterEngineClass(&ScriptEngine::staticClassInfo());
    // The global measure now points at a member of this fixture, so TearDown has to put the
    // previous one back before the fixture is destroyed.
    m_previousMeasure = ppSetCaptionMeasure(&measure);
    form = vcl::make<TstForm>();
    form->setName(QStringLiteral("Form1"));
    report = vcl::make<TppReport>(form);
    report->setName(QStringLiteral("ppReport1"));
    band = vcl::make<TstBand>(form);
    band->setName(QStringLiteral("ppDetailBand1"));
    band->SetReport(report);
    // The same width and bottom edge as the defaults of TstBand and ScriptEngine; a test that
    // changes one may have to change the others.
    engine()->SetPrintArea(0, 0, 200000, 250000);
    engine()->SetAbsolutePageNo(1);
}

void ReportFixture::TearDown()
{
    // The form goes first, taking the report, band and components it owns with it while the engine
    // class and metrics are still in place.
    form->free();
    ppSetCaptionMeasure(m_previousMeasure);
    ppRegisterEngineClass(m_previousEngine);
    vcl::ClassRegistry::unregisterClass(TstBand::staticClassInfo());
    vcl::ModalRunner::setCurrent(nullptr);
}

// The pointers belong to the page, so use them before startPage clears its commands.
QList<TppDrawText *> ReportFixture::texts() const
{
    QList<TppDrawText *> list;
    for (int i = 0; i < page()->GetDrawCommandCount(); ++i)
        if (auto *text = dynamic_cast<TppDrawText *>(page()->GetDrawCommand(i)))
            list.append(text);
    return list;
}

// The band's own page values, such as currentPosition and printRect, are not reset here; the test
// sets them for the new page.
void ReportFixture::startPage(int aPageNo)
{
    page()->ClearDrawCommands();
    engine()->SetAbsolutePageNo(aPageNo);
    for (int i = 0; i < report->BandCount(); ++i)
        report->Bands(i)->StartPage();
}

// ---- the database ------------------------------------------------------------------------------------------

OrdersDatabase::OrdersDatabase(vcl::Component *aOwner) : owner(aOwner)
{
    // The temporary folder is deleted with this object, so the object must outlive any use of the
    // connection.
    connection = testsupport::openSqlite(owner, m_folder.filePath(QStringLiteral("orders.db")));
    QSqlQuery q(connection->database());
    // The rows mix ordinary values with edge cases: null, zero, negative, empty text, a leap day,
    // non-ASCII names and the zero day of VCL dates. Neighbouring ids share a customer, which
    // gives groups of two, two and one.
    const char *const statements[] = {
        "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(40), amount DOUBLE, qty INTEGER, "
        "shipped DATE, note VARCHAR(10))",
        "INSERT INTO orders VALUES (1, 'Acme', 12.5, 3, '2024-01-31', 'x')",
        "INSERT INTO orders VALUES (2, 'Acme', 0, 0, NULL, '')",
        "INSERT INTO orders VALUES (3, '北方公司', 1234.5, 7, '2024-02-29', NULL)",
        "INSERT INTO orders VALUES (4, '北方公司', -3, 1, '2024-03-01', 'y')",
        "INSERT INTO orders VALUES (5, 'Zeta', NULL, NULL, '1899-12-30', '0')",
    };
    for (const char *sql : statements)
        if (!q.exec(QString::fromUtf8(sql)))
            ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
}

TppDBPipeline *OrdersDatabase::pipeline(const QString &aName)
{
    return makePipeline(owner, connection, aName, QStringLiteral("select * from orders order by id"));
}

MasterDetailDatabase::MasterDetailDatabase(vcl::Component *aOwner, int aDetailShift)
{
    connection = testsupport::openSqlite(aOwner, m_folder.filePath(QStringLiteral("md.db")));
    fill(connection, aDetailShift);
}

void MasterDetailDatabase::fill(vcl::db::SqlConnection *aConnection, int aDetailShift)
{
    QSqlQuery q(aConnection->database());
    auto exec = [&q](const QString &aSql) {
        if (!q.exec(aSql))
            ADD_FAILURE() << aSql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    exec(QStringLiteral("CREATE TABLE m (id INTEGER PRIMARY KEY, amt INTEGER, g INTEGER, g5 INTEGER)"));
    exec(QStringLiteral("CREATE TABLE d (n INTEGER PRIMARY KEY, mid INTEGER)"));
    // One transaction spans all the inserts; otherwise SQLite would commit each row separately,
    // which is much slower.
    aConnection->database().transaction();
    for (int id = 1; id <= 40; ++id) {
        // Integer division forms the groups: id 7 gets amt 70, g = 8 / 2 = 4 and g5 = 11 / 5 = 2.
        // Id 8 shares g 4, and ids 6 to 10 share g5 2.
        exec(QStringLiteral("INSERT INTO m VALUES (%1, %2, %3, %4)").arg(id).arg(id * 10).arg((id + 1) / 2).arg((id + 4) / 5));
        // With shift 0, master 5 gets details 501 to 505, master 6 none and master 7 only 701.
        // There are at most five per master, so n stays unique.
        for (int k = 1; k <= (id + aDetailShift) % 6; ++k)
            exec(QStringLiteral("INSERT INTO d VALUES (%1, %2)").arg(id * 100 + k).arg(id));
    }
    aConnection->database().commit();
}

TppDBPipeline *MasterDetailDatabase::masters(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection, int aRows)
{
    return testsupport::makePipeline(aOwner, aConnection, QStringLiteral("plM"),
                                     QStringLiteral("select * from m where id <= %1 order by id").arg(aRows));
}

TppDBPipeline *MasterDetailDatabase::details(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection,
                                             TppDBPipeline *aMasters, bool aSkip)
{
    TppDBPipeline *details = testsupport::makePipeline(aOwner, aConnection, QStringLiteral("plD"),
                                                       QStringLiteral("select * from d order by mid, n"));
    testsupport::linkDetails(aMasters, details, QStringLiteral("id"), QStringLiteral("mid"), aSkip);
    return details;
}

TppSubReport *makeSubReport(TppBand *aBand, const QString &aName, TppDataPipeline *aPipeline, const QRect &aMMBounds,
                            std::optional<TppPrintBehaviorType> aBehavior)
{
    auto *sub = vcl::make<TppSubReport>(aBand->owner());
    sub->setName(aName);
    sub->SetBand(aBand);
    sub->SetmmBounds(aMMBounds.x(), aMMBounds.y(), aMMBounds.width(), aMMBounds.height());
    sub->CreateReport(dynamic_cast<TppCustomReport *>(aBand->Report()));
    if (aBehavior)
        sub->SetPrintBehavior(*aBehavior);
    // Index 0 is taken each time because the remaining bands move down; the loop ends only because
    // freeing a band removes it from the report.
    while (sub->Report()->BandCount() > 0)
        sub->Report()->Bands(0)->free();
    sub->SetDataPipeline(aPipeline);
    return sub;
}

QList<PlacedText> placedTexts(TppPage *aPage)
{
    QList<PlacedText> texts;
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i)
        if (auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i)))
            texts.append({text->Top(), text->Left(), text->Text()});
    // Tops are compared exactly, so a text at top 10001, left 0 follows one at top 10000, left
    // 50000.
    std::stable_sort(texts.begin(), texts.end(), [](const PlacedText &a, const PlacedText &b) {
        return std::tie(a.top, a.left) < std::tie(b.top, b.left);
    });
    return texts;
}

PageCollector::PageCollector(TppProducer *aReport, std::function<QString(TppPage *)> aRead)
{
    m_device = vcl::make<TppDevice>();
    // The handler is in place before the device joins the publisher, so no page can arrive
    // unheard. It captures this, so the collector must stay where it was built.
    m_device->OnPageReceive = [this, read = std::move(aRead)](TppDevice *aDevice, TppPage *aPage) {
        // The page is read during the callback and only its number and string are kept, never the
        // pointer.
        if (aDevice->PageWanted() && !aDevice->SkipPage())
            pages.append({aPage->AbsolutePageNo(), read(aPage)});
    };
    m_device->SetPublisher(aReport->Publisher());
}

PageCollector::~PageCollector()
{
    // Detach first, so that the publisher is not left sending pages to a freed device.
    m_device->SetPublisher(nullptr);
    m_device->free();
}

void typePagesToArchive(TppPrintDialog *aDialog, const QString &aTyped, const QString &aFile)
{
    // Clicks near the left edge, on the button itself; the default click at the widget's centre
    // can miss a radio button wider than its caption.
    QTest::mouseClick(aDialog->rdbPages(), Qt::LeftButton, {}, QPoint(6, aDialog->rdbPages()->height() / 2));
    QTest::keyClicks(aDialog->edtPageRange(), aTyped);
    aDialog->cbxPrintToFile()->setChecked(true);
    aDialog->cbxPrintToFileTypes()->setCurrentIndex(aDialog->cbxPrintToFileTypes()->findText(ppLoadStr(34)));
    aDialog->edtPrintToFileName()->setText(aFile);
    // QLineEdit's setText emits textChanged but not textEdited, so the signal that typing would
    // cause is sent by hand.
    emit aDialog->edtPrintToFileName()->textEdited(aFile);
    QTest::mouseClick(aDialog->btnOK(), Qt::LeftButton);
    if (aDialog->modalResult() == vcl::mrNone)
        aDialog->btnCancel()->click();
}

QList<std::pair<int, QString>> archivePages(const QString &aFile, const std::function<QString(TppPage *)> &aRead)
{
    QList<std::pair<int, QString>> pages;
    QFile f(aFile);
    if (!f.open(QIODevice::ReadOnly))
        return pages;
    const QByteArray bytes = f.readAll();
    if (bytes.size() < 4)
        return pages;
    // The offsets of the pages, from where their data starts, stand between the first word and the data.
    const qint32 dataStart = qFromLittleEndian<qint32>(bytes.constData());
    QList<qint32> offsets;
    // Entries are 8 bytes long and only the first 4 are read, as the offset. With dataStart 20,
    // entries stand at 4 and 12, giving two pages. The second bound keeps a truncated file from
    // being read past its end.
    for (qint32 at = 4; at + 8 <= dataStart && at + 8 <= bytes.size(); at += 8)
        offsets << qFromLittleEndian<qint32>(bytes.constData() + at);
    for (int k = 0; k < offsets.size(); ++k) {
        // A page ends where the next begins, and the last at the end of the file. With 320 bytes,
        // dataStart 20 and offsets 0 and 100, the pages take bytes 20 to 119 and 120 to 319.
        const qint32 end = k + 1 < offsets.size() ? offsets.at(k + 1) : qint32(bytes.size()) - dataStart;
        vcl::MemoryStream in(bytes.mid(dataStart + offsets.at(k), end - offsets.at(k)));
        vcl::Reader reader(in);
        auto *page = dynamic_cast<TppPage *>(reader.readRootComponent(nullptr));
        if (!page)
            break;
        // The page is freed right after this, so aRead must not keep the pointer.
        pages.append({page->AbsolutePageNo(), aRead(page)});
        page->free();
    }
    return pages;
}

TppDBPipeline *makePipeline(vcl::Component *aOwner, vcl::db::SqlConnection *aConnection, const QString &aName,
                            const QString &aSql)
{
    TppDBPipeline *p = testsupport::makePipeline(aOwner, aConnection, aName, aSql);
    p->Open();
    return p;
}

// Numbers are padded to three digits, so the lines have equal length only up to a count of 1000. A
// count of 0 gives an empty string.
QString numberedLines(int aCount)
{
    QStringList lines;
    for (int i = 0; i < aCount; ++i)
        lines.append(QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0')));
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray templateBytes(TppReport *aReport, TppFormatType aFormat)
{
    auto *storage = static_cast<TppTemplate *>(aReport->Template());
    // The format stays set on the report's template after the call.
    storage->SetFormat(aFormat);
    vcl::MemoryStream stream;
    storage->SaveToStream(stream);
    return stream.bytes();
}

void reloadTemplate(TppReport *aReport, TppFormatType aFormat)
{
    // The bytes are complete before loading starts, so the load never reads from the template it
    // is replacing.
    vcl::MemoryStream stream(templateBytes(aReport, aFormat));
    static_cast<TppTemplate *>(aReport->Template())->LoadFromStream(stream);
}

} // namespace comptest
