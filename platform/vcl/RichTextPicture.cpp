// platform/vcl/RichTextPicture.cpp
#include "platform/vcl/RichTextPicture.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Rtf.h"
#include "platform/vcl/Streams.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QPainter>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QtEndian>

namespace vcl::richtext {

namespace {

QByteArray dibAsBmpFile(const QByteArray &dib)
{
    // A DIB is a bitmap file without its 14-byte file header; the pixels start after the info
    // header and the colour table.
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    const quint16 bits = qFromLittleEndian<quint16>(dib.constData() + 14);
    quint32 colors = qFromLittleEndian<quint32>(dib.constData() + 32);
    if (colors == 0 && bits <= 8)
        colors = 1u << bits;
    const qint64 offset = 14 + qint64(headerSize) + qint64(std::min<quint32>(colors, 256)) * 4;
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(std::min<qint64>(offset, 14 + dib.size())), file.data() + 10);
    return file + dib;
}

/// Decoded pictures by their data, so that a page drawn again does not decode again. The rich
/// text is drawn on the GUI thread only.
QCache<QByteArray, QImage> &imageCache()
{
    static QCache<QByteArray, QImage> cache(64 * 1024 * 1024);
    return cache;
}

} // namespace

QSizeF pictureSize(const QTextFormat &format)
{
    return {double(std::max(0, format.intProperty(PictureGoalWidthProperty))),
            double(std::max(0, format.intProperty(PictureGoalHeightProperty)))};
}

void drawPicture(QPainter &painter, const QRectF &rect, const QTextFormat &format)
{
    const QByteArray data = format.property(PictureDataProperty).toByteArray();
    const auto kind = PictureKind(format.intProperty(PictureKindProperty));
    // Drawing runs inside Qt's line drawing: a picture that does not decode draws nothing rather
    // than throwing through Qt.
    if (kind == PictureKind::Emf || kind == PictureKind::Wmf) {
        Metafile *m = make<Metafile>();
        try {
            MemoryStream s(data);
            m->loadFromStream(s);
            m->draw(painter, rect);
        } catch (const Exception &) {
        }
        m->free();
        return;
    }
    QImage *image = imageCache().object(data);
    if (!image) {
        image = new QImage;
        if (kind == PictureKind::Dib)
            image->loadFromData(dibAsBmpFile(data), "BMP");
        else if (kind != PictureKind::Bitmap) // device-dependent bits say nothing of their format
            image->loadFromData(data);
        imageCache().insert(data, image, std::max<qsizetype>(1, image->sizeInBytes()));
    }
    if (image->isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, *image);
    painter.restore();
}

namespace {

class PictureHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        return pictureSize(format) / 15.0;
    }
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format) override
    {
        drawPicture(*painter, rect, format);
    }
};

} // namespace

void installPictureHandler(QTextDocument &document)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    layout->registerHandler(PictureObjectType, new PictureHandler(layout));
}

} // namespace vcl::richtext

#include "RichTextPicture.moc"
