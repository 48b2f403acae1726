#include "platform/backend/sdl/sdl_wayland.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <filesystem>
#include <string>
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

// The compositor's socket as libwayland finds it: WAYLAND_DISPLAY, a name in XDG_RUNTIME_DIR
// unless it is a path, "wayland-0" when unset.
std::string SocketPath() {
  const char* name = SDL_getenv("WAYLAND_DISPLAY");
  const std::string display = name && *name ? name : "wayland-0";
  if (display.front() == '/') return display;
  const char* folder = SDL_getenv("XDG_RUNTIME_DIR");
  return std::string(folder ? folder : "") + "/" + display;
}

// SDL names its connection only through a window, and making one on a connection that is gone
// never returns: the connection is the socket of ours connected to the compositor's.
int DuplicateConnection() {
  const std::string path = SocketPath();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int fd = -1;
    const std::string name = entry.path().filename();
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    sockaddr_un peer{};
    socklen_t size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
        peer.sun_family == AF_UNIX && path == peer.sun_path) {
      return fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }
  }
  return -1;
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
