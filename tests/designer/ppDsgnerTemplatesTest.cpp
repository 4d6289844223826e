// tests/designer/ppDsgnerTemplatesTest.cpp
// A template edited in the designer and saved back to its row of the sample database (SQLite, and
// PostgreSQL when the test server runs): the row holds the change and nothing else; Save As writes
// one new row. Then the open and save flows of the File menu against scripted dialogs.
#include "designer/ppDsgner.h"

#include "components/ppBarCod.h"
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"
#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppDBPipe.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "designer/ppClipboard.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppEndUsr.h"
#include "designer/ppRptTree.h"
#include "designer/ppTBMgr.h"
#include "designer/ppTmplDlg.h"
#include "output/ppASCtrl.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/UdlFile.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/FileDialogScript.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

enum class Backend { SQLite, PostgreSQL };

struct RowCase
{
    const char *name;
    Backend backend;
    TppFormatType storedForm; // the form the edited row holds
};
const RowCase kRowCases[] = {
    {"SQLite_Text", Backend::SQLite, ftASCII},
    {"SQLite_Binary", Backend::SQLite, ftBinary},
    {"PostgreSQL_Text", Backend::PostgreSQL, ftASCII},
    {"PostgreSQL_Binary", Backend::PostgreSQL, ftBinary},
};

const QString kLayout = QStringLiteral("分组报表");
const QString kEdited = QStringLiteral("带标签的报表");

