// platform/vcl/IniFiles.cpp
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/LockFile.h"
#include "platform/vcl/Path.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <cerrno>
#include <optional>
#include <utility>

namespace vcl {

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool containsLineBreak(const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); }

// ---- The file as lines --------------------------------------------------------------------------

// Lines are kept as UTF-8 bytes. In a file without a byte order mark they are the bytes that were
// read, so that a write leaves every line it does not change exactly as it was, even one that is
// not valid UTF-8 (a file copied over from a Windows machine that wrote it in GBK).
using Lines = QList<QByteArray>;

// The program's own language, as every other message the user reads.
[[noreturn]] void refuse(const QString &fileName, const QString &why)
{
    throw EIniFileException(QStringLiteral("无法写入设置文件 \"%1\": %2").arg(fileName, why));
}

/// How a settings file stores its text; a write puts it back the same way, so that a file saved as
/// "Unicode" by a Windows editor does not end up in two encodings.
enum class TextEncoding { Utf8, Utf8WithBom, Utf16LE, Utf16BE };

/// A settings file read for a write.
struct StoredText
{
    Lines lines;
    TextEncoding encoding = TextEncoding::Utf8;
    QString cannotKeep; // why writing it back would change lines the write does not touch
};

const QByteArray kIniUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kIniUtf16LEBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray kIniUtf16BEBom = QByteArrayLiteral("\xFE\xFF");

// Every low surrogate right after a high one, and only there.
bool isValidUtf16(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate())
            return false;
        if (text[i].isHighSurrogate() && (++i >= text.size() || !text[i].isLowSurrogate()))
            return false;
    }
    return true;
}

StoredText decodeText(const QByteArray &bytes)
{
    StoredText out;
    QByteArray utf8;
    if (bytes.startsWith(kIniUtf16LEBom) || bytes.startsWith(kIniUtf16BEBom)) {
        const bool bigEndian = bytes.startsWith(kIniUtf16BEBom);
        out.encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
        // The mark is taken off here, so a second one would be text and stay.
        QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                               QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder.decode(bytes.sliced(2));
        if (bytes.size() % 2 != 0 || !isValidUtf16(text))
            out.cannotKeep = QStringLiteral("它标为 UTF-16, 却不是有效的 UTF-16 文本.");
        utf8 = text.toUtf8();
    } else if (bytes.startsWith(kIniUtf8Bom)) {
        out.encoding = TextEncoding::Utf8WithBom;
        utf8 = bytes.sliced(3);
    } else {
        utf8 = bytes;
    }
    // No text line holds a NUL. A file that does is in an encoding this reader does not know (UTF-16
    // without its byte order mark, UTF-32), and lines added in UTF-8 would make it unreadable for
    // whoever wrote it.
    if (out.cannotKeep.isEmpty() && utf8.contains('\0'))
        out.cannotKeep = QStringLiteral("它含有 NUL 字符, 既不是 UTF-8 文本, 也不是带字节顺序标记的 UTF-16 文本.");
    out.lines = utf8.split('\n');
    if (!out.lines.isEmpty() && out.lines.back().isEmpty())
        out.lines.removeLast(); // the line end of the last line opens no new line
    for (QByteArray &line : out.lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return out;
}

QByteArray encodeText(const Lines &lines, TextEncoding encoding)
{
    QByteArray utf8;
    for (const QByteArray &line : lines) {
        utf8 += line;
        utf8 += "\r\n";
    }
    switch (encoding) {
    case TextEncoding::Utf8:
        return utf8;
    case TextEncoding::Utf8WithBom:
        return kIniUtf8Bom + utf8;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        // Every line of such a file is valid UTF-8: read ones were made from valid UTF-16, new ones
        // from text.
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        return (bigEndian ? kIniUtf16BEBom : kIniUtf16LEBom) + QByteArray(encoder.encode(QString::fromUtf8(utf8)));
    }
    }
    Q_UNREACHABLE();
}

enum class FileState { Read, Missing, Unreadable };

FileState readWholeFile(const QString &fileName, QByteArray &bytes, QString &error)
{
    // Opening fails alike for a file that is not there and for one we may not read (or a folder of
    // that name); only the first means there are no settings yet. A file put back in the moment
    // between the two looks is opened again rather than taken for one we may not read.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
            if (file.error() == QFileDevice::NoError)
                return FileState::Read;
        }
        error = file.errorString();
        if (!QFileInfo::exists(fileName))
            return FileState::Missing;
    }
    return FileState::Unreadable;
}

/// The lines of a settings file for reading: a file that is missing or cannot be read gives none,
/// so every read falls back to its default.
Lines readLines(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (readWholeFile(fileName, bytes, error) != FileState::Read)
        return {};
    return decodeText(bytes).lines;
}

