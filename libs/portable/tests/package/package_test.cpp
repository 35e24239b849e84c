/*
 * Checks parse_package on containers built by ContainerBuilder: the magic, records of big-endian
 * length-prefixed path and data plus a 32-byte digest, then an end marker equal to the magic
 * followed by the executable path. A valid container yields entries in container order, duplicates
 * and empty paths kept, with data and digest as views into the input. Any truncation, wrong magic,
 * length past the end or text that is not UTF-8 rejects the whole container, and the end marker is
 * tested before each record.
 */
#include "package/package.h"

#include <gtest/gtest.h>

#include "package/container_builder.h"

namespace vx {
namespace {

using test::ContainerBuilder;
using test::text;

std::optional<Package> parse(const std::vector<std::uint8_t>& bytes) { return parse_package(bytes); }

// The first eight bytes differ from the magic only in the case of one letter, and the eight after
// them would be a valid end marker, so only the magic comparison can reject this.
std::vector<std::uint8_t> upper_magic() {
  const std::string_view bytes = "Vexadromvexadrom";
  return {bytes.begin(), bytes.end()};
}

TEST(ParsePackage, MagicAndEndMarkerAloneIsAnEmptyPackage) {
  const auto package = parse(ContainerBuilder().finish(""));
  ASSERT_TRUE(package);
  EXPECT_TRUE(package->entries.empty());
  EXPECT_EQ(package->executable, "");
}

TEST(ParsePackage, EntriesAreViewsIntoTheContainerInContainerOrder) {
  const std::string digest_a(32, 'a'), digest_b = "0123456789ABCDEF!@#$%^&*()_+-=xy";  // any 32 bytes
  const auto bytes = ContainerBuilder()
                         .entry(".\\App.exe", "compressed-1", digest_a)
                         .entry(".\\dir\\x.dll", "", digest_b)
                         .entry(".\\App.exe", "again", digest_a)
                         .entry("", "zero-length path")
                         .finish(".\\App.exe \r\n");
  const auto package = parse(bytes);
  ASSERT_TRUE(package);
  ASSERT_EQ(package->entries.size(), 4u);
  EXPECT_EQ(package->entries[0].path, ".\\App.exe");
  EXPECT_EQ(text(package->entries[0].data), "compressed-1");
  EXPECT_EQ(text(package->entries[0].digest), digest_a);
  EXPECT_EQ(package->entries[1].path, ".\\dir\\x.dll");
  EXPECT_TRUE(package->entries[1].data.empty());
  EXPECT_EQ(text(package->entries[1].digest), digest_b);
  EXPECT_EQ(package->entries[2].path, ".\\App.exe");  // duplicates stay
  EXPECT_EQ(package->entries[3].path, "");
  EXPECT_EQ(package->executable, ".\\App.exe \r\n");  // everything after the marker
  // No file data is copied: the views point into the container bytes.
  EXPECT_GE(package->entries[0].data.data(), bytes.data());
  EXPECT_LE(package->entries[0].data.data() + 12, bytes.data() + bytes.size());
}

TEST(ParsePackage, RejectsEveryMalformedContainer) {
  const auto good = ContainerBuilder().entry(".\\a", "data").finish(".\\a");
  // truncated(n) keeps the first n bytes of the good container, cutting it inside the magic or a
  // record.
  auto truncated = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
  // A container needs at least sixteen bytes, the magic and the end marker, so "15 bytes with
  // magic" (8 + 7) falls one short; the last case puts a length near 2^32 after a good record and
  // still expects nothing back.
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"empty", {}},
      {"7 bytes", truncated(7)},
      {"magic only", ContainerBuilder().bytes()},
      {"15 bytes with magic", ContainerBuilder().raw("vexadro").bytes()},
      {"8 bytes of magic", ContainerBuilder().bytes()},
      {"wrong magic", upper_magic()},
      {"record ends at the end", ContainerBuilder().entry(".\\a", "data").bytes()},
      {"fewer than 8 bytes after the record", ContainerBuilder().entry(".\\a", "data").raw("vexadro").bytes()},
      {"path_len past the end", ContainerBuilder().u32(1000).raw(".\\a").finish("")},
      {"data_len past the end", ContainerBuilder().u32(3).raw(".\\a").u32(0xFFFFFFFF).raw("data").finish("")},
      {"digest past the end",
       ContainerBuilder().u32(3).raw(".\\a").u32(4).raw("data").raw(std::string(20, 'd')).bytes()},
      {"path not UTF-8", ContainerBuilder().entry(".\\\xC0\xAF", "d").finish("")},
      {"executable not UTF-8", ContainerBuilder().entry(".\\a", "d").finish("\xED\xA0\x80")},
      {"sound record after a broken one", ContainerBuilder().entry(".\\a", "d").u32(0xFFFFFFF0).finish("")},
  };
  // The name is printed on each failure; the closing check shows that rejection comes from the
  // damage and not from the layout the cases share.
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(parse(bytes)) << name;
  EXPECT_TRUE(parse(good));
}

TEST(ParsePackage, EndMarkerIsTestedBeforeARecord) {
  // A record whose first 8 bytes spell the magic would be read as the end
  // marker; everything after it then belongs to the executable path.
  const auto bytes = ContainerBuilder().raw("vexadromtail").bytes();
  const auto package = parse(bytes);
  ASSERT_TRUE(package);
  EXPECT_TRUE(package->entries.empty());
  EXPECT_EQ(package->executable, "tail");
}

}  // namespace
}  // namespace vx
