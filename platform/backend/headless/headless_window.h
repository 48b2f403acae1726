#pragma once
// Windows without a display: the window model of platform/window.h with nothing shown. The
// client picture of each window is what a screen would show; tests read it or save it as PNG.
#include <string>

#include "platform/clock.h"
#include "platform/window.h"

namespace plat {

class HeadlessWindows : public WindowBackend {
 public:
  const char* Name() const override { return "headless"; }
  void DesktopSize(i32* width, i32* height) override {
    *width = m_desktopWidth;
    *height = m_desktopHeight;
  }
  bool WindowCreated(HWND) override;
  void WindowDestroyed(HWND) override {}
  void WindowChanged(HWND) override {}
  void PicturePresented(HWND, const RECT&) override { ++m_presentations; }
  void PumpEvents() override {}
  void WaitEvents(u32 ms) override { Sleep(ms); }
  void WarpCursor(HWND, i32, i32) override {}
  // The scripted keyboard's releases all reach the window.
  bool KeyHeld(u32) override { return true; }

  // The desktop's own size (1024 × 768 unless set).
  void SetDesktopSize(i32 width, i32 height) {
    m_desktopWidth = width;
    m_desktopHeight = height;
  }
  // The next `count` windows cannot be created.
  void FailCreateWindow(int count) { m_failures = count; }
  // Presentations that changed pixels of any window.
  u64 Presentations() const { return m_presentations; }
  // The window's client picture as a PNG file.
  bool SavePicture(HWND hwnd, const std::string& hostPath) const;

 private:
  i32 m_desktopWidth = 1024;
  i32 m_desktopHeight = 768;
  int m_failures = 0;
  u64 m_presentations = 0;
};

// Installs HeadlessWindows for the lifetime of a scope (tests); every window, class and display
// setting starts afresh and is forgotten at the end.
class ScopedHeadlessWindows : public HeadlessWindows {
 public:
  ScopedHeadlessWindows() { SetWindowBackend(this); }
  ~ScopedHeadlessWindows() override { SetWindowBackend(nullptr); }
  ScopedHeadlessWindows(const ScopedHeadlessWindows&) = delete;
  ScopedHeadlessWindows& operator=(const ScopedHeadlessWindows&) = delete;
};

}  // namespace plat