/// A settings file for one read-modify-write, under its WriteLock.
StoredText loadForWriting(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    FileState state = readWholeFile(fileName, bytes, error);
    // Taking a file that only looks missing for an empty one would write a file holding nothing but
    // the new value. A program that saves by removing the old file first (an editor, a sync tool, an
    // older version of this one) leaves it missing for a moment: look again a few times before
    // believing it. The pauses are only paid when there really are no settings yet.
    for (int pauseMs = 10; state == FileState::Missing && pauseMs <= 80; pauseMs *= 2) {
        QThread::msleep(pauseMs);
        state = readWholeFile(fileName, bytes, error);
    }
    switch (state) {
    case FileState::Missing:
        return {};
    case FileState::Unreadable:
        // Replacing a file we could not read would throw away every value in it.
        refuse(fileName, QStringLiteral("无法读取它 (%1).").arg(error));
    case FileState::Read:
        break;
    }
    return decodeText(bytes);
}

/// Replaces the file with `text`, in the encoding it was read in.
void saveText(const QString &fileName, const StoredText &text)
{
    const QByteArray bytes = encodeText(text.lines, text.encoding);
    // Through a temporary file renamed over the old one: a full disk or a crash halfway leaves the
    // previous settings whole instead of a cut-off file, and a reader never sees a half-written one.
    QSaveFile file(fileName);
    if (!writeWhole(file, bytes))
        refuse(fileName, fileErrorText(file, bytes.size()) + u'.');
}

/// Whether `name` is the one a writer of the file named `fileName` gives its temporary file where
/// the file system has no unnamed files (a network share): the file's name, a dot and six random
/// letters ("Folnex.ini.aBcDeF"), as QSaveFile makes it.
bool isTemporaryNameOf(const QString &name, const QString &fileName)
{
    constexpr qsizetype kRandom = 6;
    if (name.size() != fileName.size() + 1 + kRandom || !name.startsWith(fileName) || name[fileName.size()] != u'.')
        return false;
    for (qsizetype i = name.size() - kRandom; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return false;
    }
    return true;
}

/// Removes what a writer of the settings file that ended while it held the lock (killed between
/// making its temporary file and putting it in the file's place) left beside it: the regular files
/// of the temporary name written since that writer made its lock file, `since` (LockFile::
/// leftBehindSince). Those are its own: a writer makes its temporary file only while it holds the
/// lock, and the lock is this process's now, so no live writer is writing one of them. A file of
/// that name from before, a backup the user made, stays.
void removeLeftTemporaries(const QString &fileName, qint64 since)
{
    if (since < 0)
        return;
    const QFileInfo info(fileName);
    const QDir folder = info.dir();
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        if (isTemporaryNameOf(entry.fileName(), info.fileName()) &&
            entry.lastModified().toMSecsSinceEpoch() >= since / 1000000)
            QFile::remove(entry.filePath());
}

int g_lockWaitMs = CustomIniFile::kDefaultLockWaitMs;

/// Keeps every other writer of one settings file out while this process reads, changes and
/// replaces it: two designers, or a designer and a tool, each writing their own values would
/// otherwise both start from the same old file and the later one would drop the other's value.
///
/// The lock is the file "<settings file>.lock" beside it (a LockFile). Writers queue for it behind
/// a second lock, "<settings file>.queue.lock", held only while waiting: a program writing many
/// values in a row gives the lock back after each, and if it could take it again at once, past the
/// queue, it would do so every time while the others waited until they gave up. Either lock left
/// behind by a process that has ended (a crash, a kill at any moment) is taken over at once, so a
/// killed designer costs the next one no wait; one from another machine sharing the folder after
/// LockFile::kStaleMs. The temporary file such a writer left beside the settings file goes then
/// too (removeLeftTemporaries).
class WriteLock
{
public:
    explicit WriteLock(const QString &fileName)
        : m_lock(fileName + QStringLiteral(".lock")), m_queue(fileName + QStringLiteral(".queue.lock"))
    {
        // Alone, a writer takes the lock straight away; with others about, it queues.
        if (!QFileInfo::exists(m_queue.fileName())) {
            if (m_lock.tryLock()) {
                removeLeftTemporaries(fileName, m_lock.leftBehindSince());
                return;
            }
            if (m_lock.error() != LockFile::HeldError)
                cannotTake(fileName, m_lock);
        }
        const QDeadlineTimer deadline(g_lockWaitMs);
        const bool queued = take(m_queue, deadline);
        if (queued && take(m_lock, deadline)) {
            m_queue.unlock();
            removeLeftTemporaries(fileName, m_lock.leftBehindSince());
            return;
        }
        LockFile &failed = queued ? m_lock : m_queue;
        if (failed.error() != LockFile::HeldError)
            cannotTake(fileName, failed);
        // The program to name is the one writing: not one waiting before us, and never this one,
        // which holds the queue while it waits.
        LockFile::Owner owner;
        const bool known = m_lock.owner(owner) || (!queued && m_queue.owner(owner));
        refuse(fileName, QStringLiteral("另一个程序 (%1) 锁定它已超过 %2 毫秒. 如果没有别的程序在使用这些设置, 请删除 \"%3\".")
                             .arg(known ? QStringLiteral("%1, 进程 %2, 计算机 %3").arg(owner.program).arg(owner.pid).arg(owner.host)
                                        : QStringLiteral("未知"))
                             .arg(g_lockWaitMs)
                             .arg(QDir::toNativeSeparators(m_lock.fileName())));
    }

private:
    [[noreturn]] static void cannotTake(const QString &fileName, const LockFile &lock)
    {
        const QString name = QDir::toNativeSeparators(lock.fileName());
        if (lock.error() == LockFile::CannotMakeError)
            refuse(fileName, QStringLiteral("%1, 无法创建它的锁文件 \"%2\".").arg(fileErrorText(lock.systemError()), name));
        // Nothing of ours lies there, so no program is named: the user is told what was found.
        QString found;
        switch (lock.found()) {
        case LockFile::Found::Folder: found = QStringLiteral("是一个文件夹"); break;
        case LockFile::Found::Pipe: found = QStringLiteral("是一个命名管道 (FIFO)"); break;
        case LockFile::Found::Special: found = QStringLiteral("是一个设备或套接字"); break;
        case LockFile::Found::BrokenLink: found = QStringLiteral("是一个断开的链接, 它指向的文件不存在"); break;
        case LockFile::Found::LinkLoop: found = QStringLiteral("是一个循环的链接, 最终指回它自己"); break;
        case LockFile::Found::Link: found = QStringLiteral("是一个链接"); break;
        case LockFile::Found::Unreadable:
        case LockFile::Found::Nothing:
            refuse(fileName, QStringLiteral("它的锁文件 \"%1\" 无法读取 (%2). 请删除它.").arg(name, fileErrorText(lock.systemError())));
        }
        refuse(fileName, QStringLiteral("它的锁文件 \"%1\" %2, 不是锁文件. 请删除它.").arg(name, found));
    }

