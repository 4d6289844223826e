// tests/core/ppDesignerTest.cpp
// The designer as report objects see it: designer messages sent and posted, the WParam rule, posted
// messages about components freed before they arrive, and the designer's selection, help and tab
// registry.
#include "core/ppDesignerIntf.h"
#include "core/ppUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Drives one logging designer window with messages, selection changes, help requests and tab
// registrations, and compares what it records with the expected sequence. Sent messages run the
// window's handlers before the call returns, while posted ones wait until
// QCoreApplication::processEvents runs, so the tests can rename or free objects in between. The
// log holds one entry for a message that is acted on and another when it reaches default handling,
// so both the routing and its order can be read from it. The fixture makes a fresh window and
// component for each test.
FOLIONEX_PRINT_CASES_BY_NAME

/// A designer window that logs the designer messages it acts on ("1124:name") and those that reach
/// its default handling ("default 1124").
class TLogDesigner : public TppComponentDesigner
{
    VCL_CLASS(TLogDesigner, TppComponentDesigner)
public:
    void create(vcl::Component *aOwner) override
    {
        TppComponentDesigner::create(aOwner);
        for (uint32_t msg = ppFirstDesignerMessage; msg <= ppLastDesignerMessage; ++msg)
            onMessage(msg, [this](vcl::Message &m) { log << QStringLiteral("%1:%2").arg(m.msg).arg(describe(m)); });
        // The design control exists when the sender's perform returns.
        onMessage(PPM_CREATEDESIGNCONTROL, [this](vcl::Message &m) {
            // The single "1136:ppLabel1" entry in the sent-message test shows that this handler
            // replaces the one the loop registered for the same number. It therefore has to write
            // the log entry itself before it sets the tag.
            log << QStringLiteral("%1:%2").arg(m.msg).arg(describe(m));
            vcl::messageObject(m)->setTag(1136);
        });
    }
    // Ends the chain without calling the inherited handler, so a message that is passed on leaves
    // exactly one "default" entry.
    void defaultHandler(vcl::Message &m) override { log << QStringLiteral("default %1").arg(m.msg); }
    void SetSelection(TppDesignerSelectionList *) override {}
    void TabsChanged() override { ++tabsChanged; }

    static QString describe(const vcl::Message &m)
    {
        // A zero lParam carries no object, and the name lookup below dereferences what it gets, so
        // this case must return first.
        if (m.lParam == 0)
            return QStringLiteral("0");
        return vcl::messageObject(m)->name();
    }
    QStringList log;
    int tabsChanged = 0;
};

} // namespace

VCL_DEFINE_CLASS(TLogDesigner)

namespace {

// Both objects are made without an owner, so the fixture frees them itself. A test that frees one
// early uses freeAndNil, which clears the field and keeps TearDown from freeing the same object
// twice.
class Designer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        designer = vcl::make<TLogDesigner>(nullptr);
        component = vcl::make<vcl::Component>(nullptr);
        component->setName(QStringLiteral("ppLabel1"));
    }
    void TearDown() override
    {
        vcl::freeObject(component);
        vcl::freeObject(designer);
    }
    TLogDesigner *designer = nullptr;
    vcl::Component *component = nullptr;
};

struct WParamCase
{
    const char *name;
    uint32_t msg;
    uintptr_t wParam;
    // The complete log in order. An entry missing, added or swapped fails the case.
    QStringList log;
};

