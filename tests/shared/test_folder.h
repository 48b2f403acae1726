#pragma once
// A scratch folder of the running test in the machine's temporary folder. It carries the process
// id and the test's name: other checkouts, and the other shards of a suite, run the same tests at
// the same time and share that folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

inline std::filesystem::path TestFolder(const std::string& prefix) {
  // A case of a parameterised test is named "Case/N": one folder all the same, lying directly in
  // the temporary folder, that the test's removal takes whole.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::temp_directory_path() /
         (prefix + "_" + std::to_string(::getpid()) + "_" + name);
}
