// tests/support/TestMain.cpp
// Every test program starts like the real one: the units in table order, on a headless Qt, with the
// settings folder pointed at a throw-away folder and the locale values pinned to the default profile.
#include "app/UnitTable.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/FormatSettings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
