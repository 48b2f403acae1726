// The cr.dat reader on arbitrary files: the first two bytes choose a small screen size, the rest
// is the file, taken from bytes and through Build from a cr.dat in the current folder.
#include <filesystem>
#include <memory>
#include <span>

#include "engine/math_tables.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  i32 w = data[0] % 9;
  i32 h = data[1] % 9;
  std::span<const u8> file(data + 2, size - 2);

  // One set of tables a size, allocated once: the megabyte ramp computed again for every input
  // would cost more than the reading tried. A set keeps the tables of its last Build, and Build
  // computes them again whenever a cr.dat was taken in between.
  static std::unique_ptr<CMathTables> bySize[9][9];
  std::unique_ptr<CMathTables>& made = bySize[w][h];
  if (!made) {
    made = std::make_unique<CMathTables>();
    made->Allocate(w, h);
  }
  CMathTables& tables = *made;
  if (tables.LoadCrDat(file) && tables.PixelCount() > 0) {
    volatile i16 last = tables.T6()[tables.PixelCount() - 1];
    (void)last;
  }

  static const bool inTempFolder = (std::filesystem::current_path(fuzz::TempFolder()), true);
  (void)inTempFolder;
  fuzz::WriteTempFile(file.data(), file.size(), "cr.dat");
  tables.Build(w, h);
  return 0;
}
