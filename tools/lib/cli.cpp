/*
 * Gives the tools their shared messages and exit codes. Help, UsageError and Fail print and return
 * the code for main to end with, and Finish turns a failed write to standard output into such a
 * code.
 */
#include "tools/lib/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sjis.h"

namespace tools {

bool Cli::HelpAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

int Cli::Help() const {
  std::fputs(m_usage, stdout);
  return Finish() == kExitOk ? kExitOk : kExitFailure;
}

int Cli::UsageError(std::string_view why) const {
  if (!why.empty()) std::fprintf(stderr, "%s: %s\n", m_name, sjis::EscapeControls(why).c_str());
  std::fputs(m_usage, stderr);
  return kExitUsage;
}

int Cli::Fail(std::string_view file, std::string_view reason) const {
  std::fprintf(stderr, "%s: %s: %s\n", m_name, sjis::EscapeControls(file).c_str(),
               sjis::EscapeControls(reason).c_str());
  return kExitFailure;
}

int Cli::Finish() const {
  // Cleared so that an old error isn't reported: when only the stream's error flag is set, from an
  // earlier write, errno stays 0 and the message is the plain "write error".
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitOk;
  return Fail("standard output", errno ? ErrnoText() : "write error");
}

std::string ErrnoText() { return std::strerror(errno); }

int Cli::OutputFolder(int argc, char** argv, const char* sub, std::filesystem::path* dir) const {
  // Asked before the arguments are counted, so --help works beside any others.
  if (HelpAsked(argc, argv)) return Help();
  if (argc != 2 || argv[1][0] == '-') return UsageError("one folder is needed");
  *dir = std::filesystem::path(argv[1]) / sub;
  std::error_code ec;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(*dir, ec);
  if (ec) return Fail(dir->string(), "cannot create: " + ec.message());
  return -1;
}

}  // namespace tools