    // Tries every few milliseconds, so that a waiter does not sleep through the moments the lock
    // is free.
    static bool take(LockFile &lock, const QDeadlineTimer &deadline)
    {
        for (;;) {
            if (lock.tryLock())
                return true;
            if (lock.error() != LockFile::HeldError || deadline.hasExpired())
                return false;
            QThread::msleep(QRandomGenerator::global()->bounded(1, 6));
        }
    }

    LockFile m_lock;
    LockFile m_queue;
};

// ---- Number text ----------------------------------------------------------------------------------

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Integer text as the classic StrToInt reads it: optional sign, then decimal digits or "$" / "0x"
// and hexadecimal ones. Decimal must fit in 32 signed bits; hexadecimal may use all 32 bits, so
// "$FFFFFFFF" is -1 as the original wrote it.
bool textToInt(const QString &text, int &value)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < t.size() && t[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size())
        return false;
    quint64 magnitude = 0;
    for (; i < t.size(); ++i) {
        const int d = digitValue(t[i], base);
        if (d < 0)
            return false;
        magnitude = magnitude * base + d;
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    quint32 bits;
    if (base == 10) {
        if (magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull))
            return false;
        bits = quint32(magnitude);
    } else {
        bits = quint32(magnitude);
    }
    if (negative)
        bits = 0u - bits;
    value = qint32(bits);
    return true;
}

// ---- Profile lines ----------------------------------------------------------------------------------

struct IniLine
{
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name;  // section or key, blanks cut, case as stored
    QString value; // blanks cut, quotes still on
};

IniLine parseIniLine(const QByteArray &raw)
{
    IniLine line;
    const QString t = QString::fromUtf8(raw).trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return line;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            line.kind = IniLine::Section;
            line.name = t.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return line;
    line.name = t.left(eq).trimmed();
    if (line.name.isEmpty())
        return line;
    line.kind = IniLine::Key;
    line.value = t.mid(eq + 1).trimmed();
    return line;
}

bool isQuoteChar(QChar c) { return c == u'"' || c == u'\''; }
bool isQuoted(const QString &v) { return v.size() >= 2 && isQuoteChar(v.front()) && v.back() == v.front(); }

// The profile functions hand out at most this many characters of a value.
constexpr qsizetype kMaxValueLength = 2047;

QString storedValueToText(QString v)
{
    if (isQuoted(v))
        v = v.mid(1, v.size() - 2);
    if (v.size() > kMaxValueLength) {
        qsizetype keep = kMaxValueLength;
        if (v[keep - 1].isHighSurrogate())
            --keep; // never leave half a character behind
        v.truncate(keep);
    }
    return v;
}

// The inverse of storedValueToText for values that reading would change: blanks at the ends would
// be cut and a value in quotes would lose them, so such values go into one more pair of quotes.
QString textToStoredValue(const QString &v)
{
    if (v != v.trimmed() || isQuoted(v))
        return u'"' + v + u'"';
    return v;
}

/// A profile file parsed for one operation. Sections of the same name count as one, in file order.
struct IniDocument
{
    Lines raw;
    QList<IniLine> lines;

    explicit IniDocument(Lines rawLines) : raw(std::move(rawLines))
    {
        lines.reserve(raw.size());
        for (const QByteArray &r : raw)
            lines += parseIniLine(r);
    }

