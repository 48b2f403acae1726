# The sample disc: the build draws its pictures (tools/mkwinpictures, tools/mkscreenpictures,
# tools/mkextrapictures, tools/mklayerpictures, tools/mktranspictures, tools/mktitlepictures,
# tools/mkweatherpictures) and makes its sounds (tools/mksounds, lame, sox) into
# build/sample-gen/, then tools/mkdisc packs sample/ (UTF-8 sources) and them into build/disc/,
# tools/mkmovie makes the movies of build/disc/Movie/ and tools/mkcrdat the maths tables of
# build/disc/cr.dat, again whenever a source under sample/ or one of the tools changes. Once the
# programs are on the disc too, tools/mkdisc --install packs the setup program's instdata.arc, its
# descriptions' required space counted from the disc.
file(GLOB_RECURSE ZEL_SAMPLE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sample/*)
set(ZEL_DISC_DIR ${CMAKE_BINARY_DIR}/disc)
set(ZEL_SAMPLE_GEN_DIR ${CMAKE_BINARY_DIR}/sample-gen)
add_custom_command(
  OUTPUT ${ZEL_DISC_DIR}/.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZEL_SAMPLE_GEN_DIR}
  # Their words come through fontconfig, whose own allocations outlive the process: no leak check.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:tool_mkwinpictures> ${ZEL_SAMPLE_GEN_DIR}/Pict
  COMMAND tool_mkscreenpictures ${ZEL_SAMPLE_GEN_DIR}/Pict
  COMMAND tool_mkextrapictures ${ZEL_SAMPLE_GEN_DIR}/Pict
  COMMAND tool_mklayerpictures ${ZEL_SAMPLE_GEN_DIR}
  COMMAND tool_mktranspictures ${ZEL_SAMPLE_GEN_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:tool_mktitlepictures> ${ZEL_SAMPLE_GEN_DIR}/Pict
  COMMAND tool_mkweatherpictures ${ZEL_SAMPLE_GEN_DIR}
  COMMAND tool_mksounds ${ZEL_SAMPLE_GEN_DIR}
  COMMAND tool_mkinstpictures ${ZEL_SAMPLE_GEN_DIR}
  # An MP3 and an ADPCM WAVE from Debian's encoders, beside the tool's Ogg and PCM sounds.
  COMMAND lame --quiet -b 64 ${ZEL_SAMPLE_GEN_DIR}/Se/se_door.wav
          ${ZEL_SAMPLE_GEN_DIR}/Se/se_knock.mp3
  COMMAND sox ${ZEL_SAMPLE_GEN_DIR}/Se/se_door.wav -e ms-adpcm
          ${ZEL_SAMPLE_GEN_DIR}/Voice/rumei_002.wav
  COMMAND tool_mkdisc --utf8 ${CMAKE_SOURCE_DIR}/sample ${ZEL_DISC_DIR} ${ZEL_SAMPLE_GEN_DIR}
  COMMAND tool_mkmovie ${ZEL_DISC_DIR}
  # The maths tables, which the game takes from its working folder in place of computing them.
  COMMAND tool_mkcrdat ${ZEL_DISC_DIR}/cr.dat
  COMMAND ${CMAKE_COMMAND} -E touch ${ZEL_DISC_DIR}/.stamp
  DEPENDS tool_mkdisc tool_mkwinpictures tool_mkscreenpictures tool_mklayerpictures
          tool_mktranspictures tool_mksounds tool_mkinstpictures tool_mktitlepictures
          tool_mkweatherpictures tool_mkextrapictures tool_mkmovie tool_mkcrdat
          ${ZEL_SAMPLE_FILES}
  COMMENT "Building the sample disc"
  VERBATIM)
# The disc carries the two programs, as the setup program installs the game from it.
add_custom_command(
  OUTPUT ${ZEL_DISC_DIR}/tovarek ${ZEL_DISC_DIR}/setup
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_DISC_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tovarek> $<TARGET_FILE:setup> ${ZEL_DISC_DIR}
  DEPENDS tovarek setup
  COMMENT "Putting the programs on the sample disc"
  VERBATIM)
add_custom_command(
  OUTPUT ${ZEL_DISC_DIR}/instdata.arc
  COMMAND tool_mkdisc --utf8 --install ${CMAKE_SOURCE_DIR}/sample ${ZEL_DISC_DIR}
          ${ZEL_SAMPLE_GEN_DIR}
  DEPENDS tool_mkdisc ${ZEL_DISC_DIR}/.stamp ${ZEL_DISC_DIR}/tovarek ${ZEL_DISC_DIR}/setup
          ${ZEL_SAMPLE_FILES}
  COMMENT "Packing the sample disc's install descriptions"
  VERBATIM)
add_custom_target(disc ALL DEPENDS ${ZEL_DISC_DIR}/.stamp ${ZEL_DISC_DIR}/tovarek
                                   ${ZEL_DISC_DIR}/setup ${ZEL_DISC_DIR}/instdata.arc)
