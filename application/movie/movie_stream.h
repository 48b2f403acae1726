#pragma once
// The movie decoder of the off-screen player: the movie's video renders frame by frame into a
// system-memory surface of the movie's own size, its sound plays through the default sound
// device, and its position and length are kept in 100-nanosecond units.
#include <memory>

#include "engine/direct_draw_surface.h"
#include "platform/movie.h"
#include "platform/types.h"
#include "platform/window.h"

class CMovieStream {
 public:
  // The back surface whose loss stops rendering.
  explicit CMovieStream(CDirectDrawSurface* back) : m_pBack(back) {}
  virtual ~CMovieStream();

  // 1 when the movie opened with its frame surface made through `directDraw`; 0 with nothing
  // held.
  u8 Open(const char* file, plat::DirectDraw* directDraw);
  u8 Play();
  u8 RenderFrame();
  void Seek(i64 t);
  i64 GetTime() const;
  i64 GetDuration() const;
  // Played to its end, by the length the file gives or, without one, by its last frame.
  bool IsAtEnd() const;
  u8 RecreateSample();
  void ReleaseAll();
  CDirectDrawSurface* GetFrameSurface() { return &m_FrameSurface; }

 private:
  bool BackSurfaceLost() const;

  CDirectDrawSurface* m_pBack;
  // The decoder (the multimedia stream with its video and sound).
  std::unique_ptr<plat::MovieFile> m_pStream;
  // The sample: set while the decoder renders into the whole frame surface.
  bool m_bSample = false;
  RECT m_rect;
  CDirectDrawSurface m_FrameSurface;
  i32 m_nMovieWidth = 0, m_nMovieHeight = 0;
};
