#pragma once
// The engine's log: keeps the last message and, in file mode, appends dated lines to its file.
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
extern CErrorLog g_ChoiceLog;
