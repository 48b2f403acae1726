/*
 * Browses the cg table as a paged grid and shows a chosen group's seen pictures one per click.
 * WndProc lets a click through only while no wait is running, and OnClick turns it into a page
 * change or a call of ShowNextPicture. EventProc redraws the grid, starts a pending pan or closes
 * the screen once the wait is over. m_nGroup and m_nPictureIndex keep the place between clicks,
 * and m_nScroll carries a pan from its fade to the next EventProc. Pages count from 1, groups and
 * pictures from 0.
 */
#include "application/extras/cg_mode.h"

#include <algorithm>

#include "application/extras/picture_seen.h"
#include "application/game_app.h"

namespace {

constexpr i32 kWidth = 800, kHeight = 600;
constexpr i32 kThumbWidth = 118, kThumbHeight = 88;
constexpr i32 kColumnX[] = {11, 139, 267, 395};
constexpr i32 kRowY[] = {16, 114, 212, 310};
constexpr CStandAloneScreen::PageButtons kPageButtons = {395, 408, 11, 408, 118, 58};

// A duration from the table; a negative one would hold the screen for weeks.
u32 Duration(i32 ms) { return static_cast<u32>(std::max(ms, 0)); }

}  // namespace

CCgMode::CCgMode(CGameApp& app)
    : CStandAloneScreen(app, kSurfaceCount, static_cast<CTask::Handler>(&CCgMode::EventProc)) {}

const ExtraPictureSet* CCgMode::Group(i32 group) const {
  const CExtraData& data = m_App.GetExtraData();
  return group >= 0 && group < data.GetCgCount() ? &data.GetCgTable()[group] : nullptr;
}

void CCgMode::Open(CDirectDrawSurface* surface) {
  Enter(m_App.GetExtraData().GetCgCount(), kThumbnails);
  m_nGroup = -1;
  m_nPictureIndex = m_nScroll = 0;
  LoadPicture(kBase, "cg_mode_base.bmp");
  LoadPicture(kParts, "おまけパーツ.BMP");
  LoadPicture(kDummy, "dummy.bmp");
  LoadPage();
  DrawPage(&m_Surfaces[kPage]);
  FadeToPage(1000, true, surface);
}

bool CCgMode::IsPictureSeen(const ExtraPicture& picture) {
  return ::IsPictureSeen(m_App.GetArchive(kArcPict), m_App.GetSystemData(),
                         PictureFileName(picture.name));
}

// A group without pictures is not available either, since any_of over an empty range is false.
bool CCgMode::IsGroupAvailable(i32 group) {
  const ExtraPictureSet* set = Group(group);
  if (!set) return false;
  return std::any_of(set->pictures, set->pictures + set->pictureCount,
                     [this](const ExtraPicture& p) { return IsPictureSeen(p); });
}

void CCgMode::LoadPage() {
  for (i32 s = 0; s < kThumbnails; ++s) {
    const i32 group = (m_nPage - 1) * kThumbnails + s;
    // Released before the test, so a place whose group is locked or past the table's end keeps no
    // thumbnail from the previous page.
    m_Surfaces[kFirstThumbnailSurface + s].Release();
    if (!IsGroupAvailable(group)) continue;
    // The table never names a thumbnail: ".bmp" is not found and the place stays empty.
    LoadPicture(kFirstThumbnailSurface + s, PictureFileName(Group(group)->thumbnail));
  }
}

void CCgMode::DrawPage(CDirectDrawSurface* target) {
  target->Blt(0, 0, kWidth, kHeight, &m_Surfaces[kBase], 0, 0, 0);
  for (i32 s = 0; s < kThumbnails; ++s) {
    const i32 group = (m_nPage - 1) * kThumbnails + s;
    // Groups are numbered without gaps, so the first missing one ends the page.
    if (!Group(group)) break;
    CDirectDrawSurface* face =
        &m_Surfaces[IsGroupAvailable(group) ? kFirstThumbnailSurface + s : kDummy];
    target->Blt(kColumnX[s % 4], kRowY[s / 4], kThumbWidth, kThumbHeight, face, 0, 0, 0);
  }
  DrawPageButtons(target, kPageButtons, kParts);
}

