// script-run: runs a scenario headless and prints what a player would see, one UTF-8 event a
// line. The input file lists the answers to the choices, one number a line; waits are answered
// at once.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/sjis.h"
#include "tools/lib/cli.h"
#include "tools/lib/sample_folder.h"
#include "tools/lib/script_runner.h"

namespace {

const std::string kUsage =
    std::string(
        "usage: script-run SCRIPT_ARC_OR_FOLDER [--script main.txt] [--label L]\n"
        "                  [--input FILE] [--max-steps N] [--results] [--utf8]\n"
        "Runs a Script.arc, the Script.arc of a disc's folder, or a folder of\n"
        "script sources (its .txt, .csv and .ini files, taken byte for byte\n"
        "as on a disc: Shift-JIS with CR LF; other files are left out), and\n"
        "prints \"text:\", \"speaker:\", \"choice:\", \"chose:\", \"end\" and\n"
        "\"var NAME=VALUE\" lines. A jump to a script or label that is not\n"
        "there is named on stderr as it happens, and the run reads on past\n"
        "it, as the game does. Exits 1, saying why, when the script ends\n"
        "before any line (nothing to play), a jump went nowhere or the\n"
        "script does not reach its end within the step limit (1000000\n"
        "unless N is given).\n") +
    tools::kUtf8OptionHelp;
// Must stay below kUsage: objects in one source file are initialised in the order they are
// defined, and c_str() needs the finished string.
const tools::Cli kCli("script-run", kUsage.c_str());

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  if (tools::Cli::HelpAsked(argc, argv)) return kCli.Help();
  // The argument count is tested first, so argv[1] is read only when it exists. Options are
  // refused in first place, since the loop below starts at argument 2.
  if (argc < 2 || argv[1][0] == '-') return kCli.UsageError("the first argument is the source");
  tools::RunOptions options;
  tools::TextSources text = tools::TextSources::kAsIs;
  std::string inputList;
  const std::string source = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue =
        a == "--script" || a == "--label" || a == "--input" || a == "--max-steps";
    // This check is what lets each branch below step to argv[++i] without running past the last
    // argument. The value is taken as it stands, even with a leading dash: "--script --label"
    // names a script "--label".
    if (takesValue && i + 1 == argc) return kCli.UsageError(a + " needs a value");
    if (a == "--script") {
      options.script = argv[++i];
    } else if (a == "--label") {
      options.label = argv[++i];
    } else if (a == "--input") {
      inputList = argv[++i];
    } else if (a == "--max-steps") {
      char* end = nullptr;
      options.maxSteps = std::strtol(argv[++i], &end, 10);
      // Text after the digits, as in "12x", leaves end short of the terminator and is refused; an
      // empty value parses as 0 and falls to the range test.
      if (*end != '\0' || options.maxSteps <= 0) return kCli.UsageError("bad --max-steps");
    } else if (a == "--results") {
      options.results = true;
    } else if (a == "--utf8") {
      text = tools::TextSources::kUtf8;
    } else {
      return kCli.UsageError("unknown argument " + a);
    }
  }
  // Done after the loop, so a bad argument is reported before the file is touched, and of several
  // --input options the last one counts.
  if (!inputList.empty() && !tools::ReadInputList(inputList, options.choices)) {
    return kCli.Fail(inputList, "cannot read: " + tools::ErrnoText());
  }
  // Called while the script runs, whereas the trace is printed only after Run returns, so these
  // messages come out ahead of the whole trace.
  options.onMissedJump = [](const std::string& why) {
    std::fprintf(stderr, "script-run: %s\n", sjis::EscapeControls(why).c_str());
  };
  tools::ScriptRunner runner;
  std::string error;
  if (!runner.Open(source, text, &error)) {
    std::fprintf(stderr, "script-run: %s\n", sjis::EscapeControls(error).c_str());
    return tools::kExitFailure;
  }
  std::vector<std::string> trace;
  // An empty result means the run ended well; otherwise it holds the reason, reported only after
  // the trace gathered so far is printed.
  const std::string stopped = runner.Run(options, trace);
  // The trace is the script's own text: shown, never acted on by the terminal.
  for (const std::string& line : trace) std::printf("%s\n", sjis::EscapeControls(line).c_str());
  // A failure from Finish takes precedence: its code is returned and the reason in stopped goes
  // unreported.
  if (const int written = kCli.Finish(); written != tools::kExitOk) return written;
  return stopped.empty() ? tools::kExitOk : kCli.Fail(source, stopped);
}
