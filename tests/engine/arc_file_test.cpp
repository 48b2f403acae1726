/*
 * Builds small archives on disk with the writer tool, reads them back through CArcFile, and checks
 * what comes out, what is refused and what is reported. Most tests take one path: archive bytes,
 * sometimes patched, go into a test folder, are opened and then read by name, while headless
 * dialogs record the message boxes and the global error log keeps the reason. The second fixture
 * uses no files and drives the cache alone, on a virtual clock, so that the test decides how old
 * each record is.
 */
#include "engine/arc_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/error_log.h"
#include "engine/lzss.h"
#include "platform/backend/headless/headless_dialogs.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "tests/engine/crafted_arc.h"
#include "tests/shared/test_folder.h"
#include "tools/lib/arc_writer.h"

namespace fs = std::filesystem;

namespace {

// Copies the characters without a terminating zero, so "x" becomes an entry of exactly one byte.
std::vector<u8> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class ArcFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder("zel_arc");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces an older file of the same name, so a second call with the default name changes the
  // archive under a CArcFile that opened the first. The stream is a temporary, closed at the end
  // of its statement, so the file is complete before its path is returned.
  std::string WriteFile(const std::vector<u8>& bytes, const char* name = "t.arc") {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Write(const std::vector<tools::ArcInput>& in, std::string_view key, bool packed) {
    return WriteFile(tools::BuildArc(in, key, packed));
  }
  // Asks for the size first, since ReadFile takes no buffer length and relies on the caller's
  // being large enough. A missing name gives an empty vector rather than a failure. EXPECT is used
  // because ASSERT cannot return from a function with a value.
  static std::vector<u8> Read(CArcFile& arc, const char* name) {
    u32 size = 0;
    if (!arc.GetFileSize(name, &size)) return {};
    std::vector<u8> out(size);
    EXPECT_EQ(arc.ReadFile(name, out.data()), 1u) << name;
    return out;
  }

  // Stands in for real message boxes during the whole test, because a refused open or read raises
  // one.
  plat::ScopedHeadlessDialogs dialogs_;
  fs::path dir_;
};

TEST_F(ArcFileTest, RoundTripsStoredAndCompressedWithAnyKey) {
  std::string big;
  // The lines repeat after 17, or 245 bytes, for some 43,000 bytes in all, so the packed form is
  // full of matches.
  for (int i = 0; i < 3000; ++i) big += "BgSet bg01 " + std::to_string(i % 17) + "\r\n";
  std::vector<tools::ArcInput> in = {
      {"main.txt", Bytes(big)},
      {"アA.BMP", Bytes("trail byte 0x41")},
      {"Num.csv", Bytes("x")},
  };
  // No key, one byte, an odd length, and 255 bytes of 0xF3, which is negative where char is
  // signed.
  for (const std::string& key :
       std::vector<std::string>{"", "k", "7chars!", std::string(255, '\xF3')}) {
    for (bool packed : {false, true}) {
      CArcFile arc;
      arc.SetKey(key.c_str());
      ASSERT_EQ(arc.Open(Write(in, key, packed).c_str()), 1u);
      EXPECT_EQ(arc.GetCount(), 3u);
      EXPECT_EQ(Read(arc, "MAIN.TXT"), in[0].data);
      EXPECT_EQ(Read(arc, "アa.bmp"), in[1].data);
      EXPECT_EQ(Read(arc, "num.CSV"), in[2].data);
      // The trail byte 0x41 of "ア" is not a letter: "ア" with 0x61 is another name.
      EXPECT_EQ(arc.Find("\x83\x61"
                         "a.bmp"),
                nullptr);
    }
  }
  // None of the eight archives may have raised a box.
  EXPECT_TRUE(dialogs_.Records().empty());
}

// A wrong key has no error of its own, so the test accepts either result of Open and insists only
// that the name cannot be found.
TEST_F(ArcFileTest, WrongKeyFindsNothing) {
  CArcFile arc;
  arc.SetKey("other");
  std::string path = Write({{"a.txt", Bytes("a")}}, "right", true);
  // The index unscrambles to garbage: either refused as corrupt or without the entry.
  if (arc.Open(path.c_str())) {
    EXPECT_EQ(arc.Find("a.txt"), nullptr);
  }
}

TEST_F(ArcFileTest, LaterDuplicateWinsAndEmptyEntriesAreMissing) {
  CArcFile arc;
  std::string path =
      Write({{"a.txt", Bytes("first")}, {"A.TXT", Bytes("second")}, {"empty", {}}}, "", true);
  ASSERT_EQ(arc.Open(path.c_str()), 1u);
  EXPECT_EQ(Read(arc, "a.txt"), Bytes("second"));
  // The ordinal counts from 0 in file order, so 1 is the second entry, the one that replaced
  // "first" under the shared lower-case name.
  EXPECT_EQ(arc.Entries().at("a.txt").ordinal, 1u);
  // Starts at a value no entry here has, so the zero below proves that a failed lookup writes the
  // size.
  u32 size = 99;
  EXPECT_EQ(arc.GetFileSize("empty", &size), 0u);
  EXPECT_EQ(size, 0u);
  u8 sink = 0;
  EXPECT_EQ(arc.ReadFile("empty", &sink), 0u);
}

TEST_F(ArcFileTest, FindDoesNotAddMissingNames) {
  CArcFile arc;
  ASSERT_EQ(arc.Open(Write({{"a.txt", Bytes("a")}}, "", false).c_str()), 1u);
  EXPECT_EQ(arc.Find("nothere.txt"), nullptr);
  // 300 letters is far longer than the name field of 32 bytes; the lookup must simply miss.
  EXPECT_EQ(arc.Find(std::string(300, 'a').c_str()), nullptr);
  EXPECT_EQ(arc.Entries().size(), 1u);
}

TEST_F(ArcFileTest, NameWithoutTerminatorIsCutAt31Bytes) {
  std::vector<u8> bytes = tools::BuildArc({{"x", Bytes("data")}}, "", false);
  // Overwrites the first entry's name field, which starts right after the header. The last byte
  // gives way to a terminator, so 31 letters remain, found here in lower case.
  std::memset(&bytes[kArcHeaderSize], 'N', kArcNameSize);  // 32 letters, no NUL
  CArcFile arc;
  ASSERT_EQ(arc.Open(WriteFile(bytes).c_str()), 1u);
  EXPECT_EQ(Read(arc, std::string(31, 'n').c_str()), Bytes("data"));
}

TEST_F(ArcFileTest, MalformedArchivesAreRefusedWithTheMissingFileMessage) {
  std::vector<u8> good =
      tools::BuildArc({{"a.txt", Bytes("hello")}, {"b.txt", Bytes("bye")}}, "", false);
  // Each call patches a fresh copy of the good archive, so the damage of one case does not reach
  // the next.
  auto patched = [&](std::size_t at, u32 value) {
    std::vector<u8> b = good;
    std::memcpy(&b[at], &value, 4);
    return b;
  };
  // The second entry, b.txt. In an entry the stored size is at byte 36 and the offset at byte 40.
  // Offset 0xFFFFFFF0 is 4294967280, and the 3 bytes of "bye" end it at 4294967283; a 32-bit sum
  // that wrapped would look small and pass.
  const std::size_t entry1 = kArcHeaderSize + kArcEntrySize;
  // The box says "not found" for each; the log says why.
  struct Case {
    const char* what;
    std::vector<u8> bytes;
    const char* why;
  } cases[] = {
      {"empty file", {}, "短すぎます（0 バイト、ヘッダーに足りません）"},
      {"short header", std::vector<u8>(good.begin(), good.begin() + 5), "短すぎます（5 バイト"},
      {"index cut short", std::vector<u8>(good.begin(), good.begin() + 60),
       "壊れています（2 項目の目次が 60 バイトに収まりません）"},
      {"count beyond the file", patched(0, 1000), "壊れています（1000 項目の目次が"},
      {"huge count", patched(0, 0xFFFFFFFF), "壊れています（4294967295 項目の目次が"},
      {"offset beyond the file", patched(entry1 + 40, 0xFFFFFFF0),
       "途中で切れています（b.txt が 4294967283 バイト目まで、ファイルは 104 バイト）"},
      {"size beyond the file", patched(entry1 + 36, 0x7FFFFFFF), "途中で切れています（b.txt が"},
  };
  for (const auto& c : cases) {
    CArcFile arc;
    // Opens a good archive first, to show that a refused one leaves its entries in place.
    ASSERT_EQ(arc.Open(Write({{"keep.txt", Bytes("k")}}, "", false).c_str()), 1u);
    dialogs_.ClearRecords();
    // The bad archive needs its own file name: reading keep.txt below goes back to t.arc on disk.
    std::string path = WriteFile(c.bytes, "bad.arc");
    EXPECT_EQ(arc.Open(path.c_str()), 0u) << c.what;
    auto recs = dialogs_.Records();
    ASSERT_EQ(recs.size(), 1u) << c.what;
    EXPECT_EQ(recs[0].text, path + "ファイルが見当たりません\n");
    EXPECT_FALSE(recs[0].caption.has_value());
    // A match at position 0 means the message begins with this text, so a case may give just the
    // start of its reason.
    EXPECT_EQ(g_ErrorLog.GetLastMessage().rfind(path + ": " + c.why, 0), 0u)
        << c.what << ": " << g_ErrorLog.GetLastMessage();
    EXPECT_EQ(Read(arc, "keep.txt"), Bytes("k")) << c.what;  // earlier entries remain
  }
}

TEST_F(ArcFileTest, AnIndexOfMoreThanTheMostEntriesIsADamagedArchive) {
  // Sparse files whose zeroed index fills them: entries without a name or stored bytes.
  for (const u32 count : {kArcMaxEntries, kArcMaxEntries + 1}) {
    const std::string path = WriteFile(std::vector<u8>{}, "many.arc");
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(&count), 4);
    }
    // Makes the file exactly as long as its index needs, so the count is what decides and not a
    // short file. The product is taken in 64 bits so that it cannot wrap.
    fs::resize_file(path, kArcHeaderSize + u64(count) * kArcEntrySize);
    dialogs_.ClearRecords();
    CArcFile arc;
    const bool usable = count <= kArcMaxEntries;
    EXPECT_EQ(arc.Open(path.c_str()), usable ? 1u : 0u) << count;
    EXPECT_EQ(dialogs_.Records().size(), usable ? 0u : 1u) << count;
  }
}

