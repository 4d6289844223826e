// designer/ppDsgner_Menus.cpp
// The designer window's main menu beyond the File items that ppDsgner.cpp lays out: the Edit,
// View, Report and Help items, what every item does, and the enabling, checks and visibility each
// menu takes when it opens.
#include "designer/ppDsgner.h"
#include "designer/ppWizard.h"

#include "core/ppBandKinds.h"
#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppForms.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "designer/ppClipboard.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgnToolbars.h"
#include "designer/ppTBMgr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/IniFiles.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QScopeGuard>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {

// One row of the menu table. buildMenuCommands walks the rows in order to make the actions, and
// applyMenuLanguage walks them again to set the captions, so a new item needs a row here and a
// bind call for its command.
struct ItemEntry
{
    const char *name;
    const char *menu; // the menu or submenu it belongs to; a name in `menus` makes a submenu
    // Number of the caption for ppLoadStr. Separators carry 0, which is not loaded because they
    // are not entered in m_menuItems.
    int text;
    // Appended to the loaded caption as it stands, in any language, for example the "..." of Grid
    // Options.
    const char *suffix;
    // Wins over key: when this is a real standard key, key is not looked at.
    QKeySequence::StandardKey standardKey; // the platform's key for the command, or UnknownKey
    int key;                                // else a key combination; 0 for none
    bool checkable;
};

constexpr auto kNoStandardKey = QKeySequence::UnknownKey;

// In menu order; "-" is a separator. Submenus are items whose name is the `menu` of later items.
const ItemEntry kItems[] = {
    {"mniEditUndo", "mniEdit", 129, "", kNoStandardKey, 0, false},
    {"mniEditRedo", "mniEdit", 126, "", kNoStandardKey, 0, false},
    {"-", "mniEdit", 0, "", kNoStandardKey, 0, false},
    {"mniEditCut", "mniEdit", 123, "", QKeySequence::Cut, 0, false},
    {"mniEditCopy", "mniEdit", 122, "", QKeySequence::Copy, 0, false},
    {"mniEditPaste", "mniEdit", 125, "", QKeySequence::Paste, 0, false},
    {"mniEditDelete", "mniEdit", 124, "", kNoStandardKey, (Qt::CTRL | Qt::Key_Delete).toCombined(), false},
    {"mniEditSelectAll", "mniEdit", 127, "", QKeySequence::SelectAll, 0, false},
    {"-", "mniEdit", 0, "", kNoStandardKey, 0, false},
    {"mniEditBringToFront", "mniEdit", 121, "", kNoStandardKey, 0, false},
    {"mniEditSendToBack", "mniEdit", 128, "", kNoStandardKey, 0, false},
    {"mniViewToolbars", "mniView", 499, "", kNoStandardKey, 0, false},
    {"mniViewRulers", "mniView", 158, "", kNoStandardKey, 0, true},
    {"mniViewGridOptions", "mniView", 344, "...", kNoStandardKey, 0, false},
    {"-", "mniView", 0, "", kNoStandardKey, 0, false},
    {"mniViewShowData", "mniView", 159, "", kNoStandardKey, 0, true},
    {"mniReportData", "mniReport", 394, "", kNoStandardKey, 0, false},
    {"-", "mniReport", 0, "", kNoStandardKey, 0, false},
    {"mniReportTitle", "mniReport", 150, "", kNoStandardKey, 0, true},
    {"mniReportSummary", "mniReport", 149, "", kNoStandardKey, 0, true},
    {"-", "mniReport", 0, "", kNoStandardKey, 0, false},
    {"mniReportHeader", "mniReport", 193, "", kNoStandardKey, 0, true},
    {"mniReportFooter", "mniReport", 190, "", kNoStandardKey, 0, true},
    {"-", "mniReport", 0, "", kNoStandardKey, 0, false},
    {"mniReportPageStyle", "mniReport", 691, "", kNoStandardKey, 0, true},
    {"-", "mniReport", 0, "", kNoStandardKey, 0, false},
    {"mniReportGroups", "mniReport", 146, "", kNoStandardKey, (Qt::CTRL | Qt::Key_G).toCombined(), false},
    {"-", "mniReport", 0, "", kNoStandardKey, 0, false},
    {"mniReportPortrait", "mniReport", 148, "", kNoStandardKey, 0, true},
    {"mniReportLandscape", "mniReport", 147, "", kNoStandardKey, 0, true},
    {"-", "mniReport", 0, "", kNoStandardKey, 0, false},
    {"mniReportCachePages", "mniReport", 1113, "", kNoStandardKey, 0, true},
    {"mniReportPassSetting", "mniReport", 1114, "", kNoStandardKey, 0, false},
    {"mniPassSettingOnePass", "mniReportPassSetting", 1115, "", kNoStandardKey, 0, true},
    {"mniPassSettingTwoPass", "mniReportPassSetting", 1116, "", kNoStandardKey, 0, true},
    {"-", "mniReport", 0, "", kNoStandardKey, 0, false},
    {"mniReportUnits", "mniReport", 151, "", kNoStandardKey, 0, false},
    {"mniReportUnitsScreenPixels", "mniReportUnits", 387, "", kNoStandardKey, 0, true},
    {"mniReportUnitsPrinterPixels", "mniReportUnits", 388, "", kNoStandardKey, 0, true},
    {"mniReportUnitsInches", "mniReportUnits", 152, "", kNoStandardKey, 0, true},
    {"mniReportUnitsMillimeters", "mniReportUnits", 153, "", kNoStandardKey, 0, true},
    {"mniReportUnitsMMThousandths", "mniReportUnits", 389, "", kNoStandardKey, 0, true},
    {"mniHelpContents", "mniHelp", 144, "", kNoStandardKey, 0, false},
    {"-", "mniHelp", 0, "", kNoStandardKey, 0, false},
    {"mniHelpAbout", "mniHelp", 143, "", kNoStandardKey, 0, false},
};

