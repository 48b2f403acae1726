// The application's window procedure: the window menu, the function keys, Alt+Enter, the close
// and screen-saver commands, and the menu marks.
#include <string>

#include "adv/scene/game_screens.h"
#include "application/game_app.h"
#include "platform/dialog.h"
#include "resources/game_resources.h"

namespace {

// Commands in no menu: the screen modes and the toggles of the settings.
constexpr u32 kCmdWindowed = 40015;
constexpr u32 kCmdFullScreen = 40016;
// The development menu's commands; that menu is never loaded.
constexpr u32 kCmdScriptViewer = 40019;
constexpr u32 kCmdTaskViewer = 40021;
constexpr u32 kCmdSurfaceFormat = 40049;

}  // namespace

u32 CGameApp::SetMenuCheck(u32 id, u32 value) {
  CheckMenuItem(GetMenu(GetWindow().GetHandle()), id, value == 1 ? MF_CHECKED : MF_UNCHECKED);
  return 1;
}

u32 CGameApp::UpdateMenuChecks(const SystemData* s) {
  SetMenuCheck(kCmdWindowed, s->FullScreen != 1);
  SetMenuCheck(kCmdFullScreen, s->FullScreen == 1);
  const struct {
    u32 id;
    u32 value;
  } marks[] = {{40084, s->Reserved5},
               {40083, s->VoiceRepeatLoop},
               {1053, s->VoiceRepeatLoop},
               {40085, s->SystemButtons},
               {40082, s->BgmDuck},
               {40037, s->BgmMute},
               {40038, s->SeMute},
               {40043, s->VoiceMute},
               {40040, s->QuickScreens},
               {40110, s->KeepModesAfterChoice},
               {40041, s->SkipUnread},
               {40042, s->CursorToChoice},
               {40106, s->SystemButtons == 0}};
  for (const auto& m : marks) SetMenuCheck(m.id, m.value);
  return 1;
}

// The screen-mode marks sit in a sub-menu the window menu does not have: nothing to mark.
void CGameApp::UpdateScreenModeChecks() {}

u32 CGameApp::EnableMenuCommand(u32 id, u32 enable) {
  HWND hwnd = GetWindow().GetHandle();
  EnableMenuItem(GetMenu(hwnd), id, enable ? MF_ENABLED : MF_GRAYED);
  DrawMenuBar(hwnd);
  return 1;
}

void CGameApp::EnableScreenCommands(bool title, bool save, bool load, bool system) {
  EnableMenuCommand(IDM_RETURN_TO_TITLE, title);
  EnableMenuCommand(IDM_SAVE, save);
  EnableMenuCommand(IDM_LOAD, load);
  EnableMenuCommand(IDM_SYSTEM, system);
}

u32 CGameApp::AskScreenReturnToTitle(CTask* screen) {
  CTaskManager* tasks = GetTaskManager();
  if (!tasks->Contains(screen) || tasks->Contains(m_pConfirm.get())) return 0;
  m_pConfirm->Ask(GetDraw()->GetBackSurface(), 1, kAskReturnToTitle, 0);
  return m_pConfirm->GetAnswer();
}

u32 CGameApp::CanAcceptMenuCommand() {
  CTaskManager* tasks = GetTaskManager();
  const auto active = [tasks](CTask* task, CWaitLink& link) {
    return tasks->Contains(task) && !link.IsWaiting();
  };
  const bool game = active(m_pGameMain.get(), m_pGameMain->GetWaitLink());
  const bool title = m_Seams.Title().IsActive();
  const bool screen = active(m_pSystemScreen.get(), m_pSystemScreen->GetWaitLink()) ||
                      active(m_pSaveLoad.get(), m_pSaveLoad->GetWaitLink());
  return game || title || screen || m_Seams.Movies().IsActive() ? 1 : 0;
}

void CGameApp::SetFullScreen(u32 on) {
  if (GetDraw()->IsFullScreen() == (on != 0 ? 1u : 0u)) return;
  GetDraw()->SetDisplayMode(on != 0);
  UpdateScreenModeChecks();
}

void CGameApp::LeaveFullScreen() {
  if (!GetDraw()->IsFullScreen()) return;
  GetDraw()->SetDisplayMode(0);
  UpdateScreenModeChecks();
}

void CGameApp::EnterFullScreen() {
  if (GetDraw()->IsFullScreen()) return;
  GetDraw()->SetDisplayMode(1);
  UpdateScreenModeChecks();
}

