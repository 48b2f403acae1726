/*
 * Gives each sound channel its archives and the shared manager, hands the channels to the script
 * engine, and passes volume changes on to them. Requests with a channel number out of range are
 * ignored.
 */
#include "adv/sound/game_channels.h"

void CGameChannels::Bind(CTaskManager* tasks, CMessageChain* chain, CArcFile* bgm, CArcFile* se,
                         CArcFile* voice) {
  for (i32 i = 0; i < kSoundChannels; ++i) {
    CSoundChannel& c = Channel(i);
    c.Bind(tasks, chain, &m_Manager);
    // Channel 1 reads from bgm, 4 from se and then voice, 5 from voice alone.
    c.SetArchive(i <= 1 ? bgm : i <= 4 ? se : voice);
    c.SetSubArchive(i >= 2 && i <= 4 ? voice : nullptr);
  }
}

void CGameChannels::Attach(CGameData& data) {
  for (i32 i = 0; i < kSoundChannels; ++i) data.SetSoundChannel(i, &Channel(i));
}

bool CGameChannels::IsLooping(i32 channel) {
  if (channel < 0 || channel >= kSoundChannels) return false;
  return Channel(channel).GetBuffer().IsLooping() != 0;
}

void CGameChannels::SetVolume(i32 channel, u32 mute, i32 volume, bool alsoChannel) {
  if (channel < 0 || channel >= kSoundChannels) return;
  CSoundChannel& c = Channel(channel);
  c.GetBuffer().SetMute(mute);
  c.GetBuffer().SetVolume(volume);
  // The channel's own volume is the level later fades use; without this they keep the previous
  // one.
  if (alsoChannel) c.SetVolume(volume);
}

void CGameChannels::ResetVolume(i32 channel, i32 volume) {
  if (channel < 0 || channel >= kSoundChannels) return;
  Channel(channel).SetVolume(volume);
  Channel(channel).GetBuffer().SetVolume(volume);
}
