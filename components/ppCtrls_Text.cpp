// components/ppCtrls_Text.cpp
// Texts and labels: sizing to the caption, OnGetText, the save list of text-file output, the groups
// that break on a text, and the text draw command.
#include "components/ppCtrls.h"

#include "core/ppBands.h"
#include "core/ppComm.h"
#include "core/ppEngine.h"
#include "core/ppGroup.h"
#include "core/ppPlainText.h"
#include "core/ppPopupMenus.h"
#include <QAction>
#include "core/ppPrintr.h"
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/StringList.h"

#include <QImage>
#include <cmath>

// Sizes text components to their caption, works out the string they print and copies both into a
// text draw command, wrapped into lines where word wrap is on. Measuring goes through one
// process-wide TppCaptionMeasure that can be swapped; the standard one uses the printer's canvas,
// or a tiny bitmap when there is no printer. A text is bound to its groups by name, so renaming or
// destroying it has to update them, and its place in the text-file output is its position in the
// band's save list. While a template is being read, the setters for wrapping, format and saving
// store the value and leave out notifications and layout.
VCL_DEFINE_CLASS(TppCustomText)
VCL_DEFINE_CLASS(TppLabel)

namespace {

constexpr int kWordWrapText = 248;
constexpr int kSetValueHint = 119;
// Templates before this version named their text-file handler on each text ("OnSave").
constexpr int kOnSaveVersion = 3100;

/// Device pixels to thousandths of a millimetre, truncated, through the same inch constant as the
/// unit conversions.
int pixelsToMM(int aPixels, int aPixelsPerInch)
{
    // An unknown resolution gives 0 instead of a division by zero.
    if (aPixelsPerInch <= 0)
        return 0;
    // For example, 96 pixels at 96 per inch are one inch, which comes out at about 25400
    // thousandths of a millimetre.
    const long double inches = static_cast<long double>(aPixels) / aPixelsPerInch;
    return int(inches / static_cast<long double>(kPPInchesPerMM) * 1000.0L);
}

// The way back from pixelsToMM, but rounded to the nearest pixel instead of truncated, so a round
// trip need not return the starting value. At 96 pixels per inch 1000 is 3.78 pixels and becomes
// 4, and 4 pixels convert back to 1058.
int mmToPixels(int aValue, int aPixelsPerInch)
{
    const long double inches = static_cast<long double>(aValue) / 1000.0L * static_cast<long double>(kPPInchesPerMM);
    return int(std::lround(inches * aPixelsPerInch));
}

/// Measures on the component's printer canvas, or on a screen bitmap when there is no printer.
class PlatformCaptionMeasure : public TppCaptionMeasure
{
public:
    QSize CalcTextSize(const TppCustomText &aComponent, const QString &aText, int aWidth, int aHeight,
                       uint32_t aFlags) override
    {
        TppPrinter *printer = aComponent.GetPrinter();
        // A printer object alone is not enough; without a device context there is nothing to
        // measure on and the screen branch takes over.
        if (printer && printer->GetDC()) {
            vcl::Canvas *canvas = printer->GetCanvas();
            const QSize ppi = printer->GetPixelsPerInch();
            canvas->setFont(aComponent.Font());
            // The box is converted to device pixels because its width decides where DT_WORDBREAK
            // wraps. DT_CALCRECT then makes drawText resize the rectangle to the text instead of
            // drawing.
            QRect rect(0, 0, mmToPixels(aWidth, ppi.width()), mmToPixels(aHeight, ppi.height()));
            canvas->drawText(rect, aText, aFlags | vcl::DT_CALCRECT);
            return {pixelsToMM(rect.width(), ppi.width()), pixelsToMM(rect.height(), ppi.height())};
        }
        const int ppi = vcl::Application::screenPixelsPerInch();
        // One pixel is enough: the image only gives the canvas a device to take font metrics from,
        // and nothing is painted on it.
        QImage image(1, 1, QImage::Format_RGB32);
        vcl::Canvas canvas;
        canvas.setDevice(&image, vcl::imageDeviceCaps(image));
        canvas.setFont(aComponent.Font());
        // This branch starts from the component's own size in screen pixels and does not use
        // aWidth and aHeight.
        QRect rect(0, 0, aComponent.spWidth(), aComponent.spHeight());
        canvas.drawText(rect, aText, aFlags | vcl::DT_CALCRECT);
        return {pixelsToMM(rect.width(), ppi), pixelsToMM(rect.height(), ppi)};
    }
};

// Null means the standard measure. The pointer is borrowed: nothing here deletes it, so whoever
// sets it must keep the object alive until it is replaced.
TppCaptionMeasure *g_captionMeasure = nullptr;

} // namespace

