/*
 * Stands in for the interpreter's ports, answering from memory and recording calls in public
 * members that a caller can inspect or preset.
 */
#include "tools/lib/script_fakes.h"

#include "adv/text/message_text.h"

namespace tools {

void BindSilentChannels(CGameData& data) {
  // One static channel serves every slot and every CGameData; it has no state to share, and it
  // outlives the data objects that keep its address.
  static SilentSoundChannel silent;
  for (int i = 0; i < kSoundChannels; ++i) data.SetSoundChannel(i, &silent);
}

int MemoryReadFlags::FindScript(std::string_view name) {
  for (std::size_t i = 0; i < m_Scripts.size(); ++i) {
    if (m_Scripts[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool MemoryReadFlags::GetReadFlag(int script, int point, int* out) {
  // A flag that was never set reads as 0, and find() keeps the lookup from adding it to the map.
  auto it = m_Flags.find({script, point});
  *out = it == m_Flags.end() ? 0 : it->second;
  return true;
}

bool MemoryReadFlags::SetReadFlag(int script, int point, int value) {
  m_Flags[{script, point}] = value;
  m_Sets.emplace_back(script, point);
  return true;
}

namespace {
std::string WithLoop(std::string call, bool loop) { return loop ? call + " loop" : call; }
}  // namespace

void RecordingSoundChannel::Load(std::string_view name) {
  m_Calls.push_back("Load " + std::string(name));
}
void RecordingSoundChannel::Play(std::string_view name, bool loop) {
  m_bPlaying = true;
  m_Calls.push_back(WithLoop("Play " + std::string(name), loop));
}
void RecordingSoundChannel::PlayLoaded(bool loop) {
  m_bPlaying = true;
  m_Calls.push_back(WithLoop("PlayLoaded", loop));
}
void RecordingSoundChannel::PlayFadeIn(std::string_view name, bool loop, u32 ms) {
  m_bPlaying = true;
  m_Calls.push_back(WithLoop("PlayFadeIn " + std::string(name) + " " + std::to_string(ms), loop));
}
// A fade leaves m_bPlaying as it was, so IsPlaying changes to false only on Stop.
void RecordingSoundChannel::FadeOut(u32 ms) { m_Calls.push_back("FadeOut " + std::to_string(ms)); }
void RecordingSoundChannel::Stop() {
  m_bPlaying = false;
  m_Calls.push_back("Stop");
}

void RecordingScriptHost::AddBacklog(const GameState& state) {
  int w = state.currentWindow;
  // A window index outside the array, such as -1, adds no page.
  if (w >= 0 && w < kWindowCount) m_Backlog.push_back(PageText(state.windows[w]));
}

}  // namespace tools
