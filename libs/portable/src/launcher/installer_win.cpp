#include "launcher/installer_win.h"

#include <windows.h>

#include "launcher/setup_directory.h"
#include "launcher/wide_win.h"

namespace vx {

// Minimal form; quoting, environment, standard handles and the foreground
// hand-over follow with the installer work.
std::expected<std::uint32_t, std::string> run_installer(const SetupDirectory& dir, std::string_view executable,
                                                        std::span<const std::string> installer_args,
                                                        SplashHandle* splash) {
  const std::u16string path16 = join_path(dir.path, utf8_to_utf16(executable));
  const std::wstring path(path16.begin(), path16.end());
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (splash) close_splash(*splash);
    return std::unexpected("安装负载缺失主程序: " + path_text(path));
  }
  std::wstring command_line = L"\"" + path + L"\"";
  for (const auto& arg : installer_args) command_line += L" " + to_wide(arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    if (splash) close_splash(*splash);
    return std::unexpected("启动安装程序失败 (" + path_text(path) + "): " + std::to_string(GetLastError()));
  }
  if (splash) close_splash(*splash);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

}  // namespace vx
