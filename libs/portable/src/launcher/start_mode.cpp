#include "launcher/start_mode.h"

namespace vx {

// Minimal form; the full decision table follows with the command-line work.
std::expected<StartMode, std::string> decide_start_mode(std::span<const std::string> args) {
  if (args.empty()) return StartMode{{"--install"}, true, false};
  return StartMode{{args.begin(), args.end()}, false, false};
}

bool is_firewall_rules_arg(std::string_view) { return false; }

}  // namespace vx
