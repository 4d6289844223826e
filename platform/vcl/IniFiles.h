// platform/vcl/IniFiles.h
#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

namespace vcl {

/// Where the designer keeps its settings: named values in sections, read with a default that
/// applies whenever the value is missing or does not convert. Every write reaches the storage at
/// once, so a crash loses nothing already written, unless the writes are held back for one batch
/// (beginUpdate() ... updateFile()).
///
/// Booleans are stored as integers (written 1 or 0, any non-zero reads as true); floats, dates and
/// times as text in the style of formatSettings(). Names of sections and values are compared without
/// regard to case. A write that cannot be stored raises EIniFileException naming the file and why,
/// in the program's language (a full disk is called one); reads never raise. A write that would leave the file as it is does not touch it. A file or folder marked
/// read-only (Path::isMarkedReadOnly: its owner may not write it) is never written, whoever runs the
/// program: a write that would change it raises, and the file keeps its bytes and its mode.
class CustomIniFile
{
public:
    explicit CustomIniFile(QString fileName);
    virtual ~CustomIniFile();
    CustomIniFile(const CustomIniFile &) = delete;
    CustomIniFile &operator=(const CustomIniFile &) = delete;

    /// The full name of the file that holds the values.
    const QString &fileName() const { return m_fileName; }

    virtual QString readString(const QString &section, const QString &ident, const QString &defaultValue) const = 0;
    virtual void writeString(const QString &section, const QString &ident, const QString &value) = 0;
    /// Decimal text, "$1F" or "0x1F", with an optional sign; anything else gives the default.
    virtual int readInteger(const QString &section, const QString &ident, int defaultValue) const;
    virtual void writeInteger(const QString &section, const QString &ident, int value);
    bool readBool(const QString &section, const QString &ident, bool defaultValue) const;
    void writeBool(const QString &section, const QString &ident, bool value);
    double readFloat(const QString &section, const QString &ident, double defaultValue) const;
    void writeFloat(const QString &section, const QString &ident, double value);
    QDate readDate(const QString &section, const QString &ident, const QDate &defaultValue) const;
    void writeDate(const QString &section, const QString &ident, const QDate &value);
    QDateTime readDateTime(const QString &section, const QString &ident, const QDateTime &defaultValue) const;
    void writeDateTime(const QString &section, const QString &ident, const QDateTime &value);
    QTime readTime(const QString &section, const QString &ident, const QTime &defaultValue) const;
    void writeTime(const QString &section, const QString &ident, const QTime &value);

    virtual bool sectionExists(const QString &section) const;
    virtual bool valueExists(const QString &section, const QString &ident) const;
    /// The names of the values in `section`, in stored order and stored case.
    virtual QStringList readSection(const QString &section) const = 0;
    /// The names of all sections, in stored order and stored case.
    virtual QStringList readSections() const = 0;
    /// "Name=Value" for each value of `section`.
    virtual QStringList readSectionValues(const QString &section) const = 0;
    virtual void eraseSection(const QString &section) = 0;
    virtual void deleteKey(const QString &section, const QString &ident) = 0;

    /// Holds every write back from here until updateFile(), which makes them all in one
    /// read-change-replace of the file under its lock: a window that saves dozens of settings when
    /// it closes replaces the file once, not once per value, and no other writer can come between
    /// them. Reads meanwhile see the held writes. Writes still held when the object goes are
    /// dropped, so a batch cut short by an error is not stored by halves. A second call while
    /// holding changes nothing.
    void beginUpdate();
    /// Makes the writes held back since beginUpdate() and stops holding writes back; without
    /// held writes it does nothing. Raises EIniFileException as a single write would, and then
    /// none of the held writes is made (and none is held any longer).
    void updateFile();
    /// Whether writes are being held back for updateFile().
    bool updating() const { return m_holding; }

