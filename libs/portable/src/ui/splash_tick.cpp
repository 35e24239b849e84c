/*
 * Picks one tick's action, where a close request wins even when there are no frames.
 */
#include "ui/splash_tick.h"

namespace vx {

TickAction decide_tick(bool close_requested, std::size_t frame_count, std::size_t frame_index) {
  if (close_requested) return {TickKind::end_splash, 0, frame_index};
  if (frame_count == 0) return {TickKind::no_frames, 0, frame_index};
  // With 33 frames and index 32, frame 32 is shown and next_index is 0.
  const std::size_t frame = frame_index % frame_count;
  return {TickKind::show_frame, frame, (frame + 1) % frame_count};
}

}  // namespace vx
