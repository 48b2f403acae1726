#pragma once
// The engine's log: keeps the last message and, in file mode, appends dated lines to its file.
#include <initializer_list>
#include <string>

#include "engine/critical_section.h"
#include "platform/types.h"

class CErrorLog {
 public:
  CErrorLog();
  explicit CErrorLog(std::string fileName);
  virtual u32 Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual u32 PrintInt(i32 n);
  virtual u32 Write(const std::string& message);
  virtual u32 SetMode(u32 mode);
  virtual std::string GetLastMessage();
  virtual ~CErrorLog() = default;

  static constexpr std::size_t kFormatBufferSize = 512;

 private:
  u32 m_dwMode = 0;
  std::string m_strLastMessage;
  std::string m_strFileName;
  // The UI thread and the sound timer thread both write the last message.
  CCriticalSection m_Lock;
};

extern CErrorLog g_ErrorLog;

// Writes `prefix` and the name of a surface result code to g_ErrorLog when the code is one of
// `logged`; each caller logs its own codes and no others.
void LogSurfaceError(const char* prefix, u32 code, std::initializer_list<u32> logged);
extern CErrorLog g_ChoiceLog;