TEST_F(ArcFileTest, MissingArchiveAtOpenAndAtRead) {
  CArcFile arc;
  std::string missing = (dir_ / "none.arc").string();
  EXPECT_EQ(arc.Open(missing.c_str()), 0u);
  std::string path = Write({{"a.txt", Bytes("a")}}, "", false);
  ASSERT_EQ(arc.Open(path.c_str()), 1u);
  // The index is already in memory, but the data is fetched from the file by name at each uncached
  // read, so the loss shows only now.
  fs::remove(path);
  // Drops the box of the failed open above; the count below is for the read alone.
  dialogs_.ClearRecords();
  u8 sink;
  EXPECT_EQ(arc.ReadFile("a.txt", &sink), 0u);
  ASSERT_EQ(dialogs_.Records().size(), 1u);
  EXPECT_EQ(dialogs_.Records()[0].text, path + "ファイルが見当たりません\n");
}

TEST_F(ArcFileTest, ShortEntriesFailToRead) {
  // A compressed entry whose stream ends early, and a stored entry shorter than its size.
  std::vector<u8> packed = tools::BuildArc({{"a.txt", Bytes("abcdefgh")}}, "", true);
  u32 stored = 0;
  std::memcpy(&stored, &packed[kArcHeaderSize + 36], 4);
  // Takes two bytes off the stored size and leaves the unpacked size at 8, so the stream runs out
  // before the output is full. The entry still lies inside the file, which is why Open accepts it.
  stored -= 2;
  std::memcpy(&packed[kArcHeaderSize + 36], &stored, 4);
  std::vector<u8> plain = tools::BuildArc({{"a.txt", Bytes("abcdefgh")}}, "", false);
  u32 four = 4;
  std::memcpy(&plain[kArcHeaderSize + 36], &four, 4);
  for (const auto& bytes : {packed, plain}) {
    CArcFile arc;
    ASSERT_EQ(arc.Open(WriteFile(bytes).c_str()), 1u);
    std::vector<u8> out(8);
    EXPECT_EQ(arc.ReadFile("a.txt", out.data()), 0u);
  }
}

