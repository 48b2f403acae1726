/*
 * Forwards the global window calls to the installed service, or to a built-in one without windows
 * when none is set. Each call looks the service up afresh, so a replacement takes effect from the
 * next call. The pointer is not owned: the installer keeps the service alive while it is set.
 */
#include "platform/window_service.h"

#include <atomic>

namespace plat {

HWND NoWindows::SetCapture(HWND hwnd) {
  HWND before = m_capture;
  m_capture = hwnd;
  return before;
}

int NoWindows::ReleaseCapture() {
  m_capture = nullptr;
  return 1;
}

HWND NoWindows::GetCapture() { return m_capture; }

namespace {
NoWindows& DefaultService() {
  // Built on first use and then kept, so its remembered capture outlasts a spell with another
  // service.
  static NoWindows service;
  return service;
}
std::atomic<WindowService*> g_service{nullptr};
}  // namespace

void SetWindowService(WindowService* service) { g_service.store(service); }

WindowService& GetWindowService() {
  WindowService* s = g_service.load();
  return s ? *s : DefaultService();
}

}  // namespace plat

LRESULT DefWindowProcA(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  return plat::GetWindowService().DefWindowProc(hwnd, msg, wParam, lParam);
}
LPARAM GetWindowLongA(HWND hwnd, int index) {
  return plat::GetWindowService().GetWindowLong(hwnd, index);
}
HWND SetCapture(HWND hwnd) { return plat::GetWindowService().SetCapture(hwnd); }
int ReleaseCapture() { return plat::GetWindowService().ReleaseCapture(); }
HWND GetCapture() { return plat::GetWindowService().GetCapture(); }
