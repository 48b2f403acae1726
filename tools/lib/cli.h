#pragma once
// What every command-line tool does alike: --help prints the usage on standard output and exits
// 0; a usage error prints the reason and the usage on standard error and exits 2; a failure
// prints "tool: file: reason" and exits 1.
#include <filesystem>
#include <string>
#include <string_view>

namespace tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

class Cli {
 public:
  Cli(const char* name, const char* usage) : m_name(name), m_usage(usage) {}

  // True when any argument is --help or -h.
  static bool HelpAsked(int argc, char** argv);
  int Help() const;
  int UsageError(std::string_view why) const;
  int Fail(std::string_view file, std::string_view reason) const;
  // Flushes standard output: a write that failed there (a full disk, a closed pipe) is a failure.
  int Finish() const;

  const char* Name() const { return m_name; }

  // The one argument of the picture makers: a folder, with `sub` (may be empty) made below it
  // into *dir. -1 to go on, or the exit code to end with.
  int OutputFolder(int argc, char** argv, const char* sub, std::filesystem::path* dir) const;

 private:
  const char* m_name;
  const char* m_usage;
};

// The text of the last C library error (errno), for messages.
std::string ErrnoText();

}  // namespace tools
