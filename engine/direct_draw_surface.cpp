/*
 * Keeps one picture either in a DirectDraw surface or, when the pixel format is 0, in the CDIB
 * base; the access methods pick their path by that format. Off-screen surfaces are made two rows
 * taller than the picture, and the reported height leaves those rows out. Create and Load enter
 * the surface in the manager's registry, while Release and the destructor take it out. A dirty
 * rectangle gathers changed areas until it is cleared.
 */
#include "engine/direct_draw_surface.h"

#include <cstring>

#include "engine/direct_draw_manager.h"
#include "engine/error_log.h"
#include "platform/pixel_convert.h"

namespace {
constexpr u32 WM_PAINT_MESSAGE = 15;
}  // namespace

CDirectDrawSurface::CDirectDrawSurface() { SetName("CDirectDrawSurface"); }

CDirectDrawSurface::~CDirectDrawSurface() {
  m_lpDDS.reset();
  // The registry holds raw pointers, so without this a later Reload or CheckSurfaceLost would use
  // a destroyed object.
  CDirectDrawManager::UnregisterSurface(this);
}

LRESULT CDirectDrawSurface::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  // A repaint request marks the whole back buffer dirty, so that the next present copies all of
  // it. Bitmap mode needs no mark, since CDraw::PresentDIB copies the full picture each time.
  if (msg == WM_PAINT_MESSAGE && m_dwPixelFormat != 0 && m_dwBackBuffer) {
    m_rcDirty[0] = m_rcDirty[1] = 0;
    m_rcDirty[2] = GetWidth();
    m_rcDirty[3] = GetHeight();
  }
  return 0;
}

// Needs m_lpDDS to be set. The address from this brief lock is what Lock later hands out for
// system-memory surfaces. The height is corrected after the description is fetched: a 480-row
// picture has a 482-row surface, and 482 - 2 gives 480 again.
void CDirectDrawSurface::TakeSurface(u32 format, i32 spareRows) {
  m_dwPixelFormat = format;
  plat::DDSURFACEDESC locked;
  m_pStoredBits = m_lpDDS->Lock(&locked) == plat::DD_OK ? locked.lpSurface : nullptr;
  m_lpDDS->Unlock();
  m_lpDDS->GetSurfaceDesc(&m_ddsd);
  m_ddsd.dwHeight -= spareRows;
}

u32 CDirectDrawSurface::CreateOffscreen(plat::DirectDraw* dd, i32 width, i32 height,
                                        i32 rowsWritten, u32* caps, bool anyFailureFallsBack) {
  plat::DDSURFACEDESC desc;
  desc.dwFlags = plat::DDSD_CAPS | plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
  desc.dwWidth = width;
  desc.dwHeight = height + 2;
  desc.ddsCaps = *caps | plat::DDSCAPS_OFFSCREENPLAIN;
  desc.rowsWritten = rowsWritten;
  const u32 r = dd->CreateSurface(desc, &m_lpDDS);
  // A blank surface (true) retries in system memory after any failure; a picture (false) does so
  // only when video memory ran out, and other errors go straight back to the caller.
  if (r == plat::DD_OK || (!anyFailureFallsBack && r != plat::DDERR_OUTOFVIDEOMEMORY)) return r;
  desc.ddsCaps = plat::DDSCAPS_SYSTEMMEMORY | plat::DDSCAPS_OFFSCREENPLAIN;
  *caps = plat::DDSCAPS_SYSTEMMEMORY;
  return dd->CreateSurface(desc, &m_lpDDS);
}

