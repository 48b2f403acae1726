#include "platform/backend/sdl/sdl_dialog_host.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/sdl/folder_browser.h"
#include "platform/backend/sdl/sdl_calls.h"
#include "platform/backend/sdl/sdl_menu_bar.h"
#include "platform/backend/sdl/sdl_wayland.h"
#include "platform/backend/sdl/sdl_x11.h"
#include "platform/end_signals.h"
#include "platform/sjis.h"

namespace plat {

namespace {

constexpr float kFontSize = 15.0f;
// Pixels per dialog unit, for a dialog font of about 16 pixels.
constexpr i32 kUnit = 2;
constexpr i32 kMargin = 12;
constexpr u32 kBusyFrameMs = 33;

}  // namespace

std::unique_ptr<SdlDialogHost> SdlDialogHost::Open(std::string& why) {
  why = "";
  if (!LoadSdl(&why)) return nullptr;
  std::unique_ptr<SdlDialogHost> host = OpenOnDisplay();
  if (!host) why = SDL_GetError();
  return host;
}

std::unique_ptr<SdlDialogHost> SdlDialogHost::OpenOnDisplay() {
  // A signal reaches the program's own handling, not a queue of events it may not read.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  // Without a display SDL falls back to drawing off screen, where nobody could ever answer.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!SDL_getenv("SDL_VIDEODRIVER") && driver &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("no display: only the %s video driver", driver);
    return nullptr;
  }
  EndSessionOnLostConnection();
  WatchWaylandConnection();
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
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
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
    if (e.type == SDL_QUIT) {
      EndSessionIfConnectionLost();
      return true;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
        e.window.event == SDL_WINDOWEVENT_CLOSE) {
      return true;
    }
    if (e.type == SDL_MOUSEMOTION && e.motion.windowID == id) {
      io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    }
    if (e.type == SDL_MOUSEWHEEL && e.wheel.windowID == id) io.MouseWheel += e.wheel.y;
    // What a number field needs of the keyboard.
    if (e.type == SDL_TEXTINPUT && e.text.windowID == id) io.AddInputCharactersUTF8(e.text.text);
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.windowID == id &&
        e.key.keysym.scancode < SDL_NUM_SCANCODES) {
      io.KeysDown[e.key.keysym.scancode] = e.type == SDL_KEYDOWN;
      // The modifiers as they were at this key, not as they are once the queue is read.
      io.KeyCtrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      io.KeyShift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      io.KeyAlt = (e.key.keysym.mod & KMOD_ALT) != 0;
      io.KeySuper = (e.key.keysym.mod & KMOD_GUI) != 0;
      break;  // as a click: keys typed quickly reach the dialog a press and a release a frame
    }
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
  SetIcccmTitle(m_window, sjis::FromUtf8(caption));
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
  Present();
}

