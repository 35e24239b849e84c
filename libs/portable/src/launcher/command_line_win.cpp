/*
 * Feeds the process command line through the portable splitter and UTF-8 conversion.
 */
#include "launcher/command_line_win.h"

#include <windows.h>

#include "launcher/command_line.h"
#include "launcher/wide_win.h"

namespace vx {

std::optional<std::vector<std::string>> launcher_arguments() {
  const wchar_t* line = GetCommandLineW();
  // A null line reads as empty: no arguments.
  const std::wstring_view wide = line ? std::wstring_view(line) : std::wstring_view();
  return arguments_to_utf8(split_command_line(as_u16(wide)));
}

}  // namespace vx
