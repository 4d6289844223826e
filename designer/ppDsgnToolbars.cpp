// designer/ppDsgnToolbars.cpp
// The designer's Standard, Format, Edit, Draw, Align, Size and Nudge toolbars.
#include "designer/ppDsgnToolbars.h"

#include "core/ppUtils.h"
#include "platform/vcl/Application.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace {

// AddButtons looks only at Name: a null one becomes a toolbar separator, and the other three
// fields are then not read.
constexpr TppToolbarControlRow kSeparator{nullptr, nullptr, 0, 0};

// Each row gives the button's object name, the name of its glyph, the string id of its hint and
// its tag. The tag is what reaches OnToolClick, so here CutButton reports 6; separators take no
// tag, which is why a row's index and its tag differ (CutButton is at index 8).
const TppToolbarControlRow kStandardRows[] = {
    {"NewButton", "PPNEW", 156, 0},
    {"OpenButton", "PPOPEN", 361, 1},
    {"SaveButton", "PPSAVE", 362, 2},
    kSeparator,
    {"PageSetupButton", "PPPAGESETUP", 218, 3},
    {"PrintButton", "PPPRINT", 22, 4},
    {"PrintPreviewButton", "PPPRINTPREVIEW", 23, 5},
    kSeparator,
    {"CutButton", "PPCUT", 365, 6},
    {"CopyButton", "PPCOPY", 366, 7},
    {"PasteButton", "PPPASTE", 367, 8},
};

const TppToolbarControlRow kAlignRows[] = {
    {"AlignLeftEdges", "PPALIGNLEFTEDGES", 103, 0},
    {"AlignVerticalCenters", "PPALIGNVERTICALCENTERS", 106, 1},
    {"AlignRightEdges", "PPALIGNRIGHTEDGES", 104, 2},
    kSeparator,
    {"AlignTopEdges", "PPALIGNTOPEDGES", 105, 3},
    {"AlignHorizontalCenters", "PPALIGNHORIZONTALCENTERS", 102, 4},
    {"AlignBottomEdges", "PPALIGNBOTTOMEDGES", 101, 5},
    kSeparator,
    {"SpaceHorizontally", "PPSPACEHORIZONTALLY", 113, 6},
    {"SpaceVertically", "PPSPACEVERTICALLY", 114, 7},
    kSeparator,
    {"CenterHorizontally", "PPCENTERHORIZONTALLY", 107, 8},
    {"CenterVertically", "PPCENTERVERTICALLY", 108, 9},
};

// Hint ids and tags run in different orders: ShrinkWidth has hint 112 and tag 0, GrowHeight hint
// 109 and tag 3. Neither can be worked out from the other.
const TppToolbarControlRow kSizeRows[] = {
    {"ShrinkWidth", "PPSHRINKWIDTH", 112, 0},
    {"GrowWidth", "PPGROWWIDTH", 110, 1},
    kSeparator,
    {"ShrinkHeight", "PPSHRINKHEIGHT", 111, 2},
    {"GrowHeight", "PPGROWHEIGHT", 109, 3},
};

const TppToolbarControlRow kNudgeRows[] = {
    {"NudgeUp", "PPNUDGEUP", 467, 0},
    {"NudgeDown", "PPNUDGEDOWN", 468, 1},
    kSeparator,
    {"NudgeLeft", "PPNUDGELEFT", 469, 2},
    {"NudgeRight", "PPNUDGERIGHT", 470, 3},
};

// The Format toolbar's buttons; the font boxes and colour buttons are placed around them.
// Tags: the font style (bold 0, italic 1, underline 2), the text alignment, or 0.
const TppToolbarControlRow kFormatRows[] = {
    {"BoldButton", "PPBOLD", 160, vcl::fsBold},
    {"ItalicButton", "PPITALIC", 171, vcl::fsItalic},
    {"UnderlineButton", "PPUNDERLINE", 179, vcl::fsUnderline},
    kSeparator,
    {"AlignLeftButton", "PPALIGNLEFT", 173, taLeftJustified},
    {"AlignCenterButton", "PPALIGNCENTER", 229, taCentered},
    {"AlignRightButton", "PPALIGNRIGHT", 176, taRightJustified},
    {"JustifyButton", "PPFULLJUSTIFY", 1125, taFullJustified},
    kSeparator,
    {"BringToFrontButton", "PPBRINGTOFRONT", 161, 0},
    {"SendToBackButton", "PPSENDTOBACK", 177, 0},
};

