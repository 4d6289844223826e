// output/OutputUnits.h
#pragma once

// Start-up and shut-down of the output layer's units, run by the unit table (app/UnitTable.cpp)
// after the report model's units.

// ppDrwCmd (bar codes): registers the bar code draw command, so stored pages can be read back.
void ppDrwCmdBarCodeInitialize();
void ppDrwCmdBarCodeFinalize();
