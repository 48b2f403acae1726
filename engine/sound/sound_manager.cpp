#include "engine/sound/sound_manager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/critical_section.h"
#include "engine/error_log.h"
#include "engine/sound/sound_buffer.h"

namespace {

// One device and one list for every manager.
struct SoundState {
  std::shared_ptr<plat::SoundDevice> device;
  u32 initialised = 0;
  std::vector<CSoundBuffer*> buffers;
  u32 count = 0;
  CCriticalSection listLock;
};

SoundState& State() {
  static SoundState state;
  return state;
}

}  // namespace

CSoundManager::CSoundManager() { SetName("CSoundManager"); }

// The device goes with the first manager; the flag and the list go with it, so a later
// CreateSoundBuffer answers "not initialised" instead of using a device that is gone, and a later
// Init starts from an empty list.
CSoundManager::~CSoundManager() {
  SoundState& s = State();
  std::lock_guard<CCriticalSection> lock(s.listLock);
  s.device.reset();
  s.initialised = 0;
  s.buffers.clear();
  s.count = 0;
}

LRESULT CSoundManager::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM) {
  if (msg == WM_ACTIVATEAPP && wParam != 0) RestoreAll();
  return 0;
}

HRESULT CSoundManager::Init(HWND window) {
  SoundState& s = State();
  if (s.initialised) return 1;
  std::shared_ptr<plat::SoundDevice> device;
  HRESULT hr = DirectSoundCreate(&device);
  if (hr != DS_OK) {
    // The game goes on without sound; this is the one line that says so.
    g_ErrorLog.Printf("CSoundManager::Init : sound is off (%s)", plat::AudioUnavailableReason());
    return hr;
  }
  s.device = device;
  hr = device->SetCooperativeLevel(window, DSSCL_PRIORITY);
  if (hr == DS_OK) hr = SetPrimaryFormat(2, 44100, 16);
  if (hr != DS_OK) {
    s.device.reset();
    return hr;
  }
  s.initialised = 1;
  return 0;
}

HRESULT CSoundManager::SetPrimaryFormat(u16 channels, u32 rate, u16 bits) {
  SoundState& s = State();
  if (!s.device) return CO_E_NOTINITIALIZED;
  plat::SoundBufferPtr primary;
  const DSBUFFERDESC desc{DSBCAPS_PRIMARYBUFFER, 0, nullptr};
  HRESULT hr = s.device->CreateSoundBuffer(desc, &primary);
  if (hr != DS_OK) return hr;
  return primary->SetFormat(PcmFormat(channels, rate, bits));
}

plat::SoundDevice* CSoundManager::GetDirectSound() { return State().device.get(); }

u32 CSoundManager::CreateSoundBuffer(CSoundBuffer* buffer, const u8* data, u32 size, u32 flags) {
  SoundState& s = State();
  if (!s.initialised) return 1;
  if (flags & SOUND_BUFFER_STATIC) {
    return buffer->CreateStaticSoundBuffer(s.device.get(), data, size);
  }
  if (flags & SOUND_BUFFER_STREAM) {
    if (buffer->CreateStreamSoundBuffer(s.device.get(), data, size) != 0) return 1;
    RegisterBuffer(buffer);
  }
  return 0;
}

void CSoundManager::RegisterBuffer(CSoundBuffer* buffer) {
  SoundState& s = State();
  if (!s.initialised) return;
  std::lock_guard<CCriticalSection> lock(s.listLock);
  s.buffers.push_back(buffer);
  ++s.count;
}

u32 CSoundManager::UnregisterBuffer(CSoundBuffer* buffer) {
  SoundState& s = State();
  if (!s.initialised) return 0;
  std::lock_guard<CCriticalSection> lock(s.listLock);
  auto found = std::find(s.buffers.begin(), s.buffers.end(), buffer);
  if (found == s.buffers.end()) return 0;
  s.buffers.erase(found);
  --s.count;
  return 1;
}

void CSoundManager::RestoreAll() {
  SoundState& s = State();
  if (!s.initialised) return;
  std::lock_guard<CCriticalSection> lock(s.listLock);
  for (CSoundBuffer* buffer : s.buffers) buffer->RestoreLost();
}
