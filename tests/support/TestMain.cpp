// tests/support/TestMain.cpp
// Every test program starts like the real one: the units in table order, on a headless Qt, with the
// settings folder pointed at a throw-away folder and the locale values pinned to the default profile.
// FOLIONEX_TEST_PLATFORM names another Qt platform for the tests of what only a real window system
// shows (the stacking of windows, moves the window system makes): "xcb" on a throw-away X server.
#include "app/UnitTable.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/FormatSettings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const QByteArray platform = qgetenv("FOLIONEX_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    qputenv("QT_FONT_DPI", "96");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir config;
    vcl::setConfigFolder(config.path());
    vcl::resetFormatSettings();
    vcl::initializeUnits(folionex::unitTable());
    const int rc = RUN_ALL_TESTS();
    vcl::finalizeUnits();
    return rc;
}