// PPM_PROPERTYCHANGE with 5050 is logged by the handler and then by default handling, whereas 5051
// gives just "default 1131". The two messages that ignore the WParam, 1132 and 1135, are handled
// without being passed on, so they leave no default entry. 1123 and 1157 lie one step outside the
// range 1124 to 1156.
const WParamCase kWParams[] = {
    {"DesignerWParamIsHandledAndPassedOn", PPM_PROPERTYCHANGE, 5050, {"1131:0", "default 1131"}},
    {"OtherWParamOnlyReachesDefaultHandling", PPM_PROPERTYCHANGE, 5051, {"default 1131"}},
    {"ZeroWParamOnlyReachesDefaultHandling", PPM_NAMECHANGE, 0, {"default 1124"}},
    {"FirstNumberOfTheRange", PPM_NAMECHANGE, 5050, {"1124:0", "default 1124"}},
    {"LastNumberOfTheRange", PPM_SAVESTART, 5050, {"1156:0", "default 1156"}},
    {"LastNumberWithOtherWParam", PPM_SAVESTART, 1, {"default 1156"}},
    {"DataPipelineChangeWhateverTheWParam", PPM_DATAPIPELINECHANGE, 0, {"1132:0"}},
    {"DataPipelineChangeWithDesignerWParam", PPM_DATAPIPELINECHANGE, 5050, {"1132:0"}},
    {"DisplayFormatsWhateverTheWParam", PPM_GETDISPLAYFORMATS, 7, {"1135:0"}},
    {"NumberBelowTheRangeIsNoDesignerMessage", 1123, 0, {"default 1123"}},
    {"NumberAboveTheRangeIsNoDesignerMessage", 1157, 5050, {"default 1157"}},
};

class DesignerWParam : public Designer, public ::testing::WithParamInterface<WParamCase> {};

