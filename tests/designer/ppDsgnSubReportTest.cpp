// tests/designer/ppDsgnSubReportTest.cpp
// A subreport placed from the palette on the offscreen designer: it gets its child report and a
// tab while the main report stays in front; the child report's bands are there once its tab is
// shown; the subreport and its child report survive a save and reload; and the page engine prints
// the child report's bands, also when the child report was never shown.
#include "components/ppCtrls.h"
#include "components/ppSubRpt.h"
#include "core/ppBandKinds.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Streams.h"
#include "tests/designer/DesignerFixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// A shown designer window on a report with its default bands and nothing on them.
class PlacedSubReport : public dsgtest::DesignerFixture
{
protected:
    /// Picks the subreport on the palette and clicks into the main report's detail band.
    TppSubReport *placeFromPalette()
    {
        // Counts the detail band's objects first, so the new one is found by index. With one label
        // already there, before is 1, the count must become 2, and the subreport is Objects(1).
        // The click is in workspace pixels, which is why the band's spTop is added. Returns
        // nullptr when the count did not grow by exactly one, or when the new object is no
        // TppSubReport.
        TppBand *detail = report->GetDetailBand();
        const int before = detail->ObjectCount();
        window->Surface()->SetCurrentComponentClass(QStringLiteral("TppSubReport"));
        QTest::mouseClick(window->Workspace(), Qt::LeftButton, {}, QPoint(20, detail->spTop() + 4));
        QCoreApplication::sendPostedEvents();
        if (detail->ObjectCount() != before + 1)
            return nullptr;
        return dynamic_cast<TppSubReport *>(detail->Objects(before));
    }
    // Shows a report by its tab: index 0 is the main report, 1 the first subreport's child. Posted
    // events are delivered before returning, so the caller can look at the bands right away.
    void clickTab(int aIndex)
    {
        TppReportTabBar *tabs = window->ReportTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(aIndex).center());
        QCoreApplication::sendPostedEvents();
    }
    // The form owns the label, and SetBand places it in aBand, which must exist. For a child
    // report's band the tests therefore call clickTab(1) first.
    TppLabel *label(TppBand *aBand, const QString &aName, const QString &aCaption)
    {
        auto *l = vcl::make<TppLabel>(form);
        l->setName(aName);
        l->setCaption(aCaption);
        l->SetBand(aBand);
        return l;
    }
    /// The texts of every page the report prints, page by page.
    QList<QStringList> printedTexts()
    {
        QList<QStringList> pages;
        // The hook holds a reference to the local list, so it is valid only while this method
        // runs. It is taken off again before the return.
        report->Engine()->AfterEndPage = [&pages](TppCustomEngine *e) {
            QStringList texts;
            // Draw commands other than text are passed over. A page without text still adds an
            // empty list, so the size of the result is the number of pages.
            for (int i = 0; i < e->Page()->GetDrawCommandCount(); ++i)
                if (auto *text = dynamic_cast<TppDrawText *>(e->Page()->GetDrawCommand(i)))
                    texts << text->Text();
            pages << texts;
        };
        auto *request = vcl::make<TppPageRequest>();
        // Asks for every page in one request. The hook fires during PageRequest, so the list is
        // complete when that call returns and the request can be freed here.
        request->setPageSetting(psAll);
        report->PageRequest(report->Publisher(), request);
        request->free();
        report->Engine()->AfterEndPage = nullptr;
        return pages;
    }
    void expectMainReportInFront()
    {
        EXPECT_EQ(window->CurrentReport(), report);
        EXPECT_EQ(window->ReportTabs()->currentIndex(), 0);
        // State() is a set of flags, so the one flag is masked out and the others do not matter.
        EXPECT_TRUE(report->State() & ppcsDesignControls) << "the main report's bands stay on the surface";
    }

};

