// tests/platform/ClassesTest.cpp
// Object model: two-phase creation and destruction, ownership, names, notifications.
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Puts vcl components through their life and checks what happens, and in what order, mainly by a
// shared log. The logging classes append a line to g_log on creation, on destruction and on
// removal notices, so a test builds a small owner tree, clears the log, takes one step and
// compares the lines that step left. Components come from vcl::make, or from new followed by
// create, and go with free(), which takes the owned ones along. So a test frees its roots and
// whatever it took out of them. The last tests leave the log aside and look at names, lookup by
// name and the class registry.
FOLIONEX_PRINT_CASES_BY_NAME

std::vector<std::string> g_log;

/// Records the notices it gets and the order of its own destruction.
class TLogComponent : public vcl::Component
{
    VCL_CLASS(TLogComponent, vcl::Component)
public:
    void create(vcl::Component *owner) override
    {
        // Joins the owner before the virtual call, so an override of describeSelf finds the base
        // part of creation done.
        vcl::Component::create(owner);
        describeSelf(); // virtual: must reach the most derived class already
    }
    virtual void describeSelf() { g_log.push_back("base describeSelf"); }
    void destroy() override
    {
        // Logged before the base class runs, so the lines of owned components fall between an
        // owner's "destroy" and its "destroyed".
        g_log.push_back("destroy " + name().toStdString());
        vcl::Component::destroy();
        g_log.push_back("destroyed " + name().toStdString());
    }
    void notification(vcl::Component *c, vcl::Operation op) override
    {
        // Only removals are logged. The suffix tells the two ways of leaving apart: a component
        // being freed shows "(destroying)", one merely taken out by removeComponent does not.
        if (op == vcl::Operation::opRemove)
            g_log.push_back(name().toStdString() + " hears " + c->name().toStdString() + " go" +
                            (c->hasState(vcl::csDestroying) ? " (destroying)" : ""));
        // Cleared while the other object still exists; kept any longer, the pointer would outlive
        // what it points to.
        if (op == vcl::Operation::opRemove && c == watched)
            watched = nullptr;
        vcl::Component::notification(c, op);
    }
    // Not owned, and set directly by a test. It brings no notice by itself: freeNotification has
    // to be called as well.
    vcl::Component *watched = nullptr;
};
VCL_DEFINE_CLASS(TLogComponent)

class TDerivedLog : public TLogComponent
{
    VCL_CLASS(TDerivedLog, TLogComponent)
public:
    void describeSelf() override { g_log.push_back("derived describeSelf"); }
};
VCL_DEFINE_CLASS(TDerivedLog)

class TFailingCreate : public TLogComponent
{
    VCL_CLASS(TFailingCreate, TLogComponent)
public:
    void create(vcl::Component *owner) override
    {
        // Runs to its end before the throw, so "base describeSelf" is logged and the failure
        // strikes a component that has already been given its owner.
        TLogComponent::create(owner);
        throw vcl::EComponentError("no");
    }
};
VCL_DEFINE_CLASS(TFailingCreate)

TLogComponent *named(vcl::Component *owner, const char *name)
{
    // With a null owner the caller has to free the result. Creation itself logs "base
    // describeSelf", so tests clear the log after building their tree.
    auto *c = vcl::make<TLogComponent>(owner);
    // The name comes after create has returned; during creation it is still empty.
    c->setName(QString::fromLatin1(name));
    return c;
}

