#include "platform/movie_reader.h"

#include "platform/movie_library.h"

namespace plat {

namespace {

constexpr AVRational kUnits{1, 10000000};

// Plain containers only: a playlist or concatenation format would make the file name other
// files (or addresses) for the decoder to read.
constexpr const char* kContainers = "mpeg,mpegts,mpegvideo,avi,asf,mov,matroska,ogg,flv";

// The container's best stream of `type` that has a decoder, or -1.
int BestDecodable(AVFormatContext* format, AVMediaType type, const AVCodec** decoder) {
  const int stream = Av().av_find_best_stream(format, type, -1, -1, decoder, 0);
  return stream >= 0 && *decoder ? stream : -1;
}

}  // namespace

MovieReader::~MovieReader() {
  Av().av_packet_free(&m_packet);
  Av().avcodec_free_context(&m_codec);
  Av().avformat_close_input(&m_format);
}

bool MovieReader::Open(const std::string& hostPath, Kind kind, std::string* why) {
  AVDictionary* options = nullptr;
  Av().av_dict_set(&options, "protocol_whitelist", "file", 0);
  Av().av_dict_set(&options, "format_whitelist", kContainers, 0);
  const int opened = Av().avformat_open_input(&m_format, hostPath.c_str(), nullptr, &options);
  Av().av_dict_free(&options);
  if (opened < 0) return *why = "not a movie file", false;
  if (Av().avformat_find_stream_info(m_format, nullptr) < 0) return *why = "no stream found", false;
  const AVCodec* sound = nullptr;
  m_hasSound = BestDecodable(m_format, AVMEDIA_TYPE_AUDIO, &sound) >= 0;
  const AVCodec* decoder = nullptr;
  m_stream =
      BestDecodable(m_format, kind == kVideo ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, &decoder);
  if (m_stream < 0) {
    return *why = kind == kVideo ? "no video stream" : "no sound stream", false;
  }
  m_codec = Av().avcodec_alloc_context3(decoder);
  m_packet = Av().av_packet_alloc();
  if (!m_codec || !m_packet) return *why = "out of memory", false;
  if (Av().avcodec_parameters_to_context(m_codec, m_format->streams[m_stream]->codecpar) < 0) {
    return *why = "unusable stream parameters", false;
  }
  m_codec->thread_count = 1;
  if (Av().avcodec_open2(m_codec, decoder, nullptr) < 0) return *why = "no decoder", false;
  return true;
}

bool MovieReader::Next(AVFrame* frame) {
  for (;;) {
    const int received = Av().avcodec_receive_frame(m_codec, frame);
    if (received == 0) return true;
    if (received != AVERROR(EAGAIN) || m_draining) return false;
    if (Av().av_read_frame(m_format, m_packet) < 0) {
      Av().avcodec_send_packet(m_codec, nullptr);
      m_draining = true;
      continue;
    }
    // A packet the decoder refuses is damaged; the next one may decode.
    if (m_packet->stream_index == m_stream) Av().avcodec_send_packet(m_codec, m_packet);
    Av().av_packet_unref(m_packet);
  }
}

void MovieReader::Rewind() {
  const bool byBytes = !(m_format->iformat->flags & AVFMT_NO_BYTE_SEEK) &&
                       Av().av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
  if (!byBytes) {
    const AVStream* s = m_format->streams[m_stream];
    const i64 start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    Av().av_seek_frame(m_format, m_stream, start, AVSEEK_FLAG_BACKWARD);
  }
  Av().avcodec_flush_buffers(m_codec);
  m_draining = false;
  m_lastTime = 0;
}

i64 MovieReader::TimeOf(const AVFrame* frame) {
  const AVStream* s = m_format->streams[m_stream];
  const i64 ts = frame->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE) return m_lastTime;
  const i64 start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
  const i64 t = Av().av_rescale_q(av_sat_sub64(ts, start), s->time_base, kUnits);
  return m_lastTime = t;
}

i64 MovieReader::Duration() const {
  // A length reckoned from a bit rate is a guess (a bare MPEG-1 picture stream of variable rate
  // gives milliseconds for seconds): such a movie has no length, and plays to its streams' end.
  if (m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return 0;
  if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0) {
    return Av().av_rescale_q(m_format->duration, AV_TIME_BASE_Q, kUnits);
  }
  const AVStream* s = m_format->streams[m_stream];
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
    return Av().av_rescale_q(s->duration, s->time_base, kUnits);
  }
  return 0;
}

}  // namespace plat
