// platform/vcl/AnsiCodec.h
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vcl {

/// The one 8-bit code page of the program (GBK / CP936 unless configured otherwise). Stored
/// templates, memo columns read as streams, RTF escapes and fixed-width text export are bytes in
/// this code page; everything inside the program is QString.
class AnsiCodec
{
public:
    /// The codec in force. Starts as "GBK".
    static AnsiCodec &current();
    /// Switches the code page by its ICU/Qt name ("GBK", "windows-1252", ...). Unknown names raise
    /// EConvertError and leave the current code page as it was.
    static void setCurrent(const QString &codePageName);

    QString name() const { return m_name; }
    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;
    /// True when `text` survives encode → decode unchanged. The encoder substitutes silently, so
    /// this is how a stream writer decides to fall back to a wide string.
    bool canEncode(const QString &text) const;
    /// True when `bytes` are code-page text: they decode without a substitution and encode back
    /// to themselves (a binary template's bytes are not).
    bool isText(const QByteArray &bytes) const;
    /// True for a byte that opens a double-byte character (CP936: 0x81..0xFE; single-byte code
    /// pages: never).
    bool isLeadByte(unsigned char byte) const;
    bool isDoubleByte() const { return m_doubleByte; }

private:
    explicit AnsiCodec(const QString &name);
    QByteArray encode(const QString &text, bool &failed) const;
    QString decode(const QByteArray &bytes, bool &failed) const;
    QString m_name;
    bool m_doubleByte = false;
    // Opening a converter is costly and templates decode thousands of short names, so one of each
    // is kept and reset before use. The program converts on its GUI thread only.
    mutable QStringEncoder m_encoder;
    mutable QStringDecoder m_decoder;
};

/// A text file's bytes as the program reads its text files: after a UTF-16 byte order mark (either
/// byte order, as Windows editors save "Unicode") as UTF-16; with a UTF-8 byte order mark, or valid
/// UTF-8 that is no code-page text, as UTF-8; otherwise in the code page. The marks are dropped.
/// Bytes that are no character of that encoding read as U+FFFD; `unreadable`, when given, tells
/// whether there were any, or NUL characters, which no text file holds: the file was not all
/// readable text, and writing the text back would not give its bytes back.
QString decodeTextFile(const QByteArray &bytes, bool *unreadable = nullptr);
/// Text as the program writes its text files: in the code page. Text the code page cannot hold
/// goes out as UTF-8 with a byte order mark instead, so nothing is lost and it reads back whole.
QByteArray encodeTextFile(const QString &text);

/// Bytes in the program's code page, for the places where stored bytes rather than characters
/// count: component streams, export widths, field sizes given in bytes.
class AnsiString
{
public:
    AnsiString() = default;
    explicit AnsiString(const QString &text) : m_bytes(AnsiCodec::current().encode(text)) {}
    static AnsiString fromBytes(QByteArray bytes)
    {
        AnsiString s;
        s.m_bytes = std::move(bytes);
        return s;
    }
    const QByteArray &bytes() const { return m_bytes; }
    qsizetype byteLength() const { return m_bytes.size(); }
    QString toString() const { return AnsiCodec::current().decode(m_bytes); }
    /// The first `byteCount` bytes, backing off one byte when the cut would split a double-byte
    /// character.
    AnsiString leftBytes(qsizetype byteCount) const;

private:
    QByteArray m_bytes;
};

} // namespace vcl
