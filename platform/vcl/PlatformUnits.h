// platform/vcl/PlatformUnits.h
#pragma once

namespace vcl {
/// Start-up of the object model: the type descriptions of the basic types and the streamable
/// platform classes (StringList, Collection ...).
void unitClassesInitialize();
void unitClassesFinalize();
/// Start-up of the graphics stand-ins that templates store (Font, Picture).
void unitGraphicsInitialize();
void unitGraphicsFinalize();
} // namespace vcl
