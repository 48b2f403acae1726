#pragma once
// The one owner of the display object: decides between display surfaces and plain 24-bit
// pictures (DIB mode), classifies the screen's pixel format, makes the primary and off-screen
// surfaces, and keeps a registry of surfaces so that it can rebuild them after a display change
// or a loss.
#include <memory>
#include <string>
#include <vector>

#include "engine/message_handler.h"
#include "platform/surface.h"
#include "platform/types.h"
#include "platform/window_handle.h"

class CArcFile;
class CDirectDrawSurface;

class CDirectDrawManager : public CMessageHandler {
 public:
  CDirectDrawManager();
  ~CDirectDrawManager() override;

  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  // 1 in DIB mode; the display's result when it cannot be made; 0 ready.
  u32 Init(HWND window, u32 fullScreen, u32 useDIB);
  // 0 in DIB mode, whatever the format.
  u32 ClassifyPixelFormat(const plat::DDPIXELFORMAT* pf) const;
  u32 GetPixelFormat() const { return m_dwPixelFormat; }
  void SetPixelFormat(u32 format) { m_dwPixelFormat = format; }
  plat::DirectDraw* GetDirectDraw() const { return m_lpDD.get(); }
  void SetArchive(CArcFile* archive) { m_pArchive = archive; }
  CArcFile* GetArchive() const { return m_pArchive; }
  u32 IsDIBMode() const { return m_dwDIBMode; }

  u32 CreatePrimarySurface(CDirectDrawSurface* surface);
  u32 CreateSurface(CDirectDrawSurface* surface, i32 width, i32 height, u32 caps);
  u32 CreateSurfaceFromFile(CDirectDrawSurface* surface, const std::string& name, u32 caps,
                            CArcFile* archive);

  static void RegisterSurface(CDirectDrawSurface* surface);
  static void UnregisterSurface(CDirectDrawSurface* surface);
  static bool IsRegistered(const CDirectDrawSurface* surface);
  void ClearSurfaces();
  void Reload();
  void CheckSurfaceLost();

 private:
  friend struct CDirectDrawManagerProbe;
  // Drops a surface's pixels with release, then makes it again from its own description: the
  // primary surface, a blank of its size, or its picture from its own archive.
  void Rebuild(CDirectDrawSurface* surface, u32 (CDirectDrawSurface::*release)());

  u32 m_dwDIBMode = 0;
  CArcFile* m_pArchive = nullptr;
  HWND m_hWnd = nullptr;
  u32 m_dwPixelFormat = 0;
  std::unique_ptr<plat::DirectDraw> m_lpDD;

  static std::vector<CDirectDrawSurface*> g_SurfaceList;
};

extern CDirectDrawManager g_DirectDrawManager;
