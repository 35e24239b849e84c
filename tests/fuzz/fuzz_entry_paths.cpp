// Stored paths from outside: the comparison form, the stem rule and the
// containment decision must never crash and must keep their invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "launcher/setup_directory.h"
#include "package/entry_containment.h"
#include "package/normalize.h"
#include "text/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  // Stored paths are valid UTF-8: the container reader rejects anything else.
  if (!vx::is_valid_utf8(path)) return 0;
  const std::string form = vx::normalize_entry_path(path);
  if (!vx::is_valid_utf8(form) || vx::normalize_entry_path(form) != form) std::abort();
  if (form.find('\\') != std::string::npos || form.starts_with("./")) std::abort();
  const std::string stem = vx::setup_stem(path);
  if (stem.empty() || !vx::is_valid_utf8(stem)) std::abort();
  // A contained path never climbs out through its parent components.
  if (vx::is_contained_entry_path(path) && (path.starts_with("..\\") || path.starts_with("../") || path == ".."))
    std::abort();
  return 0;
}
