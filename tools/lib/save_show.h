#pragma once
// The game's save-data files as text (UTF-8): sys\system.dat, sys\kidoku.dat and File<N>.sav.
#include <iosfwd>
#include <span>
#include <string>

#include "platform/types.h"

namespace tools {

// The kind of a file, by its name ("system.dat", "kidoku.dat", "*.sav") or else by its size.
enum class SaveFileKind { kSystemData, kReadFlags, kSaveFile };
SaveFileKind GuessSaveFileKind(const std::string& path, std::size_t size);
// How much of a file of that kind is read: the layout of a fixed one and a byte more, to tell a
// longer file, so a huge file costs no more than its layout; a read-flag file up to its bound
// and a byte more.
std::size_t SaveFileReadLimit(SaveFileKind kind);
// Far above the read flags of any game (a flag per four bytes of script: 256 MB of scripts), so
// that a huge file is refused before it is read whole.
inline constexpr std::size_t kMaxReadFlagFileSize = std::size_t{64} << 20;

// Writes the file's fields to `out`, one per line, once the whole file has been checked; false
// with `error` set, and nothing written, when the file is not a sound file of its kind.
bool DescribeSaveFile(SaveFileKind kind, std::span<const u8> bytes, std::ostream& out,
                      std::string& error);

}  // namespace tools
