// tests/output/PreviewStandIns.cpp
#include "tests/output/PreviewStandIns.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Printers.h"
#include "tests/support/TestSupport.h"

namespace previewtest {

Log g;

VCL_DEFINE_CLASS(TViewerTestReport)
VCL_DEFINE_CLASS(TViewerTestPrinterDevice)

StandInScope::StandInScope()
{
    g = Log();
    vcl::FakePrinterBackend::Printer p;
    p.name = QStringLiteral("Office");
    p.caps.paperNames = {"A4"};
    p.caps.paperCodes = {9};
    p.caps.paperSizes = {{2100, 2970}};
    testsupport::installPrinters({p}, p.name);
    // The stand-in takes the printer device's place in the registry, keeping the order of the
    // device classes; the registry is put back as it was afterwards.
    m_savedDevices = ppGetDeviceClasses();
    for (const TppDeviceClassEntry &e : m_savedDevices)
        ppUnRegisterDeviceClass(e.Class);
    bool placed = false;
    for (const TppDeviceClassEntry &e : m_savedDevices) {
        if (e.DeviceName == TViewerTestPrinterDevice::ClassDeviceName()) {
            ppRegisterDeviceClass<TViewerTestPrinterDevice>();
            placed = true;
        } else {
            ppRegisterDeviceClass(e.Class, e.DeviceName);
        }
    }
    if (!placed)
        ppRegisterDeviceClass<TViewerTestPrinterDevice>();
}

StandInScope::~StandInScope()
{
    for (const TppDeviceClassEntry &e : ppGetDeviceClasses())
        ppUnRegisterDeviceClass(e.Class);
    for (const TppDeviceClassEntry &e : m_savedDevices)
        ppRegisterDeviceClass(e.Class, e.DeviceName);
    vcl::setPrinterBackend(nullptr);
    ppPrinterList()->Refresh();
}

} // namespace previewtest
