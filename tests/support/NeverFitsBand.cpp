// tests/support/NeverFitsBand.cpp
#include "tests/support/NeverFitsBand.h"

#include "platform/vcl/ClassBuilder.h"

namespace testsupport {
// Supplies the definitions that go with the band's VCL_CLASS declaration.
VCL_DEFINE_CLASS(TstNeverFitsBand)
} // namespace testsupport
