// tests/core/ppCommTest.cpp
// The communicator: notify links, event delivery order and what receivers may do while they are
// told, the state word, user names and owner changes.
#include "core/ppComm.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A report object that publishes UserName, as the printable components do.
class TppTestLabel : public TppCommunicator
{
    VCL_CLASS(TppTestLabel, TppCommunicator)
public:
    // Publishing UserName is what sets this class apart from TTestListener: after loading, the
    // default user name is given to classes that publish the property and to no others.
    static void describe(vcl::ClassBuilder<TppTestLabel> &b)
    {
        b.prop("UserName", &TppCommunicator::GetUserName, &TppCommunicator::SetUserName);
    }
    // Keeps the mask exactly as it was passed, so a test can see both how often the state changed
    // and what each call reported.
    void StateChange(uint16_t aStates) override { stateChanges.append(aStates); }
    QList<uint16_t> stateChanges;
};
VCL_DEFINE_CLASS(TppTestLabel)

/// A subscriber that records what it is told, optionally with a sort key like a variable's.
class TTestListener : public TppCommunicator
{
    VCL_CLASS(TTestListener, TppCommunicator)
public:
    // An empty key, the default, means the listener has no place of its own in the order; the
    // delivery table shows what then happens.
    QString GetNotifySortKey() const override { return sortKey; }
    QString sortKey;
};
VCL_DEFINE_CLASS(TTestListener)

QString key(int bandOrder, int calcOrder) { return QString::asprintf("%8d%8d", bandOrder, calcOrder); }

// Holds one sender and any number of named listeners, all owned by one form. A test makes
// listeners, may plant a reaction for some of them by name, then lets the sender send and compares
// the log with the expected order of names. A planted reaction runs while the sending is still
// under way, which is how the tests free or unsubscribe receivers in mid-walk.
class CommFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        sender = vcl::make<TppTestLabel>(form);
        sender->setName("Sender");
    }
    // Freeing the form frees what is still owned by it. Objects a test freed earlier have already
    // left the form, so they are not freed twice.
    void TearDown() override { form->free(); }

    /// A listener named `name` that wants event 21 and logs it; subscribed to the sender.
    TTestListener *listener(const QString &name, const QString &sortKey = QString(), bool subscribe = true)
    {
        auto *l = vcl::make<TTestListener>(form);
        l->setName(name);
        l->sortKey = sortKey;
        // Subscribing is not enough: an event is delivered only to subscribers that have its
        // number in their EventSet.
        l->EventSet().set(ciReportStartPage);
        // Logs the name before running the reaction, so a receiver is counted as told even if its
        // reaction changes the list of subscribers.
        l->OnEventNotify = [this](TppCommunicator *self, TppCommunicator *, int, TraParamList *) {
            log << self->name();
            auto it = reactions.find(self->name());
            if (it != reactions.end()) {
                // Copied out first, because erasing the entry destroys the stored function.
                // Erasing before the call makes the reaction run once, so a second broadcast shows
                // the settled list.
                auto reaction = it->second;
                reactions.erase(it); // once
                reaction();
            }
        };
        // The same log and the same reactions serve notices too, so a test can mix listeners that
        // are linked with those that are subscribed.
        l->OnNotify = [this](TppCommunicator *self, TppCommunicator *, TppNotifyOperation) {
            log << self->name();
            auto it = reactions.find(self->name());
            if (it != reactions.end()) {
                auto reaction = it->second;
                reactions.erase(it);
                reaction();
            }
        };
        if (subscribe)
            sender->AddEventNotify(l);
        // Reactions look listeners up here by name when they run. Freeing a listener does not
        // remove its entry, so a freed name must not be used again.
        listeners[name] = l;
        return l;
    }
    QStringList broadcast()
    {
        // Each broadcast returns just its own deliveries, which lets two in a row be compared
        // separately.
        log.clear();
        sender->SendEventNotify(sender, ciReportStartPage, nullptr);
        return log;
    }

    vcl::Component *form = nullptr;
    // Owned by the form. A test that frees it sets this to null, so that nothing uses the old
    // pointer afterwards.
    TppTestLabel *sender = nullptr;
    QStringList log;
    std::map<QString, TTestListener *> listeners;
    std::map<QString, std::function<void()>> reactions;
};

