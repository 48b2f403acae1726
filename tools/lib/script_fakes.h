#pragma once
// Recording stand-ins for the read-flag file, the sound channels and the in-game screen, so the
// script interpreter runs without them (tests, the headless script runner).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "adv/script/game_data.h"
#include "adv/script/game_state.h"
#include "adv/script/script_ports.h"

namespace tools {

// Read flags of any script name, kept in memory.
class MemoryReadFlags : public IReadFlags {
 public:
  int FindScript(std::string_view name) override;
  bool GetReadFlag(int script, int point, int* out) override;
  bool SetReadFlag(int script, int point, int value) override;

  std::vector<std::string> m_Scripts;
  std::map<std::pair<int, int>, int> m_Flags;
  std::vector<std::pair<int, int>> m_Sets;  // every SetReadFlag, in order
};

// A channel that plays nothing, for runs without sound (the script runner, fuzz targets and
// benchmarks).
class SilentSoundChannel : public ISoundChannel {
 public:
  bool IsPlaying() const override { return false; }
  void Load(std::string_view) override {}
  void Play(std::string_view, bool) override {}
  void PlayLoaded(bool) override {}
  void PlayFadeIn(std::string_view, bool, u32) override {}
  void FadeOut(u32) override {}
  void Stop() override {}
};
// Every channel of `data` bound to one silent channel.
void BindSilentChannels(CGameData& data);

// A channel that writes each call as one line ("Play a.ogg loop").
class RecordingSoundChannel : public ISoundChannel {
 public:
  bool IsPlaying() const override { return m_bPlaying; }
  void Load(std::string_view name) override;
  void Play(std::string_view name, bool loop) override;
  void PlayLoaded(bool loop) override;
  void PlayFadeIn(std::string_view name, bool loop, u32 ms) override;
  void FadeOut(u32 ms) override;
  void Stop() override;

  bool m_bPlaying = false;
  std::vector<std::string> m_Calls;
};

class RecordingScriptHost : public IScriptHost {
 public:
  bool IsSkipping() const override { return m_bSkipping; }
  void SetEndOfScript() override { m_bEnded = true; }
  void AddBacklog(const GameState& state) override;
  void ClearBacklog() override { m_Backlog.clear(); }

  bool m_bSkipping = false;
  bool m_bEnded = false;
  std::vector<std::string> m_Backlog;  // page texts (Shift-JIS)
};

}  // namespace tools
