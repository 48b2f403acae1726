/*
 * Plays a scenario without a screen or sound and reports what happened as trace lines. Open must
 * succeed before Run: it finds or packs an archive, loads the tables from it and registers its
 * scripts for read flags. Run then steps the interpreter through NextLine, reacting to each
 * result: waits are passed at once, choices go through Choose, and MissedJump looks for jumps
 * without a target. All of them work on the one GameState inside m_pData.
 */
#include "tools/lib/script_runner.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "adv/script/archive_key.h"
#include "adv/script/name_table.h"
#include "platform/sjis.h"

namespace tools {

namespace {

std::string Utf8(std::string_view sjisText) { return sjis::ToUtf8(sjisText); }

// A page as one line: line feeds shown as "\n".
std::string PageLine(const MessageWindow& w) { return sjis::ToTerminal(PageText(w)); }

std::string EntryLine(std::string_view entry) {
  std::string out;
  // Carriage returns are dropped and line feeds become spaces, so an entry "a\r\nb" is traced as
  // "a b" and keeps to one line.
  for (char c : Utf8(entry)) {
    if (c == '\r') continue;
    out += c == '\n' ? ' ' : c;
  }
  return out;
}

// "<Command>" in UTF-8, built piece by piece: "<" + std::string trips a false -Wrestrict in
// GCC 12.
std::string Tag(std::string_view command) {
  std::string tag(1, '<');
  tag += Utf8(command);
  tag += '>';
  return tag;
}

// The Script.arc of a disc's folder (found regardless of case, as the game finds its files), or
// empty when the folder holds none.
std::string DiscScriptArchive(const std::string& folder) {
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields no entries instead of an
  // exception, and the result is empty.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.is_regular_file() && sjis::Lower(e.path().filename().string()) == "script.arc") {
      return e.path().string();
    }
  }
  return {};
}

}  // namespace

// m_ScopedClock is built on m_Clock, so the class must keep m_Clock declared before it. The fakes
// are handed over in the body, when every member has been constructed.
ScriptRunner::ScriptRunner() : m_ScopedClock(&m_Clock), m_pData(std::make_unique<CGameData>()) {
  m_pData->SetReadFlags(&m_ReadFlags);
  m_pData->SetScriptHost(&m_Host);
  BindSilentChannels(*m_pData);
}

ScriptRunner::~ScriptRunner() {
  // The path is set only when Open packed a folder itself, so an archive named by the caller is
  // not deleted.
  if (!m_TempArchive.empty()) std::filesystem::remove(m_TempArchive);
}

bool ScriptRunner::Open(const std::string& source, TextSources text, std::string* error) {
  std::string arcPath = source;
  if (std::filesystem::is_directory(source)) arcPath = DiscScriptArchive(source);
  // Still empty here means a folder without a Script.arc: its sources are packed into a temporary
  // archive, and the rest of Open goes the same way for both.
  if (arcPath.empty()) {
    std::vector<ArcInput> entries;
    if (!SampleFolderEntries(source, text, entries, error, FolderFiles::kTextSources)) {
      return false;
    }
    if (std::string problem = CheckArcEntries(entries); !problem.empty()) {
      *error = source + ": " + problem;
      return false;
    }
    // The random number keeps runs side by side from sharing a file. The path is stored before the
    // write, so the destructor also removes what a failed write may leave.
    m_TempArchive = (std::filesystem::temp_directory_path() /
                     ("zel_script_run_" + std::to_string(std::random_device{}()) + ".arc"))
                        .string();
    if (!WriteArc(m_TempArchive, entries, kGameArchiveKey, false, error)) {
      *error = m_TempArchive + ": " + *error;
      return false;
    }
    arcPath = m_TempArchive;
    if (text == TextSources::kAsIs) {
      m_EmptyHint = " (sources are taken as Shift-JIS with CR LF; UTF-8 sources need --utf8)";
    }
  }
  if (!m_Reader.Open(arcPath, kGameArchiveKey)) {
    *error = source + ": " + m_Reader.Error();
    return false;
  }
  // The game data gets a pointer into m_Reader, which therefore has to stay open for as long as
  // scripts are loaded.
  m_pData->SetScriptArchive(&m_Reader.Archive());
  // The tables load in this order and stop at the first failure, whose name goes into the error.
  const char* missing = !m_pData->LoadVariableCsv("num.csv")     ? "num.csv"
                        : !m_pData->LoadIconList("iconlist.csv") ? "iconlist.csv"
                                                                 : nullptr;
  if (missing) {
    *error = source + ": cannot load the table " + missing;
    return false;
  }
  // The result is ignored: unlike the two tables above, this one may be absent.
  m_pData->LoadHighlightCsv("highlight.csv");
  CNameTable(&m_Reader.Archive()).Load(m_pData->GetSaveData().GetSystemData());
  // Every script of the archive has read flags, as a built read-flag file would give.
  for (const auto& [name, entry] : m_Reader.Archive().Entries()) {
    // A script's place in this list is the number FindScript returns for it.
    m_ReadFlags.m_Scripts.emplace_back(sjis::FieldText(entry.entry.name, sizeof(entry.entry.name)));
  }
  return true;
}