// Returns the measure that was set before, so a caller can put it back afterwards. Passing null,
// which is also what the first call returns, goes back to the standard measure.
TppCaptionMeasure *ppSetCaptionMeasure(TppCaptionMeasure *aMeasure)
{
    TppCaptionMeasure *previous = g_captionMeasure;
    g_captionMeasure = aMeasure;
    return previous;
}

TppCaptionMeasure &ppCaptionMeasure()
{
    static PlatformCaptionMeasure standard;
    return g_captionMeasure ? *g_captionMeasure : standard;
}

// ---- TppCustomText ----------------------------------------------------------------------------------------

void TppCustomText::describe(vcl::ClassBuilder<TppCustomText> &b)
{
    b.prop(QStringLiteral("CharWrap"), &TppCustomText::CharWrap, &TppCustomText::SetCharWrap).defaultValue(false);
    b.event(QStringLiteral("OnGetText"), &TppCustomText::OnGetText);
    b.prop(QStringLiteral("ReprintOnOverFlow"), &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow)
        .defaultValue(false);
    b.prop(QStringLiteral("Save"), &TppCustomText::Save, &TppCustomText::SetSave).defaultValue(false);
    b.prop(QStringLiteral("SaveLength"), &TppCustomText::SaveLength, &TppCustomText::SetSaveLength).defaultValue(0);
    // The default of -1 is what SaveOrder() gives for a text that has no band.
    b.prop(QStringLiteral("SaveOrder"), &TppCustomText::SaveOrder, &TppCustomText::SetSaveOrder).defaultValue(-1);
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
}

void TppCustomText::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppCustomText"));
    SetAutoSizeValue(true);
}

void TppCustomText::destroy()
{
    destroying();
    // The groups are found through the report and the text's own name, so they must be collected
    // before the inherited teardown. They are gathered into a list first because clearing a break
    // name changes what Groups() would find.
    const QList<TppGroup *> groups = Groups();
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        (*it)->SetBreakName(QString());
    // The band's save list holds this object, so it is taken out before it goes away.
    if (Band())
        Band()->RemoveSave(this);
    inherited::destroy();
}

// Matches by name, not by pointer. An unnamed text returns an empty list at once; otherwise its
// empty name would match custom-field groups that have no break name.
QList<TppGroup *> TppCustomText::Groups() const
{
    QList<TppGroup *> list;
    TppCustomReport *report = customReportOf(GetReport());
    if (!report || name().isEmpty())
        return list;
    for (int i = 0; i < report->GroupCount(); ++i) {
        TppGroup *group = report->Groups(i);
        if (group->BreakType() == btCustomField && group->BreakName() == name())
            list.append(group);
    }
    return list;
}

// ---- properties ---------------------------------------------------------------------------------------------

void TppCustomText::SetCharWrap(bool aValue)
{
    // A change during printing is ignored without notice, so the wrapping stays the same for the
    // whole run.
    if (IsReportPrinting() || aValue == m_charWrap)
        return;
    m_charWrap = aValue;
    if (isReadingOrLoading())
        return;
    InvalidateDesignControl();
    PropertyChange();
    LayoutChanged();
}

void TppCustomText::SetDisplayFormat(const QString &aValue)
{
    if (aValue == m_displayFormat)
        return;
    m_displayFormat = aValue;
    if (!isReadingOrLoading())
        PropertyChange();
}

void TppCustomText::SetSave(bool aValue)
{
    if (aValue == m_save)
        return;
    m_save = aValue;
    // While reading, only the flag is kept and the band's list is left alone. After that the flag
    // and the list change together.
    if (hasState(vcl::csReading))
        return;
    if (Band()) {
        if (aValue)
            Band()->AddSave(this);
        else
            Band()->RemoveSave(this);
    }
    PropertyChange();
    LayoutChanged();
}

