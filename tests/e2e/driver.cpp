// Test driver: starts a launcher the way a user's shell or a deployment tool
// would, with its standard output and error on pipes, watches its windows
// (the splash window and the failure message box), reads and dismisses the
// box, and writes everything it saw to a JSON result file.
//
// usage: vx_driver.exe --result FILE [--cmdline-file FILE] [--timeout-ms N]
//                      [--no-std-handles] [--watch-dir DIR] LAUNCHER.exe
// --watch-dir DIR: when the failure box appears, the names in DIR that
// contain "-setup-" are recorded ("setup_dirs_at_box").
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "json_writer.h"

using vxtest::utf8;

namespace {

// Window titles are matched exactly against this caption to find the failure box.
constexpr const wchar_t* BOX_CAPTION = L"Vexadrom \u5b89\u88c5\u7a0b\u5e8f";  // Vexadrom 安装程序
constexpr const wchar_t* SPLASH_TEXT = L"New Window";

// Shared between the polling loop in wmain and inspect_window through EnumWindows' LPARAM. Times
// are in milliseconds since start_ticks, and -1 means not seen yet.
struct Observed {
  DWORD pid = 0;
  bool box_seen = false;
  std::wstring box_text;
  long long box_ms = -1;
  bool splash_visible_at_box = false;
  long long splash_first_ms = -1;
  long long splash_last_ms = -1;
  RECT splash_rect{};
  bool splash_now = false;
  std::wstring watch_dir;
  std::vector<std::string> setup_dirs_at_box;
};

// Lists the entries directly in dir, files and folders alike, whose names contain "-setup-"; a
// missing or unreadable dir gives an empty list.
std::vector<std::string> setup_dirs_in(const std::wstring& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::wstring(data.cFileName).find(L"-setup-") != std::wstring::npos) names.push_back(utf8(data.cFileName));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

// Set just before CreateProcessW, so now_ms counts from the launcher's start.
ULONGLONG start_ticks = 0;
long long now_ms() { return static_cast<long long>(GetTickCount64() - start_ticks); }

// Returns an empty string when the file cannot be opened, so a missing command-line file adds no
// arguments.
std::string read_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string data;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) data.append(buffer, n);
  CloseHandle(file);
  return data;
}

// Runs on its own thread for each pipe, so the child never blocks on a full pipe. The read loop
// ends once every write end is closed.
void drain(HANDLE pipe, std::string* out) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) out->append(buffer, n);
}

// Called for each top-level window. It skips windows of other processes and always returns TRUE,
// so the enumeration covers all of them.
BOOL CALLBACK inspect_window(HWND window, LPARAM param) {
  auto* seen = reinterpret_cast<Observed*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != seen->pid) return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  // The splash counts only while visible: the first time is kept from the first sighting, while
  // the last time and the rectangle are updated on every poll.
  if (std::wstring(title) == SPLASH_TEXT && IsWindowVisible(window)) {
    seen->splash_now = true;
    if (seen->splash_first_ms < 0) seen->splash_first_ms = now_ms();
    seen->splash_last_ms = now_ms();
    GetWindowRect(window, &seen->splash_rect);
  }
  // The box is handled once: its text, time and the setup folders are taken before it is
  // dismissed.
  if (std::wstring(title) == BOX_CAPTION && !seen->box_seen) {
    wchar_t text[4096] = {};
    GetDlgItemTextW(window, 0xFFFF, text, 4096);
    seen->box_seen = true;
    seen->box_text = text;
    seen->box_ms = now_ms();
    if (!seen->watch_dir.empty()) seen->setup_dirs_at_box = setup_dirs_in(seen->watch_dir);
    // Posted so the enumeration does not wait for the box to process the command.
    PostMessageW(window, WM_COMMAND, IDOK, 0);
  }
  return TRUE;
}

