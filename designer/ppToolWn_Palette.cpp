// designer/ppToolWn_Palette.cpp
// The drop-down palettes (line style, line thickness, colour) and the buttons that own them.
#include "designer/ppToolWn.h"

#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <QPainter>

// ---- Pure rules ---------------------------------------------------------------------------------

TppColorChoice ppDefaultColorChoice(TppColorKind aKind)
{
    // Text always has a colour: its default is the automatic one. Lines, fills and highlights
    // default to none at all.
    if (aKind == ckFont)
        return {vcl::clWindowText, false};
    // Here the clear flag carries the choice and the colour only fills the pair: for kinds other
    // than ckFont, DefaultIsCurrent looks at m_isClear alone.
    return {vcl::clWindow, true};
}

// Takes an int so that a value outside the four kinds can still be asked for. Such a value gets
// two empty strings, which SetLanguageIndex skips, so the default button and the window title keep
// their earlier text while the more button still gets a caption.
TppColorKindTexts ppColorKindTexts(int aKind)
{
    switch (aKind) {
    case ckFont: return {ppLoadStr(472), ppLoadStr(473), ppLoadStr(480)};
    case ckLine: return {ppLoadStr(478), ppLoadStr(479), ppLoadStr(483)};
    case ckFill: return {ppLoadStr(476), ppLoadStr(477), ppLoadStr(482)};
    case ckHighlight: return {ppLoadStr(474), ppLoadStr(475), ppLoadStr(481)};
    default: return {QString(), QStringLiteral("More Colors..."), QString()};
    }
}

namespace {
// These are the same ids as the third string in ppColorKindTexts, so the button's tool tip and the
// torn-off window's title read alike. Change the two tables together.
int colorKindHint(TppColorKind aKind)
{
    switch (aKind) {
    case ckFont: return 480;
    case ckLine: return 483;
    case ckFill: return 482;
    case ckHighlight: return 481;
    }
    // Reached only by a value outside the enumeration. It falls back to the ckFont text, as
    // colorKindGlyph falls back to the ckFont glyph.
    return 480;
}

const char *colorKindGlyph(TppColorKind aKind)
{
    switch (aKind) {
    case ckFont: return "PPFONTCOLOR";
    case ckLine: return "PPLINECOLOR";
    case ckFill: return "PPFILLCOLOR";
    case ckHighlight: return "PPHIGHLIGHTCOLOR";
    }
    return "PPFONTCOLOR";
}

// The colour box glyph: its frame from the resources, its inside (1, 1)-(11, 11) in the colour.
QPixmap colorBoxGlyph(vcl::TColor aColor)
{
    QPixmap glyph = ppLoadGlyph(QStringLiteral("PPPALETTECOLORBOX"));
    QPainter painter(&glyph);
    // Ten pixels from 1 cover 1 to 10 in both directions, so the frame at pixel 0 and from 11 on
    // keeps its own colour.
    painter.fillRect(QRect(1, 1, 10, 10), vcl::toQColor(aColor));
    return glyph;
}
} // namespace

// ---- Custom palette -----------------------------------------------------------------------------

TppCustomPalette::TppCustomPalette(QWidget *aParent) : TppDropDownPanel(aParent) {}

// The value is kept even while the palette is hidden. The buttons are touched only when it is
// visible, and otherwise catch up in showEvent through UpdateState.
void TppCustomPalette::SetPaletteEnabled(bool aValue)
{
    if (m_paletteEnabled == aValue)
        return;
    m_paletteEnabled = aValue;
    if (isVisible())
        ApplyEnabled(aValue);
}

// Reports first and hides afterwards, so the handler runs while the palette is still open. The
// handler must not delete the palette, because hide() is still to come.
void TppCustomPalette::ButtonClick(TppToolbarButton *aSender)
{
    if (OnSelect)
        OnSelect(aSender);
    hide();
}

// The first button stands for all of them, which holds as long as entries are only ever enabled or
// disabled together. A palette without entries is left alone.
void TppCustomPalette::ApplyEnabled(bool aValue)
{
    if (m_buttons.isEmpty() || m_buttons.first()->isEnabled() == aValue)
        return;
    for (TppToolbarButton *button : std::as_const(m_buttons))
        button->setEnabled(aValue);
}

void TppCustomPalette::UpdateState() { ApplyEnabled(m_paletteEnabled); }

