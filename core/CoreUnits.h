// core/CoreUnits.h
#pragma once

// Start-up and shut-down of the report model's units. The unit table (app/UnitTable.cpp) runs the
// start-ups in its order and the shut-downs in reverse; nothing here registers itself otherwise.

// ppTypes: the shared enumerations, sets and event types, by their stored names.
void ppTypesInitialize();
void ppTypesFinalize();
// ppUtils: start-up lends the UI texts to the platform's messages; shut-down takes them back, frees
// the shared UI-text manager and forgets the declared event handlers.
void ppUtilsInitialize();
void ppUtilsFinalize();
// ppEnumTypes: the enumeration registry with the model's enumerations.
void ppEnumTypesInitialize();
void ppEnumTypesFinalize();
// ppRTTI: the descriptor registry with the descriptors of TObject and TComponent; shut-down, which
// runs after the report units have taken theirs out, empties it.
void ppRTTIInitialize();
void ppRTTIFinalize();
// ppRTTICore: the script descriptors of the model's own classes (after the classes they describe).
void ppRTTICoreInitialize();
void ppRTTICoreFinalize();
// ppPrintr: the printer layer; shut-down frees the shared printer, the printer list and the
// fallback printer description.
void ppPrintrInitialize();
void ppPrintrFinalize();
// ppDevice: registers pages and page requests for streaming; shut-down frees the device-class list.
void ppDeviceInitialize();
void ppDeviceFinalize();
// ppProd: the resource group "fxPrint" and the producer and printer setup classes.
void ppProdInitialize();
void ppProdFinalize();
// ppForms: shut-down forgets the registered dialog form classes (and takes them out of the class
// registry).
void ppFormsFinalize();
// ppDesignerIntf: shut-down frees the designer-tab registry.
void ppDesignerIntfFinalize();
// ppDB: registers the field, autosearch field and master field link classes for template reading.
void ppDBInitialize();
void ppDBFinalize();
// ppDBPipe: registers the dataset pipeline classes and the child data source.
void ppDBPipeInitialize();
void ppDBPipeFinalize();
// ppDisplayFormat: puts TppDisplayFormat in the display-format class reference; shut-down clears it.
void ppDisplayFormatInitialize();
void ppDisplayFormatFinalize();
// ppRegComponent: installs the palette registry's register and unregister hooks; shut-down removes
// them and frees the registry.
void ppRegComponentInitialize();
void ppRegComponentFinalize();
// ppGroup: registers the group class for template reading.
void ppGroupInitialize();
void ppGroupFinalize();
// ppReport: registers the report and child report classes for template reading.
void ppReportInitialize();
void ppReportFinalize();
// ppModule: registers the report module template for streaming.
void ppModuleInitialize();
void ppModuleFinalize();
// ppBandKinds: registers the band kinds for template reading and for the report's default bands;
// shut-down puts back whatever class of the same name it replaced.
void ppBandKindsInitialize();
void ppBandKindsFinalize();
