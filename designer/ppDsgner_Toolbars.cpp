// designer/ppDsgner_Toolbars.cpp
// The designer window's toolbars: the docks and the toolbar manager, what each toolbar control
// does to the selection, what the selection shows on the toolbars, and the Edit toolbar's editing.
#include "designer/ppTBMgr.h"

#include "core/ppClass.h"
#include "core/ppDB.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/TypInfo.h"

#include <QAction>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

// Connects the designer's toolbars with the selected components in both directions. wire() hooks
// the controls to commands that change the selection and report Modified(), while UpdateToolbars()
// reads the selection back and uses StateFor() to decide which controls are enabled. m_defaultFont
// is shared by both ways: it takes the font of a selected text component, and the font commands
// change it along with the selection. The Edit toolbar works on a single selected component and
// its default property, whose edit type decides which box is shown and how a choice is written.
constexpr int kPipelineHint = 606;

// Climbs from the object's own class to its ancestors and compares names exactly, so descendants
// of the named class match too. The object must not be null, as its class is read at once.
bool inheritsFromName(const vcl::Object *aObject, const char *aClassName)
{
    for (const vcl::ClassInfo *info = &aObject->classInfo(); info; info = info->parent())
        if (info->name() == QLatin1String(aClassName))
            return true;
    return false;
}

bool isLine(const TppComponent *c) { return inheritsFromName(c, "TppLine"); }
bool isGraphic(const TppComponent *c) { return inheritsFromName(c, "TppCustomGraphic"); }

TppEditControl editControlFor(const TppComponent *c)
{
    // Tested first: a component with no default property gets no edit control, whatever edit type
    // it reports.
    if (c->DefaultPropName().isEmpty())
        return TppEditControl::None;
    switch (c->DefaultPropEditType()) {
    case peLiveText:
    case peText: return TppEditControl::TextEdit;
    // A field can be chosen only for a data-aware component; it gets the pipeline box, and
    // UpdateToolbars() fills the field box beside it.
    case peDataField: return c->IsDataAware() ? TppEditControl::PipelineBox : TppEditControl::None;
    default: return TppEditControl::FieldBox;
    }
}

/// The pen a shape or line publishes; null for others.
vcl::PenObject *penOf(TppComponent *c)
{
    // The pen is reached through the published property, so the component's class need not be
    // known. No such property, no object getter or an object of another type all give null.
    const vcl::PropInfo *prop = vcl::rtti::findProperty(c, QStringLiteral("Pen"));
    return prop && prop->getObject ? dynamic_cast<vcl::PenObject *>(prop->getObject(c)) : nullptr;
}

} // namespace

