// platform/vcl/TempFiles.cpp
#include "platform/vcl/TempFiles.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vcl {

namespace {
// Enough numbers to get past any run of leftovers from earlier sessions; a folder that refuses this
// many names in a row is not going to give one.
constexpr int kMaxAttempts = 10000;

EFCreateError createError(const QString &fileName, const QString &reason)
{
    return EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}
} // namespace

QString getTempFileName(const QString &folder, const QString &prefix)
{
    const QString dir = Path::includeTrailingDelimiter(Path::normalize(folder.isEmpty() ? QDir::tempPath() : folder));
    const QString prefix3 = prefix.left(3);
    if (prefix3.contains(u'/') || prefix3.contains(u'\\'))
        throw createError(dir + prefix3, QStringLiteral("The prefix of a temporary file must not hold a path separator."));

    // Start at a random number so that two processes sharing the folder do not walk the same names.
    quint32 number = QRandomGenerator::global()->generate();
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt, ++number) {
        const QString name = dir + prefix3 + QString::number(number, 16).toUpper() + QStringLiteral(".tmp");
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        // Only a name that is already taken is worth another try; anything else (no folder, no
        // right to write) fails the same way for every name.
        // A dangling link counts as taken: the exclusive create refuses it as well.
        const QFileInfo taken(name);
        if (!taken.exists() && !taken.isSymLink())
            throw createError(name, file.errorString());
    }
    throw createError(dir + prefix3 + QStringLiteral("*.tmp"), QStringLiteral("No free name was found."));
}

} // namespace vcl
