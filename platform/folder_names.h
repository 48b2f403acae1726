#pragma once
// How a name from the game's data finds its entry in a folder on disk, the same for the paths of
// paths.h and for the confined folder of shell.h: the entry spelt as given when there is one (a
// link included), else the first entry equal to it without regard to ASCII case, else the name
// as given. Inside platform/ only.
#include <string>

namespace plat {

// folderFd: an open folder.
std::string EntryNameAt(int folderFd, const std::string& name);

}  // namespace plat
