// tests/components/ppFilDev_ReportExportTest.cpp
// A report over an SQLite table printed to a text file as the program prints without dialogs, the
// written file read back: a tab file holds every text as it is, a comma file quotes only a text
// holding a comma (its quotes doubled inside), fixed-length fields are padded, and a custom
// format's handler is given the texts unquoted.
#include "components/ppCtrls.h"
#include "components/ppMemo.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "output/ppFilDev.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Printers.h"
#include "tests/components/ComponentFixture.h"
#include "tests/support/RealMessageBoxes.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// One saved text of the report, and how each kind of file writes it.
struct TextCase
{
    const char *name;
    QString text;
    QString comma;
    QString tab;
    QString fixed; ///< fitted to 12 bytes of the code page (a Chinese character is two)
};

const TextCase kTexts[] = {
    {"Plain", "Widget", "Widget", "Widget", "Widget      "},
    {"Comma", "a,b", "\"a,b\"", "a,b", "a,b         "},
    {"Quote", "5\" pipe", "5\" pipe", "5\" pipe", "5\" pipe     "},
    {"QuotedWhole", "\"quoted\"", "\"quoted\"", "\"quoted\"", "\"quoted\"    "},
    {"CommaAndQuote", "5\" pipe, steel", "\"5\"\" pipe, steel\"", "5\" pipe, steel", "5\" pipe, ste"},
    {"ChineseCommaAndQuotes", "北方公司,\"总部\"", "\"北方公司,\"\"总部\"\"\"", "北方公司,\"总部\"", "北方公司,\"总"},
};

/// A kind of file: which column of the cases it writes, what follows the text (before the second
/// field, a "z" saved after it) and what follows the "z".
struct FileCase
{
    const char *name;
    TppFileType type;
    QString TextCase::*field;
    QString between;
    QString after;
    QString lineBreak; ///< between lines; none after the last
};

const FileCase kFiles[] = {
    {"Comma", ftComma, &TextCase::comma, ",", "", "\r\n"},
    {"Tab", ftTab, &TextCase::tab, "\t", "", "\r\n"},
    {"FixedLength", ftFixedLength, &TextCase::fixed, "", "", "\r\n"},
    // The handler ends each field with "|" itself; a custom file has no line breaks of its own.
    {"Custom", ftCustom, &TextCase::text, "|", "|", ""},
};

class ReportExportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        form = vcl::make<vcl::Component>();
        m_db = std::make_unique<comptest::OrdersDatabase>(form);
        QSqlQuery q(m_db->connection->database());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40))")));
        int id = 0;
        for (const TextCase &c : kTexts) {
            q.prepare(QStringLiteral("INSERT INTO items VALUES (?, ?)"));
            q.addBindValue(++id);
            q.addBindValue(c.text);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        auto pdf = std::make_unique<vcl::PdfPrinterBackend>(m_folder.path());
        const QString printer = pdf->name();
        vcl::setPrinterBackend(std::move(pdf));
        ppPrinterList()->Refresh();

        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->PrinterSetup()->setPrinterName(printer);
        TppDBPipeline *items = comptest::makePipeline(form, m_db->connection, QStringLiteral("plItems"),
                                                      QStringLiteral("select * from items order by id"));
        report->SetDataPipeline(items);
        auto *detail = vcl::make<TppDetailBand>(form);
        detail->SetReport(report);
        detail->SetmmHeight(6000);
        detail->SetSave(true);
        auto *name = vcl::make<TppDBText>(form);
        name->setName(QStringLiteral("ppName"));
        name->SetBand(detail);
        name->SetmmBounds(0, 0, 60000, 5000);
        name->SetDataPipeline(items);
        name->SetDataField(QStringLiteral("name"));
        name->SetSave(true);
        name->SetSaveLength(12);
        auto *mark = vcl::make<TppLabel>(form);
        mark->setName(QStringLiteral("ppMark"));
        mark->SetBand(detail);
        mark->SetmmBounds(70000, 0, 10000, 5000);
        mark->SetCaption(QStringLiteral("z"));
        mark->SetSave(true);
        mark->SetSaveLength(1);
    }
    void TearDown() override
    {
        form->free();
        vcl::setPrinterBackend(nullptr);
        ppPrinterList()->Refresh();
    }
    QString fileName() const { return m_folder.filePath(QStringLiteral("items.txt")); }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<comptest::OrdersDatabase> m_db;
};

class ReportExport : public ReportExportFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ReportExport, EachFileWritesTheTextsAsItsFormatSays)
{
    const FileCase &f = GetParam();
    report->SetDeviceType(QStringLiteral("TextFile"));
    report->setShowPrintDialog(false);
    report->setShowCancelDialog(false);
    report->setTextFileName(fileName());
    report->setTextFileType(f.type);
    QStringList handed;
    if (f.type == ftCustom)
        report->OnSaveText.bind([&handed](vcl::Object *, QString &aText) {
            handed << aText;
            aText += u'|';
        });
    report->Print();

