// tests/core/ppGroupTest.cpp
// Groups: breaks on a data field and on a component's value, the break events, the exclusive
// switches, the page-state record and the final page count of a break.
#include "core/ppGroup.h"

#include "core/ppCache.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Streams.h"
#include "tests/core/ReportBandKinds.h"

#include <gtest/gtest.h>

using namespace standins;

namespace {

/// A pipeline whose current value of every field is `value`.
class ValuePipeline : public TstPipeline
{
    VCL_CLASS(ValuePipeline, TstPipeline)
public:
    // The field name is ignored, so whatever break name a test chooses, the group reads `value`.
    QString GetFieldAsString(const QString &) override { return value; }
    QString value;
};
VCL_DEFINE_CLASS_NAMED(ValuePipeline, "ValuePipeline")

/// Subscribes to a group's events; changes the break value through the parameter list.
class BreakListener : public TppCommunicator
{
    VCL_CLASS(BreakListener, TppCommunicator)
public:
    // Parameter 0 carries the break value both ways: it is read, extended and written back, and
    // the group then uses the result. With an empty suffix the listener just records the event.
    void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams) override
    {
        inherited::EventNotify(aCommunicator, aEventID, aParams);
        events.append(aEventID);
        if (aEventID == ciGroupGetBreakValue && aParams && !suffix.isEmpty()) {
            QString value;
            aParams->GetParamValue(0, value);
            aParams->SetParamValue(0, value + suffix);
        }
    }
    // Event ids in the order of arrival, so a test can ask which came last.
    QList<int> events;
    QString suffix;
};
VCL_DEFINE_CLASS_NAMED(BreakListener, "BreakListener")

class Groups : public ::testing::Test
{
protected:
    // Builds a report with a detail band, a pipeline and one group with its header and footer.
    // Every component is owned by the form. The group is not yet connected to the pipeline; tests
    // that break on a field call breakOnField() for that.
    void SetUp() override
    {
        form = vcl::make<TstForm>();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        detail = vcl::make<TppDetailBand>(form);
        detail->setName(QStringLiteral("Detail"));
        detail->SetReport(report);
        pipeline = vcl::make<ValuePipeline>(form);
        pipeline->setName(QStringLiteral("ppDBPipeline1"));
        group = vcl::make<TppGroup>(form);
        group->setName(QStringLiteral("ppGroup1"));
        group->SetReport(report);
        header = vcl::make<TppGroupHeaderBand>(form);
        header->setName(QStringLiteral("Header"));
        header->SetGroup(group);
        footer = vcl::make<TppGroupFooterBand>(form);
        footer->setName(QStringLiteral("Footer"));
        footer->SetGroup(group);
    }
    // Freeing the form frees the components it owns, so a test need not free what it created with
    // the form as owner.
    void TearDown() override { form->free(); }
    // The break type is left at its default, under which the break name is taken as a field of the
    // pipeline.
    void breakOnField()
    {
        group->SetDataPipeline(pipeline);
        group->SetBreakName(QStringLiteral("Customer"));
    }

    // As a member it exists before SetUp and is destroyed after TearDown, so it covers the whole
    // life of the form and its bands.
    BandKindRegistration registration;
    TstForm *form = nullptr;
    TppReport *report = nullptr;
    TppDetailBand *detail = nullptr;
    ValuePipeline *pipeline = nullptr;
    TppGroup *group = nullptr;
    TppGroupHeaderBand *header = nullptr;
    TppGroupFooterBand *footer = nullptr;
};

