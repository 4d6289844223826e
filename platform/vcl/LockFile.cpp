// platform/vcl/LockFile.cpp
#include "platform/vcl/LockFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

namespace {

/// The program running as `pid`: the file name of its executable, as QLockFile names it.
QString programOf(qint64 pid)
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
}

/// What a lock file says of its owner, in QLockFile's lines: process id, program, machine name,
/// machine id, boot id (the last two may be missing).
struct OwnerText
{
    LockFile::Owner owner;
    QByteArray machineId;
    QByteArray bootId;
};

QByteArray ownerText()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return QByteArray::number(pid) + '\n' + programOf(pid).toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() +
           '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

bool parseOwner(const QByteArray &text, OwnerText &out)
{
    QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    out.owner.pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || out.owner.pid <= 0)
        return false;
    out.owner.program = QString::fromUtf8(lines.value(1));
    out.owner.host = QString::fromUtf8(lines.value(2));
    out.machineId = lines.value(3);
    out.bootId = lines.value(4);
    return true;
}

bool onThisMachine(const OwnerText &text)
{
    const QByteArray ourId = QSysInfo::machineUniqueId();
    if (!text.machineId.isEmpty() && !ourId.isEmpty())
        return text.machineId == ourId;
    return text.owner.host.isEmpty() || text.owner.host == QSysInfo::machineHostName();
}

/// Whether the process of a lock file made on this machine still runs: a process id that the
/// system gave to another program since belongs to someone else.
bool stillRuns(const OwnerText &text)
{
    if (!text.bootId.isEmpty() && text.bootId != QSysInfo::bootUniqueId())
        return false; // the machine started again since
    if (::kill(pid_t(text.owner.pid), 0) != 0 && errno == ESRCH)
        return false;
    const QString program = programOf(text.owner.pid);
    return program.isEmpty() || text.owner.program.isEmpty() || program == text.owner.program;
}

bool kernelLocksUnsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL; }

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray readSome(int fd)
{
    QByteArray bytes(4096, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

qint64 ageMs(const struct stat &st)
{
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return qAbs(QDateTime::currentMSecsSinceEpoch() - modified);
}

/// Opens what lies at `path` to read it without ever waiting: a named pipe opened without
/// O_NONBLOCK waits for a writer for ever, and a link is not followed.
int openToRead(const QByteArray &path) { return ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC); }

LockFile::Found kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return LockFile::Found::Nothing;
    if (S_ISDIR(mode))
        return LockFile::Found::Folder;
    if (S_ISFIFO(mode))
        return LockFile::Found::Pipe;
    return LockFile::Found::Special;
}

/// What lies at `path` that cannot be opened as a file to read; Nothing for a file (or nothing).
LockFile::Found whatLiesAt(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return LockFile::Found::Nothing;
    if (!S_ISLNK(st.st_mode))
        return kindOf(st.st_mode);
    struct stat target {};
    if (::stat(path.constData(), &target) == 0)
        return LockFile::Found::Link;
    return errno == ELOOP ? LockFile::Found::LinkLoop : LockFile::Found::BrokenLink;
}

/// What a look at the lock file that is in the way found.
enum class InTheWay {
    Removed, ///< it was left behind and is gone (or went meanwhile): making the lock can be tried again
    Held,    ///< its owner is at work
    NoLock,  ///< it is no lock file (`found`, `error`)
};

/// Removes the lock file at `path` when it was left behind (see LockFile).
/// When `st`'s file was last written, in nanoseconds since the epoch.
qint64 modifiedNs(const struct stat &st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

/// `leftSince`: when the lock file removed as left behind was made (modifiedNs), the earlier of
/// that and what it held (-1 for nothing yet); untouched otherwise.
InTheWay removeIfLeftBehind(const QByteArray &path, LockFile::Found &found, int &error, qint64 &leftSince)
{
    const int fd = openToRead(path);
    if (fd < 0) {
        error = errno;
        found = whatLiesAt(path);
        if (found != LockFile::Found::Nothing)
            return InTheWay::NoLock;
        if (error == ENOENT || error == ELOOP) // gone, or a link that became a file meanwhile
            return InTheWay::Removed;
        found = LockFile::Found::Unreadable;
        return InTheWay::NoLock;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        found = kindOf(st.st_mode);
        return InTheWay::NoLock;
    }
    // While this process holds the system's lock on the file, no one else can take it over, remove
    // it and make a new one in its place that the unlink below would then remove instead.
    bool kernelLocks = true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (!kernelLocksUnsupported(errno)) {
            ::close(fd);
            return InTheWay::Held;
        }
        kernelLocks = false;
    }
    st = {};
    const bool known = ::fstat(fd, &st) == 0;
    OwnerText text;
    bool leftBehind = false;
    if (!known)
        leftBehind = false;
    else if (!parseOwner(readSome(fd), text))
        leftBehind = ageMs(st) >= LockFile::kEmptyGraceMs;
    else if (!onThisMachine(text))
        leftBehind = ageMs(st) > LockFile::kStaleMs;
    else
        leftBehind = kernelLocks || !stillRuns(text);
    if (leftBehind) {
        // Only the file looked at: another writer may have taken it over and made its own meanwhile.
        struct stat now {};
        if (::stat(path.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
            ::unlink(path.constData()) == 0)
            leftSince = leftSince < 0 ? modifiedNs(st) : std::min(leftSince, modifiedNs(st));
    }
    ::close(fd);
    return leftBehind ? InTheWay::Removed : InTheWay::Held;
}

} // namespace