    QFile file(fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = vcl::AnsiCodec::current().decode(file.readAll());
    QStringList lines;
    QStringList texts;
    for (const TextCase &c : kTexts) {
        lines << c.*f.field + f.between + u'z' + f.after;
        texts << c.text << QStringLiteral("z");
    }
    EXPECT_EQ(written, lines.join(f.lineBreak));
    if (f.type == ftCustom) {
        EXPECT_EQ(handed, texts) << "the handler gets each text as the report printed it";
    }
}

INSTANTIATE_TEST_SUITE_P(TextFile, ReportExport, ::testing::ValuesIn(kFiles),
                         [](const auto &i) { return std::string(i.param.name); });

// A memo in a smaller font than the grid's rows (the grid follows the report's first text, a heading
// in Arial 10) wraps into lines closer together than the rows: every line reaches the report text
// file, each in a row of its own, in order.
TEST_F(ReportExportFixture, EveryLineOfASmallMemoReachesTheReportTextFile)
{
    auto *title = vcl::make<TppTitleBand>(form);
    title->SetReport(report);
    title->SetmmHeight(40000);
    auto *heading = vcl::make<TppLabel>(form);
    heading->setName(QStringLiteral("ppHeading"));
    heading->SetBand(title);
    heading->SetmmBounds(0, 0, 80000, 5000);
    heading->Font()->setName(QStringLiteral("Arial"));
    heading->Font()->setSize(10);
    heading->SetCaption(QStringLiteral("Heading"));
    auto *memo = vcl::make<TppMemo>(form);
    memo->setName(QStringLiteral("ppNotes"));
    memo->SetBand(title);
    memo->SetmmBounds(0, 8000, 80000, 30000);
    memo->Font()->setName(QStringLiteral("Arial"));
    memo->Font()->setSize(7);
    const QStringList lines = {QStringLiteral("note one"), QStringLiteral("note two"), QStringLiteral("note three"),
                               QStringLiteral("note four"), QStringLiteral("note five")};
    memo->SetText(lines.join(QStringLiteral("\r\n")));
    report->SetDeviceType(QStringLiteral("ReportTextFile"));
    report->setShowPrintDialog(false);
    report->setShowCancelDialog(false);
    report->setTextFileName(fileName());
    report->Print();

    QFile file(fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList rows;
    for (const QString &row : vcl::AnsiCodec::current().decode(file.readAll()).split(QStringLiteral("\r\n")))
        rows << row.trimmed(); // the page's left margin stands before every text
    const qsizetype first = rows.indexOf(lines[0]);
    ASSERT_GE(first, 1) << rows.join(u'|').toStdString();
    EXPECT_EQ(rows.mid(first, lines.size()), lines) << rows.join(u'|').toStdString();
    const qsizetype headingRow = rows.indexOf(QStringLiteral("Heading"));
    EXPECT_TRUE(headingRow >= 0 && headingRow < first) << headingRow;
}

// An export that does not fit on the disk fails with one message naming the file and the cause,
// and the file it would have replaced stays as it was. A small file waits in the writer's buffer
// and fails when the export ends; a large one while its pages are written.
struct FullDiskExportCase
{
    const char *name;
    const FileCase *file;
    int padding;        // characters each saved text is made longer by (custom files only)
    const char *before; // what the message says before it names the file
};

const FullDiskExportCase kFullDiskExports[] = {
    {"SmallCommaFile", &kFiles[0], 0, ""},
    {"SmallTabFile", &kFiles[1], 0, ""},
    {"LargeCustomFile", &kFiles[3], 64 * 1024, "无法产生报表.\r\n\r\n"},
};

class ReportExportOnAFullDisk : public ReportExportFixture, public ::testing::WithParamInterface<FullDiskExportCase>
{};

TEST_P(ReportExportOnAFullDisk, StopsThePrintAndKeepsTheFileItWouldReplace)
{
    const FullDiskExportCase &c = GetParam();
    QTemporaryDir folder;
    testsupport::TinyDisk disk(folder.path());
    if (!disk.isMounted())
        GTEST_SKIP() << "a disk of the test's own is mounted by root only";
    const QString name = folder.filePath(QStringLiteral("items.txt"));
    const QByteArray before = "the last export\r\n";
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(before), before.size());
    }
    disk.fill(0);
    report->SetDeviceType(QStringLiteral("TextFile"));
    report->setShowPrintDialog(false);
    report->setShowCancelDialog(false);
    report->setTextFileName(name);
    report->setTextFileType(c.file->type);
    if (c.padding > 0)
        report->OnSaveText.bind([&c](vcl::Object *, QString &aText) { aText += QString(c.padding, u'x'); });
    testsupport::RealMessageBoxes boxes;
    // The program's print command: an error that leaves it is shown in a message box.
    vcl::guarded([this] { report->Print(); });

    EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.before) +
                                       QStringLiteral("无法写入文件 \"%1\": 磁盘已满.").arg(QDir::toNativeSeparators(name))})
        << boxes.texts.join(u'|').toStdString();
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("items.txt*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("items.txt")})
        << "no temporary file is left beside it";
}

INSTANTIATE_TEST_SUITE_P(TextFile, ReportExportOnAFullDisk, ::testing::ValuesIn(kFullDiskExports),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
