// Brotli streams for tests, made by hand: the Windows build has no encoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::test {

// Packs bits least significant first, as Brotli reads them.
class BitWriter {
 public:
  void put(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      if (used_ == 0) bytes_.push_back('\0');
      bytes_.back() = static_cast<char>(bytes_.back() | (((value >> i) & 1u) << used_));
      used_ = (used_ + 1) % 8;
    }
  }
  // Pads with zero bits to the next byte boundary.
  void align() { used_ = 0; }
  void raw(std::string_view bytes) {
    align();
    bytes_.append(bytes);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int used_ = 0;
};

// A valid stream holding `content` in uncompressed meta-blocks of at most
// `block` bytes (at most 65536).
inline BitWriter stored_blocks(std::string_view content, std::size_t block = 65536) {
  BitWriter w;
  w.put(0, 1);  // WBITS: window of 2^16 bytes
  for (std::size_t pos = 0; pos < content.size(); pos += block) {
    const std::string_view piece = content.substr(pos, std::min(block, content.size() - pos));
    w.put(0, 1);                                              // ISLAST
    w.put(0, 2);                                              // MNIBBLES: four nibbles
    w.put(static_cast<std::uint32_t>(piece.size() - 1), 16);  // MLEN - 1
    w.put(1, 1);                                              // ISUNCOMPRESSED
    w.raw(piece);
  }
  return w;
}

inline std::string brotli_stored(std::string_view content, std::size_t block = 65536) {
  BitWriter w = stored_blocks(content, block);
  w.put(1, 1);  // ISLAST
  w.put(1, 1);  // ISLASTEMPTY
  return w.bytes();
}

// The blocks of brotli_stored, then a meta-block header with its reserved bit
// set: the decoder reports an error there.
inline std::string brotli_damaged_after(std::string_view content, std::size_t block = 1000) {
  BitWriter w = stored_blocks(content, block);
  w.put(0, 1);  // ISLAST
  w.put(3, 2);  // MNIBBLES: metadata block
  w.put(1, 1);  // reserved, must be zero
  w.align();
  return w.bytes() + std::string(16, '\0');
}

// 2080 bytes of text (sample_text) compressed by a real encoder at quality 11.
inline constexpr std::string_view REAL_STREAM_HEX =
    "1b1f08a08c946ee6227fef9127f401bb21e35e93d9e4a8b037c4c101d8149e4090259ab8071eb2d23f33922860c0f538b296d1ce8b287d6"
    "074b7ffd01749b468d5a65d07cc77b36a";

inline std::string sample_text() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "line " + std::to_string(i % 7) + ": the quick brown fox jumps over the lazy dog\n";
  }
  return text;
}

inline std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

}  // namespace vx::test
