// mkmovie: makes the sample disc's movies.
//   mkmovie DISC_DIR
// Writes DISC_DIR/Movie/tovarek_OP.mpg (the title's opening movie, four seconds) and
// DISC_DIR/Movie/op.mpg (the script's movie, three seconds): 800 × 600 MPEG-1 pictures at 25
// frames a second, a flat colour each second with a white bar sweeping across, over a tone.
#include <filesystem>
#include <string>

#include "platform/file.h"
#include "tools/lib/cli.h"
#include "tools/lib/movie_writer.h"
#include "tools/lib/output_file.h"

namespace fs = std::filesystem;

namespace {

const tools::Cli kCli("mkmovie",
                      "usage: mkmovie DISC_DIR\n"
                      "Makes the sample disc's movies tovarek_OP.mpg and op.mpg in\n"
                      "DISC_DIR/Movie.\n");

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  fs::path dir;
  if (int end = kCli.OutputFolder(argc, argv, "Movie", &dir); end >= 0) return end;
  const struct {
    const char* name;
    i32 seconds;
  } movies[] = {{"tovarek_OP.mpg", 4}, {"op.mpg", 3}};
  for (const auto& m : movies) {
    tools::OutputFile out((dir / m.name).string());
    tools::MovieShape shape;
    shape.seconds = m.seconds;
    std::string why;
    if (!out.Open()) return kCli.Fail(out.Path(), out.Error());
    if (!tools::WriteMovie(out.WorkPath(), shape, &why)) return kCli.Fail(out.Path(), why);
    if (!out.Commit()) return kCli.Fail(out.Path(), out.Error());
  }
  return kCli.Finish();
}
