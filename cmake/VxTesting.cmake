# Test registration. Windows programs run under Wine through a wrapper that
# selects the build tree's private prefix; the prefixes are made once by a
# fixture test before any Windows test runs.
if(WIN32)
  set(VX_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
  add_test(NAME wine_prefixes COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/init-prefixes.sh ${VX_WINE_ROOT})
  set_tests_properties(wine_prefixes PROPERTIES FIXTURES_SETUP wine)
endif()

function(vx_add_test)
  cmake_parse_arguments(T "" "NAME" "COMMAND" ${ARGN})
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  if(WIN32)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endfunction()
