// tests/designer/ppDsgnToolbarsTest.cpp
// The designer's toolbars: their controls as tables, the toolbar manager (palettes from the
// registry, the window menu, the layout in the settings), the toolbar state a selection gives,
// the preferences' rules, and a label made, formatted and captioned through the toolbars alone.
#include "designer/ppTBMgr.h"

#include "components/ppBarCod.h"
#include "components/ppCtrls.h"
#include "core/ppBands.h"
#include "core/ppDBPipe.h"
#include "core/ppRegComponent.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Streams.h"
#include "tests/designer/SettingsFolder.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Stand-ins for the graphic classes by the names the toolbar state looks for.
class TstGraphic : public TppComponent
{
    VCL_CLASS(TstGraphic, TppComponent)
public:
    // Generation is left empty, since these components are only selected, formatted and listed in
    // the designer here.
    void Generate() override {}
    // TstShape and TstLine inherit this answer, which is why both their rows in kStates expect
    // fontColor to be off.
    bool HasFontColor() const override { return false; }
};
// The class registers under the quoted name, not its C++ name. TstShape and TstLine derive from
// it, so both stand below TppCustomGraphic in the class tree and can be recognised by that
// ancestor.
VCL_DEFINE_CLASS_NAMED(TstGraphic, "TppCustomGraphic")

class TstShape : public TstGraphic
{
    VCL_CLASS(TstShape, TstGraphic)
public:
    void create(vcl::Component *aOwner) override
    {
        // The base creation runs first, so the two settings below are made on a component that is
        // already set up and are the last word.
        inherited::create(aOwner);
        // A default property edited through a value list is what brings the FieldBox editor up for
        // a single shape; the Shape row of kStates expects exactly that.
        SetDefaultPropName(QStringLiteral("Shape"));
        SetDefaultPropEditType(peValueList);
    }
};
VCL_DEFINE_CLASS_NAMED(TstShape, "TppShape")

class TstLine : public TstGraphic
{
    VCL_CLASS(TstLine, TstGraphic)
public:
    // Publishes the weight and the pen under the names the Draw toolbar's actions work with. The
    // thickness and style test reads the results back through weight() and pen().
    static void describe(vcl::ClassBuilder<TstLine> &b)
    {
        b.prop(QStringLiteral("Weight"), &TstLine::weight, &TstLine::setWeight);
        b.subObject(QStringLiteral("Pen"), &TstLine::pen);
    }
    void destroy() override
    {
        // The pen exists only if somebody asked for it, so it may still be null here. It belongs
        // to the line and must go before the base tears the component down.
        if (m_pen)
            m_pen->free();
        inherited::destroy();
    }
    float weight() const { return m_weight; }
    void setWeight(float aValue) { m_weight = aValue; }
    // Makes the pen on the first call and hands out the same one afterwards, so callers never get
    // null. That is why m_pen is mutable: a const getter fills it. The caller must not free the
    // result; destroy() does.
    vcl::PenObject *pen() const
    {
        if (!m_pen)
            m_pen = vcl::make<vcl::PenObject>();
        return m_pen;
    }
    // Starts at a thickness other than the 3.0 the Draw toolbar test sets, so that test cannot
    // pass on an untouched line.
    float m_weight = 0.75f;
    mutable vcl::PenObject *m_pen = nullptr;
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        SetDefaultPropName(QStringLiteral("Position"));
        SetDefaultPropEditType(peValueList);
    }
    // The Line row expects fillColor off for this reason, while TstShape keeps the inherited
    // answer and its row expects it on.
    bool HasColor() const override { return false; }
};
VCL_DEFINE_CLASS_NAMED(TstLine, "TppLine")

class TstImage : public TppComponent
{
    VCL_CLASS(TstImage, TppComponent)
public:
    void create(vcl::Component *aOwner) override
    {
        inherited::create(aOwner);
        SetDefaultPropName(QString());
    }
    void Generate() override {}
    // An image offers no font colour, yet the LabelAndImage row expects fontColor on: one
    // component in the selection that has a font colour is enough.
    bool HasFontColor() const override { return false; }
    bool HasColor() const override { return false; }
};
VCL_DEFINE_CLASS_NAMED(TstImage, "TppImage")

class TstPaletteBox : public TppComponent
{
    // Kept out of the palettes except while a test registers it. The registry outlives a single
    // test, so a test that registers this class must also unregister it, or later tests would see
    // an extra button and page.
    VCL_CLASS(TstPaletteBox, TppComponent)
public:
    void Generate() override {}
};
VCL_DEFINE_CLASS(TstPaletteBox)