i32 CCgMode::HitTest(i32 x, i32 y) {
  for (i32 s = 0; s < kThumbnails; ++s) {
    const i32 left = kColumnX[s % 4], top = kRowY[s / 4];
    if (InsideRect(x, y, left, top, left + kThumbWidth, top + kThumbHeight)) {
      return kFirstThumbnail + s;
    }
  }
  return HitPageButtons(x, y, kPageButtons);
}

void CCgMode::OnClick(i32 hit) {
  if (m_nState == kPictureShown) return ShowNextPicture();
  if (hit == kNextPage || hit == kPreviousPage) {
    m_nPage += hit == kNextPage ? 1 : -1;
    LoadPage();
    return;
  }
  // On page 2, hit 8 gives 16 + 8 - 3 = group 21. A code of 0 there would give group 13, which
  // belongs to page 1, so codes below kFirstThumbnail are refused before the group is looked up.
  const i32 group = (m_nPage - 1) * kThumbnails + hit - kFirstThumbnail;
  if (hit < kFirstThumbnail || !IsGroupAvailable(group)) return;
  m_nGroup = group;
  m_nPictureIndex = 0;
  ShowNextPicture();
}

void CCgMode::ShowNextPicture() {
  const ExtraPictureSet* set = Group(m_nGroup);
  const i32 count = set ? set->pictureCount : 0;
  // Resumes at the index the last call left and steps over unseen pictures. With plain pictures 0
  // and 2 of three seen, the first call shows 0, the second skips to 2, and the third runs off the
  // end and brings the grid back.
  for (; m_nPictureIndex < count; ++m_nPictureIndex) {
    const ExtraPicture& p = set->pictures[m_nPictureIndex];
    if (!IsPictureSeen(p)) continue;
    LoadPicture(kPicture, PictureFileName(p.name));
    m_nState = kPictureShown;
    const bool scroll = p.displayType == 1;
    // The scroll kind starts from its first view; the scroll follows the fade.
    m_Surfaces[kPage].Blt(0, 0, kWidth, kHeight, &m_Surfaces[kPicture], scroll ? p.p1 : 0,
                          scroll ? p.p2 : 0, 0);
    FadeToPage(scroll ? 1000 : Duration(p.p5), false);
    // A panned picture keeps its index for now: StartScroll still reads its entry and then
    // advances the index itself.
    if (scroll) {
      m_nScroll = 1;
    } else {
      ++m_nPictureIndex;
    }
    return;
  }
  m_nState = kPageShown;
  m_nPictureIndex = 0;
  DrawPage(&m_Surfaces[kPage]);
  FadeToPage(500, false);
}

void CCgMode::StartScroll() {
  // Cleared so that a later EventProc does not start the same pan again.
  m_nScroll = 0;
  m_App.PanPicture(&m_Surfaces[kPicture], Group(m_nGroup)->pictures[m_nPictureIndex++], m_WaitLink);
}

void CCgMode::EventProc() {
  if (Waiting()) return;
  if (m_nState == kPageShown) DrawPage(m_App.GetDraw()->GetBackSurface());
  if (m_nState == kPictureShown && m_nScroll) StartScroll();
  if (m_nState == kClosing) Close();
}

LRESULT CCgMode::WndProc(HWND, u32 msg, WPARAM, LPARAM) {
  if (m_WaitLink.IsWaiting() || msg != WM_LBUTTONUP || m_nState == kClosing) return 0;
  OnClick(MouseHit());
  return 1;
}

void CCgMode::Close() {
  CloseToTitle();
  m_App.StopVoice();
}
