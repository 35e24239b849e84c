# Subsystem 1: run sequence, command line, setup directory, installer.
list(APPEND VX_CORE_SOURCES
  src/launcher/start_mode.cpp
  src/launcher/command_line.cpp
  src/launcher/update_cleanup.cpp
  src/launcher/setup_directory.cpp
  src/launcher/os_error.cpp
  src/launcher/installer.cpp)
list(APPEND VX_WIN_SOURCES
  src/launcher/main_win.cpp
  src/launcher/fatal_win.cpp
  src/launcher/run_setup_win.cpp
  src/launcher/report_failure_win.cpp
  src/launcher/std_streams_win.cpp
  src/launcher/command_line_win.cpp
  src/launcher/update_cleanup_win.cpp
  src/launcher/setup_directory_win.cpp
  src/launcher/installer_win.cpp
  src/launcher/os_error_win.cpp
  src/launcher/module_path_win.cpp)
list(APPEND VX_CORE_TESTS
  tests/launcher/os_error_test.cpp
  tests/launcher/installer_test.cpp
  tests/launcher/command_line_test.cpp
  tests/launcher/start_mode_test.cpp
  tests/launcher/update_cleanup_test.cpp)
list(APPEND VX_WIN_TESTS tests/launcher/installer_win_test.cpp)
list(APPEND VX_WIN_LIBS shell32)
list(APPEND VX_CORE_TESTS tests/launcher/setup_stem_test.cpp)
list(APPEND VX_CORE_SOURCES src/launcher/parent_path.cpp src/launcher/remove_retry.cpp)
list(APPEND VX_WIN_SOURCES src/launcher/file_tree_win.cpp)
list(APPEND VX_CORE_TESTS tests/launcher/parent_path_test.cpp tests/launcher/remove_retry_test.cpp)
list(APPEND VX_WIN_TESTS tests/launcher/setup_directory_win_test.cpp tests/launcher/file_tree_win_test.cpp)
