// The demo installer packed into the default launcher: it reports what it was
// started with and exits 0.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The first call counts bytes including the terminating zero, since the length is given as -1, so
// the string is made one byte shorter. The second call writes the text and its terminator into the
// string's buffer.
void print_utf8(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
  std::fputs(utf8.c_str(), stdout);
}

// A value that is missing, empty, or 4096 characters or longer is printed as "is not set", because
// n is then 0 or the required size.
void print_variable(const wchar_t* name) {
  wchar_t value[4096];
  const DWORD n = GetEnvironmentVariableW(name, value, 4096);
  print_utf8(name);
  if (n == 0 || n >= 4096) {
    std::fputs(" is not set\n", stdout);
  } else {
    std::fputs(" = ", stdout);
    print_utf8(value);
    std::fputs("\n", stdout);
  }
}

}  // namespace

// Prints the arguments after the program name, each in brackets so empty arguments and arguments
// with spaces stay visible. Then prints the two variables and flushes before exit.
int wmain(int argc, wchar_t** argv) {
  std::fputs("Vexadrom demo installer\n", stdout);
  std::fputs("  arguments:", stdout);
  for (int i = 1; i < argc; ++i) {
    std::fputs(" [", stdout);
    print_utf8(argv[i]);
    std::fputs("]", stdout);
  }
  std::fputs("\n  ", stdout);
  print_variable(L"SET_FOREGROUND_WINDOW");
  std::fputs("  ", stdout);
  print_variable(L"VEXADROM_APPNAME");
  std::fflush(stdout);
  return 0;
}