void TppCustomText::SetSaveLength(int aValue)
{
    if (aValue == m_saveLength)
        return;
    m_saveLength = aValue;
    if (!isReadingOrLoading())
        LayoutChanged();
}

// The order is not kept in the text. It is looked up in the band's list, so adding or moving
// another text can change it.
int TppCustomText::SaveOrder() const { return Band() ? Band()->IndexOfSave(this) : -1; }

void TppCustomText::SetSaveOrder(int aValue)
{
    // The save list may not be complete while the template is still being read, so the number is
    // set aside and no move is tried.
    if (hasState(vcl::csReading)) {
        m_loadedSaveOrder = int16_t(aValue);
        return;
    }
    MoveToSaveOrder(aValue);
    LayoutChanged();
}

// Moves this text within the band's save list; it does nothing unless Save is on and there is a
// band.
void TppCustomText::MoveToSaveOrder(int aIndex)
{
    if (!m_save || !Band())
        return;
    TppBand *band = Band();
    // The index is narrowed to 16 bits before it is clamped: 40000 becomes -25536 and then 0. With
    // three saved texts an index of 7 ends up as 2, the last place.
    int index = int16_t(aIndex);
    if (index < 0)
        index = 0;
    if (band->SaveCount() > 0 && index >= band->SaveCount())
        index = band->SaveCount() - 1;
    // Inserting at the present position would change nothing, so that call is left out.
    if (index != band->IndexOfSave(this))
        band->InsertSave(index, this);
}

// ---- text ----------------------------------------------------------------------------------------------------

QString TppCustomText::GetDisplayText() const { return inherited::GetText(); }

// While loading or designing the plain display text is returned and no handler runs. Otherwise
// OnGetText is called first and the subscribers after it, so a subscriber sees what the handler
// left. Both work on a local string; the stored caption does not change.
QString TppCustomText::GetText() const
{
    QString text = GetDisplayText();
    if (isReadingOrLoading() || isDesigning())
        return text;
    auto *self = const_cast<TppCustomText *>(this);
    if (OnGetText)
        OnGetText(self, text);
    // Texts are asked for their text several times per record; without a listener there is no
    // one to tell.
    if (!HasEventSubscriber(ciComponentGetText))
        return text;
    TraParamList params;
    params.AddParam(QStringLiteral("Text"), dkString, nullptr, QString(), false, true);
    // The parameter points at the local string, so what a listener writes there is what gets
    // returned. The address is valid only during this call.
    params.SetParamData(0, &text);
    self->SendEventNotify(self, ciComponentGetText, &params);
    return text;
}

void TppCustomText::SetTextAlignment(TppTextAlignment aValue)
{
    // Full justification is refused silently and the previous alignment stays.
    if (aValue == taFullJustified)
        return;
    inherited::SetTextAlignment(aValue);
}

QString TppCustomText::GetDescription() const { return GetUserName() + QStringLiteral(": ") + GetCaption(); }

// ---- sizing and output ---------------------------------------------------------------------------------

void TppCustomText::AdjustSize()
{
    AdjustBounds();
    InvalidateDesignControl();
}

