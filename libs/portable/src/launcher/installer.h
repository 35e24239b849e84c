// Decisions of the installer start that need no system: its path, its
// command line and its environment block.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// The quoted program path followed by each argument after one blank; an
// argument that is empty or holds a blank, tab or quote is quoted and escaped
// so that CommandLineToArgvW gives it back unchanged.
std::u16string installer_command_line(std::u16string_view installer_path, std::span<const std::string> args);

// Appends one argument in the form CommandLineToArgvW reverses.
void append_quoted_argument(std::u16string& line, std::u16string_view arg);

using EnvironmentVariable = std::pair<std::u16string, std::u16string>;

// A Unicode environment block: the current entries ("NAME=VALUE") with every
// variable of an added name (in any letter case) replaced by the additions,
// sorted by upper-cased name as Windows keeps its blocks, ending in two zeros.
std::u16string environment_block(std::span<const std::u16string> current,
                                 std::span<const EnvironmentVariable> additions);

}  // namespace vx
