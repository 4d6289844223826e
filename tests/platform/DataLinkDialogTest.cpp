// tests/platform/DataLinkDialogTest.cpp
// The data link dialog as "设置连接" opens it on sql.udl, worked through its real fields and
// buttons: OK without an edit leaves any file as it lies, an edit changes that value alone, a file
// marked read-only is refused by name, and a test connection hands the driver manager each value
// whole.
#include "platform/vcl/DataLinkDialog.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/UdlFile.h"
#include "tests/support/RealMessageBoxes.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

using vcl::db::DataLinkDialog;

const QString kWindowsHeader = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n");

QByteArray utf16File(const QString &init)
{
    const QString text = kWindowsHeader + init + QStringLiteral("\r\n");
    return QByteArrayLiteral("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

/// An sql.udl in a folder of its own; messages are answered OK and kept.
class DataLinkDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return int(vcl::mrOk);
        });
    }
    void TearDown() override { vcl::setMessagePresenter(nullptr); }

    QString path() const { return m_dir.filePath(QStringLiteral("sql.udl")); }
    void putFile(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Opens the dialog on the file as "设置连接" does and lets `user` work it once it shows; a
    /// dialog the user left open is cancelled. Answers whether OK wrote the file.
    bool runDialog(const std::function<void(DataLinkDialog *)> &user)
    {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            DataLinkDialog *dialog = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DataLinkDialog *>(w); d && d->isVisible())
                    dialog = d;
            ASSERT_NE(dialog, nullptr) << "the dialog did not show";
            user(dialog);
            if (dialog->isModal() && dialog->modalResult() == vcl::mrNone)
                QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        });
        timer.start(0);
        return DataLinkDialog::execute(path());
    }
    /// Replaces a field's text as a user does: select all, type.
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir m_dir;
    QStringList messages;
};

// ---- OK without an edit

struct UneditedCase
{
    const char *name;
    QByteArray file;
};

QByteArray repeatedPairs()
{
    QByteArray init = "Provider=SQLite;Data Source=folnex.db";
    for (int i = 0; i < 200000; ++i)
        init += ";a=b";
    return init + "\n";
}

const UneditedCase kUnedited[] = {
    // An ODBC link keeps having no provider.
    {"OdbcLinkWithoutProvider", utf16File(QStringLiteral("Data Source=folnex;User ID=rep;Password=pw"))},
    {"RepeatedPairs", repeatedPairs()},
    // Far beyond the 32,767 characters a line edit holds unless told otherwise.
    {"DataSourceOf4194304Characters",
     utf16File(QStringLiteral("Provider=SQLite;Data Source=") + QString(4194304, u'd'))},
    {"SpacingQuotesAndRepeatedKeysAsWritten",
     QByteArray("; by hand\n Provider = PostgreSQL.1 ;Data Source='db;x' ; User ID=\"first\";User ID=\"u\";"
                "Password='p''w';Initial Catalog=sales;\n")},
};

class DataLinkDialogUnedited : public DataLinkDialogTest, public ::testing::WithParamInterface<UneditedCase> {};