void TppCustomText::AdjustBounds()
{
    // With word wrap on and AutoSize off both sides of the box are fixed, so there is nothing to
    // fit. In the other cases AutoSize sets width and height, while a text with neither option
    // gets a new height only.
    if (isReadingOrLoading() || IsReportPrinting() || (!AutoSize() && WordWrap()))
        return;
    // DT_NOPREFIX keeps an ampersand in the caption as a character instead of an underline mark,
    // and DT_EXTERNALLEADING counts the font's line gap into the height.
    uint32_t flags = vcl::DT_EXPANDTABS | vcl::DT_NOPREFIX | vcl::DT_EXTERNALLEADING;
    switch (Alignment()) {
    case taLeftJustify:
        break;
    case taRightJustify:
        flags |= vcl::DT_RIGHT;
        break;
    case taCenter:
        flags |= vcl::DT_CENTER;
        break;
    }
    if (WordWrap())
        flags |= vcl::DT_WORDBREAK;
    const QSize size = ppCaptionMeasure().CalcTextSize(*this, GetCaption(), mmWidth(), mmHeight(), flags);
    if (!AutoSize()) {
        SetmmBounds(mmLeft(), mmTop(), mmWidth(), size.height());
        return;
    }
    // The edge or centre that the text is aligned to stays in place. With left 1000, width 5000
    // and a new width of 3000, right alignment gives left 3000 and keeps the right edge at 6000;
    // centring gives left 2000 and keeps the middle at 3500.
    int left = 0;
    switch (Alignment()) {
    case taLeftJustify:
        left = mmLeft();
        break;
    case taRightJustify:
        left = mmLeft() + (mmWidth() - size.width());
        break;
    case taCenter:
        left = mmLeft() + (mmWidth() - size.width()) / 2; // C++ division truncates toward zero
        break;
    default:
        throw vcl::Exception(QStringLiteral("TppCustomText.AdjustBounds: Unknown alignment type."));
    }
    SetmmBounds(left, mmTop(), size.width(), size.height());
}

void TppCustomText::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    // The base class has filled the common part by now; a command of another kind gets no more
    // than that.
    auto *command = dynamic_cast<TppDrawText *>(aDrawCommand);
    if (!command)
        return;
    command->SetAlignment(Alignment());
    command->setAutoSize(AutoSize());
    command->setColor(Color());
    command->setForceJustifyLastLine(ForceJustifyLastLine());
    const QRect rect = PrintRect();
    command->setLeft(PrintLeft());
    command->setTop(PrintTop());
    command->setHeight(PrintBottom() - PrintTop());
    command->setWidth(PrintRight() - PrintLeft());
    // GetText may run handlers, so it is called once and the wrapping below reads the string back
    // from the command. The wrapped lines and the command's text therefore come from the same
    // answer.
    command->setText(GetText());
    command->SetTextAlignment(TextAlignment());
    command->setTransparent(Transparent());
    command->setWordWrap(WordWrap());
    command->SetFont(Font());
    if (WordWrap()) {
        // A scratch list owned by this method: it is freed right after the command has been given
        // the lines.
        vcl::StringList *lines = vcl::make<vcl::StringList>();
        // A replaced caption measure may bring its own way to measure wrapping, which keeps sizing
        // and wrapping in agreement. Without one the lines are wrapped through the printer.
        if (TppTextMeasure *measure = ppCaptionMeasure().WrapMeasure()) {
            TppTextWrapper wrapper;
            wrapper.TextAlignment = command->TextAlignment();
            wrapper.Left = rect.left();
            wrapper.Top = rect.top();
            wrapper.Right = PrintRight();
            wrapper.Bottom = PrintBottom();
            wrapper.AutoSize = command->AutoSize();
            wrapper.CharWrap = m_charWrap;
            wrapper.Font = Font();
            wrapper.Text = command->Text();
            wrapper.WrapWith(*measure);
            for (const QString &line : std::as_const(wrapper.Lines))
                lines->add(line);
        } else {
            int start = 0;
            TppPlainText::WrapText(command->Text(), ppMakeRect(PrintLeft(), PrintTop(), PrintRight(), PrintBottom()),
                                   command->TextAlignment(), command->AutoSize(), Font(), m_charWrap, 0, nullptr,
                                   GetPrinter(), start, lines);
        }
        command->SetWrappedText(lines);
        lines->free();
    }
    TppBand *band = Band();
    // From here on the command gets what text-file output needs: whether the band and the text are
    // saved, the band's running number, the place within the band and the length.
    command->setBandSave(band && band->Save());
    int bandSaveNo = 0;
    // The band number is the engine's count of bands at this moment, or 0 when there is no engine.
    if (TppCustomReport *report = customReportOf(GetReport()); report && report->Engine())
        bandSaveNo = report->Engine()->ReportBandCount();
    command->setBandSaveNo(bandSaveNo);
    command->SetTextComponent(this);
    command->setComponentSave(m_save);
    command->setComponentSaveNo(SaveOrder());
    command->setSaveLength(m_saveLength);
}

