// designer/ppToolWn.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"

#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>
#include <optional>

// The designer's toolbar layer: docks on the four sides of a main window, toolbars that dock and
// float, tool windows, toolbar buttons with drop-down panels that tear off into floating windows,
// and the palettes that drop down from the Draw and Format toolbars (colours, line styles, line
// thicknesses). The widgets are Qt widgets; the report objects they act on are reached through the
// callbacks the designer sets.

class QLabel;
class QMainWindow;
class TppCustomPrinter;
class TppFontList;
class TppIniStorage;
namespace vcl { class CustomIniFile; }
class TppDropDownPanel;
class TppToolbar;
class TppToolbarButton;
class TppToolWindow;

// ---- Pure rules ---------------------------------------------------------------------------------

/// The sides of the designer that toolbars and tool windows dock on.
enum TppDockPosition { ppdpTop, ppdpBottom, ppdpLeft, ppdpRight };
/// Where a drop-down panel opens beside its button: away from the edge its toolbar docks on.
enum class TppDropDownSide { Below, Above, Right, Left };

/// The side a drop-down opens on for a toolbar docked at `aDock`; below for a floating toolbar or a
/// button outside any toolbar (no dock).
TppDropDownSide ppDropDownSide(std::optional<TppDockPosition> aDock);
/// Where a panel of `aPanel` opens for the button at `aButton` (screen coordinates) on the screen
/// `aScreen`: on `aSide`, flipped above when it would reach within 10 pixels of the screen's bottom
/// edge, flipped to the left when it would reach within 10 pixels of its right edge, then kept on
/// that screen (its top at the screen's top when it fits neither below nor above). Screens left of
/// or above the primary one have negative coordinates; they are kept, not clamped to 0.
QPoint ppDropDownPosition(const QRect &aScreen, const QRect &aButton, TppDropDownSide aSide, const QSize &aPanel);
/// Whether a press at `aX` in a split button `aWidth` wide hits its arrow part (the rightmost 11
/// pixels) rather than the button.
bool ppIsOverDropDownArrow(int aWidth, int aX);
/// Whether the cursor, leaving a button, has reached its open panel `aPanel` (screen coordinates,
/// grown by 2 pixels on every side so that the gap between button and panel does not count).
bool ppCursorReachesPanel(const QRect &aPanel, const QPoint &aCursor);
/// A floating window's top left: kept when any part of `aWindow` lies on one of `aScreens`, else
/// brought onto the first screen (the primary one) at its top left corner. Nothing to do without screens.
QPoint ppKeepOnScreens(const QRect &aWindow, const QList<QRect> &aScreens);
/// A window's restored rectangle made to fit the screens' available areas `aScreens` (the first is
/// the primary one): kept when it lies wholly on them; otherwise moved, and shrunk to the screen
/// where it does not fit, onto the screen it overlaps most, or the primary one when it overlaps
/// none. A place saved on a larger screen, or at a smaller display scale, so never leaves a part
/// of the window (its status bar, its title) where the user cannot reach it. Nothing to do
/// without screens.
QRect ppFitOnScreens(const QRect &aWindow, const QList<QRect> &aScreens);
/// The available areas of the screens, the primary one first.
QList<QRect> ppScreenWorkAreas();
/// Fits a top-level window with its frame (as far as the window system has told its size) onto
/// the screens' available areas, as ppFitOnScreens says.
void ppFitWindowOnScreens(QWidget *aWindow);
/// The height of the colour palette's wide buttons for a reference font of `aPointSize` points on a
/// screen of `aPixelsPerInch`: 23 pixels scaled by the font's pixel size over 11 (23 at 8 points
/// and 96 pixels per inch, 27 at 120).
int ppPaletteButtonHeight(double aPointSize, int aPixelsPerInch);

// ---- Timers -------------------------------------------------------------------------------------

