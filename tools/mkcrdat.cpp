// mkcrdat: writes cr.dat, the maths tables the game otherwise computes at every start.
//   mkcrdat OUT_FILE [WIDTH HEIGHT]
#include <charconv>
#include <string>
#include <string_view>

#include "engine/math_tables.h"
#include "platform/file.h"
#include "tools/lib/cli.h"
#include "tools/lib/crdat_writer.h"
#include "tools/lib/output_file.h"

namespace {

// The size is given as both sides or not at all; main refuses a lone WIDTH.
const tools::Cli kCli(
    "mkcrdat",
    "usage: mkcrdat OUT_FILE [WIDTH HEIGHT]\n"
    "Computes the maths tables for a screen of WIDTH x HEIGHT pixels (by default\n"
    "the game's 800 x 600) and writes them to OUT_FILE in cr.dat's layout; the\n"
    "game takes them from a cr.dat in its working folder.\n");

// A side of 1 to 4096 pixels, or 0.
int Side(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be the number: "800x" stops before its end and gives 0, as do an empty
  // text, a value too large for int, and 4097. 0 can mark a refusal because no valid side is 0.
  return ec == std::errc() && end == text.data() + text.size() && v > 0 && v <= 4096 ? v : 0;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  // Asked before the arguments are counted, so a call for help is not turned down for their
  // number.
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  if (argc != 2 && argc != 4) return kCli.UsageError("an output file, and a size or none");
  const int width = argc == 4 ? Side(argv[2]) : 800;
  const int height = argc == 4 ? Side(argv[3]) : 600;
  if (width == 0 || height == 0) return kCli.UsageError("a side is 1 to 4096 pixels");
  CMathTables tables;
  // The tables get their size here, before ComputeTables fills them and BuildCrDat lays them out
  // for writing.
  tables.Allocate(width, height);
  tables.ComputeTables();
  std::string error;
  if (!tools::WriteWholeFile(argv[1], tools::BuildCrDat(tables), &error)) {
    return kCli.Fail(argv[1], error);
  }
  return tools::kExitOk;
}
