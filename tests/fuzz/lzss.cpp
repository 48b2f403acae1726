// The LZSS decoder: the first two bytes give the unpacked size, the rest is the stream.
#include "engine/lzss.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  u32 unpacked = data[0] | (data[1] << 8);
  std::vector<u8> out(unpacked);
  DecodeLzss(data + 2, static_cast<u32>(size - 2), out.data(), unpacked);
  return 0;
}
