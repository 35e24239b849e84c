// The splash window's fixed design: sizes, colours, timing and the layouts
// that place its frames (platform-neutral).
#pragma once

#include <cstdint>

#include "ui/geometry.h"
#include "ui/grid_layout.h"

namespace vx {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

inline constexpr Colour BORDER_COLOR{37, 99, 235};  // #2563EB
inline constexpr Colour PANEL_COLOR{15, 23, 42};    // #0F172A

// The window is created here, then centred on the monitor nearest to it.
inline constexpr Point SPLASH_CREATE_POSITION{300, 300};
inline constexpr Size SPLASH_SIZE{226, 98};
// Every spinner frame is scaled to this size once, before the animation.
inline constexpr Size SPINNER_FRAME_SIZE{32, 32};
inline constexpr std::uint32_t ANIMATION_INTERVAL_MS = 30;

// border_frame fills the window; panel_frame lies inside a 1-pixel border;
// the panel is a 7x3 grid of 32x32 cells with the spinner in cell (2, 1) and
// the wordmark over cells (3..5, 1).
inline constexpr GridSpec WINDOW_GRID{1, 1, {0, 0, 0, 0}, 0};
inline constexpr GridItem BORDER_FRAME_CELL{0, 0, 1, 1};
inline constexpr GridSpec BORDER_GRID{1, 1, {1, 1, 1, 1}, 0};
inline constexpr GridItem PANEL_FRAME_CELL{0, 0, 1, 1};
inline constexpr GridSpec PANEL_GRID{7, 3, {0, 0, 0, 0}, 0};
inline constexpr GridItem SPINNER_CELL{2, 1, 1, 1};
inline constexpr GridItem WORDMARK_CELL{3, 1, 3, 1};

}  // namespace vx
