#pragma once
// Modeless dialogs made from templates, and the queue of what the user does with them: the
// stand-in for dialog resources, their controls and the message loop that feeds them. The
// program owns the dialogs and changes them between calls; a host shows those marked shown and
// turns the user's clicks into events. Texts are Shift-JIS.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

// Tabs: a tab control, its `items` the tabs; List: a list box of `items`; TrackBar: a slider from
// 0 to `rangeMax`; Number: an edit field holding a number in `text`.
enum class ControlKind : u8 {
  kText,
  kButton,
  kCheckBox,
  kPicture,
  kProgress,
  kTabs,
  kList,
  kTrackBar,
  kNumber
};

struct DialogControl {
  u32 id = 0;  // 0: a text nobody addresses
  ControlKind kind = ControlKind::kText;
  std::string text;
  bool visible = true;
  bool checked = false;  // check boxes
  i32 position = 0;      // progress bars, 0 to 100; track bars, 0 to rangeMax
  i32 width = 0;         // pictures: the size drawn, in pixels
  i32 height = 0;
  std::string toolTip = {};             // shown while the pointer rests on the control; empty: none
  std::vector<std::string> items = {};  // tabs and lists
  i32 selected = -1;                    // tabs and lists: the chosen item, -1 none
  i32 rangeMax = 0;                     // track bars
};

// A picture to paint in a dialog's picture control: rows top-down, 3 bytes a pixel B, G, R.
struct DialogPicture {
  i32 width = 0;
  i32 height = 0;
  i32 stride = 0;
  const u8* bits = nullptr;
};

struct DialogWindow {
  u32 id = 0;
  i32 width = 0;  // dialog units
  i32 height = 0;
  std::string caption;
  std::vector<DialogControl> controls;
  bool shown = false;
  DialogPicture picture;  // painted into the picture control; empty paints nothing
  u32 parent = 0;  // a child dialog: shown inside the shown dialog of this id, below its tabs

  DialogControl* Find(u32 controlId);
  const DialogControl* Find(u32 controlId) const;
};

// Command: a button or check box clicked, a list item chosen, a number typed; Scroll: a track bar
// moved; Notify: another tab chosen.
struct DialogEvent {
  enum class Kind { kCommand, kClose, kScroll, kNotify } kind = Kind::kCommand;
  u32 dialog = 0;
  u32 control = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // The next thing the user did, without waiting; a click on a check box has already toggled
  // it. busy says the program is working between events (copying), not waiting for the user.
  virtual std::optional<DialogEvent> PeekEvent(std::span<DialogWindow* const> dialogs,
                                               bool busy) = 0;
  // Waits for the user while the program has nothing to do; false when nobody will ever act
  // again (a script that ran out).
  virtual bool WaitEvent(std::span<DialogWindow* const> dialogs) = 0;
  // The folder browser: the chosen folder (host path), nothing when the user cancelled.
  virtual std::optional<std::string> BrowseForFolder(const std::string& title,
                                                     const std::string& start) = 0;
  // The program's dialogs have ended: nothing of them stays on the display.
  virtual void Dismiss() = 0;
  // Whether the dialogs' pictures are painted anywhere (not when nothing is displayed).
  virtual bool PaintsPictures() const = 0;
};

// The host of the program's modal dialogs; null until one is installed (nothing can show one).
void SetDialogHost(DialogHost* host);
DialogHost* GetDialogHost();

// The control's box toggled, as a click on an automatic check box does.
void ToggleCheckBox(DialogControl& control);

}  // namespace plat
