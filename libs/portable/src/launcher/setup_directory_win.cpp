#include "launcher/setup_directory_win.h"

#include <windows.h>

#include "launcher/file_tree_win.h"
#include "launcher/os_error_win.h"
#include "launcher/remove_retry.h"
#include "launcher/std_streams.h"
#include "launcher/wide_win.h"

namespace vx {
namespace {

using GetTempPathFunction = DWORD(WINAPI*)(DWORD, LPWSTR);

// GetTempPath2W exists only on newer systems, so it is looked up by name once.
GetTempPathFunction temp_path_function() {
  static const GetTempPathFunction function = [] {
    if (const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll")) {
      if (const FARPROC found = GetProcAddress(kernel32, "GetTempPath2W")) {
        return reinterpret_cast<GetTempPathFunction>(reinterpret_cast<void (*)()>(found));
      }
    }
    return &GetTempPathW;
  }();
  return function;
}

// The temporary directory exactly as the system gives it (normally with a
// trailing backslash), or the system error code.
std::expected<std::u16string, DWORD> temporary_directory() {
  const GetTempPathFunction get_temp_path = temp_path_function();
  std::wstring buffer(MAX_PATH + 1, L'\0');
  // A result larger than the buffer is the size needed; one retry suffices
  // unless the value changes in between.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD n = get_temp_path(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return std::unexpected(GetLastError());
    if (n < buffer.size()) return std::u16string(as_u16({buffer.data(), n}));
    buffer.assign(n + 1, L'\0');
  }
  return std::unexpected(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

void sleep_pause(unsigned milliseconds) { Sleep(milliseconds); }

class SetupDirectoryRemoval final : public RemovalSteps {
 public:
  SetupDirectoryRemoval(const SetupDirectory& dir, RemovalPause pause) : path_(wide(dir.path)), pause_(pause) {}
  bool present() override { return path_present(path_); }
  bool remove_tree() override { return vx::remove_tree(path_) == ERROR_SUCCESS; }
  void pause(unsigned milliseconds) override { pause_(milliseconds); }

 private:
  std::wstring path_;
  RemovalPause pause_;
};

}  // namespace

std::expected<SetupDirectory, std::string> setup_directory_path(std::string_view executable) {
  const auto temp = temporary_directory();
  if (!temp) return std::unexpected("无法确定临时目录: " + os_error_description(temp.error()));
  const std::string name = setup_directory_name(executable, GetCurrentProcessId());
  return SetupDirectory{join_path(*temp, utf8_to_utf16(name))};
}

std::expected<void, std::string> create_setup_directory(const SetupDirectory& dir) {
  const std::wstring path = wide(dir.path);
  // A tree left by an earlier process with the same id goes first; whatever
  // cannot be removed stays and is written over or reused by the unpacking.
  remove_tree(path);
  if (const DWORD error = create_directories(path); error != ERROR_SUCCESS) {
    return std::unexpected("创建安装临时目录失败 (" + path_text(dir.path) + "): " + os_error_description(error));
  }
  return {};
}

void remove_setup_directory(const SetupDirectory& dir) { remove_setup_directory(dir, &sleep_pause); }

void remove_setup_directory(const SetupDirectory& dir, RemovalPause pause) {
  SetupDirectoryRemoval steps(dir, pause);
  if (!remove_with_retries(steps)) write_stderr_line("清理安装临时目录失败，可能仍有文件占用: " + path_text(dir.path));
}

}  // namespace vx