// These fill the size box in this order. They are suggestions rather than limits, since the box
// can be edited and passes on other typed text too.
const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Loaded for both the box and the button that stands in for it on a vertical toolbar, so the two
// show the same hint.
constexpr int kFontNameHint = 168;
constexpr int kFontSizeHint = 169;

} // namespace

// The spans view arrays with static storage, so a caller may keep them for the life of the
// program.
std::span<const TppToolbarControlRow> ppStandardToolbarRows() { return kStandardRows; }
std::span<const TppToolbarControlRow> ppAlignToolbarRows() { return kAlignRows; }
std::span<const TppToolbarControlRow> ppSizeToolbarRows() { return kSizeRows; }
std::span<const TppToolbarControlRow> ppNudgeToolbarRows() { return kNudgeRows; }
std::span<const TppToolbarControlRow> ppFormatToolbarRows() { return kFormatRows; }
std::span<const int> ppFontSizes() { return kFontSizes; }

// ---- TppDesignToolbar

TppDesignToolbar::TppDesignToolbar(QWidget *aParent, int aCaption) : TppToolbar(aParent), m_caption(aCaption)
{
    setWindowTitle(ppLoadStr(aCaption));
}

void TppDesignToolbar::SetLanguageIndex(int aIndex)
{
    // The caption and the hints are kept as string ids, so the texts can be loaded again here,
    // after the base class has taken the new index.
    TppToolbar::SetLanguageIndex(aIndex);
    setWindowTitle(ppLoadStr(m_caption));
    for (const auto &[button, hint] : std::as_const(m_hints))
        button->setToolTip(ppLoadStr(hint));
}

TppToolbarButton *TppDesignToolbar::Button(const QString &aName) const
{
    // Finds a button by the object name that AddButton took from its row. Only direct children of
    // the toolbar count, and the result is null when no button has that name, so callers that
    // can't be sure must test it.
    return findChild<TppToolbarButton *>(aName, Qt::FindDirectChildrenOnly);
}

void TppDesignToolbar::AddButtons(std::span<const TppToolbarControlRow> aRows)
{
    for (const TppToolbarControlRow &row : aRows)
        if (row.Name)
            AddButton(row);
        else
            addSeparator();
}

// Makes one button from a row and appends it at the toolbar's end, so the order of the calls is
// the order on screen. The row must have a name; separators are handled by AddButtons. The toolbar
// is the button's parent and deletes it, which keeps both the captured this and the pointer in
// m_hints valid while the button lives.
TppToolbarButton *TppDesignToolbar::AddButton(const TppToolbarControlRow &aRow)
{
    auto *button = new TppToolbarButton(this);
    button->setObjectName(QLatin1String(aRow.Name));
    button->SetGlyph(ppLoadGlyph(QLatin1String(aRow.Glyph)));
    button->SetTag(aRow.Tag);
    button->OnClick = [this](TppToolbarButton *aSender) { ButtonClick(aSender); };
    // A row with hint id 0 gets no tooltip and stays out of m_hints, so a language change passes
    // it over.
    if (aRow.Hint > 0) {
        button->setToolTip(ppLoadStr(aRow.Hint));
        m_hints.append({button, aRow.Hint});
    }
    addWidget(button);
    return button;
}

void TppDesignToolbar::ButtonClick(TppToolbarButton *aSender)
{
    // The callback is tested at each click, so the owner may set it after construction or leave it
    // empty.
    if (OnToolClick)
        OnToolClick(aSender, aSender->Tag());
}

TppStandardToolbar::TppStandardToolbar(QWidget *aParent) : TppDesignToolbar(aParent, 490) { AddButtons(kStandardRows); }
TppAlignToolbar::TppAlignToolbar(QWidget *aParent) : TppDesignToolbar(aParent, 484) { AddButtons(kAlignRows); }
TppSizeToolbar::TppSizeToolbar(QWidget *aParent) : TppDesignToolbar(aParent, 485) { AddButtons(kSizeRows); }
TppNudgeToolbar::TppNudgeToolbar(QWidget *aParent) : TppDesignToolbar(aParent, 486) { AddButtons(kNudgeRows); }

