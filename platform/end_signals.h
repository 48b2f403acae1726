#pragma once
// The signals that end a program from outside (SIGTERM from kill or a logout, SIGHUP when the
// terminal or session goes, SIGINT from Ctrl+C) turned into the window's end of session: the
// first one only sets a flag that the message pump reads and turns into WM_ENDSESSION for every
// window; what a later one does is the program's choice (LaterSignals).
// A display that goes away (a logout, the X server ending) ends the session too, but at once:
// nothing may call the display again, so the program's end cannot run its frames.
#include <functional>

namespace plat {

// What an end signal does once one has come.
enum class LaterSignals {
  // Ends the program at once, as the signal would have without us: the way out of an end that
  // hangs.
  kEndAtOnce,
  // Only noted: the program's end must run whole (a setup taking back a partial install). A
  // signal to a whole process group reaches a waiting program and the one it waits for, which
  // then gets it twice, once more passed on.
  kAreNoted,
};

// Catches the three signals while it lives and gives back what was there before.
class EndSignals {
 public:
  explicit EndSignals(LaterSignals later);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;
};

// A signal arrived and has not been taken yet; taking it answers true once.
bool TakeEndRequest();
// A signal arrived (taken or not) since the catching began.
bool EndRequested();

// What the program writes or removes when its display goes away (it must not call the display);
// an empty function when there is nothing to do yet.
void SetLostDisplayWrites(std::function<void()> writes);

// The display went away: from now on a signal ends the program at once, unless later signals are
// only noted (LaterSignals::kAreNoted); the writes set above are made, and the program ends with
// status 1 without its exit handlers and static destructors (they would call the display that is
// gone and wait on it for ever).
[[noreturn]] void EndForLostDisplay();

// Sends this program the end signal named TERM, HUP or INT, as kill would; false for another
// name.
bool SendEndSignal(const char* name);

}  // namespace plat
