// tests/components/ppSubRptTest.cpp
// The subreport without the page engine: its child report, the behaviour rules, the caption, the
// report and expansion keys, drill-down clicks, the per-page record and the stored form with the
// child report inside the subreport.
#include "components/ppSubRpt.h"

#include "components/ppRegion.h"
#include "core/ppBandKinds.h"
#include "core/ppPopupMenus.h"
#include "core/ppTmplat.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/StringList.h"
#include "tests/components/ComponentFixture.h"

namespace {

using namespace comptest;

// Runs a subreport by hand, with no page engine, and checks what it answers after each call. The
// fixture gives every test a subreport in its default child behaviour, with a child report whose
// default bands are already made. The tests then change behaviour, raise draw command events, or
// save and restore state, and read the result from the subreport, its child report, a byte stream
// or template text. Calls an engine would make, such as BeforeFirstGeneration, Init and
// SaveToCache, are made here in the order the subreport needs them.
class SubReports : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        sub = add<TppSubReport>(QStringLiteral("ppSubReport1"));
        sub->CreateReport(report);
        // What the designer or the page engine does when it first shows or prints the child report.
        sub->Report()->CreateDefaultBands();
    }
    TppSubReport *sub = nullptr;
};

TEST_F(SubReports, ACreatedChildReportHasTheBandsOfItsBehaviourAndFollowsThePipeline)
{
    TppChildReport *child = sub->Report();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->ParentReport(), report);
    EXPECT_EQ(child->SubReport(), sub);
    EXPECT_NE(child->GetBand(btTitle, 0), nullptr);
    EXPECT_NE(child->GetBand(btDetail, 0), nullptr);
    EXPECT_NE(child->GetBand(btSummary, 0), nullptr);
    EXPECT_EQ(child->GetBand(btHeader, 0), nullptr);
    EXPECT_TRUE(sub->Stretch());
    EXPECT_TRUE(sub->ParentWidth());
    // RestoreFromCache and SaveToCache address pages by this size, so the byte offsets in
    // TheRecordKeepsTheRunOfTheChildReport depend on it.
    EXPECT_EQ(sub->CacheRecordSize(), 48);

    // The caption shows the component name without its "pp" prefix, followed by the pipeline's
    // user name or this fixed text while there is none.
    EXPECT_EQ(sub->GetCaption(), QStringLiteral("SubReport1: No Data Pipeline Assigned"));
    OrdersDatabase database(form);
    TppDBPipeline *pipeline = database.pipeline(QStringLiteral("plOrders"));
    sub->SetDataPipeline(pipeline);
    EXPECT_EQ(child->DataPipeline(), pipeline);
    EXPECT_EQ(sub->GetCaption(), QStringLiteral("SubReport1: ") + pipeline->GetUserName());
}

TEST_F(SubReports, ANewChildReportLeavesItsBandsUntilItIsShownOrPrinted)
{
    auto *second = add<TppSubReport>(QStringLiteral("ppSubReport2"));
    // The behaviour is set before the bands are made, so CreateDefaultBands gives header, detail
    // and footer where the fixture's child subreport got title, detail and summary.
    second->SetPrintBehavior(pbSection);
    second->CreateReport(report);
    ASSERT_NE(second->Report(), nullptr);
    EXPECT_EQ(second->Report()->BandCount(), 0);
    second->Report()->CreateDefaultBands();
    EXPECT_NE(second->Report()->GetBand(btHeader, 0), nullptr) << "a section's bands: header, detail, footer";
    EXPECT_NE(second->Report()->GetBand(btDetail, 0), nullptr);
    EXPECT_NE(second->Report()->GetBand(btFooter, 0), nullptr);
    EXPECT_EQ(second->Report()->GetBand(btTitle, 0), nullptr);
}

