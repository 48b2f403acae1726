#pragma once
// Writers of the game's own files for tests, the fuzz corpora and the save tool: sys\system.dat,
// sys\kidoku.dat and save\File<N>.sav.
#include <set>
#include <string>
#include <vector>

#include "adv/save/read_flag_file.h"
#include "adv/save/save_file.h"
#include "adv/save/system_data.h"

namespace tools {

// A settings block with the defaults (no speaker table).
SystemData DefaultSystemData();
std::vector<u8> BuildSystemDat(const SystemData& block);

// A read-flag file of the entries with the given flag-area bytes set to 1; the names are
// scrambled as on disk.
std::vector<u8> BuildKidokuDat(const std::vector<ReadFlagEntry>& entries,
                               const std::set<std::size_t>& readFlags = {});

// Writes the bytes to a temporary file beside hostPath and renames it over hostPath, so no
// partial file is left; false when either step fails.
bool WriteFileBytes(const std::string& hostPath, const std::vector<u8>& bytes);

}  // namespace tools
