// platform/vcl/Units.h
#pragma once
#include <span>

namespace vcl {

/// One unit's start-up and shut-down code. Registries (streamable classes, devices, dialogs,
/// palettes ...) are filled only from these functions, in the order of one table, and emptied in
/// the reverse order; nothing registers itself from a static initialiser.
struct UnitEntry
{
    const char *name;
    void (*initialize)();
    void (*finalize)();
};

/// Runs every initialize function of `table` in order. If one throws, the units already started
/// are finalized in reverse and the exception goes on.
void initializeUnits(std::span<const UnitEntry> table);
/// Runs the finalize functions of the units started by initializeUnits, last first.
void finalizeUnits();
bool unitsInitialized();

} // namespace vcl