// These names must match rows of kItems, and a submenu's row must stand before the rows that name
// it as their menu. buildMenuCommands registers the submenu when it reaches its row, and an
// earlier child would find no menu to join.
const char *const kSubmenus[] = {"mniViewToolbars", "mniReportPassSetting", "mniReportUnits"};

/// The band kinds of the Report menu's toggles.
struct BandToggle
{
    // Name of a checkable row in kItems; it must match exactly, since the item is looked up by
    // this text.
    const char *item;
    TppBandTypeNo type;
};
// Used twice: buildMenuCommands binds each item to SetReportBand with its band type, and
// UpdateReportMenu ticks each item whose band the current report has. A row added here therefore
// gets both, provided kItems has the item.
const BandToggle kBandToggles[] = {
    {"mniReportTitle", btTitle},     {"mniReportSummary", btSummary},     {"mniReportHeader", btHeader},
    {"mniReportFooter", btFooter},   {"mniReportPageStyle", btPageStyle},
};

struct UnitItem
{
    const char *item;
    TppUnitType units;
};
// Pairs each unit item with the value it gives to SetUnits. UpdateUnitsMenu compares the report's
// units with the same rows, so the tick and the command cannot drift apart.
const UnitItem kUnitItems[] = {
    {"mniReportUnitsScreenPixels", utScreenPixels}, {"mniReportUnitsPrinterPixels", utPrinterPixels},
    {"mniReportUnitsInches", utInches},             {"mniReportUnitsMillimeters", utMillimeters},
    {"mniReportUnitsMMThousandths", utMMThousandths},
};

// The same number as in the mniEditUndo row of kItems. applyMenuLanguage puts this caption on the
// item, and UpdateEditMenu then chooses between it and the edit box caption.
constexpr int kUndoText = 129;        // "撤消(&U)"
constexpr int kUndoEditBoxText = 130; // "撤消(&U)" for the edit box
constexpr int kNewReportMenuText = 572;

/// A dialog from the form registry, freed however its use ends; null when none is registered.
template <class T>
struct RegisteredDialog
{
    // The form may come back null, and operator-> does not check for that, so test the holder
    // before the first use, as the callers below do.
    explicit RegisteredDialog(vcl::Component *aOwner) : form(ppMakeForm<T>(aOwner)) {}
    ~RegisteredDialog()
    {
        if (form)
            form->free();
    }
    // Two holders of one form would both free it, so copying is ruled out.
    RegisteredDialog(const RegisteredDialog &) = delete;
    RegisteredDialog &operator=(const RegisteredDialog &) = delete;
    T *operator->() const { return form; }
    explicit operator bool() const { return form != nullptr; }
    T *form;
};

/// The separator right above aItem in its menu; null when none.
QAction *separatorBefore(QAction *aItem)
{
    if (!aItem)
        return nullptr;
    // An action can sit in several widgets at once, a menu and a toolbar for instance, so the
    // associated objects are searched for menus and the others are skipped.
    const auto objects = aItem->associatedObjects();
    for (QObject *o : objects) {
        auto *menu = qobject_cast<QMenu *>(o);
        if (!menu)
            continue;
        const QList<QAction *> actions = menu->actions();
        const int index = actions.indexOf(aItem);
        // The test index > 0 covers two cases: the first action of a menu has nothing above it,
        // and an action that is not found gives -1.
        if (index > 0 && actions.at(index - 1)->isSeparator())
            return actions.at(index - 1);
    }
    return nullptr;
}

