/*
 * Runs the title as a state machine: EventProc does one step per call and sets the state that acts
 * next. Fades, the logo wait, the movie and other screens run on their own while m_WaitLink waits.
 * During that time EventProc starts no new step and WndProc ignores input, so the follow-up state
 * is stored before the link wakes. WndProc only records the item, the button and the state, and
 * ChooseItem acts on them from EventProc. Start resets all of this and rebuilds the picture from
 * the game variables, which also decide the available items.
 */
#include "application/screens/title.h"

#include <cstdio>
#include <string>

#include "adv/save/game_files.h"
#include "application/game_app.h"
#include "application/screens/title_screens.h"
#include "application/wait_task.h"
#include "effects/trans_cross.h"
#include "engine/mouse.h"
#include "platform/dialog.h"
#include "platform/random.h"
#include "platform/window.h"
#include "resources/game_resources.h"

namespace {

constexpr i32 kItemLeft = 65;
constexpr i32 kItemTop = 298;
constexpr i32 kItemWidth = 120;
constexpr i32 kItemHeight = 31;
constexpr i32 kScreenWidth = 800;
constexpr i32 kScreenHeight = 600;

// An ending's figure in TITLE_PARTS.BMP and its place in the cleared title picture.
struct EndingFigure {
  const char* variable;
  i32 sx, sy, w, h;
  i32 x, y;
};
// In drawing order: later figures cover earlier ones.
constexpr EndingFigure kFigures[] = {
    {"g_EDQC", 1080, 0, 256, 371, 288, 12}, {"g_EDQD", 920, 0, 160, 351, 646, 249},
    {"g_EDQB", 760, 0, 160, 329, 646, 0},   {"g_EDQE", 0, 0, 448, 504, 264, 96},
    {"g_EDQA", 448, 0, 312, 329, 488, 0},
};
// Tested in this order.
constexpr const char* kEndings[] = {"g_EDQE", "g_EDQD", "g_EDQC", "g_EDQB", "g_EDQA"};
// Indexed by ClearState, so the order has to match its results 0, 1 and 2.
constexpr const char* kTitlePictures[] = {"start_base_A.bmp", "start_base_B.bmp",
                                          "start_base_C.bmp"};
// The highlights' rows in TITLE_PARTS.BMP, released in the left column, pressed in the right.
constexpr i32 kHighlightTop = 504;
// The rows do not overlap, so at most one item can match and the order does not change the answer.
// An item left out of this list could not be clicked.
constexpr i32 kHitTestOrder[] = {CTitle::kNewGame, CTitle::kLoad,   CTitle::kQuickLoad,
                                 CTitle::kExtras,  CTitle::kConfig, CTitle::kQuit,
                                 CTitle::kGallery};

// The Item values double as row numbers: kQuit is 5, so its top is 298 + 31 * 5 = 453. An
// unavailable item leaves its row empty and the others stay in place.
i32 ItemTop(i32 item) { return kItemTop + kItemHeight * item; }

// One of eight voices, "<prefix>001.ogg" to "<prefix>008.ogg".
std::string RandomVoice(const char* prefix) {
  // The number and extension take seven characters and the terminator one, so a prefix of up to 24
  // characters fits; snprintf cuts off what is longer. A random 13 gives 13 % 8 + 1 = 6, hence
  // "logo_se006.ogg".
  char name[32];
  std::snprintf(name, sizeof(name), "%s%03d.ogg", prefix, plat::Rand() % 8 + 1);
  return name;
}

}  // namespace

// Construction neither lists the task nor loads a picture; both wait for Start.
CTitle::CTitle(CGameApp& app, ITitleScreens& screens) : m_App(app), m_pScreens(&screens) {
  CTask::SetName("CTitle");
  SetHandler(0, static_cast<CTask::Handler>(&CTitle::EventProc));
}

void CTitle::StartWithLogo() { Start(kLogo); }

void CTitle::StartAtTitle() { Start(kFadeIn); }

