// components/ComponentUnits.h
#pragma once

// Start-up and shut-down of the report components' units. The unit table (app/UnitTable.cpp) runs
// the start-ups after the output layer's units, and the shut-downs in reverse.

// ppCtrls: registers the label and the DB text on the component palette, which also makes them
// known to template streaming; shut-down takes them off again.
void ppCtrlsInitialize();
void ppCtrlsFinalize();

// ppVar: registers the DB calc, the variable and the system variable on the component palette, and
// the older calc for template streaming; shut-down takes them off again.
void ppVarInitialize();
void ppVarFinalize();

// ppCtrls.Graphic: registers the shape, the line, the image and the DB image on the component
// palette; shut-down takes them off again.
void ppCtrlsGraphicInitialize();
void ppCtrlsGraphicFinalize();

// ppStretchables: registers the memo, the DB memo, the region and the subreport on the component
// palette (and so with template streaming); shut-down takes them off again.
void ppStretchablesInitialize();
void ppStretchablesFinalize();

// ppBarCod: registers the bar code and the DB bar code on the component palette (and so with
// template streaming); shut-down takes them off again.
void ppBarCodInitialize();
void ppBarCodFinalize();

// ppCtrlsRTTI: the script descriptors of the components above (after their units).
void ppCtrlsRTTIInitialize();
void ppCtrlsRTTIFinalize();
