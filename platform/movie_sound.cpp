/*
 * Turns a movie's sound track into PCM and keeps a looping device buffer filled from it. Open
 * builds the reader, resampler and buffer, and Start fills the first second and arms a timer. From
 * then on each callback runs FeedLocked, which measures the lead and has Write pull samples
 * through DecodeMore and the queue. The caller and the timer thread share this state under
 * m_mutex.
 */
#include "platform/movie_sound.h"

#include <algorithm>
#include <cstring>

#include "platform/movie_library.h"

namespace plat {

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kFrameBytes = 4;  // 16-bit stereo
constexpr u32 kRingBytes = kRate * kFrameBytes * 2;
constexpr u32 kLeadBytes = kRate * kFrameBytes;
// How often the timer tops the buffer up, in milliseconds: well inside the second it holds.
constexpr u32 kFeedEvery = 100;

}  // namespace

MovieSound::~MovieSound() {
  // Stop waits for callbacks, so none can still use the resampler or frame freed below. m_buffer
  // is null when Open gave up early.
  if (m_buffer) Stop();
  Av().swr_free(&m_resampler);
  Av().av_frame_free(&m_frame);
}

std::unique_ptr<MovieSound> MovieSound::Open(const std::string& hostPath, SoundDevice* device) {
  if (!device) return nullptr;
  std::unique_ptr<MovieSound> sound(new MovieSound);
  std::string why;
  if (!sound->m_reader.Open(hostPath, MovieReader::kAudio, &why)) return nullptr;
  const AVCodecContext* codec = sound->m_reader.Codec();
  AVChannelLayout stereo;
  Av().av_channel_layout_default(&stereo, 2);
  AVChannelLayout in;
  // A stream that names no channel layout is taken as mono.
  if (Av().av_channel_layout_copy(&in, &codec->ch_layout) < 0 || in.nb_channels <= 0) {
    Av().av_channel_layout_default(&in, 1);
  }
  const int made = Av().swr_alloc_set_opts2(&sound->m_resampler, &stereo, AV_SAMPLE_FMT_S16, kRate,
                                            &in, codec->sample_fmt, codec->sample_rate, 0, nullptr);
  sound->m_inFormat = codec->sample_fmt;
  sound->m_inRate = codec->sample_rate;
  // Read before the uninit below, which clears the layout.
  sound->m_inChannels = in.nb_channels;
  Av().av_channel_layout_uninit(&in);
  if (made < 0 || Av().swr_init(sound->m_resampler) < 0) return nullptr;
  sound->m_frame = Av().av_frame_alloc();
  const WAVEFORMATEX format = PcmFormat(2, kRate, 16);
  const DSBUFFERDESC desc{DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS, kRingBytes, &format};
  if (!sound->m_frame || device->CreateSoundBuffer(desc, &sound->m_buffer) != DS_OK) return nullptr;
  return sound;
}

void MovieSound::Start(i64 time) {
  Stop();
  std::lock_guard lock(m_mutex);
  m_reader.Rewind();
  // Initialising again drops samples the resampler still held from the earlier position.
  Av().swr_init(m_resampler);
  m_queued = 0;
  m_ended = false;
  // Rewind only reaches the start, so DecodeMore gets to `time` by decoding and dropping frames.
  m_skipUntil = time;
  m_write = 0;
  m_buffer->SetCurrentPosition(0);
  Write(kLeadBytes);
  m_buffer->Play(DSBPLAY_LOOPING);
  m_playing = true;
  m_timer = timeSetEvent(kFeedEvery, 0, &MovieSound::OnTimer,
                         reinterpret_cast<std::uintptr_t>(this), TIME_ONESHOT);
}

void MovieSound::Stop() {
  {
    std::lock_guard lock(m_mutex);
    if (m_playing) m_buffer->Stop();
    m_playing = false;
    if (m_timer) timeKillEvent(m_timer);
    m_timer = 0;
  }
  // Waits with the mutex released: a callback blocked on it must get in, see m_playing false and
  // return without arming again.
  timeWaitForCallbacks(reinterpret_cast<std::uintptr_t>(this));
}

