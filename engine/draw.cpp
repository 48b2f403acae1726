/*
 * Puts the back buffer on the window once per frame and carries the picture through display
 * changes. Init sets up the display, the primary and the back buffer, falling back to a plain
 * bitmap shown through GDI; from then on Flip runs as the task's handler. A pixel format of 0
 * sends both presenting and mode switching down the GDI path. While a switch is under way,
 * m_dwSwitching keeps WndProc from reloading the surfaces a second time.
 */
#include "engine/draw.h"

#include <cstdio>
#include <string>

#include "engine/error_log.h"
#include "engine/zel_app.h"
#include "platform/dialog.h"

namespace {

// Copies the whole of src into dst (same size) through their device contexts.
void CopyPicture(CDirectDrawSurface* dst, CDirectDrawSurface* src) {
  plat::DeviceContext d, s;
  if (dst->GetDC(&d) != 0) return;
  if (src->GetDC(&s) == 0) {
    plat::BitBlt(d, 0, 0, src->GetWidth(), src->GetHeight(), s, 0, 0);
    // Each context is released only if it was obtained, and the target's is released even when the
    // source's fails.
    src->ReleaseDC(s);
  }
  dst->ReleaseDC(d);
}

u32 BitsPerPixel(const CDirectDrawSurface& s) {
  return static_cast<u32>(plat::BytesPerPixel(s.GetPixelFormat()) * 8);
}

}  // namespace

CDraw::CDraw() {
  CTask::SetName("CDraw::Flip");
  SetHandler(0, static_cast<CTask::Handler>(&CDraw::Flip));
  CMessageHandler::SetName("CDraw");
}

u32 CDraw::Init(HWND window, i32 width, i32 height, u32 fullScreen, u32 caps, u32 useDIB) {
  // Comes first because it records the desktop size before full screen changes it.
  CDisplayMode::Set(window, width, height, fullScreen);
  if (g_DirectDrawManager.Init(window, fullScreen, useDIB) != 0) {
    g_ErrorLog.Write("DirectDrawManagerの初期化に失敗");
  }
  if (g_pApp) g_pApp->GetWindow().GetMessageChain().Register(&g_DirectDrawManager, 1);
  // Must precede the back buffer, which is made in the pixel format found here. When there is no
  // display this fails and the format stays as it was.
  if (g_DirectDrawManager.CreatePrimarySurface(&m_Primary) != 0) {
    g_ErrorLog.Write("PrimarySurfaceの作成に失敗");
  }
  if (const u32 r = g_DirectDrawManager.CreateSurface(&m_Back, width, height, caps); r != 0) {
    g_ErrorLog.Write("SecondarySurfaceの作成に失敗");
    char text[64];
    std::snprintf(text, sizeof(text), "SecondarySurfaceの作成に失敗%d", static_cast<int>(r));
    MessageBox(nullptr, text, nullptr, MB_OK);
    // The whole game then draws into a plain bitmap and presents through GDI.
    g_DirectDrawManager.SetPixelFormat(0);
    // With the primary's format at 0 too, Present takes the PresentDIB path, and the next
    // CreateSurface call makes a 24-bit bitmap.
    m_Primary.SetPixelFormat(0);
    g_DirectDrawManager.CreateSurface(&m_Back, width, height, caps);
  }
  m_Back.SetBackBuffer(1);
  if (g_pApp) g_pApp->GetWindow().GetMessageChain().Register(static_cast<CDisplayMode*>(this), 1);
  SetFrameRate(30);
  // Done once the back buffer exists, since SetDisplayMode copies its picture out and back.
  if (fullScreen) SetDisplayMode(fullScreen);
  m_SavedScreen.CreateBlank(width, height, 1, 24);
  return 1;
}

void CDraw::Flip() {
  if (m_dwSuspended == 0) Present();
  // The wait also runs while suspended, so the task keeps its pace without presenting.
  m_Limiter.Wait();
}

