/*
 * Picks a player by the back surface's pixel format: non-zero goes to the off-screen player, zero
 * to the device player. Open makes the opened movie skippable and returns that player's wait link,
 * or null when the movie did not open.
 */
#include "application/movie/movie_players.h"

#include "application/game_app.h"

CMoviePlayers::CMoviePlayers(CGameApp& app) : m_App(app), m_DxShow(app), m_Mci(app) {}

bool CMoviePlayers::SkipMovies() { return m_App.GetSkipOpeningMovie() != 0; }

std::string CMoviePlayers::InstallFolder() { return m_App.GetInstallFolder(); }

CWaitLink* CMoviePlayers::Open(const std::string& path) {
  if (m_App.GetDraw()->GetBackSurface()->GetPixelFormat() != 0) {
    if (!m_DxShow.Open(path.c_str())) return nullptr;
    m_DxShow.SetSkippable(1);
    return &m_DxShow.GetWaitLink();
  }
  if (!m_Mci.Open(path.c_str())) return nullptr;
  m_Mci.SetSkippable(1);
  return &m_Mci.GetWaitLink();
}

void CMoviePlayers::Finish(u32 backSurfaceFormat) {
  if (backSurfaceFormat != 0) {
    m_DxShow.Finish();
  } else {
    m_Mci.Finish();
  }
}
