// Message text from pieces (the compilers we use have no std::format yet).
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace vxpack {

namespace concat_detail {

inline void append(std::string& out, std::string_view text) { out.append(text); }
inline void append(std::string& out, char c) { out.push_back(c); }
template <std::integral Number>
requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) void append(std::string& out, Number n) {
  out.append(std::to_string(n));
}

}  // namespace concat_detail

// Joins texts, characters and integers (in decimal) into one string.
template <class... Parts>
std::string concat(const Parts&... parts) {
  std::string out;
  (concat_detail::append(out, parts), ...);
  return out;
}

}  // namespace vxpack
