// tests/components/ppRegionTest.cpp
// The region: its children's categories and order, moving and sizing them with it, its brush and
// Transparent, a stretching child continuing over pages with the static children shown again,
// keep-together, the draw command and the stored form with the children inside the region.
#include "components/ppRegion.h"

#include "components/ppMemo.h"
#include "core/ppPopupMenus.h"
#include "core/ppTmplat.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"

namespace {

using namespace comptest;

// Each test starts with one region on the fixture's band, at left 10000, 100000 wide and 20000
// high, in thousandths of a millimetre. The region is added before any child, so it stands behind
// them in the band's order.
class Regions : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        region = add<TppRegion>(QStringLiteral("ppRegion1"));
        region->SetmmBounds(10000, 0, 100000, 20000);
    }
    // The bounds are given before the region and stay as they are when the component joins it:
    // they count from the band, not from the region. Left 12000 is therefore 2000 inside the
    // region, whose left is 10000.
    template <class T>
    T *child(const QString &aName, int aTop = 1000)
    {
        T *c = add<T>(aName);
        c->SetmmBounds(12000, aTop, 25000, 6000);
        c->SetRegion(region);
        return c;
    }
    // The names run from the back to the front: index 0 is the object furthest behind.
    QStringList bandOrder() const
    {
        QStringList names;
        for (int i = 0; i < band->ObjectCount(); ++i)
            names.append(band->Objects(i)->name());
        return names;
    }
    QStringList regionOrder() const
    {
        QStringList names;
        for (int i = 0; i < region->ObjectCount(); ++i)
            names.append(region->Object(i)->name());
        return names;
    }
    TppRegion *region = nullptr;
};

TEST_F(Regions, ChildrenFallIntoTheirCategoriesInTheRegionsOrder)
{
    auto *still = child<TppLabel>(QStringLiteral("Still"));
    auto *memo = child<TppMemo>(QStringLiteral("Grows"));
    memo->SetStretch(true);
    auto *withParent = child<TppLabel>(QStringLiteral("Along"));
    withParent->SetStretchWithParent(true);
    auto *shifting = child<TppLabel>(QStringLiteral("Below"));
    shifting->SetShiftWithParent(true);
    // The follower shifts relative to the memo and is expected in none of the four lists below,
    // which are compared whole.
    auto *follower = child<TppMemo>(QStringLiteral("Follower"));
    follower->SetShiftRelativeTo(memo);
    auto *still2 = child<TppLabel>(QStringLiteral("Still2"));
    // The switches were set after the children had joined the region, so Init comes after the last
    // of them and before the categories are read.
    region->Init();
    EXPECT_EQ(region->Category(1), (QList<TppComponent *>{still, still2}));
    EXPECT_EQ(region->Category(2), (QList<TppComponent *>{memo}));
    EXPECT_EQ(region->Category(3), (QList<TppComponent *>{withParent}));
    EXPECT_EQ(region->Category(4), (QList<TppComponent *>{shifting}));
    // Still2 is the sixth child, so 5 is its place within the region. In the band, where the
    // region itself comes first, it would be 6.
    EXPECT_EQ(still2->ZOrder(), 5);
    EXPECT_TRUE(region->Stretch()) << "a stretching child turns the region's Stretch on";
}

TEST_F(Regions, MovingTheRegionMovesItsChildrenAndResizingSizesThoseSizedToIt)
{
    auto *a = child<TppLabel>(QStringLiteral("A"));
    auto *wide = child<TppLabel>(QStringLiteral("Wide"));
    wide->SetParentWidth(true);
    // The width changes from the child's own 25000 as soon as the switch is set, without waiting
    // for a resize.
    EXPECT_EQ(wide->mmWidth(), 100000);
    region->SetmmLeft(15000);
    // The child moves by the region's step, not to its edge: 12000 plus (15000 - 10000) is 17000.
    // The same holds for the top below, where 1000 plus 5000 gives 6000.
    EXPECT_EQ(a->mmLeft(), 17000);
    EXPECT_EQ(a->mmTop(), 1000);
    region->SetmmTop(5000);
    EXPECT_EQ(a->mmTop(), 6000);
    region->SetmmWidth(80000);
    EXPECT_EQ(wide->mmWidth(), 80000);
    EXPECT_EQ(a->mmWidth(), 25000);
}

