#include "platform/backend/sdl/sdl_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_calls.h"
#include "platform/backend/sdl/sdl_menu_bar.h"
#include "platform/backend/sdl/sdl_wayland.h"
#include "platform/backend/sdl/sdl_x11.h"
#include "platform/end_signals.h"
#include "platform/message_box_focus.h"
#include "platform/sjis.h"

namespace plat {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 150;  // the least: a longer text makes the box taller
constexpr float kFontSize = 16.0f;
constexpr float kTextTop = 24, kTextSide = 20, kButtonsHeight = 46, kTextGap = 12;

// The box's key for an SDL key, if it is one the box takes.
std::optional<BoxKey> KeyOf(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_TAB:
      return (k.mod & KMOD_SHIFT) ? BoxKey::kShiftTab : BoxKey::kTab;
    case SDLK_LEFT:
      return BoxKey::kLeft;
    case SDLK_RIGHT:
      return BoxKey::kRight;
    case SDLK_UP:
      return BoxKey::kUp;
    case SDLK_DOWN:
      return BoxKey::kDown;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return BoxKey::kReturn;
    case SDLK_SPACE:
      return BoxKey::kSpace;
    case SDLK_ESCAPE:
      return BoxKey::kEscape;
    default:
      return std::nullopt;
  }
}

// A key in the box: the answer when it answers the box, else 0.
int OnKey(const SDL_Event& e, MessageBoxFocus& focus) {
  const std::optional<BoxKey> key = KeyOf(e.key.keysym);
  if (!key) return 0;
  if (e.type == SDL_KEYUP) return focus.KeyUp(*key);
  focus.KeyDown(*key);
  return 0;
}

// One box: its Dear ImGui context in its window, for as long as it is shown.
class Box {
 public:
  // sjisTitle: the caption in Shift-JIS; text: what it says (UTF-8), which the box is made tall
  // enough to show whole; parent: the window the box belongs to, or null; keep: the window is
  // hidden afterwards, not destroyed.
  Box(const std::string& sjisTitle, const std::string& text, SDL_Window* parent,
      BoxSurroundings& surroundings, BoxWindow& shown, bool keep)
      : m_previous(ImGui::GetCurrentContext()),
        m_parent(parent),
        m_surroundings(surroundings),
        m_shown(shown),
        m_keep(keep) {
    if (!m_shown.Make()) return;
    m_window = m_shown.window;
    m_renderer = m_shown.renderer;
    SDL_SetWindowTitle(m_window, sjis::ToUtf8(sjisTitle).c_str());
    // After the renderer, which may make the window anew, and before the window shows, when the
    // window manager reads them.
    SetIcccmTitle(m_window, sjisTitle);
    if (m_parent) SDL_SetWindowModalFor(m_window, m_parent);
    SetBoxHints(m_window, m_parent != nullptr);
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::StyleColorsLight();
    LoadJapaneseFont(kFontSize);
    FitHeight(text);
    ImGui_ImplSDLRenderer_Init(m_renderer);
    SDL_ShowWindow(m_window);
  }
  ~Box() {
    if (m_context) {
      ImGui::SetCurrentContext(m_context);
      ImGui_ImplSDLRenderer_Shutdown();
      ImGui::DestroyContext(m_context);
    }
    ImGui::SetCurrentContext(m_previous);
    if (!m_keep) {
      m_shown.Destroy();
    } else if (m_window) {
      SDL_HideWindow(m_window);
    }
  }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  bool Ready() const { return m_context != nullptr; }

