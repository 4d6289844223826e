// tests/platform/MessagesTest.cpp
// Window messages sent and posted, components named in posted messages that are freed before they
// arrive, and timers ticking inside the message loop.
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Timer.h"
#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// Logs every message it gets as "number:lparam" ("number:default" when it has no handler).
class LogTarget : public vcl::MessageTarget
{
public:
    LogTarget()
    {
        for (uint32_t msg : {100u, 101u, 102u})
            onMessage(msg, [this](vcl::Message &m) {
                log << QStringLiteral("%1:%2").arg(m.msg).arg(m.lParam);
                m.result = m.lParam * 2;
            });
    }
    void defaultHandler(vcl::Message &m) override { log << QStringLiteral("%1:default").arg(m.msg); }
    QStringList log;
};

TEST(MessageTarget, PerformDeliversInTheCallersStackAndAnswersTheResult)
{
    LogTarget target;
    EXPECT_EQ(target.perform(100, 0, 21), 42);
    EXPECT_EQ(target.log, (QStringList{"100:21"}));
    EXPECT_EQ(target.perform(999, 0, 1), 0);
    EXPECT_EQ(target.log, (QStringList{"100:21", "999:default"}));
}

TEST(MessageTarget, PostDeliversLaterInPostingOrder)
{
    LogTarget target;
    target.post(101, 0, 1);
    target.post(100, 0, 2);
    target.post(102, 0, 3);
    EXPECT_TRUE(target.log.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(target.log, (QStringList{"101:1", "100:2", "102:3"}));
}

TEST(MessageTarget, PostedMessagesOfAFreedTargetAreDropped)
{
    auto target = std::make_unique<LogTarget>();
    target->post(100, 0, 1);
    target.reset();
    QCoreApplication::processEvents(); // must not reach the freed target
    SUCCEED();
}

/// Which component a posted message names, and whether it must still arrive.
struct PostedObjectCase
{
    const char *name;
    bool freeFirst;
    bool arrives;
};

const PostedObjectCase kPostedObjects[] = {
    {"LiveComponentArrives", false, true},
    {"FreedComponentIsDropped", true, false},
};

class PostedObject : public ::testing::TestWithParam<PostedObjectCase> {};

TEST_P(PostedObject, ArrivesOnlyWhileTheComponentLives)
{
    LogTarget target;
    auto *component = vcl::make<vcl::Component>(nullptr);
    target.postObject(100, 0, component);
    if (GetParam().freeFirst) {
        component->free();
        // A new component may take the freed one's address: it must not be mistaken for it.
        auto *successor = vcl::make<vcl::Component>(nullptr);
        QCoreApplication::processEvents();
        successor->free();
    } else {
        QCoreApplication::processEvents();
        component->free();
    }
    EXPECT_EQ(target.log.size(), GetParam().arrives ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(MessageTarget, PostedObject, ::testing::ValuesIn(kPostedObjects),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(MessageTarget, PostedNullObjectArrivesWithLParamZero)
{
    LogTarget target;
    target.postObject(100, 0, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(target.log, (QStringList{"100:0"}));
}

/// Pumps the message loop until `done` or a second has passed.
bool pumpUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(Timer, StartsOnceAHandlerIsSetAndTicksInsideProcessMessages)
{
    auto *timer = vcl::make<vcl::Timer>(nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_TRUE(timer->enabled());
    EXPECT_FALSE(timer->isRunning());
    int ticks = 0;
    timer->setInterval(5);
    timer->setOnTimer([&ticks](vcl::Object *) { ++ticks; });
    EXPECT_TRUE(timer->isRunning());
    EXPECT_TRUE(pumpUntil([&] { return ticks >= 2; }));
    timer->setEnabled(false);
    const int stoppedAt = ticks;
    vcl::Application::processMessages();
    EXPECT_EQ(ticks, stoppedAt);
    timer->free();
}

TEST(MessageLoop, LongWorkThatProcessesMessagesGetsPostedMessagesAndTimerTicks)
{
    // Page generation calls processMessages after every band: the designer's posted messages and
    // the timers must get through while it runs.
    LogTarget target;
    auto *timer = vcl::make<vcl::Timer>(nullptr);
    timer->setInterval(1);
    int ticks = 0;
    timer->setOnTimer([&ticks](vcl::Object *) { ++ticks; });
    target.post(100, 0, 7);
    QDeadlineTimer deadline(1000);
    while ((ticks == 0 || target.log.isEmpty()) && !deadline.hasExpired()) {
        QThread::msleep(1); // a band's worth of work
        vcl::Application::processMessages();
    }
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(target.log, (QStringList{"100:7"}));
    timer->free();
}

TEST(Timer, ErrorInOnTimerIsShownAndTheTimerKeepsRunning)
{
    QStringList errors;
    vcl::Application::setExceptionPresenter([&errors](const QString &, const QString &text) { errors << text; });
    auto *timer = vcl::make<vcl::Timer>(nullptr);
    timer->setInterval(5);
    int ticks = 0;
    timer->setOnTimer([&ticks](vcl::Object *) {
        ++ticks;
        throw vcl::EInvalidOperation(QStringLiteral("tick failed"));
    });
    EXPECT_TRUE(pumpUntil([&] { return ticks >= 2; }));
    EXPECT_EQ(errors.value(0), QStringLiteral("tick failed."));
    timer->free();
    vcl::Application::setExceptionPresenter(nullptr);
}

TEST(Timer, HandlerMayFreeItsOwnTimer)
{
    auto *owner = vcl::make<vcl::Component>(nullptr);
    auto *timer = vcl::make<vcl::Timer>(owner);
    timer->setInterval(5);
    bool fired = false;
    timer->setOnTimer([&fired, &owner](vcl::Object *) {
        fired = true;
        vcl::freeAndNil(owner);
    });
    EXPECT_TRUE(pumpUntil([&] { return fired; }));
    vcl::Application::processMessages(); // the Qt timer goes now; nothing else may run
    EXPECT_EQ(owner, nullptr);
}

} // namespace
