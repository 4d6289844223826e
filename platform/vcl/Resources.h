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

/// The bitmap `:/bitmaps/<NAME>.bmp`, else `<NAME>.png`, else `<NAME>.svg` drawn at the size its
/// view box gives (the designer's glyphs are drawn as SVG, 16 × 16). A name ending in "MASK" that
/// has no picture of its own is the mask of the picture without that ending: black where it
/// covers, white where it lets the button show through. A null pixmap when nothing matches or the
/// data is not an image: every caller has its own fallback picture. Needs the GUI application.
QPixmap loadBitmapResource(const QString &name);

} // namespace vcl
