// tests/designer/ppDsgnerTest.cpp
// The designer component and its window, headless: making, showing and closing the window, the
// report attached and let go when either side is freed, report tabs, the caption, the Design and
// Preview pages with the preview's error path, the close check, the designer messages (sent and
// posted), the settings the component hands on, and memory that stays flat over repeated requests.
#include "designer/ppDsgner.h"

#include "components/ppSubRpt.h"
#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "core/ppRegComponent.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"
#include "tests/support/TestSupport.h"
#include "tests/designer/SettingsFolder.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

// ---- stand-ins of the report components ----------------------------------------------------------

/// A plain report component: it shows as a design control.
class TstBox : public TppComponent
{
    // The class registers itself through this macro and its counterpart further down, which gives
    // it the run-time class name that the palette test looks up as "TstBox".
    VCL_CLASS(TstBox, TppComponent)
public:
    void Generate() override {}
};

/// What a report's print to its devices raises, for the preview's error path.
enum class PrintFailure { None, Data, Print, Code, Other, Abort };

/// A report whose print fails as told.
class TstFailingReport : public TppReport
{
    VCL_CLASS(TstFailingReport, TppReport)
public:
    void PrintToDevices() override
    {
        // Counted before the switch, so an attempt that ends in an exception counts too; the
        // preview test expects exactly one print for every kind of failure.
        ++prints;
        // The kinds differ in exception type on purpose: Data, Print and Code raise library
        // errors, Other raises a plain standard exception outside that family, and Abort raises
        // the one with an empty text that the preview table expects to stay silent.
        switch (failure) {
        case PrintFailure::None:
            return;
        case PrintFailure::Data:
            throw EDataError(QStringLiteral("no such table: orders"));
        case PrintFailure::Print:
            throw EPrintError(QStringLiteral("no printer"));
        case PrintFailure::Code:
            throw ECodeError(QStringLiteral("bad event code"));
        case PrintFailure::Other:
            throw std::runtime_error("out of disk space");
        case PrintFailure::Abort:
            throw vcl::EAbort(QString());
        }
    }
    void Print() override
    {
        // The record is made before the possible throw and holds the device in force at that
        // moment, with "+dialog" added while the designer's print state is set. A report on
        // "Screen" printed in that state gives "Screen+dialog".
        printedTo << DeviceType() + ((State() & ppcsDesignerPrint) ? QStringLiteral("+dialog") : QString());
        // The kind of failure matters only to PrintToDevices; here any value but None ends in the
        // same printer error.
        if (failure != PrintFailure::None)
            throw EPrintError(QStringLiteral("no printer"));
    }
    PrintFailure failure = PrintFailure::None;
    int prints = 0;
    QStringList printedTo;
};

} // namespace

// The definitions stand between two parts of the unnamed namespace, at file scope. The class names
// are still found here, because members of an unnamed namespace are visible in the scope around
// it.
VCL_DEFINE_CLASS(TstBox)
VCL_DEFINE_CLASS(TstFailingReport)

namespace {

/// A form with a report, a designer on it and a settings folder of its own; message boxes answer
/// from `answer` and are recorded.
class DesignerFixture : public ::testing::Test
{
protected:
    // The message and error presenters go in before the form and its components are made, so no
    // step of the set-up can open a real dialog. The designer gets its report while it has no
    // window yet; each test decides when the window is made.
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once with `form` still null, which is why TearDown
        // tests the pointer before freeing.
        ASSERT_TRUE(m_settings.isValid());
        // The lambda reads `answer` at each call through the fixture, so a test may change the
        // reply between two message boxes.
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            messageTypes << r.type;
            return answer;
        });
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &text) { errors << text; });
        // The form owns the report, the designer and whatever the helpers below make, so freeing
        // it in TearDown ends them all. A test that frees one of them early has to stop using its
        // pointer.
        form = vcl::make<vcl::Component>(nullptr);
        report = vcl::make<TstFailingReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        designer = vcl::make<TppDesigner>(form);
        designer->setName(QStringLiteral("ppDesigner1"));
        designer->SetReport(report);
    }
    void TearDown() override
    {
        // The form goes first, then the events its end has posted are delivered, and only then are
        // the presenters taken out. Both presenters hold the fixture's address, so they must not
        // stay installed once the fixture is gone.
        if (form)
            form->free();
        QCoreApplication::sendPostedEvents();
        vcl::setMessagePresenter(nullptr);
        vcl::Application::setExceptionPresenter(nullptr);
    }

    TstBox *box(TppBand *aBand, const QString &aName)
    {
        auto *c = vcl::make<TstBox>(form);
        c->setName(aName);
        c->SetBand(aBand);
        return c;
    }
    // Builds the pair a subreport needs: the element on the band and the child report it shows,
    // named after it, so "Sub1" gets a child named "Sub1Report". The child's parent report is the
    // one that owns the band, which allows nesting; a band without a report falls back to the main
    // report. The form owns both objects.
    TppSubReport *subReport(TppBand *aBand, const QString &aName)
    {
        auto *sub = vcl::make<TppSubReport>(form);
        sub->setName(aName);
        sub->SetBand(aBand);
        auto *child = vcl::make<TppChildReport>(form);
        child->setName(aName + QStringLiteral("Report"));
        child->SetParent(sub);
        child->SetParentReport(aBand->Report() ? static_cast<TppCustomReport *>(aBand->Report()->ReportProducer()) : report);
        return sub;
    }
    /// Shows the window modally; `whileShown` runs once it shows, then the window is closed as
    /// the user closes it. Answers whether it closed.
    bool runModal(std::function<void(TppDesignerWindow *)> whileShown = {})
    {
        // Shared and captured by value, because the handler stays bound to the designer after this
        // function returns; a reference to a local flag would then point at a dead variable.
        auto refused = std::make_shared<bool>(false);
        designer->OnShow.bind([refused, whileShown](vcl::Object *sender) {
            auto *window = static_cast<TppDesignerWindow *>(sender);
            // A zero timer runs its callback from the event loop, so the work starts inside the
            // modal run and after OnShow has returned. With the window as context object, Qt drops
            // the callback if the window is destroyed first.
            QTimer::singleShot(0, window, [refused, window, whileShown] {
                if (whileShown)
                    whileShown(window);
                window->closeForm();
                // A refused close leaves the window open: the run ends as the test's last word.
                QTimer::singleShot(0, window, [refused, window] {
                    // An accepted close has hidden the window by now and nothing is left to do. A
                    // window still visible means the close was refused, for example by a Cancel to
                    // the save prompt.
                    if (!window->isVisible())
                        return;
                    *refused = true;
                    // The test ends the run: every further save prompt is answered No.
                    vcl::setMessagePresenter([](const vcl::MessageRequest &) { return int(vcl::mrNo); });
                    // The modal result ends a run that the refused close would otherwise keep
                    // going. As the presenter was replaced just before, prompts raised from here
                    // on do not reach the list of a test that records its questions.
                    window->setModalResult(vcl::mrOk);
                });
            });
        });
        designer->ShowModal();
        // Delivers what closing has posted, so the caller sees the state after the run and not one
        // with notices still waiting.
        QCoreApplication::sendPostedEvents();
        return !*refused;
    }

    /// The first designer of a form's text form read into `form`.
    TppDesigner *readForm(const QByteArray &aText)
    {
        // The text is first converted to the binary form, since the reader works on that. Reading
        // into `form` makes it the owner of the new components and lets a stored reference such as
        // ppReport1 find the component already there.
        vcl::MemoryStream text(aText);
        vcl::MemoryStream binary;
        vcl::objectTextToBinary(text, binary);
        // The reader takes components one after another until it meets the end of the list, which
        // a zero byte marks. The converted text holds just the component, so the mark is added by
        // hand before the stream is rewound.
        const char end = 0;
        binary.write(&end, 1);
        binary.setPosition(0);
        vcl::Reader reader(binary);
        TppDesigner *read = nullptr;
        // Called for the components read; the first one that is a designer is kept and later ones
        // are passed over. Without any designer in the text the result is null, which the callers
        // assert against.
        reader.readComponents(form, nullptr, [&read](vcl::Component *c) {
            if (!read)
                read = dynamic_cast<TppDesigner *>(c);
        });
        return read;
    }
    /// A designer's text form, as its form stores it.
    QString storedForm(TppDesigner *aDesigner)
    {
        vcl::MemoryStream binary;
        vcl::Writer writer(binary);
        // With the form as root, a reference to one of its components is written by bare name, as
        // in "Report = ppReport1". The signature has to come before the component, since the
        // conversion to text looks for it at the start of the stream.
        writer.setRoot(form);
        writer.writeSignature();
        writer.writeComponent(aDesigner);
        binary.setPosition(0);
        vcl::MemoryStream text;
        vcl::objectBinaryToText(binary, text);
        return QString::fromUtf8(text.bytes());
    }

    // Being the first member, it is destroyed last, after the other members. Its folder also holds
    // the template files that the caption and close tests write.
    dsgtest::SettingsFolder m_settings;
    vcl::Component *form = nullptr;
    TstFailingReport *report = nullptr;
    TppDesigner *designer = nullptr;
    QStringList messages;
    QList<vcl::MsgDlgType> messageTypes;
    QStringList errors;
    // The reply to every message box shown through the fixture's presenter; tests that need a
    // sequence of replies install a presenter of their own.
    int answer = vcl::mrOk;
};

