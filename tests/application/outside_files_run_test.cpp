// The real program, headless, finds something that is no regular file where it expects one of its
// files: the save it loads, the quick save it compares before writing over it, its system data at
// start-up, a registry value, a movie. It never waits on one: it says what it says of a damaged
// or missing file, goes on and quits on F1 (or ends, as without the registry value).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adv/save/save_file.h"
#include "adv/save/system_data.h"
#include "tests/application/program_run.h"
#include "tests/shared/file_kinds.h"

namespace {

namespace fs = std::filesystem;

// The logo clicked away, the new-game item clicked once the title has faded in.
constexpr const char* kNewGame = "500 click 400 300\n2000 click 100 313\n";
// Long after the rest: F1, and yes to its question.
constexpr const char* kQuit = "20000 answer ok\n20100 key F1\n";
constexpr const char* kQuitBox = "ゲームを終了します、宜しいですか？";

// The boxes the program showed, in UTF-8.
std::vector<std::string> Boxes(const std::string& out) {
  std::vector<std::string> boxes;
  for (std::size_t at = out.find("box: "); at != std::string::npos; at = out.find("box: ", at)) {
    at += 5;
    boxes.push_back(out.substr(at, out.find('\n', at) - at));
  }
  return boxes;
}

struct Place {
  const char* what;
  const char* file;  // below the test's folder
  const char* play;  // what the player does before quitting
  // What the program says when a name is there, and when nothing is (a dangling link); null for
  // nothing said.
  const char* said;
  const char* saidOfNothing;
  int status;
  // The program writes a file of this size in its place.
  std::uintmax_t written = 0;
  // The scenario plays a movie at once.
  bool movieFirst = false;
};

const std::string kLoad = std::string(kNewGame) + "8000 key F6\n9000 click 400 109\n";
const std::string kQuickSave = std::string(kNewGame) + "8000 click 250 585\n";
constexpr const char* kNotInstalled = "『トヴァレク』がインストールされていません。";
constexpr const char* kNoMovie = "ムービーファイルが見当たりません。";

const Place kPlaces[] = {
    {"SaveLoaded", "install/save/File1.sav", kLoad.c_str(), kDamagedSaveMessage, nullptr, 0},
    {"QuickSave", "install/save/File75.sav", kQuickSave.c_str(), nullptr, nullptr, 0,
     kSaveFileSize},
    {"SystemData", "install/sys/system.dat", "", "システムデータが読み込めませんでした", nullptr, 0,
     kSystemDataSize},
    {"RegistryValue", "config/tovarek/registry/HKEY_CURRENT_USER/Software/Orvel/TOVAREK/SCRIPT_ARC",
     "", kNotInstalled, kNotInstalled, 1},
    {"Movie", "install/Movie/op.mpg", kNewGame, kNoMovie, kNoMovie, 0, 0, true},
};

class OutsideFiles : public ::testing::TestWithParam<Place> {};

TEST_P(OutsideFiles, WhatIsNoRegularFileIsTakenAsDamagedOrMissing) {
  const Place& place = GetParam();
  for (const probes::FileKind& kind : probes::NonRegularFiles()) {
    SCOPED_TRACE(kind.what);
    apptest::ProgramInstall install;
    if (place.movieFirst) {
      install.f.ReplaceEntry(
          "Script", "main.txt",
          "<WinDisplay ON>\r\n<MoviePlay op.mpg>\r\n動画の後。\r\n<KW>\r\n#\r\n");
    }
    const fs::path at = install.f.root / place.file;
    fs::create_directories(at.parent_path());
    fs::remove(at);
    kind.make(at);
    const apptest::ProgramRun run = install.Run(std::string(place.play) + kQuit);
    EXPECT_EQ(run.status, place.status) << run.out;
    std::vector<std::string> boxes;
    if (const char* said = kind.there ? place.said : place.saidOfNothing) {
      boxes.push_back(sjis::ToUtf8(said));
    }
    if (place.status == 0) boxes.push_back(sjis::ToUtf8(kQuitBox));
    EXPECT_EQ(Boxes(run.out), boxes) << run.out;
    if (place.written) {
      std::error_code error;
      EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::regular);
      EXPECT_EQ(fs::file_size(at, error), place.written);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Places, OutsideFiles, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& p) { return p.param.what; });

}  // namespace
