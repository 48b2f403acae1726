// A mask picture loaded from a file into an 8-bit plane.
#include <cstddef>
#include <cstdint>

#include "engine/pixel/plane8.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteTempFile(data, size, "mask.bmp");
  CPlane8 plane;
  if (plane.LoadFromFile(path, nullptr) != 0) return 0;
  unsigned sum = 0;
  for (i32 y = 0; y < plane.GetHeight(); ++y) {
    for (i32 x = 0; x < plane.GetWidth(); ++x) sum += plane.GetRow(y)[x];
  }
  return sum == 0xFFFFFFFF;
}