void CTitle::Start(i32 state) {
  EnableScreenCommands(0);
  m_App.GetWindow().GetMessageChain().Register(this, MESSAGE_KIND_SCREEN);
  m_App.GetTaskManager()->AddTask(this, TASK_PRIORITY_SCREEN);
  // StartGame leaves the link waiting; without this reset EventProc would return early and the
  // title would stay hidden.
  m_WaitLink.SetWaiting(0);
  m_PartsPicture.Release();
  // The parts have to be loaded before BuildBackground, which copies the ending figures out of
  // them.
  m_PartsPicture.Load("TITLE_PARTS.BMP", &m_App.GetArchive(kArcPict));
  BuildBackground();
  m_nState = state;
  m_nItem = kNoItem;
  m_dwPressed = 0;
}

i32 CTitle::Variable(const char* name) { return m_App.GetGameData().GetVariables().Get(name); }

bool CTitle::IsCleared() { return Variable("g_clear_flg") == 1; }

bool CTitle::AllEndingsSeen() {
  for (const char* ending : kEndings) {
    if (Variable(ending) != 1) return false;
  }
  return true;
}

// The endings count only once g_clear_flg is 1: with all five seen but the flag unset, the result
// is still 0.
i32 CTitle::ClearState() {
  if (!IsCleared()) return 0;
  return AllEndingsSeen() ? 2 : 1;
}

u32 CTitle::BuildBackground() {
  m_TitlePicture.Release();
  const i32 clear = ClearState();
  m_TitlePicture.Load(kTitlePictures[clear], &m_App.GetArchive(kArcPict));
  // Only the middle picture is composed from figures, one for each ending seen so far; the first
  // and last are used as loaded.
  if (clear != 1) return 1;
  for (const EndingFigure& f : kFigures) {
    if (Variable(f.variable) == 1) {
      m_TitlePicture.Blt(f.x, f.y, f.w, f.h, &m_PartsPicture, f.sx, f.sy, 2);
    }
  }
  return 1;
}

bool CTitle::IsActive() {
  return m_App.GetTaskManager()->Contains(this) && !m_WaitLink.IsWaiting();
}

// Takes the same path as a click: on its next run EventProc hands the item to ChooseItem, which
// opens the screen. The test keeps the menu from opening the load screen over the system screen.
void CTitle::OpenLoadFromMenu() {
  if (m_pScreens->IsSystemScreenListed()) return;
  m_nState = kItemChosen;
  m_nItem = kLoad;
}

void CTitle::OpenConfigFromMenu() {
  if (m_pScreens->IsSaveLoadListed()) return;
  m_nState = kItemChosen;
  m_nItem = kConfig;
}

u32 CTitle::Draw(CDirectDrawSurface* target, u8 force) {
  // The flip comes before the test, so a forced draw also shifts the rhythm of the unforced ones.
  // Starting from 0, the first unforced call draws and the second returns without touching the
  // target.
  m_dwDrawToggle ^= 1;
  if (force != 1 && m_dwDrawToggle == 0) return 1;
  target->Blt(0, 0, kScreenWidth, kScreenHeight, &m_TitlePicture, 0, 0, 0);
  // Relies on the numeric order of the states: kFadeIn (4) and kMenuReady (6) give a picture
  // without highlight, while FadeToGame, called in kItemChosen (9), keeps the highlight in the
  // picture it fades out.
  if (m_nState >= kIdle) DrawMenu(target);
  return 1;
}

bool CTitle::IsItemAvailable(i32 item) {
  switch (item) {
    case kQuickLoad:
      return m_pScreens->HasQuickSave();
    case kExtras:
      return IsCleared();
    case kGallery:
      return AllEndingsSeen();
    default:
      return item >= kNewGame && item <= kGallery;
  }
}

// The point where the arrow keys wrap around; the gallery's row lies below quit and counts only
// when it is available.
i32 CTitle::LastItem() { return AllEndingsSeen() ? kGallery : kQuit; }

// The highlight follows the pointer, inside each item's edges; the quick-load item lights up
// whether or not there is a quick save.
void CTitle::DrawMenu(CDirectDrawSurface* target) {
  const MousePos p = g_Mouse.GetPos();
  const i32 x = static_cast<i32>(p.x), y = static_cast<i32>(p.y);
  for (i32 i = kNewGame; i <= kGallery; ++i) {
    if ((i == kExtras && !IsCleared()) || (i == kGallery && !AllEndingsSeen())) continue;
    const i32 top = ItemTop(i);
    if (x > kItemLeft && x < kItemLeft + kItemWidth && y > top && y < top + kItemHeight) {
      // The source row follows the item and the column the button: kConfig pressed is read from x
      // 120, y 504 + 31 * 3 = 597.
      target->Blt(kItemLeft, top, kItemWidth, kItemHeight, &m_PartsPicture,
                  m_dwPressed ? kItemWidth : 0, kHighlightTop + kItemHeight * i, 2);
    }
  }
}

