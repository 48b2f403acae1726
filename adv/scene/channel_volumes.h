#pragma once
// The volumes and loop state of the fourteen sound channels, as the in-game screen's ducking,
// settings and voice waits use them.
#include "platform/types.h"

class IChannelVolumes {
 public:
  virtual ~IChannelVolumes() = default;
  // Whether channel 0-13 plays looping.
  virtual bool IsLooping(i32 channel) = 0;
  // The channel's buffer gets the mute flag and the volume in hundredths of a decibel; with
  // alsoChannel the channel keeps the volume as its own too (a fade aims at it).
  virtual void SetVolume(i32 channel, u32 mute, i32 volume, bool alsoChannel) = 0;
  // The channel's volume (a fade aims at it) and its buffer's volume become `volume`; the mute
  // flag stays.
  virtual void ResetVolume(i32 channel, i32 volume) = 0;
};
