/*
 * Runs the game from a script of timed actions and stands in for the window system and the
 * dialogs. ReadHeadlessScript checks each line when it is read, so that Act can convert the words
 * without checking again. PumpEvents runs the actions that are due by the driver's clock; those on
 * the window become input events, while answers to message boxes wait in a queue until MessageBox
 * takes them. Page texts, boxes, window states and pictures are reported on the standard output.
 */
#include "application/main/headless_driver.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/dialog.h"
#include "platform/end_signals.h"
#include "platform/png_file.h"
#include "platform/script_lines.h"
#include "platform/sjis.h"
#include "platform/window.h"

namespace {

// Shared by the check and by Act, whose at() relies on the check having found the name. Names
// match exactly: "f1" is refused.
const std::map<std::string, u32>& KeyNames() {
  static const std::map<std::string, u32> keys = {
      {"F1", VK_F1},         {"F2", VK_F2},       {"F3", VK_F3},         {"F4", VK_F4},
      {"F5", VK_F5},         {"F6", VK_F6},       {"F7", VK_F7},         {"F8", VK_F8},
      {"F9", VK_F9},         {"F10", VK_F10},     {"F11", VK_F11},       {"F12", VK_F12},
      {"RETURN", VK_RETURN}, {"SPACE", VK_SPACE}, {"ESCAPE", VK_ESCAPE}, {"UP", VK_UP},
      {"DOWN", VK_DOWN},     {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT},     {"CTRL", VK_CONTROL},
      {"SHIFT", VK_SHIFT}};
  return keys;
}

// The number of arguments each action takes.
const std::map<std::string, std::size_t>& Verbs() {
  // A verb missing here is refused when the script is read. A new one needs its entry, a check in
  // ValidArgs if its words can be wrong, and a branch in Act.
  static const std::map<std::string, std::size_t> verbs = {
      {"click", 2},   {"rclick", 2}, {"wheel", 3},   {"key", 1},  {"altenter", 0}, {"command", 1},
      {"close", 0},   {"answer", 1}, {"shot", 1},    {"end", 0},  {"dialog", 3},   {"signal", 1},
      {"restore", 0}, {"window", 0}, {"boxkeys", 1}, {"hold", 1}, {"release", 1}};
  return verbs;
}

bool IsNumber(const std::string& s) {
  // At most nine digits, so the largest value is 999999999, which fits an i32: the later stoi and
  // stoul cannot overflow.
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() < 10;
}

// The words of a dialog action as one line.
std::string DialogLine(const HeadlessAction& a) {
  std::string line;
  for (const std::string& w : a.args) line += w + ' ';
  return line;
}

// Indexes the words without looking at their number, so the count has to be checked first.
bool ValidArgs(const HeadlessAction& a) {
  if (a.verb == "dialog") {
    plat::ScriptedAction action;
    return plat::ParseDialogAction(DialogLine(a), action);
  }
  if (a.verb == "click" || a.verb == "rclick") return IsNumber(a.args[0]) && IsNumber(a.args[1]);
  if (a.verb == "wheel") {
    const std::string& n = a.args[0];
    // Only the wheel amount may be negative: "-120" is tested as "120", and a lone "-" leaves an
    // empty string, which is no number.
    return IsNumber(n[0] == '-' ? n.substr(1) : n) && IsNumber(a.args[1]) && IsNumber(a.args[2]);
  }
  if (a.verb == "key" || a.verb == "hold" || a.verb == "release") {
    return KeyNames().count(a.args[0]) != 0;
  }
  if (a.verb == "command") return IsNumber(a.args[0]);
  if (a.verb == "answer") return a.args[0] == "ok" || a.args[0] == "cancel";
  if (a.verb == "boxkeys") {
    return std::all_of(a.args.begin(), a.args.end(),
                       [](const std::string& k) { return plat::BoxKeyNamed(k).has_value(); });
  }
  if (a.verb == "signal") return a.args[0] == "TERM" || a.args[0] == "HUP" || a.args[0] == "INT";
  return true;
}

// FNV-1a over the picture's PNG file: one number that changes with any pixel.
u64 Checksum(const std::vector<u8>& bytes) {
  u64 h = 1469598103934665603ull;
  for (u8 b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

// A line is a time, a verb and the verb's words: "1500 click 400 300" gives at 1500, the verb
// click and two arguments. Actions are appended to what out already holds, and those accepted
// before a refused line stay in it.
bool ReadHeadlessScript(const std::string& path, std::vector<HeadlessAction>& out,
                        std::string& error) {
  return plat::ReadScriptLines(
      path, "not a valid action",
      [&](int, const std::string& line) {
        std::istringstream words(line);
        std::string at;
        HeadlessAction a;
        words >> at >> a.verb;
        for (std::string w; words >> w;) a.args.push_back(w);
        auto verb = Verbs().find(a.verb);
        // A dialog action has up to three words, the keys of a box one or more; every other verb
        // its own number.
        const bool count =
            verb != Verbs().end() && (a.verb == "dialog"    ? a.args.size() <= verb->second
                                      : a.verb == "boxkeys" ? a.args.size() >= verb->second
                                                            : verb->second == a.args.size());
        // The order matters: ValidArgs runs only once the verb is known and its word count is
        // right.
        if (!IsNumber(at) || !count || !ValidArgs(a)) {
          return false;
        }
        a.at = static_cast<u32>(std::stoul(at));
        out.push_back(std::move(a));
        return true;
      },
      error);
}

// Registers this object itself, so it has to stay in place while the game runs. The destructor
// sets the three registrations to null and does not bring back earlier ones, so only one driver
// should exist at a time.
HeadlessDriver::HeadlessDriver(std::vector<HeadlessAction> script,
                               std::function<std::string()> pageText)
    : m_ScopedClock(&m_Clock), m_Script(std::move(script)), m_PageText(std::move(pageText)) {
  plat::SetWindowBackend(this);
  plat::SetDialogService(this);
  plat::SetDialogHost(&m_DialogHost);
}

HeadlessDriver::~HeadlessDriver() {
  plat::SetDialogHost(nullptr);
  plat::SetDialogService(nullptr);
  plat::SetWindowBackend(nullptr);
}

bool HeadlessDriver::WindowCreated(HWND hwnd) {
  m_hWnd = hwnd;
  return true;
}

void HeadlessDriver::WindowDestroyed(HWND hwnd) {
  // Another window's end leaves the target alone. Once the target is gone, Act drops the actions
  // that need a window.
  if (hwnd == m_hWnd) m_hWnd = nullptr;
}

void HeadlessDriver::PumpEvents() {
  // A page is printed when it differs from the last one, before the actions due now can change it.
  // An empty page is remembered but not printed, so the same text shown again after it is printed
  // again.
  if (std::string page = m_PageText(); page != m_LastPage) {
    m_LastPage = page;
    if (!page.empty()) std::printf("text: %s\n", page.c_str());
  }
  // Actions run in script order, not sorted by time: with times 500 and 200, the second waits for
  // the first and runs right after it. The index moves on before Act starts, so a pump from inside
  // an action would go on with the next one.
  while (m_nNext < m_Script.size() && m_Script[m_nNext].at <= m_Clock.Now()) {
    Act(m_Script[m_nNext++]);
  }
  std::fflush(stdout);
}

// Answers, box keys, dialog actions and signals come before the window check because they work
// without a window.
void HeadlessDriver::Act(const HeadlessAction& a) {
  if (a.verb == "answer") {
    // Queued for a later box, so the script has to give the answer before the action that opens
    // the box.
    m_Answers.push_back({a.args[0] == "ok" ? IDOK : IDCANCEL});
    return;
  }
  if (a.verb == "boxkeys") {
    plat::ScriptedBoxAnswer keys;
    for (const std::string& k : a.args) keys.keys.push_back(*plat::BoxKeyNamed(k));
    m_Answers.push_back(std::move(keys));
    return;
  }
  if (a.verb == "dialog") {
    plat::ScriptedAction action;
    // The result is not looked at: the same line was parsed when the script was read.
    plat::ParseDialogAction(DialogLine(a), action);
    m_DialogHost.Queue(std::move(action));
    return;
  }
  if (a.verb == "signal") {
    plat::SendEndSignal(a.args[0].c_str());
    return;
  }
  if (!m_hWnd) return;
  if (a.verb == "click" || a.verb == "rclick") {
    const i32 x = std::stoi(a.args[0]), y = std::stoi(a.args[1]);
    const int button = a.verb == "click" ? 0 : 1;
    const plat::WindowView v = plat::ViewOf(m_hWnd);
    // Script positions count from the client area's corner. With that corner at 3,45 a click at
    // 400,300 is sent as 403,345. The pointer moves there before the button goes down.
    plat::InputMouseMove(m_hWnd, v.clientX + x, v.clientY + y);
    plat::InputMouseButton(m_hWnd, button, true, v.clientX + x, v.clientY + y);
    plat::InputMouseButton(m_hWnd, button, false, v.clientX + x, v.clientY + y);
  } else if (a.verb == "wheel") {
    const i32 x = std::stoi(a.args[1]), y = std::stoi(a.args[2]);
    const plat::WindowView v = plat::ViewOf(m_hWnd);
    plat::InputMouseMove(m_hWnd, v.clientX + x, v.clientY + y);
    plat::InputWheel(m_hWnd, std::stoi(a.args[0]), v.clientX + x, v.clientY + y);
  } else if (a.verb == "key") {
    const u32 vk = KeyNames().at(a.args[0]);
    plat::InputKey(m_hWnd, vk, true, false);
    // Down and up follow each other within one action; a key that must stay down over several
    // pumps needs hold and, later, release.
    plat::InputKey(m_hWnd, vk, false, false);
  } else if (a.verb == "hold" || a.verb == "release") {
    plat::InputKey(m_hWnd, KeyNames().at(a.args[0]), a.verb == "hold", false);
  } else if (a.verb == "altenter") {
    plat::InputKey(m_hWnd, VK_RETURN, true, true);
    plat::InputKey(m_hWnd, VK_RETURN, false, true);
  } else if (a.verb == "command") {
    plat::InputCommand(m_hWnd, static_cast<u32>(std::stoul(a.args[0])));
  } else if (a.verb == "close") {
    plat::InputClose(m_hWnd);
  } else if (a.verb == "shot") {
    Shot(a.args[0]);
  } else if (a.verb == "end") {
    // Destroys the window directly, whereas close sends a close request that the game can answer
    // with a question.
    DestroyWindow(m_hWnd);
  } else if (a.verb == "restore") {
    plat::InputMinimized(m_hWnd, false);
  } else if (a.verb == "window") {
    PrintWindow();
  }
}

void HeadlessDriver::PrintWindow() {
  RECT r;
  GetWindowRect(m_hWnd, &r);
  const plat::WindowView v = plat::ViewOf(m_hWnd);
  std::printf("window %u %d %d %d %d view %dx%d client %d,%d %s%s\n", m_Clock.Now(), r.left, r.top,
              r.right, r.bottom, v.width, v.height, v.clientX, v.clientY,
              v.fullScreen ? "full" : "windowed", IsIconic(m_hWnd) ? " minimized" : "");
}

void HeadlessDriver::Shot(const std::string& file) {
  const std::vector<u8> png = plat::EncodePng(plat::WindowPicture(m_hWnd));
  // A file that cannot be opened or is written short gives a message on the error output, and the
  // run goes on. The checksum comes from the bytes in memory, so the shot line is printed even
  // then.
  std::FILE* f = std::fopen(file.c_str(), "wbe");
  const bool written = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
  if (f) std::fclose(f);
  if (!written) std::fprintf(stderr, "%s: cannot be written\n", file.c_str());
  std::printf("shot %u %s %016llx\n", m_Clock.Now(), file.c_str(),
              static_cast<unsigned long long>(Checksum(png)));
}

// Never waits: the text is printed and the answer returned at once. Each box uses up one queued
// answer, resolved against the box's type; with none queued, the type's default answer is given.
int HeadlessDriver::MessageBox(void*, const char* text, const char* caption, u32 type) {
  std::printf("caption: %s\n", sjis::ToTerminal(plat::ShownCaption(caption)).c_str());
  std::printf("box: %s\n", sjis::ToTerminal(text).c_str());
  std::fflush(stdout);
  if (m_Answers.empty()) return plat::DefaultAnswer(type);
  const int answer = m_Answers.front().For(type);
  m_Answers.pop_front();
  return answer;
}
