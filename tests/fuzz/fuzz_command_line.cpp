// A command line from outside: splitting and the start-mode decision must
// never crash, and an accepted command line always gives installer arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "launcher/command_line.h"
#include "launcher/start_mode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string line(size / 2, u'\0');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const auto args = vx::arguments_to_utf8(vx::split_command_line(line));
  if (!args) return 0;
  const auto mode = vx::decide_start_mode(*args);
  if (mode && mode->installer_args.empty()) std::abort();
  if (!mode && mode.error() != vx::PORTABLE_REFUSAL) std::abort();
  return 0;
}
