#pragma once
// The movie device of the media control interface: opened on a file, it draws the movie into a
// window's client area (scaled to its destination rectangle) and plays the sound, on its own,
// and tells a window by MM_MCINOTIFY when a notifying play has finished. Here the device runs on
// the UI thread: every pump of the window events (PumpWindowEvents) brings each playing device's
// picture up to its clock. Only the commands and flags the game uses are understood; any other
// answers MCIERR_UNRECOGNIZED_COMMAND.
#include <cstdint>

#include "platform/types.h"
#include "platform/window.h"

using MCIDEVICEID = u32;
using MCIERROR = u32;

inline constexpr u32 MCI_OPEN = 0x0803;
inline constexpr u32 MCI_CLOSE = 0x0804;
inline constexpr u32 MCI_PLAY = 0x0806;
inline constexpr u32 MCI_SEEK = 0x0807;
inline constexpr u32 MCI_STOP = 0x0808;
inline constexpr u32 MCI_SET = 0x080D;
inline constexpr u32 MCI_WINDOW = 0x0841;
inline constexpr u32 MCI_PUT = 0x0842;

inline constexpr u32 MCI_NOTIFY = 0x00000001;
inline constexpr u32 MCI_WAIT = 0x00000002;
inline constexpr u32 MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr u32 MCI_SEEK_TO_START = 0x00000100;
inline constexpr u32 MCI_SET_TIME_FORMAT = 0x00000400;
inline constexpr u32 MCI_FORMAT_MILLISECONDS = 0;
inline constexpr u32 MCI_DGV_RECT = 0x00010000;
inline constexpr u32 MCI_DGV_PUT_DESTINATION = 0x00040000;
inline constexpr u32 MCI_DGV_WINDOW_HWND = 0x00010000;

inline constexpr u32 MM_MCINOTIFY = 0x03B9;
inline constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;

inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
inline constexpr MCIERROR MCIERR_INVALID_FILE = 304;

struct MCI_OPEN_PARMSA {
  std::uintptr_t dwCallback = 0;
  MCIDEVICEID wDeviceID = 0;
  const char* lpstrDeviceType = nullptr;
  const char* lpstrElementName = nullptr;  // a game path
  const char* lpstrAlias = nullptr;
};
struct MCI_GENERIC_PARMS {
  std::uintptr_t dwCallback = 0;
};
struct MCI_SET_PARMS {
  std::uintptr_t dwCallback = 0;
  u32 dwTimeFormat = 0;
  u32 dwAudio = 0;
};
// The rectangle as the device takes it: left, top, width, height.
struct MCI_DGV_PUT_PARMS {
  std::uintptr_t dwCallback = 0;
  RECT rc;
};
struct MCI_DGV_WINDOW_PARMSA {
  std::uintptr_t dwCallback = 0;
  HWND hWnd = nullptr;
  u32 nCmdShow = 0;
  const char* lpstrText = nullptr;
};
struct MCI_SEEK_PARMS {
  std::uintptr_t dwCallback = 0;
  u32 dwTo = 0;
};
struct MCI_PLAY_PARMS {
  std::uintptr_t dwCallback = 0;  // the window MM_MCINOTIFY goes to
  u32 dwFrom = 0;
  u32 dwTo = 0;
};

// `params` points to the command's parameter block (MCI_OPEN: MCI_OPEN_PARMSA, which receives
// the new device's identifier). 0 on success.
MCIERROR mciSendCommandA(MCIDEVICEID device, u32 command, u32 flags, std::uintptr_t params);

namespace plat {
// Brings every playing device's picture up to its clock and notifies the ends of plays.
void UpdateMovieDevices();
}  // namespace plat
