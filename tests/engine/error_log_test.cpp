/*
 * Checks that the log keeps its latest message in memory and touches the disk only in file mode.
 * Modes 0 and 2 must leave no file behind, while mode 1 appends one dated line per message.
 */
#include "engine/error_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(ErrorLog, KeepsLastMessageOnlyInModeZero) {
  // The process id keeps test processes running side by side from sharing a file.
  fs::path file = fs::temp_directory_path() / ("zel_errorlog0_" + std::to_string(getpid()));
  fs::remove(file);
  CErrorLog log(file.string());
  log.Printf("%s %d", "count", 3);
  EXPECT_EQ(log.GetLastMessage(), "count 3");
  log.PrintInt(-12);
  EXPECT_EQ(log.GetLastMessage(), "-12");
  log.SetMode(2);
  log.Write("two");
  EXPECT_FALSE(fs::exists(file));
}

TEST(ErrorLog, FileModeAppendsDatedLines) {
  fs::path file = fs::temp_directory_path() / ("zel_errorlog1_" + std::to_string(getpid()));
  fs::remove(file);
  CErrorLog log(file.string());
  log.SetMode(1);
  log.Write("first");
  log.Write("二番目");
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  fs::remove(file);
  // "MM/DD/YY HH:MM:SS : message\n", twice.
  std::string text = ss.str();
  std::string shape;
  // Turns each digit into 9, so the comparison checks the date's layout whatever the time is.
  for (char c : text) shape += (c >= '0' && c <= '9') ? '9' : c;
  EXPECT_EQ(shape, "99/99/99 99:99:99 : first\n99/99/99 99:99:99 : 二番目\n") << text;
}

TEST(ErrorLog, PrintfIsBoundedAndThreadSafe) {
  CErrorLog log;
  std::string huge(5000, 'x');
  log.Printf("%s", huge.c_str());
  // One byte of the buffer goes to the terminator.
  EXPECT_EQ(log.GetLastMessage().size(), CErrorLog::kFormatBufferSize - 1);
  std::thread other([&] {
    for (int i = 0; i < 2000; ++i) log.Write("timer");
  });
  for (int i = 0; i < 2000; ++i) log.Write("ui");
  other.join();
  // Either thread may finish last, but the message must be a whole one, never a mixture.
  std::string last = log.GetLastMessage();
  EXPECT_TRUE(last == "timer" || last == "ui");
}

}  // namespace
