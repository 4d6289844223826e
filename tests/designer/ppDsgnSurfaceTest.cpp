// tests/designer/ppDsgnSurfaceTest.cpp
// The design surface driven as a user drives it, through QTest mouse and key events on the
// offscreen designer window: click, Shift-click, drag, handle drag, selection rectangle, band bar
// drag, nudge and size keys, the Align command and a component made from the palette. The report's
// stored geometry is checked, and the template written back differs only in what moved.
#include "designer/ppDsgnSurface.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppCompIntf.h"
#include "core/ppStrtch.h"
#include "core/ppRegComponent.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "designer/ppClipboard.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "designer/ppRuler.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Streams.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

/// A plain report component: a rectangle on the design surface.
class TstSurfaceBox : public TppComponent
{
    // The class information declared here is what SurfaceFixture registers, so that the palette
    // can make a box from the class name alone.
    VCL_CLASS(TstSurfaceBox, TppComponent)
public:
    // The tests look at geometry and selection, not at printed output, so a box draws nothing.
    void Generate() override {}
};

/// A region: it lists the components put in it.
class TstSurfaceRegion : public TppStretchable, public TppRegionIntf
{
    // Not entered in the class registry: tests make regions directly with vcl::make and never pick
    // one from the palette.
    VCL_CLASS(TstSurfaceRegion, TppStretchable)
public:
    TppStretchable *RegionComponent() override { return this; }
    // Appends without looking for duplicates, so a component added twice by the surface shows up
    // as a second entry when a test compares the list.
    void AddObject(TppComponent *aComponent) override { children.append(aComponent); }
    void RemoveObject(TppComponent *aComponent) override { children.removeOne(aComponent); }
    int IndexOfObject(const TppComponent *aComponent) const override
    {
        // The list holds non-const pointers, hence the cast; the component is not changed. The
        // result is -1 for one that is not in the region.
        return int(children.indexOf(const_cast<TppComponent *>(aComponent)));
    }
    int ObjectCount() const override { return int(children.size()); }
    // value() gives nullptr for an index out of range, where at() would assert.
    TppComponent *Object(int aIndex) const override { return children.value(aIndex); }
    void BringObjectToFront(TppComponent *) override {}
    void SendObjectToBack(TppComponent *) override {}
    TppStretchable *MaxStretchable() const override { return nullptr; }
    // Public so that tests can compare the members and their order directly. The region does not
    // own them.
    QList<TppComponent *> children;
};

} // namespace

// Each of these completes the VCL_CLASS in the class of that name. They stand at file scope, so
// the unnamed namespace is closed before them and opened again after.
VCL_DEFINE_CLASS(TstSurfaceBox)
VCL_DEFINE_CLASS(TstSurfaceRegion)

namespace {

/// A shown designer window on a report with two boxes in its detail band: Box1 at (10, 10) 50 × 20
/// and Box2 at (100, 10) 40 × 20, pixels of the band's area.
class SurfaceFixture : public dsgtest::DesignerFixture
{
protected:
    void SetUp() override
    {
        // Registered before the base SetUp, so the class can already be found by name while the
        // designer is built. The flag is set only if this fixture did the registering, which keeps
        // TearDown from removing an entry that was there before.
        if (!vcl::ClassRegistry::getClass(QStringLiteral("TstSurfaceBox"))) {
            vcl::ClassRegistry::registerClass(TstSurfaceBox::staticClassInfo());
            m_registered = true;
        }
        DesignerFixture::SetUp();
    }
    // The boxes are in the band before the designer opens. box() uses form and detail, so both
    // must be set by the time this runs.
    void BeforeDesigning() override
    {
        box1 = box(QStringLiteral("Box1"), 10, 10, 50, 20);
        box2 = box(QStringLiteral("Box2"), 100, 10, 40, 20);
    }
    void TearDown() override
    {
        // The base goes first, so the designer and its components are gone before their class
        // leaves the registry.
        DesignerFixture::TearDown();
        if (m_registered)
            vcl::ClassRegistry::unregisterClass(TstSurfaceBox::staticClassInfo());
    }

