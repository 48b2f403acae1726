#pragma once
// A movie's sound: decoded from its own reader, converted to the device's 16-bit stereo at
// 44.1 kHz and kept about a second ahead of the play cursor in a two-second looping buffer. A
// timer tops it up while it plays, as the game's own streams are, so that a frame loop held up
// (a message box, a slow frame) neither leaves a gap nor lets the ring play its old second again.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/movie_reader.h"

struct SwrContext;

namespace plat {

class MovieSound {
 public:
  ~MovieSound();
  // Null when there is no device or the file has no sound that decodes.
  static std::unique_ptr<MovieSound> Open(const std::string& hostPath, SoundDevice* device);
  // Plays from `time` (100-ns units).
  void Start(i64 time);
  void Stop();
  // Tops the buffer up to a second ahead of the play cursor.
  void Feed();

 private:
  MovieSound() = default;
  static void OnTimer(u32 id, u32 msg, std::uintptr_t user, std::uintptr_t, std::uintptr_t);
  void FeedLocked();
  // Appends the next decoded frame's samples to the queue; false at the end of the sound.
  bool DecodeMore();
  // Whether a decoded frame has the layout the resampler was set up for: a damaged stream can
  // change it mid-way, and the resampler would read planes the frame does not have.
  bool FitsResampler(const AVFrame& frame) const;
  void Write(u32 bytes);

  MovieReader m_reader;
  SwrContext* m_resampler = nullptr;
  AVFrame* m_frame = nullptr;
  SoundBufferPtr m_buffer;
  std::vector<u8> m_queue;  // converted samples not yet written
  std::size_t m_queued = 0;
  u32 m_write = 0;  // ring offset of the next byte to write
  bool m_ended = false;
  bool m_playing = false;
  i64 m_skipUntil = 0;  // after a seek, frames before this time are not played
  int m_inFormat = -1;  // the resampler's input: sample format, rate and channels
  int m_inRate = 0;
  int m_inChannels = 0;
  // Guards all of the above against the timer thread.
  std::mutex m_mutex;
  u32 m_timer = 0;
};

}  // namespace plat
