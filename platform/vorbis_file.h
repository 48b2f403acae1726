#pragma once
// An Ogg Vorbis stream decoded by libvorbisfile, read through the caller's own callbacks (a
// memory image, for the sound decoders).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/types.h"

struct OggVorbis_File;

namespace plat {

// The stream's source, as the C library's file calls are: read (items read), seek (0 or -1; the
// origin SEEK_SET, SEEK_CUR or SEEK_END), close, tell. `self` is the value given to Open.
struct VorbisCallbacks {
  std::size_t (*read)(void* ptr, std::size_t size, std::size_t count, void* self);
  int (*seek)(void* self, std::int64_t offset, int origin);
  int (*close)(void* self);
  long (*tell)(void* self);
};

class VorbisFile {
 public:
  // What Read answers for a gap in the stream's data; the read goes on after it.
  static constexpr long kHole = -3;

  VorbisFile();
  ~VorbisFile();
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;

  // False when the source holds no Vorbis stream; nothing stays open then.
  bool Open(void* self, const VorbisCallbacks& callbacks);
  void Close();
  u32 Channels() const;
  u32 Rate() const;
  // Samples per channel, 0 when unknown.
  std::int64_t PcmTotal();
  // Up to size bytes of 16-bit signed little-endian PCM: the bytes, 0 at the end, kHole, or
  // another negative value on an error.
  long Read(u8* dest, int size);
  bool PcmSeek(std::int64_t sample);
  void TimeSeek(double seconds);

 private:
  std::unique_ptr<OggVorbis_File> m_File;
  bool m_Open = false;
};

}  // namespace plat