  // Waits for the answer.
  int Run(const std::string& text, MessageBoxFocus& focus) {
    const u32 id = SDL_GetWindowID(m_window);
    ImGuiIO& io = ImGui::GetIO();
    int answer = 0;
    while (!answer) {
      SDL_Event e;
      SDL_WaitEventTimeout(nullptr, 50);
      // An end signal closes the box as its close box would; the program then ends.
      if (EndRequested()) answer = focus.EscapeAnswer();
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
          EndSessionIfConnectionLost();
          answer = focus.EscapeAnswer();
        }
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
            e.window.event == SDL_WINDOWEVENT_CLOSE) {
          answer = focus.EscapeAnswer();
        }
        Around(e);
        if (e.type == SDL_MOUSEMOTION && e.motion.windowID == id) {
          io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        }
        if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
            e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT) {
          io.MousePos = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          io.MouseDown[0] = e.type == SDL_MOUSEBUTTONDOWN;
          break;  // a press and its release must reach the box in frames of their own
        }
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.windowID == id && !answer) {
          answer = OnKey(e, focus);
        }
      }
      if (!answer) answer = Draw(text, focus);
    }
    return answer;
  }

 private:
  // What goes on around the box. Window managers minimise and restore a box with its parent;
  // where one lets the box go alone, the parent restored restores it, and the parent turned to
  // (clicked, typed at, given the focus, or closed: the question comes first) brings it forward.
  // The other windows' events keep their state and picture.
  void Around(const SDL_Event& e) {
    const u32 parent = m_parent ? SDL_GetWindowID(m_parent) : 0;
    if (e.type == SDL_WINDOWEVENT && e.window.windowID != SDL_GetWindowID(m_window)) {
      if (e.window.event != SDL_WINDOWEVENT_CLOSE) {
        m_surroundings.OtherWindowEvent(e);
        ImGui::SetCurrentContext(m_context);
      }
      if (parent && e.window.windowID == parent) {
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) SDL_RestoreWindow(m_window);
        if (e.window.event == SDL_WINDOWEVENT_CLOSE ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          BringForward();
        }
      }
    }
    if ((e.type == SDL_MOUSEBUTTONDOWN && parent && e.button.windowID == parent) ||
        (e.type == SDL_KEYDOWN && parent && e.key.windowID == parent)) {
      BringForward();
    }
  }

  // The height that shows the whole text above the buttons, up to the screen's; the box is
  // centred again.
  void FitHeight(const std::string& text) {
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    fonts.Build();
    const float textHeight =
        fonts.Fonts[0]->CalcTextSizeA(kFontSize, FLT_MAX, kWidth - 2 * kTextSide, text.c_str()).y;
    m_height =
        std::max(kHeight, static_cast<int>(kTextTop + textHeight + kTextGap + kButtonsHeight));
    SDL_DisplayMode screen;
    if (SDL_GetDesktopDisplayMode(0, &screen) == 0) m_height = std::min(m_height, screen.h);
    // A window kept from an earlier box may have that box's height.
    int height = 0;
    SDL_GetWindowSize(m_window, nullptr, &height);
    if (height == m_height) return;
    SDL_SetWindowSize(m_window, kWidth, m_height);
    SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }

  void BringForward() {
    SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
    GiveInputFocus(m_window);  // the keys reach the box at once, whatever the window manager
  }

  // One picture of the box; the answer of a button pressed in it, else 0.
  int Draw(const std::string& text, const MessageBoxFocus& focus) {
    ImGuiIO& io = ImGui::GetIO();
    const float height = static_cast<float>(m_height);
    io.DisplaySize = ImVec2(kWidth, height);
    io.DeltaTime = 0.05f;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, height));
    ImGui::Begin(
        "##box", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetCursorPos(ImVec2(kTextSide, kTextTop));
    ImGui::PushTextWrapPos(kWidth - kTextSide);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    const std::vector<BoxButton>& buttons = focus.Buttons();
    const float width = 96, gap = 10;
    float x = kWidth - 20 - buttons.size() * width - (buttons.size() - 1) * gap;
    int answer = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      ImGui::SetCursorPos(ImVec2(x, height - kButtonsHeight));
      if (ImGui::Button(buttons[i].label, ImVec2(width, 28))) answer = buttons[i].answer;
      if (i == focus.Focus()) DrawFocusFrame();
      x += width + gap;
    }
    ImGui::End();
    ImGui::Render();
    SDL_SetRenderDrawColor(m_renderer, 240, 240, 240, 255);
    SDL_RenderClear(m_renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(m_renderer);
    return answer;
  }

  // The focused button's frame: a heavier rim in the colour of the keyboard's focus, so the
  // player sees which button Enter presses.
  static void DrawFocusFrame() {
    const ImVec2 pad(3, 3);
    ImGui::GetWindowDrawList()->AddRect(
        ImVec2(ImGui::GetItemRectMin().x - pad.x, ImGui::GetItemRectMin().y - pad.y),
        ImVec2(ImGui::GetItemRectMax().x + pad.x, ImGui::GetItemRectMax().y + pad.y),
        ImGui::GetColorU32(ImGuiCol_NavHighlight), 3.0f, 0, 2.0f);
  }

  ImGuiContext* m_previous;
  SDL_Window* m_parent;
  BoxSurroundings& m_surroundings;
  BoxWindow& m_shown;
  bool m_keep;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  ImGuiContext* m_context = nullptr;
  int m_height = kHeight;
};

}  // namespace

bool BoxWindow::Make() {
  if (!window) {
    window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                              SDL_WINDOW_HIDDEN);
  }
  if (window && !renderer) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer != nullptr;
}

void BoxWindow::Destroy() {
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  *this = {};
}

int SdlDialogs::MessageBox(void* owner, const char* text, const char* caption, u32 type) {
  const std::string body = sjis::ToUtf8(text ? text : "");
  int answer = 0;
  m_Surroundings.Opening();
  SDL_Window* parent = m_Surroundings.ParentOf(owner);
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool keep = driver && SDL_strcmp(driver, "wayland") == 0;
  BoxWindow own;
  {
    Box box(ShownCaption(caption), body, parent, m_Surroundings, keep ? m_kept : own, keep);
    if (!box.Ready()) {
      // No window for the box: the message still reaches the player's terminal.
      std::fprintf(stderr, "%s\n", sjis::EscapeControls(body).c_str());
      return DefaultAnswer(type);
    }
    MessageBoxFocus focus(type);
    answer = box.Run(body, focus);
  }
  if (parent) {
    SDL_RaiseWindow(parent);
    SDL_SetWindowInputFocus(parent);  // where no window manager gives it back
  }
  return answer;
}

}  // namespace plat
