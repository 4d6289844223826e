// tests/designer/ppDsgnerMenusTest.cpp
// The designer window's menus: what each menu enables, checks and shows when it opens (a table
// over the template's kind, AllowSaveToFile, the report tab and the Preview page), the band
// toggles, units and the Edit commands; then copy, paste, delete and undo of report components
// through a fake clipboard and through the platform's own.
#include "designer/ppDsgner.h"

#include "components/ppCtrls.h"
#include "components/ppRegion.h"
#include "components/ppSubRpt.h"
#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppDB.h"
#include "core/ppDBPipe.h"
#include "core/ppForms.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppClipboard.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppEndUsr.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

FOLIONEX_PRINT_CASES_BY_NAME

/// A subreport holding a child report, so that the window shows a tab for it.
class TstMenuSubReport : public TppComponent, public TppSubReportIntf
{
    VCL_CLASS(TstMenuSubReport, TppComponent)
public:
    void Generate() override {}
    TppComponent *SubReportComponent() override { return this; }
    TppSubReportIntf *AsSubReport() override { return this; }
    // The child handed back is the stored pointer itself. SetChildReport takes no ownership and
    // frees nothing; in the FileMenu test the child report is made with the form as its owner.
    TppCustomReport *ChildReport() const override { return child; }
    void SetChildReport(TppCustomReport *aReport) override { child = aReport; }
    bool ParentPrinterSetup() const override { return true; }
    void SetParentPrinterSetup(bool) override {}
    QString SubReportCaption() const override { return name(); }
    int SubReportCount() const override { return 0; }
    void SetSubReportPipeline(TppDataPipeline *) override {}
    TppCustomReport *child = nullptr;
};

/// A pipeline whose every column holds text: a template column it names is a usable one.
class TstMemoPipeline : public TppDBPipeline
{
    VCL_CLASS(TstMemoPipeline, TppDBPipeline)
public:
    // The column name is ignored, so the answer is the same for "name", "body" or a column that
    // does not exist. The FileMenu cases can therefore point template settings at this pipeline
    // without opening a database.
    TppDataType GetFieldDataType(const QString &) override { return dtMemo; }
};

/// The clipboard of the tests: what a copy placed, and what a paste finds.
class FakeClipboard : public TppClipboardService
{
public:
    void Put(const QByteArray &aBytes) override
    {
        // A Put mirrors a component copy: the bytes, and beside them their length written as
        // decimal text, so a block of 300 bytes puts "300" in text. Get needs both, because
        // ppClipboardBlock cuts the block to the count it finds in the text.
        block = aBytes;
        text = QString::number(aBytes.size());
        hasBlock = true;
    }
    // Without a block the answer is empty before the text is parsed. This matters for a clipboard
    // holding only words: ppClipboardBlock raises a conversion error for text that is no integer.
    QByteArray Get() const override { return hasBlock ? ppClipboardBlock(block, text) : QByteArray(); }
    // Set only by Put. A test that assigns text directly gets a clipboard where HasText is true
    // and HasComponents is false, the state of ordinary copied text.
    bool HasComponents() const override { return hasBlock; }
    bool HasText() const override { return !text.isEmpty(); }
    QByteArray block;
    QString text;
    bool hasBlock = false;
};

/// A report with a header band holding two labels and a detail band, in the designer's window.
class MenuFixture : public ::testing::Test
{
protected:
    // The temporary configuration folder, the message presenter and the fake clipboard are put in
    // place before the designer window is made, so whatever the window does while it is built
    // already meets the test's versions.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousFolder = vcl::configFolder();
        vcl::setConfigFolder(m_dir.path());
        // Messages are collected and answered with No at once, so a command that asks a question
        // cannot stop the run waiting for a person. The lambda holds this, which is why TearDown
        // has to take it out again.
        vcl::setMessagePresenter([this](const vcl::MessageRequest &r) {
            messages << r.text;
            return int(vcl::mrNo);
        });
        // The service keeps the address of a fixture member, so it must be reset before the
        // fixture goes away.
        TppClipboardService::SetCurrent(&clipboard);
        form = vcl::make<vcl::Form>(nullptr);
        form->setName(QStringLiteral("Form1"));
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        header = vcl::make<TppHeaderBand>(form);
        header->setName(QStringLiteral("ppHeaderBand1"));
        header->SetReport(report);
        // A height of 100 gives the paste tests their lower limit: a label 16 high can have its
        // top at 84 at most and still lie inside the band.
        header->SetspHeight(100);
        detail = vcl::make<TppDetailBand>(form);
        detail->setName(QStringLiteral("ppDetailBand1"));
        detail->SetReport(report);
        first = label(QStringLiteral("ppLabel1"), QStringLiteral("Label1"), 10, 10);
        second = label(QStringLiteral("ppLabel2"), QStringLiteral("Total"), 100, 20);
        designer = vcl::make<TppDesigner>(form);
        // The report is set before the window is asked for, so the tests start from a window that
        // has ppReport1 to show.
        designer->SetReport(report);
        window = designer->DesignerWindow();
    }
    void TearDown() override
    {
        // The form owns the report, bands, labels and designer, so this one call takes them all
        // down. It comes first because their destruction may still use the clipboard service, the
        // presenter or the configuration folder, which are reset only afterwards.
        form->free();
        // Events posted during the teardown are delivered here, while the fixture's replacements
        // are still installed, and do not leak into the next test.
        QCoreApplication::sendPostedEvents();
        TppClipboardService::SetCurrent(nullptr);
        vcl::setMessagePresenter(nullptr);
        vcl::setConfigFolder(m_previousFolder);
    }
    // Makes a label on the header band, owned by the form. Its size is fixed at 40 by 16, so that
    // the expected positions in the paste tests can be worked out by hand.
    TppLabel *label(const QString &aName, const QString &aCaption, int aLeft, int aTop)
    {
        auto *l = vcl::make<TppLabel>(form);
        l->setName(aName);
        l->setCaption(aCaption);
        l->SetBand(header);
        // Automatic sizing goes off before width and height are set; otherwise the caption and its
        // font could decide the size, and the results would differ from one machine to another.
        l->SetAutoSize(false);
        l->SetspWidth(40);
        l->SetspHeight(16);
        l->SetspLeft(aLeft);
        l->SetspTop(aTop);
        return l;
    }
    QAction *item(const char *aName) const { return window->MenuItem(QString::fromLatin1(aName)); }
    // Replaces the selection and adds the components in the order given. That order matters to the
    // tests that compare positions, since selectedPositions reads the selection back as a list.
    void select(std::initializer_list<TppComponent *> aComponents)
    {
        window->Selection()->DeselectAll();
        for (TppComponent *c : aComponents)
            window->Selection()->SelectComponent(c);
    }
    // Reads the labels from the header band afresh on each call, in z-order with the rearmost
    // first. Tests use it after a delete or a paste, when the pointers first and second may no
    // longer tell what is on the band.
    QList<TppLabel *> labels() const
    {
        QList<TppLabel *> all;
        for (int i = 0; i < header->ObjectCount(); ++i)
            if (auto *l = dynamic_cast<TppLabel *>(header->Objects(i)))
                all << l;
        return all;
    }
    // Left and top of each selected component, in selection order. A paste selects what it made,
    // so after a paste this is where the new components landed.
    QList<QPoint> selectedPositions() const
    {
        QList<QPoint> positions;
        for (TppComponent *c : window->Selection()->SelectedComponents())
            positions << QPoint(c->spLeft(), c->spTop());
        return positions;
    }

    QTemporaryDir m_dir;
    QString m_previousFolder;
    FakeClipboard clipboard;
    // Owner of the components below; the other pointers are plain references to objects it frees,
    // and none of them may be used after TearDown has freed it.
    vcl::Form *form = nullptr;
    TppReport *report = nullptr;
    TppBand *header = nullptr;
    TppBand *detail = nullptr;
    TppLabel *first = nullptr;
    TppLabel *second = nullptr;
    TppDesigner *designer = nullptr;
    TppDesignerWindow *window = nullptr;
    QStringList messages;
};

