// tests/output/ppFilDevTest.cpp
// The file devices: text exports read back by a CSV reader (comma, tab, fixed length, custom), line
// order and line ends, the file errors and the overwrite question, the report text file's character
// grid, and archives read back page by page.
#include "output/ppFilDev.h"

#include "core/ppForms.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

using outputtest::addSavedText;
using outputtest::addText;
using outputtest::TOutputTestReport;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

QByteArray readFile(const QString &aFileName)
{
    // An unreadable or missing file reads as empty bytes, the same as an empty file. Tests either
    // check for content first or compare with the full expected bytes.
    QFile f(aFileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Decodes with the same process-wide codec that `gbk` encodes with, so both directions use one
// code page.
QString decode(const QByteArray &aBytes) { return vcl::AnsiCodec::current().decode(aBytes); }

// Holds one report, one device and a private folder per test. A test creates the device with
// `make`, configures it, and calls `print`, which runs the job and frees the device. Whatever is
// left in `device`, for instance after an exception, is freed by `TearDown`.
class FileDeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        report = vcl::make<TOutputTestReport>();
    }
    void TearDown() override
    {
        // The device goes before the report it was constructed with.
        vcl::freeObject(device);
        report->free();
        // A presenter may capture a test's locals by reference, so it must not outlive the test.
        vcl::setMessagePresenter(nullptr);
    }
    // Remembers only the latest device. A test that makes a second one must have freed the first,
    // or the fixture loses track of it. An empty name is passed through unchanged, because joining
    // it to the folder would turn it into a path.
    template <class T>
    T *make(const QString &aName = QStringLiteral("out.txt"))
    {
        auto *d = vcl::make<T>(report);
        d->SetFileName(aName.isEmpty() ? aName : folder.filePath(aName));
        device = d;
        return d;
    }
    /// Prints to the device and frees it, so that its file is finished.
    void print()
    {
        // The publisher is attached last, after the test has configured the device. If the job
        // throws, the freeing below is skipped: `device` stays set and the file has not been
        // finished by the destructor yet.
        device->SetPublisher(report->Publisher());
        report->PrintToDevices();
        vcl::freeAndNil(device);
    }
    QString path(const QString &aName = QStringLiteral("out.txt")) const { return folder.filePath(aName); }

    QTemporaryDir folder;
    TOutputTestReport *report = nullptr;
    TppDevice *device = nullptr;
};

// ---- text file exports -------------------------------------------------------------------------------

struct ExportCase
{
    // Becomes the last part of the generated test's name, so it must be unique in its table and
    // consist of letters, digits or underscores.
    const char *name;
    TppFileType type;
    QChar separator; // what a reader splits at
    bool quoted;     // the reader takes a field in double quotes as one (a tab file has none)
    // Serves both as the text put on the pages and as the result expected from the reader.
    QList<QStringList> rows;
};

// Two pages of two band occurrences each. The values are those that broke naive exports: commas,
// quotes, tabs and line breaks inside a field, Chinese text, empty fields. A custom handler
// writes them in a format of its own.
const QList<QStringList> kNastyRows = {
    {QStringLiteral("Widget"), QStringLiteral("5\" pipe, steel"), QStringLiteral("中文客户")},
    {QStringLiteral("a\tb"), QStringLiteral("two\r\nlines"), QString()},
    {QStringLiteral("\"quoted\""), QStringLiteral("1,234.50"), QStringLiteral("x")},
    {QStringLiteral("last"), QStringLiteral("row"), QStringLiteral("东多")},
};
// What a comma file carries to a reader: commas inside a field (quoted, with the quotes inside
// doubled), tabs, Chinese text, empty fields.
const QList<QStringList> kCommaRows = {
    {QStringLiteral("Widget"), QStringLiteral("5\" pipe, steel"), QStringLiteral("中文客户")},
    {QStringLiteral("a\tb"), QStringLiteral("1,234.50"), QString()},
    {QStringLiteral("x"), QStringLiteral("\"a\", \"b\""), QStringLiteral("y")},
    {QStringLiteral("last"), QStringLiteral("row"), QStringLiteral("东多")},
};
// What a tab file carries: every text as it is, quotes and commas too.
const QList<QStringList> kTabRows = {
    {QStringLiteral("Widget"), QStringLiteral("5\" pipe, steel"), QStringLiteral("中文客户")},
    {QStringLiteral("\"quoted\""), QStringLiteral("1,234.50"), QString()},
    {QStringLiteral("a \"b\" c"), QStringLiteral("x,y"), QStringLiteral("z")},
    {QStringLiteral("last"), QStringLiteral("row"), QStringLiteral("东多")},
};
// Every value fits its column in bytes (8, 12 and 6) and has no blanks at its ends, because
// `splitFixed` trims the padding away. 中文 takes 4 of the last column's 6 bytes.
const QList<QStringList> kPlainRows = {
    {QStringLiteral("Widget"), QStringLiteral("12"), QStringLiteral("中文")},
    {QStringLiteral("Bolt"), QStringLiteral("7"), QStringLiteral("东")},
    {QStringLiteral("Nut"), QStringLiteral("1234567890"), QStringLiteral("x")},
    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
};

// The fixed-length case has no separator, since the test cuts its lines by byte widths and returns
// before a separator is used.
const ExportCase kExports[] = {
    {"Comma", ftComma, u',', true, kCommaRows},
    {"Tab", ftTab, u'\t', false, kTabRows},
    {"Custom", ftCustom, u';', true, kNastyRows},
    {"FixedLength", ftFixedLength, QChar(), false, kPlainRows},
};

