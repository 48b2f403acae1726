#pragma once
// Files that the tools write appear whole or not at all: the bytes go to a temporary file next
// to the target, which is renamed over it only once every write, the flush and the close have
// succeeded (a full disk is an error, not a short file). A target that exists and is not a
// regular file (a device such as /dev/null, a pipe) is written in place: renaming over it would
// replace it.
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

namespace tools {

class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();  // removes the temporary file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the stream; false with Error() set.
  bool Open();
  std::FILE* Stream() { return m_file; }
  // Where the bytes go until Commit: for writers that take a path instead of a stream (the file
  // must then be written and closed by them before Commit).
  const std::string& WorkPath() const { return m_work; }
  bool Write(std::span<const u8> bytes);
  // Writes over bytes written before, at `offset`, and goes on at the end: a header whose sizes
  // are known only once the rest is written. False (with Error() set) on a stream that cannot
  // seek, such as a pipe.
  bool Rewrite(u64 offset, std::span<const u8> bytes);
  // Flushes, closes and renames; false with Error() set, and the target left as it was.
  bool Commit();
  // "cannot write: <reason>" and the like, for a message that names the target.
  const std::string& Error() const { return m_error; }
  const std::string& Path() const { return m_path; }

 private:
  static constexpr std::size_t kBufferBytes = 256 * 1024;

  bool OpenStream();
  bool Failed(const char* what);

  std::string m_path;
  std::string m_work;
  std::unique_ptr<char[]> m_buffer;  // the stream's, freed after it is closed
  std::FILE* m_file = nullptr;
  bool m_inPlace = false;
  bool m_committed = false;
  std::string m_error;
};

// Writes the whole of bytes to path through an OutputFile; false with *error set.
bool WriteWholeFile(const std::string& path, std::span<const u8> bytes, std::string* error);
// Reads a whole file; false with *error set ("cannot read: <reason>").
bool ReadWholeFile(const std::string& path, std::vector<u8>& bytes, std::string* error);

}  // namespace tools
