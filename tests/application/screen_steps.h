#pragma once
// Scripted play for the screens' tests: steps at frames counted from the last one, and mouse
// input as the window delivers it (client coordinates, one message a frame).
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "application/extras/picture_seen.h"
#include "platform/backend/headless/headless_audio.h"
#include "tests/application/app_fixture.h"

namespace apptest {

struct Steps {
  RunningApp& r;
  int at = 0;

  // Runs `step` `frames` frames after the previous step, counted from the first frame in which
  // the game runs.
  void After(int frames, std::function<void(HWND)> step) {
    at += frames;
    r.InGame(r.app, at, std::move(step));
  }
  // Closes the program after the last step, with an OK to the quit question.
  void Quit(int frames = 5) { r.CloseInGame(r.app, at += frames); }
};

// A sound card for the program's whole life, so its channels hold buffers whose volumes can be
// read; declared before the application.
struct HeadlessCard {
  plat::HeadlessAudio card;
  HeadlessCard() { plat::SetAudioOutput(&card); }
  ~HeadlessCard() { plat::SetAudioOutput(nullptr); }
};

// One run of the program with a sound card, the install key written; steps counted from the
// game's start.
struct ScreenRun {
  ScreenRun() { r.WriteInstallKey(); }
  void Run() { ASSERT_EQ(r.Run(), CZELApp::kInitDone); }
  std::filesystem::path Slot(int n) const {
    return r.Install() / "save" / ("File" + std::to_string(n) + ".sav");
  }

  HeadlessCard card;
  RunningApp r;
  Steps s{r};
};

// A run driven by steps that each wait for their condition, frame by frame; the program is closed
// after the last step, or with a failure when a condition has not come by the frame cap.
struct StepRun : ScreenRun {
  struct Step {
    std::function<bool()> ready;
    std::function<void(HWND)> act;
  };
  std::deque<Step> steps;
  int frame = 0;
  bool closing = false;

  explicit StepRun(int frameCap = 3000) {
    r.windows.onFrame = [this, frameCap](HWND h, int n) {
      frame = n;
      if (closing) return;
      if (!steps.empty() && n < frameCap) {
        if (!steps.front().ready()) return;
        Step step = std::move(steps.front());
        steps.pop_front();
        step.act(h);
        return;
      }
      if (!steps.empty()) ADD_FAILURE() << steps.size() << " steps never came";
      closing = true;
      r.dialogs.QueueAnswer(IDOK);
      PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    };
  }

  void When(std::function<bool()> ready, std::function<void(HWND)> act) {
    steps.push_back({std::move(ready), std::move(act)});
  }
  // A picture of the picture archive as if shown in play.
  void See(const char* picture) {
    const u32* ordinal = PictureOrdinal(r.app.GetArchive(kArcPict), picture);
    ASSERT_TRUE(ordinal) << picture;
    r.app.GetSystemData().SeenFlags[*ordinal] = 1;
  }
};

// The volume channel `ch`'s buffer plays at; 1 when it has no buffer.
inline i32 BufferVolume(CGameApp& app, i32 ch) {
  i32 v = 1;
  auto* c = dynamic_cast<CSoundChannel*>(app.GetGameData().GetSoundChannel(ch));
  if (c && c->GetBuffer().GetBuffer()) c->GetBuffer().GetBuffer()->GetVolume(&v);
  return v;
}

inline std::vector<u8> Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The script position a valid save file holds; -1 when the file is not one.
inline i32 SavedPosition(const std::filesystem::path& p) {
  auto state = std::make_unique<GameState>();
  auto values = std::make_unique<SavedValues>();
  SaveHeader header;
  return ParseSaveFile(Bytes(p), header, *state, *values) ? state->position : -1;
}

inline void MouseMove(HWND hwnd, i32 x, i32 y) {
  const plat::WindowView v = plat::ViewOf(hwnd);
  plat::InputMouseMove(hwnd, v.clientX + x, v.clientY + y);
}

// Button 0 left, 1 right, pressed or released at (x, y).
inline void MouseButton(HWND hwnd, int button, bool down, i32 x, i32 y) {
  const plat::WindowView v = plat::ViewOf(hwnd);
  plat::InputMouseButton(hwnd, button, down, v.clientX + x, v.clientY + y);
}

inline void Click(HWND hwnd, i32 x, i32 y, int button = 0) {
  MouseMove(hwnd, x, y);
  MouseButton(hwnd, button, true, x, y);
  MouseButton(hwnd, button, false, x, y);
}

}  // namespace apptest
