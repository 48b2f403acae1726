/*
 * Keeps the folder browser's state in step with the file system. Moves to another folder go
 * through Enter, which rereads the list, clears the selection and sets the field to the new path.
 * Selecting only rewrites the field, and Chosen turns the field into the absolute path that
 * OpenField tries to open.
 */
#include "platform/backend/sdl/folder_browser.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace plat {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUp = "..";

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// "/home/" becomes "/home", while the root keeps its only slash.
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

FolderBrowser::FolderBrowser(const std::string& start) : m_field(start) {
  fs::path folder = start.empty() ? fs::path("/") : fs::path(Trimmed(start));
  // If only "/a" exists, "/a/b/new" opens at "/a". The last test ends the climb at the root, which
  // is its own parent.
  while (!IsFolder(folder) && folder.has_parent_path() && folder != folder.parent_path()) {
    folder = folder.parent_path();
  }
  Enter(IsFolder(folder) ? folder.string() : "/");
  // Enter has put the opened folder in the field, so start is put back.
  if (!start.empty()) m_field = start;
}

void FolderBrowser::Enter(const std::string& folder) {
  m_current = Trimmed(fs::path(folder).lexically_normal().string());
  m_folders.clear();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(m_current, ec)) {
    std::error_code entryError;
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] != '.' && e.is_directory(entryError)) m_folders.push_back(name);
  }
  std::sort(m_folders.begin(), m_folders.end());
  if (m_current != "/") m_folders.insert(m_folders.begin(), kUp);
  m_selected = -1;
  m_field = m_current;
  m_newFolder = true;
}

void FolderBrowser::Select(int i) {
  if (i < 0 || i >= static_cast<int>(m_folders.size())) return;
  m_selected = i;
  m_field = m_folders[i] == kUp ? fs::path(m_current).parent_path().string()
                                : (fs::path(m_current) / m_folders[i]).string();
}

void FolderBrowser::MoveSelection(int delta) {
  if (m_folders.empty()) return;
  const int last = static_cast<int>(m_folders.size()) - 1;
  // With nothing selected, moving down begins at the first entry and moving up at the last.
  Select(std::clamp(m_selected < 0 ? (delta > 0 ? 0 : last) : m_selected + delta, 0, last));
}

void FolderBrowser::OpenSelection() {
  if (m_selected < 0) return;
  if (m_folders[m_selected] == kUp) {
    Up();
  } else {
    Enter((fs::path(m_current) / m_folders[m_selected]).string());
  }
}

void FolderBrowser::Up() {
  if (m_current != "/") Enter(fs::path(m_current).parent_path().string());
}

bool FolderBrowser::OpenField() {
  const std::string path = Chosen();
  if (!IsFolder(path)) return false;
  Enter(path);
  return true;
}

bool FolderBrowser::TakeNewFolder() { return std::exchange(m_newFolder, false); }

std::string FolderBrowser::Chosen() const {
  // An empty field means the current folder. In "/a/b", a typed "../c/" gives "/a/c".
  if (m_field.empty()) return m_current;
  const fs::path typed(m_field);
  return Trimmed(
      (typed.is_absolute() ? typed : fs::path(m_current) / typed).lexically_normal().string());
}

}  // namespace plat