TEST_F(Regions, OrderKeepsTheChildrenInFrontOfTheRegion)
{
    auto *behind = add<TppLabel>(QStringLiteral("Other"));
    // The label was added after the region, so it has to be moved to index 0 to stand behind it.
    band->MoveObject(band->IndexOfObject(behind), 0);
    auto *a = child<TppLabel>(QStringLiteral("A"));
    child<TppLabel>(QStringLiteral("B"));
    EXPECT_EQ(bandOrder(), (QStringList{"Other", "ppRegion1", "A", "B"}));
    // The region travels with its children as one block. Were it moved alone, A and B would no
    // longer follow it directly.
    region->SendToBack();
    EXPECT_EQ(bandOrder(), (QStringList{"ppRegion1", "A", "B", "Other"}));
    // A comes to the front of the region only: it passes B, but stays behind Other, which is not a
    // child. Band and region must agree on the new order.
    region->BringObjectToFront(a);
    EXPECT_EQ(bandOrder(), (QStringList{"ppRegion1", "B", "A", "Other"}));
    EXPECT_EQ(regionOrder(), (QStringList{"B", "A"}));
    region->SendObjectToBack(a);
    EXPECT_EQ(bandOrder(), (QStringList{"ppRegion1", "A", "B", "Other"}));
    region->BringToFront();
    EXPECT_EQ(bandOrder(), (QStringList{"Other", "ppRegion1", "A", "B"}));
    // A and B stand after the region in the band, yet they do not count as its siblings, so the
    // frontmost region has none.
    EXPECT_EQ(region->GetNextSibling(), nullptr);

    // A component behind the region put into it lands just in front of the region's children.
    auto *late = add<TppLabel>(QStringLiteral("Late"));
    band->MoveObject(band->IndexOfObject(late), 0);
    late->SetRegion(region);
    EXPECT_EQ(bandOrder(), (QStringList{"Other", "ppRegion1", "A", "B", "Late"}));
}

TEST_F(Regions, ChildrenLeaveWhenFreedAndGoWithTheRegion)
{
    auto *a = child<TppLabel>(QStringLiteral("A"));
    child<TppLabel>(QStringLiteral("B"));
    // A freed child must drop out of the region's list by itself, or the list would keep a pointer
    // to a dead object.
    a->free();
    EXPECT_EQ(regionOrder(), QStringList{"B"});
    region->free();
    EXPECT_EQ(form->findComponent(QStringLiteral("B")), nullptr);
}

TEST_F(Regions, AClearBrushIsTransparentAndTransparentOffMakesTheBrushSolid)
{
    region->Brush()->setStyle(vcl::bsClear);
    EXPECT_TRUE(region->Transparent());
    // Transparent has to change the brush style here, as a clear brush alone already makes the
    // region transparent.
    region->SetTransparent(false);
    EXPECT_EQ(region->Brush()->style(), vcl::bsSolid);
    region->SetBackgroundColor(vcl::clRed, false);
    EXPECT_EQ(region->Brush()->color(), vcl::clRed);
    region->SetLineColor(vcl::clBlue, true);
    // The second argument asks for a transparent line, which shows in the pen's style.
    EXPECT_EQ(region->Pen()->style(), vcl::psClear);
    // The Draw toolbar's line colour reaches the region as a font colour.
    static_cast<TppPrintable *>(region)->SetFontColor(vcl::clGreen, false);
    // The pen was cleared just above, so giving it a colour must also make it solid again;
    // otherwise the new colour would not show.
    EXPECT_EQ(region->Pen()->style(), vcl::psSolid);
    EXPECT_EQ(region->Pen()->color(), vcl::clGreen);
    static_cast<TppPrintable *>(region)->SetFontColor(vcl::clGreen, true);
    EXPECT_EQ(region->Pen()->style(), vcl::psClear);
}