void MovieSound::OnTimer(u32, u32, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
  auto* sound = reinterpret_cast<MovieSound*>(user);
  std::lock_guard lock(sound->m_mutex);
  if (!sound->m_playing) return;
  sound->FeedLocked();
  // One-shot and armed after the feed, so a slow decode never overlaps the next callback.
  sound->m_timer = timeSetEvent(kFeedEvery, 0, &MovieSound::OnTimer, user, TIME_ONESHOT);
}

void MovieSound::Feed() {
  std::lock_guard lock(m_mutex);
  FeedLocked();
}

void MovieSound::FeedLocked() {
  if (!m_playing) return;
  u32 play = 0, write = 0;
  if (m_buffer->GetCurrentPosition(&play, &write) != DS_OK) return;
  // Adding the ring size keeps the unsigned difference from wrapping: write 10000 and play 340000
  // give 22800 ahead, so 153600 bytes are written.
  const u32 ahead = (m_write + kRingBytes - play) % kRingBytes;
  if (ahead < kLeadBytes) Write(kLeadBytes - ahead);
}

bool MovieSound::DecodeMore() {
  while (m_reader.Next(m_frame)) {
    const i64 start = m_reader.TimeOf(m_frame);
    const i64 length =
        m_frame->sample_rate > 0 ? i64{m_frame->nb_samples} * 10000000 / m_frame->sample_rate : 0;
    // A frame that straddles the target is kept whole.
    if (start + length <= m_skipUntil || !FitsResampler(*m_frame)) continue;
    // An upper bound; m_queued grows only by what swr_convert returns.
    const int room = Av().swr_get_out_samples(m_resampler, m_frame->nb_samples);
    if (room <= 0) continue;
    if (m_queue.size() < m_queued + std::size_t(room) * kFrameBytes) {
      m_queue.resize(m_queued + std::size_t(room) * kFrameBytes);
    }
    u8* out = m_queue.data() + m_queued;
    const int got =
        Av().swr_convert(m_resampler, &out, room, const_cast<const u8**>(m_frame->extended_data),
                         m_frame->nb_samples);
    if (got > 0) m_queued += std::size_t(got) * kFrameBytes;
    return true;
  }
  return false;
}

bool MovieSound::FitsResampler(const AVFrame& frame) const {
  return frame.format == m_inFormat && frame.sample_rate == m_inRate &&
         frame.ch_layout.nb_channels == m_inChannels;
}

// Writes `bytes` at the ring's write offset: decoded sound while there is some, then silence.
void MovieSound::Write(u32 bytes) {
  void* part[2] = {};
  u32 size[2] = {};
  // A range past the ring's end comes back in two parts: 100000 bytes at 300000 split into 52800
  // and 47200.
  if (m_buffer->Lock(m_write, bytes, &part[0], &size[0], &part[1], &size[1]) != DS_OK) return;
  for (int i = 0; i < 2; ++i) {
    u8* to = static_cast<u8*>(part[i]);
    u32 left = part[i] ? size[i] : 0;
    while (left > 0) {
      // m_ended stays set until the next Start, so a finished stream is not read again.
      if (m_queued == 0 && !m_ended && !DecodeMore()) m_ended = true;
      if (m_queued == 0) {
        if (!m_ended) continue;  // a frame that gave no samples yet
        std::memset(to, 0, left);
        break;
      }
      const u32 n = static_cast<u32>(std::min<std::size_t>(left, m_queued));
      std::memcpy(to, m_queue.data(), n);
      m_queue.erase(m_queue.begin(), m_queue.begin() + n);
      m_queued -= n;
      to += n;
      left -= n;
    }
  }
  m_buffer->Unlock(part[0], size[0], part[1], size[1]);
  m_write = (m_write + bytes) % kRingBytes;
}

}  // namespace plat