// The log is global and outlives a test, so each test of this fixture starts by emptying it.
class ObjectModel : public ::testing::Test
{
protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(ObjectModel, VirtualCallInCreateReachesDerivedOverride)
{
    auto *c = vcl::make<TDerivedLog>();
    // Comparing the whole log also shows that the base version did not run besides the override.
    EXPECT_EQ(g_log, std::vector<std::string>{"derived describeSelf"});
    EXPECT_EQ(c->className(), QStringLiteral("TDerivedLog"));
    EXPECT_TRUE(c->is<TLogComponent>());
    EXPECT_TRUE(c->is<vcl::Component>());
    c->free();
}

TEST_F(ObjectModel, FailedCreateRunsDestroyAndLeavesOwner)
{
    auto *owner = named(nullptr, "Owner");
    // Drops the line from the owner's own creation, so that index 0 belongs to the failing
    // component.
    g_log.clear();
    // The exception leaves no pointer to free, so make itself has to undo the half-finished
    // creation.
    EXPECT_THROW(vcl::make<TFailingCreate>(owner), vcl::EComponentError);
    EXPECT_EQ(owner->componentCount(), 0);
    EXPECT_EQ(g_log.front(), "base describeSelf");
    // Nothing follows "destroy " because create threw before any name could be set.
    EXPECT_EQ(g_log[1], "destroy ");
    owner->free();
}

TEST_F(ObjectModel, OwnerFreesLastCreatedFirstAndSiblingsHearOnlyWatchedOnes)
{
    auto *owner = named(nullptr, "Form");
    named(owner, "C1");
    auto *c2 = named(owner, "C2");
    named(owner, "C3");
    c2->freeNotification(owner->findComponent("C1")); // same owner: only the flag is set on C2
    g_log.clear();
    owner->free();
    // Last created goes first, so C3, C2 and C1 go inside Form's own pair of lines. C3 and C1 are
    // not watched and leave without a notice. C2 is still in the list when its notice goes round,
    // so it hears of itself, while C3 is already gone and hears nothing.
    const std::vector<std::string> expected = {
        "destroy Form",
        "destroy C3",   "destroyed C3",
        // C2 is watched, so it leaves through removeComponent: the owner and everything it still
        // owns hear it before it goes.
        "Form hears C2 go (destroying)", "C2 hears C2 go (destroying)", "C1 hears C2 go (destroying)",
        "destroy C2",   "destroyed C2",
        "destroy C1",   "destroyed C1",
        "destroyed Form",
    };
    EXPECT_EQ(g_log, expected);
}

TEST_F(ObjectModel, FreeNotificationAcrossOwnersReachesOverrideWhileObjectIsWhole)
{
    auto *formA = named(nullptr, "FormA");
    auto *formB = named(nullptr, "FormB");
    auto *pipeline = named(formA, "Pipeline");
    auto *report = named(formB, "Report");
    report->watched = pipeline;
    // The two components have different owners, so without this link Report would not be told that
    // Pipeline goes.
    report->freeNotification(pipeline);
    g_log.clear();
    pipeline->free();
    EXPECT_EQ(report->watched, nullptr);
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "destroy Pipeline");
    // Second in the log, straight after Pipeline's own first line: the notice arrives while
    // Pipeline can still give its name.
    EXPECT_EQ(g_log[1], "Report hears Pipeline go (destroying)");
    // The watcher is freed later without touching the gone pipeline.
    formB->free();
    formA->free();
}

TEST_F(ObjectModel, RemovedFreeNotificationIsSilent)
{
    auto *formA = named(nullptr, "FormA");
    auto *formB = named(nullptr, "FormB");
    auto *a = named(formA, "A");
    auto *b = named(formB, "B");
    b->freeNotification(a);
    b->removeFreeNotification(a);
    g_log.clear();
    a->free();
    // Only lines of B are ruled out; A's own destruction still logs.
    for (const auto &line : g_log)
        EXPECT_EQ(line.find("B hears"), std::string::npos) << line;
    formA->free();
    formB->free();
}

TEST_F(ObjectModel, LivenessRegistryForgetsFreedComponents)
{
    auto *c = named(nullptr, "X");
    // Read before free(), since the object cannot be asked afterwards. Pointer and serial count
    // together: the right address with another serial is not alive.
    const uint64_t serial = c->serial();
    EXPECT_TRUE(vcl::Component::isAlive(c, serial));
    EXPECT_FALSE(vcl::Component::isAlive(c, serial + 1));
    c->free();
    EXPECT_FALSE(vcl::Component::isAlive(c, serial));
}

