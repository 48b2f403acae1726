/*
 * Finds dialog controls by id and keeps the current host in a plain pointer, neither owned nor
 * locked.
 */
#include "platform/dialog_host.h"

namespace plat {

DialogControl* DialogWindow::Find(u32 controlId) {
  for (DialogControl& c : controls) {
    // The first of duplicate ids wins; the pointer dangles once the vector reallocates.
    if (c.id == controlId) return &c;
  }
  return nullptr;
}

const DialogControl* DialogWindow::Find(u32 controlId) const {
  return const_cast<DialogWindow*>(this)->Find(controlId);
}

namespace {
DialogHost* g_host = nullptr;
}  // namespace

void SetDialogHost(DialogHost* host) { g_host = host; }
DialogHost* GetDialogHost() { return g_host; }

void ToggleCheckBox(DialogControl& control) {
  if (control.kind == ControlKind::kCheckBox) control.checked = !control.checked;
}

}  // namespace plat
