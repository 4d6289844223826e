// output/ppDrwCmd.cpp
// The text draw commands and the unit's start-up.
#include "output/ppDrwCmd.h"

#include "output/OutputUnits.h"
#include "output/ppDrwCmd_BarCode.h"

#include "core/ppComm.h"
#include "core/ppPrnabl.h"
#include "core/ppRTTI.h"
#include "core/ppUtils.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/StringList.h"

#include <QDateTime>

// Holds the behaviour of the draw commands that carry text, and registers the draw command classes
// at start-up. TppDrawText keeps the text with its font, tab stops and wrapped lines, and copies
// and compares them. The other three add text that may be settled late: TppDrawVariable receives
// it through look-ahead events, while TppDrawVar and TppDrawCalc work out page numbers and counts
// from their page when UpdateDeferred is called. assign carries that waiting state along, so a
// copied command can go on being updated.
VCL_DEFINE_CLASS(TppDrawText)
VCL_DEFINE_CLASS(TppDrawVariable)
VCL_DEFINE_CLASS(TppDrawVar)
VCL_DEFINE_CLASS(TppDrawCalc)

// ---- TppDrawText --------------------------------------------------------------------------------

void TppDrawText::describe(vcl::ClassBuilder<TppDrawText> &b)
{
    // As usual in the VCL, a property equal to its declared default is left out when streamed, so
    // each default here has to match the value a new command starts with.
    b.prop("AutoSize", &TppDrawText::AutoSize, &TppDrawText::setAutoSize).defaultValue(false);
    b.prop("Color", &TppDrawText::Color, &TppDrawText::setColor).defaultValue(vcl::clWhite);
    b.subObject("Font", &TppDrawText::Font, &TppDrawText::SetFont);
    b.prop("ForceJustifyLastLine", &TppDrawText::ForceJustifyLastLine, &TppDrawText::setForceJustifyLastLine)
        .defaultValue(false);
    b.prop("IsMemo", &TppDrawText::IsMemo, &TppDrawText::setIsMemo).defaultValue(false);
    b.prop("Leading", &TppDrawText::Leading, &TppDrawText::setLeading).defaultValue(0);
    b.subObject("TabStopPositions", &TppDrawText::TabStopPositions, &TppDrawText::SetTabStopPositions);
    b.prop("Text", &TppDrawText::Text, &TppDrawText::setText);
    b.prop("TextAlignment", &TppDrawText::TextAlignment, &TppDrawText::SetTextAlignment).defaultValue(taLeftJustified);
    b.prop("Transparent", &TppDrawText::Transparent, &TppDrawText::setTransparent).defaultValue(false);
    b.prop("WordWrap", &TppDrawText::WordWrap, &TppDrawText::setWordWrap).defaultValue(false);
    b.subObject("WrappedText", &TppDrawText::WrappedText, &TppDrawText::SetWrappedText);
    b.prop("BandSave", &TppDrawText::BandSave, &TppDrawText::setBandSave).defaultValue(false);
    b.prop("BandSaveNo", &TppDrawText::BandSaveNo, &TppDrawText::setBandSaveNo).defaultValue(0);
    b.prop("ComponentSave", &TppDrawText::ComponentSave, &TppDrawText::setComponentSave).defaultValue(false);
    b.prop("ComponentSaveNo", &TppDrawText::ComponentSaveNo, &TppDrawText::setComponentSaveNo).defaultValue(0);
    b.prop("SaveLength", &TppDrawText::SaveLength, &TppDrawText::setSaveLength).defaultValue(0);
}

void TppDrawText::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    // The command owns these three objects from here until destroy. The setters copy into them
    // instead of taking over the caller's object, and ignore null, so the methods below use them
    // without a check.
    m_font = vcl::make<TppFont>();
    m_tabStopPositions = vcl::make<vcl::StringList>();
    m_wrappedText = vcl::make<vcl::StringList>();
}

void TppDrawText::destroy()
{
    vcl::freeAndNil(m_wrappedText);
    vcl::freeAndNil(m_tabStopPositions);
    vcl::freeAndNil(m_font);
    inherited::destroy();
}

void TppDrawText::SetFont(vcl::Font *aFont)
{
    if (aFont)
        m_font->assign(aFont);
}

void TppDrawText::SetTabStopPositions(vcl::StringList *aList)
{
    if (aList)
        m_tabStopPositions->assign(aList);
}

