#pragma once
// One elementary stream of a movie file, demuxed and decoded on its own: the picture and the
// sound each read the file through their own reader, so neither has to queue the other's
// packets.
#include <string>

#include "platform/types.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace plat {

class MovieReader {
 public:
  enum Kind { kVideo, kAudio };
  MovieReader() = default;
  ~MovieReader();
  MovieReader(const MovieReader&) = delete;
  MovieReader& operator=(const MovieReader&) = delete;

  // Opens the host file and the decoder of its first stream of `kind`; false with the reason.
  bool Open(const std::string& hostPath, Kind kind, std::string* why);
  // The next decoded frame into `frame`; false at the end of the stream or on a read error.
  // Packets the decoder refuses are dropped and decoding goes on with the next.
  bool Next(AVFrame* frame);
  // Back to the start of the stream. (Only the start is a place every container finds exactly:
  // a program stream's timestamp seek may land past the time asked for and after a key frame.)
  void Rewind();
  // A frame's time in 100-ns units from the stream's start; a frame without one takes the last
  // time seen.
  i64 TimeOf(const AVFrame* frame);
  // The file's length in 100-ns units, 0 when it does not say.
  i64 Duration() const;
  AVCodecContext* Codec() const { return m_codec; }
  // Whether the container held a sound stream that decodes when it was opened: the same file
  // opened for its sound finds that stream, or none.
  bool HasSound() const { return m_hasSound; }

 private:
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVPacket* m_packet = nullptr;
  int m_stream = -1;
  bool m_hasSound = false;
  bool m_draining = false;
  i64 m_lastTime = 0;
};

}  // namespace plat
