// platform/vcl/Resources.h
#pragma once
#include <QByteArray>
#include <QPixmap>
#include <QString>

namespace vcl {

/// Resources compiled into the program (the Qt resource system), found by name as the original
/// installations found them in the executable. Names are case-insensitive there, so the files are
/// kept under upper-case names ("PPNOBITMAP.bmp", "TPPLABEL.bmp").

/// The bytes of the resource in `:/<kind>/` whose file name, with or without its extension, is
/// `name` in any case ("bitmaps", "TPPLABEL" finds ":/bitmaps/TPPLABEL.bmp"). An empty array when
/// there is no such resource.
QByteArray loadResource(const QString &kind, const QString &name);

/// The bitmap `:/bitmaps/<NAME>.bmp`, or `:/bitmaps/<NAME>.png` when there is no .bmp. A null
/// pixmap when neither exists or the data is not an image: every caller has its own fallback
/// picture. Needs the GUI application to exist.
QPixmap loadBitmapResource(const QString &name);

} // namespace vcl