/// The sample's table of report formats, as the shell opens it: one pipeline "ppDBPipeline1" over
/// it serves the report's data and the template's row; the report stores its template in that
/// table. Its layout "带标签的报表" is the sample's grouped layout with a label in the title band.
class SampleRowFixture : public ::testing::TestWithParam<RowCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousFolder = vcl::configFolder();
        vcl::setConfigFolder(m_dir.path());
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return answer;
        });
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &text) { messages << text; });
        form = vcl::make<vcl::Form>(nullptr);
        form->setName(QStringLiteral("Form1"));
        connection = vcl::make<vcl::db::SqlConnection>(form);
        const RowCase &c = GetParam();
        if (c.backend == Backend::SQLite) {
            const QString file = m_dir.filePath(QStringLiteral("folnex.db"));
            ASSERT_TRUE(QFile::copy(testsupport::binDir() + QStringLiteral("/folnex.db"), file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            connection->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") +
                                            vcl::db::InitString::quote(file));
            connection->open();
        } else {
            const QString init = testsupport::postgresInitString();
            if (init.isEmpty())
                GTEST_SKIP() << "no PostgreSQL test server (./test.sh starts one)";
            connection->setConnectionString(init);
            connection->open();
            copySampleTableToPostgres();
        }
        query = vcl::make<vcl::db::SqlQuery>(form);
        query->setConnection(connection);
        query->sql()->setText(QStringLiteral("select * from report_formats"));
        auto *source = vcl::make<vcl::db::DataSource>(form);
        source->setDataSet(query);
        pipeline = vcl::make<TppDBPipeline>(form);
        pipeline->setName(QStringLiteral("ppDBPipeline1"));
        pipeline->SetDataSource(source);
        report = makeReport(form);
        makeEditedRow();
    }
    void TearDown() override
    {
        if (m_fileDialogs)
            vcl::ModalRunner::setCurrent(nullptr);
        if (!m_schema.isEmpty() && connection && connection->connected())
            QSqlQuery(connection->database()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
        if (form)
            form->free();
        QCoreApplication::sendPostedEvents();
        vcl::setMessagePresenter(nullptr);
        vcl::Application::setExceptionPresenter(nullptr);
        vcl::setConfigFolder(m_previousFolder);
    }

    /// A report as the shell makes it: its template in the table's rows, in the text form.
    TppReport *makeReport(vcl::Component *aOwner)
    {
        auto *r = vcl::make<TppReport>(aOwner);
        r->setName(QStringLiteral("ppReport1"));
        TppCustomTemplate *settings = r->Template();
        settings->SetSaveTo(stDatabase);
        settings->SetFormat(ftASCII);
        settings->DatabaseSettings()->SetDataPipeline(pipeline);
        settings->DatabaseSettings()->SetNameField(QStringLiteral("format_name"));
        settings->DatabaseSettings()->SetTemplateField(QStringLiteral("format_body"));
        return r;
    }
    TppTemplate *storage(TppReport *aReport) const { return static_cast<TppTemplate *>(aReport->Template()); }

    void exec(const QString &aSql, const QVariantList &aValues = {})
    {
        QSqlQuery q(connection->database());
        bool ok = false;
        if (aValues.isEmpty()) {
            ok = q.exec(aSql); // statements PostgreSQL cannot prepare (CREATE, SET)
        } else {
            q.prepare(aSql);
            for (const QVariant &v : aValues)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok)
            ADD_FAILURE() << aSql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    /// The sample's rows in a schema of their own on the PostgreSQL test server (the body in a
    /// text column, as the sample keeps it; binary rows hex-encoded are out of its reach, so the
    /// binary case stores through the template).
    void copySampleTableToPostgres()
    {
        m_schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        exec(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        exec(QStringLiteral("SET search_path TO %1").arg(m_schema));
        exec(QStringLiteral("CREATE TABLE report_formats (id SERIAL PRIMARY KEY, format_name VARCHAR(40) NOT NULL, "
                            "format_body BYTEA, remark VARCHAR(100))"));
        QSqlDatabase sample = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("menus_sample"));
        sample.setDatabaseName(testsupport::binDir() + QStringLiteral("/folnex.db"));
        ASSERT_TRUE(sample.open());
        {
            QSqlQuery q(sample);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT format_name, format_body, remark FROM report_formats ORDER BY id")));
            while (q.next()) {
                const QVariant body = q.value(1);
                const QByteArray bytes = body.typeId() == QMetaType::QByteArray ? body.toByteArray() : body.toString().toUtf8();
                exec(QStringLiteral("INSERT INTO report_formats (format_name, format_body, remark) VALUES (?, ?, ?)"),
                     {q.value(0), bytes, q.value(2)});
            }
        }
        sample.close();
        sample = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("menus_sample"));
    }
    /// The grouped layout with a label in its title band, saved as a row of its own in the case's
    /// form.
    void makeEditedRow()
    {
        storage(report)->DatabaseSettings()->SetName(kLayout);
        storage(report)->LoadFromDatabase();
        auto *label = vcl::make<TppLabel>(form);
        label->setName(QStringLiteral("ppLabel1"));
        label->setCaption(QStringLiteral("订单一览"));
        label->SetBand(report->GetTitleBand());
        // A fixed box: the new caption must not resize it, so that the caption and the position
        // are all that changes.
        label->SetAutoSize(false);
        // Thousandths no whole pixel stands for: a move on the screen must keep them.
        label->SetmmWidth(30000);
        label->SetmmHeight(5000);
        label->SetmmLeft(10000);
        label->SetmmTop(3000);
        storage(report)->DatabaseSettings()->SetName(kEdited);
        storage(report)->SetFormat(GetParam().storedForm);
        storage(report)->SaveToDatabase();
        storage(report)->SetFormat(ftASCII);
        original = stored(kEdited);
        ASSERT_FALSE(original.isEmpty());
        rowsBefore = rows();
    }
    QByteArray stored(const QString &aName)
    {
        QSqlQuery q(connection->database());
        q.prepare(QStringLiteral("SELECT format_body FROM report_formats WHERE format_name = ?"));
        q.addBindValue(aName);
        if (!q.exec() || !q.next())
            return {};
        const QVariant v = q.value(0);
        return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    }
    int rows()
    {
        QSqlQuery q(connection->database());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM report_formats"));
        q.next();
        return q.value(0).toInt();
    }
    /// The row's template in the text form, read into a fresh report of another window.
    QStringList reopened(const QString &aName)
    {
        auto *other = vcl::make<vcl::Form>(nullptr);
        other->setName(QStringLiteral("Form1"));
        QStringList lines;
        {
            TppReport *r = makeReport(other);
            storage(r)->DatabaseSettings()->SetName(aName);
            storage(r)->LoadFromDatabase();
            storage(r)->SetFormat(ftASCII);
            vcl::MemoryStream s;
            storage(r)->SaveToStream(s);
            lines = vcl::AnsiCodec::current().decode(s.bytes()).split(QStringLiteral("\r\n"));
        }
        other->free();
        return lines;
    }
    /// A text-form line with a string written as character codes (#20998#32452, as a string read
    /// from the binary form is written) in the quoted form, so that both forms of a value compare.
    static QString normalised(const QString &aLine)
    {
        static const QRegularExpression codes(QStringLiteral("^(.* = )((?:#\\d+)+)$"));
        const QRegularExpressionMatch m = codes.match(aLine);
        if (!m.hasMatch())
            return aLine;
        QString text;
        for (const QString &code : m.captured(2).split(u'#', Qt::SkipEmptyParts))
            text += QChar(code.toInt());
        return m.captured(1) + u'\'' + text + u'\'';
    }
    /// The lines of aAfter that aBefore lacks, wherever they stand (both in the text form), each
    /// counted as often as it occurs.
    static QStringList addedLines(QStringList aBefore, const QStringList &aAfter)
    {
        for (QString &line : aBefore)
            line = normalised(line);
        QStringList added;
        for (const QString &line : aAfter)
            if (!aBefore.removeOne(normalised(line)))
                added << line.trimmed();
        return added;
    }
    /// The lines of aAfter that are not in aBefore (both in the text form).
    static QStringList changedLines(const QStringList &aBefore, const QStringList &aAfter)
    {
        QStringList changed;
        for (int i = 0; i < qMax(aBefore.size(), aAfter.size()); ++i)
            if (normalised(aBefore.value(i)) != normalised(aAfter.value(i)))
                changed << aAfter.value(i).trimmed();
        return changed;
    }

    /// The designer on the report, its window made; the row opened as the shell's design action
    /// opens it.
    TppDesignerWindow *openInDesigner()
    {
        storage(report)->DatabaseSettings()->SetName(kEdited);
        storage(report)->LoadFromDatabase();
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        return designer->DesignerWindow();
    }
    /// What a user does in the shown designer: a click selects the label on the design surface, its
    /// caption changes through the selection, and a drag moves it right to one inch.
    void editLabel()
    {
        TppDesignerWindow *window = designer->DesignerWindow();
        window->resize(900, 700);
        window->show();
        QCoreApplication::processEvents();
        auto *label = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
        ASSERT_NE(label, nullptr);
        auto *control = dynamic_cast<TppDesignControl *>(label->DesignControl());
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        ASSERT_EQ(window->Selection()->SelectedComponents(), (QList<TppComponent *>{label}));
        window->Selection()->SelectedComponents().first()->SetCaption(QStringLiteral("新的标题"));
        const QPoint from(5, 5);
        const QPoint to = from + QPoint(96 - label->spLeft(), 0); // 96 pixels: one inch
        QTest::mousePress(control, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(control, from + (to - from) * step / 4);
        QTest::mouseRelease(control, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        EXPECT_EQ(label->mmLeft(), 25400);
        EXPECT_EQ(window->Selection()->SelectedComponents(), (QList<TppComponent *>{label}));
    }

    /// The file dialogs from here on answer from the script returned (none chosen yet).
    FileDialogScript *fileDialogs()
    {
        m_fileDialogs = std::make_unique<FileDialogScript>();
        vcl::ModalRunner::setCurrent(m_fileDialogs.get());
        return m_fileDialogs.get();
    }
    /// A subreport in the detail band whose child report holds the label ppChildLabel ("Child"),
    /// saved into the edited row in the row's form.
    void addSubreportToTheRow()
    {
        auto *sub = vcl::make<TppSubReport>(form);
        sub->setName(QStringLiteral("ppSubReport1"));
        sub->SetBand(report->GetDetailBand());
        auto *child = vcl::make<TppChildReport>(form);
        child->setName(QStringLiteral("ppChildReport1"));
        child->SetParent(sub);
        child->SetParentReport(report);
        child->CreateDefaultBands();
        auto *label = vcl::make<TppLabel>(form);
        label->setName(QStringLiteral("ppChildLabel"));
        label->setCaption(QStringLiteral("Child"));
        label->SetBand(child->GetDetailBand());
        storage(report)->SetFormat(GetParam().storedForm);
        storage(report)->SaveToDatabase();
        storage(report)->SetFormat(ftASCII);
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
    QString m_schema;
    std::unique_ptr<FileDialogScript> m_fileDialogs;
    vcl::Form *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    vcl::db::SqlQuery *query = nullptr;
    TppDBPipeline *pipeline = nullptr;
    TppReport *report = nullptr;
    TppDesigner *designer = nullptr;
    QByteArray original;
    int rowsBefore = 0;
    QStringList messages;
    int answer = vcl::mrYes;
};

class EditedRow : public SampleRowFixture {};

TEST_P(EditedRow, SavedBackHoldsTheChangeAndNothingElse)
{
    const QStringList before = reopened(kEdited);
    TppDesignerWindow *window = openInDesigner();
    editLabel();
    ASSERT_TRUE(report->Modified());
    // Ctrl+S on the shell's report: written at once into the row it came from, in its own form.
    ASSERT_TRUE(window->SaveTemplate(report));
    EXPECT_FALSE(report->Modified());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(rows(), rowsBefore);
    EXPECT_TRUE(stored(kEdited).startsWith("object ppReport1: TppReport")) << "the shell stores the text form";

    const QStringList changed = changedLines(before, reopened(kEdited));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("Caption = '新的标题'"), QStringLiteral("mmLeft = 25400")}))
        << changed.join(u'|').toStdString();
}

