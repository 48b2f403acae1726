#pragma once
// A window's menu bar, drawn with Dear ImGui in a Japanese font at the top of the window's view.
#include "platform/menu.h"
#include "platform/window.h"

struct SDL_Renderer;
struct ImGuiContext;

// The renderer half of Dear ImGui's SDL backends, compiled from the source the library ships.
bool ImGui_ImplSDLRenderer_Init(SDL_Renderer* renderer);
void ImGui_ImplSDLRenderer_Shutdown();
void ImGui_ImplSDLRenderer_NewFrame();
struct ImDrawData;
void ImGui_ImplSDLRenderer_RenderDrawData(ImDrawData* drawData);

namespace plat {

// Adds the Japanese font of the menus and message boxes to the current Dear ImGui context.
void LoadJapaneseFont(float size);

class MenuBar {
 public:
  void Init(SDL_Renderer* renderer);
  void Shutdown();
  // Draws the bar (and any open menu) over the view; a chosen item posts WM_COMMAND.
  void Draw(HWND hwnd, HMENU menu, const WindowView& view, i32 mouseX, i32 mouseY);
  void Button(int button, bool down);
  // Closes an open menu at the next drawing (Esc, a message box).
  void Close() { m_closing = true; }
  // The pointer was over the bar or an open menu at the last drawing.
  bool WantsMouse() const { return m_wantsMouse; }
  // A menu is open.
  bool Busy() const { return m_busy; }
  // The last drawing shows a menu open: also the one whose item was just chosen, which closed it.
  bool ShownOpen() const { return m_shownOpen; }

 private:
  ImGuiContext* m_context = nullptr;
  bool m_down[3] = {false, false, false};
  bool m_wantsMouse = false;
  bool m_busy = false;
  bool m_shownOpen = false;
  bool m_closing = false;
  u32 m_lastTicks = 0;
};

}  // namespace plat
