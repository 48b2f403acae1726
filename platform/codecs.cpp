#include "platform/codecs.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

u16 Le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
u32 Le32(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}
void Put16(std::vector<u8>& out, u32 v) {
  out.push_back(static_cast<u8>(v));
  out.push_back(static_cast<u8>(v >> 8));
}
void Put32(std::vector<u8>& out, u32 v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<u8>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(tag[i]));
}

struct Chunk {
  std::span<const u8> body;
  bool whole;  // the image holds every byte the chunk claims
};

// The first chunk with this id among the RIFF's subchunks, its body cut at the image's end.
bool FindChunk(std::span<const u8> riff, const char* id, Chunk* out) {
  std::size_t at = 12;
  while (at + 8 <= riff.size()) {
    const u32 claimed = Le32(&riff[at + 4]);
    const std::size_t available = riff.size() - (at + 8);
    const std::size_t length = std::min<std::size_t>(claimed, available);
    if (std::memcmp(&riff[at], id, 4) == 0) {
      *out = {riff.subspan(at + 8, length), length == claimed};
      return true;
    }
    if (length < claimed) return false;
    at += 8 + length + (length & 1);  // chunks are padded to even sizes
  }
  return false;
}

}  // namespace

WaveParse ParseWave(std::span<const u8> image, WaveImage* out) {
  if (image.empty()) return WaveParse::kNotOpened;
  if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
      std::memcmp(image.data() + 8, "WAVE", 4) != 0) {
    return WaveParse::kNotWave;
  }
  const std::span<const u8> riff =
      image.first(std::min<std::size_t>(image.size(), 8 + static_cast<u64>(Le32(&image[4]))));
  Chunk fmt{}, data{}, fact{};
  // A short format chunk is read as what it is, never past its end.
  if (!FindChunk(riff, "fmt ", &fmt) || !fmt.whole || fmt.body.size() < 16) {
    return WaveParse::kNoFormat;
  }
  if (!FindChunk(riff, "data", &data)) return WaveParse::kNoData;
  const u8* f = fmt.body.data();
  WaveFormat& format = out->format;
  format.header = {Le16(f), Le16(f + 2), Le32(f + 4), Le32(f + 8), Le16(f + 12), Le16(f + 14), 0};
  format.extra.clear();
  if (fmt.body.size() >= 18) {
    const std::size_t extra = std::min<std::size_t>(Le16(f + 16), fmt.body.size() - 18);
    format.header.cbSize = static_cast<u16>(extra);
    format.extra.assign(f + 18, f + 18 + extra);
  }
  out->samples = data.body;
  out->cut = !data.whole;
  out->factFrames = FindChunk(riff, "fact", &fact) && fact.body.size() >= 4 && fact.whole
                        ? Le32(fact.body.data())
                        : 0;
  // Checked here, where every decoder's WAVE is read: a division by the block align or the
  // channels, or a mixer given no channels, is never reached.
  return WaveFormatProblem(format.header).empty() ? WaveParse::kOk : WaveParse::kBadFormat;
}

std::string WaveFormatProblem(const WAVEFORMATEX& f) {
  if (f.wFormatTag == WAVE_FORMAT_PCM) return PcmFormatProblem(f);
  if (std::string p = ChannelsAndRateProblem(f.nChannels, f.nSamplesPerSec); !p.empty()) return p;
  return f.nBlockAlign == 0 ? "a block align of 0" : std::string();
}

namespace {

// What every converter shares: decoded bytes go straight to the caller's room, what does not fit
// waits for the next call, and the output ends at the frame limit.
class BufferedConverter : public SoundConverter {
 public:
  BufferedConverter(u16 blockAlign, u32 totalFrames)
      : m_limit(totalFrames ? static_cast<u64>(totalFrames) * blockAlign : ~u64{0}) {}

  bool Convert(std::span<const u8> source, std::span<u8> dest, u32* produced) final {
    m_dest = dest;
    m_written = 0;
    const std::size_t n = std::min(m_pending.size() - m_taken, dest.size());
    if (n) std::memcpy(dest.data(), m_pending.data() + m_taken, n);
    m_taken += n;
    m_written = n;
    if (m_taken == m_pending.size()) {
      m_pending.clear();
      m_taken = 0;
    }
    const bool ok = source.empty() || Decode(source);
    *produced = static_cast<u32>(m_written);
    m_dest = {};
    return ok;
  }

  void Reset() final {
    m_pending.clear();
    m_taken = 0;
    m_emitted = 0;
    Restart();
  }

 protected:
  virtual bool Decode(std::span<const u8> source) = 0;
  virtual void Restart() = 0;

