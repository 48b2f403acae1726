#pragma once
// A receiver of window messages, registered with a window's message chain.
#include <string>

#include "platform/messages.h"
#include "platform/types.h"

inline constexpr u32 MESSAGE_GROUP_DEFAULT = 0x80000000;
// Kinds given at registration: engine objects are never disabled, screens are.
inline constexpr u32 MESSAGE_KIND_SCREEN = 0;
inline constexpr u32 MESSAGE_KIND_ENGINE = 1;

class CMessageChain;

class CMessageHandler {
 public:
  CMessageHandler() = default;
  virtual ~CMessageHandler() = default;
  // A non-zero result ends the dispatch and becomes the window procedure's result.
  virtual LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) = 0;

  void SetRemovePending(u32 flag) { m_dwRemovePending = flag; }
  // A screen that disables the others clears its own flag again.
  void SetDisabled(u32 flag) { m_dwDisabled = flag; }
  u32 GetKind() const { return m_dwKind; }
  const std::string& GetName() const { return m_strName; }

 protected:
  void SetName(const std::string& name) { m_strName = name; }

 private:
  friend class CMessageChain;

  std::string m_strName = "Default Name";
  u32 m_dwRemovePending = 0;
  u32 m_dwDisabled = 0;
  u32 m_dwKind = 0;
  u32 m_dwGroup = MESSAGE_GROUP_DEFAULT;
};
