# The sample disc: tools/mkdisc packs sample/ into build/disc/ at build time, again whenever a
# source file under sample/ changes.
file(GLOB_RECURSE ZEL_SAMPLE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sample/*)
set(ZEL_DISC_DIR ${CMAKE_BINARY_DIR}/disc)
add_custom_command(
  OUTPUT ${ZEL_DISC_DIR}/.stamp
  COMMAND tool_mkdisc ${CMAKE_SOURCE_DIR}/sample ${ZEL_DISC_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZEL_DISC_DIR}/.stamp
  DEPENDS tool_mkdisc ${ZEL_SAMPLE_FILES}
  COMMENT "Building the sample disc"
  VERBATIM)
add_custom_target(disc ALL DEPENDS ${ZEL_DISC_DIR}/.stamp)
