#pragma once
// The extras screen: the picture gallery and the scene memories, each with six character tabs of
// 4 × 4 thumbnails a page, and the music room's 27 tracks. What is shown is unlocked by play: a
// gallery picture once it was seen in the game, a scene memory by its variable, the last three
// tracks by the endings. A gallery entry's pictures are shown full screen one after the other; a
// scene memory plays in the in-game screen, which opens this screen again when it ends.
#include <array>
#include <string>

#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CGameApp;

class CExtraMode : public CTask, public CMessageHandler {
 public:
  enum Mode : i32 { kGallery = 0, kMemories = 1, kMusic = 2 };
  enum State : i32 { kClosed = 0, kPageShown = 2, kPictureShown = 3, kClosing = 7 };
  // What GetItemState answers.
  enum ItemState : i32 { kAvailable = 0, kLocked = 1, kEmpty = 2 };
  // Hit codes.
  static constexpr i32 kFirstTab = 1, kFirstPageButton = 7, kMemoriesButton = 12,
                       kGalleryButton = 13, kMusicButton = 14, kExitButton = 15, kFirstSlot = 16,
                       kFirstTrack = 32, kTracks = 27, kTabs = 6, kSlots = 16;
  // The surfaces.
  enum Surface {
    kBefore,
    kAfter,
    kPageBackground,
    kParts,
    kBackdrop,
    kTemporary,
    kSheet,
    kPicture,
    kMusicParts,
    kSurfaceCount
  };

  explicit CExtraMode(CGameApp& app);
  ~CExtraMode() override;

  // With a backdrop (the title's picture) on the gallery's first page; without one where it was
  // left, over the title picture.
  void Open(CDirectDrawSurface* backdrop, u32 reserved);
  u32 ConfirmReturnToTitle();
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;

  void LoadPage(i32 tab, i32 page);
  void DrawPage(CDirectDrawSurface* target);
  void DrawTabs(CDirectDrawSurface* target);
  i32 HitTest(i32 x, i32 y);
  u32 OnClick(i32 hit);
  u32 ActivateItem(i32 slot, u32 rightClick);
  // The file of a slot's item (a gallery picture or a scene's script) and its kind: the
  // picture's 0, or the scene's mark (0 none, 1 "○", 2 "×", 3 "□").
  u32 GetItemFile(i32 tab, i32 page, i32 slot, i32 variation, std::string* name, i32* kind);
  i32 GetItemState(i32 tab, i32 page, i32 slot);
  // n counts from 1.
  u32 IsMusicUnlocked(i32 n);
  void CloseToTitle();
  void CloseForScene();

  CWaitLink& GetWaitLink() { return m_WaitLink; }
  bool IsListed();
  i32 GetMode() const { return m_nMode; }
  i32 GetState() const { return m_nState; }
  i32 GetTab() const { return m_nTab; }
  i32 GetPage() const { return m_nPage; }
  i32 GetPageCount() const { return m_nPageCount; }
  i32 GetSelected() const { return m_nSelected; }
  i32 GetVariation() const { return m_nVariation; }
  i32 GetLastHit() const { return m_nLastHit; }
  CDirectDrawSurface& GetSurface(Surface s) { return m_Surfaces[s]; }

 private:
  // Index of a slot's entry in the cg table (gallery) or the mem table (scene memories).
  i32 EntryIndex(i32 tab, i32 page, i32 slot) const;
  // Whether a picture of the picture archive was shown in play; false when the archive does not
  // hold it.
  bool IsPictureSeen(const char* file);
  // The cross-fade from surface 0 to surface 1 on the back surface; the screen waits for it.
  void Fade(u32 ms, bool skippable);
  void DrawMusic(CDirectDrawSurface* target, i32 hover);
  void DrawSlots(CDirectDrawSurface* target, i32 hover);
  void DrawTabBar(CDirectDrawSurface* target, i32 hover);
  void DrawPageStrip(CDirectDrawSurface* target, i32 hover);
  void DrawModeButtons(CDirectDrawSurface* target, i32 hover);
  // The next gallery picture of the selected slot, from the current variation on.
  void ShowGalleryPicture(u32 rightClick);
  void LoadPicture(Surface s, const std::string& name);
  // The old picture of a page change: the back surface with the current page's button pressed
  // and the tabs as they will be.
  void PrepareOldPicture();
  void EnableCommands(bool title, bool save, bool load, bool system);
  // What both closes share: the task and its handler go, the surfaces are released.
  void Close();
  i32 MouseHit();

  CGameApp& m_App;
  CWaitLink m_WaitLink;
  std::array<CDirectDrawSurface, kSurfaceCount> m_Surfaces;
  i32 m_nBasePage = 0;
  i32 m_nPageCount = 0;
  i32 m_nTab = 0;
  i32 m_nPage = 0;
  i32 m_nSelected = -1;
  i32 m_nVariation = 0;
  i32 m_nViewRequest = 0;
  i32 m_nPressed = 0;
  i32 m_nMode = kGallery;
  i32 m_nState = kClosed;
  i32 m_nLastHit = 0;
};
