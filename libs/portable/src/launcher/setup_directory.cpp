#include "launcher/setup_directory.h"

#include <algorithm>
#include <optional>

#include "text/unicode.h"

namespace vx {
namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the Windows root name at the start of a slash-separated path: a
// drive "X:", or the "//server/share" of a UNC path (which also covers the
// device forms "//./name" and "//?/..."). Zero when there is none; leading
// slashes without a server and a share are then just the root.
std::size_t root_name_length(std::string_view path) {
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return 2;
  if (!path.starts_with("//")) return 0;
  const std::size_t server_end = path.find('/', 2);
  if (server_end == std::string_view::npos || server_end == 2) return 0;
  const std::size_t share_end = std::min(path.find('/', server_end + 1), path.size());
  return share_end == server_end + 1 ? 0 : share_end;
}

// The last component that names a file, under Windows path rules on every
// platform this is built for: empty and "." components do not count, the root
// name and the root are no file name, and ".." names none.
std::optional<std::string_view> windows_file_name(std::string_view path) {
  path.remove_prefix(root_name_length(path));
  std::optional<std::string_view> last;
  while (!path.empty()) {
    const std::size_t slash = std::min(path.find('/'), path.size());
    const std::string_view component = path.substr(0, slash);
    if (!component.empty() && component != ".") last = component;
    path.remove_prefix(std::min(slash + 1, path.size()));
  }
  if (last == "..") return std::nullopt;
  return last;
}

// The file name without its extension; a name whose only dot is its first
// character (".hidden") has none.
std::string_view file_stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::string setup_stem(std::string_view executable) {
  std::string path(executable);
  std::ranges::replace(path, '\\', '/');
  const auto name = windows_file_name(path);
  if (!name) return std::string(DEFAULT_SETUP_STEM);
  std::string stem = to_lower_full(trim_white_space(file_stem(*name)));
  return stem.empty() ? std::string(DEFAULT_SETUP_STEM) : stem;
}

std::string setup_directory_name(std::string_view executable, std::uint32_t pid) {
  return setup_stem(executable) + "-setup-" + std::to_string(pid);
}

std::u16string join_path(std::u16string_view base, std::u16string_view rest) {
  std::u16string out(base);
  if (!out.empty() && out.back() != u'\\' && out.back() != u'/') out.push_back(u'\\');
  out.append(rest);
  return out;
}

}  // namespace vx
