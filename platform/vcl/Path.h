// platform/vcl/Path.h
#pragma once
#include <QString>

class QByteArray;
class QFileDevice;
class QSaveFile;

namespace vcl {

/// Paths as the product composes them: Windows-style, with backslashes ("folder\sql.udl",
/// "($WINSYS)\Folnex.ini"). Everything that reaches the file system goes through normalize().
namespace Path {

/// Treats '\' and '/' alike, turns them into '/', and collapses doubled separators (but keeps a
/// leading "//" of a network path). "C:\a\\b" → "C:/a/b"; "/tmp//x" → "/tmp/x".
QString normalize(const QString &path);
/// The folder part with its trailing separator, cut after the last '\' or '/'; "" when none.
QString extractFilePath(const QString &path);
/// The part after the last '\', '/' or ':'.
QString extractFileName(const QString &path);
/// The extension with its dot (".rtm"), or "" when the name has none.
QString extractFileExt(const QString &path);
QString changeFileExt(const QString &path, const QString &ext);
/// Adds a trailing '/' unless the path already ends in a separator (or is empty).
QString includeTrailingDelimiter(const QString &path);
bool hasFolder(const QString &path);

/// Whether the file or folder at `path` is marked read-only: it exists and its owner may not write
/// it, or this program may not. The owner's write bit counts whoever asks, because a user who may
/// write anything (root in a container or a build machine) must not overwrite what its owner
/// protected either.
bool isMarkedReadOnly(const QString &path);
/// Whether the file or folder at `path`, or the folder it would be made in when it is missing, lies
/// on a file system mounted read-only (a read-only disk, share or bind mount): nothing there may be
/// written, whatever its marks. A message about it names that cause (fileErrorText(EROFS)), not a
/// mark the file does not have.
bool isOnReadOnlyFileSystem(const QString &path);

} // namespace Path

/// Puts what was written to `file` in place of the old file and answers whether it is all there.
/// Flushed first: QSaveFile::commit() takes a failure of its own last flush for success and puts
/// what was written, nothing on a full disk, in the old file's place.
bool commitWhole(QSaveFile &file);
/// Writes `bytes` as the whole of `file`, which is not open yet, through its temporary file: the
/// old file stays whole unless the new one is all there (answered true).
bool writeWhole(QSaveFile &file, const QByteArray &bytes);

/// Why a file could not be made, read or written, in the user's words, from the system's error
/// number: "磁盘已满" (no room left, or the user's quota spent), "没有权限", "文件系统是只读的" ...;
/// a number without words of its own is named with the system's. Every message about a file that
/// could not be written gives its cause in these words, so that the user reads one for one cause.
QString fileErrorText(int error);
/// Why `file` could not be opened, written or committed while `size` more bytes were to go. Qt
/// keeps only its own words for it, which a failure through QSaveFile's temporary file loses (a
/// failed last flush reads "Unknown error"): the target, its folder and the room left on the disk
/// tell the cause again.
QString fileErrorText(const QFileDevice &file, qint64 size = 0);
/// "无法写入文件 \"<file>\": <why>.": a file that could not be written whole, as the user reads it.
QString cannotWriteFile(const QString &fileName, const QString &why);

} // namespace vcl
