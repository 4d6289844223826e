// platform/vcl/MetafilePlayer.cpp
// The built-in metafile player: a subset of the EMF and WMF records played onto a QPainter. It
// covers what report pictures and charts drawn by Windows programs use (mapping modes, pens,
// brushes, fonts, lines, polygons, rectangles, ellipses, paths, text, device-independent bitmaps,
// clip rectangles) and skips every other record. Every offset and count is checked against the
// record it is in, so a damaged metafile draws what it can and never reads outside its bytes.
//
// Pictures come from database rows, so a hostile one must cost little: the work of every record is
// bounded by its own size or by a fixed cap (the clip is a convex polygon of at most
// kMaxClipCorners corners; text taller than the whole picture is not drawn), never by the values in
// it.
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Graphics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QtEndian>
#include <cmath>
#include <vector>

namespace vcl {

namespace {

// Decodes EMF and WMF bytes record by record and draws them through a QPainter. The first word
// picks the format, and a fresh Player walks the records, which change the drawing state, fill the
// object table or draw. Shapes pass from logical units through the world, page and target
// transforms to the painter's earlier one, while the clip and text are worked out in target space.
// Saving copies the whole state, so clip, transform and selected objects come back together. Both
// formats must set up the target mapping before their first record is played.
constexpr int kMaxObjects = 4096;
// Intersected clip rectangles under changing rotations round the clip off corner by corner; past
// this many corners the flattest ones go, which shrinks the clip by a sliver.
constexpr int kMaxClipCorners = 64;

// Pens, brushes and fonts share one struct, told apart by `kind`. Selecting copies the object into
// the state, so deleting or replacing its table entry later does not change what is selected.
struct GdiObject
{
    enum Kind { None, PenKind, BrushKind, FontKind, Other } kind = None;
    // Pen
    int penStyle = 0; // PS_* low nibble
    int penWidth = 0;
    QColor color;
    // Brush
    int brushStyle = 0; // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2
    int hatch = 0;
    // Font
    int height = 0;
    // In tenths of a degree, counter-clockwise: 900 makes text run upwards. QPainter turns
    // clockwise, so drawText negates it.
    int escapement = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    QString face;
};

// What a save record copies and a restore record brings back. The open path and the object table
// live in Player instead, so a restore does not roll them back.
struct DcState
{
    int mapMode = 1;
    QPointF windowOrg, viewportOrg;
    // What counts is the ratio of the two: a viewport of 200 over a window of 100 makes one
    // logical unit two device pixels.
    QSizeF windowExt{1, 1}, viewportExt{1, 1};
    QTransform world;
    GdiObject pen, brush, font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool opaqueBk = true;
    int textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    // Kept in logical units, so a position computed in target space has to be mapped back before
    // it is stored here.
    QPointF current;
    QPolygonF clip; // in target space, convex; fewer than three corners clip everything away
    // Tells "no clip set" from "a clip with nothing left". While false, `clip` is ignored; while
    // true, an empty `clip` blocks all drawing.
    bool clipped = false;
};

// Zero for parallel vectors; otherwise the sign tells to which side b turns from a. The clipping
// code builds its inside test and its flatness test on this.
qreal cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }

// The sign gives the direction the corners run in. For (0,0), (10,0), (10,10), (0,10) the cross
// products add up to 200, so the area is 100; the same corners in reverse order give -100.
qreal signedArea(const QPolygonF &p)
{
    qreal a = 0;
    for (qsizetype i = 0, n = p.size(); i < n; ++i)
        a += cross(p[i], p[(i + 1) % n]);
    return a / 2;
}

/// Drops corners that add nothing (repeated points, points on a straight edge) and, past
/// kMaxClipCorners, the corners whose removal takes the least area off.
void simplifyConvex(QPolygonF &p)
{
    // Twice the area of the triangle that a corner forms with its two neighbours, which is also
    // what the polygon loses, doubled, when that corner goes.
    auto bend = [&p](qsizetype i) {
        const qsizetype n = p.size();
        const QPointF a = p[(i + n - 1) % n], v = p[i], b = p[(i + 1) % n];
        return std::abs(cross(v - a, b - v));
    };
    // The bend equals the product of both edge lengths and the sine of the turn, so the limit
    // applies to the angle and holds at any scale. A repeated point has an edge of length 0 and
    // passes because the comparison includes equality.
    auto straight = [&p, &bend](qsizetype i) {
        const qsizetype n = p.size();
        const QPointF a = p[(i + n - 1) % n], v = p[i], b = p[(i + 1) % n];
        const qreal la = std::hypot(v.x() - a.x(), v.y() - a.y());
        const qreal lb = std::hypot(b.x() - v.x(), b.y() - v.y());
        return bend(i) <= 1e-9 * la * lb;
    };
    // After a removal the next corner slides into place i, so i must stay where it is. The loop
    // gives up below three corners, when there is no area left to keep.
    for (qsizetype i = 0; i < p.size() && p.size() >= 3;) {
        if (straight(i))
            p.remove(i);
        else
            ++i;
    }
    // Every removal changes the bend of the neighbours, so the flattest corner is searched afresh
    // each time. A clip of 64 corners cut by a rectangle has at most 68, which means four rounds
    // at most.
    while (p.size() > kMaxClipCorners) {
        qsizetype flattest = 0;
        for (qsizetype i = 1; i < p.size(); ++i)
            if (bend(i) < bend(flattest))
                flattest = i;
        p.remove(flattest);
    }
    // A polygon squeezed to a line or a point is emptied, so that callers can test for "nothing
    // left" with isEmpty alone.
    if (p.size() < 3 || std::abs(signedArea(p)) <= 0)
        p.clear();
}

/// The part of the convex polygon `subject` that lies inside the convex polygon `window`, edge by
/// edge of the window: at most four more corners for a rectangle's window.
QPolygonF intersectConvex(const QPolygonF &subject, const QPolygonF &window)
{
    // A mapping that mirrors one axis reverses the window's corner order. This factor turns the
    // sign back, so a result of 0 or more means inside for either order.
    const qreal orientation = signedArea(window) < 0 ? -1 : 1;
    // Two buffers of the final size at most, swapped edge by edge: a clip record allocates
    // nothing more however many corners it cuts.
    QPolygonF in = subject, out;
    in.reserve(subject.size() + window.size());
    out.reserve(subject.size() + window.size());
    // Each pass keeps what lies on the inner side of one window edge and hands the result to the
    // next pass. Once nothing is left, the remaining edges are skipped.
    for (qsizetype e = 0, m = window.size(); e < m && !in.isEmpty(); ++e) {
        const QPointF a = window[e], edge = window[(e + 1) % m] - a;
        auto side = [&](QPointF q) { return orientation * cross(edge, q - a); };
        out.clear();
        for (qsizetype i = 0, n = in.size(); i < n; ++i) {
            const QPointF prev = in[(i + n - 1) % n], cur = in[i];
            const qreal sp = side(prev), sc = side(cur);
            // The edge from prev to cur crosses the window edge, so the crossing point becomes a
            // corner. With sp = 3 and sc = -1 it lies 3/4 of the way along. The signs differ here,
            // so the divisor cannot be 0.
            if ((sp >= 0) != (sc >= 0))
                out << prev + (cur - prev) * (sp / (sp - sc));
            // The crossing point has to go in before the corner itself, or the corners would no
            // longer run in order around the polygon.
            if (sc >= 0)
                out << cur;
        }
        in.swap(out);
    }
    simplifyConvex(in);
    return in;
}

/// Little-endian reads that answer 0 past the end of the record.
class Rec
{
public:
    // Keeps a pointer to the data and copies nothing, so the bytes must outlive the reader.
    // Offsets count from the start of the record it was made for.
    Rec(const uchar *data, qsizetype size) : d(data), n(size) {}
    // A range that ends exactly at the end still fits: in a record of 8 bytes, has(4, 4) holds and
    // has(5, 4) does not.
    bool has(qsizetype off, qsizetype len) const { return off >= 0 && len >= 0 && off + len <= n; }
    int32_t i32(qsizetype off) const { return has(off, 4) ? qFromLittleEndian<int32_t>(d + off) : 0; }
    uint32_t u32(qsizetype off) const { return has(off, 4) ? qFromLittleEndian<uint32_t>(d + off) : 0; }
    int16_t i16(qsizetype off) const { return has(off, 2) ? qFromLittleEndian<int16_t>(d + off) : 0; }
    uint16_t u16(qsizetype off) const { return has(off, 2) ? qFromLittleEndian<uint16_t>(d + off) : 0; }
    uint8_t u8(qsizetype off) const { return has(off, 1) ? d[off] : 0; }
    float f32(qsizetype off) const
    {
        if (!has(off, 4))
            return 0;
        const uint32_t v = qFromLittleEndian<uint32_t>(d + off);
        float f;
        std::memcpy(&f, &v, 4);
        // Infinities and NaN read as 0, so the file cannot put them straight into the world
        // transform, which is what these reads are used for.
        return std::isfinite(f) ? f : 0.0f;
    }
    QColor colorRef(qsizetype off) const { return QColor(u8(off), u8(off + 1), u8(off + 2)); }
    // Copies the whole range or answers an empty array; a range that sticks out is not shortened
    // to what is there.
    QByteArray bytes(qsizetype off, qsizetype len) const
    {
        return has(off, len) ? QByteArray(reinterpret_cast<const char *>(d + off), len) : QByteArray();
    }
    qsizetype size() const { return n; }

private:
    const uchar *d;
    qsizetype n;
};

/// A DIB (header, colours, bits) as a QImage, through a BMP file made around it.
QImage dibToImage(const QByteArray &bmi, const QByteArray &bits)
{
    if (bmi.size() < 12)
        return {};
    QByteArray file("BM");
    const uint32_t total = uint32_t(14 + bmi.size() + bits.size());
    // The bits follow the 14 bytes of file header and the DIB header with its colours: a 40-byte
    // header without colours puts them at 54.
    const uint32_t offset = uint32_t(14 + bmi.size());
    char hdr[12] = {};
    qToLittleEndian(total, hdr);
    // The two bytes "BM" come before hdr, so this writes at file offset 10. The four bytes between
    // both numbers stay zero.
    qToLittleEndian(offset, hdr + 8);
    file.append(hdr, 12);
    file.append(bmi);
    file.append(bits);
    QImage img;
    // If the data cannot be decoded the image stays null, which the callers test before drawing.
    img.loadFromData(file, "BMP");
    return img;
}

// Plays one picture and is then thrown away: the state, the objects and the saved levels start
// from their defaults and are not reset between pictures.
class Player
{
public:
    // The painter's transform at this moment is kept as m_base and put after every mapping of the
    // picture, so a target on a scaled or shifted painter lands where the caller expects it.
    Player(QPainter &painter, const QRectF &target) : m_p(painter), m_target(target), m_base(painter.worldTransform()) {}