i32 CTitle::HitTest() {
  const MousePos p = g_Mouse.GetPos();
  const i32 x = static_cast<i32>(p.x), y = static_cast<i32>(p.y);
  for (i32 i : kHitTestOrder) {
    if (!IsItemAvailable(i)) continue;
    const i32 top = ItemTop(i);
    // The far edges are excluded, so a border belongs to one row: y 329 is the first line of kLoad
    // and no longer part of kNewGame.
    if (x >= kItemLeft && x < kItemLeft + kItemWidth && y >= top && y < top + kItemHeight) {
      return i;
    }
  }
  return kNoItem;
}

// 20 pixels right of and below the item's corner, from the client area's own origin: reckoned
// from the window's corner, the point is right only where the caption is as high as the menu
// bar, and lands an item low in a window without a caption.
void CTitle::MoveCursorToItem() {
  if (m_nItem < 0) return;
  // DrawMenu lights what is under the pointer, not m_nItem, so a choice made by key becomes
  // visible only by moving the cursor. For kLoad the client point is 65 + 20 = 85, 329 + 20 = 349.
  POINT p{kItemLeft + 20, ItemTop(m_nItem) + 20};
  ClientToScreen(m_App.GetWindow().GetHandle(), &p);
  SetCursorPos(p.x, p.y);
}

void CTitle::EnableScreenCommands(u32 enable) {
  for (u32 id : {IDM_RETURN_TO_TITLE, IDM_SAVE, IDM_LOAD, IDM_SYSTEM}) {
    m_App.EnableMenuCommand(id, enable);
  }
}

void CTitle::CrossFade(CDirectDrawSurface* from, CDirectDrawSurface* to, u32 ms, i32 skippable) {
  m_App.CrossFade(m_App.GetCross(), from, to, ms, skippable != 0, m_WaitLink);
}

void CTitle::LoadWorkPicture(CDirectDrawSurface* surface, const char* name) {
  surface->Release();
  // A nonzero result means that the picture did not load.
  if (surface->Load(name, &m_App.GetArchive(kArcPict)) != 0) {
    surface->Create(kScreenWidth, kScreenHeight, plat::DDSCAPS_SYSTEMMEMORY);
  }
}

void CTitle::FadeToGame(i32 next) {
  CDirectDrawSurface* from = m_App.GetWorkSurface(2);
  CDirectDrawSurface* black = m_App.GetWorkSurface(1);
  Draw(from, 1);
  black->FillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
  CrossFade(from, black, 500, 0);
  // CrossFade only starts the fade, so `next` is stored now and acts after the wake. The commands
  // go off as well, which keeps the window menu from opening a screen during the fade.
  m_nState = next;
  EnableScreenCommands(0);
}

// The title stays listed under the game, waiting with nobody to wake it, until a return to the
// title starts it again. A game the load screen loaded finds the window commands as that
// screen left them.
void CTitle::StartGame(bool enableCommands) {
  // The callers have filled the game beforehand, with a started script or a loaded save.
  CGameMain& game = m_App.GetGameMain();
  game.Open();
  m_App.SetStartedFromExtras(0);
  game.SetReturnMenuText(0);
  m_nState = kFadeIn;
  m_WaitLink.SetWaiting(1);
  if (enableCommands) EnableScreenCommands(1);
}

void CTitle::AfterLogoWait() {
  // Set first because every way out leads to the fade-in, including the end of the movie.
  m_nState = kFadeIn;
  if (m_App.GetWaitTask().GetSkipped()) return;
  if (Variable("g_EVC001") != 1 || m_App.GetSkipOpeningMovie() != 0) return;
  const std::string path = m_App.GetInstallFolder() + kOpeningMovieFile;
  // Wait only for a movie that really started; otherwise nothing would wake the title.
  if (m_pScreens->PlayOpeningMovie(path, &m_WaitLink)) m_WaitLink.SetWaiting(1);
}

