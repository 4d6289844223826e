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
    m_hadPrinter = ppGetDeviceClass(QStringLiteral("Printer")) != nullptr;
    if (!m_hadPrinter)
        ppRegisterDeviceClass<TViewerTestPrinterDevice>();
}

StandInScope::~StandInScope()
{
    if (!m_hadPrinter)
        ppUnRegisterDeviceClass(&TViewerTestPrinterDevice::staticClassInfo());
    vcl::setPrinterBackend(nullptr);
    ppPrinterList()->Refresh();
}

} // namespace previewtest
