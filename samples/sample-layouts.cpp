// samples/sample-layouts.cpp
// Writes the SQL that puts the sample layouts into folnex.db (samples/layouts.sql):
//   sample-layouts > samples/layouts.sql
#include "app/UnitTable.h"
#include "platform/vcl/Application.h"
#include "samples/SampleLayouts.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Text components measure themselves on a screen canvas: any platform will do.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::GuardedApplication app(argc, argv);
    vcl::initializeUnits(folionex::unitTable());
    const QByteArray sql = folionex::samples::sampleLayoutsSql(folionex::samples::buildSampleLayouts());
    vcl::finalizeUnits();
    return std::fwrite(sql.constData(), 1, size_t(sql.size()), stdout) == size_t(sql.size()) ? 0 : 1;
}