void CTitle::EventProc() {
  // Both flags are cleared before the test below, so one wake ends one wait; a woken flag left set
  // would end the next wait at once.
  if (m_WaitLink.IsWoken()) {
    m_WaitLink.SetWaiting(0);
    m_WaitLink.SetWoken(0);
  }
  // The screen the title waits for always finds the current title picture in work surface 1.
  if (m_WaitLink.IsWaiting()) {
    if (m_nState == kMenuReady) Draw(m_App.GetWorkSurface(1), 0);
    return;
  }
  CDirectDrawSurface* back = m_App.GetDraw()->GetBackSurface();
  switch (m_nState) {
    case kLogo:
      // The fade draws on the back surface, so its starting picture has to be a copy.
      CopyWhole(m_App.GetWorkSurface(1), back);
      LoadWorkPicture(m_App.GetWorkSurface(2), "brand_BG.bmp");
      CrossFade(m_App.GetWorkSurface(1), m_App.GetWorkSurface(2), 1000, 1);
      m_App.PlayVoice(RandomVoice("logo_se").c_str(), 0, 0);
      m_nState = kLogoShown;
      return;
    case kLogoShown: {
      // A logo cut short skips the wait and the movie.
      m_nState = kAfterWait;
      if (m_App.GetCross().GetSkipped()) {
        m_nState = kFadeIn;
        return;
      }
      CWaitTask& wait = m_App.GetWaitTask();
      wait.Start(2000);
      wait.SetSkippable(1);
      // The wait task wakes its link's target, which makes the title's own link the one to be
      // woken at its end.
      wait.GetWaitLink().SetTarget(&m_WaitLink);
      m_WaitLink.SetWaiting(1);
      return;
    }
    case kAfterWait:
      AfterLogoWait();
      return;
    case kFadeIn:
      // Forced, because an unforced call may fall on the skipped turn and leave an old picture as
      // the target of the fade.
      Draw(m_App.GetWorkSurface(1), 1);
      CopyWhole(m_App.GetWorkSurface(2), back);
      CrossFade(m_App.GetWorkSurface(2), m_App.GetWorkSurface(1), 1000, 0);
      m_nState = kMenuReady;
      return;
    // Reached after the fade-in and again when the system, extras or gallery screen closes, so
    // voice, music and menu commands are set up anew each time.
    case kMenuReady:
      m_App.EnableMenuCommand(IDM_LOAD, 1);
      m_App.EnableMenuCommand(IDM_SYSTEM, 1);
      m_App.PlayVoice(RandomVoice("title_se").c_str(), 0, 0);
      m_App.PlayBgm("00.ogg", 1, 0);
      m_dwPressed = 0;
      m_nState = kIdle;
      return;
    case kIdle:
      Draw(back, 0);
      return;
    case kItemChosen:
      ChooseItem();
      return;
    case kNewGameStart:
      m_App.StopSe();
      m_App.GetGameMain().StartScript("main.txt");
      StartGame(true);
      return;
    case kAfterLoadScreen:
      if (m_pScreens->HasLoadedGame()) {
        StartGame(false);
      } else {
        // Nothing was loaded, so the menu goes on directly, without the new voice and music start
        // of kMenuReady.
        m_nState = kIdle;
      }
      return;
    case kQuickLoadStart:
      m_App.StopSe();
      // A quick save that cannot be read would open an empty game behind the black screen:
      // the title fades in again instead.
      if (!m_pScreens->LoadQuickSave()) {
        // The way through kMenuReady also turns the load and system commands back on, which
        // FadeToGame had disabled.
        m_nState = kFadeIn;
        return;
      }
      StartGame(true);
      return;
    case kExtrasOpen:
    case kGalleryOpen: {
      m_App.StopSe();
      m_App.FadeOutBgm();
      // The state still tells the two screens apart here, so it may be replaced only after this
      // call.
      const bool opened = m_nState == kExtrasOpen ? m_pScreens->OpenExtras(back, &m_WaitLink)
                                                  : m_pScreens->OpenGallery(back, &m_WaitLink);
      m_nState = opened ? kMenuReady : kIdle;
      if (opened) m_WaitLink.SetWaiting(1);
      return;
    }
    case kConfigOpen:
      m_App.StopSe();
      m_pScreens->OpenSystemScreen(&m_WaitLink);
      m_WaitLink.SetWaiting(1);
      m_nState = kMenuReady;
      return;
    default:
      return;
  }
}