// ---- TppFormatToolbar

TppFormatToolbar::TppFormatToolbar(QWidget *aParent) : TppDesignToolbar(aParent, 200)
{
    m_fontNameBox = new TppFontComboBox(this);
    m_fontNameBox->setObjectName(QStringLiteral("FontNameBox"));
    m_fontNameBox->setFixedWidth(148);
    // Without an OnGetPrinter callback aPrinter is left as the font box passed it in.
    m_fontNameBox->OnGetPrinter = [this](TppFontComboBox *, TppCustomPrinter *&aPrinter) {
        if (OnGetPrinter)
            aPrinter = OnGetPrinter();
    };
    m_fontNameBox->setEditText(QStringLiteral("Arial"));
    // textActivated comes only from the user's choice. Text set by the program, as in ShowFont,
    // does not emit it and so never returns as a font change.
    QObject::connect(m_fontNameBox, &QComboBox::textActivated, this, [this](const QString &) {
        vcl::guarded([this] {
            if (OnFontNameChange)
                OnFontNameChange(*m_fontNameBox->GetFont());
        });
    });
    m_fontSizeBox = new QComboBox(this);
    m_fontSizeBox->setObjectName(QStringLiteral("FontSizeBox"));
    m_fontSizeBox->setEditable(true);
    // A typed size such as 13 is reported but not added to the list.
    m_fontSizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_fontSizeBox->setFixedWidth(51);
    for (int size : kFontSizes)
        m_fontSizeBox->addItem(QString::number(size));
    // Must follow the loop: adding the first item to an empty box makes it current, which would
    // put 8 in the edit.
    m_fontSizeBox->setEditText(QStringLiteral("10"));
    // A size picked from the list (or typed as one of its entries, which the box takes as a pick).
    QObject::connect(m_fontSizeBox, &QComboBox::textActivated, this, [this](const QString &aText) {
        vcl::guarded([this, aText] {
            if (OnFontSizeChange)
                OnFontSizeChange(aText);
        });
    });
    // Any other text typed, confirmed with Enter or by leaving the box: the box itself takes only
    // its entries. The box's own handling comes first and puts a picked entry's text back
    // (unmodified), so a typed entry is applied once.
    QObject::connect(m_fontSizeBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        vcl::guarded([this] {
            QLineEdit *edit = m_fontSizeBox->lineEdit();
            // The modified flag is set by typing and cleared when the program sets the text, so
            // leaving the box without having typed reports nothing.
            if (!edit->isModified())
                return;
            // Cleared before the callback, because editingFinished can come twice for one entry.
            // If 13 is typed, Enter reports it, and leaving the box afterwards finds the flag down
            // and returns.
            edit->setModified(false);
            if (OnFontSizeChange)
                OnFontSizeChange(edit->text());
        });
    });
    m_fontNameButton = new TppFontButton(this);
    m_fontNameButton->setObjectName(QStringLiteral("FontNameButton"));
    m_fontNameButton->SetKind(false);
    m_fontNameButton->OnClick = [this](TppToolbarButton *) {
        if (OnFontNameChange)
            OnFontNameChange(*m_fontNameButton->Font());
    };
    m_fontSizeButton = new TppFontButton(this);
    m_fontSizeButton->setObjectName(QStringLiteral("FontSizeButton"));
    m_fontSizeButton->SetKind(true);
    m_fontSizeButton->OnClick = [this](TppToolbarButton *) {
        // Sent as text because the callback also takes what was typed in the size box; a size of
        // 12 arrives as "12".
        if (OnFontSizeChange)
            OnFontSizeChange(QString::number(m_fontSizeButton->Font()->size()));
    };
    // The actions are kept because a toolbar shows and hides an added widget through its action;
    // calling setVisible on the widget itself would not work.
    m_fontNameBoxAction = addWidget(m_fontNameBox);
    m_fontSizeBoxAction = addWidget(m_fontSizeBox);
    m_fontNameButtonAction = addWidget(m_fontNameButton);
    m_fontSizeButtonAction = addWidget(m_fontSizeButton);
    addSeparator();

    // The rows are placed by index instead of through AddButtons, as groups and colour buttons
    // come in between. Indexes 3 and 8 are the separators, which must not go to AddButton: 0 to 2
    // are the styles, 4 to 7 the alignments, 9 and 10 the z-order buttons. A row added to the
    // table shifts these numbers.
    const auto rows = ppFormatToolbarRows();
    for (int i = 0; i < 3; ++i) {
        TppToolbarButton *b = AddButton(rows[i]);
        // Bold, italic and underline get groups 1, 2 and 3, one each, so they do not release one
        // another, and each may be up. The four alignments below share group 4.
        b->SetGroupIndex(i + 1);
        b->SetAllowAllUp(true);
    }
    addSeparator();
    for (int i = 4; i < 8; ++i)
        AddButton(rows[i])->SetGroupIndex(4);
    JustifyButton()->setEnabled(false);
    addSeparator();
    m_fontColorButton = new TppColorButton(this);
    m_fontColorButton->setObjectName(QStringLiteral("FontColorButton"));
    m_fontColorButton->SetColorKind(ckFont);
    m_highlightColorButton = new TppColorButton(this);
    m_highlightColorButton->setObjectName(QStringLiteral("HighlightColorButton"));
    m_highlightColorButton->SetColorKind(ckHighlight);
    for (TppColorButton *b : {m_fontColorButton, m_highlightColorButton}) {
        b->SetPaletteEnabled(false);
        wireColorButton(b);
        addWidget(b);
    }
    addSeparator();
    AddButton(rows[9]);
    AddButton(rows[10]);
    // Needs the four actions stored above. The toolbar starts with the boxes; the signals
    // connected below switch the pairs later.
    ShowControlPairs(false);
    QObject::connect(this, &QToolBar::orientationChanged, this, [this](Qt::Orientation aOrientation) {
        vcl::guarded([this, aOrientation] { ShowControlPairs(aOrientation == Qt::Vertical); });
    });
    // A floating toolbar gets the boxes. Docking again changes nothing here; then
    // orientationChanged decides.
    QObject::connect(this, &QToolBar::topLevelChanged, this, [this](bool aFloating) {
        vcl::guarded([this, aFloating] {
            if (aFloating)
                ShowControlPairs(false);
        });
    });
    // Run last, since it uses every control made above. The base constructor could not have
    // reached this override, and without the call the font boxes and font buttons would have no
    // hints yet.
    SetLanguageIndex(LanguageIndex());
}

