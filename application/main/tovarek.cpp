// tovarek: the game program.
//   tovarek [/USEDIB | -USEDIB]
// It reads its install folder and archives from the registry that the setup program writes.
// With ZEL_BACKEND=headless it runs without a display on a virtual clock, driven by the input
// script that ZEL_HEADLESS_SCRIPT names (see headless_driver.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "adv/text/message_text.h"
#include "application/game_app.h"
#include "application/main/headless_driver.h"
#include "platform/backend/sdl/sdl_dialog_host.h"
#include "platform/end_signals.h"
#include "platform/file.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "resources/game_resources.h"

namespace {

// The page the in-game screen waits on, in UTF-8 for a terminal (line feeds as "\n"); empty when
// none.
std::string WaitingPage() {
  auto* app = static_cast<CGameApp*>(g_pApp);
  if (!app || !app->GetTaskManager()->Contains(&app->GetGameMain())) return {};
  CGameMain& game = app->GetGameMain();
  if (!game.GetScriptWait() || game.GetRevealState() >= 0) return {};
  const GameState& s = game.GetState();
  if (s.currentWindow < 0 || s.currentWindow >= kWindowCount) return {};
  return sjis::ToTerminal(PageText(s.windows[s.currentWindow]));
}

bool Headless() {
  const char* backend = std::getenv("ZEL_BACKEND");
  return backend && std::strcmp(backend, "headless") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::puts(
          "usage: tovarek [/USEDIB | -USEDIB]\n"
          "Plays the game installed where the registry's install values point.\n"
          "/USEDIB, -USEDIB: present through device-independent bitmaps.\n"
          "ZEL_BACKEND=headless runs without a display; ZEL_HEADLESS_SCRIPT names its input.");
      return 0;
    }
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  std::unique_ptr<HeadlessDriver> driver;
  std::unique_ptr<plat::SdlDialogHost> dialogHost;
  if (Headless()) {
    std::vector<HeadlessAction> script;
    std::string error;
    const char* path = std::getenv("ZEL_HEADLESS_SCRIPT");
    if (path && !ReadHeadlessScript(path, script, error)) {
      std::fprintf(stderr, "tovarek: %s\n", error.c_str());
      return 2;
    }
    driver = std::make_unique<HeadlessDriver>(std::move(script), WaitingPage);
  } else if (std::strcmp(plat::GetWindowBackend().Name(), "sdl") != 0) {
    // Without a display and without an input script nobody could ever play or end the game.
    std::fputs("tovarek: no display can be opened (ZEL_BACKEND=headless runs without one)\n",
               stderr);
    return 1;
  } else {
    // The options dialog in a window of its own.
    std::string why;
    dialogHost = plat::SdlDialogHost::Open(why);
    if (!dialogHost)
      std::fprintf(stderr, "tovarek: the dialogs' window cannot open: %s\n", why.c_str());
    plat::SetDialogHost(dialogHost.get());
  }
  // A logout, kill or Ctrl+C ends the game through its own end, which saves what it saves.
  plat::EndSignals endSignals(plat::LaterSignals::kEndAtOnce);
  plat::Module module = GameModule();
  const int status = WinMain(&module, nullptr, sjis::FromUtf8(commandLine).c_str(), SW_SHOWNORMAL);
  plat::SetDialogHost(nullptr);
  return status;
}
