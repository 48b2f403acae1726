/*
 * Builds the game's objects, starts the game, runs its frames and saves at the end. The
 * constructor wires the objects through context structs holding plain pointers, so creation order
 * matters and the destructor takes them down explicitly. Run opens the archives and tables, loads
 * the saved settings, shows the title and loops over Frame until the message pump stops it, then
 * calls Shutdown. The quit question spans several steps: QueryQuit asks, AnswerQuit records the
 * answer and saves on yes, and Frame acts on it once the dialog has left the task list. The sound
 * methods share fixed channels and remember the last name played.
 */
#include "application/game_app.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "adv/save/game_files.h"
#include "adv/script/archive_key.h"
#include "engine/error_log.h"
#include "engine/ini_file.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/end_signals.h"
#include "platform/file.h"
#include "platform/random.h"
#include "platform/sjis.h"
#include "resources/game_resources.h"

namespace {

constexpr const char* kSkipMovieKey = "ムービーの読み飛ばし";

// Also works before there is an application object: the box then has no owner window.
void ErrorBox(const char* text) {
  MessageBox(g_pApp ? g_pApp->GetWindow().GetHandle() : nullptr, text, "ERROR", MB_OK);
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here;
// m_pGameData is declared before m_pSaveSlots, which takes its save data.
CGameApp::CGameApp()
    : m_pFontDraw(std::make_unique<CFontDraw>()),
      m_pGameData(std::make_unique<CGameData>()),
      m_pSaveSlots(std::make_unique<CSaveSlots>(m_pGameData->GetSaveData())),
      m_pConfirm(std::make_unique<CConfirmDialog>(*this)),
      m_pWaitTask(std::make_unique<CWaitTask>(GetTaskManager(), &GetWindow().GetMessageChain())),
      m_Seams(*this, *m_pConfirm) {
  m_Seams.SetApp(this);
  // The archive objects exist unopened from here on. The contexts below keep their addresses, and
  // OpenResources later opens these same objects, so they must not be replaced in between.
  for (auto& archive : m_Archives) archive = std::make_unique<CArcFile>();
  m_pExtraData = std::make_unique<CExtraData>(*m_Archives[kArcScript]);
  m_TextContext.font = m_pFontDraw.get();
  m_TextContext.system = &GetSystemData();
  m_TextContext.icons = &m_pGameData->GetIconTable();
  m_TextContext.pictures = m_Archives[kArcPict].get();
  m_TextContext.iconPictures = &m_IconPictures;
  m_TextContext.isCurrentRead = [this] { return m_pGameData->GetSaveData().m_nAlreadyRead != 0; };
  GameMainContext c;
  c.data = m_pGameData.get();
  c.pict = m_Archives[kArcPict].get();
  c.pict2 = m_Archives[kArcPict2].get();
  c.tasks = GetTaskManager();
  c.chain = &GetWindow().GetMessageChain();
  c.draw = GetDraw();
  c.back = GetDraw()->GetBackSurface();
  c.text = &m_TextContext;
  c.window = &GetWindow();
  m_pGameData->SetReadFlags(&SaveData());
  // Made before the mini-game, the date card and the in-game screen, which all take its seam.
  m_pEffects = std::make_unique<CScriptEffects>(GetTransitionEnv(), GetDraw()->GetBackSurface());
  HistoryContext h;
  h.tasks = c.tasks;
  h.chain = c.chain;
  h.back = c.back;
  h.pict = c.pict;
  h.voice = m_Archives[kArcVoice].get();
  h.sound = m_Seams.SoundManager();
  h.text = c.text;
  h.system = &GetSystemData();
  h.window = c.window;
  m_pHistory = std::make_unique<CHistory>(h);
  PlaySelectContext p;
  p.tasks = c.tasks;
  p.chain = c.chain;
  p.back = c.back;
  p.pict = c.pict;
  p.font = m_pFontDraw.get();
  p.system = &GetSystemData();
  p.variables = &m_pGameData->GetVariables();
  p.effects = &m_pEffects->Seam();
  m_pPlaySelect = std::make_unique<CPlaySelect>(p);
  DateDisplayContext d;
  d.tasks = c.tasks;
  d.chain = c.chain;
  d.back = c.back;
  d.font = m_pFontDraw.get();
  d.system = &GetSystemData();
  d.effects = &m_pEffects->Seam();
  // Looks up m_pGameMain at the time of the call, because the in-game screen is created only after
  // the date card. It must not be called before then.
  d.isSkipping = [this] { return m_pGameMain->IsSkipping(); };
  m_pDateCard = std::make_unique<CDateDisplay>(d);
  // Comes after the history, date card and mini-game, since the seams passed here refer to those
  // objects.
  m_pGameMain = std::make_unique<CGameMain>(
      c,
      m_Seams.Seams(m_pEffects->Seam(), *m_pSaveSlots, *m_pHistory, *m_pDateCard, *m_pPlaySelect));
  m_pSystemScreen = std::make_unique<CSystemScreen>(*this);
  m_pSaveLoad = std::make_unique<CSaveLoad>(*this, *m_pSaveSlots);
  m_pCgMode = std::make_unique<CCgMode>(*this);
  m_pRecollectMode = std::make_unique<CRecollectMode>(*this);
  m_pExtraMode = std::make_unique<CExtraMode>(*this);
  m_pSoundMode = std::make_unique<CSoundMode>(*this);
  m_pMusicMenu = std::make_unique<CMusicMenu>(*this);
  m_pExtraGallery = std::make_unique<CExtraGallery>(*this);
}

// In the order the objects depend on each other: the screen before the data it works on, the
// data (whose channels hold sound buffers) before the sound device, the archives last.
CGameApp::~CGameApp() {
  // A start that failed after the instance check never reached Shutdown.
  if (m_hInstanceMutex) CloseHandle(m_hInstanceMutex);
  m_WorkSurface1.Release();
  m_WorkSurface2.Release();
  // The screens hold a sound buffer: it goes before the device.
  m_pMusicMenu.reset();
  m_pSoundMode.reset();
  m_pExtraGallery.reset();
  m_pExtraMode.reset();
  m_pRecollectMode.reset();
  m_pCgMode.reset();
  m_pSaveLoad.reset();
  m_pSystemScreen.reset();
  // A panel still listed leaves the task list while the tasks beside it are alive.
  m_pPlaySelect.reset();
  m_pGameMain.reset();
  // Its replay buffers go before the sound device.
  m_pHistory.reset();
  m_pDateCard.reset();
  m_pEffects.reset();
  m_pFontDraw.reset();
  m_pGameData.reset();
  m_pWaitTask.reset();
  m_pConfirm.reset();
  // Refers to the script archive, so it goes before the archives do.
  m_pExtraData.reset();
  for (auto& archive : m_Archives) archive.reset();
}

bool CGameApp::CheckSingleInstance() {
  // Opening succeeds only if the named mutex exists, which means the start menu is running. The
  // handle is closed at once, as holding it would keep the name alive after the menu ends.
  if (HANDLE menu = OpenMutexA(MUTEX_ALL_ACCESS, 0, kMenuMutex)) {
    CloseHandle(menu);
    MessageBox(nullptr,
               "起動メニューが起動されています、起動メニューを終了して再度起動して下さい。",
               "『トヴァレク』", MB_ICONSTOP);
    return false;
  }
  // A second start of the game ends without a message, unlike the menu case above.
  if (HANDLE game = OpenMutexA(MUTEX_ALL_ACCESS, 0, kGameMutex)) {
    CloseHandle(game);
    return false;
  }
  // The name exists as long as a handle to it is open, so this one is kept until Shutdown or the
  // destructor.
  m_hInstanceMutex = CreateMutexA(nullptr, 0, kGameMutex);
  return true;
}

u32 CGameApp::CheckFile(const char* name) {
  // The folder ends in a backslash, so the name can simply be appended.
  const std::string path = m_strInstallFolder + name;
  if (plat::OpenFile(path)) return 1;
  ErrorBox((std::string(name) + "ファイルがありません").c_str());
  return 0;
}

u32 CGameApp::OpenResources() {
  for (auto& archive : m_Archives) archive->GetCache().SetLimit(0);
  g_DirectDrawManager.SetArchive(m_Archives[kArcPict].get());
  if (!CheckFile(kScriptArcFile)) return 0;
  struct Source {
    const std::string& path;
    const char* message;
  };
  // The rows must stay in the order of GameArchive, because the loop pairs row i with archive i:
  // row 3 is the music path and goes to kArcBgm.
  const Source sources[kArcCount] = {
      {m_strScriptPath, "スクリプトのアーカイブがありません"},
      {m_strPictPath, "画像のアーカイブがありません"},
      {m_strPict2Path, "画像のアーカイブ2がありません"},
      {m_strBgmPath, "ＢＧＭのアーカイブがありません"},
      {m_strSePath, "ＳＥのアーカイブがありません"},
      {m_strVoicePath, "ＶＯＩＣＥのアーカイブがありません"},
  };
  for (int i = 0; i < kArcCount; ++i) {
    // The key is set before the archive is opened.
    m_Archives[i]->SetKey(kGameArchiveKey);
    if (!m_Archives[i]->Open(sources[i].path.c_str())) {
      ErrorBox(sources[i].message);
      return 0;
    }
  }
  m_dwArchivesOpen = 1;
  // The table loads below come after this, once the script archive is open and handed to the game
  // data.
  m_pGameData->SetScriptArchive(m_Archives[kArcScript].get());
  if (m_pGameData->LoadVariableCsv("num.csv") != 1) {
    ErrorBox("変数データの読み込みに失敗しました");
    return 0;
  }
  if (m_pGameData->LoadIconList("iconlist.csv") <= 0) {
    ErrorBox("アイコンリストの読み込みに失敗しました");
    return 0;
  }
  // Unlike the two tables before it, this one may fail: the player sees a message and the start
  // goes on.
  if (m_pGameData->LoadHighlightCsv("highlight.csv") != 1) {
    ErrorBox("マスクCSVデータの読み込みに失敗しました");
  }
  m_Seams.BindChannels(*m_pGameData, GetTaskManager(), &GetWindow().GetMessageChain(),
                       m_Archives[kArcBgm].get(), m_Archives[kArcSe].get(),
                       m_Archives[kArcVoice].get());
  return 1;
}

void CGameApp::ReadSettingFile() {
  // Skipping is off unless the file says otherwise, so a new, unreadable or differently worded
  // file leaves the movie playing.
  m_dwSkipOpeningMovie = 0;
  const std::string base = m_pGameData->GetBasePath();
  plat::CreateFolder(base + "sys");
  const std::string path = base + kSettingFile;
  CIniFile ini;
  // Only a missing file is made anew: one that is there but cannot be read (too large, say)
  // stays as the player left it.
  if (!plat::FileExists(path)) {
    ini.SetValue(kSkipMovieKey, "OFF");
    ini.Save(path);
    return;
  }
  if (ini.Load(path, nullptr) && ini.GetValue(kSkipMovieKey).starts_with("ON")) {
    m_dwSkipOpeningMovie = 1;
  }
}

// Returns 0 both when the start fails and when the game has run to its end; HasStarted tells the
// two apart.
u32 CGameApp::Run() {
  plat::Srand(GetTickCount());
  GetScreenSize(&m_nWidth, &m_nHeight);
  m_pGameData->SetBasePath(m_strInstallFolder);
  // Development mode is never on: every loader reads the archives.
  if (m_ScriptViewer.IsDevelopment() == 0) m_DebugSettings = {};
  // The order counts, as evaluation stops at the first failure: the effect definitions are read
  // from the script archive, which OpenResources must have opened.
  if (OpenResources() != 1 || m_pExtraData->LoadAll() != 1 ||
      m_pEffects->GetInstantChange().LoadDefinitions(m_Archives[kArcScript].get()) != 1) {
    return 0;
  }
  SetTransitionBusy(0);
  SaveData().AllocWorkBuffers();
  SaveData().RemoveStaleTempFiles();
  GetWindow().SetMenu(LoadMenuA(GetModule(), IDR_WINDOW_MENU));
  m_hCursor = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(m_hCursor);
  // The saved settings must be in memory before the next two calls, which set the menu marks and
  // the screen mode from them.
  SaveData().LoadSystem();
  UpdateMenuChecks(&GetSystemData());
  SetFullScreen(GetSystemData().FullScreen);
  if (!SaveData().LoadReadFlags()) {
    MessageBox(GetWindow().GetHandle(), "既読が初期化されていません", "ERROR", MB_OK);
  }
  m_ScriptViewer.SetOwner(GetWindow().GetHandle());
  m_TaskViewer.SetOwner(GetWindow().GetHandle());
  m_TaskViewer.SetCurrent();
  GetTaskManager()->RemoveKilled();
  GetTaskManager()->AddTask(GetDraw(), TASK_PRIORITY_FLIP);
  GetDraw()->GetBackSurface()->FillRect(0, 0, 800, 600, 255, 255, 255);
  m_pFontDraw->Init();
  ReadSettingFile();
  m_WorkSurface1.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  m_WorkSurface2.Create(800, 600, plat::DDSCAPS_SYSTEMMEMORY);
  m_Seams.Title().StartWithLogo();
  ForceForeground(GetWindow().GetHandle());
  m_pGameMain->ApplySoundVolumes();
  m_bStarted = true;
  // Only now is there progress of the player's in memory that the files lack.
  plat::SetLostDisplayWrites([this] { SaveForLostDisplay(); });
  while (Frame()) {
  }
  Shutdown();
  return 0;
}

TransitionEnv CGameApp::GetTransitionEnv() {
  TransitionEnv env;
  env.tasks = GetTaskManager();
  env.chain = &GetWindow().GetMessageChain();
  env.pict = m_Archives[kArcPict].get();
  // Transitions given this environment share one busy flag, the one IsTransitionBusy reads.
  env.busy = &m_TransitionBusy;
  return env;
}

void CGameApp::CrossFade(CTransCross& cross, CDirectDrawSurface* from, CDirectDrawSurface* to,
                         u32 ms, bool skippable, CWaitLink& waiter) {
  cross.Start(ms, GetDraw()->GetBackSurface(), from, to, 1, nullptr);
  cross.SetSkippable(skippable ? 1 : 0);
  // The fade's link wakes the waiter at its end; the waiter is marked as waiting only after it has
  // been made the target.
  cross.GetWaitLink().SetTarget(&waiter);
  waiter.SetWaiting(1);
}

void CGameApp::PanPicture(CDirectDrawSurface* picture, const ExtraPicture& p, CWaitLink& waiter) {
  CTransScroll& scroll = GetScroll();
  // A negative time becomes 0. Without the limit, the cast would turn -1 into 4294967295 ms.
  const u32 ms = static_cast<u32>(std::max(p.p5, 0));
  // No pan was started, so nothing would ever wake the waiter; returning here keeps it from being
  // set waiting.
  if (!scroll.Start(ms, p.p1, p.p2, p.p3, p.p4, GetDraw()->GetBackSurface(), picture, 1, nullptr)) {
    return;
  }
  scroll.SetSkippable(1);
  scroll.GetWaitLink().SetTarget(&waiter);
  waiter.SetWaiting(1);
}

bool CGameApp::Frame() {
  if (!PumpMessage()) return false;
  CTaskManager* tasks = GetTaskManager();
  tasks->BeginFrame();
  tasks->Run(0);
  tasks->Run(1);
  tasks->EndFrame();
  // Gives up the processor for a moment, so that the loop does not keep a core fully busy.
  Sleep(1);
  // The quit question's own answer decides, not the dialog's answer field read now: a script's
  // TitleReturn in the same frame sets that field to yes, which turned a Cancel into a quit.
  if (m_dwQuitPending == 1 && !tasks->Contains(m_pConfirm.get())) {
    if (m_dwQuitAnswer == CConfirmDialog::kAnswerYes) {
      // This frame still returns true; the loop ends when PumpMessage returns false.
      GetWindow().Destroy();
      PostQuitMessage(0);
      m_dwQuitPending = 0;
    } else if (m_dwQuitAnswer == CConfirmDialog::kAnswerNo) {
      m_dwQuitPending = 0;
    }
  }
  return true;
}

u32 CGameApp::QueryQuit() {
  // A question already on screen, whichever it is, keeps this one from being asked.
  if (GetTaskManager()->Contains(m_pConfirm.get())) return 0;
  m_pConfirm->Ask(GetDraw()->GetBackSurface(), 1, "ゲームを終了します、宜しいですか？", 0);
  // The answer is read as soon as Ask returns and kept in a field of its own.
  AnswerQuit(m_pConfirm->GetAnswer());
  return 1;
}

void CGameApp::AnswerQuit(u32 answer) {
  m_dwQuitAnswer = answer;
  const bool yes = m_dwQuitAnswer == CConfirmDialog::kAnswerYes;
  if (yes) m_Seams.FinishMovie(GetDraw()->GetBackSurface()->GetPixelFormat());
  m_dwQuitPending = 1;
  if (yes) {
    // The order matters: the values shown on the system screen must reach the system data before
    // that is written.
    StoreShownSettings();
    SaveData().SaveSystem();
  }
}

void CGameApp::StoreShownSettings() {
  // While the system screen is not listed, its controls are not the current settings, so the
  // system data stays as it is.
  if (GetTaskManager()->Contains(m_pSystemScreen.get())) m_pSystemScreen->StoreSettings();
}

void CGameApp::SaveForLostDisplay() {
  StoreShownSettings();
  SaveData().SaveProgress();
}

// Ends the program without asking and saves the system data on the way.
u32 CGameApp::Quit() {
  GetWindow().Destroy();
  PostQuitMessage(0);
  SaveData().SaveSystem();
  return 1;
}

u32 CGameApp::Shutdown() {
  if (GetDraw()->IsFullScreen()) {
    GetDraw()->SetDisplayMode(0);
    UpdateScreenModeChecks();
  }
  // A sys folder that cannot be written is said once, here: nothing of this run's progress was
  // kept, and the error log tells which file could not be written.
  const bool saved = SaveData().SaveProgress();
  // The callback holds this object's address, so it is removed once the last save is done.
  plat::SetLostDisplayWrites({});
  if (!saved) MessageBox(nullptr, "システムデータの保存に失敗しました", "ERROR", MB_OK);
  // The play state's work buffers belong to the save data and go with it.
  m_pGameData->ResetState();
  if (m_hInstanceMutex) {
    ReleaseMutex(m_hInstanceMutex);
    CloseHandle(m_hInstanceMutex);
    // Cleared so that the destructor does not close the same handle again.
    m_hInstanceMutex = nullptr;
  }
  m_Seams.SetEnding();
  m_pGameMain->Close();
  m_pExtraData->Free();
  return 1;
}

// A name that is already sounding on the channel goes on undisturbed with force 0 and starts over
// with force 1. A different name, or a silent channel, goes straight to Play. `last` must be a
// 260-byte buffer, the limit of the copy at the end.
void CGameApp::PlayOnChannel(i32 channel, char* last, const char* name, u32 loop, u32 force) {
  ISoundChannel* c = m_pGameData->GetSoundChannel(channel);
  if (c->IsPlaying() && std::strcmp(name, last) == 0) {
    if (!force) return;
    c->Stop();
  }
  c->Play(name, loop != 0);
  sjis::CopyField(last, 260, name);
}

void CGameApp::PlayBgm(const char* name, u32 loop, u32 force) {
  PlayOnChannel(0, m_szLastBgm, name, loop, force);
}

u32 CGameApp::StopBgm() {
  m_pGameData->GetSoundChannel(0)->Stop();
  // No name is remembered for a stopped channel.
  m_szLastBgm[0] = '\0';
  return 0;
}

// Takes 1000 ms; unlike StopBgm, it leaves the remembered name in place.
void CGameApp::FadeOutBgm() { m_pGameData->GetSoundChannel(0)->FadeOut(1000); }

u32 CGameApp::IsBgmPlaying() { return m_pGameData->GetSoundChannel(0)->IsPlaying() ? 1 : 0; }

void CGameApp::PlayVoice(const char* name, u32 loop, u32 force) {
  PlayOnChannel(5, m_szLastVoice, name, loop, force);
}

u32 CGameApp::StopVoice() {
  m_pGameData->GetSoundChannel(5)->Stop();
  m_szLastVoice[0] = '\0';
  return 0;
}

void CGameApp::StopSe() {
  m_pGameData->GetSoundChannel(2)->Stop();
  m_szLastVoice[0] = '\0';
}

// Our window system has no foreground lock to lift: raising the window is the whole of it.
void CGameApp::ForceForeground(HWND window) {
  SetForegroundWindow(window);
  SetWindowPos(GetWindow().GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Drops key presses and left-button releases still in the queue, so that input made earlier does
// not act on what comes next. Each filter covers a single message, and other messages stay queued.
void CGameApp::FlushInput() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
  while (PeekMessageA(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
  }
}