TppDesignerToolbars::TppDesignerToolbars(TppDesignerWindow *aWindow) : m_window(aWindow), m_defaultFont(vcl::make<vcl::Font>())
{
    m_defaultFont->setName(aWindow->DefaultFontName());
    m_defaultFont->setSize(aWindow->DefaultFontSize());
    QMainWindow *frame = aWindow->Frame();
    // The loop index is cast to a dock position and the same positions index m_docks below, so the
    // four positions must keep the values 0 to 3.
    for (int i = 0; i < 4; ++i)
        m_docks[i] = new TppDock(frame, TppDockPosition(i));
    m_manager = std::make_unique<TppToolbarManager>(frame);
    m_manager->SetDocks(m_docks[ppdpTop], m_docks[ppdpBottom], m_docks[ppdpLeft], m_docks[ppdpRight]);
    if (QAction *item = aWindow->MenuItem(QStringLiteral("mniViewToolbars")); item && item->menu())
        m_manager->BuildMenu(item->menu());
    // Qt sends customContextMenuRequested only under this policy.
    frame->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu of toolbars belongs to the docks and toolbars; a right click anywhere else (the
    // design surface opens its own component menu) passes it by.
    QObject::connect(frame, &QWidget::customContextMenuRequested, frame, [this, frame](const QPoint &aPos) {
        vcl::guarded([this, frame, aPos] {
            // Over a toolbar, or over the bare frame between them (the docks' free space).
            QWidget *under = frame->childAt(aPos);
            QWidget *w = under;
            // Climbs from the widget under the mouse until it meets a toolbar, the frame or the
            // top. A button inside a toolbar thus counts as that toolbar, while a click in the
            // workspace ends at the frame and opens nothing here.
            while (w && w != frame && !qobject_cast<QToolBar *>(w))
                w = w->parentWidget();
            if (!under || qobject_cast<QToolBar *>(w))
                m_manager->ToolbarMenu()->popup(frame->mapToGlobal(aPos));
        });
    });
    // Comes last because it looks up the toolbars in the manager made above.
    wire();
}

TppDesignerToolbars::~TppDesignerToolbars()
{
    // The manager was handed these docks, so it goes first, while they still exist. The font came
    // from vcl::make and is released by hand.
    m_manager.reset();
    for (TppDock *dock : m_docks)
        delete dock;
    m_defaultFont->free();
}

// The toolbars are looked up by type and name at each call, so no pointer to them is kept here.
TppFormatToolbar *TppDesignerToolbars::Format() const { return m_manager->Find<TppFormatToolbar>("Format"); }
TppEditToolbar *TppDesignerToolbars::Edit() const { return m_manager->Find<TppEditToolbar>("Edit"); }
TppDrawToolbar *TppDesignerToolbars::Draw() const { return m_manager->Find<TppDrawToolbar>("Draw"); }

QList<TppComponent *> TppDesignerToolbars::selection() const
{
    // Returned by value: a loop over it runs on its own list even if a command changes the
    // surface's selection. Without a surface the list is empty and such loops do nothing.
    return m_window->Surface() ? m_window->Surface()->Selection() : QList<TppComponent *>();
}

TppComponent *TppDesignerToolbars::single() const
{
    const QList<TppComponent *> s = selection();
    // Null for an empty selection and for several components alike; the Edit toolbar's handlers
    // rely on this to act on one component only.
    return s.size() == 1 ? s.first() : nullptr;
}

void TppDesignerToolbars::wire()
{
    TppDesignerWindow *w = m_window;
    // The palette's choice goes to the surface here; the way back, after a component was placed,
    // is in UpdateToolbars().
    m_manager->OnPaletteChange = [this] {
        if (m_window->Surface())
            m_window->Surface()->SetCurrentComponentClass(m_manager->CurrentComponentClass());
    };
    // Going through the menu item makes a button do just what the menu does, and a disabled item
    // leaves its button without effect.
    auto trigger = [w](const char *aItem) {
        if (QAction *item = w->MenuItem(QLatin1String(aItem)); item && item->isEnabled())
            item->trigger();
    };
    if (auto *standard = m_manager->Find<TppStandardToolbar>("Standard"))
        standard->OnToolClick = [w, trigger](TppToolbarButton *, int aTag) {
            // The button's tag is the index into this table, so the order must follow the tags: 6
            // triggers mniEditCut. Entry 5 is empty because the preview is opened by a direct
            // call.
            static const char *const items[] = {"mniFileNew", "mniFileOpen", "mniFileSave", "mniFilePageSetup", "mniFilePrint",
                                                nullptr,      "mniEditCut",  "mniEditCopy", "mniEditPaste"};
            if (aTag == 5)
                w->ShowPreviewPage();
            else if (aTag >= 0 && aTag < 9 && items[aTag])
                trigger(items[aTag]);
        };
    if (auto *align = m_manager->Find<TppAlignToolbar>("Align"))
        align->OnToolClick = [w](TppToolbarButton *, int aTag) {
            if (!w->Surface())
                return;
            // Tags 6 and 7 space the components out; the others are passed on as alignments.
            if (aTag == 6 || aTag == 7)
                w->Surface()->SpaceSelection(aTag);
            else
                w->Surface()->AlignSelection(aTag);
        };
    if (auto *size = m_manager->Find<TppSizeToolbar>("Size"))
        size->OnToolClick = [w](TppToolbarButton *, int aTag) {
            if (w->Surface())
                w->Surface()->SizeSelection(aTag);
        };
    if (auto *nudge = m_manager->Find<TppNudgeToolbar>("Nudge"))
        nudge->OnToolClick = [w](TppToolbarButton *, int aTag) {
            if (w->Surface())
                w->Surface()->NudgeSelection(aTag);
        };
    if (TppFormatToolbar *format = Format()) {
        // The report is asked for at the time of the call, so the printer follows a change of the
        // current report.
        format->OnGetPrinter = [w]() -> TppCustomPrinter * { return w->CurrentReport() ? w->CurrentReport()->Printer() : nullptr; };
        format->OnFontNameChange = [this](const vcl::Font &aFont) { SetDefaultFontName(aFont); };
        format->OnFontSizeChange = [this](const QString &aText) { SetDefaultFontSize(aText); };
        format->OnToolClick = [this, w](TppToolbarButton *aSender, int aTag) {
            // The tag has a different meaning for each kind of button: the two order buttons are
            // known by name, group 4 carries a text alignment, and the rest carry a font style.
            // The names must be tested before the tag is read.
            const QString name = aSender->objectName();
            if (name == QLatin1String("BringToFrontButton"))
                w->EditBringToFrontClick();
            else if (name == QLatin1String("SendToBackButton"))
                w->EditSendToBackClick();
            else if (aSender->GroupIndex() == 4)
                ApplyTextAlignment(TppTextAlignment(aTag));
            else
                ToggleFontStyle(vcl::TFontStyle(aTag), aSender->Down());
        };
        format->OnColorChange = [this, format](TppColorButton *aSender, vcl::TColor aColor, bool aIsClear) {
            // The third argument aims at components with a font colour, the fourth tells the font
            // colour from the highlight behind the text.
            ApplyColor(aColor, aIsClear, true, aSender == format->FontColorButton());
        };
    }
    if (TppDrawToolbar *draw = Draw()) {
        draw->OnColorChange = [this, draw](TppColorButton *aSender, vcl::TColor aColor, bool aIsClear) {
            // Here components without a font colour are meant. Their line colour travels through
            // SetFontColor(), just as UpdateToolbars() reads it through GetFontColor().
            ApplyColor(aColor, aIsClear, false, aSender == draw->LineColorButton());
        };
        draw->LineThicknessButton()->OnPaletteButtonClick = [this, draw](TppToolbarButton *) {
            // The begin and end calls bracket the whole loop and must stay paired, so that the
            // change to several lines is handled as one update.
            m_window->Surface()->BeginSelectionUpdate();
            for (TppComponent *c : selection())
                if (isLine(c)) {
                    // Weight is a floating-point property and is written only if the class
                    // publishes a setter for it; Style is an ordinal one and goes through the
                    // helper.
                    if (const vcl::PropInfo *weight = vcl::rtti::findProperty(c, QStringLiteral("Weight")); weight && weight->setFloat)
                        weight->setFloat(c, draw->LineThicknessButton()->LineThickness());
                    ppSetOrdPropValue(c, QStringLiteral("Style"), draw->LineThicknessButton()->LineStyle());
                }
            m_window->Surface()->EndSelectionUpdate();
            m_window->Modified();
        };
        draw->LineStyleButton()->OnPaletteButtonClick = [this, draw](TppToolbarButton *) {
            m_window->Surface()->BeginSelectionUpdate();
            // Graphics that publish no pen give null here and are skipped. The style is set on the
            // pen object itself, not through a setter of the component.
            for (TppComponent *c : selection())
                if (vcl::PenObject *pen = isGraphic(c) ? penOf(c) : nullptr)
                    pen->setStyle(draw->LineStyleButton()->LineStyle());
            m_window->Surface()->EndSelectionUpdate();
            m_window->Modified();
        };
    }
    if (TppEditToolbar *edit = Edit()) {
        edit->OnTextEnter = [this] { EditBoxEnter(); };
        edit->OnTextExit = [this] { EditBoxExit(); };
        // A plain text typed reaches its component before a menu command (Save, Print) uses it.
        edit->OnTextMenu = [this] { CommitPendingEdit(); };
        // Qt sends textEdited and activated only for what the user does, not for setText() or
        // setCurrentIndex(), so filling the boxes from the selection does not come back as an
        // edit.
        QObject::connect(edit->TextEdit(), &QLineEdit::textEdited, edit, [this] { vcl::guarded([this] { EditBoxChange(); }); });
        QObject::connect(edit->TextEdit(), &QLineEdit::returnPressed, edit, [this] { vcl::guarded([this] { EditBoxReturn(); }); });
        QObject::connect(edit->FieldBox(), &QComboBox::activated, edit, [this] { vcl::guarded([this] { ValueComboChange(); }); });
        QObject::connect(edit->PipelineBox(), &QComboBox::activated, edit, [this] { vcl::guarded([this] { PipelineComboChange(); }); });
    }
}

// ---- toolbar state from the selection

TppToolbarState TppDesignerToolbars::StateFor(const QList<TppComponent *> &aSelection)
{
    // The result depends on the selection alone; no control is touched. The first component of
    // each kind is enough to enable its controls, even if the others in the selection cannot use
    // them.
    TppToolbarState state;
    TppComponent *fontItem = nullptr;
    TppComponent *colourItem = nullptr;
    TppComponent *lineItem = nullptr;
    TppComponent *graphicItem = nullptr;
    for (TppComponent *c : aSelection) {
        if (c->HasFontColor()) {
            if (!fontItem)
                fontItem = c;
        } else if (!colourItem && (aSelection.size() > 1 || c->HasColor())) {
            colourItem = c;
        }
        state.justify = state.justify || c->CanFullJustify();
        if (!lineItem && isLine(c))
            lineItem = c;
        if (!graphicItem && isGraphic(c))
            graphicItem = c;
    }
    state.fontColor = fontItem != nullptr;
    state.fillColor = colourItem != nullptr;
    // A line enables the line colour by itself: a single line whose HasColor() is false leaves the
    // fill button off and this one on.
    state.lineColor = colourItem || lineItem;
    state.lineThickness = lineItem != nullptr;
    state.lineStyle = graphicItem != nullptr;
    // For none or several components the edit control keeps the state's default.
    if (aSelection.size() == 1)
        state.editControl = editControlFor(aSelection.first());
    return state;
}

// Brings every toolbar in line with the selection: first what is enabled, then the values of the
// first fitting component, last the Edit toolbar's box. It changes no component, but it does
// overwrite m_defaultFont.
void TppDesignerToolbars::UpdateToolbars()
{
    // During destruction or without a report there is nothing reliable to show, so the toolbars
    // stay as they are.
    if (m_window->HasState(ppdsDestroying) || !m_window->CurrentReport() || !m_window->MainReport())
        return;
    // A component made from the palette leaves the surface selecting: the palette follows.
    if (m_window->Surface() && m_window->Surface()->CurrentComponentClass().isEmpty() && m_manager->CurrentButton())
        m_manager->PressSelectButton();
    const QList<TppComponent *> sel = selection();
    const TppToolbarState state = StateFor(sel);
    TppFormatToolbar *format = Format();
    TppDrawToolbar *draw = Draw();
    TppEditToolbar *edit = Edit();
    draw->LineThicknessButton()->SetPaletteEnabled(state.lineThickness);
    draw->LineStyleButton()->SetPaletteEnabled(state.lineStyle);
    draw->FillColorButton()->SetPaletteEnabled(state.fillColor);
    draw->LineColorButton()->SetPaletteEnabled(state.lineColor);
    format->FontColorButton()->SetPaletteEnabled(state.fontColor);
    format->HighlightColorButton()->SetPaletteEnabled(state.fontColor);
    format->JustifyButton()->setEnabled(state.justify);
    // Only the first component with a font colour is shown, hence the break. With text components
    // of 10 and 14 points selected in that order, the toolbar shows 10.
    for (TppComponent *c : sel) {
        if (!c->HasFontColor())
            continue;
        // The selected text's font becomes the default font, from which ToggleFontStyle() later
        // decides whether to add or remove a style. A component without a font leaves the earlier
        // default on show.
        if (c->Font())
            m_defaultFont->assign(c->Font());
        format->ShowAlignment(c->TextAlignment());
        format->ShowFont(*m_defaultFont);
        vcl::TColor color;
        bool clear;
        c->GetBackgroundColor(color, clear);
        format->ShowHighlightColor(color, clear);
        break;
    }
    // The first component without a font colour supplies the fill and line buttons. For such a
    // component GetFontColor() stands for the line colour.
    for (TppComponent *c : sel) {
        if (c->HasFontColor())
            continue;
        vcl::TColor color;
        bool clear;
        c->GetBackgroundColor(color, clear);
        draw->FillColorButton()->SetPaletteColor(color, clear);
        c->GetFontColor(color, clear);
        draw->LineColorButton()->SetPaletteColor(color, clear);
        if (vcl::PenObject *pen = penOf(c))
            draw->LineStyleButton()->SetLineStyle(pen->style());
        break;
    }
    // A line shows its weight and style on the thickness button and its pen on the line colour.
    for (TppComponent *c : sel) {
        if (!isLine(c))
            continue;
        TppLineThicknessButton *thickness = draw->LineThicknessButton();
        if (const vcl::PropInfo *weight = vcl::rtti::findProperty(c, QStringLiteral("Weight")); weight && weight->getFloat)
            thickness->SetLineThickness(float(weight->getFloat(c)));
        thickness->SetLineStyle(TppLineStyleType(ppGetOrdPropValue(c, QStringLiteral("Style"))));
        vcl::TColor color;
        bool clear;
        c->GetFontColor(color, clear);
        // Set again on purpose: with a shape first and a line second in the selection, the loop
        // above showed the shape's colour, and the line's colour replaces it here.
        draw->LineColorButton()->SetPaletteColor(color, clear);
        break;
    }

    // Painting is held back until the boxes are filled, so the half-built state does not flicker.
    // Every way through the code below must reach the call that turns it on again.
    edit->setUpdatesEnabled(false);
    edit->ShowEditControl(state.editControl);
    TppComponent *c = single();
    if (c && state.editControl != TppEditControl::None) {
        const QString name = c->DefaultPropName();
        const QString hint = c->GetDefaultPropHint();
        QComboBox *values = edit->FieldBox();
        // The blockers silence the boxes while they are refilled and let go at the end of this
        // block.
        const QSignalBlocker blockText(edit->TextEdit());
        const QSignalBlocker blockValues(values);
        const QSignalBlocker blockPipelines(edit->PipelineBox());
        switch (c->DefaultPropEditType()) {
        case peLiveText:
        case peText:
            edit->TextEdit()->setText(ppGetStrPropValue(c, name));
            edit->TextEdit()->setToolTip(hint);
            break;
        case peValueList: {
            values->clear();
            auto *list = vcl::make<vcl::StringList>();
            c->GetPropEditValues(list);
            values->addItems(list->toStringList());
            list->free();
            // The ordinal value of the property is used as the index, so GetPropEditValues() must
            // list the names in ordinal order: value 2 selects the third entry. ValueComboChange()
            // writes the index back the same way.
            values->setCurrentIndex(int(ppGetOrdPropValue(c, name)));
            values->setToolTip(hint);
            break;
        }
        case peDataPipeline: {
            values->clear();
            TppDataPipelineList pipelines(m_window->MainReport());
            for (int i = 0; i < pipelines.count(); ++i)
                values->addItem(pipelines.string(i));
            // The items were added in the order of the list, so a pipeline's place in the list is
            // also its place in the box. No pipeline gives -1, an empty choice.
            values->setCurrentIndex(c->DataPipeline() ? pipelines.indexOfObject(c->DataPipeline()) : -1);
            values->setToolTip(ppLoadStr(kPipelineHint));
            break;
        }
        case peDataField: {
            values->setToolTip(hint);
            QComboBox *pipelineBox = edit->PipelineBox();
            pipelineBox->setToolTip(ppLoadStr(kPipelineHint));
            pipelineBox->clear();
            TppDataPipelineList pipelines(m_window->MainReport());
            for (int i = 0; i < pipelines.count(); ++i)
                pipelineBox->addItem(pipelines.string(i));
            // Matched by user name, and MatchFixedString ignores case. A name not found gives -1
            // and leaves nothing chosen.
            pipelineBox->setCurrentIndex(c->DataPipeline() ? pipelineBox->findText(c->DataPipeline()->GetUserName(), Qt::MatchFixedString) : -1);
            fillFieldList(c);
            break;
        }
        }
    }
    edit->setUpdatesEnabled(true);
}

// Refills the field box from the component's pipeline and selects its current field. The box is
// emptied before the pipeline is tested, so a component without one does not keep the fields of
// the last.
void TppDesignerToolbars::fillFieldList(TppComponent *aComponent)
{
    QComboBox *values = Edit()->FieldBox();
    const QSignalBlocker block(values);
    values->clear();
    TppDataPipeline *pipeline = aComponent->DataPipeline();
    if (!pipeline)
        return;
    for (int i = 0; i < pipeline->GetFieldCount(); ++i)
        if (TppField *field = pipeline->GetField(i); field && field->Selectable())
            values->addItem(field->FieldAlias());
    values->setCurrentIndex(values->findText(pipeline->GetFieldAliasForName(aComponent->DataField()), Qt::MatchFixedString));
}

// ---- the commands

void TppDesignerToolbars::ApplyColor(vcl::TColor aColor, bool aIsClear, bool aWithFontColor, bool aAsFont)
{
    // aWithFontColor chooses which components are meant, aAsFont which of their two colours is
    // set. In a mixed selection the Format toolbar thus leaves the shapes alone and the Draw
    // toolbar the texts.
    const QList<TppComponent *> sel = selection();
    // The font colour chosen is also the one new text components take.
    if (aWithFontColor && aAsFont && !aIsClear)
        m_defaultFont->setColor(aColor);
    bool changed = false;
    for (TppComponent *c : sel) {
        if (c->HasFontColor() != aWithFontColor)
            continue;
        if (aAsFont)
            c->SetFontColor(aColor, aIsClear);
        else
            c->SetBackgroundColor(aColor, aIsClear);
        // The report is marked changed only if a component took the colour; a choice made with
        // nothing fitting selected leaves it untouched.
        changed = true;
    }
    if (changed)
        m_window->Modified();
}

void TppDesignerToolbars::SetDefaultFontName(const vcl::Font &aFont)
{
    // The character set goes with the name, here and for each component below, since a font name
    // chosen for one script may not show the text under another.
    m_defaultFont->setCharset(aFont.charset());
    m_defaultFont->setName(aFont.name());
    m_window->SetDefaultFont(m_defaultFont->name(), m_defaultFont->size());
    bool changed = false;
    for (TppComponent *c : selection()) {
        if (!c->HasFontColor() || !c->Font())
            continue;
        // Starting from a copy of the component's own font keeps its size, style and colour; only
        // name and character set are replaced. The copy is freed here after SetFont().
        auto *font = vcl::make<vcl::Font>();
        font->assign(c->Font());
        font->setCharset(aFont.charset());
        font->setName(aFont.name());
        c->SetFont(font);
        font->free();
        changed = true;
    }
    if (changed)
        m_window->Modified();
}

// Returns whether the text was a usable size. " 12 " is trimmed and gives 12; "abc", "0" and "-3"
// are refused and change neither the default nor the selection.
bool TppDesignerToolbars::SetDefaultFontSize(const QString &aText)
{
    bool ok = false;
    const int size = aText.trimmed().toInt(&ok);
    // Text that is no size, or a size of no height, is refused: the box shows the size in force.
    if (!ok || size <= 0) {
        // Blocked so that putting the old size back is not taken for a new entry.
        const QSignalBlocker block(Format()->FontSizeBox());
        Format()->FontSizeBox()->setEditText(QString::number(m_defaultFont->size()));
        return false;
    }
    m_defaultFont->setSize(size);
    m_window->SetDefaultFont(m_defaultFont->name(), size);
    bool changed = false;
    for (TppComponent *c : selection()) {
        if (!c->HasFontColor() || !c->Font())
            continue;
        auto *font = vcl::make<vcl::Font>();
        font->assign(c->Font());
        font->setSize(size);
        c->SetFont(font);
        font->free();
        changed = true;
    }
    if (changed)
        m_window->Modified();
    return true;
}

void TppDesignerToolbars::ToggleFontStyle(vcl::TFontStyle aStyle, bool aDown)
{
    // Decided once, from the button and the default font, and then applied to all: in a selection
    // of bold and plain texts every one ends up the same instead of each being flipped. Adding
    // needs the button down and a default font that lacks the style; otherwise the style is
    // removed.
    const bool add = aDown && !m_defaultFont->style().contains(aStyle);
    vcl::TFontStyles styles = m_defaultFont->style();
    if (add)
        styles += aStyle;
    else
        styles -= aStyle;
    m_defaultFont->setStyle(styles);
    bool changed = false;
    for (TppComponent *c : selection()) {
        if (!c->HasFontColor() || !c->Font())
            continue;
        auto *font = vcl::make<vcl::Font>();
        font->assign(c->Font());
        vcl::TFontStyles own = font->style();
        if (add)
            own += aStyle;
        else
            own -= aStyle;
        font->setStyle(own);
        c->SetFont(font);
        font->free();
        changed = true;
    }
    if (changed)
        m_window->Modified();
}

void TppDesignerToolbars::ApplyTextAlignment(TppTextAlignment aAlignment)
{
    // Kept even when no text component is selected.
    m_defaultAlignment = aAlignment;
    bool changed = false;
    for (TppComponent *c : selection())
        if (c->HasFontColor()) {
            c->SetTextAlignment(aAlignment);
            changed = true;
        }
    if (changed)
        m_window->Modified();
}

// ---- the Edit toolbar

void TppDesignerToolbars::EditBoxEnter()
{
    // The text at entry is the first "before" value that EditBoxChange() hands over for undo; an
    // undo text left from an earlier visit is dropped.
    m_editText = Edit()->TextEdit()->text();
    m_window->ForgetEditBoxUndoText();
}

void TppDesignerToolbars::commitText(TppComponent *aComponent)
{
    const QString text = Edit()->TextEdit()->text();
    const QString name = aComponent->DefaultPropName();
    // Comparing first means that entering and leaving the box without a change does not mark the
    // report as changed.
    if (ppGetStrPropValue(aComponent, name) == text)
        return;
    ppSetStrPropValue(aComponent, name, text);
    m_window->Modified();
}

void TppDesignerToolbars::CommitPendingEdit()
{
    TppComponent *c = single();
    // Only plain text can be pending, as live text is written with each change. The check of the
    // visible control keeps a stale text in a hidden box from reaching the component.
    if (c && c->DefaultPropEditType() == peText && Edit()->EditControl() == TppEditControl::TextEdit)
        commitText(c);
}

void TppDesignerToolbars::EditBoxExit()
{
    // The undo text belongs to one visit to the box, so it is dropped before the text is
    // committed.
    m_editText.clear();
    m_window->ForgetEditBoxUndoText();
    CommitPendingEdit();
}

void TppDesignerToolbars::EditBoxReturn()
{
    EditBoxExit();
    if (TppComponent *c = single()) {
        const QSignalBlocker block(Edit()->TextEdit());
        // Read back after the commit, so the box shows what the component holds now, which may
        // differ from what was typed.
        Edit()->TextEdit()->setText(ppGetStrPropValue(c, c->DefaultPropName()));
    }
}

void TppDesignerToolbars::EditBoxChange()
{
    TppComponent *c = single();
    if (!c)
        return;
    // m_editText still holds the text before this change: typing c after ab hands over ab, and
    // only then becomes abc. The two lines must keep this order.
    m_window->KeepEditBoxUndoText(m_editText);
    m_editText = Edit()->TextEdit()->text();
    // Plain text waits in the box until Enter, leaving the box or a menu command; only live text
    // goes on to the component now.
    if (c->DefaultPropEditType() != peLiveText)
        return;
    commitText(c);
    QLineEdit *box = Edit()->TextEdit();
    const QString back = ppGetStrPropValue(c, c->DefaultPropName());
    // Written back only when the component changed the text, because setText() moves the cursor to
    // the end and would disturb typing in the middle.
    if (back != box->text()) {
        const QSignalBlocker block(box);
        box->setText(back);
    }
}

void TppDesignerToolbars::ValueComboChange()
{
    TppComponent *c = single();
    if (!c)
        return;
    QComboBox *values = Edit()->FieldBox();
    // The same box lists fields, pipelines or plain values, so the component's edit type decides
    // what the chosen entry means.
    switch (c->DefaultPropEditType()) {
    case peDataField:
        if (!c->IsDataAware())
            return;
        if (TppDataPipeline *pipeline = c->DataPipeline()) {
            // The box shows aliases while the component stores field names, so the choice is
            // translated first. OnAssignField is called after the new field is in place.
            c->SetDataField(pipeline->GetFieldNameForAlias(values->currentText()));
            m_window->Modified();
            if (m_window->OnAssignField)
                m_window->OnAssignField(c);
        } else {
            // Without a pipeline there is no field to assign, and the choice is taken back.
            values->setCurrentIndex(-1);
        }
        break;
    case peDataPipeline:
        if (values->currentIndex() >= 0) {
            TppDataPipelineList pipelines(m_window->MainReport());
            TppDataPipeline *pipeline = pipelines.FindByName(values->currentText());
            if (!pipeline)
                pipeline = pipelines.FindByUserName(values->currentText());
            if (pipeline)
                c->SetDataPipeline(pipeline);
            m_window->Modified();
        }
        break;
    case peValueList:
        ppSetOrdPropValue(c, c->DefaultPropName(), values->currentIndex());
        m_window->Modified();
        break;
    default: break;
    }
}

void TppDesignerToolbars::PipelineComboChange()
{
    TppComponent *c = single();
    QComboBox *box = Edit()->PipelineBox();
    // An index below 0 means nothing is chosen in the box.
    if (!c || !c->IsDataAware() || box->currentIndex() < 0)
        return;
    TppDataPipelineList pipelines(m_window->MainReport());
    TppDataPipeline *pipeline = pipelines.FindByUserName(box->currentText());
    if (!pipeline)
        pipeline = pipelines.FindByName(box->currentText());
    if (!pipeline)
        return;
    // Set before the field box is refilled, because fillFieldList() reads the fields from the
    // component's pipeline.
    c->SetDataPipeline(pipeline);
    m_window->Modified();
    fillFieldList(c);
}

// ---- settings

void TppDesignerToolbars::LoadSettings(TppIniStorage &aStorage)
{
    // The window's default font must be loaded before this call, since the name and size are taken
    // from the window and not from the storage.
    m_manager->LoadLayout(aStorage);
    m_defaultFont->setName(m_window->DefaultFontName());
    m_defaultFont->setSize(m_window->DefaultFontSize());
    if (TppFormatToolbar *format = Format()) {
        // Both boxes are silenced so that showing the loaded font is not taken for the user's
        // choice, which would also change the selected components.
        const QSignalBlocker blockName(format->FontNameBox());
        const QSignalBlocker blockSize(format->FontSizeBox());
        format->FontNameBox()->SelectFontName(m_defaultFont->name());
        format->FontSizeBox()->setEditText(QString::number(m_defaultFont->size()));
    }
}

// Writes the layout and then m_defaultFont as it stands, which may be the font of the text
// component selected last.
void TppDesignerToolbars::SaveSettings(TppIniStorage &aStorage)
{
    m_manager->SaveLayout(aStorage);
    // The user's default font is kept between runs like the rest of the Format toolbar.
    aStorage.WriteString(QStringLiteral("Format"), QStringLiteral("DefaultFontName"), m_defaultFont->name());
    aStorage.WriteInteger(QStringLiteral("Format"), QStringLiteral("DefaultFontSize"), m_defaultFont->size());
}

void TppDesignerWindow::SetComponentList(const QStringList &aClassNames)
{
    // Kept even while there are no toolbars. With them, an empty list sets no restriction: the
    // manager is told that the registry changed instead of being given names for the palettes.
    m_componentList = aClassNames;
    if (!m_toolbars)
        return;
    if (aClassNames.isEmpty())
        m_toolbars->Manager()->RegistryChanged();
    else
        m_toolbars->Manager()->UpdatePalettes(aClassNames);
}