std::string rect_json(const RECT& r) {
  std::string out("[");
  // For example {847, 491, 1073, 589} becomes "[847, 491, 1073, 589]".
  for (LONG v : {r.left, r.top, r.right, r.bottom}) out.append(out.size() > 1 ? ", " : "").append(std::to_string(v));
  return out.append("]");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring result_path, cmdline_file, launcher;
  DWORD timeout_ms = 60000;
  bool std_handles = true;
  std::wstring watch_dir;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    // Any argument that is not an option is taken as the launcher path, and the last such argument
    // wins.
    if (arg == L"--result" && i + 1 < argc)
      result_path = argv[++i];
    else if (arg == L"--cmdline-file" && i + 1 < argc)
      cmdline_file = argv[++i];
    else if (arg == L"--timeout-ms" && i + 1 < argc)
      timeout_ms = wcstoul(argv[++i], nullptr, 10);
    else if (arg == L"--no-std-handles")
      std_handles = false;
    else if (arg == L"--watch-dir" && i + 1 < argc)
      watch_dir = argv[++i];
    else
      launcher = arg;
  }
  // Exits with 2 and writes no result file when the result path or the launcher is missing.
  if (result_path.empty() || launcher.empty()) return 2;

  // The launcher path is quoted as the first token so spaces in it do not split it.
  std::wstring command = L"\"" + launcher + L"\"";
  if (!cmdline_file.empty()) {
    const std::wstring tail = vxtest::wide(read_file(cmdline_file));
    if (!tail.empty()) command += L" " + tail;
  }

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read, out_write, err_read, err_write;
  CreatePipe(&out_read, &out_write, &inherit, 0);
  CreatePipe(&err_read, &err_write, &inherit, 0);
  // The read ends are not inherited. Otherwise the child would hold them, and the drains could
  // never see the pipes close.
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_in =
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (std_handles) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_in;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
  }
  PROCESS_INFORMATION process{};
  // The performance counter is shared by all processes, so the fake
  // installer's own reading ("start_qpc" in its report) dates its start
  // relative to this one.
  LARGE_INTEGER qpc_frequency{}, start_qpc{};
  QueryPerformanceFrequency(&qpc_frequency);
  start_ticks = GetTickCount64();
  QueryPerformanceCounter(&start_qpc);
  // Handle inheritance follows std_handles, so with --no-std-handles the child inherits no handles
  // at all.
  if (!CreateProcessW(launcher.c_str(), command.data(), nullptr, nullptr, std_handles, 0, nullptr, nullptr, &startup,
                      &process)) {
    vxtest::JsonObject failure;
    failure.str("error", "CreateProcessW failed: " + std::to_string(GetLastError()));
    failure.write(result_path);
    return 3;
  }
  // The driver drops its copies of the write ends once the child has its own, so the drains end
  // when the child's ends close.
  CloseHandle(out_write);
  CloseHandle(err_write);
  std::string out_text, err_text;
  std::thread out_thread(drain, out_read, &out_text);
  std::thread err_thread(drain, err_read, &err_text);

  Observed seen;
  seen.pid = process.dwProcessId;
  seen.watch_dir = watch_dir;
  bool timed_out = false;
  // Polls every 10 ms until the process exits. splash_now is cleared each round, so it reflects
  // only the windows seen in that round.
  while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
    seen.splash_now = false;
    const bool box_before = seen.box_seen;
    EnumWindows(inspect_window, reinterpret_cast<LPARAM>(&seen));
    // splash_visible_at_box comes from the same round in which the box was first seen.
    if (!box_before && seen.box_seen) seen.splash_visible_at_box = seen.splash_now;
    // The timeout counts from the launch. After TerminateProcess the driver waits up to 5 s for
    // the process to go, and the exit code read afterwards is then the one passed here.
    if (now_ms() > static_cast<long long>(timeout_ms)) {
      timed_out = true;
      TerminateProcess(process.hProcess, 0xDEAD);
      WaitForSingleObject(process.hProcess, 5000);
      break;
    }
  }
  const long long end_ms = now_ms();
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  // Joined only after the process has ended, so the text holds all the output that reached the
  // pipes.
  out_thread.join();
  err_thread.join();

  vxtest::JsonObject result;
  result.num("exit_code", exit_code)
      .boolean("timed_out", timed_out)
      .str("stdout_hex", vxtest::hex(out_text))
      .str("stderr_hex", vxtest::hex(err_text))
      .boolean("box_seen", seen.box_seen)
      .str("box_text", utf8(seen.box_text))
      .num("box_ms", seen.box_ms)
      .boolean("splash_visible_at_box", seen.splash_visible_at_box)
      .num("splash_first_ms", seen.splash_first_ms)
      .num("splash_last_ms", seen.splash_last_ms)
      .raw("splash_rect", rect_json(seen.splash_rect))
      .strings("setup_dirs_at_box", seen.setup_dirs_at_box)
      .num("pid", process.dwProcessId)
      .num("end_ms", end_ms)
      .num("start_qpc", start_qpc.QuadPart)
      .num("qpc_frequency", qpc_frequency.QuadPart);
  result.write(result_path);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
