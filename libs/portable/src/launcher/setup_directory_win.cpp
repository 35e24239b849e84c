#include "launcher/setup_directory_win.h"

#include <windows.h>

#include <filesystem>

#include "launcher/setup_directory.h"
#include "launcher/wide_win.h"

namespace vx {

// Minimal form; GetTempPath2W, the stale-tree removal and the retries follow
// with the setup-directory work.
std::expected<SetupDirectory, std::string> setup_directory_path(std::string_view executable) {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) return std::unexpected(std::string("无法确定临时目录"));
  const std::string name = setup_directory_name(executable, GetCurrentProcessId());
  return SetupDirectory{join_path(as_u16({buffer, n}), utf8_to_utf16(name))};
}

std::expected<void, std::string> create_setup_directory(const SetupDirectory& dir) {
  std::error_code ec;
  std::filesystem::create_directories(wide(dir.path), ec);
  if (ec) return std::unexpected("创建安装临时目录失败 (" + path_text(dir.path) + "): " + ec.message());
  return {};
}

void remove_setup_directory(const SetupDirectory& dir) {
  std::error_code ec;
  std::filesystem::remove_all(wide(dir.path), ec);
}

}  // namespace vx
