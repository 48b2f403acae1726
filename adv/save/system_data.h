#pragma once
// The settings and persistent flags: the image of sys\system.dat, byte for byte (little-endian).
#include <bit>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

inline constexpr int kSpeakerCount = 40;
inline constexpr int kSeenFlagCount = 4000;
inline constexpr int kSystemVariableCount = 2000;

struct SystemData {
  u32 FullScreen;
  u32 Reserved1[8];
  u8 SpeakerTextColor;
  char FontName[35];
  u32 AntiAlias;
  u32 Bold;
  u32 Shadow;
  u32 Outline;
  u8 Reserved2[3];
  u8 Unused91;
  u32 TextSpeed;
  u32 AutoMode;
  u32 AutoWait;
  u32 AutoVoiceWait;
  u32 ReadTextColorOn;
  u8 ReadTextColor[3];
  u8 Unused115;
  u32 SpeakerColors[kSpeakerCount];  // 0x00BBGGRR
  char SpeakerNames[kSpeakerCount][260];
  u32 HideWindowFrame;
  u32 WindowColor[3];
  u32 WindowAlpha;
  u32 SeVolume;
  u32 BgmVolume;
  u32 BgmDuckDepth;
  u32 VoiceVolume[9];
  u32 SeMute;
  u32 BgmMute;
  u32 VoiceMute;
  u32 Reserved3;
  u32 AllMute;
  u32 BgmDuck;
  u32 VoiceRepeatLoop;
  u32 CursorToChoice;
  u32 QuickScreens;
  u32 SkipUnread;
  u32 Reserved4[2];
  u32 LastSaveSlot;
  u32 TitleReturned;
  u32 SeenFlags[kSeenFlagCount];
  i32 SystemVariables[kSystemVariableCount];
  u32 Reserved5;
  u32 SystemButtons;
  u32 Reserved6;
  u32 KeepModesAfterChoice;
  u32 EffectMode;
  u32 VoiceStopOnAdvance;
};
inline constexpr std::size_t kSystemDataSize = 34824;
// The block is stored as it lies in memory: every field is little-endian on the hosts we build.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(SystemData) == kSystemDataSize);
static_assert(
    offsetof(SystemData, FullScreen) == 0 && offsetof(SystemData, Reserved1) == 4 &&
    offsetof(SystemData, SpeakerTextColor) == 36 && offsetof(SystemData, FontName) == 37 &&
    offsetof(SystemData, AntiAlias) == 72 && offsetof(SystemData, Bold) == 76 &&
    offsetof(SystemData, Shadow) == 80 && offsetof(SystemData, Outline) == 84 &&
    offsetof(SystemData, Reserved2) == 88 && offsetof(SystemData, Unused91) == 91 &&
    offsetof(SystemData, TextSpeed) == 92 && offsetof(SystemData, AutoMode) == 96 &&
    offsetof(SystemData, AutoWait) == 100 && offsetof(SystemData, AutoVoiceWait) == 104 &&
    offsetof(SystemData, ReadTextColorOn) == 108 && offsetof(SystemData, ReadTextColor) == 112 &&
    offsetof(SystemData, Unused115) == 115 && offsetof(SystemData, SpeakerColors) == 116 &&
    offsetof(SystemData, SpeakerNames) == 276 && offsetof(SystemData, HideWindowFrame) == 10676 &&
    offsetof(SystemData, WindowColor) == 10680 && offsetof(SystemData, WindowAlpha) == 10692 &&
    offsetof(SystemData, SeVolume) == 10696 && offsetof(SystemData, BgmVolume) == 10700 &&
    offsetof(SystemData, BgmDuckDepth) == 10704 && offsetof(SystemData, VoiceVolume) == 10708 &&
    offsetof(SystemData, SeMute) == 10744 && offsetof(SystemData, BgmMute) == 10748 &&
    offsetof(SystemData, VoiceMute) == 10752 && offsetof(SystemData, Reserved3) == 10756 &&
    offsetof(SystemData, AllMute) == 10760 && offsetof(SystemData, BgmDuck) == 10764 &&
    offsetof(SystemData, VoiceRepeatLoop) == 10768 &&
    offsetof(SystemData, CursorToChoice) == 10772 && offsetof(SystemData, QuickScreens) == 10776 &&
    offsetof(SystemData, SkipUnread) == 10780 && offsetof(SystemData, Reserved4) == 10784 &&
    offsetof(SystemData, LastSaveSlot) == 10792 && offsetof(SystemData, TitleReturned) == 10796 &&
    offsetof(SystemData, SeenFlags) == 10800 && offsetof(SystemData, SystemVariables) == 26800 &&
    offsetof(SystemData, Reserved5) == 34800 && offsetof(SystemData, SystemButtons) == 34804 &&
    offsetof(SystemData, Reserved6) == 34808 &&
    offsetof(SystemData, KeepModesAfterChoice) == 34812 &&
    offsetof(SystemData, EffectMode) == 34816 && offsetof(SystemData, VoiceStopOnAdvance) == 34820);

// Writes the defaults of the settings. keep = 0 first clears the whole block; keep = 1 leaves the
// player's records (seen pictures, system variables, the title-return mark, the reserved and
// unused bytes) and the speaker table as they are.
void WriteDefaultSettings(SystemData& block, int keep);

// Takes a stored block over `block`, which holds the defaults: data shorter than a block leaves
// the rest at the defaults, longer data is read for its block. A setting outside the values the
// game gives it (a tick other than 0 or 1, a slider past its end, a mode it does not have) takes
// its default alone and a name without its end is cut at its field's end, so that every reader
// sees a value the game could have written; everything else (the seen flags and system variables
// above all) is taken as it stands.
// Returns the names of the fields that were not taken as they stood.
std::vector<std::string> TakeSystemData(std::span<const u8> data, SystemData& block);
// Whether the data is exactly one block that TakeSystemData takes as it stands (for tools that
// tell a sound file from a damaged one); block receives it.
bool ParseSystemData(std::span<const u8> data, SystemData& block);
