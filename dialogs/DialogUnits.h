// dialogs/DialogUnits.h
#pragma once

// Start-up and shut-down of the design dialogs' units. The unit table (app/UnitTable.cpp) runs the
// start-ups after the designer's units, and the shut-downs in reverse. Each registers its form for
// its abstract dialog class in the form-class registry and takes it off again.

// ppPgSDlg: the page setup dialog, for TppCustomPageSetupDialog.
void ppPgSDlgInitialize();
void ppPgSDlgFinalize();
// ppGrpDlg: the groups dialog, for TppCustomGroupDialog.
void ppGrpDlgInitialize();
void ppGrpDlgFinalize();
// ppPTFDlg: the print to file setup dialog, for TppCustomPrintToFileSetupDialog.
void ppPTFDlgInitialize();
void ppPTFDlgFinalize();
// ppRptWiz: the report wizard becomes the default report wizard and the blank report wizard the
// new-report wizard; the layout factory comes into use. Shut-down takes them back.
void ppRptWizInitialize();
void ppRptWizFinalize();
// ppNewDlg: the new items dialog, for TppCustomNewDialog.
void ppNewDlgInitialize();
void ppNewDlgFinalize();
