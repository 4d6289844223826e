// designer/ppDsgnToolbars.h
#pragma once
#include "designer/ppToolWn.h"

#include <QLineEdit>
#include <span>

// The seven toolbars of the designer's Design page besides the component palettes: Standard,
// Format, Edit, Draw, Align, Size and Nudge. Each builds its controls from one table (name, glyph,
// hint text, tag), reloads its caption and hints on a language switch and reports clicks through
// its handlers; the designer window turns them into commands (ppDsgner_Toolbars.cpp).

class TppCustomPrinter;

/// One control of a designer toolbar in toolbar order; a null name is a separator. Hint is a UI
/// text number (0: none); Tag is the number handed to OnToolClick.
struct TppToolbarControlRow
{
    const char *Name;
    const char *Glyph;
    int Hint;
    int Tag;
};

/// The rows of the Standard, Align, Size and Nudge toolbars, and the buttons of the Format
/// toolbar, as tables (also what the tests compare).
std::span<const TppToolbarControlRow> ppStandardToolbarRows();
std::span<const TppToolbarControlRow> ppAlignToolbarRows();
std::span<const TppToolbarControlRow> ppSizeToolbarRows();
std::span<const TppToolbarControlRow> ppNudgeToolbarRows();
std::span<const TppToolbarControlRow> ppFormatToolbarRows();
/// The sizes the Format toolbar's size box offers.
std::span<const int> ppFontSizes();

/// A designer toolbar whose buttons come from a table: caption and hints are UI texts reloaded by
/// SetLanguageIndex; every button's click goes to OnToolClick with the button and its Tag.
class TppDesignToolbar : public TppToolbar
{
    Q_OBJECT
public:
    TppDesignToolbar(QWidget *aParent, int aCaption);
    void SetLanguageIndex(int aIndex) override;
    /// The button of that control name; null when none.
    TppToolbarButton *Button(const QString &aName) const;
    std::function<void(TppToolbarButton *aSender, int aTag)> OnToolClick;

protected:
    void AddButtons(std::span<const TppToolbarControlRow> aRows);
    TppToolbarButton *AddButton(const TppToolbarControlRow &aRow);
    /// Every button's OnClick.
    void ButtonClick(TppToolbarButton *aSender);

private:
    int m_caption;
    QList<std::pair<TppToolbarButton *, int>> m_hints;
};

/// New, Open, Save | Page Setup, Print, Preview | Cut, Copy, Paste (Tag = position 0..8).
class TppStandardToolbar : public TppDesignToolbar
{
    Q_OBJECT
public:
    explicit TppStandardToolbar(QWidget *aParent = nullptr);
};

/// Tags 0..9: left, centres across, right, top, centres down, bottom, space across, space down,
/// centre in band across, centre in band down.
class TppAlignToolbar : public TppDesignToolbar
{
    Q_OBJECT
public:
    explicit TppAlignToolbar(QWidget *aParent = nullptr);
};

/// Tags 0..3: shrink width, grow width, shrink height, grow height.
class TppSizeToolbar : public TppDesignToolbar
{
    Q_OBJECT
public:
    explicit TppSizeToolbar(QWidget *aParent = nullptr);
};

/// Tags 0..3: up, down, left, right.
class TppNudgeToolbar : public TppDesignToolbar
{
    Q_OBJECT
public:
    explicit TppNudgeToolbar(QWidget *aParent = nullptr);
};

/// Font name and size (boxes while the toolbar lies horizontally, buttons while docked left or
/// right), bold, italic, underline, the alignment group, font and highlight colours, Bring to Front
/// and Send to Back.
class TppFormatToolbar : public TppDesignToolbar
{
    Q_OBJECT
public:
    explicit TppFormatToolbar(QWidget *aParent = nullptr);
    void SetLanguageIndex(int aIndex) override;

    TppFontComboBox *FontNameBox() const { return m_fontNameBox; }
    QComboBox *FontSizeBox() const { return m_fontSizeBox; }
    TppFontButton *FontNameButton() const { return m_fontNameButton; }
    TppFontButton *FontSizeButton() const { return m_fontSizeButton; }
    TppColorButton *FontColorButton() const { return m_fontColorButton; }
    TppColorButton *HighlightColorButton() const { return m_highlightColorButton; }
    TppToolbarButton *BoldButton() const { return Button(QStringLiteral("BoldButton")); }
    TppToolbarButton *ItalicButton() const { return Button(QStringLiteral("ItalicButton")); }
    TppToolbarButton *UnderlineButton() const { return Button(QStringLiteral("UnderlineButton")); }
    TppToolbarButton *JustifyButton() const { return Button(QStringLiteral("JustifyButton")); }