// A click applies the colour the button holds now, a pick in its palette the colour just picked;
// both end in the toolbar's callback. Inside the lambdas OnColorChange is the toolbar's member,
// not the button's of the same name. The cast holds because the handler is only put on colour
// buttons.
void TppFormatToolbar::wireColorButton(TppColorButton *aButton)
{
    aButton->OnClick = [this](TppToolbarButton *aSender) {
        auto *button = static_cast<TppColorButton *>(aSender);
        vcl::TColor color;
        bool clear;
        button->GetColor(color, clear);
        if (OnColorChange)
            OnColorChange(button, color, clear);
    };
    aButton->OnColorChange = [this](TppColorButton *aSender) {
        vcl::TColor color;
        bool clear;
        aSender->GetPaletteColor(color, clear);
        if (OnColorChange)
            OnColorChange(aSender, color, clear);
    };
}

void TppFormatToolbar::SetLanguageIndex(int aIndex)
{
    // The base class renews only the hints recorded by AddButton. The font controls and colour
    // buttons are added without it, so they are updated here.
    TppDesignToolbar::SetLanguageIndex(aIndex);
    m_fontNameBox->setToolTip(ppLoadStr(kFontNameHint));
    m_fontNameButton->setToolTip(ppLoadStr(kFontNameHint));
    m_fontSizeBox->setToolTip(ppLoadStr(kFontSizeHint));
    m_fontSizeButton->setToolTip(ppLoadStr(kFontSizeHint));
    m_fontColorButton->SetLanguageIndex(aIndex);
    m_highlightColorButton->SetLanguageIndex(aIndex);
}