TEST_P(EditedRow, TheRowGivesBackTheLayoutAsItWasSaved)
{
    // Every value comes back, in either form: a binary template holds bytes no code page has a
    // character for (the paper's size in its float form), and the text column must keep them.
    vcl::MemoryStream own;
    storage(report)->SaveToStream(own);
    const QStringList saved = vcl::AnsiCodec::current().decode(own.bytes()).split(QStringLiteral("\r\n"));
    // The other window names the pipeline by its form, where the report's own needs no prefix.
    const QStringList back = reopened(kEdited).replaceInStrings(QStringLiteral(" = Form1."), QStringLiteral(" = "));
    const QStringList changed = changedLines(saved, back);
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u'|').toStdString();
}

TEST_P(EditedRow, SaveAsWritesOneNewRowAndLeavesTheOldOne)
{
    TppDesignerWindow *window = openInDesigner();
    editLabel();
    // The real template dialog: the user types a new name and presses OK.
    QStringList listed;
    QTimer::singleShot(0, window, [&] {
        QCoreApplication::sendPostedEvents(); // the dialog's first activation lists the names
        auto *dialog = dynamic_cast<TppTemplateDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const QString &name : dialog->GetTemplateNames().toStringList())
            listed << name;
        dialog->edtTemplateName()->setText(QStringLiteral("另存的报表"));
        dialog->btnOK()->click();
    });
    ASSERT_TRUE(window->SaveTemplateAs(report));
    EXPECT_TRUE(listed.contains(kLayout) && listed.contains(kEdited)) << listed.join(u'|').toStdString();
    EXPECT_EQ(listed.count(kEdited), 1);
    EXPECT_EQ(rows(), rowsBefore + 1);
    EXPECT_EQ(stored(kEdited), original) << "the old row is unchanged";
    EXPECT_EQ(storage(report)->DatabaseSettings()->Name(), QStringLiteral("另存的报表"));
    ASSERT_GT(window->DocHistory()->Count(), 0);
    EXPECT_EQ(window->DocHistory()->GetMenuItem(0)->text(), QStringLiteral("&1 另存的报表"));
    EXPECT_EQ(window->DocHistory()->GetItemFields(window->DocHistory()->GetMenuItem(0)),
              (QStringList{QStringLiteral("另存的报表"), QStringLiteral("0"), QStringLiteral("0")}));
    // The template keeps the name it is stored under.
    const QStringList changed = changedLines(reopened(kEdited), reopened(QStringLiteral("另存的报表")));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("Template.DatabaseSettings.Name = '另存的报表'"),
                                    QStringLiteral("Caption = '新的标题'"), QStringLiteral("mmLeft = 25400")}));
}

TEST_P(EditedRow, SaveAsUnderAnExistingNameAsksAndNoKeepsTheDialog)
{
    TppDesignerWindow *window = openInDesigner();
    editLabel();
    answer = vcl::mrNo;
    int rounds = 0;
    std::function<void()> step = [&] {
        QCoreApplication::sendPostedEvents();
        auto *dialog = dynamic_cast<TppTemplateDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++rounds;
        if (rounds == 1) {
            dialog->edtTemplateName()->setText(kLayout);
            dialog->btnOK()->click(); // "… 已经存在." answered No: the dialog stays
            QTimer::singleShot(0, dialog, step);
            return;
        }
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->GetTemplateNames().count(), rowsBefore) << "each name listed once";
        dialog->btnCancel()->click();
    };
    QTimer::singleShot(0, window, step);
    EXPECT_FALSE(window->SaveTemplateAs(report));
    EXPECT_EQ(rounds, 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), kLayout + QStringLiteral(" 已经存在.\n\n替换存在的报表吗?"));
    EXPECT_EQ(rows(), rowsBefore);
    EXPECT_EQ(storage(report)->DatabaseSettings()->Name(), kEdited) << "a cancelled Save As keeps the name";
    EXPECT_TRUE(report->Modified());
}

