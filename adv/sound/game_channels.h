#pragma once
// The game's fourteen sound channels bound to their archives, and their volumes as the in-game
// screen sets them. Music is 0-1, effects 2-4 (the voice archive second), voices 5-13.
#include <array>

#include "adv/scene/channel_volumes.h"
#include "adv/script/game_data.h"
#include "adv/sound/sound_channel.h"
#include "engine/sound/sound_manager.h"

class CArcFile;

class CGameChannels : public IChannelVolumes {
 public:
  void Bind(CTaskManager* tasks, CMessageChain* chain, CArcFile* bgm, CArcFile* se,
            CArcFile* voice);
  // Hands the channels to the script engine.
  void Attach(CGameData& data);
  CSoundChannel& Channel(i32 i) { return m_Channels[static_cast<std::size_t>(i)]; }
  // Other users of the game's sound device create their buffers through it.
  CSoundManager* GetManager() { return &m_Manager; }

  bool IsLooping(i32 channel) override;
  void SetVolume(i32 channel, u32 mute, i32 volume, bool alsoChannel) override;
  void ResetVolume(i32 channel, i32 volume) override;

 private:
  // The game's own manager: the channels create their buffers through it. Declared first, so the
  // buffers are released before it lets the device go.
  CSoundManager m_Manager;
  std::array<CSoundChannel, kSoundChannels> m_Channels;
};
