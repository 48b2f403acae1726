#pragma once
// Named mutexes between the game and its setup program, as locks on files in the lock folder
// (the run folder "tovarek" of own_folder.h): a mutex exists while any process holds a handle
// to it. Every holder keeps a shared lock on the name's file; OpenMutexA probes for a holder with
// an exclusive lock that cannot be taken while one exists. The descriptors are close-on-exec, so
// a program started by a holder does not inherit the mutex. Only existence is offered: nothing
// waits on these mutexes.
#include <string>

#include "platform/types.h"

struct KernelObjectTag;
using HANDLE = KernelObjectTag*;

inline constexpr u32 MUTEX_ALL_ACCESS = 0x1F0001;

// A handle to the mutex when a holder exists, else null.
HANDLE OpenMutexA(u32 access, int inheritHandle, const char* name);
// A handle that holds the mutex, creating it when none exists; null when the lock file cannot
// be opened.
HANDLE CreateMutexA(void* security, int initialOwner, const char* name);
// The mutex is never owned for waiting: 0, as for a mutex this thread does not own.
int ReleaseMutex(HANDLE mutex);
// Gives the handle up; the mutex ends with its last handle. Non-zero on success.
int CloseHandle(HANDLE handle);

namespace plat {

std::string LockFolder();
// Sets the lock folder (tests); empty returns to the default.
void SetLockFolder(const std::string& hostFolder);

class ScopedLockFolder {
 public:
  explicit ScopedLockFolder(const std::string& hostFolder) { SetLockFolder(hostFolder); }
  ~ScopedLockFolder() { SetLockFolder(""); }
  ScopedLockFolder(const ScopedLockFolder&) = delete;
  ScopedLockFolder& operator=(const ScopedLockFolder&) = delete;
};

}  // namespace plat
