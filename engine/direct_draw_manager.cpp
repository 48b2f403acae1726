/*
 * Sets up DirectDraw and makes display surfaces for CDirectDrawSurface objects, keeping raw
 * pointers to them in one shared list. Init comes first, then CreatePrimarySurface, because the
 * pixel format found there is the one that off-screen and file surfaces are made in. A format of 0
 * means plain 24-bit bitmaps, and Reload and CheckSurfaceLost then do nothing. The list owns
 * nothing: surfaces take themselves out when released or destroyed.
 */
#include "engine/direct_draw_manager.h"

#include <algorithm>

#include "engine/direct_draw_surface.h"
#include "engine/error_log.h"

std::vector<CDirectDrawSurface*> CDirectDrawManager::g_SurfaceList;
CDirectDrawManager g_DirectDrawManager;

CDirectDrawManager::CDirectDrawManager() { SetName("CDirectDrawManager"); }

CDirectDrawManager::~CDirectDrawManager() = default;

LRESULT CDirectDrawManager::WndProc(HWND, u32, WPARAM, LPARAM) { return 0; }

u32 CDirectDrawManager::Init(HWND window, u32, u32 useDIB) {
  g_ErrorLog.Write("CDirectDrawManager::Init()");
  m_lpDD.reset();
  // Emptied together with the old display, so that a registered surface is known to come from the
  // current one; CDirectDrawSurface::CanClearInPlace relies on this.
  g_SurfaceList.clear();
  if (useDIB) {
    m_dwDIBMode = 1;
    return 1;
  }
  m_dwDIBMode = 0;
  const u32 created = plat::DirectDraw::Create(&m_lpDD);
  g_ErrorLog.Printf("DirectDrawCreate = %d", static_cast<int>(created));
  if (created != plat::DD_OK) {
    LogSurfaceError("", created,
                    {plat::DDERR_INVALIDPARAMS, plat::DDERR_OUTOFMEMORY, plat::DDERR_GENERIC,
                     plat::DDERR_INVALIDDIRECTDRAWGUID, plat::DDERR_DIRECTDRAWALREADYCREATED,
                     plat::DDERR_NODIRECTDRAWHW});
    m_lpDD.reset();
    return created;
  }
  const u32 level = m_lpDD->SetCooperativeLevel(window, plat::DDSCL_NORMAL);
  g_ErrorLog.Printf("SetCooperativeLevel = %d", static_cast<int>(level));
  if (level != plat::DD_OK) return level;
  m_hWnd = window;
  return 0;
}

u32 CDirectDrawManager::ClassifyPixelFormat(const plat::DDPIXELFORMAT* pf) const {
  if (m_dwDIBMode || !pf) return 0;
  const bool rgb888 =
      pf->dwRBitMask == 0xFF0000 && pf->dwGBitMask == 0xFF00 && pf->dwBBitMask == 0xFF;
  if (pf->dwRGBBitCount == 32 && rgb888) return plat::kFormat8888;
  if (pf->dwRGBBitCount == 24 && rgb888) return plat::kFormat888;
  // Both 16-bit layouts have the same depth, so only the masks tell them apart: 0xF800, 0x7E0,
  // 0x1F is 5, 6 and 5 bits, while 0x7C00, 0x3E0, 0x1F is 5 bits each. A format that matches
  // nothing ends as 0.
  if (pf->dwRGBBitCount == 16 && pf->dwRBitMask == 0xF800 && pf->dwGBitMask == 0x7E0 &&
      pf->dwBBitMask == 0x1F) {
    return plat::kFormat565;
  }
  if (pf->dwRGBBitCount == 16 && pf->dwRBitMask == 0x7C00 && pf->dwGBitMask == 0x3E0 &&
      pf->dwBBitMask == 0x1F) {
    return plat::kFormat555;
  }
  return 0;
}