// ---- the component and the window's life ----------------------------------------------------------

using DesignerLife = DesignerFixture;

TEST_F(DesignerLife, TheWindowIsMadeOnceAndShownAgainOnEveryRequest)
{
    EXPECT_EQ(designer->ExistingWindow(), nullptr) << "no window before the first request";
    int shows = 0;
    designer->OnShow.bind([&](vcl::Object *sender) {
        ++shows;
        auto *window = static_cast<TppDesignerWindow *>(sender);
        EXPECT_TRUE(window->HasState(ppdsRunningModally));
        // The close is put off to the event loop, so that it reaches a window that is fully shown
        // and running modally. Without it ShowModal would wait for a user.
        QTimer::singleShot(0, window, [window] { window->closeForm(); });
    });
    designer->ShowModal();
    // Closing only hides the window: the same pointer is expected after the second request, and
    // the report is still attached to it.
    TppDesignerWindow *window = designer->ExistingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->HasState(ppdsRunningModally));
    designer->ShowModal();
    EXPECT_EQ(designer->ExistingWindow(), window);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(window->MainReport(), report) << "the report stays attached between requests";
    EXPECT_EQ(window->caption(), QStringLiteral("Folionex"));
}

TEST_F(DesignerLife, ASecondWindowIsRefusedAndTheFirstStays)
{
    TppDesignerWindow *window = designer->DesignerWindow();
    // Written out instead of using EXPECT_THROW, because the message text is compared as well and
    // not just the exception type.
    try {
        designer->CreateDesignerWindow();
        FAIL() << "a second window was made";
    } catch (const vcl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("TppDesigner.CreateDesignerWindow: DesignerWindow already exists."));
    }
    EXPECT_EQ(designer->ExistingWindow(), window);
}

TEST_F(DesignerLife, AnErrorEndingTheModalRunReachesTheCallerWithTheModalStateCleared)
{
    // The exception starts in the close query, which the timer reaches from within the modal loop.
    // It has to travel out through ShowModal, and the modal state has to be taken back on that way
    // too, or the next request would find the window marked as running.
    designer->OnCloseQuery.bind([](vcl::Object *, bool &) { throw vcl::EInvalidOperation(QStringLiteral("refused")); });
    designer->OnShow.bind([](vcl::Object *sender) {
        auto *window = static_cast<TppDesignerWindow *>(sender);
        QTimer::singleShot(0, window, [window] { window->closeForm(); });
    });
    EXPECT_THROW(designer->ShowModal(), vcl::EInvalidOperation);
    EXPECT_FALSE(designer->ExistingWindow()->HasState(ppdsRunningModally));
}

TEST_F(DesignerLife, FreeingTheReportLeavesDesignerAndWindowWithoutIt)
{
    TppDesignerWindow *window = designer->DesignerWindow();
    // Checks first that the link between report and window exists in the report's direction, since
    // otherwise the empty results below would prove nothing.
    ASSERT_EQ(report->ReportDesigner(), window);
    report->free();
    // TearDown still frees the form, which no longer holds the report; the pointer is cleared so
    // that no later line can use the freed object.
    report = nullptr;
    EXPECT_EQ(designer->Report(), nullptr);
    EXPECT_EQ(window->MainReport(), nullptr);
    EXPECT_EQ(window->CurrentReport(), nullptr);
    EXPECT_EQ(window->ReportTabs()->count(), 0);
    EXPECT_EQ(window->caption(), QStringLiteral("Folionex"));
}

TEST_F(DesignerLife, FreeingTheWindowLetsGoOfTheReportAndTheNextRequestMakesANewOne)
{
    TppDesignerWindow *window = designer->DesignerWindow();
    // The window is freed directly, not through its designer, so the designer has to learn of it
    // by itself and drop its pointer.
    window->free();
    EXPECT_EQ(designer->ExistingWindow(), nullptr);
    EXPECT_EQ(report->ReportDesigner(), nullptr);
    EXPECT_FALSE(report->State() & ppcsDesignControls) << "the design controls went with the window";
    TppDesignerWindow *second = designer->DesignerWindow();
    // The new window may well be placed at the address of the freed one, so it is not compared
    // with the old pointer. The report's link to it is the proof that it was attached.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(report->ReportDesigner(), second);
}

TEST_F(DesignerLife, OnDestroyFiresForTheDesignerThenForTheWindow)
{
    QList<vcl::Object *> senders;
    designer->OnDestroy.bind([&](vcl::Object *sender) { senders << sender; });
    TppDesignerWindow *window = designer->DesignerWindow();
    designer->free();
    // By now both objects are gone; only their addresses are compared, nothing is read through
    // them. The handler was bound to the designer alone, yet it has to fire a second time with the
    // window as sender.
    EXPECT_EQ(senders, (QList<vcl::Object *>{designer, window}));
    EXPECT_EQ(report->ReportDesigner(), nullptr);
}

TEST_F(DesignerLife, StoredPlaceWinsOverTheWindowValuesAndClosingStoresIt)
{
    {
        // The block ends the life of this storage object before the designer makes its window and
        // reads the place from the same settings.
        auto storage = TppIniStoragePlugIn::CreateInstance();
        storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Left"), 30);
        storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Top"), 40);
        storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Width"), 700);
        storage->WriteInteger(QStringLiteral("Designer Position"), QStringLiteral("Height"), 500);
    }
    // The width goes through three values: 640 set here gives way to the stored 700 when the
    // window is made, then 650 set on the existing window takes effect and is what closing stores.
    designer->SetWindowWidth(640);
    TppDesignerWindow *window = designer->DesignerWindow();
    EXPECT_EQ(designer->WindowWidth(), 700);
    EXPECT_EQ(window->geometry(), QRect(30, 40, 700, 500));
    designer->SetWindowWidth(650);
    EXPECT_EQ(window->width(), 650) << "a setting reaches an existing window at once";
    ASSERT_TRUE(runModal());
    auto storage = TppIniStoragePlugIn::CreateInstance();
    // The fallbacks given to both reads, 0 and false, differ from the expected values, so an entry
    // that was never written makes the test fail.
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("Designer Position"), QStringLiteral("Width"), 0), 650);
    EXPECT_TRUE(storage->ReadBool(QStringLiteral("Designer Preferences"), QStringLiteral("ShowData"), false));
    EXPECT_TRUE(QFile::exists(QDir(vcl::configFolder()).filePath(QStringLiteral("Folnex.ini"))));
}

