/*
 * Finds a picture in the archive's index by its lower-cased name and uses its ordinal there to
 * look up the seen flag.
 */
#include "application/extras/picture_seen.h"

#include <iterator>

#include "adv/save/system_data.h"
#include "engine/arc_file.h"
#include "platform/sjis.h"

const u32* PictureOrdinal(const CArcFile& pict, std::string_view file) {
  char key[kArcNameSize];
  sjis::CopyField(key, sizeof(key), file);
  LowerName(key);
  const CArcFile::EntryMap& entries = pict.Entries();
  const auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second.ordinal;
}

bool IsPictureSeen(const CArcFile& pict, const SystemData& sys, std::string_view file) {
  const u32* ordinal = PictureOrdinal(pict, file);
  // An ordinal beyond the flag array counts as not seen.
  return ordinal && *ordinal < std::size(sys.SeenFlags) && sys.SeenFlags[*ordinal] != 0;
}
