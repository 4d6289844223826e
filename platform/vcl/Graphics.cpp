// platform/vcl/Graphics.cpp
#include "platform/vcl/Graphics.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/PlatformUnits.h"
#include "platform/vcl/Streams.h"

#include <cstdlib>

namespace vcl {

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

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long num = (long long)a * b;
    const long long q = num / c;
    const long long r = num % c;
    // Half away from zero.
    if (std::llabs(r) * 2 >= std::llabs((long long)c))
        return int(q + (((num < 0) != (c < 0)) ? -1 : 1));
    return int(q);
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
    b.prop("Size", &Font::size, &Font::setSize).stored(false);
    b.prop("Style", &Font::style, &Font::setStyle);
}

void Font::create()
{
    Persistent::create();
    // The default GUI font of the Chinese systems the templates were made on.
    m_name = QStringLiteral("宋体");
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

int Font::size() const { return -mulDiv(m_height, 72, Application::screenPixelsPerInch()); }

void Font::setSize(int size) { setHeight(-mulDiv(size, Application::screenPixelsPerInch(), 72)); }

void Font::setStyle(TFontStyles style)
{
    if (style != m_style) {
        m_style = style;
        changed();
    }
}

void Font::changed() { onChange(this); }

void Font::assign(Persistent *source)
{
    if (auto *f = dynamic_cast<Font *>(source)) {
        if (*f == *this)
            return;
        m_charset = f->m_charset;
        m_color = f->m_color;
        m_height = f->m_height;
        m_name = f->m_name;
        m_pitch = f->m_pitch;
        m_style = f->m_style;
        changed();
        return;
    }
    Persistent::assign(source);
}

bool Font::operator==(const Font &o) const
{
    return m_charset == o.m_charset && m_color == o.m_color && m_height == o.m_height && m_name == o.m_name &&
           m_pitch == o.m_pitch && m_style == o.m_style;
}

// ---- Picture ---------------------------------------------------------------------------------

VCL_DEFINE_CLASS_NAMED(Picture, "TPicture")

void Picture::setGraphic(const QString &graphicClass, const QByteArray &graphicData)
{
    m_graphicClass = graphicClass;
    m_graphicData = graphicClass.isEmpty() ? QByteArray() : graphicData;
    onChange(this);
}

void Picture::assign(Persistent *source)
{
    if (!source) {
        clear();
        return;
    }
    if (auto *p = dynamic_cast<Picture *>(source)) {
        setGraphic(p->m_graphicClass, p->m_graphicData);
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
            if (n > s.remaining())
                throw EReadError(QStringLiteral("Invalid stream format"));
            const QString cls = AnsiCodec::current().decode(s.readBytes(n));
            setGraphic(cls, s.readBytes(s.remaining()));
        },
        [this](Stream &s) {
            const QByteArray cls = AnsiCodec::current().encode(m_graphicClass);
            const uint8_t n = uint8_t(qMin<qsizetype>(cls.size(), 255));
            s.writeBuffer(&n, 1);
            s.writeBuffer(cls.constData(), n);
            s.writeBytes(m_graphicData);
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
}

void unitGraphicsFinalize()
{
    for (const char *name : {"TColor", "TFontCharset", "TCursor", "TFontPitch", "TFontStyle", "TFontStyles"})
        if (const TypeInfo *t = TypeRegistry::findType(QString::fromLatin1(name)))
            TypeRegistry::unregisterType(*t);
}

} // namespace vcl
