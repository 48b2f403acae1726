#pragma once
// The game program's application object: owns every long-lived object of the game, checks that
// the game may start, opens its archives and tables, runs the frame loop and saves what must
// outlive the run. Its window procedure turns the window menu and keys into the game's actions.
#include <array>
#include <memory>
#include <string>

#include "adv/save/save_slots.h"
#include "adv/scene/date_display.h"
#include "adv/scene/game_main.h"
#include "adv/scene/history.h"
#include "adv/script/game_data.h"
#include "adv/text/font_draw.h"
#include "adv/text/message_draw.h"
#include "application/debug/debug_settings.h"
#include "application/debug/script_viewer_window.h"
#include "application/debug/task_viewer.h"
#include "application/extras/cg_mode.h"
#include "application/extras/extra_data.h"
#include "application/extras/extra_gallery.h"
#include "application/extras/extra_mode.h"
#include "application/extras/music_menu.h"
#include "application/extras/recollect_mode.h"
#include "application/extras/sound_mode.h"
#include "application/game_seams.h"
#include "application/minigame/play_select.h"
#include "application/screens/confirm_dialog.h"
#include "application/screens/option_dialog.h"
#include "application/screens/save_dialog.h"
#include "application/screens/save_load.h"
#include "application/screens/system_screen.h"
#include "application/wait_task.h"
#include "effects/script_effects.h"
#include "effects/transition.h"
#include "engine/arc_file.h"
#include "engine/direct_draw_surface.h"
#include "engine/zel_app.h"
#include "platform/lock.h"

// The six archives, in the order they are opened.
enum GameArchive { kArcScript, kArcPict, kArcPict2, kArcBgm, kArcSe, kArcVoice, kArcCount };

inline constexpr const char* kInstallKey = "Software\\Orvel\\TOVAREK";
inline constexpr const char* kGameMutex = "TOVAREK_app";
inline constexpr const char* kMenuMutex = "TOVAREK_menu";

class CGameApp : public CZELApp {
 public:
  CGameApp();
  ~CGameApp() override;

  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  u32 Run() override;

  // Start-up.
  bool CheckSingleInstance();
  bool ReadInstallPaths();
  u32 OpenResources();
  u32 CheckFile(const char* name);
  u32 Shutdown();
  u32 QueryQuit();
  u32 Quit();

  // Services for the screens.
  i32 GetScreenWidth() const { return m_nWidth; }
  i32 GetScreenHeight() const { return m_nHeight; }
  void SetTransitionBusy(u32 busy) { m_TransitionBusy.Set(busy); }
  u32 IsTransitionBusy() const { return m_TransitionBusy.Get(); }
  // What every transition and effect of the game works with.
  TransitionEnv GetTransitionEnv();
  u32 SetMenuCheck(u32 id, u32 value);
  u32 UpdateMenuChecks(const SystemData* system);
  void UpdateScreenModeChecks();
  u32 EnableMenuCommand(u32 id, u32 enable);
  // The four commands the screens enable and grey as they open and close.
  void EnableScreenCommands(bool title, bool save, bool load, bool system);
  // A screen's return-to-title question, asked only while `screen` is listed and no question is:
  // its answer (CConfirmDialog's), or 0 when not asked.
  u32 AskScreenReturnToTitle(CTask* screen);
  u32 CanAcceptMenuCommand();
  void SetFullScreen(u32 on);
  void PlayBgm(const char* name, u32 loop, u32 force);
  u32 StopBgm();
  void FadeOutBgm();
  u32 IsBgmPlaying();
  void PlayVoice(const char* name, u32 loop, u32 force);
  u32 StopVoice();
  void StopSe();
  void ForceForeground(HWND window);
  void FlushInput();