// ---- File menu enabling

enum class Kind { File, Database, IncompleteDatabase };

struct FileMenuCase
{
    const char *name;
    Kind kind;
    bool allowSaveToFile;
    bool childTab;
    // Expected for Open, Save and Save As together. It depends on the kind alone: false just for
    // the database settings that lack a template column.
    bool openEnabled;
    // Expected for Load From File and Save To File. They are shown when the template is kept in a
    // database and AllowSaveToFile is on; with file templates they stay hidden, whatever the
    // option says.
    bool fileItems;
    // Equal to childTab in each row: the subreport items belong to a child report's tab and do not
    // depend on the kind or the option.
    bool subreportItems;
    // True only where childTab and fileItems both are, as in Database_Allow_Child.
    // Database_NoFiles_Child shows the subreport items but not their file variants.
    bool subreportFileItems;
};
// Read a row as kind, option and tab, then the four expected results.
// IncompleteDatabase_Allow_Main separates enabling from showing: Open is disabled because the
// settings are unfinished, yet the file items are visible because the kind is a database and files
// are allowed.
const FileMenuCase kFileMenuCases[] = {
    {"File_Allow_Main", Kind::File, true, false, true, false, false, false},
    {"File_Allow_Child", Kind::File, true, true, true, false, true, false},
    {"Database_Allow_Main", Kind::Database, true, false, true, true, false, false},
    {"Database_Allow_Child", Kind::Database, true, true, true, true, true, true},
    {"Database_NoFiles_Main", Kind::Database, false, false, true, false, false, false},
    {"Database_NoFiles_Child", Kind::Database, false, true, true, false, true, false},
    {"IncompleteDatabase_Allow_Main", Kind::IncompleteDatabase, true, false, false, true, false, false},
};

class FileMenu : public MenuFixture, public ::testing::WithParamInterface<FileMenuCase> {};

TEST_P(FileMenu, EnablesAndShowsByTemplateAndTab)
{
    const FileMenuCase &c = GetParam();
    auto *pipeline = vcl::make<TstMemoPipeline>(form);
    for (TppCustomReport *r : {static_cast<TppCustomReport *>(report)}) {
        TppCustomTemplate *t = r->Template();
        // IncompleteDatabase is stored as stDatabase too. What sets it apart is the template
        // field, which is filled in below only for Kind::Database.
        t->SetSaveTo(c.kind == Kind::File ? stFile : stDatabase);
        // The pipeline and name field are set for the file kind as well, which shows that
        // complete-looking database settings have no effect on the menu while the template is
        // saved to a file.
        t->DatabaseSettings()->SetDataPipeline(pipeline);
        t->DatabaseSettings()->SetNameField(QStringLiteral("name"));
        if (c.kind == Kind::Database)
            t->DatabaseSettings()->SetTemplateField(QStringLiteral("body"));
    }
    window->SetAllowSaveToFile(c.allowSaveToFile);
    TstMenuSubReport *sub = nullptr;
    if (c.childTab) {
        sub = vcl::make<TstMenuSubReport>(form);
        sub->setName(QStringLiteral("ppSubReport1"));
        sub->SetBand(detail);
        auto *child = vcl::make<TppChildReport>(form);
        child->setName(QStringLiteral("ppChildReport1"));
        child->SetParent(sub);
        child->SetParentReport(report);
        // The child gets the main template's settings, so the expected values hold whichever of
        // the two reports' templates the menu consults while the child's tab is in front.
        child->Template()->assign(report->Template());
        // The tab has to exist before it can be shown, so the tabs are refreshed first. The
        // assertion afterwards guards the rest of the case: with the main report still current,
        // the subreport items would be checked against the wrong tab.
        window->RefreshReportTabs(child);
        window->ShowReportTab(child);
        window->SetCurrentReport(child);
        ASSERT_EQ(window->CurrentReport(), child);
    }
    window->UpdateFileMenu();
    for (const char *name : {"mniFileOpen", "mniFileSave", "mniFileSaveAs"})
        EXPECT_EQ(item(name)->isEnabled(), c.openEnabled) << name;
    EXPECT_EQ(item("mniFileLoadFromFile")->isVisible(), c.fileItems);
    EXPECT_EQ(item("mniFileSaveToFile")->isVisible(), c.fileItems);
    EXPECT_EQ(item("mniFileLoadSubreport")->isVisible(), c.subreportItems);
    EXPECT_EQ(item("mniFileSaveSubreport")->isVisible(), c.subreportItems);
    EXPECT_EQ(item("mniFileLoadSubreportFromFile")->isVisible(), c.subreportFileItems);
    EXPECT_EQ(item("mniFileSaveSubReportToFile")->isVisible(), c.subreportFileItems);
    // The Preview page leaves the File menu as it was, and the Report menu's cache item follows
    // the main report only.
    window->UpdateReportMenu();
    EXPECT_EQ(item("mniReportCachePages")->isEnabled(), !c.childTab);
    window->IncludeDesignerState(ppdsPreviewing);
    // The items are forced to enabled and visible, which an ordinary update would undo in some
    // rows: File_Allow_Main hides Load From File, and IncompleteDatabase_Allow_Main disables Open.
    // If they survive the update, it really did leave them alone while previewing.
    item("mniFileOpen")->setEnabled(true);
    item("mniFileLoadFromFile")->setVisible(true);
    window->UpdateFileMenu();
    EXPECT_TRUE(item("mniFileOpen")->isEnabled());
    EXPECT_TRUE(item("mniFileLoadFromFile")->isVisible());
    window->ExcludeDesignerState(ppdsPreviewing);
}

