#include <windows.h>

#include "package/builtin_package.h"
#include "package/load_package.h"

namespace vx {

std::expected<Package, std::string> load_package() { return select_package(std::nullopt, builtin_package()); }

}  // namespace vx