namespace {

using dsgtest::SettingsFolder;

/// What a toolbar shows, control by control: "-" for a separator, else name|hint|tag.
QStringList controls(QToolBar *aToolbar)
{
    // The actions of a QToolBar come in display order, so comparing the whole list checks the
    // order and the number of controls as well as their texts.
    QStringList result;
    for (QAction *action : aToolbar->actions()) {
        if (action->isSeparator()) {
            result << QStringLiteral("-");
            continue;
        }
        QWidget *w = aToolbar->widgetForAction(action);
        // Combo boxes, edits and panels are not TppToolbarButtons and have no Tag(), so they are
        // written with -1. The font name box gives "FontNameBox|字体|-1", the bold button
        // "BoldButton|加粗|0".
        auto *button = qobject_cast<TppToolbarButton *>(w);
        result << QStringLiteral("%1|%2|%3").arg(w->objectName(), w->toolTip()).arg(button ? button->Tag() : -1);
    }
    return result;
}

// ---- the toolbars' controls

struct ToolbarCase
{
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    // A factory and not a ready toolbar: the table is built during static initialisation, and a
    // QWidget may not be constructed before the QApplication exists.
    std::function<TppToolbar *()> make;
    const char *caption;
    std::vector<const char *> controls;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToolbarCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ToolbarCase &c, std::ostream *os) { *os << c.name; }

// Each control is written as controls() formats it, in UTF-8. The tags need not follow the display
// order: in the Format row the centre button stands second with tag 2 and the right button third
// with tag 1. They also restart in each group there, while in the Standard and Align rows they run
// on across the separators.
const ToolbarCase kToolbarCases[] = {
    {"Standard", [] { return new TppStandardToolbar; }, "标谁",
     {"NewButton|新建|0", "OpenButton|打开|1", "SaveButton|存盘|2", "-", "PageSetupButton|页面设置|3", "PrintButton|打印|4",
      "PrintPreviewButton|打印预览|5", "-", "CutButton|剪切|6", "CopyButton|复制|7", "PasteButton|粘贴|8"}},
    {"Align", [] { return new TppAlignToolbar; }, "对齐",
     {"AlignLeftEdges|左对齐|0", "AlignVerticalCenters|中间对齐|1", "AlignRightEdges|右对齐|2", "-", "AlignTopEdges|顶端对齐|3",
      "AlignHorizontalCenters|中间对齐|4", "AlignBottomEdges|底端对齐|5", "-", "SpaceHorizontally|水平间隔|6",
      "SpaceVertically|垂直间隔|7", "-", "CenterHorizontally|水平带区居中|8", "CenterVertically|垂直带区居中|9"}},
    {"Size", [] { return new TppSizeToolbar; }, "长度",
     {"ShrinkWidth|减小宽度|0", "GrowWidth|增加宽度|1", "-", "ShrinkHeight|减小高度|2", "GrowHeight|增加高度|3"}},
    {"Nudge", [] { return new TppNudgeToolbar; }, "微调",
     {"NudgeUp|向上轻移|0", "NudgeDown|向下轻移|1", "-", "NudgeLeft|向左轻移|2", "NudgeRight|向右轻移|3"}},
    {"Format", [] { return new TppFormatToolbar; }, "格式",
     {"FontNameBox|字体|-1", "FontSizeBox|字号|-1", "FontNameButton|字体|0", "FontSizeButton|字号|0", "-",
      "BoldButton|加粗|0", "ItalicButton|倾斜|1", "UnderlineButton|下划线|2", "-", "AlignLeftButton|左对齐|0",
      "AlignCenterButton|居中(&C)|2", "AlignRightButton|右对齐|1", "JustifyButton|证明|3", "-", "FontColorButton|字体颜色|0",
      "HighlightColorButton|Highlight Color|0", "-", "BringToFrontButton|置前|0", "SendToBackButton|置后|0"}},
    {"Draw", [] { return new TppDrawToolbar; }, "绘制",
     {"FillColorButton|Fill Color|0", "LineColorButton|Line Color|0", "LineThicknessButton|Line Thickness|0",
      "LineStyleButton|Line Style|0"}},
    {"Edit", [] { return new TppEditToolbar; }, "编辑(&E)", {"PipelineBox||-1", "EditPanel||-1"}},
};

class ToolbarControls : public ::testing::TestWithParam<ToolbarCase> {};

TEST_P(ToolbarControls, InOrderWithTheirHintsAndTagsAfterALanguageSwitch)
{
    // The toolbar has no parent to delete it, so the test owns it.
    std::unique_ptr<TppToolbar> toolbar(GetParam().make());
    // Titles and hints are compared only after this call, so the table holds the texts that index
    // 0 selects, whatever the constructor had put there.
    toolbar->SetLanguageIndex(0);
    EXPECT_EQ(toolbar->windowTitle(), QString::fromUtf8(GetParam().caption));
    QStringList expected;
    for (const char *c : GetParam().controls)
        expected << QString::fromUtf8(c);
    EXPECT_EQ(controls(toolbar.get()), expected);
}

// Names the cases after their toolbar instead of a running number, so a failing one can be picked
// by name with a test filter.
INSTANTIATE_TEST_SUITE_P(DesignerToolbars, ToolbarControls, ::testing::ValuesIn(kToolbarCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DesignerToolbars, TheFormatToolbarStartsWithJustifyOffAndTheSixteenSizes)
{
    TppFormatToolbar format;
    // Justify is off until a selection calls for it; no selection has been given to this toolbar
    // yet.
    EXPECT_FALSE(format.JustifyButton()->isEnabled());
    QStringList sizes;
    // Joining the items into one string lets a single comparison catch a missing, extra or
    // misplaced size.
    for (int i = 0; i < format.FontSizeBox()->count(); ++i)
        sizes << format.FontSizeBox()->itemText(i);
    EXPECT_EQ(sizes.join(QLatin1Char(' ')), QStringLiteral("8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72"));
    EXPECT_EQ(format.FontSizeBox()->currentText(), QStringLiteral("10"));
    // The colour button's palette is off as well while nothing is selected; the selection state
    // turns it on, as ToolbarStates checks.
    EXPECT_FALSE(format.FontColorButton()->PaletteEnabled());
}

TEST(DesignerToolbars, TheEditToolbarShowsOneEditorAtATime)
{
    TppEditToolbar edit;
    // Some text must be in the box beforehand, or the last check of this test, that the box is
    // emptied, would prove nothing.
    edit.TextEdit()->setText(QStringLiteral("old"));
    struct Row
    {
        TppEditControl control;
        // What must be seen for the control: the text box shown, the text box enabled, the field
        // list shown, the pipeline list shown.
        bool text, textEnabled, field, pipeline;
    };
    // Two rows show more than their name says. PipelineBox brings the field list along, as both
    // are needed to pick a field, and None keeps the text box in place but disabled. None comes
    // last because the check after the loop looks at the state it leaves.
    const Row rows[] = {{TppEditControl::TextEdit, true, true, false, false},
                        {TppEditControl::FieldBox, false, false, true, false},
                        {TppEditControl::PipelineBox, false, false, true, true},
                        {TppEditControl::None, true, false, false, false}};
    for (const Row &row : rows) {
        edit.ShowEditControl(row.control);
        // isHidden() is asked and not isVisible(), because the toolbar itself is never shown and
        // isVisible() would be false for all of its children.
        EXPECT_EQ(!edit.TextEdit()->isHidden(), row.text) << int(row.control);
        EXPECT_EQ(edit.TextEdit()->isEnabled(), row.textEnabled) << int(row.control);
        EXPECT_EQ(!edit.FieldBox()->isHidden(), row.field) << int(row.control);
        // A widget added to a QToolBar is shown and hidden through its action, so the action's
        // visibility is what counts. The check also fixes the pipeline list as the first control
        // of the toolbar.
        EXPECT_EQ(edit.widgetForAction(edit.actions().first()) == edit.PipelineBox() && edit.actions().first()->isVisible(),
                  row.pipeline)
            << int(row.control);
    }
    EXPECT_TRUE(edit.TextEdit()->text().isEmpty()) << "no editor empties the box";
}

// ---- preferences

struct BoundsCase
{
    QSize screen;
    QRect bounds;
};

class DesignerDefaultBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(DesignerDefaultBounds, ScaleWithTheScreenAndCentre)
{
    // The size is 790 by 600 on a 1024 by 768 screen, scaled in proportion and cut to whole
    // pixels, then centred. For 1280 by 1024 the width is 790 * 1280 / 1024 = 987.5, so 987, and
    // the height 600 * 1024 / 768 = 800. The left edge is (1280 - 987) / 2 = 146 and the top (1024
    // - 800) / 2 = 112.
    EXPECT_EQ(ppDesignerDefaultBounds(GetParam().screen), GetParam().bounds);
}

INSTANTIATE_TEST_SUITE_P(DesignerToolbars, DesignerDefaultBounds,
                         ::testing::Values(BoundsCase{{1024, 768}, {117, 84, 790, 600}},
                                           BoundsCase{{1280, 1024}, {146, 112, 987, 800}},
                                           BoundsCase{{800, 600}, {91, 66, 617, 468}}));

TEST(DesignerToolbars, GridSpacesFromTheSettingsStayInTheDialogsRange)
{
    // Zero counts as no setting and gives the default 8. Other values are held between 2 and 128:
    // -4 and 1 become 2, 5000 becomes 128, and both limits themselves pass unchanged.
    const std::pair<int, int> cases[] = {{0, 8}, {-4, 2}, {1, 2}, {2, 2}, {8, 8}, {128, 128}, {5000, 128}};
    for (const auto &[stored, used] : cases)
        EXPECT_EQ(ppClampGridSpace(stored), used) << stored;
}

// ---- the toolbar manager

class ManagerFixture : public ::testing::Test
{
protected:
    // The docks must exist before makeManager() hands them over. The frame is shown first, so the
    // toolbars are laid out in a live window.
    void SetUp() override
    {
        frame.resize(900, 600);
        frame.show();
        // The index doubles as the dock position, which is what lets the tests write
        // docks[ppdpTop] and docks[ppdpLeft].
        for (int i = 0; i < 4; ++i)
            docks[i] = std::make_unique<TppDock>(&frame, TppDockPosition(i));
        makeManager();
    }
    // Also used in the middle of a test to imitate a restart: the frame, the docks and the stored
    // settings stay, and only the manager is new.
    void makeManager()
    {
        // The old manager must be gone before the new one is built. With the assignment alone, the
        // new one would be constructed while the old one still had its toolbars on the same frame
        // and docks.
        manager.reset();
        manager = std::make_unique<TppToolbarManager>(&frame);
        // A fixed work area makes the expected places of floating windows independent of the
        // screen the tests run on.
        manager->SetWorkAreas({QRect(0, 0, 1024, 768)});
        manager->SetDocks(docks[0].get(), docks[1].get(), docks[2].get(), docks[3].get());
        QCoreApplication::processEvents();
    }
    // Lists the windows in the manager's own order, which the tests rely on when they compare
    // whole lists. A window counts as visible unless it was hidden itself.
    QStringList visibleWindows() const
    {
        QStringList names;
        for (const QString &name : manager->WindowNames())
            if (!manager->FindWindow(name)->isHidden())
                names << name;
        return names;
    }
    // Palette buttons carry the component's class name as their object name. Gives null when no
    // palette has a button for the class, so callers assert on the result before clicking.
    TppToolbarButton *paletteButton(const QString &aClass) const
    {
        for (TppToolbar *t : manager->PaletteToolbars())
            if (auto *b = t->findChild<TppToolbarButton *>(aClass, Qt::FindDirectChildrenOnly))
                return b;
        return nullptr;
    }

    // Members are destroyed in reverse order: the manager first, then the docks, the frame and the
    // settings. Each goes before the things it was built on, so this order of declaration must be
    // kept.
    SettingsFolder settings;
    QMainWindow frame;
    std::array<std::unique_ptr<TppDock>, 4> docks;
    std::unique_ptr<TppToolbarManager> manager;
};

using ToolbarManager = ManagerFixture;

TEST_F(ToolbarManager, AFreshStorageGivesTheInitialLayout)
{
    // Nothing has been written to the storage, so each window has to fall back to its initial
    // place and visibility.
    manager->LoadLayout(*settings.storage());
    QStringList palettes;
    for (TppToolbar *t : manager->PaletteToolbars())
        palettes << t->objectName();
    // Only the first two palettes are named here; more may follow, depending on which component
    // pages are registered.
    EXPECT_EQ(palettes.mid(0, 2), (QStringList{QStringLiteral("StandardComponents"), QStringLiteral("DataComponents")}));
    EXPECT_EQ(visibleWindows(), palettes + QStringList({QStringLiteral("Format"), QStringLiteral("Edit")}));
    for (const QString &name : palettes + QStringList{"Format", "Edit"}) {
        auto *t = qobject_cast<TppToolbar *>(manager->FindWindow(name));
        ASSERT_TRUE(t);
        // DockedTo() gives an optional, so a toolbar that stands in no dock fails the comparison
        // instead of being taken for some position.
        EXPECT_EQ(t->DockedTo(), std::optional(ppdpTop)) << qPrintable(name);
    }
    // The palettes share the first row of the top dock and the Format toolbar starts the second.
    EXPECT_EQ(docks[ppdpTop]->DockRow(manager->Find<TppToolbar>("StandardComponents")), 0);
    EXPECT_EQ(docks[ppdpTop]->DockRow(manager->Find<TppToolbar>("Format")), 1);
    // The object name is the English page name without its space, while the title is the
    // translated text. Settings sections and lookups use the former, so they do not depend on the
    // language.
    EXPECT_EQ(manager->Find<TppToolbar>("StandardComponents")->windowTitle(), QStringLiteral("标准的控件"));
    EXPECT_EQ(manager->Find<TppToolbar>("DataComponents")->windowTitle(), QStringLiteral("数据控件"));
}

TEST_F(ToolbarManager, TheMenuListsTheTwelveWindowsInOrderWithTicks)
{
    QStringList names;
    QStringList ticked;
    // A third palette page, so that all three palettes are there.
    ppRegisterComponent(TstPaletteBox::staticClassInfo(), QStringLiteral("Advanced Components"), 0, 0, QString(), 0);
    QMenu *menu = manager->ToolbarMenu();
    // The menu is never opened here, so the handler that brings its items and ticks up to date is
    // called by hand, before the items are read.
    manager->MenuPopup(menu);
    for (QAction *item : menu->actions()) {
        names << item->objectName() + QLatin1Char('=') + item->text();
        if (item->isChecked())
            ticked << item->objectName();
    }
    // Index 9 is Align, counting from StandardComponents at 0 in the list expected below. The
    // names and ticks were collected before this, so Align is missing from the expected ticks
    // although it is visible now.
    menu->actions().at(9)->trigger();
    EXPECT_FALSE(manager->FindWindow(QStringLiteral("Align"))->isHidden()) << "an item shows its window";
    // Done before the lists are compared, which works because they are copies taken while the
    // third palette was there.
    ppUnRegisterComponent(TstPaletteBox::staticClassInfo());
    EXPECT_EQ(names, (QStringList{"StandardComponents=标准的控件", "DataComponents=数据控件", "AdvancedComponents=高级控件",
                                  "ReportOutline=报表树", "DataTree=数据树", "Standard=标谁", "Format=格式", "Edit=编辑(&E)",
                                  "Draw=绘制", "Align=对齐", "Size=长度", "Nudge=微调"}));
    EXPECT_EQ(ticked, (QStringList{"StandardComponents", "DataComponents", "AdvancedComponents", "Format", "Edit"}));
}

TEST_F(ToolbarManager, StoredSectionsNeedRevisionTwoAndDockWhereTheySay)
{
    {
        // The inner block ends this storage object before LoadLayout() reads through another one.
        auto storage = settings.storage();
        // Apart from its revision this section is complete and asks for a visible toolbar, so a
        // Standard toolbar that stays hidden can only mean that the section was passed over.
        storage->WriteInteger(QStringLiteral("Standard"), QStringLiteral("Rev"), 1);
        storage->WriteInteger(QStringLiteral("Standard"), QStringLiteral("Visible"), 1);
        storage->WriteString(QStringLiteral("Standard"), QStringLiteral("DockedTo"), QStringLiteral("dckDesignLeft"));
        storage->WriteInteger(QStringLiteral("Align"), QStringLiteral("Rev"), 2);
        storage->WriteInteger(QStringLiteral("Align"), QStringLiteral("Visible"), 1);
        storage->WriteString(QStringLiteral("Align"), QStringLiteral("DockedTo"), QStringLiteral("dckDesignLeft"));
        storage->WriteInteger(QStringLiteral("Align"), QStringLiteral("DockRow"), 0);
        storage->WriteInteger(QStringLiteral("Align"), QStringLiteral("DockPos"), 10);
        storage->WriteInteger(QStringLiteral("Draw"), QStringLiteral("Rev"), 2);
        storage->WriteInteger(QStringLiteral("Draw"), QStringLiteral("Visible"), 1);
        // The rest of the section is still valid: Draw must become visible even though its dock
        // name matches none of the four.
        storage->WriteString(QStringLiteral("Draw"), QStringLiteral("DockedTo"), QStringLiteral("dckNowhere"));
        // This section has no Visible entry; the checks below concern only where the toolbar
        // stands and which font controls it offers.
        storage->WriteInteger(QStringLiteral("Format"), QStringLiteral("Rev"), 2);
        storage->WriteString(QStringLiteral("Format"), QStringLiteral("DockedTo"), QStringLiteral("dckDesignRight"));
    }
    manager->LoadLayout(*settings.storage());
    EXPECT_TRUE(manager->FindWindow(QStringLiteral("Standard"))->isHidden()) << "revision 1 is ignored";
    auto *align = manager->Find<TppToolbar>("Align");
    EXPECT_FALSE(align->isHidden());
    EXPECT_EQ(align->DockedTo(), std::optional(ppdpLeft));
    auto *draw = manager->Find<TppToolbar>("Draw");
    EXPECT_FALSE(draw->isHidden());
    EXPECT_EQ(draw->DockedTo(), std::optional(ppdpTop)) << "an unknown dock leaves the window where it was";
    // Standing on the right, the Format toolbar offers the font buttons instead of the boxes.
    auto *format = manager->Find<TppFormatToolbar>("Format");
    // Lets the toolbar react to its new side before its controls are looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(format->DockedTo(), std::optional(ppdpRight));
    EXPECT_TRUE(format->FontNameBox()->isHidden());
    EXPECT_FALSE(format->FontNameButton()->isHidden());
    EXPECT_FALSE(format->FontSizeButton()->isHidden());
}

TEST_F(ToolbarManager, TheLayoutAndColoursComeBackAfterARestart)
{
    auto *format = manager->Find<TppFormatToolbar>("Format");
    auto *draw = manager->Find<TppDrawToolbar>("Draw");
    // The second argument is the "no colour" flag that GetColor() gives back. It is false for
    // three of the buttons and true for the fill colour, so both values make the trip through the
    // settings.
    format->FontColorButton()->SetColor(vcl::clRed, false);
    format->HighlightColorButton()->SetColor(vcl::clYellow, false);
    draw->FillColorButton()->SetColor(vcl::clBlue, true);
    draw->LineColorButton()->SetColor(vcl::clGreen, false);
    // Edit is visible and Align hidden in the initial layout. Turning both round makes sure that
    // the state found after the restart comes from the storage and not from the defaults.
    manager->FindWindow(QStringLiteral("Edit"))->hide();
    docks[ppdpLeft]->InsertToolbar(manager->Find<TppToolbar>("Align"), 0, 0);
    manager->FindWindow(QStringLiteral("Align"))->show();
    manager->SaveLayout(*settings.storage());

    // From here on the toolbars must be looked up again: format and draw were taken from the
    // manager that this call destroys.
    makeManager();
    manager->LoadLayout(*settings.storage());
    EXPECT_TRUE(manager->FindWindow(QStringLiteral("Edit"))->isHidden());
    EXPECT_EQ(manager->Find<TppToolbar>("Align")->DockedTo(), std::optional(ppdpLeft));
    EXPECT_FALSE(manager->FindWindow(QStringLiteral("Align"))->isHidden());
    vcl::TColor color;
    bool clear;
    manager->Find<TppFormatToolbar>("Format")->FontColorButton()->GetColor(color, clear);
    EXPECT_EQ(color, vcl::clRed);
    EXPECT_FALSE(clear);
    manager->Find<TppFormatToolbar>("Format")->HighlightColorButton()->GetColor(color, clear);
    EXPECT_EQ(color, vcl::clYellow);
    manager->Find<TppDrawToolbar>("Draw")->FillColorButton()->GetColor(color, clear);
    // Only the flag is checked; with no colour chosen, the blue passed in above plays no part.
    EXPECT_TRUE(clear) << "no fill colour stays no colour";
    manager->Find<TppDrawToolbar>("Draw")->LineColorButton()->GetColor(color, clear);
    EXPECT_EQ(color, vcl::clGreen);
}

// A place saved on a larger screen, or at a smaller display scale, leaves a floating toolbar off
// the work area or with all but a corner outside it: it comes back whole, where its handle can be
// reached.
TEST_F(ToolbarManager, AFloatOutsideTheWorkAreaOrPartlyOffItComesBackWhole)
{
    // Writes a visible, floating section of revision 2. A "+" in DockedTo stands for floating,
    // where a docked toolbar has the name of its dock, and the two Float values are the window's
    // top left corner.
    auto write = [this](const char *aName, int aLeft, int aTop) {
        auto storage = settings.storage();
        const QString section = QLatin1String(aName);
        storage->WriteInteger(section, QStringLiteral("Rev"), 2);
        storage->WriteInteger(section, QStringLiteral("Visible"), 1);
        storage->WriteString(section, QStringLiteral("DockedTo"), QStringLiteral("+"));
        storage->WriteInteger(section, QStringLiteral("FloatLeft"), aLeft);
        storage->WriteInteger(section, QStringLiteral("FloatTop"), aTop);
    };
    // Entirely outside the 1024 by 768 work area.
    write("Nudge", -5000, 3000);
    auto *size = manager->Find<TppToolbar>("Size");
    // One pixel inside the bottom right corner, so the toolbar still touches the work area.
    write("Size", 1023, 767);
    // A tool window keeps its size too: fitted with it.
    write("DataTree", 900, 600);
    // At 900 by 600 with a client size of 400 by 300 the window would reach to 1300 by 900, past
    // both the right and the bottom edge.
    settings.storage()->WriteInteger(QStringLiteral("DataTree"), QStringLiteral("ClientWidth"), 400);
    settings.storage()->WriteInteger(QStringLiteral("DataTree"), QStringLiteral("ClientHeight"), 300);
    manager->LoadLayout(*settings.storage());
    QWidget *dataTree = manager->FindWindow(QStringLiteral("DataTree"));
    ASSERT_NE(dataTree, nullptr);
    EXPECT_TRUE(TppToolbarManager::IsFloating(dataTree));
    EXPECT_EQ(dataTree->width(), 400);
    // Moved left just far enough for its right edge to meet that of the work area: 1024 - 400 =
    // 624 instead of 900.
    EXPECT_EQ(dataTree->x(), 1024 - 400);
    // The height may come out different from the stored client height, so the vertical place is
    // checked by containment and both numbers are printed on failure.
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(QRect(dataTree->pos(), dataTree->size())))
        << dataTree->y() << " + " << dataTree->height();
    auto *nudge = manager->Find<TppToolbar>("Nudge");
    EXPECT_TRUE(TppToolbarManager::IsFloating(nudge));
    // A window with no part on the work area goes to its top left corner. It is not pushed to the
    // nearest edge: a top of 3000 would then have ended near the bottom, not at 0.
    EXPECT_EQ(nudge->pos(), QPoint(0, 0));
    // A window that still touches the work area is only shifted until it fits, here into the
    // bottom right corner.
    EXPECT_EQ(size->pos(), QPoint(1024 - size->width(), 768 - size->height()));
    // The data tree, Nudge and Size; the docked toolbars are not counted.
    EXPECT_EQ(manager->CollectFloatingWindows().size(), 3);
    manager->HideFloatingWindows();
    EXPECT_TRUE(nudge->isHidden());
    manager->ShowFloatingWindows();
    EXPECT_FALSE(nudge->isHidden());
    // Written back as floating where it stands.
    manager->SaveLayout(*settings.storage());
    EXPECT_EQ(settings.storage()->ReadString(QStringLiteral("Nudge"), QStringLiteral("DockedTo"), QString()), QStringLiteral("+"));
    // The corrected place is what gets stored, not the -5000 that was read. The fallback of -1
    // keeps a missing entry from passing as 0.
    EXPECT_EQ(settings.storage()->ReadInteger(QStringLiteral("Nudge"), QStringLiteral("FloatLeft"), -1), 0);
}

/// Drags aToolbar by its handle until the pointer is at aTarget (global), as a user's mouse does:
/// every event goes to the native window the toolbar stands in, which moves under the pointer.
void dragByHandle(QToolBar *aToolbar, QPoint aTarget)
{
    // For a floating toolbar this is the toolbar's own window, for a docked one the frame, so the
    // same helper serves both directions. A failed assertion here leaves only the helper; the
    // calling test goes on and fails at its own checks.
    QWindow *native = aToolbar->window()->windowHandle();
    ASSERT_TRUE(native);
    // A point just inside the left margin at half height, where a horizontal toolbar has its
    // handle. It does not suit a toolbar standing upright in a side dock.
    const QPoint handle(aToolbar->layout()->contentsMargins().left() + 2, aToolbar->height() / 2);
    const QPoint grip = aToolbar->mapTo(aToolbar->window(), handle);
    // The start is kept in global coordinates, because the window may move during the drag and its
    // local coordinates move with it.
    const QPoint from = native->mapToGlobal(grip);
    QTest::mouseMove(native, grip);
    QTest::mousePress(native, Qt::LeftButton, {}, grip);
    // Eight steps give the toolbar a series of moves to follow, as a real drag does. Over a
    // distance of 400 the pointer advances by 50 each time, and the eighth step lands exactly on
    // the target. The local position is worked out anew at each step from wherever the window
    // stands by then.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(native, native->mapFromGlobal(from + (aTarget - from) * step / 8));
    QTest::mouseRelease(native, Qt::LeftButton, {}, native->mapFromGlobal(aTarget));
    QCoreApplication::processEvents();
}

TEST_F(ToolbarManager, AToolbarFloatedByTheStoredLayoutDocksWhereItsHandleIsDraggedAndIsSavedSo)
{
    {
        auto storage = settings.storage();
        storage->WriteInteger(QStringLiteral("Nudge"), QStringLiteral("Rev"), 2);
        storage->WriteInteger(QStringLiteral("Nudge"), QStringLiteral("Visible"), 1);
        storage->WriteString(QStringLiteral("Nudge"), QStringLiteral("DockedTo"), QStringLiteral("+"));
        storage->WriteInteger(QStringLiteral("Nudge"), QStringLiteral("FloatLeft"), 300);
        storage->WriteInteger(QStringLiteral("Nudge"), QStringLiteral("FloatTop"), 400);
    }
    manager->LoadLayout(*settings.storage());
    auto *nudge = manager->Find<TppToolbar>("Nudge");
    ASSERT_TRUE(TppToolbarManager::IsFloating(nudge));
    // The drag needs a native window that is really on the screen; without the wait its events
    // could come too early.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nudge));
    // Onto the top dock's first row, right of the palettes' buttons (the row's last toolbar
    // stretches to the window's edge; its buttons end where its size hint does).
    frame.resize(1600, 600);
    // The new width must have reached the docks before the toolbars' geometry is read below.
    QCoreApplication::processEvents();
    int right = 0;
    int middle = 0;
    for (TppToolbar *t : docks[ppdpTop]->Toolbars())
        if (docks[ppdpTop]->DockRow(t) == 0) {
            // Finds the rightmost end of the buttons in row 0. middle takes the centre of a
            // toolbar in that row, so the drop lands at the height of that row and not of the
            // next.
            right = std::max(right, t->x() + t->sizeHint().width());
            middle = t->geometry().center().y();
        }
    // The drop point is 30 pixels right of the last button. If the palettes filled the row there
    // would be no free place for it, and the test stops here rather than fail in a confusing way.
    ASSERT_LT(right + 40, frame.width());
    dragByHandle(nudge, frame.mapToGlobal(QPoint(right + 30, middle)));
    // Docking may finish some time after the mouse button is released, so the state is polled for
    // up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([nudge] { return !nudge->isWindow(); }, 2000)) << "still floating";
    EXPECT_EQ(nudge->DockedTo(), std::optional(ppdpTop));
    EXPECT_EQ(docks[ppdpTop]->DockRow(nudge), 0);
    manager->SaveLayout(*settings.storage());
    EXPECT_EQ(settings.storage()->ReadString(QStringLiteral("Nudge"), QStringLiteral("DockedTo"), QString()),
              QStringLiteral("dckDesignTop"));
    EXPECT_EQ(settings.storage()->ReadInteger(QStringLiteral("Nudge"), QStringLiteral("DockRow"), -1), 0);
    // And off again: dragged into the open, it floats where it was let go.
    dragByHandle(nudge, frame.mapToGlobal(QPoint(frame.width() / 2, frame.height() / 2)));
    // Undocking is polled for the same reason.
    EXPECT_TRUE(QTest::qWaitFor([nudge] { return nudge->isWindow(); }, 2000)) << "still docked";
    manager->SaveLayout(*settings.storage());
    EXPECT_EQ(settings.storage()->ReadString(QStringLiteral("Nudge"), QStringLiteral("DockedTo"), QString()), QStringLiteral("+"));
}

/// Sends the application's state as the platform does, and puts the state found back after.
class ApplicationState
{
public:
    ApplicationState() : m_before(QGuiApplication::applicationState()) {}
    // Runs even when an assertion ends the test early, so later tests never start with the
    // application marked as inactive.
    ~ApplicationState() { send(m_before); }
    void send(Qt::ApplicationState aState)
    {
        // Synchronous delivery means the handlers have run when this returns, so the tests can
        // check the result on the next line. The last argument forces the change through even if
        // Qt believes the application is in that state already.
        QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(aState, true);
    }

private:
    Qt::ApplicationState m_before;
};

TEST_F(ToolbarManager, FloatingWindowsGoWhileAnotherProgramIsActive)
{
    auto storage = settings.storage();
    for (const char *name : {"Nudge", "Size"}) {
        const QString section = QLatin1String(name);
        storage->WriteInteger(section, QStringLiteral("Rev"), 2);
        // Nudge is stored as open and Size as closed, both floating, so the test can tell a window
        // hidden by the application's state from one the user had closed.
        storage->WriteInteger(section, QStringLiteral("Visible"), qstrcmp(name, "Nudge") == 0 ? 1 : 0);
        storage->WriteString(section, QStringLiteral("DockedTo"), QStringLiteral("+"));
        storage->WriteInteger(section, QStringLiteral("FloatLeft"), 100);
        storage->WriteInteger(section, QStringLiteral("FloatTop"), 100);
    }
    manager->LoadLayout(*storage);
    auto *nudge = manager->Find<TppToolbar>("Nudge");
    auto *size = manager->Find<TppToolbar>("Size");
    auto *format = manager->Find<TppToolbar>("Format");
    // These assertions establish the starting point: one floating toolbar shown, one floating
    // toolbar hidden and one docked toolbar shown. Without it the checks below would mean little.
    ASSERT_TRUE(TppToolbarManager::IsFloating(nudge) && TppToolbarManager::IsFloating(size));
    ASSERT_FALSE(nudge->isHidden());
    ASSERT_TRUE(size->isHidden());
    ASSERT_FALSE(format->isHidden());

    ApplicationState state;
    state.send(Qt::ApplicationInactive);
    EXPECT_TRUE(nudge->isHidden()) << "a floating toolbar goes with the application";
    EXPECT_FALSE(format->isHidden()) << "a docked one stays in the window";
    state.send(Qt::ApplicationActive);
    EXPECT_FALSE(nudge->isHidden());
    EXPECT_TRUE(size->isHidden()) << "a toolbar the user had closed stays closed";
    EXPECT_EQ(nudge->pos(), QPoint(100, 100));

    // Closed while another program is active: the toolbar comes back with the designer, not before.
    state.send(Qt::ApplicationInactive);
    frame.hide();
    // Nudge is now hidden for two reasons, the inactive application and the closed designer.
    // Becoming active again removes just the first, so the toolbar must wait for
    // ShowFloatingWindows().
    manager->HideFloatingWindows();
    state.send(Qt::ApplicationActive);
    EXPECT_TRUE(nudge->isHidden());
    frame.show();
    manager->ShowFloatingWindows();
    EXPECT_FALSE(nudge->isHidden());
}

TEST_F(ToolbarManager, OneComponentButtonIsDownAcrossThePalettes)
{
    TppToolbarButton *label = paletteButton(QStringLiteral("TppLabel"));
    TppToolbarButton *dbText = paletteButton(QStringLiteral("TppDBText"));
    ASSERT_TRUE(label && dbText);
    EXPECT_EQ(label->toolTip(), ppLoadStr(172));
    // With no component class chosen, the arrow is the button that is down. Exactly one of the
    // arrow and the component buttons is expected down at each step of this test.
    EXPECT_TRUE(manager->SelectButton()->Down());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(label->Down());
    EXPECT_FALSE(manager->SelectButton()->Down());
    EXPECT_EQ(manager->CurrentComponentClass(), QStringLiteral("TppLabel"));
    QTest::mouseClick(dbText, Qt::LeftButton);
    EXPECT_FALSE(label->Down()) << "a button of another palette goes up";
    EXPECT_EQ(manager->CurrentComponentClass(), QStringLiteral("TppDBText"));
    // The arrow is the way back from placing to selecting: it releases the component button and
    // clears the current class.
    QTest::mouseClick(manager->SelectButton(), Qt::LeftButton);
    EXPECT_FALSE(dbText->Down());
    EXPECT_TRUE(manager->SelectButton()->Down());
    EXPECT_TRUE(manager->CurrentComponentClass().isEmpty());
}

TEST_F(ToolbarManager, RegistrationsWhileOpenAddAndRemoveButtonsAndPalettes)
{
    // The manager is already running, so this checks that it follows the registry and does not
    // just read it once. The page name without its space becomes the window name, MyComponents.
    ppRegisterComponent(TstPaletteBox::staticClassInfo(), QStringLiteral("My Components"), 0, 0, QStringLiteral("Box"), 0);
    TppToolbarButton *box = paletteButton(QStringLiteral("TstPaletteBox"));
    ASSERT_TRUE(box);
    // The hint given at registration is shown as it is.
    EXPECT_EQ(box->toolTip(), QStringLiteral("Box"));
    auto *page = manager->Find<TppToolbar>("MyComponents");
    ASSERT_TRUE(page);
    // A page name without a translation serves as the title unchanged.
    EXPECT_EQ(page->windowTitle(), QStringLiteral("My Components"));
    EXPECT_EQ(page->DockedTo(), std::optional(ppdpTop));
    EXPECT_TRUE(manager->WindowNames().contains(QStringLiteral("MyComponents")));
    // The button down goes with its class: the palette returns to selecting.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(manager->CurrentButton(), box);
    // The button is down at this moment. box and page are not used after this call, as their
    // palette goes with the last class on it.
    ppUnRegisterComponent(TstPaletteBox::staticClassInfo());
    EXPECT_FALSE(manager->FindWindow(QStringLiteral("MyComponents"))) << "the last class of a page takes its palette";
    EXPECT_EQ(manager->CurrentButton(), nullptr);
    EXPECT_TRUE(manager->SelectButton()->Down());
    // The menu has to lose its item together with the palette; one item for each window is the
    // rule.
    EXPECT_EQ(manager->ToolbarMenu()->actions().size(), manager->WindowNames().size());
}

} // namespace

