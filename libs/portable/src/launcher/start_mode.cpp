/*
 * Turns the launcher's arguments into one of a closed set of accepted command lines and refuses
 * everything else with the single PORTABLE_REFUSAL message. Portable-mode arguments are screened
 * first, wherever they stand and in any ASCII case. Then the first argument picks the form, and
 * the remaining arguments must all be extras that form allows. An empty list becomes an install
 * with the splash.
 */
#include "launcher/start_mode.h"

#include <algorithm>
#include <array>

#include "text/ascii.h"

namespace vx {
namespace {

std::string ascii_lowercase(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), ascii_lower<char>);
  return lower;
}

// Arguments of the packaged application's portable start modes. The launcher
// only installs, so any of them refuses the run wherever it stands.
constexpr std::array<std::string_view, 5> PORTABLE_MODE_ARGS = {"--elevate", "--noinstall", "--quick_support",
                                                                "--run-as-system", "--portable-service"};
// Matched as a prefix because it carries a value, so "--Portable-Service-Shmem-Name=x" is refused
// after lowercasing.
constexpr std::string_view PORTABLE_SHMEM_PREFIX = "--portable-service-shmem-name=";

bool is_portable_mode_arg(std::string_view arg) {
  if (arg.empty()) return false;
  const std::string lower = ascii_lowercase(arg);
  return std::ranges::find(PORTABLE_MODE_ARGS, lower) != PORTABLE_MODE_ARGS.end() ||
         lower.starts_with(PORTABLE_SHMEM_PREFIX);
}

bool is_silent_install_extra(std::string_view arg) {
  return arg == "debug" || arg == "printer=0" || arg == "printer=1" || is_firewall_rules_arg(arg);
}

std::unexpected<std::string> refused() { return std::unexpected(std::string(PORTABLE_REFUSAL)); }

}  // namespace

std::expected<StartMode, std::string> decide_start_mode(std::span<const std::string> args) {
  // Screened before the first argument is looked at, so "--install --noinstall" is refused rather
  // than installed.
  if (std::ranges::any_of(args, is_portable_mode_arg)) return refused();
  // Fields in order: installer arguments, show splash, is update.
  if (args.empty()) return StartMode{{"--install"}, true, false};

  const std::string_view first = args.front();
  const auto rest = args.subspan(1);
  // Accepted arguments reach the installer unchanged, the first one included.
  const std::vector<std::string> all(args.begin(), args.end());

  if (first == "--update" || first == "--version" || first == "--build-date") {
    if (!rest.empty()) return refused();
    // These three must stand alone; only "--update" marks the run as an update, and none shows the
    // splash.
    return StartMode{all, false, first == "--update"};
  }
  if (first == "--install") {
    if (!std::ranges::all_of(rest, is_firewall_rules_arg)) return refused();
    return StartMode{all, true, false};
  }
  if (first == "--silent-install") {
    // These extras compare case-sensitively; only the firewallrules argument ignores case.
    if (!std::ranges::all_of(rest, is_silent_install_extra)) return refused();
    return StartMode{all, false, false};
  }
  return refused();
}

bool is_firewall_rules_arg(std::string_view arg) {
  constexpr std::string_view NAME = "firewallrules";
  constexpr std::string_view VALUES = "01nNyY";
  // The '=' must sit right after the name with exactly one character after it: "FirewallRules=Y"
  // (length 15) passes, "firewallrules=yes" (length 17) fails.
  if (arg.find('=') != NAME.size() || arg.size() != NAME.size() + 2) return false;
  return equals_ignoring_ascii_case(arg.substr(0, NAME.size()), NAME) &&
         VALUES.find(arg.back()) != std::string_view::npos;
}

}  // namespace vx