TEST_F(SubReports, BehaviourRulesKeepTheSubreportConsistent)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    sub->SetDrillDownComponent(label);
    EXPECT_EQ(sub->GetDrillDownComponent(), label);

    // A print job of its own makes a section, with every consequence of one.
    sub->SetNewPrintJob(true);
    EXPECT_EQ(sub->PrintBehavior(), pbSection);
    EXPECT_TRUE(sub->NewPrintJob());
    EXPECT_FALSE(sub->Stretch());
    EXPECT_EQ(sub->GetDrillDownComponent(), nullptr);
    // The setter is called with false and the property must still read true: a section overrides
    // the request instead of storing it.
    sub->SetParentWidth(false);
    EXPECT_TRUE(sub->ParentWidth()) << "a section spans the band";

    // Leaving the section behaviour clears the section-only settings, and setting ResetPageNo
    // afterwards has no effect.
    sub->SetPrintBehavior(pbChild);
    EXPECT_FALSE(sub->NewPrintJob());
    EXPECT_FALSE(sub->ResetPageNo());
    sub->SetResetPageNo(true);
    EXPECT_FALSE(sub->ResetPageNo()) << "only a section restarts page numbers";

    sub->SetPrintBehavior(pbFixed);
    // The link is refused because the subreport is already fixed. One set earlier, while it is
    // still a child, survives the change to fixed;
    // ASubreportMadeFixedKeepsItsDrillDownThroughTheTemplate relies on that difference.
    sub->SetDrillDownComponent(label);
    EXPECT_EQ(sub->GetDrillDownComponent(), nullptr) << "only a child subreport has a drill-down";

    // A section cannot sit in a region: one put into a region becomes fixed, and a subreport in a
    // region cannot become a section, not even through NewPrintJob.
    auto *region = add<TppRegion>(QStringLiteral("ppRegion1"));
    // It must become a section before it enters the region. The other way round the section would
    // be refused at once, and the conversion done by SetRegion would go untested.
    sub->SetPrintBehavior(pbSection);
    sub->SetRegion(region);
    EXPECT_EQ(sub->PrintBehavior(), pbFixed);
    sub->SetPrintBehavior(pbSection);
    EXPECT_EQ(sub->PrintBehavior(), pbFixed);
    sub->SetNewPrintJob(true);
    EXPECT_EQ(sub->PrintBehavior(), pbFixed);
    EXPECT_FALSE(sub->NewPrintJob());
}

TEST_F(SubReports, KeysNameEveryPrintingOfTheNestedSubreports)
{
    EXPECT_EQ(sub->CurrentReportKey(), QString()) << "on the main report's band";
    // An expansion key is the report key followed by a number right-aligned in eight characters.
    // The main report's key is empty, so only seven spaces and the 0 remain.
    EXPECT_EQ(sub->CurrentExpansionKey(), QStringLiteral("       0"));
    TppBand *childDetail = sub->Report()->GetDetailBand();
    auto *inner = vcl::make<TppSubReport>(form);
    inner->setName(QStringLiteral("ppSubReport2"));
    inner->SetBand(childDetail);
    QString key;
    sub->Report()->GetReportKey(key);
    // The child's report key is the outer subreport's expansion key closed with a bar. The inner
    // subreport appends its own padded number to it, giving "       0|       0", so each nesting
    // level adds one part.
    EXPECT_EQ(key, QStringLiteral("       0|"));
    EXPECT_EQ(inner->CurrentReportKey(), QStringLiteral("       0|"));
    EXPECT_EQ(inner->CurrentExpansionKey(), QStringLiteral("       0|       0"));
}

TEST_F(SubReports, AClickOnTheDrillDownCommandTogglesItsInstance)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    sub->SetDrillDownComponent(label);
    sub->BeforeFirstGeneration();
    EXPECT_FALSE(sub->DrillDownExpanded()) << "collapsed until clicked";
    auto *page = vcl::make<TppPage>(nullptr);
    page->setAbsolutePageNo(1);
    auto *command = vcl::make<TppDrawText>(nullptr);
    command->SetPage(page);
    // The subreport answers the label's draw command events. Creation stamps the command with the
    // current expansion key, and the click below toggles that key in Expansions, so creation has
    // to come first.
    label->OnDrawCommandCreate(label, command);
    EXPECT_EQ(command->ExpansionKey(), QStringLiteral("       0"));
    label->OnDrawCommandClick(label, command);
    EXPECT_TRUE(sub->DrillDownExpanded());
    EXPECT_TRUE(command->RedrawPage());
    EXPECT_EQ(sub->Expansions()->toStringList(), QStringList{QStringLiteral("       0")});
    label->OnDrawCommandClick(label, command);
    EXPECT_FALSE(sub->DrillDownExpanded());

    // Expansions are keys, not pointers: freeing the drill-down component leaves nothing dangling.
    label->free();
    EXPECT_EQ(sub->GetDrillDownComponent(), nullptr);
    page->free();
}

