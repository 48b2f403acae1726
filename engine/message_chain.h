#pragma once
// The handlers of one window, offered each message in registration order until one answers.
// A dispatch may nest inside a handler (a message sent from it): handlers that leave are unlinked
// only when the outermost dispatch ends, so no walk loses its place.
#include <vector>

#include "engine/critical_section.h"
#include "engine/message_handler.h"
#include "platform/messages.h"
#include "platform/types.h"

class CMessageChain {
 public:
  static constexpr u32 kMaxHandlers = 256;

  CMessageChain() { m_Handlers.reserve(kMaxHandlers); }
  virtual ~CMessageChain();
  CMessageChain(const CMessageChain&) = delete;
  CMessageChain& operator=(const CMessageChain&) = delete;

  // 1 registered (or already registered: only its remove-pending flag is cleared), 0 full.
  u32 Register(CMessageHandler* handler, u32 kind);
  LRESULT Dispatch(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam);
  // Never touches kind-1 handlers.
  u32 DisableRange(u32 lo, u32 hi, u32 value);
  void Purge();

  u32 GetCount() const { return m_dwCount; }
  const std::vector<CMessageHandler*>& GetHandlers() const { return m_Handlers; }

 private:
  CCriticalSection m_Lock;
  u32 m_dwCount = 0;
  std::vector<CMessageHandler*> m_Handlers;
  u32 m_dwDepth = 0;  // dispatches running on this chain
};
