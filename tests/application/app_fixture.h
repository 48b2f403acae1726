#pragma once
// The game program in the test's own process, headless: an install folder made of the sample
// disc's archives, the install key in a registry folder of its own, a lock folder of its own, a
// virtual clock, recorded message boxes, and a hook that runs at the start of every frame.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "adv/script/archive_key.h"
#include "application/game_app.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/backend/headless/headless_window.h"
#include "platform/clock.h"
#include "platform/lock.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "resources/game_resources.h"
#include "tests/application/title_probe.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/arc_reader.h"
#include "tools/lib/arc_writer.h"

namespace apptest {

namespace fs = std::filesystem;

// A headless display whose every frame first calls `onFrame` (the frame loop pumps the display
// once a frame).
class FrameHookWindows : public plat::ScopedHeadlessWindows {
 public:
  std::function<void(HWND, int)> onFrame;
  HWND hwnd = nullptr;
  int frame = 0;
  bool created = false;

  bool WindowCreated(HWND h) override {
    hwnd = h;
    created = true;
    return true;
  }
  void PumpEvents() override {
    if (hwnd && onFrame) onFrame(hwnd, frame);
    ++frame;
  }
  // Keys the keyboard let go of where the window did not hear it (a box, a dialog or the window
  // menu took the release).
  std::set<u32> letGo;
  bool KeyHeld(u32 vk) override { return !letGo.count(vk); }
};

struct AppFixture {
  fs::path root;
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  plat::ScopedMessageQueue queue;
  plat::ScopedHeadlessDialogs dialogs;
  FrameHookWindows windows;
  std::optional<plat::ScopedRegistryFolder> registry;
  std::optional<plat::ScopedLockFolder> locks;
  plat::Module module = GameModule();

  AppFixture() : root(TestFolder("zel_app")) {
    fs::remove_all(root);
    fs::create_directories(Install());
    registry.emplace((root / "registry").string());
    locks.emplace((root / "locks").string());
    // The sample disc's archives; the sound archives it may not have yet get one tiny entry.
    for (const char* name : {"Script", "Pict", "Pict2", "Bgm", "Se", "Voice"}) {
      const fs::path disc = fs::path(ZEL_BINARY_DIR) / "disc" / (std::string(name) + ".arc");
      const fs::path to = Install() / (std::string(name) + ".arc");
      if (fs::exists(disc)) {
        fs::copy_file(disc, to);
      } else {
        tools::WriteArc(to.string(), {{"silence.wav", {0}}}, kGameArchiveKey, false);
      }
    }
    // And its movies.
    fs::copy(fs::path(ZEL_BINARY_DIR) / "disc" / "Movie", Install() / "Movie");
    g_dwMenuHidden = 0;
  }
  ~AppFixture() {
    registry.reset();
    locks.reset();
    fs::remove_all(root);
  }

  fs::path Install() const { return root / "install"; }

  // The installed archive `arc` ("Script", "Pict", ...) with its entry `name` (Shift-JIS) holding
  // `text` instead, for a test that needs a table the sample does not have.
  void ReplaceEntry(const std::string& arc, const std::string& name, const std::string& text) {
    const std::string path = (Install() / (arc + ".arc")).string();
    tools::ArcReader reader;
    ASSERT_TRUE(reader.Open(path, kGameArchiveKey)) << reader.Error();
    // In the archive's own order: the game counts some entries by their place in it.
    std::vector<const ArcEntry*> index;
    for (const auto& [key, found] : reader.Archive().Entries()) index.push_back(&found.entry);
    std::sort(index.begin(), index.end(),
              [](const ArcEntry* a, const ArcEntry* b) { return a->offset < b->offset; });
    std::vector<tools::ArcInput> entries;
    for (const ArcEntry* found : index) {
      std::string entry(sjis::FieldText(found->name, sizeof(found->name)));
      tools::EntryBytes bytes;
      ASSERT_TRUE(reader.Read(entry, &bytes)) << reader.Error();
      entries.push_back({entry, {bytes.data(), bytes.data() + bytes.size()}});
      if (entry == name) entries.back().data.assign(text.begin(), text.end());
    }
    ASSERT_TRUE(tools::WriteArc(path, entries, kGameArchiveKey, true));
  }
  std::string Folder() const { return Install().string() + "/"; }