// One storage type as given and as read back afterwards. A registered name is found whatever its
// case and keeps the spelling it was given; an unregistered one, such as "Database", leaves the
// default "IniFile" in place.
struct StorageTypeCase
{
    const char *name;
    const char *value;
    const char *expected;
};

class DesignerStorageType : public DesignerFixture, public ::testing::WithParamInterface<StorageTypeCase> {};

TEST_P(DesignerStorageType, OnlyRegisteredTypesAreTaken)
{
    designer->SetIniStorageType(QString::fromUtf8(GetParam().value));
    EXPECT_EQ(designer->IniStorageType(), QString::fromUtf8(GetParam().expected));
    designer->SetIniStorageName(QStringLiteral("Folnex"));
    // Making the window is the step that hands the type and name on to the storage plug-in, so the
    // plug-in's class and name are checked only after it.
    designer->DesignerWindow();
    EXPECT_EQ(TppIniStoragePlugIn::GetPlugInClass(), TppIniStoragePlugIns::GetPlugInClass(QString::fromUtf8(GetParam().expected)));
    EXPECT_EQ(TppIniStoragePlugIn::StorageName(), QStringLiteral("Folnex"));
}

INSTANTIATE_TEST_SUITE_P(Designer, DesignerStorageType,
                         ::testing::Values(StorageTypeCase{"RegistryAnyCase", "rEgIsTrY", "rEgIsTrY"},
                                           StorageTypeCase{"Database", "Database", "IniFile"},
                                           StorageTypeCase{"IniFile", "INIFILE", "INIFILE"}),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- settings the component keeps -----------------------------------------------------------------

TEST_F(DesignerLife, AFormHoldingADesignerReadsItsSettings)
{
    // The stored designer has a name of its own, because the form already owns ppDesigner1 from
    // SetUp. ScriptOptions is left out of the text on purpose, so its value after reading shows
    // whether ScriptInterface has touched it.
    const QByteArray stored = "object ppDesigner2: TppDesigner\r\n"
                              "  Caption = 'Mine'\r\n"
                              "  Report = ppReport1\r\n"
                              "  TabsVisible = False\r\n"
                              "  ScriptInterface = [riDialog]\r\n"
                              "  WindowWidth = 700\r\n"
                              "end\r\n";
    TppDesigner *read = readForm(stored);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Caption(), QStringLiteral("Mine"));
    EXPECT_EQ(read->Report(), report);
    EXPECT_FALSE(read->TabsVisible());
    EXPECT_EQ(read->ScriptInterface(), TppScriptInterfaceOptions{riDialog});
    // The same interface given through SetScriptInterface would cut the options down to viewing
    // and editing variables, as the script table below shows. While reading it must not, or the
    // result would depend on the order of the stored properties.
    EXPECT_EQ(read->ScriptOptions().bits(), ppAllScriptOptions) << "the interlock does not run while reading";
    EXPECT_EQ(read->WindowWidth(), 700);
}

TEST_F(DesignerLife, AFormHoldingADesignersIconShowsItOnTheWindowAndWritesItBack)
{
    // A 2 × 2 icon, every pixel red.
    const QByteArray icon = QByteArray::fromHex("00000100010002020000010020004000000016000000280000000200000004000000010020000000"
                                                "000018000000000000000000000000000000000000000000ffff0000ffff0000ffff0000ffff0000"
                                                "000000000000");
    // The icon bytes are put into the text as upper-case hex between braces, the way the text form
    // holds binary data.
    const QByteArray stored = "object ppDesigner2: TppDesigner\r\n"
                              "  Caption = 'Mine'\r\n"
                              "  Icon.Data = {\r\n    " + icon.toHex().toUpper() + "}\r\n"
                              "end\r\n";
    TppDesigner *read = readForm(stored);
    ASSERT_NE(read, nullptr);
    TppDesignerWindow *shown = read->DesignerWindow();
    // Asking for the icon's own size avoids scaling, so two opposite corners can be compared with
    // the exact colour.
    const QImage image = shown->windowIcon().pixmap(QSize(2, 2)).toImage();
    ASSERT_FALSE(image.isNull()) << "the window shows the stored icon";
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));

    // Written back with the same bytes.
    QString again = storedForm(read);
    // The text form breaks long binary data into indented lines; with all white space removed, the
    // bytes can be searched for as one run.
    again.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(again.contains(QStringLiteral("Icon.Data={") + QString::fromLatin1(icon.toHex().toUpper()) + u'}'))
        << again.toStdString();

    // An empty icon set later gives the window the program's icon again.
    auto *none = vcl::make<vcl::Icon>();
    read->SetIcon(none);
    // The icon passed in stays the test's own and is freed at once, so the window must not depend
    // on it afterwards.
    none->free();
    EXPECT_TRUE(shown->windowIcon().isNull());
}

TEST_F(DesignerLife, TheStoredFormWritesThePlaceAndSizeAndOnlyChangedSettings)
{
    designer->SetShowData(false);
    designer->SetIniStorageType(QStringLiteral("Registry"));
    const QString stored = storedForm(designer);
    // Caption, Position and the four place and size values appear although this test never sets
    // them, while ShowData and IniStorageType appear because they were changed.
    for (const char *line : {"object ppDesigner1: TppDesigner", "Caption = 'Folionex'", "Position = poScreenCenter",
                             "Report = ppReport1", "ShowData = False", "IniStorageType = 'Registry'",
                             "WindowHeight = 400", "WindowLeft = 100", "WindowTop = 50", "WindowWidth = 600"})
        EXPECT_TRUE(stored.contains(QString::fromUtf8(line))) << line << "\n" << stored.toStdString();
    // The search runs over the whole text and not line by line, so the words must not occur
    // anywhere in it, not even inside another property's name or value.
    for (const char *line : {"AllowSaveToFile", "Icon", "TabsVisible", "ShowComponents", "WindowState"})
        EXPECT_FALSE(stored.contains(QString::fromUtf8(line))) << line << " is at its default";
}

// Steps of one case, applied in this order: the starting interface, then a new interface, then new
// options. A value with all bits set stands for "make no such call", because zero is a meaningful
// value here: the empty set.
struct ScriptCase
{
    const char *name;
    uint32_t interfaceBefore;
    uint32_t interfaceSet; // ~0u: leave it
    uint32_t optionsSet;   // ~0u: leave them
    uint32_t optionsAfter;
};

// The enumeration values are positions in a set, so each is turned into its single bit before it
// is combined with others.
constexpr uint32_t bit(int n) { return 1u << n; }
constexpr uint32_t kDialog = bit(riDialog);
constexpr uint32_t kTab = bit(riNotebookTab);
constexpr uint32_t kViewVars = bit(roViewVariables), kEditVars = bit(roEditVariables), kViewEvents = bit(roViewEvents),
                   kEditEvents = bit(roEditEvents), kViewGlobals = bit(roViewGlobals), kEditGlobals = bit(roEditGlobals);