// ---- the designer window with its toolbars

namespace {

class DesignerToolbarsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Answers each message with No, so that no dialog can stop the test run while it waits for
        // a user.
        vcl::setMessagePresenter([](const vcl::MessageRequest &) { return int(vcl::mrNo); });
        // The form owns the report, the designer and the components made by the tests, so freeing
        // it in TearDown() releases them all.
        form = vcl::make<vcl::Component>(nullptr);
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        detail = report->GetDetailBand();
        designer = vcl::make<TppDesigner>(form);
        // The designer gets its report, with its bands already made, before its window is asked
        // for.
        designer->SetReport(report);
        window = designer->DesignerWindow();
        window->resize(1000, 700);
        window->show();
        QCoreApplication::processEvents();
        // Taken after the window is shown and has handled its events. Both pointers belong to the
        // window and are not freed by the fixture.
        surface = window->Surface();
        toolbars = window->Toolbars();
    }
    void TearDown() override
    {
        // The window is hidden while the report and the designer still exist, since freeing the
        // form takes them away.
        if (window)
            window->hide();
        form->free();
        // Delivers what closing has posted before the message presenter is withdrawn, so a late
        // message would still find an answer.
        QCoreApplication::sendPostedEvents();
        vcl::setMessagePresenter(nullptr);
    }
    // Makes a component owned by the form and puts it on the detail band. It is named first, so it
    // has its name by the time the band takes it.
    template <class T>
    T *add(const QString &aName)
    {
        auto *c = vcl::make<T>(form);
        c->setName(aName);
        c->SetBand(detail);
        return c;
    }
    // Saves the report through its own template in text form, so that two states of it can be
    // compared line by line.
    QString templateText()
    {
        auto *storage = static_cast<TppTemplate *>(report->Template());
        storage->SetFormat(ftASCII);
        vcl::MemoryStream stream;
        storage->SaveToStream(stream);
        return QString::fromUtf8(stream.bytes());
    }
    // Replaces the selection in one update, so that listeners see the finished selection and not
    // each step. The order of the arguments matters: aligning takes the first selected component
    // as its reference.
    void select(std::initializer_list<TppComponent *> aComponents)
    {
        surface->BeginSelectionUpdate();
        surface->DeselectAll(false);
        for (TppComponent *c : aComponents)
            surface->SelectComponent(c);
        surface->EndSelectionUpdate();
    }

    SettingsFolder settings;
    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppBand *detail = nullptr;
    TppDesigner *designer = nullptr;
    TppDesignerWindow *window = nullptr;
    TppDesignSurface *surface = nullptr;
    TppDesignerToolbars *toolbars = nullptr;
};

