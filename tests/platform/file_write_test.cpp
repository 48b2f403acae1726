// Writes that go through a temporary file never write through a link planted at its name, and a
// write past the file-size limit fails as a full disk does instead of ending the program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/png_file.h"
#include "platform/surface.h"

namespace fs = std::filesystem;

namespace {

class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel_write_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path root;
};

// An icon is written whole, and a file that a link at any temporary name points at is left as
// it was.
TEST_F(FileWriteTest, APictureIsNeverWrittenThroughALinkAtItsTemporaryName) {
  plat::PixelMemory picture;
  ASSERT_TRUE(picture.Allocate(4, 4, plat::kFormat888, 32));
  const fs::path icon = root / "tovarek.png";
  const fs::path victim = root / "victim";
  std::ofstream(victim) << "the player's own";
  for (const fs::path& temp :
       {fs::path(icon.string() + ".part"), fs::path(plat::AtomicTempName(icon.string()))}) {
    fs::create_symlink(victim, temp);
  }
  ASSERT_TRUE(plat::SavePng(icon.string(), picture.Map()));
  EXPECT_EQ(ReadAll(victim), "the player's own");
  plat::PngImage back;
  const std::string written = ReadAll(icon);
  ASSERT_TRUE(
      plat::DecodePng({reinterpret_cast<const u8*>(written.data()), written.size()}, &back));
  EXPECT_EQ(back.width, 4);
}

// Under `ulimit -f` a write past the limit fails and is taken back, and the program goes on: its
// caller can say so and keep what it had.
TEST_F(FileWriteTest, AWritePastTheFileSizeLimitFailsWithoutEndingTheProgram) {
  const fs::path target = root / "save.dat";
  std::ofstream(target) << "old";
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    plat::KeepRunningPastFileSizeLimit();
    const std::vector<u8> big(1 << 16, 0x5A);
    _exit(plat::WriteHostFileAtomic(target.string(), big) ? 11 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

}  // namespace
