/*
 * Formats a failed splash step as one diagnostic line, printing codes of -1 and above in decimal
 * and lower codes as eight hexadecimal digits.
 */
#include "ui/splash_diagnostic.h"

#include <cstdio>

namespace vx {
namespace {

std::string code_text(std::int64_t code) {
  // Below -1 only the low 32 bits are printed: -2 becomes 0xFFFFFFFE.
  if (code >= -1) return std::to_string(code);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
  return hex;
}

}  // namespace

std::string splash_diagnostic(std::string_view stage, const SplashError& error) {
  std::string line = "splash: ";
  line.append(stage).append(" failed: ").append(error.what);
  return line.append(" (code ").append(code_text(error.code)).append(")");
}

}  // namespace vx
