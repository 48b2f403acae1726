#pragma once
// The files of a sample-disc source folder as archive entries: text sources (.txt, .csv, .ini)
// are UTF-8 with LF and become Shift-JIS with CR LF; other files are taken as they are.
#include <string>
#include <vector>

#include "tools/lib/arc_writer.h"

namespace tools {

// False (with a message on standard error) when a file cannot be read.
bool SampleFolderEntries(const std::string& folder, std::vector<ArcInput>& out);

}  // namespace tools
