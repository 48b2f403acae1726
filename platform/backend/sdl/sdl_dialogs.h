#pragma once
// Message boxes on a real display: a small window of their own, centred on the screen, drawn with
// Dear ImGui in a Japanese font. A box belongs to the window it is shown over, as a desktop's
// dialogs do: it stays above it, minimises and restores with it, and holds it until answered,
// which gives it the focus back; turning to that window brings the box forward. A box waits for its
// answer: a click on a button, or the keys of MessageBoxFocus (platform/message_box_focus.h), its
// focused button drawn framed.
#include "platform/dialog.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace plat {

// The program's windows around its boxes.
class BoxSurroundings {
 public:
  virtual ~BoxSurroundings() = default;
  // Before a box shows: open menus close, as they would stay drawn behind it.
  virtual void Opening() = 0;
  // The shown window that a box of this owner belongs to; null when the program shows none.
  virtual SDL_Window* ParentOf(void* owner) = 0;
  // A window event (not a close) of another window while a box is open: the window's own state
  // and picture follow it.
  virtual void OtherWindowEvent(const SDL_Event& e) = 0;
};

// A box's window and what draws into it.
struct BoxWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Made hidden when there is none yet; false when it cannot be.
  bool Make();
  void Destroy();
};

class SdlDialogs : public DialogService {
 public:
  explicit SdlDialogs(BoxSurroundings& surroundings) : m_Surroundings(surroundings) {}
  ~SdlDialogs() override { Close(); }
  SdlDialogs(const SdlDialogs&) = delete;
  SdlDialogs& operator=(const SdlDialogs&) = delete;
  int MessageBox(void* owner, const char* text, const char* caption, u32 type) override;
  // Destroys the window kept for the next box, while the display is open.
  void Close() { m_kept.Destroy(); }

 private:
  BoxSurroundings& m_Surroundings;
  // On Wayland a box's window is hidden after its answer and shown again for the next box: SDL
  // 2.26 crashes there at the next click in the program's window once a box's window was
  // destroyed.
  BoxWindow m_kept;
};

}  // namespace plat