using DesignerWindowToolbars = DesignerToolbarsFixture;

struct StateCase
{
    const char *name;
    // Class descriptions and not objects, because the form that must own the components does not
    // exist when the table is built.
    std::vector<const vcl::ClassInfo *> classes;
    // The expected flags, given in this order in kStates. The same values are expected of
    // StateFor() and, for those that are checked there, of the toolbars.
    bool fontColor, justify, fillColor, lineColor, lineThickness, lineStyle;
    TppEditControl editor;
};

void PrintTo(const StateCase &c, std::ostream *os) { *os << c.name; }

// Joins the designer fixture with the parameters, so SetUp() builds a fresh window for each row.
class ToolbarStates : public DesignerToolbarsFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ToolbarStates, FollowTheSelection)
{
    QList<TppComponent *> selected;
    int n = 0;
    for (const vcl::ClassInfo *info : GetParam().classes) {
        // The cast relies on each class in kStates being a TppComponent. The form owns the new
        // instance.
        auto *c = static_cast<TppComponent *>(info->newInstance(form));
        c->setName(QStringLiteral("C%1").arg(++n));
        c->SetBand(detail);
        selected << c;
    }
    // StateFor() is static and works from the list alone, so it can be checked before anything is
    // selected on the surface.
    const TppToolbarState state = TppDesignerToolbars::StateFor(selected);
    EXPECT_EQ(state.fontColor, GetParam().fontColor);
    EXPECT_EQ(state.justify, GetParam().justify);
    EXPECT_EQ(state.fillColor, GetParam().fillColor);
    EXPECT_EQ(state.lineColor, GetParam().lineColor);
    EXPECT_EQ(state.lineThickness, GetParam().lineThickness);
    EXPECT_EQ(state.lineStyle, GetParam().lineStyle);
    EXPECT_EQ(state.editControl, GetParam().editor);
    // The same state reaches the toolbars through the surface's selection.
    surface->BeginSelectionUpdate();
    for (TppComponent *c : selected)
        surface->SelectComponent(c);
    // Closing the update is what lets the toolbars take over the finished selection; they are read
    // only after it.
    surface->EndSelectionUpdate();
    EXPECT_EQ(toolbars->Format()->FontColorButton()->PaletteEnabled(), GetParam().fontColor);
    EXPECT_EQ(toolbars->Format()->JustifyButton()->isEnabled(), GetParam().justify);
    EXPECT_EQ(toolbars->Draw()->FillColorButton()->PaletteEnabled(), GetParam().fillColor);
    EXPECT_EQ(toolbars->Draw()->LineThicknessButton()->PaletteEnabled(), GetParam().lineThickness);
    EXPECT_EQ(toolbars->Edit()->EditControl(), GetParam().editor);
}

