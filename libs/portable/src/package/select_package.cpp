#include "package/load_package.h"

namespace vx {

// Minimal form: the built-in package only; the override merge follows.
std::expected<Package, std::string> select_package(std::optional<ByteView>, ByteView builtin) {
  auto package = parse_package(builtin);
  if (!package) return std::unexpected(std::string("bin file is not valid!"));
  return std::move(*package);
}

}  // namespace vx
