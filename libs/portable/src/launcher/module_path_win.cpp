/*
 * Finds the executable's full path with a buffer doubled until it fits, and takes a path's last
 * component.
 */
#include "launcher/module_path_win.h"

#include <windows.h>

namespace vx {

ModulePath own_module_path() {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer.data()), size);
    if (n == 0) return {std::nullopt, GetLastError()};
    // A result equal to the buffer size means truncation; below it, the whole path fit.
    if (n < size) {
      buffer.resize(n);
      return {std::move(buffer), 0};
    }
    // Truncated: the path did not fit.
    if (buffer.size() >= 32768 * 2) return {std::nullopt, ERROR_INSUFFICIENT_BUFFER};
    // Sizes go 260, 520 and on up to 66560; truncation at that size fails.
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string last_path_component(std::u16string_view path) {
  const auto slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace vx
