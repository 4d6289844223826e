// tests/core/ppFormsTest.cpp
// Dialog forms: the form-class registry, the cancel dialog's modal protocol the print runs inside,
// the destroy hooks, the warning that keeps a dialog open, and the up-down control's range.
#include "core/ppForms.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Timer.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

class TTestPrintDialog : public TppCustomPrintDialog
{
    VCL_CLASS(TTestPrintDialog, TppCustomPrintDialog)
public:
    void Init() override {}
};

// A second concrete class for the same abstract dialog, so a test can tell which registration is
// in force.
class TTestPrintDialog2 : public TppCustomPrintDialog
{
    VCL_CLASS(TTestPrintDialog2, TppCustomPrintDialog)
public:
    void Init() override {}
};

// Records the progress texts in the order the base class reports them.
class TTestCancelDialog : public TppCustomCancelDialog
{
    VCL_CLASS(TTestCancelDialog, TppCustomCancelDialog)
public:
    // The text is read back through PrintProgress(), so the base class must store the new value
    // before it calls this method.
    void PrintProgressChanged() override { progress << PrintProgress(); }
    QStringList progress;
};

} // namespace

VCL_DEFINE_CLASS(TTestPrintDialog)
VCL_DEFINE_CLASS(TTestPrintDialog2)
VCL_DEFINE_CLASS(TTestCancelDialog)

namespace {

class FormClassRegistry : public ::testing::Test
{
protected:
    // Registrations outlive a single test, so both abstract classes are cleared after each one,
    // whether or not the test registered them. Unregistering an unknown class does nothing.
    void TearDown() override
    {
        ppUnRegisterFormClass(&TppCustomPrintDialog::staticClassInfo());
        ppUnRegisterFormClass(&TppCustomCancelDialog::staticClassInfo());
    }
};

TEST_F(FormClassRegistry, NeverRegisteredAnswersNull)
{
    // Nothing in these tests registers a form for this class, so it stands for the unregistered
    // case: both the lookup and the creation answer null instead of failing.
    EXPECT_EQ(ppGetFormClass(TppCustomCalcDialog::staticClassInfo()), nullptr);
    EXPECT_EQ(ppMakeForm<TppCustomCalcDialog>(nullptr), nullptr);
    ppUnRegisterFormClass(&TppCustomCalcDialog::staticClassInfo()); // nothing to forget
    ppUnRegisterFormClass(nullptr);
}

TEST_F(FormClassRegistry, RegisteredFormIsMadeThroughItsAbstractClass)
{
    // The abstract class is the key and the concrete class is what gets created for it.
    ppRegisterFormClass(TppCustomPrintDialog::staticClassInfo(), TTestPrintDialog::staticClassInfo());
    EXPECT_EQ(ppGetFormClass(TppCustomPrintDialog::staticClassInfo()), &TTestPrintDialog::staticClassInfo());
    // Registering a form also enters its class in the general class registry, where the lookup
    // ignores case.
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("ttestprintdialog")), &TTestPrintDialog::staticClassInfo());
    TppCustomPrintDialog *dialog = ppMakeForm<TppCustomPrintDialog>(nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->className(), QStringLiteral("TTestPrintDialog"));
    // The dialog was made without an owner, so the test has to free it.
    dialog->free();
}

TEST_F(FormClassRegistry, SecondRegistrationReplacesTheFirst)
{
    ppRegisterFormClass(TppCustomPrintDialog::staticClassInfo(), TTestPrintDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomPrintDialog::staticClassInfo(), TTestPrintDialog2::staticClassInfo());
    EXPECT_EQ(ppGetFormClass(TppCustomPrintDialog::staticClassInfo()), &TTestPrintDialog2::staticClassInfo());
    // Replacing a form also takes the old class out of the general class registry, so it can no
    // longer be found by name.
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TTestPrintDialog")), nullptr);
    EXPECT_NE(vcl::ClassRegistry::getClass(QStringLiteral("TTestPrintDialog2")), nullptr);
}

TEST_F(FormClassRegistry, UnregisteredAnswersNullAgain)
{
    ppRegisterFormClass(TppCustomPrintDialog::staticClassInfo(), TTestPrintDialog::staticClassInfo());
    ppRegisterFormClass(TppCustomCancelDialog::staticClassInfo(), TTestCancelDialog::staticClassInfo());
    // Removal touches one key: the print dialog disappears from both registries while the cancel
    // dialog stays registered.
    ppUnRegisterFormClass(&TppCustomPrintDialog::staticClassInfo());
    EXPECT_EQ(ppGetFormClass(TppCustomPrintDialog::staticClassInfo()), nullptr);
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TTestPrintDialog")), nullptr);
    EXPECT_EQ(ppGetFormClass(TppCustomCancelDialog::staticClassInfo()), &TTestCancelDialog::staticClassInfo());
}