    bool playEmf(const QByteArray &bytes);
    bool playWmf(const QByteArray &bytes);

private:
    // Mapping from logical units to the target rectangle.
    QTransform pageTransform() const;
    // Qt applies the left factor first: a point goes through the world transform, then the page
    // mapping, then onto the target. Another order would scale or shift the offsets wrongly.
    QTransform fullTransform() const { return m_s.world * pageTransform() * m_toTarget; }
    void applyTransform() { m_p.setWorldTransform(fullTransform() * m_base); }
    void setFixedMapMode();
    /// Window and viewport extents count only in MM_ISOTROPIC and MM_ANISOTROPIC; every other
    /// mode ignores them, as the platform does.
    void setExtent(QSizeF &extent, QSizeF value) const
    {
        if (m_s.mapMode == 7 || m_s.mapMode == 8)
            extent = value;
    }

    QPen qpen() const;
    QBrush qbrush() const;
    /// Sets the clip in target space; false when the clip leaves nothing to draw.
    bool applyClip();
    /// Clip, transform, pen and brush for a shape; false when nothing of it can show.
    bool prepare(bool stroke, bool fill);
    void strokeFill(const QPainterPath &path, bool fill);
    void drawText(QPointF ref, const QString &text, const QVector<qreal> &dx, int options, const QRectF &rect);
    void drawImage(const QRectF &dest, const QImage &image, const QRectF &src, uint32_t rop);
    void select(uint32_t index);
    void stockObject(uint32_t index);
    void intersectClip(const QRectF &rect);
    void poly(const QVector<QPointF> &pts, int kind);

    QPainter &m_p;
    QRectF m_target;
    QTransform m_base;
    QTransform m_toTarget;
    // Size of the reference device in pixels and in millimetres. The fixed mapping modes turn
    // their units into pixels with the ratio, so both must be set before a record changes the
    // mode.
    QSizeF m_devicePx{1, 1};
    QSizeF m_deviceMm{1, 1};
    DcState m_s;
    // A stack of complete states. A restore may jump down several levels at once, and the levels
    // above the one it takes are dropped.
    std::vector<DcState> m_saved;
    QHash<uint32_t, GdiObject> m_objects;
    // A WMF record that creates an object names no index; the object gets the lowest free slot,
    // and later records refer to it by that number. This tells which slots are taken.
    std::vector<bool> m_wmfSlots;
    // While true, shapes are collected in m_path instead of being drawn. EMF records alone switch
    // it on.
    bool m_inPath = false;
    QPainterPath m_path;
};

// Gives (p - windowOrg) * scale + viewportOrg. With a window origin of 100, a window extent of
// 200, a viewport origin of 10 and a viewport extent of 50, the scale is 0.25 and x = 140 becomes
// 20.
QTransform Player::pageTransform() const
{
    const DcState &s = m_s;
    // A window extent of 0 would divide by zero, so that axis falls back to a scale of 1.
    qreal sx = s.windowExt.width() != 0 ? s.viewportExt.width() / s.windowExt.width() : 1;
    qreal sy = s.windowExt.height() != 0 ? s.viewportExt.height() / s.windowExt.height() : 1;
    if (s.mapMode == 7) { // MM_ISOTROPIC: units as large across as down, the smaller scale wins
        const qreal k = std::min(std::abs(sx), std::abs(sy));
        // The signs survive, so an axis that was mirrored stays mirrored: scales of 2 and -3
        // become 2 and -2.
        sx = std::copysign(k, sx);
        sy = std::copysign(k, sy);
    }
    QTransform t;
    // QTransform puts each further call in front of the earlier ones, so these lines act on a
    // point from the last to the first.
    t.translate(s.viewportOrg.x(), s.viewportOrg.y());
    t.scale(sx, sy);
    t.translate(-s.windowOrg.x(), -s.windowOrg.y());
    return t;
}

void Player::setFixedMapMode()
{
    // Fixed modes: units of a known size, y growing upwards; the reference device converts them.
    const qreal pxPerMmX = m_deviceMm.width() > 0 ? m_devicePx.width() / m_deviceMm.width() : 1;
    const qreal pxPerMmY = m_deviceMm.height() > 0 ? m_devicePx.height() / m_deviceMm.height() : 1;
    qreal mmPerUnit = 0;
    switch (m_s.mapMode) {
    case 2: mmPerUnit = 0.1; break;          // MM_LOMETRIC
    case 3: mmPerUnit = 0.01; break;         // MM_HIMETRIC
    case 4: mmPerUnit = 0.254; break;        // MM_LOENGLISH
    case 5: mmPerUnit = 0.0254; break;       // MM_HIENGLISH
    case 6: mmPerUnit = 25.4 / 1440; break;  // MM_TWIPS
    default: break;
    }
    if (mmPerUnit > 0) {
        m_s.windowExt = QSizeF(1, 1);
        // With a device of 1000 pixels over 250 mm there are 4 pixels to a millimetre, so mode 2
        // gives 0.4 across and -0.4 down, and 100 units span 40 pixels. The minus sign makes y
        // grow upwards.
        m_s.viewportExt = QSizeF(mmPerUnit * pxPerMmX, -mmPerUnit * pxPerMmY);
    } else if (m_s.mapMode == 1) {
        // Resets the scale that an earlier mode left behind. Modes 7 and 8 reach neither branch
        // and keep the current extents until a record sets new ones.
        m_s.windowExt = m_s.viewportExt = QSizeF(1, 1);
    }
}

QPen Player::qpen() const
{
    const GdiObject &o = m_s.pen;
    // The upper bits carry other pen properties, which are not looked at; the low nibble alone
    // chooses the line pattern.
    const int style = o.penStyle & 0x0F;
    if (style == 5) // PS_NULL
        return Qt::NoPen;
    QPen pen(o.color);
    // Thin pens are made cosmetic, so they stay one device pixel wide however far the picture is
    // scaled down. Wider ones are in logical units and scale with the picture.
    if (o.penWidth <= 1) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else
        pen.setWidthF(o.penWidth);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    pen.setStyle(style < 5 ? styles[style] : Qt::SolidLine);
    return pen;
}

QBrush Player::qbrush() const
{
    const GdiObject &o = m_s.brush;
    if (o.brushStyle == 1)
        return Qt::NoBrush;
    if (o.brushStyle == 2) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The hatch number comes straight from the file, so it is checked before it indexes the
        // table; a number outside 0 to 5 paints a solid brush.
        return QBrush(o.color, o.hatch >= 0 && o.hatch < 6 ? hatches[o.hatch] : Qt::SolidPattern);
    }
    return QBrush(o.color);
}