u32 CDirectDrawSurface::CreateSurface(plat::DirectDraw* dd, i32 width, i32 height, u32 caps,
                                      u32 format) {
  if (format == plat::kFormatDib) {
    m_dwPixelFormat = 0;
    m_dwCaps = caps;
    return CreateBlank(width, height, 1, 24);
  }
  if (m_lpDDS) return 1;
  if (!dd || width <= 0 || height <= 0) return plat::DDERR_INVALIDPARAMS;
  u32 used = caps;
  if (const u32 r = CreateOffscreen(dd, width, height, 0, &used, true); r != plat::DD_OK) return r;
  GetAlphaPlane().Free();
  if (GetAlphaPlane().Create(width, height) != 0) {
    // The surface is dropped again so that a later attempt is not refused as already having one.
    m_lpDDS.reset();
    return plat::DDERR_OUTOFMEMORY;
  }
  SetHasAlpha(1);
  TakeSurface(format, 2);
  // Stores the memory kind really obtained, which Lock, Unlock and a later rebuild go by, not the
  // one asked for.
  m_dwCaps = used;
  ClearDirty();
  return 0;
}

u32 CDirectDrawSurface::Create(i32 width, i32 height, u32 caps) {
  if (CreateSurface(g_DirectDrawManager.GetDirectDraw(), width, height, caps,
                    g_DirectDrawManager.GetPixelFormat()) != 0) {
    return 1;
  }
  CDirectDrawManager::RegisterSurface(this);
  ClearDirty();
  return 0;
}

u32 CDirectDrawSurface::LoadFromFile(plat::DirectDraw* dd, const std::string& name, u32 caps,
                                     u32 format, CArcFile* archive) {
  if (format == plat::kFormatDib) {
    m_dwPixelFormat = 0;
    m_dwCaps = caps;
    const u32 r = Read(name.c_str(), archive);
    // The source name is not stored here, because GetFileName takes it from the CDIB in this mode.
    if (r == 0) m_pArchive = archive;
    return r;
  }
  if (m_lpDDS) return 1;
  // The file's rows go straight into the surface and its plane, with no picture between.
  BmpRows picture;
  // The picture is read before any surface is made, so a missing or unreadable file leaves the
  // object without a half-made one.
  if (const u32 r = ReadRows(name.c_str(), archive, &picture); r != 0) return r;
  if (!dd) return 1;
  const i32 width = picture.width;
  const i32 height = picture.height;
  u32 used = caps;
  // Without a surface there is nothing to lock or draw into. Every picture row is converted into
  // it below, so only the rest of a reused block is cleared.
  if (CreateOffscreen(dd, width, height, height, &used, false) != plat::DD_OK) return 1;
  TakeSurface(format, 2);
  plat::DeviceContext dc;
  if (m_lpDDS->GetDC(&dc) == plat::DD_OK) {
    // The rows are taken as 24-bit or else as 32-bit, and ConvertRow turns them into the format of
    // the device context.
    const u32 from = picture.bitCount == 24 ? plat::kFormat888 : plat::kFormat8888;
    for (i32 y = 0; y < height; ++y) {
      plat::ConvertRow(dc.map.Row(y), dc.map.format, picture.Row(y), from, width);
    }
    m_lpDDS->ReleaseDC(dc);
  }
  CPlane8& plane = GetAlphaPlane();
  plane.Free();
  // A picture with alpha has each plane row written by the loop below; one without gets a plane
  // from Create and has its alpha flag set to 0. If the plane cannot be made, the surface goes
  // too, so that a later load is not refused.
  if ((picture.HasAlpha() ? plane.CreateToFill(width, height) : plane.Create(width, height)) != 0) {
    m_lpDDS.reset();
    return 1;
  }
  if (picture.HasAlpha()) {
    for (i32 y = 0; y < height; ++y) picture.AlphaRow(y, plane.GetRow(y));
  }
  SetHasAlpha(picture.HasAlpha() ? 1 : 0);
  m_dwCaps = used;
  m_strSourceName = name;
  m_pArchive = archive;
  ClearDirty();
  return 0;
}

u32 CDirectDrawSurface::Load(const std::string& name, CArcFile* archive) {
  if (LoadFromFile(g_DirectDrawManager.GetDirectDraw(), name, plat::DDSCAPS_SYSTEMMEMORY,
                   g_DirectDrawManager.GetPixelFormat(), archive) != 0) {
    return 1;
  }
  CDirectDrawManager::RegisterSurface(this);
  ClearDirty();
  return 0;
}

