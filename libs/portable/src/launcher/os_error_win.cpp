/*
 * Looks up the system's message text for an error code and hands the text, or the lookup's
 * failure, to the portable formatter.
 */
#include "launcher/os_error_win.h"

#include <windows.h>

#include "launcher/os_error.h"

namespace vx {

std::string os_error_description(std::uint32_t code) {
  constexpr DWORD BUFFER_UNITS = 2048;
  wchar_t buffer[BUFFER_UNITS];
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  LPCVOID source = nullptr;
  DWORD lookup_code = code;
  // Codes with bit 28 set are NTSTATUS values: ntdll carries their texts.
  if (code & 0x10000000u) {
    // The bit is cleared for the lookup: 0x10000002 looks up 2 in ntdll's table.
    lookup_code = code & ~0x10000000u;
    source = GetModuleHandleW(L"ntdll.dll");
    flags = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS;
  }
  SystemMessage message;
  const DWORD length = FormatMessageW(flags, source, lookup_code, 0, buffer, BUFFER_UNITS, nullptr);
  // Without text, the lookup's own error goes into the message instead.
  if (length == 0) {
    message.lookup_error = GetLastError();
  } else {
    message.text = std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
  }
  return format_os_error(code, message);
}

}  // namespace vx
