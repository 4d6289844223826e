// output/ppDrwCmd_RichText.cpp
#include "output/ppDrwCmd_RichText.h"

#include "output/OutputUnits.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Streams.h"

#include <QApplication>
#include <QPainter>
#include <QtEndian>
#include <algorithm>

VCL_DEFINE_CLASS(TppRichEdit)
VCL_DEFINE_CLASS(TppRichEditUtils)
VCL_DEFINE_CLASS(TppDrawRichText)

namespace {
/// Twips: higher than any text.
constexpr double kUnbounded = 1e9;
constexpr double kTwipsPerInch = 1440;

/// The rich edit class set; null while none is.
const vcl::ClassInfo *g_richEditClass = nullptr;
TppRTFEngine *g_engine = nullptr;
TppRichEditUtils *g_utils = nullptr;
/// The hidden window this unit made (one found among the program's forms is not ours to free).
QPointer<vcl::Form> g_parentWindow;
bool g_parentWindowOwned = false;

const QString kParentWindowName = QStringLiteral("TppParentWnd4x0");

/// The texts draw commands were read into, the last used first, shared by the commands that carry
/// the same RTF (the page parts of one text); a few, for texts printed side by side. Their rich
/// edits have no owner: freed when the rich edit class changes and when the unit ends.
constexpr qsizetype kSharedTexts = 4;
QList<TppHeldRichText *> g_sharedTexts;

void releaseSharedTexts()
{
    for (TppHeldRichText *held : std::as_const(g_sharedTexts)) {
        held->release();
        delete held;
    }
    g_sharedTexts.clear();
}

/// The shared rich edit holding `aBytes`: the one that read them already, else one that holds
/// nothing or the one used longest ago reads them.
vcl::RichEditControl &sharedText(const QByteArray &aBytes)
{
    auto holdsThem = [&aBytes](const TppHeldRichText *aHeld) {
        return aHeld->holds() && (aHeld->bytes().isSharedWith(aBytes) || aHeld->bytes() == aBytes);
    };
    auto at = std::find_if(g_sharedTexts.begin(), g_sharedTexts.end(), holdsThem);
    if (at == g_sharedTexts.end())
        at = std::find_if(g_sharedTexts.begin(), g_sharedTexts.end(),
                          [](const TppHeldRichText *aHeld) { return !aHeld->holds(); });
    if (at == g_sharedTexts.end() && g_sharedTexts.size() < kSharedTexts) {
        g_sharedTexts.append(new TppHeldRichText);
        at = std::prev(g_sharedTexts.end());
    } else if (at == g_sharedTexts.end())
        at = std::prev(g_sharedTexts.end());
    g_sharedTexts.move(at - g_sharedTexts.begin(), 0);
    return g_sharedTexts.first()->hold(nullptr, aBytes);
}

TppRichEditUtils *richEditUtils()
{
    if (!g_utils)
        g_utils = vcl::make<TppRichEditUtils>();
    return g_utils;
}

/// A rectangle of a device's pixels as a box in twips at that device's resolution.
QSizeF boxOf(vcl::Canvas &aDC, const QRect &aRect)
{
    const vcl::DeviceCaps &caps = aDC.deviceCaps();
    return {aRect.width() * kTwipsPerInch / caps.logPixelsX, aRect.height() * kTwipsPerInch / caps.logPixelsY};
}
} // namespace

// ---- the rich edit class and the hidden rich edits --------------------------------------------------

const vcl::ClassInfo &ppGetRichEditClass()
{
    return g_richEditClass ? *g_richEditClass : vcl::RichEditControl::staticClassInfo();
}

void ppSetRichEditClass(const vcl::ClassInfo *aClass)
{
    if (aClass && (!aClass->inheritsFrom(vcl::RichEditControl::staticClassInfo()) || aClass->isAbstract()))
        throw vcl::EInvalidOperation(
            QStringLiteral("%1 is no rich edit class: rich texts need a class of TRichEdit they can make").arg(aClass->name()));
    // The commands' texts are read into rich edits of the class set from now on.
    if (aClass != g_richEditClass)
        releaseSharedTexts();
    g_richEditClass = aClass;
}

