#include "platform/backend/sdl/sdl_dialog_host.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/backend/sdl/sdl_menu_bar.h"
#include "platform/sjis.h"

namespace plat {

namespace {

constexpr float kFontSize = 15.0f;
// Pixels per dialog unit, for a dialog font of about 16 pixels.
constexpr i32 kUnit = 2;
constexpr i32 kMargin = 12;
constexpr u32 kBusyFrameMs = 33;

}  // namespace

std::unique_ptr<SdlDialogHost> SdlDialogHost::Open() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  std::unique_ptr<SdlDialogHost> host(new SdlDialogHost());
  host->m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 400, 300,
                                    SDL_WINDOW_HIDDEN);
  if (!host->m_window) return nullptr;
  host->m_renderer = SDL_CreateRenderer(host->m_window, -1, 0);
  if (!host->m_renderer) {
    host->m_renderer = SDL_CreateRenderer(host->m_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!host->m_renderer) return nullptr;
  host->m_context = ImGui::CreateContext();
  ImGui::SetCurrentContext(host->m_context);
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().LogFilename = nullptr;
  ImGui::StyleColorsLight();
  LoadJapaneseFont(kFontSize);
  ImGui_ImplSDLRenderer_Init(host->m_renderer);
  return host;
}

SdlDialogHost::~SdlDialogHost() {
  if (m_context) {
    ImGui::SetCurrentContext(m_context);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui::DestroyContext(m_context);
  }
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
}

bool SdlDialogHost::TakeInput() {
  ImGui::SetCurrentContext(m_context);
  ImGuiIO& io = ImGui::GetIO();
  const u32 id = SDL_GetWindowID(m_window);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return true;
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
        e.window.event == SDL_WINDOWEVENT_CLOSE) {
      return true;
    }
    if (e.type == SDL_MOUSEMOTION && e.motion.windowID == id) {
      io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    }
    if (e.type == SDL_MOUSEWHEEL && e.wheel.windowID == id) io.MouseWheel += e.wheel.y;
    if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.windowID == id &&
        e.button.button == SDL_BUTTON_LEFT) {
      io.MousePos = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      io.MouseDown[0] = e.type == SDL_MOUSEBUTTONDOWN;
      break;  // a press and its release reach the dialog in frames of their own
    }
  }
  return false;
}

void SdlDialogHost::BeginFrame(i32 width, i32 height, const std::string& caption) {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_window, &w, &h);
  if (w != width || h != height) {
    SDL_SetWindowSize(m_window, width, height);
    SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SDL_SetWindowTitle(m_window, caption.c_str());
  SDL_ShowWindow(m_window);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  const u32 now = SDL_GetTicks();
  io.DeltaTime = now > m_lastDraw ? static_cast<float>(now - m_lastDraw) / 1000.0f : 0.001f;
  m_lastDraw = now;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin(
      "##dialog", nullptr,
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
}

void SdlDialogHost::EndFrame() {
  ImGui::End();
  ImGui::Render();
  SDL_SetRenderDrawColor(m_renderer, 240, 240, 240, 255);
  SDL_RenderClear(m_renderer);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderPresent(m_renderer);
}

void SdlDialogHost::DrawPicture(const DialogPicture& picture, i32 width, i32 height) {
  const ImVec2 at = ImGui::GetCursorPos();
  if (picture.bits && picture.width > 0 && picture.height > 0) {
    if (!m_texture || m_shownPicture.width != picture.width ||
        m_shownPicture.height != picture.height) {
      if (m_texture) SDL_DestroyTexture(m_texture);
      m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                    picture.width, picture.height);
    }
    m_shownPicture = picture;
    if (m_texture) {
      SDL_UpdateTexture(m_texture, nullptr, picture.bits, picture.stride);
      // The control shows the picture's top-left corner in its own size.
      const float w = static_cast<float>(std::min(width, picture.width));
      const float h = static_cast<float>(std::min(height, picture.height));
      ImGui::Image(m_texture, ImVec2(w, h), ImVec2(0, 0),
                   ImVec2(w / picture.width, h / picture.height));
    }
  }
  ImGui::SetCursorPos(ImVec2(at.x, at.y + static_cast<float>(height) + 8));
}

