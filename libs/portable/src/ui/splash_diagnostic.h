// Diagnostic lines of the splash on standard error (platform-neutral). The
// splash reports nothing to the user or to the main flow; a failure inside it
// only ends the splash and leaves one such line behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// A failed step: the call or condition, and its code. Codes below -1 are
// HRESULTs; -1 marks a condition without a system code.
struct SplashError {
  std::string what;
  std::int64_t code = -1;
};

// The stage of the splash a failure belongs to.
inline constexpr std::string_view SPLASH_STARTUP_STAGE = "start-up";
inline constexpr std::string_view SPLASH_BUILD_STAGE = "window build";
inline constexpr std::string_view SPLASH_DECODING_STAGE = "image decoding";
inline constexpr std::string_view SPLASH_RUNNING_STAGE = "animation";

// Reported at every tick when the spinner GIF decoded to no frames.
inline constexpr std::string_view NO_GIF_IMAGES = "no gif images";

// "splash: {stage} failed: {what} (code {code})"; HRESULTs in hexadecimal as
// Windows documents them, other codes in decimal.
std::string splash_diagnostic(std::string_view stage, const SplashError& error);

}  // namespace vx
