#pragma once
// The settings and persistent flags: the image of sys\system.dat, byte for byte (little-endian).
#include <cstddef>

#include "platform/types.h"

inline constexpr int kSpeakerCount = 40;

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
  u32 SeenFlags[4000];
  i32 SystemVariables[2000];
  u32 Reserved5;
  u32 SystemButtons;
  u32 Reserved6;
  u32 KeepModesAfterChoice;
  u32 EffectMode;
  u32 VoiceStopOnAdvance;
};
static_assert(sizeof(SystemData) == 34824);
static_assert(
    offsetof(SystemData, SpeakerTextColor) == 36 && offsetof(SystemData, FontName) == 37 &&
    offsetof(SystemData, AntiAlias) == 72 && offsetof(SystemData, Reserved2) == 88 &&
    offsetof(SystemData, TextSpeed) == 92 && offsetof(SystemData, ReadTextColor) == 112 &&
    offsetof(SystemData, SpeakerColors) == 116 && offsetof(SystemData, SpeakerNames) == 276 &&
    offsetof(SystemData, HideWindowFrame) == 10676 && offsetof(SystemData, WindowColor) == 10680 &&
    offsetof(SystemData, VoiceVolume) == 10708 && offsetof(SystemData, CursorToChoice) == 10772 &&
    offsetof(SystemData, SeenFlags) == 10800 && offsetof(SystemData, SystemVariables) == 26800 &&
    offsetof(SystemData, Reserved5) == 34800 && offsetof(SystemData, VoiceStopOnAdvance) == 34820);
