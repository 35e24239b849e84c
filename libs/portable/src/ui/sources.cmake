# Subsystem 3: the splash window and its thread. The arithmetic of placing,
# laying out and animating the splash is platform-neutral; the window, the
# images and the thread are Windows only.
list(APPEND VX_CORE_SOURCES
  src/ui/geometry.cpp
  src/ui/grid_layout.cpp
  src/ui/splash_tick.cpp
  src/ui/splash_diagnostic.cpp)
list(APPEND VX_WIN_SOURCES
  src/ui/shell_win.cpp
  src/ui/wic_win.cpp
  src/ui/splash_window_win.cpp
  src/ui/splash_thread_win.cpp
  src/ui/art/splash_art.S)
list(APPEND VX_CORE_TESTS
  tests/ui/splash_geometry_test.cpp
  tests/ui/splash_tick_test.cpp)
list(APPEND VX_WIN_TESTS
  tests/ui/wic_test.cpp
  tests/ui/splash_window_test.cpp
  tests/ui/splash_thread_test.cpp)
# The Windows tests link the splash's system libraries themselves (the
# launcher's link step has its own list).
list(APPEND VX_WIN_LIBS ole32 shlwapi comctl32 uuid gdi32 user32)

# The artwork goes into the image as it is: an assembler file (compiled by the
# C compiler) includes the committed files with .incbin.
set(VX_SPLASH_ART_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/ui/art)
set_source_files_properties(src/ui/art/splash_art.S PROPERTIES
  LANGUAGE C
  COMPILE_OPTIONS "-x;assembler-with-cpp;-Wa,-I${VX_SPLASH_ART_DIR}"
  OBJECT_DEPENDS "${VX_SPLASH_ART_DIR}/spinner.gif;${VX_SPLASH_ART_DIR}/wordmark.png")
