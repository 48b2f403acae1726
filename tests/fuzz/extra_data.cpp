// The extras tables: the input is each of the four files of the script archive.
#include "application/extras/extra_data.h"

#include "tests/fuzz/fuzz_script_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietDialogs();
  const std::vector<u8> file(data, data + size);
  std::vector<tools::ArcInput> entries;
  for (const char* name : {"extra_cg.csv", "extra_bgm.csv", "extra_mem.csv", "extra_ext.csv"}) {
    entries.push_back({name, file});
  }
  const std::vector<u8> arc = tools::BuildArc(entries, kGameArchiveKey, true);
  CArcFile archive;
  archive.SetKey(kGameArchiveKey);
  archive.Open(fuzz::WriteTempFile(arc.data(), arc.size(), "Script.arc").c_str());
  CExtraData extras(archive);
  extras.LoadAll();
  return 0;
}
