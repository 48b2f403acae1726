#pragma once
// The music menu has no way to open; tests list it as a screen that opened it would, afresh (no
// row of an earlier visit playing, no button down) over the pictures the sample disc draws for it.
#include "application/extras/music_menu.h"

struct CMusicMenuProbe {
  explicit CMusicMenuProbe(CMusicMenu& m) : m(m) {}
  void Show() {
    m.Show();
    m.m_nPlayingRow = -1;
    m.m_nButtonDown = 0;
    m.LoadPicture(CMusicMenu::kBackground, "music_menu_BG.bmp");
    m.LoadPicture(CMusicMenu::kParts, "music_menu_parts.bmp");
  }

  CMusicMenu& m;
};
