// Constants of the container layout, shared by the reader and the packer.
#pragma once

#include <string_view>

namespace vx {

// Opens the container and, again, marks the end of its entry records.
inline constexpr std::string_view CONTAINER_MAGIC = "vexadrom";

}  // namespace vx
