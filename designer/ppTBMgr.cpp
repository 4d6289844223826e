// designer/ppTBMgr.cpp
// The toolbar manager: palettes from the component registry, the designer's toolbars and tool
// windows, their menu, and their layout in the settings.
#include "designer/ppTBMgr.h"

#include "core/ppRegComponent.h"
#include "core/ppUtils.h"
#include "designer/ppDataTree.h"
#include "designer/ppIniStorage.h"
#include "designer/ppRptTree.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exceptions.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

// Serves as the select button's tooltip id and as its tag, from which SetLanguageIndex reloads the
// tooltip.
constexpr int kSelectObjectHint = 273;

/// The designer toolbars and tool windows after the palettes, with their first place.
struct WindowRow
{
    // Also the object name, the key in the window list and the section name in the settings, so
    // renaming a row loses its stored layout.
    const char *name;
    bool toolWindow;
    // Row and visible are read for toolbars; tool windows join the left dock and start hidden and
    // floating whatever stands here.
    int row;
    bool visible;
};
// Table order is creation order, and so the order of these windows in the menus, after the
// palettes.
const WindowRow kWindows[] = {
    {"ReportOutline", true, 2, false}, {"DataTree", true, 2, false}, {"Standard", false, 2, false},
    {"Format", false, 1, true},        {"Edit", false, 1, true},     {"Draw", false, 2, false},
    {"Align", false, 2, false},        {"Size", false, 2, false},    {"Nudge", false, 2, false},
};

// A name without a branch here yields the nudge toolbar, so a new toolbar row in kWindows needs
// its own test above the last line.
TppToolbar *makeToolbar(const QString &aName, QWidget *aParent)
{
    if (aName == QLatin1String("Standard"))
        return new TppStandardToolbar(aParent);
    if (aName == QLatin1String("Format"))
        return new TppFormatToolbar(aParent);
    if (aName == QLatin1String("Edit"))
        return new TppEditToolbar(aParent);
    if (aName == QLatin1String("Draw"))
        return new TppDrawToolbar(aParent);
    if (aName == QLatin1String("Align"))
        return new TppAlignToolbar(aParent);
    if (aName == QLatin1String("Size"))
        return new TppSizeToolbar(aParent);
    return new TppNudgeToolbar(aParent);
}

QStringList registryNames()
{
    QStringList names;
    TppRegList *list = ppComponentRegList();
    for (int i = 0; i < list->count(); ++i)
        names << list->string(i);
    return names;
}

// Gives null for a class that is not registered or whose list object is no TppRegComponent;
// callers have to test for it.
TppRegComponent *registration(const QString &aClassName)
{
    TppRegList *list = ppComponentRegList();
    const int index = list->indexOf(aClassName);
    return index >= 0 ? dynamic_cast<TppRegComponent *>(list->object(index)) : nullptr;
}

} // namespace

// ---- Preferences

QRect ppDesignerDefaultBounds(const QSize &aScreen)
{
    int width = 790;
    int height = 600;
    if (aScreen.width() != 1024 || aScreen.height() != 768) {
        // Multiplied before dividing, since 790 / 1024 would be 0 in integers. A screen of 1920 x
        // 1080 gives 1481 x 843, centred at 219, 118.
        width = 790 * aScreen.width() / 1024;
        height = 600 * aScreen.height() / 768;
    }
    return QRect((aScreen.width() - width) / 2, (aScreen.height() - height) / 2, width, height);
}

// Zero counts as not set and gives 8; other values are held within 2 to 128, so 1 and negative
// values become 2 and 200 becomes 128.
int ppClampGridSpace(int aValue)
{
    if (aValue == 0)
        return 8;
    return std::clamp(aValue, 2, 128);
}

QString ppGetPageCaption(const QString &aPageName)
{
    if (aPageName == QLatin1String("Standard Components"))
        return ppLoadStr(464);
    if (aPageName == QLatin1String("Data Components"))
        return ppLoadStr(465);
    if (aPageName == QLatin1String("Advanced Components"))
        return ppLoadStr(466);
    // Pages outside the three known ones show their registered name untranslated.
    return aPageName;
}

// Makes the key of a palette from its page name: "Data Components" becomes "DataComponents".
// Lookups by page name must go through here first.
QString ppRemoveSpaces(const QString &aText)
{
    QString result = aText;
    result.remove(QLatin1Char(' '));
    return result;
}

// ---- TppToolbarManager

const std::array<const char *, 4> &TppToolbarManager::DockNames()
{
    // The index is the dock position: WriteWindowLayout picks the name by TppDockPosition and
    // PlaceWindow compares the index with ppdpLeft and ppdpRight. The names are stored in the
    // settings, so changing one makes saved docked places unreadable.
    static const std::array<const char *, 4> names{"dckDesignTop", "dckDesignBottom", "dckDesignLeft", "dckDesignRight"};
    return names;
}

