// platform/vcl/Graphics.h
#pragma once
#include "platform/vcl/Event.h"

#include <QByteArray>
#include <QString>

namespace vcl {

/// A colour as templates store it: 0x00BBGGRR, or a system colour (0x80000000 | index), or one of
/// the two special values. Named values are stored by name (clWhite, clBtnFace).
enum TColor : int32_t {};
/// A character set number as templates store it (GB2312_CHARSET = 134).
enum TFontCharset : int32_t {};
/// A mouse cursor number (crDefault = 0, crHourGlass = -11).
enum TCursor : int32_t {};

constexpr TColor clBlack{0x000000};
constexpr TColor clMaroon{0x000080};
constexpr TColor clGreen{0x008000};
constexpr TColor clOlive{0x008080};
constexpr TColor clNavy{0x800000};
constexpr TColor clPurple{0x800080};
constexpr TColor clTeal{0x808000};
constexpr TColor clGray{0x808080};
constexpr TColor clSilver{0xC0C0C0};
constexpr TColor clRed{0x0000FF};
constexpr TColor clLime{0x00FF00};
constexpr TColor clYellow{0x00FFFF};
constexpr TColor clBlue{0xFF0000};
constexpr TColor clFuchsia{0xFF00FF};
constexpr TColor clAqua{0xFFFF00};
constexpr TColor clWhite{0xFFFFFF};
constexpr TColor clNone{0x1FFFFFFF};
constexpr TColor clDefault{0x20000000};
constexpr TColor clSystemColor{int32_t(0x80000000)};
constexpr TColor clWindow{int32_t(0x80000005)};
constexpr TColor clWindowText{int32_t(0x80000008)};
constexpr TColor clBtnFace{int32_t(0x8000000F)};
constexpr TColor clHighlight{int32_t(0x8000000D)};
constexpr TColor clHighlightText{int32_t(0x8000000E)};

constexpr TFontCharset ANSI_CHARSET{0};
constexpr TFontCharset DEFAULT_CHARSET{1};
constexpr TFontCharset SYMBOL_CHARSET{2};
constexpr TFontCharset GB2312_CHARSET{134};
constexpr TFontCharset CHINESEBIG5_CHARSET{136};
constexpr TFontCharset OEM_CHARSET{255};

constexpr TCursor crDefault{0};
constexpr TCursor crHourGlass{-11};

enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;

/// Identifier tables of the named integers (the stored names).
const IdentMap &colorIdents();
const IdentMap &charsetIdents();
const IdentMap &cursorIdents();

/// (a * b) / c rounded half away from zero, as font height and point size convert.
int mulDiv(int a, int b, int c);

/// A font description as templates store it: Charset, Color, Height, Name, Pitch, Style, with
/// Size derived from Height at the fixed screen resolution (not stored). Drawing comes from the
/// graphics layer, which reads these values.
class Font : public Persistent
{
    VCL_CLASS(Font, Persistent)
public:
    static void describe(ClassBuilder<Font> &b);
    void create() override;

    TFontCharset charset() const { return m_charset; }
    void setCharset(TFontCharset charset);
    TColor color() const { return m_color; }
    void setColor(TColor color);
    /// Negative: character height in screen pixels; positive: cell height.
    int height() const { return m_height; }
    void setHeight(int height);
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    TFontPitch pitch() const { return m_pitch; }
    void setPitch(TFontPitch pitch);
    /// Points: -height × 72 / pixels per inch, rounded.
    int size() const;
    void setSize(int size);
    TFontStyles style() const { return m_style; }
    void setStyle(TFontStyles style);

    void assign(Persistent *source) override;
    bool operator==(const Font &other) const;
    NotifyEvent onChange;

protected:
    void changed();

private:
    TFontCharset m_charset = DEFAULT_CHARSET;
    TColor m_color = clWindowText;
    int m_height = -12;
    QString m_name;
    TFontPitch m_pitch = fpDefault;
    TFontStyles m_style;
};

/// A picture as templates store it: the graphic's class name ("TBitmap", "TMetafile", "TIcon")
/// and that graphic's own stored bytes, kept exactly as read so that a template written back
/// carries the same bytes until the picture is changed. Drawing comes from the graphics layer.
class Picture : public Persistent
{
    VCL_CLASS(Picture, Persistent)
public:
    bool isEmpty() const { return m_graphicClass.isEmpty(); }
    const QString &graphicClass() const { return m_graphicClass; }
    /// The graphic's stored bytes (for a bitmap or metafile: a 32-bit length, then the file).
    const QByteArray &graphicData() const { return m_graphicData; }
    void setGraphic(const QString &graphicClass, const QByteArray &graphicData);
    void clear() { setGraphic(QString(), QByteArray()); }

    void assign(Persistent *source) override;
    void defineProperties(Filer &filer) override;
    NotifyEvent onChange;

private:
    QString m_graphicClass;
    QByteArray m_graphicData;
};

} // namespace vcl
