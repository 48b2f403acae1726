/*
 * Builds the bytes of system.dat and kidoku.dat in memory, for WriteFileBytes to put on disk.
 */
#include "tools/lib/save_writers.h"

#include "adv/save/scramble.h"
#include "platform/file.h"

namespace tools {

SystemData DefaultSystemData() {
  SystemData block;
  WriteDefaultSettings(block, 0);
  return block;
}

std::vector<u8> BuildSystemDat(const SystemData& block) {
  // The file is the struct's memory as it stands, so any change to the layout of SystemData
  // changes the file.
  const u8* p = reinterpret_cast<const u8*>(&block);
  return {p, p + sizeof(block)};
}

std::vector<u8> BuildKidokuDat(const std::vector<ReadFlagEntry>& entries,
                               const std::set<std::size_t>& readFlags) {
  std::vector<u8> image = BuildReadFlagImage(entries);
  // Flags are counted from the end of the entries: with 2 entries the area starts at 76, so flag 5
  // is byte 81. A flag beyond the image makes at() throw.
  const std::size_t area = 4 + 36 * entries.size();
  for (std::size_t flag : readFlags) image.at(area + flag) = 1;
  ScrambleNameTable(kScrambleEncode,
                    std::span(image).subspan(4, kReadFlagNameSize * entries.size()));
  return image;
}

bool WriteFileBytes(const std::string& hostPath, const std::vector<u8>& bytes) {
  return plat::WriteHostFileAtomic(hostPath, bytes);
}

}  // namespace tools
