// The software sound device: mixing arithmetic, cursors, locking and the buffer states.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/audio.h"
#include "platform/backend/headless/headless_audio.h"

namespace {

// Checks the software sound device sample by sample, with a headless card in place of real output.
// Each test fills buffers through Lock and Unlock, plays them, and pulls mixed frames from the
// card with Advance, which is what moves the play cursors. Time passes only by those calls, so
// expected samples and cursor positions are exact. The card holds one device's mix, so a buffer
// still playing adds to whatever a later step reads.
class SoundDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The card must be in place before the device is created, because the device opens its output
    // on it.
    plat::SetAudioOutput(&m_card);
    ASSERT_EQ(DirectSoundCreate(&m_device), DS_OK);
  }
  void TearDown() override {
    // The device goes first, while its output is still set; releasing it closes the card.
    m_device.reset();
    plat::SetAudioOutput(nullptr);
  }

  // A buffer holding `bytes` of PCM in the given format.
  plat::SoundBufferPtr Make(const WAVEFORMATEX& format, const std::vector<u8>& bytes,
                            u32 caps = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN) {
    // A failed creation leaves this null; EXPECT does not stop the helper, so the check below
    // returns before the pointer is used.
    plat::SoundBufferPtr buffer;
    const DSBUFFERDESC desc{caps, static_cast<u32>(bytes.size()), &format};
    EXPECT_EQ(m_device->CreateSoundBuffer(desc, &buffer), DS_OK);
    if (!buffer) return buffer;
    void *p1, *p2;
    u32 n1, n2;
    // A lock of the entire ring from offset 0 does not wrap, so the first part takes all the bytes
    // and the second needs no copy.
    EXPECT_EQ(buffer->Lock(0, n(bytes), &p1, &n1, &p2, &n2), DS_OK);
    std::memcpy(p1, bytes.data(), n1);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    return buffer;
  }
  static u32 n(const std::vector<u8>& v) { return static_cast<u32>(v.size()); }

  // The result is interleaved: two samples, left then right, for each stereo frame.
  std::vector<i16> Advance(u32 frames) { return m_card.Advance(frames); }

  static std::vector<u8> Bytes16(const std::vector<i16>& samples) {
    std::vector<u8> out(samples.size() * 2);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
  }

  // Declared before the device so that it is destroyed after it.
  plat::HeadlessAudio m_card;
  std::shared_ptr<plat::SoundDevice> m_device;
};

// Volume -600 with pan 600 takes both rules: the right side is 10000 × 10^-0.3 = 5012, and the
// left loses another 600, 10000 × 10^-0.6 = 2512.
TEST_F(SoundDeviceTest, VolumeAndPanScaleEachSide) {
  // Gains are 10^(v/2000) on both sides, times 10^(-|pan|/2000) on the side away from the pan.
  struct Case {
    i32 volume, pan;
    i16 left, right;
  } cases[] = {
      {0, 0, 10000, 10000},  {-600, 0, 5012, 5012},   {-2000, 0, 1000, 1000},
      {-10000, 0, 0, 0},     {0, -1000, 10000, 3162}, {0, 10000, 0, 10000},
      {0, -10000, 10000, 0}, {-600, 600, 2512, 5012},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    // Constant samples make the result independent of the cursor. The buffer is released at the
    // end of each pass, so a looping one does not mix into the next case.
    auto buffer = Make(PcmFormat(1, 44100, 16), Bytes16(std::vector<i16>(64, 10000)));
    ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
    ASSERT_EQ(buffer->Play(DSBPLAY_LOOPING), DS_OK);
    const std::vector<i16> out = Advance(4);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
  }
}

