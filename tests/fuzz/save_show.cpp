// The save tool's reader: byte 0 picks the kind of file (system data, read flags, save file), the
// rest is the file, described field by field. A refusal always says why.
#include "tools/lib/save_show.h"

#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const tools::SaveFileKind kinds[] = {tools::SaveFileKind::kSystemData,
                                       tools::SaveFileKind::kReadFlags,
                                       tools::SaveFileKind::kSaveFile};
  std::ostringstream text;
  std::string error;
  const bool shown =
      tools::DescribeSaveFile(kinds[data[0] % 3], std::span(data + 1, size - 1), text, error);
  // A refusal says why and writes nothing.
  if (!shown && (error.empty() || text.tellp() != 0)) std::abort();
  return 0;
}
