// platform/vcl/Shell.h
#pragma once
#include <QString>

namespace vcl {

/// The desktop's "open this file with its registered program" operation. The program reaches it
/// only through current(), so tests put a recording fake in its place.
class ShellService
{
public:
    virtual ~ShellService() = default;
    /// Hands `path` to the desktop (xdg-open on Linux). Whether a program was found is not
    /// reported: the desktop tells the user itself.
    virtual void openDocument(const QString &path) = 0;

    /// The service in force: the desktop's unless replaced.
    static ShellService &current();
    /// Replaces the service (not owned); null restores the desktop's.
    static void setCurrent(ShellService *service);
};

} // namespace vcl
