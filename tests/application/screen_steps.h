#pragma once
// Scripted play for the screens' tests: steps at frames counted from the last one, and mouse
// input as the window delivers it (client coordinates, one message a frame).
#include <functional>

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
