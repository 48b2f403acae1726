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
    return d;
  }();
  auto archive = fuzz::ScriptArchiveWith("main.txt", data, size);
  g->SetScriptArchive(archive.get());
  GameState& s = *g->GetSaveData().GetState();
  g->InitState(s);
  if (g->LoadScript(s, "main.txt")) {
    for (int step = 0; step < 2000; ++step) {
      if (g->NextLine(s) == kLineEnd) break;
    }
  }
  g->SetScriptArchive(nullptr);
  return 0;
}
