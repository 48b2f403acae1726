/*
 * Draws and encodes a generated movie picture by picture. WriteMovie has SetUp create the
 * container, the encoders and the file, then follows each picture with the sound that falls due by
 * its end, drains the encoders and writes the trailer. Pictures and sound fill the same frame of
 * Writer in turn and pass through Send, which carries finished packets to the muxer. Writer's
 * destructor releases everything, whichever step failed. The colour and bar functions depend on
 * nothing but their arguments, so a caller can work out what a given frame should show.
 */
#include "tools/lib/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <numbers>

namespace tools {

namespace {

constexpr plat::Bgr kColours[] = {{40, 40, 200},  {40, 180, 40},  {200, 60, 40},
                                  {40, 200, 220}, {160, 40, 160}, {128, 128, 128}};
constexpr int kRate = 44100;

// Owns the codec context but not the stream, which belongs to the format context and is freed with
// it.
struct Encoder {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  ~Encoder() { avcodec_free_context(&codec); }
};

struct Writer {
  AVFormatContext* out = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  Encoder video, audio;
  ~Writer() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    // `out` is still null if the container could not be allocated, and a format flagged
    // AVFMT_NOFILE has no file of ours to close.
    if (out && !(out->oformat->flags & AVFMT_NOFILE)) avio_closep(&out->pb);
    avformat_free_context(out);
  }