// For a single component the editor follows its default property: a text box for the label and the
// bar code, the value list for the shape and the line, and the pipeline list for the data text.
// Two components together give no editor, even two of the same class.
const StateCase kStates[] = {
    {"Label", {&TppLabel::staticClassInfo()}, true, false, false, false, false, false, TppEditControl::TextEdit},
    {"BarCode", {&TppBarCode::staticClassInfo()}, true, false, false, false, false, false, TppEditControl::TextEdit},
    {"DBTextWithoutPipeline", {&TppDBText::staticClassInfo()}, true, false, false, false, false, false, TppEditControl::PipelineBox},
    {"Shape", {&TstShape::staticClassInfo()}, false, false, true, true, false, true, TppEditControl::FieldBox},
    {"Line", {&TstLine::staticClassInfo()}, false, false, false, true, true, true, TppEditControl::FieldBox},
    {"LabelAndImage", {&TppLabel::staticClassInfo(), &TstImage::staticClassInfo()}, true, false, true, true, false, false,
     TppEditControl::None},
    {"TwoLabels", {&TppLabel::staticClassInfo(), &TppLabel::staticClassInfo()}, true, false, false, false, false, false,
     TppEditControl::None},
};

INSTANTIATE_TEST_SUITE_P(DesignerToolbars, ToolbarStates, ::testing::ValuesIn(kStates),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DesignerWindowToolbars, TheViewMenusToolbarsItemListsTheWindows)
{
    QMenu *menu = window->MenuItem(QStringLiteral("mniViewToolbars"))->menu();
    ASSERT_TRUE(menu);
    // Qt emits this just before a menu opens. Emitting it by hand fills the menu without showing
    // it.
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), toolbars->Manager()->WindowNames().size());
    // The first item is a component palette, which is visible from the start and so must be
    // ticked.
    EXPECT_TRUE(menu->actions().first()->isChecked());
}

