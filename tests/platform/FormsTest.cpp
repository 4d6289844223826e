// tests/platform/FormsTest.cpp
// Forms: the modal loop driven by ModalResult, the order of the form events around it, errors raised
// inside the loop, and the screen cursor.
#include "platform/vcl/Application.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// What a row sets up on the form before showModal, and what it expects.
struct ModalCase
{
    const char *name;
    // Runs after the test has bound its logging handlers and before showModal. Binding an event
    // here replaces the logging handler, so a row that does so must write the log entry itself.
    // The log outlives the form, so handlers may hold it by reference.
    std::function<void(vcl::Form *form, QStringList &log)> arrange;
    int result;
    QStringList log;
    // Texts that reach the exception presenter, in order.
    QStringList errors;
};

// Gives a row something that acts from inside the modal loop. The timer has the form as its owner
// and must keep firing, because the rows that refuse to close need a second tick.
vcl::Timer *tickingTimer(vcl::Form *form, std::function<void()> onTick)
{
    auto *timer = vcl::make<vcl::Timer>(form);
    timer->setInterval(10);
    timer->setOnTimer([onTick](vcl::Object *) { onTick(); });
    return timer;
}

const ModalCase kModalCases[] = {
    {"ButtonClickEndsTheLoop",
     [](vcl::Form *form, QStringList &log) {
         auto *ok = new QPushButton(QStringLiteral("OK"), form);
         form->setButtonModalResult(ok, vcl::mrOk);
         // The click happens in the activation handler, thus after showModal has begun, and the
         // button's modal result is what ends the loop.
         form->OnActivate.bind([ok, &log](vcl::Object *) {
             log << "activate";
             ok->click();
         });
     },
     vcl::mrOk, {"show", "activate", "closequery", "close"}, {}},
    {"EscapeClicksTheCancelButton",
     [](vcl::Form *form, QStringList &log) {
         auto *cancel = new QPushButton(QStringLiteral("Cancel"), form);
         form->setButtonModalResult(cancel, vcl::mrCancel);
         form->OnActivate.bind([form, &log](vcl::Object *) {
             log << "activate";
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // sendEvent delivers the key to the form at once, so the row does not depend on which
             // widget has the keyboard focus.
             QCoreApplication::sendEvent(form, &escape);
         });
     },
     vcl::mrCancel, {"show", "activate", "closequery", "close"}, {}},
    {"TimerEndsTheLoop",
     [](vcl::Form *form, QStringList &log) {
         tickingTimer(form, [form, &log] {
             log << "tick";
             form->setModalResult(vcl::mrIgnore);
         });
     },
     vcl::mrIgnore, {"show", "activate", "tick", "closequery", "close"}, {}},
    {"RefusedCloseQueryKeepsTheLoopRunning",
     [](vcl::Form *form, QStringList &log) {
         tickingTimer(form, [form, &log] {
             log << "tick";
             form->setModalResult(vcl::mrAll);
         });
         // Held by shared pointer because the handler outlives this function.
         auto refusals = std::make_shared<int>(1);
         form->OnCloseQuery.bind([refusals, &log](vcl::Object *, bool &canClose) {
             // The counter starts at 1. The first query sees 1, refuses and leaves 0; the second
             // sees 0 and allows. A refused query never gets as far as OnClose, hence no close
             // entry between the two ticks.
             canClose = (*refusals)-- <= 0;
             log << (canClose ? "closequery" : "closequery refused");
         });
     },
     vcl::mrAll, {"show", "activate", "tick", "closequery refused", "tick", "closequery", "close"}, {}},
    {"CloseActionNoneKeepsTheLoopRunning",
     [](vcl::Form *form, QStringList &log) {
         tickingTimer(form, [form, &log] {
             log << "tick";
             form->setModalResult(vcl::mrOk);
         });
         auto keepOpen = std::make_shared<bool>(true);
         form->OnClose.bind([keepOpen, &log](vcl::Object *, vcl::CloseAction &action) {
             log << (*keepOpen ? "close kept open" : "close");
             // The first close sets caNone and clears the flag, so the second keeps the action it
             // was given and the form closes. The whole sequence starts over in between, which is
             // why closequery appears twice in the expected log.
             if (*keepOpen)
                 action = vcl::caNone;
             *keepOpen = false;
         });
     },
     vcl::mrOk, {"show", "activate", "tick", "closequery", "close kept open", "tick", "closequery", "close"}, {}},
    {"ErrorInOnActivateIsShownAndTheTimerStillEndsTheLoop",
     [](vcl::Form *form, QStringList &log) {
         form->OnActivate.bind([&log](vcl::Object *) {
             log << "activate";
             // Thrown without a full stop, while the expected error ends with one: the text is
             // completed on its way to the presenter. The timer below then has to end the loop,
             // which shows that the error did not.
             throw vcl::EInvalidOperation(QStringLiteral("The printer went away"));
         });
         tickingTimer(form, [form, &log] {
             log << "tick";
             form->setModalResult(vcl::mrOk);
         });
     },
     vcl::mrOk, {"show", "activate", "tick", "closequery", "close"}, {"The printer went away."}},
};

class ShowModal : public ::testing::TestWithParam<ModalCase>
{
protected:
    void SetUp() override
    {
        // Collects error texts instead of showing them. The presenter is global and captures this
        // fixture, so TearDown must remove it before the fixture is destroyed.
        vcl::Application::setExceptionPresenter([this](const QString &, const QString &text) { errors << text; });
    }
    void TearDown() override { vcl::Application::setExceptionPresenter(nullptr); }
    QStringList errors;
};

