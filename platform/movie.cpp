#include "platform/movie.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/movie_library.h"
#include "platform/movie_reader.h"
#include "platform/movie_sound.h"
#include "platform/paths.h"

namespace plat {

namespace {

SoundDevice* g_movieSound = nullptr;

// Larger pictures than this are no movie the game plays; the bound keeps a damaged header from
// asking for gigabytes.
constexpr int kMaxSide = 4096;
// Frames one Render may decode to catch up with the clock, so that a stream of frames all
// stamped with one time cannot hold the game's frame.
constexpr int kMaxCatchUp = 256;
// The scaler's vector code writes whole blocks of pixels, past a row's last pixel up to the end
// of its block (up to 6 pixels seen, at widths 44 and 58); rows a multiple of 32 pixels wide
// end on a block whatever its size up to that.
constexpr int kScalerBlock = 32;

AVPixelFormat TargetFormat(u32 format) {
  switch (format) {
    case kFormat8888:
      return AV_PIX_FMT_BGR0;
    case kFormat565:
      return AV_PIX_FMT_RGB565LE;
    case kFormat555:
      return AV_PIX_FMT_RGB555LE;
    case kFormatDib:
    case kFormat888:
      return AV_PIX_FMT_BGR24;
    default:
      return AV_PIX_FMT_NONE;
  }
}

}  // namespace

struct MovieFile::Video {
  MovieReader reader;
  AVFrame* shown = Av().av_frame_alloc();  // the frame of the stream's time
  AVFrame* next = Av().av_frame_alloc();   // decoded ahead
  i64 nextTime = 0;
  bool hasShown = false, hasNext = false;
  SwsContext* scaler = nullptr;
  std::vector<u8> padded;  // rows with room for the scaler's last block, for narrow movies
  AVPixelFormat scaledFrom = AV_PIX_FMT_NONE, scaledTo = AV_PIX_FMT_NONE;  // the scaler's formats
  // The scaler from the shown frame's format to `to`, made anew only when a format changes.
  // (sws_getCachedContext would make it anew at every frame into BGR0, which the scaler keeps
  // as BGRA and then finds different from the format asked for.)
  SwsContext* ScalerTo(AVPixelFormat to, int width, int height) {
    const auto from = static_cast<AVPixelFormat>(shown->format);
    if (scaler && from == scaledFrom && to == scaledTo) return scaler;
    Av().sws_freeContext(scaler);
    scaler = Av().sws_getContext(width, height, from, width, height, to, SWS_POINT, nullptr,
                                 nullptr, nullptr);
    scaledFrom = from;
    scaledTo = to;
    return scaler;
  }
  ~Video() {
    Av().sws_freeContext(scaler);
    Av().av_frame_free(&shown);
    Av().av_frame_free(&next);
  }
};

void SetMovieSoundDevice(SoundDevice* device) { g_movieSound = device; }
SoundDevice* GetMovieSoundDevice() { return g_movieSound; }

MovieFile::MovieFile() : m_video(std::make_unique<Video>()) {}
MovieFile::~MovieFile() = default;

std::unique_ptr<MovieFile> MovieFile::Open(std::string_view gamePath, std::string* why) {
  if (!LoadMovieLibrary(why)) return nullptr;
  std::unique_ptr<MovieFile> movie(new MovieFile);
  const std::string host = HostPath(gamePath);
  Video& v = *movie->m_video;
  if (!v.shown || !v.next) return *why = "out of memory", nullptr;
  if (!v.reader.Open(host, MovieReader::kVideo, why)) return nullptr;
  const AVCodecContext* codec = v.reader.Codec();
  if (codec->width <= 0 || codec->height <= 0 || codec->width > kMaxSide ||
      codec->height > kMaxSide) {
    return *why = "no usable frame size", nullptr;
  }
  movie->m_width = codec->width;
  movie->m_height = codec->height;
  movie->m_duration = v.reader.Duration();
  // A file whose first picture does not decode is no movie to play.
  if (!movie->DecodeNext()) return *why = "the first frame does not decode", nullptr;
  // A file without sound is not opened again for it.
  if (v.reader.HasSound()) movie->m_sound = MovieSound::Open(host, g_movieSound);
  return movie;
}

bool MovieFile::HasSound() const { return m_sound != nullptr; }

bool MovieFile::DecodeNext() {
  Video& v = *m_video;
  v.hasNext = false;
  while (v.reader.Next(v.next)) {
    // Only pictures of the size the movie opened with fit its surface.
    if (v.next->width != m_width || v.next->height != m_height) continue;
    v.nextTime = v.reader.TimeOf(v.next);
    return v.hasNext = true;
  }
  m_ended = true;
  return false;
}

void MovieFile::Run() {
  m_runStart = timeGetTime();
  m_running = true;
  if (m_sound) m_sound->Start(m_position);
}

void MovieFile::Stop() {
  m_position = Time();
  m_running = false;
  if (m_sound) m_sound->Stop();
}

i64 MovieFile::Time() const {
  if (!m_running) return m_position;
  return m_position + i64{static_cast<u32>(timeGetTime() - m_runStart)} * kMovieUnitsPerMs;
}

void MovieFile::Seek(i64 time) {
  m_position = time < 0 ? 0 : time;
  m_runStart = timeGetTime();
  // At its start, with no frame taken yet, the stream stays as it is: one that cannot seek back
  // (a pipe) would lose what it has read.
  if (m_position == 0 && m_framesTaken == 0 && !m_ended) return;
  Video& v = *m_video;
  if (m_duration > 0 && m_position >= m_duration) {
    m_ended = true;
    v.hasNext = false;
    if (m_sound) m_sound->Stop();
    return;
  }
  // From the start, the frames before the time are decoded and passed over as Render catches up.
  v.reader.Rewind();
  v.hasShown = false;
  m_ended = false;
  DecodeNext();
  if (m_running && m_sound) m_sound->Start(m_position);
}

bool MovieFile::Render(const PixelMap& into) {
  if (m_sound) m_sound->Feed();
  Video& v = *m_video;
  const i64 now = Time();
  bool changed = false;
  for (int n = 0; n < kMaxCatchUp && v.hasNext && v.nextTime <= now; ++n) {
    std::swap(v.shown, v.next);
    v.hasShown = changed = true;
    ++m_framesTaken;
    DecodeNext();
  }
  if (!v.hasShown) return false;
  if (!changed && into.bits == m_lastTarget) return true;
  return Convert(into);
}

bool MovieFile::Convert(const PixelMap& into) {
  Video& v = *m_video;
  const AVPixelFormat format = TargetFormat(into.format);
  if (!into.bits || format == AV_PIX_FMT_NONE || into.width < m_width || into.height < m_height) {
    return false;
  }
  SwsContext* scaler = v.ScalerTo(format, m_width, m_height);
  if (!scaler) return false;
  const bool inPlace = m_width % kScalerBlock == 0;
  const int bytes = BytesPerPixel(into.format);
  const int pitch = inPlace ? into.pitch : (m_width / kScalerBlock + 1) * kScalerBlock * bytes;
  if (!inPlace) v.padded.resize(std::size_t(pitch) * m_height);
  u8* planes[4] = {inPlace ? into.bits : v.padded.data(), nullptr, nullptr, nullptr};
  int pitches[4] = {pitch, 0, 0, 0};
  if (Av().sws_scale(scaler, v.shown->data, v.shown->linesize, 0, m_height, planes, pitches) <= 0) {
    return false;
  }
  for (i32 y = 0; !inPlace && y < m_height; ++y) {
    std::memcpy(into.Row(y), v.padded.data() + std::size_t(y) * pitch,
                std::size_t(m_width) * bytes);
  }
  m_lastTarget = into.bits;
  return true;
}

}  // namespace plat
