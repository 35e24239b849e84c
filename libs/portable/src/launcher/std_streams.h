// Lines on the standard streams. The launcher is a GUI program and normally
// has no streams; a line written to a missing stream is dropped silently.
#pragma once

#include <string_view>

namespace vx {

// Writes the text and one line feed to standard output.
void write_stdout_line(std::string_view text);

// Writes the text and one line feed to standard error.
void write_stderr_line(std::string_view text);

}  // namespace vx
