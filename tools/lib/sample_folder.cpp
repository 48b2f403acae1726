/*
 * Turns the files of one folder into archive entries. SampleFolderEntries lists and sorts the
 * paths, then Entry converts each name to Shift-JIS, reads the bytes and, if asked, converts text
 * from UTF-8. The first failure ends the run with a message that names the file or folder.
 */
#include "tools/lib/sample_folder.h"

#include <algorithm>
#include <filesystem>

#include "platform/sjis.h"
#include "tools/lib/output_file.h"
#include "tools/lib/table_writer.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

bool IsText(const fs::path& p) {
  // Lowered first, so that README.TXT counts as text too.
  std::string ext = sjis::Lower(p.extension().string());
  return ext == ".txt" || ext == ".csv" || ext == ".ini";
}

// One entry from one file; false with *error set.
bool Entry(const fs::path& p, TextSources text, std::vector<ArcInput>& out, std::string* error) {
  std::string name;
  if (!ShiftJisFromUtf8(p.filename().string(), &name)) {
    *error =
        p.string() + ": the file name is not UTF-8 or has a character without a Shift-JIS form";
    return false;
  }
  std::vector<u8> data;
  std::string reason;
  if (!ReadWholeFile(p.string(), data, &reason)) {
    *error = p.string() + ": " + reason;
    return false;
  }
  if (text == TextSources::kUtf8 && IsText(p)) {
    const std::string_view utf8(reinterpret_cast<const char*>(data.data()), data.size());
    std::string converted;
    if (!GameTextFromUtf8(utf8, &converted)) {
      *error = p.string() + ": line " + std::to_string(FirstUnconvertibleLine(utf8)) +
               " is not UTF-8 or has a character without a Shift-JIS form";
      return false;
    }
    data = Bytes(converted);
  }
  out.push_back({std::move(name), std::move(data)});
  return true;
}

}  // namespace

bool SampleFolderEntries(const std::string& folder, TextSources text, std::vector<ArcInput>& out,
                         std::string* error, FolderFiles which) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A folder that cannot be opened sets `ec` and yields no entries, hence the check after the
  // loop. Subfolders are not entered.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file() && (which == FolderFiles::kAll || IsText(e.path()))) {
      files.push_back(e.path());
    }
  }
  if (ec) {
    *error = folder + ": cannot list: " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting gives the same entry order on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    // Entries added before a failure stay in `out`.
    if (!Entry(p, text, out, error)) return false;
  }
  return true;
}

}  // namespace tools
