// designer/ppTBMgr.h
#pragma once
#include "designer/ppDsgnToolbars.h"

#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <array>

class TppComponent;
class TppDesignerWindow;
class TppIniStorage;
class TppRegListSubscriber;

// ---- Designer preferences (pure rules) -----------------------------------------------------------

/// The designer window's size and place before any stored one: 790 × 600 on a 1024 × 768 screen,
/// scaled by the screen's width and height on any other, centred.
QRect ppDesignerDefaultBounds(const QSize &aScreen);
/// A grid distance read from the settings: 0 gives 8; others are kept inside the grid dialog's
/// 2..128 (a negative or huge one would make the grid painter and snapping misbehave).
int ppClampGridSpace(int aValue);

// ---- The toolbar manager -----------------------------------------------------------------------

/// Creates, places, persists and translates the Design page's toolbars and tool windows: one
/// palette toolbar per palette page of the component registry (following its changes), the seven
/// designer toolbars and the report outline and data tree windows. Its menu lists every window to
/// show or hide; one component button is down across all palettes.
class TppToolbarManager
{
public:
    /// The dock names stored as DockedTo, by TppDockPosition.
    static const std::array<const char *, 4> &DockNames();

    explicit TppToolbarManager(QMainWindow *aFrame);
    ~TppToolbarManager();
    TppToolbarManager(const TppToolbarManager &) = delete;
    TppToolbarManager &operator=(const TppToolbarManager &) = delete;

    /// Makes the palettes, the toolbars and tool windows on the docks, and the menu.
    void SetDocks(TppDock *aTop, TppDock *aBottom, TppDock *aLeft, TppDock *aRight);
    TppDock *Dock(TppDockPosition aPosition) const { return m_docks[aPosition]; }

    /// The window of that name (case ignored); null when none.
    QWidget *FindWindow(const QString &aName) const;
    template <class T>
    T *Find(const char *aName) const { return qobject_cast<T *>(FindWindow(QLatin1String(aName))); }
    /// Every managed window's name in menu order.
    QStringList WindowNames() const;
    const QList<TppToolbar *> &PaletteToolbars() const { return m_paletteToolbars; }

    /// The class names the palettes show; UpdatePalettes changes them (and the buttons).
    const QStringList &ComponentList() const { return m_componentList; }
    void UpdatePalettes(const QStringList &aList);
    /// The registry changed: the palettes follow its list.
    void RegistryChanged();
    TppToolbarButton *CurrentButton() const { return m_currentButton; }
    TppToolbarButton *SelectButton() const { return m_selectButton; }
    /// One palette button down across the palettes (the select button, or a component button).
    void PaletteButtonClick(TppToolbarButton *aSender);
    /// The component class whose button is down; empty when the select button is.
    QString CurrentComponentClass() const;
    /// Presses the select button (a component was made, the palette goes back to selecting).
    void PressSelectButton();
    /// Run after a palette button was clicked.
    std::function<void()> OnPaletteChange;

    /// The menu of windows (the docks' popup and View | Toolbars).
    QMenu *ToolbarMenu() const { return m_menu; }
    /// Fills aMenu with one checkable item per window in WindowList order.
    void BuildMenu(QMenu *aMenu);
    /// Ticks the items of aMenu of the windows that show.
    void MenuPopup(QMenu *aMenu);

    void SetLanguageIndex(int aIndex);
    int LanguageIndex() const { return m_languageIndex; }

    /// Floating windows hidden with the designer and shown again with it, in front of it: the
    /// designer shows them once it is itself on the screen.
    QList<QWidget *> CollectFloatingWindows() const;
    void HideFloatingWindows();
    void ShowFloatingWindows();
    /// Whether the user keeps aWindow shown: it shows, or it is hidden only with the designer, its
    /// Design page or while another program is active (and is stored as shown).
    bool KeptShown(const QWidget *aWindow) const;
    /// The Design page is left (Hide): every toolbar and tool window that shows hides, as the
    /// page they belong to does; coming back (Show) shows them again.
    void HideToolWindows();
    void ShowToolWindows();
    /// A tool window that shows for the first time without a stored place goes to its default
    /// place beside the designer (LoadLayout chose it).
    void PlaceShownToolWindow(QWidget *aWindow);
    /// Another program became active (false): the floating windows hide; ours again (true): the
    /// ones hidden then show, once the designer shows. Follows the application's state by itself.
    void SetActive(bool aActive);

