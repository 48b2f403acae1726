/*
 * Keeps the newest message in memory and, in mode 1, appends it with a date and time to the log's
 * file. Printf and PrintInt end in Write, which does the storing under the lock; LogSurfaceError
 * reaches it through g_ErrorLog.
 */
#include "engine/error_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <span>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/surface.h"

CErrorLog g_ErrorLog;
CErrorLog g_ChoiceLog("sentaku.txt");

CErrorLog::CErrorLog() : m_strFileName("errorlog.txt") {}

CErrorLog::CErrorLog(std::string fileName) : m_strFileName(std::move(fileName)) {}

// Text past 511 characters is cut off by vsnprintf. The lock is taken only in Write, after
// formatting.
u32 CErrorLog::Printf(const char* format, ...) {
  char buffer[kFormatBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return Write(buffer);
}

u32 CErrorLog::PrintInt(i32 n) { return Printf("%d", n); }

u32 CErrorLog::Write(const std::string& message) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  m_strLastMessage = message;
  // The message is already stored, so GetLastMessage works in every mode; only mode 1 goes on to
  // the file.
  if (m_dwMode != 1) return 0;
  plat::LocalDateTime t = plat::GetLocalDateTime();
  char stamp[2][16];
  std::snprintf(stamp[0], sizeof(stamp[0]), "%02d/%02d/%02d", t.month, t.day, t.year % 100);
  std::snprintf(stamp[1], sizeof(stamp[1]), "%02d:%02d:%02d", t.hour, t.minute, t.second);
  std::string line = std::string(stamp[0]) + " " + stamp[1] + " : " + message + "\n";
  plat::AppendToFile(m_strFileName,
                     std::span(reinterpret_cast<const u8*>(line.data()), line.size()));
  return 0;
}

u32 CErrorLog::SetMode(u32 mode) {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  m_dwMode = mode;
  return 0;
}

std::string CErrorLog::GetLastMessage() {
  std::lock_guard<CCriticalSection> lock(m_Lock);
  return m_strLastMessage;
}

void LogSurfaceError(const char* prefix, u32 code, std::initializer_list<u32> logged) {
  // A code listed twice is logged twice.
  for (const u32 c : logged) {
    if (c == code) g_ErrorLog.Printf("%s%s", prefix, plat::SurfaceErrorName(code));
  }
}
