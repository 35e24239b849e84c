# Installation of the release tools, so that a build server can make
# launchers without the source tree. The host tree and the Windows tree each
# install their part into the same prefix:
#
#   cmake --install build/host --prefix P   # bin/vxpack, bin/make-launcher
#   cmake --install build/win --prefix P    # bin/make-launcher (and vxpack),
#                                           # lib/vexadrom: link inputs
#
# make-launcher finds lib/vexadrom/launcher-link.env and vxpack relative to
# its own place, and the env names its files relative to its own folder, so
# the prefix can be moved as a whole.
set(VX_INSTALL_LINK_DIR lib/vexadrom)

install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/make-launcher DESTINATION bin)

if(NOT WIN32)
  install(TARGETS vxpack RUNTIME DESTINATION bin)
  return()
endif()

# The packer comes from the host tree; installing it here too makes the
# Windows tree's install complete on its own.
if(VXPACK_EXECUTABLE)
  install(PROGRAMS ${VXPACK_EXECUTABLE} DESTINATION bin OPTIONAL)
endif()

install(FILES $<TARGET_FILE:vexadrom_launcher> $<TARGET_FILE:vexadrom_core> $<TARGET_FILE:brotlidec>
        DESTINATION ${VX_INSTALL_LINK_DIR})
# The resource script and every file it names; the icon's generator stays behind.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/libs/portable/res/ DESTINATION ${VX_INSTALL_LINK_DIR}/res
        PATTERN "*.py" EXCLUDE)

# The cross tools are named, not given by path: the build server finds them
# on its PATH (Debian's mingw-w64 packages).
get_filename_component(VX_CXX_NAME ${CMAKE_CXX_COMPILER} NAME)
get_filename_component(VX_AS_NAME ${CMAKE_C_COMPILER} NAME)
get_filename_component(VX_WINDRES_NAME ${CMAKE_RC_COMPILER} NAME)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/launcher-link-installed.env CONTENT
"# Written by CMake: inputs of make-launcher; paths relative to this folder.
VX_CXX='${VX_CXX_NAME}'
VX_AS='${VX_AS_NAME}'
VX_WINDRES='${VX_WINDRES_NAME}'
VX_RES_DIR='res'
VX_LAUNCHER_LIBS='$<TARGET_FILE_NAME:vexadrom_launcher> $<TARGET_FILE_NAME:vexadrom_core> $<TARGET_FILE_NAME:brotlidec>'
VX_SYSTEM_LIBS='${VX_SYSTEM_LIBS_TEXT}'
")
install(FILES ${CMAKE_BINARY_DIR}/launcher-link-installed.env DESTINATION ${VX_INSTALL_LINK_DIR}
        RENAME launcher-link.env)
