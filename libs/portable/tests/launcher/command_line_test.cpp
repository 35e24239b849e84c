#include "launcher/command_line.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

struct SplitCase {
  std::u16string_view command_line;
  std::vector<std::u16string> args;
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, FollowsTheCRuntimeRules) {
  EXPECT_EQ(split_command_line(GetParam().command_line), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    testing::Values(
        // Nothing, or only a program name, gives no arguments.
        SplitCase{u"", {}}, SplitCase{u"setup.exe", {}}, SplitCase{u"setup.exe  \t ", {}},
        // The program name: quotes only toggle, backslashes and escapes do nothing.
        SplitCase{u"\"C:\\Program Files\\setup.exe\" --install", {u"--install"}},
        SplitCase{u"C:\\a\\\"b c\"\\setup.exe x", {u"x"}}, SplitCase{u"\"C:\\dir\\\"setup.exe a", {u"a"}},
        SplitCase{u"\"unterminated name with blanks", {}}, SplitCase{u"\"a\"b\"c d\" e", {u"e"}},
        // A command line starting with a blank has an empty program name.
        SplitCase{u" --install", {u"--install"}},
        // Runs of spaces and tabs are one separator.
        SplitCase{u"p  a\t\tb \t c  ", {u"a", u"b", u"c"}},
        // Quotes group blanks and may start or end anywhere in an argument.
        SplitCase{u"p \"a b\" c\"d e\"f", {u"a b", u"cd ef"}}, SplitCase{u"p \"open to the end", {u"open to the end"}},
        // Backslashes are literal unless they stand before a quote.
        SplitCase{u"p a\\b\\\\c d\\", {u"a\\b\\\\c", u"d\\"}}, SplitCase{u"p a\\\"b", {u"a\"b"}},  // 1: literal quote
        SplitCase{u"p a\\\\\"b c\"", {u"a\\b c"}},        // 2: one backslash, quote toggles
        SplitCase{u"p a\\\\\\\"b", {u"a\\\"b"}},          // 3: one backslash, literal quote
        SplitCase{u"p a\\\\\\\\\"b c\"", {u"a\\\\b c"}},  // 4: two backslashes, quote toggles
        SplitCase{u"p \"a\\\\\" b", {u"a\\", u"b"}},      // 2 inside quotes close them
        SplitCase{u"p \"a\\\" b\"", {u"a\" b"}},          // 1 inside quotes: literal
        // "" inside quotes is a literal quote and quoting goes on.
        SplitCase{u"p \"a\"\"b c\"", {u"a\"b c"}}, SplitCase{u"p \"a\"\" b\" c", {u"a\" b", u"c"}},
        SplitCase{u"p \"\"\"\"", {u"\""}}, SplitCase{u"p \"\"\"\"\"\" x", {u"\"\"", u"x"}},
        // Outside quotes, "" just toggles twice.
        SplitCase{u"p a\"\"b", {u"ab"}},
        // Two quotes standing alone are an empty argument.
        SplitCase{u"p \"\"", {u""}}, SplitCase{u"p \"\" \"\"", {u"", u""}}, SplitCase{u"p a \"\" b", {u"a", u"", u"b"}},
        SplitCase{u"p \"\"\t", {u""}},
        // Anything else, non-ASCII included, is taken as it is.
        SplitCase{u"p \u5b89\u88c5 \U0001F600", {u"\u5b89\u88c5", u"\U0001F600"}}));

TEST(ArgumentsToUtf8, ConvertsEveryArgument) {
  const std::vector<std::u16string> args = {u"--install", u"", u"\u5b89\u88c5", u"\U0001F600"};
  EXPECT_EQ(arguments_to_utf8(args), (std::vector<std::string>{"--install", "", "安装", "\xF0\x9F\x98\x80"}));
  EXPECT_EQ(arguments_to_utf8({}), std::vector<std::string>{});
}

TEST(ArgumentsToUtf8, UnpairedSurrogateGivesNothing) {
  for (const std::u16string bad : {u"\xD800", u"a\xDC00", u"\xDBFF-", u"\xDC00\xD800"}) {
    const std::vector<std::u16string> args = {u"--install", bad};
    EXPECT_FALSE(arguments_to_utf8(args).has_value());
  }
}

}  // namespace
}  // namespace vx
