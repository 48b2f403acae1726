/*
 * Passes the requests of the in-game screen and the title on to the screens the application holds,
 * and puts together the set of seams the in-game screen works with. Most calls go through the
 * application pointer, so SetApp has to run before them. Where a caller gives a wake link, the
 * screen or movie is opened first and the caller's link then becomes the target of its wait link.
 */
#include "application/game_seams.h"

#include "adv/script/game_data.h"
#include "application/game_app.h"

// The comma runs the question first, then returns the answer the dialog has stored, not the result
// of its Ask.
u32 CGameScreens::Ask(const char* text) {
  return m_Confirm.Ask(m_pApp->GetDraw()->GetBackSurface(), 1, text, 0), m_Confirm.GetAnswer();
}

bool CGameScreens::IsConfirmListed() { return m_pApp->GetTaskManager()->Contains(&m_Confirm) != 0; }

void CGameScreens::QueryQuit() { m_pApp->QueryQuit(); }

bool CGameScreens::IsStartedFromExtras() { return m_pApp->IsStartedFromExtras() != 0; }

// The scene memory is over: the menu item reads "return to title" again.
void CGameScreens::ReturnToExtras() {
  // The flag is cleared before the extras screen opens, so IsStartedFromExtras already answers
  // false by then.
  m_pApp->SetStartedFromExtras(0);
  m_pApp->GetGameMain().SetReturnMenuText(0);
  m_pApp->GetExtraMode().Open(nullptr, 0);
}

void CGameScreens::OpenSystemScreen(CWaitLink* wake) {
  CSystemScreen& screen = m_pApp->GetSystemScreen();
  screen.Open();
  screen.GetWaitLink().SetTarget(wake);
}

// Prepares and draws the system screen into the given surface without opening it; OpenSystemScreen
// does that separately.
void CGameScreens::PrepareSystemScreen(CDirectDrawSurface* into) {
  CSystemScreen& screen = m_pApp->GetSystemScreen();
  screen.Prepare();
  screen.Draw(into);
}

void CGameScreens::OpenOptions(i32 page) { m_pApp->GetOptionDialog().Show(page); }

void CGameScreens::OpenSaveLoad(bool save, CWaitLink* wake) {
  CSaveLoad& screen = m_pApp->GetSaveLoad();
  screen.Open(m_pApp->GetDraw()->GetBackSurface(),
              save ? CSaveLoad::kModeSave : CSaveLoad::kModeLoad);
  screen.GetWaitLink().SetTarget(wake);
}

bool CGameScreens::IsSaveLoadOrSystemListed() {
  return m_pApp->GetSaveLoad().IsListed() || m_pApp->GetSystemScreen().IsListed();
}

bool CGameScreens::HasChoiceSave() { return m_pApp->GetSaveLoad().HasChoiceSave() != 0; }

// Loading the choice save clears the scene, which would delete the file being gone back to.
bool CGameScreens::LoadChoiceSave() {
  CSaveLoad& screen = m_pApp->GetSaveLoad();
  screen.SetKeepChoiceSaves(1);
  // The result is kept in a local so that the flag goes back to 0 whether or not the load
  // succeeded; left at 1, it would also hold for later scene clears.
  const bool loaded = screen.LoadChoiceSave() != 0;
  screen.SetKeepChoiceSaves(0);
  return loaded;
}

void CGameScreens::RestoreChoiceSave() { m_pApp->GetSaveLoad().RestoreChoiceSave(); }
bool CGameScreens::HasQuickSave() { return m_pApp->GetSaveLoad().HasQuickSave() != 0; }
void CGameScreens::QuickSave() { m_pApp->GetSaveLoad().QuickSave(); }
bool CGameScreens::QuickLoad() { return m_pApp->GetSaveLoad().QuickLoad() != 0; }

// The surface given is not used: OpenSaveLoad takes the back surface from the application itself.
bool CTitleScreens::OpenLoad(CDirectDrawSurface*, CWaitLink* wake) {
  m_Game.OpenSaveLoad(false, wake);
  return true;
}

bool CTitleScreens::HasLoadedGame() { return m_pApp->GetSaveLoad().IsLoaded() != 0; }

bool CTitleScreens::IsSaveLoadListed() { return m_pApp->GetSaveLoad().IsListed(); }

// Loads the quick save by its slot number through the general Load, where the in-game screen goes
// through QuickLoad.
bool CTitleScreens::LoadQuickSave() { return m_pApp->GetSaveLoad().Load(kQuickSaveSlot) != 0; }

bool CTitleScreens::PrepareSystemScreen(CDirectDrawSurface* into) {
  m_Game.PrepareSystemScreen(into);
  return true;
}

bool CTitleScreens::IsSystemScreenListed() { return m_pApp->GetSystemScreen().IsListed(); }

bool CTitleScreens::OpenExtras(CDirectDrawSurface* back, CWaitLink* wake) {
  CExtraMode& screen = m_pApp->GetExtraMode();
  screen.Open(back, 0);
  screen.GetWaitLink().SetTarget(wake);
  return true;
}

bool CTitleScreens::OpenGallery(CDirectDrawSurface* back, CWaitLink* wake) {
  CExtraGallery& screen = m_pApp->GetExtraGallery();
  screen.Open(back, 0);
  screen.GetWaitLink().SetTarget(wake);
  return true;
}

bool CTitleScreens::PlayOpeningMovie(const std::string& path, CWaitLink* wake) {
  CWaitLink* link = m_Movie.Open(path);
  // No link means no movie was opened: the wake link is left without a source, and false tells the
  // title not to wait for it.
  if (!link) return false;
  link->SetTarget(wake);
  return true;
}

// The title is built before the screens it opens; it reaches them only once the program runs.
CGameSeams::CGameSeams(CGameApp& app, CConfirmDialog& confirm)
    : m_Title(app, m_TitleScreens),
      m_Movies(app),
      m_Screens(confirm, m_Title, m_Movies),
      m_TitleScreens(m_Screens, m_Movies) {}

GameMainSeams CGameSeams::Seams(ISceneEffects& effects, IChoiceSaves& choiceSaves,
                                IBacklog& backlog, IDateCard& dateCard, IPlaySelect& playSelect) {
  // The values go by position and not in the order of the parameters: the backlog comes second
  // here, the choice saves fourth.
  return {effects, backlog, m_Channels, choiceSaves, m_Screens, dateCard, m_Movies, playSelect};
}

void CGameSeams::BindChannels(CGameData& data, CTaskManager* tasks, CMessageChain* chain,
                              CArcFile* bgm, CArcFile* se, CArcFile* voice) {
  m_Channels.Bind(tasks, chain, bgm, se, voice);
  m_Channels.Attach(data);
}

void CGameSeams::FinishMovie(u32 backSurfaceFormat) { m_Movies.Finish(backSurfaceFormat); }
