// tests/designer/ppDsgnerSettingsTest.cpp
// The designer's settings as the user meets them: the grid options chosen in their dialog or kept
// in the settings file show as dots on the workspace and make moves snap; the recent reports grow
// on every open, stay in the File menu across a restart and reopen on a click; columns set in the
// page setup bring their bands and the shaded column area; the rulers hide from their menu or a
// click; the designer's data settings come from its stored form; the palettes list their buttons
// in the palette table's order; help names the selection's class and says which file is missing.
#include "designer/ppDsgner.h"

#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppDataSettings.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "designer/ppRuler.h"
#include "designer/ppTBMgr.h"
#include "designer/ppToolWn.h"
#include "dialogs/ppGrdDlg.h"
#include "dialogs/ppPgSDlg.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/designer/FileDialogScript.h"
#include "tests/designer/FileReplacements.h"
#include "tests/designer/SettingsFolder.h"
#include "tests/support/RealMessageBoxes.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// Stands in for the desktop's program for files: records what it was asked to open.
class RecordingDesktop : public QObject
{
    Q_OBJECT
public:
    RecordingDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~RecordingDesktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;

public slots:
    void open(const QUrl &aUrl) { opened << aUrl.toLocalFile(); }
};

/// A report with its default bands and a label in the detail band, in a designer whose settings
/// live in a folder of the test's own; the designer's window is shown as the user sees it.
class DesignerSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return int(vcl::mrNo);
        });
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &text) { messages << text; });
        vcl::ModalRunner::setCurrent(&files);
        form = vcl::make<vcl::Form>(nullptr);
        form->setName(QStringLiteral("Form1"));
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        label = vcl::make<TppLabel>(form);
        label->setName(QStringLiteral("ppLabel1"));
        label->setCaption(QStringLiteral("Orders"));
        label->SetBand(report->GetDetailBand());
        label->SetAutoSize(false);
        label->SetspBounds(40, 4, 60, 16);
    }
    void TearDown() override
    {
        if (window)
            window->hide();
        form->free();
        QCoreApplication::sendPostedEvents();
        vcl::ModalRunner::setCurrent(nullptr);
        vcl::Application::setExceptionPresenter(nullptr);
        vcl::setMessagePresenter(nullptr);
    }

    /// The designer's window made (reading the settings) and shown.
    void openDesigner()
    {
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        window = designer->DesignerWindow();
        window->resize(900, 650);
        window->show();
        QCoreApplication::processEvents();
    }
    /// The user closes the designer (its settings are written), the program ends (the recent
    /// reports are written) and starts again.
    void restartDesigner()
    {
        window->closeForm();
        QCoreApplication::processEvents();
        designer->free();
        designer = nullptr;
        window = nullptr;
        QCoreApplication::sendPostedEvents();
        openDesigner();
    }
    /// The user closes the designer from its File menu (its settings are written) and the program
    /// ends (the recent reports are written).
    void closeDesignerAndEnd()
    {
        item("mniFileClose")->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->isVisible());
        designer->free();
        designer = nullptr;
        window = nullptr;
        QCoreApplication::sendPostedEvents();
    }
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Folnex.ini")); }
    void writeIni(const QByteArray &aText) const
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(aText);
    }
    QByteArray ini() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QAction *item(const char *aName) const { return window->MenuItem(QString::fromLatin1(aName)); }
    /// Runs aStep on the modal dialog of type T that the next action shows.
    template <class T>
    static void onDialog(std::function<void(T *)> aStep)
    {
        QTimer::singleShot(0, [aStep] {
            auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            aStep(dialog);
        });
    }
    static void type(QLineEdit *aEdit, const QString &aText)
    {
        aEdit->setFocus();
        aEdit->selectAll();
        QTest::keyClicks(aEdit, aText);
        QTest::keyClick(aEdit, Qt::Key_Return);
    }
    /// The workspace as painted, with its bands' bars and controls.
    QImage surface() const { return window->Workspace()->grab().toImage(); }
    bool dotAt(const QImage &aImage, int x, int y) const
    {
        return aImage.pixel(x, y) == window->Workspace()->palette().color(QPalette::Text).rgb();
    }
    /// The File menu's recent entries as the user reads them.
    QStringList recentEntries() const
    {
        QStringList entries;
        for (QAction *a : item("mniFile")->menu()->actions())
            if (a->text().startsWith(u'&') && a->text().size() > 1 && a->text().at(1).isDigit())
                entries << a->text();
        return entries;
    }
    QAction *recentItem(int aNumber) const
    {
        for (QAction *a : item("mniFile")->menu()->actions())
            if (a->text().startsWith(QStringLiteral("&%1 ").arg(aNumber)))
                return a;
        return nullptr;
    }

    dsgtest::SettingsFolder m_dir;
    RecordingDesktop desktop;
    FileDialogScript files;
    vcl::Form *form = nullptr;
    TppReport *report = nullptr;
    TppLabel *label = nullptr;
    TppDesigner *designer = nullptr;
    TppDesignerWindow *window = nullptr;
    QStringList messages;
};