    /// The font's name, size, styles and colour on the controls (no handler runs).
    void ShowFont(const vcl::Font &aFont);
    /// The alignment group's button of aAlignment down, the others up.
    void ShowAlignment(TppTextAlignment aAlignment);
    void ShowHighlightColor(vcl::TColor aColor, bool aIsClear);
    /// Boxes shown while the toolbar lies horizontally, buttons while it stands vertically.
    void ShowControlPairs(bool aVertical);

    /// A font chosen in the name box or with the name button.
    std::function<void(const vcl::Font &aFont)> OnFontNameChange;
    /// A size chosen or typed in the size box (the text as it stands) or with the size button.
    std::function<void(const QString &aText)> OnFontSizeChange;
    /// The printer whose fonts the name box lists.
    std::function<TppCustomPrinter *()> OnGetPrinter;
    std::function<void(TppColorButton *aSender, vcl::TColor aColor, bool aIsClear)> OnColorChange;

private:
    void wireColorButton(TppColorButton *aButton);
    TppFontComboBox *m_fontNameBox = nullptr;
    QComboBox *m_fontSizeBox = nullptr;
    TppFontButton *m_fontNameButton = nullptr;
    TppFontButton *m_fontSizeButton = nullptr;
    TppColorButton *m_fontColorButton = nullptr;
    TppColorButton *m_highlightColorButton = nullptr;
    QAction *m_fontNameBoxAction = nullptr;
    QAction *m_fontSizeBoxAction = nullptr;
    QAction *m_fontNameButtonAction = nullptr;
    QAction *m_fontSizeButtonAction = nullptr;
};

/// Fill colour, line colour, line thickness and line style.
class TppDrawToolbar : public TppDesignToolbar
{
    Q_OBJECT
public:
    explicit TppDrawToolbar(QWidget *aParent = nullptr);
    void SetLanguageIndex(int aIndex) override;
    TppColorButton *FillColorButton() const { return m_fill; }
    TppColorButton *LineColorButton() const { return m_line; }
    TppLineThicknessButton *LineThicknessButton() const { return m_thickness; }
    TppLineStyleButton *LineStyleButton() const { return m_style; }
    std::function<void(TppColorButton *aSender, vcl::TColor aColor, bool aIsClear)> OnColorChange;

private:
    TppColorButton *m_fill;
    TppColorButton *m_line;
    TppLineThicknessButton *m_thickness;
    TppLineStyleButton *m_style;
};

/// The editors of the Edit toolbar (ShowEditControl).
enum class TppEditControl { None, TextEdit, FieldBox, PipelineBox };

/// The selected component's main value: a text box, or a pipeline list and a field (or value) list.
class TppEditToolbar : public TppDesignToolbar
{
    Q_OBJECT
public:
    explicit TppEditToolbar(QWidget *aParent = nullptr);
    QComboBox *PipelineBox() const { return m_pipelineBox; }
    QWidget *EditPanel() const { return m_editPanel; }
    QLineEdit *TextEdit() const { return m_textEdit; }
    QComboBox *FieldBox() const { return m_fieldBox; }
    /// None: an empty, disabled text box; TextEdit: the box enabled; FieldBox: the value list;
    /// PipelineBox: the pipeline list and the field list.
    void ShowEditControl(TppEditControl aControl);
    TppEditControl EditControl() const { return m_control; }

    /// The text box's focus in and out (Qt's line edit has no such signals). A menu opening over
    /// the box does not leave it (the Edit menu acts on the box); it fires OnTextMenu instead.
    std::function<void()> OnTextEnter;
    std::function<void()> OnTextExit;
    std::function<void()> OnTextMenu;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QComboBox *m_pipelineBox;
    QWidget *m_editPanel;
    QLineEdit *m_textEdit;
    QComboBox *m_fieldBox;
    QAction *m_pipelineAction = nullptr;
    TppEditControl m_control = TppEditControl::None;
};
