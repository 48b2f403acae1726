#include "tools/lib/output_file.h"

#include <cerrno>
#include <filesystem>
#include <random>

#include "platform/file.h"
#include "tools/lib/cli.h"

namespace tools {

namespace fs = std::filesystem;

OutputFile::OutputFile(std::string path) : m_path(std::move(path)) {}

OutputFile::~OutputFile() {
  if (m_file) std::fclose(m_file);
  if (!m_committed && !m_inPlace && !m_work.empty()) {
    std::error_code ec;
    fs::remove(m_work, ec);
  }
}

bool OutputFile::Failed(const char* what) {
  m_error = std::string(what) + ": " + (errno ? ErrnoText() : std::string("write error"));
  return false;
}

bool OutputFile::Open() {
  if (!OpenStream()) return false;
  // Whole buffers at offsets that are multiples of their size: the file system takes them in
  // large pages instead of one per 4 KiB, which is where a long file's small writes spent most
  // of their time.
  m_buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  std::setvbuf(m_file, m_buffer.get(), _IOFBF, kBufferBytes);
  return true;
}

bool OutputFile::OpenStream() {
  std::error_code ec;
  const fs::file_status status = fs::status(m_path, ec);
  m_inPlace = fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
  if (m_inPlace) {
    m_work = m_path;
    errno = 0;
    m_file = std::fopen(m_path.c_str(), "wb");
    return m_file || Failed("cannot open for writing");
  }
  // "x": never take over a file of the same name that is already there.
  std::random_device random;
  for (int attempt = 0; attempt < 8 && !m_file; ++attempt) {
    m_work = m_path + ".tmp" + std::to_string(random());
    errno = 0;
    m_file = std::fopen(m_work.c_str(), "wbx");
    if (!m_file && errno != EEXIST) break;
  }
  if (!m_file) {
    m_work.clear();
    return Failed("cannot create");
  }
  return true;
}

bool OutputFile::Write(std::span<const u8> bytes) {
  errno = 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size() ||
         Failed("cannot write");
}

bool OutputFile::Rewrite(u64 offset, std::span<const u8> bytes) {
  errno = 0;
  if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return Failed("cannot seek");
  return Write(bytes) && (std::fseek(m_file, 0, SEEK_END) == 0 || Failed("cannot seek"));
}

bool OutputFile::Commit() {
  if (m_file) {
    errno = 0;
    const bool flushed = std::fflush(m_file) == 0 && !std::ferror(m_file);
    if (!flushed) Failed("cannot write");
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (!flushed) return false;
    if (closed != 0) return Failed("cannot write");
  }
  if (m_inPlace) return m_committed = true;
  std::error_code ec;
  fs::rename(m_work, m_path, ec);
  if (ec) {
    m_error = "cannot replace: " + ec.message();
    return false;
  }
  return m_committed = true;
}

bool WriteWholeFile(const std::string& path, std::span<const u8> bytes, std::string* error) {
  OutputFile out(path);
  if (out.Open() && out.Write(bytes) && out.Commit()) return true;
  *error = out.Error();
  return false;
}

bool ReadWholeFile(const std::string& path, std::vector<u8>& bytes, std::string* error) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) {
    *error = "cannot read: " + ErrnoText();
    return false;
  }
  bytes.clear();
  // One allocation for a file that is as long as it says; a pipe grows as it is read.
  if (const std::optional<u64> size = plat::FileSize(f.get())) {
    bytes.reserve(static_cast<std::size_t>(*size));
  }
  u8 chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), f.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  if (std::ferror(f.get())) {
    *error = "cannot read: " + ErrnoText();
    return false;
  }
  return true;
}

}  // namespace tools
