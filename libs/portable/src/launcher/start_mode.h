// The closed set of command lines the launcher accepts.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct StartMode {
  std::vector<std::string> installer_args;  // never empty
  bool show_splash = false;
  bool is_update = false;
};

// The one message for every refused command line (two lines).
inline constexpr std::string_view PORTABLE_REFUSAL =
    "Brivex 仅支持安装模式，不允许绿色免安装运行。\n"
    "请直接双击安装程序完成安装后再使用。";

// Turns the launcher's arguments (without the program name) into a start mode.
std::expected<StartMode, std::string> decide_start_mode(std::span<const std::string> args);

// "firewallrules=" in any ASCII case followed by one of 0 1 n N y Y.
bool is_firewall_rules_arg(std::string_view arg);

}  // namespace vx
