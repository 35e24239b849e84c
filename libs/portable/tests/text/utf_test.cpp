/*
 * Checks the UTF-8 validator, lossy UTF-8 repair, and the strict and lossy UTF-16 to UTF-8
 * conversions in text/utf.h against small fixed inputs.
 */
#include "text/utf.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Utf8Validity, AcceptsWellFormedAndRejectsEveryIllFormedKind) {
  struct Case {
    std::string text;
    bool valid;
  };
  // There is one case for each ill-formed kind: overlong forms, encoded surrogates, values above
  // U+10FFFF, truncation, a lone continuation byte and a byte that never occurs.
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80", true},  // ä 中 😀
      {"\xF4\x8F\xBF\xBF", true},                      // U+10FFFF
      {"\xC0\xAF", false},                             // overlong /
      {"\xE0\x80\xAF", false},                         // overlong
      {"\xED\xA0\x80", false},                         // encoded surrogate
      {"\xF4\x90\x80\x80", false},                     // above U+10FFFF
      {"\xE4\xB8", false},                             // truncated
      {"\x80", false},                                 // lone continuation
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpartOnce) {
  // A truncated sequence such as E4 B8 counts as one maximal subpart and gets one U+FFFD. FF and
  // FE each start their own subpart, so they get two.
  EXPECT_EQ(utf8_lossy("a\xE4\xB8z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(utf8_lossy("\xFF\xFE"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf8_lossy("ok\xC3\xA4"), "ok\xC3\xA4");
}

TEST(Utf16, LoneSurrogateIsReplacedOrRefused) {
  const std::u16string lone =
      u"a\xD800"
      u"b";
  EXPECT_EQ(utf16_to_utf8_lossy(lone),
            "a\xEF\xBF\xBD"
            "b");
  // The strict conversion returns no value for a lone surrogate, while the lossy one replaces it
  // with U+FFFD.
  EXPECT_FALSE(utf16_to_utf8(lone).has_value());
  EXPECT_EQ(utf16_to_utf8(u"\U0001F600\u4E2D"), "\xF0\x9F\x98\x80\xE4\xB8\xAD");
  EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x98\x80\xE4\xB8\xAD"), u"\U0001F600\u4E2D");
}

}  // namespace
}  // namespace vx