/// Overrides notification without a class declaration of its own: it answers its ancestor's class
/// description, so nothing there tells that it listens.
class TUndeclaredListener : public vcl::Component
{
public:
    void notification(vcl::Component *c, vcl::Operation op) override
    {
        if (op == vcl::Operation::opRemove)
            g_log.push_back("undeclared hears " + c->name().toStdString() + " go");
        vcl::Component::notification(c, op);
    }
};

/// A form of many plain components, as a label sheet is, among which a few listen.
class CrowdedOwner : public ObjectModel
{
protected:
    void SetUp() override
    {
        ObjectModel::SetUp();
        // The form logs its removals like any TLogComponent, which is why "Form hears" opens the
        // expected lists below. The fifty plain components add no lines.
        form = named(nullptr, "Form");
        for (int i = 0; i < 50; ++i)
            vcl::make<vcl::Component>(form)->setName(QStringLiteral("Plain%1").arg(i));
    }
    // Takes everything the form still owns along; a test frees only what it took out.
    void TearDown() override { form->free(); }
    /// Takes `c` out of the form the way a change of owner does, then frees it.
    void removeAndFree(vcl::Component *c)
    {
        g_log.clear();
        // Taken out first, the component is not yet being destroyed, so the lines lack
        // "(destroying)". By the time it is freed it has no owner left to tell.
        form->removeComponent(c);
        c->free();
    }
    TLogComponent *form = nullptr;
};

TEST_F(CrowdedOwner, ListenersAmongPlainSiblingsHearRemovalsLastFirstInComponentOrder)
{
    // The plain components hold indexes 0 to 49, First gets 50, Second 51 and Gone 52. Told from
    // the end, Second hears before First.
    auto *first = named(form, "First");
    named(form, "Second");
    auto *gone = vcl::make<vcl::Component>(form);
    gone->setName("Gone");
    removeAndFree(gone);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Form hears Gone go", "Second hears Gone go", "First hears Gone go"}));

    // Moved to the end of the form's components, First is told first.
    first->setComponentIndex(form->componentCount() - 1);
    gone = vcl::make<vcl::Component>(form);
    gone->setName("Gone");
    removeAndFree(gone);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Form hears Gone go", "First hears Gone go", "Second hears Gone go"}));
}

TEST_F(CrowdedOwner, PlainComponentPassesRemovalsOnOnceItOwnsAListener)
{
    auto *panel = vcl::make<vcl::Component>(form);
    panel->setName("Panel");
    auto *gone = vcl::make<vcl::Component>(form);
    gone->setName("Gone");
    named(panel, "Inner"); // the panel heard nothing until now
    removeAndFree(gone);
    // Panel is plain and logs nothing itself; the line from Inner shows that the notice went
    // through it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Form hears Gone go", "Inner hears Gone go"}));
}

TEST_F(CrowdedOwner, OverrideWithoutOwnClassDeclarationIsTold)
{
    auto *listener = new TUndeclaredListener;
    // The second phase by hand: the constructor gives no owner, and create joins the form, which
    // later frees the listener.
    listener->create(form);
    auto *gone = vcl::make<vcl::Component>(form);
    gone->setName("Gone");
    removeAndFree(gone);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Form hears Gone go", "undeclared hears Gone go"}));
}

TEST_F(CrowdedOwner, PlainComponentDropsFreeNotificationWhenTheOtherLeavesItsOwner)
{
    // A plain component linked with one of another form; that one joins this form and leaves it
    // again: the link goes with it, so freeing the plain component tells it nothing.
    auto *plain = vcl::make<vcl::Component>(form);
    auto *elsewhere = named(nullptr, "Elsewhere");
    auto *other = named(elsewhere, "Other");
    plain->freeNotification(other);
    elsewhere->removeComponent(other);
    form->insertComponent(other);
    form->removeComponent(other);
    g_log.clear();
    plain->free();
    for (const auto &line : g_log)
        EXPECT_EQ(line.find("Other hears"), std::string::npos) << line;
    // Removed from both forms, it has no owner left to free it.
    other->free();
    elsewhere->free();
}