bool Player::applyClip()
{
    // The clip is kept in target space: set it before the record's own transform.
    m_p.setWorldTransform(m_base);
    if (!m_s.clipped) {
        m_p.setClipping(false);
        return true;
    }
    // The painter still has its previous clip here, so a caller that gets false must not draw.
    if (m_s.clip.isEmpty())
        return false;
    const QRectF box = m_s.clip.boundingRect();
    // An upright rectangle, whose four corners all sit on corners of its bounding box, goes to the
    // painter as a plain rectangle. A turned or cut clip has corners elsewhere and needs a path.
    bool upright = m_s.clip.size() == 4;
    for (const QPointF &q : m_s.clip)
        upright = upright && (q.x() == box.left() || q.x() == box.right()) && (q.y() == box.top() || q.y() == box.bottom());
    if (upright) {
        m_p.setClipRect(box);
    } else {
        QPainterPath path;
        path.addPolygon(m_s.clip);
        m_p.setClipPath(path);
    }
    return true;
}

bool Player::prepare(bool stroke, bool fill)
{
    if (!applyClip())
        return false;
    // Must come after applyClip, which leaves the painter in target space; the other way round the
    // shape would be drawn without its own mapping.
    applyTransform();
    m_p.setPen(stroke ? qpen() : QPen(Qt::NoPen));
    m_p.setBrush(fill ? qbrush() : QBrush(Qt::NoBrush));
    return true;
}

void Player::strokeFill(const QPainterPath &path, bool fill)
{
    // Inside a path the outline is stored in logical units. The pen, brush and transform that
    // count are those in force when a later record fills or strokes the path.
    if (m_inPath) {
        m_path.addPath(path);
        return;
    }
    if (prepare(true, fill))
        m_p.drawPath(path);
}

void Player::poly(const QVector<QPointF> &pts, int kind)
{
    // kind: 0 polygon, 1 polyline, 2 bezier, 3 polyline-to, 4 bezier-to
    if (pts.isEmpty())
        return;
    QPainterPath path;
    int i = 0;
    // The "-to" kinds start at the current position and use every point as a target; the others
    // spend their first point as the start.
    if (kind == 3 || kind == 4)
        path.moveTo(m_s.current);
    else {
        path.moveTo(pts[0]);
        i = 1;
    }
    if (kind == 2 || kind == 4) {
        // A curve takes three points after its start. Of six points for kind 2, the first is the
        // start and the next three form a curve; the two left over are ignored.
        for (; i + 2 < pts.size(); i += 3)
            path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    } else
        for (; i < pts.size(); ++i)
            path.lineTo(pts[i]);
    if (kind == 0)
        path.closeSubpath();
    path.setFillRule(m_s.fillRule);
    // The "-to" kinds leave the current position at their last point, where the next line
    // continues. The other kinds do not touch it.
    if (kind == 3 || kind == 4)
        m_s.current = pts.last();
    strokeFill(path, kind == 0);
}

void Player::intersectClip(const QRectF &rect)
{
    // In target space, where the rectangle may be turned by the world transform. Convex polygons
    // intersect in a time that grows with their corners only, which stay few.
    QPolygonF mapped = fullTransform().map(QPolygonF(rect.normalized()));
    mapped.removeLast(); // the closing corner
    if (m_s.clipped) {
        // A clip that has become empty stays empty, since an intersection can take away but not
        // add.
        if (!m_s.clip.isEmpty())
            m_s.clip = intersectConvex(m_s.clip, mapped);
    } else {
        // The first rectangle is simplified too, so one without width or height becomes an empty
        // clip and hides everything.
        simplifyConvex(mapped);
        m_s.clip = mapped;
    }
    m_s.clipped = true;
}