TEST_F(PlacedSubReport, GetsAChildReportAndATabWhileTheMainReportStaysInFront)
{
    TppSubReport *sub = placeFromPalette();
    ASSERT_NE(sub, nullptr);
    TppChildReport *child = sub->Report();
    ASSERT_NE(child, nullptr) << "the palette's subreport comes with its child report";
    EXPECT_EQ(child->ParentReport(), report);
    EXPECT_EQ(child->SubReport(), sub);
    EXPECT_EQ(child->ReportDesigner(), window);
    EXPECT_EQ(child->owner(), form) << "the child report joins the main report's owner";
    // Placing a component also selects it, and it alone.
    EXPECT_EQ(window->Surface()->Selection(), (QList<TppComponent *>{sub}));
    // The dropping flag belongs to the act of placing and must be off again once the click has
    // been handled.
    EXPECT_FALSE(sub->State() & ppcsDropping);
    // An assertion and not an expectation, because tabText(1) and clickTab(1) below need the
    // second tab.
    ASSERT_EQ(window->ReportTabs()->count(), 2);
    EXPECT_EQ(window->ReportTabs()->tabText(1), sub->GetCaption());
    expectMainReportInFront();

    clickTab(1);
    ASSERT_EQ(window->CurrentReport(), child);
    EXPECT_NE(child->GetBand(btTitle, 0), nullptr) << "a child subreport's bands: title, detail, summary";
    EXPECT_NE(child->GetBand(btDetail, 0), nullptr);
    EXPECT_NE(child->GetBand(btSummary, 0), nullptr);
    // A header band would mean that the child had been given a main report's default bands.
    EXPECT_EQ(child->GetBand(btHeader, 0), nullptr);
    EXPECT_TRUE(child->State() & ppcsDesignControls);

    clickTab(0);
    expectMainReportInFront();
}

TEST_F(PlacedSubReport, RejectedByTheWindowTakesItsChildReportAndTabAlong)
{
    // The window asks this handler about each new component, and here it turns all of them down.
    window->OnValidateComponent.bind([](vcl::Object *, vcl::Component *, bool &aValid) { aValid = false; });
    // Subreport and child report would both be owned by the form, so an unchanged component count
    // shows that both are gone, even if one had merely left its band.
    const int owned = form->componentCount();
    EXPECT_EQ(placeFromPalette(), nullptr);
    EXPECT_EQ(form->componentCount(), owned) << "neither the subreport nor its child report is left";
    EXPECT_EQ(window->ReportTabs()->count(), 1);
    expectMainReportInFront();
}

TEST_F(PlacedSubReport, SavedAndReloadedKeepsItsChildReportAndItsContents)
{
    TppSubReport *sub = placeFromPalette();
    ASSERT_NE(sub, nullptr);
    // The names are copied as strings before the reload. After it the test takes the objects
    // afresh from the report and no longer uses sub.
    const QString subName = sub->name();
    const QString childName = sub->Report()->name();
    // Showing the tab gives the child report its bands. Without this step there would be no detail
    // band to put the label in.
    clickTab(1);
    ASSERT_NE(sub->Report()->GetBand(btDetail, 0), nullptr);
    label(sub->Report()->GetBand(btDetail, 0), QStringLiteral("ppLabelInside"), QStringLiteral("Inside"));
    clickTab(0);

    auto *storage = static_cast<TppTemplate *>(report->Template());
    // The format applies to the save and to the load after it, so it is set before both.
    storage->SetFormat(ftASCII);
    vcl::MemoryStream saved;
    storage->SaveToStream(saved);
    // Saving leaves the stream at its end. Loading reads from the current position, so it has to
    // go back to the start.
    saved.setPosition(0);
    storage->LoadFromStream(saved);
    // Lets work posted by the load finish before bands, tabs and the current report are looked at.
    QCoreApplication::sendPostedEvents();

    TppBand *detail = report->GetDetailBand();
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->ObjectCount(), 1);
    auto *read = dynamic_cast<TppSubReport *>(detail->Objects(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name(), subName);
    ASSERT_NE(read->Report(), nullptr);
    EXPECT_EQ(read->Report()->name(), childName);
    EXPECT_EQ(read->Report()->ParentReport(), report);
    TppBand *childDetail = read->Report()->GetBand(btDetail, 0);
    ASSERT_NE(childDetail, nullptr);
    ASSERT_EQ(childDetail->ObjectCount(), 1);
    auto *inside = dynamic_cast<TppLabel *>(childDetail->Objects(0));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->caption(), QStringLiteral("Inside"));
    // Still two tabs: the reload must neither lose the child report's tab nor add another beside
    // it.
    EXPECT_EQ(window->ReportTabs()->count(), 2);
    expectMainReportInFront();
}