vcl::RichEditControl *ppCreateRichEdit(vcl::Component *aOwner)
{
    auto *edit = static_cast<vcl::RichEditControl *>(ppGetRichEditClass().newInstance(aOwner));
    // Bound by name, as a stored handler is: a class put in TppRichEdit's place may publish its own.
    TppRichEditUtils *utils = richEditUtils();
    const vcl::PropInfo *event = edit->classInfo().findProperty(QStringLiteral("OnProtectChange"));
    const vcl::PublishedMethod *handler = utils->classInfo().findMethod(QStringLiteral("ProtectChangeHandler"));
    if (event && event->setMethod && handler)
        event->setMethod(edit, vcl::MethodRef{utils, handler, {}});
    return edit;
}

vcl::Form *ppRichEditParentWindow()
{
    if (g_parentWindow)
        return g_parentWindow;
    if (auto *found = dynamic_cast<vcl::Form *>(vcl::Application::findGlobalComponent(kParentWindowName))) {
        g_parentWindow = found;
        g_parentWindowOwned = false;
        return found;
    }
    // A window needs a widget application; a tool without one has hidden rich edits on no window.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    auto *window = vcl::make<vcl::Form>(nullptr);
    window->setName(kParentWindowName);
    g_parentWindow = window;
    g_parentWindowOwned = true;
    return window;
}

vcl::RichEditLines *ppGetRichEditLines(vcl::Component *aRichEdit)
{
    if (!aRichEdit)
        return nullptr;
    const vcl::PropInfo *lines = aRichEdit->classInfo().findProperty(QStringLiteral("Lines"));
    if (!lines || !lines->getObject)
        return nullptr;
    return dynamic_cast<vcl::RichEditLines *>(lines->getObject(aRichEdit));
}

vcl::RichEditControl *ppCreateHiddenRichEdit(vcl::Component *aOwner)
{
    vcl::RichEditControl *edit = ppCreateRichEdit(aOwner);
    edit->setParentWindow(ppRichEditParentWindow());
    return edit;
}

vcl::RichEditControl &TppHeldRichText::hold(vcl::Component *aOwner, const QByteArray &aBytes)
{
    if (!m_edit)
        m_edit = ppCreateHiddenRichEdit(aOwner);
    if (m_read && (m_bytes.isSharedWith(aBytes) || m_bytes == aBytes) &&
        m_edit->richEdit().changeCount() == m_readChanges)
        return *m_edit;
    m_read = false;
    m_bytes.clear();
    m_edit->richEdit().setRtf(aBytes);
    m_bytes = aBytes;
    m_read = true;
    m_readChanges = m_edit->richEdit().changeCount();
    return *m_edit;
}

void TppHeldRichText::forget(vcl::Component *aComponent)
{
    if (aComponent != m_edit || !m_edit)
        return;
    m_edit = nullptr;
    m_read = false;
}

void TppHeldRichText::release()
{
    vcl::freeAndNil(m_edit);
    m_read = false;
}

void TppRichEditUtils::describe(vcl::ClassBuilder<TppRichEditUtils> &b)
{
    b.method(QStringLiteral("ProtectChangeHandler"), &TppRichEditUtils::ProtectChangeHandler);
}

void TppRichEditUtils::ProtectChangeHandler(vcl::Object *, int, int, bool &aAllowChange) { aAllowChange = true; }

// ---- the range engine -------------------------------------------------------------------------------

vcl::RichTextEngine TppRTFEngine::engine() const
{
    Q_ASSERT_X(m_richEdit, "TppRTFEngine", "the engine is bound to a rich edit (ppGetRTFEngine)");
    return vcl::RichTextEngine(m_richEdit->richEdit());
}

