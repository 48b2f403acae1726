#pragma once
// The game's save-data files as text (UTF-8): sys\system.dat, sys\kidoku.dat and File<N>.sav.
#include <span>
#include <string>

#include "platform/types.h"

namespace tools {

// The kind of a file, by its name ("system.dat", "kidoku.dat", "*.sav") or else by its size.
enum class SaveFileKind { kSystemData, kReadFlags, kSaveFile };
SaveFileKind GuessSaveFileKind(const std::string& path, std::size_t size);
// How much of a file of that kind is read: the layout of a fixed one and a byte more, to tell a
// longer file, so a huge file costs no more than its layout; a read-flag file whole.
std::size_t SaveFileReadLimit(SaveFileKind kind);

// The file's fields, one per line; false with `error` set when the file is not a sound file of
// its kind.
bool DescribeSaveFile(SaveFileKind kind, std::span<const u8> bytes, std::string& text,
                      std::string& error);

}  // namespace tools
