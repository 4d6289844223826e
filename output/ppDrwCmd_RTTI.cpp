// output/ppDrwCmd_RTTI.cpp
// A text draw command shows a script the names of every draw command: its descriptor differs from
// the draw command's only in the class it describes.
#include "core/ppRTTI_Core.h"
#include "output/OutputUnits.h"
#include "output/ppDrwCmd.h"

TRA_DECLARE_DESCRIPTOR(TraTppDrawTextRTTI, TraTppDrawCommandRTTI)

TRA_DEFINE_DESCRIPTOR(TraTppDrawTextRTTI, TppDrawText)
{
    (void)b;
}

void ppDrwCmdRTTIInitialize() { ppRegisterRTTI(TraTppDrawTextRTTI::instance()); }
void ppDrwCmdRTTIFinalize() { ppUnRegisterRTTI(TraTppDrawTextRTTI::instance()); }