/// Shows or hides aItem and the separator above it.
void showWithSeparator(QAction *aItem, bool aVisible)
{
    if (!aItem)
        return;
    // The item is set first and the separator follows. Call this for the first item of a group;
    // the later items of the group share that separator and need only setVisible.
    aItem->setVisible(aVisible);
    if (QAction *separator = separatorBefore(aItem))
        separator->setVisible(aVisible);
}

} // namespace

// Works in three steps: the actions are made from kItems, the commands are bound to them by name,
// and the menus get their update on opening. The five top menus must already be in m_menuItems,
// because their actions are used without a null check.
void TppDesignerWindow::buildMenuCommands()
{
    QHash<QString, QMenu *> menus;
    for (const char *name : {"mniFile", "mniEdit", "mniView", "mniReport", "mniHelp"})
        menus.insert(QString::fromLatin1(name), MenuItem(QString::fromLatin1(name))->menu());
    for (const ItemEntry &entry : kItems) {
        QMenu *menu = menus.value(QString::fromLatin1(entry.menu));
        const QString name = QString::fromLatin1(entry.name);
        if (name == QLatin1String("-")) {
            // Separators all share the name "-", so they are left out of m_menuItems;
            // showWithSeparator finds one by its place above an item instead.
            menu->addSeparator();
            continue;
        }
        QAction *item = nullptr;
        if (std::find_if(std::begin(kSubmenus), std::end(kSubmenus), [&](const char *s) { return name == QLatin1String(s); }) !=
            std::end(kSubmenus)) {
            // The caption is empty here, as for the plain items below; applyMenuLanguage fills it
            // in from the table.
            QMenu *submenu = menu->addMenu(QString());
            submenu->setObjectName(name);
            // From here on, later rows can name this submenu as their menu.
            menus.insert(name, submenu);
            // The submenu is stored through its own action, so MenuItem finds it like any other
            // item and disabling that action closes off the whole submenu, as UpdateReportMenu
            // does with mniReportPassSetting.
            item = submenu->menuAction();
        } else {
            item = menu->addAction(QString());
        }
        item->setObjectName(name);
        item->setCheckable(entry.checkable);
        if (entry.standardKey != kNoStandardKey)
            item->setShortcut(QKeySequence(entry.standardKey));
        else if (entry.key != 0)
            item->setShortcut(QKeySequence(entry.key));
        m_menuItems.insert(name, item);
    }
    // Starting ticks until the menus first open; UpdateViewMenu and UpdateReportMenu then take
    // them from the ruler panel and the main report.
    MenuItem(QStringLiteral("mniViewRulers"))->setChecked(true);
    MenuItem(QStringLiteral("mniReportCachePages"))->setChecked(true);
    MenuItem(QStringLiteral("mniEditRedo"))->setEnabled(false);

    // Commands hang on triggered, which setChecked does not emit. The update methods can therefore
    // set ticks freely without running a command. The action is moved into the connected lambda,
    // which keeps it for as long as the connection lasts.
    const auto bind = [this](const char *aName, std::function<void()> aAction) {
        connect(MenuItem(QString::fromLatin1(aName)), &QAction::triggered, this,
                [action = std::move(aAction)] { vcl::guarded(action); });
    };
    // File: the template flows act on the main report, the Subreport items on the current one.
    bind("mniFileNew", [this] { FileNewClick(); });
    bind("mniFileNewReport", [this] { FileNewReportClick(); });
    bind("mniFileOpen", [this] { OpenTemplate(m_mainReport); });
    bind("mniFileSave", [this] {
        if (m_mainReport)
            SaveTemplate(m_mainReport);
    });
    bind("mniFileSaveAs", [this] {
        if (m_mainReport)
            SaveTemplateAs(m_mainReport);
    });
    // The current report is read when the item is clicked, not when it is bound, so the command
    // follows the tab selected at that moment.
    bind("mniFileLoadSubreport", [this] { OpenTemplate(m_currentReport); });
    bind("mniFileSaveSubreport", [this] {
        if (m_currentReport)
            SaveTemplateAs(m_currentReport);
    });
    bind("mniFileLoadFromFile", [this] { LoadTemplateFromFile(m_mainReport); });
    // The main report is exported in the text form (true); the subreport item below passes false.
    bind("mniFileSaveToFile", [this] { SaveTemplateToFile(m_mainReport, true); });
    bind("mniFileLoadSubreportFromFile", [this] { LoadTemplateFromFile(m_currentReport); });
    bind("mniFileSaveSubReportToFile", [this] { SaveTemplateToFile(m_currentReport, false); });
    bind("mniFilePageSetup", [this] { FilePageSetupClick(); });
    bind("mniFilePrintToFileSetup", [this] { FilePrintToFileSetupClick(); });
    // Edit: after each command the items show what the next one may do (a copy enables Paste, a
    // delete Undo), also when the command failed half-way.
    const auto bindEdit = [&bind, this](const char *aName, void (TppDesignerWindow::*aCommand)()) {
        bind(aName, [this, aCommand] {
            const auto refresh = qScopeGuard([this] { UpdateEditMenu(); });
            (this->*aCommand)();
        });
    };
    bindEdit("mniEditUndo", &TppDesignerWindow::EditUndoClick);
    bindEdit("mniEditCut", &TppDesignerWindow::EditCutClick);
    bindEdit("mniEditCopy", &TppDesignerWindow::EditCopyClick);
    bindEdit("mniEditPaste", &TppDesignerWindow::EditPasteClick);
    bindEdit("mniEditDelete", &TppDesignerWindow::EditDeleteClick);
    // Another program (or another copy of this one) filling the clipboard enables Paste.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { vcl::guarded([this] { UpdateEditMenu(); }); });
    bind("mniEditSelectAll", [this] { EditSelectAllClick(); });
    bind("mniEditBringToFront", [this] { EditBringToFrontClick(); });
    bind("mniEditSendToBack", [this] { EditSendToBackClick(); });
    // View
    bind("mniViewRulers", [this] { SetRulersVisible(MenuItem(QStringLiteral("mniViewRulers"))->isChecked()); });
    bind("mniViewGridOptions", [this] { ViewGridOptionsClick(); });
    // Takes the opposite of the stored setting, not the item's tick. UpdateViewMenu sets the tick
    // from the same setting when the menu opens.
    bind("mniViewShowData", [this] { SetShowData(!m_showData); });
    // Report
    bind("mniReportData", [this] { ReportDataClick(); });
    // A checkable item has already flipped when triggered arrives, so its tick says what the user
    // wants. With no title band the item is unticked; a click ticks it, isChecked gives true and
    // SetReportBand makes the band.
    for (const BandToggle &toggle : kBandToggles)
        bind(toggle.item, [this, toggle] { SetReportBand(toggle.type, MenuItem(QString::fromLatin1(toggle.item))->isChecked()); });
    bind("mniReportGroups", [this] { ReportGroupsClick(); });
    // Portrait and Landscape are separate checkable items, not an exclusive group. Clicking the
    // ticked one unticks it but leaves the orientation alone, and UpdateReportMenu puts the tick
    // back when the menu opens again.
    bind("mniReportPortrait", [this] {
        if (m_currentReport && m_currentReport->PrinterSetup()->Orientation() != poPortrait)
            m_currentReport->PrinterSetup()->setOrientation(poPortrait);
    });
    bind("mniReportLandscape", [this] {
        if (m_currentReport && m_currentReport->PrinterSetup()->Orientation() != poLandscape)
            m_currentReport->PrinterSetup()->setOrientation(poLandscape);
    });
    // Caching and the pass setting are taken from and set on the main report, even while a child
    // report is current.
    bind("mniReportCachePages", [this] {
        if (m_mainReport)
            m_mainReport->SetCachePages(!m_mainReport->CachePages());
    });
    bind("mniPassSettingOnePass", [this] {
        if (m_mainReport)
            m_mainReport->SetPassSetting(psOnePass);
    });
    bind("mniPassSettingTwoPass", [this] {
        if (m_mainReport)
            m_mainReport->SetPassSetting(psTwoPass);
    });
    for (const UnitItem &unit : kUnitItems)
        bind(unit.item, [this, unit] {
            if (m_currentReport)
                m_currentReport->SetUnits(unit.units);
        });
    // Help
    bind("mniHelpContents", [this] { HelpTopicsClick(); });
    bind("mniHelpAbout", [this] { HelpAboutClick(); });

    // Each menu takes its state when it opens.
    const auto onShow = [this](const char *aMenu, std::function<void()> aUpdate) {
        // aboutToShow comes just before the menu appears, so the user sees the fresh state. A
        // shortcut does not open the menu and so does not pass through here.
        connect(MenuItem(QString::fromLatin1(aMenu))->menu(), &QMenu::aboutToShow, this,
                [update = std::move(aUpdate)] { vcl::guarded(update); });
    };
    onShow("mniFile", [this] { UpdateFileMenu(); });
    onShow("mniEdit", [this] { UpdateEditMenu(); });
    onShow("mniView", [this] { UpdateViewMenu(); });
    onShow("mniReport", [this] { UpdateReportMenu(); });
    // The units submenu updates itself when it opens, while the ticks of the pass setting submenu
    // are set with its parent by UpdateReportMenu.
    onShow("mniReportUnits", [this] { UpdateUnitsMenu(); });
}

