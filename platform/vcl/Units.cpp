// platform/vcl/Units.cpp
#include "platform/vcl/Units.h"

#include <vector>

namespace vcl {

namespace {
std::vector<const UnitEntry *> g_started;
bool g_initialized = false;
} // namespace

void initializeUnits(std::span<const UnitEntry> table)
{
    if (g_initialized)
        return;
    try {
        for (const UnitEntry &unit : table) {
            if (unit.initialize)
                unit.initialize();
            // Recorded once its initialize has returned, so a unit that throws is left out and its
            // own finalize is not run. A unit without an initialize is recorded too.
            g_started.push_back(&unit);
        }
    } catch (...) {
        finalizeUnits();
        throw;
    }
    g_initialized = true;
}

void finalizeUnits()
{
    while (!g_started.empty()) {
        const UnitEntry *unit = g_started.back();
        // Taken off before finalize runs, so a later call cannot run it twice.
        g_started.pop_back();
        if (unit->finalize)
            unit->finalize();
    }
    g_initialized = false;
}

bool unitsInitialized() { return g_initialized; }

} // namespace vcl