// By the saved setting, not by the presenter: after a focus loss in full screen the setting
// still says full screen, so the toggle leaves it.
void CGameApp::ToggleFullScreen() {
  u32& setting = GetSystemData().FullScreen;
  if (setting == 1) {
    LeaveFullScreen();
    setting = 0;
  } else {
    EnterFullScreen();
    setting = 1;
  }
}

// Each screen of the chain asks only while it is listed. The menu asks the save and load screen
// before the game; the key asks it after the game and goes on whatever it answers.
void CGameApp::ReturnToTitleChain(bool fromKey) {
  if (m_pSystemScreen->AskReturnToTitle()) return;
  m_pSoundMode->ConfirmReturnToTitle();
  m_pCgMode->ConfirmReturnToTitle();
  m_pRecollectMode->ConfirmReturnToTitle();
  if (!fromKey && m_pSaveLoad->AskReturnToTitle()) return;
  if (m_pGameMain->ConfirmReturn()) {
    if (m_pConfirm->GetAnswer() == CConfirmDialog::kAnswerYes) EndWaitsOnThePlayer();
    return;
  }
  if (fromKey) m_pSaveLoad->AskReturnToTitle();
  m_pExtraMode->ConfirmReturnToTitle();
  m_pMusicMenu->ConfirmReturnToTitle();
}

// The game acts on a confirmed return once what it waits on has ended. The mini-game's command
// choice and the save and load screen end only at the player's word, and the game would stay
// on them with the question answered; they end now, choosing nothing.
void CGameApp::EndWaitsOnThePlayer() {
  m_pPlaySelect->Leave();
  if (m_pSaveLoad->IsListed()) m_pSaveLoad->Close();
}

LRESULT CGameApp::OnKeyUp(HWND hwnd, WPARAM key) {
  switch (key) {
    case VK_F1:
      if (m_pGameMain->RequestShowWindows()) return 0;
      m_pGameMain->EndSkipAndReload();
      QueryQuit();
      return 0;
    case VK_F2:
      if (m_pGameMain->RequestShowWindows()) return 0;
      m_pGameMain->EndSkipAndReload();
      if (IsTransitionBusy() != 1) ReturnToTitleChain(true);
      return 0;
    case VK_F4:
      m_pGameMain->EndSkipAndReload();
      ToggleFullScreen();
      return 1;
    case VK_F5:
      m_pGameMain->EndSkipAndReload();
      return 0;
    case VK_F6: {
      if (m_Seams.MoviePlaying()) return 0;
      m_pGameMain->EndSkipAndReload();
      MENUITEMINFOA info;
      info.fMask = MIIM_STATE;
      GetMenuItemInfoA(GetMenu(hwnd), IDM_LOAD, 0, &info);
      if (!(info.fState & (MFS_GRAYED | MFS_DISABLED)) && CanAcceptMenuCommand() == 1) {
        m_pGameMain->RequestLoad();
      }
      return 0;
    }
    case VK_F9:
      m_pGameMain->EndSkipAndReload();
      LeaveFullScreen();
      GetSystemData().FullScreen = 0;
      CloseWindow(hwnd);
      return 0;
    default:
      return 0;
  }
}

void CGameApp::ToggleSystemWord(u32& word, u32 mark) {
  word = word != 1 ? 1 : 0;
  SetMenuCheck(mark, word);
}

void CGameApp::ToggleVoiceRepeat(u32 mark, bool stopBacklogVoices) {
  ToggleSystemWord(GetSystemData().VoiceRepeatLoop, mark);
  if (stopBacklogVoices) m_pHistory->StopVoices();
  m_pGameMain->StopReplayedVoices();
}

void CGameApp::RequestOptions(bool running, i32 request, i32 page) {
  if (running && !m_pPlaySelect->IsOpen()) {
    m_pGameMain->RequestCommand(request);
  } else {
    m_Seams.OpenOptions(page);
  }
}

