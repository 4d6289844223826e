// platform/vcl/Resources.cpp
#include "platform/vcl/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace vcl {

namespace {
// A name that reaches into another folder is not a resource name; refusing it keeps one kind of
// resource from being read as another.
bool isPlainName(const QString &name) { return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\'); }

QByteArray readResourceFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
} // namespace

QByteArray loadResource(const QString &kind, const QString &name)
{
    if (!isPlainName(name) || !isPlainName(kind))
        return {};
    const QDir folder(QStringLiteral(":/") + kind);
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (file.fileName().compare(name, Qt::CaseInsensitive) == 0
            || file.completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
            return readResourceFile(file.filePath());
    }
    return {};
}

namespace {
QPixmap renderSvg(const QString &path)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    const QSize size = renderer.defaultSize();
    if (size.isEmpty())
        return {};
    // Drawn at the screen's pixel density, so glyphs stay sharp on high-density screens; the
    // pixmap keeps its size in the view box's units for every caller.
    const qreal ratio = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? qGuiApp->devicePixelRatio() : 1.0;
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

QPixmap loadOwnPicture(const QString &upperName)
{
    const QString base = QStringLiteral(":/bitmaps/") + upperName;
    for (const char *ext : {".bmp", ".png"}) {
        const QString path = base + QLatin1String(ext);
        if (!QFile::exists(path))
            continue;
        QPixmap pixmap;
        pixmap.load(path);
        return pixmap;
    }
    const QString svg = base + QStringLiteral(".svg");
    return QFile::exists(svg) ? renderSvg(svg) : QPixmap();
}

// Masks as the platform's image lists and buttons took them: black keeps the glyph's pixel, white
// lets the background through. Drawn glyphs carry their transparency in their alpha channel, so
// their masks need not be drawn a second time.
QPixmap maskOf(const QPixmap &glyph)
{
    const QImage source = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage mask(source.size(), QImage::Format_RGB32);
    mask.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            mask.setPixel(x, y, qAlpha(source.pixel(x, y)) >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
    return QPixmap::fromImage(mask);
}
} // namespace

QPixmap loadBitmapResource(const QString &name)
{
    if (!isPlainName(name))
        return {};
    const QString upper = name.toUpper();
    QPixmap own = loadOwnPicture(upper);
    if (!own.isNull() || !upper.endsWith(QLatin1String("MASK")) || upper.size() == 4)
        return own;
    const QPixmap glyph = loadOwnPicture(upper.left(upper.size() - 4));
    return glyph.isNull() ? QPixmap() : maskOf(glyph);
}

} // namespace vcl