    /// How long a write waits for another process that is writing the same file before it raises
    /// EIniFileException; 5000 ms unless set. A negative value restores that default. One value for
    /// the whole program: a window must not hang on a settings file for longer than this.
    static int lockWaitMs();
    static void setLockWaitMs(int ms);
    static constexpr int kDefaultLockWaitMs = 5000;

protected:
    /// One change of the file as lines (UTF-8, without their line ends); answers whether it
    /// changed them.
    using LineChange = std::function<bool(QList<QByteArray> &lines)>;
    /// Makes `change` in one locked read-change-replace of the file, or holds it back while
    /// updating() until updateFile().
    void changeLines(LineChange change);
    /// The file's lines as a read sees them: as stored, with the held writes made.
    QList<QByteArray> currentLines() const;

private:
    QString m_fileName;
    bool m_holding = false;
    QList<LineChange> m_held;
};

/// Turns a storage name into the file it stands for. "($WINSYS)\" (any case, either separator)
/// marks the Windows folder: it is removed wherever it stands; a name left without a folder then
/// lives in configFolder(). "($WINSYS)\Folnex.ini" → "<configFolder>/Folnex.ini";
/// "D:\cfg\($WINSYS)\Folnex.ini" → "D:/cfg/Folnex.ini".
QString resolveIniFileName(const QString &name);

/// An ini file in the layout of Windows profile files, read and written the way the profile
/// functions do it, so that a file edited by hand or by an older version keeps its form:
/// - `[Section]` and `Key=Value` lines; blanks around the '=' and at both ends of the value do not
///   count; one pair of matching double or single quotes around a value is removed when reading;
/// - the first of several equal keys counts (also across repeated sections); lines starting with ';'
///   are comments;
/// - a write changes only the line of its key (or adds one) and leaves every other line, comment and
///   blank line byte for byte as it was; lines end in CRLF;
/// - each write reads the file afresh and replaces it through a temporary file, so two objects on one
///   file see each other's values and a failed write leaves the old file whole; see below for
///   writers in other processes;
/// - a value read is at most 2047 characters long; a missing file reads as empty;
/// - the text is UTF-8, with or without a byte order mark, or UTF-16 (either byte order) with its
///   mark, as Windows editors save "Unicode"; a write keeps the file's encoding and mark. Lines of a
///   UTF-8 file that are not valid UTF-8 (GBK from an old machine) are kept byte for byte. A file
///   whose lines could not be kept (NUL characters, broken UTF-16) reads as best it can, but a
///   write to it raises EIniFileException instead of damaging it.
///
/// Values that cannot be told apart from the layout when read back (blanks at either end, a value in
/// quotes) are written in double quotes. A name or value holding a line break, a key holding '=' and a
/// section name holding ']' cannot be stored at all: writing one raises EIniFileException.
///
/// Several processes may write one file. Each write (writeString, eraseSection, deleteKey), or each
/// batch of them held back for updateFile(), reads, changes and replaces the file while it holds
/// the lock file "<file>.lock" beside it, so no write undoes another; a write waits at most lockWaitMs() for the lock and then raises
/// EIniFileException naming the process that holds it. A lock left by a process that has ended, at
/// whatever moment it ended, is taken over at once (see LockFile), and the temporary file it was
/// writing, left beside the file where the file system has no unnamed files, is removed then. A file that is missing when a write starts is looked for again for a moment before
/// the write starts a new one, because a program that saves by deleting first leaves it missing for
/// an instant. A file that exists but cannot be read is never replaced: the write raises. Nor is a
/// file or folder marked read-only, and no lock file is made beside it.
class IniFile : public CustomIniFile
{
public:
    /// `fileName` goes through resolveIniFileName().
    explicit IniFile(const QString &fileName);

    QString readString(const QString &section, const QString &ident, const QString &defaultValue) const override;
    void writeString(const QString &section, const QString &ident, const QString &value) override;
    QStringList readSection(const QString &section) const override;
    QStringList readSections() const override;
    QStringList readSectionValues(const QString &section) const override;
    void eraseSection(const QString &section) override;
    void deleteKey(const QString &section, const QString &ident) override;
};

/// The registry stand-in: the designer's settings under one key of the per-user registry, which on
/// this system is the file "registry.reg" in configFolder(), in the text syntax of registry exports
/// (UTF-8 when this program makes it):
///
///     [HKEY_CURRENT_USER\Folnex\Grid Options]
///     "SnapToGrid"=dword:00000001
///     "Name"="text with \\ and \" escaped"
///
/// Sections are subkeys of the key. writeInteger stores a dword, every other write a string (floats,
/// dates and times as locale text); readInteger and readBool take a dword or a string holding a
/// number, readString gives a dword as decimal text. Text holding a line break or another control
/// character is stored as `hex(1):` (UTF-16LE, ending in a zero character), so any text comes back as
/// written. eraseSection removes the subkey with everything below it. Several objects on different
/// keys share the file: each write reads the file afresh and changes only its own key's lines. The
/// file is locked, read and kept in its encoding as IniFile does it (a registry export saved by
/// Windows is UTF-16LE with a byte order mark).
class RegistryIniFile : public CustomIniFile
{
public:
    /// `key` below HKEY_CURRENT_USER, e.g. "Folnex" (backslashes separate deeper levels).
    explicit RegistryIniFile(const QString &key);

    const QString &key() const { return m_key; }

    QString readString(const QString &section, const QString &ident, const QString &defaultValue) const override;
    void writeString(const QString &section, const QString &ident, const QString &value) override;
    int readInteger(const QString &section, const QString &ident, int defaultValue) const override;
    void writeInteger(const QString &section, const QString &ident, int value) override;
    bool sectionExists(const QString &section) const override;
    bool valueExists(const QString &section, const QString &ident) const override;
    QStringList readSection(const QString &section) const override;
    QStringList readSections() const override;
    QStringList readSectionValues(const QString &section) const override;
    void eraseSection(const QString &section) override;
    void deleteKey(const QString &section, const QString &ident) override;

private:
    QString m_key;
};

/// The root folder of the development environment, which the original read from the machine part of
/// the registry to find its help files. This system has no machine registry and no development
/// environment installed beside the designer, so the answer is always empty and help is looked up
/// by its bare name.
QString ideRootDir();

} // namespace vcl
