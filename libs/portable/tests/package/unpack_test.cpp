/*
 * Tests unpack_entries against a fake file system that tracks files, directory creations, writes
 * and unreadable paths, while RecordedLines keeps what would go to stdout and stderr.
 * PackageBuilder keeps each entry's compressed stream and digest alive, so the byte views in the
 * Package stay valid while the fixture unpacks it. Each test builds a package, unpacks it into the
 * fixed directory SETUP, and then checks file contents, counters and the exact lines printed. The
 * cases cover fresh unpacking, parent directory creation, duplicates with matching or differing
 * digests, damaged streams, blocked targets and rejected paths.
 */
#include "package/unpack.h"

#include <gtest/gtest.h>

#include <deque>

#include "package/brotli_fixture.h"
#include "package/fake_unpack_file_system.h"
#include "package/md5.h"

namespace vx {
namespace {

using test::brotli_stored;

// Every test unpacks here. SetUp registers it as existing, so files placed directly in it need no
// directory creation.
constexpr std::u16string_view SETUP = u"C:\\T\\app-setup-4242";

// Hex MD5 of the text: the digest form stored in entries and printed in the "new -> old" lines.
std::string md5_of(std::string_view text) {
  return md5_hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// For example, at(u"data\\a.txt") gives C:\T\app-setup-4242\data\a.txt, the absolute form the fake
// file system is queried with.
std::u16string at(std::u16string_view relative) { return std::u16string(SETUP) + u"\\" + std::u16string(relative); }

// A package whose views point into strings it keeps alive.
class PackageBuilder {
 public:
  // An entry holding `content` with its correct digest.
  PackageBuilder& file(std::string path, std::string_view content) {
    // Stores the content with brotli_stored and its own digest, so the entry decodes cleanly and
    // matches.
    return entry(std::move(path), brotli_stored(content), md5_of(content));
  }
  // Lets a test give any stream and digest, including empty, truncated or mismatched ones.
  PackageBuilder& entry(std::string path, std::string stream, std::string digest) {
    const std::string& s = keep(std::move(stream));
    const std::string& d = keep(std::move(digest));
    package_.entries.push_back({std::move(path), view(d), view(s)});
    return *this;
  }
  const Package& package() const { return package_; }

 private:
  // deque::emplace_back never moves existing elements, so views taken from earlier strings stay
  // valid as more are added; a vector could reallocate and leave the Package pointing at freed
  // memory.
  const std::string& keep(std::string s) { return storage_.emplace_back(std::move(s)); }
  static ByteView view(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }
  std::deque<std::string> storage_;
  Package package_;
};

// Each test gets a fresh fake file system that holds only SETUP, and empty line records.
class Unpack : public ::testing::Test {
 protected:
  void SetUp() override { fs.add_directory(std::u16string(SETUP)); }
  void unpack(const PackageBuilder& builder) { unpack_entries(builder.package(), SETUP, fs, lines); }

  test::FakeFileSystem fs;
  test::RecordedLines lines;
};

// Paths written with ".\\", with no prefix or with "./" all land under SETUP with backslashes. An
// empty content gives an empty file, and absent targets produce no line.
TEST_F(Unpack, FreshDirectoryGetsEveryEntryWithoutALine) {
  PackageBuilder b;
  b.file(".\\Setup.exe", "MZ installer").file(".\\data\\a.txt", "alpha").file("top.txt", "").file("./x/y/z.bin", "z");
  unpack(b);
  EXPECT_EQ(fs.content(at(u"Setup.exe")), "MZ installer");
  EXPECT_EQ(fs.content(at(u"data\\a.txt")), "alpha");
  EXPECT_EQ(fs.content(at(u"top.txt")), "");
  EXPECT_EQ(fs.content(at(u"x\\y\\z.bin")), "z");
  EXPECT_TRUE(lines.stdout_lines.empty());
  EXPECT_TRUE(lines.stderr_lines.empty());
}

TEST_F(Unpack, MissingDirectoryChainIsCreatedBeforeTheFile) {
  PackageBuilder b;
  b.file(".\\a\\b\\c\\d\\e\\f\\deep.txt", "deep").file(".\\g\\..\\h\\i.txt", "i");
  unpack(b);
  // Every level of the chain has to exist before deep.txt can be created.
  EXPECT_TRUE(fs.is_directory(at(u"a\\b\\c\\d\\e\\f")));
  EXPECT_EQ(fs.content(at(u"a\\b\\c\\d\\e\\f\\deep.txt")), "deep");
  // Windows resolves the ".." when the path is opened; "g" itself is never needed.
  EXPECT_EQ(fs.content(at(u"h\\i.txt")), "i");
  EXPECT_FALSE(fs.is_directory(at(u"g")));
}

TEST_F(Unpack, ExistingParentIsNotCreatedAgain) {
  PackageBuilder b;
  b.file(".\\one.txt", "1").file(".\\two.txt", "2");
  // Taken after SetUp, so only creations made by unpack are counted.
  const int before = fs.directory_creations;
  unpack(b);
  EXPECT_EQ(fs.directory_creations, before);
}

TEST_F(Unpack, IdenticalDuplicateIsSkippedWithItsStoredPath) {
  PackageBuilder b;
  // The second path differs only in letter case and separators, and it is treated as the same
  // file. The skip line quotes the path as stored, and writes stays at 1.
  b.file(".\\lib\\a.dll", "same").file("./LIB/A.dll", "same");
  unpack(b);
  EXPECT_EQ(lines.stdout_lines, std::vector<std::string>{"skip ./LIB/A.dll"});
  EXPECT_EQ(fs.writes, 1);
  EXPECT_EQ(fs.content(at(u"lib\\a.dll")), "same");
}

TEST_F(Unpack, DifferingDuplicateIsReportedAndOverwritten) {
  PackageBuilder b;
  b.file(".\\a.txt", "first").file(".\\A.txt", "second");
  unpack(b);
  // A differing duplicate prints SETUP joined to the stored path, without normalising it, and then
  // "entry digest -> digest of the file present".
  EXPECT_EQ(lines.stdout_lines, (std::vector<std::string>{"writing C:\\T\\app-setup-4242\\.\\A.txt",
                                                          md5_of("second") + " -> " + md5_of("first")}));
  EXPECT_EQ(fs.content(at(u"a.txt")), "second");
}

TEST_F(Unpack, StoredDigestIsShownAsLossyText) {
  PackageBuilder b;
  // The stored digest ends in two bytes that are not valid UTF-8. Each becomes U+FFFD (EF BF BD)
  // in the printed line, and since it cannot match, "x" is written.
  b.file(".\\a.txt", "first").entry(".\\a.txt", brotli_stored("x"), std::string(30, 'a') + "\xFF\xC3");
  unpack(b);
  ASSERT_EQ(lines.stdout_lines.size(), 2u);
  EXPECT_EQ(lines.stdout_lines[1], std::string(30, 'a') + "\xEF\xBF\xBD\xEF\xBF\xBD -> " + md5_of("first"));
  EXPECT_EQ(fs.content(at(u"a.txt")), "x");
}

TEST_F(Unpack, UppercaseDigestAlwaysRewrites) {
  std::string upper = md5_of("same");
  // An uppercase hex digest never equals the lowercase md5_hex of what is on disk, so the second
  // identical entry is rewritten: two writes.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  PackageBuilder b;
  b.entry(".\\a.txt", brotli_stored("same"), upper).entry(".\\a.txt", brotli_stored("same"), upper);
  unpack(b);
  EXPECT_EQ(lines.stdout_lines,
            (std::vector<std::string>{"writing C:\\T\\app-setup-4242\\.\\a.txt", upper + " -> " + md5_of("same")}));
  EXPECT_EQ(fs.writes, 2);
}

TEST_F(Unpack, EmptyOrDamagedStreamGivesEmptyOrShortenedFileAndTheLoopGoesOn) {
  std::string long_text(20'000, 'q');
  // The text cycles a..z over 20000 bytes, so a prefix comparison catches any misplaced byte.
  for (std::size_t i = 0; i < long_text.size(); ++i) long_text[i] = static_cast<char>('a' + i % 26);
  PackageBuilder b;
  b.entry(".\\empty.bin", "", md5_of("whatever"))
      .entry(".\\damaged.bin", test::brotli_damaged_after(long_text), md5_of(long_text))
      .entry(".\\truncated.bin", brotli_stored(long_text).substr(0, 30), md5_of(long_text))
      .file(".\\after.txt", "after");
  unpack(b);
  EXPECT_EQ(fs.content(at(u"empty.bin")), "");
  const std::string damaged = fs.content(at(u"damaged.bin"));
  // A damaged stream keeps only what decoded before the damage: a strict prefix of the text.
  EXPECT_LT(damaged.size(), long_text.size());
  EXPECT_EQ(damaged, long_text.substr(0, damaged.size()));
  const std::string truncated = fs.content(at(u"truncated.bin"));
  EXPECT_EQ(truncated, long_text.substr(0, truncated.size()));
  EXPECT_EQ(fs.content(at(u"after.txt")), "after");
  // None of these failures prints to stdout, and after.txt is still written.
  EXPECT_TRUE(lines.stdout_lines.empty());
}

TEST_F(Unpack, DirectoryInTheFilesPlaceIsSurvived) {
  // A directory already stands where the first file should go.
  fs.add_directory(at(u"taken"));
  PackageBuilder b;
  b.file(".\\taken", "content").file(".\\next.txt", "next");
  unpack(b);
  // A directory cannot be read: its content counts as empty.
  EXPECT_EQ(lines.stdout_lines, (std::vector<std::string>{"writing C:\\T\\app-setup-4242\\.\\taken",
                                                          md5_of("content") + " -> " + md5_of("")}));
  // The failed write leaves the directory in place, and the next entry is still written.
  EXPECT_TRUE(fs.is_directory(at(u"taken")));
  EXPECT_EQ(fs.content(at(u"next.txt")), "next");
}

TEST_F(Unpack, UnreadablePresentFileCountsAsEmpty) {
  fs.add_file(at(u"locked.txt"), "old");
  fs.unreadable.insert(test::FakeFileSystem::key(at(u"locked.txt")));
  fs.add_file(at(u"locked-empty.txt"), "old");
  fs.unreadable.insert(test::FakeFileSystem::key(at(u"locked-empty.txt")));
  PackageBuilder b;
  // Both targets read as empty. The digest of "" therefore matches the empty entry (skip) but not
  // "new" (rewrite).
  b.file(".\\locked.txt", "new").file(".\\locked-empty.txt", "");
  unpack(b);
  // The empty entry's digest is that of empty input, so it counts as present.
  EXPECT_EQ(lines.stdout_lines,
            (std::vector<std::string>{"writing C:\\T\\app-setup-4242\\.\\locked.txt",
                                      md5_of("new") + " -> " + md5_of(""), "skip .\\locked-empty.txt"}));
}

TEST_F(Unpack, UnsafePathsWriteNothingAndTheLoopGoesOn) {
  // These cover parent steps above SETUP, drive-absolute and drive-relative paths, rooted paths
  // with either slash, UNC and device-prefixed paths, and a reserved device name inside a
  // component.
  const std::string unsafe[] = {
      "..\\escape.txt", ".\\..\\..\\escape.txt", "a\\..\\..\\escape.txt", "C:\\x.txt",      "C:x.txt", "\\x.txt",
      "/x.txt",         "\\\\server\\share\\x",  "\\\\?\\C:\\x",          ".\\sub\\nul.txt"};
  PackageBuilder b;
  for (const std::string& path : unsafe) b.file(path, "evil");
  b.file(".\\Setup.exe", "MZ");
  const auto files_before = fs.files;
  const int creations_before = fs.directory_creations;
  unpack(b);
  std::vector<std::string> expected;
  for (const std::string& path : unsafe) expected.push_back("skipping unsafe entry path: " + path);
  EXPECT_EQ(lines.stderr_lines, expected);
  EXPECT_TRUE(lines.stdout_lines.empty());
  EXPECT_EQ(fs.writes, 1);
  EXPECT_EQ(fs.directory_creations, creations_before);
  // Only Setup.exe was added: no rejected path left a file or a directory, and stderr lists the
  // rejected paths in package order.
  EXPECT_EQ(fs.files.size(), files_before.size() + 1);
  EXPECT_EQ(fs.content(at(u"Setup.exe")), "MZ");
}

}  // namespace
}  // namespace vx