// Collects what is on offer, from the mask areas or from the choices with text, traces it, and
// then carries out the jump of the chosen record. A returned text counts as a missed jump in Run,
// and the run goes on.
std::string ScriptRunner::Choose(const RunOptions& options, std::size_t& next,
                                 std::vector<std::string>& trace, bool masks) {
  GameState& s = *m_pData->GetSaveData().GetState();
  std::vector<const ChoiceRecord*> offered;
  for (const ChoiceRecord& c : s.choices) {
    if (!masks && c.kind == 0 && c.text[0] != '\0') offered.push_back(&c);
  }
  for (const ChoiceRecord& m : s.maskAreas) {
    if (masks && m.kind == 1) offered.push_back(&m);
  }
  for (const ChoiceRecord* c : offered) {
    trace.push_back("choice: " + Utf8(masks ? sjis::FieldText(c->label, sizeof(c->label))
                                            : sjis::FieldText(c->text, sizeof(c->text))));
  }
  // Cleared before the early return, so that a selection offering nothing does not stay pending
  // either.
  s.selectionPending = 0;
  if (offered.empty()) return {};
  int n = next < options.choices.size() ? options.choices[next++] : 0;
  // An answer out of range is used up and counts as 0. With three choices offered each time and
  // answers 1 and 7, the picks are 1, then 0, then 0 again once the list has run out.
  if (n < 0 || n >= static_cast<int>(offered.size())) n = 0;
  trace.push_back("chose: " + std::to_string(n));
  const ChoiceRecord& c = *offered[n];
  if (s.currentWindow >= 0 && s.currentWindow < kWindowCount) {
    ClearWindowText(s.windows[s.currentWindow]);
  }
  // Copied out because c refers into the state that the calls below are given to change.
  std::string label(sjis::FieldText(c.label, sizeof(c.label)));
  std::string script(sjis::FieldText(c.script, sizeof(c.script)));
  // The choice's jump: a return point first for SltAddR, then its script and label.
  if (!masks && c.rFlag == 1 && !m_pData->PushReturnPoint(s)) return "the return stack is full";
  // An empty script name stays in the current script, and an empty label asks for no jump within
  // it.
  if (!script.empty() && !m_pData->LoadScript(s, script)) {
    return "the choice's script " + Utf8(script) + " cannot be loaded";
  }
  if (!label.empty() && !m_pData->JumpToLabel(s, label)) {
    return "the choice's label " + Utf8(label) + " is not in the script";
  }
  return {};
}

// Has to run right after NextLine, while the command name and arguments are still those of the
// line just run. A failed Jump or JumpR is blamed on its script. After a jump that was made, the
// label is looked up in the table of the script now loaded, which may be a different one from
// where the jump stood.
std::string ScriptRunner::MissedJump(LineResult r) const {
  char command[kCommandFieldSize];
  m_pData->GetCommandName(command);
  const bool jump = sjis::EqualNoCase(command, "Jump") || sjis::EqualNoCase(command, "JumpR");
  if (r == kLineError && jump) {
    return Tag(command) + " cannot load the script " + Utf8(m_pData->GetArg(1));
  }
  if (r != kLineJumped) return {};
  // The label is the first argument, or the second when the jump names a script first (Ifs).
  const bool ifs = sjis::EqualNoCase(command, "Ifs");
  if (!jump && !ifs && !sjis::EqualNoCase(command, "If")) return {};
  const std::string_view label = m_pData->GetArg(ifs ? 1 : 0);
  if (m_pData->GetScriptIndex().GetLabelTable().Contains(label)) return {};
  return Tag(command) + " to a label that is not there: " + Utf8(label);
}

