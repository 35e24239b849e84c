// The splash window on its thread, with its inputs open: run_splash() is
// run_splash_with(SPINNER_GIF) writing its diagnostics to standard error.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace vx {

// Where the splash reports. Every member may be empty.
struct SplashProbe {
  std::function<void(std::string_view line)> diagnostic;
  // The window is built, every frame decoded and the timer started; the
  // message loop begins next.
  std::function<void(HWND window, std::size_t frame_count)> running;
  // A tick has just shown frame `frame` in the spinner.
  std::function<void(std::size_t frame)> frame_shown;
};

// Builds, animates and tears down the splash on the calling thread with
// `spinner_gif` as the spinner; returns when the splash has ended and
// everything it made is released.
void run_splash_with(std::span<const std::uint8_t> spinner_gif, const SplashProbe& probe);

}  // namespace vx