u32 SdlDialogHost::DrawDialog(DialogWindow& dialog) {
  const i32 width = dialog.width * kUnit;
  const DialogControl* picture = nullptr;
  for (const DialogControl& c : dialog.controls) {
    if (c.kind == ControlKind::kPicture) picture = &c;
  }
  // A narrow picture stands left of the controls, a wide one above them.
  const bool beside = picture && picture->width * 2 <= width;
  i32 height = dialog.height * kUnit;
  if (picture && !beside) height = std::max(height, picture->height + 260);
  BeginFrame(width, std::max(height, picture ? picture->height + 2 * kMargin : 0),
             sjis::ToUtf8(dialog.caption));
  float column = static_cast<float>(kMargin);
  ImGui::SetCursorPos(ImVec2(column, kMargin));
  if (picture) {
    DrawPicture(dialog.picture, picture->width, picture->height);
    if (beside) {
      column += static_cast<float>(picture->width + kMargin);
      ImGui::SetCursorPos(ImVec2(column, kMargin));
    }
  }
  const float columnWidth = static_cast<float>(width) - column - kMargin;
  u32 clicked = 0;
  for (DialogControl& c : dialog.controls) {
    if (!c.visible || c.kind == ControlKind::kPicture) continue;
    ImGui::SetCursorPosX(column);
    const std::string text = sjis::ToUtf8(c.text);
    ImGui::PushID(static_cast<int>(c.id * 64 + (&c - dialog.controls.data())));
    switch (c.kind) {
      case ControlKind::kText:
        ImGui::PushTextWrapPos(column + columnWidth);
        ImGui::TextUnformatted(text.empty() ? " " : text.c_str());
        ImGui::PopTextWrapPos();
        break;
      case ControlKind::kButton:
        if (ImGui::Button(text.c_str(), ImVec2(columnWidth, 0))) clicked = c.id;
        break;
      case ControlKind::kCheckBox:
        if (ImGui::Checkbox(text.c_str(), &c.checked)) clicked = c.id;
        break;
      case ControlKind::kProgress:
        ImGui::ProgressBar(static_cast<float>(c.position) / 100.0f, ImVec2(columnWidth, 0), "");
        break;
      case ControlKind::kPicture:
        break;
    }
    if (!c.toolTip.empty() && ImGui::IsItemHovered()) {
      ImGui::SetTooltip("%s", sjis::ToUtf8(c.toolTip).c_str());
    }
    ImGui::PopID();
  }
  EndFrame();
  return clicked;
}

std::optional<DialogEvent> SdlDialogHost::PeekEvent(std::span<DialogWindow* const> dialogs,
                                                    bool busy) {
  // While copying, the dialog is drawn some thirty times a second, not once a block.
  if (busy && SDL_GetTicks() - m_lastDraw < kBusyFrameMs) return {};
  const bool close = TakeInput();
  for (DialogWindow* d : dialogs) {
    if (!d || !d->shown) continue;
    if (close) return DialogEvent{DialogEvent::Kind::kClose, d->id, 0};
    if (u32 control = DrawDialog(*d))
      return DialogEvent{DialogEvent::Kind::kCommand, d->id, control};
    return {};
  }
  return {};
}

bool SdlDialogHost::WaitEvent(std::span<DialogWindow* const>) {
  SDL_WaitEventTimeout(nullptr, 50);
  return true;
}

std::optional<std::string> SdlDialogHost::BrowseForFolder(const std::string& title,
                                                          const std::string& start) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The folder to be created may not exist yet: the browser opens at its nearest parent.
  fs::path current = start.empty() ? fs::path("/") : fs::path(start);
  while (!fs::is_directory(current, ec) && current.has_parent_path() && current != "/") {
    current = current.parent_path();
  }
  const std::string caption = sjis::ToUtf8(title);
  for (;;) {
    if (TakeInput()) return {};
    std::vector<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(current, ec)) {
      std::error_code dirError;
      if (e.is_directory(dirError) && e.path().filename().string()[0] != '.') {
        folders.push_back(e.path().filename().string());
      }
    }
    std::sort(folders.begin(), folders.end());
    BeginFrame(480, 420, caption);
    ImGui::TextWrapped("%s", caption.c_str());
    ImGui::TextWrapped("%s", current.string().c_str());
    std::optional<fs::path> next;
    std::optional<std::optional<std::string>> answer;
    ImGui::BeginChild("folders", ImVec2(0, 300), true);
    if (current.has_parent_path() && current != current.root_path() &&
        ImGui::Selectable("..", false, ImGuiSelectableFlags_AllowDoubleClick)) {
      next = current.parent_path();
    }
    for (const std::string& name : folders) {
      if (ImGui::Selectable(name.c_str(), false)) next = current / name;
    }
    ImGui::EndChild();
    if (ImGui::Button("OK", ImVec2(96, 0))) answer = current.string();
    ImGui::SameLine();
    if (ImGui::Button("キャンセル", ImVec2(96, 0))) answer = std::optional<std::string>();
    EndFrame();
    if (next) current = *next;
    if (answer) return *answer;
    SDL_WaitEventTimeout(nullptr, 50);
  }
}

int SdlDialogHost::MessageBox(void* owner, const char* text, const char* caption, u32 type) {
  return m_boxes.MessageBox(owner, text, caption, type);
}

}  // namespace plat
