// Lines of debug.ini on arbitrary bytes, in buffers of several sizes: each line stays inside its
// buffer and is terminated there, and every line read consumes input.
#include <cstdio>

#include "application/debug/debug_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks the buffer size, 1 to 256; the rest is the file.
  const std::size_t bufferSize = data[0] + 1u;
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
  if (!f) return 0;
  char buffer[256 + 1];
  buffer[bufferSize] = 0x7F;
  for (std::size_t lines = 0; ReadDebugIniLine(f, buffer, bufferSize); ++lines) {
    if (buffer[bufferSize] != 0x7F || buffer[bufferSize - 1] != 0) __builtin_trap();
    if (lines > size) __builtin_trap();  // every line consumes at least one byte
  }
  std::fclose(f);
  return 0;
}
