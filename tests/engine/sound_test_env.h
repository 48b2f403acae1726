#pragma once
// Sound tests run on the headless card and hand-fired timers: cursors move and refills happen
// only when the test says.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/sound/sound_manager.h"
#include "platform/audio.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/clock.h"

class SoundTestEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetAudioOutput(&m_card);
    plat::SetTimerService(&m_timers);
    plat::SetClock(&m_clock);
    ASSERT_EQ(m_manager->Init(nullptr), 0);
  }
  void TearDown() override {
    m_manager.reset();
    plat::SetClock(nullptr);
    plat::SetTimerService(nullptr);
    plat::SetAudioOutput(nullptr);
  }

  // Plays `frames` frames of the card at 44,100 Hz stereo.
  std::vector<i16> Advance(u32 frames) { return m_card.Advance(frames); }

  plat::HeadlessAudio m_card;
  plat::ManualTimers m_timers;
  plat::VirtualClock m_clock{1000};
  std::unique_ptr<CSoundManager> m_manager = std::make_unique<CSoundManager>();
};

// 16-bit little-endian samples of a PCM byte image.
inline std::vector<i16> Samples16(const u8* bytes, std::size_t size) {
  std::vector<i16> out(size / 2);
  std::memcpy(out.data(), bytes, out.size() * 2);
  return out;
}