TppToolbarManager::TppToolbarManager(QMainWindow *aFrame) : m_frame(aFrame), m_menu(new QMenu(aFrame))
{
    // Baseline for later registry changes: UpdatePalettes compares the new names with this list.
    // The buttons themselves are not made until SetDocks.
    m_componentList = registryNames();
    m_subscriber = vcl::make<TppRegListSubscriber>();
    m_subscriber->onChange.bind([this](vcl::Object *) { RegistryChanged(); });
    ppComponentRegList()->addSubscriber(m_subscriber);
    m_menus.append(m_menu);
    QObject::connect(m_menu, &QMenu::aboutToShow, m_menu, [this] { vcl::guarded([this] { MenuPopup(m_menu); }); });
    // Floating toolbars and torn-off palettes are part of the designer: they go while the user
    // works in another program and come back with ours. The application's state is watched, not
    // the designer window's: clicking a floating toolbar activates that toolbar, which must not
    // hide it. The menu dies with the manager, and the connection with it.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, m_menu, [this](Qt::ApplicationState aState) {
        vcl::guarded([this, aState] { SetActive(aState == Qt::ApplicationActive); });
    });
}

TppToolbarManager::~TppToolbarManager()
{
    // Unsubscribed first, so that no registry change reaches the manager while its windows are
    // being deleted.
    ppComponentRegList()->removeSubscriber(m_subscriber);
    m_subscriber->onChange.clear();
    m_subscriber->free();
    // A window that is already gone reads as null here, and deleting null does nothing.
    for (const auto &[name, window] : std::as_const(m_windowList))
        delete window.data();
    delete m_menu;
}

void TppToolbarManager::SetDocks(TppDock *aTop, TppDock *aBottom, TppDock *aLeft, TppDock *aRight)
{
    // The docks must be stored before anything is created, because the palettes and toolbars are
    // placed on them at once. Palettes come first so that they lead the window list.
    m_docks = {aTop, aBottom, aLeft, aRight};
    CreateComponentPalettes();
    CreateToolWindows();
    RebuildMenus();
}

// Compares without regard to case and returns the first match, or null. Palette names are stored
// without blanks.
QWidget *TppToolbarManager::FindWindow(const QString &aName) const
{
    for (const auto &[name, window] : m_windowList)
        if (name.compare(aName, Qt::CaseInsensitive) == 0)
            return window;
    return nullptr;
}

QStringList TppToolbarManager::WindowNames() const
{
    QStringList names;
    for (const auto &[name, window] : m_windowList)
        names << name;
    return names;
}

void TppToolbarManager::RegisterWindow(const QString &aName, QWidget *aWindow)
{
    // A name already in the list keeps its first window; the new one is not taken, though the
    // menus are still rebuilt.
    if (!FindWindow(aName))
        m_windowList.append({aName, aWindow});
    RebuildMenus();
}

void TppToolbarManager::PlaceToolbar(TppToolbar *aToolbar, TppDock *aDock, int aRow, int aPos)
{
    // A floating toolbar is a top-level window and has to become a child of the frame again before
    // a dock can take it. Changing the parent hides a widget, so its state is read before and
    // restored after. isHidden is used because isVisible is also false while the frame itself is
    // not shown.
    if (aToolbar->isWindow()) {
        const bool visible = !aToolbar->isHidden();
        aToolbar->setParent(m_frame, Qt::Widget);
        aToolbar->setVisible(visible);
    }
    aDock->InsertToolbar(aToolbar, aRow, aPos);
}

void TppToolbarManager::CreateComponentPalettes()
{
    for (TppToolbar *toolbar : std::as_const(m_paletteToolbars)) {
        // Taken off the window list before the delete, so that no entry for a deleted palette
        // remains for the menus or the layout.
        m_windowList.removeIf([toolbar](const auto &entry) { return entry.second == toolbar; });
        delete toolbar;
    }
    m_paletteToolbars.clear();
    // The pressed button belonged to one of the deleted toolbars.
    m_currentButton = nullptr;
    for (const QString &name : std::as_const(m_componentList))
        AddPaletteButton(name);
    // Without any registered component there is still an empty standard palette, since the select
    // button needs a place.
    TppToolbar *first = m_paletteToolbars.isEmpty() ? GetPaletteToolbar(QStringLiteral("Standard Components"))
                                                    : m_paletteToolbars.first();
    auto *select = new TppToolbarButton(first);
    select->setObjectName(QStringLiteral("SelectObject"));
    select->SetGroupIndex(1);
    select->SetAllowAllUp(true);
    select->SetGlyph(ppLoadGlyph(QStringLiteral("PPSELECTOBJECT")));
    select->SetTag(kSelectObjectHint);
    select->setToolTip(ppLoadStr(kSelectObjectHint));
    select->OnClick = [this](TppToolbarButton *aSender) { PaletteButtonClick(aSender); };
    // Read before the select button goes in, so that it names the first component button. Both the
    // select button and the separator are inserted before that action, which gives the order
    // select, separator, components. On an empty bar it is null and the button is appended.
    const QList<QAction *> actions = first->actions();
    QAction *before = actions.isEmpty() ? nullptr : actions.first();
    first->insertWidget(before, select);
    if (!m_componentList.isEmpty())
        first->insertSeparator(before);
    select->SetDown(true);
    m_selectButton = select;
}