    /// The layout keys of every window and the colour keys of Format and Draw.
    void LoadLayout(TppIniStorage &aStorage);
    void SaveLayout(TppIniStorage &aStorage);
    /// Whether a window floats, its dock otherwise.
    static bool IsFloating(const QWidget *aWindow);
    /// The screens' work areas a floating window is kept on (the available geometries unless set).
    QList<QRect> WorkAreas() const;
    void SetWorkAreas(const QList<QRect> &aAreas) { m_workAreas = aAreas; }

private:
    void CreateComponentPalettes();
    void CreateToolWindows();
    void RegisterWindow(const QString &aName, QWidget *aWindow);
    TppToolbar *GetPaletteToolbar(const QString &aPageName);
    void AddPaletteButton(const QString &aClassName);
    void RemovePaletteButton(const QString &aClassName);
    void PlaceToolbar(TppToolbar *aToolbar, TppDock *aDock, int aRow, int aPos);
    void FloatWindow(QWidget *aWindow, const QPoint &aPos);
    void ReadWindowLayout(TppIniStorage &aStorage, const QString &aName, QWidget *aWindow);
    void PlaceWindow(TppIniStorage &aStorage, const QString &aName, QWidget *aWindow);
    void WriteWindowLayout(TppIniStorage &aStorage, const QString &aName, QWidget *aWindow);
    void RebuildMenus();

    QMainWindow *m_frame;
    std::array<TppDock *, 4> m_docks{};
    QStringList m_componentList;
    QList<std::pair<QString, QPointer<QWidget>>> m_windowList;
    QList<TppToolbar *> m_paletteToolbars;
    QList<TppToolbar *> m_toolbars;
    QList<TppToolWindow *> m_toolWindows;
    QList<QPointer<QWidget>> m_floatingWindows;
    QList<QPointer<QWidget>> m_inactiveWindows; // hidden while another program is active
    QList<QPointer<QWidget>> m_pageHiddenWindows; // hidden while the Preview page shows
    QHash<QWidget *, QPoint> m_defaultPlaces;      // tool windows not yet shown, without a stored place
    QList<QPointer<QMenu>> m_menus;
    QMenu *m_menu;
    QList<QRect> m_workAreas;
    int m_languageIndex = 0;
    QPointer<TppToolbarButton> m_currentButton;
    QPointer<TppToolbarButton> m_selectButton;
    TppRegListSubscriber *m_subscriber = nullptr;
};

/// Palette toolbars' captions: UI texts 464, 465, 466 for the three pages, else the page name.
QString ppGetPageCaption(const QString &aPageName);
QString ppRemoveSpaces(const QString &aText);

// ---- The designer window's toolbars -------------------------------------------------------------

/// The editor kinds of the Edit toolbar (the component class table's DefaultPropEditType).
enum TppPropEditType { peLiveText, peText, peDataField, peDataPipeline, peValueList };

/// What the toolbars show for a selection (UpdateToolbars): which buttons are enabled and down,
/// and the Edit toolbar's editor.
struct TppToolbarState
{
    bool fontColor = false;      // font and highlight colour buttons
    bool justify = false;        // the full-justify button
    bool fillColor = false;
    bool lineColor = false;
    bool lineThickness = false;
    bool lineStyle = false;
    TppEditControl editControl = TppEditControl::None;
};

/// The designer window's docks, toolbar manager and the commands behind the toolbars: the wiring
/// of every toolbar control, the toolbar state from the selection and the Edit toolbar's editing.
class TppDesignerToolbars
{
public:
    explicit TppDesignerToolbars(TppDesignerWindow *aWindow);
    ~TppDesignerToolbars();

    TppToolbarManager *Manager() const { return m_manager.get(); }
    TppFormatToolbar *Format() const;
    TppEditToolbar *Edit() const;
    TppDrawToolbar *Draw() const;

    /// The state the selection gives the toolbars (pure: the tests' table).
    static TppToolbarState StateFor(const QList<TppComponent *> &aSelection);
    /// Shows the selection's values on the toolbars.
    void UpdateToolbars();
    /// The Edit toolbar's pending text goes to the component before the selection changes.
    void CommitPendingEdit();

    // The toolbar commands.
    void ApplyColor(vcl::TColor aColor, bool aIsClear, bool aWithFontColor, bool aAsFont);
    void SetDefaultFontName(const vcl::Font &aFont);
    /// False (and the box shows the default size again) for text that is not a whole number above 0.
    bool SetDefaultFontSize(const QString &aText);
    void ToggleFontStyle(vcl::TFontStyle aStyle, bool aDown);
    void ApplyTextAlignment(TppTextAlignment aAlignment);
    const vcl::Font &DefaultFont() const { return *m_defaultFont; }
    /// The same font, to be copied from (new components take it whole).
    vcl::Font *DefaultFontObject() const { return m_defaultFont; }
    TppTextAlignment DefaultTextAlignment() const { return m_defaultAlignment; }

    // The Edit toolbar.
    void EditBoxEnter();
    void EditBoxExit();
    void EditBoxReturn();
    void EditBoxChange();
    void ValueComboChange();
    void PipelineComboChange();

    void LoadSettings(TppIniStorage &aStorage);
    void SaveSettings(TppIniStorage &aStorage);

private:
    void wire();
    QList<TppComponent *> selection() const;
    TppComponent *single() const;
    void commitText(TppComponent *aComponent);
    void fillFieldList(TppComponent *aComponent);

    TppDesignerWindow *m_window;
    std::array<TppDock *, 4> m_docks{};
    std::unique_ptr<TppToolbarManager> m_manager;
    vcl::Font *m_defaultFont;
    TppTextAlignment m_defaultAlignment = taLeftJustified;
    QString m_editText;
};
