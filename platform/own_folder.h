#pragma once
// Folders that only this user controls. A folder in a place others may write (a shared temporary
// folder, an install base such as /tmp) may have been made by another user first, who could then
// hold, replace or link what is put in it: such a folder is used only when this user owns it and
// nobody else may write it. Its group may write it when this user is that group's only member
// (the private group of each user that gives the umask 002).
#include <string>

namespace plat {

// Opens the folder at hostPath, never through a link, when this user owns it and nobody else may
// write it: neither others nor a group with any other member. Its descriptor (close-on-exec),
// else -1.
int OpenOwnFolder(const std::string& hostPath);
// Whether the open descriptor folderFd is a folder of this user's own, as above.
bool IsOwnFolderAt(int folderFd);
// Whether the folder at hostPath is such a folder.
bool IsOwnFolder(const std::string& hostPath);

// The folder for what lives only while the programs run (locks, the setup program's copy), the
// same for every program of this user: runtimeName in $XDG_RUNTIME_DIR (that folder itself when
// runtimeName is empty); without one, NAME-UID in $TMPDIR (else /tmp); where that is not this
// user's own, NAME in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache). A missing one is
// made with mode 0700; each is taken only when it is this user's own (see IsOwnFolder). Empty
// when none is.
std::string RunFolder(const std::string& runtimeName, const std::string& name);

}  // namespace plat