void TppDrawText::SetWrappedText(vcl::StringList *aList)
{
    if (aList)
        m_wrappedText->assign(aList);
}

// Keeps the two alignments in step; m_textAlignment knows full justification besides left, right
// and centre. Setting the value already held changes nothing, so a fully justified text, whose
// m_alignment is left, stays fully justified when left is set again.
void TppDrawText::SetAlignment(TAlignment aValue)
{
    if (aValue == m_alignment)
        return;
    m_alignment = aValue;
    switch (aValue) {
    case taLeftJustify: m_textAlignment = taLeftJustified; break;
    case taRightJustify: m_textAlignment = taRightJustified; break;
    case taCenter: m_textAlignment = taCentered; break;
    }
}

void TppDrawText::SetTextAlignment(TppTextAlignment aValue)
{
    if (aValue == m_textAlignment)
        return;
    m_textAlignment = aValue;
    switch (aValue) {
    case taRightJustified: m_alignment = taRightJustify; break;
    case taCentered: m_alignment = taCenter; break;
    // Full justification has no counterpart in TAlignment and is recorded as left, so an
    // auto-sized box keeps its left edge in ppDrawTextLines.
    default: m_alignment = taLeftJustify; break;
    }
}

vcl::Component *TppDrawText::TextComponent() const
{
    // The command does not own the component, which may be freed first. The serial guards against
    // a new component that happens to get the same address, so callers must be ready for null.
    return vcl::Component::isAlive(m_textComponent, m_textComponentSerial) ? m_textComponent : nullptr;
}

void TppDrawText::SetTextComponent(vcl::Component *aComponent)
{
    m_textComponent = aComponent;
    m_textComponentSerial = aComponent ? aComponent->serial() : 0;
}

QString TppDrawText::GetSaveKey() const
{
    // Each number is padded with blanks on the left to eight places, so keys sort as text in
    // number order: band 3 with component 12 gives seven blanks, 3, six blanks, 12.
    return QStringLiteral("%1%2").arg(m_bandSaveNo, 8).arg(m_componentSaveNo, 8);
}

bool TppDrawText::Equals(const TppDrawCommand *aOther) const
{
    if (!inherited::Equals(aOther))
        return false;
    auto *other = dynamic_cast<const TppDrawText *>(aOther);
    if (!other)
        return false;
    // The band and component save marks and the text component take no part, so commands that
    // differ only in those count as equal. Lists are compared through their whole text.
    return m_alignment == other->m_alignment && m_textAlignment == other->m_textAlignment &&
           m_forceJustifyLastLine == other->m_forceJustifyLastLine && m_autoSize == other->m_autoSize &&
           m_color == other->m_color && m_font->name() == other->m_font->name() &&
           m_font->size() == other->m_font->size() && m_font->style() == other->m_font->style() &&
           m_isMemo == other->m_isMemo && m_leading == other->m_leading && m_saveLength == other->m_saveLength &&
           m_text == other->m_text && m_transparent == other->m_transparent &&
           m_tabStopPositions->text() == other->m_tabStopPositions->text() && m_wordWrap == other->m_wordWrap &&
           m_wrappedText->text() == other->m_wrappedText->text();
}

void TppDrawText::assign(vcl::Persistent *aSource)
{
    inherited::assign(aSource);
    // A source that is no text command leaves everything below as it was; only the inherited part
    // has been copied by then.
    auto *src = dynamic_cast<TppDrawText *>(aSource);
    if (!src)
        return;
    // Both alignments are copied as fields, since going through SetAlignment could overwrite
    // m_textAlignment and lose full justification.
    m_alignment = src->m_alignment;
    m_autoSize = src->m_autoSize;
    m_color = src->m_color;
    m_forceJustifyLastLine = src->m_forceJustifyLastLine;
    m_isMemo = src->m_isMemo;
    m_textAlignment = src->m_textAlignment;
    m_leading = src->m_leading;
    m_text = src->m_text;
    m_transparent = src->m_transparent;
    m_wordWrap = src->m_wordWrap;
    m_font->assign(src->m_font);
    m_tabStopPositions->assign(src->m_tabStopPositions);
    m_wrappedText->assign(src->m_wrappedText);
    m_bandSave = src->m_bandSave;
    m_bandSaveNo = src->m_bandSaveNo;
    // Pointer and serial belong together, because TextComponent checks one against the other. The
    // copy refers to the same component as the source.
    m_textComponent = src->m_textComponent;
    m_textComponentSerial = src->m_textComponentSerial;
    m_componentSave = src->m_componentSave;
    m_componentSaveNo = src->m_componentSaveNo;
    m_saveLength = src->m_saveLength;
}

