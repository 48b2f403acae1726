#pragma once
// The development mode's task viewer. It never creates its window, so moving it moves nothing.
#include "engine/zel_window.h"

class CTaskViewer : public CZELWindow {
 public:
  ~CTaskViewer() override;

  // Makes this the program's task viewer; 0.
  u32 SetCurrent();
  // Moves the window to (x, y) in its own size.
  void MoveTo(i32 x, i32 y);
  // The main window the viewer would belong to.
  void SetOwner(HWND owner) { m_hOwner = owner; }

 private:
  HWND m_hOwner = nullptr;
};

// The program's task viewer; null until one is made current.
extern CTaskViewer* g_pTaskViewer;
