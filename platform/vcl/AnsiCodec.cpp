// platform/vcl/AnsiCodec.cpp
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Exceptions.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vcl {

namespace {
AnsiCodec *g_current = nullptr;

bool isDoubleByteName(const QString &name)
{
    static const char *const names[] = {"GBK", "CP936", "windows-936", "GB2312", "GB18030", "Big5",
                                        "Shift_JIS", "EUC-KR", "CP949", "CP950", "windows-949"};
    for (const char *n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

AnsiCodec::AnsiCodec(const QString &name)
    : m_name(name), m_doubleByte(isDoubleByteName(name)), m_encoder(name.toLatin1().constData()),
      m_decoder(name.toLatin1().constData())
{
}

namespace {
bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}
bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
} // namespace

AnsiCodec &AnsiCodec::current()
{
    if (!g_current)
        g_current = new AnsiCodec(QStringLiteral("GBK"));
    return *g_current;
}

void AnsiCodec::setCurrent(const QString &codePageName)
{
    QStringEncoder probe(codePageName.toLatin1().constData());
    if (!probe.isValid())
        throw EConvertError(QStringLiteral("Unknown code page \"%1\"").arg(codePageName));
    AnsiCodec *next = new AnsiCodec(codePageName);
    delete g_current;
    g_current = next;
}

// Every code page the program accepts keeps ASCII as it is, so plain ASCII skips the converter.
// A converter keeps an error through resetState, and one that has met an unconvertible character
// would make every later text look unconvertible: it is replaced by a fresh one after an error.
QByteArray AnsiCodec::encode(const QString &text) const
{
    bool failed = false;
    return encode(text, failed);
}

QByteArray AnsiCodec::encode(const QString &text, bool &failed) const
{
    failed = false;
    if (isAscii(text))
        return text.toLatin1();
    m_encoder.resetState();
    QByteArray bytes = m_encoder.encode(text);
    if (m_encoder.hasError()) {
        failed = true;
        m_encoder = QStringEncoder(m_name.toLatin1().constData());
    }
    return bytes;
}

QString AnsiCodec::decode(const QByteArray &bytes) const
{
    bool failed = false;
    return decode(bytes, failed);
}

QString AnsiCodec::decode(const QByteArray &bytes, bool &failed) const
{
    failed = false;
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    m_decoder.resetState();
    QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        failed = true;
        m_decoder = QStringDecoder(m_name.toLatin1().constData());
    }
    return text;
}

bool AnsiCodec::canEncode(const QString &text) const
{
    bool failed = false;
    const QByteArray bytes = encode(text, failed);
    return !failed && decode(bytes) == text;
}

bool AnsiCodec::isText(const QByteArray &bytes) const
{
    bool failed = false;
    const QString text = decode(bytes, failed);
    return !failed && encode(text) == bytes;
}

bool AnsiCodec::isLeadByte(unsigned char byte) const { return m_doubleByte && byte >= 0x81 && byte <= 0xFE; }

namespace {
constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LEBom("\xFF\xFE");
constexpr QByteArrayView kUtf16BEBom("\xFE\xFF");

bool endsInLoneLeadByte(const AnsiCodec &codec, const QByteArray &bytes)
{
    // Only a walk from the start tells lead bytes from trail bytes.
    qsizetype i = 0;
    while (i < bytes.size())
        i += codec.isLeadByte(uchar(bytes[i])) ? 2 : 1;
    return i > bytes.size();
}

// A high surrogate without its low one after it, or a low one without its high one before it.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate())
            return true;
        if (text[i].isHighSurrogate() && (++i >= text.size() || !text[i].isLowSurrogate()))
            return true;
    }
    return false;
}
} // namespace

QString decodeTextFile(const QByteArray &bytes, bool *unreadable)
{
    bool failed = false;
    QString text;
    // A converter of its own for each file: one that has been used keeps what it met before.
    const auto decodeAs = [&](QStringDecoder decoder, qsizetype markSize) {
        text = decoder.decode(bytes.sliced(markSize));
        failed = decoder.hasError();
    };
    const auto flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    const AnsiCodec &codec = AnsiCodec::current();
    const bool utf16LE = bytes.startsWith(kUtf16LEBom);
    if (utf16LE || bytes.startsWith(kUtf16BEBom)) {
        decodeAs(QStringDecoder(utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, flags), 2);
        // Half a character at the end, or half a surrogate pair, is no text either.
        failed = failed || bytes.size() % 2 != 0 || hasLoneSurrogate(text);
    } else if (bytes.startsWith(kUtf8Bom)) {
        decodeAs(QStringDecoder(QStringConverter::Utf8, flags), kUtf8Bom.size());
    } else if (codec.isText(bytes)) {
        text = codec.decode(bytes);
    } else {
        // Bytes the code page cannot read back are UTF-8 when they are valid UTF-8 (a file saved by
        // an editor of this system); anything else gets the code page's best reading.
        decodeAs(QStringDecoder(QStringConverter::Utf8, flags), 0);
        if (failed) {
            decodeAs(QStringDecoder(codec.name().toLatin1().constData(), flags), 0);
            // The converter drops a lead byte at the very end without a mark.
            if (endsInLoneLeadByte(codec, bytes)) {
                text += QChar::ReplacementCharacter;
                failed = true;
            }
        }
    }
    if (unreadable)
        *unreadable = failed || text.contains(QChar(u'\0'));
    return text;
}

QByteArray encodeTextFile(const QString &text)
{
    const AnsiCodec &codec = AnsiCodec::current();
    return codec.canEncode(text) ? codec.encode(text) : kUtf8Bom.toByteArray() + text.toUtf8();
}

AnsiString AnsiString::leftBytes(qsizetype byteCount) const
{
    if (byteCount >= m_bytes.size())
        return *this;
    if (byteCount <= 0)
        return {};
    const AnsiCodec &codec = AnsiCodec::current();
    // Walk from the start: only a forward scan knows whether a byte is a lead or a trail byte.
    qsizetype i = 0;
    while (i < byteCount) {
        const qsizetype width = codec.isLeadByte(uchar(m_bytes[i])) && i + 1 < m_bytes.size() ? 2 : 1;
        if (i + width > byteCount)
            break;
        i += width;
    }
    return fromBytes(m_bytes.left(i));
}

} // namespace vcl
