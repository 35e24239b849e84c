# Shared text helpers (platform-neutral).
list(APPEND VX_CORE_SOURCES src/text/utf.cpp)
list(APPEND VX_CORE_TESTS tests/text/utf_test.cpp)
