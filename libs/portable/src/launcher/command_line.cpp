#include "launcher/command_line.h"

#include "text/utf.h"

namespace vx {

// Minimal form: blank-separated words; the full C runtime rules follow.
std::vector<std::u16string> split_command_line(std::u16string_view command_line) {
  std::vector<std::u16string> words;
  std::u16string current;
  bool in_word = false;
  for (char16_t c : command_line) {
    if (c == u' ' || c == u'\t') {
      if (in_word) words.push_back(current), current.clear(), in_word = false;
    } else {
      current.push_back(c), in_word = true;
    }
  }
  if (in_word) words.push_back(current);
  if (!words.empty()) words.erase(words.begin());
  return words;
}

std::optional<std::vector<std::string>> arguments_to_utf8(std::span<const std::u16string> args) {
  std::vector<std::string> out;
  for (const auto& arg : args) {
    auto utf8 = utf16_to_utf8(arg);
    if (!utf8) return std::nullopt;
    out.push_back(std::move(*utf8));
  }
  return out;
}

}  // namespace vx
