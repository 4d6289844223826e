// platform/vcl/Path.cpp
#include "platform/vcl/Path.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace vcl::Path {

namespace {
bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

qsizetype lastSeparator(const QString &path, bool colonToo)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]) || (colonToo && path[i] == u':'))
            return i;
    return -1;
}
} // namespace

QString normalize(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (isSeparator(c)) {
            // Keep the two slashes that open a network path; collapse every other run.
            if (!out.isEmpty() && out.endsWith(u'/') && !(out.size() == 1 && i == 1))
                continue;
            out += u'/';
        } else {
            out += c;
        }
    }
    return out;
}

QString extractFilePath(const QString &path)
{
    const qsizetype i = lastSeparator(path, true);
    return i < 0 ? QString() : path.left(i + 1);
}

QString extractFileName(const QString &path) { return path.mid(lastSeparator(path, true) + 1); }

QString extractFileExt(const QString &path)
{
    const QString name = extractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString changeFileExt(const QString &path, const QString &ext)
{
    const QString current = extractFileExt(path);
    return path.left(path.size() - current.size()) + ext;
}

QString includeTrailingDelimiter(const QString &path)
{
    if (path.isEmpty() || isSeparator(path.back()))
        return path;
    return path + u'/';
}

bool hasFolder(const QString &path) { return lastSeparator(path, true) >= 0; }

bool isMarkedReadOnly(const QString &path)
{
    const QFileInfo info(normalize(path));
    return info.exists() && (!info.isWritable() || !info.permission(QFileDevice::WriteOwner));
}

} // namespace vcl::Path

namespace vcl {

bool commitWhole(QSaveFile &file)
{
    return file.flush() && file.commit();
}

bool writeWhole(QSaveFile &file, const QByteArray &bytes)
{
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitWhole(file);
}

bool diskWasFull(const QSaveFile &file, qsizetype size)
{
    const QStorageInfo disk(QFileInfo(file.fileName()).absolutePath());
    return file.error() == QFileDevice::ResourceError || (disk.isValid() && disk.bytesAvailable() < size + 4096);
}

} // namespace vcl
