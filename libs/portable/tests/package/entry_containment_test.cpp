#include "package/entry_containment.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vx {
namespace {

TEST(EntryContainment, PathsThatStayInsideTheSetupDirectory) {
  const std::string_view inside[] = {
      ".\\Setup.exe",
      "./data/a.txt",
      "app.dll",
      ".\\a\\b\\c\\d\\e\\f\\deep.bin",
      ".\\.\\dir\\.\\file",
      "dir\\\\file",    // repeated separators collapse
      "dir\\..\\file",  // climbs back, never above the directory
      "a\\b\\..\\..\\c.txt",
      ".\\",  // the directory itself: nothing is written outside
      "",
      "a\\..",
      ".\\My Setup.EXE",
      ".\\...hidden",  // dots inside a name are a plain name
      ".\\file.",      // Windows trims the dot: still inside
      ".\\console.log",
      ".\\com10",
      ".\\lpt",
      ".\\données\\été.txt",
  };
  for (std::string_view path : inside) EXPECT_TRUE(is_contained_entry_path(path)) << path;
}

TEST(EntryContainment, PathsThatWouldLeaveTheSetupDirectory) {
  const std::string_view outside[] = {
      "..\\escape.txt",
      "../escape.txt",
      ".\\..\\..\\escape.txt",
      "a\\..\\..\\escape.txt",
      "..\\app-setup-1\\x",  // climbs above and back in: refused as well
      "..",
      "C:\\x.txt",
      "C:x",
      "c:/x",
      "\\x",
      "/x",
      "\\\\server\\share\\x",
      "//server/share/x",
      "\\\\?\\C:\\x",
      "\\\\.\\PhysicalDrive0",
      "\\??\\C:\\x",
      ".\\file.txt:stream",
      ".\\file::$DATA",
      "...\\x",  // runs of dots and blanks may be trimmed by Windows
      ".. \\x",
      ". .\\x",
      " \\x",
      "dir\\.. ",
      std::string_view("a\\\0\\..\\x", 8),
      "a\\b\x01",
      "NUL",
      ".\\dir\\con.txt",
      ".\\Aux",
      ".\\prn .log",
      ".\\COM1",
      ".\\lpt9.dat",
      ".\\com\xC2\xB9",
      ".\\CONIN$",
      ".\\conout$",
  };
  for (std::string_view path : outside) EXPECT_FALSE(is_contained_entry_path(path)) << path;
}

}  // namespace
}  // namespace vx