LockFile::LockFile(QString fileName) : m_fileName(std::move(fileName)) {}

LockFile::~LockFile() { unlock(); }

// Makes the lock file with its owner in it: 0, or the errno of what failed (EEXIST: a lock file
// is there).
int LockFile::link()
{
    const QByteArray path = QFile::encodeName(m_fileName);
    const QByteArray folder = QFile::encodeName(QFileInfo(m_fileName).absolutePath());
    const QByteArray text = ownerText();
    // First as a file without a name, which a killed process leaves nowhere; where the file system
    // has none of those, as a temporary file beside the lock.
    for (const bool unnamed : {true, false}) {
        QByteArray aside;
        int fd = -1;
        if (unnamed) {
            fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
                continue;
        } else {
            aside = path + '.' + QByteArray::number(QCoreApplication::applicationPid()) + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
            fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        }
        if (fd < 0)
            return errno;
        const auto fail = [&] {
            const int error = errno;
            ::close(fd);
            if (!aside.isEmpty())
                ::unlink(aside.constData());
            return error;
        };
        // Readable by every writer whatever this user's umask: a lock file another writer cannot
        // read is refused, not waited for. (A file system without modes keeps its own.)
        (void)::fchmod(fd, 0644);
        if (!writeAll(fd, text))
            return fail();
        // Held before the file has a name: no one ever sees the lock file without its owner's hold.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !kernelLocksUnsupported(errno))
            return fail();
        const int linked = unnamed ? ::linkat(AT_FDCWD, QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                                              AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW)
                                   : ::link(aside.constData(), path.constData());
        if (linked != 0) {
            const int error = fail();
            // Without /proc the unnamed file cannot be given a name: the named way still can.
            if (unnamed && error != EEXIST && error != ENOSPC && error != EDQUOT)
                continue;
            return error;
        }
        if (!aside.isEmpty())
            ::unlink(aside.constData());
        m_fd = fd;
        return 0;
    }
    return EOPNOTSUPP;
}

bool LockFile::tryLock()
{
    if (isLocked())
        return true;
    m_error = NoError;
    m_systemError = 0;
    m_found = Found::Nothing;
    const QByteArray path = QFile::encodeName(m_fileName);
    // A lock file left behind goes, then the lock is made again; another writer may be quicker.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int made = link();
        if (made == 0)
            return true;
        if (made != EEXIST) {
            m_error = CannotMakeError;
            m_systemError = made;
            return false;
        }
        switch (removeIfLeftBehind(path, m_found, m_systemError, m_leftBehindSince)) {
        case InTheWay::Removed:
            break;
        case InTheWay::Held:
            m_error = HeldError;
            return false;
        case InTheWay::NoLock:
            m_error = NotALockError;
            return false;
        }
        // What an older version of the program leaves when it is killed while taking a lock over
        // would keep that version out for half a minute.
        Found ignored = Found::Nothing;
        int ignoredError = 0;
        qint64 ignoredSince = -1;
        removeIfLeftBehind(path + ".rmlock", ignored, ignoredError, ignoredSince);
    }
    m_error = HeldError;
    return false;
}

void LockFile::unlock()
{
    if (m_fd < 0)
        return;
    // The file goes while this process still holds it, so no one can take the name over in between.
    const QByteArray path = QFile::encodeName(m_fileName);
    struct stat mine {}, there {};
    if (::fstat(m_fd, &mine) == 0 && ::stat(path.constData(), &there) == 0 && mine.st_dev == there.st_dev &&
        mine.st_ino == there.st_ino)
        ::unlink(path.constData());
    ::close(m_fd);
    m_fd = -1;
}

bool LockFile::owner(Owner &aOwner) const
{
    const int fd = openToRead(QFile::encodeName(m_fileName));
    if (fd < 0)
        return false;
    struct stat st {};
    OwnerText text;
    const bool named = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && parseOwner(readSome(fd), text);
    ::close(fd);
    if (named)
        aOwner = text.owner;
    return named;
}

} // namespace vcl
