// dialogs/DialogUnits.h
#pragma once

// Start-up and shut-down of the design dialogs' units. The unit table (app/UnitTable.cpp) runs the
// start-ups after the designer's units, and the shut-downs in reverse. Each registers its form for
// its abstract dialog class in the form-class registry and takes it off again.

// ppPgSDlg: the page setup dialog, for TppCustomPageSetupDialog.
void ppPgSDlgInitialize();
void ppPgSDlgFinalize();
// ppGrpDlg: the groups dialog, for TppCustomGroupDialog.
void ppGrpDlgInitialize();
void ppGrpDlgFinalize();
// ppPTFDlg: the print to file setup dialog, for TppCustomPrintToFileSetupDialog.
void ppPTFDlgInitialize();
void ppPTFDlgFinalize();
// ppPosDlg: the position dialog, for TppCustomPositionDialog.
void ppPosDlgInitialize();
void ppPosDlgFinalize();
// ppBPosDlg: the band position dialog, for TppCustomBandPositionDialog.
void ppBPosDlgInitialize();
void ppBPosDlgFinalize();
// ppBarDlg: the barcode dialog, for TppCustomBarCodeDialog.
void ppBarDlgInitialize();
void ppBarDlgFinalize();
// ppFmtDlg: the display format dialog, for TppCustomFormatDialog.
void ppFmtDlgInitialize();
void ppFmtDlgFinalize();
// ppMemDlg: the memo lines dialog, for TppCustomMemoDialog.
void ppMemDlgInitialize();
void ppMemDlgFinalize();
// ppDBCDlg: the DB calc dialog, for TppCustomDBCalcDialog.
void ppDBCDlgInitialize();
void ppDBCDlgFinalize();
// ppDBTDlg: the reset group dialog, for TppCustomDBTextDialog.
void ppDBTDlgInitialize();
void ppDBTDlgFinalize();
// ppShfDlg: the shift relative to dialog, for TppCustomShiftDialog.
void ppShfDlgInitialize();
void ppShfDlgFinalize();
// ppDrlDlg: the drill-down component dialog, for TppCustomDrillDownDialog.
void ppDrlDlgInitialize();
void ppDrlDlgFinalize();
// ppCTDlg: the calc timing dialog, for TppCustomCalcTimingDialog.
void ppCTDlgInitialize();
void ppCTDlgFinalize();
// ppMMDlg: the insert field dialog, for TppCustomMailMergeDialog.
void ppMMDlgInitialize();
void ppMMDlgFinalize();
// ppGrdDlg: the grid options dialog, for TppCustomGridDialog.
void ppGrdDlgInitialize();
void ppGrdDlgFinalize();
// ppAbtDlg: the about box, for TppCustomAboutDialog.
void ppAbtDlgInitialize();
void ppAbtDlgFinalize();
// ppDatDlg: the data dialog, for TppCustomDataDialog.
void ppDatDlgInitialize();
void ppDatDlgFinalize();
// ppCODlg: the calc order dialog, for TppCustomCalcOrderDialog.
void ppCODlgInitialize();
void ppCODlgFinalize();
// ppPSDlg: the page setting dialog, for TppCustomPageSettingDialog.
void ppPSDlgInitialize();
void ppPSDlgFinalize();
// ppRptWiz: the report wizard becomes the default report wizard and the blank report wizard the
// new-report wizard; the layout factory comes into use. Shut-down takes them back.
void ppRptWizInitialize();
void ppRptWizFinalize();

// ppDataTreeFactory: the designer's data tree makes dropped fields' components through the report
// wizard's layout factory; shut-down restores the report's component factory.
void ppDataTreeFactoryInitialize();
void ppDataTreeFactoryFinalize();
// ppNewDlg: the new items dialog, for TppCustomNewDialog.
void ppNewDlgInitialize();
void ppNewDlgFinalize();
// ppLabelDef: the label sets (standard dot matrix and laser, then A4/A5, UK, France) join the
// label set registry; shut-down takes them off.
void ppLabelDefInitialize();
void ppLabelDefFinalize();
// ppLabWiz: the label wizard joins the wizard registry (after the report wizards); shut-down takes
// it off.
void ppLabWizInitialize();
void ppLabWizFinalize();