TEST_P(ShowModal, EndsWhenModalResultIsSetAndAllowed)
{
    const ModalCase &c = GetParam();
    QStringList log;
    auto *form = vcl::make<vcl::Form>(nullptr);
    form->OnShow.bind([&log](vcl::Object *) { log << "show"; });
    form->OnActivate.bind([&log](vcl::Object *) { log << "activate"; });
    form->OnCloseQuery.bind([&log](vcl::Object *, bool &) { log << "closequery"; });
    form->OnClose.bind([&log](vcl::Object *, vcl::CloseAction &) { log << "close"; });
    // Must come after the default handlers are bound, or they would overwrite those of the row.
    c.arrange(form, log);
    // A loop that never ends would hang the test run: give up after five seconds.
    QTimer::singleShot(5000, form, [form] { form->setModalResult(-1); });

    const int result = form->showModal();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(errors, c.errors);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    // The form has no owner, so the test releases it, and only after its state has been read.
    // Destroying it also cancels the five-second timer, whose context object it is.
    form->free();
}

INSTANTIATE_TEST_SUITE_P(Form, ShowModal, ::testing::ValuesIn(kModalCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Form, ShowModalOfAVisibleFormIsRefused)
{
    auto *form = vcl::make<vcl::Form>(nullptr);
    form->showForm();
    EXPECT_THROW(form->showModal(), vcl::EInvalidOperation);
    form->free();
}

TEST(Form, CloseActionFreeReleasesTheFormAfterTheLoop)
{
    auto *form = vcl::make<vcl::Form>(nullptr);
    // Taken while the form exists. Together with the address it identifies this one form, so the
    // check after the release need not touch the object.
    const uint64_t serial = form->serial();
    form->OnActivate.bind([form](vcl::Object *) { form->setModalResult(vcl::mrOk); });
    form->OnClose.bind([](vcl::Object *, vcl::CloseAction &action) { action = vcl::caFree; });

    EXPECT_EQ(form->showModal(), vcl::mrOk);
    // Released, not freed at once: the caller may still read the form's state.
    EXPECT_TRUE(vcl::Component::isAlive(form, serial));
    // Runs the queued release. The test calls no free() itself, as caFree has already given the
    // form up.
    QCoreApplication::processEvents();
    EXPECT_FALSE(vcl::Component::isAlive(form, serial));
}

TEST(Form, FirstActivationComesAfterShowThroughTheQueue)
{
    QStringList log;
    auto *form = vcl::make<vcl::Form>(nullptr);
    form->OnShow.bind([&log](vcl::Object *) { log << "show"; });
    form->OnActivate.bind([&log](vcl::Object *) { log << "activate"; });
    form->showForm();
    log << "shown";
    QCoreApplication::processEvents();
    // A second activation event of the window system while still active is not a new activation.
    QEvent activate(QEvent::WindowActivate);
    // Sent directly, so the handler would have run by the next line. The log must still hold a
    // single activate.
    QCoreApplication::sendEvent(form, &activate);
    EXPECT_EQ(log, (QStringList{"show", "shown", "activate"}));
    // Only after losing the activation does the same event count as a new one.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(form, &deactivate);
    QCoreApplication::sendEvent(form, &activate);
    EXPECT_EQ(log, (QStringList{"show", "shown", "activate", "activate"}));
    form->free();
}

TEST(Form, ScreenCenterCutsFractionsOff)
{
    auto *form = vcl::make<vcl::Form>(nullptr);
    // Odd sizes leave a half pixel on a screen with even sides: at 1920 by 1080 the position is
    // 809.5, 439.5 and must become 809, 439.
    form->resize(301, 201);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->screenCenter(), QPoint(int((screen.width() - 301) / 2.0), int((screen.height() - 201) / 2.0)));
    form->free();
}

class ScreenCursor : public ::testing::Test
{
protected:
    // The override cursor belongs to the application, so one left behind would leak into later
    // tests.
    void TearDown() override { vcl::Screen::setCursor(vcl::crDefault); }
    static Qt::CursorShape shown()
    {
        const QCursor *c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::BitmapCursor; // BitmapCursor stands for "no override"
    }
};

TEST_F(ScreenCursor, RememberedCursorIsRestored)
{
    vcl::Screen::setCursor(vcl::crSizeNS);
    // Saves the logical cursor and not the Qt shape, the way a caller does around a long
    // operation.
    const vcl::TCursor saved = vcl::Screen::cursor();
    vcl::Screen::setCursor(vcl::crHourGlass);
    EXPECT_EQ(shown(), Qt::WaitCursor);
    vcl::Screen::setCursor(saved);
    EXPECT_EQ(shown(), Qt::SizeVerCursor);
    EXPECT_EQ(vcl::Screen::cursor(), vcl::crSizeNS);
}

TEST_F(ScreenCursor, DefaultClearsEveryOverride)
{
    vcl::Screen::setCursor(vcl::crHourGlass);
    // Put on Qt's override stack behind the back of vcl::Screen. Going to the default has to
    // remove this one as well as the hourglass below it.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    vcl::Screen::setCursor(vcl::crDefault);
    EXPECT_EQ(shown(), Qt::BitmapCursor);
    // Setting the hourglass after that shows it again, with one override only.
    vcl::Screen::setCursor(vcl::crHourGlass);
    // Takes exactly one entry off the stack. If setting the hourglass had pushed two, a shape
    // would still be shown.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(shown(), Qt::BitmapCursor);
}

} // namespace
