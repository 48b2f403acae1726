#pragma once
// The files of a disc's source folder as archive entries, named by their file names (UTF-8 on
// disk, Shift-JIS in the archive).
#include <string>
#include <vector>

#include "tools/lib/arc_writer.h"

namespace tools {

// How the text sources (.txt, .csv, .ini) of a folder are taken: byte for byte, as the game
// reads them from a disc (Shift-JIS with CR LF), or as UTF-8 with LF line ends that become
// Shift-JIS with CR LF. Every other file is always taken byte for byte.
enum class TextSources { kAsIs, kUtf8 };

// The help text's line for the option that selects TextSources::kUtf8.
inline constexpr const char* kUtf8OptionHelp =
    "  --utf8  text sources (.txt, .csv, .ini) are UTF-8 with LF line ends, converted to\n"
    "          Shift-JIS with CR LF; without it every file is taken byte for byte\n";

// Which files of a folder become entries: all of them (a disc's source folder), or only its text
// sources (a folder of scripts, where other files such as a build's marks are no part of it).
enum class FolderFiles { kAll, kTextSources };

// False with *error set ("FILE: reason") when the folder or a file cannot be read, a file name is
// not UTF-8 or has no Shift-JIS form, or a UTF-8 text source does not convert.
bool SampleFolderEntries(const std::string& folder, TextSources text, std::vector<ArcInput>& out,
                         std::string* error, FolderFiles files = FolderFiles::kAll);

}  // namespace tools
