// Descriptions of operating-system error codes for messages.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// "{text} (os error {code})" from the system's message table (ntdll's for
// NTSTATUS-style codes with bit 28 set), with the fallback texts when the
// system has none.
std::string os_error_description(std::uint32_t code);

}  // namespace vx