void SdlDialogHost::Present() {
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

std::optional<DialogEvent> SdlDialogHost::DrawDialog(DialogWindow& dialog,
                                                     std::span<DialogWindow* const> dialogs) {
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
  std::optional<DialogEvent> event =
      DrawControls(dialog, dialogs, column, static_cast<float>(width) - column - kMargin);
  EndFrame();
  return event;
}

std::optional<DialogEvent> SdlDialogHost::DrawControls(DialogWindow& dialog,
                                                       std::span<DialogWindow* const> dialogs,
                                                       float column, float columnWidth) {
  std::optional<DialogEvent> event;
  const auto children = [&] {
    for (DialogWindow* child : dialogs) {
      if (!child || !child->shown || child->parent != dialog.id) continue;
      ImGui::Separator();
      if (auto e = DrawControls(*child, dialogs, column + kMargin, columnWidth - kMargin)) {
        event = e;
      }
      ImGui::Separator();
    }
  };
  bool childrenDrawn = false;
  for (DialogControl& c : dialog.controls) {
    if (!c.visible || (c.kind == ControlKind::kPicture && dialog.parent == 0)) continue;
    ImGui::SetCursorPosX(column);
    ImGui::PushID(static_cast<int>(c.id * 64 + (&c - dialog.controls.data())));
    DialogEvent::Kind kind = DialogEvent::Kind::kCommand;
    if (DrawControl(dialog, c, column, columnWidth, &kind)) {
      event = DialogEvent{kind, dialog.id, c.id};
    }
    if (!c.toolTip.empty() && ImGui::IsItemHovered()) {
      ImGui::SetTooltip("%s", sjis::ToUtf8(c.toolTip).c_str());
    }
    ImGui::PopID();
    // A tab control shows its page right below the tabs.
    if (c.kind == ControlKind::kTabs) {
      children();
      childrenDrawn = true;
    }
  }
  if (!childrenDrawn) children();
  return event;
}

bool SdlDialogHost::DrawControl(DialogWindow& dialog, DialogControl& c, float column,
                                float columnWidth, DialogEvent::Kind* kind) {
  const std::string text = sjis::ToUtf8(c.text);
  switch (c.kind) {
    case ControlKind::kText:
      ImGui::PushTextWrapPos(column + columnWidth);
      ImGui::TextUnformatted(text.empty() ? " " : text.c_str());
      ImGui::PopTextWrapPos();
      return false;
    case ControlKind::kButton:
      return ImGui::Button(text.c_str(), ImVec2(columnWidth, 0));
    case ControlKind::kCheckBox:
      return ImGui::Checkbox(text.c_str(), &c.checked);
    case ControlKind::kProgress:
      ImGui::ProgressBar(static_cast<float>(c.position) / 100.0f, ImVec2(columnWidth, 0), "");
      return false;
    case ControlKind::kPicture:  // a child dialog's picture, in its place
      DrawPicture(dialog.picture, c.width, c.height);
      return false;
    case ControlKind::kTabs: {
      bool changed = false;
      for (std::size_t i = 0; i < c.items.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const bool chosen = c.selected == static_cast<i32>(i);
        if (ImGui::RadioButton(sjis::ToUtf8(c.items[i]).c_str(), chosen) && !chosen) {
          c.selected = static_cast<i32>(i);
          changed = true;
        }
      }
      *kind = DialogEvent::Kind::kNotify;
      return changed;
    }
    case ControlKind::kList: {
      bool changed = false;
      if (!text.empty()) ImGui::TextUnformatted(text.c_str());
      ImGui::SetCursorPosX(column);
      if (ImGui::BeginListBox("##list", ImVec2(columnWidth, 120))) {
        for (std::size_t i = 0; i < c.items.size(); ++i) {
          const bool chosen = c.selected == static_cast<i32>(i);
          if (ImGui::Selectable(sjis::ToUtf8(c.items[i]).c_str(), chosen) && !chosen) {
            c.selected = static_cast<i32>(i);
            changed = true;
          }
        }
        ImGui::EndListBox();
      }
      return changed;
    }
    case ControlKind::kTrackBar:
      ImGui::SetNextItemWidth(columnWidth * 0.6f);
      *kind = DialogEvent::Kind::kScroll;
      return ImGui::SliderInt(text.c_str(), &c.position, 0, c.rangeMax, "%d",
                              ImGuiSliderFlags_AlwaysClamp);
    case ControlKind::kNumber: {
      char digits[16] = {};
      c.text.copy(digits, sizeof digits - 1);
      ImGui::SetNextItemWidth(80);
      if (!ImGui::InputText("##number", digits, sizeof digits, ImGuiInputTextFlags_CharsDecimal)) {
        return false;
      }
      c.text = digits;
      return true;
    }
  }
  return false;
}

std::optional<DialogEvent> SdlDialogHost::PeekEvent(std::span<DialogWindow* const> dialogs,
                                                    bool busy) {
  // While copying, the dialog is drawn some thirty times a second, not once a block.
  if (busy && SDL_GetTicks() - m_lastDraw < kBusyFrameMs) return {};
  const bool close = TakeInput();
  for (DialogWindow* d : dialogs) {
    if (!d || !d->shown || d->parent != 0) continue;
    if (close) return DialogEvent{DialogEvent::Kind::kClose, d->id, 0};
    return DrawDialog(*d, dialogs);
  }
  return {};
}

bool SdlDialogHost::WaitEvent(std::span<DialogWindow* const>) {
  SDL_WaitEventTimeout(nullptr, 50);
  return true;
}

void SdlDialogHost::Dismiss() { SDL_HideWindow(m_window); }

namespace {

bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); }

