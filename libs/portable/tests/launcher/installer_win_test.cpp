#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "launcher/installer.h"

namespace vx {
namespace {

// The installer parses its command line with the system's own rules: every
// argument must come back from CommandLineToArgvW exactly as given.
TEST(InstallerCommandLineOnWindows, CommandLineToArgvWGivesEveryArgumentBack) {
  const std::vector<std::string> args = {"--install", "",      "two words",           "tab\tx",     "q\"uote",
                                         "trail\\",   "x y\\", "\\\\server\\share\\", "a\\\\\"b c", "中文 参数"};
  const std::u16string line = installer_command_line(u"C:\\dir with space\\.\\App.exe", args);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(reinterpret_cast<const wchar_t*>(line.c_str()), &argc);
  ASSERT_NE(argv, nullptr);
  ASSERT_EQ(argc, static_cast<int>(args.size()) + 1);
  EXPECT_STREQ(argv[0], L"C:\\dir with space\\.\\App.exe");
  for (std::size_t i = 0; i < args.size(); ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i + 1], -1, nullptr, 0, nullptr, nullptr);
    std::string back(n - 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i + 1], -1, back.data(), n, nullptr, nullptr);
    EXPECT_EQ(back, args[i]) << i;
  }
  LocalFree(argv);
}

}  // namespace
}  // namespace vx
