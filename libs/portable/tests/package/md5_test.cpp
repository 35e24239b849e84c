/*
 * Checks md5_hex against known digests for seven inputs, from the empty string to eighty digits,
 * and shows that feeding Md5 in uneven pieces through add and finish gives the same hex digest as
 * one call over the whole text.
 */
#include "package/md5.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vx {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Md5, Rfc1321TestSuite) {
  const std::pair<std::string_view, std::string_view> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, digest] : vectors) EXPECT_EQ(md5_hex(bytes_of(input)), digest) << input;
}

TEST(Md5, PiecesGiveTheSameDigestAsOneBlock) {
  std::string text(1000, 'x');
  // The cast wraps i * 7 modulo 256, so the 1000 bytes cycle through varied values instead of one
  // repeated letter.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
  Md5 md5;
  // Steps follow step * 2 % 97 + 1: 1, 3, 7, 15, 31, 63, 30, 61, 26 and on, so pieces end at many
  // offsets inside the 64-byte blocks; substr clips the last piece.
  for (std::size_t pos = 0, step = 1; pos < text.size(); pos += step, step = step * 2 % 97 + 1) {
    md5.add(bytes_of(std::string_view(text).substr(pos, step)));
  }
  EXPECT_EQ(to_hex(md5.finish()), md5_hex(bytes_of(text)));
}

}  // namespace
}  // namespace vx
