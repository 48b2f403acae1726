#pragma once
// What SDL leaves to the Wayland window system itself: a compositor that goes away (a logout, a
// crash). SDL, and libdecor under it, then read the closed connection again and again and never
// return from the call under way (making or showing a window, reading events); and SDL reports
// the loss as SDL_QUIT, as it does the desktop's own quit request. Elsewhere nothing is done.

namespace plat {

// Once SDL's video has opened: on Wayland, a watch beside the calling thread (the one that shows
// the windows) ends the session (EndForLostDisplay) when the compositor closes the connection,
// at once while that thread is inside SDL, else at its next call into SDL.
void WatchWaylandConnection();

// For SDL_QUIT: ends the session when the compositor has closed the connection, so that no
// question is asked on a display that is gone; for a quit the desktop asks for, it returns.
void EndSessionIfConnectionLost();

// A call into SDL, for as long as it lives, when the watched thread makes it (SdlFunction).
class InsideSdl {
 public:
  InsideSdl();
  ~InsideSdl();
  InsideSdl(const InsideSdl&) = delete;
  InsideSdl& operator=(const InsideSdl&) = delete;

 private:
  bool m_marked = false;
};

}  // namespace plat
