#pragma once
// Where the application meets the subsystems it hands to the in-game screen, and the stand-ins
// for those not built yet (the title among them: until it exists, a new game starts at once).
#include <array>

#include "adv/scene/game_main_seams.h"
#include "adv/script/script_ports.h"
#include "adv/sound/game_channels.h"
#include "application/confirm_dialog.h"
#include "application/not_built_yet.h"
#include "engine/task.h"

class CArcFile;
class CGameApp;
class CGameData;
class CGameMain;

// The title is not built yet: listed like the title, it starts a new game on "main.txt" as the
// title's new-game item would, at start-up and whenever the game returns to the title.
class CTitleNotBuiltYet : public CTask, NotBuiltYetPart {
 public:
  CTitleNotBuiltYet();
  void Start(CGameApp* app);
  void EventProc();

 private:
  CGameApp* m_pApp = nullptr;
};

// The other screens as the in-game screen reaches them: the question is the application's own,
// the title, extras and system screen their stand-ins.
class CGameScreens : public IGameScreens {
 public:
  CGameScreens(CConfirmDialog& confirm, NotBuiltYetScreens& rest, CTitleNotBuiltYet& title)
      : m_Confirm(confirm), m_Rest(rest), m_Title(title) {}
  void SetApp(CGameApp* app) { m_pApp = app; }

  u32 Ask(const char* text) override;
  u32 GetAnswer() override { return m_Confirm.GetAnswer(); }
  void SetAnswer(u32 answer) override { m_Confirm.SetAnswer(answer); }
  bool IsConfirmListed() override;
  bool IsStartedFromExtras() override;
  void ReturnToExtras() override { m_Rest.ReturnToExtras(); }
  void StartAtTitle() override { m_Title.Start(m_pApp); }
  void StartWithLogo() override { m_Title.Start(m_pApp); }
  void BuildTitleBackground() override { m_Rest.BuildTitleBackground(); }
  void OpenSystemScreen(CWaitLink* wake) override { m_Rest.OpenSystemScreen(wake); }
  void PrepareSystemScreen(CDirectDrawSurface* into) override { m_Rest.PrepareSystemScreen(into); }
  void OpenSaveLoad(bool save, CWaitLink* wake) override { m_Rest.OpenSaveLoad(save, wake); }
  void OpenOptions(i32 page) override { m_Rest.OpenOptions(page); }
  bool HasChoiceSave() override { return m_Rest.HasChoiceSave(); }
  bool LoadChoiceSave() override { return m_Rest.LoadChoiceSave(); }
  void RestoreChoiceSave() override { m_Rest.RestoreChoiceSave(); }
  bool HasQuickSave() override { return m_Rest.HasQuickSave(); }
  void QuickSave() override { m_Rest.QuickSave(); }
  bool QuickLoad() override { return m_Rest.QuickLoad(); }
  void QueryQuit() override;
  bool IsMoviePlaying() override { return m_Rest.IsMoviePlaying(); }
  // The title stand-in is listed only while it starts the game, and never waits.
  bool IsTitleActive() override;
  void OpenLoadFromMenu() override { m_Rest.OpenLoadFromMenu(); }
  void OpenConfigFromMenu() override { m_Rest.OpenConfigFromMenu(); }
  bool IsSaveLoadOrSystemListed() override { return m_Rest.IsSaveLoadOrSystemListed(); }

 private:
  CConfirmDialog& m_Confirm;
  NotBuiltYetScreens& m_Rest;
  CTitleNotBuiltYet& m_Title;
  CGameApp* m_pApp = nullptr;
};

// The application's side of every seam, and the work of subsystems not built yet that the
// application itself calls (extras tables, picture sequences, movies, the system screen).
class CGameSeams : NotBuiltYetPart {
 public:
  explicit CGameSeams(CConfirmDialog& confirm);
  void SetApp(CGameApp* app) { m_Screens.SetApp(app); }
  // The in-game screen's seams, with the script's transitions and weather, the choice saves, the
  // backlog and the date card.
  GameMainSeams Seams(ISceneEffects& effects, IChoiceSaves& choiceSaves, IBacklog& backlog,
                      IDateCard& dateCard);

  // Channels 0-1 from the music archive, 2-4 from the sound-effect archive (the voice archive
  // second), 5-13 from the voice archive.
  void BindChannels(CGameData& data, CTaskManager* tasks, CMessageChain* chain, CArcFile* bgm,
                    CArcFile* se, CArcFile* voice);
  u32 LoadExtrasTables();
  u32 LoadPictureSequences();
  void FreeExtrasTables();
  void FinishMovie(u32 backSurfaceFormat);
  void StoreSystemScreenSettings();
  bool MoviePlaying();
  // The mini-game command screen is not built yet: never open.
  bool MiniGameOpen() { return false; }
  // The options dialog on page 1, 2 or 3.
  void OpenOptions(i32 page) { m_Screens.OpenOptions(page); }
  CTitleNotBuiltYet& Title() { return m_Title; }
  CSoundManager* SoundManager() { return m_Channels.GetManager(); }

 private:
  NotBuiltYet m_NotBuiltYet;
  CTitleNotBuiltYet m_Title;
  CGameScreens m_Screens;
  CGameChannels m_Channels;
};
