// tests/core/ppUtils_RegListTest.cpp
// Registration lists announce registrations and removals to their subscribers, in joining order.
#include "core/ppUtils.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The list's own onChange handler and those of the subscribers write to the same log, so a test
// can compare the order between them as well as who was called.
class RegListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = vcl::make<TppRegList>();
        list->onChange.bind([this](vcl::Object *) { calls << "list"; });
        for (const char *name : {"first", "second"}) {
            auto *s = vcl::make<TppRegListSubscriber>();
            // The name is captured by copy because the loop variable changes; it points to a
            // literal, which outlives the handler.
            s->onChange.bind([this, name](vcl::Object *) { calls << name; });
            subscribers << s;
        }
    }
    void TearDown() override
    {
        // The list goes first, while the subscribers it may still refer to exist.
        list->free();
        for (TppRegListSubscriber *s : subscribers)
            s->free();
    }
    TppRegList *list = nullptr;
    QList<TppRegListSubscriber *> subscribers;
    QStringList calls;
};

TEST_F(RegListFixture, RegistrationsAndRemovalsReachEverySubscriberInJoiningOrder)
{
    // Joined in reverse of their creation, so the expected order can only come from joining.
    list->addSubscriber(subscribers[1]);
    list->addSubscriber(subscribers[0]);
    list->addSubscriber(subscribers[1]); // joins once
    list->addObject("TppLabel", nullptr);
    EXPECT_EQ(calls, QStringList({"list", "second", "first"}));

    calls.clear();
    list->removeSubscriber(subscribers[1]);
    list->deleteAt(0);
    EXPECT_EQ(calls, QStringList({"list", "first"}));

    calls.clear();
    // With no subscribers left, the list's own handler still runs for both changes below.
    list->removeSubscriber(subscribers[0]);
    list->removeSubscriber(subscribers[0]); // not subscribed: nothing
    EXPECT_EQ(list->subscriberCount(), 0);
    list->addObject("TppShape", nullptr);
    list->deleteAt(0);
    EXPECT_EQ(calls, QStringList({"list", "list"}));
}

// Each of the three calls fires the list's own onChange once, but the subscriber hears nothing.
// Announcements are tied to addObject and deleteAt, not to changes in general.
TEST_F(RegListFixture, OtherChangesAreNotAnnounced)
{
    list->addSubscriber(subscribers[0]);
    list->add("plain");
    list->insert(0, "inserted");
    list->clear();
    EXPECT_EQ(calls, QStringList({"list", "list", "list"}));
}

// The first subscriber removes the second during the announcement. The list must therefore cope
// with its subscribers changing while it calls them, and must not call one that has just left.
TEST_F(RegListFixture, ASubscriberLeavingWhileToldStopsBeingTold)
{
    list->addSubscriber(subscribers[0]);
    list->addSubscriber(subscribers[1]);
    // This handler takes the place of the one bound in SetUp, so "first" is logged once.
    subscribers[0]->onChange.bind([this](vcl::Object *) {
        calls << "first";
        list->removeSubscriber(subscribers[1]);
    });
    list->addObject("TppLabel", nullptr);
    EXPECT_EQ(calls, QStringList({"list", "first"}));
}

} // namespace
