#include "adv/save/system_data.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kDefaultFontName[] = "ＭＳ ゴシック";
constexpr u32 kDefaultReserved1[8] = {446, 324, 24, 18, 50, 300, 600, 200};

bool Terminated(const char* field, std::size_t size) {
  return std::memchr(field, 0, size) != nullptr;
}

bool AllAtMost(std::span<const u32> values, u32 max) {
  return std::all_of(values.begin(), values.end(), [max](u32 v) { return v <= max; });
}

}  // namespace

void WriteDefaultSettings(SystemData& b, int keep) {
  if (keep == 0) std::memset(&b, 0, sizeof(b));
  b.FullScreen = 0;
  std::copy(std::begin(kDefaultReserved1), std::end(kDefaultReserved1), b.Reserved1);
  b.SpeakerTextColor = 0;
  // Only the name and its terminator: the bytes behind it are kept.
  std::memcpy(b.FontName, kDefaultFontName, sizeof(kDefaultFontName));
  b.AntiAlias = 1;
  b.Bold = 1;
  b.Shadow = 0;
  b.Outline = 0;
  std::fill(std::begin(b.Reserved2), std::end(b.Reserved2), 255);
  b.TextSpeed = 3;
  b.AutoMode = 0;
  b.AutoWait = 7;
  b.AutoVoiceWait = 7;
  b.ReadTextColorOn = 0;
  b.ReadTextColor[0] = 0;
  b.ReadTextColor[1] = 255;
  b.ReadTextColor[2] = 255;
  b.HideWindowFrame = 0;
  std::fill(std::begin(b.WindowColor), std::end(b.WindowColor), 0);
  b.WindowAlpha = 160;
  b.SeVolume = b.BgmVolume = b.BgmDuckDepth = 0;
  std::fill(std::begin(b.VoiceVolume), std::end(b.VoiceVolume), 0);
  b.SeMute = b.BgmMute = b.VoiceMute = 0;
  b.Reserved3 = 0;
  b.AllMute = 0;
  b.BgmDuck = 1;
  b.VoiceRepeatLoop = 0;
  b.CursorToChoice = 1;
  b.QuickScreens = 0;
  b.SkipUnread = 0;
  b.LastSaveSlot = 0;
  b.Reserved5 = 1;
  b.SystemButtons = 1;
  b.Reserved6 = 1;
  b.KeepModesAfterChoice = 1;
  b.EffectMode = 1;
  b.VoiceStopOnAdvance = 1;
}

bool ParseSystemData(std::span<const u8> data, SystemData& block) {
  if (data.size() != sizeof(SystemData)) return false;
  SystemData b;
  std::memcpy(&b, data.data(), sizeof(b));
  if (!Terminated(b.FontName, sizeof(b.FontName))) return false;
  for (const char* name : b.SpeakerNames) {
    if (!Terminated(name, sizeof(b.SpeakerNames[0]))) return false;
  }
  const u32 volumes[] = {b.SeVolume, b.BgmVolume, b.BgmDuckDepth};
  const u32 waits[] = {b.TextSpeed, b.AutoWait, b.AutoVoiceWait};
  if (!AllAtMost(volumes, 100) || !AllAtMost(b.VoiceVolume, 100) || !AllAtMost(waits, 10) ||
      !AllAtMost(b.WindowColor, 255) || b.WindowAlpha > 255 || b.LastSaveSlot > 50 ||
      b.EffectMode > 2) {
    return false;
  }
  block = b;
  return true;
}
