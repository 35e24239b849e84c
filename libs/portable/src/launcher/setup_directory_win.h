// The per-run directory below the user's temporary directory.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "launcher/setup_directory.h"

namespace vx {

// %TEMP%\{stem}-setup-{pid}; fails only when the temporary directory is unknown.
std::expected<SetupDirectory, std::string> setup_directory_path(std::string_view executable);

// Removes a stale tree of the same name, then creates the directory.
std::expected<void, std::string> create_setup_directory(const SetupDirectory& dir);

// Up to REMOVE_ATTEMPTS removals; one warning line on standard error at worst.
void remove_setup_directory(const SetupDirectory& dir);

// The same with another way of pausing between attempts (tests count them).
using RemovalPause = void (*)(unsigned milliseconds);
void remove_setup_directory(const SetupDirectory& dir, RemovalPause pause);

}  // namespace vx
