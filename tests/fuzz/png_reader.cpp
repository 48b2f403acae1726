// The PNG reader on arbitrary bytes; whatever it accepts is re-encoded and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::PngImage image;
  if (!plat::DecodePng(std::span<const u8>(data, size), &image)) return 0;
  plat::PngImage again;
  if (!plat::DecodePng(plat::EncodePng(image), &again) || again.data != image.data) std::abort();
  return 0;
}
