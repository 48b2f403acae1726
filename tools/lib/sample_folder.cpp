#include "tools/lib/sample_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sjis.h"
#include "tools/lib/table_writer.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

bool IsText(const fs::path& p) {
  std::string ext = sjis::Lower(p.extension().string());
  return ext == ".txt" || ext == ".csv" || ext == ".ini";
}

}  // namespace

bool SampleFolderEntries(const std::string& folder, std::vector<ArcInput>& out) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  if (ec) {
    std::fprintf(stderr, "cannot list %s\n", folder.c_str());
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", p.c_str());
      return false;
    }
    std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (IsText(p)) data = ToGameText(data);
    out.push_back({sjis::FromUtf8(p.filename().string()), Bytes(data)});
  }
  return true;
}

}  // namespace tools
