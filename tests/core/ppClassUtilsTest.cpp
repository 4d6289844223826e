// tests/core/ppClassUtilsTest.cpp
// The report walking helpers: components made in code with unique names, the lists of texts,
// fields, drill-down and ShiftRelativeTo candidates, memo tab stops and numbered user names.
#include "core/ppClassUtils.h"

#include "components/ppSubRpt.h"

#include "platform/vcl/StringList.h"
#include "tests/core/ReportStandIns.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace standins;

namespace {

FOLIONEX_PRINT_CASES_BY_NAME


class Walking : public ReportFixture
{
};

TEST_F(Walking, ComponentMadeInCodeJoinsTheReportsFormWithFreshNames)
{
    add<TstLabel>(QStringLiteral("stLabel1")); // the class name without its first letter, numbered
    // The report is passed in, but the owner is the form the report stands on, and the new name
    // must be free there. With stLabel1 taken, the next number is 2.
    TppComponent *made = ppCreateReportComponent(report, TstLabel::staticClassInfo());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->owner(), form);
    EXPECT_EQ(made->name(), QStringLiteral("stLabel2"));
    EXPECT_FALSE(made->GetUserName().isEmpty());
    EXPECT_EQ(made->Band(), nullptr); // the caller puts it on a band
    // The user name is checked against every other communicator on the form, not just other
    // labels, since the numbering has to avoid them all.
    for (vcl::Component *other : form->components())
        if (auto *c = dynamic_cast<TppCommunicator *>(other); c && c != made) {
            EXPECT_NE(c->GetUserName(), made->GetUserName());
        }
}