// 63 is 1 + 2 + 4 + 8 + 16 + 32, six bits, as many as there are options named above.
constexpr uint32_t kAllOptions = 63;

// The rules these rows pin down: a notebook tab allows all options, a dialog alone allows only
// viewing and editing variables, and an empty interface allows none. Within what is allowed, an
// edit option brings its view option along, and viewing variables is added as well. So with a tab,
// editing globals alone becomes three options: view variables, view globals and edit globals.
const ScriptCase kScripts[] = {
    {"DialogOnly_LimitsOptions", kDialog | kTab, kDialog, ~0u, kViewVars | kEditVars},
    {"Empty_EmptiesOptions", kDialog | kTab, 0, ~0u, 0},
    {"TabAdded_AllOptions", kDialog, kDialog | kTab, ~0u, kAllOptions},
    {"EditGlobalsWithTab_AddsTheViews", kTab, ~0u, kEditGlobals, kViewVars | kViewGlobals | kEditGlobals},
    {"EditEventsWithBoth_AddsViewEvents", kDialog | kTab, ~0u, kEditEvents, kViewVars | kViewEvents | kEditEvents},
    {"DialogOnly_ReducesGivenOptions", kDialog, ~0u, kEditGlobals | kEditVars, kViewVars | kEditVars},
    {"NoInterface_IgnoresOptions", 0, ~0u, kEditGlobals, 0},
};

class DesignerScripts : public DesignerFixture, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(DesignerScripts, InterfaceAndOptionsStayConsistent)
{
    const ScriptCase &c = GetParam();
    // This first call already adjusts the options. In the row without any interface it empties
    // them, and the options offered later must then be turned down.
    designer->SetScriptInterface(TppScriptInterfaceOptions::fromBits(c.interfaceBefore));
    if (c.interfaceSet != ~0u)
        designer->SetScriptInterface(TppScriptInterfaceOptions::fromBits(c.interfaceSet));
    if (c.optionsSet != ~0u)
        designer->SetScriptOptions(TppScriptOptions::fromBits(c.optionsSet));
    EXPECT_EQ(designer->ScriptOptions().bits(), c.optionsAfter);
}

INSTANTIATE_TEST_SUITE_P(Designer, DesignerScripts, ::testing::ValuesIn(kScripts),
                         [](const auto &i) { return std::string(i.param.name); });

/// Registers palette classes under the names report components have, for as long as it lives;
/// classes the program registered already are left alone.
class PaletteClasses
{
public:
    // The check goes by class name and not by class, because a test class may carry the name of a
    // real one. Only classes added here are remembered, so the destructor cannot take away one
    // that the program had registered itself.
    explicit PaletteClasses(std::initializer_list<const vcl::ClassInfo *> aClasses)
    {
        for (const vcl::ClassInfo *c : aClasses)
            if (ppComponentRegList()->indexOf(c->name()) < 0) {
                ppRegisterComponent(*c, QStringLiteral("Standard Components"), 0, 0, QString(), 0);
                m_added << c;
            }
    }
    ~PaletteClasses()
    {
        for (const vcl::ClassInfo *c : std::as_const(m_added))
            ppUnRegisterComponent(*c);
    }

private:
    // Points at static class descriptions, which are not owned here and outlive the object.
    QList<const vcl::ClassInfo *> m_added;
};

} // namespace

class TstPaletteLabel : public TppComponent
{
    VCL_CLASS(TstPaletteLabel, TppComponent)
public:
    void Generate() override {}
};
// Defined under the name "TppLabel", so the hidden value scLabel applies to it as it would to the
// real label class. The palette helper steps aside if that name is registered already.
VCL_DEFINE_CLASS_NAMED(TstPaletteLabel, "TppLabel")

namespace {

TEST_F(DesignerLife, HiddenComponentsLeaveThePaletteListAndOthersStay)
{
    // A named object, because the registrations last only as long as it does and all the checks
    // below rely on them.
    const PaletteClasses palette{&TstPaletteLabel::staticClassInfo(), &TstBox::staticClassInfo()};
    TppShowComponents shown = TppShowComponents::fromBits(ppAllShowComponents);
    // Starting from the full set and taking out one value makes the missing label the only
    // difference between the two lists.
    shown -= scLabel;
    designer->SetShowComponents(shown);
    EXPECT_FALSE(designer->ComponentList().contains(QStringLiteral("TppLabel")));
    EXPECT_TRUE(designer->ComponentList().contains(QStringLiteral("TstBox"))) << "a class without a value always stays";
    designer->SetShowComponents(TppShowComponents::fromBits(ppAllShowComponents));
    EXPECT_TRUE(designer->ComponentList().contains(QStringLiteral("TppLabel")));
    EXPECT_EQ(designer->DesignerWindow()->ComponentList(), QStringList{}) << "the full set hands no list to a new window";
    // The window exists by now, so this also checks that a changed set is passed on at once
    // instead of waiting for the next window.
    designer->SetShowComponents(shown);
    EXPECT_EQ(designer->ExistingWindow()->ComponentList(), designer->ComponentList());
}

// ---- report attachment, tabs and caption ------------------------------------------------------------

using DesignerReports = DesignerFixture;

TEST_F(DesignerReports, AttachingMakesTheDefaultBandsWithTheirBarsAndControls)
{
    report->CreateDefaultBands();
    TstBox *item = box(report->GetDetailBand(), QStringLiteral("Box1"));
    item->SetmmHeight(10000);
    TppDesignerWindow *window = designer->DesignerWindow();
    ASSERT_EQ(window->CurrentReport(), report);
    ASSERT_EQ(report->BandCount(), 3);
    // Running top of the next band in the workspace. Each band takes its own height and then that
    // of its bar: with a band 40 high and a bar 15 high, the bar starts at 40 and the next band at
    // 55. After the loop the sum has to equal the workspace's height.
    int top = 0;
    for (int i = 0; i < report->BandCount(); ++i) {
        TppBand *band = report->Bands(i);
        // The band knows its bar only through a general type; the cast checks that the window made
        // a bar of the expected class, and the assertion guards the reads below.
        auto *bar = dynamic_cast<TppDesignBand *>(band->DesignBand());
        ASSERT_NE(bar, nullptr) << i;
        EXPECT_EQ(bar->parentWidget(), window->Workspace());
        EXPECT_EQ(bar->Text(), QStringLiteral("  ^  ") + band->Caption());
        EXPECT_EQ(bar->font().family().toUpper(), QStringLiteral("MS SANS SERIF"));
        EXPECT_EQ(bar->Top(), top + band->spHeight()) << "bands are laid out one below the other";
        top = bar->Top() + bar->Height();
        EXPECT_NE(band->Ruler(), nullptr);
    }
    EXPECT_EQ(window->Workspace()->height(), top);
    auto *control = dynamic_cast<TppDesignControl *>(item->DesignControl());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), window->Workspace());
    EXPECT_EQ(control->Component(), item);
    // A component's top counts from its band, while the control lies in the workspace, so the
    // band's own top is added.
    EXPECT_EQ(control->BoundsRect().top(), report->GetDetailBand()->spTop() + item->spTop());
    // The window is never shown in this test, and children of an unshown window count as not
    // visible in any case. isHidden tells whether the tab bar itself was hidden explicitly.
    EXPECT_TRUE(window->ReportTabs()->isHidden()) << "one report: no tabs";
    EXPECT_EQ(window->ReportTabs()->tabText(0), report->GetReportDescription());
}

