#pragma once
// The sound device, shared by every manager, and the list of streamed buffers to restore when
// the application is activated again.
#include <memory>

#include "engine/message_handler.h"
#include "platform/audio.h"

class CSoundBuffer;

inline constexpr u32 SOUND_BUFFER_STATIC = 1;
inline constexpr u32 SOUND_BUFFER_STREAM = 2;

class CSoundManager : public CMessageHandler {
 public:
  CSoundManager();
  ~CSoundManager() override;
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  HRESULT Init(HWND window);
  HRESULT SetPrimaryFormat(u16 channels, u32 rate, u16 bits);
  static plat::SoundDevice* GetDirectSound();
  u32 CreateSoundBuffer(CSoundBuffer* buffer, const u8* data, u32 size, u32 flags);
  static void RegisterBuffer(CSoundBuffer* buffer);
  static u32 UnregisterBuffer(CSoundBuffer* buffer);
  static void RestoreAll();
};
