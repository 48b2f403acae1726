#pragma once
// Where the application meets the subsystems it hands to the in-game screen.
#include <array>

#include "adv/scene/game_main_seams.h"
#include "adv/script/script_ports.h"
#include "adv/sound/game_channels.h"
#include "application/movie/movie_players.h"
#include "application/screens/confirm_dialog.h"
#include "application/screens/title.h"
#include "application/screens/title_screens.h"
#include "engine/task.h"

class CArcFile;
class CGameApp;
class CGameData;
class CGameMain;

// The other screens as the in-game screen reaches them: the question, the title, the system
// screen, the save and load screen, the extras screen, the movies and the options dialog.
class CGameScreens : public IGameScreens {
 public:
  CGameScreens(CConfirmDialog& confirm, CTitle& title, CMoviePlayers& movies)
      : m_Confirm(confirm), m_Title(title), m_Movies(movies) {}
  void SetApp(CGameApp* app) { m_pApp = app; }

  u32 Ask(const char* text) override;
  u32 GetAnswer() override { return m_Confirm.GetAnswer(); }
  void SetAnswer(u32 answer) override { m_Confirm.SetAnswer(answer); }
  bool IsConfirmListed() override;
  bool IsStartedFromExtras() override;
  void ReturnToExtras() override;
  void StartAtTitle() override { m_Title.StartAtTitle(); }
  void StartWithLogo() override { m_Title.StartWithLogo(); }
  // At the program's end nothing shows the title again, so its picture is not read for nothing.
  void BuildTitleBackground() override {
    if (!m_bEnding) m_Title.BuildBackground();
  }
  void SetEnding() { m_bEnding = true; }
  void OpenSystemScreen(CWaitLink* wake) override;
  void PrepareSystemScreen(CDirectDrawSurface* into) override;
  void OpenSaveLoad(bool save, CWaitLink* wake) override;
  void OpenOptions(i32 page) override;
  bool HasChoiceSave() override;
  bool LoadChoiceSave() override;
  void RestoreChoiceSave() override;
  bool HasQuickSave() override;
  void QuickSave() override;
  bool QuickLoad() override;
  void QueryQuit() override;
  bool IsMoviePlaying() override { return m_Movies.IsPlaying(); }
  bool IsTitleActive() override { return m_Title.IsActive(); }
  void OpenLoadFromMenu() override { m_Title.OpenLoadFromMenu(); }
  void OpenConfigFromMenu() override { m_Title.OpenConfigFromMenu(); }
  bool IsSaveLoadOrSystemListed() override;

 private:
  CConfirmDialog& m_Confirm;
  CTitle& m_Title;
  CMoviePlayers& m_Movies;
  CGameApp* m_pApp = nullptr;
  bool m_bEnding = false;
};

// The screens the title opens: the save and load screen and the system screen as the game opens
// them, the extras screen, the gallery and the opening movie through the game's movie player.
class CTitleScreens : public ITitleScreens {
 public:
  CTitleScreens(CGameScreens& game, IMoviePlayer& movie) : m_Game(game), m_Movie(movie) {}
  void SetApp(CGameApp* app) { m_pApp = app; }

  bool OpenLoad(CDirectDrawSurface* back, CWaitLink* wake) override;
  bool HasLoadedGame() override;
  bool IsSaveLoadListed() override;
  bool HasQuickSave() override { return m_Game.HasQuickSave(); }
  bool LoadQuickSave() override;
  bool PrepareSystemScreen(CDirectDrawSurface* into) override;
  void OpenSystemScreen(CWaitLink* wake) override { m_Game.OpenSystemScreen(wake); }
  bool IsSystemScreenListed() override;
  bool OpenExtras(CDirectDrawSurface* back, CWaitLink* wake) override;
  bool OpenGallery(CDirectDrawSurface* back, CWaitLink* wake) override;
  bool PlayOpeningMovie(const std::string& path, CWaitLink* wake) override;

 private:
  CGameScreens& m_Game;
  IMoviePlayer& m_Movie;
  CGameApp* m_pApp = nullptr;
};

// The application's side of every seam.
class CGameSeams {
 public:
  CGameSeams(CGameApp& app, CConfirmDialog& confirm);
  void SetApp(CGameApp* app) {
    m_Screens.SetApp(app);
    m_TitleScreens.SetApp(app);
  }
  // The in-game screen's seams, with the script's transitions and weather, the choice saves, the
  // backlog, the date card and the mini-game's panel.
  GameMainSeams Seams(ISceneEffects& effects, IChoiceSaves& choiceSaves, IBacklog& backlog,
                      IDateCard& dateCard, IPlaySelect& playSelect);

  // Channels 0-1 from the music archive, 2-4 from the sound-effect archive (the voice archive
  // second), 5-13 from the voice archive.
  void BindChannels(CGameData& data, CTaskManager* tasks, CMessageChain* chain, CArcFile* bgm,
                    CArcFile* se, CArcFile* voice);
  void FinishMovie(u32 backSurfaceFormat);
  bool MoviePlaying() { return m_Movies.IsPlaying(); }
  CMoviePlayers& Movies() { return m_Movies; }
  // The options dialog on page 1, 2 or 3.
  void OpenOptions(i32 page) { m_Screens.OpenOptions(page); }
  CTitle& Title() { return m_Title; }
  CSoundManager* SoundManager() { return m_Channels.GetManager(); }
  IGameScreens& Screens() { return m_Screens; }
  // The program is ending: the in-game screen's last clean-ups leave the title as it is.
  void SetEnding() { m_Screens.SetEnding(); }
  CGameChannels& Channels() { return m_Channels; }

 private:
  CTitle m_Title;
  CMoviePlayers m_Movies;
  CGameScreens m_Screens;
  CTitleScreens m_TitleScreens;
  CGameChannels m_Channels;
};