std::string ScriptRunner::NothingToPlay(const RunOptions& options) const {
  const std::string from = options.label.empty() ? "" : " from " + options.label;
  return "nothing to play: " + options.script + from + " ends before any line" + m_EmptyHint;
}

std::string ScriptRunner::Run(const RunOptions& options, std::vector<std::string>& trace) {
  GameState& s = *m_pData->GetSaveData().GetState();
  m_pData->InitState(s);
  if (!m_pData->LoadScript(s, sjis::FromUtf8(options.script))) {
    return "the script " + options.script + " cannot be loaded";
  }
  if (!options.label.empty() && !m_pData->JumpToLabel(s, sjis::FromUtf8(options.label))) {
    return "no label " + options.label + " in " + options.script;
  }
  std::size_t nextChoice = 0;
  long missedJumps = 0;
  // Holds from the start and is replaced only at kLineEnd, so leaving the loop in any other way
  // reports the step limit, even with maxSteps 0.
  std::string stopped = "the step limit of " + std::to_string(options.maxSteps) + " came first";
  bool ended = false;
  for (long step = 0; step < options.maxSteps && !ended; ++step) {
    std::string_view entry;
    i32 line = 0;
    // The entry is read, and its text copied, before NextLine moves the position or loads another
    // script.
    m_pData->GetScriptIndex().GetEntry(s.position, &entry, &line);
    std::string entryText = options.results ? EntryLine(entry) : std::string();
    LineResult r = m_pData->NextLine(s);
    if (options.results) trace.push_back("result: " + std::to_string(r) + " " + entryText);
    // Taken after NextLine, which may have changed the current window; null when no valid window
    // is current.
    const MessageWindow* w = s.currentWindow >= 0 && s.currentWindow < kWindowCount
                                 ? &s.windows[s.currentWindow]
                                 : nullptr;
    std::string missed = MissedJump(r);
    switch (r) {
      case kLineSpeaker:
        trace.push_back("speaker: " + Utf8(m_pData->GetArg(0)));
        break;
      case kLineKeyWait:
        if (w) trace.push_back("text: " + PageLine(*w));
        break;
      case kLineTimedWait:
        // The wait passes on the virtual clock: its evaluated length is added at once and no real
        // time is spent.
        m_Clock.Advance(static_cast<u32>(m_pData->EvalValue(m_pData->GetArg(0))));
        break;
      case kLineSelect:
        missed = Choose(options, nextChoice, trace, false);
        break;
      case kLineMaskSelect:
        missed = Choose(options, nextChoice, trace, true);
        break;
      case kLineEnd:
        trace.push_back("end");
        ended = true;
        stopped = step == 0 ? NothingToPlay(options) : std::string();
        break;
      default:
        break;
    }
    if (!missed.empty()) {
      ++missedJumps;
      if (options.onMissedJump) options.onMissedJump(missed);
    }
  }
  if (!stopped.empty()) trace.push_back("stopped: " + stopped);
  const CVariableTable& vars = m_pData->GetVariables();
  for (int i = 0; i < vars.GetCount(); ++i) {
    const VariableEntry& e = vars.Entry(i);
    // Only variables that differ from their initial value are listed.
    if (e.value != e.initial) {
      trace.push_back("var " + Utf8(sjis::FieldText(e.name, sizeof(e.name))) + "=" +
                      std::to_string(e.value));
    }
  }
  // Missed jumps decide the result only when the script reached its end; otherwise the reason for
  // stopping is returned. They add no "stopped:" line to the trace.
  if (stopped.empty() && missedJumps > 0) {
    return std::to_string(missedJumps) + (missedJumps == 1 ? " jump" : " jumps") +
           " went nowhere on the way";
  }
  return stopped;
}

bool ReadInputList(const std::string& path, std::vector<int>& choices) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#' || line == "click") continue;
    // Text that is not a number becomes 0, the first choice. Answers are appended, so whatever the
    // vector already held comes first.
    choices.push_back(std::atoi(line.c_str()));
  }
  return true;
}

}  // namespace tools
