#pragma once
// The two movie players the application owns, and the choice between them: the off-screen player
// while the back surface is a display surface, the device player when the game presents through
// GDI. The script's MoviePlay and the title's opening movie reach them through here.
#include <string>

#include "adv/scene/movie_player.h"
#include "application/movie/dx_show_movie.h"
#include "application/movie/mci_movie.h"

class CGameApp;

class CMoviePlayers : public IMoviePlayer {
 public:
  explicit CMoviePlayers(CGameApp& app);

  bool SkipMovies() override;
  std::string InstallFolder() override;
  CWaitLink* Open(const std::string& path) override;

  // Ends the movie of the current presentation (the quit question's OK).
  void Finish(u32 backSurfaceFormat);
  // Whether the off-screen player's movie is listed.
  bool IsPlaying() { return m_DxShow.IsListed(); }
  // Whether either player runs and does not wait.
  bool IsActive() { return m_DxShow.IsActive() || m_Mci.IsActive(); }
  CDxShowMovie& DxShow() { return m_DxShow; }
  CMciMovie& Mci() { return m_Mci; }

 private:
  CGameApp& m_App;
  CDxShowMovie m_DxShow;
  CMciMovie m_Mci;
};