TEST_F(SoundDeviceTest, FormatsReachTheCardUnchangedOrInterpolated) {
  // Stereo at the card's rate passes through; 8-bit is widened as (x - 128) << 8; a mono buffer
  // at half the rate lands on every other output frame with the midpoint between.
  auto stereo = Make(PcmFormat(2, 44100, 16), Bytes16({100, -200, 300, -400, 500, -600}));
  stereo->Play(0);
  EXPECT_EQ(Advance(3), (std::vector<i16>{100, -200, 300, -400, 500, -600}));
  stereo.reset();

  auto eight = Make(PcmFormat(1, 44100, 8), {0x80, 0xFF, 0x00, 0x81});
  eight->Play(0);
  // 0xFF gives (255 - 128) << 8 = 32512 and 0x00 gives -32768; each mono sample appears on both
  // sides.
  EXPECT_EQ(Advance(4), (std::vector<i16>{0, 0, 32512, 32512, -32768, -32768, 256, 256}));
  eight.reset();

  auto slow = Make(PcmFormat(1, 22050, 16), Bytes16({0, 1000, -1000, 0}));
  slow->Play(0);
  // Odd output frames are midpoints: 500 between 0 and 1000, 0 between 1000 and -1000, then -500
  // between -1000 and 0.
  EXPECT_EQ(Advance(6),
            (std::vector<i16>{0, 0, 500, 500, 1000, 1000, 0, 0, -1000, -1000, -500, -500}));
}

TEST_F(SoundDeviceTest, NewBufferHoldsSilenceOfItsFormatAfterOneReleasedBeforeIt) {
  // Each buffer is written over in full and released; the next of the same size may take its
  // ring, which must not show the old sound. Silence is 0x80 at 8 bits, zero at 16.
  const WAVEFORMATEX eight = PcmFormat(1, 44100, 8), sixteen = PcmFormat(1, 44100, 16);
  const struct {
    const WAVEFORMATEX* format;
    // The order covers a ring following one of the same width and one of the other, in both
    // directions, since the two silences differ.
    u8 silence;
  } cases[] = {{&eight, 0x80}, {&eight, 0x80}, {&sixteen, 0}, {&eight, 0x80}, {&sixteen, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format->wBitsPerSample << " bits");
    plat::SoundBufferPtr buffer;
    ASSERT_EQ(m_device->CreateSoundBuffer({0, 4096, c.format}, &buffer), DS_OK);
    void *p1, *p2;
    u32 n1, n2;
    ASSERT_EQ(buffer->Lock(0, 4096, &p1, &n1, &p2, &n2), DS_OK);
    const std::vector<u8> held(static_cast<u8*>(p1), static_cast<u8*>(p1) + n1);
    EXPECT_EQ(held, std::vector<u8>(4096, c.silence));
    // 0x11 is neither format's silence, so a byte left over from this buffer would show in the
    // next pass.
    std::memset(p1, 0x11, n1);
    ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
  }
}

TEST_F(SoundDeviceTest, BuffersMixAndClip) {
  auto a = Make(PcmFormat(1, 44100, 16), Bytes16({30000, -30000, 100, 0}));
  auto b = Make(PcmFormat(1, 44100, 16), Bytes16({30000, -30000, 100, 0}));
  a->Play(0);
  b->Play(0);
  // The sum is clipped, not wrapped: 30000 + 30000 = 60000 becomes 32767, and -60000 becomes
  // -32768.
  EXPECT_EQ(Advance(3), (std::vector<i16>{32767, 32767, -32768, -32768, 200, 200}));
}

TEST_F(SoundDeviceTest, CursorsLoopingAndTheEnd) {
  const std::vector<u8> thousandFrames(4000, 0);
  auto once = Make(PcmFormat(2, 44100, 16), thousandFrames);
  auto looped = Make(PcmFormat(2, 44100, 16), thousandFrames);
  // Starting from 1 shows that the zeros below were written by the call.
  u32 play = 1, write = 1;
  once->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(write, 0u);  // a stopped buffer's cursors agree
  once->Play(0);
  looped->Play(DSBPLAY_LOOPING);
  Advance(60);
  once->GetCurrentPosition(&play, &write);
  // Cursors count bytes: 60 frames of 4 bytes.
  EXPECT_EQ(play, 240u);
  EXPECT_EQ(write, 240u + 441 * 4);  // 10 ms ahead
  // This makes 1,050 frames in all, 50 past the end. The one-shot buffer stops and rewinds to 0,
  // while the looping one wraps to 50 × 4 = 200.
  Advance(990);
  u32 status = 0;
  once->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  once->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 0u);
  looped->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  looped->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 200u);
}

