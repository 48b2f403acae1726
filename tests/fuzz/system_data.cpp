// sys\system.dat as the game reads it at start-up, with two system variables to clamp, and then
// used as the game uses it: a speaker's page drawn with its font and colour settings, the
// channels' volumes set, a page left in auto mode and one in skip mode, a save written with its
// thumbnail, then the system screen and the options dialog on the block. The screen, the
// application and the script are made once; each input starts the script again on the settings
// it brings. That costs some forty frames of full-screen work an input, a few inputs a second
// under the sanitizers: what the settings reach is the frame, not the reading.
#include <cstring>
#include <memory>
#include <string>

#include "adv/scene/game_main.h"
#include "adv/script/game_data.h"
#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "application/game_app.h"
#include "engine/arc_file.h"
#include "engine/scoped_surface_format.h"
#include "engine/task_manager.h"
#include "platform/backend/headless/headless_dialog_host.h"
#include "platform/clock.h"
#include "tests/fuzz/fuzz_save_folder.h"
#include "tests/fuzz/fuzz_script_archive.h"
#include "tests/scenario/seam_fakes.h"

namespace {

constexpr char kScript[] =
    "<WinDisplay ON>\r\n【ルメイ】\r\n「一頁目。」\r\n<KW>\r\n二頁目。\r\n<KW>\r\n三頁目。\r\n<KW>"
    "\r\n四頁目。\r\n<KW>\r\n#\r\n";

struct Game : scenario::FakeSeams {
  Game() {
    data.GetVariables().Define(0, "G_a", 0, -10, 10);
    data.GetVariables().Define(7, "g_b", 0, 0, 1);
    data.GetVariables().SetCount(8);
    data.SetScriptArchive(script.get());
    font.Init();
    text.font = &font;
    text.system = &data.GetSaveData().GetSystemData();
    text.iconPictures = &icons;
    text.isCurrentRead = [] { return true; };
    back.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
    GameMainContext c;
    c.data = &data;
    c.pict = c.pict2 = &none;  // never opened: no picture is found
    c.back = &back;
    c.tasks = &tasks;
    c.text = &text;
    screen = std::make_unique<CGameMain>(c, Seams());
  }

  // Frames of `ms` each until `done` or `limit` frames.
  template <class Done>
  void RunUntil(Done done, u32 ms, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
      screen->EventProc();
      screen->EventProc1();
      clock.Advance(ms);
      effects.Step(clock.Now());
    }
  }
  bool PageWaits() const { return screen->GetScriptWait() && screen->GetRevealState() < 0; }
  // Frames until the script has moved on to another page and waits there.
  void RunToNextPage(u32 ms) {
    const i32 from = screen->GetState().position;
    RunUntil([&] { return PageWaits() && screen->GetState().position != from; }, ms, 30);
  }

  plat::VirtualClock clock{1000};
  plat::ScopedClock scope{&clock};
  ScopedSurfaceFormat format{plat::kFormat8888};
  std::unique_ptr<CArcFile> script = fuzz::ScriptArchiveWith(
      "main.txt", reinterpret_cast<const std::uint8_t*>(kScript), sizeof(kScript) - 1);
  CArcFile none;
  CGameData data;
  CFontDraw font;
  CIconPictures icons;
  MessageDrawContext text;
  CDirectDrawSurface back;
  CTaskManager tasks;
  std::unique_ptr<CGameMain> screen;
};

// The settings screens read the block the game read: the system screen loads its sliders and
// switches from it and stores them back, and the options dialog shows each of its pages and
// applies. The application is made once and never run.
struct Screens {
  Screens() { app.GetFontDraw().Init(); }
  void Use(const SystemData& block) {
    std::memcpy(&app.GetSystemData(), &block, sizeof block);
    app.GetSystemScreen().LoadSettings();
    app.GetSystemScreen().StoreSettings();
    std::deque<plat::ScriptedAction> actions;
    for (const char* line : {"select 1032 1", "select 1032 2", "click 1029"}) {
      plat::ParseDialogAction(line, actions.emplace_back());
    }
    plat::HeadlessDialogHost host(std::move(actions));
    plat::SetDialogHost(&host);
    app.GetOptionDialog().Show(1);
    plat::SetDialogHost(nullptr);
  }
  CGameApp app;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  static Game* game = new Game;
  CSaveData& save = game->data.GetSaveData();
  const std::string base = fuzz::BaseFolderWith("sys", "system.dat", data, size);
  game->data.SetBasePath(base);
  save.LoadSystem();

  game->effects = {};
  game->screen->StartScript("main.txt");
  game->RunUntil([&] { return game->PageWaits(); }, 33, 60);
  game->screen->ApplySoundVolumes();
  SystemData& settings = save.GetSystemData();
  if (!settings.AutoMode) game->screen->RequestCommand(5);
  // The auto wait runs on the clock: a second a frame reaches its longest within a few frames.
  game->RunToNextPage(1000);
  if (settings.AutoMode) game->screen->RequestCommand(5);
  game->RunUntil([&] { return !settings.AutoMode; }, 33, 3);
  game->screen->RequestSkip(0);
  game->RunToNextPage(33);
  game->screen->EndSkipAndReload();
  save.SaveGame((base + "File1.sav").c_str());
  static Screens* screens = new Screens;
  screens->Use(settings);
  return 0;
}
