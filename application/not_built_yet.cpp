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

// No screen: the script goes on at once.
void NotBuiltYetPlaySelect::Open(const PlaySelectSetup&, CWaitLink* wake) {
  Say();
  if (wake) wake->SetWoken(1);
}

bool NotBuiltYetTitleScreens::NotAvailable(const char* text) {
  Say();
  MessageBox(g_pApp ? g_pApp->GetWindow().GetHandle() : nullptr, text, "『トヴァレク』",
             MB_OK | MB_ICONINFORMATION);
  return false;
}
bool NotBuiltYetTitleScreens::OpenLoad(CDirectDrawSurface*, CWaitLink*) {
  return NotAvailable("ロード画面はまだ用意されていません。");
}
bool NotBuiltYetTitleScreens::HasLoadedGame() { return false; }
bool NotBuiltYetTitleScreens::IsSaveLoadListed() { return false; }
bool NotBuiltYetTitleScreens::HasQuickSave() { return false; }
void NotBuiltYetTitleScreens::LoadQuickSave() { Say(); }
bool NotBuiltYetTitleScreens::PrepareSystemScreen(CDirectDrawSurface*) {
  return NotAvailable("システム画面はまだ用意されていません。");
}
// Not reached: the preparation already refused.
void NotBuiltYetTitleScreens::OpenSystemScreen(CWaitLink* wake) {
  Say();
  if (wake) wake->SetWoken(1);
}
bool NotBuiltYetTitleScreens::IsSystemScreenListed() { return false; }
bool NotBuiltYetTitleScreens::OpenExtras(CDirectDrawSurface*, CWaitLink*) {
  return NotAvailable("おまけ画面はまだ用意されていません。");
}
bool NotBuiltYetTitleScreens::OpenGallery(CDirectDrawSurface*, CWaitLink*) {
  return NotAvailable("ギャラリーはまだ用意されていません。");
}
bool NotBuiltYetTitleScreens::PlayOpeningMovie(const std::string&, bool, CWaitLink*) {
  Say();
  return false;
}
