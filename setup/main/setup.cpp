// setup: the game's installer, launcher menu and uninstaller.
//   setup [--headless --answers FILE] [SOURCE_FOLDER]
// Started anywhere but its temporary folder, it copies itself there and runs that copy with its
// own folder as the source.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_dialog_host.h"
#include "platform/backend/sdl/sdl_dialog_host.h"
#include "platform/dialog.h"
#include "platform/end_signals.h"
#include "platform/file.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "setup/setup_program.h"

namespace {

constexpr const char* kUsage =
    "usage: setup [--headless --answers FILE] [SOURCE_FOLDER]\n"
    "Installs the game from SOURCE_FOLDER (the folder of instdata.arc; by default the folder\n"
    "the program runs from), starts it from the launcher menu, or uninstalls it. It first\n"
    "copies itself to a private temporary folder and runs from there.\n"
    "--headless runs without a display, the dialogs answered from FILE, one action a line:\n"
    "  click ID [after N]  click control ID of the shown dialog; with \"after N\", during the\n"
    "                      copy, at the N-th block (a cancel); otherwise once the program waits\n"
    "  close [after N]     close the shown dialog (\"after N\" as for click)\n"
    "  folder PATH         the folder chosen in the next folder browser\n"
    "  # ...               a comment\n"
    "Controls: 132 install query: 1026 install, 1027 do not install; 133 menu: 1028 play,\n"
    "1029 uninstall, 1030 quit; 134 settings: 1023 change folder, 1040 desktop shortcut,\n"
    "1041 start-menu shortcuts, 1031 start, 1025 back; 135 copy: 1024 cancel; 136 uninstall:\n"
    "1044 all data, 1039 game, 1040 system data, 1041 read flags, 1042 saves, 1038 uninstall,\n"
    "1025 back. It prints each dialog shown, the progress and each message box, and exits 0\n"
    "only when an install or an uninstall completed or the game was started.\n"
    "ZEL_BACKEND=headless selects --headless too.\n";

int UsageError(const std::string& why) {
  std::fprintf(stderr, "setup: %s\n%s", why.c_str(), kUsage);
  return 2;
}

bool HeadlessBackend() {
  const char* backend = std::getenv("ZEL_BACKEND");
  return backend && std::strcmp(backend, "headless") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  plat::KeepRunningPastFileSizeLimit();
  bool headless = HeadlessBackend();
  std::string answers;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--headless") {
      headless = true;
    } else if (a == "--answers") {
      if (++i == argc) return UsageError("--answers needs a file");
      answers = argv[i];
    } else if (a.rfind("--", 0) == 0) {
      return UsageError("unknown option " + a);
    } else {
      sources.push_back(a);
    }
  }
  if (sources.size() > 1) return UsageError("one source folder at most");
  if (headless && answers.empty()) return UsageError("--headless needs --answers FILE");
  if (!headless && !answers.empty()) return UsageError("--answers needs --headless");

  // A signal is taken as the close box: a copy is cancelled and taken back, then the program
  // ends; later ones never cut that short. One that reaches a script's setup while it waits for
  // its copy is passed on to the copy. Caught from the start, so that none ends the program
  // before it can remove what it made.
  plat::EndSignals endSignals(plat::LaterSignals::kAreNoted);
  std::unique_ptr<plat::HeadlessDialogHost> scripted;
  std::unique_ptr<plat::SdlDialogHost> window;
  SetupProgram s;
  if (headless) {
    std::deque<plat::ScriptedAction> script;
    std::string error;
    if (!plat::ReadDialogScript(answers, script, error)) {
      std::fprintf(stderr, "setup: %s\n", error.c_str());
      return 1;
    }
    scripted = std::make_unique<plat::HeadlessDialogHost>(std::move(script));
    plat::SetDialogService(scripted.get());
    s.host = scripted.get();
  } else {
    std::string why;
    window = plat::SdlDialogHost::Open(why);
    if (!window) {
      std::fprintf(stderr, "setup: no display can be opened (--headless runs without one): %s\n",
                   why.c_str());
      return 1;
    }
    plat::SetDialogService(window.get());
    s.host = window.get();
  }

  // The copy in the temporary folder runs elsewhere: a relative source is made absolute, and it
  // names a folder, so it ends with a separator.
  if (!sources.empty()) {
    std::string source = plat::AbsolutePath(sources[0]);
    if (!source.empty() && source.back() != '/') source += '/';
    s.szSourceFolder = sjis::FromHost(source);
  }
  if (OpenMutexA(MUTEX_ALL_ACCESS, 0, kSetupGameMutex) ||
      OpenMutexA(MUTEX_ALL_ACCESS, 0, kSetupMenuMutex)) {
    if (!headless) return 0;
    std::fputs("setup: the game or another setup is running\n", stderr);
    return 1;
  }
  s.hMenuMutex = CreateMutexA(nullptr, 0, kSetupMenuMutex);
  long started = -1;
  std::vector<std::string> passOn;
  if (headless) passOn = {"--headless", "--answers", plat::AbsolutePath(answers)};
  if (!RelaunchFromTemp(s, passOn, &started)) {
    if (s.hMenuMutex) CloseHandle(s.hMenuMutex);
    plat::SetDialogService(nullptr);
    // A window's setup ends once its copy runs; ended by a signal before, with status 1.
    if (!headless) return started < 0 && plat::EndRequested() ? 1 : 0;
    if (started < 0) return 1;
    // A script waits for the copy, so that its caller learns how the install went. The copy
    // removes itself as it ends; one killed outright cannot, so it is removed here too.
    const int status = plat::WaitForProgram(started);
    RemoveTempCopy(s);
    return status;
  }
  // A display gone (a logout, the X server ending) may be called no more, but an install under
  // way is taken back as a cancel takes it back.
  plat::SetLostDisplayWrites([&s] {
    TakeBackUnfinishedInstall(s);
    RemoveTempCopy(s);
  });
  const int rc = RunSetup(s);
  RemoveTempCopy(s);
  plat::SetLostDisplayWrites({});
  plat::SetDialogService(nullptr);
  if (!headless) return rc;
  if (!scripted->Failure().empty()) {
    std::fprintf(stderr, "setup: %s: %s\n", answers.c_str(), scripted->Failure().c_str());
  }
  return rc == 0 && s.completed ? 0 : 1;
}
