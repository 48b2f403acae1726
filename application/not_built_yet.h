#pragma once
// The named stand-ins for the subsystems the in-game screen reaches that are not built yet, all
// in one place. Each says once, in the error log and on stderr, that its part is not built yet,
// and answers as if nothing happened: no transition (the new scene shows at once), no weather,
// no choice taken, "no" to every question. Each is replaced by the real one as
// its subsystem lands.
#include "adv/scene/game_main_seams.h"

// Says "<what> is not built yet" the first time it is used.
class NotBuiltYetPart {
 public:
  explicit NotBuiltYetPart(const char* what) : m_szWhat(what) {}

 protected:
  void Say();

 private:
  const char* m_szWhat;
  bool m_bSaid = false;
};

// What the title asks of the screens that are not built yet: the extras gallery. The title's
// gallery item tells the player in a message box that the gallery is not available yet, and the
// title stays at its menu.
class NotBuiltYetScreens : NotBuiltYetPart {
 public:
  NotBuiltYetScreens() : NotBuiltYetPart("the extras gallery is") {}
  // The player's message; false (nothing opened).
  bool OpenGallery();
};

// One of each, for the in-game screen of the application.
struct NotBuiltYet {
  NotBuiltYetScreens screens;
};
