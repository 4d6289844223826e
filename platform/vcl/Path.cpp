// platform/vcl/Path.cpp
#include "platform/vcl/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vcl::Path {

namespace {
bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// Answers the index of the last separator, or -1 when there is none; extractFileName relies on
// that -1, since mid(-1 + 1) then gives the whole path. With `colonToo` a drive colon cuts as
// well: "C:a.txt" answers 1.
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
        // For "//srv//x" the second slash is kept, because `out` holds just one character at index
        // 1, while the one at index 6 is dropped. "///a" becomes "//a".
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
    // Only the name is searched, so a dot in a folder does not count: "a.b/c" has no extension. A
    // name that starts with its only dot, such as ".profile", is all extension.
    const QString name = extractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// `ext` must bring its own dot. "a/b.rtm" with ".pdf" keeps 7 - 4 = 3 characters and gives
// "a/b.pdf"; a path without an extension just gets `ext` appended.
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

bool isOnReadOnlyFileSystem(const QString &path)
{
    const QString normalized = normalize(path);
    struct statvfs fs;
    // The folder is asked only when the path itself is missing (ENOENT), and only one level up: if
    // that folder is missing too, or the call fails for another reason, the answer is false.
    if (::statvfs(QFile::encodeName(normalized).constData(), &fs) != 0 &&
        (errno != ENOENT || ::statvfs(QFile::encodeName(QFileInfo(normalized).absolutePath()).constData(), &fs) != 0))
        return false;
    return (fs.f_flag & ST_RDONLY) != 0;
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

QString fileErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("文件系统是只读的");
    case ENOENT:
        return QStringLiteral("文件或它所在的文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
        return QStringLiteral("它是一个文件夹");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    default:
        return QStringLiteral("系统错误 %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// The checks run from the definite to the general and the first match answers: target and folder,
// Qt's own error code, a trial file, free space, then the right to write an existing target.
QString fileErrorText(const QFileDevice &file, qint64 size)
{
    const QFileInfo target(file.fileName());
    const QString folder = target.absolutePath();
    if (target.isDir())
        return fileErrorText(EISDIR);
    if (!QFileInfo(folder).isDir())
        return fileErrorText(QFileInfo::exists(folder) ? ENOTDIR : ENOENT);
    if (file.error() == QFileDevice::ResourceError)
        return fileErrorText(ENOSPC);
    // What making a file in the folder answers now: a read-only file system, a folder this program
    // may not write. The file has no name and goes when it is closed.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // The three error numbers let through below mean that unnamed temporary files are not
    // supported here, which tells nothing about the folder, so the later checks still run.
    if (fd >= 0)
        ::close(fd);
    else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fileErrorText(errno);
    // A full disk still makes an empty file; it refuses its bytes.
    const QStorageInfo disk(folder);
    // The extra 4096 bytes make a nearly full disk count as full even when `size` is 0.
    if (disk.isValid() && disk.bytesAvailable() < size + 4096)
        return fileErrorText(ENOSPC);
    // AT_EACCESS asks for the effective user, whose rights decide a real open; plain access rules
    // would use the real user.
    if (target.exists() && ::faccessat(AT_FDCWD, QFile::encodeName(target.absoluteFilePath()).constData(), W_OK,
                                       AT_EACCESS) != 0)
        return fileErrorText(errno);
    return QStringLiteral("写入失败 (%1)").arg(file.errorString());
}

QString cannotWriteFile(const QString &fileName, const QString &why)
{
    // Both texts go in through one arg() call, so a "%2" inside a file name stays as it is.
    return QStringLiteral("无法写入文件 \"%1\": %2.").arg(QDir::toNativeSeparators(fileName), why);
}

} // namespace vcl
