#include "launcher/parent_path.h"

namespace vx {
namespace {

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

std::u16string_view parent_path(std::u16string_view path) {
  std::size_t end = path.size();
  while (end > 0 && is_separator(path[end - 1])) --end;
  while (end > 0 && !is_separator(path[end - 1])) --end;
  if (end == 0) return {};
  const std::size_t with_separator = end;
  while (end > 0 && is_separator(path[end - 1])) --end;
  // "\x" and "C:\x": the parent is the root itself, separator included.
  if (end == 0 || path[end - 1] == u':') return path.substr(0, with_separator);
  return path.substr(0, end);
}

}  // namespace vx