TEST_F(DesignerWindowToolbars, BoldWithALabelAndAShapeBoldsOnlyTheLabel)
{
    auto *label = add<TppLabel>(QStringLiteral("Label1"));
    auto *shape = add<TstShape>(QStringLiteral("Shape1"));
    // The selection is mixed on purpose: Bold must be available because of the label and still
    // leave the shape's font alone.
    select({label, shape});
    TppToolbarButton *bold = toolbars->Format()->BoldButton();
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_TRUE(label->Font()->style().contains(vcl::fsBold));
    EXPECT_FALSE(shape->Font()->style().contains(vcl::fsBold));
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_FALSE(label->Font()->style().contains(vcl::fsBold)) << "a second click takes it off";
}

TEST_F(DesignerWindowToolbars, TheSizeBoxRefusesWhatIsNoSize)
{
    auto *label = add<TppLabel>(QStringLiteral("Label1"));
    select({label});
    const int before = label->Font()->size();
    // Not a number, zero and a negative number. Each is refused, the label keeps its size, and the
    // box goes back to showing the size in use, so no wrong entry is left standing.
    for (const char *text : {"abc", "0", "-3"}) {
        EXPECT_FALSE(toolbars->SetDefaultFontSize(QLatin1String(text))) << text;
        EXPECT_EQ(label->Font()->size(), before) << text;
        EXPECT_EQ(toolbars->Format()->FontSizeBox()->currentText(), QString::number(before)) << text;
    }
    EXPECT_TRUE(toolbars->SetDefaultFontSize(QStringLiteral("14")));
    EXPECT_EQ(label->Font()->size(), 14);
}

