// output/OutputUnits.h
#pragma once

// Start-up and shut-down of the output layer's units. The unit table (app/UnitTable.cpp) runs the
// start-ups after the report model's units, and the shut-downs in reverse.

// ppCDlg: registers the cancel dialog as the form of TppCustomCancelDialog.
void ppCDlgInitialize();
void ppCDlgFinalize();
// ppNoDataDlg: registers the no-data dialog as the form of TppCustomNoDataDialog.
void ppNoDataDlgInitialize();
void ppNoDataDlgFinalize();
// ppDrwCmd: registers the draw command classes, so archived pages that name them can be read.
void ppDrwCmdInitialize();
void ppDrwCmdFinalize();
// ppDrwCmd (bar codes): registers the bar code draw command, so stored pages can be read back.
void ppDrwCmdBarCodeInitialize();
void ppDrwCmdBarCodeFinalize();
// ppEngine: reports generate their pages with the page engine (TppEngine).
void ppEngineInitialize();
void ppEngineFinalize();
