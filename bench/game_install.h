#pragma once
// What the benchmarks that run the game program share: the host's monotonic clock, an install
// folder of the sample disc's archives with its install key in folders of their own, and the run.
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "adv/script/archive_key.h"
#include "application/game_app.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/clock.h"
#include "platform/lock.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "resources/game_resources.h"
#include "tools/lib/arc_writer.h"

namespace benchgame {

namespace fs = std::filesystem;

// <chrono> does not compile with the Shift-JIS execution character set: the host's monotonic
// clock in seconds.
inline double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The sound archives the disc may not have yet get a tiny entry.
struct Install {
  fs::path root = fs::temp_directory_path() / ("zel_bench_game_" + std::to_string(getpid()));
  plat::ScopedRegistryFolder registry{(root / "registry").string()};
  plat::ScopedLockFolder locks{(root / "locks").string()};

  Install() {
    fs::create_directories(root / "install");
    const std::string folder = (root / "install").string() + "/";
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    auto set = [&](const char* name, const std::string& text) {
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const u8*>(text.c_str()),
                     static_cast<u32>(text.size() + 1));
    };
    const struct {
      const char* archive;
      const char* value;
    } archives[] = {{"Script", "SCRIPT_ARC"}, {"Pict", "PICT_ARC"}, {"Pict2", nullptr},
                    {"Bgm", "BGM_ARC"},       {"Se", "SE_ARC"},     {"Voice", "VOICE_ARC"}};
    for (const auto& a : archives) {
      const std::string name = std::string(a.archive) + ".arc";
      const fs::path disc = fs::path(ZEL_DISC_DIR) / name;
      if (fs::exists(disc)) {
        fs::copy_file(disc, root / "install" / name, fs::copy_options::overwrite_existing);
      } else {
        tools::WriteArc((root / "install" / name).string(), {{"silence.wav", {0}}}, kGameArchiveKey,
                        false);
      }
      if (a.value) set(a.value, folder + name);
    }
    set("INSTALL_PATH", folder);
    set("MEDIA_TYPE", "HDD");
    const u32 type = 0;
    RegSetValueExA(key, "INSTALL_TYPE", 0, REG_DWORD, reinterpret_cast<const u8*>(&type), 4);
    RegCloseKey(key);
  }
  ~Install() { fs::remove_all(root); }

  fs::path Folder() const { return root / "install"; }
};

// Runs the program on a virtual clock under the headless display the caller installed, until its
// window is gone.
inline void RunGameProgram() {
  plat::VirtualClock clock(1000);
  plat::ScopedClock scopedClock(&clock);
  plat::ScopedMessageQueue queue;
  plat::ScopedHeadlessDialogs dialogs;
  plat::Module module = GameModule();
  g_dwMenuHidden = 0;
  WinMain(&module, nullptr, "", SW_SHOW);
}

}  // namespace benchgame
