#include "platform/movie_library.h"

#include <dlfcn.h>

#include <cstdio>

extern "C" {
#include <libavutil/macros.h>
}

namespace plat {

namespace {

enum Library { kavutil, kavcodec, kavformat, kswscale, kswresample, kLibraries };

// The versions this program was built against: a library of another major version has another
// interface.
constexpr const char* kSonames[kLibraries] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
};

struct Loaded {
  MovieLibrary functions{};
  std::string failure;  // empty when every function was found
};

// The libraries stay loaded to the end of the process: frames and contexts they made may live
// as long.
Loaded Load() {
  Loaded loaded;
  void* handles[kLibraries] = {};
  for (int i = 0; i < kLibraries; ++i) {
    handles[i] = dlopen(kSonames[i], RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* error = dlerror();
      loaded.failure = error ? error : kSonames[i];
      return loaded;
    }
  }
#define ZEL_MOVIE_LOOKUP(library, name)                                                           \
  loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[k##library], #name)); \
  if (!loaded.functions.name) {                                                                   \
    loaded.failure = std::string(kSonames[k##library]) + " has no " #name;                        \
    return loaded;                                                                                \
  }
  ZEL_MOVIE_FUNCTIONS(ZEL_MOVIE_LOOKUP)
#undef ZEL_MOVIE_LOOKUP
  // A damaged movie would fill standard error with the decoder's complaints.
  loaded.functions.av_log_set_level(AV_LOG_QUIET);
  return loaded;
}

const Loaded& Library() {
  static const Loaded loaded = [] {
    Loaded l = Load();
    if (!l.failure.empty()) std::fprintf(stderr, "movies cannot play: %s\n", l.failure.c_str());
    return l;
  }();
  return loaded;
}

}  // namespace

const MovieLibrary* LoadMovieLibrary(std::string* why) {
  const Loaded& loaded = Library();
  if (loaded.failure.empty()) return &loaded.functions;
  *why = "the movie libraries cannot be loaded: " + loaded.failure;
  return nullptr;
}

const MovieLibrary& Av() { return Library().functions; }

}  // namespace plat