void Player::drawText(QPointF ref, const QString &text, const QVector<qreal> &dx, int options, const QRectF &rect)
{
    // Empty text still has work to do when option bit 2 asks for a filled rectangle.
    if (text.isEmpty() && !(options & 2))
        return;
    // Text is drawn in target space, so a mapping mode whose y grows upwards does not mirror it.
    const QTransform full = fullTransform();
    // The length of a mapped unit vector gives the scale of its axis without the sign and
    // regardless of rotation. A vertical scale of -0.4 counts as 0.4, so the font size stays
    // positive.
    const qreal scaleY = std::hypot(full.m21(), full.m22());
    const qreal scaleX = std::hypot(full.m11(), full.m12());
    QFont f;
    const QString mapped = mapFontFamily(m_s.font.face);
    // The mapped family is tried first and the name from the file serves as fallback.
    f.setFamilies({mapped, m_s.font.face});
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setWeight(m_s.font.weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(m_s.font.italic);
    f.setUnderline(m_s.font.underline);
    f.setStrikeOut(m_s.font.strikeOut);
    qreal em = std::abs(qreal(m_s.font.height)) * scaleY;
    // A negative height is the em size itself, while a positive one covers ascent plus descent and
    // has to be converted. If these add up to 1250 at a probe size of 1000, a height of 20 gives
    // an em of 16.
    if (m_s.font.height > 0) {
        QFont probe = f;
        probe.setPixelSize(1000);
        const QFontMetricsF pm(probe);
        if (pm.ascent() + pm.descent() > 0)
            em = em * 1000 / (pm.ascent() + pm.descent());
    }
    // A height of 0, or one scaled down to almost nothing, gets a size of 12 target units. NaN
    // passes this test and is stopped by the negated comparison that follows.
    if (em < 0.5)
        em = 12;
    // Text taller than the whole picture shows no more than a piece of one letter, and its glyphs
    // would cost memory by the square of their size: a broken mapping or font height draws none.
    if (!(em <= std::max(m_target.width(), m_target.height())))
        return;
    // Pixel sizes are whole: draw at a larger size and scale down so small text keeps its size.
    const qreal drawSize = std::max<qreal>(em, 100);
    f.setPixelSize(int(std::lround(drawSize)));
    // An em of 12 is drawn at 100 pixels with k = 0.12, an em of 150 at its own size with k = 1.
    // The metrics in fm belong to the drawing size, so they must be multiplied by k to give target
    // units.
    const qreal k = em / drawSize;
    const QFontMetricsF fm(f);

    // Besides the clip this puts the painter into target space, which the positions computed from
    // here on rely on.
    if (!applyClip())
        return;
    // With alignment bit 1 the text starts at the current position and the record's own reference
    // point is ignored.
    const QPointF at = full.map((m_s.textAlign & 1) ? m_s.current : ref);
    if ((options & 2) && !rect.isEmpty()) { // ETO_OPAQUE
        QPainterPath r;
        r.addRect(rect.normalized());
        m_p.fillPath(full.map(r), m_s.bkColor);
    }
    if (options & 4) { // ETO_CLIPPED
        QPainterPath r;
        r.addRect(rect.normalized());
        // With no clip in the state, clipping is switched off and there is nothing to intersect
        // with, so the rectangle replaces it. This clip is not stored in the state; the next
        // applyClip sets the state's own again.
        m_p.setClipPath(full.map(r), m_s.clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    qreal width = 0;
    // Given distances decide the width instead of the font, so right-aligned and centred text ends
    // where the drawing program laid it out.
    if (!dx.isEmpty())
        for (qreal d : dx)
            width += d * scaleX;
    else
        width = fm.horizontalAdvance(text) * k;
    m_p.save();
    m_p.translate(at);
    m_p.rotate(-m_s.font.escapement / 10.0);
    qreal x = 0;
    // Both bits together mean centred, so they are compared as a pair: 2 shifts the text left by
    // its whole width, 6 by half of it.
    const int hAlign = m_s.textAlign & 6;
    if (hAlign == 2)
        x = -width;
    else if (hAlign == 6)
        x = -width / 2;
    // y is the distance from the reference point down to the baseline: one ascent when the point
    // marks the top, 0 when it marks the baseline, minus one descent when it marks the bottom.
    qreal y = fm.ascent() * k;
    if ((m_s.textAlign & 24) == 24)
        y = 0;
    else if (m_s.textAlign & 8)
        y = -fm.descent() * k;
    // From here on coordinates are in units of the drawing size, hence the divisions by k below;
    // translation and rotation were set before it and stay in target units.
    m_p.scale(k, k);
    m_p.setFont(f);
    // Opaque mode paints the text's own cell. With option bit 2 the background is left to the
    // rectangle handled above.
    if (m_s.opaqueBk && !(options & 2))
        m_p.fillRect(QRectF(x / k, y / k - fm.ascent(), width / k, fm.height()), m_s.bkColor);
    m_p.setPen(m_s.textColor);
    // Characters are placed one by one if there is a distance for each of them; a shorter list
    // would run out, so the text is then drawn in one piece. A distance of 10 at scaleX 2 and k
    // 0.2 moves the pen by 100 drawing units.
    if (!dx.isEmpty() && dx.size() >= text.size()) {
        qreal pos = x / k;
        for (qsizetype i = 0; i < text.size(); ++i) {
            m_p.drawText(QPointF(pos, y / k), QString(text[i]));
            pos += dx[i] * scaleX / k;
        }
    } else
        m_p.drawText(QPointF(x / k, y / k), text);
    m_p.restore();
    if (m_s.textAlign & 1)
        m_s.current = full.inverted().map(at + QPointF(width, 0));
}

void Player::drawImage(const QRectF &dest, const QImage &image, const QRectF &src, uint32_t rop)
{
    if (image.isNull() || !prepare(false, false))
        return;
    m_p.save();
    // The bitwise combinations need a raster paint engine. On other engines, and for other
    // operation codes, the image is simply painted over what is there.
    if (m_p.paintEngine() && m_p.paintEngine()->type() == QPaintEngine::Raster) {
        if (rop == 0x008800C6)
            m_p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        else if (rop == 0x00EE0086)
            m_p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        else if (rop == 0x00660046)
            m_p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    // DIB rows run bottom-up in the source rectangle's y; Qt's image is already top-down.
    m_p.drawImage(dest.normalized(), image, src.isEmpty() ? QRectF(image.rect()) : src);
    // Brings back the composition mode too, so a combining operation does not affect later shapes.
    m_p.restore();
}

void Player::stockObject(uint32_t index)
{
    // The top bit merely marks a stock object; the rest is its number.
    const uint32_t k = index & 0x7FFFFFFF;
    GdiObject o;
    switch (k) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 18:
        o.kind = GdiObject::BrushKind;
        // Number 5 becomes the style for which qbrush paints nothing; number 8 below does the same
        // for pens through style 5.
        o.brushStyle = k == 5 ? 1 : 0;
        o.color = k == 0 ? Qt::white : k == 1 ? QColor(192, 192, 192) : k == 2 ? QColor(128, 128, 128)
                : k == 3 ? QColor(64, 64, 64) : k == 18 ? Qt::white : Qt::black;
        m_s.brush = o;
        break;
    case 6: case 7: case 8: case 19:
        o.kind = GdiObject::PenKind;
        o.penStyle = k == 8 ? 5 : 0;
        o.color = k == 6 ? Qt::white : Qt::black;
        m_s.pen = o;
        break;
    case 10: case 11: case 12: case 13: case 14: case 16: case 17:
        o.kind = GdiObject::FontKind;
        // The stock fonts listed here share one face with an em of 11 logical units.
        o.face = QStringLiteral("MS Sans Serif");
        o.height = -11;
        m_s.font = o;
        break;
    // An unlisted number leaves the current selection as it is.
    default:
        break;
    }
}

void Player::select(uint32_t index)
{
    // Stock objects do not come from the table. WMF passes a 16-bit index, which cannot have this
    // bit set, so its objects are looked up in the table.
    if (index & 0x80000000u) {
        stockObject(index);
        return;
    }
    const auto it = m_objects.constFind(index);
    // An index that was not created, or was refused because the table was full, keeps the previous
    // selection.
    if (it == m_objects.constEnd())
        return;
    // The object's kind decides which of the three selections it replaces; kind Other replaces
    // none.
    switch (it->kind) {
    case GdiObject::PenKind: m_s.pen = *it; break;
    case GdiObject::BrushKind: m_s.brush = *it; break;
    case GdiObject::FontKind: m_s.font = *it; break;
    default: break;
    }
}

// ---- EMF --------------------------------------------------------------------------------------

bool Player::playEmf(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype total = bytes.size();
    Rec head(data, total);
    // The header fields read below reach up to byte 88, so a shorter file is refused together with
    // one that has the wrong first record or signature.
    if (total < 88 || head.u32(0) != 1 || head.u32(40) != 0x464D4520)
        return false;
    const QRectF frame(QPointF(head.i32(24), head.i32(28)), QPointF(head.i32(32), head.i32(36)));
    m_devicePx = QSizeF(head.i32(72), head.i32(76));
    m_deviceMm = QSizeF(head.i32(80), head.i32(84));
    // These sizes are used as divisors here and in the fixed mapping modes, so zero or negative
    // values end playback before anything is drawn.
    if (m_devicePx.width() <= 0 || m_devicePx.height() <= 0 || m_deviceMm.width() <= 0 || m_deviceMm.height() <= 0)
        return false;
    // Reference-device pixels to hundredths of a millimetre, then the frame onto the target.
    const qreal hmmPerPxX = m_deviceMm.width() * 100 / m_devicePx.width();
    const qreal hmmPerPxY = m_deviceMm.height() * 100 / m_devicePx.height();
    // A frame without width or height would divide by zero below.
    const qreal fw = frame.width() != 0 ? frame.width() : 1;
    const qreal fh = frame.height() != 0 ? frame.height() : 1;
    m_toTarget = QTransform();
    m_toTarget.translate(m_target.left(), m_target.top());
    m_toTarget.scale(m_target.width() / fw, m_target.height() / fh);
    m_toTarget.translate(-frame.left(), -frame.top());
    m_toTarget.scale(hmmPerPxX, hmmPerPxY);
    // A picture may draw before it selects anything, so the state needs usable colours and a font
    // from the start; a default QColor is invalid.
    m_s.pen.color = Qt::black;
    m_s.brush.color = Qt::white;
    m_s.font.face = QStringLiteral("MS Sans Serif");
    m_s.font.height = -11;

    m_p.save();
    qsizetype pos = 0;
    while (pos + 8 <= total) {
        const uint32_t type = qFromLittleEndian<uint32_t>(data + pos);
        const uint32_t size = qFromLittleEndian<uint32_t>(data + pos + 4);
        // A size below 8 could not hold type and size, and 0 would keep the loop on the same
        // record for ever. A bad size ends playback; what has been drawn stays and the result is
        // still true.
        if (size < 8 || size % 4 != 0 || qsizetype(size) > total - pos)
            break;
        // Offsets within a record count from its own start, and reads stop at its end even if more
        // records follow.
        const Rec r(data + pos, size);
        auto pt32 = [&](qsizetype off) { return QPointF(r.i32(off), r.i32(off + 4)); };
        auto rect32 = [&](qsizetype off) { return QRectF(pt32(off), pt32(off + 8)); };
        auto points = [&](qsizetype countOff, qsizetype ptsOff, bool small) {
            QVector<QPointF> pts;
            const uint32_t n = r.u32(countOff);
            const qsizetype each = small ? 4 : 8;
            // The count is tested against the record before memory is reserved, so a huge count in
            // a short record costs nothing. The empty list it yields is ignored by poly.
            if (!r.has(ptsOff, qsizetype(n) * each))
                return pts;
            pts.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                const qsizetype o = ptsOff + qsizetype(i) * each;
                pts << (small ? QPointF(r.i16(o), r.i16(o + 2)) : pt32(o));
            }
            return pts;
        };
        switch (type) {
        case 14: // EOF
            // Moves the position to the end so that `continue` ends the loop; bytes after this
            // record are not looked at.
            pos = total;
            continue;
        case 9: setExtent(m_s.windowExt, QSizeF(r.i32(8), r.i32(12))); break;
        case 10: m_s.windowOrg = pt32(8); break;
        case 11: setExtent(m_s.viewportExt, QSizeF(r.i32(8), r.i32(12))); break;
        case 12: m_s.viewportOrg = pt32(8); break;
        case 17:
            m_s.mapMode = r.i32(8);
            // Reads the mode just stored, so it must follow that assignment.
            setFixedMapMode();
            break;
        case 33: // SAVEDC
            // The limit keeps a long run of save records from filling memory with copies of the
            // state; further saves are ignored.
            if (m_saved.size() < 1000)
                m_saved.push_back(m_s);
            break;
        case 34: { // RESTOREDC: relative (negative) or absolute
            int n = r.i32(8);
            // With three saved states, -1 gives index 2, the newest, and 1 gives index 0, the
            // oldest. The restored level and those above it leave the stack. A 0 gives -1 and is
            // ignored, as is anything else out of range.
            int idx = n < 0 ? int(m_saved.size()) + n : n - 1;
            if (idx >= 0 && idx < int(m_saved.size())) {
                m_s = m_saved[size_t(idx)];
                m_saved.resize(size_t(idx));
            }
            break;
        }
        case 35: // SETWORLDTRANSFORM
            m_s.world = QTransform(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28));
            break;
        case 36: { // MODIFYWORLDTRANSFORM
            const QTransform x(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28));
            // The order of the factors matters: 2 applies the new transform before the existing
            // one, 3 after it.
            switch (r.u32(32)) {
            case 1: m_s.world = QTransform(); break;
            case 2: m_s.world = x * m_s.world; break;
            case 3: m_s.world = m_s.world * x; break;
            case 4: m_s.world = x; break;
            default: break;
            }
            break;
        }
        case 37: select(r.u32(8)); break;
        case 38: { // CREATEPEN
            GdiObject o;
            o.kind = GdiObject::PenKind;
            o.penStyle = int(r.u32(12));
            o.penWidth = r.i32(16);
            o.color = r.colorRef(24);
            // Once the table is full, new objects are dropped, even for an index already in it,
            // which bounds the memory a picture can claim.
            if (m_objects.size() < kMaxObjects)
                m_objects.insert(r.u32(8), o);
            break;
        }
        case 95: { // EXTCREATEPEN
            GdiObject o;
            o.kind = GdiObject::PenKind;
            o.penStyle = int(r.u32(28));
            o.penWidth = int(r.u32(32));
            o.color = r.colorRef(40);
            // A pen whose brush paints nothing must draw no line, so it gets the style that qpen
            // turns into Qt::NoPen.
            if (r.u32(36) == 1) // BS_NULL
                o.penStyle = 5;
            if (m_objects.size() < kMaxObjects)
                m_objects.insert(r.u32(8), o);
            break;
        }
        case 39: { // CREATEBRUSHINDIRECT
            GdiObject o;
            o.kind = GdiObject::BrushKind;
            o.brushStyle = int(r.u32(12));
            o.color = r.colorRef(16);
            o.hatch = int(r.u32(20));
            // Styles other than solid, null and hatched have no counterpart here and are painted
            // solid in the record's colour.
            if (o.brushStyle > 2)
                o.brushStyle = 0;
            if (m_objects.size() < kMaxObjects)
                m_objects.insert(r.u32(8), o);
            break;
        }
        case 82: { // EXTCREATEFONTINDIRECTW
            GdiObject o;
            o.kind = GdiObject::FontKind;
            o.height = r.i32(12);
            o.escapement = r.i32(20);
            o.weight = r.i32(28);
            o.italic = r.u8(32);
            o.underline = r.u8(33);
            o.strikeOut = r.u8(34);
            QString face;
            // Reads at most 32 UTF-16 units and stops at a zero or at the end of the record, so a
            // name without a terminator is fine.
            for (int i = 0; i < 32 && r.has(40 + i * 2, 2); ++i) {
                const char16_t c = r.u16(40 + i * 2);
                if (!c)
                    break;
                face += QChar(c);
            }
            o.face = face;
            if (m_objects.size() < kMaxObjects)
                m_objects.insert(r.u32(8), o);
            break;
        }
        case 40: m_objects.remove(r.u32(8)); break;
        case 24: m_s.textColor = r.colorRef(8); break;
        case 25: m_s.bkColor = r.colorRef(8); break;
        case 18: m_s.opaqueBk = r.u32(8) == 2; break;
        case 22: m_s.textAlign = int(r.u32(8)); break;
        case 19: m_s.fillRule = r.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 27: // MOVETOEX
            m_s.current = pt32(8);
            // Within a path a move must also start a new figure there, or the next line would
            // continue from the old point.
            if (m_inPath)
                m_path.moveTo(m_s.current);
            break;
        case 54: { // LINETO
            const QPointF to = pt32(8);
            if (m_inPath)
                m_path.lineTo(to);
            else if (prepare(true, false))
                m_p.drawLine(m_s.current, to);
            // The position advances even if the clip kept the line from being drawn, since
            // following records continue from it.
            m_s.current = to;
            break;
        }
        case 43: { // RECTANGLE
            QPainterPath path;
            // The corners may come in any order; normalized() makes width and height positive.
            path.addRect(rect32(8).normalized());
            strokeFill(path, true);
            break;
        }
        case 44: { // ROUNDRECT
            QPainterPath path;
            // The record holds the full width and height of the corner ellipse, while Qt wants its
            // radii.
            path.addRoundedRect(rect32(8).normalized(), r.i32(24) / 2.0, r.i32(28) / 2.0);
            strokeFill(path, true);
            break;
        }
        case 42: { // ELLIPSE
            QPainterPath path;
            path.addEllipse(rect32(8).normalized());
            strokeFill(path, true);
            break;
        }
        // The ten records from here on share one layout, with the count at 24 and the points from
        // 28. Types 85 to 89 repeat the five shapes of 2 to 6 with 16-bit coordinates.
        case 2: poly(points(24, 28, false), 2); break;
        case 3: poly(points(24, 28, false), 0); break;
        case 4: poly(points(24, 28, false), 1); break;
        case 5: poly(points(24, 28, false), 4); break;
        case 6: poly(points(24, 28, false), 3); break;
        case 85: poly(points(24, 28, true), 2); break;
        case 86: poly(points(24, 28, true), 0); break;
        case 87: poly(points(24, 28, true), 1); break;
        case 88: poly(points(24, 28, true), 4); break;
        case 89: poly(points(24, 28, true), 3); break;
        case 7: case 8: case 90: case 91: { // POLYPOLYLINE / POLYPOLYGON (32 and 16 bit)
            const bool small = type >= 90;
            const bool polygon = type == 8 || type == 91;
            const uint32_t nPolys = r.u32(24);
            const uint32_t nPts = r.u32(28);
            const qsizetype countsOff = 32;
            // The points follow the list of counts, 4 bytes for each polygon: with three polygons
            // they begin at 32 + 12 = 44.
            const qsizetype ptsOff = countsOff + qsizetype(nPolys) * 4;
            const qsizetype each = small ? 4 : 8;
            if (nPolys > 100000 || !r.has(ptsOff, qsizetype(nPts) * each))
                break;
            QPainterPath path;
            path.setFillRule(m_s.fillRule);
            qsizetype at = ptsOff;
            uint32_t used = 0;
            for (uint32_t k = 0; k < nPolys; ++k) {
                // A count outside the record reads as 0 and ends the loop. `used` does not exceed
                // nPts, so the difference below cannot wrap. Polygons gathered before a bad count
                // are still drawn.
                const uint32_t c = r.u32(countsOff + qsizetype(k) * 4);
                // Compared without a sum: a count near 2^32 would wrap it round to a small number.
                if (c == 0 || c > nPts - used)
                    break;
                for (uint32_t i = 0; i < c; ++i, at += each) {
                    const QPointF q = small ? QPointF(r.i16(at), r.i16(at + 2)) : pt32(at);
                    if (i == 0)
                        path.moveTo(q);
                    else
                        path.lineTo(q);
                }
                if (polygon)
                    path.closeSubpath();
                used += c;
            }
            strokeFill(path, polygon);
            break;
        }
        case 59: // BEGINPATH
            m_inPath = true;
            m_path = QPainterPath();
            // The path starts at the current position, so a line record that comes first has its
            // proper starting point.
            m_path.moveTo(m_s.current);
            break;
        // Shapes are drawn directly again, while the collected path waits for a record that fills
        // or strokes it.
        case 60: m_inPath = false; break;
        case 61: m_path.closeSubpath(); break;
        case 62: case 63: case 64: { // FILLPATH, STROKEANDFILLPATH, STROKEPATH
            m_inPath = false;
            m_path.setFillRule(m_s.fillRule);
            // Type 62 fills without an outline, 64 outlines without a filling and 63 does both.
            if (prepare(type != 62, type != 64))
                m_p.drawPath(m_path);
            // Drawing uses the path up; a second fill record finds an empty one.
            m_path = QPainterPath();
            break;
        }
        case 30: intersectClip(rect32(8)); break; // INTERSECTCLIPRECT
        case 84: { // EXTTEXTOUTW
            const qsizetype t = 36; // EMRTEXT
            const QPointF ref = pt32(t);
            const uint32_t nChars = r.u32(t + 8);
            const uint32_t offString = r.u32(t + 12);
            const int options = int(r.u32(t + 16));
            const QRectF rc = rect32(t + 20);
            const uint32_t offDx = r.u32(t + 36);
            // The string's offset counts from the start of the record. Checking the count here
            // also bounds the loops below, which run once per character.
            if (nChars > 100000 || !r.has(offString, qsizetype(nChars) * 2))
                break;
            QString text;
            text.reserve(nChars);
            for (uint32_t i = 0; i < nChars; ++i)
                text += QChar(char16_t(r.u16(offString + qsizetype(i) * 2)));
            QVector<qreal> dx;
            // If the distances are absent or do not fit, dx stays empty and drawText uses the
            // font's own widths.
            if (offDx && r.has(offDx, qsizetype(nChars) * 4))
                for (uint32_t i = 0; i < nChars; ++i)
                    dx << r.i32(offDx + qsizetype(i) * 4);
            drawText(ref, text, dx, options, rc);
            break;
        }
        case 81: { // STRETCHDIBITS
            const QRectF src(r.i32(32), r.i32(36), r.i32(40), r.i32(44));
            const uint32_t offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
            const QRectF dst(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
            if (r.has(offBmi, cbBmi) && r.has(offBits, cbBits)) {
                const QImage img = dibToImage(r.bytes(offBmi, cbBmi), r.bytes(offBits, cbBits));
                // For an image 100 rows high, a source top of 10 and height of 20 counted from the
                // bottom become 100 - 10 - 20 = 70 from the top.
                QRectF s = src;
                if (!img.isNull()) // DIB source y counts from the bottom row
                    s.moveTop(img.height() - src.top() - src.height());
                drawImage(dst, img, s, r.u32(68));
            }
            break;
        }
        case 76: case 77: { // BITBLT, STRETCHBLT
            const QRectF dst(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
            const uint32_t rop = r.u32(40);
            const uint32_t offBmi = r.u32(84), cbBmi = r.u32(88), offBits = r.u32(92), cbBits = r.u32(96);
            // Without a bitmap three operation codes still paint: one with the selected brush, one
            // white and one black. Any other draws nothing.
            if (cbBmi == 0) { // a pattern fill with the brush
                if ((rop == 0x00F00021 || rop == 0x00FF0062 || rop == 0x00000042) && prepare(false, false)) {
                    m_p.fillRect(dst.normalized(), rop == 0x00FF0062 ? QBrush(Qt::white)
                                                   : rop == 0x00000042 ? QBrush(Qt::black) : qbrush());
                }
                break;
            }
            if (r.has(offBmi, cbBmi) && r.has(offBits, cbBits)) {
                const QImage img = dibToImage(r.bytes(offBmi, cbBmi), r.bytes(offBits, cbBits));
                // Type 76 copies without scaling and has no source size of its own, so it takes
                // the destination's; 77 reads one from the record.
                QRectF s(r.i32(44), r.i32(48), dst.width(), dst.height());
                if (type == 77)
                    s.setSize(QSizeF(r.i32(100), r.i32(104)));
                drawImage(dst, img, s, rop);
            }
            break;
        }
        default:
            break;
        }
        pos += size;
    }
    m_p.restore();
    return true;
}

// ---- WMF --------------------------------------------------------------------------------------

bool Player::playWmf(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    qsizetype total = bytes.size();
    qsizetype start = 0;
    QRectF box;
    int inch = 1440;
    Rec head(data, total);
    if (head.u32(0) == 0x9AC6CDD7u) {
        box = QRectF(QPointF(head.i16(6), head.i16(8)), QPointF(head.i16(10), head.i16(12)));
        // The units per inch end up as a device size and later as a factor, so 0 falls back to
        // 1440.
        inch = head.u16(14) ? head.u16(14) : 1440;
        // The bounding-box header is optional. When present it takes 22 bytes, and the ordinary
        // header follows it.
        start = 22;
    }
    Rec mh(data + start, total - start);
    if (total - start < 18 || mh.u16(2) != 9)
        return false;
    // Without a usable box there is nothing to scale onto the target, so a square of 1000 units
    // stands in.
    if (box.isEmpty())
        box = QRectF(0, 0, 1000, 1000);
    // Device pixels are the placeable header's units; the bounding box maps onto the target. The
    // picture plays as the platform plays it, in MM_ANISOTROPIC with the window on the bounding
    // box: without window records logical units are the box's units, and a window set by the
    // records (SETWINDOWORG, SETWINDOWEXT) is stretched over the box.
    m_devicePx = QSizeF(inch, inch);
    // An inch is 25.4 mm, so with 1440 units to the inch a unit of mode 6 comes out as exactly one
    // device pixel.
    m_deviceMm = QSizeF(25.4, 25.4);
    m_s.mapMode = 8;
    m_s.windowOrg = m_s.viewportOrg = box.topLeft();
    // Equal window and viewport make the page mapping do nothing at first. With a box 2000 wide on
    // a target 100 wide, a later window extent of 500 scales by 4, then by 0.05, so 500 units fill
    // the target.
    m_s.windowExt = m_s.viewportExt = box.size();
    m_toTarget = QTransform();
    m_toTarget.translate(m_target.left(), m_target.top());
    m_toTarget.scale(m_target.width() / box.width(), m_target.height() / box.height());
    m_toTarget.translate(-box.left(), -box.top());
    m_s.pen.color = Qt::black;
    m_s.brush.color = Qt::white;
    m_s.font.face = QStringLiteral("MS Sans Serif");
    m_s.font.height = -11;
    // The header states how many slots the picture needs; the cap bounds the memory whatever it
    // says.
    const int nObjects = std::min<int>(mh.u16(10), kMaxObjects);
    m_wmfSlots.assign(size_t(nObjects), false);
    auto addObject = [&](const GdiObject &o) {
        // Takes the lowest free slot, because the file's later records count on that numbering.
        // With all slots taken the object is dropped.
        for (int i = 0; i < nObjects; ++i)
            if (!m_wmfSlots[size_t(i)]) {
                m_wmfSlots[size_t(i)] = true;
                m_objects.insert(uint32_t(i), o);
                return;
            }
    };

    m_p.save();
    qsizetype pos = start + 18;
    while (pos + 6 <= total) {
        // WMF record sizes count 16-bit words, hence the doubling.
        const qsizetype size = qsizetype(qFromLittleEndian<uint32_t>(data + pos)) * 2;
        const uint16_t fn = qFromLittleEndian<uint16_t>(data + pos + 4);
        // Function 0 marks the end of the picture. A size below the 6 bytes of the record's own
        // head would leave the loop stuck or misread the next one.
        if (fn == 0 || size < 6 || size > total - pos)
            break;
        const Rec r(data + pos, size);
        auto pt = [&](qsizetype off) { return QPointF(r.i16(off + 2), r.i16(off)); }; // y, x order
        auto rect = [&](qsizetype off) { // bottom, right, top, left
            return QRectF(QPointF(r.i16(off + 6), r.i16(off + 4)), QPointF(r.i16(off + 2), r.i16(off)));
        };
        // Unlike pt, the points of these lists hold x first. A list that does not fit the record
        // comes back empty.
        auto readPoints = [&](qsizetype off, int n) {
            QVector<QPointF> pts;
            if (n < 0 || !r.has(off, qsizetype(n) * 4))
                return pts;
            for (int i = 0; i < n; ++i)
                pts << QPointF(r.i16(off + i * 4), r.i16(off + i * 4 + 2));
            return pts;
        };
        auto dib = [&](qsizetype off) {
            // A packed DIB: header, colours and bits to the end of the record.
            const QByteArray rest = r.bytes(off, size - off);
            // The fields read below reach up to byte 36 of the header, and these reads do not go
            // through Rec, so the length has to be tested first.
            if (rest.size() < 40)
                return QImage();
            const uint32_t hdr = qFromLittleEndian<uint32_t>(rest.constData());
            const uint16_t bits = qFromLittleEndian<uint16_t>(rest.constData() + 14);
            uint32_t colours = hdr >= 40 ? qFromLittleEndian<uint32_t>(rest.constData() + 32) : 0;
            // A colour count of 0 with at most 8 bits to a pixel means a full table: 4 bits give
            // 16 colours, so a 40-byte header and its table take 40 + 64 = 104 bytes.
            if (colours == 0 && bits <= 8)
                colours = 1u << bits;
            const qsizetype bmiSize = qsizetype(hdr) + qsizetype(colours) * 4;
            // A header or colour table that claims more than the record holds yields a null image,
            // which drawImage skips.
            if (hdr < 12 || bmiSize > rest.size())
                return QImage();
            return dibToImage(rest.left(bmiSize), rest.mid(bmiSize));
        };
        switch (fn) {
        case 0x020B: m_s.windowOrg = pt(6); break;
        // The vertical value is stored first, so the width comes from offset 8 and the height from
        // offset 6.
        case 0x020C: setExtent(m_s.windowExt, QSizeF(r.i16(8), r.i16(6))); break;
        case 0x020D: m_s.viewportOrg = pt(6); break;
        case 0x020E: setExtent(m_s.viewportExt, QSizeF(r.i16(8), r.i16(6))); break;
        case 0x0103:
            m_s.mapMode = r.i16(6);
            setFixedMapMode();
            break;
        case 0x001E:
            if (m_saved.size() < 1000)
                m_saved.push_back(m_s);
            break;
        case 0x0127: {
            const int n = r.i16(6);
            // Same rule as in EMF: negative counts back from the newest level, positive counts
            // from 1 at the oldest.
            const int idx = n < 0 ? int(m_saved.size()) + n : n - 1;
            if (idx >= 0 && idx < int(m_saved.size())) {
                m_s = m_saved[size_t(idx)];
                m_saved.resize(size_t(idx));
            }
            break;
        }
        case 0x02FA: { // CREATEPENINDIRECT
            GdiObject o;
            o.kind = GdiObject::PenKind;
            o.penStyle = r.u16(6);
            o.penWidth = r.i16(8);
            o.color = r.colorRef(12);
            addObject(o);
            break;
        }
        case 0x02FC: { // CREATEBRUSHINDIRECT
            GdiObject o;
            o.kind = GdiObject::BrushKind;
            o.brushStyle = r.u16(6) > 2 ? 0 : r.u16(6);
            o.color = r.colorRef(8);
            o.hatch = r.u16(12);
            addObject(o);
            break;
        }
        case 0x02FB: { // CREATEFONTINDIRECT
            GdiObject o;
            o.kind = GdiObject::FontKind;
            o.height = r.i16(6);
            o.escapement = r.i16(10);
            o.weight = r.i16(14);
            o.italic = r.u8(16);
            o.underline = r.u8(17);
            o.strikeOut = r.u8(18);
            // Takes up to 32 bytes but no more than the record has: a record of 30 bytes gives 6.
            // Clamping matters because bytes() answers nothing at all for a range that sticks out.
            QByteArray face = r.bytes(24, std::min<qsizetype>(32, std::max<qsizetype>(0, size - 24)));
            const qsizetype z = face.indexOf('\0');
            if (z >= 0)
                face.truncate(z);
            o.face = AnsiCodec::current().decode(face);
            addObject(o);
            break;
        }
        case 0x00F7: case 0x06FF: case 0x01F9: case 0x0142: { // palette, region, pattern brushes
            // These objects are not drawn with, yet they must take a slot, or the indexes of all
            // objects created after them would be off.
            GdiObject other;
            other.kind = GdiObject::Other;
            addObject(other);
            break;
        }
        case 0x012D: select(r.u16(6)); break;
        case 0x01F0: {
            const uint16_t i = r.u16(6);
            // The index comes from the file and may lie beyond the slots. A freed slot is the next
            // candidate for a new object, as the file's numbering expects.
            if (i < m_wmfSlots.size())
                m_wmfSlots[i] = false;
            m_objects.remove(i);
            break;
        }
        case 0x0209: m_s.textColor = r.colorRef(6); break;
        case 0x0201: m_s.bkColor = r.colorRef(6); break;
        case 0x0102: m_s.opaqueBk = r.u16(6) == 2; break;
        case 0x012E: m_s.textAlign = r.u16(6); break;
        case 0x0106: m_s.fillRule = r.u16(6) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 0x0214: m_s.current = pt(6); break;
        case 0x0213: {
            const QPointF to = pt(6);
            if (prepare(true, false))
                m_p.drawLine(m_s.current, to);
            m_s.current = to;
            break;
        }
        case 0x041B: {
            QPainterPath path;
            path.addRect(rect(6).normalized());
            strokeFill(path, true);
            break;
        }
        case 0x061C: {
            QPainterPath path;
            // The two corner sizes come before the rectangle, which therefore starts at 10 instead
            // of 6.
            path.addRoundedRect(rect(10).normalized(), r.i16(8) / 2.0, r.i16(6) / 2.0);
            strokeFill(path, true);
            break;
        }
        case 0x0418: {
            QPainterPath path;
            path.addEllipse(rect(6).normalized());
            strokeFill(path, true);
            break;
        }
        case 0x0324: poly(readPoints(8, r.i16(6)), 0); break;
        case 0x0325: poly(readPoints(8, r.i16(6)), 1); break;
        case 0x0538: { // POLYPOLYGON
            const int nPolys = r.u16(6);
            // The counts are 16-bit here: with three polygons the points begin at 8 + 6 = 14.
            qsizetype at = 8 + qsizetype(nPolys) * 2;
            QPainterPath path;
            path.setFillRule(m_s.fillRule);
            for (int k = 0; k < nPolys; ++k) {
                const int c = r.u16(8 + k * 2);
                const QVector<QPointF> pts = readPoints(at, c);
                // readPoints answers an empty list when the points do not fit; the polygons read
                // so far are still drawn.
                if (pts.size() != c)
                    break;
                path.addPolygon(QPolygonF(pts));
                path.closeSubpath();
                at += qsizetype(c) * 4;
            }
            strokeFill(path, true);
            break;
        }
        case 0x0521: { // TEXTOUT
            const int n = r.i16(6);
            if (n <= 0 || !r.has(8, n))
                break;
            // The string is padded to an even length, and the position follows it: 5 characters
            // take 6 bytes, so it is read at 14.
            const qsizetype after = 8 + ((n + 1) & ~1);
            drawText(pt(after), AnsiCodec::current().decode(r.bytes(8, n)), {}, 0, {});
            break;
        }
        case 0x0A32: { // EXTTEXTOUT
            const QPointF ref = pt(6);
            const int n = r.i16(10);
            const int options = r.u16(12);
            qsizetype at = 14;
            QRectF rc;
            // The rectangle is in the record only if the options ask for filling or clipping. It
            // moves the string from offset 14 to 22.
            if (options & 6) {
                rc = QRectF(QPointF(r.i16(at), r.i16(at + 2)), QPointF(r.i16(at + 4), r.i16(at + 6)));
                at += 8;
            }
            if (n <= 0 || !r.has(at, n))
                break;
            const QString text = AnsiCodec::current().decode(r.bytes(at, n));
            at += (n + 1) & ~1;
            QVector<qreal> dx;
            // Distances are per byte; they line up with characters only for single-byte text.
            if (r.has(at, qsizetype(n) * 2) && text.size() == n)
                for (int i = 0; i < n; ++i)
                    dx << r.i16(at + i * 2);
            drawText(ref, text, dx, options, rc);
            break;
        }
        case 0x0416: intersectClip(rect(6)); break;
        case 0x0F43: { // STRETCHDIB
            const uint32_t rop = r.u32(6);
            // The words run backwards, height before width and y before x, which is why the
            // offsets fall from left to right.
            const QRectF src(r.i16(18), r.i16(16), r.i16(14), r.i16(12));
            const QRectF dst(r.i16(26), r.i16(24), r.i16(22), r.i16(20));
            const QImage img = dib(28);
            QRectF s = src;
            if (!img.isNull())
                s.moveTop(img.height() - src.top() - src.height());
            drawImage(dst, img, s, rop);
            break;
        }
        case 0x0B41: { // DIBSTRETCHBLT
            const uint32_t rop = r.u32(6);
            const QRectF src(r.i16(16), r.i16(14), r.i16(12), r.i16(10));
            const QRectF dst(r.i16(24), r.i16(22), r.i16(20), r.i16(18));
            drawImage(dst, dib(26), src, rop);
            break;
        }
        case 0x0940: { // DIBBITBLT
            const uint32_t rop = r.u32(6);
            const QRectF dst(r.i16(20), r.i16(18), r.i16(16), r.i16(14));
            // The record has no source size, so the source is as large as the destination.
            const QRectF src(r.i16(12), r.i16(10), dst.width(), dst.height());
            drawImage(dst, dib(22), src, rop);
            break;
        }
        default:
            break;
        }
        pos += size;
    }
    m_p.restore();
    return true;
}

// Keeps nothing between calls; each playback gets its own Player, so one picture cannot leave
// state behind for the next.
class BuiltinMetafilePlayer : public MetafilePlayer
{
public:
    bool play(const QByteArray &bytes, QPainter &painter, const QRectF &target) override
    {
        // 18 bytes is the size of the plain WMF header, the smallest start either format can have.
        // An empty target leaves nothing to scale onto.
        if (bytes.size() < 18 || target.isEmpty())
            return false;
        Player player(painter, target);
        const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
        // An EMF begins with record type 1. Anything else is tried as WMF, which checks its own
        // header and answers false if it does not match.
        if (qFromLittleEndian<uint32_t>(d) == 1)
            return player.playEmf(bytes);
        return player.playWmf(bytes);
    }
};

// The static inside the function is created on first use, so a player can be installed during the
// start of the program without depending on the order of static initialisation.
std::unique_ptr<MetafilePlayer> &installedPlayer()
{
    static std::unique_ptr<MetafilePlayer> player;
    return player;
}

} // namespace

// Creates the built-in player on first need. The reference stays valid until setMetafilePlayer
// replaces the player.
MetafilePlayer &metafilePlayer()
{
    auto &p = installedPlayer();
    if (!p)
        p = std::make_unique<BuiltinMetafilePlayer>();
    return *p;
}

// Destroys the player installed before, so references obtained earlier must no longer be used.
// Passing null brings the built-in player back at the next metafilePlayer call.
void setMetafilePlayer(std::unique_ptr<MetafilePlayer> player) { installedPlayer() = std::move(player); }

} // namespace vcl
