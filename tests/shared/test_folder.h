#pragma once
// A scratch folder of the running test in the machine's temporary folder. It carries the process
// id and the test's name: other checkouts, and the other shards of a suite, run the same tests at
// the same time and share that folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path TestFolder(const std::string& prefix) {
  return std::filesystem::temp_directory_path() /
         (prefix + "_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
}
