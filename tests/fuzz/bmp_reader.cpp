// The BMP reader on arbitrary bytes; whatever it accepts is read back whole.
#include <cstddef>
#include <cstdint>

#include "engine/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDIB dib;
  if (dib.CreateFromBMP(data, 0, static_cast<u32>(size)) != 0) return 0;
  unsigned sum = 0;
  for (i32 y = 0; y < dib.GetHeight(); ++y) {
    for (i32 x = 0; x < dib.GetStride(); ++x) sum += dib.GetRow(y)[x];
    for (i32 x = 0; x < dib.GetWidth(); ++x) sum += dib.GetAlphaPlane().GetRow(y)[x];
  }
  return sum == 0xFFFFFFFF;
}
