// platform/vcl/Graphics.cpp
#include "platform/vcl/Graphics.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/PlatformUnits.h"
#include "platform/vcl/Streams.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPicture>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vcl {

// The table is built on the first call and then handed out by reference. Values with the top bit
// set are system colours whose low byte is an index into systemColorTable(). Their hex literals
// are unsigned, so the casts give the negative numbers that colorToRGB() tests for.
const IdentMap &colorIdents()
{
    // First name wins when two share a value: $C0C0C0 is stored as clSilver.
    static const IdentMap map{{
        {0x000000, "clBlack"}, {0x000080, "clMaroon"}, {0x008000, "clGreen"}, {0x008080, "clOlive"},
        {0x800000, "clNavy"}, {0x800080, "clPurple"}, {0x808000, "clTeal"}, {0x808080, "clGray"},
        {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"}, {0x00FF00, "clLime"}, {0x00FFFF, "clYellow"},
        {0xFF0000, "clBlue"}, {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"}, {0xFFFFFF, "clWhite"},
        {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"}, {0xA4A0A0, "clMedGray"},
        {int32_t(0x8000000A), "clActiveBorder"}, {int32_t(0x80000002), "clActiveCaption"},
        {int32_t(0x8000000C), "clAppWorkSpace"}, {int32_t(0x80000001), "clBackground"},
        {int32_t(0x8000000F), "clBtnFace"}, {int32_t(0x80000014), "clBtnHighlight"},
        {int32_t(0x80000010), "clBtnShadow"}, {int32_t(0x80000012), "clBtnText"},
        {int32_t(0x80000009), "clCaptionText"}, {0x20000000, "clDefault"},
        {int32_t(0x8000001B), "clGradientActiveCaption"}, {int32_t(0x8000001C), "clGradientInactiveCaption"},
        {int32_t(0x80000011), "clGrayText"}, {int32_t(0x8000000D), "clHighlight"},
        {int32_t(0x8000000E), "clHighlightText"}, {int32_t(0x8000001A), "clHotLight"},
        {int32_t(0x8000000B), "clInactiveBorder"}, {int32_t(0x80000003), "clInactiveCaption"},
        {int32_t(0x80000013), "clInactiveCaptionText"}, {int32_t(0x80000018), "clInfoBk"},
        {int32_t(0x80000017), "clInfoText"}, {int32_t(0x80000004), "clMenu"},
        {int32_t(0x8000001E), "clMenuBar"}, {int32_t(0x8000001D), "clMenuHighlight"},
        {int32_t(0x80000007), "clMenuText"}, {0x1FFFFFFF, "clNone"}, {int32_t(0x80000000), "clScrollBar"},
        {int32_t(0x80000015), "cl3DDkShadow"}, {int32_t(0x80000016), "cl3DLight"},
        {int32_t(0x80000005), "clWindow"}, {int32_t(0x80000006), "clWindowFrame"},
        {int32_t(0x80000008), "clWindowText"},
    }};
    return map;
}

const IdentMap &charsetIdents()
{
    static const IdentMap map{{
        {0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"},
        {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"}, {130, "JOHAB_CHARSET"}, {134, "GB2312_CHARSET"},
        {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"},
        {163, "VIETNAMESE_CHARSET"}, {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"},
        {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
    }};
    return map;
}

const IdentMap &cursorIdents()
{
    static const IdentMap map{{
        {0, "crDefault"}, {-1, "crNone"}, {-2, "crArrow"}, {-3, "crCross"}, {-4, "crIBeam"},
        {-6, "crSizeNESW"}, {-7, "crSizeNS"}, {-8, "crSizeNWSE"}, {-9, "crSizeWE"}, {-10, "crUpArrow"},
        {-11, "crHourGlass"}, {-12, "crDrag"}, {-13, "crNoDrop"}, {-14, "crHSplit"}, {-15, "crVSplit"},
        {-16, "crMultiDrag"}, {-17, "crSQLWait"}, {-18, "crNo"}, {-19, "crAppStart"}, {-20, "crHelp"},
        {-21, "crHandPoint"}, {-22, "crSizeAll"},
    }};
    return map;
}

// Computes a * b / c rounded to the nearest integer. mulDiv(10, 72, 96) has 720 / 96 = 7 remainder
// 48, and twice 48 reaches 96, so it gives 8. mulDiv(-5, 1, 2) gives -3. A zero divisor gives -1
// instead of a division fault.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is taken in 64 bits because two int factors can exceed 32 bits.
    const long long num = (long long)a * b;
    const long long q = num / c;
    // The remainder carries the sign of the numerator, hence the absolute values in the comparison
    // below. An exact division leaves 0 and is never adjusted.
    const long long r = num % c;
    // Half away from zero.
    if (std::llabs(r) * 2 >= std::llabs((long long)c))
        return int(q + (((num < 0) != (c < 0)) ? -1 : 1));
    return int(q);
}

// ---- Colours ----------------------------------------------------------------------------------

namespace {
// Valid indices are 0 to 30. Index 25 names no system colour but keeps its slot, so that an index
// can address the table directly.
constexpr int kSystemColorCount = 31;
// The Windows classic scheme, as 0x00BBGGRR, by system colour index.
constexpr std::array<int32_t, kSystemColorCount> kClassicColors = {
    0xC0C0C0, // 0 scroll bar
    0x808000, // 1 desktop background
    0x800000, // 2 active caption
    0x808080, // 3 inactive caption
    0xC0C0C0, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC0C0C0, // 10 active border
    0xC0C0C0, // 11 inactive border
    0x808080, // 12 application workspace
    0x800000, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC0C0C0, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC0C0C0, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x000000, // 21 3D dark shadow
    0xC0C0C0, // 22 3D light
    0x000000, // 23 tooltip text
    0xE1FFFF, // 24 tooltip background
    0xB5B5B5, // 25 (no system colour)
    0xFF0000, // 26 hot-tracked item
    0xD08410, // 27 active caption gradient
    0xB5B5B5, // 28 inactive caption gradient
    0x800000, // 29 menu highlight
    0xC0C0C0, // 30 menu bar
};
// The live colours, shared by systemColor(), setSystemColor() and resetSystemColors(). They start
// as a copy of the classic scheme, and being a function static they are ready at first use, even
// during static initialisation.
std::array<int32_t, kSystemColorCount> &systemColorTable()
{
    static std::array<int32_t, kSystemColorCount> table = kClassicColors;
    return table;
}
} // namespace

TColor systemColor(int index)
{
    if (index < 0 || index >= kSystemColorCount)
        return clBlack;
    return TColor(systemColorTable()[size_t(index)]);
}

// Keeps the low 24 bits, so an entry is never negative and colorToRGB() can return it without a
// second lookup. Pass a plain RGB value: a system colour is not resolved here and would lose its
// marker bit. Indices outside the table are ignored.
void setSystemColor(int index, TColor rgb)
{
    if (index >= 0 && index < kSystemColorCount)
        systemColorTable()[size_t(index)] = int32_t(rgb) & 0xFFFFFF;
}

void resetSystemColors() { systemColorTable() = kClassicColors; }

// Resolves a system colour to the RGB value it has now: 0x8000000F is negative, its low byte is
// 15, and the classic table gives 0xC0C0C0. clNone and clDefault have no RGB value and come back
// as they are, so callers must deal with them.
TColor colorToRGB(TColor color)
{
    const int32_t v = int32_t(color);
    if (v < 0)
        return systemColor(v & 0xFF);
    if (color == clNone || color == clDefault)
        return color;
    return TColor(v & 0xFFFFFF);
}

// Red sits in the low byte, the reverse of Qt's order: 0xF0CAA6 becomes red 0xA6, green 0xCA, blue
// 0xF0. clNone turns into fully transparent black and clDefault into the current window colour.
QColor toQColor(TColor color)
{
    if (color == clNone)
        return QColor(0, 0, 0, 0);
    if (color == clDefault)
        color = clWindow;
    const int32_t v = colorToRGB(color);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Alpha is dropped, so the trip is not reversible for clNone: toQColor() makes it transparent
// black and this turns that into plain black.
TColor fromQColor(const QColor &color)
{
    const QRgb rgb = color.rgb();
    return TColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

// ---- Font families ------------------------------------------------------------------------------

QString mapFontFamily(const QString &family)
{
    // Liberation faces have the widths of the Windows core fonts; the Noto CJK faces cover GB2312.
    static const QHash<QString, QString> map{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("small fonts"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("simsun"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC")},
        {QStringLiteral("simhei"), QStringLiteral("Noto Sans CJK SC")},
        {QStringLiteral("wingdings"), QStringLiteral("DejaVu Sans")},
    };
    // The lookup is on the lower-cased name, so keys in the map must be lower case. A family that
    // is not listed comes back with its own spelling, which toQFont() uses to see that nothing was
    // mapped.
    return map.value(family.toLower(), family);
}

// ---- Font ------------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Font, "TFont")


void Font::describe(ClassBuilder<Font> &b)
{
    b.prop("Charset", &Font::charset, &Font::setCharset);
    b.prop("Color", &Font::color, &Font::setColor);
    b.prop("Height", &Font::height, &Font::setHeight);
    b.prop("Name", &Font::name, &Font::setName);
    b.prop("Pitch", &Font::pitch, &Font::setPitch).defaultValue(fpDefault);
    // Size is worked out from Height and the pixels per inch, so only Height is stored. Storing
    // both would leave two values that could disagree.
    b.prop("Size", &Font::size, &Font::setSize).stored(false);
    b.prop("Style", &Font::style, &Font::setStyle);
}

void Font::create()
{
    Persistent::create();
    // The default GUI font of the Chinese systems the templates were made on.
    m_name = QStringLiteral("宋体");
    // size() and setSize() convert with this resolution, so it must be set before either is used.
    m_pixelsPerInch = Application::screenPixelsPerInch();
}

// Changes only the resolution and leaves the height in pixels alone, so the point size moves:
// height -16 is size 12 at 96 pixels per inch and size 6 at 192. Zero and negative values are
// ignored, which keeps the divisor in size() positive.
void Font::setPixelsPerInch(int ppi)
{
    if (ppi > 0 && ppi != m_pixelsPerInch) {
        m_pixelsPerInch = ppi;
        changed();
    }
}

// Builds the Qt font in pixels from the stored height. The device resolution matters only when the
// height is 0; a height other than 0 is already in pixels and is not rescaled here.
QFont Font::toQFont(int deviceDpi) const
{
    QFont f;
    const QString mapped = mapFontFamily(m_name);
    // The original family follows the replacement as a fallback, for when the replacement is not
    // installed.
    f.setFamilies(mapped == m_name ? QStringList{m_name} : QStringList{mapped, m_name});
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setBold(m_style.contains(fsBold));
    f.setItalic(m_style.contains(fsItalic));
    f.setUnderline(m_style.contains(fsUnderline));
    f.setStrikeOut(m_style.contains(fsStrikeOut));
    if (m_pitch == fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    // A negative height is the em size itself, so -16 asks for 16 pixels.
    if (m_height < 0)
        f.setPixelSize(-m_height);
    else if (m_height > 0) {
        // A positive height is the cell (ascent + descent): find the em size that gives it.
        QFont probe = f;
        // Measuring at 1000 pixels keeps rounding out of the ratio between cell and em. If the
        // probe's cell is 1150, a height of 23 gives 23 * 1000 / 1150 = 20 pixels. The lower limit
        // of 1 is needed because Qt rejects a pixel size of 0.
        probe.setPixelSize(1000);
        const QFontMetricsF fm(probe);
        const qreal cell = fm.ascent() + fm.descent();
        f.setPixelSize(std::max(1, cell > 0 ? int(std::lround(m_height * 1000.0 / cell)) : m_height));
    } else
        // Height 0 asks for the device's default size: 12 pixels on a 96 dpi screen.
        f.setPixelSize(std::max(1, mulDiv(12, deviceDpi > 0 ? deviceDpi : 96, 96)));
    return f;
}


void Font::setCharset(TFontCharset charset)
{
    if (charset != m_charset) {
        m_charset = charset;
        changed();
    }
}

void Font::setColor(TColor color)
{
    if (color != m_color) {
        m_color = color;
        changed();
    }
}

void Font::setHeight(int height)
{
    if (height != m_height) {
        m_height = height;
        changed();
    }
}

// An empty name is ignored, so the font keeps the family it has.
void Font::setName(const QString &name)
{
    if (!name.isEmpty() && name != m_name) {
        m_name = name;
        changed();
    }
}

void Font::setPitch(TFontPitch pitch)
{
    if (pitch != m_pitch) {
        m_pitch = pitch;
        changed();
    }
}

// Size and height have opposite signs: at 96 pixels per inch a height of -16 gives 12, and a
// positive cell height of 16 gives -12.
int Font::size() const { return -mulDiv(m_height, 72, m_pixelsPerInch); }

// Size 12 at 96 pixels per inch is 12 * 96 / 72 = 16, stored as -16. The notification comes from
// setHeight(), and only if the rounded height differs.
void Font::setSize(int size) { setHeight(-mulDiv(size, m_pixelsPerInch, 72)); }

void Font::setStyle(TFontStyles style)
{
    if (style != m_style) {
        m_style = style;
        changed();
    }
}

// The setters get here only after a value has really changed, so assigning the same value again
// does not notify anyone.
void Font::changed() { onChange(this); }

// Copies all the fields and notifies once at the end. The font keeps its own pixels per inch: a
// source with height -16 at 96 has size 12, which becomes -32 in a font at 192.
void Font::assign(Persistent *source)
{
    if (auto *f = dynamic_cast<Font *>(source)) {
        // operator== leaves the resolution out, so it is compared separately. Equal heights at
        // different resolutions are different point sizes and still need the conversion below.
        if (*f == *this && f->m_pixelsPerInch == m_pixelsPerInch)
            return;
        m_charset = f->m_charset;
        m_color = f->m_color;
        // A font of another resolution keeps its point size here.
        m_height = f->m_pixelsPerInch == m_pixelsPerInch ? f->m_height : -mulDiv(f->size(), m_pixelsPerInch, 72);
        m_name = f->m_name;
        m_pitch = f->m_pitch;
        m_style = f->m_style;
        changed();
        return;
    }
    Persistent::assign(source);
}

// Pixels per inch takes no part: two fonts of equal height compare equal even when size() differs
// between them.
bool Font::operator==(const Font &o) const
{
    return m_charset == o.m_charset && m_color == o.m_color && m_height == o.m_height && m_name == o.m_name &&
           m_pitch == o.m_pitch && m_style == o.m_style;
}

// ---- Graphic ---------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Graphic, "TGraphic")

void Graphic::loadFromFile(const QString &fileName)
{
    // The file is read into memory first, so a failed read throws before the graphic is touched.
    MemoryStream s;
    s.loadFromFile(fileName);
    loadFromStream(s);
}

// The data is produced in full before the file is written. If saveToStream() throws, as it does
// for a recorded metafile, the target file has not been touched.
void Graphic::saveToFile(const QString &fileName) const
{
    MemoryStream s;
    saveToStream(s);
    s.saveToFile(fileName);
}

// By default the property data is the same as the file data. Bitmap and Metafile put a length in
// front instead, so bytes written by writeData() must be read by readData(), not by
// loadFromStream().
void Graphic::readData(Stream &stream) { loadFromStream(stream); }

void Graphic::writeData(Stream &stream) const { saveToStream(stream); }

void Graphic::defineProperties(Filer &filer)
{
    filer.defineBinaryProperty(
        QStringLiteral("Data"), [this](Stream &s) { readData(s); }, [this](Stream &s) { writeData(s); }, !empty());
}

void Graphic::setTransparent(bool transparent)
{
    if (transparent != m_transparent) {
        m_transparent = transparent;
        changed();
    }
}

void Graphic::changed() { onChange(this); }

namespace {
/// The stored form of bitmaps and metafiles: a 32-bit length, then that many bytes.
QByteArray readLengthPrefixed(Stream &stream)
{
    int32_t length = 0;
    stream.readBuffer(&length, 4);
    // The length is stored little-endian whatever the host's byte order.
    length = qFromLittleEndian(length);
    // Checked before the read, so a damaged length can neither be negative nor ask for more bytes
    // than the stream still holds.
    if (length < 0 || length > stream.remaining())
        throw EReadError(QStringLiteral("Invalid stream format"));
    return stream.readBytes(length);
}

void writeLengthPrefixed(Stream &stream, const QByteArray &bytes)
{
    const int32_t length = qToLittleEndian(int32_t(bytes.size()));
    stream.writeBuffer(&length, 4);
    stream.writeBytes(bytes);
}
} // namespace

// ---- Bitmap ----------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Bitmap, "TBitmap")

namespace {
/// The canvas of a bitmap: before drawing it turns a palette or monochrome image into one Qt can
/// paint on, and every drawing marks the bitmap modified.
class BitmapCanvas : public Canvas
{
public:
    // Holds a reference to the bitmap's own image, not a copy, so the canvas must not outlive the
    // bitmap.
    explicit BitmapCanvas(QImage &image) : m_image(image) {}

protected:
    void createHandle() override { setDevice(&m_image, imageDeviceCaps(m_image)); }
    void changing() override
    {
        const QImage::Format f = m_image.format();
        if (f == QImage::Format_Indexed8 || f == QImage::Format_Mono || f == QImage::Format_MonoLSB) {
            // Finish pending drawing first: the next line replaces the very image the canvas has
            // as its device.
            flush();
            m_image = m_image.convertToFormat(QImage::Format_RGB32);
        }
    }

private:
    QImage &m_image;
};
} // namespace

void Bitmap::destroy()
{
    // The canvas refers to m_image, so it goes before the rest of the object is torn down.
    m_canvas.reset();
    Graphic::destroy();
}

bool Bitmap::empty() const { return m_image.isNull() || m_image.width() == 0 || m_image.height() == 0; }

// The canvas is made on first request and lives until destroy(). The pointer stays owned by the
// bitmap.
Canvas *Bitmap::canvas()
{
    if (!m_canvas) {
        m_canvas = std::make_unique<BitmapCanvas>(m_image);
        // Drawing makes the stored file bytes out of date, so it has to go through imageChanged(),
        // which drops them, and not straight to changed().
        m_canvas->onChange.bind([this](Object *) { imageChanged(); });
    }
    return m_canvas.get();
}

// Drawing on the canvas may still be pending, so code that needs the current pixels should come
// through here instead of reading m_image.
const QImage &Bitmap::image() const
{
    if (m_canvas)
        m_canvas->flush();
    return m_image;
}

// m_bytes, when not empty, is the file that m_image was read from. Any change to the pixels must
// clear it, or saveToStream() would write the old picture and pixelFormat() would report the old
// depth.
void Bitmap::imageChanged()
{
    m_bytes.clear();
    changed();
}

void Bitmap::setImage(const QImage &image)
{
    // The canvas has to let go of its device before the image under it is replaced. The same step
    // comes before each assignment to m_image in setSize(), loadBytes() and assign().
    if (m_canvas)
        m_canvas->releaseDevice();
    m_image = image;
    imageChanged();
}

// Keeps the old picture unscaled at the top left: growing adds white at the right and bottom,
// shrinking crops there. Negative sizes count as 0. The result has 32 bits per pixel whatever the
// format was before.
void Bitmap::setSize(int w, int h)
{
    w = std::max(0, w);
    h = std::max(0, h);
    // Leaving early also keeps the stored file bytes, which a needless rebuild would throw away.
    if (w == width() && h == height())
        return;
    if (m_canvas)
        m_canvas->releaseDevice();
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!m_image.isNull() && w > 0 && h > 0) {
        QPainter p(&next);
        p.drawImage(0, 0, m_image);
    }
    m_image = next;
    imageChanged();
}

TPixelFormat Bitmap::pixelFormat() const
{
    // The stored file says what it was; Qt widens 24-bit files to 32 bits when it reads them.
    if (m_bytes.size() >= 30) {
        // The info header starts after the 14-byte file header and opens with its own size. The
        // old 12-byte form has its bit count at offset 24, the later ones at 28, so 30 bytes are
        // enough to read either.
        const int headerSize = qFromLittleEndian<int32_t>(m_bytes.constData() + 14);
        const int bits = headerSize == 12 ? qFromLittleEndian<uint16_t>(m_bytes.constData() + 24)
                                          : qFromLittleEndian<uint16_t>(m_bytes.constData() + 28);
        switch (bits) {
        case 1:
            return pf1bit;
        case 4:
            return pf4bit;
        case 8:
            return pf8bit;
        case 16:
            return pf16bit;
        case 24:
            return pf24bit;
        case 32:
            return pf32bit;
        // Any other bit count is left to the format of the decoded image below.
        default:
            break;
        }
    }
    switch (m_image.format()) {
    case QImage::Format_Invalid:
        return pfDevice;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return pf1bit;
    case QImage::Format_Indexed8:
        // Qt has no 4-bit format, so the number of palette entries decides: up to 16 colours
        // counts as 4 bits.
        return m_image.colorCount() <= 16 ? pf4bit : pf8bit;
    case QImage::Format_RGB555:
        return pf15bit;
    case QImage::Format_RGB16:
        return pf16bit;
    case QImage::Format_RGB888:
        return pf24bit;
    default:
        return pf32bit;
    }
}

bool Bitmap::monochrome() const { return pixelFormat() == pf1bit; }

// The bottom left pixel sets the transparent colour, read from the current image, so drawing over
// that corner changes what draw() leaves out. An empty bitmap gives clNone.
TColor Bitmap::transparentColor() const
{
    const QImage &img = image();
    if (img.isNull() || img.width() == 0 || img.height() == 0)
        return clNone;
    return fromQColor(img.pixelColor(0, img.height() - 1));
}

// Decodes into a local image first, so invalid data throws while the bitmap still has its old
// contents. Empty input is valid and gives an empty bitmap.
void Bitmap::loadBytes(const QByteArray &bytes)
{
    QImage img;
    if (!bytes.isEmpty() && !img.loadFromData(bytes, "BMP"))
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    if (m_canvas)
        m_canvas->releaseDevice();
    m_image = img;
    m_bytes = bytes;
    // Not imageChanged(), which would clear the bytes just stored.
    changed();
}

// Takes everything up to the end of the stream, so nothing may follow the bitmap. readData() is
// the form for a bitmap with other data behind it.
void Bitmap::loadFromStream(Stream &stream) { loadBytes(stream.readBytes(stream.remaining())); }

// An unmodified bitmap is written back byte for byte as it was loaded. Only after a change is the
// image encoded again. A bitmap without an image writes nothing.
void Bitmap::saveToStream(Stream &stream) const
{
    if (!m_bytes.isEmpty()) {
        stream.writeBytes(m_bytes);
        return;
    }
    const QImage &img = image();
    if (img.isNull())
        return;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    stream.writeBytes(out);
}

void Bitmap::readData(Stream &stream) { loadBytes(readLengthPrefixed(stream)); }

void Bitmap::writeData(Stream &stream) const
{
    // The length goes in front of the data, so the file is built in memory first to learn its
    // size. An empty bitmap becomes a length of 0, which readData() turns back into an empty
    // bitmap.
    MemoryStream file;
    saveToStream(file);
    writeLengthPrefixed(stream, file.bytes());
}

void Bitmap::draw(QPainter &painter, const QRectF &target) const
{
    const QImage &img = image();
    if (img.isNull())
        return;
    if (!m_transparent) {
        painter.drawImage(target, img);
        return;
    }
    // Works on a copy with an alpha channel, so the bitmap's own image stays as it is.
    QImage masked = img.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so only red, green and blue decide. Every pixel of that
    // colour is cleared, not just those connected to the corner.
    const QRgb key = toQColor(transparentColor()).rgb() & 0xFFFFFF;
    for (int y = 0; y < masked.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    painter.drawImage(target, masked);
}

void Bitmap::assign(Persistent *source)
{
    if (auto *b = dynamic_cast<Bitmap *>(source)) {
        if (m_canvas)
            m_canvas->releaseDevice();
        // image() flushes the source's canvas first, so its latest drawing is included. QImage
        // shares the pixels until one of the two is written to.
        m_image = b->image();
        m_bytes = b->m_bytes;
        m_transparent = b->m_transparent;
        changed();
        return;
    }
    Graphic::assign(source);
}

// ---- Metafile --------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Metafile, "TMetafile")

void Metafile::loadBytes(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool enhanced = false;
    qint64 mmW = 0, mmH = 0;
    // 88 bytes is the smallest EMF header, so the fields read below are in range.
    if (n >= 88 && qFromLittleEndian<uint32_t>(d) == 1 && qFromLittleEndian<uint32_t>(d + 40) == 0x464D4520) {
        // EMF header: the frame in hundredths of a millimetre at offset 24.
        enhanced = true;
        // Right minus left, taken in 64 bits because the difference of two extreme 32-bit values
        // would not fit in 32.
        mmW = qint64(qFromLittleEndian<int32_t>(d + 32)) - qFromLittleEndian<int32_t>(d + 24);
        mmH = qint64(qFromLittleEndian<int32_t>(d + 36)) - qFromLittleEndian<int32_t>(d + 28);
    } else if (n >= 22 + 18 && qFromLittleEndian<uint32_t>(d) == 0x9AC6CDD7u) {
        // Placeable WMF: bounding box in metafile units and the units per inch.
        const int inch = qFromLittleEndian<uint16_t>(d + 14);
        const qint64 w = qFromLittleEndian<int16_t>(d + 10) - qFromLittleEndian<int16_t>(d + 6);
        const qint64 h = qFromLittleEndian<int16_t>(d + 12) - qFromLittleEndian<int16_t>(d + 8);
        // 2540 hundredths of a millimetre make an inch: a box 2880 units wide at 1440 units per
        // inch is 5080. With 0 units per inch the size stays 0 and the division is avoided.
        if (inch > 0) {
            mmW = w * 2540 / inch;
            mmH = h * 2540 / inch;
        }
    } else if (n >= 18 && (qFromLittleEndian<uint16_t>(d) == 1 || qFromLittleEndian<uint16_t>(d) == 2) &&
               qFromLittleEndian<uint16_t>(d + 2) == 9) {
        // A WMF without its placeable header carries no size.
    } else if (n > 0)
        throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
    // The checks above have passed, so a rejected file has changed nothing. Dropping the recording
    // keeps a single source for draw(), which would otherwise prefer the recording to the new
    // bytes.
    m_bytes = bytes;
    m_recording.reset();
    m_enhanced = enhanced;
    // A picture comes from a database row and may claim any size: its size in pixels must stay
    // something a component can lay out and a bitmap can hold.
    m_mmWidth = int(std::min(std::abs(mmW), qint64(kMaxMetafileHmm)));
    m_mmHeight = int(std::min(std::abs(mmH), qint64(kMaxMetafileHmm)));
    changed();
}

// The size is kept in hundredths of a millimetre and turned into screen pixels on request: 2540 is
// 96 pixels on a 96 dpi screen.
int Metafile::width() const { return mulDiv(m_mmWidth, Application::screenPixelsPerInch(), 2540); }
int Metafile::height() const { return mulDiv(m_mmHeight, Application::screenPixelsPerInch(), 2540); }

// Replaces any loaded file with a recorded picture. The size is in pixels of the device it was
// recorded for: 600 pixels at 300 dpi become 600 * 2540 / 300 = 5080 hundredths of a millimetre. A
// resolution of 0 or less gives a size of 0.
void Metafile::setRecording(std::shared_ptr<const QPicture> recording, QSize size, int dpiX, int dpiY)
{
    m_bytes.clear();
    m_recording = std::move(recording);
    m_recordedSize = size;
    m_enhanced = true;
    m_mmWidth = dpiX > 0 ? mulDiv(size.width(), 2540, dpiX) : 0;
    m_mmHeight = dpiY > 0 ? mulDiv(size.height(), 2540, dpiY) : 0;
    changed();
}

// A recorded metafile has no file bytes, so without this check saving would write an empty
// metafile and lose the picture unnoticed.
void Metafile::checkStorable() const
{
    if (m_recording)
        throw EInvalidGraphic(QStringLiteral("A metafile drawn by the program cannot be stored"));
}

void Metafile::loadFromStream(Stream &stream) { loadBytes(stream.readBytes(stream.remaining())); }
void Metafile::saveToStream(Stream &stream) const
{
    checkStorable();
    stream.writeBytes(m_bytes);
}
void Metafile::readData(Stream &stream) { loadBytes(readLengthPrefixed(stream)); }
void Metafile::writeData(Stream &stream) const
{
    checkStorable();
    writeLengthPrefixed(stream, m_bytes);
}

void Metafile::draw(QPainter &painter, const QRectF &target) const
{
    if (m_recording) {
        // An empty recorded size would be a division by zero in the scale below.
        if (m_recordedSize.isEmpty())
            return;
        // The recording is in the reference device's pixels; the target may be any resolution.
        painter.save();
        painter.translate(target.topLeft());
        // Maps the recorded size onto the target: a recording 600 wide drawn into 300 is scaled by
        // 0.5. The save and restore around it give the caller's painter its own transform back.
        painter.scale(target.width() / m_recordedSize.width(), target.height() / m_recordedSize.height());
        painter.drawPicture(0, 0, *m_recording);
        painter.restore();
        return;
    }
    if (!m_bytes.isEmpty())
        metafilePlayer().play(m_bytes, painter, target);
}

void Metafile::assign(Persistent *source)
{
    if (auto *m = dynamic_cast<Metafile *>(source)) {
        m_bytes = m->m_bytes;
        // Both metafiles share one recording. That works because it is held as const, so neither
        // can alter what the other draws.
        m_recording = m->m_recording;
        m_recordedSize = m->m_recordedSize;
        m_enhanced = m->m_enhanced;
        m_mmWidth = m->m_mmWidth;
        m_mmHeight = m->m_mmHeight;
        m_transparent = m->m_transparent;
        changed();
        return;
    }
    Graphic::assign(source);
}

// ---- Icon ------------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Icon, "TIcon")

void Icon::loadBytes(const QByteArray &bytes)
{
    QImage img;
    if (!bytes.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ICO");
        img = reader.read();
        if (img.isNull())
            throw EInvalidGraphic(QStringLiteral("Icon image is not valid"));
    }
    m_bytes = bytes;
    m_image = img;
    changed();
}

void Icon::loadFromStream(Stream &stream) { loadBytes(stream.readBytes(stream.remaining())); }
void Icon::saveToStream(Stream &stream) const { stream.writeBytes(m_bytes); }

void Icon::draw(QPainter &painter, const QRectF &target) const
{
    if (!m_image.isNull())
        painter.drawImage(target, m_image);
}

void Icon::assign(Persistent *source)
{
    if (auto *i = dynamic_cast<Icon *>(source)) {
        m_bytes = i->m_bytes;
        m_image = i->m_image;
        changed();
        return;
    }
    Graphic::assign(source);
}

// ---- Graphic formats -------------------------------------------------------------------------

const QList<GraphicFormat> &graphicFormats()
{
    // Extensions must be lower case, because Picture::loadFromFile() lower-cases the file's suffix
    // before comparing. The order here is also the order of the entries in graphicFilter().
    static const QList<GraphicFormat> formats{
        {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), &Bitmap::staticClassInfo()},
        {QStringLiteral("ico"), QStringLiteral("Icons"), &Icon::staticClassInfo()},
        {QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"), &Metafile::staticClassInfo()},
        {QStringLiteral("wmf"), QStringLiteral("Metafiles"), &Metafile::staticClassInfo()},
    };
    return formats;
}

// Finds the class for a stored name such as TBitmap, ignoring case. Names that are not listed give
// nullptr, which Picture::graphic() treats as data it cannot decode.
const ClassInfo *findGraphicClass(const QString &className)
{
    for (const GraphicFormat &f : graphicFormats())
        if (f.graphicClass->name().compare(className, Qt::CaseInsensitive) == 0)
            return f.graphicClass;
    return nullptr;
}

// Builds pairs of description and pattern separated by bars, with the combined entry first: All
// (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp and so on.
QString graphicFilter()
{
    QStringList all, parts;
    for (const GraphicFormat &f : graphicFormats()) {
        all << QStringLiteral("*.") + f.extension;
        parts << QStringLiteral("%1 (*.%2)|*.%2").arg(f.description, f.extension);
    }
    const QString joined = all.join(u';');
    return QStringLiteral("All (%1)|%1|").arg(joined) + parts.join(u'|');
}

// ---- Picture ---------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Picture, "TPicture")

void Picture::destroy()
{
    freeAndNil(m_graphic);
    Persistent::destroy();
}

// The bytes are encoded again only when the graphic object has changed since they were stored;
// otherwise the original bytes are returned. If writeData() throws, the stale flag stays set and
// the next call tries again.
const QByteArray &Picture::graphicData() const
{
    if (m_dataStale && m_graphic) {
        MemoryStream s;
        m_graphic->writeData(s);
        m_graphicData = s.bytes();
    }
    m_dataStale = false;
    return m_graphicData;
}

// Only stores the class name and bytes; graphic() decodes them when somebody needs the object.
// Invalid data therefore raises no error here. An empty class name discards the data too.
void Picture::setGraphic(const QString &graphicClass, const QByteArray &graphicData)
{
    freeAndNil(m_graphic);
    m_decodeTried = false;
    m_dataStale = false;
    m_graphicClass = graphicClass;
    m_graphicData = graphicClass.isEmpty() ? QByteArray() : graphicData;
    onChange(this);
}

Graphic *Picture::graphic() const
{
    if (m_graphic || m_decodeTried || isEmpty())
        return m_graphic;
    // Set before decoding, so data that fails is tried once and not on every call. setGraphic()
    // resets it for new data.
    m_decodeTried = true;
    const ClassInfo *cls = findGraphicClass(m_graphicClass);
    if (!cls)
        return nullptr;
    auto *g = static_cast<Graphic *>(cls->newInstance(nullptr));
    try {
        MemoryStream s(m_graphicData);
        // The bytes are in the form written by writeData(), with the length in front for bitmaps
        // and metafiles, so loadFromStream() would misread them.
        g->readData(s);
    } catch (const Exception &) {
        // Bytes that do not decode stay as they are and are written back unchanged.
        g->free();
        return nullptr;
    }
    m_graphic = g;
    // Bound only after the data is read. Reading ends in changed(), and a handler already in place
    // would mark the bytes stale although they are exactly what was decoded.
    m_graphic->onChange.bind([this](Object *sender) { const_cast<Picture *>(this)->graphicChanged(sender); });
    return m_graphic;
}

// Takes ownership of the graphic and frees the old one, so the argument must not be the graphic
// this picture already holds. The bytes are left empty and marked stale, for graphicData() to fill
// on request. nullptr empties the picture.
void Picture::takeGraphic(Graphic *graphic)
{
    freeAndNil(m_graphic);
    m_graphic = graphic;
    m_decodeTried = true;
    m_graphicClass = graphic ? graphic->className() : QString();
    m_graphicData.clear();
    m_dataStale = graphic != nullptr;
    if (graphic)
        graphic->onChange.bind([this](Object *sender) { graphicChanged(sender); });
    onChange(this);
}

// Only marks the bytes as out of date: encoding at each drawing step would be wasted work.
void Picture::graphicChanged(Object *)
{
    m_dataStale = true;
    onChange(this);
}

// Stores a copy, so the caller keeps its own graphic. If copying fails, the copy is freed and the
// picture still has its previous graphic.
void Picture::setGraphicObject(const Graphic *graphic)
{
    if (!graphic) {
        clear();
        return;
    }
    auto *copy = static_cast<Graphic *>(graphic->classInfo().newInstance(nullptr));
    try {
        copy->assign(const_cast<Graphic *>(graphic));
    } catch (...) {
        copy->free();
        throw;
    }
    takeGraphic(copy);
}

// graphic() may decode first and sets m_graphic when it succeeds. Data that cannot be decoded
// counts as 0 wide and 0 high.
int Picture::width() const { return graphic() ? m_graphic->width() : 0; }
int Picture::height() const { return graphic() ? m_graphic->height() : 0; }

void Picture::loadFromFile(const QString &fileName)
{
    // The extension alone picks the class; the contents are not examined until that class loads
    // them.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const ClassInfo *cls = nullptr;
    for (const GraphicFormat &f : graphicFormats())
        if (f.extension == ext)
            cls = f.graphicClass;
    if (!cls)
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
    auto *g = static_cast<Graphic *>(cls->newInstance(nullptr));
    try {
        g->loadFromFile(fileName);
    } catch (...) {
        g->free();
        throw;
    }
    takeGraphic(g);
}

void Picture::loadFromStream(Stream &stream)
{
    // 44 bytes reach to the end of the EMF signature at offset 40, the furthest field tested.
    // Shorter data still passes the tests that need less.
    const QByteArray head = stream.readBytes(44);
    // Steps back by the number of bytes really read, so the graphic loads from the start of its
    // data.
    stream.setPosition(stream.position() - head.size());
    const auto *d = reinterpret_cast<const uchar *>(head.constData());
    const ClassInfo *cls = nullptr;
    // The tests do not overlap: an icon starts with a 16-bit 0, a plain WMF with 1 or 2 followed
    // by 9, and an EMF with 1 followed by 0.
    if (head.startsWith("BM"))
        cls = &Bitmap::staticClassInfo();
    else if (head.size() >= 4 && qFromLittleEndian<uint32_t>(d) == 0x00010000u)
        cls = &Icon::staticClassInfo();
    else if ((head.size() >= 44 && qFromLittleEndian<uint32_t>(d) == 1 && qFromLittleEndian<uint32_t>(d + 40) == 0x464D4520) ||
             (head.size() >= 4 && qFromLittleEndian<uint32_t>(d) == 0x9AC6CDD7u) ||
             (head.size() >= 4 && (qFromLittleEndian<uint16_t>(d) == 1 || qFromLittleEndian<uint16_t>(d) == 2) &&
              qFromLittleEndian<uint16_t>(d + 2) == 9))
        cls = &Metafile::staticClassInfo();
    if (!cls)
        throw EInvalidGraphic(QStringLiteral("Unsupported picture format"));
    auto *g = static_cast<Graphic *>(cls->newInstance(nullptr));
    try {
        g->loadFromStream(stream);
    } catch (...) {
        g->free();
        throw;
    }
    takeGraphic(g);
}

void Picture::assign(Persistent *source)
{
    if (!source) {
        clear();
        return;
    }
    if (auto *p = dynamic_cast<Picture *>(source)) {
        // Copies the name and bytes, not the object, so this picture decodes its own graphic
        // later. graphicData() first brings the source's bytes up to date with changes to its
        // graphic.
        setGraphic(p->m_graphicClass, p->graphicData());
        return;
    }
    if (auto *g = dynamic_cast<Graphic *>(source)) {
        setGraphicObject(g);
        return;
    }
    Persistent::assign(source);
}

void Picture::defineProperties(Filer &filer)
{
    filer.defineBinaryProperty(
        QStringLiteral("Data"),
        [this](Stream &s) {
            // A short string naming the graphic class, then that graphic's own bytes.
            uint8_t n = 0;
            s.readBuffer(&n, 1);
            // The name's length byte comes from the stream, so it is checked against what is left
            // before the name is read.
            if (n > s.remaining())
                throw EReadError(QStringLiteral("Invalid stream format"));
            const QString cls = AnsiCodec::current().decode(s.readBytes(n));
            // The data has no length of its own at this level: everything after the name belongs
            // to the graphic.
            setGraphic(cls, s.readBytes(s.remaining()));
        },
        [this](Stream &s) {
            const QByteArray cls = AnsiCodec::current().encode(m_graphicClass);
            // The length has to fit in one byte, so a longer name is cut at 255. For TBitmap the
            // stream starts with 7 and those seven characters.
            const uint8_t n = uint8_t(qMin<qsizetype>(cls.size(), 255));
            s.writeBuffer(&n, 1);
            s.writeBuffer(cls.constData(), n);
            s.writeBytes(graphicData());
        },
        !isEmpty());
}

// ---- Unit start-up ---------------------------------------------------------------------------

void unitGraphicsInitialize()
{
    defineIdentInteger<TColor>(QStringLiteral("TColor"), &colorIdents());
    defineIdentInteger<TFontCharset>(QStringLiteral("TFontCharset"), &charsetIdents());
    defineIdentInteger<TCursor>(QStringLiteral("TCursor"), &cursorIdents());
    defineEnum<TFontPitch>(QStringLiteral("TFontPitch"), {"fpDefault", "fpVariable", "fpFixed"});
    defineEnum<TFontStyle>(QStringLiteral("TFontStyle"), {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
    defineSet<TFontStyle>(QStringLiteral("TFontStyles"));
    defineEnum<TBrushStyle>(QStringLiteral("TBrushStyle"), {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                                            "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"});
    defineEnum<TPenStyle>(QStringLiteral("TPenStyle"),
                          {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
    defineEnum<TPenMode>(QStringLiteral("TPenMode"),
                         {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
                          "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",
                          "pmNotXor"});
}

void unitGraphicsFinalize()
{
    // Must list each name registered in unitGraphicsInitialize(). A name that is not registered is
    // skipped, so calling this twice does no harm.
    for (const char *name :
         {"TColor", "TFontCharset", "TCursor", "TFontPitch", "TFontStyle", "TFontStyles", "TBrushStyle", "TPenStyle", "TPenMode"})
        if (const TypeInfo *t = TypeRegistry::findType(QString::fromLatin1(name)))
            TypeRegistry::unregisterType(*t);
}

} // namespace vcl
