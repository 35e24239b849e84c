# Subsystem 2: package container, selection, normalisation, unpacking.
list(APPEND VX_CORE_SOURCES
  src/package/package.cpp
  src/package/select_package.cpp
  src/package/brotli_stream.cpp
  src/package/md5.cpp)
list(APPEND VX_WIN_SOURCES
  src/package/load_package_win.cpp
  src/package/unpack_win.cpp)
list(APPEND VX_CORE_TESTS
  tests/package/package_test.cpp
  tests/package/md5_test.cpp)
list(APPEND VX_CORE_SOURCES src/package/normalize.cpp)
list(APPEND VX_CORE_TESTS tests/package/normalize_test.cpp tests/package/select_package_test.cpp)
list(APPEND VX_CORE_SOURCES src/package/unpack.cpp src/package/entry_containment.cpp)
list(APPEND VX_CORE_TESTS tests/package/unpack_test.cpp tests/package/entry_containment_test.cpp
  tests/package/brotli_stream_test.cpp)
list(APPEND VX_WIN_TESTS tests/package/unpack_win_test.cpp)
