#include "launcher/installer_win.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "launcher/file_tree_win.h"
#include "launcher/installer.h"
#include "launcher/module_path_win.h"
#include "launcher/os_error_win.h"
#include "launcher/owned_handle_win.h"
#include "launcher/setup_directory.h"
#include "launcher/wide_win.h"
#include "package/entry_containment.h"

namespace vx {
namespace {

// The status is taken with links followed: a link to a file counts as that
// file, a dangling link as nothing.
bool is_regular_file(const std::u16string& path) {
  const auto attributes = followed_attributes(wide(path));
  return attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::u16string> current_environment() {
  std::vector<std::u16string> entries;
  wchar_t* block = GetEnvironmentStringsW();
  if (!block) return entries;
  for (const wchar_t* p = block; *p; p += wcslen(p) + 1) entries.emplace_back(reinterpret_cast<const char16_t*>(p));
  FreeEnvironmentStringsW(block);
  return entries;
}

// Windows 7 and Server 2008 R2 report 6.1; the installer then gets the null
// device as its standard handles.
bool is_windows_7() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return false;
  const auto rtl_get_version =
      reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (!rtl_get_version) return false;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);  // 276
  if (rtl_get_version(&info) != 0) return false;
  return info.dwMajorVersion == 6 && info.dwMinorVersion == 1;
}

std::string missing_installer(const std::u16string& path) { return "安装负载缺失主程序: " + path_text(path); }

}  // namespace

std::expected<std::uint32_t, std::string> run_installer(const SetupDirectory& dir, std::string_view executable,
                                                        std::span<const std::string> installer_args,
                                                        SplashHandle* splash) {
  auto fail = [&](std::string message) -> std::expected<std::uint32_t, std::string> {
    if (splash) close_splash(*splash);
    return std::unexpected(std::move(message));
  };

  const std::u16string path = join_path(dir.path, utf8_to_utf16(executable));
  // Only what was unpacked below the setup directory is ever started: an
  // executable path that leads elsewhere was not unpacked, so it is missing.
  if (!is_contained_entry_path(executable) || !is_regular_file(path)) return fail(missing_installer(path));

  const ModulePath own = own_module_path();
  const std::u16string app_name = own.path ? last_path_component(*own.path) : std::u16string();

  std::vector<EnvironmentVariable> additions;
  if (splash) additions.emplace_back(u"SET_FOREGROUND_WINDOW", u"1");
  additions.emplace_back(u"VEXADROM_APPNAME", app_name);
  std::u16string environment = environment_block(current_environment(), additions);
  std::u16string command_line = installer_command_line(path, installer_args);

  // The standard handles are passed explicitly: the launcher's own (which a
  // GUI program may lack), or the null device on Windows 7.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  std::optional<OwnedHandle> null_device;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  if (is_windows_7()) {
    null_device.emplace(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, 0, nullptr));
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null_device->get();
  } else {
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }

  PROCESS_INFORMATION info{};
  if (!CreateProcessW(wide(path), reinterpret_cast<wchar_t*>(command_line.data()), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &info)) {
    const DWORD error = GetLastError();
    return fail("启动安装程序失败 (" + path_text(path) + "): " + os_error_description(error));
  }
  const OwnedHandle process(info.hProcess);
  const OwnedHandle thread(info.hThread);
  null_device.reset();

  if (splash) {
    // The grant is made while the splash still exists, then the splash goes.
    AllowSetForegroundWindow(GetProcessId(process.get()));
    close_splash(*splash);
  }

  if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0) {
    return fail("等待安装进程结束失败: " + os_error_description(GetLastError()));
  }
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(process.get(), &exit_code)) {
    return fail("等待安装进程结束失败: " + os_error_description(GetLastError()));
  }
  return exit_code;
}

}  // namespace vx
