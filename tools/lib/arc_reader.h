#pragma once
// Archives as the tools read them: the engine's reader for the index and the name lookup, with
// the reason of a failure spelt out for the user (missing file, bad header, truncated data, bad
// compressed stream), where the game itself only says that a file is missing.
#include <functional>
#include <string>

#include "engine/arc_file.h"
#include "platform/large_buffer.h"

namespace tools {

// An entry's bytes.
using EntryBytes = plat::LargeBuffer;

class ArcReader {
 public:
  // hostPath as on disk (UTF-8); key in Shift-JIS. False with Error() set.
  bool Open(const std::string& hostPath, const std::string& key);
  CArcFile& Archive() { return m_Archive; }
  // The entry's unpacked bytes; false with Error() set. name in Shift-JIS.
  bool Read(const std::string& name, EntryBytes* out);
  // The entry's unpacked bytes handed to write piece by piece, so that a large entry is never whole
  // in memory; false with Error() set, or with it empty when write returned false.
  using Write = std::function<bool(const u8* bytes, u32 size)>;
  bool ReadPieces(const std::string& name, const Write& write);
  // The reason, naming the entry where there is one (in UTF-8).
  const std::string& Error() const { return m_Error; }

 private:
  bool Fail(std::string reason);
  void Diagnose();
  const ArcEntry* FindChecked(const std::string& name);
  bool ReadStored(const ArcEntry& e, plat::LargeBuffer* into);
  bool Truncated(const ArcEntry& e);

  std::string m_HostPath;
  CArcFile m_Archive;
  std::string m_Error;
};

}  // namespace tools
