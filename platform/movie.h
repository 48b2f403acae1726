#pragma once
// Movie files: the stand-in for the streaming decoder the movie players drive. A file opens with
// its first video stream (and its first audio stream, when it has one); the stream keeps its own
// clock in 100-nanosecond units, started by Run from the current position; Render brings a
// picture up to the frame of the stream's time, converted into the picture's pixel format. The
// sound plays through the movie sound device on its own buffer, fed as frames are rendered.
//
// The clock is timeGetTime, so a test's virtual clock drives a movie as it drives the game.
#include <memory>
#include <string>
#include <string_view>

#include "platform/surface.h"
#include "platform/types.h"

namespace plat {

class SoundDevice;
class MovieSound;

// 100-nanosecond units per millisecond.
inline constexpr i64 kMovieUnitsPerMs = 10000;

class MovieFile {
 public:
  ~MovieFile();
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;

  // Opens the movie at a game path. Null, with the reason in `why`, when the file does not
  // open, is no movie container, has no video stream or its video cannot be decoded.
  static std::unique_ptr<MovieFile> Open(std::string_view gamePath, std::string* why);

  i32 Width() const { return m_width; }
  i32 Height() const { return m_height; }
  // The length in 100-ns units (0 when the file does not say).
  i64 Duration() const { return m_duration; }
  // Whether the stream has played to its end: the length the file gives has gone by or, when it
  // gives none, the last frame has been taken.
  bool AtEnd() const { return m_duration > 0 ? Time() >= m_duration : m_ended; }
  // Runs the clock (and the sound) from the current position.
  void Run();
  // Stops the clock and the sound where they are.
  void Stop();
  // The stream's time in 100-ns units.
  i64 Time() const;
  // Moves the stream to `time`: the next Render decodes up to its frame. At or past the end
  // nothing more is decoded and the picture keeps its last frame.
  void Seek(i64 time);
  // Brings `into` (the movie's size or larger; the frame goes to its top-left corner) up to the
  // frame at the stream's time; false when the frame could not be decoded (the picture keeps what
  // it held). Also feeds the sound.
  bool Render(const PixelMap& into);
  // The next Render converts the frame again, as into a picture that lost its pixels.
  void Repaint() { m_lastTarget = nullptr; }
  // Whether the sound plays (a device was there and the file has sound).
  bool HasSound() const;
  // How many frames Render has taken so far: a change means a new picture.
  u64 FramesTaken() const { return m_framesTaken; }

 private:
  struct Video;
  MovieFile();
  bool DecodeNext();
  bool Convert(const PixelMap& into);

  std::unique_ptr<Video> m_video;
  std::unique_ptr<MovieSound> m_sound;
  i32 m_width = 0, m_height = 0;
  i64 m_duration = 0;
  i64 m_position = 0;  // stream time when the clock last started or moved
  u32 m_runStart = 0;  // timeGetTime at Run
  bool m_running = false;
  bool m_ended = false;  // no frame is left to decode
  u64 m_framesTaken = 0;
  const u8* m_lastTarget = nullptr;
};

// The device movie sound plays through ("the default audio renderer"); null plays silent.
void SetMovieSoundDevice(SoundDevice* device);
SoundDevice* GetMovieSoundDevice();

}  // namespace plat