/// A message-loop timer as the toolbar layer uses them: disabled until enabled, OnTimer run inside
/// vcl::guarded every Interval milliseconds while enabled. Made through a replaceable factory so
/// that tests fire the auto-close and free timers without waiting.
class TppTimer
{
public:
    using Factory = std::function<std::unique_ptr<TppTimer>()>;

    virtual ~TppTimer() = default;
    /// A new disabled timer of `aInterval` milliseconds calling `aOnTimer`.
    static std::unique_ptr<TppTimer> create(int aInterval, std::function<void()> aOnTimer);
    /// Replaces the factory (tests); null restores the real timers.
    static void setFactory(Factory aFactory);

    int Interval() const { return m_interval; }
    virtual void SetInterval(int aInterval) { m_interval = aInterval; }
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool aValue) = 0;

    std::function<void()> OnTimer;

protected:
    int m_interval = 1000;
};

// ---- Docks, toolbars, tool windows --------------------------------------------------------------

/// One side of a main window that toolbars dock on in rows. Toolbars are placed by their DockRow
/// (rows from the window's edge inwards) and DockPos (pixels along the row); the window's own
/// layout packs them, and DockRow and DockPos read back where they ended up. Tool windows dock on
/// the left and right docks only; the window keeps a splitter beside them and widens them with
/// the dock, whether the dock was made in code or read from a stored layout.
class TppDock
{
public:
    TppDock(QMainWindow *aWindow, TppDockPosition aPosition);
    TppDockPosition Position() const { return m_position; }
    QMainWindow *Window() const { return m_window; }

    /// Docks `aToolbar` here at the row and position asked for and arranges the dock.
    void InsertToolbar(TppToolbar *aToolbar, int aDockRow, int aDockPos);
    /// Docks `aToolWindow` here (left and right docks only; false on the others).
    bool AddToolWindow(TppToolWindow *aToolWindow);
    /// Lays the docked toolbars out again by the rows and positions last asked for.
    void Arrange();
    /// The toolbars docked here, in row order, then along the row.
    QList<TppToolbar *> Toolbars() const;
    /// Where `aToolbar` lies now: its row counted from the window's edge, and its position along
    /// the row in pixels. -1 when it is not docked here.
    int DockRow(const TppToolbar *aToolbar) const;
    int DockPos(const TppToolbar *aToolbar) const;
    bool HasToolWindows() const;

private:
    struct Request
    {
        QPointer<TppToolbar> toolbar;
        int row;
        int pos;
    };
    QMainWindow *m_window;
    TppDockPosition m_position;
    QList<Request> m_requests;
};

Qt::ToolBarArea ppToolBarArea(TppDockPosition aPosition);

/// Base of the designer's toolbars and component palettes. At most one of its drop-downs is open:
/// it closes 1000 ms after the mouse has left it, when the toolbar moves, and when another of its
/// buttons opens its drop-down.
class TppToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit TppToolbar(QWidget *aParent = nullptr);
    ~TppToolbar() override;

    int LanguageIndex() const { return m_languageIndex; }
    /// Stores the language; the designer's toolbars reload their caption and hints.
    virtual void SetLanguageIndex(int aIndex) { m_languageIndex = aIndex; }
    /// The dock the toolbar lies on; empty when it floats or is in no main window.
    std::optional<TppDockPosition> DockedTo() const;

    TppToolbarButton *DropDownButton() const { return m_dropDownButton; }
    TppTimer *CloseTimer() const { return m_closeTimer.get(); }
    void CloseDropDown();
    void ButtonDroppedDown(TppToolbarButton *aButton);
    void ButtonClosedUp(TppToolbarButton *aButton);
    void DropDownEntered(TppToolbarButton *aButton);
    void DropDownLeft(TppToolbarButton *aButton);

protected:
    void moveEvent(QMoveEvent *aEvent) override;

private:
    std::unique_ptr<TppTimer> m_closeTimer;
    QPointer<TppToolbarButton> m_dropDownButton;
    int m_languageIndex = 0;
};

