#include "adv/save/system_data.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/sjis.h"

namespace {

constexpr char kDefaultFontName[] = "ＭＳ ゴシック";
constexpr u32 kDefaultReserved1[8] = {446, 324, 24, 18, 50, 300, 600, 200};

using Fixes = std::vector<std::string>;

// A setting's words and the largest value the game ever gives them: 1 for a tick, the end of a
// slider, 255 for a colour level, 0xFFFFFF for a speaker colour (0x00BBGGRR). Every reader counts
// on these bounds (a weight of 10 x Bold, volumes of -70 x attenuation, timers of 500 ms x a
// wait, the slot a page opens at), so a word outside them takes its default when it is read.
struct Setting {
  const char* name;
  std::size_t offset;
  std::size_t count;
  u32 max;
};

constexpr Setting kSettings[] = {
    {"FullScreen", offsetof(SystemData, FullScreen), 1, 1},
    {"AntiAlias", offsetof(SystemData, AntiAlias), 1, 1},
    {"Bold", offsetof(SystemData, Bold), 1, 1},
    {"Shadow", offsetof(SystemData, Shadow), 1, 1},
    {"Outline", offsetof(SystemData, Outline), 1, 1},
    {"TextSpeed", offsetof(SystemData, TextSpeed), 1, 10},
    {"AutoMode", offsetof(SystemData, AutoMode), 1, 1},
    {"AutoWait", offsetof(SystemData, AutoWait), 1, 10},
    {"AutoVoiceWait", offsetof(SystemData, AutoVoiceWait), 1, 10},
    {"ReadTextColorOn", offsetof(SystemData, ReadTextColorOn), 1, 1},
    {"SpeakerColors", offsetof(SystemData, SpeakerColors), kSpeakerCount, 0xFFFFFF},
    {"HideWindowFrame", offsetof(SystemData, HideWindowFrame), 1, 1},
    {"WindowColor", offsetof(SystemData, WindowColor), 3, 255},
    {"WindowAlpha", offsetof(SystemData, WindowAlpha), 1, 255},
    {"SeVolume", offsetof(SystemData, SeVolume), 1, 100},
    {"BgmVolume", offsetof(SystemData, BgmVolume), 1, 100},
    {"BgmDuckDepth", offsetof(SystemData, BgmDuckDepth), 1, 100},
    {"VoiceVolume", offsetof(SystemData, VoiceVolume), 9, 100},
    {"SeMute", offsetof(SystemData, SeMute), 1, 1},
    {"BgmMute", offsetof(SystemData, BgmMute), 1, 1},
    {"VoiceMute", offsetof(SystemData, VoiceMute), 1, 1},
    {"AllMute", offsetof(SystemData, AllMute), 1, 1},
    {"BgmDuck", offsetof(SystemData, BgmDuck), 1, 1},
    {"VoiceRepeatLoop", offsetof(SystemData, VoiceRepeatLoop), 1, 1},
    {"CursorToChoice", offsetof(SystemData, CursorToChoice), 1, 1},
    {"QuickScreens", offsetof(SystemData, QuickScreens), 1, 1},
    {"SkipUnread", offsetof(SystemData, SkipUnread), 1, 1},
    {"LastSaveSlot", offsetof(SystemData, LastSaveSlot), 1, 50},
    {"Reserved5", offsetof(SystemData, Reserved5), 1, 1},  // the window menu marks it
    {"SystemButtons", offsetof(SystemData, SystemButtons), 1, 1},
    {"KeepModesAfterChoice", offsetof(SystemData, KeepModesAfterChoice), 1, 1},
    {"EffectMode", offsetof(SystemData, EffectMode), 1, 2},
    {"VoiceStopOnAdvance", offsetof(SystemData, VoiceStopOnAdvance), 1, 1},
};

// Each word of the setting above its bound takes its default; the setting is named once however
// many words it has.
void KeepInRange(const Setting& s, u8* block, const u8* defaults, Fixes& fixes) {
  bool fixed = false;
  for (std::size_t i = 0; i < s.count; ++i) {
    const std::size_t at = s.offset + 4 * i;
    u32 value;
    std::memcpy(&value, block + at, 4);
    if (value > s.max) std::memcpy(block + at, defaults + at, 4), fixed = true;
  }
  if (fixed) fixes.emplace_back(s.name);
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
  for (const Setting& s : kSettings) {
    KeepInRange(s, reinterpret_cast<u8*>(&b), reinterpret_cast<const u8*>(&d), fixes);
  }
  if (b.SpeakerTextColor > 1) {
    b.SpeakerTextColor = d.SpeakerTextColor;
    fixes.emplace_back("SpeakerTextColor");
  }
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