TEST_F(Regions, TheDrawCommandIsTheRectangleInsideThePenWithRoundedCorners)
{
    Printing printing(report);
    region->Pen()->setWidth(4); // 4 pixels: 1058 thousandths of a millimetre, 529 inside
    region->Init();
    startPage(1);
    band->Generate();
    TppDrawShape *shape = nullptr;
    for (int i = 0; i < page()->GetDrawCommandCount(); ++i)
        if (auto *s = dynamic_cast<TppDrawShape *>(page()->GetDrawCommand(i)))
            shape = s;
    ASSERT_NE(shape, nullptr);
    // The pen is drawn centred on its line, so the rectangle moves in by half the pen on each
    // side: left 10529 and width 98942 keep the whole stroke within the region's bounds.
    EXPECT_EQ(shape->Left(), 10000 + 529);
    EXPECT_EQ(shape->Width(), 100000 - 2 * 529);
    EXPECT_EQ(shape->XCornerRound(), 5000);
    EXPECT_EQ(shape->ShapeType(), stRectangle);
}

/// A stretching memo and a label in a stretching region on a dynamic band.
class RegionPages : public Regions
{
protected:
    void SetUp() override
    {
        Regions::SetUp();
        band->SetPrintHeight(phDynamic);
        label = child<TppLabel>(QStringLiteral("Title"), 0);
        label->SetCaption(QStringLiteral("Title"));
        memo = child<TppMemo>(QStringLiteral("Body"), 5000);
        memo->SetStretch(true);
        memo->SetText(numberedLines(25));
        // Each component gets a stream of its own. The map makes a stream at the first access, and
        // its entries stay in place as others are added, so the addresses handed out remain valid.
        for (TppComponent *c : QList<TppComponent *>{region, label, memo}) {
            c->SetCacheStream(&streams[c]);
            c->SetCachePosition(0);
            c->SetCacheCount(1);
        }
        region->Init();
        // The page ends 45000 below the band's start. The memo begins at 5000, which leaves it
        // 40000, too little for its 25 lines.
        band->pageBottom = band->currentPosition + 45000;
    }
    // The components hold plain pointers to streams that belong to this fixture, so the pointers
    // are taken back before the base class tears down.
    void TearDown() override
    {
        for (TppComponent *c : QList<TppComponent *>{region, label, memo})
            c->SetCacheStream(nullptr);
        Regions::TearDown();
    }
    void printPage(int aPageNo)
    {
        startPage(aPageNo);
        // From page 2 on the band is told that it continues; this makes the memo go on where it
        // stopped instead of starting over.
        band->continuing = aPageNo > 1;
        band->Generate();
    }
    // A memo gives only the first line it printed on the page, so each component yields one entry
    // and the entry shows where the memo took up again.
    QStringList captions() const
    {
        QStringList list;
        for (TppDrawText *t : texts())
            list.append(t->IsMemo() ? t->WrappedText()->toStringList().first() : t->Text());
        return list;
    }
    TppLabel *label = nullptr;
    TppMemo *memo = nullptr;
    std::map<TppComponent *, vcl::MemoryStream> streams;
};

TEST_F(RegionPages, TheRegionStretchesWithItsMemoAndShowsItsStaticChildrenOnEveryPage)
{
    Printing printing(report);
    printPage(1);
    EXPECT_EQ(captions(), (QStringList{"Title", "Line 000"}));
    EXPECT_TRUE(region->OverFlow());
    EXPECT_EQ(region->PrintTop() + region->SpaceUsed(), memo->PrintTop() + memo->SpaceUsed())
        << "down to the memo's last line";
    EXPECT_EQ(region->ContinuationCategory(), 1) << "the stretching category";
    printPage(2);
    ASSERT_EQ(captions().size(), 2) << captions().join(u',').toStdString();
    EXPECT_EQ(captions()[0], QStringLiteral("Title"));
    // Page 1 took ten lines, 000 to 009, so page 2 begins with the eleventh.
    EXPECT_EQ(captions()[1], QStringLiteral("Line 010"));
    printPage(3);
    EXPECT_FALSE(region->OverFlow());
    // Once the memo has ended, the place of continuation goes back to zero, so a later print
    // starts from the beginning.
    EXPECT_EQ(region->ContinuationCategory(), 0);
    EXPECT_EQ(region->ContinuationChild(), 0);
}