TEST_P(DataLinkDialogUnedited, OkLeavesTheFileByteForByte)
{
    putFile(GetParam().file);
    EXPECT_TRUE(runDialog([](DataLinkDialog *d) { QTest::mouseClick(d->btnOK, Qt::LeftButton); }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').left(500).toStdString();
    const QByteArray after = fileBytes();
    EXPECT_EQ(after.size(), GetParam().file.size());
    EXPECT_TRUE(after == GetParam().file) << "the file changed";
}

INSTANTIATE_TEST_SUITE_P(DataLinkDialog, DataLinkDialogUnedited, ::testing::ValuesIn(kUnedited),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- an edit

TEST_F(DataLinkDialogTest, AnEditChangesThatValueAloneWhereItStands)
{
    const QString before = QStringLiteral("Provider=PostgreSQL.1; Data Source = db.example:5433 ;User ID=first;"
                                          "Password='p;w';a=b;a=b;User ID=old;Lock Timeout=9");
    putFile(utf16File(before));
    const QString longCatalog(40000, u'c');
    EXPECT_TRUE(runDialog([&](DataLinkDialog *d) {
        EXPECT_EQ(d->edtUserName->text(), QStringLiteral("old")) << "the last of repeated keys counts";
        EXPECT_EQ(d->edtDataSource->text(), QStringLiteral("db.example:5433"));
        retype(d->edtUserName, QStringLiteral("new user"));
        // A long value is pasted, not typed.
        QGuiApplication::clipboard()->setText(longCatalog);
        d->edtCatalog->setFocus();
        QTest::keyClick(d->edtCatalog, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(fileBytes() == utf16File(QStringLiteral("Provider=PostgreSQL.1; Data Source = db.example:5433 ;User ID=first;"
                                                        "Password='p;w';a=b;a=b;User ID=new user;Lock Timeout=9;"
                                                        "Initial Catalog=") +
                                         longCatalog))
        << vcl::db::UdlFile::read(path()).left(300).toStdString();
}

// ---- a file marked read-only

struct ReadOnlyLinkCase
{
    const char *name;
    QFileDevice::Permissions file;
    QFileDevice::Permissions folder;
    const char *why; // the message after the dialog's words; "%1" is the file, "%2" its folder
};

constexpr QFileDevice::Permissions kReadable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kOpenFolder = kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// Refused for root as well: what the owner protected stays protected.
const ReadOnlyLinkCase kReadOnlyLinks[] = {
    {"FileMarkedReadOnly", kReadable, kOpenFolder | QFileDevice::WriteOwner, "数据链接文件 %1 被标记为只读"},
    {"FolderMarkedReadOnly", kReadable | QFileDevice::WriteOwner, kOpenFolder,
     "无法写入数据链接文件 %1: 它所在的文件夹 %2 被标记为只读"},
};

class DataLinkDialogReadOnly : public DataLinkDialogTest, public ::testing::WithParamInterface<ReadOnlyLinkCase>
{
protected:
    QFileDevice::Permissions mode() const
    {
        return QFile::permissions(path()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
};

TEST_P(DataLinkDialogReadOnly, OkWithAnEditIsRefusedNamingTheFile)
{
    const QByteArray before = utf16File(QStringLiteral("Provider=SQLite;Data Source=folnex.db"));
    putFile(before);
    const auto writable = qScopeGuard([this] {
        QFile::setPermissions(m_dir.path(), kOpenFolder | QFileDevice::WriteOwner);
        QFile::setPermissions(path(), kReadable | QFileDevice::WriteOwner);
    });
    ASSERT_TRUE(QFile::setPermissions(path(), GetParam().file));
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), GetParam().folder));
    const QFileDevice::Permissions modeBefore = mode();

    EXPECT_FALSE(runDialog([&](DataLinkDialog *d) {
        retype(d->edtDataSource, QStringLiteral("other.db"));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
        EXPECT_EQ(d->modalResult(), vcl::mrNone) << "the dialog stays open with what was typed";
        EXPECT_EQ(d->edtDataSource->text(), QStringLiteral("other.db"));
    }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("无法保存数据链接文件:\n") +
                               QString::fromUtf8(GetParam().why).replace("%1", path()).replace("%2", m_dir.path()));
    EXPECT_EQ(mode(), modeBefore);
    EXPECT_TRUE(fileBytes() == before);

    // Looked at and closed with OK, it asks for no write, so it is no error.
    messages.clear();
    EXPECT_TRUE(runDialog([](DataLinkDialog *d) { QTest::mouseClick(d->btnOK, Qt::LeftButton); }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(fileBytes() == before);
}

INSTANTIATE_TEST_SUITE_P(DataLinkDialog, DataLinkDialogReadOnly, ::testing::ValuesIn(kReadOnlyLinks),
                         [](const auto &i) { return std::string(i.param.name); });

/// A disk that refuses the file: full, or mounted read-only, and why the user is told.
struct RefusingDiskCase
{
    const char *name;
    bool readOnly;
    const char *why;
};

const RefusingDiskCase kRefusingDisks[] = {
    {"FullDisk", false, "磁盘已满"},
    // Nothing there is marked read-only: the cause is the disk's.
    {"ReadOnlyDisk", true, "文件系统是只读的"},
};

class DataLinkDialogRefusingDisk : public DataLinkDialogTest, public ::testing::WithParamInterface<RefusingDiskCase>
{};

TEST_P(DataLinkDialogRefusingDisk, OkWithAnEditSaysWhyAndKeepsTheFile)
{
    testsupport::TinyDisk disk(m_dir.path());
    if (!disk.isMounted())
        GTEST_SKIP() << "a disk of the test's own is mounted by root only";
    const QByteArray before = utf16File(QStringLiteral("Provider=SQLite;Data Source=folnex.db"));
    putFile(before);
    if (GetParam().readOnly)
        disk.makeReadOnly();
    else
        disk.fill(0);
    // The box shown for real, in its modal loop over the dialog, read and answered as the user does.
    testsupport::RealMessageBoxes boxes;

    EXPECT_FALSE(runDialog([&](DataLinkDialog *d) {
        retype(d->edtDataSource, QStringLiteral("other.db"));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
        EXPECT_EQ(d->modalResult(), vcl::mrNone) << "the dialog stays open with what was typed";
    }));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("无法保存数据链接文件:\n无法写入数据链接文件 %1: %2")
                                           .arg(path(), QString::fromUtf8(GetParam().why))})
        << boxes.texts.join(u'|').toStdString();
    EXPECT_TRUE(fileBytes() == before);
}

INSTANTIATE_TEST_SUITE_P(DataLinkDialog, DataLinkDialogRefusingDisk, ::testing::ValuesIn(kRefusingDisks),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- the connection string the driver manager receives

TEST_F(DataLinkDialogTest, TestConnectionHandsTheDriverManagerOneDriverAndEachValueWhole)
{
    const QString driver = testsupport::postgresOdbcDriver();
    if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        GTEST_SKIP() << "no ODBC driver manager with the PostgreSQL ODBC driver";
    const QByteArray previous = qgetenv("FOLIONEX_SQLSERVER_ODBC_DRIVER");
    qputenv("FOLIONEX_SQLSERVER_ODBC_DRIVER", QFile::encodeName(driver));
    const auto restore = qScopeGuard([previous] {
        if (previous.isNull())
            qunsetenv("FOLIONEX_SQLSERVER_ODBC_DRIVER");
        else
            qputenv("FOLIONEX_SQLSERVER_ODBC_DRIVER", previous);
    });
    // A server name holding ';', braces and quotes of both kinds, each a way out of its attribute.
    const QString server = QStringLiteral("h;DRIVER={folionex-injected}\"'");
    putFile(utf16File(QStringLiteral("Provider=SQLOLEDB.1;Data Source=") + vcl::db::InitString::quote(server) +
                      QStringLiteral(";Initial Catalog=db;Connect Timeout=5")));
    runDialog([](DataLinkDialog *d) { QTest::mouseClick(d->btnTest, Qt::LeftButton); });
    ASSERT_EQ(messages.size(), 1);
    const QString &message = messages[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("测试连接失败:\n"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("folionex-injected' : file not found")))
        << "the driver manager took the driver named inside the value: " << message.toStdString();
    // The driver got the server as one value: as sent in ODBC's braces (this driver keeps them),
    // or without them.
    EXPECT_TRUE(message.contains(QStringLiteral("\"{h;DRIVER={folionex-injected}}\"'}\"")) ||
                message.contains(QStringLiteral("\"h;DRIVER={folionex-injected}\"'\"")))
        << message.toStdString();
}

} // namespace
