// Conversions between the launcher's UTF-8 text and Windows' UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "text/utf.h"

namespace vx {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring to_wide(std::string_view utf8) {
  const std::u16string u16 = utf8_to_utf16(utf8);
  return {u16.begin(), u16.end()};
}

inline std::u16string_view as_u16(std::wstring_view wide) {
  return {reinterpret_cast<const char16_t*>(wide.data()), wide.size()};
}

// A UTF-16 text as Windows calls take it.
inline const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// A path placed into a message: a lone surrogate becomes U+FFFD.
inline std::string path_text(std::u16string_view path) { return utf16_to_utf8_lossy(path); }
inline std::string path_text(std::wstring_view wide) { return utf16_to_utf8_lossy(as_u16(wide)); }

}  // namespace vx