  // Hands on decoded PCM, cut at the frame limit.
  void Emit(const u8* pcm, std::size_t bytes) {
    const std::size_t n = Admit(bytes);
    const std::span<u8> room = Room();
    const std::size_t direct = std::min(n, room.size());
    if (direct) std::memcpy(room.data(), pcm, direct);
    m_written += direct;
    m_pending.insert(m_pending.end(), pcm + direct, pcm + n);
  }
  // The caller's room for PCM that a decoder writes there itself; empty while PCM waits.
  std::span<u8> Room() const {
    return m_pending.empty() ? m_dest.subspan(m_written) : std::span<u8>();
  }
  // Hands on PCM decoded into the start of Room(), cut at the frame limit.
  void Placed(std::size_t bytes) { m_written += Admit(bytes); }

 private:
  // How much of `bytes` more the frame limit lets through, counted as given.
  std::size_t Admit(std::size_t bytes) {
    const auto n = static_cast<std::size_t>(std::min<u64>(bytes, m_limit - m_emitted));
    m_emitted += n;
    return n;
  }

  std::vector<u8> m_pending;
  std::size_t m_taken = 0;
  std::span<u8> m_dest;
  std::size_t m_written = 0;
  u64 m_emitted = 0;
  u64 m_limit;
};

class PcmCopy : public BufferedConverter {
 public:
  PcmCopy(const WAVEFORMATEX& f, u32 totalFrames) : BufferedConverter(f.nBlockAlign, totalFrames) {}
  u32 OutputBound(u32 sourceBytes) const override { return sourceBytes; }

 protected:
  bool Decode(std::span<const u8> source) override {
    Emit(source.data(), source.size());
    return true;
  }
  void Restart() override {}
};

class Mpg123Converter : public BufferedConverter {
 public:
  Mpg123Converter(const WaveFormat& f, u32 totalFrames)
      : BufferedConverter(static_cast<u16>(2 * f.header.nChannels), totalFrames),
        m_format(f.header),
        m_frameLength(FrameLength(f)) {}
  ~Mpg123Converter() override { Drop(); }

  bool Start() {
    int error = 0;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle) return false;
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every frame decodes: the stream's own gapless figures are not applied.
    mpg123_param(m_handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(m_handle);
    const int channels = m_format.nChannels == 1 ? MPG123_MONO : MPG123_STEREO;
    return mpg123_format(m_handle, static_cast<long>(m_format.nSamplesPerSec), channels,
                         MPG123_ENC_SIGNED_16) == MPG123_OK &&
           mpg123_open_feed(m_handle) == MPG123_OK;
  }

  // Whole frames at the format's frame length, as a converter estimates from the header; a
  // variable-bitrate stream that gives more keeps the rest for the next call.
  u32 OutputBound(u32 sourceBytes) const override {
    const u64 samples = m_format.nSamplesPerSec < 32000 ? 576 : 1152;
    const u64 frames = (sourceBytes + m_frameLength - 1) / m_frameLength;
    return static_cast<u32>(std::min<u64>(frames * samples * 2 * m_format.nChannels, 0x7FFFFFFF));
  }

 protected:
  bool Decode(std::span<const u8> source) override {
    if (mpg123_feed(m_handle, source.data(), source.size()) != MPG123_OK) return false;
    u8 work[16384];
    for (;;) {
      std::size_t done = 0;
      const int r = mpg123_read(m_handle, work, sizeof(work), &done);
      Emit(work, done);
      if (r == MPG123_NEED_MORE || r == MPG123_DONE) return true;
      if (r != MPG123_OK && r != MPG123_NEW_FORMAT) return false;
    }
  }
  void Restart() override {
    Drop();
    Start();
  }

 private:
  void Drop() {
    if (m_handle) mpg123_delete(m_handle);
    m_handle = nullptr;
  }

  // The format's block size, else the length its byte rate gives a frame.
  static u32 FrameLength(const WaveFormat& f) {
    const u32 blockSize = f.extra.size() >= 8 ? Le16(f.extra.data() + 6) : 0;
    if (blockSize) return blockSize;
    const u64 samples = f.header.nSamplesPerSec < 32000 ? 576 : 1152;
    return static_cast<u32>(std::max<u64>(
        1, f.header.nAvgBytesPerSec * samples / std::max<u32>(1, f.header.nSamplesPerSec)));
  }

  WAVEFORMATEX m_format;
  u32 m_frameLength;
  mpg123_handle* m_handle = nullptr;
};

// libsndfile reads a WAVE file; this one is made of a header we write and the blocks given so
// far. Only whole blocks are decoded, and only as many frames as they hold, so the library never
// reads past what it was given.
class SndfileConverter : public BufferedConverter {
 public:
  SndfileConverter(const WaveFormat& f, u32 framesPerBlock, u32 totalFrames)
      : BufferedConverter(static_cast<u16>(2 * f.header.nChannels), totalFrames),
        m_format(f),
        m_framesPerBlock(framesPerBlock) {
    Restart();
  }
  ~SndfileConverter() override { Drop(); }

