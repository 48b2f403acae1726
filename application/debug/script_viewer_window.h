#pragma once
// The development mode's script viewer. It never creates its window: its one use is the
// development-mode test, which answers no.
#include "engine/zel_window.h"

class CScriptViewerWindow : public CZELWindow {
 public:
  // 0: development mode is off.
  u32 IsDevelopment() const { return 0; }
  // The main window the viewer would belong to.
  void SetOwner(HWND owner) { m_hOwner = owner; }

 private:
  HWND m_hOwner = nullptr;
};
