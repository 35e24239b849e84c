# The launcher executable is made by the link step alone (scripts/make-launcher):
# the compiled launcher code, the package as a read-only section and the
# resources. This file records what that step needs and makes the default
# launcher with the demo package.
set(VX_SYSTEM_LIBS -lole32 -loleaut32 -lshlwapi -lcomctl32 -luuid -lgdi32 -luser32 -lkernel32
    CACHE STRING "Windows import libraries of the launcher")
string(JOIN " " VX_SYSTEM_LIBS_TEXT ${VX_SYSTEM_LIBS})
set(VX_LINK_ENV ${CMAKE_BINARY_DIR}/launcher-link.env)
file(GENERATE OUTPUT ${VX_LINK_ENV} CONTENT
"# Written by CMake: inputs of scripts/make-launcher.
VX_CXX='${CMAKE_CXX_COMPILER}'
VX_AS='${CMAKE_C_COMPILER}'
VX_WINDRES='${CMAKE_RC_COMPILER}'
VX_RES_DIR='${PROJECT_SOURCE_DIR}/libs/portable/res'
VX_LAUNCHER_LIBS='$<TARGET_FILE:vexadrom_launcher> $<TARGET_FILE:vexadrom_core> $<TARGET_FILE:brotlidec>'
VX_SYSTEM_LIBS='${VX_SYSTEM_LIBS_TEXT}'
VX_VXPACK='${VXPACK_EXECUTABLE}'
")

set(VX_MAKE_LAUNCHER ${PROJECT_SOURCE_DIR}/scripts/make-launcher)
file(GLOB VX_RES_FILES ${PROJECT_SOURCE_DIR}/libs/portable/res/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/vexadrom-setup.exe
  COMMAND ${CMAKE_COMMAND} -E env VX_LINK_ENV=${VX_LINK_ENV}
          ${VX_MAKE_LAUNCHER} --package ${VX_DEMO_PACKAGE} -o ${CMAKE_BINARY_DIR}/vexadrom-setup.exe
  DEPENDS vexadrom_launcher vexadrom_core brotlidec ${VX_DEMO_PACKAGE} ${VX_MAKE_LAUNCHER} ${VX_RES_FILES}
          ${VX_LINK_ENV}
  COMMENT "Linking vexadrom-setup.exe with the demo package"
  VERBATIM)
add_custom_target(launcher ALL DEPENDS ${CMAKE_BINARY_DIR}/vexadrom-setup.exe)
