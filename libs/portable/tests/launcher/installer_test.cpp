/*
 * Tests how the installer's command line and environment block are built. This covers argument
 * quoting and joining, and a double-null-terminated block in which added variables replace
 * existing ones of any letter case.
 */
#include "launcher/installer.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Splits a block of null-terminated entries and stops at the empty entry that ends it, so the
// final pair of nulls yields no entry.
std::vector<std::u16string> entries_of(const std::u16string& block) {
  std::vector<std::u16string> out;
  for (std::size_t pos = 0; pos < block.size() && block[pos] != u'\0';) {
    const auto end = block.find(u'\0', pos);
    out.push_back(block.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

// The program path is quoted even though it has no blanks, and each argument follows after a
// single blank.
TEST(InstallerCommandLine, QuotedProgramThenArgumentsAfterOneBlank) {
  const std::vector<std::string> args = {"--silent-install", "debug", "printer=1"};
  EXPECT_EQ(installer_command_line(u"C:\\T\\app-setup-1\\.\\App.exe", args),
            u"\"C:\\T\\app-setup-1\\.\\App.exe\" --silent-install debug printer=1");
}

// Only empty text, blanks, tabs or quotes cause quoting. Each quote gets one backslash before it.
// Backslashes are doubled only where a quote follows them, which includes the closing quote added
// after a trailing backslash.
TEST(InstallerCommandLine, QuotesOnlyWhatNeedsIt) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"plain", u"plain"},
      {u"", u"\"\""},
      {u"a b", u"\"a b\""},
      {u"tab\there", u"\"tab\there\""},
      {u"C:\\dir with space\\", u"\"C:\\dir with space\\\\\""},
      {u"say \"hi\"", u"\"say \\\"hi\\\"\""},
      {u"a\\\"b", u"\"a\\\\\\\"b\""},
      {u"back\\slash", u"back\\slash"},
  };
  for (const auto& [arg, quoted] : cases) {
    std::u16string line;
    append_quoted_argument(line, arg);
    EXPECT_EQ(line, quoted);
  }
}

// The existing entries that differ only in letter case are dropped, not kept alongside the new
// ones. The result is in sorted order with "=C:" first.
TEST(EnvironmentBlock, AddsVariablesAndReplacesAnyLetterCase) {
  const std::vector<std::u16string> current = {u"=C:=C:\\work", u"Path=C:\\Windows", u"vexadrom_appname=old",
                                               u"Set_Foreground_Window=0", u"B=2"};
  const std::vector<EnvironmentVariable> additions = {{u"SET_FOREGROUND_WINDOW", u"1"},
                                                      {u"VEXADROM_APPNAME", u"Setup-1.2.exe"}};
  const std::u16string block = environment_block(current, additions);
  EXPECT_EQ(entries_of(block),
            (std::vector<std::u16string>{u"=C:=C:\\work", u"B=2", u"Path=C:\\Windows", u"SET_FOREGROUND_WINDOW=1",
                                         u"VEXADROM_APPNAME=Setup-1.2.exe"}));
  ASSERT_GE(block.size(), 2u);
  EXPECT_EQ(block.substr(block.size() - 2), std::u16string(2, u'\0'));
}

TEST(EnvironmentBlock, EmptyValueAndEmptyEnvironmentStayWellFormed) {
  const std::vector<EnvironmentVariable> additions = {{u"VEXADROM_APPNAME", u""}};
  // The explicit length 19 is needed because the literal holds embedded nulls: 16 name characters,
  // "=", then two nulls.
  EXPECT_EQ(environment_block({}, additions), std::u16string(u"VEXADROM_APPNAME=\0\0", 19));
  EXPECT_EQ(environment_block({}, {}), std::u16string(2, u'\0'));
}

}  // namespace
}  // namespace vx
