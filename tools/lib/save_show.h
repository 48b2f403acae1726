#pragma once
// The game's save-data files as text (UTF-8): sys\system.dat, sys\kidoku.dat and File<N>.sav.
#include <span>
#include <string>

#include "platform/types.h"

namespace tools {

// The kind of a file, by its name ("system.dat", "kidoku.dat", "*.sav") or else by its size.
enum class SaveFileKind { kSystemData, kReadFlags, kSaveFile };
SaveFileKind GuessSaveFileKind(const std::string& path, std::size_t size);

// The file's fields, one per line; false with `error` set when the file is not a sound file of
// its kind.
bool DescribeSaveFile(SaveFileKind kind, std::span<const u8> bytes, std::string& text,
                      std::string& error);

}  // namespace tools