  bool AddStream(Encoder& e, AVCodecID id) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return false;
    e.stream = avformat_new_stream(out, nullptr);
    e.codec = avcodec_alloc_context3(codec);
    return e.stream && e.codec;
  }
  // Call it only after the codec's fields are set, since opening reads them; the stream's
  // parameters are copied afterwards, when the encoder has filled in its own.
  bool Open(Encoder& e) {
    if (out->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return avcodec_open2(e.codec, e.codec->codec, nullptr) >= 0 &&
           avcodec_parameters_from_context(e.stream->codecpar, e.codec) >= 0;
  }
  // Sends a frame (null drains) and writes every packet the encoder gives back.
  bool Send(Encoder& e, AVFrame* f) {
    // The loop below empties the encoder after every frame, so it always has room for the next one
    // here.
    if (avcodec_send_frame(e.codec, f) < 0) return false;
    for (;;) {
      const int r = avcodec_receive_packet(e.codec, packet);
      // EAGAIN means the encoder wants another frame, EOF that a drain is complete; neither is a
      // failure.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // avformat_write_header may replace the stream's time base, so it is read afresh for each
      // packet. With a base of 1/90000, picture 5 at 25 fps gets time 18000.
      av_packet_rescale_ts(packet, e.codec->time_base, e.stream->time_base);
      packet->stream_index = e.stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }
};

u8 Clamp(double v) { return static_cast<u8>(v < 0 ? 0 : (v > 255 ? 255 : std::lround(v))); }

// Studio-range BT.601, as MPEG-1 decoders take it back.
void DrawFrame(AVFrame* f, const MovieShape& shape, i32 n) {
  const plat::Bgr bg = MovieColourAt(n / shape.fps);
  const i32 left = MovieBarLeft(shape, n), right = left + MovieBarWidth(shape);
  for (i32 y = 0; y < shape.height; ++y) {
    for (i32 x = 0; x < shape.width; ++x) {
      const bool bar = x >= left && x < right;
      const double r = bar ? 255 : bg.r, g = bar ? 255 : bg.g, b = bar ? 255 : bg.b;
      // White gives 16 + 219 = 235, the top of the studio range, and black gives 16. Rows are
      // linesize bytes apart, which may exceed the width.
      f->data[0][y * f->linesize[0] + x] =
          Clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
      // The colour planes have half the width and height: the pixel with even x and y stands for
      // its 2x2 block, without averaging.
      if ((x | y) & 1) continue;
      f->data[1][y / 2 * f->linesize[1] + x / 2] =
          Clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
      f->data[2][y / 2 * f->linesize[2] + x / 2] =
          Clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
    }
  }
}

bool WriteVideo(Writer& w, const MovieShape& shape, i32 n) {
  AVFrame* f = w.frame;
  // The encoder may still hold the previous picture's buffer, so each picture gets a new one;
  // unref also clears the fields, which is why they are set again.
  av_frame_unref(f);
  f->format = AV_PIX_FMT_YUV420P;
  f->width = shape.width;
  f->height = shape.height;
  if (av_frame_get_buffer(f, 0) < 0) return false;
  DrawFrame(f, shape, n);
  f->pts = n;
  return w.Send(w.video, f);
}

bool WriteAudio(Writer& w, i64 first, i32 count) {
  AVFrame* f = w.frame;
  av_frame_unref(f);
  f->format = AV_SAMPLE_FMT_S16;
  f->sample_rate = kRate;
  f->nb_samples = count;
  if (av_channel_layout_copy(&f->ch_layout, &w.audio.codec->ch_layout) < 0 ||
      av_frame_get_buffer(f, 0) < 0) {
    return false;
  }
  // Samples are interleaved, left then right. The phase comes from the absolute sample number, so
  // the tone runs on without a jump between frames.
  auto* s = reinterpret_cast<i16*>(f->data[0]);
  for (i32 i = 0; i < count; ++i) {
    const double t = static_cast<double>(first + i) / kRate;
    s[2 * i] = s[2 * i + 1] = static_cast<i16>(6000 * std::sin(2 * std::numbers::pi * 440 * t));
  }
  f->pts = first;
  return w.Send(w.audio, f);
}

bool SetUp(Writer& w, const std::string& path, const MovieShape& shape) {
  // The muxer's notes on buffer sizes are no failure; failures come back as results.
  av_log_set_level(AV_LOG_QUIET);
  if (!w.packet || !w.frame) return false;
  const char* container = shape.rawVideo ? "mpeg1video" : "mpeg";
  if (avformat_alloc_output_context2(&w.out, nullptr, container, path.c_str()) < 0) return false;
  if (!w.AddStream(w.video, AV_CODEC_ID_MPEG1VIDEO)) return false;
  AVCodecContext* v = w.video.codec;
  v->width = shape.width;
  v->height = shape.height;
  v->time_base = {1, shape.fps};
  v->framerate = {shape.fps, 1};
  v->pix_fmt = AV_PIX_FMT_YUV420P;
  v->gop_size = shape.fps;
  // A fixed quantiser of 4, given in FFmpeg's lambda units, sets the quality instead of a bit
  // rate.
  v->flags |= AV_CODEC_FLAG_QSCALE;
  v->global_quality = FF_QP2LAMBDA * 4;
  w.video.stream->time_base = v->time_base;
  if (!w.Open(w.video)) return false;
  if (shape.sound) {
    if (!w.AddStream(w.audio, AV_CODEC_ID_MP2)) return false;
    AVCodecContext* a = w.audio.codec;
    a->sample_rate = kRate;
    a->sample_fmt = AV_SAMPLE_FMT_S16;
    a->bit_rate = 128000;
    av_channel_layout_default(&a->ch_layout, 2);
    a->time_base = {1, kRate};
    w.audio.stream->time_base = a->time_base;
    if (!w.Open(w.audio)) return false;
  }
  // The header comes last because the muxer needs the parameters of every stream, which Open has
  // copied by then.
  return avio_open(&w.out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(w.out, nullptr) >= 0;
}

}  // namespace

plat::Bgr MovieColourAt(i32 second) {
  return kColours[static_cast<std::size_t>(second) % std::size(kColours)];
}

i32 MovieBarWidth(const MovieShape& shape) { return std::max(1, shape.width / 10); }

i32 MovieBarLeft(const MovieShape& shape, i32 frame) {
  // Dividing by frames - 1 lets the bar end flush with the right edge: at 800 pixels and 75
  // frames, frame 74 gives 74 * 720 / 74 = 720, and the bar is 80 wide. The lower limit of 1 keeps
  // a movie of one frame from dividing by zero.
  const i64 frames = i64{shape.fps} * shape.seconds;
  return static_cast<i32>(i64{frame} * (shape.width - MovieBarWidth(shape)) /
                          std::max<i64>(1, frames - 1));
}

bool WriteMovie(const std::string& hostPath, const MovieShape& shape, std::string* why) {
  Writer w;
  if (!SetUp(w, hostPath, shape)) return *why = "the encoders or the file refused the movie", false;
  const i32 frames = shape.fps * shape.seconds;
  // Samples per channel that the encoder takes at a time, known only once it is open.
  const i32 audioFrame = shape.sound ? w.audio.codec->frame_size : 0;
  i64 samples = 0;
  for (i32 n = 0; n < frames; ++n) {
    if (!WriteVideo(w, shape, n)) return *why = "the video encoder failed", false;
    // The sound keeps pace with the pictures, so the muxer interleaves them closely.
    const i64 until = i64{n + 1} * kRate / shape.fps;
    // At 25 fps the first picture ends at sample 1764, so frames of 1152 samples are written up to
    // 2304; the second ends at 3528, which takes two more, up to 4608.
    while (shape.sound && samples < until) {
      if (!WriteAudio(w, samples, audioFrame)) return *why = "the sound encoder failed", false;
      samples += audioFrame;
    }
  }
  // Both encoders may hold back packets, and these must reach the muxer before the trailer closes
  // the stream.
  if (!w.Send(w.video, nullptr) || (shape.sound && !w.Send(w.audio, nullptr)) ||
      av_write_trailer(w.out) < 0) {
    return *why = "the movie could not be finished", false;
  }
  return true;
}

}  // namespace tools
