#pragma once
// The sound device the engine plays through, and the one-shot timers that refill its streams.
//
// A device has one primary format (what reaches the speakers) and any number of secondary
// buffers: software rings in their own PCM format that the caller locks and fills, with play and
// write cursors, looping, volume in hundredths of a decibel and pan. An audio output (SDL, or
// the headless one a test drives) pulls the mix of every playing buffer. Numbers keep the values
// the engine was written against.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window_handle.h"

using HRESULT = i32;

inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001E);
inline constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032);
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064);
inline constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);
inline constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);

inline constexpr u32 DSSCL_PRIORITY = 2;

inline constexpr u32 DSBCAPS_PRIMARYBUFFER = 0x00000001;
inline constexpr u32 DSBCAPS_CTRLFREQUENCY = 0x00000020;
inline constexpr u32 DSBCAPS_CTRLPAN = 0x00000040;
inline constexpr u32 DSBCAPS_CTRLVOLUME = 0x00000080;
inline constexpr u32 DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
inline constexpr u32 DSBCAPS_GLOBALFOCUS = 0x00008000;
inline constexpr u32 DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

inline constexpr u32 DSBPLAY_LOOPING = 0x00000001;
inline constexpr u32 DSBSTATUS_PLAYING = 0x00000001;
inline constexpr u32 DSBSTATUS_BUFFERLOST = 0x00000002;
inline constexpr u32 DSBSTATUS_LOOPING = 0x00000004;

inline constexpr i32 DSBVOLUME_MIN = -10000;
inline constexpr i32 DSBVOLUME_MAX = 0;
inline constexpr i32 DSBPAN_LEFT = -10000;
inline constexpr i32 DSBPAN_RIGHT = 10000;

inline constexpr u16 WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
  u16 wFormatTag;
  u16 nChannels;
  u32 nSamplesPerSec;
  u32 nAvgBytesPerSec;
  u16 nBlockAlign;
  u16 wBitsPerSample;
  u16 cbSize;
};

// A PCM format with the derived fields filled in.
WAVEFORMATEX PcmFormat(u16 channels, u32 rate, u16 bits);

// Why no buffer can play sound of these channels and rate, whatever its encoding (the mixer
// plays 1 or 2 channels at 100 to 200,000 Hz); empty when one can.
std::string ChannelsAndRateProblem(u32 channels, u32 rate);
// Why no buffer can play this PCM format: its channels and rate, 8 or 16 bits, and a block
// align of channels × bits / 8; empty when one can.
std::string PcmFormatProblem(const WAVEFORMATEX& format);

struct DSBUFFERDESC {
  u32 dwFlags;
  u32 dwBufferBytes;
  const WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
};

namespace plat {

class AudioMixer;
struct AudioVoice;

// One buffer of the device. Destroying it releases it; it may outlive its device.
class SoundBuffer {
 public:
  SoundBuffer(std::shared_ptr<AudioMixer> mixer, std::shared_ptr<AudioVoice> voice);
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Hands out the ring bytes from `offset` for `bytes` as one part, or two when they wrap. What
  // is written reaches a playing buffer at Unlock, so the mixer never reads a half-written part.
  HRESULT Lock(u32 offset, u32 bytes, void** part1, u32* bytes1, void** part2, u32* bytes2);
  HRESULT Unlock(void* part1, u32 bytes1, void* part2, u32 bytes2);
  HRESULT GetCurrentPosition(u32* play, u32* write);
  HRESULT SetCurrentPosition(u32 play);
  HRESULT Play(u32 flags);
  HRESULT Stop();
  HRESULT GetStatus(u32* status);
  HRESULT SetVolume(i32 volume);
  HRESULT GetVolume(i32* volume);
  HRESULT SetPan(i32 pan);
  HRESULT GetPan(i32* pan);
  // The primary buffer only: the format the device mixes to.
  HRESULT SetFormat(const WAVEFORMATEX& format);
  HRESULT Restore();

