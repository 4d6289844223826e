// components/ComponentUnits.h
#pragma once

// Start-up and shut-down of the report components' units. The unit table (app/UnitTable.cpp) runs
// the start-ups after the output layer's units, and the shut-downs in reverse.

// ppCtrls: registers the label and the DB text on the component palette, which also makes them
// known to template streaming; shut-down takes them off again.
void ppCtrlsInitialize();
void ppCtrlsFinalize();

// ppBarCod: registers the bar code and the DB bar code on the component palette (and so with
// template streaming); shut-down takes them off again.
void ppBarCodInitialize();
void ppBarCodFinalize();

// ppCtrlsRTTI: the script descriptors of the components above (after their units).
void ppCtrlsRTTIInitialize();
void ppCtrlsRTTIFinalize();