    /// [header, end) of every block headed by `section`; `end` is the next header or the file end.
    QList<std::pair<qsizetype, qsizetype>> blocks(const QString &section) const
    {
        QList<std::pair<qsizetype, qsizetype>> out;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != IniLine::Section || !sameName(lines[i].name, section))
                continue;
            qsizetype end = i + 1;
            while (end < lines.size() && lines[end].kind != IniLine::Section)
                ++end;
            out += {i, end};
            i = end - 1;
        }
        return out;
    }

    /// The lines of the keys in `section`, each name once (its first line), in file order.
    QList<qsizetype> keyLines(const QString &section) const
    {
        QList<qsizetype> out;
        QStringList seen;
        for (const auto &[header, end] : blocks(section))
            for (qsizetype i = header + 1; i < end; ++i)
                if (lines[i].kind == IniLine::Key && !seen.contains(lines[i].name, Qt::CaseInsensitive)) {
                    seen += lines[i].name;
                    out += i;
                }
        return out;
    }

    qsizetype findKey(const QString &section, const QString &key) const
    {
        for (const auto &[header, end] : blocks(section))
            for (qsizetype i = header + 1; i < end; ++i)
                if (lines[i].kind == IniLine::Key && sameName(lines[i].name, key))
                    return i;
        return -1;
    }

    bool isBlankOrComment(qsizetype i) const
    {
        const QByteArray t = raw[i].trimmed();
        return t.isEmpty() || t.startsWith(';');
    }

    /// Where the lines of the block [header, end) stop. Blank lines and comments between a section's
    /// last line and the next header set off and introduce the next section, so they are not part
    /// of it; at the end of the file only the blank lines are left out.
    qsizetype bodyEnd(qsizetype header, qsizetype end) const
    {
        qsizetype at = end;
        if (end < raw.size()) {
            while (at > header + 1 && isBlankOrComment(at - 1))
                --at;
        } else {
            while (at > header + 1 && raw[at - 1].trimmed().isEmpty())
                --at;
        }
        return at;
    }

    void removeLines(qsizetype from, qsizetype count)
    {
        raw.remove(from, count);
        lines.remove(from, count);
    }
};

// ---- Registry file ---------------------------------------------------------------------------------

// The first line of a registry export; kept so that the file can be read by registry tools.
constexpr char kRegistryHeader[] = "Windows Registry Editor Version 5.00";

