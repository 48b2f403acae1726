// The arc tool's reader on arbitrary files, with and without a key: the reason of a refusal, and
// every entry read whole and in pieces, which must agree.
#include "tools/lib/arc_reader.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteTempFile(data, size, "fuzz.arc");
  for (const char* key : {"", "key"}) {
    tools::ArcReader reader;
    if (!reader.Open(path, key)) {
      if (reader.Error().empty()) std::abort();  // a refusal always says why
      continue;
    }
    for (const auto& [name, indexed] : reader.Archive().Entries()) {
      if (indexed.entry.unpackedSize > (1u << 20)) continue;
      tools::EntryBytes whole;
      const bool read = reader.Read(name, &whole);
      std::vector<u8> pieces;
      const bool streamed = reader.ReadPieces(name, [&](const u8* bytes, u32 n) {
        pieces.insert(pieces.end(), bytes, bytes + n);
        return true;
      });
      if (read != streamed) std::abort();
      if (read && (pieces.size() != whole.size() ||
                   !std::equal(pieces.begin(), pieces.end(), whole.data()))) {
        std::abort();
      }
    }
  }
  return 0;
}
