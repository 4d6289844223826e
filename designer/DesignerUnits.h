// designer/DesignerUnits.h
#pragma once

// Start-up and shut-down of the designer's units. The unit table (app/UnitTable.cpp) runs the
// start-ups after the output layer's units, and the shut-downs in reverse.

// ppToolWn: the toolbar layer starts with no hint timers; shut-down frees them and the hint window.
void ppToolWnInitialize();
void ppToolWnFinalize();

// ppRichEd: the RTF editor becomes the form of TppCustomRTFEditor; shut-down takes it back.
void ppRichEdInitialize();
void ppRichEdFinalize();

// ppIniStorage: the ini storage registry ("IniFile", "Registry"), the ini file current on
// "($WINSYS)\Folnex.ini"; shut-down empties it.
void ppIniStorageInitialize();
void ppIniStorageFinalize();

// ppEndUsr: the designer component's stored types and class; shut-down takes them back.
void ppEndUsrInitialize();
void ppEndUsrFinalize();

// ppDataSettings: the data dictionary class for template streaming; shut-down takes it back.
void ppDataSettingsInitialize();
void ppDataSettingsFinalize();

// ppDsgner: the designer's text group "fxIDE" with the UI-text manager.
void ppDsgnerInitialize();
void ppDsgnerFinalize();

// ppTmplDlg: the database template dialog and the template read-error dialog join the form
// registry; shut-down takes them out.
void ppTmplDlgInitialize();
void ppTmplDlgFinalize();

// ppClipbrd: the clipboard format needs no registration here (a MIME type); shut-down puts the
// platform's clipboard service back.
void ppClipboardFinalize();