// "a\\b\" → "a\b": key paths compare equal however their separators were typed.
QString cleanKeyPath(const QString &path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

QString escapeRegText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// Reads a quoted name or string starting at `pos` (on the opening quote); moves `pos` past the
// closing quote. False when the closing quote is missing.
bool readRegQuoted(const QString &t, qsizetype &pos, QString &out)
{
    out.clear();
    for (qsizetype i = pos + 1; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\\' && i + 1 < t.size()) {
            out += t[++i];
        } else if (c == u'"') {
            pos = i + 1;
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

// Text that cannot stand between quotes on one line of the file (line breaks, other control
// characters, a half surrogate pair) is stored as registry string data in hexadecimal.
bool needsHexString(const QString &text)
{
    if (!QStringView(text).isValidUtf16())
        return true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

QString hexStringData(const QString &text)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    bytes += QByteArray(2, '\0'); // the string's terminating zero, as the registry stores it
    return QStringLiteral("hex(1):") + QString::fromLatin1(bytes.toHex(','));
}

bool parseHexStringData(const QString &data, QString &out)
{
    QByteArray bytes;
    for (const QString &part : data.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint b = part.trimmed().toUInt(&ok, 16);
        if (!ok || b > 0xFF)
            return false;
        bytes += char(b);
    }
    if (bytes.size() % 2 != 0)
        return false;
    out.clear();
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        out += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    if (out.endsWith(QChar(u'\0')))
        out.chop(1);
    return true;
}

struct RegValue
{
    enum Type { String, Dword, Unsupported };
    QString name; // "" for the key's default value ("@")
    Type type = Unsupported;
    QString text;
    quint32 dword = 0;
    qsizetype first = 0; // its lines in the file, continuation lines included
    qsizetype count = 1;
};

struct RegBlock
{
    QString path;          // e.g. HKEY_CURRENT_USER\Folnex\Grid Options
    qsizetype header = 0;  // line of "[path]"
    qsizetype end = 0;     // next header or the file end
    QList<RegValue> values;
};

/// The registry file parsed for one operation.
struct RegDocument
{
    Lines raw;
    QList<RegBlock> blocks;

    explicit RegDocument(Lines rawLines) : raw(std::move(rawLines)) { parse(); }

    void parse()
    {
        blocks.clear();
        for (qsizetype i = 0; i < raw.size();) {
            const QString t = QString::fromUtf8(raw[i]).trimmed();
            if (t.startsWith(u'[') && t.endsWith(u']')) {
                if (!blocks.isEmpty())
                    blocks.back().end = i;
                RegBlock block;
                block.path = t.mid(1, t.size() - 2); // "[-...]" removal blocks then never match a key
                block.header = i;
                block.end = raw.size();
                blocks += block;
                ++i;
                continue;
            }
            // A value's data may go on over lines ending in '\'.
            const bool valueLine = t.startsWith(u'"') || t.startsWith(u'@');
            qsizetype count = 1;
            QString whole = t;
            while (valueLine && whole.endsWith(u'\\') && i + count < raw.size()
                   && !raw[i + count].trimmed().startsWith('[')) {
                whole.chop(1);
                whole += QString::fromUtf8(raw[i + count]).trimmed();
                ++count;
            }
            if (!blocks.isEmpty()) {
                RegValue v;
                if (parseValue(whole, v)) {
                    v.first = i;
                    v.count = count;
                    blocks.back().values += v;
                }
            }
            i += count;
        }
    }

    static bool parseValue(const QString &t, RegValue &v)
    {
        qsizetype pos = 0;
        if (t.startsWith(u'@')) {
            pos = 1;
        } else if (!t.startsWith(u'"') || !readRegQuoted(t, pos, v.name)) {
            return false;
        }
        const QString rest = t.mid(pos).trimmed();
        if (!rest.startsWith(u'='))
            return false;
        const QString data = rest.mid(1).trimmed();
        if (data == u"-")
            return false; // a removal mark: the value is not there
        v.type = RegValue::Unsupported;
        if (data.startsWith(u'"')) {
            qsizetype p = 0;
            if (readRegQuoted(data, p, v.text))
                v.type = RegValue::String;
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const QString hex = data.mid(6).trimmed();
            v.dword = hex.toUInt(&ok, 16);
            if (ok && hex.size() <= 8)
                v.type = RegValue::Dword;
        } else if (data.startsWith(QLatin1String("hex(1):"), Qt::CaseInsensitive)) {
            if (parseHexStringData(data.mid(7), v.text))
                v.type = RegValue::String;
        }
        return true;
    }

    QList<const RegBlock *> blocksOf(const QString &path) const
    {
        QList<const RegBlock *> out;
        for (const RegBlock &b : blocks)
            if (sameName(b.path, path))
                out += &b;
        return out;
    }

    const RegValue *findValue(const QString &path, const QString &name) const
    {
        for (const RegBlock *b : blocksOf(path))
            for (const RegValue &v : b->values)
                if (sameName(v.name, name))
                    return &v;
        return nullptr;
    }

    /// Each name once (its first occurrence), in file order.
    QList<const RegValue *> values(const QString &path) const
    {
        QList<const RegValue *> out;
        QStringList seen;
        for (const RegBlock *b : blocksOf(path))
            for (const RegValue &v : b->values)
                if (!seen.contains(v.name, Qt::CaseInsensitive)) {
                    seen += v.name;
                    out += &v;
                }
        return out;
    }
};

QString regValueText(const RegValue &v)
{
    switch (v.type) {
    case RegValue::String: return v.text;
    case RegValue::Dword: return QString::number(qint32(v.dword));
    case RegValue::Unsupported: break;
    }
    return QString();
}

using LineChange = std::function<bool(Lines &)>;

/// `change`, which works on the file parsed as a `Document`, as a change of the file's lines. The
/// document is parsed afresh for each change: a change edits its raw lines only.
template <typename Document, typename Change>
LineChange documentChange(Change change)
{
    return [change = std::move(change)](Lines &raw) {
        Document doc(std::move(raw));
        const bool changed = change(doc);
        raw = std::move(doc.raw);
        return changed;
    };
}

/// `lines` with every change made; true when any of them changed something.
bool applyChanges(Lines &lines, const QList<LineChange> &changes)
{
    bool changed = false;
    for (const LineChange &change : changes)
        changed = change(lines) || changed;
    return changed;
}

/// One read-modify-write of a settings file under its lock: `changes` are made in their order to
/// the file as it is now, and the file is replaced, in the encoding it had, only when its lines
/// came out different.
void rewrite(const QString &fileName, const QList<LineChange> &changes)
{
    const QFileInfo info(fileName);
    // What its owner protected is not written, lock file included, whoever runs the program; a
    // batch that would leave it as it is asks for nothing, so it is no error.
    const bool fileReadOnly = Path::isMarkedReadOnly(fileName);
    if (fileReadOnly || Path::isMarkedReadOnly(info.absolutePath())) {
        QByteArray bytes;
        QString error;
        const FileState state = readWholeFile(fileName, bytes, error);
        Lines lines = state == FileState::Read ? decodeText(bytes).lines : Lines{};
        const Lines before = lines;
        // A file this program may not even read may hold what the changes would change.
        if (state != FileState::Unreadable && (!applyChanges(lines, changes) || lines == before))
            return;
        // A read-only file system marks nothing: the user is told that cause, as by every write.
        if (Path::isOnReadOnlyFileSystem(fileName))
            refuse(fileName, fileErrorText(EROFS) + u'.');
        refuse(fileName, fileReadOnly ? QStringLiteral("该文件被标记为只读.")
                                      : QStringLiteral("它所在的文件夹 \"%1\" 被标记为只读.")
                                            .arg(QDir::toNativeSeparators(info.absolutePath())));
    }
    StoredText text;
    // Without its folder there is no file to change and nowhere to put the lock; a value to add
    // still reaches saveText, which says why it cannot be stored.
    std::optional<WriteLock> lock;
    if (info.dir().exists()) {
        lock.emplace(fileName);
        text = loadForWriting(fileName);
    }
    // Refused even when nothing would change, so that a file this program cannot keep says so
    // at the first write, not at some later one.
    if (!text.cannotKeep.isEmpty())
        refuse(fileName, text.cannotKeep);
    Lines lines = text.lines;
    if (!applyChanges(lines, changes) || lines == text.lines)
        return;
    text.lines = std::move(lines);
    saveText(fileName, text);
}

} // namespace

// ---- CustomIniFile ---------------------------------------------------------------------------------

CustomIniFile::CustomIniFile(QString fileName) : m_fileName(std::move(fileName)) {}
CustomIniFile::~CustomIniFile() = default;

int CustomIniFile::readInteger(const QString &section, const QString &ident, int defaultValue) const
{
    int value = 0;
    return textToInt(readString(section, ident, QString()), value) ? value : defaultValue;
}

void CustomIniFile::writeInteger(const QString &section, const QString &ident, int value)
{
    writeString(section, ident, QString::number(value));
}

bool CustomIniFile::readBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return readInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void CustomIniFile::writeBool(const QString &section, const QString &ident, bool value)
{
    writeInteger(section, ident, value ? 1 : 0);
}

double CustomIniFile::readFloat(const QString &section, const QString &ident, double defaultValue) const
{
    long double value = 0;
    return localeStrToFloat(readString(section, ident, QString()), value) ? double(value) : defaultValue;
}

void CustomIniFile::writeFloat(const QString &section, const QString &ident, double value)
{
    writeString(section, ident, floatToLocaleStr(value));
}

QDate CustomIniFile::readDate(const QString &section, const QString &ident, const QDate &defaultValue) const
{
    QDate value;
    return strToDate(readString(section, ident, QString()), value) ? value : defaultValue;
}

void CustomIniFile::writeDate(const QString &section, const QString &ident, const QDate &value)
{
    writeString(section, ident, dateToStr(value));
}

QDateTime CustomIniFile::readDateTime(const QString &section, const QString &ident,
                                      const QDateTime &defaultValue) const
{
    QDateTime value;
    return strToDateTime(readString(section, ident, QString()), value) ? value : defaultValue;
}

void CustomIniFile::writeDateTime(const QString &section, const QString &ident, const QDateTime &value)
{
    writeString(section, ident, dateTimeToStr(value));
}

QTime CustomIniFile::readTime(const QString &section, const QString &ident, const QTime &defaultValue) const
{
    QTime value;
    return strToTime(readString(section, ident, QString()), value) ? value : defaultValue;
}

void CustomIniFile::writeTime(const QString &section, const QString &ident, const QTime &value)
{
    writeString(section, ident, timeToStr(value));
}

bool CustomIniFile::sectionExists(const QString &section) const
{
    return readSections().contains(section.trimmed(), Qt::CaseInsensitive);
}

bool CustomIniFile::valueExists(const QString &section, const QString &ident) const
{
    return readSection(section).contains(ident.trimmed(), Qt::CaseInsensitive);
}

void CustomIniFile::beginUpdate() { m_holding = true; }

void CustomIniFile::updateFile()
{
    // Nothing stays held, whatever happens: a batch is stored whole or not at all.
    const QList<LineChange> held = std::exchange(m_held, {});
    m_holding = false;
    if (!held.isEmpty())
        rewrite(fileName(), held);
}

void CustomIniFile::changeLines(LineChange change)
{
    if (m_holding)
        m_held += std::move(change);
    else
        rewrite(fileName(), {std::move(change)});
}

QList<QByteArray> CustomIniFile::currentLines() const
{
    Lines lines = readLines(fileName());
    applyChanges(lines, m_held);
    return lines;
}

int CustomIniFile::lockWaitMs() { return g_lockWaitMs; }

void CustomIniFile::setLockWaitMs(int ms) { g_lockWaitMs = ms < 0 ? kDefaultLockWaitMs : ms; }

// ---- IniFile -----------------------------------------------------------------------------------------

QString resolveIniFileName(const QString &name)
{
    const QString marker = QStringLiteral("($WINSYS)");
    QString resolved = name.trimmed();
    for (qsizetype at = resolved.indexOf(marker, 0, Qt::CaseInsensitive); at >= 0;
         at = resolved.indexOf(marker, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + marker.size();
        if (after >= resolved.size() || (resolved[after] != u'\\' && resolved[after] != u'/'))
            continue;
        resolved.remove(at, marker.size() + 1);
        // At the start the marker is the Windows folder itself, so what follows lives in ours, even
        // when it names a subfolder.
        if (at == 0)
            return Path::normalize(configFolder() + resolved);
        break;
    }
    if (!Path::hasFolder(resolved))
        return configFolder() + resolved;
    return Path::normalize(resolved);
}

IniFile::IniFile(const QString &fileName) : CustomIniFile(resolveIniFileName(fileName)) {}

QString IniFile::readString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const IniDocument doc(currentLines());
    const qsizetype i = doc.findKey(section.trimmed(), ident.trimmed());
    return i < 0 ? defaultValue : storedValueToText(doc.lines[i].value);
}

void IniFile::writeString(const QString &section, const QString &ident, const QString &value)
{
    const QString sectionName = section.trimmed();
    const QString key = ident.trimmed();
    // Each of these would come back as something else, or break the lines after it.
    if (containsLineBreak(sectionName) || sectionName.contains(u']'))
        refuse(fileName(), QStringLiteral("节名 \"%1\" 无法保存.").arg(section));
    if (key.isEmpty() || containsLineBreak(key) || key.contains(u'=') || key.startsWith(u'[') || key.startsWith(u';'))
        refuse(fileName(), QStringLiteral("键名 \"%1\" 无法保存.").arg(ident));
    if (containsLineBreak(value))
        refuse(fileName(), QStringLiteral("\"%1\" 的值含有换行符.").arg(ident));

    changeLines(documentChange<IniDocument>([=](IniDocument &doc) {
        const qsizetype existing = doc.findKey(sectionName, key);
        if (existing >= 0) {
            // The key keeps the case it was stored with.
            doc.raw[existing] = (doc.lines[existing].name + u'=' + textToStoredValue(value)).toUtf8();
        } else {
            const QByteArray line = (key + u'=' + textToStoredValue(value)).toUtf8();
            const auto blocks = doc.blocks(sectionName);
            if (!blocks.isEmpty()) {
                const auto [header, end] = blocks.front();
                doc.raw.insert(doc.bodyEnd(header, end), line);
            } else {
                if (!doc.raw.isEmpty() && !doc.raw.back().trimmed().isEmpty())
                    doc.raw += QByteArray();
                doc.raw += (u'[' + sectionName + u']').toUtf8();
                doc.raw += line;
            }
        }
        return true;
    }));
}

QStringList IniFile::readSection(const QString &section) const
{
    const IniDocument doc(currentLines());
    QStringList keys;
    for (const qsizetype i : doc.keyLines(section.trimmed()))
        keys += doc.lines[i].name;
    return keys;
}

QStringList IniFile::readSections() const
{
    const IniDocument doc(currentLines());
    QStringList sections;
    for (const IniLine &line : doc.lines)
        if (line.kind == IniLine::Section && !sections.contains(line.name, Qt::CaseInsensitive))
            sections += line.name;
    return sections;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    const IniDocument doc(currentLines());
    QStringList values;
    for (const qsizetype i : doc.keyLines(section.trimmed()))
        values += doc.lines[i].name + u'=' + storedValueToText(doc.lines[i].value);
    return values;
}

void IniFile::eraseSection(const QString &section)
{
    changeLines(documentChange<IniDocument>([=](IniDocument &doc) {
        const auto blocks = doc.blocks(section.trimmed());
        if (blocks.isEmpty())
            return false;
        for (auto it = blocks.crbegin(); it != blocks.crend(); ++it) {
            // The comments that introduce the next section stay; the blank lines before them go.
            qsizetype end = it->second;
            for (qsizetype i = doc.bodyEnd(it->first, end); i < end; ++i)
                if (doc.raw[i].trimmed().startsWith(';')) {
                    end = i;
                    break;
                }
            doc.removeLines(it->first, end - it->first);
        }
        return true;
    }));
}

void IniFile::deleteKey(const QString &section, const QString &ident)
{
    changeLines(documentChange<IniDocument>([=](IniDocument &doc) {
        bool removed = false;
        // Every line of the key goes: removing only the first would bring a repeated one to light.
        for (qsizetype i; (i = doc.findKey(section.trimmed(), ident.trimmed())) >= 0; removed = true)
            doc.removeLines(i, 1);
        return removed;
    }));
}

// ---- RegistryIniFile -----------------------------------------------------------------------------------

namespace {
QString sectionPath(const QString &key, const QString &section)
{
    QStringList parts{QStringLiteral("HKEY_CURRENT_USER")};
    for (const QString &part : {key, cleanKeyPath(section)})
        if (!part.isEmpty())
            parts += part;
    return parts.join(u'\\');
}

QByteArray regValueLine(const QString &name, const QString &data)
{
    return ((name.isEmpty() ? QStringLiteral("@") : escapeRegText(name)) + u'=' + data).toUtf8();
}

void checkRegNames(const QString &fileName, const QString &section, const QString &ident)
{
    if (containsLineBreak(section) || section.contains(u']'))
        refuse(fileName, QStringLiteral("项名 \"%1\" 无法保存.").arg(section));
    if (containsLineBreak(ident))
        refuse(fileName, QStringLiteral("值名 \"%1\" 无法保存.").arg(ident));
}

/// Sets one value in the file: its lines are replaced where it stands, or it is added to its key,
/// which is made when missing. Everything else in the file stays as it was.
LineChange regValueChange(const QString &path, const QString &name, const QString &data)
{
    return documentChange<RegDocument>([=](RegDocument &doc) {
        const QByteArray line = regValueLine(name, data);
        if (const RegValue *v = doc.findValue(path, name)) {
            // The value keeps the case of its stored name.
            const qsizetype first = v->first;
            doc.raw.remove(first, v->count);
            doc.raw.insert(first, regValueLine(v->name, data));
        } else if (const auto blocks = doc.blocksOf(path); !blocks.isEmpty()) {
            const RegBlock *b = blocks.front();
            qsizetype at = b->end;
            while (at > b->header + 1 && doc.raw[at - 1].trimmed().isEmpty())
                --at;
            doc.raw.insert(at, line);
        } else {
            if (doc.raw.isEmpty())
                doc.raw += kRegistryHeader;
            if (!doc.raw.back().trimmed().isEmpty())
                doc.raw += QByteArray();
            doc.raw += (u'[' + path + u']').toUtf8();
            doc.raw += line;
        }
        return true;
    });
}
} // namespace

RegistryIniFile::RegistryIniFile(const QString &key)
    : CustomIniFile(configFolder() + QStringLiteral("registry.reg")), m_key(cleanKeyPath(key))
{
}

QString RegistryIniFile::readString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const RegDocument doc(currentLines());
    const RegValue *v = doc.findValue(sectionPath(m_key, section), ident);
    return v && v->type != RegValue::Unsupported ? regValueText(*v) : defaultValue;
}

void RegistryIniFile::writeString(const QString &section, const QString &ident, const QString &value)
{
    checkRegNames(fileName(), section, ident);
    changeLines(regValueChange(sectionPath(m_key, section), ident,
                               needsHexString(value) ? hexStringData(value) : escapeRegText(value)));
}

int RegistryIniFile::readInteger(const QString &section, const QString &ident, int defaultValue) const
{
    const RegDocument doc(currentLines());
    const RegValue *v = doc.findValue(sectionPath(m_key, section), ident);
    if (!v)
        return defaultValue;
    if (v->type == RegValue::Dword)
        return qint32(v->dword);
    int value = 0;
    return v->type == RegValue::String && textToInt(v->text, value) ? value : defaultValue;
}

void RegistryIniFile::writeInteger(const QString &section, const QString &ident, int value)
{
    checkRegNames(fileName(), section, ident);
    changeLines(regValueChange(sectionPath(m_key, section), ident,
                               QStringLiteral("dword:%1").arg(quint32(value), 8, 16, QLatin1Char('0'))));
}

bool RegistryIniFile::sectionExists(const QString &section) const
{
    const RegDocument doc(currentLines());
    const QString path = sectionPath(m_key, section);
    for (const RegBlock &b : doc.blocks)
        if (sameName(b.path, path) || b.path.startsWith(path + u'\\', Qt::CaseInsensitive))
            return true;
    return false;
}

bool RegistryIniFile::valueExists(const QString &section, const QString &ident) const
{
    const RegDocument doc(currentLines());
    return doc.findValue(sectionPath(m_key, section), ident) != nullptr;
}

QStringList RegistryIniFile::readSection(const QString &section) const
{
    const RegDocument doc(currentLines());
    QStringList names;
    for (const RegValue *v : doc.values(sectionPath(m_key, section)))
        names += v->name;
    return names;
}

QStringList RegistryIniFile::readSections() const
{
    const RegDocument doc(currentLines());
    const QString prefix = sectionPath(m_key, QString()) + u'\\';
    QStringList sections;
    for (const RegBlock &b : doc.blocks) {
        if (!b.path.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // A deeper key also makes its parent a section of ours.
        const QString child = b.path.mid(prefix.size()).section(u'\\', 0, 0);
        if (!child.isEmpty() && !sections.contains(child, Qt::CaseInsensitive))
            sections += child;
    }
    return sections;
}

QStringList RegistryIniFile::readSectionValues(const QString &section) const
{
    const RegDocument doc(currentLines());
    QStringList values;
    for (const RegValue *v : doc.values(sectionPath(m_key, section)))
        values += v->name + u'=' + regValueText(*v);
    return values;
}

void RegistryIniFile::eraseSection(const QString &section)
{
    changeLines(documentChange<RegDocument>([path = sectionPath(m_key, section)](RegDocument &doc) {
        bool removed = false;
        for (auto it = doc.blocks.crbegin(); it != doc.blocks.crend(); ++it) {
            if (sameName(it->path, path) || it->path.startsWith(path + u'\\', Qt::CaseInsensitive)) {
                doc.raw.remove(it->header, it->end - it->header);
                removed = true;
            }
        }
        return removed;
    }));
}

void RegistryIniFile::deleteKey(const QString &section, const QString &ident)
{
    changeLines(documentChange<RegDocument>([path = sectionPath(m_key, section), ident](RegDocument &doc) {
        bool removed = false;
        for (const RegValue *v; (v = doc.findValue(path, ident)) != nullptr; removed = true) {
            doc.raw.remove(v->first, v->count);
            doc.parse();
        }
        return removed;
    }));
}

QString ideRootDir()
{
    // The original asked the machine part of the Windows registry where the development environment
    // was installed. There is no such registry and no such installation here.
    return QString();
}

} // namespace vcl
