#pragma once
// A player clicking through the sample scenario, headless: the pages the game waited on, and the
// clicks that move it on (the choice box's row under the first choice, or a chosen row of the
// last choice between the endings, the mini-game's end button, elsewhere a point in the map's
// north and in the first place panel).
#include <algorithm>
#include <string>
#include <vector>

#include "adv/text/message_text.h"
#include "tests/application/screen_steps.h"

namespace apptest {

// The pages the game waited on, each once, in the order they came.
struct PageLog {
  std::vector<std::string> pages;

  void Look(CGameMain& game) {
    if (!game.GetScriptWait() || game.GetRevealState() >= 0) return;
    const GameState& s = game.GetState();
    if (s.currentWindow < 0 || s.currentWindow >= kWindowCount) return;
    const std::string page = PageText(s.windows[s.currentWindow]);
    if (!page.empty() && (pages.empty() || pages.back() != page)) pages.push_back(page);
  }
  // Whether `expected` came in this order, others between them allowed.
  bool Saw(const std::vector<std::string>& expected) const {
    auto at = pages.begin();
    for (const std::string& page : expected) {
      at = std::find(at, pages.end(), page);
      if (at == pages.end()) return false;
    }
    return true;
  }
  // The pages one a line, in UTF-8, for a failure's message.
  std::string Listed() const {
    std::string out;
    for (const std::string& page : pages) out += sjis::ToUtf8(page) + "\n";
    return out;
  }
};

inline constexpr int kClickEvery = 6;
// The title's new-game item.
inline constexpr i32 kNewGameX = 100, kNewGameY = 313;
// The choice box's rows are 33 pixels apart; with five choices the third lies at y 283.
inline i32 ChoiceRowY(i32 row) { return 283 + 33 * (row - 2); }

// Whether the choice box offers the last choice, between the five endings.
inline bool EndingChoice(const GameState& s) {
  return s.selectionMode == 1 &&
         sjis::FieldText(s.choices[0].text, sizeof(s.choices[0].text)) == "海へ行く";
}

// One frame of a player in the running scenario: every kClickEvery frames a click that moves it
// on, at the last choice on the row of `ending` (0 to 4).
inline void PlayOn(CGameApp& app, HWND hwnd, int frame, i32 ending) {
  if (frame % kClickEvery != 0) return;
  const GameState& s = app.GetGameMain().GetState();
  if (app.GetPlaySelect().IsOpen()) {
    Click(hwnd, 500, 390);  // the end button
  } else if (EndingChoice(s)) {
    Click(hwnd, 400, ChoiceRowY(ending));
  } else {
    Click(hwnd, 400, s.selectionMode == 1 ? ChoiceRowY(2) : 250);
  }
}

}  // namespace apptest
