// Splitting of the process command line by the Microsoft C runtime rules.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The arguments after the program name, unquoted and unescaped.
std::vector<std::u16string> split_command_line(std::u16string_view command_line);

// The arguments as UTF-8, or nothing when one holds an unpaired surrogate.
std::optional<std::vector<std::string>> arguments_to_utf8(std::span<const std::u16string> args);

}  // namespace vx