bool TppCustomText::UseDesignBitmap() const { return !(Transparent() && Font()->color() == vcl::clWhite); }

void TppCustomText::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("AutoSize"), kAutoSizeText);
    aMenu->AddItem(30, QStringLiteral("ReprintOnOverFlow"), kReprintOnOverFlowText);
    aMenu->AddItem(30, QStringLiteral("ShiftWithParent"), kShiftWithParentText);
    aMenu->AddItem(30, QStringLiteral("Transparent"), kTransparentText);
    aMenu->AddItem(30, QStringLiteral("WordWrap"), kWordWrapText);
}

// ---- names, streaming, conversion -------------------------------------------------------------------------

void TppCustomText::setName(const QString &aNewName)
{
    // The old name and the groups bound to it have to be taken before the inherited call changes
    // the name, since Groups() searches by the current one. While loading, the list stays empty
    // and no break name is touched.
    const QString oldName = name();
    const QList<TppGroup *> groups = isReadingOrLoading() ? QList<TppGroup *>() : Groups();
    inherited::setName(aNewName);
    for (TppGroup *group : groups)
        group->RenameBreakComponent(oldName, aNewName);
}

void TppCustomText::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Read but never written: there is no writer. A value that is not an identifier is skipped, so
    // the reader stands at the next property either way.
    aFiler.defineProperty(
        QStringLiteral("OnSave"),
        [this](vcl::Reader &r) {
            if (r.nextValue() == vcl::vaIdent)
                m_legacySaveEventName = r.readIdent();
            else
                r.skipValue();
        },
        nullptr, false);
}

void TppCustomText::ConvertVersion(int aVersion)
{
    inherited::ConvertVersion(aVersion);
    // A template of version 3099 hands its handler name on to the report; from 3100 on a name that
    // was read is ignored.
    if (aVersion >= kOnSaveVersion || m_legacySaveEventName.isEmpty())
        return;
    if (TppCustomReport *report = customReportOf(GetReport()))
        report->SetOnSaveTextByName(m_legacySaveEventName);
}

// ---- TppLabel ----------------------------------------------------------------------------------------------

template <class T>
void TppCustomText::describeLook(vcl::ClassBuilder<T> &b)
{
    b.prop(QStringLiteral("Color"), &TppPrintable::Color, &TppPrintable::SetColor).defaultValue(vcl::clWhite);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    // The member pointer belongs to TppPrintable, and the cast gives it the type of the class
    // being described, which the builder of T works with.
    b.event(QStringLiteral("OnDrawCommandClick"), static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandCreate));
}

void TppLabel::describe(vcl::ClassBuilder<TppLabel> &b)
{
    b.prop(QStringLiteral("AutoSize"), &TppPrintable::AutoSize, &TppPrintable::SetAutoSize).defaultValue(true);
    b.prop(QStringLiteral("Caption"), &TppLabel::caption, &TppLabel::setCaption);
    describeLook(b);
    b.prop(QStringLiteral("TextAlignment"), &TppPrintable::TextAlignment, &TppPrintable::SetTextAlignment)
        .defaultValue(taLeftJustified);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    describeTextTail(b);
}

void TppLabel::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // Runs after the base class has applied the TppCustomText row, so the label's row is applied
    // last.
    ApplyClassRow(QStringLiteral("TppLabel"));
}

QString TppLabel::GetDefaultPropHint() const { return ppLoadStr(kSetValueHint); }

// The caption follows the user name as long as the two are equal. A label named Label1 with the
// caption Label1 becomes Title in both when renamed to Title; a caption of Total stays as it is.
void TppLabel::SetUserName(const QString &aUserName)
{
    const QString oldName = GetUserName();
    // Must be decided before the inherited call, since afterwards the old name is gone.
    const bool followsName = storedCaption() == oldName;
    inherited::SetUserName(aUserName);
    if (GetUserName() == oldName || !followsName)
        return;
    if (hasState(vcl::csReading))
        return;
    // A pasted label is renamed while still marked as loading; that one case is let through so the
    // caption goes along with the new name.
    if (hasState(vcl::csLoading) && !(State() & ppcsPastedRename))
        return;
    setCaption(GetUserName());
}