TEST_F(ArcFileTest, CacheServesRepeatedCompressedReads) {
  plat::VirtualClock clock(100);
  plat::ScopedClock scope(&clock);
  std::string path = Write({{"a.txt", Bytes("aaaa")}, {"b.txt", Bytes("bbbb")}}, "", true);
  CArcFile arc;
  ASSERT_EQ(arc.Open(path.c_str()), 1u);
  // The first read unpacks and adds a record, the second adds one under the other spelling, and
  // the third is served from the first record, giving it its one hit.
  Read(arc, "a.txt");
  Read(arc, "A.txt");  // cached under the name as spelt: a second record
  EXPECT_EQ(Read(arc, "a.txt"), Bytes("aaaa"));
  const CArcCache& cache = arc.GetCache();
  ASSERT_EQ(cache.GetCount(), 2u);
  // Position 0 holds the record that ranks first: the one with a hit.
  const CArcCache::Record* first = cache.Get(CArcCache::kFoundBit);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "a.txt");
  EXPECT_EQ(first->hits, 1u);

  CArcFile off;
  ASSERT_EQ(off.Open(path.c_str()), 1u);
  // With a limit of 0 nothing is kept, and both reads must still unpack correctly.
  off.GetCache().SetLimit(0);
  EXPECT_EQ(Read(off, "b.txt"), Bytes("bbbb"));
  EXPECT_EQ(Read(off, "b.txt"), Bytes("bbbb"));
  EXPECT_EQ(off.GetCache().GetCount(), 0u);
}

