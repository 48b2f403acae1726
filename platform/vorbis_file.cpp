/*
 * Wraps a libvorbisfile decoder whose state is kept behind a pointer. Open must succeed before
 * Channels, Rate or Read are used; Close returns the state to zero so that the object can be
 * opened again.
 */
#include "platform/vorbis_file.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <type_traits>

namespace plat {

static_assert(VorbisFile::kHole == OV_HOLE);
static_assert(std::is_same_v<ogg_int64_t, std::int64_t>);

VorbisFile::VorbisFile() : m_File(std::make_unique<OggVorbis_File>()) {}

VorbisFile::~VorbisFile() { Close(); }

bool VorbisFile::Open(void* self, const VorbisCallbacks& callbacks) {
  Close();
  const ov_callbacks ov{callbacks.read, callbacks.seek, callbacks.close, callbacks.tell};
  // A failed open cleans the stream up itself.
  m_Open = ov_open_callbacks(self, m_File.get(), nullptr, 0, ov) == 0;
  if (!m_Open) *m_File = OggVorbis_File{};
  return m_Open;
}

void VorbisFile::Close() {
  // ov_clear also runs the caller's close callback, so the source given to Open must still exist
  // when Close or the destructor runs.
  if (m_Open) ov_clear(m_File.get());
  m_Open = false;
  *m_File = OggVorbis_File{};
}

u32 VorbisFile::Channels() const { return static_cast<u32>(ov_info(m_File.get(), -1)->channels); }

u32 VorbisFile::Rate() const { return static_cast<u32>(ov_info(m_File.get(), -1)->rate); }

std::int64_t VorbisFile::PcmTotal() {
  const ogg_int64_t total = ov_pcm_total(m_File.get(), -1);
  // The library answers a stream it cannot seek in with a negative code, which becomes 0 here.
  return total > 0 ? total : 0;
}

long VorbisFile::Read(u8* dest, int size) {
  int section = 0;
  return ov_read(m_File.get(), reinterpret_cast<char*>(dest), size, 0, 2, 1, &section);
}

bool VorbisFile::PcmSeek(std::int64_t sample) { return ov_pcm_seek(m_File.get(), sample) == 0; }

void VorbisFile::TimeSeek(double seconds) { ov_time_seek(m_File.get(), seconds); }

}  // namespace plat