  u32 OutputBound(u32 sourceBytes) const override {
    const u64 blocks =
        (sourceBytes + m_format.header.nBlockAlign - 1) / m_format.header.nBlockAlign;
    return static_cast<u32>(
        std::min<u64>(blocks * m_framesPerBlock * 2 * m_format.header.nChannels, 0x7FFFFFFF));
  }

 protected:
  bool Decode(std::span<const u8> source) override {
    m_file.insert(m_file.end(), source.begin(), source.end());
    const u64 blocks = (m_file.size() - m_header + m_dropped) / m_format.header.nBlockAlign;
    if (blocks == 0) return true;
    if (!m_sndfile) {
      SF_INFO info{};
      m_sndfile = sf_open_virtual(&m_io, SFM_READ, &info, this);
      if (!m_sndfile) return false;
    }
    // Straight into the caller's room while whole frames fit there, else through pieces that
    // stay in the cache on their way to the caller.
    u64 frames = blocks * m_framesPerBlock - m_framesRead;
    const std::size_t frameBytes = 2 * m_format.header.nChannels;
    short work[8192];
    while (frames > 0) {
      const std::span<u8> room = Room();
      const bool direct = room.size() >= frameBytes &&
                          reinterpret_cast<std::uintptr_t>(room.data()) % alignof(short) == 0;
      short* into = direct ? reinterpret_cast<short*>(room.data()) : work;
      const u64 fit = (direct ? room.size() : sizeof(work)) / frameBytes;
      const sf_count_t want = static_cast<sf_count_t>(std::min(frames, fit));
      const sf_count_t got = sf_readf_short(m_sndfile, into, want);
      if (got < 0) return false;
      m_framesRead += static_cast<u64>(got);
      const std::size_t bytes = static_cast<std::size_t>(got) * frameBytes;
      if (direct) {
        Placed(bytes);
      } else {
        Emit(reinterpret_cast<const u8*>(work), bytes);
      }
      if (got < want) break;
      frames -= static_cast<u64>(got);
    }
    // The library reads on, never back: what it has read goes, so that a stream given piece by
    // piece is never whole in memory.
    if (m_position > m_header + m_dropped) {
      const auto from = m_file.begin() + static_cast<std::ptrdiff_t>(m_header);
      const u64 read = std::min<u64>(m_position - m_header - m_dropped, m_file.size() - m_header);
      m_file.erase(from, from + static_cast<std::ptrdiff_t>(read));
      m_dropped += read;
    }
    return true;
  }

  void Restart() override {
    Drop();
    m_framesRead = 0;
    m_position = 0;
    m_dropped = 0;
    m_file.clear();
    const WAVEFORMATEX& h = m_format.header;
    PutTag(m_file, "RIFF");
    Put32(m_file, kClaimedData + 64 + static_cast<u32>(m_format.extra.size()));
    PutTag(m_file, "WAVE");
    PutTag(m_file, "fmt ");
    Put32(m_file, 18 + static_cast<u32>(m_format.extra.size()));
    Put16(m_file, h.wFormatTag);
    Put16(m_file, h.nChannels);
    Put32(m_file, h.nSamplesPerSec);
    Put32(m_file, h.nAvgBytesPerSec);
    Put16(m_file, h.nBlockAlign);
    Put16(m_file, h.wBitsPerSample);
    Put16(m_file, static_cast<u32>(m_format.extra.size()));
    m_file.insert(m_file.end(), m_format.extra.begin(), m_format.extra.end());
    if (m_file.size() & 1) m_file.push_back(0);
    PutTag(m_file, "data");
    Put32(m_file, kClaimedData);
    m_header = m_file.size();
  }

 private:
  // The data chunk claims more than any stream gives; reads stop at the blocks given.
  static constexpr u32 kClaimedData = 0x40000000;

  void Drop() {
    if (m_sndfile) sf_close(m_sndfile);
    m_sndfile = nullptr;
  }

