#include "platform/backend/sdl/sdl_wayland.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <atomic>
#include <thread>

#include "platform/backend/sdl/sdl_calls.h"
#include "platform/end_signals.h"

namespace plat {

namespace {

// Where the watched thread is: the watch and the thread hand the end of the session over
// through it, so that the writes never run beside the program's own work.
enum State : int { kOutside, kInside, kEnding };
std::atomic<int> g_state{kOutside};
std::atomic<std::thread::id> g_watched{};
int g_connection = -1;  // a descriptor of our own for the compositor's socket

// The compositor closed its end of the socket: the connection is lost for good, whatever SDL
// has read of it yet. SDL sends SDL_QUIT when its read of the connection fails, and for the
// desktop's quit request alike; only the first comes with the socket hung up.
bool HungUp(int waitMs) {
  pollfd p{g_connection, 0, 0};
  return poll(&p, 1, waitMs) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

// A thread inside SDL when the connection goes never comes back: the watch ends the session for
// it. A thread outside ends it at its next call into SDL (InsideSdl).
void Watch() {
  while (!HungUp(-1)) {
  }
  int state = g_state.load();
  while (!g_state.compare_exchange_weak(state, kEnding)) {
  }
  if (state == kInside) EndForLostDisplay();
}

template <typename Function>
Function* Companion(const char* soname, const char* name) {
  return reinterpret_cast<Function*>(SdlCompanionFunction(soname, name));
}

// SDL names its connection only through a window's system information: a hidden window's, made
// for the question and never shown.
int DuplicateConnection() {
  static auto* const wmInfo =
      Companion<decltype(::SDL_GetWindowWMInfo)>("libSDL2-2.0.so.0", "SDL_GetWindowWMInfo");
  static auto* const displayFd =
      Companion<decltype(::wl_display_get_fd)>("libwayland-client.so.0", "wl_display_get_fd");
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (!probe) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  int fd = -1;
  if (wmInfo && displayFd && wmInfo(probe, &info) && info.subsystem == SDL_SYSWM_WAYLAND) {
    fd = fcntl(displayFd(info.info.wl.display), F_DUPFD_CLOEXEC, 0);
  }
  SDL_DestroyWindow(probe);
  return fd;
}

}  // namespace

void WatchWaylandConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (g_connection >= 0 || !driver || SDL_strcmp(driver, "wayland") != 0) return;
  g_connection = DuplicateConnection();
  if (g_connection < 0) return;
  g_watched = std::this_thread::get_id();
  std::thread(Watch).detach();
}

void EndSessionIfConnectionLost() {
  if (g_connection >= 0 && HungUp(0)) EndForLostDisplay();
}

InsideSdl::InsideSdl() {
  if (std::this_thread::get_id() != g_watched.load(std::memory_order_relaxed)) return;
  int state = kOutside;
  m_marked = g_state.compare_exchange_strong(state, kInside);
  if (state == kEnding) EndForLostDisplay();
}

InsideSdl::~InsideSdl() {
  int state = kInside;
  if (!m_marked || g_state.compare_exchange_strong(state, kOutside)) return;
  // The watch is ending the session.
  for (;;) pause();
}

}  // namespace plat
