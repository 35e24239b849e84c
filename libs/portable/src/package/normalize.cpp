/*
 * Builds the key that compares stored paths, e.g. ".\A/B" becomes "./A/B", then "A/B", then "a/b".
 */
#include "package/normalize.h"

#include <algorithm>

#include "text/unicode.h"

namespace vx {

std::string normalize_entry_path(std::string_view stored) {
  std::string slashed(stored);
  std::ranges::replace(slashed, '\\', '/');
  std::string_view rest = slashed;
  while (rest.starts_with("./")) rest.remove_prefix(2);
  return to_lower_full(rest);
}

}  // namespace vx