// Pixel format, description, caps and archive stay as they were, so in display mode GetWidth and
// GetHeight still give the old size afterwards. Whether pixels exist is told by GetDDSurface, not
// by the size.
u32 CDirectDrawSurface::Release() {
  if (m_dwPixelFormat == 0) Destroy();
  GetAlphaPlane().Free();
  m_strSourceName.clear();
  m_lpDDS.reset();
  m_pStoredBits = nullptr;
  CDirectDrawManager::UnregisterSurface(this);
  return 0;
}

// The caps must equal those really obtained. A surface that asked for video memory but fell back
// to system memory therefore does not match a new request for video memory, and Recreate tries
// video memory again.
bool CDirectDrawSurface::CanClearInPlace(i32 width, i32 height, u32 caps) {
  // A registered surface was made by the manager's current display (a new display empties the
  // registry), so it is what Create would make again.
  return m_lpDDS && !m_dwPrimary && m_dwPixelFormat != 0 &&
         m_dwPixelFormat == g_DirectDrawManager.GetPixelFormat() && m_dwCaps == caps &&
         GetWidth() == width && GetHeight() == height && GetAlphaPlane().GetWidth() == width &&
         GetAlphaPlane().GetHeight() == height && CDirectDrawManager::IsRegistered(this);
}

u32 CDirectDrawSurface::Recreate(i32 width, i32 height, u32 caps) {
  plat::DDSURFACEDESC desc;
  // CanClearInPlace is tested first because it guarantees a surface to lock. A lock that fails
  // also leads to the full release and creation.
  if (!CanClearInPlace(width, height, caps) || m_lpDDS->Lock(&desc) != plat::DD_OK) {
    Release();
    return Create(width, height, caps);
  }
  // The whole block, spare rows included, and the plane with its spare rows, as new ones are.
  std::memset(desc.lpSurface, 0, static_cast<std::size_t>(desc.lPitch) * desc.dwHeight);
  m_lpDDS->Unlock();
  std::memset(GetAlphaPlane().GetPixels(), 0, static_cast<std::size_t>(width) * (height + 2));
  SetHasAlpha(1);
  m_strSourceName.clear();
  ClearDirty();
  // Release and Create would leave it last in the registry.
  CDirectDrawManager::UnregisterSurface(this);
  CDirectDrawManager::RegisterSurface(this);
  return 0;
}

// Leaves the alpha plane, source name and registration in place, so that the manager can make the
// surface again from its own description. The stored address is cleared because it pointed into
// the surface just freed.
u32 CDirectDrawSurface::ReleaseSurface() {
  m_lpDDS.reset();
  m_pStoredBits = nullptr;
  return 0;
}

void CDirectDrawSurface::AdoptSurface(std::unique_ptr<plat::DirectDrawSurface> surface,
                                      u32 format) {
  m_lpDDS = std::move(surface);
  TakeSurface(format, 0);
}

u32 CDirectDrawSurface::Restore() {
  // An object without a display surface counts as lost, so CheckSurfaceLost rebuilds it.
  if (!m_lpDDS) return 1;
  const u32 r = m_lpDDS->Restore();
  if (r == plat::DD_OK) return 0;
  LogSurfaceError("Restore ", r,
                  {plat::DDERR_INVALIDOBJECT, plat::DDERR_OUTOFMEMORY, plat::DDERR_UNSUPPORTED,
                   plat::DDERR_GENERIC, plat::DDERR_INVALIDPARAMS, plat::DDERR_NOEXCLUSIVEMODE,
                   plat::DDERR_WRONGMODE, plat::DDERR_IMPLICITLYCREATED});
  return r;
}

