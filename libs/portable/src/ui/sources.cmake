# Subsystem 3: the splash window and its thread (Windows only).
list(APPEND VX_WIN_SOURCES
  src/ui/splash_thread_win.cpp)