void TppDesignerWindow::applyMenuLanguage()
{
    // Also resets the Undo caption to the plain one; UpdateEditMenu picks the edit box caption
    // again the next time it runs.
    for (const ItemEntry &entry : kItems)
        if (QAction *item = MenuItem(QString::fromLatin1(entry.name)))
            item->setText(ppLoadStr(entry.text) + QString::fromLatin1(entry.suffix));
}

// ---- enabling

void TppDesignerWindow::UpdateFileMenu()
{
    // With no report, or on the Preview page, the items keep whatever state they had.
    if (!m_currentReport || HasState(ppdsPreviewing))
        return;
    TppCustomTemplate *settings = m_currentReport->Template();
    // A template kept in a file needs no further check. Any other is valid only when its database
    // settings are, and asking for those can throw, which counts as not valid.
    bool valid = settings->SaveTo() == stFile;
    if (!valid) {
        try {
            valid = settings->IsDatabaseSettingsValid();
        } catch (const vcl::Exception &) {
            valid = false; // a template column that can hold no template
        }
    }
    for (const char *name : {"mniFileOpen", "mniFileSave", "mniFileSaveAs"})
        MenuItem(QString::fromLatin1(name))->setEnabled(valid);
    // Import from and export to a file are offered only for a report whose template lives in the
    // database, and only when the designer allows saving to files.
    const bool fileItems = m_allowSaveToFile && settings->SaveTo() == stDatabase;
    showWithSeparator(MenuItem(QStringLiteral("mniFileLoadFromFile")), fileItems);
    MenuItem(QStringLiteral("mniFileSaveToFile"))->setVisible(fileItems);
    // Tab 0 is the main report and -1 means no tab, so only an index above 0 is a child report.
    // isHidden tells whether the tab bar itself was hidden, whatever page is showing.
    const bool childTab = !tbsReport->isHidden() && tbsReport->currentIndex() > 0;
    showWithSeparator(MenuItem(QStringLiteral("mniFileLoadSubreport")), childTab);
    MenuItem(QStringLiteral("mniFileSaveSubreport"))->setVisible(childTab);
    // Needs both conditions: on a child tab whose template is kept in a file, Load Subreport shows
    // but this group and its separator do not.
    showWithSeparator(MenuItem(QStringLiteral("mniFileLoadSubreportFromFile")), childTab && fileItems);
    MenuItem(QStringLiteral("mniFileSaveSubReportToFile"))->setVisible(childTab && fileItems);
    // "..." tells that New Report opens a dialog: not for the blank report wizard.
    TppWizardClass *newReport = ppGetNewReportWizardClass();
    // ShowsDialog is a callable that may be unset, so it is tested before the call; no wizard or
    // no callable means a caption without dots.
    const bool dialog = newReport && newReport->ShowsDialog && newReport->ShowsDialog();
    MenuItem(QStringLiteral("mniFileNewReport"))
        ->setText(ppLoadStr(kNewReportMenuText) + (dialog ? QStringLiteral("...") : QString()));
}

