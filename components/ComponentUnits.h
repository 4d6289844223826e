// components/ComponentUnits.h
#pragma once

// Start-up and shut-down of the report components' units. The unit table (app/UnitTable.cpp) runs
// the start-ups after the output layer's units, and the shut-downs in reverse.

// ppCtrls: registers the label and the DB text on the component palette, which also makes them
// known to template streaming; shut-down takes them off again.
void ppCtrlsInitialize();
void ppCtrlsFinalize();

// ppStretchables: registers the memo, the DB memo, the region and the subreport on the component
// palette (and so with template streaming); shut-down takes them off again.
void ppStretchablesInitialize();
void ppStretchablesFinalize();

// ppBarCod: registers the bar code and the DB bar code on the component palette (and so with
// template streaming); shut-down takes them off again.
void ppBarCodInitialize();
void ppBarCodFinalize();
