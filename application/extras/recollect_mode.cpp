/*
 * Shows pages of scene titles and starts the script of the one clicked. Open and OnClick refresh
 * m_Available through LoadPage, then draw the page into kPage and fade to it; DrawPage and OnClick
 * both rely on those flags. A chosen scene first fades to black, and EventProc starts it once the
 * wait is over.
 */
#include "application/extras/recollect_mode.h"

#include "application/game_app.h"
#include "platform/sjis.h"

namespace {

constexpr i32 kWidth = 800, kHeight = 600;
// Scene places, 198 × 48: seven down the left column, seven down the right one set lower.
constexpr i32 kSceneWidth = 198, kSceneHeight = 48, kRows = 7;
i32 SceneX(i32 slot) { return slot < kRows ? 25 : 235; }
// Slot 8 is the second place of the right column, at (235, 108).
i32 SceneY(i32 slot) { return slot < kRows ? 18 + 60 * slot : 48 + 60 * (slot - kRows); }
constexpr CStandAloneScreen::PageButtons kPageButtons = {445, 319, 445, 379, 118, 48};
// The parts picture holds the plate of a scene not yet open below its page buttons.
constexpr i32 kPlatePartY = 48;

}  // namespace

CRecollectMode::CRecollectMode(CGameApp& app)
    : CStandAloneScreen(app, kSurfaceCount,
                        static_cast<CTask::Handler>(&CRecollectMode::EventProc)) {}

void CRecollectMode::Open(CDirectDrawSurface* surface) {
  Enter(m_App.GetExtraData().GetMemCount(), kScenes);
  m_nChosen = -1;
  LoadPicture(kBackground, "recollect_BG.bmp");
  LoadPicture(kParts, "recollect_parts.bmp");
  LoadPicture(kTitles, "recollect_title.bmp");
  // Has to come before DrawPage, which chooses between title and plate by the flags set here.
  LoadPage();
  DrawPage(&m_Surfaces[kPage]);
  FadeToPage(1000, true, surface);
}

bool CRecollectMode::IsSceneAvailable(i32 scene) {
  const CExtraData& data = m_App.GetExtraData();
  // LoadPage asks for a full page even when the table ends partway through it; the places past the
  // end become unavailable and so cannot be clicked open.
  if (scene < 0 || scene >= data.GetMemCount()) return false;
  const char* unlock = data.GetMemTable()[scene].unlockVariable;
  // Only a value of exactly 1 unlocks the scene.
  return m_App.GetGameData().EvalValue(sjis::FieldText(unlock, 17)) == 1;
}

void CRecollectMode::LoadPage() {
  for (i32 s = 0; s < kScenes; ++s) m_Available[s] = IsSceneAvailable((m_nPage - 1) * kScenes + s);
}

void CRecollectMode::DrawPage(CDirectDrawSurface* target) {
  target->Blt(0, 0, kWidth, kHeight, &m_Surfaces[kBackground], 0, 0, 0);
  const i32 count = m_App.GetExtraData().GetMemCount();
  for (i32 s = 0; s < kScenes; ++s) {
    // Pages count from 1. With 14 places a page, slot 3 of page 2 is scene 17, whose title lies at
    // row 48 × 17 = 816 of the titles picture.
    const i32 scene = (m_nPage - 1) * kScenes + s;
    if (scene >= count) break;
    if (m_Available[s]) {
      target->Blt(SceneX(s), SceneY(s), kSceneWidth, kSceneHeight, &m_Surfaces[kTitles], 0,
                  kSceneHeight * scene, 0);
    } else {
      target->Blt(SceneX(s), SceneY(s), kSceneWidth, kSceneHeight, &m_Surfaces[kParts], 0,
                  kPlatePartY, 1);
    }
  }
  DrawPageButtons(target, kPageButtons, kParts);
}

i32 CRecollectMode::HitTest(i32 x, i32 y) {
  for (i32 s = 0; s < kScenes; ++s) {
    if (InsideRect(x, y, SceneX(s), SceneY(s), SceneX(s) + kSceneWidth, SceneY(s) + kSceneHeight)) {
      // Locked and empty places return their code as well; OnClick is what turns them away.
      return kFirstScene + s;
    }
  }
  return HitPageButtons(x, y, kPageButtons);
}

void CRecollectMode::OnClick(i32 hit) {
  if (hit == kNextPage || hit == kPreviousPage) {
    m_nPage += hit == kNextPage ? 1 : -1;
    // The flags belong to one page, so they are reloaded after m_nPage changes and before the page
    // is drawn.
    LoadPage();
    DrawPage(&m_Surfaces[kPage]);
    FadeToPage(500, true);
    return;
  }
  if (hit < kFirstScene || !m_Available[hit - kFirstScene]) return;
  m_nChosen = (m_nPage - 1) * kScenes + hit - kFirstScene;
  m_nState = kSceneChosen;
  // Blackening kPage makes the following fade end on black, and the scene starts from there.
  m_Surfaces[kPage].FillRect(0, 0, kWidth, kHeight, 0, 0, 0);
  FadeToPage(500, false);
}

void CRecollectMode::StartScene() {
  const std::string script = SceneScriptName(m_App.GetExtraData().GetMemTable()[m_nChosen]);
  // Unlike CloseToTitle, this path does not wake the task that opened the screen, as the game
  // screen takes over instead.
  Unlist();
  m_App.EnableScreenCommands(true, false, false, true);
  CGameMain& game = m_App.GetGameMain();
  game.StartScript(script);
  game.Open();
  m_App.SetStartedFromExtras(1);
  game.SetReturnMenuText(1);
}

void CRecollectMode::EventProc() {
  if (Waiting()) return;
  if (m_nState == kPageShown) DrawPage(m_App.GetDraw()->GetBackSurface());
  // StartScene resets the state to 0 through Unlist, so the closing test below does not fire in
  // the same frame.
  if (m_nState == kSceneChosen) StartScene();
  if (m_nState == kClosing) CloseToTitle();
}

LRESULT CRecollectMode::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting() || msg != WM_LBUTTONUP || m_nState != kPageShown) return 0;
  OnClick(MouseHit());
  return 1;
}
