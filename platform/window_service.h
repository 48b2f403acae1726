#pragma once
// The few window calls the engine's message chain and mouse make. The window layer installs the
// service that owns real windows; until then (and in tests) the default service has no windows:
// default processing answers 0, no window is a dialog, and capture is only remembered.
#include "platform/messages.h"
#include "platform/window_handle.h"

// GetWindowLongA index of a dialog's procedure; non-zero only for dialog windows.
inline constexpr int DWL_DLGPROC = 4;

namespace plat {

class WindowService {
 public:
  virtual ~WindowService() = default;
  virtual LRESULT DefWindowProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) = 0;
  virtual LPARAM GetWindowLong(HWND hwnd, int index) = 0;
  // Returns the window that held the capture before.
  virtual HWND SetCapture(HWND hwnd) = 0;
  virtual int ReleaseCapture() = 0;
  virtual HWND GetCapture() = 0;
};

class NoWindows : public WindowService {
 public:
  LRESULT DefWindowProc(HWND, u32, WPARAM, LPARAM) override { return 0; }
  LPARAM GetWindowLong(HWND, int) override { return 0; }
  HWND SetCapture(HWND hwnd) override;
  int ReleaseCapture() override;
  HWND GetCapture() override;

 private:
  HWND m_capture = nullptr;
};

// Installs the service behind the calls below; nullptr restores the default.
void SetWindowService(WindowService* service);
WindowService& GetWindowService();

}  // namespace plat

LRESULT DefWindowProcA(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam);
LPARAM GetWindowLongA(HWND hwnd, int index);
HWND SetCapture(HWND hwnd);
int ReleaseCapture();
HWND GetCapture();
