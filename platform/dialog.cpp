#include "platform/dialog.h"

#include <atomic>

#include "platform/backend/headless/headless_dialogs.h"

namespace plat {

namespace {
HeadlessDialogs& DefaultDialogs() {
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
  u32 kind = type & MB_TYPEMASK;
  return (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDYES : IDOK;
}

}  // namespace plat

int MessageBox(void* owner, const char* text, const char* caption, u32 type) {
  return plat::GetDialogService().MessageBox(owner, text, caption, type);
}
