#pragma once
// An archive of `count` one-byte entries named "p0000.bmp" onwards, written into the running
// test's folder and opened: enough entries to reach past the tables indexed by an entry's place.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/arc_file.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/arc_writer.h"

class NumberedArchive {
 public:
  explicit NumberedArchive(int count) : m_dir(TestFolder("zel_numbered")) {
    std::filesystem::create_directories(m_dir);
    std::vector<tools::ArcInput> entries;
    for (int i = 0; i < count; ++i) entries.push_back({Name(i), {0}});
    const std::string path = (m_dir / "Pict.arc").string();
    EXPECT_TRUE(tools::WriteArc(path, entries, "", false));
    EXPECT_EQ(m_arc.Open(path.c_str()), 1u);
  }
  ~NumberedArchive() { std::filesystem::remove_all(m_dir); }
  CArcFile& Get() { return m_arc; }
  // The name of the entry at place `ordinal` of the index.
  std::string At(u32 ordinal) const {
    for (const auto& [name, e] : m_arc.Entries()) {
      if (e.ordinal == ordinal) return name;
    }
    return {};
  }
  static std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof(name), "p%04d.bmp", i);
    return name;
  }

 private:
  std::filesystem::path m_dir;
  CArcFile m_arc;
};
