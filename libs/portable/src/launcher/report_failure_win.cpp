/*
 * Shows a failure on standard error and in a warning box.
 */
#include <windows.h>

#include "launcher/run_setup.h"
#include "launcher/std_streams.h"
#include "launcher/wide_win.h"

namespace vx {

void report_failure(std::string_view message) {
  // Written before the box, which blocks until dismissed.
  write_stderr_line(message);
  const std::wstring text = to_wide(message);
  const std::wstring caption = to_wide(SETUP_CAPTION);
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace vx