TEST_F(SubReports, TheMenuOffersTheBehavioursAndEnablesWhatTheBehaviourAllows)
{
    TppPopupMenu *menu = nullptr;
    // The menu pointer goes in null and comes back filled; the test frees it at the end. Checked
    // and enabled states are read only after UpdatePopupMenu, which has to be called again after
    // each change of behaviour.
    sub->CreatePopupMenu(menu);
    sub->UpdatePopupMenu(menu);
    EXPECT_EQ(menu->FindItem(QStringLiteral("Section"))->Caption(), QStringLiteral("部分"));
    EXPECT_EQ(menu->FindItem(QStringLiteral("Fixed"))->Caption(), QStringLiteral("固定"));
    EXPECT_EQ(menu->FindItem(QStringLiteral("ResetPageNo"))->Caption(), QStringLiteral("重新设置页号"));
    EXPECT_TRUE(menu->FindItem(QStringLiteral("Child"))->Checked());
    // The menu is stricter than the setter: SetNewPrintJob(true) on a child subreport turns it
    // into a section, while the menu offers the item only once it is one.
    EXPECT_FALSE(menu->FindItem(QStringLiteral("NewPrintJob"))->Enabled());
    EXPECT_TRUE(menu->FindItem(QStringLiteral("DrillDown"))->Enabled());
    sub->SetPrintBehavior(pbSection);
    sub->UpdatePopupMenu(menu);
    EXPECT_TRUE(menu->FindItem(QStringLiteral("NewPrintJob"))->Enabled());
    EXPECT_FALSE(menu->FindItem(QStringLiteral("ParentWidth"))->Enabled());
    menu->free();
}

TEST_F(SubReports, TheRecordKeepsTheRunOfTheChildReport)
{
    vcl::MemoryStream cache;
    sub->SetCacheStream(&cache);
    sub->SetCachePosition(0);
    sub->SetCacheCount(1);
    sub->Init();
    sub->SaveToCache(1);
    // Records sit at page number times 48. Page 1 takes bytes 48 to 95, and the unused slot of
    // page 0 before it makes the size 96.
    ASSERT_EQ(cache.size(), 2 * 48);
    // Reads a 32-bit value at a byte offset within a page's record. It fetches the bytes anew on
    // each call, so it also sees records written later.
    auto field = [&cache](int aPage, int aOffset) {
        qint32 value = 0;
        std::memcpy(&value, cache.bytes().constData() + aPage * 48 + aOffset, sizeof value);
        return value;
    };
    // A fresh run asks its child for page 1 and has printed it to the end no time yet.
    EXPECT_EQ(field(1, 32), 1) << "page requested";
    EXPECT_EQ(field(1, 12), 0) << "Count";
    // A page whose record says the child ran to its end seven times, page 3 of 4 next, comes back
    // with that run and keeps it when the next page is cached.
    QByteArray bytes = cache.bytes();
    const qint32 count = 7, requested = 3, childPages = 4;
    std::memcpy(bytes.data() + 48 + 12, &count, sizeof count);
    std::memcpy(bytes.data() + 48 + 32, &requested, sizeof requested);
    std::memcpy(bytes.data() + 48 + 36, &childPages, sizeof childPages);
    bytes[48 + 16] = 1; // in progress
    // The edits were made to a copy of the bytes, so they reach the stream only here, before the
    // restore.
    cache.setBytes(bytes);
    sub->RestoreFromCache(1);
    EXPECT_EQ(sub->Count(), 7);
    // Nothing runs between the restore and this save, so the values found in page 2's record can
    // only have come from page 1's. The stream grows to 144 bytes.
    sub->SaveToCache(2);
    ASSERT_EQ(cache.size(), 3 * 48);
    EXPECT_EQ(field(2, 12), 7);
    EXPECT_EQ(field(2, 32), 3);
    EXPECT_EQ(field(2, 36), 4);
    EXPECT_EQ(cache.bytes().at(2 * 48 + 16), 1);
    // The stream is local to this test, so the subreport lets go of it before it is destroyed.
    sub->SetCacheStream(nullptr);
}

