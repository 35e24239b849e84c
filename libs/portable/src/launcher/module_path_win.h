// The full path of the launcher's own executable file.
#pragma once

#include <optional>
#include <string>

namespace vx {

// GetModuleFileNameW for the process module, with a buffer that grows until
// the path fits; on failure the system error code.
struct ModulePath {
  std::optional<std::u16string> path;
  unsigned long error = 0;
};
ModulePath own_module_path();

// The last component of a Windows path (after the last slash or backslash).
std::u16string last_path_component(std::u16string_view path);

}  // namespace vx