void CDraw::Present() {
  if (m_Primary.GetPixelFormat() == 0) {
    PresentDIB();
    return;
  }
  POINT origin;
  ClientToScreen(m_hWnd, &origin);
  i32 dirty[4];
  m_Back.GetDirty(dirty);
  RECT src{dirty[0], dirty[1], dirty[2], dirty[3]};
  // The target is in screen coordinates. A dirty area {10, 20, 110, 70} with the client area at
  // (100, 50) goes to {110, 70, 210, 120}.
  RECT dst{src.left + origin.x, src.top + origin.y, src.right + origin.x, src.bottom + origin.y};
  bool copy = m_Back.IsDirty() != 0;
  if (m_dwFullScreen && m_iMenuOffset != 0) {
    // The band under the menu bar stays hidden; the rest goes whole.
    src = {0, m_iMenuOffset, m_Back.GetWidth(), m_Back.GetHeight()};
    dst = src;
    copy = true;
  }
  // A frame that drew nothing copies nothing, in full screen too: an empty rectangle is no
  // copy the display accepts, and would fail and be logged every frame.
  m_Back.ClearDirty();
  if (!copy) return;
  plat::DeviceContext back;
  // A back buffer that gives no context is treated as lost, so that LogFlipFailure tries to
  // restore it.
  u32 r = m_Back.GetDC(&back) == 0 ? plat::DD_OK : plat::DDERR_SURFACELOST;
  if (r == plat::DD_OK) {
    r = plat::BltToScreen(m_hWnd, dst, back, src);
    m_Back.ReleaseDC(back);
  }
  if (r != plat::DD_OK) LogFlipFailure(r);
}

void CDraw::LogFlipFailure(u32 result) {
  LogSurfaceError("flip ", result,
                  {plat::DDERR_GENERIC, plat::DDERR_UNSUPPORTED, plat::DDERR_INVALIDPARAMS,
                   plat::DDERR_INVALIDOBJECT, plat::DDERR_INVALIDRECT, plat::DDERR_SURFACELOST});
  // Other errors are only logged, since restoring helps only when surface memory was lost.
  if (result == plat::DDERR_SURFACELOST) {
    m_Primary.Restore();
    m_Back.Restore();
  }
  g_ErrorLog.Printf("Flip %x", result);
}

// Copies the whole back buffer every frame and takes no notice of the dirty rectangle.
void CDraw::PresentDIB() {
  HDC window = GetDC(m_hWnd);
  if (!window) return;
  plat::DeviceContext back;
  if (m_Back.GetDC(&back) == 0) {
    plat::BitBlt(*window, 0, 0, m_Back.GetWidth(), m_Back.GetHeight(), back, 0, 0);
    m_Back.ReleaseDC(back);
  }
  ReleaseDC(m_hWnd, window);
}

u32 CDraw::SetDisplayMode(u32 full) {
  // Bitmap mode has no display surfaces to save or rebuild.
  if (g_DirectDrawManager.GetPixelFormat() == 0) return SetFullScreenGDI(full);
  m_dwFullScreen = full;
  // The mode change raises WM_DISPLAYCHANGE, and this flag stops WndProc from answering it with a
  // reload while the surfaces are handled here.
  m_dwSwitching = 1;
  CDirectDrawSurface saved;
  if (full) {
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RemoveMenu(GetSystemMenu(m_hWnd, 0), SC_MOVE, MF_BYCOMMAND);
    // A system-memory copy holds the picture during the switch, because a back buffer rebuilt by
    // CheckSurfaceLost comes back blank.
    g_DirectDrawManager.CreateSurface(&saved, m_Back.GetWidth(), m_Back.GetHeight(),
                                      plat::DDSCAPS_SYSTEMMEMORY);
    CopyPicture(&saved, &m_Back);
    RECT r;
    CalcWindowRect(&r);
    g_ErrorLog.Write("setdisplaymode fullscreen");
    // Uses the back buffer's own depth, for example 2 bytes x 8 = 16 bits for 565, so only the
    // resolution is meant to change.
    plat::SetDisplayMode(m_iGameWidth, m_iGameHeight, BitsPerPixel(m_Back));
    g_DirectDrawManager.CheckSurfaceLost();
    // Must follow CheckSurfaceLost, or the copy would go into a surface that is then replaced.
    CopyPicture(&m_Back, &saved);
    MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
  } else {
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Passing 1 resets the system menu, which brings back the Move entry removed for full screen.
    GetSystemMenu(m_hWnd, 1);
    g_DirectDrawManager.CreateSurface(&saved, m_Back.GetWidth(), m_Back.GetHeight(),
                                      plat::DDSCAPS_SYSTEMMEMORY);
    CopyPicture(&saved, &m_Back);
    plat::SetDisplayMode(m_iScreenWidth, m_iScreenHeight, BitsPerPixel(m_Back));
    g_DirectDrawManager.CheckSurfaceLost();
    CopyPicture(&m_Back, &saved);
    CenterWindow();
    // If the desktop is no wider than the game, as with 800 and 800, a window would not fit, so
    // full screen is taken up again. The inner call has full set and cannot recurse further.
    if (GetSystemMetrics(SM_CXSCREEN) == m_iGameWidth) SetDisplayMode(1);
  }
  saved.Release();
  m_dwSwitching = 0;
  return 0;
}

