#pragma once
// Message boxes on a real display: a small window of their own, above the game's and centred on
// the screen, drawn with Dear ImGui in a Japanese font. A box waits for its answer: its buttons,
// Enter for the first button, Esc or its close box for Cancel (No in a yes/no box).
#include <functional>

#include "platform/dialog.h"

namespace plat {

class SdlDialogs : public DialogService {
 public:
  // opening() runs before a box shows, to close the windows' open menus; closed(owner) when a box
  // has gone, to give the owner window the focus back.
  SdlDialogs(std::function<void()> opening, std::function<void(void*)> closed)
      : m_Opening(std::move(opening)), m_Closed(std::move(closed)) {}
  int MessageBox(void* owner, const char* text, const char* caption, u32 type) override;

 private:
  std::function<void()> m_Opening;
  std::function<void(void*)> m_Closed;
};

}  // namespace plat