/// Splits lines at CR LF and fields at aSeparator, taking quotes as text: a tab file's reader.
QList<QStringList> readPlain(const QString &aText, QChar aSeparator)
{
    // A line end after the last line would produce an extra row holding one empty field, so
    // comparing the rows also catches a stray trailing CR LF.
    QList<QStringList> rows;
    for (const QString &line : aText.split(QStringLiteral("\r\n")))
        rows << line.split(aSeparator);
    return rows;
}

/// The custom handler's own format: a field with its separator, a quote or a line break in
/// double quotes, the quotes inside doubled.
QString quoteForReader(const QString &aText, QChar aSeparator)
{
    // With ';' as the separator, 1,234.50 passes unchanged, while 5" pipe, steel comes out as "5""
    // pipe, steel" because of its quote.
    if (!aText.contains(aSeparator) && !aText.contains(u'"') && !aText.contains(u'\r') && !aText.contains(u'\n'))
        return aText;
    QString quoted = aText;
    // The inner quotes are doubled before the outer pair is added; in the other order the
    // enclosing quotes would be doubled too.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

class TextExport : public FileDeviceFixture, public ::testing::WithParamInterface<ExportCase>
{
};

/// Splits a fixed-length line at the byte widths of the code page.
QStringList splitFixed(const QByteArray &aLine, const QList<int> &aWidths)
{
    // Cuts the bytes before decoding, since the widths count bytes and a Chinese character takes
    // two of them. Trimming removes padding on either side, so the result says nothing about
    // alignment.
    QStringList fields;
    int at = 0;
    for (int w : aWidths) {
        fields << decode(aLine.mid(at, w)).trimmed();
        at += w;
    }
    return fields;
}

// Puts the case's rows on the pages, exports them and expects an independent reader to return the
// same rows. The save lengths are set for every type, yet only the fixed-length file may obey
// them: the comma file must return the 14 characters of 5" pipe, steel in full despite a length of
// 12.
TEST_P(TextExport, AReaderGetsTheReportsRowsBack)
{
    const ExportCase &c = GetParam();
    const QList<int> widths = {8, 12, 6};
    report->pageCount = 2;
    report->fill = [&](int aPageNo, TppPage *aPage) {
        for (int band = 1; band <= 2; ++band) {
            // Maps page and band to a row: page 1 gives rows 0 and 1, page 2 gives rows 2 and 3.
            // Each case therefore needs four rows.
            const QStringList &row = c.rows[(aPageNo - 1) * 2 + band - 1];
            // At k = 0 the third column is added with save order 3, at k = 2 the first with save
            // order 1. The middle column is k = 1 counted from either end, so it is the one
            // aligned right.
            for (int k = 0; k < row.size(); ++k) {
                // Saved in reverse page order: the export follows the save order.
                TppDrawText *text = addSavedText(aPage, band, 3 - k, row[2 - k]);
                text->setSaveLength(widths[2 - k]);
                text->SetAlignment(k == 1 ? taRightJustify : taLeftJustify);
            }
        }
    };
    auto *d = make<TppTextFileDevice>();
    d->SetFileType(c.type);
    if (c.type == ftCustom)
        // A handler that writes its own format: ';'-separated, its own line ends.
        d->SetOnSaveText([d](vcl::Object *aSender, QString &aText) {
            EXPECT_EQ(aSender, d);
            aText = quoteForReader(aText, u';');
            // The handler supplies all separators itself, asking the device where the current
            // field stands. The last field of the last line gets nothing, which is what keeps the
            // file free of a trailing line end.
            if (!d->LastFieldOfLine())
                aText += u';';
            else if (!d->LastLineOfReport())
                aText += QStringLiteral("\r\n");
        });
    // This frees the device, so `d` must not be used below.
    print();

    const QByteArray bytes = readFile(path());
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.endsWith("\n")) << "the file's last line has no line end";
    if (c.type == ftFixedLength) {
        // Splitting at LF leaves a CR on every line but the last, hence the conditional chop in
        // the loop.
        const QList<QByteArray> lines = bytes.split('\n');
        ASSERT_EQ(lines.size(), c.rows.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            // 8 + 12 + 6 bytes. The first line starts with Widget and 2 blanks, then 10 blanks and
            // 12, which makes the run of 12 blanks checked after the loop.
            EXPECT_EQ(line.size(), 26) << i;
            QStringList expected = c.rows[i];
            expected[1] = expected[1].left(12);
            EXPECT_EQ(splitFixed(line, widths), expected) << i;
        }
        // Right aligned fields are padded on the left.
        EXPECT_TRUE(lines[0].startsWith("Widget            12")) << lines[0].toStdString();
        return;
    }
    // Comma and custom files need a reader that understands quotes. In a tab file a quote is
    // ordinary text, so a CSV reader would alter fields such as "quoted".
    const QList<QStringList> read = c.quoted ? outputtest::readCsv(decode(bytes), c.separator)
                                             : readPlain(decode(bytes), c.separator);
    EXPECT_EQ(read, c.rows) << decode(bytes).toStdString();
}

INSTANTIATE_TEST_SUITE_P(TextFileDevice, TextExport, ::testing::ValuesIn(kExports),
                         [](const auto &i) { return std::string(i.param.name); });

