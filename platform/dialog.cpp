/*
 * Routes MessageBox to the installed DialogService, held as an atomic pointer that is not owned
 * here, or to a built-in headless one while that pointer is null.
 */
#include "platform/dialog.h"

#include <atomic>

#include "platform/backend/headless/headless_dialogs.h"

namespace plat {

namespace {
HeadlessDialogs& DefaultDialogs() {
  // Built on the first call that finds no service installed.
  static HeadlessDialogs dialogs(/*echo=*/true);
  return dialogs;
}
std::atomic<DialogService*> g_service{nullptr};
}  // namespace

DialogService* SetDialogService(DialogService* service) { return g_service.exchange(service); }

DialogService& GetDialogService() {
  DialogService* s = g_service.load();
  return s ? *s : DefaultDialogs();
}

int DefaultAnswer(u32 type) {
  // MB_YESNO with MB_ICONQUESTION is 0x24; the mask leaves 0x04, so the answer is IDYES.
  u32 kind = type & MB_TYPEMASK;
  return (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDYES : IDOK;
}

std::string ShownCaption(const char* caption) {
  // "エラー" in code page 932 (this file is compiled as UTF-8).
  return caption ? caption : "\x83\x47\x83\x89\x81\x5b";
}

}  // namespace plat

int MessageBox(void* owner, const char* text, const char* caption, u32 type) {
  return plat::GetDialogService().MessageBox(owner, text, caption, type);
}
