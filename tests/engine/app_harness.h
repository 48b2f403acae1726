#pragma once
// Runs the application frame headless: a module with the title and class strings, a virtual
// clock, a message queue, recorded message boxes and a headless display; the test body runs as
// the application's Run, with the window up and the engine initialised.
#include <functional>
#include <string>

#include "engine/display_mode.h"
#include "engine/zel_app.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/backend/headless/headless_window.h"
#include "platform/clock.h"
#include "platform/messages.h"

class TestApp : public CZELApp {
 public:
  std::function<void(TestApp&)> body;
  int runs = 0;

  u32 Run() override {
    ++runs;
    if (body) body(*this);
    return 0;
  }
  HWND Hwnd() { return GetWindow().GetHandle(); }
  // One frame of the game's loop: a message, the two sweeps, the end of frame, 1 ms.
  u32 Frame() {
    if (!PumpMessage()) return 0;
    GetTaskManager()->BeginFrame();
    GetTaskManager()->Run(0);
    GetTaskManager()->Run(1);
    GetTaskManager()->EndFrame();
    Sleep(1);
    return 1;
  }
};

struct AppHarness {
  plat::VirtualClock clock{1000};
  plat::ScopedClock scopedClock{&clock};
  plat::ScopedMessageQueue queue;
  plat::ScopedHeadlessDialogs dialogs;
  plat::ScopedHeadlessWindows windows;
  plat::Module module;
  TestApp app;

  AppHarness() {
    module.strings[1] = "タイトル";
    module.strings[2] = "ZelTestClass";
    CZELApp::InitApp(&module, nullptr, "", SW_SHOW, 103, 1, 2);
    g_dwMenuHidden = 0;
  }
  u32 Run(std::function<void(TestApp&)> body, u32 useDIB = 0) {
    app.body = std::move(body);
    return app.Init(800, 600, 0x800, useDIB);
  }
};