// ---- delivery order --------------------------------------------------------------------------

struct OrderCase
{
    const char *name;
    // The order here matters as much as the keys, since listeners without a key are placed by when
    // they subscribed.
    std::vector<std::pair<const char *, QString>> subscriptions; // in subscription order
    QStringList expected;
};
// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

// Keys are compared as text. Numbers are padded to eight places, so 9 is seven spaces and a digit
// and comes before 10, as a space sorts before a digit. A listener without a key is appended and
// nothing is sorted, giving K5, None; when K3 then arrives, the list is sorted and the empty key
// goes first: None, K3, K5.
const OrderCase kOrders[] = {
    {"SubscribedInReverseCalledInKeyOrder", {{"C", key(1, 3)}, {"B", key(1, 2)}, {"A", key(1, 1)}}, {"A", "B", "C"}},
    {"BandOrderBeforeCalcOrder", {{"Late", key(2, 1)}, {"Early", key(1, 5)}}, {"Early", "Late"}},
    {"RightAlignedNumbersSortByValue", {{"Ten", key(10, 0)}, {"Nine", key(9, 0)}}, {"Nine", "Ten"}},
    {"WithoutKeyAppendedUntilTheNextKeyedOne", {{"K5", key(5, 0)}, {"None", QString()}}, {"K5", "None"}},
    {"UnkeyedSortFirst", {{"K5", key(5, 0)}, {"None", QString()}, {"K3", key(3, 0)}}, {"None", "K3", "K5"}},
    {"NoKeysKeepSubscriptionOrder", {{"B", QString()}, {"A", QString()}}, {"B", "A"}},
};