void TppDrawText::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    // Alignment is not among the described properties. A value that arrives this way goes through
    // SetAlignment, so that TextAlignment follows it.
    ppDefineLegacyAlignment(aFiler, [this](TAlignment aValue) { SetAlignment(aValue); });
}

// ---- TppDrawVariable ----------------------------------------------------------------------------

void TppDrawVariable::destroy()
{
    // The listener's handler captures this command, so the listener must go before the command
    // does.
    vcl::freeAndNil(m_listener);
    inherited::destroy();
}

void TppDrawVariable::SetDeferred(bool aValue)
{
    m_deferred = aValue;
    if (!aValue) {
        vcl::freeAndNil(m_listener);
        return;
    }
    // Setting true again keeps the present listener with its links, and also an event set that
    // lookAheadValue has already emptied.
    if (m_listener)
        return;
    // Made without an owner, so SetDeferred(false) and destroy have to free it. It hears nothing
    // until a sender links it with AddEventNotify.
    m_listener = vcl::make<TppCommunicator>(nullptr);
    m_listener->EventSet().set(ciLookAheadValue);
    m_listener->OnEventNotify = [this](TppCommunicator *, TppCommunicator *, int aEventID, TraParamList *aParams) {
        lookAheadValue(aEventID, aParams);
    };
}

void TppDrawVariable::lookAheadValue(int aEventID, TraParamList *aParams)
{
    if (aEventID != ciLookAheadValue || !aParams)
        return;
    QString key;
    const int keyIndex = aParams->IndexOf(QStringLiteral("aLookAheadKey"));
    // A notification without a readable key is passed over and, unlike one with another key, does
    // not end the listening.
    if (keyIndex < 0 || !aParams->GetParamValue(keyIndex, key))
        return;
    if (key != m_lookAheadKey) {
        // Another value's notification: ours is final, so stop listening for good.
        m_listener->EventSet().reset();
        return;
    }
    int32_t count = 0;
    QString text;
    const int countIndex = aParams->IndexOf(QStringLiteral("aTraversalCount"));
    const int textIndex = aParams->IndexOf(QStringLiteral("aText"));
    if (countIndex < 0 || textIndex < 0 || !aParams->GetParamValue(countIndex, count) ||
        !aParams->GetParamValue(textIndex, text))
        return;
    // Only a later count replaces the text: after a count of 3, a notification with 2 or 3 is
    // ignored and one with 5 is taken.
    if (count > m_traversalCount) {
        setText(text);
        m_traversalCount = count;
    }
}

bool TppDrawVariable::UpdateDeferred()
{
    // Changes no text itself, as lookAheadValue does that when events arrive. It answers whether a
    // value may still come, which is over once the event set is empty.
    return m_deferred && m_listener && m_listener->EventSet().any();
}

void TppDrawVariable::assign(vcl::Persistent *aSource)
{
    inherited::assign(aSource);
    auto *src = dynamic_cast<TppDrawVariable *>(aSource);
    if (!src)
        return;
    m_lookAheadKey = src->m_lookAheadKey;
    // Must come before the links are copied, since it creates or frees this command's own
    // listener.
    SetDeferred(src->m_deferred);
    // A source that has stopped listening passes on its empty event set, so its copy takes no
    // further values either.
    if (m_listener && src->m_listener) {
        // Keep hearing the same senders, so a copied page (the publisher's cache) still receives
        // the look-ahead values the original was waiting for.
        m_listener->EventSet() = src->m_listener->EventSet();
        for (int i = 0; i < src->m_listener->GetNotifyLinkCount(); ++i)
            if (TppCommunicator *sender = src->m_listener->GetNotifyLink(i))
                sender->AddEventNotify(m_listener);
    }
    // The count goes with the text: without it the copy would take a value older than the one it
    // already shows.
    m_traversalCount = src->m_traversalCount;
}

// ---- TppDrawVar and TppDrawCalc -----------------------------------------------------------------

