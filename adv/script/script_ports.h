#pragma once
// What the script engine needs from parts of the game that live elsewhere: the read-flag file,
// the sound channels and the in-game screen. Each is a narrow interface so the interpreter runs
// (and is tested) without a screen, a sound device or a read-flag file.
#include <string_view>

#include "platform/types.h"

struct GameState;

// The read flags of every script (sys\kidoku.dat).
class IReadFlags {
 public:
  virtual ~IReadFlags() = default;
  // Index of the script in the read-flag table, or -1.
  virtual int FindScript(std::string_view name) = 0;
  virtual bool GetReadFlag(int script, int point, int* out) = 0;
  virtual bool SetReadFlag(int script, int point, int value) = 0;
};

// One named sound slot.
class ISoundChannel {
 public:
  virtual ~ISoundChannel() = default;
  virtual bool IsPlaying() const = 0;
  virtual void Load(std::string_view name) = 0;
  virtual void Play(std::string_view name, bool loop) = 0;
  virtual void PlayLoaded(bool loop) = 0;
  virtual void PlayFadeIn(std::string_view name, bool loop, u32 ms) = 0;
  virtual void FadeOut(u32 ms) = 0;
  virtual void Stop() = 0;
};

// The in-game screen as the script engine sees it.
class IScriptHost {
 public:
  virtual ~IScriptHost() = default;
  virtual bool IsSkipping() const = 0;
  virtual void SetEndOfScript() = 0;
  // The current page of the state's current window goes into the backlog.
  virtual void AddBacklog(const GameState& state) = 0;
  virtual void ClearBacklog() = 0;
};
