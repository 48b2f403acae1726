#pragma once
// The title's inner state as the tests see it, and the screens it opens replaced by a test's own.
#include "application/screens/title.h"
#include "application/screens/title_screens.h"

class CTitleProbe {
 public:
  explicit CTitleProbe(CTitle& title) : m_Title(title) {}
  i32 State() const { return m_Title.m_nState; }
  i32 Item() const { return m_Title.m_nItem; }
  i32 HitTest() { return m_Title.HitTest(); }
  CDirectDrawSurface& Picture() { return m_Title.m_TitlePicture; }
  CDirectDrawSurface& Parts() { return m_Title.m_PartsPicture; }
  void SetScreens(ITitleScreens* screens) { m_Title.m_pScreens = screens; }
  // The item as if the player had just chosen it.
  void Choose(i32 item) {
    m_Title.m_nItem = item;
    m_Title.m_nState = CTitle::kItemChosen;
  }

 private:
  CTitle& m_Title;
};
