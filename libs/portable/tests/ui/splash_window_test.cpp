// The splash window under Wine on the virtual screen: placement, pixels,
// animation, the ways it ends and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "splash_test_support_win.h"
#include "ui/splash_art.h"
#include "ui/splash_design.h"

namespace vx::test {
namespace {

// The border and panel colours, compared exactly against captured pixels.
constexpr Rgb BORDER{37, 99, 235};
constexpr Rgb PANEL{15, 23, 42};
// The spinner is the 32x32 square at (65, 33) and the wordmark the 96x32 strip to its right;
// vertically both sit at (98 - 32) / 2 = 33.
constexpr RECT SPINNER_AREA{65, 33, 97, 65};  // window coordinates, right and bottom exclusive
constexpr RECT WORDMARK_AREA{97, 33, 193, 65};

// Half-open test that matches the exclusive right and bottom edges of the areas.
bool inside(const RECT& area, int x, int y) {
  return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// A GIF with a logical screen but no image at all.
const std::uint8_t GIF_WITHOUT_FRAMES[] = {'G', 'I', 'F', '8', '9', 'a', 200, 0, 200, 0, 0, 0, 0, ';'};

// Resets the shared close flag before and after each test, because a flag left set would end the
// next test's splash at its first tick. Tests are skipped unless the screen is 1920x1080, since
// every expected position is absolute.
class SplashWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SPLASH_CLOSE_REQUESTED = false;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width != 1920 || height != 1080) GTEST_SKIP() << "needs a 1920x1080 screen, have " << width << "x" << height;
  }
  void TearDown() override { SPLASH_CLOSE_REQUESTED = false; }
};

