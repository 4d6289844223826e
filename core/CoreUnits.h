// core/CoreUnits.h
#pragma once

// Start-up and shut-down of the report model's units. The unit table (app/UnitTable.cpp) runs the
// start-ups in its order and the shut-downs in reverse; nothing here registers itself otherwise.

// ppTypes: the shared enumerations, sets and event types, by their stored names.
void ppTypesInitialize();
void ppTypesFinalize();
// ppUtils: shut-down frees the shared UI-text manager and forgets the declared event handlers.
void ppUtilsFinalize();
// ppEnumTypes: the enumeration registry with the model's enumerations.
void ppEnumTypesInitialize();
void ppEnumTypesFinalize();
// ppRTTI: the descriptor registry with the descriptors of TObject and TComponent; shut-down, which
// runs after the report units have taken theirs out, empties it.
void ppRTTIInitialize();
void ppRTTIFinalize();
// ppPrintr: the printer layer; shut-down frees the shared printer, the printer list and the
// fallback printer description.
void ppPrintrInitialize();
void ppPrintrFinalize();
