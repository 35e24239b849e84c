// Builds container bytes by hand for tests, independent of the packer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::test {

class ContainerBuilder {
 public:
  // Each container starts with the 8-byte magic; finish appends the same 8 bytes as the end
  // marker, followed by the executable path.
  ContainerBuilder() { bytes_.append("vexadrom"); }

  // A record is a 4-byte path length, the path, a 4-byte data length, the data, then the digest;
  // the default digest is 32 'd' bytes, and no length check is made on a passed digest.
  ContainerBuilder& entry(std::string_view path, std::string_view data,
                          std::string_view digest = std::string(32, 'd')) {
    put_u32(path.size());
    bytes_.append(path);
    put_u32(data.size());
    bytes_.append(data);
    bytes_.append(digest);
    return *this;
  }

  // raw and u32 write unframed bytes, so tests can build records whose lengths disagree with their
  // contents.
  ContainerBuilder& raw(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }

  ContainerBuilder& u32(std::uint32_t value) {
    put_u32(value);
    return *this;
  }

  std::vector<std::uint8_t> finish(std::string_view executable) {
    bytes_.append("vexadrom");
    bytes_.append(executable);
    return bytes();
  }

  std::vector<std::uint8_t> bytes() const { return {bytes_.begin(), bytes_.end()}; }

 private:
  // Writes the low 32 bits big-endian, most significant byte first: 1000 becomes 00 00 03 E8;
  // taking a 64-bit value lets sizes in without a cast, and higher bits are dropped.
  void put_u32(std::uint64_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<char>((v >> shift) & 0xFF));
  }
  std::string bytes_;
};

inline std::string_view text(std::span<const std::uint8_t> view) {
  return {reinterpret_cast<const char*>(view.data()), view.size()};
}

}  // namespace vx::test
