// platform/vcl/Shell.cpp
#include "platform/vcl/Shell.h"
#include "platform/vcl/Path.h"

#include <QDesktopServices>
#include <QUrl>

namespace vcl {

namespace {

// Opens documents through Qt's desktop services, behind one replaceable service pointer that
// current() consults at each call.
class DesktopShell : public ShellService
{
public:
    void openDocument(const QString &path) override
    {
        QDesktopServices::openUrl(QUrl::fromLocalFile(Path::normalize(path)));
    }
};

DesktopShell g_desktop;
// Null means no replacement is set, so current() falls back to g_desktop.
ShellService *g_current = nullptr;

} // namespace

ShellService &ShellService::current() { return g_current ? *g_current : g_desktop; }

void ShellService::setCurrent(ShellService *service) { g_current = service; }

} // namespace vcl
