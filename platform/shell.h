#pragma once
// The shell services of the setup program: special folders, the private temporary folder, the
// running program's own file, free disk space, starting programs, shortcuts as desktop entries,
// and deleting inside one folder without ever leaving it. Paths here are host paths (UTF-8,
// slashes); the setup program converts at its edge.
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace plat {

// The folders the setup program asks the shell for; each is read from the XDG variables of the
// environment at the time of the call.
enum class SpecialFolder {
  kProgramFiles,  // where programs are installed: $XDG_DATA_HOME (~/.local/share)
  kPrograms,      // the start menu: $XDG_DATA_HOME/applications
  kDesktop,       // the desktop: XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop
  kIcons,         // the user's icon themes: $XDG_DATA_HOME/icons
};
// Without a trailing slash; empty when neither the variable nor the home gives one (see
// user_dirs.h).
std::string SpecialFolderPath(SpecialFolder folder);

// A temporary folder of this user alone, with a trailing slash, since programs are run from it:
// the run folder "tovarek-setup" (see RunFolder); empty when there is none.
std::string PrivateTempFolder();

// path made absolute against the current folder (nothing is resolved).
std::string AbsolutePath(const std::string& path);

// The running program's file, from /proc/self/exe; empty when unknown.
std::string ModulePath();

// True when both name the same existing file or folder.
bool SameFile(const std::string& a, const std::string& b);

// Free bytes for an unprivileged user on the file system that holds path, or on that of its
// nearest existing parent (a folder not created yet).
std::optional<u64> FreeBytes(const std::string& path);

// Starts argv[0] with exactly these arguments (no shell reads them), in workingFolder when it is
// not empty. The process id, or -1 when it cannot be started.
long StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder);
// Waits for a started program; its exit status, 1 when it did not exit normally. An end signal
// (TERM, HUP, INT) that arrives meanwhile, or that EndSignals caught before, is passed on to it.
int WaitForProgram(long pid);

// Gives `to` the permission bits of `from`, so that a copied program stays runnable.
bool CopyFileMode(const std::string& from, const std::string& to);

// A shortcut: a desktop entry of type Application that runs `target` in `workingFolder`.
struct Shortcut {
  std::string name;
  std::string comment;
  std::string target;
  std::string arguments;  // appended to Exec as one quoted argument when not empty
  std::string workingFolder;
  std::string icon = {};        // an icon theme's name for it
  std::string categories = {};  // "Main;Additional;"
};
// The desktop entry's text.
std::string ShortcutText(const Shortcut& shortcut);

// Why a shortcut or its icon was not written.
enum class WriteFailure {
  kNone,
  kNotEntryText,  // a desktop entry cannot hold its text: bytes that are not UTF-8, or a control
                  // character that has no escape
  kNoFolder,      // its folder cannot be made: something else has a name of its path
  kNotWritable,   // its folder may not be written: another user's, or read-only
  kNoSpace,       // the disk is full, or a quota or the file-size limit is reached
  kOther,
};
// Writes the entry to file, making the folders it needs; through a temporary file beside it and
// a rename, and the folders made are taken back when it fails, so that nothing half-made stays.
WriteFailure WriteShortcut(const std::string& file, const Shortcut& shortcut);
// The same for an icon, saved as PNG.
WriteFailure WriteIcon(const std::string& file, const PixelMap& picture);
// Lets desktops run the entry at file from the desktop folder, as they ask of entries there:
// whoever may read it may execute it (0644 becomes 0755). False when it cannot be changed.
bool MarkLaunchable(const std::string& file);

// Whether files can be written into the folder at path: it exists or can be made below its
// nearest existing parent, and that one is writable.
enum class FolderUse { kUsable, kCannotBeMade, kNotWritable };
FolderUse CheckFolderForWriting(const std::string& path);

// True when path names a folder (a link to one included).
bool IsFolder(const std::string& path);

// Creates the folder and any missing folder above it; the number of folders made, -1 (errno
// telling why) when it cannot be made.
int CreateFolderChain(const std::string& path);

// Removes the folder when it is empty and not a link.
bool RemoveEmptyFolder(const std::string& path);

// Work confined to one folder: root must be a folder; rel is resolved component by component
// below it without following any link, so nothing outside root is ever touched. Each name is
// found as paths.h finds it: as spelt, else without regard to ASCII case. A link found at the
// end is removed itself, never its target.
enum class RootLink {
  kRefused,   // a root that is a link opens nothing
  kFollowed,  // the root may be a link to a folder (a folder the user chose)
};
class ConfinedFolder {
 public:
  ConfinedFolder(const std::string& root, RootLink rootLink);
  ~ConfinedFolder();
  ConfinedFolder(const ConfinedFolder&) = delete;
  ConfinedFolder& operator=(const ConfinedFolder&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  // Deletes the file (not a folder) at rel; false when missing, a folder, or reached through a
  // link.
  bool RemoveFile(const std::string& rel) const;
  // True when something (a link included) is at rel, reached without following a link.
  bool Exists(const std::string& rel) const;
  // Removes the folder at rel when it is empty.
  bool RemoveEmptyFolder(const std::string& rel) const;
  // Whether a folder is at rel (root itself when rel is empty) that is not this user's own (see
  // own_folder.h): another user's, or one that another user may write. A link is no folder here.
  bool IsForeignFolder(const std::string& rel) const;
  // Deletes the files (not folders) of folder rel whose names match pattern ('*', '?', letters
  // without regard to case), and the temporary files an atomic write of such a name left behind
  // (AtomicTempName). The number deleted; the names that could not be deleted go to failed.
  int RemoveMatching(const std::string& folderRel, const std::string& pattern,
                     std::vector<std::string>* failed = nullptr) const;
  // Opens the regular file at rel for reading; null when it is missing, not a regular file, or
  // reached through a link.
  FilePtr OpenFile(const std::string& rel) const;
  // The part of rel up to its first component that exists as a link or as a file where rel needs
  // a folder, as spelt on disk; empty when writing rel would stay in real folders below root.
  std::string FirstLink(const std::string& rel) const;
  // rel with the names that exist spelt as on disk, the others as given.
  std::string OnDisk(const std::string& rel) const;
  // Creates the missing folders of rel, each inside the last and never through a link; those
  // made (relative to root, as spelt on disk) are appended to made. False when a component is a
  // link or no folder, or cannot be made.
  bool MakeFolders(const std::string& rel, std::vector<std::string>& made) const;

 private:
  // A descriptor of the folder holding rel's last component, and that component as spelt on
  // disk; -1 when a component is missing, a link, or "." / "..".
  int OpenParent(const std::string& rel, std::string& leaf) const;
  // A descriptor of the folder at rel (root itself when rel is empty), reached without following
  // a link; -1 when there is none.
  int OpenFolder(const std::string& rel) const;

  int m_fd = -1;
};

}  // namespace plat
