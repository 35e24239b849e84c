#include "text/unicode.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(LowerFull, MapsEveryCharacterThroughTheDefaultFullMapping) {
  const std::pair<std::string, std::string> cases[] = {
      {"ABC xyz 019", "abc xyz 019"},
      {"\xC3\x84PP", "\xC3\xA4pp"},                              // ÄPP -> äpp
      {"\xC4\xB0", "i\xCC\x87"},                                 // İ -> i + combining dot above
      {"\xC4\x80\xC4\x81\xC4\xB1", "\xC4\x81\xC4\x81\xC4\xB1"},  // Āā stay paired, dotless ı stays
      {"\xD0\x9F\xD0\xA0\xD0\x98", "\xD0\xBF\xD1\x80\xD0\xB8"},  // ПРИ -> при
      {"\xE1\xBA\x9E", "\xC3\x9F"},                              // capital sharp s -> ß
      {"\xC3\x9F", "\xC3\x9F"},                                  // ß has no lowercase of its own
      {"\xE2\x84\xAA\xE2\x84\xA6", "k\xCF\x89"},                 // Kelvin and Ohm signs
      {"\xC7\x85", "\xC7\x86"},                                  // titlecase ǅ -> ǆ
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                  // Deseret, outside the BMP
      {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},  // no case
      {"A\xFF\x42\xE4\xB8", "a\xFF\x62\xE4\xB8"},  // "A", invalid, "B", truncated: invalid bytes are copied
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(to_lower_full(text), lower) << testing::PrintToString(text);
}

TEST(LowerFull, CapitalSigmaIsFinalOnlyAfterACasedLetterAndNotBeforeOne) {
  // Σ = CE A3, σ = CF 83, ς = CF 82, Α = CE 91, α = CE B1.
  const std::pair<std::string, std::string> cases[] = {
      {"\xCE\xA3", "\xCF\x83"},                                  // alone: nothing cased before
      {"\xCE\x91\xCE\xA3", "\xCE\xB1\xCF\x82"},                  // word end
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                  // word start
      {"\xCE\x91\xCE\xA3\xCE\x91", "\xCE\xB1\xCF\x83\xCE\xB1"},  // inside a word
      {"\xCE\x91\xCE\xA3 x", "\xCE\xB1\xCF\x82 x"},              // a space ends the word
      {"\xCE\x91'\xCE\xA3", "\xCE\xB1'\xCF\x82"},                // apostrophe is case-ignorable before
      {"\xCE\x91\xCE\xA3.x", "\xCE\xB1\xCF\x83.x"},              // ... and after: a cased letter follows
      {"\xCE\x91\xCE\xA3\xCC\x81", "\xCE\xB1\xCF\x82\xCC\x81"},  // combining accent, then the end
      {"1\xCE\xA3", "1\xCF\x83"},                                // a digit is not cased
      {"a/\xCE\xA3", "a/\xCF\x83"},                              // a slash is neither cased nor ignorable
  };
  for (const auto& [text, lower] : cases) EXPECT_EQ(to_lower_full(text), lower) << testing::PrintToString(text);
}

TEST(Properties, WhiteSpaceCasedAndCaseIgnorable) {
  for (char32_t cp : {U'\t', U'\n', U'\r', U' ', U'\u0085', U'\u00A0', U'\u2028', U'\u3000'}) {
    EXPECT_TRUE(is_white_space(cp)) << static_cast<unsigned>(cp);
  }
  for (char32_t cp : {U'a', U'\0', U'\u200B', U'\u180E', U'\uFEFF'}) EXPECT_FALSE(is_white_space(cp));
  EXPECT_TRUE(is_cased(U'A'));
  EXPECT_TRUE(is_cased(U'\u02B0'));  // modifier letter small h: cased and case-ignorable
  EXPECT_TRUE(is_case_ignorable(U'\u02B0'));
  EXPECT_FALSE(is_cased(U'1'));
  EXPECT_TRUE(is_case_ignorable(U'\''));
  EXPECT_TRUE(is_case_ignorable(U'\u0301'));
  EXPECT_FALSE(is_case_ignorable(U'a'));
}

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"   ", ""},
      {"\t\xE3\x80\x80\xC2\xA0", ""},  // tab, ideographic space, no-break space
      {" a b ", "a b"},
      {"\xE3\x80\x80setup.exe\r\n", "setup.exe"},
      {"a\xE2\x80\x8B", "a\xE2\x80\x8B"},  // zero width space is not White_Space
      {"\xFF ", "\xFF"},                   // an invalid byte is not white space
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_white_space(text), trimmed) << testing::PrintToString(text);
}

}  // namespace
}  // namespace vx
