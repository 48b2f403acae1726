// The folder browser's movements, apart from its drawing: where it opens, what it lists, how
// selecting, opening and going up change the list and the chosen folder, and a typed path.
#include "platform/backend/sdl/folder_browser.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FolderBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel_browser_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* f : {"b", "a/deep", "c", ".hidden"}) fs::create_directories(root / f);
    std::ofstream(root / "file.txt") << "not a folder";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

using Names = std::vector<std::string>;

TEST_F(FolderBrowserTest, OpensAtTheNearestFolderThatExists) {
  const std::string start = (root / "not/yet").string();
  plat::FolderBrowser b(start);
  EXPECT_EQ(b.Current(), root.string());
  EXPECT_EQ(b.Folders(), (Names{"..", "a", "b", "c"}));
  EXPECT_EQ(b.Field(), start);
  EXPECT_EQ(b.Chosen(), start);
  EXPECT_TRUE(b.TakeNewFolder());
  EXPECT_FALSE(b.TakeNewFolder());
}

TEST_F(FolderBrowserTest, KeysSelectOpenAndGoUp) {
  plat::FolderBrowser b(root.string());
  b.TakeNewFolder();
  b.MoveSelection(1);  // nothing selected: the first
  b.MoveSelection(1);
  EXPECT_EQ(b.Selected(), 1);
  EXPECT_EQ(b.Chosen(), (root / "a").string());
  b.OpenSelection();
  EXPECT_EQ(b.Current(), (root / "a").string());
  EXPECT_EQ(b.Folders(), (Names{"..", "deep"}));
  EXPECT_EQ(b.Selected(), -1);
  EXPECT_TRUE(b.TakeNewFolder());  // a new folder is shown from its top
  b.MoveSelection(-1);             // nothing selected: the last
  EXPECT_EQ(b.Chosen(), (root / "a/deep").string());
  b.MoveSelection(5);
  EXPECT_EQ(b.Selected(), 1);
  b.Up();
  EXPECT_EQ(b.Current(), root.string());
  EXPECT_EQ(b.Chosen(), root.string());
  b.Select(0);  // ".."
  EXPECT_EQ(b.Chosen(), root.parent_path().string());
  b.OpenSelection();
  EXPECT_EQ(b.Current(), root.parent_path().string());
}

TEST_F(FolderBrowserTest, ATypedPathOpensWhenItIsAFolderAndIsChosenAsTyped) {
  plat::FolderBrowser b(root.string());
  b.Field() = (root / "c/").string();
  EXPECT_TRUE(b.OpenField());
  EXPECT_EQ(b.Current(), (root / "c").string());
  b.Field() = (root / "new/folder").string();
  EXPECT_FALSE(b.OpenField());
  EXPECT_EQ(b.Current(), (root / "c").string());
  EXPECT_EQ(b.Chosen(), (root / "new/folder").string());
  b.Field() = "../b";  // relative to the folder shown
  EXPECT_EQ(b.Chosen(), (root / "b").string());
  b.Field() = (root / "file.txt").string();
  EXPECT_FALSE(b.OpenField());
  plat::FolderBrowser top("/");
  top.Up();
  EXPECT_EQ(top.Current(), "/");
  EXPECT_TRUE(top.Folders().empty() || top.Folders()[0] != "..");
}

}  // namespace
