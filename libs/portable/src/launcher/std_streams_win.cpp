/*
 * Writes single lines to the process's standard output or standard error handle. The line is
 * skipped silently when the handle is absent, and writing stops at the first failed write.
 */
#include <windows.h>

#include <string>

#include "launcher/std_streams.h"

namespace vx {
namespace {

void write_line(DWORD which, std::string_view text) {
  HANDLE stream = GetStdHandle(which);
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
  std::string line(text);
  line.push_back('\n');
  // One WriteFile per line keeps lines whole; a failing write is ignored.
  const char* data = line.data();
  DWORD left = static_cast<DWORD>(line.size());
  while (left > 0) {
    DWORD written = 0;
    // A write that reports zero bytes ends the line like a failure; otherwise the loop would spin
    // forever.
    if (!WriteFile(stream, data, left, &written, nullptr) || written == 0) return;
    data += written;
    left -= written;
  }
}

}  // namespace

void write_stdout_line(std::string_view text) { write_line(STD_OUTPUT_HANDLE, text); }

void write_stderr_line(std::string_view text) { write_line(STD_ERROR_HANDLE, text); }

}  // namespace vx