TEST_F(ArcFileTest, EmptyCompressedEntryReadsAgainFromTheCache) {
  // An entry of one stored byte that unpacks to nothing: its buffer has no address, and the
  // second read copies the empty record out of the cache.
  std::vector<u8> bytes = test::CraftedArc(true, 0, {0});
  // Unlike an entry with no stored bytes, which counts as missing, this one is found with size 0
  // and reads with success.
  CArcFile arc;
  ASSERT_EQ(arc.Open(WriteFile(bytes).c_str()), 1u);
  u32 size = 99;
  ASSERT_EQ(arc.GetFileSize("a", &size), 1u);
  EXPECT_EQ(size, 0u);
  std::vector<u8> none;
  EXPECT_EQ(arc.ReadFile("a", none.data()), 1u);
  EXPECT_EQ(arc.ReadFile("a", none.data()), 1u);
  const CArcCache::Record* rec = arc.GetCache().Get(arc.GetCache().Find("a"));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->hits, 1u);
}

TEST_F(ArcFileTest, DeclaredSizesTheStoredBytesCannotHoldAreRefused) {
  // The densest stream there is: one flag byte of eight matches of 18 bytes each.
  std::vector<u8> densest = {0x00};
  for (int i = 0; i < 8; ++i) densest.insert(densest.end(), {0x00, 0x0F});
  // The stream is 1 + 8 × 2 = 17 bytes and unpacks to 8 × 18 = 144. The limit is the whole stored
  // length times the ratio, so a claim one above that is refused before unpacking.
  const u32 most = static_cast<u32>(densest.size()) * kLzssMaxExpansion;
  struct Case {
    const char* what;
    bool compressed;
    u32 unpacked;
    std::vector<u8> stored;
    bool refused;
  } cases[] = {
      {"stored entry, its own size", false, 4, Bytes("abcd"), false},
      {"stored entry claiming one byte more", false, 5, Bytes("abcd"), true},
      {"60 bytes claiming 4 GiB", true, 0xFFFFFFF0, std::vector<u8>(60, 0xFF), true},
      {"densest stream, all of it", true, 144, densest, false},
      {"densest stream, past the ratio", true, most + 1, densest, true},
  };
  for (const Case& c : cases) {
    std::string path = WriteFile(test::CraftedArc(c.compressed, c.unpacked, c.stored));
    CArcFile arc;
    ASSERT_EQ(arc.Open(path.c_str()), 1u) << c.what;
    // Clears the last message, so the text found below must come from this case.
    g_ErrorLog.Write("");
    u32 size = 99;
    EXPECT_EQ(arc.GetFileSize("a", &size), c.refused ? 0u : 1u) << c.what;
    EXPECT_EQ(size, c.refused ? 0u : c.unpacked) << c.what;
    // A refused case gets 8 marked bytes rather than its claimed size, which may be near 4 GiB;
    // they must come back untouched.
    std::vector<u8> out(c.refused ? 8 : c.unpacked, 0xAA);
    EXPECT_EQ(arc.ReadFile("a", out.data()), c.refused ? 0u : 1u) << c.what;
    if (c.refused) {
      EXPECT_EQ(out, std::vector<u8>(8, 0xAA)) << c.what;
      const std::string log = g_ErrorLog.GetLastMessage();
      EXPECT_NE(log.find(path + " の a:"), std::string::npos) << c.what << ": " << log;
    } else {
      EXPECT_EQ(out, c.compressed ? std::vector<u8>(144, 0) : c.stored) << c.what;
    }
  }
}