TEST_P(DesignerWParam, DecidesWhetherTheWindowActs)
{
    // The lParam of 0 is why the handled cases expect a "0" after the colon.
    ppSendDesignerMessage(designer, GetParam().msg, GetParam().wParam, 0);
    EXPECT_EQ(designer->log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Designer, DesignerWParam, ::testing::ValuesIn(kWParams),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(Designer, SentMessageIsHandledBeforePerformReturns)
{
    ppSendDesignerMessage(designer, PPM_CREATEDESIGNCONTROL, ppDesignerWParam, reinterpret_cast<intptr_t>(component));
    // The sender uses its new design control at once.
    EXPECT_EQ(component->tag(), 1136);
    EXPECT_EQ(designer->log, (QStringList{"1136:ppLabel1", "default 1136"}));
}

TEST_F(Designer, PostedMessageArrivesWhenTheLoopRuns)
{
    ppPostDesignerMessage(designer, PPM_BANDADDED, ppDesignerWParam, component);
    // The value form posts a plain number instead of a component, here 0. Both forms share one
    // queue, so the entries come out in posting order.
    ppPostDesignerValue(designer, PPM_PAGELAYOUTCHANGE, ppDesignerWParam, 0);
    EXPECT_TRUE(designer->log.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(designer->log, (QStringList{"1138:ppLabel1", "default 1138", "1127:0", "default 1127"}));
}

TEST_F(Designer, TwoRenamesBeforeTheLoopRunsGiveTwoDeliveries)
{
    component->setName(QStringLiteral("ppLabel2"));
    // The message refers to the component and does not store its name, so "ppLabel2" never shows
    // up in the log. The second post is not merged with the first either.
    ppPostDesignerMessage(designer, PPM_NAMECHANGE, ppDesignerWParam, component);
    component->setName(QStringLiteral("ppTotal"));
    ppPostDesignerMessage(designer, PPM_NAMECHANGE, ppDesignerWParam, component);
    QCoreApplication::processEvents();
    // Both name the component as it is when they arrive.
    EXPECT_EQ(designer->log, (QStringList{"1124:ppTotal", "default 1124", "1124:ppTotal", "default 1124"}));
}

TEST_F(Designer, PostedMessageAboutAFreedComponentIsIgnored)
{
    ppPostDesignerMessage(designer, PPM_NAMECHANGE, ppDesignerWParam, component);
    // Two different messages are pending, so dropping just the first one found would still leave
    // an entry in the log.
    ppPostDesignerMessage(designer, PPM_ORDERCHANGE, ppDesignerWParam, component);
    vcl::freeAndNil(component);
    // Whatever is made next may get the freed component's address.
    component = vcl::make<vcl::Component>(nullptr);
    // If the newcomer were mistaken for the freed component, this name would appear in the log and
    // show what went wrong.
    component->setName(QStringLiteral("ppNewcomer"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(designer->log.isEmpty()) << designer->log.join(", ").toStdString();
}

TEST_F(Designer, PostedMessagesToAFreedDesignerAreDropped)
{
    ppPostDesignerMessage(designer, PPM_NAMECHANGE, ppDesignerWParam, component);
    vcl::freeAndNil(designer);
    QCoreApplication::processEvents(); // nothing may reach the freed window
    SUCCEED();
}

TEST_F(Designer, WithoutDesignerControlNothingHappens)
{
    EXPECT_EQ(ppSendDesignerMessage(nullptr, PPM_PROPERTYCHANGE, ppDesignerWParam, 0), 0);
    ppPostDesignerMessage(nullptr, PPM_NAMECHANGE, ppDesignerWParam, component);
    ppPostDesignerValue(nullptr, PPM_PAGELAYOUTCHANGE, ppDesignerWParam, 0);
    QCoreApplication::processEvents();
    // The fixture's own window stays silent, which shows that a null target is not replaced by
    // some other existing designer.
    EXPECT_TRUE(designer->log.isEmpty());
}

TEST_F(Designer, SelectionAndHelpReachTheirEvents)
{
    TppDesignerSelectionList list;
    list.Add(component);
    TppDesignerSelectionList *seen = nullptr;
    designer->DoSelectionChanged(&list); // unassigned: nothing
    designer->OnSelectionChanged = [&seen](TppDesignerSelectionList *aList) { seen = aList; };
    designer->DoSelectionChanged(&list);
    // The event gets the very list that was passed in, not a copy, so a handler must not keep the
    // pointer beyond the list's lifetime.
    ASSERT_EQ(seen, &list);
    EXPECT_EQ(seen->GetItem(0), component);

    QString file = QStringLiteral("report.hlp"), keyphrase = QStringLiteral("Band");
    bool callHelp = true;
    QStringList help;
    // The three arguments are references: the handler sees callHelp as true, and the false it
    // writes is what the caller finds after DoHelp.
    designer->OnHelp.bind([&help](vcl::Object *, QString &f, QString &k, bool &c) {
        help << f << k << (c ? "call" : "no call");
        c = false;
    });
    designer->DoHelp(designer, file, keyphrase, callHelp);
    EXPECT_EQ(help, (QStringList{"report.hlp", "Band", "call"}));
    EXPECT_FALSE(callHelp);
}

TEST_F(Designer, TabRegistryChangesReachTheWindow)
{
    auto *entry = static_cast<TppDesignerTabClass *>(TppDesignerTabClass::staticClassInfo().newInstance(nullptr));
    entry->TabClass = &TppDesignerTab::staticClassInfo();
    TppRegList *tabs = ppDesignerTabList();
    // The entry is filed under the designer's class name, which is how the class lookup below
    // finds it. Adding it notifies the live window once.
    tabs->addObject(TLogDesigner::staticClassInfo().name(), entry);
    EXPECT_EQ(designer->tabsChanged, 1);
    QList<const vcl::ClassInfo *> classes;
    ppGetDesignerTabClasses(TLogDesigner::staticClassInfo(), classes);
    EXPECT_EQ(classes, (QList<const vcl::ClassInfo *>{&TppDesignerTab::staticClassInfo()}));
    // The list still holds the tab from the previous call when it goes in again, and its size is
    // expected to stay 1 for a class this test registered nothing under.
    ppGetDesignerTabClasses(TppComponentDesigner::staticClassInfo(), classes);
    EXPECT_EQ(classes.size(), 1);

    // The entry leaves the registry before it is freed, so the registry does not hold a dead
    // pointer. The removal brings the second notification.
    tabs->deleteAt(tabs->indexOfObject(entry));
    entry->free();
    EXPECT_EQ(designer->tabsChanged, 2);
    vcl::freeAndNil(designer);
    // A freed window must also end its subscription, or the next registry change would call into
    // it.
    EXPECT_EQ(tabs->subscriberCount(), 0);
}

} // namespace