u32 CDraw::SetFullScreenGDI(u32 full) {
  m_dwFullScreen = full;
  m_dwSwitching = 1;
  if (full) {
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    DEVMODEA mode;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    mode.dmPelsWidth = static_cast<u32>(m_iGameWidth);
    mode.dmPelsHeight = static_cast<u32>(m_iGameHeight);
    // Only width and height are named as changed, so the colour depth stays as it is.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    RECT r;
    CalcWindowRect(&r);
    ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
  } else {
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A null mode returns Windows to the desktop settings kept in the registry, undoing the
    // temporary CDS_FULLSCREEN mode.
    ChangeDisplaySettingsA(nullptr, 0);
    CenterWindow();
    if (GetSystemMetrics(SM_CXSCREEN) == m_iGameWidth) SetDisplayMode(1);
  }
  m_dwSwitching = 0;
  return 0;
}

LRESULT CDraw::WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) {
  static constexpr struct {
    u32 msg;
    const char* name;
  } kDisplayMessages[] = {
      {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"},       {WM_DEVMODECHANGE, "WM_DEVMODECHANGE"},
      {WM_DISPLAYCHANGE, "WM_DISPLAYCHANGE"},         {WM_QUERYNEWPALETTE, "WM_QUERYNEWPALETTE"},
      {WM_PALETTEISCHANGING, "WM_PALETTEISCHANGING"}, {WM_PALETTECHANGED, "WM_PALETTECHANGED"},
  };
  CDisplayMode::WndProc(hwnd, msg, wParam, lParam);
  if (msg == WM_DESTROY) {
    // Leaves full screen before the list is emptied, because the switch still goes through the
    // registered surfaces.
    if (m_dwFullScreen) SetDisplayMode(0);
    g_DirectDrawManager.ClearSurfaces();
    return 0;
  }
  // The application is losing the focus. The back buffer is kept in a plain 24-bit bitmap, which
  // no display change can lose, before full screen is left.
  if (msg == WM_ACTIVATEAPP && wParam == 0) {
    plat::DeviceContext back;
    if (m_Back.GetDC(&back) == 0) {
      plat::BitBlt(*m_SavedScreen.GetDC(), 0, 0, m_SavedScreen.GetWidth(),
                   m_SavedScreen.GetHeight(), back, 0, 0);
      m_Back.ReleaseDC(back);
    }
    if (m_dwFullScreen) SetDisplayMode(0);
    return 0;
  }
  for (const auto& m : kDisplayMessages) {
    if (m.msg != msg) continue;
    g_ErrorLog.Write(std::string("CDraw::WndProcに") + m.name + "が来たよ");
    if (!m_dwSwitching) {
      g_DirectDrawManager.Reload();
      // Reload brings the back buffer back blank, so it is filled from the picture kept at the
      // last deactivation. CopyFromDIB also marks it all dirty, so the next frame presents it
      // whole.
      m_Back.CopyFromDIB(&m_SavedScreen);
    }
  }
  return 0;
}
