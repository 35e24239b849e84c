// Points, sizes and rectangles of the splash in device pixels, and the
// placement of a window on its monitor (platform-neutral).
#pragma once

#include <cstdint>

namespace vx {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A child's place in its parent's client area.
struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Edges of a monitor in virtual-screen coordinates (right and bottom
// exclusive), as Windows reports them.
struct Edges {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Top-left corner that centres a window of `size` on `monitor`. The halving
// truncates toward zero, so on a monitor smaller than the window the surplus
// is split the same way on both sides (a width one pixel short gives x = left).
Point centred_on(const Edges& monitor, Size size);

}  // namespace vx
