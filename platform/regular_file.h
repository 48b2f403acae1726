#pragma once
// Opening files that come from outside without waiting on them, for platform/'s own readers and
// writers: a FIFO waits for a partner, a terminal would become the controlling one, and a folder
// or device is no file to read. Flags are open(2)'s.
#include "platform/file.h"

namespace plat {

// Opens `name` in the folder open as `folderFd` (AT_FDCWD: the current folder) with `flags`, not
// waiting and close-on-exec. The descriptor, blocking again, when it is a regular file; -1 for
// anything else, with *refused (when given) set when something that is no regular file was
// opened.
int OpenRegularDescriptor(int folderFd, const char* name, int flags, bool* refused);

// The descriptor as a stream of fopen's `mode`; null, the descriptor closed, when it is -1 or
// cannot become one.
FilePtr StreamOf(int fd, const char* mode);

}  // namespace plat
