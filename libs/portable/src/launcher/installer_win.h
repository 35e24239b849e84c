// Start of the packaged installer and the wait for its end.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "launcher/setup_directory_win.h"
#include "ui/splash.h"

namespace vx {

// Starts `executable` from the setup directory with `installer_args`, hands
// the foreground over and closes the splash (if any), then waits for the end.
std::expected<std::uint32_t, std::string> run_installer(const SetupDirectory& dir, std::string_view executable,
                                                        std::span<const std::string> installer_args,
                                                        SplashHandle* splash);

}  // namespace vx