// A cache of 100 bytes on a virtual clock.
class ArcCacheTest : public ::testing::Test {
 protected:
  ArcCacheTest() { cache.SetLimit(100); }
  plat::VirtualClock clock{1};
  // Refers to the clock, so it is declared after it and destroyed before it.
  plat::ScopedClock scope{&clock};
  CArcCache cache;
};

TEST_F(ArcCacheTest, EvictsTheRecordWithFewestHits) {
  std::vector<u8> data(40, 7);
  EXPECT_EQ(cache.Add("a", data.data(), 40), 0u);
  clock.Advance(1);
  EXPECT_EQ(cache.Add("b", data.data(), 40), 0u);
  // A name already held is reported as 1 and adds nothing, or the held total below would not be
  // 80.
  EXPECT_EQ(cache.Add("b", data.data(), 40), 1u);
  u32 found = cache.Find("a");
  ASSERT_NE(found, 0u);
  std::vector<u8> out(40);
  // The hit is counted here, by copying out, and not by Find.
  cache.CopyOut(found, out.data(), 40);
  EXPECT_EQ(out, data);
  clock.Advance(1);
  cache.Add("c", data.data(), 40);  // held 120 > 100: "b", never hit, goes
  EXPECT_TRUE(cache.Contains("a"));
  EXPECT_FALSE(cache.Contains("b"));
  EXPECT_TRUE(cache.Contains("c"));
  EXPECT_EQ(cache.GetHeld(), 80u);
  EXPECT_EQ(cache.Find("a"), 0x80000000u);  // position 0 is distinct from absent
  cache.Clear();
  EXPECT_EQ(cache.GetHeld(), 0u);
}

TEST_F(ArcCacheTest, OrdersByHitsThenNewestThenFirstAdded) {
  std::vector<u8> data(30, 1);
  cache.Add("a", data.data(), 30);
  clock.Advance(1);
  cache.Add("b", data.data(), 30);
  cache.Add("c", data.data(), 30);  // same stamp as "b", added later
  auto order = [&] {
    std::string names;
    // Walks the records from the first to keep to the first to go.
    for (u32 i = 0; i < cache.GetCount(); ++i) names += cache.Get(CArcCache::kFoundBit + i)->name;
    return names;
  };
  EXPECT_EQ(order(), "bca");
  // One hit lifts "a" over the two newer records; "b" and "c" keep their order.
  cache.CopyOut(cache.Find("a"), data.data(), 30);
  EXPECT_EQ(order(), "abc");
  EXPECT_EQ(cache.Find("c"), CArcCache::kFoundBit + 2);
  EXPECT_EQ(cache.Get(CArcCache::kFoundBit + 3), nullptr);
  // "d" has no hits either, but room is made before it is added, so it cannot be its own victim.
  cache.Add("d", data.data(), 30);  // held 120: the last, "c", goes before "d" comes in
  EXPECT_EQ(order(), "abd");
}

}  // namespace
