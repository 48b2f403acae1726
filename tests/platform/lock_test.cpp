/*
 * Runs the named-mutex calls against lock files in a temporary folder whose name carries the
 * process id, so that runs side by side do not meet.
 */
#include "platform/lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class LockTest : public ::testing::Test {
 protected:
  LockTest()
      : root_(fs::temp_directory_path() / ("zel_lock_" + std::to_string(getpid()))),
        folder_(root_.string()) {}
  // Runs before the members are destroyed, so the files go while folder_ is still in force.
  ~LockTest() override { fs::remove_all(root_); }

  fs::path root_;
  plat::ScopedLockFolder folder_;
};

// A mutex exists exactly while some handle holds it, whichever call made the handle.
TEST_F(LockTest, AMutexExistsWhileAHandleHoldsIt) {
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 0, "TOVAREK_app"), nullptr);
  HANDLE held = CreateMutexA(nullptr, 0, "TOVAREK_app");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 0, "TOVAREK_menu"), nullptr);

  HANDLE probe = OpenMutexA(MUTEX_ALL_ACCESS, 0, "TOVAREK_app");
  ASSERT_NE(probe, nullptr);
  // Ownership was not asked for at creation, so there is nothing to release.
  EXPECT_EQ(ReleaseMutex(held), 0);
  EXPECT_NE(CloseHandle(held), 0);
  // The probe's handle keeps the mutex alive on its own.
  HANDLE again = OpenMutexA(MUTEX_ALL_ACCESS, 0, "TOVAREK_app");
  ASSERT_NE(again, nullptr);
  CloseHandle(again);
  CloseHandle(probe);
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, 0, "TOVAREK_app"), nullptr);
}

TEST_F(LockTest, NamesStayInsideTheLockFolder) {
  HANDLE h = CreateMutexA(nullptr, 0, "../x/y");
  ASSERT_NE(h, nullptr);
  // Both slashes become underscores, so the name cannot lead out of root_.
  EXPECT_TRUE(fs::exists(root_ / ".._x_y.lock"));
  CloseHandle(h);
  EXPECT_EQ(CreateMutexA(nullptr, 0, ""), nullptr);
}

}  // namespace
