// The cr.dat reader on arbitrary files: the first two bytes choose a small screen size, the rest
// is the file, taken from bytes and through Build from a cr.dat in the current folder.
#include <filesystem>
#include <span>

#include "engine/math_tables.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  i32 w = data[0] % 9;
  i32 h = data[1] % 9;
  std::span<const u8> file(data + 2, size - 2);

  CMathTables tables;
  tables.Allocate(w, h);
  if (tables.LoadCrDat(file) && tables.PixelCount() > 0) {
    volatile i16 last = tables.T6()[tables.PixelCount() - 1];
    (void)last;
  }

  std::string path = fuzz::WriteTempFile(file.data(), file.size(), "cr.dat");
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  tables.Build(w, h);
  return 0;
}
