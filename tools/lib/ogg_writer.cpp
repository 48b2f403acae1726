// The Ogg Vorbis writer of sound_writer.h, apart from the WAVE writers: a program that writes
// only WAVE links no encoder.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tools/lib/sound_writer.h"

namespace tools {

namespace {

// Without `flush` only pages that libogg considers full come out; with it, whatever is waiting
// does too. A page points into the stream's own memory, so its bytes are copied before the next
// call.
void AppendPages(ogg_stream_state& stream, std::vector<u8>& out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
}

}  // namespace

std::vector<u8> OggVorbis(const std::vector<i16>& samples, u16 channels, u32 rate, float quality) {
  std::vector<u8> out;
  vorbis_info info;
  vorbis_info_init(&info);
  // Zero channels must be refused here, as the frame count below divides by them. The result is
  // then empty.
  if (channels == 0 ||
      vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);  // a fixed serial keeps the output reproducible

  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  // Flushing ends the header pages here, so that the sound starts on a page of its own, as Vorbis
  // in Ogg requires.
  AppendPages(stream, out, true);

  const std::size_t frames = samples.size() / channels;
  constexpr std::size_t kBlock = 1024;
  for (std::size_t at = 0;; at += kBlock) {
    // One extra round with n = 0 follows the last samples: 2500 frames go in as 1024, 1024, 452
    // and 0. Without it the encoder would not learn of the end and would keep its last blocks.
    const std::size_t n = at < frames ? std::min(kBlock, frames - at) : 0;
    if (n > 0) {
      float** in = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i) {
        for (u16 c = 0; c < channels; ++c) in[c][i] = samples[(at + i) * channels + c] / 32768.0f;
      }
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0 marks the end
    // One write may complete several blocks or none, so both loops run until the encoder has
    // nothing ready.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        AppendPages(stream, out, false);
      }
    }
    if (n == 0) break;
  }
  AppendPages(stream, out, true);

  // Cleared in reverse order of setup: the block refers to the encoder state, and that to `info`,
  // which therefore goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace tools
