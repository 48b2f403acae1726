#include "platform/backend/sdl/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

// SDL 2's library of any minor version: they keep one interface.
constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";

struct Loaded {
  SdlLibrary functions{};
  std::string failure;  // empty when every function was found
};

// The library stays loaded to the end of the process, as SDL's own threads and hooks may.
Loaded Load() {
  Loaded loaded;
  void* handle = dlopen(kSdlSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    loaded.failure = error ? error : kSdlSoname;
    return loaded;
  }
#define ZEL_SDL_LOOKUP(name)                                                         \
  loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (!loaded.functions.name) {                                                      \
    loaded.failure = std::string(kSdlSoname) + " has no " #name;                     \
    return loaded;                                                                   \
  }
  ZEL_SDL_FUNCTIONS(ZEL_SDL_LOOKUP)
#undef ZEL_SDL_LOOKUP
  return loaded;
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

bool LoadSdl(std::string* why) {
  const Loaded& loaded = Library();
  if (loaded.failure.empty()) return true;
  *why = "SDL cannot be loaded: " + loaded.failure;
  return false;
}

const SdlLibrary& Sdl() {
  const Loaded& loaded = Library();
  if (!loaded.failure.empty()) {
    std::fprintf(stderr, "SDL cannot be loaded: %s\n", loaded.failure.c_str());
    std::exit(1);
  }
  return loaded.functions;
}

void* SdlCompanionFunction(const char* soname, const char* name) {
  std::string why;
  if (!LoadSdl(&why)) return nullptr;
  // SDL loaded it already: this finds that copy.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  return handle ? dlsym(handle, name) : nullptr;
}

}  // namespace plat
