// The line reader and interpreter over any script text: every entry is read and run.
#include <cstring>

#include "tests/fuzz/fuzz_script_archive.h"
#include "tools/lib/script_fakes.h"
#include "tools/lib/table_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  static tools::MemoryReadFlags flags;
  static tools::RecordingScriptHost host;
  static CGameData* g = [] {
    auto* d = new CGameData();
    d->GetVariables().Define(0, "x", 0, -100, 100);
    d->GetVariables().SetCount(1);
    d->SetReadFlags(&flags);
    d->SetScriptHost(&host);
    tools::BindSilentChannels(*d);
    flags.m_Scripts = {"main.txt"};
    std::strcpy(d->GetSaveData().GetSystemData().SpeakerNames[0], "a");
    d->InitState(*d->GetSaveData().GetState());
    return d;
  }();
  auto archive = fuzz::ScriptArchiveWith("main.txt", data, size);
  g->SetScriptArchive(archive.get());
  GameState& s = *g->GetSaveData().GetState();
  if (g->LoadScript(s, "main.txt")) {
    // Enough for the longest script an input can hold without a loop, and for a loop to fill the
    // largest table it can (the call stack of 100, the page of 581 cells) from short lines; past
    // that, a loop only repeats itself.
    for (int step = 0; step < 1000; ++step) {
      if (g->NextLine(s) == kLineEnd) break;
    }
  }
  g->SetScriptArchive(nullptr);
  // The script's index and what the fakes and the message boxes recorded go with their input: the
  // next one starts from nothing (the state as InitState makes it), as a replay of it alone would,
  // and the fuzzer's leak check (a second run and a scan of the heap whenever an input ends with
  // more blocks than it began) finds no memory kept.
  g->InitState(s);
  flags.m_Flags.clear();
  flags.m_Sets.clear();
  fuzz::QuietDialogs();
  return 0;
}
