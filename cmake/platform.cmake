# The platform layer: the only code that talks to the host system's libraries. Compiled without
# the CP932 flag: its own literals are UTF-8 and it converts at its edges.
zel_sources(platform_srcs platform platform/backend/headless)
add_library(platform STATIC ${platform_srcs})
target_include_directories(platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform PUBLIC Threads::Threads)

# Fonts: glyph shapes through fontconfig and FreeType.
pkg_check_modules(ZEL_FONT REQUIRED IMPORTED_TARGET freetype2 fontconfig)
target_link_libraries(platform PRIVATE PkgConfig::ZEL_FONT)
