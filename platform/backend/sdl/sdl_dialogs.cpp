#include "platform/backend/sdl/sdl_dialogs.h"

#include <imgui.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_calls.h"
#include "platform/backend/sdl/sdl_menu_bar.h"
#include "platform/backend/sdl/sdl_x11.h"
#include "platform/end_signals.h"
#include "platform/sjis.h"

namespace plat {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 150;
constexpr float kFontSize = 16.0f;

struct Button {
  const char* label;
  int answer;
};

std::vector<Button> ButtonsOf(u32 type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{"OK", IDOK}, {"キャンセル", IDCANCEL}};
    case MB_YESNO:
      return {{"はい", IDYES}, {"いいえ", IDNO}};
    case MB_YESNOCANCEL:
      return {{"はい", IDYES}, {"いいえ", IDNO}, {"キャンセル", IDCANCEL}};
    default:
      return {{"OK", IDOK}};
  }
}

// The answer of Esc and of the close box.
int EscapeAnswer(const std::vector<Button>& buttons) {
  for (const Button& b : buttons) {
    if (b.answer == IDCANCEL) return IDCANCEL;
  }
  return buttons.size() > 1 ? IDNO : IDOK;
}

// One box: its window, renderer and Dear ImGui context, for as long as it is shown.
class Box {
 public:
  // sjisTitle: the caption in Shift-JIS.
  explicit Box(const std::string& sjisTitle) : m_previous(ImGui::GetCurrentContext()) {
    m_window = SDL_CreateWindow(sjis::ToUtf8(sjisTitle).c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_ALWAYS_ON_TOP);
    if (!m_window) return;
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) return;
    // After the renderer, which may make the window anew.
    SetIcccmTitle(m_window, sjisTitle);
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::StyleColorsLight();
    LoadJapaneseFont(kFontSize);
    ImGui_ImplSDLRenderer_Init(m_renderer);
  }
  ~Box() {
    if (m_context) {
      ImGui::SetCurrentContext(m_context);
      ImGui_ImplSDLRenderer_Shutdown();
      ImGui::DestroyContext(m_context);
    }
    ImGui::SetCurrentContext(m_previous);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
  }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  bool Ready() const { return m_context != nullptr; }

  // Waits for the answer.
  int Run(const std::string& text, const std::vector<Button>& buttons) {
    const u32 id = SDL_GetWindowID(m_window);
    ImGuiIO& io = ImGui::GetIO();
    int answer = 0;
    while (!answer) {
      SDL_Event e;
      SDL_WaitEventTimeout(nullptr, 50);
      // An end signal closes the box as its close box would; the program then ends.
      if (EndRequested()) answer = EscapeAnswer(buttons);
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) answer = EscapeAnswer(buttons);
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
            e.window.event == SDL_WINDOWEVENT_CLOSE) {
          answer = EscapeAnswer(buttons);
        }
        if (e.type == SDL_MOUSEMOTION && e.motion.windowID == id) {
          io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        }
        if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
            e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT) {
          io.MousePos = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          io.MouseDown[0] = e.type == SDL_MOUSEBUTTONDOWN;
          break;  // a press and its release must reach the box in frames of their own
        }
        if (e.type == SDL_KEYUP && e.key.windowID == id) {
          if (e.key.keysym.sym == SDLK_RETURN) answer = buttons.front().answer;
          if (e.key.keysym.sym == SDLK_ESCAPE) answer = EscapeAnswer(buttons);
        }
      }
      if (!answer) answer = Draw(text, buttons);
    }
    return answer;
  }

 private:
  // One picture of the box; the answer of a button pressed in it, else 0.
  int Draw(const std::string& text, const std::vector<Button>& buttons) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 0.05f;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    ImGui::Begin(
        "##box", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetCursorPos(ImVec2(20, 24));
    ImGui::PushTextWrapPos(kWidth - 20);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    const float width = 96, gap = 10;
    float x = kWidth - 20 - buttons.size() * width - (buttons.size() - 1) * gap;
    int answer = 0;
    for (const Button& b : buttons) {
      ImGui::SetCursorPos(ImVec2(x, kHeight - 46));
      if (ImGui::Button(b.label, ImVec2(width, 28))) answer = b.answer;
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

  ImGuiContext* m_previous;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  ImGuiContext* m_context = nullptr;
};

}  // namespace

int SdlDialogs::MessageBox(void* owner, const char* text, const char* caption, u32 type) {
  const std::string body = sjis::ToUtf8(text ? text : "");
  int answer = 0;
  m_Opening();
  {
    Box box(ShownCaption(caption));
    if (!box.Ready()) {
      // No window for the box: the message still reaches the player's terminal.
      std::fprintf(stderr, "%s\n", sjis::EscapeControls(body).c_str());
      return DefaultAnswer(type);
    }
    answer = box.Run(body, ButtonsOf(type));
  }
  m_Closed(owner);
  return answer;
}

}  // namespace plat
