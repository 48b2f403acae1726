// The script's transitions, effects and weather through the in-game screen's executor, with any
// arguments, on a small screen: each line "<Keyword a,b,...>" of the input naming UpDate, Effect,
// a weather keyword or a layer command that prepares the scene is one command. A transition or
// effect that starts runs a few frames, then a click must end it and wake the screen. An input
// that begins with "F" runs in the fast effect mode.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "adv/scene/game_main.h"
#include "adv/script/archive_key.h"
#include "effects/script_effects.h"
#include "engine/arc_file.h"
#include "engine/math_tables.h"
#include "engine/message_chain.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "tests/fuzz/fuzz_file.h"
#include "tests/scenario/seam_fakes.h"
#include "tests/shared/task_frame.h"
#include "tools/lib/arc_writer.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/grey_picture.h"

namespace {

constexpr i32 kW = 80, kH = 60;
constexpr int kMaxLines = 48;
constexpr int kFramesBeforeClick = 4;

// The pictures the commands may name (a background larger than the screen for the pans, a
// character with alpha, masks, a pattern sheet, a snow flake) and two picture sequences.
std::unique_ptr<CArcFile> Archive() {
  auto grey = [](int w, int h, bool alpha = false) {
    return tools::WriteBmp24(tools::GreyPicture(
        w, h, [](int x, int y) { return (x * 7 + y * 3) & 255; }, alpha));
  };
  const std::string csv =
      "a_枚数=2\r\na_0=bg.bmp,40\r\na_1=mask.bmp,80\r\n"
      "one_枚数=1\r\none_0=tiny.bmp\r\n"
      "bad_枚数=2\r\nbad_0=bg.bmp,1,2\r\nbad_1=bg.bmp\r\n";
  const std::vector<u8> arc =
      tools::BuildArc({{"bg.bmp", grey(120, 90)},
                       {"chr.bmp", grey(16, 32, true)},
                       {"mask.bmp", grey(kW, kH)},
                       {"pat.bmp", grey(64, 8, true)},
                       {"tiny.bmp", grey(1, 1)},
                       {"yuki.bmp", grey(4, 4, true)},
                       {"InstantChange.csv", std::vector<u8>(csv.begin(), csv.end())}},
                      kGameArchiveKey, true);
  auto archive = std::make_unique<CArcFile>();
  archive->SetKey(kGameArchiveKey);
  archive->Open(fuzz::WriteTempFile(arc.data(), arc.size(), "Pict.arc").c_str());
  return archive;
}

// Whether a command line names one of the keywords this target feeds the executor.
bool Wanted(std::string_view line) {
  if (line.size() < 2 || line[0] != '<') return false;
  const std::string_view name = line.substr(1, line.find_first_of(" >") - 1);
  for (const char* k : {"UpDate", "Effect", "BgSet", "BgSetXY", "ChrSet", "ChrSetXY", "ChrDel"}) {
    if (sjis::EqualNoCase(name, k)) return true;
  }
  for (const ExecKeywordEntry& e : kExecKeywords) {
    if (e.owner == ExecOwner::Effects && sjis::EqualNoCase(name, e.name)) return true;
  }
  return false;
}

struct Stage {
  Stage() {
    g_MathTables.Build(kW, kH);
    back.Create(kW, kH, plat::DDSCAPS_SYSTEMMEMORY);
    effects->GetInstantChange().LoadDefinitions(pict.get());
    GameMainContext c;
    c.data = &data;
    c.pict = pict.get();
    c.pict2 = pict.get();
    c.tasks = &tasks;
    c.chain = &chain;
    c.back = &back;
    screen = std::make_unique<CGameMain>(c, seams.Seams(effects->Seam()));
  }
  void Frame() {
    clock.Advance(33);
    RunTaskFrame(tasks);
  }
  void Run(std::string_view line, GameState& state) {
    if (!Wanted(line)) return;
    data.ParseLine(state, line.data(), static_cast<int>(line.size()));
    screen->ExecCommand(state);
    CWaitLink& link = screen->GetWaitLink();
    if (!link.IsWaiting()) return Frame();
    for (int i = 0; i < kFramesBeforeClick && !link.IsWoken(); ++i) Frame();
    chain.Dispatch(nullptr, WM_LBUTTONUP, 0, 0);
    Frame();
    // Whatever started must end on a click: a screen left waiting would hang the game.
    if (!link.IsWoken()) std::abort();
    link.SetWaiting(0);
    link.SetWoken(0);
  }

  const ScopedSurfaceFormat surfaces{plat::kFormat8888};
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  CTaskManager tasks;
  CMessageChain chain;
  TransitionBusyFlag busy;
  CDirectDrawSurface back;
  std::unique_ptr<CArcFile> pict = Archive();
  CGameData data;
  scenario::FakeSeams seams;
  std::unique_ptr<CScriptEffects> effects = std::make_unique<CScriptEffects>(
      TransitionEnv{&tasks, &chain, pict.get(), kW, kH, &busy}, &back);
  std::unique_ptr<CGameMain> screen;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzz::QuietDialogs();
  static Stage* stage = new Stage;
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  GameState& state = *stage->data.GetSaveData().GetState();
  stage->data.InitState(state);
  stage->data.GetSaveData().GetSystemData().EffectMode = input.starts_with("F") ? 2 : 1;
  for (int lines = 0; !input.empty() && lines < kMaxLines; ++lines) {
    const std::size_t end = input.find_first_of("\r\n");
    stage->Run(input.substr(0, end), state);
    input = end == std::string_view::npos ? "" : input.substr(end + 1);
  }
  stage->screen->Clear();
  stage->Frame();
  return 0;
}
