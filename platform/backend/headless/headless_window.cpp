/*
 * Lets window creation fail a set number of times, counting down, and saves client pictures as
 * PNG.
 */
#include "platform/backend/headless/headless_window.h"

#include "platform/png_file.h"

namespace plat {

bool HeadlessWindows::WindowCreated(HWND) {
  if (m_failures <= 0) return true;
  --m_failures;
  return false;
}

bool HeadlessWindows::SavePicture(HWND hwnd, const std::string& hostPath) const {
  return SavePng(hostPath, WindowPicture(hwnd));
}

}  // namespace plat