// A screen that is not there to open leaves the title at its idle menu.
void CTitle::ChooseItem() {
  switch (m_nItem) {
    case kNewGame:
      FadeToGame(kNewGameStart);
      return;
    case kLoad:
      m_App.StopSe();
      if (!m_pScreens->OpenLoad(m_App.GetDraw()->GetBackSurface(), &m_WaitLink)) {
        m_nState = kIdle;
        return;
      }
      m_WaitLink.SetWaiting(1);
      m_nState = kAfterLoadScreen;
      return;
    case kQuickLoad:
      // Asked before the fade, so that a refusal returns to the menu with nothing changed.
      if (MessageBox(m_App.GetWindow().GetHandle(), "Qロードしますか？", "『トヴァレク』",
                     MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
        m_nState = kIdle;
        return;
      }
      FadeToGame(kQuickLoadStart);
      return;
    case kConfig:
      // Opening takes two steps: the screen's first picture is faded in from work surface 2, and
      // kConfigOpen opens the screen itself once that fade has ended.
      if (!m_pScreens->PrepareSystemScreen(m_App.GetWorkSurface(2))) {
        m_nState = kIdle;
        return;
      }
      CopyWhole(m_App.GetWorkSurface(1), m_App.GetDraw()->GetBackSurface());
      CrossFade(m_App.GetWorkSurface(1), m_App.GetWorkSurface(2), 500, 0);
      m_nState = kConfigOpen;
      return;
    case kExtras:
    case kGallery:
      Draw(m_App.GetWorkSurface(2), 1);
      m_nState = m_nItem == kExtras ? kExtrasOpen : kGalleryOpen;
      return;
    case kQuit:
      m_App.QueryQuit();
      m_nState = kIdle;
      return;
    default:
      m_nState = kIdle;
      return;
  }
}

LRESULT CTitle::WndProc(HWND, u32 msg, WPARAM wParam, LPARAM) {
  if (m_WaitLink.IsWaiting()) return 0;
  switch (msg) {
    case WM_MOUSEMOVE:
      m_nItem = HitTest();
      return 0;
    case WM_LBUTTONDOWN:
      m_dwPressed = 1;
      return 0;
    case WM_LBUTTONUP:
      m_dwPressed = 0;
      // A release outside kIdle is dropped, so a second click cannot replace a step already under
      // way.
      if (m_nState == kIdle) {
        m_nState = kItemChosen;
        // Covers a click with no item recorded from a mouse move. Beside the items the result
        // stays kNoItem, and ChooseItem returns to kIdle.
        if (m_nItem == kNoItem) m_nItem = HitTest();
      }
      return 0;
    case WM_KEYUP:
      break;
    default:
      return 0;
  }
  switch (wParam) {
    case VK_RETURN:
      if (m_nState != kIdle) return 0;
      // With nothing selected, the first Enter only selects the new game and shows it; a further
      // Enter starts it.
      if (m_nItem == kNoItem) {
        m_nItem = kNewGame;
        MoveCursorToItem();
      } else {
        m_nState = kItemChosen;
      }
      return 0;
    case VK_UP:
      if (m_nItem == kNoItem) {
        m_nItem = kNewGame;
      } else if (m_nItem == kNewGame) {
        // The extras row (4) lies between config (3) and quit (5) and is stepped over until the
        // game is cleared: up from quit then gives 3, and down from config gives 5.
        m_nItem = LastItem();
      } else if (m_nItem == kQuit) {
        m_nItem = IsCleared() ? kExtras : kConfig;
      } else {
        --m_nItem;
      }
      MoveCursorToItem();
      return 0;
    case VK_DOWN:
      if (m_nItem == kNoItem) {
        m_nItem = kNewGame;
      } else if (m_nItem == LastItem()) {
        m_nItem = kNewGame;
      } else if (m_nItem == kConfig) {
        m_nItem = IsCleared() ? kExtras : kQuit;
      } else {
        ++m_nItem;
      }
      MoveCursorToItem();
      return 0;
    default:
      return 0;
  }
}
