// Formatting of operating-system error descriptions (platform-neutral part).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Outcome of asking the system for the message text of an error code.
struct SystemMessage {
  std::optional<std::u16string> text;  // nothing when no text could be obtained
  std::uint32_t lookup_error = 0;      // the lookup's own error when there is no text
};

// Builds the description from what the system returned: the text without
// trailing white space and " (os error N)", or one of the two fallbacks.
std::string format_os_error(std::uint32_t code, const SystemMessage& message);

}  // namespace vx
