// app/UnitTable.h
#pragma once
#include "platform/vcl/Units.h"
#include <span>

namespace folionex {
/// Every unit's start-up and shut-down function, in dependency order: a unit comes after every unit
/// it relies on. The program and the test runners start exactly this table.
std::span<const vcl::UnitEntry> unitTable();
} // namespace folionex
