// Process entry: one run, then the exit code or the failure report.
#include <windows.h>

#include "launcher/run_setup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const vx::RunResult result = vx::run_setup();
  if (!result) vx::report_failure(result.error());
  // ExitProcess rather than returning, so that no static destructor runs
  // after a failure box or while other threads might still exist.
  ExitProcess(static_cast<UINT>(vx::process_exit_code(result)));
}
