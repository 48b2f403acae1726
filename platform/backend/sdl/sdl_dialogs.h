#pragma once
// Message boxes on a real display: a small window of their own, above the game's and centred on
// the screen, drawn with Dear ImGui in a Japanese font. A box waits for its answer: a click on a
// button, or the keys of MessageBoxFocus (platform/message_box_focus.h), its focused button
// drawn framed.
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
