// The in-game screen's input and requests: NOT BUILT YET. Mouse and keys are not turned into
// flags and requests, no request is carried out, no system button is hit or drawn. Each entry
// answers "nothing happened" and the first use says so in the error log; the input's own work
// replaces this file.
#include "adv/scene/game_main.h"
#include "engine/error_log.h"

namespace {

void SayInputNotBuiltYet() {
  static bool said = false;
  if (said) return;
  said = true;
  g_ErrorLog.Write("in-game input is not built yet");
}

}  // namespace

LRESULT CGameMain::WndProc(HWND, u32, WPARAM, LPARAM) {
  SayInputNotBuiltYet();
  return 0;
}

int CGameMain::DoRequest() {
  SayInputNotBuiltYet();
  return 0;
}

i32 CGameMain::HitTestSystemButton(i32, i32) {
  SayInputNotBuiltYet();
  return 0;
}

void CGameMain::OnSystemButton(i32) { SayInputNotBuiltYet(); }

void CGameMain::DrawSystemButtons(CDirectDrawSurface*) { SayInputNotBuiltYet(); }
