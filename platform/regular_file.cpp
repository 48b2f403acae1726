#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

int OpenRegularDescriptor(int folderFd, const char* name, int flags, bool* refused) {
  if (refused) *refused = false;
  const int fd = openat(folderFd, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) return fd;
  if (refused) *refused = !regular;
  close(fd);
  return -1;
}

FilePtr StreamOf(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  FilePtr f(fdopen(fd, mode));
  if (!f) close(fd);
  return f;
}

}  // namespace plat