  u32 GetSkipOpeningMovie() const { return m_dwSkipOpeningMovie; }
  u32 IsQuitPending() const { return m_dwQuitPending; }
  // Whether Run reached the frame loop.
  bool HasStarted() const { return m_bStarted; }
  const std::string& GetInstallFolder() const { return m_strInstallFolder; }
  CArcFile& GetArchive(GameArchive a) { return *m_Archives[a]; }
  CGameMain& GetGameMain() { return *m_pGameMain; }
  CGameData& GetGameData() { return *m_pGameData; }
  CHistory& GetHistory() { return *m_pHistory; }
  SystemData& GetSystemData() { return m_pGameData->GetSaveData().GetSystemData(); }
  CConfirmDialog& GetConfirm() { return *m_pConfirm; }
  CFontDraw& GetFontDraw() { return *m_pFontDraw; }
  // The cross-fade the in-game screen, the title and the save and load screen share.
  CTransCross& GetCross() { return m_pEffects->GetCross(); }
  CTransScroll& GetScroll() { return m_pEffects->GetScroll(); }
  // A cross-fade with `cross` from `from` to `to` on the back surface, skippable or not;
  // `waiter` waits for its end.
  void CrossFade(CTransCross& cross, CDirectDrawSurface* from, CDirectDrawSurface* to, u32 ms,
                 bool skippable, CWaitLink& waiter);
  // The same with the extras screens' and the confirmation dialog's cross-fade.
  void CrossFade(CDirectDrawSurface* from, CDirectDrawSurface* to, u32 ms, bool skippable,
                 CWaitLink& waiter) {
    CrossFade(m_pEffects->GetScreensCross(), from, to, ms, skippable, waiter);
  }
  // The galleries' pan over `picture` by its table entry, skippable: from (p1, p2) to (p3, p4)
  // over p5 ms, none below zero; `waiter` waits for its end. A pan that goes nowhere starts
  // nothing, and nothing waits.
  void PanPicture(CDirectDrawSurface* picture, const ExtraPicture& p, CWaitLink& waiter);
  // The other screens as the in-game screen reaches them.
  IGameScreens& GetScreens() { return m_Seams.Screens(); }
  IChannelVolumes& GetChannelVolumes() { return m_Seams.Channels(); }
  // The manager the game's sound channels create their buffers with.
  CSoundManager& GetGameSoundManager() { return *m_Seams.SoundManager(); }
  CSaveLoad& GetSaveLoad() { return *m_pSaveLoad; }
  CSystemScreen& GetSystemScreen() { return *m_pSystemScreen; }
  CPlaySelect& GetPlaySelect() { return *m_pPlaySelect; }
  CDateDisplay& GetDateCard() { return *m_pDateCard; }
  CCgMode& GetCgMode() { return *m_pCgMode; }
  CRecollectMode& GetRecollectMode() { return *m_pRecollectMode; }
  const CExtraData& GetExtraData() const { return *m_pExtraData; }
  CExtraMode& GetExtraMode() { return *m_pExtraMode; }
  CSoundMode& GetSoundMode() { return *m_pSoundMode; }
  CMusicMenu& GetMusicMenu() { return *m_pMusicMenu; }
  CExtraGallery& GetExtraGallery() { return *m_pExtraGallery; }
  u32 IsStartedFromExtras() const { return m_dwStartedFromExtras; }
  void SetStartedFromExtras(u32 value) { m_dwStartedFromExtras = value; }
  // The two 800 × 600 scratch pictures the title and the other full screens fade between (1 or 2).
  CDirectDrawSurface* GetWorkSurface(i32 n) { return n == 1 ? &m_WorkSurface1 : &m_WorkSurface2; }
  CWaitTask& GetWaitTask() { return *m_pWaitTask; }
  COptionDialog& GetOptionDialog() { return m_OptionDialog; }
  CTitle& GetTitle() { return m_Seams.Title(); }
  CMoviePlayers& GetMovies() { return m_Seams.Movies(); }

