// platform/vcl/ConfigFolder.cpp
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Path.h"

#include <QDir>
#include <QStandardPaths>

namespace vcl {

namespace {
// Works out the settings folder anew on each call, from a process-wide override or else the user's
// configuration folder, and creates it.
QString g_override;
}

QString configFolder()
{
    QString folder = g_override;
    if (folder.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.config");
        folder = base + QStringLiteral("/folnex");
    }
    folder = Path::includeTrailingDelimiter(Path::normalize(folder));
    // Repeated on every call, so a folder removed meanwhile is made again.
    QDir().mkpath(folder);
    return folder;
}

void setConfigFolder(const QString &folder) { g_override = folder; }

} // namespace vcl
