// One run of the launcher: the fixed sequence of phases and its result.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vx {

// The installer's exit code, or the failure message of the phase that failed.
using RunResult = std::expected<std::uint32_t, std::string>;

// Caption of the failure message box.
inline constexpr std::string_view SETUP_CAPTION = "Vexadrom 安装程序";

// Exit code of the process: the installer's code modulo 256, 1 on failure.
constexpr int process_exit_code(const RunResult& result) { return result ? static_cast<int>(*result & 0xFFu) : 1; }

// Runs every phase once, in order, and releases all it holds on every path.
RunResult run_setup();

// Writes the message to standard error, then shows it in a warning box.
void report_failure(std::string_view message);

}  // namespace vx
