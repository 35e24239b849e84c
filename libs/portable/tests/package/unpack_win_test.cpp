/*
 * Runs unpack_package on the real Windows file system in a scratch directory, with standard output
 * and error redirected to files by CapturedStream. One package mixes a nested file with a
 * non-ASCII name, an identical and a differing duplicate, a file aimed at an existing directory,
 * three rejected paths and a 300000-byte file. The test compares the captured text exactly and
 * then reads back what ended up on disk.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>

#include "launcher/scratch_win.h"
#include "launcher/wide_win.h"
#include "package/brotli_fixture.h"
#include "package/md5.h"
#include "package/unpack.h"

namespace vx {
namespace {

using test::exists;
using test::is_dir;
using test::read_text_file;

std::string md5_of(std::string_view text) {
  return md5_hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

ByteView view(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// The real unpacker on the real (Wine) file system, its lines captured.
TEST(UnpackPackageOnWindows, WritesNestedFilesReportsDuplicatesAndKeepsUnsafePathsOut) {
  test::ScratchDirectory scratch;
  const std::wstring setup = scratch / L"app-setup-7";
  ASSERT_TRUE(CreateDirectoryW(setup.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((setup + L"\\taken").c_str(), nullptr));

  // The deque keeps every stream and digest at a fixed address, because the package holds only
  // views of them.
  std::deque<std::string> keep;
  Package package;
  // An empty digest means the correct MD5 of the content; any other digest is stored as given.
  auto add = [&](std::string path, std::string_view content, std::string digest = "") {
    const std::string& stream = keep.emplace_back(test::brotli_stored(content));
    const std::string& d = keep.emplace_back(digest.empty() ? md5_of(content) : digest);
    package.entries.push_back({std::move(path), view(d), view(stream)});
  };
  add(".\\Setup.exe", "MZ installer");
  add(".\\data\\deep\\er\\é.txt", "nested");
  add(".\\data\\deep\\er\\é.txt", "nested");         // identical: skipped
  add(".\\Setup.exe", "MZ other");                   // different: rewritten
  add(".\\taken", "file where a directory stands");  // write fails silently
  add("..\\escape.txt", "evil");
  add(".\\..\\..\\escape.txt", "evil");
  add("C:\\x.txt", "evil");
  add(".\\big.bin", std::string(300'000, 'b'));

  // Capture starts before unpacking, and finish returns everything written since.
  test::CapturedStream out(STD_OUTPUT_HANDLE, scratch / L"stdout.txt");
  test::CapturedStream err(STD_ERROR_HANDLE, scratch / L"stderr.txt");
  unpack_package(package, SetupDirectory{std::u16string(as_u16(setup))});
  const std::string out_text = out.finish();
  const std::string err_text = err.finish();

  // The setup path as text, the form expected after "writing" in the output lines.
  const std::string setup_text = path_text(setup);
  const std::string expected_out[] = {
      "skip .\\data\\deep\\er\\é.txt",
      "writing " + setup_text + "\\.\\Setup.exe",
      md5_of("MZ other") + " -> " + md5_of("MZ installer"),
      "writing " + setup_text + "\\.\\taken",
      md5_of("file where a directory stands") + " -> " + md5_of(""),
  };
  std::string expected;
  // Each expected line ends in "\n", the way the unpacker's lines arrive in the captured file.
  for (const std::string& line : expected_out) expected += line + "\n";
  EXPECT_EQ(out_text, expected);
  EXPECT_EQ(err_text,
            "skipping unsafe entry path: ..\\escape.txt\n"
            "skipping unsafe entry path: .\\..\\..\\escape.txt\n"
            "skipping unsafe entry path: C:\\x.txt\n");
  EXPECT_EQ(read_text_file(setup + L"\\Setup.exe"), "MZ other");
  // The é of the UTF-8 entry path is read back as U+00E9 in the wide path.
  EXPECT_EQ(read_text_file(setup + L"\\data\\deep\\er\\\u00e9.txt"), "nested");
  EXPECT_TRUE(is_dir(setup + L"\\taken"));
  EXPECT_EQ(read_text_file(setup + L"\\big.bin"), std::string(300'000, 'b'));
  EXPECT_FALSE(exists(scratch / L"escape.txt"));
  // No rejected path produced a file, either beside the scratch directory or above SETUP.
  EXPECT_FALSE(exists(setup + L"\\..\\..\\escape.txt"));
}

}  // namespace
}  // namespace vx
