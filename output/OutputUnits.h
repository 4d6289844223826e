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
// ppDrwCmd: registers every draw command class (texts, lines, shapes, images, bar codes, rich
// texts), so archived pages that name them can be read.
void ppDrwCmdInitialize();
void ppDrwCmdFinalize();
// ppDrwCmd.RichText: TppRichEdit becomes the class of the hidden rich edits; shut-down sets none and
// frees the RTF engine, the rich edits' handlers and their hidden window.
void ppDrwCmdRichTextInitialize();
void ppDrwCmdRichTextFinalize();
// ppDrwCmdRTTI: the script descriptor of text draw commands.
void ppDrwCmdRTTIInitialize();
void ppDrwCmdRTTIFinalize();
// ppEngine: reports generate their pages with the page engine (TppEngine).
void ppEngineInitialize();
void ppEngineFinalize();
// ppPrnDev: registers the printer device under "Printer".
void ppPrnDevInitialize();
void ppPrnDevFinalize();
// ppFilDev: registers the file devices under "TextFile", "ReportTextFile" and "ArchiveFile".
void ppFilDevInitialize();
void ppFilDevFinalize();
// ppPDlg: registers the print dialog as the form of TppCustomPrintDialog.
void ppPDlgInitialize();
void ppPDlgFinalize();
// ppASDlg: registers the autosearch dialog as the form of TppCustomAutoSearchDialog.
void ppASDlgInitialize();
void ppASDlgFinalize();
// ppViewr: the viewer and the screen device ("Screen"). Its device class is registered after the
// printer and file devices, so that lists of devices end with the screen.
void ppViewrInitialize();
void ppViewrFinalize();
// ppPreview: TppPreview as the preview class hosts make through TppPreviewPlugIn.
void ppPreviewInitialize();
void ppPreviewFinalize();
// ppPrvDlg: registers the print-preview window as the form of TppCustomPreviewer.
void ppPrvDlgInitialize();
void ppPrvDlgFinalize();
