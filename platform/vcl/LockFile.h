// platform/vcl/LockFile.h
#pragma once
#include <QString>
#include <QtGlobal>

namespace vcl {

/// A lock that the processes writing one file take by making a lock file beside it (the settings
/// file's "Folnex.ini.lock"), so that one of them at a time reads, changes and replaces the file.
///
/// The lock file never lies there without its owner: it is written aside, with the owner's process
/// id, program and machine in it, and linked into place in one step, which fails when a lock file is
/// there already. While it holds the lock, the owner also holds the system's lock (flock) on that
/// file, which the system gives back when the process ends, however it ends. That is how a lock
/// left behind is told from one in use:
/// - a lock file that no running process of this machine holds is taken over at once, whether it
///   names its owner or not (an older version of the program, which made the file first and wrote
///   its owner in afterwards, leaves an empty one when it is killed in between);
/// - a lock file that a running process holds is waited for;
/// - a lock file made on another machine sharing the folder is taken over only when it has not
///   changed for kStaleMs, because that machine's processes cannot be asked.
/// An empty lock file younger than kEmptyGraceMs is left alone for that moment: an older version of
/// the program may have just made it and be about to write its owner in.
///
/// Something else at the lock file's name (a folder, a named pipe, a link, a file this program may
/// not read) is no lock file: it is refused at once, never waited for nor opened in a way that
/// could wait (a named pipe opened to be read waits for a writer for ever), and left as it is.
///
/// The text of the lock file is the one Qt's QLockFile writes and reads, so those older versions
/// name this owner and keep out while it holds the lock.
class LockFile
{
public:
    enum Error {
        NoError,
        HeldError,       ///< another running process holds the lock
        CannotMakeError, ///< the lock file could not be made (systemError() says why)
        NotALockError,   ///< what lies at the lock file's name is no lock file (found() says what)
    };

    /// What lies at the lock file's name when it is no lock file.
    enum class Found {
        Nothing,
        Folder,
        Pipe,       ///< a named pipe (FIFO)
        Special,    ///< a socket or a device
        BrokenLink, ///< a symbolic link to nothing
        LinkLoop,   ///< a symbolic link that leads back to itself
        Link,       ///< a symbolic link to something: a lock file made through it would lock elsewhere
        Unreadable, ///< a file this program cannot read (systemError() says why)
    };

    /// Who holds a lock, as its lock file names it.
    struct Owner
    {
        qint64 pid = 0;
        QString program;
        QString host;
    };

    static constexpr int kStaleMs = 30000;
    static constexpr int kEmptyGraceMs = 250;

    explicit LockFile(QString fileName);
    /// Gives the lock back when it is held.
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    const QString &fileName() const { return m_fileName; }

    /// One attempt, without waiting: takes the lock, taking over one left behind; false with error()
    /// set when another process holds it, the lock file cannot be made or something else lies at
    /// its name.
    bool tryLock();
    /// Gives the lock back: the lock file goes.
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    Error error() const { return m_error; }
    /// The system's error number of the last CannotMakeError, or of a Found::Unreadable file.
    int systemError() const { return m_systemError; }
    /// What lay at the lock file's name at the last NotALockError.
    Found found() const { return m_found; }

    /// When the lock file that tryLock() took over from a writer that had ended was made (the
    /// earliest, when it took over several), in nanoseconds since the epoch: what that writer did
    /// while it held the lock is newer. -1 when this object took over none.
    qint64 leftBehindSince() const { return m_leftBehindSince; }

    /// The owner that the lock file names as it lies now; false when there is no lock file or it
    /// names none (an empty one).
    bool owner(Owner &aOwner) const;

private:
    int link();

    QString m_fileName;
    int m_fd = -1;
    Error m_error = NoError;
    int m_systemError = 0;
    Found m_found = Found::Nothing;
    qint64 m_leftBehindSince = -1;
};

} // namespace vcl