// Finds the palette of a page or creates it on the top dock, so callers need not know whether the
// page exists yet.
TppToolbar *TppToolbarManager::GetPaletteToolbar(const QString &aPageName)
{
    if (auto *existing = qobject_cast<TppToolbar *>(FindWindow(ppRemoveSpaces(aPageName))))
        return existing;
    auto *toolbar = new TppToolbar(m_frame);
    toolbar->setObjectName(ppRemoveSpaces(aPageName));
    toolbar->setWindowTitle(ppGetPageCaption(aPageName));
    int pos = 0;
    if (!m_paletteToolbars.isEmpty()) {
        TppToolbar *previous = m_paletteToolbars.last();
        // Starts where the previous palette ends: one at 100 with a preferred width of 240 puts
        // the next at 340.
        pos = m_docks[ppdpTop]->DockPos(previous) + previous->sizeHint().width();
    }
    // The count of palettes is the insertion index, so palettes stay together at the head of the
    // window list, before the toolbars and tool windows. With two palettes the third goes in at
    // index 2. This has to precede the append below, which raises the count.
    m_windowList.insert(m_paletteToolbars.size(), {ppRemoveSpaces(aPageName), toolbar});
    m_paletteToolbars.append(toolbar);
    // Visible from the start, whether or not the window shows already.
    toolbar->setVisible(true);
    PlaceToolbar(toolbar, m_docks[ppdpTop], 0, pos);
    return toolbar;
}

void TppToolbarManager::AddPaletteButton(const QString &aClassName)
{
    // Only names in m_componentList get a button, which is why UpdatePalettes replaces that list
    // before calling here. Names without a registration are passed over.
    TppRegComponent *entry = m_componentList.contains(aClassName, Qt::CaseInsensitive) ? registration(aClassName) : nullptr;
    if (!entry)
        return;
    TppToolbar *toolbar = GetPaletteToolbar(entry->ToolBarName);
    auto *button = new TppToolbarButton(toolbar);
    button->setObjectName(aClassName);
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    button->OnClick = [this](TppToolbarButton *aSender) { PaletteButtonClick(aSender); };
    // Loaded to learn whether the class has a picture of its own; if not, the common PPNOBITMAP
    // glyph is used. Pictures are looked up by the class name in capitals.
    QPixmap glyph = ppLoadBitmap(aClassName.toUpper());
    button->SetGlyph(glyph.isNull() ? ppLoadGlyph(QStringLiteral("PPNOBITMAP")) : ppLoadGlyph(aClassName.toUpper()));
    // A tag above 0 tells SetLanguageIndex to reload the tooltip. Buttons without a hint id keep
    // the tooltip set here when the language changes.
    if (entry->HintIndex > 0)
        button->SetTag(entry->HintIndex);
    QString hint = entry->GetHint();
    // A component without a hint shows its class name instead.
    if (hint.isEmpty() && entry->ComponentClass)
        hint = entry->ComponentClass->name();
    button->setToolTip(hint);
    // Buttons stand in their registered positions; the select button and its separator come first.
    int index = entry->ToolBarPosition + (m_selectButton && m_selectButton->parent() == toolbar ? 2 : 0);
    const QList<QAction *> actions = toolbar->actions();
    // The index chooses between appending and searching; the place itself comes from the scan.
    // Position 2 on the bar with the select button gives index 4, so with five actions there the
    // scan runs.
    if (index < actions.size()) {
        // Later positions already on the bar keep after this one.
        int at = 0;
        // Walks past the select button, the separator and the buttons with an equal or lower
        // position, and stops at the first higher one. With select, separator and positions 0, 1,
        // 3 on the bar, a button for position 2 stops at 4 and lands before position 3.
        for (QAction *a : actions) {
            auto *other = qobject_cast<TppToolbarButton *>(toolbar->widgetForAction(a));
            TppRegComponent *otherEntry = other && other != m_selectButton ? registration(other->objectName()) : nullptr;
            if (otherEntry && otherEntry->ToolBarPosition > entry->ToolBarPosition)
                break;
            ++at;
        }
        toolbar->insertWidget(at < actions.size() ? actions.at(at) : nullptr, button);
    } else {
        toolbar->addWidget(button);
    }
}

void TppToolbarManager::RemovePaletteButton(const QString &aClassName)
{
    for (TppToolbar *toolbar : std::as_const(m_paletteToolbars)) {
        auto *button = toolbar->findChild<TppToolbarButton *>(aClassName, Qt::FindDirectChildrenOnly);
        // The class can be on any palette, so the search goes on until one has it. The select
        // button is not a component and is not removed.
        if (!button || button == m_selectButton)
            continue;
        // The button down goes: the palette returns to selecting rather than creating a class
        // that is no longer offered.
        if (button == m_currentButton) {
            // Cleared before the call, so that PressSelectButton leaves the button about to be
            // deleted alone and just puts the select button down.
            m_currentButton = nullptr;
            PressSelectButton();
        }
        delete button;
        // The select button counts too, so the palette holding it stays even when its last
        // component goes.
        const bool empty = toolbar->findChildren<TppToolbarButton *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
        if (empty) {
            // Changes the list the loop is running over; the return below ends the loop before it
            // takes another step.
            m_paletteToolbars.removeOne(toolbar);
            m_windowList.removeIf([toolbar](const auto &entry) { return entry.second == toolbar; });
            delete toolbar;
        }
        return;
    }
}