    // The form owns the box. The band is set before the bounds, which are pixels counted from that
    // band's top left corner.
    TstSurfaceBox *box(const QString &aName, int aLeft, int aTop, int aWidth, int aHeight)
    {
        auto *c = vcl::make<TstSurfaceBox>(form);
        c->setName(aName);
        c->SetUserName(aName);
        c->SetBand(detail);
        c->SetspBounds(aLeft, aTop, aWidth, aHeight);
        return c;
    }
    /// A point of the detail band's area in workspace pixels.
    QPoint inDetail(int x, int y) const { return QPoint(x, detail->spTop() + y); }
    /// A press at aFrom in aWidget, moves in steps and a release at aTo (both in aWidget).
    void drag(QWidget *aWidget, QPoint aFrom, QPoint aTo, Qt::KeyboardModifiers aModifiers = {})
    {
        // From (5, 5) to (45, 17) the moves go to (15, 8), (25, 11), (35, 14) and (45, 17), so the
        // last move is already at the release point. The events are processed at the end, so
        // callers can check geometry at once.
        QTest::mousePress(aWidget, Qt::LeftButton, aModifiers, aFrom);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(aWidget, aFrom + (aTo - aFrom) * step / 4);
        QTest::mouseRelease(aWidget, Qt::LeftButton, aModifiers, aTo);
        QCoreApplication::processEvents();
    }
    QString status(int aPanel) const { return window->StatusPanels().at(aPanel)->text(); }
    QString templateText() { return QString::fromUtf8(templateBytes()); }
    /// The lines of aAfter that are not in aBefore.
    static QStringList changedLines(const QString &aBefore, const QString &aAfter)
    {
        // Compares by content and not by position. A line that merely moved, one that was removed,
        // or a new value whose text already stood somewhere in aBefore is not reported. The lines
        // come back trimmed, so callers can test how they start.
        const QStringList before = aBefore.split(QLatin1Char('\n'));
        QStringList changed;
        for (const QString &line : aAfter.split(QLatin1Char('\n')))
            if (!before.contains(line))
                changed << line.trimmed();
        return changed;
    }

