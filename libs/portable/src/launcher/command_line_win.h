#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vx {

// The launcher's own arguments from GetCommandLineW, as UTF-8; nothing when
// an argument is not well-formed UTF-16.
std::optional<std::vector<std::string>> launcher_arguments();

}  // namespace vx