int TppRTFEngine::FormatRange(vcl::Canvas &aDC, vcl::Canvas &, bool aRender, int aStart, int aEnd, const QRect &aRect)
{
    // The layout is the same on every device, so the target changes nothing; only aDC's
    // resolution turns the rectangle into the box the range is laid out in.
    const QSizeF box = boxOf(aDC, aRect);
    QPainter *painter = aRender ? aDC.painter() : nullptr;
    if (!painter)
        return MeasureBox(aStart, aEnd, box).lastPos + 1;
    return DrawBox(*painter, QRectF(aRect), box, aStart, aEnd);
}

int TppRTFEngine::DrawRange(vcl::Canvas &aDC, vcl::Canvas &aTargetDC, int aStart, int aEnd, const QRect &aRect)
{
    return FormatRange(aDC, aTargetDC, true, aStart, aEnd, aRect);
}

bool TppRTFEngine::MeasureRange(vcl::Canvas &aDC, int aStart, int aEnd, const QRect &aRect, int &aLastPos,
                                int &aHeight)
{
    const vcl::DeviceCaps &caps = aDC.deviceCaps();
    return engine().measureRange(aRect, caps.logPixelsX, caps.logPixelsY, aStart, aEnd, aLastPos, aHeight);
}

int TppRTFEngine::MeasureHeight(vcl::Canvas &aDC, int aStart, int aEnd, const QRect &aRect)
{
    const vcl::DeviceCaps &caps = aDC.deviceCaps();
    return engine().measureHeight(aRect, caps.logPixelsX, caps.logPixelsY, aStart, aEnd);
}

vcl::RichTextEngine::Measure TppRTFEngine::MeasureBox(int aStart, int aEnd, const QSizeF &aBox)
{
    return engine().measure(aStart, aEnd, aBox.width(), aBox.height());
}

int TppRTFEngine::DrawBox(QPainter &aPainter, const QRectF &aTarget, const QSizeF &aBox, int aStart, int aEnd)
{
    return engine().draw(aPainter, aTarget, aBox.width(), aBox.height(), aStart, aEnd);
}

const QVector<vcl::RichTextLayout::Line> &TppRTFEngine::Lines(double aWidth) { return engine().lines(aWidth); }

TppRTFEngine *ppGetRTFEngine(vcl::RichEditControl *aRichEdit)
{
    if (!g_engine)
        g_engine = new TppRTFEngine;
    g_engine->SetRichEdit(aRichEdit);
    return g_engine;
}

void ppDrwCmdRichTextInitialize() { ppSetRichEditClass(&TppRichEdit::staticClassInfo()); }

void ppDrwCmdRichTextFinalize()
{
    ppSetRichEditClass(nullptr);
    releaseSharedTexts();
    delete g_engine;
    g_engine = nullptr;
    vcl::freeAndNil(g_utils);
    if (g_parentWindowOwned && g_parentWindow)
        g_parentWindow->free();
    g_parentWindow = nullptr;
    g_parentWindowOwned = false;
}

// ---- the draw command --------------------------------------------------------------------------------

void TppDrawRichText::describe(vcl::ClassBuilder<TppDrawRichText> &b)
{
    b.redeclare<TppDataType>("DataType").defaultValue(dtBLOB);
    b.prop("Color", &TppDrawRichText::Color, &TppDrawRichText::setColor).noDefault();
    b.prop("EndCharPos", &TppDrawRichText::EndCharPos, &TppDrawRichText::setEndCharPos).noDefault();
    b.prop("StartCharPos", &TppDrawRichText::StartCharPos, &TppDrawRichText::setStartCharPos).noDefault();
    b.prop("Transparent", &TppDrawRichText::Transparent, &TppDrawRichText::setTransparent).defaultValue(false);
}

void TppDrawRichText::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setDataType(dtBLOB);
    m_richTextStream = new vcl::MemoryStream;
}

