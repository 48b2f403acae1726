#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "platform/mapped_file.h"
#include "platform/sjis.h"
#include "tests/shared/file_kinds.h"
#include "tests/shared/test_folder.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = TestFolder("zel_paths");
    fs::create_directories(root_ / "Sys");
    fs::create_directories(root_ / fs::path(u8"セーブ"));
    std::ofstream(root_ / "Sys" / "System.DAT") << "x";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Game(const std::string& rel) { return sjis::FromHost(root_.string()) + rel; }
  fs::path root_;
};

TEST_F(PathsTest, ResolvesEachComponentWithoutCase) {
  EXPECT_EQ(plat::HostPath(Game("\\sys\\system.dat")), (root_ / "Sys" / "System.DAT").string());
  EXPECT_EQ(plat::HostPath(Game("/SYS/SYSTEM.DAT")), (root_ / "Sys" / "System.DAT").string());
}

TEST_F(PathsTest, KeepsNamesThatDoNotExistAndConvertsToUtf8) {
  EXPECT_EQ(plat::HostPath(Game("\\sys\\new.ini")), (root_ / "Sys" / "new.ini").string());
  EXPECT_EQ(plat::HostPath(Game("\\セーブ\\File1.sav")),
            (root_ / fs::path(u8"セーブ") / "File1.sav").string());
  // 0x5C as the trail byte of "表" is no separator.
  EXPECT_EQ(plat::HostPath(Game("\\表.txt")), (root_ / fs::path(u8"表.txt")).string());
}

// A host name in the game's form names the same folder, a backslash in it included; the case of
// its ASCII letters is still matched on disk.
TEST_F(PathsTest, NamesOutsideShiftJisReachTheirFolders) {
  for (const std::string name : {"Jeux vid\xc3\xa9o", "a\\b", "\xff\xfe", "..\\x"}) {
    SCOPED_TRACE(sjis::EscapeControls(name));
    fs::create_directories(root_ / name / "Save");
    const std::string game = Game("\\" + sjis::FromHost(name));
    EXPECT_EQ(plat::HostPath(game + "\\save\\File1.sav"),
              (root_ / name / "Save/File1.sav").string());
    EXPECT_TRUE(plat::IsContainedPath(sjis::FromHost(name) + "\\save"));
  }
}

TEST_F(PathsTest, AtomicWriteReplacesWholeFile) {
  std::string path = Game("\\sys\\system.dat");
  const u8 data[] = {1, 2, 3};
  ASSERT_TRUE(plat::WriteFileAtomic(path, data));
  std::vector<u8> back;
  ASSERT_TRUE(plat::ReadWholeFile(path, back));
  EXPECT_EQ(back, std::vector<u8>({1, 2, 3}));
  EXPECT_FALSE(plat::WriteFileAtomic(Game("\\nofolder\\x.dat"), data));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Sys"), {}), 1);  // no temp left
}

// A file that already holds the bytes stays the same file; any other content (a prefix, one
// more byte, a changed byte, nothing) replaces it.
TEST_F(PathsTest, AtomicWriteLeavesAFileHoldingTheBytesAsItIs) {
  std::string path = Game("\\sys\\system.dat");
  const fs::path host = plat::HostPath(path), alias = root_ / "alias";
  const std::vector<u8> data = {1, 2, 3};
  ASSERT_TRUE(plat::WriteFileAtomic(path, data));
  fs::create_hard_link(host, alias);
  ASSERT_TRUE(plat::WriteFileAtomic(path, data));
  EXPECT_TRUE(fs::equivalent(host, alias));
  for (const std::vector<u8>& other :
       std::vector<std::vector<u8>>{{1, 2}, {1, 2, 3, 4}, {1, 9, 3}, {}}) {
    ASSERT_TRUE(plat::WriteFileAtomic(path, data));
    fs::remove(alias);
    fs::create_hard_link(host, alias);
    ASSERT_TRUE(plat::WriteFileAtomic(path, other));
    EXPECT_FALSE(fs::equivalent(host, alias)) << other.size();
    std::vector<u8> back{9};
    ASSERT_TRUE(plat::ReadWholeFile(path, back));
    EXPECT_EQ(back, other);
  }
}

TEST_F(PathsTest, ReadsUpToALimit) {
  std::string path = Game("\\sys\\system.dat");
  std::vector<u8> data(200000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 7);
  ASSERT_TRUE(plat::WriteFileAtomic(path, data));
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{135837},
                            std::size_t{200000}, std::size_t{1} << 40}) {
    std::vector<u8> back{9};
    ASSERT_TRUE(plat::ReadFileUpTo(path, limit, back)) << limit;
    const std::size_t n = std::min(limit, data.size());
    EXPECT_EQ(back, std::vector<u8>(data.begin(), data.begin() + n)) << limit;
  }
  std::vector<u8> none;
  EXPECT_FALSE(plat::ReadFileUpTo(Game("\\sys\\missing.dat"), 10, none));
}

// What is no regular file is refused by every reader at once, as a file that cannot be opened: a
// FIFO would wait for a writer for ever, a device never end. Appends refuse it too, and a write
// replaces it without opening it.
TEST_F(PathsTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::vector<u8> bytes{1, 2, 3};
  for (const probes::FileKind& kind : probes::NonRegularFiles()) {
    SCOPED_TRACE(kind.what);
    const fs::path at = root_ / "Sys" / "other.dat";
    fs::remove_all(at);
    kind.make(at);
    const std::string path = Game("\\sys\\other.dat");
    probes::ExpectNoWaitAt(at, [&] {
      std::vector<u8> read;
      EXPECT_FALSE(plat::ReadFileUpTo(path, 100, read));
      EXPECT_FALSE(plat::ReadWholeFile(path, read));
      EXPECT_FALSE(plat::OpenFile(path));
      EXPECT_TRUE(plat::MappedFile(path).Empty());
      if (kind.there) {
        EXPECT_FALSE(plat::AppendToFile(path, bytes));
      }
      if (kind.make == probes::MakeFolder) return;
      EXPECT_TRUE(plat::WriteFileAtomic(path, bytes));
      ASSERT_TRUE(plat::ReadWholeFile(path, read));
      EXPECT_EQ(read, bytes);
    });
  }
}

TEST(Paths, AtomicTempNamesAreRecognised) {
  std::string temp = plat::AtomicTempName("/x/save/File1.sav");
  EXPECT_TRUE(plat::IsAtomicTempName(temp.substr(temp.rfind('/') + 1)));
  for (const char* name : {"File1.sav.tmp1", "system.dat.tmp4242", "a.tmp.tmp7"})
    EXPECT_TRUE(plat::IsAtomicTempName(name)) << name;
  for (const char* name : {"File1.sav", "File1.sav.tmp", ".tmp12", "x.tmp12a", "x.tmp-1", "tmp12"})
    EXPECT_FALSE(plat::IsAtomicTempName(name)) << name;
}

TEST(Paths, ContainedPaths) {
  EXPECT_TRUE(plat::IsContainedPath("Movie\\op.mpg"));
  EXPECT_FALSE(plat::IsContainedPath("..\\x"));
  EXPECT_FALSE(plat::IsContainedPath("a\\..\\..\\x"));
  EXPECT_FALSE(plat::IsContainedPath("/etc/passwd"));
  EXPECT_FALSE(plat::IsContainedPath("C:\\x"));
  EXPECT_FALSE(plat::IsContainedPath(""));
}

}  // namespace