/// Six criteria on the report's pipeline, one of each panel kind and flag.
void addCriteria(TppReport *aReport)
{
    const QString pipeline = QStringLiteral("ppDBPipeline1");
    aReport->CreateAutoSearchCriteria(pipeline, QStringLiteral("format_name"), soLike, QStringLiteral("分组"), true);
    TppAutoSearchField *between =
        aReport->CreateAutoSearchCriteria(pipeline, QStringLiteral("id"), soBetween, QStringLiteral("1,9"), false);
    between->SetDataType(dtInteger);
    between->SetFieldAlias(QStringLiteral("编号"));
    TppAutoSearchField *list = aReport->CreateAutoSearchCriteria(pipeline, QStringLiteral("remark"), soInList,
                                                                 QStringLiteral("a,\"b, c\""), false);
    list->SetShowAllValues(true);
    list->SetWildCard(QStringLiteral("%"));
    aReport->CreateAutoSearchCriteria(pipeline, QStringLiteral("remark"), soNotBlank, QString(), false);
    aReport->CreateAutoSearchCriteria(pipeline, QStringLiteral("format_name"), soNotEqual, QStringLiteral("Señor"), false);
    aReport->CreateAutoSearchCriteria(QStringLiteral("plOther"), QStringLiteral("id"), soGreaterThanOrEqualTo,
                                      QStringLiteral("3"), false);
}

/// A report's criteria, one line each: pipeline, field, alias, type, operator, expression, flags.
QStringList criteria(TppReport *aReport)
{
    QStringList lines;
    for (int i = 0; i < aReport->AutoSearchFieldCount(); ++i) {
        const TppAutoSearchField *f = aReport->AutoSearchFields(i);
        lines << QStringLiteral("%1.%2 (%3, %4) %5 [%6] mandatory=%7 all=%8 wildcard=%9")
                     .arg(f->DataPipelineName(), f->FieldName(), f->FieldAlias())
                     .arg(int(f->DataType()))
                     .arg(f->GetOperatorText(), f->SearchExpression())
                     .arg(f->Mandatory())
                     .arg(f->ShowAllValues())
                     .arg(f->WildCard());
    }
    return lines;
}

