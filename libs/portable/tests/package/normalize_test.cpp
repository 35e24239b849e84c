#include "package/normalize.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(NormalizeEntryPath, SlashesLeadingDotSlashesAndLowercaseOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {".\\Dir\\File.DLL", "dir/file.dll"},
      {"./dir/file.dll", "dir/file.dll"},
      {"dir\\file.dll", "dir/file.dll"},
      {".\\.\\dir\\file.dll", "dir/file.dll"},
      {".\\dir\\.\\file", "dir/./file"},  // only the leading run of "./" goes
      {"..\\dir\\file", "../dir/file"},
      {".//dir", "/dir"},
      {".", "."},
      {".\\", ""},
      {"a//b", "a//b"},     // no collapsing
      {"dir\\", "dir/"},    // trailing separator stays
      {"\\Root", "/root"},  // root and drive stay
      {"C:\\X", "c:/x"},
      {" .\\A B ", " ./a b "},                              // no trimming
      {".\\\xC4\xB0.txt", "i\xCC\x87.txt"},                 // İ lowers to two characters
      {".\\\xCE\x9F\xCE\xA3\\x", "\xCE\xBF\xCF\x82/x"},     // ΟΣ\x: a separator ends the word
      {".\\\xCE\x9F\xCE\xA3.TXT", "\xCE\xBF\xCF\x83.txt"},  // ΟΣ.TXT: a dot does not
  };
  for (const auto& [stored, form] : cases) EXPECT_EQ(normalize_entry_path(stored), form) << stored;
}

TEST(NormalizeEntryPath, DecidesWhichStoredPathsNameTheSameFile) {
  EXPECT_EQ(normalize_entry_path(".\\Bin\\App.EXE"), normalize_entry_path("bin/app.exe"));
  EXPECT_EQ(normalize_entry_path(".\\\xC3\x84.txt"), normalize_entry_path("\xC3\xA4.txt"));  // Ä and ä
  EXPECT_NE(normalize_entry_path("bin\\app.exe"), normalize_entry_path("bin\\app.exe.bak"));
  EXPECT_NE(normalize_entry_path(".//x"), normalize_entry_path("x"));
  EXPECT_NE(normalize_entry_path("a\\.\\b"), normalize_entry_path("a\\b"));
  // No Unicode normalisation: precomposed Ä differs from A + combining diaeresis.
  EXPECT_NE(normalize_entry_path("\xC3\x84"), normalize_entry_path("A\xCC\x88"));
}

}  // namespace
}  // namespace vx
