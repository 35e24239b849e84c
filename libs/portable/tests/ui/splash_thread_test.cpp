// The splash thread as the main flow sees it.
#include <gtest/gtest.h>

#include "splash_test_support_win.h"

namespace vx::test {
namespace {

// Looks the splash up by window class and title across the whole desktop, so the tests see any
// such window, not only the one their handle started.
HWND find_splash_window() { return FindWindowW(L"VexadromSplashWindow", L"New Window"); }

TEST(SplashThread, StartClearsTheRequestAndCloseEndsTheThread) {
  // Set before the start so that the check after it shows start_splash resets the flag rather than
  // leaving it as it was.
  SPLASH_CLOSE_REQUESTED = true;
  SplashHandle handle = start_splash();
  EXPECT_FALSE(SPLASH_CLOSE_REQUESTED);
  ASSERT_TRUE(handle.holds_thread());
  // The window is created on the splash thread some time after start_splash returns, so the test
  // polls instead of checking once.
  ASSERT_TRUE(eventually([] { return find_splash_window() != nullptr; }));

  close_splash(handle);
  EXPECT_TRUE(SPLASH_CLOSE_REQUESTED);
  EXPECT_FALSE(handle.holds_thread());
  EXPECT_EQ(find_splash_window(), nullptr);  // the thread has torn its window down

  // A second close only stores the request again.
  SPLASH_CLOSE_REQUESTED = false;
  const auto start = std::chrono::steady_clock::now();
  // With no thread left in the handle, this close has nothing to wait for, so it must return
  // within 50 ms.
  close_splash(handle);
  EXPECT_TRUE(SPLASH_CLOSE_REQUESTED);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(SplashThread, DiscardingAHandleThatHoldsTheThreadClosesTheSplash) {
  {
    SplashHandle handle = start_splash();
    ASSERT_TRUE(eventually([] { return find_splash_window() != nullptr; }));
    // The move leaves the source empty, so only the handle named moved closes the splash when the
    // block ends.
    SplashHandle moved = std::move(handle);
    EXPECT_FALSE(handle.holds_thread());
    EXPECT_TRUE(moved.holds_thread());
  }
  EXPECT_TRUE(SPLASH_CLOSE_REQUESTED);
  EXPECT_EQ(find_splash_window(), nullptr);
}

TEST(SplashThread, AWindowClosedByTheSystemEndsTheSplashAndTheLaterCloseReturnsAtOnce) {
  SplashHandle handle = start_splash();
  HWND window = nullptr;
  ASSERT_TRUE(eventually([&] { return (window = find_splash_window()) != nullptr; }));
  // Posted rather than sent, so the test then waits for the splash thread to destroy the window on
  // its own.
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(eventually([] { return find_splash_window() == nullptr; }));
  // The flag stays false because ending through WM_CLOSE does not pass through a close request.
  EXPECT_FALSE(SPLASH_CLOSE_REQUESTED);

  const auto start = std::chrono::steady_clock::now();
  close_splash(handle);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
}

}  // namespace
}  // namespace vx::test