u32 CDirectDrawManager::CreatePrimarySurface(CDirectDrawSurface* surface) {
  if (surface->GetDDSurface() || !m_lpDD) return 1;
  plat::DDSURFACEDESC desc;
  desc.dwFlags = plat::DDSD_CAPS;
  desc.ddsCaps = plat::DDSCAPS_PRIMARYSURFACE;
  std::unique_ptr<plat::DirectDrawSurface> primary;
  if (const u32 r = m_lpDD->CreateSurface(desc, &primary); r != plat::DD_OK) return r;
  plat::DDPIXELFORMAT pf;
  primary->GetPixelFormat(&pf);
  const u32 code = ClassifyPixelFormat(&pf);
  // Later CreateSurface and CreateSurfaceFromFile calls pass this value on, so when Reload reaches
  // the primary first, the surfaces after it are rebuilt in the new format.
  m_dwPixelFormat = code;
  surface->AdoptSurface(std::move(primary), code);
  RegisterSurface(surface);
  surface->SetPrimary(1);
  // With these caps Lock and Unlock go to the display surface each time instead of using the
  // stored address.
  surface->SetCaps(plat::DDSCAPS_VIDEOMEMORY);
  return 0;
}

u32 CDirectDrawManager::CreateSurface(CDirectDrawSurface* surface, i32 width, i32 height,
                                      u32 caps) {
  const u32 r = surface->CreateSurface(m_lpDD.get(), width, height, caps, m_dwPixelFormat);
  if (r == 0) RegisterSurface(surface);
  return r;
}

u32 CDirectDrawManager::CreateSurfaceFromFile(CDirectDrawSurface* surface, const std::string& name,
                                              u32 caps, CArcFile* archive) {
  if (surface->LoadFromFile(m_lpDD.get(), name, caps, m_dwPixelFormat, archive) != 0) return 1;
  RegisterSurface(surface);
  surface->ClearDirty();
  return 0;
}

void CDirectDrawManager::RegisterSurface(CDirectDrawSurface* surface) {
  // A surface already listed is left where it is, so one rebuilt by Reload keeps its place.
  for (CDirectDrawSurface* s : g_SurfaceList) {
    if (s == surface) return;
  }
  g_SurfaceList.push_back(surface);
}

void CDirectDrawManager::UnregisterSurface(CDirectDrawSurface* surface) {
  std::erase(g_SurfaceList, surface);
}

bool CDirectDrawManager::IsRegistered(const CDirectDrawSurface* surface) {
  return std::find(g_SurfaceList.begin(), g_SurfaceList.end(), surface) != g_SurfaceList.end();
}

void CDirectDrawManager::ClearSurfaces() { g_SurfaceList.clear(); }

void CDirectDrawManager::Rebuild(CDirectDrawSurface* surface,
                                 u32 (CDirectDrawSurface::*release)()) {
  // The description is read before the release, because Release clears the source name, and an
  // empty name would bring a picture back as a blank. The caps are those really obtained: a
  // surface that fell back to system memory is made there again.
  const i32 width = surface->GetWidth();
  const i32 height = surface->GetHeight();
  const std::string name = surface->GetFileName();
  const u32 caps = surface->GetCaps();
  CArcFile* archive = surface->GetArchive();
  const bool primary = surface->IsPrimary();
  (surface->*release)();
  if (primary) {
    CreatePrimarySurface(surface);
  } else if (name.empty()) {
    CreateSurface(surface, width, height, caps);
  } else {
    // Each picture comes back from the archive it was loaded from.
    CreateSurfaceFromFile(surface, name, caps, archive);
  }
}

void CDirectDrawManager::Reload() {
  if (m_dwPixelFormat == 0) return;
  g_ErrorLog.Write("CDirectDrawManager::Reload");
  const std::vector<CDirectDrawSurface*> surfaces = g_SurfaceList;
  // ReleaseSurface drops only the display surface and leaves the registration and source name
  // alone, unlike the Release used by CheckSurfaceLost.
  for (CDirectDrawSurface* s : surfaces) Rebuild(s, &CDirectDrawSurface::ReleaseSurface);
}

void CDirectDrawManager::CheckSurfaceLost() {
  if (m_dwPixelFormat == 0) return;
  g_ErrorLog.Write("check surface lost");
  // A rebuilt surface leaves its place and rejoins at the end, where its Restore succeeds.
  std::size_t i = 0;
  // The index stays put after a rebuild because the next surface has moved into its slot. With A,
  // B, C and B lost, the list becomes A, C, B and i is still 1, now at C.
  while (i < g_SurfaceList.size()) {
    CDirectDrawSurface* s = g_SurfaceList[i];
    if (s->Restore() == 0) {
      ++i;
      continue;
    }
    Rebuild(s, &CDirectDrawSurface::Release);
  }
}
