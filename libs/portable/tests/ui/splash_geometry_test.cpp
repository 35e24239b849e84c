#include <gtest/gtest.h>

#include "ui/geometry.h"
#include "ui/grid_layout.h"
#include "ui/splash_design.h"

namespace vx {
namespace {

TEST(CentredOn, PlacesTheSplashInTheMiddleOfItsMonitor) {
  struct Case {
    Edges monitor;
    Point expected;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, {847, 491}},
      {{0, 0, 2560, 1440}, {1167, 671}},
      // A monitor left of and above the primary one.
      {{-1920, -1080, 0, 0}, {-1073, -589}},
      // Odd surplus: the extra pixel goes right and below.
      {{0, 0, 227, 99}, {0, 0}},
      {{0, 0, 229, 101}, {1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(centred_on(c.monitor, SPLASH_SIZE), c.expected);
}

TEST(CentredOn, TruncatesTowardZeroOnMonitorsSmallerThanTheWindow) {
  // Surplus -1 halves to 0, -3 to -1 (not -2 as a floor would give).
  EXPECT_EQ(centred_on({100, 50, 325, 147}, SPLASH_SIZE), (Point{100, 50}));
  EXPECT_EQ(centred_on({100, 50, 323, 145}, SPLASH_SIZE), (Point{99, 49}));
  EXPECT_EQ(centred_on({-300, 0, -77, 95}, SPLASH_SIZE), (Point{-301, -1}));
}

TEST(SplashLayouts, GiveTheFramesTheirPlaces) {
  const Rect border = grid_item_rect(WINDOW_GRID, SPLASH_SIZE, BORDER_FRAME_CELL);
  EXPECT_EQ(border, (Rect{0, 0, 226, 98}));
  const Rect panel = grid_item_rect(BORDER_GRID, {border.width, border.height}, PANEL_FRAME_CELL);
  EXPECT_EQ(panel, (Rect{1, 1, 224, 96}));
  const Rect spinner = grid_item_rect(PANEL_GRID, {panel.width, panel.height}, SPINNER_CELL);
  EXPECT_EQ(spinner, (Rect{64, 32, 32, 32}));
  const Rect wordmark = grid_item_rect(PANEL_GRID, {panel.width, panel.height}, WORDMARK_CELL);
  EXPECT_EQ(wordmark, (Rect{96, 32, 96, 32}));
  // In window coordinates: panel offset plus place in the panel.
  EXPECT_EQ((Point{panel.x + spinner.x, panel.y + spinner.y}), (Point{65, 33}));
  EXPECT_EQ((Point{panel.x + wordmark.x, panel.y + wordmark.y}), (Point{97, 33}));
  EXPECT_EQ(spinner.width, SPINNER_FRAME_SIZE.width);
  EXPECT_EQ(spinner.height, SPINNER_FRAME_SIZE.height);
}

TEST(GridItemRect, SpacingMarginsAndUnevenDivision) {
  const GridSpec grid{3, 2, {4, 6, 8, 10}, 5};
  // Free width 100 - 10 - 6 - 2 * 5 = 74 gives cells of 24 (2 pixels unused);
  // free height 60 - 4 - 8 - 5 = 43 gives rows of 21.
  EXPECT_EQ(grid_item_rect(grid, {100, 60}, {0, 0, 1, 1}), (Rect{10, 4, 24, 21}));
  EXPECT_EQ(grid_item_rect(grid, {100, 60}, {1, 1, 2, 1}), (Rect{39, 30, 53, 21}));
}

TEST(GridItemRect, ClientSmallerThanTheMarginsGivesEmptyCells) {
  const GridSpec grid{2, 1, {3, 3, 3, 3}, 2};
  EXPECT_EQ(grid_item_rect(grid, {4, 4}, {1, 0, 1, 1}), (Rect{5, 3, 0, 0}));
}

}  // namespace
}  // namespace vx
