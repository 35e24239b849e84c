// The container compiled into the launcher's image by the link step.
#pragma once

#include "package/package.h"

extern "C" {
// Placed by the build into the read-only ".vxpkg" section of the image.
extern const std::uint8_t vx_builtin_package_begin[];
extern const std::uint8_t vx_builtin_package_end[];
}

namespace vx {

// BUILTIN_PACKAGE: the compiled-in container; valid for the whole process.
inline ByteView builtin_package() {
  return {vx_builtin_package_begin, static_cast<std::size_t>(vx_builtin_package_end - vx_builtin_package_begin)};
}

}  // namespace vx
