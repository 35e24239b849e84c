#include <windows.h>

#include "launcher/module_path_win.h"
#include "launcher/os_error_win.h"
#include "launcher/std_streams.h"
#include "launcher/update_cleanup.h"
#include "launcher/wide_win.h"
#include "text/utf.h"

namespace vx {
namespace {

void report_cleanup_failure(DWORD code) {
  write_stderr_line("Failed to schedule verified update file cleanup: " + os_error_description(code));
}

}  // namespace

void schedule_update_cleanup() {
  const ModulePath own = own_module_path();
  if (!own.path) return report_cleanup_failure(own.error);

  // A name that is not valid Unicode cannot be a verified update file name.
  const auto name = utf16_to_utf8(last_path_component(*own.path));
  if (!name || !is_verified_update_file_name(*name)) return;

  if (!MoveFileExW(wide(*own.path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    report_cleanup_failure(GetLastError());
  }
}

}  // namespace vx