u8* CDirectDrawSurface::Lock() {
  if (m_dwPixelFormat == 0) return GetBits();
  // System memory keeps the address stored by TakeSurface, so no lock is taken and Unlock has
  // nothing to undo. The test of m_lpDDS is needed because LoadFromFile can drop the surface after
  // that address was stored.
  if (m_dwCaps == plat::DDSCAPS_SYSTEMMEMORY) return m_lpDDS ? m_pStoredBits : nullptr;
  if (!m_lpDDS) return nullptr;
  plat::DDSURFACEDESC desc;
  return m_lpDDS->Lock(&desc) == plat::DD_OK ? desc.lpSurface : nullptr;
}

u32 CDirectDrawSurface::Unlock() {
  if (m_dwPixelFormat == 0) return CDIB::Unlock();
  if (m_dwCaps == plat::DDSCAPS_VIDEOMEMORY && m_lpDDS) return m_lpDDS->Unlock();
  return 0;
}

// On 0 the caller must hand the context back through ReleaseDC; on 1 there is nothing to release.
u32 CDirectDrawSurface::GetDC(plat::DeviceContext* out) {
  if (m_dwPixelFormat == 0) {
    *out = *CDIB::GetDC();
    return 0;
  }
  if (!m_lpDDS) return 1;
  if (m_lpDDS->GetDC(out) != plat::DD_OK) return 1;
  // The device context shows the picture, not the two spare rows.
  out->map.height = m_ddsd.dwHeight;
  return 0;
}

u32 CDirectDrawSurface::ReleaseDC(const plat::DeviceContext& dc) {
  if (m_dwPixelFormat == 0) return 0;
  if (!m_lpDDS) return 1;
  m_lpDDS->ReleaseDC(dc);
  return 0;
}

u32 CDirectDrawSurface::CopyFromDIB(CDIB* src) {
  // The copy does not scale, so both sizes must agree; otherwise nothing is copied or marked.
  if (src->GetWidth() != GetWidth() || src->GetHeight() != GetHeight()) return 1;
  AddDirty(0, 0, GetWidth(), GetHeight());
  plat::DeviceContext dc;
  if (GetDC(&dc) != 0) return 1;
  plat::BitBlt(dc, 0, 0, GetWidth(), GetHeight(), *src->GetDC(), 0, 0);
  ReleaseDC(dc);
  return 0;
}

std::string CDirectDrawSurface::GetFileName() {
  if (m_dwPixelFormat != 0) return m_strSourceName;
  const char* name = CDIB::GetFileName();
  // The length is bounded by the size of the CDIB name field, so a name that fills it without a
  // terminator is not read past its end.
  return std::string(name, strnlen(name, kDibFileNameSize));
}

// Grows one rectangle to enclose both areas: {10, 10, 50, 40} joined with {30, 5, 80, 20} becomes
// {10, 5, 80, 40}. A clean rectangle is replaced instead, because joining with its zeros would
// stretch the area to the top left corner.
void CDirectDrawSurface::AddDirty(i32 left, i32 top, i32 right, i32 bottom) {
  if (!IsDirty()) {
    m_rcDirty[0] = left;
    m_rcDirty[1] = top;
    m_rcDirty[2] = right;
    m_rcDirty[3] = bottom;
    return;
  }
  m_rcDirty[0] = std::min(m_rcDirty[0], left);
  m_rcDirty[1] = std::min(m_rcDirty[1], top);
  m_rcDirty[2] = std::max(m_rcDirty[2], right);
  m_rcDirty[3] = std::max(m_rcDirty[3], bottom);
}

u32 CDirectDrawSurface::ClearDirty() {
  std::memset(m_rcDirty, 0, sizeof(m_rcDirty));
  return 0;
}

u32 CDirectDrawSurface::IsDirty() const {
  // Four zeros are the clean state, so a single non-zero edge is enough to count as dirty.
  return (m_rcDirty[0] | m_rcDirty[1] | m_rcDirty[2] | m_rcDirty[3]) != 0 ? 1 : 0;
}

void CDirectDrawSurface::GetDirty(i32 out[4]) const {
  std::memcpy(out, m_rcDirty, sizeof(m_rcDirty));
}
