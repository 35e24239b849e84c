#include <gtest/gtest.h>

#include "launcher/setup_directory.h"

namespace vx {
namespace {

TEST(SetupStem, LowerCasedFileStemOfTheStoredExecutable) {
  const std::pair<std::string, std::string> cases[] = {
      {".\\App.exe", "app"},
      {".\\Tools\\My Setup.EXE", "my setup"},  // inner blanks stay
      {".\\app.tar.exe", "app.tar"},           // only the last extension goes
      {".\\.hidden", ".hidden"},               // a leading dot is no extension
      {"app.", "app"},
      {"\xC3\x84PP.exe", "\xC3\xA4pp"},  // ÄPP.exe -> äpp
      {"./dir/Setup.exe", "setup"},
      {"dir\\Setup.exe\\", "setup"},  // trailing and repeated separators do not count
      {"dir\\\\Setup.exe\\.\\", "setup"},
      {"C:Setup.exe", "setup"},  // drive-relative
      {"C:\\Program Files\\Setup.exe", "setup"},
      {"\\\\server\\share\\Setup.exe", "setup"},
      {"\\\\server\\share", "brivex"},  // the UNC root names no file
      {"C:\\", "brivex"},
      {"C:", "brivex"},
      {"\\", "brivex"},
      {"   .exe", "brivex"},                       // only blanks before the extension
      {"\xE3\x80\x80Setup\xC2\xA0.exe", "setup"},  // Unicode white space trimmed
      {".\\..", "brivex"},
      {"dir\\..", "brivex"},
      {"..\\Setup.exe", "setup"},
      {".", "brivex"},
      {"", "brivex"},
  };
  for (const auto& [executable, stem] : cases) EXPECT_EQ(setup_stem(executable), stem) << executable;
}

TEST(SetupDirectoryName, StemSetupAndProcessId) {
  EXPECT_EQ(setup_directory_name(".\\App.exe", 4242), "app-setup-4242");
  EXPECT_EQ(setup_directory_name("", 7), "brivex-setup-7");
}

}  // namespace
}  // namespace vx
