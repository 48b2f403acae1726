#pragma once
// The in-game screen over the sample disc, headless: the disc's Script, Pict and Pict2 archives,
// the virtual clock, recording sound channels, an 800 × 600 back surface, frames stepped by hand.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adv/save/system_data.h"
#include "adv/scene/game_main.h"
#include "adv/script/archive_key.h"
#include "engine/arc_file.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/clock.h"
#include "tests/scenario/game_main_probe.h"
#include "tests/scenario/seam_fakes.h"
#include "tools/lib/script_fakes.h"

namespace scenario {

inline std::unique_ptr<CArcFile> OpenDisc(const char* name) {
  auto arc = std::make_unique<CArcFile>();
  arc->SetKey(kGameArchiveKey);
  const std::string path = std::string(ZEL_BINARY_DIR) + "/disc/" + name;
  if (!arc->Open(path.c_str())) return nullptr;
  return arc;
}

struct GameMainFixture : FakeSeams {
  explicit GameMainFixture(u32 format = plat::kFormat8888)
      : env(format),
        scope(&clock),
        script(OpenDisc("Script.arc")),
        pict(OpenDisc("Pict.arc")),
        pict2(OpenDisc("Pict2.arc")),
        data(std::make_unique<CGameData>()) {
    data->SetScriptArchive(script.get());
    data->SetReadFlags(&flags);
    for (int i = 0; i < kSoundChannels; ++i) data->SetSoundChannel(i, &channels[i]);
    data->LoadVariableCsv("num.csv");
    data->LoadIconList("iconlist.csv");
    data->LoadHighlightCsv("highlight.csv");
    back.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    GameMainContext c;
    c.data = data.get();
    c.pict = pict.get();
    c.pict2 = pict2.get();
    c.back = &back;
    c.tasks = &tasks;
    screen = std::make_unique<CGameMain>(c, Seams());
    System().EffectMode = 1;
  }

  CGameMainProbe Probe() { return CGameMainProbe(*screen); }
  GameState& State() { return *data->GetSaveData().GetState(); }
  SystemData& System() { return data->GetSaveData().GetSystemData(); }

  // One frame: drawing, then logic, then 33 ms of the virtual clock, which may end a fade.
  void Frame() {
    screen->EventProc();
    screen->EventProc1();
    clock.Advance(33);
    effects.Step(clock.Now());
  }
  // Frames until the script waits for a click with no mover running; false after `limit`.
  bool RunToWait(int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (screen->GetScriptWait() && !Probe().MoversRunning() && screen->GetRevealState() < 0) {
        return true;
      }
      if (Probe().ScriptEnded()) return false;
      Frame();
    }
    return false;
  }
  // A click, then frames until the next wait.
  bool ClickToWait(int limit = 200) {
    Probe().Click();
    Frame();
    return RunToWait(limit);
  }
  // From here on the test ends each fade itself; the fades so far are forgotten.
  void WatchFades() {
    effects.fades.clear();
    effects.fadesEndByClock = false;
  }
  const LayerRecord& Shown(int layer) { return State().shownSet.layers[layer]; }
  const LayerRecord& Prepared(int layer) { return State().preparedSet.layers[layer]; }
  const ImageSlotRecord& Slot(int i) { return *Probe().Slots().GetRecord(i); }

  ScopedSurfaceFormat env;
  plat::VirtualClock clock;
  plat::ScopedClock scope;
  plat::ScopedHeadlessDialogs dialogs;
  std::unique_ptr<CArcFile> script, pict, pict2;
  std::unique_ptr<CGameData> data;
  tools::MemoryReadFlags flags;
  std::array<tools::RecordingSoundChannel, kSoundChannels> channels;
  CDirectDrawSurface back;
  CTaskManager tasks;
  std::unique_ptr<CGameMain> screen;
};

// The screen started on the sample's layers.txt; Exec runs one command line through the
// interpreter and the executor.
struct CommandFixture : GameMainFixture {
  CommandFixture() { screen->StartScript("layers.txt"); }
  int Exec(const std::string& line) {
    data->ParseLine(State(), line.data(), static_cast<int>(line.size()));
    return screen->ExecCommand(State());
  }
};

// The colour at (x, y) of an image as 0xRRGGBB, whatever its format.
inline u32 Pixel(CDirectDrawSurface& s, i32 x, i32 y) {
  const u32 format = s.GetPixelFormat();
  const u8* p = s.Lock() + y * s.GetPitch() + x * plat::BytesPerPixel(format);
  const plat::Bgr c = plat::ReadPixel(p, format);
  return (u32{c.r} << 16) | (u32{c.g} << 8) | c.b;
}

}  // namespace scenario
