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
/// The text of the lock file is the one Qt's QLockFile writes and reads, so those older versions
/// name this owner and keep out while it holds the lock.
class LockFile
{
public:
    enum Error {
        NoError,
        HeldError,      ///< another running process holds the lock
        DiskFullError,  ///< the lock file could not be made: no room left on the disk
        PermissionError, ///< the lock file could not be made: the folder may not be written
        UnknownError,   ///< the lock file could not be made for another reason (errorString())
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
    /// set when another process holds it or the lock file cannot be made.
    bool tryLock();
    /// Gives the lock back: the lock file goes.
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    Error error() const { return m_error; }
    /// The system's words for the last error.
    const QString &errorString() const { return m_errorString; }

    /// The owner that the lock file names as it lies now; false when there is no lock file or it
    /// names none (an empty one).
    bool owner(Owner &aOwner) const;

private:
    int link();
    void setError(int aErrno);

    QString m_fileName;
    int m_fd = -1;
    Error m_error = NoError;
    QString m_errorString;
};

} // namespace vcl
