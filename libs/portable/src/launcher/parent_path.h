// The parent of a Windows path, taken from the text alone.
#pragma once

#include <string_view>

namespace vx {

// The path without its last component and the separators before it; either
// separator counts and trailing separators are not a component. A root ("\",
// "C:\") keeps its separator. Empty when the path has a single component or
// none.
std::u16string_view parent_path(std::u16string_view path);

}  // namespace vx