void TppFormatToolbar::ShowControlPairs(bool aVertical)
{
    m_fontNameBoxAction->setVisible(!aVertical);
    m_fontSizeBoxAction->setVisible(!aVertical);
    m_fontNameButtonAction->setVisible(aVertical);
    m_fontSizeButtonAction->setVisible(aVertical);
}

void TppFormatToolbar::ShowFont(const vcl::Font &aFont)
{
    {
        // Showing the selection's font must not look like a choice by the user, so the boxes are
        // silent while they are filled.
        const QSignalBlocker blockName(m_fontNameBox);
        m_fontNameBox->SelectFontName(aFont.name());
    }
    {
        const QSignalBlocker blockSize(m_fontSizeBox);
        // Setting the text also clears the edit's modified flag, so a size shown here is not
        // applied when the box is left. Text typed but not yet confirmed is replaced.
        m_fontSizeBox->setEditText(QString::number(aFont.size()));
    }
    // The buttons get the same font as the boxes, because their click handlers report the name and
    // size from it.
    m_fontNameButton->SetFont(&aFont);
    m_fontSizeButton->SetFont(&aFont);
    BoldButton()->SetDown(aFont.style().contains(vcl::fsBold));
    ItalicButton()->SetDown(aFont.style().contains(vcl::fsItalic));
    UnderlineButton()->SetDown(aFont.style().contains(vcl::fsUnderline));
    m_fontColorButton->SetPaletteColor(aFont.color(), false);
}

void TppFormatToolbar::ShowAlignment(TppTextAlignment aAlignment)
{
    // The tags of these buttons are TppTextAlignment values, so taCentered puts AlignCenterButton
    // down and the other three up.
    for (const char *name : {"AlignLeftButton", "AlignCenterButton", "AlignRightButton", "JustifyButton"})
        if (TppToolbarButton *b = Button(QLatin1String(name)))
            b->SetDown(b->Tag() == int(aAlignment));
}

void TppFormatToolbar::ShowHighlightColor(vcl::TColor aColor, bool aIsClear)
{
    m_highlightColorButton->SetPaletteColor(aColor, aIsClear);
}

// ---- TppDrawToolbar

TppDrawToolbar::TppDrawToolbar(QWidget *aParent) : TppDesignToolbar(aParent, 487)
{
    m_fill = new TppColorButton(this);
    m_fill->setObjectName(QStringLiteral("FillColorButton"));
    m_fill->SetColorKind(ckFill);
    m_line = new TppColorButton(this);
    m_line->setObjectName(QStringLiteral("LineColorButton"));
    m_line->SetColorKind(ckLine);
    m_thickness = new TppLineThicknessButton(this);
    m_thickness->setObjectName(QStringLiteral("LineThicknessButton"));
    m_style = new TppLineStyleButton(this);
    m_style->setObjectName(QStringLiteral("LineStyleButton"));
    for (TppColorButton *b : {m_fill, m_line}) {
        b->OnClick = [this](TppToolbarButton *aSender) {
            auto *button = static_cast<TppColorButton *>(aSender);
            vcl::TColor color;
            bool clear;
            button->GetColor(color, clear);
            if (OnColorChange)
                OnColorChange(button, color, clear);
        };
        b->OnColorChange = [this](TppColorButton *aSender) {
            vcl::TColor color;
            bool clear;
            aSender->GetPaletteColor(color, clear);
            if (OnColorChange)
                OnColorChange(aSender, color, clear);
        };
    }
    // The list type is spelled out because the elements point to different classes, from which the
    // loop could not deduce one.
    for (TppCustomPaletteButton *b : std::initializer_list<TppCustomPaletteButton *>{m_fill, m_line, m_thickness, m_style}) {
        b->SetPaletteEnabled(false);
        addWidget(b);
    }
    // Called once the four buttons exist, as the override below uses them all.
    SetLanguageIndex(LanguageIndex());
}