void TppDrawRichText::destroy()
{
    delete m_richTextStream;
    m_richTextStream = nullptr;
    inherited::destroy();
}

void TppDrawRichText::assign(vcl::Persistent *aSource)
{
    inherited::assign(aSource);
    auto *src = dynamic_cast<TppDrawRichText *>(aSource);
    if (!src)
        return;
    m_color = src->m_color;
    m_endCharPos = src->m_endCharPos;
    m_startCharPos = src->m_startCharPos;
    m_transparent = src->m_transparent;
    m_richTextStream->setBytes(src->m_richTextStream->bytes());
}

void TppDrawRichText::defineProperties(vcl::Filer &aFiler)
{
    inherited::defineProperties(aFiler);
    aFiler.defineBinaryProperty(
        QStringLiteral("RTFStream"), [this](vcl::Stream &s) { readRtf(s); },
        [this](vcl::Stream &s) { writeRtf(s); }, true);
}

void TppDrawRichText::readRtf(vcl::Stream &aStream)
{
    int32_t length = 0;
    aStream.readBuffer(&length, sizeof length);
    length = qFromLittleEndian(length);
    // Checked before anything is allocated: a damaged page must not ask for gigabytes.
    if (length < 0 || length > aStream.remaining())
        throw vcl::EReadError(QStringLiteral("RTFStream: the stored length %1 does not fit the %2 bytes that follow")
                                  .arg(length)
                                  .arg(aStream.remaining()));
    m_richTextStream->setBytes(aStream.readBytes(length));
}

void TppDrawRichText::writeRtf(vcl::Stream &aStream) const
{
    const QByteArray &bytes = m_richTextStream->bytes();
    const int32_t length = qToLittleEndian(int32_t(bytes.size()));
    aStream.writeBuffer(&length, sizeof length);
    aStream.writeBytes(bytes);
}

vcl::RichEditControl *TppDrawRichText::RichEditControl()
{
    // A page is drawn again at every repaint of the preview, and the next page part of the text
    // carries the same RTF: it is read once for them all.
    return &sharedText(m_richTextStream->bytes());
}

vcl::RichEdit &TppDrawRichText::RichEdit() { return RichEditControl()->richEdit(); }

QSizeF TppDrawRichText::boxTwips() const
{
    return {vcl::mmThousandthsToTwips(Width()), vcl::mmThousandthsToTwips(Height())};
}

int TppDrawRichText::DrawRange(QPainter &aPainter, const QRectF &aRect)
{
    if (!m_transparent)
        aPainter.fillRect(aRect, vcl::toQColor(m_color));
    TppRTFEngine *engine = ppGetRTFEngine(RichEditControl());
    QSizeF box = boxTwips();
    QRectF target = aRect;
    // A part whose first line is taller than its box (a line taller than the page, printed on a
    // page of its own) shows that line cut at the box's bottom rather than nothing.
    if (box.height() > 0 && m_startCharPos >= 0 && m_endCharPos >= m_startCharPos &&
        engine->MeasureBox(m_startCharPos, m_endCharPos, box).lastPos < m_startCharPos) {
        const double needed = engine->MeasureBox(m_startCharPos, m_endCharPos, {box.width(), kUnbounded}).height;
        target.setHeight(aRect.height() * needed / box.height());
        box.setHeight(needed);
    }
    aPainter.save();
    aPainter.setClipRect(aRect, Qt::IntersectClip);
    const int next = engine->DrawBox(aPainter, target, box, m_startCharPos, m_endCharPos);
    aPainter.restore();
    return next;
}

int TppDrawRichText::DrawRange(vcl::Canvas &aCanvas, const QRect &aRect)
{
    if (QPainter *painter = aCanvas.painter())
        return DrawRange(*painter, QRectF(aRect));
    return ppGetRTFEngine(RichEditControl())->MeasureBox(m_startCharPos, m_endCharPos, boxTwips()).lastPos + 1;
}