void CGameApp::OnCommand(u32 id) {
  SystemData& s = GetSystemData();
  const bool running = m_pGameMain->IsRunning();
  const bool movie = m_Seams.MoviePlaying();
  switch (id) {
    case IDM_SAVE:
      if (!movie && CanAcceptMenuCommand() == 1) m_pGameMain->RequestSave();
      return;
    case IDM_LOAD:
      if (!movie && CanAcceptMenuCommand() == 1) m_pGameMain->RequestLoad();
      return;
    case IDM_RETURN_TO_TITLE:
      ReturnToTitleChain(false);
      return;
    case IDM_EXIT:
      QueryQuit();
      return;
    case IDM_SYSTEM:
      if (!movie) m_pGameMain->RequestSystem();
      return;
    case IDM_ABOUT:
      MessageBox(GetWindow().GetHandle(), "『トヴァレク』\nVersion 1.0", "『トヴァレク』",
                 MB_OK | MB_ICONINFORMATION);
      return;
    case kCmdWindowed:
      LeaveFullScreen();
      s.FullScreen = 0;
      return;
    case kCmdFullScreen:
      EnterFullScreen();
      s.FullScreen = 1;
      return;
    case 40010:
    case 40069:
      if (running) m_pGameMain->RequestSkip(id == 40069 ? 1 : 0);
      return;
    case 40076:
      if (running) m_pGameMain->RequestCommand(5);
      return;
    case 40114:
    case 40034:
      RequestOptions(running, 1, 1);
      return;
    case 40118:
    case 40032:
    case 40033:
      RequestOptions(running, 2, 2);
      return;
    case 40035:
    case 40119:
      RequestOptions(running, 4, 3);
      return;
    case 40037:
    case 40038:
    case 40043: {
      u32& word = id == 40037 ? s.BgmMute : id == 40038 ? s.SeMute : s.VoiceMute;
      ToggleSystemWord(word, id);
      m_pGameMain->ApplyVolumesAndRefresh();
      return;
    }
    case 40040:
      ToggleSystemWord(s.QuickScreens, id);
      return;
    case 40041:
      ToggleSystemWord(s.SkipUnread, id);
      return;
    case 40042:
      ToggleSystemWord(s.CursorToChoice, id);
      return;
    case 40110:
      ToggleSystemWord(s.KeepModesAfterChoice, id);
      return;
    case 40082:
      ToggleSystemWord(s.BgmDuck, id);
      return;
    case 40083:
    case 1053:
      ToggleVoiceRepeat(id, id == 40083);
      return;
    case 40084:
      ToggleSystemWord(s.Reserved5, id);
      if (running && m_pGameMain->GetState().windowPosition == 1) {
        GameState& state = m_pGameMain->GetState();
        CGameMain::SetRecordPos(state.windowLayers[0], 0, 429);
        CGameMain::SetRecordPos(state.windowLayers[3], 125, 476);
        m_pGameMain->ApplyVolumesAndRefresh();
      }
      return;
    case 40106:
      s.SystemButtons = s.SystemButtons != 1 ? 1 : 0;
      SetMenuCheck(id, s.SystemButtons == 0);
      if (running) m_pGameMain->ApplyVolumesAndRefresh();
      return;
    case kCmdScriptViewer:
      m_ScriptViewer.Show(SW_SHOW);
      return;
    case kCmdTaskViewer: {
      POINT cursor;
      GetCursorPos(&cursor);
      m_TaskViewer.MoveTo(cursor.x, cursor.y);
      return;
    }
    case kCmdSurfaceFormat:
      MessageBox(GetWindow().GetHandle(),
                 std::to_string(GetDraw()->GetBackSurface()->GetPixelFormat()).c_str(),
                 "サーフェイスのフォーマット", MB_OK);
      return;
    default:
      return;
  }
}

LRESULT CGameApp::WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_ACTIVATEAPP:
      if (wParam == 0) LeaveFullScreen();
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT) SetCursor(m_hCursor);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMaxSize = {2000, 2000};
      info->ptMaxTrackSize = {2000, 2000};
      return 0;
    }
    case WM_SYSKEYUP:
      if (wParam == VK_RETURN) ToggleFullScreen();
      return 0;
    case WM_KEYUP:
      return OnKeyUp(hwnd, wParam);
    case WM_SYSCOMMAND:
      if (wParam == SC_CLOSE) return QueryQuit(), 1;
      return wParam == SC_SCREENSAVE ? 1 : 0;
    case WM_ENDSESSION:
      // A logout or an end signal: the close with the quit answered yes, so that what the end
      // saves is saved. A question still open is answered by its own box, which the signal
      // closes; this answer then stands.
      if (wParam) AnswerQuit(CConfirmDialog::kAnswerYes);
      return 0;
    case WM_COMMAND:
      OnCommand(static_cast<u32>(wParam));
      return 0;
    default:
      return 0;
  }
}
