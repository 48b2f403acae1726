#pragma once
// The extras screen: the picture gallery and the scene memories, each with six character tabs of
// 4 × 4 thumbnails a page, and the music room's 27 tracks. What is shown is unlocked by play: a
// gallery picture once it was seen in the game, a scene memory by its variable, the last three
// tracks by the endings. A gallery entry's pictures are shown full screen one after the other; a
// scene memory plays in the in-game screen, which opens this screen again when it ends.
#include <string>

#include "application/extras/extras_screen.h"

class CGameApp;

class CExtraMode : public CExtrasScreen {
 public:
  enum Mode : i32 { kGallery = 0, kMemories = 1, kMusic = 2 };
  enum State : i32 { kClosed = 0, kPageShown = 2, kPictureShown = 3, kClosing = 7 };
  // What GetItemState answers.
  enum ItemState : i32 { kAvailable = 0, kLocked = 1, kEmpty = 2 };
  // Hit codes.
  static constexpr i32 kFirstTab = 1, kFirstPageButton = 7, kMemoriesButton = 12,
                       kGalleryButton = 13, kMusicButton = 14, kExitButton = 15, kFirstSlot = 16,
                       kFirstTrack = 32, kTracks = 27, kTabs = 6;
  // The surfaces after the shared ones.
  enum ModeSurface { kTemporary = kSharedSurfaces, kMusicParts, kSurfaceCount };

  explicit CExtraMode(CGameApp& app);

  // With a backdrop (the title's picture) on the gallery's first page; without one where it was
  // left, over the title picture.
  void Open(CDirectDrawSurface* backdrop, u32 reserved);
  u32 ConfirmReturnToTitle();
  void EventProc();

  void LoadPage(i32 tab, i32 page);
  void DrawPage(CDirectDrawSurface* target) override;
  void DrawTabs(CDirectDrawSurface* target);
  i32 HitTest(i32 x, i32 y) override;
  u32 OnClick(i32 hit);
  u32 ActivateItem(i32 slot, u32 rightClick);
  // The file of a slot's item (a gallery picture or a scene's script) and its kind: the
  // picture's 0, or the scene's mark (0 none, 1 "○", 2 "×", 3 "□").
  u32 GetItemFile(i32 tab, i32 page, i32 slot, i32 variation, std::string* name, i32* kind);
  i32 GetItemState(i32 tab, i32 page, i32 slot);
  // n counts from 1.
  u32 IsMusicUnlocked(i32 n);
  void CloseForScene();

  i32 GetMode() const { return m_nMode; }
  i32 GetTab() const { return m_nTab; }

 private:
  u32 Click(i32 hit) override { return OnClick(hit); }
  u32 ShowNext(u32 rightClick) override { return ActivateItem(m_nSelected, rightClick); }
  // Whether a picture of the picture archive was shown in play; false when the archive does not
  // hold it.
  bool IsShown(const std::string& file) override;
  bool CanOpen(i32 s) override { return GetItemState(m_nTab, m_nPage, s) == kAvailable; }
  // Index of a slot's entry in the cg table (gallery) or the mem table (scene memories).
  i32 EntryIndex(i32 tab, i32 page, i32 slot) const;
  // The hit code of the current mode's button.
  i32 ModeButtonHit() const;
  void DrawMusic(CDirectDrawSurface* target, i32 hover);
  void DrawSlots(CDirectDrawSurface* target, i32 hover);
  void DrawTabBar(CDirectDrawSurface* target, i32 hover);
  // The page as it will be, and the old picture of the change: the back surface with the current
  // page's button pressed and the tabs as they will be.
  void PreparePageChange() override;

  i32 m_nTab = 0;
  i32 m_nMode = kGallery;
};
