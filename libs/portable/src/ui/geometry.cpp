#include "ui/geometry.h"

namespace vx {
namespace {

// Monitor edges are far from the limits of 32 bits, but their differences are
// taken in 64 bits so that no input can overflow; C++ division truncates
// toward zero.
std::int32_t centred_start(std::int32_t low, std::int32_t high, std::int32_t length) {
  const std::int64_t surplus = std::int64_t{high} - low - length;
  return static_cast<std::int32_t>(low + surplus / 2);
}

}  // namespace

Point centred_on(const Edges& monitor, Size size) {
  return {centred_start(monitor.left, monitor.right, size.width),
          centred_start(monitor.top, monitor.bottom, size.height)};
}

}  // namespace vx
