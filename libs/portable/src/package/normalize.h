// Comparison form of stored entry paths: decides whether two stored paths name
// the same file. It is never used as a file name.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Backslashes become slashes, every leading "./" goes, and the rest is
// lowercased with the default full Unicode lowercase mapping. Nothing else
// changes: no separator collapsing, no "." or ".." resolution, no trimming,
// no Unicode normalisation.
std::string normalize_entry_path(std::string_view stored);

}  // namespace vx
