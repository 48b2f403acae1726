/*
 * Tracks the current task viewer in a global, cleared when that viewer is destroyed, and moves a
 * viewer without resizing it.
 */
#include "application/debug/task_viewer.h"

CTaskViewer* g_pTaskViewer = nullptr;

CTaskViewer::~CTaskViewer() {
  if (g_pTaskViewer == this) g_pTaskViewer = nullptr;
}

u32 CTaskViewer::SetCurrent() {
  g_pTaskViewer = this;
  return 0;
}

void CTaskViewer::MoveTo(i32 x, i32 y) {
  RECT r;
  if (!GetWindowRect(GetHandle(), &r)) return;
  Move(x, y, r.right - r.left, r.bottom - r.top, 1);
}
