/*
 * A table test of parent_path. A root keeps its separator, while a path with nothing above it,
 * such as "C:\" or "file", gives empty text.
 */
#include "launcher/parent_path.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(ParentPath, TakesAwayTheLastComponent) {
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"C:\\T\\app-setup-1\\.\\dir\\file", u"C:\\T\\app-setup-1\\.\\dir"},
      {u"C:\\T\\s\\.\\file", u"C:\\T\\s\\."},
      {u"C:/T/s//file", u"C:/T/s"},
      {u"C:\\T\\s\\dir\\", u"C:\\T\\s"},
      {u"C:\\T", u"C:\\"},
      {u"\\x", u"\\"},
      {u"C:\\", u""},
      {u"file", u""},
      {u"", u""},
  };
  for (const auto& [path, parent] : cases) {
    // For the failure message the path is narrowed character by character, which reads correctly
    // only for ASCII paths like these.
    EXPECT_EQ(std::u16string(parent_path(path)), std::u16string(parent)) << std::string(path.begin(), path.end());
  }
}

}  // namespace
}  // namespace vx