// `first` is the value at Init, `next` the value at the following check, and `breaks` says whether
// that check must report a break.
struct BreakCase
{
    const char *name;
    const char *first;
    const char *next;
    bool breaks;
};
// Values are compared exactly: a change of case counts, and an empty string is a value like any
// other, so going from "a" to "" is a break.
const BreakCase kBreaks[] = {
    {"SameValueDoesNotBreak", "a", "a", false},
    {"OtherValueBreaks", "a", "b", true},
    {"CaseCounts", "a", "A", true},
    {"EmptyAfterAValueBreaks", "a", "", true},
    {"ChineseValuesCompareExactly", "北京", "北京", false},
};
class BreakOnField : public Groups, public ::testing::WithParamInterface<BreakCase>
{
};
TEST_P(BreakOnField, BreaksWhenTheFieldsValueChanges)
{
    breakOnField();
    pipeline->value = QString::fromUtf8(GetParam().first);
    // Init takes the current value as the starting point and reports no break, whatever the value
    // is.
    group->Init();
    EXPECT_FALSE(group->Breaking());
    pipeline->value = QString::fromUtf8(GetParam().next);
    group->CheckForBreak();
    EXPECT_EQ(group->Breaking(), GetParam().breaks);
    // A break makes both bands of the group generate; without one, neither does.
    EXPECT_EQ(header->Generation(), GetParam().breaks);
    EXPECT_EQ(footer->Generation(), GetParam().breaks);
    // PriorValue still holds the value from before the check. Going from "a" to "b" it answers
    // "a", which belongs to the group just finished.
    EXPECT_EQ(group->PriorValue(), QString::fromUtf8(GetParam().first));
}
INSTANTIATE_TEST_SUITE_P(Group, BreakOnField, ::testing::ValuesIn(kBreaks),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(Groups, APipelineWithoutRecordsBreaksAtEveryCheck)
{
    breakOnField();
    pipeline->value = QStringLiteral("a");
    group->Init();
    // The value stays "a" throughout, so the break can only come from the NoRecords flag.
    pipeline->IncludePositionFlags({TppPositionFlag::NoRecords});
    group->CheckForBreak();
    EXPECT_TRUE(group->Breaking());
}

TEST_F(Groups, BreaksOnTheTextOfAComponentNamedByBreakName)
{
    auto *label = vcl::make<TstLabel>(form);
    label->setName(QStringLiteral("ppLabel1"));
    label->SetBand(detail);
    label->SetCaption(QStringLiteral("x"));
    // The type is set before the name because the name is then looked up as a component instead of
    // a field.
    group->SetBreakType(btCustomField);
    group->SetBreakName(QStringLiteral("ppLabel1"));
    EXPECT_EQ(group->BreakComponent(), label);
    // Init reads "x" from the label. The caption becomes "y" before the check, so the check breaks
    // and "y" is the new break value.
    group->Init();
    label->SetCaption(QStringLiteral("y"));
    group->CheckForBreak();
    EXPECT_TRUE(group->Breaking());
    EXPECT_EQ(group->BreakValue(), QStringLiteral("y"));

    // A name no component has is not kept.
    group->SetBreakName(QStringLiteral("ppLabel9"));
    // The earlier valid name is gone as well: an unknown name leaves the break name empty instead
    // of falling back to ppLabel1.
    EXPECT_TRUE(group->BreakName().isEmpty());
}

TEST_F(Groups, TheBreakValueCanBeChangedByTheEventAndBySubscribers)
{
    breakOnField();
    pipeline->value = QStringLiteral("a");
    // The event handler turns "a" into "A" and the listener adds "!", giving "A!". Upper-casing
    // leaves "!" unchanged, so the result does not depend on which of the two runs first.
    group->OnGetBreakValue.bind([](vcl::Object *, QString &aValue) { aValue = aValue.toUpper(); });
    auto *listener = vcl::make<BreakListener>(form);
    listener->suffix = QStringLiteral("!");
    // The listener states which events it wants: one to change the value and one to see the break.
    listener->EventSet().set(ciGroupGetBreakValue);
    listener->EventSet().set(ciGroupBreak);
    group->AddEventNotify(listener);
    EXPECT_EQ(group->GetBreakValue(), QStringLiteral("A!"));
    group->Init();
    // Init announces a break as its last event, although Breaking() stays false for the first
    // group.
    EXPECT_EQ(listener->events.last(), int(ciGroupBreak));
}

TEST_F(Groups, BreakEventsFireAndCountTheBreaks)
{
    QStringList fired;
    group->BeforeGroupBreak.bind([&](vcl::Object *) { fired.append(QStringLiteral("before")); });
    group->AfterGroupBreak.bind([&](vcl::Object *) { fired.append(QStringLiteral("after")); });
    group->DoBeforeGroupBreak();
    // Set by hand to show that DoAfterGroupBreak leaves the flag alone while the engine has no
    // keep-together group.
    group->SetKeptTogether(true);
    group->DoAfterGroupBreak();
    EXPECT_EQ(fired, (QStringList{"before", "after"}));
    // The count goes up in DoAfterGroupBreak: the second call below raises it to 2 without a
    // DoBeforeGroupBreak.
    EXPECT_EQ(group->BreakNo(), 1);
    EXPECT_TRUE(group->KeptTogether()) << "only the engine's keep-together group forgets its start";
    report->Engine()->SetKeepTogetherGroup(group);
    group->DoAfterGroupBreak();
    EXPECT_EQ(group->BreakNo(), 2);
    EXPECT_FALSE(group->KeptTogether());
    // The engine lets go of the group before TearDown frees both.
    report->Engine()->SetKeepTogetherGroup(nullptr);
}

TEST_F(Groups, KeepTogetherExcludesNewPageAndNewColumn)
{
    group->SetNewPage(true);
    group->SetNewColumn(true);
    // The last switch set wins. Keep-together turns off both others here, and below each of them
    // in turn switches keep-together off again.
    group->SetKeepTogether(true);
    EXPECT_FALSE(group->NewPage());
    EXPECT_FALSE(group->NewColumn());
    group->SetNewPage(true);
    EXPECT_FALSE(group->KeepTogether());
    group->SetKeepTogether(true);
    group->SetNewColumn(true);
    EXPECT_FALSE(group->KeepTogether());
}

TEST_F(Groups, ThresholdsShowInTheReportsUnits)
{
    report->SetUnits(utMillimeters);
    group->SetNewPageThreshold(25.4f);
    group->SetNewColumnThreshold(10.0f);
    // Thresholds are stored in thousandths of a millimetre, whatever the report's unit: 25.4 mm is
    // kept as 25400 and 10 mm as 10000.
    EXPECT_EQ(group->mmNewPageThreshold(), 25400);
    EXPECT_EQ(group->mmNewColumnThreshold(), 10000);
    report->SetUnits(utInches);
    // Changing the unit converts what is shown and not what is stored: 25400 thousandths of a
    // millimetre read as 1 inch.
    EXPECT_FLOAT_EQ(group->NewPageThreshold(), 1.0f);
}

TEST_F(Groups, DescriptionNamesTheGroupAndItsBreak)
{
    breakOnField();
    // The number in brackets is 0 for the report's only group, and the break name follows the
    // colon.
    EXPECT_EQ(group->Description(), QStringLiteral("组 [0]: Customer"));
    // Without a report the group has no description at all, not even its break name.
    group->SetReport(nullptr);
    EXPECT_TRUE(group->Description().isEmpty());
    group->SetReport(report);
}

TEST_F(Groups, RemovedPipelineLeavesTheGroupWithout)
{
    breakOnField();
    // The group must drop its pointer when the pipeline is freed; otherwise the next check would
    // read a destroyed object.
    pipeline->free();
    pipeline = nullptr;
    EXPECT_EQ(group->DataPipeline(), nullptr);
}

TEST_F(Groups, PageStateRecordRoundTrips)
{
    vcl::MemoryStream stream;
    group->SetCacheStream(&stream);
    // With one cached object per page, a page's record starts at the page number times the record
    // size.
    group->SetCacheCount(1);
    group->SetFirstPageNo(3);
    group->SetFirstColumn(2);
    group->SetBreaking(true);
    group->SaveToCache(0);
    // One record takes 24 bytes. The tests with several pages compute their positions and sizes
    // from this.
    EXPECT_EQ(stream.size(), 24);
    // The page number and break flag are changed after saving, so the values checked below must
    // have come from the stream.
    group->SetFirstPageNo(9);
    group->SetBreaking(false);
    group->RestoreFromCache(0);
    EXPECT_EQ(group->FirstPageNo(), 3);
    EXPECT_EQ(group->FirstColumn(), 2);
    EXPECT_TRUE(group->Breaking());
    // The stream is a local variable, so the group is detached from it before it goes out of
    // scope.
    group->SetCacheStream(nullptr);
}

TEST_F(Groups, FinalPageCountReachesThePagesOfTheBreakOnly)
{
    vcl::MemoryStream stream;
    group->SetCacheStream(&stream);
    group->SetCacheCount(1);
    // Page 0 belongs to an earlier break, pages 1 to 3 to the current one.
    group->DoAfterGroupBreak();
    group->SetFirstPageNo(1);
    group->SaveToCache(0);
    group->SetBreaking(false);
    // Starts a second break. The records saved from here on carry a different break number from
    // page 0, which is how the final count can tell them apart.
    group->DoAfterGroupBreak();
    group->SetFirstPageNo(5);
    for (int page = 1; page <= 3; ++page)
        group->SaveToCache(page);
    // A record cut short at the end is no page: nothing may be written past the whole records.
    const QByteArray tail(20, '\x7f');
    stream.setPosition(stream.size());
    stream.write(tail.constData(), tail.size());
    // Four whole records and the 20-byte tail make 4 * 24 + 20 = 116 bytes, and the update must
    // leave this size as it is.
    const qint64 size = stream.size();

    // The break starts on page 5 and the report now stands on page 7, so it has 7 - 5 + 1 = 3
    // pages.
    report->Engine()->SetAbsolutePageNo(7);
    group->UpdateLastPageNo();
    EXPECT_EQ(group->LastPageNo(), 7);
    // Writing a full 24-byte record over the 20-byte tail would make the stream longer, which this
    // line would catch.
    EXPECT_EQ(stream.size(), size);
    for (int page = 1; page <= 3; ++page) {
        group->RestoreFromCache(page);
        EXPECT_EQ(group->FirstPageNo(), 5) << page;
        EXPECT_EQ(group->PageCount(), 3) << page;
    }
    group->RestoreFromCache(0);
    EXPECT_EQ(group->LastPageNo(), 1) << "an earlier break keeps its pages";
    group->SetCacheStream(nullptr);
}

TEST_F(Groups, FinalPageCountReachesTheLastPageHoldingTheGroupsRecordAlone)
{
    // The group shares its stream with another object of its record size, in the slot after its
    // own; that object left the cache (freed while the report printed) before the last page
    // stored was saved, so that page holds the group's record alone.
    vcl::MemoryStream stream;
    group->SetCacheStream(&stream);
    // Two slots per page with the group in slot 0 put its records at page * 48: bytes 0, 48, 96
    // and 144.
    group->SetCacheCount(2);
    group->SetCachePosition(0);
    group->SetFirstPageNo(1);
    for (int page = 0; page <= 3; ++page)
        group->SaveToCache(page);
    // Four pages of two slots would be eight records, but the last page lacks its second slot,
    // which leaves 7 * 24 = 168 bytes.
    ASSERT_EQ(stream.size(), 7 * 24);

    report->Engine()->SetAbsolutePageNo(6);
    // Counting whole pages would give 168 / 48 = 3 and miss page 3. The group's own record there
    // is complete, so it has to be updated too.
    group->UpdateLastPageNo();
    EXPECT_EQ(group->LastPageNo(), 6);
    EXPECT_EQ(stream.size(), 7 * 24);
    for (int page = 0; page <= 3; ++page) {
        group->RestoreFromCache(page);
        // The break runs from page 1 to page 6, so the count is 6 - 1 + 1 = 6, also on the last
        // page.
        EXPECT_EQ(group->PageCount(), 6) << "the state page " << page + 1 << " starts from";
    }
    group->SetCacheStream(nullptr);
}

TEST_F(Groups, KeepTogetherRestartsTheGroupFromWhereItStarted)
{
    group->SetKeepTogether(true);
    TppCustomEngine *engine = report->Engine();
    engine->SetKeepTogetherGroup(group);
    // After this call the group has its keep-together cache. More than one object takes part in
    // it, since a restart must bring back more than the group itself.
    report->BeforeFirstGeneration();
    ASSERT_NE(group->KeepTogetherCache(), nullptr);
    EXPECT_GT(group->KeepTogetherCache()->CacheableCount(), 1);

    // The group starts on a page that has content: its state and the page so far are kept.
    engine->SetPageHasContent(true);
    group->SetFirstPageNo(4);
    engine->Page()->setPageNo(4);
    group->SaveKeepTogetherStart();
    // Still false: the start has been saved, but the one restart has not been used.
    EXPECT_FALSE(group->KeptTogether());

    // It runs out of space: everything goes back to the start, once.
    group->SetFirstPageNo(9);
    engine->Page()->setPageNo(9);
    // Both the group and the engine's page return from 9 to the saved 4. KeptTogether is then set,
    // marking the restart as used.
    group->RestartForKeepTogether();
    EXPECT_EQ(group->FirstPageNo(), 4);
    EXPECT_EQ(engine->Page()->PageNo(), 4);
    EXPECT_TRUE(group->KeptTogether());
    group->SetFirstPageNo(11);
    // With KeptTogether set the second call does nothing, so 11 stays. Going back again could
    // repeat forever for a group too long for one page.
    group->RestartForKeepTogether();
    EXPECT_EQ(group->FirstPageNo(), 11) << "a group is restarted once";
    engine->SetKeepTogetherGroup(nullptr);
}

TEST_F(Groups, KeepTogetherOnAnEmptyPageNeedsNoRestart)
{
    group->SetKeepTogether(true);
    TppCustomEngine *engine = report->Engine();
    engine->SetKeepTogetherGroup(group);
    report->BeforeFirstGeneration();
    // A group that starts on an empty page already has all the room a page can offer. KeptTogether
    // is therefore set at once, and the restart below leaves page 8 alone.
    engine->SetPageHasContent(false);
    group->SaveKeepTogetherStart();
    EXPECT_TRUE(group->KeptTogether());
    group->SetFirstPageNo(8);
    group->RestartForKeepTogether();
    EXPECT_EQ(group->FirstPageNo(), 8);
    engine->SetKeepTogetherGroup(nullptr);
}

TEST_F(Groups, PageNumbersRestartWithTheBreak)
{
    group->SetFirstPageNo(5);
    report->Engine()->SetAbsolutePageNo(6);
    // Page numbers count from the group's first page: 6 - 5 + 1 = 2, which is why FirstPage() is
    // false.
    EXPECT_EQ(group->PageNo(), 2);
    EXPECT_FALSE(group->FirstPage());
}

} // namespace
