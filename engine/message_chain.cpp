/*
 * Offers a window's messages to its registered handlers and keeps the list consistent while they
 * run. Dispatch holds the lock and counts its depth during the walk; Purge unlinks the leaving
 * handlers once that depth is back at zero. The handlers are borrowed pointers that nothing here
 * deletes. Purge locks again inside Dispatch, so the lock has to be re-entrant.
 */
#include "engine/message_chain.h"

#include <algorithm>
#include <mutex>

#include "platform/window_service.h"

CMessageChain::~CMessageChain() {
  std::lock_guard lock(m_Lock);
  m_dwCount = 0;
  m_Handlers.clear();
}

u32 CMessageChain::Register(CMessageHandler* handler, u32 kind) {
  std::lock_guard lock(m_Lock);
  if (m_dwCount >= kMaxHandlers) return 0;
  if (std::find(m_Handlers.begin(), m_Handlers.end(), handler) != m_Handlers.end()) {
    handler->m_dwRemovePending = 0;
    return 1;
  }
  handler->m_dwKind = kind;
  m_Handlers.push_back(handler);
  ++m_dwCount;
  return 1;
}

LRESULT CMessageChain::Dispatch(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(m_Lock);
    ++m_dwDepth;
    LRESULT r = 0;
    // By index: a handler may register another one while the walk runs.
    for (std::size_t i = 0; i < m_Handlers.size() && r == 0; ++i) {
      CMessageHandler* h = m_Handlers[i];
      if (h->m_dwRemovePending || h->m_dwDisabled) continue;
      r = h->WndProc(hwnd, msg, wParam, lParam);
    }
    --m_dwDepth;
    Purge();
    if (r != 0) return r;
  }
  // Reached only when no handler answered. A window with a dialog procedure gets 0 instead of the
  // default processing.
  if (GetWindowLongA(hwnd, DWL_DLGPROC) != 0) return 0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

u32 CMessageChain::DisableRange(u32 lo, u32 hi, u32 value) {
  std::lock_guard lock(m_Lock);
  for (CMessageHandler* h : m_Handlers) {
    // Both bounds are inclusive, and a value of 0 enables the handlers again.
    if (lo <= h->m_dwGroup && h->m_dwGroup <= hi && h->m_dwKind != MESSAGE_KIND_ENGINE) {
      h->m_dwDisabled = value;
    }
  }
  return 0;
}

void CMessageChain::Purge() {
  std::lock_guard lock(m_Lock);
  // Inside a dispatch the outermost one purges when it ends.
  if (m_dwDepth != 0) return;
  std::erase_if(m_Handlers, [this](CMessageHandler* h) {
    if (!h->m_dwRemovePending) return false;
    // Cleared so that the handler can be registered again later and take part at once.
    h->m_dwRemovePending = 0;
    if (h->m_dwKind != MESSAGE_KIND_ENGINE) h->m_dwDisabled = 0;
    --m_dwCount;
    return true;
  });
}