 private:
  // One pass of the frame loop: false once the loop ends.
  bool Frame();
  CSaveData& SaveData() { return m_pGameData->GetSaveData(); }
  // What the quit question's answer sets going: the frame loop ends the program on yes.
  void AnswerQuit(u32 answer);
  // The system screen's sliders and switches into the system data, when it is listed.
  void StoreShownSettings();
  // The display went away: what the quit answered yes and the end after it keep, written without
  // a call to the display.
  void SaveForLostDisplay();
  void ReadSettingFile();
  void LeaveFullScreen();
  void EnterFullScreen();
  void ToggleFullScreen();
  void ReturnToTitleChain(bool fromKey);
  void EndWaitsOnThePlayer();
  LRESULT OnKeyUp(HWND hwnd, WPARAM key);
  void OnCommand(u32 id);
  // The options items: in the game without the mini-game `request`, else the dialog on `page`.
  void RequestOptions(bool running, i32 request, i32 page);
  void ToggleSystemWord(u32& word, u32 mark);
  void ToggleVoiceRepeat(u32 mark, bool stopBacklogVoices);
  void PlayOnChannel(i32 channel, char* last, const char* name, u32 loop, u32 force);

  u32 m_dwSkipOpeningMovie = 0;
  CDirectDrawSurface m_WorkSurface1, m_WorkSurface2;
  u32 m_dwStartedFromExtras = 0;
  HANDLE m_hInstanceMutex = nullptr;
  // With its trailing backslash; any length.
  std::string m_strInstallFolder;
  u32 m_dwArchivesOpen = 0;
  HCURSOR m_hCursor = nullptr;
  TransitionBusyFlag m_TransitionBusy;
  std::unique_ptr<CFontDraw> m_pFontDraw;
  std::unique_ptr<CGameData> m_pGameData;
  std::unique_ptr<CSaveSlots> m_pSaveSlots;
  std::unique_ptr<CScriptEffects> m_pEffects;
  std::unique_ptr<CHistory> m_pHistory;
  std::unique_ptr<CPlaySelect> m_pPlaySelect;
  std::unique_ptr<CDateDisplay> m_pDateCard;
  std::unique_ptr<CGameMain> m_pGameMain;
  std::unique_ptr<CConfirmDialog> m_pConfirm;
  std::unique_ptr<CWaitTask> m_pWaitTask;
  std::unique_ptr<CSystemScreen> m_pSystemScreen;
  std::unique_ptr<CSaveLoad> m_pSaveLoad;
  std::unique_ptr<CCgMode> m_pCgMode;
  std::unique_ptr<CRecollectMode> m_pRecollectMode;
  std::unique_ptr<CExtraData> m_pExtraData;
  std::unique_ptr<CExtraMode> m_pExtraMode;
  std::unique_ptr<CSoundMode> m_pSoundMode;
  std::unique_ptr<CMusicMenu> m_pMusicMenu;
  COptionDialog m_OptionDialog{*this};
  std::unique_ptr<CExtraGallery> m_pExtraGallery;
  CSaveDialog m_SaveDialog;
  CScriptViewerWindow m_ScriptViewer;
  CTaskViewer m_TaskViewer;
  DebugSettings m_DebugSettings = {};
  CGameSeams m_Seams;
  i32 m_nWidth = 0, m_nHeight = 0;
  std::array<std::unique_ptr<CArcFile>, kArcCount> m_Archives;
  u32 m_dwInstallType = 0;
  std::string m_strMediaType, m_strPictPath, m_strPict2Path, m_strScriptPath, m_strBgmPath,
      m_strVoicePath, m_strSePath;
  char m_szLastBgm[260] = {};
  char m_szLastVoice[260] = {};
  u32 m_dwQuitPending = 0;
  u32 m_dwQuitAnswer = CConfirmDialog::kAnswerNone;
  bool m_bStarted = false;

  // What message text is drawn with.
  CIconPictures m_IconPictures;
  MessageDrawContext m_TextContext;
};

// The program: the checks, the application's life and its exit status (0 when the game ran, 1
// when it refused to start or could not start).
int WinMain(HINSTANCE module, HINSTANCE previous, const char* commandLine, int showCommand);

// Whether the command line asks for GDI presentation ("/USEDIB" or "-USEDIB", case-sensitive,
// anywhere in it).
bool CommandLineUsesDib(const std::string& commandLine);
