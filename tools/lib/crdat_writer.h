#pragma once
// Writes cr.dat: the ten integer tables of built maths tables, little-endian, in the order the
// reader takes them.
#include <string>
#include <vector>

#include "engine/math_tables.h"
#include "platform/types.h"

namespace tools {

std::vector<u8> BuildCrDat(const CMathTables& tables);
bool WriteCrDat(const std::string& hostPath, const CMathTables& tables);

}  // namespace tools