TEST_F(SplashWindowTest, CentredOnTheScreenWithBorderPanelSpinnerAndWordmark) {
  SplashRun run(SPINNER_GIF);
  SplashRecord& record = run.record();
  ASSERT_TRUE(eventually([&] { return record.read(&SplashRecord::frames_shown).size() >= 3; }));
  ASSERT_TRUE(run.styles_active());
  const HWND window = record.read(&SplashRecord::window);

  RECT rect{};
  ASSERT_TRUE(GetWindowRect(window, &rect));
  // Centred: (1920 - 226) / 2 = 847 and (1080 - 98) / 2 = 491.
  EXPECT_EQ(rect.left, 847);
  EXPECT_EQ(rect.top, 491);
  EXPECT_EQ(rect.right - rect.left, 226);
  EXPECT_EQ(rect.bottom - rect.top, 98);
  EXPECT_TRUE(IsWindowVisible(window));
  // The system adds WS_CLIPSIBLINGS to every top-level window.
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & ~WS_CLIPSIBLINGS, static_cast<LONG>(0x92000000));
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE), 0);
  wchar_t text[32] = {};
  GetWindowTextW(window, text, 32);
  EXPECT_STREQ(text, L"New Window");

  // The controls, each checked against its place on the screen.
  const HWND border = GetWindow(window, GW_CHILD);
  // The controls nest: the border is the window's first child, the panel sits inside the border,
  // the spinner inside the panel, and the wordmark is the spinner's next sibling.
  const HWND panel = GetWindow(border, GW_CHILD);
  const HWND spinner = GetWindow(panel, GW_CHILD);
  const HWND wordmark = GetWindow(spinner, GW_HWNDNEXT);
  const struct {
    HWND control;
    RECT expected;
  } controls[] = {
      {border, {0, 0, 226, 98}}, {panel, {1, 1, 225, 97}}, {spinner, {65, 33, 97, 65}}, {wordmark, {97, 33, 193, 65}}};
  for (const auto& c : controls) {
    ASSERT_NE(c.control, nullptr);
    RECT on_screen{};
    GetWindowRect(c.control, &on_screen);
    // Screen rectangles are made relative to the window's top-left corner, so they compare with
    // the window coordinates in the table.
    EXPECT_EQ(on_screen.left - rect.left, c.expected.left);
    EXPECT_EQ(on_screen.top - rect.top, c.expected.top);
    EXPECT_EQ(on_screen.right - rect.left, c.expected.right);
    EXPECT_EQ(on_screen.bottom - rect.top, c.expected.bottom);
    EXPECT_EQ(GetWindowLongW(c.control, GWL_STYLE), static_cast<LONG>(0x5000030E));
  }

  // Every pixel: the 1-pixel border, the panel, and the two images drawn
  // blended over the panel colour in their own areas only.
  ScreenShot shot;
  // Polled because drawing on the screen can lag behind the frames recorded; the capture is
  // retried until the border and panel colours are in place.
  ASSERT_TRUE(eventually([&] {
    shot = capture_screen(847, 491, 226, 98);
    return shot.at(0, 0) == BORDER && shot.at(1, 1) == PANEL;
  })) << "border and panel never appeared";
  int spinner_light = 0, wordmark_white = 0, spinner_panel = 0, wordmark_panel = 0;
  for (int y = 0; y < 98; ++y) {
    for (int x = 0; x < 226; ++x) {
      const Rgb pixel = shot.at(x, y);
      // The outermost ring of the 226x98 capture, with 225 and 97 its last column and row, must be
      // pure border colour.
      if (x == 0 || y == 0 || x == 225 || y == 97) {
        ASSERT_EQ(pixel, BORDER) << x << "," << y;
      } else if (inside(SPINNER_AREA, x, y)) {
        // Spinner pixels count as light when red equals green above 100; only a minimum count is
        // required, since frames differ.
        spinner_light += pixel.red > 100 && pixel.red == pixel.green;
        spinner_panel += pixel == PANEL;
      } else if (inside(WORDMARK_AREA, x, y)) {
        // The wordmark area must hold near-white letter pixels and plain panel pixels, with panel
        // making up over 1000 of its 96 * 32 = 3072.
        wordmark_white += pixel.red > 240 && pixel.green > 240 && pixel.blue > 240;
        wordmark_panel += pixel == PANEL;
      } else {
        // Any pixel outside the border and both image areas must be exactly the panel colour.
        ASSERT_EQ(pixel, PANEL) << x << "," << y;
      }
    }
  }
  EXPECT_GT(spinner_light, 10);
  EXPECT_GT(spinner_panel, 300);  // transparent around and between the spokes
  EXPECT_GT(wordmark_white, 200);
  EXPECT_GT(wordmark_panel, 1000);
}

TEST_F(SplashWindowTest, OneFramePerTickWrappingAfterThirtyThree) {
  SplashRun run(SPINNER_GIF);
  SplashRecord& record = run.record();
  // Meanwhile the spinner area changes on the screen.
  std::set<std::vector<std::uint32_t>> pictures;
  ASSERT_TRUE(eventually([&] {
    // The spinner area is captured only once the record says running, and distinct captures are
    // kept in a set; three or more different pictures show that the animation is visible.
    if (record.read(&SplashRecord::running)) pictures.insert(capture_screen(847 + 65, 491 + 33, 32, 32).pixels);
    return record.read(&SplashRecord::frames_shown).size() >= 40;
  }));
  EXPECT_EQ(record.read(&SplashRecord::frame_count), 33u);
  const auto shown = record.read(&SplashRecord::frames_shown);
  // Each recorded tick must show tick % 33, so the sequence wraps to 0 after frame 32.
  for (std::size_t tick = 0; tick < shown.size(); ++tick) ASSERT_EQ(shown[tick], tick % 33) << "tick " << tick + 1;
  EXPECT_GE(pictures.size(), 3u);
  EXPECT_TRUE(record.read(&SplashRecord::diagnostics).empty());

  SPLASH_CLOSE_REQUESTED = true;
  EXPECT_TRUE(run.ended_within(5s));
}

