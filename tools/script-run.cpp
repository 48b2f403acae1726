// script-run: runs a scenario headless and prints what a player would see, one UTF-8 event a
// line ("text:", "speaker:", "choice:", "chose:", "end", "var NAME=VALUE").
//   script-run DISC_OR_FOLDER [--script main.txt] [--label L] [--input FILE] [--max-steps N]
//              [--results]
// DISC_OR_FOLDER is a Script.arc or a folder of sample sources. The input file lists the answers
// to the choices, one number a line; waits are answered at once.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lib/script_runner.h"

namespace {

int Usage() {
  std::fputs(
      "usage: script-run DISC_OR_FOLDER [--script main.txt] [--label L] [--input FILE]\n"
      "                  [--max-steps N] [--results]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  tools::RunOptions options;
  std::string source = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--script" && hasValue) {
      options.script = argv[++i];
    } else if (a == "--label" && hasValue) {
      options.label = argv[++i];
    } else if (a == "--input" && hasValue) {
      if (!tools::ReadInputList(argv[++i], options.choices)) {
        std::fprintf(stderr, "script-run: cannot read %s\n", argv[i]);
        return 1;
      }
    } else if (a == "--max-steps" && hasValue) {
      options.maxSteps = std::atol(argv[++i]);
    } else if (a == "--results") {
      options.results = true;
    } else {
      return Usage();
    }
  }
  tools::ScriptRunner runner;
  if (!runner.Open(source)) {
    std::fprintf(stderr, "script-run: cannot open %s\n", source.c_str());
    return 1;
  }
  std::vector<std::string> trace;
  bool ok = runner.Run(options, trace);
  for (const std::string& line : trace) std::printf("%s\n", line.c_str());
  return ok ? 0 : 1;
}
