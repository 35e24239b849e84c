#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "package/load_package.h"
#include "package/normalize.h"
#include "text/unicode.h"

namespace vx {
namespace {

// Built-in entries stored under the built-in executable take the chosen
// executable's path, so an override that names another executable without
// carrying it still gets the built-in executable's content under that name.
void substitute_executable(Package& builtin, const std::string& chosen) {
  if (builtin.executable.empty()) return;
  const std::string builtin_form = normalize_entry_path(builtin.executable);
  if (normalize_entry_path(chosen) == builtin_form) return;
  for (PackageEntry& entry : builtin.entries) {
    if (normalize_entry_path(entry.path) == builtin_form) entry.path = chosen;
  }
}

// Built-in entries named by no override entry, in their order, then every
// override entry in its order. Entries move as views; no file data is copied.
void merge_entries(Package& builtin, Package& override_package) {
  if (override_package.entries.empty()) return;
  std::unordered_set<std::string> override_paths;
  for (const PackageEntry& entry : override_package.entries) override_paths.insert(normalize_entry_path(entry.path));
  std::erase_if(builtin.entries,
                [&](const PackageEntry& entry) { return override_paths.contains(normalize_entry_path(entry.path)); });
  builtin.entries.insert(builtin.entries.end(), std::make_move_iterator(override_package.entries.begin()),
                         std::make_move_iterator(override_package.entries.end()));
}

}  // namespace

std::expected<Package, std::string> select_package(std::optional<ByteView> override_bytes, ByteView builtin_bytes) {
  // The override is examined first: a broken override is reported even when
  // the built-in package is broken too, and is never skipped.
  std::optional<Package> override_package;
  if (override_bytes) {
    override_package = parse_package(*override_bytes);
    if (!override_package) return std::unexpected(std::string("VXPKG resource is invalid"));
    // The trim only decides emptiness; the executable keeps its white space.
    if (trim_white_space(override_package->executable).empty()) {
      return std::unexpected(std::string("VXPKG resource has no executable"));
    }
  }

  std::optional<Package> package = parse_package(builtin_bytes);
  if (!package) return std::unexpected(std::string("bin file is not valid!"));
  if (!override_package) return std::move(*package);

  substitute_executable(*package, override_package->executable);
  merge_entries(*package, *override_package);
  package->executable = std::move(override_package->executable);
  return std::move(*package);
}

}  // namespace vx
