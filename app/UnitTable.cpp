// app/UnitTable.cpp
#include "app/UnitTable.h"
#include "core/CoreUnits.h"
#include "designer/DesignerUnits.h"
#include "output/OutputUnits.h"
#include "platform/vcl/PlatformUnits.h"

namespace folionex {

void initResources();

namespace {
void resourcesInitialize() { initResources(); }

const vcl::UnitEntry kUnits[] = {
    {"Resources", resourcesInitialize, nullptr},
    {"vcl.Classes", vcl::unitClassesInitialize, vcl::unitClassesFinalize},
    {"vcl.Graphics", vcl::unitGraphicsInitialize, vcl::unitGraphicsFinalize},
    {"ppTypes", ppTypesInitialize, ppTypesFinalize},
    {"ppUtils", nullptr, ppUtilsFinalize},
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
    {"ppBandKinds", ppBandKindsInitialize, ppBandKindsFinalize},
    {"ppCDlg", ppCDlgInitialize, ppCDlgFinalize},
    {"ppNoDataDlg", ppNoDataDlgInitialize, ppNoDataDlgFinalize},
    {"ppDrwCmd", ppDrwCmdInitialize, ppDrwCmdFinalize},
    {"ppDrwCmd.BarCode", ppDrwCmdBarCodeInitialize, ppDrwCmdBarCodeFinalize},
    {"ppEngine", ppEngineInitialize, ppEngineFinalize},
    {"ppToolWn", ppToolWnInitialize, ppToolWnFinalize},
};
} // namespace

std::span<const vcl::UnitEntry> unitTable() { return kUnits; }

} // namespace folionex
