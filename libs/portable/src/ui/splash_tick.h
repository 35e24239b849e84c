// What one tick of the splash's animation timer does (platform-neutral).
#pragma once

#include <cstddef>

namespace vx {

enum class TickKind {
  end_splash,  // the main flow asked the splash to end: stop, show nothing
  no_frames,   // the GIF had no frames: report it, the splash stays up
  show_frame,  // show `frame`, then continue at `next_index`
};

struct TickAction {
  TickKind kind = TickKind::end_splash;
  std::size_t frame = 0;
  std::size_t next_index = 0;  // the new frame_index; unchanged unless a frame is shown
};

// One frame per tick, endlessly, whatever delays the GIF declares: the k-th
// tick (from 1) shows frame (k - 1) mod frame_count. The result's next_index
// always lies below frame_count, whatever `frame_index` was.
TickAction decide_tick(bool close_requested, std::size_t frame_count, std::size_t frame_index);

}  // namespace vx
