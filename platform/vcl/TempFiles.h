// platform/vcl/TempFiles.h
#pragma once
#include <QString>

namespace vcl {

/// Makes a new, empty file "<first three characters of prefix><hex number>.tmp" in `folder` (the
/// system's temporary folder when `folder` is empty) and returns its full path. The file is created
/// exclusively: the page-state cache and archive pages write into it without checking, so it must be
/// theirs alone. A name that already exists is skipped for another number. Raises EFCreateError when
/// the file cannot be made (missing or unwritable folder, or a prefix holding a path separator, which
/// would place the file outside `folder`).
QString getTempFileName(const QString &folder, const QString &prefix);

} // namespace vcl
