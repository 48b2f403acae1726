#pragma once
// The date card between two scenes: a full-screen card with the month, the day and the weekday
// that fades in over the screen, holds for a second (or until a click or Enter) and fades out to
// the picture that follows. The script waits on it.
#include <functional>

#include "adv/scene/date_card.h"
#include "engine/direct_draw_surface.h"
#include "engine/message_handler.h"
#include "engine/task.h"

class CFontDraw;
class CMessageChain;
class CTaskManager;
class ISceneEffects;
struct SystemData;

// The objects the card works with, owned by the application.
struct DateDisplayContext {
  CTaskManager* tasks = nullptr;
  CMessageChain* chain = nullptr;
  CDirectDrawSurface* back = nullptr;
  CFontDraw* font = nullptr;
  const SystemData* system = nullptr;
  // The cross-fades in and out.
  ISceneEffects* effects = nullptr;
  // Whether the in-game screen skips: the card then shows without fades or hold.
  std::function<bool()> isSkipping;
};

class CDateDisplay : public CTask, public CMessageHandler, public IDateCard {
 public:
  explicit CDateDisplay(const DateDisplayContext& context);
  ~CDateDisplay() override;

  // IDateCard: started, pointed at `wake`, dated and given the picture to fade out to.
  void Start(u32 month, u32 day, u32 weekday, u32 white, CDirectDrawSurface* after,
             CWaitLink* wake) override;

  // Lists and registers the card and makes its pictures: 0, or the failure of the last one.
  u32 Start();
  // Weekday 0 is Sunday; a number outside 0 to 6 (taken as signed) counts on or back from there,
  // so the name is always one of the seven.
  void SetDate(u32 month, u32 day, u32 weekday, u32 white);
  void SetAfterPicture(CDirectDrawSurface* surface);
  // The card: the date and the weekday name on black (white with `white`). Returns 1.
  u32 Render(CDirectDrawSurface* surface);
  void EventProc();
  LRESULT WndProc(HWND hwnd, u32 msg, WPARAM wParam, LPARAM lParam) override;
  void End();

  CWaitLink& GetWaitLink() { return m_WaitLink; }

 private:
  friend struct CDateDisplayProbe;

  bool Quick() const;
  // A cross-fade of the whole screen from `from` to `to` that wakes the card; without one the
  // card shows `to` at once and does not wait.
  void Fade(CDirectDrawSurface* from, CDirectDrawSurface* to);

  CWaitLink m_WaitLink;
  CDirectDrawSurface m_After;
  CDirectDrawSurface m_Old;
  CDirectDrawSurface m_Card;
  u32 m_dwClicked = 0;
  u32 m_dwState = 0;
  u32 m_dwMonth = 0;
  u32 m_dwDay = 0;
  u32 m_dwWeekday = 0;
  u32 m_dwWhite = 0;
  u32 m_dwHoldStart = 0;

  DateDisplayContext m_Context;
};