/// Base of the designer's tool windows (the report outline, the data tree): docks on the left or
/// right only and carries the language, help and settings operations the toolbar manager calls.
class TppToolWindow : public QDockWidget
{
    Q_OBJECT
public:
    /// May change the help file and keyword, or veto the help by clearing aCallHelp.
    using HelpEvent = std::function<void(TppToolWindow *aSender, QString &aHelpFile, QString &aKeyPhrase, bool &aCallHelp)>;

    explicit TppToolWindow(QWidget *aParent = nullptr);
    int LanguageIndex() const { return m_languageIndex; }
    virtual void SetLanguageIndex(int aIndex) { m_languageIndex = aIndex; }
    virtual void DoHelp(QString &aHelpFile, QString &aKeyPhrase, bool &aCallHelp);
    /// Descendants read and write their own keys of the designer's settings.
    virtual void LoadSettings(TppIniStorage *aStorage) {}
    virtual void SaveSettings(TppIniStorage *aStorage) {}

    HelpEvent OnHelp;

private:
    int m_languageIndex = 0;
};

// ---- Buttons and panels -------------------------------------------------------------------------

/// A toolbar button with the kit's check-group behaviour (GroupIndex, AllowAllUp, Down) and an
/// optional drop-down panel. A split button (DropdownCombo) runs its click on the main part and
/// opens its panel from the arrow part; another button with a panel opens it on any click and
/// toggles like a check button of a group of its own. The button does not own its panel.
class TppToolbarButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TppToolbarButton(QWidget *aParent = nullptr);
    ~TppToolbarButton() override;

    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int aValue) { m_groupIndex = aValue; }
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool aValue) { m_allowAllUp = aValue; }
    /// Pressed; pressing a button of a group releases the others of the same parent and group.
    bool Down() const { return m_down; }
    void SetDown(bool aValue);
    bool DropdownCombo() const { return m_dropdownCombo; }
    void SetDropdownCombo(bool aValue);
    /// The picture; a null pixmap shows the button's text instead.
    const QPixmap &Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &aGlyph);
    /// A number the owner keeps with the button (an entry's index, a colour).
    int Tag() const { return m_tag; }
    void SetTag(int aTag) { m_tag = aTag; }
    /// Run by a click that neither opens nor closes the panel.
    std::function<void(TppToolbarButton *aSender)> OnClick;

    TppDropDownPanel *DropDownPanel() const { return m_panel; }
    void SetDropDownPanel(TppDropDownPanel *aPanel);
    bool DroppedDown() const { return m_droppedDown; }
    void SetDroppedDown(bool aValue);
    /// The arrow part shows pressed (a split button whose panel is open).
    bool ArrowPressed() const { return m_arrowPressed; }
    TppToolbar *GetToolbar() const;
    /// The panel to show; palette buttons make theirs here on first use.
    virtual TppDropDownPanel *GetDropDownPanel() { return m_panel; }
    /// Run by the panel when it shows and when it hides.
    virtual void DropDownShown();
    virtual void DropDownClosed();
    /// A button of the same look in `aParent` (the copy of a torn-off panel); no handlers.
    virtual TppToolbarButton *CreateCopy(QWidget *aParent) const;

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *aEvent) override;
    void enterEvent(QEnterEvent *aEvent) override;
    void leaveEvent(QEvent *aEvent) override;
    void paintEvent(QPaintEvent *aEvent) override;
    void ShowDropDown();
    /// The kit's click: the group's check behaviour, then OnClick.
    virtual void Click();

private:
    void clickedByUser();

    QPointer<TppDropDownPanel> m_panel;
    QPixmap m_glyph;
    int m_groupIndex = 0;
    bool m_allowAllUp = false;
    bool m_down = false;
    bool m_dropdownCombo = false;
    bool m_droppedDown = false;
    bool m_arrowPressed = false;
    int m_mouseDownX = -1;
    int m_tag = 0;
};