TEST_P(EditedRow, StoredCriteriaOpenWithTheLayoutAskInThePreviewAndAreSavedBack)
{
    // The row holds six criteria with the dialog on; the report that opens it has none of its own.
    report->setShowAutoSearchDialog(true);
    addCriteria(report);
    const QStringList expected = criteria(report);
    storage(report)->SetFormat(GetParam().storedForm);
    storage(report)->SaveToDatabase();
    storage(report)->SetFormat(ftASCII);
    while (report->AutoSearchFieldCount() > 0)
        report->AutoSearchFields(0)->free();
    report->setShowAutoSearchDialog(false);

    TppDesignerWindow *window = openInDesigner();
    EXPECT_EQ(criteria(report), expected);
    EXPECT_TRUE(report->ShowAutoSearchDialog());
    window->resize(900, 700);
    window->show();
    QCoreApplication::processEvents();
    window->PageControl()->setCurrentIndex(1); // a click on the 预览 tab
    QCoreApplication::processEvents();
    ASSERT_EQ(window->ActivePage(), 1) << messages.join(u'|').toStdString();
    auto *button = window->findChild<QToolButton *>(QStringLiteral("AutoSearchButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // The preview's 自动搜索 asks for the six values; Cancel leaves the pages as they were.
    QStringList aliases;
    bool shown = false;
    QTimer::singleShot(0, window, [&] {
        auto *dialog = dynamic_cast<TppAutoSearchDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        for (TppAutoSearchPanel *panel : dialog->Notebook()->Panels())
            aliases << panel->lblAlias()->text();
        dialog->btnCancel()->click();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown) << "no autosearch dialog";
    EXPECT_EQ(aliases, (QStringList{QStringLiteral("format_name"), QStringLiteral("编号"), QStringLiteral("remark"),
                                    QStringLiteral("remark"), QStringLiteral("format_name"), QStringLiteral("id")}));
    window->ChangePage(0);

    // 存盘 writes the criteria back with the layout.
    report->SetModified(true);
    ASSERT_TRUE(window->SaveTemplate(report));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    window->hide();
    while (report->AutoSearchFieldCount() > 0)
        report->AutoSearchFields(0)->free();
    storage(report)->LoadFromDatabase();
    EXPECT_EQ(criteria(report), expected);
}

INSTANTIATE_TEST_SUITE_P(Designer, EditedRow, ::testing::ValuesIn(kRowCases),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

namespace {

// ---- a text column of each database ----------------------------------------------------------------------

enum class TextBackend { SQLite, PostgreSQL, Odbc };
struct TextColumnCase
{
    const char *name;
    TextBackend backend;
};
const TextColumnCase kTextColumns[] = {
    {"SQLite", TextBackend::SQLite},
    {"PostgreSQL", TextBackend::PostgreSQL},
    {"Odbc", TextBackend::Odbc},
};

/// The PostgreSQL test server through psqlODBC; "" without the server or the driver.
QString odbcInitString()
{
    const QString env = qEnvironmentVariable("FOLIONEX_TEST_PG");
    if (env.isEmpty() || testsupport::postgresOdbcDriver().isEmpty() ||
        !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return QString();
    const vcl::db::InitString pg = vcl::db::InitString::parse(env);
    QString odbc = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;UID=%4")
                       .arg(testsupport::postgresOdbcDriver(), pg.value(QStringLiteral("host")),
                            pg.value(QStringLiteral("dbname")), pg.value(QStringLiteral("user")));
    if (pg.contains(QStringLiteral("port")))
        odbc += QStringLiteral(";PORT=") + pg.value(QStringLiteral("port"));
    return QStringLiteral("Provider=MSDASQL;Extended Properties=") + vcl::db::InitString::quote(odbc);
}

/// A table of report formats whose template column is text, on each database, and a report that
/// keeps its template there in the text form, as the shell's does.
class TextColumnRow : public ::testing::TestWithParam<TextColumnCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousFolder = vcl::configFolder();
        vcl::setConfigFolder(m_dir.path());
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return int(vcl::mrOk);
        });
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &text) { messages << text; });
        form = vcl::make<vcl::Form>(nullptr);
        form->setName(QStringLiteral("Form1"));
        QString init;
        switch (GetParam().backend) {
        case TextBackend::SQLite:
            init = QStringLiteral("Provider=SQLite;Mode=Create;Data Source=") +
                   vcl::db::InitString::quote(m_dir.filePath(QStringLiteral("t.db")));
            break;
        case TextBackend::PostgreSQL: init = testsupport::postgresInitString(); break;
        case TextBackend::Odbc: init = odbcInitString(); break;
        }
        if (init.isEmpty())
            GTEST_SKIP() << "no PostgreSQL test server (./test.sh starts one) or no ODBC driver for it";
        connection = vcl::make<vcl::db::SqlConnection>(form);
        connection->setConnectionString(init);
        connection->open();
        if (GetParam().backend != TextBackend::SQLite) {
            m_schema = QStringLiteral("t_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
            exec(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
            exec(QStringLiteral("SET search_path TO %1").arg(m_schema));
        }
        const QString key = GetParam().backend == TextBackend::SQLite ? "INTEGER PRIMARY KEY" : "SERIAL PRIMARY KEY";
        exec(QStringLiteral("CREATE TABLE report_formats (id %1, format_name VARCHAR(40), format_body TEXT)").arg(key));
        report = makeReport(form);
    }
    void TearDown() override
    {
        if (!m_schema.isEmpty() && connection && connection->connected())
            QSqlQuery(connection->database()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
        if (form)
            form->free();
        QCoreApplication::sendPostedEvents();
        vcl::setMessagePresenter(nullptr);
        vcl::Application::setExceptionPresenter(nullptr);
        vcl::setConfigFolder(m_previousFolder);
    }
    void exec(const QString &aSql)
    {
        QSqlQuery q(connection->database());
        if (!q.exec(aSql))
            ADD_FAILURE() << aSql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    /// A report on aOwner whose template is the row "条码" of the table, in the text form.
    TppReport *makeReport(vcl::Component *aOwner)
    {
        TppDBPipeline *rows = testsupport::makePipeline(aOwner, connection, QStringLiteral("ppDBPipeline1"),
                                                        QStringLiteral("select * from report_formats"));
        auto *r = vcl::make<TppReport>(aOwner);
        r->setName(QStringLiteral("ppReport1"));
        TppCustomTemplate *settings = r->Template();
        settings->SetSaveTo(stDatabase);
        settings->SetFormat(ftASCII);
        settings->DatabaseSettings()->SetDataPipeline(rows);
        settings->DatabaseSettings()->SetNameField(QStringLiteral("format_name"));
        settings->DatabaseSettings()->SetTemplateField(QStringLiteral("format_body"));
        settings->DatabaseSettings()->SetName(QStringLiteral("条码"));
        return r;
    }
    /// The bar codes' data and the labels' captions of the row's layout, read into a fresh report
    /// of another window.
    QStringList reopened()
    {
        auto *other = vcl::make<vcl::Form>(nullptr);
        other->setName(QStringLiteral("Form1"));
        const auto freeOther = qScopeGuard([other] { other->free(); });
        TppReport *r = makeReport(other);
        static_cast<TppTemplate *>(r->Template())->LoadFromDatabase();
        return texts(r);
    }
    static QStringList texts(TppReport *aReport)
    {
        QStringList found;
        for (int i = 0; i < aReport->BandCount(); ++i)
            for (int j = 0; j < aReport->Bands(i)->ObjectCount(); ++j) {
                TppComponent *c = aReport->Bands(i)->Objects(j);
                if (auto *barCode = dynamic_cast<TppBarCode *>(c))
                    found << c->name() + QStringLiteral(": ") + barCode->Data();
                else if (auto *label = dynamic_cast<TppLabel *>(c))
                    found << c->name() + QStringLiteral(": ") + label->caption();
            }
        return found;
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
    QString m_schema;
    vcl::Form *form = nullptr;
    vcl::db::SqlConnection *connection = nullptr;
    TppReport *report = nullptr;
    QStringList messages;
};

TEST_P(TextColumnRow, SavedWithLatinLettersInABarCodeReadsBackTheSameLayout)
{
    // Bar code data are bytes: a Latin-1 letter alone is no character of the code page.
    report->CreateDefaultBands();
    const QList<std::pair<const char *, QString>> data = {
        {"ppBarCode1", QStringLiteral("Café")},
        {"ppBarCode2", QStringLiteral("ñ")},
        {"ppBarCode3", QStringLiteral("ñA")},
    };
    for (const auto &[name, value] : data) {
        auto *barCode = vcl::make<TppBarCode>(form);
        barCode->setName(QLatin1String(name));
        barCode->SetBand(report->GetDetailBand());
        barCode->SetData(value);
    }
    auto *label = vcl::make<TppLabel>(form);
    label->setName(QStringLiteral("ppLabel1"));
    label->SetBand(report->GetHeaderBand());
    label->SetCaption(QStringLiteral("Señor Müller 客户"));
    const QStringList layout = texts(report);
    ASSERT_EQ(layout, (QStringList{QStringLiteral("ppLabel1: Señor Müller 客户"), QStringLiteral("ppBarCode1: Café"),
                                   QStringLiteral("ppBarCode2: ñ"), QStringLiteral("ppBarCode3: ñA")}));
    // No symbology draws those letters, which a message box says; the data are kept all the same.
    messages.clear();

    // 存盘 in the designer.
    auto *designer = vcl::make<TppDesigner>(form);
    designer->SetReport(report);
    report->SetModified(true);
    EXPECT_TRUE(designer->DesignerWindow()->SaveTemplate(report));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_FALSE(report->Modified());
    EXPECT_EQ(reopened(), layout);
}

TEST_P(TextColumnRow, ARowStoredWithTheBytesAsTheyWereStillReads)
{
    // Older saves wrote a bar code's bytes as they are: SQLite kept them in its text column.
    if (GetParam().backend != TextBackend::SQLite)
        GTEST_SKIP() << "only SQLite kept such bytes in a text column";
    QByteArray text = "object ppReport1: TppReport\r\n"
                      "  object ppDetailBand1: TppDetailBand\r\n"
                      "    object ppBarCode1: TppBarCode\r\n"
                      "      Data = 'Caf\xE9 \xF1'\r\n"
                      "    end\r\n"
                      "  end\r\n"
                      "end\r\n";
    QSqlQuery q(connection->database());
    q.prepare(QStringLiteral("INSERT INTO report_formats (format_name, format_body) VALUES (?, ?)"));
    q.addBindValue(QStringLiteral("条码"));
    q.addBindValue(text);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    EXPECT_EQ(reopened(), QStringList{QStringLiteral("ppBarCode1: Café ñ")});
}

INSTANTIATE_TEST_SUITE_P(Designer, TextColumnRow, ::testing::ValuesIn(kTextColumns),
                         [](const auto &i) { return std::string(i.param.name); });


/// A report kept in a file, with a label in its header band, in the designer; message boxes and
/// file dialogs answer from the script.
class FileFlows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_previousFolder = vcl::configFolder();
        vcl::setConfigFolder(dir.path());
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return answer;
        });
        vcl::ModalRunner::setCurrent(&script);
        form = vcl::make<vcl::Form>(nullptr);
        form->setName(QStringLiteral("Form1"));
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        auto *header = vcl::make<TppHeaderBand>(form);
        header->setName(QStringLiteral("ppHeaderBand1"));
        header->SetReport(report);
        label = vcl::make<TppLabel>(form);
        label->setName(QStringLiteral("ppLabel1"));
        label->setCaption(QStringLiteral("Orders"));
        label->SetBand(header);
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        window = designer->DesignerWindow();
    }
    void TearDown() override
    {
        form->free();
        QCoreApplication::sendPostedEvents();
        vcl::ModalRunner::setCurrent(nullptr);
        vcl::setMessagePresenter(nullptr);
        vcl::setConfigFolder(m_previousFolder);
    }
    TppTemplate *storage() const { return static_cast<TppTemplate *>(report->Template()); }
    QString path(const QString &aName) const { return dir.filePath(aName); }
    QByteArray file(const QString &aName) const
    {
        QFile f(path(aName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString m_previousFolder;
    FileDialogScript script;
    vcl::Form *form = nullptr;
    TppReport *report = nullptr;
    TppLabel *label = nullptr;
    TppDesigner *designer = nullptr;
    TppDesignerWindow *window = nullptr;
    QStringList messages;
    int answer = vcl::mrYes;
};

struct SaveCase
{
    const char *name;
    bool saveAsTemplate;
    bool modified;
    const char *fileName; // in the test's folder; "" for none, "新建报表" for the new report's name
    bool readOnly;
    const char *chosen;   // the Save As dialog's choice, "" to cancel
    int prompts;          // message boxes shown
    int fileDialogs;
    const char *written;  // the file that holds the report afterwards, "" for none
    bool result;
};
const SaveCase kSaveCases[] = {
    // A layout opened from a row or file has no home but there, kept as a template or not.
    {"ALayoutOpenedFromItsPlaceAsksToo", false, true, "a.rtm", false, "", 1, 0, "a.rtm", true},
    {"AReportOfTheProgramsOwnNeverAsks", false, true, "", false, "", 0, 0, "", true},
    {"UnchangedNeverAsks", true, false, "a.rtm", false, "", 0, 0, "", true},
    {"NamedSavesInPlace", true, true, "a.rtm", false, "", 1, 0, "a.rtm", true},
    {"UnnamedGoesThroughSaveAs", true, true, "", false, "b.rtm", 1, 1, "b.rtm", true},
    {"CancelledSaveAsKeepsTheWindowOpen", true, true, "", false, "", 1, 1, "", false},
    {"NewReportNameGoesThroughSaveAs", true, true, "新建报表", false, "b.rtm", 1, 1, "b.rtm", true},
    {"ANameHoldingTheNewReportsNameIsAName", true, true, "新建报表2", false, "", 1, 0, "新建报表2", true},
    {"ReadOnlyWarnsThenSaveAs", true, true, "ro.rtm", true, "b.rtm", 2, 1, "b.rtm", true},
};

class SavePrompt : public FileFlows, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavePrompt, AsksSavesOrGoesThroughSaveAs)
{
    const SaveCase &c = GetParam();
    const QString name = QString::fromUtf8(c.fileName);
    storage()->SetSaveTo(stFile);
    if (name == QStringLiteral("新建报表"))
        storage()->SetFileName(name);
    else if (!name.isEmpty())
        storage()->SetFileName(path(name));
    if (c.readOnly) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    report->SetSaveAsTemplate(c.saveAsTemplate);
    report->SetModified(c.modified);
    if (*c.chosen)
        script.fileName = path(QString::fromUtf8(c.chosen));
    const QString description = name.isEmpty() ? QStringLiteral("新建报表") : storage()->GetDescription();
    EXPECT_EQ(window->QuerySaveTemplate(report), c.result);
    EXPECT_EQ(messages.size(), c.prompts) << messages.join(u'|').toStdString();
    if (c.prompts > 0) {
        EXPECT_EQ(messages.first(), QStringLiteral("保存改变到文件 ") + description + QStringLiteral(" ?"));
    }
    EXPECT_EQ(script.requests.size(), c.fileDialogs);
    if (*c.written) {
        EXPECT_TRUE(file(QString::fromUtf8(c.written)).startsWith("TPF0")) << "saved in the template's form";
        EXPECT_FALSE(report->Modified());
    } else {
        EXPECT_EQ(report->Modified(), c.modified);
    }
}

INSTANTIATE_TEST_SUITE_P(Designer, SavePrompt, ::testing::ValuesIn(kSaveCases),
                         [](const auto &i) { return std::string(i.param.name); });

// A template file on a disk mounted read-only is not marked read-only: 存盘 names the file and the
// disk's cause, as every other write does, then asks where else to save the report.
TEST_F(FileFlows, SaveOnAReadOnlyDiskSaysWhyNamingTheFileThenAsksWhereTo)
{
    const QString folder = path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::TinyDisk disk(folder);
    if (!disk.isMounted())
        GTEST_SKIP() << "a disk of the test's own is mounted by root only";
    const QString name = folder + QStringLiteral("/a.rtm");
    storage()->SetSaveTo(stFile);
    storage()->SetFileName(name);
    storage()->Save();
    const QByteArray before = file(QStringLiteral("disk/a.rtm"));
    ASSERT_FALSE(before.isEmpty());
    disk.makeReadOnly();
    report->SetSaveAsTemplate(true);
    report->SetModified(true);
    window->show();
    QCoreApplication::processEvents();

    dsgtest::chooseMenuItem(window, "mniFile", "mniFileSave");
    EXPECT_EQ(messages, QStringList{QStringLiteral("无法写入文件 \"%1\": 文件系统是只读的.").arg(name)});
    EXPECT_EQ(script.requests.size(), 1) << "the report is not saved elsewhere";
    EXPECT_EQ(file(QStringLiteral("disk/a.rtm")), before);
    EXPECT_TRUE(report->Modified());
}

TEST_F(FileFlows, SaveToFileWritesTheTextFormAndLeavesTheTemplateWhereItLives)
{
    storage()->SetSaveTo(stDatabase);
    storage()->DatabaseSettings()->SetName(QStringLiteral("orders"));
    storage()->SetFormat(ftBinary);
    report->SetModified(true);
    script.fileName = path(QStringLiteral("export.rtm"));
    window->SaveTemplateToFile(report, true);
    EXPECT_TRUE(file(QStringLiteral("export.rtm")).startsWith("object ppReport1: TppReport"));
    EXPECT_EQ(storage()->SaveTo(), stDatabase);
    EXPECT_EQ(storage()->Format(), ftBinary);
    EXPECT_EQ(storage()->GetDescription(), QStringLiteral("orders"));
    EXPECT_TRUE(storage()->FileName().isEmpty());
    EXPECT_TRUE(report->Modified()) << "a copy in a file does not save the report where it lives";
    EXPECT_EQ(window->DocHistory()->Count(), 0);
}

TEST_F(FileFlows, ACancelledExportChangesNothing)
{
    storage()->SetSaveTo(stFile);
    storage()->SetFileName(path(QStringLiteral("a.rtm")));
    window->SaveTemplateToFile(report, true);
    EXPECT_EQ(script.requests.size(), 1);
    EXPECT_EQ(storage()->Format(), ftBinary);
    EXPECT_EQ(storage()->FileName(), path(QStringLiteral("a.rtm")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.rtm"))));
}

TEST_F(FileFlows, OpenLoadsTheChosenFileAndAFailedLoadKeepsTheName)
{
    storage()->SetSaveTo(stFile);
    storage()->SetFileName(path(QStringLiteral("b.rtm")));
    storage()->Save();
    label->setCaption(QStringLiteral("Changed"));
    storage()->SetFileName(path(QStringLiteral("a.rtm")));
    report->SetModified(false);

    script.fileName = path(QStringLiteral("b.rtm"));
    window->OpenTemplate(report);
    EXPECT_EQ(storage()->FileName(), path(QStringLiteral("b.rtm")));
    auto *loaded = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->caption(), QStringLiteral("Orders"));
    ASSERT_EQ(window->DocHistory()->Count(), 1);
    EXPECT_EQ(window->DocHistory()->GetItemFields(window->DocHistory()->GetMenuItem(0)),
              (QStringList{path(QStringLiteral("b.rtm")), QStringLiteral("1"), QStringLiteral("0")}));

    QFile broken(path(QStringLiteral("broken.rtm")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a report");
    broken.close();
    script.fileName = broken.fileName();
    EXPECT_ANY_THROW(window->OpenTemplate(report));
    EXPECT_EQ(storage()->FileName(), path(QStringLiteral("b.rtm")));
    EXPECT_EQ(window->DocHistory()->Count(), 1);
}

TEST_F(FileFlows, TheRecentEntryOfTheOpenReportDoesNothingAndAnotherOpensWithItsPlace)
{
    storage()->SetSaveTo(stFile);
    storage()->SetFileName(path(QStringLiteral("b.rtm")));
    storage()->Save();
    storage()->SetFileName(path(QStringLiteral("a.rtm")));
    storage()->Save();
    const auto entry = [this](const char *aName) { return QStringList{path(QLatin1String(aName)), QStringLiteral("1"), QStringLiteral("0")}; };
    window->OpenRecentReport(entry("a.rtm"));
    EXPECT_EQ(storage()->FileName(), path(QStringLiteral("a.rtm")));
    EXPECT_EQ(window->DocHistory()->Count(), 0) << "the open report's entry opens nothing";
    window->OpenRecentReport(entry("b.rtm"));
    EXPECT_EQ(storage()->FileName(), path(QStringLiteral("b.rtm")));
    EXPECT_EQ(window->DocHistory()->Name(0), path(QStringLiteral("b.rtm")));
    // A missing file: the report stays what and where it was.
    EXPECT_ANY_THROW(window->OpenRecentReport(entry("gone.rtm")));
    EXPECT_EQ(storage()->FileName(), path(QStringLiteral("b.rtm")));
    EXPECT_EQ(storage()->SaveTo(), stFile);
}

/// Load From File on the shell's report: the layout comes from the file and the next Save writes
/// the database row the report came from, with its own table, columns and form.
TEST_P(EditedRow, LoadFromFileThenSaveWritesTheSameRow)
{
    const QStringList before = reopened(kEdited);
    TppDesignerWindow *window = openInDesigner();
    editLabel();
    FileDialogScript *script = fileDialogs();
    script->fileName = m_dir.filePath(QStringLiteral("export.rtm"));
    window->SaveTemplateToFile(report, true);
    // The file carries other storage settings: another table's columns and the binary form.
    QFile f(script->fileName);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    ASSERT_TRUE(text.contains("format_body"));
    text.replace("'format_body'", "'other_column'");
    f.resize(0);
    f.write(text);
    f.close();

    storage(report)->DatabaseSettings()->SetName(kEdited);
    storage(report)->LoadFromDatabase(); // back to the row's layout
    ASSERT_FALSE(report->Modified());
    window->LoadTemplateFromFile(report);
    EXPECT_TRUE(report->Modified()) << "the row does not hold the imported layout yet";
    EXPECT_EQ(storage(report)->SaveTo(), stDatabase);
    EXPECT_EQ(storage(report)->DatabaseSettings()->TemplateField(), QStringLiteral("format_body"));
    EXPECT_EQ(storage(report)->DatabaseSettings()->Name(), kEdited);
    EXPECT_EQ(storage(report)->Format(), ftASCII);
    ASSERT_TRUE(window->SaveTemplate(report));
    EXPECT_EQ(rows(), rowsBefore);
    const QStringList changed = changedLines(before, reopened(kEdited));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("Caption = '新的标题'"), QStringLiteral("mmLeft = 25400")}));
}

/// The report outline's subreport node does what the subreport's tab does: the child report is
/// shown, the File menu's subreport items save and load it, and Save writes the main report with
/// the child's new layout back into the row.
TEST_P(EditedRow, TheSubreportChosenInTheOutlineIsTheOneTheSubreportFileItemsSaveAndLoad)
{
    addSubreportToTheRow();
    const QStringList before = reopened(kEdited);
    TppDesignerWindow *window = openInDesigner();
    window->resize(900, 700);
    window->show();
    QCoreApplication::processEvents();
    auto *outline = dynamic_cast<TppReportTreeWindow *>(window->Toolbars()->Manager()->FindWindow(QStringLiteral("ReportOutline")));
    ASSERT_NE(outline, nullptr);
    outline->show();
    QCoreApplication::processEvents();
    auto *child = dynamic_cast<TppChildReport *>(form->findComponent(QStringLiteral("ppChildReport1")));
    ASSERT_NE(child, nullptr);
    QTreeWidgetItem *node = outline->FindReportNode(child);
    ASSERT_NE(node, nullptr);
    QTreeWidget *tree = outline->ReportTree();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The child report is on the surface, its tab selected and its node in the outline.
    EXPECT_EQ(window->CurrentReport(), child);
    EXPECT_EQ(window->GetTabReport(), child);
    EXPECT_EQ(outline->GetSelectedReport(), child);
    auto *childLabel = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppChildLabel")));
    ASSERT_NE(childLabel, nullptr);
    auto *shown = dynamic_cast<TppDesignControl *>(childLabel->DesignControl());
    EXPECT_TRUE(shown && shown->isVisible()) << "the child report's label is not on the surface";
    auto *mainLabel = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
    ASSERT_NE(mainLabel, nullptr);
    EXPECT_EQ(mainLabel->DesignControl(), nullptr) << "the main report's label is still on the surface";

    FileDialogScript *script = fileDialogs();
    // File | 保存子报表到文件 writes the child report alone.
    script->fileName = m_dir.filePath(QStringLiteral("child.rtm"));
    dsgtest::chooseMenuItem(window, "mniFile", "mniFileSaveSubReportToFile");
    QFile file(script->fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("object ppChildReport1: TppChildReport")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("ppChildLabel"));
    EXPECT_FALSE(text.contains("ppLabel1")) << "the file holds the main report's layout";
    // The file's label gets another caption, and File | 从文件调入子报表 reads it into the child.
    text.replace("'Child'", "'Loaded'");
    file.resize(0);
    file.write(text);
    file.close();
    dsgtest::chooseMenuItem(window, "mniFile", "mniFileLoadSubreportFromFile");
    // File | 存盘: the row holds the main report as it was, with the child's new caption.
    dsgtest::chooseMenuItem(window, "mniFile", "mniFileSave");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(rows(), rowsBefore);
    // The child report took the main report's template settings when it was shown, as every
    // child report shown does; nothing else of the layout changed.
    const QStringList after = reopened(kEdited);
    EXPECT_EQ(addedLines(before, after),
              (QStringList{QStringLiteral("Template.DatabaseSettings.NameField = 'format_name'"),
                           QStringLiteral("Template.DatabaseSettings.TemplateField = 'format_body'"),
                           QStringLiteral("Template.Format = ftASCII"), QStringLiteral("Template.SaveTo = stDatabase"),
                           QStringLiteral("Caption = 'Loaded'")}));
    EXPECT_EQ(addedLines(after, before), QStringList{QStringLiteral("Caption = 'Child'")});
}

} // namespace