void TppToolbarManager::UpdatePalettes(const QStringList &aList)
{
    // The old names are kept for the comparison, and the new list is stored at once because
    // AddPaletteButton checks it.
    const QStringList old = m_componentList;
    m_componentList = aList;
    // Additions come before removals: a page whose last component is replaced by a new one then
    // keeps its toolbar and its place. From A, B to B, C this adds C, then removes A, and leaves B
    // untouched.
    for (const QString &name : aList)
        if (!old.contains(name, Qt::CaseInsensitive))
            AddPaletteButton(name);
    for (const QString &name : old)
        if (!aList.contains(name, Qt::CaseInsensitive))
            RemovePaletteButton(name);
    // Palettes may have appeared or gone, and with them their menu items.
    RebuildMenus();
}

void TppToolbarManager::RegistryChanged() { UpdatePalettes(registryNames()); }

void TppToolbarManager::PaletteButtonClick(TppToolbarButton *aSender)
{
    // The previous button is raised by hand, as it may sit on another palette. The sender is
    // excluded, so a second click on the same button reaches the test further down with its own
    // state intact.
    if (m_currentButton && m_currentButton != aSender && m_currentButton->Down())
        m_currentButton->SetDown(false);
    else if (m_selectButton && m_selectButton != aSender && m_selectButton->Down())
        m_selectButton->SetDown(false);
    if (aSender == m_selectButton) {
        // Put down explicitly, because with AllowAllUp a click on the pressed select button can
        // raise it.
        m_selectButton->SetDown(true);
        m_currentButton = nullptr;
    } else {
        m_currentButton = aSender;
        // A component button raised again by a second click leaves the palette selecting.
        if (!aSender->Down())
            PressSelectButton();
    }
    // Raised after the buttons have settled, so that a handler can read CurrentComponentClass.
    if (OnPaletteChange)
        OnPaletteChange();
}

QString TppToolbarManager::CurrentComponentClass() const
{
    // An empty string means that the palette is selecting. Component buttons carry their class
    // name as object name.
    return m_currentButton && m_currentButton->Down() ? m_currentButton->objectName() : QString();
}

// Sets the buttons without raising OnPaletteChange; that comes from PaletteButtonClick.
void TppToolbarManager::PressSelectButton()
{
    if (m_currentButton)
        m_currentButton->SetDown(false);
    m_currentButton = nullptr;
    if (m_selectButton)
        m_selectButton->SetDown(true);
}

void TppToolbarManager::CreateToolWindows()
{
    for (const WindowRow &row : kWindows) {
        const QString name = QLatin1String(row.name);
        QWidget *window;
        if (row.toolWindow) {
            TppToolWindow *tool = name == QLatin1String("ReportOutline") ? ppCreateReportTreeWindow(m_frame)
                                                                          : ppCreateDataTreeWindow(m_frame);
            tool->setObjectName(name);
            // Joins the left dock first and is floated after, so the window belongs to the frame
            // before it leaves its side.
            m_docks[ppdpLeft]->AddToolWindow(tool);
            // Hidden before it floats: a floating window that is not hidden shows at once, on its
            // own, before the designer it belongs to.
            tool->hide();
            tool->setFloating(true);
            m_toolWindows.append(tool);
            window = tool;
        } else {
            TppToolbar *toolbar = makeToolbar(name, m_frame);
            toolbar->setObjectName(name);
            // Set before the toolbar is placed, so that a bar that starts hidden goes into its row
            // hidden.
            toolbar->setVisible(row.visible);
            PlaceToolbar(toolbar, m_docks[ppdpTop], row.row, 0);
            m_toolbars.append(toolbar);
            window = toolbar;
        }
        // Appended, not inserted, to keep the head of the list free for palettes that
        // GetPaletteToolbar adds later.
        m_windowList.append({name, window});
    }
    RebuildMenus();
}

void TppToolbarManager::RebuildMenus()
{
    // Menus deleted elsewhere drop out here. Those left are known to BuildMenu, so it appends
    // nothing to the list while the loop below runs over it.
    m_menus.removeIf([](const QPointer<QMenu> &m) { return !m; });
    for (const QPointer<QMenu> &menu : std::as_const(m_menus))
        if (menu != m_menu)
            BuildMenu(menu);
    BuildMenu(m_menu);
}

void TppToolbarManager::BuildMenu(QMenu *aMenu)
{
    // The first call for a menu records it and connects its aboutToShow. Later calls skip this;
    // otherwise MenuPopup would run once more per rebuild at each opening.
    if (!m_menus.contains(aMenu)) {
        m_menus.append(aMenu);
        QObject::connect(aMenu, &QMenu::aboutToShow, aMenu, [this, aMenu] { vcl::guarded([this, aMenu] { MenuPopup(aMenu); }); });
    }
    // Clearing deletes the actions the menu owns, and their connections go with them, so a rebuild
    // leaves no old handlers behind.
    aMenu->clear();
    for (const auto &[name, window] : std::as_const(m_windowList)) {
        if (!window)
            continue;
        QAction *item = aMenu->addAction(window->windowTitle());
        // The list name, not the caption, is what MenuPopup uses to find the window again.
        item->setObjectName(name);
        item->setCheckable(true);
        // The item can outlive its window until the next rebuild, so the handler holds a guarded
        // pointer and does nothing once it is null.
        QPointer<QWidget> target = window;
        QObject::connect(item, &QAction::triggered, aMenu, [target] {
            vcl::guarded([target] {
                if (target)
                    target->setVisible(target->isHidden());
            });
        });
    }
}