namespace {
/// The Edit toolbar's text box (or any line edit of the window) while it has the focus.
QLineEdit *activeEditBox(QWidget *aWindow)
{
    // The focus widget belongs to the whole application, so the edit must also lie inside aWindow.
    // A line edit in a separate window, such as a dialog, does not count, and the Edit commands
    // then act on components.
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return edit && aWindow->isAncestorOf(edit) ? edit : nullptr;
}
} // namespace

// Decides between two targets with the same test the Edit commands use: a focused line edit, or
// else the components selected on the surface. Keep both sides on activeEditBox, or an enabled
// item could act on something other than what it was enabled for.
void TppDesignerWindow::UpdateEditMenu()
{
    TppClipboardService &clipboard = TppClipboardService::Current();
    const bool box = activeEditBox(this) != nullptr;
    // The commands on components follow the surface's selection; the items keep their state
    // between openings of the menu because their shortcuts act only while they are enabled.
    const bool selected = Selection() && !Selection()->SelectedComponents().isEmpty();
    for (const char *name : {"mniEditCut", "mniEditCopy", "mniEditDelete"})
        MenuItem(QString::fromLatin1(name))->setEnabled(box || selected);
    // Stacking order means nothing for text, so these are off while a line edit has the focus,
    // even with components selected.
    for (const char *name : {"mniEditBringToFront", "mniEditSendToBack"})
        MenuItem(QString::fromLatin1(name))->setEnabled(!box && selected);
    // Text on the clipboard enables Paste in a line edit but not on the surface, which needs
    // copied components.
    MenuItem(QStringLiteral("mniEditPaste"))->setEnabled(box ? clipboard.HasText() : clipboard.HasComponents());
    QAction *undo = MenuItem(QStringLiteral("mniEditUndo"));
    undo->setText(ppLoadStr(m_editBoxHasSavedText ? kUndoEditBoxText : kUndoText));
    // In a line edit only its saved text counts: with none saved, Undo is off even when the
    // surface could undo a deletion.
    undo->setEnabled(box ? m_editBoxHasSavedText : HasState(ppdsUndoAvailable));
}

