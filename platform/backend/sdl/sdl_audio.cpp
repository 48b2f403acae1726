#include "platform/backend/sdl/sdl_audio.h"

#include <alsa/asoundlib.h>

#include "platform/backend/sdl/sdl_calls.h"

namespace plat {

namespace {

// alsa-lib prints every step of its configuration probing to stderr when a machine has no sound
// card; the outcome is reported once, by the caller, instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class SdlAudio : public AudioOutput {
 public:
  ~SdlAudio() override {
    Close();
    if (m_ready) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* Name() const override { return "sdl"; }

  bool Open(u32 rate, u16 channels, AudioSink* sink) override {
    // After a device went away SDL's drivers start anew: a sound server that ended and came back
    // is reached only by a new connection.
    if (m_restart) {
      if (m_ready) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      m_ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      if (!m_ready) return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<u8>(channels);
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    m_sink = sink;
    m_channels = channels;
    // No changes allowed: SDL converts to what the card takes, the mix stays in our format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    m_restart = m_device == 0;
    if (m_device == 0) return false;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
  }

  void Close() override {
    if (m_device == 0) return;
    m_restart = Lost();
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
  }

  // SDL goes on calling back a lost device at its pace, into nowhere.
  bool Lost() override {
    return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
  }

  void ThreadEnds() override { SDL_TLSCleanup(); }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<SdlAudio*>(self);
    const u32 frames = static_cast<u32>(len) / (2u * audio->m_channels);
    audio->m_sink->Render(reinterpret_cast<i16*>(stream), frames);
  }

  SDL_AudioDeviceID m_device = 0;
  bool m_ready = true;     // SDL's audio is started
  bool m_restart = false;  // SDL's audio starts anew at the next Open
  AudioSink* m_sink = nullptr;
  u16 m_channels = 2;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudio(std::string* reason) {
  if (!LoadSdl(reason)) return nullptr;
  using SetErrorHandler = decltype(&::snd_lib_error_set_handler);
  if (auto quiet = reinterpret_cast<SetErrorHandler>(
          SdlCompanionFunction("libasound.so.2", "snd_lib_error_set_handler"))) {
    quiet(&QuietAlsa);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *reason = std::string("no audio driver: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::string(driver) == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    *reason = "no audio device: only SDL's dummy driver";
    return nullptr;
  }
  return std::make_unique<SdlAudio>();
}

}  // namespace plat
