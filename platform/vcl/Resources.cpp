// platform/vcl/Resources.cpp
#include "platform/vcl/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QPixmap loadBitmapResource(const QString &name)
{
    if (!isPlainName(name))
        return {};
    const QString base = QStringLiteral(":/bitmaps/") + name.toUpper();
    for (const char *ext : {".bmp", ".png"}) {
        const QString path = base + QLatin1String(ext);
        if (!QFile::exists(path))
            continue;
        QPixmap pixmap;
        pixmap.load(path);
        return pixmap;
    }
    return {};
}

} // namespace vcl
