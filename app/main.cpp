// app/main.cpp
// The program block: start the units, show the main window and run until it closes, then free the
// window (controls first, then its components, last made first) before the units stop.
#include "app/ProgramLanguage.h"
#include "app/Unit1.h"
#include "app/UnitTable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SqlQuery.h"

int main(int argc, char **argv)
{
    vcl::GuardedApplication app(argc, argv);
    folionex::installProgramLanguage();
    vcl::initializeUnits(folionex::unitTable());
    int rc = 0;
    {
        TForm1 *form = vcl::make<TForm1>(nullptr);
        vcl::Application::setMainForm(form);
        form->show();
        rc = app.exec();
        form->free();
    }
    vcl::finalizeUnits();
    return vcl::db::SqlConnection::endProgram(rc);
}
