// platform/vcl/PlatformUnits.cpp
#include "platform/vcl/PlatformUnits.h"

namespace vcl {
void unitClassesInitialize() {}
void unitClassesFinalize() {}
void unitGraphicsInitialize() {}
void unitGraphicsFinalize() {}
} // namespace vcl
