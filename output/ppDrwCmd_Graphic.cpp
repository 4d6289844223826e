// output/ppDrwCmd_Graphic.cpp
// The line, shape and image draw commands.
#include "output/ppDrwCmd.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"

#include <QPainter>

// Registers three graphic draw commands and gives them their published properties, the helper
// objects they own and the way they are copied. Each command makes its pen, brush or picture in
// create and frees it in destroy, and the setters copy into that object instead of taking over the
// caller's. The line and shape also compare by value, field by field, on top of the inherited
// comparison. The image command adds a cached bitmap: GetAsBitmap hands out the picture's own
// bitmap or one drawn by ConvertToBitmap, and a change of the picture drops the drawn one through
// pictureChanged.
VCL_DEFINE_CLASS(TppDrawLine)
VCL_DEFINE_CLASS(TppDrawShape)
VCL_DEFINE_CLASS(TppDrawImage)

namespace {

// Compares by value, since each command owns a separate pen and the pointers never match between
// two commands. Both pens must exist.
bool samePen(const vcl::PenObject *a, const vcl::PenObject *b)
{
    return a->color() == b->color() && a->style() == b->style() && a->width() == b->width();
}

} // namespace

// ---- TppDrawLine --------------------------------------------------------------------------------

void TppDrawLine::describe(vcl::ClassBuilder<TppDrawLine> &b)
{
    b.redeclare<TppDataType>("DataType").defaultValue(dtGraphic);
    b.prop("LinePosition", &TppDrawLine::LinePosition, &TppDrawLine::setLinePosition).defaultValue(lpTop);
    b.prop("LineStyle", &TppDrawLine::LineStyle, &TppDrawLine::setLineStyle).defaultValue(lsSingle);
    b.subObject("Pen", &TppDrawLine::Pen, &TppDrawLine::SetPen);
    b.prop("Weight", &TppDrawLine::Weight, &TppDrawLine::setWeight);
}

void TppDrawLine::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setDataType(dtGraphic);
    // Has to exist before SetPen, Equals or assign runs, as they use m_pen without a null check.
    m_pen = vcl::make<vcl::PenObject>();
}

void TppDrawLine::destroy()
{
    vcl::freeAndNil(m_pen);
    inherited::destroy();
}

void TppDrawLine::SetPen(vcl::PenObject *aPen)
{
    // Null leaves the present pen as it is; m_pen itself is never replaced, so pointers to it stay
    // valid until destroy.
    if (aPen)
        m_pen->assign(aPen);
}

bool TppDrawLine::Equals(const TppDrawCommand *aOther) const
{
    // The cast gives null for a null argument or a command of another class; the test of other
    // comes first in the chain, so both cases end in false before anything is read.
    auto *other = dynamic_cast<const TppDrawLine *>(aOther);
    return other && inherited::Equals(aOther) && m_linePosition == other->m_linePosition &&
           m_lineStyle == other->m_lineStyle && samePen(m_pen, other->m_pen);
}

void TppDrawLine::assign(vcl::Persistent *aSource)
{
    inherited::assign(aSource);
    auto *src = dynamic_cast<TppDrawLine *>(aSource);
    // A source of another class has only had its inherited part copied at this point; the line's
    // own fields keep their values.
    if (!src)
        return;
    m_linePosition = src->m_linePosition;
    m_lineStyle = src->m_lineStyle;
    m_pen->assign(src->m_pen);
    m_weight = src->m_weight;
}

// ---- TppDrawShape -------------------------------------------------------------------------------

void TppDrawShape::describe(vcl::ClassBuilder<TppDrawShape> &b)
{
    b.redeclare<TppDataType>("DataType").defaultValue(dtGraphic);
    b.subObject("Brush", &TppDrawShape::Brush, &TppDrawShape::SetBrush);
    b.subObject("Pen", &TppDrawShape::Pen, &TppDrawShape::SetPen);
    b.prop("ShapeType", &TppDrawShape::ShapeType, &TppDrawShape::setShapeType).defaultValue(stRectangle);
    b.prop("XCornerRound", &TppDrawShape::XCornerRound, &TppDrawShape::setXCornerRound).defaultValue(0);
    b.prop("YCornerRound", &TppDrawShape::YCornerRound, &TppDrawShape::setYCornerRound).defaultValue(0);
}

void TppDrawShape::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setDataType(dtGraphic);
    m_brush = vcl::make<vcl::BrushObject>();
    m_pen = vcl::make<vcl::PenObject>();
}

void TppDrawShape::destroy()
{
    vcl::freeAndNil(m_pen);
    vcl::freeAndNil(m_brush);
    inherited::destroy();
}

void TppDrawShape::SetBrush(vcl::BrushObject *aBrush)
{
    if (aBrush)
        m_brush->assign(aBrush);
}

void TppDrawShape::SetPen(vcl::PenObject *aPen)
{
    if (aPen)
        m_pen->assign(aPen);
}

bool TppDrawShape::Equals(const TppDrawCommand *aOther) const
{
    auto *other = dynamic_cast<const TppDrawShape *>(aOther);
    // Brushes count as equal on colour and style alone. The corner roundings are compared for
    // every shape type, so two shapes differing only there are unequal whatever they draw.
    return other && inherited::Equals(aOther) && m_brush->color() == other->m_brush->color() &&
           m_brush->style() == other->m_brush->style() && samePen(m_pen, other->m_pen) &&
           m_shapeType == other->m_shapeType && m_xCornerRound == other->m_xCornerRound &&
           m_yCornerRound == other->m_yCornerRound;
}

