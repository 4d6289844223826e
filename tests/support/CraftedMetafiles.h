// tests/support/CraftedMetafiles.h
// Metafiles written record by record, for the player's tests and benchmarks: small files that each
// carry one kind of hostile record (a picture in a database row may be anything).
#pragma once
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace testsupport {

/// An EMF on a reference device of 100 × 100 pixels that is 100 × 100 mm, with a frame of 100 ×
/// 100 mm unless said: one logical unit is one millimetre of the picture. `record` takes the
/// record's words after its type and size.
class EmfWriter
{
public:
    explicit EmfWriter(QRect frameHmm = QRect(QPoint(0, 0), QPoint(10000, 10000)), QSize devicePx = {100, 100},
                       QSize deviceMm = {100, 100})
    {
        words({1, 88, 0, 0, 99, 99, frameHmm.left(), frameHmm.top(), frameHmm.right(), frameHmm.bottom(),
               0x464D4520, 0x10000, 0, 0, 16, 0, 0, 0, devicePx.width(), devicePx.height(), deviceMm.width(),
               deviceMm.height()});
        m_records = 1;
    }

    EmfWriter &record(uint32_t type, std::initializer_list<int32_t> params) { return record(type, params, {}); }

    /// A record with its words and then `tail` (text, points), padded to whole words.
    EmfWriter &record(uint32_t type, std::initializer_list<int32_t> params, const QByteArray &tail)
    {
        const qsizetype start = m_out.size();
        words({int32_t(type), 0});
        words(params);
        m_out += tail;
        while (m_out.size() % 4)
            m_out += '\0';
        qToLittleEndian<uint32_t>(uint32_t(m_out.size() - start), m_out.data() + start + 4);
        ++m_records;
        return *this;
    }

    EmfWriter &solidBrush(int handle, uint32_t rgb) { return record(39, {handle, 0, int32_t(rgb), 0}).select(handle); }
    EmfWriter &select(uint32_t handle) { return record(37, {int32_t(handle)}); }
    EmfWriter &nullPen() { return select(0x80000008u); }
    EmfWriter &rectangle(QRect r) { return record(43, {r.left(), r.top(), r.right(), r.bottom()}); }
    EmfWriter &intersectClip(QRect r) { return record(30, {r.left(), r.top(), r.right(), r.bottom()}); }
    EmfWriter &saveDc() { return record(33, {}); }
    EmfWriter &restoreDc() { return record(34, {-1}); }
    EmfWriter &worldTransform(double m11, double m12, double m21, double m22, double dx, double dy, int mode = 4)
    {
        return record(36, {bits(m11), bits(m12), bits(m21), bits(m22), bits(dx), bits(dy), mode});
    }
    /// EXTCREATEFONTINDIRECTW with a LOGFONTW of that height and face, selected.
    EmfWriter &font(int handle, int height, const QString &face = QStringLiteral("Arial"))
    {
        QByteArray faceBytes(64, '\0');
        for (qsizetype i = 0; i < face.size() && i < 31; ++i)
            qToLittleEndian<uint16_t>(face[i].unicode(), faceBytes.data() + i * 2);
        return record(82, {handle, height, 0, 0, 0, 400, 0, 0}, faceBytes).select(uint32_t(handle));
    }
    /// EXTTEXTOUTW at `at`, no options, no distances.
    EmfWriter &text(QPoint at, const QString &s)
    {
        QByteArray utf16;
        for (const QChar c : s) {
            char b[2];
            qToLittleEndian<uint16_t>(c.unicode(), b);
            utf16.append(b, 2);
        }
        return record(84, {0, 0, -1, -1, 1, 0, 0, at.x(), at.y(), int32_t(s.size()), 76, 0, 0, 0, -1, -1, 0}, utf16);
    }
    /// The picture's last shape: a black square in the bottom right corner, 90..99 mm. A player
    /// that got through every record before it draws it.
    EmfWriter &marker() { return nullPen().solidBrush(4000, 0x000000).rectangle(QRect(QPoint(90, 90), QPoint(99, 99))); }

    /// The file so far with its end record; more records may follow for a longer file.
    QByteArray finish() const
    {
        EmfWriter done = *this;
        done.record(14, {0, 16, 20});
        QByteArray out = done.m_out;
        qToLittleEndian<uint32_t>(uint32_t(out.size()), out.data() + 48);
        qToLittleEndian<uint32_t>(done.m_records, out.data() + 52);
        return out;
    }

private:
    static int32_t bits(double v)
    {
        const float f = float(v);
        int32_t i;
        std::memcpy(&i, &f, 4);
        return i;
    }
    void words(std::initializer_list<int32_t> ws)
    {
        for (const int32_t w : ws) {
            char b[4];
            qToLittleEndian(w, b);
            m_out.append(b, 4);
        }
    }
    QByteArray m_out;
    uint32_t m_records = 0;
};

/// A WMF with its placeable header: bounding box in metafile units, `inch` units to the inch.
/// `record` takes the record's 16-bit parameters after its function.
class WmfWriter
{
public:
    WmfWriter(QRect box, int inch = 1440) : m_box(box), m_inch(inch) {}

    WmfWriter &record(uint16_t function, std::initializer_list<int> params)
    {
        return record(function, std::vector<int>(params));
    }

    WmfWriter &record(uint16_t function, const std::vector<int> &params)
    {
        const uint32_t words = 3 + uint32_t(params.size());
        append32(words);
        append16(function);
        for (const int p : params)
            append16(uint16_t(p));
        m_maxRecord = std::max(m_maxRecord, words);
        return *this;
    }

    WmfWriter &mapMode(int mode) { return record(0x0103, {mode}); }
    WmfWriter &windowOrg(int x, int y) { return record(0x020B, {y, x}); }
    WmfWriter &windowExt(int w, int h) { return record(0x020C, {h, w}); }
    /// CREATEBRUSHINDIRECT, solid, into the first free slot, and selects that slot.
    WmfWriter &solidBrush(uint32_t rgb)
    {
        record(0x02FC, {0, int(rgb & 0xFFFF), int(rgb >> 16), 0});
        return record(0x012D, {m_objects++});
    }
    WmfWriter &nullPen()
    {
        record(0x02FA, {5, 0, 0, 0, 0});
        return record(0x012D, {m_objects++});
    }
    WmfWriter &font(int height)
    {
        // CREATEFONTINDIRECT: height, width, escapement, orientation, weight, then the face.
        record(0x02FB, {height, 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l', 0, 0, 0, 0, 0, 0, 0, 0});
        return record(0x012D, {m_objects++});
    }
    WmfWriter &rectangle(QRect r) { return record(0x041B, {r.bottom(), r.right(), r.top(), r.left()}); }
    WmfWriter &textOut(QPoint at, const QByteArray &s)
    {
        std::vector<int> params{int(s.size())};
        for (qsizetype i = 0; i < s.size(); i += 2)
            params.push_back(uchar(s[i]) | (i + 1 < s.size() ? uchar(s[i + 1]) << 8 : 0));
        params.push_back(at.y());
        params.push_back(at.x());
        return record(0x0521, params);
    }

    QByteArray finish() const
    {
        WmfWriter done = *this;
        done.record(0, {});
        const QByteArray &records = done.m_records;
        QByteArray out;
        auto put16 = [&out](int v) {
            char b[2];
            qToLittleEndian<uint16_t>(uint16_t(v), b);
            out.append(b, 2);
        };
        auto put32 = [&out](uint32_t v) {
            char b[4];
            qToLittleEndian(v, b);
            out.append(b, 4);
        };
        put32(0x9AC6CDD7u);
        put16(0);
        put16(m_box.left());
        put16(m_box.top());
        put16(m_box.right() + 1);
        put16(m_box.bottom() + 1);
        put16(m_inch);
        put32(0);
        uint16_t sum = 0;
        for (qsizetype i = 0; i < out.size(); i += 2)
            sum ^= qFromLittleEndian<uint16_t>(out.constData() + i);
        put16(sum);
        put16(1);
        put16(9);
        put16(0x300);
        put32(uint32_t((18 + records.size()) / 2));
        put16(std::max(m_objects, 1));
        put32(done.m_maxRecord);
        put16(0);
        return out + records;
    }

private:
    void append16(uint16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_records.append(b, 2);
    }
    void append32(uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_records.append(b, 4);
    }
    QRect m_box;
    int m_inch;
    QByteArray m_records;
    uint32_t m_maxRecord = 3;
    int m_objects = 0;
};

/// One hostile picture and whether it ends with EmfWriter::marker().
struct CraftedMetafile
{
    const char *name;
    QByteArray bytes;
    bool hasMarker;
};

inline void PrintTo(const CraftedMetafile &c, std::ostream *os) { *os << c.name; }

/// Small files that each cost seconds or gigabytes in a player that trusts their numbers.
inline std::vector<CraftedMetafile> hostileMetafiles()
{
    std::vector<CraftedMetafile> files;

    // POLYPOLYGON16 and POLYPOLYGON whose second count is 2^32 - 1: added to the points used so
    // far it wraps round to fewer than the record's points.
    {
        EmfWriter emf;
        QByteArray points16, points32;
        for (int i = 0; i < 4; ++i) {
            char b[4];
            qToLittleEndian<int16_t>(int16_t(10 + i), b);
            qToLittleEndian<int16_t>(int16_t(20 + i), b + 2);
            points16.append(b, 4);
            qToLittleEndian<int32_t>(10 + i, b);
            points32.append(b, 4);
            qToLittleEndian<int32_t>(20 + i, b);
            points32.append(b, 4);
        }
        for (int i = 0; i < 10; ++i) {
            emf.record(91, {0, 0, 50, 50, 2, 4, 1, -1}, points16);
            emf.record(8, {0, 0, 50, 50, 2, 4, 1, -1}, points32);
        }
        files.push_back({"PolyPolygonCountsWrapAround", emf.marker().finish(), true});
    }
    // A font 16000 units tall, in text six times over: gigabytes of glyphs at the target's scale.
    {
        EmfWriter emf;
        emf.font(1, -16000);
        for (int i = 0; i < 6; ++i)
            emf.text(QPoint(10, 10 + i), QStringLiteral("Folionex"));
        files.push_back({"TextHeightMinus16000SixTimes", emf.marker().finish(), true});
    }
    // A reference device a kilometre across in one pixel: every unit, and the default font, enormous.
    {
        EmfWriter emf(QRect(QPoint(0, 0), QPoint(10000, 10000)), {1, 1}, {1000000, 1000000});
        emf.text(QPoint(0, 0), QStringLiteral("W"));
        emf.font(1, -11);
        emf.text(QPoint(0, 0), QStringLiteral("Wide"));
        files.push_back({"HugeReferenceDevice", emf.finish(), false});
    }
    // A frame of a hundredth of a millimetre: the picture drawn ten thousand times its size.
    {
        EmfWriter emf(QRect(QPoint(0, 0), QPoint(1, 1)));
        emf.record(38, {1, 1, 1, 0, 0x0000FF}).select(1); // a dashed pen
        emf.solidBrush(2, 0x00FF00);
        emf.rectangle(QRect(QPoint(0, 0), QPoint(99, 99)));
        emf.record(42, {0, 0, 99, 99});                     // ELLIPSE
        emf.record(27, {0, 0}).record(54, {99, 99});        // MOVETOEX, LINETO
        emf.font(3, -50);
        emf.text(QPoint(0, 0), QStringLiteral("Folionex"));
        files.push_back({"FrameOfAHundredthOfAMillimetre", emf.finish(), false});
    }
    // Three thousand clip rectangles, each under a rotation of its own: their intersection gains
    // corners record by record.
    {
        EmfWriter emf;
        emf.saveDc().solidBrush(1, 0x0000FF).nullPen();
        for (int i = 0; i < 3000; ++i) {
            const double a = i * 0.1;
            emf.worldTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 50, 50);
            emf.intersectClip(QRect(QPoint(-40 - i % 7, -40), QPoint(40, 40 + i % 5)));
            if (i % 100 == 0)
                emf.rectangle(QRect(QPoint(-50, -50), QPoint(50, 50)));
        }
        files.push_back({"ThreeThousandRotatedClipRectangles", emf.restoreDc().marker().finish(), true});
    }
    // A WMF whose font is 32767 units tall on a box of ten.
    {
        WmfWriter wmf(QRect(0, 0, 10, 10), 1);
        wmf.font(-32767);
        for (int i = 0; i < 6; ++i)
            wmf.textOut(QPoint(0, 0), "Folionex");
        files.push_back({"WmfFont32767OnATenUnitBox", wmf.finish(), false});
    }
    return files;
}

} // namespace testsupport
