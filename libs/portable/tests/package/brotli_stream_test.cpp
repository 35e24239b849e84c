/*
 * Checks decode_brotli on real encoder output, hand-built stored streams, empty input, a truncated
 * stream and a damaged stream, plus ContentBuffer, the piece-wise store the decoder fills. joined
 * concatenates the pieces so each test compares one string. Stored-block streams from the fixture
 * let large or broken inputs be built without an encoder, and the partial-input tests require
 * whatever was decoded to be an exact prefix of the content.
 */
#include "package/brotli_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "package/brotli_fixture.h"

namespace vx {
namespace {

ByteView bytes_of(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

std::string joined(const ContentBuffer& buffer) {
  std::string out;
  for (ByteView piece : buffer.pieces()) out.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  return out;
}

std::string patterned(std::size_t size) {
  std::string text(size, '\0');
  // The i * 131 term varies every byte and the i / 977 term shifts the pattern slowly, so a
  // repeated or misplaced chunk does not match; for example i = 1000 gives (131000 + 1) & 0xFF =
  // 185.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 131 + i / 977) & 0xFF);
  return text;
}

TEST(DecodeBrotli, RealEncoderOutputGivesExactlyTheContent) {
  const std::string stream = test::from_hex(test::REAL_STREAM_HEX);
  const DecodeResult result = decode_brotli(bytes_of(stream));
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(joined(result.content), test::sample_text());
  EXPECT_EQ(result.content.size(), test::sample_text().size());
}

TEST(DecodeBrotli, LargeStoredStreamGivesExactlyTheContent) {
  const std::string content = patterned(3'000'000);
  const DecodeResult result = decode_brotli(bytes_of(test::brotli_stored(content)));
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(joined(result.content), content);
}

TEST(DecodeBrotli, EmptyInputGivesNothing) {
  const DecodeResult result = decode_brotli({});
  // Empty input holds no stream header at all, so it is incomplete rather than an empty stream,
  // unlike the next test.
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.content.size(), 0u);
}

TEST(DecodeBrotli, StreamOfEmptyContentIsComplete) {
  const DecodeResult result = decode_brotli(bytes_of(test::brotli_stored("")));
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.content.size(), 0u);
}

TEST(DecodeBrotli, TruncatedStreamKeepsEverythingDecodedBeforeTheEnd) {
  const std::string content = patterned(50'000);
  const std::string stream = test::brotli_stored(content, 1000);
  // Cutting the bytes in half stops inside a 1000-byte stored block; more than a third of the
  // content must still come out, and exactly as a prefix.
  const DecodeResult result = decode_brotli(bytes_of(std::string_view(stream).substr(0, stream.size() / 2)));
  EXPECT_FALSE(result.complete);
  const std::string decoded = joined(result.content);
  EXPECT_GT(decoded.size(), content.size() / 3);
  EXPECT_EQ(decoded, content.substr(0, decoded.size()));
}

TEST(DecodeBrotli, DamagedStreamKeepsBytesDecodedBeforeTheDamage) {
  const std::string content = patterned(20'000);
  // The fixture's default block size of 1000 bytes puts the error header only after all 20000
  // content bytes.
  const DecodeResult result = decode_brotli(bytes_of(test::brotli_damaged_after(content)));
  EXPECT_FALSE(result.complete);
  const std::string decoded = joined(result.content);
  // Everything up to the last input slice before the damage is delivered.
  EXPECT_GE(decoded.size(), content.size() - 8192);
  EXPECT_EQ(decoded, content.substr(0, decoded.size()));
}

TEST(ContentBuffer, KeepsPiecesInOrderAcrossBlocks) {
  const std::string content = patterned(3'000'000);
  ContentBuffer buffer;
  std::size_t pos = 0;
  // Step sizes run 1, 10, 37, 118, 361 and so on (step * 3 + 7), so appends range from single
  // bytes to far more than a block, and the last one is clipped to what remains.
  for (std::size_t step = 1; pos < content.size(); step = step * 3 + 7) {
    const std::size_t n = std::min(step, content.size() - pos);
    buffer.append(bytes_of(std::string_view(content).substr(pos, n)));
    pos += n;
  }
  EXPECT_EQ(buffer.size(), content.size());
  EXPECT_EQ(joined(buffer), content);
}

}  // namespace
}  // namespace vx