void TppDrawShape::assign(vcl::Persistent *aSource)
{
    inherited::assign(aSource);
    auto *src = dynamic_cast<TppDrawShape *>(aSource);
    if (!src)
        return;
    m_shapeType = src->m_shapeType;
    m_xCornerRound = src->m_xCornerRound;
    m_yCornerRound = src->m_yCornerRound;
    m_brush->assign(src->m_brush);
    m_pen->assign(src->m_pen);
}

// ---- TppDrawImage -------------------------------------------------------------------------------

void TppDrawImage::describe(vcl::ClassBuilder<TppDrawImage> &b)
{
    b.redeclare<TppDataType>("DataType").defaultValue(dtGraphic);
    b.prop("Center", &TppDrawImage::Center, &TppDrawImage::setCenter).defaultValue(false);
    b.prop("MaintainAspectRatio", &TppDrawImage::MaintainAspectRatio, &TppDrawImage::setMaintainAspectRatio)
        .defaultValue(false);
    b.subObject("Picture", &TppDrawImage::Picture, &TppDrawImage::SetPicture);
    b.prop("Scale", &TppDrawImage::Scale, &TppDrawImage::setScale).defaultValue(false);
    b.prop("Stretch", &TppDrawImage::Stretch, &TppDrawImage::setStretch).defaultValue(false);
    b.prop("Transparent", &TppDrawImage::Transparent, &TppDrawImage::setTransparent).defaultValue(false);
    b.prop("DirectDraw", &TppDrawImage::DirectDraw, &TppDrawImage::setDirectDraw).defaultValue(false);
    b.prop("ImageName", &TppDrawImage::ImageName, &TppDrawImage::setImageName);
}

void TppDrawImage::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setDataType(dtGraphic);
    m_picture = vcl::make<vcl::Picture>();
    // A converted bitmap belongs to the picture it was made from.
    m_picture->onChange.bind([this](vcl::Object *) { pictureChanged(); });
}

void TppDrawImage::destroy()
{
    if (m_picture) {
        // The handler captures this, so it is unhooked before the picture is emptied and freed; no
        // change notice can then reach a command that is being torn down.
        m_picture->onChange.clear();
        m_picture->clear();
    }
    vcl::freeAndNil(m_picture);
    vcl::freeAndNil(m_bitmap);
    inherited::destroy();
}

// Any pointer ConvertToBitmap returned earlier is dead after this. The null left behind makes the
// next conversion draw afresh.
void TppDrawImage::pictureChanged() { vcl::freeAndNil(m_bitmap); }

void TppDrawImage::SetPicture(vcl::Picture *aPicture)
{
    // The picture keeps the bytes it was made from; a bitmap here is device-independent already.
    if (aPicture)
        m_picture->assign(aPicture);
    else
        m_picture->clear();
}

// The result belongs to the picture or to this command, so callers must not free it or keep it
// past a change of picture. An empty picture, a metafile or an icon gives null; other graphics
// that are not bitmaps are converted.
vcl::Bitmap *TppDrawImage::GetAsBitmap()
{
    vcl::Graphic *graphic = m_picture->graphic();
    if (!graphic || graphic->is<vcl::Metafile>() || graphic->is<vcl::Icon>())
        return nullptr;
    if (auto *bitmap = dynamic_cast<vcl::Bitmap *>(graphic))
        return bitmap;
    return ConvertToBitmap();
}

vcl::Bitmap *TppDrawImage::ConvertToBitmap()
{
    // One drawing serves all calls until the picture changes.
    if (m_bitmap)
        return m_bitmap;
    vcl::Graphic *graphic = m_picture->graphic();
    if (!graphic || graphic->width() <= 0 || graphic->height() <= 0)
        return nullptr;
    QImage image(graphic->width(), graphic->height(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and RGB32 has no transparency, so whatever the graphic
    // leaves unpainted comes out white.
    image.fill(Qt::white);
    try {
        // Scoped to the try block so that painting has ended before the image is handed to the
        // bitmap.
        QPainter painter(&image);
        graphic->draw(painter, QRectF(0, 0, image.width(), image.height()));
    } catch (const vcl::Exception &) {
        // A graphic that cannot draw itself gives no bitmap now; the next call tries again.
        return nullptr;
    }
    // Made only after drawing succeeded, so a failure never leaves a blank bitmap in the cache.
    m_bitmap = vcl::make<vcl::Bitmap>();
    m_bitmap->setImage(image);
    return m_bitmap;
}

void TppDrawImage::assign(vcl::Persistent *aSource)
{
    inherited::assign(aSource);
    auto *src = dynamic_cast<TppDrawImage *>(aSource);
    if (!src)
        return;
    m_center = src->m_center;
    m_directDraw = src->m_directDraw;
    m_maintainAspectRatio = src->m_maintainAspectRatio;
    m_scale = src->m_scale;
    m_stretch = src->m_stretch;
    m_transparent = src->m_transparent;
    m_imageName = src->m_imageName;
    // Goes through the setter, which copies the picture's content. The source's converted bitmap
    // is not taken along; this command draws its own when asked.
    SetPicture(src->m_picture);
}
