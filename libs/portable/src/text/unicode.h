// Unicode character properties and case mapping of UTF-8 text, from tables
// generated out of the Unicode Character Database at build time.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Characters with the White_Space property.
bool is_white_space(char32_t cp);

// Characters with the Cased and Case_Ignorable properties (they drive the
// final-sigma rule of the lowercase mapping).
bool is_cased(char32_t cp);
bool is_case_ignorable(char32_t cp);

// The default full lowercase mapping: every character through its
// unconditional full mapping (so U+0130 becomes "i" plus U+0307), and capital
// sigma as final sigma at the end of a word, small sigma elsewhere. No
// language-specific mapping is applied. Bytes that are not valid UTF-8 are
// copied unchanged.
std::string to_lower_full(std::string_view text);

// `text` without White_Space characters at both ends (a view into `text`).
std::string_view trim_white_space(std::string_view text);

}  // namespace vx
