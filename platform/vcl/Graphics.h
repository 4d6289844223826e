// platform/vcl/Graphics.h
#pragma once
#include "platform/vcl/Event.h"
#include "platform/vcl/Exceptions.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;
class QPicture;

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

// ---- Colours ------------------------------------------------------------------------------------

/// The colour a TColor stands for, as 0x00BBGGRR: system colours (0x80000000 | index) come from the
/// fixed system colour table, palette-relative values lose their flag byte. clNone and clDefault
/// give themselves.
TColor colorToRGB(TColor color);
/// The Qt colour of `color`; clNone is fully transparent.
QColor toQColor(TColor color);
/// The 0x00BBGGRR value of a Qt colour (its alpha is ignored).
TColor fromQColor(const QColor &color);
/// The system colour table: the Windows classic scheme, fixed rather than read from the desktop so
/// that previews and printouts look the same on every machine. Index 0 (scroll bar) to 30 (menu
/// bar); `rgb` is 0x00BBGGRR.
TColor systemColor(int index);
void setSystemColor(int index, TColor rgb);
/// Back to the classic values.
void resetSystemColors();

// ---- Fonts --------------------------------------------------------------------------------------

/// The installed family that stands for a family named in a template ("Arial" gives "Liberation
/// Sans", "宋体" a Noto CJK serif face), compared ignoring case; other names come back unchanged.
/// Metric-compatible faces keep the text widths of layouts made on Windows.
QString mapFontFamily(const QString &family);

/// A font description as templates store it: Charset, Color, Height, Name, Pitch, Style, with
/// Size derived from Height at the font's PixelsPerInch (not stored; the fixed screen resolution
/// unless a printer canvas sets its own). Height is in pixels of that resolution.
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
    /// The resolution Height is measured in. Changing it keeps Height; callers that want to keep
    /// the point size read Size first and set it again.
    int pixelsPerInch() const { return m_pixelsPerInch; }
    void setPixelsPerInch(int ppi);
    /// The Qt font for drawing on a device of `deviceDpi`: the family mapped to an installed one, a
    /// negative Height taken as the em height in device pixels (as a Windows logical font is), a
    /// positive one as the cell height (ascent + descent), no hinting so that text measured at
    /// printer resolution and on a scaled screen keeps its proportions.
    QFont toQFont(int deviceDpi) const;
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
    int m_pixelsPerInch = 96;
};

class Canvas;
class Stream;

/// Bytes that are not the graphic they claim to be, or a file of a kind no graphic reads.
VCL_EXCEPTION(EInvalidGraphic, Exception)

// ---- Graphics -----------------------------------------------------------------------------------

/// A picture's content: a bitmap, a metafile or an icon. Each keeps the bytes it was loaded from
/// and writes them back unchanged until it is modified, so a template saved again carries the same
/// picture bytes.
class Graphic : public Persistent
{
    VCL_CLASS(Graphic, Persistent)
public:
    virtual bool empty() const = 0;
    /// Size in screen pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// The file form (a .bmp, .emf/.wmf or .ico file). Loading reads to the end of `stream` and
    /// raises EInvalidGraphic for bytes that are not this kind of graphic.
    virtual void loadFromStream(Stream &stream) = 0;
    virtual void saveToStream(Stream &stream) const = 0;
    void loadFromFile(const QString &fileName);
    void saveToFile(const QString &fileName) const;
    /// The form stored inside a picture's "Data": bitmaps and metafiles a 32-bit length then the
    /// file, icons the file alone. Lengths are checked against the bytes that remain.
    virtual void readData(Stream &stream);
    virtual void writeData(Stream &stream) const;
    /// A graphic held as a property of its own (a form's icon) is stored as "Data" in that same
    /// form, written only when the graphic is not empty.
    void defineProperties(Filer &filer) override;
    /// Draws the graphic scaled into `target` (device coordinates of `painter`).
    virtual void draw(QPainter &painter, const QRectF &target) const = 0;

    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    NotifyEvent onChange;

protected:
    void changed();
    bool m_transparent = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

/// A raster image (.bmp). Drawing on its canvas marks it modified; until then saveToStream writes
/// the loaded bytes exactly.
class Bitmap : public Graphic
{
    VCL_CLASS(Bitmap, Graphic)
public:
    void destroy() override;
    bool empty() const override;
    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    /// Resizing keeps the top-left part and paints new pixels white.
    void setWidth(int width) { setSize(width, height()); }
    void setHeight(int height) { setSize(width(), height); }
    void setSize(int width, int height);
    /// The canvas that draws on the image, made on first use. A palette or monochrome image is
    /// turned into 32-bit colour first, because Qt cannot paint on those.
    Canvas *canvas();
    /// The pixels, with any pending drawing finished.
    const QImage &image() const;
    void setImage(const QImage &image);
    TPixelFormat pixelFormat() const;
    bool monochrome() const;
    /// The colour that is left out when the bitmap is drawn transparently: the bottom-left pixel.
    TColor transparentColor() const;
    /// True until the image is changed after it was loaded.
    bool hasOriginalBytes() const { return !m_bytes.isEmpty(); }

