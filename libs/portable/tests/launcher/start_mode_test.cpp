/*
 * Checks decide_start_mode, which turns the launcher's argument list into either a StartMode
 * (installer arguments, splash flag, update flag) or the fixed refusal text, and
 * is_firewall_rules_arg, which judges one argument. The parameterised suite pairs each command
 * line with its expected mode or with refusal, and every refusal must carry exactly
 * PORTABLE_REFUSAL. The cases cover the default for an empty list, which trailing options each
 * leading switch allows, exact-case matching of the switches, and a portable-mode screen that
 * rejects matching arguments in any position and any ASCII case.
 */
#include "launcher/start_mode.h"

#include <gtest/gtest.h>

#include <optional>

namespace vx {
namespace {

using Args = std::vector<std::string>;

TEST(PortableRefusal, IsTheTwoLineMessage) {
  // 119 counts bytes of the narrow literal, not characters, so this pins the encoded form of the
  // two lines as well as their wording.
  EXPECT_EQ(PORTABLE_REFUSAL.size(), 119u);
  EXPECT_EQ(PORTABLE_REFUSAL,
            "Brivex \u4ec5\u652f\u6301\u5b89\u88c5\u6a21\u5f0f\uff0c\u4e0d\u5141\u8bb8\u7eff\u8272\u514d\u5b89\u88c5"
            "\u8fd0\u884c\u3002\n\u8bf7\u76f4\u63a5\u53cc\u51fb\u5b89\u88c5\u7a0b\u5e8f\u5b8c\u6210\u5b89\u88c5\u540e"
            "\u518d\u4f7f\u7528\u3002");
}

struct ModeCase {
  Args args;
  std::optional<StartMode> mode;  // nothing: refused
};

class DecideStartMode : public testing::TestWithParam<ModeCase> {};

TEST_P(DecideStartMode, AcceptsOnlyTheKnownCommandLines) {
  const auto& expected = GetParam().mode;
  const auto got = decide_start_mode(GetParam().args);
  // For an expected refusal only the error text is compared; ASSERT_FALSE returns early, so the
  // field checks below never touch a missing value.
  if (!expected) {
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), PORTABLE_REFUSAL);
    return;
  }
  // The streamed got.error() is only evaluated when the assertion fails, that is, when got holds
  // an error, so it shows the refusal behind an unexpected rejection.
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->installer_args, expected->installer_args);
  EXPECT_EQ(got->show_splash, expected->show_splash);
  EXPECT_EQ(got->is_update, expected->is_update);
}

// Both helpers fill StartMode in field order: installer_args, show_splash, is_update; only the
// "--update" case in the table sets is_update.
StartMode with_splash(Args args) { return {std::move(args), true, false}; }
StartMode silent(Args args) { return {std::move(args), false, false}; }
// REFUSED converts to an empty std::optional<StartMode>, which ModeCase::mode reads as refusal.
constexpr std::nullopt_t REFUSED = std::nullopt;

// An empty list becomes "--install" with a splash; "--install" accepts only firewall arguments
// that is_firewall_rules_arg approves; "--silent-install" also accepts lower-case "debug" and
// "printer=0" or "printer=1", repeats kept; "--update", "--version" and "--build-date" must stand
// alone; accepted arguments pass through in their own case.
INSTANTIATE_TEST_SUITE_P(
    Table, DecideStartMode,
    testing::Values(ModeCase{{}, with_splash({"--install"})}, ModeCase{{"--install"}, with_splash({"--install"})},
                    ModeCase{{"--install", "FirewallRules=Y", "firewallrules=0"},
                             with_splash({"--install", "FirewallRules=Y", "firewallrules=0"})},
                    ModeCase{{"--install", "firewallrules=yes"}, REFUSED}, ModeCase{{"--install", "debug"}, REFUSED},
                    ModeCase{{"--silent-install"}, silent({"--silent-install"})},
                    ModeCase{{"--silent-install", "debug", "printer=1", "firewallrules=n", "debug"},
                             silent({"--silent-install", "debug", "printer=1", "firewallrules=n", "debug"})},
                    ModeCase{{"--silent-install", "printer=0", "FIREWALLRULES=N"},
                             silent({"--silent-install", "printer=0", "FIREWALLRULES=N"})},
                    ModeCase{{"--silent-install", "Debug"}, REFUSED},
                    ModeCase{{"--silent-install", "printer=2"}, REFUSED}, ModeCase{{"--silent-install", ""}, REFUSED},
                    ModeCase{{"--SILENT-INSTALL"}, REFUSED},
                    ModeCase{{"--update"}, StartMode{{"--update"}, false, true}},
                    ModeCase{{"--update", "--silent-install"}, REFUSED}, ModeCase{{"--version"}, silent({"--version"})},
                    ModeCase{{"--version", "extra"}, REFUSED}, ModeCase{{"--build-date"}, silent({"--build-date"})},
                    ModeCase{{"--build-date", "--install"}, REFUSED}, ModeCase{{""}, REFUSED},
                    ModeCase{{"", "--install"}, REFUSED}, ModeCase{{"install"}, REFUSED},
                    ModeCase{{"--install "}, REFUSED}, ModeCase{{"firewallrules=1"}, REFUSED},
                    // The portable-mode check runs first, on every argument, ignoring ASCII case.
                    ModeCase{{"--install", "--ELEVATE"}, REFUSED}, ModeCase{{"--noinstall"}, REFUSED},
                    ModeCase{{"--Quick_Support"}, REFUSED}, ModeCase{{"--silent-install", "--run-as-system"}, REFUSED},
                    ModeCase{{"--portable-service"}, REFUSED}, ModeCase{{"--Portable-Service-Shmem-Name="}, REFUSED},
                    ModeCase{{"--silent-install", "debug", "--portable-service-shmem-name=abc"}, REFUSED}));

// The name matches in any ASCII case, but the value must be exactly one of 0, 1, n, N, y, Y, with
// nothing before the name or after the value.
TEST(IsFirewallRulesArg, NameInAnyCaseThenOneOfSixValues) {
  for (const char* yes : {"firewallrules=0", "firewallrules=1", "firewallrules=n", "FirewallRules=N", "FIREWALLRULES=y",
                          "fIrEwAlLrUlEs=Y"}) {
    EXPECT_TRUE(is_firewall_rules_arg(yes)) << yes;
  }
  for (const char* no : {"firewallrules=yes", "firewallrules=", "firewallrules", "firewallrules=2",
                         "firewallrules=Y=", "firewallrules==", "firewall_rules=1", "firewallrule=1",
                         "firewallrulesx=1", " firewallrules=1", "firewallrules=1 ", "firewallrules:1", ""}) {
    EXPECT_FALSE(is_firewall_rules_arg(no)) << '"' << no << '"';
  }
  // The explicit length 16 keeps the trailing NUL in the view, so a valid text followed by one
  // more byte is refused: the whole view is judged, not a C-string prefix.
  EXPECT_FALSE(is_firewall_rules_arg(std::string_view("firewallrules=1\0", 16)));
}

}  // namespace
}  // namespace vx