namespace {

// Page numbers and counts depend on the page that holds the command and on the pages around it, so
// they are worked out late. The other types count as settled.
bool isPageVariable(TppVarType aType)
{
    switch (aType) {
    case vtPageCount:
    case vtPageSet:
    case vtPageSetDesc:
    case vtPageNo:
    case vtPageNoDesc: return true;
    default: return false;
    }
}

QDateTime pagePrintDateTime(const TppPage *aPage)
{
    static const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0));
    // The value counts days from day zero with the time of day as its fraction, and a day has
    // 86400000 milliseconds: 1.5 gives noon on the day after day zero.
    return kDayZero.addMSecs(qint64(aPage->PrintDateTime() * 86400000.0));
}

/// The text of a page-number variable from the page that holds `aCommand`; false without a page.
bool pageVariableText(const TppDrawCommand *aCommand, TppVarType aType, QString &aText)
{
    const TppPage *page = aCommand->Page();
    if (!page)
        return false;
    ppGetSystemVariableText(aType, page->PageNo(), page->PageCount(), aText, true, pagePrintDateTime(page));
    return true;
}

} // namespace

void TppDrawVar::describe(vcl::ClassBuilder<TppDrawVar> &b)
{
    b.prop("VarType", &TppDrawVar::VarType, &TppDrawVar::setVarType).defaultValue(vtDate);
}

bool TppDrawVar::Equals(const TppDrawCommand *aOther) const
{
    auto *other = dynamic_cast<const TppDrawVar *>(aOther);
    if (!other)
        return false;
    // The text of a date or time differs from one run to the next, so comparing it would make
    // otherwise equal commands differ; these types skip the inherited comparison too.
    switch (m_varType) {
    case vtDate:
    case vtDateTime:
    case vtPrintDateTime:
    case vtTime: return true;
    default: return inherited::Equals(aOther) && m_varType == other->m_varType;
    }
}

bool TppDrawVar::IsDeferred() const { return isPageVariable(m_varType); }

bool TppDrawVar::UpdateDeferred()
{
    if (!isPageVariable(m_varType))
        return false;
    QString text;
    // Without a page the old text stays and the answer is false, so true means that the text has
    // been set.
    if (!pageVariableText(this, m_varType, text))
        return false;
    setText(text);
    return true;
}

void TppDrawVar::assign(vcl::Persistent *aSource)
{
    inherited::assign(aSource);
    if (auto *src = dynamic_cast<TppDrawVar *>(aSource))
        m_varType = src->m_varType;
}

void TppDrawCalc::describe(vcl::ClassBuilder<TppDrawCalc> &b)
{
    b.prop("CalcType", &TppDrawCalc::CalcType, &TppDrawCalc::setCalcType).defaultValue(ctDate);
}

bool TppDrawCalc::UpdateDeferred()
{
    // Only these calculations need the page. They are turned into the matching TppVarType, so that
    // this class and TppDrawVar share one way of making the text.
    if (m_calcType != ctPageCount && m_calcType != ctPageSet && m_calcType != ctPageSetDesc)
        return false;
    QString text;
    if (!pageVariableText(this, ppCalcTypeToVarType(m_calcType), text))
        return false;
    setText(text);
    return true;
}

void TppDrawCalc::assign(vcl::Persistent *aSource)
{
    inherited::assign(aSource);
    if (auto *src = dynamic_cast<TppDrawCalc *>(aSource))
        m_calcType = src->m_calcType;
}

// ---- Unit start-up ------------------------------------------------------------------------------

namespace {

const vcl::ClassInfo *const *drawCommandClasses()
{
    // The closing null ends the loops of both procedures below, so a new class has to be entered
    // before it. Being local to the function, the table is built at the first call.
    static const vcl::ClassInfo *const kClasses[] = {
        &TppDrawText::staticClassInfo(),  &TppDrawVariable::staticClassInfo(), &TppDrawVar::staticClassInfo(),
        &TppDrawCalc::staticClassInfo(),  &TppDrawLine::staticClassInfo(),     &TppDrawShape::staticClassInfo(),
        &TppDrawImage::staticClassInfo(), &TppDrawBarCode::staticClassInfo(), nullptr};
    return kClasses;
}

} // namespace

void ppDrwCmdInitialize()
{
    for (const vcl::ClassInfo *const *c = drawCommandClasses(); *c; ++c)
        vcl::ClassRegistry::registerClass(**c);
}

void ppDrwCmdFinalize()
{
    // Walks the same table as the start-up, so each class registered there is taken out again.
    for (const vcl::ClassInfo *const *c = drawCommandClasses(); *c; ++c)
        vcl::ClassRegistry::unregisterClass(**c);
}