INSTANTIATE_TEST_SUITE_P(Menus, FileMenu, ::testing::ValuesIn(kFileMenuCases),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(MenuFixture, MenusCarryTheirChineseCaptionsAndShortcuts)
{
    struct Expected
    {
        const char *item;
        const char *text;
        QKeySequence key;
    };
    // An empty key sequence in a row is a check as well: it demands that the item has no shortcut.
    // Standard keys such as QKeySequence::Save are compared as the platform defines them.
    const Expected expected[] = {
        {"mniFile", "文件(&F)", {}},          {"mniFileNew", "新建(&N)...", QKeySequence::New},
        {"mniFileSave", "存盘(&S)", QKeySequence::Save},
        {"mniFileLoadSubreportFromFile", "从文件调入子报表Load SubReport From File...", {}},
        {"mniEditUndo", "撤消(&U)", {}},      {"mniEditCut", "剪切(&T)", QKeySequence::Cut},
        {"mniEditDelete", "删除(&D)", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"mniEditSelectAll", "全选(&A)", QKeySequence::SelectAll},
        {"mniViewGridOptions", "栅格选项(&G)...", {}},
        {"mniReportGroups", "组(&G)...", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"mniReportUnitsMMThousandths", "千分之一毫米", {}}, {"mniPassSettingTwoPass", "两遍(&T)", {}},
        {"mniHelpAbout", "关于(&A)", {}},
    };
    for (const Expected &e : expected) {
        // The lookup is asserted before it is used, so a renamed item fails with its name instead
        // of crashing on a null pointer.
        ASSERT_NE(item(e.item), nullptr) << e.item;
        EXPECT_EQ(item(e.item)->text(), QString::fromUtf8(e.text)) << e.item;
        EXPECT_EQ(item(e.item)->shortcut(), e.key) << e.item;
    }
    EXPECT_FALSE(item("mniEditRedo")->isEnabled());
    EXPECT_TRUE(item("mniViewRulers")->isChecked());
}

// ---- Report and View

TEST_F(MenuFixture, BandTogglesMakeAndFreeBands)
{
    // The check marks are brought in line with the report first. A trigger flips the mark and then
    // acts on the new state, so a stale mark would turn "make the band" into "remove it".
    window->UpdateReportMenu();
    EXPECT_TRUE(item("mniReportHeader")->isChecked());
    EXPECT_FALSE(item("mniReportTitle")->isChecked());
    item("mniReportTitle")->trigger(); // checks, then makes a title band
    EXPECT_NE(report->GetTitleBand(), nullptr);
    EXPECT_TRUE(report->Modified());
    window->UpdateReportMenu();
    EXPECT_TRUE(item("mniReportTitle")->isChecked());
    item("mniReportFooter")->trigger();
    ASSERT_NE(report->GetFooterBand(), nullptr);
    // The same item works in both directions: the first trigger checked it and made the footer,
    // this one unchecks it and removes the band. The next trigger makes a footer again, and its
    // object count of 0 shows that nothing was carried over.
    item("mniReportFooter")->trigger(); // unchecks: the footer goes
    EXPECT_EQ(report->GetFooterBand(), nullptr);
    item("mniReportFooter")->trigger(); // a new, empty footer
    ASSERT_NE(report->GetFooterBand(), nullptr);
    EXPECT_EQ(report->GetFooterBand()->ObjectCount(), 0);
}

TEST_F(MenuFixture, UnitsOrientationPassesAndRulers)
{
    item("mniReportUnitsMillimeters")->trigger();
    EXPECT_EQ(report->Units(), utMillimeters);
    // Setting the units changes the report; the marks are read after an update of the units menu.
    // Inches is checked too, because choosing millimetres must also clear the other unit's mark.
    window->UpdateUnitsMenu();
    EXPECT_TRUE(item("mniReportUnitsMillimeters")->isChecked());
    EXPECT_FALSE(item("mniReportUnitsInches")->isChecked());
    item("mniReportLandscape")->trigger();
    EXPECT_EQ(report->PrinterSetup()->Orientation(), poLandscape);
    item("mniPassSettingTwoPass")->trigger();
    EXPECT_EQ(report->PassSetting(), psTwoPass);
    window->UpdateReportMenu();
    EXPECT_TRUE(item("mniReportLandscape")->isChecked());
    EXPECT_TRUE(item("mniPassSettingTwoPass")->isChecked());
    // The old value is remembered and compared for a change, so the test does not depend on
    // whether page caching is on by default.
    const bool cache = report->CachePages();
    item("mniReportCachePages")->trigger();
    EXPECT_NE(report->CachePages(), cache);
    item("mniViewRulers")->trigger();
    // isHidden() looks at the panel's own hidden state. isVisible() would also be false when the
    // window around it is not on screen, and the check would then prove nothing.
    EXPECT_TRUE(window->HorizontalRulerPanel()->isHidden());
    EXPECT_TRUE(window->VerticalRulerPanel()->isHidden());
    window->UpdateViewMenu();
    EXPECT_FALSE(item("mniViewRulers")->isChecked());
}

TEST_F(MenuFixture, SelectAllTakesEveryComponentInBandAndZOrder)
{
    item("mniEditSelectAll")->trigger();
    EXPECT_EQ(window->Selection()->SelectedComponents(), (QList<TppComponent *>{first, second}));
    select({first});
    // The end of the band's object list is the front and index 0 is the back. Bringing ppLabel1 to
    // the front moves it behind ppLabel2 in the list, and the selection has to survive the move.
    item("mniEditBringToFront")->trigger();
    EXPECT_EQ(header->Objects(header->ObjectCount() - 1), first);
    EXPECT_EQ(window->Selection()->SelectedComponents(), (QList<TppComponent *>{first}));
    item("mniEditSendToBack")->trigger();
    EXPECT_EQ(header->Objects(0), first);
}

// ---- clipboard, paste, delete, undo

TEST_F(MenuFixture, PastesOneCopyEightThenSixteenPixelsOffAndSelectsIt)
{
    select({first});
    item("mniEditCopy")->trigger();
    // TPF0 is the signature that opens a component in the VCL's binary stream format. The block
    // ends in a zero byte, and that byte is part of the count placed as text.
    EXPECT_TRUE(clipboard.block.startsWith("TPF0"));
    EXPECT_EQ(clipboard.block.back(), '\0');
    EXPECT_EQ(clipboard.text, QString::number(clipboard.block.size()));
    window->UpdateEditMenu();
    EXPECT_TRUE(item("mniEditPaste")->isEnabled());
    item("mniEditPaste")->trigger();
    // The label was copied at 10,10, so the first paste lands at 18,18 and the second at 26,26:
    // each paste goes on from the previous one and not from the original.
    EXPECT_EQ(selectedPositions(), (QList<QPoint>{QPoint(18, 18)}));
    item("mniEditPaste")->trigger();
    EXPECT_EQ(selectedPositions(), (QList<QPoint>{QPoint(26, 26)}));
    ASSERT_EQ(labels().size(), 4);
    // Four labels are two originals and two pastes. Removing duplicates must leave the count at
    // four; a name taken over unchanged from the stream would make it smaller.
    QStringList names;
    for (TppLabel *l : labels())
        names << l->name();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 4) << "pasted components get names of their own";
    // A new copy starts again at 8.
    item("mniEditCopy")->trigger();
    item("mniEditPaste")->trigger();
    // The selected label copied here is the second paste, at 26,26, so a fresh offset of 8 gives
    // 34,34. Had the offset run on from the earlier pastes, the label would land 24 away, at
    // 50,50.
    EXPECT_EQ(selectedPositions(), (QList<QPoint>{QPoint(34, 34)}));
    EXPECT_TRUE(report->Modified());
}

