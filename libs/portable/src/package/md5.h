// MD5 (RFC 1321) for the digests of package entries. A small implementation
// of our own, because the host packer and the Windows launcher share it and
// the launcher must not load a crypto DLL from outside the system directory.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vx {

class Md5 {
 public:
  Md5();
  void add(std::span<const std::uint8_t> bytes);
  std::array<std::uint8_t, 16> finish();

 private:
  void block(const std::uint8_t* p);
  std::array<std::uint32_t, 4> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::uint64_t length_ = 0;  // bytes added so far
};

// The 32 lowercase hexadecimal digits of the MD5 of `bytes`.
std::string md5_hex(std::span<const std::uint8_t> bytes);

// Lowercase hexadecimal text of a digest.
std::string to_hex(std::span<const std::uint8_t> digest);

}  // namespace vx
