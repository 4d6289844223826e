// tests/helpers/IniWriter.cpp
// A second program writing the same settings file as the test, the way another designer does it:
// each value through a settings object of its own, every write reading and replacing the file.
//
//   ini-writer write ini <file> <prefix> <count>      [Run] <prefix>0 .. in the ini file
//   ini-writer write reg <folder> <prefix> <count>    the same in the registry file of that folder
//   ... <count> <batch>                               batch values at a time, held back and stored
//                                                     together, as a closing window stores its own
//   ini-writer lock-and-die <file>                    takes the file's write lock and ends without
//                                                     giving it back, as a crashed writer would
//   ini-writer leave <file> <state>                   leaves the locks beside the file in <state>,
//                                                     says "ready" and waits to be killed:
//     lock            the write lock, taken as the program takes it
//     empty-lock      an empty write lock file, as an older writer leaves it when it is killed
//                     after making the file and before writing its owner in
//     empty-queue     the same for the queue's lock
//     lock-and-empty-rmlock  the write lock, and beside it the empty "<lock>.rmlock" that an
//                     older writer leaves when it is killed while taking a lock over
//     lock-and-temporary  the write lock, and beside the file the new file half written under
//                     the temporary name a writer gives it where the file system has no unnamed
//                     files ("<file>.XXXXXX"), as a writer killed before it put it in place leaves it
//   ini-writer hold <file>                            takes the write lock as the program does, says
//                                                     "ready" and gives it back when its input ends
// Exit code 0 when every write went through; 2 and the message on stderr when one raised.
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/IniFiles.h"

#include "platform/vcl/LockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

int usage()
{
    std::fputs("usage: ini-writer write ini|reg <file|folder> <prefix> <count> [<batch>]\n"
               "       ini-writer lock-and-die <file>\n"
               "       ini-writer leave <file> lock|empty-lock|empty-queue|lock-and-empty-rmlock|lock-and-temporary\n"
               "       ini-writer hold <file>\n",
               stderr);
    return 1;
}

int writeMany(const QString &kind, const QString &target, const QString &prefix, int count, int batch)
{
    if (kind == u"reg")
        vcl::setConfigFolder(target);
    try {
        for (int i = 0; i < count;) {
            std::unique_ptr<vcl::CustomIniFile> ini;
            if (kind == u"reg")
                ini = std::make_unique<vcl::RegistryIniFile>(QStringLiteral("Folnex"));
            else
                ini = std::make_unique<vcl::IniFile>(target);
            if (batch > 1)
                ini->beginUpdate();
            for (const int end = std::min(count, i + std::max(batch, 1)); i < end; ++i)
                ini->writeInteger(QStringLiteral("Run"), prefix + QString::number(i), i);
            ini->updateFile();
        }
    } catch (const vcl::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

void sayReady()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

// Made the way QLockFile makes its lock file, which it fills afterwards.
bool makeEmpty(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// Named as QSaveFile names its temporary file when it cannot make an unnamed one: the file's name,
// a dot and six random letters.
bool makeTemporary(const QString &file)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString name = file + u'.';
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(52)]);
    QFile temporary(name);
    return temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly) && temporary.write("[Run]\r\nhalf") > 0 &&
           temporary.flush();
}

int leave(const QString &file, const QString &state)
{
    vcl::LockFile lock(file + QStringLiteral(".lock"));
    bool made = false;
    if (state == u"lock")
        made = lock.tryLock();
    else if (state == u"empty-lock")
        made = makeEmpty(lock.fileName());
    else if (state == u"empty-queue")
        made = makeEmpty(file + QStringLiteral(".queue.lock"));
    else if (state == u"lock-and-empty-rmlock")
        made = lock.tryLock() && makeEmpty(lock.fileName() + QStringLiteral(".rmlock"));
    else if (state == u"lock-and-temporary")
        made = lock.tryLock() && makeTemporary(file);
    else
        return usage();
    if (!made)
        return 2;
    sayReady();
    for (;;)
        pause(); // until killed
}

int hold(const QString &file)
{
    vcl::LockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock())
        return 2;
    sayReady();
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if ((args.size() == 5 || args.size() == 6) && args[0] == u"write" && (args[1] == u"ini" || args[1] == u"reg"))
        return writeMany(args[1], args[2], args[3], args[4].toInt(), args.value(5).toInt());
    if (args.size() == 2 && args[0] == u"lock-and-die") {
        QLockFile lock(args[1] + QStringLiteral(".lock"));
        if (!lock.tryLock(0))
            return 2;
        // Ends without unlocking: no destructor runs, as when a writer is killed.
        std::fflush(nullptr);
        _exit(0);
    }
    if (args.size() == 3 && args[0] == u"leave")
        return leave(args[1], args[2]);
    if (args.size() == 2 && args[0] == u"hold")
        return hold(args[1]);
    return usage();
}
