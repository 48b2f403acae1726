/*
 * Decodes a movie into a frame surface that the owner reads through GetFrameSurface. Open builds
 * the decoder and the surface together or leaves neither; after that Play rewinds and runs, and
 * RenderFrame draws one picture per call. Without a decoder the time and the length read 0 and the
 * movie counts as ended.
 */
#include "application/movie/movie_stream.h"

#include <string>

#include "engine/error_log.h"
#include "engine/sound/sound_manager.h"

CMovieStream::~CMovieStream() { ReleaseAll(); }

u8 CMovieStream::Open(const char* file, plat::DirectDraw* directDraw) {
  ReleaseAll();
  plat::SetMovieSoundDevice(CSoundManager::GetDirectSound());
  std::string why;
  m_pStream = plat::MovieFile::Open(file, &why);
  if (!m_pStream) {
    g_ErrorLog.Write(std::string("movie: ") + why);
    return 0;
  }
  // A missing sound device is only logged: the movie still opens and plays.
  if (!plat::GetMovieSoundDevice()) g_ErrorLog.Write("movie: no sound device, the sound is silent");
  m_nMovieWidth = m_pStream->Width();
  m_nMovieHeight = m_pStream->Height();
  if (!directDraw ||
      m_FrameSurface.CreateSurface(directDraw, m_nMovieWidth, m_nMovieHeight,
                                   plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY,
                                   plat::GetScreenPixelFormat()) != 0) {
    // The decoder is already open here, so a failure with the surface has to drop it too.
    ReleaseAll();
    return 0;
  }
  m_bSample = true;
  return 1;
}

u8 CMovieStream::Play() {
  Seek(0);
  if (m_pStream) m_pStream->Run();
  return 1;
}

// A display surface answers a lock with "lost" while it is.
bool CMovieStream::BackSurfaceLost() const {
  plat::DirectDrawSurface* back = m_pBack ? m_pBack->GetDDSurface() : nullptr;
  plat::DDSURFACEDESC desc;
  if (!back) return false;
  if (back->Lock(&desc) == plat::DDERR_SURFACELOST) return true;
  // A lock that succeeded must be undone, as it was taken only to read the surface's state.
  back->Unlock();
  return false;
}

u8 CMovieStream::RenderFrame() {
  // A lost back surface skips the frame but answers 1, so the caller does not take it for a failed
  // render.
  if (BackSurfaceLost()) return 1;
  if (!m_pStream || !m_bSample) return 0;
  plat::DeviceContext dc;
  if (m_FrameSurface.GetDC(&dc) != 0) return 0;
  const bool rendered = m_pStream->Render(dc.map);
  // The context goes back whether or not the render succeeded.
  m_FrameSurface.ReleaseDC(dc);
  return rendered ? 1 : 0;
}

void CMovieStream::Seek(i64 t) {
  if (m_pStream) m_pStream->Seek(t);
}

i64 CMovieStream::GetTime() const { return m_pStream ? m_pStream->Time() : 0; }

i64 CMovieStream::GetDuration() const { return m_pStream ? m_pStream->Duration() : 0; }

bool CMovieStream::IsAtEnd() const { return !m_pStream || m_pStream->AtEnd(); }

// The frame surface may have gone with a display change: the decoder renders into it afresh.
u8 CMovieStream::RecreateSample() {
  m_bSample = false;
  if (!m_pStream || m_FrameSurface.GetDDSurface() == nullptr) {
    ReleaseAll();
    return 0;
  }
  m_pStream->Repaint();
  m_bSample = true;
  return 1;
}

void CMovieStream::ReleaseAll() {
  m_rect = RECT{};
  m_bSample = false;
  m_pStream.reset();
  m_FrameSurface.Release();
}
