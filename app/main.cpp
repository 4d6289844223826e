// app/main.cpp
// The program block: start the units, run the main window until it closes, stop the units.
#include "app/UnitTable.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vcl::initializeUnits(folionex::unitTable());
    QLabel window(QStringLiteral("Folionex — report layouts kept in your database"));
    window.setWindowTitle(QStringLiteral("Folionex"));
    window.resize(480, 120);
    window.show();
    const int rc = app.exec();
    vcl::finalizeUnits();
    return rc;
}