void TppDrawToolbar::SetLanguageIndex(int aIndex)
{
    TppDesignToolbar::SetLanguageIndex(aIndex);
    m_fill->SetLanguageIndex(aIndex);
    m_line->SetLanguageIndex(aIndex);
    m_thickness->setToolTip(ppLoadStr(488));
    m_style->setToolTip(ppLoadStr(489));
}

// ---- TppEditToolbar

TppEditToolbar::TppEditToolbar(QWidget *aParent) : TppDesignToolbar(aParent, 264)
{
    m_pipelineBox = new QComboBox(this);
    m_pipelineBox->setObjectName(QStringLiteral("PipelineBox"));
    m_pipelineBox->setFixedWidth(150);
    m_pipelineBox->setMaxVisibleItems(10);
    m_editPanel = new QWidget(this);
    m_editPanel->setObjectName(QStringLiteral("EditPanel"));
    // As wide as its editors: a wider panel would push them away from the toolbar's start.
    m_editPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(m_editPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_textEdit = new QLineEdit(m_editPanel);
    m_textEdit->setObjectName(QStringLiteral("TextEdit"));
    m_textEdit->setFixedWidth(200);
    // Focus changes of the edit reach eventFilter this way, without a subclass of QLineEdit.
    m_textEdit->installEventFilter(this);
    m_fieldBox = new QComboBox(m_editPanel);
    m_fieldBox->setObjectName(QStringLiteral("FieldBox"));
    m_fieldBox->setFixedWidth(200);
    m_fieldBox->setMaxVisibleItems(10);
    m_fieldBox->hide();
    layout->addWidget(m_textEdit);
    layout->addWidget(m_fieldBox);
    // Only the pipeline box's action is kept: the panel stays in the toolbar, and its two editors
    // sit in an ordinary layout, where setVisible on the widget works.
    m_pipelineAction = addWidget(m_pipelineBox);
    addWidget(m_editPanel);
    ShowEditControl(TppEditControl::None);
}

bool TppEditToolbar::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == m_textEdit && (aEvent->type() == QEvent::FocusIn || aEvent->type() == QEvent::FocusOut)) {
        // A menu opening over the box (the Edit menu's Undo, Cut, Paste act on it) does not leave
        // it, and its closing gives the box back without entering it anew.
        const bool menu = static_cast<QFocusEvent *>(aEvent)->reason() == Qt::PopupFocusReason;
        // Entering runs OnTextEnter and leaving runs OnTextExit, except when a popup is the
        // reason: then leaving runs OnTextMenu and coming back runs nothing. An edit therefore
        // stays open from enter to exit even if a menu is used in between.
        if (aEvent->type() == QEvent::FocusIn && !menu && OnTextEnter)
            vcl::guarded([this] { OnTextEnter(); });
        else if (aEvent->type() == QEvent::FocusOut && !menu && OnTextExit)
            vcl::guarded([this] { OnTextExit(); });
        else if (aEvent->type() == QEvent::FocusOut && menu && OnTextMenu)
            vcl::guarded([this] { OnTextMenu(); });
    }
    // The event is only observed and still goes on, so the edit does its own focus handling.
    return TppDesignToolbar::eventFilter(aWatched, aEvent);
}

// None shows the text edit, empty and disabled; TextEdit shows it enabled. Any other value shows
// the field box in its place, and PipelineBox adds the pipeline box beside it.
void TppEditToolbar::ShowEditControl(TppEditControl aControl)
{
    m_control = aControl;
    const bool text = aControl == TppEditControl::None || aControl == TppEditControl::TextEdit;
    if (aControl == TppEditControl::None) {
        // Keeps listeners to the edit's text from taking this clearing for typing.
        const QSignalBlocker block(m_textEdit);
        m_textEdit->clear();
        m_textEdit->setToolTip(QString());
    }
    // Disabling the edit while it has the focus makes Qt move the focus away, which can run
    // OnTextExit within this call. By then m_control has the new value and, for None, the text is
    // already empty.
    m_textEdit->setEnabled(aControl == TppEditControl::TextEdit);
    m_textEdit->setVisible(text);
    m_fieldBox->setVisible(!text);
    m_pipelineAction->setVisible(aControl == TppEditControl::PipelineBox);
}