// Check marks follow the windows at each opening, because windows are also shown and hidden
// without the menu.
void TppToolbarManager::MenuPopup(QMenu *aMenu)
{
    for (QAction *item : aMenu->actions())
        if (QWidget *window = FindWindow(item->objectName()))
            item->setChecked(!window->isHidden());
}

void TppToolbarManager::SetLanguageIndex(int aIndex)
{
    m_languageIndex = aIndex;
    for (TppToolWindow *window : std::as_const(m_toolWindows))
        window->SetLanguageIndex(aIndex);
    for (TppToolbar *toolbar : std::as_const(m_toolbars))
        toolbar->SetLanguageIndex(aIndex);
    // Palette tooltips are reloaded here from the button tags; unlike the tool windows and
    // designer toolbars, the palettes get no SetLanguageIndex call.
    for (TppToolbar *toolbar : std::as_const(m_paletteToolbars)) {
        for (TppToolbarButton *button : toolbar->findChildren<TppToolbarButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (button->Tag() > 0)
                button->setToolTip(ppLoadStr(button->Tag()));
    }
    // The captions come from the page names, which the window list keeps without blanks.
    for (const QString &name : registryNames())
        if (TppRegComponent *entry = registration(name))
            if (auto *toolbar = qobject_cast<TppToolbar *>(FindWindow(ppRemoveSpaces(entry->ToolBarName))))
                toolbar->setWindowTitle(ppGetPageCaption(entry->ToolBarName));
    // Comes last, as the menu items copy the window titles changed above.
    RebuildMenus();
}

bool TppToolbarManager::IsFloating(const QWidget *aWindow)
{
    // A dock widget reports its own floating state; a toolbar counts as floating once it is a
    // top-level window.
    if (auto *dock = qobject_cast<const QDockWidget *>(aWindow))
        return dock->isFloating();
    return aWindow->isWindow();
}

// Gathers what floats and shows at the moment. Colour palettes torn off the buttons of the Format
// and Draw toolbars are not in the window list, so they are reached through their buttons.
QList<QWidget *> TppToolbarManager::CollectFloatingWindows() const
{
    QList<QWidget *> result;
    for (const auto &[name, window] : m_windowList)
        if (window && IsFloating(window) && !window->isHidden())
            result << window;
    for (const char *name : {"Format", "Draw"})
        if (QWidget *bar = FindWindow(QLatin1String(name)))
            for (TppColorButton *button : bar->findChildren<TppColorButton *>())
                if (TppColorPalette *palette = button->ColorPalette())
                    if (TppFloatWindow *floatWindow = palette->FloatWindow(); floatWindow && !floatWindow->isHidden())
                        result << floatWindow;
    return result;
}

void TppToolbarManager::HideFloatingWindows()
{
    // Windows already hidden because another program is active come back with the designer too,
    // and so do those still waiting to show when the designer hides again at once.
    m_floatingWindows << std::exchange(m_inactiveWindows, {});
    // The collected list is complete before the first window is hidden, so hiding during the loop
    // skips none.
    for (QWidget *window : CollectFloatingWindows()) {
        // Keeps a window from being listed twice and shown twice later.
        if (!m_floatingWindows.contains(window))
            m_floatingWindows << window;
        window->hide();
    }
}

void TppToolbarManager::ShowFloatingWindows()
{
    // Each comes to the front as well: one that stayed shown would otherwise lie behind the
    // designer that was just put on top.
    for (const QPointer<QWidget> &window : std::exchange(m_floatingWindows, {}))
        if (window) {
            // The waiting list was emptied before the loop, so a window hidden again meanwhile is
            // recorded in a fresh list.
            window->show();
            window->raise();
        }
}

// Tells whether the user has the window open, even if it is hidden for now because of the page,
// the designer or another program being active. WriteWindowLayout stores this answer; with
// isHidden alone, saving at such a moment would lose the window at the next start.
bool TppToolbarManager::KeptShown(const QWidget *aWindow) const
{
    auto listed = [aWindow](const QList<QPointer<QWidget>> &aList) {
        return std::any_of(aList.begin(), aList.end(), [aWindow](const QPointer<QWidget> &w) { return w == aWindow; });
    };
    return !aWindow->isHidden() || listed(m_pageHiddenWindows) || listed(m_floatingWindows) || listed(m_inactiveWindows);
}

void TppToolbarManager::PlaceShownToolWindow(QWidget *aWindow)
{
    // A default place is used once: it is taken out here, so later showings leave the window where
    // the user moved it.
    const auto found = m_defaultPlaces.constFind(aWindow);
    if (found == m_defaultPlaces.constEnd())
        return;
    const QPoint place = *found;
    m_defaultPlaces.erase(found);
    // The dock widget takes its floating place while it is first shown: it is put there after.
    QPointer<QWidget> window(aWindow);
    // A delay of zero runs the move when control is back in the event loop, after the show. The
    // timer is bound to the window and lapses if that is deleted; the window may also have been
    // docked by then, hence the floating test.
    QTimer::singleShot(0, aWindow, [window, place] {
        if (window && IsFloating(window))
            window->move(place);
    });
}

// Takes docked and floating windows alike. Those already hidden are not recorded, so
// ShowToolWindows does not open what the user had closed.
void TppToolbarManager::HideToolWindows()
{
    for (const auto &[name, window] : m_windowList)
        if (window && !window->isHidden() && !m_pageHiddenWindows.contains(window)) {
            m_pageHiddenWindows << window;
            window->hide();
        }
}

void TppToolbarManager::ShowToolWindows()
{
    for (const QPointer<QWidget> &window : std::exchange(m_pageHiddenWindows, {}))
        if (window)
            window->show();
}

void TppToolbarManager::SetActive(bool aActive)
{
    if (!aActive) {
        // Windows already hidden are not collected, so a repeated inactive signal adds no second
        // entry.
        for (QWidget *window : CollectFloatingWindows()) {
            m_inactiveWindows << window;
            window->hide();
        }
        return;
    }
    // Emptied whether the windows are shown now or handed on, so each activation starts with a
    // clean list.
    const QList<QPointer<QWidget>> windows = std::exchange(m_inactiveWindows, {});
    // A designer closed meanwhile shows them when it shows again, not now.
    if (!m_frame->isVisible()) {
        // From here ShowFloatingWindows brings them back.
        m_floatingWindows << windows;
        return;
    }
    for (const QPointer<QWidget> &window : windows)
        if (window)
            window->show();
}

QList<QRect> TppToolbarManager::WorkAreas() const
{
    // A list set on the manager takes the place of the real screens; otherwise the areas are the
    // screens without task bars and the like.
    if (!m_workAreas.isEmpty())
        return m_workAreas;
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

void TppToolbarManager::FloatWindow(QWidget *aWindow, const QPoint &aPos)
{
    // Read first, because changing the window flags of a toolbar hides it; the last line puts the
    // state back.
    const bool visible = !aWindow->isHidden();
    // A widget that is neither a dock widget nor already a window is cast to TppToolbar unchecked,
    // so callers must pass nothing else.
    if (auto *dock = qobject_cast<QDockWidget *>(aWindow)) {
        dock->setFloating(true);
    } else if (!aWindow->isWindow()) {
        // The toolbar floats as one the user dragged off its dock: it stays an item of the main
        // window's toolbar layout, so that the window's own dragging can dock it again. Taken out
        // of the layout it would float for good (the window would find no place to put it back).
        auto *toolbar = static_cast<TppToolbar *>(aWindow);
        toolbar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        // Paired controls belong to the side docks; PlaceWindow turns them on there.
        if (auto *format = qobject_cast<TppFormatToolbar *>(toolbar))
            format->ShowControlPairs(false);
    }
    // A place saved on a larger screen, or at a smaller display scale, is brought onto the screen
    // whole: a toolbar half off it cannot be reached by its handle.
    const QRect place = ppFitOnScreens(QRect(aPos, aWindow->size()), WorkAreas());
    aWindow->move(place.topLeft());
    if (place.size() != aWindow->size())
        aWindow->resize(place.size());
    aWindow->setVisible(visible);
}

void TppToolbarManager::ReadWindowLayout(TppIniStorage &aStorage, const QString &aName, QWidget *aWindow)
{
    // A section that is missing or has another revision leaves the window as it is, place and
    // visibility included.
    if (aStorage.ReadInteger(aName, QStringLiteral("Rev"), 0) != 2)
        return;
    // Without a stored value the present state stands.
    const bool visible = aStorage.ReadInteger(aName, QStringLiteral("Visible"), aWindow->isHidden() ? 0 : 1) != 0;
    // While the designer is not on the screen a floating window read as shown waits for it
    // (ShowFloatingWindows): shown now it would stand alone on the screen, and lie behind the
    // designer once that opens.
    const bool designerShows = m_frame->window()->isVisible();
    // Drops an entry from an earlier read or hide, so that the visibility read now decides whether
    // the window waits.
    m_floatingWindows.removeAll(aWindow);
    // Set before placing, because FloatWindow and PlaceToolbar keep whatever state they find. With
    // the designer off the screen the window is thus placed hidden.
    aWindow->setVisible(visible && designerShows);
    PlaceWindow(aStorage, aName, aWindow);
    if (visible && !designerShows) {
        // A docked window can be marked as shown right away: as a child it appears together with
        // the frame.
        if (IsFloating(aWindow))
            m_floatingWindows << aWindow;
        else
            aWindow->show();
    }
}

void TppToolbarManager::PlaceWindow(TppIniStorage &aStorage, const QString &aName, QWidget *aWindow)
{
    const QString dockedTo = aStorage.ReadString(aName, QStringLiteral("DockedTo"), QString());
    // Without a stored place the window stays where it is, though its visibility has been applied.
    if (dockedTo.isEmpty())
        return;
    auto *toolbar = qobject_cast<TppToolbar *>(aWindow);
    // A plus sign marks a floating window; other values are compared with the dock names.
    if (dockedTo == QLatin1String("+")) {
        const QPoint pos(aStorage.ReadInteger(aName, QStringLiteral("FloatLeft"), 0),
                         aStorage.ReadInteger(aName, QStringLiteral("FloatTop"), 0));
        FloatWindow(aWindow, pos);
        if (!toolbar) {
            // Sizes are stored for windows other than toolbars. The read-back below is needed
            // because FloatWindow fitted the window with its old size, and a minimum size may have
            // made it larger than asked.
            const int width = aStorage.ReadInteger(aName, QStringLiteral("ClientWidth"), aWindow->width());
            const int height = aStorage.ReadInteger(aName, QStringLiteral("ClientHeight"), aWindow->height());
            // Fitted onto the screen with its stored size (or the least it takes).
            aWindow->resize(width, height);
            const QRect place = ppFitOnScreens(QRect(aWindow->pos(), aWindow->size()), WorkAreas());
            aWindow->resize(place.size());
            aWindow->move(place.topLeft());
        }
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // A name that matches no dock, or a dock that was not supplied, leaves the window
        // unplaced.
        if (dockedTo != QLatin1String(DockNames()[i]) || !m_docks[i])
            continue;
        if (toolbar) {
            TppDock *dock = m_docks[i];
            // The present row and position serve as defaults, with negative results raised to 0.
            const int row = aStorage.ReadInteger(aName, QStringLiteral("DockRow"), std::max(0, dock->DockRow(toolbar)));
            const int pos = aStorage.ReadInteger(aName, QStringLiteral("DockPos"), std::max(0, dock->DockPos(toolbar)));
            PlaceToolbar(toolbar, dock, row, pos);
            if (auto *format = qobject_cast<TppFormatToolbar *>(toolbar))
                format->ShowControlPairs(i == ppdpLeft || i == ppdpRight);
        } else if (auto *tool = qobject_cast<TppToolWindow *>(aWindow)) {
            // Docked only if the dock accepts the tool window; otherwise it keeps its floating
            // state.
            if (m_docks[i]->AddToolWindow(tool))
                tool->setFloating(false);
        }
        return;
    }
}

void TppToolbarManager::WriteWindowLayout(TppIniStorage &aStorage, const QString &aName, QWidget *aWindow)
{
    // Stays a plus sign when the window floats, the value PlaceWindow looks for.
    QString dockedTo = QStringLiteral("+");
    int row = 0;
    int pos = 0;
    auto *toolbar = qobject_cast<TppToolbar *>(aWindow);
    if (!IsFloating(aWindow)) {
        std::optional<TppDockPosition> side;
        if (toolbar) {
            side = toolbar->DockedTo();
        } else if (auto *dock = qobject_cast<QDockWidget *>(aWindow)) {
            // A dock widget has a savable place on the left or right side; any other area leaves
            // side empty and leads to the exception.
            const Qt::DockWidgetArea area = m_frame->dockWidgetArea(dock);
            if (area == Qt::LeftDockWidgetArea)
                side = ppdpLeft;
            else if (area == Qt::RightDockWidgetArea)
                side = ppdpRight;
        }
        // Checked before the first write, so a window without a usable dock leaves its earlier
        // section untouched.
        if (!side || !m_docks[*side])
            throw vcl::Exception(QStringLiteral("Cannot save tool window's position because DockedTo's Name property not set"));
        dockedTo = QLatin1String(DockNames()[*side]);
        if (toolbar) {
            row = std::max(0, m_docks[*side]->DockRow(toolbar));
            pos = std::max(0, m_docks[*side]->DockPos(toolbar));
        }
    }
    // ReadWindowLayout accepts exactly this revision, so both places must change together.
    aStorage.WriteInteger(aName, QStringLiteral("Rev"), 2);
    aStorage.WriteInteger(aName, QStringLiteral("Visible"), KeptShown(aWindow) ? 1 : 0);
    aStorage.WriteString(aName, QStringLiteral("DockedTo"), dockedTo);
    aStorage.WriteInteger(aName, QStringLiteral("DockRow"), row);
    aStorage.WriteInteger(aName, QStringLiteral("DockPos"), pos);
    // Docked windows store 0, as their position inside the frame is of no use for floating.
    aStorage.WriteInteger(aName, QStringLiteral("FloatLeft"), IsFloating(aWindow) ? aWindow->x() : 0);
    aStorage.WriteInteger(aName, QStringLiteral("FloatTop"), IsFloating(aWindow) ? aWindow->y() : 0);
    if (toolbar) {
        aStorage.WriteInteger(aName, QStringLiteral("FloatRightX"), 0);
    } else {
        aStorage.WriteInteger(aName, QStringLiteral("ClientWidth"), aWindow->width());
        aStorage.WriteInteger(aName, QStringLiteral("ClientHeight"), aWindow->height());
    }
}

void TppToolbarManager::LoadLayout(TppIniStorage &aStorage)
{
    // Tool windows without a stored place float at the designer's left edge below its toolbars
    // (the report outline) and at its right edge (the data tree), so that neither hides the other.
    const QRect designer = m_frame->window()->geometry();
    for (TppToolWindow *window : std::as_const(m_toolWindows)) {
        // Docked windows and those with a stored layout need no default place.
        if (!IsFloating(window) || aStorage.ReadInteger(window->objectName(), QStringLiteral("Rev"), 0) == 2)
            continue;
        const bool atRight = window->objectName() == QLatin1String("DataTree");
        // With a designer from 100 to 1099 and a data tree 200 wide, the tree starts at 1099 - 200
        // - 3 = 896 and the outline at 103, both 107 below the top.
        const QPoint pos(atRight ? designer.right() - window->width() - 3 : designer.left() + 3, designer.top() + 107);
        const QPoint place = ppKeepOnScreens(QRect(pos, window->size()), WorkAreas());
        window->move(place);
        // Remembered as well as moved to, because the first showing can change the position;
        // PlaceShownToolWindow then applies it again.
        m_defaultPlaces.insert(window, place);
    }
    // Runs over a copy, so a change of the window list during the reading does not disturb the
    // loop.
    for (const auto &[name, window] : QList(m_windowList))
        if (window) {
            // A stored layout replaces a default place kept from an earlier load.
            if (aStorage.ReadInteger(name, QStringLiteral("Rev"), 0) == 2)
                m_defaultPlaces.remove(window);
            ReadWindowLayout(aStorage, name, window);
        }
    // Arranged after all toolbars have their rows and positions, since a dock needs the whole set
    // to lay them out.
    for (TppDock *dock : m_docks)
        if (dock)
            dock->Arrange();
    // Every floating window that shows waits for the designer as those read so do (ReadWindowLayout).
    if (!m_frame->window()->isVisible())
        for (QWidget *window : CollectFloatingWindows()) {
            // Windows queued by ReadWindowLayout are hidden and so not collected here; none is
            // listed twice.
            m_floatingWindows << window;
            window->hide();
        }
    for (TppToolWindow *window : std::as_const(m_toolWindows))
        window->LoadSettings(&aStorage);
    // Colour and clear flag have separate keys, and each falls back to its own default when
    // missing. A toolbar without the button is skipped.
    auto readColor = [&aStorage](TppColorButton *aButton, const QString &aSection, const char *aColorKey, const char *aClearKey,
                                 vcl::TColor aColor, bool aClear) {
        if (!aButton)
            return;
        aButton->SetColor(vcl::TColor(aStorage.ReadInteger(aSection, QLatin1String(aColorKey), aColor)),
                          aStorage.ReadBool(aSection, QLatin1String(aClearKey), aClear));
    };
    if (auto *format = Find<TppFormatToolbar>("Format")) {
        // Text starts in the window text colour, while the highlight starts as clear.
        readColor(format->FontColorButton(), QStringLiteral("Format"), "FontColor", "FontIsClear", vcl::clWindowText, false);
        readColor(format->HighlightColorButton(), QStringLiteral("Format"), "HighlightColor", "HighlightIsClear", vcl::TColor(16777215), true);
    }
    if (auto *draw = Find<TppDrawToolbar>("Draw")) {
        readColor(draw->LineColorButton(), QStringLiteral("Draw"), "LineColor", "LineIsClear", vcl::clWindowText, false);
        readColor(draw->FillColorButton(), QStringLiteral("Draw"), "FillColor", "FillIsClear", vcl::TColor(16777215), true);
    }
}

void TppToolbarManager::SaveLayout(TppIniStorage &aStorage)
{
    // Entries whose window is gone are skipped; their old sections in the settings stay as they
    // were.
    for (const auto &[name, window] : std::as_const(m_windowList))
        if (window)
            WriteWindowLayout(aStorage, name, window);
    for (TppToolWindow *window : std::as_const(m_toolWindows))
        window->SaveSettings(&aStorage);
    // Writes the pair that readColor reads in LoadLayout. Sections and keys must be the same in
    // both, or a saved colour falls back to its default.
    auto writeColor = [&aStorage](TppColorButton *aButton, const QString &aSection, const char *aColorKey, const char *aClearKey) {
        vcl::TColor color;
        bool clear;
        aButton->GetColor(color, clear);
        aStorage.WriteInteger(aSection, QLatin1String(aColorKey), color);
        aStorage.WriteBool(aSection, QLatin1String(aClearKey), clear);
    };
    if (auto *format = Find<TppFormatToolbar>("Format")) {
        writeColor(format->FontColorButton(), QStringLiteral("Format"), "FontColor", "FontIsClear");
        writeColor(format->HighlightColorButton(), QStringLiteral("Format"), "HighlightColor", "HighlightIsClear");
    }
    if (auto *draw = Find<TppDrawToolbar>("Draw")) {
        writeColor(draw->LineColorButton(), QStringLiteral("Draw"), "LineColor", "LineIsClear");
        writeColor(draw->FillColorButton(), QStringLiteral("Draw"), "FillColor", "FillIsClear");
    }
}