    void loadFromStream(Stream &stream) override;
    void saveToStream(Stream &stream) const override;
    void readData(Stream &stream) override;
    void writeData(Stream &stream) const override;
    void draw(QPainter &painter, const QRectF &target) const override;
    void assign(Persistent *source) override;

private:
    void imageChanged();
    void loadBytes(const QByteArray &bytes);

    QImage m_image;
    QByteArray m_bytes; // the file as loaded; empty once modified
    std::unique_ptr<Canvas> m_canvas;
};

/// The largest side a metafile's header may give it, in hundredths of a millimetre (10 m);
/// larger frames and bounding boxes are taken as this size.
constexpr int kMaxMetafileHmm = 1000000;

/// A vector picture in Windows metafile form (.emf, or .wmf with or without its placeable
/// header). The bytes are kept as loaded; drawing goes through the installed MetafilePlayer.
///
/// A metafile can instead hold a recording made through a MetafileCanvas: the drawing commands
/// in the pixels of the reference device it was recorded for, played back scaled into any target
/// with vector quality. A recording has no Windows metafile form: saving one raises
/// EInvalidGraphic.
class Metafile : public Graphic
{
    VCL_CLASS(Metafile, Graphic)
public:
    bool empty() const override { return m_bytes.isEmpty() && !m_recording; }
    bool recorded() const { return m_recording != nullptr; }
    /// Takes a recording of `size` pixels on a reference device of `dpiX` × `dpiY` (replaces any
    /// loaded bytes).
    void setRecording(std::shared_ptr<const QPicture> recording, QSize size, int dpiX, int dpiY);
    /// Size in screen pixels, from the header: the EMF frame or the placeable WMF bounding box.
    int width() const override;
    int height() const override;
    /// Size in hundredths of a millimetre, at most kMaxMetafileHmm a side.
    int mmWidth() const { return m_mmWidth; }
    int mmHeight() const { return m_mmHeight; }
    /// True for an EMF, false for a WMF.
    bool enhanced() const { return m_enhanced; }
    const QByteArray &bytes() const { return m_bytes; }

    void loadFromStream(Stream &stream) override;
    void saveToStream(Stream &stream) const override;
    void readData(Stream &stream) override;
    void writeData(Stream &stream) const override;
    void draw(QPainter &painter, const QRectF &target) const override;
    void assign(Persistent *source) override;

private:
    void loadBytes(const QByteArray &bytes);
    void checkStorable() const;
    QByteArray m_bytes;
    std::shared_ptr<const QPicture> m_recording;
    QSize m_recordedSize;
    bool m_enhanced = false;
    int m_mmWidth = 0;
    int m_mmHeight = 0;
};

/// An icon (.ico). The bytes are kept as loaded; the image comes from Qt's ico reader.
class Icon : public Graphic
{
    VCL_CLASS(Icon, Graphic)
public:
    bool empty() const override { return m_bytes.isEmpty(); }
    int width() const override { return m_image.isNull() ? 0 : m_image.width(); }
    int height() const override { return m_image.isNull() ? 0 : m_image.height(); }
    const QImage &image() const { return m_image; }

