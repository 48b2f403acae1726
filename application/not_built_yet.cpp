#include "application/not_built_yet.h"

#include <cstdio>
#include <string>

#include "engine/error_log.h"
#include "engine/task.h"
#include "engine/zel_app.h"
#include "platform/dialog.h"

void NotBuiltYetPart::Say() {
  if (m_bSaid) return;
  m_bSaid = true;
  const std::string line = std::string(m_szWhat) + " not built yet";
  g_ErrorLog.Write(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}

void NotBuiltYetScreens::ReturnToExtras() { Say(); }
void NotBuiltYetScreens::OpenOptions(i32) { Say(); }
bool NotBuiltYetScreens::IsMoviePlaying() {
  Say();
  return false;
}

// No movie plays: nothing opens, so nothing waits.
bool NotBuiltYetMovie::SkipMovies() {
  Say();
  return false;
}
std::string NotBuiltYetMovie::InstallFolder() { return {}; }
CWaitLink* NotBuiltYetMovie::Open(const std::string&) {
  Say();
  return nullptr;
}

bool NotBuiltYetScreens::NotAvailable(const char* text) {
  Say();
  MessageBox(g_pApp ? g_pApp->GetWindow().GetHandle() : nullptr, text, "『トヴァレク』",
             MB_OK | MB_ICONINFORMATION);
  return false;
}
bool NotBuiltYetScreens::OpenExtras() {
  return NotAvailable("おまけ画面はまだ用意されていません。");
}
bool NotBuiltYetScreens::OpenGallery() {
  return NotAvailable("ギャラリーはまだ用意されていません。");
}