TEST_F(DesignerReports, TwoSubreportsGiveThreeTabsAndATabShowsItsReport)
{
    report->CreateDefaultBands();
    TppSubReport *sub1 = subReport(report->GetDetailBand(), QStringLiteral("Sub1"));
    TppSubReport *sub2 = subReport(report->GetDetailBand(), QStringLiteral("Sub2"));
    QList<TppCustomReport *> selected;
    designer->OnReportSelected.bind([&](vcl::Object *sender) { selected << static_cast<TppDesignerWindow *>(sender)->CurrentReport(); });
    TppDesignerWindow *window = designer->DesignerWindow();
    TppReportTabBar *tabs = window->ReportTabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_FALSE(tabs->isHidden());
    EXPECT_EQ(tabs->tabText(0), ppLoadStr(374) + QStringLiteral(": No Data Pipeline Assigned"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Sub1: No Data Pipeline Assigned"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Sub2: No Data Pipeline Assigned"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(sub1->Report()->ReportDesigner(), window);

    // The window needs a size and has to be shown before the click, since the click goes to the
    // middle of the tab's rectangle and that depends on the layout.
    window->resize(800, 600);
    window->show();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(window->CurrentReport(), sub2->Report());
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_TRUE(sub2->Report()->State() & ppcsDesignControls);
    EXPECT_FALSE(report->State() & ppcsDesignControls) << "the main report's controls went";
    EXPECT_GE(sub2->Report()->BandCount(), 1) << "a child report without bands gets its default ones";
    EXPECT_EQ(window->caption(), QStringLiteral("Folionex")) << "a child's tab keeps the caption";
    window->hide();
    // The main report is selected when it is attached and Sub2's report by the click. Sub1's
    // report has a tab but was never current, so it must not be in the list.
    EXPECT_EQ(selected, (QList<TppCustomReport *>{report, sub2->Report()})) << "each report selected once";
}

TEST_F(DesignerReports, AFailingTabChangeIsShownAndTheTabStays)
{
    report->CreateDefaultBands();
    subReport(report->GetDetailBand(), QStringLiteral("Sub1"));
    TppDesignerWindow *window = designer->DesignerWindow();
    // Bound after the window is made, so the first selection of the main report does not pass
    // through it. It throws for any other report only, which lets the window go back to the main
    // report without a second failure.
    window->OnReportSelected.bind([&](vcl::Object *) {
        if (window->CurrentReport() != report)
            throw vcl::EInvalidOperation(QStringLiteral("cannot show that report"));
    });
    window->resize(800, 600);
    window->show();
    TppReportTabBar *tabs = window->ReportTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // One entry means that going back raised nothing more. The text comes through the
    // application's exception presenter, not through a message box, and has gained a full stop.
    EXPECT_EQ(errors, QStringList{QStringLiteral("cannot show that report.")}) << "the failure is told";
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(window->CurrentReport(), report);
    window->hide();
}

TEST_F(DesignerReports, ChildReportDestroyedRemovesOnlyItsTab)
{
    report->CreateDefaultBands();
    TppSubReport *sub = subReport(report->GetDetailBand(), QStringLiteral("Sub1"));
    TppDesignerWindow *window = designer->DesignerWindow();
    ASSERT_EQ(window->ReportTabs()->count(), 2);
    // Only the notice is sent and the child report itself lives on, so the tab has to go on the
    // message alone, while the main report and the designer's link to it stay untouched.
    window->perform(PPM_REPORTDESTROY, ppDesignerWParam, intptr_t(sub->Report()));
    EXPECT_EQ(window->ReportTabs()->count(), 1);
    EXPECT_EQ(window->MainReport(), report);
    EXPECT_EQ(designer->Report(), report);
}

struct CaptionCase
{
    const char *name;
    bool saveAsTemplate;
    TppSaveToType saveTo;
    bool readOnlyFile;
    const char *expected; // %1: the template's file name
};

// Both a file name and a database name are set in every case; the save type decides which of them
// is shown, and without "save as template" neither is.
const CaptionCase kCaptions[] = {
    {"Base", false, stDatabase, false, "Folionex"},
    {"DatabaseTemplate", true, stDatabase, false, "Folionex: 订单"},
    {"FileTemplate", true, stFile, false, "Folionex: %1"},
    {"ReadOnlyFileTemplate", true, stFile, true, "Folionex: %1 [只读]"},
};

class DesignerCaption : public DesignerFixture, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(DesignerCaption, NamesTheTemplate)
{
    const CaptionCase &c = GetParam();
    const QString file = QDir(m_settings.path()).filePath(QStringLiteral("order.rtm"));
    {
        // The file is made empty just so that it exists and can lose its write permission in the
        // read-only case.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (c.readOnlyFile) {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    report->SetSaveAsTemplate(c.saveAsTemplate);
    report->Template()->SetSaveTo(c.saveTo);
    report->Template()->SetFileName(file);
    report->Template()->DatabaseSettings()->SetName(QStringLiteral("订单"));
    TppDesignerWindow *window = designer->DesignerWindow();
    window->UpdateCaption();
    // Rows without a %1 come out unchanged; Qt merely logs a warning about the argument that was
    // not used.
    EXPECT_EQ(window->caption(), QString::fromUtf8(c.expected).arg(file));
    // Write permission is given back so that the settings folder can delete the file on every
    // platform. The check above is an EXPECT and not an ASSERT, so this line is reached even when
    // it fails.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

INSTANTIATE_TEST_SUITE_P(Designer, DesignerCaption, ::testing::ValuesIn(kCaptions),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- closing -----------------------------------------------------------------------------------------

/// One report's answer to the save prompt: none asked, Yes, No or Cancel.
enum class Answer { NotAsked, Yes, No, Cancel };

struct CloseCase
{
    const char *name;
    bool named;            // the main report's template has a file name
    bool modified;         // the main report changed
    Answer childAnswer;    // the subreport's report (changed) is asked first
    Answer mainAnswer;
    bool saved;            // the main report's file was written
    bool closes;
};

// The child report counts as changed in every row, so it is asked about first each time. In the
// last row the replies are No for the child and Yes for the main report; Save As then opens a file
// dialog, its cancel counts as a cancelled save, and the window stays open.
const CloseCase kCloses[] = {
    {"Unchanged_NothingAsked", true, false, Answer::No, Answer::NotAsked, false, true},
    {"Yes_Saves", true, true, Answer::No, Answer::Yes, true, true},
    {"No_ClosesUnsaved", true, true, Answer::No, Answer::No, false, true},
    {"Cancel_KeepsTheWindow", true, true, Answer::No, Answer::Cancel, false, false},
    {"ChildCancelled_MainNotAsked", true, true, Answer::Cancel, Answer::NotAsked, false, false},
    // An unnamed template goes through Save As; the file dialog is cancelled here.
    {"UnnamedYes_SaveAsCancelled", false, true, Answer::No, Answer::Yes, false, false},
};

/// Answers file dialogs with "cancelled".
class CancellingRunner : public vcl::ModalRunner
{
public:
    // Returning false means the user chose no file, and the result is left as it came in.
    bool fileDialog(const vcl::FileDialogRequest &, vcl::FileDialogResult &) override
    {
        ++fileDialogs;
        return false;
    }
    int fileDialogs = 0;
};

class DesignerClose : public DesignerFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DesignerClose, AsksChildReportsFirstAndACancelKeepsTheWindow)
{
    const CloseCase &c = GetParam();
    report->CreateDefaultBands();
    TppSubReport *sub = subReport(report->GetDetailBand(), QStringLiteral("Sub1"));
    const QString file = QDir(m_settings.path()).filePath(QStringLiteral("main.rtm"));
    report->SetSaveAsTemplate(true);
    report->Template()->SetSaveTo(stFile);
    report->Template()->SetFileName(c.named ? file : QString());
    sub->Report()->SetSaveAsTemplate(true);
    sub->Report()->Template()->SetSaveTo(stFile);
    sub->Report()->Template()->SetFileName(QDir(m_settings.path()).filePath(QStringLiteral("child.rtm")));
    CancellingRunner runner;
    // The current runner is a plain pointer to this local object, so it is taken out again right
    // after the modal run, before any check can end the test.
    vcl::ModalRunner::setCurrent(&runner);
    // Replies in the order the prompts are expected: child first, then the main report.
    QList<Answer> answers;
    if (c.childAnswer != Answer::NotAsked)
        answers << c.childAnswer;
    if (c.mainAnswer != Answer::NotAsked)
        answers << c.mainAnswer;
    QStringList asked;
    vcl::setMessagePresenter([&](const vcl::MessageRequest &r) {
        asked << r.text;
        // A prompt beyond the planned ones is answered Cancel. That cannot save anything, and the
        // extra text in `asked` makes the comparison fail.
        const Answer a = answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
        return int(a == Answer::Yes ? vcl::mrYes : a == Answer::No ? vcl::mrNo : vcl::mrCancel);
    });
    designer->DesignerWindow();
    // The changed marks are set after the window is made, so that nothing done while attaching the
    // reports can alter them.
    sub->Report()->SetModified(true);
    report->SetModified(c.modified);
    const bool closed = runModal();
    vcl::ModalRunner::setCurrent(nullptr);

    // Text 357 is the save question with the name of the report filled in. The child is named by
    // its tab text and its template's description, the main report by its file, or by text 571
    // when it has none.
    QStringList expected{ppLoadStrFmt(357, {QStringLiteral("Sub1: No Data Pipeline Assigned: ") +
                                            sub->Report()->Template()->GetDescription()})};
    if (c.mainAnswer != Answer::NotAsked)
        expected << ppLoadStrFmt(357, {c.named ? file : ppLoadStr(571)});
    EXPECT_EQ(asked, expected);
    // The test never makes this file itself, so its existence shows that the save really wrote it.
    EXPECT_EQ(QFile::exists(file), c.saved);
    EXPECT_EQ(runner.fileDialogs, c.named ? 0 : 1);
    EXPECT_EQ(closed, c.closes);
    if (c.saved) {
        EXPECT_FALSE(report->Modified()) << "a saved report is no longer changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Designer, DesignerClose, ::testing::ValuesIn(kCloses),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(DesignerLife, ClosingIsRefusedWithoutAMessageWhileTheReportPrints)
{
    TppDesignerWindow *window = designer->DesignerWindow();
    report->SetPrinting(true);
    EXPECT_FALSE(window->CanCloseDesigner());
    report->SetPrinting(false);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(window->CanCloseDesigner());
}

// ---- pages and the preview --------------------------------------------------------------------------

struct PreviewCase
{
    const char *name;
    PrintFailure failure;
    bool shown; // the Preview page stays
    bool message;
};

// Each row says where a print attempt ends: without an error the window stays on the Preview page,
// and with any error it returns to the design. Only an abort does so without a message.
const PreviewCase kPreviews[] = {
    {"Prints", PrintFailure::None, true, false},
    {"DataError", PrintFailure::Data, false, true},
    {"PrintError", PrintFailure::Print, false, true},
    {"CodeError", PrintFailure::Code, false, true},
    // Any other failure is handled the same way, so the window never stays half in preview.
    {"OtherError", PrintFailure::Other, false, true},
    {"Abort_Silent", PrintFailure::Abort, false, false},
};

class DesignerPreview : public DesignerFixture, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(DesignerPreview, EnteringThePagePrintsAndAFailureGoesBackToTheDesign)
{
    const PreviewCase &c = GetParam();
    report->failure = c.failure;
    TppDesignerWindow *window = designer->DesignerWindow();
    QStringList changes;
    window->OnTabChanged.bind([&](vcl::Object *) { changes << QString::number(window->ActivePage()); });
    // Changing the index fires the page control's change signal, so the window reacts as it does
    // to the user and not through ChangePage.
    window->PageControl()->setCurrentIndex(1); // as a click on the tab
    EXPECT_EQ(report->prints, 1);
    // Page, preview state, report state and menu items all have to follow the same outcome, so
    // that a failed print leaves none of them behind. Saving stays possible on both pages.
    EXPECT_EQ(window->ActivePage(), c.shown ? 1 : 0);
    EXPECT_EQ(window->HasState(ppdsPreviewing), c.shown);
    EXPECT_EQ(bool(report->State() & ppcsDesignerActive), c.shown);
    EXPECT_EQ(window->MenuItem(QStringLiteral("mniEdit"))->isEnabled(), !c.shown);
    EXPECT_EQ(window->MenuItem(QStringLiteral("mniFileOpen"))->isEnabled(), !c.shown);
    EXPECT_TRUE(window->MenuItem(QStringLiteral("mniFileSave"))->isEnabled());
    EXPECT_EQ(messages.size(), c.message ? 1 : 0) << messages.join(u'|').toStdString();
    if (c.message) {
        EXPECT_EQ(messageTypes.first(), vcl::mtError);
    }
    if (!c.shown) {
        // The last element of an empty list must not be read, so the list is checked first with an
        // assertion that ends the test.
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last(), QStringLiteral("0")) << "the Design page is entered again";
    }
    // In the failure rows the window is on this page already, so there the call also checks that
    // asking for the current page changes nothing.
    window->ChangePage(0);
    EXPECT_EQ(window->ActivePage(), 0);
    EXPECT_FALSE(window->HasState(ppdsPreviewing));
    EXPECT_TRUE(window->MenuItem(QStringLiteral("mniReport"))->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Designer, DesignerPreview, ::testing::ValuesIn(kPreviews),
                         [](const auto &i) { return std::string(i.param.name); });

/// A preview that records the steps the window asks of it.
class RecordingPreview : public TppDesignerPreview
{
public:
    RecordingPreview(QWidget *, QStringList &aLog) : m_log(aLog) {}
    void SetReport(TppCustomReport *aReport) override { m_log << (aReport ? QStringLiteral("report") : QStringLiteral("none")); }
    void BeginPreview() override { m_log << QStringLiteral("begin"); }
    void EndPreview() override { m_log << QStringLiteral("end"); }
    // Reported busy from the start, so that leaving the page has a running job to cancel; without
    // one the log could not show the order of cancel and end.
    bool Busy() const override { return busy; }
    void Cancel() override { m_log << QStringLiteral("cancel"); }
    bool busy = true;

private:
    // Refers to the test's own log, so the window holding this preview has to go before the log
    // does. The test frees the window itself as its last step.
    QStringList &m_log;
};

TEST_F(DesignerReports, ThePreviewSeesTheReportOnlyWhileItCanBeShown)
{
    QStringList log;
    QStatusBar *statusBar = nullptr;
    // The factory is in place only while this one window is made and is taken out right after it,
    // since it refers to local variables and must not serve later windows.
    ppSetDesignerPreviewFactory([&](QWidget *aPage, QStatusBar *aStatusBar) {
        statusBar = aStatusBar;
        return std::make_unique<RecordingPreview>(aPage, log);
    });
    TppDesignerWindow *window = designer->DesignerWindow();
    ppSetDesignerPreviewFactory(nullptr);
    EXPECT_EQ(statusBar, window->StatusBar());
    EXPECT_EQ(log.last(), QStringLiteral("report")) << "the viewer gets the attached report";
    log.clear();
    window->ChangePage(1);
    // The report is handed over again before the preview begins, so the viewer works on the
    // current one.
    EXPECT_EQ(log, (QStringList{QStringLiteral("report"), QStringLiteral("begin")}));
    log.clear();
    window->ChangePage(0);
    EXPECT_EQ(log, (QStringList{QStringLiteral("cancel"), QStringLiteral("end")})) << "a running job is cancelled first";
    log.clear();
    window->SetTabsVisible(false);
    EXPECT_EQ(log, QStringList{QStringLiteral("none")}) << "with hidden tabs on the Design page no preview can start";
    EXPECT_TRUE(window->PageControl()->tabBar()->isHidden());
    log.clear();
    window->free();
    EXPECT_EQ(log, QStringList{QStringLiteral("none")}) << "the window lets go of the report when it goes";
}

TEST_F(DesignerReports, OnTabChangeMayRefuseThePreview)
{
    // The handler is given the caption of the page about to open and refuses that one only. A
    // refused change must leave the Design page active and must not start a print.
    designer->OnTabChange.bind([](vcl::Object *, const QString &aNewTab, bool &aAllow) {
        aAllow = aNewTab != QStringLiteral("预览");
    });
    TppDesignerWindow *window = designer->DesignerWindow();
    window->PageControl()->setCurrentIndex(1);
    EXPECT_EQ(window->ActivePage(), 0);
    EXPECT_EQ(report->prints, 0);
}

TEST_F(DesignerReports, ACurrentReportMadeWhilePreviewingReturnsToTheDesign)
{
    report->CreateDefaultBands();
    TppSubReport *sub = subReport(report->GetDetailBand(), QStringLiteral("Sub1"));
    TppDesignerWindow *window = designer->DesignerWindow();
    window->ChangePage(1);
    ASSERT_EQ(window->ActivePage(), 1);
    // The new report is set directly, without going back to the Design page first, so the window
    // has to end the preview on its own.
    window->SetCurrentReport(sub->Report());
    EXPECT_EQ(window->ActivePage(), 0);
    EXPECT_FALSE(window->HasState(ppdsPreviewing));
}

TEST_F(DesignerReports, TheStatusBarHasFivePanelsAndThePagesTheirCaptions)
{
    TppDesignerWindow *window = designer->DesignerWindow();
    EXPECT_EQ(window->PageControl()->tabText(0), QStringLiteral("设计"));
    EXPECT_EQ(window->PageControl()->tabText(1), QStringLiteral("预览"));
    ASSERT_EQ(window->StatusPanels().size(), 5);
    EXPECT_EQ(window->StatusPanels().at(0)->text(), ppLoadStr(180));
    EXPECT_EQ(window->StatusPanels().at(1)->text(), ppLoadStr(181) + QStringLiteral(": 0")) << "nothing selected";
    EXPECT_EQ(window->MenuItem(QStringLiteral("mniFile"))->text(), ppLoadStr(131));
    window->resize(800, 600);
    window->show();
    // Lets the layout requests of showing the window run, since the panel widths are correct only
    // after them.
    QCoreApplication::processEvents();
    // Four panels of 90 and a margin of 20 are taken off the bar's width: a bar 800 wide leaves
    // 800 - 360 - 20 = 420 for the first panel.
    EXPECT_EQ(window->StatusPanels().at(0)->width(), window->StatusBar()->width() - 4 * 90 - 20)
        << "the first panel takes the rest of the bar";
    window->hide();
    EXPECT_EQ(window->MenuItem(QStringLiteral("mniFileSave"))->shortcut(), QKeySequence(QKeySequence::Save));
}

TEST_F(DesignerReports, FilePrintPrintsToThePrinterWithItsDialogAndPutsBothBack)
{
    // Starts from a device other than the printer, so that both the switch and the way back can be
    // seen.
    report->SetDeviceType(QStringLiteral("Screen"));
    TppDesignerWindow *window = designer->DesignerWindow();
    window->MenuItem(QStringLiteral("mniFilePrint"))->trigger();
    // (Without the printer device in this build the report keeps the device it has.)
    const QString device = ppGetDeviceClass(QStringLiteral("Printer")) ? QStringLiteral("Printer") : QStringLiteral("Screen");
    EXPECT_EQ(report->printedTo, QStringList{device + QStringLiteral("+dialog")});
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Screen"));
    EXPECT_FALSE(report->State() & ppcsDesignerPrint);
    report->failure = PrintFailure::Print;
    // Called directly instead of through the menu action, so the exception comes straight back to
    // the test without passing through Qt's signal delivery.
    EXPECT_THROW(window->FilePrintClick(), EPrintError);
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Screen"));
    EXPECT_FALSE(report->State() & ppcsDesignerPrint) << "also when the print fails";
}

TEST_F(DesignerReports, TheDesignersTextGroupIsRegistered)
{
    EXPECT_TRUE(ppResourceManager().resourceModules().contains(QStringLiteral("fxIDE"), Qt::CaseInsensitive));
}

TEST_F(DesignerReports, HelpGoesThroughTheDesignersSettingsAndHandler)
{
    designer->SetHelpFile(QStringLiteral("mine.hlp"));
    QStringList shown;
    // The handler changes only the keyphrase, so the file shown must still be the designer's own
    // while the keyword is the handler's.
    designer->OnHelp.bind([](vcl::Object *, QString &, QString &aKeyphrase, bool &) { aKeyphrase = QStringLiteral("k"); });
    TppDesignerWindow *window = designer->DesignerWindow();
    // Takes the place of the real help viewer. Each request adds two entries, file and keyword, so
    // a count still at 2 after the second key press means that no request came.
    window->ShowHelp = [&](const QString &aFile, const QString &aKeyword) { shown << aFile << aKeyword; };
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("mine.hlp"), QStringLiteral("k")}));
    designer->SetEnableHelp(false);
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_EQ(shown.size(), 2) << "help switched off shows nothing";
}

// ---- designer messages ------------------------------------------------------------------------------

enum class Before { Plain, Previewing, Updating };

struct NotificationCase
{
    const char *name;
    uint32_t msg;
    uintptr_t wParam;
    Before before;
    bool modified;   // the current report is marked modified
    bool current;    // the main report is current afterwards
    uint32_t states; // the window's printing and updating states afterwards
};

constexpr uintptr_t kW = ppDesignerWParam;

// Most messages count only with the designer's own wParam, and the "ForeignWParam" rows send
// another value and expect no effect. Structural changes mark the report as modified, though not
// during a preview. The messages that begin an update or a load take the report off the window,
// and ending the update puts it back.
const NotificationCase kNotifications[] = {
    {"NameChange_Modifies", PPM_NAMECHANGE, kW, Before::Plain, true, true, 0},
    {"NameChange_ForeignWParam_Nothing", PPM_NAMECHANGE, 0, Before::Plain, false, true, 0},
    {"NameChange_WhilePreviewing_NotModified", PPM_NAMECHANGE, kW, Before::Previewing, false, true, 0},
    {"BandHeight_Modifies", PPM_BANDHEIGHTCHANGE, kW, Before::Plain, true, true, 0},
    {"BandHeight_ForeignWParam_Nothing", PPM_BANDHEIGHTCHANGE, 4040, Before::Plain, false, true, 0},
    {"BandRemoved_Modifies", PPM_BANDREMOVED, kW, Before::Plain, true, true, 0},
    {"BandRemoved_WhilePreviewing_Nothing", PPM_BANDREMOVED, kW, Before::Previewing, false, true, 0},
    {"ComponentAdded_Modifies", PPM_COMPONENTADDED, kW, Before::Plain, true, true, 0},
    {"Printing_On", PPM_PRINTING, kW, Before::Plain, false, true, ppdsPrinting},
    {"Printing_ForeignWParam_Nothing", PPM_PRINTING, 0, Before::Plain, false, true, 0},
    {"BeginUpdate_NoReportCurrent", PPM_BEGINUPDATE, kW, Before::Plain, false, false, ppdsUpdating},
    {"EndUpdate_ReportCurrent", PPM_ENDUPDATE, kW, Before::Updating, false, true, 0},
    {"LoadStart_NoReportCurrent", PPM_LOADSTART, kW, Before::Plain, false, false, 0},
    {"LoadStart_WhileUpdating_Kept", PPM_LOADSTART, kW, Before::Updating, false, false, ppdsUpdating},
    {"NewStart_ForeignWParam_Kept", PPM_NEWSTART, 1, Before::Plain, false, true, 0},
    {"DesignerChanging_Detaches", PPM_DESIGNERCHANGING, kW, Before::Plain, false, false, 0},
    {"SelectReportNil_Detaches", PPM_SELECTREPORT, kW, Before::Plain, false, false, 0},
};

class DesignerNotification : public DesignerFixture, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(DesignerNotification, ChangesTheWindowAsTheTableSays)
{
    const NotificationCase &c = GetParam();
    report->CreateDefaultBands();
    TppDesignerWindow *window = designer->DesignerWindow();
    if (c.before == Before::Previewing)
        window->ChangePage(1);
    // The updating state is reached by the same message that the program sends, and with it the
    // report already stops being current before the tested message arrives.
    if (c.before == Before::Updating)
        window->perform(PPM_BEGINUPDATE, kW, intptr_t(static_cast<vcl::Component *>(report)));
    // Cleared last, since making the bands, opening the window or printing for the preview may
    // have marked the report as changed.
    report->SetModified(false);
    // What the message carries: an "on" flag for printing, null for selecting no report, the first
    // band for a removal, otherwise the report. Objects are cast to the component base first,
    // because with several base classes that address can differ from the object's own, and the
    // receiver can only turn back what was put in.
    const intptr_t lParam = c.msg == PPM_PRINTING              ? 1
                            : c.msg == PPM_SELECTREPORT        ? 0
                            : c.msg == PPM_BANDREMOVED         ? intptr_t(static_cast<vcl::Component *>(report->Bands(0)))
                                                               : intptr_t(static_cast<vcl::Component *>(report));
    window->perform(c.msg, c.wParam, lParam);
    EXPECT_EQ(report->Modified(), c.modified);
    EXPECT_EQ(window->CurrentReport() == report, c.current);
    // The mask leaves out the window's other states, such as previewing, which depend on the
    // starting situation and not on the message.
    EXPECT_EQ(window->States() & (ppdsPrinting | ppdsUpdating), c.states);
}

INSTANTIATE_TEST_SUITE_P(Designer, DesignerNotification, ::testing::ValuesIn(kNotifications),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(DesignerReports, DisplayFormatsAreAskedForWhateverTheWParamAndNotForAGoneComponent)
{
    report->CreateDefaultBands();
    TstBox *item = box(report->GetDetailBand(), QStringLiteral("Box1"));
    QList<vcl::Object *> asked;
    designer->OnGetDisplayFormats.bind([&](vcl::Object *sender, vcl::StringList *aFormats) {
        asked << sender;
        aFormats->add(QStringLiteral("#,0.00"));
    });
    TppDesignerWindow *window = designer->DesignerWindow();
    // Formats are asked for on behalf of the component whose menu was opened, and here that is set
    // by hand.
    window->SetPopupComponent(item);
    auto *formats = vcl::make<vcl::StringList>();
    // The list travels in the message as an address and stays the test's own; the handler fills it
    // before perform returns.
    window->perform(PPM_GETDISPLAYFORMATS, 0, intptr_t(formats));
    EXPECT_EQ(asked, QList<vcl::Object *>{item});
    EXPECT_EQ(formats->count(), 1);
    item->free();
    // This time the wParam is the designer's own, so the missing request can only come from the
    // freed component and not from a message that was turned away.
    window->perform(PPM_GETDISPLAYFORMATS, kW, intptr_t(formats));
    EXPECT_EQ(asked.size(), 1) << "the component whose menu opened has gone";
    formats->free();
}

TEST_F(DesignerReports, APostedBandNoticeArrivesLaterAndIsDroppedWhenTheBandWent)
{
    report->CreateDefaultBands();
    TppDesignerWindow *window = designer->DesignerWindow();
    TppBand *band = report->Bands(2);
    report->SetModified(false);
    // Queued together with the band, unlike perform, which acts before it returns.
    window->postObject(PPM_BANDADDED, kW, band);
    EXPECT_FALSE(report->Modified()) << "not before the message loop runs";
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(report->Modified());

    report->SetModified(false);
    window->postObject(PPM_BANDADDED, kW, band);
    band->free();
    // Freeing the band can itself mark the report as changed. The mark is cleared again, so that
    // only the waiting notice could set it.
    report->SetModified(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(report->Modified()) << "the band went before the notice arrived";
}

TEST_F(DesignerReports, ATemplateReloadRebuildsTheDesign)
{
    report->CreateDefaultBands();
    TppDesignerWindow *window = designer->DesignerWindow();
    // The band itself survives the reload and only its design objects are taken away and made
    // again, so this pointer stays valid through both messages.
    TppBand *detail = report->GetDetailBand();
    ASSERT_NE(detail->DesignBand(), nullptr);
    window->perform(PPM_LOADSTART, kW, intptr_t(static_cast<vcl::Component *>(report)));
    EXPECT_EQ(detail->DesignBand(), nullptr) << "the design controls go while the template reads";
    window->perform(PPM_LOADEND, kW, intptr_t(static_cast<vcl::Component *>(report)));
    EXPECT_NE(detail->DesignBand(), nullptr);
    EXPECT_EQ(window->CurrentReport(), report);
}

// ---- nothing accumulates -------------------------------------------------------------------------------

TEST_F(DesignerReports, RepeatedRequestsLeaveTheWindowsWidgetsAsTheyWere)
{
    report->CreateDefaultBands();
    box(report->GetDetailBand(), QStringLiteral("Box1"));
    // One full run before counting, so that whatever the window makes once, on its first showing,
    // is already part of the number compared at the end.
    ASSERT_TRUE(runModal());
    TppDesignerWindow *window = designer->ExistingWindow();
    // Objects given to deleteLater stay children until their delete event is handled. Asking for
    // that event type explicitly removes them now, so they do not blur either count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto widgets = window->findChildren<QObject *>().size();
    // Each round opens and closes the window, enters and leaves the preview, and reloads the
    // design. Over 50 rounds even a single object left behind per round would show as 50 extra
    // children.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(runModal([](TppDesignerWindow *w) {
            w->ChangePage(1);
            w->ChangePage(0);
        }));
        // What the shell does between requests: the next row's template is loaded.
        window->perform(PPM_LOADSTART, kW, intptr_t(static_cast<vcl::Component *>(report)));
        window->perform(PPM_LOADEND, kW, intptr_t(static_cast<vcl::Component *>(report)));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChildren<QObject *>().size(), widgets);
}

} // namespace
