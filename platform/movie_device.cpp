/*
 * Keeps the open movie devices in a map by identifier and turns media control commands into calls
 * on each device's movie. MCI_OPEN adds an entry, which later commands must name until MCI_CLOSE
 * erases it. The commands themselves draw nothing: UpdateMovieDevices, called again and again
 * while a movie plays, renders and shows new frames, ends finished plays and posts their notices.
 */
#include "platform/movie_device.h"

#include <map>
#include <memory>
#include <string>

#include "platform/file.h"
#include "platform/movie.h"
#include "platform/surface.h"

namespace {

struct MovieDevice {
  std::unique_ptr<plat::MovieFile> movie;
  plat::PixelMemory frame;  // the movie's own size, in the screen's format
  HWND window = nullptr;
  RECT destination;  // left, top, width, height
  HWND notify = nullptr;
  bool playing = false;
};

std::map<MCIDEVICEID, MovieDevice>& Devices() {
  static std::map<MCIDEVICEID, MovieDevice> devices;
  return devices;
}
MCIDEVICEID g_nextDevice = 1;

template <typename T>
T* Params(std::uintptr_t params) {
  return reinterpret_cast<T*>(params);
}

MCIERROR Open(u32 flags, MCI_OPEN_PARMSA* p) {
  if (!p || !(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName) return MCIERR_MISSING_PARAMETER;
  // Tested apart, since a failed MovieFile::Open gives the same null whatever the reason.
  if (!plat::FileExists(p->lpstrElementName)) return MCIERR_FILE_NOT_FOUND;
  std::string why;
  MovieDevice device;
  device.movie = plat::MovieFile::Open(p->lpstrElementName, &why);
  if (!device.movie) return MCIERR_INVALID_FILE;
  const i32 w = device.movie->Width(), h = device.movie->Height();
  if (!device.frame.Allocate(w, h, plat::GetScreenPixelFormat(), 4)) return MCIERR_INVALID_FILE;
  device.destination = {0, 0, w, h};
  p->wDeviceID = g_nextDevice++;
  Devices().emplace(p->wDeviceID, std::move(device));
  return 0;
}

MCIERROR Command(MovieDevice& d, u32 command, u32 flags, std::uintptr_t params) {
  switch (command) {
    case MCI_SET:
      if (flags & MCI_SET_TIME_FORMAT) {
        const auto* p = Params<MCI_SET_PARMS>(params);
        if (!p) return MCIERR_MISSING_PARAMETER;
        if (p->dwTimeFormat != MCI_FORMAT_MILLISECONDS) return MCIERR_BAD_TIME_FORMAT;
      }
      return 0;
    case MCI_PUT:
      if ((flags & MCI_DGV_PUT_DESTINATION) && (flags & MCI_DGV_RECT)) {
        const auto* p = Params<MCI_DGV_PUT_PARMS>(params);
        if (!p) return MCIERR_MISSING_PARAMETER;
        d.destination = p->rc;
      }
      return 0;
    case MCI_WINDOW:
      if (flags & MCI_DGV_WINDOW_HWND) {
        const auto* p = Params<MCI_DGV_WINDOW_PARMSA>(params);
        if (!p) return MCIERR_MISSING_PARAMETER;
        d.window = p->hWnd;
      }
      return 0;
    case MCI_SEEK:
      if (!(flags & MCI_SEEK_TO_START)) return MCIERR_MISSING_PARAMETER;
      // Stopped first, because Seek on a running movie would leave its clock going and could start
      // its sound again.
      d.movie->Stop();
      d.movie->Seek(0);
      d.playing = false;
      return 0;
    case MCI_PLAY: {
      const auto* p = Params<MCI_PLAY_PARMS>(params);
      // Each play replaces the window to tell, so one without MCI_NOTIFY drops an earlier request.
      d.notify = (flags & MCI_NOTIFY) && p ? reinterpret_cast<HWND>(p->dwCallback) : nullptr;
      d.movie->Run();
      d.playing = true;
      return 0;
    }
    case MCI_STOP:
      d.movie->Stop();
      d.playing = false;
      d.notify = nullptr;
      return 0;
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

// Draws the device's frame into its window at the destination, scaled.
void Show(MovieDevice& d) {
  HDC dc = GetDC(d.window);
  if (!dc) return;
  const plat::PixelMap& m = d.frame.Map();
  // The rectangle's right and bottom hold a width and height, not edges: {100, 50, 320, 240}
  // reaches x = 420 and y = 290.
  plat::StretchBlt(*dc, d.destination.left, d.destination.top, d.destination.right,
                   d.destination.bottom, plat::DeviceContext{m}, 0, 0, m.width, m.height);
  ReleaseDC(d.window, dc);
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, u32 command, u32 flags, std::uintptr_t params) {
  if (command == MCI_OPEN) return Open(flags, Params<MCI_OPEN_PARMSA>(params));
  auto it = Devices().find(device);
  if (it == Devices().end()) return MCIERR_INVALID_DEVICE_ID;
  if (command == MCI_CLOSE) {
    // Erasing destroys the movie and its frame; a play cut short this way posts no notice.
    Devices().erase(it);
    return 0;
  }
  return Command(it->second, command, flags, params);
}

namespace plat {

void UpdateMovieDevices() {
  for (auto& [id, d] : Devices()) {
    if (!d.playing) continue;
    // Stop leaves the position at the end, so another MCI_PLAY without a seek to the start
    // finishes at the next update.
    if (d.movie->AtEnd()) {
      d.movie->Stop();
      d.playing = false;
      if (d.notify) PostMessageA(d.notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(id));
      d.notify = nullptr;
      continue;
    }
    const u64 before = d.movie->FramesTaken();
    // Render also succeeds when the frame is unchanged, so the count decides whether to draw;
    // three frames caught up in one call are shown once, as the last.
    if (d.movie->Render(d.frame.Map()) && d.movie->FramesTaken() != before) Show(d);
  }
}

}  // namespace plat
