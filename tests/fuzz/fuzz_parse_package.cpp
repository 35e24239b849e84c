// Container bytes from outside: the reader and the selection of two packages
// must never crash, and every view must stay inside its container.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "package/load_package.h"
#include "package/package.h"

namespace {

void check_views(const vx::Package& package, vx::ByteView a, vx::ByteView b) {
  auto inside = [](vx::ByteView view, vx::ByteView range) {
    return view.data() >= range.data() && view.data() + view.size() <= range.data() + range.size();
  };
  for (const auto& entry : package.entries) {
    if (!(inside(entry.data, a) || inside(entry.data, b))) std::abort();
    if (!(inside(entry.digest, a) || inside(entry.digest, b)) || entry.digest.size() != 32) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vx::ByteView bytes(data, size);
  if (auto package = vx::parse_package(bytes)) check_views(*package, bytes, bytes);
  // The first byte splits the rest into an override and a built-in container.
  if (size > 0) {
    const std::size_t split = 1 + (size - 1) * data[0] / 255;
    const vx::ByteView override_bytes = bytes.subspan(1, split - 1), builtin = bytes.subspan(split);
    if (auto selected = vx::select_package(override_bytes, builtin)) check_views(*selected, override_bytes, builtin);
  }
  return 0;
}