TEST_F(Walking, NothingIsMadeForWhatIsNotAReport)
{
    EXPECT_EQ(ppCreateReportComponent(nullptr, TstLabel::staticClassInfo()), nullptr);
    // A band is a valid object but not a report, so the answer is null, as it is for a null
    // pointer.
    EXPECT_EQ(ppCreateReportComponent(band, TstLabel::staticClassInfo()), nullptr);
    EXPECT_EQ(ppCreateReportComponent(report, TppComponent::staticClassInfo()), nullptr); // abstract
    vcl::StringList list;
    // The list functions have no result to return, so a wrong or null starting object shows by the
    // list staying empty.
    ppGetTextComponentNames(band, &list, true);
    ppGetDataFieldNames(nullptr, &list, true);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(Walking, TextsAreListedBandByBandInZOrder)
{
    // The second band and its label are made first, so the order of creation is L3, L1, L2. The
    // expected L1, L2, L3 can come only from walking the bands in turn.
    auto *second = addBand(QStringLiteral("Band2"));
    add<TstLabel>(QStringLiteral("L3"), second)->SetUserName(QStringLiteral("Third"));
    add<TstLabel>(QStringLiteral("L1"))->SetUserName(QStringLiteral("First"));
    // The memo sits between the two labels and is missing from the result: it doesn't count as a
    // text here and must not disturb the order of those that do.
    add<TstMemo>(QStringLiteral("M1"));
    auto *l2 = add<TstLabel>(QStringLiteral("L2"));
    l2->SetUserName(QStringLiteral("Second"));
    l2->SetCaption(QStringLiteral("Amount"));
    vcl::StringList names;
    ppGetTextComponentNames(report, &names, false);
    EXPECT_EQ(names.toStringList(), QStringList({"L1", "L2", "L3"}));
    vcl::StringList descriptions;
    ppGetTextComponentNames(report, &descriptions, true);
    // With the last argument true an entry reads user name, colon, caption. The object stored
    // beside it still leads back to the component, so callers need not take the text apart.
    EXPECT_EQ(descriptions[1], QStringLiteral("Second: Amount"));
    EXPECT_EQ(descriptions.object(1), l2);
}

TEST_F(Walking, FieldsOfTheReportThenOfTheDetailBandsOwnPipeline)
{
    auto *orders = vcl::make<TstPipeline>(form);
    orders->SetUserName(QStringLiteral("Orders"));
    orders->fieldNames = QStringList({"No", "Total"});
    report->pipeline = orders;
    vcl::StringList plain;
    ppGetDataFieldNames(report, &plain, false);
    EXPECT_EQ(plain.toStringList(), QStringList({"No", "Total"}));
    // Each field is stored with its pipeline, which tells equal field names of different pipelines
    // apart even when the text is not qualified.
    EXPECT_EQ(plain.object(0), orders);
    vcl::StringList qualified;
    ppGetDataFieldNames(report, &qualified, true);
    EXPECT_EQ(qualified.toStringList(), QStringList({"Orders.No", "Orders.Total"}));
}

TEST_F(Walking, SubreportsAreNeverDrillDownCandidates)
{
    auto *sub = add<TppSubReport>(QStringLiteral("Sub1"));
    add<TstLabel>(QStringLiteral("L1"));
    add<TppSubReport>(QStringLiteral("Sub2"));
    add<TstMemo>(QStringLiteral("M1"));
    vcl::StringList list;
    // The question is asked for Sub1, yet Sub2 is missing too, so subreports are left out as a
    // kind and not just the asking one.
    ppGetDrillDownComponentNames(sub, &list, false);
    EXPECT_EQ(list.toStringList(), QStringList({"L1", "M1"}));
}

TEST_F(Walking, ShiftCandidatesLeaveOutTheComponentAndWhatShiftsBelowIt)
{
    auto *m = add<TstMemo>(QStringLiteral("M"));
    auto *below = add<TstMemo>(QStringLiteral("Below"));
    auto *belowBelow = add<TstMemo>(QStringLiteral("BelowBelow"));
    add<TstMemo>(QStringLiteral("Free"));
    add<TstLabel>(QStringLiteral("Label")); // not stretchable: never a target
    below->SetShiftRelativeTo(m);
    // This makes a chain: BelowBelow shifts with Below, which shifts with M. Offering either of
    // them to M would close a circle, so the whole chain has to be followed, not just its first
    // step.
    belowBelow->SetShiftRelativeTo(below);
    vcl::StringList list;
    ppGetShiftRelativeToCandidates(m, &list, false);
    EXPECT_EQ(list.toStringList(), QStringList({"Free"}));
    vcl::StringList forLabel;
    // Index 4 is the label, the fifth object added. It can't be a target itself, but it may shift
    // relative to any of the four memos, as nothing shifts below it.
    ppGetShiftRelativeToCandidates(band->Objects(4), &forLabel, false);
    EXPECT_EQ(forLabel.toStringList(), QStringList({"M", "Below", "BelowBelow", "Free"}));
}

struct TabStopCase
{
    const char *name;
    const char *stored;
    const char *result;
};
// Decimals are rounded to whole numbers, with halves going away from zero: 12700.6 gives 12701 and
// -5.5 gives -6. Text that is not a number, and empty text, is passed through unchanged.
const TabStopCase kTabStops[] = {
    {"WholeThousandthsStay", "12700", "12700"},
    {"DecimalBecomesWholeThousandths", "12700.6", "12701"},
    {"NegativeDecimal", "-5.5", "-6"},
    {"NotANumberStays", "1.2.3", "1.2.3"},
    {"EmptyStays", "", ""},
};
class MemoTabStops : public Walking, public ::testing::WithParamInterface<TabStopCase> {};
TEST_P(MemoTabStops, ReadTheSameInEveryLocale)
{
    auto *memo = add<TstMemo>(QStringLiteral("M1"));
    memo->tabStops->add(QLatin1String(GetParam().stored));
    // The stop is put in as raw text with a decimal point, as a template would hold it, before the
    // report's memos are walked.
    ppLocalizeMemoTabStops(report);
    EXPECT_EQ((*memo->tabStops)[0], QLatin1String(GetParam().result));
}
INSTANTIATE_TEST_SUITE_P(Walking, MemoTabStops, ::testing::ValuesIn(kTabStops),
                         [](const auto &i) { return std::string(i.param.name); });

struct NumberedCase
{
    const char *name;
    const char *prefix;
    const char *userName;
    bool numbered;
    int number; // -1: left unchanged
};
// Two kinds of failure differ in what they leave behind. A matching prefix without a usable number
// sets the number to 0, while a prefix that doesn't match leaves the caller's -1. The number
// therefore has a meaning only when the result is true.
const NumberedCase kNumbered[] = {
    {"Label12", "Label", "Label12", true, 12},
    {"PrefixAlone", "Label", "Label", false, 0},
    {"NotANumber", "Label", "LabelA", false, 0},
    {"Zero", "Label", "Label0", false, 0},
    {"OtherPrefix", "Label", "Memo1", false, -1},
    {"PrefixIsCaseSensitive", "Label", "label3", false, -1},
};
class NumberedUserName : public ::testing::TestWithParam<NumberedCase> {};
TEST_P(NumberedUserName, ReadsTheNumberAfterThePrefix)
{
    const NumberedCase &c = GetParam();
    // Made without an owner, so no other user name can clash and the test has to free it itself.
    auto *communicator = vcl::make<TstComponent>();
    communicator->SetUserName(QLatin1String(c.userName));
    int number = -1;
    EXPECT_EQ(ppIsNumberedUserName(QLatin1String(c.prefix), communicator, number), c.numbered);
    EXPECT_EQ(number, c.number);
    communicator->free();
}
INSTANTIATE_TEST_SUITE_P(Walking, NumberedUserName, ::testing::ValuesIn(kNumbered),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