TEST_F(SoundDeviceTest, LockWrapsInTwoPartsAndWritesAPlayingBufferAtUnlock) {
  auto buffer = Make(PcmFormat(1, 44100, 16), Bytes16({1, 2, 3, 4}));
  buffer->Play(DSBPLAY_LOOPING);
  void *p1, *p2;
  u32 n1, n2;
  // The ring is 8 bytes, so 4 bytes from offset 6 are the last sample and then the first.
  ASSERT_EQ(buffer->Lock(6, 4, &p1, &n1, &p2, &n2), DS_OK);
  EXPECT_EQ(n1, 2u);
  EXPECT_EQ(n2, 2u);
  EXPECT_EQ(static_cast<i16*>(p1)[0], 4);  // the bytes already there
  EXPECT_EQ(static_cast<i16*>(p2)[0], 1);
  static_cast<i16*>(p1)[0] = 40;
  static_cast<i16*>(p2)[0] = 10;
  EXPECT_EQ(buffer->Lock(0, 2, &p1, &n1, &p2, &n2), DSERR_INVALIDCALL);  // one lock at a time
  EXPECT_EQ(Advance(1)[0], 1);  // nothing reaches the playing ring before Unlock
  ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
  // The cursor is already past the first sample, so 2 and 3 come before the new 40, and the new 10
  // is heard after the wrap.
  EXPECT_EQ(Advance(4), (std::vector<i16>{2, 2, 3, 3, 40, 40, 10, 10}));

  // An offset equal to the ring's size is already outside it, and a length may not exceed the 8
  // bytes.
  EXPECT_EQ(buffer->Lock(8, 2, &p1, &n1, &p2, &n2), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Lock(0, 9, &p1, &n1, &p2, &n2), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, RefusedFormatsAndControls) {
  plat::SoundBufferPtr buffer;
  WAVEFORMATEX bad = PcmFormat(2, 44100, 16);
  bad.nBlockAlign = 0;
  WAVEFORMATEX six = PcmFormat(6, 44100, 16);
  const WAVEFORMATEX good = PcmFormat(2, 44100, 16);
  for (WAVEFORMATEX* f : {&bad, &six}) {
    EXPECT_EQ(m_device->CreateSoundBuffer({0, 4096, f}, &buffer), DSERR_BADFORMAT);
  }
  // Two bytes are less than one 4-byte frame.
  EXPECT_EQ(m_device->CreateSoundBuffer({0, 2, &good}, &buffer), DSERR_INVALIDPARAM);
  ASSERT_EQ(m_device->CreateSoundBuffer({DSBCAPS_CTRLVOLUME, 4096, &good}, &buffer), DS_OK);
  // Only volume control was asked for at creation, so pan is unavailable.
  EXPECT_EQ(buffer->SetPan(100), DSERR_CONTROLUNAVAIL);
  // Volume only attenuates: 0 is the loudest value.
  EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, LostBuffersRefuseUntilRestored) {
  auto buffer = Make(PcmFormat(1, 44100, 16), Bytes16({1, 2}));
  buffer->Play(DSBPLAY_LOOPING);
  plat::LoseAudioBuffers();
  u32 status = 0;
  buffer->GetStatus(&status);
  // The lost flag stands alone; the playing and looping flags are gone.
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
  void *p1, *p2;
  u32 n1, n2;
  EXPECT_EQ(buffer->Lock(0, 4, &p1, &n1, &p2, &n2), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Play(0), DSERR_BUFFERLOST);
  // Restore makes the buffer playable again but does not resume it; Play has to be called anew.
  EXPECT_EQ(buffer->Restore(), DS_OK);
  EXPECT_EQ(buffer->Play(0), DS_OK);
}

TEST_F(SoundDeviceTest, PrimaryFormatReopensTheCard) {
  plat::SoundBufferPtr primary;
  // The primary buffer is described without size or format; setting its format changes the card
  // itself.
  ASSERT_EQ(m_device->CreateSoundBuffer({DSBCAPS_PRIMARYBUFFER, 0, nullptr}, &primary), DS_OK);
  EXPECT_EQ(m_card.Rate(), 44100u);
  ASSERT_EQ(primary->SetFormat(PcmFormat(1, 22050, 16)), DS_OK);
  EXPECT_EQ(m_card.Rate(), 22050u);
  EXPECT_EQ(m_card.Channels(), 1);
  // The card takes 16-bit output only, though secondary buffers may be 8-bit.
  EXPECT_EQ(primary->SetFormat(PcmFormat(2, 44100, 8)), DSERR_BADFORMAT);
  // The primary buffer is still held here, so releasing the device is enough to close the card.
  m_device.reset();
  EXPECT_FALSE(m_card.IsOpen());
}

}  // namespace