// The label becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. The message is compared only where the name is refused.
struct NameCase
{
    const char *label;
    const char *name;
    bool accepted;
    const char *message;
};
// The cases rely on the siblings made in the test: "LABEL2" clashes with Label2 whatever the case
// of its letters, while "Label3" is the subject's own name and so no duplicate.
const NameCase kNames[] = {
    {"Plain", "Label1", true, ""},
    {"Underscore", "_x9", true, ""},
    {"Empty", "", true, ""},
    {"LeadingDigit", "1abc", false, "'1abc' is not a valid component name"},
    {"Blank", "a b", false, "'a b' is not a valid component name"},
    {"NonAscii", "标签1", false, "'标签1' is not a valid component name"},
    {"DuplicateOtherCase", "LABEL2", false, "A component named LABEL2 already exists"},
    {"SameNameAgain", "Label3", true, ""},
};

class ComponentName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComponentName, FollowsIdentifierAndUniquenessRules)
{
    auto *owner = named(nullptr, "Form");
    named(owner, "Label2");
    auto *subject = named(owner, "Label3");
    const NameCase &c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    if (c.accepted) {
        EXPECT_NO_THROW(subject->setName(name));
        EXPECT_EQ(subject->name(), name);
    } else {
        // Caught by hand because the message is compared too, not just the type.
        try {
            subject->setName(name);
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const vcl::EComponentError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // A refused name leaves the old one in place.
        EXPECT_EQ(subject->name(), QStringLiteral("Label3"));
    }
    owner->free();
}
INSTANTIATE_TEST_SUITE_P(Classes, ComponentName, ::testing::ValuesIn(kNames),
                         [](const auto &i) { return std::string(i.param.label); });

TEST_F(ObjectModel, InsertingClashingNameIntoOwnerIsRefused)
{
    auto *owner = named(nullptr, "Form");
    named(owner, "Label1");
    auto *stray = named(nullptr, "label1");
    EXPECT_THROW(owner->insertComponent(stray), vcl::EComponentError);
    // A refused insertion leaves the stray without an owner, so it is freed on its own.
    EXPECT_EQ(stray->owner(), nullptr);
    stray->free();
    owner->free();
}

TEST_F(ObjectModel, FindComponentIgnoresCaseAndEmptyName)
{
    auto *owner = named(nullptr, "Form");
    auto *a = named(owner, "ppReport1");
    vcl::make<TLogComponent>(owner); // unnamed
    EXPECT_EQ(owner->findComponent("PPREPORT1"), a);
    // The unnamed component has an empty name as well, yet an empty search does not find it.
    EXPECT_EQ(owner->findComponent(""), nullptr);
    owner->free();
}

TEST(ClassRegistry, FindsByNameAndRefusesAnotherClassOfTheSameName)
{
    // The registry is shared by the whole program, so the class is taken out again further down.
    vcl::ClassRegistry::registerClass(TLogComponent::staticClassInfo());
    EXPECT_EQ(vcl::ClassRegistry::getClass("tlogcomponent"), &TLogComponent::staticClassInfo());
    EXPECT_NO_THROW(vcl::ClassRegistry::registerClass(TLogComponent::staticClassInfo()));
    // Same name but another description: the registry accepts the same description twice, not a
    // second one under a name already taken.
    vcl::ClassInfo impostor(QStringLiteral("TLogComponent"), &vcl::Component::staticClassInfo(), nullptr, nullptr);
    EXPECT_THROW(vcl::ClassRegistry::registerClass(impostor), vcl::EFilerError);
    vcl::ClassRegistry::unregisterClass(TLogComponent::staticClassInfo());
    EXPECT_EQ(vcl::ClassRegistry::getClass("TLogComponent"), nullptr);
    try {
        // Where getClass answers null for an unknown name, findClass throws.
        vcl::ClassRegistry::findClass("TNoSuch");
        ADD_FAILURE();
    } catch (const vcl::EClassNotFound &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Class TNoSuch not found"));
    }
}

} // namespace
