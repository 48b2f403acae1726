#pragma once
// Runs a scenario headless: the game data over a script archive, the interpreter line by line,
// waits answered at once and choices answered from a list, and a trace of what a player would
// see, one UTF-8 event a line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adv/script/game_data.h"
#include "platform/clock.h"
#include "tools/lib/arc_reader.h"
#include "tools/lib/sample_folder.h"
#include "tools/lib/script_fakes.h"

namespace tools {

struct RunOptions {
  std::string script = "main.txt";  // UTF-8
  std::string label;                // UTF-8; empty: from the start
  std::vector<int> choices;         // answers to the choices, in order (default 0)
  long maxSteps = 1000000;
  bool results = false;  // a "result:" event for every line
  // Called with each jump that went nowhere, as it happens; the run reads on past it, as the
  // game does.
  std::function<void(const std::string&)> onMissedJump;
};

class ScriptRunner {
 public:
  ScriptRunner();
  ~ScriptRunner();

  // A Script.arc, a disc's folder (its Script.arc), or a folder of script sources (its text
  // sources, taken as `text` says). False with *error set when it cannot be opened or its tables
  // cannot be read.
  bool Open(const std::string& source, TextSources text, std::string* error);
  // Runs and returns the trace lines. Empty when the script reached its end with every jump
  // landing, else why not: the start could not be loaded, the script ended before its first line
  // (nothing to play), the step limit came, or how many jumps went nowhere (a script or label
  // that is not there) on the way.
  std::string Run(const RunOptions& options, std::vector<std::string>& trace);

  CGameData& GetGameData() { return *m_pData; }

 private:
  // Why the jump of the line just run went nowhere, or empty.
  std::string MissedJump(LineResult r) const;
  // Why a run that ended at its first step is a failure.
  std::string NothingToPlay(const RunOptions& options) const;
  // Offers a choice and takes the next answer; why its jump went nowhere, or empty.
  std::string Choose(const RunOptions& options, std::size_t& next, std::vector<std::string>& trace,
                     bool masks);

  plat::VirtualClock m_Clock;
  plat::ScopedClock m_ScopedClock;
  std::string m_TempArchive;
  // Said when nothing played: what the sources may have needed.
  std::string m_EmptyHint;
  ArcReader m_Reader;
  std::unique_ptr<CGameData> m_pData;
  MemoryReadFlags m_ReadFlags;
  RecordingScriptHost m_Host;
};

// Reads an input list: one answer a line, blank lines and lines starting with "#" skipped, and
// "click" (an answer to a wait, which the runner gives by itself) accepted and dropped.
bool ReadInputList(const std::string& path, std::vector<int>& choices);

}  // namespace tools
