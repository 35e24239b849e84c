/*
 * Tests check_entry, check_package and printable. TestEntry owns the compressed stream and the
 * digest, so the views in the PackageEntry it builds stay valid while a check runs. The cases
 * cover good content handed to the callback, damaged, cut or empty streams that report damage
 * without ever calling back, digests that must equal the lowercase hexadecimal MD5 exactly,
 * problem lists kept in entry order, and the escaping of bytes a terminal would act on.
 */
#include "entry_check.h"

#include <gtest/gtest.h>

#include "package/brotli_fixture.h"
#include "package/md5.h"
#include "vxpack_test_support.h"

namespace vxpack {
namespace {

// An entry over strings that the test keeps alive.
struct TestEntry {
  std::string stream;
  std::string digest;
  // The returned entry holds views into this object's strings, so the TestEntry must outlive it.
  vx::PackageEntry entry() const {
    return {".\\file",
            {reinterpret_cast<const std::uint8_t*>(digest.data()), digest.size()},
            {reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()}};
  }
};

std::string md5_of(std::string_view content) {
  return vx::md5_hex({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
}

TEST(EntryCheck, GoodEntryHandsOnItsContent) {
  const std::string content = test::sample_content(300000, 1);
  const TestEntry e{test::brotli(content), md5_of(content)};
  std::string seen;
  // seen appends every piece, so the test holds however the decoder splits the content.
  const EntryCheck check = check_entry(e.entry(), [&](ByteView piece) { seen.append(piece.begin(), piece.end()); });
  EXPECT_EQ(check.state, EntryState::good) << check.detail;
  EXPECT_EQ(check.decoded_size, content.size());
  EXPECT_EQ(seen, content);
}

TEST(EntryCheck, EmptyContentWithItsDigestIsGood) {
  // Empty content passes when its digest matches.
  const TestEntry e{test::brotli(""), md5_of("")};
  EXPECT_EQ(check_entry(e.entry()).state, EntryState::good);
}

TEST(EntryCheck, DamagedAndCutStreamsAreNamedAndGiveNoContent) {
  const std::string content = vx::test::sample_text();
  const std::string real = test::brotli(content);
  const std::pair<const char*, std::string> cases[] = {
      {"decoder error", vx::test::brotli_damaged_after(content)},
      {"cut short", real.substr(0, real.size() / 2)},
      {"empty stream", ""},
  };
  for (const auto& [what, stream] : cases) {
    const TestEntry e{stream, md5_of(content)};
    bool called = false;
    const EntryCheck check = check_entry(e.entry(), [&](ByteView) { called = true; });
    EXPECT_EQ(check.state, EntryState::damaged_stream) << what;
    EXPECT_NE(check.detail.find("damaged or cut short"), std::string::npos) << what;
    // No content is handed on for a bad stream, not even the part decoded before the damage.
    EXPECT_FALSE(called) << what;
  }
}

TEST(EntryCheck, DigestMustEqualTheLowercaseMd5ByteForByte) {
  const std::string content = "hello";
  std::string upper = md5_of(content);
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::pair<std::string, const char*> cases[] = {
      {std::string(32, '0'), ""},
      {upper, "not lowercase hexadecimal"},
      {std::string(31, 'a') + "\n", "\\x0a"},  // shown escaped, not as a line break
  };
  for (const auto& [digest, note] : cases) {
    const TestEntry e{test::brotli(content), digest};
    const EntryCheck check = check_entry(e.entry());
    EXPECT_EQ(check.state, EntryState::digest_mismatch) << digest;
    // The detail must always show the content's real lowercase MD5.
    EXPECT_NE(check.detail.find(md5_of(content)), std::string::npos) << check.detail;
    EXPECT_NE(check.detail.find(note), std::string::npos) << check.detail;
  }
}

TEST(EntryCheck, PackageCheckListsProblemsInEntryOrder) {
  const TestEntry good{test::brotli("a"), md5_of("a")};
  const TestEntry wrong{test::brotli("b"), md5_of("a")};
  const TestEntry broken{"xx", md5_of("c")};
  // Entries good, broken, good, wrong: the callback runs for all four, and problems are reported
  // only at indexes 1 and 3.
  vx::Package package{{good.entry(), broken.entry(), good.entry(), wrong.entry()}, ".\\file"};
  std::size_t seen = 0;
  const PackageCheck check = check_package(package, [&](std::size_t, const EntryCheck&) { ++seen; });
  EXPECT_EQ(seen, 4u);
  ASSERT_EQ(check.problems.size(), 2u);
  EXPECT_EQ(check.problems[0].first, 1u);
  EXPECT_EQ(check.problems[0].second.state, EntryState::damaged_stream);
  EXPECT_EQ(check.problems[1].first, 3u);
  EXPECT_EQ(check.problems[1].second.state, EntryState::digest_mismatch);
}

TEST(Printable, EscapesWhatATerminalWouldInterpret) {
  const std::pair<std::string, std::string> cases[] = {
      {".\\dir\\file.txt", ".\\dir\\file.txt"},    {"安装程序.exe", "安装程序.exe"},
      {"a\nb\tc\x1b[2J", "a\\x0ab\\x09c\\x1b[2J"}, {"bad \xff\xc3", "bad \\xff\\xc3"},
      {"c1 \xc2\x9b!", "c1 \\xc2\\x9b!"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(printable(in), out);
}

}  // namespace
}  // namespace vxpack