  static sf_count_t Length(void* self) {
    return static_cast<sf_count_t>(static_cast<SndfileConverter*>(self)->m_header) + kClaimedData;
  }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    auto* c = static_cast<SndfileConverter*>(self);
    const sf_count_t base = whence == SEEK_CUR   ? static_cast<sf_count_t>(c->m_position)
                            : whence == SEEK_END ? Length(self)
                                                 : 0;
    if (base + offset < 0) return -1;
    c->m_position = static_cast<u64>(base + offset);
    return base + offset;
  }
  static sf_count_t Read(void* ptr, sf_count_t count, void* self) {
    auto* c = static_cast<SndfileConverter*>(self);
    // The header, then what is kept of the data after the bytes dropped.
    const bool inHeader = c->m_position < c->m_header;
    if (count <= 0 || (!inHeader && c->m_position < c->m_header + c->m_dropped)) return 0;
    const u64 at = inHeader ? c->m_position : c->m_position - c->m_dropped;
    const u64 end = inHeader && c->m_dropped ? c->m_header : c->m_file.size();
    if (at >= end) return 0;
    const u64 n = std::min<u64>(static_cast<u64>(count), end - at);
    std::memcpy(ptr, c->m_file.data() + at, n);
    c->m_position += n;
    return static_cast<sf_count_t>(n);
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t Tell(void* self) {
    return static_cast<sf_count_t>(static_cast<SndfileConverter*>(self)->m_position);
  }

  WaveFormat m_format;
  u32 m_framesPerBlock;
  SF_VIRTUAL_IO m_io{&Length, &Seek, &Read, &Write, &Tell};
  SNDFILE* m_sndfile = nullptr;
  std::vector<u8> m_file;
  std::size_t m_header = 0;
  u64 m_dropped = 0;  // bytes of data read and taken out of m_file, which followed the header
  u64 m_position = 0;
  u64 m_framesRead = 0;
};

// Frames in one block of a format libsndfile decodes; 0 when the format is not one of them or
// its fields disagree with each other.
u32 FramesPerBlock(const WaveFormat& f) {
  const WAVEFORMATEX& h = f.header;
  const u32 ch = h.nChannels;
  if (!ChannelsAndRateProblem(ch, h.nSamplesPerSec).empty()) return 0;
  const u32 declared = f.extra.size() >= 2 ? Le16(f.extra.data()) : 0;
  switch (h.wFormatTag) {
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
      return h.wBitsPerSample == 8 && h.nBlockAlign == ch ? 1 : 0;
    case WAVE_FORMAT_GSM610:
      return ch == 1 && h.nBlockAlign == 65 && (declared == 0 || declared == 320) ? 320 : 0;
    case WAVE_FORMAT_IMA_ADPCM: {
      if (h.wBitsPerSample != 4 || h.nBlockAlign <= 4 * ch || h.nBlockAlign % (4 * ch)) return 0;
      const u32 frames = (h.nBlockAlign - 4 * ch) * 8 / (4 * ch) + 1;
      return declared == frames ? frames : 0;
    }
    case WAVE_FORMAT_ADPCM: {
      if (h.wBitsPerSample != 4 || h.nBlockAlign <= 7 * ch) return 0;
      const u32 frames = (h.nBlockAlign - 7 * ch) * 2 / ch + 2;
      return declared == frames ? frames : 0;
    }
    default:
      return 0;
  }
}

bool PcmSource(const WAVEFORMATEX& h) {
  return h.wFormatTag == WAVE_FORMAT_PCM && PcmFormatProblem(h).empty();
}

bool Mp3Source(const WAVEFORMATEX& h) {
  static const u32 kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  return h.wFormatTag == WAVE_FORMAT_MPEGLAYER3 && (h.nChannels == 1 || h.nChannels == 2) &&
         std::find(std::begin(kRates), std::end(kRates), h.nSamplesPerSec) != std::end(kRates);
}

}  // namespace

bool SuggestPcmFormat(const WaveFormat& source, WAVEFORMATEX* pcm) {
  const WAVEFORMATEX& h = source.header;
  if (PcmSource(h)) {
    *pcm = PcmFormat(h.nChannels, h.nSamplesPerSec, h.wBitsPerSample);
    return true;
  }
  if (!Mp3Source(h) && FramesPerBlock(source) == 0) return false;
  *pcm = PcmFormat(h.nChannels, h.nSamplesPerSec, 16);
  return true;
}

std::unique_ptr<SoundConverter> OpenSoundConverter(const WaveFormat& source, u32 totalFrames) {
  const WAVEFORMATEX& h = source.header;
  if (PcmSource(h)) return std::make_unique<PcmCopy>(h, totalFrames);
  if (Mp3Source(h)) {
    static const bool ready = mpg123_init() == MPG123_OK;
    auto mp3 = std::make_unique<Mpg123Converter>(source, totalFrames);
    if (!ready || !mp3->Start()) return nullptr;
    return mp3;
  }
  const u32 frames = FramesPerBlock(source);
  if (frames == 0) return nullptr;
  return std::make_unique<SndfileConverter>(source, frames, totalFrames);
}

}  // namespace plat