// ---- the cancel dialog's modal protocol

/// What the print inside the dialog's activation does.
struct CancelCase
{
    const char *name;
    // Called from the dialog's activation hook, while the modal loop is running. It writes to the
    // log what it could observe there.
    std::function<void(TppCustomCancelDialog *dialog, QStringList &log)> print;
    QStringList log;
    // The error texts expected at the exception presenter, empty when the print succeeds.
    QStringList errors;
};

// Each entry gives a print action, the log it must leave and the errors that must be presented.
// The closing behaviour is the same for all four and is checked in the test body.
const CancelCase kCancelCases[] = {
    {"PrintRunsInsideTheShownModalDialog",
     [](TppCustomCancelDialog *dialog, QStringList &log) {
         log << QStringLiteral("print visible=%1 modal=%2").arg(dialog->isVisible()).arg(dialog->isModal());
         dialog->SetPrintProgress(QStringLiteral("Page 1"));
         // Asks for the end of the modal loop from inside the activation. The loop returns mrOk
         // after this, once the print has finished.
         dialog->CloseModal();
     },
     {"print visible=1 modal=1"}, {}},
    {"MessagesProcessedDuringThePrintDoNotEndTheLoop",
     [](TppCustomCancelDialog *dialog, QStringList &log) {
         // The timer is still off: pumping messages while pages are made must not close the dialog.
         for (int i = 0; i < 3; ++i) {
             // The empty single-shot below queues an event, so the second and third rounds have
             // something to process.
             vcl::Application::processMessages();
             QTimer::singleShot(0, [] {});
         }
         // A modal result of 0 shows that none of the three rounds has ended the dialog.
         log << QStringLiteral("pages result=%1").arg(dialog->modalResult());
         dialog->CloseModal();
     },
     {"pages result=0"}, {}},
    {"ReactivationDuringThePrintStartsNoSecondPrint",
     [](TppCustomCancelDialog *dialog, QStringList &log) {
         log << "print";
         // A message box shown by the print takes the activation away and gives it back.
         QEvent deactivate(QEvent::WindowDeactivate);
         QEvent activate(QEvent::WindowActivate);
         // sendEvent delivers at once, so the dialog sees both activation changes while its first
         // print is still running. A second print would add another "print" to the log.
         QCoreApplication::sendEvent(dialog, &deactivate);
         QCoreApplication::sendEvent(dialog, &activate);
         vcl::Application::processMessages();
         dialog->CloseModal();
     },
     {"print"}, {}},
    {"ErrorInThePrintStillClosesTheDialog",
     [](TppCustomCancelDialog *, QStringList &log) {
         log << "print";
         // This action throws without calling CloseModal, so the dialog has to end its own loop.
         // The presented text gains a full stop, hence "Printer out of paper." in the expected
         // errors.
         throw vcl::EInvalidOperation(QStringLiteral("Printer out of paper"));
     },
     {"print"}, {"Printer out of paper."}},
};

// Collects what the application would show for an exception, so an error neither opens a box nor
// gets lost.
class CancelDialog : public ::testing::TestWithParam<CancelCase>
{
protected:
    void SetUp() override
    {
        // The presenter captures this fixture, so TearDown must take it away before the fixture is
        // destroyed.
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &text) { errors << text; });
    }
    void TearDown() override { vcl::Application::setExceptionPresenter(nullptr); }
    QStringList errors;
};

