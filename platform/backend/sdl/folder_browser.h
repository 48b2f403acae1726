#pragma once
// What the folder browser shows and how it moves, apart from its drawing: the folder it is in,
// the folders there, the one selected, and the path in its field, which is the folder chosen.
#include <string>
#include <vector>

namespace plat {

class FolderBrowser {
 public:
  // Opens at start, or at its nearest parent that exists (the folder may not be made yet); the
  // field holds start itself.
  explicit FolderBrowser(const std::string& start);

  const std::string& Current() const { return m_current; }
  // The folders in the current one, sorted, hidden ones left out; ".." first below the root.
  const std::vector<std::string>& Folders() const { return m_folders; }
  int Selected() const { return m_selected; }
  // The path field (host path), which the user may also type into.
  std::string& Field() { return m_field; }

  // Selects entry i; the field names it.
  void Select(int i);
  // Moves the selection by delta entries, held inside the list.
  void MoveSelection(int delta);
  // Opens the selected entry (".." goes up).
  void OpenSelection();
  void Up();
  // Opens the folder the field names, when it exists; false otherwise.
  bool OpenField();
  // True once after the list changed to another folder: it is shown from its top.
  bool TakeNewFolder();
  // The folder chosen: the field without trailing slashes, made absolute against the current.
  std::string Chosen() const;

 private:
  void Enter(const std::string& folder);

  std::string m_current;
  std::vector<std::string> m_folders;
  int m_selected = -1;
  std::string m_field;
  bool m_newFolder = true;
};

}  // namespace plat
