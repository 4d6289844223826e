// tests/core/ppRegComponentTest.cpp
// The component palette registry: its hooks, the seventeen palette classes with their pages,
// positions and hints, replacement of a class registered twice, subscribers, and template
// streaming following registration.
#include "core/ppRegComponent.h"

#include "core/ppUtils.h"
#include "platform/vcl/Exceptions.h"
#include "tests/core/ReportStandIns.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace standins;

namespace {

/// Counts the changes a subscriber of the registry hears.
struct Counter
{
    // The handler captures this, so a Counter must stay where it was built: a copy or a move would
    // leave the handler counting in the old object. It counts from its construction on, so where a
    // test declares it decides which changes are heard.
    Counter()
    {
        subscriber = vcl::make<TppRegListSubscriber>();
        subscriber->onChange.bind([this](vcl::Object *) { ++changes; });
        ppComponentRegList()->addSubscriber(subscriber);
    }
    // The subscriber leaves the registry before it is freed, so a later change cannot be sent to a
    // dead object.
    ~Counter()
    {
        ppComponentRegList()->removeSubscriber(subscriber);
        subscriber->free();
    }
    TppRegListSubscriber *subscriber = nullptr;
    int changes = 0;
};

/// Classes under the seventeen palette names (the components layer's classes are not needed to
/// test the registry). The classes the components layer has registered are taken off the palette
/// for the test and put back after it.
class Palette : public ::testing::Test
{
protected:
    // Real and test classes share their names, so the real ones are looked up and taken off before
    // a test registers its own. A palette name nobody registered is skipped. The list must then be
    // empty, because the tests compare exact counts and positions.
    void SetUp() override
    {
        for (const TppPaletteEntry &e : ppPaletteEntries()) {
            if (const vcl::ClassInfo *real = vcl::ClassRegistry::getClass(QLatin1String(e.ClassName)))
                realClasses.push_back(real);
            infos.push_back(std::make_unique<vcl::ClassInfo>(QLatin1String(e.ClassName), &TstComponent::staticClassInfo(),
                                                             nullptr, nullptr));
            classes.push_back(infos.back().get());
        }
        ppUnRegisterPaletteComponents(realClasses);
        ASSERT_EQ(ppComponentRegList()->count(), 0);
    }
    // The test classes go first, since their ClassInfo objects die with the fixture and would
    // otherwise stay registered. Some tests have already removed one or registered none, so
    // unregistering has to accept classes that are not there. Both calls need the hooks in place.
    void TearDown() override
    {
        ppUnRegisterPaletteComponents(classes);
        ppRegisterPaletteComponents(realClasses);
    }
    std::vector<const vcl::ClassInfo *> realClasses;
    // The cast is unchecked: the index must be inside the list, and the list's objects must be
    // TppRegComponent entries.
    TppRegComponent *entry(int aIndex) const
    {
        return static_cast<TppRegComponent *>(ppComponentRegList()->object(aIndex));
    }
    // Owns the class descriptions. They are held by pointer so that the raw addresses in classes
    // stay valid while the vector grows.
    std::vector<std::unique_ptr<vcl::ClassInfo>> infos;
    std::vector<const vcl::ClassInfo *> classes;
};

TEST(PaletteTable, SeventeenClassesOnThreePagesWithTheirHints)
{
    const auto entries = ppPaletteEntries();
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_STREQ(entries[0].ClassName, "TppLabel");
    EXPECT_EQ(ppLoadStr(entries[0].HintIndex), QStringLiteral("标签"));
    EXPECT_STREQ(entries[7].ClassName, "TppLine");
    EXPECT_EQ(ppLoadStr(entries[7].HintIndex), QStringLiteral("线条"));
    EXPECT_STREQ(entries[9].ToolBarName, "Data Components");
    EXPECT_EQ(entries[9].ToolBarPosition, 0);
    EXPECT_STREQ(entries[16].ClassName, "TppSubReport");
    EXPECT_STREQ(entries[16].ToolBarName, "Advanced Components");
    EXPECT_EQ(entries[16].ToolBarPosition, 1);
    EXPECT_EQ(entries[16].HintIndex, 369);
}

// The counter exists before the first registration, so it hears one change for each class, 17 in
// all. The class must be found in two places, the palette list and the class registry that
// streaming uses.
TEST_F(Palette, RegistersEveryClassInPaletteOrderAndForStreaming)
{
    Counter counter;
    ppRegisterPaletteComponents(classes);
    TppRegList *list = ppComponentRegList();
    ASSERT_EQ(list->count(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ((*list)[i], QLatin1String(ppPaletteEntries()[size_t(i)].ClassName));
        EXPECT_EQ(entry(i)->ComponentClass, classes[size_t(i)]);
        EXPECT_EQ(vcl::ClassRegistry::getClass((*list)[i]), classes[size_t(i)]);
    }
    EXPECT_EQ(entry(3)->ToolBarName, QStringLiteral("Standard Components"));
    EXPECT_EQ(entry(3)->ToolBarPosition, 3);
    EXPECT_EQ(entry(3)->GetHint(), ppLoadStr(491));
    EXPECT_EQ(entry(3)->HInstance, 0u);
    EXPECT_EQ(counter.changes, 17);
}

TEST_F(Palette, RegisteringAClassAgainReplacesItsEntry)
{
    ppRegisterPaletteComponents(classes);
    Counter counter;
    // The hint is given as text with string index 0, and GetHint answers that text; entries from
    // the palette table get theirs from a string index instead. The count stays 17 because the
    // name is already listed. Its place is looked up, as replacing may move the entry.
    ppRegisterComponent(*classes[0], QStringLiteral("My Page"), 4, 0, QStringLiteral("A label"), 0);
    TppRegList *list = ppComponentRegList();
    EXPECT_EQ(list->count(), 17);
    const int at = list->indexOf(QStringLiteral("TppLabel"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(entry(at)->ToolBarName, QStringLiteral("My Page"));
    EXPECT_EQ(entry(at)->GetHint(), QStringLiteral("A label"));
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TppLabel")), classes[0]);
    EXPECT_GE(counter.changes, 1);
}

TEST_F(Palette, UnregisteringTakesTheClassOffThePaletteAndOutOfStreaming)
{
    ppRegisterPaletteComponents(classes);
    ppUnRegisterComponent(*classes[1]);
    EXPECT_EQ(ppComponentRegList()->indexOf(QStringLiteral("TppMemo")), -1);
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TppMemo")), nullptr);
    EXPECT_EQ(ppComponentRegList()->count(), 16);
}

// Finalizing takes the hooks away, after which both calls must throw and leave the class registry
// untouched. ADD_FAILURE records an error without leaving the test, so the hooks are put back even
// then; TearDown and the tests that follow depend on them.
TEST_F(Palette, WithoutHooksNothingRegistersAndTheErrorSaysSo)
{
    ppRegComponentFinalize();
    try {
        ppRegisterComponent(*classes[0], QStringLiteral("Standard Components"), 0, 0, QString(), 172);
        ADD_FAILURE() << "registered without hooks";
    } catch (const vcl::EComponentError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to register component classes."));
    }
    try {
        ppUnRegisterComponent(*classes[0]);
        ADD_FAILURE() << "unregistered without hooks";
    } catch (const vcl::EComponentError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to unregister component classes."));
    }
    EXPECT_EQ(vcl::ClassRegistry::getClass(QStringLiteral("TppLabel")), nullptr);
    ppRegComponentInitialize();
    EXPECT_EQ(ppComponentRegList()->count(), 0);
}

} // namespace
