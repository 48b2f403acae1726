# The platform layer: the only code that talks to the host system's libraries. Compiled without
# the CP932 flag: its own literals are UTF-8 and it converts at its edges.
zel_sources(platform_srcs platform platform/backend/headless platform/backend/sdl)
# Dear ImGui's SDL renderer backend ships as source beside the library.
find_file(IMGUI_SDLRENDERER_SOURCE imgui_impl_sdlrenderer.cpp
          PATHS /usr/share/doc/libimgui-dev/examples/backends REQUIRED NO_DEFAULT_PATH)
# It calls SDL through the functions the backend loads (platform/backend/sdl/sdl_calls.h).
set_source_files_properties(
  ${IMGUI_SDLRENDERER_SOURCE}
  PROPERTIES COMPILE_OPTIONS "-w;-include;${CMAKE_SOURCE_DIR}/platform/backend/sdl/sdl_calls.h"
             INCLUDE_DIRECTORIES /usr/include/imgui/backends)
add_library(platform STATIC ${platform_srcs} ${IMGUI_SDLRENDERER_SOURCE})
target_include_directories(platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform PUBLIC Threads::Threads)

# Fonts: glyph shapes through fontconfig and FreeType.
pkg_check_modules(ZEL_FONT REQUIRED IMPORTED_TARGET freetype2 fontconfig)
target_link_libraries(platform PRIVATE PkgConfig::ZEL_FONT)

# The real window: SDL2 with Dear ImGui for the menu bar.
# x11: what SDL leaves to the X server (is a window manager running, ICCCM titles).
# alsa: only to keep its probing quiet on machines without a sound card.
# SDL, X11 and ALSA are loaded when the first window, dialog or sound device opens
# (platform/backend/sdl/sdl_library.h): only their headers here.
pkg_check_modules(ZEL_WINDOW REQUIRED sdl2 alsa x11)
target_include_directories(platform PRIVATE ${ZEL_WINDOW_INCLUDE_DIRS})
target_compile_options(platform PRIVATE ${ZEL_WINDOW_CFLAGS_OTHER})
pkg_check_modules(ZEL_IMGUI REQUIRED IMPORTED_TARGET imgui)
target_link_libraries(platform PRIVATE PkgConfig::ZEL_IMGUI)

# PNG files: frame captures and the picture tools.
find_package(PNG REQUIRED)
target_link_libraries(platform PRIVATE PNG::PNG)

# Sound: MP3 through libmpg123, compressed WAVE through libsndfile.
pkg_check_modules(ZEL_SOUND REQUIRED IMPORTED_TARGET libmpg123 sndfile)
target_link_libraries(platform PRIVATE PkgConfig::ZEL_SOUND)
# The Ogg Vorbis decoder's stream (platform/vorbis_file.h).
pkg_check_modules(ZEL_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
target_link_libraries(platform PRIVATE PkgConfig::ZEL_VORBISFILE)

# Movies: demuxing, decoding, picture conversion and sound resampling through FFmpeg, whose
# libraries the game loads when its first movie opens (platform/movie_library.h): only the headers
# here. The tools that write movies link them.
pkg_check_modules(ZEL_MOVIE REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale
                  libswresample libavutil)
target_include_directories(platform PRIVATE ${ZEL_MOVIE_INCLUDE_DIRS})
target_link_libraries(platform PRIVATE ${CMAKE_DL_LIBS})