TEST_F(SplashWindowTest, CloseRequestedBeforeTheStartStillBuildsAndShowsThenEndsAtTheFirstTick) {
  // Set before the run starts: the window is still expected to be built, shown and placed, and to
  // end at the first tick without showing a frame.
  SPLASH_CLOSE_REQUESTED = true;
  SplashRun run(SPINNER_GIF);
  ASSERT_TRUE(run.ended_within(10s));
  SplashRecord& record = run.record();
  EXPECT_TRUE(record.read(&SplashRecord::running));
  EXPECT_EQ(record.read(&SplashRecord::frame_count), 33u);
  EXPECT_TRUE(record.read(&SplashRecord::visible_when_running));
  EXPECT_EQ(record.read(&SplashRecord::rect_when_running).left, 847);
  EXPECT_TRUE(record.read(&SplashRecord::frames_shown).empty());
  EXPECT_TRUE(record.read(&SplashRecord::diagnostics).empty());
  // The window is already destroyed by the time the run has ended.
  EXPECT_FALSE(IsWindow(record.read(&SplashRecord::window)));
}

TEST_F(SplashWindowTest, WmCloseHidesTheWindowAndEndsTheSplash) {
  SplashRun run(SPINNER_GIF);
  SplashRecord& record = run.record();
  ASSERT_TRUE(eventually([&] { return !record.read(&SplashRecord::frames_shown).empty(); }));
  const HWND window = record.read(&SplashRecord::window);
  // Sent, so that the window procedure has run when the call returns.
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(run.ended_within(5s));
  // Ending through WM_CLOSE leaves the shared close flag untouched.
  EXPECT_FALSE(SPLASH_CLOSE_REQUESTED);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(record.read(&SplashRecord::diagnostics).empty());
}

TEST_F(SplashWindowTest, GifWithoutFramesKeepsAnEmptySpinnerAndReportsEveryTick) {
  SplashRun run(GIF_WITHOUT_FRAMES);
  SplashRecord& record = run.record();
  // One diagnostic is expected per tick, so waiting for five shows that the report repeats while
  // the window stays up.
  ASSERT_TRUE(eventually([&] { return record.read(&SplashRecord::diagnostics).size() >= 5; }));
  EXPECT_EQ(record.read(&SplashRecord::frame_count), 0u);
  for (const std::string& line : record.read(&SplashRecord::diagnostics)) {
    EXPECT_NE(line.find("no gif images"), std::string::npos) << line;
  }
  EXPECT_TRUE(IsWindowVisible(record.read(&SplashRecord::window)));
  const ScreenShot spinner = capture_screen(847 + 65, 491 + 33, 32, 32);
  // 0x0F172A packs PANEL's components 15, 23, 42, so the whole spinner area must still be plain
  // panel colour.
  EXPECT_TRUE(std::all_of(spinner.pixels.begin(), spinner.pixels.end(), [](std::uint32_t p) { return p == 0x0F172A; }));

  SPLASH_CLOSE_REQUESTED = true;
  EXPECT_TRUE(run.ended_within(5s));
}

TEST_F(SplashWindowTest, ADecodingFailureEndsOnlyTheSplash) {
  // Three hundred copies of one byte do not form a GIF, and the first half of the spinner GIF is a
  // truncated one. Each must end the run without a close request and leave exactly one decoding
  // diagnostic.
  const std::vector<std::uint8_t> garbage(300, 0x5A);
  const std::vector<std::uint8_t> truncated(SPINNER_GIF.begin(), SPINNER_GIF.begin() + SPINNER_GIF.size() / 2);
  for (const auto& gif : {garbage, truncated}) {
    SplashRun run(gif);
    ASSERT_TRUE(run.ended_within(10s));  // without any close request
    SplashRecord& record = run.record();
    // The run never reached the running state, so decoding failed before the window loop.
    EXPECT_FALSE(record.read(&SplashRecord::running));
    EXPECT_TRUE(record.read(&SplashRecord::frames_shown).empty());
    const auto lines = record.read(&SplashRecord::diagnostics);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("image decoding failed"), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace vx::test
