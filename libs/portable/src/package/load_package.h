// Selection of the run's package: the built-in one, optionally overridden by
// the "VXPKG" resource of the launcher's own file.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "package/package.h"

namespace vx {

// Pure selection over the two sources (no resource means no override).
std::expected<Package, std::string> select_package(std::optional<ByteView> override_bytes, ByteView builtin);

// Reads the override resource and BUILTIN_PACKAGE and selects the package.
std::expected<Package, std::string> load_package();

}  // namespace vx
