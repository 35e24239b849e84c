# Shared text helpers (platform-neutral).

# The Unicode tables are generated from the Unicode Character Database
# (Debian package unicode-data) at build time, never typed by hand.
set(VX_UNICODE_DATA_DIR /usr/share/unicode CACHE PATH "Directory of the Unicode Character Database files")
set(VX_UNICODE_TABLES ${CMAKE_CURRENT_BINARY_DIR}/generated/text/unicode_tables.cpp)
set(VX_UNICODE_GENERATOR ${CMAKE_CURRENT_SOURCE_DIR}/src/text/gen_unicode_tables.py)
add_custom_command(
  OUTPUT ${VX_UNICODE_TABLES}
  COMMAND ${Python3_EXECUTABLE} ${VX_UNICODE_GENERATOR} ${VX_UNICODE_DATA_DIR} ${VX_UNICODE_TABLES}
  DEPENDS ${VX_UNICODE_GENERATOR}
          ${VX_UNICODE_DATA_DIR}/UnicodeData.txt
          ${VX_UNICODE_DATA_DIR}/SpecialCasing.txt
          ${VX_UNICODE_DATA_DIR}/DerivedCoreProperties.txt
          ${VX_UNICODE_DATA_DIR}/PropList.txt
  COMMENT "Generating Unicode tables"
  VERBATIM)

list(APPEND VX_CORE_SOURCES src/text/utf.cpp src/text/unicode.cpp ${VX_UNICODE_TABLES})
list(APPEND VX_CORE_TESTS tests/text/utf_test.cpp tests/text/unicode_test.cpp)