TEST_F(RegionPages, KeptTogetherTheRegionLeavesAPageWithContentEmptyAndStartsWholeOnTheNext)
{
    Printing printing(report);
    region->SetKeepTogether(true);
    // Keeping together puts the region off only when the page already holds something, since only
    // then can a fresh page offer more room.
    engine()->SetPageHasContent(true);
    auto *before = vcl::make<TppDrawText>(nullptr);
    before->setText(QStringLiteral("earlier band"));
    startPage(1);
    before->SetPage(page());
    band->Generate();
    EXPECT_EQ(captions(), QStringList{"earlier band"}) << "what the page held before, nothing of the region";
    EXPECT_TRUE(region->KeptTogether());
    EXPECT_TRUE(region->OverFlow());
    EXPECT_EQ(region->SpaceUsed(), 0);

    engine()->SetPageHasContent(false);
    startPage(2);
    band->continuing = true;
    band->Generate();
    EXPECT_EQ(captions(), (QStringList{"Title", "Line 000"}));
}

TEST_F(ReportFixture, ARegionTemplateKeepsItsChildrenInsideAndReadsBackByteIdentical)
{
    auto *region = add<TppRegion>(QStringLiteral("ppRegion1"));
    region->SetmmBounds(0, 0, 100000, 20000);
    region->SetCaption(QStringLiteral("区域"));
    region->Brush()->setColor(vcl::clYellow);
    region->Pen()->setWidth(2);
    region->SetKeepTogether(true);
    auto *label = add<TppLabel>(QStringLiteral("ppLabel1"));
    label->SetRegion(region);
    auto *memo = add<TppMemo>(QStringLiteral("ppMemo1"));
    memo->SetText(QStringLiteral("正文"));
    memo->SetRegion(region);
    // The label joined first, so this makes the region's order differ from the order of creation,
    // and the stored order can only come from the region.
    region->SendObjectToBack(memo);
    const QByteArray text = templateBytes(report, ftASCII);
    const QString decoded = vcl::AnsiCodec::current().decode(text);
    const int regionAt = int(decoded.indexOf(QStringLiteral("object ppRegion1: TppRegion")));
    const int memoAt = int(decoded.indexOf(QStringLiteral("object ppMemo1: TppMemo")));
    const int labelAt = int(decoded.indexOf(QStringLiteral("object ppLabel1: TppLabel")));
    ASSERT_GE(regionAt, 0);
    // A name that is not found gives -1 and fails here or in the next check, so only the region's
    // position needs its own assertion.
    EXPECT_LT(regionAt, memoAt);
    EXPECT_LT(memoAt, labelAt) << "in the region's order";
    EXPECT_EQ(decoded.count(QStringLiteral("object ppLabel1")), 1) << "written once, inside the region";
    for (TppFormatType format : {ftASCII, ftBinary}) {
        auto *storage = static_cast<TppTemplate *>(report->Template());
        storage->SetFormat(format);
        vcl::MemoryStream stream(templateBytes(report, format));
        storage->LoadFromStream(stream);
        // The region is looked up by name after the load; the pointers taken before it are not
        // used again.
        auto *read = dynamic_cast<TppRegion *>(form->findComponent(QStringLiteral("ppRegion1")));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->ObjectCount(), 2);
        EXPECT_EQ(read->Object(0)->name(), QStringLiteral("ppMemo1"));
        EXPECT_EQ(read->Brush()->color(), vcl::clYellow);
        // The comparison is made in the text form whichever form was read, so a value lost in the
        // binary form shows up too.
        EXPECT_EQ(templateBytes(report, ftASCII), text) << "the text form reads back to the same bytes";
    }
}

TEST_F(ReportFixture, TheRegionMenuOffersItsSwitches)
{
    auto *region = add<TppRegion>(QStringLiteral("ppRegion1"));
    TppPopupMenu *menu = nullptr;
    // The menu pointer is passed in null and filled by the call; the test frees the menu at the
    // end.
    region->CreatePopupMenu(menu);
    EXPECT_EQ(menu->FindItem(QStringLiteral("KeepTogether"))->Caption(), QStringLiteral("在一起"));
    for (const char *name : {"ParentWidth", "ParentHeight", "StretchWithParent", "Transparent"})
        EXPECT_NE(menu->FindItem(QLatin1String(name)), nullptr) << name;
    menu->free();
}

} // namespace