// A subreport read back from the template, dragged with the mouse from the detail band into the
// footer: it stands in the footer, the report prints, and the designer and the form go without
// reading what the move left behind (the footer, read last, goes first and takes the subreport
// and its child report with it).
TEST_F(PlacedSubReport, ReadBackThenDraggedToTheFooterMovesAndGoesWithItsForm)
{
    TppSubReport *placed = placeFromPalette();
    ASSERT_NE(placed, nullptr);
    clickTab(1);
    ASSERT_NE(placed->Report()->GetBand(btDetail, 0), nullptr);
    label(placed->Report()->GetBand(btDetail, 0), QStringLiteral("ppLabelInside"), QStringLiteral("Inside"));
    clickTab(0);
    // Two round trips in a row: the binary one saves what the ASCII one has just loaded, so the
    // subreport dragged below has been read back twice.
    for (TppFormatType format : {ftASCII, ftBinary}) {
        auto *storage = static_cast<TppTemplate *>(report->Template());
        storage->SetFormat(format);
        vcl::MemoryStream saved;
        storage->SaveToStream(saved);
        saved.setPosition(0);
        storage->LoadFromStream(saved);
        QCoreApplication::sendPostedEvents();
    }
    // Both bands are looked up only after the last load, since pointers taken earlier could belong
    // to what the load replaced.
    TppBand *detail = report->GetDetailBand();
    TppBand *footer = report->GetBand(btFooter, 0);
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(footer, nullptr);
    ASSERT_EQ(detail->ObjectCount(), 1);
    auto *read = dynamic_cast<TppSubReport *>(detail->Objects(0));
    ASSERT_NE(read, nullptr);
    auto *control = dynamic_cast<QWidget *>(read->DesignControl());
    ASSERT_NE(control, nullptr);
    // Pressed on the subreport, moved down into the footer's area, released there.
    const QPoint from(5, 5);
    // The target is in the control's own coordinates. If the footer's spTop is 200 and the press
    // maps to workspace y 60, then y is 5 + 200 + 4 - 60 = 149. That is 144 below the press, at
    // workspace y 204, 4 pixels into the footer.
    const QPoint to(5, 5 + footer->spTop() + 4 - control->mapTo(workspace(), from).y());
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    // Six moves of equal length; the last one reaches the release point exactly.
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(control, from + (to - from) * step / 6);
    QTest::mouseRelease(control, Qt::LeftButton, {}, to);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(read->Band(), footer) << "dropped in the footer";
    EXPECT_EQ(detail->ObjectCount(), 0);
    EXPECT_FALSE(printedTexts().isEmpty());
    window->hide();
    // The form is freed inside the test so that the teardown after a move between bands is part of
    // what is tested. Both fixture pointers are cleared afterwards so that no later step goes
    // through them.
    form->free();
    form = nullptr;
    window = nullptr;
}

TEST_F(PlacedSubReport, PrintsTheChildReportsBands)
{
    // The label goes in before the subreport, so placeFromPalette() starts from a band that
    // already holds an object.
    label(report->GetDetailBand(), QStringLiteral("ppLabelMain"), QStringLiteral("Main detail"));
    TppSubReport *sub = placeFromPalette();
    ASSERT_NE(sub, nullptr);
    // Moves the subreport 30 pixels down its band; the main label's text is expected ahead of all
    // the child's texts.
    sub->SetspTop(30);
    clickTab(1);
    TppChildReport *child = sub->Report();
    label(child->GetBand(btTitle, 0), QStringLiteral("ppLabelTitle"), QStringLiteral("Child title"));
    label(child->GetBand(btDetail, 0), QStringLiteral("ppLabelDetail"), QStringLiteral("Child detail"));
    label(child->GetBand(btSummary, 0), QStringLiteral("ppLabelSummary"), QStringLiteral("Child summary"));
    clickTab(0);

    const QList<QStringList> pages = printedTexts();
    // Must hold before pages[0] is read; the child's bands are to share the main report's single
    // page.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], (QStringList{QStringLiteral("Main detail"), QStringLiteral("Child title"),
                                     QStringLiteral("Child detail"), QStringLiteral("Child summary")}));
    expectMainReportInFront();
}

TEST_F(PlacedSubReport, NeverShownPrintsAndLeavesTheMainReportInFront)
{
    TppSubReport *sub = placeFromPalette();
    ASSERT_NE(sub, nullptr);
    // clickTab(1) is deliberately absent: printing comes first, so the detail band found
    // afterwards cannot come from showing the tab.
    const QList<QStringList> pages = printedTexts();
    EXPECT_EQ(pages.size(), 1);
    EXPECT_NE(sub->Report()->GetBand(btDetail, 0), nullptr) << "the page engine made the child's bands";
    expectMainReportInFront();
}

} // namespace