/// 1 + the largest GroupIndex among the toolbar buttons in `aParent`; 1 when there is none.
int ppNextGroupIndex(const QWidget *aParent);

/// The window a torn-off panel becomes: a small floating tool window holding copies of the
/// panel's controls. It tells its panel when it shows and hides, and it goes on with the drag that
/// tore it off: it follows the pointer until the left button is released.
class TppFloatWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TppFloatWindow(QWidget *aParent);
    std::function<void(bool aVisible)> OnVisibleChanged;

    /// Follows the pointer, now at aPointer (screen coordinates), keeping it at the same place on
    /// the window, until the left button is released or the window hides.
    void FollowPointer(const QPoint &aPointer);

protected:
    void showEvent(QShowEvent *aEvent) override;
    void hideEvent(QHideEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void mouseReleaseEvent(QMouseEvent *aEvent) override;

private:
    void TakePointer();
    void StopFollowing();
    /// Moves the window so that its inside (below any frame) starts at aTopLeft.
    void MoveInsideTo(const QPoint &aTopLeft);

    bool m_following = false;
    int m_grabTries = 0;    // asks for the pointer while a window manager has not shown the window
    QPoint m_pointerOffset; // the pointer's place on the window's inside while it follows
};

/// The panel a toolbar button drops down: a frameless window beside the button that takes neither
/// focus nor activation, so the mouse can move across the toolbar's buttons while it is open. With
/// its grip strip shown, dragging out of the grip tears it off into a floating window, and resting
/// on the grip shows FloatHint.
class TppDropDownPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TppDropDownPanel(QWidget *aParent = nullptr);
    ~TppDropDownPanel() override;

    bool ShowGrip() const { return m_showGrip; }
    /// Showing the grip moves every control down by 10 pixels and makes the panel 10 pixels taller.
    void SetShowGrip(bool aValue);
    /// (3, 3)-(Width - 3, 8), in client coordinates.
    QRect GripRect() const;
    bool IsOverGrip(const QPoint &aPoint) const;
    bool GripHot() const { return m_gripHot; }
    QString FloatHint;
    TppFloatWindow *FloatWindow() const { return m_floatWindow; }
    bool TearingOff() const { return m_tearingOff; }

    virtual void TearOff();
    virtual void CreateFloatWindow();
    virtual void FreeFloatWindow();
    void ShowFloatHint();
    void HideFloatHint();
    /// The move of the mouse over the panel, in client coordinates, with the left button held or
    /// not: what tears the panel off. Called by the panel's mouse moves.
    void MouseMovedTo(const QPoint &aPoint, bool aLeftButtonHeld);

    std::function<void()> OnShowPanel;
    std::function<void()> OnHidePanel;
    std::function<void()> OnEnterPanel;
    std::function<void()> OnLeavePanel;
    std::function<void()> OnTearOff;
    std::function<void(TppFloatWindow *)> OnFloatWindowCreated;
    std::function<void(TppFloatWindow *)> OnFloatWindowShow;
    std::function<void(TppFloatWindow *)> OnFloatWindowHide;

protected:
    /// The copy of `aControl` in the float window, or null to leave it out. Toolbar buttons and
    /// lines are copied with their look; palettes wire the copies' clicks afterwards.
    virtual QWidget *CreateFloatingCopy(QWidget *aControl, QWidget *aFloatWindow);
    /// The float window's caption.
    virtual QString FloatCaption() const { return windowTitle(); }
    void paintEvent(QPaintEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void enterEvent(QEnterEvent *aEvent) override;
    void leaveEvent(QEvent *aEvent) override;
    void showEvent(QShowEvent *aEvent) override;
    void hideEvent(QHideEvent *aEvent) override;

private:
    void FloatWindowVisibleChanged(bool aVisible);
    void PaintGrip(QPainter &aPainter);

    bool m_showGrip = false;
    bool m_gripHot = false;
    bool m_tearingOff = false;
    std::optional<QPoint> m_tearOffPointer; // where the drag out of the grip left it
    TppFloatWindow *m_floatWindow = nullptr;
};