class DeliveryOrder : public CommFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DeliveryOrder, FollowsSortKeys)
{
    for (const auto &[name, sortKey] : GetParam().subscriptions)
        listener(name, sortKey);
    EXPECT_EQ(broadcast(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Comm, DeliveryOrder, ::testing::ValuesIn(kOrders),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- what receivers do during a broadcast ----------------------------------------------------

struct ReentrancyCase
{
    const char *name;
    // Gets the fixture as an argument because the table is built before any fixture exists. The
    // reactions keep a reference to it, which holds as they run within the same test.
    std::function<void(CommFixture &)> arrange; // subscribes and plants reactions
    QStringList first;
    QStringList second;
};
void PrintTo(const ReentrancyCase &c, std::ostream *os) { *os << c.name; }

class BroadcastReentrancy : public CommFixture, public ::testing::WithParamInterface<ReentrancyCase> {};

// `first` is what is told in the broadcast during which the reaction runs, and `second` what is
// told in the next one, when the change has settled.
const ReentrancyCase kReentrancy[] = {
    {"ReceiverUnsubscribesItself",
     [](CommFixture &f) {
         f.listener("A");
         f.listener("B");
         f.listener("C");
         // With A gone, B moves into the place just served. A plain index would step on to C and
         // leave B out.
         f.reactions["A"] = [&f] { f.sender->RemoveEventNotify(f.listeners["A"]); };
     },
     {"A", "B", "C"},
     {"B", "C"}},
    {"ReceiverUnsubscribesALaterOne",
     [](CommFixture &f) {
         f.listener("A");
         f.listener("B");
         f.listener("C");
         // C is still waiting when A takes it out, so it must be missed in this very round and not
         // just from the next one on.
         f.reactions["A"] = [&f] { f.sender->RemoveEventNotify(f.listeners["C"]); };
     },
     {"A", "B"},
     {"A", "B"}},
    {"ReceiverSubscribesAnotherThatSortsFirst",
     [](CommFixture &f) {
         f.listener("A", key(1, 1));
         f.listener("B", key(1, 2));
         f.listener("C", key(1, 3));
         // Made but not subscribed, so that B's reaction is what brings it in.
         f.listener("D", key(0, 0), false);
         // D's key puts it in front of A and pushes B one place on, where a plain index would tell
         // B again. D itself has to wait for the next round, in which it is first.
         f.reactions["B"] = [&f] { f.sender->AddEventNotify(f.listeners["D"]); };
     },
     {"A", "B", "C"},
     {"D", "A", "B", "C"}},
    {"ReceiverFreesALaterSubscriber",
     [](CommFixture &f) {
         f.listener("A");
         f.listener("B");
         f.listener("C");
         // C is destroyed before its turn. A walk over a copied list of pointers would reach freed
         // memory here.
         f.reactions["A"] = [&f] { f.listeners["C"]->free(); };
     },
     {"A", "B"},
     {"A", "B"}},
    {"ReceiverFreesAnEarlierSubscriber",
     [](CommFixture &f) {
         f.listener("A");
         f.listener("B");
         f.listener("C");
         // A has already been told and its going moves C down into B's place. C must still get its
         // turn, so the first round stays complete.
         f.reactions["B"] = [&f] { f.listeners["A"]->free(); };
     },
     {"A", "B", "C"},
     {"B", "C"}},
};

TEST_P(BroadcastReentrancy, EachReceiverIsToldOnceAndNobodyGoneIsTold)
{
    GetParam().arrange(*this);
    EXPECT_EQ(broadcast(), GetParam().first);
    // Sent again with no reactions left, because each one is erased when it runs.
    EXPECT_EQ(broadcast(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Comm, BroadcastReentrancy, ::testing::ValuesIn(kReentrancy),
                         [](const auto &i) { return std::string(i.param.name); });

// ---- notify links ------------------------------------------------------------------------------

struct NotifyCase
{
    const char *name;
    QStringList links;                          // linked in this order
    // The victims are freed from inside the receiver's handler, while the sender is still walking
    // its links.
    std::map<QString, QStringList> freesOthers; // receiver -> links it frees when told
    bool destroySender;                         // announce through the sender's destruction
    QStringList told;
};
void PrintTo(const NotifyCase &c, std::ostream *os) { *os << c.name; }

// Links are told from the last to the first. In the row with two earlier links, C at index 2 frees
// A and B and the list shrinks to C, D. The next index, 1, now holds D, which was already told, so
// the walk must not simply count down.
const NotifyCase kNotify[] = {
    {"LastLinkFirst", {"A", "B", "C"}, {}, false, {"C", "B", "A"}},
    {"ReceiverFreesAnEarlierLink", {"A", "B", "C"}, {{"B", {"A"}}}, false, {"C", "B"}},
    {"ReceiverFreesTwoEarlierLinks", {"A", "B", "C", "D"}, {{"C", {"A", "B"}}}, false, {"D", "C"}},
    {"ReceiverFreesAnAlreadyToldLink", {"A", "B", "C"}, {{"B", {"C"}}}, false, {"C", "B", "A"}},
    {"DestructionWhileAReceiverFreesAnother", {"A", "B", "C"}, {{"B", {"A"}}}, true, {"C", "B"}},
};

class SendNotify : public CommFixture, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(SendNotify, WalksTheLinksThatAreStillThere)
{
    // Linked without a subscription, so these listeners hear notices and no events.
    for (const QString &n : GetParam().links)
        sender->AddNotify(listener(n, QString(), false));
    // The victims are captured by value, so the reaction has its own list of names when it runs
    // later.
    for (const auto &[receiver, victims] : GetParam().freesOthers)
        reactions[receiver] = [this, victims] {
            for (const QString &v : victims)
                listeners[v]->free();
        };
    log.clear();
    if (GetParam().destroySender) {
        // Destruction announces itself to the links, so it has to cope with receivers that free
        // each other just as an ordinary notice does.
        sender->free();
        sender = nullptr;
    } else {
        sender->SendNotify(sender, ppopDataChange);
    }
    EXPECT_EQ(log, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Comm, SendNotify, ::testing::ValuesIn(kNotify),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(CommFixture, LinksAreMadeBothWaysOnceAndUndoneBothWays)
{
    TTestListener *a = listener("A", QString(), false);
    EXPECT_EQ(sender->AddNotify(a), 0);
    // Linking twice gives the same answer and still makes one link. Without that, a single
    // RemoveNotify would not undo it.
    EXPECT_EQ(sender->AddNotify(a), 0);
    EXPECT_EQ(sender->GetNotifyLinkCount(), 1);
    EXPECT_EQ(a->GetNotifyLink(0), sender);
    // An index past the last link gives null and is no error.
    EXPECT_EQ(a->GetNotifyLink(1), nullptr);
    sender->RemoveNotify(a);
    EXPECT_EQ(sender->GetNotifyLinkCount(), 0);
    EXPECT_EQ(a->GetNotifyLinkCount(), 0);
}

TEST_F(CommFixture, DestroyedSubscriberLeavesTheSenderBeforeItIsFreed)
{
    TTestListener *a = listener("A");
    TTestListener *b = listener("B");
    a->free();
    // A subscriber that is destroyed must leave both the subscriber list and the links, or the
    // next broadcast would call a freed object.
    EXPECT_EQ(sender->GetEventSubscriberCount(), 1);
    EXPECT_EQ(sender->GetNotifyLinkCount(), 1);
    EXPECT_EQ(broadcast(), QStringList{"B"});
    // And the other way round: a freed sender leaves its subscribers' links.
    sender->free();
    sender = nullptr;
    EXPECT_EQ(b->GetNotifyLinkCount(), 0);
}

TEST_F(CommFixture, ListeningMovesTheSubscriptionWithTheSource)
{
    TTestListener *a = listener("A", QString(), false);
    auto *other = vcl::make<TppTestLabel>(form);
    // Passed by reference: ListenTo reads the old source from it, leaves that one, and stores the
    // new one. The variable must therefore start as null or as a source already listened to.
    TppCommunicator *source = nullptr;
    a->ListenTo(source, sender);
    EXPECT_EQ(source, sender);
    EXPECT_EQ(broadcast(), QStringList{"A"});
    a->ListenTo(source, sender); // the same source again: still subscribed once
    EXPECT_EQ(sender->GetEventSubscriberCount(), 1);
    a->ListenTo(source, other);
    EXPECT_EQ(source, other);
    // Moving on takes away the old source's subscription and its link together, so the old source
    // has nothing left that points at the listener.
    EXPECT_EQ(sender->GetEventSubscriberCount(), 0);
    EXPECT_EQ(sender->GetNotifyLinkCount(), 0);
    EXPECT_EQ(other->GetEventSubscriber(0), a);
    // Null ends the listening: the last source is left and no new one is taken.
    a->ListenTo(source, nullptr);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(other->GetEventSubscriberCount(), 0);
    EXPECT_EQ(a->GetNotifyLinkCount(), 0);
}

TEST_F(CommFixture, EventNumbersAbove255ReachNobody)
{
    TTestListener *a = listener("A");
    // 255 is the highest number a set can hold, so it has to work while 300 and -1 must be turned
    // away before the set is asked.
    a->EventSet().set(255);
    EXPECT_TRUE(sender->HasEventSubscriber(ciReportStartPage));
    EXPECT_TRUE(sender->HasEventSubscriber(255));
    EXPECT_FALSE(sender->HasEventSubscriber(ciReportEndPage));
    EXPECT_FALSE(sender->HasEventSubscriber(300));
    EXPECT_FALSE(sender->HasEventSubscriber(-1));
    log.clear();
    // Sending a number out of range is quietly ignored, as is sending ciReportEndPage, which is in
    // range but which the listener didn't ask for.
    sender->SendEventNotify(sender, 300, nullptr);
    sender->SendEventNotify(sender, -1, nullptr);
    sender->SendEventNotify(sender, ciReportEndPage, nullptr);
    EXPECT_TRUE(log.isEmpty());
    sender->SendEventNotify(sender, 255, nullptr);
    EXPECT_EQ(log, QStringList{"A"});
}

// Senders skip building an event's parameters when nobody subscribed: a link that only hears
// notices must not count, and a subscriber that left no longer counts even while still linked.
TEST_F(CommFixture, OnlyEventSubscribersCountAsWaitingForAnEvent)
{
    TTestListener *notices = listener("N", QString(), false);
    // The listener has the start page event in its EventSet, as each one made by listener() does.
    // Only the missing subscription keeps it from counting.
    sender->AddNotify(notices);
    EXPECT_FALSE(sender->HasEventSubscriber(ciReportStartPage)) << "linked for notices only";
    TTestListener *a = listener("A");
    EXPECT_TRUE(sender->HasEventSubscriber(ciReportStartPage));
    sender->RemoveEventNotify(a);
    // Makes sure the link exists after the subscription is gone, so the check below can't pass
    // just because the two objects no longer know each other.
    sender->AddNotify(a);
    EXPECT_FALSE(sender->HasEventSubscriber(ciReportStartPage)) << "left the events, kept the link";
    log.clear();
    sender->SendEventNotify(sender, ciReportStartPage, nullptr);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CommFixture, StateChangeOnlyWhenABitReallyChanges)
{
    sender->IncludeState(ppcsTemplateLoading);
    sender->IncludeState(ppcsTemplateLoading);
    // The loading bit is set already and the saving bit is new, so the state changes once and the
    // call reports the whole mask it was given.
    sender->IncludeState(ppcsTemplateLoading | ppcsTemplateSaving);
    EXPECT_EQ(sender->State(), ppcsTemplateLoading | ppcsTemplateSaving);
    // Only the saving bit was set, yet the bulk update bit is reported with it: StateChange gets
    // the mask asked for, not the bits that changed. The next call finds nothing to clear and
    // reports nothing.
    sender->ExcludeState(ppcsTemplateSaving | ppcsBulkUpdate);
    sender->ExcludeState(ppcsTemplateSaving);
    EXPECT_EQ(sender->State(), ppcsTemplateLoading);
    const QList<uint16_t> expected = {ppcsTemplateLoading, ppcsTemplateLoading | ppcsTemplateSaving,
                                      ppcsTemplateSaving | ppcsBulkUpdate};
    EXPECT_EQ(sender->stateChanges, expected);
}

// ---- user names --------------------------------------------------------------------------------

struct UserNameCase
{
    const char *name;
    // Given to other objects of the same form before the target asks for its name.
    QStringList taken; // user names of other objects in scope
    QString requested;
    QString expected; // the target starts as "Orig"
};
void PrintTo(const UserNameCase &c, std::ostream *os) { *os << c.name; }

// A taken name gets the first free number from 1 up: with Label and Label1 held, Label becomes
// Label2. A taken name that ends in 1 to 9 is refused and the old one stays, while Label10 ends in
// 0 and becomes Label101. The last row changes just the case of the target's own name, which is no
// clash with itself.
const UserNameCase kUserNames[] = {
    {"FreeNameIsStored", {}, "Label", "Label"},
    {"TakenNameGetsOne", {"Label"}, "Label", "Label1"},
    {"TakenTwiceGetsTwo", {"Label", "Label1"}, "Label", "Label2"},
    {"ClashIgnoresCase", {"LABEL"}, "label", "label1"},
    {"TakenNameEndingInDigitChangesNothing", {"Label3"}, "Label3", "Orig"},
    // Kept as stored templates know it: only 1 to 9 stop the numbering.
    {"TakenNameEndingInZeroIsNumberedOn", {"Label10"}, "Label10", "Label101"},
    {"NotAnIdentifierIsIgnored", {}, "3abc", "Orig"},
    {"EmptyIsIgnored", {}, "", "Orig"},
    {"OwnNameIsKept", {"Other"}, "orig", "orig"},
};

class SetUserName : public CommFixture, public ::testing::WithParamInterface<UserNameCase> {};

TEST_P(SetUserName, FollowsTheClashRules)
{
    for (const QString &n : GetParam().taken)
        vcl::make<TppTestLabel>(form)->SetUserName(n);
    auto *target = vcl::make<TppTestLabel>(form);
    target->SetUserName("Orig");
    // Rows that expect the request to be ignored look for Orig, so it has to be in place before
    // the request is made.
    ASSERT_EQ(target->GetUserName(), "Orig");
    target->SetUserName(GetParam().requested);
    EXPECT_EQ(target->GetUserName(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Comm, SetUserName, ::testing::ValuesIn(kUserNames),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(CommFixture, NewUserNameIsAnnouncedToLinks)
{
    TTestListener *a = listener("A", QString(), false);
    // Both start at values the notice must replace, so a notice that doesn't come fails the
    // checks.
    TppCommunicator *seen = nullptr;
    TppNotifyOperation op = ppopRemove;
    // Replaces the logging handler that listener() installed, because this test needs the
    // operation, which the log doesn't keep.
    a->OnNotify = [&](TppCommunicator *, TppCommunicator *c, TppNotifyOperation o) {
        seen = c;
        op = o;
    };
    sender->AddNotify(a);
    sender->SetUserName("Total");
    EXPECT_EQ(seen, sender);
    EXPECT_EQ(op, ppopUserNameChange);
}

struct RenameCase
{
    const char *name;
    QString userName;  // empty: the default that naming gave
    QString otherUser; // a user name another object holds
    bool loading;
    // Sets the state that lets the user name follow a rename even while the component is loading.
    bool pastedRename;
    QString expected;
};
void PrintTo(const RenameCase &c, std::ostream *os) { *os << c.name; }

// The label starts as ppTestLabel1 with user name TestLabel1 and is renamed ppTestLabel7. The user
// name follows if it is still the default or equals the component name; Total stays. If TestLabel7
// is held by another object the usual clash rule applies: it ends in a digit, so TestLabel1 stays.
const RenameCase kRenames[] = {
    {"DefaultFollowsTheNewName", "", "", false, false, "TestLabel7"},
    {"OwnNameStays", "Total", "", false, false, "Total"},
    {"UserNameEqualToComponentNameFollows", "ppTestLabel1", "", false, false, "TestLabel7"},
    {"NewDefaultTakenEndsInDigitSoNothingChanges", "", "TestLabel7", false, false, "TestLabel1"},
    {"WhileLoadingNothingChanges", "", "", true, false, "TestLabel1"},
    {"PastedUnderClashingNameFollowsWhileLoading", "", "", true, true, "TestLabel7"},
};

class RenameFollows : public CommFixture, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameFollows, UserNameFollowsTheComponentName)
{
    // Made first, so its user name is already taken when the rename asks for it.
    if (!GetParam().otherUser.isEmpty())
        vcl::make<TppTestLabel>(form)->SetUserName(GetParam().otherUser);
    auto *label = vcl::make<TppTestLabel>(form);
    label->setName("ppTestLabel1");
    ASSERT_EQ(label->GetUserName(), "TestLabel1");
    if (!GetParam().userName.isEmpty())
        label->SetUserName(GetParam().userName);
    // Set after the first naming, which must still give the default, and before the rename under
    // test.
    if (GetParam().loading)
        label->setStateFlag(vcl::csLoading);
    if (GetParam().pastedRename)
        label->IncludeState(ppcsPastedRename);
    label->setName("ppTestLabel7");
    EXPECT_EQ(label->GetUserName(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Comm, RenameFollows, ::testing::ValuesIn(kRenames),
                         [](const auto &i) { return std::string(i.param.name); });

struct DefaultNameCase
{
    const char *name;
    bool publishedClass; // TppTestLabel, else TTestListener
    QString componentName;
    QString expected;
};
void PrintTo(const DefaultNameCase &c, std::ostream *os) { *os << c.name; }

// The two letters dropped are those after the T of the class name: pp for TppTestLabel and Te for
// TTestListener. They are compared with case, so PP stays, and a name that starts with other
// letters is kept whole.
const DefaultNameCase kDefaults[] = {
    {"ClassLettersDropped", true, "ppTestLabel1", "TestLabel1"},
    {"ComparedWithCase", true, "PPTestLabel1", "PPTestLabel1"},
    {"OtherPrefixKept", true, "xxTestLabel1", "xxTestLabel1"},
    {"AnyClassPrefix", false, "TeListen", "Listen"},
};

class DefaultUserName : public CommFixture, public ::testing::WithParamInterface<DefaultNameCase> {};

TEST_P(DefaultUserName, DropsTheClassPrefix)
{
    // The cast gives both branches of the conditional a common type, as the two classes are
    // related only through their base.
    TppCommunicator *c = GetParam().publishedClass ? static_cast<TppCommunicator *>(vcl::make<TppTestLabel>(form))
                                                   : vcl::make<TTestListener>(form);
    // While loading, naming sets no user name, so the test asks for the default without one having
    // been given.
    c->setStateFlag(vcl::csLoading);
    c->setName(GetParam().componentName);
    EXPECT_EQ(c->DefaultUserName(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Comm, DefaultUserName, ::testing::ValuesIn(kDefaults),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(CommFixture, LoadedGivesTheDefaultOnlyToClassesThatPublishUserName)
{
    auto *label = vcl::make<TppTestLabel>(form);
    auto *plain = vcl::make<TTestListener>(form);
    for (TppCommunicator *c : {static_cast<TppCommunicator *>(label), static_cast<TppCommunicator *>(plain)})
        c->setStateFlag(vcl::csLoading);
    label->setName("ppTestLabel2");
    plain->setName("TeListen");
    // Naming during loading leaves the user name empty, so that a stored one can still come;
    // loaded() fills it in when none did.
    EXPECT_EQ(label->GetUserName(), "");
    label->loaded();
    plain->loaded();
    EXPECT_EQ(label->GetUserName(), "TestLabel2");
    EXPECT_EQ(plain->GetUserName(), "");
}

TEST_F(CommFixture, NewComponentNameIsFreeAmongAllClasses)
{
    vcl::make<TppTestLabel>(form)->setName("ppTestLabel1");
    // Number 2 is held by another class. Component names must be unique within an owner whatever
    // the class, so the new name has to skip it and become ppTestLabel3.
    vcl::make<TTestListener>(form)->setName("ppTestLabel2");
    auto *fresh = vcl::make<TppTestLabel>(form);
    QString name;
    // The name is only worked out and returned through the argument; `fresh` is not renamed by the
    // caller here.
    sender->GetNewComponentName(fresh, name);
    EXPECT_EQ(name, "ppTestLabel3");
}

TEST_F(CommFixture, ChangeOwnerRenewsAClashingUserNameSilently)
{
    // Owned by the form, so the second owner and all it holds go away with the fixture.
    auto *other = vcl::make<vcl::Component>(form);
    auto *resident = vcl::make<TppTestLabel>(other);
    resident->setName("ppTestLabel1"); // user name TestLabel1
    auto *mover = vcl::make<TppTestLabel>(form);
    mover->setName("ppTestLabel5");
    // Allowed here because the holder of TestLabel1 is under the other owner; the clash appears
    // only with the move.
    mover->SetUserName("TestLabel1");
    TTestListener *watcher = listener("W", QString(), false);
    mover->AddNotify(watcher);
    log.clear();

    mover->ChangeOwner(other);
    EXPECT_EQ(mover->owner(), other);
    // The old owner must no longer find the component under its name, so the move takes it out
    // there as well as adding it to the new one.
    EXPECT_EQ(form->findComponent("ppTestLabel5"), nullptr);
    // Unique among the new owner's user names, although no component there is named TestLabel1.
    EXPECT_EQ(mover->GetUserName(), "TestLabel2");
    // SetUserName would have told the linked watcher about the new name; a move to another owner
    // must not.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CommFixture, ChangeOwnerKeepsAFreeUserNameAndStaysOnAComponentNameClash)
{
    auto *other = vcl::make<vcl::Component>(form);
    auto *resident = vcl::make<TppTestLabel>(other);
    resident->setName("ppTestLabel1");
    auto *mover = vcl::make<TppTestLabel>(form);
    mover->setName("ppTestLabel1");
    mover->SetUserName("Total");
    resident->SetUserName("Total");
    // Both the component name and the user name clash here. The component name stops the move with
    // an exception, and the mover must be left as it was: same owner and still called Total, not
    // half renamed.
    EXPECT_THROW(mover->ChangeOwner(other), vcl::EComponentError);
    EXPECT_EQ(mover->owner(), form);
    EXPECT_EQ(mover->GetUserName(), "Total");

    // Takes away both clashes, so the second attempt goes through and the user name Total, now
    // free, is kept.
    mover->setName("ppTestLabel2");
    resident->SetUserName("Sum");
    mover->ChangeOwner(other);
    EXPECT_EQ(mover->owner(), other);
    EXPECT_EQ(mover->GetUserName(), "Total");
}

TEST_F(CommFixture, PickListHoldsTheOwnersCommunicatorsOfTheClass)
{
    auto *alpha = vcl::make<TppTestLabel>(form);
    alpha->SetUserName("Alpha");
    // Has the same owner but another class, so it must be missing from the pick list.
    listener("Noise", QString(), false);
    auto *beta = vcl::make<TppTestLabel>(form);
    beta->SetUserName("Beta");
    sender->SetUserName("Sender");

    TppCommunicatorPickList list(alpha, TppTestLabel::staticClassInfo());
    // The order is that in which the owner got them, not the alphabet: the sender comes first
    // because SetUp made it. The communicator the list was made for is listed too.
    EXPECT_EQ(list.toStringList(), QStringList({"Sender", "Alpha", "Beta"}));
    EXPECT_EQ(list.object(1), alpha);
    // Without a communicator there is no owner to search, so the list is emptied and doesn't keep
    // the old entries.
    list.SetCommunicator(nullptr);
    EXPECT_EQ(list.count(), 0);
}

// ---- variable occasions ------------------------------------------------------------------------

struct OccasionCase
{
    const char *name;
    TppVarEventType occasion;
    int eventID;
};
void PrintTo(const OccasionCase &c, std::ostream *os) { *os << c.name; }

// The numbers are written out and not taken from the event constants, so a changed constant shows
// up as a failure. A value outside the named ones, 12 here, gives 35 like veTraversal.
const OccasionCase kOccasions[] = {
    {"Traversal", veTraversal, 35},
    {"DataPipelineTraversal", veDataPipelineTraversal, 39},
    {"PageStart", vePageStart, 21},
    {"PageEnd", vePageEnd, 17},
    {"ColumnStart", veColumnStart, 19},
    {"ColumnEnd", veColumnEnd, 15},
    {"ReportStart", veReportStart, 13},
    {"ReportEnd", veReportEnd, 14},
    {"GroupStart", veGroupStart, 28},
    {"GroupEnd", veGroupEnd, 27},
    {"GroupBeforeHeader", veGroupBeforeHeader, 29},
    {"GroupBeforeFooter", veGroupBeforeFooter, 30},
    {"UnnamedValue", static_cast<TppVarEventType>(12), 35},
};

class VarEventToEventID : public ::testing::TestWithParam<OccasionCase> {};

TEST_P(VarEventToEventID, MapsTheOccasion) { EXPECT_EQ(ppVarEventToEventID(GetParam().occasion), GetParam().eventID); }

INSTANTIATE_TEST_SUITE_P(Comm, VarEventToEventID, ::testing::ValuesIn(kOccasions),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