TEST_P(CancelDialog, ModalLoopEndsThroughTheTimerAfterThePrint)
{
    auto *dialog = vcl::make<TTestCancelDialog>(nullptr);
    QStringList log;
    const CancelCase &c = GetParam();
    // The hook must be set before the dialog is shown, since activation starts the print.
    // Capturing by reference is enough because the modal loop returns before the locals go out of
    // scope.
    dialog->ActivateHook = [&log, &c](TppForm *form) { c.print(static_cast<TppCustomCancelDialog *>(form), log); };
    EXPECT_EQ(dialog->CloseTimer()->interval(), 10);
    // The close timer is off until the print is over; running earlier, it could close the dialog
    // whenever the print processes messages.
    EXPECT_FALSE(dialog->CloseTimer()->isRunning());
    // A loop that never ends would hang the run: give up after five seconds.
    QTimer::singleShot(5000, dialog, [dialog] { dialog->setModalResult(-1); });

    // The result also tells the two ways out apart: the normal end gives mrOk, while the
    // five-second fallback sets -1 and fails this line.
    EXPECT_EQ(dialog->ShowModalLoop(), vcl::mrOk);

    EXPECT_EQ(log, c.log);
    EXPECT_EQ(errors, c.errors);
    // Modal() still answers true after the loop has ended, although the dialog is hidden by then.
    EXPECT_TRUE(dialog->Modal());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->CloseTimer()->isRunning());
    dialog->free();
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(ppForms, CancelDialog, ::testing::ValuesIn(kCancelCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(CancelDialogProgress, ProgressTextReachesTheConcreteForm)
{
    auto *dialog = vcl::make<TTestCancelDialog>(nullptr);
    // The dialog is never shown here: progress is passed on directly, with one notification for
    // each text set.
    dialog->SetPrintProgress(QStringLiteral("Page 1"));
    dialog->SetPrintProgress(QStringLiteral("Page 2"));
    EXPECT_EQ(dialog->progress, (QStringList{"Page 1", "Page 2"}));
    dialog->free();
}

// ---- TppForm

TEST(ppForm, DestroyFiresTheClosedHookBeforeTheDestroyedHook)
{
    QStringList log;
    auto *form = vcl::make<TppForm>(nullptr);
    // Reading the language index inside the hook shows that the form's own state is still usable
    // when the closed hook runs.
    form->CloseHook = [&log](TppForm *f) { log << "closed " + QString::number(f->LanguageIndex()); };
    form->DestroyHook = [&log](TppForm *) { log << "destroyed"; };
    form->SetLanguageIndex(3);
    form->free();
    EXPECT_EQ(log, (QStringList{"closed 3", "destroyed"}));
}

TEST(ppForm, ShowWarningKeepsTheDialogOpenAndShowsAWarning)
{
    QList<vcl::MessageRequest> boxes;
    // The presenter replaces the real message box: it keeps the request and answers OK, so the
    // test doesn't wait for a user.
    vcl::setMessagePresenter([&boxes](const vcl::MessageRequest &r) {
        boxes << r;
        return int(vcl::mrOk);
    });
    auto *form = vcl::make<TppForm>(nullptr);
    // The result starts as mrOk, as if OK had been pressed, so that the reset to mrNone can be
    // seen. A modal result other than mrNone would close the dialog.
    form->setModalResult(vcl::mrOk);
    form->ShowWarning(QStringLiteral("Enter a page number."));
    // The presenter refers to the local list, so it is removed before that list goes out of scope.
    vcl::setMessagePresenter(nullptr);
    EXPECT_EQ(form->modalResult(), vcl::mrNone);
    // Stops the test if no box was recorded, since the lines below read the first element.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].type, vcl::mtWarning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Enter a page number."));
    EXPECT_EQ(boxes[0].captions, (QStringList{"OK"}));
    form->free();
}

TEST(ppForm, ExitActiveEditTakesTheValueBeingTyped)
{
    auto *form = vcl::make<TppForm>(nullptr);
    auto *edit = new QLineEdit(form);
    QString taken;
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { taken = edit->text(); });
    form->showForm();
    form->activateWindow();
    edit->setFocus();
    QCoreApplication::processEvents();
    // ExitActiveEdit works on the focused control, so without focus the test would prove nothing
    // and is skipped.
    if (QApplication::focusWidget() != edit)
        GTEST_SKIP() << "the window system gives no focus here";
    // setText does not emit editingFinished, so a value in `taken` can only come from leaving the
    // edit.
    edit->setText(QStringLiteral("12"));
    form->ExitActiveEdit();
    EXPECT_EQ(taken, QStringLiteral("12"));
    form->free();
}

TEST(ppUpDown, LowestPositionIsMinus100)
{
    QWidget parent;
    auto *edit = new QLineEdit(&parent);
    edit->setGeometry(10, 20, 100, 24);
    TppUpDown *upDown = TppUpDown::CreateForEdit(edit);
    // The control sits inside the right end of the edit with a margin of 2. The edit ends at 10 +
    // 100 = 110, so a control 16 wide would start at 92; its top is 20 + 2 = 22 and its height 24
    // - 4 = 20.
    EXPECT_EQ(upDown->geometry(), QRect(10 + 100 - upDown->width() - 2, 22, upDown->width(), 20));
    upDown->SetPosition(-100);
    EXPECT_EQ(upDown->Position(), -100);
    // A position below the range is clamped rather than refused: -101 becomes -100, and the edit
    // shows the clamped number.
    upDown->SetPosition(-101);
    EXPECT_EQ(upDown->Position(), -100);
    EXPECT_EQ(edit->text(), QStringLiteral("-100"));
}

} // namespace
