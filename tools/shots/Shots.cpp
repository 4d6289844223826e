// tools/shots/Shots.cpp
#include "tools/shots/Shots.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace shots {

namespace {

bool save(const QPixmap &aShot, const QString &aFolder, const QString &aName)
{
    const QString path = QDir(aFolder).filePath(aName + QStringLiteral(".png"));
    // The folder is not created here, so it must already exist; a null pixmap from a failed grab
    // also lands in this branch.
    if (!aShot.save(path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

void settle()
{
    // Ten rounds of at least 30 ms each, so a call takes 300 ms or more; the wait is fixed and
    // does not check that painting has finished.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
}

bool shootScreen(const QString &aFolder, const QString &aName)
{
    settle();
    return save(QGuiApplication::primaryScreen()->grabWindow(0), aFolder, aName);
}

bool shootWindow(QWidget *aWindow, const QString &aFolder, const QString &aName)
{
    settle();
    // For a top-level window x() and y() include the frame, matching frameGeometry()'s size; a
    // child's would be relative to its parent and select the wrong area.
    return save(QGuiApplication::primaryScreen()->grabWindow(0, aWindow->x(), aWindow->y(),
                                                             aWindow->frameGeometry().width(),
                                                             aWindow->frameGeometry().height()),
                aFolder, aName);
}

} // namespace shots