TEST_F(DesignerWindowToolbars, ABarCodesDataChangesOnlyOnEnterOrLeaving)
{
    auto *code = add<TppBarCode>(QStringLiteral("BarCode1"));
    select({code});
    QLineEdit *box = toolbars->Edit()->TextEdit();
    const QString before = ppGetStrPropValue(code, QStringLiteral("Data"));
    EXPECT_EQ(box->text(), before);
    // The key events are meant for the box, and with its text selected the typing replaces the old
    // data instead of adding to it.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("4711"));
    // A half typed code may not be valid for a bar code, so the component keeps its old data until
    // the entry is finished. A label's caption, in contrast, follows each key.
    EXPECT_EQ(ppGetStrPropValue(code, QStringLiteral("Data")), before) << "nothing while typing";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(ppGetStrPropValue(code, QStringLiteral("Data")), QStringLiteral("4711"));
}

TEST_F(DesignerWindowToolbars, ADBTextTakesItsPipelineAndFieldFromTheTwoLists)
{
    auto *pipeline = vcl::make<TppDBPipeline>(form);
    pipeline->setName(QStringLiteral("plOrders"));
    pipeline->SetUserName(QStringLiteral("Orders"));
    // Keeps the pipeline's fields to the three added below.
    pipeline->SetAutoCreateFields(false);
    const struct
    {
        // Name and alias differ, so the test can show that the list offers the alias while the
        // component stores the name.
        const char *name, *alias;
        bool selectable;
    } fields[] = {{"amount", "Amount", true}, {"secret", "Secret", false}, {"city", "City", true}};
    for (const auto &f : fields) {
        auto *field = vcl::make<TppField>(form);
        field->SetFieldName(QLatin1String(f.name));
        field->SetFieldAlias(QLatin1String(f.alias));
        field->SetSelectable(f.selectable);
        field->SetDataPipeline(pipeline);
    }
    auto *text = add<TppDBText>(QStringLiteral("DBText1"));
    int assigned = 0;
    // Counts how often the window reports an assigned field; one choice of a field should give
    // exactly one report.
    window->OnAssignField.bind([&assigned](vcl::Object *) { ++assigned; });
    select({text});
    TppEditToolbar *edit = toolbars->Edit();
    ASSERT_EQ(edit->EditControl(), TppEditControl::PipelineBox);
    EXPECT_EQ(edit->PipelineBox()->currentIndex(), -1) << "no pipeline yet";
    // Without a pipeline there is nothing to take fields from, so the field list starts empty.
    EXPECT_EQ(edit->FieldBox()->count(), 0);
    edit->PipelineBox()->setCurrentIndex(edit->PipelineBox()->findText(QStringLiteral("Orders")));
    // QComboBox emits activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the signal is sent by hand here and for the field below.
    emit edit->PipelineBox()->activated(edit->PipelineBox()->currentIndex());
    EXPECT_EQ(text->DataPipeline(), pipeline);
    QStringList listed;
    for (int i = 0; i < edit->FieldBox()->count(); ++i)
        listed << edit->FieldBox()->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Amount"), QStringLiteral("City")})) << "a field that is not selectable is never listed";
    // Index 1 counts in the filtered list, where City follows Amount. Among the pipeline's fields
    // the same index would be the one that is not selectable, so getting "city" shows that the
    // choice is mapped back correctly.
    edit->FieldBox()->setCurrentIndex(1);
    emit edit->FieldBox()->activated(1);
    EXPECT_EQ(text->DataField(), QStringLiteral("city"));
    EXPECT_EQ(assigned, 1);
}

TEST_F(DesignerWindowToolbars, TheAlignSizeAndNudgeButtonsActOnTheSelection)
{
    TppToolbarManager *manager = toolbars->Manager();
    auto *first = add<TppLabel>(QStringLiteral("Label1"));
    auto *second = add<TppLabel>(QStringLiteral("Label2"));
    // Left, top, width and height in screen pixels. The two labels differ in top and width, so
    // aligning and resizing have something to change.
    first->SetspBounds(10, 5, 60, 20);
    second->SetspBounds(100, 12, 30, 20);
    select({first, second});
    QTest::mouseClick(manager->Find<TppDesignToolbar>("Align")->Button(QStringLiteral("AlignTopEdges")), Qt::LeftButton);
    EXPECT_EQ(second->spTop(), 5) << "tops line up on the first selected";
    QTest::mouseClick(manager->Find<TppDesignToolbar>("Nudge")->Button(QStringLiteral("NudgeRight")), Qt::LeftButton);
    // One click moves the whole selection by a single pixel: 10 becomes 11 and 100 becomes 101.
    EXPECT_EQ(first->spLeft(), 11);
    EXPECT_EQ(second->spLeft(), 101);
    // A label that sizes itself to its caption would not keep a width given from outside, so this
    // is switched off before the Size button is used.
    first->SetAutoSize(false);
    second->SetAutoSize(false);
    QTest::mouseClick(manager->Find<TppDesignToolbar>("Size")->Button(QStringLiteral("GrowWidth")), Qt::LeftButton);
    // The labels started 60 and 30 wide; growing brings the narrower one up to the wider one.
    EXPECT_EQ(second->spWidth(), first->spWidth());
}

