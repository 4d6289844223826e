// tests/designer/FileReplacements.h
// Counts how often a file is stored anew, from the change notices of its folder: each time a file
// takes its name, renamed over the old one (as every settings write replaces the settings file) or
// made under it (the first write, through an unnamed temporary file linked in). What a user's disk
// sees, whatever the program counts itself.
#pragma once

#include <QFile>
#include <QString>

#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace dsgtest {

class FileReplacements
{
public:
    /// Starts counting the stores of the file `aName` in `aFolder`.
    FileReplacements(const QString &aFolder, const QString &aName)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(QFile::encodeName(aName))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(aFolder).constData(), IN_MOVED_TO | IN_CREATE);
    }
    ~FileReplacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReplacements(const FileReplacements &) = delete;
    FileReplacements &operator=(const FileReplacements &) = delete;

    bool isValid() const { return m_fd >= 0; }

    /// The stores since counting started.
    int count()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return m_count;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && std::strcmp(event->name, m_name.constData()) == 0)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
    }

private:
    int m_fd = -1;
    QByteArray m_name;
    int m_count = 0;
};

} // namespace dsgtest
