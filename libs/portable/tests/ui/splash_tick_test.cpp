/*
 * Tests the per-tick decision and the diagnostic text without any window. decide_tick takes a
 * close flag, a frame count and the current index, and returns the action to take, the frame to
 * show and the index for the next tick. The tests feed that index back as the splash loop would.
 * splash_diagnostic joins a stage, a text and a code into one line; in these cases -1 and 1400 are
 * printed in decimal and the third code in hexadecimal.
 */
#include "ui/splash_tick.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/splash_diagnostic.h"

namespace vx {
namespace {

TEST(DecideTick, OneFramePerTickWrappingAfterTheLast) {
  std::size_t index = 0;
  std::vector<std::size_t> shown;
  // Thirty-five ticks over 33 frames cross the wrap once: ticks 1 to 33 show frames 0 to 32, and
  // tick 34 shows frame 0 again.
  for (int tick = 1; tick <= 35; ++tick) {
    const TickAction action = decide_tick(false, 33, index);
    ASSERT_EQ(action.kind, TickKind::show_frame);
    shown.push_back(action.frame);
    index = action.next_index;
    ASSERT_LT(index, 33u);
  }
  EXPECT_EQ(shown[0], 0u);
  EXPECT_EQ(shown[32], 32u);
  EXPECT_EQ(shown[33], 0u);  // tick 34
  EXPECT_EQ(shown[34], 1u);
}

TEST(DecideTick, AnIndexOutOfRangeIsTakenModuloTheFrameCount) {
  // 70 mod 33 is 4, so frame 4 is shown and the next index is 5.
  const TickAction action = decide_tick(false, 33, 70);
  EXPECT_EQ(action.frame, 4u);
  EXPECT_EQ(action.next_index, 5u);
  // With a single frame, the next index wraps straight back to 0 on every tick.
  EXPECT_EQ(decide_tick(false, 1, 0).next_index, 0u);
}

TEST(DecideTick, ACloseRequestEndsBeforeAnythingIsShown) {
  // A frame count of 0 is included to show that the close request is checked before the empty
  // case, and that the index passes through unchanged.
  for (const std::size_t frames : {std::size_t{0}, std::size_t{33}}) {
    const TickAction action = decide_tick(true, frames, 7);
    EXPECT_EQ(action.kind, TickKind::end_splash);
    EXPECT_EQ(action.next_index, 7u);
  }
}

TEST(DecideTick, NoFramesIsReportedAtEveryTickAndKeepsTheIndex) {
  const TickAction action = decide_tick(false, 0, 0);
  EXPECT_EQ(action.kind, TickKind::no_frames);
  EXPECT_EQ(action.next_index, 0u);
}

TEST(SplashDiagnostic, NamesStageAndTextAndCode) {
  EXPECT_EQ(splash_diagnostic(SPLASH_DECODING_STAGE, {std::string(NO_GIF_IMAGES), -1}),
            "splash: image decoding failed: no gif images (code -1)");
  EXPECT_EQ(splash_diagnostic(SPLASH_BUILD_STAGE, {"CreateWindowExW", 1400}),
            "splash: window build failed: CreateWindowExW (code 1400)");
  EXPECT_EQ(splash_diagnostic(SPLASH_DECODING_STAGE, {"CreateDecoderFromStream", std::int32_t(0x88982F50)}),
            "splash: image decoding failed: CreateDecoderFromStream (code 0x88982F50)");
}

}  // namespace
}  // namespace vx