/// The shared timers behind the float hint: ppHintShowTimer (ShowMode, 1000 ms) shows the hint of
/// the panel in Tag, ppHintPollTimer (100 ms) hides it once the cursor has left the grip.
class TppHintTimer
{
public:
    TppHintTimer(bool aShowMode, int aInterval);
    bool ShowMode() const { return m_showMode; }
    TppDropDownPanel *Tag() const { return m_tag; }
    void SetTag(TppDropDownPanel *aPanel) { m_tag = aPanel; }
    TppTimer *Timer() const { return m_timer.get(); }
    void TimerFired();

private:
    bool m_showMode;
    QPointer<TppDropDownPanel> m_tag;
    std::unique_ptr<TppTimer> m_timer;
};

/// Made on first use, kept until the unit shuts down (or ppFreeFloatHint).
TppHintTimer &ppHintShowTimer();
TppHintTimer &ppHintPollTimer();
QLabel &ppFloatHintWindow();
/// Frees both hint timers and the hint window: unit shut-down, and tests that replaced the timers.
void ppFreeFloatHint();
/// Clears the hint timers that refer to `aPanel` (a panel being freed), without making them.
void ppForgetFloatHintPanel(TppDropDownPanel *aPanel);

// ---- Palettes -----------------------------------------------------------------------------------

/// The colours the colour buttons set.
enum TppColorKind { ckFont, ckLine, ckFill, ckHighlight };

/// What the default button of a colour palette chooses: the automatic text colour for fonts, no
/// colour at all for lines, fills and highlights.
struct TppColorChoice
{
    vcl::TColor color;
    bool isClear;
};
TppColorChoice ppDefaultColorChoice(TppColorKind aKind);
/// The UI texts of a colour kind: default button caption, more-colours caption, float window
/// caption and button hint. Kinds outside the four keep "More Colors..." and no other text.
struct TppColorKindTexts
{
    QString defaultCaption;
    QString moreCaption;
    QString caption;
};
TppColorKindTexts ppColorKindTexts(int aKind);

/// Base of the drop-down palettes: entry buttons that are enabled together, one chosen by a click.
class TppCustomPalette : public TppDropDownPanel
{
    Q_OBJECT
public:
    explicit TppCustomPalette(QWidget *aParent = nullptr);
    const QList<TppToolbarButton *> &Buttons() const { return m_buttons; }
    bool PaletteEnabled() const { return m_paletteEnabled; }
    virtual void SetPaletteEnabled(bool aValue);
    /// Run after an entry was chosen (Sender = the entry).
    std::function<void(TppToolbarButton *aSender)> OnSelect;
    /// Reports the chosen entry and closes the palette.
    virtual void ButtonClick(TppToolbarButton *aSender);
    virtual void ApplyEnabled(bool aValue);
    /// Marks the current entry and the enabled state; run whenever the palette shows.
    virtual void UpdateState();

protected:
    TppToolbarButton *AddEntry(const QRect &aBounds, const QString &aGlyph, int aTag);
    void showEvent(QShowEvent *aEvent) override;
    virtual void EntryClicked(TppToolbarButton *aEntry) { ButtonClick(aEntry); }

    QList<TppToolbarButton *> m_buttons;
    bool m_paletteEnabled = true;
};

/// Five pen styles, the current one pressed.
class TppLineStylePalette : public TppCustomPalette
{
    Q_OBJECT
public:
    explicit TppLineStylePalette(QWidget *aParent = nullptr);
    vcl::TPenStyle LineStyle() const { return m_lineStyle; }
    /// Presses the entry of `aStyle`; a style without an entry leaves the previous one pressed.
    void SetLineStyle(vcl::TPenStyle aStyle);

protected:
    void EntryClicked(TppToolbarButton *aEntry) override;

private:
    vcl::TPenStyle m_lineStyle = vcl::psSolid;
};