    void loadFromStream(Stream &stream) override;
    void saveToStream(Stream &stream) const override;
    void draw(QPainter &painter, const QRectF &target) const override;
    void assign(Persistent *source) override;

private:
    void loadBytes(const QByteArray &bytes);
    QByteArray m_bytes;
    QImage m_image;
};

/// One registered graphic format: the file extension, its description for open dialogs and the
/// class that reads it. The picture names the class in its stored data.
struct GraphicFormat
{
    QString extension;
    QString description;
    const ClassInfo *graphicClass;
};
/// The registered formats: bmp, ico, emf, wmf (in that order).
const QList<GraphicFormat> &graphicFormats();
/// The graphic class stored under `className` ("TBitmap"), or null.
const ClassInfo *findGraphicClass(const QString &className);
/// "All (*.bmp;*.ico;*.emf;*.wmf)|...": the filter of the picture open dialog.
QString graphicFilter();

/// Plays metafile records onto a painter. The program installs one player; tests may install
/// their own.
class MetafilePlayer
{
public:
    virtual ~MetafilePlayer() = default;
    /// Draws the metafile `bytes` scaled into `target`. False when the bytes cannot be played (the
    /// caller then draws nothing).
    virtual bool play(const QByteArray &bytes, QPainter &painter, const QRectF &target) = 0;
};
MetafilePlayer &metafilePlayer();
/// Replaces the player; null restores the built-in one.
void setMetafilePlayer(std::unique_ptr<MetafilePlayer> player);

/// A picture as templates store it: the graphic's class name ("TBitmap", "TMetafile", "TIcon")
/// and that graphic's own stored bytes, kept exactly as read so that a template written back
/// carries the same bytes until the picture is changed. The graphic is decoded from the bytes on
/// first use; bytes that do not decode leave the picture without a graphic but are still written
/// back as they were.
class Picture : public Persistent
{
    VCL_CLASS(Picture, Persistent)
public:
    void destroy() override;
    bool isEmpty() const { return m_graphicClass.isEmpty(); }
    const QString &graphicClass() const { return m_graphicClass; }
    /// The graphic's stored bytes (for a bitmap or metafile: a 32-bit length, then the file).
    const QByteArray &graphicData() const;
    void setGraphic(const QString &graphicClass, const QByteArray &graphicData);
    void clear() { setGraphic(QString(), QByteArray()); }

    /// The decoded graphic (owned by the picture), or null when empty or not decodable.
    Graphic *graphic() const;
    /// Takes a copy of `graphic` (null clears).
    void setGraphicObject(const Graphic *graphic);
    int width() const;
    int height() const;
    /// Loads a .bmp, .ico, .emf or .wmf file by its extension; raises EInvalidGraphic for other
    /// extensions and for bytes that are not what the extension says.
    void loadFromFile(const QString &fileName);
    /// Loads whichever of the registered formats the bytes are, told by their first bytes.
    void loadFromStream(Stream &stream);

    /// From a picture, a graphic, or null (clears).
    void assign(Persistent *source) override;
    void defineProperties(Filer &filer) override;
    NotifyEvent onChange;

private:
    void takeGraphic(Graphic *graphic);
    void graphicChanged(Object *sender);

    QString m_graphicClass;
    mutable QByteArray m_graphicData;
    mutable bool m_dataStale = false; // the graphic changed; the bytes are made again on demand
    mutable Graphic *m_graphic = nullptr;
    mutable bool m_decodeTried = false;
};

} // namespace vcl