TEST_F(MenuFixture, ThreeComponentsPastedTwiceMoveEightThenThirtyTwo)
{
    // Placed at 50,40, the third label stays clear of the band's bottom in both pastes: its top
    // goes to 48 and then to 72, below the limit of 84.
    TppLabel *third = label(QStringLiteral("ppLabel3"), QStringLiteral("x"), 50, 40);
    select({first, second, third});
    window->DesignClipboard()->CopySelection();
    window->DesignClipboard()->PasteComponents();
    EXPECT_EQ(selectedPositions(), (QList<QPoint>{QPoint(18, 18), QPoint(108, 28), QPoint(58, 48)}));
    window->DesignClipboard()->PasteComponents();
    // The running position moved 8 pixels for each of the three: the second paste is 32 off.
    EXPECT_EQ(selectedPositions(),
              (QList<QPoint>{QPoint(42, 42), QPoint(132, 52), QPoint(82, qMin(72, header->spHeight() - 16))}));
}

TEST_F(MenuFixture, ComponentsFromAnotherWindowKeepTheirPlaceAndStayInside)
{
    select({first});
    window->DesignClipboard()->CopySelection();
    // Another window's copy: this window's copy origin is elsewhere.
    select({second});
    // WriteSelection returns the bytes to the caller, so they can be kept aside and placed later,
    // in the way a copy made elsewhere would arrive.
    const QByteArray other = window->DesignClipboard()->WriteSelection();
    select({first});
    // Copying ppLabel1 gives this window a copy origin of 10,10. The block put on the clipboard
    // next begins at 100,20, does not match that origin, and is therefore pasted without the 8
    // pixel shift.
    window->DesignClipboard()->CopySelection();
    clipboard.Put(other);
    window->DesignClipboard()->PasteComponents();
    EXPECT_EQ(selectedPositions(), (QList<QPoint>{QPoint(100, 20)}));
    // Past the band's bottom: moved back inside.
    second->SetspTop(95);
    select({second});
    window->DesignClipboard()->CopySelection();
    window->DesignClipboard()->PasteComponents();
    EXPECT_EQ(selectedPositions(), (QList<QPoint>{QPoint(108, 84)}));
}

struct CaptionCase
{
    const char *name;
    const char *caption;
    bool becomesUserName;
};
// "Label1", the class's word with a number, counts as a default caption and is replaced by the new
// component's user name. The word inside a longer text, or followed by something other than a
// number as in "Label:", marks a caption to be kept.
const CaptionCase kCaptions[] = {
    {"DefaultCaption", "Label1", true},
    {"OwnCaption", "Total", false},
    {"CaptionHoldingTheClassName", "Shipping Label", false},
    {"CaptionStartingWithTheClassName", "Label:", false},
};

class PastedCaption : public MenuFixture, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(PastedCaption, OnlyADefaultCaptionTakesTheUserName)
{
    first->setCaption(QString::fromUtf8(GetParam().caption));
    select({first});
    window->DesignClipboard()->CopySelection();
    window->DesignClipboard()->PasteComponents();
    ASSERT_EQ(window->Selection()->SelectedComponents().size(), 1);
    auto *pasted = dynamic_cast<TppLabel *>(window->Selection()->SelectedComponents().first());
    ASSERT_NE(pasted, nullptr);
    // The pasted label must be a new object; without this check a selection still holding the
    // original would satisfy the caption test in the rows that keep their caption.
    ASSERT_NE(pasted, first);
    EXPECT_EQ(pasted->caption(), GetParam().becomesUserName ? pasted->GetUserName() : QString::fromUtf8(GetParam().caption));
    // Undo of a delete reads through the same path.
    select({pasted});
    window->DesignClipboard()->DeleteSelection();
    window->DesignClipboard()->UndoDelete();
    ASSERT_EQ(window->Selection()->SelectedComponents().size(), 1);
    // The restored label is looked up through the selection, since the pointer pasted belongs to
    // the label the delete removed.
    auto *restored = dynamic_cast<TppLabel *>(window->Selection()->SelectedComponents().first());
    ASSERT_NE(restored, nullptr);
    // Only the rows that keep their caption have a fixed text to compare with. For the default
    // caption the table gives no expected text after an undo.
    if (!GetParam().becomesUserName) {
        EXPECT_EQ(restored->caption(), QString::fromUtf8(GetParam().caption));
    }
}

