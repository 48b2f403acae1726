/*
 * Checks the registry functions against a store kept on disk, with a folder for each hive and key
 * and a file for each value. The fixture points the store at a temporary folder of its own and
 * removes it afterwards, so every test starts with no keys. Tests mostly go through the API:
 * create a key, set values, query them, close the handle. The last two reach into the folder and
 * resize a value file to see how damaged data is reported.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs running at the same time out of each other's
  // store.
  RegistryTest()
      : root_(fs::temp_directory_path() / ("zel_registry_" + std::to_string(getpid()))),
        folder_(root_.string()) {}
  ~RegistryTest() override { fs::remove_all(root_); }

  // Returns an open handle that the caller must close. A failure is only recorded, not fatal, and
  // then the key returned may be null.
  HKEY Create(const char* path, u32* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  static LSTATUS SetString(HKEY key, const char* name, const std::string& text) {
    // The size passed includes the terminator, so a text of n characters is stored as n + 1 bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const u8*>(text.c_str()),
                          static_cast<u32>(text.size() + 1));
  }

  // Must stay declared before folder_, because members are initialised in this order and folder_
  // is built from this path.
  fs::path root_;
  plat::ScopedRegistryFolder folder_;
};

TEST_F(RegistryTest, KeysAreCreatedOnceAndOpenedWithoutCase) {
  u32 disposition = 0;
  HKEY key = Create("Software\\Orvel\\TOVAREK", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // The other spelling opens the same key. Closing this second handle leaves the first one valid,
  // as the next close shows; closing the first twice is an error.
  EXPECT_EQ(RegCloseKey(Create("software\\orvel\\tovarek", &disposition)), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  HKEY opened = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Orvel\\tovarek", 0, KEY_READ, &opened),
            ERROR_SUCCESS);
  RegCloseKey(opened);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &opened),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvel", 0, KEY_READ, &opened),
            ERROR_FILE_NOT_FOUND);  // the hives are apart
  // A parent component is rejected as a bad parameter, not looked up and reported as missing.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "..\\..\\x", 0, KEY_READ, &opened),
            ERROR_INVALID_PARAMETER);
}

// A reader's buffer decides: a string with its terminator that fills the buffer is read, one
// byte more is ERROR_MORE_DATA with the size needed.
TEST_F(RegistryTest, ValuesLargerThanTheBufferAreNotRead) {
  HKEY key = Create("Software\\Orvel\\TOVAREK");
  struct Case {
    std::size_t length;
    LSTATUS expected;
  };
  // With the terminator, 259 characters take exactly the 260 bytes of the buffer, and 260
  // characters need 261.
  for (const Case& c : {Case{0, ERROR_SUCCESS}, Case{259, ERROR_SUCCESS},
                        Case{260, ERROR_MORE_DATA}, Case{300, ERROR_MORE_DATA}}) {
    SCOPED_TRACE(c.length);
    ASSERT_EQ(SetString(key, "SCRIPT_ARC", std::string(c.length, 'a')), ERROR_SUCCESS);
    char buffer[260];
    // Capacity going in, bytes needed coming out, so it has to be set again on every pass.
    u32 size = sizeof(buffer);
    u32 type = 0;
    EXPECT_EQ(
        RegQueryValueExA(key, "script_arc", nullptr, &type, reinterpret_cast<u8*>(buffer), &size),
        c.expected);
    EXPECT_EQ(size, c.length + 1);
    EXPECT_EQ(type, REG_SZ);
    if (c.expected == ERROR_SUCCESS) {
      EXPECT_EQ(std::strlen(buffer), c.length);
    }
  }
  // Without a buffer the query succeeds and reports only the size: the 300 characters stored last,
  // plus the terminator.
  u32 size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "SCRIPT_ARC", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 301u);
  EXPECT_EQ(RegQueryValueExA(key, "MISSING", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, TypedValuesKeepTheirBytesAndNames) {
  HKEY key = Create("Software\\Orvel\\TOVAREK");
  const u32 dword = 1;
  ASSERT_EQ(
      RegSetValueExA(key, "INSTALL_TYPE", 0, REG_DWORD, reinterpret_cast<const u8*>(&dword), 4),
      ERROR_SUCCESS);
  // Names with separators and Shift-JIS text are single values.
  ASSERT_EQ(SetString(key, "a/b\\c%", "x"), ERROR_SUCCESS);
  // In Shift-JIS the second byte of the first character is 0x5C, the code of a backslash, and it
  // must not split the name.
  ASSERT_EQ(SetString(key, "表示名", "y"), ERROR_SUCCESS);
  u32 value = 0, size = 4, type = 0;
  EXPECT_EQ(
      RegQueryValueExA(key, "INSTALL_TYPE", nullptr, &type, reinterpret_cast<u8*>(&value), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 1u);
  char text[8] = {};
  size = sizeof(text);
  EXPECT_EQ(RegQueryValueExA(key, "a/b\\c%", nullptr, nullptr, reinterpret_cast<u8*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "x");
  // The previous query replaced the capacity with the size of its value, so it is restored before
  // the next one.
  size = sizeof(text);
  EXPECT_EQ(RegQueryValueExA(key, "表示名", nullptr, nullptr, reinterpret_cast<u8*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "y");
  RegCloseKey(key);
}

TEST_F(RegistryTest, ReadOnlyKeysRefuseWrites) {
  // Opening does not create a key, so it has to exist before it can be opened with read access
  // alone.
  RegCloseKey(Create("Software\\Orvel\\TOVAREK"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orvel\\TOVAREK", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(SetString(key, "INSTALL_PATH", "x"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingAKeyWithSubKeysIsRefused) {
  HKEY key = Create("Software\\Orvel\\TOVAREK");
  SetString(key, "INSTALL_PATH", "x");
  RegCloseKey(key);
  // The trailing backslash names the same key. It still holds TOVAREK, so it can go only after
  // that one has been deleted; a value inside a key, such as INSTALL_PATH, does not prevent
  // deletion.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Orvel\\"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Orvel\\TOVAREK"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Orvel\\"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Orvel"), ERROR_FILE_NOT_FOUND);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orvel\\TOVAREK", 0, KEY_READ, &gone),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ACorruptValueFileIsNoValue) {
  HKEY key = Create("Software\\Orvel\\TOVAREK");
  SetString(key, "SE_ARC", "x");
  // A value file has 4 bytes ahead of its data, so 3 bytes cannot hold even those. The value then
  // counts as damaged, which is a different answer from a missing one.
  fs::resize_file(root_ / "HKEY_CURRENT_USER" / "Software" / "Orvel" / "TOVAREK" / "SE_ARC", 3);
  u32 size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "SE_ARC", nullptr, nullptr, nullptr, &size), ERROR_BADDB);
  RegCloseKey(key);
}

// A value file is read no further than the largest value: one beyond it is refused as damaged,
// also when it claims 4 GiB, before its bytes fill the memory.
TEST_F(RegistryTest, ValuesAboveTheBoundAreRefusedUnread) {
  HKEY key = Create("Software\\Orvel\\TOVAREK");
  const fs::path file = root_ / "HKEY_CURRENT_USER" / "Software" / "Orvel" / "TOVAREK" / "PICT_ARC";
  const struct {
    std::uintmax_t size;
    LSTATUS status;
  } cases[] = {{4 + kMaxValueSize, ERROR_SUCCESS},
               {4 + kMaxValueSize + 1, ERROR_BADDB},
               {std::uintmax_t{4} << 30, ERROR_BADDB}};
  for (const auto& c : cases) {
    // Writes a good file again on each pass, so that the resize starts from intact leading bytes.
    SetString(key, "PICT_ARC", "x");
    // Growing the file adds zeros, and the reported size follows the file's length: the two bytes
    // stored for "x" become kMaxValueSize bytes in the first case.
    fs::resize_file(file, c.size);
    u32 size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "PICT_ARC", nullptr, nullptr, nullptr, &size), c.status)
        << c.size;
    if (c.status == ERROR_SUCCESS) {
      EXPECT_EQ(size, kMaxValueSize);
    }
  }
  RegCloseKey(key);
}

}  // namespace