// ---- grid and snap

TEST_F(DesignerSettings, GridOptionsChosenInTheDialogShowOnTheWorkspaceSnapMovesAndAreKept)
{
    // Whether the grid shows is kept in the settings only: the dialog shows it but cannot change it.
    writeIni("[Grid Options]\r\nDisplayGrid=1\r\n");
    openDesigner();
    const int top = report->GetHeaderBand()->spTop();
    EXPECT_TRUE(dotAt(surface(), 8, top)) << "8 pixels apart at first";
    onDialog<TppGridDialog>([](TppGridDialog *d) {
        EXPECT_TRUE(d->findChild<QCheckBox *>(QStringLiteral("cbxDisplayGrid"))->isChecked());
        auto *snap = d->findChild<QCheckBox *>(QStringLiteral("cbxSnapToGrid"));
        QTest::mouseClick(snap, Qt::LeftButton, {}, QPoint(8, snap->height() / 2)); // on its box
        EXPECT_TRUE(snap->isChecked());
        type(d->findChild<QLineEdit *>(QStringLiteral("edtXGridSize")), QStringLiteral("16"));
        type(d->findChild<QLineEdit *>(QStringLiteral("edtYGridSize")), QStringLiteral("10"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    item("mniViewGridOptions")->trigger();
    ASSERT_TRUE(window->SnapToGrid());
    const QImage grid = surface();
    EXPECT_TRUE(dotAt(grid, 0, top));
    EXPECT_TRUE(dotAt(grid, 16, top));
    EXPECT_TRUE(dotAt(grid, 32, top + 10));
    EXPECT_FALSE(dotAt(grid, 8, top)) << "dots 16 pixels apart";
    EXPECT_FALSE(dotAt(grid, 16, top + 5)) << "rows 10 pixels apart";

    // A move snaps the label's top left corner to the band's grid.
    auto *control = dynamic_cast<TppDesignControl *>(label->DesignControl());
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(control, QPoint(5, 5) + QPoint(27, 13) * step / 4);
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(5 + 27, 5 + 13));
    EXPECT_EQ(label->spLeft(), 64) << "40 + 27 = 67 snaps to 64";
    EXPECT_EQ(label->spTop(), 20) << "4 + 13 = 17 snaps to 20";

    // Closed and opened again, the designer shows the same grid.
    restartDesigner();
    EXPECT_TRUE(ini().contains("DisplayGrid=1")) << ini().toStdString();
    const QImage again = surface();
    EXPECT_TRUE(dotAt(again, 16, top));
    EXPECT_FALSE(dotAt(again, 8, top));
}

TEST_F(DesignerSettings, GridOptionsFromTheSettingsFileReachTheWorkspaceAndTheSurface)
{
    writeIni("[Grid Options]\r\nSnapToGrid=1\r\nDisplayGrid=1\r\nXGridSpace=12\r\nYGridSpace=0\r\n");
    openDesigner();
    const int top = report->GetHeaderBand()->spTop();
    const QImage grid = surface();
    EXPECT_TRUE(dotAt(grid, 24, top));
    EXPECT_TRUE(dotAt(grid, 24, top + 8)) << "a stored 0 is read as 8";
    EXPECT_FALSE(dotAt(grid, 8, top));
    auto *control = dynamic_cast<TppDesignControl *>(label->DesignControl());
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(control, QPoint(5, 5) + QPoint(10, 10) * step / 4);
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(label->spLeft(), 48) << "50 snaps to 48";
    EXPECT_EQ(label->spTop(), 16) << "14 snaps to 16";
}

// ---- the preferences at close

TEST_F(DesignerSettings, EachCloseStoresThePreferencesInOneChangeOfTheSettingsFile)
{
    openDesigner();
    dsgtest::FileReplacements stores(m_dir.path(), QStringLiteral("Folnex.ini"));
    ASSERT_TRUE(stores.isValid());
    item("mniFileClose")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stores.count(), 1);
    const QByteArray text = ini();
    EXPECT_TRUE(text.contains("[Designer Preferences]\r\nShowData=1\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Designer Position]\r\nWindowState=0\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Grid Options]\r\nSnapToGrid=0\r\nDisplayGrid=0\r\nXGridSpace=8\r\nYGridSpace=8\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("DefaultFontName=Arial\r\n")) << text.toStdString();

    window->show();
    QCoreApplication::processEvents();
    item("mniFileClose")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(stores.count(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

struct ReadOnlySettingsCase
{
    const char *name;
    QFileDevice::Permissions file;
    QFileDevice::Permissions folder;
    const char *why; // after the file's name; "%1" is the folder
};

constexpr QFileDevice::Permissions kReadable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kWritable = kReadable | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOpenFolder = kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// What the owner protected stays protected from everyone, root included.
const ReadOnlySettingsCase kReadOnlySettings[] = {
    {"FileMarkedReadOnly", kReadable, kOpenFolder | QFileDevice::WriteOwner, "该文件被标记为只读."},
    {"FileWithoutAnyRights", {}, kOpenFolder | QFileDevice::WriteOwner, "该文件被标记为只读."},
    {"FolderMarkedReadOnly", kWritable, kOpenFolder, "它所在的文件夹 \"%1\" 被标记为只读."},
};

class DesignerReadOnlySettings : public DesignerSettings, public ::testing::WithParamInterface<ReadOnlySettingsCase>
{
protected:
    /// The file's mode bits, without the ones Qt adds for the user who asks.
    QFileDevice::Permissions mode() const
    {
        return QFile::permissions(iniPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }
};

TEST_P(DesignerReadOnlySettings, AreNamedOnceForEachCloseAndKeptAsTheyWere)
{
    const QByteArray stored = "; the administrator's settings\r\n[Grid Options]\r\nDisplayGrid=1\r\n";
    writeIni(stored);
    openDesigner();
    const auto writable = qScopeGuard([this] {
        QFile::setPermissions(m_dir.path(), kOpenFolder | QFileDevice::WriteOwner);
        QFile::setPermissions(iniPath(), kWritable);
    });
    ASSERT_TRUE(QFile::setPermissions(iniPath(), GetParam().file));
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), GetParam().folder));
    const QFileDevice::Permissions before = mode();
    testsupport::RealMessageBoxes boxes;
    const QString refusal = QStringLiteral("无法写入设置文件 \"%1\": ").arg(iniPath()) +
                            QString::fromUtf8(GetParam().why).replace(QStringLiteral("%1"), m_dir.path());

    item("mniFileClose")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "settings that cannot be stored do not keep the designer open";
    EXPECT_EQ(boxes.texts, QStringList{refusal}) << boxes.texts.join(u'|').toStdString();
    // The program ends: the designer is freed, and with it the recent reports' list, which goes to
    // the same settings. The user has been told.
    designer->free();
    designer = nullptr;
    window = nullptr;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes.texts, QStringList{refusal}) << boxes.texts.join(u'|').toStdString();

    // Freed while it shows, the designer closes once more: one more message.
    boxes.texts.clear();
    openDesigner();
    designer->free();
    designer = nullptr;
    window = nullptr;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes.texts, QStringList{refusal}) << boxes.texts.join(u'|').toStdString();

    EXPECT_EQ(mode(), before);
    EXPECT_FALSE(QFile::exists(iniPath() + QStringLiteral(".lock")));
    QFile::setPermissions(iniPath(), kWritable);
    EXPECT_EQ(ini(), stored);
}

INSTANTIATE_TEST_SUITE_P(DesignerSettings, DesignerReadOnlySettings, ::testing::ValuesIn(kReadOnlySettings),
                         [](const auto &i) { return std::string(i.param.name); });

class DesignerSettingsOnAFullDisk : public DesignerSettings,
                                    public ::testing::WithParamInterface<testsupport::SettingsFullDiskCase>
{};

TEST_P(DesignerSettingsOnAFullDisk, AreRefusedOnceSayingSoAndKeptAsTheyWere)
{
    testsupport::TinyDisk disk(m_dir.path());
    if (!disk.isMounted())
        GTEST_SKIP() << "a disk of the test's own is mounted by root only";
    // A section of its own, which the designer does not write.
    const QByteArray stored = GetParam().fileBefore("Kept");
    writeIni(stored);
    openDesigner();
    GetParam().spoil(disk);
    testsupport::RealMessageBoxes boxes;

    closeDesignerAndEnd();
    EXPECT_EQ(boxes.texts, QStringList{GetParam().refusal(iniPath())}) << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(ini(), stored);
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.lock"}, QDir::Files | QDir::Hidden), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(DesignerSettings, DesignerSettingsOnAFullDisk,
                         ::testing::ValuesIn(testsupport::kSettingsFullDisks),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- something else at the lock file's name

/// What lies at the settings' lock file's name, made there before the designer closes, and what the
/// refusal says of it after the lock file's name.
struct NotALockCase
{
    const char *name;
    void (*make)(const QByteArray &aLock);
    bool otherUser; // the designer closes as a user other than root, who may not read the lock file
    const char *found;
};

const NotALockCase kNotALocks[] = {
    {"ANamedPipe", [](const QByteArray &aLock) { ASSERT_EQ(::mkfifo(aLock.constData(), 0644), 0); }, false,
     "是一个命名管道 (FIFO), 不是锁文件. 请删除它."},
    {"AFolder", [](const QByteArray &aLock) { ASSERT_EQ(::mkdir(aLock.constData(), 0755), 0); }, false,
     "是一个文件夹, 不是锁文件. 请删除它."},
    {"ABrokenLink", [](const QByteArray &aLock) { ASSERT_EQ(::symlink("gone.lock", aLock.constData()), 0); }, false,
     "是一个断开的链接, 它指向的文件不存在, 不是锁文件. 请删除它."},
    {"ALinkToItself",
     [](const QByteArray &aLock) { ASSERT_EQ(::symlink(QFileInfo(QString::fromUtf8(aLock)).fileName().toUtf8().constData(), aLock.constData()), 0); },
     false, "是一个循环的链接, 最终指回它自己, 不是锁文件. 请删除它."},
    {"AFileThatCannotBeRead",
     [](const QByteArray &aLock) {
         const int fd = ::open(aLock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0);
         ASSERT_GE(fd, 0);
         ::close(fd);
     },
     true, "无法读取 (没有权限). 请删除它."},
};

class DesignerSettingsBesideNoLock : public DesignerSettings, public ::testing::WithParamInterface<NotALockCase>
{};

TEST_P(DesignerSettingsBesideNoLock, AreRefusedAtOnceNamingWhatLiesThere)
{
    const NotALockCase &c = GetParam();
    const QByteArray stored = "[Kept]\r\nkey=1\r\n";
    writeIni(stored);
    openDesigner();
    const QString lock = iniPath() + QStringLiteral(".lock");
    c.make(QFile::encodeName(lock));
    if (c.otherUser) {
        // The settings and their folder are that user's own; only the lock file is not.
        ASSERT_EQ(::chown(QFile::encodeName(m_dir.path()).constData(), testsupport::AnotherUser::uid(), gid_t(-1)), 0);
        ASSERT_EQ(::chown(QFile::encodeName(iniPath()).constData(), testsupport::AnotherUser::uid(), gid_t(-1)), 0);
    }
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &before), 0);
    // Far longer than the test may take: a writer that waits for the lock is stopped by the watchdog.
    const auto restoreWait = qScopeGuard([wait = vcl::CustomIniFile::lockWaitMs()] { vcl::CustomIniFile::setLockWaitMs(wait); });
    vcl::CustomIniFile::setLockWaitMs(600000);
    testsupport::RealMessageBoxes boxes;
    {
        testsupport::PathWatchdog watchdog(lock, 5000);
        std::optional<testsupport::AnotherUser> user;
        if (c.otherUser)
            user.emplace();
        closeDesignerAndEnd();
        user.reset();
        EXPECT_FALSE(watchdog.fired()) << "the close waited on the lock file's name";
    }
    const QString refusal = QStringLiteral("无法写入设置文件 \"%1\": 它的锁文件 \"%2\" ").arg(iniPath(), lock) +
                            QString::fromUtf8(c.found);
    EXPECT_EQ(boxes.texts, QStringList{refusal}) << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(ini(), stored);
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &after), 0) << "what lay there was removed";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

INSTANTIATE_TEST_SUITE_P(DesignerSettings, DesignerSettingsBesideNoLock, ::testing::ValuesIn(kNotALocks),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(DesignerSettings, TheFooterToggleKeepsTheWorkspacesFooterMark)
{
    openDesigner();
    TppWorkspace *workspace = window->DesignWorkspace();
    EXPECT_TRUE(workspace->FooterMark()) << "the default bands have a footer";
    window->UpdateReportMenu(); // the Report menu opens
    item("mniReportFooter")->trigger();
    EXPECT_EQ(report->GetFooterBand(), nullptr);
    EXPECT_FALSE(workspace->FooterMark());
    item("mniReportFooter")->trigger();
    EXPECT_NE(report->GetFooterBand(), nullptr);
    EXPECT_TRUE(workspace->FooterMark());
}

// ---- recent reports

TEST_F(DesignerSettings, OpenedReportsJoinTheFileMenuSurviveARestartAndReopenOnAClick)
{
    auto *storage = static_cast<TppTemplate *>(report->Template());
    storage->SetSaveTo(stFile);
    const QString first = m_dir.filePath(QStringLiteral("orders.rtm"));
    const QString second = m_dir.filePath(QStringLiteral("customers.rtm"));
    storage->SetFileName(second);
    storage->Save();
    label->setCaption(QStringLiteral("Orders by month"));
    storage->SetFileName(first);
    storage->Save();
    openDesigner();
    EXPECT_TRUE(recentEntries().isEmpty());

    files.fileName = second;
    item("mniFileOpen")->trigger();
    files.fileName = first;
    item("mniFileOpen")->trigger();
    EXPECT_EQ(recentEntries(), (QStringList{QStringLiteral("&1 ") + first, QStringLiteral("&2 ") + second}));

    restartDesigner();
    EXPECT_TRUE(ini().contains("R1=" + second.toUtf8() + ",1,0")) << ini().toStdString();
    EXPECT_EQ(recentEntries(), (QStringList{QStringLiteral("&1 ") + first, QStringLiteral("&2 ") + second}));

    // A click on the older entry opens it and moves it to the top.
    QAction *older = recentItem(2);
    ASSERT_NE(older, nullptr);
    older->trigger();
    EXPECT_EQ(storage->FileName(), second);
    auto *loaded = dynamic_cast<TppLabel *>(form->findComponent(QStringLiteral("ppLabel1")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->caption(), QStringLiteral("Orders"));
    EXPECT_EQ(recentEntries(), (QStringList{QStringLiteral("&1 ") + second, QStringLiteral("&2 ") + first}));

    // An entry whose file has gone says so and leaves the report where it was.
    QFile::remove(first);
    recentItem(2)->trigger();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(storage->FileName(), second);
}

TEST_F(DesignerSettings, RecentEntriesAreOffWhileThePreviewShows)
{
    writeIni("[Last Reports Accessed]\r\nMax=5\r\nR0=a.rtm,1,0\r\n");
    openDesigner();
    QAction *entry = recentItem(1);
    ASSERT_NE(entry, nullptr);
    window->ShowPreviewPage();
    EXPECT_FALSE(entry->isEnabled());
    window->ChangePage(0);
    EXPECT_TRUE(entry->isEnabled());
}

// ---- columns

TEST_F(DesignerSettings, TwoColumnsInThePageSetupBringTheColumnBandsAndTheShadedArea)
{
    openDesigner();
    TppWorkspace *workspace = window->DesignWorkspace();
    onDialog<TppPageSetupDialog>([](TppPageSetupDialog *d) {
        type(d->edtColumns, QStringLiteral("2"));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    item("mniFilePageSetup")->trigger();
    QCoreApplication::processEvents(); // the report posts its page layout change
    ASSERT_EQ(report->Columns(), 2);
    TppBand *header = report->GetBand(btColumnHeader, 0);
    TppBand *footer = report->GetBand(btColumnFooter, 0);
    ASSERT_TRUE(header && footer);
    ASSERT_TRUE(header->DesignBand() && footer->DesignBand()) << "their bars show on the workspace";
    EXPECT_TRUE(dynamic_cast<TppDesignBand *>(header->DesignBand())->isVisible());
    const QRgb shade = workspace->palette().color(QPalette::Dark).rgb();
    const int columnEdge = report->spColumnWidth();
    const int detailTop = report->GetDetailBand()->spTop();
    QImage image = surface();
    EXPECT_EQ(image.pixel(columnEdge + 4, detailTop + 2), shade) << "right of the first column";
    EXPECT_NE(image.pixel(columnEdge - 4, detailTop + 2), shade);
    EXPECT_NE(image.pixel(columnEdge + 4, report->GetHeaderBand()->spTop() + 2), shade) << "the page header is not";
    EXPECT_LT(header->spTop(), detailTop);
    EXPECT_GT(footer->spTop(), detailTop);

    onDialog<TppPageSetupDialog>([](TppPageSetupDialog *d) {
        type(d->edtColumns, QStringLiteral("1"));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    item("mniFilePageSetup")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(report->GetBand(btColumnHeader, 0), nullptr);
    EXPECT_EQ(report->GetBand(btColumnFooter, 0), nullptr);
    image = surface();
    EXPECT_NE(image.pixel(columnEdge + 4, report->GetDetailBand()->spTop() + 2), shade);
}

// ---- rulers

TEST_F(DesignerSettings, TheRulersHideFromTheirMenuOrAClickAndComeBackFromTheViewMenu)
{
    openDesigner();
    TppRuler *horizontal = window->HorizontalRuler();
    auto *bandRuler = dynamic_cast<TppRuler *>(report->GetDetailBand()->Ruler());
    ASSERT_TRUE(horizontal && bandRuler);
    QAction *hide = horizontal->PopupMenu()->actions().last();
    ASSERT_EQ(hide->text(), QStringLiteral("隐藏(&H)"));
    hide->trigger();
    EXPECT_FALSE(window->HorizontalRulerPanel()->isVisible());
    EXPECT_FALSE(window->VerticalRulerPanel()->isVisible());
    window->UpdateViewMenu();
    EXPECT_FALSE(item("mniViewRulers")->isChecked());

    item("mniViewRulers")->trigger();
    EXPECT_TRUE(horizontal->isVisible());
    QTest::mouseClick(bandRuler, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(window->VerticalRulerPanel()->isVisible()) << "a click on a band's ruler toggles them too";
    item("mniViewRulers")->trigger();
    QTest::mouseClick(horizontal, Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_FALSE(window->HorizontalRulerPanel()->isVisible());
}

// ---- data settings and placement

/// Reads a designer from its stored text form into `aOwner`.
TppDesigner *readDesigner(vcl::Component *aOwner, const QByteArray &aText)
{
    vcl::MemoryStream text{aText};
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(text, binary);
    const char listEnd = 0;
    binary.write(&listEnd, 1);
    binary.setPosition(0);
    TppDesigner *read = nullptr;
    vcl::Reader(binary).readComponents(aOwner, nullptr, [&](vcl::Component *c) { read = dynamic_cast<TppDesigner *>(c); });
    return read;
}

TEST_F(DesignerSettings, DataSettingsOfAStoredFormAreReadAsStoredAndReachTheWindow)
{
    auto *dictionary = vcl::make<TppDataDictionary>(form);
    dictionary->setName(QStringLiteral("ppDataDictionary1"));
    designer = readDesigner(form, "object ppDesigner1: TppDesigner\r\n"
                                  "  DataSettings.DatabaseName = 'Sales'\r\n"
                                  "  DataSettings.SessionType = 'ADOSession'\r\n"
                                  "  DataSettings.AllowEditSQL = False\r\n"
                                  "  DataSettings.DataDictionary = ppDataDictionary1\r\n"
                                  "  DataSettings.SQLType = sqBDELocal\r\n"
                                  "  Report = ppReport1\r\n"
                                  "end\r\n");
    ASSERT_NE(designer, nullptr);
    TppDataSettings *settings = designer->DataSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->SessionType(), QStringLiteral("ADOSession"));
    EXPECT_EQ(settings->DatabaseName(), QStringLiteral("Sales")) << "values read stay as stored";
    EXPECT_EQ(settings->SQLType(), sqBDELocal);
    EXPECT_FALSE(settings->AllowEditSQL());
    EXPECT_EQ(settings->DataDictionary(), dictionary);
    window = designer->DesignerWindow();
    EXPECT_EQ(window->DataSettings(), settings);
    EXPECT_EQ(window->MainReport(), report);

    // Changed at run time, the session kind clears the database name and leaves local SQL.
    settings->SetSessionType(QStringLiteral("dbExpress"));
    EXPECT_TRUE(settings->DatabaseName().isEmpty());
    EXPECT_EQ(settings->SQLType(), sqSQL1);
    dictionary->free();
    EXPECT_EQ(settings->DataDictionary(), nullptr) << "a dictionary that goes is forgotten";
}

TEST_F(DesignerSettings, TheApplicationsMenuOfAStoredFormMergesByGroup)
{
    auto *menu = vcl::make<vcl::MainMenu>(form);
    menu->setName(QStringLiteral("MainMenu1"));
    menu->addMenu(QStringLiteral("Tools"), 35);
    menu->addMenu(QStringLiteral("Support"), 50);
    designer = readDesigner(form, "object ppDesigner1: TppDesigner\r\n"
                                  "  MergeMenu = MainMenu1\r\n"
                                  "  Report = ppReport1\r\n"
                                  "end\r\n");
    ASSERT_NE(designer, nullptr);
    window = designer->DesignerWindow();
    const auto shownMenus = [this] {
        QStringList titles;
        for (QAction *a : window->Frame()->menuBar()->actions())
            if (a->isVisible())
                titles << a->text();
        return titles;
    };
    EXPECT_EQ(shownMenus(), (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "Tools", "报表(&R)", "Support"}))
        << "its Help group takes the place of the designer's";
    menu->free();
    EXPECT_EQ(shownMenus(), (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "报表(&R)", "帮助(&H)"}));
    EXPECT_EQ(designer->MergeMenu(), nullptr);
}

TEST_F(DesignerSettings, TheScreenCentreRulePlacesTheFirstShowUnlessAPlaceIsStored)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case
    {
        QByteArray ini;
        QPoint expected;
    };
    for (const Case &c : {Case{QByteArray(), QPoint()}, Case{"[Designer Position]\r\nLeft=10\r\nTop=20\r\nWidth=500\r\nHeight=400\r\n", QPoint(10, 20)}}) {
        writeIni(c.ini);
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        designer->SetPosition(vcl::poScreenCenter);
        designer->DesignerWindow()->resize(520, 410);
        QPoint shownAt;
        designer->OnShow.bind([&](vcl::Object *) {
            QTimer::singleShot(0, designer->ExistingWindow(), [&, c] {
                // The rule moves the frame; the stored place is the window's own area, as saved.
                TppDesignerWindow *w = designer->ExistingWindow();
                shownAt = c.ini.isEmpty() ? w->pos() : w->geometry().topLeft();
                designer->ExistingWindow()->closeForm();
            });
        });
        designer->ShowModal();
        const QPoint expected = c.ini.isEmpty() ? QPoint((screen.width() - 520) / 2, (screen.height() - 410) / 2) : c.expected;
        EXPECT_EQ(shownAt, expected) << c.ini.toStdString();
        designer->free();
        designer = nullptr;
        QCoreApplication::sendPostedEvents();
    }
}

// ---- a place saved on another screen

/// A place in the settings file that does not fit this screen: saved on a larger screen, or at
/// a smaller display scale (987 x 800 on a 1280 x 1024 screen at 1.0 is too high for 1920 x 1200
/// at 1.5), or beside a screen that is no longer there.
struct StoredPlaceCase
{
    const char *name;
    std::function<QRect(const QRect &)> stored; // Left, Top, Width, Height, for the screen's area
    bool kept;                                  // it fits: the window stands exactly there
};

const StoredPlaceCase kStoredPlaces[] = {
    {"FitsAndIsKept", [](const QRect &) { return QRect(10, 20, 500, 300); }, true},
    {"SavedOnALargerScreen", [](const QRect &) { return QRect(146, 112, 987, 800); }, false},
    {"BelowTheScreen", [](const QRect &) { return QRect(20, 2500, 500, 300); }, false},
    {"RightOfTheScreen", [](const QRect &) { return QRect(3000, 20, 500, 300); }, false},
    {"AboveAndLeftOfTheScreen", [](const QRect &) { return QRect(-2000, -1500, 500, 300); }, false},
    {"HalfBelowTheScreen", [](const QRect &a) { return QRect(20, a.bottom() - 100, 500, 300); }, false},
};

class DesignerStoredPlace : public DesignerSettings, public ::testing::WithParamInterface<StoredPlaceCase> {};

TEST_P(DesignerStoredPlace, ARestoredWindowIsBroughtWholeOntoTheScreen)
{
    const StoredPlaceCase &c = GetParam();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored = c.stored(area);
    writeIni(QStringLiteral("[Designer Position]\r\nWindowState=0\r\nLeft=%1\r\nTop=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                 .arg(stored.left())
                 .arg(stored.top())
                 .arg(stored.width())
                 .arg(stored.height())
                 .toLatin1());
    designer = vcl::make<TppDesigner>(form);
    designer->SetReport(report);
    QRect frame;
    QRect client;
    designer->OnShow.bind([&](vcl::Object *) {
        QTimer::singleShot(0, designer->ExistingWindow(), [&] {
            TppDesignerWindow *w = designer->ExistingWindow();
            frame = w->frameGeometry();
            client = w->geometry();
            w->closeForm();
        });
    });
    designer->ShowModal();
    ASSERT_TRUE(frame.isValid());
    if (c.kept) {
        EXPECT_EQ(client, stored);
    } else {
        EXPECT_TRUE(area.contains(frame)) << "the window (" << frame.x() << ", " << frame.y() << ", " << frame.width()
                                          << " x " << frame.height() << ") lies on the screen";
        // Shrunk only where it does not fit, frame included.
        EXPECT_EQ(client.width(), std::min(stored.width(), area.width() - (frame.width() - client.width())));
        EXPECT_EQ(client.height(), std::min(stored.height(), area.height() - (frame.height() - client.height())));
    }
    // Where it stood is what the settings keep for the next start.
    designer->free();
    designer = nullptr;
    QCoreApplication::sendPostedEvents();
    const QString text = QString::fromLatin1(ini());
    EXPECT_TRUE(text.contains(QStringLiteral("Top=%1\r\n").arg(client.top()))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(DesignerSettings, DesignerStoredPlace, ::testing::ValuesIn(kStoredPlaces),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- the palettes

TEST_F(DesignerSettings, TheDataComponentsPaletteShowsItsButtonsInThePaletteTablesOrder)
{
    openDesigner();
    auto *palette = window->Toolbars()->Manager()->Find<TppToolbar>("DataComponents");
    ASSERT_NE(palette, nullptr);
    QList<TppToolbarButton *> buttons = palette->findChildren<TppToolbarButton *>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList order;
    for (TppToolbarButton *b : buttons)
        order << b->objectName();
    EXPECT_EQ(order, (QStringList{"TppDBText", "TppDBMemo", "TppDBRichText", "TppDBCalc", "TppDBImage", "TppDBBarCode"}));
}

// ---- help

TEST_F(DesignerSettings, F1NamesTheSelectedClassAndAMissingHelpFileIsNamed)
{
    openDesigner();
    QStringList keywords;
    designer->OnHelp.bind([&](vcl::Object *, QString &, QString &aKeyphrase, bool &) { keywords << aKeyphrase; });
    QTest::mouseClick(dynamic_cast<TppDesignControl *>(label->DesignControl()), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_EQ(keywords, QStringList{QStringLiteral("TppLabel_Object;")});
    const QString lookedFor = QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Folnex.hlp")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("找不到帮助文件：") + lookedFor});
    EXPECT_TRUE(desktop.opened.isEmpty());

    item("mniHelpContents")->trigger();
    EXPECT_EQ(keywords.last(), QString()) << "the contents have no keyword";
    EXPECT_EQ(messages.size(), 2);

    // A help file the designer names is handed to the desktop.
    const QString file = m_dir.filePath(QStringLiteral("folionex-help.html"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    designer->SetHelpFile(file);
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_EQ(desktop.opened, QStringList{file});
    EXPECT_EQ(messages.size(), 2);
}

} // namespace

#include "ppDsgnerSettingsTest.moc"
