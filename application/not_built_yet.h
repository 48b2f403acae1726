#pragma once
// The named stand-ins for the subsystems the in-game screen reaches that are not built yet, all
// in one place. Each says once, in the error log and on stderr, that its part is not built yet,
// and answers as if nothing happened: no transition (the new scene shows at once), no weather,
// no choice taken, "no" to every question. Each is replaced by the real one as
// its subsystem lands.
#include "adv/scene/game_main_seams.h"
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

// What the in-game screen asks of the screens that are not built yet: the extras, the options
// dialog and the movies.
class NotBuiltYetScreens : NotBuiltYetPart {
 public:
  NotBuiltYetScreens() : NotBuiltYetPart("the extras, options and movies are") {}
  void ReturnToExtras();
  void OpenOptions(i32 page);
  bool IsMoviePlaying();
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

// One of each, for the in-game screen of the application.
struct NotBuiltYet {
  NotBuiltYetScreens screens;
  NotBuiltYetMovie movie;
  NotBuiltYetPlaySelect playSelect;
};
