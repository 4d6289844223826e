// tests/components/ppFilDev_ReportExportTest.cpp
// A report over an SQLite table printed to a text file as the program prints without dialogs, the
// written file read back: a tab file holds every text as it is, a comma file quotes only a text
// holding a comma (its quotes doubled inside), fixed-length fields are padded, and a custom
// format's handler is given the texts unquoted.
#include "components/ppCtrls.h"

#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "output/ppFilDev.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Printers.h"
#include "tests/components/ComponentFixture.h"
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

class ReportExport : public ::testing::TestWithParam<FileCase>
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

// An export that does not fit on the disk fails with the file's name, and the file it would have
// replaced stays as it was: the file is small enough to wait in the writer's buffer until the end.
class ReportExportOnAFullDisk : public ReportExport {};

TEST_P(ReportExportOnAFullDisk, StopsThePrintAndKeepsTheFileItWouldReplace)
{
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
    report->setTextFileType(GetParam().type);
    QStringList shown;
    vcl::Application::setExceptionPresenter([&shown](const QString &, const QString &aText) { shown << aText; });
    // The program's print command: an error that leaves it is shown in a message box.
    vcl::guarded([this] { report->Print(); });
    vcl::Application::setExceptionPresenter(nullptr);

    ASSERT_EQ(shown.size(), 1) << "the print stops with one message";
    EXPECT_TRUE(shown.first().contains(QDir::toNativeSeparators(name))) << shown.first().toStdString();
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("items.txt*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("items.txt")})
        << "no temporary file is left beside it";
}

INSTANTIATE_TEST_SUITE_P(TextFile, ReportExportOnAFullDisk, ::testing::Values(kFiles[0], kFiles[1]),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