// The texts of band 1 are added in the order 2, 1, 3, and band 2 is added between them, so the
// expected bytes can only come from sorting by band and save order. No file type is set, so this
// also pins comma as the default.
TEST_F(FileDeviceFixture, LinesFollowBandThenSaveOrderAndEndInCrLfBetweenPages)
{
    report->pageCount = 2;
    report->fill = [](int aPageNo, TppPage *aPage) {
        if (aPageNo == 1) {
            addSavedText(aPage, 1, 2, QStringLiteral("b"));
            addSavedText(aPage, 1, 1, QStringLiteral("a"));
            addSavedText(aPage, 2, 1, QStringLiteral("d"));
            addSavedText(aPage, 1, 3, QStringLiteral("c"));
            // Last in band 1 by its save order: if it were exported, the first line would read
            // a,b,c,not saved.
            TppDrawText *unsaved = addSavedText(aPage, 1, 4, QStringLiteral("not saved"));
            unsaved->setComponentSave(false);
        } else {
            // A band on the next page starts a new line with an ordinary CR LF; the page change
            // adds nothing of its own.
            addSavedText(aPage, 3, 1, QStringLiteral("e"));
        }
    };
    make<TppTextFileDevice>();
    print();
    EXPECT_EQ(readFile(path()), QByteArray("a,b,c\r\nd\r\ne"));
}

TEST_F(FileDeviceFixture, TheFileTypeCannotChangeWhileTheJobRuns)
{
    report->pageCount = 1;
    report->fill = [](int, TppPage *aPage) {
        addSavedText(aPage, 1, 1, QStringLiteral("a"));
        addSavedText(aPage, 1, 2, QStringLiteral("b"));
    };
    auto *d = make<TppTextFileDevice>();
    // Runs from within the job. If the new type took effect, the fields would be joined by a tab
    // instead of the comma expected below.
    report->onPage = [d](int) { d->SetFileType(ftTab); };
    print();
    EXPECT_EQ(readFile(path()), QByteArray("a,b"));
}

TEST_F(FileDeviceFixture, ProgressNamesTheFileAndThePageCountOfATwoPassReport)
{
    // The page count is left at the report's default, which the expected texts show to be 3. Both
    // rounds write to the same path, so the second replaces the first round's file.
    for (bool twoPass : {false, true}) {
        report->twoPass = twoPass;
        // Made without an owner and kept past the device, because its text is read after `print`
        // has freed the device. The loop has to free it itself.
        auto *dialog = ppMakeForm<TppCustomCancelDialog>(nullptr);
        ASSERT_NE(dialog, nullptr);
        make<TppTextFileDevice>()->SetCancelDialog(dialog);
        print();
        // A two-pass report knows its total in advance and shows 3/3; a single pass can show only
        // the current page, 3.
        const QString expected = twoPass ? QStringLiteral("正在%1上打印报表Invoices的第3/3页.").arg(path())
                                         : QStringLiteral("正在%1上打印报表Invoices的第3页.").arg(path());
        EXPECT_EQ(dialog->PrintProgress(), expected);
        dialog->free();
    }
}

// ---- file errors --------------------------------------------------------------------------------------

struct FileErrorCase
{
    const char *name;
    QString fileName; // relative to the test's folder; empty stays empty
    QString message;  // part of the error's text
};

// The last case joins "." to the test folder, which names the folder itself rather than a file in
// it.
const FileErrorCase kFileErrors[] = {
    {"EmptyName", QString(), QStringLiteral("继续之前请输入文件名称.")},
    {"BlankName", QStringLiteral("   "), QStringLiteral("继续之前请输入文件名称.")},
    {"MissingFolder", QStringLiteral("no/such/folder/out.txt"), QStringLiteral("/no/such/folder\" 不存在.")},
    {"AFolder", QStringLiteral("."), QStringLiteral("\" 是一个文件夹.")},
};

class FileErrors : public FileDeviceFixture, public ::testing::WithParamInterface<FileErrorCase>
{
};

TEST_P(FileErrors, EveryFileDeviceRefusesToStart)
{
    // The same refusal is expected from all three kinds of file device. The casts give the
    // branches of the conditional one common type.
    for (int kind = 0; kind < 3; ++kind) {
        TppFileDevice *d = kind == 0   ? static_cast<TppFileDevice *>(vcl::make<TppTextFileDevice>(report))
                           : kind == 1 ? static_cast<TppFileDevice *>(vcl::make<TppReportTextFileDevice>(report))
                                       : static_cast<TppFileDevice *>(vcl::make<TppArchiveDevice>(report));
        const QString name = GetParam().fileName;
        // A blank name is passed on as it is; joined to the folder it would become a real path,
        // and the check for a missing name would not be reached.
        d->SetFileName(name.trimmed().isEmpty() ? name : folder.filePath(name));
        d->SetPublisher(report->Publisher());
        try {
            report->PrintToDevices();
            ADD_FAILURE() << "no error for " << d->className().toStdString();
        } catch (const EPrintError &e) {
            EXPECT_TRUE(e.message().contains(GetParam().message)) << e.message().toStdString();
        }
        // A refused start must not leave the device marked as running.
        EXPECT_FALSE(d->Busy());
        d->free();
    }
    // A relative path, so this looks in the working directory. It catches a file made from nothing
    // but the txt extension when the name was empty.
    EXPECT_FALSE(QFile::exists(QStringLiteral(".txt")));
}

INSTANTIATE_TEST_SUITE_P(FileDevice, FileErrors, ::testing::ValuesIn(kFileErrors),
                         [](const auto &i) { return std::string(i.param.name); });

