/*
 * Parses the container in one bounds-checked pass. It starts with the magic, then reads records of
 * a big-endian 32-bit path length, the path, a 32-bit data length, the data and a 32-byte digest.
 * Reading stops when the magic appears again, and the bytes after it name the executable. Paths
 * must be valid UTF-8.
 */
#include "package/package.h"

#include <algorithm>
#include <string_view>

#include "package/container_format.h"
#include "text/utf.h"

namespace vx {
namespace {

std::uint64_t read_u32_be(ByteView bytes, std::uint64_t pos) {
  return (std::uint64_t{bytes[pos]} << 24) | (std::uint64_t{bytes[pos + 1]} << 16) |
         (std::uint64_t{bytes[pos + 2]} << 8) | std::uint64_t{bytes[pos + 3]};
}

bool is_magic_at(ByteView bytes, std::uint64_t pos) {
  return std::equal(CONTAINER_MAGIC.begin(), CONTAINER_MAGIC.end(), bytes.begin() + pos,
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

std::string_view text_at(ByteView bytes, std::uint64_t pos, std::uint64_t len) {
  return {reinterpret_cast<const char*>(bytes.data() + pos), static_cast<std::size_t>(len)};
}

}  // namespace

std::optional<Package> parse_package(ByteView bytes) {
  // All offsets are 64-bit, so no 32-bit length plus offset can wrap.
  const std::uint64_t size = bytes.size();
  const std::uint64_t magic = CONTAINER_MAGIC.size();
  if (size < magic || !is_magic_at(bytes, 0)) return std::nullopt;
  // Both magics must fit, so the loop's first 8-byte check at offset 8 stays in range.
  if (size < 2 * magic) return std::nullopt;

  Package package;
  std::uint64_t pos = magic;
  for (;;) {
    // The loop keeps pos + magic <= size, so this check and the path length read below stay in
    // range.
    if (is_magic_at(bytes, pos)) {
      // Everything after the closing magic, possibly nothing, is the executable's path.
      const std::string_view executable = text_at(bytes, pos + magic, size - pos - magic);
      if (!is_valid_utf8(executable)) return std::nullopt;
      package.executable = executable;
      return package;
    }
    const std::uint64_t path_len = read_u32_be(bytes, pos);
    if (pos + 4 + path_len > size) return std::nullopt;
    const std::string_view path = text_at(bytes, pos + 4, path_len);
    if (!is_valid_utf8(path)) return std::nullopt;

    if (pos + 8 + path_len > size) return std::nullopt;
    const std::uint64_t data_len = read_u32_be(bytes, pos + 4 + path_len);
    const std::uint64_t data_begin = pos + 8 + path_len;
    const std::uint64_t data_end = data_begin + data_len;
    // Example: pos 8, path_len 5, data_len 10 give data 21..31, a digest 31..63 and the next
    // record at 63.
    if (data_end > size || data_end + DIGEST_LENGTH > size) return std::nullopt;

    package.entries.push_back(PackageEntry{
        .path = std::string(path),
        .digest = bytes.subspan(data_end, DIGEST_LENGTH),
        .data = bytes.subspan(data_begin, data_len),
    });
    pos = data_end + DIGEST_LENGTH;
    // After a digest, another record or the closing magic must follow.
    if (pos + magic > size) return std::nullopt;
  }
}

}  // namespace vx
