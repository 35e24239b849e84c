// Writing the files of a package into a folder on this machine, never outside
// it, whatever the stored paths say.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "package/package.h"

namespace vxpack {

// Where a stored entry path puts its file, relative to the extraction folder,
// or why it is refused. Both separators count (Windows accepts both);
// "." components and empty ones go, ".." goes back one folder. Refused: an
// empty path, a NUL character, a root or drive, a ".." that would leave the
// folder, and a path that names no file (nothing left, or a trailing
// separator).
std::expected<std::filesystem::path, std::string> extraction_path(std::string_view stored);

struct ExtractSummary {
  std::size_t written = 0;
  std::size_t skipped = 0;     // unsafe path, damaged stream or a write failure
  std::size_t mismatched = 0;  // written, but the content does not have the stored digest
};

// Writes every entry below `folder` (made if missing), later entries
// replacing earlier ones with the same place, as the launcher does. Each
// skipped or mismatched entry gets one line through `report`.
std::expected<ExtractSummary, std::string> extract_package(const vx::Package& package,
                                                           const std::filesystem::path& folder,
                                                           const std::function<void(const std::string&)>& report);

}  // namespace vxpack
