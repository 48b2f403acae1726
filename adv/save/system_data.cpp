#include "adv/save/system_data.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"

namespace {

constexpr char kDefaultFontName[] = "ＭＳ ゴシック";
constexpr u32 kDefaultReserved1[8] = {446, 324, 24, 18, 50, 300, 600, 200};

using Fixes = std::vector<std::string>;

// Each value above `max` takes its default; the field is named once however many words it has.
void KeepInRange(const char* name, u32* values, const u32* defaults, std::size_t count, u32 max,
                 Fixes& fixes) {
  bool fixed = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (values[i] > max) values[i] = defaults[i], fixed = true;
  }
  if (fixed) fixes.emplace_back(name);
}

// A name without its terminator is cut on a character boundary so that the terminator fits.
bool CutAtFieldEnd(char* field, std::size_t size) {
  if (std::memchr(field, 0, size)) return false;
  const std::string text(field, size);
  sjis::CopyField(field, size, text);
  return true;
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

std::vector<std::string> TakeSystemData(std::span<const u8> data, SystemData& block) {
  const SystemData defaults = block;
  std::memcpy(&block, data.data(), std::min(data.size(), sizeof(block)));
  SystemData& b = block;
  const SystemData& d = defaults;
  Fixes fixes;
  KeepInRange("TextSpeed", &b.TextSpeed, &d.TextSpeed, 1, 10, fixes);
  KeepInRange("AutoWait", &b.AutoWait, &d.AutoWait, 1, 10, fixes);
  KeepInRange("AutoVoiceWait", &b.AutoVoiceWait, &d.AutoVoiceWait, 1, 10, fixes);
  KeepInRange("WindowColor", b.WindowColor, d.WindowColor, 3, 255, fixes);
  KeepInRange("WindowAlpha", &b.WindowAlpha, &d.WindowAlpha, 1, 255, fixes);
  KeepInRange("SeVolume", &b.SeVolume, &d.SeVolume, 1, 100, fixes);
  KeepInRange("BgmVolume", &b.BgmVolume, &d.BgmVolume, 1, 100, fixes);
  KeepInRange("BgmDuckDepth", &b.BgmDuckDepth, &d.BgmDuckDepth, 1, 100, fixes);
  KeepInRange("VoiceVolume", b.VoiceVolume, d.VoiceVolume, 9, 100, fixes);
  KeepInRange("LastSaveSlot", &b.LastSaveSlot, &d.LastSaveSlot, 1, 50, fixes);
  KeepInRange("EffectMode", &b.EffectMode, &d.EffectMode, 1, 2, fixes);
  if (CutAtFieldEnd(b.FontName, sizeof(b.FontName))) fixes.emplace_back("FontName");
  bool cut = false;
  for (char* name : b.SpeakerNames) cut = CutAtFieldEnd(name, sizeof(b.SpeakerNames[0])) || cut;
  if (cut) fixes.emplace_back("SpeakerNames");
  return fixes;
}

bool ParseSystemData(std::span<const u8> data, SystemData& block) {
  if (data.size() != sizeof(SystemData)) return false;
  SystemData b;
  WriteDefaultSettings(b, 0);
  if (!TakeSystemData(data, b).empty()) return false;
  block = b;
  return true;
}
