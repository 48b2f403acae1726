#include "platform/registry.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/user_dirs.h"

namespace {

struct OpenKey {
  std::string path;  // Shift-JIS, from the hive's folder: "HKCU\Software\..."
  u32 access = 0;
};

std::mutex g_mutex;
std::string g_folder;  // empty: the default
std::map<std::uintptr_t, OpenKey> g_keys;
std::uintptr_t g_nextKey = 1;

const char* HiveFolder(HKEY key) {
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  return nullptr;
}

// Empty without a home: a path relative to the current folder would put the values wherever the
// program happens to run.
std::string DefaultFolder() {
  const std::string config = plat::XdgFolder("XDG_CONFIG_HOME", ".config");
  return config.empty() ? "" : config + "/tovarek/registry";
}

std::string Folder() { return g_folder.empty() ? DefaultFolder() : g_folder; }

// The key a handle names, or null. Caller holds g_mutex.
const OpenKey* Find(HKEY key) {
  static OpenKey hive;
  if (const char* folder = HiveFolder(key)) {
    if (Folder().empty()) return nullptr;  // no home: no registry at all
    hive = {folder, KEY_ALL_ACCESS};
    return &hive;
  }
  auto found = g_keys.find(reinterpret_cast<std::uintptr_t>(key));
  return found == g_keys.end() ? nullptr : &found->second;
}

std::string Join(const std::string& parent, const char* subKey) {
  if (!subKey || !*subKey) return parent;
  return parent + "\\" + subKey;
}

// A sub-key name stays below its key: no ".." and no leading separator leaves the registry.
bool IsValidSubKey(const char* subKey) {
  return !subKey || !*subKey || plat::IsContainedPath(subKey);
}

std::string KeyFolder(const std::string& keyPath) { return plat::HostPathIn(Folder(), keyPath); }

bool IsFolder(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A value's file: its name in UTF-8 with the separators and '%' written as %XX, so that every
// name is one file name.
std::string ValueFile(const std::string& keyPath, const char* valueName) {
  std::string name;
  for (char c : sjis::ToUtf8(valueName)) {
    if (c == '/' || c == '\\' || c == '%') {
      static const char kHex[] = "0123456789ABCDEF";
      name += '%';
      name += kHex[static_cast<u8>(c) >> 4];
      name += kHex[static_cast<u8>(c) & 15];
    } else {
      name += c;
    }
  }
  if (name == "." || name == "..") name = "%2E" + name.substr(1);
  return plat::NameInFolder(KeyFolder(keyPath), name);
}

HKEY NewHandle(std::string path, u32 access) {
  std::uintptr_t id = g_nextKey++;
  g_keys[id] = {std::move(path), access};
  return reinterpret_cast<HKEY>(id);
}

bool CreateFolders(const std::string& hostPath) {
  for (std::size_t slash = hostPath.find('/', 1);; slash = hostPath.find('/', slash + 1)) {
    std::string prefix = hostPath.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && !IsFolder(prefix)) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, const char* subKey, u32, u32 access, HKEY* result) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const OpenKey* parent = Find(key);
  if (!parent || !result) return ERROR_INVALID_HANDLE;
  if (!IsValidSubKey(subKey)) return ERROR_INVALID_PARAMETER;
  std::string path = Join(parent->path, subKey);
  if (!IsFolder(KeyFolder(path))) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(std::move(path), access);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, const char* subKey, u32, char*, u32, u32 access, void*,
                        HKEY* result, u32* disposition) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const OpenKey* parent = Find(key);
  if (!parent || !result) return ERROR_INVALID_HANDLE;
  if (!IsValidSubKey(subKey)) return ERROR_INVALID_PARAMETER;
  std::string path = Join(parent->path, subKey);
  std::string folder = KeyFolder(path);
  bool existed = IsFolder(folder);
  if (!existed && !CreateFolders(folder)) return ERROR_CANTWRITE;
  if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewHandle(std::move(path), access);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (HiveFolder(key)) return ERROR_SUCCESS;
  return g_keys.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegDeleteKeyA(HKEY key, const char* subKey) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const OpenKey* parent = Find(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  if (!subKey || !*subKey || !IsValidSubKey(subKey)) return ERROR_INVALID_PARAMETER;
  std::string folder = KeyFolder(Join(parent->path, subKey));
  DIR* d = opendir(folder.c_str());
  if (!d) return ERROR_FILE_NOT_FOUND;
  std::vector<std::string> values;
  bool hasSubKeys = false;
  while (dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    std::string entry = folder + "/" + e->d_name;
    if (IsFolder(entry)) hasSubKeys = true;
    values.push_back(std::move(entry));
  }
  closedir(d);
  if (hasSubKeys) return ERROR_ACCESS_DENIED;
  for (const std::string& v : values) unlink(v.c_str());
  return rmdir(folder.c_str()) == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegSetValueExA(HKEY key, const char* valueName, u32, u32 type, const u8* data, u32 size) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const OpenKey* k = Find(key);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!valueName || !*valueName || (size && !data)) return ERROR_INVALID_PARAMETER;
  std::vector<u8> bytes(4 + static_cast<std::size_t>(size));
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<u8>(type >> (8 * i));
  if (size) std::memcpy(bytes.data() + 4, data, size);
  // Written whole but not waited for, as the system's registry flushes its values lazily.
  return plat::ReplaceHostFile(ValueFile(k->path, valueName), bytes) ? ERROR_SUCCESS
                                                                     : ERROR_CANTWRITE;
}

LSTATUS RegQueryValueExA(HKEY key, const char* valueName, u32*, u32* type, u8* data, u32* size) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const OpenKey* k = Find(key);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (!valueName || !*valueName || (data && !size)) return ERROR_INVALID_PARAMETER;
  std::vector<u8> bytes;
  std::string file = ValueFile(k->path, valueName);
  if (!plat::ReadHostFileUpTo(file, 4 + kMaxValueSize + 1, bytes)) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (bytes.size() < 4 || bytes.size() - 4 > kMaxValueSize) return ERROR_BADDB;
  const u32 length = static_cast<u32>(bytes.size() - 4);
  if (type) *type = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24;
  if (!size) return ERROR_SUCCESS;
  if (data && *size < length) {
    *size = length;
    return ERROR_MORE_DATA;
  }
  if (data && length) std::memcpy(data, bytes.data() + 4, length);
  *size = length;
  return ERROR_SUCCESS;
}

namespace plat {

bool RemoveEmptyKey(HKEY hive, const char* subKey) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const OpenKey* key = HiveFolder(hive) ? Find(hive) : nullptr;
  if (!key || !IsValidSubKey(subKey)) return false;
  return rmdir(KeyFolder(Join(key->path, subKey)).c_str()) == 0;
}

std::string RegistryFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Folder();
}

void SetRegistryFolder(const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_folder = hostFolder;
}

}  // namespace plat