// The tag is the entry's index in the subclass's own table, and EntryClicked uses it to find the
// value behind the clicked row. The entry is a child of the palette, so m_buttons only refers to
// it and does not own it.
TppToolbarButton *TppCustomPalette::AddEntry(const QRect &aBounds, const QString &aGlyph, int aTag)
{
    auto *entry = new TppToolbarButton(this);
    entry->setGeometry(aBounds);
    entry->SetGroupIndex(1);
    entry->SetTag(aTag);
    entry->SetGlyph(ppLoadGlyph(aGlyph));
    entry->OnClick = [this](TppToolbarButton *aEntry) { EntryClicked(aEntry); };
    m_buttons.append(entry);
    return entry;
}

void TppCustomPalette::showEvent(QShowEvent *aEvent)
{
    // Runs before the base handler, so that changes made while the palette was hidden are on the
    // buttons by the time it shows.
    vcl::guarded([this] { UpdateState(); });
    TppDropDownPanel::showEvent(aEvent);
}

// ---- Line style palette -------------------------------------------------------------------------

namespace {
struct LineStyleEntry
{
    const char *glyph;
    vcl::TPenStyle style;
};
// The position in this table is both the row on the palette and the entry's tag. A new style also
// needs a taller palette, as the constructor's size is fixed for five rows.
const LineStyleEntry kLineStyles[] = {
    {"PPSTYLESOLID", vcl::psSolid},     {"PPSTYLEDOT", vcl::psDot},
    {"PPSTYLEDASH", vcl::psDash},       {"PPSTYLEDASHDOT", vcl::psDashDot},
    {"PPSTYLEDASHDOTDOT", vcl::psDashDotDot},
};
} // namespace

TppLineStylePalette::TppLineStylePalette(QWidget *aParent) : TppCustomPalette(aParent)
{
    // Five rows of 14 starting at 3 end at 73, which leaves 4 below. The rows are 98 wide with 3
    // on either side, giving 104.
    setFixedSize(104, 77);
    int top = 3;
    for (int i = 0; i < int(std::size(kLineStyles)); ++i, top += 14)
        AddEntry(QRect(3, top, 98, 14), QLatin1String(kLineStyles[i].glyph), i);
    // SetLineStyle returns early for an unchanged value, so the solid row has to be pressed here
    // directly.
    m_buttons.first()->SetDown(true);
}

void TppLineStylePalette::SetLineStyle(vcl::TPenStyle aStyle)
{
    if (m_lineStyle == aStyle)
        return;
    m_lineStyle = aStyle;
    for (TppToolbarButton *entry : std::as_const(m_buttons))
        if (kLineStyles[entry->Tag()].style == aStyle)
            entry->SetDown(true);
}

void TppLineStylePalette::EntryClicked(TppToolbarButton *aEntry)
{
    // The style is stored before ButtonClick, because the owning button reads LineStyle() from
    // inside the OnSelect call that ButtonClick makes.
    SetLineStyle(kLineStyles[aEntry->Tag()].style);
    ButtonClick(aEntry);
}

// ---- Line thickness palette ---------------------------------------------------------------------

const std::array<TppLineThicknessEntry, 13> &ppLineThicknessEntries()
{
    // Each thickness is a multiple of 1/8 and so is exact as a float, which lets UpdateButtons
    // compare with ==. A value such as 0.1 would match only if the caller's number was rounded to
    // the same float.
    static const std::array<TppLineThicknessEntry, 13> entries{{
        {"PPLINE18", 0.125f, lsSingle},
        {"PPLINE14", 0.25f, lsSingle},
        {"PPLINE12", 0.5f, lsSingle},
        {"PPLINE34", 0.75f, lsSingle},
        {"PPLINE1", 1.0f, lsSingle},
        {"PPLINE112", 1.5f, lsSingle},
        {"PPLINE214", 2.25f, lsSingle},
        {"PPLINE3", 3.0f, lsSingle},
        {"PPLINE412", 4.5f, lsSingle},
        {"PPLINE6", 6.0f, lsSingle},
        {"PPDOUBLELINE3", 3.0f, lsDouble},
        {"PPDOUBLELINE412", 4.5f, lsDouble},
        {"PPDOUBLELINE6", 6.0f, lsDouble},
    }};
    return entries;
}

