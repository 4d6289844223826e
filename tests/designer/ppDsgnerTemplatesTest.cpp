// tests/designer/ppDsgnerTemplatesTest.cpp
// A template edited in the designer and saved back to its row of the sample database (SQLite, and
// PostgreSQL when the test server runs): the row holds the change and nothing else; Save As writes
// one new row. Then the open and save flows of the File menu against scripted dialogs.
#include "designer/ppDsgner.h"

#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppDBPipe.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "designer/ppEndUsr.h"
#include "designer/ppTmplDlg.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/UdlFile.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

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
        q.prepare(aSql);
        for (const QVariant &v : aValues)
            q.addBindValue(v);
        if (!q.exec())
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
        label->SetmmWidth(30000);
        label->SetmmHeight(5000);
        label->SetmmLeft(10000);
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
    /// What a user does on the surface: a new caption and the label moved right.
    void editLabel()
    {
        auto *label = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
        ASSERT_NE(label, nullptr);
        label->setCaption(QStringLiteral("新的标题"));
        label->SetmmLeft(25400);
        designer->DesignerWindow()->Modified();
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
    QString m_schema;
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
    ASSERT_FALSE(window->RecentReports().isEmpty());
    EXPECT_EQ(window->RecentReports().first(), (QStringList{QStringLiteral("另存的报表"), QStringLiteral("0"), QStringLiteral("0")}));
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

INSTANTIATE_TEST_SUITE_P(Designer, EditedRow, ::testing::ValuesIn(kRowCases),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