// The keys of the list, while the path field is not being typed into: arrows select, Enter
// opens the selection, Backspace goes up.
void ListKeys(FolderBrowser& browser) {
  if (KeyPressed(ImGuiKey_DownArrow)) browser.MoveSelection(1);
  if (KeyPressed(ImGuiKey_UpArrow)) browser.MoveSelection(-1);
  if (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter)) browser.OpenSelection();
  if (KeyPressed(ImGuiKey_Backspace)) browser.Up();
}

// The list of folders: a click selects, a double click opens.
void FolderList(FolderBrowser& browser) {
  ImGui::BeginChild("folders", ImVec2(0, 280), true);
  if (browser.TakeNewFolder()) ImGui::SetScrollY(0);
  std::optional<int> open;
  for (int i = 0; i < static_cast<int>(browser.Folders().size()); ++i) {
    const bool selected = browser.Selected() == i;
    if (ImGui::Selectable(browser.Folders()[i].c_str(), selected,
                          ImGuiSelectableFlags_AllowDoubleClick)) {
      browser.Select(i);
      if (ImGui::IsMouseDoubleClicked(0)) open = i;
    }
    if (selected && !ImGui::IsItemVisible()) ImGui::SetScrollHereY();
  }
  ImGui::EndChild();
  if (open) browser.OpenSelection();
}

const char* ClipboardText(void*) {
  static std::string held;
  char* text = SDL_GetClipboardText();
  held = text ? text : "";
  SDL_free(text);
  return held.c_str();
}

void SetClipboardText(void*, const char* text) { SDL_SetClipboardText(text); }

// The keys a text field edits with beyond the arrows, Home and End: select all, copy, cut, paste
// (also Shift+Insert), undo and redo, with the desktop's clipboard. Mapped while the folder
// browser, the one dialog with a field of free text, is open.
class TextEditingKeys {
 public:
  TextEditingKeys() : m_saved(MappedNow()) {
    ImGuiIO& io = ImGui::GetIO();
    for (const auto& [key, scancode] : kKeys) io.KeyMap[key] = scancode;
    io.GetClipboardTextFn = ClipboardText;
    io.SetClipboardTextFn = SetClipboardText;
  }
  ~TextEditingKeys() {
    ImGuiIO& io = ImGui::GetIO();
    for (std::size_t i = 0; i < kKeys.size(); ++i) io.KeyMap[kKeys[i].first] = m_saved[i];
  }
  TextEditingKeys(const TextEditingKeys&) = delete;
  TextEditingKeys& operator=(const TextEditingKeys&) = delete;