/// One entry of the line thickness palette.
struct TppLineThicknessEntry
{
    const char *glyph;
    float thickness; // points
    TppLineStyleType style;
};
/// The thirteen entries, in order (0.125 pt single to 6 pt double).
const std::array<TppLineThicknessEntry, 13> &ppLineThicknessEntries();

/// Thirteen line widths, single and double, the current one pressed.
class TppLineThicknessPalette : public TppCustomPalette
{
    Q_OBJECT
public:
    explicit TppLineThicknessPalette(QWidget *aParent = nullptr);
    float LineThickness() const { return m_lineThickness; }
    void SetLineThickness(float aValue);
    TppLineStyleType LineStyle() const { return m_lineStyle; }
    void SetLineStyle(TppLineStyleType aValue);

protected:
    void EntryClicked(TppToolbarButton *aEntry) override;

private:
    void UpdateButtons();
    float m_lineThickness = 0.75f;
    TppLineStyleType m_lineStyle = lsSingle;
};

/// The colour palette: a default button ("自动" for fonts, no colour for the other kinds), the
/// sixteen colours and a button that opens the colour chooser. It tears off into a floating
/// window whose copies stay in step with it.
class TppColorPalette : public TppCustomPalette
{
    Q_OBJECT
public:
    /// The sixteen colour boxes in order, two rows of eight.
    static const std::array<vcl::TColor, 16> &BoxColors();

    explicit TppColorPalette(QWidget *aParent = nullptr);

    TppColorKind ColorKind() const { return m_colorKind; }
    /// Resets the selection to the kind's default and reports it.
    void SetColorKind(TppColorKind aKind);
    vcl::TColor SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(vcl::TColor aColor);
    bool IsClear() const { return m_isClear; }
    void SetIsClear(bool aValue);
    int LanguageIndex() const { return m_languageIndex; }
    void SetLanguageIndex(int aIndex);
    const QString &DefaultCaption() const { return m_defaultCaption; }
    const QString &MoreCaption() const { return m_moreCaption; }

    TppToolbarButton *DefaultButton() const { return m_defaultButton; }
    TppToolbarButton *MoreButton() const { return m_moreButton; }
    const std::array<TppToolbarButton *, 16> &ColorBoxes() const { return m_colorBoxes; }
    /// The copies in the torn-off window (null and empty before a tear-off).
    TppToolbarButton *FloatDefaultButton() const { return m_floatDefault; }
    TppToolbarButton *FloatMoreButton() const { return m_floatMore; }
    const QList<TppToolbarButton *> &FloatColorBoxes() const { return m_floatBoxes; }

    void DefaultClick();
    void ColorBoxClick(TppToolbarButton *aBox);
    /// The colour chooser; a cancelled chooser closes the palette and reports nothing.
    void MoreColorsClick();
    void UpdateFloatWindow();
    /// The default button's picture: a frame, the colour swatch for fonts, the caption.
    QPixmap DrawDefaultGlyph(vcl::TColor aColor) const;

    void SetPaletteEnabled(bool aValue) override;
    void ApplyEnabled(bool aValue) override;
    void UpdateState() override;
    void TearOff() override;
    void CreateFloatWindow() override;

    /// Run after every choice (Sender = the clicked button, or the palette after SetColorKind).
    std::function<void(QObject *aSender)> OnColorSelected;

protected:
    QString FloatCaption() const override;

private:
    void CreateControls();
    bool DefaultIsCurrent() const;
    void ReportSelection(QObject *aSender);

    TppColorKind m_colorKind = ckFont;
    vcl::TColor m_selectedColor = vcl::clWindowText;
    bool m_isClear = false;
    int m_languageIndex = 0;
    QString m_defaultCaption;
    QString m_moreCaption;
    TppToolbarButton *m_defaultButton = nullptr;
    TppToolbarButton *m_moreButton = nullptr;
    std::array<TppToolbarButton *, 16> m_colorBoxes{};
    TppToolbarButton *m_floatDefault = nullptr;
    TppToolbarButton *m_floatMore = nullptr;
    QList<TppToolbarButton *> m_floatBoxes;
};

