// platform/vcl/RichTextPicture.h
#pragma once
#include <QRectF>
#include <QSizeF>

class QPainter;
class QTextDocument;
class QTextFormat;

namespace vcl::richtext {

/// The size an embedded picture (an object of PictureObjectType, see Rtf.h) shows at, in twips.
QSizeF pictureSize(const QTextFormat &format);

/// Draws an embedded picture scaled into `rect`: PNG, JPEG and device-independent bitmaps as
/// images, EMF and WMF through the metafile player. Data that does not decode draws nothing; it
/// is still written back as it was read.
void drawPicture(QPainter &painter, const QRectF &rect, const QTextFormat &format);

/// Lets a document laid out by Qt's own layout (the editor window's) show embedded pictures,
/// sized in its layout unit of 1/96 inch. The rich edit's own layout draws them itself.
void installPictureHandler(QTextDocument &document);

} // namespace vcl::richtext
