// output/ppDrwCmd_RichText.cpp
#include "output/ppDrwCmd_RichText.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichTextEngine.h"
#include "platform/vcl/Streams.h"

#include <QPainter>
#include <QtEndian>

VCL_DEFINE_CLASS(TppDrawRichText)

namespace {
/// Twips: higher than any text.
constexpr double kUnbounded = 1e9;
} // namespace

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
    m_edit.reset();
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

vcl::RichEdit &TppDrawRichText::RichEdit()
{
    const QByteArray &bytes = m_richTextStream->bytes();
    // A page is drawn again at every repaint of the preview: the RTF is read once per change.
    if (m_edit && (m_editBytes.isSharedWith(bytes) || m_editBytes == bytes))
        return *m_edit;
    m_editBytes.clear();
    if (!m_edit)
        m_edit = std::make_unique<vcl::RichEdit>();
    m_edit->setRtf(bytes);
    m_editBytes = bytes;
    return *m_edit;
}

QSizeF TppDrawRichText::boxTwips() const
{
    return {vcl::mmThousandthsToTwips(Width()), vcl::mmThousandthsToTwips(Height())};
}

int TppDrawRichText::DrawRange(QPainter &aPainter, const QRectF &aRect)
{
    if (!m_transparent)
        aPainter.fillRect(aRect, vcl::toQColor(m_color));
    vcl::RichTextEngine engine(RichEdit());
    const QSizeF box = boxTwips();
    double height = box.height();
    QRectF target = aRect;
    // A part whose first line is taller than its box (a line taller than the page, printed on a
    // page of its own) shows that line cut at the box's bottom rather than nothing.
    if (height > 0 && m_startCharPos >= 0 && m_endCharPos >= m_startCharPos &&
        engine.measure(m_startCharPos, m_endCharPos, box.width(), height).lastPos < m_startCharPos) {
        const double needed = engine.measure(m_startCharPos, m_endCharPos, box.width(), kUnbounded).height;
        target.setHeight(aRect.height() * needed / height);
        height = needed;
    }
    aPainter.save();
    aPainter.setClipRect(aRect, Qt::IntersectClip);
    const int next = engine.draw(aPainter, target, box.width(), height, m_startCharPos, m_endCharPos);
    aPainter.restore();
    return next;
}

int TppDrawRichText::DrawRange(vcl::Canvas &aCanvas, const QRect &aRect)
{
    if (QPainter *painter = aCanvas.painter())
        return DrawRange(*painter, QRectF(aRect));
    const QSizeF box = boxTwips();
    return vcl::RichTextEngine(RichEdit()).measure(m_startCharPos, m_endCharPos, box.width(), box.height()).lastPos + 1;
}
