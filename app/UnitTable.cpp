// app/UnitTable.cpp
#include "app/UnitTable.h"
#include "components/ComponentUnits.h"
#include "core/CoreUnits.h"
#include "designer/DesignerUnits.h"
#include "dialogs/DialogUnits.h"
#include "output/OutputUnits.h"
#include "platform/vcl/PlatformUnits.h"

namespace folionex {

// Gathers the start-up and shut-down functions of the program's units into one constant table and
// hands out a view of it. main passes that view to vcl::initializeUnits before it makes the
// window, and calls vcl::finalizeUnits once the window is freed, so both ends of a unit's life are
// set by its single entry here. The order of the entries carries meaning: a unit stands after
// those it relies on. This declaration sits outside the unnamed namespace below, because inside it
// the name would mean a separate function private to this file.
void initResources();

namespace {
// Gives the resources a start-up function of the table's own form, so that they can stand as an
// ordinary first entry, ahead of the units that follow.
void resourcesInitialize() { initResources(); }

// Each entry holds a name, a start-up function and a shut-down function, and either function may
// be null: "Resources" has nothing to shut down, while "ppDesignerIntf", "ppForms" and "ppClipbrd"
// have nothing to start. A new unit goes below those it relies on and above those that rely on it,
// not simply at the end; "ppDrwCmd.RichText", for example, comes after "ppDrwCmd". Moving an entry
// changes when its registrations happen, even where everything still compiles.
const vcl::UnitEntry kUnits[] = {
    {"Resources", resourcesInitialize, nullptr},
    {"vcl.Classes", vcl::unitClassesInitialize, vcl::unitClassesFinalize},
    {"vcl.Graphics", vcl::unitGraphicsInitialize, vcl::unitGraphicsFinalize},
    {"ppTypes", ppTypesInitialize, ppTypesFinalize},
    {"ppUtils", ppUtilsInitialize, ppUtilsFinalize},
    {"ppEnumTypes", ppEnumTypesInitialize, ppEnumTypesFinalize},
    {"ppRTTI", ppRTTIInitialize, ppRTTIFinalize},
    {"ppPrintr", ppPrintrInitialize, ppPrintrFinalize},
    {"ppDevice", ppDeviceInitialize, ppDeviceFinalize},
    {"ppProd", ppProdInitialize, ppProdFinalize},
    {"ppDesignerIntf", nullptr, ppDesignerIntfFinalize},
    {"ppForms", nullptr, ppFormsFinalize},
    {"ppDisplayFormat", ppDisplayFormatInitialize, ppDisplayFormatFinalize},
    {"ppDB", ppDBInitialize, ppDBFinalize},
    {"ppDBPipe", ppDBPipeInitialize, ppDBPipeFinalize},
    {"ppRegComponent", ppRegComponentInitialize, ppRegComponentFinalize},
    {"ppGroup", ppGroupInitialize, ppGroupFinalize},
    {"ppReport", ppReportInitialize, ppReportFinalize},
    {"ppModule", ppModuleInitialize, ppModuleFinalize},
    {"ppBandKinds", ppBandKindsInitialize, ppBandKindsFinalize},
    {"ppRTTICore", ppRTTICoreInitialize, ppRTTICoreFinalize},
    {"ppCDlg", ppCDlgInitialize, ppCDlgFinalize},
    {"ppNoDataDlg", ppNoDataDlgInitialize, ppNoDataDlgFinalize},
    {"ppDrwCmd", ppDrwCmdInitialize, ppDrwCmdFinalize},
    {"ppDrwCmd.RichText", ppDrwCmdRichTextInitialize, ppDrwCmdRichTextFinalize},
    {"ppDrwCmdRTTI", ppDrwCmdRTTIInitialize, ppDrwCmdRTTIFinalize},
    {"ppEngine", ppEngineInitialize, ppEngineFinalize},
    // The device classes register in the order the print dialog lists them; the screen device
    // comes after them.
    {"ppPrnDev", ppPrnDevInitialize, ppPrnDevFinalize},
    {"ppFilDev", ppFilDevInitialize, ppFilDevFinalize},
    {"ppPDlg", ppPDlgInitialize, ppPDlgFinalize},
    {"ppASDlg", ppASDlgInitialize, ppASDlgFinalize},
    {"ppViewr", ppViewrInitialize, ppViewrFinalize},
    {"ppPreview", ppPreviewInitialize, ppPreviewFinalize},
    {"ppPrvDlg", ppPrvDlgInitialize, ppPrvDlgFinalize},
    {"ppSubRpt", ppSubRptInitialize, ppSubRptFinalize},
    {"ppVar", ppVarInitialize, ppVarFinalize},
    {"ppCtrls.Palette", ppCtrlsPaletteInitialize, ppCtrlsPaletteFinalize},
    {"ppCtrlsRTTI", ppCtrlsRTTIInitialize, ppCtrlsRTTIFinalize},
    {"ppIniStorage", ppIniStorageInitialize, ppIniStorageFinalize},
    {"ppToolWn", ppToolWnInitialize, ppToolWnFinalize},
    {"ppRichEd", ppRichEdInitialize, ppRichEdFinalize},
    {"ppDsgner", ppDsgnerInitialize, ppDsgnerFinalize},
    {"ppEndUsr", ppEndUsrInitialize, ppEndUsrFinalize},
    {"ppDataSettings", ppDataSettingsInitialize, ppDataSettingsFinalize},
    {"ppTmplDlg", ppTmplDlgInitialize, ppTmplDlgFinalize},
    {"ppClipbrd", nullptr, ppClipboardFinalize},
    {"ppPgSDlg", ppPgSDlgInitialize, ppPgSDlgFinalize},
    {"ppGrpDlg", ppGrpDlgInitialize, ppGrpDlgFinalize},
    {"ppPTFDlg", ppPTFDlgInitialize, ppPTFDlgFinalize},
    {"ppPosDlg", ppPosDlgInitialize, ppPosDlgFinalize},
    {"ppBPosDlg", ppBPosDlgInitialize, ppBPosDlgFinalize},
    {"ppBarDlg", ppBarDlgInitialize, ppBarDlgFinalize},
    {"ppFmtDlg", ppFmtDlgInitialize, ppFmtDlgFinalize},
    {"ppMemDlg", ppMemDlgInitialize, ppMemDlgFinalize},
    {"ppDBCDlg", ppDBCDlgInitialize, ppDBCDlgFinalize},
    {"ppDBTDlg", ppDBTDlgInitialize, ppDBTDlgFinalize},
    {"ppShfDlg", ppShfDlgInitialize, ppShfDlgFinalize},
    {"ppDrlDlg", ppDrlDlgInitialize, ppDrlDlgFinalize},
    {"ppCTDlg", ppCTDlgInitialize, ppCTDlgFinalize},
    {"ppMMDlg", ppMMDlgInitialize, ppMMDlgFinalize},
    {"ppGrdDlg", ppGrdDlgInitialize, ppGrdDlgFinalize},
    {"ppAbtDlg", ppAbtDlgInitialize, ppAbtDlgFinalize},
    {"ppDatDlg", ppDatDlgInitialize, ppDatDlgFinalize},
    {"ppCODlg", ppCODlgInitialize, ppCODlgFinalize},
    {"ppPSDlg", ppPSDlgInitialize, ppPSDlgFinalize},
    {"ppRptWiz", ppRptWizInitialize, ppRptWizFinalize},
    {"ppDataTreeFactory", ppDataTreeFactoryInitialize, ppDataTreeFactoryFinalize},
    {"ppNewDlg", ppNewDlgInitialize, ppNewDlgFinalize},
    {"ppLabelDef", ppLabelDefInitialize, ppLabelDefFinalize},
    {"ppLabWiz", ppLabWizInitialize, ppLabWizFinalize},
};
} // namespace

// The span takes its length from the array, so a new entry needs no count changed. It refers to
// the entries without copying them; they have static storage, so it stays valid until the units
// are stopped.
std::span<const vcl::UnitEntry> unitTable() { return kUnits; }

} // namespace folionex