/// A toolbar button that owns a palette: made when first needed, freed 5000 ms after it closed.
class TppCustomPaletteButton : public TppToolbarButton
{
    Q_OBJECT
public:
    explicit TppCustomPaletteButton(QWidget *aParent = nullptr);
    ~TppCustomPaletteButton() override;

    bool PaletteEnabled() const { return m_paletteEnabled; }
    void SetPaletteEnabled(bool aValue);
    TppCustomPalette *Palette() const { return m_palette; }
    TppTimer *FreeTimer() const { return m_freeTimer.get(); }
    /// Fired after an entry of the palette was chosen.
    std::function<void(TppToolbarButton *aSender)> OnPaletteButtonClick;

    TppDropDownPanel *GetDropDownPanel() override;
    void DropDownClosed() override;

protected:
    virtual TppCustomPalette *CreatePalette() = 0;
    virtual void FreePalette();
    virtual void PaletteButtonClicked(TppToolbarButton *aEntry);

private:
    void FreeTimerFired();

    bool m_paletteEnabled = true;
    TppCustomPalette *m_palette = nullptr;
    std::unique_ptr<TppTimer> m_freeTimer;
};

class TppLineStyleButton : public TppCustomPaletteButton
{
    Q_OBJECT
public:
    explicit TppLineStyleButton(QWidget *aParent = nullptr);
    vcl::TPenStyle LineStyle() const { return m_lineStyle; }
    void SetLineStyle(vcl::TPenStyle aStyle);

protected:
    TppCustomPalette *CreatePalette() override;
    void PaletteButtonClicked(TppToolbarButton *aEntry) override;

private:
    vcl::TPenStyle m_lineStyle = vcl::psSolid;
};

class TppLineThicknessButton : public TppCustomPaletteButton
{
    Q_OBJECT
public:
    explicit TppLineThicknessButton(QWidget *aParent = nullptr);
    float LineThickness() const { return m_lineThickness; }
    void SetLineThickness(float aValue);
    TppLineStyleType LineStyle() const { return m_lineStyle; }
    void SetLineStyle(TppLineStyleType aValue);

protected:
    TppCustomPalette *CreatePalette() override;
    void PaletteButtonClicked(TppToolbarButton *aEntry) override;

private:
    float m_lineThickness = 0.75f;
    TppLineStyleType m_lineStyle = lsSingle;
};

/// The font, line, fill and highlight colour buttons: a split button whose main part applies the
/// colour on its bar and whose arrow opens a colour palette.
class TppColorButton : public TppCustomPaletteButton
{
    Q_OBJECT
public:
    explicit TppColorButton(QWidget *aParent = nullptr);

    TppColorKind ColorKind() const { return m_colorKind; }
    void SetColorKind(TppColorKind aKind);
    /// The colour on the bar, applied by a click on the main part.
    void SetColor(vcl::TColor aColor, bool aIsClear);
    void GetColor(vcl::TColor &aColor, bool &aIsClear) const;
    /// The colour the palette marks as current (the selection's).
    void SetPaletteColor(vcl::TColor aColor, bool aIsClear);
    void GetPaletteColor(vcl::TColor &aColor, bool &aIsClear) const;
    int LanguageIndex() const { return m_languageIndex; }
    void SetLanguageIndex(int aIndex);
    /// Paints the bar (the glyph's bottom four rows) in `aColor`, or in the button face when clear.
    void DrawColorBar(vcl::TColor aColor);
    TppColorPalette *ColorPalette() const;

    /// Fired after a colour was chosen from the palette.
    std::function<void(TppColorButton *aSender)> OnColorChange;

protected:
    TppCustomPalette *CreatePalette() override;
    void FreePalette() override;

private:
    void PaletteSelected();

