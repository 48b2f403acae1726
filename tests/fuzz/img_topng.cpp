// The img tool's topng on arbitrary files: byte 0 picks the screen format, the rest is the
// picture, loaded as the tool loads it and written out as the PNG it would write.
#include <cstdlib>
#include <iterator>

#include "tests/fuzz/fuzz_file.h"
#include "tools/lib/picture_file.h"

namespace {

constexpr u32 kFormats[] = {0, 555, 565, 888, 8888};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static u32 current = ~0u;
  const u32 format = kFormats[data[0] % std::size(kFormats)];
  // The display is made again only when the format changes, as the text_page target does.
  if (format != current) tools::SetUpScreen(current = format);
  const std::string path = fuzz::WriteTempFile(data + 1, size - 1, "fuzz.bmp");
  CDirectDrawSurface surface;
  if (!tools::LoadPicture(surface, path).empty()) return 0;
  // Every picture the game loads is one the PNG writer takes.
  if (plat::EncodePng(tools::ShownPicture(surface)).empty()) std::abort();
  return 0;
}
