#pragma once
// The backlog: a ring of the last pages the player left behind (and of the text-only lines of
// each set of choices), and the full-screen view that shows them five at a time, with a
// scrollbar, and plays a page's voices again.
#include <array>
#include <vector>

#include "adv/scene/backlog.h"
#include "adv/sound/sound_channel.h"
#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"
#include "platform/surface.h"

class CArcFile;
class CMessageChain;
class CSoundManager;
class CTaskManager;
class CZELWindow;
struct MessageDrawContext;
struct SystemData;

inline constexpr i32 kHistoryRing = 100;
// The ring has 100 slots but holds at most 99 pages.
inline constexpr i32 kHistoryMaxCount = 99;
inline constexpr i32 kHistoryRows = 5;

struct HistoryEntry {
  MessageWindow window;  // rubies are not carried over
  WindowStyle style;
  i32 windowNumber;
};

struct HistoryRow {
  i32 slot;  // ring index of the entry shown
  i32 x, y, width, height;
  u32 used;
  char voices[kVoiceNames][32];
  i32 lastVoice;  // the last non-empty voice name, 0 when none
};

// The hit codes of the view.
enum HistoryHit : i32 {
  kHitNone = 0,
  kHitPageUp = 1,
  kHitLineUp = 2,
  kHitPageDown = 3,
  kHitLineDown = 4,
  kHitThumb = 5,
  kHitTrackAbove = 6,
  kHitTrackBelow = 7,
  kHitVoice = 8,
};

// The objects the view works with, owned by the application.
struct HistoryContext {
  CTaskManager* tasks = nullptr;
  CMessageChain* chain = nullptr;
  CDirectDrawSurface* back = nullptr;
  CArcFile* pict = nullptr;   // Pict.arc: the view's pictures
  CArcFile* voice = nullptr;  // Voice.arc: the replayed voices
  CSoundManager* sound = nullptr;
  const MessageDrawContext* text = nullptr;  // null: pages are not drawn
  const SystemData* system = nullptr;
  CZELWindow* window = nullptr;  // its menu; null in tests
};

class CHistory : public CTask, public CMessageHandler, public IBacklog {
 public:
  explicit CHistory(const HistoryContext& context);
  // The pictures and replay buffers go with their members, without stopping a channel through
  // the task list: at shut-down it may hold tasks already freed.
  ~CHistory() override = default;

  // IBacklog.
  bool HasPages() override { return m_nCount > 0; }
  u32 Open(IBacklogOpener& opener) override;
  void Add(const GameState& state) override { AddBacklog(state); }
  void Clear() override;

  // Adds the state's current window as the newest entry. Returns 1.
  int AddBacklog(const GameState& state);
  u32 Close();
  void ReleaseImages();
  i32 HitTest(i32 x, i32 y);
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  void EventProc();
  void EventProc1();
  void BuildPage();
  void DrawScrollbar(CDirectDrawSurface* target);
  // After the voice settings changed: the replay channels follow them.
  void ApplyVoiceSettings();
  void StopVoices();
  // The channel other screens play their sample sounds on: the first replay channel.
  CSoundChannel& GetPreviewChannel() { return m_Voices[0]; }

 private:
  // Tests look at the view's inner state through it.
  friend struct CHistoryProbe;

  CDirectDrawSurface& GetRowImage(i32 k) { return m_RowImages[static_cast<std::size_t>(k)]; }
  // The thumb's top and height as the hit test sees it, uncapped.
  void ThumbPlace(i32* top, i32* height) const;
  i32 Pages() const { return (m_nEntriesShown - 1) / 5; }
  void ClampPosition();
  void MoveBy(i32 delta);
  void DragThumb(i32 x, i32 y);
  void ReplayHoveredVoices();
  void EnableMenus(bool open);

  CDirectDrawSurface m_ScreenCopy;
  CDirectDrawSurface m_Backdrop;
  std::array<CDirectDrawSurface, kHistoryRows> m_RowImages;
  CDirectDrawSurface m_Parts;
  std::array<HistoryRow, kHistoryRows> m_Rows{};
  i32 m_nRowCount = 0;
  std::array<CSoundChannel, kVoiceNames> m_Voices;
  u32 m_dwClose = 0, m_dwRedraw = 0, m_dwClick = 0, m_dwThumbDrag = 0, m_dwButtonDown = 0;
  IBacklogOpener* m_pOpener = nullptr;
  i32 m_nPosition = 0;
  i32 m_nEntriesShown = 0;
  i32 m_nHoverCode = 0;
  i32 m_nHoveredVoiceRow = -1;
  i32 m_nPlayingRow = -1;
  char m_szHoveredVoices[kVoiceNames][32] = {};
  i32 m_nHoveredLastVoice = 0;
  u32 m_dwVoicesPlaying = 0;
  // In zero pages of its own (2 MB): a page is touched only when an entry on it is written.
  plat::ZeroedBytes m_RingPages;
  HistoryEntry* m_Ring = nullptr;
  i32 m_nHead = 0;
  i32 m_nCount = 0;
  i32 m_nWritten = 0;  // entries written since the ring was last cleared, from its start

  HistoryContext m_Context;
};
