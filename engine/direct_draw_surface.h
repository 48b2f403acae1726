#pragma once
// The image type of every picture, layer, work image, the back buffer and the primary: pixels
// in the screen's pixel format held by a display surface, or, with pixel format 0, simply the
// 24-bit CDIB it derives from. Every drawing operation chooses its kernel by the pixel format.
#include <memory>
#include <string>

#include "engine/dib.h"
#include "engine/pixel/clip.h"
#include "platform/surface.h"

class CArcFile;

class CDirectDrawSurface : public CDIB {
 public:
  CDirectDrawSurface();
  ~CDirectDrawSurface() override;

  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  // A blank surface: 0; 1 when it already has one; the display's result when none could be
  // made; with format 0 the result of CDIB::CreateBlank.
  u32 CreateSurface(plat::DirectDraw* dd, i32 width, i32 height, u32 caps, u32 format);
  // CreateSurface with the manager's display and format, registered on success; 0 or 1.
  u32 Create(i32 width, i32 height, u32 caps);
  // A picture read into a new surface: 0; 1 when one exists or none could be made; the result
  // of CDIB::Read when the picture cannot be read. The archive (null: a file) is remembered
  // for reloading.
  u32 LoadFromFile(plat::DirectDraw* dd, const std::string& name, u32 caps, u32 format,
                   CArcFile* archive);
  // LoadFromFile with the manager's display and format, registered on success; 0 or 1.
  u32 Load(const std::string& name, CArcFile* archive);
  u32 Release();
  // Release then Create, leaving the surface in the same state; one that already has pixels of
  // that size, caps and the screen's format is cleared in place rather than made again (the
  // in-game screen renews its work images on every load).
  u32 Recreate(i32 width, i32 height, u32 caps);
  u32 ReleaseSurface();
  u32 Restore();

  u8* Lock();
  u32 Unlock();
  u32 GetDC(plat::DeviceContext* out);
  u32 ReleaseDC(const plat::DeviceContext& dc);
  u32 CopyFromDIB(CDIB* src);

  i32 GetWidth() const { return m_dwPixelFormat ? m_ddsd.dwWidth : CDIB::GetWidth(); }
  i32 GetHeight() const { return m_dwPixelFormat ? m_ddsd.dwHeight : CDIB::GetHeight(); }
  i32 GetPitch() const { return m_dwPixelFormat ? m_ddsd.lPitch : CDIB::GetStride(); }

  plat::DirectDrawSurface* GetDDSurface() const { return m_lpDDS.get(); }
  const plat::DDSURFACEDESC& GetSurfaceDesc() const { return m_ddsd; }
  u32 GetPixelFormat() const { return m_dwPixelFormat; }
  void SetPixelFormat(u32 format) { m_dwPixelFormat = format; }
  void SetBackBuffer(u32 flag) { m_dwBackBuffer = flag; }
  u32 IsPrimary() const { return m_dwPrimary; }
  void SetPrimary(u32 flag) { m_dwPrimary = flag; }
  u32 GetCaps() const { return m_dwPixelFormat ? m_dwCaps : plat::DDSCAPS_SYSTEMMEMORY; }
  void SetCaps(u32 caps) { m_dwCaps = caps; }
  std::string GetFileName();
  CArcFile* GetArchive() const { return m_pArchive; }
  // The primary's display surface is made by the surface manager; it has no spare rows.
  void AdoptSurface(std::unique_ptr<plat::DirectDrawSurface> surface, u32 format);

  void AddDirty(i32 left, i32 top, i32 right, i32 bottom);
  u32 ClearDirty();
  u32 IsDirty() const;
  void GetDirty(i32 out[4]) const;

  static u32 ClipBlt(BltClip& c) { return ClipBltRecord(c); }

  // The blits (see surface_blit.cpp).
  u32 Blt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, i32 sx, i32 sy, i32 mode);
  u32 InnerAlphaBlt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, i32 sx, i32 sy);
  i32* BlendBlt(i32 out[4], CDirectDrawSurface* first, i32 x, i32 y, i32 w, i32 h,
                CDirectDrawSurface* second, i32 sx, i32 sy, u8 level);
  u32 MaskBlend(CDirectDrawSurface* a, CDirectDrawSurface* b, const u8* map);

  // Colour, fill, line and noise operations (see surface_color_ops.cpp, line_ops.cpp).
  u32 FillRect(i32 x, i32 y, i32 w, i32 h, u8 r, u8 g, u8 b);
  u32 FillRectAlpha(i32 x, i32 y, i32 w, i32 h, u8 level, u8 r, u8 g, u8 b);
  u32 FadeToColor(u8 level, u8 r, u8 g, u8 b);
  void TintBlt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, i32 sx, i32 sy, u8 r, u8 g,
               u8 b, u8 level);
  u32 ScreenBlt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, i32 sx, i32 sy);
  u32 AddBlt(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src);
  u32 AddBltEx(i32 x, i32 y, i32 w, i32 h, CDirectDrawSurface* src, CPlane8* mask);
  u32 Brighten(CDirectDrawSurface* src, u8 add);
  void Invert();
  u32 Noise(i32 a, i32 b, i32 c, i32 d);
  u32 DrawLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 level);
  u32 DrawMaskedLine(i32 x0, i32 y0, i32 x1, i32 y1, u8 level, CPlane8* mask);

  // Rotating and zooming blits (see rotate_blit.cpp, zoom_blit.cpp).
  u32 RotZoomBlt(i32 ox, i32 oy, i32 cx, i32 cy, CDirectDrawSurface* src, u32 angle, float scale);
  u32 RotateBlt(i32 x, i32 y, CDirectDrawSurface* src, i32 sx, i32 sy, i32 w, i32 h, u32 angle,
                float scale);
  u32 RotateMaskedBlt(i32 x, i32 y, CDirectDrawSurface* src, i32 sx, i32 sy, i32 w, i32 h,
                      u32 angle, float scale, CPlane8* mask);
  u32 ZoomAlphaBlt(i32 x, i32 y, CDirectDrawSurface* src, i32 scale);
  static void SampleBilinear(u8* out, u8 fx, u8 fy, u8 p00, u8 p01, u8 p10, u8 p11,
                             const u8* table);

 private:
  // Takes the description (less `spareRows`), stores the pixel address of a first lock and
  // sets the format.
  void TakeSurface(u32 format, i32 spareRows);
  // Whether Recreate can clear the pixels it has instead of making new ones.
  bool CanClearInPlace(i32 width, i32 height, u32 caps);
  // An off-screen display surface of the size with two spare rows, in `*caps` memory; when that
  // fails (with any result, or only for want of video memory) in system memory, and `*caps` says
  // so. The first rowsWritten rows are left unzeroed for the caller to write whole. The display's
  // result.
  u32 CreateOffscreen(plat::DirectDraw* dd, i32 width, i32 height, i32 rowsWritten, u32* caps,
                      bool anyFailureFallsBack);

  std::unique_ptr<plat::DirectDrawSurface> m_lpDDS;
  std::string m_strSourceName;
  u32 m_dwCaps = plat::DDSCAPS_SYSTEMMEMORY;
  u8* m_pStoredBits = nullptr;
  plat::DDSURFACEDESC m_ddsd;
  u32 m_dwBackBuffer = 0;
  u32 m_dwPrimary = 0;
  u32 m_dwPixelFormat = 0;
  i32 m_rcDirty[4] = {0, 0, 0, 0};
  // The archive the picture came from: a reload must take it from there, not from whichever
  // archive the manager holds (character pictures and backgrounds live in different ones).
  CArcFile* m_pArchive = nullptr;
};
