#pragma once
// The registry: keys under the two hives the programs use, holding typed values. Each hive is a
// folder under the registry folder, each key a folder below it, each value a file in its key's
// folder holding its type (u32, little-endian) and then its bytes. Key and value names are
// Shift-JIS and matched without regard to the case of ASCII letters, as the system's registry
// does. The registry folder is $XDG_CONFIG_HOME/tovarek/registry (~/.config when the variable is
// unset) unless a test sets another.
#include <cstdint>
#include <string>

#include "platform/types.h"

struct RegistryKeyTag;
using HKEY = RegistryKeyTag*;
using LSTATUS = i32;

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_BADDB = 1009;
inline constexpr LSTATUS ERROR_CANTWRITE = 1013;

// Value types.
inline constexpr u32 REG_NONE = 0;
inline constexpr u32 REG_SZ = 1;
inline constexpr u32 REG_BINARY = 3;
inline constexpr u32 REG_DWORD = 4;

// Access rights.
inline constexpr u32 KEY_QUERY_VALUE = 0x0001;
inline constexpr u32 KEY_SET_VALUE = 0x0002;
inline constexpr u32 KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr u32 KEY_READ = 0x20019;
inline constexpr u32 KEY_WRITE = 0x20006;
inline constexpr u32 KEY_ALL_ACCESS = 0xF003F;

inline constexpr u32 REG_OPTION_NON_VOLATILE = 0;
// RegCreateKeyExA's disposition.
inline constexpr u32 REG_CREATED_NEW_KEY = 1;
inline constexpr u32 REG_OPENED_EXISTING_KEY = 2;

// subKey null or empty opens `key` itself again.
LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, u32 options, u32 access, HKEY* result);
// Opens the key, creating it and any missing key above it; disposition may be null.
LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, u32 reserved, char* keyClass, u32 options,
                        u32 access, void* security, HKEY* result, u32* disposition);
LSTATUS RegCloseKey(HKEY key);
// Deletes a key with its values; a key that still has sub-keys is refused (ERROR_ACCESS_DENIED).
LSTATUS RegDeleteKeyA(HKEY key, const char* subKey);
LSTATUS RegSetValueExA(HKEY key, const char* valueName, u32 reserved, u32 type, const u8* data,
                       u32 size);
// The largest value that is read: a value file beyond it is refused as damaged (ERROR_BADDB)
// before its bytes are read.
inline constexpr u32 kMaxValueSize = 1024 * 1024;

// With data null, *size := the value's size. Otherwise a value larger than *size gives
// ERROR_MORE_DATA and *size := its size; else its bytes are copied and *size := their count.
// type may be null.
LSTATUS RegQueryValueExA(HKEY key, const char* valueName, u32* reserved, u32* type, u8* data,
                         u32* size);

namespace plat {

// Removes the key (a sub-key of hive; empty names the hive's own folder) when it holds no value
// and no sub-key: for taking back the keys above its own that an install made. False when it
// stays.
bool RemoveEmptyKey(HKEY hive, const char* subKey);

// The registry folder (UTF-8 host path).
std::string RegistryFolder();
// Sets the registry folder; empty returns to the default.
void SetRegistryFolder(const std::string& hostFolder);

// A registry folder of its own for the lifetime of a scope (tests).
class ScopedRegistryFolder {
 public:
  explicit ScopedRegistryFolder(const std::string& hostFolder) { SetRegistryFolder(hostFolder); }
  ~ScopedRegistryFolder() { SetRegistryFolder(""); }
  ScopedRegistryFolder(const ScopedRegistryFolder&) = delete;
  ScopedRegistryFolder& operator=(const ScopedRegistryFolder&) = delete;
};

}  // namespace plat
