#pragma once
// The setup program's dialogs on a real display: one window of their own, showing the dialog
// that is shown, drawn with Dear ImGui in a Japanese font (its picture, texts, buttons, check
// boxes, progress bar, tabs with their child dialogs, lists, track bars and number fields), and a
// folder browser in the same window. Message boxes come up in
// windows of their own.
#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_dialogs.h"
#include "platform/dialog_host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct ImGuiContext;

namespace plat {

class SdlDialogHost : public DialogHost, public DialogService, BoxSurroundings {
 public:
  // Null, with the reason in `why`, when no display can be opened.
  static std::unique_ptr<SdlDialogHost> Open(std::string& why);
  ~SdlDialogHost() override;
  SdlDialogHost(const SdlDialogHost&) = delete;
  SdlDialogHost& operator=(const SdlDialogHost&) = delete;

  std::optional<DialogEvent> PeekEvent(std::span<DialogWindow* const> dialogs, bool busy) override;
  bool WaitEvent(std::span<DialogWindow* const> dialogs) override;
  std::optional<std::string> BrowseForFolder(const std::string& title,
                                             const std::string& start) override;
  int MessageBox(void* owner, const char* text, const char* caption, u32 type) override;
  void Dismiss() override;
  bool PaintsPictures() const override { return true; }

 private:
  SdlDialogHost() = default;
  static std::unique_ptr<SdlDialogHost> OpenOnDisplay();
  // A box belongs to the shown dialog; with none shown it stands alone.
  void Opening() override {}
  SDL_Window* ParentOf(void* owner) override;
  void OtherWindowEvent(const SDL_Event& e) override;
  // Feeds the window's input to Dear ImGui; true when its close box was pressed.
  bool TakeInput();
  void BeginFrame(i32 width, i32 height, const std::string& caption);
  void EndFrame();
  // Shows the frame last drawn.
  void Present();
  // Draws the dialog with its shown children; what the user did in this frame.
  std::optional<DialogEvent> DrawDialog(DialogWindow& dialog,
                                        std::span<DialogWindow* const> dialogs);
  // Draws the controls in a column; what the user did to one of them.
  std::optional<DialogEvent> DrawControls(DialogWindow& dialog,
                                          std::span<DialogWindow* const> dialogs, float column,
                                          float columnWidth);
  // One control; true when the user changed it, with the event's kind.
  bool DrawControl(DialogWindow& dialog, DialogControl& c, float column, float columnWidth,
                   DialogEvent::Kind* kind);
  void DrawPicture(const DialogPicture& picture, i32 width, i32 height);

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  ImGuiContext* m_context = nullptr;
  SDL_Texture* m_texture = nullptr;
  DialogPicture m_shownPicture;
  u32 m_lastDraw = 0;
  SdlDialogs m_boxes{*this};
};

}  // namespace plat
