#pragma once
// The named stand-ins for the subsystems the in-game screen reaches that are not built yet, all
// in one place. Each says once, in the error log and on stderr, that its part is not built yet,
// and answers as if nothing happened: no transition (the new scene shows at once), no weather,
// no choice taken, "no" to every question. Each is replaced by the real one as
// its subsystem lands.
#include "adv/scene/game_main_seams.h"
#include "adv/sound/game_channels.h"
#include "application/title_screens.h"

// Says "<what> is not built yet" the first time it is used.
class NotBuiltYetPart {
 public:
  explicit NotBuiltYetPart(const char* what) : m_szWhat(what) {}

 protected:
  void Say();

 private:
  const char* m_szWhat;
  bool m_bSaid = false;
};

class NotBuiltYetEffects : public ISceneEffects, NotBuiltYetPart {
 public:
  NotBuiltYetEffects() : NotBuiltYetPart("transitions, effects and weather are") {}
  void SetTransitionBusy(u32 busy) override;
  int StartUpdateTransition(const EffectCall& call) override;
  int StartEffect(const EffectCall& call) override;
  int Exec(ExecKeyword keyword, const EffectCall& call, GameState& state) override;
  void StopWeather() override;
  void RestartWeather(const GameState& state, CDirectDrawSurface* back, CPlane8* mask) override;
  int CrossFade(u32 ms, CDirectDrawSurface* target, CDirectDrawSurface* from,
                CDirectDrawSurface* to, CWaitLink* wake) override;
};

class NotBuiltYetCommands : public ISceneCommands, NotBuiltYetPart {
 public:
  NotBuiltYetCommands() : NotBuiltYetPart("the window, sound and screen commands are") {}
  int Exec(ExecKeyword keyword, const ExecArgs& args, GameState& state) override;
};

class NotBuiltYetChoiceSaves : public IChoiceSaves, NotBuiltYetPart {
 public:
  NotBuiltYetChoiceSaves() : NotBuiltYetPart("the choice saves are") {}
  void AutoSaveAtChoice() override;
  void CommitChoiceSave() override;
  void DeleteChoiceSaves() override;
};

class NotBuiltYetScreens : public IGameScreens, NotBuiltYetPart {
 public:
  NotBuiltYetScreens()
      : NotBuiltYetPart(
            "the title, extras, system screen, save and load screen, options and movies are") {}
  u32 Ask(const char* text) override;
  u32 GetAnswer() override;
  void SetAnswer(u32 answer) override;
  bool IsConfirmListed() override;
  bool IsStartedFromExtras() override;
  void ReturnToExtras() override;
  void StartAtTitle() override;
  void StartWithLogo() override;
  void BuildTitleBackground() override;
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
  bool IsMoviePlaying() override;
  bool IsTitleActive() override;
  void OpenLoadFromMenu() override;
  void OpenConfigFromMenu() override;
  bool IsSaveLoadOrSystemListed() override;
};

class NotBuiltYetMovie : public IMoviePlayer, NotBuiltYetPart {
 public:
  NotBuiltYetMovie() : NotBuiltYetPart("the movie players are") {}
  bool SkipMovies() override;
  std::string InstallFolder() override;
  CWaitLink* Open(const std::string& path) override;
};

class NotBuiltYetPlaySelect : public IPlaySelect, NotBuiltYetPart {
 public:
  NotBuiltYetPlaySelect() : NotBuiltYetPart("the mini-game's command screen is") {}
  void Open(const PlaySelectSetup& setup, CWaitLink* wake) override;
};

// The screens the title opens that are not built yet: each tells the player in a message box
// that it is not available yet, and the title stays at its menu. The opening movie is only
// logged: it is skipped as a movie that cannot play would be.
class NotBuiltYetTitleScreens : public ITitleScreens, NotBuiltYetPart {
 public:
  NotBuiltYetTitleScreens() : NotBuiltYetPart("the title's other screens and the movie are") {}
  bool OpenLoad(CDirectDrawSurface* back, CWaitLink* wake) override;
  bool HasLoadedGame() override;
  bool IsSaveLoadListed() override;
  bool HasQuickSave() override;
  void LoadQuickSave() override;
  bool PrepareSystemScreen(CDirectDrawSurface* into) override;
  void OpenSystemScreen(CWaitLink* wake) override;
  bool IsSystemScreenListed() override;
  bool OpenExtras(CDirectDrawSurface* back, CWaitLink* wake) override;
  bool OpenGallery(CDirectDrawSurface* back, CWaitLink* wake) override;
  bool PlayOpeningMovie(const std::string& path, bool dxShow, CWaitLink* wake) override;

 private:
  // The player's message; false.
  bool NotAvailable(const char* text);
};

// One of each, for the in-game screen of the application (and of the fuzz targets and benches
// that run the screen without the rest of the game).
struct NotBuiltYet {
  NotBuiltYetEffects effects;
  NotBuiltYetCommands commands;
  // The real channels, bound to no archive: they play nothing.
  CGameChannels volumes;
  NotBuiltYetChoiceSaves choiceSaves;
  NotBuiltYetScreens screens;
  NotBuiltYetMovie movie;
  NotBuiltYetPlaySelect playSelect;

  GameMainSeams Seams(IBacklog& backlog, IDateCard& dateCard) {
    return {effects, commands, backlog, volumes, choiceSaves, screens, dateCard, movie, playSelect};
  }
};