 private:
  static constexpr std::array<std::pair<ImGuiKey, int>, 7> kKeys = {{
      {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
      {ImGuiKey_A, SDL_SCANCODE_A},
      {ImGuiKey_C, SDL_SCANCODE_C},
      {ImGuiKey_V, SDL_SCANCODE_V},
      {ImGuiKey_X, SDL_SCANCODE_X},
      {ImGuiKey_Y, SDL_SCANCODE_Y},
      {ImGuiKey_Z, SDL_SCANCODE_Z},
  }};
  static std::array<int, kKeys.size()> MappedNow() {
    std::array<int, kKeys.size()> keys = {};
    for (std::size_t i = 0; i < kKeys.size(); ++i) keys[i] = ImGui::GetIO().KeyMap[kKeys[i].first];
    return keys;
  }
  std::array<int, kKeys.size()> m_saved;
};

// The browser's path field. Its cursor, selection and undo belong to the text they were made in:
// ImGui keeps them for a field it meets again, whatever text that field holds by then. Another
// path put there from outside (the list, Enter, Backspace) is edited afresh, under an ID of its
// own, and Tab into it puts the cursor at its end, to type on from there.
class PathField {
 public:
  // Shows the field for the browser's path, taking the keyboard when focus; true at Enter.
  bool Show(FolderBrowser& browser, bool focus) {
    if (browser.Field() != m_text) {
      m_text = browser.Field();
      ++m_id;
      m_fresh = true;
    }
    if (focus) ImGui::SetKeyboardFocusHere();
    // The focus asked for takes the field in the next frame; the cursor goes to the end then.
    m_toEnd = (m_toEnd || focus) && m_fresh;
    char field[4096] = {};
    m_text.copy(field, sizeof(field) - 1);
    ImGui::SetNextItemWidth(-1);
    ImGui::PushID(m_id);
    const bool entered = ImGui::InputText(
        "##path", field, sizeof(field),
        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackAlways, ToEnd, this);
    ImGui::PopID();
    if (ImGui::IsItemActive()) m_fresh = false;
    if (!focus) m_toEnd = false;
    m_text = field;
    browser.Field() = m_text;
    return entered;
  }

 private:
  static int ToEnd(ImGuiInputTextCallbackData* data) {
    PathField& field = *static_cast<PathField*>(data->UserData);
    if (std::exchange(field.m_toEnd, false)) {
      data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    }
    return 0;
  }

  std::string m_text;
  int m_id = 0;
  bool m_fresh = true;  // not had the keyboard since it came
  bool m_toEnd = false;
};

}  // namespace

std::optional<std::string> SdlDialogHost::BrowseForFolder(const std::string& title,
                                                          const std::string& start) {
  FolderBrowser browser(start);
  const TextEditingKeys editing;
  const std::string caption = sjis::ToUtf8(title);
  PathField path;
  bool typing = false;  // the field has the keyboard
  for (;;) {
    if (TakeInput() || EndRequested()) return {};
    BeginFrame(480, 420, caption);
    ImGui::TextWrapped("%s", caption.c_str());
    // The path field: Enter opens the folder typed when it exists. Tab goes between the field
    // and the list, as between a dialog's controls.
    const bool tab = ImGui::IsKeyPressed(SDL_SCANCODE_TAB, false);
    const bool entered = path.Show(browser, tab && !typing);
    const bool left = tab && typing;
    if (left) ImGui::SetWindowFocus(nullptr);
    typing = !left && (entered || ImGui::IsItemActive());
    if (entered) browser.OpenField();
    FolderList(browser);
    if (!typing) ListKeys(browser);
    std::optional<std::optional<std::string>> answer;
    if (ImGui::Button("OK", ImVec2(96, 0))) answer = browser.Chosen();
    ImGui::SameLine();
    if (ImGui::Button("キャンセル", ImVec2(96, 0))) answer = std::optional<std::string>();
    EndFrame();
    if (answer) return *answer;
    SDL_WaitEventTimeout(nullptr, 50);
  }
}

SDL_Window* SdlDialogHost::ParentOf(void*) {
  return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) ? m_window : nullptr;
}

// Uncovered while a box is open, the dialog shows again as it was.
void SdlDialogHost::OtherWindowEvent(const SDL_Event& e) {
  if (e.window.windowID != SDL_GetWindowID(m_window) || e.window.event != SDL_WINDOWEVENT_EXPOSED) {
    return;
  }
  ImGui::SetCurrentContext(m_context);
  if (ImGui::GetDrawData()) Present();
}

int SdlDialogHost::MessageBox(void* owner, const char* text, const char* caption, u32 type) {
  return m_boxes.MessageBox(owner, text, caption, type);
}

}  // namespace plat
