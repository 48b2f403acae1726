// The save tool's reader: byte 0 picks the kind of file (system data, read flags, save file), the
// rest is the file, described field by field. A refusal always says why.
#include "tools/lib/save_show.h"

#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const tools::SaveFileKind kinds[] = {tools::SaveFileKind::kSystemData,
                                       tools::SaveFileKind::kReadFlags,
                                       tools::SaveFileKind::kSaveFile};
  std::string text, error;
  if (!tools::DescribeSaveFile(kinds[data[0] % 3], std::span(data + 1, size - 1), text, error) &&
      error.empty()) {
    std::abort();
  }
  return 0;
}
