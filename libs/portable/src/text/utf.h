// UTF-8 / UTF-16 helpers shared by every subsystem. Text is UTF-8 inside the
// launcher and becomes UTF-16 only at Windows calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Strict UTF-8 as the Unicode standard defines it: no overlong forms, no
// encoded surrogates, nothing above U+10FFFF, no truncated sequence.
bool is_valid_utf8(std::string_view text);

// Decodes one code point of valid UTF-8 starting at `pos` and advances `pos`.
// Only call on text that passed is_valid_utf8.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a scalar value.
void append_utf8(std::string& out, char32_t cp);

// Replaces every maximal invalid UTF-8 subsequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// UTF-16 to UTF-8, a lone surrogate becoming U+FFFD (used for paths in messages).
std::string utf16_to_utf8_lossy(std::u16string_view text);

// UTF-16 to UTF-8, or nothing when the text holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

// UTF-8 to UTF-16; invalid input bytes become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);

}  // namespace vx