// `confirm` and `answer` are what the test feeds in; `asked` and `replaced` are what it expects to
// happen.
struct OverwriteCase
{
    const char *name;
    bool confirm;
    int answer;
    bool asked;
    bool replaced;
};

// The first case answers No on purpose: if the question were asked after all, the old content
// would stay and the test would fail.
const OverwriteCase kOverwrites[] = {
    {"TemplateNameIsReplacedWithoutAsking", false, vcl::mrNo, false, true},
    {"ChosenInTheDialogAndAgreed", true, vcl::mrYes, true, true},
    {"ChosenInTheDialogAndRefused", true, vcl::mrNo, true, false},
};

class FileOverwrite : public FileDeviceFixture, public ::testing::WithParamInterface<OverwriteCase>
{
};

TEST_P(FileOverwrite, AnExistingFileIsReplacedOnlyAsTheUserSaid)
{
    {
        // The inner block closes the file before the device opens the same path.
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    bool asked = false;
    // Stands in for the message box and returns the answer as the button pressed.
    vcl::setMessagePresenter([&](const vcl::MessageRequest &r) {
        asked = true;
        EXPECT_EQ(r.text, QStringLiteral("文件 %1 已经存在.\n要替换它吗?").arg(QDir::toNativeSeparators(path())));
        return GetParam().answer;
    });
    report->pageCount = 1;
    report->fill = [](int, TppPage *aPage) { addSavedText(aPage, 1, 1, QStringLiteral("new")); };
    auto *d = make<TppTextFileDevice>();
    d->SetConfirmOverwrite(GetParam().confirm);
    bool aborted = false;
    // A refusal leaves `PrintToDevices` as `EAbort`, so `print` never gets to free the device and
    // `TearDown` does it. The old content is thus checked while the device still exists.
    try {
        print();
    } catch (const vcl::EAbort &) {
        aborted = true;
    }
    EXPECT_EQ(asked, GetParam().asked);
    EXPECT_EQ(aborted, !GetParam().replaced);
    EXPECT_EQ(readFile(path()), GetParam().replaced ? QByteArray("new") : QByteArray("old content"));
}

INSTANTIATE_TEST_SUITE_P(FileDevice, FileOverwrite, ::testing::ValuesIn(kOverwrites),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- report text file --------------------------------------------------------------------------------

class ReportTextFile : public FileDeviceFixture
{
protected:
    /// A fixed grid of 80 × 66 on a 200 × 264 mm page: 2.5 mm a column, 4 mm a row.
    TppReportTextFileDevice *makeGrid()
    {
        auto *d = make<TppReportTextFileDevice>();
        // Both automatic modes are switched off so that the grid keeps the numbers set here, on
        // which the expected columns and rows depend.
        d->SetAutoGrid(false);
        d->SetAutoFontSize(false);
        d->SetCharsPerLine(80);
        d->SetLinesPerPage(66);
        return d;
    }
    void pageOf(const std::function<void(TppPage *)> &aFill, int aPages = 1)
    {
        report->pageCount = aPages;
        // Copies `aFill`, because the pages are filled later, inside `print`. Anything `aFill`
        // itself captures by reference must still be alive then. Page sizes are in thousandths of
        // a millimetre.
        report->fill = [aFill](int, TppPage *aPage) {
            aPage->PageDef()->setmmWidth(200000);
            aPage->PageDef()->setmmHeight(264000);
            aFill(aPage);
        };
    }
    // Builds one page's expected bytes. Missing rows become empty lines, and the join puts line
    // ends only between lines: 66 lines hold 65 of them. Rows are compared without trailing
    // blanks, so the device must not write any.
    static QByteArray grid(const QList<QByteArray> &aRows, int aLines = 66)
    {
        QList<QByteArray> lines = aRows;
        while (lines.size() < aLines)
            lines << QByteArray();
        return lines.join("\r\n");
    }
    static QByteArray gbk(const QString &aText) { return vcl::AnsiCodec::current().encode(aText); }
};

TEST_F(ReportTextFile, ATwoColumnPageMatchesItsCharacterGrid)
{
    pageOf([](TppPage *aPage) {
        const QStringList names = {QStringLiteral("Name"), QStringLiteral("Widget"), QStringLiteral("中文客户")};
        const QStringList amounts = {QStringLiteral("Amount"), QStringLiteral("12.50"), QStringLiteral("7")};
        // Given bottom row first: the grid sorts by position.
        for (int row = 2; row >= 0; --row) {
            addText(aPage, 0, row * 4000, 40000, 4000, names[row]);
            // The left edge is column 100000 / 2500 = 40. The right edge, 125000 / 2500 = 50, is
            // itself part of the field, so it spans 11 columns and Amount gets 5 blanks before it.
            // The top is 1 mm lower than the name's but still inside the same 4 mm row.
            TppDrawText *amount = addText(aPage, 100000, row * 4000 + 1000, 25000, 3000, amounts[row]);
            amount->SetAlignment(taRightJustify);
        }
        // Lines and shapes have no place in a character grid.
        aPage->AddDrawCommand(vcl::make<TppDrawLine>());
    });
    makeGrid();
    print();
    // The blanks fill each name up to column 40, counted in bytes: Name needs 36, Widget 34, and
    // 中文客户, at 8 bytes, 32.
    const QByteArray pad(40, ' ');
    EXPECT_EQ(readFile(path()), grid({"Name" + pad.left(36) + "     Amount", "Widget" + pad.left(34) + "      12.50",
                                      gbk(QStringLiteral("中文客户")) + pad.left(32) + "          7"}));
}

// The text at -20 mm is expected in the first row, at column 10000 / 2500 = 4. The one at 300 mm
// would fall into row 75 of 66 and is dropped. The two in between must keep rows 1 and 2.
TEST_F(ReportTextFile, ATextAboveThePageDoesNotBlankTheRest)
{
    pageOf([](TppPage *aPage) {
        addText(aPage, 0, 8000, 30000, 4000, QStringLiteral("third row"));
        addText(aPage, 10000, -20000, 10000, 4000, QStringLiteral("above"));
        addText(aPage, 0, 4000, 30000, 4000, QStringLiteral("second"));
        addText(aPage, 0, 300000, 10000, 4000, QStringLiteral("below the page"));
    });
    makeGrid();
    print();
    EXPECT_EQ(readFile(path()), grid({"    above", "second", "third row"}));
}

TEST_F(ReportTextFile, AChineseCharacterTakesTwoColumnsAndIsNeverHalved)
{
    pageOf([](TppPage *aPage) {
        addText(aPage, 0, 0, 2500, 4000, QStringLiteral("中文"));
        addText(aPage, 2500, 0, 0, 4000, QStringLiteral("x")); // over the second half of 中
        // With a width of 0 the field would cover only one column; automatic sizing must widen it
        // to the 4 columns the text needs.
        TppDrawText *wide = addText(aPage, 0, 4000, 0, 4000, QStringLiteral("东多"));
        wide->setAutoSize(true);
    });
    makeGrid();
    print();
    // Writing x into column 1 destroys the second half of 中. Its first half must turn into a
    // blank, as a lone lead byte would swallow the x when the file is decoded.
    EXPECT_EQ(readFile(path()), grid({" x", gbk(QStringLiteral("东多"))}));
}

TEST_F(ReportTextFile, ALineBreakInAValueStaysInsideItsCell)
{
    // Two pages of two rows: a memo-like value with every kind of line break, and the row below
    // it must stay where the grid puts it.
    pageOf(
        [](TppPage *aPage) {
            // Each kind of break, CR LF included, becomes a single blank: the result has 23
            // characters, and 17 blanks follow up to column 40, where the next text starts. The
            // break at the end of that text must leave no trace.
            addText(aPage, 0, 0, 80000, 4000, QStringLiteral("one\r\ntwo\nthree\rfour\u2028five"));
            addText(aPage, 100000, 0, 20000, 4000, QStringLiteral("next\r\n"));
            addText(aPage, 0, 4000, 40000, 4000, QStringLiteral("second row"));
        },
        2);
    makeGrid();
    print();
    const QByteArray page = grid({"one two three four five" + QByteArray(17, ' ') + "next", "second row"});
    const QByteArray bytes = readFile(path());
    EXPECT_EQ(bytes, page + "\r\n" + page);
    // Two pages of 66 lines with a line end between any two lines make 131. A break escaping from
    // a cell would raise the count.
    EXPECT_EQ(bytes.count("\r\n"), 2 * 66 - 1);
}

TEST_F(ReportTextFile, AGridLargerThanAFileCanHoldIsAnErrorAndAWideTextIsCutAtTheLongestLine)
{
    // The largest possible width also tests that computing the field's right edge does not
    // overflow.
    pageOf([](TppPage *aPage) { addText(aPage, 0, 0, std::numeric_limits<int>::max(), 4000, QStringLiteral("wide")); });
    auto *d = make<TppReportTextFileDevice>();
    d->SetAutoGrid(false);
    d->SetAutoFontSize(false);
    d->SetCharsPerLine(100000);
    device->SetPublisher(report->Publisher());
    try {
        report->PrintToDevices();
        ADD_FAILURE() << "a grid of 100000 characters a line was accepted";
    } catch (const EPrintError &e) {
        // The number of lines was not set, so the message shows the default of 66.
        EXPECT_TRUE(e.message().contains(QStringLiteral("100000 characters by 66 lines"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("at most 32767 characters a line"))) << e.message().toStdString();
    }
    // Freed here because the next `make` overwrites `device` and reuses the same file name.
    vcl::freeAndNil(device);

    // The widest grid a file holds takes the text; its field ends at the longest line.
    auto *widest = make<TppReportTextFileDevice>();
    widest->SetAutoGrid(false);
    widest->SetAutoFontSize(false);
    // Exactly the limit named in the message, which must still be accepted.
    widest->SetCharsPerLine(32767);
    print();
    EXPECT_EQ(readFile(path()), grid({"wide"}));
}

TEST_F(ReportTextFile, EveryLineOfAMemoInASmallerFontGetsARowOfItsOwn)
{
    // Lines of Arial 7 lie less than 3 mm apart, the grid's rows are 4 mm: placed where their font
    // puts them, two lines fall into one row. A memo at the top, one below a text and one whose
    // last line lies in the page's last row.
    auto memo = [](TppPage *aPage, int aTop, const QStringList &aLines) {
        // The box is always 12 mm high, three grid rows, however many lines it is given. The
        // second memo has five lines and must still show them all.
        TppDrawText *text = addText(aPage, 0, aTop, 80000, 12000, QString());
        text->setIsMemo(true);
        text->setWordWrap(true);
        text->Font()->setName(QStringLiteral("Arial"));
        text->Font()->setSize(7);
        vcl::StringList lines;
        lines.addStrings(aLines);
        text->SetWrappedText(&lines);
    };
    pageOf([&memo](TppPage *aPage) {
        memo(aPage, 0, {QStringLiteral("line one"), QStringLiteral("line two"), QStringLiteral("line three")});
        addText(aPage, 0, 16000, 40000, 4000, QStringLiteral("heading"));
        memo(aPage, 20000, {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                            QStringLiteral("fourth"), QStringLiteral("fifth")});
        // The top lies in row 256000 / 4000 = 64, which leaves only rows 64 and 65 for three
        // lines. The memo has to move up and start in row 63, and the padding of the expected rows
        // below stops there.
        memo(aPage, 256000, {QStringLiteral("foot one"), QStringLiteral("foot two"), QStringLiteral("foot three")});
    });
    makeGrid();
    print();
    QList<QByteArray> rows = {"line one", "line two", "line three", "", "heading", "first", "second", "third",
                              "fourth", "fifth"};
    while (rows.size() < 63)
        rows << QByteArray();
    rows << "foot one" << "foot two" << "foot three";
    EXPECT_EQ(readFile(path()), grid(rows));
}

// Numbered pages show the order as well. A single CR LF separates the last, empty line of one page
// from the first line of the next, with no form feed or extra line.
TEST_F(ReportTextFile, PagesFollowEachOtherWithoutALineEndAtTheEnd)
{
    pageOf([](TppPage *aPage) { addText(aPage, 0, 0, 10000, 4000, QStringLiteral("p%1").arg(aPage->AbsolutePageNo())); },
           2);
    makeGrid();
    print();
    EXPECT_EQ(readFile(path()), grid({"p1"}) + "\r\n" + grid({"p2"}));
}

TEST_F(ReportTextFile, TheAutomaticGridFillsThePageWithCourierCells)
{
    pageOf([](TppPage *aPage) { addText(aPage, 0, 0, 10000, 4000, QStringLiteral("top")); });
    auto *d = make<TppReportTextFileDevice>();
    device->SetPublisher(report->Publisher());
    // Runs the job without `print`, because the computed grid has to be read from the device
    // before it is freed.
    report->PrintToDevices();
    const int lines = d->LinesPerPage();
    const int cw = d->CharWidth();
    const int lh = d->LineHeight();
    // Finishes the file, so it has to come before the file is read.
    vcl::freeAndNil(device);
    ASSERT_GT(cw, 0);
    ASSERT_GT(lh, cw);
    // Only whole rows count: the page height is divided by the line height and rounded down.
    EXPECT_EQ(lines, 264000 / lh);
    const QByteArray bytes = readFile(path());
    EXPECT_EQ(bytes.count("\r\n"), lines - 1);
    EXPECT_TRUE(bytes.startsWith("top\r\n"));
}

// ---- archive -----------------------------------------------------------------------------------------

struct ArchiveIndex
{
    // Position of the first page's data, which is also the size of the header: 4 bytes plus 8 for
    // each page.
    qint32 dataStart = 0;
    QList<QPair<qint32, qint32>> entries; // offset in the data area, page number
};

// Reads the header independently of the device: a little-endian start of the data area, then pairs
// of offset and page number up to that start. Both loop limits are needed, since a damaged start
// value could point past the end of the bytes. Fewer than 4 bytes give an empty index.
ArchiveIndex readIndex(const QByteArray &aBytes)
{
    ArchiveIndex index;
    if (aBytes.size() < 4)
        return index;
    index.dataStart = qFromLittleEndian<qint32>(aBytes.constData());
    for (qint32 at = 4; at + 8 <= index.dataStart && at + 8 <= aBytes.size(); at += 8)
        index.entries << qMakePair(qFromLittleEndian<qint32>(aBytes.constData() + at),
                                   qFromLittleEndian<qint32>(aBytes.constData() + at + 4));
    return index;
}

class Archive : public FileDeviceFixture
{
};

TEST_F(Archive, WrittenAndReadBackGivesTheSamePages)
{
    QList<QByteArray> delivered;
    QString tempName;
    report->fill = [](int aPageNo, TppPage *aPage) {
        TppDrawText *text = addText(aPage, 1000, 2000 * aPageNo, 30000, 4000, QStringLiteral("第%1页 row").arg(aPageNo));
        text->SetAlignment(taRightJustify);
        auto *line = vcl::make<TppDrawLine>();
        line->setWeight(1.5f);
        aPage->AddDrawCommand(line);
    };
    auto *d = make<TppArchiveDevice>(QStringLiteral("pages.raf"));
    // Takes each page's own serialized bytes as the reference for the archive. The temporary name
    // is noted during the job because the device is gone after `print`.
    d->OnPageReceive = [&](TppDevice *, TppPage *aPage) {
        delivered << outputtest::writePage(aPage);
        tempName = d->TemporaryFileName();
    };
    print();

    EXPECT_FALSE(tempName.isEmpty());
    EXPECT_FALSE(QFile::exists(tempName)) << "the temporary file is gone after the job";
    const QByteArray bytes = readFile(path(QStringLiteral("pages.raf")));
    const ArchiveIndex index = readIndex(bytes);
    // Three pages: 4 + 3 × 8 = 28.
    ASSERT_EQ(index.dataStart, 28);
    ASSERT_EQ(delivered.size(), 3);
    const qint32 size1 = qint32(delivered[0].size());
    const qint32 size2 = qint32(delivered[1].size());
    // Offsets count from the start of the data area, not of the file, so the first is 0 and each
    // later one is the sum of the sizes before it.
    EXPECT_EQ(index.entries, (QList<QPair<qint32, qint32>>{{0, 1}, {size1, 2}, {size1 + size2, 3}}));
    EXPECT_EQ(bytes.size(), 28 + size1 + size2 + qint32(delivered[2].size()));
    for (int k = 0; k < 3; ++k) {
        // The index stores no lengths, so the length comes from the delivered bytes. The size
        // check above rules out gaps and trailing data.
        const QByteArray data = bytes.mid(28 + index.entries[k].first, delivered[k].size());
        EXPECT_EQ(data, delivered[k]) << k;
        vcl::MemoryStream in(data);
        vcl::Reader reader(in);
        auto *page = dynamic_cast<TppPage *>(reader.readRootComponent(nullptr));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->AbsolutePageNo(), k + 1);
        ASSERT_EQ(page->GetDrawCommandCount(), 2);
        auto *text = dynamic_cast<TppDrawText *>(page->GetDrawCommand(0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Text(), QStringLiteral("第%1页 row").arg(k + 1));
        EXPECT_EQ(text->Alignment(), taRightJustify);
        // Writing the page again must reproduce the same bytes, which also covers the line and its
        // weight, not compared one by one here.
        EXPECT_EQ(outputtest::writePage(page), delivered[k]);
        page->free();
    }
}

struct ArchiveRequestCase
{
    const char *name;
    QString pages;
    QList<qint32> archived;
};

const ArchiveRequestCase kArchiveRequests[] = {
    {"PageList", QStringLiteral("2,5"), {2, 5}},
};

class ArchiveRequests : public Archive, public ::testing::WithParamInterface<ArchiveRequestCase>
{
};

TEST_P(ArchiveRequests, TheIndexHoldsTheDeliveredPages)
{
    report->pageCount = 6;
    auto *d = make<TppArchiveDevice>(QStringLiteral("pages.raf"));
    auto *request = vcl::make<TppPageRequest>();
    vcl::StringList pages;
    ppParsePageList(GetParam().pages, pages, true);
    request->setPageList(&pages);
    request->setPageSetting(psPageList);
    d->SetPageRequest(request);
    // Released before the job starts, so nothing below may use it.
    request->free();
    print();
    const QByteArray bytes = readFile(path(QStringLiteral("pages.raf")));
    const ArchiveIndex index = readIndex(bytes);
    // For pages 2 and 5 this is 4 + 8 × 2 = 20: the header has room for the delivered pages only,
    // not for all six.
    EXPECT_EQ(index.dataStart, 4 + 8 * GetParam().archived.size());
    QList<qint32> numbers;
    for (const auto &e : index.entries)
        numbers << e.second;
    // The entries carry the report's page numbers, 2 and 5, not a renumbering from 1.
    EXPECT_EQ(numbers, GetParam().archived);
}

INSTANTIATE_TEST_SUITE_P(ArchiveDevice, ArchiveRequests, ::testing::ValuesIn(kArchiveRequests),
                         [](const auto &i) { return std::string(i.param.name); });

// Cancelling during page 3 leaves two finished pages. The header must be sized for those two, 4 +
// 2 × 8 = 20, and not for the three the report would have had.
TEST_F(Archive, ACancelledJobKeepsAValidArchiveOfThePagesSoFar)
{
    report->onPage = [this](int aPageNo) {
        if (aPageNo == 3)
            report->Cancel();
    };
    make<TppArchiveDevice>(QStringLiteral("pages.raf"));
    print();
    const ArchiveIndex index = readIndex(readFile(path(QStringLiteral("pages.raf"))));
    EXPECT_EQ(index.dataStart, 20);
    EXPECT_EQ(index.entries.size(), 2);
}

// ---- archives when the temporary folder fails ----------------------------------------------------------

/// The pages' temporary file on a disk that fills up: writes take `room` bytes and then fail, as
/// a full disk refuses them; reads give back only `kept` bytes, as a file whose cached tail never
/// reached the disk.
class FullDiskStream : public vcl::FileStream
{
public:
    FullDiskStream(const QString &aName, qint64 aRoom, qint64 aKept)
        : vcl::FileStream(aName, fmOpenReadWrite), m_room(aRoom), m_kept(aKept)
    {
    }
    qint64 write(const void *aBuffer, qint64 aCount) override
    {
        // Refuses a write that would cross the limit as a whole instead of storing a part of it.
        // The check goes by position, so rewriting earlier bytes is still possible.
        if (position() + aCount > m_room)
            return 0;
        return vcl::FileStream::write(aBuffer, aCount);
    }
    qint64 read(void *aBuffer, qint64 aCount) override
    {
        // With 100 bytes kept, a read of 50 at position 90 gets 10. At position 120 the remainder
        // is -20, which the outer maximum turns into 0 so that no negative count reaches the file.
        return vcl::FileStream::read(aBuffer, std::max<qint64>(0, std::min(aCount, m_kept - position())));
    }

private:
    qint64 m_room;
    qint64 m_kept;
};

enum class TempFolder { Usable, Missing, AFile };

struct TempFailureCase
{
    const char *name;
    TempFolder folder; // what TMPDIR names
    qint64 room;       // bytes the temporary file takes
    qint64 kept;       // bytes it gives back
};
// The first two cases fail before any page is stored, so their limits play no part. The last one
// lets every write succeed and shows the loss only when the pages are read back, so it needs the
// device to check its reads too.
const TempFailureCase kTempFailures[] = {
    {"FolderIsMissing", TempFolder::Missing, 0, 0},
    // As a read-only folder refuses it for any user but root, who runs the tests here.
    {"FolderCannotHoldAFile", TempFolder::AFile, 0, 0},
    {"FullAtTheFirstPage", TempFolder::Usable, 10, 10},
    {"FullAtTheSecondPage", TempFolder::Usable, 300, 300},
    {"PagesLostBeforeTheyReachedTheDisk", TempFolder::Usable, 1 << 30, 100},
};

// The device creates its stream itself and has no access to the test's parameter, so the limits
// travel through these globals. They must be set before the job starts.
qint64 g_room = 0;
qint64 g_kept = 0;

class TFullDiskArchiveDevice : public TppArchiveDevice
{
    VCL_CLASS(TFullDiskArchiveDevice, TppArchiveDevice)
protected:
    // Puts the limited stream in place of the one for the pages' data; the rest of the archive
    // device runs unchanged.
    std::unique_ptr<vcl::Stream> NewDataStream(const QString &aFileName) override
    {
        return std::make_unique<FullDiskStream>(aFileName, g_room, g_kept);
    }
};
VCL_DEFINE_CLASS(TFullDiskArchiveDevice)

class ArchiveTempFailure : public Archive, public ::testing::WithParamInterface<TempFailureCase>
{
protected:
    void SetUp() override
    {
        // The base fixture and both temporary folders are in place before TMPDIR is changed, so
        // they do not land in the broken folder.
        Archive::SetUp();
        ASSERT_TRUE(temp.isValid());
        // A variable that is not set yields a null array, which lets `TearDown` tell it from one
        // set to an empty value.
        oldTmp = qgetenv("TMPDIR");
        tempFolder = temp.path();
        if (GetParam().folder == TempFolder::Missing)
            tempFolder = temp.filePath(QStringLiteral("gone"));
        // No file can be created below a path that is itself a plain file, and this holds for root
        // as well.
        if (GetParam().folder == TempFolder::AFile) {
            tempFolder = temp.filePath(QStringLiteral("a-file"));
            QFile f(tempFolder);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        qputenv("TMPDIR", QFile::encodeName(tempFolder));
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it has to be restored for the tests that
        // follow.
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
        Archive::TearDown();
    }
    QTemporaryDir temp;
    QString tempFolder;
    QByteArray oldTmp;
};

TEST_P(ArchiveTempFailure, KeepsTheOldArchiveAndNamesTheFile)
{
    const QByteArray old = "the archive of last month";
    {
        QFile f(path(QStringLiteral("pages.raf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    g_room = GetParam().room;
    g_kept = GetParam().kept;
    report->fill = [](int aPageNo, TppPage *aPage) {
        addText(aPage, 1000, 2000, 30000, 4000, QStringLiteral("第%1页").arg(aPageNo));
    };
    auto *d = vcl::make<TFullDiskArchiveDevice>(report);
    d->SetFileName(path(QStringLiteral("pages.raf")));
    // Set by hand, as the device was not created with `make`; `print` and `TearDown` work through
    // this pointer.
    device = d;
    QString message;
    try {
        print();
        ADD_FAILURE() << "the archive was taken for written";
    } catch (const vcl::Exception &e) {
        message = e.message();
    }
    // The failed `print` left the device alive. It is freed before the folders are listed, so that
    // its own cleanup counts too.
    vcl::freeAndNil(device);
    // The file is named: the folder where the temporary file was to be made, or the file itself.
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(tempFolder) + QLatin1Char('/'))) << message.toStdString();
    // The old archive must survive byte for byte, so the target may be replaced only once the
    // pages have been stored and read back completely.
    EXPECT_EQ(readFile(path(QStringLiteral("pages.raf"))), old);
    // Neither the temporary file nor a half-written archive stays behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pages.raf")});
    // Only in these cases is there a real folder to list; in the others the path is missing or
    // names a file.
    if (GetParam().folder == TempFolder::Usable) {
        EXPECT_TRUE(QDir(tempFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(ArchiveDevice, ArchiveTempFailure, ::testing::ValuesIn(kTempFailures),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- the classes the print dialog offers ----------------------------------------------------------------

TEST(FileDeviceClasses, AreListedInRegistrationOrderWithTheirDescriptions)
{
    // Needs no report or device: the list comes from the registered classes alone.
    const QList<TppFileDeviceClassInfo> classes = ppGetFileDeviceClasses(0);
    QStringList names;
    for (const TppFileDeviceClassInfo &c : classes)
        names << c.DeviceName + u':' + c.DefaultExt + u':' + c.Description + (c.IsArchive ? QStringLiteral(":archive") : QString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("TextFile:txt:文本文件"), QStringLiteral("ReportTextFile:txt:仿真的文本文件"),
                                  QStringLiteral("ArchiveFile:raf:归档文件:archive")}));
    // Compares the first four names only, so device classes registered after them do not matter.
    // The printer appears here but not among the file devices above.
    EXPECT_EQ(ppDeviceClassNames().mid(0, 4), (QStringList{QStringLiteral("Printer"), QStringLiteral("TextFile"),
                                                          QStringLiteral("ReportTextFile"), QStringLiteral("ArchiveFile")}));
}

} // namespace
