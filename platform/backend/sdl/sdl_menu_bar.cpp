/*
 * Draws a window's menus with Dear ImGui into that window's own SDL renderer and passes a chosen
 * item on as a command. Each bar has its own context, made by Init. Button and Close only record
 * state, which the next Draw uses in one whole frame. The flags Draw leaves behind answer the
 * event code until the frame after.
 */
#include "platform/backend/sdl/sdl_menu_bar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>

#include "platform/backend/sdl/sdl_calls.h"
#include "platform/sjis.h"

namespace plat {

namespace {

// IPA Gothic renders the menus' kanji and half-width katakana.
constexpr const char* kFontPaths[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
// With 3 pixels of padding above and below, the bar is SM_CYMENU (20) pixels high.
constexpr float kFontSize = 14.0f;
constexpr float kPadding = 3.0f;

void Items(HWND hwnd, HMENU menu) {
  int index = 0;
  for (const MenuItemView& item : MenuItems(menu)) {
    // The index keeps the ImGui IDs of two items with the same label apart.
    ImGui::PushID(index++);
    if (item.separator) {
      ImGui::Separator();
    } else {
      const std::string label = sjis::ToUtf8(MenuLabel(item.text));
      const bool enabled = (item.state & (MF_GRAYED | MF_DISABLED)) == 0;
      if (item.popup) {
        if (ImGui::BeginMenu(label.c_str(), enabled)) {
          Items(hwnd, item.popup);
          ImGui::EndMenu();
        }
      } else if (ImGui::MenuItem(label.c_str(), nullptr, (item.state & MF_CHECKED) != 0, enabled)) {
        InputCommand(hwnd, item.id);
      }
    }
    ImGui::PopID();
  }
}

// The atlas's Japanese set plus the other characters code page 932 holds (Greek, Cyrillic,
// punctuation such as "…" and "※", arrows, maths, circled numbers, box drawing, shapes), which
// the game's own texts use and which would otherwise show as "?".
const ImWchar* JapaneseGlyphRanges() {
  // Static because the font atlas keeps the pointer, not a copy, until it is built.
  static const ImVector<ImWchar> ranges = [] {
    // Pairs of first and last character, ended by 0: "…" (0x2026) falls in the second pair.
    static constexpr ImWchar kCodePage932Symbols[] = {0x0370, 0x04FF, 0x2010, 0x2312,
                                                      0x2460, 0x266F, 0};
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesJapanese());
    builder.AddRanges(kCodePage932Symbols);
    ImVector<ImWchar> built;
    builder.BuildRanges(&built);
    return built;
  }();
  return ranges.Data;
}

}  // namespace

void LoadJapaneseFont(float size) {
  ImGuiIO& io = ImGui::GetIO();
  for (const char* path : kFontPaths) {
    // Tried first, as ImGui asserts on a font file it cannot open.
    if (std::FILE* f = std::fopen(path, "rb")) {
      std::fclose(f);
      io.Fonts->AddFontFromFileTTF(path, size, nullptr, JapaneseGlyphRanges());
      return;
    }
  }
  // ImGui's built-in font has no Japanese glyphs, but the menus still open.
  ImFontConfig config;
  config.SizePixels = size;
  io.Fonts->AddFontDefault(&config);
}

void MenuBar::Init(SDL_Renderer* renderer) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  m_context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGui::GetStyle().FramePadding.y = kPadding;
  ImGui::GetStyle().DisplaySafeAreaPadding = ImVec2(0, 0);
  LoadJapaneseFont(kFontSize);
  ImGui_ImplSDLRenderer_Init(renderer);
  m_lastTicks = SDL_GetTicks();
  // Whichever context was current stays so for its user.
  ImGui::SetCurrentContext(previous);
}

// Must run before the SDL renderer is destroyed, as the font texture belongs to it; a second call
// does nothing.
void MenuBar::Shutdown() {
  if (!m_context) return;
  ImGui::SetCurrentContext(m_context);
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(m_context);
  m_context = nullptr;
}

void MenuBar::Button(int button, bool down) {
  if (button >= 0 && button < 3) m_down[button] = down;
}

void MenuBar::Draw(HWND hwnd, HMENU menu, const WindowView& view, i32 mouseX, i32 mouseY) {
  if (!m_context) return;
  ImGui::SetCurrentContext(m_context);
  ImGuiIO& io = ImGui::GetIO();
  const u32 now = SDL_GetTicks();
  // ImGui needs a step above zero: 16 ms gives 0.016, two drawings within one millisecond give
  // 0.001.
  io.DeltaTime = now > m_lastTicks ? static_cast<float>(now - m_lastTicks) / 1000.0f : 0.001f;
  m_lastTicks = now;
  io.DisplaySize = ImVec2(static_cast<float>(view.width), static_cast<float>(view.height));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.MousePos = ImVec2(static_cast<float>(mouseX), static_cast<float>(mouseY - view.menuY));
  for (int i = 0; i < 3; ++i) io.MouseDown[i] = m_down[i];
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();
  const bool open = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId);
  // Closed before the items are submitted, so this very frame already shows no menu.
  if (m_closing && open) ImGui::ClosePopupToLevel(0, true);
  // A menu open as the frame begins is drawn, also when the item chosen in it closes it.
  const bool drawnOpen = open && !m_closing;
  // Cleared even when nothing was open, or the request would close a menu opened later.
  m_closing = false;
  if (ImGui::BeginMainMenuBar()) {
    Items(hwnd, menu);
    ImGui::EndMainMenuBar();
  }
  // Asked again, since a click in this frame may have opened or closed a menu. After an item is
  // chosen, m_busy is false while m_shownOpen is true.
  m_busy = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId);
  m_shownOpen = drawnOpen || m_busy;
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  m_wantsMouse = io.WantCaptureMouse;
}

}  // namespace plat
