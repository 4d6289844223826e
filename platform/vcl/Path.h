// platform/vcl/Path.h
#pragma once
#include <QString>

class QByteArray;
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

} // namespace Path

/// Puts what was written to `file` in place of the old file and answers whether it is all there.
/// Flushed first: QSaveFile::commit() takes a failure of its own last flush for success and puts
/// what was written, nothing on a full disk, in the old file's place.
bool commitWhole(QSaveFile &file);
/// Writes `bytes` as the whole of `file`, which is not open yet, through its temporary file: the
/// old file stays whole unless the new one is all there (answered true).
bool writeWhole(QSaveFile &file, const QByteArray &bytes);
/// After a failed writeWhole of `size` bytes: whether the disk was full. The system's own words for
/// it get lost on the way through the temporary file; the room left on the disk tells it again.
bool diskWasFull(const QSaveFile &file, qsizetype size);

} // namespace vcl