void TppDesignerWindow::UpdateViewMenu()
{
    // isHidden is used because isVisible would also be false whenever the page around the panel is
    // not showing, which would untick the item although the rulers are switched on.
    MenuItem(QStringLiteral("mniViewRulers"))->setChecked(!pnlHorizontalRuler->isHidden());
    QAction *showData = MenuItem(QStringLiteral("mniViewShowData"));
    showData->setEnabled(m_currentReport != nullptr);
    if (m_currentReport)
        showData->setChecked(m_showData);
}

void TppDesignerWindow::UpdateReportMenu()
{
    if (!m_currentReport)
        return;
    for (const BandToggle &toggle : kBandToggles)
        MenuItem(QString::fromLatin1(toggle.item))->setChecked(m_currentReport->GetBand(toggle.type, 0) != nullptr);
    // With a child report current, the caching and pass items are greyed but still show the main
    // report's values, set just below.
    const bool main = m_currentReport == m_mainReport && m_mainReport;
    MenuItem(QStringLiteral("mniReportCachePages"))->setEnabled(main);
    MenuItem(QStringLiteral("mniReportPassSetting"))->setEnabled(main);
    if (m_mainReport) {
        MenuItem(QStringLiteral("mniReportCachePages"))->setChecked(m_mainReport->CachePages());
        MenuItem(QStringLiteral("mniPassSettingOnePass"))->setChecked(m_mainReport->PassSetting() == psOnePass);
        MenuItem(QStringLiteral("mniPassSettingTwoPass"))->setChecked(m_mainReport->PassSetting() == psTwoPass);
    }
    const TPrinterOrientation orientation = m_currentReport->PrinterSetup()->Orientation();
    MenuItem(QStringLiteral("mniReportPortrait"))->setChecked(orientation == poPortrait);
    MenuItem(QStringLiteral("mniReportLandscape"))->setChecked(orientation == poLandscape);
}

void TppDesignerWindow::UpdateUnitsMenu()
{
    if (!m_currentReport)
        return;
    // The ticks are worked out separately, so a report whose units are not in the table leaves all
    // of these items unticked.
    for (const UnitItem &unit : kUnitItems)
        MenuItem(QString::fromLatin1(unit.item))->setChecked(m_currentReport->Units() == unit.units);
}

// ---- File

void TppDesignerWindow::FileNewClick()
{
    if (!m_currentReport)
        return;
    // Declared outside the block so that the choice outlives the dialog: the block's end frees the
    // dialog before the wizard opens.
    TppWizardClass *chosen = nullptr;
    {
        RegisteredDialog<TppCustomNewDialog> dialog(this);
        if (!dialog) {
            // Without the new-items dialog New starts a blank report, as New Report does.
            FileNewReportClick();
            return;
        }
        dialog->SetReport(m_currentReport);
        dialog->SetLanguageIndex(m_currentReport->LanguageIndex());
        vcl::StringList wizards;
        ppGetReportWizardNames(&wizards);
        dialog->SetWizardList(wizards);
        if (dialog->showModal() != vcl::mrOk)
            return;
        // An item that is not a wizard class gives null here, and RunWizard does nothing with
        // null.
        chosen = dynamic_cast<TppWizardClass *>(dialog->GetItem());
    }
    // New runs the chosen wizard without a save prompt.
    RunWizard(chosen);
}

void TppDesignerWindow::FileNewReportClick() { NewReport(); }

void TppDesignerWindow::FilePageSetupClick()
{
    if (!m_currentReport)
        return;
    RegisteredDialog<TppCustomPageSetupDialog> dialog(this);
    if (!dialog)
        return;
    dialog->SetReport(m_currentReport);
    dialog->SetLanguageIndex(m_currentReport->LanguageIndex());
    // The result is not looked at: the dialog was given the report itself, and nothing is applied
    // here after it closes.
    dialog->showModal();
}

