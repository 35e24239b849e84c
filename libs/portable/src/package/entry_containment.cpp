#include "package/entry_containment.h"

#include <array>

#include "text/ascii.h"

namespace vx {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Windows reserves these names in every directory; trailing blanks and any
// extension do not change that.
bool is_dos_device_name(std::string_view name) {
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> FIXED = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (std::string_view device : FIXED) {
    if (equals_ignoring_ascii_case(name, device)) return true;
  }
  for (std::string_view port : {std::string_view("com"), std::string_view("lpt")}) {
    if (name.size() < 4 || !equals_ignoring_ascii_case(name.substr(0, 3), port)) continue;
    const std::string_view number = name.substr(3);
    if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return true;
    // Superscript one, two and three (U+00B9, U+00B2, U+00B3) count as port numbers too.
    if (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3") return true;
  }
  return false;
}

bool is_plain_name(std::string_view name) {
  bool only_dots_and_blanks = true;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == ':') return false;
    if (c != '.' && c != ' ') only_dots_and_blanks = false;
  }
  return !only_dots_and_blanks && !is_dos_device_name(name);
}

}  // namespace

bool is_contained_entry_path(std::string_view stored_path) {
  // A leading separator makes the path rooted: "\x", "\\server\share", "\\?\C:\x", "\\.\device".
  if (!stored_path.empty() && is_separator(stored_path.front())) return false;
  std::size_t depth = 0;
  std::size_t pos = 0;
  while (pos <= stored_path.size()) {
    std::size_t end = pos;
    while (end < stored_path.size() && !is_separator(stored_path[end])) ++end;
    const std::string_view name = stored_path.substr(pos, end - pos);
    pos = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (depth == 0) return false;
      --depth;
      continue;
    }
    if (!is_plain_name(name)) return false;
    ++depth;
  }
  return true;
}

}  // namespace vx