TppLineThicknessPalette::TppLineThicknessPalette(QWidget *aParent) : TppCustomPalette(aParent)
{
    // Thirteen rows of 16 starting at 3 end at 211, which leaves 4 below. Another entry in the
    // table needs 16 more here.
    setFixedSize(134, 215);
    int top = 3;
    for (int i = 0; i < int(ppLineThicknessEntries().size()); ++i, top += 16)
        AddEntry(QRect(3, top, 128, 16), QLatin1String(ppLineThicknessEntries()[i].glyph), i);
    UpdateButtons();
}

void TppLineThicknessPalette::SetLineThickness(float aValue)
{
    if (m_lineThickness == aValue)
        return;
    m_lineThickness = aValue;
    UpdateButtons();
}

void TppLineThicknessPalette::SetLineStyle(TppLineStyleType aValue)
{
    if (m_lineStyle == aValue)
        return;
    m_lineStyle = aValue;
    UpdateButtons();
}

void TppLineThicknessPalette::UpdateButtons()
{
    // A 3 pt double line is not a 3 pt line: both values pick the entry.
    for (TppToolbarButton *entry : std::as_const(m_buttons)) {
        const TppLineThicknessEntry &e = ppLineThicknessEntries()[entry->Tag()];
        // The test runs for every entry, so a pair missing from the table, such as 2 pt single,
        // sets none of them down.
        entry->SetDown(e.thickness == m_lineThickness && e.style == m_lineStyle);
    }
}

void TppLineThicknessPalette::EntryClicked(TppToolbarButton *aEntry)
{
    const TppLineThicknessEntry &e = ppLineThicknessEntries()[aEntry->Tag()];
    // Both fields are set directly and the buttons updated once. Going through the setters would
    // pass through a mixed pair: from 3 pt double to 6 pt single, the 6 pt double entry would be
    // pressed in between.
    m_lineThickness = e.thickness;
    m_lineStyle = e.style;
    UpdateButtons();
    ButtonClick(aEntry);
}

// ---- Colour palette -----------------------------------------------------------------------------

const std::array<vcl::TColor, 16> &TppColorPalette::BoxColors()
{
    // The order is the layout: the first eight fill the upper row and the last eight the lower
    // one.
    static const std::array<vcl::TColor, 16> colors{{
        vcl::clBlack, vcl::clGray, vcl::clMaroon, vcl::clOlive, vcl::clGreen, vcl::clTeal, vcl::clNavy, vcl::clPurple,
        vcl::clWhite, vcl::clSilver, vcl::clRed, vcl::clYellow, vcl::clLime, vcl::clAqua, vcl::clBlue, vcl::clFuchsia,
    }};
    return colors;
}

TppColorPalette::TppColorPalette(QWidget *aParent) : TppCustomPalette(aParent)
{
    CreateControls();
    m_defaultButton->SetDown(true);
    SetShowGrip(true);
}

// Lays the controls out downwards from the button height h. With h = 22 the default button ends at
// 24, the box rows start at 28 and 46, the bevel is at 67, the more button runs from 71 to 93 and
// the panel is 96 high.
void TppColorPalette::CreateControls()
{
    const QWidget *reference = parentWidget() ? parentWidget()->window() : this;
    const int h = ppPaletteButtonHeight(reference->font().pointSizeF(), vcl::Application::screenPixelsPerInch());
    const int width = 150;

    m_defaultButton = new TppToolbarButton(this);
    m_defaultButton->setGeometry(3, 2, 144, h);
    m_defaultButton->SetGroupIndex(1);
    // A colour from the chooser may match neither the default nor a box, and then no button of the
    // group is down.
    m_defaultButton->SetAllowAllUp(true);
    m_defaultButton->OnClick = [this](TppToolbarButton *) { DefaultClick(); };
    const int defaultBottom = 2 + h;

    // Created before the boxes although it sits below them. CreateFloatWindow tells the copies
    // apart by creation order, so moving this block would attach the wrong handlers there.
    m_moreButton = new TppToolbarButton(this);
    m_moreButton->setGeometry(3, defaultBottom + 47, 142, h);
    m_moreButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_moreButton->OnClick = [this](TppToolbarButton *) { MoreColorsClick(); };

    for (int i = 0; i < 16; ++i) {
        auto *box = new TppToolbarButton(this);
        // Box 10, for example, lies in column 2 of row 1: x = 3 + 2 * 18 = 39 and y =
        // defaultBottom + 22.
        box->setGeometry(3 + (i % 8) * 18, defaultBottom + 4 + (i / 8) * 18, 18, 18);
        box->SetGroupIndex(1);
        box->SetAllowAllUp(true);
        // Unlike the entries of the other palettes, a box carries the colour itself in its tag,
        // not an index. UpdateState and ColorBoxClick rely on that.
        box->SetTag(BoxColors()[i]);
        box->SetGlyph(colorBoxGlyph(BoxColors()[i]));
        box->OnClick = [this](TppToolbarButton *aBox) { ColorBoxClick(aBox); };
        m_colorBoxes[i] = box;
    }

    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(3, defaultBottom + 43, width - 6, 3);

    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge and then
    // 3 for the margin.
    setFixedSize(width, m_moreButton->geometry().bottom() + 1 + 3);
    // Must come last: it sets the more button's text and draws the default button's glyph, so both
    // buttons have to exist.
    SetLanguageIndex(m_languageIndex);
}