 private:
  std::shared_ptr<AudioMixer> m_mixer;
  std::shared_ptr<AudioVoice> m_voice;  // null for the primary buffer
  std::vector<u8> m_staging;            // the locked bytes of a playing buffer until Unlock
  u32 m_lockOffset = 0;
  u32 m_lockBytes = 0;
  bool m_locked = false;
  bool m_direct = false;  // the parts handed out are the ring itself
};
using SoundBufferPtr = std::unique_ptr<SoundBuffer>;

// The device. Buffers it created keep working after it is gone, silently.
class SoundDevice {
 public:
  explicit SoundDevice(std::shared_ptr<AudioMixer> mixer);
  ~SoundDevice();
  HRESULT SetCooperativeLevel(HWND window, u32 level);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC& desc, SoundBufferPtr* out);

 private:
  std::shared_ptr<AudioMixer> m_mixer;
};

// Where the mix goes: pulls `frames` frames of interleaved 16-bit samples in the primary format.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void Render(i16* out, u32 frames) = 0;
};

// A sound output. Open starts pulling from the sink (on any thread); Close stops and waits.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* Name() const = 0;
  virtual bool Open(u32 rate, u16 channels, AudioSink* sink) = 0;
  virtual void Close() = 0;
  // The device went away since Open (unplugged, its sound server ended): nothing it plays is
  // heard any more.
  virtual bool Lost() = 0;
  // A thread that called the output, not its own, ends: what the sound library kept for it goes.
  virtual void ThreadEnds() = 0;
};

// Installs the output the next device uses (tests); nullptr returns to choosing: none under
// ZEL_BACKEND=headless, else SDL's, when it opens a real device.
void SetAudioOutput(AudioOutput* output);
// Why the last DirectSoundCreate found no device.
const char* AudioUnavailableReason();

// Marks every buffer of the device lost, as when another program takes the sound card (tests).
void LoseAudioBuffers();
// Looks after the current device's output once, as a thread of its own does four times a second
// for the machine's sound card (tests): see AudioMixer::KeepOutput.
void KeepAudioOutput();
// Waits until the current device's output has pulled `frames` more frames (tests that run a real
// output, which pulls on its own thread).
void WaitForMixedFrames(u64 frames);
// Buffers asking for any of these controls are refused, as by a card without them (tests; 0
// accepts all).
void RefuseAudioBufferControls(u32 flags);

}  // namespace plat

// Opens the device on the chosen output; DSERR_NODRIVER when there is none.
HRESULT DirectSoundCreate(std::shared_ptr<plat::SoundDevice>* out);

// One-shot multimedia timers. Callbacks run on the timer thread, one at a time.
using LPTIMECALLBACK = void (*)(u32 id, u32 msg, std::uintptr_t user, std::uintptr_t,
                                std::uintptr_t);
inline constexpr u32 TIME_ONESHOT = 0;
inline constexpr u32 MMSYSERR_NOERROR = 0;
inline constexpr u32 MMSYSERR_INVALPARAM = 11;

// Returns the timer id, never 0.
u32 timeSetEvent(u32 delay, u32 resolution, LPTIMECALLBACK callback, std::uintptr_t user,
                 u32 flags);
// Cancels an armed timer without waiting, so it may be called under a lock the callback takes.
u32 timeKillEvent(u32 id);
// Waits until no callback with this user value is running on the timer thread. Never call it
// holding a lock such a callback takes.
void timeWaitForCallbacks(std::uintptr_t user);

namespace plat {

class TimerService {
 public:
  virtual ~TimerService() = default;
  virtual u32 Set(u32 delay, LPTIMECALLBACK callback, std::uintptr_t user) = 0;
  virtual u32 Kill(u32 id) = 0;
  virtual void WaitForCallbacks(std::uintptr_t user) = 0;
};

// Timers a test fires by hand, on its own thread.
class ManualTimers : public TimerService {
 public:
  u32 Set(u32 delay, LPTIMECALLBACK callback, std::uintptr_t user) override;
  u32 Kill(u32 id) override;
  void WaitForCallbacks(std::uintptr_t) override {}
  // Runs every timer armed before the call once, in arming order; returns how many ran.
  int FireAll();
  std::size_t Armed() const { return m_armed.size(); }

 private:
  struct Timer {
    u32 id;
    LPTIMECALLBACK callback;
    std::uintptr_t user;
  };
  std::vector<Timer> m_armed;
  u32 m_nextId = 1;
};

// Installs the timer service (tests); nullptr returns to the timer thread.
void SetTimerService(TimerService* service);

}  // namespace plat
