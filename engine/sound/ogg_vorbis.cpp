/*
 * Lets the Vorbis decoder read a memory image as if it were a file, through four static callbacks
 * that receive the object as their context. Read fills exactly the size asked for, and decoded
 * bytes beyond it wait in m_Staging for the next call. A seek does not touch those bytes, so a
 * clean restart needs ClearStaging as well as SeekMs.
 */
#include "engine/sound/ogg_vorbis.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "engine/error_log.h"

COggVorbis::COggVorbis() = default;

COggVorbis::~COggVorbis() { Close(); }

u32 COggVorbis::OpenMemory(const u8* data, u32 size) {
  Close();
  if (!data) return 1;
  if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return 2;
  // The image is not copied here: the caller's memory must stay valid until Close.
  return OpenImage(data, size) ? 0 : 3;
}

u32 COggVorbis::OpenMemoryCopy(const u8* data, u32 size) {
  Close();
  if (!data) return 1;
  if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return 2;
  m_Copy.assign(data, data + size);
  m_dwOwnsImage = 1;
  if (OpenImage(m_Copy.data(), size)) return 0;
  Close();
  return 1;
}

// The image fields are set before the stream is opened because the decoder already calls back into
// them while it reads the headers.
bool COggVorbis::OpenImage(const u8* image, u32 size) {
  m_pImage = image;
  m_dwImageSize = size;
  m_lReadPos = 0;
  static constexpr plat::VorbisCallbacks kCallbacks{&ReadMemory, &SeekMemory, &CloseMemory,
                                                    &TellMemory};
  if (!m_Stream.Open(this, kCallbacks)) {
    m_pImage = nullptr;
    m_dwImageSize = 0;
    return false;
  }
  // A stream the mixer cannot play is refused here, before its rate or channels divide anything.
  const std::string problem = ChannelsAndRateProblem(m_Stream.Channels(), m_Stream.Rate());
  if (!problem.empty()) {
    g_ErrorLog.Write("COggVorbis: " + problem);
    m_Stream.Close();
    m_pImage = nullptr;
    m_dwImageSize = 0;
    return false;
  }
  m_PcmFormat = PcmFormat(static_cast<u16>(m_Stream.Channels()), m_Stream.Rate(), 16);
  // Saturates instead of wrapping: 7,938,000 stereo frames (three minutes at 44,100 Hz) give
  // 31,752,000 bytes, while a total past 32 bits is reported as the largest u32.
  m_dwTotalBytes = static_cast<u32>(
      std::min<u64>(static_cast<u64>(m_Stream.PcmTotal()) * m_PcmFormat.nBlockAlign,
                    std::numeric_limits<u32>::max()));
  m_dwOpen = 1;
  return true;
}

void COggVorbis::Close() {
  // The stream goes first, while the image its callbacks read from still exists.
  m_Stream.Close();
  m_Copy.clear();
  m_Copy.shrink_to_fit();
  m_dwTotalBytes = m_dwOpen = m_dwImageSize = m_dwOwnsImage = m_dwStaged = 0;
  m_lReadPos = 0;
  m_pImage = nullptr;
  m_PcmFormat = WAVEFORMATEX{};
  m_Staging.fill(0);
}

// Returns 0 when staged bytes were enough, 1 when more was decoded, and 99 when the sound ended
// and silence filled the rest. With nothing staged, a request for 10,000 bytes met by reads of
// 4,096 takes 1,808 from the third and stages 2,288.
u32 COggVorbis::Read(u8* dest, u32 size, u32 loop) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (m_dwStaged >= size) {
    std::memcpy(dest, m_Staging.data(), size);
    std::memmove(m_Staging.data(), m_Staging.data() + size, m_dwStaged - size);
    m_dwStaged -= size;
    return 0;
  }
  std::memcpy(dest, m_Staging.data(), m_dwStaged);
  u32 filled = m_dwStaged;
  m_dwStaged = 0;
  if (!m_dwOpen) {
    std::memset(dest + filled, 0, size - filled);
    return 99;
  }
  // A pass from the start that decodes nothing would loop forever on the timer thread holding
  // the buffer's lock; such a stream, and one that reports an error, ends instead.
  bool rewound = false;
  u8 work[kStagingSize];
  for (;;) {
    const long n = m_Stream.Read(work, sizeof(work));
    // A hole is a gap in the stream's data, not its end; decoding carries on after it.
    if (n == plat::VorbisFile::kHole) continue;
    if (n == 0 && loop && !rewound && m_Stream.PcmSeek(0)) {
      rewound = true;
      continue;
    }
    if (n <= 0) {
      std::memset(dest + filled, 0, size - filled);
      return 99;
    }
    rewound = false;
    const u32 got = static_cast<u32>(n);
    if (filled + got < size) {
      std::memcpy(dest + filled, work, got);
      filled += got;
      continue;
    }
    const u32 take = size - filled;
    std::memcpy(dest + filled, work, take);
    // At least one byte of work is always taken, so the remainder fits in m_Staging.
    m_dwStaged = got - take;
    std::memcpy(m_Staging.data(), work + take, m_dwStaged);
    return 1;
  }
}

void COggVorbis::SeekMs(u32 ms) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  if (m_dwOpen) m_Stream.TimeSeek(ms / 1000.0);
}

void COggVorbis::ClearStaging() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  m_dwStaged = 0;
  m_Staging.fill(0);
}

// Follows fread: the result counts whole items, and 0 tells the decoder that the image has ended.
std::size_t COggVorbis::ReadMemory(void* ptr, std::size_t size, std::size_t count, void* self) {
  auto* ogg = static_cast<COggVorbis*>(self);
  const u32 pos = static_cast<u32>(ogg->m_lReadPos);
  if (size == 0 || count == 0 || pos >= ogg->m_dwImageSize) return 0;
  const std::size_t bytes = std::min<std::size_t>(size * count, ogg->m_dwImageSize - pos);
  std::memcpy(ptr, ogg->m_pImage + pos, bytes);
  ogg->m_lReadPos += static_cast<i32>(bytes);
  return bytes / size;
}

// Follows fseek: in an image of 1,000 bytes, SEEK_END with -100 moves to 900, and with -1,001
// returns -1 and leaves the position alone. A position past the end is accepted; ReadMemory then
// returns 0.
int COggVorbis::SeekMemory(void* self, std::int64_t offset, int origin) {
  auto* ogg = static_cast<COggVorbis*>(self);
  std::int64_t base;
  switch (origin) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = ogg->m_lReadPos;
      break;
    case SEEK_END:
      base = ogg->m_dwImageSize;
      break;
    default:
      g_ErrorLog.Write("COggVorbis::fseek_memoryで無効なorigin");
      ogg->m_lReadPos = 0;
      return 0;
  }
  // The position is 32-bit: an offset that would overflow it is refused like one before 0.
  if (offset < -base || offset > std::numeric_limits<i32>::max() - base) return -1;
  ogg->m_lReadPos = static_cast<i32>(base + offset);
  return 0;
}

// The image belongs to the caller or to m_Copy, so the decoder has nothing to release.
int COggVorbis::CloseMemory(void*) { return 0; }

long COggVorbis::TellMemory(void* self) { return static_cast<COggVorbis*>(self)->m_lReadPos; }