// Paints the whole face of the default button, caption included. The picture depends on
// m_defaultCaption, m_colorKind and m_paletteEnabled, and it goes stale when one of them changes
// until SetGlyph is called again with a new one.
QPixmap TppColorPalette::DrawDefaultGlyph(vcl::TColor aColor) const
{
    const int w = m_defaultButton->width() - 2;
    const int h = m_defaultButton->height() - 2;
    // White was the glyph's transparent colour: what is not drawn shows the button face.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and then given the ratio, so the drawing below stays in
    // logical units. At a ratio of 2, a 142 by 20 face becomes 284 by 40 pixels.
    QPixmap glyph(QSize(w, h) * ratio);
    glyph.setDevicePixelRatio(ratio);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    const QColor gray = vcl::toQColor(vcl::clGray);
    painter.setPen(gray);
    // A one-pixel outline ends one pixel beyond the QRect's right and bottom. With w = 142 the
    // frame runs from 2 to 139, which leaves two pixels free on both sides.
    painter.drawRect(QRect(QPoint(2, 2), QPoint(w - 4, h - 3)));
    if (m_colorKind == ckFont) {
        painter.drawRect(QRect(QPoint(5, 4), QPoint(h - 6, h - 6)));
        painter.fillRect(QRect(QPoint(6, 5), QPoint(h - 7, h - 7)),
                         m_paletteEnabled ? vcl::toQColor(aColor) : QColor(Qt::white));
    }
    QFont font(vcl::mapFontFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(vcl::mulDiv(8, vcl::Application::screenPixelsPerInch(), 72));
    painter.setFont(font);
    // The caption is part of the picture, so its disabled look has to be chosen here.
    painter.setPen(m_paletteEnabled ? palette().color(QPalette::Active, QPalette::ButtonText)
                                    : palette().color(QPalette::Disabled, QPalette::ButtonText));
    const QFontMetrics metrics(font);
    const int x = (w - metrics.horizontalAdvance(m_defaultCaption)) / 2;
    const int y = (h - metrics.height()) / 2;
    // drawText takes the baseline, not the top, hence the ascent added to the centred y.
    painter.drawText(x, y + metrics.ascent(), m_defaultCaption);
    return glyph;
}

// The automatic text colour is a real colour and is recognised by its value. For the other kinds
// the default is no colour, so only the flag counts, whatever m_selectedColor still holds.
bool TppColorPalette::DefaultIsCurrent() const
{
    return m_colorKind == ckFont ? m_selectedColor == vcl::clWindowText : m_isClear;
}

// Changing the kind throws away the current choice and reports the reset like a pick by the user.
// An owner that wants to keep its own colour must set it after this call.
void TppColorPalette::SetColorKind(TppColorKind aKind)
{
    m_colorKind = aKind;
    m_isClear = aKind != ckFont;
    m_selectedColor = vcl::clWindowText;
    SetLanguageIndex(m_languageIndex);
    if (isVisible())
        UpdateState();
    ReportSelection(this);
}

void TppColorPalette::SetSelectedColor(vcl::TColor aColor)
{
    if (m_selectedColor == aColor)
        return;
    m_selectedColor = aColor;
    if (isVisible())
        UpdateState();
    UpdateFloatWindow();
}

void TppColorPalette::SetIsClear(bool aValue)
{
    if (m_isClear == aValue)
        return;
    m_isClear = aValue;
    if (isVisible())
        UpdateState();
    UpdateFloatWindow();
}

void TppColorPalette::SetLanguageIndex(int aIndex)
{
    m_languageIndex = aIndex;
    FloatHint = ppLoadStr(207);
    const TppColorKindTexts texts = ppColorKindTexts(m_colorKind);
    // The glyph is redrawn only when the caption differs. The first call always draws if there is
    // a caption, as m_defaultCaption starts out empty.
    if (!texts.defaultCaption.isEmpty() && texts.defaultCaption != m_defaultCaption) {
        m_defaultCaption = texts.defaultCaption;
        m_defaultButton->SetGlyph(DrawDefaultGlyph(vcl::clWindowText));
    }
    m_moreCaption = texts.moreCaption;
    m_moreButton->setText(m_moreCaption);
    // Comes after the captions are stored, because UpdateFloatWindow copies m_moreCaption and
    // draws m_defaultCaption.
    if (FloatWindow()) {
        UpdateFloatWindow();
        if (!texts.caption.isEmpty())
            FloatWindow()->setWindowTitle(texts.caption);
    }
}

QString TppColorPalette::FloatCaption() const { return ppColorKindTexts(m_colorKind).caption; }

void TppColorPalette::ReportSelection(QObject *aSender)
{
    if (OnColorSelected)
        OnColorSelected(aSender);
}

void TppColorPalette::DefaultClick()
{
    const TppColorChoice choice = ppDefaultColorChoice(m_colorKind);
    m_isClear = choice.isClear;
    m_selectedColor = choice.color;
    if (isVisible()) {
        UpdateFloatWindow();
        hide();
    } else {
        UpdateFloatWindow();
    }
    // The handler reads the choice back from the palette, so the report follows the assignments
    // above.
    ReportSelection(m_defaultButton);
}

// Serves the panel's boxes and their copies in the torn-off window alike, since the colour is read
// from the tag of whichever was clicked.
void TppColorPalette::ColorBoxClick(TppToolbarButton *aBox)
{
    m_isClear = false;
    m_selectedColor = vcl::TColor(aBox->Tag());
    ReportSelection(aBox);
    if (isVisible())
        hide();
    UpdateFloatWindow();
}

void TppColorPalette::MoreColorsClick()
{
    vcl::TColor chosen = vcl::clBlack;
    const bool accepted = vcl::ModalRunner::current().colorDialog(vcl::clBlack, chosen);
    if (accepted) {
        m_isClear = false;
        // A system colour from the chooser is turned into plain RGB before it is stored.
        m_selectedColor = vcl::colorToRGB(chosen);
    }
    // The palette closes after a cancel too; only the report depends on the answer.
    if (isVisible())
        hide();
    // Reporting after a cancel would apply the palette's colour to the whole selection, which
    // may hold components of other colours: a cancelled chooser must change nothing.
    if (accepted) {
        UpdateFloatWindow();
        ReportSelection(m_moreButton);
    }
}

void TppColorPalette::SetPaletteEnabled(bool aValue)
{
    if (m_paletteEnabled == aValue)
        return;
    m_paletteEnabled = aValue;
    if (isVisible())
        ApplyEnabled(aValue);
    UpdateFloatWindow();
}

// m_paletteEnabled must already hold the new value, because DrawDefaultGlyph reads the field and
// not aValue. The more button stands for the whole set in the early return.
void TppColorPalette::ApplyEnabled(bool aValue)
{
    if (m_moreButton->isEnabled() == aValue)
        return;
    m_moreButton->setEnabled(aValue);
    m_defaultButton->SetGlyph(DrawDefaultGlyph(vcl::clWindowText));
    m_defaultButton->setEnabled(aValue);
    for (TppToolbarButton *box : m_colorBoxes)
        box->setEnabled(aValue);
}

void TppColorPalette::UpdateState()
{
    ApplyEnabled(m_paletteEnabled);
    // The default button is settled first, because the boxes ask for its state. While it is down
    // no box is pressed, even if m_selectedColor still holds that box's colour.
    m_defaultButton->SetDown(DefaultIsCurrent());
    for (TppToolbarButton *box : m_colorBoxes)
        box->SetDown(!m_defaultButton->Down() && box->Tag() == int(m_selectedColor));
}

void TppColorPalette::CreateFloatWindow()
{
    if (FloatWindow())
        return;
    TppDropDownPanel::CreateFloatWindow();
    // The copies come in the panel's order: the default button, the more button, the boxes.
    const auto copies = FloatWindow()->findChildren<TppToolbarButton *>(Qt::FindDirectChildrenOnly);
    // The pointers may belong to an earlier window, so the list starts empty for the new one.
    m_floatBoxes.clear();
    for (qsizetype i = 0; i < copies.size(); ++i) {
        TppToolbarButton *copy = copies[i];
        if (i == 0) {
            m_floatDefault = copy;
            copy->OnClick = [this](TppToolbarButton *) { DefaultClick(); };
        } else if (i == 1) {
            m_floatMore = copy;
            copy->OnClick = [this](TppToolbarButton *) { MoreColorsClick(); };
        } else {
            m_floatBoxes.append(copy);
            copy->OnClick = [this](TppToolbarButton *aBox) { ColorBoxClick(aBox); };
        }
    }
    // Run again now that a window exists, so that it gets its title.
    SetLanguageIndex(m_languageIndex);
}

void TppColorPalette::TearOff()
{
    TppDropDownPanel::TearOff();
    // UpdateFloatWindow ignores a hidden window, so the copies are brought up to date only after
    // the base class has done its part.
    UpdateFloatWindow();
}

void TppColorPalette::UpdateFloatWindow()
{
    if (!FloatWindow() || !FloatWindow()->isVisible() || !m_floatDefault || !m_floatMore)
        return;
    // The same order as in UpdateState: the default copy first, then the boxes that look at it.
    m_floatDefault->SetDown(DefaultIsCurrent());
    m_floatDefault->setEnabled(m_paletteEnabled);
    m_floatMore->setEnabled(m_paletteEnabled);
    m_floatMore->setText(m_moreCaption);
    m_floatDefault->SetGlyph(DrawDefaultGlyph(vcl::clWindowText));
    for (TppToolbarButton *box : std::as_const(m_floatBoxes)) {
        box->SetDown(!m_floatDefault->Down() && box->Tag() == int(m_selectedColor));
        box->setEnabled(m_paletteEnabled);
    }
}

// ---- Palette buttons ----------------------------------------------------------------------------

TppCustomPaletteButton::TppCustomPaletteButton(QWidget *aParent)
    : TppToolbarButton(aParent), m_freeTimer(TppTimer::create(5000, [this] { FreeTimerFired(); }))
{
}

// The timer goes first so that it cannot fire into a button being destroyed. The panel's callbacks
// are cleared before the delete, since destroying a visible palette hides it and could call back
// into the button. A torn-off colour palette goes too, as FreePalette and its exception are not
// used here.
TppCustomPaletteButton::~TppCustomPaletteButton()
{
    m_freeTimer.reset();
    if (m_palette) {
        m_palette->OnHidePanel = nullptr;
        m_palette->OnShowPanel = nullptr;
        delete m_palette;
        m_palette = nullptr;
    }
}

void TppCustomPaletteButton::SetPaletteEnabled(bool aValue)
{
    if (m_paletteEnabled == aValue)
        return;
    m_paletteEnabled = aValue;
    if (m_palette)
        m_palette->SetPaletteEnabled(aValue);
}

// Builds the palette on first use and again after the timer has freed it. The choice therefore has
// to live in the button, and CreatePalette must hand it over each time.
TppDropDownPanel *TppCustomPaletteButton::GetDropDownPanel()
{
    // A timer still running from the last close could otherwise delete the palette just as it
    // opens.
    m_freeTimer->SetEnabled(false);
    if (m_palette)
        return m_palette;
    m_palette = CreatePalette();
    m_palette->hide();
    m_palette->SetPaletteEnabled(m_paletteEnabled);
    m_palette->OnSelect = [this](TppToolbarButton *aEntry) { PaletteButtonClicked(aEntry); };
    SetDropDownPanel(m_palette);
    return m_palette;
}

void TppCustomPaletteButton::DropDownClosed()
{
    TppToolbarButton::DropDownClosed();
    // A palette is cheap to make again but holds many widgets: it goes a while after it closed.
    m_freeTimer->SetEnabled(true);
}

void TppCustomPaletteButton::FreeTimerFired()
{
    if (DroppedDown())
        return;
    // Switched off before the attempt, so each close leads to one try. TppColorButton may decline
    // to free its palette, and then the next DropDownClosed starts the timer again.
    m_freeTimer->SetEnabled(false);
    FreePalette();
}

void TppCustomPaletteButton::FreePalette()
{
    // The base class lets go of the panel before it is deleted, so it is not left with a dangling
    // pointer.
    SetDropDownPanel(nullptr);
    if (m_palette) {
        m_palette->OnHidePanel = nullptr;
        m_palette->OnShowPanel = nullptr;
        delete m_palette;
        m_palette = nullptr;
    }
}

// Passes the button itself as sender, not the entry. The overrides first copy the choice into the
// button, so a handler can read it there.
void TppCustomPaletteButton::PaletteButtonClicked(TppToolbarButton *)
{
    if (OnPaletteButtonClick)
        OnPaletteButtonClick(this);
}

TppLineStyleButton::TppLineStyleButton(QWidget *aParent) : TppCustomPaletteButton(aParent)
{
    SetGlyph(ppLoadGlyph(QStringLiteral("PPLINESTYLE")));
}

void TppLineStyleButton::SetLineStyle(vcl::TPenStyle aStyle)
{
    m_lineStyle = aStyle;
    // Without a palette there is nothing to forward; CreatePalette passes the stored style on
    // later. The cast is valid because this class's CreatePalette makes only this type.
    if (auto *palette = static_cast<TppLineStylePalette *>(Palette()))
        palette->SetLineStyle(aStyle);
}

TppCustomPalette *TppLineStyleButton::CreatePalette()
{
    auto *palette = new TppLineStylePalette(this);
    palette->SetLineStyle(m_lineStyle);
    return palette;
}

void TppLineStyleButton::PaletteButtonClicked(TppToolbarButton *aEntry)
{
    m_lineStyle = static_cast<TppLineStylePalette *>(Palette())->LineStyle();
    TppCustomPaletteButton::PaletteButtonClicked(aEntry);
}

TppLineThicknessButton::TppLineThicknessButton(QWidget *aParent) : TppCustomPaletteButton(aParent)
{
    SetGlyph(ppLoadGlyph(QStringLiteral("PPLINETHICKNESS")));
}

void TppLineThicknessButton::SetLineThickness(float aValue)
{
    if (m_lineThickness == aValue)
        return;
    m_lineThickness = aValue;
    if (auto *palette = static_cast<TppLineThicknessPalette *>(Palette()))
        palette->SetLineThickness(aValue);
}

void TppLineThicknessButton::SetLineStyle(TppLineStyleType aValue)
{
    m_lineStyle = aValue;
    if (auto *palette = static_cast<TppLineThicknessPalette *>(Palette()))
        palette->SetLineStyle(aValue);
}

TppCustomPalette *TppLineThicknessButton::CreatePalette()
{
    auto *palette = new TppLineThicknessPalette(this);
    palette->SetLineThickness(m_lineThickness);
    palette->SetLineStyle(m_lineStyle);
    return palette;
}

void TppLineThicknessButton::PaletteButtonClicked(TppToolbarButton *aEntry)
{
    auto *palette = static_cast<TppLineThicknessPalette *>(Palette());
    // One click can change both values, so both are fetched before the event goes out.
    m_lineThickness = palette->LineThickness();
    m_lineStyle = palette->LineStyle();
    TppCustomPaletteButton::PaletteButtonClicked(aEntry);
}

// ---- Colour button ------------------------------------------------------------------------------

TppColorButton::TppColorButton(QWidget *aParent) : TppCustomPaletteButton(aParent)
{
    SetDropdownCombo(true);
    SetColorKind(ckFont);
}

TppColorPalette *TppColorButton::ColorPalette() const { return static_cast<TppColorPalette *>(Palette()); }

void TppColorButton::SetColorKind(TppColorKind aKind)
{
    m_colorKind = aKind;
    // Loaded before the palette is told: with a palette alive, its SetColorKind reports back into
    // PaletteSelected, which takes over the kind's default colour, draws on this glyph and raises
    // OnColorChange.
    m_baseGlyph = ppLoadGlyph(QLatin1String(colorKindGlyph(aKind)));
    if (TppColorPalette *palette = ColorPalette())
        palette->SetColorKind(aKind);
    SetLanguageIndex(m_languageIndex);
    DrawColorBar(m_buttonColor);
}

void TppColorButton::DrawColorBar(vcl::TColor aColor)
{
    // Painting detaches this copy from the shared pixmap data, so m_baseGlyph stays unpainted for
    // the next colour.
    QPixmap glyph = m_baseGlyph;
    QPainter painter(&glyph);
    // Source mode replaces the pixels. With the default mode a transparent fill would change
    // nothing, and the old bar would still show for no colour.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // No colour leaves the bar to the button face in whatever state the button shows.
    painter.fillRect(QRect(0, 12, 16, 4), m_buttonIsClear ? QColor(Qt::transparent) : vcl::toQColor(aColor));
    // The painter has to let go of the pixmap before it is handed on.
    painter.end();
    SetGlyph(glyph);
}

// Changes only the colour on the button's bar. The palette's selection is kept separately and set
// by SetPaletteColor; a pick in the palette sets both.
void TppColorButton::SetColor(vcl::TColor aColor, bool aIsClear)
{
    m_buttonColor = aColor;
    m_buttonIsClear = aIsClear;
    DrawColorBar(aColor);
}

void TppColorButton::GetColor(vcl::TColor &aColor, bool &aIsClear) const
{
    aColor = m_buttonColor;
    aIsClear = m_buttonIsClear;
}

void TppColorButton::SetPaletteColor(vcl::TColor aColor, bool aIsClear)
{
    m_paletteColor = aColor;
    m_paletteIsClear = aIsClear;
    if (TppColorPalette *palette = ColorPalette()) {
        // Neither setter reports a selection, so this does not come back as a colour change.
        palette->SetSelectedColor(aColor);
        palette->SetIsClear(aIsClear);
    }
}

void TppColorButton::GetPaletteColor(vcl::TColor &aColor, bool &aIsClear) const
{
    aColor = m_paletteColor;
    aIsClear = m_paletteIsClear;
}

void TppColorButton::SetLanguageIndex(int aIndex)
{
    m_languageIndex = aIndex;
    setToolTip(ppLoadStr(colorKindHint(m_colorKind)));
    if (TppColorPalette *palette = ColorPalette())
        palette->SetLanguageIndex(aIndex);
}

TppCustomPalette *TppColorButton::CreatePalette()
{
    auto *palette = new TppColorPalette(this);
    // SetColorKind resets colour and flag, so it must precede the two setters. OnColorSelected is
    // attached after it, or the reset's report would overwrite the button's stored colours and
    // raise OnColorChange each time the palette is built.
    palette->SetColorKind(m_colorKind);
    palette->SetSelectedColor(m_paletteColor);
    palette->SetIsClear(m_paletteIsClear);
    palette->OnColorSelected = [this](QObject *) { PaletteSelected(); };
    palette->SetLanguageIndex(m_languageIndex);
    return palette;
}

void TppColorButton::FreePalette()
{
    // A torn-off palette stays while its window shows: the user keeps picking from it.
    TppColorPalette *palette = ColorPalette();
    if (palette && palette->FloatWindow() && palette->FloatWindow()->isVisible())
        return;
    TppCustomPaletteButton::FreePalette();
}

// Reached only through the palette's own OnColorSelected, so the palette exists here. Both colour
// pairs are stored before OnColorChange, so a handler sees the new choice.
void TppColorButton::PaletteSelected()
{
    TppColorPalette *palette = ColorPalette();
    m_paletteColor = m_buttonColor = palette->SelectedColor();
    m_paletteIsClear = m_buttonIsClear = palette->IsClear();
    DrawColorBar(m_buttonColor);
    if (OnColorChange)
        OnColorChange(this);
}

// ---- Font button --------------------------------------------------------------------------------

TppFontButton::TppFontButton(QWidget *aParent) : TppToolbarButton(aParent), m_font(vcl::make<vcl::Font>())
{
    SetKind(false);
}

TppFontButton::~TppFontButton() { vcl::freeAndNil(m_font); }

void TppFontButton::SetFont(const vcl::Font *aFont) { m_font->assign(const_cast<vcl::Font *>(aFont)); }

void TppFontButton::SetKind(bool aShowSize)
{
    m_showSize = aShowSize;
    SetGlyph(ppLoadGlyph(aShowSize ? QStringLiteral("PPFONTSIZE") : QStringLiteral("PPFONTNAME")));
}

void TppFontButton::Click()
{
    TppPrinterFontDialog dialog;
    dialog.SetFont(m_font);
    dialog.SetPrinter(ppPrinter());
    // A cancelled dialog leaves the font alone and skips the base Click, so a click is passed on
    // only when a font was accepted.
    if (!dialog.Execute())
        return;
    m_font->assign(dialog.Font());
    TppToolbarButton::Click();
}
