// components/ComponentUnits.h
#pragma once

// Start-up and shut-down of the report components' units. The unit table (app/UnitTable.cpp) runs
// the start-ups after the output layer's units, and the shut-downs in reverse.

// ppSubRpt: takes over the free of a child report whose run is on the stack (a handler of that
// run freeing it), so that the run comes back to its subreport before the report goes;
// shut-down gives the free back.
void ppSubRptInitialize();
void ppSubRptFinalize();

// ppVar: makes the older calc known to template streaming (it is on no palette); shut-down takes
// it off again.
void ppVarInitialize();
void ppVarFinalize();

// ppCtrls.Palette: registers the seventeen report component classes on the component palettes in
// the palette table's order, which also makes them known to template streaming; shut-down takes
// them off again.
void ppCtrlsPaletteInitialize();
void ppCtrlsPaletteFinalize();

// ppCtrlsRTTI: the script descriptors of the components above (after their units).
void ppCtrlsRTTIInitialize();
void ppCtrlsRTTIFinalize();