    // googletest builds a new fixture object for each test, so this starts false every time.
    bool m_registered = false;
    // A test that frees a box, or the band under it, also clears these pointers.
    TstSurfaceBox *box1 = nullptr;
    TstSurfaceBox *box2 = nullptr;
};

using DesignSurfaceMouse = SurfaceFixture;

TEST_F(DesignSurfaceMouse, ClickSelectsShiftClickAddsAndTheStatusBarCounts)
{
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(surface->Selection(), (QList<TppComponent *>{box1}));
    EXPECT_TRUE(surface->SizingHandles()->Showing());
    // Handle 0 is the top left one: it begins 2 pixels left of and above the control's corner.
    EXPECT_EQ(surface->SizingHandles()->Handle(0)->pos(), control(box1)->pos() - QPoint(2, 2));
    // The first panel has three forms checked in this test: a text with the name for one
    // component, another with the count for several, and a third alone when nothing is selected.
    EXPECT_EQ(status(0), ppLoadStr(269) + QStringLiteral(": Box1"));

    QTest::mouseClick(control(box2), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    ASSERT_EQ(surface->Selection(), (QList<TppComponent *>{box1, box2}));
    EXPECT_FALSE(surface->SizingHandles()->Showing()) << "two selected: corner marks instead";
    auto *first = dynamic_cast<TppSelectionObject *>(box1->SelectionObject());
    auto *second = dynamic_cast<TppSelectionObject *>(box2->SelectionObject());
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->CornerMarks()->Showing());
    EXPECT_TRUE(second->CornerMarks()->Showing());
    EXPECT_EQ(status(0), ppLoadStr(270) + QStringLiteral(": 2"));

    // Shift-click toggles: on a component that is already selected it takes it out, and its
    // selection object goes with it.
    QTest::mouseClick(control(box1), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(surface->Selection(), (QList<TppComponent *>{box2}));
    EXPECT_EQ(box1->SelectionObject(), nullptr);
    EXPECT_TRUE(surface->SizingHandles()->Showing()) << "the one left takes the handles back";

    // Empty ground: the boxes end at x 140 and y 30, so a click at (300, 60) hits neither and
    // clears the selection.
    QTest::mouseClick(workspace(), Qt::LeftButton, {}, inDetail(300, 60));
    EXPECT_TRUE(surface->Selection().isEmpty());
    EXPECT_EQ(status(0), ppLoadStr(180));
}

TEST_F(DesignSurfaceMouse, DraggingMovesTheSelectionAndOnlyItsPositionsChangeInTheTemplate)
{
    // Taken before anything is selected, so a selection that leaked into the template would show
    // up as a changed line too.
    const QString before = templateText();
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(control(box2), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    const int left1 = box1->mmLeft();
    const int left2 = box2->mmLeft();
    // The pointer moves by (40, 12), and both selected boxes take the same offset: Box1 from (10,
    // 10) to (50, 22), Box2 from (100, 10) to (140, 22).
    drag(control(box1), QPoint(5, 5), QPoint(45, 17));
    EXPECT_EQ(box1->spLeft(), 50);
    EXPECT_EQ(box1->spTop(), 22);
    EXPECT_EQ(box2->spLeft(), 140) << "the other keeps its offset";
    EXPECT_EQ(box2->spTop(), 22);
    EXPECT_NE(box1->mmLeft(), left1);
    EXPECT_NE(box2->mmLeft(), left2);
    EXPECT_EQ(box1->spWidth(), 50);
    EXPECT_EQ(surface->SelectionCount(), 2);
    const QStringList changed = changedLines(before, templateText());
    // Without this, a drag that changed nothing in the template would pass, as the loop below
    // would have nothing to check.
    ASSERT_FALSE(changed.isEmpty());
    for (const QString &line : changed)
        EXPECT_TRUE(line.startsWith(QStringLiteral("mmLeft =")) || line.startsWith(QStringLiteral("mmTop =")))
            << line.toStdString();
}

TEST_F(DesignSurfaceMouse, SnappingPutsTheAnchorOnTheBandsGrid)
{
    surface->SetSnapToGrid(true);
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    // Without snapping, the box would land at 10 + 13 = 23 in both directions. The vertical value
    // is counted from the band's top, not from the top of the workspace.
    drag(control(box1), QPoint(5, 5), QPoint(5 + 13, 5 + 13));
    EXPECT_EQ(box1->spLeft(), 24) << "23 snaps to 24";
    EXPECT_EQ(box1->spTop(), 24) << "23 below the band's top snaps to 24";
}

TEST_F(DesignSurfaceMouse, AHandleDragResizesTheComponent)
{
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    // Handle 7 is the bottom right one, as the position check at the end of the test confirms.
    QWidget *bottomRight = surface->SizingHandles()->Handle(7);
    // Through the window, as the window system delivers a user's drag: the handle hides under
    // the pointer once pressed.
    QWindow *native = window->windowHandle();
    // Events sent to the QWindow need window coordinates, so the point inside the handle is mapped
    // to the window first.
    const QPoint from = bottomRight->mapTo(window, QPoint(2, 2));
    QTest::mousePress(native, Qt::LeftButton, {}, from);
    // The moves add up to (15, 5): the width goes from 50 to 65 and the height from 20 to 25,
    // while the left edge stays at 10.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(native, from + QPoint(15, 5) * step / 4);
    QTest::mouseRelease(native, Qt::LeftButton, {}, from + QPoint(15, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(box1->spLeft(), 10);
    EXPECT_EQ(box1->spWidth(), 65);
    EXPECT_EQ(box1->spHeight(), 25);
    EXPECT_TRUE(surface->SizingHandles()->Showing());
    // QRect::bottomRight() lies one pixel inside the true edge, at left + width - 1, so (1, 1) is
    // added back before the handle's offset of 2 is taken off.
    EXPECT_EQ(bottomRight->pos(), control(box1)->geometry().bottomRight() + QPoint(1, 1) - QPoint(2, 2));
}

TEST_F(DesignSurfaceMouse, ASelectionRectangleSelectsWhatItTouches)
{
    // The rectangle ends at x 100, exactly where Box2 begins, so it checks the limit case:
    // touching is enough, and the box need not be enclosed.
    drag(workspace(), inDetail(2, 2), inDetail(100, 40));
    EXPECT_EQ(surface->Selection(), (QList<TppComponent *>{box1, box2})) << "Box2's left edge is touched";
    // With Shift the earlier selection stays and what the rectangle touches toggles.
    drag(workspace(), inDetail(2, 2), inDetail(20, 40), Qt::ShiftModifier);
    // The second rectangle stops at x 20 and reaches Box1 alone, which was selected and is
    // therefore toggled off. Box2 is not touched and stays.
    EXPECT_EQ(surface->Selection(), (QList<TppComponent *>{box2}));
    // Ctrl-dragging from a control draws a rectangle instead of moving.
    drag(control(box1), QPoint(2, 2), QPoint(2 + 150, 2 + 30), Qt::ControlModifier);
    // In band pixels the drag runs from (12, 12) to (162, 42) and so crosses both boxes. Box2 was
    // selected before and still is, so without Shift the rectangle selects anew and does not
    // toggle.
    EXPECT_EQ(box1->spLeft(), 10);
    EXPECT_EQ(surface->Selection(), (QList<TppComponent *>{box1, box2}));
}

TEST_F(DesignSurfaceMouse, ABandBarDragResizesTheBandButNotAboveItsLowestComponent)
{
    // The bar's top is the lower end of the band's area, so dragging it down by 20 makes the band
    // 20 pixels higher.
    auto *bar = dynamic_cast<TppDesignBand *>(detail->DesignBand());
    ASSERT_NE(bar, nullptr);
    const int height = detail->spHeight();
    drag(bar, QPoint(50, 5), QPoint(50, 5 + 20));
    EXPECT_EQ(detail->spHeight(), height + 20);
    // Dragged far past the top of the band. The height stops at 30, which is a box's top of 10
    // plus its height of 20, and the bar stays attached to the band's lower end.
    drag(bar, QPoint(50, 5), QPoint(50, -300));
    EXPECT_EQ(detail->spHeight(), 30) << "Box1 and Box2 end 30 pixels below the band's top";
    EXPECT_EQ(bar->Top(), detail->spTop() + 30);
}

TEST_F(DesignSurfaceMouse, ArrowKeysNudgeWithCtrlAndSizeWithShift)
{
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    // Each key press counts for one pixel: left goes from 10 to 11 and top from 10 to 9.
    QTest::keyClick(window, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(box1->spLeft(), 11);
    EXPECT_EQ(box1->spTop(), 9);
    QTest::keyClick(window, Qt::Key_Down, Qt::ShiftModifier);
    // With both modifiers held, the width shrinks from 50 to 49 and the left edge stays at 11, so
    // the key sizes and does not nudge.
    QTest::keyClick(window, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(box1->spHeight(), 21);
    EXPECT_EQ(box1->spWidth(), 49) << "Shift wins over Ctrl";
    EXPECT_EQ(box1->spLeft(), 11);
}

TEST_F(DesignSurfaceMouse, AlignLinesUpOnTheFirstSelected)
{
    // Puts the boxes at different heights; otherwise their bottom edges would already be level and
    // the second alignment would have nothing to move.
    box2->SetspTop(40);
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    // The order of the clicks matters: Box1 is selected first and is the reference that keeps its
    // place.
    QTest::mouseClick(control(box2), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    surface->AlignSelection(0);
    EXPECT_EQ(box2->spLeft(), 10);
    EXPECT_EQ(box1->spLeft(), 10);
    // Box1's bottom edge is at 10 + 20 = 30. Box2 is 20 high, so its top moves from 40 to 10.
    surface->AlignSelection(5);
    EXPECT_EQ(box2->spTop(), 10) << "bottom edges: 40 × 20 under a 50 × 20 reference";
    // Box2 widens from 40 to 50, the width of Box1.
    surface->SizeSelection(1);
    EXPECT_EQ(box2->spWidth(), 50);
}

TEST_F(DesignSurfaceMouse, APaletteClassMakesAComponentWhereTheUserClicks)
{
    surface->SetCurrentComponentClass(QStringLiteral("TstSurfaceBox"));
    const int before = detail->ObjectCount();
    QTest::mouseClick(workspace(), Qt::LeftButton, {}, inDetail(200, 4));
    ASSERT_EQ(detail->ObjectCount(), before + 1);
    // The band held two boxes, so the new one is Objects(2). Its top left corner is the very point
    // that was clicked.
    TppComponent *made = detail->Objects(before);
    EXPECT_EQ(made->spLeft(), 200);
    EXPECT_EQ(made->spTop(), 4);
    EXPECT_EQ(surface->Selection(), (QList<TppComponent *>{made}));
    EXPECT_TRUE(surface->CurrentComponentClass().isEmpty()) << "the palette returns to selecting";
}

TEST_F(DesignSurfaceMouse, ARejectedComponentLeavesNoTraceAndThePaletteKeepsItsClass)
{
    designer->DesignerWindow()->OnValidateComponent.bind(
        [](vcl::Object *, vcl::Component *, bool &aValid) { aValid = false; });
    surface->SetCurrentComponentClass(QStringLiteral("TstSurfaceBox"));
    // Cleared just before the click, so that a flag set while the fixture was built cannot hide
    // one set by the rejected component.
    report->SetModified(false);
    const int before = detail->ObjectCount();
    QTest::mouseClick(workspace(), Qt::LeftButton, {}, inDetail(200, 4));
    // Gives anything posted by the click, such as a late deletion, its turn before the test looks
    // for traces.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(detail->ObjectCount(), before);
    EXPECT_FALSE(report->Modified());
    EXPECT_TRUE(surface->Selection().isEmpty());
    EXPECT_EQ(surface->CurrentComponentClass(), QStringLiteral("TstSurfaceBox"));
}

TEST_F(DesignSurfaceMouse, AComponentFreedWhileSelectedLeavesTheSelection)
{
    QList<QStringList> heard; // the names OnSelectionChanged gives, notice by notice
    window->OnSelectionChanged = [&heard](TppDesignerSelectionList *aList) {
        QStringList names;
        for (int i = 0; i < aList->Count(); ++i)
            names << aList->GetItem(i)->name();
        heard << names;
    };
    // The handler refers to the local list. The guard takes it off however the test ends, also
    // when an assertion returns early, so no later notice can reach a list that is gone.
    const auto stopHearing = qScopeGuard([this] { window->OnSelectionChanged = nullptr; });
    QAction *copy = window->MenuItem(QStringLiteral("mniEditCopy"));
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(control(box2), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    ASSERT_EQ(status(0), ppLoadStr(270) + QStringLiteral(": 2"));
    // Drops the notices from the two clicks, so that what is heard from here on comes from the
    // deletion.
    heard.clear();

    // One of two freed by code: the one left is what the window names and acts on.
    box1->free();
    box1 = nullptr;
    EXPECT_EQ(surface->Selection(), (QList<TppComponent *>{box2}));
    EXPECT_EQ(status(0), ppLoadStr(269) + QStringLiteral(": Box2"));
    EXPECT_TRUE(surface->SizingHandles()->Showing()) << "the one left takes the handles";
    EXPECT_TRUE(copy->isEnabled());
    // Exactly one notice, and it already names the remaining box alone: the listener is told after
    // the freed one has left the list.
    EXPECT_EQ(heard, (QList<QStringList>{{QStringLiteral("Box2")}}));

    // The last one freed: nothing is selected, and Copy (and its Ctrl+C) is off.
    heard.clear();
    box2->free();
    box2 = nullptr;
    EXPECT_TRUE(surface->Selection().isEmpty());
    EXPECT_EQ(status(0), ppLoadStr(180));
    EXPECT_FALSE(surface->SizingHandles()->Showing());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(window->MenuItem(QStringLiteral("mniEditDelete"))->isEnabled());
    // One notice again, which also makes first() valid. Only the absence of Box2 is checked; what
    // the list names once no component is selected is left open.
    ASSERT_EQ(heard.size(), 1);
    EXPECT_FALSE(heard.first().contains(QStringLiteral("Box2")));
}

TEST_F(DesignSurfaceMouse, RulersFollowTheUnitsChosenOnAnyOfThem)
{
    TppRuler *horizontal = window->HorizontalRuler();
    ASSERT_NE(horizontal, nullptr);
    auto *bandRuler = dynamic_cast<TppRuler *>(detail->Ruler());
    ASSERT_NE(bandRuler, nullptr);
    // Set on the band's ruler and not on the horizontal one, so the change has to travel through
    // to the report and the other ruler.
    bandRuler->SetUnits(utMillimeters);
    EXPECT_EQ(horizontal->Units(), utMillimeters);
    EXPECT_EQ(report->Units(), utMillimeters);
    EXPECT_TRUE(report->Modified());
    // The mouse over the workspace puts a guide on both rulers.
    QTest::mouseMove(workspace(), inDetail(70, 25));
    QCoreApplication::processEvents();
    // The horizontal guide takes x as it is, 70. The band's ruler counts from the top of its band,
    // so it shows 25 and not spTop + 25.
    EXPECT_EQ(horizontal->Guide1(), 70);
    EXPECT_EQ(bandRuler->Guide1(), 25);
}

} // namespace

namespace {

TEST_F(DesignSurfaceMouse, ABandFreedUnderTheMouseIsForgotten)
{
    // The moves make the surface remember the band under the pointer; the assertion below makes
    // sure there is something to forget.
    QTest::mouseMove(workspace(), inDetail(60, 20));
    QTest::mouseMove(workspace(), inDetail(61, 21));
    ASSERT_EQ(surface->CurrentBand(), detail);
    detail->free();
    detail = nullptr;
    // The boxes are in the band that was freed, so their pointers are cleared along with it.
    box1 = box2 = nullptr;
    EXPECT_EQ(surface->CurrentBand(), nullptr);
    surface->DeselectAll(true); // tells the selection's listeners: the report, not the freed band
    // One more move shows that the surface no longer reaches for the freed band. The point is
    // given directly because inDetail() needs detail.
    QTest::mouseMove(workspace(), QPoint(5, 5));
}

} // namespace

namespace {

TEST_F(DesignSurfaceMouse, AfterAClickTheArrowKeysReachTheSelectionNotTheScrollBox)
{
    window->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the test could say nothing
    // about where keys go, so it is skipped rather than failed.
    if (!QTest::qWaitForWindowActive(window))
        GTEST_SKIP() << "the platform gives no active window";
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_EQ(focus, workspace());
    // Sent to the widget that really has the focus and not to the window as in the nudge test, so
    // it follows the way a typed key takes after a click.
    QTest::keyClick(focus, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(box1->spLeft(), 11);
}

} // namespace

namespace {

TEST_F(DesignSurfaceMouse, ComponentsDroppedOnARegionJoinItAndLeaveItWhenDraggedOut)
{
    auto *region = vcl::make<TstSurfaceRegion>(form);
    region->setName(QStringLiteral("Region1"));
    region->SetBand(detail);
    // The region covers x 200 to 350 and y 5 to 45 of the band, clear of both boxes, so at first
    // nothing lies in it.
    region->SetspBounds(200, 5, 150, 40);
    QCoreApplication::processEvents();
    surface->SetCurrentComponentClass(QStringLiteral("TstSurfaceBox"));
    QTest::mouseClick(workspace(), Qt::LeftButton, {}, inDetail(210, 10));
    ASSERT_EQ(surface->SelectionCount(), 1);
    TppComponent *made = surface->Selection().first();
    EXPECT_EQ(made->RegionIntf(), region);
    // Comparing the whole list also shows that the component was added just once.
    EXPECT_EQ(region->children, (QList<TppComponent *>{made}));

    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    // Moves Box1 from x 10 to 220. At 50 × 20 it then lies wholly within the region. The second
    // drag takes it the same 210 pixels back.
    drag(control(box1), QPoint(5, 5), QPoint(5 + 210, 5));
    EXPECT_EQ(box1->RegionIntf(), region) << "dragged into the region";
    drag(control(box1), QPoint(5, 5), QPoint(5 - 210, 5));
    EXPECT_EQ(box1->RegionIntf(), nullptr) << "and out again";
    // The region itself took no part in the drags and must not have been put into a region, least
    // of all its own.
    EXPECT_EQ(region->RegionIntf(), nullptr);
}

TEST_F(DesignSurfaceMouse, TheDeleteKeyDeletesTheSelectionAndUndoBringsItBack)
{
    int notices = 0;
    window->OnSelectionChanged = [&notices](TppDesignerSelectionList *) { ++notices; };
    // The window outlives the test's locals: its teardown deselects and notifies once more.
    const auto stopHearing = qScopeGuard([this] { window->OnSelectionChanged = nullptr; });
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(control(box2), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    ASSERT_EQ(surface->SelectionCount(), 2);
    // The two clicks gave notices of their own; from here on only those of the delete key count.
    notices = 0;
    QTest::keyClick(workspace(), Qt::Key_Delete);
    EXPECT_EQ(detail->ObjectCount(), 0);
    EXPECT_EQ(surface->SelectionCount(), 0);
    EXPECT_EQ(notices, 1) << "the selection leaves at once, not component by component";
    EXPECT_EQ(status(0), ppLoadStr(180));
    EXPECT_FALSE(window->MenuItem(QStringLiteral("mniEditCopy"))->isEnabled());
    QAction *undo = window->MenuItem(QStringLiteral("mniEditUndo"));
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    // The restored boxes are read from the band, because box1 and box2 still point to the deleted
    // ones. The count is asserted before Objects(0) is used.
    ASSERT_EQ(detail->ObjectCount(), 2);
    EXPECT_EQ(surface->SelectionCount(), 2);
    // Box1's old place at index 0: the undo keeps the position as well as the order in the band.
    EXPECT_EQ(QPoint(detail->Objects(0)->spLeft(), detail->Objects(0)->spTop()), QPoint(10, 10)) << "in place";
}

TEST_F(DesignSurfaceMouse, AComponentMadeFromThePaletteEndsTheUndoOfADelete)
{
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(workspace(), Qt::Key_Delete);
    ASSERT_TRUE(window->MenuItem(QStringLiteral("mniEditUndo"))->isEnabled());
    surface->SetCurrentComponentClass(QStringLiteral("TstSurfaceBox"));
    QTest::mouseClick(workspace(), Qt::LeftButton, {}, inDetail(300, 10));
    ASSERT_EQ(surface->SelectionCount(), 1);
    EXPECT_FALSE(window->DesignClipboard()->UndoAvailable());
    EXPECT_FALSE(window->MenuItem(QStringLiteral("mniEditUndo"))->isEnabled());
    // Called directly, past the disabled menu item, to show that the clipboard itself has nothing
    // left to bring back.
    window->DesignClipboard()->UndoDelete();
    EXPECT_EQ(detail->ObjectCount(), 2) << "Box2 and the new box: the deleted one stays deleted";
}

TEST_F(DesignSurfaceMouse, APasteLandingOnARegionJoinsItAndIsSelectedOnTheSurface)
{
    QTest::mouseClick(control(box1), Qt::LeftButton, {}, QPoint(5, 5));
    // The surface is converted to its selection base first, so that both sides of the comparison
    // are pointers of the same type.
    ASSERT_EQ(window->Selection(), static_cast<TppDesignSelection *>(surface));
    // Copied before the region exists, so the copied bytes hold nothing but Box1 and carry no tie
    // to a region.
    const QByteArray copied = window->DesignClipboard()->WriteSelection();
    auto *region = vcl::make<TstSurfaceRegion>(form);
    region->setName(QStringLiteral("Region1"));
    region->SetBand(detail);
    region->SetspBounds(15, 15, 100, 40);
    QCoreApplication::processEvents();
    window->DesignClipboard()->ReadComponents(copied); // 8 pixels right and down: inside the region
    ASSERT_EQ(surface->SelectionCount(), 1);
    TppComponent *pasted = surface->Selection().first();
    EXPECT_NE(pasted, box1);
    // 10 + 8 = 18 both ways. The pasted box reaches to (68, 38), well inside the region, which
    // runs from (15, 15) to (115, 55).
    EXPECT_EQ(QPoint(pasted->spLeft(), pasted->spTop()), QPoint(18, 18));
    EXPECT_EQ(pasted->RegionIntf(), region);
    EXPECT_EQ(region->children, (QList<TppComponent *>{pasted}));
    EXPECT_NE(pasted->SelectionObject(), nullptr);
    // Box1 overlaps the region too, since it reaches to (60, 30), but lying under a region is not
    // enough: it was neither dropped nor pasted there.
    EXPECT_EQ(box1->RegionIntf(), nullptr) << "the copied box stays where it was";
}

} // namespace
