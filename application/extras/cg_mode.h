#pragma once
// The stand-alone picture gallery over the cg table: 4 × 4 groups a page, each shown by its
// thumbnail once one of its pictures was seen in play; a chosen group's seen pictures follow one
// another full screen, and the grid comes back after the last.
#include "application/extras/extra_data.h"
#include "application/extras/stand_alone_screen.h"

class CCgMode : public CStandAloneScreen {
 public:
  static constexpr i32 kPictureShown = 2;
  // Hit codes.
  static constexpr i32 kFirstThumbnail = 3, kThumbnails = 16;
  enum Surface : i32 {
    kBase = kSharedSurfaces,
    kParts,
    kDummy,
    kFirstThumbnailSurface,
    kPicture = kFirstThumbnailSurface + kThumbnails,
    kSurfaceCount
  };

  explicit CCgMode(CGameApp& app);

  // Cross-fades from `surface` to the first page.
  void Open(CDirectDrawSurface* surface);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  i32 HitTest(i32 x, i32 y) override;
  // Whether one of the group's pictures is in the picture archive and was seen.
  bool IsGroupAvailable(i32 group);

  i32 GetPictureIndex() const { return m_nPictureIndex; }

 private:
  void DrawPage(CDirectDrawSurface* target);
  // Releases the pictures, gives the title its commands back and stops the voice.
  void Close();
  // The thumbnails of the page's available groups.
  void LoadPage();
  void OnClick(i32 hit);
  // The group's next seen picture from the picture index on, or the grid after the last.
  void ShowNextPicture();
  void StartScroll();
  // The cg table's entry of a group; null past its end.
  const ExtraPictureSet* Group(i32 group) const;
  bool IsPictureSeen(const ExtraPicture& picture);

  i32 m_nGroup = -1;
  i32 m_nPictureIndex = 0;
  i32 m_nScroll = 0;
};