void TppDesignerWindow::FilePrintToFileSetupClick()
{
    if (!m_currentReport)
        return;
    RegisteredDialog<TppCustomPrintToFileSetupDialog> dialog(this);
    if (!dialog)
        return;
    // The two reports differ when a child report is current: the dialog gets the main report as
    // its report and the child as the one to export.
    dialog->SetReport(m_mainReport);
    dialog->SetExportReport(m_currentReport);
    dialog->SetLanguageIndex(m_currentReport->LanguageIndex());
    dialog->showModal();
}

// ---- Edit

void TppDesignerWindow::EditUndoClick()
{
    // While a line edit has the focus, Undo never reaches the design, even when there is no saved
    // text to put back.
    if (QLineEdit *box = activeEditBox(this)) {
        if (m_editBoxHasSavedText) {
            box->setText(m_editBoxSavedText);
            // The text put back is a change of the box like a typed one: a label's caption
            // follows it.
            if (m_toolbars && m_toolbars->Edit() && box == m_toolbars->Edit()->TextEdit())
                m_toolbars->EditBoxChange();
            // There is a single step of undo for the box. Forgetting comes last, so a text kept
            // while the change was handled is dropped too, and a second Undo does nothing.
            ForgetEditBoxUndoText();
        }
        return;
    }
    DesignClipboard()->UndoDelete();
}

void TppDesignerWindow::KeepEditBoxUndoText(const QString &aText)
{
    m_editBoxSavedText = aText;
    // A separate flag is needed because an empty string is a valid text to go back to. There is
    // one slot, so each call replaces the text kept before.
    m_editBoxHasSavedText = true;
}

void TppDesignerWindow::ForgetEditBoxUndoText()
{
    m_editBoxSavedText.clear();
    m_editBoxHasSavedText = false;
}

void TppDesignerWindow::EditCutClick()
{
    if (QLineEdit *box = activeEditBox(this)) {
        // The text must be taken before the cut. With "tal" selected in "Total", the cut leaves
        // "To" and Undo puts "Total" back.
        m_editBoxSavedText = box->text();
        m_editBoxHasSavedText = true;
        box->cut();
        return;
    }
    DesignClipboard()->CutSelection();
}

void TppDesignerWindow::EditCopyClick()
{
    if (QLineEdit *box = activeEditBox(this)) {
        // Copying ends the box's undo: once the flag is cleared, UpdateEditMenu disables Undo for
        // the box and shows the plain caption.
        m_editBoxHasSavedText = false;
        box->copy();
        return;
    }
    DesignClipboard()->CopySelection();
}

void TppDesignerWindow::EditPasteClick()
{
    if (QLineEdit *box = activeEditBox(this)) {
        box->paste();
        return;
    }
    DesignClipboard()->PasteComponents();
}

void TppDesignerWindow::EditDeleteClick()
{
    if (QLineEdit *box = activeEditBox(this)) {
        m_editBoxSavedText = box->text();
        m_editBoxHasSavedText = true;
        // del removes the selected text, or the character right of the cursor when nothing is
        // selected.
        box->del();
        return;
    }
    DesignClipboard()->DeleteSelection();
}

void TppDesignerWindow::EditSelectAllClick()
{
    if (!m_currentReport)
        return;
    if (QLineEdit *box = activeEditBox(this)) {
        box->selectAll();
        return;
    }
    TppDesignSelection *selection = Selection();
    // Begin and End must stay paired around the changes. The old selection is dropped first, so
    // the result is exactly the objects of all bands; the bands themselves are not selected.
    selection->BeginSelectionUpdate();
    selection->DeselectAll();
    for (int i = 0; i < m_currentReport->BandCount(); ++i) {
        TppBand *band = m_currentReport->Bands(i);
        for (int j = 0; j < band->ObjectCount(); ++j)
            selection->SelectComponent(band->Objects(j));
    }
    selection->EndSelectionUpdate();
}

void TppDesignerWindow::EditBringToFrontClick()
{
    // A copy of the list, so the loops below are not disturbed when selecting components changes
    // the selection itself.
    const QList<TppComponent *> selected = Selection()->SelectedComponents();
    if (selected.isEmpty())
        return;
    // All components are moved before any is selected again, and the handles are shown once at the
    // end. With A and B in the list, B is moved after A.
    for (TppComponent *c : selected)
        c->BringToFront();
    for (TppComponent *c : selected)
        Selection()->SelectComponent(c);
    Selection()->ShowSelectionHandles();
}