  // The values the setup program writes, with `changes` applied (an empty text removes the
  // value).
  void WriteInstallKey(const std::map<std::string, std::string>& changes = {}) {
    std::map<std::string, std::string> values = {{"INSTALL_PATH", Folder()},
                                                 {"SCRIPT_ARC", Folder() + "Script.arc"},
                                                 {"PICT_ARC", Folder() + "Pict.arc"},
                                                 {"BGM_ARC", Folder() + "Bgm.arc"},
                                                 {"SE_ARC", Folder() + "Se.arc"},
                                                 {"VOICE_ARC", Folder() + "Voice.arc"},
                                                 {"VOICE2_ARC", Folder()},
                                                 {"MEDIA_TYPE", "HDD"}};
    for (const auto& [name, text] : changes) values[name] = text;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, text] : values) {
      if (text.empty()) continue;
      RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const u8*>(text.c_str()),
                     static_cast<u32>(text.size() + 1));
    }
    const u32 type = 0;
    RegSetValueExA(key, "INSTALL_TYPE", 0, REG_DWORD, reinterpret_cast<const u8*>(&type), 4);
    RegCloseKey(key);
  }

  // Posts the close box on frame `frame`, answered with `answer`.
  void CloseAt(int frame, int answer = IDOK) {
    Then(frame, [this, answer](HWND hwnd) {
      dialogs.QueueAnswer(answer);
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
  }
  // Runs `step` at the start of frame `frame`.
  void Then(int frame, std::function<void(HWND)> step) {
    auto previous = windows.onFrame;
    windows.onFrame = [previous, frame, step](HWND hwnd, int n) {
      if (previous) previous(hwnd, n);
      if (n == frame) step(hwnd);
    };
  }

  // The title's new-game item chosen on the first frame: the game starts once the logo's fade
  // and the fade to black have run.
  void ChooseNewGame(CGameApp& app) {
    Then(1, [&app](HWND) { CTitleProbe(app.GetTitle()).Choose(CTitle::kNewGame); });
  }
  // Runs `step` `n` frames after the first frame in which the game runs.
  void InGame(CGameApp& app, int n, std::function<void(HWND)> step) {
    auto previous = windows.onFrame;
    auto started = std::make_shared<int>(-1);
    windows.onFrame = [previous, started, n, step, &app](HWND hwnd, int frame) {
      if (previous) previous(hwnd, frame);
      if (*started < 0 && app.GetGameMain().IsRunning()) *started = frame;
      if (*started >= 0 && frame == *started + n) step(hwnd);
    };
  }
  void CloseInGame(CGameApp& app, int n, int answer = IDOK) {
    InGame(app, n, [this, answer](HWND hwnd) {
      dialogs.QueueAnswer(answer);
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
  }

  // The message boxes shown, as UTF-8 texts.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& r : dialogs.Records()) out.push_back(sjis::ToUtf8(r.text));
    return out;
  }
};

// The application as WinMain builds it; Run returns when its window is gone.
struct RunningApp : AppFixture {
  CGameApp app;
  u32 Run(u32 useDib = 0) {
    if (!app.CheckSingleInstance() || !app.ReadInstallPaths()) return 1;
    CZELApp::InitApp(&module, nullptr, "", SW_SHOW, IDI_GAME, IDS_TITLE, IDS_CLASS_NAME);
    return app.Init(800, 600, plat::DDSCAPS_SYSTEMMEMORY, useDib);
  }
};

}  // namespace apptest