TEST_F(SubReports, ASubreportTemplateKeepsItsChildReportInsideAndReadsBackByteIdentical)
{
    auto *label = vcl::make<TppLabel>(form);
    label->setName(QStringLiteral("ppLabel9"));
    label->SetCaption(QStringLiteral("订单"));
    label->SetBand(sub->Report()->GetDetailBand());
    sub->SetPrintBehavior(pbFixed);
    sub->SetTraverseAllData(true);
    const QByteArray text = templateBytes(report, ftASCII);
    const QString decoded = vcl::AnsiCodec::current().decode(text);
    const int subAt = int(decoded.indexOf(QStringLiteral("object ppSubReport1: TppSubReport")));
    const int childAt = int(decoded.indexOf(QStringLiteral(": TppChildReport")));
    const int labelAt = int(decoded.indexOf(QStringLiteral("object ppLabel9: TppLabel")));
    // indexOf answers -1 for a missing text. With this position known to be 0 or more, the two
    // ordered comparisons below also prove that the child report and the label were found.
    ASSERT_GE(subAt, 0) << decoded.toStdString();
    EXPECT_LT(subAt, childAt);
    EXPECT_LT(childAt, labelAt);
    EXPECT_TRUE(decoded.contains(QStringLiteral("PrintBehavior = pbFixed")));
    for (TppFormatType format : {ftASCII, ftBinary}) {
        reloadTemplate(report, format);
        // Looked up by name after each reload, because the pointers taken before it may no longer
        // be the form's components.
        auto *read = dynamic_cast<TppSubReport *>(form->findComponent(QStringLiteral("ppSubReport1")));
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->Report(), nullptr);
        EXPECT_EQ(read->Report()->SubReport(), read);
        EXPECT_EQ(read->Report()->ParentReport(), report);
        EXPECT_EQ(read->PrintBehavior(), pbFixed);
        EXPECT_TRUE(read->TraverseAllData());
        // Both passes compare against the text taken before the first reload, so the binary pass
        // also shows that the binary form loses nothing the text form stores.
        EXPECT_EQ(templateBytes(report, ftASCII), text) << "the text form reads back to the same bytes";
    }
}

TEST_F(SubReports, ASubreportMadeFixedKeepsItsDrillDownThroughTheTemplate)
{
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    sub->SetDrillDownComponent(label);
    // The order matters: the link is made while the subreport is a child. Reading the template
    // back must restore both properties, although SetDrillDownComponent refuses a link on a
    // subreport that is already fixed.
    sub->SetPrintBehavior(pbFixed);
    ASSERT_EQ(sub->GetDrillDownComponent(), label) << "a child made fixed keeps its drill-down";
    const QByteArray text = templateBytes(report, ftASCII);
    ASSERT_TRUE(vcl::AnsiCodec::current().decode(text).contains(QStringLiteral("DrillDownComponent = ppLabel1")));
    for (TppFormatType format : {ftASCII, ftBinary}) {
        SCOPED_TRACE(format == ftASCII ? "text form" : "binary form");
        reloadTemplate(report, format);
        auto *read = dynamic_cast<TppSubReport *>(form->findComponent(QStringLiteral("ppSubReport1")));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->PrintBehavior(), pbFixed);
        // Compared with the label now on the form, so the link must lead to the reloaded
        // component.
        EXPECT_EQ(read->GetDrillDownComponent(), form->findComponent(QStringLiteral("ppLabel1")));
        EXPECT_TRUE(read->HasDrillDown()) << "the drill-down still opens and closes it";
        EXPECT_EQ(templateBytes(report, ftASCII), text) << "every stored property reads back";
    }
}

} // namespace
