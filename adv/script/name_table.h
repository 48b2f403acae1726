#pragma once
// Speaker names and colours from name.csv, read into the settings block.
#include "adv/save/system_data.h"

class CArcFile;

class CNameTable {
 public:
  explicit CNameTable(CArcFile* scriptArchive = nullptr) : m_pArchive(scriptArchive) {}
  virtual ~CNameTable() = default;

  // Clears the speaker table of systemData and reads name.csv into it; 0 when the file is
  // missing or unreadable.
  int Load(SystemData& systemData);

 private:
  CArcFile* m_pArchive;
};