INSTANTIATE_TEST_SUITE_P(Clipboard, PastedCaption, ::testing::ValuesIn(kCaptions),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(MenuFixture, ADeleteIsUndoneInPlaceButACutIsNot)
{
    select({first, second});
    item("mniEditDelete")->trigger();
    EXPECT_TRUE(labels().isEmpty());
    window->UpdateEditMenu();
    EXPECT_TRUE(item("mniEditUndo")->isEnabled());
    item("mniEditUndo")->trigger();
    ASSERT_EQ(labels().size(), 2);
    // An undo reads the components back without the shift that a paste applies, so both labels are
    // exactly where they were: 10,10 and 100,20.
    EXPECT_EQ(selectedPositions(), (QList<QPoint>{QPoint(10, 10), QPoint(100, 20)})) << "at their stored places";
    window->UpdateEditMenu();
    EXPECT_FALSE(item("mniEditUndo")->isEnabled());

    // Picked through labels(), because the fixture's first and second point at the labels the
    // delete took off the band.
    select({labels().first()});
    item("mniEditCut")->trigger();
    EXPECT_EQ(labels().size(), 1);
    window->UpdateEditMenu();
    // A cut does not leave anything for Undo. The way back is a paste from the clipboard, which
    // the following lines take.
    EXPECT_FALSE(item("mniEditUndo")->isEnabled());
    item("mniEditPaste")->trigger();
    EXPECT_EQ(labels().size(), 2) << "the cut components wait on the clipboard";
}

// ---- the Edit commands on the design surface's selection

/// A run of Edit commands on the label "Total" (ppLabel2) selected on the surface: C copy, X cut,
/// V paste, D delete, U undo; each command goes through its menu item, which acts only while it
/// is enabled.
struct LabelEditCase
{
    const char *name;
    // The string is played from left to right, one menu trigger per letter. "CDVU" is copy,
    // delete, paste, undo.
    const char *commands;
    std::initializer_list<const char *> labels; // the header's labels afterwards, in z-order
    const char *selected;                       // the one label selected afterwards, "" for none
    bool undoEnabled;
};
// New names take the lowest free number. After "XV" the cut has freed ppLabel2, so the paste gets
// it again; after "CV" the original still holds it and the copy becomes ppLabel3. In "CDVU" the
// paste ends the pending undo, so U changes nothing and two labels remain; in "CDUV" the undo
// comes first and the paste then adds a third.
const LabelEditCase kLabelEdits[] = {
    {"CopyPaste", "CV", {"ppLabel1", "ppLabel2", "ppLabel3"}, "ppLabel3", false},
    {"CopyPasteTwice", "CVV", {"ppLabel1", "ppLabel2", "ppLabel3", "ppLabel4"}, "ppLabel4", false},
    {"CutPasteTakesTheFreedName", "XV", {"ppLabel1", "ppLabel2"}, "ppLabel2", false},
    {"Delete", "D", {"ppLabel1"}, "", true},
    {"DeleteUndo", "DU", {"ppLabel1", "ppLabel2"}, "ppLabel2", false},
    {"PasteEndsTheUndo", "CDVU", {"ppLabel1", "ppLabel2"}, "ppLabel2", false},
    {"UndoThenPasteBeside", "CDUV", {"ppLabel1", "ppLabel2", "ppLabel3"}, "ppLabel3", false},
    {"CutCannotBeUndone", "XU", {"ppLabel1"}, "", false},
};

class LabelEdits : public MenuFixture, public ::testing::WithParamInterface<LabelEditCase> {};

TEST_P(LabelEdits, FollowTheSurfaceSelectionKeepCaptionsAndMakeNamesUnique)
{
    TppDesignSurface *surface = window->Surface();
    // The tests select through window->Selection() and through the surface by turns. That works
    // only while both are the same object, so it is asserted before anything else.
    ASSERT_EQ(window->Selection(), surface) << "one selection: the surface's";
    surface->SelectComponent(second);
    for (const char command : std::string(GetParam().commands)) {
        const char *itemName = command == 'C'   ? "mniEditCopy"
                               : command == 'X' ? "mniEditCut"
                               : command == 'V' ? "mniEditPaste"
                               : command == 'D' ? "mniEditDelete"
                                                : "mniEditUndo";
        if (command != 'U') { // an Undo offered or not is what some cases are about
            // The items must be enabled without UpdateEditMenu having been called, so each command
            // itself has to leave the menu ready for the next one.
            EXPECT_TRUE(item(itemName)->isEnabled()) << itemName << " before " << command;
        }
        item(itemName)->trigger();
    }
    QStringList names;
    for (TppLabel *l : labels()) {
        names << l->name();
        // Comparing with the pointer first is sound because ppLabel1 is never selected in these
        // runs and so is never cut or deleted. The other labels come from "Total", whose caption
        // is not a default one and must come through each paste and undo.
        EXPECT_EQ(l->caption(), l == first ? QStringLiteral("Label1") : QStringLiteral("Total")) << "captions kept";
    }
    QStringList expected;
    for (const char *n : GetParam().labels)
        expected << QString::fromLatin1(n);
    EXPECT_EQ(names, expected);
    const QString selected = QString::fromLatin1(GetParam().selected);
    // An assertion, not an expectation, because the next block takes the first selected component
    // and needs the list to hold exactly one.
    ASSERT_EQ(surface->SelectionCount(), selected.isEmpty() ? 0 : 1);
    if (!selected.isEmpty()) {
        TppComponent *c = surface->Selection().first();
        EXPECT_EQ(c->name(), selected);
        EXPECT_NE(c->SelectionObject(), nullptr) << "marked on the surface";
        EXPECT_EQ(window->StatusPanels().first()->text(), QStringLiteral("对象: ") + c->GetUserName());
    }
    // The items show what the next command may do without the menu being opened.
    EXPECT_EQ(item("mniEditUndo")->isEnabled(), GetParam().undoEnabled);
    for (const char *name : {"mniEditCut", "mniEditCopy", "mniEditDelete", "mniEditBringToFront"})
        EXPECT_EQ(item(name)->isEnabled(), !selected.isEmpty()) << name;
}

INSTANTIATE_TEST_SUITE_P(Clipboard, LabelEdits, ::testing::ValuesIn(kLabelEdits),
                         [](const auto &i) { return std::string(i.param.name); });

/// A region (caption "Box") holding the label "Inside", or a subreport whose child report's detail
/// band holds it; the same runs of Edit commands on it.
enum class Composite { Region, SubReport };
struct CompositeCase
{
    const char *name;
    Composite kind;
    const char *commands;
    std::initializer_list<const char *> composites; // the header's regions or subreports afterwards
    std::initializer_list<const char *> inner;      // the label inside each of them, in that order
};
// ppLabel1 and ppLabel2 are taken by the fixture, so the inner label starts as ppLabel3. In "CV"
// the copied composite becomes number 2 and its label ppLabel4. After "XV" or "DU" the names of
// the composite and of its label have both been freed, so both come back unchanged.
const CompositeCase kComposites[] = {
    {"Region_CopyPaste", Composite::Region, "CV", {"ppRegion1", "ppRegion2"}, {"ppLabel3", "ppLabel4"}},
    {"Region_CopyPasteTwice", Composite::Region, "CVV", {"ppRegion1", "ppRegion2", "ppRegion3"}, {"ppLabel3", "ppLabel4", "ppLabel5"}},
    {"Region_DeleteUndo", Composite::Region, "DU", {"ppRegion1"}, {"ppLabel3"}},
    {"Region_CutPaste", Composite::Region, "XV", {"ppRegion1"}, {"ppLabel3"}},
    {"SubReport_CopyPaste", Composite::SubReport, "CV", {"ppSubReport1", "ppSubReport2"}, {"ppLabel3", "ppLabel4"}},
    {"SubReport_DeleteUndo", Composite::SubReport, "DU", {"ppSubReport1"}, {"ppLabel3"}},
    {"SubReport_CutPaste", Composite::SubReport, "XV", {"ppSubReport1"}, {"ppLabel3"}},
};

class CompositeEdits : public MenuFixture, public ::testing::WithParamInterface<CompositeCase>
{
protected:
    /// The label inside aComposite (null when none).
    static TppComponent *innerOf(TppComponent *aComposite)
    {
        if (auto *region = dynamic_cast<TppRegion *>(aComposite))
            return region->ObjectCount() == 1 ? region->Object(0) : nullptr;
        auto *sub = dynamic_cast<TppSubReport *>(aComposite);
        // Each step guards the next: a component that is no subreport, or a subreport without a
        // child report, ends with a null band and so with a null result.
        TppBand *band = sub && sub->Report() ? sub->Report()->GetBand(btDetail, 0) : nullptr;
        return band && band->ObjectCount() == 1 ? band->Objects(0) : nullptr;
    }
};

TEST_P(CompositeEdits, KeepTheirInsidesWithNamesMadeUniqueAndCaptionsKept)
{
    const CompositeCase &c = GetParam();
    TppComponent *composite = nullptr;
    TppLabel *inner = nullptr;
    if (c.kind == Composite::Region) {
        auto *region = vcl::make<TppRegion>(form);
        region->setName(QStringLiteral("ppRegion1"));
        region->SetBand(header);
        region->SetspBounds(150, 10, 100, 60);
        region->SetCaption(QStringLiteral("Box"));
        // The label is made on the header at 160,20 and only then given to the region. With its
        // size of 40 by 16 it lies wholly within the region's area, which runs from 150,10 to
        // 250,70.
        inner = label(QStringLiteral("ppLabel3"), QStringLiteral("Inside"), 160, 20);
        inner->SetRegion(region);
        composite = region;
    } else {
        auto *sub = vcl::make<TppSubReport>(form);
        sub->setName(QStringLiteral("ppSubReport1"));
        sub->SetBand(header);
        sub->SetspBounds(150, 10, 100, 30);
        sub->CreateReport(report);
        ASSERT_NE(sub->Report(), nullptr);
        // The commands below act on the report in front. If making the child report switched to
        // its tab, they would no longer be working on the header band that holds the subreport.
        ASSERT_EQ(window->CurrentReport(), report) << "a new child report leaves the main report in front";
        inner = vcl::make<TppLabel>(form);
        inner->setName(QStringLiteral("ppLabel3"));
        inner->setCaption(QStringLiteral("Inside"));
        inner->SetBand(sub->Report()->CreateBand(btDetail, 0));
        composite = sub;
    }
    // Kept before the commands run, because a cut or delete removes the composite and its pointer
    // must not be read afterwards.
    const QString compositeCaption = composite->GetCaption();
    window->Surface()->SelectComponent(composite);
    ASSERT_EQ(window->Selection()->SelectedComponents(), (QList<TppComponent *>{composite}));
    for (const char command : std::string(c.commands)) {
        const char *itemName = command == 'C'   ? "mniEditCopy"
                               : command == 'X' ? "mniEditCut"
                               : command == 'V' ? "mniEditPaste"
                               : command == 'D' ? "mniEditDelete"
                                                : "mniEditUndo";
        // Unlike the label runs, each command here must be enabled, Undo included: U occurs only
        // straight after D. A disabled one ends the test, since the remaining commands would then
        // work on the wrong state.
        ASSERT_TRUE(item(itemName)->isEnabled()) << itemName << " before " << command;
        item(itemName)->trigger();
    }
    QStringList composites, inners;
    QList<TppCustomReport *> childReports;
    for (int i = 0; i < header->ObjectCount(); ++i) {
        TppComponent *o = header->Objects(i);
        // The header also holds the fixture's two labels, which are no part of this comparison.
        if (!dynamic_cast<TppRegion *>(o) && !dynamic_cast<TppSubReport *>(o))
            continue;
        composites << o->name();
        TppComponent *in = innerOf(o);
        inners << (in ? in->name() : QStringLiteral("-"));
        if (in) {
            EXPECT_EQ(in->GetCaption(), QStringLiteral("Inside")) << "captions kept";
            if (c.kind == Composite::Region) {
                // Having the right name is not enough: a pasted label could still point at the
                // region it was copied from, so its region is compared with the one it was found
                // in.
                EXPECT_EQ(in->Region(), o) << "the label stays inside its region";
            }
        }
        if (auto *sub = dynamic_cast<TppSubReport *>(o)) {
            ASSERT_NE(sub->Report(), nullptr);
            // Two subreports sharing one child report would show the same inner label and could
            // pass the name checks, so the child reports seen so far are remembered and compared.
            EXPECT_FALSE(childReports.contains(sub->Report())) << "each subreport has its own child report";
            EXPECT_EQ(sub->Report()->ParentReport(), report);
            childReports << sub->Report();
        } else {
            EXPECT_EQ(o->GetCaption(), compositeCaption) << "captions kept";
        }
    }
    QStringList expectedComposites, expectedInner;
    for (const char *n : c.composites)
        expectedComposites << QString::fromLatin1(n);
    for (const char *n : c.inner)
        expectedInner << QString::fromLatin1(n);
    EXPECT_EQ(composites, expectedComposites);
    EXPECT_EQ(inners, expectedInner);
    if (c.kind == Composite::SubReport) {
        // One tab is the main report's. "CV" leaves two child reports and so three tabs; after
        // "DU" or "XV" there must be two, which fails if the removed subreport's tab stayed
        // behind.
        EXPECT_EQ(window->ReportTabs()->count(), 1 + childReports.size()) << "a tab for each child report";
    }
    // The last composite read is the one selected, alone: its insides come with it.
    ASSERT_EQ(window->Selection()->SelectedComponents().size(), 1);
    EXPECT_EQ(window->Selection()->SelectedComponents().first()->name(), expectedComposites.last());
}

INSTANTIATE_TEST_SUITE_P(Clipboard, CompositeEdits, ::testing::ValuesIn(kComposites),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(MenuFixture, EditItemsFollowTheSelectionAndTheClipboard)
{
    // At this point nothing is selected and the fake clipboard is empty, so the items that need a
    // selection and the one that needs a block are all off.
    window->UpdateEditMenu();
    for (const char *name : {"mniEditCut", "mniEditCopy", "mniEditDelete", "mniEditPaste", "mniEditBringToFront"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    item("mniEditSelectAll")->trigger();
    for (const char *name : {"mniEditCut", "mniEditCopy", "mniEditDelete", "mniEditBringToFront", "mniEditSendToBack"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    // Selecting components has no bearing on Paste, which waits for a block on the clipboard. The
    // copy that follows turns it on, and clearing the selection later does not turn it off.
    EXPECT_FALSE(item("mniEditPaste")->isEnabled());
    item("mniEditCopy")->trigger();
    EXPECT_TRUE(item("mniEditPaste")->isEnabled());
    window->Surface()->DeselectAll(true);
    EXPECT_FALSE(item("mniEditCopy")->isEnabled());
    EXPECT_TRUE(item("mniEditPaste")->isEnabled());
}

TEST_F(MenuFixture, ADamagedStreamKeepsWhatWasReadAndLeavesNoModeBehind)
{
    select({first, second});
    QByteArray bytes = window->DesignClipboard()->WriteSelection();
    // Each component in the block opens with its own signature. The search starts at 4 to step
    // over the first one and finds where the second component begins.
    const int secondStart = int(bytes.indexOf("TPF0", 4));
    ASSERT_GT(secondStart, 0);
    bytes.truncate(secondStart + 10); // the second component is cut short
    // Put counts the shortened bytes again, so the count agrees with the block and the error comes
    // from reading the second component, not from the clipboard's own check.
    clipboard.Put(bytes);
    EXPECT_ANY_THROW(window->DesignClipboard()->PasteComponents());
    // Two labels were there and one was read whole before the error, which makes three.
    EXPECT_EQ(labels().size(), 3) << "the first component read stays";
    // A later delete and undo still work.
    select({first});
    window->DesignClipboard()->DeleteSelection();
    // A paste that failed halfway must not leave the clipboard code in its reading state.
    // Recording a delete, offering its undo and returning to three labels shows that it has come
    // out of it.
    EXPECT_TRUE(window->DesignClipboard()->UndoAvailable());
    window->DesignClipboard()->UndoDelete();
    EXPECT_EQ(labels().size(), 3);
}

TEST_F(MenuFixture, PlainTextAloneEnablesNoPasteAndPastesNothing)
{
    // Assigned without Put, so hasBlock stays false. The paste is then called directly, past the
    // disabled menu item, and has to cope with an empty block: no error and still two labels.
    clipboard.text = QStringLiteral("hello");
    window->UpdateEditMenu();
    EXPECT_FALSE(item("mniEditPaste")->isEnabled());
    window->DesignClipboard()->PasteComponents();
    EXPECT_EQ(labels().size(), 2);
}

// ---- the clipboard's block and count

struct BlockCase
{
    const char *name;
    const char *text;
    int expectedSize; // -1: a conversion error
};
// The block in the test is 10 bytes long. A count of 4 gives the first 4 bytes, 2311 is limited to
// the 10 that exist, and -5 gives none. Blanks around the number are accepted, but text that is no
// number raises an error instead of counting as 0.
const BlockCase kBlocks[] = {
    {"CountOfTheBlock", "10", 10},       {"SmallerCount", "4", 4},          {"CountPastTheBlock", "2311", 10},
    {"NegativeCount", "-5", 0},          {"Blanks", " 10 ", 10},            {"NoInteger", "ten", -1},
    {"EmptyText", "", -1},
};

class ClipboardBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ClipboardBlock, NeverReadsPastTheBlock)
{
    const QByteArray block("TPF0abcdef");
    const QString text = QString::fromUtf8(GetParam().text);
    if (GetParam().expectedSize < 0) {
        // The exception is caught by hand because its message is checked too, and the message has
        // to quote the text as it was found. FAIL() covers the case where no exception is thrown.
        try {
            ppClipboardBlock(block, text);
            FAIL() << "no error";
        } catch (const vcl::EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
        return;
    }
    EXPECT_EQ(ppClipboardBlock(block, text), block.left(GetParam().expectedSize));
}

INSTANTIATE_TEST_SUITE_P(Clipboard, ClipboardBlock, ::testing::ValuesIn(kBlocks),
                         [](const auto &i) { return std::string(i.param.name); });

/// The platform's clipboard: both formats in one piece of data; plain text alone is no component.
TEST_F(MenuFixture, ThePlatformClipboardCarriesBothFormats)
{
    // Resetting the service makes the platform's clipboard the current one; the fake set up by the
    // fixture takes no part in this test.
    TppClipboardService::SetCurrent(nullptr);
    QClipboard *system = QGuiApplication::clipboard();
    // The present contents are copied format by format, since the object returned by mimeData()
    // belongs to the clipboard and is replaced by the next copy.
    auto *saved = new QMimeData;
    if (const QMimeData *before = system->mimeData())
        for (const QString &format : before->formats())
            saved->setData(format, before->data(format));
    select({first});
    window->DesignClipboard()->CopySelection();
    const QMimeData *data = system->mimeData();
    ASSERT_NE(data, nullptr);
    // This is the name under which Qt exposes a registered Windows clipboard format, here
    // CF_PPDATA.
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-qt-windows-mime;value=\"CF_PPDATA\"")));
    EXPECT_EQ(data->text(), QString::number(data->data(ppClipboardMimeType()).size()));
    window->DesignClipboard()->PasteComponents();
    EXPECT_EQ(selectedPositions(), (QList<QPoint>{QPoint(18, 18)}));
    // "12" would be a valid byte count, which makes it the telling case: without the component
    // format beside it, the text must not be taken for a block. Setting the text replaces both
    // formats of the earlier copy.
    system->setText(QStringLiteral("12"));
    EXPECT_FALSE(TppClipboardService::Current().HasComponents());
    EXPECT_TRUE(TppClipboardService::Current().Get().isEmpty());
    // The clipboard takes ownership of the object given to it, so it is not deleted here.
    system->setMimeData(saved);
}

} // namespace

VCL_DEFINE_CLASS(TstMenuSubReport)
VCL_DEFINE_CLASS(TstMemoPipeline)

namespace {

/// Records what a menu command handed its dialog, then closes it with OK.
struct DialogSeen
{
    int shown = 0;
    TppProducer *report = nullptr;
    TppCustomReport *exportReport = nullptr;
};
// Shared between the dialogs and the test because the menu command creates the dialog from its
// registered class, and the test never gets hold of the object. Each case clears it before the
// trigger.
DialogSeen g_seen;

template <class Base>
class TstDialog : public Base
{
public:
    // The base class runs first, then the values are recorded as the dialog has them on
    // activation, after the command has handed them over. Setting the modal result here ends the
    // dialog at once; without it the trigger would wait for someone to press a button.
    void activate() override
    {
        Base::activate();
        ++g_seen.shown;
        g_seen.report = this->Report();
        // Decided at compile time, because ExportReport() is called only for bases derived from
        // the print to file dialog; for the other two the line is dropped from the instantiation.
        if constexpr (std::is_base_of_v<TppCustomPrintToFileSetupDialog, Base>)
            g_seen.exportReport = this->ExportReport();
        this->setModalResult(vcl::mrOk);
    }
};

class TstPageSetupDialog : public TstDialog<TppCustomPageSetupDialog>
{
    // The VCL class information names the dialog base as parent and passes over the TstDialog
    // template, which has no class information of its own.
    VCL_CLASS(TstPageSetupDialog, TppCustomPageSetupDialog)
};
class TstPrintToFileSetupDialog : public TstDialog<TppCustomPrintToFileSetupDialog>
{
    VCL_CLASS(TstPrintToFileSetupDialog, TppCustomPrintToFileSetupDialog)
};
class TstAboutDialog : public TstDialog<TppCustomAboutDialog>
{
    VCL_CLASS(TstAboutDialog, TppCustomAboutDialog)
};

struct DialogCase
{
    const char *name;
    const char *item;
    // The class under which a form is registered and looked up; form is the class registered for
    // it. Both are functions, called only when the case runs, so building the table does not touch
    // the class information.
    vcl::ClassInfo &(*key)();
    vcl::ClassInfo &(*form)();
    bool getsReport;
};
const DialogCase kDialogs[] = {
    {"PageSetup", "mniFilePageSetup", &TppCustomPageSetupDialog::staticClassInfo, &TstPageSetupDialog::staticClassInfo, true},
    {"PrintToFileSetup", "mniFilePrintToFileSetup", &TppCustomPrintToFileSetupDialog::staticClassInfo,
     &TstPrintToFileSetupDialog::staticClassInfo, true},
    {"About", "mniHelpAbout", &TppCustomAboutDialog::staticClassInfo, &TstAboutDialog::staticClassInfo, false},
};

class MenuDialogs : public MenuFixture, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(MenuDialogs, ShowTheRegisteredFormOnTheReport)
{
    const DialogCase &c = GetParam();
    // Whatever form is registered at present is remembered, possibly none. The guard below puts it
    // back on each way out of the test, so that later tests do not get the recording dialogs.
    const vcl::ClassInfo *saved = ppGetFormClass(c.key());
    ppRegisterFormClass(c.key(), c.form());
    const auto restore = qScopeGuard([&] {
        ppUnRegisterFormClass(&c.key());
        if (saved)
            ppRegisterFormClass(c.key(), *saved);
    });
    g_seen = {};
    item(c.item)->trigger();
    EXPECT_EQ(g_seen.shown, 1);
    // The page setup and print to file dialogs must have received the window's report. For the
    // about dialog null is expected, which shows that it was given none.
    EXPECT_EQ(g_seen.report, c.getsReport ? static_cast<TppProducer *>(report) : nullptr);
    if (QString::fromLatin1(c.name) == QLatin1String("PrintToFileSetup")) {
        // The print to file dialog gets the report a second time, as the report to export; the
        // other dialogs have no such value to compare.
        EXPECT_EQ(g_seen.exportReport, report);
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuDialogs, ::testing::ValuesIn(kDialogs),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace

VCL_DEFINE_CLASS(TstPageSetupDialog)
VCL_DEFINE_CLASS(TstPrintToFileSetupDialog)
VCL_DEFINE_CLASS(TstAboutDialog)