    TppColorKind m_colorKind = ckFont;
    vcl::TColor m_buttonColor = vcl::clWindowText;
    bool m_buttonIsClear = false;
    vcl::TColor m_paletteColor = vcl::clWindowText;
    bool m_paletteIsClear = false;
    int m_languageIndex = 0;
    QPixmap m_baseGlyph;
};

/// A button holding a font that the printer font dialog edits; its OnClick applies the font.
class TppFontButton : public TppToolbarButton
{
    Q_OBJECT
public:
    explicit TppFontButton(QWidget *aParent = nullptr);
    ~TppFontButton() override;
    vcl::Font *Font() const { return m_font; }
    void SetFont(const vcl::Font *aFont);
    bool ShowSize() const { return m_showSize; }
    /// The size glyph ("PPFONTSIZE") or the name glyph ("PPFONTNAME").
    void SetKind(bool aShowSize);
protected:
    /// Runs the font dialog; OnClick runs only when the user accepted a font, so a cancelled
    /// dialog re-applies nothing to the selection.
    void Click() override;

private:
    vcl::Font *m_font;
    bool m_showSize = false;
};

/// The font name box of the Format toolbar and the rich text editor: the family names of the
/// printer's fonts (the screen's when no printer is given), each marked with the TrueType glyph in
/// the open list. A name that is not listed stays as typed. Owns its font list and its font.
class TppFontComboBox : public QComboBox
{
    Q_OBJECT
public:
    /// Gives the printer whose fonts to list; leaving it null lists the screen's.
    using GetPrinterEvent = std::function<void(TppFontComboBox *aSender, TppCustomPrinter *&aPrinter)>;

    explicit TppFontComboBox(QWidget *aParent = nullptr);
    ~TppFontComboBox() override;

    GetPrinterEvent OnGetPrinter;
    const QString &PrinterName() const { return m_printerName; }
    TppFontList *FontList() const { return m_fontList; }
    /// Fills the list when it is empty or the printer changed; otherwise leaves it alone.
    void RefreshFonts();
    /// The font of the current name: the name as it stands and, for a listed family, its
    /// character set. The box keeps the font.
    vcl::Font *GetFont();
    void SelectFontName(const QString &aName);
    /// Row height: 0.15625 of the screen's pixels per inch (15 at 96).
    static int ItemHeight(int aPixelsPerInch);

    void showPopup() override;

private:
    QString m_printerName;
    TppFontList *m_fontList = nullptr;
    vcl::Font *m_font;
};

// ---- Fonts in the settings ------------------------------------------------------------------------

/// Stores `aFont` as eight keys of `aSection`: aPrefix + "Name", "Size" (points), "Color" (the
/// colour's integer, so the automatic text colour is -16777208), "Charset", and the 1/0 flags
/// "Bold", "Italic", "Underline", "StrikeOut". System colours are written in the settings files'
/// own form (0xFF0000nn), which reading also accepts. Works on any settings file the designer's
/// ini storage writes through.
void ppSaveFont(vcl::CustomIniFile &aStorage, const QString &aSection, const QString &aPrefix, const vcl::Font &aFont);
/// Reads what ppSaveFont stored; missing keys give Arial 12 points, the automatic text colour,
/// DEFAULT_CHARSET and no styles.
void ppLoadFont(const vcl::CustomIniFile &aStorage, const QString &aSection, const QString &aPrefix, vcl::Font &aFont);
/// The same keys through the designer's ini storage in force (the ini file or the registry).
void ppSaveFont(TppIniStorage &aStorage, const QString &aSection, const QString &aPrefix, const vcl::Font &aFont);
void ppLoadFont(const TppIniStorage &aStorage, const QString &aSection, const QString &aPrefix, vcl::Font &aFont);

// ---- Unit start-up ------------------------------------------------------------------------------

void ppToolWnInitialize();
void ppToolWnFinalize();