void TppDesignerWindow::EditSendToBackClick()
{
    const QList<TppComponent *> selected = Selection()->SelectedComponents();
    if (selected.isEmpty())
        return;
    for (TppComponent *c : selected)
        c->SendToBack();
    for (TppComponent *c : selected)
        Selection()->SelectComponent(c);
    Selection()->ShowSelectionHandles();
}

// ---- View

void TppDesignerWindow::SetRulersVisible(bool aVisible)
{
    pnlHorizontalRuler->setVisible(aVisible);
    pnlVerticalRuler->setVisible(aVisible);
    // Keeps the tick right when the rulers are switched from code and not from the menu. It does
    // not emit triggered, so the command does not run again.
    MenuItem(QStringLiteral("mniViewRulers"))->setChecked(aVisible);
}

void TppDesignerWindow::ViewGridOptionsClick()
{
    if (!m_mainReport)
        return;
    RegisteredDialog<TppCustomGridDialog> dialog(this);
    if (!dialog)
        return;
    dialog->SetLanguageIndex(m_mainReport->LanguageIndex());
    // The dialog works on its own copies of the four options. Cancel leaves the window's values
    // untouched; OK reads the copies back.
    dialog->SnapToGrid = m_snapToGrid;
    dialog->DisplayGrid = m_displayGrid;
    dialog->GridSpacingX = m_xGridSpace;
    dialog->GridSpacingY = m_yGridSpace;
    if (dialog->showModal() != vcl::mrOk)
        return;
    // The setters are used rather than the fields because they also pass the values on to the
    // design surface and the workspace.
    SetSnapToGrid(dialog->SnapToGrid);
    SetDisplayGrid(dialog->DisplayGrid);
    SetXGridSpace(dialog->GridSpacingX);
    SetYGridSpace(dialog->GridSpacingY);
}

// ---- Report

void TppDesignerWindow::ReportDataClick()
{
    if (!m_currentReport)
        return;
    RegisteredDialog<TppCustomDataDialog> dialog(this);
    if (!dialog)
        return;
    // Null when the report has no detail band or the band found is of another class; the detail
    // pipeline is then neither shown nor written back.
    auto *detail = dynamic_cast<TppDetailBand *>(m_currentReport->FindDetailBand());
    dialog->SetReport(m_currentReport);
    dialog->SetLanguageIndex(m_currentReport->LanguageIndex());
    dialog->ReportPipeline = m_currentReport->DataPipeline();
    dialog->DetailPipeline = detail ? detail->DataPipeline() : nullptr;
    // Runs after the report, language and both pipelines are set, so that the dialog can start
    // from them.
    dialog->Init();
    if (dialog->showModal() != vcl::mrOk)
        return;
    m_currentReport->SetDataPipeline(dialog->ReportPipeline);
    if (detail)
        detail->SetDataPipeline(dialog->DetailPipeline);
    Modified();
}

void TppDesignerWindow::SetReportBand(uint8_t aBandType, bool aPresent)
{
    if (!m_currentReport)
        return;
    const auto type = TppBandTypeNo(aBandType);
    // Nothing to do when the report already is as asked: asking for a title band it has neither
    // makes a second one nor marks the report modified.
    if (aPresent == (m_currentReport->GetBand(type, 0) != nullptr))
        return;
    if (aPresent)
        CreateBandOfType(type);
    else
        FreeBandOfType(type);
    // The workspace keeps a mark for the footer, which has to follow the band being made or freed.
    if (type == btFooter)
        m_workspace->SetFooterMark(aPresent);
    // Laid out after the set of bands has changed, so a new band gets its place and a freed one
    // leaves no gap.
    LayoutBands();
    Modified();
}

// ---- Help

void TppDesignerWindow::HelpTopicsClick() { requestHelp(QString()); }

void TppDesignerWindow::HelpAboutClick()
{
    RegisteredDialog<TppCustomAboutDialog> dialog(this);
    if (dialog)
        dialog->showModal();
}

// The Design page is 0, so 0 + 1 asks for page 1, the Preview page. The sum is right only while
// the Design page is active.
void TppDesignerWindow::ShowPreviewPage() { ChangePage(ActivePage() + 1); }

// ---- selection and clipboard

TppDesignSelection *TppDesignerWindow::Selection() const { return m_surface.get(); }

// Made on first use and then kept, so the Edit commands of one window share one clipboard object
// and what it remembers between them. The window owns it; callers must not delete the pointer.
TppDesignClipboard *TppDesignerWindow::DesignClipboard()
{
    if (!m_clipboard)
        m_clipboard = std::make_shared<TppDesignClipboard>(this);
    return m_clipboard.get();
}
