/*
 * Tests extraction_path, which turns a stored entry path into a relative path inside the output
 * folder or refuses it with a reason, and extract_package, which writes a package's entries into a
 * folder and reports each skipped or mismatched entry as one line. The fixture builds a container
 * with ContainerBuilder. Entries come either from add, which compresses the content and gives it
 * its correct MD5, or straight from builder_.entry with any stream and digest. run parses the
 * container, extracts it and keeps the summary.
 */
#include "extract.h"

#include <gtest/gtest.h>

#include "package/container_builder.h"
#include "package/md5.h"
#include "vxpack_test_support.h"

namespace fs = std::filesystem;

namespace vxpack {
namespace {

TEST(ExtractionPath, StaysInsideTheFolder) {
  // Either separator is accepted, doubled separators collapse, "." parts drop out, and ".."
  // resolves by name while it stays inside: "a\b\..\..\c" becomes "c".
  const std::pair<const char*, const char*> accepted[] = {
      {".\\App.exe", "App.exe"}, {".\\dir\\sub\\f.dll", "dir/sub/f.dll"},
      {"./dir/f", "dir/f"},      {"dir\\\\f", "dir/f"},
      {".\\.\\a\\.\\b", "a/b"},  {"a\\..\\b", "b"},
      {"a\\b\\..\\..\\c", "c"},  {"name with spaces.txt", "name with spaces.txt"},
      {"ab:c", "ab:c"},  // an ordinary name here; only a drive is refused
  };
  for (const auto& [stored, expected] : accepted) {
    const auto path = extraction_path(stored);
    ASSERT_TRUE(path) << stored << ": " << path.error();
    EXPECT_EQ(path->generic_string(), expected) << stored;
  }
  // Each refusal must name its reason: a leading separator or UNC prefix, a drive with or without
  // a separator, ".." that climbs out at any depth, a trailing separator, a path that resolves to
  // the folder itself, or an embedded NUL.
  const std::pair<std::string, const char*> refused[] = {
      {"", "empty"},
      {"\\Windows\\evil.dll", "root"},
      {"/etc/passwd", "root"},
      {"\\\\server\\share\\f", "root"},
      {"C:\\x", "drive"},
      {"c:x", "drive"},
      {"..\\x", "climbs out"},
      {".\\a\\..\\..\\x", "climbs out"},
      {"..", "climbs out"},
      {".\\", "separator"},
      {"dir\\", "separator"},
      {".", "folder itself"},
      {"a\\..", "folder itself"},
      {std::string("a\0b", 3), "NUL"},
  };
  for (const auto& [stored, why] : refused) {
    const auto path = extraction_path(stored);
    ASSERT_FALSE(path) << stored;
    EXPECT_NE(path.error().find(why), std::string::npos) << stored << ": " << path.error();
  }
}

class ExtractPackage : public ::testing::Test {
 protected:
  vx::Package parse() {
    // bytes_ keeps the container alive, because the parsed entries hold views into it.
    bytes_ = builder_.finish(".\\App.exe");
    return *vx::parse_package(bytes_);
  }
  void add(std::string_view path, std::string_view content) {
    builder_.entry(path, test::brotli(content),
                   vx::md5_hex({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()}));
  }
  std::vector<std::string> run(const fs::path& folder) {
    std::vector<std::string> lines;
    const auto result = extract_package(parse(), folder, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(result);
    if (result) summary_ = *result;
    return lines;
  }

  vx::test::ContainerBuilder builder_;
  std::vector<std::uint8_t> bytes_;
  ExtractSummary summary_;
  test::ScratchDir scratch_;
};

TEST_F(ExtractPackage, WritesFilesAndSkipsWhatIsUnsafeOrDamaged) {
  add(".\\App.exe", "program");
  add(".\\data\\deep\\a.txt", "alpha");
  add(".\\empty.txt", "");
  add("..\\outside.txt", "escape");
  add("C:\\Windows\\evil.dll", "evil");
  // A stream that is not Brotli gives a damaged-stream skip.
  builder_.entry(".\\broken.bin", "not brotli", std::string(32, '0'));
  // The content decodes but its digest is wrong, so it is written and reported.
  builder_.entry(".\\wrong.txt", test::brotli("content"), std::string(32, 'a'));
  // The same path comes a second time; the later entry is the one left on disk.
  add(".\\data\\deep\\a.txt", "later copy wins");
  const fs::path out = scratch_.path() / "out";
  const auto lines = run(out);

  EXPECT_EQ(test::read_text(out / "App.exe"), "program");
  EXPECT_EQ(test::read_text(out / "data/deep/a.txt"), "later copy wins");
  EXPECT_TRUE(fs::is_regular_file(out / "empty.txt"));
  EXPECT_EQ(fs::file_size(out / "empty.txt"), 0u);
  EXPECT_EQ(test::read_text(out / "wrong.txt"), "content");  // decodes: written, but reported
  EXPECT_FALSE(fs::exists(out / "broken.bin"));
  EXPECT_FALSE(fs::exists(scratch_.path() / "outside.txt"));
  // Five writes count both copies of a.txt together with App.exe, empty.txt and wrong.txt. Three
  // skips are outside.txt, evil.dll and broken.bin. One mismatch is wrong.txt. The four lines
  // follow entry order.
  EXPECT_EQ(summary_.written, 5u);
  EXPECT_EQ(summary_.skipped, 3u);
  EXPECT_EQ(summary_.mismatched, 1u);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "skipped ..\\outside.txt: the path climbs out of the folder with \"..\"");
  EXPECT_EQ(lines[1], "skipped C:\\Windows\\evil.dll: the path begins with a drive");
  EXPECT_NE(lines[2].find("skipped .\\broken.bin: the Brotli stream is damaged"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("written .\\wrong.txt, but the content's MD5 is"), std::string::npos) << lines[3];
}

TEST_F(ExtractPackage, LinksInTheFolderDoNotLeadOutside) {
  const fs::path out = scratch_.path() / "out";
  const fs::path elsewhere = scratch_.path() / "elsewhere";
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  scratch_.write("elsewhere/victim.txt", "keep me");
  // A directory link and a file link inside the folder both point elsewhere: writing through the
  // directory link must be skipped, and the file link must be replaced by a regular file, not
  // written through.
  fs::create_directory_symlink(elsewhere, out / "link");
  fs::create_symlink(elsewhere / "victim.txt", out / "file.txt");
  add(".\\link\\new.txt", "through the link");
  add(".\\file.txt", "replaces the link");
  const auto lines = run(out);

  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("skipped .\\link\\new.txt"), std::string::npos) << lines[0];
  EXPECT_FALSE(fs::exists(elsewhere / "new.txt"));
  EXPECT_EQ(test::read_text(elsewhere / "victim.txt"), "keep me");
  EXPECT_FALSE(fs::is_symlink(out / "file.txt"));
  EXPECT_EQ(test::read_text(out / "file.txt"), "replaces the link");
}

}  // namespace
}  // namespace vxpack
