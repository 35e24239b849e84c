// Selection of the run's package: the built-in one, optionally overridden by
// the "VXPKG" resource of the launcher's own file.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "package/package.h"

namespace vx {

// The run's package from the two containers (no override bytes: no override).
// Override entries replace every built-in entry with the same comparison form
// and follow the remaining built-in entries; the override's executable is the
// one launched. Entries are views into the two byte ranges, which must outlive
// the result. Fails with "VXPKG resource is invalid", "VXPKG resource has no
// executable" or "bin file is not valid!".
std::expected<Package, std::string> select_package(std::optional<ByteView> override_bytes, ByteView builtin_bytes);

// Reads the override resource and BUILTIN_PACKAGE and selects the package.
// Writes nothing anywhere.
std::expected<Package, std::string> load_package();

}  // namespace vx
