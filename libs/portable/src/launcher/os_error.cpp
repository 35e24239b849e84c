#include "launcher/os_error.h"

#include "text/utf.h"

namespace vx {

std::string format_os_error(std::uint32_t code, const SystemMessage& message) {
  const std::string number = std::to_string(code);
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of
  // string literal + std::string.
  std::string fallback = std::string("OS Error ").append(number);
  if (!message.text) {
    return fallback.append(" (FormatMessageW() returned error ")
        .append(std::to_string(message.lookup_error))
        .append(")");
  }
  auto utf8 = utf16_to_utf8(*message.text);
  if (!utf8) return fallback.append(" (FormatMessageW() returned invalid UTF-16)");
  std::string text = std::move(*utf8);
  // Messages from the system table end in "\r\n"; only the text is wanted.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n' ||
                           text.back() == '\v' || text.back() == '\f')) {
    text.pop_back();
  }
  return text.append(" (os error ").append(number).append(")");
}

}  // namespace vx