TEST_F(DesignerWindowToolbars, TheDrawToolbarsThicknessAndStyleReachTheSelectedLines)
{
    auto *line = add<TstLine>(QStringLiteral("Line1"));
    auto *label = add<TppLabel>(QStringLiteral("Label1"));
    // The label has no line thickness or style, yet the controls must stay usable because the line
    // is in the selection too.
    select({line, label});
    TppDrawToolbar *draw = toolbars->Draw();
    EXPECT_TRUE(draw->LineThicknessButton()->PaletteEnabled());
    draw->LineThicknessButton()->SetLineThickness(3.0f);
    // Setting the thickness only changes what the button holds. Its click handler carries the
    // value to the selection, so it is called directly here, as for the style below.
    draw->LineThicknessButton()->OnPaletteButtonClick(draw->LineThicknessButton());
    EXPECT_FLOAT_EQ(line->weight(), 3.0f);
    draw->LineStyleButton()->SetLineStyle(vcl::psDash);
    draw->LineStyleButton()->OnPaletteButtonClick(draw->LineStyleButton());
    EXPECT_EQ(line->pen()->style(), vcl::psDash);
}

TEST_F(DesignerWindowToolbars, PreferencesKeepTheDefaultFontAndClampTheGrid)
{
    {
        // The values must be stored before LoadPreferences() runs, so the storage object is closed
        // at the end of this block.
        auto storage = settings.storage();
        storage->WriteInteger(QStringLiteral("Grid Options"), QStringLiteral("XGridSpace"), -6);
        storage->WriteInteger(QStringLiteral("Grid Options"), QStringLiteral("YGridSpace"), 0);
    }
    window->LoadPreferences();
    // The stored -6 is raised to the lower limit of 2 and the stored 0 gives the default of 8,
    // following the rules of ppClampGridSpace().
    EXPECT_EQ(window->DesignWorkspace()->XGridSpace(), 2) << "the workspace draws what was read";
    EXPECT_EQ(window->DesignWorkspace()->YGridSpace(), 8);
    toolbars->SetDefaultFontSize(QStringLiteral("12"));
    window->SavePreferences();
    auto storage = settings.storage();
    // The default font shares the Format section with that toolbar's layout, so saving the one
    // must not wipe out the other. The revision read below shows that both are there.
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("Format"), QStringLiteral("DefaultFontSize"), 0), 12);
    EXPECT_EQ(storage->ReadString(QStringLiteral("Format"), QStringLiteral("DefaultFontName"), QString()), QStringLiteral("Arial"));
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("Format"), QStringLiteral("Rev"), 0), 2) << "the toolbar layout is stored too";
}

TEST_F(DesignerWindowToolbars, ALabelMadeFormattedAndCaptionedThroughTheToolbarsSavesExactlyThat)
{
    // Taken before anything is clicked, so the comparison at the end shows all that the following
    // steps add.
    const QString before = templateText();
    TppToolbarManager *manager = toolbars->Manager();
    TppToolbarButton *labelButton = nullptr;
    for (TppToolbar *t : manager->PaletteToolbars())
        if (!labelButton)
            labelButton = t->findChild<TppToolbarButton *>(QStringLiteral("TppLabel"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(labelButton);
    QTest::mouseClick(labelButton, Qt::LeftButton);
    ASSERT_EQ(surface->CurrentComponentClass(), QStringLiteral("TppLabel"));
    // The new label goes to the end of the band's objects, so the old count is also its index.
    const int count = detail->ObjectCount();
    // The point lies four pixels below the top of the detail band, so the label is created on that
    // band and not on a neighbour.
    QTest::mouseClick(window->Workspace(), Qt::LeftButton, {}, QPoint(40, detail->spTop() + 4));
    ASSERT_EQ(detail->ObjectCount(), count + 1);
    auto *label = dynamic_cast<TppLabel *>(detail->Objects(count));
    ASSERT_TRUE(label);
    // A component button serves for one placement: after it the next click selects again instead
    // of making a second label.
    EXPECT_TRUE(manager->SelectButton()->Down()) << "the palette returns to the arrow";
    EXPECT_TRUE(surface->CurrentComponentClass().isEmpty());

    TppFormatToolbar *format = toolbars->Format();
    QComboBox *sizeBox = format->FontSizeBox();
    // The text is selected so that typing 14 replaces the present size. Return then confirms it.
    sizeBox->lineEdit()->selectAll();
    QTest::keyClicks(sizeBox, QStringLiteral("14"));
    QTest::keyClick(sizeBox, Qt::Key_Return);
    format->FontColorButton()->SetColor(vcl::clRed, false);
    // SetColor() only loads the button; this click applies the colour to the selected label.
    QTest::mouseClick(format->FontColorButton(), Qt::LeftButton, {}, QPoint(4, 4));

    QLineEdit *text = toolbars->Edit()->TextEdit();
    // The new label is still selected after its creation, so the text box is already editing its
    // caption.
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Total"));
    EXPECT_EQ(label->GetCaption(), QStringLiteral("Total")) << "a label's caption follows as you type";

    EXPECT_EQ(label->Font()->size(), 14);
    EXPECT_EQ(label->Font()->color(), vcl::clRed);
    // Lines are compared with their indentation and trimmed only when collected. The label is
    // nested deeper than the existing objects, so its closing "end" counts as new although the
    // template has others.
    const QStringList beforeLines = before.split(QLatin1Char('\n'));
    QStringList added;
    for (const QString &line : templateText().split(QLatin1Char('\n')))
        if (!beforeLines.contains(line))
            added << line.trimmed();
    // The template gained the new label with exactly the caption, size and colour given through
    // the toolbars (its bounds depend on the text's measure), and nothing else changed.
    QStringList placement;
    // The four bounds are set apart because their values depend on how the font is measured on the
    // machine; only their names and order are checked.
    QStringList rest;
    for (const QString &line : std::as_const(added))
        if (line.startsWith(QLatin1String("mm")))
            placement << line.section(QLatin1Char(' '), 0, 0);
        else
            rest << line;
    // The object's name is taken from the label, since the designer chose it. The rest must match
    // in content and order, so a property saved without need would show up here as an extra line.
    EXPECT_EQ(rest, (QStringList{QStringLiteral("object %1: TppLabel").arg(label->name()), QStringLiteral("UserName = 'Label1'"),
                                 QStringLiteral("Caption = 'Total'"), QStringLiteral("Font.Charset = DEFAULT_CHARSET"),
                                 QStringLiteral("Font.Color = clRed"), QStringLiteral("Font.Name = 'Arial'"),
                                 QStringLiteral("Font.Size = 14"), QStringLiteral("Font.Style = []"),
                                 QStringLiteral("Transparent = True"), QStringLiteral("BandType = 4"), QStringLiteral("end")}));
    EXPECT_EQ(placement, (QStringList{QStringLiteral("mmHeight"), QStringLiteral("mmLeft"), QStringLiteral("mmTop"),
                                      QStringLiteral("mmWidth")}));
}

} // namespace
