// A stand-in for a packaged installer. It writes what it was started with to
// the file named by VX_FAKE_REPORT (outside the setup directory) and exits
// with the code in VX_FAKE_EXIT. Optional:
//   VX_FAKE_WAIT_FILE  wait until this file exists before exiting
//   VX_FAKE_HOLD_MS    leave a child process that holds a file of the setup
//                      directory open (no sharing) for this many milliseconds
//   VX_FAKE_SLEEP_MS   sleep this long first, then look for a visible splash
//                      window ("splash_visible_after_sleep" in the report)
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "json_writer.h"

using vxtest::utf8;

namespace {

std::wstring variable(const wchar_t* name, bool* present = nullptr) {
  std::wstring value(32768, L'\0');
  SetLastError(0);
  const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (present) *present = !(n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND);
  value.resize(n < value.size() ? n : 0);
  return value;
}

std::string handle_kind(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return "none";
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) return "console";
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
      return "disk";
    case FILE_TYPE_CHAR:
      return "char";  // the null device
    case FILE_TYPE_PIPE:
      return "pipe";
    default:
      return "unknown";
  }
}

std::wstring own_path() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

std::wstring parent_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

void list_files(const std::wstring& root, const std::wstring& relative, std::vector<std::string>& out) {
  WIN32_FIND_DATAW data;
  const std::wstring dir = relative.empty() ? root : root + L"\\" + relative;
  HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring rel = relative.empty() ? name : relative + L"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out.push_back(utf8(rel) + "\\");
      list_files(root, rel, out);
    } else {
      const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      out.push_back(utf8(rel) + " " + std::to_string(size));
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

// Names of all environment variables, for checks of case-insensitive replacement.
std::vector<std::string> environment_names() {
  std::vector<std::string> names;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* p = block; p && *p; p += wcslen(p) + 1) {
    const std::wstring entry = p;
    const auto eq = entry.find(L'=', 1);
    names.push_back(utf8(entry.substr(0, eq)));
  }
  FreeEnvironmentStringsW(block);
  return names;
}

int hold(const std::wstring& file, DWORD ms) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  Sleep(ms);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return 0;
}

void start_holder(const std::wstring& exe, DWORD ms) {
  std::wstring command = L"\"" + exe + L"\" --hold \"" + parent_of(exe) + L"\\held-open.txt\" " + std::to_wstring(ms);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                     &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  Sleep(300);  // let the holder open its file before the installer ends
}

}  // namespace

int main() {
  // First of all: when the installer started, on the counter the driver
  // also reads when it starts the launcher.
  LARGE_INTEGER start_qpc{};
  QueryPerformanceCounter(&start_qpc);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc == 4 && std::wstring(argv[1]) == L"--hold") return hold(argv[2], _wtoi(argv[3]));

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(utf8(argv[i]));
  const std::wstring exe = own_path();

  const std::wstring sleep_ms = variable(L"VX_FAKE_SLEEP_MS");
  bool splash_after_sleep = false;
  if (!sleep_ms.empty()) {
    Sleep(static_cast<DWORD>(_wtoi(sleep_ms.c_str())));
    HWND splash = FindWindowW(nullptr, L"New Window");
    splash_after_sleep = splash && IsWindowVisible(splash);
  }

  vxtest::JsonObject env;
  for (const wchar_t* name : {L"SET_FOREGROUND_WINDOW", L"VEXADROM_APPNAME"}) {
    bool present = false;
    const std::wstring value = variable(name, &present);
    if (present) env.str(utf8(name), utf8(value));
  }
  wchar_t cwd[MAX_PATH * 4];
  const DWORD cwd_len = GetCurrentDirectoryW(MAX_PATH * 4, cwd);
  std::vector<std::string> files;
  list_files(parent_of(exe), L"", files);

  vxtest::JsonObject report;
  report.strings("args", args)
      .str("command_line", utf8(GetCommandLineW()))
      .raw("env", env.text())
      .strings("env_names", environment_names())
      .str("cwd", utf8(std::wstring(cwd, cwd_len)))
      .str("exe_path", utf8(exe))
      .str("stdin", handle_kind(STD_INPUT_HANDLE))
      .str("stdout", handle_kind(STD_OUTPUT_HANDLE))
      .str("stderr", handle_kind(STD_ERROR_HANDLE))
      .strings("files", files)
      .boolean("splash_visible_after_sleep", splash_after_sleep)
      .num("pid", GetCurrentProcessId())
      .num("start_qpc", start_qpc.QuadPart);
  const std::wstring report_path = variable(L"VX_FAKE_REPORT");
  if (!report_path.empty()) report.write(report_path);

  const std::wstring hold_ms = variable(L"VX_FAKE_HOLD_MS");
  if (!hold_ms.empty()) start_holder(exe, static_cast<DWORD>(_wtoi(hold_ms.c_str())));

  const std::wstring wait_file = variable(L"VX_FAKE_WAIT_FILE");
  while (!wait_file.empty() && GetFileAttributesW(wait_file.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);

  const std::wstring exit_text = variable(L"VX_FAKE_EXIT");
  return static_cast<int>(exit_text.empty() ? 0 : wcstoul(exit_text.c_str(), nullptr, 0));
}
